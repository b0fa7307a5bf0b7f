// Bit-depth reduction at 1920x1080: every method on 8u C3 and on 32f8u C1 (with and without noise),
// the four-channel ordered dither beside libyuv's ARGB to RGB 5-6-5 with a 4x4 dither (SSSE3 code
// only; speed only: its 5-6-5 output is not comparable), and the 1-bit reduction. No peer offers
// error diffusion, noisy dither, reduction without dither or 1-bit output: the diffusion rows
// without noise are shown beside a plain scalar loop over their formula.
#include <cstddef>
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

// ---- formula peers ---------------------------------------------------------------------------
// Plain loops over the described error diffusion, one channel of one row at a time, pixels left to
// right, each error line a vector rotated after every row: the scalar baseline of the diffusion
// rows without noise (16 levels).

// The diffused error of pixel x: Floyd-Steinberg over one line above (order A for 8u, order B for
// the float sources), Jarvis-Judice-Ninke/Stucki over two.
struct FormulaWeights {
  float w3, w5, w7, f;
};
FormulaWeights WeightsOf(MoxiDitherMethod m) {
  if (m == moxiDitherStucki) return {2.0f, 4.0f, 8.0f, 1.0f / 42.0f};
  return {3.0f, 5.0f, 7.0f, 1.0f / 48.0f};
}

// One image: `channels` passes over rows of `stride`-element pixels of S samples to 8-bit levels.
// FloatSrc: working values are the samples (maximum 1.0, levels scaled by 255); otherwise 8-bit
// samples (maximum 255).
template <class S>
void FormulaDiffusion(const S* src, int srcPitch, Mox8u* dst, int dstPitch, int width, int height,
                      int channels, int stride, MoxiDitherMethod method, int levelCount,
                      std::vector<float>* lines) {
  constexpr bool kFloat = sizeof(S) == 4;
  const bool fs = method == moxiDitherFloydSteinberg;
  const float lf = static_cast<float>(levelCount - 1);
  const float step = kFloat ? 1.0f / lf : (65280.0f / lf) * 0.00390625f;
  const float scale = kFloat ? lf : lf / 255.0f;
  const float hi = kFloat ? 1.0f : 255.0f;
  const float lo = kFloat && fs ? 1.1920929e-7f : 0.0f;
  const bool half = kFloat && fs;
  const FormulaWeights k = WeightsOf(method);
  for (auto& l : lines[0]) l = 0.0f;
  for (auto& l : lines[1]) l = 0.0f;
  for (auto& l : lines[2]) l = 0.0f;
  float* p2 = lines[0].data() + 2;
  float* p1 = lines[1].data() + 2;
  float* c = lines[2].data() + 2;
  for (int ch = 0; ch < channels; ++ch) {
    for (int y = 0; y < height; ++y) {
      const S* s = reinterpret_cast<const S*>(reinterpret_cast<const char*>(src) +
                                              static_cast<ptrdiff_t>(y) * srcPitch) +
                   ch;
      Mox8u* d = dst + static_cast<ptrdiff_t>(y) * dstPitch + ch;
      for (int x = 0; x < width; ++x) {
        float e;
        if (fs) {
          e = half ? ((3.0f * p1[x + 1] + 5.0f * p1[x]) + p1[x - 1]) + 7.0f * c[x - 1]
                   : ((3.0f * p1[x + 1] + p1[x - 1]) + 5.0f * p1[x]) + 7.0f * c[x - 1];
          e = e * 0.0625f;
        } else {
          const float a = k.w5 * c[x - 2] + (p2[x - 2] + k.w3 * p1[x - 2]);
          const float b = k.w7 * c[x - 1] + (k.w3 * p2[x - 1] + k.w5 * p1[x - 1]);
          const float g = k.w5 * p2[x] + k.w7 * p1[x];
          const float h = k.w3 * p2[x + 1] + k.w5 * p1[x + 1];
          e = ((((a + g) + (b + h)) + p2[x + 2]) + k.w3 * p1[x + 2]) * k.f;
        }
        const float v = static_cast<float>(s[x * stride]) + e;
        int level;
        if (v >= hi) {
          level = 255;
          c[x] = 0.0f;
        } else if (v < lo || v != v) {
          level = 0;
          c[x] = 0.0f;
        } else {
          float q = static_cast<float>(static_cast<int>(v * scale)) * step;
          if (0.5f * step < v - q) q = q + step;
          c[x] = v - q;
          float out = kFloat ? q * 255.0f : q;
          if (half) out = out + 0.5f;
          level = static_cast<int>(out);
          level = level > 255 ? 255 : level;
        }
        d[x * stride] = static_cast<Mox8u>(level);
      }
      float* t = p2;
      p2 = p1;
      p1 = c;
      c = t;
    }
  }
}

