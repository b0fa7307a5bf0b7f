// SSSE3 helpers shared by the CbYCr 4:2:2 and YCbCr 4:1:1 encoders: channel separation of
// three- and four-byte pixels into planar byte vectors, and the Q15 truncated luma form.
#ifndef MOXCC_LUMACHROMA_ENCODE_CBYCR411_SSSE3_H
#define MOXCC_LUMACHROMA_ENCODE_CBYCR411_SSSE3_H

#include <tmmintrin.h>

#include <cstdint>
#include <cstring>

namespace mox {
namespace cbycr411 {

struct ByteMask {
  alignas(16) int8_t b[16];
};

// Mask that gathers channel `c` of 16 three-byte pixels from the 16-byte load `j` of a 48-byte
// run: byte k of the result is source byte 3*k + c when that byte lies in load j, else zero.
constexpr ByteMask Gather3(int c, int j) {
  ByteMask m{};
  for (int k = 0; k < 16; ++k) {
    const int s = 3 * k + c;
    m.b[k] = static_cast<int8_t>(s / 16 == j ? s % 16 : -128);
  }
  return m;
}

inline constexpr ByteMask kGather3[3][3] = {
    {Gather3(0, 0), Gather3(0, 1), Gather3(0, 2)},
    {Gather3(1, 0), Gather3(1, 1), Gather3(1, 2)},
    {Gather3(2, 0), Gather3(2, 1), Gather3(2, 2)},
};

inline __m128i Mask(const ByteMask& m) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(m.b));
}

inline __m128i Gather3Channel(__m128i a0, __m128i a1, __m128i a2, int c) {
  return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a0, Mask(kGather3[c][0])),
                                   _mm_shuffle_epi8(a1, Mask(kGather3[c][1]))),
                      _mm_shuffle_epi8(a2, Mask(kGather3[c][2])));
}

// 16 three-byte pixels (48 bytes) into three planar vectors of the bytes at offsets 0, 1, 2.
inline void Split3x16(const uint8_t* p, __m128i& c0, __m128i& c1, __m128i& c2) {
  const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
  c0 = Gather3Channel(a0, a1, a2, 0);
  c1 = Gather3Channel(a0, a1, a2, 1);
  c2 = Gather3Channel(a0, a1, a2, 2);
}

// 8 three-byte pixels (exactly 24 bytes read); bytes 8..15 of the results are to be ignored.
inline void Split3x8(const uint8_t* p, __m128i& c0, __m128i& c1, __m128i& c2) {
  const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i a1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16));
  const __m128i a2 = _mm_setzero_si128();
  c0 = Gather3Channel(a0, a1, a2, 0);
  c1 = Gather3Channel(a0, a1, a2, 1);
  c2 = Gather3Channel(a0, a1, a2, 2);
}

template <bool kAligned>
inline __m128i Load16(const uint8_t* p) {
  if constexpr (kAligned) return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

template <bool kAligned>
inline void Store16(uint8_t* p, __m128i v) {
  if constexpr (kAligned)
    _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
  else
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Four four-byte pixels to [c0 x4, c1 x4, c2 x4, c3 x4].
inline __m128i Transpose4(__m128i v) {
  const __m128i m = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  return _mm_shuffle_epi8(v, m);
}

// 16 four-byte pixels (64 bytes) into planar vectors of the bytes at offsets 0, 1, 2.
template <bool kAligned>
inline void Split4x16(const uint8_t* p, __m128i& c0, __m128i& c1, __m128i& c2) {
  const __m128i p0 = Transpose4(Load16<kAligned>(p));
  const __m128i p1 = Transpose4(Load16<kAligned>(p + 16));
  const __m128i p2 = Transpose4(Load16<kAligned>(p + 32));
  const __m128i p3 = Transpose4(Load16<kAligned>(p + 48));
  const __m128i lo01 = _mm_unpacklo_epi32(p0, p1);  // c0 of px 0..7, c1 of px 0..7
  const __m128i hi01 = _mm_unpackhi_epi32(p0, p1);  // c2 of px 0..7, c3 of px 0..7
  const __m128i lo23 = _mm_unpacklo_epi32(p2, p3);
  const __m128i hi23 = _mm_unpackhi_epi32(p2, p3);
  c0 = _mm_unpacklo_epi64(lo01, lo23);
  c1 = _mm_unpackhi_epi64(lo01, lo23);
  c2 = _mm_unpacklo_epi64(hi01, hi23);
}

// 8 four-byte pixels (32 bytes); bytes 8..15 of the results are to be ignored.
template <bool kAligned>
inline void Split4x8(const uint8_t* p, __m128i& c0, __m128i& c1, __m128i& c2) {
  const __m128i p0 = Transpose4(Load16<kAligned>(p));
  const __m128i p1 = Transpose4(Load16<kAligned>(p + 16));
  const __m128i lo = _mm_unpacklo_epi32(p0, p1);
  const __m128i hi = _mm_unpackhi_epi32(p0, p1);
  c0 = lo;
  c1 = _mm_unpackhi_epi64(lo, lo);
  c2 = hi;
}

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

// Stores the low 4 bytes of v at an arbitrary address.
inline void Store4(uint8_t* p, __m128i v) {
  const int32_t x = _mm_cvtsi128_si32(v);
  std::memcpy(p, &x, 4);
}

}  // namespace cbycr411
}  // namespace mox

#endif
