// The uniform noise generator: its published sequences, split draws, checks and identities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/test_core.h"
#include "tone/rand_uniform.h"

namespace {

using mox::RandUniformState;

// An independent reference of the step and scaling, over plain 64-bit integers.
struct RefGen {
  // State of two generators whose outputs are added: lcg is a multiplicative step with a constant
  // added, and the three lags feed a subtraction that carries borrow from call to call. Every call
  // to Next advances both, so a skipped or extra call shifts all later values.
  uint32_t lcg = 0x436CBAE9u, lag1, lag2, lag3;
  int64_t borrow = -1;
  double mean, scale;
  // Bounds come in as their sum and difference, so each caller decides in which precision those
  // two are rounded. A negative difference is allowed and simply mirrors the output around the
  // mean.
  RefGen(uint32_t seed, double sum, double difference) {
    lag1 = seed;
    lag2 = static_cast<uint32_t>(uint64_t{seed} * 69069u + 1013904243u);
    lag3 = static_cast<uint32_t>(uint64_t{lag2} * 69069u + 1013904243u);
    mean = sum * 0.5;
    scale = difference * 2.3283064365387e-10;
  }
  double Next() {
    // The mask wraps a negative difference into 0 to 2^32-1. With seed 0 the first step is
    // 1013904243 - 924302730 - 1 = 89601512, which is below 2^31, so borrow becomes 0.
    const int64_t t = (int64_t{lag2} - int64_t{lag3} + borrow) & 0xFFFFFFFF;
    uint32_t z = static_cast<uint32_t>(t);
    // The top bit of the wrapped difference decides the borrow, not a comparison of lag2 with
    // lag3.
    if (t >= 0x80000000LL) {
      borrow = -1;
      z = static_cast<uint32_t>((t - 18) & 0xFFFFFFFF);
    } else {
      borrow = 0;
    }
    // The oldest lag must be overwritten first; in another order one value would be copied into
    // several lags.
    lag3 = lag2;
    lag2 = lag1;
    lag1 = z;
    lcg = static_cast<uint32_t>(uint64_t{lcg} * 69069u + 1013904243u);
    const uint32_t sum = static_cast<uint32_t>(uint64_t{z} + lcg);
    // Reads the 32-bit sum as signed, giving -2^31 to 2^31-1. Times the scale, that spans about
    // half the difference on either side of zero, and the mean then moves it between the bounds.
    const int64_t u = sum >= 0x80000000u ? int64_t{sum} - 0x100000000LL : int64_t{sum};
    // The volatile store rounds the product to double on its own, so it cannot be fused with the
    // addition or kept in wider precision; the exact comparisons below depend on that.
    const volatile double product = static_cast<double>(u) * scale;
    return product + mean;
  }
};

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. The caller
// releases the state with the free function of the same kind.
RandUniformState* Make16s(int16_t low, int16_t high, uint32_t seed) {
  RandUniformState* s = nullptr;
  EXPECT_EQ(mox::RandUniformInit16s(&s, low, high, seed), moxOk);
  return s;
}

RandUniformState* Make32f(float low, float high, uint32_t seed) {
  RandUniformState* s = nullptr;
  EXPECT_EQ(mox::RandUniformInit32f(&s, low, high, seed), moxOk);
  return s;
}

TEST(RandUniform, NoiseOffsetTableSequence) {
  RandUniformState* s = Make16s(0, 1024, 0);
  std::vector<int16_t> v(1024);
  ASSERT_EQ(mox::RandUniform16s(v.data(), 1024, s), moxOk);
  // The first entry by hand: the signed sum is -2143376656, times 1024 * 2.3283064365387e-10 is
  // about -511.02, plus the mean 512 is about 0.98, which truncates to 0.
  const int16_t first[16] = {0,   133, 216, 412, 361, 758, 844, 242,
                             783, 550, 993, 553, 29,  62,  264, 982};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(v[i], first[i]) << i;
  for (int16_t x : v) {
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 1023);
  }
  EXPECT_EQ(mox::RandUniformFree16s(s), moxOk);
}

