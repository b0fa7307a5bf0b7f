// RGB and BGR to YUV 4:2:0: the V15 / Q16 zones of the four-channel BGR source, the V14 / Q14
// zones of the three-channel source with its aligned and general kernels, the Q16 planar source,
// the whole-image forms, untouched odd columns and rows, the +35 warning and the check order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"
#include "support/reference_math.h"
#include "tests/lumachroma/encode/enc_reference.h"

namespace {

using moxtest::ForBothPaths;
using moxtest::ForPathsOf;
using moxtest::Pitch;
using moxtest::Plane;
using moxtest::Planes;

struct Rgb {
  int r, g, b;
};
using Block = enctest::Block;  // y: (0,0), (1,0), (0,1), (1,1)
int Clamp(int64_t v) { return int(std::min<int64_t>(255, std::max<int64_t>(0, v))); }
// floor division by 2^n for any sign
using moxtest::FloorShr;

// ---- scalar reference forms ------------------------------------------------------------------

// Q16 with truncated luma.
Block FormQ16(const Rgb p[4]) { return enctest::BlockQ16(p, 0); }

// Vector form on samples 4v: each product floor(4v k / 2^16) on its own.
Block FormV15(const Rgb p[4]) {
  Block o{};
  int64_t sy = 0, sb = 0, sr = 0;
  for (int i = 0; i < 4; ++i) {
    const int64_t y =
        ((4 * p[i].r * 9798) >> 16) + ((4 * p[i].b * 3736) >> 16) + ((4 * p[i].g * 19235) >> 16);
    o.y[i] = int(y >> 1);
    sy += y;
    sb += p[i].b;
    sr += p[i].r;
  }
  const int64_t du = (sb >> 1) - (sy >> 2), dv = (sr >> 1) - (sy >> 2);
  o.u = Clamp(128 + FloorShr(du * 16121, 16));
  o.v = Clamp(128 + FloorShr(dv * 28737, 16));
  return o;
}

// Vector form with rounding multiplies: round(128 v k / 2^15) = (v k + 128) >> 8.
Block FormV14(const Rgb p[4]) {
  Block o{};
  int64_t sy = 0, sb = 0, sr = 0;
  for (int i = 0; i < 4; ++i) {
    const int64_t y =
        ((4899 * p[i].r + 128) >> 8) + ((9617 * p[i].g + 128) >> 8) + ((1868 * p[i].b + 128) >> 8);
    o.y[i] = int(y >> 6);
    sy += y;
    sb += p[i].b;
    sr += p[i].r;
  }
  const int64_t du = 32 * sb - (sy >> 1), dv = 32 * sr - (sy >> 1);
  o.u = Clamp(128 + FloorShr(FloorShr(du * 8061 + 16384, 15), 6));
  o.v = Clamp(128 + FloorShr(FloorShr(dv * 14369 + 16384, 15), 6));
  return o;
}

Block FormQ14(const Rgb p[4], bool aligned) {
  Block o{};
  int64_t s = 0, sb = 0, sr = 0;
  for (int i = 0; i < 4; ++i) {
    const int64_t q = 4899 * p[i].r + 9617 * p[i].g + 1868 * p[i].b;
    o.y[i] = int((aligned ? q : q + 2) >> 14);
    s += q;
    sb += p[i].b;
    sr += p[i].r;
  }
  const int64_t du = FloorShr(sb * 16384 - s, 14), dv = FloorShr(sr * 16384 - s, 14);
  o.u = int(128 + FloorShr(du * 8061, 16));
  o.v = Clamp(128 + FloorShr(dv * 14369, 16));
  return o;
}

enum class Src { BgrAC4, RgbC3, RgbP3 };

// Which form block k (of n) of a row pair gets, w the width.
Block BlockFor(Src src, const Rgb p[4], int k, int w, bool aligned) {
  const int n = w / 2;
  switch (src) {
    case Src::BgrAC4:
      return 2 * k < w - w % 16 ? FormV15(p) : FormQ16(p);
    case Src::RgbC3: {
      const int full = n - n % 8;
      const int vec = full + (n % 8 >= 4 ? 4 : 0);
      return k < vec ? FormV14(p) : FormQ14(p, aligned);
    }
    case Src::RgbP3:
      return FormQ16(p);
  }
  return {};
}

// Expected destination: y, u, v hold the packed regions before the call and are updated.
void Expect(Src src, const std::function<Rgb(int, int)>& pixel, int w, int h, bool aligned,
            std::vector<uint8_t>& y, std::vector<uint8_t>& u, std::vector<uint8_t>& v) {
  const int n = w / 2;
  for (int j = 0; j < h / 2; ++j)
    for (int k = 0; k < n; ++k) {
      const Rgb p[4] = {pixel(2 * k, 2 * j), pixel(2 * k + 1, 2 * j), pixel(2 * k, 2 * j + 1),
                        pixel(2 * k + 1, 2 * j + 1)};
      const Block b = BlockFor(src, p, k, w, aligned);
      y[size_t(2 * j) * w + 2 * k] = uint8_t(b.y[0]);
      y[size_t(2 * j) * w + 2 * k + 1] = uint8_t(b.y[1]);
      y[size_t(2 * j + 1) * w + 2 * k] = uint8_t(b.y[2]);
      y[size_t(2 * j + 1) * w + 2 * k + 1] = uint8_t(b.y[3]);
      u[size_t(j) * n + k] = uint8_t(b.u);
      v[size_t(j) * n + k] = uint8_t(b.v);
    }
}

bool Mult16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

// One region-form call on freshly filled buffers, checked against the reference.
struct Case {
  Src src;
  int w, h;
  Pitch kind;
  int misalign;
};

const char* ExportOf(Src src) {
  switch (src) {
    case Src::BgrAC4:
      return "moxiBGRToYUV420_8u_AC4P3R";
    case Src::RgbC3:
      return "moxiRGBToYUV420_8u_C3P3R";
    case Src::RgbP3:
      return "moxiRGBToYUV420_8u_P3R";
  }
  return "";
}

void RunRegion(const Case& c, uint32_t seed, moxtest::Guard guard = moxtest::Guard::Bytes) {
  const int w = c.w, h = c.h, n = w / 2, m = h / 2;
  Planes dst({w, n, n}, {h, m, m}, c.kind, c.misalign, seed + 11, 0, guard);
  dst.setNames({"Y", "U", "V"});
  std::vector<uint8_t> ey = dst.planes[0].region(), eu = dst.planes[1].region(),
                       ev = dst.planes[2].region();
  MoxResult r = 0;
  const int* dp = dst.pitches.data();
  if (c.src == Src::RgbP3) {
    Planes s({w, w, w}, {h, h, h}, c.kind, (c.misalign + 5) % 16, seed, 0, guard);
    s.setNames({"R", "G", "B"});
    for (auto& p : s.planes) p.fill(seed++);
    auto pixel = [&](int x, int yy) {
      return Rgb{s.planes[0].row(yy)[x], s.planes[1].row(yy)[x], s.planes[2].row(yy)[x]};
    };
    Expect(c.src, pixel, w, h, false, ey, eu, ev);
    // all three source planes share one pitch: use the first plane's (planes are equal-sized)
    r = moxiRGBToYUV420_8u_P3R(s.cdata(), s.pitches[0], dst.data(), dp, {w, h});
    EXPECT_TRUE(s.guardsIntact());
  } else {
    const int bpp = c.src == Src::BgrAC4 ? 4 : 3;
    Plane s(bpp * w, h, c.kind, c.misalign ? (c.misalign + 3) % 16 : 0, seed, 0, guard);
    s.setName("src");
    s.fill(seed);
    auto pixel = [&](int x, int yy) {
      const uint8_t* q = s.row(yy) + bpp * x;
      return bpp == 4 ? Rgb{q[2], q[1], q[0]} : Rgb{q[0], q[1], q[2]};
    };
    const bool aligned = Mult16(s.data()) && Mult16(dst.ptrs[0]) && Mult16(dst.ptrs[1]) &&
                         Mult16(dst.ptrs[2]) && s.pitch() % 16 == 0 && dp[0] % 16 == 0 &&
                         dp[1] % 16 == 0 && dp[2] % 16 == 0;
    Expect(c.src, pixel, w, h, aligned, ey, eu, ev);
    r = c.src == Src::BgrAC4
            ? moxiBGRToYUV420_8u_AC4P3R(s.data(), s.pitch(), dst.data(), dp, {w, h})
            : moxiRGBToYUV420_8u_C3P3R(s.data(), s.pitch(), dst.data(), dp, {w, h});
    EXPECT_TRUE(s.guardsIntact());
  }
  EXPECT_EQ(r, (w % 2 || h % 2) ? moxWarnSizeNotMultiple : moxOk);
  EXPECT_TRUE(moxtest::BytesEqual(dst.planes[0].region(), ey, w)) << "Y";
  EXPECT_TRUE(moxtest::BytesEqual(dst.planes[1].region(), eu, n)) << "U";
  EXPECT_TRUE(moxtest::BytesEqual(dst.planes[2].region(), ev, n)) << "V";
  EXPECT_TRUE(dst.guardsIntact());
}

class RGBToYUV420Sweep : public ::testing::TestWithParam<Src> {};

// Every zone width and small height, every pitch kind, misalignment 0 (padded planes stay
// 16-aligned: the aligned kernel) and two others (the general kernel); both guard-page modes at
// widths that end a row pair in each piece of the kernels (16-pixel steps, or 8-pixel ones over
// the four-byte source's 16-pixel runs, an 8-pixel step, pairs, an odd last column); then
// heights over the zone list.
TEST_P(RGBToYUV420Sweep, MatchesReferenceInEveryZone) {
  const Src src = GetParam();
  moxtest::SweepAxes axes;
  axes.heights = {1, 2, 3, 4, 7};
  axes.misaligns = {{0, 0}, {0, 5}, {0, 12}};
  axes.pageWidths = moxtest::PageWidths({16, 8, 2, 1});
  moxtest::Sweep(ExportOf(src), axes, [&](const moxtest::Zone& z) {
    RunRegion({src, z.w, z.h, z.pitch, z.misalign.dst}, z.seed, z.guard);
  });
  moxtest::SweepAxes tall;
  tall.widths = {17, 22, 24};
  tall.heights = moxtest::ZoneWidths();
  tall.misaligns = {{0, 0}, {0, 7}};
  tall.pageGuards = {};
  moxtest::Sweep(ExportOf(src), tall, [&](const moxtest::Zone& z) {
    RunRegion({src, z.w, z.h, z.pitch, z.misalign.dst}, z.seed);
  });
}

// Aligned and general kernels on the same data: only the Q14 luma may differ; both match the
// reference for their kernel.
TEST_P(RGBToYUV420Sweep, PaddedAlignedAndUnaligned) {
  uint32_t seed = 900;
  for (int w : {2, 6, 8, 14, 22, 30, 38, 64, 70})
    for (int mis : {0, 1, 8, 15})
      ForBothPaths(ExportOf(GetParam()), [&](int) {
        RunRegion({GetParam(), w, 4, Pitch::Padded, mis}, seed++);
      });
}

// Each source layout, named after its export.
void PrintTo(Src src, std::ostream* os) { *os << ExportOf(src); }
INSTANTIATE_TEST_SUITE_P(Each, RGBToYUV420Sweep,
                         ::testing::Values(Src::BgrAC4, Src::RgbC3, Src::RgbP3),
                         [](const ::testing::TestParamInfo<Src>& i) {
                           return std::string(ExportOf(i.param));
                         });

// ---- worked examples -------------------------------------------------------------------------

// (R, G, B) = (0, 43, 147): pixels of the Q14 zone get Y 41 from the aligned kernel and 42 from
// the general one; the V14 zone gives 42 under both kernels; U 179, V 91 throughout.
TEST(RGBToYUV420Examples, C3AlignedAndGeneralLuma) {
  for (int w : {2, 16, 22, 24, 30})
    for (int mis : {0, 1}) {
      ForBothPaths("moxiRGBToYUV420_8u_C3P3R", [&](int) {
        Plane s(3 * w, 2, Pitch::Padded, mis);
        std::vector<uint8_t> px;
        for (int i = 0; i < 2 * w; ++i) px.insert(px.end(), {0, 43, 147});
        s.fill(px);
        Planes d({w, w / 2, w / 2}, {2, 1, 1}, Pitch::Padded, 0);
        ASSERT_EQ(moxiRGBToYUV420_8u_C3P3R(s.data(), s.pitch(), d.data(), d.pitches.data(), {w, 2}),
                  moxOk);
        // vector pixels: 16-pixel steps, then 8 more when (w/2) mod 8 >= 4
        const int n = w / 2, vec = 2 * (n - n % 8 + (n % 8 >= 4 ? 4 : 0));
        for (int y = 0; y < 2; ++y)
          for (int x = 0; x < w; ++x)
            EXPECT_EQ(d.planes[0].row(y)[x], (x >= vec && mis == 0) ? 41 : 42)
                << "w " << w << " mis " << mis << " x " << x;
        for (uint8_t u : d.planes[1].region()) EXPECT_EQ(u, 179);
        for (uint8_t v : d.planes[2].region()) EXPECT_EQ(v, 91);
      });
    }
}

// Width 18, white: Y 254 for pixels 0-15 (V15), 255 for 16-17 (Q16); U, V 128. Red and blue
// agree in both forms.
TEST(RGBToYUV420Examples, Ac4WhiteRedBlue) {
  struct Colour {
    uint8_t b, g, r;
    int y16, y15, u, v;
  };
  for (const Colour& c :
       {Colour{255, 255, 255, 255, 254, 128, 128}, Colour{0, 0, 255, 76, 76, 90, 255},
        Colour{255, 0, 0, 29, 29, 239, 102}}) {
    ForBothPaths("moxiBGRToYUV420_8u_AC4P3R", [&](int) {
      Plane s(4 * 18, 2, Pitch::Padded, 3);
      std::vector<uint8_t> px;
      for (int i = 0; i < 36; ++i) px.insert(px.end(), {c.b, c.g, c.r, 77});
      s.fill(px);
      Planes d({18, 9, 9}, {2, 1, 1}, Pitch::Padded, 5);
      ASSERT_EQ(moxiBGRToYUV420_8u_AC4P3R(s.data(), s.pitch(), d.data(), d.pitches.data(), {18, 2}),
                moxOk);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 18; ++x) EXPECT_EQ(d.planes[0].row(y)[x], x < 16 ? c.y15 : c.y16) << x;
      for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(d.planes[1].row(0)[x], c.u);
        EXPECT_EQ(d.planes[2].row(0)[x], c.v);
      }
    });
  }
}

