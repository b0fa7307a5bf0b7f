// The shared 8-bit clamp table: ClipTable8u[p] is (p - 370) clamped to 0..255, so
// pClipTable8u[i] = min(max(i, 0), 255) for a signed index i in -370..629.
#ifndef MOXCC_LUMACHROMA_COMMON_CLIP_TABLE_H
#define MOXCC_LUMACHROMA_COMMON_CLIP_TABLE_H

#include <cstdint>

namespace mox {

constexpr int kClipTableSize = 1000;
constexpr int kClipTableZero = 370;  // position of input 0
constexpr int kClipTableMin = -370;
constexpr int kClipTableMax = 629;

extern const uint8_t ClipTable8u[kClipTableSize];
// Entry of input 0; valid indices are kClipTableMin..kClipTableMax.
extern const uint8_t* const pClipTable8u;

}  // namespace mox

#endif
