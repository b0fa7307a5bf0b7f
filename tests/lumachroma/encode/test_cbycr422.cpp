// RGB and BGR to packed CbYCr 4:2:2: the three BGR exports (vector blocks, Q16 pairs, odd last
// pixel with its own Cb; HDTV outputs limited to 1..254), the two RGB exports with the
// 1/4, 1/2, 1/4 chroma filter, the gamma form and its BT.709 transfer table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lumachroma/common/gamma709_table.h"
#include "moxcc.h"
#include "support/harness.h"
#include "support/reference_math.h"
#include "tests/lumachroma/encode/enc_reference.h"

namespace {

using moxtest::BytesEqual;
using moxtest::ForBothPaths;
using moxtest::Pitch;
using moxtest::Plane;

// ---- scalar reference -------------------------------------------------------------------------

// High half of a 16x16-bit product, floor(a * b / 65536) for either sign.
int Hi(int a, int b) { return static_cast<int>(std::floor(double(a) * double(b) / 65536.0)); }
using moxtest::FloorShr;
// The HDTV exports keep 0 and 255 out of their output. All their Y, Cb and Cr values pass through
// here, in the vector and the scalar form alike.
int Lim(int v) { return v < 1 ? 1 : (v > 254 ? 254 : v); }
using enctest::Clamp8;

// The transfer table from its definition: 255 E(i/255), ties to even (nearbyint's default mode).
int GammaRef(int i) {
  // The linear part of the curve ends at 0.018, and 4 / 255 = 0.0157 lies below it while 5 / 255 =
  // 0.0196 lies above, hence the test i <= 4. There 255 * 4.5 * (i / 255) reduces to 4.5 * i,
  // which is exact in a double, so ties are real ties: 4.5 goes to 4 and 13.5 to 14.
  const double l = i / 255.0;
  const double e = i <= 4 ? 4.5 * i : 255.0 * (1.099 * std::pow(l, 0.45) - 0.099);
  return static_cast<int>(std::nearbyint(e));
}

enum class Kind { Bgr601AC4, HdtvAC4, HdtvC3, Rgb, RgbGamma };

int Channels(Kind k) { return (k == Kind::Bgr601AC4 || k == Kind::HdtvAC4) ? 4 : 3; }

// Expected bytes of one row of a BGR export. Pixels before vecEnd take the truncating 16-bit form,
// later pairs the Q16 form, and an odd last pixel gives only Cb and Y, so the result is 2 * w
// bytes at any width.
std::vector<uint8_t> RefBgrRow(Kind k, const uint8_t* row, int w) {
  const int ch = Channels(k);
  const bool hdtv = k != Kind::Bgr601AC4;
  // The three-byte export uses fewer vector pixels than the four-byte ones. At width 57 it has 32
  // + 8 = 40 (57 mod 16 = 9), then pairs up to 55 and pixel 56 alone, while the four-byte exports
  // reach 56. Both ends are multiples of 8, so no pair is split between the two forms.
  const int vecEnd = k == Kind::HdtvC3 ? (w / 32) * 32 + (w % 16 >= 8 ? 8 : 0) : (w / 8) * 8;
  auto B = [&](int x) { return int(row[x * ch + 0]); };
  auto G = [&](int x) { return int(row[x * ch + 1]); };
  auto R = [&](int x) { return int(row[x * ch + 2]); };
  // Each product is floored before the sum, so up to three fractions are lost, which is why this
  // form can differ from yScalar. The constant 2112 is 16.5 * 128: the offset 16 and a half for
  // rounding. HDTV has no offset, only the half, 64; white then gives 32702 >> 7 = 255, limited to
  // 254.
  auto yVec = [&](int x) {
    if (!hdtv)
      return Clamp8((Hi(R(x) * 256, 8422) + Hi(G(x) * 256, 16515) + Hi(B(x) * 256, 3212) + 2112) >>
                    7);
    return Lim((Hi(R(x) * 256, 6980) + Hi(G(x) * 256, 23429) + Hi(B(x) * 256, 2359) + 64) >> 7);
  };
  // The HDTV weights add up to 65536, so a grey keeps its value until the limit applies. Pure blue
  // gives (4719 * 255 + 32768) >> 16 = 18.
  auto yScalar = [&](int x) {
    if (!hdtv) return enctest::Y601Q16(R(x), G(x), B(x));
    return Lim((13959 * R(x) + 46858 * G(x) + 4719 * B(x) + 32768) >> 16);
  };
  std::vector<uint8_t> out;
  int x = 0;
  for (; x + 1 < w; x += 2) {
    const int rs = R(x) + R(x + 1), gs = G(x) + G(x + 1), bs = B(x) + B(x + 1);
    int cb, cr, y0, y1;
    if (x < vecEnd) {
      y0 = yVec(x);
      y1 = yVec(x + 1);
      // The chroma inputs are pair sums times 64, at most 510 * 64 = 32640, which fits a signed
      // 16-bit value. The constant 16448 is 128.5 * 128, matching the shift by 7.
      if (k == Kind::Bgr601AC4) {
        cb = Clamp8(
            FloorShr(Hi(64 * rs, -9699) + Hi(64 * gs, -19071) + Hi(64 * bs, 28770) + 16448, 7));
        cr = Clamp8(
            FloorShr(Hi(64 * rs, 28770) + Hi(64 * gs, -24117) + Hi(64 * bs, -4653) + 16448, 7));
      } else if (k == Kind::HdtvAC4) {
        // Negative weights go into Hi, which floors towards minus infinity. The constant 8224 is
        // 128.5 * 64, matching the shift by 6.
        cb = Lim(FloorShr(Hi(64 * rs, -3834) + Hi(64 * gs, -12911) + Hi(64 * bs, 16744) + 8224, 6));
        cr = Lim(FloorShr(Hi(64 * rs, 16744) + Hi(64 * gs, -15204) + Hi(64 * bs, -1540) + 8224, 6));
      } else {
        // The same weights as for HdtvAC4, but the positive products are floored first and then
        // subtracted, which can differ by one per term. For rs = 1, Hi(64, -3834) is -4 while
        // -Hi(64, 3834) is -3. Merging the two branches would break the match with one of the
        // exports.
        cb = Lim(FloorShr(Hi(64 * bs, 16744) - Hi(64 * rs, 3834) - Hi(64 * gs, 12911) + 8224, 6));
        cr = Lim(FloorShr(Hi(64 * rs, 16744) - Hi(64 * gs, 15204) - Hi(64 * bs, 1540) + 8224, 6));
      }
    } else {
      y0 = yScalar(x);
      y1 = yScalar(x + 1);
      if (!hdtv) {
        // 16842752 is 128.5 * 131072, so a Cb that lies exactly on a half rounds up. The Cr
        // constant is 2 smaller, which sends an exact half down; PairHalfRoundsCbUpCrDown tests
        // this on the export itself.
        cb = enctest::Cb601Q16(rs, gs, bs, 16842752, 17);
        cr = enctest::Cr601Q16(rs, gs, bs, 16842750, 17);
      } else {
        cb = Lim(FloorShr(-7668 * rs - 25821 * gs + 33489 * bs + 16842752, 17));
        cr = Lim(FloorShr(33489 * rs - 30409 * gs - 3080 * bs + 16842750, 17));
      }
    }
    out.insert(out.end(), {uint8_t(cb), uint8_t(y0), uint8_t(cr), uint8_t(y1)});
  }
  if (x < w) {
    // The chroma weights are those of a pair, but applied to one pixel, so the shift is 16 and the
    // constant 128.5 * 65536 = 8421376. For HDTV blue this gives 258, limited to 254.
    const int cb = hdtv ? Lim(FloorShr(-7668 * R(x) - 25821 * G(x) + 33489 * B(x) + 8421376, 16))
                        : enctest::Cb601Q16(R(x), G(x), B(x), 8421376, 16);
    out.insert(out.end(), {uint8_t(cb), uint8_t(yScalar(x))});
  }
  return out;
}

// Expected bytes of one row of an RGB export. With gamma set, each sample goes through the
// transfer curve before any weighting, so the chroma filter also works on the converted values.
std::vector<uint8_t> RefRgbRow(bool gamma, const uint8_t* row, int w) {
  auto S = [&](int x, int c) { return gamma ? GammaRef(row[3 * x + c]) : int(row[3 * x + c]); };
  // Bq and Rq are the outer filter taps, a quarter of the weight each, and bc and rc below are the
  // centre tap with about twice those weights. They are kept apart because the integer weights are
  // rounded separately: 2 * 3015 = 6030, but 2 * 582 = 1164 and 2 * 3596 = 7192, not 7193.
  auto Bq = [&](int x) { return -1213 * S(x, 0) - 2385 * S(x, 1) + 3596 * S(x, 2); };
  auto Rq = [&](int x) { return 3596 * S(x, 0) - 3015 * S(x, 1) - 582 * S(x, 2); };
  auto Y = [&](int x) {
    // 540672 is 16.5 * 32768. No limit is needed: white gives (28149 * 255 + 540672) >> 15 = 235
    // and black 16.
    return (8422 * S(x, 0) + 16515 * S(x, 1) + 3212 * S(x, 2) + 540672) >> 15;
  };
  std::vector<uint8_t> out;
  int x = 0;
  for (; x + 1 < w; x += 2) {
    const int bc = -2426 * S(x, 0) - 4769 * S(x, 1) + 7193 * S(x, 2);
    const int rc = 7193 * S(x, 0) - 6030 * S(x, 1) - 1164 * S(x, 2);
    // The filter is centred on the even pixel x and reads x - 1 and x + 1. At the start of a row
    // the missing left tap counts as zero instead of repeating pixel 0, so the first pair has only
    // three quarters of the chroma weight and lies nearer to 128. The loop condition keeps x + 1
    // inside the row.
    const int leftB = x == 0 ? 0 : Bq(x - 1), leftR = x == 0 ? 0 : Rq(x - 1);
    const int cb = FloorShr(bc + leftB + Bq(x + 1) + 4210687, 15);
    const int cr = FloorShr(rc + leftR + Rq(x + 1) + 4210687, 15);
    out.insert(out.end(), {uint8_t(cb), uint8_t(Y(x)), uint8_t(cr), uint8_t(Y(x + 1))});
  }
  if (x < w) {
    // The odd last pixel has no right neighbour and is not filtered: its Cb comes from this pixel
    // alone, in the Q16 single-pixel form.
    const int y = enctest::Y601Q16(S(x, 0), S(x, 1), S(x, 2));
    const int cb = enctest::Cb601Q16(S(x, 0), S(x, 1), S(x, 2), 8421376, 16);
    out.insert(out.end(), {uint8_t(cb), uint8_t(y)});
  }
  return out;
}

// src must be tightly packed, with Channels(k) * w bytes per row and no padding. Rows are encoded
// independently, so no filter tap crosses from one row to the next.
std::vector<uint8_t> RefImage(Kind k, const std::vector<uint8_t>& src, int w, int h) {
  const int rb = Channels(k) * w;
  std::vector<uint8_t> out;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = src.data() + size_t(y) * rb;
    const auto r = (k == Kind::Rgb || k == Kind::RgbGamma) ? RefRgbRow(k == Kind::RgbGamma, row, w)
                                                           : RefBgrRow(k, row, w);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// ---- exports under test -----------------------------------------------------------------------

using Fn = MoxResult (*)(const Mox8u*, int, Mox8u*, int, MoxImageSize);
struct Shape {
  Kind kind;
  Fn fn;
};
using Export = moxtest::Export<void(), Shape>;

// The order matters: tests pick entries by index, with 0 to 2 the BGR exports (1 and 2 HDTV), 3
// plain RGB and 4 gamma. Add new entries at the end. The vector is static, so references to its
// elements stay valid after the call.
const std::vector<Export>& Exports() {
  static const std::vector<Export> e = {
      {"moxiBGRToCbYCr422_8u_AC4C2R", {Kind::Bgr601AC4, moxiBGRToCbYCr422_8u_AC4C2R}},
      {"moxiBGRToCbYCr422_709HDTV_8u_AC4C2R", {Kind::HdtvAC4, moxiBGRToCbYCr422_709HDTV_8u_AC4C2R}},
      {"moxiBGRToCbYCr422_709HDTV_8u_C3C2R", {Kind::HdtvC3, moxiBGRToCbYCr422_709HDTV_8u_C3C2R}},
      {"moxiRGBToCbYCr422_8u_C3C2R", {Kind::Rgb, moxiRGBToCbYCr422_8u_C3C2R}},
      {"moxiRGBToCbYCr422Gamma_8u_C3C2R", {Kind::RgbGamma, moxiRGBToCbYCr422Gamma_8u_C3C2R}},
  };
  return e;
}

// Runs an export on w x h pixels of one colour (given in the source's channel order) and returns
// the destination bytes.
std::vector<uint8_t> RunUniform(const Export& e, int w, int h, std::vector<uint8_t> px) {
  const int ch = Channels(e.kind);
  // Callers give three channel values; for a four-byte source this appends a zero fourth byte.
  px.resize(ch, 0);
  Plane src(ch * w, h, Pitch::Padded, 3);
  std::vector<uint8_t> packed;
  for (int i = 0; i < w * h; ++i) packed.insert(packed.end(), px.begin(), px.end());
  src.fill(packed);
  Plane dst(2 * w, h, Pitch::Padded, 5);
  EXPECT_EQ(e.fn(src.data(), src.pitch(), dst.data(), dst.pitch(), {w, h}), moxOk);
  EXPECT_TRUE(dst.guardsIntact());
  return dst.region();
}

// Every pair of every row is `pair`, an odd last pixel is `last`.
void ExpectUniform(const std::vector<uint8_t>& got, int w, int h, std::vector<uint8_t> pair,
                   std::vector<uint8_t> last) {
  std::vector<uint8_t> want;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x + 1 < w; x += 2) want.insert(want.end(), pair.begin(), pair.end());
    if (w % 2) want.insert(want.end(), last.begin(), last.end());
  }
  EXPECT_TRUE(BytesEqual(got, want, 2 * w, 2)) << "width " << w;
}

