// Packed 16-bit RGB to YUV: BGR 5-5-5 / 5-6-5 to 4:2:0 (8- and 4-pixel vector steps, one scalar
// block), RGB 5-6-5 to 4:2:0 and 4:2:2 (Q2 vector steps, scalar blocks or pairs), untouched odd
// columns and rows, odd and negative pitches, the +35 warning and the check order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lumachroma/encode/packed16_test_support.h"
#include "moxcc.h"
#include "support/harness.h"
#include "tests/lumachroma/encode/enc_reference.h"

namespace {

using namespace p16test;
using moxtest::ForBothPaths;
using moxtest::Pitch;
using moxtest::Plane;
using moxtest::Planes;

using Block = enctest::Block;

// Q16 chroma of a 2x2 block from the unrounded Yq; yRound 32768 (BGR) or 0 (RGB) for the luma.
Block Q16(const Rgb8 p[4], int yRound) { return enctest::BlockQ16(p, yRound); }

// BGR vector block: Q7 luma from truncated products, chroma from the stored Y bytes.
Block VecBgr(const Rgb8 p[4]) {
  Block o{};
  int64_t sy = 0, sb = 0, sr = 0;
  for (int i = 0; i < 4; ++i) {
    // Each product is cut to Q7 before the sum, and 64 is the rounding half. For (8, 80, 168) that
    // is 306 + 6010 + 2451 + 64 = 8831, and >> 7 gives 68; with the lost fractions kept it would
    // be 69.
    o.y[i] =
        int((((p[i].r * 9798) >> 8) + ((p[i].g * 19235) >> 8) + ((p[i].b * 3736) >> 8) + 64) >> 7);
    // The sum takes the finished luma bytes and not the Q7 values, so a luma rounding difference
    // also moves the chroma.
    sy += o.y[i], sb += p[i].b, sr += p[i].r;
  }
  // 8224 is 128.5 in Q6, the neutral value plus a rounding half. Four red pixels (248, 0, 0) have
  // luma 74 each, so sb - sy is -296; the product floors to -2331, and 5893 >> 6 gives U 92. V
  // reaches 281 for the same block, so the clamp is needed.
  o.u = Clamp(FloorShr(FloorShr(32 * (sb - sy) * 16122, 16) + 8224, 6));
  o.v = Clamp(FloorShr(FloorShr(32 * (sr - sy) * 28737, 16) + 8224, 6));
  return o;
}

// Returns twice the luma, with each product floored. Green 252 gives 295, which the callers round
// up to 148, while a single truncation of the luma itself gives 147. The order of the terms does
// not matter, but the separate shifts do.
int64_t Y2(Rgb8 p) {  // y' from 4v samples
  return ((4 * p.r * 9798) >> 16) + ((4 * p.b * 3736) >> 16) + ((4 * p.g * 19235) >> 16);
}

Block VecRgb(const Rgb8 p[4]) {
  Block o{};
  int64_t sy = 0, sb = 0, sr = 0;
  for (int i = 0; i < 4; ++i) {
    // The stored byte is the doubled luma halved with rounding up, but sy adds the doubled value,
    // so unlike in VecBgr the chroma does not see this rounding.
    o.y[i] = int((Y2(p[i]) + 1) >> 1);
    sy += Y2(p[i]), sb += p[i].b, sr += p[i].r;
  }
  // Both terms are brought to twice the block mean: sb holds four samples and is halved, sy holds
  // four doubled lumas and is quartered. For green that is 0 - 295, and the product floors to -73,
  // so U is 55. V comes to -2 and is clamped to 0.
  o.u = Clamp(128 + FloorShr(((sb >> 1) - (sy >> 2)) * 16121, 16));
  o.v = Clamp(128 + FloorShr(((sr >> 1) - (sy >> 2)) * 28737, 16));
  return o;
}

using Pair = enctest::PairYuv;
Pair VecRgbPair(Rgb8 a, Rgb8 b) {
  // Two pixels need one halving less than a block: the sample sum is already twice the mean, and
  // the doubled luma sum is shifted by 1.
  const int64_t sy = Y2(a) + Y2(b);
  return {int((Y2(a) + 1) >> 1), int((Y2(b) + 1) >> 1),
          Clamp(128 + FloorShr((a.b + b.b - (sy >> 1)) * 16121, 16)),
          Clamp(128 + FloorShr((a.r + b.r - (sy >> 1)) * 28737, 16))};
}
Pair ScalarRgbPair(Rgb8 a, Rgb8 b) { return enctest::PairQ16<65535>(a, b); }

// Selects the formulas, the vector width, the second-row rule and the size rules. Both BGR pixel
// formats share one kind because they differ only in how a pixel is unpacked.
enum class Kind { Bgr420, Rgb420, Rgb422 };

void Expect(Kind k, Fmt f, const Plane& src, int w, int h, std::vector<uint8_t>& y,
            std::vector<uint8_t>& u, std::vector<uint8_t>& v) {
  const int c = w / 2;
  if (k == Kind::Rgb422) {
    for (int r = 0; r < h; ++r)
      for (int x = 0; x + 1 < w; x += 2) {
        const Rgb8 a = PixelAt(f, src.row(r), x), b = PixelAt(f, src.row(r), x + 1);
        // Pairs below the last full 16 columns use the vector form. Width 18 has one scalar pair
        // at column 16, and width 3 is scalar throughout.
        const Pair p = x < w - w % 16 ? VecRgbPair(a, b) : ScalarRgbPair(a, b);
        y[size_t(r) * w + x] = uint8_t(p.y0), y[size_t(r) * w + x + 1] = uint8_t(p.y1);
        u[size_t(r) * c + x / 2] = uint8_t(p.u), v[size_t(r) * c + x / 2] = uint8_t(p.v);
      }
    return;
  }
  // BGR follows its 8-pixel steps with one 4-pixel step, so at most one 2x2 block is scalar: width
  // 14 gives 12. RGB has no smaller step, so width 30 gives 16 and leaves seven scalar blocks.
  const int vec = k == Kind::Bgr420 ? w - w % 8 + (w % 8 >= 4 ? 4 : 0) : w - w % 16;
  // Unpaired columns and rows are skipped altogether, luma included, and keep the bytes that the
  // vectors held on entry.
  for (int j = 0; j < h / 2; ++j) {
    const uint8_t* r0 = src.row(2 * j);
    // The two families differ when the pitch is odd: for a pitch of 33 the second row lies 32
    // bytes on for BGR and 33 for RGB. Merging the two expressions would break one of them.
    const uint8_t* r1 = k == Kind::Bgr420 ? SecondRow(r0, src.pitch()) : r0 + src.pitch();
    for (int x = 0; x + 1 < w; x += 2) {
      const Rgb8 p[4] = {PixelAt(f, r0, x), PixelAt(f, r0, x + 1), PixelAt(f, r1, x),
                         PixelAt(f, r1, x + 1)};
      const Block b = x < vec ? (k == Kind::Bgr420 ? VecBgr(p) : VecRgb(p))
                              : Q16(p, k == Kind::Bgr420 ? 32768 : 0);
      y[size_t(2 * j) * w + x] = uint8_t(b.y[0]), y[size_t(2 * j) * w + x + 1] = uint8_t(b.y[1]);
      y[size_t(2 * j + 1) * w + x] = uint8_t(b.y[2]),
                                y[size_t(2 * j + 1) * w + x + 1] = uint8_t(b.y[3]);
      u[size_t(j) * c + x / 2] = uint8_t(b.u), v[size_t(j) * c + x / 2] = uint8_t(b.v);
    }
  }
}

using Fn = MoxResult (*)(const Mox16u*, int, Mox8u* const[3], const int[3], MoxImageSize);
struct Shape {
  Kind kind;
  Fmt fmt;
  Fn fn;
};
using Export = moxtest::Export<void(), Shape>;
// Tests refer to these rows by position: 0 and 1 are the BGR exports, 2 is RGB 4:2:0 and 3 is RGB
// 4:2:2. A change of order or count must be carried into those indexes and the sweep range.
const std::vector<Export>& Exports() {
  static const std::vector<Export> e = {
      {"moxiBGR555ToYUV420_16u8u_C3P3R",
       {Kind::Bgr420, Fmt::BGR555, moxiBGR555ToYUV420_16u8u_C3P3R}},
      {"moxiBGR565ToYUV420_16u8u_C3P3R",
       {Kind::Bgr420, Fmt::BGR565, moxiBGR565ToYUV420_16u8u_C3P3R}},
      {"moxiRGB565ToYUV420_16u8u_C3P3R",
       {Kind::Rgb420, Fmt::RGB565, moxiRGB565ToYUV420_16u8u_C3P3R}},
      {"moxiRGB565ToYUV422_16u8u_C3P3R",
       {Kind::Rgb422, Fmt::RGB565, moxiRGB565ToYUV422_16u8u_C3P3R}},
  };
  return e;
}

Planes Dst(Kind k, int w, int h, Pitch kind, int mis, uint32_t seed,
           moxtest::Guard guard = moxtest::Guard::Bytes) {
  // 4:2:2 keeps a chroma row for every luma row, while 4:2:0 keeps one per full pair, so height 1
  // gives empty chroma planes.
  const int ch = k == Kind::Rgb422 ? h : h / 2;
  Planes d({w, w / 2, w / 2}, {h, ch, ch}, kind, mis, seed, 0, guard);
  d.setNames({"Y", "U", "V"});
  return d;
}
MoxResult Call(const Export& e, const Plane& s, Planes& d, MoxImageSize sz) {
  return e.fn(reinterpret_cast<const Mox16u*>(s.data()), s.pitch(), d.data(), d.pitches.data(), sz);
}
// The families treat small sizes differently: 1 by 4 is an error for BGR but a warning for RGB
// 4:2:0, where no complete block exists. For 4:2:2 an odd height is fine, since just columns are
// paired. Callers pass positive sizes.
MoxResult Want(Kind k, int w, int h) {
  if (k == Kind::Bgr420 && (w < 2 || h < 2)) return moxErrBadSize;
  const bool odd = k == Kind::Rgb422 ? w % 2 : (w % 2 || h % 2);
  return odd ? moxWarnSizeNotMultiple : moxOk;
}

class Packed16ToYUVSweep : public ::testing::TestWithParam<int> {};

TEST_P(Packed16ToYUVSweep, MatchesReferenceInEveryZone) {
  const Export& e = Exports()[GetParam()];
  const auto kinds = moxtest::AllPitches();
  moxtest::RunZones(e.name, SweepZones(), [&](const moxtest::Zone& z) {
    const int w = z.w, h = z.h;
    Plane src(2 * w, h, z.pitch, z.misalign.src, z.seed, z.extraPad, z.guard);
    src.setName("src");
    src.fill(z.seed);
    Planes d = Dst(e.kind, w, h, kinds[z.seed % 4], int(z.seed % 16), z.seed, z.guard);
    const MoxResult want = Want(e.kind, w, h);
    // Errors are negative and warnings are not, so an odd size goes on to the full comparison
    // below while a refused size must leave the planes as they were.
    if (want < 0) {
      d.snapshot();
      EXPECT_EQ(Call(e, src, d, {w, h}), want);
      EXPECT_TRUE(d.unchanged());
      return;
    }
    // Copied before the call so that skipped columns and rows are expected to hold their earlier
    // bytes.
    std::vector<uint8_t> y = d.planes[0].region(), u = d.planes[1].region(),
                         v = d.planes[2].region();
    Expect(e.kind, e.fmt, src, w, h, y, u, v);
    EXPECT_EQ(Call(e, src, d, {w, h}), want);
    EXPECT_TRUE(moxtest::BytesEqual(d.planes[0].region(), y, w)) << "Y";
    EXPECT_TRUE(moxtest::BytesEqual(d.planes[1].region(), u, w / 2)) << "U";
    EXPECT_TRUE(moxtest::BytesEqual(d.planes[2].region(), v, w / 2)) << "V";
    EXPECT_TRUE(d.guardsIntact());
    EXPECT_TRUE(src.guardsIntact());
  });
}

// The range must equal the number of table entries, four, as each parameter is used directly as an
// index.
INSTANTIATE_TEST_SUITE_P(Each, Packed16ToYUVSweep, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return std::string(Exports()[i.param].name);
                         });

