// RGB/BGR and packed 16-bit RGB to YUV / YCbCr (4:2:0, 4:1:1, 4:2:2) at 1920x1080, with libyuv's
// RGB565ToI420 (5-6-5 words with blue in the low bits, limited to SSSE3) beside
// moxiBGR565ToYCbCr420_16u8u_C3P3R.
#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/convert.h>
#endif

namespace {

using namespace moxbench;

// Destination planes: Y full size, then the chroma planes of each sampling.
const Layout k420 = Planes420(2), k411 = Planes411(2), k422 = Planes422(2);

// ---- 8-bit sources ---------------------------------------------------------------------------

MOXBENCH_EXPORT(moxiBGRToYUV420_8u_AC4P3R, Packed(4), k420);
MOXBENCH_EXPORT(moxiRGBToYUV420_8u_C3P3R, Packed(3), k420);
// The general kernel: source one byte off 16.
MOXBENCH_EXPORT_AS(BM_moxiRGBToYUV420_8u_C3P3R_Unaligned, moxiRGBToYUV420_8u_C3P3R,
                   Packed(3).Pad(1).Offset(1), k420);
MOXBENCH_EXPORT(moxiRGBToYUV420_8u_C3P3, WholePacked(3), Whole420());
MOXBENCH_EXPORT(moxiRGBToYUV420_8u_P3R, Planes444(5), k420);
MOXBENCH_EXPORT(moxiRGBToYUV420_8u_P3, Whole444(5), Whole420());

// ---- packed 16-bit sources -------------------------------------------------------------------

MOXBENCH_EXPORT(moxiBGR555ToYCbCr411_16u8u_C3P3R, Packed(2), k411);
MOXBENCH_EXPORT(moxiBGR565ToYCbCr411_16u8u_C3P3R, Packed(2), k411);
MOXBENCH_EXPORT(moxiBGR555ToYCbCr420_16u8u_C3P3R, Packed(2), k420);
MOXBENCH_EXPORT(moxiBGR565ToYCbCr420_16u8u_C3P3R, Packed(2), k420);
#ifdef MOXCC_HAVE_LIBYUV
MOXBENCH_PEER(moxiBGR565ToYCbCr420_16u8u_C3P3R, "libyuv:RGB565ToI420", Packed(2), k420,
              [](Image& s, Image& d) {
                return libyuv::RGB565ToI420(s.data(), s.pitch(), d.data(0), d.pitch(0), d.data(1),
                                            d.pitch(1), d.data(2), d.pitch(2), kWidth, kHeight);
              });
#endif
MOXBENCH_EXPORT(moxiBGR555ToYCrCb420_16u8u_C3P3R, Packed(2), k420);
MOXBENCH_EXPORT(moxiBGR565ToYCrCb420_16u8u_C3P3R, Packed(2), k420);
MOXBENCH_EXPORT(moxiBGR555ToYCbCr422_16u8u_C3P3R, Packed(2), k422);
MOXBENCH_EXPORT(moxiBGR565ToYCbCr422_16u8u_C3P3R, Packed(2), k422);
MOXBENCH_EXPORT(moxiBGR555ToYUV420_16u8u_C3P3R, Packed(2), k420);
MOXBENCH_EXPORT(moxiBGR565ToYUV420_16u8u_C3P3R, Packed(2), k420);
MOXBENCH_EXPORT(moxiRGB565ToYUV420_16u8u_C3P3R, Packed(2), k420);
MOXBENCH_EXPORT(moxiRGB565ToYUV422_16u8u_C3P3R, Packed(2), k422);
MOXBENCH_EXPORT(moxiBGR555ToYCbCr422_16u8u_C3C2R, Packed(2), Packed(2, 2));
MOXBENCH_EXPORT(moxiBGR565ToYCbCr422_16u8u_C3C2R, Packed(2), Packed(2, 2));

}  // namespace
