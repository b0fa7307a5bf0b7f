// Building blocks of the 8-bit decoders: the 16-bit-lane vector forms, the Q16 scalar form, and
// row accessors for the common source and destination layouts.
//
// A vector step converts 8 pixels: a source accessor loads their Y, Cb, Cr (U, V) bytes into
// three registers of 8 unsigned 16-bit lanes (`Lanes`), a form computes the three channel sums
// before narrowing (`Rgb16`, signed lanes; the destination narrows with unsigned saturation,
// which is the clamp to 0..255), and a destination accessor interleaves and stores them.
// Pixels of a vector zone that do not fill a whole block of 8 go through `VecPartial`, which
// stages them in a local block so that loads and stores never leave the caller's row.
#ifndef MOXCC_LUMACHROMA_DECODE8_DEC_SIMD_H
#define MOXCC_LUMACHROMA_DECODE8_DEC_SIMD_H

#include <tmmintrin.h>

#include <cstdint>
#include <cstring>

#include "lumachroma/common/clip_table.h"
#include "lumachroma/common/decoder_coeffs.h"

namespace mox {
namespace dec {

struct Lanes {
  __m128i y, u, v;  // 8 lanes each, values 0..255
};
struct Rgb16 {
  __m128i r, g, b;  // 8 lanes each, signed, not yet clamped
};

// Coefficient vectors of one set and scaling (c and d both as magnitudes and negated).
struct VecK {
  __m128i a, b, c, d, e, negc, negd;
};

inline VecK MakeVecK(const DecCoeff& k) {
  VecK v;
  v.a = _mm_set1_epi16(static_cast<int16_t>(k.a));
  v.b = _mm_set1_epi16(static_cast<int16_t>(k.b));
  v.c = _mm_set1_epi16(static_cast<int16_t>(k.c));
  v.d = _mm_set1_epi16(static_cast<int16_t>(k.d));
  v.e = _mm_set1_epi16(static_cast<int16_t>(k.e));
  v.negc = _mm_set1_epi16(static_cast<int16_t>(-k.c));
  v.negd = _mm_set1_epi16(static_cast<int16_t>(-k.d));
  return v;
}

// One vector form over 8 lanes:
//   kLumaShift < 0: y = mulhi((Y - 16) * 128, a)   (sets with a luma offset)
//   kLumaShift >= 0: y = Y << kLumaShift           (luma weight 1: 16 for Q13, 8 for Q12,
//                                                   2 for the YUV half-step, 1 for YUV integer)
//   u' = (Cb - 128) << kChromaShift, v' = (Cr - 128) << kChromaShift
//   R = y + mulhi(v', b), B = y + mulhi(u', e),
//   G = y + mulhi(v', -c) + mulhi(u', -d)   (kNegG, negated-constant variant)
//   G = y - mulhi(v', c) - mulhi(u', d)     (!kNegG, subtracted-product variant)
//   then (sum + 2^(kOutShift-1)) >> kOutShift when kRound, sum >> kOutShift otherwise.
// Every intermediate lies well inside the 16-bit range, so the saturating adds never engage.
template <int kLumaShift, int kChromaShift, int kOutShift, bool kRound, bool kNegG>
struct VecForm {
  static inline Rgb16 Run(const Lanes& s, const VecK& k) {
    __m128i y;
    if (kLumaShift < 0) {
      __m128i t = _mm_slli_epi16(_mm_sub_epi16(s.y, _mm_set1_epi16(16)), 7);
      y = _mm_mulhi_epi16(t, k.a);
    } else {
      y = _mm_slli_epi16(s.y, kLumaShift < 0 ? 0 : kLumaShift);
    }
    // The rounding term is added to the luma term once; every sum is exact (no lane ever
    // saturates), so this equals adding it to each channel's sum.
    if (kRound && kOutShift > 0) y = _mm_add_epi16(y, _mm_set1_epi16(int16_t(1 << (kOutShift > 0 ? kOutShift - 1 : 0))));
    const __m128i c128 = _mm_set1_epi16(128);
    __m128i u = _mm_slli_epi16(_mm_sub_epi16(s.u, c128), kChromaShift);
    __m128i v = _mm_slli_epi16(_mm_sub_epi16(s.v, c128), kChromaShift);
    Rgb16 o;
    o.r = _mm_adds_epi16(y, _mm_mulhi_epi16(v, k.b));
    o.b = _mm_adds_epi16(y, _mm_mulhi_epi16(u, k.e));
    if (kNegG) {
      o.g = _mm_adds_epi16(_mm_adds_epi16(y, _mm_mulhi_epi16(v, k.negc)),
                           _mm_mulhi_epi16(u, k.negd));
    } else {
      o.g = _mm_subs_epi16(_mm_subs_epi16(y, _mm_mulhi_epi16(v, k.c)),
                           _mm_mulhi_epi16(u, k.d));
    }
    if (kOutShift > 0) {
      o.r = _mm_srai_epi16(o.r, kOutShift);
      o.g = _mm_srai_epi16(o.g, kOutShift);
      o.b = _mm_srai_epi16(o.b, kOutShift);
    }
    return o;
  }
};

// The named forms.
using FormQ13RoundNeg = VecForm<-1, 7, 4, true, true>;     // 601 / 709 CSC, rounded, neg
using FormQ13RoundSub = VecForm<-1, 7, 4, true, false>;    // 601 / 709 CSC, rounded, sub
using FormQ13TruncNeg = VecForm<-1, 7, 4, false, true>;    // 601, truncating, neg
using FormQ13Y16RoundNeg = VecForm<4, 7, 4, true, true>;   // luma Y*16 (709 HDTV), rounded, neg
using FormQ13Y16RoundSub = VecForm<4, 7, 4, true, false>;  // luma Y*16, rounded, sub
using FormQ12Y8RoundSub = VecForm<3, 7, 3, true, false>;   // YUV Q12, luma Y*8, rounded, sub
using FormYuvHalfStep = VecForm<1, 4, 1, false, true>;     // YUV half-step (y = 2Y, >> 1)
using FormYuvInteger = VecForm<0, 3, 0, false, true>;      // YUV integer (y = Y, no fraction)

// Q16 scalar form (s = 16):
//   Yterm = a * (Y - 16) (kLumaOffset) or Y << 16; u = Cb - 128, v = Cr - 128;
//   R = (Yterm + b v + r) >> 16, G = (Yterm - c v - d u + r) >> 16, B = (Yterm + e u + r) >> 16,
//   r = 32768 when kRound, else 0; each clamped to 0..255 through the clamp table.
template <bool kLumaOffset, bool kRound>
inline void ScalarQ16(int Y, int Cb, int Cr, const DecCoeff& k, uint8_t& R, uint8_t& G,
                      uint8_t& B) {
  const int32_t yt = kLumaOffset ? k.a * (Y - 16) : Y * 65536;
  const int32_t u = Cb - 128, v = Cr - 128;
  const int32_t r = kRound ? 32768 : 0;
  R = pClipTable8u[(yt + k.b * v + r) >> 16];
  G = pClipTable8u[(yt - k.c * v - k.d * u + r) >> 16];
  B = pClipTable8u[(yt + k.e * u + r) >> 16];
}

// ---- source accessors ---------------------------------------------------------------------------

inline __m128i LoadBytes8(const uint8_t* p) {
  return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                           _mm_setzero_si128());
}

// Three planes, one byte per pixel each.
struct SrcP3 {
  const uint8_t* y;
  const uint8_t* u;
  const uint8_t* v;
  static constexpr int kStageBytes = 3 * 8;
  Lanes load(int x) const { return Lanes{LoadBytes8(y + x), LoadBytes8(u + x), LoadBytes8(v + x)}; }
  void get(int x, int& Y, int& U, int& V) const {
    Y = y[x];
    U = u[x];
    V = v[x];
  }
  SrcP3 stage(int x, int n, uint8_t* buf) const {
    std::memset(buf, 0, kStageBytes);
    std::memcpy(buf, y + x, n);
    std::memcpy(buf + 8, u + x, n);
    std::memcpy(buf + 16, v + x, n);
    return SrcP3{buf, buf + 8, buf + 16};
  }
};

// Interleaved luma, chroma 1, chroma 2 with three bytes per pixel; a block reads 24 bytes.
struct SrcC3 {
  const uint8_t* p;
  static constexpr int kStageBytes = 24;
  Lanes load(int x) const {
    const uint8_t* q = p + 3 * x;
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q + 16));
    const int8_t z = -128;
    // byte k of channel c sits at 3k + c; lanes 0-5 come from a, lanes 6-7 from b
    Lanes l;
    l.y = _mm_or_si128(_mm_shuffle_epi8(a, _mm_setr_epi8(0, z, 3, z, 6, z, 9, z, 12, z, 15, z, z, z, z, z)),
                       _mm_shuffle_epi8(b, _mm_setr_epi8(z, z, z, z, z, z, z, z, z, z, z, z, 2, z, 5, z)));
    l.u = _mm_or_si128(_mm_shuffle_epi8(a, _mm_setr_epi8(1, z, 4, z, 7, z, 10, z, 13, z, z, z, z, z, z, z)),
                       _mm_shuffle_epi8(b, _mm_setr_epi8(z, z, z, z, z, z, z, z, z, z, 0, z, 3, z, 6, z)));
    l.v = _mm_or_si128(_mm_shuffle_epi8(a, _mm_setr_epi8(2, z, 5, z, 8, z, 11, z, 14, z, z, z, z, z, z, z)),
                       _mm_shuffle_epi8(b, _mm_setr_epi8(z, z, z, z, z, z, z, z, z, z, 1, z, 4, z, 7, z)));
    return l;
  }
  void get(int x, int& Y, int& U, int& V) const {
    Y = p[3 * x];
    U = p[3 * x + 1];
    V = p[3 * x + 2];
  }
  SrcC3 stage(int x, int n, uint8_t* buf) const {
    std::memset(buf, 0, kStageBytes);
    std::memcpy(buf, p + 3 * x, 3 * n);
    return SrcC3{buf};
  }
};

