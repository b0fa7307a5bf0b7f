// RGB and BGR to CIE Lab (D65) and back: 32f, 8u, 8-bit BGR to 16-bit Lab and 16-bit Lab to
// 8-bit BGR. Every pixel is converted in scalar single precision (double where stated), the
// cube roots by the standard library's double-precision pow (forward, under round-to-nearest:
// by the checked fast power of common/fast_pow.h, the same values); rows are stepped by the
// byte pitches themselves in every form.
//
// Forward: Y = ((0.072169 B) + (0.715160 G)) + (0.212671 R), likewise X and Z (blue term first);
// normalised by the white point; f(t) = pow(t, 1/3) when t > eps, else (t * 7.787) + 16/116;
// L = (116 f(Y)) - 16 (903.3 Y on the linear segment), a = (f(X) - f(Y)) 500,
// b = (f(Y) - f(Z)) 200. Inverse: fY = (L + 16) / 116, fX = (a / 500) + fY, fZ = fY - (b / 200),
// each cubed (or taken off the linear segment) and scaled by the white point, then the inverse
// matrix.
#include <cmath>

#include "common/fast_pow.h"
#include "common/float_simd.h"
#include "common/scalar.h"
#include "common/simd.h"
#include "frame/impl.h"
#include "models/code_rows.h"
#include "models/cube_root.h"
#include "models/model_frame.h"
#include "models/model_rows.h"

