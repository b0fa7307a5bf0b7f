// Decoder coefficient sets in the fixed-point forms the decoder kernels use.
//
// Every decoder turns one luma sample and two chroma samples into 8-bit R, G, B:
//   R = a*y + b*v,   G = a*y - c*v - d*u,   B = a*y + e*u
// with u = Cb - 128, v = Cr - 128 (U - 128, V - 128 for YUV) and y = Y - 16 for the sets with a
// luma offset (601, 709 CSC) or y = Y for the sets without one (709 HDTV, YUV).
//
// A "Qn" value is the coefficient times 2^n held as an integer. The integers below are the
// library's definition of each form: several are deliberately one or a few units away from the
// nearest rounding of the real coefficient, and those units show in the output bytes, so a
// kernel uses exactly the constant named for it and never derives its own.
//
// For the sets without a luma offset the luma enters with weight exactly 1: the field `a` then
// holds the plain multiplier of Y in that form (Y * 65536 for Q16, Y * 16 for the Q13 vector
// form, Y * 8 for the Q12 vector form), which kernels apply as a shift, never as a high product.
// For the sets with a luma offset `a` is the factor of the high product
// mulhi((Y - 16) * 128, a) in the vector forms, or of a * (Y - 16) in the scalar forms.
//
// Vector-form reminder (16-bit lanes, mulhi(x, k) = floor(x * k / 65536), signed):
//   Q13: y = mulhi((Y-16)*128, a) (or Y*16), u' = (Cb-128)*128, v' = (Cr-128)*128,
//        R = y + mulhi(v', b), B = y + mulhi(u', e), G = y - c and d terms;
//        out = clamp255((sum + 8) >> 4) rounded, clamp255(sum >> 4) truncating.
//   Q12: the same with Q12 constants, out = clamp255((sum + 4) >> 3) or clamp255(sum >> 3).
//   G has two vector variants that differ by one unit for some inputs:
//        negated-constant: mulhi(v', -c) + mulhi(u', -d);
//        subtracted-product: -mulhi(v', c) - mulhi(u', d).
// Scalar form with s fraction bits: (Yterm + b*v (+ 2^(s-1) when rounded)) >> s, clamp255.
#ifndef MOXCC_LUMACHROMA_COMMON_DECODER_COEFFS_H
#define MOXCC_LUMACHROMA_COMMON_DECODER_COEFFS_H

#include <cstdint>

