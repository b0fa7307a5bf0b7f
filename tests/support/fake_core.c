/* A stand-in core library for process-level tests: found first on the library path, it takes
   the place of libmoxcore.so and reports the feature word given in MOXCORE_FAKE_FEATURES. */
#include <stdint.h>
#include <stdlib.h>

uint64_t moxGetEnabledCpuFeatures(void) {
  const char* text = getenv("MOXCORE_FAKE_FEATURES");
  return text ? (uint64_t)strtoull(text, NULL, 0) : 0;
}
