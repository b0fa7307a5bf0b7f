// Reduction to one bit per pixel: the threshold and Stucki forms against a reference over widths,
// bit offsets, heights and pitches; the documented rows; the bits kept around a run; the check
// order and the allocation failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"
#include "support/test_core.h"

namespace {

// The bits of a w x h image, row by row, from the documented forms; the Stucki errors are held for
// the whole image (rows outside it and columns outside 0..w-1 read 0).
std::vector<std::vector<int>> ReferenceBits(const std::vector<uint8_t>& src, int w, int h,
                                            int method, int threshold) {
  std::vector<std::vector<int>> bits(h, std::vector<int>(w));
  std::vector<std::vector<int32_t>> err(h, std::vector<int32_t>(w, 0));
  auto E = [&](int y, int x) -> int32_t { return (y < 0 || x < 0 || x >= w) ? 0 : err[y][x]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int s = src[static_cast<size_t>(y) * w + x];
      if (method == 0) {
        bits[y][x] = s > threshold;
        continue;
      }
      const int32_t S =
          (E(y - 2, x - 2) + E(y - 2, x + 2)) +
          2 * (E(y - 2, x - 1) + E(y - 2, x + 1) + E(y - 1, x - 2) + E(y - 1, x + 2)) +
          4 * (E(y - 2, x) + E(y - 1, x - 1) + E(y - 1, x + 1) + E(y, x - 2)) +
          8 * (E(y - 1, x) + E(y, x - 1));
      const int32_t acc = s * 8192 + 23 * S;
      int32_t e = acc >> 10;
      bits[y][x] = acc > threshold * 8192;
      if (bits[y][x]) e -= 2047;
      err[y][x] = e;
    }
  return bits;
}

// Sets the bits of each row into a copy of the destination rows (rowBytes each), pixel x at bit
// offset + x counted from the most significant bit of byte 0.
std::vector<uint8_t> Pack(std::vector<uint8_t> dst, int rowBytes, int offset,
                          const std::vector<std::vector<int>>& bits) {
  for (size_t y = 0; y < bits.size(); ++y)
    for (size_t x = 0; x < bits[y].size(); ++x) {
      const int pos = offset + static_cast<int>(x);
      uint8_t& b = dst[y * rowBytes + pos / 8];
      const uint8_t m = static_cast<uint8_t>(0x80 >> (pos % 8));
      b = static_cast<uint8_t>(bits[y][x] ? (b | m) : (b & ~m));
    }
  return dst;
}

MoxResult Call(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int offset, int w,
               int h, int method, int threshold, int noise = 0) {
  return moxiReduceBits_8u1u_C1R(src, srcPitch, dst, dstPitch, offset, {w, h}, noise, 12345u,
                                 static_cast<MoxiDitherMethod>(method),
                                 static_cast<Mox8u>(threshold));
}

TEST(ReduceBits1u, ReferenceSweep) {
  moxtest::SweepAxes axes;
  axes.widths = {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33, 47};
  axes.heights = {1, 4};
  axes.misaligns = {{0, 0}, {3, 5}};
  axes.pageWidths = moxtest::PageWidths({16, 8, 1});
  moxtest::Sweep("moxiReduceBits_8u1u_C1R", axes, [](const moxtest::Zone& z) {
    for (int offset : {0, 1, 5, 7, 8, 13}) {
      SCOPED_TRACE("bit offset " + std::to_string(offset));
      const int rowBytes = (offset + z.w + 7) / 8;
      moxtest::Plane src = z.src(z.w, z.h), dst = z.dst(rowBytes, z.h);
      src.fill(z.seed + offset);
      const std::vector<uint8_t> pixels = src.region(), before = dst.region();
      for (int method : {0, 3})
        for (int threshold : {0, 100, 127, 255}) {
          SCOPED_TRACE("method " + std::to_string(method) + " threshold " +
                       std::to_string(threshold));
          dst.fill(before);
          const auto want =
              Pack(before, rowBytes, offset, ReferenceBits(pixels, z.w, z.h, method, threshold));
          ASSERT_EQ(Call(src.data(), src.pitch(), dst.data(), dst.pitch(), offset, z.w, z.h, method,
                         threshold),
                    moxOk);
          ASSERT_TRUE(moxtest::BytesEqual(dst.region(), want, rowBytes));
          ASSERT_TRUE(dst.guardsIntact());
        }
    }
  });
}

// The Stucki rows run in groups, each row a few pixels behind the one before, the rows left over
// after the groups two at a time: heights over several groups with every remainder, widths from
// one pixel to past a group's skew, bit offsets inside and past the first byte.
TEST(ReduceBits1u, StuckiRowGroups) {
  moxtest::SweepAxes axes;
  axes.widths = {1, 2, 3, 4, 5, 6, 9, 66, 77, 140};
  axes.heights = {};
  for (int h = 1; h <= 36; ++h) axes.heights.push_back(h);
  axes.heights.push_back(51);
  axes.pitches = {moxtest::Pitch::Tight, moxtest::Pitch::NegativePadded};
  axes.misaligns = {{0, 0}, {3, 5}};
  axes.pageWidths = {2, 77};
  axes.pageHeights = {19};
  moxtest::Sweep("moxiReduceBits_8u1u_C1R", axes, [](const moxtest::Zone& z) {
    for (int offset : {0, 3, 13}) {
      SCOPED_TRACE("bit offset " + std::to_string(offset));
      const int rowBytes = (offset + z.w + 7) / 8;
      moxtest::Plane src = z.src(z.w, z.h), dst = z.dst(rowBytes, z.h);
      src.fill(z.seed + offset);
      const std::vector<uint8_t> pixels = src.region(), before = dst.region();
      for (int threshold : {0, 127, 201}) {
        SCOPED_TRACE("threshold " + std::to_string(threshold));
        dst.fill(before);
        const auto want =
            Pack(before, rowBytes, offset, ReferenceBits(pixels, z.w, z.h, 3, threshold));
        ASSERT_EQ(
            Call(src.data(), src.pitch(), dst.data(), dst.pitch(), offset, z.w, z.h, 3, threshold),
            moxOk);
        ASSERT_TRUE(moxtest::BytesEqual(dst.region(), want, rowBytes));
        ASSERT_TRUE(dst.guardsIntact());
        ASSERT_TRUE(src.guardsIntact());
      }
    }
  });
}

TEST(ReduceBits1u, DocumentedRows) {
  std::vector<uint8_t> img(16 * 4, 128), out(2 * 4, 0);
  ASSERT_EQ(Call(img.data(), 16, out.data(), 2, 0, 16, 4, 3, 127), moxOk);
  EXPECT_EQ(out, (std::vector<uint8_t>{0xAA, 0xAA, 0x55, 0x55, 0xAA, 0xAA, 0x55, 0x55}));
  ASSERT_EQ(Call(img.data(), 16, out.data(), 2, 0, 16, 4, 0, 127), moxOk);
  EXPECT_EQ(out, std::vector<uint8_t>(8, 0xFF));
  std::fill(img.begin(), img.end(), 64);
  ASSERT_EQ(Call(img.data(), 16, out.data(), 2, 0, 16, 4, 3, 127), moxOk);
  EXPECT_EQ(out, (std::vector<uint8_t>{0x00, 0x00, 0x24, 0x90, 0x11, 0x0A, 0x02, 0x41}));
}

TEST(ReduceBits1u, BitsOutsideTheRunAreKept) {
  const uint8_t px[10] = {200, 0, 200, 200, 0, 0, 200, 200, 200, 0};
  // bit offset 3, width 2: only bits 4 and 3 of each row's first byte change
  uint8_t d[2] = {0xFF, 0x00};
  ASSERT_EQ(Call(px, 5, d, 1, 3, 2, 2, 0, 127), moxOk);
  EXPECT_EQ(d[0], 0xF7);  // 1111 0111: bit 4 = 1 (200), bit 3 = 0 (0)
  EXPECT_EQ(d[1], 0x08);  // row 1 starts at px[5]: 0, 200
  // bit offset 0, width 10: the first byte is replaced, the second gets bits 7 and 6
  uint8_t e[2] = {0x00, 0x3F};
  ASSERT_EQ(Call(px, 10, e, 2, 0, 10, 1, 0, 127), moxOk);
  EXPECT_EQ(e[0], 0xB3);  // 1011 0011
  EXPECT_EQ(e[1], 0xBF);  // 10 then the kept 11 1111
  // threshold 255 clears the run, threshold 0 sets the bits of the non-zero pixels
  uint8_t f[2] = {0xFF, 0xFF};
  ASSERT_EQ(Call(px, 10, f, 2, 0, 10, 1, 0, 255), moxOk);
  EXPECT_EQ(f[0], 0x00);
  EXPECT_EQ(f[1], 0x3F);
  ASSERT_EQ(Call(px, 10, f, 2, 0, 10, 1, 0, 0), moxOk);
  EXPECT_EQ(f[0], 0xB3);
  EXPECT_EQ(f[1], 0xBF);
}

// A bit offset of 8 or more starts the run in a later byte: the bytes before it are the caller's
// and keep every bit.
TEST(ReduceBits1u, LargeBitOffsetsAdvanceByWholeBytes) {
  const uint8_t px[2] = {200, 0};
  for (int method : {0, 3}) {
    uint8_t d[4] = {0x5A, 0xFF, 0x00, 0x81};
    ASSERT_EQ(Call(px, 2, d, 4, 11, 2, 1, method, 127), moxOk);
    EXPECT_EQ(d[0], 0x5A);
    EXPECT_EQ(d[1], 0xF7);
    EXPECT_EQ(d[2], 0x00);
    ASSERT_EQ(Call(px, 2, d, 4, 16 + 7, 2, 1, method, 127), moxOk);
    EXPECT_EQ(d[2], 0x01);  // bit 0 of byte 2, then bit 7 of byte 3
    EXPECT_EQ(d[3], 0x01);
  }
}

struct Args1u : moxtest::Watched {
  moxtest::Plane src{8, 2}, dst{8, 2};
  const uint8_t* s;
  uint8_t* d;
  MoxImageSize size{8, 2};
  int offset = 0, method = 3, noise = 1000;
  Args1u() : s(src.data()), d(dst.data()) {
    watch(src);
    watch(dst);
  }
};

TEST(ReduceBits1u, CheckOrder) {
  using Step = moxtest::ErrorStep<Args1u>;
  const std::vector<Step> steps = {
      {"null src", [](Args1u& a) { a.s = nullptr; }, moxErrNullPointer},
      {"null dst, offset -1",
       [](Args1u& a) {
         a.d = nullptr;
         a.offset = -1;
       },
       moxErrNullPointer},
      {"width 0", [](Args1u& a) { a.size.width = 0; }, moxErrBadSize},
      {"height 0, method 1",
       [](Args1u& a) {
         a.size.height = 0;
         a.method = 1;
       },
       moxErrBadSize},
      {"bit offset -1", [](Args1u& a) { a.offset = -1; }, moxErrBadSize},
      {"method 1", [](Args1u& a) { a.method = 1; }, moxErrDitherMethodUnsupported},
      {"method 2", [](Args1u& a) { a.method = 2; }, moxErrDitherMethodUnsupported},
      {"method 4", [](Args1u& a) { a.method = 4; }, moxErrDitherMethodUnsupported},
      {"method -1", [](Args1u& a) { a.method = -1; }, moxErrDitherMethodUnsupported},
  };
  moxtest::CheckErrorOrder(
      "moxiReduceBits_8u1u_C1R", steps, [] { return Args1u(); },
      [](Args1u& a) {
        return Call(a.s, 8, a.d, 8, a.offset, a.size.width, a.size.height, a.method, 100, a.noise);
      });
}

TEST(ReduceBits1u, FailedAllocation) {
  std::vector<uint8_t> src(9 * 3, 99), dst;
  const std::vector<uint8_t> fill(2 * 3, 0x3C);
  for (int method : {0, 3}) {
    const int n = moxtest::ForEachFailedAllocation(
        moxErrNoMemory, [&] { dst = fill; },
        [&] { return Call(src.data(), 9, dst.data(), 2, 0, 9, 3, method, 50); },
        [&] { EXPECT_EQ(dst, fill); });
    EXPECT_EQ(n, method == 3 ? 1 : 0);
  }
  // three lines of width + 4 int32 errors
  moxtest::FailNthMalloc(1);
  EXPECT_EQ(Call(src.data(), 9, dst.data(), 2, 0, 9, 3, 3, 50), moxErrNoMemory);
  EXPECT_EQ(moxtest::LastMallocLength(), 3 * (9 + 4) * 4);
  moxtest::FailNthMalloc(0);
  uint8_t one[4] = {};
  EXPECT_EQ(Call(one, 4, one, 4, 0, INT32_MAX, 1, 3, 50), moxErrNoMemory);
}

}  // namespace
