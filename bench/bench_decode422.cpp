// Decoders from YCbCr / YCrCb / YUV 4:2:2 at 1920x1080, one thread, with libyuv's YUY2ToARGB
// (limited to SSSE3) beside moxiYCbCr422ToRGB_8u_C2C4R.
#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/convert_argb.h>
#endif

namespace {

using namespace moxbench;

// Packed 4:2:2 sources (2 bytes a pixel) and destinations of 3 or 4 bytes a pixel, or planes.
const Layout kSrc = Packed(2, 1), kDst3 = Packed(3, 4), kDst4 = Packed(4, 4);
const Layout kPlanesDst = Planes444(4);
// Destinations of the planar sources: 16 bytes more a row, room for the _Unaligned run's offset.
const Layout kWideDst3 = Packed(3, 4).Pad(16), kWideDst4 = Packed(4, 4).Pad(16);

MOXBENCH_EXPORT(moxiYCbCr422ToBGR_8u_C2C3R, kSrc, kDst3);
MOXBENCH_EXPORT(moxiYCbCr422ToBGR_8u_C2C4R, kSrc, kDst4);
MOXBENCH_EXPORT(moxiYCbCr422ToBGR_8u_P3C3R, Planes422(1), kWideDst3);
MOXBENCH_EXPORT(moxiYCbCr422ToRGB_8u_C2C3R, kSrc, kDst3);
MOXBENCH_EXPORT(moxiYCbCr422ToRGB_8u_C2C4R, kSrc, kDst4);
#ifdef MOXCC_HAVE_LIBYUV
// Packed YUY2 (Y0 U Y1 V) to 4-byte pixels, SSSE3 only.
MOXBENCH_PEER(moxiYCbCr422ToRGB_8u_C2C4R, "libyuv:YUY2ToARGB", kSrc, kDst4, [](Image& s, Image& d) {
  return libyuv::YUY2ToARGB(s.data(), s.pitch(), d.data(), d.pitch(), kWidth, kHeight);
});
#endif
MOXBENCH_EXPORT(moxiYCbCr422ToRGB_8u_C2P3R, kSrc, kPlanesDst);
// The aligned kernel (all buffers and pitches 64-byte aligned) and the general one (destination
// one byte off).
MOXBENCH_EXPORT(moxiYCbCr422ToRGB_8u_P3C3R, Planes422(1), kWideDst3);
MOXBENCH_EXPORT_AS(BM_moxiYCbCr422ToRGB_8u_P3C3R_Unaligned, moxiYCbCr422ToRGB_8u_P3C3R,
                   Planes422(1), kWideDst3.Offset(1));

MOXBENCH_EXPORT(moxiYCrCb422ToBGR_8u_C2C3R, kSrc, kDst3);
MOXBENCH_EXPORT(moxiYCrCb422ToBGR_8u_C2C4R, kSrc, kDst4);
MOXBENCH_EXPORT(moxiYCrCb422ToRGB_8u_C2C3R, kSrc, kDst3);
MOXBENCH_EXPORT(moxiYCrCb422ToRGB_8u_C2C4R, kSrc, kDst4);
MOXBENCH_EXPORT(moxiYCrCb422ToRGB_8u_C2P3R, kSrc, kPlanesDst);

MOXBENCH_EXPORT(moxiYUV422ToRGB_8u_C2C3R, kSrc, kDst3);
MOXBENCH_EXPORT(moxiYUV422ToRGB_8u_P3C3R, Planes422(1), kWideDst3);
MOXBENCH_EXPORT(moxiYUV422ToRGB_8u_P3AC4R, Planes422(1), kWideDst4);
MOXBENCH_EXPORT(moxiYUV422ToRGB_8u_P3R, Planes422(1), kPlanesDst);
// Whole images: contiguous planes.
MOXBENCH_EXPORT(moxiYUV422ToRGB_8u_P3, Whole422(1), Whole444(4));
MOXBENCH_EXPORT(moxiYUV422ToRGB_8u_P3C3, Whole422(1), WholePacked(3, 4));

}  // namespace
