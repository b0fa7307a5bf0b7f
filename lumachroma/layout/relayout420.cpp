// 4:2:0 re-layout (two planes to three and back, Cr-first planes to two planes) and vertical
// replication to 4:2:2 (chroma row k serves output rows 2k and 2k + 1), packed or planar. Every
// output byte is a copy of one source byte.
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
using Steps32_16_8 = StepList<32, 16, 8>;
using Steps64_32_16_8 = StepList<64, 32, 16, 8>;

// ---- to packed 4:2:2 ----------------------------------------------------------------------------

// Row pairs from the top: output rows 2k and 2k + 1 get their own luma row and the chroma that
// chromaOf(k) gives for chroma row k.
template <PackedOrder Order, St S, class ChromaOf>
void ReplicateToPacked(const uint8_t* luma, int32_t lumaPitch, uint8_t* dst, int32_t dstPitch,
                       int32_t w, int32_t h, ChromaOf&& chromaOf) {
  // The loop counts chroma rows, so each pass writes two output rows: h = 6 gives k = 0..2 and
  // rows 0..5. The division rounds down, so with an odd h the last luma row is not reached.
  ForEachRow(h / 2, [&](ptrdiff_t k) {
    // Made once for the pair and held const, so both output rows read their chroma from the same
    // source row; only the luma row changes between them.
    const auto c = chromaOf(k);
    for (ptrdiff_t y = 2 * k; y < 2 * k + 2; ++y)
      PlanesToPackedRow<Order, Steps32, S>(RowAt(luma, y, lumaPitch), c, RowAt(dst, y, dstPitch),
                                           w);
  });
}

// Hands ReplicateToPacked a chroma source that points at row k of the interleaved plane. The store
// kind is fixed to Plain, so this path has no streaming variant, unlike CrFirstPlanesToPacked,
// which takes it as a parameter.
template <PackedOrder Order>
void TwoPlanesToPacked(const uint8_t* luma, int32_t lumaPitch, const uint8_t* chroma,
                       int32_t chromaPitch, uint8_t* dst, int32_t dstPitch, int32_t w, int32_t h) {
  ReplicateToPacked<Order, St::Plain>(luma, lumaPitch, dst, dstPitch, w, h, [&](ptrdiff_t k) {
    return ChromaFromInterleaved{RowAt(chroma, k, chromaPitch)};
  });
}

// Y, Cr, Cb planes: Cb from plane 2, Cr from plane 1.
template <PackedOrder Order, St S>
void CrFirstPlanesToPacked(const uint8_t* const* src, const int32_t* srcPitch, uint8_t* dst,
                           int32_t dstPitch, int32_t w, int32_t h) {
  // Flag 0 keeps the planes in the caller's order, Cr in 1 and Cb in 2. The exchange is made below
  // by naming row 2 before row 1; setting the flag as well would cancel it and put Cr where Cb
  // belongs.
  const SrcPlanes s(src, srcPitch, 0);
  ReplicateToPacked<Order, S>(s.p[0], s.pitch[0], dst, dstPitch, w, h, [&](ptrdiff_t k) {
    return ChromaFromPlanes{s.Row(2, k), s.Row(1, k)};
  });
}

// Differs from YCbCr420ToYCbCr422P2C2Driver only in the PackedOrder argument, so a change to row
// pairing or chroma reading belongs in the shared templates and reaches both.
void YCbCr420ToCbYCr422P2C2Driver(const uint8_t* luma, int32_t lumaPitch, const uint8_t* chroma,
                                  int32_t chromaPitch, uint8_t* dst, int32_t dstPitch, int32_t w,
                                  int32_t h) {
  TwoPlanesToPacked<PackedOrder::ChromaFirst>(luma, lumaPitch, chroma, chromaPitch, dst, dstPitch,
                                              w, h);
}
void YCbCr420ToYCbCr422P2C2Driver(const uint8_t* luma, int32_t lumaPitch, const uint8_t* chroma,
                                  int32_t chromaPitch, uint8_t* dst, int32_t dstPitch, int32_t w,
                                  int32_t h) {
  TwoPlanesToPacked<PackedOrder::LumaFirst>(luma, lumaPitch, chroma, chromaPitch, dst, dstPitch, w,
                                            h);
}

