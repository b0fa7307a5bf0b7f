// Per-pixel arithmetic of the decoders to packed 16-bit RGB: the three decode forms, the plain
// field packing and the 4x4 ordered dither, each in a scalar form and in 16-bit vector lanes.
//
// Decode forms (u = Cb - 128, v = Cr - 128; U and V for YUV; hi(a, k) = floor(a * k / 65536)):
//   DecodeQ13        16-bit lanes: a_Y = (Y - 16) * 128 (YUV: none), a_u = u * 128, a_v = v * 128,
//                    Y' = hi(a_Y, a) (YUV: 16 Y), R = (Y' + hi(a_v, b)) >> 4,
//                    G = (Y' - hi(a_u, d) - hi(a_v, c)) >> 4, B = (Y' + hi(a_u, e)) >> 4;
//                    every product truncated by itself.
//   DecodeQ16        32-bit: L = a (Y - 16) (YUV: 65536 Y), R = (L + b v) >> 16,
//                    G = (L - d u - c v) >> 16, B = (L + e u) >> 16.
//   DecodeQ16Folded  32-bit, on the raw bytes with the offsets folded into one constant per
//                    channel (601 only): R = (a Y + b Cr - fr) >> 16,
//                    G = (a Y - d Cb - c Cr + fg) >> 16, B = (a Y + e Cb - fb) >> 16.
// Every result is clamped to 0..255. Every intermediate of the Q13 form fits a signed 16-bit
// lane, so the vector adds are exact.
//
// Packing: a field of n bits holds c >> (8 - n) (Dither::kNone) or DitherQuantise(c, n, x, y)
// (Dither::kOrdered). The high field (bits 8, 10 or 11 up) takes red in Order::kBgr and blue in
// Order::kRgb; the other of the two takes bits 0 up; green sits at bit 4 (444) or 5 (555, 565).
#ifndef MOXCC_LUMACHROMA_DECODE16_PACKED16_FORMS_H
#define MOXCC_LUMACHROMA_DECODE16_PACKED16_FORMS_H

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/scalar.h"
#include "common/simd.h"
#include "lumachroma/common/clip_table.h"
#include "lumachroma/common/decoder_coeffs.h"
#include "lumachroma/common/layout_names.h"
#include "lumachroma/decode8/dec_forms.h"

