// A checked power x^e for the float forms that round a double-precision pow(x, e) through a
// short chain of double operations to their output (the gamma curves, the Lab and LUV cube
// roots). The fast value p is accurate to better than 2^-49.9 relative, so both the exact power
// and the C library's pow (within one unit in the last place of it) lie in
// [p (1 - 2^-47), p (1 + 2^-47)]. Every step of such a chain (a product by a positive constant,
// a sum, a conversion to float or to an integer) is monotone under round-to-nearest, so where the
// chain gives the same output at both ends of the bracket, that is its output for pow(x, e) too.
// Elsewhere (a few hundred of the 2^30-odd float inputs in range of each form tried, and every
// input outside [2^-256, 2^256), NaN, infinities, zero and negatives) the caller computes the
// sample with pow as before.
//
// The method, two lanes of doubles:
//   x = 2^k z, z in [1, 2); i = the top 7 bits of z's fraction; c = 1 + (i + 1/2) / 128, the
//   midpoint of z's interval; r = (z - c) * (1 / c), |r| <= 2^-8;
//   x^e = 2^(e k) * c^e * (1 + r)^e, the first two from tables, the last by the binomial series
//   1 + r (a1 + r (a2 + r (a3 + r (a4 + r a5)))) with an = binom(e, n);
//   p = (2^(e k) * c^e) * s.
//
// Error bound (u = 2^-53, relative errors; second-order terms are folded into the last digit):
// - z - c is exact (both in [1, 2), the difference a multiple of 2^-52 below 2^-8); 1 / c is
//   rounded once (u) and the product once (u), so r carries a relative error below 2.01u, which
//   moves (1 + r)^e by at most |e| |r| 2.01u <= 2.23 * 2^-8 * 2.01u < 0.018u.
// - Truncation after r^5: |a6| |r|^6 / (1 - |r|) with |a6| = 0.0220 (e = 0.45), 0.0235
//   (e = 1/3), 0.0032 (e = 2.22) and |r|^6 <= 2^-48 = 32u: below 0.76u.
// - Horner: the inner sums are rounded (relative u each) but enter multiplied by r, so the
//   bracket r (...) has relative error below 2.1u and absolute below 2.3 * 2^-8 * 2.1u < 0.02u;
//   the coefficients' own roundings add below 0.01u; the final 1 + (...) is rounded once (u).
//   So s = (1 + r)^e (1 + es), |es| < 0.018u + 0.76u + 0.02u + 0.01u + u < 1.81u.
// - The table entries are computed in long double and rounded once: below (1 + 2^-10)u each.
// - Two rounded products: u each.
// Total: |p / x^e - 1| < 1.81u + 2 (1.001u) + 2u < 5.9u < 2^-50.4 (under 2^-49.9 with room).
// The bracket ends p (1 -+ 2^-47) = p (1 -+ 64u) are rounded once more (u) and pow adds at most
// 2u, so the bracket holds both the exact power and pow's result with a margin of over 50u.
//
// Only round-to-nearest without flush-to-zero or denormals-are-zero makes the chain monotone in
// the way used above and keeps pow's result within the bracket as measured; FastPowUsable reads
// the caller's control word (never writes it) and the callers keep today's path otherwise.
#ifndef MOXCC_COMMON_FAST_POW_H
#define MOXCC_COMMON_FAST_POW_H

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstdint>

