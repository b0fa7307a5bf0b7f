// YCrCb 4:2:0 to interleaved BGR / RGB, three or four bytes per pixel.
//
// - Two-plane sources (luma plane plus interleaved Cr, Cb pairs): every pixel in the Q12
//   raw-byte vector form with 601 Q12 set 2 and the folded offsets 1779, 1084, 2210.
// - moxiYCrCb420ToRGB_8u_P3C4R (planes Y, Cr, Cb): Zone::Quads, pairs [0, WholeBlocks<4>(P)),
//   in the rounded Q13 form (601 main, green products subtracted), the last P mod 4 pairs in the
//   rounded Q16 form.
// - moxiYCrCb420ToBGR_Filter_8u_P3C4R: chroma interpolated horizontally (pixel 2j+1 takes the
//   rounded-up mean of samples j and j+1, the last pair of a row sample P-1 for both pixels);
//   samples j < WholeBlocks<8>(P - 1) in the truncating Q12 vector form (601 Q12 set 1), every
//   other pair in the truncating scalar form with 12 fraction bits and the same constants.
// Only whole 2x2 blocks are converted; an odd width or height returns moxWarnSizeNotMultiple.
#include "common/checks.h"
#include "frame/impl.h"
#include "lumachroma/decode8/dec420_kernels.h"

namespace mox {
namespace {

using namespace dec420;
namespace c601 = CoeffYCbCr601;

using VecQ12Raw601Set2 =
    VecForm<dec::FormQ12RawSub, c601::kQ12Set2, c601::kFoldQ12YCrCb420TwoPlane>;
using VecQ13Sub601 = VecForm<dec::FormQ13RoundSub, c601::kQ13>;
using Scalar601 = ScalarForm<16, Luma::Offset16, Round::kNearest, c601::kQ16>;
using VecQ12Sub601 = VecForm<dec::FormQ12TruncSub, c601::kQ12Set1>;
using ScalarQ12Trunc601 = ScalarForm<12, Luma::Offset16, Round::kTruncate, c601::kQ12Set1>;

using BGRA4 = Interleaved<4, Order::kBgr>;
using RGBA4 = Interleaved<4, Order::kRgb>;

template <class Layout>
void YCrCb420P2Driver(const Mox8u* srcLuma, int srcLumaPitch, const Mox8u* srcChroma,
                      int srcChromaPitch, Mox8u* dst, int dstPitch, MoxImageSize size,
                      Mox8u alpha) {
  TwoPlaneDriver<VecQ12Raw601Set2, Layout, Chroma::kCrFirst>(
      srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst, dstPitch, size.width / 2,
      size.height / 2, alpha);
}

// Sited chroma of the filter: 8 samples s[j..j+7] and their right neighbours give 16 values
// s[j], mean(s[j], s[j+1]), s[j+1], ... (means rounded up), zero-extended to two 8-lane vectors.
inline void SitedChroma16(const uint8_t* s, __m128i& lo, __m128i& hi) {
  const __m128i cur = simd::Load8(s);
  const __m128i next = simd::Load8(s + 1);
  const __m128i sited = _mm_unpacklo_epi8(cur, _mm_avg_epu8(cur, next));
  lo = simd::WidenLo(sited);
  hi = simd::WidenHi(sited);
}

// One row pair of the filter. The vector part needs the sample after each block, so it covers
// the blocks that end before the row's last sample.
template <bool kAligned>
void YCrCb420ToBGRPairRow_Filter_8u_P3C4(const uint8_t* y0, const uint8_t* y1, const uint8_t* cr,
                                         const uint8_t* cb, uint8_t* d0, uint8_t* d1, int pairs,
                                         uint8_t alphaByte) {
  const __m128i alpha = _mm_set1_epi8(static_cast<char>(alphaByte));
  const int vecPairs = pairs >= 1 ? WholeBlocks<8>(pairs - 1) : 0;
  int j = 0;
  for (; j < vecPairs; j += 8) {
    __m128i cbLo, cbHi, crLo, crHi;
    SitedChroma16(cb + j, cbLo, cbHi);
    SitedChroma16(cr + j, crLo, crHi);
    __m128i lo[3], hi[3];
    VecQ12Sub601::ChromaTerms(cbLo, crLo, lo[0], lo[1], lo[2]);
    VecQ12Sub601::ChromaTerms(cbHi, crHi, hi[0], hi[1], hi[2]);
    const __m128i l0 = simd::Load16<kAligned>(y0 + 2 * j);
    const __m128i l1 = simd::Load16<kAligned>(y1 + 2 * j);
    const ptrdiff_t o = 8 * static_cast<ptrdiff_t>(j);
    ConvertBlock16<VecQ12Sub601, BGRA4, kAligned>(l0, lo, hi, alpha, d0 + o);
    ConvertBlock16<VecQ12Sub601, BGRA4, kAligned>(l1, lo, hi, alpha, d1 + o);
  }
  for (; j < pairs; ++j) {
    const int last = (j == pairs - 1);
    const int cbOdd = last ? cb[j] : (cb[j] + cb[j + 1] + 1) >> 1;
    const int crOdd = last ? cr[j] : (cr[j] + cr[j + 1] + 1) >> 1;
    const ScalarQ12Trunc601::Terms even = ScalarQ12Trunc601::ChromaTerms(cb[j], cr[j]);
    const ScalarQ12Trunc601::Terms odd = ScalarQ12Trunc601::ChromaTerms(cbOdd, crOdd);
    ScalarPair<ScalarQ12Trunc601, BGRA4>(y0, y1, d0, d1, j, even, odd, alphaByte);
  }
}

// The whole filtered region; nothing happens when the height is below 2.
void YCrCb420ToBGRDriver_Filter_8u_P3C4(const uint8_t* const src[3], const int srcPitch[3],
                                        uint8_t* dst, int dstPitch, int width, int height,
                                        uint8_t alpha) {
  if (height < 2) return;
  const int pairs = width / 2, rowPairs = height / 2;
  const bool aligned = simd::AllAligned16(src[0], dst, srcPitch[0], dstPitch);
  for (int i = 0; i < rowPairs; ++i) {
    const uint8_t* y0 = RowAt(src[0], 2 * i, srcPitch[0]);
    const uint8_t* y1 = y0 + srcPitch[0];
    const uint8_t* cr = RowAt(src[1], i, srcPitch[1]);
    const uint8_t* cb = RowAt(src[2], i, srcPitch[2]);
    uint8_t* d0 = RowAt(dst, 2 * i, dstPitch);
    uint8_t* d1 = d0 + dstPitch;
    if (aligned)
      YCrCb420ToBGRPairRow_Filter_8u_P3C4<simd::kAligned>(y0, y1, cr, cb, d0, d1, pairs, alpha);
    else
      YCrCb420ToBGRPairRow_Filter_8u_P3C4<simd::kUnaligned>(y0, y1, cr, cb, d0, d1, pairs, alpha);
  }
}

}  // namespace
}  // namespace mox

