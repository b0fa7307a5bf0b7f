// CbYCr 4:2:2 (bytes Cb, Y0, Cr, Y1 per pixel pair) to RGB and BGR.
//
// A row of width w: pixels 0..8*floor(w/8)-1 in the rounded Q13 vector form with the
// negated-constant G (both pixels of a pair share its Cb and Cr), then the remaining pairs in
// the rounded Q16 scalar form, then for odd w the last pixel (bytes Cb, Y) in the same scalar
// form with its own Cb and the Cr of the previous pair (its own Cb again when w = 1).
// 709 HDTV: luma weight 1 (Y * 16 in Q13, Y * 65536 in Q16); 601: Q13 main and Q16 minus-two.
// The four-byte exports have an aligned twin (aligned 16-byte source loads and destination
// stores) chosen when both pointers and both pitches are multiples of 16; it computes the same
// bytes.
#include <cstddef>
#include <cstdint>

#include "frame/impl.h"
#include "lumachroma/decode8/dec_simd.h"

namespace mox {
namespace {

using dec::DstC3;
using dec::DstC4;

// 8 pixels = 16 source bytes per block (aligned loads when the row start is 16-byte aligned).
template <bool kAligned = false>
struct SrcCbYCr {
  const uint8_t* p;
  dec::Lanes load(int x) const {
    const __m128i* q = reinterpret_cast<const __m128i*>(p + 2 * x);
    const __m128i a = kAligned ? _mm_load_si128(q) : _mm_loadu_si128(q);
    const int8_t z = -128;
    dec::Lanes l;
    l.y = _mm_srli_epi16(a, 8);
    l.u = _mm_shuffle_epi8(a, _mm_setr_epi8(0, z, 0, z, 4, z, 4, z, 8, z, 8, z, 12, z, 12, z));
    l.v = _mm_shuffle_epi8(a, _mm_setr_epi8(2, z, 2, z, 6, z, 6, z, 10, z, 10, z, 14, z, 14, z));
    return l;
  }
  // Pixels of complete pairs only.
  void get(int x, int& Y, int& U, int& V) const {
    const uint8_t* q = p + 4 * (x >> 1);
    Y = p[2 * x + 1];
    U = q[0];
    V = q[2];
  }
};

template <class Form, bool kLumaOffset, class Dst, bool kAligned = false, class MakeDst>
void CbYCr422Image(const Mox8u* src, int srcPitch, int w, int h, const DecCoeff& vecK,
                   const DecCoeff& scalarK, MakeDst makeDst) {
  const dec::VecK vk = dec::MakeVecK(vecK);
  const int vecEnd = w & ~7;
  const int pairEnd = w & ~1;
  for (int y = 0; y < h; ++y) {
    const SrcCbYCr<kAligned> s{src + static_cast<ptrdiff_t>(y) * srcPitch};
    const Dst d = makeDst(y);
    for (int x = 0; x < vecEnd; x += 8) d.store(x, Form::Run(s.load(x), vk));
    dec::ScalarRange<kLumaOffset, true>(s, d, vecEnd, pairEnd, scalarK);
    if (w & 1) {
      const int x = w - 1;
      const int cb = s.p[2 * x];
      const int cr = w >= 3 ? s.p[2 * x - 2] : cb;
      uint8_t R, G, B;
      dec::ScalarQ16<kLumaOffset, true>(s.p[2 * x + 1], cb, cr, scalarK, R, G, B);
      d.put(x, R, G, B);
    }
  }
}

bool BadSize(MoxImageSize s) { return s.width < 1 || s.height < 1; }

inline uint8_t* Row(uint8_t* p, int y, int pitch) { return p + static_cast<ptrdiff_t>(y) * pitch; }

bool Aligned16(const void* src, const void* dst, int srcPitch, int dstPitch) {
  return ((reinterpret_cast<uintptr_t>(src) | reinterpret_cast<uintptr_t>(dst)) & 15) == 0 &&
         (srcPitch & 15) == 0 && (dstPitch & 15) == 0;
}

// 709 HDTV: Q13 with luma Y*16, scalar Q16 with luma Y*65536.
void CbYCr422ToBGRImage_709HDTV_8u_C2C3(const Mox8u* src, Mox8u* dst, int w, int h, int srcPitch,
                                        int dstPitch) {
  CbYCr422Image<dec::FormQ13Y16RoundNeg, false, DstC3<true>>(
      src, srcPitch, w, h, Coeff709HDTV::kQ13, Coeff709HDTV::kQ16,
      [&](int y) { return DstC3<true>{Row(dst, y, dstPitch)}; });
}
void CbYCr422ToBGRImage_709HDTV_8u_C2C4(const Mox8u* src, Mox8u* dst, int w, int h, int srcPitch,
                                        int dstPitch, Mox8u alpha) {
  CbYCr422Image<dec::FormQ13Y16RoundNeg, false, DstC4<true>>(
      src, srcPitch, w, h, Coeff709HDTV::kQ13, Coeff709HDTV::kQ16,
      [&](int y) { return DstC4<true>{Row(dst, y, dstPitch), alpha}; });
}
void CbYCr422ToBGRImageAligned_709HDTV_8u_C2C4(const Mox8u* src, Mox8u* dst, int w, int h,
                                               int srcPitch, int dstPitch, Mox8u alpha) {
  CbYCr422Image<dec::FormQ13Y16RoundNeg, false, DstC4<true, true>, true>(
      src, srcPitch, w, h, Coeff709HDTV::kQ13, Coeff709HDTV::kQ16,
      [&](int y) { return DstC4<true, true>{Row(dst, y, dstPitch), alpha}; });
}

// 601: Q13 main values, scalar Q16 minus-two.
void CbYCr422ToBGRImage_8u_C2C4(const Mox8u* src, Mox8u* dst, int w, int h, int srcPitch,
                                int dstPitch, Mox8u alpha) {
  CbYCr422Image<dec::FormQ13RoundNeg, true, DstC4<true>>(
      src, srcPitch, w, h, CoeffYCbCr601::kQ13, CoeffYCbCr601::kQ16MinusTwo,
      [&](int y) { return DstC4<true>{Row(dst, y, dstPitch), alpha}; });
}
void CbYCr422ToBGRImageAligned_8u_C2C4(const Mox8u* src, Mox8u* dst, int w, int h, int srcPitch,
                                       int dstPitch, Mox8u alpha) {
  CbYCr422Image<dec::FormQ13RoundNeg, true, DstC4<true, true>, true>(
      src, srcPitch, w, h, CoeffYCbCr601::kQ13, CoeffYCbCr601::kQ16MinusTwo,
      [&](int y) { return DstC4<true, true>{Row(dst, y, dstPitch), alpha}; });
}
void CbYCr422ToRGBImage_8u_C2C3(const Mox8u* src, Mox8u* dst, int w, int h, int srcPitch,
                                int dstPitch) {
  CbYCr422Image<dec::FormQ13RoundNeg, true, DstC3<false>>(
      src, srcPitch, w, h, CoeffYCbCr601::kQ13, CoeffYCbCr601::kQ16MinusTwo,
      [&](int y) { return DstC3<false>{Row(dst, y, dstPitch)}; });
}

}  // namespace
}  // namespace mox

