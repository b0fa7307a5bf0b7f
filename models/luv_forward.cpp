// RGB and BGR to CIE LUV (D65): 8u (scalar, one pow per non-dark pixel, true divisions), 16u and
// 16s (blocks of 4 pixels and a scalar tail that differ only in how they round), 32f (blocks of
// 4 and a scalar tail that differ only in the black test).
//
// Per pixel, single precision, in the order written:
//   X, Y, Z = (R m0 + G m1) + B m2 with the rows of CoeffXyzD65;
//   8u: X, Y, Z divided by 255; 16-bit: Yn = Y * (1/65535); 32f: as they are;
//   dark (Y <= eps, 16-bit Y <= 580.377991): L = Y * kappa (16-bit Yn * kappa), else
//   L = (c * 116) - 16 with c the cube root of Y (Yn): 8u by pow (under round-to-nearest by the
//   checked fast power of common/fast_pow.h, the same values), the others by seed and series;
//   d = ((Z * 3) + (Y * 15)) + X (8u: ((Z * 3) + X) + (Y * 15)); u' = (X * 4) / d, v' = (Y * 9) /
//   d; u = (u' - u'n) * (L * 13), v = (v' - v'n) * (L * 13).
#include <tmmintrin.h>

#include <cmath>
#include <type_traits>
#include <utility>

#include "common/fast_pow.h"
#include "common/float_simd.h"
#include "common/simd.h"
#include "frame/impl.h"
#include "models/code_rows.h"
#include "models/cube_root.h"
#include "models/model_frame.h"
#include "models/model_rows.h"
#include "models/xyz_coeffs.h"

