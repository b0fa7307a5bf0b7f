// RGB to YUV 4:2:2: Y = 0.299 R + 0.587 G + 0.114 B, U = 0.492 (B - Y) + 128,
// V = 0.877 (R - Y) + 128, from three-channel or planar RGB to packed Y0 U Y1 V rows or to three
// planes. A row (or a contiguous run) of w pixels has three zones: 16-pixel blocks over the first
// w - w mod 16 pixels, pairs up to the even width, and an odd last pixel. Each row kernel has its
// own fixed-point form per zone:
//
//   kernel                         blocks     pairs                     last pixel
//   RGBToYUV422Row_8u_C3C2         Block-TR   Pair-N                    Single-N (Y and U)
//   RGBToYUV422Row_8u_C3P3         Block-T    Pair-C                    Single-R
//   RGBToYUV422AlignedRow_8u_C3P3  Block-R    Block-T on the pair       Single-R
//   RGBToYUV422Row_8u_P3           Block-W    Pair-C                    Single-T
//
// (the forms are written out next to their code below). V, and U in the vector forms, are
// clamped to 0..255; U of the scalar forms never leaves 16..239.
#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/checks.h"
#include "common/rows.h"
#include "frame/impl.h"
#include "lumachroma/common/clip_table.h"
#include "lumachroma/common/encoder_coeffs.h"
#include "lumachroma/encode/enc422_kernels.h"
#include "lumachroma/encode/yuv_forms.h"

namespace mox {
namespace {

using namespace enc422;
using namespace EncCoeffYUV;

inline __m128i Pair16(int a, int b) {
  return _mm_setr_epi16(static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(a),
                        static_cast<int16_t>(b), static_cast<int16_t>(a), static_cast<int16_t>(b),
                        static_cast<int16_t>(a), static_cast<int16_t>(b));
}

// v clamped to 0..255 by the clip table (v within the table's range).
inline int ClipByTable(int v) { return pClipTable8u[v]; }

// ---- vector block forms: 16 pixels in, 16 Y bytes and 8 U, 8 V bytes (low halves) out -----------

// Block-T / Block-TR (truncating Q15 multiply-adds):
//   Y2 = ((9798 R + 19235 G) >> 14) + ((3736 B) >> 14),  Y = Y2 >> 1  (TR: (Y2 + 1) >> 1),
//   S = (Y2a + Y2b) >> 1  (TR: (Y2a + Y2b + 2) >> 1),
//   U = clamp((((Bs - S) * 16121) >> 16) + 128),  V = clamp((((Rs - S) * 28737) >> 16) + 128).
// Block-T truncates the halved luma sums, Block-TR rounds them (halves up).
enum class Round { kDown, kHalfUp };

template <Round R>
struct BlockT {
  static constexpr bool kAligned = false;
  static __m128i Y2(__m128i r, __m128i g, __m128i b) {
    const __m128i k = Pair16(kY15.r, kY15.g);
    const __m128i lo = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(r, g), k), 14);
    const __m128i hi = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(r, g), k), 14);
    // (3736 B) >> 14 as the high product of 4 B and 3736.
    const __m128i bt = _mm_mulhi_epu16(_mm_slli_epi16(b, 2), Set16(kY15.b));
    return _mm_add_epi16(_mm_packs_epi32(lo, hi), bt);
  }
  static void Run(const __m128i r[2], const __m128i g[2], const __m128i b[2], __m128i& y,
                  __m128i& u, __m128i& v) {
    const __m128i y2a = Y2(r[0], g[0], b[0]);
    const __m128i y2b = Y2(r[1], g[1], b[1]);
    __m128i s = _mm_hadd_epi16(y2a, y2b);
    if constexpr (R == Round::kHalfUp) {
      const __m128i one = Set16(1);
      y = _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(y2a, one), 1),
                           _mm_srli_epi16(_mm_add_epi16(y2b, one), 1));
      s = _mm_srli_epi16(_mm_add_epi16(s, Set16(2)), 1);
    } else {
      y = _mm_packus_epi16(_mm_srli_epi16(y2a, 1), _mm_srli_epi16(y2b, 1));
      s = _mm_srli_epi16(s, 1);
    }
    const __m128i c128 = Set16(128);
    const __m128i bs = _mm_hadd_epi16(b[0], b[1]);
    const __m128i rs = _mm_hadd_epi16(r[0], r[1]);
    const __m128i uu = _mm_add_epi16(_mm_mulhi_epi16(_mm_sub_epi16(bs, s), Set16(kU15)), c128);
    const __m128i vv = _mm_add_epi16(_mm_mulhi_epi16(_mm_sub_epi16(rs, s), Set16(kV15)), c128);
    u = _mm_packus_epi16(uu, uu);
    v = _mm_packus_epi16(vv, vv);
  }
};

