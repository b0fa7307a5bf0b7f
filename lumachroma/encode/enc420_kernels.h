// Row-pair kernels of the RGB/BGR to YCbCr 4:2:0 encoders (three planes or two planes).
//
// Every pixel gets its own Y; every 2x2 block (columns 2i, 2i+1 of rows 2j, 2j+1) gets one Cb
// and one Cr from the sums sR, sG, sB of its four samples. A row pair is cut into zones that
// depend on the width only: pixels 0 .. vecEnd-1 use a 16-bit vector form, the blocks from
// vecEnd to 2*floor(w/2) the scalar Q16 form; an odd last column or row is never read or written.
// Each routine takes vecEnd from VecEndRoundTo8 or VecEndRoundTo16Plus4 below.
//
// Forms (one kernel each, parameterised by the coefficient set):
//  - truncating vector form (Trunc<Set>): L(k, v) = floor(k v / 256) with a Q15 luma factor,
//    P(k, s) = floor(k s / 2048) with a chroma magnitude; every product is truncated on its own;
//    Y = (L(yR,R) + L(yG,G) + L(yB,B) + yOff) >> 7,
//    Cb = (P(cbB,sB) - (P(cbR,sR) + P(cbG,sG)) + cOff) >> cShift,
//    Cr = (P(crR,sR) - (P(crG,sG) + P(crB,sB)) + cOff) >> cShift (arithmetic shifts);
//  - rounded vector form (Rounded601): Ry(k, v) = floor((k v + 128) / 256),
//    Rc(k, s) = floor((k s + 512) / 1024) with the Q14 factors of the BT.601 set;
//    Y = (Ry(4211,R) + Ry(8258,G) + Ry(1606,B) + 1026) >> 6,
//    Cb = (Rc(7193,sB) - Rc(2425,sR) - Rc(4768,sG) + 8194) >> 6,
//    Cr = (Rc(7193,sR) - Rc(1163,sB) - Rc(6029,sG) + 8194) >> 6;
//  - scalar Q16 form (ScalarLuma<Set> and the blocks of PairRow): Y = (kR R + kG G + kB B +
//    kY16Off) >> 16, C = (cR sR + cG sG + cB sB + 33587200) >> 18 (128.125 in Q18).
// The BT.709 HDTV set clamps every output to 1..254.
#ifndef MOXCC_LUMACHROMA_ENCODE_ENC420_KERNELS_H
#define MOXCC_LUMACHROMA_ENCODE_ENC420_KERNELS_H

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/rows.h"
#include "common/simd.h"
#include "lumachroma/common/encoder_coeffs.h"
#include "lumachroma/encode/enc_rows.h"
#include "moxcc.h"