TEST(RandUniform, FloatSequence) {
  RandUniformState* s = Make32f(-0.4f, 0.4f, 0);
  float v[6];
  ASSERT_EQ(mox::RandUniform32f(v, 6, s), moxOk);
  const double want[6] = {-0.39923501,   -0.295872539, -0.230634987,
                          -0.0774591863, -0.117642611, 0.192720473};
  // The tolerance is narrower than the spacing of floats at these values, so at most one float can
  // pass for each entry.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(v[i], want[i], std::fabs(want[i]) * 5e-9) << i;
  EXPECT_EQ(mox::RandUniformFree32f(s), moxOk);
}

TEST(RandUniform, MatchesTheReferenceForOddBoundsAndSeeds) {
  struct Case {
    int16_t low, high;
    uint32_t seed;
  };
  // Covers the full 16-bit range, an all-negative range, reversed bounds and equal bounds.
  for (const Case& c :
       {Case{-32768, 32767, 1}, Case{-100, -3, 0xDEADBEEF}, Case{500, -7, 42}, Case{7, 7, 9}}) {
    RandUniformState* s = Make16s(c.low, c.high, c.seed);
    RefGen ref(c.seed, double(c.low + c.high), double(c.high - c.low));
    std::vector<int16_t> v(3000);
    ASSERT_EQ(mox::RandUniform16s(v.data(), 3000, s), moxOk);
    for (int i = 0; i < 3000; ++i) {
      // Truncation goes toward zero, so -3.2 becomes -3 and not -4; a floor would differ for
      // negative ranges.
      ASSERT_EQ(v[i], static_cast<int16_t>(std::trunc(ref.Next()))) << c.low << " " << i;
    }
    if (c.low == c.high) {
      for (int16_t x : v) ASSERT_EQ(x, c.low);
    }
    mox::RandUniformFree16s(s);
  }
  for (float low : {-0.4f, 0.0f, -3.3f}) {
    const float high = low == 0.0f ? 1.0f : 1.7f;
    RandUniformState* s = Make32f(low, high, 12345);
    // Sum and difference are rounded to float before they widen to double in RefGen. Computing
    // them in double could change the last bits and break the exact match.
    const float sum = low + high, difference = high - low;
    RefGen ref(12345, sum, difference);
    std::vector<float> v(3000);
    ASSERT_EQ(mox::RandUniform32f(v.data(), 3000, s), moxOk);
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(v[i], static_cast<float>(ref.Next())) << i;
    mox::RandUniformFree32f(s);
  }
}

TEST(RandUniform, SplitDrawsContinueTheSequence) {
  RandUniformState* whole = Make16s(0, 1024, 0);
  RandUniformState* parts = Make16s(0, 1024, 0);
  // The filler -1 lies outside the drawn range, so an element the split draws leave unwritten
  // shows up in the comparison.
  std::vector<int16_t> a(1015), b(1015, -1);
  ASSERT_EQ(mox::RandUniform16s(a.data(), 1015, whole), moxOk);
  int at = 0;
  for (int n : {5, 1, 2, 7, 1000}) {
    ASSERT_EQ(mox::RandUniform16s(b.data() + at, n, parts), moxOk);
    at += n;
  }
  EXPECT_EQ(a, b);
  mox::RandUniformFree16s(whole);
  mox::RandUniformFree16s(parts);

  RandUniformState* fw = Make32f(-1.0f, 2.0f, 77);
  RandUniformState* fp = Make32f(-1.0f, 2.0f, 77);
  std::vector<float> c(300), d(300);
  mox::RandUniform32f(c.data(), 300, fw);
  mox::RandUniform32f(d.data(), 100, fp);
  mox::RandUniform32f(d.data() + 100, 200, fp);
  EXPECT_EQ(c, d);
  mox::RandUniformFree32f(fw);
  mox::RandUniformFree32f(fp);
}

