// SSSE3 building blocks shared by the encoders: 16-bit lane constants, loads and stores of 2, 4,
// 8 and 16 bytes (the short ones through memcpy, any alignment), and the channel separation of
// interleaved three- and four-byte pixels, either into byte planes (16 or 8 pixels) or into
// 16-bit lanes (8 pixels, the sample in the low byte).
#ifndef MOXCC_LUMACHROMA_ENCODE_ENC_SIMD_H
#define MOXCC_LUMACHROMA_ENCODE_ENC_SIMD_H

#include <tmmintrin.h>

#include <cstdint>
#include <cstring>

namespace mox {
namespace simd {

// ---- constants --------------------------------------------------------------------------------

inline __m128i Set16(int v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
// lo in lanes 0..3, hi in lanes 4..7.
inline __m128i Set16x2(int lo, int hi) {
  const int16_t a = static_cast<int16_t>(lo), b = static_cast<int16_t>(hi);
  return _mm_setr_epi16(a, a, a, a, b, b, b, b);
}

// ---- loads and stores -------------------------------------------------------------------------

inline __m128i LoadU16(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline __m128i LoadA16(const uint8_t* p) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}
template <bool Aligned>
inline __m128i Load16(const uint8_t* p) {
  if constexpr (Aligned) return LoadA16(p);
  return LoadU16(p);
}
// Bytes 0..7 (exactly 8 bytes read); bytes 8..15 of the result are zero.
inline __m128i LoadL8(const uint8_t* p) {
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

inline void StoreU16(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
template <bool Aligned>
inline void Store16(uint8_t* p, __m128i v) {
  if constexpr (Aligned)
    _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
  else
    StoreU16(p, v);
}
// The low 8, 4 or 2 bytes of v.
inline void Store8(uint8_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
inline void Store4(uint8_t* p, __m128i v) {
  const int32_t w = _mm_cvtsi128_si32(v);
  std::memcpy(p, &w, 4);
}
inline void Store2(uint8_t* p, __m128i v) {
  const uint16_t w = static_cast<uint16_t>(_mm_cvtsi128_si32(v));
  std::memcpy(p, &w, 2);
}

// The low N = 8, 4 or 2 bytes of v.
template <int N>
inline void StoreN(uint8_t* p, __m128i v) {
  static_assert(N == 8 || N == 4 || N == 2, "8, 4 or 2 bytes");
  if constexpr (N == 8)
    Store8(p, v);
  else if constexpr (N == 4)
    Store4(p, v);
  else
    Store2(p, v);
}
// Two rows from one register: bytes 0..N-1 of v to a and bytes Gap..Gap+N-1 to b (the luma of a
// 4:2:0 row pair, or the samples of two chroma planes).
template <int N, int Gap>
inline void StoreSplit(uint8_t* a, uint8_t* b, __m128i v) {
  StoreN<N>(a, v);
  StoreN<N>(b, _mm_srli_si128(v, Gap));
}
// A 4:2:0 row-pair step of N = 8 or 4 pixels: ys holds the Y bytes of the first row in bytes
// 0..N-1 and of the second in 8..8+N-1, c the N/2 samples of the first chroma plane in bytes
// 0.. and of the second in bytes 4...
template <int N>
inline void StorePair420(uint8_t* y0, uint8_t* y1, uint8_t* c1, uint8_t* c2, __m128i ys, __m128i c) {
  StoreSplit<N, 8>(y0, y1, ys);
  StoreSplit<N / 2, 4>(c1, c2, c);
}

// ---- byte-shuffle masks -----------------------------------------------------------------------

struct alignas(16) ByteMask {
  int8_t b[16];
};

inline __m128i Mask(const ByteMask& m) { return LoadA16(reinterpret_cast<const uint8_t*>(m.b)); }

// ---- channel separation into byte planes ------------------------------------------------------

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

inline __m128i Gather3Channel(__m128i a0, __m128i a1, __m128i a2, int c) {
  return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a0, Mask(kGather3[c][0])),
                                   _mm_shuffle_epi8(a1, Mask(kGather3[c][1]))),
                      _mm_shuffle_epi8(a2, Mask(kGather3[c][2])));
}

// 16 three-byte pixels (48 bytes) into three planar vectors of the bytes at offsets 0, 1, 2.
inline void Split3x16(const uint8_t* p, __m128i& c0, __m128i& c1, __m128i& c2) {
  const __m128i a0 = LoadU16(p), a1 = LoadU16(p + 16), a2 = LoadU16(p + 32);
  c0 = Gather3Channel(a0, a1, a2, 0);
  c1 = Gather3Channel(a0, a1, a2, 1);
  c2 = Gather3Channel(a0, a1, a2, 2);
}

// 8 three-byte pixels (exactly 24 bytes read); bytes 8..15 of the results are to be ignored.
inline void Split3x8(const uint8_t* p, __m128i& c0, __m128i& c1, __m128i& c2) {
  const __m128i a0 = LoadU16(p), a1 = LoadL8(p + 16), a2 = _mm_setzero_si128();
  c0 = Gather3Channel(a0, a1, a2, 0);
  c1 = Gather3Channel(a0, a1, a2, 1);
  c2 = Gather3Channel(a0, a1, a2, 2);
}

// Four four-byte pixels to [c0 x4, c1 x4, c2 x4, c3 x4].
inline __m128i Transpose4(__m128i v) {
  const __m128i m = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  return _mm_shuffle_epi8(v, m);
}

// 16 four-byte pixels (64 bytes) into planar vectors of the bytes at offsets 0, 1, 2.
template <bool Aligned>
inline void Split4x16(const uint8_t* p, __m128i& c0, __m128i& c1, __m128i& c2) {
  const __m128i p0 = Transpose4(Load16<Aligned>(p));
  const __m128i p1 = Transpose4(Load16<Aligned>(p + 16));
  const __m128i p2 = Transpose4(Load16<Aligned>(p + 32));
  const __m128i p3 = Transpose4(Load16<Aligned>(p + 48));
  const __m128i lo01 = _mm_unpacklo_epi32(p0, p1);  // c0 of px 0..7, c1 of px 0..7
  const __m128i hi01 = _mm_unpackhi_epi32(p0, p1);  // c2 of px 0..7, c3 of px 0..7
  const __m128i lo23 = _mm_unpacklo_epi32(p2, p3);
  const __m128i hi23 = _mm_unpackhi_epi32(p2, p3);
  c0 = _mm_unpacklo_epi64(lo01, lo23);
  c1 = _mm_unpackhi_epi64(lo01, lo23);
  c2 = _mm_unpacklo_epi64(hi01, hi23);
}

// 8 four-byte pixels (32 bytes); bytes 8..15 of the results are to be ignored.
template <bool Aligned>
inline void Split4x8(const uint8_t* p, __m128i& c0, __m128i& c1, __m128i& c2) {
  const __m128i p0 = Transpose4(Load16<Aligned>(p));
  const __m128i p1 = Transpose4(Load16<Aligned>(p + 16));
  const __m128i lo = _mm_unpacklo_epi32(p0, p1);
  const __m128i hi = _mm_unpackhi_epi32(p0, p1);
  c0 = lo;
  c1 = _mm_unpackhi_epi64(lo, lo);
  c2 = hi;
}

// 16 pixels of `Bpp` (3 or 4) bytes, unaligned, into the byte planes of offsets 0, 1, 2.
template <int Bpp>
inline void Split16(const uint8_t* p, __m128i& c0, __m128i& c1, __m128i& c2) {
  static_assert(Bpp == 3 || Bpp == 4, "three- or four-byte pixels");
  if constexpr (Bpp == 3)
    Split3x16(p, c0, c1, c2);
  else
    Split4x16<false>(p, c0, c1, c2);
}

// ---- channel separation into 16-bit lanes -----------------------------------------------------

// Mask that moves channel `chan` of pixels first..first+7 (pixels of `stride` bytes, byte 0 of
// the block being pixel 0) into the low bytes of eight 16-bit lanes, taking only the bytes held
// by source register `reg` (register k holds block bytes 16k..16k+15); everything else zero.
constexpr ByteMask ChannelMask(int stride, int chan, int first, int reg) {
  ByteMask m{};
  for (int i = 0; i < 8; ++i) {
    const int byte = stride * (first + i) + chan;
    m.b[2 * i] = byte / 16 == reg ? static_cast<int8_t>(byte % 16) : int8_t{-128};
    m.b[2 * i + 1] = -128;
  }
  return m;
}

template <int Stride, int Chan, int First, int Reg>
inline constexpr ByteMask kChannelMask = ChannelMask(Stride, Chan, First, Reg);

// Channel `Chan` of pixels First..First+7 as 16-bit lanes 0..255, from the block's registers.
template <int Stride, int Chan, int First>
inline __m128i GatherChannel(const __m128i* v) {
  constexpr int lo = (Stride * First + Chan) / 16;
  constexpr int hi = (Stride * (First + 7) + Chan) / 16;
  static_assert(hi - lo <= 1, "eight pixels span at most two registers");
  __m128i r = _mm_shuffle_epi8(v[lo], Mask(kChannelMask<Stride, Chan, First, lo>));
  if constexpr (hi != lo)
    r = _mm_or_si128(r, _mm_shuffle_epi8(v[hi], Mask(kChannelMask<Stride, Chan, First, hi>)));
  return r;
}

}  // namespace simd
}  // namespace mox

#endif
