// YCbCr 4:4:4 to packed 16-bit BGR / RGB (4-4-4, 5-5-5, 5-6-5), plain or dithered, from
// interleaved Y Cb Cr bytes (C3) or three planes with one pitch (P3).
//
// Every pixel is decoded with DecodeQ13, except in the plain interleaved forms, which decode
// the last w mod 8 pixels of every row with DecodeQ16.
#include "frame/impl.h"
#include "lumachroma/decode16/packed16_entry.h"
#include "lumachroma/decode16/packed16_rows.h"

// One export each: its full name, the field format, plain or dithered fields, and the field
// order; interleaved bytes (C3) and three planes with one pitch (P3C3).
#define MOX_PACKED16_C3(name, fmt, dither, order) \
  MOX_PACKED16_FROM_INTERLEAVED(                  \
      name, (YCbCr444InterleavedDriver<fmt, dither, Q16UnlessDithered(dither)>), order)
#define MOX_PACKED16_P3(name, fmt, dither, order) \
  MOX_PACKED16_FROM_PLANES_ONE_PITCH(name, (YCbCr444PlanarDriver<fmt, dither>), order)

MOX_PACKED16_C3(moxiYCbCrToBGR444_8u16u_C3R, Format::F444, Dither::kNone, Order::kBgr)
MOX_PACKED16_C3(moxiYCbCrToBGR444Dither_8u16u_C3R, Format::F444, Dither::kOrdered, Order::kBgr)
MOX_PACKED16_C3(moxiYCbCrToBGR555_8u16u_C3R, Format::F555, Dither::kNone, Order::kBgr)
MOX_PACKED16_C3(moxiYCbCrToBGR555Dither_8u16u_C3R, Format::F555, Dither::kOrdered, Order::kBgr)
MOX_PACKED16_C3(moxiYCbCrToBGR565_8u16u_C3R, Format::F565, Dither::kNone, Order::kBgr)
MOX_PACKED16_C3(moxiYCbCrToBGR565Dither_8u16u_C3R, Format::F565, Dither::kOrdered, Order::kBgr)
MOX_PACKED16_C3(moxiYCbCrToRGB444_8u16u_C3R, Format::F444, Dither::kNone, Order::kRgb)
MOX_PACKED16_C3(moxiYCbCrToRGB444Dither_8u16u_C3R, Format::F444, Dither::kOrdered, Order::kRgb)
MOX_PACKED16_C3(moxiYCbCrToRGB555_8u16u_C3R, Format::F555, Dither::kNone, Order::kRgb)
MOX_PACKED16_C3(moxiYCbCrToRGB555Dither_8u16u_C3R, Format::F555, Dither::kOrdered, Order::kRgb)
MOX_PACKED16_C3(moxiYCbCrToRGB565_8u16u_C3R, Format::F565, Dither::kNone, Order::kRgb)
MOX_PACKED16_C3(moxiYCbCrToRGB565Dither_8u16u_C3R, Format::F565, Dither::kOrdered, Order::kRgb)

MOX_PACKED16_P3(moxiYCbCrToBGR444_8u16u_P3C3R, Format::F444, Dither::kNone, Order::kBgr)
MOX_PACKED16_P3(moxiYCbCrToBGR444Dither_8u16u_P3C3R, Format::F444, Dither::kOrdered, Order::kBgr)
MOX_PACKED16_P3(moxiYCbCrToBGR555_8u16u_P3C3R, Format::F555, Dither::kNone, Order::kBgr)
MOX_PACKED16_P3(moxiYCbCrToBGR555Dither_8u16u_P3C3R, Format::F555, Dither::kOrdered, Order::kBgr)
MOX_PACKED16_P3(moxiYCbCrToBGR565_8u16u_P3C3R, Format::F565, Dither::kNone, Order::kBgr)
MOX_PACKED16_P3(moxiYCbCrToBGR565Dither_8u16u_P3C3R, Format::F565, Dither::kOrdered, Order::kBgr)
MOX_PACKED16_P3(moxiYCbCrToRGB444_8u16u_P3C3R, Format::F444, Dither::kNone, Order::kRgb)
MOX_PACKED16_P3(moxiYCbCrToRGB444Dither_8u16u_P3C3R, Format::F444, Dither::kOrdered, Order::kRgb)
MOX_PACKED16_P3(moxiYCbCrToRGB555_8u16u_P3C3R, Format::F555, Dither::kNone, Order::kRgb)
MOX_PACKED16_P3(moxiYCbCrToRGB555Dither_8u16u_P3C3R, Format::F555, Dither::kOrdered, Order::kRgb)
MOX_PACKED16_P3(moxiYCbCrToRGB565_8u16u_P3C3R, Format::F565, Dither::kNone, Order::kRgb)
MOX_PACKED16_P3(moxiYCbCrToRGB565Dither_8u16u_P3C3R, Format::F565, Dither::kOrdered, Order::kRgb)
