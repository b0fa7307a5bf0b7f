// Repacking between 16-bit 5-6-5 pixels and three bytes per pixel, without a colour transform.
// Byte 0 of a three-byte pixel pairs with bits 0-4 of the 16-bit pixel, byte 1 with bits 5-10,
// byte 2 with bits 11-15, so one implementation serves the BGR and the RGB export of each
// direction. Widening shifts each field up (low bits zero: 0xFFFF gives 248, 252, 248);
// narrowing truncates: (b0 >> 3) | ((b1 >> 2) << 5) | ((b2 >> 3) << 11).
//
// The 16-bit side's byte pitch is turned into a pixel count by division toward zero, so an odd
// pitch of either sign behaves as the even pitch one byte nearer zero and every row stays inside
// the rows the caller described. The byte side's pitch is used unchanged.
#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/checks.h"
#include "common/rows.h"
#include "common/simd.h"
#include "frame/impl.h"

namespace mox {
namespace {

using simd::ByteMask;
using simd::LoadMask;

// ---- narrowing: three bytes to 5-6-5 ------------------------------------------------------------

inline uint16_t Narrow(const uint8_t* p) {
  return static_cast<uint16_t>((p[0] >> 3) | ((p[1] >> 2) << 5) | ((p[2] >> 3) << 11));
}

// Gathers, for the 8 pixels starting at pixel `first` of a 48-byte run, the 16-bit lanes
// (byte0 | byte2 << 8) (kind 0) or (byte1) (kind 1) from the 16-byte load `j`.
constexpr ByteMask NarrowGather(int first, int kind, int j) {
  ByteMask m{};
  for (int k = 0; k < 16; ++k) {
    const int px = first + k / 2;
    int s = -1;
    if (kind == 0) s = 3 * px + (k % 2 == 0 ? 0 : 2);
    if (kind == 1 && k % 2 == 0) s = 3 * px + 1;
    m.b[k] = static_cast<int8_t>(s >= 0 && s / 16 == j ? s % 16 : -128);
  }
  return m;
}

inline constexpr ByteMask kNarrowLoBR0 = NarrowGather(0, 0, 0),
                          kNarrowLoBR1 = NarrowGather(0, 0, 1);
inline constexpr ByteMask kNarrowLoG0 = NarrowGather(0, 1, 0), kNarrowLoG1 = NarrowGather(0, 1, 1);
inline constexpr ByteMask kNarrowHiBR1 = NarrowGather(8, 0, 1),
                          kNarrowHiBR2 = NarrowGather(8, 0, 2);
inline constexpr ByteMask kNarrowHiG1 = NarrowGather(8, 1, 1), kNarrowHiG2 = NarrowGather(8, 1, 2);

// 8 pixels from the lanes (b0 | b2 << 8) and (b1).
inline __m128i Narrow8(__m128i br, __m128i g) {
  const __m128i top = _mm_and_si128(br, _mm_set1_epi16(static_cast<int16_t>(0xF800)));
  const __m128i low = _mm_and_si128(_mm_srli_epi16(br, 3), _mm_set1_epi16(0x001F));
  const __m128i mid = _mm_and_si128(_mm_slli_epi16(g, 3), _mm_set1_epi16(0x07E0));
  return _mm_or_si128(_mm_or_si128(top, low), mid);
}

// Row: 16-pixel blocks up to w - w mod 16, one 8-pixel block when w mod 16 >= 8, then pixels.
void Pack888To565Row(const uint8_t* src, uint8_t* dst, int w) {
  ptrdiff_t x = 0;
  for (; x + 16 <= w; x += 16) {
    const uint8_t* p = src + ptrdiff_t(x) * 3;
    const __m128i a0 = simd::Load16(p);
    const __m128i a1 = simd::Load16(p + 16);
    const __m128i a2 = simd::Load16(p + 32);
    const __m128i brLo = _mm_or_si128(_mm_shuffle_epi8(a0, LoadMask(kNarrowLoBR0)),
                                      _mm_shuffle_epi8(a1, LoadMask(kNarrowLoBR1)));
    const __m128i gLo = _mm_or_si128(_mm_shuffle_epi8(a0, LoadMask(kNarrowLoG0)),
                                     _mm_shuffle_epi8(a1, LoadMask(kNarrowLoG1)));
    const __m128i brHi = _mm_or_si128(_mm_shuffle_epi8(a1, LoadMask(kNarrowHiBR1)),
                                      _mm_shuffle_epi8(a2, LoadMask(kNarrowHiBR2)));
    const __m128i gHi = _mm_or_si128(_mm_shuffle_epi8(a1, LoadMask(kNarrowHiG1)),
                                     _mm_shuffle_epi8(a2, LoadMask(kNarrowHiG2)));
    uint8_t* o = dst + ptrdiff_t(x) * 2;
    simd::Store16(o, Narrow8(brLo, gLo));
    simd::Store16(o + 16, Narrow8(brHi, gHi));
  }
  if (w - x >= 8) {
    const uint8_t* p = src + ptrdiff_t(x) * 3;
    const __m128i a0 = simd::Load16(p);
    const __m128i a1 = simd::Load8(p + 16);
    const __m128i br = _mm_or_si128(_mm_shuffle_epi8(a0, LoadMask(kNarrowLoBR0)),
                                    _mm_shuffle_epi8(a1, LoadMask(kNarrowLoBR1)));
    const __m128i g = _mm_or_si128(_mm_shuffle_epi8(a0, LoadMask(kNarrowLoG0)),
                                   _mm_shuffle_epi8(a1, LoadMask(kNarrowLoG1)));
    simd::Store16(dst + ptrdiff_t(x) * 2, Narrow8(br, g));
    x += 8;
  }
  for (; x < w; ++x)
    simd::StoreElem<uint16_t>(dst + ptrdiff_t(x) * 2, Narrow(src + ptrdiff_t(x) * 3));
}

// ---- widening: 5-6-5 to three bytes -------------------------------------------------------------

inline void Widen(uint16_t v, uint8_t* p) {
  p[0] = static_cast<uint8_t>((v & 0x1F) << 3);
  p[1] = static_cast<uint8_t>(((v >> 5) & 0x3F) << 2);
  p[2] = static_cast<uint8_t>((v >> 11) << 3);
}

// Output byte k of 8 widened pixels from (f0 | f1 << 8) lanes (source 0) or f2 bytes (source 1).
constexpr ByteMask WidenGather(int firstByte, int source) {
  ByteMask m{};
  for (int k = 0; k < 16; ++k) {
    const int ob = firstByte + k, px = ob / 3, field = ob % 3;
    int s = -1;
    if (ob < 24) {
      if (source == 0 && field < 2) s = 2 * px + field;
      if (source == 1 && field == 2) s = px;
    }
    m.b[k] = static_cast<int8_t>(s >= 0 ? s : -128);
  }
  return m;
}

inline constexpr ByteMask kWidenA0 = WidenGather(0, 0), kWidenA1 = WidenGather(0, 1);
inline constexpr ByteMask kWidenB0 = WidenGather(16, 0), kWidenB1 = WidenGather(16, 1);

// Row: 8-pixel blocks (16 source bytes to 24 bytes) while 8 remain, then pixels.
void Unpack565To888Row(const uint8_t* src, uint8_t* dst, int w) {
  const __m128i m0 = _mm_set1_epi16(0x00F8), m1 = _mm_set1_epi16(static_cast<int16_t>(0xFC00));
  ptrdiff_t x = 0;
  for (; x + 8 <= w; x += 8) {
    const __m128i v = simd::Load16(src + ptrdiff_t(x) * 2);
    const __m128i f01 = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(v, 3), m0),
                                     _mm_and_si128(_mm_slli_epi16(v, 5), m1));
    const __m128i f2 =
        _mm_packus_epi16(_mm_and_si128(_mm_srli_epi16(v, 8), m0), _mm_setzero_si128());
    const __m128i outA = _mm_or_si128(_mm_shuffle_epi8(f01, LoadMask(kWidenA0)),
                                      _mm_shuffle_epi8(f2, LoadMask(kWidenA1)));
    const __m128i outB = _mm_or_si128(_mm_shuffle_epi8(f01, LoadMask(kWidenB0)),
                                      _mm_shuffle_epi8(f2, LoadMask(kWidenB1)));
    uint8_t* o = dst + ptrdiff_t(x) * 3;
    simd::Store16(o, outA);
    simd::Store8(o + 16, outB);
  }
  for (; x < w; ++x)
    Widen(simd::LoadElem<uint16_t>(src + ptrdiff_t(x) * 2), dst + ptrdiff_t(x) * 3);
}

