// RGB to YCbCr and YCrCb 4:2:0 with the BT.601 set, from three-byte R,G,B or four-byte R,G,B,A
// pixels.
//
// YCbCr exports (C3P2R, C4P2R, C3P3R): the pixels of a row pair below VecEndRoundTo8(w) use the
// rounded Q14 vector form (offsets 16 + 1/32 and 128 + 1/32); the remaining whole blocks the
// scalar Q16 form. Width or height 1 is accepted: nothing is written and the result is
// moxWarnSizeNotMultiple.
//
// YCrCb export (AC4P3R): the truncating vector form and the zones of the four-byte BGR planar
// routine (VecEndRoundTo16Plus4), applied to R,G,B byte order, with Cr written to dst[1] and Cb
// to dst[2].
//
// The aligned and unaligned loops of these routines give the same bytes, so one loop of
// unaligned accesses serves every alignment.
#include <cstdint>

#include "common/checks.h"
#include "frame/impl.h"
#include "lumachroma/encode/enc420_kernels.h"

namespace mox {
namespace {

using namespace enc420;

template <int Bpp>
MoxResult RgbToYCbCr420P2(const uint8_t* src, int srcPitch, uint8_t* dstLuma, int dstLumaPitch,
                          uint8_t* dstChroma, int dstChromaPitch, MoxImageSize size) {
  if (MoxResult r = FirstFailure(NullCheck(dstLuma, dstChroma, src), SizeCheck(size, 1, 1)))
    return r;
  const int w = size.width, h = size.height;
  PairDriver420<Rounded601<Bpp>, Set601, Bpp, Order::kRgb, Chroma::kInterleaved>(
      src, srcPitch, dstLuma, dstLumaPitch, dstChroma, dstChromaPitch, nullptr, 0, w, h,
      VecEndRoundTo8(w));
  return MultipleResult(size, 2, 2);
}

}  // namespace
}  // namespace mox

MoxResult mox::impl::moxiRGBToYCbCr420_8u_C3P2R(const Mox8u* src, int srcPitch, Mox8u* dstLuma,
                                                int dstLumaPitch, Mox8u* dstChroma,
                                                int dstChromaPitch, MoxImageSize regionSize) {
  return RgbToYCbCr420P2<3>(src, srcPitch, dstLuma, dstLumaPitch, dstChroma, dstChromaPitch,
                            regionSize);
}

MoxResult mox::impl::moxiRGBToYCbCr420_8u_C4P2R(const Mox8u* src, int srcPitch, Mox8u* dstLuma,
                                                int dstLumaPitch, Mox8u* dstChroma,
                                                int dstChromaPitch, MoxImageSize regionSize) {
  return RgbToYCbCr420P2<4>(src, srcPitch, dstLuma, dstLumaPitch, dstChroma, dstChromaPitch,
                            regionSize);
}

// Checks: null source or plane array, then the size (below 1), then the planes and pitches.
MoxResult mox::impl::moxiRGBToYCbCr420_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                                const int dstPitch[3], MoxImageSize regionSize) {
  using namespace mox::enc420;
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(dst, 3), NullCheck(dstPitch)))
    return r;
  const int w = regionSize.width, h = regionSize.height;
  PairDriver420<Rounded601<3>, Set601, 3, Order::kRgb, Chroma::kSeparatePlanes>(
      src, srcPitch, dst[0], dstPitch[0], dst[1], dstPitch[1], dst[2], dstPitch[2], w, h,
      VecEndRoundTo8(w));
  return MultipleResult(regionSize, 2, 2);
}

MoxResult mox::impl::moxiRGBToYCrCb420_8u_AC4P3R(const Mox8u* src, int srcPitch,
                                                 Mox8u* const dst[3], const int dstPitch[3],
                                                 MoxImageSize regionSize) {
  using namespace mox::enc420;
  if (MoxResult r = FirstFailure(NullCheck(src), PlanesCheck(dst, 3), NullCheck(dstPitch),
                                 SizeCheck(regionSize, 2, 2)))
    return r;
  const int w = regionSize.width, h = regionSize.height;
  // Cb goes to the plane at index 2 and Cr to the plane at index 1, each with its own pitch.
  PairDriver420<Trunc<Set601>, Set601, 4, Order::kRgb, Chroma::kSeparatePlanes>(
      src, srcPitch, dst[0], dstPitch[0], dst[2], dstPitch[2], dst[1], dstPitch[1], w, h,
      VecEndRoundTo16Plus4(w));
  return MultipleResult(regionSize, 2, 2);
}
