// Adaptive homogeneity-directed demosaic: the SSSE3 forms of the passes of ahd_engine.h, for both
// sample types: green candidates (the interior, and the unreflected columns of the strips),
// colour candidates, the homogeneity map and the output selection. Each form computes exactly
// the integers of the scalar pass it replaces, eight elements per block; the elements of a row
// that do not fill a block are left to the scalar pass. Where a form uses an identity in place
// of the written formula, the identity and why it is exact stand beside it.
#ifndef MOXCC_BAYER_AHD_VECTOR_H
#define MOXCC_BAYER_AHD_VECTOR_H

#include <tmmintrin.h>

#include <cstdint>

#include "common/simd.h"
#include "common/simd16.h"

namespace mox::bayer::ahdv {

using simd::SetPair16;

// ---- samples as signed 16-bit lanes ------------------------------------------------------------
//
// _mm_madd_epi16 multiplies signed 16-bit lanes. Bytes widen to 0..255 unchanged; 16-bit samples
// are offset to s - 32768 (XOR 0x8000), and the offset is folded into the metric's constant term
// (see MetricBias).
inline __m128i Lanes(const uint8_t* p) { return simd::Load8Lanes(p); }
inline __m128i Lanes(const uint16_t* p) {
  return _mm_xor_si128(simd::Load16(p), simd::Set16(-32768));
}

// The constant terms of the metric, as a (lane value, weight) pair that rides with B in the
// second _mm_madd_epi16 of each value. Y adds 128, less 32768 x 256 so that the result is
// Y - 32768 (in -32768..23551, a signed 16-bit lane; subtracting a multiple of 256 before the
// shift subtracts exactly 32768 after it) and, for offset 16-bit samples, plus the 220 x 32768
// that the offset removed (66 + 129 + 25 = 220):
//   8-bit:  128 - 8388608 = -8388480 = 32640 x -257;
//   16-bit: 128 + 7208960 - 8388608 = -1179520 = 9215 x -128.
// Cb and Cr add 128 only; their weights sum to 0, so the offset cancels.
template <typename T>
struct MetricBias;
template <>
struct MetricBias<uint8_t> {
  static constexpr int kYLane = 32640, kYWeight = -257;
};
template <>
struct MetricBias<uint16_t> {
  static constexpr int kYLane = 9215, kYWeight = -128;
};

// Metrics of eight positions in signed 16-bit lanes: y is Y - 32768, cb and cr as they are
// (-28672..28672).
struct Metric8 {
  __m128i y, cb, cr;
};

// Metrics of the eight candidates at r[0..7], g[0..7], b[0..7]: the same integers as AhdMetric,
// (sum + 128) >> 8 with the arithmetic (flooring) shift of _mm_srai_epi32; every value fits its
// 16-bit lane, so the signed packs are exact.
template <typename T>
inline Metric8 Metrics(const T* r, const T* g, const T* b) {
  const __m128i R = Lanes(r), G = Lanes(g), B = Lanes(b);
  const __m128i rgLo = _mm_unpacklo_epi16(R, G), rgHi = _mm_unpackhi_epi16(R, G);
  const __m128i yLane = simd::Set16(MetricBias<T>::kYLane), one = simd::Set16(1);
  const __m128i byLo = _mm_unpacklo_epi16(B, yLane), byHi = _mm_unpackhi_epi16(B, yLane);
  const __m128i bcLo = _mm_unpacklo_epi16(B, one), bcHi = _mm_unpackhi_epi16(B, one);
  const __m128i wYrg = SetPair16(66, 129), wYb = SetPair16(25, MetricBias<T>::kYWeight);
  const __m128i wCbRg = SetPair16(-38, -74), wCbB = SetPair16(112, 128);
  const __m128i wCrRg = SetPair16(112, -94), wCrB = SetPair16(-18, 128);
  auto value = [](__m128i rg, __m128i bk, __m128i w0, __m128i w1) {
    return _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(rg, w0), _mm_madd_epi16(bk, w1)), 8);
  };
  return {_mm_packs_epi32(value(rgLo, byLo, wYrg, wYb), value(rgHi, byHi, wYrg, wYb)),
          _mm_packs_epi32(value(rgLo, bcLo, wCbRg, wCbB), value(rgHi, bcHi, wCbRg, wCbB)),
          _mm_packs_epi32(value(rgLo, bcLo, wCrRg, wCrB), value(rgHi, bcHi, wCrRg, wCrB))};
}

// 16-bit lanes [prev[7], cur[0..6]]: the value one position to the left.
inline __m128i ShiftIn16(__m128i prev, __m128i cur) { return _mm_alignr_epi8(cur, prev, 14); }
inline Metric8 ShiftIn16(const Metric8& prev, const Metric8& cur) {
  return {ShiftIn16(prev.y, cur.y), ShiftIn16(prev.cb, cur.cb), ShiftIn16(prev.cr, cur.cr)};
}

