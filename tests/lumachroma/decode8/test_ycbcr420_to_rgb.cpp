// Three-plane YCbCr 4:2:0 to BGR / RGB / BGRA.
#include "lumachroma/decode8/dec420_reference.h"
#include "support/harness.h"

namespace {

using namespace dec420ref;

constexpr int kAlpha = 0xa5;

// Three-channel kernels and HDTV: pairs below 4*floor(P/4) vector, the rest scalar.
bool VectorPair(int j, int P) { return j < (P & ~3); }

Case BGR_P3C3() {
  return {"moxiYCbCr420ToBGR_8u_P3C3R",
          Source::Planar3,
          false,
          3,
          false,
          0,
          false,
          [](int Y, int cb, int cr, int j, int P, bool aligned) {
            if (!VectorPair(j, P)) return Scalar(Y, cb, cr, 16, true, true, k601Q16);
            return aligned ? Q12Trunc(Y, cb, cr, k601Q12Set1) : Q13(Y, cb, cr, k601Q13, true);
          },
          [](const Mox8u* const* s, const int* p, Mox8u* d, int dp, MoxImageSize sz) {
            return moxiYCbCr420ToBGR_8u_P3C3R(s, p, d, dp, sz);
          }};
}
Case RGB_P3C3() {
  return {"moxiYCbCr420ToRGB_8u_P3C3R",
          Source::Planar3,
          false,
          3,
          true,
          0,
          false,
          [](int Y, int cb, int cr, int j, int P, bool) {
            return VectorPair(j, P) ? Q13(Y, cb, cr, k601Q13, true)
                                    : Scalar(Y, cb, cr, 16, true, true, k601Q16);
          },
          [](const Mox8u* const* s, const int* p, Mox8u* d, int dp, MoxImageSize sz) {
            return moxiYCbCr420ToRGB_8u_P3C3R(s, p, d, dp, sz);
          }};
}
Case BGRA_P3C4() {
  return {"moxiYCbCr420ToBGR_8u_P3C4R",
          Source::Planar3,
          false,
          4,
          false,
          kAlpha,
          false,
          [](int Y, int cb, int cr, int, int, bool) {
            return Q12Raw(Y, cb, cr, k601Q12Set1, 1779, 1089, 2211);
          },
          [](const Mox8u* const* s, const int* p, Mox8u* d, int dp, MoxImageSize sz) {
            return moxiYCbCr420ToBGR_8u_P3C4R(s, p, d, dp, sz, kAlpha);
          }};
}
Case BGR_CSC() {
  return {"moxiYCbCr420ToBGR_709CSC_8u_P3C3R",
          Source::Planar3,
          false,
          3,
          false,
          0,
          false,
          [](int Y, int cb, int cr, int j, int P, bool) {
            return VectorPair(j, P) ? Q13(Y, cb, cr, kCSCQ13, true)
                                    : Scalar(Y, cb, cr, 16, true, true, kCSCQ16);
          },
          [](const Mox8u* const* s, const int* p, Mox8u* d, int dp, MoxImageSize sz) {
            return moxiYCbCr420ToBGR_709CSC_8u_P3C3R(s, p, d, dp, sz);
          }};
}
Case BGRA_HDTV() {
  return {"moxiYCbCr420ToBGR_709HDTV_8u_P3C4R",
          Source::Planar3,
          false,
          4,
          false,
          kAlpha,
          false,
          [](int Y, int cb, int cr, int j, int P, bool) {
            return VectorPair(j, P) ? Q13Y16(Y, cb, cr, kHDTVQ13)
                                    : Scalar(Y, cb, cr, 16, false, true, kHDTVQ16);
          },
          [](const Mox8u* const* s, const int* p, Mox8u* d, int dp, MoxImageSize sz) {
            return moxiYCbCr420ToBGR_709HDTV_8u_P3C4R(s, p, d, dp, sz, kAlpha);
          }};
}

std::vector<Case> AllCases() {
  return {BGR_P3C3(), RGB_P3C3(), BGRA_P3C4(), BGR_CSC(), BGRA_HDTV()};
}

TEST(YCbCr420ToRGB, ReferenceSweep) {
  for (const Case& c : AllCases()) {
    Sweep(c);
    if (HasFailure()) return;
  }
}

TEST(YCbCr420ToRGB, ExactBuffers) {
  for (const Case& c : AllCases()) ExactBuffers(c);
}

TEST(YCbCr420ToRGB, ErrorOrder) {
  for (const Case& c : AllCases()) ExpectPlanar3Errors(c);
}

// Worked values of the forms (Y, Cb, Cr) -> (R, G, B).
TEST(YCbCr420ToRGB, WorkedExamples) {
  struct Ex {
    Case c;
    int w, misalign, x;  // region width, buffer misalignment, pixel looked at
    int Y, cb, cr;
    Rgb want;
  };
  const std::vector<Ex> ex = {
      // rounded Q13, negated green (vector zone of a misaligned call)
      {BGR_P3C3(), 8, 1, 3, 100, 100, 100, {53, 131, 41}},
      {RGB_P3C3(), 8, 0, 5, 100, 100, 100, {53, 131, 41}},
      {RGB_P3C3(), 8, 0, 0, 145, 54, 34, {0, 255, 1}},
      {RGB_P3C3(), 8, 0, 0, 255, 255, 255, {255, 125, 255}},
      {RGB_P3C3(), 8, 0, 0, 235, 128, 128, {255, 255, 255}},
      {RGB_P3C3(), 8, 0, 0, 16, 128, 128, {0, 0, 0}},
      // truncating Q12 of the aligned BGR kernel
      {BGR_P3C3(), 8, 0, 3, 100, 100, 100, {53, 131, 41}},
      {BGR_P3C3(), 16, 0, 0, 145, 54, 34, {0, 255, 0}},
      {BGR_P3C3(), 16, 0, 7, 235, 128, 128, {254, 254, 254}},
      // rounded Q16 scalar zone (width 2: one pair, scalar only; width 14: pixels 8..13)
      {BGR_P3C3(), 2, 0, 1, 100, 100, 100, {53, 132, 41}},
      {BGR_P3C3(), 14, 0, 9, 145, 54, 34, {0, 255, 1}},
      {BGR_P3C3(), 14, 0, 13, 235, 128, 128, {255, 255, 255}},
      // Q12 raw-byte form with (1779, 1089, 2211)
      {BGRA_P3C4(), 8, 0, 1, 100, 100, 100, {53, 132, 41}},
      {BGRA_P3C4(), 2, 3, 0, 145, 54, 34, {0, 255, 1}},
      {BGRA_P3C4(), 6, 0, 4, 0, 0, 0, {0, 136, 0}},
      {BGRA_P3C4(), 6, 0, 4, 235, 128, 128, {255, 255, 255}},
      // 709 HDTV: luma passes through with neutral chroma, in both zones
      {BGRA_HDTV(), 8, 0, 0, 16, 128, 128, {16, 16, 16}},
      {BGRA_HDTV(), 8, 0, 7, 235, 128, 128, {235, 235, 235}},
      {BGRA_HDTV(), 2, 0, 1, 235, 128, 128, {235, 235, 235}},
      {BGR_CSC(), 8, 0, 2, 235, 128, 128, {255, 255, 255}},
      {BGR_CSC(), 2, 0, 0, 16, 128, 128, {0, 0, 0}},
  };
  moxtest::ForPathsOf(moxtest::NamesOf(AllCases()), [&](int) {
    for (const Ex& e : ex) {
      SCOPED_TRACE(e.c.name + " width " + std::to_string(e.w) + " x " + std::to_string(e.x));
      MoxResult r;
      const auto img = Uniform(e.c, e.w, 2, e.Y, e.cb, e.cr, e.misalign, &r);
      EXPECT_EQ(r, moxOk);
      EXPECT_EQ(PixelAt(e.c, img, e.x), e.want);
      if (e.c.bpp == 4) {
        EXPECT_EQ(img[4 * e.x + 3], kAlpha);
      }
    }
  });
}

// Cr = 129: the green Cr product of the negated form is floor(-6660/512) = -14, so the rounded
// Q13 form's green can be one below a subtracted-product form.
TEST(YCbCr420ToRGB, NegatedGreenProduct) {
  int differ = 0;
  for (int Y = 0; Y < 256; ++Y) {
    const Rgb neg = Q13(Y, 128, 129, k601Q13, true), sub = Q13(Y, 128, 129, k601Q13, false);
    differ += neg.g != sub.g;
    const auto img = Uniform(RGB_P3C3(), 8, 2, Y, 128, 129);
    ASSERT_EQ(PixelAt(RGB_P3C3(), img, 0), neg) << "Y " << Y;
  }
  EXPECT_GT(differ, 0);
}

// The BGR three-channel export on the same image with aligned and with misaligned operands:
// equal scalar tails, differences of at most one in the vector zone, and some differences.
TEST(YCbCr420ToRGB, BgrAlignmentPicksKernel) {
  using moxtest::Plane;
  const int w = 94, h = 6;  // P = 47: pairs 0..43 vector, 44..46 scalar
  std::vector<uint8_t> out[2];
  for (int k = 0; k < 2; ++k) {
    const int mis = k == 0 ? 0 : 5;
    Plane y(w, h, moxtest::Pitch::Padded, mis, 3), cb(w / 2, h / 2, moxtest::Pitch::Padded, mis, 4),
        cr(w / 2, h / 2, moxtest::Pitch::Padded, mis, 5),
        d(3 * w, h, moxtest::Pitch::Padded, mis, 6);
    y.fill(11);
    cb.fill(12);
    cr.fill(13);
    const Mox8u* s[3] = {y.data(), cb.data(), cr.data()};
    const int p[3] = {y.pitch(), cb.pitch(), cr.pitch()};
    ASSERT_EQ(moxiYCbCr420ToBGR_8u_P3C3R(s, p, d.data(), d.pitch(), MoxImageSize{w, h}), moxOk);
    out[k] = d.region();
  }
  int diffs = 0;
  for (int row = 0; row < h; ++row)
    for (int x = 0; x < 3 * w; ++x) {
      const int a = out[0][row * 3 * w + x], b = out[1][row * 3 * w + x];
      if (x >= 3 * 88) {
        EXPECT_EQ(a, b) << "scalar zone x " << x / 3;
      } else {
        EXPECT_LE(a, b);  // the truncating form never exceeds the rounded one
        EXPECT_LE(b - a, 1);
        diffs += a != b;
      }
    }
  EXPECT_GT(diffs, 0);
}

// Each of the aligned conditions alone switches back to the general kernel.
TEST(YCbCr420ToRGB, BgrEveryOperandDecidesAlignment) {
  using moxtest::Plane;
  const int w = 16, h = 2;
  // Y = 235, neutral chroma: 254 with the aligned (truncating) kernel, 255 otherwise.
  for (int odd = -1; odd < 4; ++odd) {
    SCOPED_TRACE("misaligned operand " + std::to_string(odd));
    Plane y(w, h, moxtest::Pitch::Padded, odd == 0 ? 1 : 0);
    Plane cb(8, 1, moxtest::Pitch::Padded, odd == 1 ? 2 : 0);
    Plane cr(8, 1, moxtest::Pitch::Padded, odd == 2 ? 3 : 0);
    Plane d(3 * w, h, moxtest::Pitch::Padded, odd == 3 ? 4 : 0);
    y.fill(std::vector<uint8_t>(w * h, 235));
    cb.fill(std::vector<uint8_t>(8, 128));
    cr.fill(std::vector<uint8_t>(8, 128));
    const Mox8u* s[3] = {y.data(), cb.data(), cr.data()};
    const int p[3] = {y.pitch(), cb.pitch(), cr.pitch()};
    ASSERT_EQ(moxiYCbCr420ToBGR_8u_P3C3R(s, p, d.data(), d.pitch(), MoxImageSize{w, h}), moxOk);
    EXPECT_EQ(d.region()[0], odd < 0 ? 254 : 255);
  }
  // a luma pitch that is not a multiple of 16 (aligned pointers): general kernel; negative
  // pitches that are multiples of 16: aligned kernel
  for (int k = 0; k < 2; ++k) {
    const moxtest::Pitch kind = k == 0 ? moxtest::Pitch::Padded : moxtest::Pitch::NegativePadded;
    Plane y(w, 4, kind, 0, 1, k == 0 ? 1 : 0), cb(8, 2, kind), cr(8, 2, kind), d(3 * w, 4, kind);
    y.fill(std::vector<uint8_t>(w * 4, 235));
    cb.fill(std::vector<uint8_t>(16, 128));
    cr.fill(std::vector<uint8_t>(16, 128));
    const Mox8u* s[3] = {y.data(), cb.data(), cr.data()};
    const int p[3] = {y.pitch(), cb.pitch(), cr.pitch()};
    ASSERT_EQ(moxiYCbCr420ToBGR_8u_P3C3R(s, p, d.data(), d.pitch(), MoxImageSize{w, 4}), moxOk);
    EXPECT_EQ(d.region()[3 * w * 3], k == 0 ? 255 : 254);
  }
}

}  // namespace