namespace mox {
namespace enc420 {

// ---- coefficient sets ---------------------------------------------------------------------------

// Each set: kY15 (vector luma factors), kYOff, kCbV / kCrV (signed vector chroma factors; the
// vector form multiplies by their magnitudes), kCOff, kCShift, the scalar Q16 factors kY16,
// kCb16, kCr16 with the luma offset kY16Off, and kClamp.

// BT.601 (Y 16..235, chroma 16..240): Q15 vector luma, Q16 chroma magnitudes, offsets 16.5 and
// 128.125 in units of 1/128.
struct Set601 {
  static constexpr Rgb3 kY15 = EncCoeffYCbCr601::kY15;
  static constexpr int kYOff = EncOffset::kQ7Luma16Half;  // 2112
  static constexpr Rgb3 kCbV = EncCoeffYCbCr601::kCb16, kCrV = EncCoeffYCbCr601::kCr16;
  static constexpr int kCOff = EncOffset::kQ7Chroma128Eighth;  // 16400
  static constexpr int kCShift = 7;
  static constexpr Rgb3 kY16 = EncCoeffYCbCr601::kY16;
  static constexpr int kY16Off = EncOffset::kQ16Luma16Half;  // 1081344
  static constexpr Rgb3 kCb16 = EncCoeffYCbCr601::kCb16;
  static constexpr Rgb3 kCr16 = EncCoeffYCbCr601::kCr16;
  static constexpr bool kClamp = false;
};

// BT.709 CSC: as BT.601 with its own factors.
struct Set709CSC : Set601 {
  static constexpr Rgb3 kY15 = EncCoeff709CSC::kY15;
  static constexpr Rgb3 kCbV = EncCoeff709CSC::kCb16, kCrV = EncCoeff709CSC::kCr16;
  static constexpr Rgb3 kY16 = EncCoeff709CSC::kY16;
  static constexpr Rgb3 kCb16 = EncCoeff709CSC::kCb16;
  static constexpr Rgb3 kCr16 = EncCoeff709CSC::kCr16;
};

// BT.709 HDTV: luma without offset (0.5 for rounding), Q15 chroma in units of 1/64 with the
// vector offset 128.5 (8224) against 128.125 in the scalar blocks; outputs clamped to 1..254.
struct Set709HDTV {
  static constexpr Rgb3 kY15 = EncCoeff709HDTV::kY15;
  static constexpr int kYOff = 64;  // 0.5 in units of 1/128
  static constexpr Rgb3 kCbV = EncCoeff709HDTV::kCb15, kCrV = EncCoeff709HDTV::kCr15;
  static constexpr int kCOff = EncOffset::kQ6Chroma128Half;  // 8224
  static constexpr int kCShift = 6;
  static constexpr Rgb3 kY16 = EncCoeff709HDTV::kY16;
  static constexpr int kY16Off = 32768;  // 0.5 in Q16
  static constexpr Rgb3 kCb16 = EncCoeff709HDTV::kCb16;
  static constexpr Rgb3 kCr16 = EncCoeff709HDTV::kCr16;
  static constexpr bool kClamp = true;
};

// ---- helpers ------------------------------------------------------------------------------------

using simd::Set16;
using simd::Split16;  // sixteen pixels of one row split into their first, second and third byte
using simd::Store16;

// Sixteen pixels of both rows as R, G, B bytes; the source byte order is B, G, R (Order::kBgr)
// or R, G, B (Order::kRgb), with an ignored fourth byte when Bpp is 4.
struct Rgb16x2 {
  __m128i r0, g0, b0, r1, g1, b1;
};

template <int Bpp, enc::Order O>
inline Rgb16x2 LoadPair16(const uint8_t* s0, const uint8_t* s1) {
  Rgb16x2 p;
  if constexpr (O == enc::Order::kRgb) {
    Split16<Bpp>(s0, p.r0, p.g0, p.b0);
    Split16<Bpp>(s1, p.r1, p.g1, p.b1);
  } else {
    Split16<Bpp>(s0, p.b0, p.g0, p.r0);
    Split16<Bpp>(s1, p.b1, p.g1, p.r1);
  }
  return p;
}

// Block sums of eight 2x2 blocks placed as s*32 (16-bit lanes, s in 0..1020): the adjacent
// pixels of each row added with a weight of 32 (at most 16320 a row), then the two rows added.
inline __m128i BlockSum32(__m128i row0, __m128i row1) {
  const __m128i w32 = _mm_set1_epi8(32);
  return _mm_add_epi16(_mm_maddubs_epi16(row0, w32), _mm_maddubs_epi16(row1, w32));
}

// Result of a sixteen-pixel step: 16 Y bytes per row; Cb in bytes 0..7 and Cr in 8..15 of cbcr.
struct Out16 {
  __m128i y0, y1, cbcr;
};

// The part of a sixteen-pixel step every vector form shares: Y of both rows by Form::Luma16, the
// block sums placed as s*32, Cb and Cr from them by Form::CbCr, packed to bytes.
template <class Form>
inline Out16 StepWith(const Rgb16x2& p) {
  Out16 o;
  o.y0 = Form::Luma16(p.r0, p.g0, p.b0);
  o.y1 = Form::Luma16(p.r1, p.g1, p.b1);
  const __m128i sr = BlockSum32(p.r0, p.r1);
  const __m128i sg = BlockSum32(p.g0, p.g1);
  const __m128i sb = BlockSum32(p.b0, p.b1);
  __m128i cb, cr;
  Form::CbCr(sr, sg, sb, cb, cr);
  o.cbcr = _mm_packus_epi16(cb, cr);
  return o;
}

// ---- truncating vector form ---------------------------------------------------------------------

template <class K>
struct Trunc {
  // Luma sum of eight pixels before the shift, from samples placed as v*256 (16-bit lanes); it
  // lies below 32768 for every set.
  static inline __m128i LumaSum8(__m128i r, __m128i g, __m128i b) {
    __m128i y =
        _mm_adds_epu16(_mm_mulhi_epu16(r, Set16(K::kY15.r)), _mm_mulhi_epu16(g, Set16(K::kY15.g)));
    y = _mm_adds_epu16(y, _mm_mulhi_epu16(b, Set16(K::kY15.b)));
    return _mm_adds_epu16(y, Set16(K::kYOff));
  }
  // Sixteen pixels: the even pixels' samples are placed as v*256 by a left shift of the 16-bit
  // lanes, the odd pixels' by masking the high bytes. The even Y is sum >> 7 in the low byte; the
  // odd Y lands in the high byte as (2*sum) & 0xFF00, which equals (sum >> 7) << 8 for sums
  // below 32768 and keeps the work off the shift units.
  static inline __m128i Luma16(__m128i r, __m128i g, __m128i b) {
    const __m128i hiMask = _mm_set1_epi16(static_cast<int16_t>(0xFF00));
    const __m128i even = LumaSum8(_mm_slli_epi16(r, 8), _mm_slli_epi16(g, 8), _mm_slli_epi16(b, 8));
    const __m128i odd =
        LumaSum8(_mm_and_si128(r, hiMask), _mm_and_si128(g, hiMask), _mm_and_si128(b, hiMask));
    return _mm_or_si128(_mm_mulhi_epu16(even, Set16(512)),
                        _mm_and_si128(_mm_add_epi16(odd, odd), hiMask));
  }
  // (P(pos, sPos) - (P(n1, s1) + P(n2, s2)) + cOff) >> cShift with sums placed as s*32.
  static inline __m128i Chroma(__m128i sPos, int pos, __m128i s1, int n1, __m128i s2, int n2) {
    const __m128i neg =
        _mm_adds_epu16(_mm_mulhi_epu16(s1, Set16(n1)), _mm_mulhi_epu16(s2, Set16(n2)));
    const __m128i d = _mm_sub_epi16(_mm_mulhi_epu16(sPos, Set16(pos)), neg);
    // The arithmetic right shift as a signed high product with 2^(16 - cShift): floor(d / 2^cShift)
    // for every 16-bit d, computed on the multiply units, which have room here.
    return _mm_mulhi_epi16(_mm_adds_epi16(d, Set16(K::kCOff)), Set16(1 << (16 - K::kCShift)));
  }
  static inline void CbCr(__m128i sr, __m128i sg, __m128i sb, __m128i& cb, __m128i& cr) {
    cb = Chroma(sb, K::kCbV.b, sr, -K::kCbV.r, sg, -K::kCbV.g);
    cr = Chroma(sr, K::kCrV.r, sg, -K::kCrV.g, sb, -K::kCrV.b);
  }
  static inline Out16 Step(const Rgb16x2& p) {
    Out16 o = StepWith<Trunc>(p);
    if (K::kClamp) {
      const __m128i lo = _mm_set1_epi8(1), hi = _mm_set1_epi8(static_cast<char>(254));
      o.y0 = _mm_min_epu8(_mm_max_epu8(o.y0, lo), hi);
      o.y1 = _mm_min_epu8(_mm_max_epu8(o.y1, lo), hi);
      o.cbcr = _mm_min_epu8(_mm_max_epu8(o.cbcr, lo), hi);
    }
    return o;
  }
};

// ---- rounded vector form (BT.601, Q14) ----------------------------------------------------------

// How the samples reach their lanes (the same bytes either way): by byte multiply-adds, which
// run on the multiply units (faster for four-byte pixels), or by masks and shifts (for
// three-byte pixels, where the multiply-adds are no faster).
enum class Place { kMasks, kMultiplyAdd };

template <Place How>
struct Rounded601T {
  static constexpr bool kByMultiplyAdd = How == Place::kMultiplyAdd;
  // Luma sum of eight pixels before the shift, from samples placed as v*64 with the Q14 factors
  // doubled: the rounding high product of v*64 and 2k is that of v*128 and k (the same 32-bit
  // product). The sum lies in 1026..15047.
  static inline __m128i LumaSum8(__m128i r, __m128i g, __m128i b) {
    namespace C = EncCoeffYCbCr601;
    __m128i y = _mm_add_epi16(_mm_mulhrs_epi16(r, Set16(2 * C::kY14.r)),
                              _mm_mulhrs_epi16(g, Set16(2 * C::kY14.g)));
    y = _mm_add_epi16(y, _mm_mulhrs_epi16(b, Set16(2 * C::kY14.b)));
    return _mm_add_epi16(y, Set16(EncOffset::kQ6Luma16));
  }
  // Even pixels' samples are the low bytes of the 16-bit lanes, odd pixels' the high bytes.
  static inline __m128i PlaceEven(__m128i v) {
    if (kByMultiplyAdd) return _mm_maddubs_epi16(v, _mm_set1_epi16(64));  // weights (64, 0)
    return _mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x00FF)), 6);
  }
  static inline __m128i PlaceOdd(__m128i v) {
    if (kByMultiplyAdd) return _mm_maddubs_epi16(v, _mm_set1_epi16(64 << 8));  // weights (0, 64)
    return _mm_slli_epi16(_mm_srli_epi16(v, 8), 6);
  }
  // Sixteen pixels, each sample placed as v*64. The even Y is sum >> 6 in the low byte; the odd
  // Y goes to the high byte: with masks and shifts as (sum >> 6) << 8, with multiply-adds as
  // (4*sum) & 0xFF00, which equals (sum >> 6) << 8 for sums below 16384 and keeps the work off
  // the shift units.
  static inline __m128i Luma16(__m128i r, __m128i g, __m128i b) {
    const __m128i hiMask = _mm_set1_epi16(static_cast<int16_t>(0xFF00));
    if (!kByMultiplyAdd) {
      const __m128i even = LumaSum8(PlaceEven(r), PlaceEven(g), PlaceEven(b));
      const __m128i odd = LumaSum8(PlaceOdd(r), PlaceOdd(g), PlaceOdd(b));
      return _mm_or_si128(_mm_srli_epi16(even, 6), _mm_slli_epi16(_mm_srli_epi16(odd, 6), 8));
    }
    const __m128i even = LumaSum8(PlaceEven(r), PlaceEven(g), PlaceEven(b));
    __m128i odd = LumaSum8(PlaceOdd(r), PlaceOdd(g), PlaceOdd(b));
    odd = _mm_add_epi16(odd, odd);
    odd = _mm_add_epi16(odd, odd);
    return _mm_or_si128(_mm_srli_epi16(even, 6), _mm_and_si128(odd, hiMask));
  }
  // (Rc(pos, sPos) - Rc(n1, s1) - Rc(n2, s2) + 8194) >> 6 with sums placed as s*32.
  static inline __m128i Chroma(__m128i sPos, int pos, __m128i s1, int n1, __m128i s2, int n2) {
    __m128i d = _mm_sub_epi16(_mm_mulhrs_epi16(sPos, Set16(pos)), _mm_mulhrs_epi16(s1, Set16(n1)));
    d = _mm_sub_epi16(d, _mm_mulhrs_epi16(s2, Set16(n2)));
    return _mm_srai_epi16(_mm_add_epi16(d, Set16(EncOffset::kQ6Chroma128)), 6);
  }
  static inline void CbCr(__m128i sr, __m128i sg, __m128i sb, __m128i& cb, __m128i& cr) {
    namespace C = EncCoeffYCbCr601;
    cb = Chroma(sb, C::kCb14.b, sr, -C::kCb14.r, sg, -C::kCb14.g);
    cr = Chroma(sr, C::kCr14.r, sb, -C::kCr14.b, sg, -C::kCr14.g);
  }
  static inline Out16 Step(const Rgb16x2& p) { return StepWith<Rounded601T>(p); }
};