// Streams the 32-pixel steps of both rows by PackedStreams.
void YCrCb420ToCbYCr422P3C2Driver(const uint8_t* const* src, const int32_t* srcPitch, uint8_t* dst,
                                  int32_t dstPitch, int32_t w, int32_t h) {
  // Covers the pitches of all four planes involved, three read and one written. The result is kept
  // in 64 bits because it can outgrow an int32_t: four pitches of 65536 and h = 16384 give 262144
  // * 16384 = 2^32.
  const int64_t pitchSumTimesH = PitchSumTimes(h, srcPitch[0], srcPitch[1], srcPitch[2], dstPitch);
  // Turns a run-time decision into a template argument: the lambda receives an object whose type
  // carries the St value, and decltype(store)::value reads it at compile time. The choice is made
  // once for the whole image, not for each row.
  StreamOrPlain(PackedStreams(pitchSumTimesH, dst, dstPitch), [&](auto store) {
    CrFirstPlanesToPacked<PackedOrder::ChromaFirst, decltype(store)::value>(src, srcPitch, dst,
                                                                            dstPitch, w, h);
  });
}

// Takes the same source layout as YCrCb420ToCbYCr422P3C2Driver but uses plain stores at each size,
// so it needs no pitch sum.
void YCrCb420ToYCbCr422P3C2Driver(const uint8_t* const* src, const int32_t* srcPitch, uint8_t* dst,
                                  int32_t dstPitch, int32_t w, int32_t h) {
  CrFirstPlanesToPacked<PackedOrder::LumaFirst, St::Plain>(src, srcPitch, dst, dstPitch, w, h);
}

// ---- to 4:2:2 planes ----------------------------------------------------------------------------

// Chroma row k of a two-plane image to rows 2k and 2k + 1 of planes 1 (even bytes) and 2 (odd).
void SplitToRowPairs(const uint8_t* c, const DstPlanes& d, ptrdiff_t k, ptrdiff_t n) {
  // Both row pairs are collected first so that one pass over the source fills all four rows; each
  // block is loaded and split once and stored twice.
  uint8_t* a[2] = {d.Row(1, 2 * k), d.Row(1, 2 * k + 1)};
  uint8_t* b[2] = {d.Row(2, 2 * k), d.Row(2, 2 * k + 1)};
  // Here n and x count Cb/Cr pairs, not bytes. For n = 60 the steps are 32 pairs at x = 0, 16 at
  // 32 and 8 at 48, so done is 56 and the byte loop handles pairs 56..59.
  const ptrdiff_t done = Steps32_16_8::Walk(n, [&](auto units, ptrdiff_t x) {
    constexpr int N = decltype(units)::value;
    // A pair takes two bytes, hence the doubled offset and length: with N = 8 and x = 48 this
    // reads source bytes 96..111 and yields 8 bytes for each plane.
    const Run<2 * N> v = LoadRun<2 * N>(c + 2 * x);
    const Run<N> even = EvenBytes<N>(v), odd = OddBytes<N>(v);
    for (int r = 0; r < 2; ++r) {
      StoreRun<N>(a[r] + x, even);
      StoreRun<N>(b[r] + x, odd);
    }
  });
  // Finishes the pairs that fill no block, and does the whole row when n is below 8. For pair 56
  // it reads bytes 112 and 113.
  for (ptrdiff_t i = done; i < n; ++i)
    for (int r = 0; r < 2; ++r) {
      a[r][i] = c[2 * i];
      b[r][i] = c[2 * i + 1];
    }
}

