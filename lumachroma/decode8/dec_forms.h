// Building blocks shared by all 8-bit decoders: the 16-bit-lane vector forms (one template for
// every named fixed-point form, in a whole-pixel and a split luma / chroma shape), the scalar
// form with s fraction bits and its exact evaluation in vector lanes (FormQ16Exact, for rows
// that are the Q16 scalar form throughout), the row accessors of the common source and
// destination layouts with the C3 / C4 interleaving stores and the AC4 stores that leave the
// fourth byte unwritten (all built from the toolbox in common/simd.h), and the zone runners.
//
// A vector step converts 8 pixels: a source accessor loads their Y, Cb, Cr (U, V) bytes into
// three registers of 8 unsigned 16-bit lanes (`Lanes`), a form computes the three channel sums
// before narrowing (`Rgb16`, signed lanes; the destination narrows with unsigned saturation,
// which is the clamp to 0..255), and a destination accessor interleaves and stores them.
// Pixels of a vector zone that do not fill a whole block of 8 go through `BlockPartial`, which
// stages them in a local block so that loads and stores never leave the caller's row.
#ifndef MOXCC_LUMACHROMA_DECODE8_DEC_FORMS_H
#define MOXCC_LUMACHROMA_DECODE8_DEC_FORMS_H

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/rows.h"
#include "common/simd.h"
#include "lumachroma/common/clip_table.h"
#include "lumachroma/common/decoder_coeffs.h"
#include "lumachroma/common/layout_names.h"
#include "moxcc.h"

namespace mox {
namespace dec {

struct Lanes {
  __m128i y, u, v;  // 8 lanes each, values 0..255
};
struct Rgb16 {
  __m128i r, g, b;  // 8 lanes each, signed, not yet clamped
};

// Coefficient vectors of one set (c and d both as magnitudes and negated) and, for the raw-byte
// forms, the folded offsets as the signed amounts added to R, G, B (-r, +g, -b).
struct VecK {
  __m128i a, b, c, d, e, negc, negd;
  __m128i foldR, foldG, foldB;
};

inline VecK MakeVecK(const DecCoeff& k, const DecFold& fold = DecFold{0, 0, 0}) {
  VecK v;
  v.a = simd::Set16(k.a);
  v.b = simd::Set16(k.b);
  v.c = simd::Set16(k.c);
  v.d = simd::Set16(k.d);
  v.e = simd::Set16(k.e);
  v.negc = simd::Set16(-k.c);
  v.negd = simd::Set16(-k.d);
  v.foldR = simd::Set16(-fold.r);
  v.foldG = simd::Set16(fold.g);
  v.foldB = simd::Set16(-fold.b);
  return v;
}

// Luma term of a form. The scalar forms take Offset16 (a (Y - 16)) or Weight1 (Y << s).
enum class Luma {
  Offset16,  // mulhi((Y - 16) * 128, a)                       (sets with a luma offset)
  Raw,       // mulhi(Y * 128, a); chroma taken raw (C << kChromaShift), offsets folded
  Weight1    // Y << kLumaShift (luma weight 1: 16 for Q13, 8 for Q12, 2 for the YUV half-step,
             //                  1 for YUV integer)
};
// The final shift of a form: floor (kTruncate), or half a unit added first (kNearest).
enum class Round { kTruncate, kNearest };
// The green sum of a vector form: products with the negated constants added (kNegated), or
// the products with the constants themselves subtracted (kSubtracted).
enum class Green { kNegated, kSubtracted };

// One vector form over 8 lanes:
//   y = the luma term above
//   u' = (Cb - 128) << kChromaShift, v' = (Cr - 128) << kChromaShift (raw forms: Cb and Cr not
//   centred, u' = Cb << kChromaShift, and the folds foldR / foldG / foldB added to the sums)
//   R = y + mulhi(v', b), B = y + mulhi(u', e),
//   G = y + mulhi(v', -c) + mulhi(u', -d)   (Green::kNegated)
//   G = y - (mulhi(v', c) + mulhi(u', d))   (Green::kSubtracted)
//   then (sum + 2^(kOutShift-1)) >> kOutShift with Round::kNearest, sum >> kOutShift with
//   Round::kTruncate.
// Every intermediate lies well inside the 16-bit range for every input byte, so the plain
// 16-bit adds are exact (the order of the additions does not matter); the narrowing pack of the
// destination saturates to 0..255, which is the clamp.
//
// Run converts 8 pixels with their own chroma. The split form (LumaTerm + ChromaTerms, then
// Finish) serves kernels that share one chroma sample between several pixels: the chroma terms
// carry the rounding term and the folds.
template <Luma kLuma, int kLumaShift, int kChromaShift, int kOutShift, Round kRound, Green kGreen>
struct VecForm {
  static constexpr bool kNegG = kGreen == Green::kNegated;
  static constexpr int kShiftBits = kOutShift;
  static constexpr int kBias =
      (kRound == Round::kNearest && kOutShift > 0) ? (1 << (kOutShift > 0 ? kOutShift - 1 : 0)) : 0;

