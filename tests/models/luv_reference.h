// Scalar references of the CIE LUV conversions, written from the formulas: single precision in
// the order written, the processor's reciprocal estimate (rcpss) where the library refines or
// uses one, std::pow for the 8-bit cube root.
#ifndef MOXCC_TESTS_MODELS_LUV_REFERENCE_H
#define MOXCC_TESTS_MODELS_LUV_REFERENCE_H

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>

#include "models/cube_root.h"

namespace luvref {

inline const float kM[3][3] = {{0.412453f, 0.357580f, 0.180423f},
                               {0.212671f, 0.715160f, 0.072169f},
                               {0.019334f, 0.119193f, 0.950227f}};

inline float Rcp(float x) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x))); }
inline float Rcp1(float x) {
  const float r = Rcp(x);
  const float two = r + r, xr = x * r, xrr = xr * r;
  return two - xrr;
}
inline int Trunc(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }
inline int Trunc(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }
inline int Round(float v) { return _mm_cvtss_si32(_mm_set_ss(v)); }
inline float PowThird(float y) {
  return _mm_cvtss_f32(
      _mm_cvtsd_ss(_mm_setzero_ps(), _mm_set_sd(std::pow(double(y), double(1.0f / 3.0f)))));
}
inline int Sat(int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; }

inline void Xyz(float r, float g, float b, float out[3]) {
  for (int k = 0; k < 3; ++k) {
    const float p0 = r * kM[k][0], p1 = g * kM[k][1], p2 = b * kM[k][2];
    const float s = p0 + p1;
    out[k] = s + p2;
  }
}

// Cube root of y by seed pair i and the series to t^degree.
inline float SeedCubeRoot(float y, int i, int degree) {
  static const float c[9] = {
      1.0f,           1.0f / 3.0f,      1.0f / 9.0f,       5.0f / 81.0f,     10.0f / 243.0f,
      22.0f / 729.0f, 154.0f / 6561.0f, 374.0f / 19683.0f, 935.0f / 59049.0f};
  const float y0 = mox::models::CubeRootSeedTable[i].y0, r = mox::models::CubeRootSeedTable[i].r;
  const float y02 = y0 * y0, y03 = y02 * y0;
  const float t = (y - y03) * r;
  float s = 1.0f, p = 1.0f;
  for (int k = 1; k <= degree; ++k) {
    p = p * t;
    const float term = p * c[k];
    s = (k & 1) ? s + term : s - term;
  }
  return y0 * s;
}

// 8u forward; bgr: B at 0, R at 2.
inline void Fwd8u(const uint8_t* in, uint8_t* out, bool bgr) {
  float xyz[3];
  Xyz(float(in[bgr ? 2 : 0]), float(in[1]), float(in[bgr ? 0 : 2]), xyz);
  const float X = xyz[0] / 255.0f, Y = xyz[1] / 255.0f, Z = xyz[2] / 255.0f;
  const float L = Y <= 0.008856f ? Y * 903.3f : PowThird(Y) * 116.0f - 16.0f;
  float up = 0, vp = 0;
  if (Y != 0) {
    const float d = (Z * 3.0f + X) + Y * 15.0f;
    up = (X * 4.0f) / d;
    vp = (Y * 9.0f) / d;
  }
  const float l13 = L * 13.0f;
  const float U = (up - 0.197839f) * l13 + 134.0f;
  const float V = l13 * (vp - 0.468342f) + 140.0f;
  out[0] = uint8_t(Trunc(255.0f * L / 100.0f));
  out[1] = uint8_t(Trunc(U * 255.0f / 354.0f + 0.5f));
  out[2] = uint8_t(Trunc(V * 255.0f / 262.0f + 0.5f));
}

// 16-bit forward on working values (0..65535); trunc: the conversions of the path truncate
// (seed index and L truncate in every vector body; allTrunc: u and v too).
inline void Fwd16(const int in[3], int out[3], bool truncIndexAndL, bool allTrunc) {
  float xyz[3];
  Xyz(float(in[0]), float(in[1]), float(in[2]), xyz);
  const float Y16 = xyz[1];
  const float yn = Y16 * 1.52590219e-05f;
  float L;
  if (Y16 <= 580.377991f) {
    L = yn * 903.3f;
  } else {
    const int i = (truncIndexAndL ? Trunc(Y16) : Round(Y16)) >> 9;
    L = SeedCubeRoot(yn, i, 6) * 116.0f - 16.0f;
  }
  float d = (xyz[2] * 3.0f + Y16 * 15.0f) + xyz[0];
  float up = 0, vp = 0;
  if (d != 0) {
    const float q = Rcp1(d);
    up = (xyz[0] * 4.0f) * q;
    vp = (Y16 * 9.0f) * q;
  }
  const float l13 = L * 13.0f;
  const float u = (up - 0.197839f) * l13, v = (vp - 0.468342f) * l13;
  const float ls = L * 655.349976f;
  const float us = (u + 134.0f) * 185.127121f;
  const float vs = (v + 140.0f) * 250.133591f + 0.5f;
  out[0] = Sat(truncIndexAndL ? Trunc(ls) : Round(ls), 65535);
  out[1] = Sat(allTrunc ? Trunc(us) : Round(us), 65535);
  out[2] = Sat(allTrunc ? Trunc(vs) : Round(vs), 65535);
}

// 32f forward of R, G, B; ac4: the seed index scale 128; body: zero d replaced by 3 (the tail
// tests Z instead). Seed indices are clamped to 0..128 (NaN: 0).
inline void Fwd32f(float r, float g, float b, float out[3], bool ac4, bool body) {
  float xyz[3];
  Xyz(r, g, b, xyz);
  const float X = xyz[0], Y = xyz[1], Z = xyz[2];
  float L;
  if (Y <= 0.008856f) {
    L = Y * 903.3f;
  } else {
    float f = Y * (ac4 ? 128.0f : 127.998046875f);
    const int i = std::isnan(f) ? 0 : f < 0 ? 0 : f > 128 ? 128 : Trunc(f);
    L = SeedCubeRoot(Y, i, 8) * 116.0f - 16.0f;
  }
  float d = (Z * 3.0f + Y * 15.0f) + X;
  float up, vp;
  if (body) {
    if (d == 0) d = 3.0f;
    const float q = Rcp1(d);
    up = (X * 4.0f) * q;
    vp = (Y * 9.0f) * q;
  } else if (Z == 0) {
    up = vp = 0;
  } else {
    const float q = Rcp1(d);
    up = (X * 4.0f) * q;
    vp = (Y * 9.0f) * q;
  }
  const float l13 = L * 13.0f;
  out[0] = L;
  out[1] = (up - 0.197839f) * l13;
  out[2] = (vp - 0.468342f) * l13;
}

}  // namespace luvref

#endif
