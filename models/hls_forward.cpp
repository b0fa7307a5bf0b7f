// RGB and BGR to HLS (double hexcone), 8u / 16u / 16s / 32f.
//
// Integer forms, per pixel, in single precision: max, min, d = max - min, sum = min + max,
// L = 0.5 sum; den = sum when L is at most half the scale, else twice the scale minus sum;
// S = (d * r(den)) * scale; hue = offset + (((X - Y) * 60) * r(d)) with (X, Y, offset) =
// (G, B, 0) where R is the maximum, else (B, R, 120) where G is, else (R, G, 240), plus 360
// when negative; H = hue * (scale / 360). Results truncated; a grey pixel (d = 0) has H = S = 0.
// r is the rcpps estimate (r0) or the estimate refined by one Newton step (r1): 8u and BGR
// vector groups use r0, their single pixels r1, the 16-bit kernels r1 throughout. Vector lanes
// of grey pixels add 0.5 to d and sum before the reciprocals (no estimate of 0 is formed) and
// mask H and S to 0.
// 32f: the same model with exact divisions, H = hue / 360, nothing clamped, grey when d is at
// most 2^-23.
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

// Scales of the integer forms (IEEE single bits).
struct Hls8uScales {
  static constexpr uint32_t kHalf = 0x42FF0000, kTwice = 0x43FF0000, kSat = 0x437F0000,
                            kHue = 0x3F355555;
};
struct Hls16Scales {
  static constexpr uint32_t kHalf = 0x46FFFF00, kTwice = 0x47FFFF00, kSat = 0x477FFF00,
                            kHue = 0x43360AAB;
};

// The integer model on four lanes: c[0..2] = R, G, B in, H, L, S out (as floats before the
// truncation; H and S are 0 in grey lanes).
template <class K, Recip kR>
inline void HlsFromRgbLanes(__m128 c[3]) {
  const __m128 r = c[0], g = c[1], b = c[2];
  const __m128 mx = _mm_max_ps(_mm_max_ps(r, g), b);
  const __m128 mn = _mm_min_ps(_mm_min_ps(r, g), b);
  __m128 d = _mm_sub_ps(mx, mn);
  __m128 sum = _mm_add_ps(mn, mx);
  const __m128 l = _mm_mul_ps(_mm_set1_ps(0.5f), sum);
  const __m128 grey = _mm_cmpeq_ps(d, _mm_setzero_ps());
  const __m128 nudge = _mm_and_ps(grey, _mm_set1_ps(0.5f));
  d = _mm_add_ps(d, nudge);
  sum = _mm_add_ps(sum, nudge);
  const __m128 den = Select(_mm_cmple_ps(l, simd::SplatF32Bits(K::kHalf)), sum,
                            _mm_sub_ps(simd::SplatF32Bits(K::kTwice), sum));
  const __m128 s = _mm_mul_ps(_mm_mul_ps(d, Rcp<kR>(den)), simd::SplatF32Bits(K::kSat));
  const __m128 isR = _mm_cmpeq_ps(r, mx);
  const __m128 isG = _mm_andnot_ps(isR, _mm_cmpeq_ps(g, mx));
  const __m128 diff =
      Select(isR, _mm_sub_ps(g, b), Select(isG, _mm_sub_ps(b, r), _mm_sub_ps(r, g)));
  const __m128 offset =
      Select(isR, _mm_setzero_ps(), Select(isG, _mm_set1_ps(120.0f), _mm_set1_ps(240.0f)));
  __m128 hue = _mm_add_ps(offset, _mm_mul_ps(_mm_mul_ps(diff, _mm_set1_ps(60.0f)), Rcp<kR>(d)));
  hue = _mm_add_ps(hue, _mm_and_ps(_mm_cmplt_ps(hue, _mm_setzero_ps()), _mm_set1_ps(360.0f)));
  c[0] = _mm_andnot_ps(grey, _mm_mul_ps(hue, simd::SplatF32Bits(K::kHue)));
  c[1] = l;
  c[2] = _mm_andnot_ps(grey, s);
}

// One pixel through the lanes (broadcast, so every lane computes the same pixel).
template <class K, Recip kR>
inline void HlsFromRgbPixel(const int in[3], int out[3]) {
  __m128 c[3] = {_mm_set1_ps(float(in[0])), _mm_set1_ps(float(in[1])), _mm_set1_ps(float(in[2]))};
  HlsFromRgbLanes<K, kR>(c);
  for (int k = 0; k < 3; ++k) out[k] = _mm_cvttss_si32(c[k]);
}

// ---- 8u RGB -------------------------------------------------------------------------------------

