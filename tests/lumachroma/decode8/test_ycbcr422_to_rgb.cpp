// YCbCr 4:2:2 to RGB / BGR: worked examples, a reference sweep over the zone widths, pitches,
// alignments and both code paths, and the order of the argument checks.
#include <cstdint>
#include <functional>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"
#include "tests/lumachroma/decode8/dec422_packed.h"

namespace {

using namespace moxtest;
using namespace dec422ref;
using namespace dec422test;

// Checks the 8-bit 4:2:2 decoders against scalar reference forms that give the exact bytes
// expected at a pixel position. Two tables drive the tests, one for packed two-byte sources and
// one for three-plane sources. An entry pairs a callable with its minimum width, channel order and
// a zones function, which maps a pixel index and row width to the form that applies there. The
// tests build planes, run an entry and compare its output with that form applied to the same
// samples. For planar sources the form can also hinge on 16-byte alignment, which the helper here
// tests for a pointer.
bool IsAligned(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

// Puts the packed-source exports behind one signature, so a single test body can loop over them.
// Adapters for exports without a fourth channel drop the last argument. In zones, masking the
// width gives the end of the block part: for width 19, w & ~1 is 18 while w & ~3 and w & ~7 are
// 16, and the pixels from there on use the tail form.
const std::vector<PackedExport>& PackedExports() {
  static const std::vector<PackedExport> list = {
      {"moxiYCbCr422ToBGR_8u_C2C3R",
       [](const Mox8u* s, int sp, void* d, int dp, MoxImageSize r, Mox8u) {
         return moxiYCbCr422ToBGR_8u_C2C3R(s, sp, static_cast<Mox8u*>(d), dp, r);
       },
       {2, false, DstKind::C3, [](int x, int w) { return x < (w & ~1) ? W1 : Z1; }}},
      {"moxiYCbCr422ToBGR_8u_C2C4R",
       [](const Mox8u* s, int sp, void* d, int dp, MoxImageSize r, Mox8u a) {
         return moxiYCbCr422ToBGR_8u_C2C4R(s, sp, static_cast<Mox8u*>(d), dp, r, a);
       },
       {2, false, DstKind::C4, [](int x, int w) { return x < (w & ~7) ? W3 : Z1; }}},
      {"moxiYCbCr422ToRGB_8u_C2C3R",
       [](const Mox8u* s, int sp, void* d, int dp, MoxImageSize r, Mox8u) {
         return moxiYCbCr422ToRGB_8u_C2C3R(s, sp, static_cast<Mox8u*>(d), dp, r);
       },
       {1, true, DstKind::C3, [](int x, int w) { return x < (w & ~3) ? W2 : Z1; }}},
      {"moxiYCbCr422ToRGB_8u_C2C4R",
       [](const Mox8u* s, int sp, void* d, int dp, MoxImageSize r, Mox8u a) {
         return moxiYCbCr422ToRGB_8u_C2C4R(s, sp, static_cast<Mox8u*>(d), dp, r, a);
       },
       {1, true, DstKind::C4, [](int x, int w) { return x < (w & ~7) ? W5 : Z2; }}},
      {"moxiYCbCr422ToRGB_8u_C2P3R",
       [](const Mox8u* s, int sp, void* d, int dp, MoxImageSize r, Mox8u) {
         // Here d is the address of an array of plane pointers, not of pixels, so a caller must
         // not hand this entry a plain pixel buffer.
         return moxiYCbCr422ToRGB_8u_C2P3R(s, sp, static_cast<Mox8u* const*>(d), dp, r);
       },
       {1, true, DstKind::P3, [](int x, int w) { return x < (w & ~3) ? W2 : Z1; }}},
  };
  return list;
}

TEST(YCbCr422ToRGBPacked, ReferenceSweep) {
  for (const PackedExport& e : PackedExports()) PackedSweep(e);
}

// A white row shows how a form rounds, as each channel ends at 254 or 255. Width 19 leaves three
// pixels after a block of 16 and an unpaired last pixel, so the change of form shows at pixel 16
// in one export and at pixel 18 in another.
TEST(YCbCr422ToRGBPacked, WhiteRowOfWidth19) {
  struct Want {
    const char* name;
    Rgb first;  // pixels 0..15
    Rgb last;   // pixels 16..18
    Rgb odd;    // pixel 18
  };
  const Want wants[] = {
      {"moxiYCbCr422ToBGR_8u_C2C3R", {255, 255, 255}, {255, 255, 255}, {254, 254, 254}},
      {"moxiYCbCr422ToBGR_8u_C2C4R", {254, 254, 254}, {254, 254, 254}, {254, 254, 254}},
      {"moxiYCbCr422ToRGB_8u_C2C3R", {254, 254, 254}, {254, 254, 254}, {254, 254, 254}},
      {"moxiYCbCr422ToRGB_8u_C2P3R", {254, 254, 254}, {254, 254, 254}, {254, 254, 254}},
      {"moxiYCbCr422ToRGB_8u_C2C4R", {254, 255, 254}, {255, 255, 255}, {255, 255, 255}},
  };
  for (const Want& want : wants) {
    SCOPED_TRACE(want.name);
    const PackedExport& e = Find(PackedExports(), want.name);
    Plane src(38, 1);
    src.fill(UniformPacked(19, 1, 235, 128, 128));
    const auto out = RunPacked(e, src, 19, 1, Pitch::Padded, 0, 200);
    for (int x = 0; x < 19; ++x) {
      const Rgb w = x < 16 ? want.first : x < 18 ? want.last : want.odd;
      EXPECT_EQ(PixelOf(e, out, 19, x), w) << "pixel " << x;
    }
    if (e.dst == DstKind::C4)
      for (int x = 0; x < 19; ++x) EXPECT_EQ(out[size_t(4 * x + 3)], 200);
  }
}

TEST(YCbCr422ToRGBPacked, Value100OfWidth11) {
  for (const PackedExport& e : PackedExports()) {
    SCOPED_TRACE(e.name);
    Plane src(22, 1);
    src.fill(UniformPacked(11, 1, 100, 100, 100));
    const auto out = RunPacked(e, src, 11, 1, Pitch::Padded, 3, 0);
    // With width 11 the blocks of 8 end at pixel 8, so pixels 8 to 10 of this export use Z2 and
    // give green 132. The tails of the other exports are Z1, which gives 131 as the block forms
    // do.
    const bool c2c4 = std::string(e.name) == "moxiYCbCr422ToRGB_8u_C2C4R";
    for (int x = 0; x < 11; ++x) {
      const Rgb want = (c2c4 && x >= 8) ? Rgb{53, 132, 41} : Rgb{53, 131, 41};
      EXPECT_EQ(PixelOf(e, out, 11, x), want) << "pixel " << x;
    }
  }
}

TEST(YCbCr422ToRGBPacked, BlackAndOddPixelChroma) {
  for (const PackedExport& e : PackedExports()) {
    SCOPED_TRACE(e.name);
    {
      Plane src(34, 2);
      src.fill(UniformPacked(17, 2, 16, 128, 128));
      const auto out = RunPacked(e, src, 17, 2, Pitch::Padded, 0, 9);
      for (int x = 0; x < 17; ++x) EXPECT_EQ(PixelOf(e, out, 17, x), (Rgb{0, 0, 0}));
    }
    {
      // Width 3: pixel 2 takes its own Cb (byte 5) and the Cr of pair 0 (byte 3). With Y = 16,
      // Cb = 151, Cr = 96 the raw-byte Q16 G is 16, the rounded Q16 G 17.
      Plane src(6, 1);
      src.fill(std::vector<uint8_t>{16, 10, 16, 96, 16, 151});
      const auto out = RunPacked(e, src, 3, 1, Pitch::Tight, 0, 0);
      // No block reaches pixel 2 of a 3-pixel row (3 & ~1 is 2, the other masks give 0), so this
      // is the tail form: Z2 for moxiYCbCr422ToRGB_8u_C2C4R and Z1 for the others.
      const Form tail = e.zones(2, 3);
      EXPECT_EQ(PixelOf(e, out, 3, 2), tail(16, 151, 96));
      EXPECT_EQ(PixelOf(e, out, 3, 0), e.zones(0, 3)(16, 10, 96));
      if (tail == Z1) EXPECT_EQ(PixelOf(e, out, 3, 2)[1], 16);
      if (tail == Z2) EXPECT_EQ(PixelOf(e, out, 3, 2)[1], 17);
    }
  }
}

// A one-pixel row has a single chroma byte and no pair before it to lend a Cr. Exports that accept
// the width use that byte for both Cb and Cr; the others must refuse and leave the destination
// alone.
TEST(YCbCr422ToRGBPacked, WidthOne) {
  for (const PackedExport& e : PackedExports()) {
    SCOPED_TRACE(e.name);
    Plane src(2, 3, Pitch::Padded);
    src.fill(std::vector<uint8_t>{100, 60, 200, 30, 16, 240});
    if (e.minWidth > 1) {
      Plane dst(8, 3);
      dst.snapshot();
      EXPECT_EQ(e.call(src.data(), src.pitch(), dst.data(), dst.pitch(), {1, 3}, 0), moxErrBadSize);
      EXPECT_TRUE(dst.unchanged());
      continue;
    }
    const auto out = RunPacked(e, src, 1, 3, Pitch::Padded, 0, 1);
    const Form f = std::string(e.name) == "moxiYCbCr422ToRGB_8u_C2C4R" ? Z2 : Z1;
    const int rowBytes = RowBytesOf(e, 1);
    const uint8_t ys[] = {100, 200, 16}, cs[] = {60, 30, 240};
    for (int y = 0; y < 3; ++y) {
      const Rgb want = f(ys[y], cs[y], cs[y]);
      // PixelOf reads from the start of the buffer it gets, so interleaved output is cut to begin
      // at row y. Planar output stores three planes of 3 bytes in turn, which puts the channels of
      // row y at y, 3 + y and 6 + y.
      const std::vector<uint8_t> row(out.begin() + (e.dst == DstKind::P3 ? 0 : y * rowBytes),
                                     out.end());
      if (e.dst == DstKind::P3)
        EXPECT_EQ((Rgb{out[size_t(y)], out[size_t(3 + y)], out[size_t(6 + y)]}), want);
      else
        EXPECT_EQ(PixelOf(e, row, 1, 0), want);
    }
  }
}

TEST(YCbCr422ToRGBPacked, ExactSizeBuffers) {
  for (const PackedExport& e : PackedExports()) PackedExactBuffers(e);
}

TEST(YCbCr422ToRGBPacked, ArgumentChecks) {
  for (const PackedExport& e : PackedExports()) PackedArgumentChecks(e);
}

// ---- planar source ----------------------------------------------------------------------------

struct PlanarShape {
  int minWidth;
  bool rgb;
  // The form of pixel x given the width and whether the aligned kernel applies.
  std::function<Form(int x, int w, bool aligned)> zones;
};
using PlanarExport =
    moxtest::Export<MoxResult(const Mox8u* const*, const int*, Mox8u*, int, MoxImageSize),
                    PlanarShape>;

// Both planar-source exports work in blocks of 8 and leave the rest to a tail form. The RGB export
// alone changes with alignment: W4 when pointers and pitches are multiples of 16, W1 otherwise,
// while its Z3 tail stays the same.
const std::vector<PlanarExport>& PlanarExports() {
  static const std::vector<PlanarExport> list = {
      {"moxiYCbCr422ToBGR_8u_P3C3R",
       moxiYCbCr422ToBGR_8u_P3C3R,
       {2, false, [](int x, int w, bool) { return x < (w & ~7) ? W1 : Z1; }}},
      {"moxiYCbCr422ToRGB_8u_P3C3R",
       moxiYCbCr422ToRGB_8u_P3C3R,
       {1, true,
        [](int x, int w, bool aligned) { return x < (w & ~7) ? (aligned ? W4 : W1) : Z3; }}},
  };
  return list;
}

struct PlanarImage : PlanarSrc422 {
  PlanarImage(int w, int h, Pitch kind, int misalign, uint32_t seed, Guard guard = Guard::Bytes)
      : PlanarSrc422(w, h, kind, misalign, seed, 3, guard) {}
};

// Builds the expected destination without row padding, 3 * w bytes a row. PlanarRow's callback
// passes just the pixel index and width, so the lambda adds the alignment state that the caller
// worked out.
std::vector<uint8_t> ExpectPlanar(const PlanarExport& e, const PlanarImage& img, int w, int h,
                                  bool aligned) {
  std::vector<uint8_t> out;
  for (int y = 0; y < h; ++y) {
    const auto row =
        PlanarRow(img.src.planes[0].row(y), img.src.planes[1].row(y), img.src.planes[2].row(y), w,
                  [&](int x, int ww) { return e.zones(x, ww, aligned); });
    AppendInterleaved(out, row, e.rgb, 3, 0);
  }
  return out;
}

TEST(YCbCr422ToRGBPlanar, ReferenceSweep) {
  for (const PlanarExport& e : PlanarExports()) {
    SCOPED_TRACE(e.name);
    ForSweep422(e.name, e.minWidth, [&](const Zone& z, int w, int h, Pitch kind) {
      // (source misalignment, destination misalignment): both aligned, one of them off
      for (auto mis : {std::pair<int, int>{0, 0}, {0, 4}, {9, 0}, {3, 1}}) {
        SCOPED_TRACE(testing::Message() << "misalign=" << mis.first << "," << mis.second);
        PlanarImage img(w, h, kind, mis.first, uint32_t(w * 131 + h), z.guard);
        Plane dst(3 * w, h, kind, mis.second, 5, 0, z.guard);
        // Alignment is worked out from the real pointers and pitches, not from mis: a buffer with
        // an aligned start but a pitch of 57 still fails, as 57 % 16 is 9. One failing plane is
        // enough to rule out the aligned form for the whole image.
        bool aligned = IsAligned(dst.data()) && dst.pitch() % 16 == 0;
        for (size_t k = 0; k < 3; ++k)
          aligned = aligned && IsAligned(img.src.ptrs[k]) && img.src.pitches[k] % 16 == 0;
        EXPECT_EQ(e.call(img.ptrs(), img.pitches(), dst.data(), dst.pitch(), {w, h}), moxOk);
        EXPECT_TRUE(dst.guardsIntact());
        EXPECT_TRUE(img.src.guardsIntact());
        ASSERT_TRUE(BytesEqual(dst.region(), ExpectPlanar(e, img, w, h, aligned), 3 * w, 3));
      }
    });
  }
}

TEST(YCbCr422ToRGBPlanar, WhiteRowsAndAlignment) {
  // Width 19, unaligned: 255 for pixels 0..15, 254 for 16..18 in both exports.
  for (const PlanarExport& e : PlanarExports()) {
    SCOPED_TRACE(e.name);
    PlanarImage img(19, 1, Pitch::Padded, 1, 3);
    img.uniform(19, 1, 235, 128, 128);
    Plane dst(57, 1, Pitch::Padded, 0);
    ASSERT_EQ(e.call(img.ptrs(), img.pitches(), dst.data(), dst.pitch(), {19, 1}), moxOk);
    for (int x = 0; x < 19; ++x)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(dst.row(0)[3 * x + c], x < 16 ? 255 : 254) << x;
  }
  // Width 17 through the RGB export: all aligned gives 254 everywhere; any one buffer or pitch
  // unaligned gives 255 for pixels 0..15.
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    // Variant 0 leaves the buffers aligned, variant 1 moves the source by 8 bytes and variant 2
    // moves the destination by 3. Variant 0 can give 254 only if the padded pitches are multiples
    // of 16 too.
    PlanarImage img(17, 2, Pitch::Padded, variant == 1 ? 8 : 0, 3);
    img.uniform(17, 2, 235, 128, 128);
    Plane dst(51, 2, Pitch::Padded, 0, 1, variant == 2 ? 3 : 0);
    ASSERT_EQ(
        moxiYCbCr422ToRGB_8u_P3C3R(img.ptrs(), img.pitches(), dst.data(), dst.pitch(), {17, 2}),
        moxOk);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 17; ++x)
        for (int c = 0; c < 3; ++c)
          EXPECT_EQ(dst.row(y)[3 * x + c], (variant == 0 || x == 16) ? 254 : 255) << x;
  }
}

