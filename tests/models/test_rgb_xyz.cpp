// RGB <-> CIE XYZ: worked examples, an independent scalar reference over every body/tail
// boundary, all types and layouts, pitches (padded, odd, negative, zero) and misaligned rows,
// AC4 fourth elements, guard pages and the error order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "moxcc.h"
#include "tests/models/model_test_support.h"

namespace {

using modeltest::ConvertRow;
using modeltest::PixelAt;
using modeltest::SweepExport;

// ---- reference ----------------------------------------------------------------------------------

const float kFwd[3][3] = {{0.412453f, 0.357580f, 0.180423f},
                          {0.212671f, 0.715160f, 0.072169f},
                          {0.019334f, 0.119193f, 0.950227f}};
// Rows give R, G and B from X, Y and Z in that order. With full-scale input the green row sums to
// 0.948291, so 65535 becomes 62146.25 and truncates to the 62146 expected in Worked16.
const float kInv[3][3] = {{3.240479f, -1.537150f, -0.498535f},
                          {-0.969256f, 1.875991f, 0.041556f},
                          {0.055648f, -0.204043f, 1.057311f}};

// Adds the first two products before the third. Float addition is not associative, so another
// grouping could change the last bit, and Worked32f compares results for exact equality.
float Dot(const float m[3], float a, float b, float c) {
  const float p0 = a * m[0], p1 = b * m[1], p2 = c * m[2];
  const float s = p0 + p1;
  return s + p2;
}

// Truncation toward zero saturated to 0..65535 (the inputs keep every value finite).
int Trunc16(float v) {
  // Clamping comes before the cast because converting an out-of-range floating value to int is
  // undefined. The bounds are whole numbers, so 65535.9 and 65535 both end as 65535, and -0.4 ends
  // as 0.
  double d = v;
  if (d < 0) d = 0;
  if (d > 65535) d = 65535;
  return static_cast<int>(d);
}

// Signed samples are moved up to 0..65535, multiplied there, then moved back, so both types share
// one set of arithmetic. Signed white 32767 becomes 65535, X is 62288 after truncation, and the
// stored result is 62288 - 32768 = 29520.
template <class T>
void Ref16(const float m[3][3], const T* in, T* out) {
  const int off = std::is_signed<T>::value ? 32768 : 0;
  const float a = float(int(in[0]) + off), b = float(int(in[1]) + off), c = float(int(in[2]) + off);
  for (int k = 0; k < 3; ++k) out[k] = static_cast<T>(Trunc16(Dot(m[k], a, b, c)) - off);
}

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// The position x and row width w serve only to choose between the body and tail coefficients. The
// same colour can therefore give different bytes at different places in a row, and callers must
// pass the real x and w.
void Ref8u(bool forward, const uint8_t* in, uint8_t* out, int x, int w, int ch) {
  // The Y row here sums to exactly 32768, so white keeps 255. The Y row of the 16-bit-shift table
  // sums to 65534, and 255 * 65534 / 65536 floors to 254, which is why the two tables cannot be
  // merged.
  static const int kQ15[3][3] = {{13515, 11717, 5912}, {6969, 23434, 2365}, {634, 3906, 31137}};
  static const int kFQ16[3][3] = {{27030, 23434, 11824}, {13937, 46868, 4729}, {1267, 7811, 62274}};
  // The inverse body coefficients are scaled by 8192 and the tail ones by 65536: 3.240479 becomes
  // 26546 and 212368. The shift chosen below must match the table in use.
  static const int kQ13[3][3] = {{26546, -12591, -4083}, {-7939, 15368, 340}, {456, -1671, 8661}};
  static const int kIQ16[3][3] = {
      {212368, -100738, -32671}, {-63521, 122944, 2723}, {3646, -13372, 69291}};
  // Three-channel rows have a body in whole groups of 8 pixels, four-channel rows in groups of 4.
  // At width 9 with three channels pixels 0..7 are body and 8 is tail; at width 7 there is no
  // body.
  const bool body = x < (ch == 3 ? w / 8 * 8 : w / 4 * 4);
  const int(*m)[3] = forward ? (body ? kQ15 : kFQ16) : (body ? kQ13 : kIQ16);
  const int shift = body ? (forward ? 15 : 13) : 16;
  for (int k = 0; k < 3; ++k) {
    const int s = m[k][0] * in[0] + m[k][1] * in[1] + m[k][2] * in[2];
    // floor division by 2^shift, written without relying on the shift of a negative value
    const int q = s >= 0 ? s / (1 << shift) : -((-s + (1 << shift) - 1) / (1 << shift));
    // Clamping follows the shift. White gives 277 for Z, stored as 255, and a negative sum floors
    // to -1 or lower and is stored as 0.
    out[k] = static_cast<uint8_t>(Clamp255(q));
  }
}

// Forward limits only Z to 0..1 and lets X and Y pass through, negative or above 1. The inverse
// limits all three outputs.
void RefF32(bool forward, const float* in, float* out) {
  const float(*m)[3] = forward ? kFwd : kInv;
  for (int k = 0; k < 3; ++k) {
    float v = Dot(m[k], in[0], in[1], in[2]);
    if (forward && k == 2) {
      v = v > 0.0f ? v : 0.0f;  // NaN compares false: 0
      v = v < 1.0f ? v : 1.0f;
    } else if (!forward) {
      // The operand order of the comparisons matters: with NaN both are false, so v is kept. The
      // forward Z branch is written the other way round and turns NaN into 0.
      v = 0.0f > v ? 0.0f : (1.0f < v ? 1.0f : v);  // NaN stays NaN
    }
    out[k] = v;
  }
}

// ---- the exports --------------------------------------------------------------------------------

template <class T>
using Export = modeltest::ModelExport<T>;
// This table drives the worked 8-bit test, the 8-bit sweep and the error test, so an entry added
// here is covered by those three. The direction given must match the function, since it selects
// the reference matrix.
const Export<Mox8u> k8u[] = {MODELTEST_EXPORT(moxiRGBToXYZ_8u_C3R, 3, kForward),
                             MODELTEST_EXPORT(moxiRGBToXYZ_8u_AC4R, 4, kForward),
                             MODELTEST_EXPORT(moxiXYZToRGB_8u_C3R, 3, kInverse),
                             MODELTEST_EXPORT(moxiXYZToRGB_8u_AC4R, 4, kInverse)};
const Export<Mox16u> k16u[] = {MODELTEST_EXPORT(moxiRGBToXYZ_16u_C3R, 3, kForward),
                               MODELTEST_EXPORT(moxiRGBToXYZ_16u_AC4R, 4, kForward),
                               MODELTEST_EXPORT(moxiXYZToRGB_16u_C3R, 3, kInverse),
                               MODELTEST_EXPORT(moxiXYZToRGB_16u_AC4R, 4, kInverse)};
const Export<Mox16s> k16s[] = {MODELTEST_EXPORT(moxiRGBToXYZ_16s_C3R, 3, kForward),
                               MODELTEST_EXPORT(moxiRGBToXYZ_16s_AC4R, 4, kForward),
                               MODELTEST_EXPORT(moxiXYZToRGB_16s_C3R, 3, kInverse),
                               MODELTEST_EXPORT(moxiXYZToRGB_16s_AC4R, 4, kInverse)};
const Export<Mox32f> k32f[] = {MODELTEST_EXPORT(moxiRGBToXYZ_32f_C3R, 3, kForward),
                               MODELTEST_EXPORT(moxiRGBToXYZ_32f_AC4R, 4, kForward),
                               MODELTEST_EXPORT(moxiXYZToRGB_32f_C3R, 3, kInverse),
                               MODELTEST_EXPORT(moxiXYZToRGB_32f_AC4R, 4, kInverse)};

// ---- worked examples ----------------------------------------------------------------------------

TEST(RgbXyz, Worked8u) {
  // White in a C3 row of width 9: body pixels 0..7 give Y 255, the tail pixel 8 gives 254.
  const auto white = ConvertRow<Mox8u>(moxiRGBToXYZ_8u_C3R, 3, {255, 255, 255}, 9);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(PixelAt(white, 3, x), (std::vector<Mox8u>{242, 255, 255}));
  EXPECT_EQ(PixelAt(white, 3, 8), (std::vector<Mox8u>{242, 254, 255}));
  for (const auto& e : k8u) {
    SCOPED_TRACE(e.name);
    // Going by the grouping in Ref8u, widths 1 and 4 are all tail for three channels, 8 is all
    // body and 9 has both. For four channels 4 is already all body.
    for (int w : {1, 4, 8, 9}) {
      const auto black = ConvertRow<Mox8u>(e.fn, e.ch, {0, 0, 0}, w);
      for (int x = 0; x < w; ++x) EXPECT_EQ(PixelAt(black, e.ch, x), (std::vector<Mox8u>{0, 0, 0}));
      // Forward entries get pure red and inverse entries get 255 in all three channels. These
      // inputs give the same bytes from the body and tail tables, for example 7769 * 255 / 8192
      // and 62146 * 255 / 65536 both floor to 241, so one expected value fits every x.
      const auto red = ConvertRow<Mox8u>(
          e.fn, e.ch, {255, e.forward ? Mox8u(0) : Mox8u(255), e.forward ? Mox8u(0) : Mox8u(255)},
          w);
      const std::vector<Mox8u> want =
          e.forward ? std::vector<Mox8u>{105, 54, 4} : std::vector<Mox8u>{255, 241, 231};
      for (int x = 0; x < w; ++x) EXPECT_EQ(PixelAt(red, e.ch, x), want) << "x " << x;
      // The expected vectors hold three channels, so the fourth element of AC4 output needs its
      // own check.
      for (int x = 0; x < w && e.ch == 4; ++x) EXPECT_EQ(red[size_t(x) * 4 + 3], 7);
    }
  }
}

TEST(RgbXyz, Worked16) {
  for (int w : {3, 4, 5}) {
    auto f = ConvertRow<Mox16u>(moxiRGBToXYZ_16u_C3R, 3, {65535, 65535, 65535}, w);
    auto i = ConvertRow<Mox16u>(moxiXYZToRGB_16u_AC4R, 4, {65535, 65535, 65535}, w);
    // The lowest signed value maps to 0, the matrix keeps it at 0, and the way back gives -32768
    // again.
    auto lo = ConvertRow<Mox16s>(moxiRGBToXYZ_16s_AC4R, 4, {-32768, -32768, -32768}, w);
    auto hi = ConvertRow<Mox16s>(moxiRGBToXYZ_16s_C3R, 3, {32767, 32767, 32767}, w);
    for (int x = 0; x < w; ++x) {
      EXPECT_EQ(PixelAt(f, 3, x), (std::vector<Mox16u>{62288, 65535, 65535}));
      EXPECT_EQ(PixelAt(i, 4, x), (std::vector<Mox16u>{65535, 62146, 59565}));
      EXPECT_EQ(i[size_t(x) * 4 + 3], 7);
      EXPECT_EQ(PixelAt(lo, 4, x), (std::vector<Mox16s>{-32768, -32768, -32768}));
      EXPECT_EQ(PixelAt(hi, 3, x), (std::vector<Mox16s>{29520, 32767, 32767}));
    }
  }
}

TEST(RgbXyz, Worked32f) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int w : {1, 4, 5}) {
    SCOPED_TRACE(w);
    auto white = ConvertRow<Mox32f>(moxiRGBToXYZ_32f_C3R, 3, {1, 1, 1}, w);
    auto neg = ConvertRow<Mox32f>(moxiRGBToXYZ_32f_AC4R, 4, {-1, 0, 0}, w);
    auto bad = ConvertRow<Mox32f>(moxiRGBToXYZ_32f_C3R, 3, {nan, 0.5f, 0.5f}, w);
    // The Z given here is the unclamped 1.08875406. The forward conversion would have stored 1.0,
    // which does not lead back to white.
    auto back = ConvertRow<Mox32f>(moxiXYZToRGB_32f_C3R, 3, {0.950456023f, 1.0f, 1.08875406f}, w);
    // Y has a nonzero weight in each inverse row, so a NaN there reaches all three outputs and the
    // clamp must keep it.
    auto badInv = ConvertRow<Mox32f>(moxiXYZToRGB_32f_AC4R, 4, {0.5f, nan, 0.5f}, w);
    auto negInv = ConvertRow<Mox32f>(moxiXYZToRGB_32f_C3R, 3, {0, 1, 0}, w);
    for (int x = 0; x < w; ++x) {
      EXPECT_EQ(PixelAt(white, 3, x), (std::vector<float>{0.950456023f, 1.0f, 1.0f}));
      EXPECT_EQ(PixelAt(neg, 4, x), (std::vector<float>{-0.412453f, -0.212671f, 0.0f}));
      EXPECT_TRUE(std::isnan(bad[3 * x]) && std::isnan(bad[3 * x + 1]));
      EXPECT_EQ(bad[3 * x + 2], 0.0f);
      EXPECT_EQ(PixelAt(back, 3, x), (std::vector<float>{1.0f, 1.0f, 0.999999642f}));
      for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isnan(badInv[4 * x + k]));
      // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is checked separately.
      EXPECT_FALSE(std::signbit(negInv[3 * x]));  // -1.537150 stored as +0.0
      EXPECT_EQ(negInv[3 * x], 0.0f);
    }
  }
}

