// The AHD demosaic exports against the whole-image reference of ahd_reference.h: every pattern,
// regions at edges and corners, small images, odd and negative pitches, guard bytes on the
// destination and the scratch, the result codes in order, and a quality comparison.
// The kernels' SSSE3 forms are instantiated here beside their scalar forms.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "bayer/ahd_engine.h"
#include "bayer/ahd_reference.h"
#include "moxcc.h"
#include "support/harness.h"

namespace {

using ahdref::Rect;

template <typename T>
struct Api;
template <>
struct Api<uint8_t> {
  static constexpr const char* kName = "moxiDemosaicAHD_8u_C1C3R";
  static MoxResult Call(const uint8_t* s, MoxImageRect r, MoxImageSize z, int sp, uint8_t* d,
                        int dp, int pat, uint8_t* w, int wp) {
    return moxiDemosaicAHD_8u_C1C3R(s, r, z, sp, d, dp, static_cast<MoxiCfaPattern>(pat), w, wp);
  }
};
template <>
struct Api<uint16_t> {
  static constexpr const char* kName = "moxiDemosaicAHD_16u_C1C3R";
  static MoxResult Call(const uint8_t* s, MoxImageRect r, MoxImageSize z, int sp, uint8_t* d,
                        int dp, int pat, uint8_t* w, int wp) {
    return moxiDemosaicAHD_16u_C1C3R(
        reinterpret_cast<const uint16_t*>(s), r, z, sp, reinterpret_cast<uint16_t*>(d), dp,
        static_cast<MoxiCfaPattern>(pat), reinterpret_cast<uint16_t*>(w), wp);
  }
};

// A test image: flat patches, sharp edges, a ramp and some noise, so that ties (window sums
// of 0) and decided pixels both occur; 16-bit images use the whole range.
std::vector<int> MakeImage(int W, int H, int maxV, uint32_t seed, int pattern = -1) {
  std::mt19937 rng(seed);
  std::vector<int> s(W * H);
  const int kind = seed % 3;
  if (pattern >= 0) {
    // Blocks of saturated red, blue, yellow and cyan, mosaicked through the pattern: pure red
    // beside pure blue, where the 16-bit chroma distance passes 2^31.
    static const int kColours[4][3] = {{1, 0, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}};
    const int p0 = ahdref::PhaseOfPattern(pattern);
    const int bw = 2 + static_cast<int>(seed % 3);
    std::vector<int> block((W / bw + 1) * (H / bw + 1));
    for (int& b : block) b = static_cast<int>(rng() % 4);
    for (int r = 0; r < H; ++r)
      for (int c = 0; c < W; ++c) {
        const int band = block[(r / bw) * (W / bw + 1) + c / bw];
        s[r * W + c] = kColours[band][ahdref::SiteColour(p0, r, c)] * maxV;
      }
    return s;
  }
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c) {
      int v;
      if (kind == 0)
        v = static_cast<int>(rng() % (maxV + 1));
      else if (kind == 1)
        v = ((c / 3 + r / 4) & 1) ? maxV : (c * maxV) / (2 * W);
      else
        v = (c + r < (W + H) / 2 ? maxV / 5 : maxV - maxV / 7) + static_cast<int>(rng() % 3);
      s[r * W + c] = std::min(v, maxV);
    }
  return s;
}

// Byte buffers with a pitch of any sign; row 0 at `base`.
struct Pitched {
  std::vector<uint8_t> mem;
  uint8_t* base = nullptr;
  Pitched(int rowBytes, int rows, int pitch, uint8_t fill, int guard = 64) {
    const int ap = pitch < 0 ? -pitch : pitch;
    mem.assign(static_cast<size_t>(ap) * (rows - 1) + rowBytes + 2 * guard, fill);
    base = mem.data() + guard + (pitch < 0 ? static_cast<size_t>(ap) * (rows - 1) : 0);
  }
};

struct Case {
  int W, H;
  Rect region;
  int pattern;
  int srcExtra, dstExtra, workExtra;  // bytes added to the tight pitch (odd values included)
  bool srcNeg, dstNeg, workNeg;
  uint32_t seed;
  bool saturated = false;  // the saturated-colour image instead of MakeImage's mixed ones
};

