// Edge-directed demosaicing (moxiCFAToRGB_8u_C1C3R, moxiCFAToRGB_16u_C1C3R): the worked examples,
// a per-pixel reference on random mosaics for every pattern over regions at every edge and
// corner, inside the interior at the vector step boundaries and partly outside the image on
// every side, with padded, negative and (16-bit) odd pitches, unaligned pointers and guard
// pages; the check order; the quality on a smooth image.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bayer/cfa_reference.h"
#include "moxcc.h"
#include "support/harness.h"

namespace {

using cfatest::Mosaic;
using cfatest::RefPixel;
using moxtest::Guard;
using moxtest::Pitch;
using moxtest::Plane;

template <class T>
using CfaFn = MoxResult (*)(const T*, MoxImageRect, MoxImageSize, int32_t, T*, int32_t,
                            MoxiCfaPattern, int32_t);

template <class T>
struct Depth {
  const char* name;
  CfaFn<T> fn;
  static constexpr int kMax = (1 << (8 * sizeof(T))) - 1;
  static constexpr int kStep = sizeof(T) == 1 ? 16 : 8;  // pixels of one vector step
};

const Depth<uint8_t> k8u{"moxiCFAToRGB_8u_C1C3R", moxiCFAToRGB_8u_C1C3R};
const Depth<uint16_t> k16u{"moxiCFAToRGB_16u_C1C3R", moxiCFAToRGB_16u_C1C3R};

template <class T>
int Get(const Plane& p, int x, int y) {
  T v;
  std::memcpy(&v, p.row(y) + sizeof(T) * x, sizeof(T));
  return v;
}
template <class T>
void Put(Plane& p, int x, int y, int v) {
  const T t = static_cast<T>(v);
  std::memcpy(p.row(y) + sizeof(T) * x, &t, sizeof(T));
}

// A byte pitch that steps the same rows for the 16-bit form: one byte further from zero.
int OddPitch(int pitch) { return pitch > 0 ? pitch + 1 : pitch - 1; }

// How a case fills the mosaic: uniform random samples, or samples from a few neighbouring
// values so that the direction test often ties.
enum class Data { Random, FewValues };

struct Layout {
  Pitch pitch = Pitch::Padded;
  Guard guard = Guard::Bytes;
  int misalignSrc = 0, misalignDst = 0;
  bool oddPitch = false;  // 16-bit only
};

// One call: a W x H mosaic of pattern `pattern`, the region r; the destination buffer holds the
// region's outputs up to the right and bottom image edges (it starts at pixel (x, y), wherever
// that lies); every output of a region pixel inside the image must equal the reference, every
// other byte must be left as it was.
template <class T>
void RunCase(const Depth<T>& d, int w, int h, int pattern, MoxImageRect r, const Layout& lay,
             Data data, uint32_t seed) {
  SCOPED_TRACE(std::string(d.name) + " image " + std::to_string(w) + "x" + std::to_string(h) +
               " pattern " + std::to_string(pattern) + " region (" + std::to_string(r.x) + "," +
               std::to_string(r.y) + "," + std::to_string(r.width) + "," +
               std::to_string(r.height) + ") pitch " + moxtest::PitchName(lay.pitch) + " guard " +
               moxtest::GuardName(lay.guard) + (lay.oddPitch ? " odd pitches" : "") + " seed " +
               std::to_string(seed));
  constexpr int e = sizeof(T);
  Plane src(w * e, h, lay.pitch, lay.misalignSrc, seed, 0, lay.guard);
  src.setName("src");
  Mosaic m{w, h, pattern, std::vector<int>(static_cast<size_t>(w) * h)};
  moxtest::Rng rng(seed * 7u + 11u);
  const int base = static_cast<int>(rng.next() % (Depth<T>::kMax - 3));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int v = data == Data::Random ? static_cast<int>(rng.next() & Depth<T>::kMax)
                                         : base + static_cast<int>(rng.next() % 4);
      Put<T>(src, x, y, v);
      m.s[static_cast<size_t>(y) * w + x] = v;
    }
  // The destination covers region columns x .. min(x + width, W) - 1 and rows likewise.
  const int64_t cols = std::min<int64_t>(int64_t{r.x} + r.width, w) - r.x;
  const int64_t rows = std::min<int64_t>(int64_t{r.y} + r.height, h) - r.y;
  const bool empty = cols < 1 || rows < 1 || int64_t{r.x} + r.width <= 0 ||
                     int64_t{r.y} + r.height <= 0 || r.width < 1 || r.height < 1;
  const int dc = empty ? 1 : static_cast<int>(cols), dr = empty ? 1 : static_cast<int>(rows);
  Plane dst(3 * e * dc, dr, lay.pitch, lay.misalignDst, seed + 1, 0, lay.guard);
  dst.setName("dst");
  std::vector<uint8_t> want = dst.region();
  if (!empty)
    for (int y = std::max(r.y, 0); y < r.y + dr; ++y)
      for (int x = std::max(r.x, 0); x < r.x + dc; ++x) {
        const std::array<int, 3> px = RefPixel(m, y, x);
        for (int k = 0; k < 3; ++k) {
          const T t = static_cast<T>(px[k]);
          std::memcpy(&want[(static_cast<size_t>(y - r.y) * dc + (x - r.x)) * 3 * e + k * e], &t,
                      e);
        }
      }
  const int sp = lay.oddPitch ? OddPitch(src.pitch()) : src.pitch();
  const int dp = lay.oddPitch ? OddPitch(dst.pitch()) : dst.pitch();
  ASSERT_EQ(d.fn(reinterpret_cast<const T*>(src.data()), r, {w, h}, sp,
                 reinterpret_cast<T*>(dst.data()), dp, static_cast<MoxiCfaPattern>(pattern), 0),
            moxOk);
  EXPECT_TRUE(moxtest::BytesEqual(dst.region(), want, 3 * e * dc, 3 * e));
  EXPECT_TRUE(dst.guardsIntact());
  EXPECT_TRUE(src.guardsIntact());
}