  static inline __m128i LumaTerm(__m128i y, const VecK& k) {
    switch (kLuma) {
      case Luma::Offset16:
        return _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(y, simd::Set16(16)), 7), k.a);
      case Luma::Raw:
        return _mm_mulhi_epi16(_mm_slli_epi16(y, 7), k.a);
      case Luma::Weight1:
      default:
        return _mm_slli_epi16(y, kLumaShift);
    }
  }

  // The products: pr = mulhi(v', b), pb = mulhi(u', e); pg is added to the luma term for
  // Green::kNegated, subtracted from it for Green::kSubtracted.
  static inline void Products(__m128i cb, __m128i cr, const VecK& k, __m128i& pr, __m128i& pg,
                              __m128i& pb) {
    __m128i u, v;
    if (kLuma == Luma::Raw) {
      u = _mm_slli_epi16(cb, kChromaShift);
      v = _mm_slli_epi16(cr, kChromaShift);
    } else {
      const __m128i c128 = simd::Set16(128);
      u = _mm_slli_epi16(_mm_sub_epi16(cb, c128), kChromaShift);
      v = _mm_slli_epi16(_mm_sub_epi16(cr, c128), kChromaShift);
    }
    pr = _mm_mulhi_epi16(v, k.b);
    pb = _mm_mulhi_epi16(u, k.e);
    pg = kNegG ? _mm_add_epi16(_mm_mulhi_epi16(v, k.negc), _mm_mulhi_epi16(u, k.negd))
               : _mm_add_epi16(_mm_mulhi_epi16(u, k.d), _mm_mulhi_epi16(v, k.c));
  }

  // Per-channel chroma terms, to be added to the luma term (rounding term and folds included).
  static inline void ChromaTerms(__m128i cb, __m128i cr, const VecK& k, __m128i& tr, __m128i& tg,
                                 __m128i& tb) {
    __m128i pr, pg, pb;
    Products(cb, cr, k, pr, pg, pb);
    __m128i ar = simd::Zero(), ag = ar, ab = ar;
    if (kLuma == Luma::Raw) {
      ar = k.foldR;
      ag = k.foldG;
      ab = k.foldB;
    }
    if (kBias != 0) {
      const __m128i bias = simd::Set16(kBias);
      ar = _mm_add_epi16(ar, bias);
      ag = _mm_add_epi16(ag, bias);
      ab = _mm_add_epi16(ab, bias);
    }
    tr = _mm_add_epi16(pr, ar);
    tg = kNegG ? _mm_add_epi16(pg, ag) : _mm_sub_epi16(ag, pg);
    tb = _mm_add_epi16(pb, ab);
  }

  // Luma term plus chroma term of one channel, shifted (not yet narrowed).
  static inline __m128i Finish(__m128i luma, __m128i term) {
    const __m128i s = _mm_add_epi16(luma, term);
    return kOutShift > 0 ? _mm_srai_epi16(s, kOutShift) : s;
  }

  static inline Rgb16 Run(const Lanes& s, const VecK& k) {
    __m128i y = LumaTerm(s.y, k);
    // The rounding term goes into the luma term once; the sums are exact, so this equals
    // adding it to each channel.
    if (kBias != 0) y = _mm_add_epi16(y, simd::Set16(kBias));
    __m128i pr, pg, pb;
    Products(s.u, s.v, k, pr, pg, pb);
    Rgb16 o;
    o.r = _mm_add_epi16(y, pr);
    o.g = kNegG ? _mm_add_epi16(y, pg) : _mm_sub_epi16(y, pg);
    o.b = _mm_add_epi16(y, pb);
    if (kLuma == Luma::Raw) {
      o.r = _mm_add_epi16(o.r, k.foldR);
      o.g = _mm_add_epi16(o.g, k.foldG);
      o.b = _mm_add_epi16(o.b, k.foldB);
    }
    if (kOutShift > 0) {
      o.r = _mm_srai_epi16(o.r, kOutShift);
      o.g = _mm_srai_epi16(o.g, kOutShift);
      o.b = _mm_srai_epi16(o.b, kOutShift);
    }
    return o;
  }
};

