// The scalar reference of RGB to CIE Lab, written from the formulas: single precision in the
// order written, the 32-bit float form's white point divided in double precision, and the cube
// root by std::pow in double precision rounded to float.
#ifndef MOXCC_TESTS_MODELS_LAB_REFERENCE_H
#define MOXCC_TESTS_MODELS_LAB_REFERENCE_H

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cmath>

namespace labref {

// A double rounded to float in the current rounding mode (cvtsd2ss).
inline float ToFloat(double d) {
  return _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), _mm_set_sd(d)));
}
inline float PowThird(float t) { return ToFloat(std::pow(double(t), double(1.0f / 3.0f))); }
inline float F(float t) { return t > 0.008856f ? PowThird(t) : t * 7.787f + 0.137931034f; }

// R, G, B to L, a, b: the 32-bit float form (f32, channels in 0..1) or the integer forms'
// common part (channels in 0..255; the caller encodes L, a, b).
inline void Fwd(bool f32, float R, float G, float B, float lab[3]) {
  float Y = ((0.072169f * B) + (0.715160f * G)) + (0.212671f * R);
  float X = ((0.180423f * B) + (0.357580f * G)) + (0.412453f * R);
  float Z = ((B * 0.950227f) + (G * 0.119193f)) + (R * 0.019334f);
  if (f32) {
    X = ToFloat(double(X) / 0.950456023);
    Z = ToFloat(double(Z) / 1.08875394);
  } else {
    Y /= 255.0f;
    X /= 242.366f;
    Z /= 277.632f;
  }
  const float fy = F(Y), fx = F(X), fz = F(Z);
  lab[0] = Y > 0.008856f ? 116.0f * fy - 16.0f : 903.3f * Y;
  lab[1] = (fx - fy) * 500.0f;
  lab[2] = (fy - fz) * 200.0f;
}

}  // namespace labref

#endif
