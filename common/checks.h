// Argument checks shared by every export, so that an export's check order reads as the list of
// its steps:
//
//   if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(size, 2, 1),
//                                  PlanesCheck(dst, 3)))
//     return r;
//
// A step (`...Check`) only records its arguments; FirstFailure runs the steps left to right and
// stops at the first that fails, so a step never reads what an earlier one found null (pass a
// plane array, not its elements), and the order of argument evaluation cannot reorder checks.
// Everything is inline, so the chain compiles to the tests and early returns of plain `if`
// lines; the conditions (AnyNull, PlanesNull, SizeBelow, PitchBelow1) serve such lines too.
// MultipleResult gives the result of a conversion that ran on a size that is not a whole
// number of chroma blocks.
//
// Layer words: the export checks, the row driver (`...Driver`) walks the rows, the row kernel
// (`...Row`) converts one row with no checks.
#ifndef MOXCC_COMMON_CHECKS_H
#define MOXCC_COMMON_CHECKS_H

#include "moxcc.h"

namespace mox {

// ---- conditions ---------------------------------------------------------------------------------

// Whether any of the pointers is null.
template <class... P>
constexpr bool AnyNull(const P&... p) {
  return ((p == nullptr) || ...);
}
// Whether the plane array is null or any of its first n planes is (the array tested first).
template <class T>
inline bool PlanesNull(T* const* planes, int n) {
  if (planes == nullptr) return true;
  for (int i = 0; i < n; ++i)
    if (planes[i] == nullptr) return true;
  return false;
}
// Whether a region is narrower than minW or lower than minH.
constexpr bool SizeBelow(MoxImageSize size, int minW, int minH) {
  return size.width < minW || size.height < minH;
}
// Whether any of the pitches is below 1.
template <class... I>
constexpr bool PitchBelow1(I... pitch) {
  return ((pitch < 1) || ...);
}

// ---- the result of a conversion that ran --------------------------------------------------------

// moxOk when the width is a multiple of mw and the height of mh (the subsampling of the
// chroma), else moxWarnSizeNotMultiple: the conversion ran, and the last odd column or row
// was handled as its form says.
constexpr MoxResult MultipleResult(MoxImageSize size, int mw, int mh) {
  return (size.width % mw != 0 || size.height % mh != 0) ? moxWarnSizeNotMultiple : moxOk;
}

// ---- steps --------------------------------------------------------------------------------------

// One check step: `fails` decides (when FirstFailure reaches the step), `code` is the result
// when it fails.
template <class F>
struct CheckStep {
  F fails;
  MoxResult code;
};
template <class F>
constexpr CheckStep<F> MakeCheck(F fails, MoxResult code) {
  return CheckStep<F>{fails, code};
}

// moxErrNullPointer when any pointer (or plane array itself) is null.
template <class... P>
constexpr auto NullCheck(const P&... p) {
  return MakeCheck([=] { return AnyNull(p...); }, moxErrNullPointer);
}
// moxErrNullPointer when the plane array or one of its first n planes is null.
template <class T>
constexpr auto PlanesCheck(T* const* planes, int n) {
  return MakeCheck([=] { return PlanesNull(planes, n); }, moxErrNullPointer);
}
// moxErrBadSize when the region is below minW x minH.
constexpr auto SizeCheck(MoxImageSize size, int minW, int minH) {
  return MakeCheck([=] { return SizeBelow(size, minW, minH); }, moxErrBadSize);
}
// moxErrBadPitch when a pitch is below 1.
template <class... I>
constexpr auto PitchCheck(I... pitch) {
  return MakeCheck([=] { return PitchBelow1(pitch...); }, moxErrBadPitch);
}
// `code` when `failed` (a condition on values already known to be safe to read).
constexpr auto FailIf(bool failed, MoxResult code) {
  return MakeCheck([=] { return failed; }, code);
}

// The result of the first failing step, in order, or moxOk; later steps are not run. Each step
// is one test and an early return, as a plain sequence of `if` lines would be.
inline MoxResult FirstFailure() { return moxOk; }
template <class S, class... Rest>
inline MoxResult FirstFailure(const S& step, const Rest&... rest) {
  if (step.fails()) return step.code;
  return FirstFailure(rest...);
}

}  // namespace mox

#endif
