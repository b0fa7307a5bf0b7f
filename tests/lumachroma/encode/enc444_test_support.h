// Test support for the 4:4:4 encoders (RGB to YCbCr, RGB to YUV): operands of every layout on
// guarded planes, expected images built from per-pixel reference forms and a pixel-zone rule,
// and the sweeps every export runs through.
#ifndef MOXCC_TESTS_LUMACHROMA_ENCODE_ENC444_TEST_SUPPORT_H
#define MOXCC_TESTS_LUMACHROMA_ENCODE_ENC444_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"
#include "tests/lumachroma/encode/enc_reference.h"

namespace enc444test {

using moxtest::Pitch;
using moxtest::Plane;

// Floor division (toward minus infinity) of a by a positive d.
inline int64_t FloorDiv(int64_t a, int64_t d) {
  int64_t q = a / d;
  if (a % d != 0 && a < 0) --q;
  return q;
}
using enctest::Clamp8;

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

  Operand(Layout l, int width, int height, Pitch kind, int misalign, uint32_t seed,
          moxtest::Guard guard = moxtest::Guard::Bytes, const std::string& name = "operand")
      : layout(l), w(width), h(height) {
    for (int k = 0; k < PlaneCount(l); ++k) {
      planes.emplace_back(width * BytesPerPixel(l), height, kind, misalign,
                          seed * 31u + 17u * k + 1u, 0, guard);
      planes.back().setName(PlaneCount(l) > 1 ? name + " " + std::to_string(k) : name);
    }
    for (auto& p : planes) ptrs.push_back(p.data());
  }
  int pitch() const { return planes[0].pitch(); }
  uint8_t* data() { return planes[0].data(); }
  uint8_t* const* arr() { return ptrs.data(); }
  const uint8_t* const* carr() { return const_cast<const uint8_t* const*>(ptrs.data()); }
  void fill(uint32_t seed) {
    for (size_t k = 0; k < planes.size(); ++k)
      planes[k].fill(seed + 101u * static_cast<uint32_t>(k));
  }
  std::vector<std::vector<uint8_t>> regions() const {
    std::vector<std::vector<uint8_t>> r;
    for (const auto& p : planes) r.push_back(p.region());
    return r;
  }
  ::testing::AssertionResult guardsIntact() const {
    for (const auto& p : planes)
      if (::testing::AssertionResult r = p.guardsIntact(); !r) return r;
    return ::testing::AssertionSuccess();
  }
  void snapshot() {
    for (auto& p : planes) p.snapshot();
  }
  ::testing::AssertionResult unchanged() const {
    for (const auto& p : planes)
      if (::testing::AssertionResult r = p.unchanged(); !r) return r;
    return ::testing::AssertionSuccess();
  }
  // Channel c (0..3) of pixel (x, y).
  uint8_t& at(int x, int y, int c) {
    if (PlaneCount(layout) > 1) return planes[c].row(y)[x];
    return planes[0].row(y)[BytesPerPixel(layout) * x + c];
  }
};

// The export's layouts and its zones: pixels 0..block*floor(w/block)-1 by blockForm, the rest by
// tailForm; block 0 means every pixel by tailForm. A table row names each part:
// From(Layout::C3).To(Layout::P3).BlocksOf(8, RefA).RestBy(RefScalar), or .RestBy alone.
struct Forms {
  Layout src = Layout::C3, dst = Layout::C3;
  int block = 0;
  FormFn blockForm = nullptr, tailForm = nullptr;
  Forms To(Layout d) const {
    Forms f = *this;
    f.dst = d;
    return f;
  }
  Forms BlocksOf(int n, FormFn form) const {
    Forms f = *this;
    f.block = n;
    f.blockForm = form;
    return f;
  }
  Forms RestBy(FormFn form) const {
    Forms f = *this;
    f.tailForm = form;
    return f;
  }
};
inline Forms From(Layout src) {
  Forms f;
  f.src = src;
  return f;
}

// Argument helpers for the call wrappers: a null operand stands for a null pointer (or array).
inline uint8_t* Ptr(Operand* o) { return o ? o->data() : nullptr; }
inline uint8_t* const* Arr(Operand* o) { return o ? o->arr() : nullptr; }
inline const uint8_t* const* CArr(Operand* o) { return o ? o->carr() : nullptr; }
inline int PitchOf(Operand* o) { return o ? o->pitch() : 64; }

using Call = MoxResult(Operand* s, Operand* d, MoxImageSize size);
using Export = moxtest::Export<Call, Forms>;

// The call of each of the three argument shapes (pixels to pixels, pixels to planes, planes to
// planes) on operands.
inline std::function<Call> Adapt(MoxResult (*f)(const Mox8u*, int, Mox8u*, int, MoxImageSize)) {
  return [f](Operand* s, Operand* d, MoxImageSize z) {
    return f(Ptr(s), PitchOf(s), Ptr(d), PitchOf(d), z);
  };
}
inline std::function<Call> Adapt(MoxResult (*f)(const Mox8u*, int, Mox8u* const*, int,
                                                MoxImageSize)) {
  return [f](Operand* s, Operand* d, MoxImageSize z) {
    return f(Ptr(s), PitchOf(s), Arr(d), PitchOf(d), z);
  };
}
inline std::function<Call> Adapt(MoxResult (*f)(const Mox8u* const*, int, Mox8u* const*, int,
                                                MoxImageSize)) {
  return [f](Operand* s, Operand* d, MoxImageSize z) {
    return f(CArr(s), PitchOf(s), Arr(d), PitchOf(d), z);
  };
}

