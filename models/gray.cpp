// Colour to grey (weighted sums of the first three channels) and grey to colour (replication).
//
// - 8u: Q15 weights (MakeGrayQ15). Block pixels (C3: the first w - w mod 4, AC4: the first
//   w - w mod 8) take the block formula (GrayBlockPixel; GrayBlockLanes on vectors), the other
//   pixels the per-pixel formula (GrayPixel); results saturate to 0..255. Weights outside
//   0 <= k <= 65535 (negative, or 2 and above) go through the scalar forms of both formulas.
// - 16u/16s/32f: s = (w0 x0 + w1 x1) + w2 x2 in single precision (GraySum); 16-bit results are
//   clamped in float to the working range and converted under the caller's rounding mode (16s:
//   inputs +32768, results -32768); 32f results are stored as they are.
// - 64f: the same sum in double precision, the C3 form with the pair order of
//   ColorToGrayRow_64f. Byte pitches.
// - GrayToRGB: bit copies of the grey element into three channels (and alpha into the fourth);
//   byte pitches; the row kernel converts the first w - w mod 4 pixels, the export the rest.
#include <tmmintrin.h>

#include <cstdint>
#include <type_traits>

#include "common/float_simd.h"
#include "common/rows.h"
#include "common/scalar.h"
#include "common/simd.h"
#include "frame/impl.h"
#include "models/model_frame.h"
#include "models/model_rows.h"

