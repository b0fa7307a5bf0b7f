// Decoders from YCbCr / YUV 4:4:4, CbYCr 4:2:2 and YCbCr 4:1:1 at 1920x1080, one thread, with
// OpenCV peers for interleaved YCbCr to RGB and packed UYVY to RGB.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using moxbench::Buffer;
using moxbench::kHeight;
using moxbench::kWidth;

const MoxImageSize kSize{kWidth, kHeight};

// Planar source + interleaved destination.
template <class F>
void PlanarToPacked(benchmark::State& state, int dstBpp, F f) {
  Buffer y(kWidth, kHeight, 1), u(kWidth, kHeight, 2), v(kWidth, kHeight, 3);
  Buffer d(dstBpp * kWidth, kHeight, 4);
  const Mox8u* src[3] = {y.data, u.data, v.data};
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(src, y.pitch, d.data, d.pitch));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

template <class F>
void PackedToPacked(benchmark::State& state, int srcBpp, int dstBpp, F f) {
  Buffer s(srcBpp * kWidth, kHeight, 1), d(dstBpp * kWidth, kHeight, 4);
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(s.data, s.pitch, d.data, d.pitch));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

template <class F>
void PlanarToPlanar(benchmark::State& state, F f) {
  Buffer y(kWidth, kHeight, 1), u(kWidth, kHeight, 2), v(kWidth, kHeight, 3);
  Buffer r(kWidth, kHeight, 4), g(kWidth, kHeight, 5), b(kWidth, kHeight, 6);
  const Mox8u* src[3] = {y.data, u.data, v.data};
  Mox8u* dst[3] = {r.data, g.data, b.data};
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(src, y.pitch, dst, r.pitch));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

template <class F>
void From411(benchmark::State& state, int dstBpp, F f) {
  Buffer y(kWidth, kHeight, 1), u(kWidth / 4, kHeight, 2), v(kWidth / 4, kHeight, 3);
  Buffer d(dstBpp * kWidth, kHeight, 4);
  const Mox8u* src[3] = {y.data, u.data, v.data};
  const int pitch[3] = {y.pitch, u.pitch, v.pitch};
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(src, pitch, d.data, d.pitch));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

