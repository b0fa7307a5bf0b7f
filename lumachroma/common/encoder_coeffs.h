// Encoder coefficient sets in the integer forms the encoder kernels use. A "Qn" value is a
// coefficient scaled by 2^n. Coefficients are listed R, G, B. The integers are the library's
// definition of each set: several are one unit off the nearest rounding of the real value, and
// those units show in the output bytes.
#ifndef MOXCC_LUMACHROMA_COMMON_ENCODER_COEFFS_H
#define MOXCC_LUMACHROMA_COMMON_ENCODER_COEFFS_H

#include <cstdint>

namespace mox {

struct Rgb3 {
  int32_t r, g, b;
};

// k.r r + k.g g + k.b b: the weighted sum every scalar encoder form starts from.
constexpr int32_t Dot(const Rgb3& k, int32_t r, int32_t g, int32_t b) {
  return k.r * r + k.g * g + k.b * b;
}

// Y = 0.257 R + 0.504 G + 0.098 B + 16, Cb = -0.148 R - 0.291 G + 0.439 B + 128,
// Cr = 0.439 R - 0.368 G - 0.071 B + 128.
namespace EncCoeffYCbCr601 {
constexpr Rgb3 kY16{16843, 33030, 6423};
constexpr Rgb3 kCb16{-9699, -19071, 28770};
constexpr Rgb3 kCr16{28770, -24117, -4653};
constexpr Rgb3 kY15{8422, 16515, 3212};
constexpr Rgb3 kY14{4211, 8258, 1606};
constexpr Rgb3 kCb14{-2425, -4768, 7193};
constexpr Rgb3 kCr14{7193, -6029, -1163};
// Filtered chroma of the three-channel CbYCr rows: negative factors one unit larger.
constexpr Rgb3 kCb14CbYCr{-2426, -4769, 7193};
constexpr Rgb3 kCr14CbYCr{7193, -6030, -1164};
constexpr Rgb3 kCb13CbYCr{-1213, -2385, 3596};
constexpr Rgb3 kCr13CbYCr{3596, -3015, -582};
}  // namespace EncCoeffYCbCr601

// Y = 0.183 R + 0.614 G + 0.062 B + 16, Cb = -0.101 R - 0.338 G + 0.439 B + 128,
// Cr = 0.439 R - 0.399 G - 0.040 B + 128.
namespace EncCoeff709CSC {
constexpr Rgb3 kY16{11993, 40239, 4063};
constexpr Rgb3 kCb16{-6619, -22151, 28770};
constexpr Rgb3 kCr16{28770, -26149, -2621};
constexpr Rgb3 kY15{5997, 20120, 2032};
}  // namespace EncCoeff709CSC

// Y = 0.213 R + 0.715 G + 0.072 B, Cb = -0.117 R - 0.394 G + 0.511 B + 128,
// Cr = 0.511 R - 0.464 G - 0.047 B + 128.
namespace EncCoeff709HDTV {
constexpr Rgb3 kY16{13959, 46858, 4719};
constexpr Rgb3 kCb16{-7668, -25821, 33489};
constexpr Rgb3 kCr16{33489, -30409, -3080};
constexpr Rgb3 kY15{6980, 23429, 2359};
constexpr Rgb3 kCb15{-3834, -12911, 16744};
constexpr Rgb3 kCr15{16744, -15204, -1540};
}  // namespace EncCoeff709HDTV

// Y = 0.299 R + 0.587 G + 0.114 B, U = 0.492 (B - Y) + 128, V = 0.877 (R - Y) + 128.
namespace EncCoeffYUV {
constexpr Rgb3 kY16{19595, 38470, 7471};
constexpr int32_t kU16 = 32244, kV16 = 57475;
constexpr Rgb3 kY15{9798, 19235, 3736};
constexpr int32_t kU15 = 16121, kV15 = 28737;
constexpr int32_t kU15Variant = 16122;  // BGR 5-5-5 / 5-6-5 to YUV 4:2:0 vector bodies
constexpr Rgb3 kY14{4899, 9617, 1868};
constexpr int32_t kU14 = 8061, kV14 = 14369;
}  // namespace EncCoeffYUV

// Y = 0.299 R + 0.587 G + 0.114 B, U = -0.147 R - 0.289 G + 0.436 B + 128,
// V = 0.615 R - 0.515 G - 0.100 B + 128 (luma Q16, chroma Q15).
namespace EncCoeffYUVDirect {
constexpr Rgb3 kY16{19595, 38469, 7471};
constexpr Rgb3 kU15{-4816, -9469, 14286};
constexpr Rgb3 kV15{20152, -16875, -3276};
}  // namespace EncCoeffYUVDirect

// Offsets (constant term plus rounding) in the scale of the sum they round.
namespace EncOffset {
constexpr int32_t kQ16Luma16Half = 1081344;       // 16.5
constexpr int32_t kQ16Luma16 = 1048576;           // 16.0
constexpr int32_t kQ16Chroma128Half = 8421376;    // 128.5
constexpr int32_t kQ16Chroma128Eighth = 8396800;  // 128.125
constexpr int32_t kQ17Chroma128Half = 16842752;
constexpr int32_t kQ17Chroma128Eighth = 16793600;
constexpr int32_t kQ17Chroma128HalfLess2 = 16842750;
constexpr int32_t kQ18Chroma128Eighth = 33587200;
constexpr int32_t kQ7Luma16Half = 2112;
constexpr int32_t kQ7Chroma128Eighth = 16400;
constexpr int32_t kQ7Chroma128Half = 16448;
constexpr int32_t kQ6Luma16 = 1026;     // 16 + 2/64
constexpr int32_t kQ6Chroma128 = 8194;  // 128 + 2/64
constexpr int32_t kQ6Chroma128Eighth = 8200;
constexpr int32_t kQ6Chroma128Half = 8224;
}  // namespace EncOffset

}  // namespace mox

#endif