namespace mox {
namespace models {
namespace {

// The default weights (R, G, B stored in this order).
constexpr float kGrayDefault[3] = {0.299f, 0.587f, 0.114f};

// ---- 8u ----------------------------------------------------------------------------------------

// Q15 weights: trunc(w * 32768 + 0.5) formed in double. The real value is kept (no 16-bit
// wrap); beyond +-2^40 it is held at +-2^40, and a NaN weight counts as 0.
struct GrayQ15 {
  int64_t k[3];
  bool fast;  // every k in 0..65535: the vector form applies
};

inline GrayQ15 MakeGrayQ15(const float* weights) {
  GrayQ15 q{};
  q.fast = true;
  for (int i = 0; i < 3; ++i) {
    const double w = weights != nullptr ? double(weights[i]) : double(kGrayDefault[i]);
    double v = w * 32768.0 + 0.5;
    if (!(v == v)) v = 0.0;
    const double lim = 1099511627776.0;  // 2^40
    v = v < -lim ? -lim : (v > lim ? lim : v);
    q.k[i] = _mm_cvttsd_si64(_mm_set_sd(v));
    if (q.k[i] < 0 || q.k[i] > 65535) q.fast = false;
  }
  return q;
}

inline int64_t FloorShift(int64_t v, int s) { return v >> s; }  // arithmetic: floor

// The block formula: (floor(x0 k0 / 256) + floor(x1 k1 / 256) + floor(x2 k2 / 256) + 64) >> 7.
inline uint8_t GrayBlockPixel(const uint8_t* s, const GrayQ15& q) {
  int64_t sum = 64;
  for (int i = 0; i < 3; ++i) sum += FloorShift(int64_t(s[i]) * q.k[i], 8);
  return uint8_t(ClampToByte(FloorShift(sum, 7)));
}
// The per-pixel formula: (x0 k0 + x1 k1 + x2 k2 + 16384) >> 15.
inline uint8_t GrayPixel(const uint8_t* s, const GrayQ15& q) {
  const int64_t sum = int64_t(s[0]) * q.k[0] + int64_t(s[1]) * q.k[1] + int64_t(s[2]) * q.k[2];
  return uint8_t(ClampToByte(FloorShift(sum + 16384, 15)));
}

// Eight block pixels from their channels as 256 x in 16-bit lanes: pmulhuw by k gives
// floor(x k / 256); the three products and 64 are added with unsigned saturation and shifted by
// 7 (16-bit lanes 0..511; the pack to bytes saturates them to 0..255).
inline __m128i GrayBlockLanes(const __m128i c[3], const __m128i k[3]) {
  __m128i s = _mm_adds_epu16(simd::MulHiU(c[0], k[0]), simd::MulHiU(c[1], k[1]));
  s = _mm_adds_epu16(s, simd::MulHiU(c[2], k[2]));
  return _mm_srli_epi16(_mm_adds_epu16(s, simd::Set16(64)), 7);
}
inline __m128i GrayBlock8(const __m128i c[3], const __m128i k[3]) {
  const __m128i l = GrayBlockLanes(c, k);
  return simd::PackU8(l, l);
}
// Channels 0..2 of pixels kFirst .. kFirst + 7 of the run in v as 16-bit lanes holding 256 x.
template <int kCh, int kFirst>
inline void GatherTimes256(const __m128i* v, __m128i c[3]) {
  c[0] = simd::GatherChannel<kCh, 0, kFirst, simd::kHighByte>(v);
  c[1] = simd::GatherChannel<kCh, 1, kFirst, simd::kHighByte>(v);
  c[2] = simd::GatherChannel<kCh, 2, kFirst, simd::kHighByte>(v);
}

template <int kCh>
void ColorToGrayRow_8u(const Mox8u* src, Mox8u* dst, int width, const GrayQ15& q) {
  const int blockEnd = kCh == 3 ? WholeBlocks<4>(width) : WholeBlocks<8>(width);
  ptrdiff_t x = 0;
  if (q.fast) {
    const __m128i k[3] = {simd::Set16(int(q.k[0])), simd::Set16(int(q.k[1])),
                          simd::Set16(int(q.k[2]))};
    for (; x + 16 <= blockEnd; x += 16) {
      const uint8_t* s = src + kCh * x;
      __m128i v[4] = {simd::Load16(s), simd::Load16(s + 16), simd::Load16(s + 32),
                      kCh == 4 ? simd::Load16(s + 48) : simd::Zero()};
      __m128i lo[3], hi[3];
      GatherTimes256<kCh, 0>(v, lo);
      GatherTimes256<kCh, 8>(v, hi);
      simd::Store16(dst + x, simd::PackU8(GrayBlockLanes(lo, k), GrayBlockLanes(hi, k)));
    }
    for (; x + 8 <= blockEnd; x += 8) {
      const uint8_t* s = src + kCh * x;
      const __m128i v[2] = {simd::Load16(s), kCh == 4 ? simd::Load16(s + 16) : simd::Load8(s + 16)};
      __m128i c[3];
      GatherTimes256<kCh, 0>(v, c);
      simd::Store8(dst + x, GrayBlock8(c, k));
    }
    if (x < blockEnd) {  // C3 only: one block of 4 pixels, exactly 12 bytes read
      const uint8_t* s = src + kCh * x;
      const __m128i v[2] = {_mm_unpacklo_epi64(simd::Load8(s), simd::Load4(s + 8)), simd::Zero()};
      __m128i c[3];
      GatherTimes256<kCh, 0>(v, c);
      simd::Store4(dst + x, GrayBlock8(c, k));
      x += 4;
    }
  } else {
    for (; x < blockEnd; ++x) dst[x] = GrayBlockPixel(src + kCh * x, q);
  }
  for (; x < width; ++x) dst[x] = GrayPixel(src + kCh * x, q);
}

template <int kCh>
MoxResult ColorToGray8u(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch, MoxImageSize size,
                        const Mox32f* weights) {
  if (const MoxResult r = CheckModelArgs(src, dst, size)) return r;
  const GrayQ15 q = MakeGrayQ15(weights);
  ModelDriver(src, srcPitch, dst, dstPitch, size.width, size.height,
              [&](const Mox8u* s, Mox8u* d, int w) { ColorToGrayRow_8u<kCh>(s, d, w, q); });
  return moxOk;
}

// ---- 16u, 16s, 32f -----------------------------------------------------------------------------

// The weights as four-lane vectors, prepared once per call.
struct GrayWeights32f {
  __m128 w[3];
};
inline GrayWeights32f MakeGrayWeights(const float* weights) {
  const float* src = weights != nullptr ? weights : kGrayDefault;
  return {{_mm_set1_ps(src[0]), _mm_set1_ps(src[1]), _mm_set1_ps(src[2])}};
}
// s = (w0 x0 + w1 x1) + w2 x2, lane-wise.
inline __m128 GraySum(const __m128 c[3], const GrayWeights32f& g) {
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(g.w[0], c[0]), _mm_mul_ps(g.w[1], c[1])),
                    _mm_mul_ps(g.w[2], c[2]));
}

template <class T, int kCh>
void ColorToGrayRow_16(const T* src, T* dst, int width, const GrayWeights32f& g) {
  const __m128i flip = std::is_signed_v<T> ? simd::Set16(-32768) : simd::Zero();
  ptrdiff_t x = 0;
  for (; x + 4 <= width; x += 4) {
    __m128 c[3];
    LoadPixels4W<T, kCh>(src + kCh * x, c);
    const __m128i r = ToWorkingInt<Rounding::kCurrent>(GraySum(c, g));
    simd::Store8(dst + x, _mm_xor_si128(simd::PackU16(r, r), flip));
  }
  constexpr int kOffset = std::is_signed_v<T> ? 32768 : 0;
  for (; x < width; ++x) {
    const T* s = src + kCh * x;
    __m128 c[3];
    for (int k = 0; k < 3; ++k)
      c[k] = _mm_cvtsi32_ss(_mm_setzero_ps(), int(simd::LoadElem<T>(s + k)) + kOffset);
    const int r = _mm_cvtsi128_si32(ToWorkingInt<Rounding::kCurrent>(GraySum(c, g)));
    simd::StoreElem<T>(dst + x, static_cast<T>(r - kOffset));
  }
}

template <int kCh>
void ColorToGrayRow_32f(const Mox32f* src, Mox32f* dst, int width, const GrayWeights32f& g) {
  ptrdiff_t x = 0;
  for (; x + 4 <= width; x += 4) {
    __m128 c[3];
    LoadPixels4F<kCh>(src + kCh * x, c);
    simd::StoreF4(dst + x, GraySum(c, g));
  }
  for (; x < width; ++x) {
    const float* s = src + kCh * x;
    const __m128 c[3] = {simd::LoadF1(s), simd::LoadF1(s + 1), simd::LoadF1(s + 2)};
    simd::StoreF1(dst + x, GraySum(c, g));
  }
}

template <class T, int kCh>
MoxResult ColorToGrayFloat(const T* src, int srcPitch, T* dst, int dstPitch, MoxImageSize size,
                           const Mox32f* weights) {
  if (const MoxResult r = CheckModelArgs(src, dst, size)) return r;
  const GrayWeights32f g = MakeGrayWeights(weights);
  ModelDriver(src, ElementPitch<T>(srcPitch), dst, ElementPitch<T>(dstPitch), size.width,
              size.height, [&](const T* s, T* d, int w) {
                if constexpr (std::is_same_v<T, Mox32f>)
                  ColorToGrayRow_32f<kCh>(s, d, w, g);
                else
                  ColorToGrayRow_16<T, kCh>(s, d, w, g);
              });
  return moxOk;
}

// ---- 64f ---------------------------------------------------------------------------------------

struct GrayWeights64f {
  double w[3];
};

// y = (w0 x0 + w1 x1) + w2 x2 in double.
inline double GraySum64(const double* s, const GrayWeights64f& g) {
  const double x0 = simd::LoadElem<double>(s), x1 = simd::LoadElem<double>(s + 1),
               x2 = simd::LoadElem<double>(s + 2);
  const double a = g.w[0] * x0, b = g.w[1] * x1, c = g.w[2] * x2;
  const double ab = a + b;
  return ab + c;
}

// One row (rows at any byte address). C3: the pixels p + 1, p + 3, ..., p + m - 1 are summed in
// the order (w2 x2 + w1 x1) + w0 x0, with p = 1 when the destination row address is 8 or more
// modulo 16, else 0, and m = (width - p) rounded down to a multiple of 4; all other pixels, and
// every AC4 pixel, in the order (w0 x0 + w1 x1) + w2 x2. Pairs go through two-lane vectors.
template <int kCh>
void ColorToGrayRow_64f(const Mox64f* src, Mox64f* dst, int width, const GrayWeights64f& g) {
  ptrdiff_t x = 0, pairEnd = 0;
  __m128d wa, wb, wc;
  if constexpr (kCh == 3) {
    const int p = (reinterpret_cast<uintptr_t>(dst) & 15) >= 8 ? 1 : 0;
    if (p == 1 && width >= 1) simd::StoreElem<double>(dst, GraySum64(src, g));
    x = p;
    pairEnd = p + ((width - p) & ~3);
    wa = _mm_setr_pd(g.w[0], g.w[2]);  // lane 0 the first order, lane 1 the second
    wb = _mm_set1_pd(g.w[1]);
    wc = _mm_setr_pd(g.w[2], g.w[0]);
  } else {
    pairEnd = WholeBlocks<2>(width);
    wa = _mm_set1_pd(g.w[0]);
    wb = _mm_set1_pd(g.w[1]);
    wc = _mm_set1_pd(g.w[2]);
  }
  for (; x < pairEnd; x += 2) {
    const double* s = src + kCh * x;
    __m128d a, b, c;
    if constexpr (kCh == 3) {
      const __m128d v0 = simd::LoadD2(s), v1 = simd::LoadD2(s + 2), v2 = simd::LoadD2(s + 4);
      a = _mm_shuffle_pd(v0, v2, 2);  // x0 of the first pixel, x2 of the second
      b = _mm_shuffle_pd(v0, v2, 1);  // x1, x1
      c = v1;                         // x2 of the first pixel, x0 of the second
    } else {
      const __m128d v0 = simd::LoadD2(s), v1 = simd::LoadD2(s + 2), v2 = simd::LoadD2(s + 4),
                    v3 = simd::LoadD2(s + 6);
      a = _mm_unpacklo_pd(v0, v2);
      b = _mm_unpackhi_pd(v0, v2);
      c = _mm_unpacklo_pd(v1, v3);
    }
    const __m128d y =
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(wa, a), _mm_mul_pd(wb, b)), _mm_mul_pd(wc, c));
    simd::StoreD2(dst + x, y);
  }
  for (; x < width; ++x) simd::StoreElem<double>(dst + x, GraySum64(src + kCh * x, g));
}

