// Row-pair kernels of the 4:2:0 decoders to 8-bit interleaved RGB/BGR.
//
// A 4:2:0 row pair is two luma rows, one chroma row (planar Cb and Cr, or interleaved pairs) and
// two destination rows. Chroma sample j serves pixels 2j and 2j+1 of both rows.
//
// Every vector form here computes, in signed 16-bit lanes and for each channel,
//     out = clamp255((L(Y) + T(Cb, Cr)) >> kShift)
// where L is the luma term and T the chroma term of the channel, the rounding term and any
// folded offsets included. For every input byte the intermediates stay far inside the 16-bit
// range, so plain 16-bit adds are exact; the narrowing pack saturates to 0..255 (= clamp255).
// The products are signed high products: mulhi(a, k) = floor(a * k / 65536).
//
// A row pair is split into zones that depend only on the pair count P:
//   - whole blocks of 8 pairs (16 pixels) from the row start with the vector form,
//   - the rest of the vector zone (fewer than 8 pairs) with the same vector form run on a
//     zero-padded copy of the inputs, only the covered bytes being stored,
//   - the remaining pairs one at a time with the kernel's scalar form (if any).
#ifndef MOXCC_LUMACHROMA_DECODE8_DEC420_KERNELS_H
#define MOXCC_LUMACHROMA_DECODE8_DEC420_KERNELS_H

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "lumachroma/common/clip_table.h"
#include "lumachroma/common/decoder_coeffs.h"
#include "moxcc.h"

// The five coefficients of a DecCoeff as template arguments.
#define MOX_DEC_ABCDE(k) (k).a, (k).b, (k).c, (k).d, (k).e

namespace mox {
namespace dec420 {

// ---- vector forms -------------------------------------------------------------------------------

// Luma term L(Y):
enum class Luma {
  Offset16,  // mulhi(128 * (Y - 16), a)
  Raw,       // mulhi(128 * Y, a)       (offsets folded into the chroma terms)
  Times16,   // 16 * Y                  (sets without luma offset, Q4 results)
  Times2     // 2 * Y                   (YUV half-step form, Q1 results)
};
// Chroma lane values the products are taken of:
enum class Chroma {
  Centered128,  // 128 * (C - 128)
  Raw128,       // 128 * C
  Centered16    // 16 * (C - 128)
};
// How the two negative green terms are formed:
enum class Green {
  Negated,    // mulhi(v', -c) + mulhi(u', -d)
  Subtracted  // -(mulhi(u', d) + mulhi(v', c))
};

// kAdd* is added to the channel's chroma term (rounding term, or a folded offset with its sign).
template <Luma kLuma, Chroma kChroma, Green kGreen, int kA, int kB, int kC, int kD, int kE,
          int kAddR, int kAddG, int kAddB, int kShift>
struct VecForm {
  static constexpr int kShiftBits = kShift;

  // y: 8 lanes of luma bytes, zero-extended.
  static inline __m128i LumaTerm(__m128i y) {
    switch (kLuma) {
      case Luma::Offset16:
        return _mm_mulhi_epi16(_mm_sub_epi16(_mm_slli_epi16(y, 7), _mm_set1_epi16(2048)),
                               _mm_set1_epi16(static_cast<int16_t>(kA)));
      case Luma::Raw:
        return _mm_mulhi_epi16(_mm_slli_epi16(y, 7), _mm_set1_epi16(static_cast<int16_t>(kA)));
      case Luma::Times16:
        return _mm_slli_epi16(y, 4);
      case Luma::Times2:
      default:
        return _mm_slli_epi16(y, 1);
    }
  }

  static inline __m128i ChromaLane(__m128i c) {
    switch (kChroma) {
      case Chroma::Centered128:
        return _mm_sub_epi16(_mm_slli_epi16(c, 7), _mm_set1_epi16(16384));
      case Chroma::Raw128:
        return _mm_slli_epi16(c, 7);
      case Chroma::Centered16:
      default:
        return _mm_slli_epi16(_mm_sub_epi16(c, _mm_set1_epi16(128)), 4);
    }
  }

