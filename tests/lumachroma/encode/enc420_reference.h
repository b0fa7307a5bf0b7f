// Independent scalar model of the RGB/BGR to YCbCr 4:2:0 encoders, and a runner that calls an
// export on guarded planes and compares every byte (written and untouched) with the model.
//
// The vector forms are emulated lane by lane: an unsigned high product is (a*b) >> 16, a rounding
// high product (a*b + 16384) >> 15, with samples placed as v*256 or v*128 and block sums as s*32.
#ifndef MOXCC_TESTS_LUMACHROMA_ENCODE_ENC420_REFERENCE_H
#define MOXCC_TESTS_LUMACHROMA_ENCODE_ENC420_REFERENCE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"
#include "support/reference_math.h"
#include "tests/lumachroma/encode/enc_reference.h"

namespace enc420test {

using moxtest::Pitch;
using moxtest::Plane;

// ---- coefficient sets as the encoders define them ---------------------------------------------

struct CoeffSet {
  // vector form: Q15 luma, luma offset (1/128 units), chroma magnitudes, chroma offset and shift
  int y15[3];
  int yOff;
  int cbPos, cbNegR, cbNegG;  // Cb = P(cbPos,sB) - (P(cbNegR,sR) + P(cbNegG,sG))
  int crPos, crNegG, crNegB;  // Cr = P(crPos,sR) - (P(crNegG,sG) + P(crNegB,sB))
  int cOff, cShift;
  // scalar form: signed Q16 factors
  int y16[3];
  int y16Off;
  int cb16[3], cr16[3];
  bool clamp;  // outputs limited to 1..254
};

inline const CoeffSet& Bt601() {
  static const CoeffSet s{{8422, 16515, 3212},
                          2112,
                          28770,
                          9699,
                          19071,
                          28770,
                          24117,
                          4653,
                          16400,
                          7,
                          {16843, 33030, 6423},
                          1081344,
                          {-9699, -19071, 28770},
                          {28770, -24117, -4653},
                          false};
  return s;
}
inline const CoeffSet& Bt709Csc() {
  static const CoeffSet s{{5997, 20120, 2032},
                          2112,
                          28770,
                          6619,
                          22151,
                          28770,
                          26149,
                          2621,
                          16400,
                          7,
                          {11993, 40239, 4063},
                          1081344,
                          {-6619, -22151, 28770},
                          {28770, -26149, -2621},
                          false};
  return s;
}
inline const CoeffSet& Bt709Hdtv() {
  static const CoeffSet s{{6980, 23429, 2359},
                          64,
                          16744,
                          3834,
                          12911,
                          16744,
                          15204,
                          1540,
                          8224,
                          6,
                          {13959, 46858, 4719},
                          32768,
                          {-7668, -25821, 33489},
                          {33489, -30409, -3080},
                          true};
  return s;
}

enum class Form { Truncating, Rounded };
// Which pixels of a row pair take the vector form, counted here independently of the encoders'
// own statement of the zones (VectorPixels).
enum class Zones {
  ByWidth,   // whole 16-pixel runs, then a 4-pixel run when w mod 8 >= 4
  ByBlocks,  // in blocks of two pixels: whole 8-block runs, then a 4-block run when 4 to 7
             // blocks are left
};

inline int VectorPixels(Zones z, int w) {
  if (z == Zones::ByWidth) {
    int v = w / 16 * 16;
    if (w & 4) v += 4;
    return v;
  }
  const int n = w / 2;
  int v = 2 * (n / 8 * 8);
  if (n & 4) v += 8;
  return v;
}

inline int Mulhu(int a, int b) { return static_cast<int>((uint32_t(a) * uint32_t(b)) >> 16); }
inline int Mulhrs(int a, int b) { return (a * b + 16384) >> 15; }
using enctest::Clamp8;
inline int Clamp1(const CoeffSet& k, int v) { return k.clamp ? std::min(254, std::max(1, v)) : v; }
using moxtest::FloorShr;  // floor division by 2^n for any sign

struct Rgb {
  int r, g, b;
};

inline int LumaScalar(const CoeffSet& k, Rgb p) {
  return Clamp1(k, (k.y16[0] * p.r + k.y16[1] * p.g + k.y16[2] * p.b + k.y16Off) >> 16);
}
inline int LumaTrunc(const CoeffSet& k, Rgb p) {
  const int s =
      Mulhu(p.r * 256, k.y15[0]) + Mulhu(p.g * 256, k.y15[1]) + Mulhu(p.b * 256, k.y15[2]) + k.yOff;
  return Clamp1(k, Clamp8(s >> 7));
}
inline int LumaRounded(Rgb p) {
  const int s = Mulhrs(p.r * 128, 4211) + Mulhrs(p.g * 128, 8258) + Mulhrs(p.b * 128, 1606) + 1026;
  return Clamp8(s >> 6);
}
// Chroma of a block from its sums.
inline void ChromaScalar(const CoeffSet& k, Rgb s, int& cb, int& cr) {
  cb = Clamp1(k, FloorShr(k.cb16[0] * s.r + k.cb16[1] * s.g + k.cb16[2] * s.b + 33587200, 18));
  cr = Clamp1(k, FloorShr(k.cr16[0] * s.r + k.cr16[1] * s.g + k.cr16[2] * s.b + 33587200, 18));
}
inline void ChromaTrunc(const CoeffSet& k, Rgb s, int& cb, int& cr) {
  const int sr = s.r * 32, sg = s.g * 32, sb = s.b * 32;
  const int b = Mulhu(sb, k.cbPos) - (Mulhu(sr, k.cbNegR) + Mulhu(sg, k.cbNegG)) + k.cOff;
  const int r = Mulhu(sr, k.crPos) - (Mulhu(sg, k.crNegG) + Mulhu(sb, k.crNegB)) + k.cOff;
  cb = Clamp1(k, Clamp8(FloorShr(b, k.cShift)));
  cr = Clamp1(k, Clamp8(FloorShr(r, k.cShift)));
}
inline void ChromaRounded(Rgb s, int& cb, int& cr) {
  const int sr = s.r * 32, sg = s.g * 32, sb = s.b * 32;
  cb = Clamp8(FloorShr(Mulhrs(sb, 7193) - Mulhrs(sr, 2425) - Mulhrs(sg, 4768) + 8194, 6));
  cr = Clamp8(FloorShr(Mulhrs(sr, 7193) - Mulhrs(sb, 1163) - Mulhrs(sg, 6029) + 8194, 6));
}

// ---- export descriptions ----------------------------------------------------------------------

using P3Fn = MoxResult (*)(const Mox8u*, int, Mox8u* const*, const int*, MoxImageSize);
using P2Fn = MoxResult (*)(const Mox8u*, int, Mox8u*, int, Mox8u*, int, MoxImageSize);

enum class Checks {
  P3Size2,     // src, dst, dst[0..2], dstPitch null; then width or height < 2
  P2Size2,     // src, dstLuma, dstChroma null; then width or height < 2
  P2Size1,     // dstLuma, dstChroma, src null; then width or height < 1
  P3SizeFirst  // src, dst null; width or height < 1; then dst[0..2], dstPitch null
};

// The entry point of an export, three-plane or two-plane.
struct Entry {
  P3Fn p3;
  P2Fn p2;
};
inline Entry ThreePlanes(P3Fn f) { return {f, nullptr}; }
inline Entry TwoPlanes(P2Fn f) { return {nullptr, f}; }

enum class PixelBytes { kThree = 3, kFour = 4 };
enum class Order { kBgr, kRgb };          // byte order of the source samples
enum class ChromaOrder { kCbCr, kCrCb };  // kCrCb: dst[1] receives Cr, dst[2] Cb

// One export's description; every column of a table row is named by its type.
struct Shape {
  P3Fn p3;  // three-plane form, or null
  P2Fn p2;  // two-plane form, or null
  int bpp;
  bool rgbOrder;  // source bytes R,G,B (else B,G,R)
  bool crFirst;   // dst[1] receives Cr, dst[2] Cb
  const CoeffSet* set;
  Form form;
  Zones zones;
  Checks checks;
  Shape(Entry entry, PixelBytes bytes, Order order, ChromaOrder chroma, const CoeffSet& coeffs,
        Form f, Zones z, Checks c)
      : p3(entry.p3),
        p2(entry.p2),
        bpp(int(bytes)),
        rgbOrder(order == Order::kRgb),
        crFirst(chroma == ChromaOrder::kCrCb),
        set(&coeffs),
        form(f),
        zones(z),
        checks(c) {}
};

using Export = moxtest::Export<void(), Shape>;

// ---- source images ----------------------------------------------------------------------------

struct Source {
  Plane plane;
  int w, h, bpp;
  bool rgbOrder;
  Source(const Export& e, int w_, int h_, Pitch kind, int misalign, uint32_t seed,
         moxtest::Guard guard = moxtest::Guard::Bytes)
      : plane(std::max(1, w_) * e.bpp, std::max(1, h_), kind, misalign, seed, 0, guard),
        w(w_),
        h(h_),
        bpp(e.bpp),
        rgbOrder(e.rgbOrder) {
    plane.setName("src");
    plane.fill(seed * 2654435761u + 7);
  }
  Rgb at(int x, int y) const {
    const uint8_t* p = plane.row(y) + bpp * x;
    return rgbOrder ? Rgb{p[0], p[1], p[2]} : Rgb{p[2], p[1], p[0]};
  }
  void set(int x, int y, Rgb c) {
    uint8_t* p = plane.row(y) + bpp * x;
    p[0] = uint8_t(rgbOrder ? c.r : c.b);
    p[1] = uint8_t(c.g);
    p[2] = uint8_t(rgbOrder ? c.b : c.r);
  }
  void fillColour(Rgb c) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) set(x, y, c);
  }
};

