// RGB and BGR to packed CbYCr 4:2:2 (bytes Cb, Y0, Cr, Y1 per pixel pair; an odd last pixel
// takes two bytes, a Cb of its own and its Y).
//
// BGR rows (BT.601 set, or the BT.709 HDTV set with every output limited to 1..254) have three
// zones: vector blocks, scalar pairs (Q16 luma, Q17 chroma of the pair sums) and the odd last
// pixel (Q16 luma and Cb). The vector blocks cover
//   - four-byte sources: the first w - w mod 8 pixels (blocks of 8),
//   - three-byte HDTV source: the first w - w mod 32 pixels in blocks of 16, then one block of 8
//     when w mod 16 >= 8.
// In the blocks luma is Q15 with each product truncated; chroma multiplies the pair sums times 64
// with Q16 (601) or Q15 (HDTV) factors: signed truncating high products for four-byte sources,
// magnitudes truncated and then subtracted for the three-byte HDTV source.
//
// RGB rows filter chroma with weights 1/4, 1/2, 1/4 centred on the even pixel of each pair
// (exact 32-bit arithmetic, the same in the vector body and the scalar pairs); the gamma form
// first maps every sample through Gamma709Table8u.
#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/checks.h"
#include "common/rows.h"
#include "frame/impl.h"
#include "lumachroma/common/encoder_coeffs.h"
#include "lumachroma/common/gamma709_table.h"
#include "lumachroma/encode/luma_q15.h"

