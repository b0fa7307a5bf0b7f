// Decoders to packed 16-bit RGB: the decode forms and the dither on their worked values, every
// export against the scalar reference over widths and heights that reach every zone, pitches
// of both signs (odd ones included), odd destination addresses and guard bytes, the BGR / RGB
// field exchange, and the argument checks in order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lumachroma/decode16/packed16_exports.h"
#include "lumachroma/decode16/packed16_forms.h"
#include "support/harness.h"

namespace p16test {

// ---- the export table ---------------------------------------------------------------------------

namespace {
// The format, dither and field order an export's name states after "To": BGR or RGB, then
// 444, 555 or 565, then "Dither" for the dithered forms.
Info InfoFromName(const char* name, Layout layout) {
  const std::string_view n(name), to = n.substr(n.find("To") + 2);
  const std::string_view fmt = to.substr(3, 3);
  return Info{layout, fmt == "444" ? Fmt::F444 : (fmt == "555" ? Fmt::F555 : Fmt::F565),
              to.substr(6, 6) == "Dither", to.substr(0, 3) == "BGR"};
}
}  // namespace

// One export: its name, its Layout and the source arguments it takes (A).
#define P16_EXPORT(name, L_, A)                                                     \
  Export(                                                                           \
      #name,                                                                        \
      [](const Mox8u* const* s, const int* sp, Mox16u* o, int op, MoxImageSize z) { \
        return name(A(s, sp), o, op, z);                                            \
      },                                                                            \
      InfoFromName(#name, Layout::L_))
#define P16_PLANES_PITCHES(s, sp) s, sp   // plane array, pitch array
#define P16_PLANES_PITCH(s, sp) s, sp[0]  // plane array, one pitch
#define P16_ONE(s, sp) s[0], sp[0]        // one interleaved operand

std::vector<Export> AllExports() {
  return {
      P16_EXPORT(moxiYCbCr420ToBGR444_8u16u_P3C3R, YCbCr420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr420ToBGR444Dither_8u16u_P3C3R, YCbCr420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr420ToBGR555_8u16u_P3C3R, YCbCr420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr420ToBGR555Dither_8u16u_P3C3R, YCbCr420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr420ToBGR565_8u16u_P3C3R, YCbCr420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr420ToBGR565Dither_8u16u_P3C3R, YCbCr420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr420ToRGB444_8u16u_P3C3R, YCbCr420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr420ToRGB444Dither_8u16u_P3C3R, YCbCr420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr420ToRGB555_8u16u_P3C3R, YCbCr420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr420ToRGB555Dither_8u16u_P3C3R, YCbCr420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr420ToRGB565_8u16u_P3C3R, YCbCr420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr420ToRGB565Dither_8u16u_P3C3R, YCbCr420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr422ToBGR444_8u16u_C2C3R, YCbCr422C2, P16_ONE),
      P16_EXPORT(moxiYCbCr422ToBGR444Dither_8u16u_C2C3R, YCbCr422C2, P16_ONE),
      P16_EXPORT(moxiYCbCr422ToBGR555_8u16u_C2C3R, YCbCr422C2, P16_ONE),
      P16_EXPORT(moxiYCbCr422ToBGR555Dither_8u16u_C2C3R, YCbCr422C2, P16_ONE),
      P16_EXPORT(moxiYCbCr422ToBGR565_8u16u_C2C3R, YCbCr422C2, P16_ONE),
      P16_EXPORT(moxiYCbCr422ToBGR565Dither_8u16u_C2C3R, YCbCr422C2, P16_ONE),
      P16_EXPORT(moxiYCbCr422ToRGB444_8u16u_C2C3R, YCbCr422C2, P16_ONE),
      P16_EXPORT(moxiYCbCr422ToRGB444Dither_8u16u_C2C3R, YCbCr422C2, P16_ONE),
      P16_EXPORT(moxiYCbCr422ToRGB555_8u16u_C2C3R, YCbCr422C2, P16_ONE),
      P16_EXPORT(moxiYCbCr422ToRGB555Dither_8u16u_C2C3R, YCbCr422C2, P16_ONE),
      P16_EXPORT(moxiYCbCr422ToRGB565_8u16u_C2C3R, YCbCr422C2, P16_ONE),
      P16_EXPORT(moxiYCbCr422ToRGB565Dither_8u16u_C2C3R, YCbCr422C2, P16_ONE),
      P16_EXPORT(moxiYCbCr422ToBGR444_8u16u_P3C3R, YCbCr422P3, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr422ToBGR444Dither_8u16u_P3C3R, YCbCr422P3, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr422ToBGR555_8u16u_P3C3R, YCbCr422P3, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr422ToBGR555Dither_8u16u_P3C3R, YCbCr422P3, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr422ToBGR565_8u16u_P3C3R, YCbCr422P3, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr422ToBGR565Dither_8u16u_P3C3R, YCbCr422P3, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr422ToRGB444_8u16u_P3C3R, YCbCr422P3, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr422ToRGB444Dither_8u16u_P3C3R, YCbCr422P3, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr422ToRGB555_8u16u_P3C3R, YCbCr422P3, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr422ToRGB555Dither_8u16u_P3C3R, YCbCr422P3, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr422ToRGB565_8u16u_P3C3R, YCbCr422P3, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCr422ToRGB565Dither_8u16u_P3C3R, YCbCr422P3, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYCbCrToBGR444_8u16u_C3R, YCbCr444C3, P16_ONE),
      P16_EXPORT(moxiYCbCrToBGR444Dither_8u16u_C3R, YCbCr444C3, P16_ONE),
      P16_EXPORT(moxiYCbCrToBGR555_8u16u_C3R, YCbCr444C3, P16_ONE),
      P16_EXPORT(moxiYCbCrToBGR555Dither_8u16u_C3R, YCbCr444C3, P16_ONE),
      P16_EXPORT(moxiYCbCrToBGR565_8u16u_C3R, YCbCr444C3, P16_ONE),
      P16_EXPORT(moxiYCbCrToBGR565Dither_8u16u_C3R, YCbCr444C3, P16_ONE),
      P16_EXPORT(moxiYCbCrToRGB444_8u16u_C3R, YCbCr444C3, P16_ONE),
      P16_EXPORT(moxiYCbCrToRGB444Dither_8u16u_C3R, YCbCr444C3, P16_ONE),
      P16_EXPORT(moxiYCbCrToRGB555_8u16u_C3R, YCbCr444C3, P16_ONE),
      P16_EXPORT(moxiYCbCrToRGB555Dither_8u16u_C3R, YCbCr444C3, P16_ONE),
      P16_EXPORT(moxiYCbCrToRGB565_8u16u_C3R, YCbCr444C3, P16_ONE),
      P16_EXPORT(moxiYCbCrToRGB565Dither_8u16u_C3R, YCbCr444C3, P16_ONE),
      P16_EXPORT(moxiYCbCrToBGR444_8u16u_P3C3R, YCbCr444P3, P16_PLANES_PITCH),
      P16_EXPORT(moxiYCbCrToBGR444Dither_8u16u_P3C3R, YCbCr444P3, P16_PLANES_PITCH),
      P16_EXPORT(moxiYCbCrToBGR555_8u16u_P3C3R, YCbCr444P3, P16_PLANES_PITCH),
      P16_EXPORT(moxiYCbCrToBGR555Dither_8u16u_P3C3R, YCbCr444P3, P16_PLANES_PITCH),
      P16_EXPORT(moxiYCbCrToBGR565_8u16u_P3C3R, YCbCr444P3, P16_PLANES_PITCH),
      P16_EXPORT(moxiYCbCrToBGR565Dither_8u16u_P3C3R, YCbCr444P3, P16_PLANES_PITCH),
      P16_EXPORT(moxiYCbCrToRGB444_8u16u_P3C3R, YCbCr444P3, P16_PLANES_PITCH),
      P16_EXPORT(moxiYCbCrToRGB444Dither_8u16u_P3C3R, YCbCr444P3, P16_PLANES_PITCH),
      P16_EXPORT(moxiYCbCrToRGB555_8u16u_P3C3R, YCbCr444P3, P16_PLANES_PITCH),
      P16_EXPORT(moxiYCbCrToRGB555Dither_8u16u_P3C3R, YCbCr444P3, P16_PLANES_PITCH),
      P16_EXPORT(moxiYCbCrToRGB565_8u16u_P3C3R, YCbCr444P3, P16_PLANES_PITCH),
      P16_EXPORT(moxiYCbCrToRGB565Dither_8u16u_P3C3R, YCbCr444P3, P16_PLANES_PITCH),
      P16_EXPORT(moxiYUV420ToBGR444_8u16u_P3C3R, Yuv420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYUV420ToBGR444Dither_8u16u_P3C3R, Yuv420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYUV420ToBGR555_8u16u_P3C3R, Yuv420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYUV420ToBGR555Dither_8u16u_P3C3R, Yuv420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYUV420ToBGR565_8u16u_P3C3R, Yuv420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYUV420ToBGR565Dither_8u16u_P3C3R, Yuv420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYUV420ToRGB444_8u16u_P3C3R, Yuv420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYUV420ToRGB444Dither_8u16u_P3C3R, Yuv420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYUV420ToRGB555_8u16u_P3C3R, Yuv420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYUV420ToRGB555Dither_8u16u_P3C3R, Yuv420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYUV420ToRGB565_8u16u_P3C3R, Yuv420, P16_PLANES_PITCHES),
      P16_EXPORT(moxiYUV420ToRGB565Dither_8u16u_P3C3R, Yuv420, P16_PLANES_PITCHES),
  };
}

namespace {

using moxtest::Pitch;
using moxtest::Plane;

std::string TestName(const ::testing::TestParamInfo<Export>& info) { return info.param.name; }

// ---- decode forms and dither on their worked values
// ----------------------------------------------

TEST(Packed16Forms, DecodeFormsOnTheirWorkedTriples) {
  using namespace mox::packed16;
  using mox::packed16::Set;
  struct Case {
    int y, cb, cr;
    Rgb q13, q16, folded;
  };
  // -1: not stated for that form; checked against the reference only.
  const Case cases[] = {
      {16, 128, 128, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {235, 128, 128, {254, 254, 254}, {254, 254, 254}, {254, 254, 254}},
      {255, 128, 128, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}},
      {0, 0, 0, {0, 135, 0}, {0, 135, 0}, {0, 135, 0}},
      {255, 255, 255, {255, 125, 255}, {255, 125, 255}, {255, 125, 255}},
      {16, 0, 227, {157, -1, -1}, {158, -1, -1}, {-1, -1, -1}},
      {16, 0, 4, {-1, 151, -1}, {-1, 150, -1}, {-1, -1, -1}},
      {24, 36, 3, {-1, 146, -1}, {-1, 147, -1}, {-1, -1, -1}},
      {17, 178, 0, {-1, -1, 101}, {-1, -1, 102}, {-1, -1, -1}},
      {41, 240, 110, {-1, -1, 254}, {-1, -1, 255}, {-1, -1, -1}},
      {54, 0, 136, {-1, -1, -1}, {57, -1, -1}, {56, -1, -1}},
      {16, 12, 72, {-1, -1, -1}, {-1, 91, -1}, {-1, 90, -1}},
      {44, 152, 0, {-1, -1, -1}, {-1, -1, 81}, {-1, -1, 80}},
      {1, 0, 159, {31, 7, 0}, {32, 7, 0}, {-1, -1, -1}},
  };
  auto expectRgb = [](const Rgb& got, const Rgb& want, const Px& ref, const char* form) {
    SCOPED_TRACE(form);
    EXPECT_EQ(got.r, ref.r);
    EXPECT_EQ(got.g, ref.g);
    EXPECT_EQ(got.b, ref.b);
    if (want.r >= 0) EXPECT_EQ(got.r, want.r);
    if (want.g >= 0) EXPECT_EQ(got.g, want.g);
    if (want.b >= 0) EXPECT_EQ(got.b, want.b);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Y " << c.y << " Cb " << c.cb << " Cr " << c.cr);
    expectRgb(DecodeQ13<Set::YCbCr601>(c.y, c.cb, c.cr), c.q13,
              p16ref::Decode(Form::Q13, false, c.y, c.cb, c.cr), "Q13");
    expectRgb(DecodeQ16<Set::YCbCr601>(c.y, c.cb, c.cr), c.q16,
              p16ref::Decode(Form::Q16, false, c.y, c.cb, c.cr), "Q16");
    expectRgb(DecodeQ16Folded(c.y, c.cb, c.cr), c.folded,
              p16ref::Decode(Form::Folded, false, c.y, c.cb, c.cr), "Q16 folded");
  }
  // YUV: luma not offset; (0, 1, 49) has green 96 in Q13 and 95 in Q16.
  const Rgb a = DecodeQ13<Set::Yuv>(0, 1, 49), b = DecodeQ16<Set::Yuv>(0, 1, 49);
  EXPECT_EQ(a.r, 0);
  EXPECT_EQ(a.g, 96);
  EXPECT_EQ(a.b, 0);
  EXPECT_EQ(b.r, 0);
  EXPECT_EQ(b.g, 95);
  EXPECT_EQ(b.b, 0);
  for (int y : {0, 128, 255}) {
    EXPECT_EQ(DecodeQ13<Set::Yuv>(y, 128, 128).g, y);
    EXPECT_EQ(DecodeQ16<Set::Yuv>(y, 128, 128).r, y);
  }
}

// Every form against the reference on a sample of all triples.
TEST(Packed16Forms, DecodeFormsMatchTheReference) {
  using namespace mox::packed16;
  for (int y = 0; y < 256; y += 3)
    for (int cb = 0; cb < 256; cb += 5)
      for (int cr = (y + cb) % 7; cr < 256; cr += 7) {
        const Px r13 = p16ref::Decode(Form::Q13, false, y, cb, cr);
        const Px r16 = p16ref::Decode(Form::Q16, false, y, cb, cr);
        const Px rf = p16ref::Decode(Form::Folded, false, y, cb, cr);
        const Px u13 = p16ref::Decode(Form::Q13, true, y, cb, cr);
        const Px u16 = p16ref::Decode(Form::Q16, true, y, cb, cr);
        const Rgb g13 = DecodeQ13<Set::YCbCr601>(y, cb, cr),
                  g16 = DecodeQ16<Set::YCbCr601>(y, cb, cr);
        const Rgb gf = DecodeQ16Folded(y, cb, cr);
        const Rgb h13 = DecodeQ13<Set::Yuv>(y, cb, cr), h16 = DecodeQ16<Set::Yuv>(y, cb, cr);
        ASSERT_TRUE(g13.r == r13.r && g13.g == r13.g && g13.b == r13.b)
            << y << " " << cb << " " << cr;
        ASSERT_TRUE(g16.r == r16.r && g16.g == r16.g && g16.b == r16.b)
            << y << " " << cb << " " << cr;
        ASSERT_TRUE(gf.r == rf.r && gf.g == rf.g && gf.b == rf.b) << y << " " << cb << " " << cr;
        ASSERT_TRUE(h13.r == u13.r && h13.g == u13.g && h13.b == u13.b)
            << y << " " << cb << " " << cr;
        ASSERT_TRUE(h16.r == u16.r && h16.g == u16.g && h16.b == u16.b)
            << y << " " << cb << " " << cr;
      }
}

// The dither fields at all 16 positions, as stated for c = 0, 1, 17, 128, 254 and 255.
TEST(Packed16Forms, DitherFieldsAtEveryPosition) {
  using mox::packed16::DitherQuantise;
  auto at = [](const std::vector<std::pair<int, int>>& cells, int row, int col) {
    for (auto& c : cells)
      if (c.first == row && c.second == col) return true;
    return false;
  };
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      SCOPED_TRACE(::testing::Message() << "row " << row << " column " << col);
      // the region position: any x, y with these low bits
      const int x = col + 4 * (row + 1), y = row + 8;
      for (int n : {4, 5, 6}) {
        EXPECT_EQ(DitherQuantise(0, n, x, y), 0);
        const int L = (1 << n) - 1;
        EXPECT_EQ(DitherQuantise(255, n, x, y), (n == 6 && row == 3 && col == 0) ? 62 : L);
        EXPECT_EQ(p16ref::Dither(255, n, x, y), DitherQuantise(255, n, x, y));
      }
      EXPECT_EQ(DitherQuantise(254, 4, x, y), (row == 3 && col == 0) ? 14 : 15);
      EXPECT_EQ(DitherQuantise(254, 5, x, y), at({{1, 2}, {3, 0}}, row, col) ? 30 : 31);
      EXPECT_EQ(DitherQuantise(254, 6, x, y),
                at({{1, 0}, {1, 2}, {3, 0}, {3, 2}}, row, col) ? 62 : 63);
      EXPECT_EQ(DitherQuantise(1, 4, x, y), (row == 0 && col == 0) ? 1 : 0);
      EXPECT_EQ(DitherQuantise(1, 5, x, y), at({{0, 0}, {2, 2}}, row, col) ? 1 : 0);
      EXPECT_EQ(DitherQuantise(1, 6, x, y), (row % 2 == 0 && col % 2 == 0) ? 1 : 0);
      EXPECT_EQ(DitherQuantise(17, 4, x, y), 1);
      EXPECT_EQ(DitherQuantise(128, 4, x, y), ((row + col) % 2 == 0) ? 8 : 7);
    }
  // The reference agrees with the quantiser everywhere.
  for (int n : {4, 5, 6})
    for (int c = 0; c < 256; ++c)
      for (int p = 0; p < 16; ++p)
        ASSERT_EQ(DitherQuantise(c, n, p & 3, p >> 2), p16ref::Dither(c, n, p & 3, p >> 2))
            << "c " << c << " n " << n << " position " << p;
}

// ---- every export against the reference ---------------------------------------------------------

class Packed16Export : public ::testing::TestWithParam<Export> {};

// Every width from 1 to 17 and 31, 32, 33 and 101 reaches each block, pair and single-pixel
// zone; heights 1 to 5 and 19 each row-pair case; every pitch kind, destinations at even and odd
// addresses, and the page guards that make a read past any plane's region fault.
moxtest::SweepAxes Packed16Axes() {
  moxtest::SweepAxes a;
  a.widths = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 31, 32, 33, 101};
  a.heights = {1, 2, 3, 4, 5, 19};
  a.misaligns = {{0, 0}, {3, 1}};
  a.pageWidths = moxtest::PageWidths({16, 8, 4, 2, 1});
  a.pageHeights = {1, 3};
  return a;
}

TEST_P(Packed16Export, MatchesTheReferenceInEveryZone) {
  const Export& e = GetParam();
  moxtest::Sweep(*e.record, Packed16Axes(), [&](const moxtest::Zone& z) {
    Source src(e.layout, z);
    Plane dst = z.dst(2 * z.w, z.h);
    src.planes.snapshot();
    ASSERT_EQ(src.Run(e, reinterpret_cast<Mox16u*>(dst.data()), dst.pitch()), moxOk);
    EXPECT_TRUE(src.planes.unchanged());
    ASSERT_TRUE(dst.guardsIntact());
    int bad = 0;
    for (int y = 0; y < z.h && bad < 5; ++y)
      for (int x = 0; x < z.w && bad < 5; ++x) {
        const uint16_t want = src.Expected(e, x, y), got = dst.word(x, y);
        if (got != want) {
          ++bad;
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): got 0x" << std::hex << got
                        << ", want 0x" << want;
        }
      }
  });
}

// Odd destination pitches: rows lie 2 (pitch / 2) bytes apart, the division toward zero, so a
// pitch of 2w + 1 writes rows 2w bytes apart and a pitch of -(2w + 1) rows 2w bytes apart
// upward, every row inside the caller's rows.
TEST(Packed16Exports, OddDestinationPitchesStayInsideTheRows) {
  for (const Export& e : AllExports()) {
    SCOPED_TRACE(e.name);
    for (int sign : {1, -1}) {
      const int w = 13, h = 5, pitch = sign * (2 * w + 1);
      SCOPED_TRACE(::testing::Message() << "destination pitch " << pitch);
      Source src(e.layout, w, h, Pitch::Padded, 1, 77);
      // The caller's rows span (h - 1) |pitch| + 2w bytes; guards of 32 bytes on either side.
      const int span = (h - 1) * (2 * w + 1) + 2 * w, guard = 32;
      std::vector<uint8_t> buf(span + 2 * guard + 1), before;
      for (size_t k = 0; k < buf.size(); ++k) buf[k] = uint8_t(0xA5 ^ (k * 37));
      before = buf;
      uint8_t* region = buf.data() + guard + 1;  // odd offset from the vector's start
      uint8_t* row0 = sign > 0 ? region : region + (h - 1) * (2 * w + 1);
      ASSERT_EQ(src.Run(e, reinterpret_cast<Mox16u*>(row0), pitch), moxOk);
      std::vector<bool> written(buf.size(), false);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const ptrdiff_t at = (row0 - buf.data()) + sign * 2 * w * y + 2 * x;
          uint16_t got;
          std::memcpy(&got, buf.data() + at, 2);
          ASSERT_EQ(got, src.Expected(e, x, y)) << "pixel (" << x << ", " << y << ")";
          written[at] = written[at + 1] = true;
        }
      for (size_t k = 0; k < buf.size(); ++k)
        if (!written[k]) ASSERT_EQ(buf[k], before[k]) << "byte " << k << " written";
    }
  }
}