// ---- image routines (the 16-bit side's pitch in pixels) -----------------------------------------

void Unpack565To888Driver_16u8u_C3(const Mox16u* src, ptrdiff_t srcPitchPixels, uint8_t* dst,
                                   int dstPitch, int width, int height) {
  for (int y = 0; y < height; ++y)
    Unpack565To888Row(reinterpret_cast<const uint8_t*>(RowAt(src, y, srcPitchPixels)),
                      RowAt(dst, y, dstPitch), width);
}

void Pack888To565Driver_8u16u_C3(const uint8_t* src, int srcPitch, Mox16u* dst,
                                 ptrdiff_t dstPitchPixels, int width, int height) {
  for (int y = 0; y < height; ++y)
    Pack888To565Row(RowAt(src, y, srcPitch),
                    reinterpret_cast<uint8_t*>(RowAt(dst, y, dstPitchPixels)), width);
}

MoxResult Widen565(const Mox16u* src, int srcPitch, Mox8u* dst, int dstPitch, MoxImageSize size) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(size, 1, 1))) return r;
  // Division toward zero: an odd pitch of either sign loses its odd byte toward zero.
  Unpack565To888Driver_16u8u_C3(src, ElementPitch<Mox16u>(srcPitch), dst, dstPitch, size.width,
                                size.height);
  return moxOk;
}

MoxResult Narrow565(const Mox8u* src, int srcPitch, Mox16u* dst, int dstPitch, MoxImageSize size) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(size, 1, 1))) return r;
  Pack888To565Driver_8u16u_C3(src, srcPitch, dst, ElementPitch<Mox16u>(dstPitch), size.width,
                              size.height);
  return moxOk;
}

}  // namespace
}  // namespace mox

MoxResult mox::impl::moxiBGR565ToBGR_16u8u_C3R(const Mox16u* src, int srcPitch, Mox8u* dst,
                                               int dstPitch, MoxImageSize regionSize) {
  return Widen565(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiRGB565ToRGB_16u8u_C3R(const Mox16u* src, int srcPitch, Mox8u* dst,
                                               int dstPitch, MoxImageSize regionSize) {
  return Widen565(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiBGRToBGR565_8u16u_C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                               int dstPitch, MoxImageSize regionSize) {
  return Narrow565(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiRGBToRGB565_8u16u_C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                               int dstPitch, MoxImageSize regionSize) {
  return Narrow565(src, srcPitch, dst, dstPitch, regionSize);
}
