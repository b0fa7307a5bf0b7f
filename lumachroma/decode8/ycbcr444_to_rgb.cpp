// YCbCr 4:4:4 to RGB and BGR: planar or interleaved sources, C3 / C4 / AC4 / planar destinations.
//
// Each export walks the rows top to bottom; within a row the pixels split into a vector zone
// (16-bit-lane Q13 form) and a scalar zone (Q16 form), with bounds and constants per export:
//   BGR P3C3 (601, 709 CSC)  whole row: Q13 rounded, negated-constant G
//   BGR P3C4 (601, 709 CSC)  whole row: Q13 rounded, subtracted-product G
//   RGB C3    [0, WholeBlocks<4>(w)): Q13 alternate (9536, 3203) rounded neg; rest Q16 truncating
//   RGB AC4   whole row: Q16 truncating (exact in vector lanes, blocks of 8)
//   RGB P3C3  [0, WholeBlocks<8>(w)): Q13 rounded neg; rest Q16 minus-two truncating
//   RGB P3C4  [0, WholeBlocks<8>(w)): Q13 rounded sub; rest Q16 minus-two rounded
//   RGB P3    [0, WholeBlocks<4>(w)): Q13 alternate truncating neg; rest Q16 rounded
#include <cstddef>

#include "common/checks.h"
#include "frame/impl.h"
#include "lumachroma/decode8/dec_forms.h"

