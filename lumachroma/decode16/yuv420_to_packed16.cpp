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

// One export: its full name, the field format, plain or dithered fields, and the field order.
#define MOX_PACKED16(name, fmt, dither, order) \
  MOX_PACKED16_FROM_PLANES(                    \
      name, (SubsampledPlanarDriver<Set::Yuv, fmt, dither, 2, Q16UnlessDithered(dither)>), order)

MOX_PACKED16(moxiYUV420ToBGR444_8u16u_P3C3R, Format::F444, Dither::kNone, Order::kBgr)
MOX_PACKED16(moxiYUV420ToBGR444Dither_8u16u_P3C3R, Format::F444, Dither::kOrdered, Order::kBgr)
MOX_PACKED16(moxiYUV420ToBGR555_8u16u_P3C3R, Format::F555, Dither::kNone, Order::kBgr)
MOX_PACKED16(moxiYUV420ToBGR555Dither_8u16u_P3C3R, Format::F555, Dither::kOrdered, Order::kBgr)
MOX_PACKED16(moxiYUV420ToBGR565_8u16u_P3C3R, Format::F565, Dither::kNone, Order::kBgr)
MOX_PACKED16(moxiYUV420ToBGR565Dither_8u16u_P3C3R, Format::F565, Dither::kOrdered, Order::kBgr)
MOX_PACKED16(moxiYUV420ToRGB444_8u16u_P3C3R, Format::F444, Dither::kNone, Order::kRgb)
MOX_PACKED16(moxiYUV420ToRGB444Dither_8u16u_P3C3R, Format::F444, Dither::kOrdered, Order::kRgb)
MOX_PACKED16(moxiYUV420ToRGB555_8u16u_P3C3R, Format::F555, Dither::kNone, Order::kRgb)
MOX_PACKED16(moxiYUV420ToRGB555Dither_8u16u_P3C3R, Format::F555, Dither::kOrdered, Order::kRgb)
MOX_PACKED16(moxiYUV420ToRGB565_8u16u_P3C3R, Format::F565, Dither::kNone, Order::kRgb)
MOX_PACKED16(moxiYUV420ToRGB565Dither_8u16u_P3C3R, Format::F565, Dither::kOrdered, Order::kRgb)
