// Packed 16-bit source pixels (one little-endian word each) for the encoders: field layouts,
// widening to 8 bits by a left shift alone, and the vector form that moves every field to the
// top of its 16-bit lane.
#ifndef MOXCC_LUMACHROMA_ENCODE_PACKED16_PIXELS_H
#define MOXCC_LUMACHROMA_ENCODE_PACKED16_PIXELS_H

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/rows.h"
#include "common/simd.h"
#include "lumachroma/encode/yuv_forms.h"
#include "moxcc.h"

namespace mox {
namespace p16 {

// BGR555: B bits 0-4, G 5-9, R 10-14 (bit 15 ignored). BGR565: B 0-4, G 5-10, R 11-15.
// RGB565: R 0-4, G 5-10, B 11-15.
enum class Pix16 { BGR555, BGR565, RGB565 };

// Rows of packed pixels are addressed in bytes: pitches may be odd, so words are read through
// memcpy (simd::LoadElem) or unaligned vector loads.

// A 4:2:0 row-pair step of N = 8 or 4 pixels: ys holds the Y bytes of the first row in bytes
// 0..N-1 and of the second in 8..8+N-1, c the N/2 samples of the first chroma plane in bytes
// 0.. and of the second in bytes 4...
template <int N>
inline void StorePair420(uint8_t* y0, uint8_t* y1, uint8_t* c1, uint8_t* c2, __m128i ys,
                         __m128i c) {
  simd::StoreSplit<N, 8>(y0, y1, ys);
  simd::StoreSplit<N / 2, 4>(c1, c2, c);
}

using Rgb8 = enc::Rgb8;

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

// Eight pixels: fields at the top of their lanes (c8 * 256).
struct Top8 {
  __m128i r, g, b;
};
template <Pix16 F>
inline Top8 Fields(__m128i p) {
  Top8 t;
  Format<F>::Top(p, t.r, t.g, t.b);
  return t;
}

template <Pix16 F>
inline Rgb8 PixelAt(const uint8_t* row, ptrdiff_t x) {
  return Format<F>::Widen(simd::LoadElem<uint16_t>(row + 2 * static_cast<ptrdiff_t>(x)));
}

// Byte offset from the first to the second row of a 4:2:0 row pair in a packed 16-bit source:
// the pitch rounded toward zero to whole pixels, so both rows stay within the caller's rows
// whatever the sign of an odd pitch.
inline ptrdiff_t PairRowOffset(int pitch) { return 2 * ElementPitch<Mox16u>(pitch); }

// The source as bytes: rows are addressed by byte pitch and pixels read through simd::LoadElem.
inline const uint8_t* Bytes(const Mox16u* p) { return reinterpret_cast<const uint8_t*>(p); }

}  // namespace p16
}  // namespace mox

#endif
