// Gamma curves and tone mapping at 1920x1080. Neither libyuv nor OpenCV has the BT.709 transfer
// curve or a maximum/mean tone map to 8 bits; the float curve is timed beside a plain loop over
// its formula with pow.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "moxcc.h"

namespace {

using namespace moxbench;

// Planes of kWidth x kHeight pixels of `channels` samples of T, rows 64-byte aligned, filled with
// values in the range the call works on (floats in [lo, hi)).
template <class T>
struct Frame {
  int pitch;  // bytes
  std::vector<std::vector<T>> planes;
  T* ptr[3] = {};
  Frame(int count, int channels, uint32_t seed, float lo = 0.0f, float hi = 1.0f) {
    const int rowElems = (kWidth * channels * static_cast<int>(sizeof(T)) + 63) / 64 * 64 /
                         static_cast<int>(sizeof(T));
    pitch = rowElems * static_cast<int>(sizeof(T));
    uint32_t s = seed * 2654435761u + 1;
    for (int k = 0; k < count; ++k) {
      planes.emplace_back(static_cast<size_t>(rowElems) * kHeight + 64 / sizeof(T));
      for (auto& v : planes.back()) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        if constexpr (sizeof(T) == 4)
          v = lo + (hi - lo) * static_cast<float>(s >> 8) * (1.0f / 16777216.0f);
        else
          v = static_cast<T>(s >> 9);
      }
      const uintptr_t a = reinterpret_cast<uintptr_t>(planes.back().data());
      ptr[k] = planes.back().data() + ((64 - (a & 63)) & 63) / sizeof(T);
    }
  }
};

template <class T, class Call>
void RegisterFrames(const char* name, int count, int channels, Call call, float lo = 0.0f,
                    float hi = 1.0f) {
  benchmark::RegisterBenchmark(name, [=](benchmark::State& state) {
    Frame<T> s(count, channels, 1, lo, hi), d(count, channels, 2, lo, hi);
    Measure(state, [&] { return call(s, d); });
  });
}

// One row per export: fn on frames of T, `ch` channels interleaved or three planes, in place
// or not; arguments after an empty slot (the 32f value range) follow the size.
#define GAMMA_PACKED(fn, T, ch, ...)                                    \
  RegisterFrames<T>("BM_" #fn, 1, ch, [](Frame<T>& s, Frame<T>& d) {    \
    return fn(s.ptr[0], s.pitch, d.ptr[0], d.pitch, kSize __VA_ARGS__); \
  })
#define GAMMA_PACKED_I(fn, T, ch, ...)                             \
  RegisterFrames<T>("BM_" #fn, 1, ch, [](Frame<T>& s, Frame<T>&) { \
    return fn(s.ptr[0], s.pitch, kSize __VA_ARGS__);               \
  })
#define GAMMA_PLANAR(fn, T, ...)                                    \
  RegisterFrames<T>("BM_" #fn, 3, 1, [](Frame<T>& s, Frame<T>& d) { \
    return fn(s.ptr, s.pitch, d.ptr, d.pitch, kSize __VA_ARGS__);   \
  })
#define GAMMA_PLANAR_I(fn, T, ...)   \
  RegisterFrames<T>("BM_" #fn, 3, 1, \
                    [](Frame<T>& s, Frame<T>&) { return fn(s.ptr, s.pitch, kSize __VA_ARGS__); })

// The float curve over [0, 1] as a plain loop with the C library's pow, one sample at a time
// (the per-sample formula the float exports compute).
template <bool kFwd>
int GammaFormula32f(Frame<float>& s, Frame<float>& d) {
  const double r = 1.0 / 1.0;
  for (int y = 0; y < kHeight; ++y) {
    const float* in = reinterpret_cast<const float*>(reinterpret_cast<const char*>(s.ptr[0]) +
                                                     static_cast<ptrdiff_t>(y) * s.pitch);
    float* out = reinterpret_cast<float*>(reinterpret_cast<char*>(d.ptr[0]) +
                                          static_cast<ptrdiff_t>(y) * d.pitch);
    for (int i = 0; i < 3 * kWidth; ++i) {
      const double t = static_cast<double>(in[i] - 0.0f);
      const double x = r * t;
      double v;
      if (kFwd)
        v = 0.018 > x ? t * 4.5 : (std::pow(x, 0.45) * 1.099 - 0.099) * 1.0;
      else
        v = 0.0812 > x ? t * 0.2222222222222222
                       : std::pow((x + 0.099) * 0.9099181073703366, 2.2222222222222223) * 1.0;
      out[i] = static_cast<float>(v + 0.0);
    }
  }
  return 0;
}