namespace mox {
namespace {

using dec::DstAC4;
using dec::DstC3;
using dec::DstC4;
using dec::DstP3;
using dec::Luma;
using dec::Order;
using dec::Round;
using dec::SrcAC4;
using dec::SrcC3;
using dec::SrcP3;

// Whole-row vector form, planar source (the BGR image routines): Form with the set k to the
// destination Dst (C3, or C4 with the fourth byte alpha).
template <class Form, class Dst>
void YCbCrToBGRDriver(const Mox8u* const src[3], int srcPitch, Mox8u* dst, int dstPitch, int w,
                      int h, const DecCoeff& k, Mox8u alpha) {
  const dec::VecK vk = dec::MakeVecK(k);
  for (int y = 0; y < h; ++y) {
    const SrcP3 s = SrcP3::At(src, y, srcPitch);
    const Dst d = Dst::At(RowAt(dst, y, dstPitch), alpha);
    dec::VecRange<Form>(s, d, 0, w, vk);
  }
}

// Every pixel to three bytes: rounded Q13, negated-constant G.
void YCbCrToBGRDriver_8u_P3C3(const Mox8u* const src[3], int srcPitch, Mox8u* dst, int dstPitch,
                              int w, int h, const DecCoeff& k) {
  YCbCrToBGRDriver<dec::FormQ13RoundNeg, DstC3<Order::kBgr>>(src, srcPitch, dst, dstPitch, w, h, k,
                                                             0);
}
// Every pixel to four bytes: rounded Q13, subtracted-product G.
void YCbCrToBGRDriver_8u_P3C4(const Mox8u* const src[3], int srcPitch, Mox8u* dst, int dstPitch,
                              int w, int h, const DecCoeff& k, Mox8u alpha) {
  YCbCrToBGRDriver<dec::FormQ13RoundSub, DstC4<Order::kBgr>>(src, srcPitch, dst, dstPitch, w, h, k,
                                                             alpha);
}

// Vector zone [0, vecEnd) then the scalar zone [vecEnd, w).
template <class Form, Round kRound, class Src, class Dst>
inline void MixedRow(const Src& s, const Dst& d, int w, int vecEnd, const dec::VecK& vk,
                     const DecCoeff& sk) {
  dec::MixedRow<Form, Luma::Offset16, kRound>(s, d, w, vecEnd, vk, sk);
}

// Interleaved rows: pixels [0, WholeBlocks<4>(w)) rounded Q13 with the alternate values, the rest
// truncating Q16 main.
void YCbCrToRGBRow_8u_C3(const Mox8u* src, Mox8u* dst, int w, const dec::VecK& vk) {
  MixedRow<dec::FormQ13RoundNeg, Round::kTruncate>(SrcC3{src}, DstC3<Order::kRgb>{dst}, w,
                                                   WholeBlocks<4>(w), vk, CoeffYCbCr601::kQ16);
}
void YCbCrToRGBDriver_8u_C3(const Mox8u* src, Mox8u* dst, int w, int h, int srcPitch,
                            int dstPitch) {
  const dec::VecK vk = dec::MakeVecK(CoeffYCbCr601::kQ13Alt);
  for (int y = 0; y < h; ++y)
    YCbCrToRGBRow_8u_C3(RowAt(src, y, srcPitch), RowAt(dst, y, dstPitch), w, vk);
}

// Every pixel truncating Q16 main (blocks of 8 in the exact vector evaluation of the form, the
// last w mod 8 pixels one by one); the fourth destination byte is never written, the fourth
// source byte never used.
void YCbCrToRGBRow_8u_AC4(const Mox8u* src, Mox8u* dst, int w) {
  dec::Q16Range<CoeffYCbCr601::kQ16, Luma::Offset16, Round::kTruncate>(
      SrcAC4{src}, DstAC4<Order::kRgb>{dst}, 0, w);
}
void YCbCrToRGBDriver_8u_AC4(const Mox8u* src, Mox8u* dst, int w, int h, int srcPitch,
                             int dstPitch) {
  for (int y = 0; y < h; ++y)
    YCbCrToRGBRow_8u_AC4(RowAt(src, y, srcPitch), RowAt(dst, y, dstPitch), w);
}

// Planar rows: pixels [0, WholeBlocks<8>(w)) rounded Q13 main (negated-constant G to C3,
// subtracted-product G to C4), the rest Q16 minus-two (truncating to C3, rounded to C4).
void YCbCrToRGBRow_8u_P3C3(const Mox8u* yRow, const Mox8u* cbRow, const Mox8u* crRow, Mox8u* dst,
                           int w, const dec::VecK& vk) {
  MixedRow<dec::FormQ13RoundNeg, Round::kTruncate>(SrcP3{yRow, cbRow, crRow},
                                                   DstC3<Order::kRgb>{dst}, w, WholeBlocks<8>(w),
                                                   vk, CoeffYCbCr601::kQ16MinusTwo);
}
void YCbCrToRGBRow_8u_P3C4(const Mox8u* yRow, const Mox8u* cbRow, const Mox8u* crRow, Mox8u* dst,
                           int w, Mox8u alpha, const dec::VecK& vk) {
  MixedRow<dec::FormQ13RoundSub, Round::kNearest>(
      SrcP3{yRow, cbRow, crRow}, DstC4<Order::kRgb>{dst, alpha}, w, WholeBlocks<8>(w), vk,
      CoeffYCbCr601::kQ16MinusTwo);
}
void YCbCrToRGBDriver_8u_P3C3(const Mox8u* yp, const Mox8u* cbp, const Mox8u* crp, Mox8u* dst,
                              int w, int h, int srcPitch, int dstPitch) {
  const dec::VecK vk = dec::MakeVecK(CoeffYCbCr601::kQ13);
  for (int y = 0; y < h; ++y)
    YCbCrToRGBRow_8u_P3C3(RowAt(yp, y, srcPitch), RowAt(cbp, y, srcPitch), RowAt(crp, y, srcPitch),
                          RowAt(dst, y, dstPitch), w, vk);
}
void YCbCrToRGBDriver_8u_P3C4(const Mox8u* yp, const Mox8u* cbp, const Mox8u* crp, Mox8u* dst,
                              int w, int h, int srcPitch, int dstPitch, Mox8u alpha) {
  const dec::VecK vk = dec::MakeVecK(CoeffYCbCr601::kQ13);
  for (int y = 0; y < h; ++y)
    YCbCrToRGBRow_8u_P3C4(RowAt(yp, y, srcPitch), RowAt(cbp, y, srcPitch), RowAt(crp, y, srcPitch),
                          RowAt(dst, y, dstPitch), w, alpha, vk);
}

}  // namespace
}  // namespace mox

