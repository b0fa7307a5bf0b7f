// RGB to YUV 4:4:4: the five exports against scalar emulations of their five fixed-point forms
// (S1, S2, S3 scalar; D and V1 vector), over every pixel zone.
#include <gtest/gtest.h>

#include <vector>

#include "moxcc.h"
#include "support/harness.h"
#include "tests/lumachroma/encode/enc444_test_support.h"

namespace {

using namespace enc444test;
using moxtest::Pitch;

// S1 (round = 32768, rounded luma) and S2 (truncated luma, 32767 in the differences).
Px RefQ16(int r, int g, int b, bool s1) {
  // The three weights add up to 65536, so a grey pixel of value v gives t = 65536 * v exactly.
  // Both colour differences are then zero and luma is v itself, 255 for white.
  const int64_t t = 19595 * r + 38470 * g + 7471 * b;
  // The two rounding terms give different results just where a difference lies exactly halfway
  // between two integers: S1 takes the upper one, S2 the lower.
  const int64_t rnd = s1 ? 32768 : 32767;
  const int64_t y = s1 ? FloorDiv(t + 32768, 65536) : FloorDiv(t, 65536);
  const int64_t du = FloorDiv(65536 * b - t + rnd, 65536);
  const int64_t dv = FloorDiv(65536 * r - t + rnd, 65536);
  // Division goes towards minus infinity, which matters for negative differences. Pure green has
  // du = -150; -150 * 32244 / 65536 is about -73.8, so U is -74 + 128 = 54. V needs the clamp
  // because its larger factor leaves the byte range: pure red reaches 156 + 128 = 284.
  return Px{static_cast<int>(y), static_cast<int>(FloorDiv(du * 32244, 65536) + 128),
            Clamp8(FloorDiv(dv * 57475, 65536) + 128)};
}
Px RefS1(int r, int g, int b) { return RefQ16(r, g, b, true); }
Px RefS2(int r, int g, int b) { return RefQ16(r, g, b, false); }

// The luma weights add up to 65535, one short of the divisor, so white gives 254 and grey 128
// gives 127. The U weights and the V weights each add up to 1, which the division drops, so greys
// keep a chroma of 128.
Px RefS3(int r, int g, int b) {
  return Px{static_cast<int>(FloorDiv(19595 * r + 38469 * g + 7471 * b, 65536)),
            static_cast<int>(FloorDiv(-4816 * r - 9469 * g + 14286 * b, 32768) + 128),
            Clamp8(FloorDiv(20152 * r - 16875 * g - 3276 * b, 32768) + 128)};
}

// D: products cut one by one (luma floor(v k / 256), chroma floor(v k / 512)), no rounding term.
Px RefD(int r, int g, int b) {
  // Cutting before the sum loses up to one unit per product, so these floors must not be merged
  // into one division.
  const int64_t ys = FloorDiv(19595 * r, 256) + FloorDiv(38469 * g, 256) + FloorDiv(7471 * b, 256);
  const int64_t us = FloorDiv(-4816 * r, 512) + FloorDiv(-9469 * g, 512) + FloorDiv(14286 * b, 512);
  // For white the U products cut to -2399, -4717 and 7115, which add up to -1. The floor by 64
  // keeps that -1, so U is 127 where S3 gives 128. V ends at 127 in the same way.
  const int64_t vs =
      FloorDiv(20152 * r, 512) + FloorDiv(-16875 * g, 512) + FloorDiv(-3276 * b, 512);
  return Px{Clamp8(FloorDiv(ys, 256)), Clamp8(FloorDiv(us, 64) + 128),
            Clamp8(FloorDiv(vs, 64) + 128)};
}

// V1: luma held at twice its value, Q15 factors.
Px RefV1(int r, int g, int b) {
  // The added 1 is half a unit of the doubled luma, so the halving below rounds to nearest. Pure
  // green gives 299 + 1 = 300 and luma 150.
  const int64_t y2 =
      FloorDiv(r * 9798, 16384) + FloorDiv(g * 19235, 16384) + FloorDiv(b * 3736, 16384) + 1;
  // The differences are taken against y2 before it is halved, so the added 1 reaches the chroma
  // too. Black has y2 = 1, the difference -1 is floored to -1, and U and V become 127 while luma
  // stays 0.
  return Px{Clamp8(FloorDiv(y2, 2)), Clamp8(FloorDiv((2 * b - y2) * 16121, 65536) + 128),
            Clamp8(FloorDiv((2 * r - y2) * 28737, 65536) + 128)};
}

// BlocksOf names the form for the whole blocks of a row and RestBy the form for the pixels after
// them. AC4R has no block form, so S1 covers its full row. The table is static, so the references
// handed out by the accessors below stay valid for all tests.
const std::vector<Export>& All() {
  static const std::vector<Export> all = {
      {"moxiRGBToYUV_8u_C3R", Adapt(moxiRGBToYUV_8u_C3R),
       From(Layout::C3).To(Layout::C3).BlocksOf(16, RefD).RestBy(RefS2)},
      {"moxiRGBToYUV_8u_AC4R", Adapt(moxiRGBToYUV_8u_AC4R),
       From(Layout::AC4).To(Layout::AC4).RestBy(RefS1)},
      {"moxiRGBToYUV_8u_C3P3R", Adapt(moxiRGBToYUV_8u_C3P3R),
       From(Layout::C3).To(Layout::P3).BlocksOf(8, RefD).RestBy(RefS2)},
      {"moxiRGBToYUV_8u_AC4P4R", Adapt(moxiRGBToYUV_8u_AC4P4R),
       From(Layout::AC4).To(Layout::P4).BlocksOf(8, RefV1).RestBy(RefS1)},
      {"moxiRGBToYUV_8u_P3R", Adapt(moxiRGBToYUV_8u_P3R),
       From(Layout::P3).To(Layout::P3).BlocksOf(16, RefD).RestBy(RefS3)},
  };
  return all;
}
const Export& C3R() { return Find(All(), "moxiRGBToYUV_8u_C3R"); }
const Export& AC4R() { return Find(All(), "moxiRGBToYUV_8u_AC4R"); }
const Export& C3P3R() { return Find(All(), "moxiRGBToYUV_8u_C3P3R"); }
const Export& AC4P4R() { return Find(All(), "moxiRGBToYUV_8u_AC4P4R"); }
const Export& P3R() { return Find(All(), "moxiRGBToYUV_8u_P3R"); }

// The results are stored in the order S1, V1, S2, D, S3, and the initialisers below are
// positional, so a new example must keep that order.
struct Example {
  int r, g, b;
  Px s1, v1, s2, d, s3;
};
// The greys are where the forms part most clearly: white has luma 255 in S1, V1 and S2 but 254 in
// D and S3, and black has chroma 127 in V1 alone. For 100,150,200 the exact luma is about 140.75,
// which S1 rounds to 141 and the others bring to 140.
const Example kExamples[] = {
    {0, 0, 0, {0, 128, 128}, {0, 127, 127}, {0, 128, 128}, {0, 128, 128}, {0, 128, 128}},
    {255,
     255,
     255,
     {255, 128, 128},
     {255, 128, 128},
     {255, 128, 128},
     {254, 127, 127},
     {254, 128, 128}},
    {255, 0, 0, {76, 90, 255}, {76, 90, 255}, {76, 90, 255}, {76, 90, 255}, {76, 90, 255}},
    {0, 255, 0, {150, 54, 0}, {150, 54, 0}, {149, 54, 0}, {149, 54, 0}, {149, 54, 0}},
    {0, 0, 255, {29, 239, 102}, {29, 238, 102}, {29, 239, 102}, {29, 239, 102}, {29, 239, 102}},
    {100, 150, 200, {141, 157, 92}, {140, 157, 92}, {140, 157, 92}, {140, 157, 92}, {140, 157, 92}},
    {128,
     128,
     128,
     {128, 128, 128},
     {128, 128, 128},
     {128, 128, 128},
     {127, 127, 128},
     {127, 128, 128}},
};

// Picks the expected value by comparing function pointers. S3 is the fall-through, so a form added
// later needs its own line here or it would be checked against the S3 column.
Px FormValue(const Example& e, FormFn f) {
  if (f == RefS1) return e.s1;
  if (f == RefV1) return e.v1;
  if (f == RefS2) return e.s2;
  if (f == RefD) return e.d;
  return e.s3;
}

TEST(RGBToYUV444, ReferenceFormsGiveTheWorkedExamples) {
  for (const Example& e : kExamples) {
    SCOPED_TRACE(testing::Message() << e.r << "," << e.g << "," << e.b);
    for (FormFn f : {RefS1, RefV1, RefS2, RefD, RefS3})
      EXPECT_EQ(f(e.r, e.g, e.b), FormValue(e, f));
  }
}

// U stays within 16..239 in every form, without a clamp.
TEST(RGBToYUV444, UStaysInRangeInEveryForm) {
  // Red goes in steps of 5, which still includes both ends, 0 and 255, while green and blue take
  // every value. D and V1 clamp U themselves, but a clamped value would be 0 or 255 and so would
  // still fail the range check.
  for (FormFn f : {RefS1, RefV1, RefS2, RefD, RefS3})
    for (int r = 0; r < 256; r += 5)
      for (int g = 0; g < 256; ++g)
        for (int b = 0; b < 256; ++b) {
          const int u = f(r, g, b).c1;
          ASSERT_TRUE(u >= 16 && u <= 239) << r << "," << g << "," << b;
        }
}

// Each worked example at a block position (pixel 0) and at the last, scalar, position of a row
// of width 17 (16-pixel blocks) or 9 (8-pixel blocks).
TEST(RGBToYUV444, WorkedExamplesThroughEveryExport) {
  // The colours are pushed in table order, so the index passed to the callback selects the
  // matching entry of kExamples.
  std::vector<std::array<int, 3>> colours;
  for (const Example& ex : kExamples) colours.push_back({ex.r, ex.g, ex.b});
  WorkedExamples(All(), colours, [](size_t i, FormFn f) { return FormValue(kExamples[i], f); });
}

// Single-colour rows for the zone edges: black through AC4P4R at widths 7 and 8, white through
// P3R at widths 16 and 17, C3R at 15, 16, 17.
TEST(RGBToYUV444, ZoneEdgesOnFlatRows) {
  struct Row {
    const Export& e;
    int w, v;
    std::vector<Px> want;  // per pixel
  };
  auto rep = [](Px p, int n) { return std::vector<Px>(static_cast<size_t>(n), p); };
  auto cat = [](std::vector<Px> a, const std::vector<Px>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The widths sit on either side of a block boundary. Black through AC4P4R has chroma 127 at
  // width 8, one V1 block, and 128 at width 7, all S1. At width 17 the first 16 pixels follow D
  // and the last one the scalar form.
  const Row rows[] = {
      {AC4P4R(), 8, 0, rep({0, 127, 127}, 8)},
      {AC4P4R(), 7, 0, rep({0, 128, 128}, 7)},
      {P3R(), 16, 255, rep({254, 127, 127}, 16)},
      {P3R(), 17, 255, cat(rep({254, 127, 127}, 16), rep({254, 128, 128}, 1))},
      {C3R(), 15, 128, rep({128, 128, 128}, 15)},
      {C3R(), 16, 128, rep({127, 127, 128}, 16)},
      {C3R(), 17, 128, cat(rep({127, 127, 128}, 16), rep({128, 128, 128}, 1))},
  };
  for (const Row& row : rows)
    moxtest::ForBothPaths(row.e.name, [&](int) {
      SCOPED_TRACE(std::string(row.e.name) + " width " + std::to_string(row.w));
      Operand s(row.e.src, row.w, 2, Pitch::Tight, 1, 3);
      Operand d(row.e.dst, row.w, 2, Pitch::Tight, 0, 4);
      // Three channels are set and compared; the fourth byte of an AC4 source plays no part in the
      // expected values.
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < row.w; ++x)
          for (int c = 0; c < 3; ++c) s.at(x, y, c) = static_cast<uint8_t>(row.v);
      ASSERT_EQ(row.e.call(&s, &d, MoxImageSize{row.w, 2}), moxOk);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < row.w; ++x)
          EXPECT_EQ((Px{d.at(x, y, 0), d.at(x, y, 1), d.at(x, y, 2)}), row.want[x]) << "x=" << x;
    });
}

