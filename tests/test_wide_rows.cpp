// Rows of more than 2 GiB. Every offset inside a row is formed in ptrdiff_t, so a row whose
// widest operand passes 2^31 bytes is addressed where it lies, not 2 GiB before it. Each call
// runs on sparse memory (support/sparse_memory.h): the described rows open a few MiB at a time,
// any access outside them fails the test, and the last pixels of the row are checked against the
// family's scalar reference where the test has one (else the call is checked for its accesses
// and result code).
//
// The calls and the row drivers and kernels they reach:
//   decode16: one plain and one dithered export per source layout, from the family table:
//     SubsampledPlanarDriver (4:2:0 and YUV 4:2:0 row pairs, SharedChromaQ13Row<2>; 4:2:2 planar,
//     SharedChromaQ13Row<1>), YCbCr422InterleavedDriver/Row,
//     YCbCr444InterleavedDriver and YCbCr444PlanarDriver with YCbCr444Row.
//   models: GrayToRGBRow_8u (C1C4R), ColorToGrayRow_8u (ColorToGray and RGBToGray AC4C1R).
//   encode: BgrYuv420/PairRow kernels of moxiBGRToYCbCr420{,_709CSC,_709HDTV}_8u_AC4P3R and
//     moxiBGRToYCrCb420{,_709CSC}_8u_AC4P3R, the two-plane kernel of moxiRGBToYCbCr420_8u_C4P2R.
// Skipped under AddressSanitizer, whose shadow memory and signal handling do not take a fault
// handler that opens memory under a running call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lumachroma/decode16/packed16_exports.h"
#include "lumachroma/decode16/packed16_reference.h"
#include "moxcc.h"
#include "support/sparse_memory.h"

#if defined(__SANITIZE_ADDRESS__)
#define MOXTEST_WIDE_SKIP() \
  GTEST_SKIP() << "sparse-memory fault handling is not run under AddressSanitizer"
#else
#define MOXTEST_WIDE_SKIP() (void)0
#endif

