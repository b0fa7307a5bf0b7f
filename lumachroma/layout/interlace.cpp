// Field-wise (interlaced) resampling between 4:2:2 and 4:2:0. Even image rows are the top field
// and odd rows the bottom field; every output chroma row is a weighted mean of chroma rows of its
// own field, so the fields never mix. Luma passes unchanged.
//
// Down (4:2:2 to 4:2:0), weights in quarters, group g of source rows 4g..4g+3:
//   O[2g] = (3 C[4g] + C[4g+2] + 2) >> 2,   O[2g+1] = (C[4g+1] + 3 C[4g+3] + 2) >> 2.
// Up (4:2:0 to 4:2:2), weights in eighths: O[0] = C[0], O[1] = C[1], O[h-2] = C[h/2-2],
// O[h-1] = C[h/2-1], and group k (source rows 2k..2k+3, output rows 4k+2..4k+5, k up to h/4-2):
//   O[4k+2] = (5 C[2k] + 3 C[2k+2] + 4) >> 3,   O[4k+3] = (7 C[2k+1] + C[2k+3] + 4) >> 3,
//   O[4k+4] = (C[2k] + 7 C[2k+2] + 4) >> 3,     O[4k+5] = (3 C[2k+1] + 5 C[2k+3] + 4) >> 3.
// Weights sum to 4 (8), so nothing clamps. The vector steps interleave the bytes of the two rows
// and multiply them with byte weight pairs (pmaddubsw), add the rounding term, shift and pack:
// exact integer arithmetic, the same bytes as the scalar columns.
#include <emmintrin.h>
#include <tmmintrin.h>

#include <type_traits>

#include "common/rows.h"
#include "common/simd.h"
#include "frame/impl.h"
#include "lumachroma/layout/copies.h"
#include "lumachroma/layout/layout_entry.h"

