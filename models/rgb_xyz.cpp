// RGB to CIE XYZ (D65) and back, 8u / 16u / 16s / 32f, C3 and AC4.
//
// Float forms (16u, 16s, 32f): each output is (p1 + p2) + p3 over the products of the inputs
// with one matrix row, in column order, in single precision. 16-bit results are truncated and
// saturated (16s around the +32768 offset); 32f forward clamps only Z to [0, 1] (NaN Z to 0),
// 32f inverse clamps every channel to [+0, 1] keeping NaN.
// 8u forms: the first w rounded down to a multiple of 8 (C3) or 4 (AC4) pixels use 16-bit
// multipliers (Q15 forward, Q13 inverse) with 32-bit sums, the other pixels a Q16 scalar form;
// both floor and saturate to 0..255.
#include <tmmintrin.h>

#include "common/float_simd.h"
#include "common/simd.h"
#include "frame/impl.h"
#include "models/model_frame.h"
#include "models/model_rows.h"
#include "models/xyz_coeffs.h"

namespace mox {
namespace models {
namespace {

// ---- float forms -------------------------------------------------------------------------------

struct XyzFromRgb32f {
  static void Apply(__m128 c[3]) {
    MatrixProduct<CoeffXyzD65>(c, c);
    c[2] = simd::ClampNanToLow(c[2], _mm_setzero_ps(), _mm_set1_ps(1.0f));
  }
};
struct RgbFromXyz32f {
  static void Apply(__m128 c[3]) {
    MatrixProduct<CoeffXyzD65Inverse>(c, c);
    for (int k = 0; k < 3; ++k)
      c[k] = simd::ClampKeepNan(c[k], _mm_setzero_ps(), _mm_set1_ps(1.0f));
  }
};
template <class M>
struct Matrix16 {
  static constexpr Rounding kRounding = Rounding::kTrunc;
  static void Apply(__m128 c[3]) { MatrixProduct<M>(c, c); }
};

// ---- 8u forms ----------------------------------------------------------------------------------

struct XyzFromRgbQ15 {
  static constexpr int m[3][3] = {{13515, 11717, 5912}, {6969, 23434, 2365}, {634, 3906, 31137}};
  static constexpr int kShift = 15;
};
struct XyzFromRgbQ16 {
  static constexpr int m[3][3] = {{27030, 23434, 11824}, {13937, 46868, 4729}, {1267, 7811, 62274}};
  static constexpr int kShift = 16;
};
struct RgbFromXyzQ13 {
  static constexpr int m[3][3] = {{26546, -12591, -4083}, {-7939, 15368, 340}, {456, -1671, 8661}};
  static constexpr int kShift = 13;
};
struct RgbFromXyzQ16 {
  static constexpr int m[3][3] = {
      {212368, -100738, -32671}, {-63521, 122944, 2723}, {3646, -13372, 69291}};
  static constexpr int kShift = 16;
};

// Body: 16-bit multipliers, 32-bit sums (pmaddwd), floor by an arithmetic shift; Tail: the
// 32-bit scalar form. Saturation to 0..255 is the row kernel's.
template <class BodySet, class TailSet>
struct Matrix8u {
  static void Body(__m128i c[3]) {
    const __m128i z = _mm_setzero_si128();
    const __m128i abLo = _mm_unpacklo_epi16(c[0], c[1]), abHi = _mm_unpackhi_epi16(c[0], c[1]);
    const __m128i cLo = _mm_unpacklo_epi16(c[2], z), cHi = _mm_unpackhi_epi16(c[2], z);
    __m128i out[3];
    for (int k = 0; k < 3; ++k) {
      const __m128i kab = simd::SetPair16(BodySet::m[k][0], BodySet::m[k][1]);
      const __m128i kc = simd::SetPair16(BodySet::m[k][2], 0);
      const __m128i lo = _mm_srai_epi32(
          _mm_add_epi32(_mm_madd_epi16(abLo, kab), _mm_madd_epi16(cLo, kc)), BodySet::kShift);
      const __m128i hi = _mm_srai_epi32(
          _mm_add_epi32(_mm_madd_epi16(abHi, kab), _mm_madd_epi16(cHi, kc)), BodySet::kShift);
      out[k] = _mm_packs_epi32(lo, hi);
    }
    c[0] = out[0];
    c[1] = out[1];
    c[2] = out[2];
  }
  static void Tail(const int in[3], int out[3]) {
    for (int k = 0; k < 3; ++k)
      out[k] = (TailSet::m[k][0] * in[0] + TailSet::m[k][1] * in[1] + TailSet::m[k][2] * in[2]) >>
               TailSet::kShift;
  }
};

// ---- row kernels -------------------------------------------------------------------------------

template <int kCh>
void RGBToXYZRow_8u(const Mox8u* s, Mox8u* d, int w) {
  BytePixelRow<kCh, Matrix8u<XyzFromRgbQ15, XyzFromRgbQ16>>(s, d, w);
}
template <int kCh>
void XYZToRGBRow_8u(const Mox8u* s, Mox8u* d, int w) {
  BytePixelRow<kCh, Matrix8u<RgbFromXyzQ13, RgbFromXyzQ16>>(s, d, w);
}
template <class T, int kCh>
void RGBToXYZRow_16(const T* s, T* d, int w) {
  Word16PixelRow<T, kCh, Matrix16<CoeffXyzD65>>(s, d, w);
}
template <class T, int kCh>
void XYZToRGBRow_16(const T* s, T* d, int w) {
  Word16PixelRow<T, kCh, Matrix16<CoeffXyzD65Inverse>>(s, d, w);
}
template <int kCh>
void RGBToXYZRow_32f(const Mox32f* s, Mox32f* d, int w) {
  FloatPixelRow<kCh, XyzFromRgb32f>(s, d, w);
}
template <int kCh>
void XYZToRGBRow_32f(const Mox32f* s, Mox32f* d, int w) {
  FloatPixelRow<kCh, RgbFromXyz32f>(s, d, w);
}

}  // namespace
}  // namespace models
}  // namespace mox

