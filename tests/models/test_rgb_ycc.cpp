// RGB <-> PhotoYCC: worked examples, an independent scalar reference over every body/tail
// boundary for all types and layouts (harness zones and odd pitches), the current-mode forms
// under a caller-set round-toward-zero mode, and the error order.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "moxcc.h"
#include "tests/models/model_test_support.h"

namespace {

using modeltest::ConvertRow;
using modeltest::ExpectEveryPixel;
using modeltest::SweepExport;

// ---- reference ----------------------------------------------------------------------------------

int FloorDiv(int64_t a, int64_t d) { return int(a >= 0 ? a / d : -((-a + d - 1) / d)); }
// The comparisons are made in double before the cast, so a huge value saturates instead of
// overflowing int. The cast drops any fraction, so callers round first. NaN must not get here, as
// it passes both comparisons.
int Sat(double v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : int(v); }
int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Truncation and current-mode rounding, saturated to the working range 0..65535.
int Trunc16(float v) { return Sat(std::trunc(double(v)), 0, 65535); }
// nearbyint follows the rounding mode in force, so 1358.4 gives 1358 in the default mode and 1359
// when rounding upward. RoundTowardZeroMode depends on this.
int Round16(float v) { return Sat(std::nearbyint(double(v)), 0, 65535); }

// The weights sum to 1, so a grey input yields its own level up to float rounding. The order of
// the two additions is fixed because regrouping could change the last bit.
float Luma(float r, float g, float b) {
  const float pr = r * 0.299f, pg = g * 0.587f, pb = b * 0.114f;
  const float s = pr + pg;
  return s + pb;
}

// The second output comes from blue minus luma and the third from red minus luma. For white both
// differences vanish, which leaves the bare offsets 0.6117647 and 0.5372549. Nothing is clamped,
// so input 2 gives about 1.43 in the first output.
void Fwd32f(const float* in, float* out) {
  const float yp = Luma(in[0], in[1], in[2]);
  out[0] = 0.7132668f * yp;
  const float d1 = in[2] - yp, d2 = in[0] - yp;
  const float p1 = d1 * 0.4368627f, p2 = d2 * 0.53192f;
  out[1] = p1 + 0.6117647f;
  out[2] = p2 + 0.5372549f;
}

float ClampUnit(float v) { return 0.0f > v ? 0.0f : (1.0f < v ? 1.0f : v); }

// The model's inverse with its offsets, before any conversion.
void InvModel(float y, float cc1, float cc2, float off1, float off2, float* out) {
  const float d1 = cc1 - off1, d2 = cc2 - off2;
  const float c1 = d1 * 2.2179f, c2 = d2 * 1.8215f, l = y * 1.3584f;
  out[0] = l + c2;
  // Green has no chroma value of its own, so it is found by taking shares of the blue and red
  // terms away from the luminance term. The factors are close to 0.114 / 0.587 and 0.299 / 0.587,
  // the ratios of the weights in Luma.
  const float g1 = c1 * 0.194f, g2 = c2 * 0.509f;
  const float g = l - g1;
  out[1] = g - g2;
  out[2] = l + c1;
}

// Clamping happens after the whole model is evaluated, since green depends on unclamped
// intermediate terms. A NaN luminance spreads to all three outputs and survives ClampUnit.
void Inv32f(const float* in, float* out) {
  InvModel(in[0], in[1], in[2], 0.6117647f, 0.5372549f, out);
  for (int k = 0; k < 3; ++k) out[k] = ClampUnit(out[k]);
}

// Maps either 16-bit type onto 0..65535, where a float holds each integer exactly. Out undoes the
// shift and needs a value already saturated to that range.
template <class T>
float U(T x) {
  return float(int(x) + (std::is_signed<T>::value ? 32768 : 0));
}
template <class T>
T Out(int v) {
  return T(v - (std::is_signed<T>::value ? 32768 : 0));
}

// There are three variants: block pixels round in the current mode, signed tail pixels add about a
// half and truncate, and unsigned tail pixels use expanded coefficients. They can differ in the
// last unit, so block must reflect the pixel's real position.
template <class T>
void Fwd16(const T* in, T* out, bool block) {
  const float r = U(in[0]), g = U(in[1]), b = U(in[2]);
  const float yp = Luma(r, g, b);
  const float d1 = b - yp, d2 = r - yp;
  const float p1 = d1 * 0.4368627f, p2 = d2 * 0.531921625f, y = yp * 0.7132668f;
  if (block) {
    // The offsets are the 8-bit ones times 257: 156 * 257 = 40092 and 137 * 257 = 35209.
    out[0] = Out<T>(Round16(y));
    out[1] = Out<T>(Round16(p1 + 40092.0f));
    out[2] = Out<T>(Round16(p2 + 35209.0f));
  } else if (std::is_signed<T>::value) {
    // The added 0.49999 or 0.5 makes truncation act much like rounding to nearest. The conversion
    // to integer then no longer depends on the rounding mode, unlike the block branch.
    out[0] = Out<T>(Trunc16(y + 0.49999f));
    out[1] = Out<T>(Trunc16(p1 + 40092.5f));
    out[2] = Out<T>(Trunc16(p2 + 35209.5f));
  } else {
    // Here luma is multiplied out per channel: 0.7132668 * 0.299 gives 0.213267, and the others
    // follow in the same way. The constant is added after the red term and before green and blue;
    // moving it could change the float rounding and so the truncated result.
    float s;
    s = r * 0.213267f;
    s = s + 0.49999f;
    s = s + g * 0.418688f;
    s = s + b * 0.0813124f;
    out[0] = Out<T>(Trunc16(s));
    s = r * -0.130621f;
    s = s + 40092.5f;
    s = s - g * 0.256437f;
    s = s + b * 0.387058f;
    out[1] = Out<T>(Trunc16(s));
    s = r * 0.372876f;
    s = s + 35209.5f;
    s = s - g * 0.312237f;
    s = s - b * 0.0606389f;
    out[2] = Out<T>(Trunc16(s));
  }
}

// Signed data uses the plain model with truncation at every position, so block matters only for
// unsigned data. Unsigned block pixels use the same model but round in the current mode.
template <class T>
void Inv16(const T* in, T* out, bool block) {
  const float y = U(in[0]), c1 = U(in[1]), c2 = U(in[2]);
  if (std::is_signed<T>::value || block) {
    float v[3];
    InvModel(y, c1, c2, 40092.0f, 35209.0f, v);
    for (int k = 0; k < 3; ++k)
      out[k] = Out<T>(std::is_signed<T>::value ? Trunc16(v[k]) : Round16(v[k]));
    return;
  }
  // The 0.49999 is added once to the luminance term and so reaches all three channels before
  // truncation. For y 46744 with neutral chroma this is about 63497.5, stored as 63497.
  const float l5 = y * 1.3584f + 0.49999f;
  const float d1 = float(int(in[1]) - 40092), d2 = float(int(in[2]) - 35209);
  out[0] = Out<T>(Trunc16(1.8215f * d2 + l5));
  // The factors are products of the model's own: 2.2179 * 0.194 and 1.8215 * 0.509. With all
  // inputs 65535 the steps are 89023.2, then 78075.8, then 49959.3, which truncates to 49959.
  const float g = l5 - 0.430272609f * d1;
  out[1] = Out<T>(Trunc16(g - 0.927143455f * d2));
  out[2] = Out<T>(Trunc16(l5 + 2.2179f * d1));
}

void Fwd8u(const uint8_t* in, uint8_t* out, bool body) {
  const int r = in[0], g = in[1], b = in[2];
  if (body) {
    // Luma is kept at 64 times scale, and each product is floored before the sum. White gives 4878
    // + 9579 + 1859 = 16316, and the next line turns that into 727 and then 181. Flooring the sum
    // instead could give a different value.
    const int y6 = FloorDiv(4898 * r, 256) + FloorDiv(9617 * g, 256) + FloorDiv(1867 * b, 256);
    out[0] = uint8_t(Clamp255(FloorDiv(FloorDiv(2921 * y6, 65536), 4)));
    // The offset is added while the value is still at four times scale, so 624 stands for 156 and
    // 548 below for 137.
    out[1] = uint8_t(Clamp255(FloorDiv(FloorDiv(1789 * (64 * b - y6), 65536) + 624, 4)));
    out[2] = uint8_t(Clamp255(FloorDiv(FloorDiv(2178 * (64 * r - y6), 65536) + 548, 4)));
  } else {
    const int y14 = 4898 * r + 9617 * g + 1867 * b;
    out[0] = uint8_t(Clamp255(FloorDiv(2921 * FloorDiv(y14, 1024), 65536)));
    // Flooring matters for negative differences. For red, -1248990 / 1024 floors to -1220, the
    // product floors to -34, and the result is 122; dropping fractions toward zero would give 123.
    out[1] = uint8_t(Clamp255(FloorDiv(1789 * FloorDiv(16384 * b - y14, 1024), 65536) + 156));
    out[2] = uint8_t(Clamp255(FloorDiv(2178 * FloorDiv(16384 * r - y14, 1024), 65536) + 137));
  }
}

void Inv8u(const uint8_t* in, uint8_t* out, bool body) {
  const int y = in[0], cc1 = in[1], cc2 = in[2];
  if (body) {
    // Luminance and both chroma terms are held at 16 times scale. For y 181 this is 3933, and
    // neutral chroma leaves 3933 / 16, floored to 245.
    const int l16 = FloorDiv(5563 * y, 256);
    const int c1 = FloorDiv(18168 * 128 * (cc1 - 156), 65536);
    const int c2 = FloorDiv(14921 * 128 * (cc2 - 137), 65536);
    out[0] = uint8_t(Clamp255(FloorDiv(l16 + c2, 16)));
    out[2] = uint8_t(Clamp255(FloorDiv(l16 + c1, 16)));
    // Green is summed at 8 times scale, so the luminance term is halved first and the two factors
    // stand for half of the model's 0.194 and 0.509.
    out[1] = uint8_t(Clamp255(FloorDiv(
        FloorDiv(l16, 2) + FloorDiv(-6357 * c1, 65536) + FloorDiv(-16679 * c2, 65536), 8)));
  } else {
    const int a = 7460 * (cc2 - 137), b = 9084 * (cc1 - 156), l = 5564 * y;
    out[0] = uint8_t(Clamp255(FloorDiv(l + a, 4096)));
    out[2] = uint8_t(Clamp255(FloorDiv(l + b, 4096)));
    // Red and blue use a scale of 4096 and green 65536, hence the 16 * l. The chroma products are
    // floored by 256 before they are multiplied again, and that order has to be kept to get the
    // same low bits.
    out[1] = uint8_t(
        Clamp255(FloorDiv(16 * l - 794 * FloorDiv(b, 256) - 2084 * FloorDiv(a, 256), 65536)));
  }
}

// ---- the exports --------------------------------------------------------------------------------

template <class T>
using Export = modeltest::ModelExport<T>;
template <class T>
using Fn = modeltest::ModelFn<T>;
const Export<Mox8u> k8u[] = {MODELTEST_EXPORT(moxiRGBToYCC_8u_C3R, 3, kForward),
                             MODELTEST_EXPORT(moxiRGBToYCC_8u_AC4R, 4, kForward),
                             MODELTEST_EXPORT(moxiYCCToRGB_8u_C3R, 3, kInverse),
                             MODELTEST_EXPORT(moxiYCCToRGB_8u_AC4R, 4, kInverse)};
// The 16-bit and float tables feed both the ordinary sweeps and RoundTowardZeroMode. The 8-bit
// table is left out of the latter, as its reference is pure integer arithmetic.
const Export<Mox16u> k16u[] = {MODELTEST_EXPORT(moxiRGBToYCC_16u_C3R, 3, kForward),
                               MODELTEST_EXPORT(moxiRGBToYCC_16u_AC4R, 4, kForward),
                               MODELTEST_EXPORT(moxiYCCToRGB_16u_C3R, 3, kInverse),
                               MODELTEST_EXPORT(moxiYCCToRGB_16u_AC4R, 4, kInverse)};
const Export<Mox16s> k16s[] = {MODELTEST_EXPORT(moxiRGBToYCC_16s_C3R, 3, kForward),
                               MODELTEST_EXPORT(moxiRGBToYCC_16s_AC4R, 4, kForward),
                               MODELTEST_EXPORT(moxiYCCToRGB_16s_C3R, 3, kInverse),
                               MODELTEST_EXPORT(moxiYCCToRGB_16s_AC4R, 4, kInverse)};
const Export<Mox32f> k32f[] = {MODELTEST_EXPORT(moxiRGBToYCC_32f_C3R, 3, kForward),
                               MODELTEST_EXPORT(moxiRGBToYCC_32f_AC4R, 4, kForward),
                               MODELTEST_EXPORT(moxiYCCToRGB_32f_C3R, 3, kInverse),
                               MODELTEST_EXPORT(moxiYCCToRGB_32f_AC4R, 4, kInverse)};

// ---- worked examples ----------------------------------------------------------------------------

TEST(RgbYcc, Worked8u) {
  for (int ch : {3, 4}) {
    Fn<Mox8u> fwd = ch == 3 ? moxiRGBToYCC_8u_C3R : moxiRGBToYCC_8u_AC4R;
    Fn<Mox8u> inv = ch == 3 ? moxiYCCToRGB_8u_C3R : moxiYCCToRGB_8u_AC4R;
    ExpectEveryPixel<Mox8u>(fwd, ch, {255, 255, 255}, {181, 156, 137});
    ExpectEveryPixel<Mox8u>(fwd, ch, {0, 0, 0}, {0, 156, 137});
    ExpectEveryPixel<Mox8u>(fwd, ch, {255, 0, 0}, {54, 122, 232});
    ExpectEveryPixel<Mox8u>(fwd, ch, {0, 0, 255}, {20, 254, 121});
    // The round trip does not return to 255: the luminance factors 0.7132668 and 1.3584 multiply
    // to about 0.969, so white comes back as 245.
    ExpectEveryPixel<Mox8u>(inv, ch, {181, 156, 137}, {245, 245, 245});
    ExpectEveryPixel<Mox8u>(inv, ch, {0, 156, 137}, {0, 0, 0});
  }
}

TEST(RgbYcc, Worked16) {
  for (int ch : {3, 4}) {
    Fn<Mox16u> fwd = ch == 3 ? moxiRGBToYCC_16u_C3R : moxiRGBToYCC_16u_AC4R;
    Fn<Mox16u> inv = ch == 3 ? moxiYCCToRGB_16u_C3R : moxiYCCToRGB_16u_AC4R;
    ExpectEveryPixel<Mox16u>(fwd, ch, {65535, 65535, 65535}, {46744, 40092, 35209});
    ExpectEveryPixel<Mox16u>(fwd, ch, {0, 0, 0}, {0, 40092, 35209});
    ExpectEveryPixel<Mox16u>(fwd, ch, {0, 0, 65535}, {5329, 65458, 31235});
    ExpectEveryPixel<Mox16u>(inv, ch, {46744, 40092, 35209}, {63497, 63497, 63497});
    ExpectEveryPixel<Mox16u>(inv, ch, {65535, 65535, 65535}, {65535, 49959, 65535});
    Fn<Mox16s> fwds = ch == 3 ? moxiRGBToYCC_16s_C3R : moxiRGBToYCC_16s_AC4R;
    Fn<Mox16s> invs = ch == 3 ? moxiYCCToRGB_16s_C3R : moxiYCCToRGB_16s_AC4R;
    // These are the unsigned results for white less 32768, for example 46744 - 32768 = 13976.
    ExpectEveryPixel<Mox16s>(fwds, ch, {32767, 32767, 32767}, {13976, 7324, 2441});
    ExpectEveryPixel<Mox16s>(invs, ch, {13976, 7324, 2441}, {30729, 30729, 30729});
  }
}

TEST(RgbYcc, Worked32f) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int ch : {3, 4}) {
    Fn<Mox32f> fwd = ch == 3 ? moxiRGBToYCC_32f_C3R : moxiRGBToYCC_32f_AC4R;
    Fn<Mox32f> inv = ch == 3 ? moxiYCCToRGB_32f_C3R : moxiYCCToRGB_32f_AC4R;
    ExpectEveryPixel<Mox32f>(fwd, ch, {1, 1, 1}, {0.71326679f, 0.6117647f, 0.5372549f});
    ExpectEveryPixel<Mox32f>(fwd, ch, {0, 0, 0}, {0, 0.6117647f, 0.5372549f});
    ExpectEveryPixel<Mox32f>(inv, ch, {0.71326679f, 0.6117647f, 0.5372549f},
                             {0.968901575f, 0.968901575f, 0.968901575f});
    ExpectEveryPixel<Mox32f>(inv, ch, {1.0f, 0.6117647f, 0.5372549f}, {1, 1, 1});
    // NaN does not compare equal to itself, so this case converts a row and tests with isnan
    // instead of using an expected pixel.
    const std::vector<float> row = ConvertRow<Mox32f>(inv, ch, {nan, 0.5f, 0.5f}, 5);
    for (int x = 0; x < 5; ++x)
      for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isnan(row[size_t(x) * ch + k]));
    // Inputs outside 0..1 are not clamped by the forward form.
    const std::vector<float> big = ConvertRow<Mox32f>(fwd, ch, {2, 2, 2}, 5);
    for (int x = 0; x < 5; ++x) EXPECT_GT(big[size_t(x) * ch], 1.0f);
  }
}

