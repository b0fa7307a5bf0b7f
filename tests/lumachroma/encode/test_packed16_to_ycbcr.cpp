// Packed 16-bit BGR 5-5-5 / 5-6-5 to YCbCr 4:1:1, 4:2:0, 4:2:2 (planar and packed) and YCrCb
// 4:2:0: vector and scalar zones of every sampling, the odd column / row / pixel rules, odd and
// negative pitches (the 4:2:0 second row at the pitch rounded toward zero), the check order.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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

// ---- scalar reference forms ------------------------------------------------------------------

int YV(Rgb8 p) {
  // Each product is cut to Q7 on its own before the sum, and 2112 is 16.5 in Q7, the luma offset
  // plus a rounding half. For (8, 64, 104) the terms are 263 + 4128 + 1304, so 7807 >> 7 gives 60.
  // Adding first and cutting once would reach 61, which is why this form and YS must stay
  // separate.
  return int((((p.r * 8422) >> 8) + ((p.g * 16515) >> 8) + ((p.b * 3212) >> 8) + 2112) >> 7);
}
int YS(Rgb8 p) { return enctest::Y601Q16(p.r, p.g, p.b); }

// Channel totals over one, two or four pixels. They are not averaged: the division by the pixel
// count is part of the final shift of the chroma functions, so the shift must match the number of
// add calls.
struct Sums {
  int64_t r = 0, g = 0, b = 0;
  void add(Rgb8 p) { r += p.r, g += p.g, b += p.b; }
};
// One chroma product, floored before it is combined with the others. The factor 32 brings a
// four-pixel sum to Q7 and a pair sum to Q6, hence the shifts of 7 and 6 in the callers.
int64_t T(int64_t s, int64_t k) { return (s * 32 * k) >> 16; }
// vector chroma: groups of four (off 16400, >> 7) or pairs (8200, >> 6)
int CbV(const Sums& s, int off, int sh) {
  // The offsets 16400 and 8200 are both 128.125, in Q7 and Q6. Four pixels of (8, 64, 104) sum to
  // 32, 256, 416 and give 5843 - 151 - 2383 + 16400 = 19709, and >> 7 is 153. The two subtracted
  // weights add up to the first one, so byte input stays within 16 to 240 and no clamp is needed.
  return int(FloorShr(T(s.b, 28770) - T(s.r, 9699) - T(s.g, 19071) + off, sh));
}
int CrV(const Sums& s, int off, int sh) {
  // The two subtracted products are floored as well, which can lift the result above the exact
  // value. The same four pixels give 449 - 3014 - 945 + 16400 = 12890, and >> 7 is 100.
  return int(FloorShr(T(s.r, 28770) - T(s.g, 24117) - T(s.b, 4653) + off, sh));
}
// scalar chroma over n pixels: shift 18, 17, 16 for n = 4, 2, 1, offset 128.125 * 2^shift
int CbS(const Sums& s, int sh) {
  // 1025 / 8 is 128.125, so shifting 1025 by sh - 3 keeps the offset an exact integer at every
  // scale used here. A caller that sums two pixels but passes 18 would halve the chroma swing.
  return enctest::Cb601Q16(s.r, s.g, s.b, int64_t(1025) << (sh - 3), sh);
}
int CrS(const Sums& s, int sh) {
  return enctest::Cr601Q16(s.r, s.g, s.b, int64_t(1025) << (sh - 3), sh);
}

// Selects the sampling, the plane layout and the vector widths in Expect. S420Swap differs from
// S420 just in which chroma plane receives Cb, and S422C2 is the one kind with a single
// destination plane.
enum class Kind { S411, S420, S420Swap, S422P3, S422C2 };

