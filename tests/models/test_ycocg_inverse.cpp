// YCoCg planes to interleaved pixels: every export against the scalar reference
// over the zone widths, pitches, alignments and guard modes, the worked values,
// the check order with the empty regions, and the lossless round trips of the
// reversible forms.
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

// kOffset8 takes unsigned bytes whose two chroma planes are biased by 128. kPlain and kRev take
// signed samples without a bias and follow InvPlain and InvRev of the reference.
enum class Kind { kOffset8, kPlain, kRev };

// Sizes are bytes per element, and channels counts the elements of one destination pixel. sizeTest
// says which result an empty or negative region must give: moxErrBadSize when true, moxOk when
// false.
struct Info {
  int srcSize, dstSize, channels;
  Kind kind;
  bool sizeTest;
};
// The alpha argument is passed to every form; the three-channel ones ignore it.
using Call = MoxResult(const void* const*, int, void*, int, MoxImageSize, int alpha);
using Export = moxtest::Export<Call, Info>;

// Erases the element types so that exports of different types fit one table. This overload matches
// functions without a trailing D argument and drops alpha.
template <class S, class D>
std::function<Call> Wrap(MoxResult (*f)(const S* const*, int, D*, int, MoxImageSize)) {
  return [f](const void* const* s, int sp, void* d, int dp, MoxImageSize sz, int) {
    return f(reinterpret_cast<const S* const*>(s), sp, static_cast<D*>(d), dp, sz);
  };
}
// Chosen by deduction when the export ends in a D argument. Alpha travels as an int and is
// narrowed to the destination type only here.
template <class S, class D>
std::function<Call> Wrap(MoxResult (*f)(const S* const*, int, D*, int, MoxImageSize, D)) {
  return [f](const void* const* s, int sp, void* d, int dp, MoxImageSize sz, int alpha) {
    return f(reinterpret_cast<const S* const*>(s), sp, static_cast<D*>(d), dp, sz,
             static_cast<D>(alpha));
  };
}

// Every sweep and lookup reads this table, so an export is tested once it has a row. Info is
// filled in the order source bytes, destination bytes, channels, kind, sizeTest. The vector is
// static, so references handed out by Find stay valid between tests.
const std::vector<Export>& Exports() {
  static const std::vector<Export> e = {
      {"moxiYCoCgToRGB_8u_P3C3R", Wrap(moxiYCoCgToRGB_8u_P3C3R), {1, 1, 3, Kind::kOffset8, false}},
      {"moxiYCoCgToBGR_16s8u_P3C3R",
       Wrap(moxiYCoCgToBGR_16s8u_P3C3R),
       {2, 1, 3, Kind::kPlain, false}},
      {"moxiYCoCgToBGR_16s8u_P3C4R",
       Wrap(moxiYCoCgToBGR_16s8u_P3C4R),
       {2, 1, 4, Kind::kPlain, false}},
      {"moxiYCoCgToBGR_Rev_16s8u_P3C3R",
       Wrap(moxiYCoCgToBGR_Rev_16s8u_P3C3R),
       {2, 1, 3, Kind::kRev, false}},
      {"moxiYCoCgToBGR_Rev_16s8u_P3C4R",
       Wrap(moxiYCoCgToBGR_Rev_16s8u_P3C4R),
       {2, 1, 4, Kind::kRev, false}},
      {"moxiYCoCgToSBGR_16s_P3C3R",
       Wrap(moxiYCoCgToSBGR_16s_P3C3R),
       {2, 2, 3, Kind::kPlain, false}},
      {"moxiYCoCgToSBGR_16s_P3C4R", Wrap(moxiYCoCgToSBGR_16s_P3C4R), {2, 2, 4, Kind::kPlain, true}},
      {"moxiYCoCgToSBGR_32s16s_P3C3R",
       Wrap(moxiYCoCgToSBGR_32s16s_P3C3R),
       {4, 2, 3, Kind::kPlain, true}},
      {"moxiYCoCgToSBGR_32s16s_P3C4R",
       Wrap(moxiYCoCgToSBGR_32s16s_P3C4R),
       {4, 2, 4, Kind::kPlain, true}},
      {"moxiYCoCgToSBGR_Rev_16s_P3C3R",
       Wrap(moxiYCoCgToSBGR_Rev_16s_P3C3R),
       {2, 2, 3, Kind::kRev, false}},
      {"moxiYCoCgToSBGR_Rev_16s_P3C4R",
       Wrap(moxiYCoCgToSBGR_Rev_16s_P3C4R),
       {2, 2, 4, Kind::kRev, false}},
      {"moxiYCoCgToSBGR_Rev_32s16s_P3C3R",
       Wrap(moxiYCoCgToSBGR_Rev_32s16s_P3C3R),
       {4, 2, 3, Kind::kRev, false}},
      {"moxiYCoCgToSBGR_Rev_32s16s_P3C4R",
       Wrap(moxiYCoCgToSBGR_Rev_32s16s_P3C4R),
       {4, 2, 4, Kind::kRev, false}},
  };
  return e;
}

