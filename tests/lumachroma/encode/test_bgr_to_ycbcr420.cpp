// Tests of the BGR to YCbCr and YCrCb 4:2:0 exports (BT.601, 709CSC, 709HDTV): every byte
// against the independent model of enc420_reference.h (the truncating vector form in its zones,
// scalar Q16 blocks after them), the zone boundaries by colours the two forms encode apart,
// worked colours, odd sizes (last column and row untouched, moxWarnSizeNotMultiple), the
// exchanged chroma planes of the YCrCb exports and the error order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "lumachroma/encode/enc420_reference.h"
#include "moxcc.h"
#include "support/harness.h"

namespace {

using namespace enc420test;

std::vector<Export> Exports() {
  const Checks p3 = Checks::P3Size2;
  return {
      {"moxiBGRToYCbCr420_8u_AC4P3R",
       {ThreePlanes(moxiBGRToYCbCr420_8u_AC4P3R), PixelBytes::kFour, Order::kBgr,
        ChromaOrder::kCbCr, Bt601(), Form::Truncating, Zones::ByWidth, p3}},
      {"moxiBGRToYCbCr420_8u_C3P3R",
       {ThreePlanes(moxiBGRToYCbCr420_8u_C3P3R), PixelBytes::kThree, Order::kBgr,
        ChromaOrder::kCbCr, Bt601(), Form::Truncating, Zones::ByWidth, p3}},
      {"moxiBGRToYCbCr420_709CSC_8u_AC4P3R",
       {ThreePlanes(moxiBGRToYCbCr420_709CSC_8u_AC4P3R), PixelBytes::kFour, Order::kBgr,
        ChromaOrder::kCbCr, Bt709Csc(), Form::Truncating, Zones::ByWidth, p3}},
      {"moxiBGRToYCbCr420_709CSC_8u_C3P3R",
       {ThreePlanes(moxiBGRToYCbCr420_709CSC_8u_C3P3R), PixelBytes::kThree, Order::kBgr,
        ChromaOrder::kCbCr, Bt709Csc(), Form::Truncating, Zones::ByWidth, p3}},
      {"moxiBGRToYCbCr420_709CSC_8u_C3P2R",
       {TwoPlanes(moxiBGRToYCbCr420_709CSC_8u_C3P2R), PixelBytes::kThree, Order::kBgr,
        ChromaOrder::kCbCr, Bt709Csc(), Form::Truncating, Zones::ByBlocks, Checks::P2Size2}},
      {"moxiBGRToYCbCr420_709HDTV_8u_AC4P3R",
       {ThreePlanes(moxiBGRToYCbCr420_709HDTV_8u_AC4P3R), PixelBytes::kFour, Order::kBgr,
        ChromaOrder::kCbCr, Bt709Hdtv(), Form::Truncating, Zones::ByWidth, p3}},
      {"moxiBGRToYCrCb420_8u_AC4P3R",
       {ThreePlanes(moxiBGRToYCrCb420_8u_AC4P3R), PixelBytes::kFour, Order::kBgr,
        ChromaOrder::kCrCb, Bt601(), Form::Truncating, Zones::ByWidth, p3}},
      {"moxiBGRToYCrCb420_8u_C3P3R",
       {ThreePlanes(moxiBGRToYCrCb420_8u_C3P3R), PixelBytes::kThree, Order::kBgr,
        ChromaOrder::kCrCb, Bt601(), Form::Truncating, Zones::ByWidth, p3}},
      {"moxiBGRToYCrCb420_709CSC_8u_AC4P3R",
       {ThreePlanes(moxiBGRToYCrCb420_709CSC_8u_AC4P3R), PixelBytes::kFour, Order::kBgr,
        ChromaOrder::kCrCb, Bt709Csc(), Form::Truncating, Zones::ByWidth, p3}},
      {"moxiBGRToYCrCb420_709CSC_8u_C3P3R",
       {ThreePlanes(moxiBGRToYCrCb420_709CSC_8u_C3P3R), PixelBytes::kThree, Order::kBgr,
        ChromaOrder::kCrCb, Bt709Csc(), Form::Truncating, Zones::ByWidth, p3}},
  };
}

const Export& Find(const char* name) {
  static const std::vector<Export> all = Exports();
  return FindIn(all, name);
}

TEST(BGRToYCbCr420, ReferenceSweep) {
  for (const Export& e : Exports()) Sweep(e);
}

TEST(BGRToYCbCr420, MisalignedPointers) {
  for (const Export& e : Exports()) MisalignSweep(e);
}

TEST(BGRToYCbCr420, ExtremeSamples) {
  for (const Export& e : Exports()) ExtremeSweep(e);
}

TEST(BGRToYCbCr420, ErrorOrder) {
  for (const Export& e : Exports()) ErrorOrder(e);
}

TEST(BGRToYCbCr420, AlphaIgnored) {
  for (const Export& e : Exports()) AlphaIgnored(e);
}

// Which form a pixel gets depends on the width only; grey 39 gives Y 49 in the vector form and
// 50 in the scalar form (601 and 709CSC).
TEST(BGRToYCbCr420, ZonesByWidth) {
  struct Z {
    int w, vecEnd;
  };
  for (const Export& e : Exports()) {
    if (e.set == &Bt709Hdtv()) continue;
    SCOPED_TRACE(e.name);
    const std::vector<Z> zones =
        e.p2 ? std::vector<Z>{{24, 24}, {31, 24}, {16, 16}, {8, 8}, {6, 0}, {40, 40}, {44, 40}}
             : std::vector<Z>{{8, 0}, {10, 0}, {12, 4}, {16, 16}, {20, 20}, {24, 16}, {28, 20}};
    for (Z z : zones) {
      const ColourOut o = RunColour(e, z.w, {39, 39, 39});
      for (int x = 0; x < z.w / 2 * 2; ++x) {
        EXPECT_EQ(o.y0[x], x < z.vecEnd ? 49 : 50) << "w=" << z.w << " x=" << x;
        EXPECT_EQ(o.y1[x], x < z.vecEnd ? 49 : 50) << "w=" << z.w << " x=" << x;
      }
    }
  }
}

TEST(BGRToYCbCr420, WorkedColours) {
  // A block of (0, 52, 0): vector 113, 108, scalar 112, 108 (601).
  for (const char* n : {"moxiBGRToYCbCr420_8u_AC4P3R", "moxiBGRToYCbCr420_8u_C3P3R"}) {
    SCOPED_TRACE(n);
    const ColourOut v = RunColour(Find(n), 16, {0, 52, 0});
    EXPECT_EQ(v.cb[0], 113);
    EXPECT_EQ(v.cr[0], 108);
    const ColourOut s = RunColour(Find(n), 2, {0, 52, 0});
    EXPECT_EQ(s.cb[0], 112);
    EXPECT_EQ(s.cr[0], 108);
  }
  // White and black, every set but HDTV, both forms.
  for (const Export& e : Exports()) {
    if (e.set == &Bt709Hdtv()) continue;
    SCOPED_TRACE(e.name);
    for (int w : {16, 2}) {
      const ColourOut wh = RunColour(e, w, {255, 255, 255});
      EXPECT_EQ(wh.y0[0], 235);
      EXPECT_EQ(wh.y1[1], 235);
      EXPECT_EQ(wh.cb[0], 128);
      EXPECT_EQ(wh.cr[0], 128);
      const ColourOut bl = RunColour(e, w, {0, 0, 0});
      EXPECT_EQ(bl.y0[0], 16);
      EXPECT_EQ(bl.cb[0], 128);
      EXPECT_EQ(bl.cr[0], 128);
    }
  }
}

TEST(BGRToYCbCr420, Hdtv) {
  const Export& e = Find("moxiBGRToYCbCr420_709HDTV_8u_AC4P3R");
  // (0, 52, 0): vector 108, 104; scalar 107, 103.
  ColourOut v = RunColour(e, 16, {0, 52, 0});
  EXPECT_EQ(v.cb[0], 108);
  EXPECT_EQ(v.cr[0], 104);
  ColourOut s = RunColour(e, 2, {0, 52, 0});
  EXPECT_EQ(s.cb[0], 107);
  EXPECT_EQ(s.cr[0], 103);
  // R = 223: Y 48 vector, 47 scalar; (0, 1, 0): chroma 128 vector, 127 scalar.
  EXPECT_EQ(RunColour(e, 16, {223, 0, 0}).y0[0], 48);
  EXPECT_EQ(RunColour(e, 2, {223, 0, 0}).y0[0], 47);
  v = RunColour(e, 16, {0, 1, 0});
  EXPECT_EQ(v.cb[0], 128);
  EXPECT_EQ(v.cr[0], 128);
  s = RunColour(e, 2, {0, 1, 0});
  EXPECT_EQ(s.cb[0], 127);
  EXPECT_EQ(s.cr[0], 127);
  // Clamps to 1..254 in both forms, at every pixel of both rows.
  for (int w : {16, 20, 2, 6}) {
    SCOPED_TRACE(w);
    const ColourOut wh = RunColour(e, w, {255, 255, 255});
    const ColourOut bl = RunColour(e, w, {0, 0, 0});
    for (int x = 0; x < w; ++x) {
      EXPECT_EQ(wh.y0[x], 254);
      EXPECT_EQ(wh.y1[x], 254);
      EXPECT_EQ(bl.y0[x], 1);
      EXPECT_EQ(bl.y1[x], 1);
    }
    EXPECT_EQ(RunColour(e, w, {255, 255, 0}).cb[0], 1);
    EXPECT_EQ(RunColour(e, w, {0, 255, 255}).cr[0], 1);
    EXPECT_EQ(RunColour(e, w, {0, 0, 255}).cb[0], 254);
  }
}

// 3x3: Y at rows 0-1, columns 0-1, one Cb and one Cr, the rest untouched, +35; 4x2 is moxOk.
TEST(BGRToYCbCr420, OddSizes) {
  for (const Export& e : Exports()) {
    SCOPED_TRACE(e.name);
    Source s(e, 3, 3, Pitch::Padded, 0, 4);
    Dest d(e, 3, 3, Pitch::Padded, 0, 5);
    const std::vector<uint8_t> y = d.y.region();
    EXPECT_EQ(Call(e, s, d, {3, 3}), moxWarnSizeNotMultiple);
    const std::vector<uint8_t> got = d.y.region();
    for (int i : {2, 5, 6, 7, 8}) EXPECT_EQ(got[i], y[i]) << i;
    EXPECT_TRUE(d.guardsIntact());
    Source s2(e, 4, 2, Pitch::Tight, 0, 4);
    Dest d2(e, 4, 2, Pitch::Tight, 0, 5);
    EXPECT_EQ(Call(e, s2, d2, {4, 2}), moxOk);
  }
}

// The YCrCb exports write exactly the YCbCr bytes with the chroma planes exchanged.
TEST(BGRToYCbCr420, YCrCbExchangesPlanes) {
  const char* pairs[][2] = {
      {"moxiBGRToYCrCb420_8u_AC4P3R", "moxiBGRToYCbCr420_8u_AC4P3R"},
      {"moxiBGRToYCrCb420_8u_C3P3R", "moxiBGRToYCbCr420_8u_C3P3R"},
      {"moxiBGRToYCrCb420_709CSC_8u_AC4P3R", "moxiBGRToYCbCr420_709CSC_8u_AC4P3R"},
      {"moxiBGRToYCrCb420_709CSC_8u_C3P3R", "moxiBGRToYCbCr420_709CSC_8u_C3P3R"},
  };
  for (auto& p : pairs) {
    SCOPED_TRACE(p[0]);
    const Export& crcb = Find(p[0]);
    const Export& cbcr = Find(p[1]);
    const int w = 45, h = 7;
    Source s(crcb, w, h, Pitch::Padded, 0, 8);
    moxtest::Plane y1(w, h), y2(w, h);
    moxtest::Plane a1(w / 2, h / 2, Pitch::Padded, 1, 3, 0),
        b1(w / 2, h / 2, Pitch::Padded, 2, 4, 7);
    moxtest::Plane a2(w / 2, h / 2, Pitch::Padded, 1, 3, 0),
        b2(w / 2, h / 2, Pitch::Padded, 2, 4, 7);
    Mox8u* d1[3] = {y1.data(), a1.data(), b1.data()};
    Mox8u* d2[3] = {y2.data(), a2.data(), b2.data()};
    const int p1[3] = {y1.pitch(), a1.pitch(), b1.pitch()};
    EXPECT_EQ(crcb.p3(s.plane.data(), s.plane.pitch(), d1, p1, {w, h}), moxWarnSizeNotMultiple);
    EXPECT_EQ(cbcr.p3(s.plane.data(), s.plane.pitch(), d2, p1, {w, h}), moxWarnSizeNotMultiple);
    EXPECT_EQ(y1.region(), y2.region());
    // dst[1] of the YCrCb export holds the YCbCr export's Cr and dst[2] its Cb
    int diff = 0;
    for (int j = 0; j < h / 2; ++j)
      for (int i = 0; i < w / 2; ++i) {
        diff += a1.row(j)[i] != b2.row(j)[i];
        diff += b1.row(j)[i] != a2.row(j)[i];
      }
    EXPECT_EQ(diff, 0);
  }
}

// The two-plane routine gives the same bytes for 16-aligned and unaligned pointers and pitches.
TEST(BGRToYCbCr420, TwoPlaneAlignment) {
  const Export& e = Find("moxiBGRToYCbCr420_709CSC_8u_C3P2R");
  for (int w : {32, 48, 64, 240}) {
    SCOPED_TRACE(w);
    const int h = 6;
    Source sa(e, w, h, Pitch::Padded, 0, 3);  // 16-aligned rows and pitches
    Source su(e, w, h, Pitch::Padded, 7, 3);
    su.plane.fill(sa.plane.region());
    moxtest::Plane ya(w, h), ca(w, h / 2);                                           // aligned
    moxtest::Plane yu(w, h, Pitch::Padded, 5, 1, 3), cu(w, h / 2, Pitch::Tight, 9);  // not
    ASSERT_EQ(sa.plane.pitch() % 16, 0);
    ASSERT_EQ(ya.pitch() % 16, 0);
    ASSERT_EQ(ca.pitch() % 16, 0);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(sa.plane.data()) % 16, 0u);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(ya.data()) % 16, 0u);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(ca.data()) % 16, 0u);
    moxtest::ForBothPaths(e.name, [&](int) {
      EXPECT_EQ(e.p2(sa.plane.data(), sa.plane.pitch(), ya.data(), ya.pitch(), ca.data(),
                     ca.pitch(), {w, h}),
                moxOk);
      EXPECT_EQ(e.p2(su.plane.data(), su.plane.pitch(), yu.data(), yu.pitch(), cu.data(),
                     cu.pitch(), {w, h}),
                moxOk);
      EXPECT_EQ(ya.region(), yu.region());
      EXPECT_EQ(ca.region(), cu.region());
    });
  }
}

}  // namespace
