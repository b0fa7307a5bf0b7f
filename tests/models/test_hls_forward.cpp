// RGB and BGR to HLS: worked examples, an independent scalar reference (reciprocal estimate
// from the same instruction) over every group boundary, all types and layouts, greys, ties,
// saturated colours and the hue wrap, pitches, guards, the BGR forms' fourth channel and check
// orders, and the error order of the RGB forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "moxcc.h"
#include "tests/models/hls_test_support.h"
#include "tests/models/model_test_support.h"

namespace {

using hlstest::R0;
using hlstest::R1;
using hlstest::Trunc;

// ---- reference ----------------------------------------------------------------------------------

struct Scale {
  // These constants hold the range-dependent numbers of one integer type. For 8 bits, half is 255
  // / 2 and twice is 2 * 255, both used to choose and form the saturation denominator. sat
  // stretches a 0..1 saturation to 0..255, and hue takes degrees to the integer range: 60 degrees
  // gives 42.5, which truncates to 42.
  float half, twice, sat, hue;
};
// Both sets assume channels that start at 0. The 16s sweep therefore adds 32768 before it uses k16
// and takes it off the results.
const Scale k8u = {127.5f, 510.0f, 255.0f, hlstest::FromBits(0x3F355555)};
const Scale k16 = {32767.5f, 131070.0f, 65535.0f, hlstest::FromBits(0x43360AAB)};

// The integer model; `refined` picks r1 over r0.
void RefHls(const Scale& k, bool refined, int R, int G, int B, int out[3]) {
  // Integers up to 65535 and the sum of any two of them are exact in a float, so the equality
  // tests below (d against 0, r and g against mx) need no tolerance.
  const float r = float(R), g = float(G), b = float(B);
  const float mx = std::max(std::max(r, g), b), mn = std::min(std::min(r, g), b);
  const float d = mx - mn, sum = mn + mx, l = 0.5f * sum;
  out[1] = Trunc(l);
  // A grey has no hue, and its zero d must not reach rc below. Only L keeps the level: (255, 255,
  // 255) gives (0, 255, 0).
  if (d == 0.0f) {
    out[0] = out[2] = 0;
    return;
  }
  auto rc = [&](float x) { return refined ? R1(x) : R0(x); };
  // With d above 0 neither choice can be zero: sum is at least mx, and twice - sum adds the
  // distances of mx and mn from full scale. For (200, 200, 100) l is 150, above 127.5, so den is
  // 510 - 300 = 210 and S is 100 / 210 * 255 = 121.4, stored as 121.
  const float den = l <= k.half ? sum : k.twice - sum;
  // Keep the order of the products. Each multiplication rounds, and the truncation at the end can
  // turn a last-bit difference into a whole unit.
  const float s = (d * rc(den)) * k.sat;
  float x, y, off;
  // The order of these tests settles ties. Yellow has r and g both at mx and takes the red branch,
  // where x - y = 255 gives 60 degrees. Magenta takes it too and gets -60, which the wrap below
  // turns into 300.
  if (r == mx) {
    x = g, y = b, off = 0.0f;
  } else if (g == mx) {
    x = b, y = r, off = 120.0f;
  } else {
    x = r, y = g, off = 240.0f;
  }
  const float t = (x - y) * 60.0f;
  float hue = off + t * rc(d);
  // Only the red branch can go below zero, as the others start from 120 or 240 and move by about
  // 60 at most. For (255, 0, 1) t is -60 and d is 255, so hue is -0.235, wraps to 359.76 and
  // scales to 254.8, stored as 254.
  if (hue < 0.0f) hue = hue + 360.0f;
  out[0] = Trunc(hue * k.hue);
  out[2] = Trunc(s);
}

// The float model divides where the integer model multiplies by a reciprocal, and it returns H on
// a 0..1 scale. Nothing is clamped: (1, -1, 0) has d = 2 and sum = 0, so S is 2 / 0, which is
// infinity.
void RefHls32f(const float* in, float* out) {
  const float R = in[0], G = in[1], B = in[2];
  // The operand order matters for NaN, because a comparison with NaN is false and picks the value
  // after the colon. With (0.2, NaN, 0.7) m is NaN, but mx then becomes B and mn is 0.2, so L and
  // S are ordinary numbers and only H is NaN. Rewriting these as library max and min calls could
  // change that.
  const float m = R > G ? R : G, n = G < R ? G : R;
  const float mx = m > B ? m : B, mn = B < n ? B : n;
  const float d = mx - mn, sum = mn + mx, l = 0.5f * sum;
  out[1] = l;
  // A spread of up to one float epsilon counts as grey. A NaN d fails this test and goes on to the
  // divisions, which hand the NaN on.
  if (d <= 1.1920929e-7f) {
    out[0] = out[2] = 0.0f;
    return;
  }
  out[2] = l <= 0.5f ? d / sum : d / (2.0f - sum);
  float hue;
  if (R == mx)
    hue = ((G - B) * 60.0f) / d;
  else if (G == mx)
    hue = 120.0f + ((B - R) * 60.0f) / d;
  else
    hue = ((R - G) * 60.0f) / d + 240.0f;
  // For (1, -1, 0) the red formula gives -60 / 2 = -30 degrees. The wrap makes that 330, and 330 /
  // 360 is the expected 0.9167.
  if (hue < 0.0f) hue = hue + 360.0f;
  out[0] = hue / 360.0f;
}

// Source pixels: random, grey, ties for the maximum, saturated, near the wrap, sector edges.
void Colours(int* px, int i, int full) {
  // The seed depends on i alone, so a given index and range yield the same colour on each call.
  // Three values are drawn up front, whichever case then uses them.
  moxtest::Rng rng(uint32_t(i) * 977u + 3u);
  auto v = [&] { return int(rng.next() % uint32_t(full + 1)); };
  const int a = v(), b = v(), c = v();
  switch (i % 9) {
    case 0:
      px[0] = px[1] = px[2] = a;
      break;
    case 1:
      px[0] = px[1] = std::max(a, b), px[2] = std::min(a, b);
      break;
    case 2:
      px[1] = px[2] = std::max(a, b), px[0] = std::min(a, b);
      break;
    case 3:
      px[0] = px[2] = std::max(a, b), px[1] = std::min(a, b);
      break;
    case 4:
      px[i % 3] = full, px[(i + 1) % 3] = 0, px[(i + 2) % 3] = c;
      break;
    case 5:
      // Red stays within 2 of full while green is 0 or 1 and blue is 1 or 2. Green minus blue is
      // thus 0 or slightly negative, which puts the hue at 0 or just under 360.
      px[0] = full - a % 3, px[1] = a % 2, px[2] = 1 + b % 2;
      break;
    case 6:
      // This gives the smallest non-zero spread, d = 1. Flipping the lowest bit stays in range
      // because full is odd: 255 becomes 254, not 256. An odd a leaves red and green tied at the
      // top, an even one makes blue the maximum.
      px[0] = a, px[1] = a, px[2] = a ^ 1;
      break;
    default:
      px[0] = a, px[1] = b, px[2] = c;
      break;
  }
}

// ---- exports ------------------------------------------------------------------------------------

template <class T>
using Fn = modeltest::ModelFn<T>;
template <class T>
using Export = modeltest::ModelExport<T>;

using modeltest::ConvertRow;
template <class T>
std::vector<int> Px(const std::vector<T>& row, int ch, int x) {
  // ch is the distance between pixels, so a fourth channel is stepped over and has to be checked
  // separately.
  return {int(row[size_t(x) * ch]), int(row[size_t(x) * ch + 1]), int(row[size_t(x) * ch + 2])};
}

// ---- worked examples ----------------------------------------------------------------------------

TEST(RgbToHls, Worked8u) {
  struct Case {
    std::vector<Mox8u> in;
    int h, l;
  };
  const Case prim[] = {{{255, 0, 0}, 0, 127},   {{255, 255, 0}, 42, 127},
                       {{0, 255, 0}, 85, 127},  {{0, 255, 255}, 127, 127},
                       {{0, 0, 255}, 170, 127}, {{255, 0, 255}, 212, 127}};
  for (auto fn : {moxiRGBToHLS_8u_C3R, moxiRGBToHLS_8u_AC4R}) {
    const int ch = fn == moxiRGBToHLS_8u_C3R ? 3 : 4;
    // The C3R form works in groups of 8 pixels and AC4R in groups of 4. Width 7 gives C3R no full
    // group and AC4R one with three pixels over; width 9 gives them one and two groups, each with
    // a single pixel over.
    for (int w : {7, 9}) {
      for (const Case& c : prim) {
        const auto row = ConvertRow<Mox8u>(fn, ch, c.in, w);
        for (int x = 0; x < w; ++x) {
          const auto p = Px(row, ch, x);
          EXPECT_EQ(p[0], c.h);
          EXPECT_EQ(p[1], c.l);
          // S is 255 times a reciprocal of 255, times 255. If that reciprocal is a shade low, the
          // product stays under 255 and truncates to 254, so both values are accepted.
          EXPECT_TRUE(p[2] == 254 || p[2] == 255) << p[2];
        }
      }
      const auto tie = ConvertRow<Mox8u>(fn, ch, {200, 200, 100}, w);
      const auto wrap = ConvertRow<Mox8u>(fn, ch, {255, 0, 1}, w);
      const auto white = ConvertRow<Mox8u>(fn, ch, {255, 255, 255}, w);
      const auto black = ConvertRow<Mox8u>(fn, ch, {0, 0, 0}, w);
      for (int x = 0; x < w; ++x) {
        EXPECT_EQ(Px(tie, ch, x), (std::vector<int>{42, 150, 121}));
        EXPECT_EQ(Px(wrap, ch, x)[0], 254);
        EXPECT_EQ(Px(wrap, ch, x)[1], 127);
        EXPECT_EQ(Px(white, ch, x), (std::vector<int>{0, 255, 0}));
        EXPECT_EQ(Px(black, ch, x), (std::vector<int>{0, 0, 0}));
        if (ch == 4) EXPECT_EQ(tie[size_t(x) * 4 + 3], 7);
      }
    }
  }
}

TEST(RgbToHls, Worked16) {
  // The last number of each entry is the expected H. Yellow lies at 60 degrees, and 60 / 360 *
  // 65535 = 10922.5 is stored as 10922. L is 65535 / 2 = 32767.5 for all six, stored as 32767.
  const std::vector<std::vector<int>> prim = {{65535, 0, 0, 0},     {65535, 65535, 0, 10922},
                                              {0, 65535, 0, 21845}, {0, 65535, 65535, 32767},
                                              {0, 0, 65535, 43690}, {65535, 0, 65535, 54612}};
  for (int w : {3, 5}) {
    for (const auto& c : prim) {
      const auto row = ConvertRow<Mox16u>(moxiRGBToHLS_16u_C3R, 3,
                                          {Mox16u(c[0]), Mox16u(c[1]), Mox16u(c[2])}, w);
      for (int x = 0; x < w; ++x) {
        const auto p = Px(row, 3, x);
        EXPECT_EQ(p[0], c[3]);
        EXPECT_EQ(p[1], 32767);
        EXPECT_TRUE(p[2] == 65534 || p[2] == 65535) << p[2];
      }
    }
    const auto white = ConvertRow<Mox16u>(moxiRGBToHLS_16u_AC4R, 4, {65535, 65535, 65535}, w);
    // Signed results are the unsigned ones less 32768. A grey therefore keeps its L, here 100,
    // while its zero H and S are stored as -32768.
    const auto lo = ConvertRow<Mox16s>(moxiRGBToHLS_16s_C3R, 3, {-32768, -32768, -32768}, w);
    const auto hi = ConvertRow<Mox16s>(moxiRGBToHLS_16s_AC4R, 4, {32767, 32767, 32767}, w);
    const auto g = ConvertRow<Mox16s>(moxiRGBToHLS_16s_C3R, 3, {100, 100, 100}, w);
    for (int x = 0; x < w; ++x) {
      EXPECT_EQ(Px(white, 4, x), (std::vector<int>{0, 65535, 0}));
      EXPECT_EQ(white[size_t(x) * 4 + 3], 7);
      EXPECT_EQ(Px(lo, 3, x), (std::vector<int>{-32768, -32768, -32768}));
      EXPECT_EQ(Px(hi, 4, x), (std::vector<int>{-32768, 32767, -32768}));
      EXPECT_EQ(Px(g, 3, x), (std::vector<int>{-32768, 100, -32768}));
    }
  }
}

TEST(RgbToHls, Worked32f) {
  struct Case {
    std::vector<float> in, out;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {{1, 0, 0}, {0, 0.5f, 1}},
      {{0, 1, 0}, {0.333333343f, 0.5f, 1}},
      {{0, 0, 1}, {0.666666687f, 0.5f, 1}},
      {{1, 1, 0}, {0.166666672f, 0.5f, 1}},
      {{1, 0, 1}, {0.833333313f, 0.5f, 1}},
      {{0.5f, 0.5f, 0.50000006f}, {0, 0.5f, 0}},  // sum 1.00000006 rounds to 1 (ties to even)
      {{1, -1, 0}, {0.916666687f, 0, inf}},
  };
  for (int w : {1, 4, 5})
    for (const Case& c : cases) {
      const auto row = ConvertRow<Mox32f>(moxiRGBToHLS_32f_C3R, 3, c.in, w);
      const auto row4 = ConvertRow<Mox32f>(moxiRGBToHLS_32f_AC4R, 4, c.in, w);
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < 3; ++k) {
          EXPECT_EQ(row[size_t(x) * 3 + k], c.out[k]) << k;
          EXPECT_EQ(row4[size_t(x) * 4 + k], c.out[k]) << k;
        }
    }
  // NaN channels follow the comparisons: compared with the reference, any NaN matching any NaN.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Infinities follow the formulas as well. For (infinity, 0, 0) d and l are infinite, H is 0 /
  // infinity = 0, and S is infinity / -infinity, a NaN.
  const std::vector<std::vector<float>> odd = {{nan, 0.2f, 0.7f}, {0.2f, nan, 0.7f},
                                               {0.2f, 0.7f, nan}, {nan, nan, nan},
                                               {inf, 0, 0},       {-inf, 0.5f, 1}};
  for (const auto& in : odd)
    for (int w : {1, 4}) {
      const auto row = ConvertRow<Mox32f>(moxiRGBToHLS_32f_C3R, 3, in, w);
      float want[3];
      RefHls32f(in.data(), want);
      for (int k = 0; k < 3; ++k) {
        const float got = row[k];
        if (std::isnan(want[k]))
          EXPECT_TRUE(std::isnan(got)) << k;
        else
          EXPECT_EQ(got, want[k]) << k;
      }
    }
}

