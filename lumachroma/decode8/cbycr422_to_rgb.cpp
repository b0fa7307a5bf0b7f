// CbYCr 4:2:2 (bytes Cb, Y0, Cr, Y1 per pixel pair) to RGB and BGR.
//
// A row of width w: pixels [0, WholeBlocks<8>(w)) in the rounded Q13 vector form with the
// negated-constant G (both pixels of a pair share its Cb and Cr), then the remaining pairs in
// the rounded Q16 scalar form, then for odd w the last pixel (bytes Cb, Y) in the same scalar
// form with its own Cb and the Cr of the previous pair (its own Cb again when w = 1).
// 709 HDTV: luma weight 1 (Y * 16 in Q13, Y * 65536 in Q16); 601: Q13 main and Q16 minus-two.
// The four-byte exports have an aligned twin (aligned 16-byte source loads and destination
// stores) chosen when both pointers and both pitches are multiples of 16; it computes the same
// bytes.
#include <cstddef>
#include <cstdint>

#include "common/checks.h"
#include "frame/impl.h"
#include "lumachroma/decode8/dec422_kernels.h"

namespace mox {
namespace {

using dec::Chroma;
using dec::DstC3;
using dec::DstC4;
using dec::Luma;
using dec::Order;
using dec::Round;
using dec::WholeBlocks;

// One row loop for every export: the packed 4:2:2 source in the CbYCr byte order (aligned
// loads in the aligned twins), the vector zone [0, WholeBlocks<8>(w)) in Blocks8, then the
// pairs and the odd last pixel in the rounded Q16 form.
template <class Form, Luma kLuma, class Dst, bool kAligned = simd::kUnaligned, class MakeDst>
void CbYCr422Driver(const Mox8u* src, int srcPitch, int w, int h, const DecCoeff& vecK,
                    const DecCoeff& scalarK, MakeDst makeDst) {
  const dec422::FormWith<Form> form(vecK);
  const auto scalar = [&scalarK](int Y, int cb, int cr) {
    return dec422::ScalarForm<16, kLuma, Round::kNearest>(scalarK, Y, cb, cr);
  };
  for (int y = 0; y < h; ++y) {
    const dec422::PackedSrc<Chroma::kCbFirst, dec422::PairBytes::kChromaFirst, kAligned> s{
        RowAt(src, y, srcPitch)};
    const Dst d = makeDst(y);
    const ptrdiff_t x = dec422::Blocks8(form, s, d, 0, WholeBlocks<8>(w));
    dec422::ScalarTail(scalar, s, d, x, w);
  }
}

// 709 HDTV: Q13 with luma Y*16, scalar Q16 with luma Y*65536.
void CbYCr422ToBGRDriver_709HDTV_8u_C2C3(const Mox8u* src, Mox8u* dst, int w, int h, int srcPitch,
                                         int dstPitch) {
  CbYCr422Driver<dec::FormQ13Y16RoundNeg, Luma::Weight1, DstC3<Order::kBgr>>(
      src, srcPitch, w, h, Coeff709HDTV::kQ13, Coeff709HDTV::kQ16,
      [&](int y) { return DstC3<Order::kBgr>{RowAt(dst, y, dstPitch)}; });
}
void CbYCr422ToBGRDriver_709HDTV_8u_C2C4(const Mox8u* src, Mox8u* dst, int w, int h, int srcPitch,
                                         int dstPitch, Mox8u alpha) {
  CbYCr422Driver<dec::FormQ13Y16RoundNeg, Luma::Weight1, DstC4<Order::kBgr>>(
      src, srcPitch, w, h, Coeff709HDTV::kQ13, Coeff709HDTV::kQ16, [&](int y) {
        return DstC4<Order::kBgr>{RowAt(dst, y, dstPitch), alpha};
      });
}
void CbYCr422ToBGRAlignedDriver_709HDTV_8u_C2C4(const Mox8u* src, Mox8u* dst, int w, int h,
                                                int srcPitch, int dstPitch, Mox8u alpha) {
  CbYCr422Driver<dec::FormQ13Y16RoundNeg, Luma::Weight1, DstC4<Order::kBgr, simd::kAligned>,
                 simd::kAligned>(
      src, srcPitch, w, h, Coeff709HDTV::kQ13, Coeff709HDTV::kQ16, [&](int y) {
        return DstC4<Order::kBgr, simd::kAligned>{RowAt(dst, y, dstPitch), alpha};
      });
}

// 601: Q13 main values, scalar Q16 minus-two.
void CbYCr422ToBGRDriver_8u_C2C4(const Mox8u* src, Mox8u* dst, int w, int h, int srcPitch,
                                 int dstPitch, Mox8u alpha) {
  CbYCr422Driver<dec::FormQ13RoundNeg, Luma::Offset16, DstC4<Order::kBgr>>(
      src, srcPitch, w, h, CoeffYCbCr601::kQ13, CoeffYCbCr601::kQ16MinusTwo, [&](int y) {
        return DstC4<Order::kBgr>{RowAt(dst, y, dstPitch), alpha};
      });
}
void CbYCr422ToBGRAlignedDriver_8u_C2C4(const Mox8u* src, Mox8u* dst, int w, int h, int srcPitch,
                                        int dstPitch, Mox8u alpha) {
  CbYCr422Driver<dec::FormQ13RoundNeg, Luma::Offset16, DstC4<Order::kBgr, simd::kAligned>,
                 simd::kAligned>(
      src, srcPitch, w, h, CoeffYCbCr601::kQ13, CoeffYCbCr601::kQ16MinusTwo, [&](int y) {
        return DstC4<Order::kBgr, simd::kAligned>{RowAt(dst, y, dstPitch), alpha};
      });
}
void CbYCr422ToRGBDriver_8u_C2C3(const Mox8u* src, Mox8u* dst, int w, int h, int srcPitch,
                                 int dstPitch) {
  CbYCr422Driver<dec::FormQ13RoundNeg, Luma::Offset16, DstC3<Order::kRgb>>(
      src, srcPitch, w, h, CoeffYCbCr601::kQ13, CoeffYCbCr601::kQ16MinusTwo,
      [&](int y) { return DstC3<Order::kRgb>{RowAt(dst, y, dstPitch)}; });
}

}  // namespace
}  // namespace mox

