// The test executable's own core library: the library's objects are linked into the test
// program, and their imports of the feature word, the allocator and the cache size resolve
// here. Tests steer it through test_core.h.
#include "support/test_core.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "core/moxcore.h"

namespace {
// Path 0 until a test says otherwise; read by the library's attach routine at start-up too.
std::atomic<uint64_t> gFeatures{0x1f};
std::atomic<int> gFailAt{0};
std::atomic<int> gCalls{0};
std::atomic<int> gLive{0};
std::atomic<int> gLastLength{0};
std::atomic<int> gCacheSize{1 << 20};
std::atomic<int> gCacheResult{0};
std::atomic<int> gCacheQueries{0};
}  // namespace

namespace moxtest {
void SetCpuFeatures(uint64_t mask) { gFeatures.store(mask); }
void FailNthMalloc(int n) {
  gFailAt.store(n);
  gCalls.store(0);
}
int MallocCalls() { return gCalls.load(); }
int LiveBlocks() { return gLive.load(); }
int LastMallocLength() { return gLastLength.load(); }
void SetMaxCacheSize(int bytes, int result) {
  gCacheSize.store(bytes);
  gCacheResult.store(result);
}
int CacheSizeQueries() { return gCacheQueries.load(); }
}  // namespace moxtest

extern "C" {
uint64_t moxGetEnabledCpuFeatures(void) { return gFeatures.load(); }
void* moxMalloc(int length) {
  const int call = gCalls.fetch_add(1) + 1;
  gLastLength.store(length);
  if (call == gFailAt.load()) return nullptr;
  if (length <= 0) return nullptr;
  void* p = nullptr;
  if (posix_memalign(&p, 64, static_cast<size_t>(length)) != 0) return nullptr;
  gLive.fetch_add(1);
  return p;
}
void moxFree(void* block) {
  if (block == nullptr) return;
  gLive.fetch_sub(1);
  free(block);
}
int moxGetMaxCacheSizeB(int* sizeBytes) {
  gCacheQueries.fetch_add(1);
  if (sizeBytes == nullptr) return -8;
  const int result = gCacheResult.load();
  if (result == 0) *sizeBytes = gCacheSize.load();
  return result;
}
}