// ---- reference sweep ----------------------------------------------------------------------------

TEST(RgbXyz, Sweep8u) {
  for (const auto& e : k8u)
    SweepExport<Mox8u>(e, [&](const Mox8u* in, Mox8u* out, int x, int w) {
      Ref8u(e.forward, in, out, x, w, e.ch);
    });
}

TEST(RgbXyz, Sweep16u) {
  for (const auto& e : k16u)
    SweepExport<Mox16u>(e, [&](const Mox16u* in, Mox16u* out, int, int) {
      Ref16(e.forward ? kFwd : kInv, in, out);
    });
}

TEST(RgbXyz, Sweep16s) {
  for (const auto& e : k16s)
    SweepExport<Mox16s>(e, [&](const Mox16s* in, Mox16s* out, int, int) {
      Ref16(e.forward ? kFwd : kInv, in, out);
    });
}

TEST(RgbXyz, Sweep32f) {
  for (const auto& e : k32f)
    SweepExport<Mox32f>(
        e, [&](const Mox32f* in, Mox32f* out, int, int) { RefF32(e.forward, in, out); },
        modeltest::SpecialFloats);
}

// ---- pitches, guard pages, errors ------------------------------------------------------------

// A pitch of 0 converts the first row `height` times; odd 16-bit pitches of either sign step
// the pitch rounded toward zero (also in every sweep); here -7 on a 16u image.
TEST(RgbXyz, ZeroAndOddNegativePitch) {
  std::vector<Mox8u> src = {10, 20, 30, 40, 50, 60}, dst(6, 0), want(6, 0);
  // With both pitches 0 the three rows read and write the same six bytes. The buffers are
  // separate, so the outcome equals one conversion of two pixels, both of them tail pixels at
  // width 2.
  ASSERT_EQ(moxiRGBToXYZ_8u_C3R(src.data(), 0, dst.data(), 0, MoxImageSize{2, 3}), moxOk);
  Ref8u(true, &src[0], &want[0], 0, 2, 3);
  Ref8u(true, &src[3], &want[3], 1, 2, 3);
  EXPECT_EQ(dst, want);

  // Two rows of one pixel 6 bytes apart; a pitch of -7 bytes steps -6.
  std::vector<Mox16u> s16 = {1000, 2000, 3000, 4000, 5000, 6000}, d16(6, 1), w16(6, 1);
  // The start is element 3, six bytes in. A step of -6 lands on element 0, the front of the
  // buffer, while a step of -7 or -8 would land before it.
  ASSERT_EQ(moxiRGBToXYZ_16u_C3R(s16.data() + 3, -7, d16.data() + 3, -7, MoxImageSize{1, 2}),
            moxOk);
  Ref16(kFwd, &s16[3], &w16[3]);
  Ref16(kFwd, &s16[0], &w16[0]);
  EXPECT_EQ(d16, w16);
}

TEST(RgbXyz, ErrorOrder) { modeltest::CheckFamilyErrors(k8u, k16u, k16s, k32f); }

}  // namespace