// Width 3, height 3: one block; column 2 and row 2 untouched; +35.
TEST(RGBToYUV420Examples, OddSizeConvertsWholeBlocksOnly) {
  ForBothPaths("moxiRGBToYUV420_8u_C3P3R", [&](int) {
    Plane s(9, 3, Pitch::Padded, 2, 5);
    Planes d({3, 1, 1}, {3, 1, 1}, Pitch::Padded, 0, 6);
    const std::vector<uint8_t> before = d.planes[0].region();
    ASSERT_EQ(moxiRGBToYUV420_8u_C3P3R(s.data(), s.pitch(), d.data(), d.pitches.data(), {3, 3}),
              moxWarnSizeNotMultiple);
    const std::vector<uint8_t> after = d.planes[0].region();
    for (int i : {2, 5, 6, 7, 8}) EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_TRUE(d.guardsIntact());
  });
}

// Width 1 or height 1: nothing written, +35, for every export.
TEST(RGBToYUV420Examples, NothingWrittenForWidthOrHeightOne) {
  for (MoxImageSize sz : {MoxImageSize{1, 5}, MoxImageSize{6, 1}, MoxImageSize{1, 1}}) {
    Plane s(4 * sz.width, sz.height, Pitch::Padded);
    Planes sp({sz.width, sz.width, sz.width}, {sz.height, sz.height, sz.height}, Pitch::Padded);
    Planes d({sz.width, sz.width / 2, sz.width / 2}, {sz.height, sz.height / 2, sz.height / 2},
             Pitch::Padded);
    d.snapshot();
    const int* dp = d.pitches.data();
    EXPECT_EQ(moxiBGRToYUV420_8u_AC4P3R(s.data(), s.pitch(), d.data(), dp, sz),
              moxWarnSizeNotMultiple);
    EXPECT_EQ(moxiRGBToYUV420_8u_C3P3R(s.data(), s.pitch(), d.data(), dp, sz),
              moxWarnSizeNotMultiple);
    EXPECT_EQ(moxiRGBToYUV420_8u_C3P3(s.data(), d.data(), sz), moxWarnSizeNotMultiple);
    EXPECT_EQ(moxiRGBToYUV420_8u_P3R(sp.cdata(), sp.pitches[0], d.data(), dp, sz),
              moxWarnSizeNotMultiple);
    EXPECT_EQ(moxiRGBToYUV420_8u_P3(sp.cdata(), d.data(), sz), moxWarnSizeNotMultiple);
    EXPECT_TRUE(d.unchanged());
  }
}

