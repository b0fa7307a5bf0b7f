// RGB to YCbCr and YCrCb 4:2:2: packed rows from three-channel and planar RGB (8-pixel blocks
// with truncated Q8 luma products, Q16 pairs, the odd last pixel), and three-channel RGB to three
// planes (Q15/Q6 blocks, 128.125 pairs, +35 for odd widths).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lumachroma/encode/enc422_test_support.h"
#include "moxcc.h"
#include "support/harness.h"

namespace {

using namespace enc422test;
using moxtest::ForBothPaths;

// ---- scalar reference of the packed rows ------------------------------------------------------

// Block luma: three products truncated to Q8 one by one, summed, >> 8, plus 16.
int YBlock8(Rgb p) {
  // Truncating each product as well as the sum can lose a unit: for pure red 255 * 16843 =
  // 4294965, >> 8 gives 16777, >> 8 gives 65, plus 16 is 81. Pure blue goes 1637865, 6397, 24 and
  // ends at 40.
  return int(FloorShr(FloorShr(p.r * 16843, 8) + FloorShr(p.g * 33030, 8) + FloorShr(p.b * 6423, 8),
                      8)) +
         16;
}

std::vector<int> RefPackedRow(const Row& px, bool crFirst) {
  const int w = int(px.size());
  // Whole blocks of 8 come first and everything after them takes the pair formula. Width 10 gives
  // blockEnd 8, so pixels 8 and 9 use YPairQ16; below width 8 there is no block at all.
  const int blockEnd = w - w % 8;
  std::vector<int> y(w), cb, cr;
  for (int x = 0; x < w; ++x) y[x] = x < blockEnd ? YBlock8(px[x]) : YPairQ16(px[x]);
  // The bound x + 1 < w leaves out the odd last pixel. At width 1 the loop does not run, and cb
  // and cr stay empty.
  for (int x = 0; x + 1 < w; x += 2) {
    const int rs = px[x].r + px[x + 1].r, gs = px[x].g + px[x + 1].g, bs = px[x].b + px[x + 1].b;
    // Chroma is taken from the sum of two pixels, not their average, so nothing is rounded before
    // the final shift. The constant and shift keep the same ratio as for the single pixel below:
    // 16842752 / 2^17 and 8421376 / 2^16 are both 128.5.
    cb.push_back(CbSum(rs, gs, bs, 16842752, 17));
    cr.push_back(CrSum(rs, gs, bs, 16842752, 17));
  }
  // Stays -1, which no chroma byte can be, when the width is even.
  int last = -1;
  if (w & 1) {
    const Rgb p = px[w - 1];
    // The odd pixel has room for one chroma byte only, so it gets whichever component comes first
    // in the slot and the other is not computed.
    last = crFirst ? CrSum(p.r, p.g, p.b, 8421376, 16) : CbSum(p.r, p.g, p.b, 8421376, 16);
  }
  // The byte order is chosen by the order of the arguments: the first chroma list lands in byte 1
  // of each slot, the second in byte 3.
  return crFirst ? PackRow(y, cr, cb, last) : PackRow(y, cb, cr, last);
}

std::vector<uint8_t> RefPacked(const Image& img, bool crFirst) {
  std::vector<std::vector<int>> rows;
  // Rows are converted independently, because 4:2:2 halves chroma across the width only.
  for (auto& r : img) rows.push_back(RefPackedRow(r, crFirst));
  return ToBytes(rows);
}

enum class ChromaOrder { kCbCr, kCrCb };  // the chroma bytes of each slot

// What sets one packed export apart from the next: the layout its source must be built in, and
// which chroma byte comes first. The tests read both as e.src and e.crFirst to build the input and
// choose the reference.
struct PackedShape {
  Src src;
  bool crFirst;
  PackedShape(Src s, ChromaOrder order) : src(s), crFirst(order == ChromaOrder::kCrCb) {}
};
using PackedExport = moxtest::Export<MoxResult(const Source&, Plane&, MoxImageSize), PackedShape>;

// The lambdas give the exports one signature, so a test can loop over them without knowing the
// source layout. The C3 entries pass one data pointer, the P3 entries the array of plane pointers
// with a single pitch for the planes.
std::vector<PackedExport> PackedExports() {
  return {
      {"moxiRGBToYCbCr422_8u_C3C2R",
       [](const Source& s, Plane& d, MoxImageSize sz) {
         return moxiRGBToYCbCr422_8u_C3C2R(s.data(), s.pitch(), d.data(), d.pitch(), sz);
       },
       {Src::RGB, ChromaOrder::kCbCr}},
      {"moxiRGBToYCrCb422_8u_C3C2R",
       [](const Source& s, Plane& d, MoxImageSize sz) {
         return moxiRGBToYCrCb422_8u_C3C2R(s.data(), s.pitch(), d.data(), d.pitch(), sz);
       },
       {Src::RGB, ChromaOrder::kCrCb}},
      {"moxiRGBToYCbCr422_8u_P3C2R",
       [](const Source& s, Plane& d, MoxImageSize sz) {
         return moxiRGBToYCbCr422_8u_P3C2R(s.arr(), s.pitch(), d.data(), d.pitch(), sz);
       },
       {Src::Planar, ChromaOrder::kCbCr}},
      {"moxiRGBToYCrCb422_8u_P3C2R",
       [](const Source& s, Plane& d, MoxImageSize sz) {
         return moxiRGBToYCrCb422_8u_P3C2R(s.arr(), s.pitch(), d.data(), d.pitch(), sz);
       },
       {Src::Planar, ChromaOrder::kCrCb}},
  };
}

TEST(RGBToYCbCr422, PackedReferenceSweep) {
  for (const auto& e : PackedExports()) {
    SCOPED_TRACE(e.name);
    ForEachSweepCase(e.name, moxtest::ZoneWidths(), 1,
                     [&](const moxtest::Zone& z, int w, int h, Pitch kind, int m) {
                       Source src(e.src, w, h, kind, m, uint32_t(w * 131 + h * 7 + m), z.guard);
                       // The destination offset is derived from m but mostly differs from the
                       // source's: m = 1 gives 5 and m = 3 gives 15. Both sides are thus also
                       // tested when they are not misaligned alike.
                       Plane dst(2 * w, h, kind, (m * 5) % 16, uint32_t(w + 99 * h), 0, z.guard);
                       // Odd widths return moxOk here too, unlike the three-plane export, which
                       // warns about them.
                       ASSERT_EQ(e.call(src, dst, {w, h}), moxOk);
                       ASSERT_TRUE(moxtest::BytesEqual(
                           dst.region(), RefPacked(src.pixels(), e.crFirst), 2 * w, 2));
                       ASSERT_TRUE(dst.guardsIntact());
                     });
  }
}

// Pure red: 81 in a block, 82 in a pair (and the odd pixel); Cb 90, Cr 240 everywhere.
// Pure blue: 40 in a block, 41 in a pair.
TEST(RGBToYCbCr422, PackedWorkedExamples) {
  // yBlock is the luma expected at x < 8, yPair the luma from x = 8 on.
  struct Case {
    Rgb c;
    int w, yBlock, yPair;
  };
  for (const auto& e : PackedExports()) {
    SCOPED_TRACE(e.name);
    // The check picks the field by x alone, so for width 2, where both pixels lie below 8, yBlock
    // has to hold the pair value 82 or 41. Width 10 is the case that reads both fields: 81 for
    // pixels 0-7, 82 for 8 and 9.
    for (Case k :
         {Case{{255, 0, 0}, 8, 81, 81}, Case{{255, 0, 0}, 2, 82, 82}, Case{{0, 0, 255}, 8, 40, 40},
          Case{{0, 0, 255}, 2, 41, 41}, Case{{255, 0, 0}, 10, 81, 82}}) {
      Source src(e.src, k.w, 1, Pitch::Padded, 0, 3);
      src.fillColour(k.c);
      Plane dst(2 * k.w, 1, Pitch::Padded, 0, 4);
      ASSERT_EQ(e.call(src, dst, {k.w, 1}), moxOk);
      const std::vector<uint8_t> out = dst.region();
      for (int x = 0; x < k.w; ++x) EXPECT_EQ(out[2 * x], x < 8 ? k.yBlock : k.yPair) << "x=" << x;
      // The expected chroma values belong to red only, so the blue cases check luma alone.
      if (k.c.r == 255) {
        EXPECT_EQ(out[1], e.crFirst ? 240 : 90);
        EXPECT_EQ(out[3], e.crFirst ? 90 : 240);
      }
    }
    // Width 1: Y and the first chroma byte only; white 235, 128 and black 16, 128.
    for (Rgb c : {Rgb{255, 255, 255}, Rgb{0, 0, 0}}) {
      // Grey input makes Cb and Cr both 128, so one expected vector serves both chroma orders. The
      // two rows of two bytes also show that the lone pixel of row 0 does not spill into row 1.
      Source src(e.src, 1, 2, Pitch::Padded, 0, 5);
      src.fillColour(c);
      Plane dst(2, 2, Pitch::Padded, 0, 6);
      ASSERT_EQ(e.call(src, dst, {1, 2}), moxOk);
      EXPECT_EQ(dst.region(),
                (std::vector<uint8_t>{uint8_t(c.r ? 235 : 16), 128, uint8_t(c.r ? 235 : 16), 128}));
      EXPECT_TRUE(dst.guardsIntact());
    }
    // Width 9: 18 bytes per row and nothing after them.
    Source src(e.src, 9, 1, Pitch::Padded, 0, 7);
    // Width 9 is one block followed directly by the odd pixel, with no pair between them. Only the
    // guards are checked here; the values are left to the sweep.
    Plane dst(18, 1, Pitch::Padded, 0, 8);
    ASSERT_EQ(e.call(src, dst, {9, 1}), moxOk);
    EXPECT_TRUE(dst.guardsIntact());
  }
}

// The YCrCb exports give the YCbCr bytes with bytes 1 and 3 of each slot exchanged.
TEST(RGBToYCbCr422, CrCbIsCbCrExchanged) {
  // Width 37 reaches each zone: four blocks (0-31), two pairs (32-35) and the odd pixel 36.
  const int w = 37, h = 3;
  Source c3(Src::RGB, w, h, Pitch::Padded, 2, 11);
  Plane a(2 * w, h), b(2 * w, h);
  ASSERT_EQ(moxiRGBToYCbCr422_8u_C3C2R(c3.data(), c3.pitch(), a.data(), a.pitch(), {w, h}), moxOk);
  ASSERT_EQ(moxiRGBToYCrCb422_8u_C3C2R(c3.data(), c3.pitch(), b.data(), b.pitch(), {w, h}), moxOk);
  std::vector<uint8_t> x = a.region(), y = b.region();
  // A row has 74 bytes, so k runs from 0 to 17 and the exchange covers the 18 full slots, bytes
  // 0-71. Bytes 72 and 73 are the odd pixel's luma and its single chroma byte, which has no
  // partner to exchange with.
  for (int r = 0; r < h; ++r)
    for (int k = 0; 4 * k + 3 < 2 * w; ++k)
      std::swap(x[r * 2 * w + 4 * k + 1], x[r * 2 * w + 4 * k + 3]);
  // the odd pixel's chroma byte is Cb in one and Cr in the other, computed apart
  for (int r = 0; r < h; ++r) x[r * 2 * w + 2 * w - 1] = y[r * 2 * w + 2 * w - 1];
  EXPECT_TRUE(moxtest::BytesEqual(y, x, 2 * w, 2));
}

TEST(RGBToYCbCr422, PackedErrorOrder) {
  for (const auto& e : PackedExports()) {
    std::vector<ErrorStep> steps;
    if (e.src == Src::Planar) {
      // A null source with size {0, 2} must still report the null pointer, which fixes the order:
      // the src and dst arguments first, then the size.
      steps = {Step("null src", {4, 2}, moxErrNullPointer, NullSrc),
               Step("null dst", {4, 2}, moxErrNullPointer, NullDst),
               Step("null src", {0, 2}, moxErrNullPointer, NullSrc),
               Step("valid", {0, 2}, moxErrBadSize),
               Step("valid", {4, 0}, moxErrBadSize),
               Step("valid", {-3, 2}, moxErrBadSize)};
      // Each plane pointer is tried twice, with a good size and with a bad one. The second result,
      // moxErrBadSize, is what pins the order.
      for (int k = 0; k < 3; ++k) {
        const std::string what = "null src[" + std::to_string(k) + "]";
        steps.push_back(Step(what, {4, 2}, moxErrNullPointer, NullSrcPlane(k)));
        // the plane pointers are tested only after the size
        steps.push_back(Step(what, {0, 2}, moxErrBadSize, NullSrcPlane(k)));
      }
    } else {
      // Size {0, 0} with a null pointer must report the pointer, so for three-channel sources both
      // pointers are tested before the size.
      steps = {Step("valid", {0, 2}, moxErrBadSize), Step("valid", {4, 0}, moxErrBadSize),
               Step("null src", {0, 0}, moxErrNullPointer, NullSrc),
               Step("null dst", {0, 0}, moxErrNullPointer, NullDst)};
    }
    moxtest::CheckErrorOrder(
        e.name, steps, [&] { return ErrorArgs(e.src); },
        [&](ErrorArgs& a) {
          // The exports are called directly and not through e.call, whose wrappers take the
          // pointers from the Source and Plane objects. Passing a.s, a.srcArr() and a.dc lets a
          // step replace them with null.
          if (e.src != Src::Planar)
            return e.crFirst ? moxiRGBToYCrCb422_8u_C3C2R(a.s, a.src.pitch(), a.dc,
                                                          a.packed.pitch(), a.size)
                             : moxiRGBToYCbCr422_8u_C3C2R(a.s, a.src.pitch(), a.dc,
                                                          a.packed.pitch(), a.size);
          return e.crFirst ? moxiRGBToYCrCb422_8u_P3C2R(a.srcArr(), a.src.pitch(), a.dc,
                                                        a.packed.pitch(), a.size)
                           : moxiRGBToYCbCr422_8u_P3C2R(a.srcArr(), a.src.pitch(), a.dc,
                                                        a.packed.pitch(), a.size);
        });
  }
}

// ---- three-channel RGB to three planes --------------------------------------------------------

Planar3 RefPlanarImage(const Image& img) {
  Planar3 p;
  for (auto& r : img) {
    // Each source row yields one row in each plane; c1 is Cb and c2 is Cr, matching destination
    // planes 1 and 2.
    Q15RowOut o = RefQ15Row(r);
    p.y.push_back(o.y);
    p.c1.push_back(o.cb);
    p.c2.push_back(o.cr);
  }
  return p;
}

MoxResult CallC3P3(const Source& s, Dst3& d, MoxImageSize sz) {
  return moxiRGBToYCbCr422_8u_C3P3R(s.data(), s.pitch(), d.arr(), d.pitch(), sz);
}

TEST(RGBToYCbCr422, PlanarReferenceSweep) {
  ForEachSweepCase(
      "moxiRGBToYCbCr422_8u_C3P3R", Q15Widths(), 2,
      [&](const moxtest::Zone& z, int w, int h, Pitch kind, int m) {
        Source src(Src::RGB, w, h, kind, m, uint32_t(w * 17 + h + m * 3), z.guard);
        // The chroma planes are w / 2 wide, rounded down, so the last pixel of an odd row has no
        // chroma byte and the guards catch an extra one.
        Dst3 dst(w, w / 2, h, kind, (m * 3) % 16, uint32_t(w + h), z.guard);
        // The warning does not mean that output was skipped: the planes are compared in full for
        // odd widths as well.
        ASSERT_EQ(CallC3P3(src, dst, {w, h}), (w & 1) ? moxWarnSizeNotMultiple : moxOk);
        ASSERT_TRUE(PlanesEqual(dst, RefPlanarImage(src.pixels())));
        ASSERT_TRUE(dst.guardsIntact());
      });
}

// Zones depend on w - w mod 32: width 24 has only the 8-pixel block (0-7), width 48 blocks for
// 0-31 and pairs for 32-47. Grey 39 shows them: 49 in a block, 50 in a pair.
TEST(RGBToYCbCr422, PlanarZonesByWidth) {
  struct Case {
    int w, blockEnd;
  };
  // The cases fit 32 * (w / 32), plus 8 when w mod 16 is 8. Width 56 gives 32 + 8 = 40 and leaves
  // pairs for 40-55; width 16 has no block at all.
  for (Case k : {Case{24, 8}, Case{48, 32}, Case{40, 40}, Case{16, 0}, Case{8, 8}, Case{56, 40}}) {
    SCOPED_TRACE(k.w);
    Source src(Src::RGB, k.w, 1, Pitch::Padded, 1, 2);
    src.fillColour({39, 39, 39});
    Dst3 dst(k.w, k.w / 2, 1, Pitch::Padded, 0, 3);
    ASSERT_EQ(CallC3P3(src, dst, {k.w, 1}), moxOk);
    const std::vector<uint8_t> y = dst.planes[0].region();
    for (int x = 0; x < k.w; ++x) EXPECT_EQ(y[x], x < k.blockEnd ? 49 : 50) << "x=" << x;
  }
  // Width 3: one Cb and one Cr per row, the third pixel's Y by the pair formula, +35.
  Source src(Src::RGB, 3, 2, Pitch::Padded, 0, 4);
  src.fillColour({255, 255, 255});
  Dst3 dst(3, 1, 2, Pitch::Padded, 0, 5);
  ASSERT_EQ(CallC3P3(src, dst, {3, 2}), moxWarnSizeNotMultiple);
  EXPECT_EQ(dst.planes[0].region(), (std::vector<uint8_t>{235, 235, 235, 235, 235, 235}));
  EXPECT_EQ(dst.planes[1].region(), (std::vector<uint8_t>{128, 128}));
  EXPECT_EQ(dst.planes[2].region(), (std::vector<uint8_t>{128, 128}));
  EXPECT_TRUE(dst.guardsIntact());
}

TEST(RGBToYCbCr422, PlanarErrorOrder) {
  std::vector<ErrorStep> steps = {Step("null src", {0, 0}, moxErrNullPointer, NullSrc),
                                  Step("null dst", {0, 0}, moxErrNullPointer, NullDst)};
  // plane pointers are tested before the size
  for (int k = 0; k < 3; ++k)
    steps.push_back(
        Step("null dst[" + std::to_string(k) + "]", {1, 0}, moxErrNullPointer, NullDstPlane(k)));
  // The pitch array is tested before the size as well: the height 0 in this step must not be what
  // gets reported.
  steps.push_back(Step("null dstPitch", {1, 0}, moxErrNullPointer, NullPitch));
  // Width 1 is an error here, not a warning, although the packed exports accept it.
  steps.push_back(Step("valid", {1, 2}, moxErrBadSize));
  steps.push_back(Step("valid", {4, 0}, moxErrBadSize));
  steps.push_back(Step("valid", {-4, 2}, moxErrBadSize));
  moxtest::CheckErrorOrder(
      "moxiRGBToYCbCr422_8u_C3P3R", steps, [] { return ErrorArgs(Src::RGB); },
      [](ErrorArgs& a) {
        return moxiRGBToYCbCr422_8u_C3P3R(a.s, a.src.pitch(), a.dstArr(), a.pitches(), a.size);
      });
}

// Pair sums and colours where a rounding constant one unit off would show.
TEST(RGBToYCbCr422, RoundingBoundaries) {
  const std::vector<Rgb>& pairs = YCbCrBoundaryPairSums();
  const std::vector<Rgb>& singles = YCbCrBoundarySingles();
  // The height is derived from both lists, since every row below is three pixels wide: one pair
  // and one odd pixel. No row reaches 8 pixels, so only the pair and single formulas are
  // exercised.
  const int h = BoundaryRows(pairs, singles);
  moxtest::ForPathsOf(
      {"moxiRGBToYCbCr422_8u_C3C2R", "moxiRGBToYCrCb422_8u_C3C2R", "moxiRGBToYCbCr422_8u_P3C2R",
       "moxiRGBToYCrCb422_8u_P3C2R", "moxiRGBToYCbCr422_8u_C3P3R"},
      [&](int) {
        for (const auto& e : PackedExports()) {
          SCOPED_TRACE(e.name);
          Source src(e.src, 3, h, Pitch::Padded, 1, 1);
          SetBoundaryRows(src, pairs, singles);
          Plane dst(6, h);
          ASSERT_EQ(e.call(src, dst, {3, h}), moxOk);
          EXPECT_TRUE(moxtest::BytesEqual(dst.region(), RefPacked(src.pixels(), e.crFirst), 6, 2));
        }
        Source src(Src::RGB, 3, h, Pitch::Padded, 1, 1);
        SetBoundaryRows(src, pairs, singles);
        Dst3 dst(3, 1, h, Pitch::Padded, 0, 2);
        // The same rows go through the three-plane export, where the third pixel adds luma only
        // and the odd width brings the warning.
        ASSERT_EQ(CallC3P3(src, dst, {3, h}), moxWarnSizeNotMultiple);
        EXPECT_TRUE(PlanesEqual(dst, RefPlanarImage(src.pixels())));
      });
}

}  // namespace
