// The colour twist on 8u, 8s, 16u and 16s images: the 24 integer exports and their row kernels.
//
// Each export checks its arguments (CheckTwist, CheckTwistPlanes), reads the matrix once into
// TwistColumns, switches the SSE rounding field to round-to-nearest for the call
// (RoundNearestScope) and walks the rows by their byte pitches. A row kernel sees three element
// rows s[k], d[k] and a pixel step: for interleaved pixels s[k] is the row plus k elements and
// the step the pixel size; for planes s[k] is the row of plane k and the step one element. So
// one kernel serves C3, AC4 and P3, reads all three inputs of a pixel before it writes any
// output (in-place forms are safe), and touches exactly elements 0..2 of a pixel (the fourth
// element of AC4 pixels is neither read nor written).
//
// Conversion of a result x: 8u min(x, 255) then max(., 0), 16u min(x, 65535) then max(., 0),
// 16s min(x, 32767) then max(., -32768), each min with the bound as second operand so that NaN
// gives the upper bound; then cvtps2dq (round to nearest, ties to even, under the mode the export
// set). 8s: min(x, 127), cvtps2dq (below -2^31, -inf included: -2^31), then saturation to
// -128..127. C3 and P3 rows go in blocks held channel by channel (16 pixels for 8u, 8 for 16u and
// 16s, then 4), with the same per-element arithmetic as single pixels; AC4 rows pixel by pixel.
#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/checks.h"
#include "common/float_simd.h"
#include "common/mxcsr.h"
#include "common/rows.h"
#include "common/simd.h"
#include "common/simd16.h"
#include "frame/impl.h"
#include "models/color_twist.h"

