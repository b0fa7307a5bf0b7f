// The SSE control and status word (MXCSR) for the few functions that need a
// rounding mode of their own: RoundNearestScope switches the rounding field to
// round-to-nearest-even for its lifetime. It writes the word only when the
// caller's field differs: on entry it loads the caller's word with the field
// cleared (every other bit as read), and on exit it loads the caller's whole
// word back, so the caller gets its field and its exception flags exactly as
// they were (flags raised in between are dropped). A caller already in
// round-to-nearest keeps its word untouched and sees the flags the work raised.
#ifndef MOXCC_COMMON_MXCSR_H
#define MOXCC_COMMON_MXCSR_H

#include <xmmintrin.h>

#include <cstdint>

namespace mox {

// The rounding field of the word (bits 13 and 14); 0 is round to nearest, ties
// to even.
constexpr uint32_t kMxcsrRoundingMask = 0x6000;

// Sets the rounding field to `mode` (already in place, e.g. 0 or 0x6000) when
// it differs and returns the word as it was before.
inline uint32_t SetMxcsrRounding(uint32_t mode) {
  asm volatile("" ::: "memory");
  const uint32_t saved = _mm_getcsr();
  if ((saved & kMxcsrRoundingMask) != mode) _mm_setcsr((saved & ~kMxcsrRoundingMask) | mode);
  asm volatile("" ::: "memory");
  return saved;
}
// Loads `word` as the SSE control and status word.
inline void RestoreMxcsr(uint32_t word) {
  asm volatile("" ::: "memory");
  _mm_setcsr(word);
  asm volatile("" ::: "memory");
}

// Round-to-nearest for the lifetime of the object (see above). Create it after
// the argument checks, before the first conversion.
class RoundNearestScope {
 public:
  RoundNearestScope() : saved_(SetMxcsrRounding(0)) {}
  ~RoundNearestScope() {
    if ((saved_ & kMxcsrRoundingMask) != 0) RestoreMxcsr(saved_);
  }
  RoundNearestScope(const RoundNearestScope&) = delete;
  RoundNearestScope& operator=(const RoundNearestScope&) = delete;

 private:
  uint32_t saved_;
};

}  // namespace mox

#endif
