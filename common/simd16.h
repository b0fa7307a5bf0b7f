// The SSSE3 toolbox for interleaved pixels of 16-bit elements: the byte-shuffle masks for
// 16-bit elements, the separation of three- and four-channel 16-bit pixels into 16-bit lanes
// and their re-interleaving, the sign extension of 16-bit lanes to 32-bit lanes and the
// narrowing back modulo 65536, and integer arithmetic on 16-bit and 32-bit lanes under one
// name. Built on common/simd.h and used like it; the saturating packs and the streaming
// stores are in common/simd.h.
#ifndef MOXCC_COMMON_SIMD16_H
#define MOXCC_COMMON_SIMD16_H

#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstdint>

#include "common/simd.h"

namespace mox {
namespace simd {

// ---- byte-shuffle masks for 16-bit elements -----------------------------------------------------

// The masks of common/simd.h for 16-bit elements: kGather3Word[c][reg] gathers channel c of
// eight three-word pixels from register reg of their 48 bytes; kInterleave3Word[reg][ch] puts
// channel vector ch (eight 16-bit lanes) into output register reg.
inline constexpr MaskTable3 kGather3Word =
    MakeTable3([](int c, int reg) { return Gather3Mask(c, reg, 2); });
inline constexpr MaskTable3 kInterleave3Word =
    MakeTable3([](int reg, int ch) { return Interleave3Mask(reg, ch, 2); });

// ---- separating 16-bit pixels into lanes --------------------------------------------------------

// Channel c of eight three-word pixels held in a0, a1, a2 (48 bytes) as eight
// 16-bit lanes. For four pixels pass their 24 bytes in a0 and the low half of
// a1, and a zero a2: lanes 0..3 hold them.
inline __m128i Gather3Words(__m128i a0, __m128i a1, __m128i a2, int c) {
  return _mm_or_si128(
      _mm_or_si128(Shuffle(a0, kGather3Word[c][0]), Shuffle(a1, kGather3Word[c][1])),
      Shuffle(a2, kGather3Word[c][2]));
}

// Eight three-word pixels at p (exactly 48 bytes read) into 16-bit lanes of
// channels 0, 1, 2.
template <bool Aligned = kUnaligned>
inline void Split3Words8(const void* p, __m128i& c0, __m128i& c1, __m128i& c2) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  const __m128i a0 = Load16<Aligned>(b), a1 = Load16<Aligned>(b + 16), a2 = Load16<Aligned>(b + 32);
  c0 = Gather3Words(a0, a1, a2, 0);
  c1 = Gather3Words(a0, a1, a2, 1);
  c2 = Gather3Words(a0, a1, a2, 2);
}
// Four three-word pixels at p (exactly 24 bytes read) into lanes 0..3 of
// channels 0, 1, 2.
inline void Split3Words4(const void* p, __m128i& c0, __m128i& c1, __m128i& c2) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  const __m128i a0 = Load16(b), a1 = Load8(b + 16), a2 = Zero();
  c0 = Gather3Words(a0, a1, a2, 0);
  c1 = Gather3Words(a0, a1, a2, 1);
  c2 = Gather3Words(a0, a1, a2, 2);
}

// Four four-word pixels in a (pixels 0, 1) and b (pixels 2, 3) to lanes 0..3 of
// lo (channel 0 in lanes 0..3, channel 1 in 4..7) and hi (channels 2 and 3).
inline void Transpose4Words(__m128i a, __m128i b, __m128i& lo, __m128i& hi) {
  const __m128i t0 = _mm_unpacklo_epi16(a, b);  // c0 of 0,2; c1 of 0,2; c2 of 0,2; c3 of 0,2
  const __m128i t1 = _mm_unpackhi_epi16(a, b);  // the same of pixels 1, 3
  lo = _mm_unpacklo_epi16(t0, t1);              // c0 of 0..3, c1 of 0..3
  hi = _mm_unpackhi_epi16(t0, t1);              // c2 of 0..3, c3 of 0..3
}
// Four four-word pixels at p (32 bytes) into lanes 0..3 of channels 0, 1, 2
// (the fourth is not used).
template <bool Aligned = kUnaligned>
inline void Split4Words4(const void* p, __m128i& c0, __m128i& c1, __m128i& c2) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  __m128i lo, hi;
  Transpose4Words(Load16<Aligned>(b), Load16<Aligned>(b + 16), lo, hi);
  c0 = lo;
  c1 = _mm_unpackhi_epi64(lo, lo);
  c2 = hi;
}
// Eight four-word pixels at p (64 bytes) into 16-bit lanes of channels 0, 1, 2.
template <bool Aligned = kUnaligned>
inline void Split4Words8(const void* p, __m128i& c0, __m128i& c1, __m128i& c2) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  __m128i lo0, hi0, lo1, hi1;
  Transpose4Words(Load16<Aligned>(b), Load16<Aligned>(b + 16), lo0, hi0);
  Transpose4Words(Load16<Aligned>(b + 32), Load16<Aligned>(b + 48), lo1, hi1);
  c0 = _mm_unpacklo_epi64(lo0, lo1);
  c1 = _mm_unpackhi_epi64(lo0, lo1);
  c2 = _mm_unpacklo_epi64(hi0, hi1);
}

