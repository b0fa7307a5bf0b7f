// Test support for the 4:2:2 encoders (RGB/BGR to YCbCr, YCrCb and YUV 4:2:2): source images of
// every layout on guarded planes, floor-shift helpers for the scalar references, and packed /
// planar expected images.
#ifndef MOXCC_TESTS_LUMACHROMA_ENCODE_ENC422_TEST_SUPPORT_H
#define MOXCC_TESTS_LUMACHROMA_ENCODE_ENC422_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"
#include "support/reference_math.h"
#include "tests/lumachroma/encode/enc_reference.h"

namespace enc422test {

using moxtest::Pitch;
using moxtest::Plane;

using enctest::Clamp8;
using moxtest::FloorShr;

struct Rgb {
  int r, g, b;
};
using Row = std::vector<Rgb>;
using Image = std::vector<Row>;

enum class Src { RGB, BGR, BGRA, Planar };

inline int SrcBytesPerPixel(Src s) {
  return s == Src::RGB || s == Src::BGR ? 3 : (s == Src::BGRA ? 4 : 1);
}

// A w x h source operand of random contents (alpha bytes included) on guarded planes.
struct Source {
  Src layout;
  int w, h;
  std::vector<Plane> planes;
  std::vector<const uint8_t*> ptrs;

  Source(Src l, int width, int height, Pitch kind, int misalign, uint32_t seed,
         moxtest::Guard guard = moxtest::Guard::Bytes)
      : layout(l), w(width), h(height) {
    const int n = l == Src::Planar ? 3 : 1;
    for (int k = 0; k < n; ++k) {
      planes.emplace_back(width * SrcBytesPerPixel(l), height, kind, misalign,
                          seed * 7u + 3u * k + 1u, 0, guard);
      planes.back().setName(n > 1 ? "src " + std::to_string(k) : std::string("src"));
      planes.back().fill(seed * 13u + 5u * k + 2u);
    }
    for (auto& p : planes) ptrs.push_back(p.data());
  }
  const uint8_t* data() const { return ptrs[0]; }
  const uint8_t* const* arr() const { return ptrs.data(); }
  int pitch() const { return planes[0].pitch(); }

  Rgb at(int x, int y) const {
    switch (layout) {
      case Src::RGB: {
        const uint8_t* p = planes[0].row(y) + 3 * x;
        return {p[0], p[1], p[2]};
      }
      case Src::BGR: {
        const uint8_t* p = planes[0].row(y) + 3 * x;
        return {p[2], p[1], p[0]};
      }
      case Src::BGRA: {
        const uint8_t* p = planes[0].row(y) + 4 * x;
        return {p[2], p[1], p[0]};
      }
      default:
        return {planes[0].row(y)[x], planes[1].row(y)[x], planes[2].row(y)[x]};
    }
  }
  void set(int x, int y, Rgb c) {
    switch (layout) {
      case Src::RGB: {
        uint8_t* p = planes[0].row(y) + 3 * x;
        p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b);
        break;
      }
      case Src::BGR: {
        uint8_t* p = planes[0].row(y) + 3 * x;
        p[2] = uint8_t(c.r), p[1] = uint8_t(c.g), p[0] = uint8_t(c.b);
        break;
      }
      case Src::BGRA: {
        uint8_t* p = planes[0].row(y) + 4 * x;
        p[2] = uint8_t(c.r), p[1] = uint8_t(c.g), p[0] = uint8_t(c.b);
        break;
      }
      default:
        planes[0].row(y)[x] = uint8_t(c.r);
        planes[1].row(y)[x] = uint8_t(c.g);
        planes[2].row(y)[x] = uint8_t(c.b);
    }
  }
  void fillColour(Rgb c) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) set(x, y, c);
  }
  Image pixels() const {
    Image img(h, Row(w));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img[y][x] = at(x, y);
    return img;
  }
};