namespace mox {
namespace twist {
namespace {

using namespace simd;

enum class Lay { kC3, kAC4, kP3 };

template <class T, Lay L>
constexpr ptrdiff_t kStep = L == Lay::kC3    ? 3 * sizeof(T)
                            : L == Lay::kAC4 ? 4 * sizeof(T)
                                             : sizeof(T);

// ---- conversion of results ----------------------------------------------------------------------

template <class T>
inline __m128i Convert(__m128 x) {
  if constexpr (std::is_same_v<T, int8_t>) {
    return _mm_cvtps_epi32(Min(x, _mm_set1_ps(127.0f)));  // saturated by Narrow
  } else {
    constexpr float kHi = std::is_same_v<T, uint8_t>    ? 255.0f
                          : std::is_same_v<T, uint16_t> ? 65535.0f
                                                        : 32767.0f;
    constexpr float kLo = std::is_same_v<T, int16_t> ? -32768.0f : 0.0f;
    return _mm_cvtps_epi32(Max(Min(x, _mm_set1_ps(kHi)), _mm_set1_ps(kLo)));
  }
}

// 32-bit lanes to bytes: 8u values are already 0..255, 8s values are saturated to -128..127.
template <class T>
inline __m128i PackBytes(__m128i words0, __m128i words1) {
  if constexpr (std::is_same_v<T, int8_t>) return _mm_packs_epi16(words0, words1);
  return _mm_packus_epi16(words0, words1);
}
// Four 32-bit lanes of results to 4 elements in the low bytes (8s saturated, the others in
// range already).
template <class T>
inline __m128i Narrow(__m128i v) {
  if constexpr (sizeof(T) == 1) return PackBytes<T>(_mm_packs_epi32(v, v), Zero());
  return PackLow16(v, v);
}

// ---- one pixel --------------------------------------------------------------------------------

template <class T, Lay L>
inline void TwistOne(const uint8_t* const s[3], uint8_t* const d[3], ptrdiff_t x,
                     const TwistColumns& t) {
  const ptrdiff_t o = x * kStep<T, L>;
  const __m128 c0 = _mm_set1_ps(static_cast<float>(LoadElem<T>(s[0] + o)));
  const __m128 c1 = _mm_set1_ps(static_cast<float>(LoadElem<T>(s[1] + o)));
  const __m128 c2 = _mm_set1_ps(static_cast<float>(LoadElem<T>(s[2] + o)));
  const __m128 r =
      std::is_same_v<T, int8_t> ? TwistPixel8s(t, c0, c1, c2) : TwistPixel(t, c0, c1, c2);
  const __m128i v = Convert<T>(r);
  if constexpr (sizeof(T) == 1) {
    const uint32_t w = static_cast<uint32_t>(_mm_cvtsi128_si32(Narrow<T>(v)));
    d[0][o] = static_cast<uint8_t>(w);
    d[1][o] = static_cast<uint8_t>(w >> 8);
    d[2][o] = static_cast<uint8_t>(w >> 16);
  } else {
    const uint64_t w = static_cast<uint64_t>(_mm_cvtsi128_si64(Narrow<T>(v)));
    StoreElem<uint16_t>(d[0] + o, static_cast<uint16_t>(w));
    StoreElem<uint16_t>(d[1] + o, static_cast<uint16_t>(w >> 16));
    StoreElem<uint16_t>(d[2] + o, static_cast<uint16_t>(w >> 32));
  }
}

// ---- four pixels, channel by channel (C3 and P3 of 8u, 16u, 16s) ------------------------------

// Four elements (lanes 0..3 of 16-bit or 8-bit values) as exact floats.
template <class T>
inline __m128 ToFloat(__m128i v) {
  if constexpr (std::is_same_v<T, uint8_t>) v = _mm_unpacklo_epi8(v, Zero());
  if constexpr (std::is_same_v<T, int8_t>) v = _mm_srai_epi16(_mm_unpacklo_epi8(v, v), 8);
  if constexpr (std::is_signed_v<T>)
    v = SignExtendLo(v);
  else
    v = _mm_unpacklo_epi16(v, Zero());
  return _mm_cvtepi32_ps(v);
}

template <class T, Lay L>
inline void LoadFour(const uint8_t* const s[3], ptrdiff_t x, __m128 c[3]) {
  if constexpr (L == Lay::kP3) {
    for (int k = 0; k < 3; ++k)
      c[k] = ToFloat<T>(sizeof(T) == 1 ? Load4(s[k] + x) : Load8(s[k] + 2 * x));
  } else if constexpr (sizeof(T) == 1) {
    const uint8_t* p = s[0] + 3 * x;
    const __m128i a = _mm_unpacklo_epi64(Load8(p), Load4(p + 8));  // exactly 12 bytes
    for (int k = 0; k < 3; ++k) c[k] = ToFloat<T>(Gather3Channel(a, Zero(), Zero(), k));
  } else {
    __m128i w[3];
    Split3Words4(s[0] + 6 * x, w[0], w[1], w[2]);
    for (int k = 0; k < 3; ++k) c[k] = ToFloat<T>(w[k]);
  }
}

template <class T, Lay L>
inline void StoreFour(uint8_t* const d[3], ptrdiff_t x, const __m128i v[3]) {
  if constexpr (L == Lay::kP3) {
    for (int k = 0; k < 3; ++k) {
      if constexpr (sizeof(T) == 1)
        Store4(d[k] + x, Narrow<T>(v[k]));
      else
        Store8(d[k] + 2 * x, Narrow<T>(v[k]));
    }
  } else if constexpr (sizeof(T) == 1) {
    const __m128i b = PackBytes<T>(_mm_packs_epi32(v[0], v[1]), _mm_packs_epi32(v[2], v[2]));
    const __m128i m = _mm_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -128, -128, -128, -128);
    const __m128i o = _mm_shuffle_epi8(b, m);
    uint8_t* p = d[0] + 3 * x;
    Store8(p, o);
    Store4(p + 8, _mm_srli_si128(o, 8));
  } else {
    __m128i o[3];
    Interleave3Words8(PackLow16(v[0], v[0]), PackLow16(v[1], v[1]), PackLow16(v[2], v[2]), o);
    uint8_t* p = d[0] + 6 * x;
    Store16(p, o[0]);
    Store8(p + 16, o[1]);
  }
}

template <class T, Lay L>
inline void TwistFour(const uint8_t* const s[3], uint8_t* const d[3], ptrdiff_t x,
                      const TwistBroadcasts& b) {
  __m128 c[3];
  LoadFour<T, L>(s, x, c);
  __m128i v[3];
  for (int i = 0; i < 3; ++i)
    v[i] = Convert<T>(std::is_same_v<T, int8_t> ? b.Out8s(i, c[0], c[1], c[2])
                                                : b.Out(i, c[0], c[1], c[2]));
  StoreFour<T, L>(d, x, v);
}

// Eight 16u or 16s pixels (C3 or P3).
template <class T, Lay L>
inline void TwistEight16(const uint8_t* const s[3], uint8_t* const d[3], ptrdiff_t x,
                         const TwistBroadcasts& b) {
  __m128i w[3];
  if constexpr (L == Lay::kC3)
    Split3Words8(s[0] + 6 * x, w[0], w[1], w[2]);
  else
    for (int k = 0; k < 3; ++k) w[k] = Load16(s[k] + 2 * x);
  __m128i v[3][2];
  for (int g = 0; g < 2; ++g) {  // pixels 4g .. 4g+3
    __m128 f[3];
    for (int k = 0; k < 3; ++k) {
      __m128i e;
      if constexpr (std::is_signed_v<T>)
        e = g ? SignExtendHi(w[k]) : SignExtendLo(w[k]);
      else
        e = g ? _mm_unpackhi_epi16(w[k], Zero()) : _mm_unpacklo_epi16(w[k], Zero());
      f[k] = _mm_cvtepi32_ps(e);
    }
    for (int i = 0; i < 3; ++i) v[i][g] = Convert<T>(b.Out(i, f[0], f[1], f[2]));
  }
  __m128i o[3];
  for (int i = 0; i < 3; ++i) o[i] = PackLow16(v[i][0], v[i][1]);
  if constexpr (L == Lay::kC3) {
    __m128i q[3];
    Interleave3Words8(o[0], o[1], o[2], q);
    for (int k = 0; k < 3; ++k) Store16(d[0] + 6 * x + 16 * k, q[k]);
  } else {
    for (int k = 0; k < 3; ++k) Store16(d[k] + 2 * x, o[k]);
  }
}

// Sixteen 8u pixels (C3 or P3). The lower clamp is left to the saturating packs: after
// min(x, 255) a negative value converts to a negative integer (-inf and values below -2^31 to
// -2^31), which the packs turn into 0, exactly what max(., 0) before the conversion gives.
template <Lay L>
inline void TwistSixteen8u(const uint8_t* const s[3], uint8_t* const d[3], ptrdiff_t x,
                           const TwistBroadcasts& b) {
  __m128i c[3];
  if constexpr (L == Lay::kC3)
    Split3x16(s[0] + 3 * x, c[0], c[1], c[2]);
  else
    for (int k = 0; k < 3; ++k) c[k] = Load16(s[k] + x);
  // Words of the low and high eight pixels of each channel.
  __m128i w[3][2];
  for (int k = 0; k < 3; ++k) {
    w[k][0] = _mm_unpacklo_epi8(c[k], Zero());
    w[k][1] = _mm_unpackhi_epi8(c[k], Zero());
  }
  const __m128 hi255 = _mm_set1_ps(255.0f);
  __m128i v[3][4], o[3];
  for (int g = 0; g < 4; ++g) {  // pixels 4g .. 4g+3
    __m128 f[3];
    for (int k = 0; k < 3; ++k)
      f[k] = _mm_cvtepi32_ps((g & 1) ? _mm_unpackhi_epi16(w[k][g >> 1], Zero())
                                     : _mm_unpacklo_epi16(w[k][g >> 1], Zero()));
    for (int i = 0; i < 3; ++i) v[i][g] = _mm_cvtps_epi32(Min(b.Out(i, f[0], f[1], f[2]), hi255));
  }
  for (int i = 0; i < 3; ++i)
    o[i] = _mm_packus_epi16(_mm_packs_epi32(v[i][0], v[i][1]), _mm_packs_epi32(v[i][2], v[i][3]));
  if constexpr (L == Lay::kC3)
    Merge3x16(d[0] + 3 * x, o[0], o[1], o[2]);
  else
    for (int k = 0; k < 3; ++k) Store16(d[k] + x, o[k]);
}

// ---- row kernel and row walk --------------------------------------------------------------------

template <class T, Lay L>
void TwistRow(const uint8_t* const s[3], uint8_t* const d[3], int width, const TwistColumns& t,
              const TwistBroadcasts& b) {
  ptrdiff_t x = 0;
  if constexpr (std::is_same_v<T, uint8_t> && L != Lay::kAC4)
    for (; x + 16 <= width; x += 16) TwistSixteen8u<L>(s, d, x, b);
  if constexpr (sizeof(T) == 2 && L != Lay::kAC4)
    for (; x + 8 <= width; x += 8) TwistEight16<T, L>(s, d, x, b);
  if constexpr (L != Lay::kAC4)
    for (; x + 4 <= width; x += 4) TwistFour<T, L>(s, d, x, b);
  for (; x < width; ++x) TwistOne<T, L>(s, d, x, t);
}

// Rows 0..height-1; s0[k], d0[k] are the element rows of row 0 (see the top of the file).
template <class T, Lay L>
void TwistImage(const uint8_t* const s0[3], int srcPitch, uint8_t* const d0[3], int dstPitch,
                MoxImageSize size, const float (*matrix)[4]) {
  const TwistColumns t = MakeTwistColumns(matrix);
  const TwistBroadcasts b(t);
  RoundNearestScope roundNearest;
  TwistRows(s0, srcPitch, d0, dstPitch, size.height,
            [&](const uint8_t* const s[3], uint8_t* const d[3]) {
              TwistRow<T, L>(s, d, size.width, t, b);
            });
}

// ---- the four argument shapes -------------------------------------------------------------------

template <class T, Lay L>
MoxResult Interleaved(const T* src, int srcPitch, T* dst, int dstPitch, MoxImageSize size,
                      const float (*matrix)[4]) {
  if (MoxResult r = CheckTwist(src, dst, matrix, size, srcPitch, dstPitch)) return r;
  const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
  uint8_t* d = reinterpret_cast<uint8_t*>(dst);
  const uint8_t* const s0[3] = {s, s + sizeof(T), s + 2 * sizeof(T)};
  uint8_t* const d0[3] = {d, d + sizeof(T), d + 2 * sizeof(T)};
  TwistImage<T, L>(s0, srcPitch, d0, dstPitch, size, matrix);
  return moxOk;
}

template <class T, Lay L>
MoxResult InterleavedInPlace(T* srcDst, int pitch, MoxImageSize size, const float (*matrix)[4]) {
  if (MoxResult r = CheckTwist(srcDst, srcDst, matrix, size, pitch, pitch)) return r;
  uint8_t* p = reinterpret_cast<uint8_t*>(srcDst);
  uint8_t* const p0[3] = {p, p + sizeof(T), p + 2 * sizeof(T)};
  TwistImage<T, L>(p0, pitch, p0, pitch, size, matrix);
  return moxOk;
}

template <class T>
MoxResult Planar(const T* const src[3], int srcPitch, T* const dst[3], int dstPitch,
                 MoxImageSize size, const float (*matrix)[4]) {
  if (MoxResult r = CheckTwistPlanes(src, dst, matrix, size, srcPitch, dstPitch)) return r;
  TwistImage<T, Lay::kP3>(PlaneBytes(src).p, srcPitch, PlaneBytes(dst).p, dstPitch, size, matrix);
  return moxOk;
}

template <class T>
MoxResult PlanarInPlace(T* const srcDst[3], int pitch, MoxImageSize size,
                        const float (*matrix)[4]) {
  if (MoxResult r = CheckTwistPlanes(srcDst, srcDst, matrix, size, pitch, pitch)) return r;
  const PlaneBytes planes(srcDst);
  TwistImage<T, Lay::kP3>(planes.p, pitch, planes.p, pitch, size, matrix);
  return moxOk;
}

}  // namespace
}  // namespace twist

