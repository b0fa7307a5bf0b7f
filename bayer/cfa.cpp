// The exports moxiCFAToRGB_8u_C1C3R and moxiCFAToRGB_16u_C1C3R: the checks, the clipping of the
// region to the image, the border band and the call of the interior driver.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "bayer/cfa.h"
#include "common/checks.h"
#include "common/rows.h"
#include "common/simd.h"
#include "frame/impl.h"
#include "moxcc.h"

namespace mox {
namespace cfa {
namespace {

// Columns c0 .. c1 - 1 of band line r (a band row, or the band columns of an interior row):
// bilinear, no direction test. above, row and below are the rows r - 1, r and r + 1 of the
// image, already reflected at the top and bottom edges; columns -1 and W reflect to 1 and W - 2.
// out is the output of column c0.
template <class T>
void CfaBandLine(const T* above, const T* row, const T* below, ptrdiff_t w, CfaLayout layout,
                 ptrdiff_t r, ptrdiff_t c0, ptrdiff_t c1, T* out) {
  const auto at = [](const T* p, ptrdiff_t c) {
    return static_cast<int>(simd::LoadElem<T>(p + c));
  };
  const bool redRow = layout.IsRedRow(r);
  for (ptrdiff_t c = c0; c < c1; ++c, out += 3) {
    const ptrdiff_t cl = c == 0 ? 1 : c - 1, cr = c == w - 1 ? w - 2 : c + 1;
    int red, green, blue;
    const int left = at(row, cl), right = at(row, cr), up = at(above, c), down = at(below, c);
    if (layout.IsGreen(r, c)) {
      green = at(row, c);
      const int h = (left + right + 1) >> 1, v = (up + down + 1) >> 1;
      red = redRow ? h : v;
      blue = redRow ? v : h;
    } else {
      const int own = at(row, c);
      green = (up + down + left + right + 2) >> 2;
      const int diag = (at(above, cl) + at(above, cr) + at(below, cl) + at(below, cr) + 2) >> 2;
      red = redRow ? own : diag;
      blue = redRow ? diag : own;
    }
    simd::StoreElem<T>(out, static_cast<T>(red));
    simd::StoreElem<T>(out + 1, static_cast<T>(green));
    simd::StoreElem<T>(out + 2, static_cast<T>(blue));
  }
}

// The band pixels of the clipped region (x, y, w, h) of a W x H image, dst addressing the output
// of (x, y): whole band rows (0, 1, H - 2, H - 1) over the region's columns, and on the other
// rows the band columns (0, 1, W - 2, W - 1) that the region holds, so corners come with the rows
// and every band pixel is written once. Rows -1 and H reflect to 1 and H - 2.
template <class T>
void CfaBorderFill(const T* src, ptrdiff_t srcPitch, ptrdiff_t imageW, ptrdiff_t imageH,
                   CfaLayout layout, ptrdiff_t x, ptrdiff_t y, ptrdiff_t w, ptrdiff_t h, T* dst,
                   ptrdiff_t dstPitch) {
  for (ptrdiff_t r = y; r < y + h; ++r) {
    const T* row = RowAt(src, r, srcPitch);
    const T* above = RowAt(src, r == 0 ? 1 : r - 1, srcPitch);
    const T* below = RowAt(src, r == imageH - 1 ? imageH - 2 : r + 1, srcPitch);
    T* out = RowAt(dst, r - y, dstPitch);
    const auto fill = [&](ptrdiff_t c0, ptrdiff_t c1) {  // columns [c0, c1) within the region
      c0 = std::max(c0, x);
      c1 = std::min(c1, x + w);
      if (c0 < c1) CfaBandLine(above, row, below, imageW, layout, r, c0, c1, out + 3 * (c0 - x));
    };
    if (r < 2 || r > imageH - 3) {
      // Columns 2 .. W - 3 need no reflected column: the row kernel of the band rule.
      const ptrdiff_t m0 = std::max<ptrdiff_t>(x, 2), m1 = std::min(x + w, imageW - 2);
      if (m0 < m1) {
        fill(0, m0);
        CfaBilinearRow(above + m0, row + m0, below + m0, static_cast<int>(m1 - m0),
                       out + 3 * (m0 - x), layout.At(r, m0));
        fill(m1, imageW);
      } else {
        fill(0, imageW);
      }
    } else {
      fill(0, 2);
      fill(std::max<ptrdiff_t>(imageW - 2, 2), imageW);
    }
  }
}

template <class T>
MoxResult CfaToRgb(const T* src, MoxImageRect region, MoxImageSize image, int32_t srcPitch, T* dst,
                   int32_t dstPitch, int32_t pattern) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(image, 2, 2),
                                 FailIf(pattern < 0 || pattern > 3, moxErrBadArgument)))
    return r;
  // Byte pitches become element steps by division toward zero.
  const ptrdiff_t srcStep = ElementPitch<T>(srcPitch), dstStep = ElementPitch<T>(dstPitch);
  // Clip in 64 bits: an origin above or left of the image moves to row or column 0, the region
  // shrinks by as much and dst moves on to the output of the first pixel inside the image; the
  // right and bottom edges cut the width and height.
  ptrdiff_t x = region.x, y = region.y, w = region.width, h = region.height;
  ptrdiff_t skipX = 0, skipY = 0;
  if (x < 0) {
    skipX = -x;
    w += x;
    x = 0;
  }
  if (y < 0) {
    skipY = -y;
    h += y;
    y = 0;
  }
  w = std::min<ptrdiff_t>(w, image.width - x);
  h = std::min<ptrdiff_t>(h, image.height - y);
  if (w < 1 || h < 1) return moxOk;
  dst = RowAt(dst, skipY, dstStep) + 3 * skipX;

