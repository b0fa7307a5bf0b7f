// Test support for the 4:4:4 encoders (RGB to YCbCr, RGB to YUV): operands of every layout on
// guarded planes, expected images built from per-pixel reference forms and a pixel-zone rule,
// and the sweeps every export runs through.
#ifndef MOXCC_TESTS_LUMACHROMA_ENCODE_ENC444_TEST_SUPPORT_H
#define MOXCC_TESTS_LUMACHROMA_ENCODE_ENC444_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"

namespace enc444test {

using moxtest::Pitch;
using moxtest::Plane;

// Floor division (toward minus infinity) of a by a positive d.
inline int64_t FloorDiv(int64_t a, int64_t d) {
  int64_t q = a / d;
  if (a % d != 0 && a < 0) --q;
  return q;
}
inline int Sat(int64_t v) { return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v)); }

struct Px {
  int c0, c1, c2;
  bool operator==(const Px& o) const { return c0 == o.c0 && c1 == o.c1 && c2 == o.c2; }
};
inline std::ostream& operator<<(std::ostream& os, const Px& p) {
  return os << "(" << p.c0 << ", " << p.c1 << ", " << p.c2 << ")";
}
using FormFn = Px (*)(int r, int g, int b);

enum class Layout { C3, AC4, P3, P4 };

inline int BytesPerPixel(Layout l) { return l == Layout::C3 ? 3 : (l == Layout::AC4 ? 4 : 1); }
inline int PlaneCount(Layout l) { return l == Layout::P3 ? 3 : (l == Layout::P4 ? 4 : 1); }

// An operand of w x h pixels: one guarded plane for interleaved layouts, three or four planes of
// the same geometry for planar ones.
struct Operand {
  Layout layout;
  int w, h;
  std::vector<Plane> planes;
  std::vector<uint8_t*> ptrs;

  Operand(Layout l, int width, int height, Pitch kind, int misalign, uint32_t seed)
      : layout(l), w(width), h(height) {
    for (int k = 0; k < PlaneCount(l); ++k)
      planes.emplace_back(width * BytesPerPixel(l), height, kind, misalign, seed * 31u + 17u * k + 1u);
    for (auto& p : planes) ptrs.push_back(p.data());
  }
  int pitch() const { return planes[0].pitch(); }
  uint8_t* data() { return planes[0].data(); }
  uint8_t* const* arr() { return ptrs.data(); }
  const uint8_t* const* carr() { return const_cast<const uint8_t* const*>(ptrs.data()); }
  void fill(uint32_t seed) {
    for (size_t k = 0; k < planes.size(); ++k) planes[k].fill(seed + 101u * static_cast<uint32_t>(k));
  }
  std::vector<std::vector<uint8_t>> regions() const {
    std::vector<std::vector<uint8_t>> r;
    for (const auto& p : planes) r.push_back(p.region());
    return r;
  }
  bool guardsIntact() const {
    for (const auto& p : planes)
      if (!p.guardsIntact()) return false;
    return true;
  }
  void snapshot() {
    for (auto& p : planes) p.snapshot();
  }
  bool unchanged() const {
    for (const auto& p : planes)
      if (!p.unchanged()) return false;
    return true;
  }
  // Channel c (0..3) of pixel (x, y).
  uint8_t& at(int x, int y, int c) {
    if (PlaneCount(layout) > 1) return planes[c].row(y)[x];
    return planes[0].row(y)[BytesPerPixel(layout) * x + c];
  }
};

// The export under test: its layouts, its zones (pixels 0..block*floor(w/block)-1 by blockForm,
// the rest by tailForm; block 0 means every pixel by tailForm) and how to call it.
struct Export {
  std::string name;
  Layout src, dst;
  int block;
  FormFn blockForm, tailForm;
  std::function<MoxResult(Operand* s, Operand* d, MoxImageSize size)> call;
};

inline FormFn FormAt(const Export& e, int x, int w) {
  const int n = e.block == 0 ? 0 : w / e.block * e.block;
  return x < n ? e.blockForm : e.tailForm;
}

// Expected destination regions, from the source and the destination's contents before the call
// (an AC4 destination keeps its fourth byte; a P4 destination gets the source's fourth byte).
inline std::vector<std::vector<uint8_t>> Expected(const Export& e, Operand& s, Operand& d) {
  std::vector<std::vector<uint8_t>> want = d.regions();
  const int bpp = BytesPerPixel(e.dst);
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      const Px v = FormAt(e, x, s.w)(s.at(x, y, 0), s.at(x, y, 1), s.at(x, y, 2));
      const int o[3] = {v.c0, v.c1, v.c2};
      for (int c = 0; c < 3; ++c) {
        if (PlaneCount(e.dst) > 1)
          want[c][static_cast<size_t>(y) * s.w + x] = static_cast<uint8_t>(o[c]);
        else
          want[0][(static_cast<size_t>(y) * s.w + x) * bpp + c] = static_cast<uint8_t>(o[c]);
      }
      if (e.dst == Layout::P4) want[3][static_cast<size_t>(y) * s.w + x] = s.at(x, y, 3);
    }
  return want;
}

