// Packed 16-bit BGR 5-5-5 / 5-6-5 to YCbCr 4:1:1, 4:2:0, 4:2:2 and YCrCb 4:2:0 (BT.601 set,
// Y = 0.257 R + 0.504 G + 0.098 B + 16, Cb = -0.148 R - 0.291 G + 0.439 B + 128,
// Cr = 0.439 R - 0.368 G - 0.071 B + 128). Fields widen to 8 bits by a left shift alone
// (r8 = 8 R, b8 = 8 B, g8 = 8 G or 4 G).
//
// Forms (SR, SG, SB: sums of r8, g8, b8 over the chroma group of n pixels):
//  - vector luma YV = (floor(r8 8422/256) + floor(g8 16515/256) + floor(b8 3212/256) + 2112) >> 7;
//  - scalar luma YS = (16843 r8 + 33030 g8 + 6423 b8 + 1081344) >> 16;
//  - vector chroma with t(S, k) = floor(32 S k / 65536):
//      Cb = (t(SB, 28770) - t(SR, 9699) - t(SG, 19071) + K) >> s,
//      Cr = (t(SR, 28770) - t(SG, 24117) - t(SB, 4653) + K) >> s,
//    K, s = 16400, 7 for groups of four, 8200, 6 for pairs;
//  - scalar chroma Cb = (28770 SB - 19071 SG - 9699 SR + K) >> s,
//      Cr = (28770 SR - 24117 SG - 4653 SB + K) >> s, with s = 18, 17, 16 and
//      K = 128.125 * 2^s for n = 4, 2, 1.
// Zones: 4:1:1 pixels 0 .. w - w mod 32 - 1 in 16-pixel steps, then 4-pixel steps up to
// w - w mod 4, all vector; the last w mod 4 pixels get YS only from 5-5-5 and nothing from 5-6-5.
// 4:2:0 pixels 0 .. w - w mod 16 - 1 in 8-pixel steps, 4 more pixels by vector when w mod 8 >= 4,
// the remaining blocks scalar, an odd last column and an odd last row YS only.
// 4:2:2 pixels 0 .. w - w mod 32 - 1 in 16-pixel steps, 8 more by vector when w mod 16 >= 8,
// remaining pairs scalar, an odd last pixel YS (and, packed, its own Cb with n = 1).
#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/checks.h"
#include "common/rows.h"
#include "common/simd.h"
#include "frame/impl.h"
#include "lumachroma/common/encoder_coeffs.h"
#include "lumachroma/encode/enc422_kernels.h"
#include "lumachroma/encode/enc_rows.h"
#include "lumachroma/encode/packed16_pixels.h"