// ---- worked examples -------------------------------------------------------------------------

Plane Uniform(int w, int h, uint16_t px) {
  Plane p(2 * w, h, Pitch::Padded, 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.setWord(x, y, px);
  return p;
}

// BGR pure red, width 10: Y 74; U 92 in the vector blocks (columns 0-3), 91 in the scalar one;
// V 255 everywhere; the same bytes from 5-5-5 and 5-6-5.
TEST(Packed16ToYUVExamples, BgrRed) {
  for (int k : {0, 1}) {
    // Red fills the top five used bits of each format, 0x7C00 and 0xF800, and widens to 248 in
    // both, so one set of expected bytes serves the two exports.
    const Plane s = Uniform(10, 2, k == 0 ? 0x7C00 : 0xF800);
    ForBothPaths(Exports()[k].name, [&](int) {
      Planes d = Dst(Kind::Bgr420, 10, 2, Pitch::Padded, 0, 1);
      ASSERT_EQ(Call(Exports()[k], s, d, {10, 2}), moxOk);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(d.planes[0].row(y)[x], 74);
      for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(d.planes[1].row(0)[x], x < 4 ? 92 : 91) << x;
        EXPECT_EQ(d.planes[2].row(0)[x], 255);
      }
    });
  }
}

// 0x0555 (8, 80, 168): vector Y 68, scalar Y 69 (width 6: pixels 0-3 vector, 4-5 scalar).
// White 0x7FFF: Y 248, U 128, V 128 in both forms.
TEST(Packed16ToYUVExamples, BgrVectorAndScalarLuma) {
  const Plane s = Uniform(6, 2, 0x0555);
  const Plane white = Uniform(6, 2, 0x7FFF);
  ForBothPaths(Exports()[0].name, [&](int) {
    Planes d = Dst(Kind::Bgr420, 6, 2, Pitch::Padded, 0, 1);
    ASSERT_EQ(Call(Exports()[0], s, d, {6, 2}), moxOk);
    // Width 6 is below the 8-pixel step, so this reaches the 4-pixel step and the scalar block
    // after it without the wider loop.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(d.planes[0].row(1)[x], x < 4 ? 68 : 69) << x;
    Planes dw = Dst(Kind::Bgr420, 6, 2, Pitch::Padded, 0, 1);
    // White has equal channels and luma 248, so the chroma differences are zero and 8224 >> 6
    // leaves exactly 128.
    ASSERT_EQ(Call(Exports()[0], white, dw, {6, 2}), moxOk);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(dw.planes[0].row(0)[x], 248);
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(dw.planes[1].row(0)[x], 128);
      EXPECT_EQ(dw.planes[2].row(0)[x], 128);
    }
  });
}

