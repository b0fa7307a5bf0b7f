// YCbCr 4:2:2 (packed Y0 Cb Y1 Cr, or three planes) to 8-bit RGB / BGR with the BT.601 decoder
// set. Each export has its own zoning of a row into vector blocks and scalar pixels, and its
// own fixed-point forms (see moxcc.h); the planar-to-RGB export also picks its vector form by
// the alignment of the caller's buffers.
#include "common/checks.h"
#include "frame/impl.h"
#include "lumachroma/decode8/dec422_kernels.h"

namespace mox {
namespace {

using namespace dec422;

// Pixels [0, WholeBlocks<2>(w)) in the rounded Q13 form (VecBlocks: the pairs after the whole
// blocks of 8 in the same vector arithmetic); an odd last pixel in the Q16 raw-byte formula.
void YCbCr422ToBGRRow_8u_C2C3(const uint8_t* src, uint8_t* dst, ptrdiff_t w) {
  const PackedSrc<Chroma::kCbFirst> s{src};
  const DstC3<Order::kBgr> d{dst};
  const ptrdiff_t x = VecBlocks(FormQ13Round{}, s, d, 0, WholeBlocks<2>(w));
  ScalarTail(ScalarZ1{}, s, d, x, w);
}

// Pixels [0, WholeBlocks<8>(w)) in the truncating Q12 form with Q12 set 3 (Blocks8); the rest in
// the Q16 raw-byte formula.
void YCbCr422ToBGRRow_8u_C2C4(const uint8_t* src, uint8_t* dst, ptrdiff_t w, uint8_t alpha) {
  const PackedSrc<Chroma::kCbFirst> s{src};
  const DstC4<Order::kBgr> d{dst, alpha};
  const ptrdiff_t x = Blocks8(FormQ12Trunc{CoeffYCbCr601::kQ12Set3}, s, d, 0, WholeBlocks<8>(w));
  ScalarTail(ScalarZ1{}, s, d, x, w);
}

// Pixels [0, WholeBlocks<8>(w)) in the rounded Q13 form (Blocks8); the rest in the Q16 raw-byte
// formula.
void YCbCr422ToBGRRow_8u_P3C3(const PlanarSrc& s, uint8_t* dst, ptrdiff_t w) {
  const DstC3<Order::kBgr> d{dst};
  const ptrdiff_t x = Blocks8(FormQ13Round{}, s, d, 0, WholeBlocks<8>(w));
  ScalarTail(ScalarZ1{}, s, d, x, w);
}

// Planar to RGB, aligned buffers: pixels [0, WholeBlocks<8>(w)) as Blocks8 steps them (blocks
// of 16 with aligned luma loads and destination stores, then one block of 8), in the truncating
// Q12 form with Q12 set 1; the rest in the truncating Q16 formula with the minus-two values.
void YCbCr422ToRGBAlignedRow_8u_P3C3(const PlanarSrc& s, uint8_t* dst, ptrdiff_t w) {
  const DstC3<Order::kRgb, simd::kAligned> d{dst};
  const FormQ12Trunc f{CoeffYCbCr601::kQ12Set1};
  const ptrdiff_t end = WholeBlocks<8>(w);
  ptrdiff_t x = 0;
  for (; x + 16 <= end; x += 16) {
    Lanes lo, hi;
    s.Load16Aligned(x, lo, hi);
    const Rgb16 a = f(lo), b = f(hi);
    d.Store16(x, _mm_packus_epi16(a.r, b.r), _mm_packus_epi16(a.g, b.g),
              _mm_packus_epi16(a.b, b.b));
  }
  if (x + 8 <= end) {
    Block8(f, s, DstC3<Order::kRgb>{dst}, x);
    x += 8;
  }
  ScalarTail(ScalarZ3{}, s, d, x, w);
}

// Planar to RGB, any alignment: pixels [0, WholeBlocks<8>(w)) in the rounded Q13 form
// (Blocks8); the rest as above.
void YCbCr422ToRGBRow_8u_P3C3(const PlanarSrc& s, uint8_t* dst, ptrdiff_t w) {
  const DstC3<Order::kRgb> d{dst};
  const ptrdiff_t x = Blocks8(FormQ13Round{}, s, d, 0, WholeBlocks<8>(w));
  ScalarTail(ScalarZ3{}, s, d, x, w);
}

}  // namespace
}  // namespace mox

using namespace mox;
using namespace mox::dec422;

MoxResult mox::impl::moxiYCbCr422ToBGR_8u_C2C3R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 2, 1))) return r;
  ForEachRow(regionSize.height, [&](int y) {
    YCbCr422ToBGRRow_8u_C2C3(RowAt(src, y, srcPitch), RowAt(dst, y, dstPitch), regionSize.width);
  });
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr422ToBGR_8u_C2C4R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize,
                                                Mox8u alpha) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 2, 1))) return r;
  ForEachRow(regionSize.height, [&](int y) {
    YCbCr422ToBGRRow_8u_C2C4(RowAt(src, y, srcPitch), RowAt(dst, y, dstPitch), regionSize.width,
                             alpha);
  });
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr422ToBGR_8u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                Mox8u* dst, int dstPitch, MoxImageSize regionSize) {
  // Plane pointers are tested before the size here; the pitch array right after them.
  if (MoxResult r = FirstFailure(NullCheck(src, dst), PlanesCheck(src, 3), NullCheck(srcPitch),
                                 SizeCheck(regionSize, 2, 1)))
    return r;
  ForEachRow(regionSize.height, [&](int y) {
    const PlanarSrc s = PlanarSrc::At(src, y, srcPitch);
    YCbCr422ToBGRRow_8u_P3C3(s, RowAt(dst, y, dstPitch), regionSize.width);
  });
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr422ToRGB_8u_C2C3R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  ForEachRow(regionSize.height, [&](int y) {
    Q13TruncAltRow<Chroma::kCbFirst>(RowAt(src, y, srcPitch),
                                     DstC3<Order::kRgb>{RowAt(dst, y, dstPitch)}, regionSize.width);
  });
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr422ToRGB_8u_C2C4R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize,
                                                Mox8u alpha) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  PackedRawQ12Driver<Chroma::kCbFirst, Order::kRgb, 4>(src, srcPitch, dst, dstPitch, regionSize,
                                                       alpha);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr422ToRGB_8u_C2P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                                int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1), PlanesCheck(dst, 3)))
    return r;
  PackedQ13TruncAltP3Driver<Chroma::kCbFirst>(src, srcPitch, dst, dstPitch, regionSize);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr422ToRGB_8u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                Mox8u* dst, int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(src, 3), NullCheck(srcPitch)))
    return r;
  // The vector form depends on the alignment of all four buffers and pitches, tested once.
  const bool aligned = simd::AllAligned16(src[0], src[1], src[2], dst, srcPitch[0], srcPitch[1],
                                          srcPitch[2], dstPitch);
  ForEachRow(regionSize.height, [&](int y) {
    const PlanarSrc s = PlanarSrc::At(src, y, srcPitch);
    if (aligned)
      YCbCr422ToRGBAlignedRow_8u_P3C3(s, RowAt(dst, y, dstPitch), regionSize.width);
    else
      YCbCr422ToRGBRow_8u_P3C3(s, RowAt(dst, y, dstPitch), regionSize.width);
  });
  return moxOk;
}
