// Single-precision and double-precision building blocks shared by the float-computing families
// (colour models, tone curves): element loads and stores at any address, the processor's
// float-to-integer conversions by name, the refined reciprocal, min/max clamps whose NaN
// behaviour follows from the operand order, and the channel separation of interleaved
// three- and four-element float pixels.
//
// Rules these helpers encode, so kernels can state their arithmetic by calling them:
// - One rounded SSE operation per call, in the order written; nothing is fused or reassociated
//   (the library is built with -ffp-contract=off).
// - Truncation is cvttps2dq (scalar: TruncToI32), current-mode conversion cvtps2dq (scalar:
//   CurrentToI32) under the caller's MXCSR rounding field;
//   out-of-range and NaN inputs give 0x80000000 (the "integer indefinite" value), never undefined
//   behaviour. Nothing here reads or writes MXCSR.
// - minps(a, b) is (a < b ? a : b) and maxps(a, b) is (a > b ? a : b): when either operand is
//   NaN the result is the second operand. Min/Max below keep exactly that operand order.
#ifndef MOXCC_COMMON_FLOAT_SIMD_H
#define MOXCC_COMMON_FLOAT_SIMD_H

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/simd.h"

namespace mox {
namespace simd {

// ---- elements at any address --------------------------------------------------------------------

// One element at any address: LoadElem<T> / StoreElem<T> of common/simd.h.

// Four floats (16 bytes) at any address.
inline __m128 LoadF4(const float* p) { return _mm_loadu_ps(p); }
inline void StoreF4(float* p, __m128 v) { _mm_storeu_ps(p, v); }
// One float into lane 0 (lanes 1..3 zero) / lane 0 out, at any address.
inline __m128 LoadF1(const float* p) { return _mm_set_ss(LoadElem<float>(p)); }
inline void StoreF1(float* p, __m128 v) { StoreElem<float>(p, _mm_cvtss_f32(v)); }

// Two doubles (16 bytes) at any address; one double into lane 0 / lane 0 out.
inline __m128d LoadD2(const double* p) { return _mm_loadu_pd(p); }
inline void StoreD2(double* p, __m128d v) { _mm_storeu_pd(p, v); }
inline __m128d LoadD1(const double* p) { return _mm_set_sd(LoadElem<double>(p)); }
inline void StoreD1(double* p, __m128d v) { StoreElem<double>(p, _mm_cvtsd_f64(v)); }

// ---- conversions to integers --------------------------------------------------------------------

// Conversions by the instruction each form names, never a C++ cast of a value that may leave
// the destination range (undefined, and free for the compiler to implement otherwise).
// Truncation toward zero (cvttss2si, cvttsd2si, cvttps2dq) and current-mode conversion
// (cvtss2si, cvtsd2si, cvtps2dq: the caller's rounding field decides); NaN and values outside
// the int32 range give INT32_MIN (0x80000000, the "integer indefinite").
inline int32_t TruncToI32(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }
inline int32_t TruncToI32(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }
inline __m128i TruncToI32x4(__m128 v) { return _mm_cvttps_epi32(v); }
inline int32_t CurrentToI32(float v) { return _mm_cvtss_si32(_mm_set_ss(v)); }
inline int32_t CurrentToI32(double v) { return _mm_cvtsd_si32(_mm_set_sd(v)); }
inline __m128i CurrentToI32x4(__m128 v) { return _mm_cvtps_epi32(v); }
// A double rounded to float in the current mode (cvtsd2ss): never a C++ cast, whose result for
// a value outside the float range is undefined.
inline float CurrentToF32(double v) {
  return _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), _mm_set_sd(v)));
}

// ---- constants ----------------------------------------------------------------------------------

// Four lanes holding the float whose bit pattern is `bits`.
inline __m128 SplatF32Bits(uint32_t bits) { return _mm_castsi128_ps(_mm_set1_epi32(int32_t(bits))); }

// ---- reciprocal ---------------------------------------------------------------------------------

// r1 = (r0 + r0) - ((x * r0) * r0) with r0 the rcpps estimate, every step rounded to single
// precision: the estimate improved by one Newton-Raphson step. Lane-wise.
inline __m128 RcpRefined(__m128 x) {
  const __m128 r0 = _mm_rcp_ps(x);
  return _mm_sub_ps(_mm_add_ps(r0, r0), _mm_mul_ps(_mm_mul_ps(x, r0), r0));
}
inline float RcpRefined(float x) { return _mm_cvtss_f32(RcpRefined(_mm_set_ss(x))); }

// ---- min, max and clamps ------------------------------------------------------------------------

// a < b ? a : b and a > b ? a : b: on NaN (either side) the result is b.
inline __m128 Min(__m128 a, __m128 b) { return _mm_min_ps(a, b); }
inline __m128 Max(__m128 a, __m128 b) { return _mm_max_ps(a, b); }

// min(max(v, lo), hi): values below lo give lo, above hi give hi, NaN gives lo.
inline __m128 ClampNanToLow(__m128 v, __m128 lo, __m128 hi) { return Min(Max(v, lo), hi); }
// min(hi, max(lo, v)): lo when lo > v, else hi when hi < v, else v; NaN stays NaN (and -0.0
// stays -0.0 when lo is +0.0, since 0 > -0 is false).
inline __m128 ClampKeepNan(__m128 v, __m128 lo, __m128 hi) { return Min(hi, Max(lo, v)); }

// ---- interleaved float pixels -------------------------------------------------------------------

