// CbYCr 4:2:2 encoders, BGR to YCbCr 4:1:1 and the 5-6-5 repacking at 1920x1080, with libyuv's
// ARGBToRGB565 (four source bytes a pixel, SSSE3 at most) beside the BGR to 5-6-5 narrowing, and
// RGB565ToARGB beside the widening.
#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#endif

namespace {

using moxbench::Buffer;
using moxbench::kHeight;
using moxbench::kWidth;

using PackedFn = MoxResult (*)(const Mox8u*, int, Mox8u*, int, MoxImageSize);

template <PackedFn kFn, int kChannels>
void BenchCbYCr(benchmark::State& state) {
  Buffer src(kChannels * kWidth, kHeight, 1), dst(2 * kWidth, kHeight, 2);
  for (auto _ : state) {
    kFn(src.data, src.pitch, dst.data, dst.pitch, {kWidth, kHeight});
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

using PlanarFn = MoxResult (*)(const Mox8u*, int, Mox8u* const*, const int*, MoxImageSize);

template <PlanarFn kFn, int kChannels>
void Bench411(benchmark::State& state) {
  Buffer src(kChannels * kWidth, kHeight, 1), y(kWidth, kHeight, 2), cb(kWidth / 4, kHeight, 3),
      cr(kWidth / 4, kHeight, 4);
  Mox8u* const dst[3] = {y.data, cb.data, cr.data};
  const int pitch[3] = {y.pitch, cb.pitch, cr.pitch};
  for (auto _ : state) {
    kFn(src.data, src.pitch, dst, pitch, {kWidth, kHeight});
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

using WidenFn = MoxResult (*)(const Mox16u*, int, Mox8u*, int, MoxImageSize);
using NarrowFn = MoxResult (*)(const Mox8u*, int, Mox16u*, int, MoxImageSize);

template <WidenFn kFn>
void BenchWiden(benchmark::State& state) {
  Buffer src(2 * kWidth, kHeight, 1), dst(3 * kWidth, kHeight, 2);
  for (auto _ : state) {
    kFn(src.words(), src.pitch, dst.data, dst.pitch, {kWidth, kHeight});
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

template <NarrowFn kFn>
void BenchNarrow(benchmark::State& state) {
  Buffer src(3 * kWidth, kHeight, 1), dst(2 * kWidth, kHeight, 2);
  for (auto _ : state) {
    kFn(src.data, src.pitch, dst.words(), dst.pitch, {kWidth, kHeight});
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

void BM_moxiBGRToCbYCr422_8u_AC4C2R(benchmark::State& s) {
  BenchCbYCr<moxiBGRToCbYCr422_8u_AC4C2R, 4>(s);
}
void BM_moxiBGRToCbYCr422_709HDTV_8u_AC4C2R(benchmark::State& s) {
  BenchCbYCr<moxiBGRToCbYCr422_709HDTV_8u_AC4C2R, 4>(s);
}
void BM_moxiBGRToCbYCr422_709HDTV_8u_C3C2R(benchmark::State& s) {
  BenchCbYCr<moxiBGRToCbYCr422_709HDTV_8u_C3C2R, 3>(s);
}
void BM_moxiRGBToCbYCr422_8u_C3C2R(benchmark::State& s) {
  BenchCbYCr<moxiRGBToCbYCr422_8u_C3C2R, 3>(s);
}
void BM_moxiRGBToCbYCr422Gamma_8u_C3C2R(benchmark::State& s) {
  BenchCbYCr<moxiRGBToCbYCr422Gamma_8u_C3C2R, 3>(s);
}
void BM_moxiBGRToYCbCr411_8u_AC4P3R(benchmark::State& s) {
  Bench411<moxiBGRToYCbCr411_8u_AC4P3R, 4>(s);
}
void BM_moxiBGRToYCbCr411_8u_C3P3R(benchmark::State& s) {
  Bench411<moxiBGRToYCbCr411_8u_C3P3R, 3>(s);
}
void BM_moxiBGR565ToBGR_16u8u_C3R(benchmark::State& s) { BenchWiden<moxiBGR565ToBGR_16u8u_C3R>(s); }
void BM_moxiRGB565ToRGB_16u8u_C3R(benchmark::State& s) { BenchWiden<moxiRGB565ToRGB_16u8u_C3R>(s); }
void BM_moxiBGRToBGR565_8u16u_C3R(benchmark::State& s) {
  BenchNarrow<moxiBGRToBGR565_8u16u_C3R>(s);
}
void BM_moxiRGBToRGB565_8u16u_C3R(benchmark::State& s) {
  BenchNarrow<moxiRGBToRGB565_8u16u_C3R>(s);
}

BENCHMARK(BM_moxiBGRToCbYCr422_8u_AC4C2R);
BENCHMARK(BM_moxiBGRToCbYCr422_709HDTV_8u_AC4C2R);
BENCHMARK(BM_moxiBGRToCbYCr422_709HDTV_8u_C3C2R);
BENCHMARK(BM_moxiRGBToCbYCr422_8u_C3C2R);
BENCHMARK(BM_moxiRGBToCbYCr422Gamma_8u_C3C2R);
BENCHMARK(BM_moxiBGRToYCbCr411_8u_AC4P3R);
BENCHMARK(BM_moxiBGRToYCbCr411_8u_C3P3R);
BENCHMARK(BM_moxiBGR565ToBGR_16u8u_C3R);
BENCHMARK(BM_moxiRGB565ToRGB_16u8u_C3R);
BENCHMARK(BM_moxiBGRToBGR565_8u16u_C3R);
BENCHMARK(BM_moxiRGBToRGB565_8u16u_C3R);

#ifdef MOXCC_HAVE_LIBYUV
void BM_libyuv_ARGBToRGB565(benchmark::State& state) {
  moxbench::LimitLibyuvToSsse3();
  Buffer src(4 * kWidth, kHeight, 1), dst(2 * kWidth, kHeight, 2);
  for (auto _ : state) {
    libyuv::ARGBToRGB565(src.data, src.pitch, dst.data, dst.pitch, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_libyuv_ARGBToRGB565);

void BM_libyuv_RGB565ToARGB(benchmark::State& state) {
  moxbench::LimitLibyuvToSsse3();
  Buffer src(2 * kWidth, kHeight, 1), dst(4 * kWidth, kHeight, 2);
  for (auto _ : state) {
    libyuv::RGB565ToARGB(src.data, src.pitch, dst.data, dst.pitch, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_libyuv_RGB565ToARGB);
#endif

}  // namespace
