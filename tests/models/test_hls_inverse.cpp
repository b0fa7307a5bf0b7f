// HLS to RGB and BGR: worked examples, an independent scalar reference of both arithmetic forms
// over every group boundary, all types and layouts, greys, sector edges, out-of-range floats,
// the current-mode 16s groups under a caller-set rounding mode, pitches, guards, the BGR forms'
// fourth channel and check order, and the 8-bit round trip through HLS.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "moxcc.h"
#include "tests/models/hls_test_support.h"
#include "tests/models/model_test_support.h"

namespace {

using hlstest::Current;
using hlstest::FromBits;
using hlstest::Trunc;

// The multiplying form of the reference uses these constants where the dividing form divides.
// Giving them as bits fixes the exact float, since a neighbouring value could change a truncated
// result.
const float kSixtieth = FromBits(0x3C888889);
// One multiplication takes H to degrees, and another takes L or S to 0..1. Hue byte 43 becomes
// 60.7 degrees, just past the first sector edge.
const float kHue8u = FromBits(0x3FB4B4B5), kFrac8u = FromBits(0x3B808081);
const float kHue16 = FromBits(0x3BB400B4), kFrac16 = FromBits(0x37800080);

// ---- reference ----------------------------------------------------------------------------------

float Seg(bool dividing, float x, float m1, float m2) {
  // One colour channel as a function of its angle: it rises from m1 to m2 over the first 60
  // degrees, stays at m2 up to 180, falls back by 240 and rests at m1. The pieces meet at their
  // edges, so x = 180 gives down = 60 and still yields m2.
  const float d = m2 - m1;
  // The two forms are equal on paper but round differently. With d = 0.375, x = 45 and m1 =
  // 0.0625, dividing gives exactly 0.34375 and multiplying gives 0.34375003. A negative x is not
  // caught and extends the slope below m1.
  if (x < 60.0f) return dividing ? (d * x) / 60.0f + m1 : (x * kSixtieth) * d + m1;
  if (x < 180.0f) return m2;
  if (x < 240.0f) {
    const float down = 240.0f - x;
    return dividing ? (d * down) / 60.0f + m1 : (down * kSixtieth) * d + m1;
  }
  // A NaN angle also ends here, since it fails all three comparisons. That is why a NaN hue with L
  // = 0.5 and S = 1 is expected to give three zeros.
  return m1;
}

void RefRgb(bool dividing, float h, float l, float s, float out[3]) {
  // The hue is ignored for a grey. Negative zero compares equal to zero and takes this exit too,
  // while a NaN saturation does not and spreads to all three channels.
  if (s == 0.0f) {
    out[0] = out[1] = out[2] = l;
    return;
  }
  // m2 is the highest channel value and m1 the lowest for inputs within 0..1. For H = 0.5, L =
  // 0.75, S = 0.5, m2 is 1.25 - 0.375 = 0.875 and m1 is 1.5 - 0.875 = 0.625. At 180 degrees red
  // rests at m1, and green and blue reach m2.
  const float m2 = l <= 0.5f ? (dividing ? (s + 1.0f) * l : l + l * s) : (l + s) - l * s;
  const float m1 = 2.0f * l - m2;
  float xr = h + 120.0f;
  // Each shifted angle is wrapped once, and h itself not at all. An H of 1.5 is 540 degrees: red's
  // 660 becomes 300, green keeps 540, blue has 420. All three lie past 240 and give m1.
  if (xr > 360.0f) xr = xr - 360.0f;
  float xb = h - 120.0f;
  if (xb < 0.0f) xb = 360.0f + xb;
  out[0] = Seg(dividing, xr, m1, m2);
  out[1] = Seg(dividing, h, m1, m2);
  out[2] = Seg(dividing, xb, m1, m2);
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void Ref8u(const int in[3], int out[3]) {
  // Copying L keeps a grey exact, as scaling it to 0..1 and back could fall just short of the
  // integer and lose a unit to truncation.
  if (in[2] == 0) {
    out[0] = out[1] = out[2] = in[1];
    return;
  }
  float v[3];
  RefRgb(false, float(in[0]) * kHue8u, float(in[1]) * kFrac8u, float(in[2]) * kFrac8u, v);
  // For (21, 200, 100) the angle is 29.6 degrees, m2 * 255 is 221.6 and m1 * 255 is 178.4. Green
  // lies between them at 199.7, so the pixel becomes (221, 199, 178).
  for (int k = 0; k < 3; ++k) out[k] = Clamp(Trunc(v[k] * 255.0f), 0, 255);
}

void Ref16u(const Mox16u* in, Mox16u* out, bool body) {
  // Only the single pixels after the last group copy a grey. In a group L goes through the scaling
  // below and can change: 65535 comes back as 65534.
  if (!body && in[2] == 0) {
    out[0] = out[1] = out[2] = in[1];
    return;
  }
  float v[3];
  RefRgb(false, float(in[0]) * kHue16, float(in[1]) * kFrac16, float(in[2]) * kFrac16, v);
  // The value is truncated at half scale and then doubled, so each converted result is even and
  // the largest is 65534.
  for (int k = 0; k < 3; ++k)
    out[k] = Mox16u((Clamp(Trunc(v[k] * 32767.5f), -32768, 32767) * 2) & 0xFFFF);
}

void Ref16s(const Mox16s* in, Mox16s* out, bool body) {
  // Adding 32768 in int moves the signed range to 0..65535 before any float arithmetic. A stored S
  // of -32768 therefore means zero saturation.
  const float h = float(in[0] + 32768), l = float(in[1] + 32768), s = float(in[2] + 32768);
  float v[3];
  if (body)
    RefRgb(false, h * kHue16, l * kFrac16, s * kFrac16, v);
  else
    RefRgb(true, (h * 360.0f) / 65535.0f, l / 65535.0f, s / 65535.0f, v);
  for (int k = 0; k < 3; ++k) {
    // Groups round in the current rounding mode, while single pixels add a fixed bias and
    // truncate. The two also scale their inputs differently, so results can differ by a unit
    // between a group and the pixels after it.
    const int r = body ? Current(v[k] * 65535.0f) : Trunc(v[k] * 65535.0f + FromBits(0x3EFFFEB0));
    out[k] = Mox16s(Clamp(r - 32768, -32768, 32767));
  }
}

void Ref32f(const float* in, float* out, bool body) {
  // Float results are not clamped, so inputs outside 0..1 can give channels outside it. Groups
  // multiply and single pixels divide.
  RefRgb(!body, in[0] * 360.0f, in[1], in[2], out);
}

// Sources: random, grey, saturated at mid lightness, sector edges of H.
void Samples(int* px, int i, int full) {
  moxtest::Rng rng(uint32_t(i) * 131u + 17u);
  auto v = [&] { return int(rng.next() % uint32_t(full + 1)); };
  px[0] = v(), px[1] = v(), px[2] = v();
  switch (i % 6) {
    case 0:
      px[2] = 0;
      break;
    case 1:
      // Mid lightness with full saturation gives the widest spread between m1 and m2, so errors on
      // the slopes show most clearly.
      px[1] = full / 2, px[2] = full;
      break;
    case 2:
      // This picks one of the seven multiples of 60 degrees and moves it by -1, 0 or 1, to land on
      // both sides of a sector edge. The ends can step out to -1 or full + 1, which the clamp at
      // the end of the function pulls back.
      px[0] = (full * int(rng.next() % 7)) / 6 + int(rng.next() % 3) - 1;
      break;
    case 3:
      px[0] = full;
      break;
    default:
      break;
  }
  px[0] = Clamp(px[0], 0, full);
}

// ---- exports ------------------------------------------------------------------------------------

template <class T>
using Fn = modeltest::ModelFn<T>;

using modeltest::ConvertRow;
template <class T>
std::vector<double> Px(const std::vector<T>& row, int ch, int x) {
  // Doubles hold every 8-bit, 16-bit and float value exactly, so one helper serves all the types
  // and the comparisons stay exact.
  return {double(row[size_t(x) * ch]), double(row[size_t(x) * ch + 1]),
          double(row[size_t(x) * ch + 2])};
}

// ---- worked examples ----------------------------------------------------------------------------

TEST(HlsToRgb, Worked8u) {
  // Each row is H, L, S and then the expected R, G, B. Hue 43 is 60.7 degrees, so red sits at
  // 180.7 and has begun to fall: 59.3 / 60 * 254 = 251.
  const std::vector<std::vector<double>> cases = {
      {0, 127, 255, 254, 0, 0},     {0, 128, 255, 254, 1, 1},     {43, 127, 255, 251, 254, 0},
      {85, 127, 255, 0, 254, 0},    {128, 127, 255, 0, 251, 254}, {170, 127, 255, 0, 0, 254},
      {213, 127, 255, 254, 0, 251}, {255, 127, 255, 254, 0, 0},   {21, 200, 100, 221, 199, 178},
      {0, 255, 255, 255, 255, 255}, {0, 0, 255, 0, 0, 0},         {0, 255, 0, 255, 255, 255},
      {0, 127, 0, 127, 127, 127}};
  for (auto fn : {moxiHLSToRGB_8u_C3R, moxiHLSToRGB_8u_AC4R}) {
    const int ch = fn == moxiHLSToRGB_8u_C3R ? 3 : 4;
    for (int w : {7, 9})
      for (const auto& c : cases) {
        const auto row = ConvertRow<Mox8u>(fn, ch, {Mox8u(c[0]), Mox8u(c[1]), Mox8u(c[2])}, w);
        for (int x = 0; x < w; ++x) {
          EXPECT_EQ(Px(row, ch, x), (std::vector<double>{c[3], c[4], c[5]})) << c[0] << " x " << x;
          if (ch == 4) EXPECT_EQ(row[size_t(x) * 4 + 3], 7);
        }
      }
  }
  // Planar to pixels: B, G, R bytes.
  const Mox8u h = 0, l = 127, s = 255;
  // One pixel of pure red is enough to show the channel order, because only the last byte may be
  // non-zero.
  const Mox8u* planes[3] = {&h, &l, &s};
  Mox8u out[3];
  ASSERT_EQ(moxiHLSToBGR_8u_P3C3R(planes, 1, out, 3, {1, 1}), moxOk);
  EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{0, 0, 254}));
}

