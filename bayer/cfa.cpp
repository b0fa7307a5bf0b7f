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

// An image coordinate reflected at the edges without repeating the edge sample (-1 reads 1,
// n reads n - 2); the band reaches at most one sample past an edge and n is at least 2.
inline ptrdiff_t Reflect(ptrdiff_t k, ptrdiff_t n) {
  return k < 0 ? -k : (k > n - 1 ? 2 * (n - 1) - k : k);
}

// The source image as the band sees it: samples read at reflected coordinates.
template <class T>
struct Mosaic {
  const T* src;
  ptrdiff_t pitch;  // elements
  ptrdiff_t w, h;
  int at(ptrdiff_t r, ptrdiff_t c) const {
    return simd::LoadElem<T>(RowAt(src, Reflect(r, h), pitch) + Reflect(c, w));
  }
};

// One band pixel (r, c): bilinear on reflected samples, no direction test.
template <class T>
void CfaBandPixel(const Mosaic<T>& m, CfaLayout layout, ptrdiff_t r, ptrdiff_t c, T* out) {
  int red, green, blue;
  const int left = m.at(r, c - 1), right = m.at(r, c + 1);
  const int above = m.at(r - 1, c), below = m.at(r + 1, c);
  const bool redRow = layout.IsRedRow(r);
  if (layout.IsGreen(r, c)) {
    green = m.at(r, c);
    const int h = (left + right + 1) >> 1, v = (above + below + 1) >> 1;
    red = redRow ? h : v;
    blue = redRow ? v : h;
  } else {
    const int own = m.at(r, c);
    green = (above + below + left + right + 2) >> 2;
    const int diag =
        (m.at(r - 1, c - 1) + m.at(r - 1, c + 1) + m.at(r + 1, c - 1) + m.at(r + 1, c + 1) + 2) >>
        2;
    red = redRow ? own : diag;
    blue = redRow ? diag : own;
  }
  simd::StoreElem<T>(out, static_cast<T>(red));
  simd::StoreElem<T>(out + 1, static_cast<T>(green));
  simd::StoreElem<T>(out + 2, static_cast<T>(blue));
}

// The band pixels of the clipped region (x, y, w, h), dst addressing the output of (x, y):
// whole band rows (0, 1, H - 2, H - 1) over the region's columns, and on the other rows the
// band columns (0, 1, W - 2, W - 1) that the region holds. Every band pixel is written once.
template <class T>
void CfaBorderFill(const Mosaic<T>& m, CfaLayout layout, ptrdiff_t x, ptrdiff_t y, ptrdiff_t w,
                   ptrdiff_t h, T* dst, ptrdiff_t dstPitch) {
  for (ptrdiff_t r = y; r < y + h; ++r) {
    T* row = RowAt(dst, r - y, dstPitch);
    const auto fill = [&](ptrdiff_t c0, ptrdiff_t c1) {  // columns [c0, c1) within the region
      for (ptrdiff_t c = std::max(c0, x); c < std::min(c1, x + w); ++c)
        CfaBandPixel(m, layout, r, c, row + 3 * (c - x));
    };
    if (r < 2 || r > m.h - 3) {
      fill(0, m.w);
    } else {
      fill(0, 2);
      fill(std::max<ptrdiff_t>(m.w - 2, 2), m.w);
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
  const Mosaic<T> m{src, srcStep, image.width, image.height};
  CfaBorderFill(m, layout, x, y, w, h, dst, dstStep);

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
