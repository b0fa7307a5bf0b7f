// YUV 4:2:2 (packed Y0 U Y1 V, or three planes) to 8-bit RGB with the YUV decoder set (luma
// weight 1, no luma offset). The whole-image forms derive their pitches from the width and
// convert an even-width image of at least 256 pixels as one continuous run.
#include "common/checks.h"
#include "frame/impl.h"
#include "lumachroma/decode8/dec422_kernels.h"

namespace mox {
namespace {

using namespace dec422;

// Half-step form: 2Y plus products of 16 (C - 128) with Q13 set 2, in half units, truncating.
struct FormYuvHalf : FormWith<dec::FormYuvHalfStep> {
  FormYuvHalf() : FormWith(CoeffYUV::kQ13Set2) {}
};
// Rounded Q13 form with the luma term 16Y, Q13 set 1, subtracted G products.
struct FormYuvQ13 : FormWith<dec::FormQ13Y16RoundSub> {
  FormYuvQ13() : FormWith(CoeffYUV::kQ13Set1) {}
};
// Q16 truncating / rounded, and the s = 13 truncating formula of a planar odd last pixel.
struct ScalarYT {
  Px operator()(int y, int u, int v) const {
    return ScalarForm<16, Luma::Weight1, Round::kTruncate>(CoeffYUV::kQ16, y, u, v);
  }
};
struct ScalarYTR {
  Px operator()(int y, int u, int v) const {
    return ScalarForm<16, Luma::Weight1, Round::kNearest>(CoeffYUV::kQ16, y, u, v);
  }
};
struct ScalarYT13 {
  Px operator()(int y, int u, int v) const {
    return ScalarForm<13, Luma::Weight1, Round::kTruncate>(CoeffYUV::kQ13Set2, y, u, v);
  }
};

// Packed row (w >= 2): pixels [0, WholeBlocks<16>(w)) in the half-step form (Blocks8); the
// remaining pairs and an odd last pixel in the rounded Q16 formula.
void YUV422ToRGBRow_8u_C2C3(const uint8_t* src, uint8_t* dst, ptrdiff_t w) {
  const PackedSrc<Chroma::kCbFirst> s{src};
  const DstC3<Order::kRgb> d{dst};
  const ptrdiff_t x = Blocks8(FormYuvHalf{}, s, d, 0, WholeBlocks<16>(w));
  ScalarTail(ScalarYTR{}, s, d, x, w);
}

// Planar to planes, c pixels: [0, WholeBlocks<16>(c)) in the half-step form (Blocks8), the
// remaining pairs in the truncating Q16 formula, an odd last pixel in the s = 13 formula.
void YUV422ToRGBRow_8u_P3(const PlanarSrc& s, const P3Dst& d, ptrdiff_t c) {
  const ptrdiff_t x = Blocks8(FormYuvHalf{}, s, d, 0, WholeBlocks<16>(c));
  ScalarTail(ScalarYT{}, ScalarYT13{}, s, d, x, c);
}

// Planar to R, G, B bytes: [0, WholeBlocks<16>(c)) in the half-step form (Blocks8), the rest
// in the truncating Q16 formula.
void YUV422ToRGBRow_8u_P3C3(const PlanarSrc& s, uint8_t* dst, ptrdiff_t c) {
  const DstC3<Order::kRgb> d{dst};
  const ptrdiff_t x = Blocks8(FormYuvHalf{}, s, d, 0, WholeBlocks<16>(c));
  ScalarTail(ScalarYT{}, s, d, x, c);
}

// Planar to R, G, B, 0: [0, WholeBlocks<4>(c)) in the rounded Q13 form (VecBlocks), the rest in the
// truncating Q16 formula; the fourth byte of every pixel is written with 0.
void YUV422ToRGBRow_8u_P3AC4(const PlanarSrc& s, uint8_t* dst, ptrdiff_t c) {
  const DstC4<Order::kRgb> d{dst, 0};
  const ptrdiff_t x = VecBlocks(FormYuvQ13{}, s, d, 0, WholeBlocks<4>(c));
  ScalarTail(ScalarYT{}, s, d, x, c);
}

}  // namespace
}  // namespace mox

using namespace mox;
using namespace mox::dec422;

