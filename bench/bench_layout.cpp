// Chroma layout conversions and the plane copies at 1920x1080, one thread, with memcpy, libyuv
// (SSSE3 code only) and OpenCV (one thread) peers for the common layouts.
#include <cstring>

#include "bench_support.h"
#include "lumachroma/layout/copies.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv.h>
#endif

namespace {

using namespace moxbench;

// Source of the packed 4:2:2 conversions, two bytes a pixel; packed destinations below are spelled
// Packed(2, 2) to take another seed.
const Layout kPacked = Packed(2, 1);
// Destination of the grey conversions, one byte a pixel.
const Layout kGray = Packed(1, 3);

// ---- plane copies (internal) ----
// The library's own plane copy (its q9 and q7 forms) on one plane of 1920x1080 bytes, with
// contiguous rows (pitch = width: one run) and with padded rows, beside memcpy and libyuv.
const Layout kPlane = Rows(kWidth, kHeight, 1);
// Each row holds 1920 bytes of pixels in a pitch of 1984, so the plane cannot be treated as one
// run.
const Layout kPlaneRows = Rows(kWidth, kHeight, 1).Pad(64);

// Source and destination are separate images of the same layout. The peers below repeat the name
// before the slash so that their results group with this one.
MOXBENCH_CALL("BM_CopyPlane", kPlane, kPlane, [](Image& s, Image& d) {
  return mox::layout::CopyPlane(s.data(), s.pitch(), d.data(), d.pitch(), kWidth, kHeight);
});
// One call for the whole plane, 1920 * 1080 = 2073600 bytes, which is right only because kPlane
// has no gaps between rows. On kPlaneRows the same count would spend bytes on padding and stop 320
// bytes into row 1045. The cast makes the product a size_t.
MOXBENCH_CALL("BM_CopyPlane/memcpy:memcpy", kPlane, kPlane, [](Image& s, Image& d) {
  std::memcpy(d.data(), s.data(), static_cast<size_t>(kWidth) * kHeight);
});
#ifdef MOXCC_HAVE_LIBYUV
MOXBENCH_CALL("BM_CopyPlane/libyuv:CopyPlane", kPlane, kPlane, [](Image& s, Image& d) {
  libyuv::CopyPlane(s.data(), s.pitch(), d.data(), d.pitch(), kWidth, kHeight);
});
#endif
// Arguments and layouts equal those of BM_CopyPlane, so the difference between the two results
// comes from the copy routine alone.
MOXBENCH_CALL("BM_CopyPlane_Q7", kPlane, kPlane, [](Image& s, Image& d) {
  return mox::layout::CopyPlaneQ7(s.data(), s.pitch(), d.data(), d.pitch(), kWidth, kHeight);
});
MOXBENCH_CALL("BM_CopyPlane_Rows", kPlaneRows, kPlaneRows, [](Image& s, Image& d) {
  return mox::layout::CopyPlane(s.data(), s.pitch(), d.data(), d.pitch(), kWidth, kHeight);
});
// One memcpy of 1920 bytes for each of the 1080 rows; the 64 padding bytes are neither read nor
// written. Row offsets are widened before the multiplication, the last one being 1079 * 1984 =
// 2140736.
MOXBENCH_CALL("BM_CopyPlane_Rows/memcpy:memcpy", kPlaneRows, kPlaneRows, [](Image& s, Image& d) {
  for (int y = 0; y < kHeight; ++y)
    std::memcpy(d.data() + static_cast<ptrdiff_t>(y) * d.pitch(),
                s.data() + static_cast<ptrdiff_t>(y) * s.pitch(), kWidth);
});
#ifdef MOXCC_HAVE_LIBYUV
// The width stays 1920 while both pitches are 1984, so libyuv has to step over the padding as
// well.
MOXBENCH_CALL("BM_CopyPlane_Rows/libyuv:CopyPlane", kPlaneRows, kPlaneRows, [](Image& s, Image& d) {
  libyuv::CopyPlane(s.data(), s.pitch(), d.data(), d.pitch(), kWidth, kHeight);
});
#endif
MOXBENCH_CALL("BM_CopyPlane_Rows_Q7", kPlaneRows, kPlaneRows, [](Image& s, Image& d) {
  return mox::layout::CopyPlaneQ7(s.data(), s.pitch(), d.data(), d.pitch(), kWidth, kHeight);
});

// ---- packed 4:2:2 reordering, splitting, merging, grey ------------------------------------------
MOXBENCH_EXPORT(moxiCbYCr422ToYCbCr422_8u_C2R, kPacked, Packed(2, 2));
// Reordering keeps two bytes a pixel on both sides: 4147200 bytes of pixels in and as many out.
MOXBENCH_EXPORT(moxiYCbCr422ToCbYCr422_8u_C2R, kPacked, Packed(2, 2));
MOXBENCH_EXPORT(moxiYCbCr422ToYCrCb422_8u_C2R, kPacked, Packed(2, 2));
// Splitting moves the same bytes into three planes: 1920 x 1080 of Y and two of 960 x 1080,
// 2073600 + 2 * 1036800 = 4147200.
MOXBENCH_EXPORT(moxiCbYCr422ToYCbCr422_8u_C2P3R, kPacked, Planes422(2));
MOXBENCH_EXPORT(moxiYCbCr422_8u_C2P3R, kPacked, Planes422(2));
#ifdef MOXCC_HAVE_LIBYUV
MOXBENCH_PEER(moxiYCbCr422_8u_C2P3R, "libyuv:YUY2ToI422", kPacked, Planes422(2),
              [](Image& s, Image& d) {
                return libyuv::YUY2ToI422(s.data(), s.pitch(), d.data(0), d.pitch(0), d.data(1),
                                          d.pitch(1), d.data(2), d.pitch(2), kWidth, kHeight);
              });
#endif
// Only the source moves, by one byte; the destination planes stay where the run above has them.
// The benchmark needs a name of its own because the same export is already registered under its
// plain name.
MOXBENCH_EXPORT_AS(BM_moxiYCbCr422_8u_C2P3R_Unaligned, moxiYCbCr422_8u_C2P3R, kPacked.Offset(1),
                   Planes422(2));
MOXBENCH_EXPORT(moxiYCrCb422ToYCbCr422_8u_C2P3R, kPacked, Planes422(2));
// The merging direction: three planes in, one packed image out.
MOXBENCH_EXPORT(moxiYCbCr422ToCbYCr422_8u_P3C2R, Planes422(1), Packed(2, 2));
MOXBENCH_EXPORT(moxiYCbCr422_8u_P3C2R, Planes422(1), Packed(2, 2));
#ifdef MOXCC_HAVE_LIBYUV
MOXBENCH_PEER(moxiYCbCr422_8u_P3C2R, "libyuv:I422ToYUY2", Planes422(1), Packed(2, 2),
              [](Image& s, Image& d) {
                return libyuv::I422ToYUY2(s.data(0), s.pitch(0), s.data(1), s.pitch(1), s.data(2),
                                          s.pitch(2), d.data(), d.pitch(), kWidth, kHeight);
              });
#endif
MOXBENCH_EXPORT(moxiYCbCr422ToYCrCb422_8u_P3C2R, Planes422(1), Packed(2, 2));
// Only the Y bytes survive, so 4147200 bytes are read for 2073600 written.
MOXBENCH_EXPORT(moxiYCbCr422ToGray_8u_C2C1R, kPacked, kGray);
#ifdef MOXCC_HAVE_LIBYUV
MOXBENCH_PEER(moxiYCbCr422ToGray_8u_C2C1R, "libyuv:YUY2ToY", kPacked, kGray,
              [](Image& s, Image& d) {
                return libyuv::YUY2ToY(s.data(), s.pitch(), d.data(), d.pitch(), kWidth, kHeight);
              });
#endif
#ifdef MOXCC_HAVE_OPENCV
// The matrix types have to agree with the layouts: two channels for the two-byte source pixels,
// one for grey. cvtColor rejects a YUY2 source that does not have two channels.
MOXBENCH_CVTCOLOR(moxiYCbCr422ToGray_8u_C2C1R, "YUV2GRAY_YUY2", kPacked, CV_8UC2, kGray, CV_8UC1,
                  cv::COLOR_YUV2GRAY_YUY2);
#endif

// ---- decimation from 4:2:2
// ------------------------------------------------------------------------
MOXBENCH_EXPORT(moxiCbYCr422ToYCbCr411_8u_C2P3R, kPacked, Planes411(2));
// Both targets below hold half the chroma of 4:2:2, but cut it differently. 4:2:0 halves the rows,
// giving 960 x 540 for each chroma component; 4:1:1 keeps all 1080 rows and halves the width to
// 480. Either way a component has 518400 samples. The two-plane layouts store both components as
// interleaved pairs, so 4:2:0 chroma rows are 1920 bytes and 4:1:1 rows 960.
MOXBENCH_EXPORT(moxiCbYCr422ToYCbCr420_8u_C2P2R, kPacked, TwoPlane420(2));
MOXBENCH_EXPORT(moxiCbYCr422ToYCbCr420_8u_C2P3R, kPacked, Planes420(2));
MOXBENCH_EXPORT(moxiCbYCr422ToYCrCb420_8u_C2P3R, kPacked, Planes420(2));
MOXBENCH_EXPORT(moxiYCbCr422ToYCbCr411_8u_C2P2R, kPacked, TwoPlane411(2));
MOXBENCH_EXPORT(moxiYCbCr422ToYCbCr411_8u_C2P3R, kPacked, Planes411(2));
MOXBENCH_EXPORT(moxiYCbCr422ToYCbCr411_8u_P3P2R, Planes422(1), TwoPlane411(2));
MOXBENCH_EXPORT(moxiYCbCr422ToYCbCr411_8u_P3R, Planes422(1), Planes411(2));
MOXBENCH_EXPORT(moxiYCbCr422ToYCbCr420_8u_C2P2R, kPacked, TwoPlane420(2));
MOXBENCH_EXPORT(moxiYCbCr422ToYCbCr420_8u_C2P3R, kPacked, Planes420(2));
#ifdef MOXCC_HAVE_LIBYUV
// libyuv averages the chroma of each pair of rows here, so this peer does more work than dropping
// every other row would take.
MOXBENCH_PEER(moxiYCbCr422ToYCbCr420_8u_C2P3R, "libyuv:YUY2ToI420", kPacked, Planes420(2),
              [](Image& s, Image& d) {
                return libyuv::YUY2ToI420(s.data(), s.pitch(), d.data(0), d.pitch(0), d.data(1),
                                          d.pitch(1), d.data(2), d.pitch(2), kWidth, kHeight);
              });
#endif
MOXBENCH_EXPORT(moxiYCbCr422ToYCbCr420_8u_P3P2R, Planes422(1), TwoPlane420(2));
MOXBENCH_EXPORT(moxiYCbCr422ToYCbCr420_8u_P3R, Planes422(1), Planes420(2));
MOXBENCH_EXPORT(moxiYCbCr422ToYCrCb420_8u_C2P3R, kPacked, Planes420(2));
MOXBENCH_EXPORT(moxiYCrCb422ToYCbCr411_8u_C2P3R, kPacked, Planes411(2));
MOXBENCH_EXPORT(moxiYCrCb422ToYCbCr420_8u_C2P3R, kPacked, Planes420(2));

// ---- 4:2:0 re-layout and replication
// --------------------------------------------------------------
MOXBENCH_EXPORT(moxiYCbCr420ToCbYCr422_8u_P2C2R, TwoPlane420(1), Packed(2, 2));
// Going up to 4:2:2 doubles the chroma rows from 540 to 1080 while their width stays at 960
// samples.
MOXBENCH_EXPORT(moxiYCbCr420ToYCbCr422_8u_P2C2R, TwoPlane420(1), Packed(2, 2));
MOXBENCH_EXPORT(moxiYCbCr420ToYCbCr422_8u_P2P3R, TwoPlane420(1), Planes422(2));
MOXBENCH_EXPORT(moxiYCbCr420ToYCbCr422_8u_P3R, Planes420(1), Planes422(2));
// No resampling from here to the two-plane merge: the chroma pairs are only separated or joined,
// and Y is carried over at full size.
MOXBENCH_EXPORT(moxiYCbCr420ToYCrCb420_8u_P2P3R, TwoPlane420(1), Planes420(2));
MOXBENCH_EXPORT(moxiYCbCr420_8u_P2P3R, TwoPlane420(1), Planes420(2));
#ifdef MOXCC_HAVE_LIBYUV
MOXBENCH_PEER(moxiYCbCr420_8u_P2P3R, "libyuv:NV12ToI420", TwoPlane420(1), Planes420(2),
              [](Image& s, Image& d) {
                return libyuv::NV12ToI420(s.data(0), s.pitch(0), s.data(1), s.pitch(1), d.data(0),
                                          d.pitch(0), d.data(1), d.pitch(1), d.data(2), d.pitch(2),
                                          kWidth, kHeight);
              });
#endif
MOXBENCH_EXPORT(moxiYCbCr420_8u_P3P2R, Planes420(1), TwoPlane420(2));
#ifdef MOXCC_HAVE_LIBYUV
// The reverse of the NV12ToI420 peer: three source planes, then Y and one interleaved chroma
// plane.
MOXBENCH_PEER(moxiYCbCr420_8u_P3P2R, "libyuv:I420ToNV12", Planes420(1), TwoPlane420(2),
              [](Image& s, Image& d) {
                return libyuv::I420ToNV12(s.data(0), s.pitch(0), s.data(1), s.pitch(1), s.data(2),
                                          s.pitch(2), d.data(0), d.pitch(0), d.data(1), d.pitch(1),
                                          kWidth, kHeight);
              });
#endif
MOXBENCH_EXPORT(moxiYCrCb420ToCbYCr422_8u_P3C2R, Planes420(1), Packed(2, 2));
MOXBENCH_EXPORT(moxiYCrCb420ToYCbCr420_8u_P3P2R, Planes420(1), TwoPlane420(2));
MOXBENCH_EXPORT(moxiYCrCb420ToYCbCr422_8u_P3C2R, Planes420(1), Packed(2, 2));
#ifdef MOXCC_HAVE_LIBYUV
// The chroma planes passed exchanged (Y, Cr, Cb in).
MOXBENCH_PEER(moxiYCrCb420ToYCbCr422_8u_P3C2R, "libyuv:I420ToYUY2", Planes420(1), Packed(2, 2),
              [](Image& s, Image& d) {
                // Plane 2 goes in as U and plane 1 as V. Passing them in index order would still
                // run, but would put Cr where the packed output needs Cb, so the peer would no
                // longer do the export's conversion.
                return libyuv::I420ToYUY2(s.data(0), s.pitch(0), s.data(2), s.pitch(2), s.data(1),
                                          s.pitch(1), d.data(), d.pitch(), kWidth, kHeight);
              });
#endif
MOXBENCH_EXPORT(moxiYCrCb420ToYCbCr422_8u_P3R, Planes420(1), Planes422(2));

// ---- 4:1:1 re-layout
// ------------------------------------------------------------------------------
MOXBENCH_EXPORT(moxiYCbCr411ToYCbCr420_8u_P2P3R, TwoPlane411(1), Planes420(2));
// From 4:1:1 to 4:2:0 the chroma changes on both axes: 480 x 1080 becomes 960 x 540, wider but
// with half the rows.
MOXBENCH_EXPORT(moxiYCbCr411ToYCrCb420_8u_P2P3R, TwoPlane411(1), Planes420(2));
MOXBENCH_EXPORT(moxiYCbCr411ToYCbCr420_8u_P3P2R, Planes411(1), TwoPlane420(2));
MOXBENCH_EXPORT(moxiYCbCr411ToYCbCr420_8u_P3R, Planes411(1), Planes420(2));
// From 4:1:1 to 4:2:2 only the chroma width grows, from 480 to 960 samples; the 1080 rows stay.
MOXBENCH_EXPORT(moxiYCbCr411ToYCbCr422_8u_P2C2R, TwoPlane411(1), Packed(2, 2));
MOXBENCH_EXPORT(moxiYCbCr411ToYCbCr422_8u_P2P3R, TwoPlane411(1), Planes422(2));
MOXBENCH_EXPORT(moxiYCbCr411ToYCbCr422_8u_P3C2R, Planes411(1), Packed(2, 2));
MOXBENCH_EXPORT(moxiYCbCr411ToYCrCb422_8u_P3C2R, Planes411(1), Packed(2, 2));
MOXBENCH_EXPORT(moxiYCbCr411ToYCbCr422_8u_P3R, Planes411(1), Planes422(2));
MOXBENCH_EXPORT(moxiYCbCr411ToYCrCb422_8u_P3R, Planes411(1), Planes422(2));
// Same subsampling on both sides, so this pair only splits and joins the interleaved chroma.
MOXBENCH_EXPORT(moxiYCbCr411_8u_P2P3R, TwoPlane411(1), Planes411(2));
MOXBENCH_EXPORT(moxiYCbCr411_8u_P3P2R, Planes411(1), TwoPlane411(2));
// The opposite reshaping, 960 x 540 chroma to 480 x 1080: half the width, and each source chroma
// row has to serve two output rows.
MOXBENCH_EXPORT(moxiYCbCr420ToYCbCr411_8u_P2P3R, TwoPlane420(1), Planes411(2));
MOXBENCH_EXPORT(moxiYCbCr420ToYCbCr411_8u_P3P2R, Planes420(1), TwoPlane411(2));
MOXBENCH_EXPORT(moxiYCrCb420ToYCbCr411_8u_P3P2R, Planes420(1), TwoPlane411(2));

}  // namespace