TEST(HlsToRgb, Worked16) {
  const std::vector<std::vector<double>> cases = {{0, 32767, 65535, 65534, 0, 0},
                                                  {10923, 32767, 65535, 65530, 65534, 0},
                                                  {21845, 32767, 65535, 0, 65534, 0},
                                                  {43690, 32767, 65535, 0, 0, 65534},
                                                  {0, 65535, 65535, 65534, 65534, 65534}};
  for (const auto& c : cases) {
    const auto row =
        ConvertRow<Mox16u>(moxiHLSToRGB_16u_C3R, 3, {Mox16u(c[0]), Mox16u(c[1]), Mox16u(c[2])}, 5);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Px(row, 3, x), (std::vector<double>{c[3], c[4], c[5]}));
  }
  // Grey: the groups convert L, the single pixels copy it.
  const auto white = ConvertRow<Mox16u>(moxiHLSToRGB_16u_AC4R, 4, {0, 65535, 0}, 5);
  for (int x = 0; x < 4; ++x)
    EXPECT_EQ(Px(white, 4, x), (std::vector<double>{65534, 65534, 65534}));
  EXPECT_EQ(Px(white, 4, 4), (std::vector<double>{65535, 65535, 65535}));
  // L = 1 becomes 0.5 at half scale and truncates to 0 in the group, but the fifth pixel copies it
  // as 1.
  const auto one = ConvertRow<Mox16u>(moxiHLSToRGB_16u_C3R, 3, {0, 1, 0}, 5);
  EXPECT_EQ(Px(one, 3, 0), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(Px(one, 3, 4), (std::vector<double>{1, 1, 1}));
  // 32768 halves to exactly 16384, so doubling restores it and both paths agree.
  const auto mid = ConvertRow<Mox16u>(moxiHLSToRGB_16u_C3R, 3, {0, 32768, 0}, 5);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(Px(mid, 3, x), (std::vector<double>{32768, 32768, 32768}));

  const std::vector<std::vector<double>> s16 = {{-32768, 32767, -32768, 32767, 32767, 32767},
                                                {0, 0, 0, -16384, 16382, 16384},
                                                {-32768, 0, 32767, 32767, -32767, -32767}};
  for (const auto& c : s16) {
    const auto row =
        ConvertRow<Mox16s>(moxiHLSToRGB_16s_C3R, 3, {Mox16s(c[0]), Mox16s(c[1]), Mox16s(c[2])}, 5);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Px(row, 3, x), (std::vector<double>{c[3], c[4], c[5]}));
  }
  // Blue comes to about 12288.5 before 32768 is taken off, right where the two roundings part: the
  // group gives 12288 and the single pixel 12289.
  const auto split = ConvertRow<Mox16s>(moxiHLSToRGB_16s_AC4R, 4, {-8192, -16384, 0}, 5);
  for (int x = 0; x < 4; ++x)
    EXPECT_EQ(Px(split, 4, x), (std::vector<double>{-24576, -8192, -20480}));
  EXPECT_EQ(Px(split, 4, 4), (std::vector<double>{-24576, -8192, -20479}));
}

