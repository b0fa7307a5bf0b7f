// Building blocks of the 4:2:2 decoders (packed YCbCr / YCrCb / YUV / CbYCr and three-plane
// sources to interleaved or planar 8-bit RGB): the scalar formulas as pixels, the named vector
// forms bound to their coefficient sets, source readers, block and row drivers. The vector forms
// and the destination writers are the shared ones of dec_forms.h. Everything here is internal.
//
// Vector lanes hold raw bytes 0..255 (luma and the chroma that applies to each pixel, already
// repeated over both pixels of a pair); each form does its own scaling, so that one signed
// high-half multiply (_mm_mulhi_epi16, floor(a*b/65536)) yields every product in the form's
// fraction bits. All intermediate sums stay well inside a signed 16-bit lane, and the final
// narrowing (_mm_packus_epi16) clamps to 0..255.
#ifndef MOXCC_LUMACHROMA_DECODE8_DEC422_KERNELS_H
#define MOXCC_LUMACHROMA_DECODE8_DEC422_KERNELS_H

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/simd.h"
#include "lumachroma/common/clip_table.h"
#include "lumachroma/common/decoder_coeffs.h"
#include "lumachroma/common/layout_names.h"
#include "lumachroma/decode8/dec422_geometry.h"
#include "lumachroma/decode8/dec_forms.h"

namespace mox {
namespace dec422 {

using dec::Chroma;
using dec::Luma;
using dec::Order;
using dec::Round;

// ---- scalar formulas (32-bit, clamped through the shared table) ---------------------------------

struct Px {
  int r, g, b;
};

inline uint8_t Clip(int v) { return pClipTable8u[v]; }

// Q16 raw-byte form: the luma and chroma offsets folded into one constant per channel
// (truncating).
inline Px ScalarRawQ16(int y, int cb, int cr) {
  constexpr DecCoeff k = CoeffYCbCr601::kQ16;
  constexpr DecFold o = CoeffYCbCr601::kFoldQ16RawByte;
  const int yt = k.a * y;
  return {Clip((yt + k.b * cr - o.r) >> 16), Clip((yt - k.d * cb - k.c * cr + o.g) >> 16),
          Clip((yt + k.e * cb - o.b) >> 16)};
}

// The shared scalar form (see dec_forms.h) with the result as a pixel: (Y - 16) * a
// (Luma::Offset16) or Y << s (Luma::Weight1, weight exactly 1), chroma centred at 128, s
// fraction bits, Round::kNearest adding half a unit before the shift.
template <int kShift, Luma kLuma, Round kRound>
inline Px ScalarForm(const DecCoeff& k, int y, int cb, int cr) {
  uint8_t r, g, b;
  dec::ScalarForm<kShift, kLuma, kRound>::Run(k, y, cb, cr, r, g, b);
  return {r, g, b};
}

// ---- vector lanes -------------------------------------------------------------------------------

// Eight pixels in 16-bit lanes (luma, and the Cb / U and Cr / V that apply to each pixel), and
// the three channel sums before narrowing: the shared decoder vector types.
using dec::Lanes;
using dec::Rgb16;

// ---- sources ------------------------------------------------------------------------------------

// The byte order of a packed 4:2:2 pixel pair: Y0 C1 Y1 C2 (kLumaFirst) or C1 Y0 C2 Y1
// (kChromaFirst, the CbYCr order).
enum class PairBytes { kLumaFirst, kChromaFirst };

// Packed 4:2:2 row: pair k is Y(2k), C1(k), Y(2k+1), C2(k) at bytes 4k..4k+3, or C1(k), Y(2k),
// C2(k), Y(2k+1) (kBytes). kChroma: the first chroma byte of a pair is Cb (Chroma::kCbFirst:
// YCbCr, YUV and CbYCr orders) or Cr (Chroma::kCrFirst: YCrCb order). kAligned
// (simd::kAligned): the row start is 16-byte aligned, and the 8-pixel loads (at even multiples
// of 8 bytes) are aligned loads.
template <Chroma kChroma, PairBytes kBytes = PairBytes::kLumaFirst,
          bool kAligned = simd::kUnaligned>
struct PackedSrc {
  static constexpr bool kC1IsCb = kChroma == Chroma::kCbFirst;
  static constexpr bool kLumaFirst = kBytes == PairBytes::kLumaFirst;
  const uint8_t* row;
  static constexpr int kY = kLumaFirst ? 0 : 1;   // luma byte of a pixel within its two bytes
  static constexpr int kC1 = kLumaFirst ? 1 : 0;  // first chroma byte of a pair (second: +2)