// The named forms.
// 601 / 709 CSC Q13: rounded or truncating, with negated-constant or subtracted-product G (the
// truncating subtracted form is the packed 16-bit decoders' DecodeQ13).
using FormQ13RoundNeg = VecForm<Luma::Offset16, 0, 7, 4, Round::kNearest, Green::kNegated>;
using FormQ13RoundSub = VecForm<Luma::Offset16, 0, 7, 4, Round::kNearest, Green::kSubtracted>;
using FormQ13TruncNeg = VecForm<Luma::Offset16, 0, 7, 4, Round::kTruncate, Green::kNegated>;
using FormQ13TruncSub = VecForm<Luma::Offset16, 0, 7, 4, Round::kTruncate, Green::kSubtracted>;
// 601 Q12: truncating, subtracted-product G; on the raw bytes with folded offsets.
using FormQ12TruncSub = VecForm<Luma::Offset16, 0, 7, 3, Round::kTruncate, Green::kSubtracted>;
using FormQ12RawSub = VecForm<Luma::Raw, 0, 7, 3, Round::kTruncate, Green::kSubtracted>;
// Luma weight 1: Q13 with luma Y*16 (709 HDTV, YUV), rounded, neg or sub, or truncating sub;
// YUV Q12 with luma Y*8, rounded, sub; the YUV half-step form (y = 2Y, >> 1) and the YUV integer
// form (y = Y).
using FormQ13Y16RoundNeg = VecForm<Luma::Weight1, 4, 7, 4, Round::kNearest, Green::kNegated>;
using FormQ13Y16RoundSub = VecForm<Luma::Weight1, 4, 7, 4, Round::kNearest, Green::kSubtracted>;
using FormQ13Y16TruncSub = VecForm<Luma::Weight1, 4, 7, 4, Round::kTruncate, Green::kSubtracted>;
using FormQ12Y8RoundSub = VecForm<Luma::Weight1, 3, 7, 3, Round::kNearest, Green::kSubtracted>;
using FormYuvHalfStep = VecForm<Luma::Weight1, 1, 4, 1, Round::kTruncate, Green::kNegated>;
using FormYuvInteger = VecForm<Luma::Weight1, 0, 3, 0, Round::kTruncate, Green::kNegated>;

// ---- the Q16 scalar form, evaluated exactly in vector lanes -------------------------------------
//
// Each channel of the Q16 scalar form (ScalarForm<16, ...> below) is floor(S / 65536) of
//   S = ka * yl + kv * v + ku * u + r
// with yl = Y - 16 (sets with a luma offset) or Y, u = Cb - 128, v = Cr - 128, the signed
// coefficients of the channel (R: a, b, 0; G: a, -c, -d; B: a, 0, e) and r = 32768 or 0.
// Every coefficient splits as k = 65536 q + m with m in -32768..32767 (SplitQ16), so
//   S = 65536 (qa yl + qv v + qu u) + L,   L = ma yl + mv v + mu u + r,
//   floor(S / 65536) = qa yl + qv v + qu u + floor(L / 65536)
// exactly. The whole part is a few 16-bit adds (q is -1..2 for every set); L is formed in 32-bit
// lanes with _mm_madd_epi16 on (partner, chroma) lane pairs, where the partner is yl with its
// coefficient ma, or, where ma is 0 and the form rounds, a lane of 2 with the coefficient 16384
// (which adds r), and floor(L / 65536) is its arithmetic shift by 16. Where ma and r are both 0,
// R and B have one product left, floor(m v / 65536) = mulhi(v, m). |L| < 2^25 and the results
// stay inside -300..560, so no step overflows; the destination's narrowing pack is clamp255.
// The bytes are those of the scalar form for every input, so a row can use this form and the
// scalar form side by side (FormQ16Exact in blocks of 8, the scalar form for the tail).
struct Q16Split {
  int32_t q, m;
};
constexpr Q16Split SplitQ16(int32_t k) {
  // q = floor((k + 32768) / 65536), for either sign of k
  const int32_t t = k + 32768;
  const int32_t q = t >= 0 ? t / 65536 : -((65535 - t) / 65536);
  return Q16Split{q, k - 65536 * q};
}

// (p, c) lane pairs of 32-bit lanes 0-3 and 4-7, multiplied by the pair (kp, kc) and summed.
struct MaddPairs {
  __m128i lo, hi;
  MaddPairs(__m128i p, __m128i c) : lo(_mm_unpacklo_epi16(p, c)), hi(_mm_unpackhi_epi16(p, c)) {}
  static __m128i Pair(int32_t kp, int32_t kc) { return simd::SetPair16(kp, kc); }
  void Madd(__m128i k, __m128i& l, __m128i& h) const {
    l = _mm_madd_epi16(lo, k);
    h = _mm_madd_epi16(hi, k);
  }
};

template <const DecCoeff& K, Luma kLuma, Round kRound>
struct FormQ16Exact {
  static_assert(kLuma != Luma::Raw, "the Q16 form centres its samples");
  static constexpr bool kLumaOffset = kLuma == Luma::Offset16;
  static constexpr Q16Split kA = SplitQ16(K.a), kRv = SplitQ16(K.b), kGv = SplitQ16(-K.c),
                            kGu = SplitQ16(-K.d), kBu = SplitQ16(K.e);
  static constexpr int32_t kBias = kRound == Round::kNearest ? 32768 : 0;
  // The partner lane of the madd pairs: yl when ma != 0 (the bias, if any, then added to L in
  // 32-bit lanes), the constant 2 with 16384 when only the bias is left, none otherwise.
  static constexpr bool kLumaPartner = kA.m != 0;
  static constexpr bool kBiasPartner = !kLumaPartner && kBias != 0;
  static constexpr int32_t kPartnerCoef = kLumaPartner ? kA.m : (kBiasPartner ? 16384 : 0);
  static_assert(kLumaOffset || kA.m == 0, "a set without a luma offset has luma weight 1");