TEST(HlsToRgb, Worked32f) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::vector<float> in, body, tail;
  };
  // body is the result expected within a group and tail the one for a pixel after it. They differ
  // only where the multiplying form misses the exact quotient, as with 0.34375003 against 0.34375.
  const Case cases[] = {
      {{0, 0.5f, 1}, {1, 0, 0}, {1, 0, 0}},
      {{1, 0.5f, 1}, {1, 0, 0}, {1, 0, 0}},
      {{0.16666667f, 0.5f, 1}, {1, 1, 0}, {1, 1, 0}},
      {{0.33333334f, 0.5f, 1}, {0, 1, 0}, {0, 1, 0}},
      {{0.6666667f, 0.5f, 1}, {0, 0, 1}, {0, 0, 1}},
      {{0.5f, 0.75f, 0.5f}, {0.625f, 0.875f, 0.875f}, {0.625f, 0.875f, 0.875f}},
      {{0.25f, 0.75f, 1}, {0.75f, 1, 0.5f}, {0.75f, 1, 0.5f}},
      {{0, 0.3f, 0}, {0.3f, 0.3f, 0.3f}, {0.3f, 0.3f, 0.3f}},
      {{0, 0.3f, -0.0f}, {0.3f, 0.3f, 0.3f}, {0.3f, 0.3f, 0.3f}},
      {{0.125f, 0.25f, 0.75f}, {0.4375f, 0.34375003f, 0.0625f}, {0.4375f, 0.34375f, 0.0625f}},
      {{-0.25f, 0.5f, 1}, {0.5f, -1.5000001f, 1}, {0.5f, -1.5f, 1}},
      {{1.5f, 0.5f, 1}, {0, 0, 0}, {0, 0, 0}},
      {{0, 2, 0.5f}, {1.5f, 2.5f, 2.5f}, {1.5f, 2.5f, 2.5f}},
      {{nan, 0.5f, 1}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases)
    for (auto fn : {moxiHLSToRGB_32f_C3R, moxiHLSToRGB_32f_AC4R}) {
      const int ch = fn == moxiHLSToRGB_32f_C3R ? 3 : 4;
      const auto row = ConvertRow<Mox32f>(fn, ch, c.in, 5);
      for (int k = 0; k < 3; ++k) {
        // In a row of five, pixel 0 belongs to the group and pixel 4 is the single one, so one
        // call covers both forms.
        EXPECT_EQ(row[k], c.body[k]) << c.in[0] << " " << k;
        EXPECT_EQ(row[4 * ch + k], c.tail[k]) << c.in[0] << " " << k;
      }
    }
  for (const std::vector<float>& in : {std::vector<float>{0.2f, nan, 0.5f}, {0.2f, 0.5f, nan}}) {
    const auto row = ConvertRow<Mox32f>(moxiHLSToRGB_32f_C3R, 3, in, 5);
    for (float v : row) EXPECT_TRUE(std::isnan(v));
  }
}

