// RGB to YCbCr and YCrCb 4:2:2 (BT.601 set, Q16): three-channel or planar RGB to packed
// Y0 C1 Y1 C2 rows, and three-channel RGB to three planes.
//
// Packed rows (the C3C2 and P3C2 exports), width w:
//   - 8-pixel blocks over the first w - w mod 8 pixels: luma from unsigned high products of the
//     sample in the high byte of a lane with the Q16 factors (each product truncated to Q8),
//     Y = ((R*16843 >> 8) + (G*33030 >> 8) + (B*6423 >> 8)) >> 8, plus 16; chroma of each pair
//     exactly in Q16 by 16x16->32 multiply-adds, (factors . pair sums + 128.5*2^17) >> 17;
//   - the remaining pairs: Y = (16843 R + 33030 G + 6423 B + 16.5*2^16) >> 16, chroma as above;
//   - an odd last pixel: Y as for pairs and the first chroma byte of the slot (Cb for YCbCr,
//     Cr for YCrCb) from that pixel alone with 128.5*2^16; the row ends after these two bytes.
// The YCrCb exports are the YCbCr rows with the two chroma bytes of each pair exchanged.
//
// Planar rows (C3P3): the Q15 luma / Q6 chroma rows shared with the BGR 4:2:2 encoders
// (enc422_kernels.h), with chroma offset 128.125; an odd last pixel gets its Y by the pair
// formula and no chroma, and the export reports the odd width with moxWarnSizeNotMultiple.
#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/checks.h"
#include "common/rows.h"
#include "frame/impl.h"
#include "lumachroma/common/encoder_coeffs.h"
#include "lumachroma/encode/enc422_kernels.h"
#include "lumachroma/encode/enc_rows.h"

