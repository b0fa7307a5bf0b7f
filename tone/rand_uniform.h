// Uniform pseudo-random generator of the dithered bit-depth reduction.
//
// A subtract-with-borrow generator over three lagged 32-bit words, combined by addition with a
// 32-bit linear congruential word, scaled to the interval [low, high). Two output forms: 16-bit
// signed integers and single-precision floats, each with its own state identity.
//
//   RandUniformState* s = nullptr;
//   if (RandUniformInit16s(&s, 0, 1024, 0) != moxOk) return moxErrNoMemory;
//   RandUniform16s(table, 1024, s);   // 1024 values in 0..1023
//   RandUniformFree16s(s);
//
// State (a 56-byte record from Malloc16 for the 16s form, Malloc32 for the 32f form):
//   id 36 (16s) or 37 (32f); the seed and the bounds as given;
//   mean  = (low + high) * 0.5, scale = (high - low) * 2.3283064365387e-10 in double, the
//           factor being the double with bits 0x3DF0000000000007 (just above 2^-32); the 16s
//           form takes the sum and difference exactly in int32, the 32f form rounds each to
//           float first;
//   lcg = 0x436CBAE9, lag1 = seed, lag2 = seed * 69069 + 0x3C6EF373,
//   lag3 = lag2 * 69069 + 0x3C6EF373 (mod 2^32), borrow = -1.
// One step (all words mod 2^32):
//   t = lag2 - lag3 + borrow; borrow = -1 and z = t - 18 if t's top bit is set, else borrow = 0
//   and z = t; lag3 = lag2, lag2 = lag1, lag1 = z; lcg = lcg * 69069 + 0x3C6EF373;
//   u = (int32)(z + lcg); v = u * scale + mean (product rounded to double, then the sum).
// Output: 16s stores trunc(v) (toward zero), 32f stores v rounded to float in the current SSE
// rounding mode. The state's words are written back once, after the last value, so drawing in
// several calls gives exactly the values of one call with the total count.
//
// Results: creation: moxErrNullPointer (null stateOut), moxErrNoMemory (*stateOut untouched);
// drawing: moxErrNullPointer (null dst or state), moxErrBadSize (count < 1), moxErrWrongState
// (identity of the other form), nothing written on any of them; release: moxErrNullPointer,
// moxErrWrongState (the record is then kept). moxErrWrongState never leaves an export.
#ifndef MOXCC_TONE_RAND_UNIFORM_H
#define MOXCC_TONE_RAND_UNIFORM_H

#include <cstdint>

#include "moxcc.h"

namespace mox {

constexpr uint32_t kRandUniformId16s = 36;
constexpr uint32_t kRandUniformId32f = 37;

// The record; callers hold a pointer and never look inside.
struct RandUniformState {
  uint32_t id;
  uint32_t seed;
  union {
    int16_t i16[2];
    float f32[2];
  } bounds;  // low, high
  double mean;
  double scale;
  uint32_t lcg;
  uint32_t lag1, lag2, lag3;
  int32_t borrow;
};
static_assert(sizeof(RandUniformState) == 56, "the generator record is 56 bytes");

MoxResult RandUniformInit16s(RandUniformState** stateOut, int16_t low, int16_t high, uint32_t seed);
MoxResult RandUniform16s(int16_t* dst, int32_t count, RandUniformState* state);
MoxResult RandUniformFree16s(RandUniformState* state);

MoxResult RandUniformInit32f(RandUniformState** stateOut, float low, float high, uint32_t seed);
MoxResult RandUniform32f(float* dst, int32_t count, RandUniformState* state);
MoxResult RandUniformFree32f(RandUniformState* state);

}  // namespace mox

#endif
