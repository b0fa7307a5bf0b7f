// RGB to YCbCr 4:4:4: the five exports against scalar emulations of the three fixed-point forms
// (the exact Q16 formula, the truncating-product block form of the planar destinations and the
// rounding-product block form of the interleaved one), over every pixel zone.
#include <gtest/gtest.h>

#include <vector>

#include "moxcc.h"
#include "support/harness.h"
#include "tests/lumachroma/encode/enc444_test_support.h"

namespace {

using namespace enc444test;
using moxtest::Pitch;

// Scalar formula, Q16 with 16.5 and 128.5 as offsets.
Px RefScalar(int r, int g, int b) {
  return Px{static_cast<int>(FloorDiv(16843 * r + 33030 * g + 6423 * b + 1081344, 65536)),
            static_cast<int>(FloorDiv(-9699 * r - 19071 * g + 28770 * b + 8421376, 65536)),
            static_cast<int>(FloorDiv(28770 * r - 24117 * g - 4653 * b + 8421376, 65536))};
}

// Block form A: luma products floor(v k / 256), chroma products floor(v k / 512), cut one by one.
Px RefFormA(int r, int g, int b) {
  const int64_t ys = FloorDiv(16843 * r, 256) + FloorDiv(33030 * g, 256) + FloorDiv(6423 * b, 256);
  const int64_t cbs =
      FloorDiv(-9699 * r, 512) + FloorDiv(-19071 * g, 512) + FloorDiv(28770 * b, 512);
  const int64_t crs =
      FloorDiv(28770 * r, 512) + FloorDiv(-24117 * g, 512) + FloorDiv(-4653 * b, 512);
  return Px{Clamp8(FloorDiv(ys + 128, 256) + 16), Clamp8(FloorDiv(cbs + 64, 128) + 128),
            Clamp8(FloorDiv(crs + 64, 128) + 128)};
}

// Block form B: Q14 factors, each product rounded to 1/64: r(v, k) = floor((128 v k + 16384) /
// 32768).
int64_t Rnd(int v, int k) { return FloorDiv(128 * v * k + 16384, 32768); }
Px RefFormB(int r, int g, int b) {
  return Px{Clamp8(FloorDiv(Rnd(r, 4211) + Rnd(g, 8258) + Rnd(b, 1606) + 1026, 64)),
            Clamp8(FloorDiv(Rnd(b, 7193) - Rnd(g, 4768) - Rnd(r, 2425) + 8194, 64)),
            Clamp8(FloorDiv(Rnd(r, 7193) - Rnd(g, 6029) - Rnd(b, 1163) + 8194, 64))};
}

const std::vector<Export>& All() {
  static const std::vector<Export> all = {
      {"moxiRGBToYCbCr_8u_C3R", Adapt(moxiRGBToYCbCr_8u_C3R),
       From(Layout::C3).To(Layout::C3).BlocksOf(16, RefFormB).RestBy(RefScalar)},
      {"moxiRGBToYCbCr_8u_AC4R", Adapt(moxiRGBToYCbCr_8u_AC4R),
       From(Layout::AC4).To(Layout::AC4).RestBy(RefScalar)},
      {"moxiRGBToYCbCr_8u_C3P3R", Adapt(moxiRGBToYCbCr_8u_C3P3R),
       From(Layout::C3).To(Layout::P3).BlocksOf(8, RefFormA).RestBy(RefScalar)},
      {"moxiRGBToYCbCr_8u_AC4P3R", Adapt(moxiRGBToYCbCr_8u_AC4P3R),
       From(Layout::AC4).To(Layout::P3).BlocksOf(8, RefFormA).RestBy(RefScalar)},
      {"moxiRGBToYCbCr_8u_P3R", Adapt(moxiRGBToYCbCr_8u_P3R),
       From(Layout::P3).To(Layout::P3).BlocksOf(8, RefFormA).RestBy(RefScalar)},
  };
  return all;
}
const Export& C3R() { return Find(All(), "moxiRGBToYCbCr_8u_C3R"); }
const Export& AC4R() { return Find(All(), "moxiRGBToYCbCr_8u_AC4R"); }
const Export& C3P3R() { return Find(All(), "moxiRGBToYCbCr_8u_C3P3R"); }
const Export& AC4P3R() { return Find(All(), "moxiRGBToYCbCr_8u_AC4P3R"); }
const Export& P3R() { return Find(All(), "moxiRGBToYCbCr_8u_P3R"); }

struct Example {
  int r, g, b;
  Px scalar, a, bForm;
};
const Example kExamples[] = {
    {0, 0, 0, {16, 128, 128}, {16, 128, 128}, {16, 128, 128}},
    {255, 255, 255, {235, 128, 128}, {235, 128, 128}, {235, 128, 128}},
    {1, 1, 1, {17, 128, 128}, {17, 128, 128}, {16, 128, 128}},
    {255, 0, 0, {82, 90, 240}, {82, 90, 240}, {81, 90, 239}},
    {100, 150, 200, {137, 157, 103}, {137, 157, 102}, {136, 157, 102}},
};

TEST(RGBToYCbCr444, ReferenceFormsGiveTheWorkedExamples) {
  for (const Example& e : kExamples) {
    SCOPED_TRACE(testing::Message() << e.r << "," << e.g << "," << e.b);
    EXPECT_EQ(RefScalar(e.r, e.g, e.b), e.scalar);
    EXPECT_EQ(RefFormA(e.r, e.g, e.b), e.a);
    EXPECT_EQ(RefFormB(e.r, e.g, e.b), e.bForm);
  }
}

// Both block forms equal the scalar formula or are one less, never more, for every triple.
TEST(RGBToYCbCr444, BlockFormsAreAtMostOneBelowTheScalarFormula) {
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        const Px s = RefScalar(r, g, b), a = RefFormA(r, g, b), f = RefFormB(r, g, b);
        const int da[3] = {s.c0 - a.c0, s.c1 - a.c1, s.c2 - a.c2};
        const int db[3] = {s.c0 - f.c0, s.c1 - f.c1, s.c2 - f.c2};
        for (int c = 0; c < 3; ++c) {
          ASSERT_TRUE(da[c] == 0 || da[c] == 1) << r << "," << g << "," << b;
          ASSERT_TRUE(db[c] == 0 || db[c] == 1) << r << "," << g << "," << b;
        }
      }
}

