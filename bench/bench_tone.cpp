// Gamma curves and tone mapping at 1920x1080. No peer: neither libyuv nor OpenCV has the BT.709
// transfer curve or a maximum/mean tone map to 8 bits.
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

#define GAMMA_BENCH(Dir, t, T, ...)                                                              \
  RegisterFrames<T>("BM_moxiGamma" #Dir "_" #t "_C3R", 1, 3, [](Frame<T>& s, Frame<T>& d) {      \
    return moxiGamma##Dir##_##t##_C3R(s.ptr[0], s.pitch, d.ptr[0], d.pitch, kSize __VA_ARGS__);  \
  });                                                                                            \
  RegisterFrames<T>("BM_moxiGamma" #Dir "_" #t "_C3IR", 1, 3, [](Frame<T>& s, Frame<T>&) {       \
    return moxiGamma##Dir##_##t##_C3IR(s.ptr[0], s.pitch, kSize __VA_ARGS__);                    \
  });                                                                                            \
  RegisterFrames<T>("BM_moxiGamma" #Dir "_" #t "_AC4R", 1, 4, [](Frame<T>& s, Frame<T>& d) {     \
    return moxiGamma##Dir##_##t##_AC4R(s.ptr[0], s.pitch, d.ptr[0], d.pitch, kSize __VA_ARGS__); \
  });                                                                                            \
  RegisterFrames<T>("BM_moxiGamma" #Dir "_" #t "_AC4IR", 1, 4, [](Frame<T>& s, Frame<T>&) {      \
    return moxiGamma##Dir##_##t##_AC4IR(s.ptr[0], s.pitch, kSize __VA_ARGS__);                   \
  });                                                                                            \
  RegisterFrames<T>("BM_moxiGamma" #Dir "_" #t "_P3R", 3, 1, [](Frame<T>& s, Frame<T>& d) {      \
    return moxiGamma##Dir##_##t##_P3R(s.ptr, s.pitch, d.ptr, d.pitch, kSize __VA_ARGS__);        \
  });                                                                                            \
  RegisterFrames<T>("BM_moxiGamma" #Dir "_" #t "_IP3R", 3, 1, [](Frame<T>& s, Frame<T>&) {       \
    return moxiGamma##Dir##_##t##_IP3R(s.ptr, s.pitch, kSize __VA_ARGS__);                       \
  })

[[maybe_unused]] const bool kRegistered = [] {
  GAMMA_BENCH(Fwd, 8u, Mox8u);
  GAMMA_BENCH(Inv, 8u, Mox8u);
  GAMMA_BENCH(Fwd, 16u, Mox16u);
  GAMMA_BENCH(Inv, 16u, Mox16u);
  GAMMA_BENCH(Fwd, 32f, Mox32f, , 0.0f, 1.0f);
  GAMMA_BENCH(Inv, 32f, Mox32f, , 0.0f, 1.0f);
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