// A valid argument set of 4 x 4 for the error checks, with a way to pass a null source.
struct ErrorArgs : moxtest::Watched {
  Source src;
  Plane dst;
  const Mox8u* planes[3];
  const int* pitches;
  bool nullSrc = false;
  Mox16u* d;
  MoxImageSize size{4, 4};
  explicit ErrorArgs(Layout l) : src(l, 4, 4, Pitch::Tight, 0, 3), dst(8, 4, Pitch::Tight) {
    watch(src.planes);
    watch(dst);
    for (int k = 0; k < 3; ++k)
      planes[k] = k < int(src.planes.ptrs.size()) ? src.planes.ptrs[k] : src.planes.ptrs[0];
    pitches = src.planes.pitches.data();
    d = reinterpret_cast<Mox16u*>(dst.data());
  }
};

// Checks in order: src and dst null before the size, the size before the planes, then the
// planes in order and the pitch array; nothing is written on an error.
TEST(Packed16Exports, ReportsTheFirstFailingCheck) {
  for (const Export& e : AllExports()) {
    using Step = moxtest::ErrorStep<ErrorArgs>;
    std::vector<Step> steps = {
        {"src null", [](ErrorArgs& a) { a.nullSrc = true; }, moxErrNullPointer},
        {"src null, size 0 x 0",
         [](ErrorArgs& a) {
           a.nullSrc = true, a.size = {0, 0};
         },
         moxErrNullPointer},
        {"dst null, height 0",
         [](ErrorArgs& a) {
           a.d = nullptr, a.size = {4, 0};
         },
         moxErrNullPointer},
        {"width 0",
         [](ErrorArgs& a) {
           a.size = {0, 5};
         },
         moxErrBadSize},
        {"height 0",
         [](ErrorArgs& a) {
           a.size = {5, 0};
         },
         moxErrBadSize},
        {"width -3",
         [](ErrorArgs& a) {
           a.size = {-3, 4};
         },
         moxErrBadSize},
    };
    if (Planar(e.layout)) {
      for (int k = 0; k < 3; ++k) {
        const std::string plane = "plane " + std::to_string(k) + " null";
        steps.push_back({plane + ", height 0",
                         [k](ErrorArgs& a) {
                           a.planes[k] = nullptr, a.size = {4, 0};
                         },
                         moxErrBadSize});
        steps.push_back({plane, [k](ErrorArgs& a) { a.planes[k] = nullptr; }, moxErrNullPointer});
      }
      if (e.layout != Layout::YCbCr444P3) {
        steps.push_back({"pitch array null, width 0",
                         [](ErrorArgs& a) {
                           a.pitches = nullptr, a.size = {0, 4};
                         },
                         moxErrBadSize});
        steps.push_back(
            {"pitch array null", [](ErrorArgs& a) { a.pitches = nullptr; }, moxErrNullPointer});
      }
    }
    steps.push_back({"1 x 1 passes every check", [](ErrorArgs& a) { a.size = {1, 1}; }, moxOk});
    // The last step writes one pixel: check it outside the no-write rule.
    const Step ok = steps.back();
    steps.pop_back();
    auto call = [&](ErrorArgs& a) {
      static const Mox8u* const kNoPlanes[3] = {nullptr, nullptr, nullptr};
      const Mox8u* const* s = a.nullSrc ? (Planar(e.layout) ? nullptr : kNoPlanes) : a.planes;
      return e.call(s, a.pitches, a.d, a.dst.pitch(), a.size);
    };
    moxtest::CheckErrorOrder(
        e.name, steps, [&] { return ErrorArgs(e.layout); }, call);
    ErrorArgs a(e.layout);
    ok.mutate(a);
    EXPECT_EQ(call(a), moxOk);
  }
}