#define PLANAR_C(name, bpp, ...)                                                              \
  void BM_##name(benchmark::State& state) {                                                   \
    PlanarToPacked(state, bpp, [](const Mox8u* const* s, int sp, Mox8u* d, int dp) {          \
      return name(s, sp, d, dp, kSize __VA_ARGS__);                                           \
    });                                                                                       \
  }                                                                                           \
  BENCHMARK(BM_##name);

#define PACKED_C(name, sbpp, dbpp, ...)                                                       \
  void BM_##name(benchmark::State& state) {                                                   \
    PackedToPacked(state, sbpp, dbpp, [](const Mox8u* s, int sp, Mox8u* d, int dp) {          \
      return name(s, sp, d, dp, kSize __VA_ARGS__);                                           \
    });                                                                                       \
  }                                                                                           \
  BENCHMARK(BM_##name);

#define PLANAR_P(name)                                                                        \
  void BM_##name(benchmark::State& state) {                                                   \
    PlanarToPlanar(state, [](const Mox8u* const* s, int sp, Mox8u* const* d, int dp) {        \
      return name(s, sp, d, dp, kSize);                                                       \
    });                                                                                       \
  }                                                                                           \
  BENCHMARK(BM_##name);

#define FROM411(name, bpp, ...)                                                               \
  void BM_##name(benchmark::State& state) {                                                   \
    From411(state, bpp, [](const Mox8u* const* s, const int* sp, Mox8u* d, int dp) {          \
      return name(s, sp, d, dp, kSize __VA_ARGS__);                                           \
    });                                                                                       \
  }                                                                                           \
  BENCHMARK(BM_##name);

// YCbCr 4:4:4
PLANAR_C(moxiYCbCrToBGR_8u_P3C3R, 3)
PLANAR_C(moxiYCbCrToBGR_8u_P3C4R, 4, , 255)
PLANAR_C(moxiYCbCrToBGR_709CSC_8u_P3C3R, 3)
PLANAR_C(moxiYCbCrToBGR_709CSC_8u_P3C4R, 4, , 255)
PACKED_C(moxiYCbCrToRGB_8u_C3R, 3, 3)
PACKED_C(moxiYCbCrToRGB_8u_AC4R, 4, 4)
PLANAR_C(moxiYCbCrToRGB_8u_P3C3R, 3)
PLANAR_C(moxiYCbCrToRGB_8u_P3C4R, 4, , 255)
PLANAR_P(moxiYCbCrToRGB_8u_P3R)

// YUV 4:4:4
PACKED_C(moxiYUVToRGB_8u_C3R, 3, 3)
PACKED_C(moxiYUVToRGB_8u_AC4R, 4, 4)
PACKED_C(moxiYUVToRGB_8u_C3C4R, 3, 4, , 255)
PLANAR_C(moxiYUVToRGB_8u_P3C3R, 3)
PLANAR_P(moxiYUVToRGB_8u_P3R)

// CbYCr 4:2:2
PACKED_C(moxiCbYCr422ToBGR_709HDTV_8u_C2C3R, 2, 3)
PACKED_C(moxiCbYCr422ToBGR_709HDTV_8u_C2C4R, 2, 4, , 255)
PACKED_C(moxiCbYCr422ToBGR_8u_C2C4R, 2, 4, , 255)
PACKED_C(moxiCbYCr422ToRGB_8u_C2C3R, 2, 3)

// YCbCr 4:1:1
FROM411(moxiYCbCr411ToBGR_8u_P3C3R, 3)
FROM411(moxiYCbCr411ToBGR_8u_P3C4R, 4, , 255)

void BM_moxiYCbCr411ToBGR555_8u16u_P3C3R(benchmark::State& state) {
  From411(state, 2, [](const Mox8u* const* s, const int* sp, Mox8u* d, int dp) {
    return moxiYCbCr411ToBGR555_8u16u_P3C3R(s, sp, reinterpret_cast<Mox16u*>(d), dp, kSize);
  });
}
BENCHMARK(BM_moxiYCbCr411ToBGR555_8u16u_P3C3R);

void BM_moxiYCbCr411ToBGR565_8u16u_P3C3R(benchmark::State& state) {
  From411(state, 2, [](const Mox8u* const* s, const int* sp, Mox8u* d, int dp) {
    return moxiYCbCr411ToBGR565_8u16u_P3C3R(s, sp, reinterpret_cast<Mox16u*>(d), dp, kSize);
  });
}
BENCHMARK(BM_moxiYCbCr411ToBGR565_8u16u_P3C3R);

#ifdef MOXCC_HAVE_OPENCV
// Peer of moxiYCbCrToRGB_8u_C3R: OpenCV's interleaved order is Y, Cr, Cb; the timing does not
// depend on the order, so the same bytes are fed.
void BM_OpenCV_YCrCb2RGB(benchmark::State& state) {
  cv::setNumThreads(1);
  Buffer s(3 * kWidth, kHeight, 1), d(3 * kWidth, kHeight, 4);
  cv::Mat src(kHeight, kWidth, CV_8UC3, s.data, s.pitch);
  cv::Mat dst(kHeight, kWidth, CV_8UC3, d.data, d.pitch);
  for (auto _ : state) {
    cv::cvtColor(src, dst, cv::COLOR_YCrCb2RGB);
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_OpenCV_YCrCb2RGB);

// Peer of moxiCbYCr422ToRGB_8u_C2C3R (UYVY is the CbYCr byte order).
void BM_OpenCV_YUV2RGB_UYVY(benchmark::State& state) {
  cv::setNumThreads(1);
  Buffer s(2 * kWidth, kHeight, 1), d(3 * kWidth, kHeight, 4);
  cv::Mat src(kHeight, kWidth, CV_8UC2, s.data, s.pitch);
  cv::Mat dst(kHeight, kWidth, CV_8UC3, d.data, d.pitch);
  for (auto _ : state) {
    cv::cvtColor(src, dst, cv::COLOR_YUV2RGB_UYVY);
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_OpenCV_YUV2RGB_UYVY);
#endif

}  // namespace