TEST(RandUniform, ChecksInOrderAndWritesNothingOnError) {
  RandUniformState* s16 = Make16s(0, 1024, 0);
  RandUniformState* s32 = Make32f(0.0f, 1.0f, 0);
  // 56 is the size of a state record, checked against the allocation length in the next test; the
  // two must change together. Comparing these copies later shows that rejected draws did not
  // advance either generator.
  std::vector<uint8_t> before16(56), before32(56);
  std::memcpy(before16.data(), s16, 56);
  std::memcpy(before32.data(), s32, 56);
  int16_t d16[4] = {-9, -9, -9, -9};
  float d32[4] = {-9, -9, -9, -9};

  EXPECT_EQ(mox::RandUniform16s(nullptr, 4, s32), moxErrNullPointer);  // before the identity
  EXPECT_EQ(mox::RandUniform16s(d16, 4, nullptr), moxErrNullPointer);
  EXPECT_EQ(mox::RandUniform16s(d16, 0, s32), moxErrBadSize);  // before the identity
  EXPECT_EQ(mox::RandUniform16s(d16, -3, s16), moxErrBadSize);
  EXPECT_EQ(mox::RandUniform16s(d16, 4, s32), moxErrWrongState);
  EXPECT_EQ(mox::RandUniform32f(nullptr, 4, s16), moxErrNullPointer);
  EXPECT_EQ(mox::RandUniform32f(d32, 4, nullptr), moxErrNullPointer);
  EXPECT_EQ(mox::RandUniform32f(d32, 0, s16), moxErrBadSize);
  EXPECT_EQ(mox::RandUniform32f(d32, 4, s16), moxErrWrongState);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(d16[i], -9);
    EXPECT_EQ(d32[i], -9.0f);
  }
  EXPECT_EQ(std::memcmp(before16.data(), s16, 56), 0);
  EXPECT_EQ(std::memcmp(before32.data(), s32, 56), 0);

  // Taken before the rejected frees, so the counts prove that a mismatched free releases nothing
  // and that each state is a single block.
  const int live = moxtest::LiveBlocks();
  EXPECT_EQ(mox::RandUniformFree16s(nullptr), moxErrNullPointer);
  EXPECT_EQ(mox::RandUniformFree32f(nullptr), moxErrNullPointer);
  EXPECT_EQ(mox::RandUniformFree16s(s32), moxErrWrongState);
  EXPECT_EQ(mox::RandUniformFree32f(s16), moxErrWrongState);
  EXPECT_EQ(moxtest::LiveBlocks(), live);  // the records are kept
  EXPECT_EQ(mox::RandUniformFree16s(s16), moxOk);
  EXPECT_EQ(mox::RandUniformFree32f(s32), moxOk);
  EXPECT_EQ(moxtest::LiveBlocks(), live - 2);
}

TEST(RandUniform, CreationFailuresLeaveTheCallersPointer) {
  EXPECT_EQ(mox::RandUniformInit16s(nullptr, 0, 1, 0), moxErrNullPointer);
  EXPECT_EQ(mox::RandUniformInit32f(nullptr, 0, 1, 0), moxErrNullPointer);
  // A marker address that is only compared, never dereferenced. It is put back before each
  // attempt, so a failed creation that wrote to s, even a null, would be noticed.
  RandUniformState* keep = reinterpret_cast<RandUniformState*>(uintptr_t{0x1234});
  RandUniformState* s = keep;
  const int allocations = moxtest::ForEachFailedAllocation(
      moxErrNoMemory, [&] { s = keep; }, [&] { return mox::RandUniformInit16s(&s, 0, 9, 0); },
      [&] { EXPECT_EQ(s, keep); });
  EXPECT_EQ(allocations, 1);
  EXPECT_EQ(moxtest::LastMallocLength(), 56);
  mox::RandUniformFree16s(s);
  moxtest::ForEachFailedAllocation(
      moxErrNoMemory, [&] { s = keep; }, [&] { return mox::RandUniformInit32f(&s, 0, 9, 0); },
      [&] { EXPECT_EQ(s, keep); });
  EXPECT_EQ(moxtest::LastMallocLength(), 56);
  mox::RandUniformFree32f(s);
}

}  // namespace