INSTANTIATE_TEST_SUITE_P(AllExports, Packed16Export, ::testing::ValuesIn(AllExports()), TestName);

// ---- worked regions
// ------------------------------------------------------------------------------

const Export& ByName(const std::string& name) {
  static const std::vector<Export> all = AllExports();
  for (const Export& e : all)
    if (name == e.name) return e;
  ADD_FAILURE() << "no export " << name;
  return all.front();
}

// Runs export `name` on a w x h source whose every pixel (or, for 4:2:2 interleaved, every
// column pair) repeats `unit`, and returns the destination words row by row.
std::vector<uint16_t> RunUniform(const std::string& name, int w, int h,
                                 const std::vector<uint8_t>& unit) {
  const Export& e = ByName(name);
  Source src(e.layout, w, h, Pitch::Padded, 0, 1);
  auto& pl = src.planes.planes;
  for (int y = 0; y < h; ++y) {
    if (Planar(e.layout)) {
      for (int k = 0; k < 3; ++k)
        if (y < pl[k].rows()) std::memset(pl[k].row(y), unit[k], size_t(pl[k].rowBytes()));
    } else {
      for (int b = 0; b < pl[0].rowBytes(); ++b) pl[0].row(y)[b] = unit[b % unit.size()];
    }
  }
  Plane dst(2 * w, h, Pitch::Padded, 1);
  EXPECT_EQ(src.Run(e, reinterpret_cast<Mox16u*>(dst.data()), dst.pitch()), moxOk);
  EXPECT_TRUE(dst.guardsIntact());
  return dst.regionWords();
}

