// Bit-depth reduction: the type pairs, the level parameters, the scalar quantiser and output
// conversions shared by the no-dither, ordered-dither and error-diffusion kernels.
//
// Layers: the exports (reduce_bits.cpp) check their arguments and pick one driver of their type
// pair (`...Driver`); a driver computes the level parameters, prepares its per-call data (the
// threshold table, the noise tables, the error lines) and walks the rows; a row kernel (`...Row`)
// quantises one row, or one channel of one row, and checks nothing.
//
// Working scale: a source sample becomes a float working value u: the sample itself for 8u, 16u and
// float sources, the sample plus 32768 for 16s sources. With L = levelCount - 1 and Lf = L as a
// float, one level is `step` working units and there are `scale` levels per unit:
//   8-bit sources   step = (65280 / Lf) * 0.00390625   scale = Lf / 255
//   16-bit sources  step = 65535 / Lf                  scale = Lf / 65535
//   float sources   step = 1 / Lf                      scale = Lf
// each operation rounded to single precision. A value is quantised as n = trunc(u * scale), q = n *
// step, and q = q + step when the pixel's threshold t is strictly below u - q.
#ifndef MOXCC_TONE_REDUCE_BITS_H
#define MOXCC_TONE_REDUCE_BITS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/float_simd.h"
#include "common/rows.h"
#include "common/scalar.h"
#include "moxcc.h"

