// CIE LUV and Lab at 1920x1080 in every type and layout, with OpenCV (one thread) peers on its
// linear-RGB codes (the same D65 matrix and white; COLOR_LRGB2Luv, COLOR_Luv2LRGB,
// COLOR_LRGB2Lab). Sources hold realistic values: floats in 0..1 (LUV and Lab floats in their
// ranges), 8-bit and 16-bit codes from a random colour image converted by the forward export.
#include <cstring>
#include <type_traits>
#include <vector>

#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace moxbench;

template <class T>
std::vector<T> RandomFrame(int ch, uint32_t seed) {
  std::vector<T> v(size_t(kWidth) * kHeight * ch);
  uint32_t s = seed * 2654435761u + 1u;
  for (T& e : v) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    if constexpr (std::is_floating_point_v<T>)
      e = T(s >> 8) / T(1 << 24);
    else
      e = T(s >> 8);
  }
  return v;
}

template <class T>
using Fn = MoxResult (*)(const T*, int, T*, int, MoxImageSize);

// Times fn from `src` (ch elements a pixel) into a frame of the same shape.
template <class S, class D>
void RegisterOn(const char* name, MoxResult (*fn)(const S*, int, D*, int, MoxImageSize),
                std::vector<S> src, int ch) {
  benchmark::RegisterBenchmark(name, [fn, src, ch](benchmark::State& state) {
    std::vector<D> dst(size_t(kWidth) * kHeight * ch);
    const int sp = int(sizeof(S)) * kWidth * ch, dp = int(sizeof(D)) * kWidth * ch;
    Measure(state, [&] { return fn(src.data(), sp, dst.data(), dp, kSize); });
  });
}

// A source of codes made by the forward export `fwd` from random RGB.
template <class S, class D>
std::vector<D> Encoded(MoxResult (*fwd)(const S*, int, D*, int, MoxImageSize), int ch) {
  const std::vector<S> rgb = RandomFrame<S>(ch, 7);
  std::vector<D> out(rgb.size());
  fwd(rgb.data(), int(sizeof(S)) * kWidth * ch, out.data(), int(sizeof(D)) * kWidth * ch, kSize);
  return out;
}

#define FWD(fn, T, ch) RegisterOn<T, T>("BM_" #fn, fn, RandomFrame<T>(ch, 1), ch)
#define INV(fn, fwd, T, ch) RegisterOn<T, T>("BM_" #fn, fn, Encoded<T, T>(fwd, ch), ch)

