// The sliced vertical smoothing of two-plane 4:2:0 images (packed 4:2:2 and three-plane 4:2:0
// output) against a scalar reference that picks each byte's rounding form from the call, the row
// and the column; slices of one image assembled and compared with the reference and with the
// whole-image call; the rows each call may write; the slice-layout values and the check order.
#include <gtest/gtest.h>

#include <cstdlib>

#include "resample_reference.h"

namespace slicedtest {
namespace {

using moxtest::Guard;
using moxtest::Pitch;
using resampletest::Bytes;
using resampletest::Img;
using resampletest::Operand;

enum class Kind { Top, Middle, Bottom, Whole };
enum class F {
  FloorFirst,
  FloorInner,
  FloorLast,
  PlusFirst,
  PlusInner,
  PlusLast,
  AFirst,
  AInner,
  ALast,
  BInner
};

int Avg(int p, int q) { return (p + q + 1) >> 1; }
int Apply(F f, int a, int b, int c) {
  switch (f) {
    case F::FloorFirst:
      return (3 * b + c) >> 2;
    case F::FloorInner:
      return (a + 2 * b + c) >> 2;
    case F::FloorLast:
      return (a + 3 * b) >> 2;
    case F::PlusFirst:
      return std::min(255, (3 * b + c + 4) >> 2);
    case F::PlusInner:
      return std::min(255, (a + 2 * b + c + 4) >> 2);
    case F::PlusLast:
      return std::min(255, (a + 3 * b + 4) >> 2);
    case F::AFirst:
      return Avg(b, Avg(b, c));
    case F::AInner:
      return Avg(Avg(a, b), Avg(b, c));
    case F::ALast:
      return Avg(b, Avg(a, b));
    case F::BInner:
      return Avg(b, Avg(a, c));
  }
  return -1;
}

// The source image: luma W x Ht, chroma W bytes x Ht/2 (Cb even bytes, Cr odd).
struct Source {
  Img y, c;
};

// A call on the band of rows [y0, y0 + h) of an image of total height ht: which rows it writes
// (image numbering) and each byte's form. `aligned` selects the three-plane aligned kernels.
struct Band {
  Kind kind;
  int y0, h;
  bool aligned = false;
};

// Luma rows written (image numbering), first and last.
std::pair<int, int> LumaRows(const Band& b) {
  switch (b.kind) {
    case Kind::Top:
      return {b.y0, b.y0 + b.h - 3};
    case Kind::Middle:
      return {b.y0 - 2, b.y0 + b.h - 3};
    case Kind::Bottom:
      return {b.y0 - 2, b.y0 + b.h - 1};
    case Kind::Whole:
      return {b.y0, b.y0 + b.h - 1};
  }
  return {0, -1};
}

// Packed output: the luma form and whether the chroma is the byte average, for image row g and
// pixel x of a band (W pixels, image height ht).
std::pair<F, bool> PackedForm(const Band& b, int g, int x, int W, int ht) {
  const int r = g - b.y0;  // band row
  const bool v8 = x < (W & ~7), v32 = x < (W & ~31);
  if (b.kind == Kind::Whole) {
    if (ht == 2) return {r == 0 ? F::PlusFirst : F::PlusLast, false};
    if (r == 0) return {F::PlusFirst, false};
    if (r == 1 || r == ht - 2) return {F::PlusInner, false};
    if (r == ht - 1) return {F::PlusLast, false};
    return {v32 ? F::AInner : F::PlusInner, v32};
  }
  if (b.kind == Kind::Top && r == 0) return {v8 ? F::AFirst : F::FloorFirst, v8};
  if (b.kind == Kind::Top && r == 1) return {v8 ? F::AInner : F::FloorInner, v8};
  if (b.kind == Kind::Bottom && r == b.h - 2) return {v8 ? F::AInner : F::FloorInner, v8};
  if (b.kind == Kind::Bottom && r == b.h - 1) return {v8 ? F::ALast : F::FloorLast, v8};
  return {v32 ? F::AInner : F::FloorInner, v32};
}

int Tap(const Img& y, int g, int x, int ht) { return y.at(x, std::min(std::max(g, 0), ht - 1)); }

// Expected packed rows of a band applied onto `out` (2W x ht).
void PackedRef(const Source& s, const Band& b, Img& out, int W, int ht) {
  const auto [g0, g1] = LumaRows(b);
  for (int g = g0; g <= g1; ++g)
    for (int x = 0; x < W; ++x) {
      const auto [f, avg] = PackedForm(b, g, x, W, ht);
      out.at(2 * x, g) =
          uint8_t(Apply(f, Tap(s.y, g - 1, x, ht), s.y.at(x, g), Tap(s.y, g + 1, x, ht)));
      int p, q;
      if (ht == 2) {
        p = q = s.c.at(x, 0);
      } else {
        const int k = std::min(g / 2, ht / 2 - 2);
        p = s.c.at(x, k);
        q = s.c.at(x, k + 1);
      }
      out.at(2 * x + 1, g) = uint8_t(avg ? Avg(p, q) : (p + q) >> 1);
    }
}

// Three-plane output: luma form of image row g, column x; chroma form (average?) of chroma row k,
// sample j.
F PlaneLumaForm(const Band& b, int g, int x, int W, int ht) {
  const int r = g - b.y0;
  const bool v = x < (W & ~15);
  switch (b.kind) {
    case Kind::Whole:
      if (ht == 2) return r == 0 ? F::PlusFirst : F::PlusLast;
      if (r == 0) return F::FloorFirst;
      if (r == ht - 1) return F::FloorLast;
      return v ? F::AInner : F::FloorInner;
    case Kind::Top:
      if (r == 0) return b.aligned || v ? F::AFirst : F::FloorFirst;
      return b.aligned ? F::AInner : v ? F::BInner : F::FloorInner;
    case Kind::Middle:
      return b.aligned || v ? F::AInner : F::FloorInner;
    case Kind::Bottom:
      if (r == b.h - 1) return b.aligned ? F::ALast : F::FloorLast;
      return b.aligned ? F::AInner : F::FloorInner;
  }
  return F::FloorInner;
}
bool PlaneChromaAverage(const Band& b, int k, int j, int W) {
  const bool v = j < ((W / 2) & ~15);
  switch (b.kind) {
    case Kind::Whole:
      return k < b.y0 / 2 + b.h / 2 - 1 && v;
    case Kind::Top:
    case Kind::Middle:
      return b.aligned || v;
    case Kind::Bottom:
      return b.aligned;
  }
  return false;
}

void PlanesRef(const Source& s, const Band& b, std::vector<Img>& out, int W, int ht) {
  const auto [g0, g1] = LumaRows(b);
  for (int g = g0; g <= g1; ++g)
    for (int x = 0; x < W; ++x)
      out[0].at(x, g) = uint8_t(Apply(PlaneLumaForm(b, g, x, W, ht), Tap(s.y, g - 1, x, ht),
                                      s.y.at(x, g), Tap(s.y, g + 1, x, ht)));
  const int k0 = b.kind == Kind::Middle || b.kind == Kind::Bottom ? b.y0 / 2 - 1 : b.y0 / 2;
  const int k1 =
      b.kind == Kind::Top || b.kind == Kind::Middle ? (b.y0 + b.h) / 2 - 2 : (b.y0 + b.h) / 2 - 1;
  for (int k = k0; k <= k1; ++k)
    for (int j = 0; j < W / 2; ++j)
      for (int c = 0; c < 2; ++c) {
        int p, q;
        if (ht == 2) {
          p = q = s.c.at(2 * j + c, 0);
        } else {
          const int kk = std::min(k, ht / 2 - 2);
          p = s.c.at(2 * j + c, kk);
          q = s.c.at(2 * j + c, kk + 1);
        }
        out[1 + c].at(j, k) = uint8_t(PlaneChromaAverage(b, k, j, W) ? Avg(p, q) : (p + q) >> 1);
      }
}

// ---- operands ----

int Layout(Kind k) {
  return k == Kind::Top ? 1 : k == Kind::Middle ? 4 : k == Kind::Bottom ? 16 : 21;
}

// A whole image: source planes and both destinations, with pitches that pass the sliced
// alignment test when `aligned32` (every pitch a multiple of 32, rows 16-aligned).
struct Image {
  int W, H;
  Operand src, packed, planes;
  Image(int w, int h, Pitch kind, int misalign, Guard guard, uint32_t seed, bool aligned32 = false)
      : W(w), H(h) {
    auto make = [&](std::vector<std::pair<int, int>> dims, uint32_t sd, const char* name) {
      Operand o;
      for (size_t k = 0; k < dims.size(); ++k) {
        const int rb = dims[k].first, base = (rb + 15) / 16 * 16 + 16;
        const int pad = aligned32 ? (32 - base % 32) % 32 : 16 * int(k) + (misalign ? 3 : 0);
        o.planes.emplace_back(
            rb, dims[k].second, kind, misalign ? misalign + 2 * int(k) : 0, sd + k,
            kind == Pitch::Padded || kind == Pitch::NegativePadded ? pad : 0, guard);
        o.planes.back().setName(std::string(name) + " " + std::to_string(k));
        o.planes.back().fill(sd * 31u + k);
        o.p.push_back(o.planes.back().data());
        o.pitch.push_back(o.planes.back().pitch());
      }
      return o;
    };
    src = make({{w, h}, {w, h / 2}}, seed, "src");
    packed = make({{2 * w, h}}, seed + 100, "packed");
    planes = make({{w, h}, {w / 2, h / 2}, {w / 2, h / 2}}, seed + 200, "planes");
  }
  Source source() const { return {src.img(0), src.img(1)}; }
  MoxResult CallPacked(int y0, int h, int layout) {
    return moxiYCbCr420ToYCbCr422_Filter_8u_P2C2R(
        src.planes[0].row(y0), src.pitch[0], src.planes[1].row(y0 / 2), src.pitch[1],
        packed.planes[0].row(y0), packed.pitch[0], {W, h}, layout);
  }
  MoxResult CallPlanes(int y0, int h, int layout) {
    Mox8u* d[3] = {planes.planes[0].row(y0), planes.planes[1].row(y0 / 2),
                   planes.planes[2].row(y0 / 2)};
    return moxiYCbCr420ToYCrCb420_Filter_8u_P2P3R(src.planes[0].row(y0), src.pitch[0],
                                                  src.planes[1].row(y0 / 2), src.pitch[1], d,
                                                  planes.pitch.data(), {W, h}, layout);
  }
};

// Runs a sequence of bands on both outputs, checking after each call that it wrote only its
// rows, and the result against the reference.
void RunBands(Image& im, const std::vector<Band>& bands) {
  const Source s = im.source();
  Img wantPacked = im.packed.img(0);
  std::vector<Img> wantPlanes = im.planes.imgs();
  for (const Band& b : bands) {
    SCOPED_TRACE("band " + std::to_string(b.y0) + "+" + std::to_string(b.h) + " kind " +
                 std::to_string(int(b.kind)));
    ASSERT_EQ(im.CallPacked(b.y0, b.h, Layout(b.kind)), moxOk);
    ASSERT_EQ(im.CallPlanes(b.y0, b.h, Layout(b.kind)), moxOk);
    PackedRef(s, b, wantPacked, im.W, im.H);
    PlanesRef(s, b, wantPlanes, im.W, im.H);
    EXPECT_TRUE(moxtest::BytesEqual(im.packed.planes[0].region(), wantPacked.b, wantPacked.w, 2));
    for (int k = 0; k < 3; ++k)
      EXPECT_TRUE(
          moxtest::BytesEqual(im.planes.planes[k].region(), wantPlanes[k].b, wantPlanes[k].w))
          << "plane " << k;
  }
  EXPECT_TRUE(im.packed.intact());
  EXPECT_TRUE(im.planes.intact());
  EXPECT_TRUE(im.src.intact());
}

TEST(SlicedFilter, WholeImageReference) {
  for (int W : {2, 4, 6, 8, 14, 16, 18, 30, 32, 34, 62, 64, 66, 130})
    for (int H : {2, 4, 6, 8, 16})
      for (Pitch kind : moxtest::AllPitches())
        for (int mis : {0, 5}) {
          SCOPED_TRACE("W=" + std::to_string(W) + " H=" + std::to_string(H) + " " +
                       moxtest::PitchName(kind) + " mis=" + std::to_string(mis));
          Image im(W, H, kind, mis, Guard::Bytes, W * 100 + H);
          RunBands(im, {{Kind::Whole, 0, H}});
        }
}

TEST(SlicedFilter, OddCallerSizesAreReduced) {
  Image im(10, 8, Pitch::Padded, 0, Guard::Bytes, 9);
  const Source s = im.source();
  Img want = im.packed.img(0);
  std::vector<Img> wantPlanes = im.planes.imgs();
  PackedRef(s, {Kind::Whole, 0, 6}, want, 8, 6);
  PlanesRef(s, {Kind::Whole, 0, 6}, wantPlanes, 8, 6);
  Mox8u* d[3] = {im.planes.p[0], im.planes.p[1], im.planes.p[2]};
  ASSERT_EQ(moxiYCbCr420ToYCbCr422_Filter_8u_P2C2R(im.src.p[0], im.src.pitch[0], im.src.p[1],
                                                   im.src.pitch[1], im.packed.p[0],
                                                   im.packed.pitch[0], {9, 7}, moxiSliceWhole),
            moxOk);
  ASSERT_EQ(moxiYCbCr420ToYCrCb420_Filter_8u_P2P3R(im.src.p[0], im.src.pitch[0], im.src.p[1],
                                                   im.src.pitch[1], d, im.planes.pitch.data(),
                                                   {9, 7}, moxiSliceWhole),
            moxOk);
  EXPECT_TRUE(moxtest::BytesEqual(im.packed.planes[0].region(), want.b, want.w, 2));
  for (int k = 0; k < 3; ++k)
    EXPECT_TRUE(
        moxtest::BytesEqual(im.planes.planes[k].region(), wantPlanes[k].b, wantPlanes[k].w));
}

// A 24-row image as 8-row slices, and with 2-row middle and bottom slices, in every pitch kind;
// then the same against guard pages (a read above the image or below it faults) at every width
// that ends a row in each piece of the rows: the packed rows take luma and chroma in blocks of 16
// pixels below w with bits 0-4 cleared, the planar luma blocks of 16 pixels, the planar chroma
// blocks of 16 samples (32 pixels), then pixel by pixel (chroma sample by sample); the width is
// even.
TEST(SlicedFilter, SlicesOfOneImage) {
  const std::vector<std::vector<Band>> plans = {
      {{Kind::Top, 0, 8}, {Kind::Middle, 8, 8}, {Kind::Bottom, 16, 8}},
      {{Kind::Bottom, 16, 8}, {Kind::Top, 0, 8}, {Kind::Middle, 8, 8}},  // any order
      {{Kind::Top, 0, 4},
       {Kind::Middle, 4, 2},
       {Kind::Middle, 6, 2},
       {Kind::Middle, 8, 6},
       {Kind::Middle, 14, 2},
       {Kind::Middle, 16, 4},
       {Kind::Middle, 20, 2},
       {Kind::Bottom, 22, 2}},
  };
  for (int W : {2, 8, 18, 32, 34, 66})
    for (const auto& plan : plans)
      for (Pitch kind : moxtest::AllPitches()) {
        SCOPED_TRACE("W=" + std::to_string(W) + " " + moxtest::PitchName(kind));
        Image im(W, 24, kind, W & 1 ? 0 : 3, Guard::Bytes, W + 5);
        RunBands(im, plan);
      }
  for (int W : moxtest::PageWidths({32, 16, 2}, 2))
    for (const auto& plan : plans)
      for (Guard g : {Guard::PageBefore, Guard::PageAfter}) {
        SCOPED_TRACE("W=" + std::to_string(W) + " " + moxtest::GuardName(g));
        Image im(W, 24, Pitch::Tight, 0, g, W + 9);
        RunBands(im, plan);
      }
}

// The aligned three-plane kernels (w a multiple of 64, slices of 16 rows, 32-byte pitches): their
// bytes, and how they differ from the unaligned ones on the same data.
TEST(SlicedFilter, AlignedSlices) {
  const std::vector<Band> aligned = {
      {Kind::Top, 0, 16, true}, {Kind::Middle, 16, 16, true}, {Kind::Bottom, 32, 16, true}};
  for (int W : {64, 128}) {
    Image im(W, 48, Pitch::Padded, 0, Guard::Bytes, 11, true);
    RunBands(im, aligned);
    // The same data with one unaligned pitch: the unaligned kernels.
    Image un(W, 48, Pitch::Padded, 0, Guard::Bytes, 11, false);
    RunBands(un, {{Kind::Top, 0, 16}, {Kind::Middle, 16, 16}, {Kind::Bottom, 32, 16}});
    // Middle slices agree; the others differ by at most one.
    const Img a = im.planes.img(0), b = un.planes.img(0);
    int diffs = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < W; ++x) {
        const int d = std::abs(a.at(x, y) - b.at(x, y));
        EXPECT_LE(d, 1);
        if (y >= 14 && y <= 29) EXPECT_EQ(d, 0) << x << "," << y;
        diffs += d;
      }
    EXPECT_GT(diffs, 0);
  }
}

// Slices against one whole-image call: within one everywhere.
TEST(SlicedFilter, SlicesWithinOneOfWholeImage) {
  Image sliced(34, 24, Pitch::Padded, 0, Guard::Bytes, 21),
      whole(34, 24, Pitch::Padded, 0, Guard::Bytes, 21);
  for (const Band& b :
       std::vector<Band>{{Kind::Top, 0, 8}, {Kind::Middle, 8, 8}, {Kind::Bottom, 16, 8}}) {
    ASSERT_EQ(sliced.CallPacked(b.y0, b.h, Layout(b.kind)), moxOk);
    ASSERT_EQ(sliced.CallPlanes(b.y0, b.h, Layout(b.kind)), moxOk);
  }
  ASSERT_EQ(whole.CallPacked(0, 24, moxiSliceWhole), moxOk);
  ASSERT_EQ(whole.CallPlanes(0, 24, moxiSliceWhole), moxOk);
  auto within1 = [](const Bytes& a, const Bytes& b) {
    for (size_t i = 0; i < a.size(); ++i)
      if (std::abs(a[i] - b[i]) > 1) return false;
    return true;
  };
  EXPECT_TRUE(within1(sliced.packed.planes[0].region(), whole.packed.planes[0].region()));
  for (int k = 0; k < 3; ++k)
    EXPECT_TRUE(within1(sliced.planes.planes[k].region(), whole.planes.planes[k].region()));
}

// A constant image: v everywhere except the plus-one positions of the packed whole image.
TEST(SlicedFilter, ConstantImage) {
  for (int v : {0, 77, 255}) {
    Image im(40, 8, Pitch::Padded, 0, Guard::Bytes, 1);
    im.src.planes[0].fill(Bytes(40 * 8, uint8_t(v)));
    im.src.planes[1].fill(Bytes(40 * 4, uint8_t(v)));
    ASSERT_EQ(im.CallPacked(0, 8, moxiSliceWhole), moxOk);
    const Img p = im.packed.img(0);
    const int up = std::min(v + 1, 255);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool plus = y < 2 || y >= 6 || x >= 32;
        EXPECT_EQ(p.at(2 * x, y), plus ? up : v) << x << "," << y;
        EXPECT_EQ(p.at(2 * x + 1, y), v);
      }
  }
}