// Three destination planes with their pointer and pitch arrays.
struct Dst3 {
  std::vector<Plane> planes;
  std::vector<uint8_t*> ptrs;
  std::vector<int> pitches;
  Dst3(int yBytes, int cBytes, int rows, Pitch kind, int misalign, uint32_t seed,
       moxtest::Guard guard = moxtest::Guard::Bytes) {
    planes.emplace_back(yBytes, rows, kind, misalign, seed + 101u, 0, guard);
    planes.emplace_back(cBytes, rows, kind, misalign, seed + 202u, 0, guard);
    planes.emplace_back(cBytes, rows, kind, misalign, seed + 303u, 0, guard);
    planes[0].setName("Y plane");
    planes[1].setName("first chroma plane");
    planes[2].setName("second chroma plane");
    for (auto& p : planes) {
      ptrs.push_back(p.data());
      pitches.push_back(p.pitch());
    }
  }
  uint8_t* const* arr() { return ptrs.data(); }
  const int* pitch() const { return pitches.data(); }
  ::testing::AssertionResult guardsIntact() const {
    for (auto& p : planes)
      if (auto r = p.guardsIntact(); !r) return r;
    return ::testing::AssertionSuccess();
  }
  void snapshot() {
    for (auto& p : planes) p.snapshot();
  }
  ::testing::AssertionResult unchanged() const {
    for (auto& p : planes)
      if (auto r = p.unchanged(); !r) return r;
    return ::testing::AssertionSuccess();
  }
};

// Valid arguments of an argument-check case: a 4 x 2 source of the given layout, three
// destination planes (4, 2 and 2 bytes a row) and a packed destination of 8 bytes a row; a step
// nulls pointers and sets the size.
struct ErrorArgs : moxtest::Watched {
  Source src;
  Dst3 planes;
  Plane packed;
  const uint8_t* s;
  const uint8_t* sp[3];
  uint8_t* d[3];
  uint8_t* dc;
  bool nullSrcArr = false, nullDstArr = false, nullPitch = false;
  MoxImageSize size{4, 2};
  explicit ErrorArgs(Src layout)
      : src(layout, 4, 2, Pitch::Padded, 0, 1),
        planes(4, 2, 2, Pitch::Padded, 0, 2),
        packed(8, 2),
        s(src.data()),
        sp{src.ptrs[0], src.ptrs.size() > 1 ? src.ptrs[1] : nullptr,
           src.ptrs.size() > 2 ? src.ptrs[2] : nullptr},
        d{planes.ptrs[0], planes.ptrs[1], planes.ptrs[2]},
        dc(packed.data()) {
    for (Plane& p : src.planes) watch(p);
    for (Plane& p : planes.planes) watch(p);
    watch(packed);
  }
  const uint8_t* const* srcArr() const { return nullSrcArr ? nullptr : sp; }
  uint8_t* const* dstArr() const { return nullDstArr ? nullptr : d; }
  const int* pitches() const { return nullPitch ? nullptr : planes.pitch(); }
};
using ErrorStep = moxtest::ErrorStep<ErrorArgs>;

// A step: `mutate` breaks the arguments, then the size is set.
inline ErrorStep Step(const std::string& what, MoxImageSize z, MoxResult want,
                      std::function<void(ErrorArgs&)> mutate = nullptr) {
  return {what + ", size " + std::to_string(z.width) + "x" + std::to_string(z.height),
          [z, mutate](ErrorArgs& a) {
            if (mutate) mutate(a);
            a.size = z;
          },
          want};
}
inline void NullSrc(ErrorArgs& a) { a.s = nullptr, a.nullSrcArr = true; }
inline void NullDst(ErrorArgs& a) { a.dc = nullptr, a.nullDstArr = true; }
inline void NullPitch(ErrorArgs& a) { a.nullPitch = true; }
inline std::function<void(ErrorArgs&)> NullDstPlane(int k) {
  return [k](ErrorArgs& a) { a.d[k] = nullptr; };
}
inline std::function<void(ErrorArgs&)> NullSrcPlane(int k) {
  return [k](ErrorArgs& a) { a.sp[k] = nullptr; };
}

// Expected planar output: Y rows of w bytes, chroma rows of cw bytes; bytes a form leaves alone
// are given as -1 and taken from the destination's current contents.
struct Planar3 {
  std::vector<std::vector<int>> y, c1, c2;
};