#ifdef MOXCC_HAVE_OPENCV
// cv::cvtColor from src (type) to a matrix of dstType, as the peer `peer` of the row before.
void RegisterCvtColorOn(const char* name, cv::Mat src, int dstType, int code) {
  benchmark::RegisterBenchmark(name, [src, dstType, code](benchmark::State& state) {
    cv::Mat dst(kHeight, kWidth, dstType);
    Measure(state, [&] { cv::cvtColor(src, dst, code); });
  });
}
template <class T>
cv::Mat AsMat(std::vector<T> v, int type) {
  return cv::Mat(kHeight, kWidth, type, v.data()).clone();
}
#define CVT_PEER(fn, codeName, src, dstType, code) \
  RegisterCvtColorOn("BM_" #fn "/OpenCV:cvtColor_" codeName, src, dstType, code)
#else
#define CVT_PEER(fn, codeName, src, dstType, code)
#endif

[[maybe_unused]] const int kRegistered = [] {
  FWD(moxiRGBToLUV_8u_C3R, Mox8u, 3);
  CVT_PEER(moxiRGBToLUV_8u_C3R, "LRGB2Luv", AsMat(RandomFrame<Mox8u>(3, 1), CV_8UC3), CV_8UC3,
           cv::COLOR_LRGB2Luv);
  FWD(moxiRGBToLUV_8u_AC4R, Mox8u, 4);
  FWD(moxiBGRToLUV_8u_C3R, Mox8u, 3);
  FWD(moxiRGBToLUV_16u_C3R, Mox16u, 3);
  FWD(moxiRGBToLUV_16u_AC4R, Mox16u, 4);
  FWD(moxiRGBToLUV_16s_C3R, Mox16s, 3);
  FWD(moxiRGBToLUV_16s_AC4R, Mox16s, 4);
  FWD(moxiRGBToLUV_32f_C3R, Mox32f, 3);
  CVT_PEER(moxiRGBToLUV_32f_C3R, "LRGB2Luv", AsMat(RandomFrame<float>(3, 1), CV_32FC3), CV_32FC3,
           cv::COLOR_LRGB2Luv);
  FWD(moxiRGBToLUV_32f_AC4R, Mox32f, 4);
  FWD(moxiBGRToLUV_32f_C3R, Mox32f, 3);
  INV(moxiLUVToRGB_8u_C3R, moxiRGBToLUV_8u_C3R, Mox8u, 3);
  CVT_PEER(moxiLUVToRGB_8u_C3R, "Luv2LRGB",
           AsMat(Encoded<Mox8u, Mox8u>(moxiRGBToLUV_8u_C3R, 3), CV_8UC3), CV_8UC3,
           cv::COLOR_Luv2LRGB);
  INV(moxiLUVToRGB_8u_AC4R, moxiRGBToLUV_8u_AC4R, Mox8u, 4);
  INV(moxiLUVToBGR_8u_C3R, moxiRGBToLUV_8u_C3R, Mox8u, 3);
  INV(moxiLUVToRGB_16u_C3R, moxiRGBToLUV_16u_C3R, Mox16u, 3);
  INV(moxiLUVToRGB_16u_AC4R, moxiRGBToLUV_16u_AC4R, Mox16u, 4);
  INV(moxiLUVToRGB_16s_C3R, moxiRGBToLUV_16s_C3R, Mox16s, 3);
  INV(moxiLUVToRGB_16s_AC4R, moxiRGBToLUV_16s_AC4R, Mox16s, 4);
  INV(moxiLUVToRGB_32f_C3R, moxiRGBToLUV_32f_C3R, Mox32f, 3);
  INV(moxiLUVToRGB_32f_AC4R, moxiRGBToLUV_32f_AC4R, Mox32f, 4);
  INV(moxiLUVToBGR_32f_C3R, moxiRGBToLUV_32f_C3R, Mox32f, 3);

  FWD(moxiRGBToLab_32f_C3R, Mox32f, 3);
  CVT_PEER(moxiRGBToLab_32f_C3R, "LRGB2Lab", AsMat(RandomFrame<float>(3, 1), CV_32FC3), CV_32FC3,
           cv::COLOR_LRGB2Lab);
  FWD(moxiBGRToLab_32f_C3R, Mox32f, 3);
  FWD(moxiRGBToLab_8u_C3R, Mox8u, 3);
  CVT_PEER(moxiRGBToLab_8u_C3R, "LRGB2Lab", AsMat(RandomFrame<Mox8u>(3, 1), CV_8UC3), CV_8UC3,
           cv::COLOR_LRGB2Lab);
  FWD(moxiBGRToLab_8u_C3R, Mox8u, 3);
  RegisterOn<Mox8u, Mox16u>("BM_moxiBGRToLab_8u16u_C3R", moxiBGRToLab_8u16u_C3R,
                            RandomFrame<Mox8u>(3, 1), 3);
  INV(moxiLabToRGB_32f_C3R, moxiRGBToLab_32f_C3R, Mox32f, 3);
  INV(moxiLabToBGR_32f_C3R, moxiRGBToLab_32f_C3R, Mox32f, 3);
  INV(moxiLabToRGB_8u_C3R, moxiRGBToLab_8u_C3R, Mox8u, 3);
  INV(moxiLabToBGR_8u_C3R, moxiRGBToLab_8u_C3R, Mox8u, 3);
  RegisterOn<Mox16u, Mox8u>("BM_moxiLabToBGR_16u8u_C3R", moxiLabToBGR_16u8u_C3R,
                            Encoded<Mox8u, Mox16u>(moxiBGRToLab_8u16u_C3R, 3), 3);
  return 0;
}();

}  // namespace
