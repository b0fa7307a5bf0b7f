// Pixel access of the 8-bit HLS and HSV row kernels that work on groups of four pixels: every
// source layout (three- or four-byte pixels, three or four planes) is read into one register
// of four byte planes [c0 x4, c1 x4, c2 x4, c3 x4], and one register of that form is written to
// every destination layout. Loads and stores touch exactly the bytes of the four pixels.
//
// A layout is a struct holding its row pointers with
//   Load4(x)  -> register [c0 x4 | c1 x4 | c2 x4 | c3 x4] of pixels x .. x+3 (c3 zero where the
//                layout has no fourth channel),
//   Load1(x, v[4]) one pixel,
//   Store4(x, reg) / Store1(x, v[4]) the same for the destination.
// Destination layouts without a fourth channel ignore c3. The layouts an image export names
// also give At(base, y, pitch), the layout of row y of the operand at base (rows `pitch` bytes
// apart), and Check(base), the check of that operand's pointers (Group4Image).
#ifndef MOXCC_MODELS_HLS_PIXELS_H
#define MOXCC_MODELS_HLS_PIXELS_H

#include <tmmintrin.h>

#include <cstdint>

#include "common/checks.h"
#include "common/rows.h"
#include "common/simd.h"

namespace mox {
namespace models {

// The scales of 8-bit and 16-bit hue-model codes (IEEE single bits): kDeg degrees per hue code
// (360/255, 360/65535), kFrac the fraction per code (1/255, 1/65535); kTop the top code.
struct HueCodes8u {
  static constexpr uint32_t kDeg = 0x3FB4B4B5, kFrac = 0x3B808081;
  static constexpr float kTop = 255.0f;
};
struct HueCodes16 {
  static constexpr uint32_t kDeg = 0x3BB400B4, kFrac = 0x37800080;
  static constexpr float kTop = 65535.0f;
};
// 1/60 rounded to single (IEEE single bits).
inline constexpr uint32_t kSixtieth = 0x3C888889;

// Four three-byte pixels (bytes 0..11) to three byte planes, and back (four-byte pixels:
// simd::Transpose4, its own inverse).
inline constexpr simd::ByteMask kPlanesOf3 = {
    {0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11, -128, -128, -128, -128}};
inline constexpr simd::ByteMask kPixelsOf3 = {
    {0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -128, -128, -128, -128}};

// v shifted down by n bytes (n = 0, 4, 8 or 12, known after unrolling).
inline __m128i ShiftBytes(__m128i v, int n) {
  switch (n) {
    case 4:
      return _mm_srli_si128(v, 4);
    case 8:
      return _mm_srli_si128(v, 8);
    case 12:
      return _mm_srli_si128(v, 12);
    default:
      return v;
  }
}

// Plane k (bytes 4k .. 4k+3) of a four-plane register as four float lanes.
template <int k>
inline __m128 PlaneToF(__m128i v) {
  static constexpr simd::ByteMask kWiden = {{int8_t(4 * k), -128, -128, -128, int8_t(4 * k + 1),
                                             -128, -128, -128, int8_t(4 * k + 2), -128, -128, -128,
                                             int8_t(4 * k + 3), -128, -128, -128}};
  return _mm_cvtepi32_ps(simd::Shuffle(v, kWiden));
}
// Three int32 lane vectors (values 0..255 after saturation) and plane 3 of `fourth` to one
// four-plane register.
inline __m128i PlanesFromI32(__m128i a, __m128i b, __m128i c, __m128i fourth) {
  const __m128i ab = _mm_packs_epi32(a, b);
  const __m128i c0 = _mm_packs_epi32(c, _mm_setzero_si128());
  const __m128i bytes = _mm_packus_epi16(ab, c0);
  const __m128i keep3 = _mm_set_epi32(-1, 0, 0, 0);
  return _mm_or_si128(_mm_andnot_si128(keep3, bytes), _mm_and_si128(keep3, fourth));
}

// Interleaved pixels of kCh (3 or 4) bytes, read.
template <int kCh>
struct PixelsIn {
  const uint8_t* p;
  static PixelsIn At(const uint8_t* base, int y, int pitch) { return {ByteRowAt(base, y, pitch)}; }
  static auto Check(const uint8_t* base) { return NullCheck(base); }
  __m128i Load4(ptrdiff_t x) const {
    if constexpr (kCh == 4) return simd::Transpose4(simd::Load16(p + 4 * x));
    const __m128i v = _mm_unpacklo_epi64(simd::Load8(p + 3 * x), simd::Load4(p + 3 * x + 8));
    return simd::Shuffle(v, kPlanesOf3);
  }
  void Load1(ptrdiff_t x, int v[4]) const {
    const uint8_t* q = p + kCh * x;
    v[0] = q[0];
    v[1] = q[1];
    v[2] = q[2];
    v[3] = kCh == 4 ? q[3] : 0;
  }
};
// kN (3 or 4) planes, read.
template <int kN>
struct PlanesIn {
  const uint8_t* p[kN];
  static PlanesIn At(const uint8_t* const* base, int y, int pitch) {
    PlanesIn in;
    for (int k = 0; k < kN; ++k) in.p[k] = ByteRowAt(base[k], y, pitch);
    return in;
  }
  static auto Check(const uint8_t* const* base) { return PlanesCheck(base, kN); }
  __m128i Load4(ptrdiff_t x) const {
    __m128i v = _mm_unpacklo_epi32(simd::Load4(p[0] + x), simd::Load4(p[1] + x));
    const __m128i w = _mm_unpacklo_epi32(simd::Load4(p[2] + x),
                                         kN == 4 ? simd::Load4(p[kN - 1] + x) : simd::Zero());
    return _mm_unpacklo_epi64(v, w);
  }
  void Load1(ptrdiff_t x, int v[4]) const {
    for (int k = 0; k < 3; ++k) v[k] = p[k][x];
    v[3] = kN == 4 ? p[kN - 1][x] : 0;
  }
};

// Interleaved pixels of three bytes (kCh 3), or of four bytes with all four written (kCh 4).
template <int kCh>
struct PixelsOut {
  uint8_t* p;
  static PixelsOut At(uint8_t* base, int y, int pitch) { return {ByteRowAt(base, y, pitch)}; }
  static auto Check(uint8_t* base) { return NullCheck(base); }
  void Store4(ptrdiff_t x, __m128i v) const {
    if constexpr (kCh == 4) {
      simd::Store16(p + 4 * x, simd::Transpose4(v));
    } else {
      const __m128i b = simd::Shuffle(v, kPixelsOf3);
      simd::Store8(p + 3 * x, b);
      simd::Store4(p + 3 * x + 8, _mm_srli_si128(b, 8));
    }
  }
  void Store1(ptrdiff_t x, const int v[4]) const {
    uint8_t* q = p + kCh * x;
    for (int k = 0; k < kCh; ++k) q[k] = static_cast<uint8_t>(v[k]);
  }
};
// Four-byte pixels of which bytes 0..2 are written, byte 3 never accessed: per pixel one
// 2-byte store (bytes 0, 1) and one 1-byte store (byte 2).
struct PixelsOut3Of4 {
  uint8_t* p;
  void Store4(ptrdiff_t x, __m128i v) const { simd::Store3Of4(p + 4 * x, simd::Transpose4(v)); }
  void Store1(ptrdiff_t x, const int v[4]) const {
    uint8_t* q = p + 4 * x;
    q[0] = static_cast<uint8_t>(v[0]);
    q[1] = static_cast<uint8_t>(v[1]);
    q[2] = static_cast<uint8_t>(v[2]);
  }
};
// Four-byte pixels whose byte 3 is stored back with the value read from it: kBytes (8 or 4)
// bytes per store.
template <int kBytes>
struct PixelsOutKeep4 {
  uint8_t* p;
  void Store4(ptrdiff_t x, __m128i v) const {
    uint8_t* q = p + 4 * x;
    const __m128i keep = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m128i b = _mm_andnot_si128(keep, simd::Transpose4(v));
    for (int i = 0; i < 16; i += kBytes) {
      const __m128i old = kBytes == 8 ? simd::Load8(q + i) : simd::Load4(q + i);
      simd::StoreN<kBytes>(q + i, _mm_or_si128(ShiftBytes(b, i), _mm_and_si128(keep, old)));
    }
  }
  void Store1(ptrdiff_t x, const int v[4]) const { PixelsOut3Of4{p}.Store1(x, v); }
};
// kN (3 or 4) planes, written.
template <int kN>
struct PlanesOut {
  uint8_t* p[kN];
  static PlanesOut At(uint8_t* const* base, int y, int pitch) {
    PlanesOut out;
    for (int k = 0; k < kN; ++k) out.p[k] = ByteRowAt(base[k], y, pitch);
    return out;
  }
  static auto Check(uint8_t* const* base) { return PlanesCheck(base, kN); }
  void Store4(ptrdiff_t x, __m128i v) const {
    for (int k = 0; k < kN; ++k) {
      simd::Store4(p[k] + x, ShiftBytes(v, 4 * k));
    }
  }
  void Store1(ptrdiff_t x, const int v[4]) const {
    for (int k = 0; k < kN; ++k) p[k][x] = static_cast<uint8_t>(v[k]);
  }
};

// A row of `width` pixels in groups of four through body(c0, c1, c2, fourth) -> register, the
// rest one at a time through tail(in[4], out[4]).
template <class In, class Out, class Body, class Tail>
inline void Group4Row(const In& in, const Out& out, int width, Body&& body, Tail&& tail) {
  ptrdiff_t x = 0;
  for (; x + 4 <= width; x += 4) out.Store4(x, body(in.Load4(x)));
  for (; x < width; ++x) {
    int v[4], r[4];
    in.Load1(x, v);
    tail(v, r);
    out.Store1(x, r);
  }
}

// An image between layouts In and Out: the source operand, the destination operand, the
// pitches, then the size checked in this order; then Group4Row on every row with the form's
// Form::Group (four pixels) and Form::Pixel (one).
template <class In, class Out, class Form, class S, class D>
inline MoxResult Group4Image(S src, int srcPitch, D dst, int dstPitch, MoxImageSize size) {
  if (MoxResult r = FirstFailure(In::Check(src), Out::Check(dst), PitchCheck(srcPitch, dstPitch),
                                 SizeCheck(size, 1, 1)))
    return r;
  ForEachRow(size.height, [&](int y) {
    Group4Row(In::At(src, y, srcPitch), Out::At(dst, y, dstPitch), size.width, Form::Group,
              Form::Pixel);
  });
  return moxOk;
}

}  // namespace models
}  // namespace mox

#endif
