// RGB/BGR to YCbCr, YCrCb and YUV 4:2:2 at 1920x1080, with libyuv's ARGBToYUY2 (limited to
// SSSE3) beside moxiRGBToYCbCr422_8u_C3C2R.
#include <vector>

#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/convert_from_argb.h>
#endif

namespace {

using moxbench::Buffer;
using moxbench::kHeight;
using moxbench::kWidth;

const MoxImageSize kSize{kWidth, kHeight};

// Interleaved source of SrcBpp bytes per pixel to packed 4:2:2.
template <MoxResult (*Fn)(const Mox8u*, int, Mox8u*, int, MoxImageSize), int SrcBpp>
void ToPacked(benchmark::State& state) {
  Buffer src(kWidth * SrcBpp, kHeight, 1), dst(kWidth * 2, kHeight, 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Fn(src.data, src.pitch, dst.data, dst.pitch, kSize));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

// Planar RGB to packed 4:2:2.
template <MoxResult (*Fn)(const Mox8u* const*, int, Mox8u*, int, MoxImageSize)>
void PlanarToPacked(benchmark::State& state) {
  Buffer s0(kWidth, kHeight, 1), s1(kWidth, kHeight, 2), s2(kWidth, kHeight, 3), dst(kWidth * 2, kHeight, 4);
  const Mox8u* src[3] = {s0.data, s1.data, s2.data};
  for (auto _ : state) {
    benchmark::DoNotOptimize(Fn(src, s0.pitch, dst.data, dst.pitch, kSize));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

// Interleaved source to three planes (Y of w bytes, chroma of w/2).
template <MoxResult (*Fn)(const Mox8u*, int, Mox8u* const*, const int*, MoxImageSize), int SrcBpp>
void ToPlanes(benchmark::State& state) {
  Buffer src(kWidth * SrcBpp, kHeight, 1);
  Buffer d0(kWidth, kHeight, 2), d1(kWidth / 2, kHeight, 3), d2(kWidth / 2, kHeight, 4);
  Mox8u* dst[3] = {d0.data, d1.data, d2.data};
  const int pitch[3] = {d0.pitch, d1.pitch, d2.pitch};
  for (auto _ : state) {
    benchmark::DoNotOptimize(Fn(src.data, src.pitch, dst, pitch, kSize));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

// ---- RGB to YCbCr and YCrCb 4:2:2 ----
void BM_moxiRGBToYCbCr422_8u_C3C2R(benchmark::State& s) { ToPacked<moxiRGBToYCbCr422_8u_C3C2R, 3>(s); }
void BM_moxiRGBToYCrCb422_8u_C3C2R(benchmark::State& s) { ToPacked<moxiRGBToYCrCb422_8u_C3C2R, 3>(s); }
void BM_moxiRGBToYCbCr422_8u_P3C2R(benchmark::State& s) { PlanarToPacked<moxiRGBToYCbCr422_8u_P3C2R>(s); }
void BM_moxiRGBToYCrCb422_8u_P3C2R(benchmark::State& s) { PlanarToPacked<moxiRGBToYCrCb422_8u_P3C2R>(s); }
void BM_moxiRGBToYCbCr422_8u_C3P3R(benchmark::State& s) { ToPlanes<moxiRGBToYCbCr422_8u_C3P3R, 3>(s); }
BENCHMARK(BM_moxiRGBToYCbCr422_8u_C3C2R);
BENCHMARK(BM_moxiRGBToYCrCb422_8u_C3C2R);
BENCHMARK(BM_moxiRGBToYCbCr422_8u_P3C2R);
BENCHMARK(BM_moxiRGBToYCrCb422_8u_P3C2R);
BENCHMARK(BM_moxiRGBToYCbCr422_8u_C3P3R);

#ifdef MOXCC_HAVE_LIBYUV
// Peer of moxiRGBToYCbCr422_8u_C3C2R: four-byte ARGB to YUY2 (Y0 U Y1 V), SSSE3 code only.
void BM_libyuv_ARGBToYUY2_SSSE3(benchmark::State& state) {
  moxbench::LimitLibyuvToSsse3();
  Buffer src(kWidth * 4, kHeight, 1), dst(kWidth * 2, kHeight, 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(libyuv::ARGBToYUY2(src.data, src.pitch, dst.data, dst.pitch, kWidth, kHeight));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_libyuv_ARGBToYUY2_SSSE3);
#endif

// ---- BGR to YCbCr 4:2:2 ----
void BM_moxiBGRToYCbCr422_8u_C3C2R(benchmark::State& s) { ToPacked<moxiBGRToYCbCr422_8u_C3C2R, 3>(s); }
void BM_moxiBGRToYCbCr422_8u_AC4C2R(benchmark::State& s) { ToPacked<moxiBGRToYCbCr422_8u_AC4C2R, 4>(s); }
void BM_moxiBGRToYCbCr422_8u_C3P3R(benchmark::State& s) { ToPlanes<moxiBGRToYCbCr422_8u_C3P3R, 3>(s); }
void BM_moxiBGRToYCbCr422_8u_AC4P3R(benchmark::State& s) { ToPlanes<moxiBGRToYCbCr422_8u_AC4P3R, 4>(s); }
BENCHMARK(BM_moxiBGRToYCbCr422_8u_C3C2R);
BENCHMARK(BM_moxiBGRToYCbCr422_8u_AC4C2R);
BENCHMARK(BM_moxiBGRToYCbCr422_8u_C3P3R);
BENCHMARK(BM_moxiBGRToYCbCr422_8u_AC4P3R);

// ---- RGB to YUV 4:2:2 ----
void BM_moxiRGBToYUV422_8u_C3C2R(benchmark::State& s) { ToPacked<moxiRGBToYUV422_8u_C3C2R, 3>(s); }
// Buffers on 64-byte rows with pitches that are multiples of 16: the aligned kernel.
void BM_moxiRGBToYUV422_8u_C3P3R(benchmark::State& s) { ToPlanes<moxiRGBToYUV422_8u_C3P3R, 3>(s); }
// The same with the source one byte off a 16-byte boundary: the any-alignment kernel.
void BM_moxiRGBToYUV422_8u_C3P3R_Unaligned(benchmark::State& state) {
  Buffer src(kWidth * 3 + 1, kHeight, 1);
  Buffer d0(kWidth, kHeight, 2), d1(kWidth / 2, kHeight, 3), d2(kWidth / 2, kHeight, 4);
  Mox8u* dst[3] = {d0.data, d1.data, d2.data};
  const int pitch[3] = {d0.pitch, d1.pitch, d2.pitch};
  for (auto _ : state) {
    benchmark::DoNotOptimize(moxiRGBToYUV422_8u_C3P3R(src.data + 1, src.pitch, dst, pitch, kSize));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}
void BM_moxiRGBToYUV422_8u_C3P3(benchmark::State& state) {
  std::vector<uint8_t> src(size_t(kWidth) * kHeight * 3, 77), y(size_t(kWidth) * kHeight),
      u(size_t(kWidth) * kHeight / 2), v(size_t(kWidth) * kHeight / 2);
  Mox8u* dst[3] = {y.data(), u.data(), v.data()};
  for (auto _ : state) {
    benchmark::DoNotOptimize(moxiRGBToYUV422_8u_C3P3(src.data(), dst, kSize));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}
void BM_moxiRGBToYUV422_8u_P3R(benchmark::State& state) {
  Buffer s0(kWidth, kHeight, 1), s1(kWidth, kHeight, 2), s2(kWidth, kHeight, 3);
  Buffer d0(kWidth, kHeight, 4), d1(kWidth / 2, kHeight, 5), d2(kWidth / 2, kHeight, 6);
  const Mox8u* src[3] = {s0.data, s1.data, s2.data};
  Mox8u* dst[3] = {d0.data, d1.data, d2.data};
  const int pitch[3] = {d0.pitch, d1.pitch, d2.pitch};
  for (auto _ : state) {
    benchmark::DoNotOptimize(moxiRGBToYUV422_8u_P3R(src, s0.pitch, dst, pitch, kSize));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}
void BM_moxiRGBToYUV422_8u_P3(benchmark::State& state) {
  const size_t n = size_t(kWidth) * kHeight;
  std::vector<uint8_t> r(n, 10), g(n, 20), b(n, 30), y(n), u(n / 2), v(n / 2);
  const Mox8u* src[3] = {r.data(), g.data(), b.data()};
  Mox8u* dst[3] = {y.data(), u.data(), v.data()};
  for (auto _ : state) {
    benchmark::DoNotOptimize(moxiRGBToYUV422_8u_P3(src, dst, kSize));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_moxiRGBToYUV422_8u_C3C2R);
BENCHMARK(BM_moxiRGBToYUV422_8u_C3P3R);
BENCHMARK(BM_moxiRGBToYUV422_8u_C3P3R_Unaligned);
BENCHMARK(BM_moxiRGBToYUV422_8u_C3P3);
BENCHMARK(BM_moxiRGBToYUV422_8u_P3R);
BENCHMARK(BM_moxiRGBToYUV422_8u_P3);

}  // namespace