template <typename T>
void RunCase(const Case& k) {
  constexpr int sz = sizeof(T);
  const int maxV = sz == 1 ? 255 : 65535;
  SCOPED_TRACE(testing::Message() << Api<T>::kName << " W=" << k.W << " H=" << k.H << " region ("
                                  << k.region.x << "," << k.region.y << "," << k.region.w << ","
                                  << k.region.h << ") pattern " << k.pattern << " pitches +"
                                  << k.srcExtra << (k.srcNeg ? "-" : "") << " +" << k.dstExtra
                                  << (k.dstNeg ? "-" : "") << " +" << k.workExtra
                                  << (k.workNeg ? "-" : ""));
  const std::vector<int> img = MakeImage(k.W, k.H, maxV, k.seed, k.saturated ? k.pattern : -1);
  Rect clip;
  const bool any = ahdref::Clip(k.region, k.W, k.H, &clip);
  const int w0 = any ? clip.w : 1, h0 = any ? clip.h : 1;

  int sp = k.W * sz + k.srcExtra;
  if (k.srcNeg) sp = -sp;
  Pitched src(k.W * sz, k.H, sp, 0x5A);
  for (int r = 0; r < k.H; ++r)
    for (int c = 0; c < k.W; ++c) {
      const T v = static_cast<T>(img[r * k.W + c]);
      std::memcpy(src.base + static_cast<intptr_t>(r) * sp + c * sz, &v, sz);
    }

  int dp = 3 * sz * w0 + k.dstExtra;
  if (k.dstNeg) dp = -dp;
  const uint8_t kDstFill = 0xA7;
  Pitched dst(3 * sz * w0, h0, dp, kDstFill);

  // The scratch rows as the kernels place them (the 16-bit pitch rounds toward zero to even).
  int wp = (w0 + 6) * sz + k.workExtra;
  if (k.workNeg) wp = -wp;
  const int step = sz == 2 ? (wp / 2) * 2 : wp;
  const int as = step < 0 ? -step : step;
  std::vector<uint8_t> workMem(static_cast<size_t>(as) * 29 + (w0 + 6) * sz + 128);
  std::mt19937 rng(k.seed * 7 + 1);
  for (uint8_t& b : workMem) b = static_cast<uint8_t>(rng());
  const std::vector<uint8_t> workBefore = workMem;
  uint8_t* work = workMem.data() + 64 + (step < 0 ? static_cast<size_t>(as) * 29 : 0);

  const std::vector<int> want = ahdref::Demosaic(img, k.W, k.H, k.pattern, k.region, sz == 2);
  moxtest::ForBothPaths(Api<T>::kName, [&](int) {
    std::fill(dst.mem.begin(), dst.mem.end(), kDstFill);
    std::copy(workBefore.begin(), workBefore.end(), workMem.begin());
    ASSERT_EQ(Api<T>::Call(src.base, {k.region.x, k.region.y, k.region.w, k.region.h}, {k.W, k.H},
                           sp, dst.base, dp, k.pattern, work, wp),
              moxOk);
    moxtest::Compared(Api<T>::kName);
    // Destination: the region's pixels equal the reference, every other byte is untouched.
    std::vector<bool> inside(dst.mem.size(), false);
    if (any)
      for (int r = 0; r < h0; ++r) {
        const intptr_t row = (dst.base - dst.mem.data()) + static_cast<intptr_t>(r) * dp;
        for (int i = 0; i < 3 * w0; ++i) {
          T got;
          std::memcpy(&got, dst.mem.data() + row + i * sz, sz);
          if (got != want[3 * w0 * r + i]) {
            ADD_FAILURE() << "pixel (" << clip.x + i / 3 << "," << clip.y + r << ") channel "
                          << i % 3 << ": got " << +got << " want " << want[3 * w0 * r + i];
            return;
          }
          for (int b = 0; b < sz; ++b) inside[row + i * sz + b] = true;
        }
      }
    for (size_t i = 0; i < dst.mem.size(); ++i)
      if (!inside[i] && dst.mem[i] != kDstFill) {
        ADD_FAILURE() << "destination byte written outside the region at offset " << i;
        return;
      }
    // Scratch: nothing outside samples 0 to w0 + 5 of the 30 rows is touched.
    std::vector<bool> rows(workMem.size(), false);
    for (int i = 0; i < 30; ++i)
      for (int b = 0; b < (w0 + 6) * sz; ++b)
        rows[(work - workMem.data()) + static_cast<intptr_t>(i) * step + b] = true;
    for (size_t i = 0; i < workMem.size(); ++i)
      if (!rows[i] && workMem[i] != workBefore[i]) {
        ADD_FAILURE() << "scratch byte written outside its rows at offset " << i;
        return;
      }
    if (!any) EXPECT_EQ(workMem, workBefore);
  });
}

std::vector<Case> ReferenceCases() {
  std::vector<Case> cases;
  const int sizes[][2] = {{5, 5},   {6, 6},   {5, 20},  {20, 5},  {7, 8},  {8, 8},
                          {12, 12}, {13, 13}, {16, 16}, {23, 19}, {38, 31}};
  uint32_t seed = 1;
  for (const auto& s : sizes) {
    const int W = s[0], H = s[1];
    const std::vector<Rect> regions = {{0, 0, W, H},
                                       {-3, -2, W + 5, H + 1},
                                       {2, 3, W - 3, H - 4},
                                       {0, 0, 3, H},
                                       {W - 3, 1, 10, 4},
                                       {1, H - 3, W, 10},
                                       {W / 3, H / 3, W / 2 + 1, H / 2 + 1},
                                       {5, 6, W - 9, H - 11}};
    for (const Rect& r : regions)
      for (int p = 0; p < 4; ++p) {
        const int v = (seed++) % 3;
        Case k{W, H, r, p, 0, 0, 0, false, false, false, seed};
        if (v == 1) k = {W, H, r, p, 3, 5, 1, false, true, false, seed};
        if (v == 2) k = {W, H, r, p, 1, 0, 3, true, false, true, seed};
        cases.push_back(k);
      }
  }
  return cases;
}

template <typename T>
void ReferenceSweep() {
  for (const Case& k : ReferenceCases()) {
    RunCase<T>(k);
    if (testing::Test::HasFailure()) return;
  }
}

TEST(DemosaicAhd8u, MatchesWholeImageReference) { ReferenceSweep<uint8_t>(); }

// The scratch pitch exactly w0 + 6 samples, odd, or negative: same pixels, nothing written past
// a row's w0 + 6 samples.
template <typename T>
void WorkPitches() {
  for (int extra : {0, 1, 2, 7})
    for (bool neg : {false, true})
      for (int w : {1, 2, 5, 9})
        RunCase<T>({17, 15, {3, 2, w, 11}, (extra + w) % 4, 1, 3, extra, neg, !neg, neg, 11u});
}
// Saturated colours side by side: the clamps of the colour candidates and large chroma steps.
template <typename T>
void SaturatedColours() {
  for (int p = 0; p < 4; ++p)
    for (uint32_t seed : {0u, 1u, 2u, 3u, 4u}) {
      Case k{29, 26, {0, 0, 29, 26}, p, 0, 0, 0, false, false, false, seed};
      k.saturated = true;
      RunCase<T>(k);
    }
}
TEST(DemosaicAhd8u, SaturatedColoursSideBySide) { SaturatedColours<uint8_t>(); }
TEST(DemosaicAhd16u, SaturatedColoursSideBySide) { SaturatedColours<uint16_t>(); }

