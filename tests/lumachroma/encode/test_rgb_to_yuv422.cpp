// RGB to YUV 4:2:2: the four row kernels with their block / pair / lone-pixel forms, the
// alignment choice of the three-channel to planar rows, and the contiguous run of the
// whole-image forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "lumachroma/encode/enc422_test_support.h"
#include "moxcc.h"
#include "support/harness.h"
#include "tests/lumachroma/encode/enc_reference.h"

namespace {

using namespace enc422test;
using moxtest::ForBothPaths;

// ---- scalar reference forms -------------------------------------------------------------------

using enctest::PairQ16;  // Pair-C (Round 65535) and Pair-N (Round 32768)
using enctest::PairYuv;
// A negative v marks a pixel that has no V sample, as in the packed form's lone last pixel.
struct OneYuv {
  int y, u, v;
};
using PairForm = PairYuv (*)(Rgb, Rgb);
using OneForm = OneYuv (*)(Rgb);

// Returns twice the luma. The weights sum to 32769, just over 2^15, and the shift is 14, so one
// fractional bit stays. Red and green share one floor and blue has its own, so white gives 451 +
// 58 = 509, not 510. BlockT's rounding decides whether that becomes 254 or 255.
int64_t Y2T(Rgb p) { return FloorShr(9798 * p.r + 19235 * p.g, 14) + FloorShr(3736 * p.b, 14); }

// Block-T halves the luma sums rounding down, Block-TR rounding halves up.
enum class Round { kDown, kHalfUp };

// Converts a pixel pair with the 16-pixel block arithmetic. The sum of two doubled lumas is
// halved, so s has the same scale as a.b + b.b, and the factors over 2^16 already include the
// division by two for the average. For white, kDown gives 509 >> 1 = 254 and kHalfUp gives 510 >>
// 1 = 255.
template <Round R>
PairYuv BlockT(Rgb a, Rgb b) {
  constexpr bool kHalfUp = R == Round::kHalfUp;
  const int64_t ya = Y2T(a), yb = Y2T(b);
  const int64_t s = kHalfUp ? FloorShr(ya + yb + 2, 1) : FloorShr(ya + yb, 1);
  return {int(kHalfUp ? FloorShr(ya + 1, 1) : FloorShr(ya, 1)),
          int(kHalfUp ? FloorShr(yb + 1, 1) : FloorShr(yb, 1)),
          Clamp8(FloorShr((a.b + b.b - s) * 16121, 16) + 128),
          Clamp8(FloorShr((a.r + b.r - s) * 28737, 16) + 128)};
}

// Luma with six fractional bits. The weights sum to 16384, and each product is rounded on its own
// before the sum. White gives 4880 + 9579 + 1861 = 16320, exactly 64 * 255, so the block reads 255
// where BlockT rounding down reads 254.
int64_t Y6R(Rgb p) {
  return FloorShr(4899 * p.r + 128, 8) + FloorShr(9617 * p.g + 128, 8) +
         FloorShr(1868 * p.b + 128, 8);
}
// Colour sums are scaled by 64 to match s6. The chroma product is rounded at bit 15, but the six
// fractional bits are then dropped by a floor; merging the two shifts into one would change
// results near a boundary.
PairYuv BlockR(Rgb a, Rgb b) {
  const int64_t ya = Y6R(a), yb = Y6R(b), s6 = ya + yb;
  return {int(FloorShr(ya, 6)), int(FloorShr(yb, 6)),
          Clamp8(FloorShr(FloorShr((64 * (a.b + b.b) - s6) * 8061 + 16384, 15), 6) + 128),
          Clamp8(FloorShr(FloorShr((64 * (a.r + b.r) - s6) * 14369 + 16384, 15), 6) + 128)};
}

// Spreads a byte over ten bits: 255 gives 65535 >> 6 = 1023 and 0 stays 0.
int Wide(int c) { return (257 * c) >> 6; }
// Twice the luma again, from ten-bit inputs, with a separate floor for each channel. White gives
// 152 + 300 + 58 = 510, so halving yields 255.
int64_t Y2W(Rgb p) {
  return FloorShr(9798 * Wide(p.r), 16) + FloorShr(19235 * Wide(p.g), 16) +
         FloorShr(3736 * Wide(p.b), 16);
}
// Here s is the sum of two doubled lumas and is not halved, because rh and bh are averages of
// ten-bit values, about four times the byte scale. The chroma product keeps one extra bit, which
// the final shift by 1 removes with a second floor.
PairYuv BlockW(Rgb a, Rgb b) {
  const int64_t ya = Y2W(a), yb = Y2W(b), s = ya + yb;
  const int64_t rh = FloorShr(Wide(a.r) + Wide(b.r), 1), bh = FloorShr(Wide(a.b) + Wide(b.b), 1);
  return {int(FloorShr(ya, 1)), int(FloorShr(yb, 1)),
          Clamp8(FloorShr(FloorShr((bh - s) * 16121, 16), 1) + 128),
          Clamp8(FloorShr(FloorShr((rh - s) * 28737, 16), 1) + 128)};
}

// Luma weights in two scales: Q's sum to exactly 65536, P's to 32769. The excess of one in P makes
// a grey pixel's colour difference slightly negative, so the offsets given to SingleQ15 decide
// whether grey chroma is 127 or 128.
int64_t Q(Rgb p) { return 19595 * p.r + 38470 * p.g + 7471 * p.b; }
int64_t P(Rgb p) { return 9798 * p.r + 19235 * p.g + 3736 * p.b; }

// OffU and OffV are added before the floor of the colour differences. For white the difference is
// -255: with offset 0 it floors to -1 and U becomes 127, with 16383 it floors to 0 and U is 128. U
// needs no clamp, as it stays within 16 to 239; V does, since pure red reaches 284.
template <int OffU, int OffV>
OneYuv SingleQ15(Rgb p) {
  const int64_t du = FloorShr((int64_t(p.b) << 15) - P(p) + OffU, 15);
  const int64_t dv = FloorShr((int64_t(p.r) << 15) - P(p) + OffV, 15);
  return {int(FloorShr(P(p), 15)), int(FloorShr(du * 16121, 15) + 128),
          Clamp8(FloorShr(dv * 28737, 15) + 128)};
}
// The packed row ends with this pixel's Y and U, so there is no V to compute and -1 stands in its
// place. Both luma and the blue difference round to nearest at 16 bits.
OneYuv SingleN(Rgb p) {
  const int64_t du = FloorShr((int64_t(p.b) << 16) - Q(p) + 32768, 16);
  return {int(FloorShr(Q(p) + 32768, 16)), int(FloorShr(du * 32244, 16) + 128), -1};
}

// The three formulas one row kernel uses by position: block inside the whole 16-pixel blocks, pair
// for what follows them, single for an odd last pixel. RefRow makes that choice.
struct Kernel {
  const char* name;
  PairForm block, pair;
  OneForm single;
};
const Kernel kPacked{"packed", BlockT<Round::kHalfUp>, PairQ16<32768>, SingleN};
// White is 254 in blocks and 255 in pairs, which lets the tests see where the block zone ends.
const Kernel kAnyAlign{"three-channel", BlockT<Round::kDown>, PairQ16<65535>,
                       SingleQ15<16383, 32767>};
// Pairs use the form that rounds down, which is the any-alignment kernel's block form. White
// therefore turns from 255 in a block to 254 in a pair here, the reverse of kAnyAlign.
const Kernel kAligned{"three-channel aligned", BlockR, BlockT<Round::kDown>,
                      SingleQ15<16383, 32767>};
// Zero offsets in the lone-pixel form floor both colour differences, so a blue last pixel gives U
// 238 and V 101 instead of the 239 and 102 of the other zones.
const Kernel kPlanarSrc{"planar source", BlockW, PairQ16<65535>, SingleQ15<0, 0>};

// Luma has one entry per pixel. Chroma has one per pair, plus one for an odd last pixel, so u and
// v hold the width halved and rounded up.
struct RowYuv {
  std::vector<int> y, u, v;
};

// One row (or run) of pixels through a kernel's zones: blocks over w - w mod 16, pairs, a lone
// last pixel.
RowYuv RefRow(const Row& px, const Kernel& k) {
  // For w = 19, blockEnd is 16: pixels 0 to 15 use the block form, 16 and 17 the pair form and 18
  // the single form. Below 16 pixels there is no block zone at all.
  const int w = int(px.size()), blockEnd = w - w % 16;
  RowYuv o;
  for (int x = 0; x + 1 < w; x += 2) {
    // blockEnd is even, so a pair never straddles the two zones and testing its first pixel is
    // enough.
    const PairYuv p = (x < blockEnd ? k.block : k.pair)(px[x], px[x + 1]);
    o.y.push_back(p.y0);
    o.y.push_back(p.y1);
    o.u.push_back(p.u);
    o.v.push_back(p.v);
  }
  if (w & 1) {
    const OneYuv s = k.single(px[w - 1]);
    o.y.push_back(s.y);
    o.u.push_back(s.u);
    o.v.push_back(s.v);
  }
  return o;
}

std::vector<uint8_t> RefPacked(const Image& img) {
  std::vector<std::vector<int>> rows;
  for (auto& r : img) {
    RowYuv o = RefRow(r, kPacked);
    // An odd row hands its last U to PackRow separately, because that sample has no V beside it;
    // -1 says that the row has no such sample.
    const int lastU = (r.size() & 1) ? o.u.back() : -1;
    rows.push_back(PackRow(o.y, o.u, o.v, lastU));
  }
  return ToBytes(rows);
}

// Each row starts its zones afresh, so the pairs and the lone pixel recur at the end of every row.
// This is what tells it apart from the single run in RefWholeImage.
Planar3 RefPlanarRows(const Image& img, const Kernel& k) {
  Planar3 p;
  for (auto& r : img) {
    RowYuv o = RefRow(r, k);
    p.y.push_back(o.y);
    p.c1.push_back(o.u);
    p.c2.push_back(o.v);
  }
  return p;
}

// Whole-image forms: even widths with at least 256 pixels go as one run split at n - n mod 8.
Planar3 RefWholeImage(const Image& img, const Kernel& runKernel, const Kernel& rowKernel) {
  const int h = int(img.size()), w = int(img[0].size());
  const int64_t n = int64_t(w) * h;
  // Both conditions matter: 20 x 12 has only 240 pixels and goes by rows, and 33 x 9 has 297 but
  // an odd width, where a run would pair pixels across row ends.
  if (n < 256 || (w & 1)) return RefPlanarRows(img, rowKernel);
  Row run;
  for (auto& r : img) run.insert(run.end(), r.begin(), r.end());
  // With an even width n is even, so neither part has a lone pixel. The second part has at most 6
  // pixels and is all pairs. For n = 260 the first part is 256 pixels of blocks and the second 4
  // pixels of pairs.
  const int64_t m = n - n % 8;
  RowYuv a = RefRow(Row(run.begin(), run.begin() + m), runKernel);
  RowYuv b = RefRow(Row(run.begin() + m, run.end()), runKernel);
  a.y.insert(a.y.end(), b.y.begin(), b.y.end());
  a.u.insert(a.u.end(), b.u.begin(), b.u.end());
  a.v.insert(a.v.end(), b.v.begin(), b.v.end());
  Planar3 p;
  // Cuts the run back into rows so that it compares like the row form. The width is even here, so
  // y * w / 2 is exact and each row takes w / 2 chroma samples.
  for (int y = 0; y < h; ++y) {
    p.y.emplace_back(a.y.begin() + int64_t(y) * w, a.y.begin() + int64_t(y + 1) * w);
    p.c1.emplace_back(a.u.begin() + int64_t(y) * w / 2, a.u.begin() + int64_t(y + 1) * w / 2);
    p.c2.emplace_back(a.v.begin() + int64_t(y) * w / 2, a.v.begin() + int64_t(y + 1) * w / 2);
  }
  return p;
}

bool On16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }
// Predicts which kernel a three-channel row call uses: the aligned one needs the source, all three
// planes and all four pitches on multiples of 16. The remainder of a negative multiple of 16 is
// also 0, so bottom-up images qualify.
bool AlignedCall(const uint8_t* src, int srcPitch, uint8_t* const* d, const int* pitch) {
  return On16(src) && On16(d[0]) && On16(d[1]) && On16(d[2]) && srcPitch % 16 == 0 &&
         pitch[0] % 16 == 0 && pitch[1] % 16 == 0 && pitch[2] % 16 == 0;
}