// Rows 0, 1, 2, 3 in every column: inner row 1 is 2 by average A, 1 by the floor and average B.
TEST(SlicedFilter, TripleForms) {
  Image im(18, 4, Pitch::Padded, 0, Guard::Bytes, 1);
  Bytes y;
  for (int r = 0; r < 4; ++r) y.insert(y.end(), 18, uint8_t(r));
  im.src.planes[0].fill(y);
  Bytes c(18 * 2);
  for (int i = 0; i < 18; ++i) c[i] = 10, c[18 + i] = 11;
  im.src.planes[1].fill(c);
  ASSERT_EQ(im.CallPlanes(0, 4, moxiSliceWhole), moxOk);
  EXPECT_EQ(im.planes.planes[0].row(1)[0], 2);   // average A
  EXPECT_EQ(im.planes.planes[0].row(1)[16], 1);  // floor
  EXPECT_EQ(im.planes.planes[1].row(0)[0], 10);  // floor chroma (w/2 = 9 < 16)
  ASSERT_EQ(im.CallPlanes(0, 4, moxiSliceTop), moxOk);
  EXPECT_EQ(im.planes.planes[0].row(1)[0], 1);   // average B
  EXPECT_EQ(im.planes.planes[0].row(0)[0], 1);   // first row (0, 1): average A 1
  EXPECT_EQ(im.planes.planes[0].row(0)[16], 0);  // floor 0
  ASSERT_EQ(im.CallPacked(0, 4, moxiSliceTop), moxOk);
  EXPECT_EQ(im.packed.planes[0].row(0)[0], 1);   // average A first row
  EXPECT_EQ(im.packed.planes[0].row(0)[1], 11);  // chroma average of (10, 11)
  EXPECT_EQ(im.packed.planes[0].row(0)[32], 0);  // floor first row past w & ~7 = 16
  EXPECT_EQ(im.packed.planes[0].row(0)[33], 10);
}

