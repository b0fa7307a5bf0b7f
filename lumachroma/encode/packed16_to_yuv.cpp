// Packed 16-bit RGB to YUV: BGR 5-5-5 and BGR 5-6-5 to 4:2:0, RGB 5-6-5 to 4:2:0 and 4:2:2.
// Y = 0.299 R + 0.587 G + 0.114 B (no offset), U = 0.492 (B - Y) + 128,
// V = 0.877 (R - Y) + 128 (clamped); fields widen by a left shift (r8 = 8 R, g8 = 4 G or 8 G).
// Only whole chroma blocks are converted: an odd last column (and, 4:2:0, an odd last row) is
// left untouched (result moxWarnSizeNotMultiple).
//
// BGR 4:2:0, per row pair of width w: pixels 0 .. w - w mod 8 - 1 in 8-pixel steps and 4 more
// when w mod 8 >= 4 by the vector form
//   Y = (floor(r8 9798/256) + floor(g8 19235/256) + floor(b8 3736/256) + 64) >> 7,
//   SY = sum of the block's four Y bytes, U = clamp((floor(32 (SB - SY) 16122 / 65536) + 8224) >>
//   6), V = clamp((floor(32 (SR - SY) 28737 / 65536) + 8224) >> 6);
// the remaining block (w mod 4 >= 2) by the Q16 form with rounded luma (Yq + 32768) >> 16.
// RGB 4:2:0: pixels 0 .. w - w mod 16 - 1 in 8-pixel steps by the vector form on 4 v samples
//   y' = floor(4r8 9798/65536) + floor(4b8 3736/65536) + floor(4g8 19235/65536), Y = (y' + 1) >> 1,
//   dU = (SB >> 1) - (SY' >> 2), U = clamp(128 + floor(dU 16121 / 65536)), dV likewise, 28737;
// the remaining blocks by the Q16 form with truncated luma.
// RGB 4:2:2: the same zones per row; vector pairs dU = SB2 - (SY'2 >> 1) with the same factors;
// scalar pairs Y = Yq >> 16, dU = (65536 SB2 - S2 + 65535) >> 16, U = 128 + ((dU 32244) >> 17),
// dV likewise, V = clamp(128 + ((dV 57475) >> 17)).
#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/checks.h"
#include "common/rows.h"
#include "common/simd.h"
#include "frame/impl.h"
#include "lumachroma/common/clip_table.h"
#include "lumachroma/common/encoder_coeffs.h"
#include "lumachroma/encode/enc_rows.h"
#include "lumachroma/encode/packed16_pixels.h"
#include "lumachroma/encode/yuv_forms.h"

