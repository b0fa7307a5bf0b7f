// Pixel gathers and stores shared by the RGB to YCbCr 4:4:4 and RGB to YUV 4:4:4 row kernels,
// built from the toolbox (common/simd.h): eight or sixteen three- and four-byte pixels as byte
// vectors or 16-bit lanes, the three-of-four store, and the layouts the kernels are templated on.
#ifndef MOXCC_LUMACHROMA_ENCODE_ENC444_PIXELS_H
#define MOXCC_LUMACHROMA_ENCODE_ENC444_PIXELS_H

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/simd.h"

namespace mox {
namespace enc444 {

using simd::kGather8;
using simd::kHighByte;
using simd::kLaneMask;
using simd::kPair;
using simd::Load16;
using simd::Load8;
using simd::Merge3Lanes16;
using simd::Merge3Pairs16;
using simd::Set16;
using simd::Shuffle;
using simd::Store16;
using simd::Store8;

// Eight pixels as three byte vectors in pixel order: rg holds R in bytes 0..7 and G in bytes
// 8..15, ba holds B in bytes 0..7 and (four-byte pixels only) the fourth byte in 8..15.
struct Gathered8 {
  __m128i rg, ba;
};

// 8 three-byte pixels: exactly 24 bytes are read (a 16-byte and an 8-byte load).
inline Gathered8 GatherC3x8(const uint8_t* p) {
  const __m128i a = Load16(p);
  const __m128i b = Load8(p + 16);
  Gathered8 g;
  g.rg = _mm_or_si128(Shuffle(a, kGather8<3, 0, 0, 1>), Shuffle(b, kGather8<3, 1, 0, 1>));
  g.ba = _mm_or_si128(Shuffle(a, kGather8<3, 0, 2, -1>), Shuffle(b, kGather8<3, 1, 2, -1>));
  return g;
}

// 8 four-byte pixels: 32 bytes.
inline Gathered8 GatherC4x8(const uint8_t* p) {
  const __m128i a = Load16(p);
  const __m128i b = Load16(p + 16);
  Gathered8 g;
  g.rg = _mm_or_si128(Shuffle(a, kGather8<4, 0, 0, 1>), Shuffle(b, kGather8<4, 1, 0, 1>));
  g.ba = _mm_or_si128(Shuffle(a, kGather8<4, 0, 2, 3>), Shuffle(b, kGather8<4, 1, 2, 3>));
  return g;
}

// 16 three-byte pixels, two 16-bit lane registers per channel (pixels 0..7 and 8..15).
struct Lanes16 {
  __m128i r[2], g[2], b[2];
};

// 16 three-byte pixels straight into 16-bit lanes holding v * 256 (the sample in the high
// byte), two registers per channel (pixels 0..7 and 8..15).
template <int Chan, int Half>
inline __m128i GatherC3Lanes256(__m128i a, __m128i b, __m128i c) {
  const __m128i lo = Half == 0 ? a : b;
  const __m128i hi = Half == 0 ? b : c;
  constexpr int kLo = Half == 0 ? 0 : 1;
  return _mm_or_si128(Shuffle(lo, kLaneMask<3, Chan, 8 * Half, kLo, kHighByte>),
                      Shuffle(hi, kLaneMask<3, Chan, 8 * Half, kLo + 1, kHighByte>));
}

// The same lanes as v * 128: the two shuffles fill disjoint lanes (the other one is zero
// there) and leave the low byte of every lane zero, so their unsigned rounding average
// (x + y + 1) >> 1 is (256 v + 1) >> 1 = 128 v; one instruction merges and halves them.
template <int Chan, int Half>
inline __m128i GatherC3Lanes128(__m128i lo, __m128i hi) {
  return _mm_avg_epu16(Shuffle(lo, kLaneMask<3, Chan, 8 * Half, Half, kHighByte>),
                       Shuffle(hi, kLaneMask<3, Chan, 8 * Half, Half + 1, kHighByte>));
}

inline Lanes16 GatherC3x16Times256(const uint8_t* p) {
  const __m128i a = Load16(p);
  const __m128i b = Load16(p + 16);
  const __m128i c = Load16(p + 32);
  Lanes16 o;
  o.r[0] = GatherC3Lanes256<0, 0>(a, b, c);
  o.r[1] = GatherC3Lanes256<0, 1>(a, b, c);
  o.g[0] = GatherC3Lanes256<1, 0>(a, b, c);
  o.g[1] = GatherC3Lanes256<1, 1>(a, b, c);
  o.b[0] = GatherC3Lanes256<2, 0>(a, b, c);
  o.b[1] = GatherC3Lanes256<2, 1>(a, b, c);
  return o;
}

// Three results of four pixels in 32-bit lanes, saturated to 0..255 by the packs, stored as
// bytes 0..2 of four four-byte destination pixels; byte 3 of every pixel is not touched.
inline void StoreC4x4First3(uint8_t* d, __m128i c0, __m128i c1, __m128i c2) {
  const __m128i w01 = _mm_packs_epi32(c0, c1);  // c0 0..3, c1 0..3 (16-bit)
  const __m128i w2 = _mm_packs_epi32(c2, c2);
  const __m128i bytes = _mm_packus_epi16(w01, w2);  // c0 0..3, c1 0..3, c2 0..3, c2 0..3
  alignas(16) static constexpr simd::ByteMask kOrder = {
      {0, 4, 8, -128, 1, 5, 9, -128, 2, 6, 10, -128, 3, 7, 11, -128}};
  simd::Store3Of4(d, Shuffle(bytes, kOrder));
}

// Pixel layouts of interleaved operands: bytes per pixel.
struct C3 {
  static constexpr int kStride = 3;
};
struct AC4 {
  static constexpr int kStride = 4;
};

}  // namespace enc444
}  // namespace mox

#endif
