// Packed 16-bit source pixels (one little-endian word each) for the encoders: field layouts,
// widening to 8 bits by a left shift alone, and the vector form that moves every field to the
// top of its 16-bit lane. Also the Q16 YUV 4:2:0 block formula shared by the 8-bit and the
// packed 16-bit YUV encoders.
#ifndef MOXCC_LUMACHROMA_ENCODE_PACKED16_PIXELS_H
#define MOXCC_LUMACHROMA_ENCODE_PACKED16_PIXELS_H

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lumachroma/common/clip_table.h"
#include "lumachroma/common/encoder_coeffs.h"

namespace mox {
namespace p16 {

// BGR555: B bits 0-4, G 5-9, R 10-14 (bit 15 ignored). BGR565: B 0-4, G 5-10, R 11-15.
// RGB565: R 0-4, G 5-10, B 11-15.
enum class Pix16 { BGR555, BGR565, RGB565 };

// Rows of packed pixels are addressed in bytes: pitches may be odd, so words are read through
// memcpy (or unaligned vector loads).
inline uint16_t LoadWord(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

struct Rgb8 {
  int r, g, b;
};

template <Pix16 F>
struct Format;

template <>
struct Format<Pix16::BGR555> {
  static Rgb8 Widen(uint16_t p) {
    return Rgb8{((p >> 10) & 31) << 3, ((p >> 5) & 31) << 3, (p & 31) << 3};
  }
  // Eight pixels to lanes holding c8 * 256 (each field at the top of its lane).
  static void Top(__m128i p, __m128i& r, __m128i& g, __m128i& b) {
    const __m128i m5 = _mm_set1_epi16(static_cast<int16_t>(0xF800));
    b = _mm_slli_epi16(p, 11);
    g = _mm_and_si128(_mm_slli_epi16(p, 6), m5);
    r = _mm_and_si128(_mm_slli_epi16(p, 1), m5);
  }
};

template <>
struct Format<Pix16::BGR565> {
  static Rgb8 Widen(uint16_t p) {
    return Rgb8{((p >> 11) & 31) << 3, ((p >> 5) & 63) << 2, (p & 31) << 3};
  }
  static void Top(__m128i p, __m128i& r, __m128i& g, __m128i& b) {
    b = _mm_slli_epi16(p, 11);
    g = _mm_and_si128(_mm_slli_epi16(p, 5), _mm_set1_epi16(static_cast<int16_t>(0xFC00)));
    r = _mm_and_si128(p, _mm_set1_epi16(static_cast<int16_t>(0xF800)));
  }
};

template <>
struct Format<Pix16::RGB565> {
  static Rgb8 Widen(uint16_t p) {
    return Rgb8{(p & 31) << 3, ((p >> 5) & 63) << 2, ((p >> 11) & 31) << 3};
  }
  static void Top(__m128i p, __m128i& r, __m128i& g, __m128i& b) {
    r = _mm_slli_epi16(p, 11);
    g = _mm_and_si128(_mm_slli_epi16(p, 5), _mm_set1_epi16(static_cast<int16_t>(0xFC00)));
    b = _mm_and_si128(p, _mm_set1_epi16(static_cast<int16_t>(0xF800)));
  }
};

template <Pix16 F>
inline Rgb8 PixelAt(const uint8_t* row, int x) {
  return Format<F>::Widen(LoadWord(row + 2 * static_cast<ptrdiff_t>(x)));
}

// Byte offset from the first to the second row of a 4:2:0 row pair in a packed 16-bit source:
// the pitch rounded toward zero to whole pixels, so both rows stay within the caller's rows
// whatever the sign of an odd pitch.
inline ptrdiff_t PairRowOffset(int pitch) { return 2 * static_cast<ptrdiff_t>(pitch / 2); }

}  // namespace p16

namespace yuv420 {

// One 2x2 block in Q16 (pixels 0, 1 of the first row, then 0, 1 of the second):
// Yq = 19595 R + 38470 G + 7471 B, Y = (Yq + yRound) >> 16; from the unrounded sum S of the four
// Yq and the block sums SB, SR: dU = (65536 SB - S + 131071) >> 16, U = 128 + ((dU 32244) >> 18)
// (always within 16..239), dV likewise with SR, V = clamp(128 + ((dV 57475) >> 18)).
inline void BlockQ16(const p16::Rgb8 px[4], int32_t yRound, uint8_t y[4], uint8_t* u,
                     uint8_t* v) {
  namespace K = EncCoeffYUV;
  int32_t s = 0, sr = 0, sb = 0;
  for (int i = 0; i < 4; ++i) {
    const int32_t yq = K::kY16.r * px[i].r + K::kY16.g * px[i].g + K::kY16.b * px[i].b;
    y[i] = static_cast<uint8_t>((yq + yRound) >> 16);
    s += yq;
    sr += px[i].r;
    sb += px[i].b;
  }
  const int32_t du = (sb * 65536 - s + 131071) >> 16;
  const int32_t dv = (sr * 65536 - s + 131071) >> 16;
  *u = static_cast<uint8_t>(128 + ((du * K::kU16) >> 18));
  *v = pClipTable8u[128 + ((dv * K::kV16) >> 18)];
}

}  // namespace yuv420
}  // namespace mox

#endif
