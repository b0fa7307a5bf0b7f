// Colour models at 1920x1080: RGB <-> XYZ, RGB <-> PhotoYCC, colour to grey and grey to colour
// in every type and layout, with OpenCV (one thread) and libyuv (SSSE3) peers for the 8-bit
// XYZ, grey and grey-to-ARGB conversions. Float sources hold values in 0..1 (no denormals or
// NaNs that would time the processor's slow paths), 16-bit sources random words.
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>
#endif

namespace {

using namespace moxbench;

// A frame of kWidth x kHeight pixels of `ch` elements of T, rows packed, filled with data of
// the type's nominal range.
template <class T>
struct Frame {
  std::vector<T> v;
  int pitch;
  Frame(int ch, uint32_t seed)
      : v(size_t(kWidth) * kHeight * ch), pitch(int(sizeof(T)) * kWidth * ch) {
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
  }
};

// Registers `name`: call(src, srcPitch, dst, dstPitch) on frames of srcCh and dstCh elements.
template <class S, class D, class Call>
void Register(const char* name, int srcCh, int dstCh, Call call) {
  benchmark::RegisterBenchmark(name, [=](benchmark::State& state) {
    Frame<S> s(srcCh, 1);
    Frame<D> d(dstCh, 2);
    Measure(state, [&] { return call(s.v.data(), s.pitch, d.v.data(), d.pitch); });
  });
}

// The plain frame exports (src, pitch, dst, pitch, size).
template <class S, class D>
void RegisterPlain(const char* name, MoxResult (*fn)(const S*, int, D*, int, MoxImageSize),
                   int srcCh, int dstCh) {
  Register<S, D>(name, srcCh, dstCh,
                 [fn](const S* s, int sp, D* d, int dp) { return fn(s, sp, d, dp, kSize); });
}

#define MODEL(fn, S, D, sc, dc) RegisterPlain<S, D>("BM_" #fn, fn, sc, dc)
#define GRAYW(fn, S, sc)                                                  \
  Register<S, S>("BM_" #fn, sc, 1, [](const S* s, int sp, S* d, int dp) { \
    return fn(s, sp, d, dp, kSize, nullptr);                              \
  })
#define ALPHA(fn, S, a)           \
  Register<S, S>("BM_" #fn, 1, 4, \
                 [](const S* s, int sp, S* d, int dp) { return fn(s, sp, d, dp, kSize, a); })

