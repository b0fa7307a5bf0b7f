// RGB to YCbCr 4:4:4 with the BT.601-style encoder set (Y 16..235, Cb and Cr 16..240).
//
// Three arithmetic forms, each its own kernel:
//  - scalar Q16:  Y = (16843 R + 33030 G + 6423 B + 16.5 * 2^16) >> 16, Cb and Cr likewise with
//    128.5 * 2^16; exact to the nearest.
//  - block form A (8 lanes of 16 bits): luma products floor(v k / 256) from the unsigned high
//    multiply of v*256 and the Q16 factor, chroma products floor(v k / 512) from the signed high
//    multiply of v*128 and the signed Q16 factor; the truncated products are summed, then
//    rounded: ((sum + 128) >> 8) + 16 and ((sum + 64) >> 7) + 128.
//  - block form B (16 pixels, rounding high multiply): each product floor(128 v k / 32768 + 1/2)
//    with Q14 factors, summed with 16 + 2/64 or 128 + 2/64 and shifted right by 6.
// The block forms may give one unit less than the scalar formula, so which pixels of a row go
// through which form is part of the result:
//  - C3 -> C3:             pixels 0..16*floor(w/16)-1 form B, the rest scalar;
//  - AC4/C3/P3 -> P3:      pixels 0..8*floor(w/8)-1 form A, the rest scalar;
//  - AC4 -> AC4:           every pixel scalar.
#include <tmmintrin.h>

#include <cstdint>

#include "common/checks.h"
#include "common/rows.h"
#include "frame/impl.h"
#include "lumachroma/common/encoder_coeffs.h"
#include "lumachroma/encode/enc444_pixels.h"