// ---- steps between metrics ----------------------------------------------------------------------
//
// |a - b| of signed 16-bit lanes as an unsigned 16-bit lane: max - min lies in 0..65535, and
// the wrapping subtraction gives it exactly. Luma steps are at most 56319, chroma differences at
// most 57344.
inline __m128i AbsDiff(__m128i a, __m128i b) {
  return _mm_sub_epi16(_mm_max_epi16(a, b), _mm_min_epi16(a, b));
}
// Unsigned 16-bit max, min and a <= b from the unsigned saturating subtraction.
inline __m128i MaxU16(__m128i a, __m128i b) { return _mm_add_epi16(b, _mm_subs_epu16(a, b)); }
inline __m128i MinU16(__m128i a, __m128i b) { return _mm_sub_epi16(a, _mm_subs_epu16(a, b)); }
inline __m128i LessEqU16(__m128i a, __m128i b) {
  return _mm_cmpeq_epi16(_mm_subs_epu16(a, b), _mm_setzero_si128());
}

// Chroma distances dCb^2 + dCr^2 of eight positions, exact. Over the whole 16-bit range the
// distance stays below 2^32: the difference of two candidates' (Cb, Cr) is the metric matrix
// applied to a colour difference in [-65535, 65535]^3, and over that box the squared length is
// largest at a corner, where it is (148^2 + 188^2) (65535 / 256)^2 plus the rounding of the
// floors, about 3.75e9 < 4294967296. So each distance is exact as an unsigned 32-bit number.
// Each square |d|^2 < 2^32 comes from _mm_mullo_epi16 (low half) and _mm_mulhi_epu16 (high
// half) of the unsigned 16-bit |d|. The 16-bit lanes are kept with bit 31 flipped (x ^ 2^31), so
// that signed 32-bit comparisons order them as the unsigned values; 8-bit distances are below
// 2^31 and kept as they are.
struct Chroma8 {
  __m128i lo, hi;  // positions 0..3, 4..7
};
// Whether a type's distances are kept with bit 31 flipped.
template <typename T>
inline constexpr uint32_t kChromaFlip = sizeof(T) == 2 ? 0x80000000u : 0u;

template <typename T>
inline Chroma8 ChromaStep(const Metric8& a, const Metric8& b) {
  if constexpr (sizeof(T) == 1) {
    // 8-bit: each difference lies in -224..224, so the 16-bit differences are exact and one
    // _mm_madd_epi16 of the pairs (dCb, dCr) gives dCb^2 + dCr^2 (at most 100352) exactly.
    const __m128i b0 = _mm_sub_epi16(a.cb, b.cb), r0 = _mm_sub_epi16(a.cr, b.cr);
    const __m128i lo = _mm_unpacklo_epi16(b0, r0), hi = _mm_unpackhi_epi16(b0, r0);
    return {_mm_madd_epi16(lo, lo), _mm_madd_epi16(hi, hi)};
  } else {
    const __m128i u = AbsDiff(a.cb, b.cb), v = AbsDiff(a.cr, b.cr);
    const __m128i uL = _mm_mullo_epi16(u, u), uH = _mm_mulhi_epu16(u, u);
    const __m128i vL = _mm_mullo_epi16(v, v), vH = _mm_mulhi_epu16(v, v);
    const __m128i flip = simd::Set32(static_cast<int32_t>(kChromaFlip<T>));
    const __m128i lo = _mm_add_epi32(_mm_unpacklo_epi16(uL, uH), _mm_unpacklo_epi16(vL, vH));
    const __m128i hi = _mm_add_epi32(_mm_unpackhi_epi16(uL, uH), _mm_unpackhi_epi16(vL, vH));
    return {_mm_xor_si128(lo, flip), _mm_xor_si128(hi, flip)};
  }
}
inline __m128i Max32(__m128i a, __m128i b) {
  const __m128i gt = _mm_cmpgt_epi32(a, b);
  return _mm_or_si128(_mm_and_si128(gt, a), _mm_andnot_si128(gt, b));
}
inline __m128i Min32(__m128i a, __m128i b) {
  const __m128i gt = _mm_cmpgt_epi32(a, b);
  return _mm_or_si128(_mm_and_si128(gt, b), _mm_andnot_si128(gt, a));
}
inline Chroma8 Max(const Chroma8& a, const Chroma8& b) {
  return {Max32(a.lo, b.lo), Max32(a.hi, b.hi)};
}
inline Chroma8 Min(const Chroma8& a, const Chroma8& b) {
  return {Min32(a.lo, b.lo), Min32(a.hi, b.hi)};
}
// a > b as eight 16-bit masks.
inline __m128i Greater(const Chroma8& a, const Chroma8& b) {
  return _mm_packs_epi32(_mm_cmpgt_epi32(a.lo, b.lo), _mm_cmpgt_epi32(a.hi, b.hi));
}
// Lanes [prev[7], cur[0..6]].
inline Chroma8 ShiftIn(const Chroma8& prev, const Chroma8& cur) {
  return {_mm_alignr_epi8(cur.lo, prev.hi, 12), _mm_alignr_epi8(cur.hi, cur.lo, 12)};
}

