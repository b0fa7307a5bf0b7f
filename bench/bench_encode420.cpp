// RGB and BGR to YCbCr / YCrCb 4:2:0 at 1920x1080, with libyuv (SSSE3) and OpenCV (one thread)
// peers: RAWToI420 (R,G,B bytes to three planes), ARGBToI420 (B,G,R,A bytes to three planes),
// ARGBToNV12 (B,G,R,A bytes to Y plus interleaved chroma) and cvtColor RGB2YUV_I420.
#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/convert.h>
#include <libyuv/convert_from_argb.h>
#endif

namespace {

using namespace moxbench;

// Y and two quarter-size chroma planes, or Y and one plane of interleaved chroma pairs.
const Layout kPlanes = Planes420(2), kTwoPlanes = TwoPlane420(2);

// ---- BGR to YCbCr and YCrCb 4:2:0 ----
MOXBENCH_EXPORT(moxiBGRToYCbCr420_8u_AC4P3R, Packed(4), kPlanes);
#ifdef MOXCC_HAVE_LIBYUV
// Libyuv ARGB is B,G,R,A in memory.
MOXBENCH_PEER(moxiBGRToYCbCr420_8u_AC4P3R, "libyuv:ARGBToI420", Packed(4), kPlanes,
              [](Image& s, Image& d) {
                return libyuv::ARGBToI420(s.data(), s.pitch(), d.data(0), d.pitch(0), d.data(1),
                                          d.pitch(1), d.data(2), d.pitch(2), kWidth, kHeight);
              });
#endif
MOXBENCH_EXPORT(moxiBGRToYCbCr420_8u_C3P3R, Packed(3), kPlanes);
MOXBENCH_EXPORT(moxiBGRToYCbCr420_709CSC_8u_AC4P3R, Packed(4), kPlanes);
MOXBENCH_EXPORT(moxiBGRToYCbCr420_709CSC_8u_C3P3R, Packed(3), kPlanes);
MOXBENCH_EXPORT(moxiBGRToYCbCr420_709CSC_8u_C3P2R, Packed(3), kTwoPlanes);
MOXBENCH_EXPORT(moxiBGRToYCbCr420_709HDTV_8u_AC4P3R, Packed(4), kPlanes);
MOXBENCH_EXPORT(moxiBGRToYCrCb420_8u_AC4P3R, Packed(4), kPlanes);
MOXBENCH_EXPORT(moxiBGRToYCrCb420_8u_C3P3R, Packed(3), kPlanes);
MOXBENCH_EXPORT(moxiBGRToYCrCb420_709CSC_8u_AC4P3R, Packed(4), kPlanes);
MOXBENCH_EXPORT(moxiBGRToYCrCb420_709CSC_8u_C3P3R, Packed(3), kPlanes);

// ---- RGB to YCbCr and YCrCb 4:2:0 ----
MOXBENCH_EXPORT(moxiRGBToYCbCr420_8u_C3P2R, Packed(3), kTwoPlanes);
MOXBENCH_EXPORT(moxiRGBToYCbCr420_8u_C4P2R, Packed(4), kTwoPlanes);
#ifdef MOXCC_HAVE_LIBYUV
// Four-byte ARGB to Y plus interleaved U,V.
MOXBENCH_PEER(moxiRGBToYCbCr420_8u_C4P2R, "libyuv:ARGBToNV12", Packed(4), kTwoPlanes,
              [](Image& s, Image& d) {
                return libyuv::ARGBToNV12(s.data(), s.pitch(), d.data(0), d.pitch(0), d.data(1),
                                          d.pitch(1), kWidth, kHeight);
              });
#endif
MOXBENCH_EXPORT(moxiRGBToYCbCr420_8u_C3P3R, Packed(3), kPlanes);
#ifdef MOXCC_HAVE_LIBYUV
// Libyuv RAW is R,G,B in memory.
MOXBENCH_PEER(moxiRGBToYCbCr420_8u_C3P3R, "libyuv:RAWToI420", Packed(3), kPlanes,
              [](Image& s, Image& d) {
                return libyuv::RAWToI420(s.data(), s.pitch(), d.data(0), d.pitch(0), d.data(1),
                                         d.pitch(1), d.data(2), d.pitch(2), kWidth, kHeight);
              });
#endif
#ifdef MOXCC_HAVE_OPENCV
// Three-byte RGB to I420, which wants one continuous buffer
// of kHeight * 3 / 2 rows.
MOXBENCH_CVTCOLOR(moxiRGBToYCbCr420_8u_C3P3R, "RGB2YUV_I420", Packed(3), CV_8UC3,
                  Rows(kWidth, kHeight * 3 / 2, 2), CV_8UC1, cv::COLOR_RGB2YUV_I420);
#endif
MOXBENCH_EXPORT(moxiRGBToYCrCb420_8u_AC4P3R, Packed(4), kPlanes);

}  // namespace