namespace mox {
namespace {

using namespace enc422;

using enc::ChromaOrder;

// Row kernel of the packed 4:2:2 rows; ChromaOrder::kCrCb exchanges the chroma bytes of each
// slot.
template <ChromaOrder Order, class Src>
void YCbCr422PackedRow(const Src& s, uint8_t* d, int width) {
  using namespace EncCoeffYCbCr601;
  constexpr bool kCrFirst = Order == ChromaOrder::kCrCb;
  const ptrdiff_t w = width;
  const ptrdiff_t nb = WholeBlocks<8>(w);
  const __m128i yr = Set16(kY16.r), yg = Set16(kY16.g), yb = Set16(kY16.b);
  const __m128i y16 = Set16(16);
  const __m128i cbr = Set16(kCb16.r), cbg = Set16(kCb16.g), cbb = Set16(kCb16.b);
  const __m128i crr = Set16(kCr16.r), crg = Set16(kCr16.g), crb = Set16(kCr16.b);
  const __m128i off = _mm_set1_epi32(EncOffset::kQ17Chroma128Half);
  ptrdiff_t x = 0;
  for (; x < nb; x += 8) {
    __m128i r, g, b;
    s.Load8(x, r, g, b);
    // Luma: the three Q8 products sum to at most 56074, which fits an unsigned lane.
    __m128i y = _mm_mulhi_epu16(_mm_slli_epi16(r, 8), yr);
    y = _mm_add_epi16(y, _mm_mulhi_epu16(_mm_slli_epi16(g, 8), yg));
    y = _mm_add_epi16(y, _mm_mulhi_epu16(_mm_slli_epi16(b, 8), yb));
    y = _mm_add_epi16(_mm_srli_epi16(y, 8), y16);
    // Chroma: a multiply-add of a lane pair by (k, k) is k times the pair sum, exact in 32 bits.
    __m128i cb = _mm_add_epi32(_mm_madd_epi16(r, cbr), _mm_madd_epi16(g, cbg));
    cb = _mm_add_epi32(_mm_add_epi32(cb, _mm_madd_epi16(b, cbb)), off);
    cb = _mm_srli_epi32(cb, 17);
    __m128i cr = _mm_add_epi32(_mm_madd_epi16(r, crr), _mm_madd_epi16(g, crg));
    cr = _mm_add_epi32(_mm_add_epi32(cr, _mm_madd_epi16(b, crb)), off);
    cr = _mm_srli_epi32(cr, 17);
    const __m128i c1 = kCrFirst ? cr : cb;
    const __m128i c2 = kCrFirst ? cb : cr;
    // 16-bit lanes C1, C2, C1, C2, ... then bytes Y0 C1 Y1 C2 ...
    const __m128i c = _mm_or_si128(c1, _mm_slli_epi32(c2, 16));
    Store16(d + 2 * x, _mm_or_si128(y, _mm_slli_epi16(c, 8)));
  }
  const ptrdiff_t even = w & ~ptrdiff_t{1};
  for (; x < even; x += 2) {
    const int r0 = s.R(x), g0 = s.G(x), b0 = s.B(x);
    const int r1 = s.R(x + 1), g1 = s.G(x + 1), b1 = s.B(x + 1);
    const int rs = r0 + r1, gs = g0 + g1, bs = b0 + b1;
    const int cb = (Dot(kCb16, rs, gs, bs) + EncOffset::kQ17Chroma128Half) >> 17;
    const int cr = (Dot(kCr16, rs, gs, bs) + EncOffset::kQ17Chroma128Half) >> 17;
    uint8_t* o = d + 2 * x;
    o[0] = static_cast<uint8_t>(LumaQ16(r0, g0, b0));
    o[1] = static_cast<uint8_t>(kCrFirst ? cr : cb);
    o[2] = static_cast<uint8_t>(LumaQ16(r1, g1, b1));
    o[3] = static_cast<uint8_t>(kCrFirst ? cb : cr);
  }
  if (w & 1) {
    const int r = s.R(x), g = s.G(x), b = s.B(x);
    const Rgb3 k = kCrFirst ? kCr16 : kCb16;
    d[2 * x] = static_cast<uint8_t>(LumaQ16(r, g, b));
    d[2 * x + 1] = static_cast<uint8_t>((Dot(k, r, g, b) + EncOffset::kQ16Chroma128Half) >> 16);
  }
}

template <ChromaOrder Order>
void RGBToYCbCr422Row_8u_C3C2(const uint8_t* src, uint8_t* dst, int width) {
  YCbCr422PackedRow<Order>(SrcRGB{src}, dst, width);
}

template <ChromaOrder Order>
void RGBToYCbCr422Row_8u_P3C2(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* dst,
                              int width) {
  YCbCr422PackedRow<Order>(PlanarRgbSrc{r, g, b}, dst, width);
}

template <ChromaOrder Order>
void RGBToYCbCr422Driver_8u_C3C2(const uint8_t* src, uint8_t* dst, int width, int height,
                                 int srcPitch, int dstPitch) {
  for (int y = 0; y < height; ++y)
    RGBToYCbCr422Row_8u_C3C2<Order>(RowAt(src, y, srcPitch), RowAt(dst, y, dstPitch), width);
}

template <ChromaOrder Order>
void RGBToYCbCr422Driver_8u_P3C2(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* dst,
                                 int width, int height, int srcPitch, int dstPitch) {
  for (int y = 0; y < height; ++y) {
    const ptrdiff_t so = ptrdiff_t(y) * srcPitch;
    RGBToYCbCr422Row_8u_P3C2<Order>(r + so, g + so, b + so, RowAt(dst, y, dstPitch), width);
  }
}

void RGBToYCbCr422Driver_8u_C3P3(const uint8_t* src, int srcPitch, uint8_t* const dst[3],
                                 const int dstPitch[3], int width, int height) {
  enc::ForEachPlanarRow(src, srcPitch, dst, dstPitch, height,
                        [width](const uint8_t* s, uint8_t* y, uint8_t* cb, uint8_t* cr) {
                          YCbCr422Q15Row(SrcRGB{s}, PlanarYCbCrDst{y, cb, cr}, width);
                        });
}

template <ChromaOrder Order>
MoxResult PackedFromC3(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                       MoxImageSize size) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(size, 1, 1))) return r;
  RGBToYCbCr422Driver_8u_C3C2<Order>(src, dst, size.width, size.height, srcPitch, dstPitch);
  return moxOk;
}

template <ChromaOrder Order>
MoxResult PackedFromP3(const Mox8u* const src[3], int srcPitch, Mox8u* dst, int dstPitch,
                       MoxImageSize size) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(size, 1, 1), PlanesCheck(src, 3)))
    return r;
  RGBToYCbCr422Driver_8u_P3C2<Order>(src[0], src[1], src[2], dst, size.width, size.height, srcPitch,
                                     dstPitch);
  return moxOk;
}

}  // namespace
}  // namespace mox

using mox::enc::ChromaOrder;

MoxResult mox::impl::moxiRGBToYCbCr422_8u_C3C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize) {
  return PackedFromC3<ChromaOrder::kCbCr>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiRGBToYCrCb422_8u_C3C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize) {
  return PackedFromC3<ChromaOrder::kCrCb>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiRGBToYCbCr422_8u_P3C2R(const Mox8u* const src[3], int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize) {
  return PackedFromP3<ChromaOrder::kCbCr>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiRGBToYCrCb422_8u_P3C2R(const Mox8u* const src[3], int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize) {
  return PackedFromP3<ChromaOrder::kCrCb>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiRGBToYCbCr422_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                                const int dstPitch[3], MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), PlanesCheck(dst, 3), NullCheck(dstPitch),
                                 SizeCheck(regionSize, 2, 1)))
    return r;
  RGBToYCbCr422Driver_8u_C3P3(src, srcPitch, dst, dstPitch, regionSize.width, regionSize.height);
  return MultipleResult(regionSize, 2, 1);
}