// Expected planes (packed regions as before the call, updated in place). For C2 only y is used
// (2w bytes per row).
void Expect(Kind kind, Fmt f, const Plane& src, int w, int h, std::vector<uint8_t>& y,
            std::vector<uint8_t>& cb, std::vector<uint8_t>& cr) {
  auto row = [&](int r) { return src.row(r); };
  if (kind == Kind::S411) {
    // Rounded down, so up to three trailing pixels belong to no group and get no chroma: width 6
    // has one group and leaves pixels 4 and 5.
    const int c = w / 4;
    for (int r = 0; r < h; ++r) {
      for (int g = 0; g < c; ++g) {
        Sums s;
        for (int i = 0; i < 4; ++i) {
          const Rgb8 p = PixelAt(f, row(r), 4 * g + i);
          // Every complete group uses the vector arithmetic whatever the width; the scalar luma
          // form appears in this sampling for the leftover pixels alone.
          y[size_t(r) * w + 4 * g + i] = uint8_t(YV(p));
          s.add(p);
        }
        cb[size_t(r) * c + g] = uint8_t(CbV(s, 16400, 7));
        cr[size_t(r) * c + g] = uint8_t(CrV(s, 16400, 7));
      }
      // For 5-6-5 the leftover positions keep the bytes that y held on entry, so a stray write
      // there shows up as a mismatch in the comparison.
      if (f == Fmt::BGR555)
        for (int x = 4 * c; x < w; ++x) y[size_t(r) * w + x] = uint8_t(YS(PixelAt(f, row(r), x)));
    }
    return;
  }
  if (kind == Kind::S420 || kind == Kind::S420Swap) {
    // The arguments cb and cr stand for destination planes 1 and 2. Swapping the references here
    // puts Cb in plane 2 and Cr in plane 1, and the loop below can stay the same for both orders.
    std::vector<uint8_t>& p1 = kind == Kind::S420 ? cb : cr;
    std::vector<uint8_t>& p2 = kind == Kind::S420 ? cr : cb;
    const int c = w / 2;
    // Columns below vec follow the vector form: whole steps of 16, then one step of 4 if w % 8 is
    // at least 4. This is not the largest multiple of 4: width 12 gives 4, width 24 gives 16 and
    // width 28 gives 20, with eight scalar columns after each.
    const int vec = w - w % 16 + (w % 8 >= 4 ? 4 : 0);
    for (int j = 0; j < h / 2; ++j) {
      const uint8_t* r0 = row(2 * j);
      // Each pair starts at the full pitch, but its second row may not: with an odd pitch it
      // differs from row(2 * j + 1) by one byte. Using row() here would make the expected bytes
      // wrong for odd pitches.
      const uint8_t* r1 = SecondRow(r0, src.pitch());
      for (int x = 0; x + 1 < w; x += 2) {
        const Rgb8 p[4] = {PixelAt(f, r0, x), PixelAt(f, r0, x + 1), PixelAt(f, r1, x),
                           PixelAt(f, r1, x + 1)};
        Sums s;
        for (const Rgb8& q : p) s.add(q);
        const bool v = x < vec;
        y[size_t(2 * j) * w + x] = uint8_t(v ? YV(p[0]) : YS(p[0]));
        y[size_t(2 * j) * w + x + 1] = uint8_t(v ? YV(p[1]) : YS(p[1]));
        y[size_t(2 * j + 1) * w + x] = uint8_t(v ? YV(p[2]) : YS(p[2]));
        y[size_t(2 * j + 1) * w + x + 1] = uint8_t(v ? YV(p[3]) : YS(p[3]));
        p1[size_t(j) * c + x / 2] = uint8_t(v ? CbV(s, 16400, 7) : CbS(s, 18));
        p2[size_t(j) * c + x / 2] = uint8_t(v ? CrV(s, 16400, 7) : CrS(s, 18));
      }
      // The last odd column has no chroma sample, since a chroma row holds w / 2 bytes, but its
      // luma is still written, in scalar form even when all columns before it were vector.
      if (w % 2) {
        y[size_t(2 * j) * w + w - 1] = uint8_t(YS(PixelAt(f, r0, w - 1)));
        y[size_t(2 * j + 1) * w + w - 1] = uint8_t(YS(PixelAt(f, r1, w - 1)));
      }
    }
    // An unpaired last row gets scalar luma over its whole width, including the columns that are
    // vector in the rows above, and adds no chroma row.
    if (h % 2)
      for (int x = 0; x < w; ++x) y[size_t(h - 1) * w + x] = uint8_t(YS(PixelAt(f, row(h - 1), x)));
    return;
  }
  const bool packed = kind == Kind::S422C2;
  const int c = w / 2;
  // Here the steps are 32 and then 8. Width 44 gives 40 vector columns, while width 24 gives 8 and
  // leaves 16 columns to the scalar form.
  const int vec = w - w % 32 + (w % 16 >= 8 ? 8 : 0);
  for (int r = 0; r < h; ++r) {
    for (int x = 0; x + 1 < w; x += 2) {
      const Rgb8 a = PixelAt(f, row(r), x), b = PixelAt(f, row(r), x + 1);
      Sums s;
      s.add(a);
      s.add(b);
      const bool v = x < vec;
      const int ya = v ? YV(a) : YS(a), yb = v ? YV(b) : YS(b);
      const int u = v ? CbV(s, 8200, 6) : CbS(s, 17), vv = v ? CrV(s, 8200, 6) : CrS(s, 17);
      if (packed) {
        // A packed row takes 2 * w bytes, so the pair at x starts at byte 2 * x and fills four
        // bytes in the order Y, Cb, Y, Cr.
        uint8_t* d = &y[size_t(r) * 2 * w + 2 * x];
        d[0] = uint8_t(ya), d[1] = uint8_t(u), d[2] = uint8_t(yb), d[3] = uint8_t(vv);
      } else {
        y[size_t(r) * w + x] = uint8_t(ya);
        y[size_t(r) * w + x + 1] = uint8_t(yb);
        cb[size_t(r) * c + x / 2] = uint8_t(u);
        cr[size_t(r) * c + x / 2] = uint8_t(vv);
      }
    }
    // The packed row has two bytes left for an odd pixel, which hold its luma and a Cb made from
    // that pixel alone, hence shift 16; there is no room for Cr. The planar layout has no chroma
    // column for it and stores luma only.
    if (w % 2) {
      const Rgb8 p = PixelAt(f, row(r), w - 1);
      if (packed) {
        Sums s;
        s.add(p);
        y[size_t(r) * 2 * w + 2 * (w - 1)] = uint8_t(YS(p));
        y[size_t(r) * 2 * w + 2 * (w - 1) + 1] = uint8_t(CbS(s, 16));
      } else {
        y[size_t(r) * w + w - 1] = uint8_t(YS(p));
      }
    }
  }
}

