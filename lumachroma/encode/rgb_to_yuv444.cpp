// RGB to YUV 4:4:4: Y = 0.299 R + 0.587 G + 0.114 B (no offset), U = 0.492 (B - Y) + 128,
// V = 0.877 (R - Y) + 128; U never leaves 16..239, V is clamped to 0..255.
//
// Five arithmetic forms, each its own kernel:
//  - S1 (scalar, Q16, rounded luma): T = 19595 R + 38470 G + 7471 B, Y = (T + 2^15) >> 16,
//    dU = (2^16 B - T + 2^15) >> 16, dV likewise with R, U = ((dU 32244) >> 16) + 128,
//    V = clamp(((dV 57475) >> 16) + 128);
//  - S2 (scalar, Q16, truncated luma): Y = T >> 16 and 2^15 - 1 as the rounding of dU and dV;
//  - S3 (scalar, direct coefficients): Y = (19595 R + 38469 G + 7471 B) >> 16,
//    U = ((-4816 R - 9469 G + 14286 B) >> 15) + 128, V = clamp(((20152 R - 16875 G - 3276 B) >> 15)
//    + 128);
//  - D (vector, direct coefficients, products truncated one by one, no rounding term): luma from
//    the unsigned high multiply of v*256 by the Q16 factors, >> 8; chroma from the signed high
//    multiply of v*128 by the Q15 factors, >> 6, + 128;
//  - V1 (vector, Q15, luma held at twice its value): Y2 = sum floor(v k / 16384) + 1 from the
//    signed high multiply of v*4, Y = Y2 >> 1, U = floor((2 B - Y2) 16121 / 2^16) + 128,
//    V = floor((2 R - Y2) 28737 / 2^16) + 128.
// Pixel zones per export (n pixels from the row start in blocks, the rest by the scalar form):
//  AC4 -> AC4 every pixel S1; AC4 -> P4 n = 8 floor(w/8) V1, rest S1; C3 -> P3 n = 8 floor(w/8)
//  D, rest S2; C3 -> C3 n = 16 floor(w/16) D, rest S2; P3 -> P3 n = 16 floor(w/16) D, rest S3.
#include <tmmintrin.h>

#include <cstdint>

#include "common/checks.h"
#include "common/rows.h"
#include "frame/impl.h"
#include "lumachroma/common/clip_table.h"
#include "lumachroma/common/encoder_coeffs.h"
#include "lumachroma/encode/enc444_pixels.h"

