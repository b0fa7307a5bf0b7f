// RGB and BGR to CIE Lab and back: worked examples, an independent scalar reference (std::pow,
// the formulas in their order) over many widths, pitches (byte pitches in every form, odd and
// negative ones included), guard bytes and pages, the error order, and the 8-bit round trip.
#include <emmintrin.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "moxcc.h"
#include "tests/models/lab_reference.h"
#include "tests/models/model_test_support.h"

namespace {

using modeltest::PixelAt;

// ---- reference ----------------------------------------------------------------------------------

int Trunc(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }
// The double overload keeps Inv8u's sum from being narrowed to float before truncation. For NaN or
// a value outside int range, both conversions return the most negative int, which Clamp255 turns
// into 0.
int Trunc(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }
int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// The conversions below only ask whether the form is k32f. The two integer forms share their scale
// and differ in how the callers encode and decode Lab.
enum Form { k32f, k8u, k16u };

// R, G, B to L, a, b (form: normalisation and, for the integer forms, the caller encodes).
void Fwd(Form form, float R, float G, float B, float lab[3]) {
  labref::Fwd(form == k32f, R, G, B, lab);
}

void Inv(Form form, float L, float a, float b, float rgb[3]) {
  // The white point carries the output scale: the integer constants are the float ones times 255
  // (0.950456 * 255 is about 242.366), so rgb comes out in 0..255 or in 0..1 with no later
  // scaling.
  const float xs = form == k32f ? 0.950456023f : 242.366f;
  const float ys = form == k32f ? 1.0f : 255.0f;
  const float zs = form == k32f ? 1.08875394f : 277.632f;
  // L = 100 gives fy = 1. L = 0 gives 16 / 116, about 0.137931, the same offset the linear
  // branches subtract, so black comes back as zero.
  const float fy = (L + 16.0f) / 116.0f;
  const float fx = a / 500.0f + fy;
  const float fz = fy - b / 200.0f;
  // Y picks its branch from L, while X and Z test their own cubes. The limits correspond: L =
  // 7.9996 gives fy of about 0.20689, whose cube is about 0.008856. Below it Y is linear, so L = 5
  // gives 5 / 903.3, about 0.005535.
  const float Y = L >= 7.9996247f ? ((ys * fy) * fy) * fy : ys * (L / 903.3f);
  const float X =
      (fx * fx) * fx > 0.008856f ? ((xs * fx) * fx) * fx : xs * ((fx - 0.137931034f) / 7.787f);
  const float Z =
      (fz * fz) * fz > 0.008856f ? ((zs * fz) * fz) * fz : zs * ((fz - 0.137931034f) / 7.787f);
  // The parentheses fix the order of the float operations. Regrouping the sums could change the
  // last bits of the expected values. Nothing is clamped here; the integer callers do that
  // themselves.
  rgb[0] = ((3.240479f * X) - (1.53715f * Y)) - (0.498535f * Z);
  rgb[1] = ((-0.969256f * X) + (1.875991f * Y)) + (0.041556f * Z);
  rgb[2] = ((X * 0.055648f) - (Y * 0.204043f)) + (Z * 1.057311f);
}

void Fwd8u(const Mox8u* in, Mox8u* out, bool bgr) {
  float lab[3];
  // Swapping indices 0 and 2 lets both byte orders share one formula, since Fwd takes R, G, B.
  Fwd(k8u, in[bgr ? 2 : 0], in[1], in[bgr ? 0 : 2], lab);
  // L runs 0..100 and is stretched to 0..255; the added 0.5 makes the truncation round to nearest.
  // Red has L of about 53.24, which gives 135.76 + 0.5 and is stored as 136.
  out[0] = Mox8u(Trunc(lab[0] * 255.0f / 100.0f + 0.5f));
  // The 128.5 is the bias of 128 plus the rounding half. Red has a of about 80.09, so 208.59 is
  // stored as 208, and a grey with a near 0 is stored as 128.
  out[1] = Mox8u(Trunc(lab[1] + 128.5f));
  out[2] = Mox8u(Trunc(lab[2] + 128.5f));
}
void Fwd16u(const Mox8u* in, Mox16u* out) {
  float lab[3];
  Fwd(k16u, in[2], in[1], in[0], lab);
  // No half is added in this form, so all three codes truncate. A neutral a or b sits at 128 * 255
  // = 32640, and a value a hair below zero falls to 32639, as b does for white in the worked
  // example.
  out[0] = Mox16u(Trunc(lab[0] * 65535.0f / 100.0f));
  out[1] = Mox16u(Trunc((lab[1] + 128.0f) * 255.0f));
  out[2] = Mox16u(Trunc((lab[2] + 128.0f) * 255.0f));
}
void Inv8u(const Mox8u* in, Mox8u* out, bool bgr) {
  float rgb[3];
  // Undoes the 8-bit encoding: L goes back to 0..100, and the bias of 128 comes off a and b.
  Inv(k8u, in[0] * 100.0f / 255.0f, float(in[1]) - 128.0f, float(in[2]) - 128.0f, rgb);
  // Adding 0.5 in double keeps the sum from being rounded to float just under a whole number. Lab
  // codes outside the RGB range give values below 0 or above 255, so the clamp is needed before
  // the narrowing cast.
  for (int k = 0; k < 3; ++k) out[bgr ? 2 - k : k] = Mox8u(Clamp255(Trunc(double(rgb[k]) + 0.5)));
}
void Inv16u8u(const Mox16u* in, Mox8u* out) {
  float rgb[3];
  Inv(k16u, in[0] * 100.0f / 65535.0f, in[1] / 255.0f - 128.0f, in[2] / 255.0f - 128.0f, rgb);
  // Truncates without a half, unlike Inv8u, so a channel just under 255 becomes 254. The index 2 -
  // k writes B, G, R.
  for (int k = 0; k < 3; ++k) out[2 - k] = Mox8u(Clamp255(Trunc(rgb[k])));
}

// Runs one pixel through an export; px must hold three elements. The pitches are in bytes, hence
// the sizeof factors, and the output starts as 7 so that an unwritten channel shows up.
template <class S, class D>
std::vector<D> Convert(MoxResult (*fn)(const S*, int, D*, int, MoxImageSize), std::vector<S> px) {
  std::vector<D> out(3, D(7));
  EXPECT_EQ(fn(px.data(), 3 * sizeof(S), out.data(), 3 * sizeof(D), MoxImageSize{1, 1}), moxOk);
  return out;
}

// ---- worked examples ----------------------------------------------------------------------------

TEST(Lab, Worked8u) {
  // Each row gives an RGB triple and its Lab codes. {1, 1, 1} covers the linear part of the curve:
  // L = 903.3 / 255, about 3.54, scales to 9.03 and is stored as 9.
  const struct {
    std::vector<Mox8u> rgb, lab;
  } cases[] = {{{0, 0, 0}, {0, 128, 128}},     {{255, 255, 255}, {255, 128, 128}},
               {{255, 0, 0}, {136, 208, 195}}, {{0, 255, 0}, {224, 42, 211}},
               {{0, 0, 255}, {82, 207, 20}},   {{1, 1, 1}, {9, 128, 128}}};
  for (const auto& c : cases) {
    EXPECT_EQ(Convert(moxiRGBToLab_8u_C3R, c.rgb), c.lab);
    // The same colour with its bytes reversed must give the same Lab codes.
    EXPECT_EQ(Convert(moxiBGRToLab_8u_C3R, std::vector<Mox8u>{c.rgb[2], c.rgb[1], c.rgb[0]}),
              c.lab);
  }
  EXPECT_EQ(Convert(moxiLabToRGB_8u_C3R, std::vector<Mox8u>{0, 128, 128}),
            (std::vector<Mox8u>{0, 0, 0}));
  EXPECT_EQ(Convert(moxiLabToRGB_8u_C3R, std::vector<Mox8u>{255, 128, 128}),
            (std::vector<Mox8u>{255, 255, 255}));
  EXPECT_EQ(Convert(moxiLabToRGB_8u_C3R, std::vector<Mox8u>{136, 208, 195}),
            (std::vector<Mox8u>{255, 0, 0}));
  EXPECT_EQ(Convert(moxiLabToBGR_8u_C3R, std::vector<Mox8u>{136, 208, 195}),
            (std::vector<Mox8u>{0, 0, 255}));
  EXPECT_EQ(Convert(moxiBGRToLab_8u16u_C3R, std::vector<Mox8u>{0, 0, 0}),
            (std::vector<Mox16u>{0, 32640, 32640}));
  EXPECT_EQ(Convert(moxiBGRToLab_8u16u_C3R, std::vector<Mox8u>{255, 255, 255}),
            (std::vector<Mox16u>{65535, 32640, 32639}));
  // L is 100 and a and b are 0, but R and B come out slightly under 255 and this form truncates,
  // hence 254 in the outer channels.
  EXPECT_EQ(Convert(moxiLabToBGR_16u8u_C3R, std::vector<Mox16u>{65535, 32640, 32640}),
            (std::vector<Mox8u>{254, 255, 254}));
}

TEST(Lab, Worked32f) {
  auto f = [](auto fn, std::vector<float> in) { return Convert<float, float>(fn, in); };
  EXPECT_EQ(f(moxiRGBToLab_32f_C3R, {0, 0, 0}), (std::vector<float>{0, 0, 0}));
  const auto white = f(moxiRGBToLab_32f_C3R, {1, 1, 1});
  EXPECT_NEAR(white[0], 100.0f, 1e-4);
  EXPECT_NEAR(white[1], 0.0f, 1e-3);
  EXPECT_NEAR(white[2], 0.0f, 1e-3);
  const auto red = f(moxiRGBToLab_32f_C3R, {1, 0, 0});
  EXPECT_NEAR(red[0], 53.2406f, 1e-3);
  EXPECT_NEAR(red[1], 80.0942f, 1e-3);
  EXPECT_NEAR(red[2], 67.2015f, 1e-3);
  EXPECT_EQ(f(moxiBGRToLab_32f_C3R, {0, 0, 1}), red);
  // Dark enough for the linear part: 0.002 * 903.3 = 1.8066.
  EXPECT_NEAR(f(moxiRGBToLab_32f_C3R, {0.002f, 0.002f, 0.002f})[0], 1.8066f, 1e-3);
  EXPECT_EQ(f(moxiLabToRGB_32f_C3R, {0, 0, 0}), (std::vector<float>{0, 0, 0}));
  for (float v : f(moxiLabToRGB_32f_C3R, {5, 0, 0})) EXPECT_NEAR(v, 0.0055354f, 1e-6);
  const auto back = f(moxiLabToRGB_32f_C3R, {100, 0, 0});
  // The matrix rows applied to the white point do not sum to exactly 1, so each channel has its
  // own expected value. The tolerance is tight enough to tell 1.0000007 from 1.
  EXPECT_NEAR(back[0], 1.0000007f, 2e-7);
  EXPECT_NEAR(back[1], 1.0f, 2e-7);
  EXPECT_NEAR(back[2], 0.9999995f, 2e-7);
  const auto bgr = f(moxiLabToBGR_32f_C3R, {100, 0, 0});
  EXPECT_EQ(bgr, (std::vector<float>{back[2], back[1], back[0]}));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Red contributes to X, Y and Z, so a NaN there has to reach L, a and b alike.
  for (float v : f(moxiRGBToLab_32f_C3R, {nan, 0.5f, 0.5f})) EXPECT_TRUE(std::isnan(v));
}

// ---- reference sweep ----------------------------------------------------------------------------

// Lab floats: L -5..105, a and b -130..130, and some special values (one a pixel).
void LabFloats(float* px, int i) {
  // SpecialFloats fills the pixel first. Ordinary values, those between -0.25 and 1.25, are then
  // replaced by values in Lab range, while finite values outside that band stay as they are.
  modeltest::SpecialFloats(px, i);
  moxtest::Rng rng(uint32_t(i) * 13u + 1u);
  const float lo[3] = {-5, -130, -130}, span[3] = {110, 260, 260};
  int bad = -1;
  for (int k = 0; k < 3; ++k) {
    if (std::isfinite(px[k]) && px[k] > -0.25f && px[k] < 1.25f)
      px[k] = lo[k] + span[k] * float(rng.next() % 100000) / 100000.0f;
    if (!std::isfinite(px[k]) && bad < 0) bad = k;
  }
  // Once a non-finite channel is found, the other two become 20, so only one such value enters the
  // formulas. With bad still -1 the loop does not run.
  for (int k = 0; bad >= 0 && k < 3; ++k)
    if (k != bad) px[k] = 20.0f;
}
// RGB floats: SpecialFloats with at most one non-finite channel (where two NaNs meet, which
// one an operation passes on is the compiler's operand order).
void RgbFloats(float* px, int i) {
  modeltest::SpecialFloats(px, i);
  int bad = -1;
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(px[k]) && bad < 0) bad = k;
  // Same rule as in LabFloats, with 0.5 as the ordinary RGB value for the other two channels.
  for (int k = 0; bad >= 0 && k < 3; ++k)
    if (k != bad) px[k] = 0.5f;
}