inline std::vector<uint8_t> Merge(const std::vector<std::vector<int>>& want, const Plane& p) {
  std::vector<uint8_t> cur = p.region();
  const int rb = p.rowBytes();
  for (size_t r = 0; r < want.size(); ++r)
    for (int i = 0; i < rb; ++i)
      if (want[r][i] >= 0) cur[r * rb + i] = static_cast<uint8_t>(want[r][i]);
  return cur;
}

inline ::testing::AssertionResult PlanesEqual(const Dst3& d, const Planar3& want) {
  const std::vector<std::vector<int>>* w[3] = {&want.y, &want.c1, &want.c2};
  const char* names[3] = {"Y plane", "first chroma plane", "second chroma plane"};
  for (int k = 0; k < 3; ++k) {
    auto r = moxtest::BytesEqual(d.planes[k].region(), Merge(*w[k], d.planes[k]),
                                 d.planes[k].rowBytes());
    if (!r) return r << " (" << names[k] << ")";
  }
  return ::testing::AssertionSuccess();
}

inline std::string Where(int w, int h, Pitch kind, int misalign) {
  return "w=" + std::to_string(w) + " h=" + std::to_string(h) +
         " pitch=" + moxtest::PitchName(kind) + " misalign=" + std::to_string(misalign);
}

inline std::vector<int> SweepHeights() { return {1, 2, 3}; }
inline std::vector<int> SweepMisaligns() { return {0, 1, 7, 15}; }