  static inline Rgb16 Run(const Lanes& s) {
    const __m128i yl = kLumaOffset ? _mm_sub_epi16(s.y, simd::Set16(16)) : s.y;
    const __m128i c128 = simd::Set16(128);
    const __m128i u = _mm_sub_epi16(s.u, c128), v = _mm_sub_epi16(s.v, c128);
    __m128i hr, hg, hb;  // floor(L / 65536) per channel
    if constexpr (kLumaPartner || kBiasPartner) {
      const __m128i p = kLumaPartner ? yl : simd::Set16(2);
      const MaddPairs pv(p, v), pu(p, u);
      __m128i rl, rh, gl, gh, g2l, g2h, bl, bh;
      pv.Madd(MaddPairs::Pair(kPartnerCoef, kRv.m), rl, rh);
      pv.Madd(MaddPairs::Pair(kPartnerCoef, kGv.m), gl, gh);
      pu.Madd(MaddPairs::Pair(0, kGu.m), g2l, g2h);
      pu.Madd(MaddPairs::Pair(kPartnerCoef, kBu.m), bl, bh);
      gl = _mm_add_epi32(gl, g2l);
      gh = _mm_add_epi32(gh, g2h);
      if constexpr (kLumaPartner && kBias != 0) {
        const __m128i r = _mm_set1_epi32(kBias);
        rl = _mm_add_epi32(rl, r);
        rh = _mm_add_epi32(rh, r);
        gl = _mm_add_epi32(gl, r);
        gh = _mm_add_epi32(gh, r);
        bl = _mm_add_epi32(bl, r);
        bh = _mm_add_epi32(bh, r);
      }
      hr = simd::High16(rl, rh);
      hg = simd::High16(gl, gh);
      hb = simd::High16(bl, bh);
    } else {
      SoleHighs(u, v, hr, hg, hb);
    }
    const __m128i ya = simd::MulSmall<kA.q>(yl);
    Rgb16 o;
    o.r = _mm_add_epi16(_mm_add_epi16(ya, simd::MulSmall<kRv.q>(v)), hr);
    o.g = _mm_add_epi16(
        _mm_add_epi16(ya, _mm_add_epi16(simd::MulSmall<kGv.q>(v), simd::MulSmall<kGu.q>(u))), hg);
    o.b = _mm_add_epi16(_mm_add_epi16(ya, simd::MulSmall<kBu.q>(u)), hb);
    return o;
  }
  Rgb16 operator()(const Lanes& l) const { return Run(l); }

  // The split shape, for a form whose luma term is its whole part qa yl alone (ma = 0 and no
  // bias): each channel is LumaTerm(Y) + its chroma term, so a kernel that shares one chroma
  // sample between several pixels forms the terms once. cb, cr: chroma bytes in 16-bit lanes.
  static inline __m128i LumaTerm(__m128i y) {
    static_assert(!kLumaPartner && !kBiasPartner, "the luma term is the whole part alone");
    return simd::MulSmall<kA.q>(kLumaOffset ? _mm_sub_epi16(y, simd::Set16(16)) : y);
  }
  static inline void ChromaTerms(__m128i cb, __m128i cr, __m128i& tr, __m128i& tg, __m128i& tb) {
    static_assert(!kLumaPartner && !kBiasPartner, "the luma term is the whole part alone");
    const __m128i c128 = simd::Set16(128);
    const __m128i u = _mm_sub_epi16(cb, c128), v = _mm_sub_epi16(cr, c128);
    SoleHighs(u, v, tr, tg, tb);
    tr = AddTimes<kRv.q>(tr, v);
    tg = AddTimes<kGu.q>(AddTimes<kGv.q>(tg, v), u);
    tb = AddTimes<kBu.q>(tb, u);
  }

 private:
  // acc + kQ x for the small whole parts kQ (-1..2: one add or subtract, or none).
  template <int32_t kQ>
  static inline __m128i AddTimes(__m128i acc, __m128i x) {
    if constexpr (kQ == 0)
      return acc;
    else if constexpr (kQ == -1)
      return _mm_sub_epi16(acc, x);
    else
      return _mm_add_epi16(acc, simd::MulSmall<kQ>(x));
  }
  // floor(L / 65536) of each channel where L has no partner lane (ma = 0, no bias): one high
  // product for R and for B, the (v, u) madd pair for G.
  static inline void SoleHighs(__m128i u, __m128i v, __m128i& hr, __m128i& hg, __m128i& hb) {
    hr = simd::MulHi(v, simd::Set16(kRv.m));
    hb = simd::MulHi(u, simd::Set16(kBu.m));
    const MaddPairs vu(v, u);
    __m128i gl, gh;
    vu.Madd(MaddPairs::Pair(kGv.m, kGu.m), gl, gh);
    hg = simd::High16(gl, gh);
  }
};

