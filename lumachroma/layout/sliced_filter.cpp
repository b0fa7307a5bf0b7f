// Sliced vertical smoothing of two-plane 4:2:0 images, to packed Y0 Cb Y1 Cr rows or to three
// 4:2:0 planes (Cb in plane 1, Cr in plane 2). Each output luma row is the 1-2-1 mean of three
// source rows (3-1 at the image's first and last row); each output chroma row the mean of two
// neighbouring chroma rows. An image may be converted in one call or as a top slice, middle
// slices and a bottom slice: a slice leaves its last two output rows (its last plane chroma row)
// to the next one, which computes them from the source rows above its own band.
//
// Rounding forms, with a, b, c the row above, the row and the row below in one column and
// avg(p, q) = (p + q + 1) >> 1, the byte average of the vector unit:
//   floor     (3b + c) >> 2,          (a + 2b + c) >> 2,          (a + 3b) >> 2
//   plus-one  the floor sums + 4, >> 2, through the clamp table (256 becomes 255)
//   average A avg(b, avg(b, c)),      avg(avg(a, b), avg(b, c)),  avg(b, avg(a, b))
//   average B                         avg(b, avg(a, c))
// for the first, inner and last row; chroma (p + q) >> 1 or avg(p, q). The vector blocks compute
// the average forms and the columns past them the floor or plus-one forms, so the bytes depend on
// the driver, the row and the column, as the header documents for each call.
#include <emmintrin.h>

#include "common/rows.h"
#include "common/simd.h"
#include "frame/impl.h"
#include "lumachroma/common/clip_table.h"
#include "lumachroma/layout/layout_entry.h"