// ---- reference sweeps -------------------------------------------------------------------------

TEST(RgbToHls, Sweep8u) {
  for (const Export<Mox8u>& e : {Export<Mox8u>{"moxiRGBToHLS_8u_C3R", moxiRGBToHLS_8u_C3R, 3},
                                 Export<Mox8u>{"moxiRGBToHLS_8u_AC4R", moxiRGBToHLS_8u_AC4R, 4}}) {
    const int group = e.ch == 3 ? 8 : 4;
    modeltest::PixelRef<Mox8u> ref = [&](const Mox8u* in, Mox8u* out, int x, int w) {
      int o[3];
      // Full groups use the raw estimate and the pixels after them the refined one, so the
      // reference must know where a pixel stands. With w = 9 and groups of 8, x = 8 is the only
      // refined pixel.
      RefHls(k8u, x >= w / group * group, in[0], in[1], in[2], o);
      for (int k = 0; k < 3; ++k) out[k] = Mox8u(o[k]);
    };
    auto fill = [](Mox8u* px, int i) {
      int v[3];
      Colours(v, i, 255);
      for (int k = 0; k < 3; ++k) px[k] = Mox8u(v[k]);
    };
    modeltest::SweepPixels<Mox8u, Mox8u>(e.name, e.fn, ref, e.ch, e.ch, fill);
    modeltest::CheckOddPitches<Mox8u, Mox8u>(e.fn, ref, e.ch, e.ch, fill);
  }
}

