// Three-plane YCbCr 4:2:0 to interleaved BGR / RGB / BGRA.
//
// Chroma is replicated over each 2x2 block; only whole blocks are converted (an odd last column
// or row stays untouched and the call returns moxWarnSizeNotMultiple).
//
// Zones per row pair of P chroma pairs:
//   - three-channel kernels and the 709 HDTV kernel: Zone::Quads, pairs [0, WholeBlocks<4>(P))
//     in their vector form, the last P mod 4 pairs in the rounded Q16 scalar form;
//   - the BGRA kernel: Zone::AllPairs in the Q12 raw-byte vector form.
// moxiYCbCr420ToBGR_8u_P3C3R picks its vector form by alignment: when all three planes, the
// destination and all four pitches are multiples of 16 it uses the truncating Q12 form
// (aligned loads and stores), otherwise the rounded Q13 form; the two can differ by one unit.
#include "common/checks.h"
#include "frame/impl.h"
#include "lumachroma/decode8/dec420_kernels.h"

namespace mox {
namespace {

using namespace dec420;
namespace c601 = CoeffYCbCr601;

// Rounded Q13, negated-constant green, 601 main values.
using VecQ13Neg601 = VecForm<dec::FormQ13RoundNeg, c601::kQ13>;
// Truncating Q12, subtracted-product green, 601 Q12 set 1 (aligned BGR kernel).
using VecQ12Sub601 = VecForm<dec::FormQ12TruncSub, c601::kQ12Set1>;
// Q12 raw-byte form, 601 Q12 set 1 with the folded offsets of the 4:2:0 kernels.
using VecQ12Raw601 = VecForm<dec::FormQ12RawSub, c601::kQ12Set1, c601::kFoldQ12YCbCr420>;
// Rounded Q13, negated-constant green, 709 CSC.
using VecQ13NegCSC = VecForm<dec::FormQ13RoundNeg, Coeff709CSC::kQ13>;
// Rounded Q13 with luma 16*Y, subtracted-product green, 709 HDTV.
using VecQ13SubHDTV = VecForm<dec::FormQ13Y16RoundSub, Coeff709HDTV::kQ13>;

using Scalar601 = ScalarForm<16, Luma::Offset16, Round::kNearest, c601::kQ16>;
using ScalarCSC = ScalarForm<16, Luma::Offset16, Round::kNearest, Coeff709CSC::kQ16>;
using ScalarHDTV = ScalarForm<16, Luma::Weight1, Round::kNearest, Coeff709HDTV::kQ16>;

using BGR3 = Interleaved<3, Order::kBgr>;
using RGB3 = Interleaved<3, Order::kRgb>;
using BGRA4 = Interleaved<4, Order::kBgr>;

// Row-pair drivers of the two 709 exports.
void YCbCr420ToBGRDriver_709CSC_8u_P3C3(const uint8_t* const src[3], const int srcPitch[3],
                                        uint8_t* dst, int dstPitch, int pairs, int rowPairs) {
  ThreePlaneDriver<VecQ13NegCSC, ScalarCSC, Zone::Quads, BGR3, simd::kUnaligned, Chroma::kCbFirst>(
      src, srcPitch, dst, dstPitch, pairs, rowPairs, 0);
}

void YCbCr420ToBGRDriver_709HDTV_8u_P3C4(const uint8_t* const src[3], const int srcPitch[3],
                                         uint8_t* dst, int dstPitch, int pairs, int rowPairs,
                                         uint8_t alpha) {
  ThreePlaneDriver<VecQ13SubHDTV, ScalarHDTV, Zone::Quads, BGRA4, simd::kUnaligned,
                   Chroma::kCbFirst>(src, srcPitch, dst, dstPitch, pairs, rowPairs, alpha);
}

}  // namespace
}  // namespace mox

using namespace mox::dec420;

MoxResult mox::impl::moxiYCbCr420ToBGR_8u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                Mox8u* dst, int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(src, 3), NullCheck(srcPitch)))
    return r;
  const int pairs = regionSize.width / 2, rowPairs = regionSize.height / 2;
  const bool aligned = simd::AllAligned16(src[0], src[1], src[2], dst, srcPitch[0], srcPitch[1],
                                          srcPitch[2], dstPitch);
  if (aligned)
    ThreePlaneDriver<mox::VecQ12Sub601, mox::Scalar601, Zone::Quads, mox::BGR3, simd::kAligned,
                     Chroma::kCbFirst>(src, srcPitch, dst, dstPitch, pairs, rowPairs, 0);
  else
    ThreePlaneDriver<mox::VecQ13Neg601, mox::Scalar601, Zone::Quads, mox::BGR3, simd::kUnaligned,
                     Chroma::kCbFirst>(src, srcPitch, dst, dstPitch, pairs, rowPairs, 0);
  return MultipleResult(regionSize, 2, 2);
}

MoxResult mox::impl::moxiYCbCr420ToRGB_8u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                Mox8u* dst, int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(src, 3), NullCheck(srcPitch)))
    return r;
  ThreePlaneDriver<mox::VecQ13Neg601, mox::Scalar601, Zone::Quads, mox::RGB3, simd::kUnaligned,
                   Chroma::kCbFirst>(src, srcPitch, dst, dstPitch, regionSize.width / 2,
                                     regionSize.height / 2, 0);
  return MultipleResult(regionSize, 2, 2);
}

MoxResult mox::impl::moxiYCbCr420ToBGR_8u_P3C4R(const Mox8u* const src[3], const int srcPitch[3],
                                                Mox8u* dst, int dstPitch, MoxImageSize regionSize,
                                                Mox8u alpha) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(src, 3), NullCheck(srcPitch)))
    return r;
  ThreePlaneDriver<mox::VecQ12Raw601, NoScalar, Zone::AllPairs, mox::BGRA4, simd::kUnaligned,
                   Chroma::kCbFirst>(src, srcPitch, dst, dstPitch, regionSize.width / 2,
                                     regionSize.height / 2, alpha);
  return MultipleResult(regionSize, 2, 2);
}

MoxResult mox::impl::moxiYCbCr420ToBGR_709CSC_8u_P3C3R(const Mox8u* const src[3],
                                                       const int srcPitch[3], Mox8u* dst,
                                                       int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(src, 3), NullCheck(srcPitch)))
    return r;
  mox::YCbCr420ToBGRDriver_709CSC_8u_P3C3(src, srcPitch, dst, dstPitch, regionSize.width / 2,
                                          regionSize.height / 2);
  return MultipleResult(regionSize, 2, 2);
}

MoxResult mox::impl::moxiYCbCr420ToBGR_709HDTV_8u_P3C4R(const Mox8u* const src[3],
                                                        const int srcPitch[3], Mox8u* dst,
                                                        int dstPitch, MoxImageSize regionSize,
                                                        Mox8u alpha) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(src, 3), NullCheck(srcPitch)))
    return r;
  mox::YCbCr420ToBGRDriver_709HDTV_8u_P3C4(src, srcPitch, dst, dstPitch, regionSize.width / 2,
                                           regionSize.height / 2, alpha);
  return MultipleResult(regionSize, 2, 2);
}