namespace mox {
namespace layout {
namespace {

enum class Form {
  FloorFirst,
  FloorInner,
  FloorLast,
  PlusFirst,
  PlusInner,
  PlusLast,
  AFirst,
  AInner,
  ALast,
  BInner
};

template <Form F>
inline uint8_t Luma(unsigned a, unsigned b, unsigned c) {
  auto avg = [](unsigned p, unsigned q) { return (p + q + 1) >> 1; };
  switch (F) {
    case Form::FloorFirst:
      return uint8_t((3 * b + c) >> 2);
    case Form::FloorInner:
      return uint8_t((a + 2 * b + c) >> 2);
    case Form::FloorLast:
      return uint8_t((a + 3 * b) >> 2);
    case Form::PlusFirst:
      return pClipTable8u[(3 * b + c + 4) >> 2];
    case Form::PlusInner:
      return pClipTable8u[(a + 2 * b + c + 4) >> 2];
    case Form::PlusLast:
      return pClipTable8u[(a + 3 * b + 4) >> 2];
    case Form::AFirst:
      return uint8_t(avg(b, avg(b, c)));
    case Form::AInner:
      return uint8_t(avg(avg(a, b), avg(b, c)));
    case Form::ALast:
      return uint8_t(avg(b, avg(a, b)));
    case Form::BInner:
      return uint8_t(avg(b, avg(a, c)));
  }
  return 0;
}

template <Form F>
inline __m128i LumaVector(__m128i a, __m128i b, __m128i c) {
  if constexpr (F == Form::AFirst) return _mm_avg_epu8(b, _mm_avg_epu8(b, c));
  if constexpr (F == Form::AInner) return _mm_avg_epu8(_mm_avg_epu8(a, b), _mm_avg_epu8(b, c));
  if constexpr (F == Form::ALast) return _mm_avg_epu8(b, _mm_avg_epu8(a, b));
  if constexpr (F == Form::BInner) return _mm_avg_epu8(b, _mm_avg_epu8(a, c));
  return b;  // no other form has a vector body
}

// The three source rows of one output luma row (a or c unused by the first and last forms).
struct Taps {
  const uint8_t *a, *b, *c;
};

// ---- packed output ----------------------------------------------------------------------------

// One packed row of w pixels: luma by Vec and chroma by the byte average below `bound` (a
// multiple of 8), luma by Scalar and chroma (p + q) >> 1 from there on. p, q: chroma rows.
template <Form Vec, Form Scalar>
void PackedRow(const Taps& t, const uint8_t* p, const uint8_t* q, uint8_t* d, ptrdiff_t w,
               ptrdiff_t bound) {
  const uint8_t *a = t.a ? t.a : t.b, *c = t.c ? t.c : t.b;
  ptrdiff_t x = 0;
  for (; x + 16 <= bound; x += 16) {
    const __m128i y =
        LumaVector<Vec>(simd::Load16(a + x), simd::Load16(t.b + x), simd::Load16(c + x));
    const __m128i ch = _mm_avg_epu8(simd::Load16(p + x), simd::Load16(q + x));
    simd::Store16(d + 2 * x, _mm_unpacklo_epi8(y, ch));
    simd::Store16(d + 2 * x + 16, _mm_unpackhi_epi8(y, ch));
  }
  for (; x + 8 <= bound; x += 8) {
    const __m128i y = LumaVector<Vec>(simd::Load8(a + x), simd::Load8(t.b + x), simd::Load8(c + x));
    const __m128i ch = _mm_avg_epu8(simd::Load8(p + x), simd::Load8(q + x));
    simd::Store16(d + 2 * x, _mm_unpacklo_epi8(y, ch));
  }
  for (; x < w; ++x) {
    d[2 * x] = Luma<Scalar>(a[x], t.b[x], c[x]);
    d[2 * x + 1] = uint8_t((p[x] + q[x]) >> 1);
  }
}

// Output rows 0..h-1 from luma rows r-1, r, r+1 and chroma rows r/2 and r/2 + 1, the vector
// blocks over w with bits 0-4 cleared; Scalar is the floor or the plus-one inner form.
template <Form Scalar>
void PackedMiddleRows(const uint8_t* luma, int32_t L, const uint8_t* chroma, int32_t K,
                      uint8_t* dst, int32_t P, int32_t w, int32_t h) {
  ForEachRow(h, [&](ptrdiff_t r) {
    PackedRow<Form::AInner, Scalar>(
        {RowAt(luma, r - 1, L), RowAt(luma, r, L), RowAt(luma, r + 1, L)}, RowAt(chroma, r / 2, K),
        RowAt(chroma, r / 2 + 1, K), RowAt(dst, r, P), w, w & ~31);
  });
}

void YCbCr420ToYCbCr422FilterP2C2SliceMiddleDriver(const uint8_t* luma, int32_t L,
                                                   const uint8_t* chroma, int32_t K, uint8_t* dst,
                                                   int32_t P, int32_t w, int32_t h) {
  PackedMiddleRows<Form::FloorInner>(luma, L, chroma, K, dst, P, w, h);
}

// Flag 1: output rows 0 and 1, then the middle rows 2..h-3. Flag 16: the middle rows 0..h-1 of
// the moved pointers, then rows h and h + 1 (the band's last two rows).
void YCbCr420ToYCbCr422FilterP2C2SliceEdgesDriver(const uint8_t* luma, int32_t L,
                                                  const uint8_t* chroma, int32_t K, uint8_t* dst,
                                                  int32_t P, int32_t w, int32_t h, int32_t edge) {
  auto Y = [&](ptrdiff_t r) { return RowAt(luma, r, L); };
  auto C = [&](ptrdiff_t k) { return RowAt(chroma, k, K); };
  if (edge == 1) {
    PackedRow<Form::AFirst, Form::FloorFirst>({nullptr, Y(0), Y(1)}, C(0), C(1), dst, w, w & ~7);
    PackedRow<Form::AInner, Form::FloorInner>({Y(0), Y(1), Y(2)}, C(0), C(1), RowAt(dst, 1, P), w,
                                              w & ~7);
    if (h - 4 >= 1)
      YCbCr420ToYCbCr422FilterP2C2SliceMiddleDriver(Y(2), L, C(1), K, RowAt(dst, 2, P), P, w,
                                                    h - 4);
    return;
  }
  YCbCr420ToYCbCr422FilterP2C2SliceMiddleDriver(luma, L, chroma, K, dst, P, w, h);
  const ptrdiff_t k = h / 2;
  PackedRow<Form::AInner, Form::FloorInner>({Y(h - 1), Y(h), Y(h + 1)}, C(k - 1), C(k),
                                            RowAt(dst, h, P), w, w & ~7);
  PackedRow<Form::ALast, Form::FloorLast>({Y(h), Y(h + 1), nullptr}, C(k - 1), C(k),
                                          RowAt(dst, h + 1, P), w, w & ~7);
}

void YCbCr420ToYCbCr422FilterP2C2Driver(const uint8_t* luma, int32_t L, const uint8_t* chroma,
                                        int32_t K, uint8_t* dst, int32_t P, int32_t w, int32_t h) {
  auto Y = [&](ptrdiff_t r) { return RowAt(luma, r, L); };
  auto C = [&](ptrdiff_t k) { return RowAt(chroma, k, K); };
  if (h == 2) {
    PackedRow<Form::PlusFirst, Form::PlusFirst>({nullptr, Y(0), Y(1)}, C(0), C(0), dst, w, 0);
    PackedRow<Form::PlusLast, Form::PlusLast>({Y(0), Y(1), nullptr}, C(0), C(0), RowAt(dst, 1, P),
                                              w, 0);
    return;
  }
  PackedRow<Form::PlusFirst, Form::PlusFirst>({nullptr, Y(0), Y(1)}, C(0), C(1), dst, w, 0);
  PackedRow<Form::PlusInner, Form::PlusInner>({Y(0), Y(1), Y(2)}, C(0), C(1), RowAt(dst, 1, P), w,
                                              0);
  if (h >= 6) PackedMiddleRows<Form::PlusInner>(Y(2), L, C(1), K, RowAt(dst, 2, P), P, w, h - 4);
  const ptrdiff_t k = h / 2 - 1;
  PackedRow<Form::PlusInner, Form::PlusInner>({Y(h - 3), Y(h - 2), Y(h - 1)}, C(k - 1), C(k),
                                              RowAt(dst, h - 2, P), w, 0);
  PackedRow<Form::PlusLast, Form::PlusLast>({Y(h - 2), Y(h - 1), nullptr}, C(k - 1), C(k),
                                            RowAt(dst, h - 1, P), w, 0);
}

// ---- three-plane output -----------------------------------------------------------------------

// One luma row: Vec below `bound` (a multiple of 16), Scalar from there on.
template <Form Vec, Form Scalar, simd::Alignment A>
void LumaRow(const Taps& t, uint8_t* d, ptrdiff_t w, ptrdiff_t bound) {
  const uint8_t *a = t.a ? t.a : t.b, *c = t.c ? t.c : t.b;
  ptrdiff_t x = 0;
  for (; x + 16 <= bound; x += 16)
    simd::Store16<A>(
        d + x, LumaVector<Vec>(simd::Load16(a + x), simd::Load16(t.b + x), simd::Load16(c + x)));
  for (; x < w; ++x) d[x] = Luma<Scalar>(a[x], t.b[x], c[x]);
}

// One chroma row of both planes from chroma rows p and q (n samples each): the byte average
// below `bound` (a multiple of 16), (p + q) >> 1 from there on.
template <simd::Alignment A>
void ChromaRow(const uint8_t* p, const uint8_t* q, uint8_t* cb, uint8_t* cr, ptrdiff_t n,
               ptrdiff_t bound) {
  const __m128i low = simd::Set16(0x00FF);
  ptrdiff_t j = 0;
  for (; j + 16 <= bound; j += 16) {
    const __m128i m0 = _mm_avg_epu8(simd::Load16<A>(p + 2 * j), simd::Load16<A>(q + 2 * j));
    const __m128i m1 =
        _mm_avg_epu8(simd::Load16<A>(p + 2 * j + 16), simd::Load16<A>(q + 2 * j + 16));
    simd::Store16<A>(cb + j, _mm_packus_epi16(_mm_and_si128(m0, low), _mm_and_si128(m1, low)));
    simd::Store16<A>(cr + j, _mm_packus_epi16(_mm_srli_epi16(m0, 8), _mm_srli_epi16(m1, 8)));
  }
  for (; j < n; ++j) {
    cb[j] = uint8_t((p[2 * j] + q[2 * j]) >> 1);
    cr[j] = uint8_t((p[2 * j + 1] + q[2 * j + 1]) >> 1);
  }
}

// The operands of a three-plane call, rows counted from the pointers it was given.
struct PlaneCall {
  const uint8_t* luma;
  int32_t L;
  const uint8_t* chroma;
  int32_t K;
  uint8_t* const* dst;
  const int32_t* dp;
  int32_t w, h;
  const uint8_t* Y(ptrdiff_t r) const { return RowAt(luma, r, L); }
  const uint8_t* C(ptrdiff_t k) const { return RowAt(chroma, k, K); }
  uint8_t* D(int p, ptrdiff_t r) const { return RowAt(dst[p], r, dp[p]); }
  Taps Inner(ptrdiff_t r) const { return {Y(r - 1), Y(r), Y(r + 1)}; }
  // Chroma row k of both planes from source chroma rows p and q.
  template <simd::Alignment A>
  void Chroma(ptrdiff_t k, ptrdiff_t p, ptrdiff_t q, ptrdiff_t bound) const {
    ChromaRow<A>(C(p), C(q), D(1, k), D(2, k), w / 2, bound);
  }
};

// Top slice: luma rows 0..h-3, chroma rows 0..h/2-2. Aligned: average forms in every column;
// unaligned: average A first row and average B inner rows below w with bits 0-3 cleared.
template <simd::Alignment A>
void YCbCr420ToYCrCb420FilterP2P3SliceTopDriver(const PlaneCall& c) {
  const ptrdiff_t wl = A == simd::kAligned ? c.w : c.w & ~15,
                  wc = A == simd::kAligned ? c.w / 2 : (c.w / 2) & ~15;
  LumaRow<Form::AFirst, Form::FloorFirst, A>({nullptr, c.Y(0), c.Y(1)}, c.D(0, 0), c.w, wl);
  for (ptrdiff_t r = 1; r <= c.h - 3; ++r) {
    if (A == simd::kAligned)
      LumaRow<Form::AInner, Form::FloorInner, simd::kAligned>(c.Inner(r), c.D(0, r), c.w, wl);
    else
      LumaRow<Form::BInner, Form::FloorInner, simd::kUnaligned>(c.Inner(r), c.D(0, r), c.w, wl);
  }
  for (ptrdiff_t k = 0; k <= c.h / 2 - 2; ++k) c.Chroma<A>(k, k, k + 1, wc);
}

// Middle slice (pointers moved up by the entry point: source luma two rows, chroma one row):
// luma rows -2..h-3 and chroma rows -1..h/2-2 of the band.
template <simd::Alignment A>
void YCbCr420ToYCrCb420FilterP2P3SliceMiddleDriver(const PlaneCall& c) {
  const ptrdiff_t wl = A == simd::kAligned ? c.w : c.w & ~15,
                  wc = A == simd::kAligned ? c.w / 2 : (c.w / 2) & ~15;
  for (ptrdiff_t r = -2; r <= c.h - 3; ++r)
    LumaRow<Form::AInner, Form::FloorInner, A>(c.Inner(r + 2), c.D(0, r), c.w, wl);
  for (ptrdiff_t k = -1; k <= c.h / 2 - 2; ++k) c.Chroma<A>(k, k + 1, k + 2, wc);
}

// Bottom slice: luma rows -2..h-1, chroma rows -1..h/2-1 (the last from the same pair as the one
// above). Unaligned: floor forms everywhere; aligned: average forms everywhere.
template <simd::Alignment A>
void YCbCr420ToYCrCb420FilterP2P3SliceBottomDriver(const PlaneCall& c) {
  const ptrdiff_t wl = A == simd::kAligned ? c.w : 0, wc = A == simd::kAligned ? c.w / 2 : 0;
  for (ptrdiff_t r = -2; r <= c.h - 2; ++r)
    LumaRow<Form::AInner, Form::FloorInner, A>(c.Inner(r + 2), c.D(0, r), c.w, wl);
  LumaRow<Form::ALast, Form::FloorLast, A>({c.Y(c.h), c.Y(c.h + 1), nullptr}, c.D(0, c.h - 1), c.w,
                                           wl);
  for (ptrdiff_t k = -1; k <= c.h / 2 - 2; ++k) c.Chroma<A>(k, k + 1, k + 2, wc);
  c.Chroma<A>(c.h / 2 - 1, c.h / 2 - 1, c.h / 2, wc);
}

void YCbCr420ToYCrCb420FilterP2P3Driver(const PlaneCall& c) {
  if (c.h == 2) {
    LumaRow<Form::PlusFirst, Form::PlusFirst, simd::kUnaligned>({nullptr, c.Y(0), c.Y(1)},
                                                                c.D(0, 0), c.w, 0);
    LumaRow<Form::PlusLast, Form::PlusLast, simd::kUnaligned>({c.Y(0), c.Y(1), nullptr}, c.D(0, 1),
                                                              c.w, 0);
    c.Chroma<simd::kUnaligned>(0, 0, 0, 0);
    return;
  }
  const ptrdiff_t wl = c.w & ~15, wc = (c.w / 2) & ~15;
  LumaRow<Form::FloorFirst, Form::FloorFirst, simd::kUnaligned>({nullptr, c.Y(0), c.Y(1)},
                                                                c.D(0, 0), c.w, 0);
  for (ptrdiff_t r = 1; r <= c.h - 2; ++r)
    LumaRow<Form::AInner, Form::FloorInner, simd::kUnaligned>(c.Inner(r), c.D(0, r), c.w, wl);
  LumaRow<Form::FloorLast, Form::FloorLast, simd::kUnaligned>({c.Y(c.h - 2), c.Y(c.h - 1), nullptr},
                                                              c.D(0, c.h - 1), c.w, 0);
  for (ptrdiff_t k = 0; k <= c.h / 2 - 2; ++k) c.Chroma<simd::kUnaligned>(k, k, k + 1, wc);
  c.Chroma<simd::kUnaligned>(c.h / 2 - 1, c.h / 2 - 2, c.h / 2 - 1, 0);
}

// The sliced alignment test, on the pointers as the caller passed them.
bool SlicedAligned(const PlaneCall& c) {
  return (c.w & 63) == 0 && (c.h & 15) == 0 && (c.L & 15) == 0 && (c.K & 31) == 0 &&
         ((c.dp[0] | c.dp[1] | c.dp[2]) & 31) == 0 &&
         simd::AllAligned16(c.dst[0], c.dst[1], c.dst[2], c.luma, c.chroma);
}

// The slice-layout steps, after the pointer and size tests: a top slice (layout 1) needs 4 rows,
// its last two being the next slice's (moxErrBadSize), and a value that is none of the slice
// layouts is refused (moxErrBadArgument).
constexpr auto SliceHeightCheck(int32_t layout, int32_t h) {
  return FailIf(layout == 1 && h < 4, moxErrBadSize);
}
constexpr auto SliceLayoutCheck(int32_t layout) {
  const bool known = layout == 1 || layout == 4 || layout == 16 || (layout & 21) == 21;
  return FailIf(!known, moxErrBadArgument);
}

}  // namespace
}  // namespace layout
}  // namespace mox