namespace mox {
namespace {

using namespace enc444;
namespace K = EncCoeffYCbCr601;

// ---- scalar Q16 formula -------------------------------------------------------------------------

struct Ycc {
  uint8_t y, cb, cr;
};

inline Ycc YCbCrScalar(int r, int g, int b) {
  // The sums are never negative for 8-bit inputs and their results need no clamp.
  const int32_t y = Dot(K::kY16, r, g, b) + EncOffset::kQ16Luma16Half;
  const int32_t cb = Dot(K::kCb16, r, g, b) + EncOffset::kQ16Chroma128Half;
  const int32_t cr = Dot(K::kCr16, r, g, b) + EncOffset::kQ16Chroma128Half;
  return Ycc{static_cast<uint8_t>(y >> 16), static_cast<uint8_t>(cb >> 16),
             static_cast<uint8_t>(cr >> 16)};
}

// Source and destination views of one row, by layout.
template <int Stride>
struct PackedSrc {
  const uint8_t* p;
  void get(ptrdiff_t i, int& r, int& g, int& b) const {
    const uint8_t* q = p + Stride * i;
    r = q[0];
    g = q[1];
    b = q[2];
  }
};
struct PlanarSrc {
  const uint8_t* r;
  const uint8_t* g;
  const uint8_t* b;
  void get(ptrdiff_t i, int& rr, int& gg, int& bb) const {
    rr = r[i];
    gg = g[i];
    bb = b[i];
  }
};
template <int Stride>
struct PackedDst {
  uint8_t* p;
  void put(ptrdiff_t i, Ycc v) const {
    uint8_t* q = p + Stride * i;
    q[0] = v.y;
    q[1] = v.cb;
    q[2] = v.cr;
  }
};
struct PlanarDst {
  uint8_t* y;
  uint8_t* cb;
  uint8_t* cr;
  void put(ptrdiff_t i, Ycc v) const {
    y[i] = v.y;
    cb[i] = v.cb;
    cr[i] = v.cr;
  }
};

// Pixels x0..w-1 of a row by the scalar formula: pairs, then the odd last pixel.
template <class Src, class Dst>
void ScalarTail(const Src& src, const Dst& dst, int x0, int w) {
  ptrdiff_t x = x0;
  for (; x + 2 <= w; x += 2) {
    int r, g, b;
    src.get(x, r, g, b);
    const Ycc v0 = YCbCrScalar(r, g, b);
    src.get(x + 1, r, g, b);
    const Ycc v1 = YCbCrScalar(r, g, b);
    dst.put(x, v0);
    dst.put(x + 1, v1);
  }
  if (x < w) {
    int r, g, b;
    src.get(x, r, g, b);
    dst.put(x, YCbCrScalar(r, g, b));
  }
}

// ---- block form A -------------------------------------------------------------------------------

// Eight pixels; the lanes hold v * 256. Results are 16-bit lanes ready for an unsigned pack.
struct YccLanes {
  __m128i y, cb, cr;
};

inline YccLanes FormA(__m128i r8, __m128i g8, __m128i b8) {
  YccLanes o;
  __m128i y =
      _mm_adds_epu16(_mm_mulhi_epu16(r8, Set16(K::kY16.r)), _mm_mulhi_epu16(g8, Set16(K::kY16.g)));
  y = _mm_adds_epu16(y, _mm_mulhi_epu16(b8, Set16(K::kY16.b)));
  y = _mm_srli_epi16(_mm_adds_epu16(y, Set16(128)), 8);
  o.y = _mm_adds_epu16(y, Set16(16));

  const __m128i r7 = _mm_srli_epi16(r8, 1);  // v * 128
  const __m128i g7 = _mm_srli_epi16(g8, 1);
  const __m128i b7 = _mm_srli_epi16(b8, 1);
  __m128i cb = _mm_adds_epi16(_mm_mulhi_epi16(r7, Set16(K::kCb16.r)),
                              _mm_mulhi_epi16(g7, Set16(K::kCb16.g)));
  cb = _mm_adds_epi16(cb, _mm_mulhi_epi16(b7, Set16(K::kCb16.b)));
  cb = _mm_srai_epi16(_mm_adds_epi16(cb, Set16(64)), 7);
  o.cb = _mm_adds_epi16(cb, Set16(128));
  __m128i cr = _mm_adds_epi16(_mm_mulhi_epi16(r7, Set16(K::kCr16.r)),
                              _mm_mulhi_epi16(g7, Set16(K::kCr16.g)));
  cr = _mm_adds_epi16(cr, _mm_mulhi_epi16(b7, Set16(K::kCr16.b)));
  cr = _mm_srai_epi16(_mm_adds_epi16(cr, Set16(64)), 7);
  o.cr = _mm_adds_epi16(cr, Set16(128));
  return o;
}

// Form A on 8 gathered pixels, stored to three planes (8 bytes each).
inline void FormA8ToPlanes(const Gathered8& px, uint8_t* y, uint8_t* cb, uint8_t* cr) {
  const __m128i z = _mm_setzero_si128();
  const YccLanes o =
      FormA(_mm_unpacklo_epi8(z, px.rg), _mm_unpackhi_epi8(z, px.rg), _mm_unpacklo_epi8(z, px.ba));
  Store8(y, _mm_packus_epi16(o.y, o.y));
  Store8(cb, _mm_packus_epi16(o.cb, o.cb));
  Store8(cr, _mm_packus_epi16(o.cr, o.cr));
}

// Interleaved source (C3 or AC4) to three planes: 8-pixel blocks of form A, scalar tail.
template <class Layout>
void RGBToYCbCrFormARow(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w) {
  constexpr int S = Layout::kStride;
  const int n = WholeBlocks<8>(w);
  for (ptrdiff_t x = 0; x < n; x += 8) {
    const Gathered8 px = S == 3 ? GatherC3x8(src + S * x) : GatherC4x8(src + S * x);
    FormA8ToPlanes(px, y + x, cb + x, cr + x);
  }
  ScalarTail(PackedSrc<S>{src}, PlanarDst{y, cb, cr}, n, w);
}

void RGBToYCbCrRow_8u_C3P3(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w) {
  RGBToYCbCrFormARow<C3>(src, y, cb, cr, w);
}
void RGBToYCbCrRow_8u_AC4P3(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w) {
  RGBToYCbCrFormARow<AC4>(src, y, cb, cr, w);
}

// 16 planar pixels by form A (two 8-lane halves), 16-byte loads and stores.
template <bool Aligned>
inline void FormA16Planar(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y,
                          uint8_t* cb, uint8_t* cr) {
  const __m128i z = _mm_setzero_si128();
  const __m128i rv = Load16<Aligned>(r);
  const __m128i gv = Load16<Aligned>(g);
  const __m128i bv = Load16<Aligned>(b);
  const YccLanes lo =
      FormA(_mm_unpacklo_epi8(z, rv), _mm_unpacklo_epi8(z, gv), _mm_unpacklo_epi8(z, bv));
  const YccLanes hi =
      FormA(_mm_unpackhi_epi8(z, rv), _mm_unpackhi_epi8(z, gv), _mm_unpackhi_epi8(z, bv));
  Store16<Aligned>(y, _mm_packus_epi16(lo.y, hi.y));
  Store16<Aligned>(cb, _mm_packus_epi16(lo.cb, hi.cb));
  Store16<Aligned>(cr, _mm_packus_epi16(lo.cr, hi.cr));
}

// Three planes to three planes, general alignment: form A over pixels 0..8*floor(w/8)-1 (16 at a
// time while 16 fit, then one block of 8; form A is per pixel, so the grouping does not matter),
// the remaining w mod 8 pixels scalar.
void RGBToYCbCrPlanarRow(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y,
                         uint8_t* cb, uint8_t* cr, int w) {
  const int n = WholeBlocks<8>(w);
  ptrdiff_t x = 0;
  for (; x + 16 <= n; x += 16)
    FormA16Planar<simd::kUnaligned>(r + x, g + x, b + x, y + x, cb + x, cr + x);
  if (x < n) {
    const __m128i z = _mm_setzero_si128();
    const YccLanes o = FormA(_mm_unpacklo_epi8(z, Load8(r + x)), _mm_unpacklo_epi8(z, Load8(g + x)),
                             _mm_unpacklo_epi8(z, Load8(b + x)));
    Store8(y + x, _mm_packus_epi16(o.y, o.y));
    Store8(cb + x, _mm_packus_epi16(o.cb, o.cb));
    Store8(cr + x, _mm_packus_epi16(o.cr, o.cr));
  }
  ScalarTail(PlanarSrc{r, g, b}, PlanarDst{y, cb, cr}, n, w);
}

// Fully aligned planes (every pointer, both pitches and the width multiples of 16): form A in
// 16-pixel blocks with aligned loads and stores; no pixel is left over.
void RGBToYCbCrPlanarAlignedRow(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y,
                                uint8_t* cb, uint8_t* cr, int w) {
  for (ptrdiff_t x = 0; x < w; x += 16)
    FormA16Planar<simd::kAligned>(r + x, g + x, b + x, y + x, cb + x, cr + x);
}

// ---- block form B -------------------------------------------------------------------------------

// Eight pixels; the lanes hold v * 128; rounding high multiplies with the Q14 factors, wrapping
// adds (no overflow for 8-bit inputs).
inline YccLanes FormB(__m128i r7, __m128i g7, __m128i b7) {
  YccLanes o;
  __m128i y =
      _mm_add_epi16(_mm_mulhrs_epi16(r7, Set16(K::kY14.r)), _mm_mulhrs_epi16(g7, Set16(K::kY14.g)));
  y = _mm_add_epi16(y, _mm_mulhrs_epi16(b7, Set16(K::kY14.b)));
  o.y = _mm_srai_epi16(_mm_add_epi16(y, Set16(EncOffset::kQ6Luma16)), 6);
  // Negative factors are held as magnitudes and subtracted.
  __m128i cb = _mm_sub_epi16(_mm_mulhrs_epi16(b7, Set16(K::kCb14.b)),
                             _mm_mulhrs_epi16(g7, Set16(-K::kCb14.g)));
  cb = _mm_sub_epi16(cb, _mm_mulhrs_epi16(r7, Set16(-K::kCb14.r)));
  o.cb = _mm_srai_epi16(_mm_add_epi16(cb, Set16(EncOffset::kQ6Chroma128)), 6);
  __m128i cr = _mm_sub_epi16(_mm_mulhrs_epi16(r7, Set16(K::kCr14.r)),
                             _mm_mulhrs_epi16(g7, Set16(-K::kCr14.g)));
  cr = _mm_sub_epi16(cr, _mm_mulhrs_epi16(b7, Set16(-K::kCr14.b)));
  o.cr = _mm_srai_epi16(_mm_add_epi16(cr, Set16(EncOffset::kQ6Chroma128)), 6);
  return o;
}

// Eight pixels of form B from their v * 128 lanes, packed for the interleaving store: pair
// holds Y in bytes 0..7 and Cb in bytes 8..15, cr the Cr results as 16-bit lanes.
struct FormBHalf {
  __m128i pair, cr;
};
inline FormBHalf FormBPacked(__m128i r7, __m128i g7, __m128i b7) {
  const YccLanes o = FormB(r7, g7, b7);
  return FormBHalf{_mm_packus_epi16(o.y, o.cb), o.cr};
}

// C3 to C3: 16-pixel blocks of form B (48-byte loads and stores; aligned stores when the
// destination row is 16-aligned), the remaining w mod 16 pixels scalar.
template <bool Aligned>
void RGBToYCbCrC3Row(const uint8_t* src, uint8_t* dst, int w) {
  const int n = WholeBlocks<16>(w);
  for (ptrdiff_t x = 0; x < n; x += 16) {
    const uint8_t* s = src + 3 * x;
    // Pixels 0..7 come from source bytes 0..23, pixels 8..15 from bytes 24..47; the samples go
    // straight into 16-bit lanes as v * 128. Each half is finished and packed before the next
    // is gathered, which keeps the live registers within the sixteen there are.
    const __m128i a = Load16(s), b = Load16(s + 16);
    const FormBHalf lo = FormBPacked(GatherC3Lanes128<0, 0>(a, b), GatherC3Lanes128<1, 0>(a, b),
                                     GatherC3Lanes128<2, 0>(a, b));
    const __m128i c = Load16(s + 32);
    const FormBHalf hi = FormBPacked(GatherC3Lanes128<0, 1>(b, c), GatherC3Lanes128<1, 1>(b, c),
                                     GatherC3Lanes128<2, 1>(b, c));
    Merge3Pairs16<Aligned>(dst + 3 * x, lo.pair, hi.pair, _mm_packus_epi16(lo.cr, hi.cr));
  }
  ScalarTail(PackedSrc<3>{src}, PackedDst<3>{dst}, n, w);
}

void RGBToYCbCrAlignedRow_8u_C3(const uint8_t* src, uint8_t* dst, int w) {
  RGBToYCbCrC3Row<simd::kAligned>(src, dst, w);
}
void RGBToYCbCrRow_8u_C3(const uint8_t* src, uint8_t* dst, int w) {
  RGBToYCbCrC3Row<simd::kUnaligned>(src, dst, w);
}

// AC4 to AC4: every pixel by the scalar formula; the fourth destination byte is not written.
// The formula is evaluated four pixels at a time in 32-bit lanes (16 x 16 -> 32 multiply-adds
// form the same integer sums as the scalar code, so the bytes are the scalar formula's), the
// last w mod 4 pixels one by one. The G factor 33030 does not fit a signed 16-bit lane and is
// split as 16646 + 16384 over the two multiply-adds.
void RGBToYCbCrRow_8u_AC4(const uint8_t* src, uint8_t* dst, int w) {
  const int n = WholeBlocks<4>(w);
  const __m128i kY0 = _mm_set1_epi32(static_cast<int32_t>(
      (static_cast<uint32_t>(K::kY16.g - 16384) << 16) | static_cast<uint16_t>(K::kY16.r)));
  const __m128i kY1 =
      _mm_set1_epi32(static_cast<int32_t>((16384u << 16) | static_cast<uint16_t>(K::kY16.b)));
  const __m128i kCb0 = _mm_set1_epi32(
      static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(K::kCb16.g)) << 16) |
                           static_cast<uint16_t>(K::kCb16.r)));
  const __m128i kCb1 = _mm_set1_epi32(K::kCb16.b);
  const __m128i kCr0 = _mm_set1_epi32(
      static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(K::kCr16.g)) << 16) |
                           static_cast<uint16_t>(K::kCr16.r)));
  const __m128i kCr1 = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint16_t>(K::kCr16.b)));
  const __m128i offY = _mm_set1_epi32(EncOffset::kQ16Luma16Half);
  const __m128i offC = _mm_set1_epi32(EncOffset::kQ16Chroma128Half);
  for (ptrdiff_t x = 0; x < n; x += 4) {
    const __m128i px = Load16(src + 4 * x);
    const __m128i rg = Shuffle(px, kPair<0, 1>);  // R | G << 16 per pixel
    const __m128i bg = Shuffle(px, kPair<2, 1>);  // B | G << 16
    const __m128i b = Shuffle(px, kPair<2, -1>);  // B
    const __m128i y = _mm_srai_epi32(
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(rg, kY0), _mm_madd_epi16(bg, kY1)), offY), 16);
    const __m128i cb = _mm_srai_epi32(
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(rg, kCb0), _mm_madd_epi16(b, kCb1)), offC), 16);
    const __m128i cr = _mm_srai_epi32(
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(rg, kCr0), _mm_madd_epi16(b, kCr1)), offC), 16);
    StoreC4x4First3(dst + 4 * x, y, cb, cr);
  }
  ScalarTail(PackedSrc<4>{src}, PackedDst<4>{dst}, n, w);
}

