// BGR to three-plane YCbCr 4:1:1: 16-pixel vector blocks (four-byte source over w - w mod 32
// with truncated Q15/Q16 products, three-byte source over w - w mod 16 with Q14 rounding
// products), Q16/Q18 groups of four, luma-only last w mod 4 pixels, the +35 warning.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"
#include "support/reference_math.h"
#include "tests/lumachroma/encode/enc_reference.h"

namespace {

using moxtest::BytesEqual;
using moxtest::ForBothPaths;
using moxtest::Pitch;
using moxtest::Plane;
using moxtest::Planes;

// ---- scalar reference -------------------------------------------------------------------------

int Hi(int a, int b) { return static_cast<int>(std::floor(double(a) * double(b) / 65536.0)); }
// Rounding high product of two signed 16-bit lanes: floor((a * b + 16384) / 32768).
int HiRound(int a, int b) {
  // Adding 16384, half of 32768, before the floor rounds to nearest. R = 255 gives a = 32640, and
  // with b = 4211 the quotient 4194.55 becomes 4195.
  return static_cast<int>(std::floor((double(a) * double(b) + 16384.0) / 32768.0));
}
using enctest::Clamp8;
using moxtest::FloorShr;

// Planes are held without padding, rows top to bottom: w luma bytes per row and w / 4 bytes per
// row in each of cb and cr. They therefore compare directly with Plane::region().
struct Out411 {
  std::vector<uint8_t> y, cb, cr;
};

// Walks each row twice, first for the luma of every pixel, then for one Cb and one Cr per whole
// group of four pixels. src must hold rows of exactly ch * w bytes with no padding.
Out411 RefImage(bool fourByte, const std::vector<uint8_t>& src, int w, int h) {
  const int ch = fourByte ? 4 : 3;
  // First pixel past the vector blocks. At w = 50 it is 32 for four-byte pixels and 48 for
  // three-byte ones, so pixels 32..47 follow different formulas in the two exports. It is a
  // multiple of 16, so no group of four straddles it.
  const int vecEnd = fourByte ? w / 32 * 32 : w / 16 * 16;
  Out411 o;
  for (int row = 0; row < h; ++row) {
    const uint8_t* p = src.data() + size_t(row) * ch * w;
    auto B = [&](int x) { return int(p[x * ch + 0]); };
    auto G = [&](int x) { return int(p[x * ch + 1]); };
    auto R = [&](int x) { return int(p[x * ch + 2]); };
    for (int x = 0; x < w; ++x) {
      int y;
      // Each of the three products is floored separately, which can lower the result by one. Grey
      // 39 gives 1283 + 2515 + 489 + 2112 = 6399, and 6399 >> 7 = 49, where a single Q16 sum gives
      // 50. The 2112 is 16.5 * 128, the offset 16 plus a rounding half.
      if (x < vecEnd && fourByte)
        y = Clamp8((Hi(R(x) * 256, 8422) + Hi(G(x) * 256, 16515) + Hi(B(x) * 256, 3212) + 2112) >>
                   7);
      else if (x < vecEnd)
        y = ((HiRound(R(x) * 128, 4211) + HiRound(G(x) * 128, 8258) + HiRound(B(x) * 128, 1606)) >>
             6) +
            16;
      else
        y = enctest::Y601Q16(R(x), G(x), B(x));
      o.y.push_back(uint8_t(y));
    }
    // The integer division drops the last w mod 4 pixels, which contribute to no chroma sample. At
    // w = 6 only pixels 0..3 are summed.
    for (int j = 0; j < w / 4; ++j) {
      int r4 = 0, g4 = 0, b4 = 0;
      for (int i = 0; i < 4; ++i) {
        r4 += R(4 * j + i);
        g4 += G(4 * j + i);
        b4 += B(4 * j + i);
      }
      int cb, cr;
      // The zone is chosen by the group's first pixel, which settles it for all four.
      if (4 * j < vecEnd && fourByte) {
        // A sum of four samples is at most 1020, so 32 times it is at most 32640 and fits a signed
        // 16-bit lane. The 16400 is 128.125 * 128. No clamp is needed, since the result stays
        // within 16..240: yellow gives (16400 - 4830 - 9498) >> 7 = 16.
        cb = (Hi(32 * b4, 28770) - Hi(32 * r4, 9699) - Hi(32 * g4, 19071) + 16400) >> 7;
        cr = (Hi(32 * r4, 28770) - Hi(32 * g4, 24117) - Hi(32 * b4, 4653) + 16400) >> 7;
      } else if (4 * j < vecEnd) {
        // The difference can be negative, so the shift must round down. Red gives -2416 / 64 =
        // -37.75, floored to -38, and Cb = 90; truncation toward zero would give 91.
        cb = Clamp8(
            FloorShr(HiRound(32 * b4, 7193) - HiRound(32 * r4, 2425) - HiRound(32 * g4, 4768), 6) +
            128);
        cr = Clamp8(
            FloorShr(HiRound(32 * r4, 7193) - HiRound(32 * g4, 6029) - HiRound(32 * b4, 1163), 6) +
            128);
      } else {
        // The sums cover four samples, hence shift 18 instead of 16. The offset 33587200 is
        // 128.125 * 2^18. Red gives Cr = (28770 * 1020 + 33587200) >> 18 = 240.
        cb = enctest::Cb601Q16(r4, g4, b4, 33587200, 18);
        cr = enctest::Cr601Q16(r4, g4, b4, 33587200, 18);
      }
      o.cb.push_back(uint8_t(cb));
      o.cr.push_back(uint8_t(cr));
    }
  }
  return o;
}

using Fn = MoxResult (*)(const Mox8u*, int, Mox8u* const*, const int*, MoxImageSize);
// What an export adds to its name in the table: the source pixel size, which selects both the
// channel count and the reference formulas, and the function to call.
struct Shape {
  bool fourByte;
  Fn fn;
};
// An export from four-byte B,G,R,A or three-byte B,G,R pixels.
Shape FourByte(Fn f) { return {true, f}; }
Shape ThreeByte(Fn f) { return {false, f}; }
using Export = moxtest::Export<void(), Shape>;
const std::vector<Export>& Exports() {
  static const std::vector<Export> all = {
      {"moxiBGRToYCbCr411_8u_AC4P3R", FourByte(moxiBGRToYCbCr411_8u_AC4P3R)},
      {"moxiBGRToYCbCr411_8u_C3P3R", ThreeByte(moxiBGRToYCbCr411_8u_C3P3R)},
  };
  return all;
}

struct RunResult {
  MoxResult result;
  Out411 out;
};

// Converts packed pixels on guarded planes and returns the status with all three output planes.
// Guard and source checks are made here for every caller, but the status is left to the caller
// because a width not divisible by 4 yields a warning.
RunResult RunPixels(const Export& e, int w, int h, const std::vector<uint8_t>& packed,
                    Pitch kind = Pitch::Padded, int srcMis = 0, int dstMis = 0,
                    moxtest::Guard guard = moxtest::Guard::Bytes) {
  const int ch = e.fourByte ? 4 : 3;
  Plane src(ch * w, h, kind, srcMis, uint32_t(w + 5 * h), 0, guard);
  src.setName("src");
  src.fill(packed);
  // Chroma is reduced only horizontally: all three planes have h rows, and the chroma rows are w /
  // 4 bytes wide.
  Planes dst({w, w / 4, w / 4}, {h, h, h}, kind, dstMis, uint32_t(3 * w + h), 0, guard);
  dst.setNames({"Y", "Cb", "Cr"});
  RunResult r;
  r.result = e.fn(src.data(), src.pitch(), dst.data(), dst.pitches.data(), {w, h});
  EXPECT_TRUE(dst.guardsIntact());
  EXPECT_TRUE(src.guardsIntact());
  // The source pixels themselves must also be unchanged, which the guard checks around them do not
  // cover.
  EXPECT_EQ(src.region(), packed);
  r.out = {dst.planes[0].region(), dst.planes[1].region(), dst.planes[2].region()};
  return r;
}

std::vector<uint8_t> Uniform(const Export& e, int n, uint8_t b, uint8_t g, uint8_t r) {
  std::vector<uint8_t> v;
  for (int i = 0; i < n; ++i) {
    v.insert(v.end(), {b, g, r});
    // The fourth byte varies from pixel to pixel while the colour stays constant, so an output
    // that depended on it would break the uniform expected planes.
    if (e.fourByte) v.push_back(uint8_t(i * 37));
  }
  return v;
}

// ---- tests --------------------------------------------------------------------------------------

TEST(BGRToYCbCr411, WorkedExamples) {
  for (const Export& e : Exports())
    ForBothPaths(e.name, [&](int) {
      SCOPED_TRACE(e.name);
      // width 4: one group, one chroma byte per row
      RunResult r = RunPixels(e, 4, 2, Uniform(e, 8, 0, 0, 255));
      EXPECT_EQ(r.result, moxOk);
      EXPECT_EQ(r.out.y, std::vector<uint8_t>(8, 82));
      EXPECT_EQ(r.out.cb, std::vector<uint8_t>(2, 90));
      EXPECT_EQ(r.out.cr, std::vector<uint8_t>(2, 240));
      // pure red in the vector blocks: the four-byte form gives the group values, the
      // three-byte form Y 81, Cr 239
      const int wv = 32;
      r = RunPixels(e, wv, 1, Uniform(e, wv, 0, 0, 255));
      EXPECT_EQ(r.result, moxOk);
      // Red in the four-byte blocks: (8389 + 2112) >> 7 = 82.
      EXPECT_EQ(r.out.y, std::vector<uint8_t>(wv, e.fourByte ? 82 : 81));
      EXPECT_EQ(r.out.cb, std::vector<uint8_t>(wv / 4, 90));
      EXPECT_EQ(r.out.cr, std::vector<uint8_t>(wv / 4, e.fourByte ? 240 : 239));
      // grey 39: groups 50, vector blocks 49 (both forms)
      r = RunPixels(e, 4, 1, Uniform(e, 4, 39, 39, 39));
      EXPECT_EQ(r.out.y, std::vector<uint8_t>(4, 50));
      r = RunPixels(e, 32, 1, Uniform(e, 32, 39, 39, 39));
      EXPECT_EQ(r.out.y, std::vector<uint8_t>(32, 49));
      // width 16: the three-byte export converts it as a vector block, the four-byte one as groups
      r = RunPixels(e, 16, 1, Uniform(e, 16, 39, 39, 39));
      EXPECT_EQ(r.out.y, std::vector<uint8_t>(16, e.fourByte ? 50 : 49));
    });
}

TEST(BGRToYCbCr411, WidthSixWarnsAndWritesLumaOnly) {
  for (const Export& e : Exports())
    ForBothPaths(e.name, [&](int) {
      SCOPED_TRACE(e.name);
      RunResult r = RunPixels(e, 6, 1, Uniform(e, 6, 0, 0, 255));
      // The warning does not stop the conversion: luma is complete and the one whole group has its
      // chroma.
      EXPECT_EQ(r.result, moxWarnSizeNotMultiple);
      EXPECT_EQ(r.out.y, std::vector<uint8_t>(6, 82));  // pixels 4, 5: luma by the group formula
      EXPECT_EQ(r.out.cb, std::vector<uint8_t>(1, 90));
      EXPECT_EQ(r.out.cr, std::vector<uint8_t>(1, 240));
    });
}

// Black and white give the same values in all formulas, so a single expectation holds across
// block, group and tail boundaries. Width 50, for instance, has vector blocks, then groups for the
// four-byte source, then two luma-only pixels.
TEST(BGRToYCbCr411, WhiteAndBlackInEveryZone) {
  for (const Export& e : Exports()) {
    SCOPED_TRACE(e.name);
    for (int w : {4, 7, 16, 17, 32, 35, 48, 50, 64, 67}) {
      for (int v : {0, 255}) {
        RunResult r = RunPixels(e, w, 2, Uniform(e, 2 * w, uint8_t(v), uint8_t(v), uint8_t(v)));
        EXPECT_EQ(r.result, w % 4 ? moxWarnSizeNotMultiple : moxOk);
        EXPECT_EQ(r.out.y, std::vector<uint8_t>(2 * w, v ? 235 : 16)) << w;
        EXPECT_EQ(r.out.cb, std::vector<uint8_t>(2 * (w / 4), 128)) << w;
        EXPECT_EQ(r.out.cr, std::vector<uint8_t>(2 * (w / 4), 128)) << w;
      }
    }
  }
}

TEST(BGRToYCbCr411, ReferenceSweep) {
  moxtest::SweepAxes axes;
  // The default widths are replaced because those below 4 are rejected with moxErrBadSize and
  // write no image to compare.
  axes.widths.clear();
  for (int w : moxtest::ZoneWidths())
    if (w >= 4) axes.widths.push_back(w);
  for (int w : {6, 12, 20, 47, 48, 49, 80, 96, 97}) axes.widths.push_back(w);
  axes.heights = {1, 2, 3};
  axes.misaligns = {{0, 0}, {1, 3}, {7, 0}, {15, 9}};
  // 16-pixel blocks (over w - w mod 32 for four-byte pixels, w - w mod 16 for three), groups of
  // four, luma-only last pixels
  axes.pageWidths = moxtest::PageWidths({32, 16, 4, 1}, 4);
  for (const Export& e : Exports()) {
    const int ch = e.fourByte ? 4 : 3;
    moxtest::Sweep(e.name, axes, [&](const moxtest::Zone& z) {
      const int w = z.w, h = z.h;
      Plane src(ch * w, h, z.pitch, z.misalign.src, z.seed);
      // This plane only supplies the pixel bytes; RunPixels places them in its own plane with the
      // zone's pitch, misalignment and guard mode.
      const auto in = src.region();
      RunResult r = RunPixels(e, w, h, in, z.pitch, z.misalign.src, z.misalign.dst, z.guard);
      ASSERT_EQ(r.result, w % 4 ? moxWarnSizeNotMultiple : moxOk);
      const Out411 want = RefImage(e.fourByte, in, w, h);
      ASSERT_TRUE(BytesEqual(r.out.y, want.y, w));
      ASSERT_TRUE(BytesEqual(r.out.cb, want.cb, w / 4));
      ASSERT_TRUE(BytesEqual(r.out.cr, want.cr, w / 4));
    });
  }
}

TEST(BGRToYCbCr411, SeparatePlanePitches) {
  // each plane with its own pitch kind: dstPitch is used per plane
  for (const Export& e : Exports()) {
    const int ch = e.fourByte ? 4 : 3;
    // Width 70 reaches every zone for both exports: 64 vector pixels, one group of four and two
    // luma-only pixels, giving 17 chroma bytes per row.
    const int w = 70, h = 3;
    Plane src(ch * w, h, Pitch::Padded, 2, 9);
    Plane y(w, h, Pitch::Negative, 1, 1), cb(w / 4, h, Pitch::Padded, 5, 2),
        cr(w / 4, h, Pitch::NegativePadded, 0, 3);
    Mox8u* const dst[3] = {y.data(), cb.data(), cr.data()};
    const int pitch[3] = {y.pitch(), cb.pitch(), cr.pitch()};
    ASSERT_EQ(e.fn(src.data(), src.pitch(), dst, pitch, {w, h}), moxWarnSizeNotMultiple);
    const Out411 want = RefImage(e.fourByte, src.region(), w, h);
    EXPECT_EQ(y.region(), want.y);
    EXPECT_EQ(cb.region(), want.cb);
    EXPECT_EQ(cr.region(), want.cr);
    EXPECT_TRUE(y.guardsIntact() && cb.guardsIntact() && cr.guardsIntact());
  }
}

TEST(BGRToYCbCr411, ExactBuffersOneRow) {
  // One row in heap blocks of exactly the row sizes: any access past them shows under the
  // address sanitizer.
  for (const Export& e : Exports()) {
    const int ch = e.fourByte ? 4 : 3;
    for (int w : moxtest::ZoneWidths()) {
      if (w < 4) continue;
      std::vector<uint8_t> src(size_t(ch) * w), y(w), cb(w / 4), cr(w / 4);
      moxtest::Rng rng{uint32_t(w)};
      for (auto& b : src) b = rng.byte();
      Mox8u* const dst[3] = {y.data(), cb.data(), cr.data()};
      // Pitches equal the row sizes, leaving no padding that could hide an access past the row.
      const int pitch[3] = {w, w / 4, w / 4};
      ASSERT_EQ(e.fn(src.data(), ch * w, dst, pitch, {w, 1}),
                w % 4 ? moxWarnSizeNotMultiple : moxOk);
      const Out411 want = RefImage(e.fourByte, src, w, 1);
      ASSERT_EQ(y, want.y) << e.name << " w=" << w;
      ASSERT_EQ(cb, want.cb) << e.name << " w=" << w;
      ASSERT_EQ(cr, want.cr) << e.name << " w=" << w;
    }
  }
}

// Valid arguments of an argument-check case; a step nulls pointers and sets the size.
struct ErrorArgs : moxtest::Watched {
  // Rows of 32 bytes hold eight four-byte pixels, which is also enough for the three-byte export.
  // src and dst must stay declared before s and d, whose initializers read them.
  Plane src{4 * 8, 2};
  Planes dst{{8, 2, 2}, {2, 2, 2}, Pitch::Padded};
  const Mox8u* s = src.data();
  Mox8u* d[3] = {dst.ptrs[0], dst.ptrs[1], dst.ptrs[2]};
  // The plane array d is a member and cannot itself be null, so these flags tell the call to pass
  // null in place of the array or the pitches.
  bool nullArr = false, nullPitch = false;
  MoxImageSize size{8, 2};
  ErrorArgs() {
    watch(src);
    watch(dst);
  }
};

TEST(BGRToYCbCr411, ErrorsInOrderWriteNothing) {
  using Step = moxtest::ErrorStep<ErrorArgs>;
  // Nulls one plane pointer and sets the size in the same step, so a case can combine two errors
  // and show which one is reported.
  auto nullPlane = [](int k, MoxImageSize z) {
    return [k, z](ErrorArgs& a) {
      a.d[k] = nullptr;
      a.size = z;
    };
  };
  std::vector<Step> steps = {
      {"null src", [](ErrorArgs& a) { a.s = nullptr; }, moxErrNullPointer},
      {"null dst", [](ErrorArgs& a) { a.nullArr = true; }, moxErrNullPointer},
      {"null dst[0]", nullPlane(0, {8, 2}), moxErrNullPointer},
      {"null dst[1]", nullPlane(1, {8, 2}), moxErrNullPointer},
      {"null dst[2]", nullPlane(2, {8, 2}), moxErrNullPointer},
      {"null dstPitch", [](ErrorArgs& a) { a.nullPitch = true; }, moxErrNullPointer},
      // null tests come before the size test
      {"null dst[2], size 3x0", nullPlane(2, {3, 0}), moxErrNullPointer},
      {"null dstPitch, size 3x0",
       [](ErrorArgs& a) {
         a.nullPitch = true;
         a.size = {3, 0};
       },
       moxErrNullPointer},
  };
  // Widths below 4 hold no whole group and are errors, unlike larger widths not divisible by 4,
  // which only warn.
  for (int w : {3, 2, 1, 0, -4})
    steps.push_back({"width " + std::to_string(w),
                     [w](ErrorArgs& a) {
                       a.size = {w, 2};
                     },
                     moxErrBadSize});
  steps.push_back({"height 0", [](ErrorArgs& a) { a.size = {8, 0}; }, moxErrBadSize});
  steps.push_back({"height -1", [](ErrorArgs& a) { a.size = {8, -1}; }, moxErrBadSize});
  for (const Export& e : Exports())
    moxtest::CheckErrorOrder(
        e.name, steps, [] { return ErrorArgs(); },
        [&](ErrorArgs& a) {
          return e.fn(a.s, a.src.pitch(), a.nullArr ? nullptr : a.d,
                      a.nullPitch ? nullptr : a.dst.pitches.data(), a.size);
        });
}

}  // namespace
