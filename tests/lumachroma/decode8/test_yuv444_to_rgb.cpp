// YUV 4:4:4 to RGB: worked values of every form, reference sweep, argument checks.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "lumachroma/decode8/dec444_cases.h"

namespace {

using namespace dec444;

// Expected pixel x of a row of width w: whole groups of 8 pixels use the vector form and the
// remainder the scalar one. With w = 19, 19 / 8 * 8 = 16, so x 0 to 15 are vector and 16 to 18
// scalar; below w = 8 every pixel is scalar.
Px YuvC3(int x, int w, int Y, int U, int V) {
  return x < (w / 8) * 8 ? Vec(kYuvInteger, kYuvQ13Set3, Y, U, V)
                         : Scalar(kYuvQ16, false, true, Y, U, V);
}
// One form for the whole row, so position and width stay unnamed; they are kept so that the
// signature matches the other model functions in the table.
Px YuvAC4(int, int, int Y, int U, int V) { return Scalar(kYuvQ16, false, true, Y, U, V); }
Px YuvC3C4(int x, int w, int Y, int U, int V) {
  return x < (w / 8) * 8 ? Vec(kQ12Y8RoundSub, kYuvQ12, Y, U, V)
                         : Scalar(kYuvQ16, false, true, Y, U, V);
}
// Blocks here are 16 pixels, not 8: at w = 24 the last 8 pixels are scalar, while YuvC3 would
// still count them as vector.
Px YuvP3C3(int x, int w, int Y, int U, int V) {
  return x < (w / 16) * 16 ? Vec(kYuvHalfStep, kYuvQ13Set2, Y, U, V)
                           : Scalar(kYuvQ16Alt, false, false, Y, U, V);
}
Px YuvP3(int, int, int Y, int U, int V) { return Scalar(kYuvQ16Alt, false, false, Y, U, V); }

// Lambda head without a body, so that each table row supplies its own. All rows share one
// parameter list holding both packed and planar pointers, and cast the pair they don't use to
// void.
#define RAW                                                                                \
  [](const Mox8u* const* sa, const Mox8u* s1, int sp, Mox8u* const* da, Mox8u* d1, int dp, \
     MoxImageSize s)

std::vector<Export> Exports() {
  return {{"moxiYUVToRGB_8u_C3R", {SrcKind::C3, DstKind::C3, false, YuvC3, RAW{(void)sa;
  (void)da;
  return moxiYUVToRGB_8u_C3R(s1, sp, d1, dp, s);
}
}  // namespace
}
, {"moxiYUVToRGB_8u_AC4R", {SrcKind::AC4, DstKind::AC4, false, YuvAC4, RAW{(void)sa;
(void)da;
return moxiYUVToRGB_8u_AC4R(s1, sp, d1, dp, s);
}
}
}
, {"moxiYUVToRGB_8u_C3C4R", {SrcKind::C3, DstKind::C4, false, YuvC3C4, RAW{(void)sa;
(void)da;
return moxiYUVToRGB_8u_C3C4R(s1, sp, d1, dp, s, kAlpha);
}
}
}
, {"moxiYUVToRGB_8u_P3C3R", {SrcKind::P3, DstKind::C3, false, YuvP3C3, RAW{(void)s1;
(void)da;
return moxiYUVToRGB_8u_P3C3R(sa, sp, d1, dp, s);
}
}
}
, {"moxiYUVToRGB_8u_P3R", {SrcKind::P3, DstKind::P3, false, YuvP3, RAW{(void)s1;
(void)d1;
return moxiYUVToRGB_8u_P3R(sa, sp, da, dp, s);
}
}
}
,
}
;
}

// The table is static because callers keep the returned reference; a local vector would leave it
// dangling. An unknown name throws instead of returning a wrong entry.
const Export& Find(const char* name) {
  static const std::vector<Export> all = Exports();
  for (const Export& e : all)
    if (std::string(e.name) == name) return e;
  throw std::runtime_error(name);
}

// R, G, B of pixel x of a row produced by RunRow.
Bytes PixelOf(const Export& e, const Bytes& out, int x, int w) {
  // For x = 18 and w = 19, C3 reads bytes 54 to 56. P3 has its planes back to back, w bytes each,
  // so x = 0 reads 0, 19 and 38. Four-byte layouts drop the last byte, which FourthByte checks.
  switch (e.dk) {
    case DstKind::C3:
      return Bytes(out.begin() + 3 * x, out.begin() + 3 * x + 3);
    case DstKind::P3:
      return Bytes({out[x], out[w + x], out[2 * w + x]});
    default:
      return Bytes(out.begin() + 4 * x, out.begin() + 4 * x + 3);
  }
}

struct Worked {
  // Y, U and V are carried in the r, g and b members.
  Px yuv;
  Bytes vecOrInteger;  // integer / half-step vector paths (C3R, P3C3R blocks)
  Bytes q16Rounded;    // AC4R, scalar zones of C3R / C3C4R, and the Q12 blocks of C3C4R
  Bytes q16AltTrunc;   // P3R and the scalar zone of P3C3R
};

TEST(YUV444ToRGB, WorkedValuesPerZone) {
  // The first case gives a different triple in each column, so a mixed-up form shows. At all 0 and
  // all 255 only green separates the forms, and neutral chroma (128) must return Y in all three.
  const std::vector<Worked> cases = {
      {{100, 90, 200}, {182, 72, 22}, {182, 73, 23}, {182, 73, 22}},
      {{50, 120, 130}, {52, 51, 33}, {52, 52, 34}, {52, 51, 33}},
      {{0, 0, 0}, {0, 124, 0}, {0, 125, 0}, {0, 124, 0}},
      {{255, 255, 255}, {255, 130, 255}, {255, 131, 255}, {255, 131, 255}},
      {{77, 128, 128}, {77, 77, 77}, {77, 77, 77}, {77, 77, 77}},
  };
  moxtest::ForPathsOf(moxtest::NamesOf(Exports()), [&](int) {
    for (const Worked& c : cases) {
      SCOPED_TRACE(std::to_string(c.yuv.r) + "," + std::to_string(c.yuv.g) + "," +
                   std::to_string(c.yuv.b));
      const int w = 19;  // 16 vector pixels (also for P3C3R), then 3 scalar pixels
      // Every pixel is the same colour, so differences along the row come only from the zone.
      // Changing w can move the zones: at 27, pixel 18 would be vector for C3R.
      const std::vector<Px> row(w, c.yuv);
      const Bytes c3 = RunRow(Find("moxiYUVToRGB_8u_C3R"), row);
      EXPECT_EQ(PixelOf(Find("moxiYUVToRGB_8u_C3R"), c3, 0, w), c.vecOrInteger);
      EXPECT_EQ(PixelOf(Find("moxiYUVToRGB_8u_C3R"), c3, 18, w), c.q16Rounded);
      const Bytes ac4 = RunRow(Find("moxiYUVToRGB_8u_AC4R"), row);
      EXPECT_EQ(PixelOf(Find("moxiYUVToRGB_8u_AC4R"), ac4, 0, w), c.q16Rounded);
      const Bytes c4 = RunRow(Find("moxiYUVToRGB_8u_C3C4R"), row);
      EXPECT_EQ(PixelOf(Find("moxiYUVToRGB_8u_C3C4R"), c4, 0, w), c.q16Rounded);
      EXPECT_EQ(PixelOf(Find("moxiYUVToRGB_8u_C3C4R"), c4, 18, w), c.q16Rounded);
      const Bytes p3c3 = RunRow(Find("moxiYUVToRGB_8u_P3C3R"), row);
      // Pixels 15 and 16 sit on either side of the switch, so this pair pins its exact position.
      EXPECT_EQ(PixelOf(Find("moxiYUVToRGB_8u_P3C3R"), p3c3, 15, w), c.vecOrInteger);
      EXPECT_EQ(PixelOf(Find("moxiYUVToRGB_8u_P3C3R"), p3c3, 16, w), c.q16AltTrunc);
      const Bytes p3 = RunRow(Find("moxiYUVToRGB_8u_P3R"), row);
      EXPECT_EQ(PixelOf(Find("moxiYUVToRGB_8u_P3R"), p3, 0, w), c.q16AltTrunc);
    }
  });
}

TEST(YUV444ToRGB, FourthByte) {
  // Width 11 gives C3C4R 8 block pixels and 3 scalar ones, covering the fourth byte in both zones.
  const std::vector<Px> row(11, Px{90, 60, 200});
  const Bytes ac4 = RunRow(Find("moxiYUVToRGB_8u_AC4R"), row, 0x3C);
  const Bytes c4 = RunRow(Find("moxiYUVToRGB_8u_C3C4R"), row, 0x3C);
  for (int x = 0; x < 11; ++x) {
    EXPECT_EQ(ac4[4 * x + 3], 0x3C);
    EXPECT_EQ(c4[4 * x + 3], kAlpha);
  }
}

TEST(YUV444ToRGB, ExactBuffers) {
  for (const Export& e : Exports()) ExactBuffers(e);
}

TEST(YUV444ToRGB, ReferenceSweep) {
  for (const Export& e : Exports()) {
    SweepExport(e);
    // A fatal assertion inside a helper leaves only that helper, so the loop has to stop itself.
    if (HasFatalFailure()) return;
  }
}

TEST(YUV444ToRGB, ErrorOrder) {
  const MoxImageSize ok{8, 2};
  // The two numbers select the source and destination pointer to null: -1 is none, 0 to 2 a plane,
  // 3 the argument itself. A null argument wins over a bad size.
  const std::vector<ErrCase> packed = {
      {"null src", 3, -1, ok, moxErrNullPointer},
      {"null dst", -1, 3, ok, moxErrNullPointer},
      {"null dst with bad size", -1, 3, {0, 0}, moxErrNullPointer},
      {"zero width", -1, -1, {0, 2}, moxErrBadSize},
      {"negative width", -1, -1, {-8, 2}, moxErrBadSize},
      {"zero height", -1, -1, {8, 0}, moxErrBadSize},
  };
  for (const char* n : {"moxiYUVToRGB_8u_C3R", "moxiYUVToRGB_8u_AC4R", "moxiYUVToRGB_8u_C3C4R"})
    RunErrors(Find(n), packed);
  std::vector<ErrCase> planar = packed;
  planar.push_back({"null Y plane", 0, -1, ok, moxErrNullPointer});
  planar.push_back({"null V plane", 2, -1, ok, moxErrNullPointer});
  // Plane entries rank below the size: a null plane with width 0 reports the size error.
  planar.push_back({"null U plane with zero width: size first", 1, -1, {0, 2}, moxErrBadSize});
  RunErrors(Find("moxiYUVToRGB_8u_P3C3R"), planar);
  // Added only after the P3C3R run, because that export's destination is packed and has no planes
  // to null.
  planar.push_back({"null R plane", -1, 0, ok, moxErrNullPointer});
  planar.push_back({"null B plane", -1, 2, ok, moxErrNullPointer});
  planar.push_back({"null G plane with zero width: size first", -1, 1, {0, 2}, moxErrBadSize});
  RunErrors(Find("moxiYUVToRGB_8u_P3R"), planar);
}

}  // namespace
