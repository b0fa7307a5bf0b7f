// SSSE3 building blocks of the 4:2:2 encoders (RGB/BGR to YCbCr, YCrCb and YUV 4:2:2): source
// row descriptions that deliver 8 or 16 pixels as 16-bit channel lanes, and the Q15-luma /
// Q6-chroma row kernel that the BGR 4:2:2 rows and the planar RGB to YCbCr 4:2:2 rows share.
#ifndef MOXCC_LUMACHROMA_ENCODE_ENC422_KERNELS_H
#define MOXCC_LUMACHROMA_ENCODE_ENC422_KERNELS_H

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/rows.h"
#include "common/simd.h"
#include "lumachroma/common/encoder_coeffs.h"
#include "lumachroma/encode/luma_q15.h"

namespace mox {
namespace enc422 {

// ---- loads, stores and channel gathers ----------------------------------------------------------

using simd::GatherChannel;  // channel of eight pixels as 16-bit lanes 0..255
using simd::Load16;
using simd::Load8;
using simd::Set16;
using simd::Store16;
using simd::Store4;
using simd::Store8;

// ---- source rows --------------------------------------------------------------------------------

// One row of interleaved pixels of `Stride` bytes with R, G, B at byte offsets ROff, GOff, BOff
// (a fourth byte, where present, is never used). Blocks read exactly their own pixels' bytes.
template <int Stride, int ROff, int GOff, int BOff>
struct InterleavedSrc {
  static_assert(Stride == 3 || Stride == 4, "three- or four-byte pixels");
  const uint8_t* p;

  int R(ptrdiff_t x) const { return p[Stride * x + ROff]; }
  int G(ptrdiff_t x) const { return p[Stride * x + GOff]; }
  int B(ptrdiff_t x) const { return p[Stride * x + BOff]; }

  // Pixels x..x+7: r, g, b as 16-bit lanes (24 or 32 source bytes).
  void Load8(ptrdiff_t x, __m128i& r, __m128i& g, __m128i& b) const {
    const uint8_t* s = p + Stride * x;
    __m128i v[2];
    v[0] = simd::Load16(s);
    v[1] = Stride == 3 ? simd::Load8(s + 16) : simd::Load16(s + 16);
    r = GatherChannel<Stride, ROff, 0>(v);
    g = GatherChannel<Stride, GOff, 0>(v);
    b = GatherChannel<Stride, BOff, 0>(v);
  }
  // Pixels x..x+15: lanes [0] for pixels 0..7, [1] for 8..15 (48 or 64 source bytes); Aligned:
  // from 16-byte aligned addresses (the row start and every block are aligned).
  template <bool Aligned = simd::kUnaligned>
  void Load16(ptrdiff_t x, __m128i r[2], __m128i g[2], __m128i b[2]) const {
    const uint8_t* s = p + Stride * x;
    __m128i v[4];
    v[0] = simd::Load16<Aligned>(s);
    v[1] = simd::Load16<Aligned>(s + 16);
    v[2] = simd::Load16<Aligned>(s + 32);
    if constexpr (Stride == 4) v[3] = simd::Load16<Aligned>(s + 48);
    r[0] = GatherChannel<Stride, ROff, 0>(v);
    g[0] = GatherChannel<Stride, GOff, 0>(v);
    b[0] = GatherChannel<Stride, BOff, 0>(v);
    r[1] = GatherChannel<Stride, ROff, 8>(v);
    g[1] = GatherChannel<Stride, GOff, 8>(v);
    b[1] = GatherChannel<Stride, BOff, 8>(v);
  }
  void Load16Aligned(ptrdiff_t x, __m128i r[2], __m128i g[2], __m128i b[2]) const {
    Load16<simd::kAligned>(x, r, g, b);
  }
};

using SrcRGB = InterleavedSrc<3, 0, 1, 2>;
using SrcBGR = InterleavedSrc<3, 2, 1, 0>;
using SrcBGRA = InterleavedSrc<4, 2, 1, 0>;

// One row of three planes R, G, B.
struct PlanarRgbSrc {
  const uint8_t* r;
  const uint8_t* g;
  const uint8_t* b;

  int R(ptrdiff_t x) const { return r[x]; }
  int G(ptrdiff_t x) const { return g[x]; }
  int B(ptrdiff_t x) const { return b[x]; }

