// RGB and HSV (single hexcone), 8u and 16u, C3 and AC4 (the fourth element is neither read
// into the result nor written).
//
// Forward 8u, groups of 4 pixels and single pixels alike: V = max, d = V - min; grey (V = 0 or
// d = 0): H = S = 0; S = (r0(V) * d) * 255; rd = r0(d); Rc, Gc, Bc = (V - channel) * rd; the red
// term Bc - Gc, green (Rc - Bc) + 2, blue (Gc - Rc) + 4; H = term * 42.5, plus 255 when
// negative; H and S rounded in the caller's mode. Groups take the green term where G = V and
// R is not, else the blue where B = V, else the red; single pixels take the blue where B = V,
// else the green where G = V, else the red (ties can differ in H by one unit). Grey lanes add
// 255 to V and d before the estimates and mask H and S to 0.
// Forward 16u (one pixel at a time): exact divisions, half-up rounding.
// Inverse: h = (H * 1/60) * (degrees per unit) (0 for the top code), s = S * (1/scale),
// i = trunc(h), f = h - i, p = V - V s, q = V - f V s, t = p + f V s, the sextant table, and
// current-mode rounding; S = 0 gives V in every channel.
#include <tmmintrin.h>

#include <algorithm>
#include <type_traits>

#include "common/float_simd.h"
#include "common/scalar.h"
#include "common/simd.h"
#include "frame/impl.h"
#include "models/hls_pixels.h"
#include "models/model_frame.h"
#include "models/model_rows.h"

