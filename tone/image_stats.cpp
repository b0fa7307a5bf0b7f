/*
 * Scans float regions for their maximum and sum with SSE lanes and fills byte regions with wide
 * stores. The Image functions check their arguments first and hand over to a row kernel only when
 * nothing failed, so a kernel can assume valid pointers and a width and height of at least 1. The
 * mean has no loop of its own: it runs the sum into a local and divides. Results depend on which
 * lane each element lands in, so the order of head, block and tail steps in the float kernels is
 * part of their behaviour.
 */
#include "tone/image_stats.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cfloat>
#include <cstdint>
#include <cstring>

#include "common/checks.h"
#include "common/float_simd.h"
#include "common/rows.h"
#include "common/simd.h"
#include "core/moxcore.h"

namespace mox {
namespace {

using namespace simd;

// Loads of 1 and 2 floats from any address (rows need not be 4-byte aligned); the lanes not
// loaded hold `fill`.
inline __m128 LoadFloats1(const float* p, __m128 fill) { return _mm_move_ss(fill, LoadF1(p)); }
inline __m128 LoadFloats2(const float* p, __m128 fill) {
  // Reads eight bytes as an integer vector, so no float alignment is needed; the shuffle then
  // keeps lanes 0 and 1 of the load and takes lanes 2 and 3 from `fill`.
  const __m128 two = _mm_castsi128_ps(Load8(p));
  return _mm_shuffle_ps(two, fill, _MM_SHUFFLE(3, 2, 1, 0));
}

// The element count before the 16-byte boundary of a row at p (1..3), or 0 when p is 16-byte
// aligned or not even 4-byte aligned.
inline int HeadCount(const float* p) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  if ((a & 3) != 0 || (a & 15) == 0) return 0;
  // An address ending in 4 gives (16 - 4) / 4 = 3 elements, one ending in 12 gives 1.
  return static_cast<int>((16 - (a & 15)) / 4);
}

// "lane takes x": x unless lane > x.
inline __m128 Take(__m128 lane, __m128 x) { return _mm_max_ps(lane, x); }

}  // namespace

void MaxRows32f(const float* src, int32_t srcPitch, int32_t width, int32_t height, float* pMax) {
  const __m128 lowest = _mm_set1_ps(-FLT_MAX);
  __m128 g1 = lowest, g2 = lowest;
  for (int32_t y = 0; y < height; ++y) {
    const float* p = ByteRowAt(src, y, srcPitch);
    ptrdiff_t n = width;
    const int h = HeadCount(p);
    // A row of exactly h elements skips the head; the tail loads below then put the same elements
    // into the same lanes.
    if (h != 0 && n > h) {
      if (h >= 2) g1 = Take(g1, LoadFloats2(p, lowest));
      // With h = 3 this adds element 2 after the pair above; with h = 1 it loads element 0.
      if (h & 1) g1 = Take(g1, LoadFloats1(p + h - 1, lowest));
      p += h;
      n -= h;
    }
    for (; n >= 8; n -= 8, p += 8) {
      g1 = Take(g1, LoadF4(p));
      g2 = Take(g2, LoadF4(p + 4));
    }
    if (n >= 4) {
      g1 = Take(g1, LoadF4(p));
      p += 4;
      n -= 4;
    }
    if (n >= 2) {
      g1 = Take(g1, LoadFloats2(p, lowest));
      p += 2;
      n -= 2;
    }
    if (n == 1) g1 = Take(g1, LoadFloats1(p, lowest));
  }
  // Operand order matters for NaN: one left in a g1 lane is replaced by the g2 lane here, while
  // one in g2 passes on to the next step.
  g1 = Take(g1, g2);
  const __m128 m = Take(g1, _mm_movehl_ps(g1, g1));   // lanes 0, 1: m0, m1
  const __m128 r = Take(_mm_shuffle_ps(m, m, 1), m);  // m1 taking m0
  *pMax = _mm_cvtss_f32(r);
}