  // cb, cr: 8 lanes of chroma bytes, zero-extended. Yields the three chroma terms.
  static inline void ChromaTerms(__m128i cb, __m128i cr, __m128i& tr, __m128i& tg, __m128i& tb) {
    const __m128i u = ChromaLane(cb);
    const __m128i v = ChromaLane(cr);
    tr = _mm_add_epi16(_mm_mulhi_epi16(v, _mm_set1_epi16(static_cast<int16_t>(kB))),
                       _mm_set1_epi16(static_cast<int16_t>(kAddR)));
    tb = _mm_add_epi16(_mm_mulhi_epi16(u, _mm_set1_epi16(static_cast<int16_t>(kE))),
                       _mm_set1_epi16(static_cast<int16_t>(kAddB)));
    if (kGreen == Green::Negated) {
      tg = _mm_add_epi16(
          _mm_add_epi16(_mm_mulhi_epi16(v, _mm_set1_epi16(static_cast<int16_t>(-kC))),
                        _mm_mulhi_epi16(u, _mm_set1_epi16(static_cast<int16_t>(-kD)))),
          _mm_set1_epi16(static_cast<int16_t>(kAddG)));
    } else {
      tg = _mm_sub_epi16(
          _mm_set1_epi16(static_cast<int16_t>(kAddG)),
          _mm_add_epi16(_mm_mulhi_epi16(u, _mm_set1_epi16(static_cast<int16_t>(kD))),
                        _mm_mulhi_epi16(v, _mm_set1_epi16(static_cast<int16_t>(kC)))));
    }
  }
};

// ---- scalar forms -------------------------------------------------------------------------------

// Scalar form with kS fraction bits: t = kA * (Y - 16) (kLumaOffset) or Y << kS;
// R = clamp((t + kB v + r) >> kS), G = clamp((t - kC v - kD u + r) >> kS),
// B = clamp((t + kE u + r) >> kS), u = Cb - 128, v = Cr - 128, r = 2^(kS-1) when kRounded.
// Every value lies inside the clamp table's range.
template <int kS, bool kLumaOffset, bool kRounded, int kA, int kB, int kC, int kD, int kE>
struct ScalarForm {
  static constexpr int32_t kRound = kRounded ? (1 << (kS - 1)) : 0;
  struct Terms {
    int32_t r, g, b;
  };
  static inline Terms ChromaTerms(int cb, int cr) {
    const int32_t u = cb - 128, v = cr - 128;
    return Terms{kB * v + kRound, -kC * v - kD * u + kRound, kE * u + kRound};
  }
  static inline int32_t LumaTerm(int y) {
    return kLumaOffset ? kA * (y - 16) : (static_cast<int32_t>(y) << kS);
  }
  static inline void Pixel(int y, const Terms& t, uint8_t& r, uint8_t& g, uint8_t& b) {
    const int32_t l = LumaTerm(y);
    r = pClipTable8u[(l + t.r) >> kS];
    g = pClipTable8u[(l + t.g) >> kS];
    b = pClipTable8u[(l + t.b) >> kS];
  }
};

// Marker for kernels without a scalar zone.
struct NoScalar {};

// ---- chroma sources -----------------------------------------------------------------------------

// Two chroma planes (one row each).
struct PlanarChroma {
  const uint8_t* cb;
  const uint8_t* cr;
  // Samples j..j+7, zero-extended to 8 lanes.
  inline void Load8(int j, __m128i& vcb, __m128i& vcr) const {
    const __m128i z = _mm_setzero_si128();
    vcb = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + j)), z);
    vcr = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + j)), z);
  }
  // Samples j..j+n-1 (n < 8), the other lanes 0.
  inline void LoadPartial(int j, int n, __m128i& vcb, __m128i& vcr) const {
    alignas(16) uint8_t b[16] = {0}, r[16] = {0};
    std::memcpy(b, cb + j, static_cast<size_t>(n));
    std::memcpy(r, cr + j, static_cast<size_t>(n));
    const __m128i z = _mm_setzero_si128();
    vcb = _mm_unpacklo_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(b)), z);
    vcr = _mm_unpacklo_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(r)), z);
  }
  inline int Cb(int j) const { return cb[j]; }
  inline int Cr(int j) const { return cr[j]; }
};

// One plane of interleaved chroma pairs: Cb at even bytes when kCbFirst, else Cr.
template <bool kCbFirst>
struct InterleavedChroma {
  const uint8_t* c;
  static inline void Split(__m128i pairs, __m128i& vcb, __m128i& vcr) {
    const __m128i even = _mm_and_si128(pairs, _mm_set1_epi16(0x00ff));
    const __m128i odd = _mm_srli_epi16(pairs, 8);
    vcb = kCbFirst ? even : odd;
    vcr = kCbFirst ? odd : even;
  }
  inline void Load8(int j, __m128i& vcb, __m128i& vcr) const {
    Split(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 2 * j)), vcb, vcr);
  }
  inline void LoadPartial(int j, int n, __m128i& vcb, __m128i& vcr) const {
    alignas(16) uint8_t t[16] = {0};
    std::memcpy(t, c + 2 * j, static_cast<size_t>(2 * n));
    Split(_mm_load_si128(reinterpret_cast<const __m128i*>(t)), vcb, vcr);
  }
  inline int Cb(int j) const { return c[2 * j + (kCbFirst ? 0 : 1)]; }
  inline int Cr(int j) const { return c[2 * j + (kCbFirst ? 1 : 0)]; }
};

