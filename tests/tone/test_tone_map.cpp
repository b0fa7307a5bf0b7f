// Tone mapping: the worked rows, every width and destination alignment against a scalar
// reference, the mended rows and factors, overlapping rows, and the checks.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"
#include "tone/stats_reference.h"

namespace {

using moxtest::Pitch;
using moxtest::Plane;

// Reference bytes of one element for factor s (float) or, where the float factor is infinite,
// factor sd (double).
uint8_t LinearByte(float x, float s, double sd, bool wide) {
  if (wide) {
    const double p = static_cast<double>(x) * sd;
    if (!(p > -2147483649.0 && p < 2147483648.0)) return 0;
    return static_cast<uint8_t>(static_cast<int64_t>(p) & 255);
  }
  const volatile float p = x * s;
  if (!(p > -2147483904.0f && p < 2147483648.0f)) return 0;
  return static_cast<uint8_t>(static_cast<int64_t>(p) & 255);
}
uint8_t MeanByte(float x, float s, double sd, bool wide) {
  const double p =
      wide ? static_cast<double>(x) * sd : static_cast<double>(static_cast<volatile float>(x * s));
  if (!(p >= 1.0)) return 0;
  if (p >= 255.0) return 255;
  return static_cast<uint8_t>(p);
}

// A float source region (rows at any byte pitch) and its reference conversion.
struct Source {
  std::vector<uint8_t> storage;
  uint8_t* base;
  int pitch, w, h;
  // Rows inside another buffer (a guarded plane).
  Source(uint8_t* rows, int pitch, int w, int h) : base(rows), pitch(pitch), w(w), h(h) {}
  Source(int w, int h, int pitch, int offset = 0) : pitch(pitch), w(w), h(h) {
    storage.assign(static_cast<size_t>(std::abs(pitch)) * h + 4 * w + 256, 0xEE);
    uint8_t* a = storage.data() + ((64 - (reinterpret_cast<uintptr_t>(storage.data()) & 63)) & 63);
    base = a + 64 + offset + (pitch < 0 ? -pitch * (h - 1) : 0);
  }
  void set(int x, int y, float v) {
    std::memcpy(base + static_cast<long>(y) * pitch + 4 * x, &v, 4);
  }
  float get(int x, int y) const {
    float v;
    std::memcpy(&v, base + static_cast<long>(y) * pitch + 4 * x, 4);
    return v;
  }
  const float* src() const { return reinterpret_cast<const float*>(base); }

  std::vector<uint8_t> Linear() const {
    const float m = statsref::Max(base, pitch, w, h);
    if (!(m > 0x1p-126f)) return std::vector<uint8_t>(static_cast<size_t>(w) * h, 0);
    const volatile float s = 255.0f / m;
    const bool wide = std::isinf(s);
    std::vector<uint8_t> out;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) out.push_back(LinearByte(get(x, y), s, 255.0 / m, wide));
    return out;
  }
  std::vector<uint8_t> Mean() const {
    const double mean = statsref::Sum(base, pitch, w, h) / (static_cast<double>(w) * h);
    const double m = mean + mean;
    if (!(m > 0x1p-126)) return std::vector<uint8_t>(static_cast<size_t>(w) * h, 0);
    const double sd = 255.0 / m;
    const float s = static_cast<float>(sd);
    const bool wide = std::isinf(s);
    std::vector<uint8_t> out;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) out.push_back(MeanByte(get(x, y), s, sd, wide));
    return out;
  }
};

std::vector<uint8_t> Row(MoxResult (*fn)(const Mox32f*, int, Mox8u*, int, MoxImageSize),
                         const std::vector<float>& v, MoxResult want = moxOk) {
  std::vector<uint8_t> out(v.size(), 0xCD);
  EXPECT_EQ(fn(v.data(), 4 * static_cast<int>(v.size()), out.data(), static_cast<int>(v.size()),
               {static_cast<int>(v.size()), 1}),
            want);
  return out;
}