  void Load8(ptrdiff_t x, __m128i& rv, __m128i& gv, __m128i& bv) const {
    const __m128i z = _mm_setzero_si128();
    rv = _mm_unpacklo_epi8(simd::Load8(r + x), z);
    gv = _mm_unpacklo_epi8(simd::Load8(g + x), z);
    bv = _mm_unpacklo_epi8(simd::Load8(b + x), z);
  }
  void Load16(ptrdiff_t x, __m128i rv[2], __m128i gv[2], __m128i bv[2]) const {
    const __m128i z = _mm_setzero_si128();
    const __m128i a = simd::Load16(r + x), c = simd::Load16(g + x), d = simd::Load16(b + x);
    rv[0] = _mm_unpacklo_epi8(a, z);
    rv[1] = _mm_unpackhi_epi8(a, z);
    gv[0] = _mm_unpacklo_epi8(c, z);
    gv[1] = _mm_unpackhi_epi8(c, z);
    bv[0] = _mm_unpacklo_epi8(d, z);
    bv[1] = _mm_unpackhi_epi8(d, z);
  }
};

// ---- Q15 luma / Q6 chroma rows (BGR 4:2:2 and planar RGB to YCbCr 4:2:2) ------------------------
//
// Zones of a row of w pixels:
//   1. 16-pixel blocks over the first w - w mod 32 pixels, then one 8-pixel block when
//      w mod 16 >= 8:  Y  = min(255, ((R*8422 >> 8) + (G*16515 >> 8) + (B*3212 >> 8) + 2112) >> 7)
//                      Cb = ((Bs*28770 >> 11) - (Rs*9699 >> 11) - (Gs*19071 >> 11) + 8200) >> 6
//                      Cr = ((Rs*28770 >> 11) - (Gs*24117 >> 11) - (Bs*4653 >> 11) + 8200) >> 6
//      (Rs, Gs, Bs: sums over the pixel pair; every product truncated on its own);
//   2. pairs up to the even width: Y = (16843 R + 33030 G + 6423 B + 16.5*2^16) >> 16,
//      Cb, Cr = (Q16 factors . pair sums + 128.125*2^17) >> 17;
//   3. an odd last pixel: Y as in 2; the packed layout adds Cb of that pixel alone,
//      (Q16 factors . (R, G, B) + 128.125*2^16) >> 16; the planar layout writes no chroma for it.

// Packed Y0 Cb Y1 Cr destination row.
struct PackedYCbCrDst {
  uint8_t* d;
  void Block16(ptrdiff_t x, __m128i y, __m128i cb, __m128i cr) const {
    const __m128i c = _mm_unpacklo_epi8(cb, cr);
    Store16(d + 2 * x, _mm_unpacklo_epi8(y, c));
    Store16(d + 2 * x + 16, _mm_unpackhi_epi8(y, c));
  }
  void Block8(ptrdiff_t x, __m128i y, __m128i cb, __m128i cr) const {
    Store16(d + 2 * x, _mm_unpacklo_epi8(y, _mm_unpacklo_epi8(cb, cr)));
  }
  void Pair(ptrdiff_t x, int y0, int y1, int cb, int cr) const {
    uint8_t* o = d + 2 * x;
    o[0] = static_cast<uint8_t>(y0);
    o[1] = static_cast<uint8_t>(cb);
    o[2] = static_cast<uint8_t>(y1);
    o[3] = static_cast<uint8_t>(cr);
  }
  static constexpr bool kLastChroma = true;
  void Last(ptrdiff_t x, int y, int cb) const {
    d[2 * x] = static_cast<uint8_t>(y);
    d[2 * x + 1] = static_cast<uint8_t>(cb);
  }
};

// Three planes Y, Cb, Cr (chroma rows of w/2 samples).
struct PlanarYCbCrDst {
  uint8_t* y;
  uint8_t* cb;
  uint8_t* cr;
  void Block16(ptrdiff_t x, __m128i yv, __m128i cbv, __m128i crv) const {
    Store16(y + x, yv);
    Store8(cb + x / 2, cbv);
    Store8(cr + x / 2, crv);
  }
  void Block8(ptrdiff_t x, __m128i yv, __m128i cbv, __m128i crv) const {
    Store8(y + x, yv);
    Store4(cb + x / 2, cbv);
    Store4(cr + x / 2, crv);
  }
  void Pair(ptrdiff_t x, int y0, int y1, int cbs, int crs) const {
    y[x] = static_cast<uint8_t>(y0);
    y[x + 1] = static_cast<uint8_t>(y1);
    cb[x / 2] = static_cast<uint8_t>(cbs);
    cr[x / 2] = static_cast<uint8_t>(crs);
  }
  static constexpr bool kLastChroma = false;
  void Last(ptrdiff_t x, int yv, int) const { y[x] = static_cast<uint8_t>(yv); }
};

// Q15 luma of eight pixels (16-bit lanes), Q7 with offset 16.5, saturating.
inline __m128i LumaQ15(__m128i r, __m128i g, __m128i b) {
  using namespace EncCoeffYCbCr601;
  return enc::LumaQ15TruncLanes(_mm_slli_epi16(r, 8), _mm_slli_epi16(g, 8), _mm_slli_epi16(b, 8),
                                Set16(kY15.r), Set16(kY15.g), Set16(kY15.b),
                                Set16(EncOffset::kQ7Luma16Half));
}

// Q6 chroma of eight pairs from pair sums shifted left by 5 (16-bit lanes).
inline void ChromaQ6(__m128i rs5, __m128i gs5, __m128i bs5, __m128i& cb, __m128i& cr) {
  using namespace EncCoeffYCbCr601;
  const __m128i off = Set16(EncOffset::kQ6Chroma128Eighth);
  __m128i u =
      _mm_sub_epi16(_mm_mulhi_epu16(bs5, Set16(kCb16.b)), _mm_mulhi_epu16(rs5, Set16(-kCb16.r)));
  u = _mm_sub_epi16(u, _mm_mulhi_epu16(gs5, Set16(-kCb16.g)));
  cb = _mm_srli_epi16(_mm_adds_epi16(u, off), 6);
  __m128i v =
      _mm_sub_epi16(_mm_mulhi_epu16(rs5, Set16(kCr16.r)), _mm_mulhi_epu16(gs5, Set16(-kCr16.g)));
  v = _mm_sub_epi16(v, _mm_mulhi_epu16(bs5, Set16(-kCr16.b)));
  cr = _mm_srli_epi16(_mm_adds_epi16(v, off), 6);
}

inline int LumaQ16(int r, int g, int b) {
  using namespace EncCoeffYCbCr601;
  return (Dot(kY16, r, g, b) + EncOffset::kQ16Luma16Half) >> 16;
}

template <class Src, class Dst>
void YCbCr422Q15Row(const Src& s, const Dst& o, int width) {
  using namespace EncCoeffYCbCr601;
  const ptrdiff_t w = width;
  const ptrdiff_t n32 = WholeBlocks<32>(w);
  ptrdiff_t x = 0;
  for (; x < n32; x += 16) {
    __m128i r[2], g[2], b[2];
    s.Load16(x, r, g, b);
    const __m128i y = _mm_packus_epi16(LumaQ15(r[0], g[0], b[0]), LumaQ15(r[1], g[1], b[1]));
    __m128i cb, cr;
    ChromaQ6(_mm_slli_epi16(_mm_hadd_epi16(r[0], r[1]), 5),
             _mm_slli_epi16(_mm_hadd_epi16(g[0], g[1]), 5),
             _mm_slli_epi16(_mm_hadd_epi16(b[0], b[1]), 5), cb, cr);
    o.Block16(x, y, _mm_packus_epi16(cb, cb), _mm_packus_epi16(cr, cr));
  }
  if (w % 16 >= 8) {
    __m128i r, g, b;
    s.Load8(x, r, g, b);
    const __m128i y = _mm_packus_epi16(LumaQ15(r, g, b), _mm_setzero_si128());
    __m128i cb, cr;
    ChromaQ6(_mm_slli_epi16(_mm_hadd_epi16(r, r), 5), _mm_slli_epi16(_mm_hadd_epi16(g, g), 5),
             _mm_slli_epi16(_mm_hadd_epi16(b, b), 5), cb, cr);
    o.Block8(x, y, _mm_packus_epi16(cb, cb), _mm_packus_epi16(cr, cr));
    x += 8;
  }
  const ptrdiff_t even = w & ~ptrdiff_t{1};
  for (; x < even; x += 2) {
    const int r0 = s.R(x), g0 = s.G(x), b0 = s.B(x);
    const int r1 = s.R(x + 1), g1 = s.G(x + 1), b1 = s.B(x + 1);
    const int rs = r0 + r1, gs = g0 + g1, bs = b0 + b1;
    const int cb = (Dot(kCb16, rs, gs, bs) + EncOffset::kQ17Chroma128Eighth) >> 17;
    const int cr = (Dot(kCr16, rs, gs, bs) + EncOffset::kQ17Chroma128Eighth) >> 17;
    o.Pair(x, LumaQ16(r0, g0, b0), LumaQ16(r1, g1, b1), cb, cr);
  }
  if (w & 1) {
    const int r = s.R(x), g = s.G(x), b = s.B(x);
    int cb = 0;
    if constexpr (Dst::kLastChroma)
      cb = (Dot(kCb16, r, g, b) + EncOffset::kQ16Chroma128Eighth) >> 16;
    o.Last(x, LumaQ16(r, g, b), cb);
  }
}

}  // namespace enc422
}  // namespace mox

#endif
