// BGR to YCbCr 4:2:2 from three- and four-byte BGR pixels, packed and planar: Q15/Q6 blocks over
// w - w mod 32 pixels (plus an 8-pixel block when w mod 16 >= 8), Q16 pairs with 128.125, the
// odd last pixel (packed: its own Cb), moxOk for odd widths.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lumachroma/encode/enc422_test_support.h"
#include "moxcc.h"
#include "support/harness.h"

namespace {

using namespace enc422test;
using moxtest::ForBothPaths;

// Expected bytes of a packed export. RefQ15Row encodes each image row by itself, and PackRow
// weaves the Y, Cb and Cr lists into one row. lastCb is passed along because the odd last pixel of
// a packed row carries a Cb computed from that pixel alone, so it belongs to no pair.
std::vector<uint8_t> RefPacked(const Image& img) {
  std::vector<std::vector<int>> rows;
  for (auto& r : img) {
    const Q15RowOut o = RefQ15Row(r);
    rows.push_back(PackRow(o.y, o.cb, o.cr, o.lastCb));
  }
  return ToBytes(rows);
}

// Expected planes, built from the same RefQ15Row output as RefPacked, so both layouts are held to
// one formula. lastCb is left out: at an odd width the planar form writes a Y for the last pixel
// but no chroma, which leaves w / 2 samples in each chroma row.
Planar3 RefPlanar(const Image& img) {
  Planar3 p;
  for (auto& r : img) {
    const Q15RowOut o = RefQ15Row(r);
    p.y.push_back(o.y);
    p.c1.push_back(o.cb);
    p.c2.push_back(o.cr);
  }
  return p;
}

using PackedFn = MoxResult (*)(const uint8_t*, int, uint8_t*, int, MoxImageSize);
using PlanesFn = MoxResult (*)(const uint8_t*, int, uint8_t* const*, const int*, MoxImageSize);

// Only one of the two functions is set, and planar tells which. The other is an empty
// std::function, which throws std::bad_function_call when called, so a test has to branch on
// planar before it converts.
struct Shape {
  Src src;
  bool planar;
  std::function<MoxResult(const uint8_t*, int, uint8_t*, int, MoxImageSize)> packed;
  std::function<MoxResult(const uint8_t*, int, uint8_t* const*, const int*, MoxImageSize)> planes;
};
// An export to packed Y0 Cb Y1 Cr rows, or to three planes.
Shape Packed(Src src, PackedFn f) { return {src, false, f, nullptr}; }
Shape Planar(Src src, PlanesFn f) { return {src, true, nullptr, f}; }
using Export = moxtest::Export<void(), Shape>;

std::vector<Export> Exports() {
  return {
      {"moxiBGRToYCbCr422_8u_C3C2R", Packed(Src::BGR, moxiBGRToYCbCr422_8u_C3C2R)},
      {"moxiBGRToYCbCr422_8u_AC4C2R", Packed(Src::BGRA, moxiBGRToYCbCr422_8u_AC4C2R)},
      {"moxiBGRToYCbCr422_8u_C3P3R", Planar(Src::BGR, moxiBGRToYCbCr422_8u_C3P3R)},
      {"moxiBGRToYCbCr422_8u_AC4P3R", Planar(Src::BGRA, moxiBGRToYCbCr422_8u_AC4P3R)},
  };
}

TEST(BGRToYCbCr422, ReferenceSweep) {
  for (const auto& e : Exports()) {
    SCOPED_TRACE(e.name);
    ForEachSweepCase(
        e.name, Q15Widths(), 2, [&](const moxtest::Zone& z, int w, int h, Pitch kind, int m) {
          Source src(e.src, w, h, kind, m, uint32_t(w * 29 + h * 3 + m), z.guard);
          if (e.planar) {
            // The chroma planes are w / 2 wide, rounded down, so width 45 has 22 samples. The
            // factor 7 moves the destination to another offset than the source (m = 1 gives 7, m =
            // 3 gives 21 mod 16 = 5), so the two sides are not tried at equal offsets alone.
            Dst3 dst(w, w / 2, h, kind, (m * 7) % 16, uint32_t(w * 3 + h), z.guard);
            ASSERT_EQ(e.planes(src.data(), src.pitch(), dst.arr(), dst.pitch(), {w, h}), moxOk);
            ASSERT_TRUE(PlanesEqual(dst, RefPlanar(src.pixels())));
            ASSERT_TRUE(dst.guardsIntact());
          } else {
            Plane dst(2 * w, h, kind, (m * 7) % 16, uint32_t(w * 3 + h), 0, z.guard);
            ASSERT_EQ(e.packed(src.data(), src.pitch(), dst.data(), dst.pitch(), {w, h}), moxOk);
            ASSERT_TRUE(moxtest::BytesEqual(dst.region(), RefPacked(src.pixels()), 2 * w, 2));
            ASSERT_TRUE(dst.guardsIntact());
          }
        });
  }
}

// Runs an export on a w x 1 image of one colour; returns Y bytes and the first Cb, Cr.
struct Out {
  std::vector<uint8_t> y;
  int cb, cr;
};
// Needs w >= 2: at width 1 the planar chroma planes would be empty, and the packed row would have
// two bytes, while b[3] is read for Cr. In a packed row the Y bytes sit at even offsets, and bytes
// 1 and 3 are the Cb and Cr of the first pair.
Out RunColour(const Export& e, int w, Rgb c) {
  Source src(e.src, w, 1, Pitch::Padded, 3, 9);
  src.fillColour(c);
  Out o;
  if (e.planar) {
    Dst3 dst(w, w / 2, 1, Pitch::Padded, 0, 1);
    EXPECT_EQ(e.planes(src.data(), src.pitch(), dst.arr(), dst.pitch(), {w, 1}), moxOk);
    o.y = dst.planes[0].region();
    o.cb = dst.planes[1].region()[0];
    o.cr = dst.planes[2].region()[0];
  } else {
    Plane dst(2 * w, 1);
    EXPECT_EQ(e.packed(src.data(), src.pitch(), dst.data(), dst.pitch(), {w, 1}), moxOk);
    const std::vector<uint8_t> b = dst.region();
    for (int x = 0; x < w; ++x) o.y.push_back(b[2 * x]);
    o.cb = b[1];
    o.cr = b[3];
  }
  return o;
}

TEST(BGRToYCbCr422, WorkedExamples) {
  for (const auto& e : Exports()) {
    SCOPED_TRACE(e.name);
    // Which formula a pixel gets depends only on the width (grey 39: 49 in a block, 50 in a pair).
    struct Z {
      int w, blockEnd;
    };
    // blockEnd is w - w mod 32, plus 8 when w mod 16 >= 8. Width 16 gives 0 + 0, so it has no
    // block at all although it is longer than width 8; width 24 gives 0 + 8, and width 40 gives 32
    // + 8 = 40.
    for (Z z : {Z{8, 8}, Z{16, 0}, Z{24, 8}, Z{40, 40}}) {
      const Out o = RunColour(e, z.w, {39, 39, 39});
      for (int x = 0; x < z.w; ++x)
        EXPECT_EQ(o.y[x], x < z.blockEnd ? 49 : 50) << "w=" << z.w << " x=" << x;
    }
    // A pair of (0, 52, 0): Cb, Cr = 113, 109 in a block and 112, 108 in a pair.
    Out blk = RunColour(e, 8, {0, 52, 0});
    EXPECT_EQ(blk.cb, 113);
    EXPECT_EQ(blk.cr, 109);
    // Width 2 is too short for the 8-pixel block, so the same colour now goes through the pair
    // formula and both chroma values come out one lower.
    Out pr = RunColour(e, 2, {0, 52, 0});
    EXPECT_EQ(pr.cb, 112);
    EXPECT_EQ(pr.cr, 108);
    // White and black in both zones.
    for (int w : {8, 2}) {
      Out wh = RunColour(e, w, {255, 255, 255});
      EXPECT_EQ(wh.y[0], 235);
      EXPECT_EQ(wh.cb, 128);
      EXPECT_EQ(wh.cr, 128);
      Out bl = RunColour(e, w, {0, 0, 0});
      EXPECT_EQ(bl.y[0], 16);
      EXPECT_EQ(bl.cb, 128);
      EXPECT_EQ(bl.cr, 128);
    }
  }
}

// Width 3: packed rows of 6 bytes (a pair, then Y2 and a Cb of pixel 2 alone); planar rows of
// 3 Y and one Cb, Cr; moxOk.
TEST(BGRToYCbCr422, OddWidthThree) {
  // Three different colours, so that a swapped pixel or a chroma value taken from the wrong pixels
  // changes the bytes. Width 3 has no block: pixels 0 and 1 form a pair and pixel 2 stands alone.
  const Rgb px[3] = {{10, 200, 30}, {250, 20, 90}, {0, 52, 200}};
  for (const auto& e : Exports()) {
    SCOPED_TRACE(e.name);
    Source src(e.src, 3, 1, Pitch::Padded, 0, 2);
    for (int x = 0; x < 3; ++x) src.set(x, 0, px[x]);
    const int rs = px[0].r + px[1].r, gs = px[0].g + px[1].g, bs = px[0].b + px[1].b;
    // The colour arguments are sums over two pixels, so a shift of 17 divides by 65536 and by 2 at
    // once. The constant is 128.125 at that scale: 128.125 * 131072 = 16793600.
    const int cb = CbSum(rs, gs, bs, 16793600, 17), cr = CrSum(rs, gs, bs, 16793600, 17);
    if (e.planar) {
      Dst3 dst(3, 1, 1, Pitch::Padded, 0, 1);
      ASSERT_EQ(e.planes(src.data(), src.pitch(), dst.arr(), dst.pitch(), {3, 1}), moxOk);
      EXPECT_EQ(dst.planes[0].region(),
                (std::vector<uint8_t>{uint8_t(YPairQ16(px[0])), uint8_t(YPairQ16(px[1])),
                                      uint8_t(YPairQ16(px[2]))}));
      EXPECT_EQ(dst.planes[1].region(), std::vector<uint8_t>{uint8_t(cb)});
      EXPECT_EQ(dst.planes[2].region(), std::vector<uint8_t>{uint8_t(cr)});
      EXPECT_TRUE(dst.guardsIntact());
    } else {
      Plane dst(6, 1);
      ASSERT_EQ(e.packed(src.data(), src.pitch(), dst.data(), dst.pitch(), {3, 1}), moxOk);
      // One pixel instead of a sum of two, hence a shift of 16 and half the constant: 128.125 *
      // 65536 = 8396800. Only the packed form has this Cb, and no Cr follows it.
      const int cb2 = CbSum(px[2].r, px[2].g, px[2].b, 8396800, 16);
      EXPECT_EQ(dst.region(), (std::vector<uint8_t>{uint8_t(YPairQ16(px[0])), uint8_t(cb),
                                                    uint8_t(YPairQ16(px[1])), uint8_t(cr),
                                                    uint8_t(YPairQ16(px[2])), uint8_t(cb2)}));
      EXPECT_TRUE(dst.guardsIntact());
    }
  }
}

// The fourth byte of a four-channel pixel never changes the output.
TEST(BGRToYCbCr422, AlphaIgnored) {
  // Width 45 reaches every zone: a block part of 32 pixels, the 8-pixel block (45 mod 16 = 13),
  // two pairs and an odd last pixel.
  const int w = 45, h = 2;
  for (const auto& e : Exports()) {
    if (e.src != Src::BGRA) continue;
    SCOPED_TRACE(e.name);
    Source a(Src::BGRA, w, h, Pitch::Padded, 0, 5);
    Source b(Src::BGRA, w, h, Pitch::Padded, 0, 6);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        b.set(x, y, a.at(x, y));
        // The two sources start from different seeds, so the colours are copied first. The XOR
        // with a non-zero value then makes the fourth byte differ at every pixel, whatever it was
        // in a.
        b.planes[0].row(y)[4 * x + 3] = uint8_t(a.planes[0].row(y)[4 * x + 3] ^ 0xA5);
      }
    if (e.planar) {
      Dst3 da(w, w / 2, h, Pitch::Padded, 0, 1), db(w, w / 2, h, Pitch::Padded, 0, 1);
      ASSERT_EQ(e.planes(a.data(), a.pitch(), da.arr(), da.pitch(), {w, h}), moxOk);
      ASSERT_EQ(e.planes(b.data(), b.pitch(), db.arr(), db.pitch(), {w, h}), moxOk);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(da.planes[k].region(), db.planes[k].region());
    } else {
      Plane da(2 * w, h), db(2 * w, h);
      ASSERT_EQ(e.packed(a.data(), a.pitch(), da.data(), da.pitch(), {w, h}), moxOk);
      ASSERT_EQ(e.packed(b.data(), b.pitch(), db.data(), db.pitch(), {w, h}), moxOk);
      EXPECT_EQ(da.region(), db.region());
    }
  }
}

