// YUV 4:4:4 to RGB (luma weight 1, U and V offset by 128).
//
// Zones of a row of width w:
//   C3     [0, WholeBlocks<8>(w)): integer vector form (set 3); rest Q16 rounded
//   AC4    whole row: Q16 rounded (exact in vector lanes, blocks of 8)
//   C3C4   [0, WholeBlocks<8>(w)): Q12 vector form, luma Y*8, rounded, subtracted-product G;
//          rest Q16 rounded
//   P3C3   [0, WholeBlocks<16>(w)): half-step vector form (set 2); rest Q16 alternate truncating
//   P3     whole row: Q16 alternate truncating (exact in vector lanes, blocks of 8)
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

// The YUV sets have no luma offset.
template <class Form, Round kRound, class Src, class Dst>
inline void MixedRow(const Src& s, const Dst& d, int w, int vecEnd, const dec::VecK& vk,
                     const DecCoeff& sk) {
  dec::MixedRow<Form, Luma::Weight1, kRound>(s, d, w, vecEnd, vk, sk);
}

// Pixels [0, WholeBlocks<8>(w)) in the integer vector form (set 3), the rest rounded Q16 main.
void YUVToRGBRow_8u_C3(const Mox8u* src, Mox8u* dst, int w, const dec::VecK& vk) {
  MixedRow<dec::FormYuvInteger, Round::kNearest>(SrcC3{src}, DstC3<Order::kRgb>{dst}, w,
                                                 WholeBlocks<8>(w), vk, CoeffYUV::kQ16);
}
void YUVToRGBDriver_8u_C3(const Mox8u* src, Mox8u* dst, int w, int h, int srcPitch, int dstPitch) {
  const dec::VecK vk = dec::MakeVecK(CoeffYUV::kQ13Set3);
  for (int y = 0; y < h; ++y)
    YUVToRGBRow_8u_C3(RowAt(src, y, srcPitch), RowAt(dst, y, dstPitch), w, vk);
}

// Every pixel rounded Q16 main (blocks of 8 in the exact vector evaluation of the form, the last
// w mod 8 pixels one by one); the fourth destination byte is never written, the fourth source
// byte never used.
void YUVToRGBRow_8u_AC4(const Mox8u* src, Mox8u* dst, int w) {
  dec::Q16Range<CoeffYUV::kQ16, Luma::Weight1, Round::kNearest>(SrcAC4{src},
                                                                DstAC4<Order::kRgb>{dst}, 0, w);
}
void YUVToRGBDriver_8u_AC4(const Mox8u* src, Mox8u* dst, int w, int h, int srcPitch, int dstPitch) {
  for (int y = 0; y < h; ++y)
    YUVToRGBRow_8u_AC4(RowAt(src, y, srcPitch), RowAt(dst, y, dstPitch), w);
}

// Pixels [0, WholeBlocks<8>(w)) rounded Q12 (luma Y*8, subtracted-product G), the rest rounded Q16
// main. Blocks of 16 on 16-byte-aligned rows and blocks of 8 elsewhere compute the same lanes,
// so one block loop serves every row.
void YUVToRGBDriver_8u_C3C4(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch, int w, int h,
                            Mox8u alpha) {
  const dec::VecK vk = dec::MakeVecK(CoeffYUV::kQ12);
  for (int y = 0; y < h; ++y)
    MixedRow<dec::FormQ12Y8RoundSub, Round::kNearest>(
        SrcC3{RowAt(src, y, srcPitch)}, DstC4<Order::kRgb>{RowAt(dst, y, dstPitch), alpha}, w,
        WholeBlocks<8>(w), vk, CoeffYUV::kQ16);
}

