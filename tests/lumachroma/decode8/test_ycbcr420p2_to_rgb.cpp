// Two-plane YCbCr 4:2:0 (interleaved Cb, Cr pairs) to BGR / RGB, three and four channels.
#include "lumachroma/decode8/dec420_reference.h"
#include "support/harness.h"

namespace {

using namespace dec420ref;

constexpr int kAlpha = 0x3c;

Rgb Ref(int Y, int cb, int cr, int, int, bool) {
  return Q12Raw(Y, cb, cr, k601Q12Set1, 1779, 1089, 2211);
}

Case Make(const char* name, int bpp, bool rgb, TwoPlaneC3 c3, TwoPlaneC4 c4) {
  return TwoPlaneCase(name, false, bpp, rgb, kAlpha, Ref, c3, c4);
}

std::vector<Case> AllCases() {
  return {Make("moxiYCbCr420ToBGR_8u_P2C3R", 3, false, moxiYCbCr420ToBGR_8u_P2C3R, nullptr),
          Make("moxiYCbCr420ToBGR_8u_P2C4R", 4, false, nullptr, moxiYCbCr420ToBGR_8u_P2C4R),
          Make("moxiYCbCr420ToRGB_8u_P2C3R", 3, true, moxiYCbCr420ToRGB_8u_P2C3R, nullptr),
          Make("moxiYCbCr420ToRGB_8u_P2C4R", 4, true, nullptr, moxiYCbCr420ToRGB_8u_P2C4R)};
}

TEST(YCbCr420P2ToRGB, ReferenceSweep) {
  for (const Case& c : AllCases()) {
    Sweep(c);
    if (HasFailure()) return;
  }
}

TEST(YCbCr420P2ToRGB, ExactBuffers) {
  for (const Case& c : AllCases()) ExactBuffers(c);
}

TEST(YCbCr420P2ToRGB, ErrorOrder) {
  for (const Case& c : AllCases()) ExpectTwoPlaneErrors(c, false);
}

TEST(YCbCr420P2ToRGB, WorkedExamples) {
  struct Ex {
    int Y, cb, cr;
    Rgb want;
  };
  const Ex ex[] = {{235, 128, 128, {255, 255, 255}},
                   {16, 128, 128, {0, 0, 0}},
                   {0, 0, 0, {0, 136, 0}},
                   {100, 100, 100, {53, 132, 41}},
                   {145, 54, 34, {0, 255, 1}}};
  moxtest::ForPathsOf(moxtest::NamesOf(AllCases()), [&](int) {
    for (const Case& c : AllCases())
      for (const Ex& e : ex)
        for (int w : {2, 8, 16, 22}) {  // single pairs, a 4-pair step, 8-pair steps
          SCOPED_TRACE(c.name + " width " + std::to_string(w));
          MoxResult r;
          const auto img = Uniform(c, w, 2, e.Y, e.cb, e.cr, w & 3, &r);
          EXPECT_EQ(r, moxOk);
          for (int x = 0; x < w; ++x) EXPECT_EQ(PixelAt(c, img, x), e.want) << "x " << x;
        }
  });
}

// Chroma pairs stored Cr first are decoded with Cb and Cr exchanged: the even byte is Cb.
TEST(YCbCr420P2ToRGB, EvenByteIsCb) {
  Case c = AllCases()[0];
  Case swapped = c;
  swapped.secondIsCr = true;  // Uniform stores the pairs Cr, Cb
  const auto a = Uniform(swapped, 8, 2, 120, 60, 200);
  const auto b = Uniform(c, 8, 2, 120, 200, 60);
  EXPECT_EQ(a, b);
}

}  // namespace
