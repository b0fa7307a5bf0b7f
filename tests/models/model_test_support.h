// Test support for the colour-model exports, on top of the shared harness: the reference sweep
// of a pixel conversion (harness zones: widths at every body/tail boundary, heights, pitch
// kinds, misalignments, guard bytes and guard pages), odd pitches (rows addressed the way the
// library addresses them: the byte pitch divided toward zero by the element size, compared over
// the whole buffer), and the frame's error order.
#ifndef MOXCC_TESTS_MODELS_MODEL_TEST_SUPPORT_H
#define MOXCC_TESTS_MODELS_MODEL_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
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

// Odd pads (so 16-bit and float pitches are not multiples of the element size), both signs,
// misaligned rows.
inline std::vector<Geometry> OddGeometries() {
  return {{7, false, 1}, {19, true, 3}, {1, true, 0}, {5, false, 2}};
}

// Widths at every body/tail boundary of blocks of 4 and 8 pixels, and a large odd one.
inline std::vector<int> ModelWidths() {
  return {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 31, 32, 33, 261};
}

inline moxtest::SweepAxes ModelAxes() {
  moxtest::SweepAxes axes;
  axes.widths = ModelWidths();
  axes.pageWidths = {1, 3, 4, 5, 8, 9, 17};
  return axes;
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

// A reference for one pixel: in[] (the elements of the source pixel), the pixel index x and the
// row width w; writes out[] (up to four elements). DstRowAddress() is the address of the
// destination row the pixel goes to, for forms that depend on it.
template <class S, class D = S>
using PixelRef = std::function<void(const S* in, D* out, int x, int w)>;

inline uintptr_t& DstRowAddressSlot() {
  static uintptr_t a = 0;
  return a;
}
inline uintptr_t DstRowAddress() { return DstRowAddressSlot(); }

// Runs `call(src, srcPitch, dst, dstPitch, size)` on images of `srcCh` elements of S per
// pixel to `dstCh` elements of D, and expects: the first three elements of every destination
// pixel from `ref` (dstCh 1: the one element), every other byte of the destination buffer
// unchanged, the source unchanged, and moxOk. `fill` may overwrite source pixels.
template <class S, class D, class Call>
void CheckPixels(Call call, const PixelRef<S, D>& ref, int srcCh, int dstCh, int w, int h,
                 const Geometry& gs, const Geometry& gd, uint32_t seed,
                 const std::function<void(S*, int)>& fill = nullptr, int dstOut = 3,
                 bool bytePitch = false) {
  SCOPED_TRACE("w " + std::to_string(w) + " h " + std::to_string(h) + " src " + GeometryName(gs) +
               " dst " + GeometryName(gd));
  Image src(w * srcCh * int(sizeof(S)), h, gs, bytePitch ? 1 : sizeof(S), seed);
  Image dst(w * dstCh * int(sizeof(D)), h, gd, bytePitch ? 1 : sizeof(D), seed + 101);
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
      D out[4];
      DstRowAddressSlot() = reinterpret_cast<uintptr_t>(dst.row(y));
      ref(in, out, x, w);
      std::memcpy(want.row(y) + size_t(x) * dstCh * sizeof(D), out, dstOut * sizeof(D));
    }
  ASSERT_EQ(call(reinterpret_cast<const S*>(src.data()), src.pitch(),
                 reinterpret_cast<D*>(dst.data()), dst.pitch(), MoxImageSize{w, h}),
            moxOk);
  EXPECT_TRUE(SameBuffer(dst.bytes(), want.bytes(), dst.offsetOf(dst.row(0))));
  EXPECT_TRUE(src.bytes() == srcBefore) << "the source was written";
}

