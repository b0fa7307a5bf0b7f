// The colour twist on float images: the seven ColorTwist_32f exports and their kernels. The
// results are stored as computed (no clamp); the SSE control word is neither read nor written.
//
// 3x4 forms: C3R hands back-to-back rows (both pitches width * 12) to one run over the whole
// region, else one run per row; above 34992 elements in the region (by the count alone) the run
// writes with 8-byte non-temporal stores (movnti) and ends with a store fence. C3IR, AC4R,
// AC4IR, P3R and IP3R convert row by row. Blocks of four pixels are held channel by channel
// (the same per-element arithmetic as single pixels).
// 4x4 form: C4R converts back-to-back rows (both pitches width * 16) in one call, else row by
// row; a call whose two addresses are 16-byte aligned loads aligned and writes with 16-byte
// non-temporal stores, then fences.
#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/checks.h"
#include "common/float_simd.h"
#include "common/rows.h"
#include "common/simd.h"
#include "common/simd16.h"
#include "frame/impl.h"
#include "models/color_twist.h"

namespace mox {
namespace twist {
namespace {

using namespace simd;

// ---- single pixels ------------------------------------------------------------------------------

// One pixel whose three inputs lie at s[0], s[1], s[2] (+ o bytes), results to d[k] + o.
inline void TwistOneF(const uint8_t* const s[3], uint8_t* const d[3], ptrdiff_t o,
                      const TwistColumns& t) {
  const __m128 r =
      TwistPixel(t, _mm_set1_ps(LoadElem<float>(s[0] + o)), _mm_set1_ps(LoadElem<float>(s[1] + o)),
                 _mm_set1_ps(LoadElem<float>(s[2] + o)));
  alignas(16) float v[4];
  _mm_store_ps(v, r);
  StoreElem<float>(d[0] + o, v[0]);
  StoreElem<float>(d[1] + o, v[1]);
  StoreElem<float>(d[2] + o, v[2]);
}
// One interleaved three-float pixel at s to d (12 bytes each, any alignment; d may equal s).
inline void TwistPixelC3(const float* s, float* d, const TwistColumns& t) {
  const __m128 r =
      TwistPixel(t, _mm_set1_ps(LoadElem<float>(s)), _mm_set1_ps(LoadElem<float>(s + 1)),
                 _mm_set1_ps(LoadElem<float>(s + 2)));
  Store8(d, _mm_castps_si128(r));
  StoreElem<float>(d + 2, _mm_cvtss_f32(_mm_movehl_ps(r, r)));
}

// ---- blocks of four three-float pixels ----------------------------------------------------------

// Four floats at s, loaded aligned (s 16-byte aligned) or not.
template <Alignment kA>
inline __m128 LoadFour(const float* s) {
  if constexpr (kA == kAligned) return _mm_load_ps(s);
  return _mm_loadu_ps(s);
}

template <Alignment kA>
inline void TwistFourC3(const float* s, __m128& o0, __m128& o1, __m128& o2,
                        const TwistBroadcasts& b) {
  const __m128 v0 = LoadFour<kA>(s);
  const __m128 v1 = LoadFour<kA>(s + 4);
  const __m128 v2 = LoadFour<kA>(s + 8);
  __m128 c0, c1, c2;
  Deinterleave3F(v0, v1, v2, c0, c1, c2);
  Interleave3F(b.Out(0, c0, c1, c2), b.Out(1, c0, c1, c2), b.Out(2, c0, c1, c2), o0, o1, o2);
}

inline void Stream8Pair(float* d, __m128 v) {  // two 8-byte non-temporal stores (movnti)
  const __m128i q = _mm_castps_si128(v);
  StoreStream8(d, _mm_cvtsi128_si64(q));
  StoreStream8(d + 2, _mm_cvtsi128_si64(_mm_unpackhi_epi64(q, q)));
}

// Pixels i, i+1, .. of a run in blocks of four while four remain, each block's 48 bytes written
// by store(address, 16 bytes) three times; returns the first pixel not converted.
template <Alignment kA, class Store>
inline int64_t FourPixelBlocks(const float* s, float* d, int64_t i, int64_t n,
                               const TwistBroadcasts& b, Store store) {
  for (; i + 4 <= n; i += 4) {
    __m128 o0, o1, o2;
    TwistFourC3<kA>(s + 3 * i, o0, o1, o2, b);
    store(d + 3 * i, o0);
    store(d + 3 * i + 4, o1);
    store(d + 3 * i + 8, o2);
  }
  return i;
}

// n pixels (n >= 0, 64-bit) of three floats, ordinary stores: single pixels until the source
// is 16-byte aligned, then blocks of four with aligned loads, then single pixels; a source not
// on a 4-byte boundary goes pixel by pixel.
void TwistRun32fC3(const float* s, float* d, int64_t n, const TwistColumns& t,
                   const TwistBroadcasts& b) {
  int64_t i = 0;
  if (AlignBits(s) % 4 == 0) {
    for (; i < n && AlignBits(s + 3 * i) % 16 != 0; ++i) TwistPixelC3(s + 3 * i, d + 3 * i, t);
    i = FourPixelBlocks<kAligned>(s, d, i, n, b, StoreF4);
  }
  for (; i < n; ++i) TwistPixelC3(s + 3 * i, d + 3 * i, t);
}

// The same with 8-byte non-temporal stores for the blocks (the destination on an 8-byte
// boundary; one single pixel first when it is only on a 4-byte one); a store fence at the end.
void TwistRunStream32fC3(const float* s, float* d, int64_t n, const TwistColumns& t,
                         const TwistBroadcasts& b) {
  int64_t i = 0;
  if (AlignBits(d) % 4 == 0) {
    if (AlignBits(d) % 8 != 0 && n > 0) {
      TwistPixelC3(s, d, t);
      i = 1;
    }
    i = FourPixelBlocks<kUnaligned>(s, d, i, n, b, Stream8Pair);
  }
  for (; i < n; ++i) TwistPixelC3(s + 3 * i, d + 3 * i, t);
  StoreFence();
}

// One row of three-float pixels (in place or not): blocks of four, then single pixels.
void TwistRow32fC3(const float* s, float* d, int width, const TwistColumns& t,
                   const TwistBroadcasts& b) {
  int64_t x = FourPixelBlocks<kUnaligned>(s, d, 0, width, b, StoreF4);
  for (; x < width; ++x) TwistPixelC3(s + 3 * x, d + 3 * x, t);
}

// One row of four-float pixels of which elements 0..2 are read and written.
void TwistRow32fAC4(const float* s, float* d, int width, const TwistColumns& t,
                    const TwistBroadcasts&) {
  for (ptrdiff_t x = 0; x < width; ++x) TwistPixelC3(s + 4 * x, d + 4 * x, t);
}

// One row of three planes (element rows s[k], d[k]).
void TwistRow32fP3(const uint8_t* const s[3], uint8_t* const d[3], int width, const TwistColumns& t,
                   const TwistBroadcasts& b) {
  ptrdiff_t x = 0;
  for (; x + 4 <= width; x += 4) {
    const ptrdiff_t o = 4 * static_cast<ptrdiff_t>(x);
    __m128 c[3];
    for (int k = 0; k < 3; ++k) c[k] = _mm_loadu_ps(reinterpret_cast<const float*>(s[k] + o));
    for (int i = 0; i < 3; ++i)
      _mm_storeu_ps(reinterpret_cast<float*>(d[i] + o), b.Out(i, c[0], c[1], c[2]));
  }
  for (; x < width; ++x) TwistOneF(s, d, 4 * static_cast<ptrdiff_t>(x), t);
}

// ---- 4x4 ----------------------------------------------------------------------------------------

inline __m128 Twist4x4(const TwistColumns& t, __m128 v) {
  const __m128 c0 = _mm_shuffle_ps(v, v, 0x00), c1 = _mm_shuffle_ps(v, v, 0x55),
               c2 = _mm_shuffle_ps(v, v, 0xaa), c3 = _mm_shuffle_ps(v, v, 0xff);
  return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(t.col[0], c0), _mm_mul_ps(t.col[1], c1)),
                               _mm_mul_ps(t.col[2], c2)),
                    _mm_mul_ps(t.col[3], c3));
}
void TwistRow4x4(const float* s, float* d, int64_t n, const TwistColumns& t) {
  for (int64_t i = 0; i < n; ++i) _mm_storeu_ps(d + 4 * i, Twist4x4(t, _mm_loadu_ps(s + 4 * i)));
}
// Both addresses 16-byte aligned: aligned loads, non-temporal stores, a fence at the end.
void TwistRow4x4Aligned(const float* s, float* d, int64_t n, const TwistColumns& t) {
  for (int64_t i = 0; i < n; ++i) _mm_stream_ps(d + 4 * i, Twist4x4(t, _mm_load_ps(s + 4 * i)));
  StoreFence();
}
void TwistCall4x4(const float* s, float* d, int64_t n, const TwistColumns& t) {
  if (AllAligned16(s, d))
    TwistRow4x4Aligned(s, d, n, t);
  else
    TwistRow4x4(s, d, n, t);
}

