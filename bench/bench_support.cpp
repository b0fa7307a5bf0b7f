#include "bench_support.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/cpu_id.h>
#endif

namespace moxbench {

void SetMegapixels(benchmark::State& state, int w, int h) {
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(w) * h / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

Buffer::Buffer(int rowBytes, int rows, uint32_t seed) {
  pitch = (rowBytes + 63) & ~63;
  storage.resize(static_cast<size_t>(pitch) * rows + 64);
  const uintptr_t raw = reinterpret_cast<uintptr_t>(storage.data());
  data = storage.data() + ((64 - (raw & 63)) & 63);
  uint32_t s = seed * 2654435761u + 1;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < rowBytes; ++x) {
      s ^= s << 13, s ^= s >> 17, s ^= s << 5;
      data[static_cast<size_t>(y) * pitch + x] = static_cast<uint8_t>((x * 3 + y * 5) / 8 + (s >> 29));
    }
}

void LimitLibyuvToSsse3() {
#ifdef MOXCC_HAVE_LIBYUV
  libyuv::MaskCpuFlags(libyuv::kCpuHasX86 | libyuv::kCpuHasSSE2 | libyuv::kCpuHasSSSE3 |
                       libyuv::kCpuInitialized);
#endif
}

}  // namespace moxbench