// Checks one export against ref, first over the sizes in axes and then with odd pitches. A null
// fill leaves the choice of source pixels to the helpers; the float sweeps pass their own to
// control the non-finite values.
template <class S, class D, class Fn>
void SweepLab(const char* name, Fn fn, const modeltest::PixelRef<S, D>& ref,
              const std::function<void(S*, int)>& fill = nullptr) {
  moxtest::SweepAxes axes = modeltest::ModelAxes();
  axes.widths = {1, 2, 3, 5, 8, 17, 33};  // one code for every pixel: no zones to cross
  modeltest::SweepPixels<S, D>(name, fn, ref, 3, 3, fill, 3, axes);
  SCOPED_TRACE(name);
  modeltest::CheckOddPitches<S, D>(fn, ref, 3, 3, fill, 3, true);
}

TEST(Lab, SweepForward) {
  for (bool bgr : {false, true})
    SweepLab<Mox8u, Mox8u>(bgr ? "moxiBGRToLab_8u_C3R" : "moxiRGBToLab_8u_C3R",
                           bgr ? moxiBGRToLab_8u_C3R : moxiRGBToLab_8u_C3R,
                           [bgr](const Mox8u* in, Mox8u* out, int, int) { Fwd8u(in, out, bgr); });
  SweepLab<Mox8u, Mox16u>("moxiBGRToLab_8u16u_C3R", moxiBGRToLab_8u16u_C3R,
                          [](const Mox8u* in, Mox16u* out, int, int) { Fwd16u(in, out); });
  for (bool bgr : {false, true})
    SweepLab<Mox32f, Mox32f>(
        bgr ? "moxiBGRToLab_32f_C3R" : "moxiRGBToLab_32f_C3R",
        bgr ? moxiBGRToLab_32f_C3R : moxiRGBToLab_32f_C3R,
        [bgr](const Mox32f* in, Mox32f* out, int, int) {
          // The float form needs no encoding, so the reference writes straight into the output
          // pixel.
          Fwd(k32f, in[bgr ? 2 : 0], in[1], in[bgr ? 0 : 2], out);
        },
        RgbFloats);
}