// Block-R (rounding high products of samples times 128 with Q14 factors), on aligned rows:
//   Y6 = ((4899 R + 128) >> 8) + ((9617 G + 128) >> 8) + ((1868 B + 128) >> 8),  Y = Y6 >> 6,
//   S6 = Y6a + Y6b,  U = clamp(((((64 Bs - S6) * 8061 + 16384) >> 15) >> 6) + 128),
//   V likewise with 64 Rs and 14369.
struct BlockR {
  static constexpr bool kAligned = true;
  static __m128i Y6(__m128i r, __m128i g, __m128i b) {
    __m128i s = _mm_mulhrs_epi16(_mm_slli_epi16(r, 7), Set16(kY14.r));
    s = _mm_add_epi16(s, _mm_mulhrs_epi16(_mm_slli_epi16(g, 7), Set16(kY14.g)));
    return _mm_add_epi16(s, _mm_mulhrs_epi16(_mm_slli_epi16(b, 7), Set16(kY14.b)));
  }
  static void Run(const __m128i r[2], const __m128i g[2], const __m128i b[2], __m128i& y,
                  __m128i& u, __m128i& v) {
    const __m128i y6a = Y6(r[0], g[0], b[0]);
    const __m128i y6b = Y6(r[1], g[1], b[1]);
    y = _mm_packus_epi16(_mm_srli_epi16(y6a, 6), _mm_srli_epi16(y6b, 6));
    const __m128i s6 = _mm_hadd_epi16(y6a, y6b);
    const __m128i bs = _mm_slli_epi16(_mm_hadd_epi16(b[0], b[1]), 6);
    const __m128i rs = _mm_slli_epi16(_mm_hadd_epi16(r[0], r[1]), 6);
    const __m128i c128 = Set16(128);
    const __m128i uu = _mm_add_epi16(
        _mm_srai_epi16(_mm_mulhrs_epi16(_mm_sub_epi16(bs, s6), Set16(kU14)), 6), c128);
    const __m128i vv = _mm_add_epi16(
        _mm_srai_epi16(_mm_mulhrs_epi16(_mm_sub_epi16(rs, s6), Set16(kV14)), 6), c128);
    u = _mm_packus_epi16(uu, uu);
    v = _mm_packus_epi16(vv, vv);
  }
};

// Block-W (widened samples c' = (257 c) >> 6, 0..1023, for planar sources):
//   Y2' = (9798 R' >> 16) + (19235 G' >> 16) + (3736 B' >> 16),  Y = Y2' >> 1,
//   Rh = (R'a + R'b) >> 1, Bh likewise, S' = Y2'a + Y2'b,
//   U = clamp(((((Bh - S') * 16121) >> 16) >> 1) + 128),  V likewise with Rh and 28737.
struct BlockW {
  static constexpr bool kAligned = false;
  static __m128i Widen(__m128i c) {
    return _mm_srli_epi16(_mm_or_si128(c, _mm_slli_epi16(c, 8)), 6);
  }
  static void Run(const __m128i r[2], const __m128i g[2], const __m128i b[2], __m128i& y,
                  __m128i& u, __m128i& v) {
    __m128i rw[2], bw[2], y2[2];
    for (int h = 0; h < 2; ++h) {
      rw[h] = Widen(r[h]);
      bw[h] = Widen(b[h]);
      __m128i s = _mm_mulhi_epu16(rw[h], Set16(kY15.r));
      s = _mm_add_epi16(s, _mm_mulhi_epu16(Widen(g[h]), Set16(kY15.g)));
      y2[h] = _mm_add_epi16(s, _mm_mulhi_epu16(bw[h], Set16(kY15.b)));
    }
    y = _mm_packus_epi16(_mm_srli_epi16(y2[0], 1), _mm_srli_epi16(y2[1], 1));
    const __m128i s = _mm_hadd_epi16(y2[0], y2[1]);
    const __m128i rh = _mm_srli_epi16(_mm_hadd_epi16(rw[0], rw[1]), 1);
    const __m128i bh = _mm_srli_epi16(_mm_hadd_epi16(bw[0], bw[1]), 1);
    const __m128i c128 = Set16(128);
    const __m128i uu =
        _mm_add_epi16(_mm_srai_epi16(_mm_mulhi_epi16(_mm_sub_epi16(bh, s), Set16(kU15)), 1), c128);
    const __m128i vv =
        _mm_add_epi16(_mm_srai_epi16(_mm_mulhi_epi16(_mm_sub_epi16(rh, s), Set16(kV15)), 1), c128);
    u = _mm_packus_epi16(uu, uu);
    v = _mm_packus_epi16(vv, vv);
  }
};

