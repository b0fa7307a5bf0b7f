// RGB and BGR to YUV 4:2:0: Y = 0.299 R + 0.587 G + 0.114 B (no offset), and per 2x2 block
// U = 0.492 (B - Y) + 128, V = 0.877 (R - Y) + 128 from the block sums. Only whole blocks are
// converted; an odd last column or row is left untouched (result moxWarnSizeNotMultiple).
//
// Four arithmetic forms:
//  - Q16 (scalar): Yq = 19595 R + 38470 G + 7471 B, Y = Yq >> 16, chroma from the block sums
//    (see yuv420::BlockQ16 in yuv_forms.h);
//  - V15 (vector, samples 4v): y' = sum floor(4v k / 65536) over the Q15 factors 9798, 19235,
//    3736, Y = y' >> 1; dU = (SB >> 1) - (SY' >> 2), U = clamp(128 + floor(dU 16121 / 65536)),
//    dV likewise with SR and 28737;
//  - V14 (vector, rounding multiplies of 128v by the Q14 factors 4899, 9617, 1868): y' = sum of
//    the rounded products, Y = y' >> 6; dU = 32 SB - (SY' >> 1),
//    U = clamp(128 + (round(dU 8061 / 32768) >> 6)), dV likewise with SR and 14369;
//  - Q14 (scalar): Yq = 4899 R + 9617 G + 1868 B, Y = Yq >> 14 in the aligned kernel and
//    (Yq + 2) >> 14 in the general one; dU = (16384 SB - S) >> 14, U = 128 + ((dU 8061) >> 16),
//    dV likewise, V = clamp(128 + ((dV 14369) >> 16)).
// Zones per row pair of width w:
//  BGR AC4: pixels 0 .. w - w mod 16 - 1 by V15 (8 pixels per step), the rest of the blocks by Q16.
//  RGB C3 (n = w/2 blocks): n - n mod 8 blocks by V14 in 16-pixel steps, then 4 blocks by V14
//    when n mod 8 >= 4, the last n mod 4 blocks by Q14. The aligned kernel (source, planes and
//    all pitches multiples of 16) and the general one differ only in the Q14 luma.
//  RGB P3: every block by Q16, in 16- and 8-pixel vector steps that evaluate the Q16 form
//    exactly (see below), the last n mod 4 blocks of a row pair in scalar code.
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
#include "lumachroma/encode/yuv_forms.h"