TEST(Lab, SweepInverse) {
  for (bool bgr : {false, true})
    SweepLab<Mox8u, Mox8u>(bgr ? "moxiLabToBGR_8u_C3R" : "moxiLabToRGB_8u_C3R",
                           bgr ? moxiLabToBGR_8u_C3R : moxiLabToRGB_8u_C3R,
                           [bgr](const Mox8u* in, Mox8u* out, int, int) { Inv8u(in, out, bgr); });
  SweepLab<Mox16u, Mox8u>("moxiLabToBGR_16u8u_C3R", moxiLabToBGR_16u8u_C3R,
                          [](const Mox16u* in, Mox8u* out, int, int) { Inv16u8u(in, out); });
  for (bool bgr : {false, true})
    SweepLab<Mox32f, Mox32f>(
        bgr ? "moxiLabToBGR_32f_C3R" : "moxiLabToRGB_32f_C3R",
        bgr ? moxiLabToBGR_32f_C3R : moxiLabToRGB_32f_C3R,
        [bgr](const Mox32f* in, Mox32f* out, int, int) {
          // Inv produces R, G, B in order, so a temporary is needed before the channels are stored
          // reversed for BGR.
          float rgb[3];
          Inv(k32f, in[0], in[1], in[2], rgb);
          for (int k = 0; k < 3; ++k) out[bgr ? 2 - k : k] = rgb[k];
        },
        LabFloats);
}

