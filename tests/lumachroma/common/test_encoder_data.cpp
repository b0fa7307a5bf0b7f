// The shared encoder data: the 8-bit clamp table and the integer forms of the encoder
// coefficient sets and offsets, checked value by value.
#include <gtest/gtest.h>

#include <cstdint>

#include "lumachroma/common/clip_table.h"
#include "lumachroma/common/encoder_coeffs.h"

namespace {

using mox::Rgb3;

// The label names the coefficient row, since the reported line is the one in this helper.
void ExpectRgb(const Rgb3& got, int32_t r, int32_t g, int32_t b, const char* what) {
  EXPECT_EQ(got.r, r) << what;
  EXPECT_EQ(got.g, g) << what;
  EXPECT_EQ(got.b, b) << what;
}

// The table holds 370 zeros, the ramp 0 to 255 and then 374 bytes of 255.
TEST(EncoderData, ClipTableContents) {
  ASSERT_EQ(mox::kClipTableSize, 1000);
  for (int p = 0; p < 1000; ++p) {
    // Position 498, for example, holds 498 - 370 = 128.
    const int want = p < 370 ? 0 : (p <= 625 ? p - 370 : 255);
    ASSERT_EQ(mox::ClipTable8u[p], want) << "position " << p;
  }
  // The pointer sits on the ramp's zero, so a signed value indexes it directly and negative
  // indices down to -370 stay inside the table.
  EXPECT_EQ(mox::pClipTable8u, mox::ClipTable8u + 370);
}

TEST(EncoderData, ClipTableEdges) {
  const uint8_t* c = mox::pClipTable8u;
  EXPECT_EQ(c[-370], 0);
  EXPECT_EQ(c[-1], 0);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[1], 1);
  EXPECT_EQ(c[128], 128);
  EXPECT_EQ(c[255], 255);
  EXPECT_EQ(c[256], 255);
  EXPECT_EQ(c[629], 255);
  // Both limits are inclusive and have to stay within the array: 370 + 629 = 999 is its last byte.
  for (int i = mox::kClipTableMin; i <= mox::kClipTableMax; ++i)
    ASSERT_EQ(c[i], i < 0 ? 0 : (i > 255 ? 255 : i)) << i;
  EXPECT_EQ(mox::kClipTableMin, -370);
  EXPECT_EQ(mox::kClipTableMax, 629);
}

TEST(EncoderData, YCbCr601Forms) {
  namespace K = mox::EncCoeffYCbCr601;
  ExpectRgb(K::kY16, 16843, 33030, 6423, "Q16 Y");
  ExpectRgb(K::kCb16, -9699, -19071, 28770, "Q16 Cb");
  ExpectRgb(K::kCr16, 28770, -24117, -4653, "Q16 Cr");
  // Halves round up when the Q16 row is reduced: 16843 / 2 = 8421.5 gives 8422.
  ExpectRgb(K::kY15, 8422, 16515, 3212, "Q15 Y");
  ExpectRgb(K::kY14, 4211, 8258, 1606, "Q14 Y");
  ExpectRgb(K::kCb14, -2425, -4768, 7193, "Q14 Cb");
  ExpectRgb(K::kCr14, 7193, -6029, -1163, "Q14 Cr");
  // The negative weights are one lower than in kCb14, so the row sums to -2 and not 0; the two
  // sets are not interchangeable.
  ExpectRgb(K::kCb14CbYCr, -2426, -4769, 7193, "Q14 Cb, CbYCr");
  ExpectRgb(K::kCr14CbYCr, 7193, -6030, -1164, "Q14 Cr, CbYCr");
  // The Q13 rows are the CbYCr Q14 rows halved toward minus infinity: -4769 / 2 = -2384.5 gives
  // -2385, and 7193 / 2 = 3596.5 gives 3596.
  ExpectRgb(K::kCb13CbYCr, -1213, -2385, 3596, "Q13 Cb, CbYCr");
  ExpectRgb(K::kCr13CbYCr, 3596, -3015, -582, "Q13 Cr, CbYCr");
}

TEST(EncoderData, Bt709Forms) {
  namespace C = mox::EncCoeff709CSC;
  ExpectRgb(C::kY16, 11993, 40239, 4063, "709CSC Q16 Y");
  ExpectRgb(C::kCb16, -6619, -22151, 28770, "709CSC Q16 Cb");
  ExpectRgb(C::kCr16, 28770, -26149, -2621, "709CSC Q16 Cr");
  ExpectRgb(C::kY15, 5997, 20120, 2032, "709CSC Q15 Y");
  namespace H = mox::EncCoeff709HDTV;
  // These weights sum to 65536, so white keeps 255. The 709CSC luma row sums to 56295, which spans
  // only about 219 steps.
  ExpectRgb(H::kY16, 13959, 46858, 4719, "709HDTV Q16 Y");
  ExpectRgb(H::kCb16, -7668, -25821, 33489, "709HDTV Q16 Cb");
  ExpectRgb(H::kCr16, 33489, -30409, -3080, "709HDTV Q16 Cr");
  ExpectRgb(H::kY15, 6980, 23429, 2359, "709HDTV Q15 Y");
  // This row sums to -1, while its Q16 counterpart sums to 0.
  ExpectRgb(H::kCb15, -3834, -12911, 16744, "709HDTV Q15 Cb");
  ExpectRgb(H::kCr15, 16744, -15204, -1540, "709HDTV Q15 Cr");
}