// ---- reference sweeps -------------------------------------------------------------------------

TEST(HlsToRgb, Sweep8u) {
  modeltest::PixelRef<Mox8u> ref = [](const Mox8u* in, Mox8u* out, int, int) {
    const int v[3] = {in[0], in[1], in[2]};
    int o[3];
    Ref8u(v, o);
    for (int k = 0; k < 3; ++k) out[k] = Mox8u(o[k]);
  };
  auto fill = [](Mox8u* px, int i) {
    int v[3];
    Samples(v, i, 255);
    for (int k = 0; k < 3; ++k) px[k] = Mox8u(v[k]);
  };
  for (auto [name, fn, ch] : {std::make_tuple("moxiHLSToRGB_8u_C3R", moxiHLSToRGB_8u_C3R, 3),
                              std::make_tuple("moxiHLSToRGB_8u_AC4R", moxiHLSToRGB_8u_AC4R, 4)}) {
    modeltest::SweepPixels<Mox8u, Mox8u>(name, fn, ref, ch, ch, fill);
    modeltest::CheckOddPitches<Mox8u, Mox8u>(fn, ref, ch, ch, fill);
  }
}

template <class T>
void Sweep16(const char* name, Fn<T> fn, int ch, void (*r)(const T*, T*, bool)) {
  constexpr int off = std::is_signed<T>::value ? 32768 : 0;
  // r is captured by value and told which path the pixel takes: at w = 5, x = 0 to 3 are in the
  // group and x = 4 is not.
  modeltest::PixelRef<T> ref = [r](const T* in, T* out, int x, int w) {
    r(in, out, x < w / 4 * 4);
  };
  auto fill = [](T* px, int i) {
    int v[3];
    Samples(v, i, 65535);
    for (int k = 0; k < 3; ++k) px[k] = T(v[k] - off);
  };
  modeltest::SweepPixels<T, T>(name, fn, ref, ch, ch, fill);
  modeltest::CheckOddPitches<T, T>(fn, ref, ch, ch, fill);
}

