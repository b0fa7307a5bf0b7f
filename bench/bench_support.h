// Shared pieces of the benchmarks: 1920x1080 frames of test data and the megapixel counter.
#ifndef MOXCC_BENCH_SUPPORT_H
#define MOXCC_BENCH_SUPPORT_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace moxbench {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Reports megapixels per second ("MP/s") for w x h pixels per iteration.
void SetMegapixels(benchmark::State& state, int w = kWidth, int h = kHeight);

// A plane of rows x pitch bytes, 64-byte aligned rows (pitch rounded up to 64), filled with a
// smooth gradient plus noise so branches and tables see realistic data.
struct Buffer {
  std::vector<uint8_t> storage;
  uint8_t* data = nullptr;
  int pitch = 0;
  Buffer(int rowBytes, int rows, uint32_t seed = 1);
  uint16_t* words() { return reinterpret_cast<uint16_t*>(data); }
};

// Limits libyuv to SSE2/SSSE3 code, the instruction set this library uses (no-op without libyuv).
void LimitLibyuvToSsse3();

}  // namespace moxbench

#endif
