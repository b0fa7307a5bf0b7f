// Argument checks and destination pitch of the decoders to packed 16-bit RGB.
//
// Check order of every export: src or dst null -> moxErrNullPointer; width or height below 1
// -> moxErrBadSize; planar sources: plane 0, 1 or 2 null, then a null pitch array ->
// moxErrNullPointer. Pitches are not checked; odd sizes are converted in full (moxOk).
#ifndef MOXCC_LUMACHROMA_DECODE16_PACKED16_ENTRY_H
#define MOXCC_LUMACHROMA_DECODE16_PACKED16_ENTRY_H

#include <cstddef>
#include <cstdint>

#include "common/checks.h"
#include "common/rows.h"
#include "lumachroma/common/layout_names.h"
#include "moxcc.h"

namespace mox {
namespace packed16 {

inline MoxResult CheckOperands(const void* src, const void* dst, MoxImageSize size) {
  return FirstFailure(NullCheck(src, dst), SizeCheck(size, 1, 1));
}
// Planes with one pitch for all three.
inline MoxResult CheckPlanes(const Mox8u* const src[3], const void* dst, MoxImageSize size) {
  return FirstFailure(NullCheck(src, dst), SizeCheck(size, 1, 1), PlanesCheck(src, 3));
}
// Planes with a pitch array.
inline MoxResult CheckPlanes(const Mox8u* const src[3], const int srcPitch[3], const void* dst,
                             MoxImageSize size) {
  return FirstFailure(NullCheck(src, dst), SizeCheck(size, 1, 1), PlanesCheck(src, 3),
                      NullCheck(srcPitch));
}

// The destination pitch in 16-bit units, divided toward zero: rows lie 2 (dstPitch / 2) bytes
// apart, so an odd pitch of either sign keeps every row inside the caller's rows.
inline ptrdiff_t Pitch16(int dstPitch) { return ElementPitch<uint16_t>(dstPitch); }
// The checks' result, or the conversion's: moxOk once convert() has run.
template <class Convert>
inline MoxResult Converted(MoxResult check, Convert&& convert) {
  if (check != moxOk) return check;
  convert();
  return moxOk;
}

// The destination as a byte address (it may be odd).
inline uint8_t* DstBytes(Mox16u* dst) { return reinterpret_cast<uint8_t*>(dst); }

// The three argument shapes of the exports: the checks in order, then the row driver kDriver
// with the destination pitch in 16-bit units and the field order.
template <auto kDriver>
MoxResult FromPlanes(const Mox8u* const src[3], const int srcPitch[3], Mox16u* dst, int dstPitch,
                     MoxImageSize size, dec::Order order) {
  return Converted(CheckPlanes(src, srcPitch, dst, size), [&] {
    kDriver(src, srcPitch, DstBytes(dst), Pitch16(dstPitch), size.width, size.height, order);
  });
}
template <auto kDriver>
MoxResult FromPlanesOnePitch(const Mox8u* const src[3], int srcPitch, Mox16u* dst, int dstPitch,
                             MoxImageSize size, dec::Order order) {
  return Converted(CheckPlanes(src, dst, size), [&] {
    kDriver(src, srcPitch, DstBytes(dst), Pitch16(dstPitch), size.width, size.height, order);
  });
}
template <auto kDriver>
MoxResult FromInterleaved(const Mox8u* src, int srcPitch, Mox16u* dst, int dstPitch,
                          MoxImageSize size, dec::Order order) {
  return Converted(CheckOperands(src, dst, size), [&] {
    kDriver(src, srcPitch, DstBytes(dst), Pitch16(dstPitch), size.width, size.height, order);
  });
}

}  // namespace packed16
}  // namespace mox

// The definitions of the exports, one argument shape each: the export's full name, its row
// driver (a specialisation of a driver template, in parentheses so that its commas stay in one
// macro argument) and its field order; the names in both resolve in mox::packed16.
#define MOX_PACKED16_FROM_PLANES(name, driver, order)                                      \
  MoxResult mox::impl::name(const Mox8u* const src[3], const int srcPitch[3], Mox16u* dst, \
                            int dstPitch, MoxImageSize regionSize) {                       \
    using namespace packed16;                                                              \
    return FromPlanes<driver>(src, srcPitch, dst, dstPitch, regionSize, order);            \
  }
#define MOX_PACKED16_FROM_PLANES_ONE_PITCH(name, driver, order)                                 \
  MoxResult mox::impl::name(const Mox8u* const src[3], int srcPitch, Mox16u* dst, int dstPitch, \
                            MoxImageSize regionSize) {                                          \
    using namespace packed16;                                                                   \
    return FromPlanesOnePitch<driver>(src, srcPitch, dst, dstPitch, regionSize, order);         \
  }
#define MOX_PACKED16_FROM_INTERLEAVED(name, driver, order)                             \
  MoxResult mox::impl::name(const Mox8u* src, int srcPitch, Mox16u* dst, int dstPitch, \
                            MoxImageSize regionSize) {                                 \
    using namespace packed16;                                                          \
    return FromInterleaved<driver>(src, srcPitch, dst, dstPitch, regionSize, order);   \
  }

#endif
