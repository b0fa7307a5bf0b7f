// Test cases of the 4:4:4 decoders (one Y, Cb, Cr per pixel; planar or interleaved source,
// C3 / C4 / AC4 / planar destination): the export description, the image reference built from
// a per-pixel formula, a one-row runner and the argument-check runner.
#ifndef MOXCC_TESTS_LUMACHROMA_DECODE8_DEC444_CASES_H
#define MOXCC_TESTS_LUMACHROMA_DECODE8_DEC444_CASES_H

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lumachroma/decode8/dec_ref.h"
#include "moxcc.h"
#include "support/harness.h"

namespace dec444 {

using namespace decref;
using moxtest::Pitch;
using moxtest::Planes;

enum class SrcKind { P3, C3, AC4 };
enum class DstKind { C3, C4, AC4, P3 };

constexpr uint8_t kAlpha = 0xA5;

using PixelFn = std::function<Px(int x, int w, int Y, int Cb, int Cr)>;
using CallFn = std::function<MoxResult(Planes& src, Planes& dst, MoxImageSize size)>;

// Raw call for the argument checks: planar and packed forms of both operands are passed, the
// export takes the ones it needs.
using RawCallFn =
    std::function<MoxResult(const Mox8u* const* srcPlanes, const Mox8u* src, int srcPitch,
                            Mox8u* const* dstPlanes, Mox8u* dst, int dstPitch, MoxImageSize size)>;

struct Shape {
  SrcKind sk;
  DstKind dk;
  bool bgr;
  PixelFn px;
  RawCallFn raw;
};
using Export = moxtest::Export<void(), Shape>;

// The sweep call from the raw one.
inline CallFn CallOf(const Export& e) {
  return [raw = e.raw](Planes& src, Planes& dst, MoxImageSize s) {
    return raw(src.cdata(), src.planes[0].data(), src.pitches[0], dst.data(), dst.planes[0].data(),
               dst.pitches[0], s);
  };
}

inline std::vector<int> SrcRows(SrcKind k, int w) {
  switch (k) {
    case SrcKind::P3:
      return {w, w, w};
    case SrcKind::C3:
      return {3 * w};
    default:
      return {4 * w};
  }
}
inline std::vector<int> DstRows(DstKind k, int w) {
  switch (k) {
    case DstKind::C3:
      return {3 * w};
    case DstKind::P3:
      return {w, w, w};
    default:
      return {4 * w};
  }
}

inline void RefImage(const Export& e, int w, int h, const std::vector<Bytes>& in,
                     std::vector<Bytes>& out) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int Y, Cb, Cr;
      if (e.sk == SrcKind::P3) {
        Y = in[0][y * w + x];
        Cb = in[1][y * w + x];
        Cr = in[2][y * w + x];
      } else {
        const int bpp = e.sk == SrcKind::C3 ? 3 : 4;
        const uint8_t* q = &in[0][(y * w + x) * bpp];
        Y = q[0];
        Cb = q[1];
        Cr = q[2];
      }
      const Px p = e.px(x, w, Y, Cb, Cr);
      switch (e.dk) {
        case DstKind::C3:
          PutPx(&out[0][(y * w + x) * 3], p, e.bgr);
          break;
        case DstKind::C4:
          PutPx(&out[0][(y * w + x) * 4], p, e.bgr);
          out[0][(y * w + x) * 4 + 3] = kAlpha;
          break;
        case DstKind::AC4:
          PutPx(&out[0][(y * w + x) * 4], p, e.bgr);
          break;
        case DstKind::P3:
          out[0][y * w + x] = uint8_t(p.r);
          out[1][y * w + x] = uint8_t(p.g);
          out[2][y * w + x] = uint8_t(p.b);
          break;
      }
    }
}

inline int Bpp(DstKind k) { return k == DstKind::C3 ? 3 : (k == DstKind::P3 ? 1 : 4); }

