// RGB/BGR and packed 16-bit RGB to YUV / YCbCr (4:2:0, 4:1:1, 4:2:2) at 1920x1080, with libyuv's
// RGB565ToI420 (5-6-5 words with blue in the low bits, limited to SSSE3) beside
// moxiBGR565ToYCbCr420_16u8u_C3P3R.
#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/convert.h>
#endif

namespace {

using moxbench::Buffer;
using moxbench::kHeight;
using moxbench::kWidth;

// Destination planes: Y full size, chroma of cw x ch.
struct Dst3 {
  Buffer y, u, v;
  Mox8u* p[3];
  int pitch[3];
  Dst3(int cw, int ch) : y(kWidth, kHeight, 2), u(cw, ch, 3), v(cw, ch, 4) {
    p[0] = y.data, p[1] = u.data, p[2] = v.data;
    pitch[0] = y.pitch, pitch[1] = u.pitch, pitch[2] = v.pitch;
  }
};

const MoxImageSize kSize{kWidth, kHeight};

// ---- 8-bit sources ---------------------------------------------------------------------------

void BM_moxiBGRToYUV420_8u_AC4P3R(benchmark::State& state) {
  Buffer src(4 * kWidth, kHeight);
  Dst3 d(kWidth / 2, kHeight / 2);
  for (auto _ : state) benchmark::DoNotOptimize(moxiBGRToYUV420_8u_AC4P3R(src.data, src.pitch, d.p, d.pitch, kSize));
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_moxiBGRToYUV420_8u_AC4P3R);

void BM_moxiRGBToYUV420_8u_C3P3R(benchmark::State& state) {
  Buffer src(3 * kWidth, kHeight);
  Dst3 d(kWidth / 2, kHeight / 2);
  for (auto _ : state) benchmark::DoNotOptimize(moxiRGBToYUV420_8u_C3P3R(src.data, src.pitch, d.p, d.pitch, kSize));
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_moxiRGBToYUV420_8u_C3P3R);

// The general kernel: source one byte off 16.
void BM_moxiRGBToYUV420_8u_C3P3R_Unaligned(benchmark::State& state) {
  Buffer src(3 * kWidth + 1, kHeight);
  Dst3 d(kWidth / 2, kHeight / 2);
  for (auto _ : state)
    benchmark::DoNotOptimize(moxiRGBToYUV420_8u_C3P3R(src.data + 1, src.pitch, d.p, d.pitch, kSize));
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_moxiRGBToYUV420_8u_C3P3R_Unaligned);

void BM_moxiRGBToYUV420_8u_C3P3(benchmark::State& state) {
  Buffer src(3 * kWidth * kHeight, 1);
  Buffer y(kWidth * kHeight, 1), u(kWidth * kHeight / 4, 1), v(kWidth * kHeight / 4, 1);
  Mox8u* p[3] = {y.data, u.data, v.data};
  for (auto _ : state) benchmark::DoNotOptimize(moxiRGBToYUV420_8u_C3P3(src.data, p, kSize));
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_moxiRGBToYUV420_8u_C3P3);

void BM_moxiRGBToYUV420_8u_P3R(benchmark::State& state) {
  Buffer r(kWidth, kHeight, 5), g(kWidth, kHeight, 6), b(kWidth, kHeight, 7);
  const Mox8u* s[3] = {r.data, g.data, b.data};
  Dst3 d(kWidth / 2, kHeight / 2);
  for (auto _ : state) benchmark::DoNotOptimize(moxiRGBToYUV420_8u_P3R(s, r.pitch, d.p, d.pitch, kSize));
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_moxiRGBToYUV420_8u_P3R);

void BM_moxiRGBToYUV420_8u_P3(benchmark::State& state) {
  Buffer r(kWidth * kHeight, 1, 5), g(kWidth * kHeight, 1, 6), b(kWidth * kHeight, 1, 7);
  const Mox8u* s[3] = {r.data, g.data, b.data};
  Buffer y(kWidth * kHeight, 1), u(kWidth * kHeight / 4, 1), v(kWidth * kHeight / 4, 1);
  Mox8u* p[3] = {y.data, u.data, v.data};
  for (auto _ : state) benchmark::DoNotOptimize(moxiRGBToYUV420_8u_P3(s, p, kSize));
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_moxiRGBToYUV420_8u_P3);

// ---- packed 16-bit sources -------------------------------------------------------------------

using Planar16 = MoxResult (*)(const Mox16u*, int, Mox8u* const[3], const int[3], MoxImageSize);

void RunPlanar16(benchmark::State& state, Planar16 fn, int cw, int ch) {
  Buffer src(2 * kWidth, kHeight);
  Dst3 d(cw, ch);
  for (auto _ : state) benchmark::DoNotOptimize(fn(src.words(), src.pitch, d.p, d.pitch, kSize));
  moxbench::SetMegapixels(state);
}

#define MOX_BENCH_P16(name, cw, ch) \
  void BM_##name(benchmark::State& state) { RunPlanar16(state, name, cw, ch); } \
  BENCHMARK(BM_##name);

MOX_BENCH_P16(moxiBGR555ToYCbCr411_16u8u_C3P3R, kWidth / 4, kHeight)
MOX_BENCH_P16(moxiBGR565ToYCbCr411_16u8u_C3P3R, kWidth / 4, kHeight)
MOX_BENCH_P16(moxiBGR555ToYCbCr420_16u8u_C3P3R, kWidth / 2, kHeight / 2)
MOX_BENCH_P16(moxiBGR565ToYCbCr420_16u8u_C3P3R, kWidth / 2, kHeight / 2)
MOX_BENCH_P16(moxiBGR555ToYCrCb420_16u8u_C3P3R, kWidth / 2, kHeight / 2)
MOX_BENCH_P16(moxiBGR565ToYCrCb420_16u8u_C3P3R, kWidth / 2, kHeight / 2)
MOX_BENCH_P16(moxiBGR555ToYCbCr422_16u8u_C3P3R, kWidth / 2, kHeight)
MOX_BENCH_P16(moxiBGR565ToYCbCr422_16u8u_C3P3R, kWidth / 2, kHeight)
MOX_BENCH_P16(moxiBGR555ToYUV420_16u8u_C3P3R, kWidth / 2, kHeight / 2)
MOX_BENCH_P16(moxiBGR565ToYUV420_16u8u_C3P3R, kWidth / 2, kHeight / 2)
MOX_BENCH_P16(moxiRGB565ToYUV420_16u8u_C3P3R, kWidth / 2, kHeight / 2)
MOX_BENCH_P16(moxiRGB565ToYUV422_16u8u_C3P3R, kWidth / 2, kHeight)

using Packed16 = MoxResult (*)(const Mox16u*, int, Mox8u*, int, MoxImageSize);
void RunPacked16(benchmark::State& state, Packed16 fn) {
  Buffer src(2 * kWidth, kHeight), dst(2 * kWidth, kHeight, 2);
  for (auto _ : state) benchmark::DoNotOptimize(fn(src.words(), src.pitch, dst.data, dst.pitch, kSize));
  moxbench::SetMegapixels(state);
}
void BM_moxiBGR555ToYCbCr422_16u8u_C3C2R(benchmark::State& state) {
  RunPacked16(state, moxiBGR555ToYCbCr422_16u8u_C3C2R);
}
BENCHMARK(BM_moxiBGR555ToYCbCr422_16u8u_C3C2R);
void BM_moxiBGR565ToYCbCr422_16u8u_C3C2R(benchmark::State& state) {
  RunPacked16(state, moxiBGR565ToYCbCr422_16u8u_C3C2R);
}
BENCHMARK(BM_moxiBGR565ToYCbCr422_16u8u_C3C2R);

#ifdef MOXCC_HAVE_LIBYUV
void BM_libyuv_RGB565ToI420_SSSE3(benchmark::State& state) {
  moxbench::LimitLibyuvToSsse3();
  Buffer src(2 * kWidth, kHeight);
  Dst3 d(kWidth / 2, kHeight / 2);
  for (auto _ : state)
    benchmark::DoNotOptimize(libyuv::RGB565ToI420(src.data, src.pitch, d.p[0], d.pitch[0], d.p[1], d.pitch[1],
                                                  d.p[2], d.pitch[2], kWidth, kHeight));
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_libyuv_RGB565ToI420_SSSE3);
#endif

}  // namespace