// The null steps also pass a size that is itself refused, so they succeed only if the pointers are
// checked before the size. The steps with valid pointers then show the size error by itself.
TEST(BGRToYCbCr422, ErrorOrder) {
  for (const auto& e : Exports()) {
    std::vector<ErrorStep> steps;
    if (e.planar) {
      steps = {Step("null src", {0, 0}, moxErrNullPointer, NullSrc),
               Step("null dst", {0, 0}, moxErrNullPointer, NullDst)};
      // dst is an array of three pointers here, so a valid array may still hold a null entry. Each
      // of the three is tried alone, again with a bad height to prove that the pointer error wins.
      for (int k = 0; k < 3; ++k)
        steps.push_back(Step("null dst[" + std::to_string(k) + "]", {1, 0}, moxErrNullPointer,
                             NullDstPlane(k)));
      steps.push_back(Step("null dstPitch", {1, 0}, moxErrNullPointer, NullPitch));
      // Width 1 is refused although the height is fine, since there is no full pair to take chroma
      // from; the other tests show that width 2 and odd width 3 convert.
      steps.push_back(Step("valid", {1, 2}, moxErrBadSize));
      steps.push_back(Step("valid", {2, 0}, moxErrBadSize));
    } else {
      steps = {Step("null src", {0, 0}, moxErrNullPointer, NullSrc),
               Step("null dst", {0, 0}, moxErrNullPointer, NullDst),
               Step("valid", {1, 2}, moxErrBadSize), Step("valid", {2, 0}, moxErrBadSize),
               Step("valid", {-2, 1}, moxErrBadSize)};
    }
    moxtest::CheckErrorOrder(
        e.name, steps, [&] { return ErrorArgs(e.src); },
        [&](ErrorArgs& a) {
          if (e.planar) return e.planes(a.s, a.src.pitch(), a.dstArr(), a.pitches(), a.size);
          return e.packed(a.s, a.src.pitch(), a.dc, a.packed.pitch(), a.size);
        });
  }
}