using namespace mox;

MoxResult mox::impl::moxiCbYCr422ToBGR_709HDTV_8u_C2C3R(const Mox8u* src, int srcPitch,
                                                        Mox8u* dst, int dstPitch,
                                                        MoxImageSize regionSize) {
  if (!src || !dst) return moxErrNullPointer;
  if (BadSize(regionSize)) return moxErrBadSize;
  CbYCr422ToBGRImage_709HDTV_8u_C2C3(src, dst, regionSize.width, regionSize.height, srcPitch,
                                     dstPitch);
  return moxOk;
}

MoxResult mox::impl::moxiCbYCr422ToBGR_709HDTV_8u_C2C4R(const Mox8u* src, int srcPitch,
                                                        Mox8u* dst, int dstPitch,
                                                        MoxImageSize regionSize, Mox8u alpha) {
  if (!src || !dst) return moxErrNullPointer;
  if (BadSize(regionSize)) return moxErrBadSize;
  if (Aligned16(src, dst, srcPitch, dstPitch)) {
    CbYCr422ToBGRImageAligned_709HDTV_8u_C2C4(src, dst, regionSize.width, regionSize.height,
                                              srcPitch, dstPitch, alpha);
  } else {
    CbYCr422ToBGRImage_709HDTV_8u_C2C4(src, dst, regionSize.width, regionSize.height, srcPitch,
                                       dstPitch, alpha);
  }
  return moxOk;
}

MoxResult mox::impl::moxiCbYCr422ToBGR_8u_C2C4R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize,
                                                Mox8u alpha) {
  if (!src || !dst) return moxErrNullPointer;
  if (BadSize(regionSize)) return moxErrBadSize;
  if (Aligned16(src, dst, srcPitch, dstPitch)) {
    CbYCr422ToBGRImageAligned_8u_C2C4(src, dst, regionSize.width, regionSize.height, srcPitch,
                                      dstPitch, alpha);
  } else {
    CbYCr422ToBGRImage_8u_C2C4(src, dst, regionSize.width, regionSize.height, srcPitch, dstPitch,
                               alpha);
  }
  return moxOk;
}

MoxResult mox::impl::moxiCbYCr422ToRGB_8u_C2C3R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize) {
  if (!src || !dst) return moxErrNullPointer;
  if (BadSize(regionSize)) return moxErrBadSize;
  CbYCr422ToRGBImage_8u_C2C3(src, dst, regionSize.width, regionSize.height, srcPitch, dstPitch);
  return moxOk;
}
