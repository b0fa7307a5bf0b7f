// RGB to PhotoYCC and back, 8u / 16u / 16s / 32f, C3 and AC4.
//
// The model: Y' = (0.299 R + 0.587 G) + 0.114 B, Y = 0.7132668 Y', C1 = 0.4368627 (B - Y') plus
// 156/255 of full scale, C2 = 0.53192 (R - Y') plus 137/255; back: L = 1.3584 Y,
// c1 = 2.2179 (C1 - 156/255), c2 = 1.8215 (C2 - 137/255), R = L + c2,
// G = (L - 0.194 c1) - 0.509 c2, B = L + c1. Each type evaluates it in its own arithmetic:
// - 32f: the model as written, every pixel alike; the inverse clamps to [+0, 1] keeping NaN.
// - 16u/16s: blocks of 4 pixels and the last w mod 4 pixels use different float forms (see
//   the forms below); every result is saturated to the working range 0..65535.
// - 8u: 16-bit fixed point in the body (w rounded down to 8 for C3, 4 for AC4), 32-bit fixed
//   point in the tail.
#include <tmmintrin.h>

#include "common/float_simd.h"
#include "common/simd.h"
#include "frame/impl.h"
#include "models/model_frame.h"
#include "models/model_rows.h"

namespace mox {
namespace models {
namespace {

// Y' = (0.299 R + 0.587 G) + 0.114 B
inline __m128 Luma(const __m128 c[3]) {
  return Add(Add(Mul(c[0], 0.299f), Mul(c[1], 0.587f)), Mul(c[2], 0.114f));
}

// ---- forward ---------------------------------------------------------------------------------

// Y = 0.7132668 Y' (+ yAdd); C1 = (B - Y') 0.4368627 + off1; C2 = (R - Y') k2 + off2, with k2
// 0.53192 (32f) or 0.531921625 (16-bit).
inline void YccFromLuma(__m128 c[3], float k2, float yAdd, float off1, float off2) {
  const __m128 yp = Luma(c);
  const __m128 y = Mul(yp, 0.7132668f);
  const __m128 c1 = Add(Mul(Sub(c[2], yp), 0.4368627f), off1);
  const __m128 c2 = Add(Mul(Sub(c[0], yp), k2), off2);
  c[0] = yAdd == 0.0f ? y : Add(y, yAdd);
  c[1] = c1;
  c[2] = c2;
}

struct YccFromRgb32f {
  static void Apply(__m128 c[3]) { YccFromLuma(c, 0.53192f, 0.0f, 0.6117647f, 0.5372549f); }
};
// 16-bit blocks of 4 (16u and 16s on the offset values): current-mode rounding.
struct YccFromRgb16Body {
  static constexpr Rounding kRounding = Rounding::kCurrent;
  static void Apply(__m128 c[3]) { YccFromLuma(c, 0.531921625f, 0.0f, 40092.0f, 35209.0f); }
};
// 16s tail: the B - Y' form with 0.49999 and the half-offsets, truncated.
struct YccFromRgb16sTail {
  static constexpr Rounding kRounding = Rounding::kTrunc;
  static void Apply(__m128 c[3]) { YccFromLuma(c, 0.531921625f, 0.49999f, 40092.5f, 35209.5f); }
};
// 16u tail: the direct matrix, 0.49999 and the half-offsets added after the first product,
// truncated.
struct YccFromRgb16uTail {
  static constexpr Rounding kRounding = Rounding::kTrunc;
  static void Apply(__m128 c[3]) {
    const __m128 r = c[0], g = c[1], b = c[2];
    c[0] = Add(Add(Add(Mul(r, 0.213267f), 0.49999f), Mul(g, 0.418688f)), Mul(b, 0.0813124f));
    c[1] = Add(Sub(Add(Mul(r, -0.130621f), 40092.5f), Mul(g, 0.256437f)), Mul(b, 0.387058f));
    c[2] = Sub(Sub(Add(Mul(r, 0.372876f), 35209.5f), Mul(g, 0.312237f)), Mul(b, 0.0606389f));
  }
};

// ---- inverse ---------------------------------------------------------------------------------

// L = Y 1.3584; c1 = (C1 - off1) 2.2179; c2 = (C2 - off2) 1.8215; R = L + c2;
// G = (L - c1 0.194) - c2 0.509; B = L + c1.
inline void RgbFromYcc(__m128 c[3], float off1, float off2) {
  const __m128 c1 = Mul(Sub(c[1], off1), 2.2179f);
  const __m128 c2 = Mul(Sub(c[2], off2), 1.8215f);
  const __m128 l = Mul(c[0], 1.3584f);
  c[0] = Add(l, c2);
  c[1] = Sub(Sub(l, Mul(c1, 0.194f)), Mul(c2, 0.509f));
  c[2] = Add(l, c1);
}

struct RgbFromYcc32f {
  static void Apply(__m128 c[3]) {
    RgbFromYcc(c, 0.6117647f, 0.5372549f);
    for (int k = 0; k < 3; ++k)
      c[k] = simd::ClampKeepNan(c[k], _mm_setzero_ps(), _mm_set1_ps(1.0f));
  }
};
// 16u blocks of 4: current-mode rounding. 16s: the same arithmetic truncated, every pixel.
template <Rounding kR>
struct RgbFromYcc16 {
  static constexpr Rounding kRounding = kR;
  static void Apply(__m128 c[3]) { RgbFromYcc(c, 40092.0f, 35209.0f); }
};
// 16u tail: L5 = Y 1.3584 + 0.49999 and the combined green constants, truncated.
struct RgbFromYcc16uTail {
  static constexpr Rounding kRounding = Rounding::kTrunc;
  static void Apply(__m128 c[3]) {
    const __m128 l5 = Add(Mul(c[0], 1.3584f), 0.49999f);
    const __m128 c1 = Sub(c[1], 40092.0f), c2 = Sub(c[2], 35209.0f);  // exact
    c[0] = Add(Mul(c2, 1.8215f), l5);
    c[1] = Sub(Sub(l5, Mul(c1, 0.430272609f)), Mul(c2, 0.927143455f));
    c[2] = Add(l5, Mul(c1, 2.2179f));
  }
};

// ---- 8u ----------------------------------------------------------------------------------------

struct Ycc8uForward {
  // Y'6 = floor(4898 R / 256) + floor(9617 G / 256) + floor(1867 B / 256);
  // Y = floor(floor(2921 Y'6 / 65536) / 4); C1 = floor((floor(1789 (64 B - Y'6) / 65536) + 624) /
  // 4); C2 = floor((floor(2178 (64 R - Y'6) / 65536) + 548) / 4).
  static void Body(__m128i c[3]) {
    const __m128i r = c[0], b = c[2];
    const __m128i y6 =
        _mm_add_epi16(_mm_add_epi16(simd::MulHiU(_mm_slli_epi16(r, 8), simd::Set16(4898)),
                                    simd::MulHiU(_mm_slli_epi16(c[1], 8), simd::Set16(9617))),
                      simd::MulHiU(_mm_slli_epi16(b, 8), simd::Set16(1867)));
    c[0] = _mm_srai_epi16(simd::MulHi(y6, simd::Set16(2921)), 2);
    c[1] = _mm_srai_epi16(
        _mm_add_epi16(simd::MulHi(_mm_sub_epi16(_mm_slli_epi16(b, 6), y6), simd::Set16(1789)),
                      simd::Set16(624)),
        2);
    c[2] = _mm_srai_epi16(
        _mm_add_epi16(simd::MulHi(_mm_sub_epi16(_mm_slli_epi16(r, 6), y6), simd::Set16(2178)),
                      simd::Set16(548)),
        2);
  }
  // Y'14 = 4898 R + 9617 G + 1867 B; Y = floor(2921 floor(Y'14 / 1024) / 65536);
  // C1 = floor(1789 floor((16384 B - Y'14) / 1024) / 65536) + 156; C2 likewise with R, 2178, 137.
  static void Tail(const int in[3], int out[3]) {
    const int y14 = 4898 * in[0] + 9617 * in[1] + 1867 * in[2];
    out[0] = (2921 * (y14 >> 10)) >> 16;
    out[1] = ((1789 * ((16384 * in[2] - y14) >> 10)) >> 16) + 156;
    out[2] = ((2178 * ((16384 * in[0] - y14) >> 10)) >> 16) + 137;
  }
};

struct Ycc8uInverse {
  // L16 = floor(5563 Y / 256); c1 = floor(18168 * 128 (C1 - 156) / 65536);
  // c2 = floor(14921 * 128 (C2 - 137) / 65536); R = floor((L16 + c2) / 16);
  // B = floor((L16 + c1) / 16); G = floor((floor(L16 / 2) + floor(-6357 c1 / 65536) +
  // floor(-16679 c2 / 65536)) / 8).
  static void Body(__m128i c[3]) {
    const __m128i l16 = simd::MulHiU(_mm_slli_epi16(c[0], 8), simd::Set16(5563));
    const __m128i c1 =
        simd::MulHi(_mm_slli_epi16(_mm_sub_epi16(c[1], simd::Set16(156)), 7), simd::Set16(18168));
    const __m128i c2 =
        simd::MulHi(_mm_slli_epi16(_mm_sub_epi16(c[2], simd::Set16(137)), 7), simd::Set16(14921));
    c[0] = _mm_srai_epi16(_mm_add_epi16(l16, c2), 4);
    c[2] = _mm_srai_epi16(_mm_add_epi16(l16, c1), 4);
    c[1] = _mm_srai_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_srai_epi16(l16, 1), simd::MulHi(c1, simd::Set16(-6357))),
                      simd::MulHi(c2, simd::Set16(-16679))),
        3);
  }
  // a = 7460 (C2 - 137); b = 9084 (C1 - 156); L = 5564 Y; R = floor((L + a) / 4096);
  // B = floor((L + b) / 4096); G = floor((16 L - 794 floor(b / 256) - 2084 floor(a / 256)) /
  // 65536).
  static void Tail(const int in[3], int out[3]) {
    const int a = 7460 * (in[2] - 137), b = 9084 * (in[1] - 156), l = 5564 * in[0];
    out[0] = (l + a) >> 12;
    out[2] = (l + b) >> 12;
    out[1] = (16 * l - 794 * (b >> 8) - 2084 * (a >> 8)) >> 16;
  }
};