// Regions of a big image (W x H = 45 x 9: an interior of 41 columns, two 16-pixel steps and a
// rest): whole, wholly inside the interior at every step boundary and odd starts, at every edge
// and corner, past the right and bottom edges, and with negative origins.
std::vector<MoxImageRect> BigRegions(int step) {
  std::vector<MoxImageRect> v = {
      {0, 0, 45, 9},   {-3, -2, 10, 6},         {40, 5, 10, 10}, {-5, -5, 100, 100},
      {38, -1, 20, 3}, {-2, 6, 5, 5},           {1, 1, 1, 1},    {0, 7, 45, 2},
      {43, 0, 2, 9},   {3, 3, 2 * step + 1, 3}, {2, 2, 41, 5},   {-1, 0, 46, 9}};
  for (int wd : {1, 2, step - 1, step, step + 1, 2 * step - 1, 2 * step, 2 * step + 1, 40, 41})
    v.push_back({2, 2, wd, 5});
  for (int wd : {step, step + 1}) v.push_back({5, 3, wd, 4});
  return v;
}

template <class T>
void ReferenceSweep(const Depth<T>& d) {
  uint32_t seed = 1;
  // Small images, every pattern, regions starting before, at and inside each edge.
  for (int w = 2; w <= 6; ++w)
    for (int h = 2; h <= 6; ++h)
      for (int p = 0; p < 4; ++p)
        for (int x : {-1, 0, 1, 2})
          for (int y : {-1, 0, 1, 3})
            for (int rw : {1, 3, 8})
              for (int rh : {1, 2, 8}) {
                RunCase(d, w, h, p, {x, y, rw, rh}, Layout{}, Data::Random, ++seed);
                if (::testing::Test::HasFailure()) return;
              }
  // The big image: every pattern and pitch kind, both kinds of data, unaligned rows.
  for (int p = 0; p < 4; ++p)
    for (const MoxImageRect& r : BigRegions(Depth<T>::kStep))
      for (Pitch pk : moxtest::AllPitches())
        for (Data data : {Data::Random, Data::FewValues}) {
          Layout lay;
          lay.pitch = pk;
          lay.misalignSrc = (seed & 1) ? 2 : 0;
          lay.misalignDst = (seed & 2) ? 6 : 0;
          RunCase(d, 45, 9, p, r, lay, data, ++seed);
          if (::testing::Test::HasFailure()) return;
        }
}

