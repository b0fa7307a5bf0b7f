// Planar YUV 4:2:0 to RGB / BGR: interleaved three channels, four channels with a zero fourth
// byte, or three planes. u = U - 128, v = V - 128; chroma replicated over each 2x2 block.
//
// - BGR / RGB three channels: every pixel in the YUV half-step vector form (2Y plus products of
//   16u and 16v, truncated by one final shift), Q13 set 3 for BGR and set 2 for RGB; the last
//   pairs of a row that do not fill a block go through the same block arithmetic.
// - RGB with a zero fourth byte: Zone::EvenPairs, pairs [0, WholeBlocks<2>(P)), in the rounded
//   Q13 form with luma 16Y (Q13 set 1, green products subtracted), an odd last pair in the
//   rounded Q16 form.
// - Planar RGB: every pixel in the truncating Q16 form (whole blocks of 8 pairs in its exact
//   16-bit evaluation, FormQ16Exact, the rest of the row by the scalar formula).
// Only whole 2x2 blocks are converted; an odd width or height returns moxWarnSizeNotMultiple.
#include "common/checks.h"
#include "frame/impl.h"
#include "lumachroma/decode8/dec420_kernels.h"

namespace mox {
namespace {

using namespace dec420;

using VecHalfStepSet3 = VecForm<dec::FormYuvHalfStep, CoeffYUV::kQ13Set3>;
using VecHalfStepSet2 = VecForm<dec::FormYuvHalfStep, CoeffYUV::kQ13Set2>;
using VecQ13SubYUV = VecForm<dec::FormQ13Y16RoundSub, CoeffYUV::kQ13Set1>;
using ScalarYUVRounded = ScalarForm<16, Luma::Weight1, Round::kNearest, CoeffYUV::kQ16>;
using ScalarYUVTrunc = ScalarForm<16, Luma::Weight1, Round::kTruncate, CoeffYUV::kQ16>;

using BGR3 = Interleaved<3, Order::kBgr>;
using RGB3 = Interleaved<3, Order::kRgb>;
using RGBX4 = Interleaved<4, Order::kRgb>;

// The whole BGR region, row pair by row pair.
void YUV420ToBGRDriver_8u_P3C3(const uint8_t* const src[3], const int srcPitch[3], uint8_t* dst,
                               int dstPitch, int pairs, int rowPairs) {
  ThreePlaneDriver<VecHalfStepSet3, NoScalar, Zone::AllPairs, BGR3, simd::kUnaligned,
                   Chroma::kCbFirst>(src, srcPitch, dst, dstPitch, pairs, rowPairs, 0);
}

// The RGB three-channel driver shared by the region and whole-image forms.
void YUV420ToRGBDriver_8u_P3C3(const uint8_t* const src[3], uint8_t* dst, int pairs, int rowPairs,
                               int yPitch, int uPitch, int vPitch, ptrdiff_t dstPitch) {
  const int pitches[3] = {yPitch, uPitch, vPitch};
  ThreePlaneDriver<VecHalfStepSet2, NoScalar, Zone::AllPairs, RGB3, simd::kUnaligned,
                   Chroma::kCbFirst>(src, pitches, dst, dstPitch, pairs, rowPairs, 0);
}

// The truncating Q16 form in the exact 16-bit evaluation of dec_forms.h, in its split shape.
using VecQ16TruncYUV = dec::FormQ16Exact<CoeffYUV::kQ16, Luma::Weight1, Round::kTruncate>;

// One row pair to three planes; the second row of each plane is one pitch further. Blocks of 8
// pairs go through its exact vector evaluation (VecQ16TruncYUV), the remaining pairs through the
// scalar form; both give the truncating Q16 form's bytes.
void YUV420ToRGBPairRow_8u_P3(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                              const uint8_t* v, uint8_t* r, uint8_t* g, uint8_t* b, int dstPitch,
                              int pairs) {
  const ptrdiff_t next = dstPitch;
  int j = 0;
  for (; j + 8 <= pairs; j += 8) {
    __m128i t[3];
    VecQ16TruncYUV::ChromaTerms(simd::Load8Lanes(u + j), simd::Load8Lanes(v + j), t[0], t[1], t[2]);
    const uint8_t* ys[2] = {y0 + 2 * j, y1 + 2 * j};
    uint8_t* planes[3] = {r + 2 * j, g + 2 * j, b + 2 * j};
    for (int row = 0; row < 2; ++row) {
      const __m128i yy = simd::Load16(ys[row]);
      const __m128i ylo = VecQ16TruncYUV::LumaTerm(simd::WidenLo(yy));
      const __m128i yhi = VecQ16TruncYUV::LumaTerm(simd::WidenHi(yy));
      for (int c = 0; c < 3; ++c) {
        const __m128i out = _mm_packus_epi16(_mm_add_epi16(ylo, _mm_unpacklo_epi16(t[c], t[c])),
                                             _mm_add_epi16(yhi, _mm_unpackhi_epi16(t[c], t[c])));
        simd::Store16(planes[c] + row * next, out);
      }
    }
  }
  for (; j < pairs; ++j) {
    const ScalarYUVTrunc::Terms t = ScalarYUVTrunc::ChromaTerms(u[j], v[j]);
    for (int k = 0; k < 2; ++k) {
      const ptrdiff_t x = 2 * j + k;
      const ptrdiff_t x1 = x + next;
      ScalarYUVTrunc::Pixel(y0[x], t, r[x], g[x], b[x]);
      ScalarYUVTrunc::Pixel(y1[x], t, r[x1], g[x1], b[x1]);
    }
  }
}

void YUV420ToRGBDriver_8u_P3(const uint8_t* const src[3], uint8_t* const dst[3], int pairs,
                             int rowPairs, int yPitch, int uPitch, int vPitch, int dstPitch) {
  for (int i = 0; i < rowPairs; ++i) {
    const uint8_t* y0 = RowAt(src[0], 2 * i, yPitch);
    const ptrdiff_t d = static_cast<ptrdiff_t>(2 * i) * dstPitch;
    YUV420ToRGBPairRow_8u_P3(y0, y0 + yPitch, RowAt(src[1], i, uPitch), RowAt(src[2], i, vPitch),
                             dst[0] + d, dst[1] + d, dst[2] + d, dstPitch, pairs);
  }
}

}  // namespace
}  // namespace mox