// ---- row kernels -------------------------------------------------------------------------------

template <int kCh>
void RGBToYCCRow_8u(const Mox8u* s, Mox8u* d, int w) {
  BytePixelRow<kCh, Ycc8uForward>(s, d, w);
}
template <int kCh>
void YCCToRGBRow_8u(const Mox8u* s, Mox8u* d, int w) {
  BytePixelRow<kCh, Ycc8uInverse>(s, d, w);
}
template <int kCh>
void RGBToYCCRow_16u(const Mox16u* s, Mox16u* d, int w) {
  Word16PixelRow<Mox16u, kCh, YccFromRgb16Body, YccFromRgb16uTail>(s, d, w);
}
template <int kCh>
void RGBToYCCRow_16s(const Mox16s* s, Mox16s* d, int w) {
  Word16PixelRow<Mox16s, kCh, YccFromRgb16Body, YccFromRgb16sTail>(s, d, w);
}
template <int kCh>
void YCCToRGBRow_16u(const Mox16u* s, Mox16u* d, int w) {
  Word16PixelRow<Mox16u, kCh, RgbFromYcc16<Rounding::kCurrent>, RgbFromYcc16uTail>(s, d, w);
}
template <int kCh>
void YCCToRGBRow_16s(const Mox16s* s, Mox16s* d, int w) {
  Word16PixelRow<Mox16s, kCh, RgbFromYcc16<Rounding::kTrunc>>(s, d, w);
}
template <int kCh>
void RGBToYCCRow_32f(const Mox32f* s, Mox32f* d, int w) {
  FloatPixelRow<kCh, YccFromRgb32f>(s, d, w);
}
template <int kCh>
void YCCToRGBRow_32f(const Mox32f* s, Mox32f* d, int w) {
  FloatPixelRow<kCh, RgbFromYcc32f>(s, d, w);
}

}  // namespace
}  // namespace models
}  // namespace mox

