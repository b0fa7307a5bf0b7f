// Row-pair kernels of the 4:2:0 decoders to 8-bit interleaved RGB/BGR.
//
// A 4:2:0 row pair is two luma rows, one chroma row (planar Cb and Cr, or interleaved pairs) and
// two destination rows. Chroma sample j serves pixels 2j and 2j+1 of both rows.
//
// The kernels use the shared vector forms of dec_forms.h in their split shape: in signed 16-bit
// lanes and for each channel,
//     out = clamp255((L(Y) + T(Cb, Cr)) >> kShift)
// where L is the luma term and T the chroma term of the channel, the rounding term and any
// folded offsets included; the chroma terms of a sample are formed once for its four pixels.
// The products are signed high products: mulhi(a, k) = floor(a * k / 65536).
//
// A row pair is split into zones that depend only on the pair count P:
//   - whole blocks of 8 pairs (16 pixels) from the row start with the vector form,
//   - the rest of the vector zone (fewer than 8 pairs) with the same vector form run on a
//     zero-padded copy of the inputs, only the covered bytes being stored,
//   - the remaining pairs one at a time with the kernel's scalar form (if any).
#ifndef MOXCC_LUMACHROMA_DECODE8_DEC420_KERNELS_H
#define MOXCC_LUMACHROMA_DECODE8_DEC420_KERNELS_H

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "lumachroma/common/clip_table.h"
#include "lumachroma/common/decoder_coeffs.h"
#include "lumachroma/decode8/dec_forms.h"
#include "moxcc.h"

// The five coefficients of a DecCoeff as template arguments.
#define MOX_DEC_ABCDE(k) (k).a, (k).b, (k).c, (k).d, (k).e

