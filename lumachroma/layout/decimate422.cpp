// Chroma decimation from 4:2:2 sources (packed or planar) to 4:2:0 and 4:1:1, two-plane or
// three-plane: every output sample is a copy of one source sample. 4:2:0 chroma row k is the
// chroma of source row 2k (odd source rows give only their luma); 4:1:1 sample j is the chroma
// of pixel pair 2j of the same row.
#include "frame/impl.h"
#include "lumachroma/layout/copies.h"
#include "lumachroma/layout/layout_entry.h"
#include "lumachroma/layout/layout_rows.h"

namespace mox {
namespace layout {
namespace {

using Steps32 = StepList<32>;
using Steps32_16 = StepList<32, 16>;
using Steps32_16_8 = StepList<32, 16, 8>;

// Packed 4:2:2 to 4:2:0, by row pairs: both luma rows, and the chroma of row 2k to the chroma
// destination sinkOf(k).
template <PackedOrder Order, class StepsT, class SinkOf>
void PackedTo420(const uint8_t* src, int32_t srcPitch, uint8_t* luma, int32_t lumaPitch, int32_t w,
                 int32_t h, SinkOf&& sinkOf) {
  // Each pass writes two luma rows and one chroma row, so h must be even for full coverage: with h
  // = 5 the loop runs for k = 0 and 1, and row 4 is never read or written.
  ForEachRow(h / 2, [&](ptrdiff_t k) {
    // The even row of the pair supplies luma and chroma. sinkOf(k) is called once per pair and
    // yields the chroma destination already positioned on row k, which keeps this loop independent
    // of how the destination stores its chroma.
    PackedToPlanesRow<Order, StepsT>(RowAt(src, 2 * k, srcPitch), RowAt(luma, 2 * k, lumaPitch),
                                     sinkOf(k), w);
    // NoChroma drops the chroma of the odd row; it is not averaged into row k. Replacing this with
    // a filter would change the output samples, not just the speed.
    PackedToPlanesRow<Order, StepsT>(RowAt(src, 2 * k + 1, srcPitch),
                                     RowAt(luma, 2 * k + 1, lumaPitch), NoChroma{}, w);
  });
}

// Three 4:2:0 planes; plane `c1` receives the first chroma byte of each group, `c2` the second.
template <PackedOrder Order, class StepsT>
void PackedTo420Planes(const uint8_t* src, int32_t srcPitch, const DstPlanes& d, int c1, int c2,
                       int32_t w, int32_t h) {
  // Plane 0 takes the luma at full height, while the sink addresses the chroma planes by k, at
  // half height. For h = 480, luma rows run from 0 to 479 and chroma rows from 0 to 239.
  PackedTo420<Order, StepsT>(src, srcPitch, d.p[0], d.pitch[0], w, h, [&](ptrdiff_t k) {
    return ChromaToPlanes{d.Row(c1, k), d.Row(c2, k)};
  });
}

// The two-plane form of PackedTo420: one interleaved chroma row for each two luma rows. The step
// list is fixed to Steps32 here, unlike the three-plane form, whose callers choose it.
template <PackedOrder Order>
void PackedTo420TwoPlanes(const uint8_t* src, int32_t srcPitch, uint8_t* luma, int32_t lumaPitch,
                          uint8_t* chroma, int32_t chromaPitch, int32_t w, int32_t h) {
  PackedTo420<Order, Steps32>(src, srcPitch, luma, lumaPitch, w, h, [&](ptrdiff_t k) {
    return ChromaToInterleaved{RowAt(chroma, k, chromaPitch)};
  });
}

// Packed 4:2:2 to three 4:1:1 planes, row by row (first chroma byte to plane 1).
template <PackedOrder Order>
void PackedTo411Planes(const uint8_t* src, int32_t srcPitch, const DstPlanes& d, int32_t w,
                       int32_t h) {
  // 4:1:1 reduces chroma horizontally only, so every source row writes its own chroma row and h
  // may be odd. The sink type does the horizontal reduction, which is why the loop has no row
  // pairing.
  ForEachRow(h, [&](ptrdiff_t y) {
    PackedToPlanesRow<Order, Steps32_16_8>(RowAt(src, y, srcPitch), d.Row(0, y),
                                           ChromaToPlanes411{d.Row(1, y), d.Row(2, y)}, w);
  });
}

// The chroma-first byte order is a template argument, so it costs no test per pixel. The 0 given
// to DstPlanes leaves planes 1 and 2 in the caller's order; this driver has no swapped variant.
void CbYCr422ToYCbCr411C2P3Driver(const uint8_t* src, int32_t srcPitch, uint8_t* const* dst,
                                  const int32_t* dstPitch, int32_t w, int32_t h) {
  PackedTo411Planes<PackedOrder::ChromaFirst>(src, srcPitch, DstPlanes(dst, dstPitch, 0), w, h);
}

// A non-zero flag exchanges the destination planes 1 and 2 (YCrCb422 sources).
void YCbCr422ToYCbCr411C2P3Driver(const uint8_t* src, int32_t srcPitch, uint8_t* const* dst,
                                  const int32_t* dstPitch, int32_t w, int32_t h, int32_t swap) {
  // The exchange happens once, while the plane table is built. The row code still sends the first
  // chroma byte to what it sees as plane 1; with swap set, that is the caller's plane 2, so a
  // leading Cr byte ends up there and Cb in plane 1.
  PackedTo411Planes<PackedOrder::LumaFirst>(src, srcPitch, DstPlanes(dst, dstPitch, swap), w, h);
}

// Streams luma and chroma of the 32-pixel steps (and the luma of the 16-pixel step) when
// (3W + W/2) x H reaches 0x180001 and both destination planes and pitches are 16-aligned.
void YCbCr422ToYCbCr411C2P2Driver(const uint8_t* src, int32_t srcPitch, uint8_t* luma,
                                  int32_t lumaPitch, uint8_t* chroma, int32_t chromaPitch,
                                  int32_t w, int32_t h) {
  // The sum counts the bytes touched per row: 2W of source, W of luma and W/2 of chroma. For W =
  // 1920 that is 6720, so H = 234 gives 1572480, just below 0x180001 (1572865), and H = 235 gives
  // 1579200 and passes the size test. Widening w first keeps 3 * w from overflowing 32 bits. The
  // pitches are tested with the pointers because an aligned first row says nothing about the next
  // one unless the pitch is a multiple of 16.
  const bool stream = SaturatedProduct(3 * static_cast<int64_t>(w) + w / 2, h) >= 0x180001 &&
                      simd::AllAligned16(luma, lumaPitch, chroma, chromaPitch);
  // The choice is made once for the whole image, outside the row loop. The lambda is generic, so
  // it is compiled separately for each store tag it is called with, and the rows carry no run-time
  // test.
  StreamOrPlain(stream, [&](auto store) {
    // The store kind is read from the type of the argument, not its value, because a template
    // argument has to be a compile-time constant.
    constexpr St S = decltype(store)::value;
    ForEachRow(h, [&](ptrdiff_t y) {
      // At a 32-pixel step the chroma output is 8 Cb and 8 Cr bytes, one full 16-byte store that
      // can stream. A 16-pixel step makes just 8 chroma bytes, too few for such a store, so there
      // only the luma streams.
      PackedToPlanesRow<PackedOrder::LumaFirst, Steps32_16, S, S>(
          RowAt(src, y, srcPitch), RowAt(luma, y, lumaPitch),
          ChromaToInterleaved411{RowAt(chroma, y, chromaPitch)}, w);
    });
  });
}

// Two-plane 4:2:0 from chroma-first pixels. It differs from the next driver in the order argument
// alone, so a change to the row walk belongs in PackedTo420, which both share.
void CbYCr422ToYCbCr420C2P2Driver(const uint8_t* src, int32_t srcPitch, uint8_t* luma,
                                  int32_t lumaPitch, uint8_t* chroma, int32_t chromaPitch,
                                  int32_t w, int32_t h) {
  PackedTo420TwoPlanes<PackedOrder::ChromaFirst>(src, srcPitch, luma, lumaPitch, chroma,
                                                 chromaPitch, w, h);
}
// Two-plane 4:2:0 from luma-first pixels; pitches and size pass through untouched.
void YCbCr422ToYCbCr420C2P2Driver(const uint8_t* src, int32_t srcPitch, uint8_t* luma,
                                  int32_t lumaPitch, uint8_t* chroma, int32_t chromaPitch,
                                  int32_t w, int32_t h) {
  PackedTo420TwoPlanes<PackedOrder::LumaFirst>(src, srcPitch, luma, lumaPitch, chroma, chromaPitch,
                                               w, h);
}
// The arguments 1, 2 send the first chroma byte, Cb, to plane 1 and the second, Cr, to plane 2.
void CbYCr422ToYCbCr420C2P3Driver(const uint8_t* src, int32_t srcPitch, uint8_t* const* dst,
                                  const int32_t* dstPitch, int32_t w, int32_t h) {
  PackedTo420Planes<PackedOrder::ChromaFirst, Steps32_16_8>(
      src, srcPitch, DstPlanes(dst, dstPitch, 0), 1, 2, w, h);
}
// The arguments 2, 1 put Cb in plane 2 and Cr in plane 1, giving the YCrCb plane order. The
// exchange is made through the plane indices, so DstPlanes gets 0; setting both would cancel out.
void CbYCr422ToYCrCb420C2P3Driver(const uint8_t* src, int32_t srcPitch, uint8_t* const* dst,
                                  const int32_t* dstPitch, int32_t w, int32_t h) {
  PackedTo420Planes<PackedOrder::ChromaFirst, Steps32>(src, srcPitch, DstPlanes(dst, dstPitch, 0),
                                                       2, 1, w, h);
}
// A non-zero flag exchanges the destination planes 1 and 2 (YCrCb422 sources).
void YCbCr422ToYCbCr420C2P3Driver(const uint8_t* src, int32_t srcPitch, uint8_t* const* dst,
                                  const int32_t* dstPitch, int32_t w, int32_t h, int32_t swap) {
  // The indices stay 1, 2 for both source orders; swap alone decides which caller plane each index
  // means.
  PackedTo420Planes<PackedOrder::LumaFirst, Steps32_16_8>(
      src, srcPitch, DstPlanes(dst, dstPitch, swap), 1, 2, w, h);
}
void YCbCr422ToYCrCb420C2P3Driver(const uint8_t* src, int32_t srcPitch, uint8_t* const* dst,
                                  const int32_t* dstPitch, int32_t w, int32_t h) {
  // Exchanges the chroma planes through the indices 2, 1, as the chroma-first YCrCb driver does,
  // and not through the DstPlanes flag.
  PackedTo420Planes<PackedOrder::LumaFirst, Steps32>(src, srcPitch, DstPlanes(dst, dstPitch, 0), 2,
                                                     1, w, h);
}

// ---- planar sources -----------------------------------------------------------------------------

// d[j] = s[2j] for j < n: every second sample of a 4:2:2 chroma row.
void EvenSamplesRow(const uint8_t* s, uint8_t* d, ptrdiff_t n) {
  // Walk hands out blocks of N output samples at offset x and returns how many samples they
  // covered, which is where the scalar loop below resumes.
  const ptrdiff_t done = Steps32_16::Walk(n, [&](auto units, ptrdiff_t x) {
    constexpr int N = decltype(units)::value;
    // Offsets on the source side are doubled because two source bytes make one output byte. A
    // block with N = 32 loads 64 bytes from s + 2x, keeps the 32 at even positions and stores them
    // at d + x. As long as x + N <= n, the load stays within the 2n source samples.
    StoreRun<N>(d + x, EvenBytes<N>(LoadRun<2 * N>(s + 2 * x)));
  });
  // Finishes what the blocks left over, or does the whole row when n is too small for a block. The
  // last read is s[2n - 2], so the unused odd sample after it is not touched.
  for (ptrdiff_t j = done; j < n; ++j) d[j] = s[2 * j];
}

// Pairs (a[2j], b[2j]) for the n source samples of a and b (n/2 pairs).
void EvenPairsRow(const uint8_t* a, const uint8_t* b, uint8_t* d, ptrdiff_t n) {
  // n counts the samples of one source plane and also the output bytes, since n/2 pairs take n
  // bytes. That is why x serves as the offset in a, b and d alike, without the doubling of
  // EvenSamplesRow.
  const ptrdiff_t done = Steps32_16::Walk(n, [&](auto units, ptrdiff_t x) {
    constexpr int N = decltype(units)::value;
    // Half of each load survives: with N = 32, 16 even samples of a and 16 of b are interleaved
    // into 32 output bytes, a first.
    StoreRun<N>(d + x, InterleaveBytes<N / 2>(EvenBytes<N / 2>(LoadRun<N>(a + x)),
                                              EvenBytes<N / 2>(LoadRun<N>(b + x))));
  });
  // done counts bytes while j counts pairs, hence the halving. With n = 20 and done = 16, j runs
  // over 8 and 9 and fills d[16] to d[19] from a[16], b[16], a[18] and b[18]. For an odd n the
  // last source sample starts no pair.
  for (ptrdiff_t j = done / 2; j < n / 2; ++j) {
    d[2 * j] = a[2 * j];
    d[2 * j + 1] = b[2 * j];
  }
}

void YCbCr422ToYCbCr411P3Driver(const uint8_t* const* src, const int32_t* srcPitch,
                                uint8_t* const* dst, const int32_t* dstPitch, int32_t w,
                                int32_t h) {
  // The 0 flags keep the planes of both sides in the caller's order, so Cb stays in plane 1 and Cr
  // in plane 2.
  const SrcPlanes s(src, srcPitch, 0);
  const DstPlanes d(dst, dstPitch, 0);
  // Luma has the same size in both formats and is copied as it is. The comparison is strict: an
  // area of exactly 0x80000 (524288, such as 1024 x 512) does not ask for streaming. It is just a
  // request, since CopyRow can still refuse it from the addresses of a row.
  CopyRows(CopyRow, s.p[0], s.pitch[0], d.p[0], d.pitch[0], w, h, Area(w, h) > 0x80000);
  ForEachRow(h, [&](ptrdiff_t y) {
    // The last argument counts output samples. For w = 64 the source chroma row has 32 samples and
    // w / 4 = 16 are written, from positions 0, 2, ... 30.
    EvenSamplesRow(s.Row(1, y), d.Row(1, y), w / 4);
    EvenSamplesRow(s.Row(2, y), d.Row(2, y), w / 4);
  });
}

void YCbCr422ToYCbCr411P3P2Driver(const uint8_t* const* src, const int32_t* srcPitch, uint8_t* luma,
                                  int32_t lumaPitch, uint8_t* chroma, int32_t chromaPitch,
                                  int32_t w, int32_t h) {
  const SrcPlanes s(src, srcPitch, 0);
  ForEachRow(h, [&](ptrdiff_t y) {
    // Here the argument counts source samples, w / 2 per plane, in contrast to the w / 4 output
    // samples of the three-plane driver. For w = 64, 32 samples of each plane become 16 pairs, 32
    // bytes of chroma.
    EvenPairsRow(s.Row(1, y), s.Row(2, y), RowAt(chroma, y, chromaPitch), w / 2);
  });
  // The 0 keeps ordinary stores at any image size, unlike the three-plane driver above.
  CopyRows(CopyRow, s.p[0], s.pitch[0], luma, lumaPitch, w, h, 0);
}

void YCbCr422ToYCbCr420P3Driver(const uint8_t* const* src, const int32_t* srcPitch,
                                uint8_t* const* dst, const int32_t* dstPitch, int32_t w,
                                int32_t h) {
  const SrcPlanes s(src, srcPitch, 0);
  const DstPlanes d(dst, dstPitch, 0);
  // Streaming hangs on LargeArea here, not on the 0x80000 literal of the 4:1:1 driver, so changing
  // one threshold leaves the other as it was.
  CopyRows(CopyRow, s.p[0], s.pitch[0], d.p[0], d.pitch[0], w, h, LargeArea(w, h));
  // Chroma comes from the even source rows and lands on consecutive destination rows. The row
  // indices therefore advance at different rates, 2k against k.
  ForEachRow(h / 2, [&](ptrdiff_t k) {
    // A 4:2:2 chroma row already has the 4:2:0 width of w / 2, so dropping every second row is the
    // whole conversion and plain row copies suffice. The final 0 means these short rows are never
    // streamed.
    CopyRow(s.Row(1, 2 * k), d.Row(1, k), w / 2, 0);
    CopyRow(s.Row(2, 2 * k), d.Row(2, k), w / 2, 0);
  });
}

void YCbCr422ToYCbCr420P3P2Driver(const uint8_t* const* src, const int32_t* srcPitch, uint8_t* luma,
                                  int32_t lumaPitch, uint8_t* chroma, int32_t chromaPitch,
                                  int32_t w, int32_t h) {
  const SrcPlanes s(src, srcPitch, 0);
  CopyRows(CopyRow, s.p[0], s.pitch[0], luma, lumaPitch, w, h, 0);
  ForEachRow(h / 2, [&](ptrdiff_t k) {
    // The w / 2 samples of each plane fill w bytes of interleaved chroma, so the chroma plane
    // needs rows as wide as the luma rows. Plane 1 is passed first and so supplies the first byte
    // of each pair.
    InterleaveRow<Steps32_16>(s.Row(1, 2 * k), s.Row(2, 2 * k), RowAt(chroma, k, chromaPitch),
                              w / 2);
  });
}

// The steps of moxiYCbCr422ToYCbCr420_8u_C2P3R (swap 0) and moxiYCrCb422ToYCbCr420_8u_C2P3R (1).
MoxResult YCbCr422ToYCbCr420C2P3Entry(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                      const int dstPitch[3], MoxImageSize regionSize,
                                      int32_t swap) {
  // A nonzero result returns before any pixel is written. The source is packed, so its pitch is a
  // plain int; dstPitch is an array and joins the null test, while the three destination planes go
  // through PlanesCheck.
  if (MoxResult r = FirstFailure(NullCheck(src, dstPitch), PlanesCheck(dst, 3),
                                 RuleCheck(Rule::A, regionSize)))
    return r;
  // The driver works on the size Reduced returns, not on regionSize. The check and the reduction
  // must use the same rule, because the driver tests nothing itself and halves the height without
  // looking at a remainder.
  const MoxImageSize k = Reduced(Rule::A, regionSize);
  YCbCr422ToYCbCr420C2P3Driver(src, srcPitch, dst, dstPitch, k.width, k.height, swap);
  return moxOk;
}

// The steps of moxiYCbCr422ToYCbCr411_8u_C2P3R (rule D, swap 0) and moxiYCrCb422ToYCbCr411_8u_C2P3R
// (rule F, 1).
MoxResult YCbCr422ToYCbCr411C2P3Entry(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                      const int dstPitch[3], MoxImageSize regionSize, Rule rule,
                                      int32_t swap) {
  // The rule is a parameter because the two callers of this function accept sizes under different
  // rules; the swap flag varies along with it.
  if (MoxResult r =
          FirstFailure(NullCheck(src, dstPitch), PlanesCheck(dst, 3), RuleCheck(rule, regionSize)))
    return r;
  const MoxImageSize k = Reduced(rule, regionSize);
  // Past this point nothing can fail: the driver returns void, so the result is moxOk once the
  // checks have passed.
  YCbCr422ToYCbCr411C2P3Driver(src, srcPitch, dst, dstPitch, k.width, k.height, swap);
  return moxOk;
}

}  // namespace
}  // namespace layout
}  // namespace mox

