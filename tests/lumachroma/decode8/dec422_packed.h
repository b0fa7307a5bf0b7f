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
  PlanarSrc422(int w, int h, Pitch kind, int misalign, uint32_t seed, uint32_t seedStep)
      : src({w, (w + 1) / 2, (w + 1) / 2}, {h, h, h}, kind, misalign, seed) {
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

struct PackedExport {
  const char* name;
  int minWidth;
  bool rgb;
  DstKind dst;
  // Calls the export; for P3 `dst` is the plane array cast to a byte pointer.
  std::function<MoxResult(const Mox8u*, int, void*, int, MoxImageSize, Mox8u)> call;
  Zones zones;
  bool c1IsCb = true;  // first chroma byte of a pair is Cb (YCbCr), else Cr (YCrCb)
};

inline int Channels(DstKind k) { return k == DstKind::C4 ? 4 : k == DstKind::C3 ? 3 : 1; }

// Runs one packed export on a filled source and returns the destination bytes (interleaved, or
// the three planes one after the other); checks the guards.
inline std::vector<uint8_t> RunPacked(const PackedExport& e, Plane& src, int w, int h, Pitch kind,
                                      int misalign, Mox8u alpha, MoxResult* rc = nullptr) {
  std::vector<uint8_t> out;
  MoxImageSize size{w, h};
  MoxResult r;
  if (e.dst == DstKind::P3) {
    Planes dst({w, w, w}, {h, h, h}, kind, misalign, 77);
    r = e.call(src.data(), src.pitch(), dst.ptrs.data(), dst.planes[0].pitch(), size, alpha);
    EXPECT_TRUE(dst.guardsIntact()) << e.name;
    for (auto& p : dst.planes) {
      const auto reg = p.region();
      out.insert(out.end(), reg.begin(), reg.end());
    }
  } else {
    Plane dst(w * Channels(e.dst), h, kind, misalign, 78);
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

// The reference sweep of the 4:2:2 tests: on both code paths, every zone width from minWidth,
// heights 1 and 3, every pitch kind: f(w, h, kind). A fatal failure ends the path.
template <class F>
inline void ForSweep422(int minWidth, const F& f) {
  ForBothPaths([&](int) {
    for (int w : ZoneWidths()) {
      if (w < minWidth) continue;
      for (int h : {1, 3})
        for (Pitch kind : AllPitches()) {
          f(w, h, kind);
          if (testing::Test::HasFatalFailure()) return;
        }
    }
  });
}

inline void PackedSweep(const PackedExport& e) {
  SCOPED_TRACE(e.name);
  ForSweep422(e.minWidth, [&](int w, int h, Pitch kind) {
    for (int mis : {0, 5}) {
      SCOPED_TRACE(testing::Message() << "w=" << w << " h=" << h << " " << PitchName(kind)
                                      << " misalign=" << mis);
      Plane src(2 * w, h, kind, mis == 0 ? 0 : 11, uint32_t(w * 31 + h));
      src.fill(uint32_t(w * 7919 + h * 13 + mis));
      const Mox8u alpha = Mox8u(w * 3 + 1);
      MoxResult rc;
      const auto got = RunPacked(e, src, w, h, kind, mis, alpha, &rc);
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

inline void PackedArgumentChecks(const PackedExport& e) {
  {
    SCOPED_TRACE(e.name);
    Plane src(16, 2);
    src.fill(5);
    Planes dst({32, 32, 32}, {2, 2, 2}, Pitch::Padded);
    Plane dstC(32, 2);
    void* d = e.dst == DstKind::P3 ? static_cast<void*>(dst.ptrs.data()) : dstC.data();
    const int dp = dstC.pitch();
    dst.snapshot();
    dstC.snapshot();
    EXPECT_EQ(e.call(nullptr, 16, d, dp, {8, 2}, 0), moxErrNullPointer);
    EXPECT_EQ(e.call(src.data(), 16, nullptr, dp, {8, 2}, 0), moxErrNullPointer);
    EXPECT_EQ(e.call(nullptr, 16, d, dp, {0, 0}, 0), moxErrNullPointer);
    EXPECT_EQ(e.call(src.data(), 16, d, dp, {e.minWidth - 1, 2}, 0), moxErrBadSize);
    EXPECT_EQ(e.call(src.data(), 16, d, dp, {8, 0}, 0), moxErrBadSize);
    EXPECT_EQ(e.call(src.data(), 16, d, dp, {-5, 2}, 0), moxErrBadSize);
    if (e.dst == DstKind::P3) {
      for (int k = 0; k < 3; ++k) {
        uint8_t* saved = dst.ptrs[size_t(k)];
        dst.ptrs[size_t(k)] = nullptr;
        EXPECT_EQ(e.call(src.data(), 16, d, dp, {8, 2}, 0), moxErrNullPointer);
        // the size is tested before the plane pointers
        EXPECT_EQ(e.call(src.data(), 16, d, dp, {0, 2}, 0), moxErrBadSize);
        dst.ptrs[size_t(k)] = saved;
      }
    }
    EXPECT_TRUE(dst.unchanged());
    EXPECT_TRUE(dstC.unchanged());
  }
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