// Rounds up, so an odd last pixel gets its own chroma sample: width 3 has 2.
int ChromaWidth(int w) { return w / 2 + w % 2; }

// ---- sweeps -----------------------------------------------------------------------------------

// The row kernels convert 16-pixel blocks, then pairs, then an odd last pixel: the page-guard
// widths end a row in each of them.
std::vector<int> RowPageWidths() { return moxtest::PageWidths({16, 2, 1}); }

// ForEachSweepCase's cases over the zone widths, with the page-guard modes at RowPageWidths().
template <class F>
void SweepRows(const char* exportName, F&& f) {
  moxtest::SweepAxes axes;
  axes.widths = moxtest::ZoneWidths();
  axes.heights = SweepHeights();
  axes.misaligns.clear();
  // Source and destination get the same offset in the case, but f receives only the source one;
  // each test derives its own destination offset from it.
  for (int m : SweepMisaligns()) axes.misaligns.push_back({m, m});
  axes.pageWidths = RowPageWidths();
  moxtest::Sweep(exportName, axes,
                 [&](const moxtest::Zone& z) { f(z, z.w, z.h, z.pitch, z.misalign.src); });
}

// The whole-image forms: a row of the row kernels' page widths, and tight images of 9 rows of
// even widths 30 to 44 (270 to 396 pixels), which go as one run whose length leaves every even
// remainder modulo 16: the run ends after a 16-pixel block, after pairs behind one, and in the
// second call on its last n mod 8 pixels.
std::vector<int> WholeImagePageWidths() {
  std::vector<int> w = RowPageWidths();
  // Over 9 rows these widths give 306, 324, 342, 360, 378 and 396 pixels, with remainders 2, 4, 6,
  // 8, 10 and 12 modulo 16. Remainders 14 and 0 belong to widths 30 and 32, which this loop does
  // not add.
  for (int x = 34; x <= 44; x += 2) w.push_back(x);
  return w;
}