using PlanarFn = MoxResult (*)(const Mox16u*, int, Mox8u* const[3], const int[3], MoxImageSize);
using PackedFn = MoxResult (*)(const Mox16u*, int, Mox8u*, int, MoxImageSize);

// The entry point of an export, to three planes or to packed rows.
struct Entry {
  // Exactly one of the two pointers is set, by Planar or Packed. Call and the argument checks test
  // packed to decide which signature to use.
  PlanarFn planar;
  PackedFn packed;
};
Entry Planar(PlanarFn f) { return {f, nullptr}; }
Entry Packed(PackedFn f) { return {nullptr, f}; }
// The smallest width and height the export accepts.
struct MinSize {
  int w, h;
};

// Facts about an export that the tests branch on. The constructor unpacks Entry and MinSize, so
// table rows name their parts while the tests read planar, packed, minW and minH directly.
struct Shape {
  Kind kind;
  Fmt fmt;
  PlanarFn planar;
  PackedFn packed;
  int minW, minH;
  Shape(Kind k, Fmt f, Entry entry, MinSize min)
      : kind(k), fmt(f), planar(entry.planar), packed(entry.packed), minW(min.w), minH(min.h) {}
};
using Export = moxtest::Export<void(), Shape>;

// Built on first use, so no caller depends on static initialization order. Positions matter: the
// sweep indexes this table by parameter and Tail411 takes entries 0 and 1 as the two 4:1:1
// exports. A new row also needs a larger range in the sweep below.
const std::vector<Export>& Exports() {
  static const std::vector<Export> e = {
      {"moxiBGR555ToYCbCr411_16u8u_C3P3R",
       {Kind::S411, Fmt::BGR555, Planar(moxiBGR555ToYCbCr411_16u8u_C3P3R), MinSize{4, 1}}},
      {"moxiBGR565ToYCbCr411_16u8u_C3P3R",
       {Kind::S411, Fmt::BGR565, Planar(moxiBGR565ToYCbCr411_16u8u_C3P3R), MinSize{4, 1}}},
      {"moxiBGR555ToYCbCr420_16u8u_C3P3R",
       {Kind::S420, Fmt::BGR555, Planar(moxiBGR555ToYCbCr420_16u8u_C3P3R), MinSize{2, 2}}},
      {"moxiBGR565ToYCbCr420_16u8u_C3P3R",
       {Kind::S420, Fmt::BGR565, Planar(moxiBGR565ToYCbCr420_16u8u_C3P3R), MinSize{2, 2}}},
      {"moxiBGR555ToYCrCb420_16u8u_C3P3R",
       {Kind::S420Swap, Fmt::BGR555, Planar(moxiBGR555ToYCrCb420_16u8u_C3P3R), MinSize{2, 2}}},
      {"moxiBGR565ToYCrCb420_16u8u_C3P3R",
       {Kind::S420Swap, Fmt::BGR565, Planar(moxiBGR565ToYCrCb420_16u8u_C3P3R), MinSize{2, 2}}},
      {"moxiBGR555ToYCbCr422_16u8u_C3P3R",
       {Kind::S422P3, Fmt::BGR555, Planar(moxiBGR555ToYCbCr422_16u8u_C3P3R), MinSize{2, 1}}},
      {"moxiBGR565ToYCbCr422_16u8u_C3P3R",
       {Kind::S422P3, Fmt::BGR565, Planar(moxiBGR565ToYCbCr422_16u8u_C3P3R), MinSize{2, 1}}},
      {"moxiBGR555ToYCbCr422_16u8u_C3C2R",
       {Kind::S422C2, Fmt::BGR555, Packed(moxiBGR555ToYCbCr422_16u8u_C3C2R), MinSize{2, 1}}},
      {"moxiBGR565ToYCbCr422_16u8u_C3C2R",
       {Kind::S422C2, Fmt::BGR565, Packed(moxiBGR565ToYCbCr422_16u8u_C3C2R), MinSize{2, 1}}},
  };
  return e;
}

