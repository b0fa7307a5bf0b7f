// AHD demosaic, 8-bit and 16-bit, on a 1920x1080 RGGB mosaic of a synthetic picture with edges,
// beside OpenCV's VNG and edge-aware demosaics (8-bit) and LibRaw's AHD step (16-bit), one
// thread; and on a mosaic of full-range random samples, where every chroma step is large. The
// picture's benchmarks also report "PSNR_dB", their output against the original picture.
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

// Full-range random samples.
template <typename T>
const std::vector<T>& Noise() {
  static const std::vector<T> m = [] {
    std::vector<T> v(kWidth * kHeight);
    uint32_t x = 12345;
    for (T& s : v) {
      x = x * 1664525u + 1013904223u;
      s = static_cast<T>(x >> 16);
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

template <typename T>
MoxResult CallAhd(const T* src, T* dst, T* work);
template <>
MoxResult CallAhd(const uint8_t* src, uint8_t* dst, uint8_t* work) {
  return moxiDemosaicAHD_8u_C1C3R(src, {0, 0, kWidth, kHeight}, moxbench::kSize, kWidth, dst,
                                  3 * kWidth, moxiCfaRGGB, work, kWidth + 6);
}
template <>
MoxResult CallAhd(const uint16_t* src, uint16_t* dst, uint16_t* work) {
  return moxiDemosaicAHD_16u_C1C3R(src, {0, 0, kWidth, kHeight}, moxbench::kSize, 2 * kWidth, dst,
                                   6 * kWidth, moxiCfaRGGB, work, 2 * (kWidth + 6));
}

// The export on the picture (withPsnr) or on the noise.
template <typename T>
void MoxAhd(benchmark::State& state, bool picture) {
  const std::vector<T>& src = picture ? Mosaic<T>() : Noise<T>();
  std::vector<T> dst(3 * kWidth * kHeight), work(30 * (kWidth + 6));
  for (auto _ : state) {
    CallAhd<T>(src.data(), dst.data(), work.data());
    benchmark::DoNotOptimize(dst.data());
  }
  moxbench::SetMegapixels(state);
  if (picture) state.counters["PSNR_dB"] = Psnr(dst.data(), 3, sizeof(T) == 1 ? 255.0 : 65535.0);
}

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
#endif

#ifdef MOXCC_HAVE_LIBRAW
// LibRaw's AHD interpolation step, ahd_interpolate(), alone. LibRaw prepares its data itself:
// dcraw_process() runs its own steps up to the interpolation (raw2image_ex, black subtraction,
// scale_colors, pre_interpolate, with AHD chosen, unit white balance and no maximum adjustment,
// so the samples keep the picture's scale), and the interpolation callback, which dcraw_process
// calls in place of its interpolation, keeps that prepared image. Each timed run restores it
// (untimed) and runs exactly ahd_interpolate() on it, as dcraw_process would.
class AhdPeer : public LibRaw {
 public:
  void Ahd() { ahd_interpolate(); }
  void OnInterpolation(process_step_callback cb) { callbacks.interpolate_bayer_cb = cb; }
};

struct PreparedImage {
  std::vector<uint8_t> bytes;
  bool taken = false;
};
PreparedImage* g_prepared = nullptr;

void KeepPreparedImage(void* ctx) {
  LibRaw* raw = static_cast<LibRaw*>(ctx);
  const size_t n = sizeof(*raw->imgdata.image) * raw->imgdata.sizes.iwidth *
                   static_cast<size_t>(raw->imgdata.sizes.iheight);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(raw->imgdata.image);
  g_prepared->bytes.assign(p, p + n);
  g_prepared->taken = true;
}

void LibRawAhd(benchmark::State& state) {
  // One OpenMP thread.
  if (auto set = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "omp_set_num_threads")))
    set(1);
  std::unique_ptr<AhdPeer> owner(new AhdPeer);  // far too large for the stack
  AhdPeer& peer = *owner;
  std::vector<uint16_t> raw = Mosaic<uint16_t>();
  libraw_output_params_t& o = peer.imgdata.params;
  o.user_qual = 3;  // AHD
  for (int c = 0; c < 4; ++c) o.user_mul[c] = 1.0f;
  o.use_camera_wb = 0;
  o.use_auto_wb = 0;
  o.adjust_maximum_thr = 0.0f;
  o.user_black = 0;
  PreparedImage prepared;
  g_prepared = &prepared;
  peer.OnInterpolation(KeepPreparedImage);
  if (peer.open_bayer(reinterpret_cast<unsigned char*>(raw.data()),
                      static_cast<unsigned>(raw.size() * 2), kWidth, kHeight, 0, 0, 0, 0, 0,
                      LIBRAW_OPENBAYER_RGGB, 0, 0, 0) != LIBRAW_SUCCESS ||
      peer.unpack() != LIBRAW_SUCCESS || peer.dcraw_process() != LIBRAW_SUCCESS ||
      !prepared.taken) {
    state.SkipWithError("LibRaw could not prepare the mosaic");
    return;
  }
  const int w = peer.imgdata.sizes.iwidth, h = peer.imgdata.sizes.iheight;
  if (prepared.bytes.size() != sizeof(*peer.imgdata.image) * w * static_cast<size_t>(h)) {
    state.SkipWithError("LibRaw's image changed size after the interpolation");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(peer.imgdata.image, prepared.bytes.data(), prepared.bytes.size());
    state.ResumeTiming();
    peer.Ahd();
    benchmark::DoNotOptimize(peer.imgdata.image);
  }
  moxbench::SetMegapixels(state, w, h);
  if (w == kWidth && h == kHeight)
    state.counters["PSNR_dB"] = Psnr(&peer.imgdata.image[0][0], 4, 65535.0);
}
#endif

// Each peer right after the moxcc row it is compared with.
const bool kRegistered = [] {
  benchmark::RegisterBenchmark("BM_moxiDemosaicAHD_8u_C1C3R",
                               [](benchmark::State& s) { MoxAhd<uint8_t>(s, true); });
#ifdef MOXCC_HAVE_OPENCV
  benchmark::RegisterBenchmark(
      "BM_moxiDemosaicAHD_8u_C1C3R/OpenCV:cvtColor_BayerRGGB2RGB_VNG",
      [](benchmark::State& s) { OpenCvDemosaic(s, cv::COLOR_BayerRGGB2RGB_VNG); });
  benchmark::RegisterBenchmark(
      "BM_moxiDemosaicAHD_8u_C1C3R/OpenCV:cvtColor_BayerRGGB2RGB_EA",
      [](benchmark::State& s) { OpenCvDemosaic(s, cv::COLOR_BayerRGGB2RGB_EA); });
#endif
  benchmark::RegisterBenchmark("BM_moxiDemosaicAHD_8u_C1C3R_Noise",
                               [](benchmark::State& s) { MoxAhd<uint8_t>(s, false); });
  benchmark::RegisterBenchmark("BM_moxiDemosaicAHD_16u_C1C3R",
                               [](benchmark::State& s) { MoxAhd<uint16_t>(s, true); });
#ifdef MOXCC_HAVE_LIBRAW
  benchmark::RegisterBenchmark("BM_moxiDemosaicAHD_16u_C1C3R/LibRaw:ahd_interpolate", LibRawAhd);
#endif
  benchmark::RegisterBenchmark("BM_moxiDemosaicAHD_16u_C1C3R_Noise",
                               [](benchmark::State& s) { MoxAhd<uint16_t>(s, false); });
  return true;
}();

}  // namespace
