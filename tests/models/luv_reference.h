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

// ---- inverse --------------------------------------------------------------------------------

inline float Clamp01KeepNan(float v) { return 0.0f > v ? 0.0f : (1.0f < v ? 1.0f : v); }

// Y of the lightness L: ((L + 16) / 116) cubed from 7.9996247 up, else L / 903.3.
inline float YFromL(float L) {
  if (L >= 7.9996247f) {
    const float a = (L + 16.0f) / 116.0f;
    return (a * a) * a;
  }
  return L / 903.3f;
}

// 32f inverse of L, u, v to R, G, B.
inline void Inv32f(float L, float u, float v, float out[3]) {
  if (!(L >= 9e-5f)) {
    out[0] = out[1] = out[2] = 0.0f;
    return;
  }
  const float Y = YFromL(L);
  const float l13 = L * 13.0f;
  float vp = v / l13 + 0.468342f;
  const float up = u / l13 + 0.197839f;
  if (std::fabs(vp) < 1.1920929e-07f) vp = 9e-5f + vp;
  const float t = Y / vp;
  const float X = (up * 2.25f) * t;
  const float Z = ((t * 3.0f) - (5.0f * Y)) - (X / 3.0f);
  out[0] = Clamp01KeepNan(((3.240479f * X) - (1.53715f * Y)) - (0.498535f * Z));
  out[1] = Clamp01KeepNan(((Y * 1.875991f) + (X * -0.969256f)) + (Z * 0.041556f));
  out[2] = Clamp01KeepNan(((X * 0.055648f) - (Y * 0.204043f)) + (Z * 1.057311f));
}

// Scalar code of the integer inverses on codes c (16s: offset by 32768), S = 255 or 65535.
inline void InvScalar(int S, const int c[3], int out[3]) {
  const bool w16 = S == 65535;
  const float s = float(S);
  const float L = (float(c[0]) * 100.0f) / s;
  const float u = ((float(c[1]) * 354.0f) / s) - 134.0f;
  const float v = ((float(c[2]) * 262.0f) / s) - 140.0f;
  if (L < 9e-5f) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  const float Y = YFromL(L);
  const float ys = Y * s;
  float vp = v / (L * 13.0f) + 0.4683422f;
  const float up = u / (L * 13.0f) + 0.19783941f;
  if (std::fabs(vp) < (w16 ? 1.1920929e-05f : 1.1920929e-07f)) vp = 9e-5f + vp;
  const float t = ys / vp;
  const float X = (up * 2.25f) * t;
  const float Z =
      w16 ? ((t * 3.0f) - (5.0f * ys)) - (X / 3.0f) : ((t * 3.0f) - (X / 3.0f)) - (5.0f * ys);
  float R, G;
  if (w16) {
    R = ((0.5f - (1.53715f * ys)) + (3.240479f * X)) - (0.498535f * Z);
    G = (((1.875991f * ys) + 0.5f) + (-0.969256f * X)) + (0.041556f * Z);
  } else {
    R = (((3.240479f * X) + 0.5f) - (1.53715f * ys)) - (0.498535f * Z);
    G = (((-0.969256f * X) + 0.5f) + (1.875991f * ys)) + (0.041556f * Z);
  }
  const float b1 = (X * 0.055648f) - (ys * 0.204043f);
  const double B = (double(b1) + 0.5) + double(Z) * 1.057311;
  out[0] = Sat(Trunc(R), S);
  out[1] = Sat(Trunc(G), S);
  out[2] = Sat(Trunc(B), S);
}

// Vector-body form on codes c; ac4Nudge: the 16-bit AC4 replacement of the L code 0. 16-bit:
// a decoded L below 9e-5 is black.
inline void InvBody(int S, const int c[3], int out[3], bool ac4Nudge) {
  const bool w16 = S == 65535;
  float cl = float(c[0]);
  if (w16 && float(c[0]) * 0.00152590219f < 9e-5f) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  if (ac4Nudge && cl <= 9e-5f) cl = cl + 9e-5f;
  float L = cl * (w16 ? 0.00152590219f : 0.392156869f);
  if (!ac4Nudge && L <= 9e-5f) L = L + 9e-5f;
  const float u = float(c[1]) * (w16 ? 0.00540169375f : 1.38823533f) + -134.0f;
  const float v = float(c[2]) * (w16 ? 0.00399786374f : 1.02745104f) + -140.0f;
  const float r13 = w16 ? Rcp1(13.0f * L) : Rcp(13.0f * L);
  const float up = u * r13 + 0.197839f;
  float vp = r13 * v + 0.468342f;
  float Y;
  if (L <= 7.9996247f) {
    Y = 0.00110705197f * L;
  } else {
    const float a = (L + 16.0f) * 0.00862068962f;
    Y = a * (a * a);
  }
  const float ys = Y * float(S);
  if (std::fabs(vp) <= 1.1920929e-05f) vp = vp + 9e-5f;
  const float t = (w16 ? Rcp1(vp) : Rcp(vp)) * ys;
  const float X = (2.25f * t) * up;
  const float Z = ((t * 3.0f) - (5.0f * ys)) - (0.333333343f * X);
  const float R = ((3.240479f * X) + (-1.53715f * ys)) + (-0.498535f * Z);
  const float G = ((-0.969256f * X) + (1.875991f * ys)) + (0.041556f * Z);
  const float B = ((0.055648f * X) + (-0.204043f * ys)) + (1.057311f * Z);
  out[0] = Sat(Trunc(R), S);
  out[1] = Sat(Trunc(G), S);
  out[2] = Sat(Trunc(B), S);
}

}  // namespace luvref

#endif
