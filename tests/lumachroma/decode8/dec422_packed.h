// Shared test machinery of the packed 4:2:2 decoders: an export table entry, running an export on
// guarded buffers, the reference image of an export, the reference sweep and the check order.
#ifndef MOXCC_TESTS_LUMACHROMA_DECODE8_DEC422_PACKED_H
#define MOXCC_TESTS_LUMACHROMA_DECODE8_DEC422_PACKED_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"
#include "tests/lumachroma/decode8/dec422_reference.h"

namespace dec422test {

using namespace moxtest;
using namespace dec422ref;

// ---- planar source ----------------------------------------------------------------------------

// Three source planes of a planar 4:2:2 image: luma w wide, the two chroma planes ceil(w/2) wide,
// h rows each; plane k filled with the pseudo-random contents of seed * seedStep + k.
struct PlanarSrc422 {
  Planes src;
  PlanarSrc422(int w, int h, Pitch kind, int misalign, uint32_t seed, uint32_t seedStep,
               Guard guard = Guard::Bytes)
      : src({w, (w + 1) / 2, (w + 1) / 2}, {h, h, h}, kind, misalign, seed, 0, guard) {
    for (size_t k = 0; k < 3; ++k) src.planes[k].fill(seed * seedStep + uint32_t(k));
  }
  const Mox8u* const* ptrs() const { return src.cdata(); }
  const int* pitches() const { return src.pitches.data(); }
  // Every luma byte Y, every chroma pair (c1, c2).
  void uniform(int w, int h, uint8_t Y, uint8_t c1, uint8_t c2) {
    src.planes[0].fill(std::vector<uint8_t>(size_t(w * h), Y));
    src.planes[1].fill(std::vector<uint8_t>(size_t((w + 1) / 2 * h), c1));
    src.planes[2].fill(std::vector<uint8_t>(size_t((w + 1) / 2 * h), c2));
  }
};

// ---- packed source ----------------------------------------------------------------------------

enum class DstKind { C3, C4, P3 };

struct PackedShape {
  int minWidth;
  bool rgb;
  DstKind dst;
  Zones zones;
  bool c1IsCb = true;  // first chroma byte of a pair is Cb (YCbCr), else Cr (YCrCb)
};
// The call: for P3 `dst` is the plane array cast to a byte pointer.
using PackedExport =
    moxtest::Export<MoxResult(const Mox8u*, int, void*, int, MoxImageSize, Mox8u), PackedShape>;

inline int Channels(DstKind k) { return k == DstKind::C4 ? 4 : k == DstKind::C3 ? 3 : 1; }

// Runs one packed export on a filled source and returns the destination bytes (interleaved, or
// the three planes one after the other); checks the guards.
inline std::vector<uint8_t> RunPacked(const PackedExport& e, Plane& src, int w, int h, Pitch kind,
                                      int misalign, Mox8u alpha, MoxResult* rc = nullptr,
                                      Guard guard = Guard::Bytes) {
  std::vector<uint8_t> out;
  MoxImageSize size{w, h};
  MoxResult r;
  if (e.dst == DstKind::P3) {
    Planes dst({w, w, w}, {h, h, h}, kind, misalign, 77, 0, guard);
    r = e.call(src.data(), src.pitch(), dst.ptrs.data(), dst.planes[0].pitch(), size, alpha);
    EXPECT_TRUE(dst.guardsIntact()) << e.name;
    for (auto& p : dst.planes) {
      const auto reg = p.region();
      out.insert(out.end(), reg.begin(), reg.end());
    }
  } else {
    Plane dst(w * Channels(e.dst), h, kind, misalign, 78, 0, guard);
    dst.setName("dst");
    r = e.call(src.data(), src.pitch(), dst.data(), dst.pitch(), size, alpha);
    EXPECT_TRUE(dst.guardsIntact()) << e.name;
    out = dst.region();
  }
  EXPECT_TRUE(src.guardsIntact());
  if (rc) *rc = r;
  return out;
}

inline std::vector<uint8_t> ExpectPacked(const PackedExport& e, const Plane& src, int w, int h,
                                         Mox8u alpha) {
  std::vector<uint8_t> out;
  std::vector<std::vector<Rgb>> rows;
  for (int y = 0; y < h; ++y) rows.push_back(PackedRow(src.row(y), w, e.c1IsCb, e.zones));
  if (e.dst == DstKind::P3) {
    for (int ch = 0; ch < 3; ++ch)
      for (auto& row : rows) AppendPlane(out, row, ch);
  } else {
    for (auto& row : rows) AppendInterleaved(out, row, e.rgb, Channels(e.dst), alpha);
  }
  return out;
}

inline int RowBytesOf(const PackedExport& e, int w) {
  return e.dst == DstKind::P3 ? w : w * Channels(e.dst);
}

// A uniform row of one colour: packed source bytes.
// c1 and c2: the first and second chroma byte of every pair.
inline std::vector<uint8_t> UniformPacked(int w, int h, uint8_t Y, uint8_t c1, uint8_t c2) {
  std::vector<uint8_t> v;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      v.push_back(Y);
      v.push_back((x & 1) ? c2 : c1);
    }
  return v;
}

// Pixel triple (R, G, B) of an export's output at pixel x of row 0.
inline Rgb PixelOf(const PackedExport& e, const std::vector<uint8_t>& out, int w, int x) {
  if (e.dst == DstKind::P3) return {out[size_t(x)], out[size_t(w + x)], out[size_t(2 * w + x)]};
  const int c = Channels(e.dst);
  const uint8_t* p = &out[size_t(c * x)];
  return e.rgb ? Rgb{p[0], p[1], p[2]} : Rgb{p[2], p[1], p[0]};
}

