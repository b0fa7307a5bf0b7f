// Multi-level bit-depth reduction: every export against the scalar reference over widths, heights,
// pitches, alignments and guard pages for each method; the documented examples; the check order;
// allocation failures; element steps of odd pitches.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"
#include "support/test_core.h"
#include "tone/reduce_bits_reference.h"

namespace {

using rbref::Lay;
using rbref::Method;

template <class S, class D>
using ReduceFn = MoxResult (*)(const S*, int, D*, int, MoxImageSize, int, MoxiDitherMethod, int);

template <class S, class D>
struct PairExports {
  const char* types;
  ReduceFn<S, D> fn[4];  // C1, C3, AC4, C4
};

const Lay kLays[4] = {Lay::C1, Lay::C3, Lay::AC4, Lay::C4};

std::string ExportName(const char* types, Lay l) {
  return std::string("moxiReduceBits_") + types + "_" + rbref::LayName(l) + "R";
}

const PairExports<Mox8u, Mox8u> k8u = {
    "8u",
    {moxiReduceBits_8u_C1R, moxiReduceBits_8u_C3R, moxiReduceBits_8u_AC4R, moxiReduceBits_8u_C4R}};
const PairExports<Mox16u, Mox16u> k16u = {"16u",
                                          {moxiReduceBits_16u_C1R, moxiReduceBits_16u_C3R,
                                           moxiReduceBits_16u_AC4R, moxiReduceBits_16u_C4R}};
const PairExports<Mox16s, Mox16s> k16s = {"16s",
                                          {moxiReduceBits_16s_C1R, moxiReduceBits_16s_C3R,
                                           moxiReduceBits_16s_AC4R, moxiReduceBits_16s_C4R}};
const PairExports<Mox16u, Mox8u> k16u8u = {"16u8u",
                                           {moxiReduceBits_16u8u_C1R, moxiReduceBits_16u8u_C3R,
                                            moxiReduceBits_16u8u_AC4R, moxiReduceBits_16u8u_C4R}};
const PairExports<Mox16s, Mox8u> k16s8u = {"16s8u",
                                           {moxiReduceBits_16s8u_C1R, moxiReduceBits_16s8u_C3R,
                                            moxiReduceBits_16s8u_AC4R, moxiReduceBits_16s8u_C4R}};
const PairExports<Mox32f, Mox16u> k32f16u = {
    "32f16u",
    {moxiReduceBits_32f16u_C1R, moxiReduceBits_32f16u_C3R, moxiReduceBits_32f16u_AC4R,
     moxiReduceBits_32f16u_C4R}};
const PairExports<Mox32f, Mox16s> k32f16s = {
    "32f16s",
    {moxiReduceBits_32f16s_C1R, moxiReduceBits_32f16s_C3R, moxiReduceBits_32f16s_AC4R,
     moxiReduceBits_32f16s_C4R}};
const PairExports<Mox32f, Mox8u> k32f8u = {"32f8u",
                                           {moxiReduceBits_32f8u_C1R, moxiReduceBits_32f8u_C3R,
                                            moxiReduceBits_32f8u_AC4R, moxiReduceBits_32f8u_C4R}};

// Runs f(exports) for every type pair.
template <class F>
void ForEachPair(F&& f) {
  f(k8u);
  f(k16u);
  f(k16s);
  f(k16u8u);
  f(k16s8u);
  f(k32f16u);
  f(k32f16s);
  f(k32f8u);
}

// ---- sample data ---------------------------------------------------------------------------

template <class S>
S Sample(moxtest::Rng& rng) {
  if constexpr (std::is_same_v<S, float>) {
    static const float kSpecial[] = {0.0f,
                                     1.0f,
                                     0.5f,
                                     0.25f,
                                     0.75f,
                                     1.0f / 3.0f,
                                     1e-8f,
                                     -0.7f,
                                     1.5f,
                                     2.0f,
                                     1e10f,
                                     -1e10f,
                                     65536.0f,
                                     -65536.0f,
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN()};
    const uint32_t r = rng.next();
    if (r % 8 == 0) return kSpecial[(r >> 8) % (sizeof(kSpecial) / sizeof(kSpecial[0]))];
    return -0.1f + 1.2f * static_cast<float>(rng.next() >> 8) / 16777216.0f;
  } else {
    const uint32_t r = rng.next();
    if (r % 16 == 0)
      return (r >> 8) & 1 ? std::numeric_limits<S>::max() : std::numeric_limits<S>::min();
    return static_cast<S>(rng.next() >> 7);
  }
}

template <class S>
std::vector<moxtest::Misalign> MisalignsFor() {
  const int e = sizeof(S) == 1 ? 1 : static_cast<int>(sizeof(S));
  return {{0, 0}, {e, 3 * e}, {8, 0}};
}

struct Case {
  Method method;
  int noise;
  int levels8, levels16;  // for 8-bit and 16-bit destinations
};

const std::vector<Case> kCases = {
    {Method::Off, 0, 3, 4},
    {Method::Off, 0, 256, 65536},
    {Method::Off, 40, 8, 1000},
    {Method::Ordered, 0, 8, 12},
    {Method::Ordered, 37, 4, 257},
    {Method::Ordered, 20, 8, 12},
    {Method::Ordered, 100, 256, 65536},
    {Method::Ordered, 1, 2, 2},
    {Method::FloydSteinberg, 0, 2, 23},
    {Method::FloydSteinberg, 50, 32, 1000},
    {Method::FloydSteinberg, 100, 2, 258},
    {Method::JJN, 0, 5, 300},
    {Method::JJN, 13, 256, 65536},
    {Method::Stucki, 0, 17, 42},
    {Method::Stucki, 100, 2, 2},
};

std::string CaseName(const Case& c, int levels) {
  return "method " + std::to_string(static_cast<int>(c.method)) + " noise " +
         std::to_string(c.noise) + " levels " + std::to_string(levels);
}

// Fills a plane's region with the samples of im.src / im.dst.
template <class T>
void Put(moxtest::Plane& p, const std::vector<T>& v, int rowElems) {
  for (int y = 0; y < p.rows(); ++y)
    std::memcpy(p.row(y), v.data() + static_cast<size_t>(y) * rowElems, rowElems * sizeof(T));
}
template <class T>
std::vector<T> Get(const moxtest::Plane& p, int rowElems) {
  std::vector<T> v(static_cast<size_t>(rowElems) * p.rows());
  for (int y = 0; y < p.rows(); ++y)
    std::memcpy(v.data() + static_cast<size_t>(y) * rowElems, p.row(y), rowElems * sizeof(T));
  return v;
}
template <class T>
std::vector<uint8_t> Bytes(const std::vector<T>& v) {
  std::vector<uint8_t> b(v.size() * sizeof(T));
  std::memcpy(b.data(), v.data(), b.size());
  return b;
}

// One case of a sweep: the destination reset to `before`, the reference and the export run under
// the control word csr (restored after), then the result, the bytes and both planes' guards.
template <class S, class D>
void RunAndCompare(ReduceFn<S, D> fn, moxtest::Plane& src, moxtest::Plane& dst,
                   const std::vector<D>& before, rbref::Image<S, D>& im, const Case& c, int levels,
                   unsigned csr) {
  const int e = rbref::Elems(im.lay);
  Put(dst, before, im.w * e);
  im.dst = before;
  const unsigned saved = _mm_getcsr();
  _mm_setcsr(csr);
  rbref::Reduce(im, c.method, levels - 1, c.noise);
  const MoxResult r =
      fn(reinterpret_cast<const S*>(src.data()), src.pitch(), reinterpret_cast<D*>(dst.data()),
         dst.pitch(), {im.w, im.h}, c.noise, static_cast<MoxiDitherMethod>(c.method), levels);
  _mm_setcsr(saved);
  ASSERT_EQ(r, moxOk);
  ASSERT_TRUE(moxtest::BytesEqual(dst.region(), Bytes(im.dst),
                                  im.w * e * static_cast<int>(sizeof(D)),
                                  e * static_cast<int>(sizeof(D))));
  ASSERT_TRUE(dst.guardsIntact());
  ASSERT_TRUE(src.guardsIntact());
}

// A zone's operands for layout `lay`: random source samples (from `seed`) in the source plane and
// in the reference image, and the destination's bytes as the zone set them up.
template <class S, class D>
struct ZoneImage {
  ZoneImage(const moxtest::Zone& z, Lay lay, uint32_t seed)
      : src(z.src(z.w * rbref::Elems(lay) * static_cast<int>(sizeof(S)), z.h)),
        dst(z.dst(z.w * rbref::Elems(lay) * static_cast<int>(sizeof(D)), z.h)) {
    const int e = rbref::Elems(lay);
    im.w = z.w;
    im.h = z.h;
    im.lay = lay;
    moxtest::Rng rng(seed);
    im.src.resize(static_cast<size_t>(z.w) * z.h * e);
    for (auto& v : im.src) v = Sample<S>(rng);
    Put(src, im.src, z.w * e);
    before = Get<D>(dst, z.w * e);
  }
  moxtest::Plane src, dst;
  rbref::Image<S, D> im;
  std::vector<D> before;
};

template <class S, class D>
void SweepPair(const PairExports<S, D>& pe) {
  using T = rbref::Types<S, D>;
  moxtest::SweepAxes axes;
  axes.widths = {1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 33};
  axes.heights = {1, 2, 5};
  axes.misaligns = MisalignsFor<S>();
  axes.pageWidths = moxtest::PageWidths({8, 4, 1});
  axes.pageHeights = {2};
  for (int li = 0; li < 4; ++li) {
    const Lay lay = kLays[li];
    moxtest::Sweep(ExportName(pe.types, lay), axes, [&](const moxtest::Zone& z) {
      ZoneImage<S, D> zi(z, lay, z.seed * 7919u + 13u * li);
      for (const Case& c : kCases) {
        const int levels = T::kDst8 ? c.levels8 : c.levels16;
        SCOPED_TRACE(CaseName(c, levels));
        ASSERT_NO_FATAL_FAILURE(
            RunAndCompare(pe.fn[li], zi.src, zi.dst, zi.before, zi.im, c, levels, _mm_getcsr()));
      }
    });
  }
}

TEST(ReduceBits, ReferenceSweep8u) { SweepPair(k8u); }
TEST(ReduceBits, ReferenceSweep16u) { SweepPair(k16u); }
TEST(ReduceBits, ReferenceSweep16s) { SweepPair(k16s); }
TEST(ReduceBits, ReferenceSweep16u8u) { SweepPair(k16u8u); }
TEST(ReduceBits, ReferenceSweep16s8u) { SweepPair(k16s8u); }
TEST(ReduceBits, ReferenceSweep32f16u) { SweepPair(k32f16u); }
TEST(ReduceBits, ReferenceSweep32f16s) { SweepPair(k32f16s); }
TEST(ReduceBits, ReferenceSweep32f8u) { SweepPair(k32f8u); }

// ---- error diffusion over many rows ---------------------------------------------------------

// The diffusion kernels convert rows in groups, each row a few pixels behind the one before, and
// the rows left over after the groups one or two at a time. Row counts (channels times height)
// over several groups with every remainder, widths from one pixel to past the skew of a group
// (where each row's elements are read and written four at a time), each weighting with and without
// noise, each under one of the four rounding modes.
const std::vector<Case> kDiffusionCases = {
    {Method::FloydSteinberg, 0, 5, 37}, {Method::FloydSteinberg, 40, 3, 300},
    {Method::JJN, 0, 9, 1000},          {Method::JJN, 25, 2, 5},
    {Method::Stucki, 0, 4, 23},         {Method::Stucki, 60, 33, 65536},
};

template <class S, class D>
void DiffusionRowsSweep(const PairExports<S, D>& pe) {
  using T = rbref::Types<S, D>;
  const unsigned kModes[4] = {_MM_ROUND_NEAREST, _MM_ROUND_DOWN, _MM_ROUND_UP,
                              _MM_ROUND_TOWARD_ZERO};
  for (int li : {0, 1}) {  // C1: one row per line of the image; C3: three channel passes
    const Lay lay = kLays[li];
    moxtest::SweepAxes axes;
    axes.widths = {1, 2, 3, 4, 5, 6, 7, 9, 41, 79, 102};
    if (li == 0) {
      axes.heights = {};
      for (int h = 1; h <= 50; ++h) axes.heights.push_back(h);
      axes.heights.push_back(77);
    } else {
      axes.heights = {3, 5, 7, 8, 9, 11, 13, 17, 25};
    }
    axes.pitches = {moxtest::Pitch::Tight, moxtest::Pitch::NegativePadded};
    axes.misaligns = {{static_cast<int>(sizeof(S)), 3 * static_cast<int>(sizeof(D))}};
    axes.pageWidths = {1, 5, 102};
    axes.pageHeights = {29};
    moxtest::Sweep(ExportName(pe.types, lay), axes, [&](const moxtest::Zone& z) {
      ZoneImage<S, D> zi(z, lay, z.seed * 104729u + 7u * li);
      const unsigned saved = _mm_getcsr();
      for (size_t ci = 0; ci < kDiffusionCases.size(); ++ci) {
        const Case& c = kDiffusionCases[ci];
        const int levels = T::kDst8 ? c.levels8 : c.levels16;
        const unsigned mode = kModes[(z.seed + ci) % 4];
        SCOPED_TRACE(CaseName(c, levels) + " rounding " + std::to_string(mode >> 13));
        ASSERT_NO_FATAL_FAILURE(RunAndCompare(pe.fn[li], zi.src, zi.dst, zi.before, zi.im, c,
                                              levels, (saved & ~_MM_ROUND_MASK) | mode));
      }
    });
  }
}

TEST(ReduceBits, DiffusionRowGroups8u) { DiffusionRowsSweep(k8u); }
TEST(ReduceBits, DiffusionRowGroups16u) { DiffusionRowsSweep(k16u); }
TEST(ReduceBits, DiffusionRowGroups16s) { DiffusionRowsSweep(k16s); }
TEST(ReduceBits, DiffusionRowGroups16u8u) { DiffusionRowsSweep(k16u8u); }
TEST(ReduceBits, DiffusionRowGroups16s8u) { DiffusionRowsSweep(k16s8u); }
TEST(ReduceBits, DiffusionRowGroups32f16u) { DiffusionRowsSweep(k32f16u); }
TEST(ReduceBits, DiffusionRowGroups32f16s) { DiffusionRowsSweep(k32f16s); }
TEST(ReduceBits, DiffusionRowGroups32f8u) { DiffusionRowsSweep(k32f8u); }

// Rows wider than the 1024-entry noise tables, and the first rows of a channel pass starting with
// the previous pass's errors, on a larger image.
TEST(ReduceBits, WideRowsReuseTheNoiseTables) {
  const int w = 1500, h = 3;
  rbref::Image<Mox8u, Mox8u> im;
  im.w = w;
  im.h = h;
  im.lay = Lay::C3;
  moxtest::Rng rng(5);
  im.src.resize(static_cast<size_t>(w) * h * 3);
  for (auto& s : im.src) s = rng.byte();
  for (const Case& c : {Case{Method::Ordered, 60, 4, 4}, Case{Method::FloydSteinberg, 30, 4, 4},
                        Case{Method::Stucki, 70, 6, 6}}) {
    SCOPED_TRACE(CaseName(c, c.levels8));
    im.dst.assign(im.src.size(), 0);
    std::vector<Mox8u> got = im.dst;
    rbref::Reduce(im, c.method, c.levels8 - 1, c.noise);
    ASSERT_EQ(moxiReduceBits_8u_C3R(im.src.data(), 3 * w, got.data(), 3 * w, {w, h}, c.noise,
                                    static_cast<MoxiDitherMethod>(c.method), c.levels8),
              moxOk);
    EXPECT_TRUE(moxtest::BytesEqual(got, im.dst, 3 * w, 3));
  }
}

// ---- documented examples -------------------------------------------------------------------

TEST(ReduceBits, NoiseTablesOfTheGenerator) {
  const auto I = rbref::IndexTable();
  const uint16_t want[16] = {0,   133, 216, 412, 361, 758, 844, 242,
                             783, 550, 993, 553, 29,  62,  264, 982};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(I[i], want[i]) << i;
  const auto R = rbref::ThresholdTable(-0.4f, 0.4f);
  const float wantR[6] = {-0.39923501f,   -0.295872539f, -0.230634987f,
                          -0.0774591863f, -0.117642611f, 0.192720473f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(R[i], wantR[i], 1e-7f) << i;
}

template <class S, class D>
std::vector<D> Reduce(ReduceFn<S, D> fn, const std::vector<S>& src, int w, int h, int e, Method m,
                      int noise, int levels) {
  std::vector<D> dst(src.size(), 0);
  const int sp = w * e * static_cast<int>(sizeof(S)), dp = w * e * static_cast<int>(sizeof(D));
  EXPECT_EQ(
      fn(src.data(), sp, dst.data(), dp, {w, h}, noise, static_cast<MoxiDitherMethod>(m), levels),
      moxOk);
  return dst;
}

TEST(ReduceBits, OrderedDitherExamples) {
  // 8u, levelCount 4, row 0: a sample 100 writes 170, 85, 170, 85.
  EXPECT_EQ(
      Reduce(moxiReduceBits_8u_C1R, std::vector<Mox8u>(4, 100), 4, 1, 1, Method::Ordered, 0, 4),
      (std::vector<Mox8u>{170, 85, 170, 85}));
  // 8u C1, all 255, levelCount 8, row 0: 255, 254, 254, 254, 255.
  EXPECT_EQ(
      Reduce(moxiReduceBits_8u_C1R, std::vector<Mox8u>(5, 255), 5, 1, 1, Method::Ordered, 0, 8),
      (std::vector<Mox8u>{255, 254, 254, 254, 255}));
  // 16u8u and 16s8u with maximum sources and levelCount 12 write 255 five times.
  EXPECT_EQ(Reduce(moxiReduceBits_16u8u_C1R, std::vector<Mox16u>(5, 65535), 5, 1, 1,
                   Method::Ordered, 0, 12),
            std::vector<Mox8u>(5, 255));
  EXPECT_EQ(Reduce(moxiReduceBits_16s8u_C1R, std::vector<Mox16s>(5, 32767), 5, 1, 1,
                   Method::Ordered, 0, 12),
            std::vector<Mox8u>(5, 255));
  // 8u, levelCount 2: thresholds 0, 136, 34, 170 in row 0.
  EXPECT_EQ(Reduce(moxiReduceBits_8u_C1R, std::vector<Mox8u>{1, 137, 35, 171, 0, 136, 34, 170}, 8,
                   1, 1, Method::Ordered, 0, 2),
            (std::vector<Mox8u>{255, 255, 255, 255, 0, 0, 0, 0}));
  // 32f8u, levelCount 8 writes the levels 0, 36, 72, 109, 145, 182, 218, 255 (index-0 column).
  std::vector<float> lv;
  for (int k = 0; k < 8; ++k) {
    lv.push_back(k / 7.0f);
    lv.push_back(0);
    lv.push_back(0);
    lv.push_back(0);
  }
  const auto out = Reduce(moxiReduceBits_32f8u_C1R, lv, 32, 1, 1, Method::Ordered, 0, 8);
  const int want[8] = {0, 36, 72, 109, 145, 182, 218, 255};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(out[4 * k], want[k]) << k;
  // Float sources far outside 0..1 saturate.
  EXPECT_EQ(Reduce(moxiReduceBits_32f16u_C1R, std::vector<float>{65536.0f, -65536.0f}, 2, 1, 1,
                   Method::Ordered, 0, 5),
            (std::vector<Mox16u>{65535, 0}));
  EXPECT_EQ(Reduce(moxiReduceBits_32f8u_C1R, std::vector<float>{16777216.0f, -2.0f}, 2, 1, 1,
                   Method::Ordered, 0, 5),
            (std::vector<Mox8u>{255, 0}));
  EXPECT_EQ(Reduce(moxiReduceBits_32f16s_C1R, std::vector<float>{1.5f, -2.0f}, 2, 1, 1,
                   Method::Ordered, 30, 5),
            (std::vector<Mox16s>{32767, -32768}));
}

TEST(ReduceBits, NoDitherExamples) {
  std::vector<Mox8u> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<Mox8u>(i);
  const auto two = Reduce(moxiReduceBits_8u_C1R, all, 256, 1, 1, Method::Off, 0, 2);
  const auto three = Reduce(moxiReduceBits_8u_C1R, all, 256, 1, 1, Method::Off, 0, 3);
  const auto same = Reduce(moxiReduceBits_8u_C1R, all, 256, 1, 1, Method::Off, 0, 256);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(two[i], i < 128 ? 0 : 255) << i;
    EXPECT_EQ(three[i], i < 64 ? 0 : (i < 192 ? 127 : 255)) << i;
    EXPECT_EQ(same[i], i) << i;
  }
  EXPECT_EQ(Reduce(moxiReduceBits_16u_C1R, std::vector<Mox16u>{10922, 10923, 32767, 65535}, 4, 1, 1,
                   Method::Off, 0, 4),
            (std::vector<Mox16u>{0, 21845, 21845, 65535}));
  EXPECT_EQ(Reduce(moxiReduceBits_16u_C1R, std::vector<Mox16u>{257, 256, 65535}, 3, 1, 1,
                   Method::Off, 0, 65536),
            (std::vector<Mox16u>{256, 256, 65535}));
  EXPECT_EQ(Reduce(moxiReduceBits_16s_C1R, std::vector<Mox16s>{-32768, -1, 0, 32767}, 4, 1, 1,
                   Method::Off, 0, 2),
            (std::vector<Mox16s>{-32768, -32768, 32767, 32767}));
  EXPECT_EQ(
      Reduce(moxiReduceBits_32f8u_C1R, std::vector<float>{0.25f, 0.75f, 0.2500001f, 1.5f, -0.7f}, 5,
             1, 1, Method::Off, 0, 3),
      (std::vector<Mox8u>{0, 127, 127, 255, 0}));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(Reduce(moxiReduceBits_32f8u_C1R, std::vector<float>{nan}, 1, 1, 1, Method::Off, 0, 3),
            (std::vector<Mox8u>{0}));
  EXPECT_EQ(
      Reduce(moxiReduceBits_32f16s_C1R, std::vector<float>{nan, -0.7f}, 2, 1, 1, Method::Off, 0, 3),
      (std::vector<Mox16s>{32767, -32768}));
  EXPECT_EQ(
      Reduce(moxiReduceBits_32f16u_C1R, std::vector<float>{nan, 1.5f}, 2, 1, 1, Method::Off, 0, 3),
      (std::vector<Mox16u>{65535, 65535}));
}

// A float sample whose product with the level count leaves the int32 range saturates like any other
// sample outside 0..1 (the unguarded conversion would give the opposite end).
TEST(ReduceBits, NoDitherHugeFloatsSaturate) {
  for (int levels : {2, 3, 256}) {
    EXPECT_EQ(Reduce(moxiReduceBits_32f8u_C1R, std::vector<float>{1e10f, -1e10f, 3e9f}, 3, 1, 1,
                     Method::Off, 0, levels),
              (std::vector<Mox8u>{255, 0, 255}));
  }
  EXPECT_EQ(Reduce(moxiReduceBits_32f16s_C1R, std::vector<float>{1e10f, -1e10f, -40000.0f}, 3, 1, 1,
                   Method::Off, 0, 65536),
            (std::vector<Mox16s>{32767, -32768, -32768}));
  EXPECT_EQ(Reduce(moxiReduceBits_32f16u_C1R, std::vector<float>{1e10f, -1e10f, -40000.0f}, 3, 1, 1,
                   Method::Off, 0, 65536),
            (std::vector<Mox16u>{65535, 0, 0}));
}

TEST(ReduceBits, DiffusionExamples) {
  // levelCount 256 on 8u: step and scale 1, the output equals the input, errors 0.
  std::vector<Mox8u> ramp(64);
  for (int i = 0; i < 64; ++i) ramp[i] = static_cast<Mox8u>(4 * i);
  for (Method m : {Method::FloydSteinberg, Method::JJN, Method::Stucki})
    EXPECT_EQ(Reduce(moxiReduceBits_8u_C1R, ramp, 16, 4, 1, m, 0, 256), ramp);
  // A 16s sample -32768 with zero errors is level 0, written -32768.
  EXPECT_EQ(Reduce(moxiReduceBits_16s_C1R, std::vector<Mox16s>{-32768}, 1, 1, 1,
                   Method::FloydSteinberg, 0, 5),
            (std::vector<Mox16s>{-32768}));
  // A float sample 1e-8 stores the minimum; Floyd-Steinberg drops its error, Stucki keeps it.
  EXPECT_EQ(Reduce(moxiReduceBits_32f8u_C1R, std::vector<float>{1e-8f, 0.5f}, 2, 1, 1,
                   Method::FloydSteinberg, 0, 3),
            (std::vector<Mox8u>{0, 128}));  // 0.5 on level 1: trunc(q * 255 + 0.5)
  // Jarvis-Judice-Ninke and Stucki truncate without the 0.5: 0.5 with levelCount 3 gives 127.
  EXPECT_EQ(Reduce(moxiReduceBits_32f8u_C1R, std::vector<float>{0.5f}, 1, 1, 1, Method::JJN, 0, 3),
            (std::vector<Mox8u>{127}));
  // A NaN sample writes the minimum and does not spread.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (Method m : {Method::FloydSteinberg, Method::Stucki})
    EXPECT_EQ(Reduce(moxiReduceBits_32f16s_C1R, std::vector<float>{nan, 1.0f, 0.0f, nan}, 2, 2, 1,
                     m, 0, 9),
              (std::vector<Mox16s>{-32768, 32767, -32768, -32768}));
}

// Sums of the same errors in another order can round the last bit apart. With float sources a
// sample can be placed where that decides a pixel's level (with integer sources such images are
// too rare to find): there the rows follow the documented order (Floyd-Steinberg order B for the
// float pairs; the partial sums of Jarvis-Judice-Ninke and Stucki, not a plain left-to-right sum).
template <class D>
void CheckSumOrder(ReduceFn<float, D> fn, Method method) {
  using T = rbref::Types<float, D>;
  const int w = 5, h = 3, levels = 8;
  float step, scale;
  T::Levels(levels - 1, step, scale);
  moxtest::Rng rng(77);
  int found = 0;
  for (int attempt = 0; attempt < 2000 && found < 3; ++attempt) {
    rbref::Image<float, D> a;
    a.w = w;
    a.h = h;
    for (int i = 0; i < w * h; ++i)
      a.src.push_back(0.05f + 0.9f * static_cast<float>(rng.next() >> 8) / 16777216.0f);
    a.dst.assign(w * h, 0);
    rbref::Probe probe{2, 2};
    {
      rbref::Image<float, D> scratch = a;
      rbref::Diffusion(scratch, levels - 1, 0, method, false, &probe);
    }
    if (probe.e == probe.eOther) continue;
    // The probed pixel's own sample does not change its sums: put it where the two sums give
    // different levels.
    auto level = [&](float v) { return rbref::Quant(v, 0.5f * step, step, scale); };
    float s = (std::floor(0.5f * levels) + 0.5f) * step - probe.e;
    for (int k = 0; k < 64 && level(s + probe.e) == level(s + probe.eOther); ++k)
      s = std::nextafter(s, 0.0f);
    a.src[2 * w + 2] = s;
    rbref::Image<float, D> other = a;
    rbref::Diffusion(a, levels - 1, 0, method);
    rbref::Diffusion(other, levels - 1, 0, method, true);
    if (a.dst == other.dst) continue;
    ++found;
    EXPECT_EQ(Reduce(fn, a.src, w, h, 1, method, 0, levels), a.dst);
  }
  EXPECT_GT(found, 0) << "no image tells the orders apart";
}

TEST(ReduceBits, ErrorSumOrders) {
  for (Method m : {Method::FloydSteinberg, Method::JJN, Method::Stucki}) {
    SCOPED_TRACE("method " + std::to_string(static_cast<int>(m)));
    CheckSumOrder(moxiReduceBits_32f8u_C1R, m);
    CheckSumOrder(moxiReduceBits_32f16u_C1R, m);
    CheckSumOrder(moxiReduceBits_32f16s_C1R, m);
  }
}

// A diffused three-channel image differs from its channels diffused on their own: each channel pass
// starts with the errors the previous one left.
TEST(ReduceBits, ChannelPassesCarryTheirErrors) {
  const int w = 6, h = 4;
  std::vector<Mox8u> rgb(3 * w * h), plane(w * h);
  moxtest::Rng rng(9);
  for (auto& v : rgb) v = rng.byte();
  for (Method m : {Method::FloydSteinberg, Method::Stucki}) {
    const auto joint = Reduce(moxiReduceBits_8u_C3R, rgb, w, h, 3, m, 0, 3);
    bool differs = false;
    for (int c = 1; c < 3; ++c) {
      for (int i = 0; i < w * h; ++i) plane[i] = rgb[3 * i + c];
      const auto alone = Reduce(moxiReduceBits_8u_C1R, plane, w, h, 1, m, 0, 3);
      for (int i = 0; i < w * h; ++i) differs |= alone[i] != joint[3 * i + c];
    }
    EXPECT_TRUE(differs);
  }
}

// ---- steps of odd pitches ------------------------------------------------------------------

// The dithered kernels step rows by the element pitch (the byte pitch divided by 2 toward zero),
// the no-dither kernel by the byte pitch itself.
TEST(ReduceBits, OddPitchesStepByElementsWhenDithered) {
  for (int pitch : {201, -201}) {
    SCOPED_TRACE("pitch " + std::to_string(pitch));
    const int w = 3, h = 3, span = 2 * 201 + 2 * w + 16;
    std::vector<uint8_t> src(span + 400, 0), dst(span + 400, 0);
    const ptrdiff_t row0 = pitch > 0 ? 200 : 200 + 2 * 201;
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 37 + 11);
    for (Method m : {Method::Off, Method::Ordered, Method::FloydSteinberg}) {
      std::fill(dst.begin(), dst.end(), 0);
      const ptrdiff_t step = m == Method::Off ? pitch : pitch / 2 * 2;
      // The reference reads and writes the rows where the kernel addresses them.
      rbref::Image<Mox16u, Mox16u> im;
      im.w = w;
      im.h = h;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          Mox16u v;
          std::memcpy(&v, src.data() + row0 + y * step + 2 * x, 2);
          im.src.push_back(v);
        }
      im.dst.assign(w * h, 0);
      rbref::Reduce(im, m, 4, 0);
      std::vector<uint8_t> want(dst.size(), 0);
      for (int y = 0; y < h; ++y) std::memcpy(want.data() + row0 + y * step, &im.dst[y * w], 2 * w);
      ASSERT_EQ(moxiReduceBits_16u_C1R(reinterpret_cast<const Mox16u*>(src.data() + row0), pitch,
                                       reinterpret_cast<Mox16u*>(dst.data() + row0), pitch, {w, h},
                                       0, static_cast<MoxiDitherMethod>(m), 5),
                moxOk);
      EXPECT_EQ(dst, want) << "method " << static_cast<int>(m);
    }
  }
}

