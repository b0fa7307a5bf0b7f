// SSSE3 helpers shared by the CbYCr 4:2:2 and YCbCr 4:1:1 encoders: the channel separation of
// three- and four-byte pixels into planar byte vectors (from enc_simd.h), and the Q15 truncated
// luma form.
#ifndef MOXCC_LUMACHROMA_ENCODE_CBYCR411_SSSE3_H
#define MOXCC_LUMACHROMA_ENCODE_CBYCR411_SSSE3_H

#include <tmmintrin.h>

#include <cstdint>

#include "common/simd.h"

namespace mox {
namespace cbycr411 {

using simd::ByteMask;
using simd::LoadMask;
using simd::Split3x16;
using simd::Split3x8;
using simd::Split4x16;
using simd::Split4x8;
using simd::Store16;
using simd::Store4;

// Q15 truncated luma of 16 pixels: each sample sits in the high byte of its 16-bit lane
// (v * 256), so an unsigned high product with a Q15 factor k is floor(v * k / 256); the three
// truncated products and `offset` (Q7) are added with unsigned saturation and shifted right by
// 7, then packed to bytes with unsigned saturation (min 255).
inline __m128i LumaQ15Trunc(__m128i r, __m128i g, __m128i b, int kr, int kg, int kb, int offset) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i fr = _mm_set1_epi16(static_cast<int16_t>(kr));
  const __m128i fg = _mm_set1_epi16(static_cast<int16_t>(kg));
  const __m128i fb = _mm_set1_epi16(static_cast<int16_t>(kb));
  const __m128i off = _mm_set1_epi16(static_cast<int16_t>(offset));
  __m128i ylo = _mm_adds_epu16(_mm_mulhi_epu16(_mm_unpacklo_epi8(zero, r), fr),
                               _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, g), fg));
  ylo = _mm_adds_epu16(ylo, _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, b), fb));
  ylo = _mm_srli_epi16(_mm_adds_epu16(ylo, off), 7);
  __m128i yhi = _mm_adds_epu16(_mm_mulhi_epu16(_mm_unpackhi_epi8(zero, r), fr),
                               _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, g), fg));
  yhi = _mm_adds_epu16(yhi, _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, b), fb));
  yhi = _mm_srli_epi16(_mm_adds_epu16(yhi, off), 7);
  return _mm_packus_epi16(ylo, yhi);
}

}  // namespace cbycr411
}  // namespace mox

#endif
