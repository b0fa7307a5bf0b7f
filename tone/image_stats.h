// Statistics and fill of the tone-mapping functions: the maximum, sum and mean of a float region
// and the fill of a byte region, with their row kernels.
//
// Regions: row r of a float region starts r * srcPitch bytes after src (any sign, not checked,
// never divided into elements; rows need not be 4-byte aligned), row r of a byte region at
// dst + r * dstPitch. The functions with checks return moxErrNullPointer / moxErrBadSize in the
// order given and then write nothing; the row kernels trust their arguments.
//
// ImageMax32f(src, srcPitch, w, h, pMax): the largest element by the lane scan of MaxRows32f.
//   Two groups G1, G2 of four float lanes start at -FLT_MAX (-3.40282347e+38) and carry over the
//   rows. A lane takes an element x unless lane > x (maxps), so an equal value or a NaN
//   replaces the lane and a NaN lane is replaced by the next value. Per row, n = w from the row
//   address p:
//     head, when p is a multiple of 4 but not of 16 and n > h = (16 - p % 16) / 4: with h >= 2
//     elements 0, 1 to G1 lanes 0, 1; with h odd element h - 1 to G1 lane 0; n -= h;
//     blocks of 8: four to G1 lanes 0..3, four to G2 lanes 0..3;
//     of the rest: four to G1 if at least four remain, two to G1 lanes 0, 1 if at least two
//     remain, the last to G1 lane 0.
//   Lanes a partial load leaves empty take -FLT_MAX by the same rule. A row address that is not
//   a multiple of 4 has no head. At the end G1 takes G2 lane by lane, m0 = lane 0 taking lane 2,
//   m1 = lane 1 taking lane 3, and the result is m1 taking m0. All -inf gives -FLT_MAX.
//
// ImageSum32f(src, srcPitch, w, h, pSum, hint): hint 2 sums in double: S0, S1 over all rows,
//   per row S2 = S3 = 0, each complete group of four adds its elements to S0, S1, S2, S3, then
//   S1 += S3, S0 += S2, then elements 4q, 4q + 1 (q = w / 4) to S0, S1 when w % 4 >= 2, the last
//   element to S0 when w is odd; *pSum = S1 + S0. Any other hint: SumRows32f:
//     per row, sixteen float lanes G1..G4 start at 0 and each adds its values in order, rounded
//     to float after each addition;
//     head, when p is a multiple of 4 but not of 16 and n >= h = (16 - p % 16) / 4: with h >= 2
//     elements 0, 1 to G1 lanes 0, 1; with h odd element h - 1 to G2 lane 0; n -= h;
//     blocks of 16: four each to G1, G2, G3, G4;
//     of the rest: eight to G1 and G2 if at least eight remain, four to G3 if at least four,
//     two to G4 lanes 0, 1 if at least two, the last to G3 lane 0;
//     a row address that is not a multiple of 4: every complete group of four to G1, then two
//     to G4 lanes 0, 1, the last to G3 lane 0;
//     G1 = G1 + G2, G3 = G3 + G4, G1 = G1 + G3, p0 = lane 0 + lane 2, p1 = lane 1 + lane 3;
//     a long double (x87) total, in the caller's x87 precision and rounding (never set here),
//     adds p0 then p1; *pSum = the total rounded to double.
//   Checks: null src or pSum, then the size.
//
// ImageMean32f(src, srcPitch, w, h, pMean, hint): null pMean first, then ImageSum32f's checks;
//   *pMean = sum / (double)(w * h), the element count formed in 64 bits.
//
// ImageFill8u(value, dst, dstPitch, w, h): writes value into the w bytes of each row (one run of
//   w * h bytes when dstPitch == w) and nothing else. Above 0x80000 bytes (w * h formed in 64
//   bits) it asks the core library's moxGetMaxCacheSizeB and streams its 64-byte blocks with
//   non-temporal stores (then a store fence) when that answers 0 and w * h is at least the
//   reported size; the bytes written are the same either way.
#ifndef MOXCC_TONE_IMAGE_STATS_H
#define MOXCC_TONE_IMAGE_STATS_H

#include <cstddef>
#include <cstdint>

#include "moxcc.h"

namespace mox {

MoxResult ImageMax32f(const float* src, int32_t srcPitch, int32_t width, int32_t height,
                      float* pMax);
MoxResult ImageSum32f(const float* src, int32_t srcPitch, int32_t width, int32_t height,
                      double* pSum, int32_t hint);
MoxResult ImageMean32f(const float* src, int32_t srcPitch, int32_t width, int32_t height,
                       double* pMean, int32_t hint);
MoxResult ImageFill8u(uint8_t value, uint8_t* dst, int32_t dstPitch, int32_t width, int32_t height);

// Row kernels (width and height at least 1, pointers valid).
void MaxRows32f(const float* src, int32_t srcPitch, int32_t width, int32_t height, float* pMax);
void SumRows32f(const float* src, int32_t srcPitch, int32_t width, int32_t height, double* pSum);
// `count` bytes of the 16-byte pattern from dst: below 64 bytes 16-byte stores then single
// bytes; from 64 bytes an unaligned head store up to a 16-byte boundary (the bytes in between
// written twice), aligned or, with `stream`, non-temporal 64-byte blocks, then the rest.
void FillRow8u(const uint8_t pattern[16], uint8_t* dst, ptrdiff_t count, bool stream);

// Regions above this many bytes ask for the cache size before filling.
constexpr int64_t kFillStreamQueryBytes = 0x80000;

}  // namespace mox

#endif
