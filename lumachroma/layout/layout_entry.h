// Entry-point code shared by the layout-conversion exports: the size rules with the region each
// passes to its driver, and the split check order of rule T.
//
// An export reads as its steps (the steps of common/checks.h and the rule's size step):
//
//   if (MoxResult r = FirstFailure(NullCheck(src, dstPitch), PlanesCheck(dst, 3),
//                                  RuleCheck(Rule::K, size)))
//     return r;
//   const MoxImageSize k = Reduced(Rule::K, size);
//   SomeDriver(src, srcPitch, dst, dstPitch, k.width, k.height, 0);
//   return moxOk;
//
// Pointer tests come first (every pointer operand, plane array, plane pointer and pitch array;
// their order among themselves is free since they give one result), then the rule's size tests,
// then the reduction, the driver call and the status (moxOk, or MultipleResult where an export
// warns of a dropped column or row). Pitch values are never tested.
//
// Code paths: where the path-0 and path-1 drivers of an export are one algorithm with the same
// steps, tests and thresholds (and so the same bytes), one implementation serves both paths; the
// export says so with "One implementation for both code paths".
//
// Exports that differ only in the swap flag of their driver (a YCbCr and a YCrCb form) share one
// body, an `...Entry` function taking the flag.
#ifndef MOXCC_LUMACHROMA_LAYOUT_LAYOUT_ENTRY_H
#define MOXCC_LUMACHROMA_LAYOUT_LAYOUT_ENTRY_H

#include <cstdint>

#include "common/checks.h"
#include "moxcc.h"

namespace mox {
namespace layout {

// Size rules: what fails (moxErrBadSize) and the region the driver receives.
//   A  W < 2 or H < 2                        W, H with bit 0 cleared
//   B  W < 4 or H < 2                        W with bits 0-1 cleared, H with bit 0 cleared
//   K  W < 2 or H < 1                        W with bit 0 cleared, H
//   D  W < 4 or H < 1                        W with bits 0-1 cleared, H
//   E  W < 2 (H untested)                    W with bit 0 cleared, H as passed
//   F  W < 4 (H untested)                    W with bits 0-1 cleared, H as passed
//   G  W < 2 or H < 8                        W with bit 0 cleared, H with bits 0-2 cleared
//   I  W < 2 or H < 4                        W with bit 0 cleared, H with bits 0-1 cleared
//   M  W < 4, H < 4, or either not a multiple of 4      unchanged
//   N  W < 4, H < 2, W not a multiple of 4 or H odd     unchanged
//   T  as A, tested in two steps around the destination plane test (TwoStepChecks)
//   Y  W < 1 or H < 1                        unchanged
// Under E and F a height of 0 or less reaches the driver, which writes nothing.
enum class Rule { A, B, K, D, E, F, G, I, M, N, T, Y };

constexpr bool RuleFails(Rule r, MoxImageSize s) {
  const int32_t w = s.width, h = s.height;
  switch (r) {
    case Rule::A:
    case Rule::T:
      return SizeBelow(s, 2, 2);
    case Rule::B:
      return SizeBelow(s, 4, 2);
    case Rule::K:
      return SizeBelow(s, 2, 1);
    case Rule::D:
      return SizeBelow(s, 4, 1);
    case Rule::E:
      return w < 2;
    case Rule::F:
      return w < 4;
    case Rule::G:
      return SizeBelow(s, 2, 8);
    case Rule::I:
      return SizeBelow(s, 2, 4);
    case Rule::M:
      return w < 4 || h < 4 || (w & 3) != 0 || (h & 3) != 0;
    case Rule::N:
      return w < 4 || h < 2 || (w & 3) != 0 || (h & 1) != 0;
    case Rule::Y:
      return SizeBelow(s, 1, 1);
  }
  return true;
}

constexpr MoxImageSize Reduced(Rule r, MoxImageSize s) {
  const int32_t w = s.width, h = s.height;
  switch (r) {
    case Rule::A:
    case Rule::T:
      return {w & ~1, h & ~1};
    case Rule::B:
      return {w & ~3, h & ~1};
    case Rule::K:
    case Rule::E:
      return {w & ~1, h};
    case Rule::D:
    case Rule::F:
      return {w & ~3, h};
    case Rule::G:
      return {w & ~1, h & ~7};
    case Rule::I:
      return {w & ~1, h & ~3};
    case Rule::M:
    case Rule::N:
    case Rule::Y:
      return s;
  }
  return s;
}

// The size step of a rule, for FirstFailure.
constexpr auto RuleCheck(Rule r, MoxImageSize s) { return FailIf(RuleFails(r, s), moxErrBadSize); }

// Rule T: (a) the operands named in `first` null: moxErrNullPointer; (b) W < 1 or H < 1:
// moxErrBadSize; (c) a destination plane null: moxErrNullPointer; (d) W < 2 or H < 2:
// moxErrBadSize; then the steps `rest` that follow the size tests.
template <class First, class Planes, class... Rest>
inline MoxResult TwoStepChecks(const First& first, MoxImageSize s, const Planes& planes,
                               const Rest&... rest) {
  return FirstFailure(first, SizeCheck(s, 1, 1), planes, RuleCheck(Rule::T, s), rest...);
}

}  // namespace layout
}  // namespace mox

#endif