// Reads past the image and writes past the region fault against the inaccessible pages: regions
// of the 45 x 9 image, and images whose interior (W - 4 columns wide, as is the band rule's row
// kernel on the band rows) ends in every way the row kernels' steps allow (vector steps of kStep
// pixels, then single pixels), each converted whole and as its interior alone, so that the last
// row of the source or of the destination ends right after a step or a single pixel.
template <class T>
void GuardPages(const Depth<T>& d) {
  std::vector<moxtest::Zone> zones;
  uint32_t seed = 900;
  const auto add = [&](int w, int h) {
    for (Guard g : {Guard::PageAfter, Guard::PageBefore})
      for (Pitch pk : moxtest::AllPitches()) {
        moxtest::Zone z;
        z.w = w;
        z.h = h;
        z.pitch = pk;
        z.guard = g;
        z.seed = seed++;
        zones.push_back(z);
      }
  };
  add(45, 9);
  for (int interior : moxtest::PageWidths({Depth<T>::kStep, 1}))
    for (int h : {5, 6}) add(interior + 4, h);
  moxtest::RunZones(d.name, zones, [&](const moxtest::Zone& z) {
    Layout lay;
    lay.pitch = z.pitch;
    lay.guard = z.guard;
    std::vector<MoxImageRect> regions = {{0, 0, z.w, z.h}, {2, 2, z.w - 4, z.h - 4}};
    if (z.w == 45 && z.h == 9)
      regions = {MoxImageRect{0, 0, 45, 9}, MoxImageRect{2, 2, 41, 5}, MoxImageRect{-2, -2, 60, 20},
                 MoxImageRect{2, 2, 2 * Depth<T>::kStep, 5}};
    uint32_t k = 0;
    for (int p = 0; p < 4; ++p)
      for (const MoxImageRect& r : regions) {
        RunCase(d, z.w, z.h, p, r, lay, Data::Random, z.seed * 16u + k++);
        if (::testing::Test::HasFailure()) return;
      }
  });
}