// The page-guard widths of an export's rows: every width from minWidth that ends a row in each
// piece of its row kernel, and the sweep's own widths from minWidth as well. The packed RGB to
// YCbCr / YCrCb rows go in 8-pixel blocks, then pairs and an odd last pixel; every other export
// here goes through the Q15 luma / Q6 chroma rows: 16-pixel blocks over w - w mod 32, one
// 8-pixel block when w mod 16 >= 8, pairs and an odd last pixel.
inline std::vector<int> SweepPageWidths(std::string_view exportName, const std::vector<int>& widths,
                                        int minWidth) {
  const bool packedRgb =
      exportName == "moxiRGBToYCbCr422_8u_C3C2R" || exportName == "moxiRGBToYCrCb422_8u_C3C2R" ||
      exportName == "moxiRGBToYCbCr422_8u_P3C2R" || exportName == "moxiRGBToYCrCb422_8u_P3C2R";
  std::vector<int> out = packedRgb ? moxtest::PageWidths({8, 2, 1}, minWidth)
                                   : moxtest::PageWidths({32, 16, 8, 2, 1}, minWidth);
  for (int w : widths)
    if (w >= minWidth && std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
  return out;
}

// The reference sweep of an export: every width of `widths` from minWidth up x SweepHeights() x
// every pitch kind x SweepMisaligns() with guard bytes, and the widths of SweepPageWidths at the
// same heights and pitch kinds in both guard-page modes; f(zone, w, h, kind, misalign) builds its
// operands in the zone's guard mode. A failure in f ends the sweep.
template <class F>
void ForEachSweepCase(const char* exportName, const std::vector<int>& widths, int minWidth, F&& f) {
  moxtest::SweepAxes axes;
  axes.widths.clear();
  for (int w : widths)
    if (w >= minWidth) axes.widths.push_back(w);
  axes.pageWidths = SweepPageWidths(exportName, widths, minWidth);
  axes.heights = SweepHeights();
  axes.misaligns.clear();
  for (int m : SweepMisaligns()) axes.misaligns.push_back({m, m});
  moxtest::Sweep(exportName, axes,
                 [&](const moxtest::Zone& z) { f(z, z.w, z.h, z.pitch, z.misalign.src); });
}

// ---- BT.601 Q16 scalar forms and the Q15-luma / Q6-chroma block forms -------------------------

inline int YPairQ16(Rgb p) { return enctest::Y601Q16(p.r, p.g, p.b); }
inline int CbSum(int rs, int gs, int bs, int64_t off, int shift) {
  return enctest::Cb601Q16(rs, gs, bs, off, shift);
}
inline int CrSum(int rs, int gs, int bs, int64_t off, int shift) {
  return enctest::Cr601Q16(rs, gs, bs, off, shift);
}
// Q15 luma of the blocks, each product truncated on its own, Q7 with 16.5 offset.
inline int YBlockQ15(Rgb p) {
  return std::min(255, int((FloorShr(p.r * 8422, 8) + FloorShr(p.g * 16515, 8) +
                            FloorShr(p.b * 3212, 8) + 2112) >>
                           7));
}
// Q6 chroma of the blocks from the pair sums.
inline int CbBlockQ6(int rs, int gs, int bs) {
  return int(FloorShr(
      FloorShr(bs * 28770, 11) - FloorShr(rs * 9699, 11) - FloorShr(gs * 19071, 11) + 8200, 6));
}
inline int CrBlockQ6(int rs, int gs, int bs) {
  return int(FloorShr(
      FloorShr(rs * 28770, 11) - FloorShr(gs * 24117, 11) - FloorShr(bs * 4653, 11) + 8200, 6));
}

// One row through the Q15/Q6 zones: blocks over w - w mod 32 pixels plus 8 more when
// w mod 16 >= 8; pairs with 128.125; an odd last pixel with Q16 luma and its own Cb.
struct Q15RowOut {
  std::vector<int> y, cb, cr;
  int lastCb = -1;
};
inline int Q15BlockEnd(int w) { return w - w % 32 + (w % 16 >= 8 ? 8 : 0); }
inline Q15RowOut RefQ15Row(const Row& px) {
  const int w = int(px.size());
  const int blockEnd = Q15BlockEnd(w);
  Q15RowOut o;
  o.y.resize(w);
  for (int x = 0; x + 1 < w; x += 2) {
    const Rgb a = px[x], b = px[x + 1];
    const int rs = a.r + b.r, gs = a.g + b.g, bs = a.b + b.b;
    if (x < blockEnd) {
      o.y[x] = YBlockQ15(a);
      o.y[x + 1] = YBlockQ15(b);
      o.cb.push_back(CbBlockQ6(rs, gs, bs));
      o.cr.push_back(CrBlockQ6(rs, gs, bs));
    } else {
      o.y[x] = YPairQ16(a);
      o.y[x + 1] = YPairQ16(b);
      o.cb.push_back(CbSum(rs, gs, bs, 16793600, 17));
      o.cr.push_back(CrSum(rs, gs, bs, 16793600, 17));
    }
  }
  if (w & 1) {
    const Rgb p = px[w - 1];
    o.y[w - 1] = YPairQ16(p);
    o.lastCb = CbSum(p.r, p.g, p.b, 8396800, 16);
  }
  return o;
}

// Packed Y0 C1 Y1 C2 bytes of one row from per-pixel Y, per-pair chroma and the odd pixel's C1.
inline std::vector<int> PackRow(const std::vector<int>& y, const std::vector<int>& c1,
                                const std::vector<int>& c2, int lastC1) {
  const int w = int(y.size());
  std::vector<int> out(2 * w);
  for (int k = 0; 2 * k + 1 < w; ++k) {
    out[4 * k] = y[2 * k];
    out[4 * k + 1] = c1[k];
    out[4 * k + 2] = y[2 * k + 1];
    out[4 * k + 3] = c2[k];
  }
  if (w & 1) {
    out[2 * w - 2] = y[w - 1];
    out[2 * w - 1] = lastC1;
  }
  return out;
}

inline std::vector<uint8_t> ToBytes(const std::vector<std::vector<int>>& rows) {
  std::vector<uint8_t> out;
  for (auto& r : rows)
    for (int v : r) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// Widths for the Q15 zones: the common zone widths plus those that probe the 32/16/8 rule.
inline std::vector<int> Q15Widths() {
  std::vector<int> w = moxtest::ZoneWidths();
  for (int extra : {24, 40, 47, 48, 56, 72, 88, 95, 96}) w.push_back(extra);
  return w;
}

// Triples t (each channel 0..maxV: colours for single-pixel forms, pair sums for pair forms) at
// the rounding boundaries of linear forms (k . t + off) >> shift: those whose numerator mod
// 2^shift is 0 or 2^shift - 1, where a constant one unit off changes the result. Each form has
// an odd coefficient, so the boundary triples are found by solving for that channel modulo
// 2^shift; up to perForm of them per form, spread over the range.
struct LinForm {
  int kr, kg, kb;
  int64_t off;
  int shift;
};
inline std::vector<Rgb> BoundaryTriples(const std::vector<LinForm>& forms, int maxV,
                                        size_t perForm) {
  std::vector<Rgb> out;
  for (const LinForm& f : forms) {
    const uint64_t mask = (uint64_t{1} << f.shift) - 1;
    const int k[3] = {f.kr, f.kg, f.kb};
    int j = 0;
    while (j < 3 && (k[j] & 1) == 0) ++j;
    if (j == 3) continue;
    const uint64_t kj = static_cast<uint64_t>(int64_t(k[j])) & mask;
    uint64_t inv = 1;  // Newton iteration for the inverse of an odd number modulo 2^shift
    for (int i = 0; i < 6; ++i) inv = (inv * (2 - kj * inv)) & mask;
    const int a = j == 0 ? 1 : 0, b = j == 2 ? 1 : 2;
    std::vector<Rgb> sol;
    for (int u = 0; u <= maxV; ++u)
      for (int v = 0; v <= maxV; ++v)
        for (uint64_t target : {uint64_t{0}, mask}) {
          const int64_t base = int64_t(k[a]) * u + int64_t(k[b]) * v + f.off;
          const uint64_t t = ((target - static_cast<uint64_t>(base)) * inv) & mask;
          if (t > static_cast<uint64_t>(maxV)) continue;
          int c[3];
          c[a] = u, c[b] = v, c[j] = int(t);
          sol.push_back({c[0], c[1], c[2]});
        }
    for (size_t i = 0; i < std::min(perForm, sol.size()); ++i)
      out.push_back(sol[i * sol.size() / std::min(perForm, sol.size())]);
  }
  return out;
}

// Rows of three pixels: a pair whose channel sums are pairSums[y] and a lone last pixel
// singles[y] (both lists repeat as needed).
inline void SetBoundaryRows(Source& s, const std::vector<Rgb>& pairSums,
                            const std::vector<Rgb>& singles) {
  for (int y = 0; y < s.h; ++y) {
    const Rgb t = pairSums[y % pairSums.size()];
    const Rgb a{std::min(255, t.r), std::min(255, t.g), std::min(255, t.b)};
    s.set(0, y, a);
    s.set(1, y, {t.r - a.r, t.g - a.g, t.b - a.b});
    s.set(2, y, singles[y % singles.size()]);
  }
}
inline int BoundaryRows(const std::vector<Rgb>& pairSums, const std::vector<Rgb>& singles) {
  return int(std::max(pairSums.size(), singles.size()));
}

// Boundary colours and pair sums of the BT.601 Q16 scalar forms (luma; single-pixel chroma with
// 128.5 and 128.125; pair chroma with both).
inline const std::vector<Rgb>& YCbCrBoundarySingles() {
  static const std::vector<Rgb> v = BoundaryTriples({{16843, 33030, 6423, 1081344, 16},
                                                     {-9699, -19071, 28770, 8421376, 16},
                                                     {28770, -24117, -4653, 8421376, 16},
                                                     {-9699, -19071, 28770, 8396800, 16}},
                                                    255, 256);
  return v;
}
inline const std::vector<Rgb>& YCbCrBoundaryPairSums() {
  static const std::vector<Rgb> v = BoundaryTriples({{-9699, -19071, 28770, 16842752, 17},
                                                     {28770, -24117, -4653, 16842752, 17},
                                                     {-9699, -19071, 28770, 16793600, 17},
                                                     {28770, -24117, -4653, 16793600, 17}},
                                                    510, 256);
  return v;
}

}  // namespace enc422test

#endif