[[maybe_unused]] const int kRegistered = [] {
  MODEL(moxiRGBToXYZ_8u_C3R, Mox8u, Mox8u, 3, 3);
#ifdef MOXCC_HAVE_OPENCV
  // Three-byte RGB to XYZ (the same matrix, rounded), one thread.
  RegisterCvtColor("BM_moxiRGBToXYZ_8u_C3R/OpenCV:cvtColor_RGB2XYZ", Packed(3, 1), CV_8UC3,
                   Packed(3, 2), CV_8UC3, cv::COLOR_RGB2XYZ);
#endif
  MODEL(moxiRGBToXYZ_8u_AC4R, Mox8u, Mox8u, 4, 4);
  MODEL(moxiRGBToXYZ_16u_C3R, Mox16u, Mox16u, 3, 3);
  MODEL(moxiRGBToXYZ_16u_AC4R, Mox16u, Mox16u, 4, 4);
  MODEL(moxiRGBToXYZ_16s_C3R, Mox16s, Mox16s, 3, 3);
  MODEL(moxiRGBToXYZ_16s_AC4R, Mox16s, Mox16s, 4, 4);
  MODEL(moxiRGBToXYZ_32f_C3R, Mox32f, Mox32f, 3, 3);
  MODEL(moxiRGBToXYZ_32f_AC4R, Mox32f, Mox32f, 4, 4);
  MODEL(moxiXYZToRGB_8u_C3R, Mox8u, Mox8u, 3, 3);
  MODEL(moxiXYZToRGB_8u_AC4R, Mox8u, Mox8u, 4, 4);
  MODEL(moxiXYZToRGB_16u_C3R, Mox16u, Mox16u, 3, 3);
  MODEL(moxiXYZToRGB_16u_AC4R, Mox16u, Mox16u, 4, 4);
  MODEL(moxiXYZToRGB_16s_C3R, Mox16s, Mox16s, 3, 3);
  MODEL(moxiXYZToRGB_16s_AC4R, Mox16s, Mox16s, 4, 4);
  MODEL(moxiXYZToRGB_32f_C3R, Mox32f, Mox32f, 3, 3);
  MODEL(moxiXYZToRGB_32f_AC4R, Mox32f, Mox32f, 4, 4);

  MODEL(moxiRGBToYCC_8u_C3R, Mox8u, Mox8u, 3, 3);
  MODEL(moxiRGBToYCC_8u_AC4R, Mox8u, Mox8u, 4, 4);
  MODEL(moxiRGBToYCC_16u_C3R, Mox16u, Mox16u, 3, 3);
  MODEL(moxiRGBToYCC_16u_AC4R, Mox16u, Mox16u, 4, 4);
  MODEL(moxiRGBToYCC_16s_C3R, Mox16s, Mox16s, 3, 3);
  MODEL(moxiRGBToYCC_16s_AC4R, Mox16s, Mox16s, 4, 4);
  MODEL(moxiRGBToYCC_32f_C3R, Mox32f, Mox32f, 3, 3);
  MODEL(moxiRGBToYCC_32f_AC4R, Mox32f, Mox32f, 4, 4);
  MODEL(moxiYCCToRGB_8u_C3R, Mox8u, Mox8u, 3, 3);
  MODEL(moxiYCCToRGB_8u_AC4R, Mox8u, Mox8u, 4, 4);
  MODEL(moxiYCCToRGB_16u_C3R, Mox16u, Mox16u, 3, 3);
  MODEL(moxiYCCToRGB_16u_AC4R, Mox16u, Mox16u, 4, 4);
  MODEL(moxiYCCToRGB_16s_C3R, Mox16s, Mox16s, 3, 3);
  MODEL(moxiYCCToRGB_16s_AC4R, Mox16s, Mox16s, 4, 4);
  MODEL(moxiYCCToRGB_32f_C3R, Mox32f, Mox32f, 3, 3);
  MODEL(moxiYCCToRGB_32f_AC4R, Mox32f, Mox32f, 4, 4);

  GRAYW(moxiColorToGray_8u_C3C1R, Mox8u, 3);
  GRAYW(moxiColorToGray_8u_AC4C1R, Mox8u, 4);
  GRAYW(moxiColorToGray_16u_C3C1R, Mox16u, 3);
  GRAYW(moxiColorToGray_16u_AC4C1R, Mox16u, 4);
  GRAYW(moxiColorToGray_16s_C3C1R, Mox16s, 3);
  GRAYW(moxiColorToGray_16s_AC4C1R, Mox16s, 4);
  GRAYW(moxiColorToGray_32f_C3C1R, Mox32f, 3);
  GRAYW(moxiColorToGray_32f_AC4C1R, Mox32f, 4);
  GRAYW(moxiColorToGray_64f_C3C1R, Mox64f, 3);
  GRAYW(moxiColorToGray_64f_AC4C1R, Mox64f, 4);
  MODEL(moxiRGBToGray_8u_C3C1R, Mox8u, Mox8u, 3, 1);
#ifdef MOXCC_HAVE_OPENCV
  RegisterCvtColor("BM_moxiRGBToGray_8u_C3C1R/OpenCV:cvtColor_RGB2GRAY", Packed(3, 1), CV_8UC3,
                   Packed(1, 2), CV_8UC1, cv::COLOR_RGB2GRAY);
#endif
#ifdef MOXCC_HAVE_LIBYUV
  // R, G, B in memory to full-range grey (the same weights in 8-bit fixed point).
  Register<Mox8u, Mox8u>("BM_moxiRGBToGray_8u_C3C1R/libyuv:RAWToJ400", 3, 1,
                         [](const Mox8u* s, int sp, Mox8u* d, int dp) {
                           return libyuv::RAWToJ400(s, sp, d, dp, kWidth, kHeight);
                         });
#endif
  MODEL(moxiRGBToGray_8u_AC4C1R, Mox8u, Mox8u, 4, 1);
  MODEL(moxiRGBToGray_16u_C3C1R, Mox16u, Mox16u, 3, 1);
  MODEL(moxiRGBToGray_16u_AC4C1R, Mox16u, Mox16u, 4, 1);
  MODEL(moxiRGBToGray_16s_C3C1R, Mox16s, Mox16s, 3, 1);
  MODEL(moxiRGBToGray_16s_AC4C1R, Mox16s, Mox16s, 4, 1);
  MODEL(moxiRGBToGray_32f_C3C1R, Mox32f, Mox32f, 3, 1);
  MODEL(moxiRGBToGray_32f_AC4C1R, Mox32f, Mox32f, 4, 1);
  MODEL(moxiGrayToRGB_8u_C1C3R, Mox8u, Mox8u, 1, 3);
  ALPHA(moxiGrayToRGB_8u_C1C4R, Mox8u, Mox8u(255));
#ifdef MOXCC_HAVE_LIBYUV
  // Grey to four bytes with alpha 255.
  Register<Mox8u, Mox8u>("BM_moxiGrayToRGB_8u_C1C4R/libyuv:J400ToARGB", 1, 4,
                         [](const Mox8u* s, int sp, Mox8u* d, int dp) {
                           return libyuv::J400ToARGB(s, sp, d, dp, kWidth, kHeight);
                         });
#endif
  MODEL(moxiGrayToRGB_16u_C1C3R, Mox16u, Mox16u, 1, 3);
  ALPHA(moxiGrayToRGB_16u_C1C4R, Mox16u, Mox16u(65535));
  MODEL(moxiGrayToRGB_32f_C1C3R, Mox32f, Mox32f, 1, 3);
  ALPHA(moxiGrayToRGB_32f_C1C4R, Mox32f, 1.0f);

  return 0;
}();

}  // namespace
