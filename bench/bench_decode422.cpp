// Decoders from YCbCr / YCrCb / YUV 4:2:2 at 1920x1080, one thread, with libyuv's YUY2ToARGB
// (limited to SSSE3) beside moxiYCbCr422ToRGB_8u_C2C4R.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/convert_argb.h>
#endif

namespace {

using moxbench::Buffer;
using moxbench::kHeight;
using moxbench::kWidth;

const MoxImageSize kSize{kWidth, kHeight};

// Packed 4:2:2 source (2 bytes per pixel) to `dstBpp` bytes per pixel.
template <class F>
void Packed(benchmark::State& state, int dstBpp, F f) {
  Buffer s(2 * kWidth, kHeight, 1), d(dstBpp * kWidth, kHeight, 4);
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(s.data, s.pitch, d.data, d.pitch));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

// Packed source to three planes.
template <class F>
void PackedToPlanes(benchmark::State& state, F f) {
  Buffer s(2 * kWidth, kHeight, 1);
  Buffer r(kWidth, kHeight, 4), g(kWidth, kHeight, 5), b(kWidth, kHeight, 6);
  Mox8u* dst[3] = {r.data, g.data, b.data};
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(s.data, s.pitch, dst, r.pitch));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

// Planar 4:2:2 source (chroma planes of half width) to `dstBpp` bytes per pixel; `offset`
// shifts the destination off its 64-byte alignment.
template <class F>
void Planar(benchmark::State& state, int dstBpp, int offset, F f) {
  Buffer y(kWidth, kHeight, 1), u(kWidth / 2, kHeight, 2), v(kWidth / 2, kHeight, 3);
  Buffer d(dstBpp * kWidth + 16, kHeight, 4);
  const Mox8u* src[3] = {y.data, u.data, v.data};
  const int pitch[3] = {y.pitch, u.pitch, v.pitch};
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(src, pitch, d.data + offset, d.pitch));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

template <class F>
void PlanarToPlanes(benchmark::State& state, F f) {
  Buffer y(kWidth, kHeight, 1), u(kWidth / 2, kHeight, 2), v(kWidth / 2, kHeight, 3);
  Buffer r(kWidth, kHeight, 4), g(kWidth, kHeight, 5), b(kWidth, kHeight, 6);
  const Mox8u* src[3] = {y.data, u.data, v.data};
  const int pitch[3] = {y.pitch, u.pitch, v.pitch};
  Mox8u* dst[3] = {r.data, g.data, b.data};
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(src, pitch, dst, r.pitch));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

// Whole images: contiguous planes.
template <class F>
void Whole(benchmark::State& state, int dstBpp, bool planarDst, F f) {
  const size_t n = size_t(kWidth) * kHeight;
  Buffer y(int(n), 1, 1), u(int(n / 2), 1, 2), v(int(n / 2), 1, 3);
  Buffer d0(int(planarDst ? n : n * size_t(dstBpp)), 1, 4), d1(planarDst ? int(n) : 1, 1, 5),
      d2(planarDst ? int(n) : 1, 1, 6);
  const Mox8u* src[3] = {y.data, u.data, v.data};
  Mox8u* dst[3] = {d0.data, d1.data, d2.data};
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(src, dst));
    benchmark::ClobberMemory();
  }
  moxbench::SetMegapixels(state);
}