TEST(Packed16Worked, NeutralGreysInEveryExport) {
  for (const Export& e : AllExports()) {
    SCOPED_TRACE(e.name);
    const bool packed422 = e.layout == Layout::YCbCr422C2;
    const bool yuv = e.layout == Layout::Yuv420;
    // Y = 16 (YUV: 0) with neutral chroma is black in every form, with or without dither.
    const uint8_t black = yuv ? 0 : 16;
    for (uint16_t v : RunUniform(
             e.name, 11, 3,
             packed422 ? std::vector<uint8_t>{black, 128} : std::vector<uint8_t>{black, 128, 128}))
      ASSERT_EQ(v, 0);
    if (yuv || e.dither) continue;
    // Y = 235 with neutral chroma gives 254 in every channel: all fields full when plain.
    const uint16_t full = e.fmt == Fmt::F444 ? 0x0FFF : (e.fmt == Fmt::F555 ? 0x7FFF : 0xFFFF);
    for (uint16_t v : RunUniform(
             e.name, 11, 3,
             packed422 ? std::vector<uint8_t>{235, 128} : std::vector<uint8_t>{235, 128, 128}))
      ASSERT_EQ(v, full);
  }
}

// The BGR export and its RGB twin give pixels with red and blue fields exchanged.
TEST(Packed16Worked, RgbTwinExchangesRedAndBlue) {
  const std::vector<Export> all = AllExports();
  for (const Export& e : all) {
    if (!e.bgr) continue;
    SCOPED_TRACE(e.name);
    std::string twinName = e.name;
    twinName.replace(twinName.find("ToBGR"), 5, "ToRGB");
    const Export* twin = nullptr;
    for (const Export& t : all)
      if (t.name == twinName) twin = &t;
    ASSERT_NE(twin, nullptr);
    const int w = 37, h = 5;
    Source src(e.layout, w, h, Pitch::Tight, 0, 5);
    Plane a(2 * w, h, Pitch::Tight), b(2 * w, h, Pitch::Tight);
    ASSERT_EQ(src.Run(e, reinterpret_cast<Mox16u*>(a.data()), a.pitch()), moxOk);
    ASSERT_EQ(src.Run(*twin, reinterpret_cast<Mox16u*>(b.data()), b.pitch()), moxOk);
    const int hiPos = e.fmt == Fmt::F444 ? 8 : (e.fmt == Fmt::F555 ? 10 : 11);
    const int n = e.fmt == Fmt::F444 ? 4 : 5;
    const int low = (1 << n) - 1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint16_t p = a.word(x, y), q = b.word(x, y);
        const uint16_t swapped =
            uint16_t((p & ~((low << hiPos) | low)) | ((p & low) << hiPos) | ((p >> hiPos) & low));
        ASSERT_EQ(q, swapped) << "pixel (" << x << ", " << y << ")";
      }
  }
}