void SumRows32f(const float* src, int32_t srcPitch, int32_t width, int32_t height, double* pSum) {
  const __m128 zero = _mm_setzero_ps();
  long double total = 0.0L;
  for (int32_t y = 0; y < height; ++y) {
    const float* p = ByteRowAt(src, y, srcPitch);
    ptrdiff_t n = width;
    // The float lanes restart for each row, so their rounding error grows with the width only; the
    // rows meet in the wider `total`.
    __m128 g1 = zero, g2 = zero, g3 = zero, g4 = zero;
    if ((reinterpret_cast<uintptr_t>(p) & 3) != 0) {
      // Leaves 0 to 3 elements, which the shared tail after the branch picks up.
      for (; n >= 4; n -= 4, p += 4) g1 = _mm_add_ps(g1, LoadF4(p));
    } else {
      const int h = HeadCount(p);
      if (h != 0 && n >= h) {
        if (h >= 2) g1 = _mm_add_ps(g1, LoadFloats2(p, zero));
        if (h & 1) g2 = _mm_add_ps(g2, LoadFloats1(p + h - 1, zero));
        p += h;
        n -= h;
      }
      for (; n >= 16; n -= 16, p += 16) {
        g1 = _mm_add_ps(g1, LoadF4(p));
        g2 = _mm_add_ps(g2, LoadF4(p + 4));
        g3 = _mm_add_ps(g3, LoadF4(p + 8));
        g4 = _mm_add_ps(g4, LoadF4(p + 12));
      }
      // At most 15 elements remain here, and 15 split as 8 to g1 and g2, 4 to g3, 2 to g4 and 1 to
      // g3.
      if (n >= 8) {
        g1 = _mm_add_ps(g1, LoadF4(p));
        g2 = _mm_add_ps(g2, LoadF4(p + 4));
        p += 8;
        n -= 8;
      }
      if (n >= 4) {
        g3 = _mm_add_ps(g3, LoadF4(p));
        p += 4;
        n -= 4;
      }
    }
    if (n >= 2) {
      g4 = _mm_add_ps(g4, LoadFloats2(p, zero));
      p += 2;
      n -= 2;
    }
    if (n == 1) g3 = _mm_add_ps(g3, LoadFloats1(p, zero));
    g1 = _mm_add_ps(g1, g2);
    g3 = _mm_add_ps(g3, g4);
    g1 = _mm_add_ps(g1, g3);
    const __m128 pair = _mm_add_ps(g1, _mm_movehl_ps(g1, g1));  // lanes 0, 1: p0, p1
    // The two halves enter the total separately, so their sum is never rounded to float.
    total += static_cast<long double>(_mm_cvtss_f32(pair));
    total += static_cast<long double>(_mm_cvtss_f32(_mm_shuffle_ps(pair, pair, 1)));
  }
  *pSum = static_cast<double>(total);
}

namespace {

// The double-precision sum of hint 2.
void SumRows64f(const float* src, int32_t srcPitch, int32_t width, int32_t height, double* pSum) {
  // These two carry over the rows, while s2 and s3 are folded into them at the end of each row's
  // groups. Changing that order changes the rounding of the result.
  double s0 = 0.0, s1 = 0.0;
  const int32_t groups = width / 4;
  for (int32_t y = 0; y < height; ++y) {
    const float* row = ByteRowAt(src, y, srcPitch);
    auto at = [row](ptrdiff_t i) { return static_cast<double>(LoadElem<float>(row + i)); };
    double s2 = 0.0, s3 = 0.0;
    for (int32_t g = 0; g < groups; ++g) {
      s0 += at(4 * ptrdiff_t{g});
      s1 += at(4 * ptrdiff_t{g} + 1);
      s2 += at(4 * ptrdiff_t{g} + 2);
      s3 += at(4 * ptrdiff_t{g} + 3);
    }
    s1 += s3;
    s0 += s2;
    // For width 7 there is one group: elements 4 and 5 are added here and element 6 by the
    // odd-width step.
    if (width % 4 >= 2) {
      s0 += at(4 * ptrdiff_t{groups});
      s1 += at(4 * ptrdiff_t{groups} + 1);
    }
    if (width & 1) s0 += at(width - 1);
  }
  *pSum = s1 + s0;
}

}  // namespace