// Destination planes of an export: Y, and Cb/Cr planes (P3, in YCbCr order, whatever index the
// export writes them to) or one interleaved chroma plane (P2).
struct Dest {
  Plane y, c1, c2;
  bool p2;
  Dest(const Export& e, int w, int h, Pitch kind, int misalign, uint32_t seed,
       moxtest::Guard guard = moxtest::Guard::Bytes)
      : y(std::max(1, w), std::max(1, h), kind, misalign, seed, 0, guard),
        c1(e.p2 ? std::max(1, w / 2 * 2) : std::max(1, w / 2), std::max(1, h / 2), kind,
           (misalign * 5 + 3) % 16, seed + 1, 0, guard),
        c2(std::max(1, w / 2), std::max(1, h / 2), kind, (misalign * 3 + 1) % 16, seed + 2, 5,
           guard),
        p2(e.p2 != nullptr) {
    y.setName("Y plane");
    c1.setName(p2 ? "chroma plane" : "Cb plane");
    c2.setName("Cr plane");
  }
  void snapshot() {
    y.snapshot();
    c1.snapshot();
    c2.snapshot();
  }
  ::testing::AssertionResult unchanged() const {
    if (auto r = y.unchanged(); !r) return r;
    if (auto r = c1.unchanged(); !r) return r;
    if (p2) return ::testing::AssertionSuccess();
    return c2.unchanged();
  }
  ::testing::AssertionResult guardsIntact() const {
    if (auto r = y.guardsIntact(); !r) return r;
    if (auto r = c1.guardsIntact(); !r) return r;
    if (p2) return ::testing::AssertionSuccess();
    return c2.guardsIntact();
  }
};