MOX_MODEL_EXPORT(moxiRGBToXYZ_8u_C3R, Mox8u, mox::models::RGBToXYZRow_8u<3>)
MOX_MODEL_EXPORT(moxiRGBToXYZ_8u_AC4R, Mox8u, mox::models::RGBToXYZRow_8u<4>)
MOX_MODEL_EXPORT(moxiXYZToRGB_8u_C3R, Mox8u, mox::models::XYZToRGBRow_8u<3>)
MOX_MODEL_EXPORT(moxiXYZToRGB_8u_AC4R, Mox8u, mox::models::XYZToRGBRow_8u<4>)
MOX_MODEL_EXPORT(moxiRGBToXYZ_16u_C3R, Mox16u, (mox::models::RGBToXYZRow_16<Mox16u, 3>))
MOX_MODEL_EXPORT(moxiRGBToXYZ_16u_AC4R, Mox16u, (mox::models::RGBToXYZRow_16<Mox16u, 4>))
MOX_MODEL_EXPORT(moxiXYZToRGB_16u_C3R, Mox16u, (mox::models::XYZToRGBRow_16<Mox16u, 3>))
MOX_MODEL_EXPORT(moxiXYZToRGB_16u_AC4R, Mox16u, (mox::models::XYZToRGBRow_16<Mox16u, 4>))
MOX_MODEL_EXPORT(moxiRGBToXYZ_16s_C3R, Mox16s, (mox::models::RGBToXYZRow_16<Mox16s, 3>))
MOX_MODEL_EXPORT(moxiRGBToXYZ_16s_AC4R, Mox16s, (mox::models::RGBToXYZRow_16<Mox16s, 4>))
MOX_MODEL_EXPORT(moxiXYZToRGB_16s_C3R, Mox16s, (mox::models::XYZToRGBRow_16<Mox16s, 3>))
MOX_MODEL_EXPORT(moxiXYZToRGB_16s_AC4R, Mox16s, (mox::models::XYZToRGBRow_16<Mox16s, 4>))
MOX_MODEL_EXPORT(moxiRGBToXYZ_32f_C3R, Mox32f, mox::models::RGBToXYZRow_32f<3>)
MOX_MODEL_EXPORT(moxiRGBToXYZ_32f_AC4R, Mox32f, mox::models::RGBToXYZRow_32f<4>)
MOX_MODEL_EXPORT(moxiXYZToRGB_32f_C3R, Mox32f, mox::models::XYZToRGBRow_32f<3>)
MOX_MODEL_EXPORT(moxiXYZToRGB_32f_AC4R, Mox32f, mox::models::XYZToRGBRow_32f<4>)
