// RGB and BGR to CIE LUV: the seed table against its rule, worked examples, an independent
// scalar reference over every body/tail boundary in every type and layout (black, white, grey,
// out-of-range and non-finite floats), byte pitches of the 8u and 32f forms, odd element
// pitches of the 16-bit forms, guard bytes and pages, and the error order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "models/cube_root.h"
#include "moxcc.h"
#include "tests/models/luv_reference.h"
#include "tests/models/model_test_support.h"

namespace {

using modeltest::ConvertRow;
using modeltest::PixelAt;

// One signature per element type, so the C3 and AC4 exports can sit in the same variable, table
// row or sweep argument.
template <class T>
using Fn = modeltest::ModelFn<T>;

// ---- seed table -------------------------------------------------------------------------------

TEST(LuvForward, SeedTableFollowsItsRule) {
  // Pairs 0 to 127 hold a cube root y0 and the reciprocal r of its cube; pair 128 is outside this
  // rule and is checked after the loop.
  const auto& tab = mox::models::CubeRootSeedTable;
  for (int i = 0; i < 128; ++i) {
    SCOPED_TRACE(i);
    const double y0 = tab[i].y0, r = tab[i].r;
    // Rounding the widened float recovers the decimal it was written with, so the cube below is
    // taken from that decimal and not from the float's nearest value.
    const double six = std::round(y0 * 1e6) / 1e6;  // written to six decimals
    EXPECT_EQ(tab[i].y0, float(six));
    const double c = six * six * six;
    // The cube lies about 1.0137/128 above i/128. For i = 0, 0.199269 cubed is 0.0079126, which
    // times 128 is 1.0128, inside the two bounds.
    EXPECT_GE(c * 128, i + 1.0126);
    EXPECT_LE(c * 128, i + 1.0148);
    // The bound is on the relative error of r as 1/c: for i = 0, 1/0.0079126 is about 126.38, the
    // r listed below.
    EXPECT_LE(std::fabs(r * c - 1), 6e-6);
  }
  // The last pair must be exactly 1 and 1. The rule above would put its cube near 129.01/128
  // instead.
  EXPECT_EQ(tab[128].y0, 1.0f);
  EXPECT_EQ(tab[128].r, 1.0f);
  const struct {
    int i;
    float y0, r;
  } listed[] = {{0, 0.199269f, 126.3804f},
                {1, 0.250533f, 63.59204f},
                {63, 0.793757f, 1.99957f},
                {126, 0.997423f, 1.007772f},
                {127, 1.000033f, 0.9999f}};
  // The bounds above leave some freedom in the last digits, so entries from both ends and the
  // middle are pinned to their exact floats.
  for (const auto& l : listed) {
    EXPECT_EQ(tab[l.i].y0, l.y0) << l.i;
    EXPECT_EQ(tab[l.i].r, l.r) << l.i;
  }
}

// ---- worked examples ----------------------------------------------------------------------------

TEST(LuvForward, Worked8u) {
  // Greys have u = v = 0, which the codes 97 and 136 stand for whatever the lightness. For red, L
  // is 53.24 and 53.24 * 255 / 100 = 135.8 gives 135, so the L code is cut, not rounded.
  const struct {
    std::vector<Mox8u> in, out;
  } cases[] = {{{0, 0, 0}, {0, 97, 136}},      {{255, 255, 255}, {255, 97, 136}},
               {{255, 0, 0}, {135, 223, 173}}, {{0, 255, 0}, {223, 37, 241}},
               {{0, 0, 255}, {82, 90, 9}},     {{1, 1, 1}, {9, 97, 136}}};
  for (const auto& c : cases)
    for (int ch : {3, 4}) {
      const auto row =
          ConvertRow<Mox8u>(ch == 3 ? moxiRGBToLUV_8u_C3R : moxiRGBToLUV_8u_AC4R, ch, c.in, 9);
      for (int x = 0; x < 9; ++x) EXPECT_EQ(PixelAt(row, ch, x), c.out) << int(c.in[0]);
      // The fourth channel must keep the 7 while the other three are written. With three channels
      // the condition on ch stops the loop at once, as there is no such element to read.
      for (int x = 0; ch == 4 && x < 9; ++x) EXPECT_EQ(row[4 * x + 3], 7);
    }
  // In BGR order this pixel is pure red, so it must give the same codes as the red case in the
  // table.
  const auto bgr = ConvertRow<Mox8u>(moxiBGRToLUV_8u_C3R, 3, {0, 0, 255}, 3);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(bgr, 3, x), (std::vector<Mox8u>{135, 223, 173}));
}