// ---- row walks ----------------------------------------------------------------------------------

template <class Row>
void WalkRows(const float* src, int srcPitch, float* dst, int dstPitch, int height, Row&& row) {
  for (int y = 0; y < height; ++y) row(ByteRowAt(src, y, srcPitch), ByteRowAt(dst, y, dstPitch));
}

// The row-by-row 3x4 forms (in place: src == dst): checks, the matrix, one row call per row.
template <class Row>
MoxResult RowByRow(const float* src, int srcPitch, float* dst, int dstPitch, MoxImageSize size,
                   const float (*matrix)[4], Row row) {
  if (MoxResult r = CheckTwist(src, dst, matrix, size, srcPitch, dstPitch)) return r;
  const TwistColumns t = MakeTwistColumns(matrix);
  const TwistBroadcasts b(t);
  WalkRows(src, srcPitch, dst, dstPitch, size.height,
           [&](const float* s, float* d) { row(s, d, size.width, t, b); });
  return moxOk;
}

}  // namespace
}  // namespace twist

namespace impl {

using twist::TwistBroadcasts;
using twist::TwistColumns;

MoxResult moxiColorTwist_32f_C3R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                 MoxImageSize regionSize, const Mox32f matrix[3][4]) {
  if (MoxResult r = twist::CheckTwist(src, dst, matrix, regionSize, srcPitch, dstPitch)) return r;
  const TwistColumns t = twist::MakeTwistColumns(matrix);
  const TwistBroadcasts b(t);
  const int64_t w = regionSize.width, h = regionSize.height;
  const int64_t n = w * 3 * h;  // elements of the region
  auto run = n > 34992 ? twist::TwistRunStream32fC3 : twist::TwistRun32fC3;
  if (srcPitch == dstPitch && srcPitch == w * 12) {
    run(src, dst, w * h, t, b);
  } else {
    twist::WalkRows(src, srcPitch, dst, dstPitch, regionSize.height,
                    [&](const float* s, float* d) { run(s, d, w, t, b); });
  }
  return moxOk;
}

