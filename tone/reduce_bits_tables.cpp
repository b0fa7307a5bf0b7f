/*
 * Supplies the ordered dither's threshold matrix and fills the noise tables; Make stores each
 * resource in its member once obtained, so after a failure at any step the destructor releases
 * just what exists.
 */
#include "tone/reduce_bits_tables.h"

#include "tone/reduce_bits.h"
#include "tone/scratch.h"

namespace mox {
namespace rb {

// Row-major, each of 0..15 once over 15, so thresholds span 0 to 1 inclusive; row 1, column 2
// holds 14 / 15.
const float kBayerThreshold4x4[16] = {
    0 / 15.0f,  8 / 15.0f,  2 / 15.0f,  10 / 15.0f,  //
    12 / 15.0f, 4 / 15.0f,  14 / 15.0f, 6 / 15.0f,   //
    3 / 15.0f,  11 / 15.0f, 1 / 15.0f,  9 / 15.0f,   //
    15 / 15.0f, 7 / 15.0f,  13 / 15.0f, 5 / 15.0f,
};

void* MallocElements32(int64_t count) {
  // Bounds the 64-bit count before the narrowing cast: 536870911 passes (2147483644 bytes),
  // 536870912 gives null.
  if (count < 1 || count * 4 > INT32_MAX) return nullptr;
  return Malloc32(static_cast<int32_t>(count));
}

NoiseTables::~NoiseTables() {
  if (threshold_ != nullptr) RandUniformFree32f(threshold_);
  if (index_ != nullptr) RandUniformFree16s(index_);
  if (I != nullptr) FreeBuffer(I);
  if (R != nullptr) FreeBuffer(R);
}

MoxResult NoiseTables::Make(float low, float high) {
  R = static_cast<float*>(Malloc32(1024));
  if (R == nullptr) return moxErrNoMemory;
  I = static_cast<uint16_t*>(Malloc16(1024));
  if (I == nullptr) return moxErrNoMemory;
  if (RandUniformInit16s(&index_, 0, 1024, 0) != moxOk) return moxErrNoMemory;
  RandUniform16s(reinterpret_cast<int16_t*>(I), 1024, index_);
  if (RandUniformInit32f(&threshold_, low, high, 0) != moxOk) return moxErrNoMemory;
  RandUniform32f(R, 1024, threshold_);
  return moxOk;
}

}  // namespace rb
}  // namespace mox