TEST(LuvForward, Worked16) {
  for (int ch : {3, 4}) {
    Fn<Mox16u> fn = ch == 3 ? moxiRGBToLUV_16u_C3R : moxiRGBToLUV_16u_AC4R;
    // Six pixels are a body of four and a tail of two, and the five used for white leave a tail of
    // one, so both code paths appear in each row.
    const auto black = ConvertRow<Mox16u>(fn, ch, {0, 0, 0}, 6);
    const auto white = ConvertRow<Mox16u>(fn, ch, {65535, 65535, 65535}, 5);
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(PixelAt(black, ch, x), (std::vector<Mox16u>{0, 24807, 35019}));
    for (int x = 0; x < 5; ++x) {
      const Mox16u l = (x < 4 || ch == 4) ? 65534 : 65535;  // the C3 tail rounds, AC4 truncates
      EXPECT_EQ(PixelAt(white, ch, x), (std::vector<Mox16u>{l, 24807, 35019})) << ch << " " << x;
    }
    Fn<Mox16s> fs = ch == 3 ? moxiRGBToLUV_16s_C3R : moxiRGBToLUV_16s_AC4R;
    // The signed codes are the unsigned ones less 32768: 24807 becomes -7961 and 35019 becomes
    // 2251, and -32768 is black.
    const auto lo = ConvertRow<Mox16s>(fs, ch, {-32768, -32768, -32768}, 5);
    const auto hi = ConvertRow<Mox16s>(fs, ch, {32767, 32767, 32767}, 5);
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(PixelAt(lo, ch, x), (std::vector<Mox16s>{-32768, -7961, 2251}));
      // Unlike the unsigned AC4 form, the signed one reaches full scale in its tail, so the
      // expected L depends on x alone and not on ch.
      EXPECT_EQ(PixelAt(hi, ch, x),
                (std::vector<Mox16s>{Mox16s(x < 4 ? 32766 : 32767), -7961, 2251}));
    }
  }
}

TEST(LuvForward, Worked32f) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int w : {3, 4}) {  // tail only, body only
    SCOPED_TRACE(w);
    const auto black = ConvertRow<Mox32f>(moxiRGBToLUV_32f_C3R, 3, {0, 0, 0}, w);
    const auto white = ConvertRow<Mox32f>(moxiRGBToLUV_32f_AC4R, 4, {1, 1, 1}, w);
    const auto red = ConvertRow<Mox32f>(moxiRGBToLUV_32f_C3R, 3, {1, 0, 0}, w);
    const auto blue = ConvertRow<Mox32f>(moxiBGRToLUV_32f_C3R, 3, {0, 0, 1}, w);
    const auto dark = ConvertRow<Mox32f>(moxiRGBToLUV_32f_C3R, 3, {0.004f, 0.004f, 0.004f}, w);
    const auto bad = ConvertRow<Mox32f>(moxiRGBToLUV_32f_AC4R, 4, {0.5f, nan, 0.5f}, w);
    for (int x = 0; x < w; ++x) {
      EXPECT_EQ(black[3 * x], 0.0f);
      // EXPECT_EQ takes 0.0 and -0.0 as equal, so the signs are tested apart: L must be +0 while u
      // and v must be -0.
      EXPECT_FALSE(std::signbit(black[3 * x]));
      EXPECT_TRUE(std::signbit(black[3 * x + 1]) && black[3 * x + 1] == 0.0f);
      EXPECT_TRUE(std::signbit(black[3 * x + 2]) && black[3 * x + 2] == 0.0f);
      EXPECT_NEAR(white[4 * x], 100.0f, 1e-4);
      EXPECT_NEAR(white[4 * x + 1], 0.0f, 1e-3);
      EXPECT_NEAR(white[4 * x + 2], 0.0f, 1e-3);
      EXPECT_EQ(white[4 * x + 3], 7.0f);
      EXPECT_NEAR(red[3 * x], 53.2406f, 1e-3);
      EXPECT_NEAR(red[3 * x + 1], 175.015f, 1e-2);
      EXPECT_NEAR(red[3 * x + 2], 37.752f, 1e-2);
      // The comparison is exact: swapping the channel order may not change a single result.
      EXPECT_EQ(PixelAt(blue, 3, x), PixelAt(red, 3, x));
      // Y = 0.004 is below 0.008856, so L comes from the linear segment: 903.3 * 0.004 = 3.6132,
      // with no cube root.
      EXPECT_NEAR(dark[3 * x], 3.6132f, 1e-3);
      // A NaN in green alone must reach L, u and v.
      for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isnan(bad[4 * x + k]));
    }
  }
}

