// Tests of the RGB to YCbCr and YCrCb 4:2:0 exports (BT.601): every byte against the independent
// model of enc420_reference.h (the rounded Q14 vector form for the YCbCr exports, the truncating
// form of the BGR planar routine on R,G,B bytes for the YCrCb export, each in its zones, then
// scalar Q16 blocks), the zone boundaries by colours the two forms encode apart,
// moxWarnSizeNotMultiple on odd sizes (also when width or height 1 writes nothing), alignment
// and the error order.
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
  return {
      {"moxiRGBToYCbCr420_8u_C3P2R",
       {TwoPlanes(moxiRGBToYCbCr420_8u_C3P2R), PixelBytes::kThree, Order::kRgb, ChromaOrder::kCbCr,
        Bt601(), Form::Rounded, Zones::ByBlocks, Checks::P2Size1}},
      {"moxiRGBToYCbCr420_8u_C4P2R",
       {TwoPlanes(moxiRGBToYCbCr420_8u_C4P2R), PixelBytes::kFour, Order::kRgb, ChromaOrder::kCbCr,
        Bt601(), Form::Rounded, Zones::ByBlocks, Checks::P2Size1}},
      {"moxiRGBToYCbCr420_8u_C3P3R",
       {ThreePlanes(moxiRGBToYCbCr420_8u_C3P3R), PixelBytes::kThree, Order::kRgb,
        ChromaOrder::kCbCr, Bt601(), Form::Rounded, Zones::ByBlocks, Checks::P3SizeFirst}},
      {"moxiRGBToYCrCb420_8u_AC4P3R",
       {ThreePlanes(moxiRGBToYCrCb420_8u_AC4P3R), PixelBytes::kFour, Order::kRgb,
        ChromaOrder::kCrCb, Bt601(), Form::Truncating, Zones::ByWidth, Checks::P3Size2}},
  };
}

const Export& Find(const char* name) {
  static const std::vector<Export> all = Exports();
  return FindIn(all, name);
}

TEST(RGBToYCbCr420, ReferenceSweep) {
  for (const Export& e : Exports()) Sweep(e);
}

TEST(RGBToYCbCr420, MisalignedPointers) {
  for (const Export& e : Exports()) MisalignSweep(e);
}

TEST(RGBToYCbCr420, ExtremeSamples) {
  for (const Export& e : Exports()) ExtremeSweep(e);
}

TEST(RGBToYCbCr420, ErrorOrder) {
  for (const Export& e : Exports()) ErrorOrder(e);
}

TEST(RGBToYCbCr420, AlphaIgnored) {
  for (const Export& e : Exports()) AlphaIgnored(e);
}

// Grey 1 gives Y 16 in the rounded vector form and 17 in the scalar form.
TEST(RGBToYCbCr420, ZonesByBlocks) {
  struct Z {
    int w, vecEnd;
  };
  for (const char* n :
       {"moxiRGBToYCbCr420_8u_C3P2R", "moxiRGBToYCbCr420_8u_C4P2R", "moxiRGBToYCbCr420_8u_C3P3R"}) {
    SCOPED_TRACE(n);
    for (Z z : {Z{6, 0}, Z{8, 8}, Z{12, 8}, Z{16, 16}, Z{20, 16}, Z{24, 24}, Z{31, 24}}) {
      const ColourOut o = RunColour(Find(n), z.w, {1, 1, 1});
      for (int x = 0; x < z.w / 2 * 2; ++x) {
        EXPECT_EQ(o.y0[x], x < z.vecEnd ? 16 : 17) << "w=" << z.w << " x=" << x;
        EXPECT_EQ(o.y1[x], x < z.vecEnd ? 16 : 17) << "w=" << z.w << " x=" << x;
      }
    }
    // A block of pure red gives Cr 239 in the vector form and 240 in the scalar form; pure blue
    // likewise for Cb.
    EXPECT_EQ(RunColour(Find(n), 8, {255, 0, 0}).cr[0], 239);
    EXPECT_EQ(RunColour(Find(n), 2, {255, 0, 0}).cr[0], 240);
    EXPECT_EQ(RunColour(Find(n), 8, {0, 0, 255}).cb[0], 239);
    EXPECT_EQ(RunColour(Find(n), 2, {0, 0, 255}).cb[0], 240);
  }
}

// The YCrCb export takes the zones of the four-byte BGR planar routine (grey 39: 49 vector).
TEST(RGBToYCbCr420, YCrCbZonesByWidth) {
  const Export& e = Find("moxiRGBToYCrCb420_8u_AC4P3R");
  struct Z {
    int w, vecEnd;
  };
  for (Z z : {Z{8, 0}, Z{12, 4}, Z{16, 16}, Z{20, 20}, Z{24, 16}, Z{28, 20}}) {
    const ColourOut o = RunColour(e, z.w, {39, 39, 39});
    for (int x = 0; x < z.w; ++x) EXPECT_EQ(o.y0[x], x < z.vecEnd ? 49 : 50) << z.w << " " << x;
  }
  // (0, 52, 0): Cb 113, Cr 108 vector; 112, 108 scalar; Cb goes to dst[2], Cr to dst[1].
  const ColourOut v = RunColour(e, 16, {0, 52, 0});
  EXPECT_EQ(v.cb[0], 113);
  EXPECT_EQ(v.cr[0], 108);
  const ColourOut s = RunColour(e, 2, {0, 52, 0});
  EXPECT_EQ(s.cb[0], 112);
  EXPECT_EQ(s.cr[0], 108);
}