// RGB 5-6-5 green 0x07E0: 4:2:0 width 18: Y 148 (vector columns 0-15), 147 (16-17), U 55, V 0.
// 4:2:2 width 3: pixels 0-1 Y 147, U 55, V 0; pixel 2 untouched; +35.
TEST(Packed16ToYUVExamples, RgbGreen) {
  const Plane s = Uniform(18, 2, 0x07E0);
  // One body calls both exports, so both names are given here.
  moxtest::ForPathsOf({"moxiRGB565ToYUV420_16u8u_C3P3R", "moxiRGB565ToYUV422_16u8u_C3P3R"},
                      [&](int) {
                        Planes d = Dst(Kind::Rgb420, 18, 2, Pitch::Padded, 0, 1);
                        ASSERT_EQ(Call(Exports()[2], s, d, {18, 2}), moxOk);
                        // The doubled luma of green is 295: the vector form rounds it up to 148,
                        // while the scalar form drops the fraction of 147.9.
                        for (int x = 0; x < 18; ++x)
                          EXPECT_EQ(d.planes[0].row(1)[x], x < 16 ? 148 : 147) << x;
                        for (int x = 0; x < 9; ++x) {
                          EXPECT_EQ(d.planes[1].row(0)[x], 55);
                          EXPECT_EQ(d.planes[2].row(0)[x], 0);
                        }
                        Planes d3 = Dst(Kind::Rgb422, 3, 1, Pitch::Padded, 0, 2);
                        // Read before the call, as the odd third pixel must keep whatever byte it
                        // had.
                        const uint8_t keep = d3.planes[0].row(0)[2];
                        ASSERT_EQ(Call(Exports()[3], s, d3, {3, 1}), moxWarnSizeNotMultiple);
                        EXPECT_EQ(d3.planes[0].row(0)[0], 147);
                        EXPECT_EQ(d3.planes[0].row(0)[1], 147);
                        EXPECT_EQ(d3.planes[0].row(0)[2], keep);
                        EXPECT_EQ(d3.planes[1].row(0)[0], 55);
                        EXPECT_EQ(d3.planes[2].row(0)[0], 0);
                        EXPECT_TRUE(d3.guardsIntact());
                      });
}