// Y of 1.0078 and more, infinities, negative values and NaN clamp the seed index to the table
// (run under AddressSanitizer, a read past the table would fail): body and tail lanes alike.
TEST(LuvForward, SeedIndexStaysInTable32f) {
  const float inf = std::numeric_limits<float>::infinity();
  // 1.0078125 is 129/128, one step past the last pair, 128. The value 3e9 no longer fits a 32-bit
  // int, and the infinities and NaN have no integer value at all.
  const float values[] = {1.0078279f, 1.0078125f, 1.5f,
                          3e9f,       1e38f,      inf,
                          -inf,       -5.0f,      std::numeric_limits<float>::quiet_NaN()};
  for (float v : values)
    for (int ch : {3, 4}) {
      Fn<Mox32f> fn = ch == 3 ? moxiRGBToLUV_32f_C3R : moxiRGBToLUV_32f_AC4R;
      const auto row = ConvertRow<Mox32f>(fn, ch, {v, v, v}, 5);
      float want[3];
      for (int x = 0; x < 5; ++x) {
        // The last two arguments select the AC4 variant and the body arithmetic; in a row of five
        // only x = 4 is tail.
        luvref::Fwd32f(v, v, v, want, ch == 4, x < 4);
        const auto got = PixelAt(row, ch, x);
        // Comparing bytes also tells -0.0 from 0.0. NaNs match whatever their payload, since
        // memcmp alone would reject two that differ in it.
        for (int k = 0; k < 3; ++k)
          EXPECT_TRUE(std::memcmp(&got[k], &want[k], 4) == 0 ||
                      (std::isnan(got[k]) && std::isnan(want[k])))
              << v << " x " << x << " k " << k << " got " << got[k] << " want " << want[k];
      }
    }
  // A large Y uses pair 128 {1, 1}: Y = 1.5 gives the series about 1 with t = 0.5.
  const auto big = ConvertRow<Mox32f>(moxiRGBToLUV_32f_C3R, 3, {1.5f, 1.5f, 1.5f}, 1);
  // The cube root of 1.5 is 1.1447, so L should be near 116.79; the tolerance is wide because the
  // series starts half a unit away from Y.
  EXPECT_NEAR(big[0], 116.0 * std::cbrt(1.5) - 16, 0.05);
}

// ---- reference sweep ----------------------------------------------------------------------------

// One pixel in eight black, white, grey or a primary; the rest random.
template <class T>
void SpecialWords(T* px, int i) {
  // The last row sits at the switch to the cube root: 0.008856 * 65535 is 580.4, and these three
  // levels weigh to a Y of about 580.6, just above it.
  static const int kLevels[][3] = {{0, 0, 0},     {65535, 65535, 65535}, {32768, 32768, 32768},
                                   {65535, 0, 0}, {0, 65535, 0},         {0, 0, 65535},
                                   {1, 1, 1},     {580, 581, 579}};
  if (i % 8 != 3) return;
  // Indices 3, 11, 19 and so on take successive rows, so all eight have been used by index 59.
  const int* l = kLevels[(i / 8) % 8];
  const int off = std::is_signed<T>::value ? 32768 : 0;
  for (int k = 0; k < 3; ++k) px[k] = static_cast<T>(l[k] - off);
}

// The reference works on levels 0 to 65535, so signed input is raised by 32768 first and the
// result lowered again before it is stored.
template <class T>
void SweepLuv16(const char* name, Fn<T> fn, int ch) {
  const bool sig = std::is_signed<T>::value;
  const int off = sig ? 32768 : 0;
  auto ref = [&](const T* in, T* out, int x, int w) {
    // Whole groups of four are body: with w = 7, x = 0 to 3 are body and 4 to 6 tail. The position
    // matters because the two can differ by one code.
    const bool body = x < w / 4 * 4;
    // Only the unsigned AC4 form truncates in its tail, which is what the white pixel in Worked16
    // shows; the other tails round.
    const bool tailTrunc = !body && !sig && ch == 4;
    const int v[3] = {int(in[0]) + off, int(in[1]) + off, int(in[2]) + off};
    int r[3];
    luvref::Fwd16(v, r, body || tailTrunc, tailTrunc);
    for (int k = 0; k < 3; ++k) out[k] = static_cast<T>(r[k] - off);
  };
  modeltest::SweepPixels<T, T>(name, fn, ref, ch, ch, SpecialWords<T>);
  SCOPED_TRACE(name);
  modeltest::CheckOddPitches<T, T>(fn, ref, ch, ch, SpecialWords<T>);
}