// ---- candidates -------------------------------------------------------------------------------
//
// The colour candidates in lanes wide enough for every sum: 8-bit samples in 16-bit lanes (sums
// of four differences stay within +-1020), 16-bit samples in 32-bit lanes. Narrow clamps to the
// sample range: _mm_packus_epi16 for bytes; for 16-bit values v - 32768 saturates by
// _mm_packs_epi32 to -32768..32767, which is v clamped to 0..65535 less 32768.
struct Wide8 {
  __m128i v;  // eight 16-bit lanes
};
struct Wide16 {
  __m128i lo, hi;  // lanes 0..3 and 4..7, 32-bit
};
inline Wide8 WideLoad(const uint8_t* p) { return {simd::Load8Lanes(p)}; }
inline Wide16 WideLoad(const uint16_t* p) {
  const __m128i x = simd::Load16(p);
  return {_mm_unpacklo_epi16(x, _mm_setzero_si128()), _mm_unpackhi_epi16(x, _mm_setzero_si128())};
}
inline Wide8 operator+(Wide8 a, Wide8 b) { return {_mm_add_epi16(a.v, b.v)}; }
inline Wide8 operator-(Wide8 a, Wide8 b) { return {_mm_sub_epi16(a.v, b.v)}; }
inline Wide16 operator+(Wide16 a, Wide16 b) {
  return {_mm_add_epi32(a.lo, b.lo), _mm_add_epi32(a.hi, b.hi)};
}
inline Wide16 operator-(Wide16 a, Wide16 b) {
  return {_mm_sub_epi32(a.lo, b.lo), _mm_sub_epi32(a.hi, b.hi)};
}
// Arithmetic (flooring) shifts, as the scalar >>.
template <int k>
inline Wide8 Floor(Wide8 a) {
  return {_mm_srai_epi16(a.v, k)};
}
template <int k>
inline Wide16 Floor(Wide16 a) {
  return {_mm_srai_epi32(a.lo, k), _mm_srai_epi32(a.hi, k)};
}
inline __m128i Narrow(Wide8 a) { return _mm_packus_epi16(a.v, a.v); }
inline __m128i Narrow(Wide16 a) {
  const __m128i h = simd::Set32(32768);
  return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(a.lo, h), _mm_sub_epi32(a.hi, h)),
                       simd::Set16(-32768));
}
template <typename T>
struct WideOf;
template <>
struct WideOf<uint8_t> {
  using Type = Wide8;
};
template <>
struct WideOf<uint16_t> {
  using Type = Wide16;
};

// Eight samples as stored (bytes in the low half) and back.
inline __m128i LoadRaw(const uint8_t* p) { return simd::Load8(p); }
inline __m128i LoadRaw(const uint16_t* p) { return simd::Load16(p); }
inline void StoreRaw(uint8_t* p, __m128i v) { simd::Store8(p, v); }
inline void StoreRaw(uint16_t* p, __m128i v) { simd::Store16(p, v); }
// The stored form of the lanes whose parity is `odd` (0 even lanes, 1 odd lanes).
inline __m128i ParityMask(const uint8_t*, int odd) { return simd::Set16(odd ? 0xff00 : 0x00ff); }
inline __m128i ParityMask(const uint16_t*, int odd) {
  return simd::Set32(odd ? static_cast<int32_t>(0xffff0000u) : 0x0000ffff);
}
inline __m128i Select(__m128i a, __m128i b, __m128i takeB) {
  return _mm_or_si128(_mm_andnot_si128(takeB, a), _mm_and_si128(takeB, b));
}

// Lanes [prev[7], cur[0..6]] of two stored-form blocks.
inline __m128i JoinLeft(__m128i prev, __m128i cur, const uint8_t*) {
  return _mm_or_si128(_mm_slli_si128(cur, 1), _mm_srli_si128(prev, 7));  // prev: 8 bytes
}
inline __m128i JoinLeft(__m128i prev, __m128i cur, const uint16_t*) {
  return _mm_alignr_epi8(cur, prev, 14);
}
inline Wide8 Widen(__m128i raw, const uint8_t*) {
  return {_mm_unpacklo_epi8(raw, _mm_setzero_si128())};
}
inline Wide16 Widen(__m128i raw, const uint16_t*) {
  return {_mm_unpacklo_epi16(raw, _mm_setzero_si128()),
          _mm_unpackhi_epi16(raw, _mm_setzero_si128())};
}