namespace mox {
namespace {

using p16::Pix16;
using p16::Rgb8;
namespace K = EncCoeffYCbCr601;
namespace O = EncOffset;

using p16::Fields;
using p16::Top8;
using simd::Load16;
using simd::Load8;
using simd::Set16;
using simd::Set16x2;
using simd::Store16;
using simd::Store4;

// ---- scalar forms -------------------------------------------------------------------------------

inline uint8_t LumaYS(const Rgb8& p) {
  return static_cast<uint8_t>((Dot(K::kY16, p.r, p.g, p.b) + O::kQ16Luma16Half) >> 16);
}
// Chroma over n = 4, 2 or 1 pixels from their sums (Shift = 18, 17, 16).
template <int Shift>
inline uint8_t CbS(int32_t sr, int32_t sg, int32_t sb) {
  constexpr int32_t kOff = 1025 << (Shift - 3);  // 128.125 * 2^Shift
  return static_cast<uint8_t>((K::kCb16.b * sb + K::kCb16.g * sg + K::kCb16.r * sr + kOff) >>
                              Shift);
}
template <int Shift>
inline uint8_t CrS(int32_t sr, int32_t sg, int32_t sb) {
  constexpr int32_t kOff = 1025 << (Shift - 3);
  return static_cast<uint8_t>((Dot(K::kCr16, sr, sg, sb) + kOff) >> Shift);
}
static_assert((1025 << 15) == O::kQ18Chroma128Eighth, "Q18 chroma offset");
static_assert((1025 << 14) == O::kQ17Chroma128Eighth, "Q17 chroma offset");
static_assert((1025 << 13) == O::kQ16Chroma128Eighth, "Q16 chroma offset");

// ---- vector forms -------------------------------------------------------------------------------

// Eight pixels' c8 from their fields at the top of the lanes.
inline __m128i Value(__m128i top) { return _mm_srli_epi16(top, 8); }  // c8

inline __m128i LumaYV(const Top8& t) {
  __m128i y = _mm_adds_epu16(_mm_mulhi_epu16(t.r, Set16(K::kY15.r)),
                             _mm_mulhi_epu16(t.g, Set16(K::kY15.g)));
  y = _mm_adds_epu16(y, _mm_mulhi_epu16(t.b, Set16(K::kY15.b)));
  return _mm_srli_epi16(_mm_adds_epu16(y, Set16(O::kQ7Luma16Half)), 7);
}

// (t(a, ka) + Off - t(b, kb) - t(g, kg)) >> Shift with t(S, k) = floor(32 S k / 65536).
template <int Off, int Shift>
inline __m128i ChromaV(__m128i a, __m128i b, __m128i g, __m128i ka, __m128i kb, __m128i kg) {
  __m128i c = _mm_adds_epu16(_mm_mulhi_epu16(_mm_slli_epi16(a, 5), ka), Set16(Off));
  c = _mm_subs_epu16(c, _mm_mulhi_epu16(_mm_slli_epi16(b, 5), kb));
  c = _mm_subs_epu16(c, _mm_mulhi_epu16(_mm_slli_epi16(g, 5), kg));
  return _mm_srli_epi16(c, Shift);
}
// Sums laid out SB in lanes 0-3 and SR in lanes 4-7, SG in both halves: Cb in lanes 0-3,
// Cr in lanes 4-7.
template <int Off, int Shift>
inline __m128i ChromaBR(__m128i sbr, __m128i sgg) {
  const __m128i srb = _mm_shuffle_epi32(sbr, _MM_SHUFFLE(1, 0, 3, 2));
  return ChromaV<Off, Shift>(sbr, srb, sgg, Set16(K::kCb16.b), Set16x2(-K::kCb16.r, -K::kCr16.b),
                             Set16x2(-K::kCb16.g, -K::kCr16.g));
}

// ---- 4:1:1 --------------------------------------------------------------------------------------

// N = 16: 16 pixels, 16 Y, 4 Cb, 4 Cr. N = 4: 4 pixels, 4 Y, 1 Cb, 1 Cr.
template <Pix16 F, int N>
inline void Step411(const uint8_t* s, uint8_t* y, uint8_t* cb, uint8_t* cr) {
  const Top8 h0 = Fields<F>(N == 16 ? Load16(s) : Load8(s));
  const Top8 h1 = Fields<F>(N == 16 ? Load16(s + 16) : _mm_setzero_si128());
  const __m128i ys = _mm_packus_epi16(LumaYV(h0), LumaYV(h1));
  const __m128i pb = _mm_hadd_epi16(Value(h0.b), Value(h1.b));
  const __m128i pr = _mm_hadd_epi16(Value(h0.r), Value(h1.r));
  const __m128i pg = _mm_hadd_epi16(Value(h0.g), Value(h1.g));
  const __m128i c =
      ChromaBR<O::kQ7Chroma128Eighth, 7>(_mm_hadd_epi16(pb, pr), _mm_hadd_epi16(pg, pg));
  const __m128i c8 = _mm_packus_epi16(c, c);
  if (N == 16) {
    Store16(y, ys);
    simd::StoreSplit<4, 4>(cb, cr, c8);
  } else {
    Store4(y, ys);
    *cb = static_cast<uint8_t>(_mm_cvtsi128_si32(c8));
    *cr = static_cast<uint8_t>(_mm_cvtsi128_si32(_mm_srli_si128(c8, 4)));
  }
}

template <Pix16 F>
void RowFn411(const uint8_t* s, uint8_t* y, uint8_t* cb, uint8_t* cr, int w) {
  ptrdiff_t x = 0;
  for (; x < WholeBlocks<32>(w); x += 16) Step411<F, 16>(s + 2 * x, y + x, cb + x / 4, cr + x / 4);
  for (; x < WholeBlocks<4>(w); x += 4) Step411<F, 4>(s + 2 * x, y + x, cb + x / 4, cr + x / 4);
  if (F == Pix16::BGR555)
    for (; x < w; ++x) y[x] = LumaYS(p16::PixelAt<F>(s, x));
}

template <Pix16 F>
void YCbCr411Driver(const uint8_t* src, int srcPitch, uint8_t* const dst[3], const int dstPitch[3],
                    int w, int h) {
  enc::ForEachPlanarRow(src, srcPitch, dst, dstPitch, h,
                        [w](const uint8_t* s, uint8_t* y, uint8_t* cb, uint8_t* cr) {
                          RowFn411<F>(s, y, cb, cr, w);
                        });
}

// ---- 4:2:0 --------------------------------------------------------------------------------------

// N = 8: 8 pixels of each row, 4 blocks. N = 4: 4 pixels of each row, 2 blocks.
template <Pix16 F, int N>
inline void Step420(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* cb,
                    uint8_t* cr) {
  const Top8 a = Fields<F>(N == 8 ? Load16(s0) : Load8(s0));
  const Top8 b = Fields<F>(N == 8 ? Load16(s1) : Load8(s1));
  const __m128i ys = _mm_packus_epi16(LumaYV(a), LumaYV(b));
  const __m128i cB = _mm_add_epi16(Value(a.b), Value(b.b));
  const __m128i cR = _mm_add_epi16(Value(a.r), Value(b.r));
  const __m128i cG = _mm_add_epi16(Value(a.g), Value(b.g));
  const __m128i c =
      ChromaBR<O::kQ7Chroma128Eighth, 7>(_mm_hadd_epi16(cB, cR), _mm_hadd_epi16(cG, cG));
  const __m128i c8 = _mm_packus_epi16(c, c);
  p16::StorePair420<N>(y0, y1, cb, cr, ys, c8);
}

template <Pix16 F>
void RowPair420(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* cb,
                uint8_t* cr, int w) {
  ptrdiff_t x = 0;
  for (; x < WholeBlocks<16>(w); x += 8)
    Step420<F, 8>(s0 + 2 * x, s1 + 2 * x, y0 + x, y1 + x, cb + x / 2, cr + x / 2);
  if (w % 8 >= 4) {
    Step420<F, 4>(s0 + 2 * x, s1 + 2 * x, y0 + x, y1 + x, cb + x / 2, cr + x / 2);
    x += 4;
  }
  for (; x + 1 < w; x += 2) {
    const Rgb8 p[4] = {p16::PixelAt<F>(s0, x), p16::PixelAt<F>(s0, x + 1), p16::PixelAt<F>(s1, x),
                       p16::PixelAt<F>(s1, x + 1)};
    y0[x] = LumaYS(p[0]);
    y0[x + 1] = LumaYS(p[1]);
    y1[x] = LumaYS(p[2]);
    y1[x + 1] = LumaYS(p[3]);
    const int32_t sr = p[0].r + p[1].r + p[2].r + p[3].r;
    const int32_t sg = p[0].g + p[1].g + p[2].g + p[3].g;
    const int32_t sb = p[0].b + p[1].b + p[2].b + p[3].b;
    cb[x / 2] = CbS<18>(sr, sg, sb);
    cr[x / 2] = CrS<18>(sr, sg, sb);
  }
  if (x < w) {
    y0[x] = LumaYS(p16::PixelAt<F>(s0, x));
    y1[x] = LumaYS(p16::PixelAt<F>(s1, x));
  }
}

// dst planes Y, first chroma, second chroma (Cb, Cr; the YCrCb exports pass them exchanged).
template <Pix16 F>
void YCbCr420Driver(const uint8_t* src, int srcPitch, uint8_t* y, int yPitch, uint8_t* cb,
                    int cbPitch, uint8_t* cr, int crPitch, int w, int h) {
  enc::ForEachRowPair(
      src, srcPitch, p16::PairRowOffset(srcPitch), y, yPitch, cb, cbPitch, cr, crPitch, h,
      [w](const enc::RowPair420& p) { RowPair420<F>(p.s0, p.s1, p.y0, p.y1, p.c1, p.c2, w); });
  if (h % 2) {
    const uint8_t* s = RowAt(src, h - 1, srcPitch);
    uint8_t* yl = RowAt(y, h - 1, yPitch);
    for (ptrdiff_t x = 0; x < w; ++x) yl[x] = LumaYS(p16::PixelAt<F>(s, x));
  }
}

// ---- 4:2:2 --------------------------------------------------------------------------------------

// Dst: a 4:2:2 destination row of enc422_kernels.h, enc422::PlanarYCbCrDst (planes Y, Cb, Cr)
// or enc422::PackedYCbCrDst (Y0 Cb Y1 Cr per pair).
template <Pix16 F, class Dst>
inline void Step422x16(const uint8_t* s, const Dst& o, ptrdiff_t x) {
  const Top8 a = Fields<F>(Load16(s));
  const Top8 b = Fields<F>(Load16(s + 16));
  const __m128i ys = _mm_packus_epi16(LumaYV(a), LumaYV(b));
  const __m128i sb = _mm_hadd_epi16(Value(a.b), Value(b.b));
  const __m128i sr = _mm_hadd_epi16(Value(a.r), Value(b.r));
  const __m128i sg = _mm_hadd_epi16(Value(a.g), Value(b.g));
  const __m128i vCb = ChromaV<O::kQ6Chroma128Eighth, 6>(sb, sr, sg, Set16(K::kCb16.b),
                                                        Set16(-K::kCb16.r), Set16(-K::kCb16.g));
  const __m128i vCr = ChromaV<O::kQ6Chroma128Eighth, 6>(sr, sb, sg, Set16(K::kCr16.r),
                                                        Set16(-K::kCr16.b), Set16(-K::kCr16.g));
  const __m128i c8 = _mm_packus_epi16(vCb, vCr);  // 8 Cb, 8 Cr
  o.Block16(x, ys, c8, _mm_srli_si128(c8, 8));
}

template <Pix16 F, class Dst>
inline void Step422x8(const uint8_t* s, const Dst& o, ptrdiff_t x) {
  const Top8 a = Fields<F>(Load16(s));
  const __m128i yv = LumaYV(a);
  const __m128i ys = _mm_packus_epi16(yv, yv);
  const __m128i sg = _mm_hadd_epi16(Value(a.g), Value(a.g));
  const __m128i c = ChromaBR<O::kQ6Chroma128Eighth, 6>(_mm_hadd_epi16(Value(a.b), Value(a.r)), sg);
  const __m128i c8 = _mm_packus_epi16(c, c);  // 4 Cb, 4 Cr
  o.Block8(x, ys, c8, _mm_srli_si128(c8, 4));
}

template <Pix16 F, class Dst>
void YCbCr422Row(const uint8_t* s, const Dst& o, int w) {
  ptrdiff_t x = 0;
  for (; x < WholeBlocks<32>(w); x += 16) Step422x16<F>(s + 2 * x, o, x);
  if (w % 16 >= 8) {
    Step422x8<F>(s + 2 * x, o, x);
    x += 8;
  }
  for (; x + 1 < w; x += 2) {
    const Rgb8 p0 = p16::PixelAt<F>(s, x), p1 = p16::PixelAt<F>(s, x + 1);
    const int32_t sr = p0.r + p1.r, sg = p0.g + p1.g, sb = p0.b + p1.b;
    o.Pair(x, LumaYS(p0), LumaYS(p1), CbS<17>(sr, sg, sb), CrS<17>(sr, sg, sb));
  }
  if (x < w) {
    const Rgb8 p = p16::PixelAt<F>(s, x);
    int cb = 0;
    if constexpr (Dst::kLastChroma) cb = CbS<16>(p.r, p.g, p.b);
    o.Last(x, LumaYS(p), cb);
  }
}

template <Pix16 F>
void YCbCr422P3Driver(const uint8_t* src, int srcPitch, uint8_t* const dst[3],
                      const int dstPitch[3], int w, int h) {
  enc::ForEachPlanarRow(src, srcPitch, dst, dstPitch, h,
                        [w](const uint8_t* s, uint8_t* y, uint8_t* cb, uint8_t* cr) {
                          YCbCr422Row<F>(s, enc422::PlanarYCbCrDst{y, cb, cr}, w);
                        });
}

template <Pix16 F>
void YCbCr422C2Driver(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int w, int h) {
  for (int r = 0; r < h; ++r)
    YCbCr422Row<F>(RowAt(src, r, srcPitch), enc422::PackedYCbCrDst{RowAt(dst, r, dstPitch)}, w);
}

// ---- argument checks ----------------------------------------------------------------------------

using p16::Bytes;

template <Pix16 F>
MoxResult ToYCbCr411(const Mox16u* src, int srcPitch, Mox8u* const dst[3], const int dstPitch[3],
                     MoxImageSize size) {
  if (MoxResult r = FirstFailure(NullCheck(src), PlanesCheck(dst, 3), NullCheck(dstPitch),
                                 SizeCheck(size, 4, 1)))
    return r;
  YCbCr411Driver<F>(Bytes(src), srcPitch, dst, dstPitch, size.width, size.height);
  return MultipleResult(size, 4, 1);
}

// ChromaOrder::kCrCb writes the Cr plane to dst[1] and Cb to dst[2].
template <Pix16 F, enc::ChromaOrder Order>
MoxResult ToYCbCr420(const Mox16u* src, int srcPitch, Mox8u* const dst[3], const int dstPitch[3],
                     MoxImageSize size) {
  if (MoxResult r = FirstFailure(NullCheck(src), PlanesCheck(dst, 3), NullCheck(dstPitch),
                                 SizeCheck(size, 2, 2)))
    return r;
  constexpr bool kCrFirst = Order == enc::ChromaOrder::kCrCb;
  const int a = kCrFirst ? 2 : 1, b = kCrFirst ? 1 : 2;
  YCbCr420Driver<F>(Bytes(src), srcPitch, dst[0], dstPitch[0], dst[a], dstPitch[a], dst[b],
                    dstPitch[b], size.width, size.height);
  return moxOk;
}

template <Pix16 F>
MoxResult ToYCbCr422P3(const Mox16u* src, int srcPitch, Mox8u* const dst[3], const int dstPitch[3],
                       MoxImageSize size) {
  if (MoxResult r = FirstFailure(NullCheck(src), PlanesCheck(dst, 3), NullCheck(dstPitch),
                                 SizeCheck(size, 2, 1)))
    return r;
  YCbCr422P3Driver<F>(Bytes(src), srcPitch, dst, dstPitch, size.width, size.height);
  return moxOk;
}

template <Pix16 F>
MoxResult ToYCbCr422C2(const Mox16u* src, int srcPitch, Mox8u* dst, int dstPitch,
                       MoxImageSize size) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(size, 2, 1))) return r;
  YCbCr422C2Driver<F>(Bytes(src), srcPitch, dst, dstPitch, size.width, size.height);
  return moxOk;
}

}  // namespace
}  // namespace mox