namespace mox {
namespace {

using enc::LumaQ15Trunc;
using simd::ByteMask;
using simd::LoadMask;
using simd::Store16;

inline uint8_t Limit1To254(int v) { return static_cast<uint8_t>(v < 1 ? 1 : (v > 254 ? 254 : v)); }

// ---- BGR rows -----------------------------------------------------------------------------------

// Vector chroma forms of the BGR rows.
enum class BgrForm {
  k601,         // Q16 factors, signed truncating products, offset 128.5 in Q7, no limit
  kHdtvSigned,  // Q15 factors, signed truncating products, offset 128.5 in Q6, limited 1..254
  kHdtvMagn,    // Q15 magnitudes, truncated then subtracted, offset 128.5 in Q6, limited 1..254
};

constexpr bool IsHdtv(BgrForm f) { return f != BgrForm::k601; }

// Signed form: (floor(k.r rs / 2^16) + floor(k.g gs / 2^16) + floor(k.b bs / 2^16) + off) >> Shift,
// every product a signed truncating high product, the shift arithmetic.
template <int Shift>
inline __m128i ChromaSigned(__m128i rs, __m128i gs, __m128i bs, const Rgb3& k, int off) {
  __m128i c = _mm_add_epi16(_mm_mulhi_epi16(rs, _mm_set1_epi16(k.r)),
                            _mm_mulhi_epi16(gs, _mm_set1_epi16(k.g)));
  c = _mm_add_epi16(c, _mm_mulhi_epi16(bs, _mm_set1_epi16(k.b)));
  return _mm_srai_epi16(_mm_add_epi16(c, _mm_set1_epi16(off)), Shift);
}

// Magnitude form: (floor(kPos pos / 2^16) + off - floor(kN1 n1 / 2^16) - floor(kN2 n2 / 2^16)) >> 6
// with unsigned truncating high products of the factor magnitudes, the shift arithmetic.
inline __m128i ChromaMagn(__m128i pos, int kPos, __m128i n1, int kN1, __m128i n2, int kN2,
                          int off) {
  __m128i c = _mm_add_epi16(_mm_mulhi_epu16(pos, _mm_set1_epi16(kPos)), _mm_set1_epi16(off));
  c = _mm_sub_epi16(c, _mm_mulhi_epu16(n1, _mm_set1_epi16(kN1)));
  c = _mm_sub_epi16(c, _mm_mulhi_epu16(n2, _mm_set1_epi16(kN2)));
  return _mm_srai_epi16(c, 6);
}

// 16 pixels (planar B, G, R bytes) to 32 output bytes. For an 8-pixel block only out0 is used.
template <BgrForm kForm>
inline void BgrBlock(__m128i b, __m128i g, __m128i r, __m128i& out0, __m128i& out1) {
  __m128i y;
  if constexpr (kForm == BgrForm::k601) {
    constexpr Rgb3 k = EncCoeffYCbCr601::kY15;
    y = LumaQ15Trunc(r, g, b, k.r, k.g, k.b, EncOffset::kQ7Luma16Half);
  } else {
    constexpr Rgb3 k = EncCoeff709HDTV::kY15;
    y = LumaQ15Trunc(r, g, b, k.r, k.g, k.b, 64);  // 0.5 in Q7, no luma offset
  }
  const __m128i ones = _mm_set1_epi8(1);
  const __m128i rs = _mm_slli_epi16(_mm_maddubs_epi16(r, ones), 6);  // 64 * (R0 + R1) per pair
  const __m128i gs = _mm_slli_epi16(_mm_maddubs_epi16(g, ones), 6);
  const __m128i bs = _mm_slli_epi16(_mm_maddubs_epi16(b, ones), 6);
  __m128i cb, cr;
  if constexpr (kForm == BgrForm::k601) {
    constexpr int off = EncOffset::kQ7Chroma128Half;
    cb = ChromaSigned<7>(rs, gs, bs, EncCoeffYCbCr601::kCb16, off);
    cr = ChromaSigned<7>(rs, gs, bs, EncCoeffYCbCr601::kCr16, off);
  } else if constexpr (kForm == BgrForm::kHdtvSigned) {
    constexpr int off = EncOffset::kQ6Chroma128Half;
    cb = ChromaSigned<6>(rs, gs, bs, EncCoeff709HDTV::kCb15, off);
    cr = ChromaSigned<6>(rs, gs, bs, EncCoeff709HDTV::kCr15, off);
  } else {
    constexpr Rgb3 kb = EncCoeff709HDTV::kCb15;
    constexpr Rgb3 kr = EncCoeff709HDTV::kCr15;
    constexpr int off = EncOffset::kQ6Chroma128Half;
    cb = ChromaMagn(bs, kb.b, rs, -kb.r, gs, -kb.g, off);
    cr = ChromaMagn(rs, kr.r, gs, -kr.g, bs, -kr.b, off);
  }
  __m128i c = _mm_packus_epi16(cb, cr);  // Cb 0..7, Cr 0..7
  if constexpr (IsHdtv(kForm)) {
    const __m128i lo = _mm_set1_epi8(1), hi = _mm_set1_epi8(static_cast<char>(254));
    y = _mm_min_epu8(_mm_max_epu8(y, lo), hi);
    c = _mm_min_epu8(_mm_max_epu8(c, lo), hi);
  }
  const __m128i cbcr = _mm_unpacklo_epi8(c, _mm_srli_si128(c, 8));  // Cb0 Cr0 Cb1 Cr1 ...
  out0 = _mm_unpacklo_epi8(cbcr, y);                                // Cb0 Y0 Cr0 Y1 ...
  out1 = _mm_unpackhi_epi8(cbcr, y);
}

// Scalar pair and single-pixel forms (Q16 luma, Q17 pair chroma, Q16 single chroma).
template <BgrForm kForm>
struct BgrScalar;

template <>
struct BgrScalar<BgrForm::k601> {
  static uint8_t Y(int r, int g, int b) {
    constexpr Rgb3 k = EncCoeffYCbCr601::kY16;
    return static_cast<uint8_t>((Dot(k, r, g, b) + EncOffset::kQ16Luma16Half) >> 16);
  }
  static uint8_t CbPair(int rs, int gs, int bs) {
    constexpr Rgb3 k = EncCoeffYCbCr601::kCb16;
    return static_cast<uint8_t>((Dot(k, rs, gs, bs) + EncOffset::kQ17Chroma128Half) >> 17);
  }
  static uint8_t CrPair(int rs, int gs, int bs) {
    constexpr Rgb3 k = EncCoeffYCbCr601::kCr16;
    return static_cast<uint8_t>((Dot(k, rs, gs, bs) + EncOffset::kQ17Chroma128HalfLess2) >> 17);
  }
  static uint8_t CbOne(int r, int g, int b) {
    constexpr Rgb3 k = EncCoeffYCbCr601::kCb16;
    return static_cast<uint8_t>((Dot(k, r, g, b) + EncOffset::kQ16Chroma128Half) >> 16);
  }
};

struct HdtvScalar {
  static uint8_t Y(int r, int g, int b) {
    constexpr Rgb3 k = EncCoeff709HDTV::kY16;
    return Limit1To254((Dot(k, r, g, b) + 32768) >> 16);
  }
  static uint8_t CbPair(int rs, int gs, int bs) {
    constexpr Rgb3 k = EncCoeff709HDTV::kCb16;
    return Limit1To254((Dot(k, rs, gs, bs) + EncOffset::kQ17Chroma128Half) >> 17);
  }
  static uint8_t CrPair(int rs, int gs, int bs) {
    constexpr Rgb3 k = EncCoeff709HDTV::kCr16;
    return Limit1To254((Dot(k, rs, gs, bs) + EncOffset::kQ17Chroma128HalfLess2) >> 17);
  }
  static uint8_t CbOne(int r, int g, int b) {
    constexpr Rgb3 k = EncCoeff709HDTV::kCb16;
    return Limit1To254((Dot(k, r, g, b) + EncOffset::kQ16Chroma128Half) >> 16);
  }
};
template <>
struct BgrScalar<BgrForm::kHdtvSigned> : HdtvScalar {};
template <>
struct BgrScalar<BgrForm::kHdtvMagn> : HdtvScalar {};

// Pairs from pixel x0 to the even end of the row, then the odd last pixel.
template <BgrForm kForm, int kChannels>
inline void BgrScalarTail(const uint8_t* src, uint8_t* dst, int x0, int w) {
  using S = BgrScalar<kForm>;
  ptrdiff_t x = x0;
  for (; x + 2 <= w; x += 2) {
    const uint8_t* p = src + ptrdiff_t(x) * kChannels;
    const uint8_t* q = p + kChannels;
    const int bs = p[0] + q[0], gs = p[1] + q[1], rs = p[2] + q[2];
    uint8_t* o = dst + ptrdiff_t(x) * 2;
    o[0] = S::CbPair(rs, gs, bs);
    o[1] = S::Y(p[2], p[1], p[0]);
    o[2] = S::CrPair(rs, gs, bs);
    o[3] = S::Y(q[2], q[1], q[0]);
  }
  if (x < w) {
    const uint8_t* p = src + ptrdiff_t(x) * kChannels;
    uint8_t* o = dst + ptrdiff_t(x) * 2;
    o[0] = S::CbOne(p[2], p[1], p[0]);
    o[1] = S::Y(p[2], p[1], p[0]);
  }
}

// Four-byte BGR(A) row: 8-pixel vector blocks over w - w mod 8 (two at a time while 16 fit).
template <BgrForm kForm, bool Aligned>
void BgrAC4Row(const uint8_t* src, uint8_t* dst, int w) {
  const int vecEnd = WholeBlocks<8>(w);
  ptrdiff_t x = 0;
  __m128i b, g, r, o0, o1;
  for (; x + 16 <= vecEnd; x += 16) {
    simd::Split4x16<Aligned>(src + ptrdiff_t(x) * 4, b, g, r);
    BgrBlock<kForm>(b, g, r, o0, o1);
    Store16<Aligned>(dst + ptrdiff_t(x) * 2, o0);
    Store16<Aligned>(dst + ptrdiff_t(x) * 2 + 16, o1);
  }
  if (x < vecEnd) {
    simd::Split4x8<Aligned>(src + ptrdiff_t(x) * 4, b, g, r);
    BgrBlock<kForm>(b, g, r, o0, o1);
    Store16<Aligned>(dst + ptrdiff_t(x) * 2, o0);
    x += 8;
  }
  BgrScalarTail<kForm, 4>(src, dst, x, w);
}

// Three-byte BGR row (HDTV): 16-pixel blocks over w - w mod 32, one 8-pixel block when
// w mod 16 >= 8, then pairs.
template <BgrForm kForm>
void BgrC3Row(const uint8_t* src, uint8_t* dst, int w) {
  const int runEnd = WholeBlocks<32>(w);
  ptrdiff_t x = 0;
  __m128i b, g, r, o0, o1;
  for (; x < runEnd; x += 16) {
    simd::Split3x16(src + ptrdiff_t(x) * 3, b, g, r);
    BgrBlock<kForm>(b, g, r, o0, o1);
    Store16<simd::kUnaligned>(dst + ptrdiff_t(x) * 2, o0);
    Store16<simd::kUnaligned>(dst + ptrdiff_t(x) * 2 + 16, o1);
  }
  if ((w & 15) >= 8) {
    simd::Split3x8(src + ptrdiff_t(x) * 3, b, g, r);
    BgrBlock<kForm>(b, g, r, o0, o1);
    Store16<simd::kUnaligned>(dst + ptrdiff_t(x) * 2, o0);
    x += 8;
  }
  BgrScalarTail<kForm, 3>(src, dst, x, w);
}

using RowFn = void (*)(const uint8_t*, uint8_t*, int);

template <RowFn kRow>
void CbYCrDriver(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int width,
                 int height) {
  for (int y = 0; y < height; ++y) kRow(RowAt(src, y, srcPitch), RowAt(dst, y, dstPitch), width);
}

constexpr auto BGRToCbYCr422Driver_8u_AC4C2 =
    CbYCrDriver<BgrAC4Row<BgrForm::k601, simd::kUnaligned>>;
constexpr auto BGRToCbYCr422AlignedDriver_8u_AC4C2 =
    CbYCrDriver<BgrAC4Row<BgrForm::k601, simd::kAligned>>;
constexpr auto BGRToCbYCr422Driver_709HDTV_8u_AC4C2 =
    CbYCrDriver<BgrAC4Row<BgrForm::kHdtvSigned, simd::kUnaligned>>;
constexpr auto BGRToCbYCr422AlignedDriver_709HDTV_8u_AC4C2 =
    CbYCrDriver<BgrAC4Row<BgrForm::kHdtvSigned, simd::kAligned>>;
constexpr auto BGRToCbYCr422Driver_709HDTV_8u_C3C2 = CbYCrDriver<BgrC3Row<BgrForm::kHdtvMagn>>;

// ---- RGB rows with filtered chroma --------------------------------------------------------------

// Per-pixel chroma terms: centre (weight 1/2, Q14) and quarter (weight 1/4, Q13) forms.
struct FilterTerms {
  static int Bc(int r, int g, int b) { return Dot(EncCoeffYCbCr601::kCb14CbYCr, r, g, b); }
  static int Bq(int r, int g, int b) { return Dot(EncCoeffYCbCr601::kCb13CbYCr, r, g, b); }
  static int Rc(int r, int g, int b) { return Dot(EncCoeffYCbCr601::kCr14CbYCr, r, g, b); }
  static int Rq(int r, int g, int b) { return Dot(EncCoeffYCbCr601::kCr13CbYCr, r, g, b); }
  static uint8_t Y15(int r, int g, int b) {
    return static_cast<uint8_t>((Dot(EncCoeffYCbCr601::kY15, r, g, b) + 540672) >>
                                15);  // 16.5 in Q15
  }
};
constexpr int kFilterOffset = 4210687;  // 128.5 in Q15, less one

// Whether the samples are taken as they are or first mapped through the BT.709 transfer table.
enum class Transfer { kNone, kGamma709 };

// Sample c of an R, G, B pixel, mapped through the transfer table in the gamma form.
template <Transfer T>
struct RgbSample {
  static int At(const uint8_t* p, int c) {
    if constexpr (T == Transfer::kGamma709) return Gamma709Table8u[p[c]];
    return p[c];
  }
};

// Even-first gather of 8 three-byte pixels: byte k < 4 takes pixel 2k, byte 4 + k pixel 2k + 1.
constexpr ByteMask GatherEvenOdd(int c, int j) {
  ByteMask m{};
  for (int k = 0; k < 16; ++k) {
    const int px = k < 4 ? 2 * k : (k < 8 ? 2 * (k - 4) + 1 : 0);
    const int s = 3 * px + c;
    m.b[k] = static_cast<int8_t>(k < 8 && s / 16 == j ? s % 16 : -128);
  }
  return m;
}
inline constexpr ByteMask kGatherEO[3][2] = {
    {GatherEvenOdd(0, 0), GatherEvenOdd(0, 1)},
    {GatherEvenOdd(1, 0), GatherEvenOdd(1, 1)},
    {GatherEvenOdd(2, 0), GatherEvenOdd(2, 1)},
};

using simd::SetPair16;

// Left quarter terms carried from one pair to the next (0 before pair 0 of a row).
struct FilterCarry {
  int b = 0, r = 0;
};

// `pairs` pairs of R, G, B pixels (samples already mapped), filtered chroma. The vector body
// converts 8 pixels (4 pairs) per step with 16x16->32 multiply-adds, the left quarter term of
// each pair being the right quarter term of the previous pair; then the remaining pairs.
void RgbFilterPairs(const uint8_t* src, uint8_t* dst, int pairs, FilterCarry& carry) {
  using T = FilterTerms;
  const int pairEnd = 2 * pairs;
  ptrdiff_t x = 0;
  if (pairEnd >= 8) {
    __m128i carryB = _mm_cvtsi32_si128(carry.b), carryR = _mm_cvtsi32_si128(carry.r);  // lane 0
    constexpr Rgb3 ky = EncCoeffYCbCr601::kY15;
    constexpr Rgb3 cbc = EncCoeffYCbCr601::kCb14CbYCr, cbq = EncCoeffYCbCr601::kCb13CbYCr;
    constexpr Rgb3 crc = EncCoeffYCbCr601::kCr14CbYCr, crq = EncCoeffYCbCr601::kCr13CbYCr;
    const __m128i kYRG = SetPair16(ky.r, ky.g),
                  kYB1 = SetPair16(ky.b, 16896);  // 32 * 16896 = 16.5 in Q15
    const __m128i k32 = _mm_set1_epi16(32);
    const __m128i kCb1 = SetPair16(cbc.r, cbc.g), kCb2 = SetPair16(cbc.b, cbq.r),
                  kCb3 = SetPair16(cbq.g, cbq.b);
    const __m128i kCr1 = SetPair16(crc.r, crc.g), kCr2 = SetPair16(crc.b, crq.r),
                  kCr3 = SetPair16(crq.g, crq.b);
    const __m128i kBqO = SetPair16(0, cbq.r), kRqO = SetPair16(0, crq.r);
    const __m128i off = _mm_set1_epi32(kFilterOffset);
    const __m128i zero = _mm_setzero_si128();
    const __m128i order = _mm_setr_epi8(8, 0, 12, 4, 9, 1, 13, 5, 10, 2, 14, 6, 11, 3, 15, 7);
    for (; x + 8 <= pairEnd; x += 8) {
      const uint8_t* p = src + ptrdiff_t(x) * 3;
      const __m128i a0 = simd::Load16(p);
      const __m128i a1 = simd::Load8(p + 16);
      // 16-bit lanes: 0..3 even pixels, 4..7 odd pixels of the 4 pairs
      const __m128i r =
          _mm_unpacklo_epi8(_mm_or_si128(_mm_shuffle_epi8(a0, LoadMask(kGatherEO[0][0])),
                                         _mm_shuffle_epi8(a1, LoadMask(kGatherEO[0][1]))),
                            zero);
      const __m128i g =
          _mm_unpacklo_epi8(_mm_or_si128(_mm_shuffle_epi8(a0, LoadMask(kGatherEO[1][0])),
                                         _mm_shuffle_epi8(a1, LoadMask(kGatherEO[1][1]))),
                            zero);
      const __m128i b =
          _mm_unpacklo_epi8(_mm_or_si128(_mm_shuffle_epi8(a0, LoadMask(kGatherEO[2][0])),
                                         _mm_shuffle_epi8(a1, LoadMask(kGatherEO[2][1]))),
                            zero);
      const __m128i rgE = _mm_unpacklo_epi16(r, g);                     // Re, Ge
      const __m128i rgO = _mm_unpackhi_epi16(r, g);                     // Ro, Go
      const __m128i bEr = _mm_unpacklo_epi16(b, _mm_srli_si128(r, 8));  // Be, Ro
      const __m128i gbO = _mm_unpackhi_epi16(g, b);                     // Go, Bo
      // luma of even and odd pixels
      const __m128i yE =
          _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(rgE, kYRG),
                                       _mm_madd_epi16(_mm_unpacklo_epi16(b, k32), kYB1)),
                         15);
      const __m128i yO =
          _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(rgO, kYRG),
                                       _mm_madd_epi16(_mm_unpackhi_epi16(b, k32), kYB1)),
                         15);
      // quarter terms of the odd pixels, and the filtered chroma
      const __m128i gbB = _mm_madd_epi16(gbO, kCb3);
      const __m128i gbR = _mm_madd_epi16(gbO, kCr3);
      const __m128i bqO = _mm_add_epi32(_mm_madd_epi16(bEr, kBqO), gbB);
      const __m128i rqO = _mm_add_epi32(_mm_madd_epi16(bEr, kRqO), gbR);
      const __m128i bqL = _mm_or_si128(_mm_slli_si128(bqO, 4), carryB);
      const __m128i rqL = _mm_or_si128(_mm_slli_si128(rqO, 4), carryR);
      carryB = _mm_srli_si128(bqO, 12);
      carryR = _mm_srli_si128(rqO, 12);
      __m128i cb = _mm_add_epi32(_mm_madd_epi16(rgE, kCb1), _mm_madd_epi16(bEr, kCb2));
      cb = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(cb, gbB), _mm_add_epi32(bqL, off)), 15);
      __m128i cr = _mm_add_epi32(_mm_madd_epi16(rgE, kCr1), _mm_madd_epi16(bEr, kCr2));
      cr = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(cr, gbR), _mm_add_epi32(rqL, off)), 15);
      const __m128i out = _mm_packus_epi16(_mm_packs_epi32(yE, yO), _mm_packs_epi32(cb, cr));
      simd::Store16(dst + ptrdiff_t(x) * 2, _mm_shuffle_epi8(out, order));
    }
    carry.b = _mm_cvtsi128_si32(carryB);
    carry.r = _mm_cvtsi128_si32(carryR);
  }
  int leftB = carry.b, leftR = carry.r;
  for (; x < pairEnd; x += 2) {
    const uint8_t* p = src + ptrdiff_t(x) * 3;
    const int re = p[0], ge = p[1], be = p[2], ro = p[3], go = p[4], bo = p[5];
    const int rightB = T::Bq(ro, go, bo), rightR = T::Rq(ro, go, bo);
    uint8_t* o = dst + ptrdiff_t(x) * 2;
    o[0] = static_cast<uint8_t>((T::Bc(re, ge, be) + leftB + rightB + kFilterOffset) >> 15);
    o[1] = T::Y15(re, ge, be);
    o[2] = static_cast<uint8_t>((T::Rc(re, ge, be) + leftR + rightR + kFilterOffset) >> 15);
    o[3] = T::Y15(ro, go, bo);
    leftB = rightB;
    leftR = rightR;
  }
  carry.b = leftB;
  carry.r = leftR;
}

