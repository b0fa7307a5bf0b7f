// RGB to YCbCr 4:4:4 and RGB to YUV 4:4:4 at 1920x1080, with libyuv (SSSE3) and OpenCV (one
// thread) peers for the interleaved YCbCr conversion.
#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/convert_from_argb.h>
#endif
#ifdef MOXCC_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using moxbench::Buffer;
using moxbench::kHeight;
using moxbench::kWidth;

const MoxImageSize kSize{kWidth, kHeight};

// Interleaved source and interleaved destination of `srcBpp` and `dstBpp` bytes per pixel.
template <MoxResult (*Fn)(const Mox8u*, int, Mox8u*, int, MoxImageSize), int SrcBpp, int DstBpp>
void Interleaved(benchmark::State& state) {
  Buffer src(kWidth * SrcBpp, kHeight, 1), dst(kWidth * DstBpp, kHeight, 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Fn(src.data, src.pitch, dst.data, dst.pitch, kSize));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

// Interleaved source to `Planes` destination planes.
template <class Fn, int SrcBpp, int Planes>
void ToPlanes(benchmark::State& state, Fn fn) {
  Buffer src(kWidth * SrcBpp, kHeight, 1);
  Buffer d0(kWidth, kHeight, 2), d1(kWidth, kHeight, 3), d2(kWidth, kHeight, 4), d3(kWidth, kHeight, 5);
  Mox8u* dst[4] = {d0.data, d1.data, d2.data, d3.data};
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(src.data, src.pitch, dst, d0.pitch, kSize));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

template <MoxResult (*Fn)(const Mox8u* const*, int, Mox8u* const*, int, MoxImageSize)>
void Planar(benchmark::State& state) {
  Buffer s0(kWidth, kHeight, 1), s1(kWidth, kHeight, 2), s2(kWidth, kHeight, 3);
  Buffer d0(kWidth, kHeight, 4), d1(kWidth, kHeight, 5), d2(kWidth, kHeight, 6);
  const Mox8u* src[3] = {s0.data, s1.data, s2.data};
  Mox8u* dst[3] = {d0.data, d1.data, d2.data};
  for (auto _ : state) {
    benchmark::DoNotOptimize(Fn(src, s0.pitch, dst, d0.pitch, kSize));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

// ---- RGB to YCbCr 4:4:4 ----
void BM_moxiRGBToYCbCr_8u_C3R(benchmark::State& s) { Interleaved<moxiRGBToYCbCr_8u_C3R, 3, 3>(s); }
void BM_moxiRGBToYCbCr_8u_AC4R(benchmark::State& s) { Interleaved<moxiRGBToYCbCr_8u_AC4R, 4, 4>(s); }
void BM_moxiRGBToYCbCr_8u_C3P3R(benchmark::State& s) {
  ToPlanes<decltype(&moxiRGBToYCbCr_8u_C3P3R), 3, 3>(s, moxiRGBToYCbCr_8u_C3P3R);
}
void BM_moxiRGBToYCbCr_8u_AC4P3R(benchmark::State& s) {
  ToPlanes<decltype(&moxiRGBToYCbCr_8u_AC4P3R), 4, 3>(s, moxiRGBToYCbCr_8u_AC4P3R);
}
void BM_moxiRGBToYCbCr_8u_P3R(benchmark::State& s) { Planar<moxiRGBToYCbCr_8u_P3R>(s); }
BENCHMARK(BM_moxiRGBToYCbCr_8u_C3R);
BENCHMARK(BM_moxiRGBToYCbCr_8u_AC4R);
BENCHMARK(BM_moxiRGBToYCbCr_8u_C3P3R);
BENCHMARK(BM_moxiRGBToYCbCr_8u_AC4P3R);
BENCHMARK(BM_moxiRGBToYCbCr_8u_P3R);

// ---- RGB to YUV 4:4:4 ----
void BM_moxiRGBToYUV_8u_C3R(benchmark::State& s) { Interleaved<moxiRGBToYUV_8u_C3R, 3, 3>(s); }
void BM_moxiRGBToYUV_8u_AC4R(benchmark::State& s) { Interleaved<moxiRGBToYUV_8u_AC4R, 4, 4>(s); }
void BM_moxiRGBToYUV_8u_C3P3R(benchmark::State& s) {
  ToPlanes<decltype(&moxiRGBToYUV_8u_C3P3R), 3, 3>(s, moxiRGBToYUV_8u_C3P3R);
}
void BM_moxiRGBToYUV_8u_AC4P4R(benchmark::State& s) {
  ToPlanes<decltype(&moxiRGBToYUV_8u_AC4P4R), 4, 4>(s, moxiRGBToYUV_8u_AC4P4R);
}
void BM_moxiRGBToYUV_8u_P3R(benchmark::State& s) { Planar<moxiRGBToYUV_8u_P3R>(s); }
BENCHMARK(BM_moxiRGBToYUV_8u_C3R);
BENCHMARK(BM_moxiRGBToYUV_8u_AC4R);
BENCHMARK(BM_moxiRGBToYUV_8u_C3P3R);
BENCHMARK(BM_moxiRGBToYUV_8u_AC4P4R);
BENCHMARK(BM_moxiRGBToYUV_8u_P3R);

// ---- peers of moxiRGBToYCbCr_8u_C3R ----
#ifdef MOXCC_HAVE_LIBYUV
// Four-byte ARGB to three BT.601 planes.
void BM_libyuv_ARGBToI444_SSSE3(benchmark::State& state) {
  moxbench::LimitLibyuvToSsse3();
  Buffer src(kWidth * 4, kHeight, 1);
  Buffer y(kWidth, kHeight, 2), u(kWidth, kHeight, 3), v(kWidth, kHeight, 4);
  for (auto _ : state) {
    benchmark::DoNotOptimize(libyuv::ARGBToI444(src.data, src.pitch, y.data, y.pitch, u.data, u.pitch, v.data,
                                                v.pitch, kWidth, kHeight));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_libyuv_ARGBToI444_SSSE3);
#endif

#ifdef MOXCC_HAVE_OPENCV
// Three-byte RGB to three-byte YCrCb, one thread.
void BM_opencv_cvtColor_RGB2YCrCb(benchmark::State& state) {
  cv::setNumThreads(1);
  Buffer src(kWidth * 3, kHeight, 1), dst(kWidth * 3, kHeight, 2);
  cv::Mat s(kHeight, kWidth, CV_8UC3, src.data, static_cast<size_t>(src.pitch));
  cv::Mat d(kHeight, kWidth, CV_8UC3, dst.data, static_cast<size_t>(dst.pitch));
  for (auto _ : state) {
    cv::cvtColor(s, d, cv::COLOR_RGB2YCrCb);
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_opencv_cvtColor_RGB2YCrCb);
#endif

}  // namespace