namespace mox {
namespace {

using namespace enc444;
namespace KY = EncCoeffYUV;
namespace KD = EncCoeffYUVDirect;

struct Yuv {
  uint8_t y, u, v;
};

// ---- scalar forms -------------------------------------------------------------------------------

// The rounding of the scalar Q16 form: S1 (kHalfUp) rounds Y and the differences B - Y, R - Y
// to nearest with halves up; S2 (kDown) truncates Y and rounds the differences with halves down.
enum class Round { kDown, kHalfUp };

template <Round R>
inline Yuv YuvScalarQ16(int r, int g, int b) {
  constexpr bool kHalfUp = R == Round::kHalfUp;
  const int32_t t = Dot(KY::kY16, r, g, b);
  const int32_t rnd = kHalfUp ? 32768 : 32767;
  const int32_t y = kHalfUp ? (t + 32768) >> 16 : t >> 16;
  const int32_t du = (65536 * b - t + rnd) >> 16;
  const int32_t dv = (65536 * r - t + rnd) >> 16;
  const int32_t u = ((du * KY::kU16) >> 16) + 128;
  const int32_t v = ((dv * KY::kV16) >> 16) + 128;
  return Yuv{static_cast<uint8_t>(y), static_cast<uint8_t>(u), pClipTable8u[v]};
}

// S3, one output at a time (the planar export converts its rows plane by plane).
inline uint8_t YuvDirectY(int r, int g, int b) {
  return static_cast<uint8_t>(Dot(KD::kY16, r, g, b) >> 16);
}
inline uint8_t YuvDirectU(int r, int g, int b) {
  return static_cast<uint8_t>((Dot(KD::kU15, r, g, b) >> 15) + 128);
}
inline uint8_t YuvDirectV(int r, int g, int b) {
  return pClipTable8u[(Dot(KD::kV15, r, g, b) >> 15) + 128];
}

// ---- vector form D ------------------------------------------------------------------------------

// Eight pixels, lanes holding v * 256.
inline __m128i FormDY(__m128i r8, __m128i g8, __m128i b8) {
  __m128i y = _mm_adds_epu16(_mm_mulhi_epu16(r8, Set16(KD::kY16.r)),
                             _mm_mulhi_epu16(g8, Set16(KD::kY16.g)));
  y = _mm_adds_epu16(y, _mm_mulhi_epu16(b8, Set16(KD::kY16.b)));
  return _mm_srli_epi16(y, 8);
}
// Chroma with Q15 factors k: lanes holding v * 128.
inline __m128i FormDChroma(__m128i r7, __m128i g7, __m128i b7, const Rgb3& k) {
  __m128i c = _mm_adds_epi16(_mm_mulhi_epi16(r7, Set16(k.r)), _mm_mulhi_epi16(g7, Set16(k.g)));
  c = _mm_adds_epi16(c, _mm_mulhi_epi16(b7, Set16(k.b)));
  return _mm_adds_epi16(_mm_srai_epi16(c, 6), Set16(128));
}

struct YuvLanes {
  __m128i y, u, v;
};

inline YuvLanes FormD(__m128i r8, __m128i g8, __m128i b8) {
  const __m128i r7 = _mm_srli_epi16(r8, 1);
  const __m128i g7 = _mm_srli_epi16(g8, 1);
  const __m128i b7 = _mm_srli_epi16(b8, 1);
  return YuvLanes{FormDY(r8, g8, b8), FormDChroma(r7, g7, b7, KD::kU15),
                  FormDChroma(r7, g7, b7, KD::kV15)};
}

// ---- vector form V1 -----------------------------------------------------------------------------

// Eight pixels, lanes holding plain v.
inline YuvLanes FormV1(__m128i r, __m128i g, __m128i b) {
  const __m128i r4 = _mm_slli_epi16(r, 2);
  const __m128i g4 = _mm_slli_epi16(g, 2);
  const __m128i b4 = _mm_slli_epi16(b, 2);
  __m128i y2 = _mm_adds_epi16(_mm_mulhi_epi16(r4, Set16(KY::kY15.r)),
                              _mm_mulhi_epi16(g4, Set16(KY::kY15.g)));
  y2 = _mm_adds_epi16(y2, _mm_mulhi_epi16(b4, Set16(KY::kY15.b)));
  y2 = _mm_adds_epi16(y2, Set16(1));
  YuvLanes o;
  o.y = _mm_srai_epi16(y2, 1);
  const __m128i du = _mm_subs_epi16(_mm_add_epi16(b, b), y2);
  const __m128i dv = _mm_subs_epi16(_mm_add_epi16(r, r), y2);
  o.u = _mm_adds_epi16(_mm_mulhi_epi16(du, Set16(KY::kU15)), Set16(128));
  o.v = _mm_adds_epi16(_mm_mulhi_epi16(dv, Set16(KY::kV15)), Set16(128));
  return o;
}

// Eight results of each output (16-bit lanes) as bytes x..x+7 of the three planes.
inline void StorePlanes8(uint8_t* y, uint8_t* u, uint8_t* v, ptrdiff_t x, const YuvLanes& o) {
  Store8(y + x, _mm_packus_epi16(o.y, o.y));
  Store8(u + x, _mm_packus_epi16(o.u, o.u));
  Store8(v + x, _mm_packus_epi16(o.v, o.v));
}
inline void StorePlanes1(uint8_t* y, uint8_t* u, uint8_t* v, ptrdiff_t x, const Yuv& o) {
  y[x] = o.y;
  u[x] = o.u;
  v[x] = o.v;
}

// ---- row kernels --------------------------------------------------------------------------------

// AC4 to AC4, every pixel S1; the fourth destination byte is not written. S1 is evaluated
// four pixels at a time in 32-bit lanes with the same integer operations as the scalar code
// (16 x 16 -> 32 multiply-adds; G's 38470 split as 19235 + 19235; dV * 57475 formed as
// dV * 65536 - dV * 8061; the packs clamp V), the last w mod 4 pixels one by one.
void RGBToYUVRow_8u_AC4(const uint8_t* src, uint8_t* dst, int w) {
  const int n = WholeBlocks<4>(w);
  const __m128i kRG = _mm_set1_epi32(static_cast<int32_t>(
      (static_cast<uint32_t>(KY::kY16.g / 2) << 16) | static_cast<uint16_t>(KY::kY16.r)));
  const __m128i kBG = _mm_set1_epi32(
      static_cast<int32_t>((static_cast<uint32_t>(KY::kY16.g - KY::kY16.g / 2) << 16) |
                           static_cast<uint16_t>(KY::kY16.b)));
  const __m128i kU = _mm_set1_epi32(KY::kU16);
  const __m128i kV = _mm_set1_epi32(65536 - KY::kV16);
  const __m128i half = _mm_set1_epi32(32768);
  const __m128i c128 = _mm_set1_epi32(128);
  for (ptrdiff_t x = 0; x < n; x += 4) {
    const __m128i px = Load16(src + 4 * x);
    const __m128i t = _mm_add_epi32(_mm_madd_epi16(Shuffle(px, kPair<0, 1>), kRG),
                                    _mm_madd_epi16(Shuffle(px, kPair<2, 1>), kBG));
    const __m128i tr = _mm_sub_epi32(half, t);  // 32768 - T
    const __m128i y = _mm_srai_epi32(_mm_add_epi32(t, half), 16);
    const __m128i du =
        _mm_srai_epi32(_mm_add_epi32(Shuffle(px, kPair<2, -1, 2>), tr), 16);  // B << 16
    const __m128i dv =
        _mm_srai_epi32(_mm_add_epi32(Shuffle(px, kPair<0, -1, 2>), tr), 16);  // R << 16
    // du and dv lie in -255..255: their low 16 bits are the signed values the multiply-add reads.
    const __m128i u = _mm_add_epi32(_mm_srai_epi32(_mm_madd_epi16(du, kU), 16), c128);
    const __m128i vp = _mm_sub_epi32(_mm_slli_epi32(dv, 16), _mm_madd_epi16(dv, kV));  // dv * 57475
    const __m128i v = _mm_add_epi32(_mm_srai_epi32(vp, 16), c128);
    StoreC4x4First3(dst + 4 * x, y, u, v);
  }
  for (ptrdiff_t x = n; x < w; ++x) {
    const uint8_t* s = src + 4 * x;
    const Yuv o = YuvScalarQ16<Round::kHalfUp>(s[0], s[1], s[2]);
    uint8_t* d = dst + 4 * x;
    d[0] = o.y;
    d[1] = o.u;
    d[2] = o.v;
  }
}

// C3 to three planes: 8-pixel blocks of D, the rest S2.
void RGBToYUVRow_8u_C3P3(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int w) {
  const int n = WholeBlocks<8>(w);
  const __m128i z = _mm_setzero_si128();
  ptrdiff_t x = 0;
  for (; x < n; x += 8) {
    const Gathered8 px = GatherC3x8(src + 3 * x);
    StorePlanes8(y, u, v, x,
                 FormD(_mm_unpacklo_epi8(z, px.rg), _mm_unpackhi_epi8(z, px.rg),
                       _mm_unpacklo_epi8(z, px.ba)));
  }
  for (; x < w; ++x) {
    const uint8_t* s = src + 3 * x;
    StorePlanes1(y, u, v, x, YuvScalarQ16<Round::kDown>(s[0], s[1], s[2]));
  }
}

// C3 to C3: 16-pixel blocks of D, the rest S2.
void RGBToYUVRow_8u_C3(const uint8_t* src, uint8_t* dst, int w) {
  const int n = WholeBlocks<16>(w);
  ptrdiff_t x = 0;
  for (; x < n; x += 16) {
    const Lanes16 px = GatherC3x16Times256(src + 3 * x);
    const YuvLanes lo = FormD(px.r[0], px.g[0], px.b[0]);
    const YuvLanes hi = FormD(px.r[1], px.g[1], px.b[1]);
    const __m128i y[2] = {lo.y, hi.y}, u[2] = {lo.u, hi.u}, v[2] = {lo.v, hi.v};
    Merge3Lanes16(dst + 3 * x, y, u, v);
  }
  for (; x < w; ++x) {
    const uint8_t* s = src + 3 * x;
    const Yuv o = YuvScalarQ16<Round::kDown>(s[0], s[1], s[2]);
    uint8_t* d = dst + 3 * x;
    d[0] = o.y;
    d[1] = o.u;
    d[2] = o.v;
  }
}

// One pass of the planar row: output plane Out (0 Y, 1 U, 2 V), 16-pixel blocks of D, the rest S3.
template <int Out>
void RGBToYUVPlanePass(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* d, int w) {
  const int n = WholeBlocks<16>(w);
  const __m128i z = _mm_setzero_si128();
  ptrdiff_t x = 0;
  for (; x < n; x += 16) {
    const __m128i rv = Load16(r + x), gv = Load16(g + x), bv = Load16(b + x);
    __m128i lo, hi;
    if (Out == 0) {
      lo = FormDY(_mm_unpacklo_epi8(z, rv), _mm_unpacklo_epi8(z, gv), _mm_unpacklo_epi8(z, bv));
      hi = FormDY(_mm_unpackhi_epi8(z, rv), _mm_unpackhi_epi8(z, gv), _mm_unpackhi_epi8(z, bv));
    } else {
      // v * 128: the byte in the low half shifted left by 7.
      const Rgb3& k = Out == 1 ? KD::kU15 : KD::kV15;
      lo = FormDChroma(_mm_slli_epi16(_mm_unpacklo_epi8(rv, z), 7),
                       _mm_slli_epi16(_mm_unpacklo_epi8(gv, z), 7),
                       _mm_slli_epi16(_mm_unpacklo_epi8(bv, z), 7), k);
      hi = FormDChroma(_mm_slli_epi16(_mm_unpackhi_epi8(rv, z), 7),
                       _mm_slli_epi16(_mm_unpackhi_epi8(gv, z), 7),
                       _mm_slli_epi16(_mm_unpackhi_epi8(bv, z), 7), k);
    }
    Store16<simd::kUnaligned>(d + x, _mm_packus_epi16(lo, hi));
  }
  for (; x < w; ++x) {
    d[x] = Out == 0 ? YuvDirectY(r[x], g[x], b[x])
                    : (Out == 1 ? YuvDirectU(r[x], g[x], b[x]) : YuvDirectV(r[x], g[x], b[x]));
  }
}

// Three planes to three planes: the whole Y row, then the whole U row, then the whole V row.
void RGBToYUVRow_8u_P3(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u,
                       uint8_t* v, int w) {
  RGBToYUVPlanePass<0>(r, g, b, y, w);
  RGBToYUVPlanePass<1>(r, g, b, u, w);
  RGBToYUVPlanePass<2>(r, g, b, v, w);
}

// AC4 to four planes over the whole region: 8-pixel blocks of V1, the rest S1; the fourth
// source byte goes unchanged to the fourth plane.
void RGBToYUVDriver_8u_AC4P4(const uint8_t* src, int srcPitch, Mox8u* const dst[4], int dstPitch,
                             int w, int h) {
  const int n = WholeBlocks<8>(w);
  const __m128i z = _mm_setzero_si128();
  for (int row = 0; row < h; ++row) {
    const uint8_t* s = RowAt(src, row, srcPitch);
    uint8_t* y = RowAt(dst[0], row, dstPitch);
    uint8_t* u = RowAt(dst[1], row, dstPitch);
    uint8_t* v = RowAt(dst[2], row, dstPitch);
    uint8_t* a = RowAt(dst[3], row, dstPitch);
    ptrdiff_t x = 0;
    for (; x < n; x += 8) {
      const Gathered8 px = GatherC4x8(s + 4 * x);
      StorePlanes8(y, u, v, x,
                   FormV1(_mm_unpacklo_epi8(px.rg, z), _mm_unpackhi_epi8(px.rg, z),
                          _mm_unpacklo_epi8(px.ba, z)));
      Store8(a + x, _mm_unpackhi_epi64(px.ba, px.ba));
    }
    for (; x < w; ++x) {
      const uint8_t* p = s + 4 * x;
      StorePlanes1(y, u, v, x, YuvScalarQ16<Round::kHalfUp>(p[0], p[1], p[2]));
      a[x] = p[3];
    }
  }
}

// ---- row drivers --------------------------------------------------------------------------------

void RGBToYUVDriver_8u_AC4(const uint8_t* src, uint8_t* dst, int w, int h, int srcPitch,
                           int dstPitch) {
  for (int y = 0; y < h; ++y)
    RGBToYUVRow_8u_AC4(RowAt(src, y, srcPitch), RowAt(dst, y, dstPitch), w);
}

void RGBToYUVDriver_8u_C3(const uint8_t* src, uint8_t* dst, int w, int h, int srcPitch,
                          int dstPitch) {
  for (int y = 0; y < h; ++y)
    RGBToYUVRow_8u_C3(RowAt(src, y, srcPitch), RowAt(dst, y, dstPitch), w);
}

void RGBToYUVDriver_8u_C3P3(const uint8_t* src, Mox8u* const dst[3], int w, int h, int srcPitch,
                            int dstPitch) {
  for (int y = 0; y < h; ++y)
    RGBToYUVRow_8u_C3P3(RowAt(src, y, srcPitch), RowAt(dst[0], y, dstPitch),
                        RowAt(dst[1], y, dstPitch), RowAt(dst[2], y, dstPitch), w);
}

void RGBToYUVDriver_8u_P3(const Mox8u* const src[3], Mox8u* const dst[3], int w, int h,
                          int srcPitch, int dstPitch) {
  for (int y = 0; y < h; ++y)
    RGBToYUVRow_8u_P3(RowAt(src[0], y, srcPitch), RowAt(src[1], y, srcPitch),
                      RowAt(src[2], y, srcPitch), RowAt(dst[0], y, dstPitch),
                      RowAt(dst[1], y, dstPitch), RowAt(dst[2], y, dstPitch), w);
}

}  // namespace
}  // namespace mox

