// Ordered (4x4 Bayer) dither rows, with and without noise, and their drivers.
//
// The threshold of pixel x in row y is b[y & 3][x & 3] * step without noise and (R[k] + b[y & 3][x
// & 3]) * step with noise, k = (I[x & 1023] + x + 2 y) & 1023; all channels of a pixel share it.
// Rows run four pixels at a time in four float lanes, then pixel by pixel: C1 blocks take the four
// thresholds in order, C3 blocks the lane patterns {t0 t0 t0 t1}, {t1 t1 t2 t2}, {t2 t3 t3 t3}, C4
// and AC4 blocks one pixel per vector (AC4 stores three elements of each).
#include <xmmintrin.h>

#include <cstdint>
#include <type_traits>

#include "tone/reduce_bits.h"
#include "tone/reduce_bits_simd.h"
#include "tone/reduce_bits_tables.h"

namespace mox {
namespace rb {
namespace {

// Thresholds of a row without noise: the four scaled matrix entries of its table row.
struct PlainThresholds {
  const float* t;  // 16-byte aligned
  __m128 Block(int) const { return _mm_load_ps(t); }
  float At(ptrdiff_t x) const { return t[x & 3]; }
};

// Thresholds of a row with noise.
struct NoiseThresholds {
  const NoiseTables* nt;
  const float* b;  // the matrix row, 16-byte aligned
  float step;
  int32_t rowKey;
  // x is a multiple of 4.
  __m128 Block(ptrdiff_t x) const {
    const __m128 r = _mm_setr_ps(nt->At(x, rowKey), nt->At(x + 1, rowKey), nt->At(x + 2, rowKey),
                                 nt->At(x + 3, rowKey));
    return _mm_mul_ps(_mm_add_ps(r, _mm_load_ps(b)), _mm_set1_ps(step));
  }
  float At(ptrdiff_t x) const { return (nt->At(x, rowKey) + b[x & 3]) * step; }
};

// One row of `width` pixels in layout Lay; Half: 0.5 added before the final truncation.
template <class P, int Lay, bool Half, class Th>
void BayerRow(const typename P::Src* src, typename P::Dst* dst, int width, const Th& th,
              Levels lv) {
  constexpr int E = StrideOf(Lay);  // elements per pixel, and vectors per block of four pixels
  constexpr int N = E;
  constexpr Finish F = P::kFinish;
  // Integer working values are never negative.
  constexpr WorkSign kSign = P::kFloatSrc ? WorkSign::kAny : WorkSign::kNonNegative;
  const LevelVecs lvv(lv);
  ptrdiff_t x = 0;
  for (; x + 4 <= width; x += 4) {
    const __m128 t = th.Block(x);
    const typename P::Src* s = src + static_cast<ptrdiff_t>(x) * E;
    __m128 tl[N];
    if constexpr (Lay == kLayoutC1) {
      tl[0] = t;
    } else if constexpr (Lay == kLayoutC3) {
      tl[0] = _mm_shuffle_ps(t, t, _MM_SHUFFLE(1, 0, 0, 0));
      tl[1] = _mm_shuffle_ps(t, t, _MM_SHUFFLE(2, 2, 1, 1));
      tl[2] = _mm_shuffle_ps(t, t, _MM_SHUFFLE(3, 3, 3, 2));
    } else {
      tl[0] = _mm_shuffle_ps(t, t, _MM_SHUFFLE(0, 0, 0, 0));
      tl[1] = _mm_shuffle_ps(t, t, _MM_SHUFFLE(1, 1, 1, 1));
      tl[2] = _mm_shuffle_ps(t, t, _MM_SHUFFLE(2, 2, 2, 2));
      tl[3] = _mm_shuffle_ps(t, t, _MM_SHUFFLE(3, 3, 3, 3));
    }
    __m128 u[N];
    if constexpr (P::kScale == Scale::k8 && N == 4) {
      WorkVec16Bytes(s, u);  // one load for the block's 16 bytes
    } else {
      for (int i = 0; i < N; ++i) u[i] = WorkVec<P, FloatClamp::kClampedFloat>(s + 4 * i);
    }
    __m128i r[N];
    for (int i = 0; i < N; ++i) r[i] = LevelVec<P, Half>(QuantVec<kSign>(u[i], tl[i], lvv));
    constexpr Written kWritten = Lay == kLayoutAC4 ? Written::kThreeOfFour : Written::kAll;
    StoreLevels<F, N, kWritten>(dst + static_cast<ptrdiff_t>(x) * E, r);
  }
  for (; x < width; ++x) {
    const float t = th.At(x);
    for (int c = 0; c < ChannelsOf(Lay); ++c) {
      const ptrdiff_t i = static_cast<ptrdiff_t>(x) * E + c;
      const auto s = simd::LoadElem<typename P::Src>(src + i);
      float u;
      if constexpr (P::kFloatSrc)
        u = ClampedFloat(s);
      else
        u = WorkingInt<P>(s);
      simd::StoreElem(dst + i, FinishScalar<F>(LevelOf<P, Half>(Quantise(u, t, lv))));
    }
  }
}

template <class P, int Lay, bool Half, class MakeTh>
void BayerRowsDriver(const typename P::Src* src, ptrdiff_t srcStep, typename P::Dst* dst,
                     ptrdiff_t dstStep, int width, int height, Levels lv, MakeTh makeTh) {
  for (int y = 0; y < height; ++y)
    BayerRow<P, Lay, Half>(ByteRowAt(src, y, srcStep), ByteRowAt(dst, y, dstStep), width, makeTh(y),
                           lv);
}

// makeTh(y): the thresholds of row y, PlainThresholds or NoiseThresholds.
template <class P, class MakeTh>
void BayerLayoutDriver(const typename P::Src* src, ptrdiff_t srcStep, typename P::Dst* dst,
                       ptrdiff_t dstStep, int width, int height, Levels lv, int32_t layout,
                       MakeTh makeTh) {
  // The noisy rows of the half-adding pairs add 0.5 except in C4.
  constexpr bool kNoise = std::is_same_v<decltype(makeTh(0)), NoiseThresholds>;
  constexpr bool kHalf = kNoise && P::kHalf;
  switch (layout) {
    case kLayoutC1:
      return BayerRowsDriver<P, kLayoutC1, kHalf>(src, srcStep, dst, dstStep, width, height, lv,
                                                  makeTh);
    case kLayoutC3:
      return BayerRowsDriver<P, kLayoutC3, kHalf>(src, srcStep, dst, dstStep, width, height, lv,
                                                  makeTh);
    case kLayoutAC4:
      return BayerRowsDriver<P, kLayoutAC4, kHalf>(src, srcStep, dst, dstStep, width, height, lv,
                                                   makeTh);
    default:
      return BayerRowsDriver<P, kLayoutC4, kNoHalf>(src, srcStep, dst, dstStep, width, height, lv,
                                                    makeTh);
  }
}

}  // namespace

template <class P>
MoxResult ReduceBitsBayerDriver(const typename P::Src* src, ptrdiff_t srcStep, typename P::Dst* dst,
                                ptrdiff_t dstStep, int width, int height, int32_t L,
                                int32_t noisePercent, int32_t layout) {
  const Levels lv = LevelsFor<P>(L);
  alignas(16) float b[16];
  for (int i = 0; i < 16; ++i) b[i] = kBayerThreshold4x4[i];
  if (noisePercent == 0) {
    alignas(16) float thr[16];
    for (int i = 0; i < 16; ++i) thr[i] = b[i] * lv.step;
    BayerLayoutDriver<P>(src, srcStep, dst, dstStep, width, height, lv, layout,
                         [&](int y) { return PlainThresholds{thr + 4 * (y & 3)}; });
    return moxOk;
  }
  // Noise in fractions of one step, added to the matrix entry.
  const float low = static_cast<float>(-noisePercent) / 100.0f;
  const float high = static_cast<float>(noisePercent) / 100.0f;
  NoiseTables nt;
  if (nt.Make(low, high) != moxOk) return moxErrNoMemory;
  BayerLayoutDriver<P>(src, srcStep, dst, dstStep, width, height, lv, layout, [&](int y) {
    return NoiseThresholds{&nt, b + 4 * (y & 3), lv.step, static_cast<int32_t>(2u * y & 1023u)};
  });
  return moxOk;
}

#define MOX_RB_INSTANTIATE(P)                                                                    \
  template MoxResult ReduceBitsBayerDriver<P>(const P::Src*, ptrdiff_t, P::Dst*, ptrdiff_t, int, \
                                              int, int32_t, int32_t, int32_t);
MOX_RB_FOR_EACH_PAIR(MOX_RB_INSTANTIATE)
#undef MOX_RB_INSTANTIATE

}  // namespace rb
}  // namespace mox