TEST(Lab, Errors) {
  modeltest::CheckFrameErrors<Mox32f, Mox32f>("moxiRGBToLab_32f_C3R", moxiRGBToLab_32f_C3R);
  modeltest::CheckFrameErrors<Mox32f, Mox32f>("moxiBGRToLab_32f_C3R", moxiBGRToLab_32f_C3R);
  modeltest::CheckFrameErrors<Mox8u, Mox8u>("moxiRGBToLab_8u_C3R", moxiRGBToLab_8u_C3R);
  modeltest::CheckFrameErrors<Mox8u, Mox8u>("moxiBGRToLab_8u_C3R", moxiBGRToLab_8u_C3R);
  modeltest::CheckFrameErrors<Mox8u, Mox16u>("moxiBGRToLab_8u16u_C3R", moxiBGRToLab_8u16u_C3R);
  modeltest::CheckFrameErrors<Mox32f, Mox32f>("moxiLabToRGB_32f_C3R", moxiLabToRGB_32f_C3R);
  modeltest::CheckFrameErrors<Mox32f, Mox32f>("moxiLabToBGR_32f_C3R", moxiLabToBGR_32f_C3R);
  modeltest::CheckFrameErrors<Mox8u, Mox8u>("moxiLabToRGB_8u_C3R", moxiLabToRGB_8u_C3R);
  modeltest::CheckFrameErrors<Mox8u, Mox8u>("moxiLabToBGR_8u_C3R", moxiLabToBGR_8u_C3R);
  modeltest::CheckFrameErrors<Mox16u, Mox8u>("moxiLabToBGR_16u8u_C3R", moxiLabToBGR_16u8u_C3R);
}