namespace mox {
namespace models {
namespace {

using W = WhiteD65;

// u = (u' - u'n) * L13 and v = (v' - v'n) * L13 from d with a zero d replaced by 3.
inline void Chroma(const __m128 xyz[3], __m128 d, __m128 l, __m128& u, __m128& v) {
  const __m128 r1 = simd::RcpRefined(d);
  const __m128 up = _mm_mul_ps(_mm_mul_ps(xyz[0], _mm_set1_ps(4.0f)), r1);
  const __m128 vp = _mm_mul_ps(_mm_mul_ps(xyz[1], _mm_set1_ps(9.0f)), r1);
  const __m128 l13 = _mm_mul_ps(l, _mm_set1_ps(13.0f));
  u = _mm_mul_ps(_mm_sub_ps(up, _mm_set1_ps(W::kUn)), l13);
  v = _mm_mul_ps(_mm_sub_ps(vp, _mm_set1_ps(W::kVn)), l13);
}

inline __m128 ChromaDenominator(const __m128 xyz[3]) {
  return _mm_add_ps(
      _mm_add_ps(_mm_mul_ps(xyz[2], _mm_set1_ps(3.0f)), _mm_mul_ps(xyz[1], _mm_set1_ps(15.0f))),
      xyz[0]);
}

inline __m128 ZeroToThree(__m128 d) {
  return Select(_mm_cmpeq_ps(d, _mm_setzero_ps()), _mm_set1_ps(3.0f), d);
}

// ---- 8u ----------------------------------------------------------------------------------------

// X, Y, Z of one pixel divided by 255; Order::kBgr reads B at 0 and R at 2.
template <Order kOrder>
inline void LuvXyz8u(const Mox8u* s, float* xyz) {
  constexpr bool kBgr = kOrder == Order::kBgr;
  const float ch[3] = {float(s[kBgr ? 2 : 0]), float(s[1]), float(s[kBgr ? 0 : 2])};
  for (int k = 0; k < 3; ++k) {
    const float p0 = ch[0] * CoeffXyzD65::m[k][0], p1 = ch[1] * CoeffXyzD65::m[k][1],
                p2 = ch[2] * CoeffXyzD65::m[k][2];
    const float sum = p0 + p1;
    xyz[k] = (sum + p2) / 255.0f;
  }
}

// The cube root of Y (Y above the threshold) by pow.
inline float LuvCubeRoot8u(float Y) {
  return simd::CurrentToF32(std::pow(static_cast<double>(Y), kThirdExponent));
}

// L, u, v of one pixel from X, Y, Z and the cube root c of Y (used when Y is above the
// threshold).
inline void LuvStore8u(const float* xyz, float c, Mox8u* o) {
  const float X = xyz[0], Y = xyz[1], Z = xyz[2];
  const float l = Y <= W::kEpsilon ? Y * W::kKappa : (c * 116.0f) - 16.0f;
  float up = 0.0f, vp = 0.0f;
  if (Y != 0.0f) {
    const float z3 = Z * 3.0f, y15 = Y * 15.0f;
    const float d = (z3 + X) + y15;
    up = (X * 4.0f) / d;
    vp = (Y * 9.0f) / d;
  }
  const float l13 = l * 13.0f;
  const float uu = ((up - W::kUn) * l13) + 134.0f;
  const float vv = (l13 * (vp - W::kVn)) + 140.0f;
  o[0] = static_cast<Mox8u>(simd::TruncToI32((255.0f * l) / 100.0f));
  o[1] = static_cast<Mox8u>(simd::TruncToI32(((uu * 255.0f) / 354.0f) + 0.5f));
  o[2] = static_cast<Mox8u>(simd::TruncToI32(((vv * 255.0f) / 262.0f) + 0.5f));
}

// One pixel at a time, the cube root by pow.
template <int kCh, Order kOrder>
void RGBToLUVRow_8u(const Mox8u* src, Mox8u* dst, int width) {
  for (ptrdiff_t x = 0; x < width; ++x) {
    float xyz[3];
    LuvXyz8u<kOrder>(src + kCh * x, xyz);
    const float c = xyz[1] <= W::kEpsilon ? 0.0f : LuvCubeRoot8u(xyz[1]);
    LuvStore8u(xyz, c, dst + kCh * x);
  }
}

// The same with the checked fast power (common/fast_pow.h): each step of LuvXyz8u and
// LuvStore8u four lanes (four pixels) at a time in the same operations (a zero Y gives u' = v'
// = 0 as in the scalar form, its division made by 1 instead), the cube roots of kN blocks at
// once (2 kN independent pairs of doubles in flight) and pow for a root the fast power does not
// settle. The channels c[n][k] are R, G, B as floats; o[n][k] receives the int32 codes of L, u, v.
// Only under round-to-nearest without flush-to-zero or denormals-are-zero.
template <int kN>
inline void LuvCodes8u(const __m128 (*c)[3], __m128i (*o)[3]) {
  __m128 X[kN], Y[kN], Z[kN], root[kN];
  int unsettled[kN];
  for (int n = 0; n < kN; ++n) {
    __m128 xyz[3];
    for (int k = 0; k < 3; ++k) {
      const __m128 p0 = _mm_mul_ps(c[n][0], _mm_set1_ps(CoeffXyzD65::m[k][0]));
      const __m128 p1 = _mm_mul_ps(c[n][1], _mm_set1_ps(CoeffXyzD65::m[k][1]));
      const __m128 p2 = _mm_mul_ps(c[n][2], _mm_set1_ps(CoeffXyzD65::m[k][2]));
      xyz[k] = _mm_div_ps(_mm_add_ps(_mm_add_ps(p0, p1), p2), _mm_set1_ps(255.0f));
    }
    X[n] = xyz[0];
    Y[n] = xyz[1];
    Z[n] = xyz[2];
  }
  fastpow::PowFloatToFloat4N<kN>(Y, fastpow::kPowTableThird, root, unsettled);
  int any = 0;
  for (int n = 0; n < kN; ++n) {
    unsettled[n] &= ~_mm_movemask_ps(_mm_cmple_ps(Y[n], _mm_set1_ps(W::kEpsilon)));
    any |= unsettled[n];
  }
  if (any != 0) {
    for (int n = 0; n < kN; ++n) {
      if (unsettled[n] != 0)
        root[n] = fastpow::RedoLanes(Y[n], root[n], unsettled[n], LuvCubeRoot8u);
    }
  }
  for (int n = 0; n < kN; ++n) {
    const __m128 dark = _mm_cmple_ps(Y[n], _mm_set1_ps(W::kEpsilon));
    const __m128 l =
        Select(dark, _mm_mul_ps(Y[n], _mm_set1_ps(W::kKappa)),
               _mm_sub_ps(_mm_mul_ps(root[n], _mm_set1_ps(116.0f)), _mm_set1_ps(16.0f)));
    const __m128 yZero = _mm_cmpeq_ps(Y[n], _mm_setzero_ps());
    const __m128 z3 = _mm_mul_ps(Z[n], _mm_set1_ps(3.0f));
    const __m128 y15 = _mm_mul_ps(Y[n], _mm_set1_ps(15.0f));
    const __m128 d = Select(yZero, _mm_set1_ps(1.0f), _mm_add_ps(_mm_add_ps(z3, X[n]), y15));
    const __m128 up = _mm_andnot_ps(yZero, _mm_div_ps(_mm_mul_ps(X[n], _mm_set1_ps(4.0f)), d));
    const __m128 vp = _mm_andnot_ps(yZero, _mm_div_ps(_mm_mul_ps(Y[n], _mm_set1_ps(9.0f)), d));
    const __m128 l13 = _mm_mul_ps(l, _mm_set1_ps(13.0f));
    const __m128 uu =
        _mm_add_ps(_mm_mul_ps(_mm_sub_ps(up, _mm_set1_ps(W::kUn)), l13), _mm_set1_ps(134.0f));
    const __m128 vv =
        _mm_add_ps(_mm_mul_ps(l13, _mm_sub_ps(vp, _mm_set1_ps(W::kVn))), _mm_set1_ps(140.0f));
    o[n][0] = _mm_cvttps_epi32(_mm_div_ps(_mm_mul_ps(_mm_set1_ps(255.0f), l), _mm_set1_ps(100.0f)));
    o[n][1] = _mm_cvttps_epi32(_mm_add_ps(
        _mm_div_ps(_mm_mul_ps(uu, _mm_set1_ps(255.0f)), _mm_set1_ps(354.0f)), _mm_set1_ps(0.5f)));
    o[n][2] = _mm_cvttps_epi32(_mm_add_ps(
        _mm_div_ps(_mm_mul_ps(vv, _mm_set1_ps(255.0f)), _mm_set1_ps(262.0f)), _mm_set1_ps(0.5f)));
  }
}

// Blocks of eight pixels (two blocks of four through LuvCodes8u together), then one of four,
// then one pixel at a time as RGBToLUVRow_8u. The loads and stores only move samples (the bytes
// widened exactly; a code stored as its low byte, as the scalar static_cast does); AC4 keeps
// the fourth bytes of the destination as found.
template <int kCh, Order kOrder>
void RGBToLUVRow_8uFast(const Mox8u* src, Mox8u* dst, int width) {
  constexpr int kR = kOrder == Order::kBgr ? 2 : 0;
  ptrdiff_t x = 0;
  for (; x + 8 <= width; x += 8) {
    __m128i w[3];
    if constexpr (kCh == 3) {
      LoadPixels8C3(src + 3 * x, w);
    } else {
      LoadPixelsAC4<8>(src + 4 * x, w);
    }
    const __m128 c[2][3] = {
        {simd::U16LoToF(w[kR]), simd::U16LoToF(w[1]), simd::U16LoToF(w[2 - kR])},
        {simd::U16HiToF(w[kR]), simd::U16HiToF(w[1]), simd::U16HiToF(w[2 - kR])}};
    __m128i o[2][3];
    LuvCodes8u<2>(c, o);
    for (int k = 0; k < 3; ++k) w[k] = LowByteLanes(o[0][k], o[1][k]);
    if constexpr (kCh == 3) {
      StorePixels8C3(dst + 3 * x, w);
    } else {
      StorePixelsAC4<8>(dst + 4 * x, w);
    }
  }
  if (x + 4 <= width) {
    __m128 c[1][3];
    if constexpr (kCh == 3) {
      LoadBytes4C3(src + 3 * x, c[0]);
    } else {
      __m128i w[3];
      LoadPixelsAC4<4>(src + 4 * x, w);
      for (int k = 0; k < 3; ++k) c[0][k] = simd::U16LoToF(w[k]);
    }
    if constexpr (kR == 2) std::swap(c[0][0], c[0][2]);
    __m128i o[1][3];
    LuvCodes8u<1>(c, o);
    if constexpr (kCh == 3) {
      StoreLowBytes4C3(dst + 3 * x, o[0]);
    } else {
      __m128i w[3];
      for (int k = 0; k < 3; ++k) w[k] = LowByteLanes(o[0][k], o[0][k]);
      StorePixelsAC4<4>(dst + 4 * x, w);
    }
    x += 4;
  }
  for (; x < width; ++x) {
    float xyz[3];
    LuvXyz8u<kOrder>(src + kCh * x, xyz);
    const float c = xyz[1] <= W::kEpsilon ? 0.0f : LuvCubeRoot8u(xyz[1]);
    LuvStore8u(xyz, c, dst + kCh * x);
  }
}

// The 8u exports: the fast row under round-to-nearest without flush-to-zero or
// denormals-are-zero (the control word read once per call), otherwise the row with pow.
template <int kCh, Order kOrder>
MoxResult RGBToLUV8u(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch, MoxImageSize size) {
  if (fastpow::FastPowUsable()) {
    return ConvertModelRegionByBytes(src, srcPitch, dst, dstPitch, size,
                                     RGBToLUVRow_8uFast<kCh, kOrder>);
  }
  return ConvertModelRegionByBytes(src, srcPitch, dst, dstPitch, size, RGBToLUVRow_8u<kCh, kOrder>);
}

// ---- 16u and 16s -------------------------------------------------------------------------------

// How one path of a 16-bit kernel converts: the seed index, then L, u and v (v after + 0.5).
template <Rounding kIndex, Rounding kL, Rounding kU, Rounding kV>
struct Luv16Rounding {
  static constexpr Rounding index = kIndex, l = kL, u = kU, v = kV;
};
using Luv16Body =
    Luv16Rounding<Rounding::kTrunc, Rounding::kTrunc, Rounding::kCurrent, Rounding::kCurrent>;
using Luv16Current =
    Luv16Rounding<Rounding::kCurrent, Rounding::kCurrent, Rounding::kCurrent, Rounding::kCurrent>;
using Luv16Trunc =
    Luv16Rounding<Rounding::kTrunc, Rounding::kTrunc, Rounding::kTrunc, Rounding::kTrunc>;

// Working values (0..65535) of four pixels to their L, u, v codes (0..65535).
template <class kR>
inline void LuvCodes16(const __m128 c[3], __m128i out[3]) {
  __m128 xyz[3];
  MatrixProduct<CoeffXyzD65>(c, xyz);
  const __m128 y16 = xyz[1];
  const __m128 yn = _mm_mul_ps(y16, _mm_set1_ps(1.52590219e-05f));
  const __m128 dark = _mm_cmple_ps(y16, _mm_set1_ps(580.377991f));
  const __m128i idx = _mm_srai_epi32(ToI32x4<kR::index>(y16), 9);
  const __m128 cube = CubeRootBySeed<6>(yn, idx);
  const __m128 lLin = _mm_mul_ps(yn, _mm_set1_ps(W::kKappa));
  const __m128 lCube = _mm_sub_ps(_mm_mul_ps(cube, _mm_set1_ps(116.0f)), _mm_set1_ps(16.0f));
  const __m128 l = Select(dark, lLin, lCube);
  __m128 u, v;
  Chroma(xyz, ZeroToThree(ChromaDenominator(xyz)), l, u, v);
  const __m128 ls = _mm_mul_ps(l, _mm_set1_ps(655.349976f));
  const __m128 us = _mm_mul_ps(_mm_sub_ps(u, _mm_set1_ps(-134.0f)), _mm_set1_ps(185.127121f));
  const __m128 vs = _mm_add_ps(
      _mm_mul_ps(_mm_sub_ps(v, _mm_set1_ps(-140.0f)), _mm_set1_ps(250.133591f)), _mm_set1_ps(0.5f));
  // Each code converted by its rounding and saturated to 0..65535 (ToWorkingInt): the values
  // of this family are bounded, so clamping before the conversion gives the same integer.
  out[0] = ToWorkingInt<kR::l>(ls);
  out[1] = ToWorkingInt<kR::u>(us);
  out[2] = ToWorkingInt<kR::v>(vs);
}

template <class T, int kCh>
void RGBToLUVRow_16(const T* src, T* dst, int width) {
  constexpr bool kSigned = std::is_signed_v<T>;
  using Tail = std::conditional_t<!kSigned && kCh == 4, Luv16Trunc, Luv16Current>;
  ptrdiff_t x = 0;
  for (; x + 4 <= width; x += 4) {
    __m128 c[3];
    LoadPixels4W<T, kCh>(src + x * kCh, c);
    __m128i r[3];
    LuvCodes16<Luv16Body>(c, r);
    StorePixels4W<T, kCh>(dst + x * kCh, r[0], r[1], r[2]);
  }
  constexpr int kOffset = kSigned ? 32768 : 0;
  for (; x < width; ++x) {
    const T* s = src + x * kCh;
    T* d = dst + x * kCh;
    __m128 c[3];
    for (int k = 0; k < 3; ++k)
      c[k] = _mm_set1_ps(static_cast<float>(int(simd::LoadElem<T>(s + k)) + kOffset));
    __m128i r[3];
    LuvCodes16<Tail>(c, r);
    for (int k = 0; k < 3; ++k)
      simd::StoreElem<T>(d + k, static_cast<T>(_mm_cvtsi128_si32(r[k]) - kOffset));
  }
}

// ---- 32f ---------------------------------------------------------------------------------------

// The two paths of the 32f kernels: the vector body and the scalar tail.
enum class Path { kBody, kTail };

// The seed index is Y times 127.998046875 (three-channel kernels, kCh 3) or 128 (four-channel),
// clamped to the table (negative, NaN: pair 0; 128 and above: pair 128). The tail tests black
// (Z == 0 gives u' = v' = 0) in place of the body's zero d replaced by 3.
template <int kCh, Path kPath>
struct Luv32f {
  // kN independent blocks at once, step by step, so the cube-root chains of the blocks overlap;
  // each block sees the operations of one block in the same order.
  template <int kN>
  static void ApplyN(__m128 (*c)[3]) {
    __m128 xyz[kN][3], y[kN], cube[kN];
    __m128i idx[kN];
    const __m128 scale = _mm_set1_ps(kCh == 4 ? 128.0f : 127.998046875f);
    for (int n = 0; n < kN; ++n) {
      MatrixProduct<CoeffXyzD65>(c[n], xyz[n]);
      y[n] = xyz[n][1];
      idx[n] = simd::TruncToI32x4(
          simd::ClampNanToLow(_mm_mul_ps(y[n], scale), _mm_setzero_ps(), _mm_set1_ps(128.0f)));
    }
    CubeRootBySeedN<8, kN>(y, idx, cube);
    for (int n = 0; n < kN; ++n) {
      const __m128 dark = _mm_cmple_ps(y[n], _mm_set1_ps(W::kEpsilon));
      const __m128 lLin = _mm_mul_ps(y[n], _mm_set1_ps(W::kKappa));
      const __m128 lCube = _mm_sub_ps(_mm_mul_ps(cube[n], _mm_set1_ps(116.0f)), _mm_set1_ps(16.0f));
      const __m128 l = Select(dark, lLin, lCube);
      const __m128 d = ChromaDenominator(xyz[n]);
      __m128 u, v;
      if constexpr (kPath == Path::kTail) {
        const __m128 black = _mm_cmpeq_ps(xyz[n][2], _mm_setzero_ps());
        const __m128 r1 = simd::RcpRefined(d);
        const __m128 up =
            _mm_andnot_ps(black, _mm_mul_ps(_mm_mul_ps(xyz[n][0], _mm_set1_ps(4.0f)), r1));
        const __m128 vp =
            _mm_andnot_ps(black, _mm_mul_ps(_mm_mul_ps(xyz[n][1], _mm_set1_ps(9.0f)), r1));
        const __m128 l13 = _mm_mul_ps(l, _mm_set1_ps(13.0f));
        u = _mm_mul_ps(_mm_sub_ps(up, _mm_set1_ps(W::kUn)), l13);
        v = _mm_mul_ps(_mm_sub_ps(vp, _mm_set1_ps(W::kVn)), l13);
      } else {
        Chroma(xyz[n], ZeroToThree(d), l, u, v);
      }
      c[n][0] = l;
      c[n][1] = u;
      c[n][2] = v;
    }
  }
  static void Apply(__m128 c[3]) { ApplyN<1>(reinterpret_cast<__m128(*)[3]>(c)); }
};
// The same on B, G, R pixels.
template <Path kPath>
struct Luv32fBgr {
  template <int kN>
  static void ApplyN(__m128 (*c)[3]) {
    for (int n = 0; n < kN; ++n) std::swap(c[n][0], c[n][2]);
    Luv32f<3, kPath>::template ApplyN<kN>(c);
  }
  static void Apply(__m128 c[3]) { ApplyN<1>(reinterpret_cast<__m128(*)[3]>(c)); }
};

// The vector body takes the same pixels as FloatPixelRow's (every whole block of 4), two blocks
// per pass where it can; the scalar tail is the same.
template <int kCh, class Body, class Tail>
void LuvPixelRow_32f(const Mox32f* src, Mox32f* dst, int width) {
  ptrdiff_t x = 0;
  for (; x + 8 <= width; x += 8) {
    __m128 c[2][3];
    LoadPixels4F<kCh>(src + x * kCh, c[0]);
    LoadPixels4F<kCh>(src + (x + 4) * kCh, c[1]);
    Body::template ApplyN<2>(c);
    StorePixels4F<kCh>(dst + x * kCh, c[0]);
    StorePixels4F<kCh>(dst + (x + 4) * kCh, c[1]);
  }
  const int rest = width - x;
  FloatPixelRow<kCh, Body, Tail>(src + x * kCh, dst + x * kCh, rest);
}

template <int kCh>
void RGBToLUVRow_32f(const Mox32f* s, Mox32f* d, int w) {
  LuvPixelRow_32f<kCh, Luv32f<kCh, Path::kBody>, Luv32f<kCh, Path::kTail>>(s, d, w);
}
void BGRToLUVRow_32f_C3(const Mox32f* s, Mox32f* d, int w) {
  LuvPixelRow_32f<3, Luv32fBgr<Path::kBody>, Luv32fBgr<Path::kTail>>(s, d, w);
}

}  // namespace
}  // namespace models
}  // namespace mox