TEST(RGBToYUV422, PackedReferenceSweep) {
  SweepRows("moxiRGBToYUV422_8u_C3C2R", [&](const moxtest::Zone& z, int w, int h, Pitch kind,
                                            int m) {
    Source src(Src::RGB, w, h, kind, m, uint32_t(w * 5 + h * 11 + m), z.guard);
    // Two bytes per pixel. The destination offset differs from the source offset for most m, for
    // example 9 for m = 1, so the two do not simply move together. The reference takes no account
    // of either.
    Plane dst(2 * w, h, kind, (m * 9) % 16, uint32_t(w + h), 0, z.guard);
    ASSERT_EQ(moxiRGBToYUV422_8u_C3C2R(src.data(), src.pitch(), dst.data(), dst.pitch(), {w, h}),
              moxOk);
    ASSERT_TRUE(moxtest::BytesEqual(dst.region(), RefPacked(src.pixels()), 2 * w, 2));
    ASSERT_TRUE(dst.guardsIntact());
  });
}

TEST(RGBToYUV422, C3P3RReferenceSweep) {
  int alignedCalls = 0, otherCalls = 0;
  SweepRows("moxiRGBToYUV422_8u_C3P3R", [&](const moxtest::Zone& z, int w, int h, Pitch kind,
                                            int m) {
    // Offset 8 is there to keep the destination off a 16-byte boundary even when the source is on
    // one, so a choice based on the source alone would be caught.
    for (int dm : {0, 8}) {
      SCOPED_TRACE("dst misalign " + std::to_string(dm));
      Source src(Src::RGB, w, h, kind, m, uint32_t(w * 3 + h * 5 + m), z.guard);
      Dst3 dst(w, ChromaWidth(w), h, kind, dm, uint32_t(w + 7 * h), z.guard);
      // Taken from the real pointers and pitches, not from m and dm, since the pitch depends on
      // the width too.
      const bool aligned = AlignedCall(src.data(), src.pitch(), dst.arr(), dst.pitch());
      (aligned ? alignedCalls : otherCalls)++;
      ASSERT_EQ(moxiRGBToYUV422_8u_C3P3R(src.data(), src.pitch(), dst.arr(), dst.pitch(), {w, h}),
                moxOk);
      ASSERT_TRUE(PlanesEqual(dst, RefPlanarRows(src.pixels(), aligned ? kAligned : kAnyAlign)));
      ASSERT_TRUE(dst.guardsIntact());
    }
  });
  // Without these counts the sweep could pass while reaching only one of the two kernels.
  EXPECT_GT(alignedCalls, 0);
  EXPECT_GT(otherCalls, 0);
}

