// Mean-based chroma plane resampling: quarter-size chroma (w/4 x h/4) and 4:1:1 chroma up to
// 4:2:0, and 4:2:0 chroma down to quarter size and to 4:1:1. Each export copies the luma plane
// and runs one plane driver for plane 1 and then for plane 2; a plane driver resamples one 8-bit
// plane and knows nothing of Cb or Cr.
//
// Two means of two bytes: the rounding mean m(a, b) = (a + b + 1) >> 1 (one byte average on 16
// lanes) and the truncating mean f(a, b) = (a + b) >> 1. The vector blocks use m and the columns
// left to the scalar remainder use f, so which one a position gets depends on its column:
//   up-sampling (n source samples per row): m for the first 16 * floor((n - 1) / 16) columns,
//   f for the others (the last 1 to 16 columns of every row);
//   4:2:0 to 4:1:1 (n destination samples): m for the first 32 * floor(n / 32), f after.
// Both the aligned path (every pointer and pitch a multiple of 16) and the unaligned one write
// the same bytes.
#include <emmintrin.h>
#include <tmmintrin.h>

#include "common/rows.h"
#include "common/simd.h"
#include "frame/impl.h"
#include "lumachroma/layout/copies.h"
#include "lumachroma/layout/layout_entry.h"

namespace mox {
namespace layout {
namespace {

inline uint8_t RoundMean(unsigned a, unsigned b) { return static_cast<uint8_t>((a + b + 1) >> 1); }
inline uint8_t TruncMean(unsigned a, unsigned b) { return static_cast<uint8_t>((a + b) >> 1); }

// Columns of an up-sampling row that the 16-sample vector blocks cover: never the last column.
inline ptrdiff_t UpVectorColumns(ptrdiff_t n) { return ((n - 1) / 16) * 16; }

// One source row doubled along the row: d[2x] = s[x], d[2x + 1] = mean(s[x], s[x + 1]), the last
// pair s[n - 1] twice.
template <simd::Alignment A>
void DoubleAlongRow(const uint8_t* s, uint8_t* d, ptrdiff_t n) {
  const ptrdiff_t v = UpVectorColumns(n);
  for (ptrdiff_t x = 0; x < v; x += 16) {
    const __m128i a = simd::Load16<A>(s + x);
    const __m128i m = _mm_avg_epu8(a, simd::Load16(s + x + 1));
    simd::Store16<A>(d + 2 * x, _mm_unpacklo_epi8(a, m));
    simd::Store16<A>(d + 2 * x + 16, _mm_unpackhi_epi8(a, m));
  }
  for (ptrdiff_t x = v; x + 1 < n; ++x) {
    d[2 * x] = s[x];
    d[2 * x + 1] = TruncMean(s[x], s[x + 1]);
  }
  d[2 * n - 2] = d[2 * n - 1] = s[n - 1];
}

// The row between source rows s and t: d[2x] = mean(s[x], t[x]) and d[2x + 1] the mean of the
// two horizontal means; the last pair f(s[n - 1], t[n - 1]) twice.
template <simd::Alignment A>
void DoubleBetweenRows(const uint8_t* s, const uint8_t* t, uint8_t* d, ptrdiff_t n) {
  const ptrdiff_t v = UpVectorColumns(n);
  for (ptrdiff_t x = 0; x < v; x += 16) {
    const __m128i a = simd::Load16<A>(s + x), b = simd::Load16<A>(t + x);
    const __m128i ha = _mm_avg_epu8(a, simd::Load16(s + x + 1));
    const __m128i hb = _mm_avg_epu8(b, simd::Load16(t + x + 1));
    const __m128i even = _mm_avg_epu8(a, b), odd = _mm_avg_epu8(ha, hb);
    simd::Store16<A>(d + 2 * x, _mm_unpacklo_epi8(even, odd));
    simd::Store16<A>(d + 2 * x + 16, _mm_unpackhi_epi8(even, odd));
  }
  for (ptrdiff_t x = v; x + 1 < n; ++x) {
    d[2 * x] = TruncMean(s[x], t[x]);
    d[2 * x + 1] = TruncMean(TruncMean(s[x], s[x + 1]), TruncMean(t[x], t[x + 1]));
  }
  d[2 * n - 2] = d[2 * n - 1] = TruncMean(s[n - 1], t[n - 1]);
}

// Every sample twice.
template <simd::Alignment A>
void RepeatSamples(const uint8_t* s, uint8_t* d, ptrdiff_t n) {
  ptrdiff_t x = 0;
  for (; x + 16 <= n; x += 16) {
    const __m128i a = simd::Load16<A>(s + x);
    simd::Store16<A>(d + 2 * x, _mm_unpacklo_epi8(a, a));
    simd::Store16<A>(d + 2 * x + 16, _mm_unpackhi_epi8(a, a));
  }
  for (; x < n; ++x) d[2 * x] = d[2 * x + 1] = s[x];
}

// The even samples of a row: d[x] = s[2x] for x < n.
template <simd::Alignment A>
void EvenSamples(const uint8_t* s, uint8_t* d, ptrdiff_t n) {
  const __m128i low = simd::Set16(0x00FF);
  ptrdiff_t x = 0;
  for (; x + 16 <= n; x += 16) {
    const __m128i a = _mm_and_si128(simd::Load16<A>(s + 2 * x), low);
    const __m128i b = _mm_and_si128(simd::Load16<A>(s + 2 * x + 16), low);
    simd::Store16<A>(d + x, _mm_packus_epi16(a, b));
  }
  for (; x + 8 <= n; x += 8)
    simd::Store8(d + x, _mm_packus_epi16(_mm_and_si128(simd::Load16(s + 2 * x), low), low));
  for (; x < n; ++x) d[x] = s[2 * x];
}

// d[x] = mean(s[2x], t[2x]): m below 32 * floor(n / 32), f from there on (8-sample blocks on
// 16-bit lanes, then single samples).
template <simd::Alignment A>
void EvenSampleMeans(const uint8_t* s, const uint8_t* t, uint8_t* d, ptrdiff_t n) {
  const __m128i low = simd::Set16(0x00FF);
  ptrdiff_t x = 0;
  for (; x + 32 <= n; x += 32)
    for (int k = 0; k < 32; k += 16) {
      const __m128i a =
          _mm_avg_epu8(simd::Load16<A>(s + 2 * (x + k)), simd::Load16<A>(t + 2 * (x + k)));
      const __m128i b = _mm_avg_epu8(simd::Load16<A>(s + 2 * (x + k) + 16),
                                     simd::Load16<A>(t + 2 * (x + k) + 16));
      simd::Store16<A>(d + x + k, _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low)));
    }
  for (; x + 8 <= n; x += 8) {
    const __m128i a = _mm_and_si128(simd::Load16(s + 2 * x), low);
    const __m128i b = _mm_and_si128(simd::Load16(t + 2 * x), low);
    const __m128i f = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
    simd::Store8(d + x, _mm_packus_epi16(f, f));
  }
  for (; x < n; ++x) d[x] = TruncMean(s[2 * x], t[2 * x]);
}

// Vertical doubling: source row r gives destination rows 2r (even(s, d)) and 2r + 1
// (between(s, t, d) with t the row below, or last(s, d) after the last source row).
template <class Even, class Between, class Last>
void DoubleRows(const uint8_t* src, int32_t sp, uint8_t* dst, int32_t dp, int32_t rows, Even&& even,
                Between&& between, Last&& last) {
  ForEachRow(rows, [&](ptrdiff_t r) {
    const uint8_t* s = RowAt(src, r, sp);
    even(s, RowAt(dst, 2 * r, dp));
    if (r + 1 < rows)
      between(s, RowAt(src, r + 1, sp), RowAt(dst, 2 * r + 1, dp));
    else
      last(s, RowAt(dst, 2 * r + 1, dp));
  });
}

template <simd::Alignment A>
void Up1620(const uint8_t* src, int32_t sp, uint8_t* dst, int32_t dp, int32_t h, int32_t w) {
  const ptrdiff_t n = w / 4;
  DoubleRows(
      src, sp, dst, dp, h / 4, [&](const uint8_t* s, uint8_t* d) { DoubleAlongRow<A>(s, d, n); },
      [&](const uint8_t* s, const uint8_t* t, uint8_t* d) { DoubleBetweenRows<A>(s, t, d, n); },
      [&](const uint8_t* s, uint8_t* d) { RepeatSamples<A>(s, d, n); });
}

template <simd::Alignment A>
void Up411(const uint8_t* src, int32_t sp, uint8_t* dst, int32_t dp, int32_t h, int32_t w) {
  ForEachRow(h / 2, [&](ptrdiff_t i) {
    DoubleAlongRow<A>(RowAt(src, 2 * i, sp), RowAt(dst, i, dp), w / 4);
  });
}

template <simd::Alignment A>
void Down1620(const uint8_t* src, int32_t sp, uint8_t* dst, int32_t dp, int32_t h, int32_t w) {
  ForEachRow(h / 4,
             [&](ptrdiff_t y) { EvenSamples<A>(RowAt(src, 2 * y, sp), RowAt(dst, y, dp), w / 4); });
}

template <simd::Alignment A>
void Down411(const uint8_t* src, int32_t sp, uint8_t* dst, int32_t dp, int32_t h, int32_t w) {
  const ptrdiff_t n = w / 4;
  auto even = [&](const uint8_t* s, uint8_t* d) { EvenSamples<A>(s, d, n); };
  DoubleRows(
      src, sp, dst, dp, h / 2, even,
      [&](const uint8_t* s, const uint8_t* t, uint8_t* d) { EvenSampleMeans<A>(s, t, d, n); },
      even);
}

using PlaneDriver = void (*)(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t);

// The aligned form when both pointers and both pitches are multiples of 16.
template <PlaneDriver AlignedForm, PlaneDriver PlainForm>
void PlaneByAlignment(const uint8_t* src, int32_t sp, uint8_t* dst, int32_t dp, int32_t h,
                      int32_t w) {
  (simd::AllAligned16(src, dst, ptrdiff_t{sp}, ptrdiff_t{dp}) ? AlignedForm : PlainForm)(
      src, sp, dst, dp, h, w);
}

constexpr PlaneDriver YCbCr1620To420PlaneDriver =
    PlaneByAlignment<Up1620<simd::kAligned>, Up1620<simd::kUnaligned>>;
constexpr PlaneDriver YCbCr411To420PlaneDriver =
    PlaneByAlignment<Up411<simd::kAligned>, Up411<simd::kUnaligned>>;
constexpr PlaneDriver YCbCr420To1620PlaneDriver =
    PlaneByAlignment<Down1620<simd::kAligned>, Down1620<simd::kUnaligned>>;
constexpr PlaneDriver YCbCr420To411PlaneDriver =
    PlaneByAlignment<Down411<simd::kAligned>, Down411<simd::kUnaligned>>;

// The luma through the plane copy, then the plane driver on plane 1 and on plane 2 (height first).
MoxResult ResamplePlanes(const Mox8u* const src[3], const int srcPitch[3], Mox8u* const dst[3],
                         const int dstPitch[3], MoxImageSize size, Rule rule,
                         PlaneDriver planeDriver) {
  if (MoxResult r = FirstFailure(NullCheck(srcPitch, dstPitch), PlanesCheck(src, 3),
                                 PlanesCheck(dst, 3), RuleCheck(rule, size)))
    return r;
  const MoxImageSize k = Reduced(rule, size);
  CopyPlane(src[0], srcPitch[0], dst[0], dstPitch[0], k.width, k.height);
  for (int p = 1; p <= 2; ++p)
    planeDriver(src[p], srcPitch[p], dst[p], dstPitch[p], k.height, k.width);
  return moxOk;
}

}  // namespace
}  // namespace layout
}  // namespace mox