// Destination geometry of an export: rowBytes and rows of each plane.
void DstGeometry(Kind k, int w, int h, std::vector<int>& rb, std::vector<int>& rows) {
  // Chroma sizes round down, so a width or height below the minimum can give empty planes; Check
  // still builds them to test the refusal.
  switch (k) {
    case Kind::S411:
      rb = {w, w / 4, w / 4}, rows = {h, h, h};
      break;
    case Kind::S420:
    case Kind::S420Swap:
      rb = {w, w / 2, w / 2}, rows = {h, h / 2, h / 2};
      break;
    case Kind::S422P3:
      rb = {w, w / 2, w / 2}, rows = {h, h, h};
      break;
    case Kind::S422C2:
      rb = {2 * w}, rows = {h};
      break;
  }
}

MoxResult Call(const Export& e, const Plane& src, Planes& dst, MoxImageSize sz) {
  const Mox16u* s = reinterpret_cast<const Mox16u*>(src.data());
  // The pitch goes through unchanged, odd or negative, because the row rules under test depend on
  // its exact value.
  if (e.packed) return e.packed(s, src.pitch(), dst.ptrs[0], dst.pitches[0], sz);
  return e.planar(s, src.pitch(), dst.data(), dst.pitches.data(), sz);
}

// Runs one case; src is filled by the caller.
void Check(const Export& e, const Plane& src, int w, int h, Pitch dkind, int dmis, uint32_t seed,
           moxtest::Guard guard = moxtest::Guard::Bytes) {
  std::vector<int> rb, rows;
  DstGeometry(e.kind, w, h, rb, rows);
  Planes dst(rb, rows, dkind, dmis, seed, 0, guard);
  SCOPED_TRACE(::testing::Message() << e.name << " w " << w << " h " << h << " src pitch "
                                    << src.pitch() << " dst " << moxtest::PitchName(dkind));
  // A size below the minimum must be refused before any write, so the planes are captured first
  // and compared after the call.
  if (w < e.minW || h < e.minH) {
    dst.snapshot();
    EXPECT_EQ(Call(e, src, dst, {w, h}), moxErrBadSize);
    EXPECT_TRUE(dst.unchanged());
    return;
  }
  // These copies must be taken before the call. Expect overwrites just the bytes the export should
  // write, and the rest keep their earlier values, which turns "left untouched" into a plain
  // comparison.
  std::vector<uint8_t> y = dst.planes[0].region(), cb, cr;
  if (e.kind != Kind::S422C2) cb = dst.planes[1].region(), cr = dst.planes[2].region();
  Expect(e.kind, e.fmt, src, w, h, y, cb, cr);
  // Only 4:1:1 warns about a width that does not divide evenly, even for 5-5-5, where the leftover
  // luma is written. Odd sizes in the other samplings still return moxOk.
  const MoxResult want = (e.kind == Kind::S411 && w % 4) ? moxWarnSizeNotMultiple : moxOk;
  EXPECT_EQ(Call(e, src, dst, {w, h}), want);
  EXPECT_TRUE(moxtest::BytesEqual(dst.planes[0].region(), y, rb[0], e.kind == Kind::S422C2 ? 2 : 1))
      << "Y";
  if (e.kind != Kind::S422C2) {
    EXPECT_TRUE(moxtest::BytesEqual(dst.planes[1].region(), cb, rb[1])) << "plane 1";
    EXPECT_TRUE(moxtest::BytesEqual(dst.planes[2].region(), cr, rb[2])) << "plane 2";
  }
  EXPECT_TRUE(dst.guardsIntact());
}