  static Lanes Split(__m128i s) {
    const __m128i y = kLumaFirst ? simd::EvenBytes(s) : simd::OddBytes(s);
    constexpr int a = kC1, b = kC1 + 2;
    const __m128i c1 = _mm_shuffle_epi8(s, _mm_setr_epi8(a, -1, a, -1, a + 4, -1, a + 4, -1, a + 8,
                                                         -1, a + 8, -1, a + 12, -1, a + 12, -1));
    const __m128i c2 = _mm_shuffle_epi8(s, _mm_setr_epi8(b, -1, b, -1, b + 4, -1, b + 4, -1, b + 8,
                                                         -1, b + 8, -1, b + 12, -1, b + 12, -1));
    return kC1IsCb ? Lanes{y, c1, c2} : Lanes{y, c2, c1};
  }
  // Pixels x..x+7 (x even, x + 8 <= width).
  Lanes Load8(ptrdiff_t x) const { return Split(simd::Load16<kAligned>(row + 2 * x)); }
  // Pixels x..x+3 (x even, x + 4 <= width); the upper four lanes are zero.
  Lanes Load4(ptrdiff_t x) const { return Split(simd::Load8(row + 2 * x)); }
  // n pixels (n even, 0 < n < 8) from x; the other lanes are zero.
  Lanes LoadPartial(ptrdiff_t x, int n) const {
    return Split(simd::LoadPartial(row + 2 * x, size_t(2 * n)));
  }
  int Y(ptrdiff_t x) const { return row[2 * x + kY]; }
  // Chroma of the pixel pair starting at x (x even, x + 2 <= width).
  void PairChroma(ptrdiff_t x, int& cb, int& cr) const {
    const int c1 = row[2 * x + kC1], c2 = row[2 * x + kC1 + 2];
    cb = kC1IsCb ? c1 : c2;
    cr = kC1IsCb ? c2 : c1;
  }
  // Chroma of the odd last pixel x = width - 1: its own first-chroma byte, and the second-chroma
  // byte of the previous pair (for a row of one pixel, its own first-chroma byte again).
  void LastChroma(ptrdiff_t x, int& cb, int& cr) const {
    const int c1 = row[2 * x + kC1], c2 = x > 0 ? row[2 * x + kC1 - 2] : c1;
    cb = kC1IsCb ? c1 : c2;
    cr = kC1IsCb ? c2 : c1;
  }
};

// Three planes: Y, first chroma (Cb / U), second chroma (Cr / V) of half width; sample k
// serves pixels 2k and 2k+1, the last sample of an odd row serves the last pixel alone.
struct PlanarSrc {
  const uint8_t* y;
  const uint8_t* cb;
  const uint8_t* cr;

  // Row `row` of the planes p with the pitches of luma, first and second chroma.
  static PlanarSrc At(const uint8_t* const p[3], int row, ptrdiff_t py, ptrdiff_t pu,
                      ptrdiff_t pv) {
    return {RowAt(p[0], row, py), RowAt(p[1], row, pu), RowAt(p[2], row, pv)};
  }
  static PlanarSrc At(const uint8_t* const p[3], int row, const int pitch[3]) {
    return At(p, row, pitch[0], pitch[1], pitch[2]);
  }

