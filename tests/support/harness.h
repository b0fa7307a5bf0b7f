// Test harness shared by every family's tests: code-path selection, guarded image buffers,
// pitch and alignment helpers, and byte comparison with readable mismatch reports.
#ifndef MOXCC_TESTS_SUPPORT_HARNESS_H
#define MOXCC_TESTS_SUPPORT_HARNESS_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "moxcc.h"

namespace moxtest {

// ---- code paths -------------------------------------------------------------------------------

// The feature word the test executable's own core library reports.
void SetCpuFeatures(uint64_t mask);
// Sets the feature word for `path` (0: SSSE3 only, 1: SSSE3 and the second-family bit) and runs
// the library's process-attach routine again, as the loader would at load time.
void SelectPath(int path);
// The path the library chose at the last attach.
int CurrentPath();

// Runs f(path) on path 0 and then on path 1, each under a SCOPED_TRACE, and leaves the library
// on path 0.
template <class F>
void ForBothPaths(F&& f) {
  for (int path = 0; path < 2; ++path) {
    SelectPath(path);
    SCOPED_TRACE("code path " + std::to_string(path));
    f(path);
  }
  SelectPath(0);
}

// Runs `produce` on both paths; it returns the bytes a call wrote. Expects the two to be equal
// and returns path 0's bytes.
template <class F>
std::vector<uint8_t> SameOnBothPaths(F&& produce) {
  SelectPath(0);
  std::vector<uint8_t> first = produce();
  SelectPath(1);
  std::vector<uint8_t> second = produce();
  SelectPath(0);
  EXPECT_TRUE(first == second) << "the two code paths wrote different bytes";
  return first;
}

// ---- guarded buffers --------------------------------------------------------------------------

enum class Pitch {
  Tight,           // rows follow each other directly
  Padded,          // a gap of guard bytes after every row
  Negative,        // tight, row 0 at the highest address, negative pitch
  NegativePadded,  // padded and negative
};

const char* PitchName(Pitch p);
std::vector<Pitch> AllPitches();

// A 2-D byte region inside a larger buffer. Every byte of the buffer that is not in the region
// (before, after and between rows) is a guard byte with a per-instance pseudo-random value;
// guardsIntact() tells whether any was written. Row 0 of the region starts `misalign` bytes
// past a 64-byte boundary, and for padded kinds the pitch is rowBytes rounded up to 16 plus
// 16 + extraPad bytes, so (misalign 0, extraPad 0) gives 16-aligned rows and pitches.
class Plane {
 public:
  Plane(int rowBytes, int rows, Pitch kind = Pitch::Padded, int misalign = 0, uint32_t seed = 1,
        int extraPad = 0);
  Plane(const Plane&) = delete;
  Plane& operator=(const Plane&) = delete;
  Plane(Plane&&) = default;
  Plane& operator=(Plane&&) = default;

  uint8_t* data() { return base_ + row0_; }
  const uint8_t* data() const { return base_ + row0_; }
  int pitch() const { return pitch_; }
  uint8_t* row(int y) { return data() + static_cast<ptrdiff_t>(y) * pitch_; }
  const uint8_t* row(int y) const { return data() + static_cast<ptrdiff_t>(y) * pitch_; }
  int rowBytes() const { return rowBytes_; }
  int rows() const { return rows_; }
  Pitch kind() const { return kind_; }

  // 16-bit view of the region (little-endian words), read and written through memcpy so odd
  // addresses are fine.
  uint16_t word(int x, int y) const;
  void setWord(int x, int y, uint16_t v);

  void fill(uint32_t seed);                        // pseudo-random region contents
  void fill(const std::vector<uint8_t>& packed);   // rowBytes*rows bytes, row by row
  std::vector<uint8_t> region() const;             // packed copy of the region
  std::vector<uint16_t> regionWords() const;       // packed copy as 16-bit words

  bool guardsIntact() const;  // nothing outside the region was written
  void snapshot();            // remember the whole buffer
  bool unchanged() const;     // nothing at all written since snapshot()

 private:
  std::vector<uint8_t> storage_;
  uint8_t* base_ = nullptr;  // 64-byte aligned start of the usable buffer
  size_t size_ = 0;          // usable buffer bytes
  ptrdiff_t row0_ = 0;       // offset of row 0 from base_
  int pitch_ = 0;
  int rowBytes_ = 0;
  int rows_ = 0;
  Pitch kind_ = Pitch::Tight;
  std::vector<uint8_t> guardImage_;  // the buffer as filled at construction (guards)
  std::vector<uint8_t> snap_;
};

// Three planes of the same geometry and a pointer array for planar arguments.
struct Planes {
  std::vector<Plane> planes;
  std::vector<uint8_t*> ptrs;
  std::vector<int> pitches;
  Planes() = default;
  // Plane k has rowBytes[k] x rows[k]; all share kind, misalign and extraPad; seeds differ.
  Planes(const std::vector<int>& rowBytes, const std::vector<int>& rows, Pitch kind,
         int misalign = 0, uint32_t seed = 1, int extraPad = 0);
  uint8_t* const* data() { return ptrs.data(); }
  const uint8_t* const* cdata() const { return const_cast<const uint8_t* const*>(ptrs.data()); }
  bool guardsIntact() const;
  void snapshot();
  bool unchanged() const;
};

// ---- comparison -------------------------------------------------------------------------------

// Compares packed byte images of `rowBytes` per row; on mismatch reports the first differing
// position as (x, y, channel) for `bytesPerPixel`, with both values, and the mismatch count.
::testing::AssertionResult BytesEqual(const std::vector<uint8_t>& got,
                                      const std::vector<uint8_t>& want, int rowBytes,
                                      int bytesPerPixel = 1);

// Widths and heights that reach every zone boundary of 8- and 16-pixel blocks and pairs.
std::vector<int> ZoneWidths();
std::vector<int> SmallHeights();  // 1, 2, 3, 4, 5, 7

// ---- pseudo-random data -----------------------------------------------------------------------

// A small deterministic generator (xorshift), independent of the library.
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
  uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  uint8_t byte() { return static_cast<uint8_t>(next() >> 24); }

 private:
  uint32_t s_;
};

}  // namespace moxtest

#endif