class Packed16ToYCbCrSweep : public ::testing::TestWithParam<int> {};

TEST_P(Packed16ToYCbCrSweep, MatchesReferenceInEveryZone) {
  const Export& e = Exports()[GetParam()];
  // The destination pitch kind and misalignment come from the zone's seed, so they vary apart from
  // the source pitch that the zone itself sets.
  const auto kinds = moxtest::AllPitches();
  moxtest::RunZones(e.name, SweepZones(), [&](const moxtest::Zone& z) {
    Plane src(2 * z.w, z.h, z.pitch, z.misalign.src, z.seed, z.extraPad, z.guard);
    src.setName("src");
    src.fill(z.seed);
    Check(e, src, z.w, z.h, kinds[z.seed % 4], int(z.seed % 16), z.seed, z.guard);
    EXPECT_TRUE(src.guardsIntact());
  });
}

// The range is half open and must match the ten table entries: an index past the end would read
// outside the vector, and a shorter range would skip exports.
INSTANTIATE_TEST_SUITE_P(Each, Packed16ToYCbCrSweep, ::testing::Range(0, 10),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return std::string(Exports()[i.param].name);
                         });

// ---- worked examples -------------------------------------------------------------------------

Plane Uniform(int w, int h, uint16_t px, Pitch kind = Pitch::Padded, int mis = 1) {
  // With one colour everywhere, two output bytes of the same plane can differ only through the
  // arithmetic used at their position, which makes zone borders visible.
  Plane p(2 * w, h, kind, mis);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.setWord(x, y, px);
  return p;
}