MoxResult moxiColorTwist_32f_C3IR(Mox32f* srcDst, int srcDstPitch, MoxImageSize regionSize,
                                  const Mox32f matrix[3][4]) {
  return twist::RowByRow(srcDst, srcDstPitch, srcDst, srcDstPitch, regionSize, matrix,
                         twist::TwistRow32fC3);
}

MoxResult moxiColorTwist_32f_AC4R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                  MoxImageSize regionSize, const Mox32f matrix[3][4]) {
  return twist::RowByRow(src, srcPitch, dst, dstPitch, regionSize, matrix, twist::TwistRow32fAC4);
}

MoxResult moxiColorTwist_32f_AC4IR(Mox32f* srcDst, int srcDstPitch, MoxImageSize regionSize,
                                   const Mox32f matrix[3][4]) {
  return twist::RowByRow(srcDst, srcDstPitch, srcDst, srcDstPitch, regionSize, matrix,
                         twist::TwistRow32fAC4);
}

namespace {
MoxResult Planar32f(const Mox32f* const src[3], int srcPitch, Mox32f* const dst[3], int dstPitch,
                    MoxImageSize size, const Mox32f matrix[3][4]) {
  const TwistColumns t = twist::MakeTwistColumns(matrix);
  const TwistBroadcasts b(t);
  twist::TwistRows(twist::PlaneBytes(src).p, srcPitch, twist::PlaneBytes(dst).p, dstPitch,
                   size.height, [&](const uint8_t* const s[3], uint8_t* const d[3]) {
                     twist::TwistRow32fP3(s, d, size.width, t, b);
                   });
  return moxOk;
}
}  // namespace

MoxResult moxiColorTwist_32f_P3R(const Mox32f* const src[3], int srcPitch, Mox32f* const dst[3],
                                 int dstPitch, MoxImageSize regionSize, const Mox32f matrix[3][4]) {
  if (MoxResult r = twist::CheckTwistPlanes(src, dst, matrix, regionSize, srcPitch, dstPitch))
    return r;
  return Planar32f(src, srcPitch, dst, dstPitch, regionSize, matrix);
}

MoxResult moxiColorTwist_32f_IP3R(Mox32f* const srcDst[3], int srcDstPitch, MoxImageSize regionSize,
                                  const Mox32f matrix[3][4]) {
  if (MoxResult r =
          twist::CheckTwistPlanes(srcDst, srcDst, matrix, regionSize, srcDstPitch, srcDstPitch))
    return r;
  const Mox32f* const src[3] = {srcDst[0], srcDst[1], srcDst[2]};
  return Planar32f(src, srcDstPitch, srcDst, srcDstPitch, regionSize, matrix);
}

MoxResult moxiColorTwist_32f_C4R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                 MoxImageSize regionSize, const Mox32f matrix[4][4]) {
  if (MoxResult r = twist::CheckTwist(src, dst, matrix, regionSize, srcPitch, dstPitch)) return r;
  const TwistColumns t = twist::Twist4x4Columns(matrix);
  const int64_t w = regionSize.width, h = regionSize.height;
  if (srcPitch == dstPitch && srcPitch == w * 16)
    twist::TwistCall4x4(src, dst, w * h, t);
  else
    twist::WalkRows(src, srcPitch, dst, dstPitch, regionSize.height,
                    [&](const float* s, float* d) { twist::TwistCall4x4(s, d, w, t); });
  return moxOk;
}

}  // namespace impl
}  // namespace mox
