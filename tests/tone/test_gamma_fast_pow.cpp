// The float gamma forms' checked fast power: its tables and error bound (common/fast_pow.h), and
// the exports against the per-sample formula with pow on edge cases, the recorded boundary
// inputs (where the fast path leaves the sample to pow) and random samples, under every rounding
// mode and with flush-to-zero and denormals-are-zero (where the exports take the pow path).
#include <gtest/gtest.h>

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
#include "tests/support/harness.h"
#include "tests/support/reference_math.h"
#include "tone/gamma_reference.h"

namespace {

using moxtest::Bits;
using moxtest::FromBits;

using mox::fastpow::FastPowTable;

struct Exponent {
  const FastPowTable* table;
  double e;
};
std::vector<Exponent> Exponents() {
  return {{&mox::fastpow::kPowTable045, 0.45},
          {&mox::fastpow::kPowTable2222, 2.2222222222222223},
          {&mox::fastpow::kPowTableThird, static_cast<double>(1.0f / 3.0f)}};
}

// Every entry is the long double value rounded once to double.
TEST(FastPow, TablesAreTheRoundedPowers) {
  for (const Exponent& x : Exponents()) {
    const FastPowTable& t = *x.table;
    const long double e = x.e;
    ASSERT_EQ(t.exponent, x.e);
    long double c = 1.0L;
    for (int n = 0; n <= 5; ++n) {
      if (n > 0) c = c * (e - (n - 1)) / n;
      EXPECT_EQ(t.coef[n], static_cast<double>(c)) << n;
    }
    for (int i = 0; i < 128; ++i) {
      const long double mid = 1.0L + (i + 0.5L) / 128.0L;
      EXPECT_EQ(t.mid[i][0], static_cast<double>(1.0L / mid)) << i;
      EXPECT_EQ(t.mid[i][1], static_cast<double>(std::pow(mid, e))) << i;
    }
    for (int k = -256; k < 256; ++k) {
      EXPECT_EQ(t.scale[k + 256], static_cast<double>(std::exp2(e * k))) << k;
    }
  }
}

// |p / x^e - 1| below 2^-49.9 (the derived bound is 5.9 units of 2^-53) against long double,
// on random inputs over the whole range and on every interval's ends; outside the range, and for
// NaN, infinities, zero and negatives, the lane is marked invalid.
TEST(FastPow, RelativeErrorWithinTheBound) {
  std::mt19937_64 rng(7);
  for (const Exponent& x : Exponents()) {
    double worst = 0;
    const auto check = [&](double v) {
      __m128d in[1] = {_mm_set_pd(1.0, v)}, p[1], valid[1];
      mox::fastpow::Pow2N<1>(in, *x.table, p, valid);
      ASSERT_EQ(_mm_movemask_pd(valid[0]) & 1, 1) << v;
      const long double exact =
          std::pow(static_cast<long double>(v), static_cast<long double>(x.e));
      const long double rel = std::fabs(_mm_cvtsd_f64(p[0]) / exact - 1.0L);
      if (rel > worst) worst = static_cast<double>(rel);
    };
    for (int n = 0; n < 200000; ++n) {
      const int k = static_cast<int>(rng() % 512) - 256;
      check(std::ldexp(1.0 + static_cast<double>(rng() >> 11) * 0x1p-53, k));
    }
    for (int i = 0; i <= 128; ++i) {
      const double edge = 1.0 + i / 128.0;
      for (double v : {std::nextafter(edge, 0.0), edge}) {
        if (v >= 1.0 && v < 2.0) check(v);
      }
    }
    check(0x1p-256);
    check(std::nextafter(0x1p256, 0.0));
    EXPECT_LT(worst, std::exp2(-49.9)) << x.e;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double v : {0.0, -0.0, -1.0, nan, inf, -inf, 0x1p256, std::nextafter(0x1p-256, 0.0),
                     std::numeric_limits<double>::denorm_min()}) {
      __m128d in[1] = {_mm_set1_pd(v)}, p[1], valid[1];
      mox::fastpow::Pow2N<1>(in, *x.table, p, valid);
      EXPECT_EQ(_mm_movemask_pd(valid[0]), 0) << v;
    }
  }
}