// ---- checks --------------------------------------------------------------------------------

struct ErrArgs : moxtest::Watched {
  moxtest::Plane src{64, 4}, dst{64, 4};
  const void* s;
  void* d;
  MoxImageSize size{4, 4};
  int noise = 10, method = 1, levels = 2;
  ErrArgs() : s(src.data()), d(dst.data()) {
    watch(src);
    watch(dst);
  }
};

template <class S, class D>
void CheckOrder(const PairExports<S, D>& pe) {
  using T = rbref::Types<S, D>;
  using Step = moxtest::ErrorStep<ErrArgs>;
  const std::vector<Step> steps = {
      {"null src", [](ErrArgs& a) { a.s = nullptr; }, moxErrNullPointer},
      {"null dst", [](ErrArgs& a) { a.d = nullptr; }, moxErrNullPointer},
      {"null dst, width 0",
       [](ErrArgs& a) {
         a.d = nullptr;
         a.size.width = 0;
       },
       moxErrNullPointer},
      {"width 0", [](ErrArgs& a) { a.size.width = 0; }, moxErrBadSize},
      {"height -1, noise 200",
       [](ErrArgs& a) {
         a.size.height = -1;
         a.noise = 200;
       },
       moxErrBadSize},
      {"noise 101", [](ErrArgs& a) { a.noise = 101; }, moxErrNoiseOutOfRange},
      {"noise -1, method 0",
       [](ErrArgs& a) {
         a.noise = -1;
         a.method = 0;
       },
       moxErrNoiseOutOfRange},
      {"noise 200, levels 0",
       [](ErrArgs& a) {
         a.noise = 200;
         a.levels = 0;
       },
       moxErrNoiseOutOfRange},
      {"levels 1", [](ErrArgs& a) { a.levels = 1; }, moxErrLevelsOutOfRange},
      {"levels above the top", [](ErrArgs& a) { a.levels = T::kMaxLevels + 1; },
       moxErrLevelsOutOfRange},
      {"levels -5, method 7",
       [](ErrArgs& a) {
         a.levels = -5;
         a.method = 7;
       },
       moxErrLevelsOutOfRange},
      {"method 5", [](ErrArgs& a) { a.method = 5; }, moxErrBadArgument},
      {"method -1", [](ErrArgs& a) { a.method = -1; }, moxErrBadArgument},
  };
  for (int li = 0; li < 4; ++li)
    moxtest::CheckErrorOrder(
        ExportName(pe.types, kLays[li]), steps, [] { return ErrArgs(); },
        [&](ErrArgs& a) {
          return pe.fn[li](static_cast<const S*>(a.s), 64, static_cast<D*>(a.d), 64, a.size,
                           a.noise, static_cast<MoxiDitherMethod>(a.method), a.levels);
        });
}