// 4:2:2 interleaved rows: the decode form and the chroma by position.
TEST(Packed16Worked, YCbCr422InterleavedRowsByPosition) {
  // One pixel a row: Q16 folded with Cb as Cr (red 178, green 0, blue 225).
  for (uint16_t v : RunUniform("moxiYCbCr422ToBGR444_8u16u_C2C3R", 1, 4, {16, 240}))
    EXPECT_EQ(v, 0x0B0E);
  for (uint16_t v : RunUniform("moxiYCbCr422ToRGB444_8u16u_C2C3R", 1, 4, {16, 240}))
    EXPECT_EQ(v, 0x0E0B);
  // Width 3: the plain last pixel takes the pair's Cr 240, the dithered one its own Cb 128.
  const std::vector<uint8_t> row3 = {16, 128, 16, 240, 16, 128};
  EXPECT_EQ(RunUniform("moxiYCbCr422ToBGR444_8u16u_C2C3R", 3, 1, row3),
            (std::vector<uint16_t>{0x0B00, 0x0B00, 0x0B00}));
  EXPECT_EQ(RunUniform("moxiYCbCr422ToBGR444Dither_8u16u_C2C3R", 3, 1, row3),
            (std::vector<uint16_t>{0x0B00, 0x0A00, 0x0000}));
  // Red 63 in Q13, 64 in the Q16 forms: blocks of 8 against pairs and the odd last pixel.
  const std::vector<uint8_t> pair = {23, 128, 23, 163};
  std::vector<uint16_t> want(10, 0x0300);
  want[8] = want[9] = 0x0400;
  EXPECT_EQ(RunUniform("moxiYCbCr422ToBGR444_8u16u_C2C3R", 10, 1, pair), want);
  want.resize(9);
  EXPECT_EQ(RunUniform("moxiYCbCr422ToBGR444_8u16u_C2C3R", 9, 1, pair), want);
  EXPECT_EQ(RunUniform("moxiYCbCr422ToBGR444_8u16u_C2C3R", 7, 1, pair),
            std::vector<uint16_t>(7, 0x0400));
}

