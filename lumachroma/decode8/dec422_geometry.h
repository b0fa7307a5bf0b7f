// Geometry of the whole-image 4:2:2 decoders (no pitches): the pixel count that picks run mode
// and the derived chroma pitch.
#ifndef MOXCC_LUMACHROMA_DECODE8_DEC422_GEOMETRY_H
#define MOXCC_LUMACHROMA_DECODE8_DEC422_GEOMETRY_H

#include <cstddef>
#include <cstdint>

#include "moxcc.h"

namespace mox {
namespace dec422 {

// Whole 4:2:2 images (no pitches): the planes are contiguous with pitches w (luma) and
// ceil(w/2) (chroma). An image of even width and at least 256 pixels is converted as one run of
// n = w * h pixels (formed in 64 bits: w * h can exceed the int range).
constexpr int64_t kRunMinPixels = 256;
inline bool WholeImageRun(MoxImageSize size, int64_t& n) {
  n = int64_t(size.width) * int64_t(size.height);
  return n >= kRunMinPixels && (size.width & 1) == 0;
}
// ceil(w/2) without forming w + 1.
inline ptrdiff_t ChromaPitch422(int w) { return ptrdiff_t(w / 2) + (w & 1); }

}  // namespace dec422
}  // namespace mox

#endif
