// Planar YCbCr 4:2:0 to packed 16-bit BGR / RGB (4-4-4, 5-5-5, 5-6-5), plain or dithered.
//
// Every pixel, including an odd last column and an odd last row, is decoded with DecodeQ13 of
// the BT.601 set from its luma sample and chroma sample x / 2 of chroma row y / 2.
#include "frame/impl.h"
#include "lumachroma/decode16/packed16_entry.h"
#include "lumachroma/decode16/packed16_rows.h"

namespace mox {
namespace {

using namespace packed16;

template <Format kFmt, bool kDither>
MoxResult YCbCr420ToPacked(const Mox8u* const src[3], const int srcPitch[3], Mox16u* dst,
                           int dstPitch, MoxImageSize size, int bgrPacking) {
  const MoxResult r = CheckPlanes(src, srcPitch, dst, size);
  if (r != moxOk) return r;
  SubsampledPlanarDriver<Set::YCbCr601, kFmt, kDither, 2, Edge::Q13>(
      src, srcPitch, DstBytes(dst), Pitch16(dstPitch), size.width, size.height, bgrPacking);
  return moxOk;
}

}  // namespace
}  // namespace mox

#define MOX_YCBCR420_TO_PACKED(order, bgr, fmt, dither, kDither)                             \
  MoxResult mox::impl::moxiYCbCr420To##order##fmt##dither##_8u16u_P3C3R(                     \
      const Mox8u* const src[3], const int srcPitch[3], Mox16u* dst, int dstPitch,           \
      MoxImageSize regionSize) {                                                             \
    return YCbCr420ToPacked<packed16::Format::F##fmt, kDither>(src, srcPitch, dst, dstPitch, \
                                                               regionSize, bgr);             \
  }

MOX_YCBCR420_TO_PACKED(BGR, 1, 444, , false)
MOX_YCBCR420_TO_PACKED(BGR, 1, 444, Dither, true)
MOX_YCBCR420_TO_PACKED(BGR, 1, 555, , false)
MOX_YCBCR420_TO_PACKED(BGR, 1, 555, Dither, true)
MOX_YCBCR420_TO_PACKED(BGR, 1, 565, , false)
MOX_YCBCR420_TO_PACKED(BGR, 1, 565, Dither, true)
MOX_YCBCR420_TO_PACKED(RGB, 0, 444, , false)
MOX_YCBCR420_TO_PACKED(RGB, 0, 444, Dither, true)
MOX_YCBCR420_TO_PACKED(RGB, 0, 555, , false)
MOX_YCBCR420_TO_PACKED(RGB, 0, 555, Dither, true)
MOX_YCBCR420_TO_PACKED(RGB, 0, 565, , false)
MOX_YCBCR420_TO_PACKED(RGB, 0, 565, Dither, true)
