// Packed 4:2:2 reordering, splitting, merging and luma extraction: every output byte is a copy
// of one input byte of the same row.
#include "frame/impl.h"
#include "lumachroma/layout/layout_entry.h"
#include "lumachroma/layout/layout_rows.h"

namespace mox {
namespace layout {
namespace {

// Byte maps of the packed reorders within each 4-byte group: output byte k = input byte m(k).
constexpr simd::ByteMask kSwapWordBytes = {{1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14}};
constexpr simd::ByteMask kSwapChroma = {{0, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13}};
// Even bytes of 16 into the low 8.
constexpr simd::ByteMask kEvenByteShuffle = {
    {0, 2, 4, 6, 8, 10, 12, 14, -128, -128, -128, -128, -128, -128, -128, -128}};

using Steps32 = StepList<32>;
using Steps32_16_8 = StepList<32, 16, 8>;
using Steps32_16 = StepList<32, 16>;
using Steps16_8 = StepList<16, 8>;

// ---- reorders ---------------------------------------------------------------------------------

template <const simd::ByteMask& M, class StepsT, St S>
void ReorderRow(const uint8_t* s, uint8_t* d, ptrdiff_t w) {
  const __m128i m = simd::LoadMask(M);
  const ptrdiff_t done = StepsT::Walk(w, [&](auto units, ptrdiff_t x) {
    constexpr int N = decltype(units)::value;
    StoreRun<2 * N, S>(d + 2 * x, ShuffleRun(LoadRun<2 * N>(s + 2 * x), m));
  });
  for (ptrdiff_t i = done / 2; i < w / 2; ++i)
    for (int k = 0; k < 4; ++k) d[4 * i + k] = s[4 * i + M.b[k]];
}

// Whether a reorder may stream its rows (by PackedStreams).
enum class Streaming { Never, WhenLarge };

template <const simd::ByteMask& M, class StepsT, Streaming Policy>
void ReorderDriver(const uint8_t* src, int32_t srcPitch, uint8_t* dst, int32_t dstPitch, int32_t w,
                   int32_t h) {
  const bool stream = Policy == Streaming::WhenLarge &&
                      PackedStreams(PitchSumTimes(h, srcPitch, dstPitch), dst, dstPitch);
  StreamOrPlain(stream, [&](auto store) {
    ForEachRow(h, [&](ptrdiff_t y) {
      ReorderRow<M, StepsT, decltype(store)::value>(RowAt(src, y, srcPitch),
                                                    RowAt(dst, y, dstPitch), w);
    });
  });
}

void CbYCr422ToYCbCr422C2Driver(const uint8_t* src, int32_t srcPitch, uint8_t* dst,
                                int32_t dstPitch, int32_t w, int32_t h) {
  ReorderDriver<kSwapWordBytes, Steps32, Streaming::Never>(src, srcPitch, dst, dstPitch, w, h);
}
void YCbCr422ToCbYCr422C2Driver(const uint8_t* src, int32_t srcPitch, uint8_t* dst,
                                int32_t dstPitch, int32_t w, int32_t h) {
  ReorderDriver<kSwapWordBytes, Steps32, Streaming::WhenLarge>(src, srcPitch, dst, dstPitch, w, h);
}
void YCbCr422ToYCrCb422C2Driver(const uint8_t* src, int32_t srcPitch, uint8_t* dst,
                                int32_t dstPitch, int32_t w, int32_t h) {
  ReorderDriver<kSwapChroma, Steps32_16_8, Streaming::WhenLarge>(src, srcPitch, dst, dstPitch, w,
                                                                 h);
}

// ---- splits -----------------------------------------------------------------------------------

// Packed rows to three planes: luma to plane 0, the first chroma byte of each group to plane 1,
// the second to plane 2 (after the exchange that `swap` asks for). The aligned form loads the
// packed rows and stores the luma rows with aligned accesses (W a multiple of 16).
template <PackedOrder Order, simd::Alignment A>
void SplitDriver(const uint8_t* src, int32_t srcPitch, uint8_t* const* dst, const int32_t* dstPitch,
                 int32_t w, int32_t h, int32_t swap) {
  constexpr St kLumaStore = A == simd::kAligned ? St::Aligned : St::Plain;
  const DstPlanes d(dst, dstPitch, swap);
  ForEachRow(h, [&](ptrdiff_t y) {
    PackedToPlanesRow<Order, Steps32_16_8, kLumaStore, St::Plain, A>(
        RowAt(src, y, srcPitch), d.Row(0, y), ChromaToPlanes{d.Row(1, y), d.Row(2, y)}, w);
  });
}

void CbYCr422ToYCbCr422C2P3Driver(const uint8_t* src, int32_t srcPitch, uint8_t* const* dst,
                                  const int32_t* dstPitch, int32_t w, int32_t h) {
  SplitDriver<PackedOrder::ChromaFirst, simd::kUnaligned>(src, srcPitch, dst, dstPitch, w, h, 0);
}
// The YCbCr422 and YCrCb422 splits are one driver; the flag places the chroma.
void YCbCr422C2P3Driver(const uint8_t* src, int32_t srcPitch, uint8_t* const* dst,
                        const int32_t* dstPitch, int32_t w, int32_t h, int32_t swap) {
  SplitDriver<PackedOrder::LumaFirst, simd::kUnaligned>(src, srcPitch, dst, dstPitch, w, h, swap);
}
void YCbCr422C2P3AlignedDriver(const uint8_t* src, int32_t srcPitch, uint8_t* const* dst,
                               const int32_t* dstPitch, int32_t w, int32_t h, int32_t swap) {
  SplitDriver<PackedOrder::LumaFirst, simd::kAligned>(src, srcPitch, dst, dstPitch, w, h, swap);
}

// The packed alignment test: src, srcPitch, dst[0], dstPitch[0] and the reduced W multiples of 16.
bool PackedAligned(const uint8_t* src, int32_t srcPitch, uint8_t* const* dst,
                   const int32_t* dstPitch, int32_t w) {
  return simd::AllAligned16(src, srcPitch, dst[0], dstPitch[0], w);
}

// ---- merges -----------------------------------------------------------------------------------

// Planes (Y, first chroma, second chroma as `c1`, `c2` name them) to packed rows.
template <PackedOrder Order, class StepsT, St S, simd::Alignment Loads>
void MergeDriver(const uint8_t* const* src, const int32_t* srcPitch, int c1, int c2, uint8_t* dst,
                 int32_t dstPitch, int32_t w, int32_t h) {
  const SrcPlanes s(src, srcPitch, 0);
  ForEachRow(h, [&](ptrdiff_t y) {
    PlanesToPackedRow<Order, StepsT, S, Loads>(
        s.Row(0, y), ChromaFromPlanes{s.Row(c1, y), s.Row(c2, y)}, RowAt(dst, y, dstPitch), w);
  });
}

// P1, Y0, P2, Y1. Aligned luma loads and output stores when srcPitch[0], srcPitch[1], dstPitch,
// dst and src[0] are multiples of 16 and srcPitch[2], src[1], src[2] multiples of 8.
void YCbCr422ToCbYCr422P3C2Driver(const uint8_t* const* src, const int32_t* srcPitch, uint8_t* dst,
                                  int32_t dstPitch, int32_t w, int32_t h) {
  const auto m8 = [](auto v) { return (simd::AlignBits(v) & 7) == 0; };
  const bool aligned = simd::AllAligned16(srcPitch[0], srcPitch[1], dstPitch, dst, src[0]) &&
                       m8(ptrdiff_t{srcPitch[2]}) && m8(src[1]) && m8(src[2]);
  if (aligned)
    MergeDriver<PackedOrder::ChromaFirst, Steps16_8, St::Aligned, simd::kAligned>(
        src, srcPitch, 1, 2, dst, dstPitch, w, h);
  else
    MergeDriver<PackedOrder::ChromaFirst, Steps16_8, St::Plain, simd::kUnaligned>(
        src, srcPitch, 1, 2, dst, dstPitch, w, h);
}

// Y0, P2, Y1, P1; streams by PackedStreams.
void YCbCr422ToYCrCb422P3C2Driver(const uint8_t* const* src, const int32_t* srcPitch, uint8_t* dst,
                                  int32_t dstPitch, int32_t w, int32_t h) {
  const int64_t pitchSumTimesH = PitchSumTimes(h, srcPitch[0], srcPitch[1], srcPitch[2], dstPitch);
  StreamOrPlain(PackedStreams(pitchSumTimesH, dst, dstPitch), [&](auto store) {
    MergeDriver<PackedOrder::LumaFirst, Steps32_16, decltype(store)::value, simd::kUnaligned>(
        src, srcPitch, 2, 1, dst, dstPitch, w, h);
  });
}

// Y0, P1, Y1, P2; each row picks aligned luma loads and output stores when its luma and output
// addresses are both multiples of 16.
void YCbCr422P3C2Driver(const uint8_t* const* src, const int32_t* srcPitch, uint8_t* dst,
                        int32_t dstPitch, int32_t w, int32_t h) {
  const SrcPlanes s(src, srcPitch, 0);
  ForEachRow(h, [&](ptrdiff_t y) {
    const uint8_t* luma = s.Row(0, y);
    uint8_t* out = RowAt(dst, y, dstPitch);
    const ChromaFromPlanes c{s.Row(1, y), s.Row(2, y)};
    if (simd::AllAligned16(luma, out))
      PlanesToPackedRow<PackedOrder::LumaFirst, Steps16_8, St::Aligned, simd::kAligned>(luma, c,
                                                                                        out, w);
    else
      PlanesToPackedRow<PackedOrder::LumaFirst, Steps16_8, St::Plain, simd::kUnaligned>(luma, c,
                                                                                        out, w);
  });
}

// ---- grey -------------------------------------------------------------------------------------

// Output byte x = input byte 2x for x < count (a multiple of 4): 16 pixels with one byte shuffle
// per 16 source bytes, then 8, then groups of 4.
void YCbCr422ToGrayRow(const uint8_t* s, uint8_t* d, ptrdiff_t count) {
  const __m128i m = simd::LoadMask(kEvenByteShuffle);
  const ptrdiff_t done = Steps<16, 8>(count, [&](auto units, ptrdiff_t x) {
    if constexpr (decltype(units)::value == 16) {
      const __m128i a = _mm_shuffle_epi8(simd::Load16(s + 2 * x), m);
      const __m128i b = _mm_shuffle_epi8(simd::Load16(s + 2 * x + 16), m);
      simd::Store16(d + x, _mm_unpacklo_epi64(a, b));
    } else {
      simd::Store8(d + x, _mm_shuffle_epi8(simd::Load16(s + 2 * x), m));
    }
  });
  for (ptrdiff_t x = done; x < count; ++x) d[x] = s[2 * x];
}

// The steps of moxiYCbCr422_8u_C2P3R (swap 0) and moxiYCrCb422ToYCbCr422_8u_C2P3R (1): the driver
// by the packed alignment test.
MoxResult YCbCr422C2P3Entry(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                            const int dstPitch[3], MoxImageSize regionSize, int32_t swap) {
  if (MoxResult r = FirstFailure(NullCheck(src, dstPitch), PlanesCheck(dst, 3),
                                 RuleCheck(Rule::K, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::K, regionSize);
  if (PackedAligned(src, srcPitch, dst, dstPitch, k.width))
    YCbCr422C2P3AlignedDriver(src, srcPitch, dst, dstPitch, k.width, k.height, swap);
  else
    YCbCr422C2P3Driver(src, srcPitch, dst, dstPitch, k.width, k.height, swap);
  return moxOk;
}

}  // namespace
}  // namespace layout
}  // namespace mox

using namespace mox;
using namespace mox::layout;

MoxResult mox::impl::moxiCbYCr422ToYCbCr422_8u_C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                   int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), RuleCheck(Rule::K, regionSize))) return r;
  const MoxImageSize k = Reduced(Rule::K, regionSize);
  CbYCr422ToYCbCr422C2Driver(src, srcPitch, dst, dstPitch, k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr422ToCbYCr422_8u_C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                   int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), RuleCheck(Rule::K, regionSize))) return r;
  const MoxImageSize k = Reduced(Rule::K, regionSize);
  YCbCr422ToCbYCr422C2Driver(src, srcPitch, dst, dstPitch, k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr422ToYCrCb422_8u_C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                   int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), RuleCheck(Rule::E, regionSize))) return r;
  const MoxImageSize k = Reduced(Rule::E, regionSize);
  YCbCr422ToYCrCb422C2Driver(src, srcPitch, dst, dstPitch, k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiCbYCr422ToYCbCr422_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                     Mox8u* const dst[3], const int dstPitch[3],
                                                     MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dstPitch), PlanesCheck(dst, 3),
                                 RuleCheck(Rule::K, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::K, regionSize);
  CbYCr422ToYCbCr422C2P3Driver(src, srcPitch, dst, dstPitch, k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr422_8u_C2P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                           const int dstPitch[3], MoxImageSize regionSize) {
  return YCbCr422C2P3Entry(src, srcPitch, dst, dstPitch, regionSize, 0);
}

