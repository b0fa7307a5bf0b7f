// BGR (three- or four-byte pixels) to three-plane YCbCr 4:1:1, BT.601 set: every pixel gets its
// luma, each group of four pixels one Cb and one Cr from the group sums.
//
// Row zones:
//   1. 16-pixel vector blocks (four groups): four-byte source over w - w mod 32 pixels, with Q15
//      luma (each product truncated, offset 16.5 in Q7) and Q16 chroma magnitudes on the group
//      sums times 32 (offset 128.125 in Q7); three-byte source over w - w mod 16 pixels, with Q14
//      rounding high products (luma on samples times 128, chroma on group sums times 32,
//      each product rounded on its own to Q6).
//   2. Groups of four up to w - w mod 4: Q16 luma per pixel, Q18 chroma of the group sums with
//      the offset 128.125.
//   3. The last w mod 4 pixels: luma by the group formula, no chroma (both sources).
#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/checks.h"
#include "common/rows.h"
#include "frame/impl.h"
#include "lumachroma/common/encoder_coeffs.h"
#include "lumachroma/encode/enc_rows.h"
#include "lumachroma/encode/luma_q15.h"

namespace mox {
namespace {

using enc::LumaQ15Trunc;
using simd::Store4;

struct Planes411 {
  uint8_t* y;
  uint8_t* cb;
  uint8_t* cr;
};

inline uint8_t LumaQ16(int r, int g, int b) {
  constexpr Rgb3 k = EncCoeffYCbCr601::kY16;
  return static_cast<uint8_t>((Dot(k, r, g, b) + EncOffset::kQ16Luma16Half) >> 16);
}

// Group sums of four pixels, in 8 lanes [first | second] as the chroma vectors need them.
struct GroupSums {
  __m128i br, rg, gb;  // [B4 | R4], [R4 | G4], [G4 | B4], each times 32
};

inline GroupSums SumGroups(__m128i r, __m128i g, __m128i b) {
  const __m128i ones = _mm_set1_epi8(1);
  const __m128i rp = _mm_maddubs_epi16(r, ones);  // pair sums
  const __m128i gp = _mm_maddubs_epi16(g, ones);
  const __m128i bp = _mm_maddubs_epi16(b, ones);
  return {_mm_slli_epi16(_mm_hadd_epi16(bp, rp), 5), _mm_slli_epi16(_mm_hadd_epi16(rp, gp), 5),
          _mm_slli_epi16(_mm_hadd_epi16(gp, bp), 5)};
}

// Four-byte source vector block: Q15 truncated luma, Q16 magnitudes on 32 x group sums.
inline void Block411Trunc(__m128i r, __m128i g, __m128i b, __m128i& y, __m128i& c) {
  constexpr Rgb3 ky = EncCoeffYCbCr601::kY15;
  y = LumaQ15Trunc(r, g, b, ky.r, ky.g, ky.b, EncOffset::kQ7Luma16Half);
  constexpr Rgb3 kb = EncCoeffYCbCr601::kCb16, kr = EncCoeffYCbCr601::kCr16;
  const GroupSums s = SumGroups(r, g, b);
  // [Cb | Cr] = [B4 | R4] * 28770 - [R4 | G4] * [9699 | 24117] - [G4 | B4] * [19071 | 4653]
  const __m128i kPos = _mm_setr_epi16(kb.b, kb.b, kb.b, kb.b, kr.r, kr.r, kr.r, kr.r);
  const __m128i kN1 = _mm_setr_epi16(-kb.r, -kb.r, -kb.r, -kb.r, -kr.g, -kr.g, -kr.g, -kr.g);
  const __m128i kN2 = _mm_setr_epi16(-kb.g, -kb.g, -kb.g, -kb.g, -kr.b, -kr.b, -kr.b, -kr.b);
  __m128i v =
      _mm_add_epi16(_mm_mulhi_epu16(s.br, kPos), _mm_set1_epi16(EncOffset::kQ7Chroma128Eighth));
  v = _mm_sub_epi16(v, _mm_mulhi_epu16(s.rg, kN1));
  v = _mm_sub_epi16(v, _mm_mulhi_epu16(s.gb, kN2));
  c = _mm_packus_epi16(_mm_srli_epi16(v, 7), _mm_setzero_si128());  // Cb 0..3, Cr 0..3
}

// Three-byte source vector block: Q14 rounding high products.
inline void Block411Round(__m128i r, __m128i g, __m128i b, __m128i& y, __m128i& c) {
  constexpr Rgb3 ky = EncCoeffYCbCr601::kY14;
  const __m128i zero = _mm_setzero_si128();
  const __m128i fr = _mm_set1_epi16(ky.r), fg = _mm_set1_epi16(ky.g), fb = _mm_set1_epi16(ky.b);
  const __m128i k16 = _mm_set1_epi16(16);
  __m128i ylo = _mm_add_epi16(_mm_mulhrs_epi16(_mm_slli_epi16(_mm_unpacklo_epi8(r, zero), 7), fr),
                              _mm_mulhrs_epi16(_mm_slli_epi16(_mm_unpacklo_epi8(g, zero), 7), fg));
  ylo = _mm_add_epi16(ylo, _mm_mulhrs_epi16(_mm_slli_epi16(_mm_unpacklo_epi8(b, zero), 7), fb));
  ylo = _mm_add_epi16(_mm_srli_epi16(ylo, 6), k16);
  __m128i yhi = _mm_add_epi16(_mm_mulhrs_epi16(_mm_slli_epi16(_mm_unpackhi_epi8(r, zero), 7), fr),
                              _mm_mulhrs_epi16(_mm_slli_epi16(_mm_unpackhi_epi8(g, zero), 7), fg));
  yhi = _mm_add_epi16(yhi, _mm_mulhrs_epi16(_mm_slli_epi16(_mm_unpackhi_epi8(b, zero), 7), fb));
  yhi = _mm_add_epi16(_mm_srli_epi16(yhi, 6), k16);
  y = _mm_packus_epi16(ylo, yhi);
  constexpr Rgb3 kb = EncCoeffYCbCr601::kCb14, kr = EncCoeffYCbCr601::kCr14;
  const GroupSums s = SumGroups(r, g, b);
  const __m128i kPos = _mm_setr_epi16(kb.b, kb.b, kb.b, kb.b, kr.r, kr.r, kr.r, kr.r);
  const __m128i kN1 = _mm_setr_epi16(-kb.r, -kb.r, -kb.r, -kb.r, -kr.g, -kr.g, -kr.g, -kr.g);
  const __m128i kN2 = _mm_setr_epi16(-kb.g, -kb.g, -kb.g, -kb.g, -kr.b, -kr.b, -kr.b, -kr.b);
  __m128i v = _mm_sub_epi16(_mm_mulhrs_epi16(s.br, kPos), _mm_mulhrs_epi16(s.rg, kN1));
  v = _mm_sub_epi16(v, _mm_mulhrs_epi16(s.gb, kN2));
  v = _mm_add_epi16(_mm_srai_epi16(v, 6), _mm_set1_epi16(128));
  c = _mm_packus_epi16(v, zero);  // clamped to 0..255
}

// Groups of four from x0 up to w - w mod 4, then luma only for the last w mod 4 pixels.
template <int kChannels>
inline void GroupTail(const uint8_t* src, const Planes411& out, int x0, int w) {
  constexpr Rgb3 kb = EncCoeffYCbCr601::kCb16, kr = EncCoeffYCbCr601::kCr16;
  const int groupEnd = WholeBlocks<4>(w);
  ptrdiff_t x = x0;
  for (; x < groupEnd; x += 4) {
    int r4 = 0, g4 = 0, b4 = 0;
    for (int i = 0; i < 4; ++i) {
      const uint8_t* p = src + ptrdiff_t(x + i) * kChannels;
      out.y[x + i] = LumaQ16(p[2], p[1], p[0]);
      b4 += p[0];
      g4 += p[1];
      r4 += p[2];
    }
    out.cb[x / 4] = static_cast<uint8_t>(
        (kb.b * b4 + kb.g * g4 + kb.r * r4 + EncOffset::kQ18Chroma128Eighth) >> 18);
    out.cr[x / 4] =
        static_cast<uint8_t>((Dot(kr, r4, g4, b4) + EncOffset::kQ18Chroma128Eighth) >> 18);
  }
  for (; x < w; ++x) {
    const uint8_t* p = src + ptrdiff_t(x) * kChannels;
    out.y[x] = LumaQ16(p[2], p[1], p[0]);
  }
}

inline void Store411(const Planes411& out, ptrdiff_t x, __m128i y, __m128i c) {
  simd::Store16(out.y + x, y);
  Store4(out.cb + x / 4, c);
  Store4(out.cr + x / 4, _mm_srli_si128(c, 4));
}

void BGRToYCbCr411Row_AC4(const uint8_t* src, const Planes411& out, int w) {
  const int vecEnd = WholeBlocks<32>(w);
  ptrdiff_t x = 0;
  __m128i r, g, b, y, c;
  for (; x < vecEnd; x += 16) {
    simd::Split4x16<simd::kUnaligned>(src + ptrdiff_t(x) * 4, b, g, r);
    Block411Trunc(r, g, b, y, c);
    Store411(out, x, y, c);
  }
  GroupTail<4>(src, out, x, w);
}

void BGRToYCbCr411Row_C3(const uint8_t* src, const Planes411& out, int w) {
  const int vecEnd = WholeBlocks<16>(w);
  ptrdiff_t x = 0;
  __m128i r, g, b, y, c;
  for (; x < vecEnd; x += 16) {
    simd::Split3x16(src + ptrdiff_t(x) * 3, b, g, r);
    Block411Round(r, g, b, y, c);
    Store411(out, x, y, c);
  }
  GroupTail<3>(src, out, x, w);
}

using RowFn411 = void (*)(const uint8_t*, const Planes411&, int);

template <RowFn411 kRow>
void BGRToYCbCr411Driver(const uint8_t* src, int srcPitch, uint8_t* const dst[3],
                         const int dstPitch[3], int width, int height) {
  enc::ForEachPlanarRow(src, srcPitch, dst, dstPitch, height,
                        [width](const uint8_t* s, uint8_t* y, uint8_t* cb, uint8_t* cr) {
                          kRow(s, Planes411{y, cb, cr}, width);
                        });
}

constexpr auto BGRToYCbCr411Driver_8u_AC4P3 = BGRToYCbCr411Driver<BGRToYCbCr411Row_AC4>;
constexpr auto BGRToYCbCr411Driver_8u_C3P3 = BGRToYCbCr411Driver<BGRToYCbCr411Row_C3>;

using YCbCr411Driver = void (*)(const uint8_t*, int, uint8_t* const*, const int*, int, int);

template <YCbCr411Driver kDriver>
MoxResult Convert411(const Mox8u* src, int srcPitch, Mox8u* const dst[3], const int dstPitch[3],
                     MoxImageSize size) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), PlanesCheck(dst, 3), NullCheck(dstPitch),
                                 SizeCheck(size, 4, 1)))
    return r;
  kDriver(src, srcPitch, dst, dstPitch, size.width, size.height);
  return MultipleResult(size, 4, 1);
}

}  // namespace
}  // namespace mox

MoxResult mox::impl::moxiBGRToYCbCr411_8u_AC4P3R(const Mox8u* src, int srcPitch,
                                                 Mox8u* const dst[3], const int dstPitch[3],
                                                 MoxImageSize regionSize) {
  return Convert411<BGRToYCbCr411Driver_8u_AC4P3>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiBGRToYCbCr411_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                                const int dstPitch[3], MoxImageSize regionSize) {
  return Convert411<BGRToYCbCr411Driver_8u_C3P3>(src, srcPitch, dst, dstPitch, regionSize);
}
