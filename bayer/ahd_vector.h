// Adaptive homogeneity-directed demosaic: the SSSE3 forms of the scratch-only passes (homogeneity
// map, output selection) shared by every kernel of both sample types. Each form computes exactly
// the integers of the scalar pass it replaces (ahd_engine.h), eight entries per block; the last
// entries of a row that do not fill a block are left to the scalar pass.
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
// second _mm_madd_epi16 of each value: Y adds 128 and, for offset 16-bit samples, the 220 x 32768
// that the offset removed (66 + 129 + 25 = 220): 128 + 7208960 = 7209088 = 3313 x 2176. Cb and
// Cr add 128 only; their weights sum to 0, so the offset cancels.
template <typename T>
struct MetricBias;
template <>
struct MetricBias<uint8_t> {
  static constexpr int kYLane = 1, kYWeight = 128;
};
template <>
struct MetricBias<uint16_t> {
  static constexpr int kYLane = 3313, kYWeight = 2176;
};

// Metrics of four positions, one per 32-bit lane.
struct Metric4 {
  __m128i y, cb, cr;
};
struct Metric8 {
  Metric4 lo, hi;  // positions 0..3, 4..7
};

// Metrics of the eight candidates at r[0..7], g[0..7], b[0..7]: the same integers as AhdMetric,
// (sum + 128) >> 8 with the arithmetic (flooring) shift of _mm_srai_epi32.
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
  Metric8 m;
  m.lo = {value(rgLo, byLo, wYrg, wYb), value(rgLo, bcLo, wCbRg, wCbB),
          value(rgLo, bcLo, wCrRg, wCrB)};
  m.hi = {value(rgHi, byHi, wYrg, wYb), value(rgHi, bcHi, wCbRg, wCbB),
          value(rgHi, bcHi, wCrRg, wCrB)};
  return m;
}

// Lanes [prev[3], cur[0], cur[1], cur[2]]: the value one position to the left.
inline __m128i ShiftIn(__m128i prev, __m128i cur) { return _mm_alignr_epi8(cur, prev, 12); }
inline Metric4 ShiftIn(const Metric4& prev, const Metric4& cur) {
  return {ShiftIn(prev.y, cur.y), ShiftIn(prev.cb, cur.cb), ShiftIn(prev.cr, cur.cr)};
}

// ---- luma steps --------------------------------------------------------------------------------
//
// |dY| is at most 56319, so it converts to single precision exactly and the comparisons, max and
// min of the floats are those of the integers.
struct Luma4 {
  __m128 v;
};
inline Luma4 LumaStep(__m128i a, __m128i b) {
  return {_mm_cvtepi32_ps(_mm_abs_epi32(_mm_sub_epi32(a, b)))};
}
inline Luma4 Max(Luma4 a, Luma4 b) { return {_mm_max_ps(a.v, b.v)}; }
inline Luma4 Min(Luma4 a, Luma4 b) { return {_mm_min_ps(a.v, b.v)}; }
inline __m128i LessEq(Luma4 a, Luma4 b) { return _mm_castps_si128(_mm_cmple_ps(a.v, b.v)); }
inline Luma4 ShiftIn(Luma4 prev, Luma4 cur) {
  return {_mm_castsi128_ps(ShiftIn(_mm_castps_si128(prev.v), _mm_castps_si128(cur.v)))};
}
inline Luma4 LastLane(int32_t v) { return {_mm_setr_ps(0.f, 0.f, 0.f, static_cast<float>(v))}; }

// ---- chroma distances --------------------------------------------------------------------------
//
// 8-bit: each Cb or Cr difference lies in -224..224 and fits a 16-bit lane, so one
// _mm_madd_epi16 of the lanes (dCb, dCr) with themselves gives dCb^2 + dCr^2 exactly (at most
// 100352), and that converts to single precision exactly.
struct Chroma8 {
  __m128 v;
};
// 16-bit: the differences reach +-57344 and the distance 2 x 57344^2 > 2^32; it is formed in
// double precision, where the squares (< 2^32) and their sum (< 2^33) are exact, two lanes per
// register. The comparisons, max and min of the doubles are those of the exact integers.
struct Chroma16 {
  __m128d lo, hi;
};

template <typename T>
struct ChromaOf;
template <>
struct ChromaOf<uint8_t> {
  using Type = Chroma8;
};
template <>
struct ChromaOf<uint16_t> {
  using Type = Chroma16;
};