// Chosen so that the zones end in different ways. At width 25 the three-byte export has 8 vector
// pixels, 16 in pairs and an odd one, while the four-byte exports have 24 and an odd one; width 1
// is the odd pixel alone.
const std::vector<int>& UniformWidths() {
  static const std::vector<int> w = {1,  2,  3,  7,  8,  9,  10, 15, 16, 17,
                                     23, 24, 25, 33, 40, 41, 57, 64, 65};
  return w;
}

// ---- tests --------------------------------------------------------------------------------------

TEST(CbYCr422, GammaTable) {
  for (int i = 0; i < 256; ++i) ASSERT_EQ(mox::Gamma709Table8u[i], GammaRef(i)) << "entry " << i;
  // Literal values besides the comparison with GammaRef, so an error shared by the table and the
  // formula would still show.
  const int head[] = {0, 4, 9, 14, 18, 23, 27};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(mox::Gamma709Table8u[i], head[i]);
  EXPECT_EQ(mox::Gamma709Table8u[252], 254);
  EXPECT_EQ(mox::Gamma709Table8u[253], 254);
  EXPECT_EQ(mox::Gamma709Table8u[254], 255);
  EXPECT_EQ(mox::Gamma709Table8u[255], 255);
  EXPECT_EQ(mox::Gamma709Table8u[128], 180);
}