TEST(RGBToYUV422, P3RReferenceSweep) {
  SweepRows("moxiRGBToYUV422_8u_P3R", [&](const moxtest::Zone& z, int w, int h, Pitch kind, int m) {
    Source src(Src::Planar, w, h, kind, m, uint32_t(w * 7 + h * 3 + m), z.guard);
    Dst3 dst(w, ChromaWidth(w), h, kind, (m * 3) % 16, uint32_t(w + 5 * h), z.guard);
    ASSERT_EQ(moxiRGBToYUV422_8u_P3R(src.arr(), src.pitch(), dst.arr(), dst.pitch(), {w, h}),
              moxOk);
    // Planar sources have one kernel, so the expected values are the same at every alignment.
    ASSERT_TRUE(PlanesEqual(dst, RefPlanarRows(src.pixels(), kPlanarSrc)));
    ASSERT_TRUE(dst.guardsIntact());
  });
}

// Whole-image forms on tight planes of the derived pitches.
TEST(RGBToYUV422, WholeImageReferenceSweep) {
  moxtest::SweepAxes axes;
  axes.heights = {1, 2, 3, 9, 16};
  axes.pageWidths = WholeImagePageWidths();
  // These functions take no pitches, so rows must follow each other without padding.
  axes.pitches = {Pitch::Tight};
  axes.misaligns.clear();
  for (int m : SweepMisaligns()) axes.misaligns.push_back({m, m});
  moxtest::Sweep("moxiRGBToYUV422_8u_C3P3", axes, [&](const moxtest::Zone& z) {
    const int w = z.w, h = z.h, m = z.misalign.src;
    Source src(Src::RGB, w, h, Pitch::Tight, m, uint32_t(w * 3 + h + m), z.guard);
    Dst3 dst(w, ChromaWidth(w), h, Pitch::Tight, m, uint32_t(w + h), z.guard);
    // For tight rows the pitches 3w, w and w / 2 are all multiples of 16 only when w is a multiple
    // of 32, as in a 32 x 3 image.
    const bool aligned = AlignedCall(src.data(), 3 * w, dst.arr(), dst.pitch());
    ASSERT_EQ(moxiRGBToYUV422_8u_C3P3(src.data(), dst.arr(), {w, h}), moxOk);
    // A run is expected to use the any-alignment kernel even if every pointer is aligned.
    // Alignment counts only for images that fall back to rows.
    ASSERT_TRUE(
        PlanesEqual(dst, RefWholeImage(src.pixels(), kAnyAlign, aligned ? kAligned : kAnyAlign)));
    ASSERT_TRUE(dst.guardsIntact());
  });
  moxtest::Sweep("moxiRGBToYUV422_8u_P3", axes, [&](const moxtest::Zone& z) {
    const int w = z.w, h = z.h, m = z.misalign.src;
    Source src(Src::Planar, w, h, Pitch::Tight, m, uint32_t(w * 5 + h + m), z.guard);
    Dst3 dst(w, ChromaWidth(w), h, Pitch::Tight, (m * 3) % 16, uint32_t(w + 2 * h), z.guard);
    ASSERT_EQ(moxiRGBToYUV422_8u_P3(src.arr(), dst.arr(), {w, h}), moxOk);
    // Run and rows share one kernel here, so they differ only in where the zones fall.
    ASSERT_TRUE(PlanesEqual(dst, RefWholeImage(src.pixels(), kPlanarSrc, kPlanarSrc)));
    ASSERT_TRUE(dst.guardsIntact());
  });
}