// The 1-bit Stucki rows in int32: the weighted sum of the errors, acc = s 8192 + 23 S, the bit
// acc > threshold 8192, the error acc >> 10 less 2047 where the bit is set.
void FormulaStucki1u(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch, int width,
                     int height, int threshold, std::vector<int32_t>* lines) {
  for (int i = 0; i < 3; ++i)
    for (auto& l : lines[i]) l = 0;
  int32_t* e2 = lines[0].data() + 2;
  int32_t* e1 = lines[1].data() + 2;
  int32_t* e0 = lines[2].data() + 2;
  const int32_t limit = threshold * 8192;
  for (int y = 0; y < height; ++y) {
    const Mox8u* s = src + static_cast<ptrdiff_t>(y) * srcPitch;
    Mox8u* d = dst + static_cast<ptrdiff_t>(y) * dstPitch;
    int bits = 0;
    for (int x = 0; x < width; ++x) {
      const int32_t sum = (e2[x - 2] + e2[x + 2]) +
                          2 * (e2[x - 1] + e2[x + 1] + e1[x - 2] + e1[x + 2]) +
                          4 * (e2[x] + e1[x - 1] + e1[x + 1] + e0[x - 2]) + 8 * (e1[x] + e0[x - 1]);
      const int32_t acc = static_cast<int32_t>(s[x]) * 8192 + 23 * sum;
      int32_t e = acc >> 10;
      const int bit = acc > limit;
      if (bit) e -= 2047;
      e0[x] = e;
      bits = bits << 1 | bit;
      if ((x & 7) == 7) {
        d[x >> 3] = static_cast<Mox8u>(bits);
        bits = 0;
      }
    }
    int32_t* t = e2;
    e2 = e1;
    e1 = e0;
    e0 = t;
  }
}

bool IsDiffusion(const Config& c) {
  return c.noise == 0 && (c.method == moxiDitherFloydSteinberg ||
                          c.method == moxiDitherJarvisJudiceNinke || c.method == moxiDitherStucki);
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
    if (IsDiffusion(c)) {
      benchmark::RegisterBenchmark(
          (n8 + "/formula:diffusion").c_str(), [c](benchmark::State& state) {
            Image s(Packed(3, 1)), d(Packed(3, 2));
            std::vector<float> lines[3];
            for (auto& l : lines) l.resize(kWidth + 4);
            moxbench::Measure(state, [&] {
              FormulaDiffusion<Mox8u>(s.data(), s.pitch(), d.data(), d.pitch(), kWidth, kHeight, 3,
                                      3, c.method, 16, lines);
            });
          });
    }
    const std::string nf = std::string("BM_moxiReduceBits_32f8u_C1R_") + c.name;
    benchmark::RegisterBenchmark(nf.c_str(), [c](benchmark::State& state) {
      const std::vector<float> src = FloatFrame();
      Image d(Rows(kWidth, kHeight, 2));
      moxbench::Measure(state, [&] {
        return moxiReduceBits_32f8u_C1R(src.data(), 4 * kWidth, d.data(), d.pitch(), kSize, c.noise,
                                        c.method, 16);
      });
    });
    if (IsDiffusion(c)) {
      benchmark::RegisterBenchmark(
          (nf + "/formula:diffusion").c_str(), [c](benchmark::State& state) {
            const std::vector<float> src = FloatFrame();
            Image d(Rows(kWidth, kHeight, 2));
            std::vector<float> lines[3];
            for (auto& l : lines) l.resize(kWidth + 4);
            moxbench::Measure(state, [&] {
              FormulaDiffusion<float>(src.data(), 4 * kWidth, d.data(), d.pitch(), kWidth, kHeight,
                                      1, 1, c.method, 16, lines);
            });
          });
    }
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
MOXBENCH_CALL("BM_moxiReduceBits_8u1u_C1R_Stucki/formula:stucki", Rows(kWidth, kHeight, 1),
              Rows(kWidth / 8, kHeight, 2), [](Image& s, Image& d) {
                static std::vector<int32_t> lines[3] = {std::vector<int32_t>(kWidth + 4),
                                                        std::vector<int32_t>(kWidth + 4),
                                                        std::vector<int32_t>(kWidth + 4)};
                FormulaStucki1u(s.data(), s.pitch(), d.data(), d.pitch(), kWidth, kHeight, 127,
                                lines);
                return 0;
              });

}  // namespace
