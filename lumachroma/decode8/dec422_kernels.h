// Building blocks of the 4:2:2 decoders (packed YCbCr / YCrCb / YUV and three-plane sources to
// interleaved or planar 8-bit RGB): the scalar fixed-point formulas, the SSSE3 vector forms on
// eight 16-bit lanes, source readers and destination writers. Everything here is internal.
//
// Vector lanes hold raw bytes 0..255 (luma and the chroma that applies to each pixel, already
// repeated over both pixels of a pair); each form does its own scaling, so that one signed
// high-half multiply (_mm_mulhi_epi16, floor(a*b/65536)) yields every product in the form's
// fraction bits. All intermediate sums stay well inside a signed 16-bit lane, and the final
// narrowing (_mm_packus_epi16) clamps to 0..255.
#ifndef MOXCC_LUMACHROMA_DECODE8_DEC422_KERNELS_H
#define MOXCC_LUMACHROMA_DECODE8_DEC422_KERNELS_H

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lumachroma/common/clip_table.h"
#include "lumachroma/common/decoder_coeffs.h"
#include "lumachroma/decode8/dec422_geometry.h"
#include "lumachroma/decode8/dec_simd.h"

namespace mox {
namespace dec422 {

// ---- scalar formulas (32-bit, clamped through the shared table) -------------------------------

struct Px {
  int r, g, b;
};

inline uint8_t Clip(int v) { return pClipTable8u[v]; }

// Q16 raw-byte form: the luma and chroma offsets folded into one constant per channel
// (truncating).
inline Px ScalarRawQ16(int y, int cb, int cr) {
  constexpr DecCoeff k = CoeffYCbCr601::kQ16;
  constexpr DecFold o = CoeffYCbCr601::kFoldQ16RawByte;
  const int yt = k.a * y;
  return {Clip((yt + k.b * cr - o.r) >> 16), Clip((yt - k.d * cb - k.c * cr + o.g) >> 16),
          Clip((yt + k.e * cb - o.b) >> 16)};
}

// (Y - 16) * a, chroma centred at 128, s fraction bits, `round` adds half a unit before the shift.
// Sets without a luma offset take Y << s (weight exactly 1).
template <int kShift, bool kRound, bool kLumaOffset>
inline Px ScalarForm(const DecCoeff& k, int y, int cb, int cr) {
  const int r0 = kRound ? (1 << (kShift - 1)) : 0;
  const int yt = kLumaOffset ? k.a * (y - 16) : (y * (1 << kShift));
  const int u = cb - 128, v = cr - 128;
  return {Clip((yt + k.b * v + r0) >> kShift), Clip((yt - k.c * v - k.d * u + r0) >> kShift),
          Clip((yt + k.e * u + r0) >> kShift)};
}

// ---- vector helpers ----------------------------------------------------------------------------

// Eight pixels in 16-bit lanes (luma, and the Cb / U and Cr / V that apply to each pixel), and
// the three channel sums before narrowing: the shared decoder vector types and forms.
using dec::Lanes;
using dec::Rgb16;

inline __m128i MulHi(__m128i a, int k) { return _mm_mulhi_epi16(a, _mm_set1_epi16(int16_t(k))); }

// Q12 raw-byte vector form: products of the unshifted bytes times 128, the offsets folded into
// one Q3 constant per channel (subtracted from R and B, added to G); truncating.
inline Rgb16 VecRawQ12(const Lanes& l, const DecCoeff& k, int oR, int oG, int oB) {
  const __m128i y = MulHi(_mm_slli_epi16(l.y, 7), k.a);
  const __m128i u = _mm_slli_epi16(l.u, 7);
  const __m128i v = _mm_slli_epi16(l.v, 7);
  const __m128i r = _mm_sub_epi16(_mm_add_epi16(y, MulHi(v, k.b)), _mm_set1_epi16(int16_t(oR)));
  const __m128i g = _mm_add_epi16(_mm_sub_epi16(_mm_sub_epi16(y, MulHi(u, k.d)), MulHi(v, k.c)),
                                  _mm_set1_epi16(int16_t(oG)));
  const __m128i b = _mm_sub_epi16(_mm_add_epi16(y, MulHi(u, k.e)), _mm_set1_epi16(int16_t(oB)));
  return {_mm_srai_epi16(r, 3), _mm_srai_epi16(g, 3), _mm_srai_epi16(b, 3)};
}

// ---- sources -----------------------------------------------------------------------------------

// Packed 4:2:2 row: pair k is Y(2k), C1(k), Y(2k+1), C2(k) at bytes 4k..4k+3. kC1IsCb: the
// first chroma byte of a pair is Cb (YCbCr and YUV orders), else Cr (YCrCb order).
template <bool kC1IsCb>
struct PackedSrc {
  const uint8_t* row;

