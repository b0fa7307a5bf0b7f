// SSSE3 building blocks shared by the RGB to YCbCr 4:4:4 and RGB to YUV 4:4:4 row kernels:
// byte-shuffle masks that separate the channels of three- and four-byte pixels and put them
// back together, and the small layout descriptions the kernels are templated on.
#ifndef MOXCC_LUMACHROMA_ENCODE_ENC444_KERNELS_H
#define MOXCC_LUMACHROMA_ENCODE_ENC444_KERNELS_H

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "moxcc.h"

namespace mox {
namespace enc444 {

// The first checks of every 4:4:4 encoder: the source and destination operands (pointer or
// plane array), then the size. Exports with plane pointers test those where their order says.
inline MoxResult CheckOperandsAndSize(const void* src, const void* dst, MoxImageSize size) {
  if (src == nullptr || dst == nullptr) return moxErrNullPointer;
  if (size.width < 1 || size.height < 1) return moxErrBadSize;
  return moxOk;
}

struct alignas(16) ByteMask {
  int8_t b[16];
};

inline __m128i LoadMask(const ByteMask& m) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(m.b));
}

// Gathers, from source register `reg` of a run of pixels of `stride` bytes, channel `chanLo` of
// pixels 0..7 into bytes 0..7 and channel `chanHi` of pixels 0..7 into bytes 8..15 (-1: zero).
// OR-ing the shuffles of every source register with their masks completes the gather.
constexpr ByteMask Gather8Mask(int stride, int reg, int chanLo, int chanHi) {
  ByteMask m{};
  for (int j = 0; j < 16; ++j) {
    const int chan = j < 8 ? chanLo : chanHi;
    m.b[j] = -128;
    if (chan < 0) continue;
    const int src = stride * (j & 7) + chan;
    if (src / 16 == reg) m.b[j] = static_cast<int8_t>(src % 16);
  }
  return m;
}

// 16-bit lanes for pixels 8 half .. 8 half + 7 of channel `chan`, from source register `reg`:
// the sample goes to the high byte of its lane (v * 256), the low byte is zero.
constexpr ByteMask GatherLanesMask(int stride, int reg, int chan, int half) {
  ByteMask m{};
  for (int j = 0; j < 8; ++j) {
    const int src = stride * (8 * half + j) + chan;
    m.b[2 * j] = -128;
    m.b[2 * j + 1] = src / 16 == reg ? static_cast<int8_t>(src % 16) : int8_t{-128};
  }
  return m;
}

template <int Stride, int Reg, int ChanLo, int ChanHi>
inline constexpr ByteMask kGather8 = Gather8Mask(Stride, Reg, ChanLo, ChanHi);
template <int Stride, int Reg, int Chan, int Half>
inline constexpr ByteMask kGatherLanes = GatherLanesMask(Stride, Reg, Chan, Half);

inline __m128i Shuffle(__m128i v, const ByteMask& m) { return _mm_shuffle_epi8(v, LoadMask(m)); }

