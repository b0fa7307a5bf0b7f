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

// The two sets of the exports: the vector form with its Q13 set, and the Q16 set of the scalar
// pairs and odd last pixel with its luma term.
struct Hdtv709 {  // luma weight 1: Y * 16 in Q13, Y * 65536 in Q16
  using Form = dec::FormQ13Y16RoundNeg;
  static constexpr Luma kLuma = Luma::Weight1;
  static constexpr const DecCoeff& kVec = Coeff709HDTV::kQ13;
  static constexpr const DecCoeff& kScalar = Coeff709HDTV::kQ16;
};
struct Main601 {  // Q13 main values, Q16 minus-two
  using Form = dec::FormQ13RoundNeg;
  static constexpr Luma kLuma = Luma::Offset16;
  static constexpr const DecCoeff& kVec = CoeffYCbCr601::kQ13;
  static constexpr const DecCoeff& kScalar = CoeffYCbCr601::kQ16MinusTwo;
};

// One row loop for every export: the packed 4:2:2 source in the CbYCr byte order (aligned
// loads in the aligned twins), the vector zone [0, WholeBlocks<8>(w)) in Blocks8, then the
// pairs and the odd last pixel in the rounded Q16 form.
template <class Set, class Dst, bool kAligned = simd::kUnaligned>
void CbYCr422Driver(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch, MoxImageSize size,
                    Mox8u alpha) {
  const dec422::FormWith<typename Set::Form> form(Set::kVec);
  const auto scalar = [](int Y, int cb, int cr) {
    return dec422::ScalarForm<16, Set::kLuma, Round::kNearest>(Set::kScalar, Y, cb, cr);
  };
  const ptrdiff_t w = size.width;
  ForEachRow(size.height, [&](int y) {
    const dec422::PackedSrc<Chroma::kCbFirst, dec422::PairBytes::kChromaFirst, kAligned> s{
        RowAt(src, y, srcPitch)};
    const Dst d = Dst::At(RowAt(dst, y, dstPitch), alpha);
    const ptrdiff_t x = dec422::Blocks8(form, s, d, 0, WholeBlocks<8>(w));
    dec422::ScalarTail(scalar, s, d, x, w);
  });
}

// The four-byte BGR exports: the aligned twin when both pointers and both pitches are
// multiples of 16.
template <class Set>
void CbYCr422ToBGRADriver(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                          MoxImageSize size, Mox8u alpha) {
  if (simd::AllAligned16(src, dst, srcPitch, dstPitch))
    CbYCr422Driver<Set, DstC4<Order::kBgr, simd::kAligned>, simd::kAligned>(src, srcPitch, dst,
                                                                            dstPitch, size, alpha);
  else
    CbYCr422Driver<Set, DstC4<Order::kBgr>>(src, srcPitch, dst, dstPitch, size, alpha);
}

}  // namespace
}  // namespace mox

using namespace mox;

MoxResult mox::impl::moxiCbYCr422ToBGR_709HDTV_8u_C2C3R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                        int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  CbYCr422Driver<Hdtv709, DstC3<Order::kBgr>>(src, srcPitch, dst, dstPitch, regionSize, 0);
  return moxOk;
}

MoxResult mox::impl::moxiCbYCr422ToBGR_709HDTV_8u_C2C4R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                        int dstPitch, MoxImageSize regionSize,
                                                        Mox8u alpha) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  CbYCr422ToBGRADriver<Hdtv709>(src, srcPitch, dst, dstPitch, regionSize, alpha);
  return moxOk;
}

MoxResult mox::impl::moxiCbYCr422ToBGR_8u_C2C4R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize,
                                                Mox8u alpha) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  CbYCr422ToBGRADriver<Main601>(src, srcPitch, dst, dstPitch, regionSize, alpha);
  return moxOk;
}

MoxResult mox::impl::moxiCbYCr422ToRGB_8u_C2C3R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  CbYCr422Driver<Main601, DstC3<Order::kRgb>>(src, srcPitch, dst, dstPitch, regionSize, 0);
  return moxOk;
}