// Width 1: BGR forms reject it, RGB 4:2:0 writes nothing and warns.
TEST(Packed16ToYUVExamples, WidthOne) {
  // The source is one pixel wide, yet a call below asks for 4 by 1. That is acceptable because the
  // height must be refused before any pixel is read.
  const Plane s = Uniform(1, 4, 0x1234);
  Planes d = Dst(Kind::Rgb420, 1, 4, Pitch::Padded, 0, 1);
  d.snapshot();
  EXPECT_EQ(Call(Exports()[0], s, d, {1, 4}), moxErrBadSize);
  EXPECT_EQ(Call(Exports()[1], s, d, {4, 1}), moxErrBadSize);
  EXPECT_EQ(Call(Exports()[2], s, d, {1, 4}), moxWarnSizeNotMultiple);
  EXPECT_EQ(Call(Exports()[2], s, d, {1, 1}), moxWarnSizeNotMultiple);
  // One snapshot covers the four calls above: errors and warnings alike must leave every plane as
  // it was.
  EXPECT_TRUE(d.unchanged());
  Planes d2 = Dst(Kind::Rgb422, 1, 4, Pitch::Padded, 0, 1);
  d2.snapshot();
  EXPECT_EQ(Call(Exports()[3], s, d2, {1, 4}), moxWarnSizeNotMultiple);
  EXPECT_TRUE(d2.unchanged());
}