using namespace mox;
using namespace mox::layout;

// ---- packed sources
// -------------------------------------------------------------------------------

MoxResult mox::impl::moxiCbYCr422ToYCbCr411_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                     Mox8u* const dst[3], const int dstPitch[3],
                                                     MoxImageSize regionSize) {
  // Runs the same steps as the shared 4:1:1 entry but with its own driver, since the chroma-first
  // byte order is fixed at compile time and cannot be passed as a flag.
  if (MoxResult r = FirstFailure(NullCheck(src, dstPitch), PlanesCheck(dst, 3),
                                 RuleCheck(Rule::F, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::F, regionSize);
  CbYCr422ToYCbCr411C2P3Driver(src, srcPitch, dst, dstPitch, k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiCbYCr422ToYCbCr420_8u_C2P2R(const Mox8u* src, int srcPitch, Mox8u* dstLuma,
                                                     int dstLumaPitch, Mox8u* dstChroma,
                                                     int dstChromaPitch, MoxImageSize regionSize) {
  // Both destination planes arrive as separate pointers with int pitches, so one NullCheck covers
  // all the pointers and no PlanesCheck is needed.
  if (MoxResult r =
          FirstFailure(NullCheck(src, dstLuma, dstChroma), RuleCheck(Rule::A, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::A, regionSize);
  CbYCr422ToYCbCr420C2P2Driver(src, srcPitch, dstLuma, dstLumaPitch, dstChroma, dstChromaPitch,
                               k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiCbYCr422ToYCbCr420_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                     Mox8u* const dst[3], const int dstPitch[3],
                                                     MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dstPitch), PlanesCheck(dst, 3),
                                 RuleCheck(Rule::A, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::A, regionSize);
  // Same checks and rule as the YCrCb entry that follows; the driver alone decides which plane
  // receives Cb.
  CbYCr422ToYCbCr420C2P3Driver(src, srcPitch, dst, dstPitch, k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiCbYCr422ToYCrCb420_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                     Mox8u* const dst[3], const int dstPitch[3],
                                                     MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dstPitch), PlanesCheck(dst, 3),
                                 RuleCheck(Rule::A, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::A, regionSize);
  CbYCr422ToYCrCb420C2P3Driver(src, srcPitch, dst, dstPitch, k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr422ToYCbCr411_8u_C2P2R(const Mox8u* src, int srcPitch, Mox8u* dstLuma,
                                                     int dstLumaPitch, Mox8u* dstChroma,
                                                     int dstChromaPitch, MoxImageSize regionSize) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dstLuma, dstChroma), RuleCheck(Rule::F, regionSize)))
    return r;
  // k is the reduced size here, not a row index as in the drivers. The streaming threshold in the
  // driver is thus measured on the reduced size.
  const MoxImageSize k = Reduced(Rule::F, regionSize);
  YCbCr422ToYCbCr411C2P2Driver(src, srcPitch, dstLuma, dstLumaPitch, dstChroma, dstChromaPitch,
                               k.width, k.height);
  return moxOk;
}

// One implementation for both code paths (layout_entry.h).
MoxResult mox::impl::moxiYCbCr422ToYCbCr411_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                     Mox8u* const dst[3], const int dstPitch[3],
                                                     MoxImageSize regionSize) {
  // Rule D applies here, while the YCrCb entry below uses rule F, so the two may not be merged by
  // the swap flag alone.
  return YCbCr422ToYCbCr411C2P3Entry(src, srcPitch, dst, dstPitch, regionSize, Rule::D, 0);
}

MoxResult mox::impl::moxiYCrCb422ToYCbCr411_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                     Mox8u* const dst[3], const int dstPitch[3],
                                                     MoxImageSize regionSize) {
  // The swap flag of 1 routes the leading Cr byte to plane 2 and Cb to plane 1, so the output has
  // the same plane order as for a YCbCr source.
  return YCbCr422ToYCbCr411C2P3Entry(src, srcPitch, dst, dstPitch, regionSize, Rule::F, 1);
}

MoxResult mox::impl::moxiYCbCr422ToYCbCr420_8u_C2P2R(const Mox8u* src, int srcPitch, Mox8u* dstLuma,
                                                     int dstLumaPitch, Mox8u* dstChroma,
                                                     int dstChromaPitch, MoxImageSize regionSize) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dstLuma, dstChroma), RuleCheck(Rule::A, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::A, regionSize);
  YCbCr422ToYCbCr420C2P2Driver(src, srcPitch, dstLuma, dstLumaPitch, dstChroma, dstChromaPitch,
                               k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr422ToYCbCr420_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                     Mox8u* const dst[3], const int dstPitch[3],
                                                     MoxImageSize regionSize) {
  return YCbCr422ToYCbCr420C2P3Entry(src, srcPitch, dst, dstPitch, regionSize, 0);
}

MoxResult mox::impl::moxiYCrCb422ToYCbCr420_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                     Mox8u* const dst[3], const int dstPitch[3],
                                                     MoxImageSize regionSize) {
  // Differs from the YCbCr entry above in the swap flag only; both use rule A inside the shared
  // function.
  return YCbCr422ToYCbCr420C2P3Entry(src, srcPitch, dst, dstPitch, regionSize, 1);
}