TEST(DemosaicAhd8u, WorkPitchesAndOddWidths) { WorkPitches<uint8_t>(); }

template <typename T>
void ErrorOrder() {
  constexpr int sz = sizeof(T);
  const int W = 12, H = 10;
  std::vector<uint8_t> src(W * H * sz, 9), dst(3 * W * H * sz + 16, 0xEE),
      work(30 * (W + 6) * sz, 0xCD);
  const std::vector<uint8_t> dst0 = dst, work0 = work;
  const int sp = W * sz, dp = 3 * W * sz, wp = (W + 6) * sz;
  struct Step {
    const char* what;
    const uint8_t* s;
    uint8_t* d;
    MoxImageSize z;
    int pat;
    uint8_t* w;
    int wp;
    MoxImageRect r;
    MoxResult want;
  };
  uint8_t* d = dst.data();
  uint8_t* w = work.data();
  const MoxImageRect all{0, 0, W, H};
  const Step steps[] = {
      {"null src, width 3", nullptr, d, {3, H}, 1, w, wp, all, moxErrNullPointer},
      {"null dst", src.data(), nullptr, {W, H}, 9, w, wp, all, moxErrNullPointer},
      {"width 4, pattern 9", src.data(), d, {4, 100}, 9, w, wp, all, moxErrBadSize},
      {"height 4", src.data(), d, {W, 4}, 1, nullptr, 0, all, moxErrBadSize},
      {"pattern 4", src.data(), d, {W, H}, 4, nullptr, 0, all, moxErrBadArgument},
      {"pattern -1", src.data(), d, {W, H}, -1, w, wp, all, moxErrBadArgument},
      {"empty region, null work", src.data(), d, {W, H}, 0, nullptr, 0, {0, 0, 0, H}, moxOk},
      {"region at x = W", src.data(), d, {W, H}, 0, nullptr, 0, {W, 0, 3, H}, moxOk},
      {"region at y = H", src.data(), d, {W, H}, 0, w, -1, {0, H, 3, 3}, moxOk},
      {"null work", src.data(), d, {W, H}, 2, nullptr, wp, all, moxErrNullPointer},
      {"work pitch w0 + 5", src.data(), d, {W, H}, 2, w, wp - sz, all, moxErrBadPitch},
      {"work pitch -(w0 + 5)", src.data(), d, {W, H}, 3, w, -(wp - sz), all, moxErrBadPitch},
      {"work pitch 0", src.data(), d, {W, H}, 3, w, 0, all, moxErrBadPitch},
      {"clipped width sets the pitch",
       src.data(),
       d,
       {W, H},
       3,
       w,
       6 * sz + 3 * sz,
       {W - 3, 0, 50, H},
       moxOk},
  };
  moxtest::ForBothPaths(Api<T>::kName, [&](int) {
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      std::copy(dst0.begin(), dst0.end(), dst.begin());
      std::copy(work0.begin(), work0.end(), work.begin());
      EXPECT_EQ(Api<T>::Call(s.s, s.r, s.z, sp, s.d, dp, s.pat, s.w, s.wp), s.want);
      if (s.want != moxOk || s.r.width == 0 || s.r.x >= W || s.r.y >= H) {
        EXPECT_EQ(dst, dst0);
        EXPECT_EQ(work, work0);
      }
    }
  });
}
TEST(DemosaicAhd8u, ResultCodesInOrderNothingWritten) { ErrorOrder<uint8_t>(); }