// ---- reference sweeps ---------------------------------------------------------------------------

TEST(RgbYcc, Sweep8u) {
  for (const auto& e : k8u)
    SweepExport<Mox8u>(e, [&](const Mox8u* in, Mox8u* out, int x, int w) {
      const bool body = x < (e.ch == 3 ? w / 8 * 8 : w / 4 * 4);
      (e.forward ? Fwd8u : Inv8u)(in, out, body);
    });
}

template <class T>
void Sweep16(const Export<T>& e) {
  SweepExport<T>(e, [&](const T* in, T* out, int x, int w) {
    // Both channel layouts use groups of four here, unlike the 8-bit three-channel form with its
    // groups of eight. At width 7 pixels 0..3 are block and 4..6 are tail.
    const bool block = x < w / 4 * 4;
    if (e.forward)
      Fwd16<T>(in, out, block);
    else
      Inv16<T>(in, out, block);
  });
}

void Sweep32f(const Export<Mox32f>& e) {
  SweepExport<Mox32f>(
      e, [&](const float* in, float* out, int, int) { (e.forward ? Fwd32f : Inv32f)(in, out); },
      modeltest::SpecialFloats);
}

TEST(RgbYcc, Sweep16u) {
  for (const auto& e : k16u) Sweep16(e);
}
TEST(RgbYcc, Sweep16s) {
  for (const auto& e : k16s) Sweep16(e);
}
TEST(RgbYcc, Sweep32f) {
  for (const auto& e : k32f) Sweep32f(e);
}

