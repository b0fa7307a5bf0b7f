// Row kernels shared by the layout conversions: packed 4:2:2 rows split into luma and chroma
// destinations, planes merged into packed 4:2:2 rows, and the chroma-row forms (interleave,
// split) that several samplings share. Each kernel takes its vector steps as a StepList (the
// block sizes of the conversion that uses it) and finishes the row in its scalar form; the bytes
// written never depend on the steps, the store kind or the alignment.
//
// Packed 4:2:2 byte orders are given by PackedOrder. "First" and "second" chroma are the chroma
// bytes of a 4-byte group in memory order (Cb, Cr for YCbCr422 and CbYCr422; Cr, Cb for
// YCrCb422).
#ifndef MOXCC_LUMACHROMA_LAYOUT_LAYOUT_ROWS_H
#define MOXCC_LUMACHROMA_LAYOUT_LAYOUT_ROWS_H

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "common/rows.h"
#include "lumachroma/layout/layout_simd.h"

namespace mox {
namespace layout {

// The vector steps of a row kernel (see Steps): the first size repeats, the others run once.
template <int... S>
struct StepList {
  template <class F>
  static ptrdiff_t Walk(ptrdiff_t n, F&& f) {
    return Steps<S...>(n, std::forward<F>(f));
  }
};

// ---- packed 4:2:2 rows ------------------------------------------------------------------------

// The byte order of a packed 4:2:2 group: Y0 C Y1 C' (YCbCr422, YCrCb422) or C Y0 C' Y1
// (CbYCr422).
enum class PackedOrder { LumaFirst, ChromaFirst };
// The offsets of the first luma byte and of the first chroma byte in a group.
constexpr int LumaOffset(PackedOrder o) { return o == PackedOrder::ChromaFirst ? 1 : 0; }
constexpr int ChromaOffset(PackedOrder o) { return 1 - LumaOffset(o); }

// Luma and interleaved chroma (first, second, first, ...) of N pixels at pixel x.
template <PackedOrder Order, int N, simd::Alignment Loads = simd::kUnaligned>
inline void SplitPacked(const uint8_t* row, ptrdiff_t x, Run<N>& y, Run<N>& ch) {
  const Run<2 * N> p = LoadRun<2 * N, Loads>(row + 2 * x);
  if constexpr (Order == PackedOrder::ChromaFirst) {
    y = OddBytes<N>(p);
    ch = EvenBytes<N>(p);
  } else {
    y = EvenBytes<N>(p);
    ch = OddBytes<N>(p);
  }
}
template <PackedOrder Order, int N>
inline Run<2 * N> JoinPacked(const Run<N>& y, const Run<N>& ch) {
  if constexpr (Order == PackedOrder::ChromaFirst)
    return InterleaveBytes<N>(ch, y);
  else
    return InterleaveBytes<N>(y, ch);
}

// Chroma destinations of a packed row split (N pixels of interleaved chroma at pixel x; pair i).
// 4:2:2 planes: first chroma to p1, second to p2.
struct ChromaToPlanes {
  uint8_t* p1;
  uint8_t* p2;
  template <St S, int N>
  void Vector(ptrdiff_t x, const Run<N>& ch) const {
    StoreRun<N / 2, S>(p1 + x / 2, EvenBytes<N / 2>(ch));
    StoreRun<N / 2, S>(p2 + x / 2, OddBytes<N / 2>(ch));
  }
  void Pair(ptrdiff_t i, uint8_t c1, uint8_t c2) const {
    p1[i] = c1;
    p2[i] = c2;
  }
};
// One interleaved chroma row (two-plane 4:2:0): pair i at bytes 2i, 2i + 1.
struct ChromaToInterleaved {
  uint8_t* c;
  template <St S, int N>
  void Vector(ptrdiff_t x, const Run<N>& ch) const {
    StoreRun<N, S>(c + x, ch);
  }
  void Pair(ptrdiff_t i, uint8_t c1, uint8_t c2) const {
    c[2 * i] = c1;
    c[2 * i + 1] = c2;
  }
};
// 4:1:1 planes: the chroma of even pairs only (sample j = pair 2j).
struct ChromaToPlanes411 {
  uint8_t* p1;
  uint8_t* p2;
  template <St S, int N>
  void Vector(ptrdiff_t x, const Run<N>& ch) const {
    const Run<N / 2> q = EvenWords<N / 2>(ch);
    StoreRun<N / 4, S>(p1 + x / 4, EvenBytes<N / 4>(q));
    StoreRun<N / 4, S>(p2 + x / 4, OddBytes<N / 4>(q));
  }
  void Pair(ptrdiff_t i, uint8_t c1, uint8_t c2) const {
    if (i & 1) return;
    p1[i / 2] = c1;
    p2[i / 2] = c2;
  }
};
// One interleaved 4:1:1 chroma row: sample j (pair 2j) at bytes 2j, 2j + 1.
struct ChromaToInterleaved411 {
  uint8_t* c;
  template <St S, int N>
  void Vector(ptrdiff_t x, const Run<N>& ch) const {
    StoreRun<N / 2, S>(c + x / 2, EvenWords<N / 2>(ch));
  }
  void Pair(ptrdiff_t i, uint8_t c1, uint8_t c2) const {
    if (i & 1) return;
    c[i] = c1;
    c[i + 1] = c2;
  }
};
// Luma only (the second row of a 4:2:0 row pair).
struct NoChroma {
  template <St S, int N>
  void Vector(ptrdiff_t, const Run<N>&) const {}
  void Pair(ptrdiff_t, uint8_t, uint8_t) const {}
};

// A packed row of w pixels (w even) to its luma row y and the chroma destination.
template <PackedOrder Order, class StepsT, St LumaStore = St::Plain, St ChromaStore = St::Plain,
          simd::Alignment Loads = simd::kUnaligned, class Sink>
inline void PackedToPlanesRow(const uint8_t* src, uint8_t* y, const Sink& sink, ptrdiff_t w) {
  const ptrdiff_t done = StepsT::Walk(w, [&](auto units, ptrdiff_t x) {
    constexpr int N = decltype(units)::value;
    Run<N> luma, ch;
    SplitPacked<Order, N, Loads>(src, x, luma, ch);
    StoreRun<N, LumaStore>(y + x, luma);
    sink.template Vector<ChromaStore>(x, ch);
  });
  constexpr int kY = LumaOffset(Order), kC = ChromaOffset(Order);
  for (ptrdiff_t i = done / 2; i < w / 2; ++i) {
    const uint8_t* g = src + 4 * i;
    y[2 * i] = g[kY];
    y[2 * i + 1] = g[kY + 2];
    sink.Pair(i, g[kC], g[kC + 2]);
  }
}

// Chroma sources of a packed row merge: Vector<N>(x) gives the interleaved chroma of N pixels at
// pixel x; First(i), Second(i) the chroma bytes of pair i.
// 4:2:2 planes: p1 gives the first chroma byte of each group, p2 the second.
struct ChromaFromPlanes {
  const uint8_t* p1;
  const uint8_t* p2;
  template <int N>
  Run<N> Vector(ptrdiff_t x) const {
    return InterleaveBytes<N / 2>(LoadRun<N / 2>(p1 + x / 2), LoadRun<N / 2>(p2 + x / 2));
  }
  uint8_t First(ptrdiff_t i) const { return p1[i]; }
  uint8_t Second(ptrdiff_t i) const { return p2[i]; }
};
// One interleaved chroma row, pair i at bytes 2i, 2i + 1.
struct ChromaFromInterleaved {
  const uint8_t* c;
  template <int N>
  Run<N> Vector(ptrdiff_t x) const {
    return LoadRun<N>(c + x);
  }
  uint8_t First(ptrdiff_t i) const { return c[2 * i]; }
  uint8_t Second(ptrdiff_t i) const { return c[2 * i + 1]; }
};
// One interleaved 4:1:1 chroma row: sample j serves pairs 2j and 2j + 1.
struct ChromaFromInterleaved411 {
  const uint8_t* c;
  template <int N>
  Run<N> Vector(ptrdiff_t x) const {
    const Run<N / 2> q = LoadRun<N / 2>(c + x / 2);
    return InterleaveWords<N / 2>(q, q);
  }
  uint8_t First(ptrdiff_t i) const { return c[2 * (i / 2)]; }
  uint8_t Second(ptrdiff_t i) const { return c[2 * (i / 2) + 1]; }
};
// Two 4:1:1 planes: sample j of p1 and p2 serves pairs 2j and 2j + 1.
struct ChromaFromPlanes411 {
  const uint8_t* p1;
  const uint8_t* p2;
  template <int N>
  Run<N> Vector(ptrdiff_t x) const {
    const Run<N / 2> q =
        InterleaveBytes<N / 4>(LoadRun<N / 4>(p1 + x / 4), LoadRun<N / 4>(p2 + x / 4));
    return InterleaveWords<N / 2>(q, q);
  }
  uint8_t First(ptrdiff_t i) const { return p1[i / 2]; }
  uint8_t Second(ptrdiff_t i) const { return p2[i / 2]; }
};

// Luma row y and a chroma source to a packed row of w pixels (w even).
template <PackedOrder Order, class StepsT, St Store = St::Plain,
          simd::Alignment Loads = simd::kUnaligned, class Source>
inline void PlanesToPackedRow(const uint8_t* y, const Source& c, uint8_t* dst, ptrdiff_t w) {
  const ptrdiff_t done = StepsT::Walk(w, [&](auto units, ptrdiff_t x) {
    constexpr int N = decltype(units)::value;
    const Run<N> luma = LoadRun<N, Loads>(y + x);
    StoreRun<2 * N, Store>(dst + 2 * x, JoinPacked<Order, N>(luma, c.template Vector<N>(x)));
  });
  constexpr int kY = LumaOffset(Order), kC = ChromaOffset(Order);
  for (ptrdiff_t i = done / 2; i < w / 2; ++i) {
    uint8_t* g = dst + 4 * i;
    g[kY] = y[2 * i];
    g[kY + 2] = y[2 * i + 1];
    g[kC] = c.First(i);
    g[kC + 2] = c.Second(i);
  }
}

// ---- chroma rows ------------------------------------------------------------------------------

// d[2i] = a[i], d[2i + 1] = b[i] for i < n.
template <class StepsT>
inline void InterleaveRow(const uint8_t* a, const uint8_t* b, uint8_t* d, ptrdiff_t n) {
  const ptrdiff_t done = StepsT::Walk(n, [&](auto units, ptrdiff_t x) {
    constexpr int N = decltype(units)::value;
    StoreRun<2 * N>(d + 2 * x, InterleaveBytes<N>(LoadRun<N>(a + x), LoadRun<N>(b + x)));
  });
  for (ptrdiff_t i = done; i < n; ++i) {
    d[2 * i] = a[i];
    d[2 * i + 1] = b[i];
  }
}

// a[i] = s[2i], b[i] = s[2i + 1] for i < n.
template <class StepsT>
inline void SplitRow(const uint8_t* s, uint8_t* a, uint8_t* b, ptrdiff_t n) {
  const ptrdiff_t done = StepsT::Walk(n, [&](auto units, ptrdiff_t x) {
    constexpr int N = decltype(units)::value;
    const Run<2 * N> v = LoadRun<2 * N>(s + 2 * x);
    StoreRun<N>(a + x, EvenBytes<N>(v));
    StoreRun<N>(b + x, OddBytes<N>(v));
  });
  for (ptrdiff_t i = done; i < n; ++i) {
    a[i] = s[2 * i];
    b[i] = s[2 * i + 1];
  }
}

// The luma rows of a planar conversion: h rows of w bytes through `copyRow` (CopyRow or
// CopyRowAlt) with the given streaming request.
template <class CopyFn>
inline void CopyRows(CopyFn copyRow, const uint8_t* src, int32_t srcPitch, uint8_t* dst,
                     int32_t dstPitch, int32_t w, int32_t h, int32_t stream) {
  ForEachRow(h, [&](ptrdiff_t y) {
    copyRow(RowAt(src, y, srcPitch), RowAt(dst, y, dstPitch), w, stream);
  });
}

// Exchanges planes 1 and 2 of a three-plane operand, pointer and pitch together, when `swap`.
template <class P>
struct Planes3 {
  P p[3];
  int32_t pitch[3];
  Planes3(P const* planes, const int32_t* pitches, int32_t swap) {
    for (int k = 0; k < 3; ++k) p[k] = planes[k], pitch[k] = pitches[k];
    if (swap != 0) {
      std::swap(p[1], p[2]);
      std::swap(pitch[1], pitch[2]);
    }
  }
  P Row(int k, ptrdiff_t y) const { return RowAt(p[k], y, pitch[k]); }
};
using SrcPlanes = Planes3<const uint8_t*>;
using DstPlanes = Planes3<uint8_t*>;

// Streaming thresholds compare signed products (sums of pitches times the height, areas) formed
// in 64 bits, saturated so that no operand values overflow: a x b with |a| < 2^62.
inline int64_t SaturatedProduct(int64_t a, int64_t b) {
  if (a == 0 || b == 0) return 0;
  const int64_t limit = INT64_MAX / (b < 0 ? -b : b);
  if ((a < 0 ? -a : a) > limit) return (a < 0) == (b < 0) ? INT64_MAX : INT64_MIN;
  return a * b;
}
template <class... I>
inline int64_t PitchSumTimes(int32_t h, I... pitch) {
  return SaturatedProduct((static_cast<int64_t>(pitch) + ...), h);
}
inline int64_t Area(int32_t w, int32_t h) { return static_cast<int64_t>(w) * h; }
// The streaming request of the luma copies of the drivers that stream a large luma plane: an
// area of at least 348603 pixels.
inline int32_t LargeArea(int32_t w, int32_t h) { return Area(w, h) >= 348603 ? 1 : 0; }

// The streaming rule of the drivers that write packed 4:2:2 rows: the sum of the pitches read and
// written times H (PitchSumTimes) above 512 KiB, and the destination and its pitch 16-aligned.
inline bool PackedStreams(int64_t pitchSumTimesH, const uint8_t* dst, int32_t dstPitch) {
  return pitchSumTimesH > 0x80000 && simd::AllAligned16(dst, dstPitch);
}

// rows(store) with store = St::Stream followed by a store fence when `stream`, else with
// St::Plain: the store kind as an integral_constant, so that each form compiles on its own.
template <class Rows>
inline void StreamOrPlain(bool stream, Rows&& rows) {
  if (stream) {
    rows(std::integral_constant<St, St::Stream>{});
    simd::StoreFence();
  } else {
    rows(std::integral_constant<St, St::Plain>{});
  }
}

}  // namespace layout
}  // namespace mox

#endif
