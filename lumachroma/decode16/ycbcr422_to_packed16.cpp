// YCbCr 4:2:2 to packed 16-bit BGR / RGB (4-4-4, 5-5-5, 5-6-5), plain or dithered, from
// interleaved Y0 Cb Y1 Cr pairs (C2) or three planes (P3).
//
// Planar sources and the dithered interleaved forms decode every pixel with DecodeQ13 (an odd
// last pixel of a dithered interleaved row takes its own Cb byte as Cr). The plain interleaved
// forms decode blocks of 8 pixels with DecodeQ13, the remaining column pairs with
// DecodeQ16Folded and an odd last pixel with DecodeQ16 and the Cr of the preceding pair; a row
// of one pixel uses DecodeQ16Folded with its Cb as Cr.
#include "frame/impl.h"
#include "lumachroma/decode16/packed16_entry.h"
#include "lumachroma/decode16/packed16_rows.h"

#define MOX_YCBCR422_TO_PACKED(order, bgr, fmt, dither, kDither)                            \
  MoxResult mox::impl::moxiYCbCr422To##order##fmt##dither##_8u16u_C2C3R(                    \
      const Mox8u* src, int srcPitch, Mox16u* dst, int dstPitch, MoxImageSize regionSize) { \
    using namespace packed16;                                                               \
    return FromInterleaved<YCbCr422InterleavedDriver<Format::F##fmt, kDither>>(             \
        src, srcPitch, dst, dstPitch, regionSize, bgr);                                     \
  }                                                                                         \
  MoxResult mox::impl::moxiYCbCr422To##order##fmt##dither##_8u16u_P3C3R(                    \
      const Mox8u* const src[3], const int srcPitch[3], Mox16u* dst, int dstPitch,          \
      MoxImageSize regionSize) {                                                            \
    using namespace packed16;                                                               \
    return FromPlanes<                                                                      \
        SubsampledPlanarDriver<Set::YCbCr601, Format::F##fmt, kDither, 1, Edge::Q13>>(      \
        src, srcPitch, dst, dstPitch, regionSize, bgr);                                     \
  }

MOX_PACKED16_TWELVE(MOX_YCBCR422_TO_PACKED)
