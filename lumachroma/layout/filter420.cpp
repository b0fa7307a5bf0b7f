// Four-tap chroma up-sampling of 4:2:0 images to three 4:2:2 planes. The luma is copied; every
// even destination chroma row 2k is source chroma row k; every odd row 2k + 1 is interpolated
// from the even destination rows of its plane (the source rows, read back once written) with
// the taps -1, 9, 9, -1 in sixteenths:
//   clamp((9 (s(k) + s(k + 1)) - s(k - 1) - s(k + 2) + 8) >> 4),
// row indices limited to 0..n - 1 (n = h/2), >> an arithmetic shift, clamp to 0..255. The sum
// lies in -502..4598, so 16-bit lanes hold it and the vector blocks give the scalar bytes.
#include <emmintrin.h>

#include <algorithm>

#include "common/rows.h"
#include "common/simd.h"
#include "frame/impl.h"
#include "lumachroma/layout/copies.h"
#include "lumachroma/layout/layout_entry.h"
#include "lumachroma/layout/layout_rows.h"

namespace mox {
namespace layout {
namespace {

inline uint8_t FourTap(int a, int b, int c, int d) {
  const int v = (9 * (b + c) - a - d + 8) >> 4;
  return static_cast<uint8_t>(std::min(std::max(v, 0), 255));
}

// 16 samples of one interpolated row from the four tap rows.
inline __m128i FourTapLanes(__m128i a, __m128i b, __m128i c, __m128i d, __m128i nine,
                            __m128i eight) {
  __m128i out[2];
  for (int half = 0; half < 2; ++half) {
    auto widen = [&](__m128i v) { return half ? simd::WidenHi(v) : simd::WidenLo(v); };
    __m128i s = simd::MulLo(_mm_add_epi16(widen(b), widen(c)), nine);
    s = _mm_sub_epi16(s, _mm_add_epi16(widen(a), widen(d)));
    out[half] = _mm_srai_epi16(_mm_add_epi16(s, eight), 4);
  }
  return simd::PackU8(out[0], out[1]);
}

// Odd row 2k + 1 of one destination plane (rows 2i hold source row i), `vector` samples (a
// multiple of 16) in blocks, the rest one at a time.
void FourTapRow(uint8_t* plane, int32_t pitch, ptrdiff_t k, ptrdiff_t n, ptrdiff_t samples,
                ptrdiff_t vector) {
  auto even = [&](ptrdiff_t i) {
    return RowAt(plane, 2 * std::min(std::max<ptrdiff_t>(i, 0), n - 1), pitch);
  };
  const uint8_t *a = even(k - 1), *b = even(k), *c = even(k + 1), *d = even(k + 2);
  uint8_t* out = RowAt(plane, 2 * k + 1, pitch);
  const __m128i nine = simd::Set16(9), eight = simd::Set16(8);
  ptrdiff_t x = 0;
  for (; x < vector; x += 16)
    simd::Store16(out + x, FourTapLanes(simd::Load16(a + x), simd::Load16(b + x),
                                        simd::Load16(c + x), simd::Load16(d + x), nine, eight));
  for (; x < samples; ++x) out[x] = FourTap(a[x], b[x], c[x], d[x]);
}

void FourTapPlanes(uint8_t* const* dst, const int32_t* dstPitch, int32_t w, int32_t h,
                   ptrdiff_t vector) {
  const ptrdiff_t n = h / 2;
  for (int p = 1; p <= 2; ++p)
    ForEachRow(n, [&](ptrdiff_t k) { FourTapRow(dst[p], dstPitch[p], k, n, w / 2, vector); });
}

void YCbCr420ToYCbCr422FilterP2P3Driver(const uint8_t* luma, int32_t lumaPitch,
                                        const uint8_t* chroma, int32_t chromaPitch,
                                        uint8_t* const* dst, const int32_t* dstPitch, int32_t w,
                                        int32_t h) {
  CopyRows(CopyRow, luma, lumaPitch, dst[0], dstPitch[0], w, h, 0);
  ForEachRow(h / 2, [&](ptrdiff_t k) {
    SplitRow<StepList<32, 16, 8>>(RowAt(chroma, k, chromaPitch), RowAt(dst[1], 2 * k, dstPitch[1]),
                                  RowAt(dst[2], 2 * k, dstPitch[2]), w / 2);
  });
  FourTapPlanes(dst, dstPitch, w, h, (w / 2) & ~31);
}

// A non-zero swap takes Cb from source plane 2 and Cr from plane 1 (Y, Cr, Cb sources).
void YCbCr420ToYCbCr422FilterP3Driver(const uint8_t* const* src, const int32_t* srcPitch,
                                      uint8_t* const* dst, const int32_t* dstPitch, int32_t w,
                                      int32_t h, int32_t swap) {
  const int first = swap ? 2 : 1;
  CopyRows(CopyRow, src[0], srcPitch[0], dst[0], dstPitch[0], w, h, 0);
  ForEachRow(h / 2, [&](ptrdiff_t k) {
    for (int p = 1; p <= 2; ++p) {
      const int s = p == 1 ? first : 3 - first;
      CopyRow(RowAt(src[s], k, srcPitch[s]), RowAt(dst[p], 2 * k, dstPitch[p]), w / 2, 0);
    }
  });
  FourTapPlanes(dst, dstPitch, w, h, (w / 2) & ~15);
}

// The steps of moxiYCbCr420ToYCbCr422_Filter_8u_P3R (swap 0) and
// moxiYCrCb420ToYCbCr422_Filter_8u_P3R (1).
MoxResult YCbCr420ToYCbCr422FilterP3Entry(const Mox8u* const src[3], const int srcPitch[3],
                                          Mox8u* const dst[3], const int dstPitch[3],
                                          MoxImageSize size, int32_t swap) {
  if (MoxResult r = FirstFailure(NullCheck(srcPitch, dstPitch), PlanesCheck(src, 3),
                                 PlanesCheck(dst, 3), RuleCheck(Rule::G, size)))
    return r;
  const MoxImageSize k = Reduced(Rule::G, size);
  YCbCr420ToYCbCr422FilterP3Driver(src, srcPitch, dst, dstPitch, k.width, k.height, swap);
  return moxOk;
}

}  // namespace
}  // namespace layout
}  // namespace mox