// The reference cut reproduces the documented tiling examples (the library is compared with the
// reference pixel by pixel above, so the cut shows in its output).
TEST(DemosaicAhdTiles, DocumentedCuts) {
  using ahdref::Tile;
  auto cut = [](int W, int H, Rect r, int pat, bool sixteen) {
    std::vector<std::pair<Rect, int>> v;
    for (const Tile& t : ahdref::Tiles(r, W, H, pat, sixteen)) v.push_back({t.r, t.phase});
    return v;
  };
  using V = std::vector<std::pair<Rect, int>>;
  // 8-bit cut.
  EXPECT_EQ(cut(12, 12, {0, 0, 12, 12}, moxiCfaBGGR, false), (V{{{5, 5, 2, 2}, -1},
                                                                {{0, 0, 12, 5}, 2},
                                                                {{0, 7, 12, 5}, 3},
                                                                {{0, 5, 5, 2}, 3},
                                                                {{7, 5, 5, 2}, 0}}));
  EXPECT_EQ(cut(12, 12, {0, 0, 12, 12}, moxiCfaRGGB, false),
            (V{{{0, 0, 12, 6}, 0}, {{0, 6, 12, 6}, 0}}));
  EXPECT_EQ(cut(5, 5, {0, 0, 5, 5}, moxiCfaRGGB, false), (V{{{0, 0, 5, 5}, 0}}));
  EXPECT_EQ(cut(5, 20, {0, 0, 5, 20}, moxiCfaRGGB, false),
            (V{{{0, 0, 5, 6}, 0}, {{0, 14, 5, 6}, 0}, {{0, 6, 5, 8}, 0}}));
  EXPECT_EQ(cut(20, 20, {-3, -2, 10, 6}, moxiCfaRGGB, false), (V{{{0, 0, 10, 6}, 0}}));
  // 16-bit cut.
  EXPECT_EQ(cut(16, 16, {0, 0, 16, 16}, moxiCfaRGGB, true), (V{{{6, 6, 4, 4}, -1},
                                                               {{0, 0, 16, 6}, 0},
                                                               {{0, 10, 16, 6}, 0},
                                                               {{0, 6, 6, 4}, 0},
                                                               {{10, 6, 6, 4}, 0}}));
  EXPECT_EQ(cut(16, 16, {0, 0, 16, 16}, moxiCfaBGGR, true), (V{{{5, 5, 6, 6}, -1},
                                                               {{0, 0, 16, 5}, 2},
                                                               {{0, 11, 16, 5}, 3},
                                                               {{0, 5, 5, 6}, 3},
                                                               {{11, 5, 5, 6}, 0}}));
  EXPECT_EQ(cut(13, 13, {0, 0, 13, 13}, moxiCfaRGGB, true), (V{{{6, 6, 2, 2}, -1},
                                                               {{0, 0, 13, 6}, 0},
                                                               {{0, 8, 13, 5}, 0},
                                                               {{0, 6, 6, 2}, 0},
                                                               {{8, 6, 5, 2}, 0}}));
  EXPECT_EQ(cut(12, 12, {0, 0, 12, 12}, moxiCfaRGGB, true),
            (V{{{0, 0, 12, 6}, 0}, {{0, 6, 12, 6}, 0}}));
  EXPECT_EQ(cut(100, 100, {3, 3, 20, 20}, moxiCfaRGGB, true), (V{{{6, 6, 16, 16}, -1},
                                                                 {{3, 3, 20, 3}, 2},
                                                                 {{3, 22, 20, 1}, 3},
                                                                 {{3, 6, 3, 16}, 3},
                                                                 {{22, 6, 1, 16}, 0}}));
  EXPECT_EQ(cut(8, 8, {0, 0, 8, 8}, moxiCfaRGGB, true), (V{{{0, 0, 8, 6}, 0}, {{0, 2, 8, 6}, 0}}));
  EXPECT_EQ(cut(5, 5, {0, 0, 5, 5}, moxiCfaBGGR, true), (V{{{0, 0, 5, 5}, 2}, {{0, 0, 5, 5}, 2}}));
  EXPECT_EQ(cut(100, 100, {20, 0, 10, 2}, moxiCfaRGGB, true), (V{{{20, 0, 10, 2}, 0}}));
  EXPECT_EQ(cut(100, 100, {20, 97, 10, 3}, moxiCfaRGGB, true),
            (V{{{20, 97, 10, 1}, 1}, {{20, 97, 10, 3}, 1}}));
  EXPECT_EQ(cut(100, 100, {97, 20, 3, 10}, moxiCfaRGGB, true),
            (V{{{97, 20, 1, 10}, 3}, {{97, 20, 3, 10}, 3}}));
  EXPECT_EQ(cut(100, 100, {-2, -2, 4, 4}, moxiCfaRGGB, true), (V{{{0, 0, 4, 4}, 0}}));
}