// ---- scalar pair forms --------------------------------------------------------------------------

using yuv422::PairC;
using yuv422::PairN;
using yuv422::PairOut;

inline int Q16(int r, int g, int b) { return Dot(kY16, r, g, b); }
inline int Q15(int r, int g, int b) { return Dot(kY15, r, g, b); }

// Pair-C and Pair-N (Q16): yuv422::PairQ16 (yuv_forms.h), shared with the packed 16-bit rows.

// Block-T on one pair (scalar pair zone of the aligned kernel).
struct PairT {
  static int Y2(int r, int g, int b) {
    return ((kY15.r * r + kY15.g * g) >> 14) + ((kY15.b * b) >> 14);
  }
  static PairOut Run(int r0, int g0, int b0, int r1, int g1, int b1) {
    const int y2a = Y2(r0, g0, b0), y2b = Y2(r1, g1, b1);
    const int s = (y2a + y2b) >> 1;
    return {y2a >> 1, y2b >> 1, ClipByTable((((b0 + b1 - s) * kU15) >> 16) + 128),
            ClipByTable((((r0 + r1 - s) * kV15) >> 16) + 128)};
  }
};

// ---- scalar forms of the odd last pixel ---------------------------------------------------------

struct SingleOut {
  int y, u, v;
};

// Single-R (Q15 with offsets 16383 for U and 32767 for V) and Single-T (no offsets):
//   Y = p >> 15,  U = (((((B << 15) - p + ou) >> 15) * 16121) >> 15) + 128,
//   V = clamp((((((R << 15) - p + ov) >> 15) * 28737) >> 15) + 128).
template <int OffU, int OffV>
struct SingleQ15 {
  static SingleOut Run(int r, int g, int b) {
    const int p = Q15(r, g, b);
    const int du = ((b << 15) - p + OffU) >> 15;
    const int dv = ((r << 15) - p + OffV) >> 15;
    return {p >> 15, ((du * kU15) >> 15) + 128, ClipByTable(((dv * kV15) >> 15) + 128)};
  }
};
using SingleR = SingleQ15<16383, 32767>;
using SingleT = SingleQ15<0, 0>;

// Single-N (packed rows, Q16): Y = (q + 32768) >> 16,
//   U = (((((B << 16) - q + 32768) >> 16) * 32244) >> 16) + 128; no V.
struct SingleN {
  static SingleOut Run(int r, int g, int b) {
    const int q = Q16(r, g, b);
    const int du = ((b << 16) - q + 32768) >> 16;
    return {(q + 32768) >> 16, ((du * kU16) >> 16) + 128, 0};
  }
};

// ---- destination rows ---------------------------------------------------------------------------

// The packed Y0 U Y1 V and the three-plane rows of enc422_kernels.h (U, V in the Cb, Cr slots),
// taking the pair and last-pixel results of the YUV forms.
struct PackedYuvDst : PackedYCbCrDst {
  void Pair(ptrdiff_t x, const PairOut& p) const { PackedYCbCrDst::Pair(x, p.y0, p.y1, p.u, p.v); }
  // The last pixel of an odd row holds its Y and U only.
  void Last(ptrdiff_t x, const SingleOut& s) const { PackedYCbCrDst::Last(x, s.y, s.u); }
};

