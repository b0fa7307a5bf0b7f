// Scalar helpers shared by the families' single-pixel forms: the clamp of an integer result to
// a byte, and constants written as their exact bit patterns.
#ifndef MOXCC_COMMON_SCALAR_H
#define MOXCC_COMMON_SCALAR_H

#include <cstdint>
#include <cstring>

namespace mox {

// v clamped to 0..255 (any integer type; the result has v's type).
template <class I>
constexpr I ClampToByte(I v) {
  return v < 0 ? I(0) : (v > 255 ? I(255) : v);
}

// The float and the double whose IEEE 754 bit pattern is `bits`.
inline float FloatFromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
inline double DoubleFromBits(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

}  // namespace mox

#endif
