// 4:2:0 decoders to 8-bit RGB / BGR at 1920x1080, one thread, with libyuv (SSSE3 code only) and
// OpenCV (one thread) peers for the common layouts.
#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/convert_argb.h>
#endif

namespace {

using namespace moxbench;

// Every interleaved destination has rows of 4 bytes a pixel, whether the export writes 3 or 4.
const Layout kDst = Packed(4, 5);

// Three-plane YCbCr 4:2:0. The BGR export runs its aligned kernel on these 64-byte aligned
// buffers; the _Unaligned run shifts the destination by one byte for the general kernel.
MOXBENCH_EXPORT(moxiYCbCr420ToBGR_8u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT_AS(BM_moxiYCbCr420ToBGR_8u_P3C3R_Unaligned, moxiYCbCr420ToBGR_8u_P3C3R,
                   Planes420(1), kDst.Offset(1));
MOXBENCH_EXPORT(moxiYCbCr420ToRGB_8u_P3C3R, Planes420(1), kDst);
#ifdef MOXCC_HAVE_LIBYUV
// R, G, B bytes.
MOXBENCH_PEER(moxiYCbCr420ToRGB_8u_P3C3R, "libyuv:I420ToRAW", Planes420(1), kDst,
              [](Image& s, Image& d) {
                return libyuv::I420ToRAW(s.data(0), s.pitch(0), s.data(1), s.pitch(1), s.data(2),
                                         s.pitch(2), d.data(), d.pitch(), kWidth, kHeight);
              });
#endif
#ifdef MOXCC_HAVE_OPENCV
// One continuous 8-bit matrix of kHeight * 3 / 2 rows holding Y, then the chroma.
MOXBENCH_CVTCOLOR(moxiYCbCr420ToRGB_8u_P3C3R, "YUV2RGB_I420", Rows(kWidth, kHeight * 3 / 2),
                  CV_8UC1, Packed(3), CV_8UC3, cv::COLOR_YUV2RGB_I420);
#endif
MOXBENCH_EXPORT(moxiYCbCr420ToBGR_8u_P3C4R, Planes420(1), kDst);
#ifdef MOXCC_HAVE_LIBYUV
// B, G, R, A bytes.
MOXBENCH_PEER(moxiYCbCr420ToBGR_8u_P3C4R, "libyuv:I420ToARGB", Planes420(1), kDst,
              [](Image& s, Image& d) {
                return libyuv::I420ToARGB(s.data(0), s.pitch(0), s.data(1), s.pitch(1), s.data(2),
                                          s.pitch(2), d.data(), d.pitch(), kWidth, kHeight);
              });
#endif
MOXBENCH_EXPORT(moxiYCbCr420ToBGR_709CSC_8u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYCbCr420ToBGR_709HDTV_8u_P3C4R, Planes420(1), kDst);

// Two-plane YCbCr and YCrCb 4:2:0.
MOXBENCH_EXPORT(moxiYCbCr420ToBGR_8u_P2C3R, TwoPlane420(1), kDst);
#ifdef MOXCC_HAVE_LIBYUV
// B, G, R bytes.
MOXBENCH_PEER(moxiYCbCr420ToBGR_8u_P2C3R, "libyuv:NV12ToRGB24", TwoPlane420(1), kDst,
              [](Image& s, Image& d) {
                return libyuv::NV12ToRGB24(s.data(0), s.pitch(0), s.data(1), s.pitch(1), d.data(),
                                           d.pitch(), kWidth, kHeight);
              });
#endif
MOXBENCH_EXPORT(moxiYCbCr420ToBGR_8u_P2C4R, TwoPlane420(1), kDst);
MOXBENCH_EXPORT(moxiYCbCr420ToRGB_8u_P2C3R, TwoPlane420(1), kDst);
#ifdef MOXCC_HAVE_OPENCV
MOXBENCH_CVTCOLOR(moxiYCbCr420ToRGB_8u_P2C3R, "YUV2RGB_NV12", Rows(kWidth, kHeight * 3 / 2),
                  CV_8UC1, Packed(3), CV_8UC3, cv::COLOR_YUV2RGB_NV12);
#endif
MOXBENCH_EXPORT(moxiYCbCr420ToRGB_8u_P2C4R, TwoPlane420(1), kDst);
MOXBENCH_EXPORT(moxiYCrCb420ToBGR_8u_P2C3R, TwoPlane420(1), kDst);
MOXBENCH_EXPORT(moxiYCrCb420ToBGR_8u_P2C4R, TwoPlane420(1), kDst);
MOXBENCH_EXPORT(moxiYCrCb420ToRGB_8u_P2C3R, TwoPlane420(1), kDst);
MOXBENCH_EXPORT(moxiYCrCb420ToRGB_8u_P2C4R, TwoPlane420(1), kDst);

// Three-plane YCrCb 4:2:0.
MOXBENCH_EXPORT(moxiYCrCb420ToRGB_8u_P3C4R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYCrCb420ToBGR_Filter_8u_P3C4R, Planes420(1), kDst);

// YUV 4:2:0; the whole-image forms take tight planes.
MOXBENCH_EXPORT(moxiYUV420ToBGR_8u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYUV420ToRGB_8u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYUV420ToRGB_8u_P3AC4R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYUV420ToRGB_8u_P3C3, Whole420(1), WholePacked(3));
MOXBENCH_EXPORT(moxiYUV420ToRGB_8u_P3R, Planes420(1), Planes444(6));
MOXBENCH_EXPORT(moxiYUV420ToRGB_8u_P3, Whole420(1), Whole444(6));

}  // namespace