// Calls the export; for a three-plane form `cb` and `cr` are the planes that should receive Cb
// and Cr (the export's dst[1], dst[2] order follows from crFirst).
// The export of a family's list with this name (a test failure when there is none).
inline const Export& FindIn(const std::vector<Export>& all, const char* name) {
  for (const Export& e : all)
    if (std::string(e.name) == name) return e;
  ADD_FAILURE() << "no export " << name;
  return all[0];
}

inline MoxResult Call(const Export& e, const Source& s, Dest& d, MoxImageSize size) {
  if (e.p2)
    return e.p2(s.plane.data(), s.plane.pitch(), d.y.data(), d.y.pitch(), d.c1.data(), d.c1.pitch(),
                size);
  Plane& first = e.crFirst ? d.c2 : d.c1;
  Plane& second = e.crFirst ? d.c1 : d.c2;
  Mox8u* planes[3] = {d.y.data(), first.data(), second.data()};
  const int pitches[3] = {d.y.pitch(), first.pitch(), second.pitch()};
  return e.p3(s.plane.data(), s.plane.pitch(), planes, pitches, size);
}

// Expected destination bytes (packed regions): the bytes before the call, overwritten where the
// export writes.
struct Expected {
  std::vector<uint8_t> y, c1, c2;
};

inline Expected Model(const Export& e, const Source& s, const Dest& before) {
  Expected x{before.y.region(), before.c1.region(), before.c2.region()};
  const int w = s.w, h = s.h;
  const int yRow = before.y.rowBytes(), c1Row = before.c1.rowBytes(), c2Row = before.c2.rowBytes();
  const int vec = VectorPixels(e.zones, w);
  for (int j = 0; j < h / 2; ++j) {
    for (int i = 0; i < w / 2; ++i) {
      const bool v = 2 * i < vec;
      Rgb sum{0, 0, 0};
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const Rgb p = s.at(2 * i + dx, 2 * j + dy);
          sum.r += p.r;
          sum.g += p.g;
          sum.b += p.b;
          int yv;
          if (!v)
            yv = LumaScalar(*e.set, p);
          else
            yv = e.form == Form::Truncating ? LumaTrunc(*e.set, p) : LumaRounded(p);
          x.y[size_t(2 * j + dy) * yRow + 2 * i + dx] = uint8_t(yv);
        }
      int cb, cr;
      if (!v)
        ChromaScalar(*e.set, sum, cb, cr);
      else if (e.form == Form::Truncating)
        ChromaTrunc(*e.set, sum, cb, cr);
      else
        ChromaRounded(sum, cb, cr);
      if (e.p2) {
        x.c1[size_t(j) * c1Row + 2 * i] = uint8_t(cb);
        x.c1[size_t(j) * c1Row + 2 * i + 1] = uint8_t(cr);
      } else {
        x.c1[size_t(j) * c1Row + i] = uint8_t(cb);
        x.c2[size_t(j) * c2Row + i] = uint8_t(cr);
      }
    }
  }
  return x;
}

