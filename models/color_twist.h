// The colour twist: out_i = t[i][0] c0 + t[i][1] c1 + t[i][2] c2 + t[i][3] for the three output
// channels of every pixel (a 4x4 matrix without constant term for four-channel float pixels),
// in single precision with one rounding per product and per sum, in a fixed bracket order:
//   8u, 16u, 16s and 3x4 float: (t[i][3] + t[i][0] c0) + (t[i][2] c2 + t[i][1] c1)
//   8s:                          ((t[i][0] c0 + t[i][1] c1) + t[i][2] c2) + t[i][3]
//   4x4 float:                   ((t[i][0] c0 + t[i][1] c1) + t[i][2] c2) + t[i][3] c3
// Every kernel variant (single pixels, blocks of four, aligned, streaming) keeps its form's
// order, so results never depend on alignment, size or path.
#ifndef MOXCC_MODELS_COLOR_TWIST_H
#define MOXCC_MODELS_COLOR_TWIST_H

#include <xmmintrin.h>

#include <cstdint>
#include <type_traits>

#include "common/checks.h"
#include "common/rows.h"
#include "moxcc.h"

namespace mox {
namespace twist {

// ---- checks and rows ----------------------------------------------------------------------------

// The checks of the interleaved exports, in order: the image pointers, the matrix, the size,
// the pitches (in place: src and dst the same image).
template <class S, class D>
inline MoxResult CheckTwist(const S* src, const D* dst, const void* matrix, MoxImageSize size,
                            int srcPitch, int dstPitch) {
  return FirstFailure(NullCheck(src, dst), NullCheck(matrix), SizeCheck(size, 1, 1),
                      PitchCheck(srcPitch, dstPitch));
}
// The same for the planar exports: the plane arrays, the matrix, every plane, the size, the
// pitches (in place: src and dst the same planes).
template <class S, class D>
inline MoxResult CheckTwistPlanes(const S* const* src, D* const* dst, const void* matrix,
                                  MoxImageSize size, int srcPitch, int dstPitch) {
  return FirstFailure(NullCheck(src, dst), NullCheck(matrix), PlanesCheck(src, 3),
                      PlanesCheck(dst, 3), SizeCheck(size, 1, 1), PitchCheck(srcPitch, dstPitch));
}

// Calls row(s, d) for rows 0 .. height - 1, where s[k] and d[k] are the k-th element rows
// (interleaved: the row plus k elements; planar: the row of plane k) of row 0 at s0[k], d0[k]
// stepped by the byte pitches.
template <class Row>
inline void TwistRows(const uint8_t* const s0[3], int srcPitch, uint8_t* const d0[3], int dstPitch,
                      int height, Row&& row) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* const s[3] = {ByteRowAt(s0[0], y, srcPitch), ByteRowAt(s0[1], y, srcPitch),
                                 ByteRowAt(s0[2], y, srcPitch)};
    uint8_t* const d[3] = {ByteRowAt(d0[0], y, dstPitch), ByteRowAt(d0[1], y, dstPitch),
                           ByteRowAt(d0[2], y, dstPitch)};
    row(s, d);
  }
}
// The byte addresses of three planes.
template <class T>
struct PlaneBytes {
  using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
  Byte* p[3];
  explicit PlaneBytes(T* const planes[3])
      : p{reinterpret_cast<Byte*>(planes[0]), reinterpret_cast<Byte*>(planes[1]),
          reinterpret_cast<Byte*>(planes[2])} {}
};

// ---- the matrix ---------------------------------------------------------------------------------

// The matrix as four column vectors: column j = {t[0][j], t[1][j], t[2][j], 0} for the 3x4
// matrix ({t[0][j], .., t[3][j]} for the 4x4 one), so one multiply of a column by a broadcast
// input channel gives that channel's contribution to every output of the pixel. Read from the
// caller's matrix once per call; 16-byte aligned.
struct alignas(16) TwistColumns {
  __m128 col[4];
};

// From a 3x4 matrix (rows of three factors and a constant term); lane 3 is 0.
inline TwistColumns MakeTwistColumns(const float m[3][4]) {
  TwistColumns t;
  for (int j = 0; j < 4; ++j) t.col[j] = _mm_setr_ps(m[0][j], m[1][j], m[2][j], 0.0f);
  return t;
}
// From a 4x4 matrix: its transpose.
inline TwistColumns Twist4x4Columns(const float m[4][4]) {
  TwistColumns t;
  for (int j = 0; j < 4; ++j) t.col[j] = _mm_setr_ps(m[0][j], m[1][j], m[2][j], m[3][j]);
  return t;
}

// The twist of one pixel in the 3x4 order, all three outputs in lanes 0..2.
inline __m128 TwistPixel(const TwistColumns& t, __m128 c0, __m128 c1, __m128 c2) {
  return _mm_add_ps(_mm_add_ps(t.col[3], _mm_mul_ps(t.col[0], c0)),
                    _mm_add_ps(_mm_mul_ps(t.col[2], c2), _mm_mul_ps(t.col[1], c1)));
}
// The same in the 8s order.
inline __m128 TwistPixel8s(const TwistColumns& t, __m128 c0, __m128 c1, __m128 c2) {
  return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(t.col[0], c0), _mm_mul_ps(t.col[1], c1)),
                               _mm_mul_ps(t.col[2], c2)),
                    t.col[3]);
}

// The coefficients broadcast one per vector, for blocks of four pixels held channel by channel:
// k[i][j] has t[i][j] in every lane (taken from the columns, not from the caller's matrix).
struct TwistBroadcasts {
  __m128 k[3][4];
  explicit TwistBroadcasts(const TwistColumns& t) {
    alignas(16) float c[4][4];
    for (int j = 0; j < 4; ++j) _mm_store_ps(c[j], t.col[j]);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) k[i][j] = _mm_set1_ps(c[j][i]);
  }
  // Output i of four pixels (channel vectors c0, c1, c2), in the 3x4 order.
  __m128 Out(int i, __m128 c0, __m128 c1, __m128 c2) const {
    return _mm_add_ps(_mm_add_ps(k[i][3], _mm_mul_ps(k[i][0], c0)),
                      _mm_add_ps(_mm_mul_ps(k[i][2], c2), _mm_mul_ps(k[i][1], c1)));
  }
  // The same in the 8s order.
  __m128 Out8s(int i, __m128 c0, __m128 c1, __m128 c2) const {
    return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(k[i][0], c0), _mm_mul_ps(k[i][1], c1)),
                                 _mm_mul_ps(k[i][2], c2)),
                      k[i][3]);
  }
};

}  // namespace twist
}  // namespace mox

#endif
