/* A stand-in core library for process-level tests: found first on the library path, it takes
   the place of libmoxcore.so and reports the feature word given in MOXCORE_FAKE_FEATURES. It
   also provides the allocator and cache query the library imports. */
#include <stdint.h>
#include <stdlib.h>

uint64_t moxGetEnabledCpuFeatures(void) {
  const char* text = getenv("MOXCORE_FAKE_FEATURES");
  return text ? (uint64_t)strtoull(text, NULL, 0) : 0;
}

void* moxMalloc(int length) { return length > 0 ? malloc((size_t)length) : NULL; }

void moxFree(void* block) { free(block); }

int moxGetMaxCacheSizeB(int* sizeBytes) {
  if (sizeBytes == NULL) return -8;
  *sizeBytes = 1 << 20;
  return 0;
}