inline MoxResult ExpectedResult(int w, int h) {
  return (w % 2 || h % 2) ? moxWarnSizeNotMultiple : moxOk;
}

inline std::string Where(int w, int h, Pitch kind, int m) {
  return "w=" + std::to_string(w) + " h=" + std::to_string(h) +
         " pitch=" + moxtest::PitchName(kind) + " misalign=" + std::to_string(m);
}

// Runs one case against the model: result code, every byte of every destination region, guards.
// `extreme`: samples drawn from 0, 1, 2, 253, 254, 255 and random bytes, to reach the clamps.
inline ::testing::AssertionResult RunCase(const Export& e, const moxtest::Zone& z, uint32_t seed,
                                          bool extreme = false) {
  const int w = z.w, h = z.h;
  Source s(e, w, h, z.pitch, z.misalign.src, seed, z.guard);
  if (extreme) {
    moxtest::Rng rng(seed);
    static const uint8_t kEdge[6] = {0, 1, 2, 253, 254, 255};
    std::vector<uint8_t> bytes(size_t(s.plane.rowBytes()) * s.plane.rows());
    // whole pixels of one extreme colour component pattern, so that blocks saturate too
    for (size_t i = 0; i < bytes.size(); ++i) {
      const uint32_t r = rng.next();
      bytes[i] = (r & 7) < 6 ? kEdge[(r >> 3) % 6] : uint8_t(r >> 24);
    }
    if (rng.next() & 1)
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = bytes[i] >= 128 ? 255 : bytes[i];
    s.plane.fill(bytes);
  }
  Dest d(e, w, h, z.pitch, z.misalign.dst, seed + 11, z.guard);
  const Expected want = Model(e, s, d);
  const MoxResult r = Call(e, s, d, {w, h});
  if (r != ExpectedResult(w, h))
    return ::testing::AssertionFailure() << "result " << r << ", want " << ExpectedResult(w, h);
  auto y = moxtest::BytesEqual(d.y.region(), want.y, d.y.rowBytes());
  if (!y) return y << " (Y plane)";
  auto c1 = moxtest::BytesEqual(d.c1.region(), want.c1, d.c1.rowBytes(), e.p2 ? 2 : 1);
  if (!c1) return c1 << (e.p2 ? " (chroma plane)" : " (Cb plane)");
  if (!e.p2) {
    auto c2 = moxtest::BytesEqual(d.c2.region(), want.c2, d.c2.rowBytes());
    if (!c2) return c2 << " (Cr plane)";
  }
  if (auto g = d.guardsIntact(); !g) return g;
  return s.plane.guardsIntact();
}