MoxResult mox::impl::moxiRGBToYUV_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                         MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  RGBToYUVDriver_8u_C3(src, dst, regionSize.width, regionSize.height, srcPitch, dstPitch);
  return moxOk;
}

MoxResult mox::impl::moxiRGBToYUV_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                          MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1))) return r;
  RGBToYUVDriver_8u_AC4(src, dst, regionSize.width, regionSize.height, srcPitch, dstPitch);
  return moxOk;
}

MoxResult mox::impl::moxiRGBToYUV_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                           int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1), PlanesCheck(dst, 3)))
    return r;
  RGBToYUVDriver_8u_C3P3(src, dst, regionSize.width, regionSize.height, srcPitch, dstPitch);
  return moxOk;
}

MoxResult mox::impl::moxiRGBToYUV_8u_AC4P4R(const Mox8u* src, int srcPitch, Mox8u* const dst[4],
                                            int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1), PlanesCheck(dst, 4)))
    return r;
  RGBToYUVDriver_8u_AC4P4(src, srcPitch, dst, dstPitch, regionSize.width, regionSize.height);
  return moxOk;
}

MoxResult mox::impl::moxiRGBToYUV_8u_P3R(const Mox8u* const src[3], int srcPitch,
                                         Mox8u* const dst[3], int dstPitch,
                                         MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(regionSize, 1, 1),
                                 PlanesCheck(src, 3), PlanesCheck(dst, 3)))
    return r;
  RGBToYUVDriver_8u_P3(src, dst, regionSize.width, regionSize.height, srcPitch, dstPitch);
  return moxOk;
}