MoxResult mox::impl::moxiYCrCb422ToYCbCr422_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                     Mox8u* const dst[3], const int dstPitch[3],
                                                     MoxImageSize regionSize) {
  return YCbCr422C2P3Entry(src, srcPitch, dst, dstPitch, regionSize, 1);
}

MoxResult mox::impl::moxiYCbCr422ToCbYCr422_8u_P3C2R(const Mox8u* const src[3],
                                                     const int srcPitch[3], Mox8u* dst,
                                                     int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(dst, srcPitch), PlanesCheck(src, 3),
                                 RuleCheck(Rule::K, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::K, regionSize);
  YCbCr422ToCbYCr422P3C2Driver(src, srcPitch, dst, dstPitch, k.width, k.height);
  return MultipleResult(regionSize, 2, 1);
}

MoxResult mox::impl::moxiYCbCr422ToYCrCb422_8u_P3C2R(const Mox8u* const src[3],
                                                     const int srcPitch[3], Mox8u* dst,
                                                     int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(dst, srcPitch), PlanesCheck(src, 3),
                                 RuleCheck(Rule::E, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::E, regionSize);
  YCbCr422ToYCrCb422P3C2Driver(src, srcPitch, dst, dstPitch, k.width, k.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr422_8u_P3C2R(const Mox8u* const src[3], const int srcPitch[3],
                                           Mox8u* dst, int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(dst, srcPitch), PlanesCheck(src, 3),
                                 RuleCheck(Rule::K, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::K, regionSize);
  YCbCr422P3C2Driver(src, srcPitch, dst, dstPitch, k.width, k.height);
  return moxOk;
}

// One implementation for both code paths (layout_entry.h).
// The row kernel takes the pixels in groups of 4; the entry point writes the
// last one to three pixels of each row itself (an odd last pixel from byte 2W - 2).
MoxResult mox::impl::moxiYCbCr422ToGray_8u_C2C1R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                 int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), RuleCheck(Rule::Y, regionSize))) return r;
  const int32_t w = regionSize.width, count = w & ~3;
  ForEachRow(regionSize.height, [&](ptrdiff_t y) {
    const uint8_t* s = RowAt(src, y, srcPitch);
    uint8_t* d = RowAt(dst, y, dstPitch);
    YCbCr422ToGrayRow(s, d, count);
    for (ptrdiff_t x = count; x < w; ++x) d[x] = s[2 * x];
  });
  return moxOk;
}
