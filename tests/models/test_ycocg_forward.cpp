// Interleaved BGR/RGB to YCoCg planes: every export against the scalar
// reference over the zone widths, pitches, alignments and guard modes, the
// worked values, the 16-bit saturation in block pixels and wrap in the last w
// mod 4, and the check order with the empty regions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "models/ycocg_reference.h"
#include "moxcc.h"
#include "support/harness.h"

namespace {

using moxtest::Plane;
using moxtest::Planes;
using moxtest::Zone;
using namespace ycocgref;

// Selects the arithmetic in Reference. kOffset8 reads R, G, B and shifts chroma by 128, kPlain16
// changes its overflow rule with the pixel position, and the Rev kinds use separate reference
// functions.
enum class Kind { kOffset8, kPlain, kRev, kPlain16, kRev16 };

// Sizes are bytes per element, and they also decide signedness: two-byte sources and planes wider
// than one byte are read as signed. sizeTest records whether an empty or negative region is
// expected to return moxErrBadSize or moxOk.
struct Info {
  int srcSize, dstSize, channels;
  Kind kind;
  bool sizeTest;
};
using Call = MoxResult(const void*, int, void* const*, int, MoxImageSize);
using Export = moxtest::Export<Call, Info>;

// Hides the element types behind void pointers so that exports with different signatures fit one
// table. The casts restore the original types, so a caller must size its buffers from the srcSize
// and dstSize of the same entry.
template <class S, class D>
std::function<Call> Wrap(MoxResult (*f)(const S*, int, D* const*, int, MoxImageSize)) {
  return [f](const void* s, int sp, void* const* d, int dp, MoxImageSize sz) {
    return f(static_cast<const S*>(s), sp, reinterpret_cast<D* const*>(d), dp, sz);
  };
}

// The table is a function-local static, built on the first call and kept until the program ends.
// Find can therefore hand out references to its entries.
const std::vector<Export>& Exports() {
  static const std::vector<Export> e = {
      {"moxiRGBToYCoCg_8u_C3P3R", Wrap(moxiRGBToYCoCg_8u_C3P3R), {1, 1, 3, Kind::kOffset8, true}},
      {"moxiBGRToYCoCg_8u16s_C3P3R",
       Wrap(moxiBGRToYCoCg_8u16s_C3P3R),
       {1, 2, 3, Kind::kPlain, true}},
      {"moxiBGRToYCoCg_8u16s_C4P3R",
       Wrap(moxiBGRToYCoCg_8u16s_C4P3R),
       {1, 2, 4, Kind::kPlain, true}},
      {"moxiBGRToYCoCg_Rev_8u16s_C3P3R",
       Wrap(moxiBGRToYCoCg_Rev_8u16s_C3P3R),
       {1, 2, 3, Kind::kRev, true}},
      {"moxiBGRToYCoCg_Rev_8u16s_C4P3R",
       Wrap(moxiBGRToYCoCg_Rev_8u16s_C4P3R),
       {1, 2, 4, Kind::kRev, true}},
      {"moxiSBGRToYCoCg_16s32s_C3P3R",
       Wrap(moxiSBGRToYCoCg_16s32s_C3P3R),
       {2, 4, 3, Kind::kPlain, true}},
      {"moxiSBGRToYCoCg_16s32s_C4P3R",
       Wrap(moxiSBGRToYCoCg_16s32s_C4P3R),
       {2, 4, 4, Kind::kPlain, false}},
      {"moxiSBGRToYCoCg_16s_C3P3R",
       Wrap(moxiSBGRToYCoCg_16s_C3P3R),
       {2, 2, 3, Kind::kPlain16, true}},
      {"moxiSBGRToYCoCg_16s_C4P3R",
       Wrap(moxiSBGRToYCoCg_16s_C4P3R),
       {2, 2, 4, Kind::kPlain16, true}},
      {"moxiSBGRToYCoCg_Rev_16s32s_C3P3R",
       Wrap(moxiSBGRToYCoCg_Rev_16s32s_C3P3R),
       {2, 4, 3, Kind::kRev, true}},
      {"moxiSBGRToYCoCg_Rev_16s32s_C4P3R",
       Wrap(moxiSBGRToYCoCg_Rev_16s32s_C4P3R),
       {2, 4, 4, Kind::kRev, false}},
      {"moxiSBGRToYCoCg_Rev_16s_C3P3R",
       Wrap(moxiSBGRToYCoCg_Rev_16s_C3P3R),
       {2, 2, 3, Kind::kRev16, false}},
      {"moxiSBGRToYCoCg_Rev_16s_C4P3R",
       Wrap(moxiSBGRToYCoCg_Rev_16s_C4P3R),
       {2, 2, 4, Kind::kRev16, false}},
  };
  return e;
}

// The three planes the reference writes for a packed source image.
std::vector<std::vector<uint8_t>> Reference(const Export& e, const std::vector<uint8_t>& src, int w,
                                            int h) {
  // The planes are packed, with no padding between rows, and the source is indexed the same way.
  // Callers must strip any pitch before calling.
  std::vector<std::vector<uint8_t>> out(3, std::vector<uint8_t>(size_t(w) * h * e.dstSize));
  const bool sgn = e.srcSize == 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // This is an element index, not a byte offset. With four channels it steps over the fourth
      // element, which is not read.
      const size_t p = (size_t(y) * w + x) * e.channels;
      int64_t b = Get(src, p, e.srcSize, sgn), g = Get(src, p + 1, e.srcSize, sgn),
              r = Get(src, p + 2, e.srcSize, sgn);
      // The reference functions take blue first, so the one R, G, B layout is swapped after
      // reading.
      if (e.kind == Kind::kOffset8) std::swap(b, r);  // R, G, B order
      Trip t{};
      switch (e.kind) {
        case Kind::kOffset8:
          t = Plain(b, g, r);
          // Only the upper end needs a limit. Pure red has Co 128, which becomes 256 and must stop
          // at 255, while pure blue has -127 and becomes 1.
          t.b = std::min<int64_t>(t.b + 128, 255);
          t.c = std::min<int64_t>(t.c + 128, 255);
          break;
        case Kind::kPlain:
          t = Plain(b, g, r);
          break;
        case Kind::kPlain16: {
          t = Plain(b, g, r);
          // At width 5 pixels 0..3 are block and pixel 4 is tail. A chroma value of 32768 is
          // saturated to 32767 in the block but keeps its low 16 bits in the tail, which read as
          // -32768.
          const bool block = x < w - w % 4;
          t = block ? Trip{Sat16(t.a), Sat16(t.b), Sat16(t.c)}
                    : Trip{Low16(t.a), Low16(t.b), Low16(t.c)};
          break;
        }
        case Kind::kRev:
          t = Rev(b, g, r);
          break;
        case Kind::kRev16:
          t = Rev16(b, g, r);
          break;
      }
      const size_t i = size_t(y) * w + x;
      Put(out[0], i, e.dstSize, t.a);
      Put(out[1], i, e.dstSize, t.b);
      Put(out[2], i, e.dstSize, t.c);
    }
  return out;
}