template <class T>
void EmptyAndHugeRegions(const Depth<T>& d) {
  uint32_t seed = 500;
  const MoxImageRect regions[] = {{0, 0, 0, 5},
                                  {0, 0, 5, 0},
                                  {0, 0, -3, 5},
                                  {9, 0, 4, 4},
                                  {0, 7, 4, 4},
                                  {-5, 0, 5, 4},
                                  {0, -4, 4, 4},
                                  {INT_MIN, 0, INT_MAX, 4},
                                  {0, INT_MIN, 4, INT_MAX},
                                  {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                                  {1, 1, INT_MAX, INT_MAX},
                                  {-3, -2, INT_MAX, INT_MAX},
                                  {INT_MAX, 0, INT_MAX, 4},
                                  {-1, -1, INT_MAX, 3}};
  for (const MoxImageRect& r : regions)
    for (int p = 0; p < 4; ++p) RunCase(d, 9, 7, p, r, Layout{}, Data::Random, ++seed);
}

template <class T>
void MaximalSamples(const Depth<T>& d) {
  for (int p = 0; p < 4; ++p) {
    const int w = 37, h = 8;
    Plane src(w * sizeof(T), h), dst(3 * sizeof(T) * w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Put<T>(src, x, y, Depth<T>::kMax);
    ASSERT_EQ(
        d.fn(reinterpret_cast<const T*>(src.data()), {0, 0, w, h}, {w, h}, src.pitch(),
             reinterpret_cast<T*>(dst.data()), dst.pitch(), static_cast<MoxiCfaPattern>(p), 1),
        moxOk);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < 3 * w; ++x) ASSERT_EQ(Get<T>(dst, x, y), Depth<T>::kMax) << x << "," << y;
  }
}

// A 2x2 B G / G R image: R and B everywhere, G kept at green sites, the rounded mean elsewhere.
template <class T>
void TwoByTwo(const Depth<T>& d) {
  Plane src(2 * sizeof(T), 2), dst(6 * sizeof(T), 2);
  const int b = 10, g1 = 20, g2 = 31, r = 40;
  Put<T>(src, 0, 0, b);
  Put<T>(src, 1, 0, g1);
  Put<T>(src, 0, 1, g2);
  Put<T>(src, 1, 1, r);
  ASSERT_EQ(d.fn(reinterpret_cast<const T*>(src.data()), {0, 0, 2, 2}, {2, 2}, src.pitch(),
                 reinterpret_cast<T*>(dst.data()), dst.pitch(), moxiCfaBGGR, 0),
            moxOk);
  const int want[2][6] = {{r, 26, b, r, g1, b}, {r, g2, b, r, 26, b}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(Get<T>(dst, x, y), want[y][x]) << x << "," << y;
  EXPECT_TRUE(dst.guardsIntact());
}

// The direction test at the R site (2, 2) of a 5x5 R G / G B image: left and right G 10, 21;
// above and below G 50, 61; the R samples two away differ by 32768 vertically (or a maximal
// 255 for 8-bit samples) and by 100 horizontally, then the other way round.
template <class T>
void GradientCase(const Depth<T>& d) {
  const int big = sizeof(T) == 2 ? 32768 : 255, small = 100;
  for (bool vertical : {true, false}) {
    Plane src(5 * sizeof(T), 5), dst(3 * sizeof(T), 1);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) Put<T>(src, x, y, 0);
    Put<T>(src, 1, 2, 10);
    Put<T>(src, 3, 2, 21);
    Put<T>(src, 2, 1, 50);
    Put<T>(src, 2, 3, 61);
    Put<T>(src, 2, 4, vertical ? big : small);
    Put<T>(src, 4, 2, vertical ? small : big);
    ASSERT_EQ(d.fn(reinterpret_cast<const T*>(src.data()), {2, 2, 1, 1}, {5, 5}, src.pitch(),
                   reinterpret_cast<T*>(dst.data()), dst.pitch(), moxiCfaRGGB, 0),
              moxOk);
    EXPECT_EQ(Get<T>(dst, 1, 0), vertical ? 16 : 56) << (vertical ? "dV > dH" : "dV < dH");
  }
}

template <class T>
void ModeNotRead(const Depth<T>& d) {
  const int w = 23, h = 7;
  Plane src(w * sizeof(T), h, Pitch::Padded, 0, 77);
  std::vector<uint8_t> first;
  for (int mode : {0, 1, -7, 12345}) {
    Plane dst(3 * sizeof(T) * w, h);
    ASSERT_EQ(d.fn(reinterpret_cast<const T*>(src.data()), {0, 0, w, h}, {w, h}, src.pitch(),
                   reinterpret_cast<T*>(dst.data()), dst.pitch(), moxiCfaGRBG, mode),
              moxOk);
    if (first.empty())
      first = dst.region();
    else
      EXPECT_EQ(dst.region(), first) << "mode " << mode;
  }
}

// The argument set of the error checks: a 6x6 image and its whole region.
struct CfaArgs : moxtest::Watched {
  Plane src, dst;
  bool nullSrc = false, nullDst = false;
  MoxImageSize image{6, 6};
  int pattern = 1;
  CfaArgs(int e) : src(6 * e, 6, Pitch::Padded, 0, 3), dst(18 * e, 6, Pitch::Padded, 0, 4) {
    watch(src);
    watch(dst);
  }
};

template <class T>
void ErrorOrder(const Depth<T>& d) {
  using Step = moxtest::ErrorStep<CfaArgs>;
  const std::vector<Step> steps = {
      {"null src, W 1", [](CfaArgs& a) { a.nullSrc = true, a.image.width = 1; }, moxErrNullPointer},
      {"null dst, pattern 7", [](CfaArgs& a) { a.nullDst = true, a.pattern = 7; },
       moxErrNullPointer},
      {"null both", [](CfaArgs& a) { a.nullSrc = a.nullDst = true; }, moxErrNullPointer},
      {"W 1, pattern 7", [](CfaArgs& a) { a.image.width = 1, a.pattern = 7; }, moxErrBadSize},
      {"H 1", [](CfaArgs& a) { a.image.height = 1; }, moxErrBadSize},
      {"W -2", [](CfaArgs& a) { a.image.width = -2; }, moxErrBadSize},
      {"pattern 4", [](CfaArgs& a) { a.pattern = 4; }, moxErrBadArgument},
      {"pattern -1", [](CfaArgs& a) { a.pattern = -1; }, moxErrBadArgument},
  };
  moxtest::CheckErrorOrder(
      d.name, steps, [] { return CfaArgs(sizeof(T)); },
      [&](CfaArgs& a) {
        return d.fn(a.nullSrc ? nullptr : reinterpret_cast<const T*>(a.src.data()), {0, 0, 6, 6},
                    a.image, a.src.pitch(),
                    a.nullDst ? nullptr : reinterpret_cast<T*>(a.dst.data()), a.dst.pitch(),
                    static_cast<MoxiCfaPattern>(a.pattern), 0);
      });
}

// A smooth colour image sampled through each pattern and demosaiced comes back with a PSNR
// (over all three channels, against the original) above 40 dB.
template <class T>
void SmoothImageQuality(const Depth<T>& d) {
  const int w = 96, h = 64;
  const double pi = 3.14159265358979;
  for (int p = 0; p < 4; ++p) {
    Mosaic m{w, h, p, {}};
    std::vector<int> truth(static_cast<size_t>(3) * w * h);
    Plane src(w * sizeof(T), h), dst(3 * sizeof(T) * w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double c[3] = {0.5 + 0.4 * std::sin(2 * pi * (x + 0.5 * y) / 60.0),
                             0.5 + 0.4 * std::cos(2 * pi * (0.7 * x - y) / 70.0),
                             0.5 + 0.4 * std::sin(2 * pi * (x + y) / 80.0 + 1.0)};
        for (int k = 0; k < 3; ++k)
          truth[(static_cast<size_t>(y) * w + x) * 3 + k] =
              static_cast<int>(std::lround(c[k] * Depth<T>::kMax));
        Put<T>(src, x, y,
               truth[(static_cast<size_t>(y) * w + x) * 3 + cfatest::Index(m.colour(y, x))]);
      }
    ASSERT_EQ(
        d.fn(reinterpret_cast<const T*>(src.data()), {0, 0, w, h}, {w, h}, src.pitch(),
             reinterpret_cast<T*>(dst.data()), dst.pitch(), static_cast<MoxiCfaPattern>(p), 0),
        moxOk);
    double se = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < 3 * w; ++x) {
        const double diff = Get<T>(dst, x, y) - truth[static_cast<size_t>(y) * 3 * w + x];
        se += diff * diff;
      }
    const double mse = se / (3.0 * w * h);
    const double psnr = 10 * std::log10(double(Depth<T>::kMax) * Depth<T>::kMax / mse);
    EXPECT_GT(psnr, 40.0) << "pattern " << p;
  }
}