#define PACKED(name, bpp, ...)                                        \
  void BM_##name(benchmark::State& state) {                           \
    Packed(state, bpp, [](const Mox8u* s, int sp, Mox8u* d, int dp) { \
      return name(s, sp, d, dp, kSize __VA_ARGS__);                   \
    });                                                               \
  }                                                                   \
  BENCHMARK(BM_##name);

#define PACKED_P3(name)                                                         \
  void BM_##name(benchmark::State& state) {                                     \
    PackedToPlanes(state, [](const Mox8u* s, int sp, Mox8u* const* d, int dp) { \
      return name(s, sp, d, dp, kSize);                                         \
    });                                                                         \
  }                                                                             \
  BENCHMARK(BM_##name);

#define PLANAR(name, bpp)                                                              \
  void BM_##name(benchmark::State& state) {                                            \
    Planar(state, bpp, 0, [](const Mox8u* const* s, const int* sp, Mox8u* d, int dp) { \
      return name(s, sp, d, dp, kSize);                                                \
    });                                                                                \
  }                                                                                    \
  BENCHMARK(BM_##name);

PACKED(moxiYCbCr422ToBGR_8u_C2C3R, 3)
PACKED(moxiYCbCr422ToBGR_8u_C2C4R, 4, , 255)
PLANAR(moxiYCbCr422ToBGR_8u_P3C3R, 3)
PACKED(moxiYCbCr422ToRGB_8u_C2C3R, 3)
PACKED(moxiYCbCr422ToRGB_8u_C2C4R, 4, , 255)
PACKED_P3(moxiYCbCr422ToRGB_8u_C2P3R)
// The aligned kernel (all buffers and pitches 64-byte aligned) ...
PLANAR(moxiYCbCr422ToRGB_8u_P3C3R, 3)
// ... and the general one (destination one byte off).
void BM_moxiYCbCr422ToRGB_8u_P3C3R_Unaligned(benchmark::State& state) {
  Planar(state, 3, 1, [](const Mox8u* const* s, const int* sp, Mox8u* d, int dp) {
    return moxiYCbCr422ToRGB_8u_P3C3R(s, sp, d, dp, kSize);
  });
}
BENCHMARK(BM_moxiYCbCr422ToRGB_8u_P3C3R_Unaligned);

PACKED(moxiYCrCb422ToBGR_8u_C2C3R, 3)
PACKED(moxiYCrCb422ToBGR_8u_C2C4R, 4, , 255)
PACKED(moxiYCrCb422ToRGB_8u_C2C3R, 3)
PACKED(moxiYCrCb422ToRGB_8u_C2C4R, 4, , 255)
PACKED_P3(moxiYCrCb422ToRGB_8u_C2P3R)

PACKED(moxiYUV422ToRGB_8u_C2C3R, 3)
PLANAR(moxiYUV422ToRGB_8u_P3C3R, 3)
PLANAR(moxiYUV422ToRGB_8u_P3AC4R, 4)
void BM_moxiYUV422ToRGB_8u_P3R(benchmark::State& state) {
  PlanarToPlanes(state, [](const Mox8u* const* s, const int* sp, Mox8u* const* d, int dp) {
    return moxiYUV422ToRGB_8u_P3R(s, sp, d, dp, kSize);
  });
}
BENCHMARK(BM_moxiYUV422ToRGB_8u_P3R);
void BM_moxiYUV422ToRGB_8u_P3(benchmark::State& state) {
  Whole(state, 1, true,
        [](const Mox8u* const* s, Mox8u* const* d) { return moxiYUV422ToRGB_8u_P3(s, d, kSize); });
}
BENCHMARK(BM_moxiYUV422ToRGB_8u_P3);
void BM_moxiYUV422ToRGB_8u_P3C3(benchmark::State& state) {
  Whole(state, 3, false, [](const Mox8u* const* s, Mox8u* const* d) {
    return moxiYUV422ToRGB_8u_P3C3(s, d[0], kSize);
  });
}
BENCHMARK(BM_moxiYUV422ToRGB_8u_P3C3);

#ifdef MOXCC_HAVE_LIBYUV
// Peer of moxiYCbCr422ToRGB_8u_C2C4R: packed YUY2 (Y0 U Y1 V) to 4-byte pixels, SSSE3 only.
void BM_libyuv_YUY2ToARGB_SSSE3(benchmark::State& state) {
  moxbench::LimitLibyuvToSsse3();
  Packed(state, 4, [](const Mox8u* s, int sp, Mox8u* d, int dp) {
    return libyuv::YUY2ToARGB(s, sp, d, dp, kWidth, kHeight);
  });
}
BENCHMARK(BM_libyuv_YUY2ToARGB_SSSE3);
#endif

}  // namespace