template <int kCh>
MoxResult ColorToGray64f(const Mox64f* src, int srcPitch, Mox64f* dst, int dstPitch,
                         MoxImageSize size, const Mox64f* weights) {
  if (const MoxResult r = CheckModelArgs(src, dst, size)) return r;
  GrayWeights64f g;
  for (int i = 0; i < 3; ++i)
    g.w[i] = weights != nullptr ? simd::LoadElem<double>(weights + i) : double(kGrayDefault[i]);
  for (int y = 0; y < size.height; ++y)
    ColorToGrayRow_64f<kCh>(ByteRowAt(src, y, srcPitch), ByteRowAt(dst, y, dstPitch), size.width,
                            g);
  return moxOk;
}

// ---- grey to colour ----------------------------------------------------------------------------

// The destination pixels: three channels (C1C3), or four with the alpha value in the fourth
// (C1C4).
enum class Alpha { kNone, kFill };

// 8u: 16, 8 and 4 pixels per step (exactly their bytes read and written).
template <Alpha kA>
void GrayToRGBRow_8u(const Mox8u* src, Mox8u* dst, int width4, Mox8u alpha) {
  constexpr bool kAlpha = kA == Alpha::kFill;
  constexpr int kCh = kAlpha ? 4 : 3;
  const __m128i a = simd::Set8(alpha);
  ptrdiff_t x = 0;
  auto expand = [&](__m128i g, __m128i o[4]) {  // 16 grey bytes to 48 or 64 bytes
    if constexpr (kAlpha) {
      simd::Interleave4x16(g, g, g, a, o);
    } else {
      o[0] = _mm_shuffle_epi8(g, _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5));
      o[1] = _mm_shuffle_epi8(g, _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10));
      o[2] = _mm_shuffle_epi8(
          g, _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15));
    }
  };
  for (; x + 16 <= width4; x += 16) {
    __m128i o[4];
    expand(simd::Load16(src + x), o);
    for (int k = 0; k < kCh; ++k) simd::Store16(dst + kCh * x + 16 * k, o[k]);
  }
  for (; x + 8 <= width4; x += 8) {
    __m128i o[4];
    expand(simd::Load8(src + x), o);
    simd::Store16(dst + kCh * x, o[0]);
    if constexpr (kAlpha)
      simd::Store16(dst + kCh * x + 16, o[1]);
    else
      simd::Store8(dst + kCh * x + 16, o[1]);
  }
  for (; x + 4 <= width4; x += 4) {
    __m128i o[4];
    expand(simd::Load4(src + x), o);
    if constexpr (kAlpha) {
      simd::Store16(dst + kCh * x, o[0]);
    } else {
      simd::Store8(dst + kCh * x, o[0]);
      simd::Store4(dst + kCh * x + 8, _mm_srli_si128(o[0], 8));
    }
  }
}