// Pure red clamps V to 255 and pure cyan clamps it to 0, in every export and zone.
TEST(RGBToYUV444, VClampsForRedAndCyan) {
  for (const Export& e : All())
    for (int cyan = 0; cyan < 2; ++cyan) {
      SCOPED_TRACE(std::string(e.name) + (cyan ? " cyan" : " red"));
      // 17 pixels make one block of 16 or two blocks of 8 and leave one pixel over, so a single
      // row reaches both the block form and the scalar form of an export that has both.
      const int w = 17;
      Operand s(e.src, w, 1, Pitch::Padded, 0, 3);
      Operand d(e.dst, w, 1, Pitch::Padded, 0, 4);
      for (int x = 0; x < w; ++x) {
        s.at(x, 0, 0) = cyan ? 0 : 255;
        s.at(x, 0, 1) = cyan ? 255 : 0;
        s.at(x, 0, 2) = cyan ? 255 : 0;
      }
      ASSERT_EQ(e.call(&s, &d, MoxImageSize{w, 1}), moxOk);
      for (int x = 0; x < w; ++x) EXPECT_EQ(d.at(x, 0, 2), cyan ? 0 : 255) << "x=" << x;
    }
}

TEST(RGBToYUV444, C3RSweep) { Sweep(C3R()); }
TEST(RGBToYUV444, AC4RSweep) { Sweep(AC4R()); }
TEST(RGBToYUV444, C3P3RSweep) { Sweep(C3P3R()); }
TEST(RGBToYUV444, AC4P4RSweep) { Sweep(AC4P4R()); }
TEST(RGBToYUV444, P3RSweep) { Sweep(P3R()); }