namespace mox {
namespace {

namespace K = EncCoeffYUV;
using enc::Rgb8;

using simd::GatherChannel;
using simd::Load16;
using simd::Load8;
using simd::Set16;
using simd::Set16x2;
using simd::Store16;

inline Rgb8 Pixel3(const uint8_t* row, ptrdiff_t x) {
  const uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x);
  return Rgb8{p[0], p[1], p[2]};
}
inline Rgb8 Pixel4Bgr(const uint8_t* row, ptrdiff_t x) {
  const uint8_t* p = row + 4 * static_cast<ptrdiff_t>(x);
  return Rgb8{p[2], p[1], p[0]};
}

// ---- BGR AC4: V15 -------------------------------------------------------------------------------

// Eight BGRA pixels (32 bytes) to B, G, R lanes (one value per 16-bit lane).
inline void SplitBgra8(const uint8_t* s, __m128i& b, __m128i& g, __m128i& r) {
  const __m128i v[2] = {Load16(s), Load16(s + 16)};
  b = GatherChannel<4, 0, 0>(v);
  g = GatherChannel<4, 1, 0>(v);
  r = GatherChannel<4, 2, 0>(v);
}

// y' of eight pixels from 4v samples: floor(4v k / 65536) summed with saturating adds.
inline __m128i LumaV15(__m128i b, __m128i g, __m128i r) {
  __m128i y = _mm_adds_epi16(_mm_mulhi_epi16(_mm_slli_epi16(r, 2), Set16(K::kY15.r)),
                             _mm_mulhi_epi16(_mm_slli_epi16(b, 2), Set16(K::kY15.b)));
  return _mm_adds_epi16(y, _mm_mulhi_epi16(_mm_slli_epi16(g, 2), Set16(K::kY15.g)));
}

// Eight pixels of both rows of a pair: 8 Y per row, 4 U, 4 V.
inline void StepV15(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u,
                    uint8_t* v) {
  __m128i b0, g0, r0, b1, g1, r1;
  SplitBgra8(s0, b0, g0, r0);
  SplitBgra8(s1, b1, g1, r1);
  const __m128i l0 = LumaV15(b0, g0, r0);
  const __m128i l1 = LumaV15(b1, g1, r1);
  simd::StoreSplit<8, 8>(y0, y1, _mm_packus_epi16(_mm_srli_epi16(l0, 1), _mm_srli_epi16(l1, 1)));
  // Block sums in 32-bit lanes by multiply-adds, packed back: SY' twice, then SB | SR.
  const __m128i one = Set16(1);
  const __m128i sy = _mm_madd_epi16(_mm_add_epi16(l0, l1), one);
  const __m128i sb = _mm_madd_epi16(_mm_add_epi16(b0, b1), one);
  const __m128i sr = _mm_madd_epi16(_mm_add_epi16(r0, r1), one);
  const __m128i sy2 = _mm_packs_epi32(sy, sy);
  const __m128i sbr = _mm_packs_epi32(sb, sr);
  const __m128i d = _mm_sub_epi16(_mm_srai_epi16(sbr, 1), _mm_srai_epi16(sy2, 2));
  const __m128i c = _mm_add_epi16(Set16(128), _mm_mulhi_epi16(d, Set16x2(K::kU15, K::kV15)));
  simd::StoreSplit<4, 4>(u, v, _mm_packus_epi16(c, c));
}

void BgrToYuv420Driver(const uint8_t* src, int srcPitch, uint8_t* const dst[3],
                       const int dstPitch[3], int w, int h) {
  const int vecEnd = WholeBlocks<16>(w);
  const int blocks = w / 2;
  enc::ForEachRowPair(src, srcPitch, dst, dstPitch, h, [=](const enc::RowPair420& p) {
    ptrdiff_t x = 0;
    for (; x < vecEnd; x += 8)
      StepV15(p.s0 + 4 * x, p.s1 + 4 * x, p.y0 + x, p.y1 + x, p.c1 + x / 2, p.c2 + x / 2);
    for (int k = x / 2; k < blocks; ++k)
      yuv420::BlockQ16At(Pixel4Bgr, p.s0, p.s1, p.y0, p.y1, p.c1, p.c2, k, 0);
  });
}

// ---- RGB C3: V14 and Q14 ------------------------------------------------------------------------

// Eight RGB pixels, bytes 0..15 in a and 16..23 in the low half of b, to R, G, B lanes.
inline void SplitRgb8(__m128i a, __m128i b, __m128i& r, __m128i& g, __m128i& bl) {
  const __m128i v[2] = {a, b};
  r = GatherChannel<3, 0, 0>(v);
  g = GatherChannel<3, 1, 0>(v);
  bl = GatherChannel<3, 2, 0>(v);
}

// Eight pixels of both rows: y' per row, and the column sums of B and R.
struct HalfV14 {
  __m128i l0, l1, sb, sr;
};

inline __m128i LumaV14(__m128i r, __m128i g, __m128i b) {
  __m128i y = _mm_adds_epi16(_mm_mulhrs_epi16(_mm_slli_epi16(r, 7), Set16(K::kY14.r)),
                             _mm_mulhrs_epi16(_mm_slli_epi16(g, 7), Set16(K::kY14.g)));
  return _mm_adds_epi16(y, _mm_mulhrs_epi16(_mm_slli_epi16(b, 7), Set16(K::kY14.b)));
}

inline HalfV14 HalfStepV14(__m128i a0, __m128i b0, __m128i a1, __m128i b1) {
  __m128i r0, g0, bl0, r1, g1, bl1;
  SplitRgb8(a0, b0, r0, g0, bl0);
  SplitRgb8(a1, b1, r1, g1, bl1);
  return HalfV14{LumaV14(r0, g0, bl0), LumaV14(r1, g1, bl1), _mm_add_epi16(bl0, bl1),
                 _mm_add_epi16(r0, r1)};
}

// Chroma from block sums SY' (pair sums up to 65280, read unsigned) and SB, SR.
inline __m128i ChromaV14(__m128i sy, __m128i s, __m128i k) {
  const __m128i d = _mm_sub_epi16(_mm_slli_epi16(s, 5), _mm_srli_epi16(sy, 1));
  return _mm_add_epi16(Set16(128), _mm_srai_epi16(_mm_mulhrs_epi16(d, k), 6));
}

// 16 pixels (48 bytes) of both rows: 16 Y per row, 8 U, 8 V.
template <bool Aligned>
inline void Step16V14(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u,
                      uint8_t* v) {
  const __m128i p0 = Load16<Aligned>(s0), p1 = Load16<Aligned>(s0 + 16),
                p2 = Load16<Aligned>(s0 + 32);
  const __m128i q0 = Load16<Aligned>(s1), q1 = Load16<Aligned>(s1 + 16),
                q2 = Load16<Aligned>(s1 + 32);
  const HalfV14 h0 = HalfStepV14(p0, p1, q0, q1);
  const HalfV14 h1 = HalfStepV14(_mm_alignr_epi8(p2, p1, 8), _mm_srli_si128(p2, 8),
                                 _mm_alignr_epi8(q2, q1, 8), _mm_srli_si128(q2, 8));
  const __m128i ya = _mm_packus_epi16(_mm_srli_epi16(h0.l0, 6), _mm_srli_epi16(h1.l0, 6));
  const __m128i yb = _mm_packus_epi16(_mm_srli_epi16(h0.l1, 6), _mm_srli_epi16(h1.l1, 6));
  if (Aligned) {
    Store16<simd::kAligned>(y0, ya);
    Store16<simd::kAligned>(y1, yb);
  } else {
    simd::StoreSplit<8, 8>(y0, y0 + 8, ya);
    simd::StoreSplit<8, 8>(y1, y1 + 8, yb);
  }
  const __m128i sy = _mm_hadd_epi16(_mm_add_epi16(h0.l0, h0.l1), _mm_add_epi16(h1.l0, h1.l1));
  const __m128i sb = _mm_hadd_epi16(h0.sb, h1.sb);
  const __m128i sr = _mm_hadd_epi16(h0.sr, h1.sr);
  const __m128i uv =
      _mm_packus_epi16(ChromaV14(sy, sb, Set16(K::kU14)), ChromaV14(sy, sr, Set16(K::kV14)));
  simd::StoreSplit<8, 8>(u, v, uv);
}

// 8 pixels (24 bytes) of both rows: 8 Y per row, 4 U, 4 V.
template <bool Aligned>
inline void Step8V14(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u,
                     uint8_t* v) {
  const HalfV14 h =
      HalfStepV14(Load16<Aligned>(s0), Load8(s0 + 16), Load16<Aligned>(s1), Load8(s1 + 16));
  simd::StoreSplit<8, 8>(y0, y1,
                         _mm_packus_epi16(_mm_srli_epi16(h.l0, 6), _mm_srli_epi16(h.l1, 6)));
  const __m128i t = _mm_add_epi16(h.l0, h.l1);
  const __m128i sy = _mm_hadd_epi16(t, t);
  const __m128i sbr = _mm_hadd_epi16(h.sb, h.sr);  // SB in lanes 0-3, SR in 4-7
  const __m128i c = ChromaV14(sy, sbr, Set16x2(K::kU14, K::kV14));
  simd::StoreSplit<4, 4>(u, v, _mm_packus_epi16(c, c));
}

// Block k by the Q14 form; the general kernel rounds the luma by 2 units of Q14.
template <bool Aligned>
inline void BlockQ14(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u,
                     uint8_t* v, ptrdiff_t k) {
  const Rgb8 px[4] = {Pixel3(s0, 2 * k), Pixel3(s0, 2 * k + 1), Pixel3(s1, 2 * k),
                      Pixel3(s1, 2 * k + 1)};
  uint8_t* yo[4] = {y0 + 2 * k, y0 + 2 * k + 1, y1 + 2 * k, y1 + 2 * k + 1};
  int32_t s = 0, sb = 0, sr = 0;
  for (int i = 0; i < 4; ++i) {
    const int32_t yq = Dot(K::kY14, px[i].r, px[i].g, px[i].b);
    *yo[i] = static_cast<uint8_t>((Aligned ? yq : yq + 2) >> 14);
    s += yq;
    sb += px[i].b;
    sr += px[i].r;
  }
  const int32_t du = (sb * 16384 - s) >> 14;
  const int32_t dv = (sr * 16384 - s) >> 14;
  u[k] = static_cast<uint8_t>(128 + ((du * K::kU14) >> 16));
  v[k] = pClipTable8u[128 + ((dv * K::kV14) >> 16)];
}

template <bool Aligned>
void RgbToYuv420PairRow(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u,
                        uint8_t* v, int n) {
  ptrdiff_t k = 0;
  for (; k < WholeBlocks<8>(n); k += 8)
    Step16V14<Aligned>(s0 + 6 * k, s1 + 6 * k, y0 + 2 * k, y1 + 2 * k, u + k, v + k);
  if (n % 8 >= 4) {
    Step8V14<Aligned>(s0 + 6 * k, s1 + 6 * k, y0 + 2 * k, y1 + 2 * k, u + k, v + k);
    k += 4;
  }
  for (; k < n; ++k) BlockQ14<Aligned>(s0, s1, y0, y1, u, v, k);
}

void RgbToYuv420Driver(const uint8_t* src, uint8_t* yp, uint8_t* up, uint8_t* vp, int w, int h,
                       ptrdiff_t srcPitch, int yPitch, int uPitch, int vPitch) {
  const bool aligned = simd::AllAligned16(src, yp, up, vp, srcPitch, yPitch, uPitch, vPitch);
  auto kernel = aligned ? RgbToYuv420PairRow<simd::kAligned> : RgbToYuv420PairRow<simd::kUnaligned>;
  enc::ForEachRowPair(
      src, srcPitch, srcPitch, yp, yPitch, up, uPitch, vp, vPitch, h,
      [kernel, w](const enc::RowPair420& p) { kernel(p.s0, p.s1, p.y0, p.y1, p.c1, p.c2, w / 2); });
}

// ---- RGB P3: Q16, evaluated exactly in vector lanes ---------------------------------------------
//
// Every block of the planar source takes the Q16 form. The 16- and 8-pixel steps below give the
// same bytes as yuv420::BlockQ16 for every input:
//  - luma: with the factors split as 256 a + b (19595 = 256*77 - 117, 38470 = 256*150 + 70,
//    7471 = 256*29 + 47), Yq = 256 A + L where A = 77 R + 150 G + 29 B and L = -117 R + 70 G + 47
//    B, so Y = floor(Yq / 65536) = (A + (L >> 8)) >> 8. A is formed as (77 R + 51 G) + (99 G + 29
//    B) and L as (-117 R + 70 G) + 47 B by byte multiply-adds of the R,G and G,B byte pairs; no
//    pair sum leaves -32768..32767 (none saturates), and A + (L >> 8) = floor(Yq / 256) <= 65280 is
//    exact in an unsigned 16-bit lane;
//  - chroma: (65536 SB - S + 131071) >> 16 = SB + 1 - (S >> 16) exactly, S = 19595 SR +
//    38470 SG + 7471 SB is formed from the block sums in 32-bit lanes by 16x16->32 multiply-adds,
//    (dU 32244) >> 18 = floor(dU 32244 / 65536) >> 2 (a signed high product, 32244 fits), and
//    (dV 57475) >> 18 = (floor(dV (57475 - 65536) / 65536) + dV) >> 2; the final unsigned
//    saturating pack is the clamp of V (U is always within 16..239).

// One row of the three source planes.
struct PlanarRgbSrcP3 {
  const uint8_t* r;
  const uint8_t* g;
  const uint8_t* b;
};
inline Rgb8 PixelP3(const PlanarRgbSrcP3& row, ptrdiff_t x) {
  return Rgb8{row.r[x], row.g[x], row.b[x]};
}

namespace p3 {

// Pairs of byte factors (first byte multiplies the first byte of each pixel's pair).
constexpr int kAR = 77, kAG1 = 51, kAG2 = 99, kAB = 29;  // A = 77 R + 150 G + 29 B
constexpr int kLR = -117, kLG = 70, kLB = 47;            // L = -117 R + 70 G + 47 B
static_assert(256 * kAR + kLR == K::kY16.r, "R factor split");
static_assert(256 * (kAG1 + kAG2) + kLG == K::kY16.g, "G factor split");
static_assert(256 * kAB + kLB == K::kY16.b, "B factor split");
// Largest pair sums, 255 (77 + 51) and 255 (99 + 29), stay below 32768.
static_assert(255 * (kAR + kAG1) <= 32767 && 255 * (kAG2 + kAB) <= 32767, "no saturation");
static_assert(K::kY16.g % 2 == 0 && K::kY16.g / 2 <= 32767, "G factor as two equal halves");

inline __m128i BytePair(int first, int second) {
  return _mm_set1_epi16(static_cast<int16_t>((first & 0xFF) | ((second & 0xFF) << 8)));
}
inline __m128i WordPair(int first, int second) {
  return _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(first) & 0xFFFF) |
                                             (static_cast<uint32_t>(second) << 16)));
}