// The worked examples through the exports, each colour at a block position and at a tail
// position of one row: width 17 for the 16-pixel blocks, 9 for the 8-pixel blocks.
TEST(RGBToYCbCr444, WorkedExamplesThroughEveryExport) {
  std::vector<std::array<int, 3>> colours;
  for (const Example& ex : kExamples) colours.push_back({ex.r, ex.g, ex.b});
  WorkedExamples(All(), colours, [](size_t i, FormFn f) {
    const Example& ex = kExamples[i];
    return f == RefScalar ? ex.scalar : (f == RefFormA ? ex.a : ex.bForm);
  });
}

TEST(RGBToYCbCr444, C3RSweep) { Sweep(C3R()); }
TEST(RGBToYCbCr444, AC4RSweep) { Sweep(AC4R()); }
TEST(RGBToYCbCr444, C3P3RSweep) { Sweep(C3P3R()); }
TEST(RGBToYCbCr444, AC4P3RSweep) { Sweep(AC4P3R()); }
TEST(RGBToYCbCr444, P3RSweep) { Sweep(P3R()); }

// Every triple through each arithmetic form as the exports apply it.
TEST(RGBToYCbCr444, AllTriplesFormB) { Exhaustive(C3R(), 4096); }
TEST(RGBToYCbCr444, AllTriplesFormAPlanarAligned) { Exhaustive(P3R(), 4096); }
TEST(RGBToYCbCr444, AllTriplesFormAInterleaved) { Exhaustive(C3P3R(), 4096); }
TEST(RGBToYCbCr444, AllTriplesScalar) {
  Exhaustive(AC4R(), 4096);  // four pixels at a time
  Exhaustive(AC4R(), 3);     // one by one
  Exhaustive(C3R(), 15);     // the tail of the 16-pixel blocks
}