struct PlanarYuvDst : PlanarYCbCrDst {
  void Pair(ptrdiff_t x, const PairOut& p) const { PlanarYCbCrDst::Pair(x, p.y0, p.y1, p.u, p.v); }
  // The last pixel of an odd row has its own U and V sample at (w - 1) / 2.
  void Last(ptrdiff_t x, const SingleOut& s) const {
    y[x] = static_cast<uint8_t>(s.y);
    cb[x / 2] = static_cast<uint8_t>(s.u);
    cr[x / 2] = static_cast<uint8_t>(s.v);
  }
};

// ---- row kernels --------------------------------------------------------------------------------

template <class Block, class PairForm, class SingleForm, class Src, class Dst>
void YUV422Row(const Src& s, const Dst& o, ptrdiff_t w) {
  const ptrdiff_t nb = WholeBlocks<16>(w);
  ptrdiff_t x = 0;
  for (; x < nb; x += 16) {
    __m128i r[2], g[2], b[2], y, u, v;
    if constexpr (Block::kAligned)
      s.Load16Aligned(x, r, g, b);
    else
      s.Load16(x, r, g, b);
    Block::Run(r, g, b, y, u, v);
    o.Block16(x, y, u, v);
  }
  const ptrdiff_t even = w & ~ptrdiff_t{1};
  for (; x < even; x += 2)
    o.Pair(x, PairForm::Run(s.R(x), s.G(x), s.B(x), s.R(x + 1), s.G(x + 1), s.B(x + 1)));
  if (w & 1) o.Last(x, SingleForm::Run(s.R(x), s.G(x), s.B(x)));
}

void RGBToYUV422Row_8u_C3C2(const uint8_t* src, uint8_t* dst, ptrdiff_t w) {
  YUV422Row<BlockT<Round::kHalfUp>, PairN, SingleN>(SrcRGB{src}, PackedYuvDst{{dst}}, w);
}

void RGBToYUV422Row_8u_C3P3(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, ptrdiff_t w) {
  YUV422Row<BlockT<Round::kDown>, PairC, SingleR>(SrcRGB{src}, PlanarYuvDst{{y, u, v}}, w);
}

// Source row, Y row and the 8-byte U, V block stores are on 16-byte boundaries.
void RGBToYUV422AlignedRow_8u_C3P3(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v,
                                   ptrdiff_t w) {
  YUV422Row<BlockR, PairT, SingleR>(SrcRGB{src}, PlanarYuvDst{{y, u, v}}, w);
}

void RGBToYUV422Row_8u_P3(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y,
                          uint8_t* u, uint8_t* v, ptrdiff_t w) {
  YUV422Row<BlockW, PairC, SingleT>(PlanarRgbSrc{r, g, b}, PlanarYuvDst{{y, u, v}}, w);
}

// ---- row drivers --------------------------------------------------------------------------------

void RGBToYUV422Driver_8u_C3C2(const uint8_t* src, uint8_t* dst, int width, int height,
                               ptrdiff_t srcPitch, ptrdiff_t dstPitch) {
  for (int i = 0; i < height; ++i)
    RGBToYUV422Row_8u_C3C2(src + i * srcPitch, dst + i * dstPitch, width);
}

// The aligned kernel serves a call only when the source, the three planes and all four pitches
// are multiples of 16; the test is made once per call.
void RGBToYUV422Driver_8u_C3P3(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int width,
                               int height, ptrdiff_t srcPitch, ptrdiff_t yPitch, ptrdiff_t uPitch,
                               ptrdiff_t vPitch) {
  const bool aligned = simd::AllAligned16(src, y, u, v, srcPitch, yPitch, uPitch, vPitch);
  auto row = aligned ? RGBToYUV422AlignedRow_8u_C3P3 : RGBToYUV422Row_8u_C3P3;
  for (int i = 0; i < height; ++i)
    row(src + i * srcPitch, y + i * yPitch, u + i * uPitch, v + i * vPitch, width);
}

void RGBToYUV422Driver_8u_P3(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y,
                             uint8_t* u, uint8_t* v, int width, int height, ptrdiff_t srcPitch,
                             ptrdiff_t yPitch, ptrdiff_t uPitch, ptrdiff_t vPitch) {
  for (int i = 0; i < height; ++i) {
    const ptrdiff_t so = i * srcPitch;
    RGBToYUV422Row_8u_P3(r + so, g + so, b + so, y + i * yPitch, u + i * uPitch, v + i * vPitch,
                         width);
  }
}