using namespace mox::dec420;

MoxResult mox::impl::moxiYCrCb420ToBGR_8u_P2C3R(const Mox8u* srcLuma, int srcLumaPitch,
                                                const Mox8u* srcChroma, int srcChromaPitch,
                                                Mox8u* dst, int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(srcLuma, srcChroma, dst), SizeCheck(regionSize, 1, 1)))
    return r;
  mox::YCrCb420P2Driver<Interleaved<3, Order::kBgr>>(srcLuma, srcLumaPitch, srcChroma,
                                                     srcChromaPitch, dst, dstPitch, regionSize, 0);
  return MultipleResult(regionSize, 2, 2);
}

MoxResult mox::impl::moxiYCrCb420ToRGB_8u_P2C3R(const Mox8u* srcLuma, int srcLumaPitch,
                                                const Mox8u* srcChroma, int srcChromaPitch,
                                                Mox8u* dst, int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(srcLuma, srcChroma, dst), SizeCheck(regionSize, 1, 1)))
    return r;
  mox::YCrCb420P2Driver<Interleaved<3, Order::kRgb>>(srcLuma, srcLumaPitch, srcChroma,
                                                     srcChromaPitch, dst, dstPitch, regionSize, 0);
  return MultipleResult(regionSize, 2, 2);
}

// The four-channel two-plane forms test the size before the pointers.
MoxResult mox::impl::moxiYCrCb420ToBGR_8u_P2C4R(const Mox8u* srcLuma, int srcLumaPitch,
                                                const Mox8u* srcChroma, int srcChromaPitch,
                                                Mox8u* dst, int dstPitch, MoxImageSize regionSize,
                                                Mox8u alpha) {
  if (MoxResult r = FirstFailure(SizeCheck(regionSize, 1, 1), NullCheck(srcLuma, srcChroma, dst)))
    return r;
  mox::YCrCb420P2Driver<Interleaved<4, Order::kBgr>>(
      srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst, dstPitch, regionSize, alpha);
  return MultipleResult(regionSize, 2, 2);
}

MoxResult mox::impl::moxiYCrCb420ToRGB_8u_P2C4R(const Mox8u* srcLuma, int srcLumaPitch,
                                                const Mox8u* srcChroma, int srcChromaPitch,
                                                Mox8u* dst, int dstPitch, MoxImageSize regionSize,
                                                Mox8u alpha) {
  if (MoxResult r = FirstFailure(SizeCheck(regionSize, 1, 1), NullCheck(srcLuma, srcChroma, dst)))
    return r;
  mox::YCrCb420P2Driver<Interleaved<4, Order::kRgb>>(
      srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst, dstPitch, regionSize, alpha);
  return MultipleResult(regionSize, 2, 2);
}

MoxResult mox::impl::moxiYCrCb420ToRGB_8u_P3C4R(const Mox8u* const src[3], const int srcPitch[3],
                                                Mox8u* dst, int dstPitch, MoxImageSize regionSize,
                                                Mox8u alpha) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(src, 3), NullCheck(srcPitch)))
    return r;
  ThreePlaneDriver<mox::VecQ13Sub601, mox::Scalar601, Zone::Quads, mox::RGBA4, simd::kUnaligned,
                   Chroma::kCrFirst>(src, srcPitch, dst, dstPitch, regionSize.width / 2,
                                     regionSize.height / 2, alpha);
  return MultipleResult(regionSize, 2, 2);
}

MoxResult mox::impl::moxiYCrCb420ToBGR_Filter_8u_P3C4R(const Mox8u* const src[3],
                                                       const int srcPitch[3], Mox8u* dst,
                                                       int dstPitch, MoxImageSize regionSize,
                                                       Mox8u alpha) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(src, 3), NullCheck(srcPitch)))
    return r;
  mox::YCrCb420ToBGRDriver_Filter_8u_P3C4(src, srcPitch, dst, dstPitch, regionSize.width,
                                          regionSize.height, alpha);
  return MultipleResult(regionSize, 2, 2);
}