// Scalar form with kS fraction bits:
//   Yterm = a * (Y - 16) (Luma::Offset16) or Y << kS (Luma::Weight1); u = Cb - 128, v = Cr - 128;
//   R = (Yterm + b v + r) >> kS, G = (Yterm - c v - d u + r) >> kS, B = (Yterm + e u + r) >> kS,
//   r = 2^(kS-1) with Round::kNearest, else 0; each clamped to 0..255 through the clamp table
//   (every value lies inside its range). Kernels that share one chroma sample between several
//   pixels form the chroma terms once (ChromaTerms, then Pixel per luma sample).
template <int kS, Luma kLuma, Round kRound>
struct ScalarForm {
  static_assert(kLuma != Luma::Raw, "a scalar form centres its samples");
  static constexpr bool kLumaOffset = kLuma == Luma::Offset16;
  static constexpr int32_t kBias = kRound == Round::kNearest ? (1 << (kS - 1)) : 0;
  struct Terms {
    int32_t r, g, b;
  };
  static inline Terms ChromaTerms(const DecCoeff& k, int cb, int cr) {
    const int32_t u = cb - 128, v = cr - 128;
    return Terms{k.b * v + kBias, -k.c * v - k.d * u + kBias, k.e * u + kBias};
  }
  static inline int32_t LumaTerm(const DecCoeff& k, int y) {
    return kLumaOffset ? k.a * (y - 16) : static_cast<int32_t>(y) * (1 << kS);
  }
  static inline void Pixel(const DecCoeff& k, int y, const Terms& t, uint8_t& R, uint8_t& G,
                           uint8_t& B) {
    const int32_t l = LumaTerm(k, y);
    R = pClipTable8u[(l + t.r) >> kS];
    G = pClipTable8u[(l + t.g) >> kS];
    B = pClipTable8u[(l + t.b) >> kS];
  }
  static inline void Run(const DecCoeff& k, int Y, int Cb, int Cr, uint8_t& R, uint8_t& G,
                         uint8_t& B) {
    Pixel(k, Y, ChromaTerms(k, Cb, Cr), R, G, B);
  }
};

// The Q16 scalar form (s = 16).
template <Luma kLuma, Round kRound>
inline void ScalarQ16(int Y, int Cb, int Cr, const DecCoeff& k, uint8_t& R, uint8_t& G,
                      uint8_t& B) {
  ScalarForm<16, kLuma, kRound>::Run(k, Y, Cb, Cr, R, G, B);
}

// ---- source accessors ---------------------------------------------------------------------------

// Three planes, one byte per pixel each.
struct SrcP3 {
  const uint8_t* y;
  const uint8_t* u;
  const uint8_t* v;
  // Row `row` of the planes p, one pitch for all three.
  static SrcP3 At(const uint8_t* const p[3], int row, ptrdiff_t pitch) {
    return SrcP3{RowAt(p[0], row, pitch), RowAt(p[1], row, pitch), RowAt(p[2], row, pitch)};
  }
  // Pixels x..x+7.
  Lanes Load8(ptrdiff_t x) const {
    return Lanes{simd::Load8Lanes(y + x), simd::Load8Lanes(u + x), simd::Load8Lanes(v + x)};
  }
  // n pixels (0 < n < 8) from x, the other lanes 0.
  Lanes LoadPartial(ptrdiff_t x, int n) const {
    return Lanes{simd::WidenLo(simd::LoadPartial(y + x, size_t(n))),
                 simd::WidenLo(simd::LoadPartial(u + x, size_t(n))),
                 simd::WidenLo(simd::LoadPartial(v + x, size_t(n)))};
  }
  void get(ptrdiff_t x, int& Y, int& U, int& V) const {
    Y = y[x];
    U = u[x];
    V = v[x];
  }
};

// Interleaved luma, chroma 1, chroma 2 with three bytes per pixel; a block reads 24 bytes.
struct SrcC3 {
  const uint8_t* p;
  // Pixels x..x+7.
  Lanes Load8(ptrdiff_t x) const {
    const uint8_t* q = p + 3 * x;
    const __m128i a = simd::Load16(q);
    const __m128i b = simd::Load8(q + 16);
    // byte k of channel c sits at 3k + c; lanes 0-5 come from a, lanes 6-7 from b
    const __m128i v[2] = {a, b};
    Lanes l;
    l.y = simd::GatherChannel<3, 0, 0>(v);
    l.u = simd::GatherChannel<3, 1, 0>(v);
    l.v = simd::GatherChannel<3, 2, 0>(v);
    return l;
  }
  // n pixels (0 < n < 8) from x, staged in a zeroed local block; the other lanes 0.
  Lanes LoadPartial(ptrdiff_t x, int n) const {
    alignas(16) uint8_t t[24] = {0};
    std::memcpy(t, p + 3 * x, size_t(3 * n));
    return SrcC3{t}.Load8(0);
  }
  void get(ptrdiff_t x, int& Y, int& U, int& V) const {
    Y = p[3 * x];
    U = p[3 * x + 1];
    V = p[3 * x + 2];
  }
};