using Bytes = std::vector<uint8_t>;

TEST(ToneMap, WorkedRows) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(Row(moxiToneMapLinear_32f8u_C1R, {0.0f, 1.5f, 3.0f}), (Bytes{0, 127, 255}));
  EXPECT_EQ(Row(moxiToneMapLinear_32f8u_C1R, {7.0f}), (Bytes{254}));
  EXPECT_EQ(Row(moxiToneMapLinear_32f8u_C1R, {3.0f, -1.0f}), (Bytes{255, 171}));
  EXPECT_EQ(Row(moxiToneMapLinear_32f8u_C1R, {-3.0f, -1.0f}, moxWarnNothingWritten),
            (Bytes{0xCD, 0xCD}));
  EXPECT_EQ(Row(moxiToneMapLinear_32f8u_C1R, {0.0f, 0.0f, -0.0f}), (Bytes{0, 0, 0}));
  EXPECT_EQ(Row(moxiToneMapLinear_32f8u_C1R, {1.0f, INFINITY, 2.0f}), (Bytes{0, 0, 0}));
  EXPECT_EQ(Row(moxiToneMapLinear_32f8u_C1R, {-INFINITY, -INFINITY}, moxWarnNothingWritten),
            (Bytes{0xCD, 0xCD}));
  EXPECT_EQ(Row(moxiToneMapLinear_32f8u_C1R, {0x1p-126f, 0.0f}), (Bytes{0, 0}));  // threshold
  EXPECT_EQ(Row(moxiToneMapMean_32f8u_C1R, {1.0f, 3.0f}), (Bytes{63, 191}));
  EXPECT_EQ(Row(moxiToneMapMean_32f8u_C1R, {0.0f, 0.0f, 0.0f, 8.0f}), (Bytes{0, 0, 0, 255}));
  EXPECT_EQ(Row(moxiToneMapMean_32f8u_C1R, {-1.0f, 2.0f, 3.0f}), (Bytes{0, 191, 255}));
  EXPECT_EQ(Row(moxiToneMapMean_32f8u_C1R, {1.0f, nan, 3.0f}), (Bytes{0, 0, 0}));
  EXPECT_EQ(Row(moxiToneMapMean_32f8u_C1R, {1.0f, INFINITY}), (Bytes{0, 0}));
  EXPECT_EQ(Row(moxiToneMapMean_32f8u_C1R, {1.0f, -INFINITY}, moxWarnNothingWritten),
            (Bytes{0xCD, 0xCD}));
  EXPECT_EQ(Row(moxiToneMapMean_32f8u_C1R, {1e-45f, 0.0f}), (Bytes{0, 0}));  // subnormal M
}

// Mended: a positive reference below about 7.5e-37 made the float factor infinite (the linear
// form wrote 0 for its maximum, the mean form 255 for every positive element).
TEST(ToneMap, TinyReferenceScalesInDouble) {
  const Bytes linear = Row(moxiToneMapLinear_32f8u_C1R, {1e-37f, 0.0f, 5e-38f});
  EXPECT_GE(linear[0], 254);
  EXPECT_EQ(linear[1], 0);
  EXPECT_EQ(linear[2], static_cast<uint8_t>(static_cast<double>(5e-38f) * (255.0 / 1e-37f)));
  const Bytes mean = Row(moxiToneMapMean_32f8u_C1R, {1e-37f, 5e-38f, 0.0f});
  // mean 5e-38, M 1e-37: 127 for the middle element, not 255.
  const double m = 2.0 * static_cast<double>(1e-37f + 5e-38f) / 3.0;
  EXPECT_EQ(mean[1], static_cast<uint8_t>(static_cast<double>(5e-38f) * (255.0 / m)));
  EXPECT_EQ(mean[2], 0);
  EXPECT_LT(mean[1], 255);
  // Just above the overflow bound the float factor stays.
  EXPECT_EQ(Row(moxiToneMapLinear_32f8u_C1R, {3.0f, -1.0f}), (Bytes{255, 171}));
}