  static Lanes Split(__m128i s) {
    const __m128i y = _mm_and_si128(s, _mm_set1_epi16(0x00ff));
    const __m128i c1 = _mm_shuffle_epi8(
        s, _mm_setr_epi8(1, -1, 1, -1, 5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13, -1));
    const __m128i c2 = _mm_shuffle_epi8(
        s, _mm_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1));
    return kC1IsCb ? Lanes{y, c1, c2} : Lanes{y, c2, c1};
  }
  // Pixels x..x+7 (x even, x + 8 <= width).
  Lanes Load8(ptrdiff_t x) const {
    return Split(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 2 * x)));
  }
  // Pixels x..x+3 (x even, x + 4 <= width); the upper four lanes are zero.
  Lanes Load4(ptrdiff_t x) const {
    return Split(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 2 * x)));
  }
  // n pixels (n even, 0 < n < 8) from x; the other lanes are zero.
  Lanes LoadPartial(ptrdiff_t x, int n) const {
    alignas(16) uint8_t t[16] = {};
    std::memcpy(t, row + 2 * x, size_t(2 * n));
    return Split(_mm_load_si128(reinterpret_cast<const __m128i*>(t)));
  }
  int Y(ptrdiff_t x) const { return row[2 * x]; }
  // Chroma of the pixel pair starting at x (x even, x + 2 <= width).
  void PairChroma(ptrdiff_t x, int& cb, int& cr) const {
    const int c1 = row[2 * x + 1], c2 = row[2 * x + 3];
    cb = kC1IsCb ? c1 : c2;
    cr = kC1IsCb ? c2 : c1;
  }
  // Chroma of the odd last pixel x = width - 1: its own first-chroma byte, and the second-chroma
  // byte of the previous pair (for a row of one pixel, its own first-chroma byte again).
  void LastChroma(ptrdiff_t x, int& cb, int& cr) const {
    const int c1 = row[2 * x + 1], c2 = x > 0 ? row[2 * x - 1] : c1;
    cb = kC1IsCb ? c1 : c2;
    cr = kC1IsCb ? c2 : c1;
  }
};

// Three planes: Y, first chroma (Cb / U), second chroma (Cr / V) of half width; sample k
// serves pixels 2k and 2k+1, the last sample of an odd row serves the last pixel alone.
struct PlanarSrc {
  const uint8_t* y;
  const uint8_t* cb;
  const uint8_t* cr;

