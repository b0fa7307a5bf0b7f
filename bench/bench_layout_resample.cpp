// Resampling layout conversions at 1920x1080, one thread: mean-based plane resampling,
// field-wise (interlaced) conversions, the four-tap up-sampling and the sliced smoothing (whole
// image and three 360-row slices), with the nearest libyuv conversions (same layouts, other
// filters; SSSE3 code only) in the same run.
#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv.h>
#endif

namespace {

using namespace moxbench;

// Registers timing rows for chroma resampling between planar, two-plane and packed 8-bit layouts.
// A row pairs a source layout with a destination layout; simple exports need nothing more, while
// peers and calls with extra arguments bring a lambda that unpacks plane pointers and pitches from
// the two images. Peers use the same layouts as the export they are named after, so the rows
// differ in the filter and not in the frame shapes. The sliced rows cut the frame of the
// whole-image rows into three bands, so the cost of slicing can be read off directly.
const Layout kPacked = Packed(2, 1);

// ---- mean-based plane resampling ----------------------------------------------------------------
MOXBENCH_EXPORT(moxiYCbCr1620To420_8u_P3R, Planes1620(1), Planes420(2));
// By the usual meaning of the formats, chroma goes from 480x1080 to 960x540 here: twice as wide
// and half as high, so it is resampled in both directions at once.
MOXBENCH_EXPORT(moxiYCbCr411To420_8u_P3R, Planes411(1), Planes420(2));
MOXBENCH_EXPORT(moxiYCbCr420To1620_8u_P3R, Planes420(1), Planes1620(2));
MOXBENCH_EXPORT(moxiYCbCr420To411_8u_P3R, Planes420(1), Planes411(2));

// ---- field-wise conversions ---------------------------------------------------------------------
MOXBENCH_EXPORT(moxiCbYCr422ToYCbCr420_Interlace_8u_C2P3R, kPacked, Planes420(2));
#ifdef MOXCC_HAVE_LIBYUV
// UYVY stores Cb, Y, Cr, Y for two pixels, the order the export's name spells as CbYCr, so the
// peer can read the same packed layout.
MOXBENCH_PEER(moxiCbYCr422ToYCbCr420_Interlace_8u_C2P3R, "libyuv:UYVYToI420", kPacked, Planes420(2),
              [](Image& s, Image& d) {
                return libyuv::UYVYToI420(s.data(), s.pitch(), d.data(0), d.pitch(0), d.data(1),
                                          d.pitch(1), d.data(2), d.pitch(2), kWidth, kHeight);
              });
#endif
MOXBENCH_EXPORT(moxiYCbCr422To420_Interlace_8u_P3R, Planes422(1), Planes420(2));
#ifdef MOXCC_HAVE_LIBYUV
MOXBENCH_PEER(moxiYCbCr422To420_Interlace_8u_P3R, "libyuv:I422ToI420", Planes422(1), Planes420(2),
              [](Image& s, Image& d) {
                return libyuv::I422ToI420(s.data(0), s.pitch(0), s.data(1), s.pitch(1), s.data(2),
                                          s.pitch(2), d.data(0), d.pitch(0), d.data(1), d.pitch(1),
                                          d.data(2), d.pitch(2), kWidth, kHeight);
              });
#endif
// Chroma keeps its width of 960 and grows from 540 to 1080 rows, while luma has the same size on
// both sides.
MOXBENCH_EXPORT(moxiYCbCr420To422_Interlace_8u_P3R, Planes420(1), Planes422(2));
MOXBENCH_EXPORT(moxiYCbCr420ToCbYCr422_Interlace_8u_P3C2R, Planes420(1), Packed(2, 2));
#ifdef MOXCC_HAVE_LIBYUV
MOXBENCH_PEER(moxiYCbCr420ToCbYCr422_Interlace_8u_P3C2R, "libyuv:I420ToUYVY", Planes420(1),
              Packed(2, 2), [](Image& s, Image& d) {
                return libyuv::I420ToUYVY(s.data(0), s.pitch(0), s.data(1), s.pitch(1), s.data(2),
                                          s.pitch(2), d.data(), d.pitch(), kWidth, kHeight);
              });
#endif

// ---- four-tap up-sampling -----------------------------------------------------------------------
MOXBENCH_EXPORT(moxiYCbCr420ToYCbCr422_Filter_8u_P2P3R, TwoPlane420(1), Planes422(2));
MOXBENCH_EXPORT(moxiYCbCr420ToYCbCr422_Filter_8u_P3R, Planes420(1), Planes422(2));
#ifdef MOXCC_HAVE_LIBYUV
MOXBENCH_PEER(moxiYCbCr420ToYCbCr422_Filter_8u_P3R, "libyuv:I420ToI422", Planes420(1), Planes422(2),
              [](Image& s, Image& d) {
                return libyuv::I420ToI422(s.data(0), s.pitch(0), s.data(1), s.pitch(1), s.data(2),
                                          s.pitch(2), d.data(0), d.pitch(0), d.data(1), d.pitch(1),
                                          d.data(2), d.pitch(2), kWidth, kHeight);
              });
#endif
// The two chroma planes of 4:2:0 are equal in size, so the swapped order in the name needs no
// layout of its own.
MOXBENCH_EXPORT(moxiYCrCb420ToYCbCr422_Filter_8u_P3R, Planes420(1), Planes422(2));

// ---- sliced smoothing ---------------------------------------------------------------------------
MOXBENCH_CALL("BM_moxiYCbCr420ToYCbCr422_Filter_8u_P2C2R", TwoPlane420(1), Packed(2, 2),
              [](Image& s, Image& d) {
                return moxiYCbCr420ToYCbCr422_Filter_8u_P2C2R(s.data(0), s.pitch(0), s.data(1),
                                                              s.pitch(1), d.data(), d.pitch(),
                                                              {kWidth, kHeight}, moxiSliceWhole);
              });
MOXBENCH_CALL("BM_moxiYCbCr420ToYCrCb420_Filter_8u_P2P3R", TwoPlane420(1), Planes420(2),
              [](Image& s, Image& d) {
                // The destination goes in as two parallel arrays: planes[i] must belong to
                // pitches[i].
                Mox8u* planes[3] = {d.data(0), d.data(1), d.data(2)};
                const int pitches[3] = {d.pitch(0), d.pitch(1), d.pitch(2)};
                return moxiYCbCr420ToYCrCb420_Filter_8u_P2P3R(s.data(0), s.pitch(0), s.data(1),
                                                              s.pitch(1), planes, pitches,
                                                              {kWidth, kHeight}, moxiSliceWhole);
              });
// Three slices of 360 rows: top, middle, bottom.
MOXBENCH_CALL("BM_moxiYCbCr420ToYCrCb420_Filter_8u_P2P3R_Slices", TwoPlane420(1), Planes420(2),
              [](Image& s, Image& d) {
                // The order must follow k, because the layout passed tells the export which band
                // of the image it is given.
                const int layouts[3] = {moxiSliceTop, moxiSliceMiddle, moxiSliceBottom};
                for (int k = 0; k < 3; ++k) {
                  // Bands start at rows 0, 360 and 720 and together cover the 1080 rows. The start
                  // must stay even, since the chroma offset below is y / 2.
                  const ptrdiff_t y = 360 * k;
                  // Luma moves down y rows but 4:2:0 chroma only half as many: for k = 1 that is
                  // 360 luma rows and 180 chroma rows.
                  Mox8u* planes[3] = {d.data(0) + y * d.pitch(0), d.data(1) + y / 2 * d.pitch(1),
                                      d.data(2) + y / 2 * d.pitch(2)};
                  const int pitches[3] = {d.pitch(0), d.pitch(1), d.pitch(2)};
                  moxiYCbCr420ToYCrCb420_Filter_8u_P2P3R(
                      s.data(0) + y * s.pitch(0), s.pitch(0), s.data(1) + y / 2 * s.pitch(1),
                      s.pitch(1), planes, pitches, {kWidth, 360}, layouts[k]);
                }
              });
MOXBENCH_CALL("BM_moxiYCbCr420ToYCbCr422_Filter_8u_P2C2R_Slices", TwoPlane420(1), Packed(2, 2),
              [](Image& s, Image& d) {
                const int layouts[3] = {moxiSliceTop, moxiSliceMiddle, moxiSliceBottom};
                for (int k = 0; k < 3; ++k) {
                  const ptrdiff_t y = 360 * k;
                  // Only the source chroma offset is halved; the packed 4:2:2 destination has a
                  // full set of 1080 rows, so it moves by y.
                  moxiYCbCr420ToYCbCr422_Filter_8u_P2C2R(
                      s.data(0) + y * s.pitch(0), s.pitch(0), s.data(1) + y / 2 * s.pitch(1),
                      s.pitch(1), d.data() + y * d.pitch(), d.pitch(), {kWidth, 360}, layouts[k]);
                }
              });

}  // namespace