// Every width up to a few blocks at every destination alignment, padded and negative pitches,
// against the reference; guard bytes intact.
TEST(ToneMap, EveryWidthAndAlignmentAgainstTheReference) {
  const int widths[] = {1, 2, 5, 6, 7, 15, 16, 17, 21, 22, 31, 32, 33, 47, 64, 70};
  int seed = 1;
  for (int w : widths) {
    for (int misalign = 0; misalign < 16; misalign += (w > 20 ? 1 : 5)) {
      for (Pitch kind : moxtest::AllPitches()) {
        const int h = 3;
        const int srcPitch = (kind == Pitch::Negative || kind == Pitch::NegativePadded ? -1 : 1) *
                             (4 * w + (kind == Pitch::Tight || kind == Pitch::Negative ? 0 : 20));
        Source s(w, h, srcPitch, 4 * (misalign % 4));
        moxtest::Rng rng(seed++);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            s.set(x, y, static_cast<float>(static_cast<int32_t>(rng.next() % 3000) - 700) * 0.37f);
        for (int form = 0; form < 2; ++form) {
          SCOPED_TRACE(std::string(form ? "mean" : "linear") + " w " + std::to_string(w) +
                       " misalign " + std::to_string(misalign) + " " + moxtest::PitchName(kind));
          Plane dst(w, h, kind, misalign, seed);
          const MoxResult r = (form ? moxiToneMapMean_32f8u_C1R : moxiToneMapLinear_32f8u_C1R)(
              s.src(), s.pitch, dst.data(), dst.pitch(), {w, h});
          ASSERT_EQ(r, moxOk);
          EXPECT_TRUE(moxtest::BytesEqual(dst.region(), form ? s.Mean() : s.Linear(), w));
          EXPECT_TRUE(dst.guardsIntact());
        }
      }
    }
  }
}

// Float rows at odd addresses (odd byte offsets and pitches, positive and negative): every
// element is read whole, on the block and the pair paths, with the reference's bytes.
TEST(ToneMap, OddSourcePitchesAgainstTheReference) {
  struct Case {
    int w, offset, pitchExtra;
    bool negative;
  };
  const Case cases[] = {{5, 1, 1, false}, {33, 3, 5, false}, {70, 2, 3, true}, {17, 1, 7, true}};
  int seed = 40;
  for (const Case& c : cases) {
    const int h = 4;
    const int pitch = (c.negative ? -1 : 1) * (4 * c.w + c.pitchExtra);
    Source s(c.w, h, pitch, c.offset);
    moxtest::Rng rng(seed++);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < c.w; ++x)
        s.set(x, y, static_cast<float>(static_cast<int32_t>(rng.next() % 3000) - 700) * 0.37f);
    for (int form = 0; form < 2; ++form) {
      SCOPED_TRACE(std::string(form ? "mean" : "linear") + " w " + std::to_string(c.w) + " pitch " +
                   std::to_string(pitch));
      Plane dst(c.w, h, Pitch::Padded, 3, seed);
      const MoxResult r = (form ? moxiToneMapMean_32f8u_C1R : moxiToneMapLinear_32f8u_C1R)(
          s.src(), s.pitch, dst.data(), dst.pitch(), {c.w, h});
      ASSERT_EQ(r, moxOk);
      EXPECT_TRUE(moxtest::BytesEqual(dst.region(), form ? s.Mean() : s.Linear(), c.w));
      EXPECT_TRUE(dst.guardsIntact());
    }
  }
}