// dst[i] = Gamma709Table8u[src[i]] for n bytes, four at a time.
inline void MapThroughGamma(const uint8_t* src, uint8_t* dst, int n) {
  const int32_t* t = Gamma709Table8u;
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    uint32_t v;
    std::memcpy(&v, src + i, 4);
    const uint32_t o = uint32_t(t[v & 255]) | (uint32_t(t[(v >> 8) & 255]) << 8) |
                       (uint32_t(t[(v >> 16) & 255]) << 16) | (uint32_t(t[v >> 24]) << 24);
    std::memcpy(dst + i, &o, 4);
  }
  for (; i < n; ++i) dst[i] = static_cast<uint8_t>(t[src[i]]);
}

// RGB row: the pairs (in the gamma form mapped through the transfer table in chunks of
// kGammaChunk pixels first), then an odd last pixel with the single-pixel Q16 forms.
constexpr int kGammaChunk = 256;

template <Transfer T>
void RgbFilterRow(const uint8_t* src, uint8_t* dst, int w) {
  using S = RgbSample<T>;
  const int pairEnd = WholeBlocks<2>(w);
  FilterCarry carry;
  if constexpr (T == Transfer::kNone) {
    RgbFilterPairs(src, dst, pairEnd / 2, carry);
  } else {
    alignas(16) uint8_t mapped[3 * kGammaChunk];
    for (ptrdiff_t x = 0; x < pairEnd; x += kGammaChunk) {
      const int n = pairEnd - x < kGammaChunk ? pairEnd - x : kGammaChunk;
      const uint8_t* p = src + ptrdiff_t(x) * 3;
      MapThroughGamma(p, mapped, 3 * n);
      RgbFilterPairs(mapped, dst + ptrdiff_t(x) * 2, n / 2, carry);
    }
  }
  const ptrdiff_t x = pairEnd;
  if (x < w) {
    const uint8_t* p = src + ptrdiff_t(x) * 3;
    const int r = S::At(p, 0), g = S::At(p, 1), b = S::At(p, 2);
    uint8_t* o = dst + ptrdiff_t(x) * 2;
    o[0] = BgrScalar<BgrForm::k601>::CbOne(r, g, b);
    o[1] = BgrScalar<BgrForm::k601>::Y(r, g, b);
  }
}

