// YCrCb 4:2:0 to BGR / RGB: two-plane forms (Cr, Cb pairs), three planes Y, Cr, Cb to RGBA, and
// the filtered (horizontally interpolated) three-plane form to BGRA.
#include "lumachroma/decode8/dec420_reference.h"
#include "support/harness.h"

namespace {

using namespace dec420ref;

// Checks 4:2:0 decoders that take Cr ahead of Cb by comparing their output with arithmetic models
// kept beside each entry point. A Case pairs the call with a model that receives the luma and
// chroma values plus the chroma pair index j and pair count P, so it can switch formula where the
// decoder moves from blocks to its tail. The tests pass these cases to the shared sweep, buffer
// and error helpers, then pin exact pixels and zone borders by hand.
constexpr int kAlpha = 0x81;

Rgb RefP2(int Y, int cb, int cr, int, int, bool) {
  // The position arguments are ignored because one formula holds for the whole row, so the worked
  // examples expect the same pixel at widths 2, 8, 16 and 22.
  return Q12Raw(Y, cb, cr, k601Q12Set2, 1779, 1084, 2210);
}

Case MakeP2(const char* name, int bpp, bool rgb, TwoPlaneC3 c3, TwoPlaneC4 c4) {
  return TwoPlaneCase(name, true, bpp, rgb, kAlpha, RefP2, c3, c4);
}

std::vector<Case> TwoPlaneCases() {
  return {MakeP2("moxiYCrCb420ToBGR_8u_P2C3R", 3, false, moxiYCrCb420ToBGR_8u_P2C3R, nullptr),
          MakeP2("moxiYCrCb420ToRGB_8u_P2C3R", 3, true, moxiYCrCb420ToRGB_8u_P2C3R, nullptr),
          MakeP2("moxiYCrCb420ToBGR_8u_P2C4R", 4, false, nullptr, moxiYCrCb420ToBGR_8u_P2C4R),
          MakeP2("moxiYCrCb420ToRGB_8u_P2C4R", 4, true, nullptr, moxiYCrCb420ToRGB_8u_P2C4R)};
}

Case RgbaP3C4() {
  return {"moxiYCrCb420ToRGB_8u_P3C4R",
          Source::Planar3,
          true,
          4,
          true,
          kAlpha,
          false,
          [](int Y, int cb, int cr, int j, int P, bool) {
            // j counts chroma pairs, not pixels. P & ~3 keeps whole blocks of four pairs: width 14
            // has P = 7, so pairs 0 to 3 (pixels 0 to 7) take Q13 and pairs 4 to 6 the scalar
            // formula.
            return j < (P & ~3) ? Q13(Y, cb, cr, k601Q13, false)
                                : Scalar(Y, cb, cr, 16, true, true, k601Q16);
          },
          [](const Mox8u* const* s, const int* p, Mox8u* d, int dp, MoxImageSize sz) {
            return moxiYCrCb420ToRGB_8u_P3C4R(s, p, d, dp, sz, kAlpha);
          }};
}

Case Filter() {
  return {"moxiYCrCb420ToBGR_Filter_8u_P3C4R",
          Source::Planar3,
          true,
          4,
          false,
          kAlpha,
          true,
          [](int Y, int cb, int cr, int j, int P, bool) {
            // Interpolation needs the next chroma sample, so P - 1 keeps the last pair out of the
            // blocks. Width 16 has P = 8 and 7 / 8 = 0, which makes the row all scalar; width 18
            // has P = 9 and one block of 8 pairs.
            return j < 8 * ((P - 1) / 8) ? Q12Trunc(Y, cb, cr, k601Q12Set1)
                                         : Scalar(Y, cb, cr, 12, true, false, k601Q12Set1);
          },
          [](const Mox8u* const* s, const int* p, Mox8u* d, int dp, MoxImageSize sz) {
            return moxiYCrCb420ToBGR_Filter_8u_P3C4R(s, p, d, dp, sz, kAlpha);
          }};
}

TEST(YCrCb420ToRGB, ReferenceSweep) {
  std::vector<Case> all = TwoPlaneCases();
  all.push_back(RgbaP3C4());
  all.push_back(Filter());
  for (const Case& c : all) {
    Sweep(c);
    if (HasFailure()) return;
  }
}

TEST(YCrCb420ToRGB, ExactBuffers) {
  for (const Case& c : TwoPlaneCases()) ExactBuffers(c);
  ExactBuffers(RgbaP3C4());
  ExactBuffers(Filter());
}

TEST(YCrCb420ToRGB, ErrorOrder) {
  // The four-channel two-plane forms are expected to test the size at a different point from the
  // three-channel ones, so the flag follows bpp.
  for (const Case& c : TwoPlaneCases()) ExpectTwoPlaneErrors(c, /*sizeFirst=*/c.bpp == 4);
  for (const Case& c : {RgbaP3C4(), Filter()}) ExpectPlanar3Errors(c);
}

TEST(YCrCb420ToRGB, TwoPlaneWorkedExamples) {
  struct Ex {
    int Y, cb, cr;
    Rgb want;
  };
  const Ex ex[] = {{16, 128, 128, {0, 0, 0}},
                   {235, 128, 128, {255, 254, 255}},
                   {0, 0, 0, {0, 135, 0}},
                   {100, 100, 100, {53, 131, 41}}};
  moxtest::ForPathsOf(moxtest::NamesOf(TwoPlaneCases()), [&](int) {
    for (const Case& c : TwoPlaneCases())
      for (const Ex& e : ex)
        for (int w : {2, 8, 16, 22}) {
          SCOPED_TRACE(c.name + " width " + std::to_string(w));
          MoxResult r;
          const auto img = Uniform(c, w, 2, e.Y, e.cb, e.cr, 1, &r);
          EXPECT_EQ(r, moxOk);
          for (int x = 0; x < w; ++x) EXPECT_EQ(PixelAt(c, img, x), e.want) << "x " << x;
          if (c.bpp == 4) {
            EXPECT_EQ(img[3], kAlpha);
          }
        }
  });
}

// Chroma pairs stored Cb first are decoded with Cb and Cr exchanged: the even byte is Cr.
TEST(YCrCb420ToRGB, TwoPlaneEvenByteIsCr) {
  Case c = TwoPlaneCases()[0];
  Case cbFirst = c;
  cbFirst.secondIsCr = false;  // Uniform stores the pairs Cb, Cr
  // Both calls store the chroma bytes 60, 200: the left as Cb 60 then Cr 200, the right as Cr 60
  // then Cb 200. Equal output shows that the decoder goes by byte position.
  EXPECT_EQ(Uniform(cbFirst, 8, 2, 120, 60, 200), Uniform(c, 8, 2, 120, 200, 60));
}

TEST(YCrCb420ToRGB, PlanarRgbaZones) {
  const Case c = RgbaP3C4();
  // Y = 0, Cr = 0, Cb = 110: green 93 in the vector zone, 92 in the scalar zone.
  const auto img = Uniform(c, 14, 2, 0, 110, 0);
  for (int x = 0; x < 14; ++x) EXPECT_EQ(PixelAt(c, img, x).g, x < 8 ? 93 : 92) << "x " << x;
  const auto white = Uniform(c, 14, 2, 235, 128, 128);
  for (int x = 0; x < 14; ++x) EXPECT_EQ(PixelAt(c, white, x), (Rgb{255, 255, 255}));
  EXPECT_EQ(white[3], kAlpha);
}

TEST(YCrCb420ToRGB, FilterZones) {
  const Case c = Filter();
  // width 18: P = 9, samples 0..7 vector, sample 8 scalar. Y = 0, Cr = 0, Cb = 22.
  const auto img = Uniform(c, 18, 2, 0, 22, 0);
  // Uniform chroma interpolates to itself, so the step from 127 to 126 at pixel 16 comes from the
  // change of formula alone.
  for (int x = 0; x < 18; ++x) EXPECT_EQ(PixelAt(c, img, x).g, x < 16 ? 127 : 126) << "x " << x;
  const auto white = Uniform(c, 20, 2, 235, 128, 128, 3);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(PixelAt(c, white, x), (Rgb{254, 254, 254}));
}

// Width 4, one row pair, Cr = {0, 100}, Cb = 128, Y = 128: pixel 1 uses Cr 50, pixels 2 and 3
// (the last pair) Cr 100; width 3 converts one pair from sample 0 and leaves pixel 2.
TEST(YCrCb420ToRGB, FilterSiting) {
  using moxtest::Plane;
  moxtest::ForBothPaths(Filter().name, [](int) {
    for (int w : {4, 3}) {
      Plane y(w, 2), cr(2, 1), cb(2, 1), d(4 * w, 2);
      y.fill(std::vector<uint8_t>(2 * w, 128));
      cr.fill(std::vector<uint8_t>{0, 100});
      cb.fill(std::vector<uint8_t>{128, 128});
      const auto before = d.region();
      const Mox8u* s[3] = {y.data(), cr.data(), cb.data()};
      const int p[3] = {y.pitch(), cr.pitch(), cb.pitch()};
      EXPECT_EQ(moxiYCrCb420ToBGR_Filter_8u_P3C4R(s, p, d.data(), d.pitch(), MoxImageSize{w, 2}, 7),
                w == 4 ? moxOk : moxWarnSizeNotMultiple);
      const auto out = d.region();
      auto px = [&](int x) { return Rgb{out[4 * x + 2], out[4 * x + 1], out[4 * x]}; };
      // With at most two pairs, 8 * ((P - 1) / 8) is 0, so the scalar formula applies to the whole
      // row.
      auto ref = [](int crv) { return Scalar(128, 128, crv, 12, true, false, k601Q12Set1); };
      EXPECT_EQ(px(0), ref(0));
      if (w == 4) {
        EXPECT_EQ(px(1), ref(50));
        EXPECT_EQ(px(2), ref(100));
        EXPECT_EQ(px(3), ref(100));
      } else {
        // Width 3 has P = 1, so sample 0 is also the last one: pixel 1 repeats Cr 0 and must not
        // average with the 100 stored beside it.
        EXPECT_EQ(px(1), ref(0));
        for (int b = 8; b < 12; ++b) EXPECT_EQ(out[b], before[b]);
      }
      EXPECT_EQ(out[3], 7);
      EXPECT_TRUE(d.guardsIntact());
    }
  });
}

}  // namespace