// Source and destination against inaccessible pages: nothing is read or written past either end
// of the regions, by the statistics or the conversion. The statistics take a row in blocks of
// 16, 8 and 4 floats, then a pair and a single one; the conversion in blocks of 16, then single
// elements (rows of up to 6 elements in pairs): the widths end a row in each of those pieces.
TEST(ToneMap, NothingTouchedPastTheRegion) {
  std::vector<int> widths = moxtest::PageWidths({16, 8, 4, 2, 1});
  widths.push_back(37);
  for (moxtest::Guard guard : {moxtest::Guard::PageAfter, moxtest::Guard::PageBefore}) {
    for (Pitch kind : moxtest::AllPitches()) {
      for (int w : widths) {
        const int h = 3;
        Plane src(4 * w, h, kind, 0, 5, 0, guard), dst(w, h, kind, 0, 6, 0, guard);
        Source s(src.data(), src.pitch(), w, h);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) s.set(x, y, 0.25f * (x + 3 * y) - 0.3f);
        for (int form = 0; form < 2; ++form) {
          SCOPED_TRACE(std::string(moxtest::GuardName(guard)) + " " + moxtest::PitchName(kind) +
                       " w " + std::to_string(w) + (form ? " mean" : " linear"));
          ASSERT_EQ((form ? moxiToneMapMean_32f8u_C1R : moxiToneMapLinear_32f8u_C1R)(
                        s.src(), src.pitch(), dst.data(), dst.pitch(), {w, h}),
                    moxOk);
          EXPECT_TRUE(moxtest::BytesEqual(dst.region(), form ? s.Mean() : s.Linear(), w));
          EXPECT_TRUE(dst.guardsIntact());
          EXPECT_TRUE(src.guardsIntact());
        }
      }
    }
  }
}

// Mended: rows were read at r * srcPitch rounded down to a multiple of 4 by the conversion;
// both passes now read row r at exactly r * srcPitch.
TEST(ToneMap, RowsReadAtTheExactPitch) {
  for (int pitch : {4 * 9 + 2, 4 * 9 + 1, -(4 * 9 + 3), -(4 * 9 + 6)}) {
    SCOPED_TRACE(pitch);
    const int w = 9, h = 4;
    Source s(w, h, pitch);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) s.set(x, y, 1.0f + x + 10.0f * y);
    for (int form = 0; form < 2; ++form) {
      Plane dst(w, h, Pitch::Padded, 0, 3);
      ASSERT_EQ((form ? moxiToneMapMean_32f8u_C1R : moxiToneMapLinear_32f8u_C1R)(
                    s.src(), pitch, dst.data(), dst.pitch(), {w, h}),
                moxOk);
      EXPECT_TRUE(moxtest::BytesEqual(dst.region(), form ? s.Mean() : s.Linear(), w));
    }
  }
}

// Source and destination bytes that overlap go two elements at a time in increasing order.
TEST(ToneMap, OverlappingRowsGoInPairs) {
  for (int w : {5, 9, 40}) {
    for (int shift : {0, 3, 8}) {
      std::vector<uint8_t> mem(4 * w + 64, 0);
      float* src = reinterpret_cast<float*>(mem.data() + 16);
      for (int x = 0; x < w; ++x) src[x] = 1.0f + 2.0f * x;
      // Reference: simulate the pairwise order on a copy.
      std::vector<uint8_t> want = mem;
      const float m = 1.0f + 2.0f * (w - 1);
      const float s = 255.0f / m;
      uint8_t* d = want.data() + 16 + shift;
      auto get = [&](int i) {
        float v;
        std::memcpy(&v, want.data() + 16 + 4 * i, 4);
        return v;
      };
      for (int i = 0; i < w; i += 2) {
        const float a = get(i), b = i + 1 < w ? get(i + 1) : 0.0f;
        d[i] = LinearByte(a, s, 0, false);
        if (i + 1 < w) d[i + 1] = LinearByte(b, s, 0, false);
      }
      ASSERT_EQ(moxiToneMapLinear_32f8u_C1R(src, 4 * w, mem.data() + 16 + shift, w, {w, 1}), moxOk);
      EXPECT_EQ(mem, want) << w << " " << shift;
    }
  }
}