// Whole-image forms: tight planes with pitches 3w (or w), w and w / 2.
TEST(RGBToYUV420Examples, WholeImageFormsUseDerivedPitches) {
  uint32_t seed = 3000;
  for (int w : {7, 2, 16, 22, 32, 33, 64, 65})
    for (int h : {2, 3, 5})
      for (int mis : {0, 4})
        ForPathsOf({"moxiRGBToYUV420_8u_C3P3", "moxiRGBToYUV420_8u_P3"}, [&](int) {
          const int n = w / 2;
          Planes d({w, n, n}, {h, h / 2, h / 2}, Pitch::Tight, mis, seed++);
          std::vector<uint8_t> ey = d.planes[0].region(), eu = d.planes[1].region(),
                               ev = d.planes[2].region();
          Plane s(3 * w, h, Pitch::Tight, mis, seed);
          s.fill(seed++);
          const bool aligned = Mult16(s.data()) && Mult16(d.ptrs[0]) && Mult16(d.ptrs[1]) &&
                               Mult16(d.ptrs[2]) && (3 * w) % 16 == 0 && w % 16 == 0 &&
                               (w >> 1) % 16 == 0;
          Expect(
              Src::RgbC3,
              [&](int x, int y) {
                const uint8_t* q = s.row(y) + 3 * x;
                return Rgb{q[0], q[1], q[2]};
              },
              w, h, aligned, ey, eu, ev);
          EXPECT_EQ(moxiRGBToYUV420_8u_C3P3(s.data(), d.data(), {w, h}), (w % 2 || h % 2) ? 35 : 0);
          EXPECT_TRUE(moxtest::BytesEqual(d.planes[0].region(), ey, w)) << "C3P3 Y w " << w;
          EXPECT_TRUE(moxtest::BytesEqual(d.planes[1].region(), eu, n)) << "C3P3 U w " << w;
          EXPECT_TRUE(moxtest::BytesEqual(d.planes[2].region(), ev, n)) << "C3P3 V w " << w;
          EXPECT_TRUE(d.guardsIntact());

          Planes d2({w, n, n}, {h, h / 2, h / 2}, Pitch::Tight, mis, seed++);
          ey = d2.planes[0].region(), eu = d2.planes[1].region(), ev = d2.planes[2].region();
          Planes sp({w, w, w}, {h, h, h}, Pitch::Tight, mis, seed++);
          Expect(
              Src::RgbP3,
              [&](int x, int y) {
                return Rgb{sp.planes[0].row(y)[x], sp.planes[1].row(y)[x], sp.planes[2].row(y)[x]};
              },
              w, h, false, ey, eu, ev);
          EXPECT_EQ(moxiRGBToYUV420_8u_P3(sp.cdata(), d2.data(), {w, h}),
                    (w % 2 || h % 2) ? 35 : 0);
          EXPECT_TRUE(moxtest::BytesEqual(d2.planes[0].region(), ey, w)) << "P3 Y w " << w;
          EXPECT_TRUE(moxtest::BytesEqual(d2.planes[1].region(), eu, n)) << "P3 U w " << w;
          EXPECT_TRUE(moxtest::BytesEqual(d2.planes[2].region(), ev, n)) << "P3 V w " << w;
          EXPECT_TRUE(d2.guardsIntact());
        });
}