// The documented per-pixel examples, on the library's own per-pixel forms.
TEST(DemosaicAhdPixel, WorkedExamples) {
  using mox::bayer::AhdGreen;
  EXPECT_EQ(AhdGreen(10, 20, 200, 0, 0), 20);
  EXPECT_EQ(AhdGreen(100, 110, 0, 2, 3), 103);
  EXPECT_EQ(AhdGreen(10, 20, 255, 0, 0), 20);
  EXPECT_EQ(AhdGreen(100, 120, 60, 61, 60), 109);
  EXPECT_EQ(AhdGreen(100, 120, 64, 60, 60), 112);
  EXPECT_EQ(AhdGreen(100, 101, 50, 52, 52), 100);
  EXPECT_EQ(AhdGreen(200, 100, 900, 0, 0), 200);
  EXPECT_EQ(AhdGreen(7, 7, 65535, 0, 0), 7);
  auto met = [](int r, int g, int b) {
    const mox::bayer::AhdYCbCrMetric m = mox::bayer::AhdMetric(r, g, b);
    return std::vector<int>{m.y, m.cb, m.cr};
  };
  EXPECT_EQ(met(255, 255, 255), (std::vector<int>{219, 0, 0}));
  EXPECT_EQ(met(255, 0, 0), (std::vector<int>{66, -38, 112}));
  EXPECT_EQ(met(0, 255, 0), (std::vector<int>{128, -74, -94}));
  EXPECT_EQ(met(0, 0, 255), (std::vector<int>{25, 112, -18}));
  EXPECT_EQ(met(0, 10, 0), (std::vector<int>{5, -3, -4}));
  EXPECT_EQ(met(3, 0, 0), (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(met(65535, 0, 0), (std::vector<int>{16896, -9728, 28672}));
  EXPECT_EQ(met(0, 0, 65535), (std::vector<int>{6400, 28672, -4608}));
}

// Pure red beside pure blue: the 16-bit chroma distance 38400^2 + 33280^2 exceeds 2^31 - 1 and
// is compared exactly, so that neighbour fails a chroma tolerance of 0 (taken modulo 2^32 it
// would read as negative and pass). p is red; its horizontal left neighbour is blue; every other
// neighbour sits one luma step of 10496 away with the same chroma, which sets epsY = 10496 and
// epsC = 0.
TEST(DemosaicAhdPixel, RedBesideBlueChromaIsExact) {
  using mox::bayer::AhdMetric;
  using mox::bayer::AhdYCbCrMetric;
  const AhdYCbCrMetric red = AhdMetric(65535, 0, 0), blue = AhdMetric(0, 0, 65535);
  const AhdYCbCrMetric step{red.y - 10496, red.cb, red.cr};
  const AhdYCbCrMetric h[5] = {red, blue, step, step, step};
  const AhdYCbCrMetric v[5] = {red, step, step, step, step};
  // Exact: hm_H = 3 (blue fails), hm_V = 4.
  EXPECT_EQ(mox::bayer::AhdMapEntry<int64_t>(h, v), -1);
  // 8-bit red beside blue: 150^2 + 130^2 = 39400, no wrap in 32 bits.
  const AhdYCbCrMetric r8 = AhdMetric(255, 0, 0), b8 = AhdMetric(0, 0, 255);
  EXPECT_EQ((r8.cb - b8.cb) * (r8.cb - b8.cb) + (r8.cr - b8.cr) * (r8.cr - b8.cr), 39400);
}

// A constant image gives (v, v, v) everywhere.
template <typename T>
void Constant(int v) {
  constexpr int sz = sizeof(T);
  const int W = 19, H = 14;
  std::vector<T> src(W * H, static_cast<T>(v)), dst(3 * W * H, 0);
  std::vector<T> work(30 * (W + 6), 0);
  for (int p = 0; p < 4; ++p) {
    ASSERT_EQ(Api<T>::Call(reinterpret_cast<const uint8_t*>(src.data()), {0, 0, W, H}, {W, H},
                           W * sz, reinterpret_cast<uint8_t*>(dst.data()), 3 * W * sz, p,
                           reinterpret_cast<uint8_t*>(work.data()), (W + 6) * sz),
              moxOk);
    for (T x : dst) ASSERT_EQ(x, v);
  }
}
TEST(DemosaicAhd8u, ConstantImage) { Constant<uint8_t>(77); }

// Quality: on a synthetic image with edges, mosaicked through each pattern, AHD is closer to the
// original than bilinear interpolation.
template <typename T>
void Quality() {
  constexpr int sz = sizeof(T);
  const double maxV = sz == 1 ? 255.0 : 65535.0;
  const int W = 96, H = 80;
  std::vector<double> rgb(3 * W * H);
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c) {
      const double d = std::sqrt((c - 40.0) * (c - 40.0) + (r - 35.0) * (r - 35.0));
      const bool ring = (static_cast<int>(d / 6) & 1) != 0;
      const bool half = c * 3 + r * 2 > 200;
      double* px = &rgb[3 * (r * W + c)];
      // Smooth colours; the rings and the slanted edge change the brightness of all three.
      const double k = (ring ? 1.0 : 0.4) * (half ? 1.0 : 0.6);
      px[0] = k * (0.5 + 0.4 * c / W);
      px[1] = k * (0.7 - 0.2 * r / H);
      px[2] = k * (0.3 + 0.3 * (c + r) / (W + H));
    }
  for (int pat = 0; pat < 4; ++pat) {
    const int p0 = ahdref::PhaseOfPattern(pat);
    std::vector<T> mosaic(W * H), out(3 * W * H), work(30 * (W + 6));
    for (int r = 0; r < H; ++r)
      for (int c = 0; c < W; ++c)
        mosaic[r * W + c] =
            static_cast<T>(std::lround(rgb[3 * (r * W + c) + ahdref::SiteColour(p0, r, c)] * maxV));
    ASSERT_EQ(Api<T>::Call(reinterpret_cast<const uint8_t*>(mosaic.data()), {0, 0, W, H}, {W, H},
                           W * sz, reinterpret_cast<uint8_t*>(out.data()), 3 * W * sz, pat,
                           reinterpret_cast<uint8_t*>(work.data()), (W + 6) * sz),
              moxOk);
    // Bilinear: the mean of the nearest samples of each colour in the 3x3 window.
    double seA = 0, seB = 0;
    for (int r = 0; r < H; ++r)
      for (int c = 0; c < W; ++c)
        for (int k = 0; k < 3; ++k) {
          double sum = 0;
          int n = 0;
          if (ahdref::SiteColour(p0, r, c) == k) {
            sum = mosaic[r * W + c];
            n = 1;
          } else {
            for (int dr = -1; dr <= 1; ++dr)
              for (int dc = -1; dc <= 1; ++dc) {
                const int rr = ahdref::Reflect(r + dr, H), cc = ahdref::Reflect(c + dc, W);
                if (ahdref::SiteColour(p0, r + dr, c + dc) != k) continue;
                sum += mosaic[rr * W + cc];
                ++n;
              }
          }
          const double bil = sum / n, truth = rgb[3 * (r * W + c) + k] * maxV;
          seA += (out[3 * (r * W + c) + k] - truth) * (out[3 * (r * W + c) + k] - truth);
          seB += (bil - truth) * (bil - truth);
        }
    const double psnrA = 10 * std::log10(maxV * maxV / (seA / (3.0 * W * H)));
    const double psnrB = 10 * std::log10(maxV * maxV / (seB / (3.0 * W * H)));
    std::printf("[ quality  ] %s pattern %d: AHD %.2f dB, bilinear %.2f dB\n", Api<T>::kName, pat,
                psnrA, psnrB);
    EXPECT_GT(psnrA, psnrB);
  }
}
TEST(DemosaicAhd8u, BetterThanBilinear) { Quality<uint8_t>(); }

TEST(DemosaicAhd16u, MatchesWholeImageReference) { ReferenceSweep<uint16_t>(); }
TEST(DemosaicAhd16u, WorkPitchesAndOddWidths) { WorkPitches<uint16_t>(); }
TEST(DemosaicAhd16u, ResultCodesInOrderNothingWritten) { ErrorOrder<uint16_t>(); }
TEST(DemosaicAhd16u, ConstantImage) { Constant<uint16_t>(60001); }
TEST(DemosaicAhd16u, BetterThanBilinear) { Quality<uint16_t>(); }

}  // namespace

namespace {

// Mosaics that stress the vector blocks: full-range noise, only 0 and the maximum, flat, and a
// sharp diagonal edge between dark and bright noise.
std::vector<int> StressImage(int W, int H, int maxV, int kind, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<int> s(W * H);
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c) {
      int v = 0;
      switch (kind) {
        case 0:
          v = static_cast<int>(rng() % (maxV + 1));
          break;
        case 1:
          v = (rng() & 1) ? maxV : 0;
          break;
        case 2:
          v = maxV / 3;
          break;
        default:
          v = (c - r > W / 3) ? maxV - static_cast<int>(rng() % 9) : static_cast<int>(rng() % 9);
      }
      s[r * W + c] = v;
    }
  return s;
}

