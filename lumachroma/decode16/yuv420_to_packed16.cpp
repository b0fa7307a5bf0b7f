// Planar YUV 4:2:0 to packed 16-bit BGR / RGB (4-4-4, 5-5-5, 5-6-5), plain or dithered, with
// the YUV set (luma not offset).
//
// The dithered forms decode every pixel with DecodeQ13. The plain forms decode the column pairs
// of every row pair with DecodeQ13, and the last column of an odd width and the last row of an
// odd height with DecodeQ16; a region one pixel wide or one row high is converted entirely by
// those steps.
#include "frame/impl.h"
#include "lumachroma/decode16/packed16_entry.h"
#include "lumachroma/decode16/packed16_rows.h"

#define MOX_YUV420_TO_PACKED(order, bgr, fmt, dither, kDither)                     \
  MoxResult mox::impl::moxiYUV420To##order##fmt##dither##_8u16u_P3C3R(             \
      const Mox8u* const src[3], const int srcPitch[3], Mox16u* dst, int dstPitch, \
      MoxImageSize regionSize) {                                                   \
    using namespace packed16;                                                      \
    return FromPlanes<SubsampledPlanarDriver<Set::Yuv, Format::F##fmt, kDither, 2, \
                                             kDither ? Edge::Q13 : Edge::Q16>>(    \
        src, srcPitch, dst, dstPitch, regionSize, bgr);                            \
  }

MOX_PACKED16_TWELVE(MOX_YUV420_TO_PACKED)
