// The cost of the routing itself: one call through an entry point.
#include "bench_support.h"
#include "moxcc.h"

static void BM_moxccGetLibVersion(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(moxccGetLibVersion());
}
BENCHMARK(BM_moxccGetLibVersion);