// Four bytes per pixel, the fourth never used. A block of 8 pixels loads its 32 bytes (the
// fourth bytes inside the row come along and are dropped by the shuffles).
struct SrcAC4 {
  const uint8_t* p;
  // Pixels x..x+7.
  Lanes Load8(ptrdiff_t x) const {
    const uint8_t* q = p + 4 * x;
    // per 16 bytes: the byte planes of its four pixels, Y, U, V and the fourth bytes in 32-bit
    // lanes 0, 1, 2, 3
    const __m128i a = simd::Transpose4(simd::Load16(q));
    const __m128i b = simd::Transpose4(simd::Load16(q + 16));
    const __m128i yu = _mm_unpacklo_epi32(a, b);  // Y0..Y7 U0..U7
    const __m128i vx = _mm_unpackhi_epi32(a, b);  // V0..V7, then the fourth bytes (not used)
    return Lanes{simd::WidenLo(yu), simd::WidenHi(yu), simd::WidenLo(vx)};
  }
  void get(ptrdiff_t x, int& Y, int& U, int& V) const {
    Y = p[4 * x];
    U = p[4 * x + 1];
    V = p[4 * x + 2];
  }
};

// ---- destination accessors ----------------------------------------------------------------------
//
// Every destination takes 8 pixels as 16-bit lanes (`store`, narrowing with unsigned
// saturation), 16 pixels as channel bytes (`Store16`), one pixel (`put`), and stages a partial
// block through a local buffer (`stage`, then `unstage` of the covered bytes).

// The shared interleaves and stores (common/simd.h) in the channel order kOrder.
template <Order kOrder, bool kAligned>
inline void StoreC3x16(uint8_t* p, __m128i r, __m128i g, __m128i b) {
  constexpr bool kBgr = kOrder == Order::kBgr;
  simd::Merge3x16<kAligned>(p, kBgr ? b : r, g, kBgr ? r : b);
}
template <Order kOrder, bool kAligned>
inline void StoreC4x16(uint8_t* p, __m128i r, __m128i g, __m128i b, __m128i a) {
  constexpr bool kBgr = kOrder == Order::kBgr;
  simd::Merge4x16<kAligned>(p, kBgr ? b : r, g, kBgr ? r : b, a);
}
using simd::Interleave4x8;
using simd::Store3Of4;

// Three bytes per pixel, R G B or B G R (kOrder). kAligned (simd::kAligned): the 16-pixel
// stores are aligned (row start 16-byte aligned, blocks at multiples of 16 pixels).
template <Order kOrder, bool kAligned = simd::kUnaligned>
struct DstC3 {
  static constexpr bool kBgr = kOrder == Order::kBgr;
  uint8_t* p;
  // A row at p (the alpha byte is for the four-byte destinations).
  static DstC3 At(uint8_t* p, uint8_t /*alpha*/) { return DstC3{p}; }
  static constexpr int kStageBytes = 24;
  void store(ptrdiff_t x, const Rgb16& c) const {
    simd::Merge3Lanes8(p + 3 * x, kBgr ? c.b : c.r, c.g, kBgr ? c.r : c.b);
  }
  void Store16(ptrdiff_t x, __m128i r, __m128i g, __m128i b) const {
    StoreC3x16<kOrder, kAligned>(p + 3 * x, r, g, b);
  }
  void put(ptrdiff_t x, uint8_t R, uint8_t G, uint8_t B) const {
    uint8_t* q = p + 3 * x;
    q[0] = kBgr ? B : R;
    q[1] = G;
    q[2] = kBgr ? R : B;
  }
  DstC3 stage(uint8_t* buf) const { return DstC3{buf}; }
  void unstage(ptrdiff_t x, int n, const uint8_t* buf) const {
    std::memcpy(p + 3 * x, buf, static_cast<size_t>(3 * n));
  }
};