namespace mox {
namespace {

using p16::Pix16;
using p16::Rgb8;
namespace K = EncCoeffYUV;

using p16::Fields;
using p16::Top8;
using simd::Load16;
using simd::Load8;
using simd::Set16;
using simd::Set16x2;
using simd::Store8;

// Block at column x of a row pair by the Q16 form.
template <Pix16 F>
inline void BlockQ16(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u,
                     uint8_t* v, ptrdiff_t x, int32_t yRound) {
  yuv420::BlockQ16At([](const uint8_t* row, int i) { return p16::PixelAt<F>(row, i); }, s0, s1, y0,
                     y1, u, v, x / 2, yRound);
}

// ---- BGR 5-5-5 / 5-6-5 to 4:2:0 -----------------------------------------------------------------

inline __m128i LumaBgr(const Top8& t) {
  __m128i y = _mm_adds_epu16(_mm_mulhi_epu16(t.r, Set16(K::kY15.r)),
                             _mm_mulhi_epu16(t.g, Set16(K::kY15.g)));
  y = _mm_adds_epu16(y, _mm_mulhi_epu16(t.b, Set16(K::kY15.b)));
  return _mm_srli_epi16(_mm_adds_epu16(y, Set16(64)), 7);
}

// N = 8: 8 pixels of each row (4 blocks); N = 4: 4 pixels of each row (2 blocks).
template <Pix16 F, int N>
inline void StepBgr420(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u,
                       uint8_t* v) {
  const Top8 a = Fields<F>(N == 8 ? Load16(s0) : Load8(s0));
  const Top8 b = Fields<F>(N == 8 ? Load16(s1) : Load8(s1));
  const __m128i ya = LumaBgr(a), yb = LumaBgr(b);
  const __m128i ys = _mm_packus_epi16(ya, yb);
  // Column sums of the stored Y and of the widened blue and red, then block sums.
  const __m128i cy = _mm_add_epi16(ya, yb);
  const __m128i cb = _mm_add_epi16(_mm_srli_epi16(a.b, 8), _mm_srli_epi16(b.b, 8));
  const __m128i cr = _mm_add_epi16(_mm_srli_epi16(a.r, 8), _mm_srli_epi16(b.r, 8));
  const __m128i sy = _mm_hadd_epi16(cy, cy);
  const __m128i sbr = _mm_hadd_epi16(cb, cr);  // SB lanes 0-3, SR lanes 4-7
  const __m128i d = _mm_slli_epi16(_mm_sub_epi16(sbr, sy), 5);
  const __m128i c = _mm_srai_epi16(
      _mm_add_epi16(_mm_mulhi_epi16(d, Set16x2(K::kU15Variant, K::kV15)), Set16(8224)), 6);
  const __m128i c8 = _mm_packus_epi16(c, c);
  p16::StorePair420<N>(y0, y1, u, v, ys, c8);
}

template <Pix16 F>
void BgrYuv420Driver(const uint8_t* src, int srcPitch, uint8_t* const dst[3], const int dstPitch[3],
                     int w, int h) {
  enc::ForEachRowPair(src, srcPitch, p16::PairRowOffset(srcPitch), dst[0], dstPitch[0], dst[1],
                      dstPitch[1], dst[2], dstPitch[2], h, [w](const enc::RowPair420& p) {
                        ptrdiff_t x = 0;
                        for (; x < WholeBlocks<8>(w); x += 8)
                          StepBgr420<F, 8>(p.s0 + 2 * x, p.s1 + 2 * x, p.y0 + x, p.y1 + x,
                                           p.c1 + x / 2, p.c2 + x / 2);
                        if (w % 8 >= 4) {
                          StepBgr420<F, 4>(p.s0 + 2 * x, p.s1 + 2 * x, p.y0 + x, p.y1 + x,
                                           p.c1 + x / 2, p.c2 + x / 2);
                          x += 4;
                        }
                        if (x + 1 < w) BlockQ16<F>(p.s0, p.s1, p.y0, p.y1, p.c1, p.c2, x, 32768);
                      });
}

// ---- RGB 5-6-5 to 4:2:0 and 4:2:2 ---------------------------------------------------------------

// y' of eight pixels from 4 v samples (5-bit fields shifted left by 5, green by 4).
inline __m128i LumaRgbQ2(const Top8& t) {
  const __m128i r4 = _mm_srli_epi16(t.r, 6), g4 = _mm_srli_epi16(t.g, 6),
                b4 = _mm_srli_epi16(t.b, 6);
  __m128i y =
      _mm_adds_epi16(_mm_mulhi_epi16(r4, Set16(K::kY15.r)), _mm_mulhi_epi16(b4, Set16(K::kY15.b)));
  return _mm_adds_epi16(y, _mm_mulhi_epi16(g4, Set16(K::kY15.g)));
}
inline __m128i RoundHalf(__m128i y2) { return _mm_srli_epi16(_mm_adds_epi16(y2, Set16(1)), 1); }

// Chroma from SB | SR (lanes 0-3 | 4-7) and the matching luma term: clamp(128 + floor(d k / 2^16)).
inline __m128i ChromaRgb(__m128i sbr, __m128i yterm) {
  const __m128i d = _mm_sub_epi16(sbr, yterm);
  const __m128i c = _mm_add_epi16(Set16(128), _mm_mulhi_epi16(d, Set16x2(K::kU15, K::kV15)));
  return _mm_packus_epi16(c, c);
}

inline void StepRgb420(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u,
                       uint8_t* v) {
  const Top8 a = Fields<Pix16::RGB565>(Load16(s0));
  const Top8 b = Fields<Pix16::RGB565>(Load16(s1));
  const __m128i la = LumaRgbQ2(a), lb = LumaRgbQ2(b);
  simd::StoreSplit<8, 8>(y0, y1, _mm_packus_epi16(RoundHalf(la), RoundHalf(lb)));
  const __m128i one = Set16(1);
  const __m128i sy = _mm_madd_epi16(_mm_add_epi16(la, lb), one);  // SY' per block, 32-bit
  const __m128i sb =
      _mm_madd_epi16(_mm_add_epi16(_mm_srli_epi16(a.b, 8), _mm_srli_epi16(b.b, 8)), one);
  const __m128i sr =
      _mm_madd_epi16(_mm_add_epi16(_mm_srli_epi16(a.r, 8), _mm_srli_epi16(b.r, 8)), one);
  const __m128i sbr = _mm_srai_epi16(_mm_packs_epi32(sb, sr), 1);
  simd::StoreSplit<4, 4>(u, v, ChromaRgb(sbr, _mm_srai_epi16(_mm_packs_epi32(sy, sy), 2)));
}

void RgbYuv420Driver(const uint8_t* src, int srcPitch, uint8_t* const dst[3], const int dstPitch[3],
                     int w, int h) {
  enc::ForEachRowPair(src, srcPitch, dst, dstPitch, h, [w](const enc::RowPair420& p) {
    ptrdiff_t x = 0;
    for (; x < WholeBlocks<16>(w); x += 8)
      StepRgb420(p.s0 + 2 * x, p.s1 + 2 * x, p.y0 + x, p.y1 + x, p.c1 + x / 2, p.c2 + x / 2);
    for (; x + 1 < w; x += 2) BlockQ16<Pix16::RGB565>(p.s0, p.s1, p.y0, p.y1, p.c1, p.c2, x, 0);
  });
}

inline void StepRgb422(const uint8_t* s, uint8_t* y, uint8_t* u, uint8_t* v) {
  const Top8 a = Fields<Pix16::RGB565>(Load16(s));
  const __m128i l = LumaRgbQ2(a);
  const __m128i yv = RoundHalf(l);
  Store8(y, _mm_packus_epi16(yv, yv));
  const __m128i sy = _mm_madd_epi16(l, Set16(1));  // SY'2 per pair, 32-bit
  const __m128i sbr = _mm_hadd_epi16(_mm_srli_epi16(a.b, 8), _mm_srli_epi16(a.r, 8));
  const __m128i c8 = ChromaRgb(sbr, _mm_srai_epi16(_mm_packs_epi32(sy, sy), 1));
  simd::StoreSplit<4, 4>(u, v, c8);
}

void RgbYuv422Driver(const uint8_t* src, int srcPitch, uint8_t* const dst[3], const int dstPitch[3],
                     int w, int h) {
  enc::ForEachPlanarRow(
      src, srcPitch, dst, dstPitch, h, [w](const uint8_t* s, uint8_t* y, uint8_t* u, uint8_t* v) {
        ptrdiff_t x = 0;
        for (; x < WholeBlocks<16>(w); x += 8) StepRgb422(s + 2 * x, y + x, u + x / 2, v + x / 2);
        for (; x + 1 < w; x += 2) {
          const Rgb8 p0 = p16::PixelAt<Pix16::RGB565>(s, x),
                     p1 = p16::PixelAt<Pix16::RGB565>(s, x + 1);
          const yuv422::PairOut o = yuv422::PairC::Run(p0.r, p0.g, p0.b, p1.r, p1.g, p1.b);
          y[x] = static_cast<uint8_t>(o.y0);
          y[x + 1] = static_cast<uint8_t>(o.y1);
          u[x / 2] = static_cast<uint8_t>(o.u);
          v[x / 2] = static_cast<uint8_t>(o.v);
        }
      });
}

using p16::Bytes;

template <Pix16 F>
MoxResult BgrToYuv420(const Mox16u* src, int srcPitch, Mox8u* const dst[3], const int dstPitch[3],
                      MoxImageSize size) {
  if (MoxResult r = FirstFailure(NullCheck(src), PlanesCheck(dst, 3), NullCheck(dstPitch),
                                 SizeCheck(size, 2, 2)))
    return r;
  BgrYuv420Driver<F>(Bytes(src), srcPitch, dst, dstPitch, size.width, size.height);
  return MultipleResult(size, 2, 2);
}

}  // namespace
}  // namespace mox

using mox::p16::Pix16;

MoxResult mox::impl::moxiBGR555ToYUV420_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                    Mox8u* const dst[3], const int dstPitch[3],
                                                    MoxImageSize regionSize) {
  return BgrToYuv420<Pix16::BGR555>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiBGR565ToYUV420_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                    Mox8u* const dst[3], const int dstPitch[3],
                                                    MoxImageSize regionSize) {
  return BgrToYuv420<Pix16::BGR565>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiRGB565ToYUV420_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                    Mox8u* const dst[3], const int dstPitch[3],
                                                    MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(dst, 3), NullCheck(dstPitch)))
    return r;
  RgbYuv420Driver(Bytes(src), srcPitch, dst, dstPitch, regionSize.width, regionSize.height);
  return MultipleResult(regionSize, 2, 2);
}

MoxResult mox::impl::moxiRGB565ToYUV422_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                    Mox8u* const dst[3], const int dstPitch[3],
                                                    MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(dst, 3), NullCheck(dstPitch)))
    return r;
  RgbYuv422Driver(Bytes(src), srcPitch, dst, dstPitch, regionSize.width, regionSize.height);
  return MultipleResult(regionSize, 2, 1);
}
