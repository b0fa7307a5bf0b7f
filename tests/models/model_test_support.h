// Test support for the colour-model exports: images addressed the way the library addresses
// them (rows `step` bytes apart, the step being the byte pitch divided toward zero by the
// element size, or the pitch itself for byte-pitch exports), whole-buffer comparison (a write
// anywhere outside the expected pixels is a mismatch), a sweep over widths, heights, pitches
// and misalignments, guard-page rows that fault on an over-read, and the frame's error order.
#ifndef MOXCC_TESTS_MODELS_MODEL_TEST_SUPPORT_H
#define MOXCC_TESTS_MODELS_MODEL_TEST_SUPPORT_H

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"

namespace modeltest {

// How the rows of an operand lie: `pad` bytes after the packed row (may be odd), negative
// pitch, `misalign` bytes off a 64-byte boundary.
struct Geometry {
  int pad = 0;
  bool negative = false;
  int misalign = 0;
};

inline std::string GeometryName(const Geometry& g) {
  return std::string(g.negative ? "negative" : "positive") + " pad " + std::to_string(g.pad) +
         " misalign " + std::to_string(g.misalign);
}

// A table of geometries: tight, padded (even and odd), negative, unaligned.
inline std::vector<Geometry> Geometries() {
  return {{0, false, 0}, {32, false, 0}, {7, false, 1},
          {0, true, 0},  {19, true, 3},  {16, false, 5}};
}

// Widths at every body/tail boundary of blocks of 4 and 8 pixels, and a large odd one.
inline std::vector<int> ModelWidths() {
  return {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 31, 32, 33, 261};
}

// A buffer holding `rows` rows of `rowBytes` bytes at a pitch; rows are addressed at
// row0 + y * step with step = the pitch divided toward zero by `elemSize` times `elemSize`.
class Image {
 public:
  Image(int rowBytes, int rows, const Geometry& g, int elemSize, uint32_t seed)
      : rowBytes_(rowBytes), rows_(rows) {
    const int mag = rowBytes + g.pad;
    pitch_ = g.negative ? -mag : mag;
    step_ = static_cast<ptrdiff_t>(pitch_ / elemSize) * elemSize;
    const ptrdiff_t absStep = step_ < 0 ? -step_ : step_;
    const size_t span = static_cast<size_t>(absStep) * (rows - 1) + rowBytes;
    buf_.resize(64 + 64 + span + 64);
    const uintptr_t raw = reinterpret_cast<uintptr_t>(buf_.data());
    const size_t base = ((64 - (raw & 63)) & 63) + 64 + g.misalign;
    row0_ = static_cast<ptrdiff_t>(base) + (step_ < 0 ? absStep * (rows - 1) : 0);
    moxtest::Rng rng(seed * 2654435761u + 7u);
    for (auto& b : buf_) b = rng.byte();
  }
  uint8_t* row(int y) { return buf_.data() + row0_ + y * step_; }
  const uint8_t* row(int y) const { return buf_.data() + row0_ + y * step_; }
  uint8_t* data() { return row(0); }
  int pitch() const { return pitch_; }
  int rows() const { return rows_; }
  int rowBytes() const { return rowBytes_; }
  const std::vector<uint8_t>& bytes() const { return buf_; }
  std::vector<uint8_t>& bytes() { return buf_; }
  ptrdiff_t offsetOf(const uint8_t* p) const { return p - buf_.data(); }

 private:
  std::vector<uint8_t> buf_;
  ptrdiff_t row0_ = 0;
  ptrdiff_t step_ = 0;
  int pitch_ = 0;
  int rowBytes_ = 0;
  int rows_ = 0;
};

// Byte-wise comparison of two buffers; on mismatch names the first offset and the count.
inline ::testing::AssertionResult SameBuffer(const std::vector<uint8_t>& got,
                                             const std::vector<uint8_t>& want, ptrdiff_t row0 = 0) {
  if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes differ";
  size_t first = got.size(), count = 0;
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i]) {
      if (count++ == 0) first = i;
    }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " bytes differ; first at buffer offset " << first
                                       << " (" << (ptrdiff_t(first) - row0) << " from row 0): got "
                                       << int(got[first]) << ", want " << int(want[first]);
}