using namespace mox;
using namespace mox::layout;

MoxResult mox::impl::moxiYCbCr420ToYCbCr422_Filter_8u_P2P3R(const Mox8u* srcLuma, int srcLumaPitch,
                                                            const Mox8u* srcChroma,
                                                            int srcChromaPitch, Mox8u* const dst[3],
                                                            const int dstPitch[3],
                                                            MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(srcLuma, srcChroma, dstPitch), PlanesCheck(dst, 3),
                                 RuleCheck(Rule::G, regionSize)))
    return r;
  const MoxImageSize k = Reduced(Rule::G, regionSize);
  YCbCr420ToYCbCr422FilterP2P3Driver(srcLuma, srcLumaPitch, srcChroma, srcChromaPitch, dst,
                                     dstPitch, k.width, k.height);
  return moxOk;
}
MoxResult mox::impl::moxiYCbCr420ToYCbCr422_Filter_8u_P3R(const Mox8u* const src[3],
                                                          const int srcPitch[3],
                                                          Mox8u* const dst[3],
                                                          const int dstPitch[3],
                                                          MoxImageSize regionSize) {
  return YCbCr420ToYCbCr422FilterP3Entry(src, srcPitch, dst, dstPitch, regionSize, 0);
}
MoxResult mox::impl::moxiYCrCb420ToYCbCr422_Filter_8u_P3R(const Mox8u* const src[3],
                                                          const int srcPitch[3],
                                                          Mox8u* const dst[3],
                                                          const int dstPitch[3],
                                                          MoxImageSize regionSize) {
  return YCbCr420ToYCbCr422FilterP3Entry(src, srcPitch, dst, dstPitch, regionSize, 1);
}