// The reference sweep of a pixel conversion: every harness zone of `axes`, a source of `srcCh`
// elements of S per pixel filled at random (then by `fill(pixel, index)` where given), a
// destination of `dstCh` elements of D per pixel; expects moxOk, the first `dstOut` elements of
// every destination pixel from `ref`, the rest of the destination (AC4 fourth elements) as it
// was, the source unchanged and every guard intact.
template <class S, class D, class Call>
void SweepPixels(const char* name, Call call, const PixelRef<S, D>& ref, int srcCh, int dstCh,
                 const std::function<void(S*, int)>& fill = nullptr, int dstOut = 3,
                 const moxtest::SweepAxes& axes = ModelAxes()) {
  moxtest::Sweep(name, axes, [&](const moxtest::Zone& z) {
    const int sb = z.w * srcCh * int(sizeof(S)), db = z.w * dstCh * int(sizeof(D));
    moxtest::Plane src = z.src(sb, z.h), dst = z.dst(db, z.h);
    if (fill)
      for (int y = 0; y < z.h; ++y)
        for (int x = 0; x < z.w; ++x) {
          S px[4];
          std::memcpy(px, src.row(y) + size_t(x) * srcCh * sizeof(S), srcCh * sizeof(S));
          fill(px, y * z.w + x);
          std::memcpy(src.row(y) + size_t(x) * srcCh * sizeof(S), px, srcCh * sizeof(S));
        }
    const std::vector<uint8_t> in = src.region();
    std::vector<uint8_t> want = dst.region();
    for (int y = 0; y < z.h; ++y)
      for (int x = 0; x < z.w; ++x) {
        S px[4];
        std::memcpy(px, in.data() + size_t(y) * sb + size_t(x) * srcCh * sizeof(S),
                    srcCh * sizeof(S));
        D out[4];
        DstRowAddressSlot() = reinterpret_cast<uintptr_t>(dst.row(y));
        ref(px, out, x, z.w);
        std::memcpy(want.data() + size_t(y) * db + size_t(x) * dstCh * sizeof(D), out,
                    dstOut * sizeof(D));
      }
    ASSERT_EQ(call(reinterpret_cast<const S*>(src.data()), src.pitch(),
                   reinterpret_cast<D*>(dst.data()), dst.pitch(), MoxImageSize{z.w, z.h}),
              moxOk);
    EXPECT_TRUE(moxtest::BytesEqual(dst.region(), want, db, dstCh * int(sizeof(D))));
    EXPECT_TRUE(src.region() == in) << "the source was written";
    EXPECT_TRUE(dst.guardsIntact());
    EXPECT_TRUE(src.guardsIntact());
  });
}

// The odd-pitch cases of a pixel conversion (OddGeometries, a few widths and heights).
template <class S, class D, class Call>
void CheckOddPitches(Call call, const PixelRef<S, D>& ref, int srcCh, int dstCh,
                     const std::function<void(S*, int)>& fill = nullptr, int dstOut = 3,
                     bool bytePitch = false) {
  const auto geos = OddGeometries();
  uint32_t seed = 1;
  for (int w : {1, 5, 9, 17})
    for (size_t i = 0; i < geos.size(); ++i)
      CheckPixels<S, D>(call, ref, srcCh, dstCh, w, 3, geos[i], geos[(i + 1) % geos.size()], seed++,
                        fill, dstOut, bytePitch);
}

// The argument set of a frame export for the error checks: valid operands of 4 x 2 pixels.
template <class S, class D>
struct FrameArgs : moxtest::Watched {
  moxtest::Plane src{64, 2}, dst{64, 2};
  const S* s = nullptr;
  D* d = nullptr;
  MoxImageSize size{4, 2};
  FrameArgs() {
    watch(src);
    watch(dst);
    s = reinterpret_cast<const S*>(src.data());
    d = reinterpret_cast<D*>(dst.data());
  }
};

// The frame's check order: src null, dst null, width below 1, height below 1; nothing written.
template <class S, class D, class Call>
void CheckFrameErrors(const char* name, Call call) {
  using Args = FrameArgs<S, D>;
  const std::vector<moxtest::ErrorStep<Args>> steps = {
      {"src null, width 0",
       [](Args& a) {
         a.s = nullptr;
         a.size.width = 0;
       },
       moxErrNullPointer},
      {"dst null, height 0",
       [](Args& a) {
         a.d = nullptr;
         a.size.height = 0;
       },
       moxErrNullPointer},
      {"width 0", [](Args& a) { a.size.width = 0; }, moxErrBadSize},
      {"width -3, height 0",
       [](Args& a) {
         a.size = {-3, 0};
       },
       moxErrBadSize},
      {"height 0", [](Args& a) { a.size.height = 0; }, moxErrBadSize},
      {"height -1", [](Args& a) { a.size.height = -1; }, moxErrBadSize},
  };
  moxtest::CheckErrorOrder<Args>(
      name, steps, [] { return Args(); },
      [&](Args& a) { return call(a.s, a.src.pitch(), a.d, a.dst.pitch(), a.size); });
}

// ---- the per-pixel exports of a family ---------------------------------------------------------

template <class T>
using ModelFn = MoxResult (*)(const T*, int, T*, int, MoxImageSize);

