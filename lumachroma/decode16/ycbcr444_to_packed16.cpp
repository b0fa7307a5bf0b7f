// YCbCr 4:4:4 to packed 16-bit BGR / RGB (4-4-4, 5-5-5, 5-6-5), plain or dithered, from
// interleaved Y Cb Cr bytes (C3) or three planes with one pitch (P3).
//
// Every pixel is decoded with DecodeQ13, except in the plain interleaved forms, which decode
// the last w mod 8 pixels of every row with DecodeQ16.
#include "frame/impl.h"
#include "lumachroma/decode16/packed16_entry.h"
#include "lumachroma/decode16/packed16_rows.h"

namespace mox {
namespace {

using namespace packed16;

template <Format kFmt, bool kDither>
MoxResult YCbCr444InterleavedToPacked(const Mox8u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                      MoxImageSize size, int bgrPacking) {
  const MoxResult r = CheckOperands(src, dst, size);
  if (r != moxOk) return r;
  YCbCr444InterleavedDriver<kFmt, kDither, kDither ? Edge::Q13 : Edge::Q16>(
      src, srcPitch, DstBytes(dst), Pitch16(dstPitch), size.width, size.height, bgrPacking);
  return moxOk;
}

template <Format kFmt, bool kDither>
MoxResult YCbCr444PlanarToPacked(const Mox8u* const src[3], int srcPitch, Mox16u* dst, int dstPitch,
                                 MoxImageSize size, int bgrPacking) {
  const MoxResult r = CheckPlanes(src, dst, size);
  if (r != moxOk) return r;
  YCbCr444PlanarDriver<kFmt, kDither>(src, srcPitch, DstBytes(dst), Pitch16(dstPitch), size.width,
                                      size.height, bgrPacking);
  return moxOk;
}

}  // namespace
}  // namespace mox

#define MOX_YCBCR444_TO_PACKED(order, bgr, fmt, dither, kDither)                                   \
  MoxResult mox::impl::moxiYCbCrTo##order##fmt##dither##_8u16u_C3R(                                \
      const Mox8u* src, int srcPitch, Mox16u* dst, int dstPitch, MoxImageSize regionSize) {        \
    return YCbCr444InterleavedToPacked<packed16::Format::F##fmt, kDither>(                         \
        src, srcPitch, dst, dstPitch, regionSize, bgr);                                            \
  }                                                                                                \
  MoxResult mox::impl::moxiYCbCrTo##order##fmt##dither##_8u16u_P3C3R(                              \
      const Mox8u* const src[3], int srcPitch, Mox16u* dst, int dstPitch,                          \
      MoxImageSize regionSize) {                                                                   \
    return YCbCr444PlanarToPacked<packed16::Format::F##fmt, kDither>(src, srcPitch, dst, dstPitch, \
                                                                     regionSize, bgr);             \
  }

MOX_YCBCR444_TO_PACKED(BGR, 1, 444, , false)
MOX_YCBCR444_TO_PACKED(BGR, 1, 444, Dither, true)
MOX_YCBCR444_TO_PACKED(BGR, 1, 555, , false)
MOX_YCBCR444_TO_PACKED(BGR, 1, 555, Dither, true)
MOX_YCBCR444_TO_PACKED(BGR, 1, 565, , false)
MOX_YCBCR444_TO_PACKED(BGR, 1, 565, Dither, true)
MOX_YCBCR444_TO_PACKED(RGB, 0, 444, , false)
MOX_YCBCR444_TO_PACKED(RGB, 0, 444, Dither, true)
MOX_YCBCR444_TO_PACKED(RGB, 0, 555, , false)
MOX_YCBCR444_TO_PACKED(RGB, 0, 555, Dither, true)
MOX_YCBCR444_TO_PACKED(RGB, 0, 565, , false)
MOX_YCBCR444_TO_PACKED(RGB, 0, 565, Dither, true)