// ---- destination layouts ------------------------------------------------------------------------

// Byte masks that interleave three 16-byte channel vectors into 48 bytes: kMask3[m][ch] gathers
// the bytes of channel ch into output chunk m.
struct Interleave3Masks {
  alignas(16) uint8_t m[3][3][16];
  constexpr Interleave3Masks() : m() {
    for (int chunk = 0; chunk < 3; ++chunk)
      for (int ch = 0; ch < 3; ++ch)
        for (int k = 0; k < 16; ++k) {
          const int idx = 16 * chunk + k;
          m[chunk][ch][k] = static_cast<uint8_t>(idx % 3 == ch ? idx / 3 : 0x80);
        }
  }
};
inline constexpr Interleave3Masks kInterleave3{};

template <bool kAligned>
inline void Store16B(uint8_t* p, __m128i v) {
  if (kAligned)
    _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
  else
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// kChannels 3 or 4 bytes per pixel; kRgb: R first, else B first; four-channel pixels end with
// the alpha byte.
template <int kChannels, bool kRgb>
struct Interleaved {
  static constexpr int kBytesPerPixel = kChannels;

  // Writes 16 pixels from channel vectors r, g, b (and alpha) at p.
  template <bool kAligned>
  static inline void Store16(uint8_t* p, __m128i r, __m128i g, __m128i b, __m128i a) {
    const __m128i c0 = kRgb ? r : b;
    const __m128i c2 = kRgb ? b : r;
    if constexpr (kChannels == 3) {
      const __m128i* mk = reinterpret_cast<const __m128i*>(&kInterleave3.m[0][0][0]);
      for (int chunk = 0; chunk < 3; ++chunk) {
        const __m128i o =
            _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(c0, _mm_load_si128(mk + 3 * chunk + 0)),
                                      _mm_shuffle_epi8(g, _mm_load_si128(mk + 3 * chunk + 1))),
                         _mm_shuffle_epi8(c2, _mm_load_si128(mk + 3 * chunk + 2)));
        Store16B<kAligned>(p + 16 * chunk, o);
      }
    } else {
      const __m128i lo01 = _mm_unpacklo_epi8(c0, g), hi01 = _mm_unpackhi_epi8(c0, g);
      const __m128i lo2a = _mm_unpacklo_epi8(c2, a), hi2a = _mm_unpackhi_epi8(c2, a);
      Store16B<kAligned>(p + 0, _mm_unpacklo_epi16(lo01, lo2a));
      Store16B<kAligned>(p + 16, _mm_unpackhi_epi16(lo01, lo2a));
      Store16B<kAligned>(p + 32, _mm_unpacklo_epi16(hi01, hi2a));
      Store16B<kAligned>(p + 48, _mm_unpackhi_epi16(hi01, hi2a));
    }
  }

  static inline void StorePixel(uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    p[0] = kRgb ? r : b;
    p[1] = g;
    p[2] = kRgb ? b : r;
    if constexpr (kChannels == 4) p[3] = a;
  }
};

// ---- block and row-pair kernels -----------------------------------------------------------------

// One destination row of 16 pixels: luma bytes `y16` and the per-pixel chroma terms of pixels
// 0..7 (lo) and 8..15 (hi).
template <class V, class Layout, bool kAligned>
inline void ConvertRow16(__m128i y16, const __m128i (&lo)[3], const __m128i (&hi)[3], __m128i alpha,
                         uint8_t* d) {
  const __m128i z = _mm_setzero_si128();
  const __m128i l0 = V::LumaTerm(_mm_unpacklo_epi8(y16, z));
  const __m128i l1 = V::LumaTerm(_mm_unpackhi_epi8(y16, z));
  constexpr int s = V::kShiftBits;
  const __m128i r = _mm_packus_epi16(_mm_srai_epi16(_mm_add_epi16(l0, lo[0]), s),
                                     _mm_srai_epi16(_mm_add_epi16(l1, hi[0]), s));
  const __m128i g = _mm_packus_epi16(_mm_srai_epi16(_mm_add_epi16(l0, lo[1]), s),
                                     _mm_srai_epi16(_mm_add_epi16(l1, hi[1]), s));
  const __m128i b = _mm_packus_epi16(_mm_srai_epi16(_mm_add_epi16(l0, lo[2]), s),
                                     _mm_srai_epi16(_mm_add_epi16(l1, hi[2]), s));
  Layout::template Store16<kAligned>(d, r, g, b, alpha);
}