namespace mox {
namespace packed16 {

// ---- coefficient sets -----------------------------------------------------------------------

// The BT.601 studio-range set of the YCbCr sources and the YUV set (luma not offset).
enum class Set { YCbCr601, Yuv };

template <Set kSet>
struct Coeffs;
template <>
struct Coeffs<Set::YCbCr601> {
  static constexpr bool kLumaOffset = true;
  static constexpr const DecCoeff& kQ13 = CoeffYCbCr601::kQ13;
  static constexpr const DecCoeff& kQ16 = CoeffYCbCr601::kQ16;
};
template <>
struct Coeffs<Set::Yuv> {
  static constexpr bool kLumaOffset = false;
  // a is the Q13 luma multiplier 16 (Y << 4): no product
  static constexpr const DecCoeff& kQ13 = CoeffYUV::kQ13Set1;
  static constexpr const DecCoeff& kQ16 = CoeffYUV::kQ16;
};

struct Rgb {
  int r, g, b;
};

// ---- scalar decode forms ----------------------------------------------------------------------

inline int Hi16(int a, int k) { return (a * k) >> 16; }

// Chroma terms of DecodeQ13 for one chroma pair, shared by the pixels of the pair.
struct Q13Chroma {
  int r, g, b;
};
template <Set kSet>
inline Q13Chroma Q13ChromaTerms(int cb, int cr) {
  constexpr const DecCoeff& k = Coeffs<kSet>::kQ13;
  const int au = (cb - 128) * 128, av = (cr - 128) * 128;
  return Q13Chroma{Hi16(av, k.b), -Hi16(au, k.d) - Hi16(av, k.c), Hi16(au, k.e)};
}
template <Set kSet>
inline Rgb DecodeQ13(int y, const Q13Chroma& t) {
  constexpr const DecCoeff& k = Coeffs<kSet>::kQ13;
  const int yl = Coeffs<kSet>::kLumaOffset ? Hi16((y - 16) * 128, k.a) : y * 16;
  return Rgb{ClampToByte((yl + t.r) >> 4), ClampToByte((yl + t.g) >> 4),
             ClampToByte((yl + t.b) >> 4)};
}
template <Set kSet>
inline Rgb DecodeQ13(int y, int cb, int cr) {
  return DecodeQ13<kSet>(y, Q13ChromaTerms<kSet>(cb, cr));
}

// DecodeQ16, clamped through the shared clamp table (every shifted sum lies inside its range).
template <Set kSet>
inline Rgb DecodeQ16(int y, int cb, int cr) {
  constexpr const DecCoeff& k = Coeffs<kSet>::kQ16;
  const int32_t l = Coeffs<kSet>::kLumaOffset ? k.a * (y - 16) : y * 65536;
  const int32_t u = cb - 128, v = cr - 128;
  return Rgb{pClipTable8u[(l + k.b * v) >> 16], pClipTable8u[(l - k.d * u - k.c * v) >> 16],
             pClipTable8u[(l + k.e * u) >> 16]};
}

// DecodeQ16Folded (601 only), clamped through the shared clamp table.
inline Rgb DecodeQ16Folded(int y, int cb, int cr) {
  constexpr const DecCoeff& k = CoeffYCbCr601::kQ16;
  constexpr const DecFold& f = CoeffYCbCr601::kFoldQ16RawByte;
  const int32_t l = k.a * y;
  return Rgb{pClipTable8u[(l + k.b * cr - f.r) >> 16],
             pClipTable8u[(l - k.d * cb - k.c * cr + f.g) >> 16],
             pClipTable8u[(l + k.e * cb - f.b) >> 16]};
}

// ---- formats, plain packing and ordered dither ------------------------------------------------

enum class Format { F444, F555, F565 };
// Plain fields (the top bits of each channel) or the 4x4 ordered dither.
enum class Dither { kNone, kOrdered };
// The field order of a word (Order::kBgr: red in the high field).
using dec::Order;

template <Format kFmt>
struct FormatBits {
  static constexpr int kRB = kFmt == Format::F444 ? 4 : 5;  // red and blue field width
  static constexpr int kG = kFmt == Format::F444 ? 4 : (kFmt == Format::F555 ? 5 : 6);
  static constexpr int kGreenPos = kFmt == Format::F444 ? 4 : 5;
  static constexpr int kHighPos = kFmt == Format::F444 ? 8 : (kFmt == Format::F555 ? 10 : 11);
};

// The 4x4 Bayer index matrix and the dither thresholds derived from it.
constexpr int kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// DitherThreshold4 (289 B), DitherThreshold5 (floor(4335 B / 31)), and the threshold of field
// width n: the 6-bit one (565 green) is the 5-bit one shifted right by one.
constexpr int DitherThreshold4(int row, int col) { return 289 * kBayer4[row][col]; }
constexpr int DitherThreshold5(int row, int col) { return 4335 * kBayer4[row][col] / 31; }
constexpr int DitherThreshold(int n, int row, int col) {
  return n == 4 ? DitherThreshold4(row, col)
                : (n == 5 ? DitherThreshold5(row, col) : DitherThreshold5(row, col) >> 1);
}
// DitherStep: floor(65280 / (2^n - 1)).
constexpr int DitherStep(int n) { return 65280 / ((1 << n) - 1); }

// The field value of channel value c (0..255) at region column x and row y.
inline int DitherQuantise(int c, int n, int x, int y) {
  const int levels = (1 << n) - 1;
  int q = (c * levels) >> 8;
  const int e = 256 * c - q * DitherStep(n);
  if (e > DitherThreshold(n, y & 3, x & 3)) ++q;
  return q;
}

// Threshold row `row` of width n as eight 16-bit lanes (columns 0, 1, 2, 3, 0, 1, 2, 3).
inline __m128i ThresholdLanes(int n, int row) {
  const int16_t t0 = int16_t(DitherThreshold(n, row, 0)), t1 = int16_t(DitherThreshold(n, row, 1));
  const int16_t t2 = int16_t(DitherThreshold(n, row, 2)), t3 = int16_t(DitherThreshold(n, row, 3));
  return _mm_setr_epi16(t0, t1, t2, t3, t0, t1, t2, t3);
}

// Packs pixels of one destination row: plain or dithered fields of kFmt in the field order
// `order` (a per-call shift count for the red and the blue field). Vector lanes i of a
// block meet threshold column i & 3, so every vector block starts at a multiple of 4.
template <Format kFmt, Dither kDither>
class Packer {
  using Bits = FormatBits<kFmt>;
  static constexpr bool kOrdered = kDither == Dither::kOrdered;