// Positive in both 8-bit and signed 16-bit elements, so one constant serves every four-channel
// form without changing in the cast.
constexpr int kAlpha = 0x5a;

// The destination pixels the reference writes, from three packed planes.
std::vector<uint8_t> Reference(const Export& e, const std::vector<std::vector<uint8_t>>& p, int w,
                               int h) {
  std::vector<uint8_t> out(size_t(w) * h * e.channels * e.dstSize);
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    // Only the one-byte planes are unsigned. Reading into 64 bits lets sums of 32-bit extremes
    // such as 2147483647 + 2147483647 stay exact until the store rule is applied.
    const bool sgn = e.srcSize != 1;
    const int64_t y = Get(p[0], i, e.srcSize, sgn), co = Get(p[1], i, e.srcSize, sgn),
                  cg = Get(p[2], i, e.srcSize, sgn);
    int64_t v[3];
    // Here v is in R, G, B order. The 128 bias cancels in y + co - cg, leaves -128 in green and
    // adds up to +256 in blue, so planes 0, 0, 0 give 0, -128 and 256, stored as 0, 0, 255.
    if (e.kind == Kind::kOffset8) {
      v[0] = Clamp8(y + co - cg);
      v[1] = Clamp8(y + cg - 128);
      v[2] = Clamp8(y - co - cg + 256);
    } else {
      // Trip comes back as B, G, R, which is already the memory order of these forms.
      const Trip t = e.kind == Kind::kPlain ? InvPlain(y, co, cg) : InvRev(y, co, cg);
      // The wrap to 16 bits must come before the 8-bit clamp. For y 32767, co 0, cg 1 green is
      // 32768, which wraps to -32768 and clamps to 0; clamping first would give 255.
      v[0] = Low16(t.a);
      v[1] = Low16(t.b);
      v[2] = Low16(t.c);
      if (e.dstSize == 1)
        for (int64_t& x : v) x = Clamp8(x);
    }
    for (int c = 0; c < 3; ++c) Put(out, i * e.channels + c, e.dstSize, v[c]);
    if (e.channels == 4) Put(out, i * 4 + 3, e.dstSize, kAlpha);
  }
  return out;
}

// Random planes, with extremes mixed into the signed ones so that every wrap
// occurs.
void FillPlanes(Planes& src, const Export& e, uint32_t seed) {
  // Advances with the caller's seed, so a zone gets the same extremes whenever it is run with the
  // same seed.
  moxtest::Rng rng(seed * 13 + 5);
  for (Plane& p : src.planes) {
    p.fill(seed++);
    if (e.srcSize == 1) continue;
    const int n = p.rowBytes() / e.srcSize;
    for (int y = 0; y < p.rows(); ++y)
      for (int x = 0; x < n; ++x) {
        const uint32_t r = rng.next() % 16;
        // Values 0 to 3 out of 16 pick an extreme, so about a quarter of the samples are replaced
        // and the rest keep their random fill.
        if (r > 3) continue;
        const uint32_t v = r == 0   ? 0x7fffffffu
                           : r == 1 ? 0x80000000u
                           : r == 2 ? 0x7fffu
                                    : 0xffff8000u;
        // Stores the low srcSize bytes, lowest first, one at a time because a row may start at an
        // odd address. In 16-bit planes the four patterns become -1, 0, 32767 and -32768; in
        // 32-bit planes they keep their full values.
        for (int k = 0; k < e.srcSize; ++k)
          p.row(y)[x * e.srcSize + k] = static_cast<uint8_t>(v >> (8 * k));
      }
  }
}