// 0x050D (8, 64, 104): YV 60, YS 61; width 18, height 3: vector columns 0-15 of rows 0-1,
// scalar columns 16-17 and all of row 2; Cb 153, Cr 100.
TEST(Packed16ToYCbCrExamples, ZonesOf420) {
  const Plane s = Uniform(18, 3, 0x050D);
  ForBothPaths("moxiBGR555ToYCbCr420_16u8u_C3P3R", [&](int) {
    // Planes are created inside the lambda, so one path cannot pass on bytes left by the other.
    Planes d({18, 9, 9}, {3, 1, 1}, Pitch::Padded);
    ASSERT_EQ(moxiBGR555ToYCbCr420_16u8u_C3P3R(reinterpret_cast<const Mox16u*>(s.data()), s.pitch(),
                                               d.data(), d.pitches.data(), {18, 3}),
              moxOk);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 18; ++x)
        EXPECT_EQ(d.planes[0].row(y)[x], (y < 2 && x < 16) ? 60 : 61) << x << "," << y;
    // Both forms agree on chroma for this colour, so column 8, the scalar one, shows no difference
    // here; the second colour below separates them.
    for (int x = 0; x < 9; ++x) {
      EXPECT_EQ(d.planes[1].row(0)[x], 153);
      EXPECT_EQ(d.planes[2].row(0)[x], 100);
    }
  });
  // 0x004B: Cr 116 from the vector blocks (chroma columns 0-7), 115 from the scalar one; Cb 162.
  const Plane s2 = Uniform(18, 2, 0x004B);
  ForBothPaths("moxiBGR555ToYCbCr420_16u8u_C3P3R", [&](int) {
    Planes d({18, 9, 9}, {2, 1, 1}, Pitch::Padded);
    ASSERT_EQ(moxiBGR555ToYCbCr420_16u8u_C3P3R(reinterpret_cast<const Mox16u*>(s2.data()),
                                               s2.pitch(), d.data(), d.pitches.data(), {18, 2}),
              moxOk);
    for (int x = 0; x < 9; ++x) {
      EXPECT_EQ(d.planes[1].row(0)[x], 162);
      // Four pixels of (0, 16, 88) sum to g 64 and b 352. The floored products 753 and 799 leave
      // 14848, exactly 116 after >> 7. With their fractions kept, the value is about 115.99, which
      // floors to 115.
      EXPECT_EQ(d.planes[2].row(0)[x], x < 8 ? 116 : 115);
    }
  });
}

// White: 5-6-5 Y 231, Cb 126, Cr 126; 5-5-5 Y 229, Cb 128, Cr 128, in every export and zone.
TEST(Packed16ToYCbCrExamples, WhiteInEveryExport) {
  for (const Export& e : Exports()) {
    // The five-bit channels widen to 248, but six-bit green reaches 252. That extra green raises
    // luma by 2 and pulls both chroma values below neutral, so the formats need separate expected
    // values.
    const uint16_t white = e.fmt == Fmt::BGR555 ? 0x7FFF : 0xFFFF;
    const int y = e.fmt == Fmt::BGR555 ? 229 : 231, c = e.fmt == Fmt::BGR555 ? 128 : 126;
    // Width 44 has 36 vector columns in 4:2:0 and 40 in 4:2:2, and it is a multiple of 4, so 4:1:1
    // has no leftover pixels.
    const int w = 44, h = 4;  // vector and scalar zones in every sampling
    const Plane s = Uniform(w, h, white);
    ForBothPaths(e.name, [&](int) {
      std::vector<int> rb, rows;
      DstGeometry(e.kind, w, h, rb, rows);
      Planes d(rb, rows, Pitch::Padded);
      ASSERT_GE(Call(e, s, d, {w, h}), 0) << e.name;
      if (e.kind == Kind::S422C2) {
        // Even bytes are luma and odd bytes chroma. Cb and Cr are equal for white, so one expected
        // value serves both.
        for (int x = 0; x < 2 * w; ++x)
          EXPECT_EQ(d.planes[0].row(1)[x], x % 2 ? c : y) << e.name << " " << x;
      } else {
        for (int x = 0; x < w; ++x) EXPECT_EQ(d.planes[0].row(1)[x], y) << e.name << " " << x;
        for (int k = 1; k < 3; ++k)
          for (int x = 0; x < rb[k]; ++x) EXPECT_EQ(d.planes[k].row(0)[x], c) << e.name << " " << x;
      }
    });
  }
}

