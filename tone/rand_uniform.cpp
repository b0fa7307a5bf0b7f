#include "tone/rand_uniform.h"

#include "common/float_simd.h"
#include "common/scalar.h"
#include "common/simd.h"
#include "tone/scratch.h"

namespace mox {
namespace {

constexpr uint32_t kLcgMul = 69069u;
constexpr uint32_t kLcgAdd = 0x3C6EF373u;
constexpr uint32_t kLcgStart = 0x436CBAE9u;
constexpr uint32_t kBorrowCorrection = 18u;

// 2.3283064365387e-10, just above 2^-32.
constexpr uint64_t kScaleFactorBits = 0x3DF0000000000007ull;

// The generator's words, worked on in registers and written back once.
struct Words {
  uint32_t lcg, lag1, lag2, lag3, borrow;

  // One step; returns u as a signed 32-bit value.
  int32_t Next() {
    const uint32_t t = lag2 - lag3 + borrow;
    uint32_t z = t;
    if (t & 0x80000000u) {
      borrow = 0xFFFFFFFFu;
      z = t - kBorrowCorrection;
    } else {
      borrow = 0;
    }
    lag3 = lag2;
    lag2 = lag1;
    lag1 = z;
    lcg = lcg * kLcgMul + kLcgAdd;
    return static_cast<int32_t>(z + lcg);
  }
};

// The record is read and written whole, as a copy (simd::LoadElem / StoreElem): its words are
// worked on in registers and written back once.
uint32_t LoadId(const RandUniformState* state) { return simd::LoadElem<uint32_t>(state); }

// Obtains the record from `allocate` and fills it: `bounds` and the interval's difference and
// sum (already in the form's precision) from the caller, the words from the seed.
MoxResult Create(RandUniformState** stateOut, void* (*allocate)(int32_t), int32_t elements,
                 uint32_t id, RandUniformState bounds, double difference, double sum,
                 uint32_t seed) {
  if (stateOut == nullptr) return moxErrNullPointer;
  void* block = allocate(elements);
  if (block == nullptr) return moxErrNoMemory;
  RandUniformState s = bounds;
  s.id = id;
  s.seed = seed;
  s.scale = difference * DoubleFromBits(kScaleFactorBits);
  s.mean = sum * 0.5;
  s.lcg = kLcgStart;
  s.lag1 = seed;
  s.lag2 = seed * kLcgMul + kLcgAdd;
  s.lag3 = s.lag2 * kLcgMul + kLcgAdd;
  s.borrow = -1;
  simd::StoreElem(block, s);
  *stateOut = static_cast<RandUniformState*>(block);
  return moxOk;
}

// Checks, draws `count` values through store(i, v) and writes the words back.
template <class Store>
MoxResult Draw(const void* dst, int32_t count, RandUniformState* state, uint32_t id, Store store) {
  if (dst == nullptr || state == nullptr) return moxErrNullPointer;
  if (count < 1) return moxErrBadSize;
  if (LoadId(state) != id) return moxErrWrongState;
  RandUniformState s = simd::LoadElem<RandUniformState>(state);
  Words w{s.lcg, s.lag1, s.lag2, s.lag3, static_cast<uint32_t>(s.borrow)};
  const double scale = s.scale, mean = s.mean;
  for (int32_t i = 0; i < count; ++i) {
    const double product = static_cast<double>(w.Next()) * scale;
    store(i, product + mean);
  }
  s.lcg = w.lcg;
  s.lag1 = w.lag1;
  s.lag2 = w.lag2;
  s.lag3 = w.lag3;
  s.borrow = static_cast<int32_t>(w.borrow);
  simd::StoreElem(state, s);
  return moxOk;
}

MoxResult Release(RandUniformState* state, uint32_t id) {
  if (state == nullptr) return moxErrNullPointer;
  if (LoadId(state) != id) return moxErrWrongState;
  FreeBuffer(state);
  return moxOk;
}

constexpr int32_t kRecordWords16 = sizeof(RandUniformState) / 2;
constexpr int32_t kRecordWords32 = sizeof(RandUniformState) / 4;

}  // namespace

MoxResult RandUniformInit16s(RandUniformState** stateOut, int16_t low, int16_t high,
                             uint32_t seed) {
  RandUniformState bounds{};
  bounds.bounds.i16[0] = low;
  bounds.bounds.i16[1] = high;
  // Sum and difference exact in int32.
  return Create(stateOut, Malloc16, kRecordWords16, kRandUniformId16s, bounds,
                static_cast<double>(int32_t{high} - int32_t{low}),
                static_cast<double>(int32_t{low} + int32_t{high}), seed);
}

MoxResult RandUniform16s(int16_t* dst, int32_t count, RandUniformState* state) {
  return Draw(dst, count, state, kRandUniformId16s, [dst](int32_t i, double v) {
    simd::StoreElem(dst + i, static_cast<int16_t>(simd::TruncToI32(v)));
  });
}

MoxResult RandUniformFree16s(RandUniformState* state) { return Release(state, kRandUniformId16s); }

MoxResult RandUniformInit32f(RandUniformState** stateOut, float low, float high, uint32_t seed) {
  RandUniformState bounds{};
  bounds.bounds.f32[0] = low;
  bounds.bounds.f32[1] = high;
  // Sum and difference rounded to float first.
  const float difference = high - low;
  const float sum = low + high;
  return Create(stateOut, Malloc32, kRecordWords32, kRandUniformId32f, bounds, difference, sum,
                seed);
}

MoxResult RandUniform32f(float* dst, int32_t count, RandUniformState* state) {
  return Draw(dst, count, state, kRandUniformId32f,
              [dst](int32_t i, double v) { simd::StoreElem(dst + i, simd::CurrentToF32(v)); });
}

MoxResult RandUniformFree32f(RandUniformState* state) { return Release(state, kRandUniformId32f); }

}  // namespace mox