// 16u: C1C3 8 and 4 pixels per step, C1C4 4 pixels per step.
template <Alpha kA>
void GrayToRGBRow_16u(const Mox16u* src, Mox16u* dst, int width4, Mox16u alpha) {
  ptrdiff_t x = 0;
  if constexpr (kA == Alpha::kFill) {
    const __m128i a = simd::Set16(alpha);
    for (; x + 4 <= width4; x += 4) {
      const __m128i g = simd::Load8(src + x);
      const __m128i gg = _mm_unpacklo_epi16(g, g), ga = _mm_unpacklo_epi16(g, a);
      simd::Store16(dst + 4 * x, _mm_unpacklo_epi32(gg, ga));
      simd::Store16(dst + 4 * x + 8, _mm_unpackhi_epi32(gg, ga));
    }
  } else {
    const __m128i m0 = _mm_setr_epi8(0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 4, 5, 4, 5);
    const __m128i m1 = _mm_setr_epi8(4, 5, 6, 7, 6, 7, 6, 7, 8, 9, 8, 9, 8, 9, 10, 11);
    const __m128i m2 =
        _mm_setr_epi8(10, 11, 10, 11, 12, 13, 12, 13, 12, 13, 14, 15, 14, 15, 14, 15);
    for (; x + 8 <= width4; x += 8) {
      const __m128i g = simd::Load16(src + x);
      simd::Store16(dst + 3 * x, _mm_shuffle_epi8(g, m0));
      simd::Store16(dst + 3 * x + 8, _mm_shuffle_epi8(g, m1));
      simd::Store16(dst + 3 * x + 16, _mm_shuffle_epi8(g, m2));
    }
    for (; x + 4 <= width4; x += 4) {
      const __m128i g = simd::Load8(src + x);
      simd::Store16(dst + 3 * x, _mm_shuffle_epi8(g, m0));
      simd::Store8(dst + 3 * x + 8, _mm_shuffle_epi8(g, m1));
    }
  }
}

