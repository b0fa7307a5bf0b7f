// The decoders to packed 16-bit RGB as one table: each export with its source layout, format,
// dither and field order, called through one signature, with its source planes built and its
// expected pixels computed by the scalar reference.
#ifndef MOXCC_TESTS_LUMACHROMA_DECODE16_PACKED16_EXPORTS_H
#define MOXCC_TESTS_LUMACHROMA_DECODE16_PACKED16_EXPORTS_H

#include <string>
#include <vector>

#include "lumachroma/decode16/packed16_reference.h"
#include "moxcc.h"
#include "support/harness.h"

namespace p16test {

using p16ref::Fmt;
using p16ref::Form;
using p16ref::Px;

enum class Layout {
  YCbCr420,    // three planes, chroma ceil(w/2) x ceil(h/2), a pitch per plane
  YCbCr422C2,  // Y0 Cb Y1 Cr per pixel pair, one pitch
  YCbCr422P3,  // three planes, chroma ceil(w/2) x h, a pitch per plane
  YCbCr444C3,  // Y Cb Cr per pixel, one pitch
  YCbCr444P3,  // three planes, one pitch for all
  Yuv420,      // three planes as YCbCr420, the YUV set
};

// What the tests need to know of an export besides its name and entry point.
struct Info {
  Layout layout;
  Fmt fmt;
  bool dither;
  bool bgr;
};

// Every export is called as (plane array, pitch array, dst, dstPitch, size); the interleaved
// forms take plane 0 and pitch 0, the 4:4:4 planar forms pitch 0 for all planes.
using Export =
    moxtest::Export<MoxResult(const Mox8u* const*, const int*, Mox16u*, int, MoxImageSize), Info>;

inline bool Planar(Layout l) { return l != Layout::YCbCr422C2 && l != Layout::YCbCr444C3; }

// The source of a w x h region, in guarded planes.
struct Source {
  Layout layout;
  int w, h;
  moxtest::Planes planes;
  // The planes of a w x h source of layout l, each of rowBytes[k] x rows[k].
  static void Geometry(Layout l, int w, int h, std::vector<int>& rowBytes, std::vector<int>& rows) {
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    switch (l) {
      case Layout::YCbCr420:
      case Layout::Yuv420:
        rowBytes = {w, cw, cw}, rows = {h, ch, ch};
        break;
      case Layout::YCbCr422C2:
        rowBytes = {2 * w}, rows = {h};
        break;
      case Layout::YCbCr422P3:
        rowBytes = {w, cw, cw}, rows = {h, h, h};
        break;
      case Layout::YCbCr444C3:
        rowBytes = {3 * w}, rows = {h};
        break;
      case Layout::YCbCr444P3:
        rowBytes = {w, w, w}, rows = {h, h, h};
        break;
    }
  }
  // The planes from make(rowBytes, rows).
  template <class Make>
  Source(Layout l, int w_, int h_, Make&& make) : layout(l), w(w_), h(h_) {
    std::vector<int> rb, rs;
    Geometry(l, w, h, rb, rs);
    planes = make(rb, rs);
  }
  // Guard-byte planes of one pitch kind, filled with pseudo-random samples.
  Source(Layout l, int w_, int h_, moxtest::Pitch kind, int misalign, uint32_t seed)
      : Source(l, w_, h_, [&](const std::vector<int>& rb, const std::vector<int>& rs) {
          return moxtest::Planes(rb, rs, kind, misalign, seed);
        }) {}
  // The planes of a sweep case.
  Source(Layout l, const moxtest::Zone& z)
      : Source(l, z.w, z.h, [&](const std::vector<int>& rb, const std::vector<int>& rs) {
          return z.srcPlanes(rb, rs);
        }) {}
  uint8_t at(int plane, int x, int y) const { return planes.planes[plane].row(y)[x]; }

  // The expected pixel (x, y) of export e on this source.
  uint16_t Expected(const Export& e, int x, int y) const {
    const bool yuv = layout == Layout::Yuv420;
    Form f = Form::Q13;
    int Y = 0, cb = 0, cr = 0;
    switch (layout) {
      case Layout::YCbCr420:
      case Layout::Yuv420:
        Y = at(0, x, y), cb = at(1, x / 2, y / 2), cr = at(2, x / 2, y / 2);
        if (yuv && !e.dither && (((w & 1) && x == w - 1) || ((h & 1) && y == h - 1))) f = Form::Q16;
        break;
      case Layout::YCbCr422P3:
        Y = at(0, x, y), cb = at(1, x / 2, y), cr = at(2, x / 2, y);
        break;
      case Layout::YCbCr444C3:
        Y = at(0, 3 * x, y), cb = at(0, 3 * x + 1, y), cr = at(0, 3 * x + 2, y);
        if (!e.dither && x >= (w & ~7)) f = Form::Q16;
        break;
      case Layout::YCbCr444P3:
        Y = at(0, x, y), cb = at(1, x, y), cr = at(2, x, y);
        break;
      case Layout::YCbCr422C2: {
        const bool oddLast = (w & 1) && x == w - 1;
        Y = at(0, 2 * x, y);
        cb = at(0, 4 * (x / 2) + 1, y);
        cr = oddLast ? cb : at(0, 4 * (x / 2) + 3, y);
        if (!e.dither) {
          if (w == 1) {
            f = Form::Folded;
          } else if (oddLast) {
            f = Form::Q16;
            cr = at(0, 2 * x - 1, y);
          } else {
            f = x < (w & ~7) ? Form::Q13 : Form::Folded;
          }
        }
        break;
      }
    }
    return p16ref::Pack(e.fmt, e.dither, e.bgr, p16ref::Decode(f, yuv, Y, cb, cr), x, y);
  }

  MoxResult Run(const Export& e, Mox16u* dst, int dstPitch) {
    return e.call(planes.cdata(), planes.pitches.data(), dst, dstPitch, MoxImageSize{w, h});
  }
};

// All exports of the family, in catalogue order within each source.
std::vector<Export> AllExports();

}  // namespace p16test

#endif