// ---- worked examples --------------------------------------------------------------------------

struct PlanarOut {
  // Rows are joined without padding, so pixel x of row y is at y * w + x whatever the pitch was.
  std::vector<uint8_t> y, u, v;
};
enum class Form { C3P3R, P3R, C3P3, P3 };

// Converts an image of one colour, so that any difference between output samples comes from the
// zone or kernel and not from the input.
PlanarOut RunPlanar(Form f, int w, int h, Rgb c, int srcMisalign = 0, Pitch kind = Pitch::Padded) {
  const bool planarSrc = f == Form::P3R || f == Form::P3;
  const bool whole = f == Form::C3P3 || f == Form::P3;
  // Overrides the caller's choice, as the whole-image forms have no pitch argument through which
  // padding could be described.
  if (whole) kind = Pitch::Tight;
  Source src(planarSrc ? Src::Planar : Src::RGB, w, h, kind, srcMisalign, 3);
  src.fillColour(c);
  Dst3 dst(w, ChromaWidth(w), h, kind, 0, 4);
  MoxResult r = moxOk;
  switch (f) {
    case Form::C3P3R:
      r = moxiRGBToYUV422_8u_C3P3R(src.data(), src.pitch(), dst.arr(), dst.pitch(), {w, h});
      break;
    case Form::P3R:
      r = moxiRGBToYUV422_8u_P3R(src.arr(), src.pitch(), dst.arr(), dst.pitch(), {w, h});
      break;
    case Form::C3P3:
      r = moxiRGBToYUV422_8u_C3P3(src.data(), dst.arr(), {w, h});
      break;
    case Form::P3:
      r = moxiRGBToYUV422_8u_P3(src.arr(), dst.arr(), {w, h});
      break;
  }
  // EXPECT is used because gtest's ASSERT macros need a function returning void, and this one
  // returns the planes.
  EXPECT_EQ(r, moxOk);
  EXPECT_TRUE(dst.guardsIntact());
  return {dst.planes[0].region(), dst.planes[1].region(), dst.planes[2].region()};
}

std::vector<uint8_t> RunPacked(int w, int h, Rgb c) {
  Source src(Src::RGB, w, h, Pitch::Padded, 1, 5);
  src.fillColour(c);
  Plane dst(2 * w, h, Pitch::Padded, 0, 6);
  EXPECT_EQ(moxiRGBToYUV422_8u_C3C2R(src.data(), src.pitch(), dst.data(), dst.pitch(), {w, h}),
            moxOk);
  EXPECT_TRUE(dst.guardsIntact());
  return dst.region();
}

TEST(RGBToYUV422, WidthOne) {
  // packed: Y and U only; planar: one Y, U and V per row.
  EXPECT_EQ(RunPacked(1, 2, {0, 0, 0}), (std::vector<uint8_t>{0, 128, 0, 128}));
  for (Form f : {Form::C3P3R, Form::P3R, Form::C3P3, Form::P3}) {
    // Width 1 uses only the lone-pixel forms. For red, luma is 2498490 >> 15 = 76. The blue
    // difference floors to -76 or -77 depending on the offset, and both give U = 90. V would be
    // 284 and is clamped to 255.
    const PlanarOut o = RunPlanar(f, 1, 2, {255, 0, 0});
    EXPECT_EQ(o.y, (std::vector<uint8_t>{76, 76}));
    EXPECT_EQ(o.u, (std::vector<uint8_t>{90, 90}));
    EXPECT_EQ(o.v, (std::vector<uint8_t>{255, 255}));
  }
}

TEST(RGBToYUV422, WhiteAndBlack) {
  // White: 254 in a block of the any-alignment kernel, 255 in its pairs and in the other blocks.
  const PlanarOut any = RunPlanar(Form::C3P3R, 18, 1, {255, 255, 255}, 1);
  for (int x = 0; x < 18; ++x) EXPECT_EQ(any.y[x], x < 16 ? 254 : 255) << x;
  const PlanarOut al = RunPlanar(Form::C3P3R, 32, 1, {255, 255, 255}, 0);
  for (int x = 0; x < 32; ++x) EXPECT_EQ(al.y[x], 255) << x;
  const PlanarOut ps = RunPlanar(Form::P3R, 17, 1, {255, 255, 255});
  for (int x = 0; x < 17; ++x) EXPECT_EQ(ps.y[x], 255) << x;
  // the planar-source lone pixel gives U = V = 127
  EXPECT_EQ(ps.u[8], 127);
  EXPECT_EQ(ps.v[8], 127);
  const std::vector<uint8_t> pk = RunPacked(16, 1, {255, 255, 255});
  for (int x = 0; x < 16; ++x) EXPECT_EQ(pk[2 * x], 255) << x;
  // Black in a packed block gives U = V = 127 (Y = 0); in its pairs and lone pixel 128.
  const std::vector<uint8_t> b = RunPacked(19, 1, {0, 0, 0});
  for (int x = 0; x < 19; ++x) EXPECT_EQ(b[2 * x], 0);
  // Half-up rounding turns a black pair's luma sum of 0 into (0 + 2) >> 1 = 1, and the resulting
  // difference of -1 floors to -1 in both U and V. Bytes run Y, U, Y, V, so pair k has U at 4k + 1
  // and V at 4k + 3.
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(b[4 * k + 1], 127);
    EXPECT_EQ(b[4 * k + 3], 127);
  }
  // Bytes 32 to 35 are the pair after the block; 36 and 37 are the lone pixel's Y and U, the last
  // bytes of the row.
  EXPECT_EQ(b[33], 128);
  EXPECT_EQ(b[35], 128);
  EXPECT_EQ(b[37], 128);
}