template <class T>
void Sweep16(const Export<T>& e) {
  // The lambdas below can read off without capturing it because it is a constant expression used
  // by value. As an ordinary variable it would not compile there.
  constexpr int off = std::is_signed<T>::value ? 32768 : 0;
  modeltest::PixelRef<T> ref = [](const T* in, T* out, int, int) {
    int o[3];
    // The channel is promoted to int before off is added, so -32768 becomes 0 and 32767 becomes
    // 65535 without overflow. The refined reciprocal applies at every position here, unlike in the
    // 8-bit sweep.
    RefHls(k16, true, in[0] + off, in[1] + off, in[2] + off, o);
    for (int k = 0; k < 3; ++k) out[k] = T(o[k] - off);
  };
  auto fill = [](T* px, int i) {
    int v[3];
    Colours(v, i, 65535);
    for (int k = 0; k < 3; ++k) px[k] = T(v[k] - off);
  };
  modeltest::SweepPixels<T, T>(e.name, e.fn, ref, e.ch, e.ch, fill);
  modeltest::CheckOddPitches<T, T>(e.fn, ref, e.ch, e.ch, fill);
}

TEST(RgbToHls, Sweep16) {
  Sweep16<Mox16u>({"moxiRGBToHLS_16u_C3R", moxiRGBToHLS_16u_C3R, 3});
  Sweep16<Mox16u>({"moxiRGBToHLS_16u_AC4R", moxiRGBToHLS_16u_AC4R, 4});
  Sweep16<Mox16s>({"moxiRGBToHLS_16s_C3R", moxiRGBToHLS_16s_C3R, 3});
  Sweep16<Mox16s>({"moxiRGBToHLS_16s_AC4R", moxiRGBToHLS_16s_AC4R, 4});
}