// Products far outside the byte range in the 16-element blocks and the single elements alike: the
// linear form writes 0 where the truncation leaves int32, the mean form saturates.
TEST(ToneMap, ProductsOutsideTheIntegerRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int at : {0, 5, 20, 37}) {
    const int w = 40;
    Source s(w, 1, 4 * w);
    for (int x = 0; x < w; ++x) s.set(x, 0, 0.5f + (x % 7));
    s.set(at, 0, 1e20f);
    s.set(at + 1, 0, -1e20f);
    s.set(at + 2, 0, nan);
    std::vector<uint8_t> dst(w + 16);
    for (int form = 0; form < 2; ++form) {
      SCOPED_TRACE(std::to_string(form) + " at " + std::to_string(at));
      uint8_t* d = dst.data() + 3;
      ASSERT_EQ((form ? moxiToneMapMean_32f8u_C1R : moxiToneMapLinear_32f8u_C1R)(s.src(), 4 * w, d,
                                                                                 w, {w, 1}),
                moxOk);
      const std::vector<uint8_t> want = form ? s.Mean() : s.Linear();
      EXPECT_EQ(std::vector<uint8_t>(d, d + w), want);
    }
    // The linear form with the huge element as maximum: the negative one truncates outside int32.
    const Bytes lin(dst.data() + 3, dst.data() + 3 + w);
    EXPECT_EQ(lin[at + 1], 0);
    EXPECT_EQ(lin[at + 2], 0);
  }
  // Mean: a product of 2^31 and more saturates to 255, a negative one to 0.
  const int w = 40;
  Source s(w, 1, 4 * w);
  for (int x = 0; x < w; ++x) s.set(x, 0, 1.0f);
  s.set(17, 0, 3e9f);
  s.set(18, 0, -2.9e9f);
  std::vector<uint8_t> dst(w);
  ASSERT_EQ(moxiToneMapMean_32f8u_C1R(s.src(), 4 * w, dst.data(), w, {w, 1}), moxOk);
  EXPECT_EQ(dst, s.Mean());
  EXPECT_EQ(dst[17], 255);
  EXPECT_EQ(dst[18], 0);
  // +1e20 and -1e20 cancel in one sum lane, so M is about 2 and the product of 1e20 is far above
  // 2^31: 255 in a block as in the single elements.
  for (int x = 0; x < w; ++x) s.set(x, 0, 1.0f);
  s.set(16, 0, 1e20f);
  s.set(32, 0, -1e20f);
  alignas(16) uint8_t out[64];
  for (int offset : {0, 7}) {
    ASSERT_EQ(moxiToneMapMean_32f8u_C1R(s.src(), 4 * w, out + offset, w, {w, 1}), moxOk);
    EXPECT_EQ(std::vector<uint8_t>(out + offset, out + offset + w), s.Mean());
    EXPECT_EQ(out[offset + 16], 255);
    EXPECT_EQ(out[offset + 32], 0);
  }
}

TEST(ToneMap, ResultCodesInOrder) {
  const float src[4] = {1, 2, 3, 4};
  for (auto fn : {moxiToneMapLinear_32f8u_C1R, moxiToneMapMean_32f8u_C1R}) {
    uint8_t dst[4] = {9, 9, 9, 9};
    EXPECT_EQ(fn(nullptr, 16, nullptr, 4, {0, 0}), moxErrNullPointer);
    EXPECT_EQ(fn(src, 16, nullptr, 4, {0, 1}), moxErrNullPointer);
    EXPECT_EQ(fn(src, 16, dst, 4, {0, 1}), moxErrBadSize);
    EXPECT_EQ(fn(src, 16, dst, 4, {4, 0}), moxErrBadSize);
    EXPECT_EQ(fn(src, 16, dst, 4, {-4, 1}), moxErrBadSize);
    for (uint8_t v : dst) EXPECT_EQ(v, 9);
    // Pitches are not checked: zero repeats row 0.
    EXPECT_EQ(fn(src, 0, dst, 0, {4, 1}), moxOk);
  }
}

}  // namespace