TEST(CbYCr422, WidthOneBlue) {
  moxtest::ForPathsOf(
      {"moxiBGRToCbYCr422_8u_AC4C2R", "moxiBGRToCbYCr422_709HDTV_8u_AC4C2R",
       "moxiBGRToCbYCr422_709HDTV_8u_C3C2R"},
      [&](int) {
        const auto& e = Exports();
        // Width 1 has no pair, so a row is just Cb and Y. Two rows here check that the second one
        // starts at the destination pitch.
        EXPECT_EQ(RunUniform(e[0], 1, 2, {255, 0, 0}), (std::vector<uint8_t>{240, 41, 240, 41}));
        EXPECT_EQ(RunUniform(e[1], 1, 1, {255, 0, 0}), (std::vector<uint8_t>{254, 18}));
        EXPECT_EQ(RunUniform(e[2], 1, 1, {255, 0, 0}), (std::vector<uint8_t>{254, 18}));
      });
}

TEST(CbYCr422, WhiteBlackRedYellowInEveryZone) {
  moxtest::ForPathsOf(
      {"moxiBGRToCbYCr422_8u_AC4C2R", "moxiBGRToCbYCr422_709HDTV_8u_AC4C2R",
       "moxiBGRToCbYCr422_709HDTV_8u_C3C2R"},
      [&](int) {
        for (int w : UniformWidths()) {
          for (int i = 0; i < 3; ++i) {
            const Export& e = Exports()[i];
            SCOPED_TRACE(e.name);
            const bool hdtv = i > 0;
            ExpectUniform(RunUniform(e, w, 2, {255, 255, 255}), w, 2,
                          hdtv ? std::vector<uint8_t>{128, 254, 128, 254}
                               : std::vector<uint8_t>{128, 235, 128, 235},
                          {128, uint8_t(hdtv ? 254 : 235)});
            ExpectUniform(RunUniform(e, w, 2, {0, 0, 0}), w, 2,
                          hdtv ? std::vector<uint8_t>{128, 1, 128, 1}
                               : std::vector<uint8_t>{128, 16, 128, 16},
                          {128, uint8_t(hdtv ? 1 : 16)});
            // Red and yellow push the HDTV chroma past both limits. For a red pair Cr is (33489 *
            // 510 + 16842750) >> 17 = 258, written as 254; for a yellow pair Cb is (-33489 * 510 +
            // 16842752) >> 17 = -2, written as 1.
            if (hdtv) {
              // pure red (B, G, R = 0, 0, 255); the odd pixel's Cb is 98 as well
              ExpectUniform(RunUniform(e, w, 1, {0, 0, 255}), w, 1, {98, 54, 254, 54}, {98, 54});
              // pure yellow (R = G = 255): Cb below 0 before the limit
              ExpectUniform(RunUniform(e, w, 1, {0, 255, 255}), w, 1, {1, 237, 140, 237}, {1, 237});
            }
          }
        }
      });
}

