// CIE LUV and Lab at 1920x1080 in every type and layout, with OpenCV (one thread) peers on its
// linear-RGB codes (the same D65 matrix and white; COLOR_LRGB2Luv, COLOR_Luv2LRGB,
// COLOR_LRGB2Lab). Sources hold realistic values: floats in 0..1 (LUV and Lab floats in their
// ranges), 8-bit and 16-bit codes from a random colour image converted by the forward export.
// The forward forms that take cube roots by pow are also timed beside a plain loop over their
// formula with pow.
#include <cmath>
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

// Builds source frames, then registers timing rows for the exports, for scalar loops over the same
// formulas and for OpenCV. The static initialiser at the end drives it: forward rows get random
// pixels, while inverse rows first run a forward export so that their input holds codes that real
// colours produce. Sources are made at registration and kept inside the registered lambdas;
// destinations are allocated when a benchmark runs, before its timed part. Forward exports,
// formula loops and peers of one conversion start from the same seed, so they work on identical
// pixels.
template <class T>
std::vector<T> RandomFrame(int ch, uint32_t seed) {
  std::vector<T> v(size_t(kWidth) * kHeight * ch);
  // A xorshift generator that reaches 0 stays there, so a seed must not map to 0 here. Seeds 1 and
  // 7, the ones in use, do not.
  uint32_t s = seed * 2654435761u + 1u;
  for (T& e : v) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // The top 24 bits fit a float exactly, so the quotient runs from 0 to 16777215/16777216 and
    // never reaches 1. Integer types keep just the low bits of the shifted word, which spreads
    // them over their whole range, negative values included for signed types.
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
  // The lambda holds its own copy of the source, because the benchmark runs long after this
  // function has returned.
  benchmark::RegisterBenchmark(name, [fn, src, ch](benchmark::State& state) {
    std::vector<D> dst(size_t(kWidth) * kHeight * ch);
    // Pitches are in bytes, not elements: three floats a pixel give 4 * 1920 * 3 = 23040.
    const int sp = int(sizeof(S)) * kWidth * ch, dp = int(sizeof(D)) * kWidth * ch;
    Measure(state, [&] { return fn(src.data(), sp, dst.data(), dp, kSize); });
  });
}

// A source of codes made by the forward export `fwd` from random RGB.
template <class S, class D>
std::vector<D> Encoded(MoxResult (*fwd)(const S*, int, D*, int, MoxImageSize), int ch) {
  const std::vector<S> rgb = RandomFrame<S>(ch, 7);
  std::vector<D> out(rgb.size());
  // Runs once at registration, outside any timing. Elements the export does not write stay 0 from
  // the vector's construction.
  fwd(rgb.data(), int(sizeof(S)) * kWidth * ch, out.data(), int(sizeof(D)) * kWidth * ch, kSize);
  return out;
}