inline ::testing::AssertionResult SameImages(const Export& e, const std::vector<std::vector<uint8_t>>& got,
                                             const std::vector<std::vector<uint8_t>>& want, int w) {
  for (size_t k = 0; k < want.size(); ++k) {
    const int bpp = PlaneCount(e.dst) > 1 ? 1 : BytesPerPixel(e.dst);
    ::testing::AssertionResult r = moxtest::BytesEqual(got[k], want[k], w * bpp, bpp);
    if (!r) return r << " (destination plane " << k << ")";
  }
  return ::testing::AssertionSuccess();
}

// One call on fresh random operands, checked byte for byte and for guard bytes.
inline void CheckCase(const Export& e, int w, int h, Pitch kind, int srcMis, int dstMis, uint32_t seed) {
  SCOPED_TRACE(e.name + " w=" + std::to_string(w) + " h=" + std::to_string(h) + " pitch=" +
               moxtest::PitchName(kind) + " misalign=" + std::to_string(srcMis) + "/" + std::to_string(dstMis));
  Operand s(e.src, w, h, kind, srcMis, seed);
  Operand d(e.dst, w, h, kind, dstMis, seed + 1000u);
  s.fill(seed + 7u);
  const auto want = Expected(e, s, d);
  ASSERT_EQ(e.call(&s, &d, MoxImageSize{w, h}), moxOk);
  EXPECT_TRUE(SameImages(e, d.regions(), want, w));
  EXPECT_TRUE(s.guardsIntact()) << "source written";
  EXPECT_TRUE(d.guardsIntact()) << "destination written outside the region";
}

// Zone widths x heights x pitch kinds x misalignments, on both code paths.
inline void Sweep(const Export& e) {
  const int mis[][2] = {{0, 0}, {1, 3}, {8, 0}, {0, 13}, {15, 15}};
  moxtest::ForBothPaths([&](int path) {
    uint32_t seed = 1u + 977u * static_cast<uint32_t>(path);
    for (int w : moxtest::ZoneWidths())
      for (int h : {1, 3})
        for (Pitch kind : moxtest::AllPitches())
          for (const auto& m : mis) {
            CheckCase(e, w, h, kind, m[0], m[1], seed++);
            if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) return;
          }
  });
}

// Every (R, G, B) triple through the export at width w: 256 calls of 65536 pixels (pixel k of a
// call holds G = (k >> 8) & 255, B = k & 255, R fixed), each checked against the zone forms.
inline void Exhaustive(const Export& e, int w) {
  SCOPED_TRACE(e.name + " all triples at width " + std::to_string(w));
  const int h = (65536 + w - 1) / w;
  Operand s(e.src, w, h, Pitch::Padded, 0, 5);
  Operand d(e.dst, w, h, Pitch::Padded, 0, 6);
  for (int r = 0; r < 256; ++r) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int k = (y * w + x) & 0xffff;
        s.at(x, y, 0) = static_cast<uint8_t>(r);
        s.at(x, y, 1) = static_cast<uint8_t>(k >> 8);
        s.at(x, y, 2) = static_cast<uint8_t>(k);
        if (BytesPerPixel(e.src) == 4 || PlaneCount(e.src) == 4) s.at(x, y, 3) = static_cast<uint8_t>(k * 7 + r);
      }
    const auto want = Expected(e, s, d);
    ASSERT_EQ(e.call(&s, &d, MoxImageSize{w, h}), moxOk);
    ASSERT_TRUE(SameImages(e, d.regions(), want, w)) << "R = " << r;
  }
}

// One argument-check case: what to break and the result wanted; nothing may be written.
struct ErrorCase {
  const char* what;
  int w, h;
  int nullSrc;  // -1 none, 0 the pointer (or array), 1 + k plane pointer k
  int nullDst;
  MoxResult want;
};

inline void CheckErrors(const Export& e, const std::vector<ErrorCase>& cases) {
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(e.name + ": " + c.what);
    Operand s(e.src, 8, 2, Pitch::Padded, 0, 3);
    Operand d(e.dst, 8, 2, Pitch::Padded, 0, 4);
    if (c.nullSrc >= 1) s.ptrs[c.nullSrc - 1] = nullptr;
    if (c.nullDst >= 1) d.ptrs[c.nullDst - 1] = nullptr;
    s.snapshot();
    d.snapshot();
    const MoxResult got = e.call(c.nullSrc == 0 ? nullptr : &s, c.nullDst == 0 ? nullptr : &d,
                                 MoxImageSize{c.w, c.h});
    EXPECT_EQ(got, c.want);
    EXPECT_TRUE(d.unchanged()) << "destination written on an error";
    EXPECT_TRUE(s.unchanged());
  }
}

// Argument helpers for the call wrappers: a null operand stands for a null pointer (or array).
inline uint8_t* Ptr(Operand* o) { return o ? o->data() : nullptr; }
inline uint8_t* const* Arr(Operand* o) { return o ? o->arr() : nullptr; }
inline const uint8_t* const* CArr(Operand* o) { return o ? o->carr() : nullptr; }
inline int PitchOf(Operand* o) { return o ? o->pitch() : 64; }

}  // namespace enc444test

#endif