// Three luma samples need (3 + 1) / 2 = 2 samples in each chroma plane. Pixel 2 takes the second
// one from both planes, unlike the packed layout, where it borrows the Cr of the pair before.
TEST(YCbCr422ToRGBPlanar, OddWidthUsesLastSample) {
  for (const PlanarExport& e : PlanarExports()) {
    SCOPED_TRACE(e.name);
    PlanarImage img(3, 1, Pitch::Tight, 0, 3);
    img.src.planes[0].fill(std::vector<uint8_t>{100, 120, 140});
    img.src.planes[1].fill(std::vector<uint8_t>{90, 200});
    img.src.planes[2].fill(std::vector<uint8_t>{160, 40});
    Plane dst(9, 1);
    ASSERT_EQ(e.call(img.ptrs(), img.pitches(), dst.data(), dst.pitch(), {3, 1}), moxOk);
    const Form f = e.zones(2, 3, false);
    const Rgb p2 = f(140, 200, 40);
    const uint8_t* d = dst.row(0) + 6;
    EXPECT_EQ((e.rgb ? Rgb{d[0], d[1], d[2]} : Rgb{d[2], d[1], d[0]}), p2);
    const Rgb p0 = e.zones(0, 3, false)(100, 90, 160);
    d = dst.row(0);
    EXPECT_EQ((e.rgb ? Rgb{d[0], d[1], d[2]} : Rgb{d[2], d[1], d[0]}), p0);
    EXPECT_TRUE(dst.guardsIntact());
  }
}

