// Four-lane single-precision forms of the bit-depth reduction rows: working values of four
// consecutive source elements, the threshold quantiser, the level conversions and the stores of a
// block's levels in each destination type. Each computes exactly the scalar forms of reduce_bits.h,
// lane by lane, so a sample gets the same value in a vector block and in a tail.
#ifndef MOXCC_TONE_REDUCE_BITS_SIMD_H
#define MOXCC_TONE_REDUCE_BITS_SIMD_H

#include <tmmintrin.h>

#include "common/simd.h"
#include "tone/reduce_bits.h"

namespace mox {
namespace rb {

// Unsigned 16-bit lanes 0..3 as four exact floats: each value v becomes the float with bits
// 0x4B00'v (2^23 + v), less 2^23 (exact), which spares the conversion unit.
inline __m128 SmallIntToFloat(__m128i v16) {
  const __m128 f = _mm_castsi128_ps(_mm_unpacklo_epi16(v16, simd::Set16(0x4B00)));
  return _mm_sub_ps(f, _mm_set1_ps(8388608.0f));
}

// How WorkVec takes float samples: as they are, or clamped as ClampedFloat does (max(x, -1)
// gives -1 for a NaN x, min(.., 2) keeps the rest). Integer samples are never clamped.
enum class FloatClamp { kNone, kClampedFloat };

// Working values of elements p[0..3] (exactly these are read, at any address).
template <class P, FloatClamp C>
inline __m128 WorkVec(const typename P::Src* p) {
  if constexpr (P::kFloatSrc) {
    const __m128 x = simd::LoadF4(p);
    if constexpr (C == FloatClamp::kNone) return x;
    return simd::ClampNanToLow(x, _mm_set1_ps(-1.0f), _mm_set1_ps(2.0f));
  } else if constexpr (P::kScale == Scale::k8) {
    return SmallIntToFloat(_mm_unpacklo_epi8(simd::Load4(p), simd::Zero()));
  } else {
    __m128i w = simd::Load8(p);
    if constexpr (P::kSignedSrc) w = _mm_xor_si128(w, simd::Set16(-32768));  // s + 32768
    return SmallIntToFloat(w);
  }
}

// The working values of 16 bytes p[0..15] as four vectors u[i] = p[4i .. 4i + 3], from one load.
inline void WorkVec16Bytes(const uint8_t* p, __m128 u[4]) {
  const __m128i b = simd::Load16(p);
  const int8_t z = -128;
  u[0] = SmallIntToFloat(
      _mm_shuffle_epi8(b, _mm_setr_epi8(0, z, 1, z, 2, z, 3, z, z, z, z, z, z, z, z, z)));
  u[1] = SmallIntToFloat(
      _mm_shuffle_epi8(b, _mm_setr_epi8(4, z, 5, z, 6, z, 7, z, z, z, z, z, z, z, z, z)));
  u[2] = SmallIntToFloat(
      _mm_shuffle_epi8(b, _mm_setr_epi8(8, z, 9, z, 10, z, 11, z, z, z, z, z, z, z, z, z)));
  u[3] = SmallIntToFloat(
      _mm_shuffle_epi8(b, _mm_setr_epi8(12, z, 13, z, 14, z, 15, z, z, z, z, z, z, z, z, z)));
}

struct LevelVecs {
  __m128 step, scale;
  explicit LevelVecs(Levels lv) : step(_mm_set1_ps(lv.step)), scale(_mm_set1_ps(lv.scale)) {}
};

// The sign of the working values QuantVec is given: any (n converts back to float by cvtdq2ps),
// or never negative (0 <= n < 2^23, and n converts back as 2^23 + n less 2^23).
enum class WorkSign { kAny, kNonNegative };

// Quantise's four-lane form: n = trunc(u * scale), q = n * step, q + step where t < u - q.
template <WorkSign S>
inline __m128 QuantVec(__m128 u, __m128 t, const LevelVecs& lv) {
  const __m128i n = _mm_cvttps_epi32(_mm_mul_ps(u, lv.scale));
  __m128 nf;
  if constexpr (S == WorkSign::kNonNegative) {
    const __m128 magic = _mm_set1_ps(8388608.0f);
    nf = _mm_sub_ps(_mm_or_ps(_mm_castsi128_ps(n), magic), magic);
  } else {
    nf = _mm_cvtepi32_ps(n);
  }
  __m128 q = _mm_mul_ps(nf, lv.step);
  const __m128 up = _mm_cmplt_ps(t, _mm_sub_ps(u, q));
  return _mm_add_ps(q, _mm_and_ps(up, lv.step));
}

// LevelOf's four-lane form.
template <class P, bool Half>
inline __m128i LevelVec(__m128 q) {
  if constexpr (P::kFloatSrc) q = _mm_mul_ps(q, _mm_set1_ps(P::kOutScale));
  if constexpr (Half) q = _mm_add_ps(q, _mm_set1_ps(0.5f));
  return _mm_cvttps_epi32(q);
}

// FinishScalar of two level vectors as eight 16-bit lanes (k8: clamped to int16 only, the byte pack
// completes it).
template <Finish F>
inline __m128i Finish16(__m128i r0, __m128i r1) {
  if constexpr (F == Finish::k8) return _mm_packs_epi32(r0, r1);
  const __m128i bias = _mm_set1_epi32(32768);
  __m128i v = _mm_packs_epi32(_mm_sub_epi32(r0, bias), _mm_sub_epi32(r1, bias));
  if constexpr (F == Finish::k16s) return v;
  v = _mm_xor_si128(v, simd::Set16(-32768));
  if constexpr (F == Finish::k16u) return v;
  return _mm_srli_epi16(v, 8);  // k8From16
}

// 16-bit lanes 0..2 and 4..6 of v to p and p + 8 bytes: two four-element pixels whose fourth
// element is not written.
inline void Store3Of4Words(void* p, __m128i v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  simd::Store4(b, v);
  simd::Store2(b + 4, _mm_srli_si128(v, 4));
  simd::Store4(b + 8, _mm_srli_si128(v, 8));
  simd::Store2(b + 12, _mm_srli_si128(v, 12));
}

// What StoreLevels writes: every element of the block, or elements 0..2 of each of four
// four-element pixels (AC4), the fourth left as it was.
enum class Written { kAll, kThreeOfFour };

// Stores the levels r[0..N-1] (4 N destination elements) at p (any address).
template <Finish F, int N, Written W = Written::kAll>
inline void StoreLevels(void* p, const __m128i* r) {
  static_assert(N >= 1 && N <= 4, "one to four vectors");
  constexpr bool AC4 = W == Written::kThreeOfFour;
  static_assert(!AC4 || N == 4, "AC4 blocks hold four pixels");
  uint8_t* b = static_cast<uint8_t*>(p);
  if constexpr (F == Finish::k8 || F == Finish::k8From16) {
    const __m128i w01 = Finish16<F>(r[0], N > 1 ? r[1] : r[0]);
    const __m128i w23 = N > 2 ? Finish16<F>(r[2], N > 3 ? r[3] : r[2]) : w01;
    const __m128i v = _mm_packus_epi16(w01, w23);
    if constexpr (AC4) {
      simd::Store3Of4(b, v);
    } else if constexpr (N == 1) {
      simd::Store4(b, v);
    } else if constexpr (N == 2) {
      simd::Store8(b, v);
    } else if constexpr (N == 3) {
      simd::Store8(b, v);
      simd::Store4(b + 8, _mm_srli_si128(v, 8));
    } else {
      simd::Store16(b, v);
    }
  } else {
    for (int i = 0; i + 1 < N; i += 2) {
      const __m128i v = Finish16<F>(r[i], r[i + 1]);
      if constexpr (AC4)
        Store3Of4Words(b + 16 * (i / 2), v);
      else
        simd::Store16(b + 16 * (i / 2), v);
    }
    if constexpr (N % 2 == 1) simd::Store8(b + 16 * (N / 2), Finish16<F>(r[N - 1], r[N - 1]));
  }
}

}  // namespace rb
}  // namespace mox

#endif