// One export of a family (C3 or AC4, forward or inverse) as the family tests see it.
template <class T>
struct ModelExport {
  const char* name;
  ModelFn<T> fn;
  int ch;
  bool forward;
};
// The direction of an export, for ModelExport::forward.
inline constexpr bool kForward = true, kInverse = false;

// The table entry of the export `fn` (its name written once): {"fn", fn, ch, dir}.
#define MODELTEST_EXPORT(fn, ch, dir) \
  { #fn, fn, ch, ::modeltest::dir }

// Converts one row of `w` copies of the pixel `px` (fourth source elements 9) into a row whose
// elements start as 7, and returns it.
template <class T>
std::vector<T> ConvertRow(ModelFn<T> fn, int ch, const std::vector<T>& px, int w) {
  std::vector<T> src, dst(size_t(w) * ch, T(7));
  for (int x = 0; x < w; ++x)
    for (int k = 0; k < ch; ++k) src.push_back(k < 3 ? px[k] : T(9));
  const int pitch = int(sizeof(T)) * ch * w;
  EXPECT_EQ(fn(src.data(), pitch, dst.data(), pitch, MoxImageSize{w, 1}), moxOk);
  return dst;
}

// The first three elements of pixel x of a row.
template <class T>
std::vector<T> PixelAt(const std::vector<T>& row, int ch, int x) {
  return {row[size_t(x) * ch], row[size_t(x) * ch + 1], row[size_t(x) * ch + 2]};
}

// Expects `want` for the pixel `in` at every position of rows of widths in both zones (body and
// tail), and AC4 fourth elements unchanged.
template <class T>
void ExpectEveryPixel(ModelFn<T> fn, int ch, const std::vector<T>& in, const std::vector<T>& want) {
  for (int w : {1, 4, 5, 8, 9}) {
    const std::vector<T> row = ConvertRow(fn, ch, in, w);
    for (int x = 0; x < w; ++x) {
      EXPECT_EQ(PixelAt(row, ch, x), want) << "w " << w << " x " << x;
      if (ch == 4) EXPECT_EQ(row[size_t(x) * 4 + 3], T(7));
    }
  }
}

// Float test data: values in -0.25..1.25 and, one element in eight, a special value (NaN,
// infinities, signed zeros, 1, just above 1, tiny and huge).
inline void SpecialFloats(float* px, int i) {
  static const float kSpecial[] = {std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity(),
                                   -0.0f,
                                   0.0f,
                                   1.0f,
                                   1.0000001f,
                                   -1e-30f,
                                   1e30f};
  moxtest::Rng rng(uint32_t(i) * 31u + 5u);
  for (int k = 0; k < 3; ++k) {
    const uint32_t r = rng.next();
    px[k] = (r & 7) == 0 ? kSpecial[(r >> 3) % 9] : float((r >> 8) % 30001) / 20000.0f - 0.25f;
  }
}

// The reference sweep and the odd pitches of one export.
template <class T>
void SweepExport(const ModelExport<T>& e, const PixelRef<T>& ref,
                 const std::function<void(T*, int)>& fill = nullptr) {
  SweepPixels<T, T>(e.name, e.fn, ref, e.ch, e.ch, fill);
  SCOPED_TRACE(e.name);
  CheckOddPitches<T, T>(e.fn, ref, e.ch, e.ch, fill);
}

// The frame's error order for every export of the tables.
template <class T, size_t N, class... More>
void CheckFamilyErrors(const ModelExport<T> (&table)[N], const More&... more) {
  for (const auto& e : table) CheckFrameErrors<T, T>(e.name, e.fn);
  if constexpr (sizeof...(More) > 0) CheckFamilyErrors(more...);
}

// Every 8-bit RGB colour once, as a 4096 x 4096 C3 image (rows packed): R = i >> 16,
// G = (i >> 8) & 255, B = i & 255 for pixel i.
inline std::vector<uint8_t> AllColours8u() {
  std::vector<uint8_t> rgb(size_t(3) << 24);
  for (size_t i = 0; i < (size_t(1) << 24); ++i) {
    rgb[3 * i] = uint8_t(i >> 16);
    rgb[3 * i + 1] = uint8_t(i >> 8);
    rgb[3 * i + 2] = uint8_t(i);
  }
  return rgb;
}

// The largest channel difference between two images of equal size.
inline int LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const int d = a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
    worst = d > worst ? d : worst;
  }
  return worst;
}

}  // namespace modeltest

#endif