constexpr auto RGBToCbYCr422Driver_8u_C3C2 = CbYCrDriver<RgbFilterRow<Transfer::kNone>>;
constexpr auto RGBToCbYCr422GammaDriver_8u_C3C2 = CbYCrDriver<RgbFilterRow<Transfer::kGamma709>>;

// ---- exports ------------------------------------------------------------------------------------

using DriverFn = void (*)(const uint8_t*, int, uint8_t*, int, int, int);

template <DriverFn kDriver, DriverFn kAlignedDriver>
MoxResult Convert(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch, MoxImageSize size) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(size, 1, 1))) return r;
  if constexpr (kAlignedDriver != nullptr) {
    // The aligned twin gives the same bytes; it is taken when every row start is 16-aligned.
    if (simd::AllAligned16(src, dst, srcPitch, dstPitch)) {
      kAlignedDriver(src, srcPitch, dst, dstPitch, size.width, size.height);
      return moxOk;
    }
  }
  kDriver(src, srcPitch, dst, dstPitch, size.width, size.height);
  return moxOk;
}

}  // namespace
}  // namespace mox

MoxResult mox::impl::moxiBGRToCbYCr422_8u_AC4C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                 int dstPitch, MoxImageSize regionSize) {
  return Convert<BGRToCbYCr422Driver_8u_AC4C2, BGRToCbYCr422AlignedDriver_8u_AC4C2>(
      src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiBGRToCbYCr422_709HDTV_8u_AC4C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                         int dstPitch, MoxImageSize regionSize) {
  return Convert<BGRToCbYCr422Driver_709HDTV_8u_AC4C2, BGRToCbYCr422AlignedDriver_709HDTV_8u_AC4C2>(
      src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiBGRToCbYCr422_709HDTV_8u_C3C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                        int dstPitch, MoxImageSize regionSize) {
  return Convert<BGRToCbYCr422Driver_709HDTV_8u_C3C2, nullptr>(src, srcPitch, dst, dstPitch,
                                                               regionSize);
}

MoxResult mox::impl::moxiRGBToCbYCr422_8u_C3C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize) {
  return Convert<RGBToCbYCr422Driver_8u_C3C2, nullptr>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiRGBToCbYCr422Gamma_8u_C3C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                     int dstPitch, MoxImageSize regionSize) {
  return Convert<RGBToCbYCr422GammaDriver_8u_C3C2, nullptr>(src, srcPitch, dst, dstPitch,
                                                            regionSize);
}