namespace mox {
namespace layout {
namespace {

using PlaneCopy = MoxResult (*)(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t);

// The alignment of a vector step's loads or stores as a type, for the generic lambdas that run the
// aligned or the unaligned form of a loop.
using AlignedTag = std::integral_constant<simd::Alignment, simd::kAligned>;
using UnalignedTag = std::integral_constant<simd::Alignment, simd::kUnaligned>;

// (w0 a + w1 b + round) >> shift for the bytes of two rows given as interleaved pairs a, b.
template <int Round, int Shift>
inline __m128i WeighPairs(__m128i pairs, __m128i weights) {
  const __m128i v = _mm_add_epi16(_mm_maddubs_epi16(pairs, weights), simd::Set16(Round));
  return _mm_srli_epi16(v, Shift);
}
// 16 weighted means of rows a (weight w0) and b (weight w1).
template <int Round, int Shift>
inline __m128i Weigh16(__m128i a, __m128i b, __m128i weights) {
  return _mm_packus_epi16(WeighPairs<Round, Shift>(_mm_unpacklo_epi8(a, b), weights),
                          WeighPairs<Round, Shift>(_mm_unpackhi_epi8(a, b), weights));
}
// 8 weighted means (low 8 bytes of a and b) in the low 8 bytes.
template <int Round, int Shift>
inline __m128i Weigh8(__m128i a, __m128i b, __m128i weights) {
  const __m128i v = WeighPairs<Round, Shift>(_mm_unpacklo_epi8(a, b), weights);
  return _mm_packus_epi16(v, v);
}

inline uint8_t Down(unsigned major, unsigned minor) {
  return uint8_t((3 * major + minor + 2) >> 2);
}
inline uint8_t Up(unsigned wa, unsigned a, unsigned wb, unsigned b) {
  return uint8_t((wa * a + wb * b + 4) >> 3);
}

// ---- 4:2:2 to 4:2:0 -----------------------------------------------------------------------

// Cb, Y0, Cr, Y1 of 8 pixels to 8 luma bytes, then 4 Cb and 4 Cr bytes.
alignas(16) constexpr simd::ByteMask kCbYCrSplit = {
    {1, 3, 5, 7, 9, 11, 13, 15, 0, 4, 8, 12, 2, 6, 10, 14}};

template <simd::Alignment Loads>
void CbYCrDownGroups(const uint8_t* src, int32_t sp, uint8_t* const* dst, const int32_t* dp,
                     int32_t w, int32_t h) {
  const __m128i weights = simd::SetPair16(3 | (1 << 8), 3 | (1 << 8));
  ForEachRow(h / 4, [&](ptrdiff_t g) {
    const uint8_t* s[4];
    uint8_t* y[4];
    for (int r = 0; r < 4; ++r) {
      s[r] = RowAt(src, 4 * g + r, sp);
      y[r] = RowAt(dst[0], 4 * g + r, dp[0]);
    }
    uint8_t* cb[2] = {RowAt(dst[1], 2 * g, dp[1]), RowAt(dst[1], 2 * g + 1, dp[1])};
    uint8_t* cr[2] = {RowAt(dst[2], 2 * g, dp[2]), RowAt(dst[2], 2 * g + 1, dp[2])};
    ptrdiff_t x = 0;  // pixel
    auto step = [&](auto pixels) {
      constexpr int N = decltype(pixels)::value;
      __m128i v[4];
      for (int r = 0; r < 4; ++r) {
        v[r] = simd::Shuffle(N == 8 ? simd::Load16<Loads>(s[r] + 2 * x) : simd::Load8(s[r] + 2 * x),
                             kCbYCrSplit);
        simd::StoreN<N>(y[r] + x, v[r]);
      }
      const __m128i even = WeighPairs<2, 2>(_mm_unpackhi_epi8(v[0], v[2]), weights);
      const __m128i odd = WeighPairs<2, 2>(_mm_unpackhi_epi8(v[3], v[1]), weights);
      const __m128i e = _mm_packus_epi16(even, even), o = _mm_packus_epi16(odd, odd);
      simd::StoreN<N / 2>(cb[0] + x / 2, e);
      simd::StoreN<N / 2>(cr[0] + x / 2, _mm_srli_si128(e, 4));
      simd::StoreN<N / 2>(cb[1] + x / 2, o);
      simd::StoreN<N / 2>(cr[1] + x / 2, _mm_srli_si128(o, 4));
    };
    for (; x + 8 <= (w & ~15); x += 8) step(std::integral_constant<int, 8>());
    if (w & 8) {
      step(std::integral_constant<int, 4>());
      x += 4;
    }
    for (; x < w; x += 2) {
      for (int r = 0; r < 4; ++r) {
        y[r][x] = s[r][2 * x + 1];
        y[r][x + 1] = s[r][2 * x + 3];
      }
      for (int c = 0; c < 2; ++c) {
        uint8_t* const* out = c ? cr : cb;
        out[0][x / 2] = Down(s[0][2 * x + 2 * c], s[2][2 * x + 2 * c]);
        out[1][x / 2] = Down(s[3][2 * x + 2 * c], s[1][2 * x + 2 * c]);
      }
    }
  });
}

// Aligned loads when the source and its pitch allow.
void CbYCr422ToYCbCr420InterlaceC2P3Driver(const uint8_t* src, int32_t sp, uint8_t* const* dst,
                                           const int32_t* dp, int32_t w, int32_t h) {
  (simd::AllAligned16(src, sp) ? CbYCrDownGroups<simd::kAligned>
                               : CbYCrDownGroups<simd::kUnaligned>)(src, sp, dst, dp, w, h);
}

// 16 columns of both output rows of a group.
template <simd::Alignment Loads, simd::Alignment Store2>
inline void PlaneDown16(const uint8_t* const* s, uint8_t* d0, uint8_t* d1, ptrdiff_t x,
                        __m128i wts) {
  const __m128i r0 = simd::Load16<Loads>(s[0] + x), r1 = simd::Load16<Loads>(s[1] + x);
  const __m128i r2 = simd::Load16<Loads>(s[2] + x), r3 = simd::Load16<Loads>(s[3] + x);
  simd::Store16<simd::kAligned>(d0 + x, Weigh16<2, 2>(r0, r2, wts));
  simd::Store16<Store2>(d1 + x, Weigh16<2, 2>(r3, r1, wts));
}

void PlaneDownGroups(const uint8_t* src, int32_t sp, uint8_t* dst, int32_t dp, ptrdiff_t n,
                     int32_t h) {
  const __m128i wts = simd::SetPair16(3 | (1 << 8), 3 | (1 << 8));
  ForEachRow(h / 4, [&](ptrdiff_t g) {
    const uint8_t* s[4];
    for (int r = 0; r < 4; ++r) s[r] = RowAt(src, 4 * g + r, sp);
    uint8_t* d0 = RowAt(dst, 2 * g, dp);
    uint8_t* d1 = RowAt(dst, 2 * g + 1, dp);
    auto single = [&](ptrdiff_t x) {
      d0[x] = Down(s[0][x], s[2][x]);
      d1[x] = Down(s[3][x], s[1][x]);
    };
    ptrdiff_t x = 0;
    for (; x < n && (simd::AlignBits(d0 + x) & 15) != 0; ++x) single(x);
    if (x + 16 <= n) {
      const bool al = simd::AllAligned16(s[0] + x, sp);
      const bool as = simd::AllAligned16(dp);
      auto blocks = [&](auto loads, auto store2) {
        for (; x + 16 <= n; x += 16)
          PlaneDown16<decltype(loads)::value, decltype(store2)::value>(s, d0, d1, x, wts);
      };
      if (al)
        as ? blocks(AlignedTag(), AlignedTag()) : blocks(AlignedTag(), UnalignedTag());
      else
        as ? blocks(UnalignedTag(), AlignedTag()) : blocks(UnalignedTag(), UnalignedTag());
    }
    if (x + 8 <= n) {
      simd::Store8(d0 + x, Weigh8<2, 2>(simd::Load8(s[0] + x), simd::Load8(s[2] + x), wts));
      simd::Store8(d1 + x, Weigh8<2, 2>(simd::Load8(s[3] + x), simd::Load8(s[1] + x), wts));
      x += 8;
    }
    for (; x < n; ++x) single(x);
  });
}

// The planar driver of a code path: the luma by that path's plane copy, then Cb, then Cr.
template <PlaneCopy Copy>
void YCbCr422To420InterlaceP3Driver(const uint8_t* const* src, const int32_t* sp,
                                    uint8_t* const* dst, const int32_t* dp, int32_t w, int32_t h) {
  Copy(src[0], sp[0], dst[0], dp[0], w, h);
  for (int p = 1; p <= 2; ++p) PlaneDownGroups(src[p], sp[p], dst[p], dp[p], w / 2, h);
}

// ---- 4:2:0 to 4:2:2 -----------------------------------------------------------------------

struct UpWeights {
  __m128i w53 = simd::SetPair16(5 | (3 << 8), 5 | (3 << 8));
  __m128i w17 = simd::SetPair16(1 | (7 << 8), 1 | (7 << 8));
};

// The four output rows of group k for one chroma column, from source rows c[0..3] = 2k..2k+3.
inline void UpColumn(const uint8_t* const* c, uint8_t* const* o, ptrdiff_t x) {
  o[0][x] = Up(5, c[0][x], 3, c[2][x]);
  o[1][x] = Up(7, c[1][x], 1, c[3][x]);
  o[2][x] = Up(1, c[0][x], 7, c[2][x]);
  o[3][x] = Up(3, c[1][x], 5, c[3][x]);
}

template <simd::Alignment Loads, simd::Alignment Stores>
inline void PlaneUp16(const uint8_t* const* c, uint8_t* const* o, ptrdiff_t x, const UpWeights& w) {
  const __m128i r0 = simd::Load16<Loads>(c[0] + x), r1 = simd::Load16<Loads>(c[1] + x);
  const __m128i r2 = simd::Load16<Loads>(c[2] + x), r3 = simd::Load16<Loads>(c[3] + x);
  simd::Store16<Stores>(o[0] + x, Weigh16<4, 3>(r0, r2, w.w53));
  simd::Store16<Stores>(o[1] + x, Weigh16<4, 3>(r3, r1, w.w17));
  simd::Store16<Stores>(o[2] + x, Weigh16<4, 3>(r0, r2, w.w17));
  simd::Store16<Stores>(o[3] + x, Weigh16<4, 3>(r3, r1, w.w53));
}

template <PlaneCopy Copy>
void PlaneUp(const uint8_t* src, int32_t sp, uint8_t* dst, int32_t dp, ptrdiff_t n, int32_t h) {
  const UpWeights wts;
  Copy(src, sp, dst, dp, int32_t(n), 2);
  const bool headed = (simd::AlignBits(dst) & 3) == 0 && simd::AllAligned16(dp);
  for (ptrdiff_t k = 0; 4 * k + 2 < h - 2; ++k) {
    const uint8_t* c[4];
    uint8_t* o[4];
    for (int r = 0; r < 4; ++r) {
      c[r] = RowAt(src, 2 * k + r, sp);
      o[r] = RowAt(dst, 4 * k + 2 + r, dp);
    }
    ptrdiff_t x = 0;
    auto blocks = [&](auto loads, auto stores) {
      for (; x + 16 <= n; x += 16)
        PlaneUp16<decltype(loads)::value, decltype(stores)::value>(c, o, x, wts);
    };
    if (headed) {
      for (; x < n && (simd::AlignBits(o[0] + x) & 15) != 0; ++x) UpColumn(c, o, x);
      if (simd::AllAligned16(c[0] + x, sp))
        blocks(AlignedTag(), AlignedTag());
      else
        blocks(UnalignedTag(), AlignedTag());
    } else {
      blocks(UnalignedTag(), UnalignedTag());
    }
    for (; x < n; ++x) UpColumn(c, o, x);
  }
  Copy(RowAt(src, h / 2 - 2, sp), sp, RowAt(dst, h - 2, dp), dp, int32_t(n), 2);
}

template <PlaneCopy Copy>
void YCbCr420To422InterlaceP3Driver(const uint8_t* const* src, const int32_t* sp,
                                    uint8_t* const* dst, const int32_t* dp, int32_t w, int32_t h) {
  Copy(src[0], sp[0], dst[0], dp[0], w, h);
  for (int p = 1; p <= 2; ++p) PlaneUp<Copy>(src[p], sp[p], dst[p], dp[p], w / 2, h);
}

// Packed Cb, Y0, Cr, Y1 from the luma bytes and the Cb and Cr results (low bytes of cb, cr).
template <simd::Alignment Loads, simd::Alignment Stores>
inline void PackStep16(uint8_t* d, const uint8_t* y, __m128i cb, __m128i cr) {
  const __m128i c = _mm_unpacklo_epi8(cb, cr), l = simd::Load16<Loads>(y);
  simd::Store16<Stores>(d, _mm_unpacklo_epi8(c, l));
  simd::Store16<Stores>(d + 16, _mm_unpackhi_epi8(c, l));
}
inline void PackStep8(uint8_t* d, const uint8_t* y, __m128i cb, __m128i cr) {
  simd::Store16(d, _mm_unpacklo_epi8(_mm_unpacklo_epi8(cb, cr), simd::Load8(y)));
}
inline void PackPair(uint8_t* d, const uint8_t* y, ptrdiff_t i, uint8_t cb, uint8_t cr) {
  d[4 * i] = cb;
  d[4 * i + 1] = y[2 * i];
  d[4 * i + 2] = cr;
  d[4 * i + 3] = y[2 * i + 1];
}

// An output row whose chroma is a source row unchanged.
void PackedEdgeRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* d, ptrdiff_t w,
                   bool aligned) {
  ptrdiff_t x = 0;  // pixel
  if (aligned)
    for (; x + 16 <= w; x += 16)
      PackStep16<simd::kAligned, simd::kAligned>(d + 2 * x, y + x, simd::Load8(cb + x / 2),
                                                 simd::Load8(cr + x / 2));
  else
    for (; x + 16 <= w; x += 16)
      PackStep16<simd::kUnaligned, simd::kUnaligned>(d + 2 * x, y + x, simd::Load8(cb + x / 2),
                                                     simd::Load8(cr + x / 2));
  if (x + 8 <= w) {
    PackStep8(d + 2 * x, y + x, simd::Load4(cb + x / 2), simd::Load4(cr + x / 2));
    x += 8;
  }
  for (; x < w; x += 2) PackPair(d, y, x / 2, cb[x / 2], cr[x / 2]);
}

void YCbCr420ToCbYCr422InterlaceP3C2Driver(const uint8_t* const* src, const int32_t* sp,
                                           uint8_t* dst, int32_t dp, int32_t w, int32_t h) {
  const UpWeights wts;
  auto edge = [&](ptrdiff_t r, ptrdiff_t j) {
    const uint8_t* y = RowAt(src[0], r, sp[0]);
    uint8_t* d = RowAt(dst, r, dp);
    PackedEdgeRow(y, RowAt(src[1], j, sp[1]), RowAt(src[2], j, sp[2]), d, w,
                  simd::AllAligned16(y, d, sp[0], dp));
  };
  edge(0, 0);
  edge(1, 1);
  const bool headed = (simd::AlignBits(dst) & 3) == 0 && simd::AllAligned16(dp);
  for (ptrdiff_t k = 0; 4 * k + 2 < h - 2; ++k) {
    const uint8_t *cb[4], *cr[4], *y[4];
    uint8_t* d[4];
    for (int r = 0; r < 4; ++r) {
      cb[r] = RowAt(src[1], 2 * k + r, sp[1]);
      cr[r] = RowAt(src[2], 2 * k + r, sp[2]);
      y[r] = RowAt(src[0], 4 * k + 2 + r, sp[0]);
      d[r] = RowAt(dst, 4 * k + 2 + r, dp);
    }
    // The four rows' Cb or Cr results of 4 chroma columns at column j.
    auto weigh4 = [&](const uint8_t* const* c, ptrdiff_t j, __m128i* out) {
      const __m128i r0 = simd::Load4(c[0] + j), r1 = simd::Load4(c[1] + j);
      const __m128i r2 = simd::Load4(c[2] + j), r3 = simd::Load4(c[3] + j);
      out[0] = Weigh8<4, 3>(r0, r2, wts.w53);
      out[1] = Weigh8<4, 3>(r3, r1, wts.w17);
      out[2] = Weigh8<4, 3>(r0, r2, wts.w17);
      out[3] = Weigh8<4, 3>(r3, r1, wts.w53);
    };
    auto pair = [&](ptrdiff_t i) {
      const uint8_t vb[4] = {Up(5, cb[0][i], 3, cb[2][i]), Up(7, cb[1][i], 1, cb[3][i]),
                             Up(1, cb[0][i], 7, cb[2][i]), Up(3, cb[1][i], 5, cb[3][i])};
      const uint8_t vr[4] = {Up(5, cr[0][i], 3, cr[2][i]), Up(7, cr[1][i], 1, cr[3][i]),
                             Up(1, cr[0][i], 7, cr[2][i]), Up(3, cr[1][i], 5, cr[3][i])};
      for (int r = 0; r < 4; ++r) PackPair(d[r], y[r], i, vb[r], vr[r]);
    };
    ptrdiff_t x = 0;  // pixel
    auto steps16 = [&](auto loads, auto stores) {
      // 8 Cb samples in the low and 8 Cr samples in the high half of one register per row.
      for (; x + 16 <= w; x += 16) {
        __m128i r[4];
        for (int k = 0; k < 4; ++k)
          r[k] = _mm_unpacklo_epi64(simd::Load8(cb[k] + x / 2), simd::Load8(cr[k] + x / 2));
        const __m128i o[4] = {
            Weigh16<4, 3>(r[0], r[2], wts.w53), Weigh16<4, 3>(r[3], r[1], wts.w17),
            Weigh16<4, 3>(r[0], r[2], wts.w17), Weigh16<4, 3>(r[3], r[1], wts.w53)};
        for (int k = 0; k < 4; ++k)
          PackStep16<decltype(loads)::value, decltype(stores)::value>(d[k] + 2 * x, y[k] + x, o[k],
                                                                      _mm_srli_si128(o[k], 8));
      }
    };
    if (headed) {
      for (; x < w && (simd::AlignBits(d[0] + 2 * x) & 15) != 0; x += 2) pair(x / 2);
      if (simd::AllAligned16(y[0] + x, sp[0]))
        steps16(AlignedTag(), AlignedTag());
      else
        steps16(UnalignedTag(), AlignedTag());
    } else {
      steps16(UnalignedTag(), UnalignedTag());
    }
    if (x + 8 <= w) {
      __m128i b[4], c[4];
      weigh4(cb, x / 2, b);
      weigh4(cr, x / 2, c);
      for (int r = 0; r < 4; ++r) PackStep8(d[r] + 2 * x, y[r] + x, b[r], c[r]);
      x += 8;
    }
    for (; x < w; x += 2) pair(x / 2);
  }
  edge(h - 2, h / 2 - 2);
  edge(h - 1, h / 2 - 1);
}

// ---- drivers and entry points ---------------------------------------------------------------

using PlanarDriver = void (*)(const uint8_t* const*, const int32_t*, uint8_t* const*,
                              const int32_t*, int32_t, int32_t);

// The steps of the planar exports of both code paths (the drivers differ only in the luma plane
// copy): rule I, the driver on the reduced region, then the warning for a width that is odd or a
// height that is not a multiple of 4, as every export of this file.
template <PlanarDriver Driver>
MoxResult InterlaceP3Entry(const Mox8u* const src[3], const int srcPitch[3], Mox8u* const dst[3],
                           const int dstPitch[3], MoxImageSize size) {
  if (MoxResult r = FirstFailure(NullCheck(srcPitch, dstPitch), PlanesCheck(src, 3),
                                 PlanesCheck(dst, 3), RuleCheck(Rule::I, size)))
    return r;
  const MoxImageSize k = Reduced(Rule::I, size);
  Driver(src, srcPitch, dst, dstPitch, k.width, k.height);
  return MultipleResult(size, 2, 4);
}

}  // namespace
}  // namespace layout
}  // namespace mox

