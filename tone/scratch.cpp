/*
 * Turns element counts into byte counts for moxMalloc, both widths sharing one range-checked
 * helper.
 */
#include "tone/scratch.h"

#include <cstdint>

#include "core/moxcore.h"

namespace mox {
namespace {

void* MallocElements(int32_t count, int64_t elementBytes) {
  if (count < 1) return nullptr;
  // Widened before multiplying: 1073741824 elements of 2 bytes make 2147483648, one more than
  // INT32_MAX.
  const int64_t bytes = static_cast<int64_t>(count) * elementBytes;
  if (bytes > INT32_MAX) return nullptr;
  return moxMalloc(static_cast<int>(bytes));
}

}  // namespace

void* Malloc16(int32_t count) { return MallocElements(count, 2); }
void* Malloc32(int32_t count) { return MallocElements(count, 4); }
void FreeBuffer(void* buffer) { moxFree(buffer); }

}  // namespace mox