using namespace mox;

MoxResult mox::impl::moxiCbYCr422ToBGR_709HDTV_8u_C2C3R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                        int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  CbYCr422ToBGRDriver_709HDTV_8u_C2C3(src, dst, regionSize.width, regionSize.height, srcPitch,
                                      dstPitch);
  return moxOk;
}

MoxResult mox::impl::moxiCbYCr422ToBGR_709HDTV_8u_C2C4R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                        int dstPitch, MoxImageSize regionSize,
                                                        Mox8u alpha) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  if (simd::AllAligned16(src, dst, srcPitch, dstPitch)) {
    CbYCr422ToBGRAlignedDriver_709HDTV_8u_C2C4(src, dst, regionSize.width, regionSize.height,
                                               srcPitch, dstPitch, alpha);
  } else {
    CbYCr422ToBGRDriver_709HDTV_8u_C2C4(src, dst, regionSize.width, regionSize.height, srcPitch,
                                        dstPitch, alpha);
  }
  return moxOk;
}

MoxResult mox::impl::moxiCbYCr422ToBGR_8u_C2C4R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize,
                                                Mox8u alpha) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  if (simd::AllAligned16(src, dst, srcPitch, dstPitch)) {
    CbYCr422ToBGRAlignedDriver_8u_C2C4(src, dst, regionSize.width, regionSize.height, srcPitch,
                                       dstPitch, alpha);
  } else {
    CbYCr422ToBGRDriver_8u_C2C4(src, dst, regionSize.width, regionSize.height, srcPitch, dstPitch,
                                alpha);
  }
  return moxOk;
}

MoxResult mox::impl::moxiCbYCr422ToRGB_8u_C2C3R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  CbYCr422ToRGBDriver_8u_C2C3(src, dst, regionSize.width, regionSize.height, srcPitch, dstPitch);
  return moxOk;
}