// ---- row drivers --------------------------------------------------------------------------------

void RGBToYCbCrDriver_8u_C3(const uint8_t* src, uint8_t* dst, int w, int h, int srcPitch,
                            int dstPitch) {
  const bool aligned = simd::AllAligned16(dst, dstPitch);
  for (int y = 0; y < h; ++y) {
    if (aligned)
      RGBToYCbCrAlignedRow_8u_C3(RowAt(src, y, srcPitch), RowAt(dst, y, dstPitch), w);
    else
      RGBToYCbCrRow_8u_C3(RowAt(src, y, srcPitch), RowAt(dst, y, dstPitch), w);
  }
}

void RGBToYCbCrDriver_8u_AC4(const uint8_t* src, uint8_t* dst, int w, int h, int srcPitch,
                             int dstPitch) {
  for (int y = 0; y < h; ++y)
    RGBToYCbCrRow_8u_AC4(RowAt(src, y, srcPitch), RowAt(dst, y, dstPitch), w);
}

using PlanarRowKernel = void (*)(const uint8_t*, uint8_t*, uint8_t*, uint8_t*, int);

void RGBToYCbCrPlanesDriver(PlanarRowKernel row, const uint8_t* src, Mox8u* const dst[3], int w,
                            int h, int srcPitch, int dstPitch) {
  for (int y = 0; y < h; ++y)
    row(RowAt(src, y, srcPitch), RowAt(dst[0], y, dstPitch), RowAt(dst[1], y, dstPitch),
        RowAt(dst[2], y, dstPitch), w);
}

