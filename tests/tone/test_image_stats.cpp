// The tone-map statistics and fill: lane maps at every row address mod 16, the sums' worked
// example, checks in order, and the fill on both sides of its streaming threshold.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "support/harness.h"
#include "support/reference_math.h"
#include "support/test_core.h"
#include "tone/image_stats.h"
#include "tone/stats_reference.h"

namespace {

using moxtest::Bits;

// A float region at any byte offset from a 64-byte boundary with any byte pitch, surrounded by
// spare bytes.
struct FloatRegion {
  std::vector<uint8_t> storage;
  uint8_t* base;
  int pitch;
  FloatRegion(int w, int h, int offset, int pitch, uint32_t seed, bool specials = false)
      : storage(static_cast<size_t>(std::abs(pitch)) * (h + 1) + 4 * w + 256), pitch(pitch) {
    uint8_t* aligned =
        storage.data() + ((64 - (reinterpret_cast<uintptr_t>(storage.data()) & 63)) & 63);
    base = aligned + 64 + offset + (pitch < 0 ? -pitch * (h - 1) : 0);
    moxtest::Rng rng(seed);
    for (int r = 0; r < h; ++r) {
      for (int x = 0; x < w; ++x) {
        float v = static_cast<float>(static_cast<int32_t>(rng.next())) * 0x1p-27f;
        if (specials) {
          const uint32_t k = rng.next() % 16;
          if (k == 0) v = std::numeric_limits<float>::quiet_NaN();
          if (k == 1) v = -0.0f;
          if (k == 2) v = 0.0f;
        }
        std::memcpy(base + static_cast<long>(r) * pitch + 4 * x, &v, 4);
      }
    }
  }
  const float* src() const { return reinterpret_cast<const float*>(base); }
};

TEST(ImageStats, LaneMapsAtEveryRowAddress) {
  const int widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 19, 23, 31, 32, 33, 47};
  for (int offset = 0; offset < 16; ++offset) {
    for (int w : widths) {
      // Pitches that keep the row address mod 16, walk it in steps of 4, or break 4-alignment.
      for (int extra : {0, 4, 12, 3, 6}) {
        const int pitch = ((4 * w + 15) & ~15) + extra;
        for (int sign : {1, -1}) {
          const int h = 5;
          SCOPED_TRACE("offset " + std::to_string(offset) + " w " + std::to_string(w) + " pitch " +
                       std::to_string(sign * pitch));
          FloatRegion reg(w, h, offset, sign * pitch, 7u * w + offset + extra, extra == 6);
          float mx = 0;
          ASSERT_EQ(mox::ImageMax32f(reg.src(), reg.pitch, w, h, &mx), moxOk);
          EXPECT_EQ(Bits(mx), Bits(statsref::Max(reg.base, reg.pitch, w, h)));
          double sum = 0, sum64 = 0;
          ASSERT_EQ(mox::ImageSum32f(reg.src(), reg.pitch, w, h, &sum, 1), moxOk);
          EXPECT_EQ(Bits(sum), Bits(statsref::Sum(reg.base, reg.pitch, w, h)));
          ASSERT_EQ(mox::ImageSum32f(reg.src(), reg.pitch, w, h, &sum64, 2), moxOk);
          EXPECT_EQ(Bits(sum64), Bits(statsref::Sum64(reg.base, reg.pitch, w, h)));
          double mean = 0;
          ASSERT_EQ(mox::ImageMean32f(reg.src(), reg.pitch, w, h, &mean, 0), moxOk);
          EXPECT_EQ(Bits(mean), Bits(sum / (w * h)));
        }
      }
    }
  }
}

alignas(16) float gRow[8];

