// Generic row kernels of the colour-model frame (see model_frame.h for how a family plugs in):
// the loads, channel separation, result conversion and stores of three-channel pixel rows in
// 32f, 16u/16s and 8u, around a family's per-pixel arithmetic. Every load and store touches
// only the pixels of the row (and of an AC4 pixel all four elements, the fourth stored back as
// it was read).
#ifndef MOXCC_MODELS_MODEL_ROWS_H
#define MOXCC_MODELS_MODEL_ROWS_H

#include <tmmintrin.h>

#include <cstdint>
#include <type_traits>

#include "common/float_simd.h"
#include "common/rows.h"
#include "common/scalar.h"
#include "common/simd.h"
#include "models/model_frame.h"

namespace mox {
namespace models {

// ---- float lanes -------------------------------------------------------------------------------

// A lane blend: a where the mask is set, else b.
inline __m128 Select(__m128 mask, __m128 a, __m128 b) {
  return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}
// |v| (the sign bit cleared).
inline __m128 Abs(__m128 v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }
// One rounded operation with a constant broadcast to every lane, the operands in the order
// written (a form's bracket order reads as its calls).
inline __m128 Mul(__m128 a, float k) { return _mm_mul_ps(a, _mm_set1_ps(k)); }
inline __m128 Mul(float k, __m128 b) { return _mm_mul_ps(_mm_set1_ps(k), b); }
inline __m128 Add(__m128 a, float k) { return _mm_add_ps(a, _mm_set1_ps(k)); }
inline __m128 Sub(__m128 a, float k) { return _mm_sub_ps(a, _mm_set1_ps(k)); }
inline __m128 Add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
inline __m128 Sub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }

// out[k] = (c[0] M::m[k][0] + c[1] M::m[k][1]) + c[2] M::m[k][2] for k = 0, 1, 2, lane-wise
// (out may be c).
template <class M>
inline void MatrixProduct(const __m128 c[3], __m128 out[3]) {
  __m128 r[3];
  for (int k = 0; k < 3; ++k) {
    const __m128 p0 = _mm_mul_ps(c[0], _mm_set1_ps(M::m[k][0]));
    const __m128 p1 = _mm_mul_ps(c[1], _mm_set1_ps(M::m[k][1]));
    const __m128 p2 = _mm_mul_ps(c[2], _mm_set1_ps(M::m[k][2]));
    r[k] = _mm_add_ps(_mm_add_ps(p0, p1), p2);
  }
  out[0] = r[0];
  out[1] = r[1];
  out[2] = r[2];
}

// A reciprocal: the rcpps estimate r0, or r0 refined by one Newton step (simd::RcpRefined).
enum class Recip { kEstimate, kRefined };
template <Recip kR>
inline __m128 Rcp(__m128 x) {
  if constexpr (kR == Recip::kRefined) return simd::RcpRefined(x);
  return _mm_rcp_ps(x);
}

// ---- 32f ----------------------------------------------------------------------------------------

// Four pixels of kCh floats to the three channel vectors / back (AC4: the fourth element of
// each destination pixel is read and written back unchanged).
template <int kCh>
inline void LoadPixels4F(const float* p, __m128 c[3]) {
  if constexpr (kCh == 3) {
    simd::Deinterleave3F(simd::LoadF4(p), simd::LoadF4(p + 4), simd::LoadF4(p + 8), c[0], c[1],
                         c[2]);
  } else {
    __m128 v0 = simd::LoadF4(p), v1 = simd::LoadF4(p + 4), v2 = simd::LoadF4(p + 8),
           v3 = simd::LoadF4(p + 12);
    simd::Transpose4F(v0, v1, v2, v3);
    c[0] = v0;
    c[1] = v1;
    c[2] = v2;
  }
}
template <int kCh>
inline void StorePixels4F(float* p, const __m128 c[3]) {
  if constexpr (kCh == 3) {
    __m128 v0, v1, v2;
    simd::Interleave3F(c[0], c[1], c[2], v0, v1, v2);
    simd::StoreF4(p, v0);
    simd::StoreF4(p + 4, v1);
    simd::StoreF4(p + 8, v2);
  } else {
    __m128 k0 = simd::LoadF4(p), k1 = simd::LoadF4(p + 4), k2 = simd::LoadF4(p + 8),
           k3 = simd::LoadF4(p + 12);
    simd::Transpose4F(k0, k1, k2, k3);  // k3: the fourth elements as found
    __m128 v0 = c[0], v1 = c[1], v2 = c[2];
    simd::Transpose4F(v0, v1, v2, k3);
    simd::StoreF4(p, v0);
    simd::StoreF4(p + 4, v1);
    simd::StoreF4(p + 8, v2);
    simd::StoreF4(p + 12, k3);
  }
}

// 32f row: blocks of 4 pixels through Body, the last w mod 4 one at a time through Tail.
template <int kCh, class Body, class Tail = Body>
inline void FloatPixelRow(const float* src, float* dst, int width) {
  ptrdiff_t x = 0;
  for (; x + 4 <= width; x += 4) {
    __m128 c[3];
    LoadPixels4F<kCh>(src + x * kCh, c);
    Body::Apply(c);
    StorePixels4F<kCh>(dst + x * kCh, c);
  }
  for (; x < width; ++x) {
    const float* s = src + x * kCh;
    float* d = dst + x * kCh;
    __m128 c[3] = {simd::LoadF1(s), simd::LoadF1(s + 1), simd::LoadF1(s + 2)};
    Tail::Apply(c);
    simd::StoreF1(d, c[0]);
    simd::StoreF1(d + 1, c[1]);
    simd::StoreF1(d + 2, c[2]);
  }
}

// ---- 16u and 16s -----------------------------------------------------------------------------

// The unsigned working value of a 16-bit element: itself, or +32768 for 16s (bit 15 flipped).
template <class T>
inline __m128i WorkingWords(__m128i w) {
  if constexpr (std::is_signed_v<T>) return _mm_xor_si128(w, _mm_set1_epi16(-32768));
  return w;
}

// Float lanes to int32 lanes by the rounding kRounding.
template <Rounding kRounding>
inline __m128i ToI32x4(__m128 v) {
  if constexpr (kRounding == Rounding::kTrunc) return simd::TruncToI32x4(v);
  return simd::CurrentToI32x4(v);
}
// Clamps a form's float results to 0..65535 (NaN to 0) and converts them by its rounding.
template <Rounding kRounding>
inline __m128i ToWorkingInt(__m128 v) {
  return ToI32x4<kRounding>(simd::ClampNanToLow(v, _mm_setzero_ps(), _mm_set1_ps(65535.0f)));
}

template <class T, int kCh>
inline void LoadPixels4W(const T* p, __m128 c[3]) {
  if constexpr (kCh == 3) {
    const __m128i a = WorkingWords<T>(simd::Load16(p));
    const __m128i b = WorkingWords<T>(simd::Load8(p + 8));
    simd::Deinterleave3F(simd::U16LoToF(a), simd::U16HiToF(a), simd::U16LoToF(b), c[0], c[1], c[2]);
  } else {
    const __m128i a = WorkingWords<T>(simd::Load16(p));
    const __m128i b = WorkingWords<T>(simd::Load16(p + 8));
    __m128 v0 = simd::U16LoToF(a), v1 = simd::U16HiToF(a), v2 = simd::U16LoToF(b),
           v3 = simd::U16HiToF(b);
    simd::Transpose4F(v0, v1, v2, v3);
    c[0] = v0;
    c[1] = v1;
    c[2] = v2;
  }
}

// Stores working values 0..65535 of four pixels (16s: minus 32768).
template <class T, int kCh>
inline void StorePixels4W(T* p, __m128i r0, __m128i r1, __m128i r2) {
  const __m128i flip = std::is_signed_v<T> ? _mm_set1_epi16(-32768) : _mm_setzero_si128();
  if constexpr (kCh == 3) {
    __m128i v0, v1, v2;
    simd::Interleave3I(r0, r1, r2, v0, v1, v2);
    simd::Store16(p, _mm_xor_si128(simd::PackU16(v0, v1), flip));
    simd::Store8(p + 8, _mm_xor_si128(simd::PackU16(v2, v2), flip));
  } else {
    __m128i r3 = _mm_setzero_si128();
    simd::Transpose4I(r0, r1, r2, r3);
    const __m128i keep = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i lo = _mm_xor_si128(simd::PackU16(r0, r1), flip);
    const __m128i hi = _mm_xor_si128(simd::PackU16(r2, r3), flip);
    const __m128i d0 = simd::Load16(p), d1 = simd::Load16(p + 8);
    simd::Store16(p, _mm_or_si128(_mm_andnot_si128(keep, lo), _mm_and_si128(keep, d0)));
    simd::Store16(p + 8, _mm_or_si128(_mm_andnot_si128(keep, hi), _mm_and_si128(keep, d1)));
  }
}

// 16u/16s row (T = Mox16u or Mox16s): blocks of 4 pixels through Body, the last w mod 4 through
// Tail; results clamped to the working range 0..65535 and converted by each form's rounding.
template <class T, int kCh, class Body, class Tail = Body>
inline void Word16PixelRow(const T* src, T* dst, int width) {
  ptrdiff_t x = 0;
  for (; x + 4 <= width; x += 4) {
    __m128 c[3];
    LoadPixels4W<T, kCh>(src + x * kCh, c);
    Body::Apply(c);
    StorePixels4W<T, kCh>(dst + x * kCh, ToWorkingInt<Body::kRounding>(c[0]),
                          ToWorkingInt<Body::kRounding>(c[1]), ToWorkingInt<Body::kRounding>(c[2]));
  }
  constexpr int kOffset = std::is_signed_v<T> ? 32768 : 0;
  for (; x < width; ++x) {
    const T* s = src + x * kCh;
    T* d = dst + x * kCh;
    __m128 c[3];
    for (int k = 0; k < 3; ++k)
      c[k] = _mm_cvtsi32_ss(_mm_setzero_ps(), int(simd::LoadElem<T>(s + k)) + kOffset);
    Tail::Apply(c);
    for (int k = 0; k < 3; ++k) {
      const int r = _mm_cvtsi128_si32(ToWorkingInt<Tail::kRounding>(c[k]));
      simd::StoreElem<T>(d + k, static_cast<T>(r - kOffset));
    }
  }
}

// ---- 8u ----------------------------------------------------------------------------------------

// Fourth-element keeping store of AC4 pixels: output bytes out0 .. out0 + 15 of four-byte
// pixels taken from a register holding channel 0 in bytes 0..7 and channel 1 in bytes 8..15
// (Scatter::kChannels01), or channel 2 in bytes 0..7 (Scatter::kChannel2); the other bytes zero.
enum class Scatter { kChannels01, kChannel2 };
constexpr simd::ByteMask ScatterAC4Mask(int out0, Scatter from) {
  const bool second = from == Scatter::kChannel2;
  simd::ByteMask m{};
  for (int i = 0; i < 16; ++i) {
    const int j = out0 + i, px = j / 4, ch = j % 4;
    int8_t v = -128;
    if (!second && ch == 0) v = static_cast<int8_t>(px);
    if (!second && ch == 1) v = static_cast<int8_t>(8 + px);
    if (second && ch == 2) v = static_cast<int8_t>(px);
    m.b[i] = v;
  }
  return m;
}
template <int kOut0, Scatter kFrom>
inline constexpr simd::ByteMask kScatterAC4 = ScatterAC4Mask(kOut0, kFrom);

// Eight C3 pixels (exactly 24 bytes) to three vectors of eight 16-bit lanes, and back with
// unsigned saturation to 0..255.
inline void LoadPixels8C3(const uint8_t* p, __m128i c[3]) {
  const __m128i v[2] = {simd::Load16(p), simd::Load8(p + 16)};
  c[0] = simd::GatherChannel<3, 0, 0>(v);
  c[1] = simd::GatherChannel<3, 1, 0>(v);
  c[2] = simd::GatherChannel<3, 2, 0>(v);
}
inline void StorePixels8C3(uint8_t* p, const __m128i c[3]) {
  simd::Merge3Lanes8(p, c[0], c[1], c[2]);
}
// Four (kPixels 4: exactly 16 bytes) or eight AC4 pixels; the fourth bytes of the destination
// are stored back as loaded.
template <int kPixels>
inline void LoadPixelsAC4(const uint8_t* p, __m128i c[3]) {
  const __m128i v[2] = {simd::Load16(p), kPixels == 8 ? simd::Load16(p + 16) : simd::Zero()};
  c[0] = simd::GatherChannel<4, 0, 0>(v);
  c[1] = simd::GatherChannel<4, 1, 0>(v);
  c[2] = simd::GatherChannel<4, 2, 0>(v);
}
template <int kPixels>
inline void StorePixelsAC4(uint8_t* p, const __m128i c[3]) {
  const __m128i b01 = simd::PackU8(c[0], c[1]);
  const __m128i b2 = simd::PackU8(c[2], c[2]);
  const __m128i keep = simd::Set32(static_cast<int32_t>(0xFF000000u));
  const __m128i lo = _mm_or_si128(simd::Shuffle(b01, kScatterAC4<0, Scatter::kChannels01>),
                                  simd::Shuffle(b2, kScatterAC4<0, Scatter::kChannel2>));
  simd::Store16(p, _mm_or_si128(lo, _mm_and_si128(keep, simd::Load16(p))));
  if constexpr (kPixels == 8) {
    const __m128i hi = _mm_or_si128(simd::Shuffle(b01, kScatterAC4<16, Scatter::kChannels01>),
                                    simd::Shuffle(b2, kScatterAC4<16, Scatter::kChannel2>));
    simd::Store16(p + 16, _mm_or_si128(hi, _mm_and_si128(keep, simd::Load16(p + 16))));
  }
}

// 8u row: the first w rounded down to a multiple of 8 (C3) or 4 (AC4) pixels through
// Form::Body, the others through Form::Tail; results saturated to 0..255.
template <int kCh, class Form>
inline void BytePixelRow(const uint8_t* src, uint8_t* dst, int width) {
  ptrdiff_t x = 0;
  if constexpr (kCh == 3) {
    const int bodyEnd = WholeBlocks<8>(width);
    for (; x < bodyEnd; x += 8) {
      __m128i c[3];
      LoadPixels8C3(src + 3 * x, c);
      Form::Body(c);
      StorePixels8C3(dst + 3 * x, c);
    }
  } else {
    const int bodyEnd = WholeBlocks<4>(width);
    for (; x + 8 <= bodyEnd; x += 8) {
      __m128i c[3];
      LoadPixelsAC4<8>(src + 4 * x, c);
      Form::Body(c);
      StorePixelsAC4<8>(dst + 4 * x, c);
    }
    if (x < bodyEnd) {
      __m128i c[3];
      LoadPixelsAC4<4>(src + 4 * x, c);
      Form::Body(c);
      StorePixelsAC4<4>(dst + 4 * x, c);
      x += 4;
    }
  }
  for (; x < width; ++x) {
    const uint8_t* s = src + kCh * x;
    uint8_t* d = dst + kCh * x;
    const int in[3] = {s[0], s[1], s[2]};
    int out[3];
    Form::Tail(in, out);
    d[0] = static_cast<uint8_t>(ClampToByte(out[0]));
    d[1] = static_cast<uint8_t>(ClampToByte(out[1]));
    d[2] = static_cast<uint8_t>(ClampToByte(out[2]));
  }
}

}  // namespace models
}  // namespace mox

#endif