  static __m128i Dup(__m128i c) {  // bytes c0 c1 c2 c3 ... -> 16-bit lanes c0 c0 c1 c1 ...
    return _mm_unpacklo_epi8(_mm_unpacklo_epi8(c, c), _mm_setzero_si128());
  }
  static __m128i Load32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
  }
  Lanes Load8(ptrdiff_t x) const {
    const __m128i yy = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + x));
    return {_mm_unpacklo_epi8(yy, _mm_setzero_si128()), Dup(Load32(cb + x / 2)),
            Dup(Load32(cr + x / 2))};
  }
  // Sixteen pixels from x with an aligned luma load (y + x a multiple of 16).
  void Load16Aligned(ptrdiff_t x, Lanes& lo, Lanes& hi) const {
    const __m128i yy = _mm_load_si128(reinterpret_cast<const __m128i*>(y + x));
    const __m128i u = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + x / 2));
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + x / 2));
    const __m128i z = _mm_setzero_si128();
    const __m128i uu = _mm_unpacklo_epi8(u, u), vv = _mm_unpacklo_epi8(v, v);
    lo = {_mm_unpacklo_epi8(yy, z), _mm_unpacklo_epi8(uu, z), _mm_unpacklo_epi8(vv, z)};
    hi = {_mm_unpackhi_epi8(yy, z), _mm_unpackhi_epi8(uu, z), _mm_unpackhi_epi8(vv, z)};
  }
  Lanes LoadPartial(ptrdiff_t x, int n) const {
    alignas(16) uint8_t ty[16] = {}, tu[16] = {}, tv[16] = {};
    std::memcpy(ty, y + x, size_t(n));
    std::memcpy(tu, cb + x / 2, size_t(n / 2));
    std::memcpy(tv, cr + x / 2, size_t(n / 2));
    return {_mm_unpacklo_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(ty)),
                              _mm_setzero_si128()),
            Dup(_mm_load_si128(reinterpret_cast<const __m128i*>(tu))),
            Dup(_mm_load_si128(reinterpret_cast<const __m128i*>(tv)))};
  }
  Lanes Load4(ptrdiff_t x) const { return LoadPartial(x, 4); }
  int Y(ptrdiff_t x) const { return y[x]; }
  void PairChroma(ptrdiff_t x, int& u, int& v) const {
    u = cb[x / 2];
    v = cr[x / 2];
  }
  void LastChroma(ptrdiff_t x, int& u, int& v) const { PairChroma(x, u, v); }
};

// ---- destinations ------------------------------------------------------------------------------

// Shuffle masks interleaving three 16-byte channel vectors into 48 bytes: for output vector k
// and channel ch, byte i takes lane (16k + i) / 3 of channel ch when (16k + i) % 3 == ch.
struct C3MaskTable {
  alignas(16) int8_t m[3][3][16];
};
constexpr C3MaskTable MakeC3Masks() {
  C3MaskTable t{};
  for (int k = 0; k < 3; ++k)
    for (int ch = 0; ch < 3; ++ch)
      for (int i = 0; i < 16; ++i) {
        const int o = 16 * k + i;
        t.m[k][ch][i] = (o % 3 == ch) ? int8_t(o / 3) : int8_t(-128);
      }
  return t;
}
inline constexpr C3MaskTable kC3Masks = MakeC3Masks();

// Three bytes per pixel; kRgb: R, G, B order, else B, G, R.
template <bool kRgb, bool kAligned = false>
struct C3Dst {
  uint8_t* row;
  static constexpr int kBytes = 3;

  static __m128i M(int k, int ch) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(kC3Masks.m[k][ch]));
  }
  static __m128i Mix(int k, __m128i c0, __m128i c1, __m128i c2) {
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(c0, M(k, 0)), _mm_shuffle_epi8(c1, M(k, 1))),
                        _mm_shuffle_epi8(c2, M(k, 2)));
  }
  static void Put16(uint8_t* p, __m128i o) {
    if (kAligned)
      _mm_store_si128(reinterpret_cast<__m128i*>(p), o);
    else
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), o);
  }
  // Sixteen pixels from x; r, g, b hold the channel bytes.
  void Store16(ptrdiff_t x, __m128i r, __m128i g, __m128i b) const {
    const __m128i c0 = kRgb ? r : b, c2 = kRgb ? b : r;
    uint8_t* p = row + 3 * x;
    Put16(p, Mix(0, c0, g, c2));
    Put16(p + 16, Mix(1, c0, g, c2));
    Put16(p + 32, Mix(2, c0, g, c2));
  }
  // Eight pixels from x; the channel bytes are in the low halves.
  void Store8(ptrdiff_t x, __m128i r, __m128i g, __m128i b) const {
    const __m128i c0 = kRgb ? r : b, c2 = kRgb ? b : r;
    uint8_t* p = row + 3 * x;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), Mix(0, c0, g, c2));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 16), Mix(1, c0, g, c2));
  }
  void StorePartial(ptrdiff_t x, int n, __m128i r, __m128i g, __m128i b) const {
    alignas(16) uint8_t t[48];
    C3Dst<kRgb, true>{t}.Store16(0, r, g, b);
    std::memcpy(row + 3 * x, t, size_t(3 * n));
  }
  void Put(ptrdiff_t x, const Px& v) const {
    uint8_t* p = row + 3 * x;
    p[0] = uint8_t(kRgb ? v.r : v.b);
    p[1] = uint8_t(v.g);
    p[2] = uint8_t(kRgb ? v.b : v.r);
  }
};