// Eight pairs of a row pair with replicated chroma (8 lanes, one per chroma sample).
template <class V, class Layout, bool kAligned>
inline void ConvertBlock8Pairs(__m128i y0, __m128i y1, __m128i cb, __m128i cr, __m128i alpha,
                               uint8_t* d0, uint8_t* d1) {
  __m128i t[3];
  V::ChromaTerms(cb, cr, t[0], t[1], t[2]);
  const __m128i lo[3] = {_mm_unpacklo_epi16(t[0], t[0]), _mm_unpacklo_epi16(t[1], t[1]),
                         _mm_unpacklo_epi16(t[2], t[2])};
  const __m128i hi[3] = {_mm_unpackhi_epi16(t[0], t[0]), _mm_unpackhi_epi16(t[1], t[1]),
                         _mm_unpackhi_epi16(t[2], t[2])};
  ConvertRow16<V, Layout, kAligned>(y0, lo, hi, alpha, d0);
  ConvertRow16<V, Layout, kAligned>(y1, lo, hi, alpha, d1);
}

// Which pairs of a row use the vector form.
enum class Zone {
  AllPairs,  // every pair (no scalar form)
  Quads,     // pairs 0 .. 4*floor(P/4)-1; the rest scalar
  EvenPairs  // pairs 0 .. 2*floor(P/2)-1; an odd last pair scalar
};

inline int VectorPairs(Zone z, int pairs) {
  switch (z) {
    case Zone::AllPairs:
      return pairs;
    case Zone::Quads:
      return pairs & ~3;
    case Zone::EvenPairs:
    default:
      return pairs & ~1;
  }
}

// Converts one row pair of P chroma pairs. kAligned: the luma rows and destination rows are
// 16-byte aligned (used for whole 8-pair blocks only).
template <class V, class S, Zone kZone, class Layout, bool kAligned, class ChromaSrc>
void RowPair(const uint8_t* y0, const uint8_t* y1, const ChromaSrc& ch, uint8_t* d0, uint8_t* d1,
             int pairs, uint8_t alphaByte) {
  constexpr ptrdiff_t bpp = Layout::kBytesPerPixel;  // offsets in ptrdiff_t: no int overflow
  const __m128i alpha = _mm_set1_epi8(static_cast<char>(alphaByte));
  const int vec = VectorPairs(kZone, pairs);
  int j = 0;
  for (; j + 8 <= vec; j += 8) {
    __m128i cb, cr;
    ch.Load8(j, cb, cr);
    __m128i l0, l1;
    if (kAligned) {
      l0 = _mm_load_si128(reinterpret_cast<const __m128i*>(y0 + 2 * j));
      l1 = _mm_load_si128(reinterpret_cast<const __m128i*>(y1 + 2 * j));
    } else {
      l0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y0 + 2 * j));
      l1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y1 + 2 * j));
    }
    ConvertBlock8Pairs<V, Layout, kAligned>(l0, l1, cb, cr, alpha, d0 + 2 * bpp * j,
                                            d1 + 2 * bpp * j);
  }
  if (j < vec) {
    // Fewer than 8 pairs left in the vector zone: the same block arithmetic on zero-padded
    // copies; only the bytes of the real pairs are stored.
    const int n = vec - j;
    alignas(16) uint8_t ly0[16] = {0}, ly1[16] = {0};
    alignas(16) uint8_t o0[64], o1[64];
    std::memcpy(ly0, y0 + 2 * j, static_cast<size_t>(2 * n));
    std::memcpy(ly1, y1 + 2 * j, static_cast<size_t>(2 * n));
    __m128i cb, cr;
    ch.LoadPartial(j, n, cb, cr);
    ConvertBlock8Pairs<V, Layout, true>(_mm_load_si128(reinterpret_cast<const __m128i*>(ly0)),
                                        _mm_load_si128(reinterpret_cast<const __m128i*>(ly1)), cb,
                                        cr, alpha, o0, o1);
    std::memcpy(d0 + 2 * bpp * j, o0, static_cast<size_t>(2 * bpp * n));
    std::memcpy(d1 + 2 * bpp * j, o1, static_cast<size_t>(2 * bpp * n));
    j = vec;
  }
  if constexpr (!std::is_same<S, NoScalar>::value) {
    for (; j < pairs; ++j) {
      const typename S::Terms t = S::ChromaTerms(ch.Cb(j), ch.Cr(j));
      uint8_t r, g, b;
      S::Pixel(y0[2 * j], t, r, g, b);
      Layout::StorePixel(d0 + 2 * bpp * j, r, g, b, alphaByte);
      S::Pixel(y0[2 * j + 1], t, r, g, b);
      Layout::StorePixel(d0 + 2 * bpp * j + bpp, r, g, b, alphaByte);
      S::Pixel(y1[2 * j], t, r, g, b);
      Layout::StorePixel(d1 + 2 * bpp * j, r, g, b, alphaByte);
      S::Pixel(y1[2 * j + 1], t, r, g, b);
      Layout::StorePixel(d1 + 2 * bpp * j + bpp, r, g, b, alphaByte);
    }
  }
}