TEST(RGBToYUV422, RedAndBlue) {
  // Red: Y 76, U 90, V 255 in every form. Blue: U 239, V 102 except the packed blocks (U 238) and
  // the planar-source lone pixel (U 238, V 101).
  const std::vector<uint8_t> pr = RunPacked(19, 1, {255, 0, 0});
  const std::vector<uint8_t> pb = RunPacked(19, 1, {0, 0, 255});
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(pr[4 * k], 76);
    EXPECT_EQ(pr[4 * k + 1], 90);
    EXPECT_EQ(pr[4 * k + 3], 255);
    // Blue has a doubled luma of 58. Half-up rounding makes s = 59, and (510 - 59) * 16121 >> 16 =
    // 110 gives U 238. With s = 58, as when rounding down, it would be 111 and 239.
    EXPECT_EQ(pb[4 * k + 1], k < 8 ? 238 : 239) << k;
    EXPECT_EQ(pb[4 * k + 3], 102) << k;
  }
  EXPECT_EQ(pr[37], 90);
  EXPECT_EQ(pb[37], 239);
  for (Form f : {Form::C3P3R, Form::P3R}) {
    for (int m : {0, 1}) {
      const PlanarOut r = RunPlanar(f, 35, 1, {255, 0, 0}, m);
      const PlanarOut b = RunPlanar(f, 35, 1, {0, 0, 255}, m);
      // Width 35 is two blocks, one pair and a lone pixel, so chroma samples 0 to 15 come from
      // blocks, 16 from the pair and 17 from the lone pixel.
      for (int k = 0; k < 18; ++k) {
        EXPECT_EQ(r.u[k], 90);
        EXPECT_EQ(r.v[k], 255);
        const bool lone = k == 17;
        EXPECT_EQ(b.u[k], f == Form::P3R && lone ? 238 : 239) << k;
        EXPECT_EQ(b.v[k], f == Form::P3R && lone ? 101 : 102) << k;
      }
      for (int x = 0; x < 35; ++x) EXPECT_EQ(r.y[x], 76);
    }
  }
}

// Whole images: 18 x 16 (288 pixels) is one run of 18 blocks; the R form converts the same
// image row by row (one block and one pair per row). 20 x 13: 256 pixels in blocks, then 4 in
// pairs. 33 x 9: row by row (two blocks and a lone pixel each). White shows the zones (254 in
// the three-channel blocks, 255 elsewhere).
TEST(RGBToYUV422, WholeImageRuns) {
  const Rgb white{255, 255, 255};
  const PlanarOut run = RunPlanar(Form::C3P3, 18, 16, white, 1);
  for (int i = 0; i < 288; ++i) ASSERT_EQ(run.y[i], 254) << i;
  const PlanarOut rows = RunPlanar(Form::C3P3R, 18, 16, white, 1);
  for (int i = 0; i < 288; ++i) ASSERT_EQ(rows.y[i], i % 18 < 16 ? 254 : 255) << i;
  const PlanarOut r2 = RunPlanar(Form::C3P3, 20, 13, white, 1);
  for (int i = 0; i < 260; ++i) ASSERT_EQ(r2.y[i], i < 256 ? 254 : 255) << i;
  // At 297 pixels only the odd width prevents a run. A run would first show 255 at pixel 288,
  // while rows show it at pixel 32 of each row.
  const PlanarOut r3 = RunPlanar(Form::C3P3, 33, 9, white, 1);
  for (int i = 0; i < 297; ++i) ASSERT_EQ(r3.y[i], i % 33 < 32 ? 254 : 255) << i;
}

// Moving the source by one byte switches every row from the aligned kernel (Block-R) to the
// any-alignment kernel (Block-T), which changes white's luma in the blocks.
TEST(RGBToYUV422, AlignmentSelectsKernel) {
  // Width 64 is whole blocks, so each sample shows the block form. With a remainder the aligned
  // kernel's pairs would read 254 and blur the contrast.
  const PlanarOut a = RunPlanar(Form::C3P3R, 64, 3, {255, 255, 255}, 0, Pitch::Padded);
  const PlanarOut b = RunPlanar(Form::C3P3R, 64, 3, {255, 255, 255}, 1, Pitch::Padded);
  for (int i = 0; i < 64 * 3; ++i) {
    ASSERT_EQ(a.y[i], 255) << i;
    ASSERT_EQ(b.y[i], 254) << i;
  }
  // A negative multiple-of-16 pitch still counts as aligned.
  const PlanarOut n = RunPlanar(Form::C3P3R, 64, 3, {255, 255, 255}, 0, Pitch::NegativePadded);
  for (int i = 0; i < 64 * 3; ++i) ASSERT_EQ(n.y[i], 255) << i;
}