using namespace mox;
using namespace mox::layout;

MoxResult mox::impl::moxiYCbCr420ToYCbCr422_Filter_8u_P2C2R(const Mox8u* srcLuma, int srcLumaPitch,
                                                            const Mox8u* srcChroma,
                                                            int srcChromaPitch, Mox8u* dst,
                                                            int dstPitch, MoxImageSize regionSize,
                                                            int sliceLayout) {
  const MoxImageSize s = Reduced(Rule::A, regionSize);
  if (MoxResult r =
          FirstFailure(NullCheck(srcLuma, srcChroma, dst), RuleCheck(Rule::A, regionSize),
                       SliceHeightCheck(sliceLayout, s.height), SliceLayoutCheck(sliceLayout)))
    return r;
  const int32_t L = srcLumaPitch, K = srcChromaPitch, P = dstPitch;
  switch (sliceLayout) {
    case 1:
      YCbCr420ToYCbCr422FilterP2C2SliceEdgesDriver(srcLuma, L, srcChroma, K, dst, P, s.width,
                                                   s.height, 1);
      break;
    case 4:
      YCbCr420ToYCbCr422FilterP2C2SliceMiddleDriver(RowAt(srcLuma, -2, L), L,
                                                    RowAt(srcChroma, -1, K), K, RowAt(dst, -2, P),
                                                    P, s.width, s.height);
      break;
    case 16:
      YCbCr420ToYCbCr422FilterP2C2SliceEdgesDriver(RowAt(srcLuma, -2, L), L,
                                                   RowAt(srcChroma, -1, K), K, RowAt(dst, -2, P), P,
                                                   s.width, s.height, 16);
      break;
    default:
      YCbCr420ToYCbCr422FilterP2C2Driver(srcLuma, L, srcChroma, K, dst, P, s.width, s.height);
  }
  return moxOk;
}