// Row pair at the green elements j0 + (odd lanes if greenOdd), j0 = 1, 9, ... while the block
// fits in 1..last: o[j] = clamp(g[j] + (((o[j-1] - g[j-1]) + (o[j+1] - g[j+1])) >> 1)). The
// other lanes are stored back unchanged; they are the only ones a later block reads, and the
// left neighbours of a block come from the previous block's registers, not from the bytes just
// stored (a load that overlaps a recent store stalls). Returns the first element not done.
// The row-pair value of every lane of the block at j, the left neighbours o[j - 1 .. j + 6] in
// `left`; OwnColourLanes(uint16_t) below is the 16-bit form.
template <typename T>
inline __m128i OwnColourLanes(const T* o, const T* g, int32_t j, __m128i left) {
  using W = typename WideOf<T>::Type;
  const T* tag = nullptr;
  const W d =
      (Widen(left, tag) - WideLoad(g + j - 1)) + (WideLoad(o + j + 1) - WideLoad(g + j + 1));
  return Narrow(WideLoad(g + j) + Floor<1>(d));
}
inline __m128i OwnColourLanes(const uint16_t* o, const uint16_t* g, int32_t j, __m128i left);

template <typename T>
inline int32_t OwnColourBlocks(T* o, const T* g, int32_t last, int greenOdd) {
  const T* tag = nullptr;
  const __m128i green = ParityMask(o, greenOdd);
  int32_t j = 1;
  if (j + 7 > last) return j;
  __m128i left = LoadRaw(o), prev = left;
  for (; j + 7 <= last; j += 8) {
    const __m128i cur = LoadRaw(o + j);
    if (j > 1) left = JoinLeft(prev, cur, tag);
    StoreRaw(o + j, Select(cur, OwnColourLanes(o, g, j, left), green));
    prev = cur;
  }
  return j;
}

// The other colour at every element j0 .. j0 + 7, j0 = 1, 9, ... while the block fits in
// 1..last: the column pair at the green lanes, the diagonals at the others. su/gu, sd/gd: the
// colour and green rows above and below. Returns the first element not done.
template <typename T>
inline int32_t OtherColourBlocks(T* t, const T* g, const T* su, const T* gu, const T* sd,
                                 const T* gd, int32_t last, int greenOdd) {
  using W = typename WideOf<T>::Type;
  const __m128i green = ParityMask(t, greenOdd);
  int32_t j = 1;
  for (; j + 7 <= last; j += 8) {
    const W c = WideLoad(g + j);
    const W col = (WideLoad(su + j) - WideLoad(gu + j)) + (WideLoad(sd + j) - WideLoad(gd + j));
    const W ss = (WideLoad(su + j - 1) + WideLoad(su + j + 1)) +
                 (WideLoad(sd + j - 1) + WideLoad(sd + j + 1));
    const W sg = (WideLoad(gu + j - 1) + WideLoad(gu + j + 1)) +
                 (WideLoad(gd + j - 1) + WideLoad(gd + j + 1));
    StoreRaw(t + j, Select(Narrow(c + Floor<2>(ss - sg)), Narrow(c + Floor<1>(col)), green));
  }
  return j;
}

// The 16-bit forms of the two passes above, in unsigned 16-bit lanes where that is exact.
//
// Row and column pairs: clamp(g + floor(((x - p) + (y - q)) / 2)). With x + y = 2 fx + ex and
// p + q = 2 fp + ep (fx, fp the floored averages, ex, ep the parities, fx = pavgw(x, y) - ex),
// floor((2 (fx - fp) + ex - ep) / 2) = fx - fp - (ep & ~ex), which is fx - P with
// P = fp + (ep & ~ex) <= pavgw(p, q) <= 65535. Then g + fx - P, clamped, is formed from the two
// one-sided parts of g - P (one of them is 0): (g -sat P) +sat fx when g >= P, where only the
// top can saturate, and fx -sat (P -sat g) when g < P, where only the bottom can.
inline __m128i PairLanes(__m128i g, __m128i x, __m128i y, __m128i p, __m128i q) {
  const __m128i one = simd::Set16(1);
  const __m128i ex = _mm_and_si128(_mm_xor_si128(x, y), one);
  const __m128i ep = _mm_and_si128(_mm_xor_si128(p, q), one);
  const __m128i fx = _mm_sub_epi16(_mm_avg_epu16(x, y), ex);
  const __m128i pp =
      _mm_add_epi16(_mm_sub_epi16(_mm_avg_epu16(p, q), ep), _mm_andnot_si128(ex, ep));
  return _mm_subs_epu16(_mm_adds_epu16(_mm_subs_epu16(g, pp), fx), _mm_subs_epu16(pp, g));
}