// Y of eight pixels (16-bit lanes) from their R,G and G,B byte pairs.
inline __m128i Luma8(__m128i rg, __m128i gb) {
  const __m128i a = _mm_add_epi16(_mm_maddubs_epi16(rg, BytePair(kAR, kAG1)),
                                  _mm_maddubs_epi16(gb, BytePair(kAG2, kAB)));
  const __m128i l = _mm_add_epi16(_mm_maddubs_epi16(rg, BytePair(kLR, kLG)),
                                  _mm_maddubs_epi16(gb, BytePair(0, kLB)));
  return _mm_srli_epi16(_mm_add_epi16(a, _mm_srai_epi16(l, 8)), 8);
}

// Y bytes of N = 16 or 8 pixels of one row from their R, G, B bytes (bytes 0..N-1).
template <int N>
inline __m128i LumaBytes(__m128i r, __m128i g, __m128i b) {
  const __m128i lo = Luma8(_mm_unpacklo_epi8(r, g), _mm_unpacklo_epi8(g, b));
  if constexpr (N == 8) {
    return _mm_packus_epi16(lo, lo);
  } else {
    return _mm_packus_epi16(lo, Luma8(_mm_unpackhi_epi8(r, g), _mm_unpackhi_epi8(g, b)));
  }
}