TEST(RgbToHls, Sweep32f) {
  // Finite channels in and beyond 0..1 and infinities (the only NaN then is the default one).
  auto fill = [](float* px, int i) {
    int v[3];
    Colours(v, i, 255);
    moxtest::Rng rng(uint32_t(i) + 11u);
    for (int k = 0; k < 3; ++k) {
      const uint32_t r = rng.next();
      // On average one value in 16 is infinity or -1.5, and one in 16 is stretched over
      // -0.1..1.175. The rest stay in 0..1. Each channel draws for itself, so one pixel can mix
      // the kinds.
      px[k] = (r & 15) == 0   ? ((r & 16) ? std::numeric_limits<float>::infinity() : -1.5f)
              : (r & 15) == 1 ? float(v[k]) / 200.0f - 0.1f
                              : float(v[k]) / 255.0f;
    }
  };
  modeltest::PixelRef<Mox32f> ref = [](const float* in, float* out, int, int) {
    RefHls32f(in, out);
  };
  for (const Export<Mox32f>& e :
       {Export<Mox32f>{"moxiRGBToHLS_32f_C3R", moxiRGBToHLS_32f_C3R, 3},
        Export<Mox32f>{"moxiRGBToHLS_32f_AC4R", moxiRGBToHLS_32f_AC4R, 4}}) {
    modeltest::SweepPixels<Mox32f, Mox32f>(e.name, e.fn, ref, e.ch, e.ch, fill);
    modeltest::CheckOddPitches<Mox32f, Mox32f>(e.fn, ref, e.ch, e.ch, fill);
  }
}

