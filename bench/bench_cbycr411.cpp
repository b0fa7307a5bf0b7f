// CbYCr 4:2:2 encoders, BGR to YCbCr 4:1:1 and the 5-6-5 repacking at 1920x1080, with libyuv's
// ARGBToRGB565 (four source bytes a pixel, SSSE3 at most) beside the BGR to 5-6-5 narrowing, and
// RGB565ToARGB beside the widening.
#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#endif

namespace {

using namespace moxbench;

// To CbYCr 4:2:2 (2 bytes a pixel).
MOXBENCH_EXPORT(moxiBGRToCbYCr422_8u_AC4C2R, Packed(4, 1), Packed(2, 2));
MOXBENCH_EXPORT(moxiBGRToCbYCr422_709HDTV_8u_AC4C2R, Packed(4, 1), Packed(2, 2));
MOXBENCH_EXPORT(moxiBGRToCbYCr422_709HDTV_8u_C3C2R, Packed(3, 1), Packed(2, 2));
MOXBENCH_EXPORT(moxiRGBToCbYCr422_8u_C3C2R, Packed(3, 1), Packed(2, 2));
MOXBENCH_EXPORT(moxiRGBToCbYCr422Gamma_8u_C3C2R, Packed(3, 1), Packed(2, 2));
// To YCbCr 4:1:1 planes.
MOXBENCH_EXPORT(moxiBGRToYCbCr411_8u_AC4P3R, Packed(4, 1), Planes411(2));
MOXBENCH_EXPORT(moxiBGRToYCbCr411_8u_C3P3R, Packed(3, 1), Planes411(2));
// 5-6-5 words to 3 bytes a pixel and back.
MOXBENCH_EXPORT(moxiBGR565ToBGR_16u8u_C3R, Packed(2, 1), Packed(3, 2));
#ifdef MOXCC_HAVE_LIBYUV
MOXBENCH_PEER(moxiBGR565ToBGR_16u8u_C3R, "libyuv:RGB565ToARGB", Packed(2, 1), Packed(4, 2),
              [](Image& s, Image& d) {
                return libyuv::RGB565ToARGB(s.data(), s.pitch(), d.data(), d.pitch(), kWidth,
                                            kHeight);
              });
#endif
MOXBENCH_EXPORT(moxiRGB565ToRGB_16u8u_C3R, Packed(2, 1), Packed(3, 2));
MOXBENCH_EXPORT(moxiBGRToBGR565_8u16u_C3R, Packed(3, 1), Packed(2, 2));
#ifdef MOXCC_HAVE_LIBYUV
MOXBENCH_PEER(moxiBGRToBGR565_8u16u_C3R, "libyuv:ARGBToRGB565", Packed(4, 1), Packed(2, 2),
              [](Image& s, Image& d) {
                return libyuv::ARGBToRGB565(s.data(), s.pitch(), d.data(), d.pitch(), kWidth,
                                            kHeight);
              });
#endif
MOXBENCH_EXPORT(moxiRGBToRGB565_8u16u_C3R, Packed(3, 1), Packed(2, 2));

}  // namespace