// The source misalignment m with the destination's (m * 7) mod 16.
inline std::vector<moxtest::Misalign> Misaligns(std::initializer_list<int> ms) {
  std::vector<moxtest::Misalign> v;
  for (int m : ms) v.push_back({m, (m * 7) % 16});
  return v;
}

// Runs each case of `axes` against the model.
inline void SweepCases(const Export& e, const moxtest::SweepAxes& axes, bool extreme = false) {
  moxtest::Sweep(e.name, axes,
                 [&](const moxtest::Zone& z) { ASSERT_TRUE(RunCase(e, z, z.seed, extreme)); });
}

// Reference sweep over zone widths and heights, every pitch kind, aligned and misaligned; both
// guard-page modes at widths that end a row pair in each piece of the kernels (16-pixel steps,
// a short step of 8 or 4, pairs, an odd last column); then heights over the zone list with a few
// widths, and a large odd size.
inline void Sweep(const Export& e) {
  const bool sizeOne = e.checks == Checks::P2Size1 || e.checks == Checks::P3SizeFirst;
  moxtest::SweepAxes axes;
  axes.widths.clear();
  axes.heights.clear();
  for (int w : moxtest::ZoneWidths())
    if (w >= 2 || sizeOne) axes.widths.push_back(w);
  std::vector<int> heights = moxtest::SmallHeights();
  for (int h : {8, 9, 16, 17}) heights.push_back(h);
  for (int h : heights)
    if (h >= 2 || sizeOne) axes.heights.push_back(h);
  axes.pageWidths = moxtest::PageWidths({16, 8, 4, 2, 1}, sizeOne ? 1 : 2);
  axes.pageHeights = {axes.heights[0], axes.heights[1], axes.heights[2]};
  axes.misaligns = Misaligns({0, 5});
  SweepCases(e, axes);

  moxtest::SweepAxes tall;
  tall.widths = {2, 17, 36, 65};
  tall.heights.clear();
  for (int h : moxtest::ZoneWidths())
    if (h >= 2 || sizeOne) tall.heights.push_back(h);
  tall.pitches = {Pitch::NegativePadded};
  tall.misaligns = Misaligns({3});
  tall.pageGuards = {};
  SweepCases(e, tall);

  moxtest::SweepAxes large;
  large.widths = {1001};
  large.heights = {67};
  large.pitches = {Pitch::Padded};
  large.misaligns = Misaligns({0, 1, 9, 15});
  large.pageGuards = {};
  SweepCases(e, large);
}

// Saturated and near-saturated samples (the clamps of the 1..254 set and of the byte packing).
inline void ExtremeSweep(const Export& e) {
  moxtest::SweepAxes axes;
  axes.widths = {2, 6, 16, 20, 36, 65};
  axes.heights = {4};
  axes.pitches = {Pitch::Padded};
  axes.misaligns = {{0, 0}};
  axes.pageGuards = {};
  moxtest::Sweep(e.name, axes, [&](const moxtest::Zone& z) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE("seed=" + std::to_string(seed));
      ASSERT_TRUE(RunCase(e, z, seed, true));
    }
  });
}