// Four bytes per pixel, R G B alpha or B G R alpha (kOrder). kAligned (simd::kAligned): the
// row start is 16-byte aligned and blocks start at multiples of 8 pixels, so the 16-byte
// stores of a block are aligned.
template <Order kOrder, bool kAligned = simd::kUnaligned>
struct DstC4 {
  static constexpr bool kBgr = kOrder == Order::kBgr;
  uint8_t* p;
  uint8_t alpha;
  // A row at p with the fourth byte `alpha`.
  static DstC4 At(uint8_t* p, uint8_t alpha) { return DstC4{p, alpha}; }
  static constexpr int kStageBytes = 32;
  void store(ptrdiff_t x, const Rgb16& c) const {
    const __m128i a16 = simd::Set16(alpha);
    const __m128i fl = _mm_packus_epi16(kBgr ? c.b : c.r, kBgr ? c.r : c.b);  // first, last
    const __m128i ga = _mm_packus_epi16(c.g, a16);                            // g, alpha
    __m128i o0, o1;
    Interleave4x8(fl, ga, o0, o1);
    uint8_t* q = p + 4 * x;
    simd::Store16<kAligned>(q, o0);
    simd::Store16<kAligned>(q + 16, o1);
  }
  void Store16(ptrdiff_t x, __m128i r, __m128i g, __m128i b) const {
    StoreC4x16<kOrder, kAligned>(p + 4 * x, r, g, b, _mm_set1_epi8(static_cast<char>(alpha)));
  }
  void put(ptrdiff_t x, uint8_t R, uint8_t G, uint8_t B) const {
    uint8_t* q = p + 4 * x;
    q[0] = kBgr ? B : R;
    q[1] = G;
    q[2] = kBgr ? R : B;
    q[3] = alpha;
  }
  DstC4 stage(uint8_t* buf) const { return DstC4{buf, alpha}; }
  void unstage(ptrdiff_t x, int n, const uint8_t* buf) const {
    std::memcpy(p + 4 * x, buf, static_cast<size_t>(4 * n));
  }
};

// Four bytes per pixel, the fourth neither read nor written: every store writes bytes 0-2 of
// its pixels only (Store3Of4), so a caller may keep other data in the fourth bytes, even while
// the conversion runs. Blocks of 8 only (two 16-bit and 8-bit stores per pixel make a pair of
// blocks no cheaper, and converting two at once costs registers); vector zones that end in a
// partial block finish with `put`.
template <Order kOrder>
struct DstAC4 {
  static constexpr bool kBgr = kOrder == Order::kBgr;
  uint8_t* p;
  void store(ptrdiff_t x, const Rgb16& c) const {
    const __m128i fl = _mm_packus_epi16(kBgr ? c.b : c.r, kBgr ? c.r : c.b);  // first, last
    const __m128i gg = _mm_packus_epi16(c.g, c.g);  // g, and g again as the unwritten byte
    __m128i o0, o1;
    Interleave4x8(fl, gg, o0, o1);
    uint8_t* q = p + 4 * x;
    Store3Of4(q, o0);
    Store3Of4(q + 16, o1);
  }
  void put(ptrdiff_t x, uint8_t R, uint8_t G, uint8_t B) const {
    uint8_t* q = p + 4 * x;
    q[0] = kBgr ? B : R;
    q[1] = G;
    q[2] = kBgr ? R : B;
  }
};

// Whether a destination takes blocks of 8 converted in pairs (Store16); DstAC4 does not.
template <class Dst>
struct StoresInPairs {
  static constexpr bool value = true;
};
template <Order kOrder>
struct StoresInPairs<DstAC4<kOrder>> {
  static constexpr bool value = false;
};

// Three planes R, G, B.
struct DstP3 {
  uint8_t* r;
  uint8_t* g;
  uint8_t* b;
  // Row `row` of the planes p, one pitch for all three.
  static DstP3 At(uint8_t* const p[3], int row, ptrdiff_t pitch) {
    return DstP3{RowAt(p[0], row, pitch), RowAt(p[1], row, pitch), RowAt(p[2], row, pitch)};
  }
  static constexpr int kStageBytes = 3 * 8;
  void store(ptrdiff_t x, const Rgb16& c) const {
    const __m128i rg = _mm_packus_epi16(c.r, c.g);
    simd::Store8(r + x, rg);
    simd::Store8(g + x, _mm_unpackhi_epi64(rg, rg));
    simd::Store8(b + x, _mm_packus_epi16(c.b, c.b));
  }
  void Store16(ptrdiff_t x, __m128i vr, __m128i vg, __m128i vb) const {
    simd::Store16(r + x, vr);
    simd::Store16(g + x, vg);
    simd::Store16(b + x, vb);
  }
  void put(ptrdiff_t x, uint8_t R, uint8_t G, uint8_t B) const {
    r[x] = R;
    g[x] = G;
    b[x] = B;
  }
  DstP3 stage(uint8_t* buf) const { return DstP3{buf, buf + 8, buf + 16}; }
  void unstage(ptrdiff_t x, int n, const uint8_t* buf) const {
    std::memcpy(r + x, buf, static_cast<size_t>(n));
    std::memcpy(g + x, buf + 8, static_cast<size_t>(n));
    std::memcpy(b + x, buf + 16, static_cast<size_t>(n));
  }
};

// ---- zone runners -------------------------------------------------------------------------------

// A vector form with its coefficient vectors (built once, e.g. per row or image), as the
// function from 8 pixels' Lanes to their Rgb16 that the block drivers take.
template <class Form>
struct FormWith {
  VecK k;
  explicit FormWith(const DecCoeff& c, const DecFold& fold = DecFold{0, 0, 0})
      : k(MakeVecK(c, fold)) {}
  explicit FormWith(const VecK& vk) : k(vk) {}
  Rgb16 operator()(const Lanes& l) const { return Form::Run(l, k); }
};