// For each zone the planes are filled, the packed regions go through Reference, and the export's
// output must match it byte for byte with the guards of source and destination untouched.
TEST(YCoCgInverse, ReferenceSweep) {
  for (const Export& e : Exports()) {
    moxtest::Sweep(e.name, YCoCgAxes(), [&](const Zone& z) {
      const int pad = OddPad(z);
      const int rb = z.w * e.srcSize;
      // The three planes share one row size and pad because the export takes a single source
      // pitch, passed below from plane 0.
      Planes src = z.srcPlanes({rb, rb, rb}, {z.h, z.h, z.h}, pad);
      FillPlanes(src, e, z.seed);
      Plane dst = z.dst(z.w * e.channels * e.dstSize, z.h, pad);
      const auto want = Reference(
          e, {src.planes[0].region(), src.planes[1].region(), src.planes[2].region()}, z.w, z.h);
      ASSERT_EQ(e.call(reinterpret_cast<const void* const*>(src.ptrs.data()), src.planes[0].pitch(),
                       dst.data(), dst.pitch(), {z.w, z.h}, kAlpha),
                moxOk);
      ASSERT_TRUE(moxtest::BytesEqual(dst.region(), want, z.w * e.channels * e.dstSize,
                                      e.channels * e.dstSize));
      ASSERT_TRUE(dst.guardsIntact());
      ASSERT_TRUE(src.guardsIntact());
    });
  }
}

// An unknown name records a failure but does not stop the test, so the first export is returned to
// keep the reference valid.
const Export& Find(const std::string& name) {
  for (const Export& e : Exports())
    if (name == e.name) return e;
  ADD_FAILURE() << name;
  return Exports()[0];
}

// One pixel: the destination elements.
std::vector<int64_t> OnePixel(const Export& e, std::vector<int64_t> ycocg) {
  // Each plane holds exactly one element. The pitch of 64 exceeds these buffers, which works
  // because a height of 1 has no second row to step to.
  std::vector<uint8_t> p[3], d(size_t(e.channels) * e.dstSize, 0);
  for (int k = 0; k < 3; ++k) {
    p[k].assign(e.srcSize, 0);
    Put(p[k], 0, e.srcSize, ycocg[k]);
  }
  const void* planes[3] = {p[0].data(), p[1].data(), p[2].data()};
  EXPECT_EQ(e.call(planes, 64, d.data(), 64, {1, 1}, kAlpha), moxOk);
  std::vector<int64_t> out;
  // Alpha is left out, so three- and four-channel forms give comparable results. 16-bit elements
  // are read as signed, 8-bit ones as unsigned.
  for (int c = 0; c < 3; ++c) out.push_back(Get(d, c, e.dstSize, e.dstSize == 2));
  return out;
}