// C3R picks its aligned kernel when dst and dstPitch are multiples of 16; the bytes are the same.
TEST(RGBToYCbCr444, C3RAlignedAndUnalignedDestinationsAgree) {
  for (int w : {16, 17, 33, 64, 1001}) {
    Operand s(Layout::C3, w, 3, Pitch::Padded, 1, 21);
    Operand aligned(Layout::C3, w, 3, Pitch::Padded, 0, 22);
    Operand shifted(Layout::C3, w, 3, Pitch::Padded, 4, 23);
    Operand oddPitch(Layout::C3, w, 3, Pitch::Tight, 0, 24);  // 3 w: not a multiple of 16
    ASSERT_EQ(aligned.pitch() % 16, 0);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(aligned.data()) % 16, 0u);
    for (Operand* d : {&aligned, &shifted, &oddPitch})
      ASSERT_EQ(
          moxiRGBToYCbCr_8u_C3R(s.data(), s.pitch(), d->data(), d->pitch(), MoxImageSize{w, 3}),
          moxOk);
    EXPECT_EQ(aligned.regions(), shifted.regions()) << w;
    EXPECT_EQ(aligned.regions(), oddPitch.regions()) << w;
    EXPECT_TRUE(aligned.guardsIntact() && shifted.guardsIntact() && oddPitch.guardsIntact());
  }
}

// P3R converts fully aligned images in aligned 16-pixel blocks and everything else in blocks of
// 8 plus a scalar tail; both modes give the same bytes at width 32, and a misaligned plane
// pointer selects the general mode.
TEST(RGBToYCbCr444, P3RAlignedModeAndGeneralModeAgree) {
  const int w = 32, h = 4;
  std::vector<Plane> src, dstA, dstB;
  for (int k = 0; k < 3; ++k) {
    src.emplace_back(w, h, Pitch::Padded, 0, 40 + k);
    src.back().fill(50 + k);
    dstA.emplace_back(w, h, Pitch::Padded, 0, 60 + k);
    dstB.emplace_back(w, h, Pitch::Padded, k == 1 ? 1 : 0, 70 + k);  // dst[1] misaligned
  }
  const uint8_t* s[3] = {src[0].data(), src[1].data(), src[2].data()};
  uint8_t* a[3] = {dstA[0].data(), dstA[1].data(), dstA[2].data()};
  uint8_t* b[3] = {dstB[0].data(), dstB[1].data(), dstB[2].data()};
  ASSERT_EQ(moxiRGBToYCbCr_8u_P3R(s, src[0].pitch(), a, dstA[0].pitch(), MoxImageSize{w, h}),
            moxOk);
  ASSERT_EQ(moxiRGBToYCbCr_8u_P3R(s, src[0].pitch(), b, dstB[0].pitch(), MoxImageSize{w, h}),
            moxOk);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(dstA[k].region(), dstB[k].region()) << "plane " << k;
    std::vector<uint8_t> want(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Px v = RefFormA(src[0].row(y)[x], src[1].row(y)[x], src[2].row(y)[x]);
        want[static_cast<size_t>(y) * w + x] =
            static_cast<uint8_t>(k == 0 ? v.c0 : (k == 1 ? v.c1 : v.c2));
      }
    EXPECT_TRUE(moxtest::BytesEqual(dstA[k].region(), want, w));
    EXPECT_TRUE(dstA[k].guardsIntact() && dstB[k].guardsIntact());
  }
}