// A negative odd pitch with the source exactly the caller's two rows (row 1 lowest in memory):
// the BGR forms find the second row at 2 * (pitch / 2) bytes, one byte into the buffer.
TEST(Packed16ToYUVExamples, NegativeOddPitchStaysInsideRows) {
  for (int k : {0, 1}) {
    const Export& e = Exports()[k];
    const int w = 14, pitch = -(2 * w + 1);
    // For width 14 the buffer has 57 bytes, with row 0 at byte 29. The pitch of -29 rounds to -28,
    // so the second row is read from bytes 1 to 28, the last of them being the gap byte between
    // the rows.
    std::vector<uint8_t> buf(2 * w + 1 + 2 * w);
    moxtest::Rng rng(99 + k);
    for (auto& b : buf) b = rng.byte();
    const uint8_t* row0 = buf.data() + (2 * w + 1);
    const uint8_t* r1 = SecondRow(row0, pitch);
    ASSERT_EQ(r1, buf.data() + 1);
    ForBothPaths(e.name, [&](int) {
      Planes d = Dst(Kind::Bgr420, w, 2, Pitch::NegativePadded, 5, 3);
      // The expected planes start from the current destination bytes; the loop then replaces all
      // of them, because both dimensions are even.
      std::vector<uint8_t> y = d.planes[0].region(), u = d.planes[1].region(),
                           v = d.planes[2].region();
      for (int x = 0; x < w; x += 2) {
        const Rgb8 p[4] = {PixelAt(e.fmt, row0, x), PixelAt(e.fmt, row0, x + 1),
                           PixelAt(e.fmt, r1, x), PixelAt(e.fmt, r1, x + 1)};
        const Block b =
            x < 12 ? VecBgr(p) : Q16(p, 32768);  // 8 + 4 vector pixels, one scalar block
        y[x] = uint8_t(b.y[0]), y[x + 1] = uint8_t(b.y[1]), y[w + x] = uint8_t(b.y[2]),
        y[w + x + 1] = uint8_t(b.y[3]);
        u[x / 2] = uint8_t(b.u), v[x / 2] = uint8_t(b.v);
      }
      ASSERT_EQ(
          e.fn(reinterpret_cast<const Mox16u*>(row0), pitch, d.data(), d.pitches.data(), {w, 2}),
          moxOk);
      EXPECT_TRUE(moxtest::BytesEqual(d.planes[0].region(), y, w)) << e.name;
      EXPECT_TRUE(moxtest::BytesEqual(d.planes[1].region(), u, w / 2)) << e.name;
      EXPECT_TRUE(moxtest::BytesEqual(d.planes[2].region(), v, w / 2)) << e.name;
      EXPECT_TRUE(d.guardsIntact());
    });
  }
}