// Whole images of even width and at least 256 pixels are converted as one run of n pixels:
// the first n - n mod 8 pixels as one row, the last n mod 8 (pairs only) as a second row.
// Every pair lies within one image row because the width is even. The pixel count is formed
// in 64 bits, so images of 2^31 pixels or more are converted whole as well.
inline bool UseContiguousRun(MoxImageSize size, ptrdiff_t& n) {
  n = static_cast<ptrdiff_t>(size.width) * size.height;
  return n >= 256 && (size.width & 1) == 0;
}

void RGBToYUV422RunDriver_8u_C3P3(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v,
                                  ptrdiff_t n) {
  const ptrdiff_t m = WholeBlocks<8>(n);
  RGBToYUV422Row_8u_C3P3(src, y, u, v, m);
  if (n % 8 != 0) RGBToYUV422Row_8u_C3P3(src + 3 * m, y + m, u + m / 2, v + m / 2, n % 8);
}

void RGBToYUV422RunDriver_8u_P3(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y,
                                uint8_t* u, uint8_t* v, ptrdiff_t n) {
  const ptrdiff_t m = WholeBlocks<8>(n);
  RGBToYUV422Row_8u_P3(r, g, b, y, u, v, m);
  if (n % 8 != 0) RGBToYUV422Row_8u_P3(r + m, g + m, b + m, y + m, u + m / 2, v + m / 2, n % 8);
}

}  // namespace
}  // namespace mox

MoxResult mox::impl::moxiRGBToYUV422_8u_C3C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                              int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  RGBToYUV422Driver_8u_C3C2(src, dst, regionSize.width, regionSize.height, srcPitch, dstPitch);
  return moxOk;
}

MoxResult mox::impl::moxiRGBToYUV422_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                              const int dstPitch[3], MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(dst, 3), NullCheck(dstPitch)))
    return r;
  RGBToYUV422Driver_8u_C3P3(src, dst[0], dst[1], dst[2], regionSize.width, regionSize.height,
                            srcPitch, dstPitch[0], dstPitch[1], dstPitch[2]);
  return moxOk;
}

MoxResult mox::impl::moxiRGBToYUV422_8u_C3P3(const Mox8u* src, Mox8u* const dst[3],
                                             MoxImageSize imageSize) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), SizeCheck(imageSize, 1, 1), PlanesCheck(dst, 3)))
    return r;
  ptrdiff_t n;
  if (UseContiguousRun(imageSize, n)) {
    RGBToYUV422RunDriver_8u_C3P3(src, dst[0], dst[1], dst[2], n);
  } else {
    const ptrdiff_t w = imageSize.width, cw = w / 2 + w % 2;
    RGBToYUV422Driver_8u_C3P3(src, dst[0], dst[1], dst[2], imageSize.width, imageSize.height, 3 * w,
                              w, cw, cw);
  }
  return moxOk;
}

MoxResult mox::impl::moxiRGBToYUV422_8u_P3R(const Mox8u* const src[3], int srcPitch,
                                            Mox8u* const dst[3], const int dstPitch[3],
                                            MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(src, 3), PlanesCheck(dst, 3), NullCheck(dstPitch)))
    return r;
  RGBToYUV422Driver_8u_P3(src[0], src[1], src[2], dst[0], dst[1], dst[2], regionSize.width,
                          regionSize.height, srcPitch, dstPitch[0], dstPitch[1], dstPitch[2]);
  return moxOk;
}

MoxResult mox::impl::moxiRGBToYUV422_8u_P3(const Mox8u* const src[3], Mox8u* const dst[3],
                                           MoxImageSize imageSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(imageSize, 1, 1),
                                 PlanesCheck(src, 3), PlanesCheck(dst, 3)))
    return r;
  ptrdiff_t n;
  if (UseContiguousRun(imageSize, n)) {
    RGBToYUV422RunDriver_8u_P3(src[0], src[1], src[2], dst[0], dst[1], dst[2], n);
  } else {
    const ptrdiff_t w = imageSize.width, cw = w / 2 + w % 2;
    RGBToYUV422Driver_8u_P3(src[0], src[1], src[2], dst[0], dst[1], dst[2], imageSize.width,
                            imageSize.height, w, w, cw, cw);
  }
  return moxOk;
}