// Inputs where the two ends of the bracket give different outputs (found by the exhaustive run,
// tools/pow_exhaustive.cpp, range [0, 1]): the fast path must leave them to pow.
constexpr uint32_t kBoundaryFwd[] = {
    0x3d13536b, 0x3d432c47, 0x3d537504, 0x3d5a6d28, 0x3e1c30c5, 0x3e578dd4, 0x3e816767, 0x3ecb6fb5,
    0x3f00af89, 0x3f2c19e7, 0x3f5fe4d9, 0x3fe58504, 0x4052742a, 0x4069333a, 0x40bf3432, 0x415a234d,
    0x41a4ec7c, 0x420e6cc1, 0x4248bb55, 0x425a111f, 0x427f0eec, 0x42972859, 0x42bc9a3f, 0x43586407,
};
constexpr uint32_t kBoundaryInv[] = {
    0x3df87535, 0x3e3d19b4, 0x3e705d86, 0x3ea63777, 0x3f20b308, 0x3fb60733, 0x401c0bf3, 0x40924c26,
    0x40bf5ec7, 0x40fc5e4c, 0x4122d134, 0x41a956d7, 0x41f99c0c, 0x41fa3472, 0x42a7e1bf, 0x42d5ef9d,
    0x42e36297, 0x42ed2aab, 0x42fbd934, 0x443dee84, 0x44605732, 0x44e56a8a, 0x4505de74, 0x45819083,
};

std::vector<float> EdgeCases() {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> v = {0.0f,
                          -0.0f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::min(),
                          1e-30f,
                          0.018f,
                          std::nextafter(0.018f, 0.0f),
                          std::nextafter(0.018f, 1.0f),
                          0.0812f,
                          std::nextafter(0.0812f, 0.0f),
                          std::nextafter(0.0812f, 1.0f),
                          0.5f,
                          1.0f,
                          std::nextafter(1.0f, 0.0f),
                          std::nextafter(1.0f, 2.0f),
                          -0.5f,
                          3.0f,
                          std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::max(),
                          inf,
                          -inf,
                          std::numeric_limits<float>::quiet_NaN(),
                          -1.0f,
                          -1e-30f,
                          1e30f};
  for (uint32_t b : kBoundaryFwd) v.push_back(FromBits(b));
  for (uint32_t b : kBoundaryInv) v.push_back(FromBits(b));
  return v;
}

std::vector<float> RandomSamples(size_t n) {
  std::mt19937 rng(11);
  std::vector<float> v;
  for (size_t i = 0; i < n; ++i) {
    if (i % 4 == 0)
      v.push_back(FromBits(static_cast<uint32_t>(rng())));  // any bit pattern
    else
      v.push_back(std::uniform_real_distribution<float>(-0.7f, 3.5f)(rng));
  }
  return v;
}

struct Range {
  float lo, hi;
};

using moxtest::ControlWords;

TEST(GammaFastPow, EdgeBoundaryAndRandomSamplesUnderEveryMode) {
  std::vector<float> in = EdgeCases();
  const std::vector<float> random = RandomSamples(30000);
  in.insert(in.end(), random.begin(), random.end());
  while (in.size() % 3 != 0) in.push_back(0.25f);
  const int width = static_cast<int>(in.size() / 3);
  const unsigned saved = _mm_getcsr();
  for (unsigned word : ControlWords(saved)) {
    for (bool fwd : {true, false}) {
      // [0, 1] drops the steps that are identities there; [-0, 1] must not.
      for (Range r : {Range{0.0f, 1.0f}, Range{-0.0f, 1.0f}, Range{-0.5f, 3.0f},
                      Range{0.25f, 0.2500001f}, Range{-1e30f, 1e30f}}) {
        std::vector<float> out(in.size()), want(in.size());
        _mm_setcsr(word);
        const MoxResult res = fwd ? moxiGammaFwd_32f_C3R(in.data(), width * 12, out.data(),
                                                         width * 12, {width, 1}, r.lo, r.hi)
                                  : moxiGammaInv_32f_C3R(in.data(), width * 12, out.data(),
                                                         width * 12, {width, 1}, r.lo, r.hi);
        for (size_t i = 0; i < in.size(); ++i)
          want[i] = gammaref::ValueFloat(fwd, in[i], r.lo, r.hi);
        const unsigned during = _mm_getcsr() & ~0x3Fu;
        _mm_setcsr(saved);
        SCOPED_TRACE("word " + std::to_string(word) + (fwd ? " forward" : " inverse") + " range " +
                     std::to_string(r.lo) + " " + std::to_string(r.hi));
        ASSERT_EQ(res, moxOk);
        EXPECT_EQ(during, word & ~0x3Fu) << "the control word is left as it was";
        int bad = 0;
        for (size_t i = 0; i < in.size() && bad < 5; ++i) {
          if (Bits(out[i]) != Bits(want[i]) && !(std::isnan(out[i]) && std::isnan(want[i]))) {
            ++bad;
            ADD_FAILURE() << "input " << std::hexfloat << in[i] << " gives " << out[i]
                          << ", the formula " << want[i];
          }
        }
      }
    }
  }
}

}  // namespace