// Exactly sized heap planes: nothing past the last row's bytes is read or written.
TEST(YCbCr422ToRGBPlanar, ExactSizeBuffers) {
  for (const PlanarExport& e : PlanarExports()) {
    SCOPED_TRACE(e.name);
    // Pitches equal the row bytes, so the end of the last row is the end of the vector, where a
    // memory checker can catch an access beyond it.
    for (int w = e.minWidth; w <= 40; ++w) {
      const int cw = (w + 1) / 2, h = 2;
      std::vector<uint8_t> y(static_cast<size_t>(w * h), 90), u(static_cast<size_t>(cw * h), 30),
          v(static_cast<size_t>(cw * h), 200);
      std::vector<uint8_t> d(static_cast<size_t>(3 * w * h));
      const Mox8u* src[3] = {y.data(), u.data(), v.data()};
      const int pitch[3] = {w, cw, cw};
      ASSERT_EQ(e.call(src, pitch, d.data(), 3 * w, {w, h}), moxOk);
    }
  }
}

// Valid arguments of the planar argument checks; a step nulls pointers and sets the size.
struct PlanarArgs : Watched {
  PlanarImage img{8, 2, Pitch::Padded, 0, 3};
  Plane dst{24, 2};
  // A separate copy of the plane pointers, so a step can null one without disturbing img. It reads
  // img.src.ptrs, so img must stay declared above it.
  const Mox8u* src[3] = {img.src.ptrs[0], img.src.ptrs[1], img.src.ptrs[2]};
  // Flags stand for null arguments, since the arrays and the destination plane are members and
  // cannot be null themselves; the call wrapper in the test turns them into nullptr.
  bool nullArr = false, nullPitch = false, nullDst = false;
  MoxImageSize size{8, 2};
  PlanarArgs() {
    watch(dst);
    watch(img.src);
  }
};
using PlanarStep = ErrorStep<PlanarArgs>;