// Every triple through each form as the exports apply it: the vector forms at width 4096 (all
// blocks), the scalar forms at widths with no whole block.
TEST(RGBToYUV444, AllTriplesFormD) {
  // 4096 is a multiple of both 16 and 8, so no pixel is left over for the scalar form.
  Exhaustive(C3R(), 4096);
  Exhaustive(C3P3R(), 4096);
  Exhaustive(P3R(), 4096);
}
TEST(RGBToYUV444, AllTriplesFormV1) { Exhaustive(AC4P4R(), 4096); }
TEST(RGBToYUV444, AllTriplesScalarForms) {
  Exhaustive(AC4R(), 4096);  // S1, four pixels at a time
  Exhaustive(AC4R(), 3);     // S1, one by one
  Exhaustive(AC4P4R(), 7);   // S1 beside the fourth plane
  // 15 and 7 are the largest widths that hold no whole block of 16 or of 8, so the scalar form
  // handles the complete row.
  Exhaustive(C3R(), 15);     // S2
  Exhaustive(C3P3R(), 7);    // S2
  Exhaustive(P3R(), 15);     // S3
}

// The planar export converts each row plane by plane (the whole Y row, then U, then V), which
// shows when the destination planes are the source planes.
TEST(RGBToYUV444, P3RConvertsPlaneByPlane) {
  const int w = 37, h = 3;
  std::vector<Plane> p;
  for (int k = 0; k < 3; ++k) {
    p.emplace_back(w, h, Pitch::Padded, 0, 90 + k);
    p.back().fill(91 + k);
  }
  // The copies are taken before the call, since the conversion overwrites its own source. They are
  // packed without row padding, hence the plain y * w + x index below.
  std::vector<std::vector<uint8_t>> want;
  for (auto& q : p) want.push_back(q.region());
  // The expected bytes are built in place in the same order. U is computed with the new Y standing
  // in for red, and V with the new Y and U. A pixel 255,0,0 under D gets Y 76, then U 116 from
  // 76,0,0 instead of 90, then V 114 from 76,116,0 instead of 255.
  for (int y = 0; y < h; ++y)
    for (int c = 0; c < 3; ++c)
      for (int x = 0; x < w; ++x) {
        const size_t i = static_cast<size_t>(y) * w + x;
        // Width 37 holds two blocks of 16, so pixels 0 to 31 follow D and the last five follow S3.
        const FormFn f = x < 32 ? RefD : RefS3;
        const Px v = f(want[0][i], want[1][i], want[2][i]);
        want[c][i] = static_cast<uint8_t>(c == 0 ? v.c0 : (c == 1 ? v.c1 : v.c2));
      }
  uint8_t* planes[3] = {p[0].data(), p[1].data(), p[2].data()};
  // These are the same addresses as in planes, seen as const, which makes the call in-place. One
  // pitch serves all planes because they are built with the same size and pitch kind.
  const uint8_t* cplanes[3] = {p[0].data(), p[1].data(), p[2].data()};
  ASSERT_EQ(moxiRGBToYUV_8u_P3R(cplanes, p[0].pitch(), planes, p[0].pitch(), MoxImageSize{w, h}),
            moxOk);
  for (int k = 0; k < 3; ++k)
    EXPECT_TRUE(moxtest::BytesEqual(p[k].region(), want[k], w)) << "plane " << k;
}