// Misalignment sweep 0..15 at widths that reach every zone.
inline void MisalignSweep(const Export& e) {
  moxtest::SweepAxes axes;
  axes.widths = {20, 36, 63};
  axes.heights = {4};
  axes.pitches = {Pitch::Tight, Pitch::Padded};
  axes.misaligns = Misaligns({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  axes.pageGuards = {};
  SweepCases(e, axes);
}

// One colour over a w x 2 region: Y of row 0 and row 1, and chroma of every block.
struct ColourOut {
  std::vector<int> y0, y1, cb, cr;
};
inline ColourOut RunColour(const Export& e, int w, Rgb c) {
  Source s(e, w, 2, Pitch::Padded, 3, 5);
  s.fillColour(c);
  Dest d(e, w, 2, Pitch::Padded, 0, 9);
  EXPECT_EQ(Call(e, s, d, {w, 2}), ExpectedResult(w, 2));
  ColourOut o;
  for (int x = 0; x < w; ++x) {
    o.y0.push_back(d.y.row(0)[x]);
    o.y1.push_back(d.y.row(1)[x]);
  }
  for (int i = 0; i < w / 2; ++i) {
    if (d.p2) {
      o.cb.push_back(d.c1.row(0)[2 * i]);
      o.cr.push_back(d.c1.row(0)[2 * i + 1]);
    } else {
      o.cb.push_back(d.c1.row(0)[i]);
      o.cr.push_back(d.c2.row(0)[i]);
    }
  }
  return o;
}

// Valid arguments of an argument-check case; a step sets the pointers it nulls and the size.
struct ErrorArgs : moxtest::Watched {
  Source s;
  Dest d;
  const Mox8u* src;
  Mox8u* y;
  Mox8u* c;
  int nullAt = -1;  // three-plane form: the dst[k] set to null
  bool nullArr = false, nullPitch = false;
  MoxImageSize size{8, 4};
  explicit ErrorArgs(const Export& e)
      : s(e, 8, 4, Pitch::Padded, 1, 3),
        d(e, 8, 4, Pitch::Padded, 2, 4),
        src(s.plane.data()),
        y(d.y.data()),
        c(d.c1.data()) {
    watch(d.y);
    watch(d.c1);
    watch(d.c2);
    watch(s.plane);
  }
};

// Checks of the error order: every case returns its code and writes nothing.
inline void ErrorOrder(const Export& e) {
  using Step = moxtest::ErrorStep<ErrorArgs>;
  const MoxImageSize ok{8, 4};
  auto sized = [](MoxImageSize sz) { return [sz](ErrorArgs& a) { a.size = sz; }; };
  std::vector<Step> cases;
  if (e.p2) {
    const int minSize = e.checks == Checks::P2Size1 ? 1 : 2;
    cases.push_back({"null src", [](ErrorArgs& a) { a.src = nullptr; }, moxErrNullPointer});
    cases.push_back({"null dstLuma", [](ErrorArgs& a) { a.y = nullptr; }, moxErrNullPointer});
    cases.push_back({"null dstChroma", [](ErrorArgs& a) { a.c = nullptr; }, moxErrNullPointer});
    cases.push_back({"null src, bad size",
                     [](ErrorArgs& a) {
                       a.src = nullptr;
                       a.size = {0, 0};
                     },
                     moxErrNullPointer});
    cases.push_back({"width below", sized({minSize - 1, 4}), moxErrBadSize});
    cases.push_back({"height below", sized({8, minSize - 1}), moxErrBadSize});
    cases.push_back({"negative width", sized({-8, 4}), moxErrBadSize});
    if (minSize == 1) {
      cases.push_back({"1x1", sized({1, 1}), moxWarnSizeNotMultiple});
      cases.push_back({"1x4", sized({1, 4}), moxWarnSizeNotMultiple});
      cases.push_back({"8x1", sized({8, 1}), moxWarnSizeNotMultiple});
    } else {
      cases.push_back({"1x4", sized({1, 4}), moxErrBadSize});
      cases.push_back({"8x1", sized({8, 1}), moxErrBadSize});
    }
  } else {
    // One null argument (the source, the plane array or the pitch array, or plane k) and a size.
    enum class Null { kSrc, kDst, kDstPitch };
    auto null = [](Null which, MoxImageSize sz) {
      return [=](ErrorArgs& a) {
        if (which == Null::kSrc) a.src = nullptr;
        a.nullArr = which == Null::kDst;
        a.nullPitch = which == Null::kDstPitch;
        a.size = sz;
      };
    };
    auto nullPlane = [](int k, MoxImageSize sz) {
      return [=](ErrorArgs& a) {
        a.nullAt = k;
        a.size = sz;
      };
    };
    cases.push_back({"null src", null(Null::kSrc, ok), moxErrNullPointer});
    cases.push_back({"null dst", null(Null::kDst, ok), moxErrNullPointer});
    for (int k = 0; k < 3; ++k)
      cases.push_back({"null dst[" + std::to_string(k) + "]", nullPlane(k, ok), moxErrNullPointer});
    cases.push_back({"null dstPitch", null(Null::kDstPitch, ok), moxErrNullPointer});
    cases.push_back({"null src, bad size", null(Null::kSrc, {0, 0}), moxErrNullPointer});
    cases.push_back({"null dst, bad size", null(Null::kDst, {0, 0}), moxErrNullPointer});
    cases.push_back({"width 0", sized({0, 4}), moxErrBadSize});
    cases.push_back({"height 0", sized({8, 0}), moxErrBadSize});
    cases.push_back({"negative height", sized({8, -2}), moxErrBadSize});
    if (e.checks == Checks::P3SizeFirst) {
      // the size is tested before the planes and the pitch array
      cases.push_back({"null dst[1], width 0", nullPlane(1, {0, 4}), moxErrBadSize});
      cases.push_back({"null dstPitch, height 0", null(Null::kDstPitch, {8, 0}), moxErrBadSize});
      cases.push_back({"null dst[2], width 1", nullPlane(2, {1, 4}), moxErrNullPointer});
      cases.push_back({"width 1", sized({1, 4}), moxWarnSizeNotMultiple});
      cases.push_back({"height 1", sized({8, 1}), moxWarnSizeNotMultiple});
      cases.push_back({"1x1", sized({1, 1}), moxWarnSizeNotMultiple});
    } else {
      cases.push_back({"null dst[1], width 1", nullPlane(1, {1, 4}), moxErrNullPointer});
      cases.push_back(
          {"null dstPitch, height 0", null(Null::kDstPitch, {8, 0}), moxErrNullPointer});
      cases.push_back({"width 1", sized({1, 4}), moxErrBadSize});
      cases.push_back({"height 1", sized({8, 1}), moxErrBadSize});
      cases.push_back({"1x1", sized({1, 1}), moxErrBadSize});
    }
  }
  moxtest::CheckErrorOrder(
      e.name, cases, [&] { return ErrorArgs(e); },
      [&](ErrorArgs& a) {
        if (e.p2)
          return e.p2(a.src, a.s.plane.pitch(), a.y, a.d.y.pitch(), a.c, a.d.c1.pitch(), a.size);
        Plane& first = e.crFirst ? a.d.c2 : a.d.c1;
        Plane& second = e.crFirst ? a.d.c1 : a.d.c2;
        Mox8u* planes[3] = {a.d.y.data(), first.data(), second.data()};
        const int pitches[3] = {a.d.y.pitch(), first.pitch(), second.pitch()};
        if (a.nullAt >= 0) planes[a.nullAt] = nullptr;
        return e.p3(a.src, a.s.plane.pitch(), a.nullArr ? nullptr : planes,
                    a.nullPitch ? nullptr : pitches, a.size);
      });
}

// The fourth byte of a four-byte pixel never changes an output.
inline void AlphaIgnored(const Export& e) {
  SCOPED_TRACE(e.name);
  if (e.bpp != 4) return;
  const int w = 37, h = 6;
  Source a(e, w, h, Pitch::Padded, 0, 21);
  Source b(e, w, h, Pitch::Padded, 0, 21);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.plane.row(y)[4 * x + 3] = uint8_t(~a.plane.row(y)[4 * x + 3]);
  Dest da(e, w, h, Pitch::Padded, 0, 1), db(e, w, h, Pitch::Padded, 0, 1);
  EXPECT_EQ(Call(e, a, da, {w, h}), moxWarnSizeNotMultiple);
  EXPECT_EQ(Call(e, b, db, {w, h}), moxWarnSizeNotMultiple);
  EXPECT_EQ(da.y.region(), db.y.region());
  EXPECT_EQ(da.c1.region(), db.c1.region());
  EXPECT_EQ(da.c2.region(), db.c2.region());
}

}  // namespace enc420test

#endif