MoxResult mox::impl::moxiYUV422ToRGB_8u_C2C3R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                              int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  if (regionSize.width == 1) {
    // One pixel per row, its U byte standing for V too, truncating.
    ForEachRow(regionSize.height, [&](int y) {
      ScalarTail(ScalarYT{}, PackedSrc<Chroma::kCbFirst>{RowAt(src, y, srcPitch)},
                 DstC3<Order::kRgb>{RowAt(dst, y, dstPitch)}, 0, 1);
    });
    return moxOk;
  }
  ForEachRow(regionSize.height, [&](int y) {
    YUV422ToRGBRow_8u_C2C3(RowAt(src, y, srcPitch), RowAt(dst, y, dstPitch), regionSize.width);
  });
  return moxOk;
}

MoxResult mox::impl::moxiYUV422ToRGB_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                            Mox8u* const dst[3], int dstPitch,
                                            MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(src, 3), PlanesCheck(dst, 3), NullCheck(srcPitch)))
    return r;
  ForEachRow(regionSize.height, [&](int y) {
    const P3Dst d = P3Dst::At(dst, y, dstPitch);
    YUV422ToRGBRow_8u_P3(PlanarSrc::At(src, y, srcPitch), d, regionSize.width);
  });
  return moxOk;
}

MoxResult mox::impl::moxiYUV422ToRGB_8u_P3(const Mox8u* const src[3], Mox8u* const dst[3],
                                           MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(src, 3), PlanesCheck(dst, 3)))
    return r;
  int64_t n;
  if (WholeImageRun(regionSize, n)) {
    const ptrdiff_t m = ptrdiff_t(WholeBlocks<8>(n)), rest = ptrdiff_t(n & 7);
    YUV422ToRGBRow_8u_P3(PlanarSrc{src[0], src[1], src[2]}, P3Dst{dst[0], dst[1], dst[2]}, m);
    if (rest)
      YUV422ToRGBRow_8u_P3(PlanarSrc{src[0] + m, src[1] + m / 2, src[2] + m / 2},
                           P3Dst{dst[0] + m, dst[1] + m, dst[2] + m}, rest);
    return moxOk;
  }
  const ptrdiff_t w = regionSize.width, hw = ChromaPitch422(regionSize.width);
  ForEachRow(regionSize.height, [&](int y) {
    const P3Dst d = P3Dst::At(dst, y, w);
    YUV422ToRGBRow_8u_P3(PlanarSrc::At(src, y, w, hw, hw), d, w);
  });
  return moxOk;
}

MoxResult mox::impl::moxiYUV422ToRGB_8u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                              Mox8u* dst, int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(src, 3), NullCheck(srcPitch)))
    return r;
  ForEachRow(regionSize.height, [&](int y) {
    YUV422ToRGBRow_8u_P3C3(PlanarSrc::At(src, y, srcPitch), RowAt(dst, y, dstPitch),
                           regionSize.width);
  });
  return moxOk;
}

MoxResult mox::impl::moxiYUV422ToRGB_8u_P3C3(const Mox8u* const src[3], Mox8u* dst,
                                             MoxImageSize regionSize) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1), PlanesCheck(src, 3)))
    return r;
  int64_t n;
  if (WholeImageRun(regionSize, n)) {
    const ptrdiff_t m = ptrdiff_t(WholeBlocks<8>(n)), rest = ptrdiff_t(n & 7);
    YUV422ToRGBRow_8u_P3C3(PlanarSrc{src[0], src[1], src[2]}, dst, m);
    if (rest)
      YUV422ToRGBRow_8u_P3C3(PlanarSrc{src[0] + m, src[1] + m / 2, src[2] + m / 2}, dst + 3 * m,
                             rest);
    return moxOk;
  }
  const ptrdiff_t w = regionSize.width, hw = ChromaPitch422(regionSize.width);
  ForEachRow(regionSize.height, [&](int y) {
    YUV422ToRGBRow_8u_P3C3(PlanarSrc::At(src, y, w, hw, hw), RowAt(dst, y, 3 * w), w);
  });
  return moxOk;
}

MoxResult mox::impl::moxiYUV422ToRGB_8u_P3AC4R(const Mox8u* const src[3], const int srcPitch[3],
                                               Mox8u* dst, int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(src, 3), NullCheck(srcPitch)))
    return r;
  ForEachRow(regionSize.height, [&](int y) {
    YUV422ToRGBRow_8u_P3AC4(PlanarSrc::At(src, y, srcPitch), RowAt(dst, y, dstPitch),
                            regionSize.width);
  });
  return moxOk;
}