using namespace mox;

// ---- BGR, planar source, whole row in one vector form -------------------------------------------

MoxResult mox::impl::moxiYCbCrToBGR_8u_P3C3R(const Mox8u* const src[3], int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), PlanesCheck(src, 3), SizeCheck(regionSize, 1, 1)))
    return r;
  YCbCrToBGRDriver_8u_P3C3(src, srcPitch, dst, dstPitch, regionSize.width, regionSize.height,
                           CoeffYCbCr601::kQ13);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCrToBGR_8u_P3C4R(const Mox8u* const src[3], int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize, Mox8u alpha) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), PlanesCheck(src, 3), SizeCheck(regionSize, 1, 1)))
    return r;
  YCbCrToBGRDriver_8u_P3C4(src, srcPitch, dst, dstPitch, regionSize.width, regionSize.height,
                           CoeffYCbCr601::kQ13, alpha);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCrToBGR_709CSC_8u_P3C3R(const Mox8u* const src[3], int srcPitch,
                                                    Mox8u* dst, int dstPitch,
                                                    MoxImageSize regionSize) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), PlanesCheck(src, 3), SizeCheck(regionSize, 1, 1)))
    return r;
  YCbCrToBGRDriver_8u_P3C3(src, srcPitch, dst, dstPitch, regionSize.width, regionSize.height,
                           Coeff709CSC::kQ13);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCrToBGR_709CSC_8u_P3C4R(const Mox8u* const src[3], int srcPitch,
                                                    Mox8u* dst, int dstPitch,
                                                    MoxImageSize regionSize, Mox8u alpha) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), PlanesCheck(src, 3), SizeCheck(regionSize, 1, 1)))
    return r;
  YCbCrToBGRDriver_8u_P3C4(src, srcPitch, dst, dstPitch, regionSize.width, regionSize.height,
                           Coeff709CSC::kQ13, alpha);
  return moxOk;
}

// ---- RGB, interleaved source --------------------------------------------------------------------

MoxResult mox::impl::moxiYCbCrToRGB_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                           MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  YCbCrToRGBDriver_8u_C3(src, dst, regionSize.width, regionSize.height, srcPitch, dstPitch);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCrToRGB_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                            int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  YCbCrToRGBDriver_8u_AC4(src, dst, regionSize.width, regionSize.height, srcPitch, dstPitch);
  return moxOk;
}

// ---- RGB, planar source -------------------------------------------------------------------------

MoxResult mox::impl::moxiYCbCrToRGB_8u_P3C3R(const Mox8u* const src[3], int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1), PlanesCheck(src, 3)))
    return r;
  YCbCrToRGBDriver_8u_P3C3(src[0], src[1], src[2], dst, regionSize.width, regionSize.height,
                           srcPitch, dstPitch);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCrToRGB_8u_P3C4R(const Mox8u* const src[3], int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize, Mox8u alpha) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1), PlanesCheck(src, 3)))
    return r;
  YCbCrToRGBDriver_8u_P3C4(src[0], src[1], src[2], dst, regionSize.width, regionSize.height,
                           srcPitch, dstPitch, alpha);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCrToRGB_8u_P3R(const Mox8u* const src[3], int srcPitch,
                                           Mox8u* const dst[3], int dstPitch,
                                           MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(dst, 3), PlanesCheck(src, 3)))
    return r;
  const int w = regionSize.width;
  // Aligned and unaligned blocks compute the same lanes, so one 8-pixel block loop serves both.
  const dec::VecK vk = dec::MakeVecK(CoeffYCbCr601::kQ13Alt);
  for (int y = 0; y < regionSize.height; ++y) {
    const SrcP3 s = SrcP3::At(src, y, srcPitch);
    const DstP3 d = DstP3::At(dst, y, dstPitch);
    MixedRow<dec::FormQ13TruncNeg, Round::kNearest>(s, d, w, WholeBlocks<4>(w), vk,
                                                    CoeffYCbCr601::kQ16);
  }
  return moxOk;
}
