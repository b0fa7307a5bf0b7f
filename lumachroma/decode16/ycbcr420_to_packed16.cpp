// Planar YCbCr 4:2:0 to packed 16-bit BGR / RGB (4-4-4, 5-5-5, 5-6-5), plain or dithered.
//
// Every pixel, including an odd last column and an odd last row, is decoded with DecodeQ13 of
// the BT.601 set from its luma sample and chroma sample x / 2 of chroma row y / 2.
#include "frame/impl.h"
#include "lumachroma/decode16/packed16_entry.h"
#include "lumachroma/decode16/packed16_rows.h"

// One export: its full name, the field format, plain or dithered fields, and the field order.
#define MOX_PACKED16(name, fmt, dither, order) \
  MOX_PACKED16_FROM_PLANES(                    \
      name, (SubsampledPlanarDriver<Set::YCbCr601, fmt, dither, 2, Edge::Q13>), order)

MOX_PACKED16(moxiYCbCr420ToBGR444_8u16u_P3C3R, Format::F444, Dither::kNone, Order::kBgr)
MOX_PACKED16(moxiYCbCr420ToBGR444Dither_8u16u_P3C3R, Format::F444, Dither::kOrdered, Order::kBgr)
MOX_PACKED16(moxiYCbCr420ToBGR555_8u16u_P3C3R, Format::F555, Dither::kNone, Order::kBgr)
MOX_PACKED16(moxiYCbCr420ToBGR555Dither_8u16u_P3C3R, Format::F555, Dither::kOrdered, Order::kBgr)
MOX_PACKED16(moxiYCbCr420ToBGR565_8u16u_P3C3R, Format::F565, Dither::kNone, Order::kBgr)
MOX_PACKED16(moxiYCbCr420ToBGR565Dither_8u16u_P3C3R, Format::F565, Dither::kOrdered, Order::kBgr)
MOX_PACKED16(moxiYCbCr420ToRGB444_8u16u_P3C3R, Format::F444, Dither::kNone, Order::kRgb)
MOX_PACKED16(moxiYCbCr420ToRGB444Dither_8u16u_P3C3R, Format::F444, Dither::kOrdered, Order::kRgb)
MOX_PACKED16(moxiYCbCr420ToRGB555_8u16u_P3C3R, Format::F555, Dither::kNone, Order::kRgb)
MOX_PACKED16(moxiYCbCr420ToRGB555Dither_8u16u_P3C3R, Format::F555, Dither::kOrdered, Order::kRgb)
MOX_PACKED16(moxiYCbCr420ToRGB565_8u16u_P3C3R, Format::F565, Dither::kNone, Order::kRgb)
MOX_PACKED16(moxiYCbCr420ToRGB565Dither_8u16u_P3C3R, Format::F565, Dither::kOrdered, Order::kRgb)