// Rows of `row` repeated h times.
std::vector<uint16_t> Rows(const std::vector<uint16_t>& row, int h) {
  std::vector<uint16_t> v;
  for (int y = 0; y < h; ++y) v.insert(v.end(), row.begin(), row.end());
  return v;
}

// 4:4:4 rows: red 31 in Q13 and 32 in Q16 for (1, 0, 159), red 23 and 24 for (1, 128, 154).
TEST(Packed16Worked, YCbCr444RowsByPosition) {
  std::vector<uint16_t> want(9, 0x0100);
  want[8] = 0x0200;
  EXPECT_EQ(RunUniform("moxiYCbCrToBGR444_8u16u_C3R", 9, 2, {1, 0, 159}), Rows(want, 2));
  for (uint16_t& v : want) v = uint16_t(v >> 8);
  EXPECT_EQ(RunUniform("moxiYCbCrToRGB444_8u16u_C3R", 9, 2, {1, 0, 159}), Rows(want, 2));
  EXPECT_EQ(RunUniform("moxiYCbCrToBGR444_8u16u_P3C3R", 9, 2, {1, 0, 159}),
            std::vector<uint16_t>(18, 0x0100));
  want.assign(9, 0x0800);
  want[8] = 0x0C00;
  EXPECT_EQ(RunUniform("moxiYCbCrToBGR555_8u16u_C3R", 9, 1, {1, 128, 154}), want);
  // Narrower than 8: every pixel of a plain interleaved row in Q16.
  EXPECT_EQ(RunUniform("moxiYCbCrToBGR444_8u16u_C3R", 7, 1, {1, 0, 159}),
            std::vector<uint16_t>(7, 0x0200));
}

