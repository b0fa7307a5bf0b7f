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
  Case c{name,  Source::TwoPlane, crFirst, bpp, rgb, bpp == 4 ? alpha : 0,
         false, std::move(ref),   nullptr};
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
inline void RunOne(const Case& c, int w, int h, moxtest::Pitch kind, int misalign, uint32_t seed,
                   moxtest::Guard guard = moxtest::Guard::Bytes) {
  using moxtest::Plane;
  const int P = w / 2, Q = h / 2;
  const int chromaRows = std::max(Q, 1);
  Plane y(w, h, kind, misalign, seed, 0, guard);
  y.setName("Y");
  y.fill(seed + 1);
  Plane c1(c.source == Source::Planar3 ? std::max(P, 1) : std::max(2 * P, 1), chromaRows, kind,
           misalign, seed + 2, 0, guard);
  c1.setName("chroma 1");
  c1.fill(seed + 3);
  Plane c2(std::max(P, 1), chromaRows, kind, misalign, seed + 4, 0, guard);
  c2.setName("chroma 2");
  c2.fill(seed + 5);
  Plane d(w * c.bpp, h, kind, misalign, seed + 6, 0, guard);
  d.setName("dst");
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
      Plane fresh(w * c.bpp, h, kind, misalign, seed + 6, 0, guard);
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
  EXPECT_TRUE(y.guardsIntact());
  EXPECT_TRUE(c1.guardsIntact());
  EXPECT_TRUE(c2.guardsIntact());
}