// The x87 running total follows the caller's precision control: rows whose partial sums are
// 2^53 + 1 and then 1 give 2^53 + 2 in extended precision but 2^53 in double precision, and the
// control word is left as the caller set it.
TEST(ImageStats, SumFollowsTheCallersX87Precision) {
  alignas(16) float rows[8] = {0x1p53f, 1.0f, 0, 0, 1.0f, 0.0f, 0, 0};
  uint16_t saved = 0;
  __asm__ volatile("fnstcw %0" : "=m"(saved));
  double extended = 0, dbl = 0;
  ASSERT_EQ(mox::ImageSum32f(rows, 16, 2, 2, &extended, 1), moxOk);
  const uint16_t doublePrecision = static_cast<uint16_t>((saved & ~0x300u) | 0x200u);
  __asm__ volatile("fldcw %0" : : "m"(doublePrecision));
  ASSERT_EQ(mox::ImageSum32f(rows, 16, 2, 2, &dbl, 1), moxOk);
  uint16_t during = 0;
  __asm__ volatile("fnstcw %0" : "=m"(during));
  __asm__ volatile("fldcw %0" : : "m"(saved));
  EXPECT_EQ(during, doublePrecision);
  EXPECT_EQ(extended, 0x1p53 + 2.0);
  EXPECT_EQ(dbl, 0x1p53);
}

TEST(ImageStats, SingleAndDoublePrecisionSums) {
  const float five[5] = {16777216.0f, 0, 0, 0, 1};
  std::memcpy(gRow, five, sizeof five);
  double s = 0;
  ASSERT_EQ(mox::ImageSum32f(gRow, 32, 5, 1, &s, 1), moxOk);
  EXPECT_EQ(s, 16777216.0);  // the 1 is lost in lane 0 of G3
  ASSERT_EQ(mox::ImageSum32f(gRow, 32, 5, 1, &s, 2), moxOk);
  EXPECT_EQ(s, 16777217.0);
  // As two rows, 2^24 then 1: the long double total keeps the 1.
  gRow[4] = 1.0f;
  ASSERT_EQ(mox::ImageSum32f(gRow, 16, 1, 2, &s, 1), moxOk);
  EXPECT_EQ(s, 16777217.0);
  double mean = 0;
  ASSERT_EQ(mox::ImageMean32f(gRow, 16, 1, 1, &mean, 1), moxOk);
  EXPECT_EQ(mean, 16777216.0);
}

TEST(ImageStats, MaximumSpecialValues) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> v(37, -inf);
  float m = 0;
  ASSERT_EQ(mox::ImageMax32f(v.data(), 4 * 37, 37, 1, &m), moxOk);
  EXPECT_EQ(m, -FLT_MAX);
  v[20] = inf;
  v[21] = std::numeric_limits<float>::quiet_NaN();
  ASSERT_EQ(mox::ImageMax32f(v.data(), 4 * 37, 37, 1, &m), moxOk);
  EXPECT_EQ(m, inf);
  const float one = -5.5f;
  ASSERT_EQ(mox::ImageMax32f(&one, 4, 1, 1, &m), moxOk);
  EXPECT_EQ(m, -5.5f);
}

TEST(ImageStats, MeanOfInfinitiesAndNaN) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float a, b;
    double want;  // NaN: expect NaN
  } cases[] = {{inf, 1, inf}, {-inf, 1, -inf}, {inf, -inf, NAN}, {NAN, 1, NAN}};
  for (const Case& c : cases) {
    const float row[2] = {c.a, c.b};
    double mean = 0;
    ASSERT_EQ(mox::ImageMean32f(row, 8, 2, 1, &mean, 1), moxOk);
    if (std::isnan(c.want))
      EXPECT_TRUE(std::isnan(mean));
    else
      EXPECT_EQ(mean, c.want);
  }
}