// Four bytes per pixel: the three channels (kRgb order as above), then `alpha`.
template <bool kRgb>
struct C4Dst {
  uint8_t* row;
  uint8_t alpha;
  static constexpr int kBytes = 4;

  void Store16(ptrdiff_t x, __m128i r, __m128i g, __m128i b) const {
    const __m128i a = _mm_set1_epi8(int8_t(alpha));
    const __m128i c0 = kRgb ? r : b, c2 = kRgb ? b : r;
    const __m128i lo01 = _mm_unpacklo_epi8(c0, g), hi01 = _mm_unpackhi_epi8(c0, g);
    const __m128i lo23 = _mm_unpacklo_epi8(c2, a), hi23 = _mm_unpackhi_epi8(c2, a);
    __m128i* p = reinterpret_cast<__m128i*>(row + 4 * x);
    _mm_storeu_si128(p, _mm_unpacklo_epi16(lo01, lo23));
    _mm_storeu_si128(p + 1, _mm_unpackhi_epi16(lo01, lo23));
    _mm_storeu_si128(p + 2, _mm_unpacklo_epi16(hi01, hi23));
    _mm_storeu_si128(p + 3, _mm_unpackhi_epi16(hi01, hi23));
  }
  void Store8(ptrdiff_t x, __m128i r, __m128i g, __m128i b) const {
    const __m128i a = _mm_set1_epi8(int8_t(alpha));
    const __m128i c0 = kRgb ? r : b, c2 = kRgb ? b : r;
    const __m128i lo01 = _mm_unpacklo_epi8(c0, g), lo23 = _mm_unpacklo_epi8(c2, a);
    __m128i* p = reinterpret_cast<__m128i*>(row + 4 * x);
    _mm_storeu_si128(p, _mm_unpacklo_epi16(lo01, lo23));
    _mm_storeu_si128(p + 1, _mm_unpackhi_epi16(lo01, lo23));
  }
  void StorePartial(ptrdiff_t x, int n, __m128i r, __m128i g, __m128i b) const {
    alignas(16) uint8_t t[32];
    C4Dst{t, alpha}.Store8(0, r, g, b);
    std::memcpy(row + 4 * x, t, size_t(4 * n));
  }
  void Put(ptrdiff_t x, const Px& v) const {
    uint8_t* p = row + 4 * x;
    p[0] = uint8_t(kRgb ? v.r : v.b);
    p[1] = uint8_t(v.g);
    p[2] = uint8_t(kRgb ? v.b : v.r);
    p[3] = alpha;
  }
};

// Three planes R, G, B.
struct P3Dst {
  uint8_t* r;
  uint8_t* g;
  uint8_t* b;
  static constexpr int kBytes = 1;

  void Store16(ptrdiff_t x, __m128i vr, __m128i vg, __m128i vb) const {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(r + x), vr);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(g + x), vg);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b + x), vb);
  }
  void Store8(ptrdiff_t x, __m128i vr, __m128i vg, __m128i vb) const {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(r + x), vr);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(g + x), vg);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(b + x), vb);
  }
  void StorePartial(ptrdiff_t x, int n, __m128i vr, __m128i vg, __m128i vb) const {
    alignas(16) uint8_t t[3][16];
    _mm_store_si128(reinterpret_cast<__m128i*>(t[0]), vr);
    _mm_store_si128(reinterpret_cast<__m128i*>(t[1]), vg);
    _mm_store_si128(reinterpret_cast<__m128i*>(t[2]), vb);
    std::memcpy(r + x, t[0], size_t(n));
    std::memcpy(g + x, t[1], size_t(n));
    std::memcpy(b + x, t[2], size_t(n));
  }
  void Put(ptrdiff_t x, const Px& v) const {
    r[x] = uint8_t(v.r);
    g[x] = uint8_t(v.g);
    b[x] = uint8_t(v.b);
  }
};