// Plain loops over the forward formulas with the C library's pow for the cube roots, one pixel
// at a time (RGB order): the per-pixel work the forward exports do.
float CubeF(float t) {
  // The exponent is the float third widened to double, slightly above 1/3. Both branches give
  // about 0.2069 at the threshold, so the curve has no visible step there.
  return t > 0.008856f ? static_cast<float>(std::pow(double(t), double(1.0f / 3.0f)))
                       : t * 7.787f + 0.137931034f;
}
template <int kForm>  // 0: Lab 32f, 1: Lab 8u, 2: BGR to Lab 8u16u
void LabFormula(const void* src, void* dst) {
  for (int i = 0; i < kWidth * kHeight; ++i) {
    float r, g, b;
    if (kForm == 0) {
      const float* p = static_cast<const float*>(src) + 3 * i;
      r = p[0], g = p[1], b = p[2];
    } else {
      const Mox8u* p = static_cast<const Mox8u*>(src) + 3 * i;
      r = p[kForm == 2 ? 2 : 0], g = p[1], b = p[kForm == 2 ? 0 : 2];
    }
    // The parentheses fix the order of the float additions; regrouping them can change the last
    // bits of the result. The Y weights add up to 1, so white gives y = 1.
    float y = ((0.072169f * b) + (0.715160f * g)) + (0.212671f * r);
    float x = ((0.180423f * b) + (0.357580f * g)) + (0.412453f * r);
    float z = ((b * 0.950227f) + (g * 0.119193f)) + (r * 0.019334f);
    if (kForm == 0) {
      x = float(double(x) / 0.950456023);
      z = float(double(z) / 1.08875394);
    } else {
      // Scales from 0..255 and divides by the white point in one step: 255 * 0.950456 is about
      // 242.366 and 255 * 1.088754 about 277.632.
      y /= 255.0f, x /= 242.366f, z /= 277.632f;
    }
    const float fy = CubeF(y), fx = CubeF(x), fz = CubeF(z);
    const float l = y > 0.008856f ? 116.0f * fy - 16.0f : 903.3f * y;
    // Greys have nearly equal fx, fy and fz, so a and b come out close to 0.
    const float a = (fx - fy) * 500.0f, bb = (fy - fz) * 200.0f;
    if (kForm == 0) {
      float* o = static_cast<float*>(dst) + 3 * i;
      o[0] = l, o[1] = a, o[2] = bb;
    } else if (kForm == 1) {
      Mox8u* o = static_cast<Mox8u*>(dst) + 3 * i;
      // Adding 0.5 before the cast rounds to nearest. L = 50 becomes 127.5 + 0.5 = 128, and a = 0
      // becomes 128.
      o[0] = Mox8u(int(l * 255.0f / 100.0f + 0.5f)), o[1] = Mox8u(int(a + 128.5f));
      o[2] = Mox8u(int(bb + 128.5f));
    } else {
      Mox16u* o = static_cast<Mox16u*>(dst) + 3 * i;
      // This form truncates instead of rounding: L = 50 gives 32767 from 32767.5, and a = 0 gives
      // 128 * 255 = 32640.
      o[0] = Mox16u(int(l * 65535.0f / 100.0f)), o[1] = Mox16u(int((a + 128.0f) * 255.0f));
      o[2] = Mox16u(int((bb + 128.0f) * 255.0f));
    }
  }
}
void LuvFormula8u(const Mox8u* src, Mox8u* dst) {
  static const float m[3][3] = {{0.412453f, 0.357580f, 0.180423f},
                                {0.212671f, 0.715160f, 0.072169f},
                                {0.019334f, 0.119193f, 0.950227f}};
  for (int i = 0; i < kWidth * kHeight; ++i) {
    const Mox8u* p = src + 3 * i;
    float xyz[3];
    for (int k = 0; k < 3; ++k)
      xyz[k] = ((p[0] * m[k][0] + p[1] * m[k][1]) + p[2] * m[k][2]) / 255.0f;
    const float X = xyz[0], Y = xyz[1], Z = xyz[2];
    const float l = Y <= 0.008856f
                        ? Y * 903.3f
                        : float(std::pow(double(Y), double(1.0f / 3.0f))) * 116.0f - 16.0f;
    float up = 0, vp = 0;
    // Y is 0 only for a black pixel, where d would be 0 too and the divisions would yield NaN.
    // Since l is 0 there, the zeros left in up and vp do not affect u and v.
    if (Y != 0) {
      const float d = (Z * 3.0f + X) + Y * 15.0f;
      up = (X * 4.0f) / d, vp = (Y * 9.0f) / d;
    }
    const float l13 = l * 13.0f;
    // The subtracted constants are the up and vp of white, so greys land near u = 134 and v = 140
    // before scaling.
    const float u = (up - 0.197839f) * l13 + 134.0f, v = l13 * (vp - 0.468342f) + 140.0f;
    Mox8u* o = dst + 3 * i;
    // L is truncated while u and v are rounded. The offsets map u from -134..220 and v from
    // -140..122 onto a byte, so a grey pixel stores 97 and 136.
    o[0] = Mox8u(int(255.0f * l / 100.0f)), o[1] = Mox8u(int(u * 255.0f / 354.0f + 0.5f));
    o[2] = Mox8u(int(v * 255.0f / 262.0f + 0.5f));
  }
}
template <class S, class D, class Loop>
void RegisterFormula(const char* name, std::vector<S> src, Loop loop) {
  benchmark::RegisterBenchmark(name, [src, loop](benchmark::State& state) {
    std::vector<D> dst(size_t(kWidth) * kHeight * 3);
    // The loop gets no pitches or size: it relies on tightly packed rows of three elements a pixel
    // and a full frame.
    Measure(state, [&] { loop(src.data(), dst.data()); });
  });
}

#define FWD(fn, T, ch) RegisterOn<T, T>("BM_" #fn, fn, RandomFrame<T>(ch, 1), ch)
// The source is encoded by `fwd`, which must write the same type and channel count that `fn`
// reads.
#define INV(fn, fwd, T, ch) RegisterOn<T, T>("BM_" #fn, fn, Encoded<T, T>(fwd, ch), ch)