using namespace mox;
using namespace mox::layout;

// One implementation for both code paths (layout_entry.h).
MoxResult mox::impl::moxiCbYCr422ToYCbCr420_Interlace_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                               Mox8u* const dst[3],
                                                               const int dstPitch[3],
                                                               MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dstPitch), PlanesCheck(dst, 3),
                                 RuleCheck(Rule::I, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::I, regionSize);
  CbYCr422ToYCbCr420InterlaceC2P3Driver(src, srcPitch, dst, dstPitch, k.width, k.height);
  return MultipleResult(regionSize, 2, 4);
}

MoxResult mox::impl::moxiYCbCr422To420_Interlace_8u_P3R_q7(const Mox8u* const src[3],
                                                           const int srcPitch[3],
                                                           Mox8u* const dst[3],
                                                           const int dstPitch[3],
                                                           MoxImageSize regionSize) {
  return InterlaceP3Entry<YCbCr422To420InterlaceP3Driver<CopyPlaneQ7>>(src, srcPitch, dst, dstPitch,
                                                                       regionSize);
}
MoxResult mox::impl::moxiYCbCr422To420_Interlace_8u_P3R_q9(const Mox8u* const src[3],
                                                           const int srcPitch[3],
                                                           Mox8u* const dst[3],
                                                           const int dstPitch[3],
                                                           MoxImageSize regionSize) {
  return InterlaceP3Entry<YCbCr422To420InterlaceP3Driver<CopyPlane>>(src, srcPitch, dst, dstPitch,
                                                                     regionSize);
}
MoxResult mox::impl::moxiYCbCr420To422_Interlace_8u_P3R_q7(const Mox8u* const src[3],
                                                           const int srcPitch[3],
                                                           Mox8u* const dst[3],
                                                           const int dstPitch[3],
                                                           MoxImageSize regionSize) {
  return InterlaceP3Entry<YCbCr420To422InterlaceP3Driver<CopyPlaneQ7>>(src, srcPitch, dst, dstPitch,
                                                                       regionSize);
}
MoxResult mox::impl::moxiYCbCr420To422_Interlace_8u_P3R_q9(const Mox8u* const src[3],
                                                           const int srcPitch[3],
                                                           Mox8u* const dst[3],
                                                           const int dstPitch[3],
                                                           MoxImageSize regionSize) {
  return InterlaceP3Entry<YCbCr420To422InterlaceP3Driver<CopyPlane>>(src, srcPitch, dst, dstPitch,
                                                                     regionSize);
}
MoxResult mox::impl::moxiYCbCr420ToCbYCr422_Interlace_8u_P3C2R(const Mox8u* const src[3],
                                                               const int srcPitch[3], Mox8u* dst,
                                                               int dstPitch,
                                                               MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(srcPitch, dst), PlanesCheck(src, 3),
                                 RuleCheck(Rule::I, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::I, regionSize);
  YCbCr420ToCbYCr422InterlaceP3C2Driver(src, srcPitch, dst, dstPitch, k.width, k.height);
  return MultipleResult(regionSize, 2, 4);
}
