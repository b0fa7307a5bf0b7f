// The colour-model frame: how every per-pixel colour-model export is put together.
//
// An export is three layers:
//   1. the export (mox::impl::moxi<Name>) checks its arguments with CheckModelArgs (the first
//      failure is returned and nothing is written), turns its byte pitches into row steps in
//      elements with mox::ElementPitch<T> (common/rows.h) and hands the region to ModelDriver;
//   2. ModelDriver walks the rows from 0 to height - 1 and calls the row kernel once per row
//      with the source row, the destination row and the width; rows are addressed as
//      base + y * step, so negative and zero pitches work;
//   3. the row kernel converts one row (no pitch, no checks). A row kernel reads the three
//      first elements of each of the width pixels at a stride of kCh elements (3 for C3, 4 for
//      AC4) and writes three elements per destination pixel at the same stride; the fourth
//      element of an AC4 destination keeps its value.
// ConvertModelRegion does steps 1 and 2 for the exports that have no extra argument:
//   return ConvertModelRegion(src, srcPitch, dst, dstPitch, regionSize,
//                             MyRow<3>);   // any callable (const S*, D*, int width)
// and MOX_MODEL_EXPORT(moxiFoo_16u_C3R, Mox16u, mox::models::FooRow_16u<3>) defines such an
// export in one line (in the file that includes frame/impl.h); MOX_MODEL_EXPORT_BY_BYTES does
// the same for the families that step rows by the byte pitch itself.
// A family with a flag or parameters (channel order, weights, alpha) checks with
// CheckModelArgs, prepares its constants once and hands ModelDriver a lambda that captures
// them; the layout (kCh) and channel order (Order) are best template parameters of the kernel.
//
// Row steps: ElementPitch divides toward zero, so a 16-bit pitch of 7 steps 6 bytes and one of
// -7 steps -6 bytes: an odd pitch never moves a row outside the rows the caller described. 8-bit
// rows step by the pitch itself.
//
// Generic row kernels a family plugs its per-pixel arithmetic into (models/model_rows.h):
//   FloatPixelRow<kCh, Body, Tail>    32f to 32f; blocks of 4 pixels through Body, the last
//                                     w mod 4 pixels one at a time through Tail (lane 0);
//   Word16PixelRow<T, kCh, Body, Tail>
//                                     16u/16s (T = Mox16u/Mox16s) to the same type: blocks of 4
//                                     pixels through Body, the rest through Tail; each form maps
//                                     the inputs, converted exactly to float (16s offset by
//                                     +32768), to three float results that the kernel clamps to
//                                     0..65535, converts by the form's Rounding and stores (16s:
//                                     minus 32768);
//   BytePixelRow<kCh, Form>           8u to 8u; blocks of 8 pixels (C3) or 4 (AC4) through
//                                     Form::Body on 16-bit lanes, the rest through Form::Tail
//                                     on ints; every result is saturated to 0..255.
// A float form is a struct with `static void Apply(__m128 c[3])` that replaces the three
// channel vectors by the three results, lane by lane (the same code then serves the block and
// single pixels, so both give the same bits). A 16-bit form adds
// `static constexpr Rounding kRounding`. A byte form has `static void Body(__m128i c[3])`
// (eight 16-bit lanes per channel, results saturated by the store) and
// `static void Tail(const int in[3], int out[3])`.
#ifndef MOXCC_MODELS_MODEL_FRAME_H
#define MOXCC_MODELS_MODEL_FRAME_H

#include <cstddef>

#include "common/checks.h"
#include "common/rows.h"
#include "moxcc.h"

namespace mox {
namespace models {

// The channel order of the RGB side of a kernel: R, G, B, or B, G, R (element 0 blue).
enum class Order { kRgb, kBgr };

// Float-to-integer conversion of a 16-bit form's results.
enum class Rounding {
  kTrunc,    // toward zero (cvttps2dq)
  kCurrent,  // the caller's MXCSR rounding mode (cvtps2dq)
};

// The frame's entry checks, in order: src null, dst null (moxErrNullPointer), width below 1,
// height below 1 (moxErrBadSize).
inline MoxResult CheckModelArgs(const void* src, const void* dst, MoxImageSize size) {
  return FirstFailure(NullCheck(src, dst), SizeCheck(size, 1, 1));
}

// Calls row(srcRow, dstRow, width) for rows 0 .. height - 1; steps in elements.
template <class S, class D, class RowFn>
inline void ModelDriver(const S* src, ptrdiff_t srcStep, D* dst, ptrdiff_t dstStep, int width,
                        int height, RowFn&& row) {
  for (int y = 0; y < height; ++y) row(RowAt(src, y, srcStep), RowAt(dst, y, dstStep), width);
}

// The whole frame for an export without extra arguments: checks, element steps, rows.
template <class S, class D, class RowFn>
inline MoxResult ConvertModelRegion(const S* src, int srcPitch, D* dst, int dstPitch,
                                    MoxImageSize size, RowFn&& row) {
  const MoxResult r = CheckModelArgs(src, dst, size);
  if (r != moxOk) return r;
  ModelDriver(src, ElementPitch<S>(srcPitch), dst, ElementPitch<D>(dstPitch), size.width,
              size.height, row);
  return moxOk;
}

// The same for the families that step rows by the byte pitch itself (no rounding to the
// element size: float and 16-bit rows may then be misaligned, so their kernels load and store
// elements at any address).
template <class S, class D, class RowFn>
inline MoxResult ConvertModelRegionByBytes(const S* src, int srcPitch, D* dst, int dstPitch,
                                           MoxImageSize size, RowFn&& row) {
  const MoxResult r = CheckModelArgs(src, dst, size);
  if (r != moxOk) return r;
  for (int y = 0; y < size.height; ++y)
    row(ByteRowAt(src, y, srcPitch), ByteRowAt(dst, y, dstPitch), size.width);
  return moxOk;
}

}  // namespace models
}  // namespace mox

// Defines the export mox::impl::name (src, srcPitch, dst, dstPitch, regionSize) on elements of
// type T as the frame around the row kernel `row` (a function or a parenthesised template-id).
#define MOX_MODEL_EXPORT(name, T, row)                                                       \
  MoxResult mox::impl::name(const T* src, int srcPitch, T* dst, int dstPitch,                \
                            MoxImageSize regionSize) {                                       \
    return ::mox::models::ConvertModelRegion(src, srcPitch, dst, dstPitch, regionSize, row); \
  }

// The same from elements of type S to elements of type D, rows stepped by the byte pitches
// (ConvertModelRegionByBytes).
#define MOX_MODEL_EXPORT_BY_BYTES(name, S, D, row)                                            \
  MoxResult mox::impl::name(const S* src, int srcPitch, D* dst, int dstPitch,                 \
                            MoxImageSize regionSize) {                                        \
    return ::mox::models::ConvertModelRegionByBytes(src, srcPitch, dst, dstPitch, regionSize, \
                                                    row);                                     \
  }

#endif
