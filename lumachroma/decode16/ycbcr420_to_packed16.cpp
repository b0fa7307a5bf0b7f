// Planar YCbCr 4:2:0 to packed 16-bit BGR / RGB (4-4-4, 5-5-5, 5-6-5), plain or dithered.
//
// Every pixel, including an odd last column and an odd last row, is decoded with DecodeQ13 of
// the BT.601 set from its luma sample and chroma sample x / 2 of chroma row y / 2.
#include "frame/impl.h"
#include "lumachroma/decode16/packed16_entry.h"
#include "lumachroma/decode16/packed16_rows.h"

#define MOX_YCBCR420_TO_PACKED(order, bgr, fmt, dither, kDither)                       \
  MoxResult mox::impl::moxiYCbCr420To##order##fmt##dither##_8u16u_P3C3R(               \
      const Mox8u* const src[3], const int srcPitch[3], Mox16u* dst, int dstPitch,     \
      MoxImageSize regionSize) {                                                       \
    using namespace packed16;                                                          \
    return FromPlanes<                                                                 \
        SubsampledPlanarDriver<Set::YCbCr601, Format::F##fmt, kDither, 2, Edge::Q13>>( \
        src, srcPitch, dst, dstPitch, regionSize, bgr);                                \
  }

MOX_PACKED16_TWELVE(MOX_YCBCR420_TO_PACKED)