// Cb goes to dst[1] and Cr to dst[2], whatever the name says.
MoxResult mox::impl::moxiYCbCr420ToYCrCb420_Filter_8u_P2P3R(
    const Mox8u* srcLuma, int srcLumaPitch, const Mox8u* srcChroma, int srcChromaPitch,
    Mox8u* const dst[3], const int dstPitch[3], MoxImageSize regionSize, int sliceLayout) {
  const MoxImageSize s = Reduced(Rule::T, regionSize);
  if (MoxResult r = TwoStepChecks(NullCheck(srcLuma, srcChroma, dst, dstPitch), regionSize,
                                  PlanesCheck(dst, 3), SliceHeightCheck(sliceLayout, s.height),
                                  SliceLayoutCheck(sliceLayout)))
    return r;
  const PlaneCall asPassed{srcLuma, srcLumaPitch, srcChroma, srcChromaPitch,
                           dst,     dstPitch,     s.width,   s.height};
  const bool aligned = SlicedAligned(asPassed);
  PlaneCall moved = asPassed;
  moved.luma = RowAt(srcLuma, -2, srcLumaPitch);
  moved.chroma = RowAt(srcChroma, -1, srcChromaPitch);
  switch (sliceLayout) {
    case 1:
      (aligned ? YCbCr420ToYCrCb420FilterP2P3SliceTopDriver<simd::kAligned>
               : YCbCr420ToYCrCb420FilterP2P3SliceTopDriver<simd::kUnaligned>)(asPassed);
      break;
    case 4:
      (aligned ? YCbCr420ToYCrCb420FilterP2P3SliceMiddleDriver<simd::kAligned>
               : YCbCr420ToYCrCb420FilterP2P3SliceMiddleDriver<simd::kUnaligned>)(moved);
      break;
    case 16:
      (aligned ? YCbCr420ToYCrCb420FilterP2P3SliceBottomDriver<simd::kAligned>
               : YCbCr420ToYCrCb420FilterP2P3SliceBottomDriver<simd::kUnaligned>)(moved);
      break;
    default:
      YCbCr420ToYCrCb420FilterP2P3Driver(asPassed);
  }
  return moxOk;
}
