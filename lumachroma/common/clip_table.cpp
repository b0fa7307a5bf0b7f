/*
 * Computes the 8-bit clamp table at compile time and exports it with a pointer to its input-0
 * entry, so decoders can clamp a signed sum with one load.
 */
#include "lumachroma/common/clip_table.h"

#include <array>

#include "common/scalar.h"

namespace mox {
namespace {

constexpr std::array<uint8_t, kClipTableSize> MakeClipTable() {
  std::array<uint8_t, kClipTableSize> t{};
  for (int p = 0; p < kClipTableSize; ++p) {
    // Position 0 stands for -370 and yields 0; position 625 stands for 255, and the rest up to 999
    // saturate there.
    const int v = p - kClipTableZero;
    t[p] = static_cast<uint8_t>(ClampToByte(v));
  }
  return t;
}

constexpr std::array<uint8_t, kClipTableSize> kClip = MakeClipTable();

}  // namespace

// The rows spell out exactly 1000 entries; if kClipTableSize grew, the added tail would silently
// be 0, not 255.
alignas(64) const uint8_t ClipTable8u[kClipTableSize] = {
#define MOX_ROW10(b)                                                                            \
  kClip[b], kClip[b + 1], kClip[b + 2], kClip[b + 3], kClip[b + 4], kClip[b + 5], kClip[b + 6], \
      kClip[b + 7], kClip[b + 8], kClip[b + 9]
#define MOX_ROW100(b)                                                                       \
  MOX_ROW10(b), MOX_ROW10(b + 10), MOX_ROW10(b + 20), MOX_ROW10(b + 30), MOX_ROW10(b + 40), \
      MOX_ROW10(b + 50), MOX_ROW10(b + 60), MOX_ROW10(b + 70), MOX_ROW10(b + 80),           \
      MOX_ROW10(b + 90)
    MOX_ROW100(0),   MOX_ROW100(100), MOX_ROW100(200), MOX_ROW100(300),
    MOX_ROW100(400), MOX_ROW100(500), MOX_ROW100(600), MOX_ROW100(700),
    MOX_ROW100(800), MOX_ROW100(900)
#undef MOX_ROW100
#undef MOX_ROW10
};

// An address constant, so it is set before any dynamic initialiser runs.
const uint8_t* const pClipTable8u = ClipTable8u + kClipTableZero;

}  // namespace mox
