// Vector building blocks of the layout conversions: byte runs of a compile-time length held in
// SSE registers, their loads and stores (plain, aligned or streaming), the byte and 16-bit
// (de-)interleaves that every re-layout is made of, and the block walker that splits a row into
// the vector steps of a kernel.
//
// Every layout conversion only moves bytes, so each vector step is a composition of
//   EvenBytes / OddBytes      (de-interleave: mask 16-bit lanes with 0x00FF or shift them right
//                              by 8, pack back with unsigned saturation),
//   InterleaveBytes           (byte unpacking),
//   EvenWords / OddWords      (the same on 16-bit elements, e.g. Cb,Cr pairs),
//   InterleaveWords           (16-bit unpacking; a pair interleaved with itself is replicated),
// applied to Run<N> values loaded from and stored to the rows.
#ifndef MOXCC_LUMACHROMA_LAYOUT_LAYOUT_SIMD_H
#define MOXCC_LUMACHROMA_LAYOUT_LAYOUT_SIMD_H

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/simd.h"

namespace mox {
namespace layout {

// How a vector step stores: unaligned, aligned, or with non-temporal stores (16-byte units at
// 16-aligned addresses; the kernel ends with a store fence). Runs shorter than 16 bytes are
// always stored plainly.
enum class St { Plain, Aligned, Stream };

// N bytes (N = 2, 4, 8 or a multiple of 16) in registers; a run shorter than 16 bytes sits in
// the low bytes of v[0].
template <int N>
struct Run {
  static_assert(N == 2 || N == 4 || N == 8 || N % 16 == 0, "run length");
  static constexpr int kRegs = N < 16 ? 1 : N / 16;
  __m128i v[kRegs];
};

template <int N, simd::Alignment A = simd::kUnaligned>
inline Run<N> LoadRun(const uint8_t* p) {
  Run<N> r;
  if constexpr (N == 2)
    r.v[0] = simd::Load2(p);
  else if constexpr (N == 4)
    r.v[0] = simd::Load4(p);
  else if constexpr (N == 8)
    r.v[0] = simd::Load8(p);
  else
    for (int k = 0; k < Run<N>::kRegs; ++k) r.v[k] = simd::Load16<A>(p + 16 * k);
  return r;
}

template <int N, St S = St::Plain>
inline void StoreRun(uint8_t* p, const Run<N>& r) {
  if constexpr (N == 2)
    simd::Store2(p, r.v[0]);
  else if constexpr (N == 4)
    simd::Store4(p, r.v[0]);
  else if constexpr (N == 8)
    simd::Store8(p, r.v[0]);
  else
    for (int k = 0; k < Run<N>::kRegs; ++k) {
      if constexpr (S == St::Stream)
        simd::StoreStream16(p + 16 * k, r.v[k]);
      else
        simd::Store16<S == St::Aligned>(p + 16 * k, r.v[k]);
    }
}

namespace detail {
// Register k of a run, or zero past its end.
template <int N>
inline __m128i Reg(const Run<N>& r, int k) {
  return k < Run<N>::kRegs ? r.v[k] : simd::Zero();
}
// Words 0, 2, 4, 6 into bytes 0..7 and words 1, 3, 5, 7 into bytes 8..15.
inline constexpr simd::ByteMask kSortWords = {
    {0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15}};
inline __m128i SortWords(__m128i v) { return simd::Shuffle(v, kSortWords); }
}  // namespace detail

// Bytes 0, 2, 4, ... (Even) or 1, 3, 5, ... (Odd) of a run of 2N bytes.
template <int N>
inline Run<N> EvenBytes(const Run<2 * N>& x) {
  Run<N> r;
  const __m128i m = simd::Set16(0x00ff);
  for (int k = 0; k < Run<N>::kRegs; ++k)
    r.v[k] = _mm_packus_epi16(_mm_and_si128(detail::Reg(x, 2 * k), m),
                              _mm_and_si128(detail::Reg(x, 2 * k + 1), m));
  return r;
}
template <int N>
inline Run<N> OddBytes(const Run<2 * N>& x) {
  Run<N> r;
  for (int k = 0; k < Run<N>::kRegs; ++k)
    r.v[k] = _mm_packus_epi16(_mm_srli_epi16(detail::Reg(x, 2 * k), 8),
                              _mm_srli_epi16(detail::Reg(x, 2 * k + 1), 8));
  return r;
}

// Byte i of a and then byte i of b, for every i: 2N bytes.
template <int N>
inline Run<2 * N> InterleaveBytes(const Run<N>& a, const Run<N>& b) {
  Run<2 * N> r;
  if constexpr (N < 16) {
    r.v[0] = _mm_unpacklo_epi8(a.v[0], b.v[0]);
  } else {
    for (int k = 0; k < Run<N>::kRegs; ++k) {
      r.v[2 * k] = _mm_unpacklo_epi8(a.v[k], b.v[k]);
      r.v[2 * k + 1] = _mm_unpackhi_epi8(a.v[k], b.v[k]);
    }
  }
  return r;
}

// 16-bit elements 0, 2, 4, ... (Even) or 1, 3, 5, ... (Odd) of a run of 2N bytes.
template <int N>
inline Run<N> EvenWords(const Run<2 * N>& x) {
  Run<N> r;
  for (int k = 0; k < Run<N>::kRegs; ++k)
    r.v[k] = _mm_unpacklo_epi64(detail::SortWords(detail::Reg(x, 2 * k)),
                                detail::SortWords(detail::Reg(x, 2 * k + 1)));
  return r;
}
template <int N>
inline Run<N> OddWords(const Run<2 * N>& x) {
  Run<N> r;
  for (int k = 0; k < Run<N>::kRegs; ++k) {
    const __m128i a = detail::SortWords(detail::Reg(x, 2 * k));
    const __m128i b = detail::SortWords(detail::Reg(x, 2 * k + 1));
    r.v[k] = N < 16 ? _mm_srli_si128(a, 8) : _mm_unpackhi_epi64(a, b);
  }
  return r;
}

// 16-bit element i of a and then element i of b, for every i: 2N bytes.
template <int N>
inline Run<2 * N> InterleaveWords(const Run<N>& a, const Run<N>& b) {
  Run<2 * N> r;
  if constexpr (N < 16) {
    r.v[0] = _mm_unpacklo_epi16(a.v[0], b.v[0]);
  } else {
    for (int k = 0; k < Run<N>::kRegs; ++k) {
      r.v[2 * k] = _mm_unpacklo_epi16(a.v[k], b.v[k]);
      r.v[2 * k + 1] = _mm_unpackhi_epi16(a.v[k], b.v[k]);
    }
  }
  return r;
}

// The even bytes of a in the even positions and those of b in the odd ones (MergeEvenBytes), or
// the odd bytes of a in the even positions and those of b in the odd ones (MergeOddBytes): the
// 16-bit lanes masked with 0x00FF or 0xFF00, shifted by 8 and OR-ed.
template <int N>
inline Run<N> MergeEvenBytes(const Run<N>& a, const Run<N>& b) {
  Run<N> r;
  const __m128i m = simd::Set16(0x00ff);
  for (int k = 0; k < Run<N>::kRegs; ++k)
    r.v[k] = _mm_or_si128(_mm_and_si128(a.v[k], m), _mm_slli_epi16(b.v[k], 8));
  return r;
}
template <int N>
inline Run<N> MergeOddBytes(const Run<N>& a, const Run<N>& b) {
  Run<N> r;
  const __m128i m = simd::Set16(static_cast<int>(0xff00));
  for (int k = 0; k < Run<N>::kRegs; ++k)
    r.v[k] = _mm_or_si128(_mm_srli_epi16(a.v[k], 8), _mm_and_si128(b.v[k], m));
  return r;
}

// Applies a byte shuffle to every register of a run.
template <int N>
inline Run<N> ShuffleRun(const Run<N>& x, __m128i mask) {
  Run<N> r;
  for (int k = 0; k < Run<N>::kRegs; ++k) r.v[k] = _mm_shuffle_epi8(x.v[k], mask);
  return r;
}

// ---- block walker -----------------------------------------------------------------------------

template <int N>
using Units = std::integral_constant<int, N>;

// The vector steps of a row of n units: step(Units<First>, x) while at least First units remain,
// then step(Units<S>, x) once for each further size S (in order) when at least S remain. Returns
// the number of units done; the kernel finishes the rest in its scalar form.
template <int First, int... Rest, class Step>
inline ptrdiff_t Steps(ptrdiff_t n, Step&& step) {
  ptrdiff_t x = 0;
  for (; n - x >= First; x += First) step(Units<First>{}, x);
  (
      [&] {
        if (n - x >= Rest) {
          step(Units<Rest>{}, x);
          x += Rest;
        }
      }(),
      ...);
  return x;
}

}  // namespace layout
}  // namespace mox

#endif