// Every colour through each form: the vector forms on a 16-wide row, the scalar ones on a
// 2-wide row, against the reference, for a grid of colours including the extremes.
TEST(RGBToYUV420Examples, ColourGridAllForms) {
  std::vector<uint8_t> levels = {0, 1, 2, 3, 7, 8, 31, 64, 127, 128, 129, 200, 250, 253, 254, 255};
  std::vector<Rgb> colours;
  for (int r : levels)
    for (int g : levels)
      for (int b : levels) colours.push_back({r, g, b});
  const int w = 16;                                    // all vector for AC4 and C3
  const int rows = int(colours.size()) / (w / 2) * 2;  // each colour as a 2x2 block of its own
  Plane s3(3 * w, rows, Pitch::Padded, 0), s4(4 * w, rows, Pitch::Padded, 0);
  std::vector<uint8_t> p3, p4;
  for (int j = 0; j < rows / 2; ++j)
    for (int dy = 0; dy < 2; ++dy)
      for (int x = 0; x < w; ++x) {
        const Rgb c = colours[size_t(j) * 8 + x / 2];
        p3.insert(p3.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
        p4.insert(p4.end(), {uint8_t(c.b), uint8_t(c.g), uint8_t(c.r), 0});
      }
  s3.fill(p3);
  s4.fill(p4);
  for (int width : {16, 2}) {
    for (Src src : {Src::BgrAC4, Src::RgbC3}) {
      Planes d({w, w / 2, w / 2}, {rows, rows / 2, rows / 2}, Pitch::Padded, 0);
      std::vector<uint8_t> ey = d.planes[0].region(), eu = d.planes[1].region(),
                           ev = d.planes[2].region();
      std::vector<uint8_t> ty(size_t(width) * rows), tu(size_t(width / 2) * (rows / 2)),
          tv(tu.size());
      for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) ty[size_t(y) * width + x] = ey[size_t(y) * w + x];
      Plane& s = src == Src::BgrAC4 ? s4 : s3;
      const int bpp = src == Src::BgrAC4 ? 4 : 3;
      Expect(
          src,
          [&](int x, int y) {
            const uint8_t* q = s.row(y) + bpp * x;
            return bpp == 4 ? Rgb{q[2], q[1], q[0]} : Rgb{q[0], q[1], q[2]};
          },
          width, rows, true, ty, tu, tv);
      const MoxResult r = src == Src::BgrAC4
                              ? moxiBGRToYUV420_8u_AC4P3R(s.data(), s.pitch(), d.data(),
                                                          d.pitches.data(), {width, rows})
                              : moxiRGBToYUV420_8u_C3P3R(s.data(), s.pitch(), d.data(),
                                                         d.pitches.data(), {width, rows});
      ASSERT_EQ(r, moxOk);
      const auto gy = d.planes[0].region(), gu = d.planes[1].region(), gv = d.planes[2].region();
      for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
          ASSERT_EQ(gy[size_t(y) * w + x], ty[size_t(y) * width + x])
              << "width " << width << " x " << x << " y " << y;
      for (int y = 0; y < rows / 2; ++y)
        for (int x = 0; x < width / 2; ++x) {
          ASSERT_EQ(gu[size_t(y) * (w / 2) + x], tu[size_t(y) * (width / 2) + x]) << "U " << width;
          ASSERT_EQ(gv[size_t(y) * (w / 2) + x], tv[size_t(y) * (width / 2) + x]) << "V " << width;
        }
    }
  }
}