// The standard sweep: zone widths x small heights, heights 1..33 at a few widths, every pitch
// kind, aligned and misaligned operands, then every geometry in both guard-page modes.
inline void Sweep(const Case& c) {
  std::vector<std::pair<int, int>> sizes;
  for (int w : moxtest::ZoneWidths())
    for (int h : {1, 2, 3, 4, 5, 7}) sizes.push_back({w, h});
  for (int h : {8, 9, 15, 16, 17, 31, 32, 33})
    for (int w : {2, 9, 17, 33}) sizes.push_back({w, h});
  sizes.push_back({1001, 35});
  sizes.push_back({1000, 34});
  std::vector<moxtest::Zone> zones;
  uint32_t seed = 17;
  for (const auto& s : sizes)
    for (moxtest::Pitch kind : moxtest::AllPitches())
      for (int k = 0; k < 2; ++k) {
        moxtest::Zone z;
        z.w = s.first;
        z.h = s.second;
        z.pitch = kind;
        const int mis = k == 0 ? 0 : static_cast<int>((s.first * 7 + s.second * 3 + seed) % 15) + 1;
        z.misalign = {mis, mis};
        z.seed = seed++;
        zones.push_back(z);
      }
  moxtest::RunZones(c.name, moxtest::WithPageGuards(zones, moxtest::PageWidths({16, 8, 2, 1})),
                    [&](const moxtest::Zone& z) {
                      RunOne(c, z.w, z.h, z.pitch, z.misalign.src, z.seed * 8u, z.guard);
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

// Valid arguments of the argument checks; a step nulls pointers and sets the size.
struct ErrorArgs : moxtest::Watched {
  moxtest::Plane y, c1, c2, d;
  const Mox8u* p[3];
  const int pitches[3];
  bool nullArray = false, nullPitch = false;
  Mox8u* dst;
  MoxImageSize size{8, 4};
  ErrorArgs(const Case& c, int chromaBytes)
      : y(8, 4),
        c1(chromaBytes, 2),
        c2(4, 2),
        d(8 * c.bpp, 4),
        p{y.data(), c1.data(), c2.data()},
        pitches{y.pitch(), c1.pitch(), c2.pitch()},
        dst(d.data()) {
    watch(y);
    watch(c1);
    watch(c2);
    watch(d);
  }
  MoxResult Call(const Case& c) const {
    return c.call(nullArray ? nullptr : p, nullPitch ? nullptr : pitches, dst, d.pitch(), size);
  }
};
using ErrorStep = moxtest::ErrorStep<ErrorArgs>;

// Three-plane region forms: src or dst null (-8), then the size (-6, below minSize), then the
// plane pointers in order, then the pitch array (-8). Nothing may be written.
inline void ExpectPlanar3Errors(const Case& c, int minSize = 1) {
  auto with = [](bool nullArray, bool nullDst, MoxImageSize z) {
    return [=](ErrorArgs& a) {
      a.nullArray = nullArray;
      if (nullDst) a.dst = nullptr;
      a.size = z;
    };
  };
  auto nullPlane = [](int k) { return [k](ErrorArgs& a) { a.p[k] = nullptr; }; };
  const MoxImageSize ok{8, 4};
  std::vector<ErrorStep> steps = {
      {"null src", with(true, false, ok), moxErrNullPointer},
      {"null dst", with(false, true, ok), moxErrNullPointer},
      {"null src, width 0", with(true, false, {0, 4}), moxErrNullPointer},
      {"null dst, size 0x0", with(false, true, {0, 0}), moxErrNullPointer},
  };
  for (MoxImageSize bad :
       {MoxImageSize{0, 4}, MoxImageSize{8, 0}, MoxImageSize{-3, 4}, MoxImageSize{8, -1},
        MoxImageSize{minSize - 1, 4}, MoxImageSize{8, minSize - 1}})
    steps.push_back({"size " + std::to_string(bad.width) + "x" + std::to_string(bad.height),
                     with(false, false, bad), moxErrBadSize});
  // sizes come before the plane pointers and the pitch array
  steps.push_back({"null planes and pitches, width 0",
                   [](ErrorArgs& a) {
                     a.p[0] = a.p[1] = a.p[2] = nullptr;
                     a.nullPitch = true;
                     a.size = {0, 4};
                   },
                   moxErrBadSize});
  for (int k = 0; k < 3; ++k)
    steps.push_back({"null src[" + std::to_string(k) + "]", nullPlane(k), moxErrNullPointer});
  steps.push_back({"null srcPitch", [](ErrorArgs& a) { a.nullPitch = true; }, moxErrNullPointer});
  if (minSize > 1) steps.push_back({"size 1x1", with(false, false, {1, 1}), moxErrBadSize});
  moxtest::CheckErrorOrder(
      c.name, steps, [&] { return ErrorArgs(c, 4); }, [&](ErrorArgs& a) { return a.Call(c); });
}

// Two-plane forms: luma, chroma or dst null (-8) and the size (-6), in the given order.
inline void ExpectTwoPlaneErrors(const Case& c, bool sizeFirst) {
  auto nullAt = [](int k, MoxImageSize z) {
    return [k, z](ErrorArgs& a) {
      if (k < 2)
        a.p[k] = nullptr;
      else
        a.dst = nullptr;
      a.size = z;
    };
  };
  const MoxImageSize ok{8, 4};
  std::vector<ErrorStep> steps = {
      {"null luma", nullAt(0, ok), moxErrNullPointer},
      {"null chroma", nullAt(1, ok), moxErrNullPointer},
      {"null dst", nullAt(2, ok), moxErrNullPointer},
  };
  for (MoxImageSize bad :
       {MoxImageSize{0, 4}, MoxImageSize{8, 0}, MoxImageSize{-1, 4}, MoxImageSize{8, -7}})
    steps.push_back({"size " + std::to_string(bad.width) + "x" + std::to_string(bad.height),
                     [bad](ErrorArgs& a) { a.size = bad; }, moxErrBadSize});
  steps.push_back(
      {"null dst, width 0", nullAt(2, {0, 4}), sizeFirst ? moxErrBadSize : moxErrNullPointer});
  steps.push_back({"null luma, chroma and dst, height 0",
                   [](ErrorArgs& a) {
                     a.p[0] = a.p[1] = nullptr;
                     a.dst = nullptr;
                     a.size = {8, 0};
                   },
                   sizeFirst ? moxErrBadSize : moxErrNullPointer});
  moxtest::CheckErrorOrder(
      c.name, steps, [&] { return ErrorArgs(c, 8); },
      [&](ErrorArgs& a) {
        a.p[2] = nullptr;
        return a.Call(c);
      });
}

}  // namespace dec420ref

#endif