// Random sources with extremes mixed in, so that the saturating and wrapping
// values occur.
void FillSource(Plane& src, const Export& e, uint32_t seed) {
  src.fill(seed);
  if (e.srcSize != 2) return;
  // The second generator is seeded from the same seed, so a given seed yields the same source
  // again.
  moxtest::Rng rng(seed * 7 + 1);
  const int words = src.rowBytes() / 2;
  for (int y = 0; y < src.rows(); ++y)
    for (int x = 0; x < words; ++x) {
      // Of the eight possible values, 0 plants the largest signed word and 1 the smallest.
      // Neighbouring extremes of opposite sign are what push Co and Cg past 16 bits.
      const uint32_t r = rng.next() % 8;
      if (r == 0) src.setWord(x, y, 0x7fff);
      if (r == 1) src.setWord(x, y, 0x8000);
    }
}

TEST(YCoCgForward, ReferenceSweep) {
  for (const Export& e : Exports()) {
    moxtest::Sweep(e.name, YCoCgAxes(), [&](const Zone& z) {
      const int pad = OddPad(z);
      Plane src = z.src(z.w * e.channels * e.srcSize, z.h, pad);
      FillSource(src, e, z.seed);
      const int rb = z.w * e.dstSize;
      Planes dst = z.dstPlanes({rb, rb, rb}, {z.h, z.h, z.h}, pad);
      const auto want = Reference(e, src.region(), z.w, z.h);
      // The call takes a single destination pitch for its three planes. They are created with
      // equal row sizes and padding, and the pitch of plane 0 is passed for all of them.
      ASSERT_EQ(e.call(src.data(), src.pitch(), reinterpret_cast<void* const*>(dst.ptrs.data()),
                       dst.planes[0].pitch(), {z.w, z.h}),
                moxOk);
      for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("plane " + std::to_string(k));
        ASSERT_TRUE(moxtest::BytesEqual(dst.planes[k].region(), want[k], rb, e.dstSize));
      }
      ASSERT_TRUE(dst.guardsIntact());
      // The source guards are checked as well as those of the planes, so a stray write beside the
      // input also fails the test.
      ASSERT_TRUE(src.guardsIntact());
    });
  }
}