TEST(ReduceBits, CheckOrder) {
  ForEachPair([](const auto& pe) { CheckOrder(pe); });
}

// ---- scratch memory ------------------------------------------------------------------------

struct AllocCase {
  Method method;
  int noise;
  int allocations;  // R, I, two generator states, then the error lines
};

TEST(ReduceBits, EachFailedAllocationReleasesEverything) {
  const std::vector<AllocCase> cases = {
      {Method::Off, 50, 0},           {Method::Ordered, 0, 0},        {Method::Ordered, 50, 4},
      {Method::FloydSteinberg, 0, 1}, {Method::FloydSteinberg, 5, 5}, {Method::JJN, 0, 1},
      {Method::Stucki, 100, 5},
  };
  const int w = 7, h = 3;
  std::vector<float> src(4 * w * h, 0.3f);
  for (const AllocCase& c : cases) {
    for (int li = 0; li < 4; ++li) {
      SCOPED_TRACE("method " + std::to_string(static_cast<int>(c.method)) + " noise " +
                   std::to_string(c.noise) + " " + rbref::LayName(kLays[li]));
      const std::vector<Mox16s> fill(4 * w * h, 1234);
      std::vector<Mox16s> dst;
      const int n = moxtest::ForEachFailedAllocation(
          moxErrNoMemory, [&] { dst = fill; },
          [&] {
            return k32f16s.fn[li](src.data(), 16 * w, dst.data(), 8 * w, {w, h}, c.noise,
                                  static_cast<MoxiDitherMethod>(c.method), 9);
          },
          [&] { EXPECT_EQ(dst, fill) << "written after a failed allocation"; });
      EXPECT_EQ(n, c.allocations);
    }
  }
}