// ---- 16-bit and 32-bit lanes --------------------------------------------------------------------

// Signed 16-bit lanes 0..3 (Lo) or 4..7 (Hi) of v as signed 32-bit lanes.
inline __m128i SignExtendLo(__m128i v) { return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16); }
inline __m128i SignExtendHi(__m128i v) { return _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16); }
// The low 16 bits of the 32-bit lanes of lo (lanes 0..3) and hi (lanes 4..7):
// the narrowing modulo 65536.
inline __m128i PackLow16(__m128i lo, __m128i hi) {
  const __m128i m =
      _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -128, -128, -128, -128, -128, -128, -128, -128);
  return _mm_unpacklo_epi64(_mm_shuffle_epi8(lo, m), _mm_shuffle_epi8(hi, m));
}

// Integer arithmetic on 16-bit or 32-bit lanes under one name, so that a transform written
// once serves both lane widths: Lanes<16>::Add is paddw, Lanes<32>::Add is paddd, and so on
// (wrapping adds and subtracts, arithmetic right shifts, a constant in every lane).
template <int Bits>
struct Lanes;
template <>
struct Lanes<16> {
  static __m128i Add(__m128i a, __m128i b) { return _mm_add_epi16(a, b); }
  static __m128i Sub(__m128i a, __m128i b) { return _mm_sub_epi16(a, b); }
  template <int N>
  static __m128i Sra(__m128i a) {
    return _mm_srai_epi16(a, N);
  }
  static __m128i Set(int v) { return Set16(v); }
};
template <>
struct Lanes<32> {
  static __m128i Add(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
  static __m128i Sub(__m128i a, __m128i b) { return _mm_sub_epi32(a, b); }
  template <int N>
  static __m128i Sra(__m128i a) {
    return _mm_srai_epi32(a, N);
  }
  static __m128i Set(int v) { return Set32(v); }
};

// ---- re-interleaving 16-bit lanes ---------------------------------------------------------------

// Three channels of eight pixels (16-bit lanes) as 48 bytes o[0..2],
// pixel-major.
inline void Interleave3Words8(__m128i c0, __m128i c1, __m128i c2, __m128i o[3]) {
  for (int reg = 0; reg < 3; ++reg)
    o[reg] = _mm_or_si128(
        _mm_or_si128(Shuffle(c0, kInterleave3Word[reg][0]), Shuffle(c1, kInterleave3Word[reg][1])),
        Shuffle(c2, kInterleave3Word[reg][2]));
}
// Four channels of eight pixels (16-bit lanes) as 64 bytes o[0..3],
// pixel-major.
inline void Interleave4Words8(__m128i c0, __m128i c1, __m128i c2, __m128i c3, __m128i o[4]) {
  const __m128i lo01 = _mm_unpacklo_epi16(c0, c1), hi01 = _mm_unpackhi_epi16(c0, c1);
  const __m128i lo23 = _mm_unpacklo_epi16(c2, c3), hi23 = _mm_unpackhi_epi16(c2, c3);
  o[0] = _mm_unpacklo_epi32(lo01, lo23);
  o[1] = _mm_unpackhi_epi32(lo01, lo23);
  o[2] = _mm_unpacklo_epi32(hi01, hi23);
  o[3] = _mm_unpackhi_epi32(hi01, hi23);
}

}  // namespace simd
}  // namespace mox

#endif