// Pair sums and colours where a rounding constant one unit off would show.
TEST(BGRToYCbCr422, RoundingBoundaries) {
  const std::vector<Rgb>& pairs = YCbCrBoundaryPairSums();
  const std::vector<Rgb>& singles = YCbCrBoundarySingles();
  const int h = BoundaryRows(pairs, singles);
  moxtest::ForPathsOf(
      {"moxiBGRToYCbCr422_8u_C3C2R", "moxiBGRToYCbCr422_8u_AC4C2R", "moxiBGRToYCbCr422_8u_C3P3R",
       "moxiBGRToYCbCr422_8u_AC4P3R"},
      [&](int) {
        for (const auto& e : Exports()) {
          SCOPED_TRACE(e.name);
          // Width 3 keeps every row out of the blocks: it is one Q16 pair and one odd pixel, the
          // two cases whose rounding is probed here. In the planar form the odd pixel shows its Y
          // only.
          Source src(e.src, 3, h, Pitch::Padded, 2, 1);
          SetBoundaryRows(src, pairs, singles);
          if (e.planar) {
            Dst3 dst(3, 1, h, Pitch::Padded, 0, 2);
            ASSERT_EQ(e.planes(src.data(), src.pitch(), dst.arr(), dst.pitch(), {3, h}), moxOk);
            EXPECT_TRUE(PlanesEqual(dst, RefPlanar(src.pixels())));
          } else {
            Plane dst(6, h);
            ASSERT_EQ(e.packed(src.data(), src.pitch(), dst.data(), dst.pitch(), {3, h}), moxOk);
            EXPECT_TRUE(moxtest::BytesEqual(dst.region(), RefPacked(src.pixels()), 6, 2));
          }
        }
      });
}

}  // namespace