// One pixel through an export; the three plane values.
std::vector<int64_t> OnePixel(const Export& e, std::vector<int64_t> px) {
  std::vector<uint8_t> s(size_t(e.channels) * e.srcSize), d[3];
  // Cases list three values, and four-channel exports get a zero as the fourth element.
  px.resize(e.channels, 0);
  for (int c = 0; c < e.channels; ++c) Put(s, c, e.srcSize, px[c]);
  for (auto& p : d) p.assign(e.dstSize, 0);
  void* planes[3] = {d[0].data(), d[1].data(), d[2].data()};
  // With a single row the pitch of 64 does not lead to a second one, so the small buffers are
  // enough. EXPECT is used because a fatal assertion cannot return from a function that yields a
  // value.
  EXPECT_EQ(e.call(s.data(), 64, planes, 64, {1, 1}), moxOk);
  std::vector<int64_t> out;
  for (auto& p : d) out.push_back(Get(p, 0, e.dstSize, e.dstSize != 1));
  return out;
}

const Export& Find(const std::string& name) {
  for (const Export& e : Exports())
    if (name == e.name) return e;
  // An unknown name is reported as a failure, and the first entry is returned so that the caller
  // still has a valid reference.
  ADD_FAILURE() << name;
  return Exports()[0];
}

