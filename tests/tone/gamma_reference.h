// Scalar references of the gamma curves, written from their formulas: the 8-bit tables, the
// 16-bit single-precision rounding step and the float range form.
#ifndef MOXCC_TESTS_TONE_GAMMA_REFERENCE_H
#define MOXCC_TESTS_TONE_GAMMA_REFERENCE_H

#include <cmath>
#include <cstdint>

namespace gammaref {

// Each curve is a straight line near zero and a power law above it, on values scaled to 0..1.
// Table8 calls the pair directly, while Value16 and ValueFloat repeat the formulas inline with
// their own scaling and rounding steps.
inline double Forward(double x) { return x < 0.018 ? 4.5 * x : 1.099 * std::pow(x, 0.45) - 0.099; }
inline double Inverse(double y) {
  return y < 0.0812 ? y * 0.2222222222222222
                    : std::pow((y + 0.099) * 0.9099181073703366, 2.2222222222222223);
}

inline uint8_t Table8(bool fwd, int i) {
  const double v = 255.0 * (fwd ? Forward(i / 255.0) : Inverse(i / 255.0));
  return static_cast<uint8_t>(std::nearbyint(v));  // ties to even in the default mode
}

inline uint16_t Value16(bool fwd, int v) {
  const double x = v * 1.5259021896696422e-05;
  double y;
  if (fwd) {
    // The linear part multiplies v itself, since dividing and remultiplying by 65535 would cancel.
    y = x < 0.018 ? v * 4.5 : (std::pow(x, 0.45) * 1.099 - 0.099) * 65535.0;
  } else {
    y = x < 0.0812 ? v * 0.2222222222222222
                   : std::pow((x + 0.099) * 0.9099181073703366, 2.2222222222222223) * 65535.0;
  }
  const volatile float t = static_cast<float>(y + 0.5);
  long n = static_cast<long>(t);
  // Ties go to even: forward v = 1 gives 4.5, t = 5.0, and the odd n = 5 drops to 4.
  if (n % 2 == 1 && static_cast<float>(n) == t) --n;
  return static_cast<uint16_t>(n);
}

inline float ValueFloat(bool fwd, float s, float lo, float hi) {
  const float d = hi - lo;
  const double r = 1.0 / static_cast<double>(d);
  // The offset is rounded to float before the double arithmetic; volatile prevents extra precision
  // from surviving.
  const volatile float diff = s - lo;
  const double t = diff;
  const double x = r * t;
  double y;
  if (fwd) {
    y = x < 0.018 ? t * 4.5 : (std::pow(x, 0.45) * 1.099 - 0.099) * static_cast<double>(d);
  } else {
    y = x < 0.0812 ? t * 0.2222222222222222
                   : std::pow((x + 0.099) * 0.9099181073703366, 2.2222222222222223) *
                         static_cast<double>(d);
  }
  return static_cast<float>(y + static_cast<double>(lo));
}

}  // namespace gammaref

#endif