// ---- round trip ---------------------------------------------------------------------------------

// Every 8-bit colour to Lab and back: the 8-bit codes quantise L to 100/255 and a, b to 1 (half
// a unit of rounding each), which moves a channel by at most 4 units; the 16-bit Lab keeps 655
// steps per unit of L and 255 per unit of a and b, and only its truncations cost a unit.
TEST(Lab, RoundTripAll8uColours) {
  // 4096 * 4096 is 2^24, or 256^3, which is one pixel for each 8-bit colour.
  const int w = 4096, h = 4096;
  const std::vector<Mox8u> rgb = modeltest::AllColours8u();
  std::vector<Mox8u> lab(rgb.size()), back(rgb.size());
  std::vector<Mox16u> lab16(rgb.size());
  const MoxImageSize size{w, h};
  // ASSERT rather than EXPECT: a failed conversion must end the test, since the comparison would
  // otherwise read a buffer that was never filled.
  ASSERT_EQ(moxiRGBToLab_8u_C3R(rgb.data(), w * 3, lab.data(), w * 3, size), moxOk);
  ASSERT_EQ(moxiLabToRGB_8u_C3R(lab.data(), w * 3, back.data(), w * 3, size), moxOk);
  EXPECT_LE(modeltest::LargestDifference(rgb, back), 4);
  // The same bytes are now read as B, G, R. The inverse writes that order too, so back can still
  // be compared with rgb directly. The Lab pitch is w * 6 because three 16-bit channels take six
  // bytes.
  ASSERT_EQ(moxiBGRToLab_8u16u_C3R(rgb.data(), w * 3, lab16.data(), w * 6, size), moxOk);
  // This reuses back, which still holds the first round trip, so the ASSERT also keeps those older
  // results out of the tighter check below.
  ASSERT_EQ(moxiLabToBGR_16u8u_C3R(lab16.data(), w * 6, back.data(), w * 3, size), moxOk);
  EXPECT_LE(modeltest::LargestDifference(rgb, back), 1);
}

}  // namespace