// Walks the Q row pairs of a three-plane source: plane 0 luma, planes 1 and 2 chroma (Cb, Cr in
// this order, or Cr, Cb when kCrFirst), one pitch per plane.
template <class V, class S, Zone kZone, class Layout, bool kAligned, bool kCrFirst>
void RowPairs3Planes(const uint8_t* const src[3], const int srcPitch[3], uint8_t* dst, int dstPitch,
                     int pairs, int rowPairs, uint8_t alpha) {
  const int cbPlane = kCrFirst ? 2 : 1, crPlane = kCrFirst ? 1 : 2;
  for (int i = 0; i < rowPairs; ++i) {
    const uint8_t* y0 = src[0] + static_cast<ptrdiff_t>(2 * i) * srcPitch[0];
    const uint8_t* y1 = y0 + srcPitch[0];
    const PlanarChroma ch{src[cbPlane] + static_cast<ptrdiff_t>(i) * srcPitch[cbPlane],
                          src[crPlane] + static_cast<ptrdiff_t>(i) * srcPitch[crPlane]};
    uint8_t* d0 = dst + static_cast<ptrdiff_t>(2 * i) * dstPitch;
    uint8_t* d1 = d0 + dstPitch;
    RowPair<V, S, kZone, Layout, kAligned>(y0, y1, ch, d0, d1, pairs, alpha);
  }
}

// Walks the Q row pairs of a two-plane source (luma plane, interleaved chroma plane).
template <class V, class Layout, bool kCbFirst>
void RowPairs2Planes(const uint8_t* srcLuma, int srcLumaPitch, const uint8_t* srcChroma,
                     int srcChromaPitch, uint8_t* dst, int dstPitch, int pairs, int rowPairs,
                     uint8_t alpha) {
  for (int i = 0; i < rowPairs; ++i) {
    const uint8_t* y0 = srcLuma + static_cast<ptrdiff_t>(2 * i) * srcLumaPitch;
    const uint8_t* y1 = y0 + srcLumaPitch;
    const InterleavedChroma<kCbFirst> ch{srcChroma + static_cast<ptrdiff_t>(i) * srcChromaPitch};
    uint8_t* d0 = dst + static_cast<ptrdiff_t>(2 * i) * dstPitch;
    uint8_t* d1 = d0 + dstPitch;
    RowPair<V, NoScalar, Zone::AllPairs, Layout, false>(y0, y1, ch, d0, d1, pairs, alpha);
  }
}

// Argument checks shared by the three-plane region decoders: pointers, size, plane pointers,
// then the pitch array.
inline MoxResult Check3Planes(const uint8_t* const src[3], const int srcPitch[3], const void* dst,
                              MoxImageSize size, int minSize = 1) {
  if (src == nullptr || dst == nullptr) return moxErrNullPointer;
  if (size.width < minSize || size.height < minSize) return moxErrBadSize;
  if (src[0] == nullptr || src[1] == nullptr || src[2] == nullptr) return moxErrNullPointer;
  if (srcPitch == nullptr) return moxErrNullPointer;
  return moxOk;
}

// Result of a 4:2:0 decoder after the work: odd width or height reports the unconverted
// last column or row.
inline MoxResult SizeResult(int width, int height) {
  return ((width | height) & 1) ? moxWarnSizeNotMultiple : moxOk;
}

inline bool Aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15u) == 0; }
inline bool AlignedPitch16(int pitch) { return (pitch % 16) == 0; }

}  // namespace dec420
}  // namespace mox

#endif