// The export on larger images than the sweep above, against the whole-image reference: widths
// 24 to 48 put every remainder of the eight-entry blocks into the interior and the strips.
template <typename T>
void StressSweep() {
  const int maxV = sizeof(T) == 1 ? 255 : 65535;
  uint32_t seed = 100;
  for (int W = 24; W <= 48; ++W)
    for (int kind = 0; kind < 4; ++kind) {
      Case k{W, 13 + W % 3, {0, 0, W, 16}, (W + kind) % 4, 0, 0, 0, false, false, false, seed++};
      if (kind == 1) k.region = {1, 2, W - 2, 12};
      if (kind == 3) k.dstExtra = 7, k.dstNeg = true, k.srcExtra = 1;
      SCOPED_TRACE(testing::Message() << "stress kind " << kind);
      constexpr int sz = sizeof(T);
      const std::vector<int> img = StressImage(k.W, k.H, maxV, kind, k.seed);
      const std::vector<int> want = ahdref::Demosaic(img, k.W, k.H, k.pattern, k.region, sz == 2);
      std::vector<T> src(k.W * k.H);
      for (int i = 0; i < k.W * k.H; ++i) src[i] = static_cast<T>(img[i]);
      Rect clip;
      ASSERT_TRUE(ahdref::Clip(k.region, k.W, k.H, &clip));
      std::vector<T> dst(3 * clip.w * clip.h), work(30 * (clip.w + 6));
      moxtest::ForBothPaths(Api<T>::kName, [&](int) {
        std::fill(dst.begin(), dst.end(), T{0});
        ASSERT_EQ(
            Api<T>::Call(reinterpret_cast<const uint8_t*>(src.data()),
                         {k.region.x, k.region.y, k.region.w, k.region.h}, {k.W, k.H}, k.W * sz,
                         reinterpret_cast<uint8_t*>(dst.data()), 3 * clip.w * sz, k.pattern,
                         reinterpret_cast<uint8_t*>(work.data()), (clip.w + 6) * sz),
            moxOk);
        for (size_t i = 0; i < dst.size(); ++i)
          if (dst[i] != want[i]) {
            ADD_FAILURE() << "W=" << k.W << " pixel " << i / 3 << " channel " << i % 3 << ": got "
                          << +dst[i] << " want " << want[i];
            return;
          }
      });
      if (testing::Test::HasFailure()) return;
    }
}
TEST(DemosaicAhd8u, StressImagesMatchReference) { StressSweep<uint8_t>(); }
TEST(DemosaicAhd16u, StressImagesMatchReference) { StressSweep<uint16_t>(); }

// The vector form of every kernel against its scalar form on the same arguments: every phase of
// the mirrored strips and the direct interior, widths 1 to 41 (every block and tail split of the
// passes), several heights, the stress images, the source and destination against guard pages,
// unaligned destination and scratch rows, padded and negative pitches, random scratch contents.
template <typename T, int kPhase, mox::bayer::AhdSource kSource>
void FormsAgree() {
  using mox::bayer::AhdForm;
  using mox::bayer::AhdSource;
  constexpr int sz = sizeof(T);
  const int maxV = sz == 1 ? 255 : 65535;
  constexpr bool direct = kSource == AhdSource::kDirect;
  const moxtest::Pitch pitches[4] = {moxtest::Pitch::Tight, moxtest::Pitch::Padded,
                                     moxtest::Pitch::Negative, moxtest::Pitch::NegativePadded};
  uint32_t seed = 7 + kPhase;
  for (int w = direct ? 2 : 1; w <= 41; w += direct ? 2 : 1)
    for (int h : {1, 2, 3, 6}) {
      if (direct && (h & 1)) continue;
      const int kind = (w + h) % 4;
      const int W = w + 10 + (seed % 3), H = h + 10 + (seed % 2);
      // The interior sits 5 inside the edges; a strip touches the left or the right edge and the
      // top or the bottom one.
      const int x = direct ? 5 : ((w & 1) ? 0 : W - w), y = direct ? 5 : ((h & 2) ? 0 : H - h);
      const std::vector<int> img = StressImage(W, H, maxV, kind, seed++);
      const moxtest::Guard guard = (w & 1) ? moxtest::Guard::PageAfter : moxtest::Guard::PageBefore;
      moxtest::Plane src(W * sz, H, pitches[w % 4], 0, seed, 0, guard);
      for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
          const T v = static_cast<T>(img[r * W + c]);
          std::memcpy(src.row(r) + c * sz, &v, sz);
        }
      const int misalign = sz == 1 ? 1 + w % 7 : 2 * (1 + w % 3);
      moxtest::Plane dstV(3 * w * sz, h, pitches[(w + 1) % 4], misalign, seed, 0, guard);
      moxtest::Plane dstS(3 * w * sz, h, pitches[(w + 1) % 4], misalign, seed);
      moxtest::Plane workV((w + 6) * sz, 30, pitches[(w + 2) % 4], misalign, seed + 1, 0,
                           (h & 1) ? moxtest::Guard::PageAfter : moxtest::Guard::PageBefore);
      moxtest::Plane workS((w + 6) * sz, 30, pitches[(w + 2) % 4], misalign, seed + 2);
      workV.fill(seed + 3);
      workS.fill(seed + 4);
      mox::bayer::DemosaicAhdKernel<T, kPhase, kSource, AhdForm::kVector>(
          src.data(), src.pitch(), x, y, w, h, dstV.data(), dstV.pitch(), workV.data(),
          workV.pitch(), W - 1, H - 1);
      mox::bayer::DemosaicAhdKernel<T, kPhase, kSource, AhdForm::kScalar>(
          src.data(), src.pitch(), x, y, w, h, dstS.data(), dstS.pitch(), workS.data(),
          workS.pitch(), W - 1, H - 1);
      ASSERT_EQ(dstV.region(), dstS.region())
          << "phase " << kPhase << " w=" << w << " h=" << h << " kind " << kind;
      ASSERT_TRUE(dstV.guardsIntact());
      ASSERT_TRUE(workV.guardsIntact());
      ASSERT_TRUE(src.guardsIntact());
    }
}
template <typename T>
void AllFormsAgree() {
  using mox::bayer::AhdSource;
  FormsAgree<T, 0, AhdSource::kDirect>();
  FormsAgree<T, 0, AhdSource::kMirrored>();
  FormsAgree<T, 1, AhdSource::kMirrored>();
  FormsAgree<T, 2, AhdSource::kMirrored>();
  FormsAgree<T, 3, AhdSource::kMirrored>();
}
TEST(DemosaicAhd8u, VectorFormEqualsScalarForm) { AllFormsAgree<uint8_t>(); }
TEST(DemosaicAhd16u, VectorFormEqualsScalarForm) { AllFormsAgree<uint16_t>(); }

}  // namespace