// One chroma row to two rows.
void DoubleRow(const uint8_t* s, uint8_t* d0, uint8_t* d1, ptrdiff_t n) {
  // Loads each block once and stores it to both rows. Here n counts bytes of a single plane: n =
  // 100 takes steps of 64 and 32, so done is 96 and four bytes remain for the loop below.
  const ptrdiff_t done = Steps64_32_16_8::Walk(n, [&](auto units, ptrdiff_t x) {
    constexpr int N = decltype(units)::value;
    const Run<N> v = LoadRun<N>(s + x);
    StoreRun<N>(d0 + x, v);
    StoreRun<N>(d1 + x, v);
  });
  for (ptrdiff_t i = done; i < n; ++i) d0[i] = d1[i] = s[i];
}

// Luma has full height in both formats and is copied row for row; only chroma grows, from h / 2 to
// h rows. Planes 1 and 2 of the destination therefore need room for h rows of w / 2 bytes, twice
// the source's chroma rows.
void YCbCr420ToYCbCr422P2P3Driver(const uint8_t* luma, int32_t lumaPitch, const uint8_t* chroma,
                                  int32_t chromaPitch, uint8_t* const* dst, const int32_t* dstPitch,
                                  int32_t w, int32_t h) {
  const DstPlanes d(dst, dstPitch, 0);
  CopyRows(CopyRow, luma, lumaPitch, d.p[0], d.pitch[0], w, h, 0);
  // The length passed is w / 2 because SplitToRowPairs counts pairs: w = 6 means 3 pairs, read
  // from chroma bytes 0..5.
  ForEachRow(h / 2,
             [&](ptrdiff_t k) { SplitToRowPairs(RowAt(chroma, k, chromaPitch), d, k, w / 2); });
}

// A non-zero flag exchanges the source planes 1 and 2 (Y, Cr, Cb sources).
void YCbCr420ToYCbCr422P3Driver(const uint8_t* const* src, const int32_t* srcPitch,
                                uint8_t* const* dst, const int32_t* dstPitch, int32_t w, int32_t h,
                                int32_t swap) {
  // The flag acts on the source only. The destination is built with 0, so Cb ends in plane 1 and
  // Cr in plane 2 for both source orders, provided the flag matches the source.
  const SrcPlanes s(src, srcPitch, swap);
  const DstPlanes d(dst, dstPitch, 0);
  CopyRows(CopyRow, s.p[0], s.pitch[0], d.p[0], d.pitch[0], w, h, 0);
  ForEachRow(h / 2, [&](ptrdiff_t k) {
    // Plane 0 is left out because luma was already copied above without doubling. For k = 2, row 2
    // of each chroma plane goes to rows 4 and 5.
    for (int p = 1; p <= 2; ++p)
      DoubleRow(s.Row(p, k), d.Row(p, 2 * k), d.Row(p, 2 * k + 1), w / 2);
  });
}

// ---- 4:2:0 re-layout ----------------------------------------------------------------------------

// A luma row copied by the driver itself: 64-byte steps, then the remaining bytes.
void LumaRow(const uint8_t* s, uint8_t* d, ptrdiff_t n) {
  // With 64 as the only step, the lambda can ignore its size argument. Up to 63 bytes a row are
  // left for the byte loop: n = 100 gives one block and 36 single bytes.
  const ptrdiff_t done =
      StepList<64>::Walk(n, [&](auto, ptrdiff_t x) { StoreRun<64>(d + x, LoadRun<64>(s + x)); });
  for (ptrdiff_t i = done; i < n; ++i) d[i] = s[i];
}
// Writes just the first w bytes of each destination row, so the padding between w and the pitch dp
// keeps its contents.
void LumaRows(const uint8_t* s, int32_t sp, uint8_t* d, int32_t dp, int32_t w, int32_t h) {
  ForEachRow(h, [&](ptrdiff_t y) { LumaRow(RowAt(s, y, sp), RowAt(d, y, dp), w); });
}

