// Scalar reference of the 4:2:0 decoders' arithmetic forms, written from the formulas (each
// vector product emulated as floor(a * k / 65536)), and a generic sweep driver for the
// interleaved-destination exports.
#ifndef MOXCC_TESTS_LUMACHROMA_DECODE8_DEC420_REFERENCE_H
#define MOXCC_TESTS_LUMACHROMA_DECODE8_DEC420_REFERENCE_H

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace dec420ref {

struct Rgb {
  int r, g, b;
};

// floor(v / 2^n) for any sign.
inline int FloorShift(int64_t v, int n) {
  const int64_t d = int64_t(1) << n;
  return static_cast<int>(v >= 0 ? v / d : -((-v + d - 1) / d));
}
// High half of the signed 16-bit product: floor(a * k / 65536).
inline int MulHi(int a, int k) { return FloorShift(int64_t(a) * k, 16); }
inline int Clamp(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

struct K5 {
  int a, b, c, d, e;
};

// Rounded Q13 form with luma offset 16; negated-constant or subtracted-product green.
inline Rgb Q13(int Y, int cb, int cr, K5 k, bool negated) {
  const int y = MulHi(128 * (Y - 16), k.a), u = 128 * (cb - 128), v = 128 * (cr - 128);
  const int g = negated ? y + MulHi(v, -k.c) + MulHi(u, -k.d) : y - MulHi(v, k.c) - MulHi(u, k.d);
  return {Clamp(FloorShift(y + MulHi(v, k.b) + 8, 4)), Clamp(FloorShift(g + 8, 4)),
          Clamp(FloorShift(y + MulHi(u, k.e) + 8, 4))};
}
// Rounded Q13 form with luma 16*Y (no offset), subtracted-product green.
inline Rgb Q13Y16(int Y, int cb, int cr, K5 k) {
  const int y = 16 * Y, u = 128 * (cb - 128), v = 128 * (cr - 128);
  return {Clamp(FloorShift(y + MulHi(v, k.b) + 8, 4)),
          Clamp(FloorShift(y - MulHi(v, k.c) - MulHi(u, k.d) + 8, 4)),
          Clamp(FloorShift(y + MulHi(u, k.e) + 8, 4))};
}
// Truncating Q12 form with luma offset 16, subtracted-product green.
inline Rgb Q12Trunc(int Y, int cb, int cr, K5 k) {
  const int y = MulHi(128 * (Y - 16), k.a), u = 128 * (cb - 128), v = 128 * (cr - 128);
  return {Clamp(FloorShift(y + MulHi(v, k.b), 3)),
          Clamp(FloorShift(y - (MulHi(u, k.d) + MulHi(v, k.c)), 3)),
          Clamp(FloorShift(y + MulHi(u, k.e), 3))};
}
// Q12 raw-byte form with folded offsets (oR, oG, oB).
inline Rgb Q12Raw(int Y, int cb, int cr, K5 k, int oR, int oG, int oB) {
  const int y = MulHi(128 * Y, k.a);
  return {Clamp(FloorShift(y + MulHi(128 * cr, k.b) - oR, 3)),
          Clamp(FloorShift(y - (MulHi(128 * cb, k.d) + MulHi(128 * cr, k.c) - oG), 3)),
          Clamp(FloorShift(y + MulHi(128 * cb, k.e) - oB, 3))};
}
// YUV half-step form (negated-constant green): k = (kR, kGv, kGu, kB) in b, c, d, e.
inline Rgb HalfStep(int Y, int U, int V, K5 k) {
  const int y2 = 2 * Y, u = 16 * (U - 128), v = 16 * (V - 128);
  return {Clamp(FloorShift(y2 + MulHi(v, k.b), 1)),
          Clamp(FloorShift(y2 + MulHi(u, -k.d) + MulHi(v, -k.c), 1)),
          Clamp(FloorShift(y2 + MulHi(u, k.e), 1))};
}
// Scalar form with s fraction bits; luma term a*(Y-16) or Y*2^s.
inline Rgb Scalar(int Y, int cb, int cr, int s, bool lumaOffset, bool rounded, K5 k) {
  const int64_t t = lumaOffset ? int64_t(k.a) * (Y - 16) : (int64_t(Y) << s);
  const int64_t r = rounded ? (int64_t(1) << (s - 1)) : 0;
  const int u = cb - 128, v = cr - 128;
  return {Clamp(FloorShift(t + int64_t(k.b) * v + r, s)),
          Clamp(FloorShift(t - int64_t(k.c) * v - int64_t(k.d) * u + r, s)),
          Clamp(FloorShift(t + int64_t(k.e) * u + r, s))};
}

// Coefficient values, written out here independently of the library.
constexpr K5 k601Q13{9535, 13074, 6660, 3211, 16523};
constexpr K5 k601Q16{76284, 104595, 53281, 25690, 132186};
constexpr K5 k601Q12Set1{4769, 6537, 3330, 1605, 8263};
constexpr K5 k601Q12Set2{4768, 6537, 3330, 1606, 8262};
constexpr K5 kCSCQ13{9535, 14688, 4375, 1745, 17326};
constexpr K5 kCSCQ16{76284, 117506, 34996, 13959, 138609};
constexpr K5 kHDTVQ13{16, 12616, 3760, 1499, 14877};
constexpr K5 kHDTVQ16{65536, 100925, 30081, 11993, 119013};
constexpr K5 kYUVQ13Set1{16, 9338, 4759, 3227, 16646};
constexpr K5 kYUVQ13Set2{16, 9338, 4759, 3227, 16645};
constexpr K5 kYUVQ13Set3{16, 9339, 4760, 3228, 16646};
constexpr K5 kYUVQ16{65536, 74711, 38076, 25821, 133169};

// ---- generic sweep over interleaved destinations ------------------------------------------------

// How an export's source is laid out.
enum class Source { Planar3, TwoPlane };

struct Case {
  std::string name;
  Source source;
  bool secondIsCr;  // Planar3: plane 1 is Cr; TwoPlane: even chroma byte is Cr
  int bpp;          // 3 or 4
  bool rgbOrder;    // R first, else B first
  int fourth;       // bpp 4: the fourth byte (alpha value) written
  bool filter;      // horizontal chroma interpolation (the Filter export)
  // Reference of one pixel: luma, the pixel's (sited) chroma, pair index j, pair count P,
  // whether the call's operands were all 16-byte aligned.
  std::function<Rgb(int Y, int cb, int cr, int j, int P, bool aligned)> ref;
  // Calls the export: planar (src planes, pitches) or two-plane (luma, pitch, chroma, pitch).
  std::function<MoxResult(const Mox8u* const* src, const int* pitch, Mox8u* dst, int dstPitch,
                          MoxImageSize size)>
      call;
  int minSize = 1;  // smaller widths or heights are moxErrBadSize
};

inline bool Aligned(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

// Runs one call of `c` on a width x height region with the given pitch kind and misalignment
// and checks every byte, the guards and the result code.
inline void RunOne(const Case& c, int w, int h, moxtest::Pitch kind, int misalign, uint32_t seed) {
  using moxtest::Plane;
  SCOPED_TRACE(c.name + " " + std::to_string(w) + "x" + std::to_string(h) + " " +
               moxtest::PitchName(kind) + " misalign " + std::to_string(misalign));
  const int P = w / 2, Q = h / 2;
  const int chromaRows = std::max(Q, 1);
  Plane y(w, h, kind, misalign, seed);
  y.fill(seed + 1);
  Plane c1(c.source == Source::Planar3 ? std::max(P, 1) : std::max(2 * P, 1), chromaRows, kind,
           misalign, seed + 2);
  c1.fill(seed + 3);
  Plane c2(std::max(P, 1), chromaRows, kind, misalign, seed + 4);
  c2.fill(seed + 5);
  Plane d(w * c.bpp, h, kind, misalign, seed + 6);
  d.fill(seed + 7);
  std::vector<uint8_t> want = d.region();

  const Mox8u* planes[3] = {y.data(), c1.data(), c2.data()};
  int pitches[3] = {y.pitch(), c1.pitch(), c2.pitch()};
  bool aligned = Aligned(d.data()) && d.pitch() % 16 == 0;
  for (int k = 0; k < 3; ++k) aligned = aligned && Aligned(planes[k]) && pitches[k] % 16 == 0;

  auto cbAt = [&](int i, int j) -> int {
    if (c.source == Source::Planar3) return (c.secondIsCr ? c2 : c1).row(i)[j];
    return c1.row(i)[2 * j + (c.secondIsCr ? 1 : 0)];
  };
  auto crAt = [&](int i, int j) -> int {
    if (c.source == Source::Planar3) return (c.secondIsCr ? c1 : c2).row(i)[j];
    return c1.row(i)[2 * j + (c.secondIsCr ? 0 : 1)];
  };
  for (int row = 0; row < 2 * Q; ++row) {
    const int i = row / 2;
    for (int x = 0; x < 2 * P; ++x) {
      const int j = x / 2;
      int cb = cbAt(i, j), cr = crAt(i, j);
      if (c.filter && (x & 1) && j < P - 1) {
        cb = (cb + cbAt(i, j + 1) + 1) / 2;
        cr = (cr + crAt(i, j + 1) + 1) / 2;
      }
      const Rgb p = c.ref(y.row(row)[x], cb, cr, j, P, aligned);
      uint8_t* o = &want[static_cast<size_t>(row) * w * c.bpp + static_cast<size_t>(x) * c.bpp];
      o[0] = static_cast<uint8_t>(c.rgbOrder ? p.r : p.b);
      o[1] = static_cast<uint8_t>(p.g);
      o[2] = static_cast<uint8_t>(c.rgbOrder ? p.b : p.r);
      if (c.bpp == 4) o[3] = static_cast<uint8_t>(c.fourth);
    }
  }
  const MoxResult res = c.call(planes, pitches, d.data(), d.pitch(), MoxImageSize{w, h});
  if (w < c.minSize || h < c.minSize) {
    EXPECT_EQ(res, moxErrBadSize);
    want = d.region();  // nothing written: compare with the fill below
    std::vector<uint8_t> unchanged;
    {
      Plane fresh(w * c.bpp, h, kind, misalign, seed + 6);
      fresh.fill(seed + 7);
      unchanged = fresh.region();
    }
    EXPECT_EQ(want, unchanged);
    EXPECT_TRUE(d.guardsIntact());
    return;
  }
  EXPECT_EQ(res, ((w | h) & 1) ? moxWarnSizeNotMultiple : moxOk);
  EXPECT_TRUE(moxtest::BytesEqual(d.region(), want, w * c.bpp, c.bpp));
  EXPECT_TRUE(d.guardsIntact());
  EXPECT_TRUE(y.guardsIntact() && c1.guardsIntact() && c2.guardsIntact());
}

// The standard sweep: zone widths x small heights, heights 1..33 at a few widths, every pitch
// kind, aligned and misaligned operands, both code paths.
inline void Sweep(const Case& c) {
  std::vector<std::pair<int, int>> sizes;
  for (int w : moxtest::ZoneWidths())
    for (int h : {1, 2, 3, 4, 5, 7}) sizes.push_back({w, h});
  for (int h : {8, 9, 15, 16, 17, 31, 32, 33})
    for (int w : {2, 9, 17, 33}) sizes.push_back({w, h});
  sizes.push_back({1001, 35});
  sizes.push_back({1000, 34});
  moxtest::ForBothPaths([&](int path) {
    uint32_t seed = 17u + static_cast<uint32_t>(path) * 1000u;
    for (const auto& s : sizes) {
      for (moxtest::Pitch kind : moxtest::AllPitches()) {
        const int mis = static_cast<int>((s.first * 7 + s.second * 3 + seed) % 15) + 1;
        RunOne(c, s.first, s.second, kind, 0, seed++);
        RunOne(c, s.first, s.second, kind, mis, seed++);
        if (::testing::Test::HasFailure()) return;
      }
    }
  });
}

// Uniform source (every luma byte Y, every chroma pair (cb, cr)) of a w x h region, converted
// by c with aligned padded buffers; returns the destination region.
inline std::vector<uint8_t> Uniform(const Case& c, int w, int h, int Y, int cb, int cr,
                                    int misalign = 0, MoxResult* result = nullptr) {
  using moxtest::Pitch;
  using moxtest::Plane;
  const int P = w / 2, Q = std::max(h / 2, 1);
  Plane y(w, h, Pitch::Padded, misalign);
  y.fill(std::vector<uint8_t>(static_cast<size_t>(w) * h, static_cast<uint8_t>(Y)));
  Plane c1(c.source == Source::Planar3 ? std::max(P, 1) : std::max(2 * P, 1), Q, Pitch::Padded,
           misalign);
  Plane c2(std::max(P, 1), Q, Pitch::Padded, misalign);
  std::vector<uint8_t> v1, v2;
  if (c.source == Source::Planar3) {
    v1.assign(static_cast<size_t>(c1.rowBytes()) * Q, static_cast<uint8_t>(c.secondIsCr ? cr : cb));
  } else {
    for (int k = 0; k < c1.rowBytes() * Q; ++k)
      v1.push_back(static_cast<uint8_t>((k & 1) == (c.secondIsCr ? 0 : 1) ? cr : cb));
  }
  v2.assign(static_cast<size_t>(c2.rowBytes()) * Q, static_cast<uint8_t>(c.secondIsCr ? cb : cr));
  c1.fill(v1);
  c2.fill(v2);
  Plane d(w * c.bpp, h, Pitch::Padded, misalign);
  const Mox8u* planes[3] = {y.data(), c1.data(), c2.data()};
  int pitches[3] = {y.pitch(), c1.pitch(), c2.pitch()};
  const MoxResult r = c.call(planes, pitches, d.data(), d.pitch(), MoxImageSize{w, h});
  if (result) *result = r;
  return d.region();
}

// Pixel x of row 0 of a region returned by Uniform, as R, G, B.
inline Rgb PixelAt(const Case& c, const std::vector<uint8_t>& img, int x) {
  const uint8_t* p = &img[static_cast<size_t>(x) * c.bpp];
  return c.rgbOrder ? Rgb{p[0], p[1], p[2]} : Rgb{p[2], p[1], p[0]};
}

inline bool operator==(const Rgb& a, const Rgb& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}
inline std::ostream& operator<<(std::ostream& os, const Rgb& p) {
  return os << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

// Runs c on heap blocks of exactly the region's size (tight rows, upward and downward pitches),
// so that an address sanitizer sees any read or write past the region.
inline void ExactBuffers(const Case& c) {
  moxtest::Rng rng(99);
  for (int w = 1; w <= 41; ++w)
    for (int h : {1, 2, 3, 4}) {
      if (w < c.minSize || h < c.minSize) continue;
      const int P = w / 2, Q = h / 2;
      const int rb[3] = {w, c.source == Source::Planar3 ? P : 2 * P, P};
      const int rows[3] = {h, Q, Q};
      for (int down = 0; down < 2; ++down) {
        SCOPED_TRACE(c.name + " exact " + std::to_string(w) + "x" + std::to_string(h) +
                     (down ? " negative pitch" : ""));
        std::vector<std::unique_ptr<uint8_t[]>> mem;
        const Mox8u* planes[3];
        int pitches[3];
        for (int k = 0; k < 3; ++k) {
          const size_t n = static_cast<size_t>(rb[k]) * rows[k];
          mem.emplace_back(new uint8_t[n > 0 ? n : 1]);
          for (size_t i = 0; i < n; ++i) mem.back()[i] = rng.byte();
          const ptrdiff_t first = down && rows[k] > 0 ? ptrdiff_t(rb[k]) * (rows[k] - 1) : 0;
          planes[k] = mem.back().get() + first;
          pitches[k] = down ? -rb[k] : rb[k];
        }
        const int drb = w * c.bpp;
        std::unique_ptr<uint8_t[]> dst(new uint8_t[static_cast<size_t>(drb) * h]);
        std::memset(dst.get(), 0x5a, static_cast<size_t>(drb) * h);
        Mox8u* d0 = dst.get() + (down ? ptrdiff_t(drb) * (h - 1) : 0);
        const MoxResult r = c.call(planes, pitches, d0, down ? -drb : drb, MoxImageSize{w, h});
        EXPECT_EQ(r, ((w | h) & 1) ? moxWarnSizeNotMultiple : moxOk);
      }
    }
}

// ---- argument checks ---------------------------------------------------------------------------

// Three-plane region forms: src or dst null (-8), then the size (-6, below minSize), then the
// plane pointers in order, then the pitch array (-8). Nothing may be written.
inline void ExpectPlanar3Errors(const Case& c, int minSize = 1) {
  using moxtest::Plane;
  Plane y(8, 4), c1(4, 2), c2(4, 2), d(8 * c.bpp, 4);
  const int pitches[3] = {y.pitch(), c1.pitch(), c2.pitch()};
  d.snapshot();
  auto call = [&](const Mox8u* p0, const Mox8u* p1, const Mox8u* p2, const int* pitch,
                  bool nullArray, Mox8u* dst, MoxImageSize sz) {
    const Mox8u* planes[3] = {p0, p1, p2};
    return c.call(nullArray ? nullptr : planes, pitch, dst, d.pitch(), sz);
  };
  const Mox8u *a = y.data(), *b = c1.data(), *e = c2.data();
  Mox8u* o = d.data();
  const MoxImageSize ok{8, 4};
  EXPECT_EQ(call(a, b, e, pitches, true, o, ok), moxErrNullPointer);
  EXPECT_EQ(call(a, b, e, pitches, false, nullptr, ok), moxErrNullPointer);
  EXPECT_EQ(call(a, b, e, pitches, true, o, MoxImageSize{0, 4}), moxErrNullPointer);
  EXPECT_EQ(call(a, b, e, pitches, false, nullptr, MoxImageSize{0, 0}), moxErrNullPointer);
  for (MoxImageSize bad :
       {MoxImageSize{0, 4}, MoxImageSize{8, 0}, MoxImageSize{-3, 4}, MoxImageSize{8, -1},
        MoxImageSize{minSize - 1, 4}, MoxImageSize{8, minSize - 1}})
    EXPECT_EQ(call(a, b, e, pitches, false, o, bad), moxErrBadSize);
  // sizes come before the plane pointers and the pitch array
  EXPECT_EQ(call(nullptr, nullptr, nullptr, nullptr, false, o, MoxImageSize{0, 4}), moxErrBadSize);
  EXPECT_EQ(call(nullptr, b, e, pitches, false, o, ok), moxErrNullPointer);
  EXPECT_EQ(call(a, nullptr, e, pitches, false, o, ok), moxErrNullPointer);
  EXPECT_EQ(call(a, b, nullptr, pitches, false, o, ok), moxErrNullPointer);
  EXPECT_EQ(call(a, b, e, nullptr, false, o, ok), moxErrNullPointer);
  if (minSize > 1) {
    EXPECT_EQ(call(a, b, e, pitches, false, o, MoxImageSize{1, 1}), moxErrBadSize);
  }
  EXPECT_TRUE(d.unchanged());
}

// Two-plane forms: luma, chroma or dst null (-8) and the size (-6), in the given order.
inline void ExpectTwoPlaneErrors(const Case& c, bool sizeFirst) {
  using moxtest::Plane;
  Plane y(8, 4), ch(8, 2), d(8 * c.bpp, 4);
  const int pitches[3] = {y.pitch(), ch.pitch(), 0};
  d.snapshot();
  auto call = [&](const Mox8u* l, const Mox8u* cc, Mox8u* dst, MoxImageSize sz) {
    const Mox8u* planes[3] = {l, cc, nullptr};
    return c.call(planes, pitches, dst, d.pitch(), sz);
  };
  const MoxImageSize ok{8, 4};
  EXPECT_EQ(call(nullptr, ch.data(), d.data(), ok), moxErrNullPointer);
  EXPECT_EQ(call(y.data(), nullptr, d.data(), ok), moxErrNullPointer);
  EXPECT_EQ(call(y.data(), ch.data(), nullptr, ok), moxErrNullPointer);
  for (MoxImageSize bad :
       {MoxImageSize{0, 4}, MoxImageSize{8, 0}, MoxImageSize{-1, 4}, MoxImageSize{8, -7}})
    EXPECT_EQ(call(y.data(), ch.data(), d.data(), bad), moxErrBadSize);
  const MoxResult nullDstZeroWidth = call(y.data(), ch.data(), nullptr, MoxImageSize{0, 4});
  EXPECT_EQ(nullDstZeroWidth, sizeFirst ? moxErrBadSize : moxErrNullPointer);
  EXPECT_EQ(call(nullptr, nullptr, nullptr, MoxImageSize{8, 0}),
            sizeFirst ? moxErrBadSize : moxErrNullPointer);
  EXPECT_TRUE(d.unchanged());
}

}  // namespace dec420ref

#endif