TEST(YCoCgForward, WorkedValues) {
  struct Case {
    const char* name;
    std::vector<int64_t> px, want;  // px in memory order
  };
  // The same triple means different colours: {0, 0, 255} is blue for the RGB export and red for
  // the BGR ones. In the 16-bit Rev case, red minus blue is 32767 + 32768 = 65535, whose low 16
  // bits read as -1, the expected second value.
  const Case cases[] = {
      {"moxiRGBToYCoCg_8u_C3P3R", {0, 0, 0}, {0, 128, 128}},
      {"moxiRGBToYCoCg_8u_C3P3R", {255, 255, 255}, {255, 128, 128}},
      {"moxiRGBToYCoCg_8u_C3P3R", {255, 0, 0}, {64, 255, 64}},
      {"moxiRGBToYCoCg_8u_C3P3R", {0, 255, 0}, {128, 128, 255}},
      {"moxiRGBToYCoCg_8u_C3P3R", {0, 0, 255}, {64, 1, 64}},
      {"moxiBGRToYCoCg_8u16s_C3P3R", {0, 0, 255}, {64, 128, -64}},
      {"moxiBGRToYCoCg_Rev_8u16s_C3P3R", {0, 0, 255}, {63, 255, -127}},
      {"moxiSBGRToYCoCg_Rev_16s_C3P3R", {-32768, 0, 32767}, {16383, -1, -32767}},
      {"moxiSBGRToYCoCg_16s32s_C3P3R", {-32768, 0, 32767}, {0, 32768, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OnePixel(Find(c.name), c.px), c.want);
  }
}

// A row of width 5 (and 9) of R 32767, G 0, B -32768 (and G 32767, R = B =
// -32768): the block pixels saturate Co (Cg) to 32767, the last w mod 4 wrap to
// -32768; the 32-bit planes keep 32768 everywhere.
TEST(YCoCgForward, SixteenBitChromaLimitByPosition) {
  for (const char* name : {"moxiSBGRToYCoCg_16s_C3P3R", "moxiSBGRToYCoCg_16s_C4P3R",
                           "moxiSBGRToYCoCg_16s32s_C3P3R", "moxiSBGRToYCoCg_16s32s_C4P3R"}) {
    const Export& e = Find(name);
    // These widths leave tails of 1, 1 and 3 pixels after one or two blocks of four.
    for (int w : {5, 9, 11})
      for (int which = 1; which <= 2; ++which) {
        SCOPED_TRACE(std::string(name) + " w=" + std::to_string(w) + " plane " +
                     std::to_string(which));
        std::vector<uint8_t> s(size_t(w) * e.channels * 2);
        for (int x = 0; x < w; ++x) {
          // The first pattern drives plane 1 to its limit with red high and blue low. The second
          // drives plane 2 with green high and the other two low.
          const int64_t bgr[3] = {-32768, which == 1 ? 0 : 32767, which == 1 ? 32767 : -32768};
          for (int c = 0; c < 3; ++c) Put(s, size_t(x) * e.channels + c, 2, bgr[c]);
        }
        std::vector<uint8_t> d[3];
        for (auto& p : d) p.assign(size_t(w) * e.dstSize, 0);
        void* planes[3] = {d[0].data(), d[1].data(), d[2].data()};
        ASSERT_EQ(e.call(s.data(), 0, planes, 0, {w, 1}), moxOk);
        for (int x = 0; x < w; ++x) {
          const int64_t want = e.dstSize == 4 ? 32768 : (x < w - w % 4 ? 32767 : -32768);
          EXPECT_EQ(Get(d[which], x, e.dstSize, true), want) << "x=" << x;
        }
      }
  }
}

// The check order: plane array, source, each plane, then the size where tested;
// the four exports without a size test return moxOk for empty and negative
// regions and write nothing.
struct Args : moxtest::Watched {
  Plane src;
  Planes dst;
  // A separate copy of the plane pointers lets a step null one of them while dst keeps its own,
  // which still supply the pitch.
  std::vector<void*> ptrs;
  const void* s;
  void* const* d;
  MoxImageSize size{4, 2};
  Args(const Export& e)
      : src(4 * e.channels * e.srcSize, 2),
        dst({4 * e.dstSize, 4 * e.dstSize, 4 * e.dstSize}, {2, 2, 2}, moxtest::Pitch::Padded) {
    src.fill(3);
    for (auto* p : dst.ptrs) ptrs.push_back(p);
    s = src.data();
    // Taken after the last push_back, because growth can move the array. It points into this
    // object's own ptrs, so a copied Args would still refer to the first object's array.
    d = ptrs.data();
    watch(src);
    watch(dst);
  }
};

TEST(YCoCgForward, ErrorOrder) {
  for (const Export& e : Exports()) {
    const MoxResult sz = e.sizeTest ? moxErrBadSize : moxOk;
    using Step = moxtest::ErrorStep<Args>;
    // Several steps break two arguments at once, and the expected code shows which check comes
    // first: a null source with width 0 must give the null-pointer error, not the size error.
    std::vector<Step> steps = {
        {"plane array null and src null",
         [](Args& a) {
           a.d = nullptr;
           a.s = nullptr;
         },
         moxErrNullPointer},
        {"src null, width 0",
         [](Args& a) {
           a.s = nullptr;
           a.size.width = 0;
         },
         moxErrNullPointer},
        {"plane 0 null",
         [](Args& a) {
           a.ptrs[0] = nullptr;
           a.size.height = -1;
         },
         moxErrNullPointer},
        {"plane 1 null", [](Args& a) { a.ptrs[1] = nullptr; }, moxErrNullPointer},
        {"plane 2 null", [](Args& a) { a.ptrs[2] = nullptr; }, moxErrNullPointer},
        {"width 0", [](Args& a) { a.size.width = 0; }, sz},
        {"height 0", [](Args& a) { a.size.height = 0; }, sz},
        {"width -5", [](Args& a) { a.size.width = -5; }, sz},
        {"height -7", [](Args& a) { a.size.height = -7; }, sz},
        {"both negative",
         [](Args& a) {
           // The smallest int is written as a subtraction because 2147483648 does not fit in an
           // int literal.
           a.size = {-2147483647 - 1, -3};
         },
         sz},
    };
    moxtest::CheckErrorOrder<Args>(
        e.name, steps, [&] { return Args(e); },
        [&](Args& a) { return e.call(a.s, a.src.pitch(), a.d, a.dst.planes[0].pitch(), a.size); });
  }
}

}  // namespace