// ---- BGR forms ----------------------------------------------------------------------------------

using hlstest::ByteForm;
using hlstest::Operand;

const Operand kPix3{false, 3}, kPix4{false, 4}, kPl3{true, 3}, kPl4{true, 4};

// Each lambda fits one export to a common signature. A planar operand receives the whole pointer
// array, a pixel operand only its first pointer, so the two Operand values of an entry must agree
// with what its lambda passes.
std::vector<ByteForm> BgrForms() {
  return {
      {"moxiBGRToHLS_8u_AC4R", kPix4, kPix4,
       [](const Mox8u* const* s, int sp, Mox8u* const* d, int dp, MoxImageSize z) {
         return moxiBGRToHLS_8u_AC4R(s[0], sp, d[0], dp, z);
       },
       true},
      {"moxiBGRToHLS_8u_AC4P4R", kPix4, kPl4,
       [](const Mox8u* const* s, int sp, Mox8u* const* d, int dp, MoxImageSize z) {
         return moxiBGRToHLS_8u_AC4P4R(s[0], sp, d, dp, z);
       }},
      {"moxiBGRToHLS_8u_AP4C4R", kPl4, kPix4,
       [](const Mox8u* const* s, int sp, Mox8u* const* d, int dp, MoxImageSize z) {
         return moxiBGRToHLS_8u_AP4C4R(s, sp, d[0], dp, z);
       }},
      {"moxiBGRToHLS_8u_AP4R", kPl4, kPl4,
       [](const Mox8u* const* s, int sp, Mox8u* const* d, int dp, MoxImageSize z) {
         return moxiBGRToHLS_8u_AP4R(s, sp, d, dp, z);
       }},
      {"moxiBGRToHLS_8u_C3P3R", kPix3, kPl3,
       [](const Mox8u* const* s, int sp, Mox8u* const* d, int dp, MoxImageSize z) {
         return moxiBGRToHLS_8u_C3P3R(s[0], sp, d, dp, z);
       }},
      {"moxiBGRToHLS_8u_P3C3R", kPl3, kPix3,
       [](const Mox8u* const* s, int sp, Mox8u* const* d, int dp, MoxImageSize z) {
         return moxiBGRToHLS_8u_P3C3R(s, sp, d[0], dp, z);
       }},
      {"moxiBGRToHLS_8u_P3R", kPl3, kPl3,
       [](const Mox8u* const* s, int sp, Mox8u* const* d, int dp, MoxImageSize z) {
         return moxiBGRToHLS_8u_P3R(s, sp, d, dp, z);
       }},
  };
}

