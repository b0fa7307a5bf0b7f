// Integer helpers of the tests' scalar references, written from their definitions and
// independent of the library's code, and the bit patterns of floats and doubles.
#ifndef MOXCC_TESTS_SUPPORT_REFERENCE_MATH_H
#define MOXCC_TESTS_SUPPORT_REFERENCE_MATH_H

#include <cstdint>
#include <cstring>

namespace moxtest {

// floor(v / 2^n) for either sign of v (0 <= n < 63), by a division rounded down, so that it
// does not rely on how the compiler shifts negative values.
constexpr int64_t FloorShr(int64_t v, int n) {
  const int64_t d = int64_t{1} << n;
  const int64_t q = v / d;
  return v % d != 0 && v < 0 ? q - 1 : q;
}
static_assert(FloorShr(7, 1) == 3 && FloorShr(-7, 1) == -4 && FloorShr(-8, 2) == -2 &&
                  FloorShr(-1, 16) == -1 && FloorShr(5, 0) == 5,
              "floor, not truncation");

// The IEEE 754 bit pattern of a float or a double, and the float of a pattern.
inline uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}
inline uint64_t Bits(double d) {
  uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}
inline float FromBits(uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

}  // namespace moxtest

#endif