inline __m128i OwnColourLanes(const uint16_t* o, const uint16_t* g, int32_t j, __m128i left) {
  return PairLanes(simd::Load16(g + j), left, simd::Load16(o + j + 1), simd::Load16(g + j - 1),
                   simd::Load16(g + j + 1));
}

// The diagonals of the 16-bit form are summed in 32-bit lanes, one own-colour element per lane:
// the elements of one parity are the low (E) or high (O) halves of the 32-bit lanes of a load,
// taken from loads that stay inside elements j - 1 .. j + 8. The value, clamped to 0..65535 in
// its 32-bit lane, lands in the low half (even elements) or is moved to the high half (odd).
template <>
inline int32_t OtherColourBlocks<uint16_t>(uint16_t* t, const uint16_t* g, const uint16_t* su,
                                           const uint16_t* gu, const uint16_t* sd,
                                           const uint16_t* gd, int32_t last, int greenOdd) {
  const __m128i green = ParityMask(t, greenOdd);
  const __m128i low = simd::Set32(0xffff), top = simd::Set32(65535);
  auto even = [&](const uint16_t* p) { return _mm_and_si128(simd::Load16(p), low); };
  auto odd = [](const uint16_t* p) { return _mm_srli_epi32(simd::Load16(p), 16); };
  int32_t j = 1;
  for (; j + 7 <= last; j += 8) {
    const __m128i c = simd::Load16(g + j);
    const __m128i col = PairLanes(c, simd::Load16(su + j), simd::Load16(sd + j),
                                  simd::Load16(gu + j), simd::Load16(gd + j));
    __m128i ss, sg, cc;
    if (greenOdd) {  // own elements j + 2m: taps j - 1 + 2m and j + 1 + 2m
      ss = _mm_add_epi32(_mm_add_epi32(even(su + j - 1), even(su + j + 1)),
                         _mm_add_epi32(even(sd + j - 1), even(sd + j + 1)));
      sg = _mm_add_epi32(_mm_add_epi32(even(gu + j - 1), even(gu + j + 1)),
                         _mm_add_epi32(even(gd + j - 1), even(gd + j + 1)));
      cc = _mm_and_si128(c, low);
    } else {  // own elements j + 1 + 2m: taps j + 2m (even of j) and j + 2 + 2m (odd of j + 1)
      ss = _mm_add_epi32(_mm_add_epi32(even(su + j), odd(su + j + 1)),
                         _mm_add_epi32(even(sd + j), odd(sd + j + 1)));
      sg = _mm_add_epi32(_mm_add_epi32(even(gu + j), odd(gu + j + 1)),
                         _mm_add_epi32(even(gd + j), odd(gd + j + 1)));
      cc = _mm_srli_epi32(c, 16);
    }
    __m128i v = _mm_add_epi32(cc, _mm_srai_epi32(_mm_sub_epi32(ss, sg), 2));
    v = _mm_andnot_si128(_mm_srai_epi32(v, 31), v);  // below 0: 0
    const __m128i big = _mm_cmpgt_epi32(v, top);
    v = _mm_or_si128(_mm_andnot_si128(big, v), _mm_and_si128(big, top));
    if (!greenOdd) v = _mm_slli_epi32(v, 16);
    StoreRaw(t + j, _mm_or_si128(_mm_and_si128(green, col), v));
  }
  return j;
}

// ---- green candidates ---------------------------------------------------------------------------
//
// Samples of both types as unsigned 16-bit lanes.
inline __m128i SampleLanes(const uint8_t* row, intptr_t c, const uint16_t*) {
  return simd::Load16(row + 2 * c);
}
inline __m128i SampleLanes(const uint8_t* row, intptr_t c, const uint8_t*) {
  return simd::Load8Lanes(row + c);
}