// Three-byte pixels: masks and shifts; four-byte pixels: byte multiply-adds.
template <int Bpp>
using Rounded601 = Rounded601T<Bpp == 4 ? Place::kMultiplyAdd : Place::kMasks>;

// ---- scalar Q16 form ----------------------------------------------------------------------------

template <class K>
inline uint8_t ScalarOut(int32_t v) {
  if (K::kClamp) v = v < 1 ? 1 : (v > 254 ? 254 : v);
  return static_cast<uint8_t>(v);
}

template <class K>
inline uint8_t ScalarLuma(int r, int g, int b) {
  return ScalarOut<K>((Dot(K::kY16, r, g, b) + K::kY16Off) >> 16);
}

// ---- row pairs ----------------------------------------------------------------------------------

// Bytes 0..7 of v to a and bytes 8..15 to b (two 8-byte stores, the second straight from the
// high half without a byte shift).
inline void StoreHalves(uint8_t* a, uint8_t* b, __m128i v) {
  simd::Store8(a, v);
  _mm_storeh_pi(reinterpret_cast<__m64*>(b), _mm_castsi128_ps(v));
}

// A row pair: the two source rows, the two Y rows and either two chroma rows
// (Chroma::kSeparatePlanes: c1 = Cb, c2 = Cr) or one row of interleaved Cb, Cr pairs
// (Chroma::kInterleaved: c1).
using PairDst = enc::RowPair420;
using enc::Chroma;
using enc::Order;