// The planar source at the extremes: every colour of a grid including 0, 1, 254, 255 (pure red
// and cyan reach both ends of the V clamp, blue and yellow the ends of U) as 2x2 blocks of their
// own, at every block position of a row pair of width 46 (the 16-pixel steps, the 8-pixel step
// and the three last blocks), then blocks of four unrelated grid colours. Both the region and the
// whole-image form.
TEST(RGBToYUV420Examples, P3ExtremeColoursEveryStep) {
  const std::vector<uint8_t> levels = {0,   1,   2,   3,   7,   8,   31,  64,
                                       127, 128, 129, 200, 250, 253, 254, 255};
  const int w = 46, n = w / 2;
  const int nc = int(levels.size() * levels.size() * levels.size());
  const int h = 2 * nc;  // block k of row pair j: colour (j + 7k) mod nc, so each at every k
  for (int mode = 0; mode < 2; ++mode) {
    SCOPED_TRACE(mode == 0 ? "uniform blocks" : "mixed blocks");
    std::vector<uint8_t> pr(size_t(w) * h), pg(pr.size()), pb(pr.size());
    moxtest::Rng rng(77);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int c = mode == 0 ? (y / 2 + 7 * (x / 2)) % nc : int(rng.next() % uint32_t(nc));
        const size_t i = size_t(y) * w + x;
        pr[i] = levels[c % 16];
        pg[i] = levels[c / 16 % 16];
        pb[i] = levels[c / 256];
      }
    for (Pitch kind : {Pitch::Padded, Pitch::Tight}) {
      const bool whole = kind == Pitch::Tight;
      ForBothPaths(whole ? "moxiRGBToYUV420_8u_P3" : "moxiRGBToYUV420_8u_P3R", [&](int) {
        Planes s({w, w, w}, {h, h, h}, kind, 3);
        s.planes[0].fill(pr);
        s.planes[1].fill(pg);
        s.planes[2].fill(pb);
        Planes d({w, n, n}, {h, h / 2, h / 2}, kind, 9);
        std::vector<uint8_t> ey = d.planes[0].region(), eu = d.planes[1].region(),
                             ev = d.planes[2].region();
        Expect(
            Src::RgbP3,
            [&](int x, int y) {
              const size_t i = size_t(y) * w + x;
              return Rgb{pr[i], pg[i], pb[i]};
            },
            w, h, false, ey, eu, ev);
        const MoxResult r = whole ? moxiRGBToYUV420_8u_P3(s.cdata(), d.data(), {w, h})
                                  : moxiRGBToYUV420_8u_P3R(s.cdata(), s.pitches[0], d.data(),
                                                           d.pitches.data(), {w, h});
        ASSERT_EQ(r, moxOk);
        EXPECT_TRUE(moxtest::BytesEqual(d.planes[0].region(), ey, w)) << "Y whole " << whole;
        EXPECT_TRUE(moxtest::BytesEqual(d.planes[1].region(), eu, n)) << "U whole " << whole;
        EXPECT_TRUE(moxtest::BytesEqual(d.planes[2].region(), ev, n)) << "V whole " << whole;
        EXPECT_TRUE(d.guardsIntact());
        EXPECT_TRUE(s.guardsIntact());
      });
    }
  }
}