namespace mox {
namespace models {
namespace {

// ---- forward 8u --------------------------------------------------------------------------------

// Which channel term a pixel whose maximum is shared takes (see the top of the file).
enum class HueChoice { kGroup, kPixel };

// c[0..2] = R, G, B in; H, S (current-mode, 0 in grey lanes) out as int32 lanes.
template <HueChoice kChoice>
inline void HsvFromRgbLanes(const __m128 c[3], __m128i& h, __m128i& s) {
  const __m128 r = c[0], g = c[1], b = c[2];
  const __m128 v = _mm_max_ps(_mm_max_ps(r, g), b);
  const __m128 d = _mm_sub_ps(v, _mm_min_ps(_mm_min_ps(r, g), b));
  const __m128 zero = _mm_setzero_ps(), c255 = _mm_set1_ps(255.0f);
  const __m128 grey = _mm_or_ps(_mm_cmpeq_ps(v, zero), _mm_cmpeq_ps(d, zero));
  const __m128 add = _mm_and_ps(grey, c255);
  const __m128 vr = _mm_add_ps(v, add), dr = _mm_add_ps(d, add);
  const __m128 sf = _mm_mul_ps(_mm_mul_ps(_mm_rcp_ps(vr), dr), c255);
  const __m128 rd = _mm_rcp_ps(dr);
  const __m128 rc = _mm_mul_ps(_mm_sub_ps(vr, r), rd), gc = _mm_mul_ps(_mm_sub_ps(vr, g), rd),
               bc = _mm_mul_ps(_mm_sub_ps(vr, b), rd);
  const __m128 red = _mm_sub_ps(bc, gc);
  const __m128 green = _mm_add_ps(_mm_sub_ps(rc, bc), _mm_set1_ps(2.0f));
  const __m128 blue = _mm_add_ps(_mm_sub_ps(gc, rc), _mm_set1_ps(4.0f));
  const __m128 isR = _mm_cmpeq_ps(r, v), isG = _mm_cmpeq_ps(g, v), isB = _mm_cmpeq_ps(b, v);
  __m128 term;
  if constexpr (kChoice == HueChoice::kGroup)
    term = Select(_mm_andnot_ps(isR, isG), green, Select(isB, blue, red));
  else
    term = Select(isB, blue, Select(isG, green, red));
  __m128 hf = _mm_mul_ps(term, _mm_set1_ps(42.5f));
  hf = _mm_add_ps(hf, _mm_and_ps(_mm_cmplt_ps(hf, zero), c255));
  const __m128i greyI = _mm_castps_si128(grey);
  h = _mm_andnot_si128(greyI, simd::CurrentToI32x4(hf));
  s = _mm_andnot_si128(greyI, simd::CurrentToI32x4(sf));
}

inline __m128i HsvFromRgbGroup(__m128i px) {
  const __m128 c[3] = {PlaneToF<0>(px), PlaneToF<1>(px), PlaneToF<2>(px)};
  __m128i h, s;
  HsvFromRgbLanes<HueChoice::kGroup>(c, h, s);
  return PlanesFromI32(h, s, simd::TruncToI32x4(_mm_max_ps(_mm_max_ps(c[0], c[1]), c[2])),
                       _mm_setzero_si128());
}
inline void HsvFromRgbPixel(const int in[4], int out[4]) {
  const __m128 c[3] = {_mm_set1_ps(float(in[0])), _mm_set1_ps(float(in[1])),
                       _mm_set1_ps(float(in[2]))};
  __m128i h, s;
  HsvFromRgbLanes<HueChoice::kPixel>(c, h, s);
  out[0] = ClampToByte(_mm_cvtsi128_si32(h));
  out[1] = ClampToByte(_mm_cvtsi128_si32(s));
  out[2] = std::max(std::max(in[0], in[1]), in[2]);
  out[3] = 0;
}

// Destination pixels: three bytes, or bytes 0..2 of four (byte 3 untouched).
template <int kCh>
using Out3 = std::conditional_t<kCh == 3, PixelsOut<3>, PixelsOut3Of4>;

template <int kCh>
void RGBToHSVRow_8u(const Mox8u* s, Mox8u* d, int w) {
  Group4Row(PixelsIn<kCh>{s}, Out3<kCh>{d}, w, HsvFromRgbGroup, HsvFromRgbPixel);
}

// ---- forward 16u -------------------------------------------------------------------------------

template <int kCh>
void RGBToHSVRow_16u(const Mox16u* src, Mox16u* dst, int w) {
  for (ptrdiff_t x = 0; x < w; ++x) {
    const Mox16u* p = src + kCh * x;
    Mox16u* o = dst + kCh * x;
    const int R = simd::LoadElem<Mox16u>(p), G = simd::LoadElem<Mox16u>(p + 1),
              B = simd::LoadElem<Mox16u>(p + 2);
    const int V = std::max(std::max(R, G), B), dI = V - std::min(std::min(R, G), B);
    int H = 0, S = 0;
    if (V != 0 && dI != 0) {
      const float v = float(V), d = float(dI);
      S = simd::TruncToI32(((d / v) * 65535.0f) + 0.5f);
      const float rd = 1.0f / d;
      const float rc = (v - float(R)) * rd, gc = (v - float(G)) * rd, bc = (v - float(B)) * rd;
      float h = 0.0f;
      if (R == V) h = bc - gc;
      if (G == V) h = (rc + 2.0f) - bc;
      if (B == V) h = (4.0f - rc) + gc;
      if (h + 1.1920929e-7f < 0.0f) h = h + 6.0f;
      H = simd::TruncToI32(((h * 65535.0f) / 6.0f) + 0.5f);
    }
    simd::StoreElem<Mox16u>(o, Mox16u(H));
    simd::StoreElem<Mox16u>(o + 1, Mox16u(S));
    simd::StoreElem<Mox16u>(o + 2, Mox16u(V));
  }
}

// ---- inverse -----------------------------------------------------------------------------------

// c[0..2] = H, S, V in; R, G, B (before the conversion) out; K: the code scales (HueCodes8u,
// HueCodes16).
template <class K>
inline void RgbFromHsvLanes(__m128 c[3]) {
  const __m128 hv = c[0], sv = c[1], v = c[2];
  const __m128 h = _mm_andnot_ps(
      _mm_cmpeq_ps(hv, _mm_set1_ps(K::kTop)),
      _mm_mul_ps(_mm_mul_ps(hv, simd::SplatF32Bits(kSixtieth)), simd::SplatF32Bits(K::kDeg)));
  const __m128 s = _mm_mul_ps(sv, simd::SplatF32Bits(K::kFrac));
  const __m128i i = simd::TruncToI32x4(h);
  const __m128 f = _mm_sub_ps(h, _mm_cvtepi32_ps(i));
  const __m128 vs = _mm_mul_ps(v, s);
  const __m128 p = _mm_sub_ps(v, vs);
  const __m128 fvs = _mm_mul_ps(f, vs);
  const __m128 q = _mm_sub_ps(v, fvs);
  const __m128 t = _mm_add_ps(p, fvs);
  // Sextants 0..5: (V, t, p) (q, V, p) (p, V, t) (p, q, V) (t, p, V) (V, p, q); sextant 5 is
  // every lane that is not 0 .. 4.
  __m128 m[6];
  for (int k = 0; k < 5; ++k) m[k] = _mm_castsi128_ps(_mm_cmpeq_epi32(i, _mm_set1_epi32(k)));
  const __m128 any = _mm_or_ps(_mm_or_ps(m[0], m[1]), _mm_or_ps(_mm_or_ps(m[2], m[3]), m[4]));
  m[5] = _mm_xor_ps(any, _mm_castsi128_ps(_mm_set1_epi32(-1)));
  const auto pick = [](__m128 a, __m128 ma, __m128 b, __m128 mb, __m128 c, __m128 mc, __m128 d,
                       __m128 md) {
    return _mm_or_ps(_mm_or_ps(_mm_and_ps(a, ma), _mm_and_ps(b, mb)),
                     _mm_or_ps(_mm_and_ps(c, mc), _mm_and_ps(d, md)));
  };
  const __m128 out[3] = {
      pick(v, _mm_or_ps(m[0], m[5]), q, m[1], p, _mm_or_ps(m[2], m[3]), t, m[4]),
      pick(t, m[0], v, _mm_or_ps(m[1], m[2]), q, m[3], p, _mm_or_ps(m[4], m[5])),
      pick(p, _mm_or_ps(m[0], m[1]), t, m[2], v, _mm_or_ps(m[3], m[4]), q, m[5])};
  const __m128 grey = _mm_cmpeq_ps(sv, _mm_setzero_ps());
  for (int ch = 0; ch < 3; ++ch) c[ch] = Select(grey, v, out[ch]);
}

inline __m128i RgbFromHsvGroup8u(__m128i px) {
  __m128 c[3] = {PlaneToF<0>(px), PlaneToF<1>(px), PlaneToF<2>(px)};
  RgbFromHsvLanes<HueCodes8u>(c);
  return PlanesFromI32(simd::CurrentToI32x4(c[0]), simd::CurrentToI32x4(c[1]),
                       simd::CurrentToI32x4(c[2]), _mm_setzero_si128());
}
inline void RgbFromHsvPixel8u(const int in[4], int out[4]) {
  __m128 c[3] = {_mm_set1_ps(float(in[0])), _mm_set1_ps(float(in[1])), _mm_set1_ps(float(in[2]))};
  RgbFromHsvLanes<HueCodes8u>(c);
  for (int k = 0; k < 3; ++k) out[k] = ClampToByte(simd::CurrentToI32(_mm_cvtss_f32(c[k])));
  out[3] = 0;
}

template <int kCh>
void HSVToRGBRow_8u(const Mox8u* s, Mox8u* d, int w) {
  Group4Row(PixelsIn<kCh>{s}, Out3<kCh>{d}, w, RgbFromHsvGroup8u, RgbFromHsvPixel8u);
}

template <int kCh>
void HSVToRGBRow_16u(const Mox16u* src, Mox16u* dst, int w) {
  ptrdiff_t x = 0;
  for (; x + 4 <= w; x += 4) {
    __m128 c[3];
    LoadPixels4W<Mox16u, kCh>(src + kCh * x, c);
    RgbFromHsvLanes<HueCodes16>(c);
    const __m128i r = ToWorkingInt<Rounding::kCurrent>(c[0]),
                  g = ToWorkingInt<Rounding::kCurrent>(c[1]),
                  b = ToWorkingInt<Rounding::kCurrent>(c[2]);
    if constexpr (kCh == 3) {
      StorePixels4W<Mox16u, 3>(dst + 3 * x, r, g, b);
    } else {
      // Elements 0..2 of each pixel: one 4-byte and one 2-byte store, element 3 untouched.
      __m128i rg = simd::PackU16(_mm_unpacklo_epi32(r, g), _mm_unpackhi_epi32(r, g));
      __m128i bb = simd::PackU16(b, b);
      for (int i = 0; i < 4; ++i) {
        Mox16u* o = dst + 4 * (x + i);
        simd::Store4(o, rg);
        simd::StoreElem<Mox16u>(o + 2, Mox16u(_mm_cvtsi128_si32(bb)));
        rg = _mm_srli_si128(rg, 4);
        bb = _mm_srli_si128(bb, 2);
      }
    }
  }
  for (; x < w; ++x) {
    const Mox16u* p = src + kCh * x;
    Mox16u* o = dst + kCh * x;
    __m128 c[3];
    for (int k = 0; k < 3; ++k) c[k] = _mm_set1_ps(float(simd::LoadElem<Mox16u>(p + k)));
    RgbFromHsvLanes<HueCodes16>(c);
    for (int k = 0; k < 3; ++k)
      simd::StoreElem<Mox16u>(o + k,
                              Mox16u(_mm_cvtsi128_si32(ToWorkingInt<Rounding::kCurrent>(c[k]))));
  }
}

}  // namespace
}  // namespace models
}  // namespace mox

using namespace mox;
using namespace mox::models;

MOX_MODEL_EXPORT(moxiRGBToHSV_8u_C3R, Mox8u, RGBToHSVRow_8u<3>)
MOX_MODEL_EXPORT(moxiRGBToHSV_8u_AC4R, Mox8u, RGBToHSVRow_8u<4>)
MOX_MODEL_EXPORT(moxiRGBToHSV_16u_C3R, Mox16u, RGBToHSVRow_16u<3>)
MOX_MODEL_EXPORT(moxiRGBToHSV_16u_AC4R, Mox16u, RGBToHSVRow_16u<4>)
MOX_MODEL_EXPORT(moxiHSVToRGB_8u_C3R, Mox8u, HSVToRGBRow_8u<3>)
MOX_MODEL_EXPORT(moxiHSVToRGB_8u_AC4R, Mox8u, HSVToRGBRow_8u<4>)
MOX_MODEL_EXPORT(moxiHSVToRGB_16u_C3R, Mox16u, HSVToRGBRow_16u<3>)
MOX_MODEL_EXPORT(moxiHSVToRGB_16u_AC4R, Mox16u, HSVToRGBRow_16u<4>)