  static __m128i Dup(__m128i c) {  // bytes c0 c1 c2 c3 ... -> 16-bit lanes c0 c0 c1 c1 ...
    return simd::WidenLo(_mm_unpacklo_epi8(c, c));
  }
  Lanes Load8(ptrdiff_t x) const {
    return {simd::Load8Lanes(y + x), Dup(simd::Load4(cb + x / 2)), Dup(simd::Load4(cr + x / 2))};
  }
  // Sixteen pixels from x with an aligned luma load (y + x a multiple of 16).
  void Load16Aligned(ptrdiff_t x, Lanes& lo, Lanes& hi) const {
    const __m128i yy = simd::Load16<simd::kAligned>(y + x);
    const __m128i u = simd::Load8(cb + x / 2);
    const __m128i v = simd::Load8(cr + x / 2);
    const __m128i uu = _mm_unpacklo_epi8(u, u), vv = _mm_unpacklo_epi8(v, v);
    lo = {simd::WidenLo(yy), simd::WidenLo(uu), simd::WidenLo(vv)};
    hi = {simd::WidenHi(yy), simd::WidenHi(uu), simd::WidenHi(vv)};
  }
  Lanes LoadPartial(ptrdiff_t x, int n) const {
    return {simd::WidenLo(simd::LoadPartial(y + x, size_t(n))),
            Dup(simd::LoadPartial(cb + x / 2, size_t(n / 2))),
            Dup(simd::LoadPartial(cr + x / 2, size_t(n / 2)))};
  }
  Lanes Load4(ptrdiff_t x) const { return LoadPartial(x, 4); }
  int Y(ptrdiff_t x) const { return y[x]; }
  void PairChroma(ptrdiff_t x, int& u, int& v) const {
    u = cb[x / 2];
    v = cr[x / 2];
  }
  void LastChroma(ptrdiff_t x, int& u, int& v) const { PairChroma(x, u, v); }
};

// ---- destinations -------------------------------------------------------------------------------

// The shared destination accessors (dec_forms.h): three bytes per pixel, four bytes per pixel
// ending in `alpha`, three planes R, G, B.
using dec::DstC3;
using dec::DstC4;
using P3Dst = dec::DstP3;

template <class Dst>
inline void Put(const Dst& d, ptrdiff_t x, const Px& v) {
  d.put(x, uint8_t(v.r), uint8_t(v.g), uint8_t(v.b));
}

// ---- block drivers ------------------------------------------------------------------------------

using dec::Block16;
using dec::Block8;
using dec::BlockPartial;
using dec::Blocks8;
using dec::VecBlocks;

// Scalar pairs from x to the last complete pair in `pair`, then the odd last pixel in `last`.
// Each maps (y, cb, cr) to Px.
template <class F, class L, class Src, class Dst>
inline void ScalarTail(const F& pair, const L& last, const Src& s, const Dst& d, ptrdiff_t x,
                       ptrdiff_t width) {
  for (; x + 2 <= width; x += 2) {
    int cb, cr;
    s.PairChroma(x, cb, cr);
    Put(d, x, pair(s.Y(x), cb, cr));
    Put(d, x + 1, pair(s.Y(x + 1), cb, cr));
  }
  if (x < width) {
    int cb, cr;
    s.LastChroma(x, cb, cr);
    Put(d, x, last(s.Y(x), cb, cr));
  }
}
// The same with one formula for the pairs and the odd last pixel.
template <class F, class Src, class Dst>
inline void ScalarTail(const F& f, const Src& s, const Dst& d, ptrdiff_t x, ptrdiff_t width) {
  ScalarTail(f, f, s, d, x, width);
}

// ---- the YCbCr 601 forms of the 4:2:2 rows ------------------------------------------------------

// A shared vector form with its coefficient vectors, built once per row.
using dec::FormWith;

// Rounded Q13, negated G constants, Q13 main values.
struct FormQ13Round : FormWith<dec::FormQ13RoundNeg> {
  FormQ13Round() : FormWith(CoeffYCbCr601::kQ13) {}
};
// Truncating Q13, negated G constants, Q13 alternate values (a = 9536, d = 3203).
struct FormQ13TruncAlt : FormWith<dec::FormQ13TruncNeg> {
  FormQ13TruncAlt() : FormWith(CoeffYCbCr601::kQ13Alt) {}
};
// Truncating Q12, subtracted G products, with the given Q12 set.
struct FormQ12Trunc : FormWith<dec::FormQ12TruncSub> {
  explicit FormQ12Trunc(const DecCoeff& c) : FormWith(c) {}
};
// Q12 raw-byte form (offsets folded into one Q3 constant per channel, subtracted from R and B,
// added to G; truncating) with Q12 set 2 and the packed 4:2:2 folds.
struct FormQ12Raw : FormWith<dec::FormQ12RawSub> {
  FormQ12Raw() : FormWith(CoeffYCbCr601::kQ12Set2, CoeffYCbCr601::kFoldQ12Packed422) {}
};

// Scalar: Q16 raw-byte (truncating), Q16 main rounded, Q16 minus-two truncating.
struct ScalarZ1 {
  Px operator()(int y, int cb, int cr) const { return ScalarRawQ16(y, cb, cr); }
};
struct ScalarZ2 {
  Px operator()(int y, int cb, int cr) const {
    return ScalarForm<16, Luma::Offset16, Round::kNearest>(CoeffYCbCr601::kQ16, y, cb, cr);
  }
};
struct ScalarZ3 {
  Px operator()(int y, int cb, int cr) const {
    return ScalarForm<16, Luma::Offset16, Round::kTruncate>(CoeffYCbCr601::kQ16MinusTwo, y, cb, cr);
  }
};

// Packed row: pixels [0, WholeBlocks<8>(w)) in the Q12 raw-byte form (Blocks8), the remaining
// pairs and an odd last pixel in the rounded Q16 formula.
template <Chroma kChroma, class Dst>
inline void RawQ12Row(const uint8_t* src, const Dst& d, ptrdiff_t w) {
  const PackedSrc<kChroma> s{src};
  const ptrdiff_t x = Blocks8(FormQ12Raw{}, s, d, 0, WholeBlocks<8>(w));
  ScalarTail(ScalarZ2{}, s, d, x, w);
}

// Packed row: pixels [0, WholeBlocks<4>(w)) in the truncating Q13 alternate form (VecBlocks:
// a last half block of 4 in the same arithmetic), the remaining pair and an odd last pixel in the
// Q16 raw-byte formula. A row of one
// pixel is all scalar, its one chroma byte standing for both.
template <Chroma kChroma, class Dst>
inline void Q13TruncAltRow(const uint8_t* src, const Dst& d, ptrdiff_t w) {
  const PackedSrc<kChroma> s{src};
  const ptrdiff_t x = VecBlocks(FormQ13TruncAlt{}, s, d, 0, WholeBlocks<4>(w));
  ScalarTail(ScalarZ1{}, s, d, x, w);
}

// Row drivers of the packed exports (YCbCr / YUV order with Chroma::kCbFirst, YCrCb with
// Chroma::kCrFirst).
// Every row in the Q12 raw-byte row kernel, to kChannels (3 or 4) bytes per pixel in kOrder.
template <Chroma kChroma, Order kOrder, int kChannels>
inline void PackedRawQ12Driver(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch,
                               MoxImageSize size, uint8_t alpha) {
  static_assert(kChannels == 3 || kChannels == 4, "three or four bytes per pixel");
  ForEachRow(size.height, [&](int y) {
    if constexpr (kChannels == 4)
      RawQ12Row<kChroma>(RowAt(src, y, srcPitch), DstC4<kOrder>{RowAt(dst, y, dstPitch), alpha},
                         size.width);
    else
      RawQ12Row<kChroma>(RowAt(src, y, srcPitch), DstC3<kOrder>{RowAt(dst, y, dstPitch)},
                         size.width);
  });
}
// Every row in the truncating Q13 alternate row kernel, to the planes R, G, B.
template <Chroma kChroma>
inline void PackedQ13TruncAltP3Driver(const uint8_t* src, int srcPitch, uint8_t* const dst[3],
                                      int dstPitch, MoxImageSize size) {
  ForEachRow(size.height, [&](int y) {
    const P3Dst d = P3Dst::At(dst, y, dstPitch);
    Q13TruncAltRow<kChroma>(RowAt(src, y, srcPitch), d, size.width);
  });
}

}  // namespace dec422
}  // namespace mox

#endif