namespace {

using moxtest::SparseSpan;

constexpr int kPitch = 1 << 20;  // the pitch of every operand (rows of a long operand overlap)

uint8_t At(const uint8_t* row, size_t x) { return SparseSpan::Pattern(row + x); }

// ---- decoders to packed 16-bit ----------------------------------------------------------------

// One pixel's samples and decode form, as the family's test table gives them (Source::Expected),
// read from the pattern at the planes' addresses.
uint16_t Packed16Expected(const p16test::Export& e, const uint8_t* const* p, int w, int h, int x,
                          int y) {
  using p16ref::Form;
  using p16test::Layout;
  const p16test::Layout l = e.layout;
  const bool yuv = l == Layout::Yuv420;
  auto row = [&](int k, int r) { return p[k] + ptrdiff_t{r} * kPitch; };
  Form f = Form::Q13;
  int Y = 0, cb = 0, cr = 0;
  const size_t ux = static_cast<size_t>(x);
  switch (l) {
    case Layout::YCbCr420:
    case Layout::Yuv420:
      Y = At(row(0, y), ux), cb = At(row(1, y / 2), ux / 2), cr = At(row(2, y / 2), ux / 2);
      if (yuv && !e.dither && (((w & 1) && x == w - 1) || ((h & 1) && y == h - 1))) f = Form::Q16;
      break;
    case Layout::YCbCr422P3:
      Y = At(row(0, y), ux), cb = At(row(1, y), ux / 2), cr = At(row(2, y), ux / 2);
      break;
    case Layout::YCbCr444C3:
      Y = At(row(0, y), 3 * ux), cb = At(row(0, y), 3 * ux + 1), cr = At(row(0, y), 3 * ux + 2);
      if (!e.dither && x >= (w & ~7)) f = Form::Q16;
      break;
    case Layout::YCbCr444P3:
      Y = At(row(0, y), ux), cb = At(row(1, y), ux), cr = At(row(2, y), ux);
      break;
    case Layout::YCbCr422C2:
      Y = At(row(0, y), 2 * ux);
      cb = At(row(0, y), 4 * (ux / 2) + 1);
      cr = At(row(0, y), 4 * (ux / 2) + 3);
      if (!e.dither) f = x < (w & ~7) ? Form::Q13 : Form::Folded;
      break;
  }
  return p16ref::Pack(e.fmt, e.dither, e.bgr, p16ref::Decode(f, yuv, Y, cb, cr), x, y);
}

TEST(WideRows, Packed16Decoders) {
  MOXTEST_WIDE_SKIP();
  using p16test::Layout;
  const int w = 1073741832;  // 2^30 + 8 pixels: 2 GiB + 16 bytes of destination per row
  const size_t uw = static_cast<size_t>(w), cw = (uw + 1) / 2;
  std::vector<std::string> taken;
  for (const p16test::Export& e : p16test::AllExports()) {
    const std::string kind = std::to_string(int(e.layout)) + (e.dither ? "d" : "p");
    if (std::find(taken.begin(), taken.end(), kind) != taken.end()) continue;
    taken.push_back(kind);
    SCOPED_TRACE(e.name);
    const bool pairs = e.layout == Layout::YCbCr420 || e.layout == Layout::Yuv420;
    const int h = pairs ? 2 : 1;  // 4:2:0: a row pair
    SparseSpan span;
    ASSERT_TRUE(span.ok());
    std::vector<const uint8_t*> planes;
    switch (e.layout) {
      case Layout::YCbCr420:
      case Layout::Yuv420:
        planes = {span.Source(uw, h, kPitch), span.Source(cw, 2, kPitch),
                  span.Source(cw, 2, kPitch)};
        break;
      case Layout::YCbCr422P3:
        planes = {span.Source(uw, h, kPitch), span.Source(cw, h, kPitch),
                  span.Source(cw, h, kPitch)};
        break;
      case Layout::YCbCr444P3:
        planes = {span.Source(uw, h, kPitch), span.Source(uw, h, kPitch),
                  span.Source(uw, h, kPitch)};
        break;
      case Layout::YCbCr422C2:
        planes = {span.Source(2 * uw, h, kPitch)};
        break;
      case Layout::YCbCr444C3:
        planes = {span.Source(3 * uw, h, kPitch)};
        break;
    }
    uint8_t* dst = span.Destination(2 * uw, h, kPitch);
    const int pitches[3] = {kPitch, kPitch, kPitch};
    MoxResult r = moxErrNullPointer;
    const bool clean = span.Run([&] {
      r = e.call(planes.data(), pitches, reinterpret_cast<Mox16u*>(dst), kPitch, {w, h});
    });
    ASSERT_TRUE(clean) << span.Report();
    EXPECT_EQ(r, moxOk);
    // The last pixels of each row (the rows overlap, but row 1 covers row 0's end only at
    // pixels written before it).
    for (int y = 0; y < h; ++y)
      for (int x = w - 9; x < w; ++x) {
        const uint8_t* p = dst + ptrdiff_t{y} * kPitch + 2 * static_cast<size_t>(x);
        ASSERT_TRUE(span.Open(p, 2)) << "x=" << x << " y=" << y;
        uint16_t got;
        std::memcpy(&got, p, 2);
        EXPECT_EQ(got, Packed16Expected(e, planes.data(), w, h, x, y)) << "x=" << x << " y=" << y;
      }
  }
  EXPECT_EQ(taken.size(), 12u);
}

// ---- grey
// ----------------------------------------------------------------------------------------

TEST(WideRows, GrayToRGB_8u_C1C4R) {
  MOXTEST_WIDE_SKIP();
  const int w = 536870920;  // four bytes per pixel: 2 GiB + 32 bytes of destination
  const size_t uw = static_cast<size_t>(w);
  SparseSpan span;
  ASSERT_TRUE(span.ok());
  const uint8_t* src = span.Source(uw, 1, kPitch);
  uint8_t* dst = span.Destination(4 * uw, 1, kPitch);
  MoxResult r = moxErrNullPointer;
  ASSERT_TRUE(span.Run([&] {
    r = moxiGrayToRGB_8u_C1C4R(src, kPitch, dst, kPitch, {w, 1}, 0xA5);
  })) << span.Report();
  EXPECT_EQ(r, moxOk);
  for (size_t x = uw - 37; x < uw; ++x) {
    const uint8_t* p = dst + 4 * x;
    ASSERT_TRUE(span.Open(p, 4));
    const uint8_t g = At(src, x);
    EXPECT_EQ(p[0], g) << x;
    EXPECT_EQ(p[1], g) << x;
    EXPECT_EQ(p[2], g) << x;
    EXPECT_EQ(p[3], 0xA5) << x;
  }
}

// ColorToGray and RGBToGray read four bytes a pixel: 2 GiB + 32 bytes of source.
TEST(WideRows, ColorToGray_8u_AC4C1R) {
  MOXTEST_WIDE_SKIP();
  const int w = 536870920;
  const size_t uw = static_cast<size_t>(w);
  const Mox32f weights[3] = {0.25f, 0.5f, 0.25f};
  using Fn = std::function<MoxResult(const Mox8u*, Mox8u*)>;
  const std::vector<std::pair<const char*, Fn>> calls = {
      {"moxiColorToGray_8u_AC4C1R",
       [&](const Mox8u* s, Mox8u* d) {
         return moxiColorToGray_8u_AC4C1R(s, kPitch, d, kPitch, {w, 1}, weights);
       }},
      {"moxiRGBToGray_8u_AC4C1R",
       [&](const Mox8u* s, Mox8u* d) {
         return moxiRGBToGray_8u_AC4C1R(s, kPitch, d, kPitch, {w, 1});
       }},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c.first);
    SparseSpan span;
    ASSERT_TRUE(span.ok());
    const uint8_t* src = span.Source(4 * uw, 1, kPitch);
    uint8_t* dst = span.Destination(uw, 1, kPitch);
    MoxResult r = moxErrNullPointer;
    ASSERT_TRUE(span.Run([&] { r = c.second(src, dst); })) << span.Report();
    EXPECT_EQ(r, moxOk);
  }
}