// ---- block drivers -----------------------------------------------------------------------------

// `form` maps Lanes to Rgb16 for eight pixels.
template <class Form, class Src, class Dst>
inline void Block16(const Form& form, const Src& s, const Dst& d, ptrdiff_t x) {
  const Rgb16 lo = form(s.Load8(x));
  const Rgb16 hi = form(s.Load8(x + 8));
  d.Store16(x, _mm_packus_epi16(lo.r, hi.r), _mm_packus_epi16(lo.g, hi.g),
            _mm_packus_epi16(lo.b, hi.b));
}
template <class Form, class Src, class Dst>
inline void Block8(const Form& form, const Src& s, const Dst& d, ptrdiff_t x) {
  const Rgb16 v = form(s.Load8(x));
  d.Store8(x, _mm_packus_epi16(v.r, v.r), _mm_packus_epi16(v.g, v.g), _mm_packus_epi16(v.b, v.b));
}
// n pixels (n even, 0 < n < 8) in the vector arithmetic.
template <class Form, class Src, class Dst>
inline void BlockPartial(const Form& form, const Src& s, const Dst& d, ptrdiff_t x, int n) {
  const Rgb16 v = form(s.LoadPartial(x, n));
  d.StorePartial(x, n, _mm_packus_epi16(v.r, v.r), _mm_packus_epi16(v.g, v.g),
                 _mm_packus_epi16(v.b, v.b));
}

// Blocks of 16 from x0, then one block of 8 when at least 8 pixels remain before `end`
// (end - x0 a multiple of 8). Returns end.
template <class Form, class Src, class Dst>
inline ptrdiff_t Blocks16Then8(const Form& form, const Src& s, const Dst& d, ptrdiff_t x0,
                               ptrdiff_t end) {
  ptrdiff_t x = x0;
  for (; x + 16 <= end; x += 16) Block16(form, s, d, x);
  if (x + 8 <= end) {
    Block8(form, s, d, x);
    x += 8;
  }
  return x;
}
// Blocks of 8 from x0 up to `end` (end - x0 a multiple of 8). Two neighbouring blocks are
// converted together (the arithmetic is per pixel, so this only saves interleaving work).
template <class Form, class Src, class Dst>
inline ptrdiff_t Blocks8(const Form& form, const Src& s, const Dst& d, ptrdiff_t x0,
                         ptrdiff_t end) {
  ptrdiff_t x = x0;
  for (; x + 16 <= end; x += 16) Block16(form, s, d, x);
  if (x + 8 <= end) {
    Block8(form, s, d, x);
    x += 8;
  }
  return x;
}

// Scalar pairs from x to the last complete pair, then the odd last pixel. `f(y, cb, cr)`
// returns Px.
template <class F, class Src, class Dst>
inline void ScalarTail(const F& f, const Src& s, const Dst& d, ptrdiff_t x, ptrdiff_t width) {
  for (; x + 2 <= width; x += 2) {
    int cb, cr;
    s.PairChroma(x, cb, cr);
    d.Put(x, f(s.Y(x), cb, cr));
    d.Put(x + 1, f(s.Y(x + 1), cb, cr));
  }
  if (x < width) {
    int cb, cr;
    s.LastChroma(x, cb, cr);
    d.Put(x, f(s.Y(x), cb, cr));
  }
}

// ---- the YCbCr 601 forms of the 4:2:2 rows -----------------------------------------------------