TEST(HlsToRgb, Sweep16) {
  Sweep16<Mox16u>("moxiHLSToRGB_16u_C3R", moxiHLSToRGB_16u_C3R, 3, Ref16u);
  Sweep16<Mox16u>("moxiHLSToRGB_16u_AC4R", moxiHLSToRGB_16u_AC4R, 4, Ref16u);
  Sweep16<Mox16s>("moxiHLSToRGB_16s_C3R", moxiHLSToRGB_16s_C3R, 3, Ref16s);
  Sweep16<Mox16s>("moxiHLSToRGB_16s_AC4R", moxiHLSToRGB_16s_AC4R, 4, Ref16s);
}

// The 16s groups convert under the caller's rounding mode: here toward zero, the reference
// computed in the same mode.
TEST(HlsToRgb, CallerRoundingMode16s) {
  // The control register belongs to the whole thread, so it must be put back or later tests would
  // run with truncating arithmetic. Both bits of the 0x6000 field set mean rounding toward zero.
  const unsigned saved = _mm_getcsr();
  _mm_setcsr((saved & ~0x6000u) | 0x6000u);
  Sweep16<Mox16s>("moxiHLSToRGB_16s_C3R", moxiHLSToRGB_16s_C3R, 3, Ref16s);
  // The mode is read before the restore, as afterwards it would say nothing about what the
  // conversions left behind.
  const unsigned mode = _mm_getcsr() & 0x6000u;
  _mm_setcsr(saved);
  EXPECT_EQ(mode, 0x6000u) << "the rounding field was changed";
}

TEST(HlsToRgb, Sweep32f) {
  auto fill = [](float* px, int i) {
    moxtest::Rng rng(uint32_t(i) * 7u + 1u);
    auto u = [&] { return float(rng.next() % 100001u) / 100000.0f; };
    // Every seventh H spans -0.5..1.5 and every fifth L spans -0.25..1.25, to reach the wraps and
    // the unclamped results.
    px[0] = (i % 7 == 0) ? u() * 2.0f - 0.5f : u();
    px[1] = (i % 5 == 0) ? u() * 1.5f - 0.25f : u();
    // The first matching test wins, so i = 36 gives a positive zero although it is also a multiple
    // of 9. Both zeros must take the grey exit.
    px[2] = (i % 4 == 0) ? 0.0f : (i % 9 == 0) ? -0.0f : (i % 11 == 0) ? u() * 1.5f - 0.25f : u();
  };
  modeltest::PixelRef<Mox32f> ref = [](const float* in, float* out, int x, int w) {
    Ref32f(in, out, x < w / 4 * 4);
  };
  for (auto [name, fn, ch] : {std::make_tuple("moxiHLSToRGB_32f_C3R", moxiHLSToRGB_32f_C3R, 3),
                              std::make_tuple("moxiHLSToRGB_32f_AC4R", moxiHLSToRGB_32f_AC4R, 4)}) {
    modeltest::SweepPixels<Mox32f, Mox32f>(name, fn, ref, ch, ch, fill);
    modeltest::CheckOddPitches<Mox32f, Mox32f>(fn, ref, ch, ch, fill);
  }
}

// ---- BGR forms ----------------------------------------------------------------------------------

using hlstest::ByteForm;
using hlstest::Operand;
// The unnamed namespace keeps these names, and BgrForms below, local to this file, so they do not
// clash with the same names in the forward tests.
const Operand kPix3{false, 3}, kPix4{false, 4}, kPl3{true, 3}, kPl4{true, 4};