TEST(YCoCgInverse, WorkedValues) {
  struct Case {
    const char* name;
    std::vector<int64_t> ycocg, want;  // want in memory order
  };
  // The reversible case 10, -3, -3 shows floor halving: half of -3 is -2, so t = 10 + 2 = 12,
  // green = -3 + 12 = 9, blue = 12 + 2 = 14 and red = 14 - 3 = 11. Truncating halves would give
  // other values. The 65535 and 65536 cases show that 32-bit planes keep only the low 16 bits of
  // the result.
  const Case cases[] = {
      {"moxiYCoCgToSBGR_16s_P3C3R", {100, 0, 0}, {100, 100, 100}},
      {"moxiYCoCgToSBGR_Rev_32s16s_P3C3R", {100, 0, 0}, {100, 100, 100}},
      {"moxiYCoCgToRGB_8u_P3C3R", {100, 128, 128}, {100, 100, 100}},
      {"moxiYCoCgToRGB_8u_P3C3R", {0, 0, 0}, {0, 0, 255}},
      {"moxiYCoCgToSBGR_Rev_16s_P3C3R", {10, -3, -3}, {14, 9, 11}},
      {"moxiYCoCgToBGR_16s8u_P3C3R", {32767, 0, 1}, {255, 0, 255}},
      {"moxiYCoCgToSBGR_16s_P3C3R", {32767, 1, 0}, {32766, 32767, -32768}},
      {"moxiYCoCgToSBGR_32s16s_P3C3R", {65535, 0, 0}, {-1, -1, -1}},
      {"moxiYCoCgToSBGR_32s16s_P3C3R", {65536, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OnePixel(Find(c.name), c.ycocg), c.want);
  }
}

// A valid 4 by 2 call that each step then spoils. The pointers are copied into ptrs and s
// addresses that copy, so nulling an entry reaches the export while src keeps its own pointers and
// pitch.
struct Args : moxtest::Watched {
  Planes src;
  Plane dst;
  std::vector<const void*> ptrs;
  const void* const* s;
  void* d;
  MoxImageSize size{4, 2};
  explicit Args(const Export& e)
      : src({4 * e.srcSize, 4 * e.srcSize, 4 * e.srcSize}, {2, 2, 2}, moxtest::Pitch::Padded),
        dst(4 * e.channels * e.dstSize, 2) {
    for (auto* p : src.ptrs) ptrs.push_back(p);
    s = ptrs.data();
    d = dst.data();
    watch(src);
    watch(dst);
  }
};

TEST(YCoCgInverse, ErrorOrder) {
  for (const Export& e : Exports()) {
    // With valid pointers, an empty or negative region is either rejected or accepted as nothing
    // to do, depending on the export.
    const MoxResult sz = e.sizeTest ? moxErrBadSize : moxOk;
    using Step = moxtest::ErrorStep<Args>;
    // Steps that combine a null pointer with a bad size expect moxErrNullPointer, which fixes the
    // order: pointers are tested before the size.
    const std::vector<Step> steps = {
        {"plane array null, dst null",
         [](Args& a) {
           a.s = nullptr;
           a.d = nullptr;
         },
         moxErrNullPointer},
        {"dst null, width 0",
         [](Args& a) {
           a.d = nullptr;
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
        {"width -9", [](Args& a) { a.size.width = -9; }, sz},
        {"height -1", [](Args& a) { a.size.height = -1; }, sz},
        {"most negative",
         [](Args& a) {
           // Written as a subtraction because 2147483648 does not fit an int literal.
           a.size = {-2147483647 - 1, -2147483647 - 1};
         },
         sz},
    };
    moxtest::CheckErrorOrder<Args>(
        e.name, steps, [&] { return Args(e); },
        [&](Args& a) {
          return e.call(a.s, a.src.planes[0].pitch(), a.d, a.dst.pitch(), a.size, 7);
        });
  }
}

// Random 8u pixels through 16s planes, random 16s pixels through 16s and 32s
// planes, forward then back with the reversible pair: unchanged.
TEST(YCoCgReversible, LosslessRoundTrips) {
  // 67 is 64 + 3, so a row has full blocks and a tail of single pixels.
  const int w = 67, h = 5;
  moxtest::Rng rng(99);
  for (int c : {3, 4}) {
    SCOPED_TRACE("channels " + std::to_string(c));
    std::vector<Mox8u> px8(size_t(w) * h * c);
    for (auto& v : px8) v = rng.byte();
    std::vector<Mox16s> pl[3], px16(size_t(w) * h * c);
    // Any 16-bit pattern may occur, so r - b can overflow the 16-bit planes. The pair still
    // inverts: b = -32768 and r = 32767 give co = 65535, stored as -1, and -32768 - 1 wraps back
    // to 32767.
    for (auto& v : px16) v = static_cast<Mox16s>(rng.next());
    for (auto& p : pl) p.assign(size_t(w) * h, 0);
    Mox16s* planes[3] = {pl[0].data(), pl[1].data(), pl[2].data()};
    const Mox16s* cplanes[3] = {pl[0].data(), pl[1].data(), pl[2].data()};
    std::vector<Mox8u> back8(px8.size(), 0);
    ASSERT_EQ((c == 3 ? moxiBGRToYCoCg_Rev_8u16s_C3P3R : moxiBGRToYCoCg_Rev_8u16s_C4P3R)(
                  px8.data(), w * c, planes, w * 2, {w, h}),
              moxOk);
    // The four-channel inverse has an extra alpha argument, so its type differs and the two cannot
    // share one conditional call as the forward forms do.
    if (c == 3)
      ASSERT_EQ(moxiYCoCgToBGR_Rev_16s8u_P3C3R(cplanes, w * 2, back8.data(), w * 3, {w, h}), moxOk);
    else
      ASSERT_EQ(moxiYCoCgToBGR_Rev_16s8u_P3C4R(cplanes, w * 2, back8.data(), w * 4, {w, h}, 0),
                moxOk);
    // Skips the fourth element, which the three planes do not carry. With three channels i % c
    // never reaches 3, so every element is compared.
    for (size_t i = 0; i < px8.size(); ++i)
      if (i % c != 3) ASSERT_EQ(back8[i], px8[i]) << i;

    std::vector<Mox16s> back16(px16.size(), 0);
    ASSERT_EQ((c == 3 ? moxiSBGRToYCoCg_Rev_16s_C3P3R : moxiSBGRToYCoCg_Rev_16s_C4P3R)(
                  px16.data(), w * c * 2, planes, w * 2, {w, h}),
              moxOk);
    if (c == 3)
      ASSERT_EQ(moxiYCoCgToSBGR_Rev_16s_P3C3R(cplanes, w * 2, back16.data(), w * 6, {w, h}), moxOk);
    else
      ASSERT_EQ(moxiYCoCgToSBGR_Rev_16s_P3C4R(cplanes, w * 2, back16.data(), w * 8, {w, h}, 0),
                moxOk);
    for (size_t i = 0; i < px16.size(); ++i)
      if (i % c != 3) ASSERT_EQ(back16[i], px16[i]) << i;

    // 32-bit planes hold the full difference, up to 65535 in size, without wrapping.
    std::vector<Mox32s> q[3];
    for (auto& p : q) p.assign(size_t(w) * h, 0);
    Mox32s* qp[3] = {q[0].data(), q[1].data(), q[2].data()};
    const Mox32s* cqp[3] = {q[0].data(), q[1].data(), q[2].data()};
    // Clears the previous round trip's result, which would otherwise satisfy the comparison even
    // if nothing were written.
    std::fill(back16.begin(), back16.end(), 0);
    ASSERT_EQ((c == 3 ? moxiSBGRToYCoCg_Rev_16s32s_C3P3R : moxiSBGRToYCoCg_Rev_16s32s_C4P3R)(
                  px16.data(), w * c * 2, qp, w * 4, {w, h}),
              moxOk);
    if (c == 3)
      ASSERT_EQ(moxiYCoCgToSBGR_Rev_32s16s_P3C3R(cqp, w * 4, back16.data(), w * 6, {w, h}), moxOk);
    else
      ASSERT_EQ(moxiYCoCgToSBGR_Rev_32s16s_P3C4R(cqp, w * 4, back16.data(), w * 8, {w, h}, 0),
                moxOk);
    for (size_t i = 0; i < px16.size(); ++i)
      if (i % c != 3) ASSERT_EQ(back16[i], px16[i]) << i;
  }
}

}  // namespace

namespace {

// The 32-bit plane kernels stream rows whose four addresses are 16-byte aligned and whose width
// is a multiple of 8: aligned rows and rows two bytes off both give the reference pixels.
TEST(YCoCgInverse, AlignedAndUnalignedRowsAgree) {
  for (const char* name :
       {"moxiYCoCgToSBGR_32s16s_P3C3R", "moxiYCoCgToSBGR_32s16s_P3C4R",
        "moxiYCoCgToSBGR_Rev_32s16s_P3C3R", "moxiYCoCgToSBGR_Rev_32s16s_P3C4R"}) {
    const Export& e = Find(name);
    // Multiples of 8 only; the buffers below are sized for 64, so a larger width needs larger
    // buffers.
    for (int w : {8, 16, 24, 64}) {
      for (int off : {0, 2}) {
        SCOPED_TRACE(std::string(name) + " w=" + std::to_string(w) + " offset " +
                     std::to_string(off));
        // For these widths both pitches are multiples of 16, so every row has the same alignment
        // as the first: all aligned with offset 0, all two bytes off with offset 2.
        const int h = 3, sp = w * 4 + 16, dp = w * e.channels * 2 + 32;
        // Each source buffer is 3 * 272 + 32 = 848 bytes, a multiple of 16, so all three begin on
        // a 16-byte boundary. The destination allows for four 2-byte channels per pixel.
        alignas(16) static uint8_t sbuf[3][3 * (64 * 4 + 16) + 32], dbuf[3 * (64 * 8 + 32) + 32];
        moxtest::Rng rng(w + off);
        std::vector<std::vector<uint8_t>> packed(3);
        // Fills the padding too, then copies out just the pixels, since Reference expects rows
        // without gaps.
        for (int k = 0; k < 3; ++k) {
          for (auto& b : sbuf[k]) b = rng.byte();
          for (int y = 0; y < h; ++y)
            packed[k].insert(packed[k].end(), sbuf[k] + off + y * sp,
                             sbuf[k] + off + y * sp + w * 4);
        }
        const void* planes[3] = {sbuf[0] + off, sbuf[1] + off, sbuf[2] + off};
        ASSERT_EQ(e.call(planes, sp, dbuf + off, dp, {w, h}, kAlpha), moxOk);
        const auto want = Reference(e, packed, w, h);
        // Only pixel bytes are compared, row by row, because the destination has padding and the
        // reference has none.
        const int rb = w * e.channels * 2;
        for (int y = 0; y < h; ++y)
          ASSERT_EQ(std::memcmp(dbuf + off + y * dp, want.data() + size_t(y) * rb, rb), 0)
              << "row " << y;
      }
    }
  }
}

}  // namespace