MoxResult mox::impl::moxiYCbCr422ToYCrCb420_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                     Mox8u* const dst[3], const int dstPitch[3],
                                                     MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dstPitch), PlanesCheck(dst, 3),
                                 RuleCheck(Rule::A, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::A, regionSize);
  // Needs its own driver instead of the shared entry with swap = 1, because that driver also walks
  // the rows with a different step list.
  YCbCr422ToYCrCb420C2P3Driver(src, srcPitch, dst, dstPitch, k.width, k.height);
  return moxOk;
}

// ---- planar sources
// -------------------------------------------------------------------------------

MoxResult mox::impl::moxiYCbCr422ToYCbCr411_8u_P3P2R(const Mox8u* const src[3],
                                                     const int srcPitch[3], Mox8u* dstLuma,
                                                     int dstLumaPitch, Mox8u* dstChroma,
                                                     int dstChromaPitch, MoxImageSize regionSize) {
  // For planar input the source pitch is an array too, so it takes the place of the source pointer
  // in NullCheck, and the source planes go through PlanesCheck.
  if (MoxResult r = FirstFailure(NullCheck(srcPitch, dstLuma, dstChroma), PlanesCheck(src, 3),
                                 RuleCheck(Rule::F, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::F, regionSize);
  YCbCr422ToYCbCr411P3P2Driver(src, srcPitch, dstLuma, dstLumaPitch, dstChroma, dstChromaPitch,
                               k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr422ToYCbCr411_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox8u* const dst[3], const int dstPitch[3],
                                                   MoxImageSize regionSize) {
  // With planes on both sides, both pitch arrays are tested for null and both plane tables go
  // through PlanesCheck before any of them is indexed by the driver.
  if (MoxResult r = FirstFailure(NullCheck(srcPitch, dstPitch), PlanesCheck(src, 3),
                                 PlanesCheck(dst, 3), RuleCheck(Rule::F, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::F, regionSize);
  YCbCr422ToYCbCr411P3Driver(src, srcPitch, dst, dstPitch, k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr422ToYCbCr420_8u_P3P2R(const Mox8u* const src[3],
                                                     const int srcPitch[3], Mox8u* dstLuma,
                                                     int dstLumaPitch, Mox8u* dstChroma,
                                                     int dstChromaPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(srcPitch, dstLuma, dstChroma), PlanesCheck(src, 3),
                                 RuleCheck(Rule::A, regionSize)))
    return r;
  // Rule A goes with the 4:2:0 outputs in this group and rule F with the 4:1:1 ones; the driver
  // that follows halves the reduced height.
  const MoxImageSize k = Reduced(Rule::A, regionSize);
  YCbCr422ToYCbCr420P3P2Driver(src, srcPitch, dstLuma, dstLumaPitch, dstChroma, dstChromaPitch,
                               k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr422ToYCbCr420_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox8u* const dst[3], const int dstPitch[3],
                                                   MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(srcPitch, dstPitch), PlanesCheck(src, 3),
                                 PlanesCheck(dst, 3), RuleCheck(Rule::A, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::A, regionSize);
  YCbCr422ToYCbCr420P3Driver(src, srcPitch, dst, dstPitch, k.width, k.height);
  return moxOk;
}