// The AC4 8u and 32f forward exports fill both code-path slots with this one implementation.
MOX_MODEL_EXPORT(moxiRGBToYCC_8u_C3R, Mox8u, mox::models::RGBToYCCRow_8u<3>)
MOX_MODEL_EXPORT(moxiRGBToYCC_8u_AC4R, Mox8u, mox::models::RGBToYCCRow_8u<4>)
MOX_MODEL_EXPORT(moxiYCCToRGB_8u_C3R, Mox8u, mox::models::YCCToRGBRow_8u<3>)
MOX_MODEL_EXPORT(moxiYCCToRGB_8u_AC4R, Mox8u, mox::models::YCCToRGBRow_8u<4>)
MOX_MODEL_EXPORT(moxiRGBToYCC_16u_C3R, Mox16u, mox::models::RGBToYCCRow_16u<3>)
MOX_MODEL_EXPORT(moxiRGBToYCC_16u_AC4R, Mox16u, mox::models::RGBToYCCRow_16u<4>)
MOX_MODEL_EXPORT(moxiYCCToRGB_16u_C3R, Mox16u, mox::models::YCCToRGBRow_16u<3>)
MOX_MODEL_EXPORT(moxiYCCToRGB_16u_AC4R, Mox16u, mox::models::YCCToRGBRow_16u<4>)
MOX_MODEL_EXPORT(moxiRGBToYCC_16s_C3R, Mox16s, mox::models::RGBToYCCRow_16s<3>)
MOX_MODEL_EXPORT(moxiRGBToYCC_16s_AC4R, Mox16s, mox::models::RGBToYCCRow_16s<4>)
MOX_MODEL_EXPORT(moxiYCCToRGB_16s_C3R, Mox16s, mox::models::YCCToRGBRow_16s<3>)
MOX_MODEL_EXPORT(moxiYCCToRGB_16s_AC4R, Mox16s, mox::models::YCCToRGBRow_16s<4>)
MOX_MODEL_EXPORT(moxiRGBToYCC_32f_C3R, Mox32f, mox::models::RGBToYCCRow_32f<3>)
MOX_MODEL_EXPORT(moxiRGBToYCC_32f_AC4R, Mox32f, mox::models::RGBToYCCRow_32f<4>)
MOX_MODEL_EXPORT(moxiYCCToRGB_32f_C3R, Mox32f, mox::models::YCCToRGBRow_32f<3>)
MOX_MODEL_EXPORT(moxiYCCToRGB_32f_AC4R, Mox32f, mox::models::YCCToRGBRow_32f<4>)