// AC4R leaves the fourth destination byte alone; AC4P4R copies the fourth source byte.
TEST(RGBToYUV444, FourthChannel) {
  Operand s(Layout::AC4, 19, 2, Pitch::Padded, 3, 5);
  Operand d(Layout::AC4, 19, 2, Pitch::Padded, 1, 6);
  Operand p(Layout::P4, 19, 2, Pitch::Padded, 2, 7);
  s.fill(8);
  // This copy must be taken before the AC4R call, as it is the reference for the untouched fourth
  // bytes.
  const auto before = d.regions();
  ASSERT_EQ(moxiRGBToYUV_8u_AC4R(s.data(), s.pitch(), d.data(), d.pitch(), MoxImageSize{19, 2}),
            moxOk);
  ASSERT_EQ(moxiRGBToYUV_8u_AC4P4R(s.data(), s.pitch(), p.arr(), p.pitch(), MoxImageSize{19, 2}),
            moxOk);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 19; ++x) {
      // The saved region is packed, so the index uses the width 19 and four bytes per pixel, not
      // the pitch.
      EXPECT_EQ(d.at(x, y, 3), before[0][(y * 19 + x) * 4 + 3]);
      EXPECT_EQ(p.at(x, y, 3), s.at(x, y, 3));
    }
}