// ---- argument checks -------------------------------------------------------------------------

TEST(Packed16ToYUVErrors, CheckOrder) {
  for (const Export& e : Exports()) {
    const bool bgr = e.kind == Kind::Bgr420;
    // BGR: plane pointers before the size; RGB: the size first
    const MoxResult nullThenSize = bgr ? moxErrNullPointer : moxErrBadSize;
    const MoxImageSize none{0, 0}, ok{32, 4}, noWidth{0, 4};
    std::vector<ErrorStep> steps = {NullStep("src", -1, none, moxErrNullPointer),
                                    NullStep("dst", -1, none, moxErrNullPointer)};
    for (int k = 0; k < 3; ++k) {
      steps.push_back(NullStep("dst[" + std::to_string(k) + "]", k, noWidth, nullThenSize));
      // The same null with a valid size must still be reported, which shows that the RGB forms do
      // test these pointers once the size passes.
      steps.push_back(NullStep("dst[" + std::to_string(k) + "]", k, ok, moxErrNullPointer));
    }
    steps.push_back(NullStep("dstPitch", -1, noWidth, nullThenSize));
    steps.push_back(NullStep("dstPitch", -1, ok, moxErrNullPointer));
    // The largest value that is refused: BGR needs 2 in each direction, while RGB accepts 1 with a
    // warning and so fails from 0 down.
    const int minSize = bgr ? 1 : 0;
    steps.push_back(SizeStep({minSize, 4}));
    steps.push_back(SizeStep({32, minSize}));
    steps.push_back(SizeStep({32, -5}));
    // Arguments are built for a 32 by 4 image, and the source pitch of 64 is its exact row length
    // at two bytes per pixel, so apart from what a step changes the call is valid.
    moxtest::CheckErrorOrder(
        e.name, steps, [&] { return ErrorArgs(Dst(e.kind, 32, 4, Pitch::Padded, 0, 1)); },
        [&](ErrorArgs& a) { return e.fn(a.src, 64, a.planes(), a.pitches(), a.size); });
  }
}

}  // namespace