// Slice-layout values: 1, 4, 16 exactly, any value with the bits 1, 4, 16 the whole image,
// others refused; a top slice needs 4 rows; sizes are tested first.
TEST(SlicedFilter, SliceLayoutValues) {
  for (int layout : {21, 23, 31, -1, 277}) {
    Image a(16, 8, Pitch::Padded, 0, Guard::Bytes, 4), b(16, 8, Pitch::Padded, 0, Guard::Bytes, 4);
    ASSERT_EQ(a.CallPacked(0, 8, layout), moxOk);
    ASSERT_EQ(b.CallPacked(0, 8, moxiSliceWhole), moxOk);
    EXPECT_EQ(a.packed.planes[0].region(), b.packed.planes[0].region()) << layout;
    ASSERT_EQ(a.CallPlanes(0, 8, layout), moxOk);
    ASSERT_EQ(b.CallPlanes(0, 8, moxiSliceWhole), moxOk);
    EXPECT_EQ(a.planes.planes[0].region(), b.planes.planes[0].region()) << layout;
  }
  auto nothing = [](int y0, int h, int width, int layout, MoxResult want) {
    Image im(16, 8, Pitch::Padded, 0, Guard::Bytes, 5);
    im.W = width;
    im.packed.snapshot();
    im.planes.snapshot();
    EXPECT_EQ(im.CallPacked(y0, h, layout), want) << layout << " h=" << h;
    EXPECT_EQ(im.CallPlanes(y0, h, layout), want) << layout << " h=" << h;
    EXPECT_TRUE(im.packed.unchanged());
    EXPECT_TRUE(im.planes.unchanged());
  };
  for (int layout : {0, 2, 5, 20, 3, 17, 64}) nothing(0, 8, 16, layout, moxErrBadArgument);
  for (int layout : {0, 5, 1, 21}) nothing(0, 1, 16, layout, moxErrBadSize);  // size before layout
  nothing(0, 8, 1, 5, moxErrBadSize);
  nothing(0, 2, 16, moxiSliceTop, moxErrBadSize);  // a top slice of 2 rows
  nothing(0, 3, 16, moxiSliceTop, moxErrBadSize);
}