#ifdef MOXCC_HAVE_OPENCV
// cv::cvtColor from src (type) to a matrix of dstType, as the peer `peer` of the row before.
void RegisterCvtColorOn(const char* name, cv::Mat src, int dstType, int code) {
  // Capturing the matrix shares its reference-counted pixels instead of copying them. The
  // destination already has the right size and type, so cvtColor need not allocate inside the
  // timed call.
  benchmark::RegisterBenchmark(name, [src, dstType, code](benchmark::State& state) {
    cv::Mat dst(kHeight, kWidth, dstType);
    Measure(state, [&] { cv::cvtColor(src, dst, code); });
  });
}
template <class T>
cv::Mat AsMat(std::vector<T> v, int type) {
  // A matrix built over v.data() does not own the pixels, and v dies on return, so the clone is
  // needed to keep them.
  return cv::Mat(kHeight, kWidth, type, v.data()).clone();
}
#define CVT_PEER(fn, codeName, src, dstType, code) \
  RegisterCvtColorOn("BM_" #fn "/OpenCV:cvtColor_" codeName, src, dstType, code)
#else
// The arguments vanish unexpanded, so the rows below may name cv:: constants and AsMat without
// OpenCV present.
#define CVT_PEER(fn, codeName, src, dstType, code)
#endif

[[maybe_unused]] const int kRegistered = [] {
  FWD(moxiRGBToLUV_8u_C3R, Mox8u, 3);
  RegisterFormula<Mox8u, Mox8u>("BM_moxiRGBToLUV_8u_C3R/formula:pow", RandomFrame<Mox8u>(3, 1),
                                LuvFormula8u);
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
  // The RGB forward export serves here as well, since channel order matters only on the RGB side
  // and the LUV codes are the same.
  INV(moxiLUVToBGR_8u_C3R, moxiRGBToLUV_8u_C3R, Mox8u, 3);
  INV(moxiLUVToRGB_16u_C3R, moxiRGBToLUV_16u_C3R, Mox16u, 3);
  INV(moxiLUVToRGB_16u_AC4R, moxiRGBToLUV_16u_AC4R, Mox16u, 4);
  INV(moxiLUVToRGB_16s_C3R, moxiRGBToLUV_16s_C3R, Mox16s, 3);
  INV(moxiLUVToRGB_16s_AC4R, moxiRGBToLUV_16s_AC4R, Mox16s, 4);
  INV(moxiLUVToRGB_32f_C3R, moxiRGBToLUV_32f_C3R, Mox32f, 3);
  INV(moxiLUVToRGB_32f_AC4R, moxiRGBToLUV_32f_AC4R, Mox32f, 4);
  INV(moxiLUVToBGR_32f_C3R, moxiRGBToLUV_32f_C3R, Mox32f, 3);

  FWD(moxiRGBToLab_32f_C3R, Mox32f, 3);
  RegisterFormula<Mox32f, Mox32f>("BM_moxiRGBToLab_32f_C3R/formula:pow", RandomFrame<Mox32f>(3, 1),
                                  LabFormula<0>);
  CVT_PEER(moxiRGBToLab_32f_C3R, "LRGB2Lab", AsMat(RandomFrame<float>(3, 1), CV_32FC3), CV_32FC3,
           cv::COLOR_LRGB2Lab);
  FWD(moxiBGRToLab_32f_C3R, Mox32f, 3);
  FWD(moxiRGBToLab_8u_C3R, Mox8u, 3);
  RegisterFormula<Mox8u, Mox8u>("BM_moxiRGBToLab_8u_C3R/formula:pow", RandomFrame<Mox8u>(3, 1),
                                LabFormula<1>);
  CVT_PEER(moxiRGBToLab_8u_C3R, "LRGB2Lab", AsMat(RandomFrame<Mox8u>(3, 1), CV_8UC3), CV_8UC3,
           cv::COLOR_LRGB2Lab);
  FWD(moxiBGRToLab_8u_C3R, Mox8u, 3);
  // Source and destination types differ, which FWD cannot express, so the row is registered by
  // hand.
  RegisterOn<Mox8u, Mox16u>("BM_moxiBGRToLab_8u16u_C3R", moxiBGRToLab_8u16u_C3R,
                            RandomFrame<Mox8u>(3, 1), 3);
  RegisterFormula<Mox8u, Mox16u>("BM_moxiBGRToLab_8u16u_C3R/formula:pow", RandomFrame<Mox8u>(3, 1),
                                 LabFormula<2>);
  INV(moxiLabToRGB_32f_C3R, moxiRGBToLab_32f_C3R, Mox32f, 3);
  INV(moxiLabToBGR_32f_C3R, moxiRGBToLab_32f_C3R, Mox32f, 3);
  INV(moxiLabToRGB_8u_C3R, moxiRGBToLab_8u_C3R, Mox8u, 3);
  INV(moxiLabToBGR_8u_C3R, moxiRGBToLab_8u_C3R, Mox8u, 3);
  // The 16-bit Lab input comes from 8-bit BGR pixels, so Encoded works with a source pitch of 5760
  // bytes and an output pitch of 11520.
  RegisterOn<Mox16u, Mox8u>("BM_moxiLabToBGR_16u8u_C3R", moxiLabToBGR_16u8u_C3R,
                            Encoded<Mox8u, Mox16u>(moxiBGRToLab_8u16u_C3R, 3), 3);
  return 0;
}();

}  // namespace