// ---- argument checks -------------------------------------------------------------------------

// Valid arguments of every export of the file; a step nulls pointers and sets the size.
struct ErrorArgs : moxtest::Watched {
  Plane s{64, 4, Pitch::Padded};
  Planes sp{{16, 16, 16}, {4, 4, 4}, Pitch::Padded};
  Planes d{{16, 8, 8}, {4, 2, 2}, Pitch::Padded};
  const uint8_t* src = s.data();
  const uint8_t* srcPlanes[3] = {sp.ptrs[0], sp.ptrs[1], sp.ptrs[2]};
  uint8_t* dstPlanes[3] = {d.ptrs[0], d.ptrs[1], d.ptrs[2]};
  bool nullSrcArr = false, nullDstArr = false, nullPitch = false;
  MoxImageSize size{16, 4};
  ErrorArgs() {
    watch(s);
    watch(sp);
    watch(d);
  }
  const uint8_t* const* srcArr() const { return nullSrcArr ? nullptr : srcPlanes; }
  uint8_t* const* dstArr() const { return nullDstArr ? nullptr : dstPlanes; }
  const int* pitches() const { return nullPitch ? nullptr : d.pitches.data(); }
};

using Step = moxtest::ErrorStep<ErrorArgs>;

Step Sized(const char* what, MoxImageSize z, MoxResult want) {
  return {what, [z](ErrorArgs& a) { a.size = z; }, want};
}
Step NullDst(int k, MoxImageSize z, MoxResult want) {
  return {"null dst[" + std::to_string(k) + "]",
          [k, z](ErrorArgs& a) {
            a.dstPlanes[k] = nullptr;
            a.size = z;
          },
          want};
}
Step NullSrc(int k, MoxImageSize z, MoxResult want) {
  return {"null src[" + std::to_string(k) + "]",
          [k, z](ErrorArgs& a) {
            a.srcPlanes[k] = nullptr;
            a.size = z;
          },
          want};
}