// Sums of horizontally adjacent samples of two rows: the block sums, 16-bit lanes 0..1020.
inline __m128i BlockSums(__m128i row0, __m128i row1) {
  const __m128i one = _mm_set1_epi8(1);
  return _mm_add_epi16(_mm_maddubs_epi16(row0, one), _mm_maddubs_epi16(row1, one));
}

// S >> 16 of four blocks (32-bit lanes) from the interleaved sums SR,SG and SB,SG.
inline __m128i LumaSumHigh4(__m128i rg, __m128i bg) {
  const __m128i s = _mm_add_epi32(_mm_madd_epi16(rg, WordPair(K::kY16.r, K::kY16.g / 2)),
                                  _mm_madd_epi16(bg, WordPair(K::kY16.b, K::kY16.g / 2)));
  return _mm_srli_epi32(s, 16);
}

// U of eight blocks in bytes 0..7 and V in bytes 8..15, from the block sums.
inline __m128i Chroma8(__m128i sr, __m128i sg, __m128i sb) {
  const __m128i sh =
      _mm_packs_epi32(LumaSumHigh4(_mm_unpacklo_epi16(sr, sg), _mm_unpacklo_epi16(sb, sg)),
                      LumaSumHigh4(_mm_unpackhi_epi16(sr, sg), _mm_unpackhi_epi16(sb, sg)));
  const __m128i sh1 = _mm_sub_epi16(sh, Set16(1));
  const __m128i du = _mm_sub_epi16(sb, sh1);  // (65536 SB - S + 131071) >> 16
  const __m128i dv = _mm_sub_epi16(sr, sh1);
  const __m128i c128 = Set16(128);
  const __m128i u = _mm_add_epi16(_mm_srai_epi16(_mm_mulhi_epi16(du, Set16(K::kU16)), 2), c128);
  const __m128i pv = _mm_add_epi16(_mm_mulhi_epi16(dv, Set16(K::kV16 - 65536)), dv);
  const __m128i v = _mm_add_epi16(_mm_srai_epi16(pv, 2), c128);
  return _mm_packus_epi16(u, v);
}