namespace mox {
namespace rb {

// The layout code the exports hand to their drivers.
enum Layout : int32_t { kLayoutC1 = 1, kLayoutC3 = 3, kLayoutAC4 = 4, kLayoutC4 = 5 };

// How a row's level r (an int32 before the destination's range is applied) becomes a destination
// element.
enum class Finish {
  k8,        // uint8: r clamped to 0..255
  k16u,      // uint16: (r - 32768 modulo 2^32) clamped to -32768..32767, plus 32768
  k16s,      // int16: (r - 32768 modulo 2^32) clamped to -32768..32767
  k8From16,  // uint8 from a 16-bit level: the k16u value shifted right by 8
};

enum class Scale { k8, k16, kFloat };

// One source/destination type pair. kHalf: the pairs whose noisy ordered-dither rows (C1, C3, AC4)
// and Floyd-Steinberg rows add 0.5 before the final truncation and whose Floyd-Steinberg error sum
// takes order B.
template <class S, class D>
struct Pair {
  using Src = S;
  using Dst = D;
  static constexpr bool kFloatSrc = sizeof(S) == 4;
  static constexpr bool kSignedSrc = sizeof(S) == 2 && static_cast<S>(-1) < 0;
  static constexpr Scale kScale =
      kFloatSrc ? Scale::kFloat : (sizeof(S) == 1 ? Scale::k8 : Scale::k16);
  static constexpr bool kDst8 = sizeof(D) == 1;
  static constexpr bool kDstSigned = static_cast<D>(-1) < 0;
  // The finish of a level on the destination's own scale (the no-dither rows).
  static constexpr Finish kDirectFinish =
      kDst8 ? Finish::k8 : (kDstSigned ? Finish::k16s : Finish::k16u);
  // Finish of the dithered rows: 16-bit integer sources keep a 16-bit level, which 8-bit
  // destinations shift down.
  static constexpr Finish kFinish =
      kDst8 && kScale == Scale::k16 ? Finish::k8From16 : kDirectFinish;
  // Factor from a float level to the destination's scale (float sources only).
  static constexpr float kOutScale = kDst8 ? 255.0f : 65535.0f;
  // The largest r the finish maps to the destination maximum.
  static constexpr int32_t kRMax = kFinish == Finish::k8 ? 255 : 65535;
  static constexpr bool kHalf = kFloatSrc || (kSignedSrc && kDst8);
  static constexpr int kMaxLevels = kDst8 ? 256 : 65536;
  // Source units of the saturation bound of the diffusion rows.
  static constexpr float kHi = kFloatSrc ? 1.0f : (kScale == Scale::k8 ? 255.0f : 65535.0f);
};

using Pair8u = Pair<uint8_t, uint8_t>;
using Pair16u = Pair<uint16_t, uint16_t>;
using Pair16s = Pair<int16_t, int16_t>;
using Pair16u8u = Pair<uint16_t, uint8_t>;
using Pair16s8u = Pair<int16_t, uint8_t>;
using Pair32f16u = Pair<float, uint16_t>;
using Pair32f16s = Pair<float, int16_t>;
using Pair32f8u = Pair<float, uint8_t>;

// M(pair) for each of the eight type pairs (the explicit instantiations of the drivers).
#define MOX_RB_FOR_EACH_PAIR(M) \
  M(Pair8u) M(Pair16u) M(Pair16s) M(Pair16u8u) M(Pair16s8u) M(Pair32f16u) M(Pair32f16s) M(Pair32f8u)

struct Levels {
  float step;
  float scale;
};

template <class P>
inline Levels LevelsFor(int32_t L) {
  const float lf = static_cast<float>(L);
  if constexpr (P::kScale == Scale::k8) {
    const float d = 65280.0f / lf;
    return {d * 0.00390625f, lf / 255.0f};
  } else if constexpr (P::kScale == Scale::k16) {
    return {65535.0f / lf, lf / 65535.0f};
  } else {
    return {1.0f / lf, lf};
  }
}

// ---- scalar forms --------------------------------------------------------------------------

// The working value of an integer sample.
template <class P>
inline float WorkingInt(typename P::Src s) {
  if constexpr (P::kSignedSrc)
    return static_cast<float>(static_cast<int32_t>(s) + 32768);
  else
    return static_cast<float>(s);
}

// The working value the ordered-dither rows use for a float sample: clamped to [-1, 2], a NaN taken
// as -1. Every result is that of the unclamped sample (outside [-1, 2] a sample writes the
// destination's end value either way) and a NaN writes the minimum.
inline float ClampedFloat(float s) {
  float u = s >= -1.0f ? s : -1.0f;  // NaN fails the test
  return u <= 2.0f ? u : 2.0f;
}

// The destination element of a finish.
template <Finish F>
using FinishType = std::conditional_t<F == Finish::k16u, uint16_t,
                                      std::conditional_t<F == Finish::k16s, int16_t, uint8_t>>;

template <Finish F>
inline FinishType<F> FinishScalar(int32_t r) {
  if constexpr (F == Finish::k8) {
    return static_cast<uint8_t>(ClampToByte(r));
  } else {
    int32_t v = static_cast<int32_t>(static_cast<uint32_t>(r) - 32768u);
    v = v < -32768 ? -32768 : (v > 32767 ? 32767 : v);
    if constexpr (F == Finish::k16s) return static_cast<int16_t>(v);
    if constexpr (F == Finish::k16u) return static_cast<uint16_t>(v + 32768);
    if constexpr (F == Finish::k8From16) return static_cast<uint8_t>((v + 32768) >> 8);
  }
}

// The Half argument of LevelOf, LevelVec and the rows built on them, by name: whether 0.5 is
// added before the final truncation.
enum HalfAdded : bool { kNoHalf = false, kAddHalf = true };

// The level r of the dithered rows from the final q: trunc(q [+ 0.5]) on the working scale for
// integer sources, trunc(q * 255 or 65535 [+ 0.5]) for float sources.
template <class P, bool Half>
inline int32_t LevelOf(float q) {
  float v = q;
  if constexpr (P::kFloatSrc) v = v * P::kOutScale;
  if constexpr (Half) v = v + 0.5f;
  return simd::TruncToI32(v);
}

// Threshold-driven quantisation of a working value: the final q.
inline float Quantise(float u, float t, Levels lv) {
  float q = static_cast<float>(simd::TruncToI32(u * lv.scale)) * lv.step;
  const float d = u - q;
  if (t < d) q = q + lv.step;
  return q;
}

// Two rows of an error diffusion converted together, the second Lag pixels behind the first, so
// the two chains of dependent operations overlap: pixelA(x) and pixelB(x) convert pixel x of
// each. Lag must be large enough that every error the second row reads has been written and
// every entry it overwrites has been read by the first for the last time.
template <int Lag, class A, class B>
inline void SkewedPairRow(int width, A&& pixelA, B&& pixelB) {
  ptrdiff_t x = 0;
  for (; x < Lag && x < width; ++x) pixelA(x);
  for (; x < width; ++x) {
    pixelA(x);
    pixelB(x - Lag);
  }
  for (ptrdiff_t xb = width > Lag ? width - Lag : 0; xb < width; ++xb) pixelB(xb);
}

// Channels per pass and pixel stride (elements) of a layout code.
constexpr int ChannelsOf(int32_t layout) {
  return layout == kLayoutC1 ? 1 : (layout == kLayoutC4 ? 4 : 3);
}
constexpr int StrideOf(int32_t layout) {
  return layout == kLayoutC1 ? 1 : (layout == kLayoutC3 ? 3 : 4);
}

// The ordered-dither matrix, each index divided by 15 in single precision.
extern const float kBayerThreshold4x4[16];

// Error lines and 1-bit error lines: a block of `count` 32-bit elements from Malloc32, the byte
// count formed in 64 bits; a count whose bytes exceed INT32_MAX is a failed allocation.
void* MallocElements32(int64_t count);

// ---- drivers (one per kernel of a type pair's set) -----------------------------------------
// Steps are in bytes: the exports turn element steps into bytes (element step times element size)
// for the kernels that take element steps, and pass byte pitches unchanged to the rest.

template <class P>
MoxResult ReduceBitsNoDitherDriver(const typename P::Src* src, ptrdiff_t srcStep,
                                   typename P::Dst* dst, ptrdiff_t dstStep, int width, int height,
                                   int32_t L, int32_t layout);
template <class P>
MoxResult ReduceBitsBayerDriver(const typename P::Src* src, ptrdiff_t srcStep, typename P::Dst* dst,
                                ptrdiff_t dstStep, int width, int height, int32_t L,
                                int32_t noisePercent, int32_t layout);
template <class P>
MoxResult ReduceBitsFloydSteinbergDriver(const typename P::Src* src, ptrdiff_t srcStep,
                                         typename P::Dst* dst, ptrdiff_t dstStep, int width,
                                         int height, int32_t L, int32_t noisePercent,
                                         int32_t layout);
template <class P>
MoxResult ReduceBitsJJNStuckiDriver(const typename P::Src* src, ptrdiff_t srcStep,
                                    typename P::Dst* dst, ptrdiff_t dstStep, int width, int height,
                                    int32_t L, int32_t noisePercent, int32_t layout,
                                    int32_t method);

}  // namespace rb
}  // namespace mox

#endif