using mox::enc::ChromaOrder;
using mox::p16::Pix16;

MoxResult mox::impl::moxiBGR555ToYCbCr411_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                      Mox8u* const dst[3], const int dstPitch[3],
                                                      MoxImageSize regionSize) {
  return ToYCbCr411<Pix16::BGR555>(src, srcPitch, dst, dstPitch, regionSize);
}
MoxResult mox::impl::moxiBGR565ToYCbCr411_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                      Mox8u* const dst[3], const int dstPitch[3],
                                                      MoxImageSize regionSize) {
  return ToYCbCr411<Pix16::BGR565>(src, srcPitch, dst, dstPitch, regionSize);
}
MoxResult mox::impl::moxiBGR555ToYCbCr420_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                      Mox8u* const dst[3], const int dstPitch[3],
                                                      MoxImageSize regionSize) {
  return ToYCbCr420<Pix16::BGR555, ChromaOrder::kCbCr>(src, srcPitch, dst, dstPitch, regionSize);
}
MoxResult mox::impl::moxiBGR565ToYCbCr420_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                      Mox8u* const dst[3], const int dstPitch[3],
                                                      MoxImageSize regionSize) {
  return ToYCbCr420<Pix16::BGR565, ChromaOrder::kCbCr>(src, srcPitch, dst, dstPitch, regionSize);
}
MoxResult mox::impl::moxiBGR555ToYCrCb420_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                      Mox8u* const dst[3], const int dstPitch[3],
                                                      MoxImageSize regionSize) {
  return ToYCbCr420<Pix16::BGR555, ChromaOrder::kCrCb>(src, srcPitch, dst, dstPitch, regionSize);
}
MoxResult mox::impl::moxiBGR565ToYCrCb420_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                      Mox8u* const dst[3], const int dstPitch[3],
                                                      MoxImageSize regionSize) {
  return ToYCbCr420<Pix16::BGR565, ChromaOrder::kCrCb>(src, srcPitch, dst, dstPitch, regionSize);
}
MoxResult mox::impl::moxiBGR555ToYCbCr422_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                      Mox8u* const dst[3], const int dstPitch[3],
                                                      MoxImageSize regionSize) {
  return ToYCbCr422P3<Pix16::BGR555>(src, srcPitch, dst, dstPitch, regionSize);
}
MoxResult mox::impl::moxiBGR565ToYCbCr422_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                      Mox8u* const dst[3], const int dstPitch[3],
                                                      MoxImageSize regionSize) {
  return ToYCbCr422P3<Pix16::BGR565>(src, srcPitch, dst, dstPitch, regionSize);
}
MoxResult mox::impl::moxiBGR555ToYCbCr422_16u8u_C3C2R(const Mox16u* src, int srcPitch, Mox8u* dst,
                                                      int dstPitch, MoxImageSize regionSize) {
  return ToYCbCr422C2<Pix16::BGR555>(src, srcPitch, dst, dstPitch, regionSize);
}
MoxResult mox::impl::moxiBGR565ToYCbCr422_16u8u_C3C2R(const Mox16u* src, int srcPitch, Mox8u* dst,
                                                      int dstPitch, MoxImageSize regionSize) {
  return ToYCbCr422C2<Pix16::BGR565>(src, srcPitch, dst, dstPitch, regionSize);
}
