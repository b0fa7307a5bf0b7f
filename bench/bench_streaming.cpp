// Conversions that write with streaming stores, measured as a video pipeline meets them: each
// iteration converts the next of 16 frames of 1920x1080 (more bytes than the last-level cache
// holds), so every call reads and writes memory rather than cache. Hot-cache figures alone make
// streaming look slow: a streaming store skips the cache that the next iteration of a one-frame
// benchmark would have hit. Beside each, memcpy of the same bytes on the same frames.
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "lumachroma/layout/copies.h"
#include "moxcc.h"

namespace {

using moxbench::kHeight;
using moxbench::kWidth;

constexpr int kFrames = 16;

// One 4:2:2 or 4:2:0 three-plane frame (Y w x h, Cb and Cr w/2 x h or w/2 x h/2), rows packed.
struct Frame3 {
  std::vector<uint8_t> y, cb, cr;
  int chromaRows;
  Frame3(int chromaRows_, uint8_t fill)
      : y(size_t(kWidth) * kHeight, fill),
        cb(size_t(kWidth / 2) * chromaRows_, uint8_t(fill + 1)),
        cr(size_t(kWidth / 2) * chromaRows_, uint8_t(fill + 2)),
        chromaRows(chromaRows_) {}
  size_t Bytes() const { return y.size() + cb.size() + cr.size(); }
};

std::vector<Frame3> Frames(int chromaRows) {
  std::vector<Frame3> f;
  for (int i = 0; i < kFrames; ++i) f.emplace_back(chromaRows, uint8_t(17 * i));
  return f;
}

void Rotating422To420(benchmark::State& state) {
  std::vector<Frame3> src = Frames(kHeight), dst = Frames(kHeight / 2);
  const int srcPitch[3] = {kWidth, kWidth / 2, kWidth / 2};
  const int dstPitch[3] = {kWidth, kWidth / 2, kWidth / 2};
  int i = 0;
  for (auto _ : state) {
    const Mox8u* s[3] = {src[i].y.data(), src[i].cb.data(), src[i].cr.data()};
    Mox8u* d[3] = {dst[i].y.data(), dst[i].cb.data(), dst[i].cr.data()};
    benchmark::DoNotOptimize(
        moxiYCbCr422ToYCbCr420_8u_P3R(s, srcPitch, d, dstPitch, moxbench::kSize));
    benchmark::ClobberMemory();
    i = (i + 1) % kFrames;
  }
  moxbench::SetMegapixels(state);
}

// The bytes the conversion writes (the 4:2:0 frame), copied from the source frames.
void Rotating422To420Memcpy(benchmark::State& state) {
  std::vector<Frame3> src = Frames(kHeight), dst = Frames(kHeight / 2);
  int i = 0;
  for (auto _ : state) {
    std::memcpy(dst[i].y.data(), src[i].y.data(), dst[i].y.size());
    std::memcpy(dst[i].cb.data(), src[i].cb.data(), dst[i].cb.size());
    std::memcpy(dst[i].cr.data(), src[i].cr.data(), dst[i].cr.size());
    benchmark::ClobberMemory();
    i = (i + 1) % kFrames;
  }
  moxbench::SetMegapixels(state);
}

// The plane copy on 16 rotating luma planes, beside memcpy of each plane.
template <bool kMemcpy>
void RotatingCopyPlane(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> src(kFrames), dst(kFrames);
  for (int k = 0; k < kFrames; ++k) {
    src[k].assign(size_t(kWidth) * kHeight, uint8_t(k));
    dst[k].assign(size_t(kWidth) * kHeight, 0);
  }
  int i = 0;
  for (auto _ : state) {
    if constexpr (kMemcpy)
      std::memcpy(dst[i].data(), src[i].data(), dst[i].size());
    else
      mox::layout::CopyPlane(src[i].data(), kWidth, dst[i].data(), kWidth, kWidth, kHeight);
    benchmark::ClobberMemory();
    i = (i + 1) % kFrames;
  }
  moxbench::SetMegapixels(state);
}

[[maybe_unused]] const int kRegistered = [] {
  benchmark::RegisterBenchmark("BM_moxiYCbCr422ToYCbCr420_8u_P3R_Rotating16", Rotating422To420);
  benchmark::RegisterBenchmark("BM_moxiYCbCr422ToYCbCr420_8u_P3R_Rotating16/memcpy:memcpy",
                               Rotating422To420Memcpy);
  benchmark::RegisterBenchmark("BM_CopyPlane_Rotating16", RotatingCopyPlane<false>);
  benchmark::RegisterBenchmark("BM_CopyPlane_Rotating16/memcpy:memcpy", RotatingCopyPlane<true>);
  return 0;
}();

}  // namespace