namespace {

namespace ahdv = mox::bayer::ahdv;

// Cases of a five-input lane function: every combination of the values in `edge`, then 400000
// random 16-bit ones from `seed`; adjust(i, k, rng) may change random case i with the same
// generator.
using LaneCase = std::array<int, 5>;
template <class Adjust>
std::vector<LaneCase> LaneCases(std::initializer_list<int> edge, unsigned seed, Adjust adjust) {
  std::vector<LaneCase> cases;
  for (int a : edge)
    for (int b : edge)
      for (int c : edge)
        for (int d : edge)
          for (int e : edge) cases.push_back({a, b, c, d, e});
  std::mt19937 rng(seed);
  for (int i = 0; i < 400000; ++i) {
    LaneCase k;
    for (int& v : k) v = static_cast<int>(rng() & 0xffff);
    adjust(i, k, rng);
    cases.push_back(k);
  }
  return cases;
}

// Runs `lanes` (five vectors of unsigned 16-bit lanes to one) over the cases eight at a time and
// checks every lane against want(inputs); a mismatch names the inputs by the letters of `names`.
template <class Lanes, class Want>
void CheckLanes(const std::vector<LaneCase>& cases, const char (&names)[6], Lanes lanes,
                Want want) {
  for (size_t i = 0; i < cases.size(); i += 8) {
    alignas(16) uint16_t in[5][8], out[8];
    for (int lane = 0; lane < 8; ++lane)
      for (int t = 0; t < 5; ++t)
        in[t][lane] = static_cast<uint16_t>(cases[(i + lane) % cases.size()][t]);
    auto load = [&](int t) { return _mm_load_si128(reinterpret_cast<const __m128i*>(in[t])); };
    _mm_store_si128(reinterpret_cast<__m128i*>(out),
                    lanes(load(0), load(1), load(2), load(3), load(4)));
    for (int lane = 0; lane < 8; ++lane) {
      const LaneCase v = {in[0][lane], in[1][lane], in[2][lane], in[3][lane], in[4][lane]};
      std::string inputs;
      for (int t = 0; t < 5; ++t)
        inputs += (t ? " " : "") + std::string(1, names[t]) + "=" + std::to_string(v[t]);
      ASSERT_EQ(out[lane], want(v)) << inputs;
    }
  }
}

// The green candidate in unsigned 16-bit lanes (averaging identities, saturation before the
// clamp) equals the described formula for every combination of the extreme and middle values
// and for random samples of the full range.
TEST(DemosaicAhdLanes, GreenCandidateIdentities) {
  const auto cases = LaneCases({0, 1, 2, 3, 255, 32766, 32767, 32768, 32769, 65533, 65534, 65535},
                               5, [](int i, LaneCase& k, std::mt19937& rng) {
                                 if (i & 1)  // near-equal neighbours
                                   k[0] = (k[1] + static_cast<int>(rng() % 5)) & 0xffff;
                               });
  CheckLanes(cases, "abplq", ahdv::GreenLanes, [](const LaneCase& v) {
    // The formula with floor divisions written out.
    const int a = v[0], b = v[1], p = v[2], l = v[3], q = v[4];
    const int t = ahdref::Floor(a + b, 1) + ahdref::Floor(2 * p - l - q, 2);
    return ahdref::Clamp(t, std::min(a, b), std::max(a, b));
  });
}

// The 16-bit row and column pairs in unsigned 16-bit lanes (floored averages, the one-sided
// saturating parts of g - P) equal clamp(g + floor(((x - p) + (y - q)) / 2)) for every
// combination of extreme and middle values and for random samples.
TEST(DemosaicAhdLanes, PairCandidateIdentities) {
  const auto cases = LaneCases({0, 1, 2, 3, 32766, 32767, 32768, 32769, 65533, 65534, 65535}, 6,
                               [](int, LaneCase&, std::mt19937&) {});
  CheckLanes(cases, "gxypq", ahdv::PairLanes, [](const LaneCase& v) {
    const int g = v[0], x = v[1], y = v[2], p = v[3], q = v[4];
    return ahdref::Clamp(g + ahdref::Floor((x - p) + (y - q), 1), 0, 65535);
  });
}

// Metrics and chroma distances in 16-bit lanes against the exact integers: the metric of random
// and extreme candidates, and the distance of every pair of the eight corner colours (where the
// distance is largest, close to 2^32) and of random pairs, compared as unsigned 32-bit numbers.
TEST(DemosaicAhdLanes, MetricsAndExactChromaDistances) {
  // Pairs (first, second): every ordered pair of corner colours, then random pairs, a quarter of
  // their samples at 0 or the maximum.
  std::vector<std::array<int, 3>> first, second;
  auto corner = [](int c) {
    return std::array<int, 3>{(c & 1) ? 65535 : 0, (c & 2) ? 65535 : 0, (c & 4) ? 65535 : 0};
  };
  for (int a = 0; a < 8; ++a)
    for (int b = 0; b < 8; ++b) first.push_back(corner(a)), second.push_back(corner(b));
  std::mt19937 rng(9);
  auto sample = [&] {
    return (rng() & 3) == 0 ? 65535 * static_cast<int>(rng() & 1)
                            : static_cast<int>(rng() & 0xffff);
  };
  for (int i = 0; i < 40000; ++i) {
    first.push_back({sample(), sample(), sample()});
    second.push_back({sample(), sample(), sample()});
  }
  auto metricOf = [](const std::array<int, 3>& c) {
    return std::array<int64_t, 3>{ahdref::Floor(66 * c[0] + 129 * c[1] + 25 * c[2] + 128, 8),
                                  ahdref::Floor(-38 * c[0] - 74 * c[1] + 112 * c[2] + 128, 8),
                                  ahdref::Floor(112 * c[0] - 94 * c[1] - 18 * c[2] + 128, 8)};
  };
  auto lanes = [](const std::array<int, 3>* c) {
    alignas(16) uint16_t r[8], g[8], b[8];
    for (int i = 0; i < 8; ++i) r[i] = c[i][0], g[i] = c[i][1], b[i] = c[i][2];
    return ahdv::Metrics<uint16_t>(r, g, b);
  };
  int64_t largest = 0;
  for (size_t i = 0; i + 8 <= first.size(); i += 8) {
    const ahdv::Metric8 ma = lanes(&first[i]), mb = lanes(&second[i]);
    alignas(16) int16_t y[8], cb[8], cr[8];
    alignas(16) uint32_t dc[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(y), ma.y);
    _mm_store_si128(reinterpret_cast<__m128i*>(cb), ma.cb);
    _mm_store_si128(reinterpret_cast<__m128i*>(cr), ma.cr);
    const ahdv::Chroma8 d = ahdv::ChromaStep<uint16_t>(ma, mb);
    _mm_store_si128(reinterpret_cast<__m128i*>(dc), d.lo);
    _mm_store_si128(reinterpret_cast<__m128i*>(dc + 4), d.hi);
    for (int k = 0; k < 8; ++k) {
      const auto a = metricOf(first[i + k]), b = metricOf(second[i + k]);
      ASSERT_EQ(y[k] + 32768, a[0]);
      ASSERT_EQ(cb[k], a[1]);
      ASSERT_EQ(cr[k], a[2]);
      const int64_t want = (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
      ASSERT_LT(want, int64_t{1} << 32);
      ASSERT_EQ(dc[k] ^ 0x80000000u, static_cast<uint32_t>(want));
      largest = std::max(largest, want);
    }
  }
  // The corners reach beyond 2^31, where a signed 32-bit distance would wrap.
  EXPECT_GT(largest, int64_t{1} << 31);
}

}  // namespace

namespace {

// Rows around the width up to which the map rows hand their metrics down the call (the chain
// on the stack) and beyond it, where every map row is computed afresh: the vector form equals
// the scalar form on both sides, for the interior and a strip.
template <typename T>
void WideFormsAgree() {
  using mox::bayer::AhdForm;
  using mox::bayer::AhdSource;
  constexpr int sz = sizeof(T);
  const int maxV = sz == 1 ? 255 : 65535;
  const int limit = ahdv::MapChain::kCols - 6;
  for (int w : {limit - 2, limit, limit + 2, limit + 10})
    for (int kind : {0, 3}) {
      const int W = w + 10, H = 14, h = 4;
      const std::vector<int> img = StressImage(W, H, maxV, kind, static_cast<uint32_t>(w));
      std::vector<T> src(W * H);
      for (int i = 0; i < W * H; ++i) src[i] = static_cast<T>(img[i]);
      for (int strip = 0; strip < 2; ++strip) {
        std::vector<T> dv(3 * w * h), ds(3 * w * h), wv(30 * (w + 6)), ws(30 * (w + 6), T{7});
        const auto* s = reinterpret_cast<const uint8_t*>(src.data());
        const int sp = W * sz, dp = 3 * w * sz, wp = (w + 6) * sz;
        auto* v = reinterpret_cast<uint8_t*>(dv.data());
        auto* c = reinterpret_cast<uint8_t*>(ds.data());
        auto* a = reinterpret_cast<uint8_t*>(wv.data());
        auto* b = reinterpret_cast<uint8_t*>(ws.data());
        if (strip == 0) {
          mox::bayer::DemosaicAhdKernel<T, 0, AhdSource::kDirect, AhdForm::kVector>(
              s, sp, 5, 5, w, h, v, dp, a, wp, W - 1, H - 1);
          mox::bayer::DemosaicAhdKernel<T, 0, AhdSource::kDirect, AhdForm::kScalar>(
              s, sp, 5, 5, w, h, c, dp, b, wp, W - 1, H - 1);
        } else {
          mox::bayer::DemosaicAhdKernel<T, 1, AhdSource::kMirrored, AhdForm::kVector>(
              s, sp, 0, 0, w, h, v, dp, a, wp, W - 1, H - 1);
          mox::bayer::DemosaicAhdKernel<T, 1, AhdSource::kMirrored, AhdForm::kScalar>(
              s, sp, 0, 0, w, h, c, dp, b, wp, W - 1, H - 1);
        }
        ASSERT_EQ(dv, ds) << "w=" << w << " kind " << kind << " strip " << strip;
      }
    }
}
TEST(DemosaicAhd8u, WideRowsVectorFormEqualsScalarForm) { WideFormsAgree<uint8_t>(); }
TEST(DemosaicAhd16u, WideRowsVectorFormEqualsScalarForm) { WideFormsAgree<uint16_t>(); }

}  // namespace
