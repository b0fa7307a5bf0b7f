// The Q15 truncated luma form shared by the 4:2:2 (YCbCr, CbYCr) and 4:1:1 encoders.
#ifndef MOXCC_LUMACHROMA_ENCODE_LUMA_Q15_H
#define MOXCC_LUMACHROMA_ENCODE_LUMA_Q15_H

#include <tmmintrin.h>

#include <cstdint>

#include "common/simd.h"

namespace mox {
namespace enc {

// Q15 truncated luma of 8 pixels whose samples sit in the high byte of their 16-bit lanes
// (v * 256), so an unsigned high product with a Q15 factor k is floor(v * k / 256): the three
// truncated products and `off` (Q7) are added with unsigned saturation and shifted right by 7.
inline __m128i LumaQ15TruncLanes(__m128i r, __m128i g, __m128i b, __m128i kr, __m128i kg,
                                 __m128i kb, __m128i off) {
  __m128i y = _mm_adds_epu16(simd::MulHiU(r, kr), simd::MulHiU(g, kg));
  y = _mm_adds_epu16(y, simd::MulHiU(b, kb));
  return _mm_srli_epi16(_mm_adds_epu16(y, off), 7);
}

// The same form for 16 pixels given as byte vectors, packed to bytes with unsigned saturation
// (min 255).
inline __m128i LumaQ15Trunc(__m128i r, __m128i g, __m128i b, int kr, int kg, int kb, int offset) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i fr = simd::Set16(kr), fg = simd::Set16(kg), fb = simd::Set16(kb);
  const __m128i off = simd::Set16(offset);
  const __m128i ylo = LumaQ15TruncLanes(_mm_unpacklo_epi8(zero, r), _mm_unpacklo_epi8(zero, g),
                                        _mm_unpacklo_epi8(zero, b), fr, fg, fb, off);
  const __m128i yhi = LumaQ15TruncLanes(_mm_unpackhi_epi8(zero, r), _mm_unpackhi_epi8(zero, g),
                                        _mm_unpackhi_epi8(zero, b), fr, fg, fb, off);
  return _mm_packus_epi16(ylo, yhi);
}

}  // namespace enc
}  // namespace mox

#endif
