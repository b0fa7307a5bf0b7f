// 4:2:0 decoders to 8-bit RGB / BGR at 1920x1080, one thread, with libyuv (SSSE3 code only) and
// OpenCV (one thread) peers for the common layouts.
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/convert_argb.h>
#endif
#ifdef MOXCC_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using moxbench::Buffer;
using moxbench::kHeight;
using moxbench::kWidth;

// A 4:2:0 source in three planes and in two-plane form, and a destination of 4 bytes a pixel.
struct Frame420 {
  Buffer y{kWidth, kHeight, 1};
  Buffer u{kWidth / 2, kHeight / 2, 2};
  Buffer v{kWidth / 2, kHeight / 2, 3};
  Buffer uv{kWidth, kHeight / 2, 4};
  Buffer dst{4 * kWidth, kHeight, 5};
  Buffer dstR{kWidth, kHeight, 6}, dstG{kWidth, kHeight, 7}, dstB{kWidth, kHeight, 8};
  const Mox8u* planes[3];
  int pitches[3];
  Frame420() {
    planes[0] = y.data, planes[1] = u.data, planes[2] = v.data;
    pitches[0] = y.pitch, pitches[1] = u.pitch, pitches[2] = v.pitch;
  }
};

Frame420& F() {
  static Frame420 f;
  return f;
}

const MoxImageSize kSize{kWidth, kHeight};

using Planar = MoxResult (*)(const Mox8u* const*, const int*, Mox8u*, int, MoxImageSize);
using PlanarA = MoxResult (*)(const Mox8u* const*, const int*, Mox8u*, int, MoxImageSize, Mox8u);
using TwoPlane = MoxResult (*)(const Mox8u*, int, const Mox8u*, int, Mox8u*, int, MoxImageSize);
using TwoPlaneA = MoxResult (*)(const Mox8u*, int, const Mox8u*, int, Mox8u*, int, MoxImageSize,
                                Mox8u);

// offset: bytes added to the destination pointer (1 selects the unaligned kernels).
void RunPlanar(benchmark::State& state, Planar fn, int offset = 0) {
  Frame420& f = F();
  for (auto _ : state)
    benchmark::DoNotOptimize(fn(f.planes, f.pitches, f.dst.data + offset, f.dst.pitch, kSize));
  moxbench::SetMegapixels(state);
}
void RunPlanarA(benchmark::State& state, PlanarA fn) {
  Frame420& f = F();
  for (auto _ : state)
    benchmark::DoNotOptimize(fn(f.planes, f.pitches, f.dst.data, f.dst.pitch, kSize, 255));
  moxbench::SetMegapixels(state);
}
void RunTwoPlane(benchmark::State& state, TwoPlane fn) {
  Frame420& f = F();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        fn(f.y.data, f.y.pitch, f.uv.data, f.uv.pitch, f.dst.data, f.dst.pitch, kSize));
  moxbench::SetMegapixels(state);
}
void RunTwoPlaneA(benchmark::State& state, TwoPlaneA fn) {
  Frame420& f = F();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        fn(f.y.data, f.y.pitch, f.uv.data, f.uv.pitch, f.dst.data, f.dst.pitch, kSize, 255));
  moxbench::SetMegapixels(state);
}