TEST(SlicedFilter, CheckOrder) {
  Image im(8, 8, Pitch::Padded, 0, Guard::Bytes, 6);
  im.packed.snapshot();
  im.planes.snapshot();
  const Mox8u* y = im.src.p[0];
  const Mox8u* c = im.src.p[1];
  const int L = im.src.pitch[0], K = im.src.pitch[1];
  for (const auto& [sy, sc, d, size, want] :
       std::vector<std::tuple<const Mox8u*, const Mox8u*, Mox8u*, MoxImageSize, MoxResult>>{
           {nullptr, c, im.packed.p[0], {8, 8}, moxErrNullPointer},
           {y, nullptr, im.packed.p[0], {8, 8}, moxErrNullPointer},
           {y, c, nullptr, {8, 8}, moxErrNullPointer},
           {y, c, nullptr, {0, 0}, moxErrNullPointer},
           {y, c, im.packed.p[0], {1, 8}, moxErrBadSize},
           {y, c, im.packed.p[0], {8, 1}, moxErrBadSize}})
    EXPECT_EQ(moxiYCbCr420ToYCbCr422_Filter_8u_P2C2R(sy, L, sc, K, d, im.packed.pitch[0], size,
                                                     moxiSliceWhole),
              want);
  // Three-plane: the source and array pointers, then W or H below 1, then the planes, then below 2.
  Mox8u* planes[3] = {im.planes.p[0], im.planes.p[1], im.planes.p[2]};
  Mox8u* holed[3] = {im.planes.p[0], nullptr, im.planes.p[2]};
  const int* dp = im.planes.pitch.data();
  auto call = [&](const Mox8u* sy, Mox8u* const* d, const int* pitch, MoxImageSize s) {
    return moxiYCbCr420ToYCrCb420_Filter_8u_P2P3R(sy, L, c, K, d, pitch, s, moxiSliceWhole);
  };
  EXPECT_EQ(call(nullptr, planes, dp, {0, 8}), moxErrNullPointer);
  EXPECT_EQ(call(y, nullptr, dp, {0, 8}), moxErrNullPointer);
  EXPECT_EQ(call(y, planes, nullptr, {0, 8}), moxErrNullPointer);
  EXPECT_EQ(call(y, holed, dp, {0, 8}), moxErrBadSize);
  EXPECT_EQ(call(y, holed, dp, {1, 5}), moxErrNullPointer);
  EXPECT_EQ(call(y, planes, dp, {1, 5}), moxErrBadSize);
  EXPECT_TRUE(im.packed.unchanged());
  EXPECT_TRUE(im.planes.unchanged());
}

}  // namespace
}  // namespace slicedtest