// Four bytes per pixel, the fourth never read (scalar paths only).
struct SrcAC4 {
  const uint8_t* p;
  void get(int x, int& Y, int& U, int& V) const {
    Y = p[4 * x];
    U = p[4 * x + 1];
    V = p[4 * x + 2];
  }
};

// ---- destination accessors ----------------------------------------------------------------------

// Three bytes per pixel, R G B (kBgr false) or B G R (kBgr true).
template <bool kBgr>
struct DstC3 {
  uint8_t* p;
  static constexpr int kStageBytes = 24;
  void store(int x, const Rgb16& c) const {
    const __m128i first = kBgr ? c.b : c.r;
    const __m128i last = kBgr ? c.r : c.b;
    const __m128i fg = _mm_packus_epi16(first, c.g);  // f0..f7 g0..g7
    const __m128i l = _mm_packus_epi16(last, last);   // l0..l7 l0..l7
    const int8_t z = -128;
    const __m128i o0 = _mm_or_si128(
        _mm_shuffle_epi8(fg, _mm_setr_epi8(0, 8, z, 1, 9, z, 2, 10, z, 3, 11, z, 4, 12, z, 5)),
        _mm_shuffle_epi8(l, _mm_setr_epi8(z, z, 0, z, z, 1, z, z, 2, z, z, 3, z, z, 4, z)));
    const __m128i o1 = _mm_or_si128(
        _mm_shuffle_epi8(fg, _mm_setr_epi8(13, z, 6, 14, z, 7, 15, z, z, z, z, z, z, z, z, z)),
        _mm_shuffle_epi8(l, _mm_setr_epi8(z, 5, z, z, 6, z, z, 7, z, z, z, z, z, z, z, z)));
    uint8_t* q = p + 3 * x;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q), o0);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(q + 16), o1);
  }
  void put(int x, uint8_t R, uint8_t G, uint8_t B) const {
    uint8_t* q = p + 3 * x;
    q[0] = kBgr ? B : R;
    q[1] = G;
    q[2] = kBgr ? R : B;
  }
  DstC3 stage(uint8_t* buf) const { return DstC3{buf}; }
  void unstage(int x, int n, const uint8_t* buf) const { std::memcpy(p + 3 * x, buf, 3 * n); }
};