// Pixels [0, WholeBlocks<16>(w)) in the half-step vector form (set 2), the rest truncating Q16
// alternate.
void YUVToRGBRow_8u_P3C3(const Mox8u* yRow, const Mox8u* uRow, const Mox8u* vRow, Mox8u* dst, int w,
                         const dec::VecK& vk) {
  MixedRow<dec::FormYuvHalfStep, Round::kTruncate>(SrcP3{yRow, uRow, vRow}, DstC3<Order::kRgb>{dst},
                                                   w, WholeBlocks<16>(w), vk, CoeffYUV::kQ16Alt);
}
void YUVToRGBDriver_8u_P3C3(const Mox8u* yp, const Mox8u* up, const Mox8u* vp, Mox8u* dst, int w,
                            int h, int srcPitch, int dstPitch) {
  const dec::VecK vk = dec::MakeVecK(CoeffYUV::kQ13Set2);
  for (int y = 0; y < h; ++y)
    YUVToRGBRow_8u_P3C3(RowAt(yp, y, srcPitch), RowAt(up, y, srcPitch), RowAt(vp, y, srcPitch),
                        RowAt(dst, y, dstPitch), w, vk);
}

// Every pixel truncating Q16 alternate, planes to planes (blocks of 8 in the exact vector
// evaluation of the form, the last w mod 8 pixels one by one).
void YUVToRGBRow_8u_P3(const Mox8u* yRow, const Mox8u* uRow, const Mox8u* vRow, Mox8u* rRow,
                       Mox8u* gRow, Mox8u* bRow, int w) {
  dec::Q16Range<CoeffYUV::kQ16Alt, Luma::Weight1, Round::kTruncate>(SrcP3{yRow, uRow, vRow},
                                                                    DstP3{rRow, gRow, bRow}, 0, w);
}
void YUVToRGBDriver_8u_P3(const Mox8u* yp, const Mox8u* up, const Mox8u* vp, Mox8u* rp, Mox8u* gp,
                          Mox8u* bp, int w, int h, int srcPitch, int dstPitch) {
  for (int y = 0; y < h; ++y)
    YUVToRGBRow_8u_P3(RowAt(yp, y, srcPitch), RowAt(up, y, srcPitch), RowAt(vp, y, srcPitch),
                      RowAt(rp, y, dstPitch), RowAt(gp, y, dstPitch), RowAt(bp, y, dstPitch), w);
}

}  // namespace
}  // namespace mox

using namespace mox;

MoxResult mox::impl::moxiYUVToRGB_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                         MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  YUVToRGBDriver_8u_C3(src, dst, regionSize.width, regionSize.height, srcPitch, dstPitch);
  return moxOk;
}

MoxResult mox::impl::moxiYUVToRGB_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                          MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  YUVToRGBDriver_8u_AC4(src, dst, regionSize.width, regionSize.height, srcPitch, dstPitch);
  return moxOk;
}

MoxResult mox::impl::moxiYUVToRGB_8u_C3C4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                           MoxImageSize regionSize, Mox8u alpha) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  YUVToRGBDriver_8u_C3C4(src, srcPitch, dst, dstPitch, regionSize.width, regionSize.height, alpha);
  return moxOk;
}

MoxResult mox::impl::moxiYUVToRGB_8u_P3C3R(const Mox8u* const src[3], int srcPitch, Mox8u* dst,
                                           int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1), PlanesCheck(src, 3)))
    return r;
  YUVToRGBDriver_8u_P3C3(src[0], src[1], src[2], dst, regionSize.width, regionSize.height, srcPitch,
                         dstPitch);
  return moxOk;
}

// The two code paths compute exactly the same; one implementation fills both slots.
MoxResult mox::impl::moxiYUVToRGB_8u_P3R(const Mox8u* const src[3], int srcPitch,
                                         Mox8u* const dst[3], int dstPitch,
                                         MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(dst, 3), PlanesCheck(src, 3)))
    return r;
  YUVToRGBDriver_8u_P3(src[0], src[1], src[2], dst[0], dst[1], dst[2], regionSize.width,
                       regionSize.height, srcPitch, dstPitch);
  return moxOk;
}