// YUV 4:2:0 plain, 3 x 3 of (0, 1, 49): green 96 in Q13, 95 in Q16 in the last column and row.
TEST(Packed16Worked, Yuv420OddColumnAndRowInQ16) {
  struct Case {
    const char* name;
    uint16_t inner, edge;
  };
  for (const Case& c : {Case{"moxiYUV420ToBGR444_8u16u_P3C3R", 0x0060, 0x0050},
                        Case{"moxiYUV420ToBGR555_8u16u_P3C3R", 0x0180, 0x0160},
                        Case{"moxiYUV420ToBGR565_8u16u_P3C3R", 0x0300, 0x02E0}}) {
    SCOPED_TRACE(c.name);
    const std::vector<uint16_t> v = RunUniform(c.name, 3, 3, {0, 1, 49});
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(v[3 * y + x], (x < 2 && y < 2) ? c.inner : c.edge) << x << ", " << y;
    // One pixel wide or one row high: every pixel in the odd-column or odd-row step.
    EXPECT_EQ(RunUniform(c.name, 1, 4, {0, 1, 49}), std::vector<uint16_t>(4, c.edge));
    EXPECT_EQ(RunUniform(c.name, 5, 1, {0, 1, 49}), std::vector<uint16_t>(5, c.edge));
  }
}