namespace impl {

using twist::Lay;

// The four argument shapes of the integer twist exports; each line below names one export.
#define MOX_TWIST32F(name, T, L)                                                            \
  MoxResult name(const T* src, int srcPitch, T* dst, int dstPitch, MoxImageSize regionSize, \
                 const Mox32f matrix[3][4]) {                                               \
    return twist::Interleaved<T, Lay::L>(src, srcPitch, dst, dstPitch, regionSize, matrix); \
  }
#define MOX_TWIST32F_IN_PLACE(name, T, L)                                                          \
  MoxResult name(T* srcDst, int srcDstPitch, MoxImageSize regionSize, const Mox32f matrix[3][4]) { \
    return twist::InterleavedInPlace<T, Lay::L>(srcDst, srcDstPitch, regionSize, matrix);          \
  }
#define MOX_TWIST32F_PLANAR(name, T)                                                 \
  MoxResult name(const T* const src[3], int srcPitch, T* const dst[3], int dstPitch, \
                 MoxImageSize regionSize, const Mox32f matrix[3][4]) {               \
    return twist::Planar<T>(src, srcPitch, dst, dstPitch, regionSize, matrix);       \
  }
#define MOX_TWIST32F_PLANAR_IN_PLACE(name, T)                                  \
  MoxResult name(T* const srcDst[3], int srcDstPitch, MoxImageSize regionSize, \
                 const Mox32f matrix[3][4]) {                                  \
    return twist::PlanarInPlace<T>(srcDst, srcDstPitch, regionSize, matrix);   \
  }

MOX_TWIST32F(moxiColorTwist32f_8u_C3R, Mox8u, kC3)
MOX_TWIST32F_IN_PLACE(moxiColorTwist32f_8u_C3IR, Mox8u, kC3)
MOX_TWIST32F(moxiColorTwist32f_8u_AC4R, Mox8u, kAC4)
MOX_TWIST32F_IN_PLACE(moxiColorTwist32f_8u_AC4IR, Mox8u, kAC4)
MOX_TWIST32F_PLANAR(moxiColorTwist32f_8u_P3R, Mox8u)
MOX_TWIST32F_PLANAR_IN_PLACE(moxiColorTwist32f_8u_IP3R, Mox8u)

MOX_TWIST32F(moxiColorTwist32f_8s_C3R, Mox8s, kC3)
MOX_TWIST32F_IN_PLACE(moxiColorTwist32f_8s_C3IR, Mox8s, kC3)
MOX_TWIST32F(moxiColorTwist32f_8s_AC4R, Mox8s, kAC4)
MOX_TWIST32F_IN_PLACE(moxiColorTwist32f_8s_AC4IR, Mox8s, kAC4)
MOX_TWIST32F_PLANAR(moxiColorTwist32f_8s_P3R, Mox8s)
MOX_TWIST32F_PLANAR_IN_PLACE(moxiColorTwist32f_8s_IP3R, Mox8s)

MOX_TWIST32F(moxiColorTwist32f_16u_C3R, Mox16u, kC3)
MOX_TWIST32F_IN_PLACE(moxiColorTwist32f_16u_C3IR, Mox16u, kC3)
MOX_TWIST32F(moxiColorTwist32f_16u_AC4R, Mox16u, kAC4)
MOX_TWIST32F_IN_PLACE(moxiColorTwist32f_16u_AC4IR, Mox16u, kAC4)
MOX_TWIST32F_PLANAR(moxiColorTwist32f_16u_P3R, Mox16u)
MOX_TWIST32F_PLANAR_IN_PLACE(moxiColorTwist32f_16u_IP3R, Mox16u)

MOX_TWIST32F(moxiColorTwist32f_16s_C3R, Mox16s, kC3)
MOX_TWIST32F_IN_PLACE(moxiColorTwist32f_16s_C3IR, Mox16s, kC3)
MOX_TWIST32F(moxiColorTwist32f_16s_AC4R, Mox16s, kAC4)
MOX_TWIST32F_IN_PLACE(moxiColorTwist32f_16s_AC4IR, Mox16s, kAC4)
MOX_TWIST32F_PLANAR(moxiColorTwist32f_16s_P3R, Mox16s)
MOX_TWIST32F_PLANAR_IN_PLACE(moxiColorTwist32f_16s_IP3R, Mox16s)

#undef MOX_TWIST32F
#undef MOX_TWIST32F_IN_PLACE
#undef MOX_TWIST32F_PLANAR
#undef MOX_TWIST32F_PLANAR_IN_PLACE

}  // namespace impl
}  // namespace mox