MoxResult ImageMax32f(const float* src, int32_t srcPitch, int32_t width, int32_t height,
                      float* pMax) {
  if (MoxResult r = FirstFailure(NullCheck(src, pMax), SizeCheck({width, height}, 1, 1))) return r;
  MaxRows32f(src, srcPitch, width, height, pMax);
  return moxOk;
}

MoxResult ImageSum32f(const float* src, int32_t srcPitch, int32_t width, int32_t height,
                      double* pSum, int32_t hint) {
  if (MoxResult r = FirstFailure(NullCheck(src, pSum), SizeCheck({width, height}, 1, 1))) return r;
  if (hint == 2) {
    SumRows64f(src, srcPitch, width, height, pSum);
  } else {
    SumRows32f(src, srcPitch, width, height, pSum);
  }
  return moxOk;
}

MoxResult ImageMean32f(const float* src, int32_t srcPitch, int32_t width, int32_t height,
                       double* pMean, int32_t hint) {
  // ImageSum32f is given the address of the local `sum`, so it cannot notice a null pMean; the
  // check has to come here.
  if (pMean == nullptr) return moxErrNullPointer;
  double sum = 0.0;
  if (MoxResult r = ImageSum32f(src, srcPitch, width, height, &sum, hint)) return r;
  *pMean = sum / static_cast<double>(int64_t{width} * height);
  return moxOk;
}

void FillRow8u(const uint8_t pattern[16], uint8_t* dst, ptrdiff_t count, bool stream) {
  const __m128i v = Load16(pattern);
  if (count >= 64) {
    const uintptr_t misalign = reinterpret_cast<uintptr_t>(dst) & 15;
    // With misalign 5 the store covers 16 bytes but dst advances 11, so the next store overlaps 5
    // of them. The pattern starts afresh at the boundary, which does not show when its 16 bytes
    // are equal, as ImageFill8u passes them.
    if (misalign != 0) {
      Store16(dst, v);
      dst += 16 - misalign;
      count -= static_cast<ptrdiff_t>(16 - misalign);
    }
    // The head can take count below 64: 70 bytes at misalign 5 leave 59, which the loops at the
    // end write as three 16-byte stores and 11 single bytes.
    if (count >= 64) {
      if (stream) {
        for (; count >= 64; count -= 64, dst += 64) {
          for (int k = 0; k < 4; ++k) StoreStream16(dst + 16 * k, v);
        }
        // Non-temporal stores are weakly ordered; the fence makes them visible before any store
        // that follows.
        StoreFence();
      } else {
        for (; count >= 64; count -= 64, dst += 64) {
          for (int k = 0; k < 4; ++k) Store16<kAligned>(dst + 16 * k, v);
        }
      }
    }
  }
  for (; count >= 16; count -= 16, dst += 16) Store16(dst, v);
  for (; count > 0; --count) *dst++ = pattern[0];
}

MoxResult ImageFill8u(uint8_t value, uint8_t* dst, int32_t dstPitch, int32_t width,
                      int32_t height) {
  if (MoxResult r = FirstFailure(NullCheck(dst), SizeCheck({width, height}, 1, 1))) return r;
  const int64_t total = int64_t{width} * height;
  bool stream = false;
  if (total > kFillStreamQueryBytes) {
    int cacheBytes = 0;
    // The size is compared only after the query has answered 0, so an unset cacheBytes never
    // decides.
    stream = moxGetMaxCacheSizeB(&cacheBytes) == 0 && total >= cacheBytes;
  }
  uint8_t pattern[16];
  std::memset(pattern, value, sizeof pattern);
  if (dstPitch == width) {
    FillRow8u(pattern, dst, static_cast<ptrdiff_t>(total), stream);
  } else {
    // Bytes between the rows must stay untouched, so each row is its own run. The stream choice
    // comes from the whole region, but a row under 64 bytes never reaches the streaming loop.
    for (int32_t y = 0; y < height; ++y) FillRow8u(pattern, RowAt(dst, y, dstPitch), width, stream);
  }
  return moxOk;
}

}  // namespace mox