using namespace mox::dec420;

MoxResult mox::impl::moxiYUV420ToBGR_8u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                              Mox8u* dst, int dstPitch, MoxImageSize regionSize) {
  // This form needs at least one whole 2x2 block.
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 2, 2),
                                 PlanesCheck(src, 3), NullCheck(srcPitch)))
    return r;
  mox::YUV420ToBGRDriver_8u_P3C3(src, srcPitch, dst, dstPitch, regionSize.width / 2,
                                 regionSize.height / 2);
  return MultipleResult(regionSize, 2, 2);
}

MoxResult mox::impl::moxiYUV420ToRGB_8u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                              Mox8u* dst, int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(src, 3), NullCheck(srcPitch)))
    return r;
  mox::YUV420ToRGBDriver_8u_P3C3(src, dst, regionSize.width / 2, regionSize.height / 2, srcPitch[0],
                                 srcPitch[1], srcPitch[2], dstPitch);
  return MultipleResult(regionSize, 2, 2);
}

MoxResult mox::impl::moxiYUV420ToRGB_8u_P3C3(const Mox8u* const src[3], Mox8u* dst,
                                             MoxImageSize imageSize) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), SizeCheck(imageSize, 1, 1), PlanesCheck(src, 3)))
    return r;
  const int w = imageSize.width;
  mox::YUV420ToRGBDriver_8u_P3C3(src, dst, w / 2, imageSize.height / 2, w, w / 2, w / 2,
                                 3 * ptrdiff_t{w});
  return MultipleResult(imageSize, 2, 2);
}

MoxResult mox::impl::moxiYUV420ToRGB_8u_P3AC4R(const Mox8u* const src[3], const int srcPitch[3],
                                               Mox8u* dst, int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(src, 3), NullCheck(srcPitch)))
    return r;
  // The fourth byte of every written pixel is set to 0.
  ThreePlaneDriver<mox::VecQ13SubYUV, mox::ScalarYUVRounded, Zone::EvenPairs, mox::RGBX4,
                   simd::kUnaligned, Chroma::kCbFirst>(
      src, srcPitch, dst, dstPitch, regionSize.width / 2, regionSize.height / 2, 0);
  return MultipleResult(regionSize, 2, 2);
}

MoxResult mox::impl::moxiYUV420ToRGB_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                            Mox8u* const dst[3], int dstPitch,
                                            MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(src, 3), PlanesCheck(dst, 3), NullCheck(srcPitch)))
    return r;
  mox::YUV420ToRGBDriver_8u_P3(src, dst, regionSize.width / 2, regionSize.height / 2, srcPitch[0],
                               srcPitch[1], srcPitch[2], dstPitch);
  return MultipleResult(regionSize, 2, 2);
}

MoxResult mox::impl::moxiYUV420ToRGB_8u_P3(const Mox8u* const src[3], Mox8u* const dst[3],
                                           MoxImageSize imageSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(imageSize, 1, 1),
                                 PlanesCheck(src, 3), PlanesCheck(dst, 3)))
    return r;
  const int w = imageSize.width;
  mox::YUV420ToRGBDriver_8u_P3(src, dst, w / 2, imageSize.height / 2, w, w / 2, w / 2, w);
  return MultipleResult(imageSize, 2, 2);
}
