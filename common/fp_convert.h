// Scalar float conversions by the exact SSE instruction each form names, so that no C++ cast of
// a value that may leave the destination range (undefined behaviour, and free for the compiler
// to implement differently) decides a result:
//
//   RoundToFloat(d)   cvtsd2ss: double to float in the current SSE rounding mode
//   TruncToInt32(f)   cvttss2si / cvttsd2si: toward zero; NaN and values outside the int32
//                     range give INT32_MIN (0x80000000, the "integer indefinite")
//   RoundToInt32(f)   cvtss2si / cvtsd2si: in the current rounding mode, same indefinite
#ifndef MOXCC_COMMON_FP_CONVERT_H
#define MOXCC_COMMON_FP_CONVERT_H

#include <emmintrin.h>

#include <cstdint>

namespace mox {

inline float RoundToFloat(double d) {
  return _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), _mm_set_sd(d)));
}
inline int32_t TruncToInt32(float f) { return _mm_cvttss_si32(_mm_set_ss(f)); }
inline int32_t TruncToInt32(double d) { return _mm_cvttsd_si32(_mm_set_sd(d)); }
inline int32_t RoundToInt32(float f) { return _mm_cvtss_si32(_mm_set_ss(f)); }
inline int32_t RoundToInt32(double d) { return _mm_cvtsd_si32(_mm_set_sd(d)); }

}  // namespace mox

#endif
