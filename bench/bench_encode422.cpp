// RGB/BGR to YCbCr, YCrCb and YUV 4:2:2 at 1920x1080, with libyuv's ARGBToYUY2 (limited to
// SSSE3) beside moxiRGBToYCbCr422_8u_C3C2R.
#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/convert_from_argb.h>
#endif

namespace {

using namespace moxbench;

// Packed 4:2:2 (2 bytes a pixel), or three planes: Y of kWidth bytes, chroma of kWidth / 2.
const Layout kPacked422 = Packed(2, 2), kPlanes422 = Planes422(2);
const Layout kRGBPlanes = Planes444(1);

// ---- RGB to YCbCr and YCrCb 4:2:2 ----
MOXBENCH_EXPORT(moxiRGBToYCbCr422_8u_C3C2R, Packed(3, 1), kPacked422);
#ifdef MOXCC_HAVE_LIBYUV
// Four-byte ARGB to YUY2 (Y0 U Y1 V), SSSE3 code only.
MOXBENCH_PEER(moxiRGBToYCbCr422_8u_C3C2R, "libyuv:ARGBToYUY2", Packed(4, 1), kPacked422,
              [](Image& s, Image& d) {
                return libyuv::ARGBToYUY2(s.data(), s.pitch(), d.data(), d.pitch(), kWidth,
                                          kHeight);
              });
#endif
MOXBENCH_EXPORT(moxiRGBToYCrCb422_8u_C3C2R, Packed(3, 1), kPacked422);
MOXBENCH_EXPORT(moxiRGBToYCbCr422_8u_P3C2R, kRGBPlanes, Packed(2, 4));
MOXBENCH_EXPORT(moxiRGBToYCrCb422_8u_P3C2R, kRGBPlanes, Packed(2, 4));
MOXBENCH_EXPORT(moxiRGBToYCbCr422_8u_C3P3R, Packed(3, 1), kPlanes422);

// ---- BGR to YCbCr 4:2:2 ----
MOXBENCH_EXPORT(moxiBGRToYCbCr422_8u_C3C2R, Packed(3, 1), kPacked422);
MOXBENCH_EXPORT(moxiBGRToYCbCr422_8u_AC4C2R, Packed(4, 1), kPacked422);
MOXBENCH_EXPORT(moxiBGRToYCbCr422_8u_C3P3R, Packed(3, 1), kPlanes422);
MOXBENCH_EXPORT(moxiBGRToYCbCr422_8u_AC4P3R, Packed(4, 1), kPlanes422);

// ---- RGB to YUV 4:2:2 ----
MOXBENCH_EXPORT(moxiRGBToYUV422_8u_C3C2R, Packed(3, 1), kPacked422);
// Buffers on 64-byte rows with pitches that are multiples of 16: the aligned kernel.
MOXBENCH_EXPORT(moxiRGBToYUV422_8u_C3P3R, Packed(3, 1), kPlanes422);
// The same with the source one byte off a 16-byte boundary: the any-alignment kernel.
MOXBENCH_EXPORT_AS(BM_moxiRGBToYUV422_8u_C3P3R_Unaligned, moxiRGBToYUV422_8u_C3P3R,
                   Packed(3, 1).Pad(1).Offset(1), kPlanes422);
// Whole images: contiguous planes.
MOXBENCH_EXPORT(moxiRGBToYUV422_8u_C3P3, WholePacked(3, 1), Whole422(2));
MOXBENCH_EXPORT(moxiRGBToYUV422_8u_P3R, kRGBPlanes, Planes422(4));
MOXBENCH_EXPORT(moxiRGBToYUV422_8u_P3, Whole444(1), Whole422(4));

}  // namespace