template <Chroma C>
inline void StoreChroma(const PairDst& d, int block, __m128i cbcr) {
  if constexpr (C == Chroma::kInterleaved) {
    Store16(d.c1 + 2 * block, _mm_unpacklo_epi8(cbcr, _mm_srli_si128(cbcr, 8)));
  } else {
    StoreHalves(d.c1 + block, d.c2 + block, cbcr);
  }
}

// One row pair: pixels [0, vecEnd) by the vector form Form (vecEnd is even; its part beyond a
// multiple of 16 is 4 or 8 pixels), blocks [vecEnd/2, pairEnd/2) by the scalar form of K.
template <class Form, class K, int Bpp, Order O, Chroma C>
inline void PairRow(const PairDst& d, int vecEnd, int pairEnd) {
  const uint8_t* s0 = d.s0;
  const uint8_t* s1 = d.s1;
  ptrdiff_t x = 0;
  for (; x + 16 <= vecEnd; x += 16) {
    const Out16 o = Form::Step(LoadPair16<Bpp, O>(s0 + Bpp * x, s1 + Bpp * x));
    Store16(d.y0 + x, o.y0);
    Store16(d.y1 + x, o.y1);
    StoreChroma<C>(d, x / 2, o.cbcr);
  }
  if (x < vecEnd) {
    // A short vector step (4 or 8 pixels): the pixels are staged in a 16-pixel buffer so that
    // nothing past the region is read, and only the step's outputs are written back.
    const int n = vecEnd - x;
    alignas(16) uint8_t t0[16 * Bpp] = {}, t1[16 * Bpp] = {};
    std::memcpy(t0, s0 + Bpp * x, static_cast<size_t>(n * Bpp));
    std::memcpy(t1, s1 + Bpp * x, static_cast<size_t>(n * Bpp));
    const Out16 o = Form::Step(LoadPair16<Bpp, O>(t0, t1));
    alignas(16) uint8_t y0[16], y1[16], c[16];
    Store16(y0, o.y0);
    Store16(y1, o.y1);
    std::memcpy(d.y0 + x, y0, static_cast<size_t>(n));
    std::memcpy(d.y1 + x, y1, static_cast<size_t>(n));
    if constexpr (C == Chroma::kInterleaved) {
      Store16(c, _mm_unpacklo_epi8(o.cbcr, _mm_srli_si128(o.cbcr, 8)));
      std::memcpy(d.c1 + x, c, static_cast<size_t>(n));
    } else {
      Store16(c, o.cbcr);
      std::memcpy(d.c1 + x / 2, c, static_cast<size_t>(n / 2));
      std::memcpy(d.c2 + x / 2, c + 8, static_cast<size_t>(n / 2));
    }
    x = vecEnd;
  }
  constexpr int kR = O == Order::kRgb ? 0 : 2, kB = O == Order::kRgb ? 2 : 0;
  for (; x < pairEnd; x += 2) {
    const uint8_t* a = s0 + Bpp * x;
    const uint8_t* b = s1 + Bpp * x;
    const uint8_t* c = a + Bpp;
    const uint8_t* e = b + Bpp;
    d.y0[x] = ScalarLuma<K>(a[kR], a[1], a[kB]);
    d.y0[x + 1] = ScalarLuma<K>(c[kR], c[1], c[kB]);
    d.y1[x] = ScalarLuma<K>(b[kR], b[1], b[kB]);
    d.y1[x + 1] = ScalarLuma<K>(e[kR], e[1], e[kB]);
    const int32_t sr = a[kR] + c[kR] + b[kR] + e[kR];
    const int32_t sg = a[1] + c[1] + b[1] + e[1];
    const int32_t sb = a[kB] + c[kB] + b[kB] + e[kB];
    const uint8_t cb =
        ScalarOut<K>((Dot(K::kCb16, sr, sg, sb) + EncOffset::kQ18Chroma128Eighth) >> 18);
    const uint8_t cr =
        ScalarOut<K>((Dot(K::kCr16, sr, sg, sb) + EncOffset::kQ18Chroma128Eighth) >> 18);
    if constexpr (C == Chroma::kInterleaved) {
      d.c1[x] = cb;
      d.c1[x + 1] = cr;
    } else {
      d.c1[x / 2] = cb;
      d.c2[x / 2] = cr;
    }
  }
}

