// RGB and BGR to CIE Lab (D65) and back: 32f, 8u, 8-bit BGR to 16-bit Lab and 16-bit Lab to
// 8-bit BGR. Every pixel is converted in scalar single precision (double where stated), the
// cube roots by the standard library's double-precision pow; rows are stepped by the byte
// pitches themselves in every form.
//
// Forward: Y = ((0.072169 B) + (0.715160 G)) + (0.212671 R), likewise X and Z (blue term first);
// normalised by the white point; f(t) = pow(t, 1/3) when t > eps, else (t * 7.787) + 16/116;
// L = (116 f(Y)) - 16 (903.3 Y on the linear segment), a = (f(X) - f(Y)) 500,
// b = (f(Y) - f(Z)) 200. Inverse: fY = (L + 16) / 116, fX = (a / 500) + fY, fZ = fY - (b / 200),
// each cubed (or taken off the linear segment) and scaled by the white point, then the inverse
// matrix.
#include <cmath>

#include "common/float_simd.h"
#include "common/scalar.h"
#include "common/simd.h"
#include "frame/impl.h"
#include "models/cube_root.h"
#include "models/model_frame.h"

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

// ---- forward -----------------------------------------------------------------------------------

template <LabForm kForm, Order kOrder, class S, class D>
void RGBToLabRow(const S* src, D* dst, int width) {
  constexpr bool kBgr = kOrder == Order::kBgr;
  for (ptrdiff_t x = 0; x < width; ++x) {
    const S* s = src + 3 * x;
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
    const float fy = LabF(y), fx = LabF(xx), fz = LabF(z);
    const float l = y > W::kEpsilon ? (116.0f * fy) - 16.0f : W::kKappa * y;
    const float a = (fx - fy) * 500.0f;
    const float bb = (fy - fz) * 200.0f;
    D* d = dst + 3 * x;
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
MOX_MODEL_EXPORT_BY_BYTES(moxiRGBToLab_32f_C3R, Mox32f, Mox32f,
                          (mox::models::RGBToLabRow<LabForm::k32f, Order::kRgb, Mox32f, Mox32f>))
MOX_MODEL_EXPORT_BY_BYTES(moxiBGRToLab_32f_C3R, Mox32f, Mox32f,
                          (mox::models::RGBToLabRow<LabForm::k32f, Order::kBgr, Mox32f, Mox32f>))
MOX_MODEL_EXPORT_BY_BYTES(moxiRGBToLab_8u_C3R, Mox8u, Mox8u,
                          (mox::models::RGBToLabRow<LabForm::k8u, Order::kRgb, Mox8u, Mox8u>))
MOX_MODEL_EXPORT_BY_BYTES(moxiBGRToLab_8u_C3R, Mox8u, Mox8u,
                          (mox::models::RGBToLabRow<LabForm::k8u, Order::kBgr, Mox8u, Mox8u>))
MOX_MODEL_EXPORT_BY_BYTES(moxiBGRToLab_8u16u_C3R, Mox8u, Mox16u,
                          (mox::models::RGBToLabRow<LabForm::k16u, Order::kBgr, Mox8u, Mox16u>))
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