// Runs an export on one row of (Y, Cb, Cr) pixels and returns the destination row(s) packed
// (planar destinations: R plane, G plane, B plane one after the other).
inline Bytes RunRow(const Export& e, const std::vector<Px>& ycc, uint8_t dstFill = 0x5C) {
  const int w = int(ycc.size());
  Planes src(SrcRows(e.sk, w), std::vector<int>(SrcRows(e.sk, w).size(), 1), Pitch::Padded, 3, 7);
  Planes dst(DstRows(e.dk, w), std::vector<int>(DstRows(e.dk, w).size(), 1), Pitch::Padded, 5, 9);
  for (int x = 0; x < w; ++x) {
    const int v[3] = {ycc[x].r, ycc[x].g, ycc[x].b};
    for (int c = 0; c < 3; ++c) {
      if (e.sk == SrcKind::P3)
        src.planes[c].row(0)[x] = uint8_t(v[c]);
      else
        src.planes[0].row(0)[x * (e.sk == SrcKind::C3 ? 3 : 4) + c] = uint8_t(v[c]);
    }
  }
  for (auto& p : dst.planes) std::memset(p.row(0), dstFill, p.rowBytes());
  EXPECT_EQ(CallOf(e)(src, dst, MoxImageSize{w, 1}), moxOk);
  Bytes out;
  for (auto& p : dst.planes) {
    const Bytes r = p.region();
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

struct ErrCase {
  const char* what;
  int nullSrc;  // -1 none, 3 the array, 0..2 a plane
  int nullDst;  // -1 none, 3 the array/pointer, 0..2 a plane
  MoxImageSize size;
  MoxResult want;
};

// Valid arguments of an argument-check case on guarded planes; a case nulls pointers and sets
// the size.
struct ErrArgs : moxtest::Watched {
  Planes src, dst;
  int nullSrc = -1, nullDst = -1;
  MoxImageSize size{8, 2};
  explicit ErrArgs(const Export& e)
      : src(SrcRows(e.sk, 8), std::vector<int>(SrcRows(e.sk, 8).size(), 2), Pitch::Padded, 0, 3),
        dst(DstRows(e.dk, 8), std::vector<int>(DstRows(e.dk, 8).size(), 2), Pitch::Padded, 0, 4) {
    watch(src);
    watch(dst);
  }
};

inline void RunErrors(const Export& e, const std::vector<ErrCase>& cases) {
  std::vector<moxtest::ErrorStep<ErrArgs>> steps;
  for (const ErrCase& c : cases)
    steps.push_back({c.what,
                     [c](ErrArgs& a) {
                       a.nullSrc = c.nullSrc;
                       a.nullDst = c.nullDst;
                       a.size = c.size;
                     },
                     c.want});
  moxtest::CheckErrorOrder(
      e.name, steps, [&] { return ErrArgs(e); },
      [&](ErrArgs& a) {
        Planes& src = a.src;
        Planes& dst = a.dst;
        const Mox8u* sp[3] = {src.planes[0].data(),
                              src.planes.size() > 1 ? src.planes[1].data() : nullptr,
                              src.planes.size() > 2 ? src.planes[2].data() : nullptr};
        Mox8u* dp[3] = {dst.planes[0].data(),
                        dst.planes.size() > 1 ? dst.planes[1].data() : nullptr,
                        dst.planes.size() > 2 ? dst.planes[2].data() : nullptr};
        if (a.nullSrc >= 0 && a.nullSrc < 3) sp[a.nullSrc] = nullptr;
        if (a.nullDst >= 0 && a.nullDst < 3) dp[a.nullDst] = nullptr;
        const bool srcArrNull = a.nullSrc == 3, dstArrNull = a.nullDst == 3;
        return e.raw(srcArrNull ? nullptr : sp, srcArrNull ? nullptr : sp[0], src.pitches[0],
                     dstArrNull ? nullptr : dp, dstArrNull ? nullptr : dp[0], dst.pitches[0],
                     a.size);
      });
}

inline void SweepExport(const Export& e) {
  SCOPED_TRACE(e.name);
  SweepCase sc;
  sc.exportName = e.name;
  sc.srcRowBytes = [&](int w) { return SrcRows(e.sk, w); };
  sc.dstRowBytes = [&](int w) { return DstRows(e.dk, w); };
  sc.dstBytesPerPixel = Bpp(e.dk);
  sc.call = CallOf(e);
  sc.ref = [&](int w, int h, const std::vector<Bytes>& in, std::vector<Bytes>& out) {
    RefImage(e, w, h, in, out);
  };
  RunSweep(sc);
}

// Runs an export on exactly sized heap buffers of one row (each plane its own allocation), so
// that a read or write past the end of a row hits the end of an allocation (caught under
// AddressSanitizer), and compares with the reference.
inline void ExactBuffers(const Export& e) {
  for (int w : moxtest::ZoneWidths()) {
    SCOPED_TRACE(std::string(e.name) + " w=" + std::to_string(w));
    std::vector<Bytes> in, out, want;
    moxtest::Rng rng(uint32_t(w) * 77 + 1);
    for (int rb : SrcRows(e.sk, w)) {
      in.emplace_back(rb);
      for (auto& b : in.back()) b = rng.byte();
    }
    for (int rb : DstRows(e.dk, w)) out.emplace_back(rb, uint8_t(0x5A));
    want = out;
    RefImage(e, w, 1, in, want);
    const Mox8u* sp[3] = {in[0].data(), in.size() > 1 ? in[1].data() : nullptr,
                          in.size() > 2 ? in[2].data() : nullptr};
    Mox8u* dp[3] = {out[0].data(), out.size() > 1 ? out[1].data() : nullptr,
                    out.size() > 2 ? out[2].data() : nullptr};
    ASSERT_EQ(
        e.raw(sp, sp[0], int(in[0].size()), dp, dp[0], int(out[0].size()), MoxImageSize{w, 1}),
        moxOk);
    for (size_t k = 0; k < out.size(); ++k)
      EXPECT_TRUE(moxtest::BytesEqual(out[k], want[k], int(out[k].size())));
  }
}

}  // namespace dec444

#endif