struct HlsForm8u {
  static void Body(__m128i c[3]) {
    __m128 lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
      lo[k] = simd::U16LoToF(c[k]);
      hi[k] = simd::U16HiToF(c[k]);
    }
    HlsFromRgbLanes<Hls8uScales, Recip::kEstimate>(lo);
    HlsFromRgbLanes<Hls8uScales, Recip::kEstimate>(hi);
    for (int k = 0; k < 3; ++k)
      c[k] = _mm_packs_epi32(simd::TruncToI32x4(lo[k]), simd::TruncToI32x4(hi[k]));
  }
  static void Tail(const int in[3], int out[3]) {
    HlsFromRgbPixel<Hls8uScales, Recip::kRefined>(in, out);
  }
};

template <int kCh>
void RGBToHLSRow_8u(const Mox8u* s, Mox8u* d, int w) {
  BytePixelRow<kCh, HlsForm8u>(s, d, w);
}

// ---- 16u / 16s RGB ------------------------------------------------------------------------------

struct HlsForm16 {
  static constexpr Rounding kRounding = Rounding::kTrunc;
  static void Apply(__m128 c[3]) { HlsFromRgbLanes<Hls16Scales, Recip::kRefined>(c); }
};

template <class T, int kCh>
void RGBToHLSRow_16(const T* s, T* d, int w) {
  Word16PixelRow<T, kCh, HlsForm16>(s, d, w);
}

// ---- 32f RGB ------------------------------------------------------------------------------------

struct HlsForm32f {
  static void Apply(__m128 c[3]) {
    const __m128 r = c[0], g = c[1], b = c[2];
    const __m128 mx = _mm_max_ps(_mm_max_ps(r, g), b);  // m > B ? m : B, m = R > G ? R : G
    const __m128 mn = _mm_min_ps(b, _mm_min_ps(g, r));  // B < n ? B : n, n = G < R ? G : R
    const __m128 d = _mm_sub_ps(mx, mn);
    const __m128 sum = _mm_add_ps(mn, mx);
    const __m128 l = _mm_mul_ps(_mm_set1_ps(0.5f), sum);
    const __m128 grey = _mm_cmple_ps(d, simd::SplatF32Bits(0x34000000));
    const __m128 den =
        Select(_mm_cmple_ps(l, _mm_set1_ps(0.5f)), sum, _mm_sub_ps(_mm_set1_ps(2.0f), sum));
    const __m128 s = _mm_div_ps(d, den);
    const __m128 isR = _mm_cmpeq_ps(r, mx);
    const __m128 isG = _mm_andnot_ps(isR, _mm_cmpeq_ps(g, mx));
    const __m128 diff =
        Select(isR, _mm_sub_ps(g, b), Select(isG, _mm_sub_ps(b, r), _mm_sub_ps(r, g)));
    const __m128 q = _mm_div_ps(_mm_mul_ps(diff, _mm_set1_ps(60.0f)), d);
    __m128 hue =
        Select(isR, q, _mm_add_ps(Select(isG, _mm_set1_ps(120.0f), _mm_set1_ps(240.0f)), q));
    hue = Select(_mm_cmplt_ps(hue, _mm_setzero_ps()), _mm_add_ps(hue, _mm_set1_ps(360.0f)), hue);
    c[0] = _mm_andnot_ps(grey, _mm_div_ps(hue, _mm_set1_ps(360.0f)));
    c[1] = l;
    c[2] = _mm_andnot_ps(grey, s);
  }
};

template <int kCh>
void RGBToHLSRow_32f(const Mox32f* s, Mox32f* d, int w) {
  FloatPixelRow<kCh, HlsForm32f>(s, d, w);
}

// ---- 8u BGR layouts -----------------------------------------------------------------------------

// Four pixels of the four-plane register [B | G | R | A] to [H | L | S | A] (r0), and one
// pixel (r1).
struct HlsFromBgr {
  static __m128i Group(__m128i v) {
    __m128 c[3] = {PlaneToF<2>(v), PlaneToF<1>(v), PlaneToF<0>(v)};
    HlsFromRgbLanes<Hls8uScales, Recip::kEstimate>(c);
    return PlanesFromI32(simd::TruncToI32x4(c[0]), simd::TruncToI32x4(c[1]),
                         simd::TruncToI32x4(c[2]), v);
  }
  static void Pixel(const int in[4], int out[4]) {
    const int rgb[3] = {in[2], in[1], in[0]};
    HlsFromRgbPixel<Hls8uScales, Recip::kRefined>(rgb, out);
    out[3] = in[3];
  }
};

template <class In, class Out>
void BGRToHLSRow(const In& in, const Out& out, int w) {
  Group4Row(in, out, w, HlsFromBgr::Group, HlsFromBgr::Pixel);
}