// Cb (even bytes) to plane 1 and Cr (odd bytes) to plane 2, like YCbCr420P2P3Driver: the
// destination is in Y, Cb, Cr order whatever the name says.
void YCbCr420ToYCrCb420P2P3Driver(const uint8_t* luma, int32_t lumaPitch, const uint8_t* chroma,
                                  int32_t chromaPitch, uint8_t* const* dst, const int32_t* dstPitch,
                                  int32_t w, int32_t h) {
  const DstPlanes d(dst, dstPitch, 0);
  LumaRows(luma, lumaPitch, d.p[0], d.pitch[0], w, h);
  // Chroma keeps its height here, so source row k maps to row k of both planes, without the row
  // doubling of the 4:2:2 drivers.
  ForEachRow(h / 2, [&](ptrdiff_t k) {
    SplitRow<Steps32>(RowAt(chroma, k, chromaPitch), d.Row(1, k), d.Row(2, k), w / 2);
  });
}

// Gives the same bytes as YCbCr420ToYCrCb420P2P3Driver for the same arguments; what differs is the
// luma copy routine and the list of chroma block sizes.
void YCbCr420P2P3Driver(const uint8_t* luma, int32_t lumaPitch, const uint8_t* chroma,
                        int32_t chromaPitch, uint8_t* const* dst, const int32_t* dstPitch,
                        int32_t w, int32_t h) {
  const DstPlanes d(dst, dstPitch, 0);
  CopyRows(CopyRow, luma, lumaPitch, d.p[0], d.pitch[0], w, h, 0);
  ForEachRow(h / 2, [&](ptrdiff_t k) {
    SplitRow<Steps32_16_8>(RowAt(chroma, k, chromaPitch), d.Row(1, k), d.Row(2, k), w / 2);
  });
}

// The reverse of YCbCr420P2P3Driver: plane 1 supplies the even chroma bytes and plane 2 the odd
// ones, so a split followed by this merge restores the interleaved rows.
void YCbCr420P3P2Driver(const uint8_t* const* src, const int32_t* srcPitch, uint8_t* luma,
                        int32_t lumaPitch, uint8_t* chroma, int32_t chromaPitch, int32_t w,
                        int32_t h) {
  const SrcPlanes s(src, srcPitch, 0);
  CopyRows(CopyRow, s.p[0], s.pitch[0], luma, lumaPitch, w, h, 0);
  ForEachRow(h / 2, [&](ptrdiff_t k) {
    InterleaveRow<Steps32_16>(s.Row(1, k), s.Row(2, k), RowAt(chroma, k, chromaPitch), w / 2);
  });
}

// Y, Cr, Cb planes: even bytes from plane 2 (Cb), odd bytes from plane 1 (Cr).
void YCrCb420ToYCbCr420P3P2Driver(const uint8_t* const* src, const int32_t* srcPitch, uint8_t* luma,
                                  int32_t lumaPitch, uint8_t* chroma, int32_t chromaPitch,
                                  int32_t w, int32_t h) {
  // As in CrFirstPlanesToPacked, the planes stay in the caller's order and the exchange lies in
  // the argument order of InterleaveRow, whose first row goes to the even bytes. Swapping in both
  // places would give Cr, Cb pairs.
  const SrcPlanes s(src, srcPitch, 0);
  LumaRows(s.p[0], s.pitch[0], luma, lumaPitch, w, h);
  ForEachRow(h / 2, [&](ptrdiff_t k) {
    InterleaveRow<Steps16>(s.Row(2, k), s.Row(1, k), RowAt(chroma, k, chromaPitch), w / 2);
  });
}