// The green candidate ((a + b) >> 1) + ((2p - l - q) >> 2), clamped between a and b, in unsigned
// 16-bit lanes without widening:
// - (a + b) >> 1 = pavgw(a, b) - ((a ^ b) & 1): pavgw rounds the half up, which happens exactly
//   when a + b is odd.
// - (2p - l - q) >> 2 = floor((p - v) / 2) with v = pavgw(l, q) = ceil((l + q) / 2): with
//   u = floor((l + q) / 2) and h = (l + q) & 1, floor((2p - 2u - h) / 4) = (p - u - h) >> 1 (check
//   h = 1 with p - u even and odd), and u + h = v. Then pavgw(p, ~v) = (p + 65535 - v + 1) >> 1 =
//   floor((p - v) / 2) + 32768, so that term is e = pavgw(p, ~v) - 32768, in -32768..32767.
// - m + e is formed with unsigned saturation (adding e's positive part, subtracting its negative
//   part). A sum below 0 or above 65535 saturates to 0 or 65535, and the clamp into [min(a, b),
//   max(a, b)], which lies inside 0..65535, then gives the same bound as for the exact sum.
inline __m128i GreenLanes(__m128i a, __m128i b, __m128i p, __m128i l, __m128i q) {
  const __m128i one = simd::Set16(1), half = simd::Set16(-32768);
  const __m128i m = _mm_sub_epi16(_mm_avg_epu16(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
  const __m128i v = _mm_avg_epu16(l, q);
  const __m128i e = _mm_avg_epu16(p, _mm_xor_si128(v, simd::Set16(-1)));  // e + 32768
  const __m128i t =
      _mm_subs_epu16(_mm_adds_epu16(m, _mm_subs_epu16(e, half)), _mm_subs_epu16(half, e));
  return MaxU16(MinU16(a, b), MinU16(t, MaxU16(a, b)));
}

inline __m128i StoreForm(__m128i lanes, const uint8_t*) { return _mm_packus_epi16(lanes, lanes); }
inline __m128i StoreForm(__m128i lanes, const uint16_t*) { return lanes; }

// The green passes of one source row read directly (the interior), eight elements per block from
// element 0 while a block fits in 0..n - 1: element j is column c0 + j. Writes the candidates to
// gH, gV (the sample itself at green elements, lanes of parity greenOdd), the samples to oH, oV.
// u2..d2: the rows two and one above and below. Returns the first element not done.
template <typename T>
inline int32_t GreenBlocks(const uint8_t* row, const uint8_t* u2, const uint8_t* u1,
                           const uint8_t* d1, const uint8_t* d2, intptr_t c0, T* gH, T* oH, T* gV,
                           T* oV, int32_t n, int greenOdd) {
  const T* tag = nullptr;
  const __m128i green = simd::Set32(greenOdd ? static_cast<int32_t>(0xffff0000u) : 0x0000ffff);
  int32_t j = 0;
  for (; j + 8 <= n; j += 8) {
    const intptr_t c = c0 + j;
    const __m128i p = SampleLanes(row, c, tag);
    const __m128i h = GreenLanes(SampleLanes(row, c - 1, tag), SampleLanes(row, c + 1, tag), p,
                                 SampleLanes(row, c - 2, tag), SampleLanes(row, c + 2, tag));
    const __m128i v = GreenLanes(SampleLanes(u1, c, tag), SampleLanes(d1, c, tag), p,
                                 SampleLanes(u2, c, tag), SampleLanes(d2, c, tag));
    const __m128i raw = StoreForm(p, tag);
    StoreRaw(gH + j, StoreForm(Select(h, p, green), tag));
    StoreRaw(oH + j, raw);
    StoreRaw(gV + j, StoreForm(Select(v, p, green), tag));
    StoreRaw(oV + j, raw);
  }
  return j;
}

// ---- map row -----------------------------------------------------------------------------------

// What one map row hands to the next, so that each row's metrics are computed once per kernel
// call instead of three times: the metrics of the row below (the next row's own row) and the
// steps from it up to this row (the next row's up steps), per direction, by element. It lives
// on the stack of the kernel call for rows of at most kCols elements; wider rows compute every
// map row afresh, with the same results.
struct MapChain {
  static constexpr int32_t kCols = 2048;
  alignas(16) int16_t y[2][kCols], cb[2][kCols], cr[2][kCols];
  alignas(16) uint16_t upY[2][kCols];
  alignas(16) uint32_t upC[2][kCols];

  Metric8 Load(int d, int32_t e) const {
    return {simd::Load16(y[d] + e), simd::Load16(cb[d] + e), simd::Load16(cr[d] + e)};
  }
  void Store(int d, int32_t e, const Metric8& m, __m128i stepY, const Chroma8& stepC) {
    simd::Store16(y[d] + e, m.y);
    simd::Store16(cb[d] + e, m.cb);
    simd::Store16(cr[d] + e, m.cr);
    simd::Store16(upY[d] + e, stepY);
    simd::Store16(upC[d] + e, stepC.lo);
    simd::Store16(upC[d] + e + 4, stepC.hi);
  }
  // One element's metric (Y as it is; it is kept as Y - 32768).
  void Set(int d, int32_t e, int32_t yv, int32_t cbv, int32_t crv) {
    y[d][e] = static_cast<int16_t>(yv - 32768);
    cb[d][e] = static_cast<int16_t>(cbv);
    cr[d][e] = static_cast<int16_t>(crv);
  }
};

// The steps of one direction of eight map entries to their four neighbours.
struct Steps8 {
  __m128i y[4];  // left, right, up, down: unsigned 16-bit luma steps
  Chroma8 c[4];
};

// Map entries of one row, eight per block, from entry 0 while eight remain; returns the number
// of entries done. pr/pg/pb[d][k]: direction d (0 vertical, 1 horizontal) of rows r - 1, r, r + 1,
// element j for column x - 3 + j; entry i is element i + 2. `first` gives, per direction, the
// metrics of elements 1 and 2 of row r, which seed the left neighbours of block 0.
//
// Row r's metrics are computed once per element, at elements e + 1 of each block, and reach the
// centre e by a one-lane shift; the step between an element and its right neighbour is the left
// step of the next entry, so it too is computed once and shifted.
//
// The counts: a neighbour counts when its luma step and its chroma distance are both at most the
// thresholds; every test mask is -1 where it holds, so each sum of masks is minus a count and
// hm_H - hm_V = accV - accH.
//
// With a chain, the row's metrics and up steps come from it when `chained` (the previous map
// row was row r - 1 of the same call), and the row below's metrics and the down steps go to it
// for the next row (the caller adds the one element beyond the blocks, e of the last block + 8).
template <typename T, typename Map, typename First>
int32_t MapRowBlocks(const T* const pr[2][3], const T* const pg[2][3], const T* const pb[2][3],
                     Map* m, int32_t n, const First& first, MapChain* chain, bool chained) {
  if (n < 8) return 0;
  // Carried per direction: row r's metrics of the last eight elements, its last right steps.
  Metric8 prevM[2];
  __m128i prevY[2];
  Chroma8 prevC[2];
  for (int d = 0; d < 2; ++d) {
    const auto& m1 = first[d][0];  // element 1
    const auto& m2 = first[d][1];  // element 2
    auto last = [](int32_t v) { return _mm_insert_epi16(_mm_setzero_si128(), v, 7); };
    prevM[d] = {last(m2.y - 32768), last(m2.cb), last(m2.cr)};
    prevY[d] = last(m1.y > m2.y ? m1.y - m2.y : m2.y - m1.y);
    const int64_t b = m1.cb - m2.cb, c = m1.cr - m2.cr;
    const uint32_t dc = static_cast<uint32_t>(b * b + c * c) ^ kChromaFlip<T>;
    prevC[d] = {_mm_setzero_si128(), _mm_setr_epi32(0, 0, 0, static_cast<int32_t>(dc))};
  }
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const int32_t e = i + 2;
    Steps8 st[2];
    for (int d = 0; d < 2; ++d) {
      const Metric8 right = chained ? chain->Load(d, e + 1)
                                    : Metrics(pr[d][1] + e + 1, pg[d][1] + e + 1, pb[d][1] + e + 1);
      const Metric8 down = Metrics(pr[d][2] + e, pg[d][2] + e, pb[d][2] + e);
      const Metric8 c = ShiftIn16(prevM[d], right);
      prevM[d] = right;
      Steps8& s = st[d];
      if (chained) {
        s.y[2] = simd::Load16(chain->upY[d] + e);
        s.c[2] = {simd::Load16(chain->upC[d] + e), simd::Load16(chain->upC[d] + e + 4)};
      } else {
        const Metric8 up = Metrics(pr[d][0] + e, pg[d][0] + e, pb[d][0] + e);
        s.y[2] = AbsDiff(c.y, up.y);
        s.c[2] = ChromaStep<T>(c, up);
      }
      s.y[3] = AbsDiff(c.y, down.y);
      s.c[3] = ChromaStep<T>(c, down);
      if (chain != nullptr) chain->Store(d, e, down, s.y[3], s.c[3]);
      s.y[1] = AbsDiff(c.y, right.y);
      s.c[1] = ChromaStep<T>(c, right);
      s.y[0] = ShiftIn16(prevY[d], s.y[1]);
      s.c[0] = ShiftIn(prevC[d], s.c[1]);
      prevY[d] = s.y[1];
      prevC[d] = s.c[1];
    }
    const Steps8& sv = st[0];
    const Steps8& sh = st[1];
    // Horizontal candidates along the row (left, right), vertical ones along the column.
    const __m128i epsY = MinU16(MaxU16(sh.y[0], sh.y[1]), MaxU16(sv.y[2], sv.y[3]));
    const Chroma8 epsC = Min(Max(sh.c[0], sh.c[1]), Max(sv.c[2], sv.c[3]));
    __m128i acc[2];
    for (int d = 0; d < 2; ++d) {
      __m128i a = _mm_setzero_si128();
      for (int k = 0; k < 4; ++k)
        a = _mm_add_epi16(a,
                          _mm_andnot_si128(Greater(st[d].c[k], epsC), LessEqU16(st[d].y[k], epsY)));
      acc[d] = a;
    }
    const __m128i v = _mm_sub_epi16(acc[0], acc[1]);
    if constexpr (sizeof(Map) == 1)
      simd::Store8(m + i, _mm_packs_epi16(v, v));
    else
      simd::Store16(m + i, v);
  }
  return i;
}

// ---- output row --------------------------------------------------------------------------------

// Eight map entries as 16-bit lanes.
inline __m128i MapLanes(const int8_t* p) {
  const __m128i v = simd::Load8(p);
  return _mm_srai_epi16(_mm_unpacklo_epi8(v, v), 8);
}
inline __m128i MapLanes(const int16_t* p) { return simd::Load16(p); }

inline __m128i CandLanes(const uint8_t* p) { return simd::Load8Lanes(p); }
inline __m128i CandLanes(const uint16_t* p) { return simd::Load16(p); }

inline void StorePixels(uint8_t* out, __m128i r, __m128i g, __m128i b, const uint8_t*) {
  simd::Merge3Lanes8(out, r, g, b);
}
inline void StorePixels(uint8_t* out, __m128i r, __m128i g, __m128i b, const uint16_t*) {
  __m128i o[3];
  simd::Interleave3Words8(r, g, b, o);
  simd::Store16(out, o[0]);
  simd::Store16(out + 16, o[1]);
  simd::Store16(out + 32, o[2]);
}

// Output of one row, eight pixels per block from pixel 0 while eight remain; returns the pixels
// done and leaves in *dirH the choice of the last one. m0..m2: the map rows of r - 1, r, r + 1;
// cand[d][0..2]: R, G, B of direction d (element i + 3 for pixel i).
//
// The choice of pixel i is the sign of the last non-zero window sum among pixels 0..i, or the
// carried choice when there is none. Within a block the signs s (-1, 0, +1) fill forward by a
// log-step scan: after the steps of 1, 2 and 4 lanes each lane holds the last non-zero sign at or
// before it within the block (a lane that is 0 takes the lane k before it, which already covers
// the k lanes before that), and the lanes still 0 take the carried sign.
template <typename T, typename Map>
int32_t OutputBlocks(const Map* m0, const Map* m1, const Map* m2, const T* const cand[2][3],
                     uint8_t* out, int32_t w, int* dirH) {
  __m128i carry = _mm_set1_epi16(static_cast<int16_t>(*dirH ? 1 : -1));
  const __m128i ones = simd::Set16(1), zero = _mm_setzero_si128();
  int32_t i = 0;
  for (; i + 8 <= w; i += 8) {
    __m128i s = zero;
    for (int k = 0; k < 3; ++k)
      s = _mm_add_epi16(s, _mm_add_epi16(_mm_add_epi16(MapLanes(m0 + i + k), MapLanes(m1 + i + k)),
                                         MapLanes(m2 + i + k)));
    __m128i x = _mm_sign_epi16(ones, s);
    x = _mm_or_si128(x, _mm_and_si128(_mm_slli_si128(x, 2), _mm_cmpeq_epi16(x, zero)));
    x = _mm_or_si128(x, _mm_and_si128(_mm_slli_si128(x, 4), _mm_cmpeq_epi16(x, zero)));
    x = _mm_or_si128(x, _mm_and_si128(_mm_slli_si128(x, 8), _mm_cmpeq_epi16(x, zero)));
    x = _mm_or_si128(x, _mm_and_si128(carry, _mm_cmpeq_epi16(x, zero)));
    carry = _mm_shuffle_epi32(_mm_shufflehi_epi16(x, 0xff), 0xff);
    const __m128i vert = _mm_cmpgt_epi16(zero, x);
    __m128i c[3];
    for (int k = 0; k < 3; ++k) {
      const __m128i h = CandLanes(cand[1][k] + i + 3), v = CandLanes(cand[0][k] + i + 3);
      c[k] = _mm_xor_si128(h, _mm_and_si128(_mm_xor_si128(h, v), vert));
    }
    StorePixels(out + 3 * static_cast<intptr_t>(sizeof(T)) * i, c[0], c[1], c[2],
                static_cast<const T*>(nullptr));
  }
  *dirH = static_cast<int16_t>(_mm_extract_epi16(carry, 0)) > 0 ? 1 : 0;
  return i;
}

}  // namespace mox::bayer::ahdv

#endif