std::vector<ByteForm> BgrForms() {
  return {
      {"moxiHLSToBGR_8u_AC4P4R", kPix4, kPl4,
       [](const Mox8u* const* s, int sp, Mox8u* const* d, int dp, MoxImageSize z) {
         return moxiHLSToBGR_8u_AC4P4R(s[0], sp, d, dp, z);
       }},
      {"moxiHLSToBGR_8u_AP4C4R", kPl4, kPix4,
       [](const Mox8u* const* s, int sp, Mox8u* const* d, int dp, MoxImageSize z) {
         return moxiHLSToBGR_8u_AP4C4R(s, sp, d[0], dp, z);
       }},
      {"moxiHLSToBGR_8u_AP4R", kPl4, kPl4,
       [](const Mox8u* const* s, int sp, Mox8u* const* d, int dp, MoxImageSize z) {
         return moxiHLSToBGR_8u_AP4R(s, sp, d, dp, z);
       }},
      {"moxiHLSToBGR_8u_C3P3R", kPix3, kPl3,
       [](const Mox8u* const* s, int sp, Mox8u* const* d, int dp, MoxImageSize z) {
         return moxiHLSToBGR_8u_C3P3R(s[0], sp, d, dp, z);
       }},
      {"moxiHLSToBGR_8u_P3C3R", kPl3, kPix3,
       [](const Mox8u* const* s, int sp, Mox8u* const* d, int dp, MoxImageSize z) {
         return moxiHLSToBGR_8u_P3C3R(s, sp, d[0], dp, z);
       }},
      {"moxiHLSToBGR_8u_P3R", kPl3, kPl3,
       [](const Mox8u* const* s, int sp, Mox8u* const* d, int dp, MoxImageSize z) {
         return moxiHLSToBGR_8u_P3R(s, sp, d, dp, z);
       }},
  };
}

TEST(HlsToBgr, Sweep) {
  for (const ByteForm& f : BgrForms())
    hlstest::SweepByteForm(
        f,
        [](const int in[4], int out[4], int, int) {
          // The 8-bit inverse gives the same result at every position, so unlike the forward sweep
          // this one ignores x and the width.
          int rgb[3];
          Ref8u(in, rgb);
          // Ref8u returns R, G, B, which are reversed here for the BGR layouts. The fourth value
          // is passed through unchanged.
          out[0] = rgb[2], out[1] = rgb[1], out[2] = rgb[0], out[3] = in[3];
        },
        [](int* px, int i) { Samples(px, i, 255); });
}

TEST(HlsToBgr, ErrorOrder) {
  for (const ByteForm& f : BgrForms()) hlstest::CheckByteFormErrors(f, false);
}

TEST(HlsToRgb, ErrorOrder) {
  modeltest::CheckFrameErrors<Mox8u, Mox8u>("moxiHLSToRGB_8u_C3R", moxiHLSToRGB_8u_C3R);
  modeltest::CheckFrameErrors<Mox8u, Mox8u>("moxiHLSToRGB_8u_AC4R", moxiHLSToRGB_8u_AC4R);
  modeltest::CheckFrameErrors<Mox16u, Mox16u>("moxiHLSToRGB_16u_C3R", moxiHLSToRGB_16u_C3R);
  modeltest::CheckFrameErrors<Mox16u, Mox16u>("moxiHLSToRGB_16u_AC4R", moxiHLSToRGB_16u_AC4R);
  modeltest::CheckFrameErrors<Mox16s, Mox16s>("moxiHLSToRGB_16s_C3R", moxiHLSToRGB_16s_C3R);
  modeltest::CheckFrameErrors<Mox16s, Mox16s>("moxiHLSToRGB_16s_AC4R", moxiHLSToRGB_16s_AC4R);
  modeltest::CheckFrameErrors<Mox32f, Mox32f>("moxiHLSToRGB_32f_C3R", moxiHLSToRGB_32f_C3R);
  modeltest::CheckFrameErrors<Mox32f, Mox32f>("moxiHLSToRGB_32f_AC4R", moxiHLSToRGB_32f_AC4R);
}

// Every 8-bit colour through HLS and back. H is truncated to 360/255 = 1.41 degree steps, on a
// ramp of at most 255/60 units per degree (6 units); L, S and the output each lose up to one
// more by truncation: each channel comes back within 9 units.
TEST(HlsToRgb, RoundTripAll8u) {
  // As an example, (200, 200, 100) becomes H, L, S = (42, 150, 121). Hue 42 is 59.3 degrees
  // instead of 60, and the pixel returns as (199, 198, 100).
  EXPECT_LE(hlstest::RoundTripAll8u(moxiRGBToHLS_8u_C3R, moxiHLSToRGB_8u_C3R), 9);
}

}  // namespace