#define MOX_BENCH_PLANAR(name)                                \
  void BM_##name(benchmark::State& s) { RunPlanar(s, name); } \
  BENCHMARK(BM_##name)
#define MOX_BENCH_PLANAR_A(name)                               \
  void BM_##name(benchmark::State& s) { RunPlanarA(s, name); } \
  BENCHMARK(BM_##name)
#define MOX_BENCH_TWO(name)                                     \
  void BM_##name(benchmark::State& s) { RunTwoPlane(s, name); } \
  BENCHMARK(BM_##name)
#define MOX_BENCH_TWO_A(name)                                    \
  void BM_##name(benchmark::State& s) { RunTwoPlaneA(s, name); } \
  BENCHMARK(BM_##name)

// Three-plane YCbCr 4:2:0. The BGR export runs its aligned kernel on these 64-byte aligned
// buffers; the _Unaligned run shifts the destination by one byte for the general kernel.
MOX_BENCH_PLANAR(moxiYCbCr420ToBGR_8u_P3C3R);
void BM_moxiYCbCr420ToBGR_8u_P3C3R_Unaligned(benchmark::State& s) {
  RunPlanar(s, moxiYCbCr420ToBGR_8u_P3C3R, 1);
}
BENCHMARK(BM_moxiYCbCr420ToBGR_8u_P3C3R_Unaligned);
MOX_BENCH_PLANAR(moxiYCbCr420ToRGB_8u_P3C3R);
MOX_BENCH_PLANAR_A(moxiYCbCr420ToBGR_8u_P3C4R);
MOX_BENCH_PLANAR(moxiYCbCr420ToBGR_709CSC_8u_P3C3R);
MOX_BENCH_PLANAR_A(moxiYCbCr420ToBGR_709HDTV_8u_P3C4R);

// Two-plane YCbCr and YCrCb 4:2:0.
MOX_BENCH_TWO(moxiYCbCr420ToBGR_8u_P2C3R);
MOX_BENCH_TWO_A(moxiYCbCr420ToBGR_8u_P2C4R);
MOX_BENCH_TWO(moxiYCbCr420ToRGB_8u_P2C3R);
MOX_BENCH_TWO_A(moxiYCbCr420ToRGB_8u_P2C4R);
MOX_BENCH_TWO(moxiYCrCb420ToBGR_8u_P2C3R);
MOX_BENCH_TWO_A(moxiYCrCb420ToBGR_8u_P2C4R);
MOX_BENCH_TWO(moxiYCrCb420ToRGB_8u_P2C3R);
MOX_BENCH_TWO_A(moxiYCrCb420ToRGB_8u_P2C4R);

// Three-plane YCrCb 4:2:0.
MOX_BENCH_PLANAR_A(moxiYCrCb420ToRGB_8u_P3C4R);
MOX_BENCH_PLANAR_A(moxiYCrCb420ToBGR_Filter_8u_P3C4R);

// YUV 4:2:0.
MOX_BENCH_PLANAR(moxiYUV420ToBGR_8u_P3C3R);
MOX_BENCH_PLANAR(moxiYUV420ToRGB_8u_P3C3R);
MOX_BENCH_PLANAR(moxiYUV420ToRGB_8u_P3AC4R);

// Copies the frame's planes into tightly packed ones (whole-image forms).
void FillTight(std::vector<uint8_t>& ty, std::vector<uint8_t>& tu, std::vector<uint8_t>& tv) {
  Frame420& f = F();
  for (int r = 0; r < kHeight; ++r)
    std::memcpy(&ty[size_t(r) * kWidth], f.y.data + size_t(r) * f.y.pitch, kWidth);
  for (int r = 0; r < kHeight / 2; ++r) {
    std::memcpy(&tu[size_t(r) * (kWidth / 2)], f.u.data + size_t(r) * f.u.pitch, kWidth / 2);
    std::memcpy(&tv[size_t(r) * (kWidth / 2)], f.v.data + size_t(r) * f.v.pitch, kWidth / 2);
  }
}

void BM_moxiYUV420ToRGB_8u_P3C3(benchmark::State& state) {
  // whole-image form: tight planes
  static std::vector<uint8_t> ty(size_t(kWidth) * kHeight), tu(size_t(kWidth / 2) * (kHeight / 2)),
      tv(tu.size()), td(size_t(3) * kWidth * kHeight);
  FillTight(ty, tu, tv);
  const Mox8u* s[3] = {ty.data(), tu.data(), tv.data()};
  for (auto _ : state) benchmark::DoNotOptimize(moxiYUV420ToRGB_8u_P3C3(s, td.data(), kSize));
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_moxiYUV420ToRGB_8u_P3C3);

void BM_moxiYUV420ToRGB_8u_P3R(benchmark::State& state) {
  Frame420& f = F();
  Mox8u* const d[3] = {f.dstR.data, f.dstG.data, f.dstB.data};
  for (auto _ : state)
    benchmark::DoNotOptimize(moxiYUV420ToRGB_8u_P3R(f.planes, f.pitches, d, f.dstR.pitch, kSize));
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_moxiYUV420ToRGB_8u_P3R);

void BM_moxiYUV420ToRGB_8u_P3(benchmark::State& state) {
  static std::vector<uint8_t> ty(size_t(kWidth) * kHeight), tu(size_t(kWidth / 2) * (kHeight / 2)),
      tv(tu.size()), r(ty.size()), g(ty.size()), b(ty.size());
  FillTight(ty, tu, tv);
  const Mox8u* s[3] = {ty.data(), tu.data(), tv.data()};
  Mox8u* const d[3] = {r.data(), g.data(), b.data()};
  for (auto _ : state) benchmark::DoNotOptimize(moxiYUV420ToRGB_8u_P3(s, d, kSize));
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_moxiYUV420ToRGB_8u_P3);

// ---- peers -------------------------------------------------------------------------------------

#ifdef MOXCC_HAVE_LIBYUV
void BM_libyuv_I420ToRAW(benchmark::State& state) {  // R, G, B bytes: peer of YCbCr420ToRGB P3C3R
  moxbench::LimitLibyuvToSsse3();
  Frame420& f = F();
  for (auto _ : state)
    benchmark::DoNotOptimize(libyuv::I420ToRAW(f.y.data, f.y.pitch, f.u.data, f.u.pitch, f.v.data,
                                               f.v.pitch, f.dst.data, f.dst.pitch, kWidth,
                                               kHeight));
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_libyuv_I420ToRAW);

void BM_libyuv_I420ToARGB(benchmark::State& state) {  // B, G, R, A bytes: peer of BGR P3C4R
  moxbench::LimitLibyuvToSsse3();
  Frame420& f = F();
  for (auto _ : state)
    benchmark::DoNotOptimize(libyuv::I420ToARGB(f.y.data, f.y.pitch, f.u.data, f.u.pitch, f.v.data,
                                                f.v.pitch, f.dst.data, f.dst.pitch, kWidth,
                                                kHeight));
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_libyuv_I420ToARGB);

void BM_libyuv_NV12ToRGB24(benchmark::State& state) {  // B, G, R bytes: peer of BGR P2C3R
  moxbench::LimitLibyuvToSsse3();
  Frame420& f = F();
  for (auto _ : state)
    benchmark::DoNotOptimize(libyuv::NV12ToRGB24(f.y.data, f.y.pitch, f.uv.data, f.uv.pitch,
                                                 f.dst.data, f.dst.pitch, kWidth, kHeight));
  moxbench::SetMegapixels(state);
}
BENCHMARK(BM_libyuv_NV12ToRGB24);
#endif

#ifdef MOXCC_HAVE_OPENCV
void RunCv(benchmark::State& state, int code) {
  cv::setNumThreads(1);
  cv::Mat src(kHeight * 3 / 2, kWidth, CV_8UC1);
  cv::randu(src, 0, 256);
  cv::Mat dst(kHeight, kWidth, CV_8UC3);
  for (auto _ : state) {
    cv::cvtColor(src, dst, code);
    benchmark::DoNotOptimize(dst.data);
  }
  moxbench::SetMegapixels(state);
}
void BM_opencv_YUV2RGB_I420(benchmark::State& s) { RunCv(s, cv::COLOR_YUV2RGB_I420); }
BENCHMARK(BM_opencv_YUV2RGB_I420);
void BM_opencv_YUV2RGB_NV12(benchmark::State& s) { RunCv(s, cv::COLOR_YUV2RGB_NV12); }
BENCHMARK(BM_opencv_YUV2RGB_NV12);
#endif

}  // namespace
