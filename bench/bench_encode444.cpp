// RGB to YCbCr 4:4:4 and RGB to YUV 4:4:4 at 1920x1080, with libyuv (SSSE3) and OpenCV (one
// thread) peers for the interleaved YCbCr conversion.
#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/convert_from_argb.h>
#endif

namespace {

using namespace moxbench;

// Full-size planes: sources in seeds 1.., destinations of interleaved sources in seeds 2.., of
// planar sources in seeds 4...
const Layout kSrcPlanes = Planes444(1), kDstPlanes = Planes444(4);

// ---- RGB to YCbCr 4:4:4 ----
MOXBENCH_EXPORT(moxiRGBToYCbCr_8u_C3R, Packed(3, 1), Packed(3, 2));
#ifdef MOXCC_HAVE_OPENCV
// Three-byte RGB to three-byte YCrCb, one thread.
MOXBENCH_CVTCOLOR(moxiRGBToYCbCr_8u_C3R, "RGB2YCrCb", Packed(3, 1), CV_8UC3, Packed(3, 2), CV_8UC3,
                  cv::COLOR_RGB2YCrCb);
#endif
MOXBENCH_EXPORT(moxiRGBToYCbCr_8u_AC4R, Packed(4, 1), Packed(4, 2));
MOXBENCH_EXPORT(moxiRGBToYCbCr_8u_C3P3R, Packed(3, 1), Planes444(2));
MOXBENCH_EXPORT(moxiRGBToYCbCr_8u_AC4P3R, Packed(4, 1), Planes444(2));
#ifdef MOXCC_HAVE_LIBYUV
// Four-byte ARGB to three BT.601 planes.
MOXBENCH_PEER(moxiRGBToYCbCr_8u_AC4P3R, "libyuv:ARGBToI444", Packed(4, 1), Planes444(2),
              [](Image& s, Image& d) {
                return libyuv::ARGBToI444(s.data(), s.pitch(), d.data(0), d.pitch(0), d.data(1),
                                          d.pitch(1), d.data(2), d.pitch(2), kWidth, kHeight);
              });
#endif
MOXBENCH_EXPORT(moxiRGBToYCbCr_8u_P3R, kSrcPlanes, kDstPlanes);

// ---- RGB to YUV 4:4:4 ----
MOXBENCH_EXPORT(moxiRGBToYUV_8u_C3R, Packed(3, 1), Packed(3, 2));
MOXBENCH_EXPORT(moxiRGBToYUV_8u_AC4R, Packed(4, 1), Packed(4, 2));
MOXBENCH_EXPORT(moxiRGBToYUV_8u_C3P3R, Packed(3, 1), Planes444(2));
MOXBENCH_EXPORT(moxiRGBToYUV_8u_AC4P4R, Packed(4, 1), Planes444(2, 4));
MOXBENCH_EXPORT(moxiRGBToYUV_8u_P3R, kSrcPlanes, kDstPlanes);

}  // namespace
