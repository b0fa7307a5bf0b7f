// The BT.709 transfer curve and its inverse, per sample, in the forms the 16-bit and float gamma
// functions use. All arithmetic is double precision, one rounded operation at a time in the
// order written, with the C library's pow.
//
//   forward  F(x) = 4.5 x                     if 0.018 > x
//                 = 1.099 x^0.45 - 0.099       otherwise
//   inverse  G(y) = 0.2222222222222222 y      if 0.0812 > y
//                 = ((y + 0.099) * 0.9099181073703366)^2.2222222222222223  otherwise
//
// The inverse's threshold is 0.0812, so its segments do not meet (the inverse steps down there)
// and 0.9099181073703366 is one unit in the last place below the double nearest 1/1.099.
#ifndef MOXCC_TONE_GAMMA_CURVES_H
#define MOXCC_TONE_GAMMA_CURVES_H

#include <cmath>
#include <cstdint>

#include "common/float_simd.h"

namespace mox {

// Which curve a gamma function applies: F or its inverse G.
enum class GammaDirection { kForward, kInverse };

// The constants, exactly (hexadecimal doubles).
namespace gamma709 {
constexpr double kInv65535 = 0x1.0001000100010p-16;     // 1.5259021896696422e-05
constexpr double kFwdThreshold = 0x1.26e978d4fdf3bp-6;  // 0.018
constexpr double kFwdSlope = 4.5;
constexpr double kFwdExponent = 0x1.ccccccccccccdp-2;   // 0.45
constexpr double kFwdFactor = 0x1.195810624dd2fp+0;     // 1.099
constexpr double kOffset = 0x1.95810624dd2f2p-4;        // 0.099
constexpr double kInvThreshold = 0x1.4c985f06f6944p-4;  // 0.0812
constexpr double kInvSlope = 0x1.c71c71c71c71cp-3;      // 0.2222222222222222
constexpr double kInvFactor = 0x1.d1e0c942633b6p-1;     // 0.9099181073703366
constexpr double kInvExponent = 0x1.1c71c71c71c72p+1;   // 2.2222222222222223
constexpr double kScale16 = 65535.0;
}  // namespace gamma709

// The curve's y for a normalised x, in units of `scale`: the linear segments multiply the
// unnormalised input `linear` (the 16-bit value or the float offset t), the power segments x.
//   forward y = linear * 4.5 if 0.018 > x, else (pow(x, 0.45) * 1.099 - 0.099) * scale;
//   inverse y = linear * 0.2222222222222222 if 0.0812 > x,
//           else pow((x + 0.099) * 0.9099181073703366, 2.2222222222222223) * scale.
// A NaN x fails the comparison and takes the power segment.
template <GammaDirection D>
inline double GammaCurve(double x, double linear, double scale) {
  using namespace gamma709;
  if (D == GammaDirection::kForward) {
    return kFwdThreshold > x ? linear * kFwdSlope
                             : (std::pow(x, kFwdExponent) * kFwdFactor - kOffset) * scale;
  }
  return kInvThreshold > x ? linear * kInvSlope
                           : std::pow((x + kOffset) * kInvFactor, kInvExponent) * scale;
}

// The 16-bit result of one input value v: x = v * 1.5259021896696422e-05 (v / 65535),
// y = GammaCurve(x, v, 65535), t = y + 0.5 rounded to float in the current mode, n = trunc(t),
// minus 1 when n is odd and t == n exactly. For v in 0..65535, n lies in 0..65535.
template <GammaDirection D>
inline uint16_t Gamma16(uint16_t v) {
  const double value = v;
  const double y = GammaCurve<D>(gamma709::kInv65535 * value, value, gamma709::kScale16);
  const float t = simd::CurrentToF32(y + 0.5);
  int32_t n = simd::TruncToI32(t);
  if ((n & 1) != 0 && static_cast<float>(n) == t) n -= 1;
  return static_cast<uint16_t>(n);
}

// The float form over a caller's range [rangeMin, rangeMax]: d = rangeMax - rangeMin in float,
// r = 1.0 / (double)d, once per call; per sample s: t = (double)(s - rangeMin) (the difference
// in float), x = r * t, y = GammaCurve(x, t, d), result = y + (double)rangeMin rounded to float
// in the current mode. No clamp: samples outside the range extend the curve, NaN gives NaN.
template <GammaDirection D>
struct GammaFloat {
  float rangeMin;
  double range;       // (double)d
  double reciprocal;  // 1.0 / (double)d

  GammaFloat(float lo, float d)
      : rangeMin(lo), range(d), reciprocal(1.0 / static_cast<double>(d)) {}

  float operator()(float s) const {
    const float shifted = s - rangeMin;
    const double t = shifted;
    const double y = GammaCurve<D>(reciprocal * t, t, range);
    return simd::CurrentToF32(y + static_cast<double>(rangeMin));
  }
};

}  // namespace mox

#endif
