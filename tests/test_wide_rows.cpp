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
//   PackedRowKernels and OtherShapes below list theirs (accesses and result code only).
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

// ---- more row drivers: accesses and result code
// --------------------------------------------------

// The width at which a row of `bytes` bytes per pixel passes 2^31 bytes (by 16 to 32 bytes).
int WideWidth(int bytes) { return static_cast<int>((size_t{1} << 31) / bytes + 8); }

// Packed source to packed destination, one row: (src, srcPitch, dst, dstPitch, size).
using PackedFn = MoxResult (*)(const Mox8u*, int, Mox8u*, int, MoxImageSize);
struct PackedCase {
  const char* name;
  PackedFn fn;
  int srcBytes, dstBytes;  // per pixel
};

// Row kernels reached (one export each): dec_forms MixedRow over AC4 source and destination
// (YUVToRGB AC4R); the 4:2:2 encoder rows to C2 (RGBToYCbCr422 C3C2R) and the CbYCr filter row
// (RGBToCbYCr422 C3C2R); the 4:2:2 decoder rows (YCbCr422ToBGR C2C3R); the layout 4:2:2 to grey
// row and tail; the colour-model rows BytePixelRow (RGBToXYZ C3R), HSV and HLS pixel rows, the
// LUV to RGB 8u row, the 4:4:4 encoder AC4 row (RGBToYCbCr AC4R); GammaRow of stride 4. (The
// scalar Lab and RGB to LUV 8u rows take too long on a row of this size for the test program.)
TEST(WideRows, PackedRowKernels) {
  const std::vector<PackedCase> cases = {
      {"moxiYUVToRGB_8u_AC4R", moxiYUVToRGB_8u_AC4R, 4, 4},
      {"moxiRGBToYCbCr422_8u_C3C2R", moxiRGBToYCbCr422_8u_C3C2R, 3, 2},
      {"moxiRGBToCbYCr422_8u_C3C2R", moxiRGBToCbYCr422_8u_C3C2R, 3, 2},
      {"moxiYCbCr422ToBGR_8u_C2C3R", moxiYCbCr422ToBGR_8u_C2C3R, 2, 3},
      {"moxiYCbCr422ToGray_8u_C2C1R", moxiYCbCr422ToGray_8u_C2C1R, 2, 1},
      {"moxiRGBToXYZ_8u_C3R", moxiRGBToXYZ_8u_C3R, 3, 3},
      {"moxiRGBToHSV_8u_AC4R", moxiRGBToHSV_8u_AC4R, 4, 4},
      {"moxiHSVToRGB_8u_AC4R", moxiHSVToRGB_8u_AC4R, 4, 4},
      {"moxiRGBToHLS_8u_AC4R", moxiRGBToHLS_8u_AC4R, 4, 4},
      {"moxiLUVToRGB_8u_AC4R", moxiLUVToRGB_8u_AC4R, 4, 4},
      {"moxiRGBToYCbCr_8u_AC4R", moxiRGBToYCbCr_8u_AC4R, 4, 4},
      {"moxiGammaFwd_8u_AC4R", moxiGammaFwd_8u_AC4R, 4, 4},
  };
  for (const PackedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int w = WideWidth(std::max(c.srcBytes, c.dstBytes)) & ~7;
    const size_t uw = static_cast<size_t>(w);
    SparseSpan span;
    ASSERT_TRUE(span.ok());
    const uint8_t* src = span.Source(c.srcBytes * uw, 1, kPitch);
    uint8_t* dst = span.Destination(c.dstBytes * uw, 1, kPitch);
    MoxResult r = moxErrNullPointer;
    ASSERT_TRUE(span.Run([&] { r = c.fn(src, kPitch, dst, kPitch, {w, 1}); })) << span.Report();
    EXPECT_EQ(r, moxOk);
  }
}