 public:
  Packer(Order order, int row)
      : shR_(order == Order::kBgr ? Bits::kHighPos : 0),
        shB_(order == Order::kBgr ? 0 : Bits::kHighPos),
        cntR_(_mm_cvtsi32_si128(shR_)),
        cntB_(_mm_cvtsi32_si128(shB_)),
        row_(row & 3) {
    if (kOrdered) {
      tRB_ = ThresholdLanes(Bits::kRB, row_);
      tG_ = ThresholdLanes(Bits::kG, row_);
    }
  }

  // One pixel from its clamped channel values, at region column x.
  uint16_t Pixel(const Rgb& c, int x) const {
    int fr, fg, fb;
    if (kOrdered) {
      fr = DitherQuantise(c.r, Bits::kRB, x, row_);
      fg = DitherQuantise(c.g, Bits::kG, x, row_);
      fb = DitherQuantise(c.b, Bits::kRB, x, row_);
    } else {
      fr = c.r >> (8 - Bits::kRB);
      fg = c.g >> (8 - Bits::kG);
      fb = c.b >> (8 - Bits::kRB);
    }
    return static_cast<uint16_t>((fr << shR_) | (fg << Bits::kGreenPos) | (fb << shB_));
  }

  // Eight pixels from channel values in the high byte of 16-bit lanes (256 c, c = 0..255).
  __m128i Pack8(__m128i r256, __m128i g256, __m128i b256) const {
    __m128i fr, fg, fb;
    if (kOrdered) {
      fr = Quantise<Bits::kRB>(r256, tRB_);
      fg = Quantise<Bits::kG>(g256, tG_);
      fb = Quantise<Bits::kRB>(b256, tRB_);
    } else {
      fr = _mm_srli_epi16(r256, 16 - Bits::kRB);
      fg = _mm_srli_epi16(g256, 16 - Bits::kG);
      fb = _mm_srli_epi16(b256, 16 - Bits::kRB);
    }
    return _mm_or_si128(_mm_or_si128(_mm_sll_epi16(fr, cntR_), _mm_sll_epi16(fb, cntB_)),
                        _mm_slli_epi16(fg, Bits::kGreenPos));
  }

  // Sixteen pixels from the shifted, unclamped channel sums of two blocks of eight (lo: pixels
  // 0-7, hi: pixels 8-15): the unsigned saturating narrowing is the clamp, and interleaving
  // the bytes above zero bytes gives 256 c.
  void Pack16(__m128i rLo, __m128i gLo, __m128i bLo, __m128i rHi, __m128i gHi, __m128i bHi,
              __m128i& out0, __m128i& out1) const {
    const __m128i z = simd::Zero();
    const __m128i r = simd::PackU8(rLo, rHi), g = simd::PackU8(gLo, gHi),
                  b = simd::PackU8(bLo, bHi);
    out0 = Pack8(_mm_unpacklo_epi8(z, r), _mm_unpacklo_epi8(z, g), _mm_unpacklo_epi8(z, b));
    out1 = Pack8(_mm_unpackhi_epi8(z, r), _mm_unpackhi_epi8(z, g), _mm_unpackhi_epi8(z, b));
  }
  // Eight pixels from the shifted, unclamped channel sums.
  __m128i Pack8Sums(__m128i r, __m128i g, __m128i b) const {
    const __m128i z = simd::Zero();
    const __m128i rg = simd::PackU8(r, g), bb = simd::PackU8(b, b);
    return Pack8(_mm_unpacklo_epi8(z, rg), _mm_unpackhi_epi8(z, rg), _mm_unpacklo_epi8(z, bb));
  }

