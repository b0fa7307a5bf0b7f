// Packed YCrCb 4:2:2 (Y0 Cr Y1 Cb) to 8-bit RGB / BGR with the BT.601 decoder set. The rows read
// the chroma bytes at their YCrCb positions; an odd last pixel takes its own Cr byte and the Cb
// byte of the previous pair, and a one-pixel row its Cr byte for both.
#include "common/checks.h"
#include "frame/impl.h"
#include "lumachroma/decode8/dec422_kernels.h"

namespace mox {
namespace {

using namespace dec422;

// Pixels [0, WholeBlocks<8>(w)) in the Q12 raw-byte form (Blocks8), the rest in
// the rounded Q16 formula; kOrder is the channel order.
template <Order kOrder>
MoxResult YCrCb422ToC3(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                       MoxImageSize size) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(size, 1, 1))) return r;
  PackedRawQ12Driver<Chroma::kCrFirst, kOrder, 3>(src, srcPitch, dst, dstPitch, size, 0);
  return moxOk;
}

template <Order kOrder>
MoxResult YCrCb422ToC4(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch, MoxImageSize size,
                       Mox8u alpha) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(size, 1, 1))) return r;
  PackedRawQ12Driver<Chroma::kCrFirst, kOrder, 4>(src, srcPitch, dst, dstPitch, size, alpha);
  return moxOk;
}

}  // namespace
}  // namespace mox

using namespace mox;
using namespace mox::dec422;

MoxResult mox::impl::moxiYCrCb422ToBGR_8u_C2C3R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize) {
  return YCrCb422ToC3<Order::kBgr>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiYCrCb422ToBGR_8u_C2C4R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize,
                                                Mox8u alpha) {
  return YCrCb422ToC4<Order::kBgr>(src, srcPitch, dst, dstPitch, regionSize, alpha);
}

MoxResult mox::impl::moxiYCrCb422ToRGB_8u_C2C3R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize) {
  return YCrCb422ToC3<Order::kRgb>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiYCrCb422ToRGB_8u_C2C4R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize,
                                                Mox8u alpha) {
  return YCrCb422ToC4<Order::kRgb>(src, srcPitch, dst, dstPitch, regionSize, alpha);
}

// Pixels [0, WholeBlocks<4>(w)) in the truncating Q13 alternate form (VecBlocks),
// the rest in the Q16 raw-byte formula; R, G, B to planes 0, 1, 2.
MoxResult mox::impl::moxiYCrCb422ToRGB_8u_C2P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                                int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1), PlanesCheck(dst, 3)))
    return r;
  PackedQ13TruncAltP3Driver<Chroma::kCrFirst>(src, srcPitch, dst, dstPitch, regionSize);
  return moxOk;
}