namespace mox {
namespace dec420 {

// ---- forms with fixed coefficients --------------------------------------------------------------

// A shared vector form (dec_forms.h) with its coefficients and folds fixed at compile time, in the
// split shape the row-pair kernels use: the chroma terms of a sample once, then the luma term of
// each of its four pixels.
template <class Form, int kA, int kB, int kC, int kD, int kE, int kFoldR = 0, int kFoldG = 0,
          int kFoldB = 0>
struct VecForm {
  static inline dec::VecK K() {
    return dec::MakeVecK(DecCoeff{kA, kB, kC, kD, kE}, DecFold{kFoldR, kFoldG, kFoldB});
  }
  // y: 8 lanes of luma bytes, zero-extended.
  static inline __m128i LumaTerm(__m128i y) { return Form::LumaTerm(y, K()); }
  // cb, cr: 8 lanes of chroma bytes, zero-extended. Yields the three chroma terms.
  static inline void ChromaTerms(__m128i cb, __m128i cr, __m128i& tr, __m128i& tg, __m128i& tb) {
    Form::ChromaTerms(cb, cr, K(), tr, tg, tb);
  }
  // Luma term plus chroma term of one channel, shifted.
  static inline __m128i Finish(__m128i luma, __m128i term) { return Form::Finish(luma, term); }
};

// The shared scalar form with kS fraction bits (dec_forms.h) and fixed coefficients.
template <int kS, bool kLumaOffset, bool kRounded, int kA, int kB, int kC, int kD, int kE>
struct ScalarForm {
  using Form = dec::ScalarForm<kS, kLumaOffset, kRounded>;
  using Terms = typename Form::Terms;
  static constexpr DecCoeff kK{kA, kB, kC, kD, kE};
  static inline Terms ChromaTerms(int cb, int cr) { return Form::ChromaTerms(kK, cb, cr); }
  static inline void Pixel(int y, const Terms& t, uint8_t& r, uint8_t& g, uint8_t& b) {
    Form::Pixel(kK, y, t, r, g, b);
  }
};

// Marker for kernels without a scalar zone.
struct NoScalar {};

// ---- chroma sources -----------------------------------------------------------------------------

// Two chroma planes (one row each).
struct PlanarChroma {
  const uint8_t* cb;
  const uint8_t* cr;
  // Samples j..j+7, zero-extended to 8 lanes.
  inline void Load8(int j, __m128i& vcb, __m128i& vcr) const {
    const __m128i z = _mm_setzero_si128();
    vcb = _mm_unpacklo_epi8(simd::Load8(cb + j), z);
    vcr = _mm_unpacklo_epi8(simd::Load8(cr + j), z);
  }
  // Samples j..j+n-1 (n < 8), the other lanes 0.
  inline void LoadPartial(int j, int n, __m128i& vcb, __m128i& vcr) const {
    const __m128i z = _mm_setzero_si128();
    vcb = _mm_unpacklo_epi8(simd::LoadPartial(cb + j, static_cast<size_t>(n)), z);
    vcr = _mm_unpacklo_epi8(simd::LoadPartial(cr + j, static_cast<size_t>(n)), z);
  }
  inline int Cb(int j) const { return cb[j]; }
  inline int Cr(int j) const { return cr[j]; }
};

// One plane of interleaved chroma pairs: Cb at even bytes when kCbFirst, else Cr.
template <bool kCbFirst>
struct InterleavedChroma {
  const uint8_t* c;
  static inline void Split(__m128i pairs, __m128i& vcb, __m128i& vcr) {
    const __m128i even = _mm_and_si128(pairs, _mm_set1_epi16(0x00ff));
    const __m128i odd = _mm_srli_epi16(pairs, 8);
    vcb = kCbFirst ? even : odd;
    vcr = kCbFirst ? odd : even;
  }
  inline void Load8(int j, __m128i& vcb, __m128i& vcr) const {
    Split(simd::Load16(c + 2 * j), vcb, vcr);
  }
  inline void LoadPartial(int j, int n, __m128i& vcb, __m128i& vcr) const {
    Split(simd::LoadPartial(c + 2 * j, static_cast<size_t>(2 * n)), vcb, vcr);
  }
  inline int Cb(int j) const { return c[2 * j + (kCbFirst ? 0 : 1)]; }
  inline int Cr(int j) const { return c[2 * j + (kCbFirst ? 1 : 0)]; }
};

// ---- destination layouts ------------------------------------------------------------------------

// kChannels 3 or 4 bytes per pixel; kRgb: R first, else B first; four-channel pixels end with
// the alpha byte. The stores are the shared interleaving stores of dec_forms.h.
template <int kChannels, bool kRgb>
struct Interleaved {
  static constexpr int kBytesPerPixel = kChannels;

  // Writes 16 pixels from channel vectors r, g, b (and alpha) at p.
  template <bool kAligned>
  static inline void Store16(uint8_t* p, __m128i r, __m128i g, __m128i b, __m128i a) {
    if constexpr (kChannels == 3)
      dec::StoreC3x16<!kRgb, kAligned>(p, r, g, b);
    else
      dec::StoreC4x16<!kRgb, kAligned>(p, r, g, b, a);
  }