TEST(RGBToYCbCr420, WhiteAndBlack) {
  for (const Export& e : Exports()) {
    SCOPED_TRACE(e.name);
    for (int w : {16, 8, 2}) {
      const ColourOut wh = RunColour(e, w, {255, 255, 255});
      const ColourOut bl = RunColour(e, w, {0, 0, 0});
      for (int x = 0; x < w; ++x) {
        EXPECT_EQ(wh.y0[x], 235);
        EXPECT_EQ(bl.y1[x], 16);
      }
      for (int i = 0; i < w / 2; ++i) {
        EXPECT_EQ(wh.cb[i], 128);
        EXPECT_EQ(wh.cr[i], 128);
        EXPECT_EQ(bl.cb[i], 128);
        EXPECT_EQ(bl.cr[i], 128);
      }
    }
  }
}

// The YCrCb export equals the four-byte BGR YCrCb export on the image with bytes 0 and 2 of
// every pixel exchanged.
TEST(RGBToYCbCr420, YCrCbMatchesBgrRoutine) {
  const Export& e = Find("moxiRGBToYCrCb420_8u_AC4P3R");
  for (int w : {2, 13, 36, 67}) {
    SCOPED_TRACE(w);
    const int h = 5;
    Source rgb(e, w, h, Pitch::Padded, 1, uint32_t(w));
    Source bgr(e, w, h, Pitch::Padded, 1, uint32_t(w));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) std::swap(bgr.plane.row(y)[4 * x], bgr.plane.row(y)[4 * x + 2]);
    Dest d1(e, w, h, Pitch::Padded, 0, 2), d2(e, w, h, Pitch::Padded, 0, 2);
    Mox8u* p1[3] = {d1.y.data(), d1.c2.data(), d1.c1.data()};
    Mox8u* p2[3] = {d2.y.data(), d2.c2.data(), d2.c1.data()};
    const int pitches[3] = {d1.y.pitch(), d1.c2.pitch(), d1.c1.pitch()};
    moxtest::ForBothPaths(e.name, [&](int) {
      EXPECT_EQ(
          moxiRGBToYCrCb420_8u_AC4P3R(rgb.plane.data(), rgb.plane.pitch(), p1, pitches, {w, h}),
          ExpectedResult(w, h));
      EXPECT_EQ(
          moxiBGRToYCrCb420_8u_AC4P3R(bgr.plane.data(), bgr.plane.pitch(), p2, pitches, {w, h}),
          ExpectedResult(w, h));
      EXPECT_EQ(d1.y.region(), d2.y.region());
      EXPECT_EQ(d1.c1.region(), d2.c1.region());
      EXPECT_EQ(d1.c2.region(), d2.c2.region());
    });
  }
}

// Aligned (source, planes and pitches multiples of 16) and unaligned calls give the same bytes.
TEST(RGBToYCbCr420, AlignmentGivesSameBytes) {
  for (const Export& e : Exports()) {
    SCOPED_TRACE(e.name);
    for (int w : {16, 48, 72, 256}) {
      const int h = 4;
      Source sa(e, w, h, Pitch::Padded, 0, 3), su(e, w, h, Pitch::Padded, 11, 3);
      su.plane.fill(sa.plane.region());
      moxtest::Plane ya(w, h), ca(w, h / 2), ka(w / 2, h / 2);
      moxtest::Plane yu(w, h, Pitch::Padded, 1, 1, 5), cu(w, h / 2, Pitch::Tight, 7),
          ku(w / 2, h / 2, Pitch::Padded, 2, 1, 1);
      MoxResult ra, ru;
      if (e.p2) {
        ra = e.p2(sa.plane.data(), sa.plane.pitch(), ya.data(), ya.pitch(), ca.data(), ca.pitch(),
                  {w, h});
        ru = e.p2(su.plane.data(), su.plane.pitch(), yu.data(), yu.pitch(), cu.data(), cu.pitch(),
                  {w, h});
      } else {
        Mox8u* pa[3] = {ya.data(), ca.data(), ka.data()};
        Mox8u* pu[3] = {yu.data(), cu.data(), ku.data()};
        const int qa[3] = {ya.pitch(), ca.pitch(), ka.pitch()};
        const int qu[3] = {yu.pitch(), cu.pitch(), ku.pitch()};
        ra = e.p3(sa.plane.data(), sa.plane.pitch(), pa, qa, {w, h});
        ru = e.p3(su.plane.data(), su.plane.pitch(), pu, qu, {w, h});
        EXPECT_EQ(ka.region(), ku.region());
      }
      EXPECT_EQ(ra, moxOk);
      EXPECT_EQ(ru, moxOk);
      EXPECT_EQ(ya.region(), yu.region());
      if (e.p2) {
        EXPECT_EQ(ca.region(), cu.region());
      } else {
        // the first w/2 bytes of each chroma row are the written ones
        for (int j = 0; j < h / 2; ++j)
          EXPECT_EQ(0, std::memcmp(ca.row(j), cu.row(j), size_t(w / 2)));
      }
    }
  }
}

}  // namespace