using namespace mox::layout;

MoxResult mox::impl::moxiYCbCr1620To420_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                               Mox8u* const dst[3], const int dstPitch[3],
                                               MoxImageSize regionSize) {
  return ResamplePlanes(src, srcPitch, dst, dstPitch, regionSize, Rule::M,
                        YCbCr1620To420PlaneDriver);
}
MoxResult mox::impl::moxiYCbCr411To420_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                              Mox8u* const dst[3], const int dstPitch[3],
                                              MoxImageSize regionSize) {
  return ResamplePlanes(src, srcPitch, dst, dstPitch, regionSize, Rule::M,
                        YCbCr411To420PlaneDriver);
}
MoxResult mox::impl::moxiYCbCr420To1620_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                               Mox8u* const dst[3], const int dstPitch[3],
                                               MoxImageSize regionSize) {
  return ResamplePlanes(src, srcPitch, dst, dstPitch, regionSize, Rule::M,
                        YCbCr420To1620PlaneDriver);
}
MoxResult mox::impl::moxiYCbCr420To411_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                              Mox8u* const dst[3], const int dstPitch[3],
                                              MoxImageSize regionSize) {
  return ResamplePlanes(src, srcPitch, dst, dstPitch, regionSize, Rule::N,
                        YCbCr420To411PlaneDriver);
}