// 4:1:1 width 6: one group; 5-5-5 writes Y of pixels 4 and 5, 5-6-5 leaves them; both +35.
TEST(Packed16ToYCbCrExamples, Tail411) {
  for (const Export* e : {&Exports()[0], &Exports()[1]}) {
    const Plane s = Uniform(6, 1, 0x1234);
    Planes d({6, 1, 1}, {1, 1, 1}, Pitch::Padded);
    const auto before = d.planes[0].region();
    EXPECT_EQ(Call(*e, s, d, {6, 1}), moxWarnSizeNotMultiple);
    const auto after = d.planes[0].region();
    const Rgb8 p = Widen(e->fmt, 0x1234);
    for (int x : {4, 5}) EXPECT_EQ(after[x], e->fmt == Fmt::BGR555 ? YS(p) : before[x]) << e->name;
    // Three pixels make no group at all, so the chroma planes are empty and the call is an error,
    // not the warning that width 6 gets.
    Planes d3({3, 0, 0}, {1, 1, 1}, Pitch::Padded);
    d3.snapshot();
    EXPECT_EQ(Call(*e, s, d3, {3, 1}), moxErrBadSize);
    EXPECT_TRUE(d3.unchanged());
  }
}

// Packed 4:2:2 width 3: Y0 Cb Y1 Cr, then Y2 and the Cb of pixel 2 alone; nothing after.
TEST(Packed16ToYCbCrExamples, Packed422OddWidth) {
  Plane s(6, 1, Pitch::Padded, 3);
  // Pure red, green and blue, so a swapped channel or pixel changes the expected bytes. Width 3 is
  // below the 8-pixel step, which makes every value scalar.
  const uint16_t px[3] = {0x7C00, 0x03E0, 0x001F};
  for (int x = 0; x < 3; ++x) s.setWord(x, 0, px[x]);
  Planes d({6}, {1}, Pitch::Padded);
  ASSERT_EQ(moxiBGR555ToYCbCr422_16u8u_C3C2R(reinterpret_cast<const Mox16u*>(s.data()), s.pitch(),
                                             d.ptrs[0], d.pitches[0], {3, 1}),
            moxOk);
  const uint8_t* o = d.planes[0].row(0);
  const Rgb8 a = Widen(Fmt::BGR555, px[0]), b = Widen(Fmt::BGR555, px[1]),
             c = Widen(Fmt::BGR555, px[2]);
  Sums s2, s1;
  s2.add(a), s2.add(b), s1.add(c);
  EXPECT_EQ(o[0], YS(a));
  EXPECT_EQ(o[1], CbS(s2, 17));
  EXPECT_EQ(o[2], YS(b));
  EXPECT_EQ(o[3], CrS(s2, 17));
  EXPECT_EQ(o[4], YS(c));
  EXPECT_EQ(o[5], CbS(s1, 16));
  EXPECT_TRUE(d.guardsIntact());
}