// The reference sweep of the 4:2:2 tests: every zone width from minWidth, heights 1 and 3, every
// pitch kind with guard bytes, and in both guard-page modes every width from minWidth that ends
// a row in each piece of the 4:2:2 rows (blocks of 16 and 8, a staged block of 2, 4 or 6, pairs,
// an odd last pixel): f(zone, w, h, kind), the operands built in the zone's guard mode. A
// failure ends the sweep.
template <class F>
inline void ForSweep422(const char* exportName, int minWidth, const F& f) {
  SweepAxes axes;
  axes.widths.clear();
  for (int w : ZoneWidths())
    if (w >= minWidth) axes.widths.push_back(w);
  axes.misaligns = {{0, 0}};  // the callers try their own misalignments
  axes.pageWidths = PageWidths({16, 8, 4, 2, 1}, minWidth);
  Sweep(exportName, axes, [&](const Zone& z) { f(z, z.w, z.h, z.pitch); });
}

inline void PackedSweep(const PackedExport& e) {
  ForSweep422(e.name, e.minWidth, [&](const Zone& z, int w, int h, Pitch kind) {
    for (int mis : {0, 5}) {
      SCOPED_TRACE(testing::Message() << "misalign=" << mis);
      Plane src(2 * w, h, kind, mis == 0 ? 0 : 11, uint32_t(w * 31 + h), 0, z.guard);
      src.setName("src");
      src.fill(uint32_t(w * 7919 + h * 13 + mis));
      const Mox8u alpha = Mox8u(w * 3 + 1);
      MoxResult rc;
      const auto got = RunPacked(e, src, w, h, kind, mis, alpha, &rc, z.guard);
      EXPECT_EQ(rc, moxOk);
      ASSERT_TRUE(BytesEqual(got, ExpectPacked(e, src, w, h, alpha), RowBytesOf(e, w),
                             e.dst == DstKind::P3 ? 1 : Channels(e.dst)));
    }
  });
}

inline const PackedExport& Find(const std::vector<PackedExport>& list, const char* name) {
  for (const auto& e : list)
    if (std::string(e.name) == name) return e;
  ADD_FAILURE() << name;
  return list[0];
}

// Valid arguments of the packed argument checks; a step nulls pointers and sets the size.
struct PackedErrorArgs : Watched {
  Plane src{16, 2};
  Planes dst{{32, 32, 32}, {2, 2, 2}, Pitch::Padded};
  Plane dstC{32, 2};
  bool nullSrc = false, nullDst = false;
  int nullPlane = -1;
  MoxImageSize size{8, 2};
  PackedErrorArgs() {
    src.fill(5);
    watch(src);
    watch(dst);
    watch(dstC);
  }
};

inline void PackedArgumentChecks(const PackedExport& e) {
  using Step = ErrorStep<PackedErrorArgs>;
  auto step = [](bool nullSrc, bool nullDst, int nullPlane, MoxImageSize z) {
    return [=](PackedErrorArgs& a) {
      a.nullSrc = nullSrc;
      a.nullDst = nullDst;
      a.nullPlane = nullPlane;
      a.size = z;
    };
  };
  std::vector<Step> steps = {
      {"null src", step(true, false, -1, {8, 2}), moxErrNullPointer},
      {"null dst", step(false, true, -1, {8, 2}), moxErrNullPointer},
      {"null src, size 0x0", step(true, false, -1, {0, 0}), moxErrNullPointer},
      {"width below", step(false, false, -1, {e.minWidth - 1, 2}), moxErrBadSize},
      {"height 0", step(false, false, -1, {8, 0}), moxErrBadSize},
      {"width -5", step(false, false, -1, {-5, 2}), moxErrBadSize},
  };
  if (e.dst == DstKind::P3)
    for (int k = 0; k < 3; ++k) {
      steps.push_back({"null dst[" + std::to_string(k) + "]", step(false, false, k, {8, 2}),
                       moxErrNullPointer});
      // the size is tested before the plane pointers
      steps.push_back({"null dst[" + std::to_string(k) + "], width 0",
                       step(false, false, k, {0, 2}), moxErrBadSize});
    }
  CheckErrorOrder(
      e.name, steps, [] { return PackedErrorArgs(); },
      [&](PackedErrorArgs& a) {
        Mox8u* planes[3] = {a.dst.ptrs[0], a.dst.ptrs[1], a.dst.ptrs[2]};
        if (a.nullPlane >= 0) planes[a.nullPlane] = nullptr;
        void* d = e.dst == DstKind::P3 ? static_cast<void*>(planes) : a.dstC.data();
        return e.call(a.nullSrc ? nullptr : a.src.data(), 16, a.nullDst ? nullptr : d,
                      a.dstC.pitch(), a.size, 0);
      });
}

// Source and destination in heap blocks of exactly the region's size (tight pitch), so that a
// read or write past the last row's bytes lands outside the allocation (caught by
// AddressSanitizer).
inline void PackedExactBuffers(const PackedExport& e) {
  SCOPED_TRACE(e.name);
  for (int w = e.minWidth; w <= 40; ++w) {
    const int h = 2;
    std::vector<uint8_t> src(static_cast<size_t>(2 * w * h));
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 37 + w);
    const int bpp = e.dst == DstKind::P3 ? 1 : Channels(e.dst);
    std::vector<uint8_t> d0(static_cast<size_t>(bpp * w * h)), d1(static_cast<size_t>(w * h)),
        d2(static_cast<size_t>(w * h));
    Mox8u* planes[3] = {d0.data(), d1.data(), d2.data()};
    void* dst = e.dst == DstKind::P3 ? static_cast<void*>(planes) : d0.data();
    ASSERT_EQ(e.call(src.data(), 2 * w, dst, bpp * w, {w, h}, 1), moxOk);
  }
}

}  // namespace dec422test

#endif