// The steps of moxiYCbCr420ToYCbCr422_8u_P3R (swap 0) and moxiYCrCb420ToYCbCr422_8u_P3R (1).
MoxResult YCbCr420ToYCbCr422P3Entry(const Mox8u* const src[3], const int srcPitch[3],
                                    Mox8u* const dst[3], const int dstPitch[3],
                                    MoxImageSize regionSize, int32_t swap) {
  // The order of the checks decides which error is returned when several apply, so moving them
  // changes what callers see. The if treats r as a truth value and relies on moxOk being zero.
  if (MoxResult r = FirstFailure(NullCheck(srcPitch, dstPitch), PlanesCheck(src, 3),
                                 PlanesCheck(dst, 3), RuleCheck(Rule::A, regionSize)))
    return r;
  // The drivers work on the reduced size, not on regionSize, and the rule named here has to be the
  // one that was checked above.
  const MoxImageSize k = Reduced(Rule::A, regionSize);
  YCbCr420ToYCbCr422P3Driver(src, srcPitch, dst, dstPitch, k.width, k.height, swap);
  return moxOk;
}

}  // namespace
}  // namespace layout
}  // namespace mox

using namespace mox;
using namespace mox::layout;

// The destination holds two bytes for each pixel, so a row of w = 8 takes 16 bytes and dstPitch
// has to leave room for them.
MoxResult mox::impl::moxiYCbCr420ToCbYCr422_8u_P2C2R(const Mox8u* srcLuma, int srcLumaPitch,
                                                     const Mox8u* srcChroma, int srcChromaPitch,
                                                     Mox8u* dst, int dstPitch,
                                                     MoxImageSize regionSize) {
  if (MoxResult r =
          FirstFailure(NullCheck(srcLuma, srcChroma, dst), RuleCheck(Rule::A, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::A, regionSize);
  YCbCr420ToCbYCr422P2C2Driver(srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst, dstPitch,
                               k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr420ToYCbCr422_8u_P2C2R(const Mox8u* srcLuma, int srcLumaPitch,
                                                     const Mox8u* srcChroma, int srcChromaPitch,
                                                     Mox8u* dst, int dstPitch,
                                                     MoxImageSize regionSize) {
  if (MoxResult r =
          FirstFailure(NullCheck(srcLuma, srcChroma, dst), RuleCheck(Rule::A, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::A, regionSize);
  YCbCr420ToYCbCr422P2C2Driver(srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst, dstPitch,
                               k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr420ToYCbCr422_8u_P2P3R(const Mox8u* srcLuma, int srcLumaPitch,
                                                     const Mox8u* srcChroma, int srcChromaPitch,
                                                     Mox8u* const dst[3], const int dstPitch[3],
                                                     MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(srcLuma, srcChroma, dstPitch), PlanesCheck(dst, 3),
                                 RuleCheck(Rule::A, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::A, regionSize);
  YCbCr420ToYCbCr422P2P3Driver(srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst, dstPitch,
                               k.width, k.height);
  return moxOk;
}

// Shares its checks and driver with moxiYCrCb420ToYCbCr422_8u_P3R; the last argument is the sole
// difference.
MoxResult mox::impl::moxiYCbCr420ToYCbCr422_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox8u* const dst[3], const int dstPitch[3],
                                                   MoxImageSize regionSize) {
  return YCbCr420ToYCbCr422P3Entry(src, srcPitch, dst, dstPitch, regionSize, 0);
}

MoxResult mox::impl::moxiYCrCb420ToYCbCr422_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox8u* const dst[3], const int dstPitch[3],
                                                   MoxImageSize regionSize) {
  // Flag 1 makes src[2] the source of dst[1] and src[1] the source of dst[2], which turns Cr-first
  // input into Cb-first output.
  return YCbCr420ToYCbCr422P3Entry(src, srcPitch, dst, dstPitch, regionSize, 1);
}

// Rule T: the luma, chroma and plane-array pointers (and the pitch array), then W or H below 1,
// then the three destination planes, then W or H below 2.
MoxResult mox::impl::moxiYCbCr420ToYCrCb420_8u_P2P3R(const Mox8u* srcLuma, int srcLumaPitch,
                                                     const Mox8u* srcChroma, int srcChromaPitch,
                                                     Mox8u* const dst[3], const int dstPitch[3],
                                                     MoxImageSize regionSize) {
  // The size is passed in unreduced because its two tests surround the plane test. With dst[1]
  // null, a width of 0 reports the size error, but a width of 1 reports the null plane.
  if (MoxResult r = TwoStepChecks(NullCheck(srcLuma, srcChroma, dst, dstPitch), regionSize,
                                  PlanesCheck(dst, 3)))
    return r;
  // Rule T here matches the two-step checks above; the neighbouring entry points pair Rule::A with
  // FirstFailure instead.
  const MoxImageSize k = Reduced(Rule::T, regionSize);
  YCbCr420ToYCrCb420P2P3Driver(srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst, dstPitch,
                               k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr420_8u_P2P3R(const Mox8u* srcLuma, int srcLumaPitch,
                                           const Mox8u* srcChroma, int srcChromaPitch,
                                           Mox8u* const dst[3], const int dstPitch[3],
                                           MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(srcLuma, srcChroma, dstPitch), PlanesCheck(dst, 3),
                                 RuleCheck(Rule::A, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::A, regionSize);
  // Same conversion as moxiYCbCr420ToYCrCb420_8u_P2P3R, but kept on its own driver and on Rule::A,
  // so the two can report different errors for the same bad arguments.
  YCbCr420P2P3Driver(srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst, dstPitch, k.width,
                     k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr420_8u_P3P2R(const Mox8u* const src[3], const int srcPitch[3],
                                           Mox8u* dstLuma, int dstLumaPitch, Mox8u* dstChroma,
                                           int dstChromaPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(srcPitch, dstLuma, dstChroma), PlanesCheck(src, 3),
                                 RuleCheck(Rule::A, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::A, regionSize);
  YCbCr420P3P2Driver(src, srcPitch, dstLuma, dstLumaPitch, dstChroma, dstChromaPitch, k.width,
                     k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCrCb420ToYCbCr420_8u_P3P2R(const Mox8u* const src[3],
                                                     const int srcPitch[3], Mox8u* dstLuma,
                                                     int dstLumaPitch, Mox8u* dstChroma,
                                                     int dstChromaPitch, MoxImageSize regionSize) {
  // The two output pointers are tested together with the pitch array, ahead of the source planes
  // and the size, so a null output is reported first.
  if (MoxResult r = FirstFailure(NullCheck(srcPitch, dstLuma, dstChroma), PlanesCheck(src, 3),
                                 RuleCheck(Rule::A, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::A, regionSize);
  YCrCb420ToYCbCr420P3P2Driver(src, srcPitch, dstLuma, dstLumaPitch, dstChroma, dstChromaPitch,
                               k.width, k.height);
  return moxOk;
}

// One implementation for both code paths (layout_entry.h).
MoxResult mox::impl::moxiYCrCb420ToCbYCr422_8u_P3C2R(const Mox8u* const src[3],
                                                     const int srcPitch[3], Mox8u* dst,
                                                     int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(srcPitch, dst), PlanesCheck(src, 3),
                                 RuleCheck(Rule::A, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::A, regionSize);
  // The choice between streaming and plain stores is made inside the driver from the reduced
  // height, the pitches and dst; nothing about it is visible to the caller in the result bytes.
  YCrCb420ToCbYCr422P3C2Driver(src, srcPitch, dst, dstPitch, k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCrCb420ToYCbCr422_8u_P3C2R(const Mox8u* const src[3],
                                                     const int srcPitch[3], Mox8u* dst,
                                                     int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(srcPitch, dst), PlanesCheck(src, 3),
                                 RuleCheck(Rule::A, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::A, regionSize);
  // Takes the same arguments and checks as moxiYCrCb420ToCbYCr422_8u_P3C2R; only the byte order
  // within the packed row and the store choice differ.
  YCrCb420ToYCbCr422P3C2Driver(src, srcPitch, dst, dstPitch, k.width, k.height);
  return moxOk;
}