// The export of `all` called `name` (the test program stops on a name not in the list).
inline const Export& Find(const std::vector<Export>& all, const char* name) {
  for (const Export& e : all)
    if (std::string(e.name) == name) return e;
  ADD_FAILURE() << "no export " << name;
  std::abort();
}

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

inline ::testing::AssertionResult SameImages(const Export& e,
                                             const std::vector<std::vector<uint8_t>>& got,
                                             const std::vector<std::vector<uint8_t>>& want, int w) {
  for (size_t k = 0; k < want.size(); ++k) {
    const int bpp = PlaneCount(e.dst) > 1 ? 1 : BytesPerPixel(e.dst);
    ::testing::AssertionResult r = moxtest::BytesEqual(got[k], want[k], w * bpp, bpp);
    if (!r) return r << " (destination plane " << k << ")";
  }
  return ::testing::AssertionSuccess();
}

// One call on fresh random operands, checked byte for byte and for guard bytes.
inline void CheckCase(const Export& e, const moxtest::Zone& z) {
  Operand s(e.src, z.w, z.h, z.pitch, z.misalign.src, z.seed, z.guard, "src");
  Operand d(e.dst, z.w, z.h, z.pitch, z.misalign.dst, z.seed + 1000u, z.guard, "dst");
  s.fill(z.seed + 7u);
  const auto want = Expected(e, s, d);
  ASSERT_EQ(e.call(&s, &d, MoxImageSize{z.w, z.h}), moxOk);
  EXPECT_TRUE(SameImages(e, d.regions(), want, z.w));
  EXPECT_TRUE(s.guardsIntact()) << "source written";
  EXPECT_TRUE(d.guardsIntact()) << "destination written outside the region";
}

// Zone widths x heights x pitch kinds x misalignments x guard modes.
inline void Sweep(const Export& e) {
  moxtest::Sweep(e.name, moxtest::SweepAxes{}, [&](const moxtest::Zone& z) { CheckCase(e, z); });
}

// Each colour at a block position (pixel 0) and at the last, scalar, position of a row of width
// 17 (16-pixel blocks) or 9 (8-pixel blocks, or none); value(i, form) is colour i's worked value
// in that form.
inline void WorkedExamples(const std::vector<Export>& all,
                           const std::vector<std::array<int, 3>>& colours,
                           const std::function<Px(size_t, FormFn)>& value) {
  for (const Export& e : all)
    moxtest::ForBothPaths(e.name, [&](int) {
      const int w = e.block == 16 ? 17 : 9;
      for (size_t i = 0; i < colours.size(); ++i) {
        const std::array<int, 3>& c = colours[i];
        SCOPED_TRACE(std::string(e.name) + " " + std::to_string(c[0]) + "," + std::to_string(c[1]) +
                     "," + std::to_string(c[2]));
        Operand s(e.src, w, 1, Pitch::Padded, 3, 11);
        Operand d(e.dst, w, 1, Pitch::Padded, 5, 12);
        for (int x = 0; x < w; ++x)
          for (int k = 0; k < 3; ++k) s.at(x, 0, k) = static_cast<uint8_t>(c[k]);
        ASSERT_EQ(e.call(&s, &d, MoxImageSize{w, 1}), moxOk);
        const Px first{d.at(0, 0, 0), d.at(0, 0, 1), d.at(0, 0, 2)};
        const Px last{d.at(w - 1, 0, 0), d.at(w - 1, 0, 1), d.at(w - 1, 0, 2)};
        EXPECT_EQ(first, value(i, e.block == 0 ? e.tailForm : e.blockForm));
        EXPECT_EQ(last, value(i, e.tailForm));
      }
    });
}

// Every (R, G, B) triple through the export at width w: 256 calls of 65536 pixels (pixel k of a
// call holds G = (k >> 8) & 255, B = k & 255, R fixed), each checked against the zone forms.
inline void Exhaustive(const Export& e, int w) {
  SCOPED_TRACE(std::string(e.name) + " all triples at width " + std::to_string(w));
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
        if (BytesPerPixel(e.src) == 4 || PlaneCount(e.src) == 4)
          s.at(x, y, 3) = static_cast<uint8_t>(k * 7 + r);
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

// Valid arguments of an argument-check case, on guarded operands.
struct ErrorArgs : moxtest::Watched {
  Operand s, d;
  bool nullS = false, nullD = false;
  MoxImageSize size{8, 2};
  explicit ErrorArgs(const Export& e)
      : s(e.src, 8, 2, Pitch::Padded, 0, 3, moxtest::Guard::Bytes, "src"),
        d(e.dst, 8, 2, Pitch::Padded, 0, 4, moxtest::Guard::Bytes, "dst") {
    for (Plane& p : s.planes) watch(p);
    for (Plane& p : d.planes) watch(p);
  }
};

inline void CheckErrors(const Export& e, const std::vector<ErrorCase>& cases) {
  std::vector<moxtest::ErrorStep<ErrorArgs>> steps;
  for (const ErrorCase& c : cases)
    steps.push_back({c.what,
                     [c](ErrorArgs& a) {
                       a.size = MoxImageSize{c.w, c.h};
                       a.nullS = c.nullSrc == 0;
                       a.nullD = c.nullDst == 0;
                       if (c.nullSrc >= 1) a.s.ptrs[c.nullSrc - 1] = nullptr;
                       if (c.nullDst >= 1) a.d.ptrs[c.nullDst - 1] = nullptr;
                     },
                     c.want});
  moxtest::CheckErrorOrder(
      e.name, steps, [&] { return ErrorArgs(e); },
      [&](ErrorArgs& a) {
        return e.call(a.nullS ? nullptr : &a.s, a.nullD ? nullptr : &a.d, a.size);
      });
}

}  // namespace enc444test

#endif
