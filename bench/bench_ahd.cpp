// AHD demosaic, 8-bit and 16-bit, on a 1920x1080 RGGB mosaic of a synthetic picture with edges,
// beside OpenCV's VNG and edge-aware demosaics (8-bit) and LibRaw's AHD step (16-bit), one
// thread. Each benchmark also reports "PSNR_dB", its output against the original picture.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBRAW
#include <libraw.h>
#endif

namespace {

using moxbench::kHeight;
using moxbench::kWidth;

// The picture, 0..1 per channel: smooth colours crossed by rings and a slanted edge that change
// the brightness of all three channels, and some fine stripes.
const std::vector<double>& Picture() {
  static const std::vector<double> rgb = [] {
    std::vector<double> v(3 * kWidth * kHeight);
    for (int r = 0; r < kHeight; ++r)
      for (int c = 0; c < kWidth; ++c) {
        const double d = std::sqrt((c - 700.0) * (c - 700.0) + (r - 500.0) * (r - 500.0));
        const bool ring = (static_cast<int>(d / (4 + d / 60)) & 1) != 0;
        const bool half = c * 3 + r * 2 > 3600;
        const double k = (ring ? 1.0 : 0.45) * (half ? 1.0 : 0.6);
        double* px = &v[3 * (r * kWidth + c)];
        px[0] = k * (0.5 + 0.4 * c / kWidth);
        px[1] = k * (0.7 - 0.2 * r / kHeight);
        px[2] = k * (0.3 + 0.3 * (c + r) / (kWidth + kHeight));
      }
    return v;
  }();
  return rgb;
}

// RGGB mosaic: R at even rows and columns, B at odd rows and columns.
template <typename T>
const std::vector<T>& Mosaic() {
  static const std::vector<T> m = [] {
    const double maxV = sizeof(T) == 1 ? 255.0 : 65535.0;
    std::vector<T> v(kWidth * kHeight);
    for (int r = 0; r < kHeight; ++r)
      for (int c = 0; c < kWidth; ++c) {
        const int ch = (r & 1) == 0 ? ((c & 1) == 0 ? 0 : 1) : ((c & 1) == 0 ? 1 : 2);
        v[r * kWidth + c] =
            static_cast<T>(std::lround(Picture()[3 * (r * kWidth + c) + ch] * maxV));
      }
    return v;
  }();
  return m;
}

// PSNR of interleaved output (channel stride `stride`, R, G, B first) against the picture.
template <typename T>
double Psnr(const T* out, int stride, double maxV) {
  double se = 0;
  for (int i = 0; i < kWidth * kHeight; ++i)
    for (int k = 0; k < 3; ++k) {
      const double e = out[stride * i + k] - Picture()[3 * i + k] * maxV;
      se += e * e;
    }
  return 10 * std::log10(maxV * maxV / (se / (3.0 * kWidth * kHeight)));
}

void BM_moxiDemosaicAHD_8u_C1C3R(benchmark::State& state) {
  const std::vector<uint8_t>& src = Mosaic<uint8_t>();
  std::vector<uint8_t> dst(3 * kWidth * kHeight), work(30 * (kWidth + 6));
  for (auto _ : state) {
    moxiDemosaicAHD_8u_C1C3R(src.data(), {0, 0, kWidth, kHeight}, moxbench::kSize, kWidth,
                             dst.data(), 3 * kWidth, moxiCfaRGGB, work.data(), kWidth + 6);
    benchmark::DoNotOptimize(dst.data());
  }
  moxbench::SetMegapixels(state);
  state.counters["PSNR_dB"] = Psnr(dst.data(), 3, 255.0);
}
BENCHMARK(BM_moxiDemosaicAHD_8u_C1C3R);

void BM_moxiDemosaicAHD_16u_C1C3R(benchmark::State& state) {
  const std::vector<uint16_t>& src = Mosaic<uint16_t>();
  std::vector<uint16_t> dst(3 * kWidth * kHeight), work(30 * (kWidth + 6));
  for (auto _ : state) {
    moxiDemosaicAHD_16u_C1C3R(src.data(), {0, 0, kWidth, kHeight}, moxbench::kSize, 2 * kWidth,
                              dst.data(), 6 * kWidth, moxiCfaRGGB, work.data(), 2 * (kWidth + 6));
    benchmark::DoNotOptimize(dst.data());
  }
  moxbench::SetMegapixels(state);
  state.counters["PSNR_dB"] = Psnr(dst.data(), 3, 65535.0);
}
BENCHMARK(BM_moxiDemosaicAHD_16u_C1C3R);

#ifdef MOXCC_HAVE_OPENCV
void OpenCvDemosaic(benchmark::State& state, int code) {
  cv::setNumThreads(1);
  const cv::Mat src(kHeight, kWidth, CV_8UC1, const_cast<uint8_t*>(Mosaic<uint8_t>().data()));
  cv::Mat dst(kHeight, kWidth, CV_8UC3);
  for (auto _ : state) {
    cv::cvtColor(src, dst, code);
    benchmark::DoNotOptimize(dst.data);
  }
  moxbench::SetMegapixels(state);
  state.counters["PSNR_dB"] = Psnr(dst.data, 3, 255.0);
}
void BM_OpenCV_BayerRGGB2RGB_VNG(benchmark::State& s) {
  OpenCvDemosaic(s, cv::COLOR_BayerRGGB2RGB_VNG);
}
void BM_OpenCV_BayerRGGB2RGB_EA(benchmark::State& s) {
  OpenCvDemosaic(s, cv::COLOR_BayerRGGB2RGB_EA);
}
BENCHMARK(BM_OpenCV_BayerRGGB2RGB_VNG);
BENCHMARK(BM_OpenCV_BayerRGGB2RGB_EA);
#endif

#ifdef MOXCC_HAVE_LIBRAW
// LibRaw's AHD step alone, reached from a derived class; its image is refreshed untimed.
class AhdPeer : public LibRaw {
 public:
  void Ahd() { ahd_interpolate(); }
};

void BM_LibRaw_ahd_interpolate(benchmark::State& state) {
  // One OpenMP thread.
  if (auto set = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "omp_set_num_threads")))
    set(1);
  std::unique_ptr<AhdPeer> owner(new AhdPeer);  // far too large for the stack
  AhdPeer& peer = *owner;
  std::vector<uint16_t> raw = Mosaic<uint16_t>();
  if (peer.open_bayer(reinterpret_cast<unsigned char*>(raw.data()),
                      static_cast<unsigned>(raw.size() * 2), kWidth, kHeight, 0, 0, 0, 0, 0,
                      LIBRAW_OPENBAYER_RGGB, 0, 0, 0) != LIBRAW_SUCCESS ||
      peer.unpack() != LIBRAW_SUCCESS || peer.raw2image_ex(0) != LIBRAW_SUCCESS) {
    state.SkipWithError("LibRaw could not open the mosaic");
    return;
  }
  const int w = peer.imgdata.sizes.iwidth, h = peer.imgdata.sizes.iheight;
  const size_t bytes = sizeof(*peer.imgdata.image) * w * h;
  std::vector<uint8_t> saved(bytes);
  std::memcpy(saved.data(), peer.imgdata.image, bytes);
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(peer.imgdata.image, saved.data(), bytes);
    state.ResumeTiming();
    peer.Ahd();
    benchmark::DoNotOptimize(peer.imgdata.image);
  }
  moxbench::SetMegapixels(state, w, h);
  if (w == kWidth && h == kHeight)
    state.counters["PSNR_dB"] = Psnr(&peer.imgdata.image[0][0], 4, 65535.0);
}
BENCHMARK(BM_LibRaw_ahd_interpolate);
#endif

}  // namespace
