// Internal interface of the library frame: the code-path index that every entry point reads,
// the routing tables, and the attach routine the loader hook runs.
#ifndef MOXCC_FRAME_FRAME_H
#define MOXCC_FRAME_FRAME_H

#include <stdint.h>

extern "C" {
// 0 (path q7) or 1 (path q9); written only by LibraryMain on process attach.
__attribute__((visibility("hidden"))) extern int32_t codePathIndex;
// One two-slot table per export, in catalogue order: slot 0 serves path 0, slot 1 path 1.
__attribute__((visibility("hidden"))) extern const void* const CodePathTables[][2];
}

namespace mox {

enum : uint32_t {
  kProcessDetach = 0,
  kProcessAttach = 1,
  kThreadAttach = 2,
  kThreadDetach = 3,
};

// The library's main routine, called for every loader notification. On process attach it
// reads the core library's feature word once and chooses the code path; every other reason
// does nothing. Always returns 1: the library never refuses to load.
int32_t LibraryMain(void* instance, uint32_t reason, void* reserved);

// Number of catalogue entries (the length of CodePathTables).
extern const int kExportCount;

}  // namespace mox

#endif