#define MOX_LUV_8U_EXPORT(name, ch, order)                                               \
  MoxResult mox::impl::name(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,    \
                            MoxImageSize regionSize) {                                   \
    return mox::models::RGBToLUV8u<ch, order>(src, srcPitch, dst, dstPitch, regionSize); \
  }
MOX_LUV_8U_EXPORT(moxiRGBToLUV_8u_C3R, 3, mox::models::Order::kRgb)
MOX_LUV_8U_EXPORT(moxiRGBToLUV_8u_AC4R, 4, mox::models::Order::kRgb)
MOX_LUV_8U_EXPORT(moxiBGRToLUV_8u_C3R, 3, mox::models::Order::kBgr)
#undef MOX_LUV_8U_EXPORT
MOX_MODEL_EXPORT(moxiRGBToLUV_16u_C3R, Mox16u, (mox::models::RGBToLUVRow_16<Mox16u, 3>))
MOX_MODEL_EXPORT(moxiRGBToLUV_16u_AC4R, Mox16u, (mox::models::RGBToLUVRow_16<Mox16u, 4>))
MOX_MODEL_EXPORT(moxiRGBToLUV_16s_C3R, Mox16s, (mox::models::RGBToLUVRow_16<Mox16s, 3>))
MOX_MODEL_EXPORT(moxiRGBToLUV_16s_AC4R, Mox16s, (mox::models::RGBToLUVRow_16<Mox16s, 4>))
MOX_MODEL_EXPORT_BY_BYTES(moxiRGBToLUV_32f_C3R, Mox32f, Mox32f, mox::models::RGBToLUVRow_32f<3>)
MOX_MODEL_EXPORT_BY_BYTES(moxiRGBToLUV_32f_AC4R, Mox32f, Mox32f, mox::models::RGBToLUVRow_32f<4>)
MOX_MODEL_EXPORT_BY_BYTES(moxiBGRToLUV_32f_C3R, Mox32f, Mox32f, mox::models::BGRToLUVRow_32f_C3)
