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

// One export each: its full name, the field format, plain or dithered fields, and the field
// order; interleaved pairs (C2C3) and three planes (P3C3).
#define MOX_PACKED16_C2(name, fmt, dither, order) \
  MOX_PACKED16_FROM_INTERLEAVED(name, (YCbCr422InterleavedDriver<fmt, dither>), order)
#define MOX_PACKED16_P3(name, fmt, dither, order) \
  MOX_PACKED16_FROM_PLANES(                       \
      name, (SubsampledPlanarDriver<Set::YCbCr601, fmt, dither, 1, Edge::Q13>), order)

MOX_PACKED16_C2(moxiYCbCr422ToBGR444_8u16u_C2C3R, Format::F444, Dither::kNone, Order::kBgr)
MOX_PACKED16_C2(moxiYCbCr422ToBGR444Dither_8u16u_C2C3R, Format::F444, Dither::kOrdered, Order::kBgr)
MOX_PACKED16_C2(moxiYCbCr422ToBGR555_8u16u_C2C3R, Format::F555, Dither::kNone, Order::kBgr)
MOX_PACKED16_C2(moxiYCbCr422ToBGR555Dither_8u16u_C2C3R, Format::F555, Dither::kOrdered, Order::kBgr)
MOX_PACKED16_C2(moxiYCbCr422ToBGR565_8u16u_C2C3R, Format::F565, Dither::kNone, Order::kBgr)
MOX_PACKED16_C2(moxiYCbCr422ToBGR565Dither_8u16u_C2C3R, Format::F565, Dither::kOrdered, Order::kBgr)
MOX_PACKED16_C2(moxiYCbCr422ToRGB444_8u16u_C2C3R, Format::F444, Dither::kNone, Order::kRgb)
MOX_PACKED16_C2(moxiYCbCr422ToRGB444Dither_8u16u_C2C3R, Format::F444, Dither::kOrdered, Order::kRgb)
MOX_PACKED16_C2(moxiYCbCr422ToRGB555_8u16u_C2C3R, Format::F555, Dither::kNone, Order::kRgb)
MOX_PACKED16_C2(moxiYCbCr422ToRGB555Dither_8u16u_C2C3R, Format::F555, Dither::kOrdered, Order::kRgb)
MOX_PACKED16_C2(moxiYCbCr422ToRGB565_8u16u_C2C3R, Format::F565, Dither::kNone, Order::kRgb)
MOX_PACKED16_C2(moxiYCbCr422ToRGB565Dither_8u16u_C2C3R, Format::F565, Dither::kOrdered, Order::kRgb)

MOX_PACKED16_P3(moxiYCbCr422ToBGR444_8u16u_P3C3R, Format::F444, Dither::kNone, Order::kBgr)
MOX_PACKED16_P3(moxiYCbCr422ToBGR444Dither_8u16u_P3C3R, Format::F444, Dither::kOrdered, Order::kBgr)
MOX_PACKED16_P3(moxiYCbCr422ToBGR555_8u16u_P3C3R, Format::F555, Dither::kNone, Order::kBgr)
MOX_PACKED16_P3(moxiYCbCr422ToBGR555Dither_8u16u_P3C3R, Format::F555, Dither::kOrdered, Order::kBgr)
MOX_PACKED16_P3(moxiYCbCr422ToBGR565_8u16u_P3C3R, Format::F565, Dither::kNone, Order::kBgr)
MOX_PACKED16_P3(moxiYCbCr422ToBGR565Dither_8u16u_P3C3R, Format::F565, Dither::kOrdered, Order::kBgr)
MOX_PACKED16_P3(moxiYCbCr422ToRGB444_8u16u_P3C3R, Format::F444, Dither::kNone, Order::kRgb)
MOX_PACKED16_P3(moxiYCbCr422ToRGB444Dither_8u16u_P3C3R, Format::F444, Dither::kOrdered, Order::kRgb)
MOX_PACKED16_P3(moxiYCbCr422ToRGB555_8u16u_P3C3R, Format::F555, Dither::kNone, Order::kRgb)
MOX_PACKED16_P3(moxiYCbCr422ToRGB555Dither_8u16u_P3C3R, Format::F555, Dither::kOrdered, Order::kRgb)
MOX_PACKED16_P3(moxiYCbCr422ToRGB565_8u16u_P3C3R, Format::F565, Dither::kNone, Order::kRgb)
MOX_PACKED16_P3(moxiYCbCr422ToRGB565Dither_8u16u_P3C3R, Format::F565, Dither::kOrdered, Order::kRgb)
