// Per-call scratch memory of the tone-curve and bit-depth-reduction functions.
//
// These are the only allocations the library makes. Every block comes from the core library's
// moxMalloc and goes back through moxFree; the wrappers add nothing to the block (no header, no
// size record, no alignment of their own beyond what moxMalloc gives).
//
//   void* p = Malloc16(n);   // room for n 16-bit elements (2*n bytes), or null
//   void* q = Malloc32(n);   // room for n 32-bit elements (4*n bytes), or null
//   FreeBuffer(p);           // back to moxFree, unchanged; null is passed on as it is
//
// - A count below 1 gives null without calling the allocator.
// - The byte count is formed in 64 bits; a block of more than INT32_MAX bytes cannot be asked
//   of moxMalloc (its length is a signed 32-bit int), so such a count also gives null without
//   calling it.
// - A caller treats null as an allocation failure: it returns moxErrNoMemory, writes nothing
//   to the caller's images and releases every block it already holds, so no block outlives the
//   exported call that obtained it.
#ifndef MOXCC_TONE_SCRATCH_H
#define MOXCC_TONE_SCRATCH_H

#include <cstdint>

namespace mox {

void* Malloc16(int32_t count);
void* Malloc32(int32_t count);
void FreeBuffer(void* buffer);

// Owns one block from Malloc16/Malloc32 and releases it with FreeBuffer at scope end, so every
// return path of a caller gives its scratch back.
class ScratchBlock {
 public:
  explicit ScratchBlock(void* block) : block_(block) {}
  ~ScratchBlock() {
    if (block_ != nullptr) FreeBuffer(block_);
  }
  ScratchBlock(const ScratchBlock&) = delete;
  ScratchBlock& operator=(const ScratchBlock&) = delete;

  void* get() const { return block_; }
  template <class T>
  T* as() const {
    return static_cast<T*>(block_);
  }
  explicit operator bool() const { return block_ != nullptr; }

 private:
  void* block_;
};

}  // namespace mox

#endif
