// Colour to grey and grey to colour: worked examples, an independent reference over every zone
// for all types and layouts (default, caller and out-of-range weights), the 64f summation order
// by destination address, bit copies and alpha, byte pitches, the caller's rounding mode, and
// the error order.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "moxcc.h"
#include "tests/models/model_test_support.h"

namespace {

using modeltest::CheckFrameErrors;
using modeltest::CheckOddPitches;
using modeltest::SweepPixels;

// Colour weights the reference uses wherever an export gets a null pointer or has no weights
// argument. In Q15 they become 9798, 19235 and 3736, which add up to 32769, one more than 32768.
const float kDefault[3] = {0.299f, 0.587f, 0.114f};

// ---- reference ----------------------------------------------------------------------------------

int64_t FloorDiv(int64_t a, int64_t d) { return a >= 0 ? a / d : -((-a + d - 1) / d); }
uint8_t Sat8(int64_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// The Q15 weight with its real value (trunc(w * 32768 + 0.5) in double).
int64_t Q15(float w) { return int64_t(std::trunc(double(w) * 32768.0 + 0.5)); }

// Integer reference for 8-bit grey, with two formulas that can differ by one for the same pixel.
// The caller decides from the pixel's position in the row which one applies.
uint8_t Gray8u(const uint8_t* x, const float* w, bool block) {
  const int64_t k[3] = {Q15(w[0]), Q15(w[1]), Q15(w[2])};
  if (block) {
    // Block formula: each product loses its low 8 bits before the sum, then 64, half of the final
    // divisor 128, rounds the result. The fractions dropped early can pull the result below that
    // of the single-pixel formula.
    int64_t s = 64;
    for (int i = 0; i < 3; ++i) s += FloorDiv(x[i] * k[i], 256);
    return Sat8(FloorDiv(s, 128));
  }
  // Single-pixel formula: the full products are summed and rounded once, with 16384 as half of
  // 32768.
  return Sat8(FloorDiv(x[0] * k[0] + x[1] * k[1] + x[2] * k[2] + 16384, 32768));
}

// The order of the additions is part of the expected result: float addition is not associative, so
// another grouping can change the last bit.
float Sum32(float x0, float x1, float x2, const float* w) {
  const float a = w[0] * x0, b = w[1] * x1, c = w[2] * x2;
  const float ab = a + b;
  return ab + c;
}

template <class T>
T Gray16(const T* x, const float* w) {
  // Signed samples are shifted to 0..65535 before the weights apply and shifted back at the end,
  // so the weights act on the distance from -32768, not on the signed value. This matters whenever
  // the weights do not sum to 1.
  const int off = std::is_signed<T>::value ? 32768 : 0;
  double s = Sum32(float(x[0] + off), float(x[1] + off), float(x[2] + off), w);
  if (!(s >= 0)) s = 0;  // NaN and negative sums
  // Both clamps come before the conversion to int, which is undefined for values int cannot hold.
  // nearbyint follows the current rounding mode, so the reference changes along with the caller's
  // mode.
  if (s > 65535) s = 65535;
  return T(int(std::nearbyint(s)) - off);
}

// The two orders, (a + b) + c and (c + b) + a, are equal mathematically but can differ in the last
// bit of the double.
double Sum64(const double* x, const double* w, bool reversed) {
  if (reversed) {
    const double c = w[2] * x[2], b = w[1] * x[1], a = w[0] * x[0];
    const double cb = c + b;
    return cb + a;
  }
  const double a = w[0] * x[0], b = w[1] * x[1], c = w[2] * x[2];
  const double ab = a + b;
  return ab + c;
}

// Whether pixel x of a C3 row of width w with the destination row at `addr` sums in the
// reversed order.
bool Reversed64(int x, int w, uintptr_t addr) {
  // A destination at 8 modulo 16 gets one leading pixel before the aligned part, counted by p; m
  // is the rest of the row rounded down to a multiple of four. Within those m pixels every second
  // one is reversed, while the leading pixel and the tail sum forward. With w = 8, address 0 gives
  // pixels 1, 3, 5 and 7; address 8 gives p = 1, m = 4 and pixels 2 and 4.
  const int p = (addr % 16) >= 8 ? 1 : 0;
  const int m = (w - p) / 4 * 4;
  return x >= p + 1 && x <= p + m - 1 && (x - p) % 2 == 1;
}

// ---- the exports --------------------------------------------------------------------------------

template <class T>
using WFn = MoxResult (*)(const T*, int, T*, int, MoxImageSize, const Mox32f*);
// Without a weights argument this already has the shape the sweep and error helpers call, so such
// exports are passed directly; weighted ones need a lambda that binds the last argument.
template <class T>
using DFn = MoxResult (*)(const T*, int, T*, int, MoxImageSize);

template <class T>
struct GrayExport {
  const char* colorName;  // ColorToGray
  WFn<T> color;
  const char* rgbName;  // RGBToGray
  DFn<T> rgb;
  // Source channels per pixel, 3 or 4; the destination has one channel for both.
  int ch;
};

const GrayExport<Mox8u> k8u[] = {{"moxiColorToGray_8u_C3C1R", moxiColorToGray_8u_C3C1R,
                                  "moxiRGBToGray_8u_C3C1R", moxiRGBToGray_8u_C3C1R, 3},
                                 {"moxiColorToGray_8u_AC4C1R", moxiColorToGray_8u_AC4C1R,
                                  "moxiRGBToGray_8u_AC4C1R", moxiRGBToGray_8u_AC4C1R, 4}};
const GrayExport<Mox16u> k16u[] = {{"moxiColorToGray_16u_C3C1R", moxiColorToGray_16u_C3C1R,
                                    "moxiRGBToGray_16u_C3C1R", moxiRGBToGray_16u_C3C1R, 3},
                                   {"moxiColorToGray_16u_AC4C1R", moxiColorToGray_16u_AC4C1R,
                                    "moxiRGBToGray_16u_AC4C1R", moxiRGBToGray_16u_AC4C1R, 4}};
const GrayExport<Mox16s> k16s[] = {{"moxiColorToGray_16s_C3C1R", moxiColorToGray_16s_C3C1R,
                                    "moxiRGBToGray_16s_C3C1R", moxiRGBToGray_16s_C3C1R, 3},
                                   {"moxiColorToGray_16s_AC4C1R", moxiColorToGray_16s_AC4C1R,
                                    "moxiRGBToGray_16s_AC4C1R", moxiRGBToGray_16s_AC4C1R, 4}};
const GrayExport<Mox32f> k32f[] = {{"moxiColorToGray_32f_C3C1R", moxiColorToGray_32f_C3C1R,
                                    "moxiRGBToGray_32f_C3C1R", moxiRGBToGray_32f_C3C1R, 3},
                                   {"moxiColorToGray_32f_AC4C1R", moxiColorToGray_32f_AC4C1R,
                                    "moxiRGBToGray_32f_AC4C1R", moxiRGBToGray_32f_AC4C1R, 4}};

// Weight sets: the defaults (null), in range, and out of range (negative, sums above 1, 8u Q15
// values beyond 16 bits).
const std::vector<std::vector<float>> kWeightSets = {{},
                                                     {0.25f, 0.5f, 0.25f},
                                                     {1.0f, 0.0f, 0.0f},
                                                     {0.9f, 0.9f, 0.9f},
                                                     {-0.5f, 1.5f, 0.25f},
                                                     {2.5f, 1.0f, -3.0f},
                                                     {1.0f, 1.0f, 1.0f}};

// An empty set means null for the export, while EffectiveWeights gives the reference the numbers
// that null must stand for. Keep the two in step, or the default case compares different weights.
const float* WeightsOf(const std::vector<float>& w) { return w.empty() ? nullptr : w.data(); }
const float* EffectiveWeights(const std::vector<float>& w) {
  return w.empty() ? kDefault : w.data();
}

// Sweeps ColorToGray with each weight set and RGBToGray with the defaults.
template <class T, class RefFn>
void SweepGray(const GrayExport<T>& e, RefFn ref, const std::function<void(T*, int)>& fill) {
  for (const auto& ws : kWeightSets) {
    SCOPED_TRACE(ws.empty() ? std::string("default weights")
                            : "weights " + std::to_string(ws[0]) + " " + std::to_string(ws[1]) +
                                  " " + std::to_string(ws[2]));
    const float* w = WeightsOf(ws);
    const float* we = EffectiveWeights(ws);
    // Adapts the reference to the helpers' signature. The pixel index and row width are passed on
    // because the 8-bit formula depends on them.
    const modeltest::PixelRef<T> r = [&](const T* in, T* out, int x, int wd) {
      out[0] = ref(in, we, x, wd);
    };
    auto call = [&](const T* s, int sp, T* d, int dp, MoxImageSize z) {
      return e.color(s, sp, d, dp, z, w);
    };
    SweepPixels<T, T>(e.colorName, call, r, e.ch, 1, fill, 1);
    CheckOddPitches<T, T>(call, r, e.ch, 1, fill, 1);
  }
  const modeltest::PixelRef<T> r = [&](const T* in, T* out, int x, int wd) {
    out[0] = ref(in, kDefault, x, wd);
  };
  SweepPixels<T, T>(e.rgbName, e.rgb, r, e.ch, 1, fill, 1);
}

TEST(Gray, Sweep8u) {
  for (const auto& e : k8u)
    SweepGray<Mox8u>(
        e,
        [&](const Mox8u* in, const float* w, int x, int wd) {
          // The block formula covers the largest multiple of 4 pixels in a C3 row and of 8 in an
          // AC4 row; the remaining pixels use the single formula. Width 5 in C3 gives blockEnd 4,
          // and width 9 in AC4 gives 8.
          const int blockEnd = e.ch == 3 ? wd - wd % 4 : wd - wd % 8;
          return Gray8u(in, w, x < blockEnd);
        },
        nullptr);
}

template <class T>
void Sweep16(const GrayExport<T>& e) {
  SweepGray<T>(
      e, [](const T* in, const float* w, int, int) { return Gray16<T>(in, w); }, nullptr);
}
TEST(Gray, Sweep16u) {
  for (const auto& e : k16u) Sweep16(e);
}
TEST(Gray, Sweep16s) {
  for (const auto& e : k16s) Sweep16(e);
}

// Seeding from the pixel index makes the same index give the same values on every run. Separate
// bits of r choose between special and ordinary, pick the special value, and form the ordinary
// one, which lies in -0.5..1.5. About one channel in sixteen is special.
void UnitFloats(float* px, int i) {
  static const float kSpecial[] = {std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity(), -0.0f, 1e30f};
  moxtest::Rng rng(uint32_t(i) * 17u + 3u);
  for (int k = 0; k < 3; ++k) {
    const uint32_t r = rng.next();
    px[k] = (r & 15) == 0 ? kSpecial[(r >> 4) % 4] : float((r >> 8) % 40001) / 20000.0f - 0.5f;
  }
}

TEST(Gray, Sweep32f) {
  // The 32f result is the bare sum, with no clamp or rounding to an integer, and the same formula
  // holds at every position in the row.
  for (const auto& e : k32f)
    SweepGray<Mox32f>(
        e, [](const float* in, const float* w, int, int) { return Sum32(in[0], in[1], in[2], w); },
        UnitFloats);
}

// The 16-bit forms round under the caller's mode (the reference in the same mode).
TEST(Gray, RoundTowardZeroMode) {
  ASSERT_EQ(std::fesetround(FE_TOWARDZERO), 0);
  for (const auto& e : k16u) Sweep16(e);
  for (const auto& e : k16s) Sweep16(e);
  // The rounding mode belongs to the thread, not to the test, so without this line later tests
  // would also round toward zero.
  std::fesetround(FE_TONEAREST);
}

// ---- worked examples ----------------------------------------------------------------------------

TEST(Gray, Worked8u) {
  // R 5, G 5, B 255 in a C3C1R row of width 5: pixels 0..3 (block) 33, pixel 4 34.
  std::vector<Mox8u> src, dst(5, 0);
  // The products are 48990, 96175 and 952680. Block: 191 + 375 + 3721 + 64 = 4351, and 4351 / 128
  // floors to 33. Single: 1097845 + 16384 = 1114229, and dividing by 32768 floors to 34.
  for (int x = 0; x < 5; ++x) src.insert(src.end(), {5, 5, 255});
  ASSERT_EQ(moxiRGBToGray_8u_C3C1R(src.data(), 15, dst.data(), 5, {5, 1}), moxOk);
  EXPECT_EQ(dst, (std::vector<Mox8u>{33, 33, 33, 33, 34}));
  // AC4C1R row of width 9: pixels 0..7 block, pixel 8 per pixel; the fourth channel is ignored.
  std::vector<Mox8u> s4, d4(9, 0);
  for (int x = 0; x < 9; ++x) s4.insert(s4.end(), {5, 5, 255, Mox8u(x * 29)});
  ASSERT_EQ(moxiColorToGray_8u_AC4C1R(s4.data(), 36, d4.data(), 9, {9, 1}, nullptr), moxOk);
  EXPECT_EQ(d4, (std::vector<Mox8u>{33, 33, 33, 33, 33, 33, 33, 33, 34}));
  // Black and white stay black and white in both zones.
  for (Mox8u v : {Mox8u(0), Mox8u(255)}) {
    // Seven pixels give four in the block and three single. White is the tight case because the
    // Q15 weights sum to 32769: the single formula reaches 255.5 and the block 255.49, and both
    // floor to 255. The initial 1 exposes a pixel that was not written.
    std::vector<Mox8u> s(21, v), d(7, 1);
    ASSERT_EQ(moxiRGBToGray_8u_C3C1R(s.data(), 21, d.data(), 7, {7, 1}), moxOk);
    EXPECT_EQ(d, std::vector<Mox8u>(7, v));
  }
}

TEST(Gray, Worked16And32f) {
  std::vector<Mox16u> su(15, 65535), du(5, 0);
  ASSERT_EQ(moxiRGBToGray_16u_C3C1R(su.data(), 30, du.data(), 10, {5, 1}), moxOk);
  EXPECT_EQ(du, std::vector<Mox16u>(5, 65535));
  // The two ends of the signed range shift to 0 and 65535, and must come back unchanged with the
  // default weights.
  for (Mox16s v : {Mox16s(-32768), Mox16s(32767)}) {
    std::vector<Mox16s> ss(20, v), ds(5, 0);
    ASSERT_EQ(moxiRGBToGray_16s_AC4C1R(ss.data(), 40, ds.data(), 10, {5, 1}), moxOk);
    EXPECT_EQ(ds, std::vector<Mox16s>(5, v));
  }
  // Weights summing to 3 must give 3.0, which shows that the float form does not clamp to 1.
  const float ones[3] = {1, 1, 1};
  std::vector<float> sf(15, 1.0f), df(5, 0);
  ASSERT_EQ(moxiColorToGray_32f_C3C1R(sf.data(), 60, df.data(), 20, {5, 1}, ones), moxOk);
  EXPECT_EQ(df, std::vector<float>(5, 3.0f));
  ASSERT_EQ(moxiRGBToGray_32f_C3C1R(sf.data(), 60, df.data(), 20, {5, 1}), moxOk);
  EXPECT_EQ(df, std::vector<float>(5, 1.0f));
}

// Out-of-range weights saturate instead of wrapping, in both zones of every type.
TEST(Gray, OutOfRangeWeightsSaturate) {
  // For 8u samples of 200, bright gives 900 and must stop at 255, while dark gives -160 and must
  // stop at 0. Width 9 leaves one pixel after the block of eight, so both formulas are exercised.
  const float bright[3] = {1.5f, 1.5f, 1.5f}, dark[3] = {-1.0f, 0.1f, 0.1f};
  std::vector<Mox8u> s8(27, 200), d8(9, 7);
  ASSERT_EQ(moxiColorToGray_8u_C3C1R(s8.data(), 27, d8.data(), 9, {9, 1}, bright), moxOk);
  EXPECT_EQ(d8, std::vector<Mox8u>(9, 255));
  ASSERT_EQ(moxiColorToGray_8u_C3C1R(s8.data(), 27, d8.data(), 9, {9, 1}, dark), moxOk);
  EXPECT_EQ(d8, std::vector<Mox8u>(9, 0));
  // 1e9 times 60000 is far beyond the range of int, so a conversion made before the clamp would
  // fail here.
  const float huge[3] = {1e9f, 0, 0};
  std::vector<Mox16u> s16(15, 60000), d16(5, 7);
  ASSERT_EQ(moxiColorToGray_16u_C3C1R(s16.data(), 30, d16.data(), 10, {5, 1}, huge), moxOk);
  EXPECT_EQ(d16, std::vector<Mox16u>(5, 65535));
  std::vector<Mox16s> s16s(15, 100), d16s(5, 7);
  ASSERT_EQ(moxiColorToGray_16s_C3C1R(s16s.data(), 30, d16s.data(), 10, {5, 1}, huge), moxOk);
  EXPECT_EQ(d16s, std::vector<Mox16s>(5, 32767));
  // The sample 100 shifts to 32868, and a weight sum of -0.8 makes that negative, so it clamps to
  // 0 and returns as -32768. Weighting the signed value directly would give -80.
  ASSERT_EQ(moxiColorToGray_16s_C3C1R(s16s.data(), 30, d16s.data(), 10, {5, 1}, dark), moxOk);
  EXPECT_EQ(d16s, std::vector<Mox16s>(5, -32768));
}

// ---- 64f ---------------------------------------------------------------------------------------

using D64Fn = MoxResult (*)(const Mox64f*, int, Mox64f*, int, MoxImageSize, const Mox64f*);
const struct {
  const char* name;
  D64Fn fn;
  int ch;
} k64f[] = {{"moxiColorToGray_64f_C3C1R", moxiColorToGray_64f_C3C1R, 3},
            {"moxiColorToGray_64f_AC4C1R", moxiColorToGray_64f_AC4C1R, 4}};

void UnitDoubles(double* px, int i) {
  moxtest::Rng rng(uint32_t(i) * 13u + 1u);
  // Values lie from -1 up to but not including 2. Four are written whatever the channel count, so
  // px needs room for four doubles even in a C3 sweep.
  for (int k = 0; k < 4; ++k) px[k] = double(rng.next()) / 4294967296.0 * 3.0 - 1.0;
}

TEST(Gray, Sweep64f) {
  const double given[3] = {0.2126, 0.7152, 0.0722};
  // The 64f defaults are the float constants widened to double, not the decimal values in double
  // precision; 0.299f and 0.299 already differ as doubles.
  const double widened[3] = {double(kDefault[0]), double(kDefault[1]), double(kDefault[2])};
  for (const auto& e : k64f)
    for (const double* w : {static_cast<const double*>(nullptr), given}) {
      const double* we = w != nullptr ? w : widened;
      const int ch = e.ch;
      const modeltest::PixelRef<Mox64f> ref = [&](const double* in, double* out, int x, int wd) {
        // Only C3 rows ever use the reversed order; AC4 rows sum forward at every address. The
        // reference needs the address of the destination row because the expected bits depend on
        // it.
        out[0] = Sum64(in, we, ch == 3 && Reversed64(x, wd, modeltest::DstRowAddress()));
      };
      auto call = [&](const Mox64f* s, int sp, Mox64f* d, int dp, MoxImageSize z) {
        return e.fn(s, sp, d, dp, z, w);
      };
      SweepPixels<Mox64f, Mox64f>(e.name, call, ref, ch, 1, UnitDoubles, 1);
      SCOPED_TRACE(e.name);
      CheckOddPitches<Mox64f, Mox64f>(call, ref, ch, 1, UnitDoubles, 1, true);
    }
}

// A width-8 C3 row to a destination at 0 and at 8 modulo 16, with a pixel whose two orders
// differ in the last bit.
TEST(Gray, Order64fByDestinationAddress) {
  const double w[3] = {double(kDefault[0]), double(kDefault[1]), double(kDefault[2])};
  double px[3] = {0, 0, 0};
  moxtest::Rng rng(5);
  bool found = false;
  // Most of the test's value rests on this pixel: if both orders gave the same double, the checks
  // below could not tell them apart. The fixed seed makes the search repeatable.
  for (int i = 0; i < 10000 && !found; ++i) {
    for (double& v : px) v = double(rng.next()) / 4294967296.0;
    found = Sum64(px, w, false) != Sum64(px, w, true);
  }
  ASSERT_TRUE(found);
  std::vector<double> src;
  for (int x = 0; x < 8; ++x) src.insert(src.end(), px, px + 3);
  // The alignment puts dst at 0 and dst + 1 at 8 modulo 16. Eight pixels from the later start
  // reach index 8, within the ten elements.
  alignas(16) double dst[10];
  for (int off : {0, 1}) {  // destination at 0 or 8 modulo 16
    double* d = dst + off;
    ASSERT_EQ(moxiColorToGray_64f_C3C1R(src.data(), 8 * 24, d, 64, {8, 1}, nullptr), moxOk);
    for (int x = 0; x < 8; ++x) {
      // The expected positions are spelled out rather than taken from Reversed64, so this also
      // checks that function's rule independently.
      const bool rev = off == 0 ? (x % 2 == 1) : (x == 2 || x == 4);
      EXPECT_EQ(d[x], Sum64(px, w, rev)) << "offset " << off << " pixel " << x;
    }
  }
}

// ---- grey to colour -----------------------------------------------------------------------------

template <class T>
void SweepGrayToRGB(const char* name, MoxResult (*fn3)(const T*, int, T*, int, MoxImageSize),
                    const char* name4, MoxResult (*fn4)(const T*, int, T*, int, MoxImageSize, T),
                    T alpha) {
  // memcpy copies the bytes without treating them as numbers, so NaN payloads and signalling NaNs
  // stay intact in the reference.
  const modeltest::PixelRef<T> r3 = [](const T* in, T* out, int, int) {
    std::memcpy(out, in, sizeof(T));
    std::memcpy(out + 1, in, sizeof(T));
    std::memcpy(out + 2, in, sizeof(T));
  };
  // Same three copies as r3, then the constant alpha in the fourth channel.
  const modeltest::PixelRef<T> r4 = [&](const T* in, T* out, int x, int w) {
    r3(in, out, x, w);
    std::memcpy(out + 3, &alpha, sizeof(T));
  };
  auto call4 = [&](const T* s, int sp, T* d, int dp, MoxImageSize z) {
    return fn4(s, sp, d, dp, z, alpha);
  };
  SweepPixels<T, T>(name, fn3, r3, 1, 3, nullptr, 3);
  SweepPixels<T, T>(name4, call4, r4, 1, 4, nullptr, 4);
  SCOPED_TRACE(name);
  CheckOddPitches<T, T>(fn3, r3, 1, 3, nullptr, 3, true);
  CheckOddPitches<T, T>(call4, r4, 1, 4, nullptr, 4, true);
}

TEST(Gray, GrayToRGB) {
  SweepGrayToRGB<Mox8u>("moxiGrayToRGB_8u_C1C3R", moxiGrayToRGB_8u_C1C3R, "moxiGrayToRGB_8u_C1C4R",
                        moxiGrayToRGB_8u_C1C4R, 0xA5);
  SweepGrayToRGB<Mox16u>("moxiGrayToRGB_16u_C1C3R", moxiGrayToRGB_16u_C1C3R,
                         "moxiGrayToRGB_16u_C1C4R", moxiGrayToRGB_16u_C1C4R, 0xBEEF);
  // The random source bytes hold NaN payloads, infinities and denormals; alpha is a
  // signalling-NaN pattern: every bit must arrive.
  float alpha;
  const uint32_t bits = 0x7FA00001u;
  // The pattern is copied as bytes, since converting the integer to float would give a large
  // ordinary number instead of a NaN.
  std::memcpy(&alpha, &bits, 4);
  SweepGrayToRGB<Mox32f>("moxiGrayToRGB_32f_C1C3R", moxiGrayToRGB_32f_C1C3R,
                         "moxiGrayToRGB_32f_C1C4R", moxiGrayToRGB_32f_C1C4R, alpha);
}

// ---- errors -------------------------------------------------------------------------------------

TEST(Gray, ErrorOrder) {
  const float w[3] = {0.3f, 0.3f, 0.3f};
  for (const auto& e : k8u) {
    CheckFrameErrors<Mox8u, Mox8u>(e.rgbName, e.rgb);
    // The generic lambda takes the frame arguments from the helper and appends valid weights, so
    // the weighted exports face the same error checks as those without weights.
    CheckFrameErrors<Mox8u, Mox8u>(e.colorName, [&](auto... a) { return e.color(a..., w); });
  }
  for (const auto& e : k16u) {
    CheckFrameErrors<Mox16u, Mox16u>(e.rgbName, e.rgb);
    CheckFrameErrors<Mox16u, Mox16u>(e.colorName, [&](auto... a) { return e.color(a..., w); });
  }
  for (const auto& e : k16s) {
    CheckFrameErrors<Mox16s, Mox16s>(e.rgbName, e.rgb);
    CheckFrameErrors<Mox16s, Mox16s>(e.colorName, [&](auto... a) { return e.color(a..., w); });
  }
  for (const auto& e : k32f) {
    CheckFrameErrors<Mox32f, Mox32f>(e.rgbName, e.rgb);
    CheckFrameErrors<Mox32f, Mox32f>(e.colorName, [&](auto... a) { return e.color(a..., w); });
  }
  // Null weights select the defaults here, so they are a valid argument and not one of the errors
  // under test.
  for (const auto& e : k64f)
    CheckFrameErrors<Mox64f, Mox64f>(e.name, [&](auto... a) { return e.fn(a..., nullptr); });
  CheckFrameErrors<Mox8u, Mox8u>("moxiGrayToRGB_8u_C1C3R", moxiGrayToRGB_8u_C1C3R);
  CheckFrameErrors<Mox8u, Mox8u>("moxiGrayToRGB_8u_C1C4R",
                                 [](auto... a) { return moxiGrayToRGB_8u_C1C4R(a..., 1); });
  CheckFrameErrors<Mox16u, Mox16u>("moxiGrayToRGB_16u_C1C3R", moxiGrayToRGB_16u_C1C3R);
  CheckFrameErrors<Mox16u, Mox16u>("moxiGrayToRGB_16u_C1C4R",
                                   [](auto... a) { return moxiGrayToRGB_16u_C1C4R(a..., 1); });
  CheckFrameErrors<Mox32f, Mox32f>("moxiGrayToRGB_32f_C1C3R", moxiGrayToRGB_32f_C1C3R);
  CheckFrameErrors<Mox32f, Mox32f>("moxiGrayToRGB_32f_C1C4R",
                                   [](auto... a) { return moxiGrayToRGB_32f_C1C4R(a..., 1.0f); });
}

}  // namespace
