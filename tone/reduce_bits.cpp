// The 32 multi-level bit-depth reduction exports: argument checks in their documented order, then
// one driver of the type pair's kernel set.
#include "tone/reduce_bits.h"

#include <cstdint>

#include "common/checks.h"
#include "common/rows.h"
#include "frame/impl.h"

namespace mox {
namespace rb {
namespace {

// A byte pitch as the byte step of the kernels that take element steps: the element pitch (divided
// toward zero) times the element size.
template <class T>
constexpr ptrdiff_t ElementStepBytes(int pitch) {
  // The cast keeps the product signed: multiplying by a bare sizeof could turn a negative pitch
  // into a huge unsigned step. For 16-bit elements a pitch of 7 gives 3 * 2 = 6, and -7 gives -6.
  return ElementPitch<T>(pitch) * static_cast<ptrdiff_t>(sizeof(T));
}

// Lay is a template argument, so the layout test below is settled at compile time for each export.
// Once the checks pass, the chosen driver's result is returned unchanged, so a failure inside a
// driver reaches the caller.
template <class P, int32_t Lay>
MoxResult ReduceBits(const typename P::Src* src, int srcPitch, typename P::Dst* dst, int dstPitch,
                     MoxImageSize size, int noisePercent, MoxiDitherMethod ditherMethod,
                     int levelCount) {
  const int32_t method = static_cast<int32_t>(ditherMethod);
  // The order of the arguments decides which error is reported when several apply. The unsigned
  // casts fold two bounds into one test: a noise of -1 becomes 4294967295 and fails the > 100
  // check. Requiring at least two levels keeps L at 1 or more, which LevelsFor needs because it
  // divides by L.
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), SizeCheck(size, 1, 1),
                       FailIf(static_cast<uint32_t>(noisePercent) > 100u, moxErrNoiseOutOfRange),
                       FailIf(levelCount < 2 || levelCount > P::kMaxLevels, moxErrLevelsOutOfRange),
                       FailIf(static_cast<uint32_t>(method) > 4u, moxErrBadArgument)))
    return r;
  // Index of the top level, counted from 0. Four levels give L = 3, and for an 8-bit source a step
  // of 65280 / 3 / 256 = 85, so the levels are 0, 85, 170 and 255.
  const int32_t L = levelCount - 1;
  const int w = size.width, h = size.height;
  using S = typename P::Src;
  using D = typename P::Dst;
  // Takes the byte pitches as given, before any rounding to whole elements. The noise percentage
  // is not used here, yet a value out of range has already been rejected above.
  if (method == moxiDitherOff)
    return ReduceBitsNoDitherDriver<P>(src, srcPitch, dst, dstPitch, w, h, L, Lay);
  // Has to come before the steps are rounded: with a pitch that is not a multiple of the element
  // size, the rounded step would place every row after the first at a different address.
  if (method == moxiDitherOrdered4x4 && Lay == kLayoutC4)  // the C4 kernels take byte pitches
    return ReduceBitsBayerDriver<P>(src, srcPitch, dst, dstPitch, w, h, L, noisePercent, Lay);
  const ptrdiff_t ss = ElementStepBytes<S>(srcPitch), ds = ElementStepBytes<D>(dstPitch);
  switch (method) {
    case moxiDitherFloydSteinberg:
      return ReduceBitsFloydSteinbergDriver<P>(src, ss, dst, ds, w, h, L, noisePercent, Lay);
    // Both methods share one driver, so method is passed along to tell it which of the two to run.
    case moxiDitherJarvisJudiceNinke:
    case moxiDitherStucki:
      return ReduceBitsJJNStuckiDriver<P>(src, ss, dst, ds, w, h, L, noisePercent, Lay, method);
    // Ordered dither for C1, C3 and AC4 arrives here, with rounded steps; C4 has already returned
    // above.
    default:
      return ReduceBitsBayerDriver<P>(src, ss, dst, ds, w, h, L, noisePercent, Lay);
  }
}

}  // namespace
}  // namespace rb

// One line per export.
#define MOX_REDUCE_BITS(name, P, layout)                                                       \
  MoxResult impl::name(const rb::P::Src* src, int srcPitch, rb::P::Dst* dst, int dstPitch,     \
                       MoxImageSize size, int noisePercent, MoxiDitherMethod ditherMethod,     \
                       int levelCount) {                                                       \
    return rb::ReduceBits<rb::P, rb::layout>(src, srcPitch, dst, dstPitch, size, noisePercent, \
                                             ditherMethod, levelCount);                        \
  }