TEST(LuvForward, Sweep8u) {
  const struct {
    const char* name;
    Fn<Mox8u> fn;
    int ch;
    bool bgr;
  } ex[] = {{"moxiRGBToLUV_8u_C3R", moxiRGBToLUV_8u_C3R, 3, false},
            {"moxiRGBToLUV_8u_AC4R", moxiRGBToLUV_8u_AC4R, 4, false},
            {"moxiBGRToLUV_8u_C3R", moxiBGRToLUV_8u_C3R, 3, true}};
  for (const auto& e : ex) {
    // The position is ignored here, so the 8-bit body and tail must agree exactly at every width.
    auto ref = [&](const Mox8u* in, Mox8u* out, int, int) { luvref::Fwd8u(in, out, e.bgr); };
    modeltest::SweepPixels<Mox8u, Mox8u>(e.name, e.fn, ref, e.ch, e.ch);
    modeltest::CheckOddPitches<Mox8u, Mox8u>(e.fn, ref, e.ch, e.ch);
  }
}

TEST(LuvForward, Sweep16) {
  SweepLuv16<Mox16u>("moxiRGBToLUV_16u_C3R", moxiRGBToLUV_16u_C3R, 3);
  SweepLuv16<Mox16u>("moxiRGBToLUV_16u_AC4R", moxiRGBToLUV_16u_AC4R, 4);
  SweepLuv16<Mox16s>("moxiRGBToLUV_16s_C3R", moxiRGBToLUV_16s_C3R, 3);
  SweepLuv16<Mox16s>("moxiRGBToLUV_16s_AC4R", moxiRGBToLUV_16s_AC4R, 4);
}

TEST(LuvForward, Sweep32f) {
  const struct {
    const char* name;
    Fn<Mox32f> fn;
    int ch;
    bool bgr;
  } ex[] = {{"moxiRGBToLUV_32f_C3R", moxiRGBToLUV_32f_C3R, 3, false},
            {"moxiRGBToLUV_32f_AC4R", moxiRGBToLUV_32f_AC4R, 4, false},
            {"moxiBGRToLUV_32f_C3R", moxiBGRToLUV_32f_C3R, 3, true}};
  for (const auto& e : ex) {
    auto ref = [&](const Mox32f* in, Mox32f* out, int x, int w) {
      // Red and blue are swapped on input for BGR, while the output order stays L, u, v. The
      // variant and position are passed on as in SeedIndexStaysInTable32f.
      luvref::Fwd32f(in[e.bgr ? 2 : 0], in[1], in[e.bgr ? 0 : 2], out, e.ch == 4, x < w / 4 * 4);
    };
    modeltest::SweepPixels<Mox32f, Mox32f>(e.name, e.fn, ref, e.ch, e.ch, modeltest::SpecialFloats);
    SCOPED_TRACE(e.name);
    // Byte pitches: a pitch of 12 w + 1 is honoured byte for byte.
    modeltest::CheckOddPitches<Mox32f, Mox32f>(e.fn, ref, e.ch, e.ch, modeltest::SpecialFloats, 3,
                                               true);
  }
}

TEST(LuvForward, Errors) {
  // These are the same ten exports that the sweeps cover, so a new form needs an entry both here
  // and in its sweep.
  modeltest::CheckFrameErrors<Mox8u, Mox8u>("moxiRGBToLUV_8u_C3R", moxiRGBToLUV_8u_C3R);
  modeltest::CheckFrameErrors<Mox8u, Mox8u>("moxiRGBToLUV_8u_AC4R", moxiRGBToLUV_8u_AC4R);
  modeltest::CheckFrameErrors<Mox8u, Mox8u>("moxiBGRToLUV_8u_C3R", moxiBGRToLUV_8u_C3R);
  modeltest::CheckFrameErrors<Mox16u, Mox16u>("moxiRGBToLUV_16u_C3R", moxiRGBToLUV_16u_C3R);
  modeltest::CheckFrameErrors<Mox16u, Mox16u>("moxiRGBToLUV_16u_AC4R", moxiRGBToLUV_16u_AC4R);
  modeltest::CheckFrameErrors<Mox16s, Mox16s>("moxiRGBToLUV_16s_C3R", moxiRGBToLUV_16s_C3R);
  modeltest::CheckFrameErrors<Mox16s, Mox16s>("moxiRGBToLUV_16s_AC4R", moxiRGBToLUV_16s_AC4R);
  modeltest::CheckFrameErrors<Mox32f, Mox32f>("moxiRGBToLUV_32f_C3R", moxiRGBToLUV_32f_C3R);
  modeltest::CheckFrameErrors<Mox32f, Mox32f>("moxiRGBToLUV_32f_AC4R", moxiRGBToLUV_32f_AC4R);
  modeltest::CheckFrameErrors<Mox32f, Mox32f>("moxiBGRToLUV_32f_C3R", moxiBGRToLUV_32f_C3R);
}

}  // namespace