TEST(RGBToYUV420Errors, CheckOrder) {
  const MoxImageSize ok{16, 4};
  // Interleaved sources: the operands, then the size, then the planes and the pitch array.
  std::vector<Step> interleaved = {
      {"null src, bad size",
       [](ErrorArgs& a) {
         a.src = nullptr;
         a.size = {0, 0};
       },
       moxErrNullPointer},
      {"null dst, bad size",
       [](ErrorArgs& a) {
         a.nullDstArr = true;
         a.size = {0, 0};
       },
       moxErrNullPointer},
      Sized("width 0", {0, 4}, moxErrBadSize),
      Sized("height 0", {16, 0}, moxErrBadSize),
      Sized("negative width", {-3, 4}, moxErrBadSize),
      NullDst(2, {0, 4}, moxErrBadSize),  // sizes before planes
      NullDst(0, ok, moxErrNullPointer),
      NullDst(1, ok, moxErrNullPointer),
      NullDst(2, ok, moxErrNullPointer),
  };
  std::vector<Step> withPitch = interleaved;
  withPitch.push_back(
      {"null dstPitch", [](ErrorArgs& a) { a.nullPitch = true; }, moxErrNullPointer});
  moxtest::CheckErrorOrder(
      "moxiBGRToYUV420_8u_AC4P3R", withPitch, [] { return ErrorArgs(); },
      [](ErrorArgs& a) {
        return moxiBGRToYUV420_8u_AC4P3R(a.src, 64, a.dstArr(), a.pitches(), a.size);
      });
  moxtest::CheckErrorOrder(
      "moxiRGBToYUV420_8u_C3P3R", withPitch, [] { return ErrorArgs(); },
      [](ErrorArgs& a) {
        return moxiRGBToYUV420_8u_C3P3R(a.src, 48, a.dstArr(), a.pitches(), a.size);
      });
  moxtest::CheckErrorOrder(
      "moxiRGBToYUV420_8u_C3P3", interleaved, [] { return ErrorArgs(); },
      [](ErrorArgs& a) { return moxiRGBToYUV420_8u_C3P3(a.src, a.dstArr(), a.size); });
  // Planar sources: src planes before dst planes, both after the size.
  auto nullSrcPlanes = [](MoxImageSize z) {
    return [z](ErrorArgs& a) {
      for (auto& p : a.srcPlanes) p = nullptr;
      a.size = z;
    };
  };
  std::vector<Step> planar = {
      {"null src, bad size",
       [](ErrorArgs& a) {
         a.nullSrcArr = true;
         a.size = {0, 0};
       },
       moxErrNullPointer},
      {"null dst, bad size",
       [](ErrorArgs& a) {
         a.nullDstArr = true;
         a.size = {0, 0};
       },
       moxErrNullPointer},
      {"null src planes, width 0", nullSrcPlanes({0, 4}), moxErrBadSize},
      {"null src planes, height 0", nullSrcPlanes({4, 0}), moxErrBadSize},
  };
  for (int k = 0; k < 3; ++k) {
    planar.push_back(NullSrc(k, ok, moxErrNullPointer));
    planar.push_back(NullDst(k, ok, moxErrNullPointer));
  }
  planar.push_back({"null src", [](ErrorArgs& a) { a.nullSrcArr = true; }, moxErrNullPointer});
  planar.push_back({"null dst", [](ErrorArgs& a) { a.nullDstArr = true; }, moxErrNullPointer});
  moxtest::CheckErrorOrder(
      "moxiRGBToYUV420_8u_P3", planar, [] { return ErrorArgs(); },
      [](ErrorArgs& a) { return moxiRGBToYUV420_8u_P3(a.srcArr(), a.dstArr(), a.size); });
  planar.push_back({"null dstPitch", [](ErrorArgs& a) { a.nullPitch = true; }, moxErrNullPointer});
  moxtest::CheckErrorOrder(
      "moxiRGBToYUV420_8u_P3R", planar, [] { return ErrorArgs(); },
      [](ErrorArgs& a) {
        return moxiRGBToYUV420_8u_P3R(a.srcArr(), 16, a.dstArr(), a.pitches(), a.size);
      });
}

}  // namespace