// Makes one step of an error-order check. The mutation runs first and the size is set after it, so
// a size written by a mutation would be overwritten.
PlanarStep Step(const std::string& what, MoxImageSize z, MoxResult want,
                std::function<void(PlanarArgs&)> mutate = nullptr) {
  return {what + ", size " + std::to_string(z.width) + "x" + std::to_string(z.height),
          [z, mutate](PlanarArgs& a) {
            if (mutate) mutate(a);
            a.size = z;
          },
          want};
}
std::function<void(PlanarArgs&)> NullPlane(int k) {
  return [k](PlanarArgs& a) { a.src[k] = nullptr; };
}

TEST(YCbCr422ToRGBPlanar, ArgumentChecks) {
  auto nullArr = [](PlanarArgs& a) { a.nullArr = true; };
  auto nullDst = [](PlanarArgs& a) { a.nullDst = true; };
  auto nullPitch = [](PlanarArgs& a) { a.nullPitch = true; };
  auto call = [](MoxResult (*f)(const Mox8u* const[3], const int[3], Mox8u*, int, MoxImageSize)) {
    return [f](PlanarArgs& a) {
      return f(a.nullArr ? nullptr : a.src, a.nullPitch ? nullptr : a.img.pitches(),
               a.nullDst ? nullptr : a.dst.data(), a.dst.pitch(), a.size);
    };
  };
  // BGR: src, src[0], dst, src[1], src[2], srcPitch, then the size (width below 2).
  const std::vector<PlanarStep> bgr = {
      Step("null src", {0, 0}, moxErrNullPointer, nullArr),
      Step("null src[0]", {0, 0}, moxErrNullPointer, NullPlane(0)),
      Step("null dst", {0, 0}, moxErrNullPointer, nullDst),
      Step("null src[1]", {0, 0}, moxErrNullPointer, NullPlane(1)),
      Step("null src[2]", {0, 0}, moxErrNullPointer, NullPlane(2)),
      Step("null srcPitch", {0, 0}, moxErrNullPointer, nullPitch),
      Step("valid", {1, 2}, moxErrBadSize),
      Step("valid", {8, 0}, moxErrBadSize),
  };
  CheckErrorOrder(
      "moxiYCbCr422ToBGR_8u_P3C3R", bgr, [] { return PlanarArgs(); },
      call(moxiYCbCr422ToBGR_8u_P3C3R));
  // RGB: src, dst, then the size, then src[0..2] and srcPitch.
  std::vector<PlanarStep> rgb = {Step("null src", {0, 0}, moxErrNullPointer, nullArr),
                                 Step("null dst", {0, 0}, moxErrNullPointer, nullDst)};
  // A null plane gives the size error while the width or height is 0 and the pointer error once
  // the size is 8x2, which places the plane checks after the size check.
  for (int k = 0; k < 3; ++k) {
    const std::string what = "null src[" + std::to_string(k) + "]";
    rgb.push_back(Step(what, {0, 2}, moxErrBadSize, NullPlane(k)));
    rgb.push_back(Step(what, {8, 0}, moxErrBadSize, NullPlane(k)));
    rgb.push_back(Step(what, {8, 2}, moxErrNullPointer, NullPlane(k)));
  }
  rgb.push_back(Step("null srcPitch", {0, 2}, moxErrBadSize, nullPitch));
  rgb.push_back(Step("null srcPitch", {8, 2}, moxErrNullPointer, nullPitch));
  CheckErrorOrder(
      "moxiYCbCr422ToRGB_8u_P3C3R", rgb, [] { return PlanarArgs(); },
      call(moxiYCbCr422ToRGB_8u_P3C3R));
  // width 1 is accepted by the RGB export
  PlanarArgs a;
  a.size = {1, 2};
  EXPECT_EQ(call(moxiYCbCr422ToRGB_8u_P3C3R)(a), moxOk);
}

