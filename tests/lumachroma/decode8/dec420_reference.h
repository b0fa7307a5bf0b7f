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
#include <utility>
#include <vector>

#include "lumachroma/decode8/dec_ref.h"
#include "support/harness.h"

namespace dec420ref {

struct Rgb {
  int r, g, b;
};

// The forms are the shared scalar emulations of dec_ref.h (every high product spelled out as
// floor(a * k / 65536)), seen through this file's pixel type and argument order.
using K5 = decref::K5;
inline Rgb Of(const decref::Px& p) { return Rgb{p.r, p.g, p.b}; }

// Rounded Q13 form with luma offset 16; negated-constant or subtracted-product green.
inline Rgb Q13(int Y, int cb, int cr, K5 k, bool negated) {
  return Of(decref::Vec(negated ? decref::kQ13RoundNeg : decref::kQ13RoundSub, k, Y, cb, cr));
}
// Rounded Q13 form with luma 16*Y (no offset), subtracted-product green.
inline Rgb Q13Y16(int Y, int cb, int cr, K5 k) {
  return Of(decref::Vec(decref::kQ13Y16RoundSub, k, Y, cb, cr));
}
// Truncating Q12 form with luma offset 16, subtracted-product green.
inline Rgb Q12Trunc(int Y, int cb, int cr, K5 k) {
  return Of(decref::Vec(decref::kQ12TruncSub, k, Y, cb, cr));
}
// Q12 raw-byte form with folded offsets (oR, oG, oB).
inline Rgb Q12Raw(int Y, int cb, int cr, K5 k, int oR, int oG, int oB) {
  return Of(decref::VecRawQ12(k, oR, oG, oB, Y, cb, cr));
}
// YUV half-step form (negated-constant green): k = (kR, kGv, kGu, kB) in b, c, d, e.
inline Rgb HalfStep(int Y, int U, int V, K5 k) {
  return Of(decref::Vec(decref::kYuvHalfStep, k, Y, U, V));
}
// Scalar form with s fraction bits; luma term a*(Y-16) or Y*2^s.
inline Rgb Scalar(int Y, int cb, int cr, int s, bool lumaOffset, bool rounded, K5 k) {
  return Of(decref::ScalarS(k, s, lumaOffset, rounded, Y, cb, cr));
}

// Coefficient values (written out once, in dec_ref.h, independently of the library).
constexpr K5 k601Q13 = decref::k601Q13;
constexpr K5 k601Q16 = decref::k601Q16;
constexpr K5 k601Q12Set1 = decref::k601Q12Set1;
constexpr K5 k601Q12Set2 = decref::k601Q12Set2;
constexpr K5 kCSCQ13 = decref::kCscQ13;
constexpr K5 kCSCQ16 = decref::kCscQ16;
constexpr K5 kHDTVQ13 = decref::kHdtvQ13;
constexpr K5 kHDTVQ16 = decref::kHdtvQ16;
constexpr K5 kYUVQ13Set1 = decref::kYuvQ13Set1;
constexpr K5 kYUVQ13Set2 = decref::kYuvQ13Set2;
constexpr K5 kYUVQ13Set3 = decref::kYuvQ13Set3;
constexpr K5 kYUVQ16 = decref::kYuvQ16;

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

// A two-plane export (luma plane, interleaved chroma plane: Cr first when crFirst) as a Case;
// exactly one of c3 (three channels) and c4 (four channels, called with `alpha`) is given.
using TwoPlaneC3 = MoxResult (*)(const Mox8u*, int, const Mox8u*, int, Mox8u*, int, MoxImageSize);
using TwoPlaneC4 = MoxResult (*)(const Mox8u*, int, const Mox8u*, int, Mox8u*, int, MoxImageSize,
                                 Mox8u);
inline Case TwoPlaneCase(const char* name, bool crFirst, int bpp, bool rgb, int alpha,
                         decltype(Case::ref) ref, TwoPlaneC3 c3, TwoPlaneC4 c4) {
  Case c{name, Source::TwoPlane, crFirst, bpp, rgb, bpp == 4 ? alpha : 0, false, std::move(ref),
         nullptr};
  if (c3)
    c.call = [c3](const Mox8u* const* s, const int* p, Mox8u* d, int dp, MoxImageSize sz) {
      return c3(s[0], p[0], s[1], p[1], d, dp, sz);
    };
  else
    c.call = [c4, alpha](const Mox8u* const* s, const int* p, Mox8u* d, int dp, MoxImageSize sz) {
      return c4(s[0], p[0], s[1], p[1], d, dp, sz, static_cast<Mox8u>(alpha));
    };
  return c;
}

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