namespace mox {
namespace fastpow {

// The tables of one exponent e (generated at build time by tools/gen_fast_pow_tables.cpp).
struct alignas(64) FastPowTable {
  double mid[128][2];  // {1 / c_i, c_i^e}, c_i = 1 + (i + 1/2) / 128
  double scale[512];   // 2^(e k) at k + 256, k = -256..255
  double coef[6];      // binom(e, n), n = 0..5
  double exponent;
};

#include "fast_pow_tables.inc"

// The bracket's relative half-width, 2^-47.
constexpr double kBracketLow = 1.0 - 0x1p-47;
constexpr double kBracketHigh = 1.0 + 0x1p-47;

// True when the caller's SSE control word rounds to nearest and neither flushes results nor
// treats denormal inputs as zero (bits 13-14, 15 and 6 all clear).
inline bool FastPowUsable() { return (_mm_getcsr() & 0xE040u) == 0; }

// p[n] = head[n] * (1 + r[n] (a1 + r[n] (a2 + r[n] (a3 + r[n] (a4 + r[n] a5))))), the series
// for (1 + r)^e times 2^(e k) c^e, for kN pairs at once, each step over all pairs before the next
// so that their serial chains overlap.
template <int kN>
inline void SeriesTimesHead(const __m128d r[kN], const __m128d head[kN], const FastPowTable& t,
                            __m128d p[kN]) {
  __m128d q[kN];
  for (int n = 0; n < kN; ++n) q[n] = _mm_set1_pd(t.coef[5]);
  for (int c = 4; c >= 1; --c) {
    for (int n = 0; n < kN; ++n) q[n] = _mm_add_pd(_mm_set1_pd(t.coef[c]), _mm_mul_pd(r[n], q[n]));
  }
  const __m128d one = _mm_set1_pd(1.0);
  for (int n = 0; n < kN; ++n) p[n] = _mm_mul_pd(head[n], _mm_add_pd(one, _mm_mul_pd(r[n], q[n])));
}

// p[n] = x[n]^e lane-wise for x in [2^-256, 2^256), the 2 kQ pairs x[0..2 kQ - 1]; lane b of
// valid[q] is all ones where lane b % 2 of x[2 q + b / 2] is in that range and zero in the others
// (NaN, infinities, zero, negatives, out of range), whose p is meaningless but finite. The pairs
// are interleaved step by step so their serial chains overlap (more than two quads at once spill
// the 16 registers: callers pass one to three).
//
// The range check and the table indices work on the high 32 bits h of each double, four lanes at
// a time: h = sign << 31 | biased exponent << 20 | top 20 fraction bits, so x is in range exactly
// where h, unsigned, lies in [767 << 20, 1279 << 20); i is bits 13-19 of h and the scale index
// h >> 20 less 767. A lane out of range gets scale index 0, so every index stays inside the
// tables; its arithmetic below starts from bit masks of x and stays finite whatever x holds.
template <int kQ>
inline void PowQuads(const __m128d x[2 * kQ], const FastPowTable& t, __m128d p[2 * kQ],
                     __m128 valid[kQ]) {
  constexpr int kN = 2 * kQ;
  const __m128d one = _mm_set1_pd(1.0);
  __m128d r[kN], head[kN];
  for (int k = 0; k < kQ; ++k) {
    const __m128i h = _mm_castps_si128(_mm_shuffle_ps(
        _mm_castpd_ps(x[2 * k]), _mm_castpd_ps(x[2 * k + 1]), _MM_SHUFFLE(3, 1, 3, 1)));
    // (h - (767 << 20)) < (512 << 20) unsigned, as a signed comparison of both sides + 2^31.
    const __m128i ok = _mm_cmplt_epi32(_mm_add_epi32(h, _mm_set1_epi32(0x50100000)),
                                       _mm_set1_epi32(static_cast<int32_t>(0xA0000000u)));
    valid[k] = _mm_castsi128_ps(ok);
    // Per lane the byte offset of its mid entry, 16 i, and its scale index, biased exponent - 767,
    // side by side: the two 32-bit halves of one 64-bit move per lane.
    const __m128i midOffset = _mm_and_si128(_mm_srli_epi32(h, 13 - 4), _mm_set1_epi32(127 << 4));
    const __m128i scaleIndex =
        _mm_and_si128(_mm_sub_epi32(_mm_srli_epi32(h, 20), _mm_set1_epi32(767)), ok);
    const __m128i lanes01 = _mm_unpacklo_epi32(midOffset, scaleIndex);
    const __m128i lanes23 = _mm_unpackhi_epi32(midOffset, scaleIndex);
    const uint64_t jj[4] = {
        static_cast<uint64_t>(_mm_cvtsi128_si64(lanes01)),
        static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes01, lanes01))),
        static_cast<uint64_t>(_mm_cvtsi128_si64(lanes23)),
        static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes23, lanes23)))};
    const char* mid = reinterpret_cast<const char*>(t.mid);
    for (int m = 0; m < 2; ++m) {
      const int n = 2 * k + m;
      const uint64_t j0 = jj[2 * m], j1 = jj[2 * m + 1];
      const __m128d m0 =
          _mm_load_pd(reinterpret_cast<const double*>(mid + static_cast<uint32_t>(j0)));
      const __m128d m1 =
          _mm_load_pd(reinterpret_cast<const double*>(mid + static_cast<uint32_t>(j1)));
      const __m128d invC = _mm_unpacklo_pd(m0, m1);
      const __m128d powC = _mm_unpackhi_pd(m0, m1);
      const __m128d scale = _mm_loadh_pd(_mm_load_sd(&t.scale[j0 >> 32]), &t.scale[j1 >> 32]);
      head[n] = _mm_mul_pd(scale, powC);
      // z - c with z = 1.f (x's significand) and c = 1 + (i + 1/2) / 128 is (w - 1) - 2^-8, w
      // being 1 with the 45 fraction bits below the index: w - (1 + 2^-8), exact (w is in
      // [1, 1 + 2^-7)).
      const __m128d w = _mm_or_pd(
          _mm_and_pd(x[n], _mm_castsi128_pd(_mm_set1_epi64x((int64_t{1} << 45) - 1))), one);
      r[n] = _mm_mul_pd(_mm_sub_pd(w, _mm_set1_pd(1.0 + 0x1p-8)), invC);
    }
  }
  SeriesTimesHead<kN>(r, head, t, p);
}

