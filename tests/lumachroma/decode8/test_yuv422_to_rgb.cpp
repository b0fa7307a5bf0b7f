// YUV 4:2:2 to RGB: worked examples, reference sweeps of the region forms (both code paths,
// every zone width, pitch kinds, misalignments), the run and row modes of the whole-image
// forms, and the order of the argument checks.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "lumachroma/decode8/dec422_geometry.h"
#include "moxcc.h"
#include "support/harness.h"
#include "tests/lumachroma/decode8/dec422_packed.h"

namespace {

using namespace moxtest;
using namespace dec422ref;
using namespace dec422test;

// ---- packed source ----------------------------------------------------------------------------

const PackedExport& PackedYuv() {
  // A row of one pixel has a formula of its own, tested before the block rule. Otherwise w & ~15
  // pixels come from blocks of 16 and the rest from the rounded tail: width 19 uses YH for pixels
  // 0 to 15 and YTR for 16 to 18, and width 3 uses YTR throughout.
  static const PackedExport e{
      "moxiYUV422ToRGB_8u_C2C3R",
      [](const Mox8u* s, int sp, void* d, int dp, MoxImageSize r, Mox8u) {
        // The shared signature carries the destination as void* and always has an alpha argument;
        // this form casts the first and ignores the second.
        return moxiYUV422ToRGB_8u_C2C3R(s, sp, static_cast<Mox8u*>(d), dp, r);
      },
      {1, true, DstKind::C3, [](int x, int w) { return w == 1          ? YT
                                                       : x < (w & ~15) ? YH
                                                                       : YTR; },
       true}};
  return e;
}

TEST(YUV422ToRGBPacked, ReferenceSweep) { PackedSweep(PackedYuv()); }
TEST(YUV422ToRGBPacked, ArgumentChecks) { PackedArgumentChecks(PackedYuv()); }
TEST(YUV422ToRGBPacked, ExactSizeBuffers) { PackedExactBuffers(PackedYuv()); }

TEST(YUV422ToRGBPacked, WorkedExamples) {
  const PackedExport& e = PackedYuv();
  struct Case {
    int w;
    uint8_t Y, U, V;
    // For the short widths only head is compared, because x stays below 16; tail repeats it.
    Rgb head, tail;  // pixels 0..15 and 16.. (or all, for short rows)
  };
  const Case cases[] = {
      {1, 16, 30, 30, {0, 111, 0}, {0, 111, 0}},  // one pixel: truncating
      {3, 16, 30, 30, {0, 112, 0}, {0, 112, 0}},  // scalar pixels of wider rows: rounded
      {3, 16, 240, 40, {0, 23, 244}, {0, 23, 244}},
      {19, 16, 240, 40, {0, 22, 243}, {0, 23, 244}},
      {19, 235, 128, 128, {235, 235, 235}, {235, 235, 235}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    Plane src(2 * c.w, 1);
    src.fill(UniformPacked(c.w, 1, c.Y, c.U, c.V));
    const auto out = RunPacked(e, src, c.w, 1, Pitch::Padded, 0, 0);
    // The 19-pixel row with U = 240, V = 40 shows the border: green and blue go from 22, 243 at
    // pixel 15 to 23, 244 at pixel 16.
    for (int x = 0; x < c.w; ++x) EXPECT_EQ(PixelOf(e, out, c.w, x), x < 16 ? c.head : c.tail) << x;
  }
}

// ---- planar region forms ----------------------------------------------------------------------

enum class Out { P3, C3, AC4 };

struct PlanarShape {
  Out out;
  // Returns the formula for pixel x of a row w pixels wide, so the expectation changes formula at
  // the same column as the decoder.
  std::function<Form(int x, int w)> zones;
};
using PlanarYuv = moxtest::Export<void(), PlanarShape>;

const std::vector<PlanarYuv>& PlanarExports() {
  // The forms share the YH or YQ blocks at the front but not the tail. At width 19 the three-plane
  // form uses YH for 0 to 15, YT for 16 and 17, and YT13 for the odd pixel 18; the three-channel
  // form uses YT for all of 16 to 18; the four-channel form has blocks of four, so YQ covers 0 to
  // 15 and YT the last three.
  static const std::vector<PlanarYuv> list = {
      {"moxiYUV422ToRGB_8u_P3R",
       {Out::P3, [](int x, int w) { return x < (w & ~15)  ? YH
                                           : x < (w & ~1) ? YT
                                                          : YT13; }}},
      {"moxiYUV422ToRGB_8u_P3C3R", {Out::C3, [](int x, int w) { return x < (w & ~15) ? YH : YT; }}},
      {"moxiYUV422ToRGB_8u_P3AC4R",
       {Out::AC4, [](int x, int w) { return x < (w & ~3) ? YQ : YT; }}},
  };
  return list;
}

struct Src3 : PlanarSrc422 {
  Src3(int w, int h, Pitch kind, int misalign, uint32_t seed, Guard guard = Guard::Bytes)
      : PlanarSrc422(w, h, kind, misalign, seed, 7, guard) {}
};

// Destination of a planar export: three planes, or one interleaved plane.
struct Dst3 {
  // Both members exist for every kind of output, but only the one that matches Out has the image's
  // size. The other is empty or a single byte, so callers must pass the same Out to bytes() and
  // guardsIntact() as to the constructor.
  Planes planes;
  Plane inter;
  Dst3(Out o, int w, int h, Pitch kind, int misalign, Guard guard = Guard::Bytes)
      : planes(o == Out::P3 ? Planes({w, w, w}, {h, h, h}, kind, misalign, 91, 0, guard)
                            : Planes()),
        inter(o == Out::P3 ? 1 : w * (o == Out::AC4 ? 4 : 3), o == Out::P3 ? 1 : h, kind, misalign,
              92, 0, guard) {}
  // Planar output is joined as all of R, then G, then B, the order in which ExpectPlanar builds
  // its bytes.
  std::vector<uint8_t> bytes(Out o) const {
    if (o != Out::P3) return inter.region();
    std::vector<uint8_t> v;
    for (const auto& p : planes.planes) {
      const auto r = p.region();
      v.insert(v.end(), r.begin(), r.end());
    }
    return v;
  }
  ::testing::AssertionResult guardsIntact(Out o) const {
    return o == Out::P3 ? planes.guardsIntact() : inter.guardsIntact();
  }
};

MoxResult CallPlanar(const PlanarYuv& e, const Src3& s, Dst3& d, MoxImageSize size) {
  const Mox8u* const* src = s.src.cdata();
  const int* sp = s.src.pitches.data();
  switch (e.out) {
    case Out::P3:
      // One pitch is passed for the three planes; they are created with equal widths and the same
      // pitch kind.
      return moxiYUV422ToRGB_8u_P3R(src, sp, d.planes.ptrs.data(), d.planes.planes[0].pitch(),
                                    size);
    case Out::C3:
      return moxiYUV422ToRGB_8u_P3C3R(src, sp, d.inter.data(), d.inter.pitch(), size);
    case Out::AC4:
      return moxiYUV422ToRGB_8u_P3AC4R(src, sp, d.inter.data(), d.inter.pitch(), size);
  }
  // Reached only if out holds none of the three enumerators; it gives the function a value to
  // return on that path.
  return moxErrBadArgument;
}

std::vector<uint8_t> ExpectPlanar(const PlanarYuv& e, const Src3& s, int w, int h) {
  std::vector<std::vector<Rgb>> rows;
  // In 4:2:2 the chroma is halved across but not down, so luma row y goes with chroma row y, not y
  // / 2.
  for (int y = 0; y < h; ++y)
    rows.push_back(PlanarRow(s.src.planes[0].row(y), s.src.planes[1].row(y), s.src.planes[2].row(y),
                             w, e.zones));
  std::vector<uint8_t> out;
  if (e.out == Out::P3) {
    // The channel loop is outside the row loop because a whole plane must be complete before the
    // next begins. Swapping them would interleave the rows of R, G and B.
    for (int ch = 0; ch < 3; ++ch)
      for (auto& r : rows) AppendPlane(out, r, ch);
  } else {
    // The last argument is the fourth byte, which the four-channel form sets to 0.
    for (auto& r : rows) AppendInterleaved(out, r, true, e.out == Out::AC4 ? 4 : 3, 0);
  }
  return out;
}

TEST(YUV422ToRGBPlanar, ReferenceSweep) {
  for (const PlanarYuv& e : PlanarExports()) {
    SCOPED_TRACE(e.name);
    ForSweep422(e.name, 1, [&](const Zone& z, int w, int h, Pitch kind) {
      // The second pair gives source and destination different offsets, so neither can rely on the
      // alignment of the other.
      for (auto mis : {std::pair<int, int>{0, 0}, {6, 13}}) {
        SCOPED_TRACE(testing::Message() << "misalign=" << mis.first);
        Src3 s(w, h, kind, mis.first, uint32_t(w * 17 + h), z.guard);
        Dst3 d(e.out, w, h, kind, mis.second, z.guard);
        EXPECT_EQ(CallPlanar(e, s, d, {w, h}), moxOk);
        EXPECT_TRUE(d.guardsIntact(e.out));
        EXPECT_TRUE(s.src.guardsIntact());
        // For planar output a pixel is one byte, so the joined planes are compared as rows of w
        // bytes.
        const int bpp = e.out == Out::AC4 ? 4 : e.out == Out::C3 ? 3 : 1;
        ASSERT_TRUE(BytesEqual(d.bytes(e.out), ExpectPlanar(e, s, w, h), w * bpp, bpp));
      }
    });
  }
}

Rgb PlanarPixel(Out o, const std::vector<uint8_t>& v, int w, int x) {
  // These offsets fit an image one row high, where the planes follow each other every w bytes:
  // with w = 3, pixel 2 has its R at 2, G at 5 and B at 8.
  if (o == Out::P3) return {v[size_t(x)], v[size_t(w + x)], v[size_t(2 * w + x)]};
  const int c = o == Out::AC4 ? 4 : 3;
  return {v[size_t(c * x)], v[size_t(c * x + 1)], v[size_t(c * x + 2)]};
}

TEST(YUV422ToRGBPlanar, WorkedExamples) {
  struct Case {
    const char* name;
    int w;
    std::vector<Rgb> want;  // per pixel
  };
  // The three results of Y = 16, U = 240, V = 40 differ by at most 1, which is enough to tell the
  // formulas apart: a is YT, b is YT13 and c is YQ. That is why the planar form of width 3 expects
  // a, a, b.
  const Rgb a{0, 22, 243}, b{0, 23, 243}, c{0, 23, 244};
  const Case cases[] = {
      {"moxiYUV422ToRGB_8u_P3R", 3, {a, a, b}},
      {"moxiYUV422ToRGB_8u_P3C3R", 3, {a, a, a}},
      {"moxiYUV422ToRGB_8u_P3AC4R", 3, {a, a, a}},
      {"moxiYUV422ToRGB_8u_P3AC4R", 19, {c, c, c, c, c, c, c, c, c, c, c, c, c, c, c, c, a, a, a}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(testing::Message() << cs.name << " w=" << cs.w);
    const PlanarYuv* e = nullptr;
    // The pointer refers to an element of the static list, so it stays valid after the loop. The
    // assertion below catches a name that matches no entry.
    for (const auto& x : PlanarExports())
      if (std::string(x.name) == cs.name) e = &x;
    ASSERT_NE(e, nullptr);
    Src3 s(cs.w, 1, Pitch::Padded, 0, 1);
    s.uniform(cs.w, 1, 16, 240, 40);
    Dst3 d(e->out, cs.w, 1, Pitch::Padded, 0);
    ASSERT_EQ(CallPlanar(*e, s, d, {cs.w, 1}), moxOk);
    const auto v = d.bytes(e->out);
    for (int x = 0; x < cs.w; ++x) {
      EXPECT_EQ(PlanarPixel(e->out, v, cs.w, x), cs.want[size_t(x)]) << x;
      if (e->out == Out::AC4) EXPECT_EQ(v[size_t(4 * x + 3)], 0);
    }
  }
}

TEST(YUV422ToRGBPlanar, NeutralChromaGivesLuma) {
  for (const PlanarYuv& e : PlanarExports()) {
    SCOPED_TRACE(e.name);
    for (int Y : {0, 16, 77, 235, 255}) {
      // Width 37 reaches every zone of all three forms: the planar one has 32 pixels in blocks,
      // two pairs and an odd pixel, and the four-channel one has nine blocks of four and one pixel
      // over. Neutral chroma must give plain luma in each zone.
      Src3 s(37, 2, Pitch::Padded, 3, 1);
      s.uniform(37, 2, uint8_t(Y), 128, 128);
      Dst3 d(e.out, 37, 2, Pitch::Padded, 0);
      ASSERT_EQ(CallPlanar(e, s, d, {37, 2}), moxOk);
      const auto v = d.bytes(e.out);
      for (int x = 0; x < 37; ++x) EXPECT_EQ(PlanarPixel(e.out, v, 37, x), (Rgb{Y, Y, Y}));
    }
  }
}

// Exactly sized heap planes: nothing past the last row's bytes is read or written.
TEST(YUV422ToRGBPlanar, ExactSizeBuffers) {
  for (int w = 1; w <= 40; ++w) {
    // Rounding up gives the odd last pixel its own chroma sample: width 7 needs 4 samples a row.
    const int cw = (w + 1) / 2, h = 2;
    std::vector<uint8_t> y(static_cast<size_t>(w * h), 90), u(static_cast<size_t>(cw * h), 30),
        v(static_cast<size_t>(cw * h), 200);
    std::vector<uint8_t> r(static_cast<size_t>(w * h)), g(static_cast<size_t>(w * h)),
        b(static_cast<size_t>(w * h));
    std::vector<uint8_t> c3(static_cast<size_t>(3 * w * h)), c4(static_cast<size_t>(4 * w * h));
    const Mox8u* src[3] = {y.data(), u.data(), v.data()};
    const int pitch[3] = {w, cw, cw};
    Mox8u* dst[3] = {r.data(), g.data(), b.data()};
    // The first three calls are given tight pitches, and the last two must derive the same ones
    // from the width. Only the status is asserted; a stray access is left for a memory checker to
    // report.
    ASSERT_EQ(moxiYUV422ToRGB_8u_P3R(src, pitch, dst, w, {w, h}), moxOk);
    ASSERT_EQ(moxiYUV422ToRGB_8u_P3C3R(src, pitch, c3.data(), 3 * w, {w, h}), moxOk);
    ASSERT_EQ(moxiYUV422ToRGB_8u_P3AC4R(src, pitch, c4.data(), 4 * w, {w, h}), moxOk);
    ASSERT_EQ(moxiYUV422ToRGB_8u_P3(src, dst, {w, h}), moxOk);
    ASSERT_EQ(moxiYUV422ToRGB_8u_P3C3(src, c3.data(), {w, h}), moxOk);
  }
  // whole images large enough for the run
  for (const int w : {16, 18, 34, 128}) {
    // At height 9, widths 34 and 128 give 306 and 1152 pixels, enough for the run, while 16 and 18
    // give 144 and 162 and are converted by rows. All four are even, so n / 2 chroma bytes are
    // exact.
    const int h = 9, n = w * h;
    std::vector<uint8_t> y(static_cast<size_t>(n), 90), u(static_cast<size_t>(n / 2), 30),
        v(static_cast<size_t>(n / 2), 200);
    std::vector<uint8_t> r(static_cast<size_t>(n)), g(static_cast<size_t>(n)),
        b(static_cast<size_t>(n)), c3(static_cast<size_t>(3 * n));
    const Mox8u* src[3] = {y.data(), u.data(), v.data()};
    Mox8u* dst[3] = {r.data(), g.data(), b.data()};
    ASSERT_EQ(moxiYUV422ToRGB_8u_P3(src, dst, {w, h}), moxOk);
    ASSERT_EQ(moxiYUV422ToRGB_8u_P3C3(src, c3.data(), {w, h}), moxOk);
  }
}

// Valid arguments of the planar argument checks; a step nulls pointers and sets the size.
struct PlanarArgs : Watched {
  // The order of members matters: src copies pointers out of s, so s has to be constructed first.
  Src3 s{8, 2, Pitch::Padded, 0, 1};
  Dst3 d;
  const Mox8u* src[3] = {s.src.ptrs[0], s.src.ptrs[1], s.src.ptrs[2]};
  // Filled in by the constructor for planar output only; the interleaved forms take their pointer
  // from d.inter.
  Mox8u* dst[3] = {nullptr, nullptr, nullptr};
  bool nullArr = false, nullPitch = false, nullDst = false;
  MoxImageSize size{8, 2};
  explicit PlanarArgs(Out o) : d(o, 8, 2, Pitch::Padded, 0) {
    if (o == Out::P3)
      for (int k = 0; k < 3; ++k) dst[k] = d.planes.ptrs[size_t(k)];
    watch(d.planes);
    watch(d.inter);
  }
};
using PlanarStep = ErrorStep<PlanarArgs>;

PlanarStep Step(const std::string& what, MoxImageSize z, MoxResult want,
                std::function<void(PlanarArgs&)> mutate = nullptr) {
  return {what + ", size " + std::to_string(z.width) + "x" + std::to_string(z.height),
          [z, mutate](PlanarArgs& a) {
            // The size is set last, so it overrides anything the change did to it. An empty
            // function means the arguments are left valid.
            if (mutate) mutate(a);
            a.size = z;
          },
          want};
}

TEST(YUV422ToRGBPlanar, ArgumentChecks) {
  for (const PlanarYuv& e : PlanarExports()) {
    std::vector<PlanarStep> steps = {
        Step("null src", {0, 0}, moxErrNullPointer, [](PlanarArgs& a) { a.nullArr = true; }),
        Step("null dst", {0, 0}, moxErrNullPointer, [](PlanarArgs& a) { a.nullDst = true; }),
        Step("valid", {0, 1}, moxErrBadSize),
        Step("valid", {1, 0}, moxErrBadSize),
    };
    for (int k = 0; k < 3; ++k) {
      const std::string what = "null src[" + std::to_string(k) + "]";
      auto nullSrc = [k](PlanarArgs& a) { a.src[k] = nullptr; };
      // Each null entry is tried with an empty size and with a valid one. The size error in the
      // first case and the pointer error in the second show that the size is tested before the
      // entries.
      steps.push_back(Step(what, {0, 1}, moxErrBadSize, nullSrc));
      steps.push_back(Step(what, {8, 2}, moxErrNullPointer, nullSrc));
      // Destination entries exist for planar output only; an interleaved destination is one
      // pointer, already covered by the "null dst" step.
      if (e.out == Out::P3) {
        const std::string dwhat = "null dst[" + std::to_string(k) + "]";
        auto nullDst = [k](PlanarArgs& a) { a.dst[k] = nullptr; };
        steps.push_back(Step(dwhat, {-1, 2}, moxErrBadSize, nullDst));
        steps.push_back(Step(dwhat, {8, 2}, moxErrNullPointer, nullDst));
      }
    }
    // the pitch array is tested after the plane pointers
    steps.push_back(
        Step("null srcPitch", {0, 2}, moxErrBadSize, [](PlanarArgs& a) { a.nullPitch = true; }));
    steps.push_back(Step("null srcPitch", {8, 2}, moxErrNullPointer,
                         [](PlanarArgs& a) { a.nullPitch = true; }));
    CheckErrorOrder(
        e.name, steps, [&] { return PlanarArgs(e.out); },
        [&](PlanarArgs& a) {
          const Mox8u* const* src = a.nullArr ? nullptr : a.src;
          // Null pointers are put in at the call itself, so the planes in a stay intact for the
          // check that follows.
          const int* pitches = a.nullPitch ? nullptr : a.s.src.pitches.data();
          // The pitches 8, 24 and 32 are one, three and four bytes for each of the 8 pixels.
          switch (e.out) {
            case Out::P3:
              return moxiYUV422ToRGB_8u_P3R(src, pitches, a.nullDst ? nullptr : a.dst, 8, a.size);
            case Out::C3:
              return moxiYUV422ToRGB_8u_P3C3R(src, pitches, a.nullDst ? nullptr : a.d.inter.data(),
                                              24, a.size);
            default:
              return moxiYUV422ToRGB_8u_P3AC4R(src, pitches, a.nullDst ? nullptr : a.d.inter.data(),
                                               32, a.size);
          }
        });
  }
}

// ---- whole-image forms ------------------------------------------------------------------------

// Contiguous planes of one image, each a single guarded run of bytes.
struct Whole {
  int w, h;
  // Each plane is made as one row of w * h bytes, so the guards lie directly before and after the
  // whole image and none fall between its rows. The chroma planes round the width up before
  // multiplying: 7 x 40 has 280 luma and 160 chroma bytes.
  Plane y, u, v;
  Whole(int w_, int h_, int misalign, uint32_t seed, Guard guard = Guard::Bytes)
      : w(w_),
        h(h_),
        y(w_ * h_, 1, Pitch::Tight, misalign, seed, 0, guard),
        u((w_ + 1) / 2 * h_, 1, Pitch::Tight, misalign, seed + 1, 0, guard),
        v((w_ + 1) / 2 * h_, 1, Pitch::Tight, misalign, seed + 2, 0, guard) {
    y.fill(seed * 5);
    u.fill(seed * 5 + 1);
    v.fill(seed * 5 + 2);
  }
};

// Reference of a whole image: per raster pixel, with the run rule or the row rule.
std::vector<Rgb> ExpectWhole(const Whole& img, bool planarOut) {
  const int w = img.w, h = img.h;
  // Widened before the multiplication, as in the function that chooses between run and rows.
  const int64_t n = int64_t(w) * h;
  const int cw = (w + 1) / 2;
  const uint8_t* Y = img.y.data();
  const uint8_t* U = img.u.data();
  const uint8_t* V = img.v.data();
  std::vector<Rgb> out;
  // An even width of at least 256 pixels in total is treated as one long row. 6 x 43 = 258
  // qualifies, 6 x 42 = 252 is too small, and 17 x 17 = 289 has an odd width.
  if (n >= 256 && w % 2 == 0) {
    for (int64_t k = 0; k < n; ++k) {
      // The blocks ignore row ends here, so 258 pixels give 256 of YH and two of YT, even though a
      // row is only 6 wide. k / 2 finds the right chroma because an even width leaves no half pair
      // at the end of a row; with width 7, pixel 7 would read sample 3 instead of 4.
      const Form f = k < 16 * (n / 16) ? YH : YT;
      out.push_back(f(Y[k], U[k / 2], V[k / 2]));
    }
    return out;
  }
  for (int yy = 0; yy < h; ++yy)
    for (int x = 0; x < w; ++x) {
      // By rows, the formula depends on the column alone. The odd last pixel is YT13 for planar
      // output and YT for interleaved output, which is the only use of planarOut; the run above
      // needs no such case, since its width is even.
      const Form f = x < (w & ~15) ? YH : (planarOut && x >= (w & ~1)) ? YT13 : YT;
      out.push_back(f(Y[yy * w + x], U[yy * cw + x / 2], V[yy * cw + x / 2]));
    }
  return out;
}

struct Size2 {
  int w, h;
};
// Several sizes sit on both sides of the run rule: 2 x 127 and 2 x 128 have 254 and 256 pixels,
// while 1000 x 1 and 1001 x 1 differ in parity. 1000 x 1 also leaves a tail, with 992 pixels in
// blocks and 8 after them.
const Size2 kWholeSizes[] = {{1, 1},   {3, 5},   {7, 40},   {33, 9},   {17, 17}, {6, 42},
                             {6, 43},  {2, 127}, {2, 128},  {16, 16},  {34, 9},  {18, 15},
                             {24, 11}, {40, 7},  {1000, 1}, {1001, 1}, {32, 3},  {64, 5}};

// One call of each whole-image form on a w x h image in guard mode `guard` against the
// reference, with every guard intact.
void CheckWholeP3(Size2 sz, int mis, Guard guard) {
  SCOPED_TRACE(testing::Message() << sz.w << "x" << sz.h << " misalign " << mis << " "
                                  << GuardName(guard));
  Whole img(sz.w, sz.h, mis, uint32_t(sz.w * 3 + sz.h), guard);
  const int n = sz.w * sz.h;
  // The destination planes are single runs of n bytes as well, so a write past either end of the
  // image lands in a guard.
  Plane r(n, 1, Pitch::Tight, mis, 1, 0, guard), g(n, 1, Pitch::Tight, mis, 2, 0, guard),
      b(n, 1, Pitch::Tight, mis, 3, 0, guard);
  const Mox8u* src[3] = {img.y.data(), img.u.data(), img.v.data()};
  Mox8u* dst[3] = {r.data(), g.data(), b.data()};
  ASSERT_EQ(moxiYUV422ToRGB_8u_P3(src, dst, {sz.w, sz.h}), moxOk);
  EXPECT_TRUE(r.guardsIntact() && g.guardsIntact() && b.guardsIntact());
  EXPECT_TRUE(img.y.guardsIntact() && img.u.guardsIntact() && img.v.guardsIntact());
  // Planar rule: an odd last pixel of a row is expected from YT13.
  const auto want = ExpectWhole(img, true);
  std::vector<uint8_t> wr, wg, wb;
  for (const Rgb& p : want) {
    wr.push_back(uint8_t(p[0]));
    wg.push_back(uint8_t(p[1]));
    wb.push_back(uint8_t(p[2]));
  }
  EXPECT_TRUE(BytesEqual(r.region(), wr, sz.w));
  EXPECT_TRUE(BytesEqual(g.region(), wg, sz.w));
  EXPECT_TRUE(BytesEqual(b.region(), wb, sz.w));
}

void CheckWholeP3C3(Size2 sz, int mis, Guard guard) {
  SCOPED_TRACE(testing::Message() << sz.w << "x" << sz.h << " misalign " << mis << " "
                                  << GuardName(guard));
  Whole img(sz.w, sz.h, mis, uint32_t(sz.w * 5 + sz.h), guard);
  Plane d(3 * sz.w * sz.h, 1, Pitch::Tight, mis, 4, 0, guard);
  const Mox8u* src[3] = {img.y.data(), img.u.data(), img.v.data()};
  ASSERT_EQ(moxiYUV422ToRGB_8u_P3C3(src, d.data(), {sz.w, sz.h}), moxOk);
  EXPECT_TRUE(d.guardsIntact());
  EXPECT_TRUE(img.y.guardsIntact() && img.u.guardsIntact() && img.v.guardsIntact());
  std::vector<uint8_t> want;
  // Interleaved rule: an odd last pixel is expected from YT, like the pairs before it.
  AppendInterleaved(want, ExpectWhole(img, false), true, 3, 0);
  EXPECT_TRUE(BytesEqual(d.region(), want, 3 * sz.w, 3));
}

TEST(YUV422ToRGBWhole, P3RunAndRows) {
  ForBothPaths("moxiYUV422ToRGB_8u_P3", [&](int) {
    for (const Size2 sz : kWholeSizes)
      for (int mis : {0, 9}) CheckWholeP3(sz, mis, Guard::Bytes);
  });
}

TEST(YUV422ToRGBWhole, P3C3RunAndRows) {
  ForBothPaths("moxiYUV422ToRGB_8u_P3C3", [&](int) {
    for (const Size2 sz : kWholeSizes)
      for (int mis : {0, 9}) CheckWholeP3C3(sz, mis, Guard::Bytes);
  });
}

// The sizes of the guard-page runs. Row mode (under 256 pixels, or an odd width): rows of every
// width that ends a row in each piece of the planar rows (blocks of 16 pixels, pairs, an odd
// last pixel) at heights 1 and 3. Run mode: the run goes as a row of n - n mod 8 pixels (blocks
// of 16, then pairs) and a row of the last n mod 8; 9 rows of the even widths 30 to 44 (270 to
// 396 pixels) leave every even remainder modulo 16, and 257 x 1 and 129 x 3 the odd widths.
std::vector<Size2> WholePageSizes() {
  std::vector<Size2> sizes;
  for (int w : PageWidths({16, 2, 1}))
    for (int h : {1, 3}) sizes.push_back({w, h});
  // These sizes all take the run, but with different tails: 30 x 9 = 270 leaves 14 pixels after
  // the blocks of 16, 32 x 9 = 288 leaves none and 34 x 9 = 306 leaves 2.
  for (int w = 30; w <= 44; w += 2) sizes.push_back({w, 9});
  // Both have more than 256 pixels, yet the odd width keeps them in row mode.
  sizes.push_back({257, 1});
  sizes.push_back({129, 3});
  return sizes;
}

TEST(YUV422ToRGBWhole, GuardPages) {
  for (const char* name : {"moxiYUV422ToRGB_8u_P3", "moxiYUV422ToRGB_8u_P3C3"})
    ForBothPaths(name, [&](int) {
      for (const Size2 sz : WholePageSizes())
        for (Guard guard : {Guard::PageAfter, Guard::PageBefore}) {
          // Compared as std::string because name is a plain pointer, and == on two pointers would
          // compare addresses instead of text.
          if (std::string(name) == "moxiYUV422ToRGB_8u_P3")
            CheckWholeP3(sz, 0, guard);
          else
            CheckWholeP3C3(sz, 0, guard);
        }
    });
}

TEST(YUV422ToRGBWhole, WorkedExamples) {
  // Y = 50, U = 60, V = 100 everywhere.
  struct Case {
    int w, h;
    // 6 x 42 has 252 pixels and goes by rows too short for a block of 16, so the count is 0. 6 x
    // 43 has 258 and 16 * (258 / 16) = 256, which leaves the last two pixels with green 93. 16 x
    // 16 is all blocks.
    int yhPixels;  // raster indices 0..yhPixels-1 give 18, 92, 0; the rest 18, 93, 0
  };
  for (const Case c : {Case{6, 42, 0}, Case{6, 43, 256}, Case{16, 16, 256}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const int n = c.w * c.h;
    Plane y(n, 1, Pitch::Tight), u(n / 2, 1, Pitch::Tight), v(n / 2, 1, Pitch::Tight);
    y.fill(std::vector<uint8_t>(size_t(n), 50));
    u.fill(std::vector<uint8_t>(size_t(n / 2), 60));
    v.fill(std::vector<uint8_t>(size_t(n / 2), 100));
    Plane d(3 * n, 1, Pitch::Tight);
    const Mox8u* src[3] = {y.data(), u.data(), v.data()};
    ASSERT_EQ(moxiYUV422ToRGB_8u_P3C3(src, d.data(), {c.w, c.h}), moxOk);
    for (int k = 0; k < n; ++k) {
      const uint8_t* p = d.data() + 3 * k;
      // The extra parentheses keep the commas inside the braces from being read as separate macro
      // arguments.
      EXPECT_EQ((Rgb{p[0], p[1], p[2]}), (k < c.yhPixels ? Rgb{18, 92, 0} : Rgb{18, 93, 0})) << k;
    }
  }
  // Y = 16, U = 240, V = 40, width 3 (rows): P3 gives 0,22,243 twice, then 0,23,243 (odd pixel).
  {
    // Three pixels need two chroma samples, the second of which serves the odd pixel alone.
    Plane y(3, 1, Pitch::Tight), u(2, 1, Pitch::Tight), v(2, 1, Pitch::Tight);
    y.fill(std::vector<uint8_t>{16, 16, 16});
    u.fill(std::vector<uint8_t>{240, 240});
    v.fill(std::vector<uint8_t>{40, 40});
    Plane r(3, 1), g(3, 1), b(3, 1), c3(9, 1);
    const Mox8u* src[3] = {y.data(), u.data(), v.data()};
    Mox8u* dst[3] = {r.data(), g.data(), b.data()};
    ASSERT_EQ(moxiYUV422ToRGB_8u_P3(src, dst, {3, 1}), moxOk);
    ASSERT_EQ(moxiYUV422ToRGB_8u_P3C3(src, c3.data(), {3, 1}), moxOk);
    EXPECT_EQ(r.region(), (std::vector<uint8_t>{0, 0, 0}));
    // Only green tells the two formulas apart at these values, so the step from 22 to 23 marks the
    // odd pixel. The interleaved result below stays at 22 because it has no separate formula for
    // that pixel.
    EXPECT_EQ(g.region(), (std::vector<uint8_t>{22, 22, 23}));
    EXPECT_EQ(b.region(), (std::vector<uint8_t>{243, 243, 243}));
    EXPECT_EQ(c3.region(), (std::vector<uint8_t>{0, 22, 243, 0, 22, 243, 0, 22, 243}));
  }
}

TEST(YUV422ToRGBWhole, ArgumentChecks) {
  Whole img(8, 2, 0, 1);
  Plane r(16, 1), g(16, 1), b(16, 1), c3(48, 1);
  // Records the destinations before any call, so the last line can show that none of the rejected
  // calls wrote to them.
  r.snapshot();
  g.snapshot();
  b.snapshot();
  c3.snapshot();
  const Mox8u* src[3] = {img.y.data(), img.u.data(), img.v.data()};
  Mox8u* dst[3] = {r.data(), g.data(), b.data()};
  for (int k = 0; k < 3; ++k) {
    // Fresh copies are made in each round so that exactly one entry is null at a time.
    const Mox8u* s2[3] = {src[0], src[1], src[2]};
    s2[k] = nullptr;
    Mox8u* d2[3] = {dst[0], dst[1], dst[2]};
    d2[k] = nullptr;
    // With two faults at once the size is reported, and with a valid size the null entry is. The
    // null arrays after the loop go the other way: they are reported even for a 0 x 0 image.
    EXPECT_EQ(moxiYUV422ToRGB_8u_P3(s2, dst, {0, 2}), moxErrBadSize);
    EXPECT_EQ(moxiYUV422ToRGB_8u_P3(s2, dst, {8, 2}), moxErrNullPointer);
    EXPECT_EQ(moxiYUV422ToRGB_8u_P3(src, d2, {8, -2}), moxErrBadSize);
    EXPECT_EQ(moxiYUV422ToRGB_8u_P3(src, d2, {8, 2}), moxErrNullPointer);
    EXPECT_EQ(moxiYUV422ToRGB_8u_P3C3(s2, c3.data(), {8, 0}), moxErrBadSize);
    EXPECT_EQ(moxiYUV422ToRGB_8u_P3C3(s2, c3.data(), {8, 2}), moxErrNullPointer);
  }
  EXPECT_EQ(moxiYUV422ToRGB_8u_P3(nullptr, dst, {0, 0}), moxErrNullPointer);
  EXPECT_EQ(moxiYUV422ToRGB_8u_P3(src, nullptr, {0, 0}), moxErrNullPointer);
  EXPECT_EQ(moxiYUV422ToRGB_8u_P3C3(nullptr, c3.data(), {0, 0}), moxErrNullPointer);
  EXPECT_EQ(moxiYUV422ToRGB_8u_P3C3(src, nullptr, {0, 0}), moxErrNullPointer);
  EXPECT_EQ(moxiYUV422ToRGB_8u_P3C3(src, c3.data(), {0, 2}), moxErrBadSize);
  EXPECT_TRUE(r.unchanged() && g.unchanged() && b.unchanged() && c3.unchanged());
}

// The pixel count of a whole image is formed in 64 bits: a count beyond the int range still
// selects the run, and the chroma pitch of the widest odd image is ceil(w/2).
TEST(YUV422ToRGBWhole, PixelCountAndChromaPitchDoNotOverflow) {
  int64_t n = 0;
  // 65536 x 65536 is 2^32, which would wrap to 0 in 32 bits and fall below the 256-pixel limit.
  // 46342 x 46341 lies just above INT_MAX.
  EXPECT_TRUE(mox::dec422::WholeImageRun({65536, 65536}, n));
  EXPECT_EQ(n, int64_t(1) << 32);
  EXPECT_TRUE(mox::dec422::WholeImageRun({46342, 46341}, n));
  EXPECT_EQ(n, int64_t(46342) * 46341);
  EXPECT_FALSE(mox::dec422::WholeImageRun({INT_MAX, 2}, n));  // odd width: rows
  // The count is delivered through n even when the answer is false.
  EXPECT_EQ(n, int64_t(INT_MAX) * 2);
  EXPECT_FALSE(mox::dec422::WholeImageRun({2, 127}, n));
  EXPECT_TRUE(mox::dec422::WholeImageRun({2, 128}, n));
  // Adding 1 to INT_MAX before halving would overflow an int, so the rounding up has to be done in
  // a wider type or another way; the result is 2^30.
  EXPECT_EQ(mox::dec422::ChromaPitch422(INT_MAX), ptrdiff_t(1) << 30);
  EXPECT_EQ(mox::dec422::ChromaPitch422(7), 4);
  EXPECT_EQ(mox::dec422::ChromaPitch422(8), 4);
}

}  // namespace