namespace {

// The 32-bit plane kernels stream rows whose four addresses are 16-byte aligned and whose width
// is a multiple of 8: the same image from aligned rows (pitches multiples of 16) and from rows
// two bytes off gives the reference planes both times.
TEST(YCoCgForward, AlignedAndUnalignedRowsAgree) {
  for (const char* name :
       {"moxiSBGRToYCoCg_16s32s_C3P3R", "moxiSBGRToYCoCg_16s32s_C4P3R",
        "moxiSBGRToYCoCg_Rev_16s32s_C3P3R", "moxiSBGRToYCoCg_Rev_16s32s_C4P3R"}) {
    const Export& e = Find(name);
    for (int w : {8, 16, 24, 64}) {
      for (int off : {0, 2}) {
        SCOPED_TRACE(std::string(name) + " w=" + std::to_string(w) + " offset " +
                     std::to_string(off));
        // For widths that are multiples of 8 both pitches are multiples of 16, so alignment is the
        // same on each row. Width 8 with three channels gives 48 + 32 = 80 and 32 + 16 = 48.
        const int h = 3, sp = w * e.channels * 2 + 32, dp = w * 4 + 16;
        // Sized for the largest case: 64 pixels of 8 source bytes or 4 plane bytes, three rows
        // with their padding, and spare room for the offset. One plane takes 848 bytes, a multiple
        // of 16, so all three start aligned.
        alignas(16) static uint8_t sbuf[3 * (64 * 8 + 32) + 32], dbuf[3][3 * (64 * 4 + 16) + 32];
        moxtest::Rng rng(w + off);
        for (auto& b : sbuf) b = rng.byte();
        void* planes[3] = {dbuf[0] + off, dbuf[1] + off, dbuf[2] + off};
        ASSERT_EQ(e.call(sbuf + off, sp, planes, dp, {w, h}), moxOk);
        std::vector<uint8_t> packed;
        // Copies just the pixel bytes of each row, since Reference expects rows without padding.
        for (int y = 0; y < h; ++y)
          packed.insert(packed.end(), sbuf + off + y * sp,
                        sbuf + off + y * sp + w * e.channels * 2);
        const auto want = Reference(e, packed, w, h);
        // Rows are compared one at a time over w * 4 bytes, which leaves the padding between them
        // out of the comparison.
        for (int k = 0; k < 3; ++k)
          for (int y = 0; y < h; ++y)
            ASSERT_EQ(
                std::memcmp(dbuf[k] + off + y * dp, want[k].data() + size_t(y) * w * 4, w * 4), 0)
                << "plane " << k << " row " << y;
      }
    }
  }
}

}  // namespace
