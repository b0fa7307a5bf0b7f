// Reduction without dither: every sample on its own, normalised to 0..1, snapped to the grid of L +
// 1 levels (ties to the lower level) and scaled to the destination range.
//
// Per sample, in single precision, with inv = 1 / Lf, h = 0.5 / Lf:
//   x = s * 0.00392156886 (8-bit), (s [+ 32768]) * 1.52590219e-05 (16-bit),
//       s (float; clamped to [-1, 2], a NaN kept);
//   q = Quantise(x, h) with step inv and scale Lf (reduce_bits.h): q = trunc32(x * Lf) * inv,
//   plus inv when h < x - q;
//   r = trunc32(q * M) with M = 255 (8-bit destinations) or 65535; then the destination's
//   finish. trunc32 gives INT32_MIN for NaN and out-of-range values.
// Rows step by the byte pitches as given; C1, C3 and C4 rows are one run of samples, AC4 rows
// convert three elements of every pixel and leave the fourth.
#include <xmmintrin.h>

#include <cstdint>

#include "common/scalar.h"
#include "tone/reduce_bits.h"
#include "tone/reduce_bits_simd.h"

namespace mox {
namespace rb {
namespace {

// The per-call constants and the scalar and four-lane forms of one sample's level.
template <class P>
struct NoDither {
  static constexpr Finish kFinish = P::kDirectFinish;

  Levels lv;  // step inv, scale Lf
  float h, norm;
  explicit NoDither(int32_t L)
      : lv{1.0f / static_cast<float>(L), static_cast<float>(L)},
        h(0.5f / static_cast<float>(L)),
        norm(FloatFromBits(P::kScale == Scale::k8 ? 0x3B808081u : 0x37800080u)) {}

  float Normalised(typename P::Src s) const {
    if constexpr (P::kFloatSrc) {
      float x = s;
      if (x < -1.0f) x = -1.0f;
      if (x > 2.0f) x = 2.0f;
      return x;
    } else {
      return WorkingInt<P>(s) * norm;
    }
  }
  int32_t Level(float x) const { return simd::TruncToI32(Quantise(x, h, lv) * P::kOutScale); }

  struct Vecs {
    LevelVecs lv;
    __m128 h, norm, m;
  };
  Vecs vecs() const {
    return {LevelVecs(lv), _mm_set1_ps(h), _mm_set1_ps(norm), _mm_set1_ps(P::kOutScale)};
  }
  static __m128i LevelVec(const typename P::Src* p, const Vecs& v) {
    __m128 x = WorkVec<P, FloatClamp::kNone>(p);
    if constexpr (P::kFloatSrc)  // max(-1, NaN) and min(2, NaN) give the NaN
      x = simd::ClampKeepNan(x, _mm_set1_ps(-1.0f), _mm_set1_ps(2.0f));
    else
      x = _mm_mul_ps(x, v.norm);
    return _mm_cvttps_epi32(_mm_mul_ps(QuantVec<WorkSign::kAny>(x, v.h, v.lv), v.m));
  }
  // The levels of the 16 samples from p, four to a vector.
  static void Levels16(const typename P::Src* p, const Vecs& v, __m128i r[4]) {
    r[0] = LevelVec(p, v);
    r[1] = LevelVec(p + 4, v);
    r[2] = LevelVec(p + 8, v);
    r[3] = LevelVec(p + 12, v);
  }
  // Sample i of src to dst, one at a time.
  void Sample(const typename P::Src* src, typename P::Dst* dst, ptrdiff_t i) const {
    simd::StoreElem(dst + i, FinishScalar<kFinish>(
                                 Level(Normalised(simd::LoadElem<typename P::Src>(src + i)))));
  }
};

// One row of n samples: C1, C3 and C4 rows as one run (W = Written::kAll), AC4 rows (n = 4 w,
// W = Written::kThreeOfFour) elements 0..2 of every four-element pixel. Blocks of 16 samples,
// then runs take blocks of 4 and single samples, AC4 rows single pixels.
template <class P, Written W>
void NoDitherRow(const typename P::Src* src, typename P::Dst* dst, ptrdiff_t n,
                 const NoDither<P>& nd) {
  constexpr Finish F = NoDither<P>::kFinish;
  const auto v = nd.vecs();
  ptrdiff_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i r[4];
    NoDither<P>::Levels16(src + i, v, r);
    StoreLevels<F, 4, W>(dst + i, r);
  }
  if constexpr (W == Written::kAll) {
    for (; i + 4 <= n; i += 4) {
      const __m128i r = NoDither<P>::LevelVec(src + i, v);
      StoreLevels<F, 1>(dst + i, &r);
    }
    for (; i < n; ++i) nd.Sample(src, dst, i);
  } else {
    for (; i < n; i += 4)
      for (int c = 0; c < 3; ++c) nd.Sample(src, dst, i + c);
  }
}

}  // namespace

template <class P>
MoxResult ReduceBitsNoDitherDriver(const typename P::Src* src, ptrdiff_t srcStep,
                                   typename P::Dst* dst, ptrdiff_t dstStep, int width, int height,
                                   int32_t L, int32_t layout) {
  const NoDither<P> nd(L);
  const ptrdiff_t n = static_cast<ptrdiff_t>(width) * StrideOf(layout);
  for (int y = 0; y < height; ++y) {
    const typename P::Src* s = ByteRowAt(src, y, srcStep);
    typename P::Dst* d = ByteRowAt(dst, y, dstStep);
    if (layout == kLayoutAC4)
      NoDitherRow<P, Written::kThreeOfFour>(s, d, n, nd);
    else
      NoDitherRow<P, Written::kAll>(s, d, n, nd);
  }
  return moxOk;
}

#define MOX_RB_INSTANTIATE(P)                                                                  \
  template MoxResult ReduceBitsNoDitherDriver<P>(const P::Src*, ptrdiff_t, P::Dst*, ptrdiff_t, \
                                                 int, int, int32_t, int32_t);
MOX_RB_FOR_EACH_PAIR(MOX_RB_INSTANTIATE)
#undef MOX_RB_INSTANTIATE

}  // namespace rb
}  // namespace mox