template <int N>
inline __m128i LoadN(const uint8_t* p) {
  if constexpr (N == 16) return Load16(p);
  return Load8(p);
}

// N = 16 or 8 pixels (N / 2 blocks) of a row pair from column x on.
template <int N>
inline void Step(const PlanarRgbSrcP3& s0, const PlanarRgbSrcP3& s1, ptrdiff_t x, uint8_t* y0,
                 uint8_t* y1, uint8_t* u, uint8_t* v) {
  const __m128i r0 = LoadN<N>(s0.r + x), g0 = LoadN<N>(s0.g + x), b0 = LoadN<N>(s0.b + x);
  const __m128i r1 = LoadN<N>(s1.r + x), g1 = LoadN<N>(s1.g + x), b1 = LoadN<N>(s1.b + x);
  const __m128i l0 = LumaBytes<N>(r0, g0, b0), l1 = LumaBytes<N>(r1, g1, b1);
  const __m128i c = Chroma8(BlockSums(r0, r1), BlockSums(g0, g1), BlockSums(b0, b1));
  if constexpr (N == 16) {
    simd::Store16(y0 + x, l0);
    simd::Store16(y1 + x, l1);
    simd::StoreSplit<8, 8>(u + x / 2, v + x / 2, c);
  } else {
    simd::Store8(y0 + x, l0);
    simd::Store8(y1 + x, l1);
    simd::StoreSplit<4, 8>(u + x / 2, v + x / 2, c);
  }
}

}  // namespace p3