  const CfaLayout layout = CfaLayout::OfPattern(pattern);
  CfaBorderFill(src, srcStep, image.width, image.height, layout, x, y, w, h, dst, dstStep);

  const ptrdiff_t ix = std::max<ptrdiff_t>(x, 2), iy = std::max<ptrdiff_t>(y, 2);
  const ptrdiff_t lx = std::min<ptrdiff_t>(x + w - 1, image.width - 3);
  const ptrdiff_t ly = std::min<ptrdiff_t>(y + h - 1, image.height - 3);
  if (lx >= ix && ly >= iy)
    CfaInteriorDriver(RowAt(src, iy, srcStep) + ix, srcStep, static_cast<int>(lx - ix + 1),
                      static_cast<int>(ly - iy + 1), RowAt(dst, iy - y, dstStep) + 3 * (ix - x),
                      dstStep, layout.At(iy, ix));
  return moxOk;
}

}  // namespace
}  // namespace cfa

namespace impl {

MoxResult moxiCFAToRGB_8u_C1C3R(const Mox8u* src, MoxImageRect regionRect, MoxImageSize imageSize,
                                int32_t srcPitch, Mox8u* dst, int32_t dstPitch,
                                MoxiCfaPattern cfaPattern, int32_t /*interpolationMode*/) {
  return cfa::CfaToRgb(src, regionRect, imageSize, srcPitch, dst, dstPitch,
                       static_cast<int32_t>(cfaPattern));
}

MoxResult moxiCFAToRGB_16u_C1C3R(const Mox16u* src, MoxImageRect regionRect, MoxImageSize imageSize,
                                 int32_t srcPitch, Mox16u* dst, int32_t dstPitch,
                                 MoxiCfaPattern cfaPattern, int32_t /*interpolationMode*/) {
  return cfa::CfaToRgb(src, regionRect, imageSize, srcPitch, dst, dstPitch,
                       static_cast<int32_t>(cfaPattern));
}

}  // namespace impl
}  // namespace mox
