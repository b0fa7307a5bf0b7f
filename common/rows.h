// Row addressing shared by every row driver, so that no family forms a row offset in int: row y
// of an operand is its row-0 pointer plus y times the signed pitch, the product formed in
// ptrdiff_t. Pitches of 16-bit and 32-bit data arrive in bytes and become element pitches by a
// division toward zero, so a negative pitch that is not a multiple of the element size never
// moves a row outside the caller's region.
//
// Layer words: a row kernel (`...Row`) converts one row with no pitch; the row driver
// (`...Driver`) is the one that addresses rows with these helpers.
#ifndef MOXCC_COMMON_ROWS_H
#define MOXCC_COMMON_ROWS_H

#include <cstddef>
#include <type_traits>

namespace mox {

// Row y of an operand at p with a signed pitch in elements of T (bytes for 8-bit data).
template <class T>
inline T* RowAt(T* p, ptrdiff_t y, ptrdiff_t pitch) {
  return p + y * pitch;
}

// Row y of an operand whose rows are stepped by the byte pitch itself (families that never turn
// the pitch into an element count): p plus y times bytePitch bytes.
template <class T>
inline T* ByteRowAt(T* p, ptrdiff_t y, ptrdiff_t bytePitch) {
  using Byte = std::conditional_t<std::is_const_v<T>, const char, char>;
  return reinterpret_cast<T*>(reinterpret_cast<Byte*>(p) + y * bytePitch);
}

// A byte pitch as a pitch in elements of T, divided toward zero.
template <class T>
constexpr ptrdiff_t ElementPitch(ptrdiff_t bytePitch) {
  return bytePitch / static_cast<ptrdiff_t>(sizeof(T));
}

// The end of the whole blocks of kN pixels (or pairs; kN a power of two) at the start of a run
// of n >= 0: kN floor(n / kN). A zone of whole blocks of kN is [0, WholeBlocks<kN>(n)); the
// fewer than kN left after it are the run's tail.
template <int kN, class I>
constexpr I WholeBlocks(I n) {
  static_assert(kN > 0 && (kN & (kN - 1)) == 0, "a power of two");
  return n & ~I(kN - 1);
}

// The row walk of a driver: row(y) for y = 0..height-1, top to bottom.
template <class F>
inline void ForEachRow(int height, const F& row) {
  for (int y = 0; y < height; ++y) row(y);
}

}  // namespace mox

#endif