 private:
  // DitherQuantise in lanes: q = hi_u(256 c, 256 L) >> 8 = floor(c L / 256),
  // e = 256 c - q S (low half), q + 1 where e > T.
  template <int kN>
  static __m128i Quantise(__m128i c256, __m128i t) {
    const __m128i levels = simd::Set16(((1 << kN) - 1) * 256);
    const __m128i step = simd::Set16(DitherStep(kN));
    const __m128i q = _mm_srli_epi16(simd::MulHiU(c256, levels), 8);
    const __m128i e = _mm_sub_epi16(c256, simd::MulLo(q, step));
    return _mm_sub_epi16(q, _mm_cmpgt_epi16(e, t));  // the mask is -1 where e > T
  }

  int shR_, shB_;
  __m128i cntR_, cntB_;
  int row_;
  __m128i tRB_ = simd::Zero(), tG_ = simd::Zero();
};

// ---- vector DecodeQ13 -------------------------------------------------------------------------

// DecodeQ13 in eight 16-bit lanes is the truncating Q13 vector form of the 8-bit decoders with
// the green products subtracted (dec_forms.h): the luma term hi((Y - 16) * 128, a) for the 601
// set, 16 Y for the YUV set.
template <Set kSet>
using Q13Form =
    std::conditional_t<kSet == Set::YCbCr601, dec::FormQ13TruncSub, dec::FormQ13Y16TruncSub>;

// The Q13 factors of one set in 16-bit lanes, with the two halves of the form.
template <Set kSet>
struct Q13Lanes {
  dec::VecK k = dec::MakeVecK(Coeffs<kSet>::kQ13);
  // Luma term Y' of eight luma samples (16-bit lanes).
  __m128i Luma(__m128i y) const { return Q13Form<kSet>::LumaTerm(y, k); }
  // Chroma terms of eight chroma sample pairs: red, green (both green products subtracted) and
  // blue.
  void Chroma(__m128i cb, __m128i cr, __m128i& tr, __m128i& tg, __m128i& tb) const {
    Q13Form<kSet>::ChromaTerms(cb, cr, k, tr, tg, tb);
  }
};

// The shifted, unclamped channel sums of eight pixels.
struct Sums {
  __m128i r, g, b;
};
inline Sums Finish(__m128i yl, __m128i tr, __m128i tg, __m128i tb) {
  return Sums{_mm_srai_epi16(_mm_add_epi16(yl, tr), 4), _mm_srai_epi16(_mm_add_epi16(yl, tg), 4),
              _mm_srai_epi16(_mm_add_epi16(yl, tb), 4)};
}

// ---- stores and rows --------------------------------------------------------------------------

// One pixel at pixel index x of a row at p (any byte address).
inline void StorePixel(uint8_t* p, ptrdiff_t x, uint16_t v) { std::memcpy(p + 2 * x, &v, 2); }

// Destination row y of a region at byte address dst: 2 y P bytes on, P the pitch in 16-bit
// units (the row offset formed in ptrdiff_t).
inline uint8_t* DstRow(uint8_t* dst, ptrdiff_t y, ptrdiff_t pitch16) {
  return dst + 2 * y * pitch16;
}

}  // namespace packed16
}  // namespace mox

#endif
