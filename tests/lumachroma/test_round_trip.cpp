// Round trips through this library's own encoders and decoders, one per chroma sampling: a
// smooth synthetic RGB image goes to luma/chroma and back, and every channel of every pixel must
// come back within the error that the two sets of formulas allow.
//
// Where the bound comes from (BT.601 studio-range set; the YUV set is analogous):
// - The encoder rounds each output to an integer, and its vector forms may give one unit less
//   than the exact formula: each of Y, Cb, Cr is within 1.5 units of its real value.
// - The decoder forms R = 1.164 (Y - 16) + 1.596 (Cr - 128), B = 1.164 (Y - 16) + 2.017 (Cb -
//   128), G with smaller factors; an input error of 1.5 units in Y and in the chroma term gives at
//   most 1.164 * 1.5 + 2.017 * 1.5 = 4.8 in B, plus one unit of the decoder's own rounding and
//   truncation, plus about half a unit because the two matrices are inverses only to three
//   decimals: 6.3, so 7 for 4:4:4.
// - Subsampled chroma is one value for a block of pixels. With every channel changing by at
//   most one level per pixel, a pixel's own Cb or Cr differs from any value of its block by at
//   most 0.878 units per pixel of distance (the sum of the chroma factor magnitudes), which the
//   decoder multiplies by at most 2.017: 1.8 levels per pixel of block extent in each direction.
//   So 4:2:2 allows 7 + 2, 4:2:0 7 + 4, 4:1:1 7 + 6. The filtered CbYCr chroma (weights 1/4,
//   1/2, 1/4 around the pair's first pixel) reaches two pixels from the pair's second pixel:
//   7 + 4. Its first pair of every row weights the missing left neighbour as neutral grey, which
//   pulls those two pixels a quarter of their chroma toward grey; they are left out here.
// The image stays inside the RGB cube's interior (64..192), where no chroma value clamps.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/harness.h"

namespace {

using moxtest::Pitch;
using moxtest::Plane;
using moxtest::Planes;

constexpr int kW = 322;  // even, and not a multiple of 4: the 4:1:1 tail is left out below
constexpr int kH = 98;

// Smooth image: each channel moves by at most one level between neighbouring pixels.
std::vector<uint8_t> SmoothRgb(int w, int h) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<uint8_t>(128 + 60 * std::sin(x / 70.0 + y / 90.0));
      p[1] = static_cast<uint8_t>(128 + 60 * std::cos(x / 110.0 - y / 60.0));
      p[2] = static_cast<uint8_t>(128 + 60 * std::sin((x + 2 * y) / 150.0 + 1.0));
    }
  return rgb;
}

// The chroma block of a sampling (width x height pixels per chroma sample).
struct Block {
  int w, h;
};
constexpr Block k444{1, 1}, k422{2, 1}, k420{2, 2}, k411{4, 1};

enum class Order { kRgb, kBgr };  // the byte order the pair works on

// The largest allowed error per channel, and the pixels at the start of every row that it does
// not cover: Within(bound).SkippingLeft(n).
struct Tolerance {
  int bound;
  int skipLeft;
  constexpr Tolerance SkippingLeft(int n) const { return {bound, n}; }
};
constexpr Tolerance Within(int bound) { return {bound, 0}; }

using RunFn =
    std::function<std::pair<MoxResult, MoxResult>(const Plane& src, Plane& dst, MoxImageSize)>;

struct Trip {
  const char* name;
  int blockW, blockH;  // chroma block
  bool bgr;            // the pair works on B, G, R byte order
  int bound;           // largest allowed error per channel
  int skipLeft;        // pixels at the start of every row that the bound does not cover
  // Encodes `src` (interleaved three-byte pixels) and decodes into `dst`; returns both results.
  RunFn run;
  Trip(const char* n, Block block, Order order, Tolerance tol, RunFn f)
      : name(n),
        blockW(block.w),
        blockH(block.h),
        bgr(order == Order::kBgr),
        bound(tol.bound),
        skipLeft(tol.skipLeft),
        run(std::move(f)) {}
};

// Luma/chroma planes of the given sampling, for the encoder's output and the decoder's input.
Planes ChromaPlanes(int w, int h, int bw, int bh) {
  return Planes({w, w / bw, w / bw}, {h, h / bh, h / bh}, Pitch::Padded);
}

// A trip through one interleaved plane of `bytesPerPixel` bytes a pixel: enc(src) into it, then
// dec of it into dst.
template <class Enc, class Dec>
RunFn ThroughPlane(int bytesPerPixel, Enc enc, Dec dec) {
  return [=](const Plane& src, Plane& dst, MoxImageSize s) {
    Plane mid(bytesPerPixel * s.width, s.height);
    const MoxResult e = enc(src.data(), src.pitch(), mid.data(), mid.pitch(), s);
    const MoxResult d = dec(mid.data(), mid.pitch(), dst.data(), dst.pitch(), s);
    return std::make_pair(e, d);
  };
}