inline __m128i Load16(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline __m128i Load8(const uint8_t* p) {
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}
inline void Store8(uint8_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
template <bool Aligned>
inline void Store16(uint8_t* p, __m128i v) {
  if (Aligned)
    _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
  else
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

inline __m128i Set16(int v) { return _mm_set1_epi16(static_cast<short>(static_cast<uint16_t>(v))); }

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
  return _mm_or_si128(Shuffle(lo, kGatherLanes<3, kLo, Chan, Half>),
                      Shuffle(hi, kGatherLanes<3, kLo + 1, Chan, Half>));
}

// The same lanes as v * 128: the two shuffles fill disjoint lanes (the other one is zero
// there) and leave the low byte of every lane zero, so their unsigned rounding average
// (x + y + 1) >> 1 is (256 v + 1) >> 1 = 128 v; one instruction merges and halves them.
template <int Chan, int Half>
inline __m128i GatherC3Lanes128(__m128i lo, __m128i hi) {
  return _mm_avg_epu16(Shuffle(lo, kGatherLanes<3, Half, Chan, Half>),
                       Shuffle(hi, kGatherLanes<3, Half + 1, Chan, Half>));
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

// Interleaves 16 pixels of three 8-bit results given as 16-bit lanes (c0 and c1 for pixels 0..7
// and 8..15 of each channel, every value within 0..255 or saturated to it) into 48 bytes. The
// first two channels are packed together per half ([c0 of 0..7, c1 of 0..7] and the same for
// 8..15), the third on its own, and each output register takes its bytes from two or three
// of these with byte shuffles.
constexpr ByteMask Scatter3PairMask(int reg, int half) {
  // Bytes 16 reg .. 16 reg + 15 of the output: channel 0 or 1 of pixel p comes from the pair
  // register of p's half at byte (p & 7) + 8 channel.
  ByteMask m{};
  for (int j = 0; j < 16; ++j) {
    const int q = 16 * reg + j, p = q / 3, c = q % 3;
    m.b[j] = c < 2 && p / 8 == half ? static_cast<int8_t>((p & 7) + 8 * c) : int8_t{-128};
  }
  return m;
}
constexpr ByteMask Scatter3ThirdMask(int reg) {
  ByteMask m{};
  for (int j = 0; j < 16; ++j) {
    const int q = 16 * reg + j;
    m.b[j] = q % 3 == 2 ? static_cast<int8_t>(q / 3) : int8_t{-128};
  }
  return m;
}
template <int Reg, int Half>
inline constexpr ByteMask kScatter3Pair = Scatter3PairMask(Reg, Half);
template <int Reg>
inline constexpr ByteMask kScatter3Third = Scatter3ThirdMask(Reg);

// The 48 bytes from the three packed registers p0 = [c0 of 0..7, c1 of 0..7],
// p1 = [c0 of 8..15, c1 of 8..15] and t = c2 of 0..15. Output bytes 0..15 hold pixels 0..5,
// 16..31 pixels 5..10, 32..47 pixels 10..15.
template <bool Aligned>
inline void StorePackedC3x16(uint8_t* p, __m128i p0, __m128i p1, __m128i t) {
  Store16<Aligned>(p, _mm_or_si128(Shuffle(p0, kScatter3Pair<0, 0>), Shuffle(t, kScatter3Third<0>)));
  Store16<Aligned>(p + 16, _mm_or_si128(_mm_or_si128(Shuffle(p0, kScatter3Pair<1, 0>), Shuffle(p1, kScatter3Pair<1, 1>)),
                                        Shuffle(t, kScatter3Third<1>)));
  Store16<Aligned>(p + 32, _mm_or_si128(Shuffle(p1, kScatter3Pair<2, 1>), Shuffle(t, kScatter3Third<2>)));
}

template <bool Aligned>
inline void ScatterLanesC3x16(uint8_t* p, const __m128i c0[2], const __m128i c1[2], const __m128i c2[2]) {
  StorePackedC3x16<Aligned>(p, _mm_packus_epi16(c0[0], c1[0]),  // c0 0..7, c1 0..7
                            _mm_packus_epi16(c0[1], c1[1]),     // c0 8..15, c1 8..15
                            _mm_packus_epi16(c2[0], c2[1]));    // c2 0..15
}

// Four-byte pixels through 32-bit lanes, for the exact scalar formulas computed four pixels at
// a time: the samples of 4 pixels as 16-bit pairs for the 16 x 16 -> 32 multiply-add.
constexpr ByteMask PairMask(int chanLo, int chanHi, int shiftBytes) {
  // Lane i (32 bits) of the result: channel chanLo of pixel i in its low 16 bits and chanHi
  // (-1: zero) in its high 16 bits; with shiftBytes 2, channel chanLo alone at bits 16..23.
  ByteMask m{};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) m.b[4 * i + k] = -128;
  for (int i = 0; i < 4; ++i) {
    if (shiftBytes == 2) {
      m.b[4 * i + 2] = static_cast<int8_t>(4 * i + chanLo);
      continue;
    }
    m.b[4 * i] = static_cast<int8_t>(4 * i + chanLo);
    if (chanHi >= 0) m.b[4 * i + 2] = static_cast<int8_t>(4 * i + chanHi);
  }
  return m;
}
template <int ChanLo, int ChanHi, int ShiftBytes = 0>
inline constexpr ByteMask kPair = PairMask(ChanLo, ChanHi, ShiftBytes);

// Three results of four pixels in 32-bit lanes, saturated to 0..255 by the packs, stored as
// bytes 0..2 of four four-byte destination pixels; byte 3 of every pixel is not touched.
inline void StoreC4x4First3(uint8_t* d, __m128i c0, __m128i c1, __m128i c2) {
  const __m128i w01 = _mm_packs_epi32(c0, c1);  // c0 0..3, c1 0..3 (16-bit)
  const __m128i w2 = _mm_packs_epi32(c2, c2);
  const __m128i bytes = _mm_packus_epi16(w01, w2);  // c0 0..3, c1 0..3, c2 0..3, c2 0..3
  alignas(16) static constexpr int8_t kOrder[16] = {0, 4, 8, -128, 1, 5, 9, -128, 2, 6, 10, -128, 3, 7, 11, -128};
  const __m128i px = _mm_shuffle_epi8(bytes, _mm_load_si128(reinterpret_cast<const __m128i*>(kOrder)));
  const uint64_t lo = static_cast<uint64_t>(_mm_cvtsi128_si64(px));
  const uint64_t hi = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(px, px)));
  const uint32_t w[4] = {static_cast<uint32_t>(lo), static_cast<uint32_t>(lo >> 32), static_cast<uint32_t>(hi),
                         static_cast<uint32_t>(hi >> 32)};
  for (int i = 0; i < 4; ++i) {
    const uint16_t yc = static_cast<uint16_t>(w[i]);
    std::memcpy(d + 4 * i, &yc, 2);
    d[4 * i + 2] = static_cast<uint8_t>(w[i] >> 16);
  }
}

// Pixel layouts of interleaved operands: bytes per pixel.
struct C3 {
  static constexpr int kStride = 3;
};
struct AC4 {
  static constexpr int kStride = 4;
};

// Row y of an operand: the row-0 pointer plus y times the signed byte pitch.
template <class T>
inline T* RowAt(T* p0, int y, int pitch) {
  return p0 + static_cast<ptrdiff_t>(y) * pitch;
}

}  // namespace enc444
}  // namespace mox

#endif
