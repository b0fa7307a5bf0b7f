// The decoder coefficient sets: exact integers of every named form, and the known outputs of
// the forms built on them (computed here with a plain scalar emulation of each form).
#include <gtest/gtest.h>

#include <cstdlib>

#include "lumachroma/common/decoder_coeffs.h"
#include "lumachroma/decode8/dec_ref.h"

namespace {

using decref::K5;
using decref::Px;

// Fields are copied by position, so K5 has to keep the order a to e: a scales Y, b is the Cr
// weight in red, c and d are the Cr and Cb weights in green, e is the Cb weight in blue.
K5 ToK5(const mox::DecCoeff& c) { return K5{c.a, c.b, c.c, c.d, c.e}; }

// The checks are non-fatal, so one run reports all wrong fields of a set; the failure line points
// here, not at the calling line.
void ExpectCoeff(const mox::DecCoeff& got, int a, int b, int c, int d, int e) {
  EXPECT_EQ(got.a, a);
  EXPECT_EQ(got.b, b);
  EXPECT_EQ(got.c, c);
  EXPECT_EQ(got.d, d);
  EXPECT_EQ(got.e, e);
}

// The flags of the scalar reference form by name: whether Y carries the offset 16, and whether
// the results are rounded or truncated.
constexpr bool kWithLumaOffset = true, kWithoutLumaOffset = false;
constexpr bool kRounded = true, kTruncated = false;
// The Q12 vector form with truncated products and the G terms subtracted.
constexpr decref::VecFormRef kQ12TruncSub{-1, 128, 3, false, false};

void ExpectPx(const Px& p, int r, int g, int b) {
  EXPECT_EQ(p.r, r);
  EXPECT_EQ(p.g, g);
  EXPECT_EQ(p.b, b);
}

TEST(DecoderCoeffs, YCbCr601Values) {
  using namespace mox::CoeffYCbCr601;
  ExpectCoeff(kQ16, 76284, 104595, 53281, 25690, 132186);
  // Despite the name, d is only one below kQ16 (25689 against 25690); the other four fields are
  // two below.
  ExpectCoeff(kQ16MinusTwo, 76282, 104593, 53279, 25689, 132184);
  ExpectCoeff(kQ16_411, 76294, 104595, 53281, 25625, 132186);
  ExpectCoeff(kQ13, 9535, 13074, 6660, 3211, 16523);
  // This is kQ16_411 divided by 8 and cut: 76294 / 8 = 9536.75 gives 9536 and 25625 / 8 = 3203.1
  // gives 3203. kQ13 relates to kQ16 in the same way.
  ExpectCoeff(kQ13Alt, 9536, 13074, 6660, 3203, 16523);
  ExpectCoeff(kQ12Set1, 4769, 6537, 3330, 1605, 8263);
  ExpectCoeff(kQ12Set2, 4768, 6537, 3330, 1606, 8262);
  // Set3 is kQ16 / 16 cut down and Set2 the same rounded to nearest: 76284 / 16 = 4767.75 gives
  // 4767 here and 4768 there. Set1 is neither, so it can't be derived from kQ16.
  ExpectCoeff(kQ12Set3, 4767, 6537, 3330, 1605, 8261);
  EXPECT_EQ(kLumaOffset, 16);
  EXPECT_TRUE(kHasLumaOffset);
  EXPECT_EQ(kFoldQ12Packed422.r, 1783);
  EXPECT_EQ(kFoldQ12Packed422.g, 1085);
  EXPECT_EQ(kFoldQ12Packed422.b, 2214);
  // Against the packed 4:2:2 fold, r is 4 lower and g 4 higher, half a unit at this scale of 8
  // (1783 / 8 = 222.9).
  EXPECT_EQ(kFoldQ12YCbCr420.r, 1779);
  EXPECT_EQ(kFoldQ12YCbCr420.g, 1089);
  EXPECT_EQ(kFoldQ12YCbCr420.b, 2211);
  EXPECT_EQ(kFoldQ12YCrCb420TwoPlane.r, 1779);
  EXPECT_EQ(kFoldQ12YCrCb420TwoPlane.g, 1084);
  EXPECT_EQ(kFoldQ12YCrCb420TwoPlane.b, 2210);
  // These constants take the offsets 16 and 128 out of the products, so the sum runs on raw bytes.
  // Their small deviations matter under truncation: for Y 54, Cr 136 the exact red sum is 57 *
  // 65536, and subtracting 57 more yields 56.
  EXPECT_EQ(kFoldQ16RawByte.r, 14608761);
  EXPECT_EQ(kFoldQ16RawByte.g, 8887730);
  EXPECT_EQ(kFoldQ16RawByte.b, 18140365);
  // the raw-byte constants against the exact folds: +57, -14, +13
  EXPECT_EQ(kFoldQ16RawByte.r - (16 * 76284 + 128 * 104595), 57);
  // Green has the opposite sign: its chroma weights are subtracted, so removing their offset adds
  // to the sum while the luma offset lowers it.
  EXPECT_EQ(kFoldQ16RawByte.g - (128 * 53281 + 128 * 25690 - 16 * 76284), -14);
  EXPECT_EQ(kFoldQ16RawByte.b - (16 * 76284 + 128 * 132186), 13);
}

TEST(DecoderCoeffs, OtherSetsValues) {
  ExpectCoeff(mox::Coeff709CSC::kQ16, 76284, 117506, 34996, 13959, 138609);
  ExpectCoeff(mox::Coeff709CSC::kQ13, 9535, 14688, 4375, 1745, 17326);
  EXPECT_EQ(mox::Coeff709CSC::kLumaOffset, 16);
  ExpectCoeff(mox::Coeff709HDTV::kQ16, 65536, 100925, 30081, 11993, 119013);
  // With a luma gain of 1, field a is 16, a plain scale of Y by 16, and not 8192. The other fields
  // are kQ16 / 8 to nearest.
  ExpectCoeff(mox::Coeff709HDTV::kQ13, 16, 12616, 3760, 1499, 14877);
  EXPECT_FALSE(mox::Coeff709HDTV::kHasLumaOffset);
  ExpectCoeff(mox::CoeffYUV::kQ16, 65536, 74711, 38076, 25821, 133169);
  ExpectCoeff(mox::CoeffYUV::kQ16Alt, 65536, 74710, 38075, 25820, 133168);
  ExpectCoeff(mox::CoeffYUV::kQ13Set1, 16, 9338, 4759, 3227, 16646);
  ExpectCoeff(mox::CoeffYUV::kQ13Set2, 16, 9338, 4759, 3227, 16645);
  // Set1 cuts kQ16 / 8 and Set3 rounds it: 74711 / 8 = 9338.9 gives 9338 and 9339. Set2 differs
  // from Set1 only in e.
  ExpectCoeff(mox::CoeffYUV::kQ13Set3, 16, 9339, 4760, 3228, 16646);
  ExpectCoeff(mox::CoeffYUV::kQ12, 8, 4669, 2380, 1614, 8323);
  EXPECT_FALSE(mox::CoeffYUV::kHasLumaOffset);
}

// Known outputs of the forms with the header's values.
TEST(DecoderCoeffs, FormsWorkedValues601) {
  using namespace decref;
  const K5 q13 = ToK5(mox::CoeffYCbCr601::kQ13), q16 = ToK5(mox::CoeffYCbCr601::kQ16);
  const K5 q12s1 = ToK5(mox::CoeffYCbCr601::kQ12Set1);
  // black and white with neutral chroma
  for (const VecFormRef& f : {kQ13RoundNeg, kQ13RoundSub, kQ13TruncNeg})
    ExpectPx(Vec(f, q13, 16, 128, 128), 0, 0, 0);
  ExpectPx(Vec(kQ13RoundNeg, q13, 235, 128, 128), 255, 255, 255);
  ExpectPx(Scalar(q16, kWithLumaOffset, kRounded, 235, 128, 128), 255, 255, 255);
  // White is 76284 * 219 / 65536 = 254.92, so truncating forms stop at 254 where rounding ones
  // reach 255.
  ExpectPx(Vec(kQ13TruncNeg, q13, 235, 128, 128), 254, 254, 254);
  ExpectPx(Scalar(q16, kWithLumaOffset, kTruncated, 235, 128, 128), 254, 254, 254);
  // Mid grey is 130.37 before the final step, far enough from a half that both modes must agree.
  for (bool round : {false, true}) {
    ExpectPx(Scalar(q16, kWithLumaOffset, round, 128, 128, 128), 130, 130, 130);
    ExpectPx(Vec(round ? kQ13RoundNeg : kQ13TruncNeg, q13, 128, 128, 128), 130, 130, 130);
  }
  // (100, 100, 100): the G variants
  ExpectPx(Vec(kQ13RoundNeg, q13, 100, 100, 100), 53, 131, 41);
  ExpectPx(Vec(kQ13TruncNeg, q13, 100, 100, 100), 53, 131, 41);
  ExpectPx(Vec(kQ12TruncSub, q12s1, 100, 100, 100), 53, 131, 41);
  ExpectPx(Scalar(q16, kWithLumaOffset, kTruncated, 100, 100, 100), 53, 131, 41);
  // The exact green is 131.52. Both rounding Q13 forms see the same input, yet only the
  // subtracting one reaches 132, so the handling of the G terms decides here.
  ExpectPx(Vec(kQ13RoundSub, q13, 100, 100, 100), 53, 132, 41);
  ExpectPx(Scalar(q16, kWithLumaOffset, kRounded, 100, 100, 100), 53, 132, 41);
  // (145, 54, 34)
  ExpectPx(Vec(kQ13RoundNeg, q13, 145, 54, 34), 0, 255, 1);
  ExpectPx(Vec(kQ13RoundSub, q13, 145, 54, 34), 0, 255, 1);
  ExpectPx(Scalar(q16, kWithLumaOffset, kRounded, 145, 54, 34), 0, 255, 1);
  // The exact blue is 0.90, which truncation drops to 0.
  ExpectPx(Vec(kQ13TruncNeg, q13, 145, 54, 34), 0, 255, 0);
  ExpectPx(Scalar(q16, kWithLumaOffset, kTruncated, 145, 54, 34), 0, 255, 0);
  // (16, 151, 96): truncating G = 17
  EXPECT_EQ(Scalar(q16, kWithLumaOffset, kTruncated, 16, 151, 96).g, 17);
  // saturation
  EXPECT_EQ(Vec(kQ13RoundNeg, q13, 235, 255, 128).b, 255);
  // Blue is about -258 before clamping, so this covers the lower bound.
  EXPECT_EQ(Scalar(q16, kWithLumaOffset, kRounded, 16, 0, 128).b, 0);
}

// The two rounding Q13 forms may differ by at most 1 in green and not at all in red or blue.
TEST(DecoderCoeffs, GVariantsDifferOnlyInG) {
  using namespace decref;
  const K5 q13 = ToK5(mox::CoeffYCbCr601::kQ13);
  int differ = 0, total = 0;
  for (int Y = 0; Y < 256; Y += 5)
    for (int cb = 0; cb < 256; cb += 3)
      for (int cr = 0; cr < 256; cr += 3) {
        const Px n = Vec(kQ13RoundNeg, q13, Y, cb, cr), s = Vec(kQ13RoundSub, q13, Y, cb, cr);
        ASSERT_EQ(n.r, s.r);
        ASSERT_EQ(n.b, s.b);
        ASSERT_LE(std::abs(n.g - s.g), 1);
        differ += n.g != s.g;
        ++total;
      }
  // The bounds keep the variants distinct: if both forms computed green alike, differ would be 0
  // and the lower bound would fail.
  EXPECT_GT(differ, total / 30);
  EXPECT_LT(differ, total / 5);
}

TEST(DecoderCoeffs, FormsWorkedValuesYuvHdtv) {
  using namespace decref;
  const K5 s2 = ToK5(mox::CoeffYUV::kQ13Set2), s3 = ToK5(mox::CoeffYUV::kQ13Set3);
  // One step below neutral chroma the exact values are 75.86, 77.97 and 74.97, so a result rounded
  // to nearest would show as 76, 78, 75.
  ExpectPx(Vec(kYuvInteger, s3, 77, 127, 127), 75, 77, 74);
  ExpectPx(Vec(kYuvHalfStep, s2, 77, 127, 127), 75, 77, 74);
  ExpectPx(Vec(kYuvInteger, s3, 77, 128, 128), 77, 77, 77);
  ExpectPx(Vec(kYuvHalfStep, s2, 77, 128, 128), 77, 77, 77);
  // Without a luma offset, white is Y 255 and not 235.
  ExpectPx(Vec(kQ13Y16RoundNeg, ToK5(mox::Coeff709HDTV::kQ13), 255, 128, 128), 255, 255, 255);
  ExpectPx(Scalar(ToK5(mox::Coeff709HDTV::kQ16), kWithoutLumaOffset, kRounded, 255, 128, 128), 255,
           255, 255);
}

}  // namespace