TEST(ImageStats, ChecksInOrder) {
  const float row[4] = {1, 2, 3, 4};
  float m = -7;
  double d = -7;
  EXPECT_EQ(mox::ImageMax32f(nullptr, 16, 0, 1, &m), moxErrNullPointer);
  EXPECT_EQ(mox::ImageMax32f(row, 16, 4, 1, nullptr), moxErrNullPointer);
  EXPECT_EQ(mox::ImageMax32f(row, 16, 0, 1, &m), moxErrBadSize);
  EXPECT_EQ(mox::ImageMax32f(row, 16, 4, -1, &m), moxErrBadSize);
  EXPECT_EQ(m, -7);
  EXPECT_EQ(mox::ImageSum32f(nullptr, 16, 0, 0, &d, 1), moxErrNullPointer);
  EXPECT_EQ(mox::ImageSum32f(row, 16, 4, 1, nullptr, 2), moxErrNullPointer);
  EXPECT_EQ(mox::ImageSum32f(row, 16, 4, 0, &d, 2), moxErrBadSize);
  EXPECT_EQ(mox::ImageMean32f(row, 16, 4, 1, nullptr, 1), moxErrNullPointer);
  EXPECT_EQ(mox::ImageMean32f(nullptr, 16, 0, 1, &d, 1), moxErrNullPointer);
  EXPECT_EQ(mox::ImageMean32f(row, 16, 0, 1, &d, 1), moxErrBadSize);
  EXPECT_EQ(d, -7);
  uint8_t b[4] = {9, 9, 9, 9};
  EXPECT_EQ(mox::ImageFill8u(1, nullptr, 4, 0, 1), moxErrNullPointer);
  EXPECT_EQ(mox::ImageFill8u(1, b, 4, 0, 1), moxErrBadSize);
  EXPECT_EQ(mox::ImageFill8u(1, b, 4, 4, 0), moxErrBadSize);
  for (uint8_t v : b) EXPECT_EQ(v, 9);
}

TEST(ImageStats, FillRowShapes) {
  // Every count 0..200 at every offset 0..15: exactly the count bytes, by both store kinds.
  alignas(64) uint8_t buf[256 + 64];
  const uint8_t pattern[16] = {0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5,
                               0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5};
  for (int stream = 0; stream < 2; ++stream)
    for (int off = 0; off < 16; ++off)
      for (int count = 0; count <= 200; ++count) {
        std::memset(buf, 0x11, sizeof buf);
        mox::FillRow8u(pattern, buf + 32 + off, count, stream != 0);
        for (int i = 0; i < static_cast<int>(sizeof buf); ++i) {
          const bool in = i >= 32 + off && i < 32 + off + count;
          ASSERT_EQ(buf[i], in ? 0xA5 : 0x11) << stream << " " << off << " " << count << " " << i;
        }
      }
}

TEST(ImageStats, FillOnBothSidesOfTheStreamingThreshold) {
  struct Case {
    int w, h, pitchExtra, cacheBytes, cacheResult;
    bool asks;
  } cases[] = {
      {1024, 512, 0, 1 << 16, 0, false},   // exactly 0x80000 bytes: no query
      {524289, 1, 0, 1 << 16, 0, true},    // one more: query, streams (total >= cache)
      {1031, 509, 0, 1 << 30, 0, true},    // query, total below the cache size: no streaming
      {1031, 509, 13, 1 << 16, -1, true},  // failing query: no streaming; rows with gaps
      {1031, 509, 13, 1 << 16, 0, true},   // streaming rows with gaps
      {7, 3, 5, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    moxtest::SetMaxCacheSize(c.cacheBytes, c.cacheResult);
    moxtest::Plane p(c.w, c.h, moxtest::Pitch::Tight, 3, 1, c.pitchExtra);
    const int queries = moxtest::CacheSizeQueries();
    ASSERT_EQ(mox::ImageFill8u(0x3C, p.data(), p.pitch(), c.w, c.h), moxOk);
    EXPECT_EQ(moxtest::CacheSizeQueries() - queries, c.asks ? 1 : 0);
    const std::vector<uint8_t> r = p.region();
    EXPECT_EQ(std::count(r.begin(), r.end(), 0x3C), static_cast<long>(r.size()));
    EXPECT_TRUE(p.guardsIntact());
  }
  moxtest::SetMaxCacheSize(1 << 20, 0);
  // A negative pitch fills upward rows.
  moxtest::Plane n(33, 4, moxtest::Pitch::NegativePadded, 1, 2);
  ASSERT_EQ(mox::ImageFill8u(7, n.data(), n.pitch(), 33, 4), moxOk);
  EXPECT_EQ(n.region(), std::vector<uint8_t>(33 * 4, 7));
  EXPECT_TRUE(n.guardsIntact());
}

}  // namespace