// Block drivers: `form` maps Lanes to Rgb16 for eight pixels.
template <class F, class Src, class Dst>
inline void Block16(const F& form, const Src& s, const Dst& d, ptrdiff_t x) {
  const Rgb16 lo = form(s.Load8(x));
  const Rgb16 hi = form(s.Load8(x + 8));
  d.Store16(x, _mm_packus_epi16(lo.r, hi.r), _mm_packus_epi16(lo.g, hi.g),
            _mm_packus_epi16(lo.b, hi.b));
}
template <class F, class Src, class Dst>
inline void Block8(const F& form, const Src& s, const Dst& d, ptrdiff_t x) {
  d.store(x, form(s.Load8(x)));
}
// n pixels (0 < n < 8) in the vector arithmetic: the source's partial load (other lanes 0) and
// a destination staged through a local block, so that nothing outside the row is touched.
template <class F, class Src, class Dst>
inline void BlockPartial(const F& form, const Src& s, const Dst& d, ptrdiff_t x, int n) {
  alignas(16) uint8_t buf[Dst::kStageBytes];
  d.stage(buf).store(0, form(s.LoadPartial(x, n)));
  d.unstage(x, n, buf);
}

// Blocks of 8 from x0 up to `end` (end - x0 a multiple of 8). Two neighbouring blocks are
// converted together as one block of 16 (the arithmetic is per pixel, so this only saves
// interleaving work), then one block of 8 when 8 pixels remain. Returns end.
template <class F, class Src, class Dst>
inline ptrdiff_t Blocks8(const F& form, const Src& s, const Dst& d, ptrdiff_t x0, ptrdiff_t end) {
  ptrdiff_t x = x0;
  for (; x + 16 <= end; x += 16) Block16(form, s, d, x);
  if (x + 8 <= end) {
    Block8(form, s, d, x);
    x += 8;
  }
  return x;
}

// Pixels x0..x1-1 in the vector form `form`: Blocks8 over the whole blocks of 8, then the rest
// (fewer than 8) as one BlockPartial. Returns x1.
template <class F, class Src, class Dst>
inline ptrdiff_t VecBlocks(const F& form, const Src& s, const Dst& d, ptrdiff_t x0, ptrdiff_t x1) {
  const ptrdiff_t x = Blocks8(form, s, d, x0, x0 + WholeBlocks<8>(x1 - x0));
  if (x < x1) BlockPartial(form, s, d, x, int(x1 - x));
  return x1;
}

// VecBlocks in the vector form Form with the coefficient vectors k (the same two steps, written
// out: the compiler keeps this form's constants in registers across the row).
template <class Form, class Src, class Dst>
inline void VecRange(const Src& s, const Dst& d, int x0, int x1, const VecK& k) {
  const FormWith<Form> form(k);
  const ptrdiff_t x = Blocks8(form, s, d, x0, x0 + WholeBlocks<8>(x1 - x0));
  if (x < x1) BlockPartial(form, s, d, x, int(x1 - x));
}

// Pixels x0..x1-1 in the Q16 scalar form.
template <Luma kLuma, Round kRound, class Src, class Dst>
inline void ScalarRange(const Src& s, const Dst& d, int x0, int x1, const DecCoeff& k) {
  for (ptrdiff_t x = x0; x < x1; ++x) {
    int Y, U, V;
    s.get(x, Y, U, V);
    uint8_t R, G, B;
    ScalarQ16<kLuma, kRound>(Y, U, V, k, R, G, B);
    d.put(x, R, G, B);
  }
}

// Pixels x0..x1-1 in the Q16 scalar form with the set K: blocks of 8 through FormQ16Exact, the
// last (x1 - x0) mod 8 pixels one by one; both give the scalar form's bytes.
template <const DecCoeff& K, Luma kLuma, Round kRound, class Src, class Dst>
inline void Q16Range(const Src& s, const Dst& d, int x0, int x1) {
  const FormQ16Exact<K, kLuma, kRound> form;
  const ptrdiff_t end = x0 + WholeBlocks<8>(x1 - x0);
  ptrdiff_t x = x0;
  if constexpr (StoresInPairs<Dst>::value) {
    x = Blocks8(form, s, d, x0, end);
  } else {
    for (; x < end; x += 8) Block8(form, s, d, x);
  }
  ScalarRange<kLuma, kRound>(s, d, int(x), x1, K);
}

// A row's vector zone [0, vecEnd) in Form, then its scalar zone [vecEnd, w) in the Q16 form.
template <class Form, Luma kLuma, Round kRound, class Src, class Dst>
inline void MixedRow(const Src& s, const Dst& d, int w, int vecEnd, const VecK& vk,
                     const DecCoeff& sk) {
  VecRange<Form>(s, d, 0, vecEnd, vk);
  ScalarRange<kLuma, kRound>(s, d, vecEnd, w, sk);
}

}  // namespace dec
}  // namespace mox

#endif
