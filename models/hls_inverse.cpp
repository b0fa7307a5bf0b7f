// HLS to RGB and BGR, 8u / 16u / 16s / 32f.
//
// Per pixel, from the hue h in degrees and L, S as fractions: grey (S = 0) gives L in every
// channel; else m2 (L + (L * S) when L <= 0.5, else (L + S) - (L * S)), m1 = (2 * L) - m2,
// d = m2 - m1, channel hues h + 120 (minus 360 above 360), h, h - 120 (plus 360 below 0), and
// seg(x) = the rising ramp ((x * 1/60) * d) + m1 below 60, m2 below 180, the falling ramp
// (((240 - x) * 1/60) * d) + m1 below 240, else m1 (the multiplying form). The dividing form
// (the 16s and 32f single pixels) has m2 = (S + 1) * L for L <= 0.5 and the ramps
// ((d * x) / 60) + m1 and ((d * (240 - x)) / 60) + m1. Every choice is a lane mask in the
// vector groups; a NaN fails every comparison.
#include <tmmintrin.h>

#include "common/checks.h"
#include "common/float_simd.h"
#include "common/rows.h"
#include "common/simd.h"
#include "frame/impl.h"
#include "models/hls_pixels.h"
#include "models/model_frame.h"
#include "models/model_rows.h"

namespace mox {
namespace models {
namespace {

// The two forms of the pixel model (see the top of the file).
enum class HlsForm { kMultiplying, kDividing };

// The pixel model on four lanes: h in degrees, l and s fractions; c[0..2] receive R, G, B.
template <HlsForm kForm>
inline void RgbFromHlsLanes(__m128 h, __m128 l, __m128 s, __m128 c[3]) {
  constexpr bool kDividing = kForm == HlsForm::kDividing;
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 m2lo =
      kDividing ? _mm_mul_ps(_mm_add_ps(s, one), l) : _mm_add_ps(l, _mm_mul_ps(l, s));
  const __m128 m2hi = _mm_sub_ps(_mm_add_ps(l, s), _mm_mul_ps(l, s));
  const __m128 m2 = Select(_mm_cmple_ps(l, _mm_set1_ps(0.5f)), m2lo, m2hi);
  const __m128 m1 = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(2.0f), l), m2);
  const __m128 d = _mm_sub_ps(m2, m1);
  const __m128 c120 = _mm_set1_ps(120.0f), c240 = _mm_set1_ps(240.0f), c360 = _mm_set1_ps(360.0f);
  __m128 xr = _mm_add_ps(h, c120);
  xr = Select(_mm_cmpgt_ps(xr, c360), _mm_sub_ps(xr, c360), xr);
  __m128 xb = _mm_sub_ps(h, c120);
  xb = Select(_mm_cmplt_ps(xb, _mm_setzero_ps()), _mm_add_ps(c360, xb), xb);
  const __m128 x[3] = {xr, h, xb};
  const __m128 grey = _mm_cmpeq_ps(s, _mm_setzero_ps());
  for (int k = 0; k < 3; ++k) {
    // Both ramps are ((y * 1/60) * d) + m1 (or ((d * y) / 60) + m1) with y = x rising below 60
    // and y = 240 - x falling: one ramp on the selected y.
    const __m128 lt60 = _mm_cmplt_ps(x[k], _mm_set1_ps(60.0f));
    const __m128 y = Select(lt60, x[k], _mm_sub_ps(c240, x[k]));
    const __m128 ramp =
        kDividing ? _mm_add_ps(_mm_div_ps(_mm_mul_ps(d, y), _mm_set1_ps(60.0f)), m1)
                  : _mm_add_ps(_mm_mul_ps(_mm_mul_ps(y, simd::SplatF32Bits(kSixtieth)), d), m1);
    __m128 v = Select(_mm_cmplt_ps(x[k], c240), ramp, m1);
    v = Select(_mm_andnot_ps(lt60, _mm_cmplt_ps(x[k], _mm_set1_ps(180.0f))), m2, v);
    c[k] = Select(grey, l, v);
  }
}

// Integer samples scaled to (h, L, S) by the multiplying scales of the codes K (HueCodes8u,
// HueCodes16): h = H * K::kDeg, L = L * K::kFrac, S = S * K::kFrac.
template <class K>
inline void RgbFromHlsScaled(__m128 c[3]) {
  RgbFromHlsLanes<HlsForm::kMultiplying>(_mm_mul_ps(c[0], simd::SplatF32Bits(K::kDeg)),
                                         _mm_mul_ps(c[1], simd::SplatF32Bits(K::kFrac)),
                                         _mm_mul_ps(c[2], simd::SplatF32Bits(K::kFrac)), c);
}

// ---- 8u ----------------------------------------------------------------------------------------

// Four pixels (float lanes of the bytes) to the truncated v * 255.
inline __m128i RgbFromHls8uLanes(__m128 c[3], int k) {
  return simd::TruncToI32x4(_mm_mul_ps(c[k], _mm_set1_ps(255.0f)));
}
// One pixel: grey copies the L byte, else the lanes.
inline void RgbFromHls8uPixel(const int in[3], int out[3]) {
  if (in[2] == 0) {
    out[0] = out[1] = out[2] = in[1];
    return;
  }
  __m128 c[3] = {_mm_set1_ps(float(in[0])), _mm_set1_ps(float(in[1])), _mm_set1_ps(float(in[2]))};
  RgbFromHlsScaled<HueCodes8u>(c);
  for (int k = 0; k < 3; ++k) out[k] = _mm_cvtsi128_si32(RgbFromHls8uLanes(c, k));
}

struct HlsInvForm8u {
  static void Body(__m128i c[3]) {
    __m128 lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
      lo[k] = simd::U16LoToF(c[k]);
      hi[k] = simd::U16HiToF(c[k]);
    }
    RgbFromHlsScaled<HueCodes8u>(lo);
    RgbFromHlsScaled<HueCodes8u>(hi);
    for (int k = 0; k < 3; ++k)
      c[k] = _mm_packs_epi32(RgbFromHls8uLanes(lo, k), RgbFromHls8uLanes(hi, k));
  }
  static void Tail(const int in[3], int out[3]) { RgbFromHls8uPixel(in, out); }
};