// A negative odd pitch: the second row of each pair starts 2 * (pitch / 2) bytes after the first,
// i.e. one byte after the caller's row 1, never before it. The source buffer is exactly the
// caller's rows (row 1 first in memory), so a row found by rounding the pitch down would start
// before the buffer (AddressSanitizer reports it); the bytes show which row was read.
TEST(Packed16ToYCbCrExamples, NegativeOddPitchStaysInsideRows) {
  for (const Export& e : Exports()) {
    if (e.kind != Kind::S420 && e.kind != Kind::S420Swap) continue;
    const int w = 12, pitch = -(2 * w + 1);
    // For width 12 this is 49 bytes: the caller's row 1 at 0 to 23, one gap byte, then row 0 at
    // 25. The pitch of -25 rounds to -24, so the second row is read from bytes 1 to 24; rounding
    // down to -26 would start at -1.
    std::vector<uint8_t> buf(2 * w + 1 + 2 * w);
    moxtest::Rng rng(77);
    for (auto& b : buf) b = rng.byte();
    const uint8_t* row0 = buf.data() + (2 * w + 1);
    // the rows as the library must read them
    std::vector<uint8_t> y(2 * w), cb(w / 2), cr(w / 2);
    ForBothPaths(e.name, [&](int) {
      Planes d({w, w / 2, w / 2}, {2, 1, 1}, Pitch::NegativePadded, 3);
      for (auto& p : d.planes) p.fill(5);
      y = d.planes[0].region(), cb = d.planes[1].region(), cr = d.planes[2].region();
      // reference: a plane-like view with row 0 at row0 and row 1 read from row0 + 2 * (pitch / 2)
      const uint8_t* r1 = SecondRow(row0, pitch);
      // Confirms that the reference itself uses the rounded address before its expected bytes are
      // relied on.
      ASSERT_EQ(r1, buf.data() + 1);
      for (int x = 0; x < w; x += 2) {
        const Rgb8 p[4] = {PixelAt(e.fmt, row0, x), PixelAt(e.fmt, row0, x + 1),
                           PixelAt(e.fmt, r1, x), PixelAt(e.fmt, r1, x + 1)};
        Sums s;
        for (const Rgb8& q : p) s.add(q);
        const bool v = x < 4;  // w = 12: 4-pixel vector step after no 16-pixel step, then scalar
        y[x] = uint8_t(v ? YV(p[0]) : YS(p[0]));
        y[x + 1] = uint8_t(v ? YV(p[1]) : YS(p[1]));
        y[w + x] = uint8_t(v ? YV(p[2]) : YS(p[2]));
        y[w + x + 1] = uint8_t(v ? YV(p[3]) : YS(p[3]));
        (e.kind == Kind::S420 ? cb : cr)[x / 2] = uint8_t(v ? CbV(s, 16400, 7) : CbS(s, 18));
        (e.kind == Kind::S420 ? cr : cb)[x / 2] = uint8_t(v ? CrV(s, 16400, 7) : CrS(s, 18));
      }
      ASSERT_EQ(e.planar(reinterpret_cast<const Mox16u*>(row0), pitch, d.data(), d.pitches.data(),
                         {w, 2}),
                moxOk);
      EXPECT_TRUE(moxtest::BytesEqual(d.planes[0].region(), y, w)) << e.name;
      EXPECT_TRUE(moxtest::BytesEqual(d.planes[1].region(), cb, w / 2)) << e.name;
      EXPECT_TRUE(moxtest::BytesEqual(d.planes[2].region(), cr, w / 2)) << e.name;
      EXPECT_TRUE(d.guardsIntact());
    });
  }
}

// ---- argument checks -------------------------------------------------------------------------

TEST(Packed16ToYCbCrErrors, CheckOrder) {
  for (const Export& e : Exports()) {
    const MoxImageSize none{0, 0};
    // The size is 0 by 0 in these steps, so each call has two faults, and a null pointer result
    // proves that the pointer is tested before the size.
    std::vector<ErrorStep> steps = {NullStep("src", -1, none, moxErrNullPointer),
                                    NullStep("dst", -1, none, moxErrNullPointer)};
    if (!e.packed) {
      // every null test comes before the size test
      for (int k = 0; k < 3; ++k)
        steps.push_back(NullStep("dst[" + std::to_string(k) + "]", k, none, moxErrNullPointer));
      steps.push_back(NullStep("dstPitch", -1, none, moxErrNullPointer));
    }
    // One below the minimum is the largest width that must fail: 3 for 4:1:1 and 1 for the others.
    steps.push_back(SizeStep({e.minW - 1, 4}));
    if (e.packed) {
      steps.push_back(SizeStep({32, 0}));
    } else {
      steps.push_back(SizeStep({32, e.minH - 1}));
      steps.push_back(SizeStep({-1, 4}));
    }
    std::vector<int> rb, rows;
    DstGeometry(e.kind, 32, 4, rb, rows);
    moxtest::CheckErrorOrder(
        e.name, steps, [&] { return ErrorArgs(Planes(rb, rows, Pitch::Padded)); },
        [&](ErrorArgs& a) {
          // The packed form takes no pointer array, so the step that nulls "dst" has to null the
          // destination pointer itself. The source pitch 64 is 32 pixels of two bytes.
          if (e.packed)
            return e.packed(a.src, 64, a.nullArr ? nullptr : a.p[0], a.d.pitches[0], a.size);
          return e.planar(a.src, 64, a.planes(), a.pitches(), a.size);
        });
  }
}

}  // namespace
