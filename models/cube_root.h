// The D65 reference white of the CIE LUV and Lab conversions, and the cube root they compute by
// a seed table and a truncated binomial series.
//
// Cube root of y (y in 0..1): pair i of CubeRootSeedTable holds a seed y0 a little above the
// cube root of (i + 1) / 128 (y0^3 * 128 lies between i + 1.0126 and i + 1.0148, y0 written to six
// decimals) and r, close to 1 / y0^3 (r * y0^3 within 6e-6 of 1); pair 128 is {1, 1}. With
// t = (y - ((y0 * y0) * y0)) * r, cbrt(y) = y0 * (1 + t)^(1/3) and the binomial series
// 1 + c1 t - c2 t^2 + c3 t^3 - ... is summed term by term from 1, each power the previous one
// times t and each term power times coefficient, in single precision.
#ifndef MOXCC_MODELS_CUBE_ROOT_H
#define MOXCC_MODELS_CUBE_ROOT_H

#include <tmmintrin.h>

#include <cstdint>

namespace mox {
namespace models {

// Reference white D65: chromaticity u'n, v'n, the lightness threshold on Y (Yn = 1) and the
// slope of the linear segment, L = kappa * Y.
struct WhiteD65 {
  static constexpr float kUn = 0.197839f;       // 0x3E4A964F
  static constexpr float kVn = 0.468342f;       // 0x3EEFCA86
  static constexpr float kEpsilon = 0.008856f;  // 0x3C1118C2
  static constexpr float kKappa = 903.3f;       // 0x4461D333
};

// The float nearest 1/3 widened to double (bits 0x3FD5555560000000): the exponent of the cube
// roots computed by pow.
inline constexpr double kThirdExponent = static_cast<double>(1.0f / 3.0f);

struct CubeRootSeed {
  float y0;
  float r;
};

// 129 pairs {y0, r}.
alignas(16) inline constexpr CubeRootSeed CubeRootSeedTable[129] = {
    {0.199269f, 126.3804f}, {0.250533f, 63.59204f}, {0.286614f, 42.4725f},  {0.315339f, 31.89091f},
    {0.339612f, 25.53001f}, {0.360837f, 21.28466f}, {0.379821f, 18.25001f}, {0.397077f, 15.97261f},
    {0.41295f, 14.20063f},  {0.427689f, 12.7825f},  {0.441477f, 11.62186f}, {0.454453f, 10.6545f},
    {0.466728f, 9.835772f}, {0.478389f, 9.133904f}, {0.489507f, 8.525567f}, {0.500143f, 7.99314f},
    {0.510344f, 7.523345f}, {0.520153f, 7.105697f}, {0.529605f, 6.731995f}, {0.538732f, 6.395606f},
    {0.547559f, 6.091261f}, {0.55611f, 5.814574f},  {0.564407f, 5.561896f}, {0.572466f, 5.330291f},
    {0.580305f, 5.117184f}, {0.587937f, 4.920482f}, {0.595376f, 4.738338f}, {0.602634f, 4.569189f},
    {0.609721f, 4.411706f}, {0.616647f, 4.264716f}, {0.623421f, 4.127202f}, {0.63005f, 3.998296f},
    {0.636543f, 3.877187f}, {0.642907f, 3.763185f}, {0.649146f, 3.655719f}, {0.655268f, 3.55421f},
    {0.661278f, 3.458181f}, {0.667181f, 3.367201f}, {0.67298f, 3.280904f},  {0.678682f, 3.198903f},
    {0.684289f, 3.120911f}, {0.689806f, 3.046626f}, {0.695236f, 2.975797f}, {0.700583f, 2.90818f},
    {0.705849f, 2.843574f}, {0.711037f, 2.781784f}, {0.716151f, 2.722615f}, {0.721193f, 2.66591f},
    {0.726166f, 2.611513f}, {0.731071f, 2.559301f}, {0.735912f, 2.509125f}, {0.740689f, 2.460891f},
    {0.745406f, 2.414467f}, {0.750063f, 2.369773f}, {0.754664f, 2.326693f}, {0.759209f, 2.285157f},
    {0.763701f, 2.24507f},  {0.76814f, 2.206373f},  {0.772528f, 2.168989f}, {0.776867f, 2.132848f},
    {0.781158f, 2.097893f}, {0.785403f, 2.06406f},  {0.789602f, 2.031306f}, {0.793757f, 1.99957f},
    {0.797869f, 1.968816f}, {0.801939f, 1.938992f}, {0.805968f, 1.910058f}, {0.809957f, 1.881976f},
    {0.813908f, 1.854702f}, {0.81782f, 1.828213f},  {0.821695f, 1.80247f},  {0.825534f, 1.777441f},
    {0.829338f, 1.753094f}, {0.833107f, 1.729409f}, {0.836842f, 1.706356f}, {0.840544f, 1.683909f},
    {0.844214f, 1.662043f}, {0.847852f, 1.64074f},  {0.85146f, 1.619971f},  {0.855037f, 1.599725f},
    {0.858584f, 1.57998f},  {0.862102f, 1.560717f}, {0.865592f, 1.541915f}, {0.869054f, 1.523561f},
    {0.872488f, 1.505642f}, {0.875896f, 1.488135f}, {0.879277f, 1.471035f}, {0.882633f, 1.454318f},
    {0.885963f, 1.437981f}, {0.889268f, 1.422008f}, {0.892549f, 1.406384f}, {0.895806f, 1.391099f},
    {0.89904f, 1.376141f},  {0.90225f, 1.361505f},  {0.905438f, 1.347174f}, {0.908604f, 1.333141f},
    {0.911747f, 1.319401f}, {0.914869f, 1.30594f},  {0.91797f, 1.29275f},   {0.92105f, 1.279824f},
    {0.92411f, 1.267153f},  {0.927149f, 1.254733f}, {0.930169f, 1.242552f}, {0.933169f, 1.230606f},
    {0.93615f, 1.218888f},  {0.939112f, 1.207391f}, {0.942055f, 1.19611f},  {0.944981f, 1.185034f},
    {0.947888f, 1.174164f}, {0.950778f, 1.16349f},  {0.95365f, 1.15301f},   {0.956505f, 1.142716f},
    {0.959343f, 1.132604f}, {0.962164f, 1.122671f}, {0.964969f, 1.11291f},  {0.967757f, 1.103319f},
    {0.97053f, 1.093889f},  {0.973287f, 1.084619f}, {0.976028f, 1.075507f}, {0.978754f, 1.066545f},
    {0.981465f, 1.057732f}, {0.984161f, 1.049063f}, {0.986842f, 1.040536f}, {0.989509f, 1.032145f},
    {0.992162f, 1.023887f}, {0.9948f, 1.015764f},   {0.997423f, 1.007772f}, {1.000033f, 0.9999f},
    {1.0f, 1.0f},
};

// Coefficients c1..c8 of (1 + t)^(1/3) = 1 + c1 t - c2 t^2 + c3 t^3 - c4 t^4 + ...
struct CubeRootSeries {
  static constexpr float c[9] = {
      1.0f,           1.0f / 3.0f,      1.0f / 9.0f,       5.0f / 81.0f,     10.0f / 243.0f,
      22.0f / 729.0f, 154.0f / 6561.0f, 374.0f / 19683.0f, 935.0f / 59049.0f};
};

// Lane-wise cube roots of kN independent blocks y[n] by the pairs idx[n] (each in 0..128) and the
// series up to t^kDegree. Each block sees the same operations in the same order; the blocks are
// interleaved step by step so their serial chains overlap.
template <int kDegree, int kN>
inline void CubeRootBySeedN(const __m128 y[kN], const __m128i idx[kN], __m128 out[kN]) {
  __m128 y0[kN], t[kN], p[kN], s[kN];
  for (int n = 0; n < kN; ++n) {
    // Two indices per 64-bit move, no round trip through memory.
    const int64_t i01 = _mm_cvtsi128_si64(idx[n]);
    const int64_t i23 = _mm_cvtsi128_si64(_mm_unpackhi_epi64(idx[n], idx[n]));
    const auto pair = [](int64_t i) {
      return reinterpret_cast<const __m64*>(&CubeRootSeedTable[static_cast<int32_t>(i)]);
    };
    const __m128 p01 = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), pair(i01)), pair(i01 >> 32));
    const __m128 p23 = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), pair(i23)), pair(i23 >> 32));
    y0[n] = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 r = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1));
    t[n] = _mm_mul_ps(_mm_sub_ps(y[n], _mm_mul_ps(_mm_mul_ps(y0[n], y0[n]), y0[n])), r);
    s[n] = _mm_set1_ps(1.0f);
    p[n] = t[n];
  }
  for (int k = 1; k <= kDegree; ++k) {
    const __m128 ck = _mm_set1_ps(CubeRootSeries::c[k]);
    for (int n = 0; n < kN; ++n) {
      if (k > 1) p[n] = _mm_mul_ps(p[n], t[n]);
      const __m128 term = _mm_mul_ps(p[n], ck);
      s[n] = (k & 1) ? _mm_add_ps(s[n], term) : _mm_sub_ps(s[n], term);
    }
  }
  for (int n = 0; n < kN; ++n) out[n] = _mm_mul_ps(y0[n], s[n]);
}

// Lane-wise cube root of y by the pairs idx (each in 0..128) and the series up to t^kDegree.
template <int kDegree>
inline __m128 CubeRootBySeed(__m128 y, __m128i idx) {
  __m128 out[1];
  CubeRootBySeedN<kDegree, 1>(&y, &idx, out);
  return out[0];
}

}  // namespace models
}  // namespace mox

#endif
