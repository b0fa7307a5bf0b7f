// Decoders to packed 16-bit RGB at 1920x1080, one thread, with libyuv (SSSE3 code only) peers
// for the 4:2:0 and 4:2:2 planar forms. libyuv's little-endian RGB565, ARGB1555 and ARGB4444
// keep red in the high field, as the BGR forms here do.
#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/convert_argb.h>
#endif

namespace {

using namespace moxbench;

// Each row in this group writes one 16-bit word a pixel whatever its field widths, so 4-4-4, 5-5-5
// and 5-6-5 forms all store 1920 * 2 = 3840 bytes of pixels a row, and their times differ by
// conversion and packing, not by output size.
const Layout kDst = Packed(2, 5);

#ifdef MOXCC_HAVE_LIBYUV
// A 4x4 dither matrix for libyuv's RGB565 dither (its own values, 0..7 as it recommends).
const uint8_t kLibyuvDither4x4[16] = {0, 4, 1, 5, 6, 2, 7, 3, 1, 5, 0, 4, 7, 3, 6, 2};
#endif

// Planar YCbCr 4:2:0.
MOXBENCH_EXPORT(moxiYCbCr420ToBGR444_8u16u_P3C3R, Planes420(1), kDst);
#ifdef MOXCC_HAVE_LIBYUV
// ARGB4444 has four alpha bits above red, green and blue, and libyuv fills them as opaque: white
// comes out as 0xffff, of which 0x0fff is colour. The peer is therefore a match in work and field
// order, not necessarily in every bit of the word. Like the other I420 calls without a matrix
// argument, it converts with BT.601 limited-range constants.
MOXBENCH_PEER(moxiYCbCr420ToBGR444_8u16u_P3C3R, "libyuv:I420ToARGB4444", Planes420(1), kDst,
              [](Image& s, Image& d) {
                // Planes 0, 1 and 2 go to libyuv's Y, U and V parameters, so Cb must be plane 1
                // and Cr plane 2. Strides are in bytes. The returned status is 0 on success.
                return libyuv::I420ToARGB4444(s.data(0), s.pitch(0), s.data(1), s.pitch(1),
                                              s.data(2), s.pitch(2), d.data(), d.pitch(), kWidth,
                                              kHeight);
              });
#endif
// Same source and destination shapes as the undithered row, so the difference between the two
// times is what dithering costs.
MOXBENCH_EXPORT(moxiYCbCr420ToBGR444Dither_8u16u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYCbCr420ToBGR555_8u16u_P3C3R, Planes420(1), kDst);
#ifdef MOXCC_HAVE_LIBYUV
// The top bit of ARGB1555 is alpha, set for opaque pixels, with the three 5-bit fields below it:
// pure red is 0x8000 + (31 << 10) = 0xfc00.
MOXBENCH_PEER(moxiYCbCr420ToBGR555_8u16u_P3C3R, "libyuv:I420ToARGB1555", Planes420(1), kDst,
              [](Image& s, Image& d) {
                return libyuv::I420ToARGB1555(s.data(0), s.pitch(0), s.data(1), s.pitch(1),
                                              s.data(2), s.pitch(2), d.data(), d.pitch(), kWidth,
                                              kHeight);
              });
#endif
MOXBENCH_EXPORT(moxiYCbCr420ToBGR555Dither_8u16u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYCbCr420ToBGR565_8u16u_P3C3R, Planes420(1), kDst);
#ifdef MOXCC_HAVE_LIBYUV
// No alpha here: the fields fill all 16 bits, and pure red is 31 << 11 = 0xf800.
MOXBENCH_PEER(moxiYCbCr420ToBGR565_8u16u_P3C3R, "libyuv:I420ToRGB565", Planes420(1), kDst,
              [](Image& s, Image& d) {
                return libyuv::I420ToRGB565(s.data(0), s.pitch(0), s.data(1), s.pitch(1), s.data(2),
                                            s.pitch(2), d.data(), d.pitch(), kWidth, kHeight);
              });
#endif
MOXBENCH_EXPORT(moxiYCbCr420ToBGR565Dither_8u16u_P3C3R, Planes420(1), kDst);
#ifdef MOXCC_HAVE_LIBYUV
// This is the one dithered row with a peer. The dither is added to the 8-bit channels before their
// low bits are dropped: a red of 4 alone gives 4 >> 3 = 0, but with a dither value of 4 it gives 8
// >> 3 = 1.
MOXBENCH_PEER(moxiYCbCr420ToBGR565Dither_8u16u_P3C3R, "libyuv:I420ToRGB565Dither", Planes420(1),
              kDst, [](Image& s, Image& d) {
                // libyuv takes four matrix bytes for each row, chosen by y & 3, so row 5 uses
                // entries 4 to 7: 6, 2, 7, 3. The matrix must hold all 16 bytes.
                return libyuv::I420ToRGB565Dither(s.data(0), s.pitch(0), s.data(1), s.pitch(1),
                                                  s.data(2), s.pitch(2), d.data(), d.pitch(),
                                                  kLibyuvDither4x4, kWidth, kHeight);
              });
#endif
// The RGB rows have no peer, since the libyuv formats used here put red in the high field, which
// is the order of the BGR rows.
MOXBENCH_EXPORT(moxiYCbCr420ToRGB444_8u16u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYCbCr420ToRGB444Dither_8u16u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYCbCr420ToRGB555_8u16u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYCbCr420ToRGB555Dither_8u16u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYCbCr420ToRGB565_8u16u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYCbCr420ToRGB565Dither_8u16u_P3C3R, Planes420(1), kDst);

// YCbCr 4:2:2, interleaved Y0 Cb Y1 Cr pairs and three planes.
MOXBENCH_EXPORT(moxiYCbCr422ToBGR444_8u16u_C2C3R, Packed(2, 1), kDst);
// The source layout has to follow the name's suffix: C2 takes Packed(2, 1), because two pixels
// share four bytes, C3 takes Packed(3, 1), and P3 takes one of the plane layouts.
MOXBENCH_EXPORT(moxiYCbCr422ToBGR444Dither_8u16u_C2C3R, Packed(2, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToBGR555_8u16u_C2C3R, Packed(2, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToBGR555Dither_8u16u_C2C3R, Packed(2, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToBGR565_8u16u_C2C3R, Packed(2, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToBGR565Dither_8u16u_C2C3R, Packed(2, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToRGB444_8u16u_C2C3R, Packed(2, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToRGB444Dither_8u16u_C2C3R, Packed(2, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToRGB555_8u16u_C2C3R, Packed(2, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToRGB555Dither_8u16u_C2C3R, Packed(2, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToRGB565_8u16u_C2C3R, Packed(2, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToRGB565Dither_8u16u_C2C3R, Packed(2, 1), kDst);
// Chroma planes are now half width but full height, 960x1080 against 960x540 in 4:2:0. The sample
// count equals that of the interleaved pairs, so these rows against the C2 ones show the effect of
// the layout.
MOXBENCH_EXPORT(moxiYCbCr422ToBGR444_8u16u_P3C3R, Planes422(1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToBGR444Dither_8u16u_P3C3R, Planes422(1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToBGR555_8u16u_P3C3R, Planes422(1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToBGR555Dither_8u16u_P3C3R, Planes422(1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToBGR565_8u16u_P3C3R, Planes422(1), kDst);
#ifdef MOXCC_HAVE_LIBYUV
// Unlike I420, each output row has its own chroma row here, so the chroma pointers advance on
// every row instead of every second one.
MOXBENCH_PEER(moxiYCbCr422ToBGR565_8u16u_P3C3R, "libyuv:I422ToRGB565", Planes422(1), kDst,
              [](Image& s, Image& d) {
                return libyuv::I422ToRGB565(s.data(0), s.pitch(0), s.data(1), s.pitch(1), s.data(2),
                                            s.pitch(2), d.data(), d.pitch(), kWidth, kHeight);
              });
#endif
MOXBENCH_EXPORT(moxiYCbCr422ToBGR565Dither_8u16u_P3C3R, Planes422(1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToRGB444_8u16u_P3C3R, Planes422(1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToRGB444Dither_8u16u_P3C3R, Planes422(1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToRGB555_8u16u_P3C3R, Planes422(1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToRGB555Dither_8u16u_P3C3R, Planes422(1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToRGB565_8u16u_P3C3R, Planes422(1), kDst);
MOXBENCH_EXPORT(moxiYCbCr422ToRGB565Dither_8u16u_P3C3R, Planes422(1), kDst);

// YCbCr 4:4:4, interleaved and three planes with one pitch.
MOXBENCH_EXPORT(moxiYCbCrToBGR444_8u16u_C3R, Packed(3, 1), kDst);
// With a Cb and Cr for each pixel, no chroma is shared between neighbours, at the price of 1920 *
// 3 = 5760 source bytes a row.
MOXBENCH_EXPORT(moxiYCbCrToBGR444Dither_8u16u_C3R, Packed(3, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToBGR555_8u16u_C3R, Packed(3, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToBGR555Dither_8u16u_C3R, Packed(3, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToBGR565_8u16u_C3R, Packed(3, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToBGR565Dither_8u16u_C3R, Packed(3, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToRGB444_8u16u_C3R, Packed(3, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToRGB444Dither_8u16u_C3R, Packed(3, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToRGB555_8u16u_C3R, Packed(3, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToRGB555Dither_8u16u_C3R, Packed(3, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToRGB565_8u16u_C3R, Packed(3, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToRGB565Dither_8u16u_C3R, Packed(3, 1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToBGR444_8u16u_P3C3R, Planes444(1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToBGR444Dither_8u16u_P3C3R, Planes444(1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToBGR555_8u16u_P3C3R, Planes444(1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToBGR555Dither_8u16u_P3C3R, Planes444(1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToBGR565_8u16u_P3C3R, Planes444(1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToBGR565Dither_8u16u_P3C3R, Planes444(1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToRGB444_8u16u_P3C3R, Planes444(1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToRGB444Dither_8u16u_P3C3R, Planes444(1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToRGB555_8u16u_P3C3R, Planes444(1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToRGB555Dither_8u16u_P3C3R, Planes444(1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToRGB565_8u16u_P3C3R, Planes444(1), kDst);
MOXBENCH_EXPORT(moxiYCbCrToRGB565Dither_8u16u_P3C3R, Planes444(1), kDst);

// Planar YUV 4:2:0.
MOXBENCH_EXPORT(moxiYUV420ToBGR444_8u16u_P3C3R, Planes420(1), kDst);
// The buffers have the same shapes as in the YCbCr 4:2:0 group, so times can be compared form by
// form with the rows there.
MOXBENCH_EXPORT(moxiYUV420ToBGR444Dither_8u16u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYUV420ToBGR555_8u16u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYUV420ToBGR555Dither_8u16u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYUV420ToBGR565_8u16u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYUV420ToBGR565Dither_8u16u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYUV420ToRGB444_8u16u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYUV420ToRGB444Dither_8u16u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYUV420ToRGB555_8u16u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYUV420ToRGB555Dither_8u16u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYUV420ToRGB565_8u16u_P3C3R, Planes420(1), kDst);
MOXBENCH_EXPORT(moxiYUV420ToRGB565Dither_8u16u_P3C3R, Planes420(1), kDst);

}  // namespace