TEST(CfaToRgb8u, TwoByTwo) { TwoByTwo(k8u); }
TEST(CfaToRgb8u, GradientDecidesGreen) { GradientCase(k8u); }
TEST(CfaToRgb8u, MaximalSamples) { MaximalSamples(k8u); }
TEST(CfaToRgb8u, InterpolationModeNotRead) { ModeNotRead(k8u); }
TEST(CfaToRgb8u, ErrorOrder) { ErrorOrder(k8u); }
TEST(CfaToRgb8u, ReferenceSweep) { ReferenceSweep(k8u); }
TEST(CfaToRgb8u, GuardPages) { GuardPages(k8u); }
TEST(CfaToRgb8u, EmptyAndHugeRegions) { EmptyAndHugeRegions(k8u); }
TEST(CfaToRgb8u, SmoothImageQuality) { SmoothImageQuality(k8u); }

TEST(CfaToRgb16u, TwoByTwo) { TwoByTwo(k16u); }
TEST(CfaToRgb16u, GradientDecidesGreen) { GradientCase(k16u); }
TEST(CfaToRgb16u, MaximalSamples) { MaximalSamples(k16u); }
TEST(CfaToRgb16u, InterpolationModeNotRead) { ModeNotRead(k16u); }
TEST(CfaToRgb16u, ErrorOrder) { ErrorOrder(k16u); }
TEST(CfaToRgb16u, ReferenceSweep) { ReferenceSweep(k16u); }
TEST(CfaToRgb16u, GuardPages) { GuardPages(k16u); }
TEST(CfaToRgb16u, EmptyAndHugeRegions) { EmptyAndHugeRegions(k16u); }
TEST(CfaToRgb16u, SmoothImageQuality) { SmoothImageQuality(k16u); }

// Odd byte pitches step the rows the even pitch one byte nearer zero gives (15 steps 14, -7
// steps -6): the rows stay inside the caller's buffer, whatever the sign.
TEST(CfaToRgb16u, OddPitches) {
  uint32_t seed = 300;
  for (Pitch pk : moxtest::AllPitches())
    for (int p = 0; p < 4; ++p)
      for (const MoxImageRect& r :
           {MoxImageRect{0, 0, 45, 9}, MoxImageRect{-1, 3, 30, 9}, MoxImageRect{2, 2, 17, 5}}) {
        Layout lay;
        lay.pitch = pk;
        lay.oddPitch = true;
        RunCase(k16u, 45, 9, p, r, lay, Data::Random, ++seed);
        if (HasFailure()) return;
      }
}

}  // namespace