// 8 in every channel dithers to a checkerboard of 1 and 0 fields (444), starting with 1 at the
// region's first pixel; 254 gives full fields except at column 0 of every fourth row (14).
TEST(Packed16Worked, DitherPatternsFollowTheRegion) {
  for (const Export& e : AllExports()) {
    if (!e.dither || e.fmt != Fmt::F444) continue;
    SCOPED_TRACE(e.name);
    const bool packed422 = e.layout == Layout::YCbCr422C2;
    const uint8_t y8 = e.layout == Layout::Yuv420 ? 8 : 23;
    const int w = 14, h = 9;
    std::vector<uint16_t> v =
        RunUniform(e.name, w, h,
                   packed422 ? std::vector<uint8_t>{y8, 128} : std::vector<uint8_t>{y8, 128, 128});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(v[y * w + x], (x + y) % 2 == 0 ? 0x0111 : 0x0000) << x << ", " << y;
    if (e.layout == Layout::Yuv420) continue;
    v = RunUniform(
        e.name, w, h,
        packed422 ? std::vector<uint8_t>{235, 128} : std::vector<uint8_t>{235, 128, 128});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(v[y * w + x], (x % 4 == 0 && y % 4 == 3) ? 0x0EEE : 0x0FFF) << x << ", " << y;
  }
}

}  // namespace
}  // namespace p16test
