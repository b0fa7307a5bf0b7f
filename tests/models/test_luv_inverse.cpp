// CIE LUV to RGB and BGR: worked examples, the black pixels of the 16-bit bodies, an independent
// scalar reference over every body/tail boundary in every type and layout, odd pitches, guard
// bytes and pages, the error order, and the 8-bit round trip through RGB to LUV.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "moxcc.h"
#include "tests/models/luv_reference.h"
#include "tests/models/model_test_support.h"

namespace {

using modeltest::ConvertRow;
using modeltest::PixelAt;

template <class T>
using Fn = modeltest::ModelFn<T>;

// ---- worked examples ----------------------------------------------------------------------------

TEST(LuvInverse, Worked8u) {
  for (int ch : {3, 4}) {
    Fn<Mox8u> fn = ch == 3 ? moxiLUVToRGB_8u_C3R : moxiLUVToRGB_8u_AC4R;
    const auto white = ConvertRow<Mox8u>(fn, ch, {255, 97, 136}, 9);
    const auto dim = ConvertRow<Mox8u>(fn, ch, {1, 97, 136}, 9);
    for (int x = 0; x < 9; ++x) {
      EXPECT_EQ(PixelAt(white, ch, x), (std::vector<Mox8u>{255, 254, 255})) << x;
      EXPECT_EQ(PixelAt(dim, ch, x), (std::vector<Mox8u>{0, 0, 0})) << x;
      if (ch == 4) EXPECT_EQ(white[4 * x + 3], 7);
    }
    // L code 0 is black in body and tail, whatever u and v hold.
    for (int u : {0, 97, 255})
      for (int v : {0, 136, 255}) {
        const auto row = ConvertRow<Mox8u>(fn, ch, {0, Mox8u(u), Mox8u(v)}, 9);
        for (int x = 0; x < 9; ++x) EXPECT_EQ(PixelAt(row, ch, x), (std::vector<Mox8u>{0, 0, 0}));
      }
  }
  // The BGR form converts every pixel with the scalar code: a row of 9 as rows of 1.
  std::vector<Mox8u> src(27);
  for (int i = 0; i < 27; ++i) src[i] = Mox8u(37 * i + 11);
  std::vector<Mox8u> row(27), one(3);
  ASSERT_EQ(moxiLUVToBGR_8u_C3R(src.data(), 27, row.data(), 27, MoxImageSize{9, 1}), moxOk);
  for (int x = 0; x < 9; ++x) {
    ASSERT_EQ(moxiLUVToBGR_8u_C3R(&src[3 * x], 3, one.data(), 3, MoxImageSize{1, 1}), moxOk);
    EXPECT_EQ(PixelAt(row, 3, x), one) << x;
    std::vector<Mox8u> rgb(3);
    ASSERT_EQ(moxiLUVToRGB_8u_C3R(&src[3 * x], 3, rgb.data(), 3, MoxImageSize{1, 1}), moxOk);
    EXPECT_EQ(one, (std::vector<Mox8u>{rgb[2], rgb[1], rgb[0]}));
  }
}

TEST(LuvInverse, Worked16) {
  for (int ch : {3, 4}) {
    Fn<Mox16u> fn = ch == 3 ? moxiLUVToRGB_16u_C3R : moxiLUVToRGB_16u_AC4R;
    const auto white = ConvertRow<Mox16u>(fn, ch, {65535, 24807, 35019}, 5);
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(PixelAt(white, ch, x),
                (std::vector<Mox16u>{Mox16u(x < 4 ? 65534 : 65535), 65535, 65534}))
          << ch << " " << x;
    Fn<Mox16s> fs = ch == 3 ? moxiLUVToRGB_16s_C3R : moxiLUVToRGB_16s_AC4R;
    const auto black = ConvertRow<Mox16s>(fs, ch, {-32768, -7961, 2251}, 5);
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(PixelAt(black, ch, x), (std::vector<Mox16s>{-32768, -32768, -32768}));
  }
}

// The L code 0 is black in the 16-bit vector bodies as in the tails, also with extreme chroma
// (without its black test the body's formula gives R of about 6334 in a C3 body position and
// 14 in an AC4 one).
TEST(LuvInverse, BlackWithExtremeChromaInBody16) {
  const int chroma[][2] = {{65535, 35019}, {0, 0}, {65535, 65535}, {0, 65535}, {24807, 35019}};
  for (int ch : {3, 4})
    for (const auto& c : chroma) {
      Fn<Mox16u> fu = ch == 3 ? moxiLUVToRGB_16u_C3R : moxiLUVToRGB_16u_AC4R;
      Fn<Mox16s> fs = ch == 3 ? moxiLUVToRGB_16s_C3R : moxiLUVToRGB_16s_AC4R;
      const auto ru = ConvertRow<Mox16u>(fu, ch, {0, Mox16u(c[0]), Mox16u(c[1])}, 9);
      const auto rs =
          ConvertRow<Mox16s>(fs, ch, {-32768, Mox16s(c[0] - 32768), Mox16s(c[1] - 32768)}, 9);
      for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(PixelAt(ru, ch, x), (std::vector<Mox16u>{0, 0, 0})) << ch << " " << x;
        EXPECT_EQ(PixelAt(rs, ch, x), (std::vector<Mox16s>{-32768, -32768, -32768}));
        if (ch == 4) EXPECT_EQ(ru[4 * x + 3], 7);
      }
    }
  // The next code up still goes through the body's formula: it matches the body reference.
  const auto row = ConvertRow<Mox16u>(moxiLUVToRGB_16u_C3R, 3, {1, 65535, 35019}, 4);
  const int c[3] = {1, 65535, 35019};
  int want[3];
  luvref::InvBody(65535, c, want, false);
  EXPECT_EQ(PixelAt(row, 3, 0),
            (std::vector<Mox16u>{Mox16u(want[0]), Mox16u(want[1]), Mox16u(want[2])}));
}