namespace mox {
namespace models {
namespace {

using W = WhiteD65;

constexpr float kLinearSlope = 7.787f;         // 0x40F92F1B
constexpr float kLinearOffset = 0.137931034f;  // 0x3E0D3DCB, 16/116
constexpr float kLCube = 7.9996247f;           // 0x40FFFCED

enum class LabForm {
  k32f,  // Lab floats
  k8u,   // Lab bytes: L * 255 / 100, a + 128, b + 128, half up
  k16u,  // 16-bit Lab (with 8-bit RGB): L * 65535 / 100, (a + 128) * 255, (b + 128) * 255
};

inline float LabF(float t) {
  if (t > W::kEpsilon) return simd::CurrentToF32(std::pow(static_cast<double>(t), kThirdExponent));
  return (t * kLinearSlope) + kLinearOffset;
}

// LabF of kN vectors of four values: the linear segment lane-wise in the same operations, the
// cube roots by the checked fast power (common/fast_pow.h; all kN blocks through one
// PowFloatToFloat4N), and pow for a lane the fast power does not settle. Only under
// round-to-nearest without flush-to-zero or denormals-are-zero.
template <int kN>
inline void LabF4N(const __m128 t[kN], __m128 f[kN]) {
  __m128 root[kN];
  int unsettled[kN];
  fastpow::PowFloatToFloat4N<kN>(t, fastpow::kPowTableThird, root, unsettled);
  int any = 0;
  for (int n = 0; n < kN; ++n) {
    const __m128 cube = _mm_cmpgt_ps(t[n], _mm_set1_ps(W::kEpsilon));  // false for NaN, as LabF
    const __m128 linear =
        _mm_add_ps(_mm_mul_ps(t[n], _mm_set1_ps(kLinearSlope)), _mm_set1_ps(kLinearOffset));
    unsettled[n] &= _mm_movemask_ps(cube);
    any |= unsettled[n];
    f[n] = _mm_or_ps(_mm_and_ps(cube, root[n]), _mm_andnot_ps(cube, linear));
  }
  if (any != 0) {
    for (int n = 0; n < kN; ++n) {
      if (unsettled[n] != 0) f[n] = fastpow::RedoLanes(t[n], f[n], unsettled[n], LabF);
    }
  }
}

// ---- forward -----------------------------------------------------------------------------------

// X, Y, Z of one pixel, normalised by the white point (the 8-bit forms also by 255).
template <LabForm kForm, Order kOrder, class S>
inline void LabXyz(const S* s, float* xyz) {
  constexpr bool kBgr = kOrder == Order::kBgr;
  const float r = static_cast<float>(simd::LoadElem<S>(s + (kBgr ? 2 : 0)));
  const float g = static_cast<float>(simd::LoadElem<S>(s + 1));
  const float b = static_cast<float>(simd::LoadElem<S>(s + (kBgr ? 0 : 2)));
  float y = ((0.072169f * b) + (0.715160f * g)) + (0.212671f * r);
  float xx = ((0.180423f * b) + (0.357580f * g)) + (0.412453f * r);
  float z = ((b * 0.950227f) + (g * 0.119193f)) + (r * 0.019334f);
  if constexpr (kForm == LabForm::k32f) {
    xx = simd::CurrentToF32(static_cast<double>(xx) / DoubleFromBits(0x3FEE6A22BFE24777ull));
    z = simd::CurrentToF32(static_cast<double>(z) / DoubleFromBits(0x3FF16B89405B0EEFull));
  } else {
    y = y / 255.0f;
    xx = xx / 242.366f;
    z = z / 277.632f;
  }
  xyz[0] = xx;
  xyz[1] = y;
  xyz[2] = z;
}

// L, a, b of one pixel from Y and the three f values, written in the form's layout.
template <LabForm kForm, class D>
inline void LabStore(float y, float fx, float fy, float fz, D* d) {
  const float l = y > W::kEpsilon ? (116.0f * fy) - 16.0f : W::kKappa * y;
  const float a = (fx - fy) * 500.0f;
  const float bb = (fy - fz) * 200.0f;
  if constexpr (kForm == LabForm::k32f) {
    simd::StoreElem<D>(d, l);
    simd::StoreElem<D>(d + 1, a);
    simd::StoreElem<D>(d + 2, bb);
  } else if constexpr (kForm == LabForm::k8u) {
    d[0] = static_cast<D>(simd::TruncToI32(((l * 255.0f) / 100.0f) + 0.5f));
    d[1] = static_cast<D>(simd::TruncToI32(a + 128.5f));
    d[2] = static_cast<D>(simd::TruncToI32(bb + 128.5f));
  } else {
    simd::StoreElem<D>(d, static_cast<D>(simd::TruncToI32((l * 65535.0f) / 100.0f)));
    simd::StoreElem<D>(d + 1, static_cast<D>(simd::TruncToI32((a + 128.0f) * 255.0f)));
    simd::StoreElem<D>(d + 2, static_cast<D>(simd::TruncToI32((bb + 128.0f) * 255.0f)));
  }
}

// With the fast power: each step of LabXyz and LabStore four lanes (four pixels) at a time in
// the same operations, the f values by LabF4N with the three f of the block in one call (six
// independent pairs of doubles in flight); the loads and stores of models/code_rows.h only move
// samples.
//
// Four pixels from RGB (or BGR) samples at s to the channel vectors r, g, b (as floats).
template <LabForm kForm, Order kOrder, class S>
inline void LabLoad4(const S* s, __m128 rgb[3]) {
  constexpr bool kBgr = kOrder == Order::kBgr;
  __m128 c[3];
  if constexpr (kForm == LabForm::k32f) {
    LoadPixels4F<3>(s, c);
  } else {
    LoadBytes4C3(s, c);
  }
  rgb[0] = c[kBgr ? 2 : 0];
  rgb[1] = c[1];
  rgb[2] = c[kBgr ? 0 : 2];
}

// The L, a, b results of four pixels: floats (32f) or their int32 codes (8u, 16u).
template <LabForm kForm>
struct LabOut4 {
  __m128 f[3];
  __m128i i[3];
};

template <LabForm kForm>
inline void LabPixels4(const __m128 rgb[3], LabOut4<kForm>& o) {
  const __m128 r = rgb[0], g = rgb[1], b = rgb[2];
  const auto mul = [](float k, __m128 v) { return _mm_mul_ps(_mm_set1_ps(k), v); };
  __m128 y = _mm_add_ps(_mm_add_ps(mul(0.072169f, b), mul(0.715160f, g)), mul(0.212671f, r));
  __m128 xx = _mm_add_ps(_mm_add_ps(mul(0.180423f, b), mul(0.357580f, g)), mul(0.412453f, r));
  __m128 z = _mm_add_ps(_mm_add_ps(mul(0.950227f, b), mul(0.119193f, g)), mul(0.019334f, r));
  if constexpr (kForm == LabForm::k32f) {
    const auto divide = [](__m128 v, uint64_t bits) {
      const __m128d k = _mm_set1_pd(DoubleFromBits(bits));
      return _mm_movelh_ps(_mm_cvtpd_ps(_mm_div_pd(_mm_cvtps_pd(v), k)),
                           _mm_cvtpd_ps(_mm_div_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), k)));
    };
    xx = divide(xx, 0x3FEE6A22BFE24777ull);
    z = divide(z, 0x3FF16B89405B0EEFull);
  } else {
    y = _mm_div_ps(y, _mm_set1_ps(255.0f));
    xx = _mm_div_ps(xx, _mm_set1_ps(242.366f));
    z = _mm_div_ps(z, _mm_set1_ps(277.632f));
  }
  const __m128 t[3] = {xx, y, z};
  __m128 f[3];
  LabF4N<3>(t, f);
  const __m128 fx = f[0], fy = f[1], fz = f[2];
  const __m128 l = Select(_mm_cmpgt_ps(y, _mm_set1_ps(W::kEpsilon)),
                          _mm_sub_ps(mul(116.0f, fy), _mm_set1_ps(16.0f)), mul(W::kKappa, y));
  const __m128 a = _mm_mul_ps(_mm_sub_ps(fx, fy), _mm_set1_ps(500.0f));
  const __m128 bb = _mm_mul_ps(_mm_sub_ps(fy, fz), _mm_set1_ps(200.0f));
  if constexpr (kForm == LabForm::k32f) {
    o.f[0] = l;
    o.f[1] = a;
    o.f[2] = bb;
  } else if constexpr (kForm == LabForm::k8u) {
    o.i[0] = _mm_cvttps_epi32(_mm_add_ps(
        _mm_div_ps(_mm_mul_ps(l, _mm_set1_ps(255.0f)), _mm_set1_ps(100.0f)), _mm_set1_ps(0.5f)));
    o.i[1] = _mm_cvttps_epi32(_mm_add_ps(a, _mm_set1_ps(128.5f)));
    o.i[2] = _mm_cvttps_epi32(_mm_add_ps(bb, _mm_set1_ps(128.5f)));
  } else {
    o.i[0] =
        _mm_cvttps_epi32(_mm_div_ps(_mm_mul_ps(l, _mm_set1_ps(65535.0f)), _mm_set1_ps(100.0f)));
    o.i[1] = _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(a, _mm_set1_ps(128.0f)), _mm_set1_ps(255.0f)));
    o.i[2] = _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(bb, _mm_set1_ps(128.0f)), _mm_set1_ps(255.0f)));
  }
}

