// Bit-depth reduction at 1920x1080: every method on 8u C3 and on 32f8u C1 (with and without noise),
// the four-channel ordered dither beside libyuv's ARGB to RGB 5-6-5 with a 4x4 dither (SSSE3 code
// only; speed only: its 5-6-5 output is not comparable), and the 1-bit reduction. No peer offers
// error diffusion, noisy dither, reduction without dither or 1-bit output.
#include <cstdint>
#include <string>
#include <vector>

#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/convert_from_argb.h>
#endif

namespace {

using moxbench::Image;
using moxbench::kHeight;
using moxbench::kSize;
using moxbench::kWidth;
using moxbench::Packed;
using moxbench::Rows;

struct Config {
  const char* name;
  MoxiDitherMethod method;
  int noise;
};

const Config kConfigs[] = {
    {"Off", moxiDitherOff, 0},
    {"Ordered", moxiDitherOrdered4x4, 0},
    {"OrderedNoise", moxiDitherOrdered4x4, 20},
    {"FloydSteinberg", moxiDitherFloydSteinberg, 0},
    {"FloydSteinbergNoise", moxiDitherFloydSteinberg, 20},
    {"JarvisJudiceNinke", moxiDitherJarvisJudiceNinke, 0},
    {"JarvisJudiceNinkeNoise", moxiDitherJarvisJudiceNinke, 20},
    {"Stucki", moxiDitherStucki, 0},
    {"StuckiNoise", moxiDitherStucki, 20},
};

// A float frame of smooth values in 0..1 with a little noise.
std::vector<float> FloatFrame() {
  std::vector<float> v(static_cast<size_t>(kWidth) * kHeight);
  uint32_t r = 1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      r = r * 1664525u + 1013904223u;
      v[static_cast<size_t>(y) * kWidth + x] =
          (x + y) / static_cast<float>(kWidth + kHeight) + static_cast<float>(r >> 24) / 4096.0f;
    }
  return v;
}

const bool kRegistered = [] {
  for (const Config& c : kConfigs) {
    const std::string n8 = std::string("BM_moxiReduceBits_8u_C3R_") + c.name;
    benchmark::RegisterBenchmark(n8.c_str(), [c](benchmark::State& state) {
      Image s(Packed(3, 1)), d(Packed(3, 2));
      moxbench::Measure(state, [&] {
        return moxiReduceBits_8u_C3R(s.data(), s.pitch(), d.data(), d.pitch(), kSize, c.noise,
                                     c.method, 16);
      });
    });
    const std::string nf = std::string("BM_moxiReduceBits_32f8u_C1R_") + c.name;
    benchmark::RegisterBenchmark(nf.c_str(), [c](benchmark::State& state) {
      const std::vector<float> src = FloatFrame();
      Image d(Rows(kWidth, kHeight, 2));
      moxbench::Measure(state, [&] {
        return moxiReduceBits_32f8u_C1R(src.data(), 4 * kWidth, d.data(), d.pitch(), kSize, c.noise,
                                        c.method, 16);
      });
    });
  }
  return true;
}();

// The peer comparison: ordered dither, no noise, 32 levels, on the same ARGB frame.
MOXBENCH_CALL("BM_moxiReduceBits_8u_C4R_Ordered32", Packed(4, 1), Packed(4, 2),
              [](Image& s, Image& d) {
                return moxiReduceBits_8u_C4R(s.data(), s.pitch(), d.data(), d.pitch(), kSize, 0,
                                             moxiDitherOrdered4x4, 32);
              });
#ifdef MOXCC_HAVE_LIBYUV
const uint8_t kDither4x4[16] = {0, 4, 1, 5, 6, 2, 7, 3, 1, 5, 0, 4, 7, 3, 6, 2};
MOXBENCH_CALL("BM_moxiReduceBits_8u_C4R_Ordered32/libyuv:ARGBToRGB565Dither", Packed(4, 1),
              Packed(2, 2), [](Image& s, Image& d) {
                return libyuv::ARGBToRGB565Dither(s.data(), s.pitch(), d.data(), d.pitch(),
                                                  kDither4x4, kWidth, kHeight);
              });
#endif

// One bit per pixel.
MOXBENCH_CALL("BM_moxiReduceBits_8u1u_C1R_Threshold", Rows(kWidth, kHeight, 1),
              Rows(kWidth / 8, kHeight, 2), [](Image& s, Image& d) {
                return moxiReduceBits_8u1u_C1R(s.data(), s.pitch(), d.data(), d.pitch(), 0, kSize,
                                               0, 0, moxiDitherOff, 127);
              });
MOXBENCH_CALL("BM_moxiReduceBits_8u1u_C1R_Stucki", Rows(kWidth, kHeight, 1),
              Rows(kWidth / 8, kHeight, 2), [](Image& s, Image& d) {
                return moxiReduceBits_8u1u_C1R(s.data(), s.pitch(), d.data(), d.pitch(), 0, kSize,
                                               0, 0, moxiDitherStucki, 127);
              });

}  // namespace
