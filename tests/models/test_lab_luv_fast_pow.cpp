// The Lab and LUV forward forms' checked fast cube root: PowFloatToFloat4N (common/fast_pow.h)
// against (float)pow(t, 1/3) on the recorded boundary inputs, edge cases and random floats, and the
// exports (Lab 8u, 8u16u and 32f, LUV 8u) against references with pow under every rounding mode
// and with flush-to-zero and denormals-are-zero (where the exports take the pow path).
#include <gtest/gtest.h>

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/fast_pow.h"
#include "moxcc.h"
#include "tests/models/lab_reference.h"
#include "tests/models/luv_reference.h"
#include "tests/support/harness.h"
#include "tests/support/reference_math.h"

namespace {

using moxtest::Bits;
using moxtest::FromBits;

using labref::PowThird;

// Inputs where the two ends of the bracket round to different floats (the exhaustive run,
// tools/pow_exhaustive.cpp): the fast path must leave them to pow.
constexpr uint32_t kBoundaryThird[] = {
    0x0081593e, 0x0089a768, 0x015a3e41, 0x016a0df4, 0x015def09, 0x01e6c86f, 0x025117b1, 0x034c173a,
    0x037c54ad, 0x03e9158a, 0x04c312dc, 0x04ed2804, 0x055e5a2a, 0x05940d91, 0x05b71ad1, 0x05d03d04,
    0x05da353b, 0x0605734f, 0x0696e8ed, 0x06b55acc, 0x06b6fa84, 0x06c945e3, 0x078f21e6, 0x07d2b46f,
};

TEST(FastPowCubeRoot, SettledLanesEqualPow) {
  std::vector<float> in;
  for (uint32_t b : kBoundaryThird) in.push_back(FromBits(b));
  for (float v :
       {0.0f, -0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
        0.008856f, std::nextafter(0.008856f, 1.0f), 0.5f, 1.0f, std::nextafter(1.0f, 0.0f), 8.0f,
        27.0f, std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), -1.0f})
    in.push_back(v);
  std::mt19937 rng(5);
  for (int n = 0; n < 100000; ++n) {
    in.push_back(n % 2 ? FromBits(static_cast<uint32_t>(rng()))
                       : std::uniform_real_distribution<float>(0.0f, 1.1f)(rng));
  }
  while (in.size() % 4 != 0) in.push_back(0.5f);
  int boundaryLeft = 0;
  for (size_t i = 0; i < in.size(); i += 4) {
    const __m128 v[1] = {_mm_loadu_ps(&in[i])};
    __m128 out[1];
    int unsettledLanes[1];
    mox::fastpow::PowFloatToFloat4N<1>(v, mox::fastpow::kPowTableThird, out, unsettledLanes);
    const int unsettled = unsettledLanes[0];
    alignas(16) float got[4];
    _mm_store_ps(got, out[0]);
    for (int j = 0; j < 4; ++j) {
      const float t = in[i + j];
      const bool inRange = t > 0 && std::isfinite(t);  // every such float is in range
      if (unsettled & (1 << j)) {
        if (i + j < std::size(kBoundaryThird)) ++boundaryLeft;
        continue;
      }
      ASSERT_TRUE(inRange) << std::hexfloat << t << " must be left to pow";
      ASSERT_EQ(Bits(got[j]), Bits(PowThird(t))) << std::hexfloat << t;
    }
  }
  EXPECT_EQ(boundaryLeft, static_cast<int>(std::size(kBoundaryThird)));
}

using moxtest::ControlWords;

// ---- Lab reference (the formulas in their order, pow for the cube roots) -----------------------

int Trunc(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }
using labref::Fwd;

// Random 8-bit pixels (every byte value appears), a width that leaves a tail.
std::vector<uint8_t> Bytes(int pixels, int ch) {
  std::mt19937 rng(3);
  std::vector<uint8_t> v(static_cast<size_t>(pixels) * ch);
  for (size_t i = 0; i < v.size(); ++i) v[i] = i < 768 ? uint8_t(i / 3) : uint8_t(rng());
  return v;
}

