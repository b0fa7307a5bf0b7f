// YCbCr 4:4:4 to RGB / BGR: worked values, a reference sweep over the zone widths, pitches and
// alignments on both code paths, and the argument checks in their order.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include "lumachroma/decode8/dec444_cases.h"
#include "moxcc.h"
#include "support/harness.h"

namespace {

using namespace dec444;

// Pixel formulas per export.
Px BgrP3C3(int, int, int Y, int Cb, int Cr) { return Vec(kQ13RoundNeg, k601Q13, Y, Cb, Cr); }
// The x and w arguments go unused, so one formula covers the whole row, remainder included. The
// three-channel export uses kQ13RoundNeg and this one kQ13RoundSub, which can differ by one: for
// 100, 100, 100 green is 131 there and 132 here.
Px BgrP3C4(int, int, int Y, int Cb, int Cr) { return Vec(kQ13RoundSub, k601Q13, Y, Cb, Cr); }
Px CscP3C3(int, int, int Y, int Cb, int Cr) { return Vec(kQ13RoundNeg, kCscQ13, Y, Cb, Cr); }
Px CscP3C4(int, int, int Y, int Cb, int Cr) { return Vec(kQ13RoundSub, kCscQ13, Y, Cb, Cr); }
// Whole groups of 4 pixels take the vector formula and the rest the scalar one. For width 5 the
// switch comes at pixel 4, where white drops from 255 to 254.
Px RgbC3(int x, int w, int Y, int Cb, int Cr) {
  return x < (w / 4) * 4 ? Vec(kQ13RoundNeg, k601Q13Alt, Y, Cb, Cr)
                         : Scalar(k601Q16, true, false, Y, Cb, Cr);
}
Px RgbAC4(int, int, int Y, int Cb, int Cr) { return Scalar(k601Q16, true, false, Y, Cb, Cr); }
// The vector part runs in groups of 8 here, so width 19 switches at pixel 16. The remainder has
// its own table, k601Q16MinusTwo, not the k601Q16 of the packed-source formulas.
Px RgbP3C3(int x, int w, int Y, int Cb, int Cr) {
  return x < (w / 8) * 8 ? Vec(kQ13RoundNeg, k601Q13, Y, Cb, Cr)
                         : Scalar(k601Q16MinusTwo, true, false, Y, Cb, Cr);
}
// Differs from the three-channel form in both parts: kQ13RoundSub for the groups of 8, and true as
// the last flag of Scalar, which makes the remainder round instead of truncate.
Px RgbP3C4(int x, int w, int Y, int Cb, int Cr) {
  return x < (w / 8) * 8 ? Vec(kQ13RoundSub, k601Q13, Y, Cb, Cr)
                         : Scalar(k601Q16MinusTwo, true, true, Y, Cb, Cr);
}
// Reverses the pattern of RgbC3: here the groups of 4 truncate and the remainder rounds, so white
// gives 254 up to pixel 3 and 255 at pixel 4 of a 5-pixel row.
Px RgbP3(int x, int w, int Y, int Cb, int Cr) {
  return x < (w / 4) * 4 ? Vec(kQ13TruncNeg, k601Q13Alt, Y, Cb, Cr)
                         : Scalar(k601Q16, true, true, Y, Cb, Cr);
}

// Opens a lambda with one signature for the different layouts. Sources and destinations come both
// as plane arrays (sa, da) and as single pointers (s1, d1); an entry forwards the ones its export
// takes and casts the others to void, which avoids unused-parameter warnings.
#define RAW                                                                                \
  [](const Mox8u* const* sa, const Mox8u* s1, int sp, Mox8u* const* da, Mox8u* d1, int dp, \
     MoxImageSize s)

// Ties an export name to its source and destination layout, a flag that is true for the BGR
// exports, the pixel formula and the adapter. Adapters of the C4 exports pass kAlpha, so expected
// fourth bytes must use the same constant.
std::vector<Export> Exports() {
  return {{"moxiYCbCrToBGR_8u_P3C3R", {SrcKind::P3, DstKind::C3, true, BgrP3C3, RAW{(void)s1;
  (void)da;
  return moxiYCbCrToBGR_8u_P3C3R(sa, sp, d1, dp, s);
}
}  // namespace
}
, {"moxiYCbCrToBGR_8u_P3C4R", {SrcKind::P3, DstKind::C4, true, BgrP3C4, RAW{(void)s1;
(void)da;
return moxiYCbCrToBGR_8u_P3C4R(sa, sp, d1, dp, s, kAlpha);
}
}
}
, {"moxiYCbCrToBGR_709CSC_8u_P3C3R", {SrcKind::P3, DstKind::C3, true, CscP3C3, RAW{(void)s1;
(void)da;
return moxiYCbCrToBGR_709CSC_8u_P3C3R(sa, sp, d1, dp, s);
}
}
}
, {"moxiYCbCrToBGR_709CSC_8u_P3C4R", {SrcKind::P3, DstKind::C4, true, CscP3C4, RAW{(void)s1;
(void)da;
return moxiYCbCrToBGR_709CSC_8u_P3C4R(sa, sp, d1, dp, s, kAlpha);
}
}
}
, {"moxiYCbCrToRGB_8u_C3R", {SrcKind::C3, DstKind::C3, false, RgbC3, RAW{(void)sa;
(void)da;
return moxiYCbCrToRGB_8u_C3R(s1, sp, d1, dp, s);
}
}
}
, {"moxiYCbCrToRGB_8u_AC4R", {SrcKind::AC4, DstKind::AC4, false, RgbAC4, RAW{(void)sa;
(void)da;
return moxiYCbCrToRGB_8u_AC4R(s1, sp, d1, dp, s);
}
}
}
, {"moxiYCbCrToRGB_8u_P3C3R", {SrcKind::P3, DstKind::C3, false, RgbP3C3, RAW{(void)s1;
(void)da;
return moxiYCbCrToRGB_8u_P3C3R(sa, sp, d1, dp, s);
}
}
}
, {"moxiYCbCrToRGB_8u_P3C4R", {SrcKind::P3, DstKind::C4, false, RgbP3C4, RAW{(void)s1;
(void)da;
return moxiYCbCrToRGB_8u_P3C4R(sa, sp, d1, dp, s, kAlpha);
}
}
}
, {"moxiYCbCrToRGB_8u_P3R", {SrcKind::P3, DstKind::P3, false, RgbP3, RAW{(void)s1;
(void)d1;
return moxiYCbCrToRGB_8u_P3R(sa, sp, da, dp, s);
}
}
}
,
}
;
}

// The list is static because Exports returns a new vector by value, and a reference into that
// temporary would dangle. An unknown name throws, so a typo fails the test instead of skipping a
// check.
const Export& Find(const char* name) {
  static const std::vector<Export> all = Exports();
  for (const Export& e : all)
    if (std::string(e.name) == name) return e;
  throw std::runtime_error(name);
}

TEST(YCbCr444ToRGB, WhiteRowOfFiveZones) {
  const std::vector<Px> white(5, Px{235, 128, 128});
  moxtest::ForPathsOf(moxtest::NamesOf(Exports()), [&](int) {
    // interleaved source: 4 vector pixels rounded, then a truncating scalar one
    EXPECT_EQ(RunRow(Find("moxiYCbCrToRGB_8u_C3R"), white),
              Bytes({255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 254, 254, 254}));
    // planar output: truncating vector pixels, rounded scalar one
    const Bytes p3 = RunRow(Find("moxiYCbCrToRGB_8u_P3R"), white);
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(Bytes(p3.begin() + 5 * c, p3.begin() + 5 * c + 5),
                Bytes({254, 254, 254, 254, 255}));
    // AC4: truncating everywhere, fourth byte kept
    const Bytes ac4 = RunRow(Find("moxiYCbCrToRGB_8u_AC4R"), white, 0x33);
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(Bytes(ac4.begin() + 4 * x, ac4.begin() + 4 * x + 4), Bytes({254, 254, 254, 0x33}));
    for (const char* n : {"moxiYCbCrToBGR_8u_P3C3R", "moxiYCbCrToBGR_709CSC_8u_P3C3R"})
      EXPECT_EQ(RunRow(Find(n), white), Bytes(15, 255)) << n;
    for (const char* n : {"moxiYCbCrToBGR_8u_P3C4R", "moxiYCbCrToBGR_709CSC_8u_P3C4R"}) {
      const Bytes c4 = RunRow(Find(n), white);
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(Bytes(c4.begin() + 4 * x, c4.begin() + 4 * x + 4),
                  Bytes({255, 255, 255, kAlpha}));
    }
  });
}

TEST(YCbCr444ToRGB, WorkedValuesBgrGVariants) {
  // both in the vector blocks (pixels 0..15) and in the per-pixel remainder (16..18)
  const std::vector<Px> grey(19, Px{100, 100, 100});
  moxtest::ForPathsOf({"moxiYCbCrToBGR_8u_P3C3R", "moxiYCbCrToBGR_8u_P3C4R"}, [&](int) {
    const Bytes c3 = RunRow(Find("moxiYCbCrToBGR_8u_P3C3R"), grey);
    const Bytes c4 = RunRow(Find("moxiYCbCrToBGR_8u_P3C4R"), grey);
    for (int x = 0; x < 19; ++x) {
      EXPECT_EQ(Bytes(c3.begin() + 3 * x, c3.begin() + 3 * x + 3), Bytes({41, 131, 53})) << x;
      EXPECT_EQ(Bytes(c4.begin() + 4 * x, c4.begin() + 4 * x + 4), Bytes({41, 132, 53, kAlpha}))
          << x;
    }
  });
}

TEST(YCbCr444ToRGB, BlackEverywhere) {
  // Width 21 leaves 5 pixels after the groups of 8 and 1 after the groups of 4, so both parts of
  // the split formulas run.
  const std::vector<Px> black(21, Px{16, 128, 128});
  for (const Export& e : Exports()) {
    const Bytes out = RunRow(e, black, 0x77);
    for (size_t i = 0; i < out.size(); ++i) {
      // The fourth byte is left out because it holds kAlpha for C4 and the 0x77 set beforehand for
      // AC4, neither of them black.
      const bool fourth = (e.dk == DstKind::C4 || e.dk == DstKind::AC4) && i % 4 == 3;
      if (!fourth) EXPECT_EQ(out[i], 0) << e.name << " byte " << i;
    }
  }
}

TEST(YCbCr444ToRGB, ExactBuffers) {
  for (const Export& e : Exports()) ExactBuffers(e);
}

TEST(YCbCr444ToRGB, ReferenceSweep) {
  for (const Export& e : Exports()) {
    SweepExport(e);
    // A fatal assertion returns from the function it stands in, not from this test, so the loop
    // checks for it here to stop before the next export.
    if (HasFatalFailure()) return;
  }
}

// Planar destinations and sources with different alignments per plane give the same bytes.
TEST(YCbCr444ToRGB, PlanarMixedAlignment) {
  const int w = 67, h = 3;
  const Export& e = Find("moxiYCbCrToRGB_8u_P3R");
  moxtest::Plane s0(w, h, Pitch::Padded, 0, 1), s1(w, h, Pitch::Padded, 0, 2),
      s2(w, h, Pitch::Padded, 0, 3);
  moxtest::Plane d0(w, h, Pitch::Padded, 0, 4), d1(w, h, Pitch::Padded, 0, 5),
      d2(w, h, Pitch::Padded, 0, 6);
  s0.fill(10);
  s1.fill(11);
  // src[2] misaligned: same pitch, start moved by 1
  moxtest::Plane s2m(w, h, Pitch::Padded, 1, 3);
  s2m.fill(12);
  // The export takes one pitch for its three sources, so the shifted plane must share the pitch of
  // s0 or its rows would be read from the wrong places.
  ASSERT_EQ(s2m.pitch(), s0.pitch());
  const Mox8u* src[3] = {s0.data(), s1.data(), s2m.data()};
  Mox8u* dst[3] = {d0.data(), d1.data(), d2.data()};
  ASSERT_EQ(moxiYCbCrToRGB_8u_P3R(src, s0.pitch(), dst, d0.pitch(), MoxImageSize{w, h}), moxOk);
  const Bytes y = s0.region(), cb = s1.region(), cr = s2m.region();
  Bytes want[3] = {Bytes(w * h), Bytes(w * h), Bytes(w * h)};
  for (int i = 0; i < w * h; ++i) {
    // The regions hold w bytes a row without padding, so i % w is the column that picks the
    // formula: of 67 pixels, 0 to 63 are vector and 64 to 66 scalar.
    const Px p = e.px(i % w, w, y[i], cb[i], cr[i]);
    want[0][i] = uint8_t(p.r);
    want[1][i] = uint8_t(p.g);
    want[2][i] = uint8_t(p.b);
  }
  EXPECT_TRUE(moxtest::BytesEqual(d0.region(), want[0], w));
  EXPECT_TRUE(moxtest::BytesEqual(d1.region(), want[1], w));
  EXPECT_TRUE(moxtest::BytesEqual(d2.region(), want[2], w));
}

// ---- argument checks
// -----------------------------------------------------------------------------

const MoxImageSize kOk{8, 2};

// In a case the two numbers name the null source and destination: -1 for none, 0 to 2 for a plane
// and 3 for the argument itself. A null plane with width 0 expects the pointer error, so these
// exports check planes before the size.
TEST(YCbCr444ToRGB, ErrorOrderBgrPlanesBeforeSize) {
  const std::vector<ErrCase> cases = {
      {"null src", 3, -1, kOk, moxErrNullPointer},
      {"null dst", -1, 3, kOk, moxErrNullPointer},
      {"null src with bad size", 3, -1, {0, 0}, moxErrNullPointer},
      {"null Y plane", 0, -1, kOk, moxErrNullPointer},
      {"null Cb plane", 1, -1, kOk, moxErrNullPointer},
      {"null Cr plane", 2, -1, kOk, moxErrNullPointer},
      {"null plane with zero width", 1, -1, {0, 2}, moxErrNullPointer},
      {"zero width", -1, -1, {0, 2}, moxErrBadSize},
      {"negative width", -1, -1, {-3, 2}, moxErrBadSize},
      {"zero height", -1, -1, {8, 0}, moxErrBadSize},
      {"negative height", -1, -1, {8, -1}, moxErrBadSize},
  };
  for (const char* n : {"moxiYCbCrToBGR_8u_P3C3R", "moxiYCbCrToBGR_8u_P3C4R",
                        "moxiYCbCrToBGR_709CSC_8u_P3C3R", "moxiYCbCrToBGR_709CSC_8u_P3C4R"})
    RunErrors(Find(n), cases);
}

TEST(YCbCr444ToRGB, ErrorOrderRgb) {
  const std::vector<ErrCase> packed = {
      {"null src", 3, -1, kOk, moxErrNullPointer},
      {"null dst", -1, 3, kOk, moxErrNullPointer},
      {"null dst with bad size", -1, 3, {0, 1}, moxErrNullPointer},
      {"zero width", -1, -1, {0, 2}, moxErrBadSize},
      {"zero height", -1, -1, {8, 0}, moxErrBadSize},
  };
  RunErrors(Find("moxiYCbCrToRGB_8u_C3R"), packed);
  RunErrors(Find("moxiYCbCrToRGB_8u_AC4R"), packed);
  // Planar-source exports keep the packed cases and add planes. Here a null plane with width 0
  // gives the size error, the reverse of the BGR order.
  std::vector<ErrCase> planar = packed;
  planar.push_back({"null Y plane", 0, -1, kOk, moxErrNullPointer});
  planar.push_back({"null Cr plane", 2, -1, kOk, moxErrNullPointer});
  planar.push_back({"null plane with zero width: size first", 1, -1, {0, 2}, moxErrBadSize});
  RunErrors(Find("moxiYCbCrToRGB_8u_P3C3R"), planar);
  RunErrors(Find("moxiYCbCrToRGB_8u_P3C4R"), planar);
  // Among these exports, P3R alone has destination planes, so these cases join the list after the
  // other planar runs.
  planar.push_back({"null R plane", -1, 0, kOk, moxErrNullPointer});
  planar.push_back({"null B plane", -1, 2, kOk, moxErrNullPointer});
  planar.push_back({"null G plane with zero height: size first", -1, 1, {8, 0}, moxErrBadSize});
  RunErrors(Find("moxiYCbCrToRGB_8u_P3R"), planar);
}

}  // namespace