// AC4R leaves the fourth destination byte alone and ignores the fourth source byte.
TEST(RGBToYCbCr444, AC4RFourthBytes) {
  Operand s1(Layout::AC4, 9, 2, Pitch::Padded, 0, 81), s2(Layout::AC4, 9, 2, Pitch::Padded, 0, 81);
  Operand d1(Layout::AC4, 9, 2, Pitch::Padded, 0, 83), d2(Layout::AC4, 9, 2, Pitch::Padded, 0, 84);
  s1.fill(5);
  s2.fill(5);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 9; ++x) s2.at(x, y, 3) = static_cast<uint8_t>(~s1.at(x, y, 3));
  const auto before = d2.regions();
  for (auto p : {std::make_pair(&s1, &d1), std::make_pair(&s2, &d2)})
    ASSERT_EQ(moxiRGBToYCbCr_8u_AC4R(p.first->data(), p.first->pitch(), p.second->data(),
                                     p.second->pitch(), MoxImageSize{9, 2}),
              moxOk);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 9; ++x) {
      EXPECT_EQ(d2.at(x, y, 3), before[0][(y * 9 + x) * 4 + 3]);
      for (int c = 0; c < 3; ++c) EXPECT_EQ(d1.at(x, y, c), d2.at(x, y, c));
    }
}

const MoxResult kNull = moxErrNullPointer, kSize = moxErrBadSize;

TEST(RGBToYCbCr444, ErrorOrderInterleaved) {
  for (const Export& e : {C3R(), AC4R()}) {
    CheckErrors(e, {{"null src", 8, 2, 0, -1, kNull},
                    {"null dst", 8, 2, -1, 0, kNull},
                    {"null src, width 0", 0, 2, 0, -1, kNull},
                    {"width 0", 0, 2, -1, -1, kSize},
                    {"height 0", 8, 0, -1, -1, kSize},
                    {"negative width", -3, 2, -1, -1, kSize},
                    {"negative height", 8, -1, -1, -1, kSize}});
  }
}

TEST(RGBToYCbCr444, ErrorOrderToPlanes) {
  // Every pointer is tested before the size.
  for (const Export& e : {C3P3R(), AC4P3R()}) {
    CheckErrors(e, {{"null src", 8, 2, 0, -1, kNull},
                    {"null dst array", 8, 2, -1, 0, kNull},
                    {"null dst[0]", 8, 2, -1, 1, kNull},
                    {"null dst[1]", 8, 2, -1, 2, kNull},
                    {"null dst[2]", 8, 2, -1, 3, kNull},
                    {"null dst[1], width 0", 0, 2, -1, 2, kNull},
                    {"null dst[2], height -1", 8, -1, -1, 3, kNull},
                    {"width 0", 0, 2, -1, -1, kSize},
                    {"height 0", 8, 0, -1, -1, kSize}});
  }
}

TEST(RGBToYCbCr444, ErrorOrderPlanar) {
  // The arrays, then the size, then the six plane pointers.
  CheckErrors(P3R(), {{"null src array", 8, 2, 0, -1, kNull},
                      {"null dst array", 8, 2, -1, 0, kNull},
                      {"null src array, width 0", 0, 2, 0, -1, kNull},
                      {"width 0", 0, 2, -1, -1, kSize},
                      {"height 0", 8, 0, -1, -1, kSize},
                      {"null dst[1], width 0", 0, 2, -1, 2, kSize},
                      {"null src[0], height 0", 8, 0, 1, -1, kSize},
                      {"null src[0]", 8, 2, 1, -1, kNull},
                      {"null src[1]", 8, 2, 2, -1, kNull},
                      {"null src[2]", 8, 2, 3, -1, kNull},
                      {"null dst[0]", 8, 2, -1, 1, kNull},
                      {"null dst[1]", 8, 2, -1, 2, kNull},
                      {"null dst[2]", 8, 2, -1, 3, kNull}});
}

}  // namespace