// 32f (moved as 32-bit integers: no float operation touches the bits): C1C3 4 pixels per
// step, C1C4 4 pixels per step.
template <Alpha kA>
void GrayToRGBRow_32f(const Mox32f* src, Mox32f* dst, int width4, uint32_t alphaBits) {
  const __m128i a = simd::Set32(int32_t(alphaBits));
  for (ptrdiff_t x = 0; x + 4 <= width4; x += 4) {
    const __m128i g = simd::Load16(src + x);
    if constexpr (kA == Alpha::kFill) {
      const __m128i gg0 = _mm_unpacklo_epi32(g, g), ga0 = _mm_unpacklo_epi32(g, a);
      const __m128i gg1 = _mm_unpackhi_epi32(g, g), ga1 = _mm_unpackhi_epi32(g, a);
      simd::Store16(dst + 4 * x, _mm_unpacklo_epi64(gg0, ga0));
      simd::Store16(dst + 4 * x + 4, _mm_unpackhi_epi64(gg0, ga0));
      simd::Store16(dst + 4 * x + 8, _mm_unpacklo_epi64(gg1, ga1));
      simd::Store16(dst + 4 * x + 12, _mm_unpackhi_epi64(gg1, ga1));
    } else {
      simd::Store16(dst + 3 * x, _mm_shuffle_epi32(g, _MM_SHUFFLE(1, 0, 0, 0)));
      simd::Store16(dst + 3 * x + 4, _mm_shuffle_epi32(g, _MM_SHUFFLE(2, 2, 1, 1)));
      simd::Store16(dst + 3 * x + 8, _mm_shuffle_epi32(g, _MM_SHUFFLE(3, 3, 3, 2)));
    }
  }
}

