// CIE LUV (D65) to RGB and BGR: 32f (exact divisions, every pixel alike), 8u and 16u/16s
// (vector bodies on reciprocal estimates, and a scalar code with its own constants for the
// tails and for the BGR 8u form).
//
// Vector body per lane (S = 255 or 65535), single precision in the order written:
//   L, u, v decoded by multiplication; black (16-bit, L below 9e-5: codes 0); L <= 9e-5 is
//   replaced by L + 9e-5 (16-bit AC4: the L code 0 by 9e-5 before decoding);
//   q = estimate of 1 / (13 L) (refined once for 16-bit); u' = (u q) + u'n, v' = (q v) + v'n;
//   Y = 0.00110705197 L when L <= 7.9996247, else a (a a) with a = (L + 16) 0.00862068962;
//   Ys = Y S; v'' = v' + 9e-5 when |v'| <= 1.1920929e-05; t = estimate(1 / v'') Ys (refined
//   for 16-bit); X = (2.25 t) u', Z = ((t 3) - (5 Ys)) - (0.333333343 X); R, G, B by the inverse
//   matrix, truncated and saturated to 0..S.
#include <tmmintrin.h>

#include <cstdint>
#include <type_traits>

#include "common/float_simd.h"
#include "common/scalar.h"
#include "common/simd.h"
#include "frame/impl.h"
#include "models/cube_root.h"
#include "models/model_frame.h"
#include "models/model_rows.h"
#include "models/xyz_coeffs.h"