TEST(FastPowCubeRoot, Lab8uUnderEveryMode) {
  const int w = 20003;
  const std::vector<uint8_t> in = Bytes(w, 3);
  const unsigned saved = _mm_getcsr();
  for (unsigned word : ControlWords(saved)) {
    for (bool bgr : {false, true}) {
      std::vector<uint8_t> out(in.size()), want(in.size());
      std::vector<uint16_t> out16(in.size()), want16(in.size());
      _mm_setcsr(word);
      const MoxResult r1 = bgr ? moxiBGRToLab_8u_C3R(in.data(), 3 * w, out.data(), 3 * w, {w, 1})
                               : moxiRGBToLab_8u_C3R(in.data(), 3 * w, out.data(), 3 * w, {w, 1});
      const MoxResult r2 = moxiBGRToLab_8u16u_C3R(in.data(), 3 * w, out16.data(), 6 * w, {w, 1});
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = &in[3 * x];
        float lab[3];
        Fwd(false, p[bgr ? 2 : 0], p[1], p[bgr ? 0 : 2], lab);
        want[3 * x] = uint8_t(Trunc(lab[0] * 255.0f / 100.0f + 0.5f));
        want[3 * x + 1] = uint8_t(Trunc(lab[1] + 128.5f));
        want[3 * x + 2] = uint8_t(Trunc(lab[2] + 128.5f));
        Fwd(false, p[2], p[1], p[0], lab);
        want16[3 * x] = uint16_t(Trunc(lab[0] * 65535.0f / 100.0f));
        want16[3 * x + 1] = uint16_t(Trunc((lab[1] + 128.0f) * 255.0f));
        want16[3 * x + 2] = uint16_t(Trunc((lab[2] + 128.0f) * 255.0f));
      }
      _mm_setcsr(saved);
      SCOPED_TRACE("word " + std::to_string(word) + (bgr ? " BGR" : " RGB"));
      ASSERT_EQ(r1, moxOk);
      ASSERT_EQ(r2, moxOk);
      EXPECT_EQ(out, want);
      EXPECT_EQ(out16, want16);
    }
  }
}

// Red values R whose Y = 0.212671 R (green and blue 0) is a float in (0.008856, 1] at which the
// fast cube root's bracket ends differ, so that the export takes pow for that lane (found by a
// search over those floats; the Y value in the comment), and two green values G likewise with
// Y = 0.715160 G (the Y those two give is reached by no red value).
constexpr uint32_t kRedToBoundaryY[] = {
    0x3d3ccaa8,  // Y 0x3c209a1e
    0x3d42573d,  // Y 0x3c255295
    0x3d5407b3,  // Y 0x3c345edf
    0x3da3943d,  // Y 0x3c8b2772
    0x3e177e23,  // Y 0x3d00df58
    0x3ee42ce8,  // Y 0x3dc21aed
    0x3eec7f64,  // Y 0x3dc92f4b
    0x3ef72f3c,  // Y 0x3dd246a2
    0x3f0bfc4a,  // Y 0x3dee2ab7
    0x3f0cdc82,  // Y 0x3defa831
    0x3f1601b7,  // Y 0x3dff3773
    0x3f5313b5,  // Y 0x3e338f50
    0x3fe050bf,  // Y 0x3ebed250
    0x3fec29d8,  // Y 0x3ec8e685
    0x403ff019,  // Y 0x3f23474b
    0x4080a1c5,  // Y 0x3f5ad9a8
    0x4093ff5a,  // Y 0x3f7bcc54
};
constexpr uint32_t kGreenToBoundaryY[] = {
    0x3d9c9f1d,  // Y 0x3d6004d8
    0x3f9ad14e,  // Y 0x3f5d704f
};