// Four three-element pixels in v0 v1 v2 (a0 b0 c0 a1 | b1 c1 a2 b2 | c2 a3 b3 c3) to the
// channel vectors a, b, c, and back. Pure moves: bit patterns (NaN payloads) are kept.
inline void Deinterleave3F(__m128 v0, __m128 v1, __m128 v2, __m128& a, __m128& b, __m128& c) {
  const __m128 t_a = _mm_shuffle_ps(v1, v2, _MM_SHUFFLE(0, 1, 0, 2));   // a2 . a3 .
  a = _mm_shuffle_ps(v0, t_a, _MM_SHUFFLE(2, 0, 3, 0));                 // a0 a1 a2 a3
  const __m128 t_b0 = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(0, 0, 0, 1));  // b0 . b1 .
  const __m128 t_b1 = _mm_shuffle_ps(v1, v2, _MM_SHUFFLE(0, 2, 0, 3));  // b2 . b3 .
  b = _mm_shuffle_ps(t_b0, t_b1, _MM_SHUFFLE(2, 0, 2, 0));
  const __m128 t_c0 = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(0, 1, 0, 2));  // c0 . c1 .
  const __m128 t_c1 = _mm_shuffle_ps(v2, v2, _MM_SHUFFLE(0, 3, 0, 0));  // c2 . c3 .
  c = _mm_shuffle_ps(t_c0, t_c1, _MM_SHUFFLE(2, 0, 2, 0));
}
inline void Interleave3F(__m128 a, __m128 b, __m128 c, __m128& v0, __m128& v1, __m128& v2) {
  const __m128 ab_lo = _mm_unpacklo_ps(a, b);                        // a0 b0 a1 b1
  const __m128 ca = _mm_shuffle_ps(c, a, _MM_SHUFFLE(0, 1, 0, 0));   // c0 . a1 .
  v0 = _mm_shuffle_ps(ab_lo, ca, _MM_SHUFFLE(2, 0, 1, 0));           // a0 b0 c0 a1
  const __m128 bc = _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 1, 1, 1));   // b1 b1 c1 c1
  const __m128 ab_hi = _mm_unpackhi_ps(a, b);                        // a2 b2 a3 b3
  v1 = _mm_shuffle_ps(bc, ab_hi, _MM_SHUFFLE(1, 0, 2, 0));           // b1 c1 a2 b2
  const __m128 ca3 = _mm_shuffle_ps(c, a, _MM_SHUFFLE(3, 3, 2, 2));  // c2 c2 a3 a3
  const __m128 bc3 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(3, 3, 3, 3));  // b3 b3 c3 c3
  v2 = _mm_shuffle_ps(ca3, bc3, _MM_SHUFFLE(2, 0, 2, 0));            // c2 a3 b3 c3
}
// The same on 32-bit integer lanes (moves only).
inline void Deinterleave3I(__m128i v0, __m128i v1, __m128i v2, __m128i& a, __m128i& b, __m128i& c) {
  __m128 fa, fb, fc;
  Deinterleave3F(_mm_castsi128_ps(v0), _mm_castsi128_ps(v1), _mm_castsi128_ps(v2), fa, fb, fc);
  a = _mm_castps_si128(fa);
  b = _mm_castps_si128(fb);
  c = _mm_castps_si128(fc);
}
inline void Interleave3I(__m128i a, __m128i b, __m128i c, __m128i& v0, __m128i& v1, __m128i& v2) {
  __m128 f0, f1, f2;
  Interleave3F(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _mm_castsi128_ps(c), f0, f1, f2);
  v0 = _mm_castps_si128(f0);
  v1 = _mm_castps_si128(f1);
  v2 = _mm_castps_si128(f2);
}
// 4x4 transpose of 32-bit lanes: four four-element pixels to four channel vectors and back.
inline void Transpose4F(__m128& v0, __m128& v1, __m128& v2, __m128& v3) {
  _MM_TRANSPOSE4_PS(v0, v1, v2, v3);
}
inline void Transpose4I(__m128i& v0, __m128i& v1, __m128i& v2, __m128i& v3) {
  __m128 a = _mm_castsi128_ps(v0), b = _mm_castsi128_ps(v1), c = _mm_castsi128_ps(v2),
         d = _mm_castsi128_ps(v3);
  _MM_TRANSPOSE4_PS(a, b, c, d);
  v0 = _mm_castps_si128(a);
  v1 = _mm_castps_si128(b);
  v2 = _mm_castps_si128(c);
  v3 = _mm_castps_si128(d);
}

// ---- 16-bit lanes and floats --------------------------------------------------------------------

// Words 0..3 / 4..7 of w, read as unsigned, converted exactly to float.
inline __m128 U16LoToF(__m128i w) {
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(w, _mm_setzero_si128()));
}
inline __m128 U16HiToF(__m128i w) {
  return _mm_cvtepi32_ps(_mm_unpackhi_epi16(w, _mm_setzero_si128()));
}
// Eight int32 lanes holding values in 0..65535 to eight unsigned words (exact in that range):
// the values are offset to the signed range, packed with signed saturation and offset back.
inline __m128i PackU16(__m128i lo, __m128i hi) {
  const __m128i off = _mm_set1_epi32(32768);
  const __m128i p = _mm_packs_epi32(_mm_sub_epi32(lo, off), _mm_sub_epi32(hi, off));
  return _mm_xor_si128(p, _mm_set1_epi16(static_cast<int16_t>(0x8000)));
}

}  // namespace simd
}  // namespace mox

#endif