namespace mox {
namespace models {
namespace {

using W = WhiteD65;
using Inv = CoeffXyzD65Inverse;

constexpr float kBlack = 9e-5f;                // 0x38BCBE62
constexpr float kLCube = 7.9996247f;           // 0x40FFFCED, kappa * eps
constexpr float kGuardSmall = 1.1920929e-07f;  // 2^-23
constexpr float kGuardLarge = 1.1920929e-05f;  // 0x37480000

// ---- 32f ---------------------------------------------------------------------------------------

// The exact form on four pixels at once (each lane as the scalar formula, with true divisions);
// Order::kBgr stores B, G, R.
template <Order kOrder>
struct LuvToRgb32f {
  static void Apply(__m128 c[3]) {
    constexpr bool kBgr = kOrder == Order::kBgr;
    const __m128 l = c[0], u = c[1], v = c[2];
    const __m128 lit = _mm_cmpge_ps(l, _mm_set1_ps(kBlack));  // NaN: black
    const __m128 a = _mm_div_ps(Add(l, 16.0f), _mm_set1_ps(116.0f));
    const __m128 y = Select(_mm_cmpge_ps(l, _mm_set1_ps(kLCube)), _mm_mul_ps(_mm_mul_ps(a, a), a),
                            _mm_div_ps(l, _mm_set1_ps(W::kKappa)));
    const __m128 l13 = Mul(l, 13.0f);
    __m128 vp = Add(_mm_div_ps(v, l13), W::kVn);
    const __m128 up = Add(_mm_div_ps(u, l13), W::kUn);
    vp = Select(_mm_cmplt_ps(Abs(vp), _mm_set1_ps(kGuardSmall)),
                _mm_add_ps(_mm_set1_ps(kBlack), vp), vp);
    const __m128 t = _mm_div_ps(y, vp);
    const __m128 x = _mm_mul_ps(Mul(up, 2.25f), t);
    const __m128 z =
        _mm_sub_ps(_mm_sub_ps(Mul(t, 3.0f), Mul(5.0f, y)), _mm_div_ps(x, _mm_set1_ps(3.0f)));
    const __m128 r =
        _mm_sub_ps(_mm_sub_ps(Mul(Inv::m[0][0], x), Mul(1.53715f, y)), Mul(0.498535f, z));
    const __m128 g =
        _mm_add_ps(_mm_add_ps(Mul(y, Inv::m[1][1]), Mul(x, Inv::m[1][0])), Mul(z, Inv::m[1][2]));
    const __m128 b =
        _mm_add_ps(_mm_sub_ps(Mul(x, Inv::m[2][0]), Mul(y, 0.204043f)), Mul(z, Inv::m[2][2]));
    const __m128 out[3] = {r, g, b};
    for (int k = 0; k < 3; ++k)
      c[kBgr ? 2 - k : k] =
          _mm_and_ps(lit, simd::ClampKeepNan(out[k], _mm_setzero_ps(), _mm_set1_ps(1.0f)));
  }
};

template <int kCh, Order kOrder>
void LUVToRGBRow_32f(const Mox32f* s, Mox32f* d, int w) {
  FloatPixelRow<kCh, LuvToRgb32f<kOrder>>(s, d, w);
}

// ---- scalar code of the integer kernels --------------------------------------------------------

// Codes (c: the stored code, 16s offset by 32768) to R, G, B in 0..S, half-up.
template <int kS>
inline void LuvToRgbScalar(float cl, float cu, float cv, int out[3]) {
  constexpr bool k16 = kS == 65535;
  constexpr float s = float(kS);
  const float l = (cl * 100.0f) / s;
  const float u = ((cu * 354.0f) / s) - 134.0f;
  const float v = ((cv * 262.0f) / s) - 140.0f;
  if (l < kBlack) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  float y;
  if (l >= kLCube) {
    const float a = (l + 16.0f) / 116.0f;
    y = (a * a) * a;
  } else {
    y = l / W::kKappa;
  }
  const float ys = y * s;
  const float l13 = l * 13.0f;
  float vp = (v / l13) + 0.4683422f;
  const float up = (u / l13) + 0.19783941f;
  const float guard = k16 ? kGuardLarge : kGuardSmall;
  if ((vp < 0 ? -vp : vp) < guard) vp = kBlack + vp;
  const float t = ys / vp;
  const float x = (up * 2.25f) * t;
  float z, r, g;
  if constexpr (k16) {
    z = ((t * 3.0f) - (5.0f * ys)) - (x / 3.0f);
    r = ((0.5f - (1.53715f * ys)) + (3.240479f * x)) - (0.498535f * z);
    g = (((1.875991f * ys) + 0.5f) + (-0.969256f * x)) + (0.041556f * z);
  } else {
    z = ((t * 3.0f) - (x / 3.0f)) - (5.0f * ys);
    r = (((3.240479f * x) + 0.5f) - (1.53715f * ys)) - (0.498535f * z);
    g = (((-0.969256f * x) + 0.5f) + (1.875991f * ys)) + (0.041556f * z);
  }
  const float b1 = (x * 0.055648f) - (ys * 0.204043f);
  const double kZOfB = DoubleFromBits(0x3FF0EABEF06B3786ull);  // 1.057311 as a double
  const double b = (static_cast<double>(b1) + 0.5) + (static_cast<double>(z) * kZOfB);
  const int v3[3] = {simd::TruncToI32(r), simd::TruncToI32(g), simd::TruncToI32(b)};
  for (int k = 0; k < 3; ++k) out[k] = v3[k] < 0 ? 0 : (v3[k] > kS ? kS : v3[k]);
}

// ---- vector bodies -----------------------------------------------------------------------------

// Where the body keeps L off zero: the decoded L <= 9e-5 replaced by L + 9e-5, or (16-bit AC4)
// the L code 0 replaced by 9e-5 before decoding.
enum class Nudge { kDecoded, kCode };

// Four lanes of codes to truncated R, G, B (int32, not yet saturated); both reciprocals by kR
// (16-bit: refined once).
template <int kS, Recip kR, Nudge kNudge>
inline void LuvToRgbBody(__m128 cl, __m128 cu, __m128 cv, __m128& lOut, __m128i out[3]) {
  constexpr bool k16 = kS == 65535;
  const float kL = k16 ? 0.00152590219f : 0.392156869f;
  const float kU = k16 ? 0.00540169375f : 1.38823533f;
  const float kV = k16 ? 0.00399786374f : 1.02745104f;
  const __m128 nudge = _mm_set1_ps(kBlack);
  if constexpr (kNudge == Nudge::kCode)
    cl = Select(_mm_cmple_ps(cl, nudge), _mm_add_ps(cl, nudge), cl);
  __m128 l = Mul(cl, kL);
  lOut = l;
  if constexpr (kNudge == Nudge::kDecoded)
    l = Select(_mm_cmple_ps(l, nudge), _mm_add_ps(l, nudge), l);
  const __m128 u = Add(Mul(cu, kU), -134.0f);
  const __m128 v = Add(Mul(cv, kV), -140.0f);
  const __m128 l13 = Mul(13.0f, l);
  const __m128 r13 = Rcp<kR>(l13);
  const __m128 up = Add(_mm_mul_ps(u, r13), W::kUn);
  __m128 vp = Add(_mm_mul_ps(r13, v), W::kVn);
  const __m128 a = Mul(Add(l, 16.0f), 0.00862068962f);
  const __m128 y = Select(_mm_cmple_ps(l, _mm_set1_ps(kLCube)), Mul(0.00110705197f, l),
                          _mm_mul_ps(a, _mm_mul_ps(a, a)));
  const __m128 ys = Mul(y, float(kS));
  vp = Select(_mm_cmple_ps(Abs(vp), _mm_set1_ps(kGuardLarge)), _mm_add_ps(vp, nudge), vp);
  const __m128 rv = Rcp<kR>(vp);
  const __m128 t = _mm_mul_ps(rv, ys);
  const __m128 x = _mm_mul_ps(Mul(2.25f, t), up);
  const __m128 z = _mm_sub_ps(_mm_sub_ps(Mul(t, 3.0f), Mul(5.0f, ys)), Mul(0.333333343f, x));
  for (int k = 0; k < 3; ++k) {
    const __m128 s =
        _mm_add_ps(_mm_add_ps(Mul(Inv::m[k][0], x), Mul(Inv::m[k][1], ys)), Mul(Inv::m[k][2], z));
    out[k] = simd::TruncToI32x4(s);
  }
}

// int32 lanes saturated to 0..65535 (SSE2 has no 32-bit min/max).
inline __m128i Saturate16(__m128i v) {
  v = _mm_andnot_si128(_mm_srai_epi32(v, 31), v);
  const __m128i hi = _mm_set1_epi32(65535);
  const __m128i over = _mm_cmpgt_epi32(v, hi);
  return _mm_or_si128(_mm_andnot_si128(over, v), _mm_and_si128(over, hi));
}

// ---- 8u ----------------------------------------------------------------------------------------

// kPixels (8 or 4) pixels of 16-bit lanes through the 8u body; results saturated by the pack to
// 16 bits and the store to bytes.
template <int kPixels>
inline void Body8u(__m128i c[3]) {
  __m128i lo[3], hi[3];
  __m128 l;
  LuvToRgbBody<255, Recip::kEstimate, Nudge::kDecoded>(simd::U16LoToF(c[0]), simd::U16LoToF(c[1]),
                                                       simd::U16LoToF(c[2]), l, lo);
  if constexpr (kPixels == 4) {
    for (int k = 0; k < 3; ++k) c[k] = _mm_packs_epi32(lo[k], lo[k]);
  } else {
    LuvToRgbBody<255, Recip::kEstimate, Nudge::kDecoded>(simd::U16HiToF(c[0]), simd::U16HiToF(c[1]),
                                                         simd::U16HiToF(c[2]), l, hi);
    for (int k = 0; k < 3; ++k) c[k] = _mm_packs_epi32(lo[k], hi[k]);
  }
}

template <int kCh, Order kOrder>
void LUVToRGBRow_8u(const Mox8u* src, Mox8u* dst, int width) {
  constexpr bool kBgr = kOrder == Order::kBgr;
  ptrdiff_t x = 0;
  if constexpr (!kBgr) {
    if constexpr (kCh == 3) {
      for (; x + 8 <= width; x += 8) {
        __m128i c[3];
        LoadPixels8C3(src + 3 * x, c);
        Body8u<8>(c);
        StorePixels8C3(dst + 3 * x, c);
      }
    } else {
      for (; x + 4 <= width; x += 4) {
        __m128i c[3];
        LoadPixelsAC4<4>(src + 4 * x, c);
        Body8u<4>(c);
        StorePixelsAC4<4>(dst + 4 * x, c);
      }
    }
  }
  for (; x < width; ++x) {
    const Mox8u* s = src + kCh * x;
    Mox8u* d = dst + kCh * x;
    int rgb[3];
    LuvToRgbScalar<255>(float(s[0]), float(s[1]), float(s[2]), rgb);
    for (int k = 0; k < 3; ++k) d[kBgr ? 2 - k : k] = static_cast<Mox8u>(rgb[k]);
  }
}

// ---- 16u and 16s -------------------------------------------------------------------------------

// Vector body of four pixels and the scalar tail. A pixel whose decoded L is below 9e-5 (the L
// code 0) is black in the body as in the tail, whatever its chroma codes.
template <class T, int kCh>
void LUVToRGBRow_16(const T* src, T* dst, int width) {
  ptrdiff_t x = 0;
  for (; x + 4 <= width; x += 4) {
    __m128 c[3];
    LoadPixels4W<T, kCh>(src + x * kCh, c);
    __m128 l;
    __m128i r[3];
    LuvToRgbBody<65535, Recip::kRefined, kCh == 4 ? Nudge::kCode : Nudge::kDecoded>(c[0], c[1],
                                                                                    c[2], l, r);
    const __m128i black =
        _mm_castps_si128(_mm_cmplt_ps(Mul(c[0], 0.00152590219f), _mm_set1_ps(kBlack)));
    for (int k = 0; k < 3; ++k) r[k] = _mm_andnot_si128(black, Saturate16(r[k]));
    StorePixels4W<T, kCh>(dst + x * kCh, r[0], r[1], r[2]);
  }
  constexpr int kOffset = std::is_signed_v<T> ? 32768 : 0;
  for (; x < width; ++x) {
    const T* s = src + x * kCh;
    T* d = dst + x * kCh;
    float c[3];
    for (int k = 0; k < 3; ++k) c[k] = float(int(simd::LoadElem<T>(s + k)) + kOffset);
    int rgb[3];
    LuvToRgbScalar<65535>(c[0], c[1], c[2], rgb);
    for (int k = 0; k < 3; ++k) simd::StoreElem<T>(d + k, static_cast<T>(rgb[k] - kOffset));
  }
}

}  // namespace
}  // namespace models
}  // namespace mox