// The same for kN pairs with a two-lane mask per pair: valid[n] is all ones in the lanes of x[n]
// in range and zero in the others.
template <int kN>
inline void Pow2N(const __m128d x[kN], const FastPowTable& t, __m128d p[kN], __m128d valid[kN]) {
  constexpr int kQ = (kN + 1) / 2;
  __m128d xs[2 * kQ], ps[2 * kQ];
  __m128 v4[kQ];
  for (int n = 0; n < kN; ++n) xs[n] = x[n];
  if (kN % 2 != 0) xs[kN] = _mm_set1_pd(1.0);
  PowQuads<kQ>(xs, t, ps, v4);
  for (int n = 0; n < kN; ++n) {
    p[n] = ps[n];
    const __m128 v = v4[n / 2];
    valid[n] = _mm_castps_pd(n % 2 == 0 ? _mm_unpacklo_ps(v, v) : _mm_unpackhi_ps(v, v));
  }
}

// The bracket [p (1 - 2^-47), p (1 + 2^-47)] of a fast value p.
inline __m128d BracketLow(__m128d p) { return _mm_mul_pd(p, _mm_set1_pd(kBracketLow)); }
inline __m128d BracketHigh(__m128d p) { return _mm_mul_pd(p, _mm_set1_pd(kBracketHigh)); }

