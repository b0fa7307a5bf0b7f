#include "frame/frame.h"

#include "core/moxcore.h"

extern "C" {
int32_t codePathIndex = 0;
}

namespace mox {

int32_t LibraryMain(void* /*instance*/, uint32_t reason, void* /*reserved*/) {
  if (reason != kProcessAttach) return 1;
  const uint64_t features = moxGetEnabledCpuFeatures();
  // Only the two path bits of the low word are read; everything else plays no part.
  const bool secondFamily = (features & 0x20u) != 0 && (features & 0x10u) != 0;
  codePathIndex = secondFamily ? 1 : 0;
  return 1;
}

namespace {

// The ELF loader runs these where another platform's loader would call the library's entry
// point with process attach and process detach. Linux has no per-thread notification for
// shared objects, and the library needs none.
__attribute__((constructor)) void OnProcessAttach() {
  LibraryMain(nullptr, kProcessAttach, nullptr);
}
__attribute__((destructor)) void OnProcessDetach() {
  LibraryMain(nullptr, kProcessDetach, nullptr);
}

}  // namespace
}  // namespace mox