TEST(CbYCr422, RgbFilterSixRedPixels) {
  ForBothPaths("moxiRGBToCbYCr422_8u_C3C2R", [&](int) {
    const auto got = RunUniform(Exports()[3], 6, 2, {255, 0, 0});
    // In the first pair Cr has no left tap: (1834215 + 916980 + 4210687) >> 15 = 212. The later
    // pairs have both taps and reach (1834215 + 2 * 916980 + 4210687) >> 15 = 240. Cb goes from
    // 100 to 90 in the same way.
    const std::vector<uint8_t> row = {100, 82, 212, 82, 90, 82, 240, 82, 90, 82, 240, 82};
    std::vector<uint8_t> want(2 * row.size());
    std::copy(row.begin(), row.end(), want.begin());
    // The second row equals the first, starting again at 100 and 212, so the missing left tap
    // applies to each row and not just to the start of the image.
    std::copy(row.begin(), row.end(), want.begin() + row.size());
    EXPECT_TRUE(BytesEqual(got, want, 12, 2));
    // width 7 adds the odd pixel's Cb and Y (single-pixel Q16 forms: Cb 90, Y 82)
    const auto got7 = RunUniform(Exports()[3], 7, 1, {255, 0, 0});
    std::vector<uint8_t> want7 = row;
    want7.push_back(90);
    want7.push_back(82);
    EXPECT_TRUE(BytesEqual(got7, want7, 14, 2));
  });
}

