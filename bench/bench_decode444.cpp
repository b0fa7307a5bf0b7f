// Decoders from YCbCr / YUV 4:4:4, CbYCr 4:2:2 and YCbCr 4:1:1 at 1920x1080, one thread, with
// OpenCV peers for interleaved YCbCr to RGB and packed UYVY to RGB.
#include "bench_support.h"
#include "moxcc.h"

namespace {

using namespace moxbench;

// Sources in seeds 1.., destinations in seeds 4...
const Layout kPlanes = Planes444(1), kDstPlanes = Planes444(4);
const Layout kDst2 = Packed(2, 4), kDst3 = Packed(3, 4), kDst4 = Packed(4, 4);

// YCbCr 4:4:4
MOXBENCH_EXPORT(moxiYCbCrToBGR_8u_P3C3R, kPlanes, kDst3);
MOXBENCH_EXPORT(moxiYCbCrToBGR_8u_P3C4R, kPlanes, kDst4);
MOXBENCH_EXPORT(moxiYCbCrToBGR_709CSC_8u_P3C3R, kPlanes, kDst3);
MOXBENCH_EXPORT(moxiYCbCrToBGR_709CSC_8u_P3C4R, kPlanes, kDst4);
MOXBENCH_EXPORT(moxiYCbCrToRGB_8u_C3R, Packed(3, 1), kDst3);
#ifdef MOXCC_HAVE_OPENCV
// OpenCV's interleaved order is Y, Cr, Cb; the timing does not
// depend on the order, so the same bytes are fed.
MOXBENCH_CVTCOLOR(moxiYCbCrToRGB_8u_C3R, "YCrCb2RGB", Packed(3, 1), CV_8UC3, kDst3, CV_8UC3,
                  cv::COLOR_YCrCb2RGB);
#endif
MOXBENCH_EXPORT(moxiYCbCrToRGB_8u_AC4R, Packed(4, 1), kDst4);
MOXBENCH_EXPORT(moxiYCbCrToRGB_8u_P3C3R, kPlanes, kDst3);
MOXBENCH_EXPORT(moxiYCbCrToRGB_8u_P3C4R, kPlanes, kDst4);
MOXBENCH_EXPORT(moxiYCbCrToRGB_8u_P3R, kPlanes, kDstPlanes);

// YUV 4:4:4
MOXBENCH_EXPORT(moxiYUVToRGB_8u_C3R, Packed(3, 1), kDst3);
MOXBENCH_EXPORT(moxiYUVToRGB_8u_AC4R, Packed(4, 1), kDst4);
MOXBENCH_EXPORT(moxiYUVToRGB_8u_C3C4R, Packed(3, 1), kDst4);
MOXBENCH_EXPORT(moxiYUVToRGB_8u_P3C3R, kPlanes, kDst3);
MOXBENCH_EXPORT(moxiYUVToRGB_8u_P3R, kPlanes, kDstPlanes);

// CbYCr 4:2:2
MOXBENCH_EXPORT(moxiCbYCr422ToBGR_709HDTV_8u_C2C3R, Packed(2, 1), kDst3);
MOXBENCH_EXPORT(moxiCbYCr422ToBGR_709HDTV_8u_C2C4R, Packed(2, 1), kDst4);
MOXBENCH_EXPORT(moxiCbYCr422ToBGR_8u_C2C4R, Packed(2, 1), kDst4);
MOXBENCH_EXPORT(moxiCbYCr422ToRGB_8u_C2C3R, Packed(2, 1), kDst3);
#ifdef MOXCC_HAVE_OPENCV
MOXBENCH_CVTCOLOR(moxiCbYCr422ToRGB_8u_C2C3R, "YUV2RGB_UYVY", Packed(2, 1), CV_8UC2, kDst3, CV_8UC3,
                  cv::COLOR_YUV2RGB_UYVY);
#endif

// YCbCr 4:1:1
MOXBENCH_EXPORT(moxiYCbCr411ToBGR_8u_P3C3R, Planes411(1), kDst3);
MOXBENCH_EXPORT(moxiYCbCr411ToBGR_8u_P3C4R, Planes411(1), kDst4);
MOXBENCH_EXPORT(moxiYCbCr411ToBGR555_8u16u_P3C3R, Planes411(1), kDst2);
MOXBENCH_EXPORT(moxiYCbCr411ToBGR565_8u16u_P3C3R, Planes411(1), kDst2);

}  // namespace