// ---- errors -----------------------------------------------------------------------------------

TEST(RGBToYUV422, ErrorOrder) {
  moxtest::ForPathsOf(
      {"moxiRGBToYUV422_8u_C3C2R", "moxiRGBToYUV422_8u_C3P3R", "moxiRGBToYUV422_8u_P3R",
       "moxiRGBToYUV422_8u_C3P3", "moxiRGBToYUV422_8u_P3"},
      [&](int) {
        Source c3(Src::RGB, 4, 2, Pitch::Padded, 0, 1);
        Source p3(Src::Planar, 4, 2, Pitch::Padded, 0, 2);
        // packed
        {
          Plane dst(8, 2);
          // The snapshot lets the final check confirm that none of the rejected calls wrote to the
          // destination.
          dst.snapshot();
          EXPECT_EQ(moxiRGBToYUV422_8u_C3C2R(nullptr, c3.pitch(), dst.data(), dst.pitch(), {0, 0}),
                    moxErrNullPointer);
          EXPECT_EQ(moxiRGBToYUV422_8u_C3C2R(c3.data(), c3.pitch(), nullptr, dst.pitch(), {0, 0}),
                    moxErrNullPointer);
          EXPECT_EQ(
              moxiRGBToYUV422_8u_C3C2R(c3.data(), c3.pitch(), dst.data(), dst.pitch(), {0, 1}),
              moxErrBadSize);
          EXPECT_EQ(
              moxiRGBToYUV422_8u_C3C2R(c3.data(), c3.pitch(), dst.data(), dst.pitch(), {1, 0}),
              moxErrBadSize);
          EXPECT_TRUE(dst.unchanged());
        }
        Dst3 dst(4, 2, 2, Pitch::Padded, 0, 3);
        dst.snapshot();
        uint8_t* const* d = dst.arr();
        const int* pt = dst.pitch();
        // three-channel to planes, R and whole-image forms: src/dst, size, dst[k] (, dstPitch)
        auto c3p3r = [&](const uint8_t* s, uint8_t* const* dd, const int* pp, MoxImageSize sz) {
          return moxiRGBToYUV422_8u_C3P3R(s, c3.pitch(), dd, pp, sz);
        };
        // Takes a pitch array and ignores it, so that both forms can run through the same checks.
        auto c3p3 = [&](const uint8_t* s, uint8_t* const* dd, const int*, MoxImageSize sz) {
          return moxiRGBToYUV422_8u_C3P3(s, dd, sz);
        };
        for (int form = 0; form < 2; ++form) {
          SCOPED_TRACE(form == 0 ? "C3P3R" : "C3P3");
          auto call = [&](const uint8_t* s, uint8_t* const* dd, const int* pp, MoxImageSize sz) {
            return form == 0 ? c3p3r(s, dd, pp, sz) : c3p3(s, dd, pp, sz);
          };
          EXPECT_EQ(call(nullptr, d, pt, {0, 0}), moxErrNullPointer);
          EXPECT_EQ(call(c3.data(), nullptr, pt, {0, 0}), moxErrNullPointer);
          EXPECT_EQ(call(c3.data(), d, pt, {0, 2}), moxErrBadSize);
          EXPECT_EQ(call(c3.data(), d, pt, {4, 0}), moxErrBadSize);
          for (int k = 0; k < 3; ++k) {
            // A fresh copy for each k, so exactly one plane is null at a time.
            uint8_t* planes[3] = {d[0], d[1], d[2]};
            planes[k] = nullptr;
            EXPECT_EQ(call(c3.data(), planes, pt, {4, 2}), moxErrNullPointer) << k;
            // The same null plane with a zero width reports the size, which fixes the size check
            // ahead of the plane checks.
            EXPECT_EQ(call(c3.data(), planes, pt, {0, 2}), moxErrBadSize) << k;
          }
          // Only the R form has a pitch array that can be null.
          if (form == 0) {
            EXPECT_EQ(call(c3.data(), d, nullptr, {4, 2}), moxErrNullPointer);
            EXPECT_EQ(call(c3.data(), d, nullptr, {0, 2}), moxErrBadSize);
          }
        }
        // planar source: src/dst, size, src[0..2], dst[0..2] (, dstPitch)
        for (int form = 0; form < 2; ++form) {
          SCOPED_TRACE(form == 0 ? "P3R" : "P3");
          auto call = [&](const uint8_t* const* s, uint8_t* const* dd, const int* pp,
                          MoxImageSize sz) {
            return form == 0 ? moxiRGBToYUV422_8u_P3R(s, p3.pitch(), dd, pp, sz)
                             : moxiRGBToYUV422_8u_P3(s, dd, sz);
          };
          const uint8_t* const* s = p3.arr();
          EXPECT_EQ(call(nullptr, d, pt, {0, 0}), moxErrNullPointer);
          EXPECT_EQ(call(s, nullptr, pt, {0, 0}), moxErrNullPointer);
          EXPECT_EQ(call(s, d, pt, {0, 2}), moxErrBadSize);
          // A negative dimension is expected to fail in the same way as zero.
          EXPECT_EQ(call(s, d, pt, {4, -1}), moxErrBadSize);
          for (int k = 0; k < 3; ++k) {
            const uint8_t* sp[3] = {s[0], s[1], s[2]};
            sp[k] = nullptr;
            uint8_t* none[3] = {nullptr, nullptr, nullptr};
            EXPECT_EQ(call(sp, d, pt, {4, 2}), moxErrNullPointer) << k;
            EXPECT_EQ(call(sp, d, pt, {0, 2}), moxErrBadSize) << k;
            // Even with a null source plane and no destination planes at all, the bad size is
            // reported first.
            EXPECT_EQ(call(sp, none, pt, {0, 2}), moxErrBadSize) << k;
            uint8_t* dp[3] = {d[0], d[1], d[2]};
            dp[k] = nullptr;
            EXPECT_EQ(call(s, dp, pt, {4, 2}), moxErrNullPointer) << k;
            EXPECT_EQ(call(s, dp, pt, {0, 2}), moxErrBadSize) << k;
          }
          if (form == 0) {
            EXPECT_EQ(call(s, d, nullptr, {4, 2}), moxErrNullPointer);
            EXPECT_EQ(call(s, d, nullptr, {0, 2}), moxErrBadSize);
          }
        }
        // One snapshot covers all the three-channel and planar-source failures above.
        EXPECT_TRUE(dst.unchanged());
      });
}