// The scratch comes in the documented order: R (1024 floats), I (1024 indices), the two
// generator states (56-byte records), then the error lines (2 (w + 2) or 3 (w + 4) floats).
TEST(ReduceBits, AllocationOrderAndSizes) {
  const int w = 7, h = 2;
  std::vector<Mox8u> src(w * h, 100), dst(w * h, 0);
  const std::vector<std::pair<Method, std::vector<int>>> cases = {
      {Method::FloydSteinberg, {4096, 2048, 56, 56, 2 * (w + 2) * 4}},
      {Method::Stucki, {4096, 2048, 56, 56, 3 * (w + 4) * 4}},
      {Method::Ordered, {4096, 2048, 56, 56}},
  };
  for (const auto& [method, lengths] : cases)
    for (size_t k = 0; k < lengths.size(); ++k) {
      moxtest::FailNthMalloc(static_cast<int>(k) + 1);
      EXPECT_EQ(moxiReduceBits_8u_C1R(src.data(), w, dst.data(), w, {w, h}, 30,
                                      static_cast<MoxiDitherMethod>(method), 4),
                moxErrNoMemory);
      EXPECT_EQ(moxtest::LastMallocLength(), lengths[k])
          << "method " << static_cast<int>(method) << ", allocation " << k + 1;
      moxtest::FailNthMalloc(0);
    }
}

// An error-line block whose byte count exceeds the int32 range is a failed allocation; the rows are
// never reached.
TEST(ReduceBits, ErrorLinesTooLargeFail) {
  Mox8u src[4] = {}, dst[4] = {};
  for (Method m : {Method::FloydSteinberg, Method::JJN}) {
    moxtest::FailNthMalloc(0);
    const int live = moxtest::LiveBlocks();
    EXPECT_EQ(moxiReduceBits_8u_C1R(src, 4, dst, 4, {INT32_MAX, 1}, 0,
                                    static_cast<MoxiDitherMethod>(m), 4),
              moxErrNoMemory);
    EXPECT_EQ(moxiReduceBits_8u_C1R(src, 4, dst, 4, {300000000, 1}, 7,
                                    static_cast<MoxiDitherMethod>(m), 4),
              moxErrNoMemory);
    EXPECT_EQ(moxtest::LiveBlocks(), live);
  }
  EXPECT_EQ(dst[0], 0);
}

}  // namespace