// The results of four pixels to their three samples each at d.
template <LabForm kForm, class D>
inline void LabStore4(const LabOut4<kForm>& o, D* d) {
  if constexpr (kForm == LabForm::k32f) {
    StorePixels4F<3>(d, o.f);
  } else if constexpr (kForm == LabForm::k8u) {
    StoreLowBytes4C3(d, o.i);
  } else {
    StoreLow16Bits4C3(d, o.i);
  }
}

template <LabForm kForm, Order kOrder, class S, class D>
void RGBToLabRowFast(const S* src, D* dst, int width) {
  ptrdiff_t x = 0;
  for (; x + 4 <= width; x += 4) {
    __m128 rgb[3];
    LabLoad4<kForm, kOrder>(src + 3 * x, rgb);
    LabOut4<kForm> o;
    LabPixels4<kForm>(rgb, o);
    LabStore4<kForm>(o, dst + 3 * x);
  }
  for (; x < width; ++x) {
    float t[3];
    LabXyz<kForm, kOrder>(src + 3 * x, t);
    LabStore<kForm>(t[1], LabF(t[0]), LabF(t[1]), LabF(t[2]), dst + 3 * x);
  }
}

template <LabForm kForm, Order kOrder, class S, class D>
void RGBToLabRow(const S* src, D* dst, int width) {
  for (ptrdiff_t x = 0; x < width; ++x) {
    float t[3];
    LabXyz<kForm, kOrder>(src + 3 * x, t);
    LabStore<kForm>(t[1], LabF(t[0]), LabF(t[1]), LabF(t[2]), dst + 3 * x);
  }
}
// The forward exports: the fast row under round-to-nearest without flush-to-zero or
// denormals-are-zero (the control word read once per call), otherwise the row with pow.
template <LabForm kForm, Order kOrder, class S, class D>
MoxResult RGBToLab(const S* src, int srcPitch, D* dst, int dstPitch, MoxImageSize size) {
  if (fastpow::FastPowUsable()) {
    return ConvertModelRegionByBytes(src, srcPitch, dst, dstPitch, size,
                                     RGBToLabRowFast<kForm, kOrder, S, D>);
  }
  return ConvertModelRegionByBytes(src, srcPitch, dst, dstPitch, size,
                                   RGBToLabRow<kForm, kOrder, S, D>);
}

// ---- inverse -----------------------------------------------------------------------------------