TEST(EncoderData, YuvForms) {
  namespace U = mox::EncCoeffYUV;
  ExpectRgb(U::kY16, 19595, 38470, 7471, "YUV Q16 Y");
  // U and V have one factor each here, not a weight per channel; the direct set below spells out
  // full rows.
  EXPECT_EQ(U::kU16, 32244);
  EXPECT_EQ(U::kV16, 57475);
  ExpectRgb(U::kY15, 9798, 19235, 3736, "YUV Q15 Y");
  EXPECT_EQ(U::kU15, 16121);
  EXPECT_EQ(U::kV15, 28737);
  // The variant is exactly kU16 / 2; kU15 is one lower.
  EXPECT_EQ(U::kU15Variant, 16122);
  ExpectRgb(U::kY14, 4899, 9617, 1868, "YUV Q14 Y");
  EXPECT_EQ(U::kU14, 8061);
  EXPECT_EQ(U::kV14, 14369);
  namespace D = mox::EncCoeffYUVDirect;
  // Green is one lower than in the other YUV set, so the weights sum to 65535 and white lands just
  // under 255 before any rounding.
  ExpectRgb(D::kY16, 19595, 38469, 7471, "YUV direct Q16 Y");
  ExpectRgb(D::kU15, -4816, -9469, 14286, "YUV direct Q15 U");
  ExpectRgb(D::kV15, 20152, -16875, -3276, "YUV direct Q15 V");
}

TEST(EncoderData, Offsets) {
  namespace O = mox::EncOffset;
  // Each is its constant term (plus rounding) times the power of two of its scale.
  EXPECT_EQ(O::kQ16Luma16Half, 1081344);       // 16.5 * 2^16
  EXPECT_EQ(O::kQ16Luma16, 1048576);           // 16 * 2^16
  EXPECT_EQ(O::kQ16Chroma128Half, 8421376);    // 128.5 * 2^16
  EXPECT_EQ(O::kQ16Chroma128Eighth, 8396800);  // 128.125 * 2^16
  EXPECT_EQ(O::kQ17Chroma128Half, 16842752);
  EXPECT_EQ(O::kQ17Chroma128Eighth, 16793600);
  EXPECT_EQ(O::kQ17Chroma128HalfLess2, 16842750);
  EXPECT_EQ(O::kQ18Chroma128Eighth, 33587200);
  EXPECT_EQ(O::kQ7Luma16Half, 2112);
  EXPECT_EQ(O::kQ7Chroma128Eighth, 16400);
  EXPECT_EQ(O::kQ7Chroma128Half, 16448);
  // The two Q6 values without a suffix carry an extra 2, which is 1/32: 16 * 64 + 2 = 1026.
  EXPECT_EQ(O::kQ6Luma16, 1026);
  EXPECT_EQ(O::kQ6Chroma128, 8194);
  EXPECT_EQ(O::kQ6Chroma128Eighth, 8200);
  EXPECT_EQ(O::kQ6Chroma128Half, 8224);
}

// The Q16 form of the BT.601-style set maps white to (235, 128, 128) and black to (16, 128, 128)
// with the offsets 16.5 and 128.5; replacing 128.5 * 2^16 by the same less 2^24 and keeping the
// low 8 bits of the shifted sum gives the same chroma bytes for every triple.
TEST(EncoderData, YCbCr601Q16EndPointsAndLowByteOffsets) {
  namespace K = mox::EncCoeffYCbCr601;
  // Luma of a grey v. White gives 56296 * 255 / 65536 + 16.5 = 235.55, cut to 235.
  auto y = [&](int v) { return (K::kY16.r * v + K::kY16.g * v + K::kY16.b * v + 1081344) >> 16; };
  auto cb = [&](int r, int g, int b, int32_t off) {
    return (K::kCb16.r * r + K::kCb16.g * g + K::kCb16.b * b + off) >> 16;
  };
  auto cr = [&](int r, int g, int b, int32_t off) {
    return (K::kCr16.r * r + K::kCr16.g * g + K::kCr16.b * b + off) >> 16;
  };
  EXPECT_EQ(y(255), 235);
  EXPECT_EQ(y(0), 16);
  // Each chroma row sums to 0, so a grey leaves just the offset 128.5, cut to 128.
  EXPECT_EQ(cb(255, 255, 255, 8421376), 128);
  EXPECT_EQ(cr(255, 255, 255, 8421376), 128);
  EXPECT_EQ(cb(0, 0, 0, 8421376), 128);
  EXPECT_EQ(cr(0, 0, 0, 8421376), 128);
  // The grid takes every third red, every second green and every blue.
  for (int r = 0; r < 256; r += 3)
    for (int g = 0; g < 256; g += 2)
      for (int b = 0; b < 256; ++b) {
        // The smaller offset is 8421376 - 2^24, which lowers the shifted sum by exactly 256. For a
        // grey it gives -127.5, shifted down to -128, and -128 & 255 is 128. The mask loses
        // nothing because the unmasked results lie within 16 to 240.
        ASSERT_EQ(cb(r, g, b, 8421376), cb(r, g, b, -8355840) & 255);
        ASSERT_EQ(cr(r, g, b, 8421376), cr(r, g, b, -8355840) & 255);
      }
}

}  // namespace