// Interleaved source to planes: every pointer first, then the size.
}  // namespace
}  // namespace mox

MoxResult mox::impl::moxiRGBToYCbCr_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                           MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  RGBToYCbCrDriver_8u_C3(src, dst, regionSize.width, regionSize.height, srcPitch, dstPitch);
  return moxOk;
}

MoxResult mox::impl::moxiRGBToYCbCr_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                            int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  RGBToYCbCrDriver_8u_AC4(src, dst, regionSize.width, regionSize.height, srcPitch, dstPitch);
  return moxOk;
}

MoxResult mox::impl::moxiRGBToYCbCr_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                             int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src), PlanesCheck(dst, 3), SizeCheck(regionSize, 1, 1)))
    return r;
  RGBToYCbCrPlanesDriver(RGBToYCbCrRow_8u_C3P3, src, dst, regionSize.width, regionSize.height,
                         srcPitch, dstPitch);
  return moxOk;
}

MoxResult mox::impl::moxiRGBToYCbCr_8u_AC4P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                              int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src), PlanesCheck(dst, 3), SizeCheck(regionSize, 1, 1)))
    return r;
  RGBToYCbCrPlanesDriver(RGBToYCbCrRow_8u_AC4P3, src, dst, regionSize.width, regionSize.height,
                         srcPitch, dstPitch);
  return moxOk;
}