// ---- encoders to 4:2:0
// ---------------------------------------------------------------------------

TEST(WideRows, Encoders420FromFourBytes) {
  MOXTEST_WIDE_SKIP();
  const int w = 536870920, h = 2;  // 2 GiB + 32 bytes of source per row
  const size_t uw = static_cast<size_t>(w);
  using P3 = MoxResult (*)(const Mox8u*, int, Mox8u* const*, const int*, MoxImageSize);
  const std::vector<std::pair<const char*, P3>> p3 = {
      {"moxiBGRToYCbCr420_8u_AC4P3R", moxiBGRToYCbCr420_8u_AC4P3R},
      {"moxiBGRToYCbCr420_709CSC_8u_AC4P3R", moxiBGRToYCbCr420_709CSC_8u_AC4P3R},
      {"moxiBGRToYCbCr420_709HDTV_8u_AC4P3R", moxiBGRToYCbCr420_709HDTV_8u_AC4P3R},
      {"moxiBGRToYCrCb420_8u_AC4P3R", moxiBGRToYCrCb420_8u_AC4P3R},
      {"moxiBGRToYCrCb420_709CSC_8u_AC4P3R", moxiBGRToYCrCb420_709CSC_8u_AC4P3R},
  };
  for (const auto& c : p3) {
    SCOPED_TRACE(c.first);
    SparseSpan span;
    ASSERT_TRUE(span.ok());
    const uint8_t* src = span.Source(4 * uw, h, kPitch);
    Mox8u* const dst[3] = {span.Destination(uw, h, uw), span.Destination(uw / 2, 1, uw),
                           span.Destination(uw / 2, 1, uw)};
    const int pitches[3] = {w, w, w};
    MoxResult r = moxErrNullPointer;
    ASSERT_TRUE(span.Run([&] {
      r = c.second(src, kPitch, dst, pitches, {w, h});
    })) << span.Report();
    EXPECT_EQ(r, moxOk);
  }
  SCOPED_TRACE("moxiRGBToYCbCr420_8u_C4P2R");
  SparseSpan span;
  ASSERT_TRUE(span.ok());
  const uint8_t* src = span.Source(4 * uw, h, kPitch);
  Mox8u* y = span.Destination(uw, h, uw);
  Mox8u* c = span.Destination(uw, 1, uw);
  MoxResult r = moxErrNullPointer;
  ASSERT_TRUE(span.Run([&] {
    r = moxiRGBToYCbCr420_8u_C4P2R(src, kPitch, y, w, c, w, {w, h});
  })) << span.Report();
  EXPECT_EQ(r, moxOk);
}

}  // namespace
