// Independent scalar reference of the YCoCg forms for the tests: every value
// computed in 64-bit integers from the formulas, then stored by the
// destination's rule.
#ifndef MOXCC_TESTS_MODELS_YCOCG_REFERENCE_H
#define MOXCC_TESTS_MODELS_YCOCG_REFERENCE_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/harness.h"

namespace ycocgref {

// Floor halving and quartering of 64-bit values.
inline int64_t Half(int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
inline int64_t Quarter(int64_t v) { return v >= 0 ? v / 4 : -((-v + 3) / 4); }
inline int64_t Low16(int64_t v) {
  int64_t m = v & 0xffff;
  return m >= 0x8000 ? m - 0x10000 : m;
}
inline int64_t Sat16(int64_t v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : v; }
inline int64_t Clamp8(int64_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

struct Trip {
  int64_t a, b, c;
};

inline Trip Plain(int64_t b, int64_t g, int64_t r) {
  return {Quarter(r + 2 * g + b + 2), Half(r - b + 1), Quarter(2 * g - r - b + 2)};
}
inline Trip Rev(int64_t b, int64_t g, int64_t r) {
  const int64_t co = r - b, t = b + Half(co), cg = g - t;
  return {t + Half(cg), co, cg};
}
inline Trip Rev16(int64_t b, int64_t g, int64_t r) {
  const int64_t co = Low16(r - b), t = Low16(b + Half(co)), cg = Low16(g - t);
  return {Low16(t + Half(cg)), co, cg};
}
// Inverse: B, G, R exact.
inline Trip InvPlain(int64_t y, int64_t co, int64_t cg) {
  return {y - co - cg, y + cg, y + co - cg};
}
inline Trip InvRev(int64_t y, int64_t co, int64_t cg) {
  const int64_t t = y - Half(cg), g = cg + t, b = t - Half(co);
  return {b, g, b + co};
}

// Little-endian element access in packed byte images.
inline int64_t Get(const std::vector<uint8_t>& v, size_t i, int size, bool isSigned) {
  if (size == 1) return isSigned ? static_cast<int8_t>(v[i]) : v[i];
  if (size == 2) {
    int16_t s;
    std::memcpy(&s, &v[2 * i], 2);
    return isSigned ? s : static_cast<uint16_t>(s);
  }
  int32_t s;
  std::memcpy(&s, &v[4 * i], 4);
  return s;
}
inline void Put(std::vector<uint8_t>& v, size_t i, int size, int64_t x) {
  if (size == 1) {
    v[i] = static_cast<uint8_t>(x);
  } else if (size == 2) {
    const uint16_t s = static_cast<uint16_t>(x & 0xffff);
    std::memcpy(&v[2 * i], &s, 2);
  } else {
    const uint32_t s = static_cast<uint32_t>(x & 0xffffffff);
    std::memcpy(&v[4 * i], &s, 4);
  }
}

// Every width from 1 to 9 and around each block boundary, up to a large odd one; padded pitches
// odd in half of the cases (extra pad 3), which moves 16-bit and 32-bit rows to odd addresses.
// The page-guard widths end a row in each piece of the rows: 16-pixel blocks (8-bit samples),
// 8-pixel blocks (streamed to 32-bit planes when the width is a multiple of 8), one of 4, single
// pixels.
inline moxtest::SweepAxes YCoCgAxes() {
  moxtest::SweepAxes a;
  a.widths = {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 1001};
  a.pageWidths = moxtest::PageWidths({16, 8, 4, 1});
  return a;
}
inline int OddPad(const moxtest::Zone& z) { return (z.seed & 1) ? 3 : 0; }

}  // namespace ycocgref

#endif