TEST(CbYCr422, GammaGrey) {
  moxtest::ForPathsOf({"moxiRGBToCbYCr422_8u_C3C2R", "moxiRGBToCbYCr422Gamma_8u_C3C2R"}, [&](int) {
    for (int w : {1, 2, 6, 7, 8, 9, 17}) {
      // The table turns 128 into 180, and (28149 * 180 + 540672) >> 15 = 171. Chroma stays at 128,
      // since the filter weights add up to almost zero for a grey.
      const auto got = RunUniform(Exports()[4], w, 1, {128, 128, 128});
      ExpectUniform(got, w, 1, {128, 171, 128, 171}, {128, 171});
      // without the table the same grey gives Y 126
      ExpectUniform(RunUniform(Exports()[3], w, 1, {128, 128, 128}), w, 1, {128, 126, 128, 126},
                    {128, 126});
    }
  });
}

TEST(CbYCr422, PairHalfRoundsCbUpCrDown) {
  // Pairs (pair zone, width 2) whose Cb or Cr mean lies exactly on a half: Cb rounds up, Cr down.
  const Export& e = Exports()[0];
  // Splits each channel sum over the two pixels of one pair, 509 into 254 and 255 for example, so
  // any sum from 0 to 510 can be reached with valid bytes. Width 2 keeps the pair out of the
  // vector zone.
  auto run = [&](int rs, int gs, int bs) {
    const uint8_t b0 = uint8_t(bs / 2), g0 = uint8_t(gs / 2), r0 = uint8_t(rs / 2);
    const std::vector<uint8_t> px = {
        b0, g0, r0, 0, uint8_t(bs - b0), uint8_t(gs - g0), uint8_t(rs - r0), 0};
    Plane src(8, 1), dst(4, 1);
    src.fill(px);
    EXPECT_EQ(e.fn(src.data(), src.pitch(), dst.data(), dst.pitch(), {2, 1}), moxOk);
    return dst.region();
  };
  bool cbDone = false, crDone = false;
  for (int bs = 0; bs <= 510 && !(cbDone && crDone); ++bs)
    for (int gs = 0; gs <= 510 && !(cbDone && crDone); ++gs)
      for (int rs = 0; rs <= 510 && !(cbDone && crDone); ++rs) {
        const int cb = -9699 * rs - 19071 * gs + 28770 * bs + 16842752;
        const int cr = 28770 * rs - 24117 * gs - 4653 * bs + 16842752;
        // The added constant already contains the rounding half, so a multiple of 131072 means
        // that the unrounded chroma lies exactly half a step below cb / 131072. Rounding up gives
        // that quotient and rounding down one less, which is what the Cr check expects.
        if (!cbDone && cb % 131072 == 0) {
          cbDone = true;
          EXPECT_EQ(run(rs, gs, bs)[0], cb / 131072) << rs << " " << gs << " " << bs;
        }
        if (!crDone && cr % 131072 == 0) {
          crDone = true;
          EXPECT_EQ(run(rs, gs, bs)[2], cr / 131072 - 1) << rs << " " << gs << " " << bs;
        }
      }
  // Fails when the search found no exact half for one of the two, as the test would otherwise pass
  // without checking anything.
  EXPECT_TRUE(cbDone && crDone);
}