// Eight type pairs by four layouts. The pair also sets the level limit: 256 for 8-bit
// destinations, 65536 for 16-bit ones. A new pair also belongs in MOX_RB_FOR_EACH_PAIR, which
// lists the pairs the drivers are instantiated for.
MOX_REDUCE_BITS(moxiReduceBits_8u_C1R, Pair8u, kLayoutC1)
MOX_REDUCE_BITS(moxiReduceBits_8u_C3R, Pair8u, kLayoutC3)
MOX_REDUCE_BITS(moxiReduceBits_8u_AC4R, Pair8u, kLayoutAC4)
MOX_REDUCE_BITS(moxiReduceBits_8u_C4R, Pair8u, kLayoutC4)

MOX_REDUCE_BITS(moxiReduceBits_16u_C1R, Pair16u, kLayoutC1)
MOX_REDUCE_BITS(moxiReduceBits_16u_C3R, Pair16u, kLayoutC3)
MOX_REDUCE_BITS(moxiReduceBits_16u_AC4R, Pair16u, kLayoutAC4)
MOX_REDUCE_BITS(moxiReduceBits_16u_C4R, Pair16u, kLayoutC4)

MOX_REDUCE_BITS(moxiReduceBits_16s_C1R, Pair16s, kLayoutC1)
MOX_REDUCE_BITS(moxiReduceBits_16s_C3R, Pair16s, kLayoutC3)
MOX_REDUCE_BITS(moxiReduceBits_16s_AC4R, Pair16s, kLayoutAC4)
MOX_REDUCE_BITS(moxiReduceBits_16s_C4R, Pair16s, kLayoutC4)

MOX_REDUCE_BITS(moxiReduceBits_16u8u_C1R, Pair16u8u, kLayoutC1)
MOX_REDUCE_BITS(moxiReduceBits_16u8u_C3R, Pair16u8u, kLayoutC3)
MOX_REDUCE_BITS(moxiReduceBits_16u8u_AC4R, Pair16u8u, kLayoutAC4)
MOX_REDUCE_BITS(moxiReduceBits_16u8u_C4R, Pair16u8u, kLayoutC4)

MOX_REDUCE_BITS(moxiReduceBits_16s8u_C1R, Pair16s8u, kLayoutC1)
MOX_REDUCE_BITS(moxiReduceBits_16s8u_C3R, Pair16s8u, kLayoutC3)
MOX_REDUCE_BITS(moxiReduceBits_16s8u_AC4R, Pair16s8u, kLayoutAC4)
MOX_REDUCE_BITS(moxiReduceBits_16s8u_C4R, Pair16s8u, kLayoutC4)

MOX_REDUCE_BITS(moxiReduceBits_32f16u_C1R, Pair32f16u, kLayoutC1)
MOX_REDUCE_BITS(moxiReduceBits_32f16u_C3R, Pair32f16u, kLayoutC3)
MOX_REDUCE_BITS(moxiReduceBits_32f16u_AC4R, Pair32f16u, kLayoutAC4)
MOX_REDUCE_BITS(moxiReduceBits_32f16u_C4R, Pair32f16u, kLayoutC4)

MOX_REDUCE_BITS(moxiReduceBits_32f16s_C1R, Pair32f16s, kLayoutC1)
MOX_REDUCE_BITS(moxiReduceBits_32f16s_C3R, Pair32f16s, kLayoutC3)
MOX_REDUCE_BITS(moxiReduceBits_32f16s_AC4R, Pair32f16s, kLayoutAC4)
MOX_REDUCE_BITS(moxiReduceBits_32f16s_C4R, Pair32f16s, kLayoutC4)

MOX_REDUCE_BITS(moxiReduceBits_32f8u_C1R, Pair32f8u, kLayoutC1)
MOX_REDUCE_BITS(moxiReduceBits_32f8u_C3R, Pair32f8u, kLayoutC3)
MOX_REDUCE_BITS(moxiReduceBits_32f8u_AC4R, Pair32f8u, kLayoutAC4)
MOX_REDUCE_BITS(moxiReduceBits_32f8u_C4R, Pair32f8u, kLayoutC4)

#undef MOX_REDUCE_BITS

}  // namespace mox