// Exports of other shapes: the 4:2:2 decoder to C4 with alpha, the integer colour twist, the
// 4:2:0 three-plane decoder driver to C4 (row pairs), the 4:1:1 decoder to packed 16-bit (Dst16),
// the whole-image 4:2:0 decoder and encoder (pitches 3 * width), the 4:1:1 encoder from AC4 and
// the encoders from packed 16-bit to 4:2:0 (YCbCr and YUV kernels), and the CFA demosaic's
// interior driver and band row (CfaInteriorDriver, CfaBilinearRow).
TEST(WideRows, OtherShapes) {
  const Mox32f twist[3][4] = {{0.5f, 0.25f, 0.25f, 1}, {0, 1, 0, 0}, {0.25f, 0, 0.75f, -2}};
  struct Case {
    const char* name;
    std::function<MoxResult(SparseSpan&)> call;
  };
  const int w4 = WideWidth(4) & ~7, w3 = WideWidth(3) & ~7, w2 = WideWidth(2) & ~7;
  const size_t u4 = size_t(w4), u3 = size_t(w3), u2 = size_t(w2);
  const std::vector<Case> cases = {
      {"moxiYCbCr422ToBGR_8u_C2C4R",
       [&](SparseSpan& s) {
         return moxiYCbCr422ToBGR_8u_C2C4R(s.Source(2 * u4, 1, kPitch), kPitch,
                                           s.Destination(4 * u4, 1, kPitch), kPitch, {w4, 1}, 7);
       }},
      {"moxiColorTwist32f_8u_AC4R",
       [&](SparseSpan& s) {
         return moxiColorTwist32f_8u_AC4R(s.Source(4 * u4, 1, kPitch), kPitch,
                                          s.Destination(4 * u4, 1, kPitch), kPitch, {w4, 1}, twist);
       }},
      {"moxiYCbCr420ToBGR_8u_P3C4R",
       [&](SparseSpan& s) {
         const Mox8u* const src[3] = {s.Source(u4, 2, kPitch), s.Source(u4 / 2, 1, kPitch),
                                      s.Source(u4 / 2, 1, kPitch)};
         const int pitches[3] = {kPitch, kPitch, kPitch};
         return moxiYCbCr420ToBGR_8u_P3C4R(src, pitches, s.Destination(4 * u4, 2, kPitch), kPitch,
                                           {w4, 2}, 9);
       }},
      {"moxiYCbCr411ToBGR565_8u16u_P3C3R",
       [&](SparseSpan& s) {
         const Mox8u* const src[3] = {s.Source(u2, 1, kPitch), s.Source(u2 / 4, 1, kPitch),
                                      s.Source(u2 / 4, 1, kPitch)};
         const int pitches[3] = {kPitch, kPitch, kPitch};
         return moxiYCbCr411ToBGR565_8u16u_P3C3R(
             src, pitches, reinterpret_cast<Mox16u*>(s.Destination(2 * u2, 1, kPitch)), kPitch,
             {w2, 1});
       }},
      {"moxiYUV420ToRGB_8u_P3C3",
       [&](SparseSpan& s) {
         const Mox8u* const src[3] = {s.Source(u3, 2, u3), s.Source(u3 / 2, 1, u3 / 2),
                                      s.Source(u3 / 2, 1, u3 / 2)};
         return moxiYUV420ToRGB_8u_P3C3(src, s.Destination(3 * u3, 2, 3 * u3), {w3, 2});
       }},
      {"moxiRGBToYUV420_8u_C3P3",
       [&](SparseSpan& s) {
         Mox8u* const dst[3] = {s.Destination(u3, 2, u3), s.Destination(u3 / 2, 1, u3 / 2),
                                s.Destination(u3 / 2, 1, u3 / 2)};
         return moxiRGBToYUV420_8u_C3P3(s.Source(3 * u3, 2, 3 * u3), dst, {w3, 2});
       }},
      {"moxiBGRToYCbCr411_8u_AC4P3R",
       [&](SparseSpan& s) {
         Mox8u* const dst[3] = {s.Destination(u4, 1, kPitch), s.Destination(u4 / 4, 1, kPitch),
                                s.Destination(u4 / 4, 1, kPitch)};
         const int pitches[3] = {kPitch, kPitch, kPitch};
         return moxiBGRToYCbCr411_8u_AC4P3R(s.Source(4 * u4, 1, kPitch), kPitch, dst, pitches,
                                            {w4, 1});
       }},
      {"moxiBGR565ToYCbCr420_16u8u_C3P3R",
       [&](SparseSpan& s) {
         Mox8u* const dst[3] = {s.Destination(u2, 2, u2), s.Destination(u2 / 2, 1, kPitch),
                                s.Destination(u2 / 2, 1, kPitch)};
         const int pitches[3] = {w2, kPitch, kPitch};
         return moxiBGR565ToYCbCr420_16u8u_C3P3R(
             reinterpret_cast<const Mox16u*>(s.Source(2 * u2, 2, kPitch)), kPitch, dst, pitches,
             {w2, 2});
       }},
      {"moxiCFAToRGB_8u_C1C3R",
       [&](SparseSpan& s) {
         // Row 2 of a five-row mosaic: the interior kernel with the band columns at both ends.
         const uint8_t* src = s.Source(u3, 5, u3);
         return moxiCFAToRGB_8u_C1C3R(src, {0, 2, w3, 1}, {w3, 5}, w3,
                                      s.Destination(3 * u3, 1, kPitch), kPitch, moxiCfaGRBG, 0);
       }},
      {"moxiBGR565ToYUV420_16u8u_C3P3R",
       [&](SparseSpan& s) {
         Mox8u* const dst[3] = {s.Destination(u2, 2, u2), s.Destination(u2 / 2, 1, kPitch),
                                s.Destination(u2 / 2, 1, kPitch)};
         const int pitches[3] = {w2, kPitch, kPitch};
         return moxiBGR565ToYUV420_16u8u_C3P3R(
             reinterpret_cast<const Mox16u*>(s.Source(2 * u2, 2, kPitch)), kPitch, dst, pitches,
             {w2, 2});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SparseSpan span;
    ASSERT_TRUE(span.ok());
    MoxResult r = moxErrNullPointer;
    ASSERT_TRUE(span.Run([&] { r = c.call(span); })) << span.Report();
    EXPECT_EQ(r, moxOk);
  }
}

}  // namespace
