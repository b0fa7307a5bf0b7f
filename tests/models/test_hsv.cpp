// RGB and HSV: worked examples, an independent scalar reference (estimate from the same
// instruction, both term choices) over every group boundary, greys, ties, saturated colours and
// the wrap, a caller-set rounding mode, pitches, guards, the untouched fourth element, the error
// order and the 8-bit round trip.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "moxcc.h"
#include "tests/models/hls_test_support.h"
#include "tests/models/model_test_support.h"

namespace {

using hlstest::Current;
using hlstest::FromBits;
using hlstest::R0;
using hlstest::Trunc;

// The lower bound is fixed at 0 and the caller passes the top: 255 for 8-bit results, 65535 for
// 16-bit ones.
int Clamp(int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; }

// ---- reference ----------------------------------------------------------------------------------

void RefFwd8u(const int in[3], int out[3], bool group) {
  const int R = in[0], G = in[1], B = in[2];
  // V and d are exact integers, so the zero tests and the channel == V comparisons below are exact
  // too. Only the arithmetic after them is in float.
  const int V = std::max(std::max(R, G), B), d = V - std::min(std::min(R, G), B);
  out[2] = V;
  // Black has V == 0 and every other grey has d == 0. Leaving here keeps zero out of both
  // reciprocals. V is already stored, so {77, 77, 77} gives {0, 0, 77}.
  if (V == 0 || d == 0) {
    out[0] = out[1] = 0;
    return;
  }
  const float v = float(V), fd = float(d);
  // The grouping is part of the expected result: float products are not associative, and the error
  // of the estimate is carried through in this order.
  const float s = (R0(v) * fd) * 255.0f;
  const float rd = R0(fd);
  // Distance of each channel below the maximum in units of the spread: 0 for the largest channel,
  // about 1 for the smallest.
  const float rc = (v - float(R)) * rd, gc = (v - float(G)) * rd, bc = (v - float(B)) * rd;
  // Hue in sixths of the circle: red spans -1..1, green 1..3 and blue 3..5. For {0, 255, 0}, rc
  // and bc are about 1 and gc is 0, so green gives 2.
  const float red = bc - gc, green = (rc - bc) + 2.0f, blue = (gc - rc) + 4.0f;
  float term;
  // The two choices differ only when the maximum is tied. For R == G the group takes red and a
  // single pixel green; for G == B the group takes green and a single pixel blue. R == B takes
  // blue in both. In exact arithmetic the tied terms agree, but the estimate's error enters them
  // with opposite signs.
  if (group)
    term = (G == V && R != V) ? green : (B == V ? blue : red);
  else
    term = B == V ? blue : (G == V ? green : red);
  // 42.5 is 255 / 6, so a green term of 2 becomes 85 and a blue term of 4 becomes 170.
  float h = term * 42.5f;
  // Only the red term can go below zero, when B exceeds G. For {255, 0, 1} it is about -1/255, h
  // is about -0.17, and the wrap gives about 254.83, which is stored as 255.
  if (h < 0.0f) h = h + 255.0f;
  out[0] = Clamp(Current(h), 255);
  out[1] = Clamp(Current(s), 255);
}

void RefFwd16u(const Mox16u* in, Mox16u* out) {
  const int R = in[0], G = in[1], B = in[2];
  const int V = std::max(std::max(R, G), B), d = V - std::min(std::min(R, G), B);
  out[2] = Mox16u(V);
  if (V == 0 || d == 0) {
    out[0] = out[1] = 0;
    return;
  }
  const float v = float(V), fd = float(d);
  // A true division here, unlike the 8-bit path. Adding 0.5 and truncating rounds to nearest
  // without the conversion depending on the current rounding mode.
  out[1] = Mox16u(Trunc((fd / v) * 65535.0f + 0.5f));
  const float rd = 1.0f / fd;
  const float rc = (v - float(R)) * rd, gc = (v - float(G)) * rd, bc = (v - float(B)) * rd;
  float h = 0.0f;
  // These tests run in sequence without else, so the last match wins a tie: green over red, blue
  // over both. Yellow gets rc = 0 and bc = 1, so h = 1 and the result is 10922.5 + 0.5 = 10923.
  if (R == V) h = bc - gc;
  if (G == V) h = (rc + 2.0f) - bc;
  if (B == V) h = (4.0f - rc) + gc;
  // A hue no lower than minus this small constant is left unwrapped and truncates to 0 below.
  // {65535, 0, 1} gives about -1/65535, which does wrap, to just under 6, and is stored as 65535.
  if (h + 1.1920929e-7f < 0.0f) h = h + 6.0f;
  out[0] = Mox16u(Trunc((h * 65535.0f) / 6.0f + 0.5f));
}

void RefInv(int H, int S, int V, int out[3], bool wide) {
  // With no saturation the hue is ignored: {123, 0, 200} gives 200 in all three channels.
  if (S == 0) {
    out[0] = out[1] = out[2] = V;
    return;
  }
  const int top = wide ? 65535 : 255;
  // The factors are given as bit patterns, so the reference multiplies by exactly these floats,
  // chosen by width, with no decimal literal in between.
  const float deg = FromBits(wide ? 0x3BB400B4 : 0x3FB4B4B5);
  const float frac = FromBits(wide ? 0x37800080 : 0x3B808081);
  // The top hue code means the same as 0. Without this case it would land at the end of the
  // circle, where i could reach 6 and index past the six rows of tab.
  const float h = H == top ? 0.0f : (float(H) * FromBits(0x3C888889)) * deg;
  const float s = float(S) * frac, v = float(V);
  const int i = Trunc(h);
  const float f = h - float(i);
  // p is the lowest channel, q falls and t rises across the sector as f goes from 0 to 1. For {42,
  // 255, 255}, h is about 0.988, so i = 0, t is about 252 and the row {v, t, p} gives {255, 252,
  // 0}.
  const float vs = v * s, p = v - vs, fvs = f * vs, q = v - fvs, t = p + fvs;
  const float tab[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  for (int k = 0; k < 3; ++k) out[k] = Clamp(Current(tab[i][k]), top);
}

// Sources: random, grey, black, ties for the maximum, saturated, the wrap.
void Colours(int* px, int i, int full) {
  // Seeding from the index makes the colour a function of i alone, so filling the same pixel again
  // gives the same values.
  moxtest::Rng rng(uint32_t(i) * 613u + 9u);
  // The modulus is full + 1, so full itself can be drawn.
  auto u = [&] { return int(rng.next() % uint32_t(full + 1)); };
  const int a = u(), b = u(), c = u();
  // Cases 0 to 5 are the special colours; remainders 6 to 8 fall to the random default. The
  // inverse sweeps use the same triples as H, S and V.
  switch (i % 9) {
    case 0:
      // Index 0 of every 18 is black and index 9 is a random grey.
      px[0] = px[1] = px[2] = (i % 18 == 0) ? 0 : a;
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
      px[i % 3] = full, px[(i + 1) % 3] = 0, px[(i + 2) % 3] = (i & 1) ? full : c;
      break;
    case 5:
      // G and B are 0 and 1 in either order, which puts the hue one step to each side of pure red.
      // The order with B = 1 takes the wrap.
      px[0] = full, px[1] = a % 2, px[2] = 1 - a % 2;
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
// The sweeps, the rounding mode test and the error test all loop over these tables, so a row added
// here is covered by each of them. The channel count and direction pick the pixel step and the
// reference.
const Export<Mox8u> k8u[] = {MODELTEST_EXPORT(moxiRGBToHSV_8u_C3R, 3, kForward),
                             MODELTEST_EXPORT(moxiRGBToHSV_8u_AC4R, 4, kForward),
                             MODELTEST_EXPORT(moxiHSVToRGB_8u_C3R, 3, kInverse),
                             MODELTEST_EXPORT(moxiHSVToRGB_8u_AC4R, 4, kInverse)};
const Export<Mox16u> k16u[] = {MODELTEST_EXPORT(moxiRGBToHSV_16u_C3R, 3, kForward),
                               MODELTEST_EXPORT(moxiRGBToHSV_16u_AC4R, 4, kForward),
                               MODELTEST_EXPORT(moxiHSVToRGB_16u_C3R, 3, kInverse),
                               MODELTEST_EXPORT(moxiHSVToRGB_16u_AC4R, 4, kInverse)};

// Converts a row of w copies of px and returns pixel x, so one colour can be tested at different
// positions in the row. The source's fourth element is 9 and the destination starts as 7: finding
// 7 afterwards shows it was neither written nor copied.
template <class T>
std::vector<int> Convert(Fn<T> fn, int ch, std::vector<int> px, int w, int x) {
  std::vector<T> src, dst(size_t(w) * ch, T(7));
  for (int i = 0; i < w; ++i)
    for (int k = 0; k < ch; ++k) src.push_back(k < 3 ? T(px[k]) : T(9));
  const int pitch = int(sizeof(T)) * ch * w;
  EXPECT_EQ(fn(src.data(), pitch, dst.data(), pitch, MoxImageSize{w, 1}), moxOk);
  for (int i = 0; i < w && ch == 4; ++i) EXPECT_EQ(dst[size_t(i) * 4 + 3], T(7));
  return {int(dst[size_t(x) * ch]), int(dst[size_t(x) * ch + 1]), int(dst[size_t(x) * ch + 2])};
}

// ---- worked examples ----------------------------------------------------------------------------

TEST(Hsv, Worked8u) {
  using V = std::vector<int>;
  for (auto fn : {moxiRGBToHSV_8u_C3R, moxiRGBToHSV_8u_AC4R}) {
    const int ch = fn == moxiRGBToHSV_8u_C3R ? 3 : 4;
    for (int x : {0, 4}) {  // a group pixel and a single one (width 5)
      EXPECT_EQ(Convert<Mox8u>(fn, ch, {0, 0, 0}, 5, x), (V{0, 0, 0}));
      EXPECT_EQ(Convert<Mox8u>(fn, ch, {255, 255, 255}, 5, x), (V{0, 0, 255}));
      EXPECT_EQ(Convert<Mox8u>(fn, ch, {77, 77, 77}, 5, x), (V{0, 0, 77}));
      EXPECT_EQ(Convert<Mox8u>(fn, ch, {255, 0, 0}, 5, x), (V{0, 255, 255}));
      EXPECT_EQ(Convert<Mox8u>(fn, ch, {0, 255, 0}, 5, x), (V{85, 255, 255}));
      EXPECT_EQ(Convert<Mox8u>(fn, ch, {0, 0, 255}, 5, x), (V{170, 255, 255}));
      EXPECT_EQ(Convert<Mox8u>(fn, ch, {255, 0, 1}, 5, x)[0], 255);
      const int yellow = Convert<Mox8u>(fn, ch, {255, 255, 0}, 5, x)[0];
      const int cyan = Convert<Mox8u>(fn, ch, {0, 255, 255}, 5, x)[0];
      const int magenta = Convert<Mox8u>(fn, ch, {255, 0, 255}, 5, x)[0];
      // Yellow, cyan and magenta sit at 1, 3 and 5 sixths, that is 42.5, 127.5 and 212.5. The
      // estimate's error decides which side of the half they fall on, so both neighbours are
      // accepted.
      EXPECT_TRUE(yellow == 42 || yellow == 43) << yellow;
      EXPECT_TRUE(cyan == 127 || cyan == 128) << cyan;
      EXPECT_TRUE(magenta == 212 || magenta == 213) << magenta;
    }
  }
  for (auto fn : {moxiHSVToRGB_8u_C3R, moxiHSVToRGB_8u_AC4R}) {
    const int ch = fn == moxiHSVToRGB_8u_C3R ? 3 : 4;
    for (int x : {0, 4}) {
      EXPECT_EQ(Convert<Mox8u>(fn, ch, {123, 0, 200}, 5, x), (V{200, 200, 200}));
      EXPECT_EQ(Convert<Mox8u>(fn, ch, {255, 255, 255}, 5, x), (V{255, 0, 0}));
      EXPECT_EQ(Convert<Mox8u>(fn, ch, {0, 255, 255}, 5, x), (V{255, 0, 0}));
      EXPECT_EQ(Convert<Mox8u>(fn, ch, {42, 255, 255}, 5, x), (V{255, 252, 0}));
      EXPECT_EQ(Convert<Mox8u>(fn, ch, {43, 255, 255}, 5, x), (V{252, 255, 0}));
      EXPECT_EQ(Convert<Mox8u>(fn, ch, {85, 255, 255}, 5, x), (V{0, 255, 0}));
      EXPECT_EQ(Convert<Mox8u>(fn, ch, {170, 255, 255}, 5, x), (V{0, 0, 255}));
      // h is about 5.976, so i = 5 and q = 255 * (1 - 0.976), about 6, in the row {v, p, q}.
      EXPECT_EQ(Convert<Mox8u>(fn, ch, {254, 255, 255}, 5, x), (V{255, 0, 6}));
    }
  }
}

TEST(Hsv, Worked16u) {
  using V = std::vector<int>;
  for (auto fn : {moxiRGBToHSV_16u_C3R, moxiRGBToHSV_16u_AC4R}) {
    const int ch = fn == moxiRGBToHSV_16u_C3R ? 3 : 4;
    EXPECT_EQ(Convert<Mox16u>(fn, ch, {65535, 0, 0}, 3, 1), (V{0, 65535, 65535}));
    EXPECT_EQ(Convert<Mox16u>(fn, ch, {65535, 65535, 0}, 3, 1)[0], 10923);
    EXPECT_EQ(Convert<Mox16u>(fn, ch, {0, 65535, 0}, 3, 1)[0], 21845);
    EXPECT_EQ(Convert<Mox16u>(fn, ch, {0, 65535, 65535}, 3, 1)[0], 32768);
    EXPECT_EQ(Convert<Mox16u>(fn, ch, {0, 0, 65535}, 3, 1)[0], 43690);
    EXPECT_EQ(Convert<Mox16u>(fn, ch, {65535, 0, 65535}, 3, 1)[0], 54613);
    // One unit of B wraps to the top of the scale, while one unit of G in the next line is about
    // 0.17 of a step and truncates to 0.
    EXPECT_EQ(Convert<Mox16u>(fn, ch, {65535, 0, 1}, 3, 1)[0], 65535);
    EXPECT_EQ(Convert<Mox16u>(fn, ch, {65535, 1, 0}, 3, 1)[0], 0);
    EXPECT_EQ(Convert<Mox16u>(fn, ch, {999, 999, 999}, 3, 1), (V{0, 0, 999}));
  }
  for (auto fn : {moxiHSVToRGB_16u_C3R, moxiHSVToRGB_16u_AC4R})
    for (int x : {0, 4}) {
      const int ch = fn == moxiHSVToRGB_16u_C3R ? 3 : 4;
      EXPECT_EQ(Convert<Mox16u>(fn, ch, {65535, 65535, 65535}, 5, x), (V{65535, 0, 0}));
      EXPECT_EQ(Convert<Mox16u>(fn, ch, {21845, 65535, 65535}, 5, x), (V{0, 65535, 0}));
      EXPECT_EQ(Convert<Mox16u>(fn, ch, {43690, 65535, 65535}, 5, x), (V{0, 0, 65535}));
      // 10923 lies just past one sixth: i = 1 and f is about 0.0000458, so q = 65535 - 3 = 65532.
      EXPECT_EQ(Convert<Mox16u>(fn, ch, {10923, 65535, 65535}, 5, x), (V{65532, 65535, 0}));
    }
}

// ---- reference sweeps -------------------------------------------------------------------------

void Sweep8u(const Export<Mox8u>& e) {
  modeltest::PixelRef<Mox8u> ref = [&](const Mox8u* in, Mox8u* out, int x, int w) {
    const int v[3] = {in[0], in[1], in[2]};
    int o[3];
    // Pixels up to the last multiple of four follow the group rule and the rest the single one: at
    // width 5, x = 0..3 are group pixels and x = 4 is single.
    if (e.forward)
      RefFwd8u(v, o, x < w / 4 * 4);
    else
      RefInv(v[0], v[1], v[2], o, false);
    for (int k = 0; k < 3; ++k) out[k] = Mox8u(o[k]);
  };
  auto fill = [&](Mox8u* px, int i) {
    int v[3];
    Colours(v, i, 255);
    // Every fifth inverse pixel gets the top hue code, which random draws would seldom hit, to
    // exercise its mapping to 0.
    if (!e.forward && i % 5 == 0) v[0] = 255;
    for (int k = 0; k < 3; ++k) px[k] = Mox8u(v[k]);
  };
  modeltest::SweepPixels<Mox8u, Mox8u>(e.name, e.fn, ref, e.ch, e.ch, fill);
  modeltest::CheckOddPitches<Mox8u, Mox8u>(e.fn, ref, e.ch, e.ch, fill);
}

void Sweep16u(const Export<Mox16u>& e) {
  // The position is ignored here because the 16-bit reference has one rule for every pixel.
  modeltest::PixelRef<Mox16u> ref = [&](const Mox16u* in, Mox16u* out, int, int) {
    if (e.forward) return RefFwd16u(in, out);
    int o[3];
    RefInv(in[0], in[1], in[2], o, true);
    for (int k = 0; k < 3; ++k) out[k] = Mox16u(o[k]);
  };
  auto fill = [&](Mox16u* px, int i) {
    int v[3];
    Colours(v, i, 65535);
    if (!e.forward && i % 5 == 0) v[0] = 65535;
    for (int k = 0; k < 3; ++k) px[k] = Mox16u(v[k]);
  };
  modeltest::SweepPixels<Mox16u, Mox16u>(e.name, e.fn, ref, e.ch, e.ch, fill);
  modeltest::CheckOddPitches<Mox16u, Mox16u>(e.fn, ref, e.ch, e.ch, fill);
}

TEST(Hsv, Sweep8u) {
  for (const auto& e : k8u) Sweep8u(e);
}
TEST(Hsv, Sweep16u) {
  for (const auto& e : k16u) Sweep16u(e);
}

// Under a caller-set round-toward-zero mode, the reference computed in the same mode.
TEST(Hsv, CallerRoundingMode) {
  // The mode belongs to the thread, so it is saved here and restored before the final check;
  // otherwise later tests would run with truncating arithmetic.
  const unsigned saved = _mm_getcsr();
  _mm_setcsr((saved & ~0x6000u) | 0x6000u);
  for (const auto& e : k8u) Sweep8u(e);
  for (const auto& e : k16u) Sweep16u(e);
  // Read before the restore, since this is what shows that the exports left the caller's rounding
  // field alone.
  const unsigned mode = _mm_getcsr() & 0x6000u;
  _mm_setcsr(saved);
  EXPECT_EQ(mode, 0x6000u) << "the rounding field was changed";
}

TEST(Hsv, ErrorOrder) {
  for (const auto& e : k8u) modeltest::CheckFrameErrors<Mox8u, Mox8u>(e.name, e.fn);
  for (const auto& e : k16u) modeltest::CheckFrameErrors<Mox16u, Mox16u>(e.name, e.fn);
}

// Every 8-bit colour through HSV and back: H is rounded to 360/255 degree steps (half a step,
// 0.71 degrees, on a ramp of at most 255/60 units per degree: 3 units), S and the channels are
// rounded (half a unit each): each channel comes back within 5 units.
TEST(Hsv, RoundTripAll8u) {
  EXPECT_LE(hlstest::RoundTripAll8u(moxiRGBToHSV_8u_C3R, moxiHSVToRGB_8u_C3R), 5);
}

}  // namespace