[[maybe_unused]] const bool kRegistered = [] {
  GAMMA_PACKED(moxiGammaFwd_8u_C3R, Mox8u, 3);
  GAMMA_PACKED_I(moxiGammaFwd_8u_C3IR, Mox8u, 3);
  GAMMA_PACKED(moxiGammaFwd_8u_AC4R, Mox8u, 4);
  GAMMA_PACKED_I(moxiGammaFwd_8u_AC4IR, Mox8u, 4);
  GAMMA_PLANAR(moxiGammaFwd_8u_P3R, Mox8u);
  GAMMA_PLANAR_I(moxiGammaFwd_8u_IP3R, Mox8u);
  GAMMA_PACKED(moxiGammaInv_8u_C3R, Mox8u, 3);
  GAMMA_PACKED_I(moxiGammaInv_8u_C3IR, Mox8u, 3);
  GAMMA_PACKED(moxiGammaInv_8u_AC4R, Mox8u, 4);
  GAMMA_PACKED_I(moxiGammaInv_8u_AC4IR, Mox8u, 4);
  GAMMA_PLANAR(moxiGammaInv_8u_P3R, Mox8u);
  GAMMA_PLANAR_I(moxiGammaInv_8u_IP3R, Mox8u);
  GAMMA_PACKED(moxiGammaFwd_16u_C3R, Mox16u, 3);
  GAMMA_PACKED_I(moxiGammaFwd_16u_C3IR, Mox16u, 3);
  GAMMA_PACKED(moxiGammaFwd_16u_AC4R, Mox16u, 4);
  GAMMA_PACKED_I(moxiGammaFwd_16u_AC4IR, Mox16u, 4);
  GAMMA_PLANAR(moxiGammaFwd_16u_P3R, Mox16u);
  GAMMA_PLANAR_I(moxiGammaFwd_16u_IP3R, Mox16u);
  GAMMA_PACKED(moxiGammaInv_16u_C3R, Mox16u, 3);
  GAMMA_PACKED_I(moxiGammaInv_16u_C3IR, Mox16u, 3);
  GAMMA_PACKED(moxiGammaInv_16u_AC4R, Mox16u, 4);
  GAMMA_PACKED_I(moxiGammaInv_16u_AC4IR, Mox16u, 4);
  GAMMA_PLANAR(moxiGammaInv_16u_P3R, Mox16u);
  GAMMA_PLANAR_I(moxiGammaInv_16u_IP3R, Mox16u);
  GAMMA_PACKED(moxiGammaFwd_32f_C3R, Mox32f, 3, , 0.0f, 1.0f);
  RegisterFrames<float>("BM_moxiGammaFwd_32f_C3R/formula:pow", 1, 3, GammaFormula32f<true>);
  // A range other than [0, 1], whose chain keeps every step.
  RegisterFrames<float>(
      "BM_moxiGammaFwd_32f_C3R_Range", 1, 3,
      [](Frame<float>& s, Frame<float>& d) {
        return moxiGammaFwd_32f_C3R(s.ptr[0], s.pitch, d.ptr[0], d.pitch, kSize, -0.5f, 3.0f);
      },
      -0.5f, 3.0f);
  GAMMA_PACKED_I(moxiGammaFwd_32f_C3IR, Mox32f, 3, , 0.0f, 1.0f);
  GAMMA_PACKED(moxiGammaFwd_32f_AC4R, Mox32f, 4, , 0.0f, 1.0f);
  GAMMA_PACKED_I(moxiGammaFwd_32f_AC4IR, Mox32f, 4, , 0.0f, 1.0f);
  GAMMA_PLANAR(moxiGammaFwd_32f_P3R, Mox32f, , 0.0f, 1.0f);
  GAMMA_PLANAR_I(moxiGammaFwd_32f_IP3R, Mox32f, , 0.0f, 1.0f);
  GAMMA_PACKED(moxiGammaInv_32f_C3R, Mox32f, 3, , 0.0f, 1.0f);
  RegisterFrames<float>("BM_moxiGammaInv_32f_C3R/formula:pow", 1, 3, GammaFormula32f<false>);
  RegisterFrames<float>(
      "BM_moxiGammaInv_32f_C3R_Range", 1, 3,
      [](Frame<float>& s, Frame<float>& d) {
        return moxiGammaInv_32f_C3R(s.ptr[0], s.pitch, d.ptr[0], d.pitch, kSize, -0.5f, 3.0f);
      },
      -0.5f, 3.0f);
  GAMMA_PACKED_I(moxiGammaInv_32f_C3IR, Mox32f, 3, , 0.0f, 1.0f);
  GAMMA_PACKED(moxiGammaInv_32f_AC4R, Mox32f, 4, , 0.0f, 1.0f);
  GAMMA_PACKED_I(moxiGammaInv_32f_AC4IR, Mox32f, 4, , 0.0f, 1.0f);
  GAMMA_PLANAR(moxiGammaInv_32f_P3R, Mox32f, , 0.0f, 1.0f);
  GAMMA_PLANAR_I(moxiGammaInv_32f_IP3R, Mox32f, , 0.0f, 1.0f);
  RegisterFrames<float>(
      "BM_moxiToneMapLinear_32f8u_C1R", 1, 1,
      [](Frame<float>& s, Frame<float>& d) {
        return moxiToneMapLinear_32f8u_C1R(s.ptr[0], s.pitch, reinterpret_cast<Mox8u*>(d.ptr[0]),
                                           kWidth, kSize);
      },
      -10.0f, 1000.0f);
  RegisterFrames<float>(
      "BM_moxiToneMapMean_32f8u_C1R", 1, 1,
      [](Frame<float>& s, Frame<float>& d) {
        return moxiToneMapMean_32f8u_C1R(s.ptr[0], s.pitch, reinterpret_cast<Mox8u*>(d.ptr[0]),
                                         kWidth, kSize);
      },
      -10.0f, 1000.0f);
  return true;
}();

}  // namespace