// The reference forms reproduce the published values of the decoder forms.
TEST(YCbCr422ToRGBReference, FormsGiveTheWorkedValues) {
  const Rgb a{53, 131, 41}, b{53, 132, 41};
  EXPECT_EQ(W1(100, 100, 100), a);
  EXPECT_EQ(W2(100, 100, 100), a);
  EXPECT_EQ(W4(100, 100, 100), a);
  EXPECT_EQ(W5(100, 100, 100), a);
  EXPECT_EQ(Z1(100, 100, 100), a);
  EXPECT_EQ(Z2(100, 100, 100), b);
  EXPECT_EQ(W1(145, 54, 34), (Rgb{0, 255, 1}));
  EXPECT_EQ(Z2(145, 54, 34), (Rgb{0, 255, 1}));
  for (Form f : {W2, W3, W4, W5, Z1}) EXPECT_EQ(f(145, 54, 34), (Rgb{0, 255, 0}));
  EXPECT_EQ(Z1(16, 151, 96)[1], 16);
  // Chroma 128 is neutral, so the channels come out equal. Luma 128 scales to (128 - 16) * 255 /
  // 219, about 130.4, so rounding and truncation agree on 130 and the forms need no separate
  // values.
  for (Form f : {W1, W2, W3, W4, W5, Z1, Z2, Z3}) {
    EXPECT_EQ(f(16, 128, 128), (Rgb{0, 0, 0}));
    EXPECT_EQ(f(128, 128, 128), (Rgb{130, 130, 130}));
  }
  EXPECT_EQ(W1(235, 128, 128), (Rgb{255, 255, 255}));
  EXPECT_EQ(Z2(235, 128, 128), (Rgb{255, 255, 255}));
  EXPECT_EQ(W2(235, 128, 128), (Rgb{254, 254, 254}));
  EXPECT_EQ(Z1(235, 128, 128), (Rgb{254, 254, 254}));
  // YUV: slightly negative chroma floors the products
  EXPECT_EQ(YH(77, 127, 127), (Rgb{75, 77, 74}));
  EXPECT_EQ(YH(77, 128, 128), (Rgb{77, 77, 77}));
}

}  // namespace