TEST(LuvInverse, Worked32f) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int w : {1, 4, 5}) {
    const auto black = ConvertRow<Mox32f>(moxiLUVToRGB_32f_C3R, 3, {0, 0, 0}, w);
    const auto under = ConvertRow<Mox32f>(moxiLUVToRGB_32f_C3R, 3, {8.9e-5f, 0, 0}, w);
    const auto faint = ConvertRow<Mox32f>(moxiLUVToRGB_32f_AC4R, 4, {9e-5f, 0, 0}, w);
    const auto white = ConvertRow<Mox32f>(moxiLUVToRGB_32f_C3R, 3, {100, 0, 0}, w);
    const auto bad = ConvertRow<Mox32f>(moxiLUVToRGB_32f_AC4R, 4, {nan, 10, 10}, w);
    const auto red = ConvertRow<Mox32f>(moxiLUVToRGB_32f_C3R, 3, {53.2406f, 175.015f, 37.752f}, w);
    const auto blue = ConvertRow<Mox32f>(moxiLUVToBGR_32f_C3R, 3, {53.2406f, 175.015f, 37.752f}, w);
    for (int x = 0; x < w; ++x) {
      EXPECT_EQ(PixelAt(black, 3, x), (std::vector<float>{0, 0, 0}));
      EXPECT_EQ(PixelAt(under, 3, x), (std::vector<float>{0, 0, 0}));
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(faint[4 * x + k], 1e-7, 1e-7);
      EXPECT_EQ(faint[4 * x + 3], 7.0f);
      EXPECT_NEAR(white[3 * x], 0.999994f, 2e-6);
      EXPECT_EQ(white[3 * x + 1], 1.0f);
      EXPECT_EQ(white[3 * x + 2], 1.0f);
      EXPECT_EQ(PixelAt(bad, 4, x), (std::vector<float>{0, 0, 0}));
      EXPECT_NEAR(red[3 * x], 1.0f, 1e-4);
      EXPECT_NEAR(red[3 * x + 1], 0.0f, 1e-4);
      EXPECT_EQ(blue[3 * x + 2], red[3 * x]);  // R in the third float
      for (int k = 0; k < 3; ++k) EXPECT_FALSE(std::signbit(red[3 * x + k]));
    }
  }
}

// ---- reference sweep ----------------------------------------------------------------------------

template <class T>
void SpecialCodes(T* px, int i) {
  static const int kCodes[][3] = {{0, 65535, 35019}, {0, 24807, 35019},    {65535, 24807, 35019},
                                  {1, 0, 65535},     {32768, 0, 0},        {5242, 24807, 35019},
                                  {0, 0, 0},         {65535, 65535, 65535}};
  if (i % 8 != 5) return;
  const int* c = kCodes[(i / 8) % 8];
  const int off = std::is_signed<T>::value ? 32768 : 0;
  for (int k = 0; k < 3; ++k) px[k] = static_cast<T>(c[k] - off);
}
void SpecialBytes(Mox8u* px, int i) {
  static const int kCodes[][3] = {{0, 255, 0},  {0, 97, 136},  {255, 97, 136}, {1, 0, 255},
                                  {1, 97, 136}, {20, 97, 136}, {128, 0, 0},    {255, 255, 255}};
  if (i % 8 != 5) return;
  for (int k = 0; k < 3; ++k) px[k] = Mox8u(kCodes[(i / 8) % 8][k]);
}