TEST(FastPowCubeRoot, Lab32fUnderEveryMode) {
  std::mt19937 rng(9);
  std::vector<float> in;
  const float specials[] = {
      0.0f,  -0.0f,   1.0f,   0.5f, 1e-30f, -1e-3f, std::numeric_limits<float>::denorm_min(),
      1e30f, 0.0080f, 0.0095f};
  for (float s : specials) in.insert(in.end(), {s, s, s});
  for (uint32_t b : kBoundaryThird) in.insert(in.end(), {FromBits(b), 0.25f, 0.75f});
  // Red first and last, so both channel orders meet each boundary.
  for (uint32_t b : kRedToBoundaryY) {
    in.insert(in.end(), {FromBits(b), 0.0f, 0.0f});
    in.insert(in.end(), {0.0f, 0.0f, FromBits(b)});
  }
  for (uint32_t b : kGreenToBoundaryY) in.insert(in.end(), {0.0f, FromBits(b), 0.0f});
  in.insert(in.end(), {std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.5f});
  in.insert(in.end(), {0.5f, std::numeric_limits<float>::infinity(), 0.5f});
  while (in.size() < 3 * 20001) {
    const bool any = rng() % 8 == 0;
    in.push_back(any ? FromBits(static_cast<uint32_t>(rng()) & 0x7FFFFFFFu)
                     : std::uniform_real_distribution<float>(-0.05f, 1.05f)(rng));
  }
  const int w = static_cast<int>(in.size() / 3);
  const unsigned saved = _mm_getcsr();
  for (unsigned word : ControlWords(saved)) {
    for (bool bgr : {false, true}) {
      std::vector<float> out(in.size()), want(in.size());
      _mm_setcsr(word);
      const MoxResult r = bgr ? moxiBGRToLab_32f_C3R(in.data(), 12 * w, out.data(), 12 * w, {w, 1})
                              : moxiRGBToLab_32f_C3R(in.data(), 12 * w, out.data(), 12 * w, {w, 1});
      for (int x = 0; x < w; ++x) {
        const float* p = &in[3 * x];
        Fwd(true, p[bgr ? 2 : 0], p[1], p[bgr ? 0 : 2], &want[3 * x]);
      }
      _mm_setcsr(saved);
      SCOPED_TRACE("word " + std::to_string(word) + (bgr ? " BGR" : " RGB"));
      ASSERT_EQ(r, moxOk);
      int bad = 0;
      for (size_t i = 0; i < in.size() && bad < 5; ++i) {
        if (Bits(out[i]) != Bits(want[i]) && !(std::isnan(out[i]) && std::isnan(want[i]))) {
          ++bad;
          ADD_FAILURE() << "element " << i << " gives " << out[i] << ", the formula " << want[i];
        }
      }
    }
  }
}

TEST(FastPowCubeRoot, Luv8uUnderEveryMode) {
  const int w = 20007;  // whole blocks of eight, one of four and a tail of three
  const unsigned saved = _mm_getcsr();
  for (unsigned word : ControlWords(saved)) {
    for (int form = 0; form < 3; ++form) {  // RGB C3, RGB AC4, BGR C3
      const int ch = form == 1 ? 4 : 3;
      const std::vector<uint8_t> in = Bytes(w, ch);
      std::vector<uint8_t> out(in.size(), 0x5A), want(in.size(), 0x5A);
      _mm_setcsr(word);
      const MoxResult r =
          form == 0   ? moxiRGBToLUV_8u_C3R(in.data(), ch * w, out.data(), ch * w, {w, 1})
          : form == 1 ? moxiRGBToLUV_8u_AC4R(in.data(), ch * w, out.data(), ch * w, {w, 1})
                      : moxiBGRToLUV_8u_C3R(in.data(), ch * w, out.data(), ch * w, {w, 1});
      for (int x = 0; x < w; ++x) luvref::Fwd8u(&in[ch * x], &want[ch * x], form == 2);
      _mm_setcsr(saved);
      SCOPED_TRACE("word " + std::to_string(word) + " form " + std::to_string(form));
      ASSERT_EQ(r, moxOk);
      EXPECT_EQ(out, want);
    }
  }
}

}  // namespace