// The current-mode conversions follow the caller's rounding mode; the reference runs in the
// same mode (so do all float operations on both sides).
TEST(RgbYcc, RoundTowardZeroMode) {
  ASSERT_EQ(std::fesetround(FE_TOWARDZERO), 0);
  for (const auto& e : k16u) Sweep16(e);
  for (const auto& e : k16s) Sweep16(e);
  for (const auto& e : k32f) Sweep32f(e);
  // The rounding mode outlives the test body, so it is put back before anything else depends on
  // it.
  std::fesetround(FE_TONEAREST);
  // In that mode the block and tail forms of 16u white agree only by the mode: a check that the
  // mode reached the block conversion at all.
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  // Width 4 makes every pixel a block pixel. The chroma inputs equal the offsets, so red is just
  // 1000 * 1.3584 = 1358.4. The tail formula would truncate about 1358.9 to 1358 in either mode
  // and show no difference.
  const std::vector<Mox16u> up =
      ConvertRow<Mox16u>(moxiYCCToRGB_16u_C3R, 3, {1000, 40092, 35209}, 4);
  std::fesetround(FE_TONEAREST);
  const std::vector<Mox16u> near =
      ConvertRow<Mox16u>(moxiYCCToRGB_16u_C3R, 3, {1000, 40092, 35209}, 4);
  EXPECT_EQ(near[0], 1358);  // 1358.4 to nearest
  EXPECT_EQ(up[0], 1359);    // and upward
}

TEST(RgbYcc, ErrorOrder) { modeltest::CheckFamilyErrors(k8u, k16u, k16s, k32f); }

}  // namespace
