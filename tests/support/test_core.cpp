// The test executable's own core library: the library's objects are linked into the test
// program, and their import of the feature word resolves here.
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "core/moxcore.h"

namespace {
// Path 0 until a test says otherwise; read by the library's attach routine at start-up too.
std::atomic<uint64_t> gFeatures{0x1f};
}  // namespace

namespace moxtest {
void SetCpuFeatures(uint64_t mask) { gFeatures.store(mask); }
}  // namespace moxtest

extern "C" {
uint64_t moxGetEnabledCpuFeatures(void) { return gFeatures.load(); }
void* moxMalloc(int length) {
  if (length <= 0) return nullptr;
  void* p = nullptr;
  return posix_memalign(&p, 64, static_cast<size_t>(length)) == 0 ? p : nullptr;
}
void moxFree(void* block) { free(block); }
int moxGetMaxCacheSizeB(int* sizeBytes) {
  if (sizeBytes == nullptr) return -8;
  *sizeBytes = 1 << 20;
  return 0;
}
}