template <LabForm kForm, Order kOrder, class S, class D>
void LabToRGBRow(const S* src, D* dst, int width) {
  constexpr bool kF = kForm == LabForm::k32f;
  constexpr bool kBgr = kOrder == Order::kBgr;
  const float xs = kF ? 0.950456023f : 242.366f;  // 0x3F735116 / 0x43725DB2
  const float ys = kF ? 1.0f : 255.0f;
  const float zs = kF ? 1.08875394f : 277.632f;  // 0x3F8B5C4A / 0x438AD0E5
  for (ptrdiff_t x = 0; x < width; ++x) {
    const S* s = src + 3 * x;
    const float c0 = static_cast<float>(simd::LoadElem<S>(s));
    const float c1 = static_cast<float>(simd::LoadElem<S>(s + 1));
    const float c2 = static_cast<float>(simd::LoadElem<S>(s + 2));
    float l, a, b;
    if constexpr (kForm == LabForm::k32f) {
      l = c0;
      a = c1;
      b = c2;
    } else if constexpr (kForm == LabForm::k8u) {
      l = (c0 * 100.0f) / 255.0f;
      a = c1 - 128.0f;
      b = c2 - 128.0f;
    } else {
      l = (c0 * 100.0f) / 65535.0f;
      a = (c1 / 255.0f) - 128.0f;
      b = (c2 / 255.0f) - 128.0f;
    }
    const float fy = (l + 16.0f) / 116.0f;
    const float fx = (a / 500.0f) + fy;
    const float fz = fy - (b / 200.0f);
    const float y = l >= kLCube ? ((ys * fy) * fy) * fy : ys * (l / W::kKappa);
    const float fx3 = (fx * fx) * fx, fz3 = (fz * fz) * fz;
    const float xx =
        fx3 > W::kEpsilon ? ((xs * fx) * fx) * fx : xs * ((fx - kLinearOffset) / kLinearSlope);
    const float z =
        fz3 > W::kEpsilon ? ((zs * fz) * fz) * fz : zs * ((fz - kLinearOffset) / kLinearSlope);
    const float rgb[3] = {((3.240479f * xx) - (1.53715f * y)) - (0.498535f * z),
                          ((-0.969256f * xx) + (1.875991f * y)) + (0.041556f * z),
                          ((xx * 0.055648f) - (y * 0.204043f)) + (z * 1.057311f)};
    D* d = dst + 3 * x;
    for (int k = 0; k < 3; ++k) {
      D out;
      if constexpr (kForm == LabForm::k32f)
        out = rgb[k];
      else if constexpr (kForm == LabForm::k8u)
        out = static_cast<D>(ClampToByte(simd::TruncToI32(static_cast<double>(rgb[k]) + 0.5)));
      else
        out = static_cast<D>(ClampToByte(simd::TruncToI32(rgb[k])));
      simd::StoreElem<D>(d + (kBgr ? 2 - k : k), out);
    }
  }
}

}  // namespace
}  // namespace models
}  // namespace mox

using mox::models::LabForm;
using mox::models::Order;
#define MOX_LAB_FORWARD_EXPORT(name, S, D, form, order)                                        \
  MoxResult mox::impl::name(const S* src, int srcPitch, D* dst, int dstPitch,                  \
                            MoxImageSize regionSize) {                                         \
    return mox::models::RGBToLab<form, order, S, D>(src, srcPitch, dst, dstPitch, regionSize); \
  }
MOX_LAB_FORWARD_EXPORT(moxiRGBToLab_32f_C3R, Mox32f, Mox32f, LabForm::k32f, Order::kRgb)
MOX_LAB_FORWARD_EXPORT(moxiBGRToLab_32f_C3R, Mox32f, Mox32f, LabForm::k32f, Order::kBgr)
MOX_LAB_FORWARD_EXPORT(moxiRGBToLab_8u_C3R, Mox8u, Mox8u, LabForm::k8u, Order::kRgb)
MOX_LAB_FORWARD_EXPORT(moxiBGRToLab_8u_C3R, Mox8u, Mox8u, LabForm::k8u, Order::kBgr)
MOX_LAB_FORWARD_EXPORT(moxiBGRToLab_8u16u_C3R, Mox8u, Mox16u, LabForm::k16u, Order::kBgr)
#undef MOX_LAB_FORWARD_EXPORT
MOX_MODEL_EXPORT_BY_BYTES(moxiLabToRGB_32f_C3R, Mox32f, Mox32f,
                          (mox::models::LabToRGBRow<LabForm::k32f, Order::kRgb, Mox32f, Mox32f>))
MOX_MODEL_EXPORT_BY_BYTES(moxiLabToBGR_32f_C3R, Mox32f, Mox32f,
                          (mox::models::LabToRGBRow<LabForm::k32f, Order::kBgr, Mox32f, Mox32f>))
MOX_MODEL_EXPORT_BY_BYTES(moxiLabToRGB_8u_C3R, Mox8u, Mox8u,
                          (mox::models::LabToRGBRow<LabForm::k8u, Order::kRgb, Mox8u, Mox8u>))
MOX_MODEL_EXPORT_BY_BYTES(moxiLabToBGR_8u_C3R, Mox8u, Mox8u,
                          (mox::models::LabToRGBRow<LabForm::k8u, Order::kBgr, Mox8u, Mox8u>))
MOX_MODEL_EXPORT_BY_BYTES(moxiLabToBGR_16u8u_C3R, Mox16u, Mox8u,
                          (mox::models::LabToRGBRow<LabForm::k16u, Order::kBgr, Mox16u, Mox8u>))