// Pair sums and colours where a rounding constant one unit off would show in the pair and
// lone-pixel forms.
TEST(RGBToYUV422, RoundingBoundaries) {
  // Each entry is the three weights, the rounding offset and the shift of one lone-pixel formula.
  // The negative weights stand for the colour differences: the b << 15 or b << 16 term is a whole
  // multiple of the divisor, so leaving it out does not move the rounding boundaries. The lists
  // are static so that they are built once and not for each path.
  static const std::vector<Rgb> singles = BoundaryTriples({{9798, 19235, 3736, 0, 15},
                                                           {-9798, -19235, -3736, 0, 15},
                                                           {-9798, -19235, -3736, 16383, 15},
                                                           {-9798, -19235, -3736, 32767, 15},
                                                           {19595, 38470, 7471, 32768, 16},
                                                           {-19595, -38470, -7471, 32768, 16}},
                                                          255, 256);
  // These are channel sums over two pixels, hence the limit 510. The offsets 32768 and 65535 are
  // those of the two PairQ16 forms in the kernels.
  static const std::vector<Rgb> pairs = BoundaryTriples(
      {{-19595, -38470, -7471, 32768, 16}, {-19595, -38470, -7471, 65535, 16}}, 510, 512);
  const int h = BoundaryRows(pairs, singles);
  moxtest::ForPathsOf(
      {"moxiRGBToYUV422_8u_C3C2R", "moxiRGBToYUV422_8u_C3P3R", "moxiRGBToYUV422_8u_P3R"}, [&](int) {
        {
          // Width 3 has no block zone: each row is one pair and one lone pixel, so every row tests
          // both formulas.
          Source src(Src::RGB, 3, h, Pitch::Padded, 1, 1);
          SetBoundaryRows(src, pairs, singles);
          Plane dst(6, h);
          ASSERT_EQ(
              moxiRGBToYUV422_8u_C3C2R(src.data(), src.pitch(), dst.data(), dst.pitch(), {3, h}),
              moxOk);
          EXPECT_TRUE(moxtest::BytesEqual(dst.region(), RefPacked(src.pixels()), 6, 2)) << "C3C2R";
        }
        for (int m : {0, 1}) {
          Source src(Src::RGB, 3, h, Pitch::Padded, m, 1);
          SetBoundaryRows(src, pairs, singles);
          Dst3 dst(3, 2, h, Pitch::Padded, 0, 2);
          const bool aligned = AlignedCall(src.data(), src.pitch(), dst.arr(), dst.pitch());
          // Confirms that offsets 0 and 1 really reach different kernels. The aligned one pairs
          // with BlockT, so its pair values differ from those of the other.
          ASSERT_EQ(aligned, m == 0);
          ASSERT_EQ(
              moxiRGBToYUV422_8u_C3P3R(src.data(), src.pitch(), dst.arr(), dst.pitch(), {3, h}),
              moxOk);
          EXPECT_TRUE(PlanesEqual(dst, RefPlanarRows(src.pixels(), aligned ? kAligned : kAnyAlign)))
              << "C3P3R";
        }
        {
          Source src(Src::Planar, 3, h, Pitch::Padded, 1, 1);
          SetBoundaryRows(src, pairs, singles);
          Dst3 dst(3, 2, h, Pitch::Padded, 0, 2);
          ASSERT_EQ(moxiRGBToYUV422_8u_P3R(src.arr(), src.pitch(), dst.arr(), dst.pitch(), {3, h}),
                    moxOk);
          EXPECT_TRUE(PlanesEqual(dst, RefPlanarRows(src.pixels(), kPlanarSrc))) << "P3R";
        }
      });
}

}  // namespace