TEST(BgrToHls, Sweep) {
  for (const ByteForm& f : BgrForms())
    hlstest::SweepByteForm(
        f,
        [](const int in[4], int out[4], int x, int w) {
          // The source order is B, G, R, so index 2 goes in as red, while the result stays H, L,
          // S. Groups are 4 pixels for the three-channel layouts too, not 8 as in
          // moxiRGBToHLS_8u_C3R.
          RefHls(k8u, x >= w / 4 * 4, in[2], in[1], in[0], out);
          out[3] = in[3];
        },
        [](int* px, int i) {
          int v[3];
          Colours(v, i, 255);
          px[0] = v[2], px[1] = v[1], px[2] = v[0];  // B, G, R
        });
}

// Grey pixels carry the fourth byte or plane too; the first pixels and the last agree on L.
TEST(BgrToHls, WorkedAndFourth) {
  // The five pixels, each B, G, R and a fourth byte, make one group of four and one left over. The
  // first and the last are grey, so the grey case is covered on both paths.
  std::vector<Mox8u> src = {50,  50, 50, 11, 0,   0,  255, 22, 100, 200,
                            200, 33, 1,  0,  255, 44, 9,   9,  9,   55};
  std::vector<Mox8u> h(5), l(5), s(5), a(5, 0);
  Mox8u* planes[4] = {h.data(), l.data(), s.data(), a.data()};
  ASSERT_EQ(moxiBGRToHLS_8u_AC4P4R(src.data(), 20, planes, 5, {5, 1}), moxOk);
  EXPECT_EQ(a, (std::vector<Mox8u>{11, 22, 33, 44, 55}));
  EXPECT_EQ(h[0], 0);
  EXPECT_EQ(l[0], 50);
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(h[1], 0);  // red
  EXPECT_EQ(l[1], 127);
  EXPECT_EQ(h[2], 42);   // R = G = 200 above B: the red formula, hue 60
  EXPECT_EQ(h[3], 254);  // (R, G, B) = (255, 0, 1): the wrap
  EXPECT_EQ(l[4], 9);
}

TEST(BgrToHls, ErrorOrder) {
  // The flag comes from comparing the name as text. Renaming that entry in BgrForms without
  // changing it here would silently turn the flag off.
  for (const ByteForm& f : BgrForms())
    hlstest::CheckByteFormErrors(f, std::string(f.name) == "moxiBGRToHLS_8u_AC4R");
}

TEST(RgbToHls, ErrorOrderAndZeroPitch) {
  modeltest::CheckFrameErrors<Mox8u, Mox8u>("moxiRGBToHLS_8u_C3R", moxiRGBToHLS_8u_C3R);
  modeltest::CheckFrameErrors<Mox8u, Mox8u>("moxiRGBToHLS_8u_AC4R", moxiRGBToHLS_8u_AC4R);
  modeltest::CheckFrameErrors<Mox16u, Mox16u>("moxiRGBToHLS_16u_C3R", moxiRGBToHLS_16u_C3R);
  modeltest::CheckFrameErrors<Mox16u, Mox16u>("moxiRGBToHLS_16u_AC4R", moxiRGBToHLS_16u_AC4R);
  modeltest::CheckFrameErrors<Mox16s, Mox16s>("moxiRGBToHLS_16s_C3R", moxiRGBToHLS_16s_C3R);
  modeltest::CheckFrameErrors<Mox16s, Mox16s>("moxiRGBToHLS_16s_AC4R", moxiRGBToHLS_16s_AC4R);
  modeltest::CheckFrameErrors<Mox32f, Mox32f>("moxiRGBToHLS_32f_C3R", moxiRGBToHLS_32f_C3R);
  modeltest::CheckFrameErrors<Mox32f, Mox32f>("moxiRGBToHLS_32f_AC4R", moxiRGBToHLS_32f_AC4R);
  // A source pitch of 0 converts every row from the first source row.
  std::vector<Mox8u> src = {255, 0, 0, 0, 255, 0}, dst(18, 1);
  // The source is a single row, red then green. The destination starts as 1, so a row that was
  // never written cannot pass for red's H of 0.
  ASSERT_EQ(moxiRGBToHLS_8u_C3R(src.data(), 0, dst.data(), 6, {2, 3}), moxOk);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(dst[size_t(y) * 6], 0);
    EXPECT_EQ(dst[size_t(y) * 6 + 3], 85);
  }
}

}  // namespace