template <class T>
inline T Elem(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
inline void SetElem(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// A reference for one pixel: in[3] (the first three elements of the source pixel), the pixel
// index x and the row width w; writes out[3].
template <class S, class D = S>
using PixelRef = std::function<void(const S* in, D* out, int x, int w)>;

// Runs `call(src, srcPitch, dst, dstPitch, size)` on images of `srcCh` elements of S per
// pixel to `dstCh` elements of D, and expects: the first three elements of every destination
// pixel from `ref` (dstCh 1: the one element), every other byte of the destination buffer
// unchanged, the source unchanged, and moxOk. `fill` may overwrite source pixels.
template <class S, class D, class Call>
void CheckPixels(Call call, const PixelRef<S, D>& ref, int srcCh, int dstCh, int w, int h,
                 const Geometry& gs, const Geometry& gd, uint32_t seed,
                 const std::function<void(S*, int)>& fill = nullptr, int dstOut = 3) {
  SCOPED_TRACE("w " + std::to_string(w) + " h " + std::to_string(h) + " src " + GeometryName(gs) +
               " dst " + GeometryName(gd));
  Image src(w * srcCh * int(sizeof(S)), h, gs, sizeof(S), seed);
  Image dst(w * dstCh * int(sizeof(D)), h, gd, sizeof(D), seed + 101);
  if (fill)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        S px[4];
        std::memcpy(px, src.row(y) + size_t(x) * srcCh * sizeof(S), srcCh * sizeof(S));
        fill(px, y * w + x);
        std::memcpy(src.row(y) + size_t(x) * srcCh * sizeof(S), px, srcCh * sizeof(S));
      }
  const std::vector<uint8_t> srcBefore = src.bytes();
  Image want = dst;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      S in[4];
      std::memcpy(in, src.row(y) + size_t(x) * srcCh * sizeof(S), srcCh * sizeof(S));
      D out[3];
      ref(in, out, x, w);
      std::memcpy(want.row(y) + size_t(x) * dstCh * sizeof(D), out, dstOut * sizeof(D));
    }
  ASSERT_EQ(call(reinterpret_cast<const S*>(src.data()), src.pitch(),
                 reinterpret_cast<D*>(dst.data()), dst.pitch(), MoxImageSize{w, h}),
            moxOk);
  EXPECT_TRUE(SameBuffer(dst.bytes(), want.bytes(), dst.offsetOf(dst.row(0))));
  EXPECT_TRUE(src.bytes() == srcBefore) << "the source was written";
}

// One row of `bytes` bytes whose last byte lies just before an inaccessible page (tail true) or
// whose first byte lies just after one (tail false): a read or write past the row faults.
class GuardedRow {
 public:
  GuardedRow(size_t bytes, bool tail) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t dataPages = (bytes + page - 1) / page + 1;
    total_ = (dataPages + 2) * page;
    void* m = mmap(nullptr, total_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = static_cast<uint8_t*>(m);
    mprotect(base_, page, PROT_NONE);
    mprotect(base_ + total_ - page, page, PROT_NONE);
    p_ = tail ? base_ + total_ - page - bytes : base_ + page;
    for (size_t i = 0; i < bytes; ++i) p_[i] = static_cast<uint8_t>(i * 37 + 11);
  }
  GuardedRow(const GuardedRow&) = delete;
  GuardedRow& operator=(const GuardedRow&) = delete;
  ~GuardedRow() { munmap(base_, total_); }
  uint8_t* data() { return p_; }

 private:
  uint8_t* base_ = nullptr;
  uint8_t* p_ = nullptr;
  size_t total_ = 0;
};

// Calls `call(src, dst, w)` on single rows flush against inaccessible pages, both sides, for
// every width in `widths` (an over-read or over-write faults).
template <class S, class D, class Call>
void CheckGuardPages(Call call, int srcCh, int dstCh, const std::vector<int>& widths) {
  for (int w : widths)
    for (int side = 0; side < 2; ++side) {
      GuardedRow s(size_t(w) * srcCh * sizeof(S), side == 0);
      GuardedRow d(size_t(w) * dstCh * sizeof(D), side == 1);
      EXPECT_EQ(call(reinterpret_cast<const S*>(s.data()), reinterpret_cast<D*>(d.data()), w),
                moxOk);
    }
}

// The frame's error order: src null, dst null, width, height; nothing written.
template <class S, class D, class Call>
void CheckFrameErrors(Call call) {
  std::vector<uint8_t> s(256, 1), d(256, 2);
  const S* sp = reinterpret_cast<const S*>(s.data());
  D* dp = reinterpret_cast<D*>(d.data());
  const std::vector<uint8_t> before = d;
  EXPECT_EQ(call(nullptr, 16, dp, 16, MoxImageSize{0, 0}), moxErrNullPointer);
  EXPECT_EQ(call(sp, 16, nullptr, 16, MoxImageSize{0, 0}), moxErrNullPointer);
  EXPECT_EQ(call(nullptr, 16, nullptr, 16, MoxImageSize{1, 1}), moxErrNullPointer);
  EXPECT_EQ(call(sp, 16, dp, 16, MoxImageSize{0, 1}), moxErrBadSize);
  EXPECT_EQ(call(sp, 16, dp, 16, MoxImageSize{-3, 0}), moxErrBadSize);
  EXPECT_EQ(call(sp, 16, dp, 16, MoxImageSize{1, 0}), moxErrBadSize);
  EXPECT_EQ(call(sp, 16, dp, 16, MoxImageSize{2, -1}), moxErrBadSize);
  EXPECT_TRUE(d == before) << "an error wrote to the destination";
}

}  // namespace modeltest

#endif