// The two vector zones (pixels 0 .. vecEnd-1 of each row pair) for width w >= 0:
//  - VecEndRoundTo8: w rounded down to a multiple of 8 (16-pixel steps, then one 8-pixel step
//    when 8 to 15 pixels are left); the two-plane routines and the rounded-form ones;
//  - VecEndRoundTo16Plus4: w rounded down to a multiple of 16, plus 4 when w mod 8 >= 4; the
//    truncating three-plane routines.
inline int VecEndRoundTo8(int w) { return WholeBlocks<8>(w); }
inline int VecEndRoundTo16Plus4(int w) { return WholeBlocks<16>(w) + (w & 4); }

// Whole image: floor(h/2) row pairs. c1/c2 are the Cb/Cr planes (Chroma::kSeparatePlanes) or c1
// the interleaved chroma plane (Chroma::kInterleaved, c2 unused).
template <class Form, class K, int Bpp, Order O, Chroma C>
void PairDriver420(const uint8_t* src, int srcPitch, uint8_t* yp, int yPitch, uint8_t* c1,
                   int c1Pitch, uint8_t* c2, int c2Pitch, int w, int h, int vecEnd) {
  const int pairEnd = WholeBlocks<2>(w);
  enc::ForEachRowPair(
      src, srcPitch, srcPitch, yp, yPitch, c1, c1Pitch, C == Chroma::kInterleaved ? nullptr : c2,
      c2Pitch, h,
      [vecEnd, pairEnd](const PairDst& d) { PairRow<Form, K, Bpp, O, C>(d, vecEnd, pairEnd); });
}

}  // namespace enc420
}  // namespace mox

#endif