template <int kCh>
void HLSToRGBRow_8u(const Mox8u* s, Mox8u* d, int w) {
  BytePixelRow<kCh, HlsInvForm8u>(s, d, w);
}

// ---- 16u ---------------------------------------------------------------------------------------

// 2 * t with t = trunc(v * 32767.5) saturated to -32768..32767, as the 16-bit word it stores
// (a float holding 0..65535, converted exactly by the row).
inline __m128 DoubledWord(__m128 v) {
  const __m128i t = simd::TruncToI32x4(_mm_mul_ps(v, simd::SplatF32Bits(0x46FFFF00)));
  const __m128i p = _mm_packs_epi32(t, t);
  const __m128i t16 = _mm_srai_epi32(_mm_unpacklo_epi16(p, p), 16);
  return _mm_cvtepi32_ps(_mm_and_si128(_mm_slli_epi32(t16, 1), _mm_set1_epi32(0xFFFF)));
}
struct HlsInvBody16u {
  static constexpr Rounding kRounding = Rounding::kTrunc;
  static void Apply(__m128 c[3]) {
    RgbFromHlsScaled<HueCodes16>(c);
    for (int k = 0; k < 3; ++k) c[k] = DoubledWord(c[k]);
  }
};
// Single pixels: a grey pixel copies its L sample unchanged.
struct HlsInvTail16u {
  static constexpr Rounding kRounding = Rounding::kTrunc;
  static void Apply(__m128 c[3]) {
    const __m128 grey = _mm_cmpeq_ps(c[2], _mm_setzero_ps()), l = c[1];
    HlsInvBody16u::Apply(c);
    for (int k = 0; k < 3; ++k) c[k] = Select(grey, l, c[k]);
  }
};

// ---- 16s ---------------------------------------------------------------------------------------

// Groups: the multiplying scales and form, current-mode conversion of v * 65535.
struct HlsInvBody16s {
  static constexpr Rounding kRounding = Rounding::kCurrent;
  static void Apply(__m128 c[3]) {
    RgbFromHlsScaled<HueCodes16>(c);
    for (int k = 0; k < 3; ++k) c[k] = _mm_mul_ps(c[k], simd::SplatF32Bits(0x477FFF00));
  }
};
// Single pixels: h = (H * 360) / 65535, L and S divided by 65535, the dividing form, and
// trunc((v * 65535) + 0.49999).
struct HlsInvTail16s {
  static constexpr Rounding kRounding = Rounding::kTrunc;
  static void Apply(__m128 c[3]) {
    const __m128 full = simd::SplatF32Bits(0x477FFF00);
    RgbFromHlsLanes<HlsForm::kDividing>(_mm_div_ps(_mm_mul_ps(c[0], _mm_set1_ps(360.0f)), full),
                                        _mm_div_ps(c[1], full), _mm_div_ps(c[2], full), c);
    for (int k = 0; k < 3; ++k)
      c[k] = _mm_add_ps(_mm_mul_ps(c[k], full), simd::SplatF32Bits(0x3EFFFEB0));
  }
};

// ---- 32f ---------------------------------------------------------------------------------------

template <HlsForm kForm>
struct HlsInvForm32f {
  static void Apply(__m128 c[3]) {
    RgbFromHlsLanes<kForm>(_mm_mul_ps(c[0], _mm_set1_ps(360.0f)), c[1], c[2], c);
  }
};

