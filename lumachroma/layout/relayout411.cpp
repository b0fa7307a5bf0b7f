// 4:1:1 re-layout: between the two-plane and three-plane 4:1:1 layouts, from 4:1:1 to 4:2:0 by
// interleaving chroma rows 2k and 2k + 1 (and back by splitting them), and from 4:1:1 to 4:2:2 by
// giving each chroma sample to two pixel pairs. Every output byte is a copy of one source byte.
#include "frame/impl.h"
#include "lumachroma/layout/copies.h"
#include "lumachroma/layout/layout_entry.h"
#include "lumachroma/layout/layout_rows.h"

namespace mox {
namespace layout {
namespace {

using Steps16 = StepList<16>;
using Steps32 = StepList<32>;
using Steps32_16 = StepList<32, 16>;

// ---- 4:1:1 to 4:2:0 ---------------------------------------------------------------------------

// Two 4:1:1 chroma rows of n pairs (a, b) to one 4:2:0 Cb row and one Cr row of 2n samples:
// sample 2j from row a, 2j + 1 from row b.
void InterleavePairRows(const uint8_t* a, const uint8_t* b, uint8_t* cb, uint8_t* cr, ptrdiff_t n) {
  // The walk counts bytes, not pairs, so its length is 2n and x is at once the offset into both
  // source rows and both outputs: N bytes of a and N bytes of b hold N / 2 Cb and N / 2 Cr each,
  // which makes N samples for either plane.
  const ptrdiff_t done = Steps32_16::Walk(2 * n, [&](auto units, ptrdiff_t x) {
    constexpr int N = decltype(units)::value;
    const Run<N> ra = LoadRun<N>(a + x), rb = LoadRun<N>(b + x);
    // The pairs of a and b stand at the same offsets, so merging by byte position already gives a0
    // b0 a1 b1 and needs no separate split and interleave. The loop below must produce the same
    // order.
    StoreRun<N>(cb + x, MergeEvenBytes<N>(ra, rb));
    StoreRun<N>(cr + x, MergeOddBytes<N>(ra, rb));
  });
  // done is in bytes and j in pairs, hence the halving. With n = 10 the walk has 20 bytes, one
  // step of 16 covers pairs 0 to 7, and this loop writes pairs 8 and 9, which are samples 16 to 19
  // of each output row.
  for (ptrdiff_t j = done / 2; j < n; ++j) {
    cb[2 * j] = a[2 * j];
    cb[2 * j + 1] = b[2 * j];
    cr[2 * j] = a[2 * j + 1];
    cr[2 * j + 1] = b[2 * j + 1];
  }
}

// A non-zero flag exchanges the destination planes 1 and 2 (Y, Cr, Cb destinations).
void YCbCr411ToYCbCr420P2P3Driver(const uint8_t* luma, int32_t lumaPitch, const uint8_t* chroma,
                                  int32_t chromaPitch, uint8_t* const* dst, const int32_t* dstPitch,
                                  int32_t w, int32_t h, int32_t swap) {
  // The exchange is settled here once, plane pointers together with their pitches, so the code
  // below can write Cb through row 1 and Cr through row 2 whatever order the caller's planes have.
  const DstPlanes d(dst, dstPitch, swap);
  CopyRows(CopyRow, luma, lumaPitch, d.p[0], d.pitch[0], w, h, 0);
  // Each pass uses up two chroma rows and fills one, while the luma above keeps all h rows. With h
  // = 6, k runs from 0 to 2 and reads chroma rows 0 to 5; an odd h would leave the last chroma row
  // unread, so h is expected to be even.
  ForEachRow(h / 2, [&](ptrdiff_t k) {
    // w / 4 is the number of pairs in one 4:1:1 row. Two such rows hold w / 2 samples of each
    // chroma, exactly one 4:2:0 row, so nothing is averaged or dropped: the samples of the lower
    // row end up beside those of the upper one.
    InterleavePairRows(RowAt(chroma, 2 * k, chromaPitch), RowAt(chroma, 2 * k + 1, chromaPitch),
                       d.Row(1, k), d.Row(2, k), w / 4);
  });
}

// 4:2:0 chroma row k: pairs 2j = (Cb, Cr) of 4:1:1 row 2k, pairs 2j + 1 those of row 2k + 1.
void YCbCr411ToYCbCr420P3P2Driver(const uint8_t* const* src, const int32_t* srcPitch, uint8_t* luma,
                                  int32_t lumaPitch, uint8_t* chroma, int32_t chromaPitch,
                                  int32_t w, int32_t h) {
  const SrcPlanes s(src, srcPitch, 0);
  ForEachRow(h / 2, [&](ptrdiff_t k) {
    // The suffixes A and B mark the even and the odd 4:1:1 row of the couple that forms output row
    // k; both are read in the same pass, so h has to be even here as well.
    const uint8_t *cbA = s.Row(1, 2 * k), *crA = s.Row(2, 2 * k);
    const uint8_t *cbB = s.Row(1, 2 * k + 1), *crB = s.Row(2, 2 * k + 1);
    uint8_t* out = RowAt(chroma, k, chromaPitch);
    // The walk counts output pairs. Half of them come from each source row, so the four sources
    // advance by x / 2 while the output advances by 2x bytes. A step of 16 pairs reads 8 bytes
    // from each of the four rows and writes 32.
    const ptrdiff_t pairs = w / 2;
    const ptrdiff_t done = Steps32_16::Walk(pairs, [&](auto units, ptrdiff_t x) {
      constexpr int N = decltype(units)::value;
      // Cb and Cr of one source row are joined first, giving Cb0 Cr0 Cb1 Cr1 and so on for row 2k;
      // qb is the same for row 2k + 1.
      const Run<N> qa =
          InterleaveBytes<N / 2>(LoadRun<N / 2>(cbA + x / 2), LoadRun<N / 2>(crA + x / 2));
      const Run<N> qb =
          InterleaveBytes<N / 2>(LoadRun<N / 2>(cbB + x / 2), LoadRun<N / 2>(crB + x / 2));
      // Interleaving by 2-byte words keeps every Cb next to its Cr and alternates the rows: pair 0
      // of qa, pair 0 of qb, pair 1 of qa. A byte interleave at this point would tear the pairs
      // apart.
      StoreRun<2 * N>(out + 2 * x, InterleaveWords<N>(qa, qb));
    });
    // j counts source samples, and each one completes two output pairs, hence done / 2. With w =
    // 72 there are 36 pairs, the walk covers 32, and j = 16 and 17 write output bytes 64 to 71.
    for (ptrdiff_t j = done / 2; j < pairs / 2; ++j) {
      out[4 * j] = cbA[j];
      out[4 * j + 1] = crA[j];
      out[4 * j + 2] = cbB[j];
      out[4 * j + 3] = crB[j];
    }
  });
  // s.p[0] is the caller's luma plane as given, since the flag of 0 above asks for no exchange.
  // The luma keeps its full w by h size, and only the chroma is rearranged.
  CopyRows(CopyRow, s.p[0], s.pitch[0], luma, lumaPitch, w, h, LargeArea(w, h));
}

// With Cb and Cr in planes of their own on both sides, each plane is handled alone: rows 2k and 2k
// + 1 are interleaved byte by byte into row k.
void YCbCr411ToYCbCr420P3Driver(const uint8_t* const* src, const int32_t* srcPitch,
                                uint8_t* const* dst, const int32_t* dstPitch, int32_t w,
                                int32_t h) {
  const SrcPlanes s(src, srcPitch, 0);
  const DstPlanes d(dst, dstPitch, 0);
  CopyRows(CopyRow, s.p[0], s.pitch[0], d.p[0], d.pitch[0], w, h, 0);
  ForEachRow(h / 2, [&](ptrdiff_t k) {
    // The count is the samples per source row, so w / 4 from each of the two rows fill w / 2 bytes
    // of the output. The even row is passed first and supplies samples 0, 2, 4, as in
    // InterleavePairRows.
    for (int p = 1; p <= 2; ++p)
      InterleaveRow<Steps32_16>(s.Row(p, 2 * k), s.Row(p, 2 * k + 1), d.Row(p, k), w / 4);
  });
}

// ---- 4:2:0 to 4:1:1 -----------------------------------------------------------------------------

// 4:2:0 chroma row k (n pairs): pairs 2j to 4:1:1 row 2k, pairs 2j + 1 to row 2k + 1, Cb to
// plane 1 and Cr to plane 2.
void YCbCr420ToYCbCr411P2P3Driver(const uint8_t* luma, int32_t lumaPitch, const uint8_t* chroma,
                                  int32_t chromaPitch, uint8_t* const* dst, const int32_t* dstPitch,
                                  int32_t w, int32_t h) {
  // This driver undoes the layout that YCbCr411ToYCbCr420P3P2Driver writes: running one after the
  // other on the same w and h gives back the same chroma rows.
  const DstPlanes d(dst, dstPitch, 0);
  CopyRows(CopyRow, luma, lumaPitch, d.p[0], d.pitch[0], w, h, 0);
  ForEachRow(h / 2, [&](ptrdiff_t k) {
    const uint8_t* c = RowAt(chroma, k, chromaPitch);
    uint8_t *cbA = d.Row(1, 2 * k), *crA = d.Row(2, 2 * k);
    uint8_t *cbB = d.Row(1, 2 * k + 1), *crB = d.Row(2, 2 * k + 1);
    // x counts input pairs. One step of 32 pairs loads 64 bytes and leaves 16 bytes in each of the
    // four output rows, so the outputs are addressed by x / 2.
    const ptrdiff_t pairs = w / 2;
    const ptrdiff_t done = Steps32::Walk(pairs, [&](auto units, ptrdiff_t x) {
      constexpr int N = decltype(units)::value;
      const Run<2 * N> v = LoadRun<2 * N>(c + 2 * x);
      // The words are separated before the bytes, because a word is one whole (Cb, Cr) pair: even
      // words belong to row 2k and odd words to row 2k + 1. Only then do even and odd bytes tell
      // Cb from Cr.
      const Run<N> rowA = EvenWords<N>(v), rowB = OddWords<N>(v);
      StoreRun<N / 2>(cbA + x / 2, EvenBytes<N / 2>(rowA));
      StoreRun<N / 2>(crA + x / 2, OddBytes<N / 2>(rowA));
      StoreRun<N / 2>(cbB + x / 2, EvenBytes<N / 2>(rowB));
      StoreRun<N / 2>(crB + x / 2, OddBytes<N / 2>(rowB));
    });
    // The only step is 32 pairs, so a row with w below 64 is handled entirely by this loop. With w
    // = 80 there are 40 pairs, and j = 16 to 19 take input bytes 64 to 79.
    for (ptrdiff_t j = done / 2; j < pairs / 2; ++j) {
      cbA[j] = c[4 * j];
      crA[j] = c[4 * j + 1];
      cbB[j] = c[4 * j + 2];
      crB[j] = c[4 * j + 3];
    }
  });
}

// Interleaved 4:1:1 rows 2k and 2k + 1 from 4:2:0 planes: the even bytes from plane 2 and the
// odd bytes from plane 1 when the flag is 0 (Y, Cr, Cb sources), from planes 1 and 2 when it is
// non-zero (Y, Cb, Cr sources).
void YCbCr420ToYCbCr411P3P2Driver(const uint8_t* const* src, const int32_t* srcPitch, uint8_t* luma,
                                  int32_t lumaPitch, uint8_t* chroma, int32_t chromaPitch,
                                  int32_t w, int32_t h, int32_t swap) {
  // The flag is turned round on its way to SrcPlanes: 0 asks for the exchange and non-zero for
  // none. This is the opposite sense to the other swap arguments in these drivers, so a caller
  // must not pass it by analogy with them.
  const SrcPlanes s(src, srcPitch, swap == 0 ? 1 : 0);
  CopyRows(CopyRow, s.p[0], s.pitch[0], luma, lumaPitch, w, h, 0);
  ForEachRow(h / 2, [&](ptrdiff_t k) {
    // e supplies the even bytes and o the odd bytes of both output rows; after the exchange above,
    // row 1 is the plane whose samples come first in each pair.
    const uint8_t *e = s.Row(1, k), *o = s.Row(2, k);
    uint8_t* rowA = RowAt(chroma, 2 * k, chromaPitch);
    uint8_t* rowB = RowAt(chroma, 2 * k + 1, chromaPitch);
    // w / 2 is both the samples in one source plane row and the bytes in one interleaved output
    // row, which is why x and i index sources and outputs alike without scaling.
    const ptrdiff_t n = w / 2;
    const ptrdiff_t done = Steps32::Walk(n, [&](auto units, ptrdiff_t x) {
      constexpr int N = decltype(units)::value;
      // The interleave gives words (e0, o0), (e1, o1), (e2, o2). Even words then carry the even
      // samples to row 2k and odd words the odd samples to row 2k + 1.
      const Run<2 * N> words = InterleaveBytes<N>(LoadRun<N>(e + x), LoadRun<N>(o + x));
      StoreRun<N>(rowA + x, EvenWords<N>(words));
      StoreRun<N>(rowB + x, OddWords<N>(words));
    });
    // Each pass takes samples i and i + 1 and writes one pair to each row, so n must be even, that
    // is, w a multiple of 4. The start is even because the walk advances by 32. For i = 32, rowA
    // gets e[32], o[32] and rowB gets e[33], o[33].
    for (ptrdiff_t i = done; i < n; i += 2) {
      rowA[i] = e[i];
      rowA[i + 1] = o[i];
      rowB[i] = e[i + 1];
      rowB[i + 1] = o[i + 1];
    }
  });
}

// ---- 4:1:1 to 4:2:2 -----------------------------------------------------------------------------

// Rows of luma and 4:1:1 chroma to packed YCbCr422 (or YCrCb422 with the chroma exchanged),
// each 4:1:1 sample given to two pixel pairs; streams the vector steps by PackedStreams.
template <class ChromaOf>
void Replicate411ToPacked(const uint8_t* luma, int32_t lumaPitch, uint8_t* dst, int32_t dstPitch,
                          int32_t w, int32_t h, int64_t pitchSumTimesH, ChromaOf&& chromaOf) {
  // The store kind reaches the lambda as a type, so it is chosen once for the whole image and is a
  // compile-time constant inside the row kernel.
  StreamOrPlain(PackedStreams(pitchSumTimesH, dst, dstPitch), [&](auto store) {
    ForEachRow(h, [&](ptrdiff_t y) {
      // The row kernel is the one used for plain 4:2:2 merging; the repetition comes from the
      // chroma source that chromaOf returns for the row. Pixels 0 to 3 share sample 0 of each
      // chroma and come out as Y0 P1 Y1 P2 Y2 P1 Y3 P2.
      PlanesToPackedRow<PackedOrder::LumaFirst, Steps32_16, decltype(store)::value>(
          RowAt(luma, y, lumaPitch), chromaOf(y), RowAt(dst, y, dstPitch), w);
    });
  });
}

// The chroma row y is paired with luma row y without any vertical step, because 4:1:1 and 4:2:2
// both keep a chroma row for every luma row.
void YCbCr411ToYCbCr422P2C2Driver(const uint8_t* luma, int32_t lumaPitch, const uint8_t* chroma,
                                  int32_t chromaPitch, uint8_t* dst, int32_t dstPitch, int32_t w,
                                  int32_t h) {
  Replicate411ToPacked(
      luma, lumaPitch, dst, dstPitch, w, h, PitchSumTimes(h, lumaPitch, chromaPitch, dstPitch),
      [&](ptrdiff_t y) { return ChromaFromInterleaved411{RowAt(chroma, y, chromaPitch)}; });
}

// A non-zero flag exchanges the source planes 1 and 2 (YCrCb422 output).
void YCbCr411ToYCbCr422P3C2Driver(const uint8_t* const* src, const int32_t* srcPitch, uint8_t* dst,
                                  int32_t dstPitch, int32_t w, int32_t h, int32_t swap) {
  // A packed output has no planes to exchange, so YCrCb order is obtained on the source side:
  // Row(1, y) then yields the caller's plane 2, which lands in the first chroma byte of each
  // group.
  const SrcPlanes s(src, srcPitch, swap);
  Replicate411ToPacked(s.p[0], s.pitch[0], dst, dstPitch, w, h,
                       PitchSumTimes(h, srcPitch[0], srcPitch[1], srcPitch[2], dstPitch),
                       [&](ptrdiff_t y) {
                         // The row pointers are built afresh for each y and handed over by value,
                         // so the chroma source holds nothing that outlives its row except
                         // pointers into the caller's planes.
                         return ChromaFromPlanes411{s.Row(1, y), s.Row(2, y)};
                       });
}

// d[2j] = d[2j + 1] = s[j] for j < n.
void DoubleSamplesRow(const uint8_t* s, uint8_t* d, ptrdiff_t n) {
  // x counts source samples, and the output offset is 2x. Interleaving a run with itself turns s0
  // s1 s2 into s0 s0 s1 s1 s2 s2.
  const ptrdiff_t done = Steps32_16::Walk(n, [&](auto units, ptrdiff_t x) {
    constexpr int N = decltype(units)::value;
    const Run<N> v = LoadRun<N>(s + x);
    StoreRun<2 * N>(d + 2 * x, InterleaveBytes<N>(v, v));
  });
  // With n = 50 the steps of 32 and 16 cover 48 samples, and j = 48 and 49 fill output bytes 96 to
  // 99.
  for (ptrdiff_t j = done; j < n; ++j) d[2 * j] = d[2 * j + 1] = s[j];
}

// n interleaved 4:1:1 pairs to 2n replicated Cb and Cr samples.
void SplitDoubleRow(const uint8_t* c, uint8_t* cb, uint8_t* cr, ptrdiff_t n) {
  // x counts pairs, which take two bytes in c and become two equal samples in each plane, so
  // source and outputs share the offset 2x. A step of 16 pairs reads 32 bytes and writes 32 bytes
  // to each plane.
  const ptrdiff_t done = Steps16::Walk(n, [&](auto units, ptrdiff_t x) {
    constexpr int N = decltype(units)::value;
    const Run<2 * N> v = LoadRun<2 * N>(c + 2 * x);
    // The pair is split before it is doubled; b holds the Cb samples and r the Cr samples, each
    // then interleaved with itself as in DoubleSamplesRow.
    const Run<N> b = EvenBytes<N>(v), r = OddBytes<N>(v);
    StoreRun<2 * N>(cb + 2 * x, InterleaveBytes<N>(b, b));
    StoreRun<2 * N>(cr + 2 * x, InterleaveBytes<N>(r, r));
  });
  // With n = 20 one step covers 16 pairs, and j = 16 to 19 write samples 32 to 39 of both planes.
  for (ptrdiff_t j = done; j < n; ++j) {
    cb[2 * j] = cb[2 * j + 1] = c[2 * j];
    cr[2 * j] = cr[2 * j + 1] = c[2 * j + 1];
  }
}

// Splitting and doubling are done in one pass over each chroma row, so no intermediate three-plane
// 4:1:1 image is needed.
void YCbCr411ToYCbCr422P2P3Driver(const uint8_t* luma, int32_t lumaPitch, const uint8_t* chroma,
                                  int32_t chromaPitch, uint8_t* const* dst, const int32_t* dstPitch,
                                  int32_t w, int32_t h) {
  const DstPlanes d(dst, dstPitch, 0);
  CopyRows(CopyRowAlt, luma, lumaPitch, d.p[0], d.pitch[0], w, h, LargeArea(w, h));
  ForEachRow(h, [&](ptrdiff_t y) {
    // w / 4 pairs become w / 2 samples in each plane, the width a 4:2:2 chroma row needs for w
    // pixels.
    SplitDoubleRow(RowAt(chroma, y, chromaPitch), d.Row(1, y), d.Row(2, y), w / 4);
  });
}

// A non-zero flag exchanges the source planes 1 and 2 (Y, Cr, Cb destinations).
void YCbCr411ToYCbCr422P3Driver(const uint8_t* const* src, const int32_t* srcPitch,
                                uint8_t* const* dst, const int32_t* dstPitch, int32_t w, int32_t h,
                                int32_t swap) {
  // Only the source is exchanged and the destination stays in the caller's order, so with the flag
  // set dst[1] is filled from src[2] and dst[2] from src[1]. Exchanging both sides would cancel
  // out.
  const SrcPlanes s(src, srcPitch, swap);
  const DstPlanes d(dst, dstPitch, 0);
  CopyRows(CopyRow, s.p[0], s.pitch[0], d.p[0], d.pitch[0], w, h, 0);
  ForEachRow(h, [&](ptrdiff_t y) {
    for (int p = 1; p <= 2; ++p) DoubleSamplesRow(s.Row(p, y), d.Row(p, y), w / 4);
  });
}

// ---- between the 4:1:1 layouts ------------------------------------------------------------------

void YCbCr411P2P3Driver(const uint8_t* luma, int32_t lumaPitch, const uint8_t* chroma,
                        int32_t chromaPitch, uint8_t* const* dst, const int32_t* dstPitch,
                        int32_t w, int32_t h) {
  const DstPlanes d(dst, dstPitch, 0);
  CopyRows(CopyRow, luma, lumaPitch, d.p[0], d.pitch[0], w, h, 0);
  ForEachRow(h, [&](ptrdiff_t y) {
    // Source and destination have the same chroma resolution, so row y maps to row y and w / 4
    // pairs give w / 4 samples per plane.
    SplitRow<Steps32_16>(RowAt(chroma, y, chromaPitch), d.Row(1, y), d.Row(2, y), w / 4);
  });
}

// The inverse of YCbCr411P2P3Driver: plane 1 supplies the first byte of each chroma pair and plane
// 2 the second.
void YCbCr411P3P2Driver(const uint8_t* const* src, const int32_t* srcPitch, uint8_t* luma,
                        int32_t lumaPitch, uint8_t* chroma, int32_t chromaPitch, int32_t w,
                        int32_t h) {
  const SrcPlanes s(src, srcPitch, 0);
  ForEachRow(h, [&](ptrdiff_t y) {
    InterleaveRow<Steps32_16>(s.Row(1, y), s.Row(2, y), RowAt(chroma, y, chromaPitch), w / 4);
  });
  CopyRows(CopyRow, s.p[0], s.pitch[0], luma, lumaPitch, w, h, LargeArea(w, h));
}

// The steps of moxiYCbCr411ToYCbCr420_8u_P2P3R (swap 0) and moxiYCbCr411ToYCrCb420_8u_P2P3R (1).
MoxResult YCbCr411ToYCbCr420P2P3Entry(const Mox8u* srcLuma, int srcLumaPitch,
                                      const Mox8u* srcChroma, int srcChromaPitch,
                                      Mox8u* const dst[3], const int dstPitch[3],
                                      MoxImageSize regionSize, int32_t swap) {
  // The first failing check decides the result, and any non-zero value leaves before a pixel is
  // touched. The pitch array is checked too, because the driver reads its elements.
  if (MoxResult r = FirstFailure(NullCheck(srcLuma, srcChroma, dstPitch), PlanesCheck(dst, 3),
                                 RuleCheck(Rule::B, regionSize)))
    return r;
  // The drivers must get the reduced size and not regionSize, since they divide w by 4 and h by 2
  // without handling a remainder. The same rule has to be named in the check and in the reduction.
  const MoxImageSize k = Reduced(Rule::B, regionSize);
  YCbCr411ToYCbCr420P2P3Driver(srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst, dstPitch,
                               k.width, k.height, swap);
  return moxOk;
}

// The steps of moxiYCbCr420ToYCbCr411_8u_P3P2R (swap 1) and moxiYCrCb420ToYCbCr411_8u_P3P2R (0).
MoxResult YCbCr420ToYCbCr411P3P2Entry(const Mox8u* const src[3], const int srcPitch[3],
                                      Mox8u* dstLuma, int dstLumaPitch, Mox8u* dstChroma,
                                      int dstChromaPitch, MoxImageSize regionSize, int32_t swap) {
  if (MoxResult r = FirstFailure(NullCheck(srcPitch, dstLuma, dstChroma), PlanesCheck(src, 3),
                                 RuleCheck(Rule::B, regionSize)))
    return r;
  // Rule::B goes with the conversions that have 4:2:0 on one side, where chroma rows are taken in
  // twos; those that keep a chroma row per luma row use Rule::F.
  const MoxImageSize k = Reduced(Rule::B, regionSize);
  YCbCr420ToYCbCr411P3P2Driver(src, srcPitch, dstLuma, dstLumaPitch, dstChroma, dstChromaPitch,
                               k.width, k.height, swap);
  return moxOk;
}

// The steps of moxiYCbCr411ToYCbCr422_8u_P3R (swap 0) and moxiYCbCr411ToYCrCb422_8u_P3R (1).
MoxResult YCbCr411ToYCbCr422P3Entry(const Mox8u* const src[3], const int srcPitch[3],
                                    Mox8u* const dst[3], const int dstPitch[3],
                                    MoxImageSize regionSize, int32_t swap) {
  // Both sides are planar here, so both pitch arrays and both sets of three plane pointers are
  // checked before the size rule.
  if (MoxResult r = FirstFailure(NullCheck(srcPitch, dstPitch), PlanesCheck(src, 3),
                                 PlanesCheck(dst, 3), RuleCheck(Rule::F, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::F, regionSize);
  YCbCr411ToYCbCr422P3Driver(src, srcPitch, dst, dstPitch, k.width, k.height, swap);
  return moxOk;
}

// The steps of moxiYCbCr411ToYCbCr422_8u_P3C2R (swap 0) and moxiYCbCr411ToYCrCb422_8u_P3C2R (1).
MoxResult YCbCr411ToYCbCr422P3C2Entry(const Mox8u* const src[3], const int srcPitch[3], Mox8u* dst,
                                      int dstPitch, MoxImageSize regionSize, int32_t swap) {
  if (MoxResult r = FirstFailure(NullCheck(srcPitch, dst), PlanesCheck(src, 3),
                                 RuleCheck(Rule::F, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::F, regionSize);
  // swap is passed on unchanged, and its effect is on the source planes, not on dst.
  YCbCr411ToYCbCr422P3C2Driver(src, srcPitch, dst, dstPitch, k.width, k.height, swap);
  return moxOk;
}

}  // namespace
}  // namespace layout
}  // namespace mox

using namespace mox;
using namespace mox::layout;

MoxResult mox::impl::moxiYCbCr411ToYCbCr420_8u_P2P3R(const Mox8u* srcLuma, int srcLumaPitch,
                                                     const Mox8u* srcChroma, int srcChromaPitch,
                                                     Mox8u* const dst[3], const int dstPitch[3],
                                                     MoxImageSize regionSize) {
  return YCbCr411ToYCbCr420P2P3Entry(srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst,
                                     dstPitch, regionSize, 0);
}

// dst[1] receives the second byte of each source pair (Cr) and dst[2] the first (Cb), each with
// its own pitch from dstPitch.
MoxResult mox::impl::moxiYCbCr411ToYCrCb420_8u_P2P3R(const Mox8u* srcLuma, int srcLumaPitch,
                                                     const Mox8u* srcChroma, int srcChromaPitch,
                                                     Mox8u* const dst[3], const int dstPitch[3],
                                                     MoxImageSize regionSize) {
  return YCbCr411ToYCbCr420P2P3Entry(srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst,
                                     dstPitch, regionSize, 1);
}

MoxResult mox::impl::moxiYCbCr411ToYCbCr422_8u_P2P3R(const Mox8u* srcLuma, int srcLumaPitch,
                                                     const Mox8u* srcChroma, int srcChromaPitch,
                                                     Mox8u* const dst[3], const int dstPitch[3],
                                                     MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(srcLuma, srcChroma, dstPitch), PlanesCheck(dst, 3),
                                 RuleCheck(Rule::F, regionSize)))
    return r;
  // The height needs no halving in this conversion, as the driver walks all k.height rows for luma
  // and chroma alike.
  const MoxImageSize k = Reduced(Rule::F, regionSize);
  YCbCr411ToYCbCr422P2P3Driver(srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst, dstPitch,
                               k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr411_8u_P2P3R(const Mox8u* srcLuma, int srcLumaPitch,
                                           const Mox8u* srcChroma, int srcChromaPitch,
                                           Mox8u* const dst[3], const int dstPitch[3],
                                           MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(srcLuma, srcChroma, dstPitch), PlanesCheck(dst, 3),
                                 RuleCheck(Rule::F, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::F, regionSize);
  YCbCr411P2P3Driver(srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst, dstPitch, k.width,
                     k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr420ToYCbCr411_8u_P2P3R(const Mox8u* srcLuma, int srcLumaPitch,
                                                     const Mox8u* srcChroma, int srcChromaPitch,
                                                     Mox8u* const dst[3], const int dstPitch[3],
                                                     MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(srcLuma, srcChroma, dstPitch), PlanesCheck(dst, 3),
                                 RuleCheck(Rule::B, regionSize)))
    return r;
  // dst[1] and dst[2] are written for two rows per 4:2:0 chroma row, so they need k.height rows of
  // k.width / 4 bytes, not half the height.
  const MoxImageSize k = Reduced(Rule::B, regionSize);
  YCbCr420ToYCbCr411P2P3Driver(srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst, dstPitch,
                               k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr411ToYCbCr420_8u_P3P2R(const Mox8u* const src[3],
                                                     const int srcPitch[3], Mox8u* dstLuma,
                                                     int dstLumaPitch, Mox8u* dstChroma,
                                                     int dstChromaPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(srcPitch, dstLuma, dstChroma), PlanesCheck(src, 3),
                                 RuleCheck(Rule::B, regionSize)))
    return r;
  // dstChroma receives k.height / 2 rows of k.width bytes, as each output row holds k.width / 2
  // pairs.
  const MoxImageSize k = Reduced(Rule::B, regionSize);
  YCbCr411ToYCbCr420P3P2Driver(src, srcPitch, dstLuma, dstLumaPitch, dstChroma, dstChromaPitch,
                               k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr411_8u_P3P2R(const Mox8u* const src[3], const int srcPitch[3],
                                           Mox8u* dstLuma, int dstLumaPitch, Mox8u* dstChroma,
                                           int dstChromaPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(srcPitch, dstLuma, dstChroma), PlanesCheck(src, 3),
                                 RuleCheck(Rule::F, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::F, regionSize);
  YCbCr411P3P2Driver(src, srcPitch, dstLuma, dstLumaPitch, dstChroma, dstChromaPitch, k.width,
                     k.height);
  return moxOk;
}

// The 1 means no exchange in this entry: src[1] gives the first byte of each chroma pair and
// src[2] the second.
MoxResult mox::impl::moxiYCbCr420ToYCbCr411_8u_P3P2R(const Mox8u* const src[3],
                                                     const int srcPitch[3], Mox8u* dstLuma,
                                                     int dstLumaPitch, Mox8u* dstChroma,
                                                     int dstChromaPitch, MoxImageSize regionSize) {
  return YCbCr420ToYCbCr411P3P2Entry(src, srcPitch, dstLuma, dstLumaPitch, dstChroma,
                                     dstChromaPitch, regionSize, 1);
}

// The source planes come as Y, Cr, Cb, and the 0 makes the driver read src[2] for the first byte,
// so the output pairs are still Cb, Cr.
MoxResult mox::impl::moxiYCrCb420ToYCbCr411_8u_P3P2R(const Mox8u* const src[3],
                                                     const int srcPitch[3], Mox8u* dstLuma,
                                                     int dstLumaPitch, Mox8u* dstChroma,
                                                     int dstChromaPitch, MoxImageSize regionSize) {
  return YCbCr420ToYCbCr411P3P2Entry(src, srcPitch, dstLuma, dstLumaPitch, dstChroma,
                                     dstChromaPitch, regionSize, 0);
}

MoxResult mox::impl::moxiYCbCr411ToYCbCr420_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox8u* const dst[3], const int dstPitch[3],
                                                   MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(srcPitch, dstPitch), PlanesCheck(src, 3),
                                 PlanesCheck(dst, 3), RuleCheck(Rule::B, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::B, regionSize);
  YCbCr411ToYCbCr420P3Driver(src, srcPitch, dst, dstPitch, k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr411ToYCbCr422_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox8u* const dst[3], const int dstPitch[3],
                                                   MoxImageSize regionSize) {
  return YCbCr411ToYCbCr422P3Entry(src, srcPitch, dst, dstPitch, regionSize, 0);
}

// The source is in Y, Cb, Cr order; the 1 sends src[2] to dst[1] and src[1] to dst[2].
MoxResult mox::impl::moxiYCbCr411ToYCrCb422_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox8u* const dst[3], const int dstPitch[3],
                                                   MoxImageSize regionSize) {
  return YCbCr411ToYCbCr422P3Entry(src, srcPitch, dst, dstPitch, regionSize, 1);
}

MoxResult mox::impl::moxiYCbCr411ToYCbCr422_8u_P2C2R(const Mox8u* srcLuma, int srcLumaPitch,
                                                     const Mox8u* srcChroma, int srcChromaPitch,
                                                     Mox8u* dst, int dstPitch,
                                                     MoxImageSize regionSize) {
  if (MoxResult r =
          FirstFailure(NullCheck(srcLuma, srcChroma, dst), RuleCheck(Rule::F, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::F, regionSize);
  YCbCr411ToYCbCr422P2C2Driver(srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst, dstPitch,
                               k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr411ToYCbCr422_8u_P3C2R(const Mox8u* const src[3],
                                                     const int srcPitch[3], Mox8u* dst,
                                                     int dstPitch, MoxImageSize regionSize) {
  return YCbCr411ToYCbCr422P3C2Entry(src, srcPitch, dst, dstPitch, regionSize, 0);
}

// Each output group becomes Y0, Cr, Y1, Cb, because the 1 makes src[2] the first chroma of the
// group.
MoxResult mox::impl::moxiYCbCr411ToYCrCb422_8u_P3C2R(const Mox8u* const src[3],
                                                     const int srcPitch[3], Mox8u* dst,
                                                     int dstPitch, MoxImageSize regionSize) {
  return YCbCr411ToYCbCr422P3C2Entry(src, srcPitch, dst, dstPitch, regionSize, 1);
}