// Four bytes per pixel, R G B alpha (kBgr false) or B G R alpha (kBgr true). kAligned: the
// row start is 16-byte aligned and blocks start at multiples of 8 pixels, so the two 16-byte
// stores of a block are aligned.
template <bool kBgr, bool kAligned = false>
struct DstC4 {
  uint8_t* p;
  uint8_t alpha;
  static constexpr int kStageBytes = 32;
  void store(int x, const Rgb16& c) const {
    const __m128i a16 = _mm_set1_epi16(alpha);
    const __m128i fl = _mm_packus_epi16(kBgr ? c.b : c.r, kBgr ? c.r : c.b);  // first, last
    const __m128i ga = _mm_packus_epi16(c.g, a16);                          // g, alpha
    const __m128i fg = _mm_unpacklo_epi8(fl, ga);                           // f0 g0 f1 g1 ..
    const __m128i la = _mm_unpackhi_epi8(fl, ga);                           // l0 a0 l1 a1 ..
    __m128i* q = reinterpret_cast<__m128i*>(p + 4 * x);
    if (kAligned) {
      _mm_store_si128(q, _mm_unpacklo_epi16(fg, la));
      _mm_store_si128(q + 1, _mm_unpackhi_epi16(fg, la));
    } else {
      _mm_storeu_si128(q, _mm_unpacklo_epi16(fg, la));
      _mm_storeu_si128(q + 1, _mm_unpackhi_epi16(fg, la));
    }
  }
  void put(int x, uint8_t R, uint8_t G, uint8_t B) const {
    uint8_t* q = p + 4 * x;
    q[0] = kBgr ? B : R;
    q[1] = G;
    q[2] = kBgr ? R : B;
    q[3] = alpha;
  }
  DstC4 stage(uint8_t* buf) const { return DstC4{buf, alpha}; }
  void unstage(int x, int n, const uint8_t* buf) const { std::memcpy(p + 4 * x, buf, 4 * n); }
};