// ---- 8u BGR layouts ----------------------------------------------------------------------------

// Four pixels of the four-plane register [H | L | S | A] to [B | G | R | A], and one pixel.
struct BgrFromHls {
  static __m128i Group(__m128i v) {
    __m128 c[3] = {PlaneToF<0>(v), PlaneToF<1>(v), PlaneToF<2>(v)};
    RgbFromHlsScaled<HueCodes8u>(c);
    return PlanesFromI32(RgbFromHls8uLanes(c, 2), RgbFromHls8uLanes(c, 1), RgbFromHls8uLanes(c, 0),
                         v);
  }
  static void Pixel(const int in[4], int out[4]) {
    int rgb[3];
    RgbFromHls8uPixel(in, rgb);
    out[0] = rgb[2];
    out[1] = rgb[1];
    out[2] = rgb[0];
    out[3] = in[3];
  }
};

}  // namespace
}  // namespace models
}  // namespace mox

using namespace mox;
using namespace mox::models;

MOX_MODEL_EXPORT(moxiHLSToRGB_8u_C3R, Mox8u, HLSToRGBRow_8u<3>)
MOX_MODEL_EXPORT(moxiHLSToRGB_8u_AC4R, Mox8u, HLSToRGBRow_8u<4>)
MOX_MODEL_EXPORT(moxiHLSToRGB_16u_C3R, Mox16u,
                 (Word16PixelRow<Mox16u, 3, HlsInvBody16u, HlsInvTail16u>))
MOX_MODEL_EXPORT(moxiHLSToRGB_16u_AC4R, Mox16u,
                 (Word16PixelRow<Mox16u, 4, HlsInvBody16u, HlsInvTail16u>))
MOX_MODEL_EXPORT(moxiHLSToRGB_16s_C3R, Mox16s,
                 (Word16PixelRow<Mox16s, 3, HlsInvBody16s, HlsInvTail16s>))
MOX_MODEL_EXPORT(moxiHLSToRGB_16s_AC4R, Mox16s,
                 (Word16PixelRow<Mox16s, 4, HlsInvBody16s, HlsInvTail16s>))
MOX_MODEL_EXPORT(
    moxiHLSToRGB_32f_C3R, Mox32f,
    (FloatPixelRow<3, HlsInvForm32f<HlsForm::kMultiplying>, HlsInvForm32f<HlsForm::kDividing>>))
MOX_MODEL_EXPORT(
    moxiHLSToRGB_32f_AC4R, Mox32f,
    (FloatPixelRow<4, HlsInvForm32f<HlsForm::kMultiplying>, HlsInvForm32f<HlsForm::kDividing>>))

// Every pointer, then the pitches, then the size (Group4Image).
MoxResult mox::impl::moxiHLSToBGR_8u_AC4P4R(const Mox8u* src, int srcPitch, Mox8u* const dst[4],
                                            int dstPitch, MoxImageSize roi) {
  return Group4Image<PixelsIn<4>, PlanesOut<4>, BgrFromHls>(src, srcPitch, dst, dstPitch, roi);
}
MoxResult mox::impl::moxiHLSToBGR_8u_AP4C4R(const Mox8u* const src[4], int srcPitch, Mox8u* dst,
                                            int dstPitch, MoxImageSize roi) {
  return Group4Image<PlanesIn<4>, PixelsOut<4>, BgrFromHls>(src, srcPitch, dst, dstPitch, roi);
}
MoxResult mox::impl::moxiHLSToBGR_8u_AP4R(const Mox8u* const src[4], int srcPitch,
                                          Mox8u* const dst[4], int dstPitch, MoxImageSize roi) {
  return Group4Image<PlanesIn<4>, PlanesOut<4>, BgrFromHls>(src, srcPitch, dst, dstPitch, roi);
}
MoxResult mox::impl::moxiHLSToBGR_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                           int dstPitch, MoxImageSize roi) {
  return Group4Image<PixelsIn<3>, PlanesOut<3>, BgrFromHls>(src, srcPitch, dst, dstPitch, roi);
}
MoxResult mox::impl::moxiHLSToBGR_8u_P3C3R(const Mox8u* const src[3], int srcPitch, Mox8u* dst,
                                           int dstPitch, MoxImageSize roi) {
  return Group4Image<PlanesIn<3>, PixelsOut<3>, BgrFromHls>(src, srcPitch, dst, dstPitch, roi);
}
MoxResult mox::impl::moxiHLSToBGR_8u_P3R(const Mox8u* const src[3], int srcPitch,
                                         Mox8u* const dst[3], int dstPitch, MoxImageSize roi) {
  return Group4Image<PlanesIn<3>, PlanesOut<3>, BgrFromHls>(src, srcPitch, dst, dstPitch, roi);
}