struct Geometry {
  int srcMis, dstMis;
};

TEST(CbYCr422, ReferenceSweep) {
  moxtest::SweepAxes axes;
  // Further widths for the three-byte zones: 40 and 72 are all vector pixels, while 48, 56 and 88
  // leave 16 pixels to the pairs.
  for (int w : {6, 10, 24, 40, 48, 56, 72, 88}) axes.widths.push_back(w);
  axes.heights = {1, 2, 3};
  axes.misaligns = {{0, 0}, {0, 3}, {1, 1}, {7, 0}, {15, 9}};
  // BGR: 16-pixel blocks (over w - w mod 32 for three-byte pixels), one of 8, pairs, an odd last
  // pixel; RGB: 8-pixel blocks, pairs, an odd last pixel, and the gamma form's chunks of 256
  // pixels, which end a row at 256 and leave a pixel or a pair to a second chunk at 257, 258
  axes.pageWidths = moxtest::PageWidths({32, 16, 8, 2, 1});
  for (int w : {256, 257, 258}) axes.pageWidths.push_back(w);
  for (const Export& e : Exports()) {
    const int ch = Channels(e.kind);
    moxtest::Sweep(e.name, axes, [&](const moxtest::Zone& z) {
      const int w = z.w, h = z.h;
      Plane src = z.src(ch * w, h);
      Plane dst = z.dst(2 * w, h);
      // Copied before the call, so the reference works from the original bytes and the last check
      // can show that the export did not write to its source.
      const auto in = src.region();
      ASSERT_EQ(e.fn(src.data(), src.pitch(), dst.data(), dst.pitch(), {w, h}), moxOk);
      ASSERT_TRUE(BytesEqual(dst.region(), RefImage(e.kind, in, w, h), 2 * w, 2));
      ASSERT_TRUE(dst.guardsIntact());
      ASSERT_TRUE(src.guardsIntact());
      ASSERT_EQ(src.region(), in);
    });
  }
}

TEST(CbYCr422, ExtremeColoursSweep) {
  // Rows mixing saturated primaries and secondaries: the HDTV limits bind in every zone.
  const uint8_t colours[][3] = {{0, 0, 255}, {0, 255, 255}, {255, 0, 0},     {255, 255, 0},
                                {0, 255, 0}, {255, 0, 255}, {255, 255, 255}, {0, 0, 0}};
  for (const Export& e : Exports()) {
    SCOPED_TRACE(e.name);
    const int ch = Channels(e.kind);
    for (int w : {8, 31, 33, 57, 100}) {
      Plane src(ch * w, 2, Pitch::Padded, 0);
      moxtest::Rng rng{uint32_t(w)};
      std::vector<uint8_t> packed;
      for (int i = 0; i < 2 * w; ++i) {
        // The table holds all eight corners of the colour cube, so it is the same set whether the
        // bytes are read as BGR or RGB. The seed is the width, which makes a failure repeatable.
        const uint8_t* c = colours[rng.next() % 8];
        packed.insert(packed.end(), c, c + 3);
        if (ch == 4) packed.push_back(rng.byte());
      }
      src.fill(packed);
      Plane dst(2 * w, 2, Pitch::Padded, 0);
      ASSERT_EQ(e.fn(src.data(), src.pitch(), dst.data(), dst.pitch(), {w, 2}), moxOk);
      EXPECT_TRUE(BytesEqual(dst.region(), RefImage(e.kind, packed, w, 2), 2 * w, 2)) << "w=" << w;
    }
  }
}

