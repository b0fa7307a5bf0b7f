// Row kernels and drivers of the decoders to packed 16-bit RGB, templates over the source
// layout, the coefficient set, the pixel format and plain or dithered fields.
//
// Layouts: planar chroma of half width shared by one or two luma rows (4:2:2 and 4:2:0),
// interleaved Y0 Cb Y1 Cr pairs (4:2:2), and one Y, Cb, Cr per pixel, interleaved or in three
// planes (4:4:4). Vector blocks start at column multiples of 4 and read only the samples of the
// pixels they convert; the rest of a row is converted pixel by pixel (pairs of pixels where two
// share a chroma pair). The destination pitch is in 16-bit units and destination rows are
// addressed in bytes, so no pointer needs any alignment.
#ifndef MOXCC_LUMACHROMA_DECODE16_PACKED16_ROWS_H
#define MOXCC_LUMACHROMA_DECODE16_PACKED16_ROWS_H

#include "common/rows.h"
#include "common/simd.h"
#include "lumachroma/decode16/packed16_forms.h"

namespace mox {
namespace packed16 {

inline __m128i Lanes4(const uint8_t* p) { return simd::WidenLo(simd::Load4(p)); }
inline __m128i Lanes2(const uint8_t* p) { return simd::WidenLo(simd::Load2(p)); }

// The decode form of the pixels a kernel converts outside its vector blocks.
enum class Edge { Q13, Q16 };

// The edge form of the kernels whose plain forms finish in DecodeQ16 while their dithered forms
// stay in DecodeQ13 throughout.
constexpr Edge Q16UnlessDithered(Dither d) { return d == Dither::kOrdered ? Edge::Q13 : Edge::Q16; }

template <Set kSet, Edge kEdge>
inline Rgb DecodeEdge(int y, int cb, int cr) {
  return kEdge == Edge::Q13 ? DecodeQ13<kSet>(y, cb, cr) : DecodeQ16<kSet>(y, cb, cr);
}

// ---- planar chroma of half width, shared by kRows luma rows ------------------------------------

// Columns x..x+kCols-1 (kCols 8 or 4, kCols / 2 chroma samples) of kRows luma rows sharing one
// chroma row, in vector DecodeQ13: each chroma sample's terms are computed once and widened to
// the lanes of its two pixels.
template <int kCols, Set kSet, int kRows, class P>
inline void SharedChromaBlock(const uint8_t* const* ys, const uint8_t* cb, const uint8_t* cr,
                              uint8_t* const* ds, const P* pk, ptrdiff_t x,
                              const Q13Lanes<kSet>& k) {
  static_assert(kCols == 8 || kCols == 4, "blocks of 8 or 4 columns");
  auto chroma = [&](const uint8_t* p) {
    return kCols == 8 ? Lanes4(p + x / 2) : Lanes2(p + x / 2);
  };
  __m128i tr, tg, tb;
  k.Chroma(chroma(cb), chroma(cr), tr, tg, tb);
  tr = _mm_unpacklo_epi16(tr, tr);
  tg = _mm_unpacklo_epi16(tg, tg);
  tb = _mm_unpacklo_epi16(tb, tb);
  for (int r = 0; r < kRows; ++r) {
    const __m128i y = kCols == 8 ? simd::Load8Lanes(ys[r] + x) : Lanes4(ys[r] + x);
    const Sums s = Finish(k.Luma(y), tr, tg, tb);
    const __m128i o = pk[r].Pack8Sums(s.r, s.g, s.b);
    if (kCols == 8)
      simd::Store16(ds[r] + 2 * x, o);
    else
      simd::Store8(ds[r] + 2 * x, o);
  }
}

// Columns 0..end-1 (end even) of kRows luma rows that share one chroma row, all in DecodeQ13:
// blocks of 16, 8 and 4 columns in vector lanes (each chroma sample's terms computed once for
// the pixels it serves), then a last column pair in scalar code.
template <Set kSet, int kRows, class P>
inline void SharedChromaQ13Row(const uint8_t* const* ys, const uint8_t* cb, const uint8_t* cr,
                               uint8_t* const* ds, const P* pk, int end, const Q13Lanes<kSet>& k) {
  const __m128i z = simd::Zero();
  ptrdiff_t x = 0;
  for (; x + 16 <= end; x += 16) {
    __m128i tr, tg, tb;
    k.Chroma(simd::Load8Lanes(cb + x / 2), simd::Load8Lanes(cr + x / 2), tr, tg, tb);
    const __m128i trLo = _mm_unpacklo_epi16(tr, tr), trHi = _mm_unpackhi_epi16(tr, tr);
    const __m128i tgLo = _mm_unpacklo_epi16(tg, tg), tgHi = _mm_unpackhi_epi16(tg, tg);
    const __m128i tbLo = _mm_unpacklo_epi16(tb, tb), tbHi = _mm_unpackhi_epi16(tb, tb);
    for (int r = 0; r < kRows; ++r) {
      const __m128i y = simd::Load16(ys[r] + x);
      const __m128i y0 = k.Luma(_mm_unpacklo_epi8(y, z)), y1 = k.Luma(_mm_unpackhi_epi8(y, z));
      const Sums s0 = Finish(y0, trLo, tgLo, tbLo), s1 = Finish(y1, trHi, tgHi, tbHi);
      __m128i o0, o1;
      pk[r].Pack16(s0.r, s0.g, s0.b, s1.r, s1.g, s1.b, o0, o1);
      simd::Store16(ds[r] + 2 * x, o0);
      simd::Store16(ds[r] + 2 * x + 16, o1);
    }
  }
  if (x + 8 <= end) {
    SharedChromaBlock<8, kSet, kRows>(ys, cb, cr, ds, pk, x, k);
    x += 8;
  }
  if (x + 4 <= end) {
    SharedChromaBlock<4, kSet, kRows>(ys, cb, cr, ds, pk, x, k);
    x += 4;
  }
  if (x + 2 <= end) {
    const Q13Chroma t = Q13ChromaTerms<kSet>(cb[x / 2], cr[x / 2]);
    for (int r = 0; r < kRows; ++r) {
      StorePixel(ds[r], x, pk[r].Pixel(DecodeQ13<kSet>(ys[r][x], t), x));
      StorePixel(ds[r], x + 1, pk[r].Pixel(DecodeQ13<kSet>(ys[r][x + 1], t), x + 1));
    }
  }
}

// Planar Y, Cb, Cr (Y, U, V) with chroma planes of half width and, for kRows 2, half height
// (4:2:0: row pairs share a chroma row) or full height (kRows 1, 4:2:2). The column pairs of
// every row pair (or row) are decoded with DecodeQ13; an odd last column, and for kEdge Q16
// every pixel of an odd last row, with the edge form. Pixel (x, y) takes chroma sample x / 2
// of chroma row y / kRows.
template <Set kSet, Format kFmt, Dither kDither, int kRows, Edge kEdge>
void SubsampledPlanarDriver(const uint8_t* const src[3], const int srcPitch[3], uint8_t* dst,
                            ptrdiff_t pitch16, int w, int h, Order order) {
  using P = Packer<kFmt, kDither>;
  const Q13Lanes<kSet> k;
  const int evenW = WholeBlocks<2>(w), rowGroups = h / kRows;
  for (int j = 0; j < rowGroups; ++j) {
    const uint8_t* ys[kRows];
    uint8_t* ds[kRows];
    const P pk[2] = {P(order, kRows * j), P(order, kRows * j + 1)};
    for (int r = 0; r < kRows; ++r) {
      ys[r] = mox::RowAt(src[0], kRows * j + r, srcPitch[0]);
      ds[r] = DstRow(dst, kRows * j + r, pitch16);
    }
    const uint8_t* cb = mox::RowAt(src[1], j, srcPitch[1]);
    const uint8_t* cr = mox::RowAt(src[2], j, srcPitch[2]);
    SharedChromaQ13Row<kSet, kRows>(ys, cb, cr, ds, pk, evenW, k);
    if (w & 1) {
      const ptrdiff_t x = w - 1;
      for (int r = 0; r < kRows; ++r)
        StorePixel(ds[r], x,
                   pk[r].Pixel(DecodeEdge<kSet, kEdge>(ys[r][x], cb[x / 2], cr[x / 2]), x));
    }
  }
  if (kRows == 2 && (h & 1)) {
    const int y = h - 1;
    const uint8_t* ys[1] = {mox::RowAt(src[0], y, srcPitch[0])};
    uint8_t* ds[1] = {DstRow(dst, y, pitch16)};
    const uint8_t* cb = mox::RowAt(src[1], y / 2, srcPitch[1]);
    const uint8_t* cr = mox::RowAt(src[2], y / 2, srcPitch[2]);
    const P pk(order, y);
    if (kEdge == Edge::Q13) {
      SharedChromaQ13Row<kSet, 1>(ys, cb, cr, ds, &pk, evenW, k);
      if (w & 1)
        StorePixel(
            ds[0], w - 1,
            pk.Pixel(DecodeQ13<kSet>(ys[0][w - 1], cb[(w - 1) / 2], cr[(w - 1) / 2]), w - 1));
    } else {
      for (ptrdiff_t x = 0; x < w; ++x)
        StorePixel(ds[0], x, pk.Pixel(DecodeQ16<kSet>(ys[0][x], cb[x / 2], cr[x / 2]), x));
    }
  }
}

// ---- interleaved 4:2:2: Y0 Cb Y1 Cr per column pair --------------------------------------------

// One row of w pixels. Blocks of 8 pixels (16 bytes) in vector DecodeQ13; then column pairs and
// an odd last pixel, in DecodeQ13 (Dither::kOrdered: the last pixel's Cb byte serves as its Cr) or,
// for the plain forms, pairs in DecodeQ16Folded and the last pixel in DecodeQ16 with the Cr byte of
// the preceding pair (a row of one pixel: DecodeQ16Folded with Cb as Cr).
template <Format kFmt, Dither kDither>
void YCbCr422InterleavedRow(const uint8_t* s, uint8_t* d, int w, const Packer<kFmt, kDither>& pk,
                            const Q13Lanes<Set::YCbCr601>& k) {
  const int8_t z = -128;
  const __m128i selY = _mm_setr_epi8(0, z, 2, z, 4, z, 6, z, 8, z, 10, z, 12, z, 14, z);
  const __m128i selCb = _mm_setr_epi8(1, z, 1, z, 5, z, 5, z, 9, z, 9, z, 13, z, 13, z);
  const __m128i selCr = _mm_setr_epi8(3, z, 3, z, 7, z, 7, z, 11, z, 11, z, 15, z, 15, z);
  ptrdiff_t x = 0;
  for (; x + 8 <= w; x += 8) {
    const __m128i v = simd::Load16(s + 2 * x);
    __m128i tr, tg, tb;
    k.Chroma(_mm_shuffle_epi8(v, selCb), _mm_shuffle_epi8(v, selCr), tr, tg, tb);
    const Sums o = Finish(k.Luma(_mm_shuffle_epi8(v, selY)), tr, tg, tb);
    simd::Store16(d + 2 * x, pk.Pack8Sums(o.r, o.g, o.b));
  }
  for (; x + 2 <= w; x += 2) {
    const uint8_t* q = s + 2 * x;
    if (kDither == Dither::kOrdered) {
      const Q13Chroma t = Q13ChromaTerms<Set::YCbCr601>(q[1], q[3]);
      StorePixel(d, x, pk.Pixel(DecodeQ13<Set::YCbCr601>(q[0], t), x));
      StorePixel(d, x + 1, pk.Pixel(DecodeQ13<Set::YCbCr601>(q[2], t), x + 1));
    } else {
      StorePixel(d, x, pk.Pixel(DecodeQ16Folded(q[0], q[1], q[3]), x));
      StorePixel(d, x + 1, pk.Pixel(DecodeQ16Folded(q[2], q[1], q[3]), x + 1));
    }
  }
  if (x < w) {
    const uint8_t* q = s + 2 * x;
    Rgb c;
    if (kDither == Dither::kOrdered)
      c = DecodeQ13<Set::YCbCr601>(q[0], q[1], q[1]);
    else if (w == 1)
      c = DecodeQ16Folded(q[0], q[1], q[1]);
    else
      c = DecodeQ16<Set::YCbCr601>(q[0], q[1], q[-1]);
    StorePixel(d, x, pk.Pixel(c, x));
  }
}

template <Format kFmt, Dither kDither>
void YCbCr422InterleavedDriver(const uint8_t* src, int srcPitch, uint8_t* dst, ptrdiff_t pitch16,
                               int w, int h, Order order) {
  const Q13Lanes<Set::YCbCr601> k;
  for (int y = 0; y < h; ++y)
    YCbCr422InterleavedRow<kFmt, kDither>(mox::RowAt(src, y, srcPitch), DstRow(dst, y, pitch16), w,
                                          Packer<kFmt, kDither>(order, y), k);
}

// ---- 4:4:4: one Y, Cb, Cr per pixel ------------------------------------------------------------

struct Samples {
  __m128i y, cb, cr;
};

// Interleaved Y Cb Cr bytes; a block of 8 pixels reads its 24 bytes.
struct Src444Interleaved {
  const uint8_t* p;
  static constexpr bool kHasBlock4 = false;
  Samples Load8(ptrdiff_t x) const {
    const uint8_t* q = p + 3 * x;
    const __m128i v[2] = {simd::Load16(q), simd::Load8(q + 16)};
    return Samples{simd::GatherChannel<3, 0, 0>(v), simd::GatherChannel<3, 1, 0>(v),
                   simd::GatherChannel<3, 2, 0>(v)};
  }
  void Get(ptrdiff_t x, int& y, int& cb, int& cr) const {
    y = p[3 * x];
    cb = p[3 * x + 1];
    cr = p[3 * x + 2];
  }
};

// Three planes, one byte per pixel each.
struct Src444Planar {
  const uint8_t* y;
  const uint8_t* cb;
  const uint8_t* cr;
  static constexpr bool kHasBlock4 = true;
  Samples Load8(ptrdiff_t x) const {
    return Samples{simd::Load8Lanes(y + x), simd::Load8Lanes(cb + x), simd::Load8Lanes(cr + x)};
  }
  Samples Load4(ptrdiff_t x) const {
    return Samples{Lanes4(y + x), Lanes4(cb + x), Lanes4(cr + x)};
  }
  void Get(ptrdiff_t x, int& py, int& pcb, int& pcr) const {
    py = y[x];
    pcb = cb[x];
    pcr = cr[x];
  }
};

// One row: blocks of 8 pixels in vector DecodeQ13, then (planar sources) one block of 4, then
// single pixels in the edge form.
template <Edge kEdge, class Src, class P>
void YCbCr444Row(const Src& s, uint8_t* d, int w, const P& pk, const Q13Lanes<Set::YCbCr601>& k) {
  ptrdiff_t x = 0;
  for (; x + 8 <= w; x += 8) {
    const Samples v = s.Load8(x);
    __m128i tr, tg, tb;
    k.Chroma(v.cb, v.cr, tr, tg, tb);
    const Sums o = Finish(k.Luma(v.y), tr, tg, tb);
    simd::Store16(d + 2 * x, pk.Pack8Sums(o.r, o.g, o.b));
  }
  if constexpr (Src::kHasBlock4 && kEdge == Edge::Q13) {
    if (x + 4 <= w) {
      const Samples v = s.Load4(x);
      __m128i tr, tg, tb;
      k.Chroma(v.cb, v.cr, tr, tg, tb);
      const Sums o = Finish(k.Luma(v.y), tr, tg, tb);
      simd::Store8(d + 2 * x, pk.Pack8Sums(o.r, o.g, o.b));
      x += 4;
    }
  }
  for (; x < w; ++x) {
    int y, cb, cr;
    s.Get(x, y, cb, cr);
    StorePixel(d, x, pk.Pixel(DecodeEdge<Set::YCbCr601, kEdge>(y, cb, cr), x));
  }
}

template <Format kFmt, Dither kDither, Edge kEdge>
void YCbCr444InterleavedDriver(const uint8_t* src, int srcPitch, uint8_t* dst, ptrdiff_t pitch16,
                               int w, int h, Order order) {
  const Q13Lanes<Set::YCbCr601> k;
  for (int y = 0; y < h; ++y)
    YCbCr444Row<kEdge>(Src444Interleaved{mox::RowAt(src, y, srcPitch)}, DstRow(dst, y, pitch16), w,
                       Packer<kFmt, kDither>(order, y), k);
}

template <Format kFmt, Dither kDither>
void YCbCr444PlanarDriver(const uint8_t* const src[3], int srcPitch, uint8_t* dst,
                          ptrdiff_t pitch16, int w, int h, Order order) {
  const Q13Lanes<Set::YCbCr601> k;
  for (int y = 0; y < h; ++y) {
    const Src444Planar s{mox::RowAt(src[0], y, srcPitch), mox::RowAt(src[1], y, srcPitch),
                         mox::RowAt(src[2], y, srcPitch)};
    YCbCr444Row<Edge::Q13>(s, DstRow(dst, y, pitch16), w, Packer<kFmt, kDither>(order, y), k);
  }
}

}  // namespace packed16
}  // namespace mox

#endif
