// Per-call data of the dithered bit-depth reduction: the two noise tables and their generator
// states, owned together so every return path releases them.
//
//   NoiseTables nt;
//   if (nt.Make(low, high) != moxOk) return moxErrNoMemory;  // all released
//   ... nt.R[k], nt.I[x & 1023] ...
//
// Make obtains, in this order, R (1024 floats, Malloc32) and I (1024 indices, Malloc16), creates
// the index generator (16s form, range 0 to 1024, seed 0) and fills I, then creates the threshold
// generator (32f form, [low, high), seed 0) and fills R. The tables depend only on low and high, so
// every call with the same arguments sees the same noise. A pixel in column x of a row with row
// term k0 reads R[(I[x & 1023] + k0 + x) & 1023].
#ifndef MOXCC_TONE_REDUCE_BITS_TABLES_H
#define MOXCC_TONE_REDUCE_BITS_TABLES_H

#include <cstdint>

#include "moxcc.h"
#include "tone/rand_uniform.h"

namespace mox {
namespace rb {

class NoiseTables {
 public:
  NoiseTables() = default;
  ~NoiseTables();
  NoiseTables(const NoiseTables&) = delete;
  NoiseTables& operator=(const NoiseTables&) = delete;

  MoxResult Make(float low, float high);

  // The threshold of column x with row term rowKey (2 * the row's index).
  float At(int32_t x, int32_t rowKey) const {
    const uint32_t k = static_cast<uint32_t>(I[x & 1023]) + static_cast<uint32_t>(rowKey) +
                       static_cast<uint32_t>(x);  // modulo 2^32, which keeps k & 1023
    return R[k & 1023];
  }

  float* R = nullptr;
  uint16_t* I = nullptr;

 private:
  RandUniformState* index_ = nullptr;
  RandUniformState* threshold_ = nullptr;
};

}  // namespace rb
}  // namespace mox

#endif
