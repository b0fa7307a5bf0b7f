// Edge-directed demosaicing at 1920x1080, both depths, pattern R G / G B, beside OpenCV's
// demosaicing of the same mosaic (one thread): its edge-aware form (COLOR_BayerRGGB2RGB_EA) and
// its bilinear form (COLOR_BayerRGGB2RGB).
//
// BM_moxiCFAToRGB_{8u,16u}_C1C3R_OutsideCheck run once, untimed in effect: on a random mosaic, in
// the interior (two pixels from every edge) R and B everywhere and G at green sites must equal
// OpenCV's bilinear output exactly (the counter "mismatches" must be 0); G at R and B sites
// follows this library's edge rule and the band its reflected bilinear rule, so they are
// compared by PSNR only (counters "psnrGreenAtSites" and "psnrBand", in dB).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "moxcc.h"

namespace {

using moxbench::Image;
using moxbench::kHeight;
using moxbench::kWidth;
using moxbench::Rows;

constexpr MoxImageRect kWhole{0, 0, kWidth, kHeight};

#ifdef MOXCC_HAVE_OPENCV
template <int kDepth>
void OpenCvDemosaic(benchmark::State& state, int code) {
  constexpr int e = kDepth == CV_8U ? 1 : 2;
  Image s(Rows(e * kWidth, kHeight, 1)), d(Rows(3 * e * kWidth, kHeight, 2));
  cv::Mat in(kHeight, kWidth, CV_MAKETYPE(kDepth, 1), s.data(), static_cast<size_t>(s.pitch()));
  cv::Mat out(kHeight, kWidth, CV_MAKETYPE(kDepth, 3), d.data(), static_cast<size_t>(d.pitch()));
  moxbench::Measure(state, [&] { cv::demosaicing(in, out, code); });
}

// The peers of the export `name` at depth kDepth, registered right after its row.
template <int kDepth>
bool RegisterOpenCvPeers(const char* name) {
  const std::string base = std::string(name) + "/OpenCV:demosaicing_";
  benchmark::RegisterBenchmark((base + "BayerRGGB2RGB_EA").c_str(), [](benchmark::State& s) {
    OpenCvDemosaic<kDepth>(s, cv::COLOR_BayerRGGB2RGB_EA);
  });
  benchmark::RegisterBenchmark((base + "BayerRGGB2RGB").c_str(), [](benchmark::State& s) {
    OpenCvDemosaic<kDepth>(s, cv::COLOR_BayerRGGB2RGB);
  });
  return true;
}
#endif

MOXBENCH_CALL("BM_moxiCFAToRGB_8u_C1C3R", Rows(kWidth, kHeight, 1), Rows(3 * kWidth, kHeight, 2),
              [](Image& s, Image& d) {
                return moxiCFAToRGB_8u_C1C3R(s.data(), kWhole, moxbench::kSize, s.pitch(), d.data(),
                                             d.pitch(), moxiCfaRGGB, 0);
              });
#ifdef MOXCC_HAVE_OPENCV
[[maybe_unused]] const bool kOpenCv8uRegistered =
    RegisterOpenCvPeers<CV_8U>("BM_moxiCFAToRGB_8u_C1C3R");
#endif
MOXBENCH_CALL("BM_moxiCFAToRGB_16u_C1C3R", Rows(2 * kWidth, kHeight, 1),
              Rows(6 * kWidth, kHeight, 2), [](Image& s, Image& d) {
                return moxiCFAToRGB_16u_C1C3R(s.words(), kWhole, moxbench::kSize, s.pitch(),
                                              d.words(), d.pitch(), moxiCfaRGGB, 0);
              });
#ifdef MOXCC_HAVE_OPENCV
[[maybe_unused]] const bool kOpenCv16uRegistered =
    RegisterOpenCvPeers<CV_16U>("BM_moxiCFAToRGB_16u_C1C3R");

double Psnr(double se, double n, double peak) {
  return se == 0 ? 999.0 : 10 * std::log10(peak * peak * n / se);
}

// The outside check on a random R G / G B mosaic of 1920x1080.
template <class T, int kDepth>
void OutsideCheck(benchmark::State& state) {
  const int w = kWidth, h = kHeight;
  std::vector<T> src(static_cast<size_t>(w) * h), ours(3 * src.size()), peer(3 * src.size());
  uint32_t r = 12345;
  for (T& v : src) {
    r ^= r << 13, r ^= r >> 17, r ^= r << 5;
    v = static_cast<T>(r >> 16);
  }
  const MoxImageRect whole{0, 0, w, h};
  int64_t mismatches = 0;
  double seSites = 0, nSites = 0, seBand = 0, nBand = 0;
  for (auto _ : state) {
    MoxResult res;
    if constexpr (sizeof(T) == 1)
      res = moxiCFAToRGB_8u_C1C3R(src.data(), whole, {w, h}, w, ours.data(), 3 * w, moxiCfaRGGB, 0);
    else
      res = moxiCFAToRGB_16u_C1C3R(src.data(), whole, {w, h}, 2 * w, ours.data(), 6 * w,
                                   moxiCfaRGGB, 0);
    if (res != moxOk) state.SkipWithError("export failed");
    cv::Mat in(h, w, CV_MAKETYPE(kDepth, 1), src.data());
    cv::Mat out(h, w, CV_MAKETYPE(kDepth, 3), peer.data());
    cv::demosaicing(in, out, cv::COLOR_BayerRGGB2RGB);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = 3 * (static_cast<size_t>(y) * w + x);
      const bool band = y < 2 || y > h - 3 || x < 2 || x > w - 3;
      const bool green = ((x + y) & 1) != 0;  // R G / G B: green where x + y is odd
      for (int k = 0; k < 3; ++k) {
        const double diff = double(ours[i + k]) - double(peer[i + k]);
        if (band) {
          seBand += diff * diff, nBand += 1;
        } else if (k == 1 && !green) {
          seSites += diff * diff, nSites += 1;
        } else if (diff != 0) {
          ++mismatches;
        }
      }
    }
  const double peak = sizeof(T) == 1 ? 255.0 : 65535.0;
  state.counters["mismatches"] = static_cast<double>(mismatches);
  state.counters["psnrGreenAtSites"] = Psnr(seSites, nSites, peak);
  state.counters["psnrBand"] = Psnr(seBand, nBand, peak);
  if (mismatches != 0) state.SkipWithError("interior differs from the bilinear peer");
}

const bool kCheckRegistered = [] {
  benchmark::RegisterBenchmark("BM_moxiCFAToRGB_8u_C1C3R_OutsideCheck",
                               OutsideCheck<uint8_t, CV_8U>)
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_moxiCFAToRGB_16u_C1C3R_OutsideCheck",
                               OutsideCheck<uint16_t, CV_16U>)
      ->Iterations(1);
  return true;
}();

#endif

}  // namespace