// One row pair of n blocks: 16-pixel steps, one 8-pixel step when at least 4 blocks remain, the
// last n mod 4 blocks one by one; all of them give the Q16 form's bytes.
void RgbToYuv420P3PairRow(const uint8_t* r, const uint8_t* g, const uint8_t* b, int srcPitch,
                          uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v, int n) {
  const PlanarRgbSrcP3 s0{r, g, b};
  const PlanarRgbSrcP3 s1{r + srcPitch, g + srcPitch, b + srcPitch};
  const int w = 2 * n;
  ptrdiff_t x = 0;
  for (; x + 16 <= w; x += 16) p3::Step<16>(s0, s1, x, y0, y1, u, v);
  if (x + 8 <= w) {
    p3::Step<8>(s0, s1, x, y0, y1, u, v);
    x += 8;
  }
  for (int k = x / 2; k < n; ++k) yuv420::BlockQ16At(PixelP3, s0, s1, y0, y1, u, v, k, 0);
}

void RgbToYuv420DriverP3(const uint8_t* const src[3], uint8_t* const dst[3], int n, int pairs,
                         int srcPitch, int yPitch, int uPitch, int vPitch) {
  for (int j = 0; j < pairs; ++j) {
    const ptrdiff_t o0 = ptrdiff_t(2 * j) * srcPitch;
    uint8_t* y0 = RowAt(dst[0], 2 * j, yPitch);
    RgbToYuv420P3PairRow(src[0] + o0, src[1] + o0, src[2] + o0, srcPitch, y0, y0 + yPitch,
                         RowAt(dst[1], j, uPitch), RowAt(dst[2], j, vPitch), n);
  }
}

}  // namespace
}  // namespace mox

MoxResult mox::impl::moxiBGRToYUV420_8u_AC4P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                               const int dstPitch[3], MoxImageSize roiSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(roiSize, 1, 1), PlanesCheck(dst, 3),
                                 NullCheck(dstPitch)))
    return r;
  BgrToYuv420Driver(src, srcPitch, dst, dstPitch, roiSize.width, roiSize.height);
  return MultipleResult(roiSize, 2, 2);
}

MoxResult mox::impl::moxiRGBToYUV420_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                              const int dstPitch[3], MoxImageSize roiSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(roiSize, 1, 1), PlanesCheck(dst, 3),
                                 NullCheck(dstPitch)))
    return r;
  RgbToYuv420Driver(src, dst[0], dst[1], dst[2], roiSize.width, roiSize.height, srcPitch,
                    dstPitch[0], dstPitch[1], dstPitch[2]);
  return MultipleResult(roiSize, 2, 2);
}

MoxResult mox::impl::moxiRGBToYUV420_8u_C3P3(const Mox8u* src, Mox8u* const dst[3],
                                             MoxImageSize imgSize) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), SizeCheck(imgSize, 1, 1), PlanesCheck(dst, 3)))
    return r;
  const int w = imgSize.width;
  RgbToYuv420Driver(src, dst[0], dst[1], dst[2], w, imgSize.height, 3 * ptrdiff_t{w}, w, w >> 1,
                    w >> 1);
  return MultipleResult(imgSize, 2, 2);
}

MoxResult mox::impl::moxiRGBToYUV420_8u_P3R(const Mox8u* const src[3], int srcPitch,
                                            Mox8u* const dst[3], const int dstPitch[3],
                                            MoxImageSize roiSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(roiSize, 1, 1), PlanesCheck(src, 3),
                                 PlanesCheck(dst, 3), NullCheck(dstPitch)))
    return r;
  RgbToYuv420DriverP3(src, dst, roiSize.width / 2, roiSize.height / 2, srcPitch, dstPitch[0],
                      dstPitch[1], dstPitch[2]);
  return MultipleResult(roiSize, 2, 2);
}

MoxResult mox::impl::moxiRGBToYUV420_8u_P3(const Mox8u* const src[3], Mox8u* const dst[3],
                                           MoxImageSize imgSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(imgSize, 1, 1), PlanesCheck(src, 3),
                                 PlanesCheck(dst, 3)))
    return r;
  const int w = imgSize.width;
  RgbToYuv420DriverP3(src, dst, w / 2, imgSize.height / 2, w, w, w / 2, w / 2);
  return MultipleResult(imgSize, 2, 2);
}
