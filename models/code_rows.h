// Loads and stores of four or eight 8-bit three-channel pixels around the float forms of the Lab
// and LUV conversions that compute four pixels per vector: they only move samples. The bytes are
// widened exactly (byte to 16-bit lane to int32 to float, as the scalar int to float), and an
// int32 code is stored as its low byte (or its low 16 bits), as the scalar static_cast does.
#ifndef MOXCC_MODELS_CODE_ROWS_H
#define MOXCC_MODELS_CODE_ROWS_H

#include <tmmintrin.h>

#include <cstdint>

#include "common/float_simd.h"
#include "common/simd.h"

namespace mox {
namespace models {

// Four C3 pixels (exactly 12 bytes at p) to three channel vectors of floats.
inline void LoadBytes4C3(const uint8_t* p, __m128 c[3]) {
  const __m128i v[2] = {_mm_unpacklo_epi64(simd::Load8(p), simd::Load4(p + 8)), simd::Zero()};
  c[0] = simd::U16LoToF(simd::GatherChannel<3, 0, 0>(v));
  c[1] = simd::U16LoToF(simd::GatherChannel<3, 1, 0>(v));
  c[2] = simd::U16LoToF(simd::GatherChannel<3, 2, 0>(v));
}

// The low byte of each int32 lane of lo (lanes 0..3) and hi (lanes 4..7) as eight 16-bit lanes
// of 0..255 (exact in the signed pack, and in the unsigned byte packs that follow).
inline __m128i LowByteLanes(__m128i lo, __m128i hi) {
  const __m128i m = _mm_set1_epi32(0xFF);
  return _mm_packs_epi32(_mm_and_si128(lo, m), _mm_and_si128(hi, m));
}

// The low 16 bits of each int32 lane of lo and hi as eight words: shifted up and arithmetically
// back, every value is in the int16 range, so the signed pack is exact and keeps those bits.
inline __m128i Low16Bits(__m128i lo, __m128i hi) {
  return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(lo, 16), 16),
                         _mm_srai_epi32(_mm_slli_epi32(hi, 16), 16));
}

// The low bytes of the int32 codes of four C3 pixels (channel k in c[k]) to exactly 12 bytes.
inline void StoreLowBytes4C3(uint8_t* p, const __m128i c[3]) {
  const __m128i m = _mm_set1_epi32(0xFF);
  __m128i v0, v1, v2;
  simd::Interleave3I(_mm_and_si128(c[0], m), _mm_and_si128(c[1], m), _mm_and_si128(c[2], m), v0, v1,
                     v2);
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(v0, v1), _mm_packs_epi32(v2, v2));
  simd::Store8(p, bytes);
  simd::Store4(p + 8, _mm_srli_si128(bytes, 8));
}

// The low 16 bits of the int32 codes of four C3 pixels to exactly 24 bytes (12 words).
inline void StoreLow16Bits4C3(uint16_t* p, const __m128i c[3]) {
  __m128i v0, v1, v2;
  simd::Interleave3I(c[0], c[1], c[2], v0, v1, v2);
  simd::Store16(p, Low16Bits(v0, v1));
  simd::Store8(p + 8, Low16Bits(v2, v2));
}

}  // namespace models
}  // namespace mox

#endif
