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
  return ElementPitch<T>(pitch) * static_cast<ptrdiff_t>(sizeof(T));
}

template <class P, int32_t Lay>
MoxResult ReduceBits(const typename P::Src* src, int srcPitch, typename P::Dst* dst, int dstPitch,
                     MoxImageSize size, int noisePercent, MoxiDitherMethod ditherMethod,
                     int levelCount) {
  const int32_t method = static_cast<int32_t>(ditherMethod);
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), SizeCheck(size, 1, 1),
                       FailIf(static_cast<uint32_t>(noisePercent) > 100u, moxErrNoiseOutOfRange),
                       FailIf(levelCount < 2 || levelCount > P::kMaxLevels, moxErrLevelsOutOfRange),
                       FailIf(static_cast<uint32_t>(method) > 4u, moxErrBadArgument)))
    return r;
  const int32_t L = levelCount - 1;
  const int w = size.width, h = size.height;
  using S = typename P::Src;
  using D = typename P::Dst;
  if (method == moxiDitherOff)
    return ReduceBitsNoDitherDriver<P>(src, srcPitch, dst, dstPitch, w, h, L, Lay);
  if (method == moxiDitherOrdered4x4 && Lay == kLayoutC4)  // the C4 kernels take byte pitches
    return ReduceBitsBayerDriver<P>(src, srcPitch, dst, dstPitch, w, h, L, noisePercent, Lay);
  const ptrdiff_t ss = ElementStepBytes<S>(srcPitch), ds = ElementStepBytes<D>(dstPitch);
  switch (method) {
    case moxiDitherFloydSteinberg:
      return ReduceBitsFloydSteinbergDriver<P>(src, ss, dst, ds, w, h, L, noisePercent, Lay);
    case moxiDitherJarvisJudiceNinke:
    case moxiDitherStucki:
      return ReduceBitsJJNStuckiDriver<P>(src, ss, dst, ds, w, h, L, noisePercent, Lay, method);
    default:
      return ReduceBitsBayerDriver<P>(src, ss, dst, ds, w, h, L, noisePercent, Lay);
  }
}

}  // namespace
}  // namespace rb

#define MOX_REDUCE_BITS(types, P, lay, code)                                                 \
  MoxResult impl::moxiReduceBits_##types##_##lay##R(                                         \
      const rb::P::Src* src, int srcPitch, rb::P::Dst* dst, int dstPitch, MoxImageSize size, \
      int noisePercent, MoxiDitherMethod ditherMethod, int levelCount) {                     \
    return rb::ReduceBits<rb::P, rb::code>(src, srcPitch, dst, dstPitch, size, noisePercent, \
                                           ditherMethod, levelCount);                        \
  }
#define MOX_REDUCE_BITS_LAYOUTS(types, P)    \
  MOX_REDUCE_BITS(types, P, C1, kLayoutC1)   \
  MOX_REDUCE_BITS(types, P, C3, kLayoutC3)   \
  MOX_REDUCE_BITS(types, P, AC4, kLayoutAC4) \
  MOX_REDUCE_BITS(types, P, C4, kLayoutC4)

MOX_REDUCE_BITS_LAYOUTS(8u, Pair8u)
MOX_REDUCE_BITS_LAYOUTS(16u, Pair16u)
MOX_REDUCE_BITS_LAYOUTS(16s, Pair16s)
MOX_REDUCE_BITS_LAYOUTS(16u8u, Pair16u8u)
MOX_REDUCE_BITS_LAYOUTS(16s8u, Pair16s8u)
MOX_REDUCE_BITS_LAYOUTS(32f16u, Pair32f16u)
MOX_REDUCE_BITS_LAYOUTS(32f16s, Pair32f16s)
MOX_REDUCE_BITS_LAYOUTS(32f8u, Pair32f8u)

#undef MOX_REDUCE_BITS_LAYOUTS
#undef MOX_REDUCE_BITS

}  // namespace mox
