/* A stand-in core library for process-level tests: the loader puts it in front of
   libmoxcore.so (LD_PRELOAD) and it reports the feature word given in MOXCORE_FAKE_FEATURES. */
#include <stdint.h>
#include <stdlib.h>

uint64_t moxGetEnabledCpuFeatures(void) {
  const char* text = getenv("MOXCORE_FAKE_FEATURES");
  return text ? (uint64_t)strtoull(text, NULL, 0) : 0;
}