  static inline void StorePixel(uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    p[0] = kRgb ? r : b;
    p[1] = g;
    p[2] = kRgb ? b : r;
    if constexpr (kChannels == 4) p[3] = a;
  }
};

// ---- block and row-pair kernels -----------------------------------------------------------------

// One destination row of 16 pixels: luma bytes `y16` and the per-pixel chroma terms of pixels
// 0..7 (lo) and 8..15 (hi).
template <class V, class Layout, bool kAligned>
inline void ConvertBlock16(__m128i y16, const __m128i (&lo)[3], const __m128i (&hi)[3],
                           __m128i alpha, uint8_t* d) {
  const __m128i z = _mm_setzero_si128();
  const __m128i l0 = V::LumaTerm(_mm_unpacklo_epi8(y16, z));
  const __m128i l1 = V::LumaTerm(_mm_unpackhi_epi8(y16, z));
  const __m128i r = _mm_packus_epi16(V::Finish(l0, lo[0]), V::Finish(l1, hi[0]));
  const __m128i g = _mm_packus_epi16(V::Finish(l0, lo[1]), V::Finish(l1, hi[1]));
  const __m128i b = _mm_packus_epi16(V::Finish(l0, lo[2]), V::Finish(l1, hi[2]));
  Layout::template Store16<kAligned>(d, r, g, b, alpha);
}

// Eight pairs of a row pair with replicated chroma (8 lanes, one per chroma sample).
template <class V, class Layout, bool kAligned>
inline void ConvertBlock8Pairs(__m128i y0, __m128i y1, __m128i cb, __m128i cr, __m128i alpha,
                               uint8_t* d0, uint8_t* d1) {
  __m128i t[3];
  V::ChromaTerms(cb, cr, t[0], t[1], t[2]);
  const __m128i lo[3] = {_mm_unpacklo_epi16(t[0], t[0]), _mm_unpacklo_epi16(t[1], t[1]),
                         _mm_unpacklo_epi16(t[2], t[2])};
  const __m128i hi[3] = {_mm_unpackhi_epi16(t[0], t[0]), _mm_unpackhi_epi16(t[1], t[1]),
                         _mm_unpackhi_epi16(t[2], t[2])};
  ConvertBlock16<V, Layout, kAligned>(y0, lo, hi, alpha, d0);
  ConvertBlock16<V, Layout, kAligned>(y1, lo, hi, alpha, d1);
}

// Pair j of a row pair (pixels 2j and 2j+1 of both rows) in the scalar form S: `even` holds
// the chroma terms of pixels 2j, `odd` those of pixels 2j+1.
template <class S, class Layout>
inline void ScalarPair(const uint8_t* y0, const uint8_t* y1, uint8_t* d0, uint8_t* d1, int j,
                       const typename S::Terms& even, const typename S::Terms& odd,
                       uint8_t alphaByte) {
  constexpr ptrdiff_t bpp = Layout::kBytesPerPixel;
  const ptrdiff_t o = 2 * bpp * j;
  uint8_t r, g, b;
  S::Pixel(y0[2 * j], even, r, g, b);
  Layout::StorePixel(d0 + o, r, g, b, alphaByte);
  S::Pixel(y0[2 * j + 1], odd, r, g, b);
  Layout::StorePixel(d0 + o + bpp, r, g, b, alphaByte);
  S::Pixel(y1[2 * j], even, r, g, b);
  Layout::StorePixel(d1 + o, r, g, b, alphaByte);
  S::Pixel(y1[2 * j + 1], odd, r, g, b);
  Layout::StorePixel(d1 + o + bpp, r, g, b, alphaByte);
}

// Which pairs of a row use the vector form.
enum class Zone {
  AllPairs,  // every pair (no scalar form)
  Quads,     // pairs 0 .. 4*floor(P/4)-1; the rest scalar
  EvenPairs  // pairs 0 .. 2*floor(P/2)-1; an odd last pair scalar
};

inline int VectorPairs(Zone z, int pairs) {
  switch (z) {
    case Zone::AllPairs:
      return pairs;
    case Zone::Quads:
      return pairs & ~3;
    case Zone::EvenPairs:
    default:
      return pairs & ~1;
  }
}

// Converts one row pair of P chroma pairs. kAligned: the luma rows and destination rows are
// 16-byte aligned (used for whole 8-pair blocks only).
template <class V, class S, Zone kZone, class Layout, bool kAligned, class ChromaSrc>
void PairRow(const uint8_t* y0, const uint8_t* y1, const ChromaSrc& ch, uint8_t* d0, uint8_t* d1,
             int pairs, uint8_t alphaByte) {
  constexpr ptrdiff_t bpp = Layout::kBytesPerPixel;  // offsets in ptrdiff_t: no int overflow
  const __m128i alpha = _mm_set1_epi8(static_cast<char>(alphaByte));
  const int vec = VectorPairs(kZone, pairs);
  int j = 0;
  for (; j + 8 <= vec; j += 8) {
    __m128i cb, cr;
    ch.Load8(j, cb, cr);
    const __m128i l0 = simd::Load16<kAligned>(y0 + 2 * j);
    const __m128i l1 = simd::Load16<kAligned>(y1 + 2 * j);
    ConvertBlock8Pairs<V, Layout, kAligned>(l0, l1, cb, cr, alpha, d0 + 2 * bpp * j,
                                            d1 + 2 * bpp * j);
  }
  if (j < vec) {
    // Fewer than 8 pairs left in the vector zone: the same block arithmetic on zero-padded
    // copies; only the bytes of the real pairs are stored.
    const int n = vec - j;
    alignas(16) uint8_t o0[64], o1[64];
    __m128i cb, cr;
    ch.LoadPartial(j, n, cb, cr);
    ConvertBlock8Pairs<V, Layout, true>(simd::LoadPartial(y0 + 2 * j, static_cast<size_t>(2 * n)),
                                        simd::LoadPartial(y1 + 2 * j, static_cast<size_t>(2 * n)),
                                        cb, cr, alpha, o0, o1);
    std::memcpy(d0 + 2 * bpp * j, o0, static_cast<size_t>(2 * bpp * n));
    std::memcpy(d1 + 2 * bpp * j, o1, static_cast<size_t>(2 * bpp * n));
    j = vec;
  }
  if constexpr (!std::is_same<S, NoScalar>::value) {
    for (; j < pairs; ++j) {
      const typename S::Terms t = S::ChromaTerms(ch.Cb(j), ch.Cr(j));
      ScalarPair<S, Layout>(y0, y1, d0, d1, j, t, t, alphaByte);
    }
  }
}

// Walks the Q row pairs of a three-plane source: plane 0 luma, planes 1 and 2 chroma (Cb, Cr in
// this order, or Cr, Cb when kCrFirst), one pitch per plane.
template <class V, class S, Zone kZone, class Layout, bool kAligned, bool kCrFirst>
void ThreePlaneDriver(const uint8_t* const src[3], const int srcPitch[3], uint8_t* dst,
                      int dstPitch, int pairs, int rowPairs, uint8_t alpha) {
  const int cbPlane = kCrFirst ? 2 : 1, crPlane = kCrFirst ? 1 : 2;
  for (int i = 0; i < rowPairs; ++i) {
    const uint8_t* y0 = RowAt(src[0], 2 * i, srcPitch[0]);
    const uint8_t* y1 = y0 + srcPitch[0];
    const PlanarChroma ch{src[cbPlane] + static_cast<ptrdiff_t>(i) * srcPitch[cbPlane],
                          src[crPlane] + static_cast<ptrdiff_t>(i) * srcPitch[crPlane]};
    uint8_t* d0 = RowAt(dst, 2 * i, dstPitch);
    uint8_t* d1 = d0 + dstPitch;
    PairRow<V, S, kZone, Layout, kAligned>(y0, y1, ch, d0, d1, pairs, alpha);
  }
}

// Walks the Q row pairs of a two-plane source (luma plane, interleaved chroma plane).
template <class V, class Layout, bool kCbFirst>
void TwoPlaneDriver(const uint8_t* srcLuma, int srcLumaPitch, const uint8_t* srcChroma,
                    int srcChromaPitch, uint8_t* dst, int dstPitch, int pairs, int rowPairs,
                    uint8_t alpha) {
  for (int i = 0; i < rowPairs; ++i) {
    const uint8_t* y0 = RowAt(srcLuma, 2 * i, srcLumaPitch);
    const uint8_t* y1 = y0 + srcLumaPitch;
    const InterleavedChroma<kCbFirst> ch{RowAt(srcChroma, i, srcChromaPitch)};
    uint8_t* d0 = RowAt(dst, 2 * i, dstPitch);
    uint8_t* d1 = d0 + dstPitch;
    PairRow<V, NoScalar, Zone::AllPairs, Layout, false>(y0, y1, ch, d0, d1, pairs, alpha);
  }
}

}  // namespace dec420
}  // namespace mox

#endif