// A shared vector form with its coefficient vectors, built once per row.
template <class VecForm>
struct FormWith {
  dec::VecK k;
  explicit FormWith(const DecCoeff& c) : k(dec::MakeVecK(c)) {}
  Rgb16 operator()(const Lanes& l) const { return VecForm::Run(l, k); }
};
// Truncating Q12 on centred chroma, subtracted G products.
using VecQ12TruncSub = dec::VecForm<-1, 7, 3, false, false>;

// Rounded Q13, negated G constants, Q13 main values.
struct FormQ13Round : FormWith<dec::FormQ13RoundNeg> {
  FormQ13Round() : FormWith(CoeffYCbCr601::kQ13) {}
};
// Truncating Q13, negated G constants, Q13 alternate values (a = 9536, d = 3203).
struct FormQ13TruncAlt : FormWith<dec::FormQ13TruncNeg> {
  FormQ13TruncAlt() : FormWith(CoeffYCbCr601::kQ13Alt) {}
};
// Truncating Q12, subtracted G products, with the given Q12 set.
struct FormQ12Trunc : FormWith<VecQ12TruncSub> {
  explicit FormQ12Trunc(const DecCoeff& c) : FormWith(c) {}
};
// Q12 raw-byte form with Q12 set 2 and the packed 4:2:2 folds.
struct FormQ12Raw {
  Rgb16 operator()(const Lanes& l) const {
    constexpr DecFold o = CoeffYCbCr601::kFoldQ12Packed422;
    return VecRawQ12(l, CoeffYCbCr601::kQ12Set2, o.r, o.g, o.b);
  }
};

// Scalar: Q16 raw-byte (truncating), Q16 main rounded, Q16 minus-two truncating.
struct ScalarZ1 {
  Px operator()(int y, int cb, int cr) const { return ScalarRawQ16(y, cb, cr); }
};
struct ScalarZ2 {
  Px operator()(int y, int cb, int cr) const {
    return ScalarForm<16, true, true>(CoeffYCbCr601::kQ16, y, cb, cr);
  }
};
struct ScalarZ3 {
  Px operator()(int y, int cb, int cr) const {
    return ScalarForm<16, false, true>(CoeffYCbCr601::kQ16MinusTwo, y, cb, cr);
  }
};

// Packed row: pixels 0..8*floor(w/8)-1 in the Q12 raw-byte form (blocks of 16, then one of 8),
// the remaining pairs and an odd last pixel in the rounded Q16 formula.
template <bool kC1IsCb, class Dst>
inline void RowRawQ12(const uint8_t* src, const Dst& d, ptrdiff_t w) {
  const PackedSrc<kC1IsCb> s{src};
  const ptrdiff_t x = Blocks16Then8(FormQ12Raw{}, s, d, 0, w & ~ptrdiff_t(7));
  ScalarTail(ScalarZ2{}, s, d, x, w);
}

// Packed row: pixels 0..4*floor(w/4)-1 in the truncating Q13 alternate form (blocks of 8, then
// one of 4), the remaining pair and an odd last pixel in the Q16 raw-byte formula. A row of one
// pixel is all scalar, its one chroma byte standing for both.
template <bool kC1IsCb, class Dst>
inline void RowQ13TruncAlt(const uint8_t* src, const Dst& d, ptrdiff_t w) {
  const PackedSrc<kC1IsCb> s{src};
  const FormQ13TruncAlt f;
  ptrdiff_t x = Blocks8(f, s, d, 0, w & ~ptrdiff_t(7));
  if (w - x >= 4) {
    BlockPartial(f, s, d, x, 4);
    x += 4;
  }
  ScalarTail(ScalarZ1{}, s, d, x, w);
}

// Row walker: `row(y)` converts row y, top to bottom.
template <class F>
inline void ForRows(int height, const F& row) {
  for (int y = 0; y < height; ++y) row(y);
}
inline const uint8_t* RowAt(const uint8_t* p, int y, ptrdiff_t pitch) { return p + y * pitch; }
inline uint8_t* RowAt(uint8_t* p, int y, ptrdiff_t pitch) { return p + y * pitch; }

}  // namespace dec422
}  // namespace mox

#endif