// The four floats of each v[n] raised to e and rounded to float (cvtpd2ps, round-to-nearest), in
// out[n]; bit b of unsettled[n] is set where lane b is not settled (not a positive normal float,
// or at a rounding boundary) and the caller must compute it with pow instead. The 2 kN pairs are
// interleaved step by step so their serial chains overlap.
// The argument is taken apart in single precision, which gives the method's values exactly: for
// a positive normal float v (biased exponent e in 1..254, fraction f of 23 bits) the double
// x = v is exact, with k = e - 127 and the same top 7 fraction bits i = f >> 16, so the table
// row is f >> 16 and the scale entry k + 256 = e + 129, read here from the float's bits >> 16 =
// e * 128 + (f >> 16). z (1.f) and c (1.f with the bits below the index replaced by a half) are
// floats of the same values as the doubles of PowQuads, and z - c, a multiple of 2^-23 below
// 2^-7, is exact in single precision as in double, so its widening is PowQuads' difference; the
// series and the products are SeriesTimesHead's. The positive denormal floats, which PowQuads
// would take, are left to pow here (the same result).
template <int kN>
inline void PowFloatToFloat4N(const __m128 v[kN], const FastPowTable& t, __m128 out[kN],
                              int unsettled[kN]) {
  __m128d r[2 * kN], head[2 * kN];
  __m128i ok[kN];
  for (int n = 0; n < kN; ++n) {
    const __m128i bits = _mm_castps_si128(v[n]);
    ok[n] = _mm_and_si128(_mm_cmpgt_epi32(bits, _mm_set1_epi32(0x007FFFFF)),
                          _mm_cmplt_epi32(bits, _mm_set1_epi32(0x7F800000)));
    // Lanes left out work on 1.0f, so every index stays inside the tables.
    const __m128i b = _mm_or_si128(_mm_and_si128(ok[n], bits),
                                   _mm_andnot_si128(ok[n], _mm_set1_epi32(0x3F800000)));
    // Byte offsets of each lane's table row, 16 (f >> 16) = (b >> 12) & 0x7F0, in bits 0..15, and
    // of its scale entry from scale[129], 8 e = (b >> 20) & 0x7F8, in bits 16..31.
    const __m128i off =
        _mm_or_si128(_mm_and_si128(_mm_srli_epi32(b, 12), _mm_set1_epi32(0x7F0)),
                     _mm_and_si128(_mm_srli_epi32(b, 4), _mm_set1_epi32(0x7F8 << 16)));
    const uint64_t o01 = static_cast<uint64_t>(_mm_cvtsi128_si64(off));
    const uint64_t o23 = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(off, off)));
    const char* mid = reinterpret_cast<const char*>(t.mid);
    const char* scale = reinterpret_cast<const char*>(&t.scale[129]);
    __m128d invC[2];
    for (int h = 0; h < 2; ++h) {
      const uint64_t o = h == 0 ? o01 : o23;
      const auto midRow = [&](int shift) {
        return _mm_load_pd(reinterpret_cast<const double*>(mid + ((o >> shift) & 0xFFFF)));
      };
      const auto scaleEntry = [&](int shift) {
        return reinterpret_cast<const double*>(scale + ((o >> shift) & 0xFFFF));
      };
      const __m128d m0 = midRow(0), m1 = midRow(32);
      invC[h] = _mm_unpacklo_pd(m0, m1);
      const __m128d powC = _mm_unpackhi_pd(m0, m1);
      const __m128d sc = _mm_loadh_pd(_mm_load_sd(scaleEntry(16)), scaleEntry(48));
      head[2 * n + h] = _mm_mul_pd(sc, powC);
    }
    const __m128i zBits =
        _mm_or_si128(_mm_and_si128(b, _mm_set1_epi32(0x007FFFFF)), _mm_set1_epi32(0x3F800000));
    const __m128i cBits =
        _mm_or_si128(_mm_and_si128(zBits, _mm_set1_epi32(~0xFFFF)), _mm_set1_epi32(0x8000));
    const __m128 d = _mm_sub_ps(_mm_castsi128_ps(zBits), _mm_castsi128_ps(cBits));
    r[2 * n] = _mm_mul_pd(_mm_cvtps_pd(d), invC[0]);
    r[2 * n + 1] = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(d, d)), invC[1]);
  }
  __m128d p[2 * kN];
  SeriesTimesHead<2 * kN>(r, head, t, p);
  for (int n = 0; n < kN; ++n) {
    const __m128d p0 = p[2 * n], p1 = p[2 * n + 1];
    const __m128 low = _mm_movelh_ps(_mm_cvtpd_ps(BracketLow(p0)), _mm_cvtpd_ps(BracketLow(p1)));
    const __m128 high = _mm_movelh_ps(_mm_cvtpd_ps(BracketHigh(p0)), _mm_cvtpd_ps(BracketHigh(p1)));
    const __m128i same = _mm_cmpeq_epi32(_mm_castps_si128(low), _mm_castps_si128(high));
    out[n] = low;
    unsettled[n] = ~_mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(ok[n], same))) & 15;
  }
}

// `fast` with each lane b set in `lanes` replaced by perSample(lane b of `in`): how a caller
// computes the samples the fast power leaves unsettled.
template <class PerSample>
inline __m128 RedoLanes(__m128 in, __m128 fast, int lanes, PerSample perSample) {
  alignas(16) float x[4], out[4];
  _mm_store_ps(x, in);
  _mm_store_ps(out, fast);
  for (int j = 0; j < 4; ++j) {
    if (lanes & (1 << j)) out[j] = perSample(x[j]);
  }
  return _mm_load_ps(out);
}

}  // namespace fastpow
}  // namespace mox

#endif