MOX_MODEL_EXPORT(moxiLUVToRGB_8u_C3R, Mox8u,
                 (mox::models::LUVToRGBRow_8u<3, mox::models::Order::kRgb>))
MOX_MODEL_EXPORT(moxiLUVToRGB_8u_AC4R, Mox8u,
                 (mox::models::LUVToRGBRow_8u<4, mox::models::Order::kRgb>))
MOX_MODEL_EXPORT(moxiLUVToBGR_8u_C3R, Mox8u,
                 (mox::models::LUVToRGBRow_8u<3, mox::models::Order::kBgr>))
MOX_MODEL_EXPORT(moxiLUVToRGB_16u_C3R, Mox16u, (mox::models::LUVToRGBRow_16<Mox16u, 3>))
MOX_MODEL_EXPORT(moxiLUVToRGB_16u_AC4R, Mox16u, (mox::models::LUVToRGBRow_16<Mox16u, 4>))
MOX_MODEL_EXPORT(moxiLUVToRGB_16s_C3R, Mox16s, (mox::models::LUVToRGBRow_16<Mox16s, 3>))
MOX_MODEL_EXPORT(moxiLUVToRGB_16s_AC4R, Mox16s, (mox::models::LUVToRGBRow_16<Mox16s, 4>))
MOX_MODEL_EXPORT(moxiLUVToRGB_32f_C3R, Mox32f,
                 (mox::models::LUVToRGBRow_32f<3, mox::models::Order::kRgb>))
MOX_MODEL_EXPORT(moxiLUVToRGB_32f_AC4R, Mox32f,
                 (mox::models::LUVToRGBRow_32f<4, mox::models::Order::kRgb>))
MOX_MODEL_EXPORT(moxiLUVToBGR_32f_C3R, Mox32f,
                 (mox::models::LUVToRGBRow_32f<3, mox::models::Order::kBgr>))