MoxResult mox::impl::moxiRGBToYCbCr_8u_P3R(const Mox8u* const src[3], int srcPitch,
                                           Mox8u* const dst[3], int dstPitch,
                                           MoxImageSize regionSize) {
  // Arrays first, then the size, then the plane pointers.
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(src, 3), PlanesCheck(dst, 3)))
    return r;
  const int w = regionSize.width;
  const bool aligned =
      simd::AllAligned16(src[0], src[1], src[2], dst[0], dst[1], dst[2], srcPitch, dstPitch, w);
  for (int y = 0; y < regionSize.height; ++y) {
    const uint8_t* r = RowAt(src[0], y, srcPitch);
    const uint8_t* g = RowAt(src[1], y, srcPitch);
    const uint8_t* b = RowAt(src[2], y, srcPitch);
    uint8_t* dy = RowAt(dst[0], y, dstPitch);
    uint8_t* dcb = RowAt(dst[1], y, dstPitch);
    uint8_t* dcr = RowAt(dst[2], y, dstPitch);
    if (aligned)
      RGBToYCbCrPlanarAlignedRow(r, g, b, dy, dcb, dcr, w);
    else
      RGBToYCbCrPlanarRow(r, g, b, dy, dcb, dcr, w);
  }
  return moxOk;
}