// The grey-to-colour kernel of each element type.
template <Alpha kA, class E, class Bits>
void GrayToRGBRow(const E* s, E* d, int w4, Bits alphaBits) {
  if constexpr (std::is_same_v<E, Mox8u>)
    GrayToRGBRow_8u<kA>(s, d, w4, alphaBits);
  else if constexpr (std::is_same_v<E, Mox16u>)
    GrayToRGBRow_16u<kA>(s, d, w4, alphaBits);
  else
    GrayToRGBRow_32f<kA>(s, d, w4, alphaBits);
}

// The export's own rows: the kernel on the first w - w mod 4 pixels, then the last w mod 4
// pixels copied element by element. Element type E is moved as the unsigned integer Bits (the
// alpha value too, as the bits of its type).
template <Alpha kA, class E, class Bits>
MoxResult GrayToColor(const E* src, int srcPitch, E* dst, int dstPitch, MoxImageSize size,
                      Bits alphaBits) {
  constexpr int kCh = kA == Alpha::kFill ? 4 : 3;
  if (const MoxResult r = CheckModelArgs(src, dst, size)) return r;
  const int w4 = size.width - size.width % 4;
  for (int y = 0; y < size.height; ++y) {
    const E* s = ByteRowAt(src, y, srcPitch);
    E* d = ByteRowAt(dst, y, dstPitch);
    GrayToRGBRow<kA>(s, d, w4, alphaBits);
    for (ptrdiff_t x = w4; x < size.width; ++x) {
      const Bits g = simd::LoadElem<Bits>(s + x);
      for (int k = 0; k < 3; ++k) simd::StoreElem<Bits>(d + kCh * x + k, g);
      if constexpr (kCh == 4) simd::StoreElem<Bits>(d + 4 * x + 3, alphaBits);
    }
  }
  return moxOk;
}

// Colour to grey in every type: the weights (nullptr: the default ones) prepared once, then the
// rows.
template <class T, int kCh, class W>
MoxResult ColorToGray(const T* src, int srcPitch, T* dst, int dstPitch, MoxImageSize size,
                      const W* weights) {
  if constexpr (std::is_same_v<T, Mox8u>)
    return ColorToGray8u<kCh>(src, srcPitch, dst, dstPitch, size, weights);
  else if constexpr (std::is_same_v<T, Mox64f>)
    return ColorToGray64f<kCh>(src, srcPitch, dst, dstPitch, size, weights);
  else
    return ColorToGrayFloat<T, kCh>(src, srcPitch, dst, dstPitch, size, weights);
}

}  // namespace
}  // namespace models
}  // namespace mox

using namespace mox::models;

// ---- colour to grey (the 64f exports: one implementation for both code-path slots) -------------

#define MOX_COLOR_TO_GRAY(name, T, kCh, W)                                         \
  MoxResult mox::impl::name(const T* src, int srcPitch, T* dst, int dstPitch,      \
                            MoxImageSize regionSize, const W* weights) {           \
    return ColorToGray<T, kCh>(src, srcPitch, dst, dstPitch, regionSize, weights); \
  }
#define MOX_RGB_TO_GRAY(name, T, kCh)                                         \
  MoxResult mox::impl::name(const T* src, int srcPitch, T* dst, int dstPitch, \
                            MoxImageSize regionSize) {                        \
    return ColorToGray<T, kCh>(src, srcPitch, dst, dstPitch, regionSize,      \
                               static_cast<const Mox32f*>(nullptr));          \
  }

