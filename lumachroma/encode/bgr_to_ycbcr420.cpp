// BGR to YCbCr and YCrCb 4:2:0 (BT.601, BT.709 CSC, BT.709 HDTV), from three-byte B,G,R or
// four-byte B,G,R,A pixels, to three planes or to Y plus interleaved Cb,Cr.
//
// Every export uses the truncating vector form over the pixels of a row pair below
// VecEndRoundTo16Plus4(w) (three planes) or VecEndRoundTo8(w) (two planes), and the scalar Q16
// form for the remaining whole blocks. An odd last column or row is not read or written. The YCrCb
// exports run the YCbCr routine with the two chroma planes (pointer and pitch) exchanged.
#include <cstdint>

#include "common/checks.h"
#include "frame/impl.h"
#include "lumachroma/encode/enc420_kernels.h"

namespace mox {
namespace {

using namespace enc420;

// Three-plane routine: dst[0] = Y, dst[1] = Cb, dst[2] = Cr, each plane with its own pitch.
template <class K, int Bpp>
void BgrToYCbCr420P3(const uint8_t* src, int srcPitch, uint8_t* const dst[3], const int dstPitch[3],
                     int w, int h) {
  PairDriver420<Trunc<K>, K, Bpp, Order::kBgr, Chroma::kSeparatePlanes>(
      src, srcPitch, dst[0], dstPitch[0], dst[1], dstPitch[1], dst[2], dstPitch[2], w, h,
      VecEndRoundTo16Plus4(w));
}

template <class K, int Bpp>
MoxResult YCbCrP3(const uint8_t* src, int srcPitch, uint8_t* const dst[3], const int dstPitch[3],
                  MoxImageSize size) {
  if (MoxResult r = FirstFailure(NullCheck(src), PlanesCheck(dst, 3), NullCheck(dstPitch),
                                 SizeCheck(size, 2, 2)))
    return r;
  BgrToYCbCr420P3<K, Bpp>(src, srcPitch, dst, dstPitch, size.width, size.height);
  return MultipleResult(size, 2, 2);
}

// YCrCb: dst[1] receives Cr and dst[2] Cb, each with the pitch at its own index.
template <class K, int Bpp>
MoxResult YCrCbP3(const uint8_t* src, int srcPitch, uint8_t* const dst[3], const int dstPitch[3],
                  MoxImageSize size) {
  if (MoxResult r = FirstFailure(NullCheck(src), PlanesCheck(dst, 3), NullCheck(dstPitch),
                                 SizeCheck(size, 2, 2)))
    return r;
  uint8_t* const planes[3] = {dst[0], dst[2], dst[1]};
  const int pitches[3] = {dstPitch[0], dstPitch[2], dstPitch[1]};
  BgrToYCbCr420P3<K, Bpp>(src, srcPitch, planes, pitches, size.width, size.height);
  return MultipleResult(size, 2, 2);
}

}  // namespace
}  // namespace mox

using mox::enc420::Set601;
using mox::enc420::Set709CSC;
using mox::enc420::Set709HDTV;

MoxResult mox::impl::moxiBGRToYCbCr420_8u_AC4P3R(const Mox8u* src, int srcPitch,
                                                 Mox8u* const dst[3], const int dstPitch[3],
                                                 MoxImageSize regionSize) {
  return YCbCrP3<Set601, 4>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiBGRToYCbCr420_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                                const int dstPitch[3], MoxImageSize regionSize) {
  return YCbCrP3<Set601, 3>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiBGRToYCbCr420_709CSC_8u_AC4P3R(const Mox8u* src, int srcPitch,
                                                        Mox8u* const dst[3], const int dstPitch[3],
                                                        MoxImageSize regionSize) {
  return YCbCrP3<Set709CSC, 4>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiBGRToYCbCr420_709CSC_8u_C3P3R(const Mox8u* src, int srcPitch,
                                                       Mox8u* const dst[3], const int dstPitch[3],
                                                       MoxImageSize regionSize) {
  return YCbCrP3<Set709CSC, 3>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiBGRToYCbCr420_709HDTV_8u_AC4P3R(const Mox8u* src, int srcPitch,
                                                         Mox8u* const dst[3], const int dstPitch[3],
                                                         MoxImageSize regionSize) {
  return YCbCrP3<Set709HDTV, 4>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiBGRToYCrCb420_8u_AC4P3R(const Mox8u* src, int srcPitch,
                                                 Mox8u* const dst[3], const int dstPitch[3],
                                                 MoxImageSize regionSize) {
  return YCrCbP3<Set601, 4>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiBGRToYCrCb420_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                                const int dstPitch[3], MoxImageSize regionSize) {
  return YCrCbP3<Set601, 3>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiBGRToYCrCb420_709CSC_8u_AC4P3R(const Mox8u* src, int srcPitch,
                                                        Mox8u* const dst[3], const int dstPitch[3],
                                                        MoxImageSize regionSize) {
  return YCrCbP3<Set709CSC, 4>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiBGRToYCrCb420_709CSC_8u_C3P3R(const Mox8u* src, int srcPitch,
                                                       Mox8u* const dst[3], const int dstPitch[3],
                                                       MoxImageSize regionSize) {
  return YCrCbP3<Set709CSC, 3>(src, srcPitch, dst, dstPitch, regionSize);
}

// Two planes: Y, and floor(w/2) Cb,Cr pairs per chroma row.
MoxResult mox::impl::moxiBGRToYCbCr420_709CSC_8u_C3P2R(const Mox8u* src, int srcPitch,
                                                       Mox8u* dstLuma, int dstLumaPitch,
                                                       Mox8u* dstChroma, int dstChromaPitch,
                                                       MoxImageSize regionSize) {
  using namespace mox::enc420;
  if (MoxResult r = FirstFailure(NullCheck(src, dstLuma, dstChroma), SizeCheck(regionSize, 2, 2)))
    return r;
  const int w = regionSize.width, h = regionSize.height;
  PairDriver420<Trunc<Set709CSC>, Set709CSC, 3, Order::kBgr, Chroma::kInterleaved>(
      src, srcPitch, dstLuma, dstLumaPitch, dstChroma, dstChromaPitch, nullptr, 0, w, h,
      VecEndRoundTo8(w));
  return MultipleResult(regionSize, 2, 2);
}