template <class T>
void SweepInv16(const char* name, Fn<T> fn, int ch) {
  const int off = std::is_signed<T>::value ? 32768 : 0;
  auto ref = [&](const T* in, T* out, int x, int w) {
    const int c[3] = {int(in[0]) + off, int(in[1]) + off, int(in[2]) + off};
    int r[3];
    if (x < w / 4 * 4)
      luvref::InvBody(65535, c, r, ch == 4);
    else
      luvref::InvScalar(65535, c, r);
    for (int k = 0; k < 3; ++k) out[k] = static_cast<T>(r[k] - off);
  };
  modeltest::SweepPixels<T, T>(name, fn, ref, ch, ch, SpecialCodes<T>);
  SCOPED_TRACE(name);
  modeltest::CheckOddPitches<T, T>(fn, ref, ch, ch, SpecialCodes<T>);
}

TEST(LuvInverse, Sweep8u) {
  const struct {
    const char* name;
    Fn<Mox8u> fn;
    int ch;
    bool bgr;
  } ex[] = {{"moxiLUVToRGB_8u_C3R", moxiLUVToRGB_8u_C3R, 3, false},
            {"moxiLUVToRGB_8u_AC4R", moxiLUVToRGB_8u_AC4R, 4, false},
            {"moxiLUVToBGR_8u_C3R", moxiLUVToBGR_8u_C3R, 3, true}};
  for (const auto& e : ex) {
    auto ref = [&](const Mox8u* in, Mox8u* out, int x, int w) {
      const int c[3] = {in[0], in[1], in[2]};
      int r[3];
      const int body = e.bgr ? 0 : (e.ch == 3 ? w / 8 * 8 : w / 4 * 4);
      if (x < body)
        luvref::InvBody(255, c, r, false);
      else
        luvref::InvScalar(255, c, r);
      for (int k = 0; k < 3; ++k) out[e.bgr ? 2 - k : k] = Mox8u(r[k]);
    };
    modeltest::SweepPixels<Mox8u, Mox8u>(e.name, e.fn, ref, e.ch, e.ch, SpecialBytes);
    SCOPED_TRACE(e.name);
    modeltest::CheckOddPitches<Mox8u, Mox8u>(e.fn, ref, e.ch, e.ch, SpecialBytes);
  }
}

TEST(LuvInverse, Sweep16) {
  SweepInv16<Mox16u>("moxiLUVToRGB_16u_C3R", moxiLUVToRGB_16u_C3R, 3);
  SweepInv16<Mox16u>("moxiLUVToRGB_16u_AC4R", moxiLUVToRGB_16u_AC4R, 4);
  SweepInv16<Mox16s>("moxiLUVToRGB_16s_C3R", moxiLUVToRGB_16s_C3R, 3);
  SweepInv16<Mox16s>("moxiLUVToRGB_16s_AC4R", moxiLUVToRGB_16s_AC4R, 4);
}

// LUV test data: L in -5..105, u in -150..230, v in -150..130, some values special.
void LuvFloats(float* px, int i) {
  modeltest::SpecialFloats(px, i);
  moxtest::Rng rng(uint32_t(i) * 17u + 3u);
  const float lo[3] = {-5, -150, -150}, span[3] = {110, 380, 280};
  for (int k = 0; k < 3; ++k)
    if (std::isfinite(px[k]) && px[k] > -0.25f && px[k] < 1.25f && (rng.next() & 3) != 0)
      px[k] = lo[k] + span[k] * float(rng.next() % 100000) / 100000.0f;
  // Beside a non-finite channel the others are moderate: where two different NaNs meet (an
  // input NaN and one made by an overflow), which one an operation passes on is the compiler's
  // operand order, not part of the result.
  int bad = -1;
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(px[k]) && bad < 0) bad = k;
  const float moderate[3] = {50.0f, 10.0f, -10.0f};
  for (int k = 0; bad >= 0 && k < 3; ++k)
    if (k != bad) px[k] = moderate[k];
}

