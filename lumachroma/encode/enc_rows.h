// Row walking shared by the encoders: the rows of a three-plane destination one by one, and the
// row pairs of the 4:2:0 encoders (two source rows, two luma rows, one row of each chroma
// plane), with every offset formed as ptrdiff_t(row) * pitch; and the names of the layout
// choices the encoders' kernels take as template arguments.
#ifndef MOXCC_LUMACHROMA_ENCODE_ENC_ROWS_H
#define MOXCC_LUMACHROMA_ENCODE_ENC_ROWS_H

#include <cstddef>
#include <cstdint>

#include "common/rows.h"
#include "lumachroma/common/layout_names.h"

namespace mox {
namespace enc {

// Byte order of the colour samples of a source pixel (any fourth byte is ignored).
using lc::Order;

// Which chroma sample comes first: in the plane order dst[1], dst[2] or in each packed slot.
enum class ChromaOrder { kCbCr, kCrCb };

// Chroma of a 4:2:0 destination: a Cb plane and a Cr plane, or one plane of Cb,Cr pairs.
enum class Chroma { kSeparatePlanes, kInterleaved };

// Calls f(s, d0, d1, d2) for rows 0..h-1 of a source and of the three destination planes.
template <class F>
inline void ForEachPlanarRow(const uint8_t* src, int srcPitch, uint8_t* const dst[3],
                             const int dstPitch[3], int h, F&& f) {
  for (int y = 0; y < h; ++y)
    f(RowAt(src, y, srcPitch), RowAt(dst[0], y, dstPitch[0]), RowAt(dst[1], y, dstPitch[1]),
      RowAt(dst[2], y, dstPitch[2]));
}

// Row pair j: source rows s0, s1; luma rows y0 = 2j, y1 = 2j + 1; chroma row j of c1 and of c2
// (c2 is null where the caller has no second chroma plane, e.g. interleaved Cb,Cr).
struct RowPair420 {
  const uint8_t* s0;
  const uint8_t* s1;
  uint8_t* y0;
  uint8_t* y1;
  uint8_t* c1;
  uint8_t* c2;
};

// Calls f(const RowPair420&) for the floor(h/2) row pairs, in order. The second source row of a
// pair lies `second` bytes after the first (normally srcPitch; packed 16-bit sources with odd
// pitches use the pitch rounded toward zero to whole pixels).
template <class F>
inline void ForEachRowPair(const uint8_t* src, ptrdiff_t srcPitch, ptrdiff_t second, uint8_t* y,
                           int yPitch, uint8_t* c1, int c1Pitch, uint8_t* c2, int c2Pitch, int h,
                           F&& f) {
  for (int j = 0; j < h / 2; ++j) {
    RowPair420 p;
    p.s0 = RowAt(src, 2 * j, srcPitch);
    p.s1 = p.s0 + second;
    p.y0 = RowAt(y, 2 * j, yPitch);
    p.y1 = p.y0 + yPitch;
    p.c1 = RowAt(c1, j, c1Pitch);
    p.c2 = c2 != nullptr ? RowAt(c2, j, c2Pitch) : nullptr;
    f(static_cast<const RowPair420&>(p));
  }
}

// The same with the plane and pitch arrays of a three-plane destination (Y, first and second
// chroma plane) and source rows one pitch apart.
template <class F>
inline void ForEachRowPair(const uint8_t* src, int srcPitch, uint8_t* const dst[3],
                           const int dstPitch[3], int h, F&& f) {
  ForEachRowPair(src, srcPitch, srcPitch, dst[0], dstPitch[0], dst[1], dstPitch[1], dst[2],
                 dstPitch[2], h, static_cast<F&&>(f));
}

}  // namespace enc
}  // namespace mox

#endif