MOX_COLOR_TO_GRAY(moxiColorToGray_8u_C3C1R, Mox8u, 3, Mox32f)
MOX_COLOR_TO_GRAY(moxiColorToGray_8u_AC4C1R, Mox8u, 4, Mox32f)
MOX_RGB_TO_GRAY(moxiRGBToGray_8u_C3C1R, Mox8u, 3)
MOX_RGB_TO_GRAY(moxiRGBToGray_8u_AC4C1R, Mox8u, 4)
MOX_COLOR_TO_GRAY(moxiColorToGray_16u_C3C1R, Mox16u, 3, Mox32f)
MOX_COLOR_TO_GRAY(moxiColorToGray_16u_AC4C1R, Mox16u, 4, Mox32f)
MOX_RGB_TO_GRAY(moxiRGBToGray_16u_C3C1R, Mox16u, 3)
MOX_RGB_TO_GRAY(moxiRGBToGray_16u_AC4C1R, Mox16u, 4)
MOX_COLOR_TO_GRAY(moxiColorToGray_16s_C3C1R, Mox16s, 3, Mox32f)
MOX_COLOR_TO_GRAY(moxiColorToGray_16s_AC4C1R, Mox16s, 4, Mox32f)
MOX_RGB_TO_GRAY(moxiRGBToGray_16s_C3C1R, Mox16s, 3)
MOX_RGB_TO_GRAY(moxiRGBToGray_16s_AC4C1R, Mox16s, 4)
MOX_COLOR_TO_GRAY(moxiColorToGray_32f_C3C1R, Mox32f, 3, Mox32f)
MOX_COLOR_TO_GRAY(moxiColorToGray_32f_AC4C1R, Mox32f, 4, Mox32f)
MOX_RGB_TO_GRAY(moxiRGBToGray_32f_C3C1R, Mox32f, 3)
MOX_RGB_TO_GRAY(moxiRGBToGray_32f_AC4C1R, Mox32f, 4)
MOX_COLOR_TO_GRAY(moxiColorToGray_64f_C3C1R, Mox64f, 3, Mox64f)
MOX_COLOR_TO_GRAY(moxiColorToGray_64f_AC4C1R, Mox64f, 4, Mox64f)

#undef MOX_COLOR_TO_GRAY
#undef MOX_RGB_TO_GRAY

// ---- grey to colour (one implementation for both code-path slots) -------------------------------

// The C1C3 exports, and the C1C4 exports with the alpha value in the fourth element.
#define MOX_GRAY_TO_RGB(name, T, Bits)                                                   \
  MoxResult mox::impl::name(const T* src, int srcPitch, T* dst, int dstPitch,            \
                            MoxImageSize regionSize) {                                   \
    return GrayToColor<Alpha::kNone>(src, srcPitch, dst, dstPitch, regionSize, Bits(0)); \
  }
#define MOX_GRAY_TO_RGBA(name, T, Bits)                                        \
  MoxResult mox::impl::name(const T* src, int srcPitch, T* dst, int dstPitch,  \
                            MoxImageSize regionSize, T alpha) {                \
    return GrayToColor<Alpha::kFill>(src, srcPitch, dst, dstPitch, regionSize, \
                                     simd::LoadElem<Bits>(&alpha));            \
  }

MOX_GRAY_TO_RGB(moxiGrayToRGB_8u_C1C3R, Mox8u, uint8_t)
MOX_GRAY_TO_RGBA(moxiGrayToRGB_8u_C1C4R, Mox8u, uint8_t)
MOX_GRAY_TO_RGB(moxiGrayToRGB_16u_C1C3R, Mox16u, uint16_t)
MOX_GRAY_TO_RGBA(moxiGrayToRGB_16u_C1C4R, Mox16u, uint16_t)
MOX_GRAY_TO_RGB(moxiGrayToRGB_32f_C1C3R, Mox32f, uint32_t)
MOX_GRAY_TO_RGBA(moxiGrayToRGB_32f_C1C4R, Mox32f, uint32_t)

#undef MOX_GRAY_TO_RGB
#undef MOX_GRAY_TO_RGBA
