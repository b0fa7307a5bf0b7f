// Row and plane copies of the layout conversions.
//
// Many layout conversions pass the luma plane (or single chroma rows) through unchanged; they do
// it with these routines. The result is always a plain byte copy; what the routines decide is
// how the bytes move: block sizes, alignment steps, and whether the destination is written with
// non-temporal (streaming) stores that bypass the caches. No choice ever changes the bytes.
//
// - CopyRow / CopyRowAlt: one row; streams when the caller asks (and the addresses allow it).
// - CopyPlane / CopyPlaneQ7: fronts that test their arguments and run the plane engines
//   CopyPlaneKernel / CopyPlaneKernelQ7. The engines decide between an ordinary and a streaming
//   copy from the copy's size and the processor's largest cache, read from the processor
//   identification leaves (vendor and leaf-2 cache descriptors) on every call that needs it.
//
// The decisions are pure functions of their inputs (PlanPlaneCopy, CacheSizeFromLeaves), so
// tests can feed them any geometry, cache size or register values; RunPlaneCopy carries out a
// plan. Every routine that uses streaming stores ends with a store fence.
#ifndef MOXCC_LUMACHROMA_LAYOUT_COPIES_H
#define MOXCC_LUMACHROMA_LAYOUT_COPIES_H

#include <cstddef>
#include <cstdint>

#include "moxcc.h"

namespace mox {
namespace layout {

// ---- row copy ---------------------------------------------------------------------------------

// Copies `length` (>= 0) bytes from src to dst. A non-zero `stream` asks for non-temporal stores
// of the 64-byte blocks; they are refused (ordinary stores) when the destination lies 16 to 320
// bytes above the source modulo 64 KiB. Rows shorter than 64 bytes use the 8/4/2/1-byte tail
// steps only; a destination that is not 16-aligned first gets one unaligned 16-byte head.
void CopyRow(const uint8_t* src, uint8_t* dst, int32_t length, int32_t stream);
// The same routine as a second body (kept for the conversion that uses it).
void CopyRowAlt(const uint8_t* src, uint8_t* dst, int32_t length, int32_t stream);
// Whether CopyRow streams the blocks of a copy from src to dst when asked: the addresses after
// the alignment head.
bool RowCopyStreams(const void* src, const void* dst, int32_t length, int32_t stream);

// ---- cache-size detection ---------------------------------------------------------------------

// The leaf-2 descriptor table: 43 (descriptor, size code) pairs in order of falling cache size,
// then one 0 byte. Size code c means (c >> 4) << ((c & 15) + 18) bytes.
constexpr int kCacheDescriptorTableBytes = 87;
extern const uint8_t CacheDescriptorTable[kCacheDescriptorTableBytes];
extern const uint8_t CacheDescriptorTableQ7[kCacheDescriptorTableBytes];

// The 12-character vendor string whose leaf-2 descriptors the table lists.
extern const char kCacheDescriptorVendor[13];

// Registers of processor identification leaves 0 and 2.
struct CpuidLeaves {
  uint32_t leaf0[4];  // EAX, EBX, ECX, EDX of leaf 0 (vendor in EBX, EDX, ECX)
  uint32_t leaf2[4];  // EAX, EBX, ECX, EDX of leaf 2 (cache descriptors)
};

// The largest cache the descriptors name, in bytes, or 0 (no size): the vendor must match, the
// low byte of leaf-2 EAX (the query count) must be 1, registers with bit 31 set are ignored,
// EAX byte 0 is not a descriptor, and the first table pair whose descriptor any byte names wins.
uint32_t CacheSizeFromLeaves(const CpuidLeaves& leaves, const uint8_t* table);
// Reads the two leaves of this processor.
CpuidLeaves ReadCpuidLeaves();

// ---- plane copy -------------------------------------------------------------------------------

enum class PlaneCopyMode : uint8_t {
  Narrow,     // CopyPlaneKernelQ7's form for rows under 64 bytes
  Ordinary,   // cached stores
  Streaming,  // non-temporal stores, store fence at the end
};

enum class PlaneEngine : uint8_t { Kernel, KernelQ7 };

// What an engine does with a copy: the mode and the geometry it walks (rows whose pitches both
// equal the width become one run of width x height bytes).
struct PlaneCopyPlan {
  PlaneCopyMode mode;
  int32_t width;
  int32_t height;
  bool cacheQueried;  // whether the decision needed the cache size
};

// The engine's decision for a copy of width x height bytes (both >= 1); `cacheSize` is consulted
// only when the size calls for it and returns the largest cache in bytes, or 0 for none.
template <class CacheSizeFn>
PlaneCopyPlan PlanPlaneCopy(PlaneEngine engine, int32_t width, int32_t height, int32_t srcPitch,
                            int32_t dstPitch, CacheSizeFn&& cacheSize) {
  const int64_t product = static_cast<int64_t>(width) * height;
  if (product > INT32_MAX) return {PlaneCopyMode::Streaming, width, height, false};
  const int32_t total = static_cast<int32_t>(product);
  if (width == srcPitch && width == dstPitch) {
    width = total;
    height = 1;
  }
  if (engine == PlaneEngine::Kernel) {
    if (width < 64 || total <= 0x20000) return {PlaneCopyMode::Ordinary, width, height, false};
    const uint32_t size = cacheSize();
    const bool stream = size != 0 && total > static_cast<int32_t>(size >> 1);
    return {stream ? PlaneCopyMode::Streaming : PlaneCopyMode::Ordinary, width, height, true};
  }
  if (width < 64) return {PlaneCopyMode::Narrow, width, height, false};
  if (total < 0x100000) return {PlaneCopyMode::Ordinary, width, height, false};
  const uint32_t size = cacheSize();
  const bool stream = size != 0 && total >= static_cast<int32_t>(size >> 1);
  return {stream ? PlaneCopyMode::Streaming : PlaneCopyMode::Ordinary, width, height, true};
}

// Carries out a plan of `engine` (the plan's geometry, the caller's pointers and pitches).
void RunPlaneCopy(PlaneEngine engine, const PlaneCopyPlan& plan, const uint8_t* src,
                  int32_t srcPitch, uint8_t* dst, int32_t dstPitch);

// The engines: width and height at least 1, pointers valid.
void CopyPlaneKernel(const uint8_t* src, int32_t srcPitch, uint8_t* dst, int32_t dstPitch,
                     int32_t width, int32_t height);
void CopyPlaneKernelQ7(const uint8_t* src, int32_t srcPitch, uint8_t* dst, int32_t dstPitch,
                       int32_t width, int32_t height);

// The fronts: moxErrNullPointer for a null src or dst, moxErrBadSize for a width or height below
// 1 (nothing copied), else moxOk after the copy. Width in bytes, height in rows.
MoxResult CopyPlane(const uint8_t* src, int32_t srcPitch, uint8_t* dst, int32_t dstPitch,
                    int32_t width, int32_t height);
MoxResult CopyPlaneQ7(const uint8_t* src, int32_t srcPitch, uint8_t* dst, int32_t dstPitch,
                      int32_t width, int32_t height);

}  // namespace layout
}  // namespace mox

#endif