// The BGR interleaved-to-interleaved row: the store form follows the destination row address
// (a multiple of 8: 8-byte stores, of 4: 4-byte stores, both writing byte 3 back as read;
// otherwise 2-byte and 1-byte stores that leave byte 3 alone).
void BGRToHLSRow_8u_AC4(const Mox8u* s, Mox8u* d, int w) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(d);
  const PixelsIn<4> in{s};
  if ((a & 7) == 0)
    BGRToHLSRow(in, PixelsOutKeep4<8>{d}, w);
  else if ((a & 3) == 0)
    BGRToHLSRow(in, PixelsOutKeep4<4>{d}, w);
  else
    BGRToHLSRow(in, PixelsOut3Of4{d}, w);
}

}  // namespace
}  // namespace models
}  // namespace mox

using namespace mox;
using namespace mox::models;

MOX_MODEL_EXPORT(moxiRGBToHLS_8u_C3R, Mox8u, RGBToHLSRow_8u<3>)
MOX_MODEL_EXPORT(moxiRGBToHLS_8u_AC4R, Mox8u, RGBToHLSRow_8u<4>)
MOX_MODEL_EXPORT(moxiRGBToHLS_16u_C3R, Mox16u, (RGBToHLSRow_16<Mox16u, 3>))
MOX_MODEL_EXPORT(moxiRGBToHLS_16u_AC4R, Mox16u, (RGBToHLSRow_16<Mox16u, 4>))
MOX_MODEL_EXPORT(moxiRGBToHLS_16s_C3R, Mox16s, (RGBToHLSRow_16<Mox16s, 3>))
MOX_MODEL_EXPORT(moxiRGBToHLS_16s_AC4R, Mox16s, (RGBToHLSRow_16<Mox16s, 4>))
MOX_MODEL_EXPORT(moxiRGBToHLS_32f_C3R, Mox32f, RGBToHLSRow_32f<3>)
MOX_MODEL_EXPORT(moxiRGBToHLS_32f_AC4R, Mox32f, RGBToHLSRow_32f<4>)

// Interleaved to interleaved: size before pitches.
MoxResult mox::impl::moxiBGRToHLS_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                          MoxImageSize roi) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), SizeCheck(roi, 1, 1), PitchCheck(srcPitch, dstPitch)))
    return r;
  ForEachRow(roi.height, [&](int y) {
    BGRToHLSRow_8u_AC4(ByteRowAt(src, y, srcPitch), ByteRowAt(dst, y, dstPitch), roi.width);
  });
  return moxOk;
}

// The planar forms: every pointer, then the pitches, then the size (Group4Image).
MoxResult mox::impl::moxiBGRToHLS_8u_AC4P4R(const Mox8u* src, int srcPitch, Mox8u* const dst[4],
                                            int dstPitch, MoxImageSize roi) {
  return Group4Image<PixelsIn<4>, PlanesOut<4>, HlsFromBgr>(src, srcPitch, dst, dstPitch, roi);
}
MoxResult mox::impl::moxiBGRToHLS_8u_AP4C4R(const Mox8u* const src[4], int srcPitch, Mox8u* dst,
                                            int dstPitch, MoxImageSize roi) {
  return Group4Image<PlanesIn<4>, PixelsOut<4>, HlsFromBgr>(src, srcPitch, dst, dstPitch, roi);
}
MoxResult mox::impl::moxiBGRToHLS_8u_AP4R(const Mox8u* const src[4], int srcPitch,
                                          Mox8u* const dst[4], int dstPitch, MoxImageSize roi) {
  return Group4Image<PlanesIn<4>, PlanesOut<4>, HlsFromBgr>(src, srcPitch, dst, dstPitch, roi);
}
MoxResult mox::impl::moxiBGRToHLS_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                           int dstPitch, MoxImageSize roi) {
  return Group4Image<PixelsIn<3>, PlanesOut<3>, HlsFromBgr>(src, srcPitch, dst, dstPitch, roi);
}
MoxResult mox::impl::moxiBGRToHLS_8u_P3C3R(const Mox8u* const src[3], int srcPitch, Mox8u* dst,
                                           int dstPitch, MoxImageSize roi) {
  return Group4Image<PlanesIn<3>, PixelsOut<3>, HlsFromBgr>(src, srcPitch, dst, dstPitch, roi);
}
MoxResult mox::impl::moxiBGRToHLS_8u_P3R(const Mox8u* const src[3], int srcPitch,
                                         Mox8u* const dst[3], int dstPitch, MoxImageSize roi) {
  return Group4Image<PlanesIn<3>, PlanesOut<3>, HlsFromBgr>(src, srcPitch, dst, dstPitch, roi);
}
