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
// A row pair (PairRow) is split into zones that depend only on the pair count P: the vector
// zone [0, VectorPairs(zone, P)) of the kernel's Zone, in whole blocks of 8 pairs (16 pixels)
// from the row start and then the rest of it (fewer than 8 pairs) in the same vector form run
// on a zero-padded copy of the inputs, only the covered bytes being stored; then the remaining
// pairs one at a time in the kernel's scalar form (if any).
#ifndef MOXCC_LUMACHROMA_DECODE8_DEC420_KERNELS_H
#define MOXCC_LUMACHROMA_DECODE8_DEC420_KERNELS_H

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/simd.h"
#include "lumachroma/common/clip_table.h"
#include "lumachroma/common/decoder_coeffs.h"
#include "lumachroma/common/layout_names.h"
#include "lumachroma/decode8/dec_forms.h"
#include "moxcc.h"

namespace mox {
namespace dec420 {

// ---- forms with fixed coefficients --------------------------------------------------------------

using dec::Chroma;
using dec::Luma;
using dec::Order;
using dec::Round;

// No folded offsets (the forms that centre their samples).
inline constexpr DecFold kNoFold{0, 0, 0};

// A shared vector form (dec_forms.h) with its coefficient set kK and folds kF fixed at compile
// time, in the split shape the row-pair kernels use: the chroma terms of a sample once, then the
// luma term of each of its four pixels.
template <class Form, const DecCoeff& kK, const DecFold& kF = kNoFold>
struct VecForm {
  static inline dec::VecK K() { return dec::MakeVecK(kK, kF); }
  // y: 8 lanes of luma bytes, zero-extended.
  static inline __m128i LumaTerm(__m128i y) { return Form::LumaTerm(y, K()); }
  // cb, cr: 8 lanes of chroma bytes, zero-extended. Yields the three chroma terms.
  static inline void ChromaTerms(__m128i cb, __m128i cr, __m128i& tr, __m128i& tg, __m128i& tb) {
    Form::ChromaTerms(cb, cr, K(), tr, tg, tb);
  }
  // Luma term plus chroma term of one channel, shifted.
  static inline __m128i Finish(__m128i luma, __m128i term) { return Form::Finish(luma, term); }
};

// The shared scalar form with kS fraction bits (dec_forms.h) and the fixed coefficient set kK.
template <int kS, Luma kLuma, Round kRound, const DecCoeff& kK>
struct ScalarForm {
  using Form = dec::ScalarForm<kS, kLuma, kRound>;
  using Terms = typename Form::Terms;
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
    vcb = simd::Load8Lanes(cb + j);
    vcr = simd::Load8Lanes(cr + j);
  }
  // Samples j..j+n-1 (n < 8), the other lanes 0.
  inline void LoadPartial(int j, int n, __m128i& vcb, __m128i& vcr) const {
    vcb = simd::WidenLo(simd::LoadPartial(cb + j, static_cast<size_t>(n)));
    vcr = simd::WidenLo(simd::LoadPartial(cr + j, static_cast<size_t>(n)));
  }
  inline int Cb(int j) const { return cb[j]; }
  inline int Cr(int j) const { return cr[j]; }
};

// One plane of interleaved chroma pairs: Cb at even bytes (Chroma::kCbFirst), or Cr.
template <Chroma kChroma>
struct InterleavedChroma {
  static constexpr bool kCbFirst = kChroma == Chroma::kCbFirst;
  const uint8_t* c;
  static inline void Split(__m128i pairs, __m128i& vcb, __m128i& vcr) {
    const __m128i even = simd::EvenBytes(pairs);
    const __m128i odd = simd::OddBytes(pairs);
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

// kChannels 3 or 4 bytes per pixel in the channel order kOrder; four-channel pixels end with
// the alpha byte. The stores are the shared interleaving stores of dec_forms.h.
template <int kChannels, Order kOrder>
struct Interleaved {
  static constexpr bool kRgb = kOrder == Order::kRgb;
  static constexpr int kBytesPerPixel = kChannels;

  // Writes 16 pixels from channel vectors r, g, b (and alpha) at p.
  template <bool kAligned>
  static inline void Store16(uint8_t* p, __m128i r, __m128i g, __m128i b, __m128i a) {
    if constexpr (kChannels == 3)
      dec::StoreC3x16<kOrder, kAligned>(p, r, g, b);
    else
      dec::StoreC4x16<kOrder, kAligned>(p, r, g, b, a);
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
  const __m128i l0 = V::LumaTerm(simd::WidenLo(y16));
  const __m128i l1 = V::LumaTerm(simd::WidenHi(y16));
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
  Quads,     // pairs [0, WholeBlocks<4>(P)); the rest scalar
  EvenPairs  // pairs [0, WholeBlocks<2>(P)); an odd last pair scalar
};

inline int VectorPairs(Zone z, int pairs) {
  switch (z) {
    case Zone::AllPairs:
      return pairs;
    case Zone::Quads:
      return WholeBlocks<4>(pairs);
    case Zone::EvenPairs:
    default:
      return WholeBlocks<2>(pairs);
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
    ConvertBlock8Pairs<V, Layout, simd::kAligned>(
        simd::LoadPartial(y0 + 2 * j, static_cast<size_t>(2 * n)),
        simd::LoadPartial(y1 + 2 * j, static_cast<size_t>(2 * n)), cb, cr, alpha, o0, o1);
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

// Walks the row pairs of a three-plane source: plane 0 luma, planes 1 and 2 chroma in the order
// kChroma (Cb, Cr or Cr, Cb), one pitch per plane.
template <class V, class S, Zone kZone, class Layout, bool kAligned, Chroma kChroma>
void ThreePlaneDriver(const uint8_t* const src[3], const int srcPitch[3], uint8_t* dst,
                      ptrdiff_t dstPitch, int pairs, int rowPairs, uint8_t alpha) {
  constexpr bool kCrFirst = kChroma == Chroma::kCrFirst;
  const int cbPlane = kCrFirst ? 2 : 1, crPlane = kCrFirst ? 1 : 2;
  for (int i = 0; i < rowPairs; ++i) {
    const uint8_t* y0 = RowAt(src[0], 2 * i, srcPitch[0]);
    const uint8_t* y1 = y0 + srcPitch[0];
    const PlanarChroma ch{RowAt(src[cbPlane], i, srcPitch[cbPlane]),
                          RowAt(src[crPlane], i, srcPitch[crPlane])};
    uint8_t* d0 = RowAt(dst, 2 * i, dstPitch);
    uint8_t* d1 = d0 + dstPitch;
    PairRow<V, S, kZone, Layout, kAligned>(y0, y1, ch, d0, d1, pairs, alpha);
  }
}

// Walks the row pairs of a two-plane source (luma plane, interleaved chroma plane with its pairs
// in the order kChroma).
template <class V, class Layout, Chroma kChroma>
void TwoPlaneDriver(const uint8_t* srcLuma, int srcLumaPitch, const uint8_t* srcChroma,
                    int srcChromaPitch, uint8_t* dst, int dstPitch, int pairs, int rowPairs,
                    uint8_t alpha) {
  for (int i = 0; i < rowPairs; ++i) {
    const uint8_t* y0 = RowAt(srcLuma, 2 * i, srcLumaPitch);
    const uint8_t* y1 = y0 + srcLumaPitch;
    const InterleavedChroma<kChroma> ch{RowAt(srcChroma, i, srcChromaPitch)};
    uint8_t* d0 = RowAt(dst, 2 * i, dstPitch);
    uint8_t* d1 = d0 + dstPitch;
    PairRow<V, NoScalar, Zone::AllPairs, Layout, simd::kUnaligned>(y0, y1, ch, d0, d1, pairs,
                                                                   alpha);
  }
}

}  // namespace dec420
}  // namespace mox

#endif