// The same through Y, Cb, Cr planes of the chroma block b.
template <class Enc, class Dec>
RunFn ThroughPlanes(Block b, Enc enc, Dec dec) {
  return [=](const Plane& src, Plane& dst, MoxImageSize s) {
    Planes mid = ChromaPlanes(s.width, s.height, b.w, b.h);
    const MoxResult e = enc(src.data(), src.pitch(), mid.data(), mid.pitches.data(), s);
    const MoxResult d = dec(mid.cdata(), mid.pitches.data(), dst.data(), dst.pitch(), s);
    return std::make_pair(e, d);
  };
}

std::vector<Trip> Trips() {
  return {
      {"YCbCr 4:4:4", k444, Order::kRgb, Within(7),
       ThroughPlane(3, moxiRGBToYCbCr_8u_C3R, moxiYCbCrToRGB_8u_C3R)},
      {"YUV 4:4:4", k444, Order::kRgb, Within(7),
       ThroughPlane(3, moxiRGBToYUV_8u_C3R, moxiYUVToRGB_8u_C3R)},
      {"YCbCr 4:2:2", k422, Order::kRgb, Within(7 + 2),
       ThroughPlane(2, moxiRGBToYCbCr422_8u_C3C2R, moxiYCbCr422ToRGB_8u_C2C3R)},
      {"CbYCr 4:2:2", k422, Order::kRgb, Within(7 + 4).SkippingLeft(2),
       ThroughPlane(2, moxiRGBToCbYCr422_8u_C3C2R, moxiCbYCr422ToRGB_8u_C2C3R)},
      {"YCbCr 4:2:0", k420, Order::kRgb, Within(7 + 4),
       ThroughPlanes(k420, moxiRGBToYCbCr420_8u_C3P3R, moxiYCbCr420ToRGB_8u_P3C3R)},
      {"YUV 4:2:0", k420, Order::kRgb, Within(7 + 4),
       ThroughPlanes(k420, moxiRGBToYUV420_8u_C3P3R, moxiYUV420ToRGB_8u_P3C3R)},
      {"YCbCr 4:1:1", k411, Order::kBgr, Within(7 + 6),
       ThroughPlanes(k411, moxiBGRToYCbCr411_8u_C3P3R, moxiYCbCr411ToBGR_8u_P3C3R)},
  };
}

// Every export a trip calls.
const std::vector<std::string_view> kExports = {
    "moxiBGRToYCbCr411_8u_C3P3R", "moxiCbYCr422ToRGB_8u_C2C3R", "moxiRGBToCbYCr422_8u_C3C2R",
    "moxiRGBToYCbCr420_8u_C3P3R", "moxiRGBToYCbCr422_8u_C3C2R", "moxiRGBToYCbCr_8u_C3R",
    "moxiRGBToYUV420_8u_C3P3R",   "moxiRGBToYUV_8u_C3R",        "moxiYCbCr411ToBGR_8u_P3C3R",
    "moxiYCbCr420ToRGB_8u_P3C3R", "moxiYCbCr422ToRGB_8u_C2C3R", "moxiYCbCrToRGB_8u_C3R",
    "moxiYUV420ToRGB_8u_P3C3R",   "moxiYUVToRGB_8u_C3R"};

TEST(RoundTrip, EachSamplingStaysWithinItsBound) {
  for (const Trip& trip : Trips()) {
    SCOPED_TRACE(trip.name);
    // Whole chroma blocks only: the region is cut to a multiple of the block.
    const int w = kW - kW % trip.blockW, h = kH - kH % trip.blockH;
    const MoxImageSize size{w, h};
    const std::vector<uint8_t> rgb = SmoothRgb(w, h);
    std::vector<uint8_t> input = rgb;
    if (trip.bgr)
      for (size_t i = 0; i < input.size(); i += 3) std::swap(input[i], input[i + 2]);
    Plane src(3 * w, h);
    src.fill(input);
    moxtest::ForPathsOf(kExports, [&](int) {
      Plane dst(3 * w, h);
      const auto rc = trip.run(src, dst, size);
      ASSERT_EQ(rc.first, moxOk);
      ASSERT_EQ(rc.second, moxOk);
      const std::vector<uint8_t> back = dst.region();
      int worst = 0;
      double squares = 0;
      for (size_t i = 0; i < back.size(); ++i) {
        if (static_cast<int>(i % (3 * w)) < 3 * trip.skipLeft) continue;
        const int e = std::abs(int(back[i]) - int(input[i]));
        worst = std::max(worst, e);
        squares += double(e) * e;
      }
      EXPECT_LE(worst, trip.bound);
      // On smooth content the typical error is far below the bound.
      const double psnr = 10 * std::log10(255.0 * 255.0 / (squares / back.size()));
      EXPECT_GT(psnr, 40.0);
      EXPECT_TRUE(dst.guardsIntact());
    });
  }
}

}  // namespace