inline void ChromaStep(__m128i dcb, __m128i dcr, Chroma8* out) {
  const __m128i x = _mm_or_si128(_mm_and_si128(dcb, simd::Set32(0xffff)), _mm_slli_epi32(dcr, 16));
  out->v = _mm_cvtepi32_ps(_mm_madd_epi16(x, x));
}
inline void ChromaStep(__m128i dcb, __m128i dcr, Chroma16* out) {
  const __m128d bLo = _mm_cvtepi32_pd(dcb), bHi = _mm_cvtepi32_pd(_mm_unpackhi_epi64(dcb, dcb));
  const __m128d rLo = _mm_cvtepi32_pd(dcr), rHi = _mm_cvtepi32_pd(_mm_unpackhi_epi64(dcr, dcr));
  out->lo = _mm_add_pd(_mm_mul_pd(bLo, bLo), _mm_mul_pd(rLo, rLo));
  out->hi = _mm_add_pd(_mm_mul_pd(bHi, bHi), _mm_mul_pd(rHi, rHi));
}
template <typename C>
inline C Chroma(const Metric4& a, const Metric4& b) {
  C c;
  ChromaStep(_mm_sub_epi32(a.cb, b.cb), _mm_sub_epi32(a.cr, b.cr), &c);
  return c;
}
inline Chroma8 Max(Chroma8 a, Chroma8 b) { return {_mm_max_ps(a.v, b.v)}; }
inline Chroma8 Min(Chroma8 a, Chroma8 b) { return {_mm_min_ps(a.v, b.v)}; }
inline __m128i LessEq(Chroma8 a, Chroma8 b) { return _mm_castps_si128(_mm_cmple_ps(a.v, b.v)); }
inline Chroma8 ShiftIn(Chroma8 prev, Chroma8 cur) {
  return {_mm_castsi128_ps(ShiftIn(_mm_castps_si128(prev.v), _mm_castps_si128(cur.v)))};
}
inline void SetLastLane(int64_t v, Chroma8* c) {
  c->v = _mm_setr_ps(0.f, 0.f, 0.f, static_cast<float>(v));
}
inline Chroma16 Max(Chroma16 a, Chroma16 b) {
  return {_mm_max_pd(a.lo, b.lo), _mm_max_pd(a.hi, b.hi)};
}
inline Chroma16 Min(Chroma16 a, Chroma16 b) {
  return {_mm_min_pd(a.lo, b.lo), _mm_min_pd(a.hi, b.hi)};
}
// The four 64-bit masks narrowed to four 32-bit lanes.
inline __m128i LessEq(Chroma16 a, Chroma16 b) {
  const __m128 lo = _mm_castpd_ps(_mm_cmple_pd(a.lo, b.lo));
  const __m128 hi = _mm_castpd_ps(_mm_cmple_pd(a.hi, b.hi));
  return _mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
}
inline Chroma16 ShiftIn(Chroma16 prev, Chroma16 cur) {
  return {_mm_shuffle_pd(prev.hi, cur.lo, 1), _mm_shuffle_pd(cur.lo, cur.hi, 1)};
}
inline void SetLastLane(int64_t v, Chroma16* c) {
  c->lo = _mm_setzero_pd();
  c->hi = _mm_setr_pd(0.0, static_cast<double>(v));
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
template <typename T>
inline int32_t OwnColourBlocks(T* o, const T* g, int32_t last, int greenOdd) {
  using W = typename WideOf<T>::Type;
  const T* tag = nullptr;
  const __m128i green = ParityMask(o, greenOdd);
  int32_t j = 1;
  if (j + 7 > last) return j;
  __m128i left = LoadRaw(o), prev = left;
  for (; j + 7 <= last; j += 8) {
    const __m128i cur = LoadRaw(o + j);
    if (j > 1) left = JoinLeft(prev, cur, tag);
    const W d =
        (Widen(left, tag) - WideLoad(g + j - 1)) + (WideLoad(o + j + 1) - WideLoad(g + j + 1));
    const __m128i v = Narrow(WideLoad(g + j) + Floor<1>(d));
    StoreRaw(o + j, Select(cur, v, green));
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

// ---- green candidates ---------------------------------------------------------------------------
//
// Samples of both types as unsigned 16-bit lanes.
inline __m128i SampleLanes(const uint8_t* row, intptr_t c, const uint16_t*) {
  return simd::Load16(row + 2 * c);
}
inline __m128i SampleLanes(const uint8_t* row, intptr_t c, const uint8_t*) {
  return simd::Load8Lanes(row + c);
}
inline __m128i MinU16(__m128i a, __m128i b) { return _mm_sub_epi16(a, _mm_subs_epu16(a, b)); }
inline __m128i MaxU16(__m128i a, __m128i b) { return _mm_add_epi16(b, _mm_subs_epu16(a, b)); }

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

// The steps of one direction of four map entries against their four neighbours.
template <typename C>
struct Steps4 {
  Luma4 y[4];  // left, right, up, down
  C c[4];
};

// Map entries of one row, eight per block, from entry 0 while eight remain; returns the number
// of entries done. pr/pg/pb[d][k]: direction d (0 vertical, 1 horizontal) of rows r - 1, r, r + 1,
// element j for column x - 3 + j; entry i is element i + 2. `first` gives, per direction, the
// metrics of elements 1 and 2 of row r, which seed the left neighbours of block 0.
//
// Row r's metrics are computed once per element, at elements e + 1 of each block, and reach the
// centre e by a one-lane shift; the step between an element and its right neighbour is the left
// step of the next entry, so it too is computed once and shifted.
template <typename T, typename Map, typename First>
int32_t MapRowBlocks(const T* const pr[2][3], const T* const pg[2][3], const T* const pb[2][3],
                     Map* m, int32_t n, const First& first) {
  using C = typename ChromaOf<T>::Type;
  if (n < 8) return 0;
  // Carried per direction: row r's metrics of the last four elements, its last right steps.
  Metric4 prevM[2];
  Luma4 prevY[2];
  C prevC[2];
  for (int d = 0; d < 2; ++d) {
    const auto& m1 = first[d][0];  // element 1
    const auto& m2 = first[d][1];  // element 2
    prevM[d] = {_mm_setr_epi32(0, 0, 0, m2.y), _mm_setr_epi32(0, 0, 0, m2.cb),
                _mm_setr_epi32(0, 0, 0, m2.cr)};
    prevY[d] = LastLane(m1.y > m2.y ? m1.y - m2.y : m2.y - m1.y);
    const int64_t b = m1.cb - m2.cb, c = m1.cr - m2.cr;
    SetLastLane(b * b + c * c, &prevC[d]);
  }
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const int32_t e = i + 2;
    __m128i acc[2][2];   // [half][direction]: minus the counts
    Steps4<C> st[2][2];  // [half][direction]
    for (int d = 0; d < 2; ++d) {
      const Metric8 right = Metrics(pr[d][1] + e + 1, pg[d][1] + e + 1, pb[d][1] + e + 1);
      const Metric8 up = Metrics(pr[d][0] + e, pg[d][0] + e, pb[d][0] + e);
      const Metric8 down = Metrics(pr[d][2] + e, pg[d][2] + e, pb[d][2] + e);
      const Metric4 cLo = ShiftIn(prevM[d], right.lo), cHi = ShiftIn(right.lo, right.hi);
      prevM[d] = right.hi;
      const Luma4 yrLo = LumaStep(cLo.y, right.lo.y), yrHi = LumaStep(cHi.y, right.hi.y);
      const C crLo = Chroma<C>(cLo, right.lo), crHi = Chroma<C>(cHi, right.hi);
      st[0][d].y[0] = ShiftIn(prevY[d], yrLo);
      st[1][d].y[0] = ShiftIn(yrLo, yrHi);
      st[0][d].c[0] = ShiftIn(prevC[d], crLo);
      st[1][d].c[0] = ShiftIn(crLo, crHi);
      prevY[d] = yrHi;
      prevC[d] = crHi;
      st[0][d].y[1] = yrLo;
      st[1][d].y[1] = yrHi;
      st[0][d].c[1] = crLo;
      st[1][d].c[1] = crHi;
      st[0][d].y[2] = LumaStep(cLo.y, up.lo.y);
      st[1][d].y[2] = LumaStep(cHi.y, up.hi.y);
      st[0][d].c[2] = Chroma<C>(cLo, up.lo);
      st[1][d].c[2] = Chroma<C>(cHi, up.hi);
      st[0][d].y[3] = LumaStep(cLo.y, down.lo.y);
      st[1][d].y[3] = LumaStep(cHi.y, down.hi.y);
      st[0][d].c[3] = Chroma<C>(cLo, down.lo);
      st[1][d].c[3] = Chroma<C>(cHi, down.hi);
    }
    for (int h = 0; h < 2; ++h) {
      const Steps4<C>& sv = st[h][0];
      const Steps4<C>& sh = st[h][1];
      // Horizontal candidates along the row (left, right), vertical ones along the column.
      const Luma4 epsY = Min(Max(sh.y[0], sh.y[1]), Max(sv.y[2], sv.y[3]));
      const C epsC = Min(Max(sh.c[0], sh.c[1]), Max(sv.c[2], sv.c[3]));
      for (int d = 0; d < 2; ++d) {
        const Steps4<C>& s = st[h][d];
        __m128i a = _mm_setzero_si128();
        for (int k = 0; k < 4; ++k)
          a = _mm_add_epi32(a, _mm_and_si128(LessEq(s.y[k], epsY), LessEq(s.c[k], epsC)));
        acc[h][d] = a;
      }
    }
    // Each acc is minus its count, so hm_H - hm_V = accV - accH.
    const __m128i lo = _mm_sub_epi32(acc[0][0], acc[0][1]);
    const __m128i hi = _mm_sub_epi32(acc[1][0], acc[1][1]);
    const __m128i v = _mm_packs_epi32(lo, hi);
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
