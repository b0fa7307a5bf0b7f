// Planar YUV 4:2:0 to RGB / BGR: three channels, four channels with a zero fourth byte, three
// planes, and the whole-image forms with derived pitches.
#include <functional>
#include <memory>

#include "lumachroma/decode8/dec420_reference.h"
#include "support/harness.h"

namespace {

using namespace dec420ref;
using moxtest::Pitch;
using moxtest::Plane;

// Tests planar YUV 4:2:0 decoding against models that repeat the arithmetic pixel by pixel. The
// interleaved region forms are described as Case records and go through the shared helpers. The
// planar and whole-image sweeps build their own expectation: the destination is captured first,
// the converted pixels are overwritten in that copy, and the full region is compared after the
// call. An odd last column or row must therefore keep its old bytes, while the call returns a
// warning instead of moxOk. The argument tests start from valid arguments, spoil some of them and
// check which error wins.
Case BgrC3() {
  Case c{"moxiYUV420ToBGR_8u_P3C3R",
         Source::Planar3,
         false,
         3,
         false,
         0,
         false,
         [](int Y, int u, int v, int, int, bool) { return HalfStep(Y, u, v, kYUVQ13Set3); },
         [](const Mox8u* const* s, const int* p, Mox8u* d, int dp, MoxImageSize sz) {
           return moxiYUV420ToBGR_8u_P3C3R(s, p, d, dp, sz);
         }};
  // The BGR form alone gets a minimum size of 2; ErrorOrder passes the same 2 to its error check,
  // and the two must agree.
  c.minSize = 2;
  return c;
}
// Uses the same HalfStep arithmetic as the BGR form but another coefficient set, so the two differ
// in more than channel order: Y = 0, U = 95, V = 0 gives green 86 here and 87 there.
Case RgbC3() {
  return {"moxiYUV420ToRGB_8u_P3C3R",
          Source::Planar3,
          false,
          3,
          true,
          0,
          false,
          [](int Y, int u, int v, int, int, bool) { return HalfStep(Y, u, v, kYUVQ13Set2); },
          [](const Mox8u* const* s, const int* p, Mox8u* d, int dp, MoxImageSize sz) {
            return moxiYUV420ToRGB_8u_P3C3R(s, p, d, dp, sz);
          }};
}
Case RgbAC4() {
  return {"moxiYUV420ToRGB_8u_P3AC4R",
          Source::Planar3,
          false,
          4,
          true,
          0,
          false,
          [](int Y, int u, int v, int j, int P, bool) {
            // P & ~1 keeps whole couples of pairs. Width 6 has P = 3, so pairs 0 and 1 (pixels 0
            // to 3) use the Q13 formula and pair 2 (pixels 4 and 5) the scalar one. Width 2 has P
            // = 1 and is all scalar.
            return j < (P & ~1) ? Q13Y16(Y, u, v, kYUVQ13Set1)
                                : Scalar(Y, u, v, 16, false, true, kYUVQ16);
          },
          [](const Mox8u* const* s, const int* p, Mox8u* d, int dp, MoxImageSize sz) {
            return moxiYUV420ToRGB_8u_P3AC4R(s, p, d, dp, sz);
          }};
}

// Differs from the scalar tail of the four-channel form only in the last flag, yet Y = 77, U = V =
// 127 gives 75, 77, 74 here and 76, 78, 75 there. It takes no position, since one formula covers
// the whole planar row.
Rgb PlanarRef(int Y, int u, int v) { return Scalar(Y, u, v, 16, false, false, kYUVQ16); }

TEST(YUV420ToRGB, ReferenceSweep) {
  for (const Case& c : {BgrC3(), RgbC3(), RgbAC4()}) {
    Sweep(c);
    // A failing form ends the test, so the forms after it are not swept.
    if (HasFailure()) return;
  }
}

TEST(YUV420ToRGB, ExactBuffers) {
  for (const Case& c : {BgrC3(), RgbC3(), RgbAC4()}) ExactBuffers(c);
}

TEST(YUV420ToRGB, ErrorOrder) {
  ExpectPlanar3Errors(BgrC3(), 2);
  ExpectPlanar3Errors(RgbC3());
  ExpectPlanar3Errors(RgbAC4());
}

TEST(YUV420ToRGB, WorkedExamples) {
  struct Ex {
    Case c;
    // x is the pixel inspected in the first row. Together with w it selects the zone under test,
    // as with width 6, where x = 0 falls in the vector pairs and x = 4 in the scalar pair.
    int w, x, Y, u, v;
    Rgb want;  // want.r < 0: only green is given
  };
  const std::vector<Ex> ex = {
      {BgrC3(), 16, 3, 77, 127, 127, {75, 77, 74}},
      {RgbC3(), 18, 17, 77, 127, 127, {75, 77, 74}},
      {RgbAC4(), 8, 2, 77, 127, 127, {76, 78, 75}},
      {RgbAC4(), 6, 5, 77, 127, 127, {76, 78, 75}},  // scalar last pair
      {BgrC3(), 4, 0, 0, 95, 0, {-1, 87, 0}},
      {RgbC3(), 4, 0, 0, 95, 0, {-1, 86, 0}},
      {RgbAC4(), 6, 0, 0, 0, 35, {-1, 105, 0}},  // vector pairs 0 and 1
      {RgbAC4(), 6, 4, 0, 0, 35, {-1, 104, 0}},  // scalar pair 2
      {BgrC3(), 2, 1, 200, 128, 128, {200, 200, 200}},
      {RgbAC4(), 2, 1, 200, 128, 128, {200, 200, 200}},
  };
  moxtest::ForPathsOf(moxtest::NamesOf(std::vector<Case>{BgrC3(), RgbC3(), RgbAC4()}), [&](int) {
    for (const Ex& e : ex) {
      SCOPED_TRACE(e.c.name + " width " + std::to_string(e.w) + " x " + std::to_string(e.x));
      const auto img = Uniform(e.c, e.w, 2, e.Y, e.u, e.v, 0);
      const Rgb got = PixelAt(e.c, img, e.x);
      // A real channel value cannot be negative, so -1 in red is free to mark the examples that
      // give green alone.
      if (e.want.r < 0) {
        EXPECT_EQ(got.g, e.want.g);
      } else {
        EXPECT_EQ(got, e.want);
      }
    }
  });
}

// The fourth byte of every written pixel is 0, whatever it held; untouched pixels keep theirs.
TEST(YUV420ToRGB, AC4FourthByteCleared) {
  // A 7 x 3 image has one column and one row too many for 2 x 2 blocks, so chroma planes of 3 x 1
  // are enough and just the top left 6 x 2 pixels are converted.
  Plane y(7, 3), u(3, 1), v(3, 1), d(28, 3);
  y.fill(1);
  u.fill(2);
  v.fill(3);
  const auto before = d.region();
  const Mox8u* s[3] = {y.data(), u.data(), v.data()};
  const int p[3] = {y.pitch(), u.pitch(), v.pitch()};
  EXPECT_EQ(moxiYUV420ToRGB_8u_P3AC4R(s, p, d.data(), d.pitch(), MoxImageSize{7, 3}),
            moxWarnSizeNotMultiple);
  const auto out = d.region();
  for (int row = 0; row < 3; ++row)
    for (int x = 0; x < 7; ++x) {
      // region() holds the rows without padding, so the row step is 28 bytes whatever the pitch
      // is. Pixel 2 of row 1 starts at 28 + 8 = 36 and has its fourth byte at 39.
      const size_t o = static_cast<size_t>(row) * 28 + 4 * x;
      if (row < 2 && x < 6) {
        EXPECT_EQ(out[o + 3], 0);
      } else {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(out[o + k], before[o + k]);
      }
    }
}

// ---- planar destination and whole-image forms ---------------------------------------------------

// Expected planar output (R, G, B planes packed) over `initial` for a w x h region.
std::vector<std::vector<uint8_t>> PlanarWant(const Plane& y, const Plane& u, const Plane& v,
                                             std::vector<std::vector<uint8_t>> want, int w, int h) {
  // Rounding down to even limits the loop to whole 2 x 2 blocks; a 7 x 5 image is converted over 6
  // x 4, and height 1 converts nothing. Everything outside keeps the bytes passed in through want.
  // Halving both row and x gives the four pixels of a block the same U and V.
  for (int row = 0; row < 2 * (h / 2); ++row)
    for (int x = 0; x < 2 * (w / 2); ++x) {
      const Rgb p = PlanarRef(y.row(row)[x], u.row(row / 2)[x / 2], v.row(row / 2)[x / 2]);
      const size_t o = static_cast<size_t>(row) * w + x;
      want[0][o] = static_cast<uint8_t>(p.r);
      want[1][o] = static_cast<uint8_t>(p.g);
      want[2][o] = static_cast<uint8_t>(p.b);
    }
  return want;
}

TEST(YUV420ToRGB, PlanarSweep) {
  moxtest::SweepAxes axes;
  axes.heights = {1, 2, 3, 4, 5, 7, 16, 33};
  axes.misaligns = {{0, 0}, {7, 7}};
  // blocks of 8 pairs, single pairs; an odd last column is not converted
  axes.pageWidths = moxtest::PageWidths({16, 2, 1});
  moxtest::Sweep("moxiYUV420ToRGB_8u_P3R", axes, [](const moxtest::Zone& z) {
    const int w = z.w, h = z.h, mis = z.misalign.src;
    const Pitch kind = z.pitch;
    const moxtest::Guard g = z.guard;
    // Multiplying by 8 leaves room for the offsets added below, so neighbouring sweep seeds do not
    // share a plane seed: seed 1 uses 8 to 13, seed 2 starts at 16.
    const uint32_t seed = z.seed * 8u;
    // A width or height of 1 holds no chroma pair, but the planes still get one sample so that the
    // call receives real pointers.
    const int P = std::max(w / 2, 1), Q = std::max(h / 2, 1);
    Plane y(w, h, kind, mis, seed, 0, g), u(P, Q, kind, mis, seed + 1, 0, g),
        v(P, Q, kind, mis, seed + 2, 0, g);
    y.fill(seed);
    u.fill(seed + 3);
    v.fill(seed + 4);
    moxtest::Planes d({w, w, w}, {h, h, h}, kind, mis, seed + 5, 0, g);
    // The call takes a single destination pitch for its three planes, so they must share one.
    ASSERT_EQ(d.pitches[0], d.pitches[1]);
    std::vector<std::vector<uint8_t>> want;
    // The copy has to be taken before the call, because it supplies the expected value of the
    // bytes that stay unconverted.
    for (auto& pl : d.planes) want.push_back(pl.region());
    want = PlanarWant(y, u, v, want, w, h);
    const Mox8u* s[3] = {y.data(), u.data(), v.data()};
    const int p[3] = {y.pitch(), u.pitch(), v.pitch()};
    // w | h has its lowest bit set when either size is odd: 6 | 5 = 7 expects the warning, 6 | 4 =
    // 6 expects moxOk. The even part is converted in both cases.
    EXPECT_EQ(moxiYUV420ToRGB_8u_P3R(s, p, d.data(), d.pitches[0], MoxImageSize{w, h}),
              ((w | h) & 1) ? moxWarnSizeNotMultiple : moxOk);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(moxtest::BytesEqual(d.planes[k].region(), want[k], w));
    EXPECT_TRUE(d.guardsIntact());
    EXPECT_TRUE(y.guardsIntact());
    EXPECT_TRUE(u.guardsIntact());
    EXPECT_TRUE(v.guardsIntact());
  });
}

TEST(YUV420ToRGB, PlanarWorkedExample) {
  Plane y(4, 2), u(2, 1), v(2, 1);
  y.fill(std::vector<uint8_t>(8, 77));
  // The first sample colours pixels 0 and 1 of both rows, and the second, being neutral, must
  // leave pixels 2 and 3 equal to luma. Indices 1, 4 and 5 below are in the first block, and index
  // 7 is the last pixel of row 1.
  u.fill(std::vector<uint8_t>{127, 128});
  v.fill(std::vector<uint8_t>{127, 128});
  moxtest::Planes d({4, 4, 4}, {2, 2, 2}, Pitch::Padded);
  const Mox8u* s[3] = {y.data(), u.data(), v.data()};
  const int p[3] = {y.pitch(), u.pitch(), v.pitch()};
  ASSERT_EQ(moxiYUV420ToRGB_8u_P3R(s, p, d.data(), d.pitches[0], MoxImageSize{4, 2}), moxOk);
  EXPECT_EQ(d.planes[0].region()[1], 75);
  EXPECT_EQ(d.planes[1].region()[4], 77);
  EXPECT_EQ(d.planes[2].region()[5], 74);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(d.planes[k].region()[7], 77);  // neutral chroma: Y
}

// Valid arguments of the planar and whole-image argument checks; a step nulls pointers and sets
// the size.
struct PlanarArgs : moxtest::Watched {
  // Members are initialised in declaration order, so the planes must stay above the arrays that
  // read their pointers and pitches.
  Plane y{8, 4}, u{4, 2}, v{4, 2}, packed{24, 4};
  moxtest::Planes d{{8, 8, 8}, {4, 4, 4}, Pitch::Padded};
  const Mox8u* s[3] = {y.data(), u.data(), v.data()};
  Mox8u* dp[3] = {d.planes[0].data(), d.planes[1].data(), d.planes[2].data()};
  const int p[3] = {y.pitch(), u.pitch(), v.pitch()};
  bool nullSrc = false, nullDst = false, nullPitch = false;
  MoxImageSize size{8, 4};
  PlanarArgs() {
    watch(d);
    watch(packed);
  }
  // Nulls the array argument itself. A step that wants one missing plane clears an entry of s or
  // dp instead, which the functions are expected to test at a later point.
  const Mox8u* const* src() const { return nullSrc ? nullptr : s; }
  Mox8u* const* dst() const { return nullDst ? nullptr : dp; }
};
using PlanarStep = moxtest::ErrorStep<PlanarArgs>;

PlanarStep Step(const std::string& what, MoxImageSize z, MoxResult want,
                std::function<void(PlanarArgs&)> mutate = nullptr) {
  // The size becomes part of the label, which keeps steps with the same text apart, such as the
  // two named "valid".
  return {what + ", size " + std::to_string(z.width) + "x" + std::to_string(z.height),
          [z, mutate](PlanarArgs& a) {
            // The change is optional. The size is assigned after it, so the size given to the step
            // holds whatever the change did.
            if (mutate) mutate(a);
            a.size = z;
          },
          want};
}

TEST(YUV420ToRGB, PlanarErrorOrder) {
  // Each early step combines two faults, and the error returned tells which check comes first. A
  // null array with width 0 must report the pointer, while null entries with width 0 must report
  // the size; the order is therefore arrays, size, entries.
  const MoxImageSize ok{8, 4}, zero{0, 4};
  std::vector<PlanarStep> steps = {
      Step("null src", zero, moxErrNullPointer, [](PlanarArgs& a) { a.nullSrc = true; }),
      Step("null dst", zero, moxErrNullPointer, [](PlanarArgs& a) { a.nullDst = true; }),
      Step("null src[0], dst[0] and pitches", zero, moxErrBadSize,
           [](PlanarArgs& a) {
             a.s[0] = nullptr;
             a.dp[0] = nullptr;
             a.nullPitch = true;
           }),
      Step("valid", {8, 0}, moxErrBadSize),
      Step("valid", {-2, 4}, moxErrBadSize),
  };
  for (int k = 0; k < 3; ++k)
    steps.push_back(Step("null src[" + std::to_string(k) + "]", ok, moxErrNullPointer,
                         [k](PlanarArgs& a) { a.s[k] = nullptr; }));
  for (int k = 0; k < 3; ++k)
    steps.push_back(Step("null dst[" + std::to_string(k) + "]", ok, moxErrNullPointer,
                         [k](PlanarArgs& a) { a.dp[k] = nullptr; }));
  moxtest::CheckErrorOrder(
      "moxiYUV420ToRGB_8u_P3", steps, [] { return PlanarArgs(); },
      [](PlanarArgs& a) { return moxiYUV420ToRGB_8u_P3(a.src(), a.dst(), a.size); });
  // Added only after the first check has run, because the whole-image form takes no pitch array
  // and would accept these arguments. The region form then repeats the earlier steps with this one
  // at the end.
  steps.push_back(
      Step("null srcPitch", ok, moxErrNullPointer, [](PlanarArgs& a) { a.nullPitch = true; }));
  moxtest::CheckErrorOrder(
      "moxiYUV420ToRGB_8u_P3R", steps, [] { return PlanarArgs(); },
      [](PlanarArgs& a) {
        return moxiYUV420ToRGB_8u_P3R(a.src(), a.nullPitch ? nullptr : a.p, a.dst(), a.d.pitches[0],
                                      a.size);
      });
}

// Whole-image forms: luma rows w bytes apart, chroma rows w/2, destination rows 3w (C3) or w.
struct WholeSource {
  Plane y, u, v;
  const Mox8u* s[3];
  // The chroma rows are exactly w / 2 bytes apart because the whole-image functions receive no
  // pitch and derive it from the width: w = 7 means rows of 3 bytes. Any padding here would shift
  // every chroma row after the first.
  WholeSource(const moxtest::Zone& z, uint32_t seed)
      : y(z.w, z.h, Pitch::Tight, z.misalign.src, seed, 0, z.guard),
        u(z.w / 2, std::max(z.h / 2, 1), Pitch::Tight, z.misalign.src, seed + 1, 0, z.guard),
        v(z.w / 2, std::max(z.h / 2, 1), Pitch::Tight, z.misalign.src, seed + 2, 0, z.guard),
        s{y.data(), u.data(), v.data()} {
    y.fill(seed);
    u.fill(seed + 3);
    v.fill(seed + 4);
  }
};

TEST(YUV420ToRGB, WholeImageForms) {
  moxtest::SweepAxes axes;
  axes.widths.push_back(640);  // even and at least 256 pixels
  axes.heights = {1, 2, 3, 4, 5, 33};
  // the row pairs of the region forms: blocks of 8 pairs, then a staged block of the last pairs
  // (three channels) or single pairs (planes); an odd last column is not converted
  axes.pageWidths = moxtest::PageWidths({16, 2, 1});
  // These functions have no pitch argument, so rows without padding are the one layout they can be
  // given.
  axes.pitches = {Pitch::Tight};
  axes.misaligns = {{0, 0}, {3, 3}};
  // interleaved RGB
  moxtest::Sweep("moxiYUV420ToRGB_8u_P3C3", axes, [](const moxtest::Zone& z) {
    const int w = z.w, h = z.h, P = w / 2, Q = h / 2;
    const uint32_t seed = z.seed * 8u;
    const WholeSource src(z, seed);
    const MoxResult want = ((w | h) & 1) ? moxWarnSizeNotMultiple : moxOk;
    Plane d(3 * w, h, Pitch::Tight, z.misalign.dst, seed + 5, 0, z.guard);
    // Starts from the destination's own bytes, so an odd last column or row is expected to come
    // back unchanged.
    std::vector<uint8_t> expect = d.region();
    for (int row = 0; row < 2 * Q; ++row)
      for (int x = 0; x < 2 * P; ++x) {
        const Rgb px = HalfStep(src.y.row(row)[x], src.u.row(row / 2)[x / 2],
                                src.v.row(row / 2)[x / 2], kYUVQ13Set2);
        // Rows are 3 * w bytes apart even when w is odd: with w = 5, row 1 starts at byte 15
        // although only 12 bytes of each converted row are written.
        uint8_t* o = &expect[static_cast<size_t>(row) * 3 * w + 3 * x];
        o[0] = static_cast<uint8_t>(px.r);
        o[1] = static_cast<uint8_t>(px.g);
        o[2] = static_cast<uint8_t>(px.b);
      }
    EXPECT_EQ(moxiYUV420ToRGB_8u_P3C3(src.s, d.data(), MoxImageSize{w, h}), want);
    EXPECT_TRUE(moxtest::BytesEqual(d.region(), expect, 3 * w, 3));
    EXPECT_TRUE(d.guardsIntact());
  });
  // planar RGB
  moxtest::Sweep("moxiYUV420ToRGB_8u_P3", axes, [](const moxtest::Zone& z) {
    const int w = z.w, h = z.h;
    const uint32_t seed = z.seed * 8u;
    const WholeSource src(z, seed);
    const MoxResult want = ((w | h) & 1) ? moxWarnSizeNotMultiple : moxOk;
    moxtest::Planes dp({w, w, w}, {h, h, h}, Pitch::Tight, z.misalign.dst, seed + 6, 0, z.guard);
    std::vector<std::vector<uint8_t>> wantP;
    for (auto& pl : dp.planes) wantP.push_back(pl.region());
    wantP = PlanarWant(src.y, src.u, src.v, wantP, w, h);
    EXPECT_EQ(moxiYUV420ToRGB_8u_P3(src.s, dp.data(), MoxImageSize{w, h}), want);
    for (int k = 0; k < 3; ++k)
      EXPECT_TRUE(moxtest::BytesEqual(dp.planes[k].region(), wantP[k], w));
    EXPECT_TRUE(dp.guardsIntact());
  });
}

// Whole-image and planar forms on heap blocks of exactly the image's size (for the address
// sanitizer): luma w*h, chroma (w/2)*(h/2), destination 3*w*h or three w*h planes.
TEST(YUV420ToRGB, WholeImageExactBuffers) {
  moxtest::Rng rng(5);
  for (int w = 1; w <= 41; ++w)
    for (int h : {1, 2, 3, 4, 5}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
      // Both halves round down, so width 1 or height 1 gives nc = 0. The allocations below then
      // hold one byte, which keeps the plane pointers usable as arguments.
      const size_t ny = size_t(w) * h, nc = size_t(w / 2) * (h / 2);
      std::unique_ptr<uint8_t[]> y(new uint8_t[ny]), u(new uint8_t[nc ? nc : 1]),
          v(new uint8_t[nc ? nc : 1]), d(new uint8_t[3 * ny]), r(new uint8_t[ny]),
          g(new uint8_t[ny]), b(new uint8_t[ny]);
      for (size_t i = 0; i < ny; ++i) y[i] = rng.byte();
      for (size_t i = 0; i < nc; ++i) u[i] = rng.byte(), v[i] = rng.byte();
      const Mox8u* s[3] = {y.get(), u.get(), v.get()};
      Mox8u* const dp[3] = {r.get(), g.get(), b.get()};
      // The region form gets the pitches that the other two derive, with 1 in place of 0 for width
      // 1. The output is not compared here; the calls matter for the memory they touch and the
      // status they return.
      const int sp[3] = {w, w / 2 > 0 ? w / 2 : 1, w / 2 > 0 ? w / 2 : 1};
      const MoxResult want = ((w | h) & 1) ? moxWarnSizeNotMultiple : moxOk;
      EXPECT_EQ(moxiYUV420ToRGB_8u_P3C3(s, d.get(), MoxImageSize{w, h}), want);
      EXPECT_EQ(moxiYUV420ToRGB_8u_P3(s, dp, MoxImageSize{w, h}), want);
      EXPECT_EQ(moxiYUV420ToRGB_8u_P3R(s, sp, dp, w, MoxImageSize{w, h}), want);
    }
}

TEST(YUV420ToRGB, WholeImageErrorOrder) {
  std::vector<PlanarStep> steps = {
      Step("null src", {0, 4}, moxErrNullPointer, [](PlanarArgs& a) { a.nullSrc = true; }),
      Step("null dst", {0, 4}, moxErrNullPointer, [](PlanarArgs& a) { a.nullDst = true; }),
      Step("valid", {8, 0}, moxErrBadSize),
  };
  for (int k = 0; k < 3; ++k) {
    auto nullPlane = [k](PlanarArgs& a) { a.s[k] = nullptr; };
    // The same null entry is tried with a valid and with an empty size. Getting the pointer error
    // for 8 x 4 and the size error for 0 x 4 shows that the size is tested before the entries.
    steps.push_back(
        Step("null src[" + std::to_string(k) + "]", {8, 4}, moxErrNullPointer, nullPlane));
    steps.push_back(Step("null src[" + std::to_string(k) + "]", {0, 4}, moxErrBadSize, nullPlane));
  }
  moxtest::CheckErrorOrder(
      "moxiYUV420ToRGB_8u_P3C3", steps, [] { return PlanarArgs(); },
      [](PlanarArgs& a) {
        // This form has one interleaved destination, so nullDst replaces the packed pointer. The
        // packed plane is 24 bytes wide, three for each of the 8 pixels.
        return moxiYUV420ToRGB_8u_P3C3(a.src(), a.nullDst ? nullptr : a.packed.data(), a.size);
      });
}

}  // namespace