TEST(CbYCr422, AlignedAndUnalignedGiveSameBytes) {
  // Only the two four-byte BGR exports are compared, hence the 4 * w bytes per row. b receives the
  // bytes of a, so the buffers' placement is the only difference between the two calls.
  for (int i = 0; i < 2; ++i) {
    const Export& e = Exports()[i];
    SCOPED_TRACE(e.name);
    for (int w : {8, 16, 40, 63}) {
      Plane a(4 * w, 3, Pitch::Padded, 0, 77), b(4 * w, 3, Pitch::Padded, 1, 78);
      b.fill(a.region());
      Plane da(2 * w, 3, Pitch::Padded, 0), db(2 * w, 3, Pitch::Padded, 2);
      ASSERT_EQ(e.fn(a.data(), a.pitch(), da.data(), da.pitch(), {w, 3}), moxOk);
      ASSERT_EQ(e.fn(b.data(), b.pitch(), db.data(), db.pitch(), {w, 3}), moxOk);
      EXPECT_EQ(da.region(), db.region());
    }
  }
}

TEST(CbYCr422, ExactBuffersOneRow) {
  // Source and destination of exactly one row each (heap blocks of that size), so a read or
  // write past the row shows under the address sanitizer; the bytes match the reference.
  for (const Export& e : Exports()) {
    const int ch = Channels(e.kind);
    std::vector<int> widths = moxtest::ZoneWidths();
    for (int w : {6, 7, 24, 40, 56}) widths.push_back(w);  // 6 and 7: exactly 18 / 21 bytes read
    for (int w : widths) {
      // The pitch equals the row size, so there is no padding to hide an overrun. The reads of
      // three-byte pixels are the delicate case, as a vector load can be wider than the pixels it
      // uses.
      std::vector<uint8_t> src(size_t(ch) * w), dst(size_t(2) * w);
      moxtest::Rng rng{uint32_t(w)};
      for (auto& b : src) b = rng.byte();
      ASSERT_EQ(e.fn(src.data(), ch * w, dst.data(), 2 * w, {w, 1}), moxOk);
      ASSERT_EQ(dst, RefImage(e.kind, src, w, 1)) << e.name << " w=" << w;
    }
  }
}

TEST(CbYCr422, ErrorsInOrderWriteNothing) {
  using moxtest::PlaneArgs;
  // The null source with size {0, 0} has two errors at once and must report the pointer. Zero and
  // negative values are tried for width and height separately.
  const std::vector<moxtest::ErrorStep<PlaneArgs>> steps = {
      moxtest::NullSrcStep({8, 2}), moxtest::NullDstStep({8, 2}), moxtest::NullSrcStep({0, 0}),
      moxtest::SizeStep({0, 2}),    moxtest::SizeStep({8, 0}),    moxtest::SizeStep({-1, 2}),
      moxtest::SizeStep({8, -5}),
  };
  for (const Export& e : Exports()) {
    moxtest::CheckErrorOrder(
        e.name, steps,
        [] {
          // 4 * 8 bytes are enough for eight pixels of the widest source; the three-byte exports
          // use 24 of them.
          return PlaneArgs(4 * 8, 16, 2, {8, 2});
        },
        [&](PlaneArgs& a) { return e.fn(a.s(), a.src.pitch(), a.d(), a.dst.pitch(), a.size); });
    // pitches are not checked: zero and negative pitches convert
    ForBothPaths(e.name, [&](int) {
      Plane src(4 * 8, 2), dst(16, 2);
      // With a height of 1 there is no second row to step to, so a pitch of 0 keeps all accesses
      // inside the two buffers.
      EXPECT_EQ(e.fn(src.data(), 0, dst.data(), 0, {8, 1}), moxOk);
    });
  }
}

}  // namespace