const MoxResult kNull = moxErrNullPointer, kSize = moxErrBadSize;

TEST(RGBToYUV444, ErrorOrderInterleaved) {
  // Fields of a case: label, width, height, null source, null destination, expected result. In the
  // null fields -1 means none, 0 the operand pointer itself, and k above 0 plane k - 1. The null
  // destination with height 0 shows that pointers are tested before the size.
  for (const Export& e : {C3R(), AC4R()})
    CheckErrors(e, {{"null src", 8, 2, 0, -1, kNull},
                    {"null dst", 8, 2, -1, 0, kNull},
                    {"null dst, height 0", 8, 0, -1, 0, kNull},
                    {"width 0", 0, 2, -1, -1, kSize},
                    {"height 0", 8, 0, -1, -1, kSize},
                    {"negative width", -1, 2, -1, -1, kSize},
                    {"negative height", 8, -5, -1, -1, kSize}});
}

TEST(RGBToYUV444, ErrorOrderPlanes) {
  // Operands, then the size, then the plane pointers.
  CheckErrors(C3P3R(), {{"null src", 8, 2, 0, -1, kNull},
                        {"null dst array", 8, 2, -1, 0, kNull},
                        {"null dst array, width 0", 0, 2, -1, 0, kNull},
                        {"width 0", 0, 2, -1, -1, kSize},
                        {"null dst[1], width 0", 0, 2, -1, 2, kSize},
                        {"null dst[0]", 8, 2, -1, 1, kNull},
                        {"null dst[1]", 8, 2, -1, 2, kNull},
                        {"null dst[2]", 8, 2, -1, 3, kNull}});
  // The fourth plane pointer is required like the other three, and it too is tested after the
  // size: with a zero width or height its null gives the size error.
  CheckErrors(AC4P4R(), {{"null src", 8, 2, 0, -1, kNull},
                         {"null dst array", 8, 2, -1, 0, kNull},
                         {"width 0", 0, 2, -1, -1, kSize},
                         {"null dst[3], width 0", 0, 2, -1, 4, kSize},
                         {"null dst[3], height 0", 8, 0, -1, 4, kSize},
                         {"null dst[0]", 8, 2, -1, 1, kNull},
                         {"null dst[1]", 8, 2, -1, 2, kNull},
                         {"null dst[2]", 8, 2, -1, 3, kNull},
                         {"null dst[3]", 8, 2, -1, 4, kNull}});
  // Here the source is an array of planes as well, so its plane pointers follow the same order: a
  // null src[2] with height 0 reports the size.
  CheckErrors(P3R(), {{"null src array", 8, 2, 0, -1, kNull},
                      {"null dst array", 8, 2, -1, 0, kNull},
                      {"height 0", 8, 0, -1, -1, kSize},
                      {"null src[2], height 0", 8, 0, 3, -1, kSize},
                      {"null src[0]", 8, 2, 1, -1, kNull},
                      {"null src[1]", 8, 2, 2, -1, kNull},
                      {"null src[2]", 8, 2, 3, -1, kNull},
                      {"null dst[0]", 8, 2, -1, 1, kNull},
                      {"null dst[1]", 8, 2, -1, 2, kNull},
                      {"null dst[2]", 8, 2, -1, 3, kNull}});
}

}  // namespace