// Four bytes per pixel, the fourth neither read nor written (scalar paths only).
template <bool kBgr>
struct DstAC4 {
  uint8_t* p;
  void put(int x, uint8_t R, uint8_t G, uint8_t B) const {
    uint8_t* q = p + 4 * x;
    q[0] = kBgr ? B : R;
    q[1] = G;
    q[2] = kBgr ? R : B;
  }
};

// Three planes R, G, B.
struct DstP3 {
  uint8_t* r;
  uint8_t* g;
  uint8_t* b;
  static constexpr int kStageBytes = 3 * 8;
  void store(int x, const Rgb16& c) const {
    const __m128i rg = _mm_packus_epi16(c.r, c.g);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(r + x), rg);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(g + x), _mm_unpackhi_epi64(rg, rg));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(b + x), _mm_packus_epi16(c.b, c.b));
  }
  void put(int x, uint8_t R, uint8_t G, uint8_t B) const {
    r[x] = R;
    g[x] = G;
    b[x] = B;
  }
  DstP3 stage(uint8_t* buf) const { return DstP3{buf, buf + 8, buf + 16}; }
  void unstage(int x, int n, const uint8_t* buf) const {
    std::memcpy(r + x, buf, n);
    std::memcpy(g + x, buf + 8, n);
    std::memcpy(b + x, buf + 16, n);
  }
};

// ---- zone runners ---------------------------------------------------------------------------------

// n (1..7) pixels at x in the vector form, staged through a local block.
template <class Form, class Src, class Dst>
inline void VecPartial(const Src& s, const Dst& d, int x, int n, const VecK& k) {
  alignas(16) uint8_t sbuf[Src::kStageBytes];
  alignas(16) uint8_t dbuf[Dst::kStageBytes];
  const Src ts = s.stage(x, n, sbuf);
  const Dst td = d.stage(dbuf);
  td.store(0, Form::Run(ts.load(0), k));
  d.unstage(x, n, dbuf);
}

// Pixels x0..x1-1 in the vector form: blocks of 8, then the rest staged.
template <class Form, class Src, class Dst>
inline void VecRange(const Src& s, const Dst& d, int x0, int x1, const VecK& k) {
  int x = x0;
  for (; x + 8 <= x1; x += 8) d.store(x, Form::Run(s.load(x), k));
  if (x < x1) VecPartial<Form>(s, d, x, x1 - x, k);
}

// Pixels x0..x1-1 in the Q16 scalar form.
template <bool kLumaOffset, bool kRound, class Src, class Dst>
inline void ScalarRange(const Src& s, const Dst& d, int x0, int x1, const DecCoeff& k) {
  for (int x = x0; x < x1; ++x) {
    int Y, U, V;
    s.get(x, Y, U, V);
    uint8_t R, G, B;
    ScalarQ16<kLumaOffset, kRound>(Y, U, V, k, R, G, B);
    d.put(x, R, G, B);
  }
}

}  // namespace dec
}  // namespace mox

#endif
