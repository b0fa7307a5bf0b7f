// YCbCr 4:4:4 to packed 16-bit BGR / RGB (4-4-4, 5-5-5, 5-6-5), plain or dithered, from
// interleaved Y Cb Cr bytes (C3) or three planes with one pitch (P3).
//
// Every pixel is decoded with DecodeQ13, except in the plain interleaved forms, which decode
// the last w mod 8 pixels of every row with DecodeQ16.
#include "frame/impl.h"
#include "lumachroma/decode16/packed16_entry.h"
#include "lumachroma/decode16/packed16_rows.h"

#define MOX_YCBCR444_TO_PACKED(order, bgr, fmt, dither, kDither)                              \
  MoxResult mox::impl::moxiYCbCrTo##order##fmt##dither##_8u16u_C3R(                           \
      const Mox8u* src, int srcPitch, Mox16u* dst, int dstPitch, MoxImageSize regionSize) {   \
    using namespace packed16;                                                                 \
    return FromInterleaved<                                                                   \
        YCbCr444InterleavedDriver<Format::F##fmt, kDither, kDither ? Edge::Q13 : Edge::Q16>>( \
        src, srcPitch, dst, dstPitch, regionSize, bgr);                                       \
  }                                                                                           \
  MoxResult mox::impl::moxiYCbCrTo##order##fmt##dither##_8u16u_P3C3R(                         \
      const Mox8u* const src[3], int srcPitch, Mox16u* dst, int dstPitch,                     \
      MoxImageSize regionSize) {                                                              \
    using namespace packed16;                                                                 \
    return FromPlanesOnePitch<YCbCr444PlanarDriver<Format::F##fmt, kDither>>(                 \
        src, srcPitch, dst, dstPitch, regionSize, bgr);                                       \
  }

MOX_PACKED16_TWELVE(MOX_YCBCR444_TO_PACKED)
