// Two-plane YCbCr 4:2:0 (luma plane plus interleaved Cb, Cr pairs) to interleaved BGR / RGB,
// three or four bytes per pixel.
//
// Every pixel uses the Q12 raw-byte vector form (601 Q12 set 1, folded offsets 1779, 1089,
// 2211): whole blocks of 8 pairs from the row start, then the rest of the row with the same
// block arithmetic on a zero-padded copy, so a pixel's bytes do not depend on its position.
// Only whole 2x2 blocks are converted; an odd width or height returns moxWarnSizeNotMultiple.
#include "common/checks.h"
#include "frame/impl.h"
#include "lumachroma/decode8/dec420_kernels.h"

namespace mox {
namespace {

using namespace dec420;
namespace c601 = CoeffYCbCr601;

using VecQ12Raw601 = VecForm<dec::FormQ12RawSub, c601::kQ12Set1, c601::kFoldQ12YCbCr420>;

// Checks (pointers, then size), converts the row pairs, reports an odd size.
template <class Layout>
MoxResult YCbCr420P2(const Mox8u* srcLuma, int srcLumaPitch, const Mox8u* srcChroma,
                     int srcChromaPitch, Mox8u* dst, int dstPitch, MoxImageSize size, Mox8u alpha) {
  if (MoxResult r = FirstFailure(NullCheck(srcLuma, srcChroma, dst), SizeCheck(size, 1, 1)))
    return r;
  TwoPlaneDriver<VecQ12Raw601, Layout, Chroma::kCbFirst>(srcLuma, srcLumaPitch, srcChroma,
                                                         srcChromaPitch, dst, dstPitch,
                                                         size.width / 2, size.height / 2, alpha);
  return MultipleResult(size, 2, 2);
}

}  // namespace
}  // namespace mox

MoxResult mox::impl::moxiYCbCr420ToBGR_8u_P2C3R(const Mox8u* srcLuma, int srcLumaPitch,
                                                const Mox8u* srcChroma, int srcChromaPitch,
                                                Mox8u* dst, int dstPitch, MoxImageSize regionSize) {
  return YCbCr420P2<dec420::Interleaved<3, Order::kBgr>>(
      srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst, dstPitch, regionSize, 0);
}

MoxResult mox::impl::moxiYCbCr420ToBGR_8u_P2C4R(const Mox8u* srcLuma, int srcLumaPitch,
                                                const Mox8u* srcChroma, int srcChromaPitch,
                                                Mox8u* dst, int dstPitch, MoxImageSize regionSize,
                                                Mox8u alpha) {
  return YCbCr420P2<dec420::Interleaved<4, Order::kBgr>>(
      srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst, dstPitch, regionSize, alpha);
}

MoxResult mox::impl::moxiYCbCr420ToRGB_8u_P2C3R(const Mox8u* srcLuma, int srcLumaPitch,
                                                const Mox8u* srcChroma, int srcChromaPitch,
                                                Mox8u* dst, int dstPitch, MoxImageSize regionSize) {
  return YCbCr420P2<dec420::Interleaved<3, Order::kRgb>>(
      srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst, dstPitch, regionSize, 0);
}

MoxResult mox::impl::moxiYCbCr420ToRGB_8u_P2C4R(const Mox8u* srcLuma, int srcLumaPitch,
                                                const Mox8u* srcChroma, int srcChromaPitch,
                                                Mox8u* dst, int dstPitch, MoxImageSize regionSize,
                                                Mox8u alpha) {
  return YCbCr420P2<dec420::Interleaved<4, Order::kRgb>>(
      srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst, dstPitch, regionSize, alpha);
}
