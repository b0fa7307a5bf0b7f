// The 8-bit BT.709 forward transfer table.
//
// Gamma709Table8u[i] is 255 * E(i / 255) rounded to the nearest integer, ties to even, where E is
// the BT.709 transfer characteristic: E(L) = 4.5 L for L < 0.018, else 1.099 L^0.45 - 0.099.
// Entries 1 and 3 are exact halves (4.5 and 13.5) and round to 4 and 14. Every entry is 0..255,
// held as a signed 32-bit integer; the table is constant data shared by the CbYCr gamma encoder
// and the 8-bit forward gamma of the tone-curve functions.
#ifndef MOXCC_LUMACHROMA_COMMON_GAMMA709_TABLE_H
#define MOXCC_LUMACHROMA_COMMON_GAMMA709_TABLE_H

#include <cstdint>

namespace mox {

constexpr int kGamma709TableSize = 256;

extern const int32_t Gamma709Table8u[kGamma709TableSize];

}  // namespace mox

#endif