TEST(LuvInverse, Sweep32f) {
  const struct {
    const char* name;
    Fn<Mox32f> fn;
    int ch;
    bool bgr;
  } ex[] = {{"moxiLUVToRGB_32f_C3R", moxiLUVToRGB_32f_C3R, 3, false},
            {"moxiLUVToRGB_32f_AC4R", moxiLUVToRGB_32f_AC4R, 4, false},
            {"moxiLUVToBGR_32f_C3R", moxiLUVToBGR_32f_C3R, 3, true}};
  for (const auto& e : ex) {
    auto ref = [&](const Mox32f* in, Mox32f* out, int, int) {
      float r[3];
      luvref::Inv32f(in[0], in[1], in[2], r);
      for (int k = 0; k < 3; ++k) out[e.bgr ? 2 - k : k] = r[k];
    };
    modeltest::SweepPixels<Mox32f, Mox32f>(e.name, e.fn, ref, e.ch, e.ch, LuvFloats);
    SCOPED_TRACE(e.name);
    modeltest::CheckOddPitches<Mox32f, Mox32f>(e.fn, ref, e.ch, e.ch, LuvFloats);
  }
}

TEST(LuvInverse, Errors) {
  modeltest::CheckFrameErrors<Mox8u, Mox8u>("moxiLUVToRGB_8u_C3R", moxiLUVToRGB_8u_C3R);
  modeltest::CheckFrameErrors<Mox8u, Mox8u>("moxiLUVToRGB_8u_AC4R", moxiLUVToRGB_8u_AC4R);
  modeltest::CheckFrameErrors<Mox8u, Mox8u>("moxiLUVToBGR_8u_C3R", moxiLUVToBGR_8u_C3R);
  modeltest::CheckFrameErrors<Mox16u, Mox16u>("moxiLUVToRGB_16u_C3R", moxiLUVToRGB_16u_C3R);
  modeltest::CheckFrameErrors<Mox16u, Mox16u>("moxiLUVToRGB_16u_AC4R", moxiLUVToRGB_16u_AC4R);
  modeltest::CheckFrameErrors<Mox16s, Mox16s>("moxiLUVToRGB_16s_C3R", moxiLUVToRGB_16s_C3R);
  modeltest::CheckFrameErrors<Mox16s, Mox16s>("moxiLUVToRGB_16s_AC4R", moxiLUVToRGB_16s_AC4R);
  modeltest::CheckFrameErrors<Mox32f, Mox32f>("moxiLUVToRGB_32f_C3R", moxiLUVToRGB_32f_C3R);
  modeltest::CheckFrameErrors<Mox32f, Mox32f>("moxiLUVToRGB_32f_AC4R", moxiLUVToRGB_32f_AC4R);
  modeltest::CheckFrameErrors<Mox32f, Mox32f>("moxiLUVToBGR_32f_C3R", moxiLUVToBGR_32f_C3R);
}

// ---- round trip ---------------------------------------------------------------------------------

// Every 8-bit colour to LUV and back (rows of 4096: body pixels of the inverse). The codes
// quantise L to 100/255, u to 354/255 and v to 262/255; near black a chroma step moves u' and
// v' by about 1.4 / (13 L), so dark saturated colours come back many units off, while from the
// L code 128 up a step moves a channel by at most a few units (and the body truncates).
TEST(LuvInverse, RoundTripAll8uColours) {
  const int w = 4096, h = 4096;
  const std::vector<Mox8u> rgb = modeltest::AllColours8u();
  std::vector<Mox8u> luv(rgb.size()), back(rgb.size());
  ASSERT_EQ(moxiRGBToLUV_8u_C3R(rgb.data(), w * 3, luv.data(), w * 3, MoxImageSize{w, h}), moxOk);
  ASSERT_EQ(moxiLUVToRGB_8u_C3R(luv.data(), w * 3, back.data(), w * 3, MoxImageSize{w, h}), moxOk);
  EXPECT_LE(modeltest::LargestDifference(rgb, back), 24);
  // From the L code 128 up.
  int worstBright = 0;
  for (size_t i = 0; i < size_t(w) * h; ++i)
    for (int k = 0; k < 3 && luv[3 * i] >= 128; ++k)
      worstBright = std::max(worstBright, std::abs(int(rgb[3 * i + k]) - int(back[3 * i + k])));
  EXPECT_LE(worstBright, 5);
}

}  // namespace