namespace mox {

// Coefficients in the order a (luma), b (Cr/V to R), c (Cr/V to G), d (Cb/U to G),
// e (Cb/U to B). c and d are magnitudes: G subtracts them.
struct DecCoeff {
  int32_t a, b, c, d, e;
};

// Per-channel offsets folded into one constant (raw-byte forms that do not subtract 16 and 128
// from the samples).
struct DecFold {
  int32_t r, g, b;
};

// BT.601 studio range: Y - 16, a = 1.164, b = 1.596, c = 0.813, d = 0.392, e = 2.017.
namespace CoeffYCbCr601 {
constexpr int32_t kLumaOffset = 16;
constexpr bool kHasLumaOffset = true;
// Q16 rounded: most scalar paths.
constexpr DecCoeff kQ16{76284, 104595, 53281, 25690, 132186};
// Q16 variant, every value two below (d one below) the rounded form: scalar paths of the
// CbYCr 4:2:2 exports, of YCbCr 4:4:4 planar to RGB C3/C4, and of YCbCr 4:2:2 planar to RGB C3.
constexpr DecCoeff kQ16MinusTwo{76282, 104593, 53279, 25689, 132184};
// Q16 variant of the YCbCr 4:1:1 to BGR C3/C4 scalar paths (a = 76294, d = 25625).
constexpr DecCoeff kQ16_411{76294, 104595, 53281, 25625, 132186};
// Q13 rounded: most vector paths.
constexpr DecCoeff kQ13{9535, 13074, 6660, 3211, 16523};
// Q13 variant (a = 9536, d = 3203): vector paths of YCbCr 4:4:4 C3 / P3 to RGB, YCbCr 4:1:1 to
// BGR C3/C4, YCbCr 4:2:2 C2 to RGB C3/P3 and YCrCb 4:2:2 C2 to RGB P3.
constexpr DecCoeff kQ13Alt{9536, 13074, 6660, 3203, 16523};
// Q12 set 1 (variant): YCbCr 4:2:0 kernels, the aligned YCbCr 4:2:2 planar to RGB kernel, the
// filtered YCrCb 4:2:0 kernel.
constexpr DecCoeff kQ12Set1{4769, 6537, 3330, 1605, 8263};
// Q12 set 2 (rounded): YCbCr 4:2:2 C2 to RGB C4, YCrCb 4:2:2 to C3/C4, two-plane YCrCb 4:2:0.
constexpr DecCoeff kQ12Set2{4768, 6537, 3330, 1606, 8262};
// Q12 set 3 (variant): YCbCr 4:2:2 C2 to BGR C4 only.
constexpr DecCoeff kQ12Set3{4767, 6537, 3330, 1605, 8261};

// Folded offsets of the Q12 raw-byte vector form, in Q3 units (1/8), per channel: the form
// computes R = (y + mulhi(v', b) - r) >> 3, G = (y - mulhi(u', d) - mulhi(v', c) + g) >> 3,
// B = (y + mulhi(u', e) - b) >> 3 with y = mulhi(Y*128, a), u' = Cb*128, v' = Cr*128.
// Packed 4:2:2 kernels with Q12 set 2 (set 2's exact folds rounded down).
constexpr DecFold kFoldQ12Packed422{1783, 1085, 2214};
// YCbCr 4:2:0 kernels with Q12 set 1.
constexpr DecFold kFoldQ12YCbCr420{1779, 1089, 2211};
// Two-plane YCrCb 4:2:0 kernels with Q12 set 2.
constexpr DecFold kFoldQ12YCrCb420TwoPlane{1779, 1084, 2210};

// Q16 raw-byte scalar form (truncating, Q16 main values):
//   R = (76284*Y + 104595*Cr - r) >> 16, G = (76284*Y - 25690*Cb - 53281*Cr + g) >> 16,
//   B = (76284*Y + 132186*Cb - b) >> 16.
// The constants are the exact folds +57 (R), -14 (G), +13 (B) away, so the form can give one
// below the truncating scalar form.
constexpr DecFold kFoldQ16RawByte{14608761, 8887730, 18140365};
}  // namespace CoeffYCbCr601

// BT.709 studio range ("CSC"): Y - 16, a = 1.164, b = 1.793, c = 0.534, d = 0.213, e = 2.115.
namespace Coeff709CSC {
constexpr int32_t kLumaOffset = 16;
constexpr bool kHasLumaOffset = true;
constexpr DecCoeff kQ16{76284, 117506, 34996, 13959, 138609};
constexpr DecCoeff kQ13{9535, 14688, 4375, 1745, 17326};
}  // namespace Coeff709CSC

// BT.709 full-range luma ("HDTV"): y = Y (weight 1), b = 1.540, c = 0.459, d = 0.183, e = 1.816.
namespace Coeff709HDTV {
constexpr int32_t kLumaOffset = 0;
constexpr bool kHasLumaOffset = false;
// a = 65536: Y * 65536 (Y << 16).
constexpr DecCoeff kQ16{65536, 100925, 30081, 11993, 119013};
// a = 16: the Q13 vector form's luma term Y * 16 (Y << 4).
constexpr DecCoeff kQ13{16, 12616, 3760, 1499, 14877};
}  // namespace Coeff709HDTV

// YUV: y = Y (weight 1), b = 1.140 (V to R), c = 0.581 (V to G), d = 0.394 (U to G),
// e = 2.032 (U to B). For the Q13 sets `a` is the Q13 form's luma multiplier 16; the YUV
// half-step form uses Y * 2, the YUV integer form Y itself and the s = 13 scalar form Y * 8192
// with the same b..e.
namespace CoeffYUV {
constexpr int32_t kLumaOffset = 0;
constexpr bool kHasLumaOffset = false;
// Q16 rounded: most YUV scalar paths.
constexpr DecCoeff kQ16{65536, 74711, 38076, 25821, 133169};
// Q16 variant (each one below): scalar path of YUV 4:4:4 P3 to C3, and YUV 4:4:4 P3 to P3.
constexpr DecCoeff kQ16Alt{65536, 74710, 38075, 25820, 133168};
// Q13 set 1 (variant): kernels with the luma term Y * 16 (the P3AC4R outputs of YUV 4:2:0 and
// 4:2:2).
constexpr DecCoeff kQ13Set1{16, 9338, 4759, 3227, 16646};
// Q13 set 2 (variant, e = 16645): the half-step kernels of YUV 4:2:0 to RGB C3, YUV 4:2:2 and
// YUV 4:4:4 P3 to C3.
constexpr DecCoeff kQ13Set2{16, 9338, 4759, 3227, 16645};
// Q13 set 3 (rounded): YUV 4:4:4 C3 vector path (integer form) and YUV 4:2:0 to BGR C3.
constexpr DecCoeff kQ13Set3{16, 9339, 4760, 3228, 16646};
// Q12 rounded, luma term Y * 8: vector path of YUV 4:4:4 C3 to C4 only.
constexpr DecCoeff kQ12{8, 4669, 2380, 1614, 8323};
}  // namespace CoeffYUV

}  // namespace mox

#endif
