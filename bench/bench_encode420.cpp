// RGB and BGR to YCbCr / YCrCb 4:2:0 at 1920x1080, with libyuv (SSSE3) and OpenCV (one thread)
// peers: RAWToI420 (R,G,B bytes to three planes), ARGBToI420 (B,G,R,A bytes to three planes),
// ARGBToNV12 (B,G,R,A bytes to Y plus interleaved chroma) and cvtColor RGB2YUV_I420.
#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/convert.h>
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

using P3Fn = MoxResult (*)(const Mox8u*, int, Mox8u* const*, const int*, MoxImageSize);
using P2Fn = MoxResult (*)(const Mox8u*, int, Mox8u*, int, Mox8u*, int, MoxImageSize);

// Interleaved source of `bpp` bytes per pixel to Y and two quarter-size chroma planes.
void ToPlanes(benchmark::State& state, P3Fn fn, int bpp) {
  Buffer src(kWidth * bpp, kHeight, 1);
  Buffer y(kWidth, kHeight, 2), c1(kWidth / 2, kHeight / 2, 3), c2(kWidth / 2, kHeight / 2, 4);
  Mox8u* dst[3] = {y.data, c1.data, c2.data};
  const int pitch[3] = {y.pitch, c1.pitch, c2.pitch};
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(src.data, src.pitch, dst, pitch, kSize));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

// Interleaved source to Y and one plane of interleaved chroma pairs.
void ToTwoPlanes(benchmark::State& state, P2Fn fn, int bpp) {
  Buffer src(kWidth * bpp, kHeight, 1);
  Buffer y(kWidth, kHeight, 2), c(kWidth, kHeight / 2, 3);
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(src.data, src.pitch, y.data, y.pitch, c.data, c.pitch, kSize));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

#define MOX_BENCH_P3(name, bpp)                                                  \
  void BM_##name(benchmark::State& s) { ToPlanes(s, name, bpp); }               \
  BENCHMARK(BM_##name);
#define MOX_BENCH_P2(name, bpp)                                                  \
  void BM_##name(benchmark::State& s) { ToTwoPlanes(s, name, bpp); }            \
  BENCHMARK(BM_##name);

// ---- BGR to YCbCr and YCrCb 4:2:0 ----
MOX_BENCH_P3(moxiBGRToYCbCr420_8u_AC4P3R, 4)
MOX_BENCH_P3(moxiBGRToYCbCr420_8u_C3P3R, 3)
MOX_BENCH_P3(moxiBGRToYCbCr420_709CSC_8u_AC4P3R, 4)
MOX_BENCH_P3(moxiBGRToYCbCr420_709CSC_8u_C3P3R, 3)
MOX_BENCH_P2(moxiBGRToYCbCr420_709CSC_8u_C3P2R, 3)
MOX_BENCH_P3(moxiBGRToYCbCr420_709HDTV_8u_AC4P3R, 4)
MOX_BENCH_P3(moxiBGRToYCrCb420_8u_AC4P3R, 4)
MOX_BENCH_P3(moxiBGRToYCrCb420_8u_C3P3R, 3)
MOX_BENCH_P3(moxiBGRToYCrCb420_709CSC_8u_AC4P3R, 4)
MOX_BENCH_P3(moxiBGRToYCrCb420_709CSC_8u_C3P3R, 3)

// ---- RGB to YCbCr and YCrCb 4:2:0 ----
MOX_BENCH_P2(moxiRGBToYCbCr420_8u_C3P2R, 3)
MOX_BENCH_P2(moxiRGBToYCbCr420_8u_C4P2R, 4)
MOX_BENCH_P3(moxiRGBToYCbCr420_8u_C3P3R, 3)
MOX_BENCH_P3(moxiRGBToYCrCb420_8u_AC4P3R, 4)

#ifdef MOXCC_HAVE_LIBYUV
// Peer of moxiRGBToYCbCr420_8u_C3P3R: libyuv RAW is R,G,B in memory.
void BM_libyuv_RAWToI420_SSSE3(benchmark::State& state) {
  moxbench::LimitLibyuvToSsse3();
  Buffer src(kWidth * 3, kHeight, 1);
  Buffer y(kWidth, kHeight, 2), u(kWidth / 2, kHeight / 2, 3), v(kWidth / 2, kHeight / 2, 4);
  for (auto _ : state) {
    benchmark::DoNotOptimize(libyuv::RAWToI420(src.data, src.pitch, y.data, y.pitch, u.data,
                                               u.pitch, v.data, v.pitch, kWidth, kHeight));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_libyuv_RAWToI420_SSSE3);

// Peer of moxiBGRToYCbCr420_8u_AC4P3R: libyuv ARGB is B,G,R,A in memory.
void BM_libyuv_ARGBToI420_SSSE3(benchmark::State& state) {
  moxbench::LimitLibyuvToSsse3();
  Buffer src(kWidth * 4, kHeight, 1);
  Buffer y(kWidth, kHeight, 2), u(kWidth / 2, kHeight / 2, 3), v(kWidth / 2, kHeight / 2, 4);
  for (auto _ : state) {
    benchmark::DoNotOptimize(libyuv::ARGBToI420(src.data, src.pitch, y.data, y.pitch, u.data,
                                                u.pitch, v.data, v.pitch, kWidth, kHeight));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_libyuv_ARGBToI420_SSSE3);

// Peer of moxiRGBToYCbCr420_8u_C3P2R: four-byte ARGB to Y plus interleaved U,V.
void BM_libyuv_ARGBToNV12_SSSE3(benchmark::State& state) {
  moxbench::LimitLibyuvToSsse3();
  Buffer src(kWidth * 4, kHeight, 1);
  Buffer y(kWidth, kHeight, 2), uv(kWidth, kHeight / 2, 3);
  for (auto _ : state) {
    benchmark::DoNotOptimize(libyuv::ARGBToNV12(src.data, src.pitch, y.data, y.pitch, uv.data,
                                                uv.pitch, kWidth, kHeight));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_libyuv_ARGBToNV12_SSSE3);
#endif

#ifdef MOXCC_HAVE_OPENCV
// Peer of moxiRGBToYCbCr420_8u_C3P3R: three-byte RGB to I420 (one buffer), one thread.
void BM_opencv_cvtColor_RGB2YUV_I420(benchmark::State& state) {
  cv::setNumThreads(1);
  Buffer src(kWidth * 3, kHeight, 1);
  cv::Mat s(kHeight, kWidth, CV_8UC3, src.data, static_cast<size_t>(src.pitch));
  cv::Mat d(kHeight * 3 / 2, kWidth, CV_8UC1);  // I420 wants one continuous buffer
  for (auto _ : state) {
    cv::cvtColor(s, d, cv::COLOR_RGB2YUV_I420);
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_opencv_cvtColor_RGB2YUV_I420);
#endif

}  // namespace
