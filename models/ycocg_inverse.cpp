// YCoCg planes back to interleaved BGR, SBGR and RGB pixels: the thirteen
// inverse exports and their image kernels.
//
// Row structure of the kernels: blocks of 16 pixels (three-channel byte
// destinations) or 8, then one block of 4 when 4 or more remain, then the
// remaining pixels one at a time. 16-bit planes compute in 16-bit lanes, 32-bit
// planes in 32-bit lanes narrowed to their low 16 bits; both are exactly the
// results modulo 65536, and byte destinations clamp that signed 16-bit value to
// 0..255 (unsigned saturating pack), so every stage gives the same bytes. The
// 32-bit plane kernels write rows whose four addresses are 16-byte aligned and
// whose width is a multiple of 8 with aligned loads and streaming stores, and
// fence once at the end. Block stores never reach past the last pixel of the
// row.
#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/checks.h"
#include "common/rows.h"
#include "common/scalar.h"
#include "common/simd.h"
#include "common/simd16.h"
#include "frame/impl.h"
#include "models/ycocg.h"

namespace mox {
namespace ycocg {
namespace {

using namespace simd;

// ---- the inverse transforms on lanes ------------------------------------------------------------

// The inverse transforms on 16-bit or 32-bit lanes (Bits), wrapping like the lanes.
template <Form F, int Bits>
inline void Inverse(__m128i y, __m128i co, __m128i cg, __m128i& b, __m128i& g, __m128i& r) {
  using L = Lanes<Bits>;
  if constexpr (F == Form::kPlain) {
    g = L::Add(y, cg);
    r = L::Sub(L::Add(y, co), cg);
    b = L::Sub(L::Sub(y, co), cg);
  } else {
    const __m128i t = L::Sub(y, L::template Sra<1>(cg));
    g = L::Add(cg, t);
    b = L::Sub(t, L::template Sra<1>(co));
    r = L::Add(b, co);
  }
}

// B, G, R of N = 8 or 4 pixels (lanes 0..N-1) from the planes at element x, as
// 16-bit lanes holding each result modulo 65536.
template <class Src, Form F, int N, Alignment kA = kUnaligned>
inline void LoadBGR(const uint8_t* const s[3], ptrdiff_t x, __m128i& b, __m128i& g, __m128i& r) {
  const ptrdiff_t off = static_cast<ptrdiff_t>(x) * sizeof(Src);
  if constexpr (sizeof(Src) == 2) {
    __m128i v[3];
    for (int k = 0; k < 3; ++k) v[k] = N == 8 ? Load16<kA>(s[k] + off) : Load8(s[k] + off);
    Inverse<F, 16>(v[0], v[1], v[2], b, g, r);
  } else {
    __m128i lo[3], hi[3], blo, glo, rlo, bhi = Zero(), ghi = Zero(), rhi = Zero();
    for (int k = 0; k < 3; ++k) {
      lo[k] = Load16<kA>(s[k] + off);
      if constexpr (N == 8) hi[k] = Load16<kA>(s[k] + off + 16);
    }
    Inverse<F, 32>(lo[0], lo[1], lo[2], blo, glo, rlo);
    if constexpr (N == 8) Inverse<F, 32>(hi[0], hi[1], hi[2], bhi, ghi, rhi);
    b = PackLow16(blo, bhi);
    g = PackLow16(glo, ghi);
    r = PackLow16(rlo, rhi);
  }
}

// Stores N = 8 or 4 pixels of 16-bit lanes b, g, r (and alpha) at p.
template <class Dst, int C, int N, Stores kS = Stores::kPlain>
inline void StoreBGR(uint8_t* p, __m128i b, __m128i g, __m128i r, __m128i alpha) {
  if constexpr (sizeof(Dst) == 1) {
    if constexpr (C == 3) {
      if constexpr (N == 8) {
        Merge3Lanes8(p, b, g, r);
      } else {  // 12 bytes: pixels 0..3 of the first interleaved register
        const __m128i cb = PackU8(b, b), cg = PackU8(g, g), cr = PackU8(r, r);
        const __m128i o = _mm_or_si128(
            _mm_or_si128(Shuffle(cb, kInterleave3[0][0]), Shuffle(cg, kInterleave3[0][1])),
            Shuffle(cr, kInterleave3[0][2]));
        Store8(p, o);
        Store4(p + 8, _mm_srli_si128(o, 8));
      }
    } else {
      __m128i o0, o1;
      Interleave4x8(PackU8(b, r), PackU8(g, alpha), o0, o1);
      Store16(p, o0);
      if constexpr (N == 8) Store16(p + 16, o1);
    }
  } else {
    __m128i o[4];
    if constexpr (C == 3)
      Interleave3Words8(b, g, r, o);
    else
      Interleave4Words8(b, g, r, alpha, o);
    constexpr int kBytes = N * C * 2;
    for (int k = 0; k < kBytes / 16; ++k) {
      if constexpr (kS == Stores::kStream)
        StoreStream16(p + 16 * k, o[k]);
      else
        Store16(p + 16 * k, o[k]);
    }
    if constexpr (kBytes % 16 != 0) Store8(p + kBytes / 16 * 16, o[kBytes / 16]);
  }
}

template <class Src, class Dst, int C, Form F, int N, Stores kS = Stores::kPlain>
inline void Block(const uint8_t* const s[3], uint8_t* d, ptrdiff_t x, __m128i alpha) {
  __m128i b, g, r;
  LoadBGR<Src, F, N, kLoadAlignment<kS>>(s, x, b, g, r);
  StoreBGR<Dst, C, N, kS>(d + static_cast<ptrdiff_t>(x) * C * sizeof(Dst), b, g, r, alpha);
}

// 16 pixels into a three-channel byte destination (48 bytes).
template <Form F>
inline void Block16Bytes(const uint8_t* const s[3], uint8_t* d, ptrdiff_t x) {
  __m128i b[2], g[2], r[2];
  LoadBGR<int16_t, F, 8>(s, x, b[0], g[0], r[0]);
  LoadBGR<int16_t, F, 8>(s, x + 8, b[1], g[1], r[1]);
  Merge3Lanes16(d + static_cast<ptrdiff_t>(x) * 3, b, g, r);
}

// Pixel x alone.
template <class Src, class Dst, int C, Form F>
inline void Pixel(const uint8_t* const s[3], uint8_t* d, ptrdiff_t x, Dst alpha) {
  const ptrdiff_t off = static_cast<ptrdiff_t>(x) * sizeof(Src);
  const int32_t y = LoadElem<Src>(s[0] + off), co = LoadElem<Src>(s[1] + off),
                cg = LoadElem<Src>(s[2] + off);
  uint32_t v[3];
  if constexpr (F == Form::kPlain)
    FromYCoCg(static_cast<uint32_t>(y), static_cast<uint32_t>(co), static_cast<uint32_t>(cg), v[0],
              v[1], v[2]);
  else
    FromYCoCgRev(y, co, cg, v[0], v[1], v[2]);
  uint8_t* p = d + static_cast<ptrdiff_t>(x) * C * sizeof(Dst);
  for (int k = 0; k < 3; ++k) {
    const int32_t w = Wrap16(v[k]);
    if constexpr (sizeof(Dst) == 1)
      p[k] = static_cast<uint8_t>(ClampToByte(w));
    else
      StoreElem<Dst>(p + 2 * k, static_cast<Dst>(w));
  }
  if constexpr (C == 4) StoreElem<Dst>(p + 3 * sizeof(Dst), alpha);
}

template <class Src, class Dst, int C, Form F>
inline bool FromYCoCgRow(const uint8_t* const s[3], uint8_t* d, int width, Dst alpha) {
  const __m128i va = sizeof(Dst) == 1 ? Set16(static_cast<uint8_t>(alpha)) : Set16(alpha);
  ptrdiff_t x = 0;
  bool streamed = false;
  if constexpr (sizeof(Src) == 4) {
    if (width % 8 == 0 && AllAligned16(s[0], s[1], s[2], d)) {
      for (; x < width; x += 8) Block<Src, Dst, C, F, 8, Stores::kStream>(s, d, x, va);
      streamed = width > 0;
    }
  }
  if constexpr (sizeof(Dst) == 1 && C == 3)
    for (; x <= width - 16; x += 16) Block16Bytes<F>(s, d, x);
  for (; x <= width - 8; x += 8) Block<Src, Dst, C, F, 8>(s, d, x, va);
  if (x <= width - 4) {
    Block<Src, Dst, C, F, 4>(s, d, x, va);
    x += 4;
  }
  for (; x < width; ++x) Pixel<Src, Dst, C, F>(s, d, x, alpha);
  return streamed;
}

}  // namespace

template <class Src, class Dst, int Channels, Form F>
void FromYCoCgImage(const Src* const src[3], int srcPitch, Dst* dst, int dstPitch, int width,
                    int height, Dst alpha) {
  if (width < 1) return;
  bool streamed = false;
  uint8_t* d = reinterpret_cast<uint8_t*>(dst);
  for (int y = 0; y < height; ++y) {
    const uint8_t* const s[3] = {RowAt(reinterpret_cast<const uint8_t*>(src[0]), y, srcPitch),
                                 RowAt(reinterpret_cast<const uint8_t*>(src[1]), y, srcPitch),
                                 RowAt(reinterpret_cast<const uint8_t*>(src[2]), y, srcPitch)};
    streamed |= FromYCoCgRow<Src, Dst, Channels, F>(s, RowAt(d, y, dstPitch), width, alpha);
  }
  if (streamed) StoreFence();
}

}  // namespace ycocg

namespace {

using ycocg::Form;
using ycocg::SizeTest;

template <class Src, class Dst, int C, Form F>
MoxResult FromYCoCg(const Src* const src[3], int srcPitch, Dst* dst, int dstPitch,
                    MoxImageSize size, SizeTest test, Dst alpha = 0) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), PlanesCheck(src, 3),
                       FailIf(test == SizeTest::kChecked && SizeBelow(size, 1, 1), moxErrBadSize)))
    return r;
  ycocg::FromYCoCgImage<Src, Dst, C, F>(src, srcPitch, dst, dstPitch, size.width, size.height,
                                        alpha);
  return moxOk;
}

}  // namespace

namespace impl {

MoxResult moxiYCoCgToRGB_8u_P3C3R(const Mox8u* const src[3], int srcPitch, Mox8u* dst, int dstPitch,
                                  MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), PlanesCheck(src, 3))) return r;
  for (int y = 0; y < regionSize.height; ++y) {
    const Mox8u *py = RowAt(src[0], y, srcPitch), *pco = RowAt(src[1], y, srcPitch),
                *pcg = RowAt(src[2], y, srcPitch);
    Mox8u* d = RowAt(dst, y, dstPitch);
    for (ptrdiff_t x = 0; x < regionSize.width; ++x, d += 3) {
      const int yy = py[x], co = pco[x],
                cg = pcg[x];  // Co, Cg carry the offset 128
      d[0] = static_cast<Mox8u>(ClampToByte(yy + co - cg));
      d[1] = static_cast<Mox8u>(ClampToByte(yy + cg - 128));
      d[2] = static_cast<Mox8u>(ClampToByte(yy - co - cg + 256));
    }
  }
  return moxOk;
}

#define MOX_YCOCG_INV(name, S, D, C, F, test)                                                     \
  MoxResult name(const S* const src[3], int srcPitch, D* dst, int dstPitch,                       \
                 MoxImageSize regionSize) {                                                       \
    return FromYCoCg<S, D, C, Form::F>(src, srcPitch, dst, dstPitch, regionSize, SizeTest::test); \
  }
#define MOX_YCOCG_INV_ALPHA(name, S, D, F, test)                                                 \
  MoxResult name(const S* const src[3], int srcPitch, D* dst, int dstPitch,                      \
                 MoxImageSize regionSize, D alpha) {                                             \
    return FromYCoCg<S, D, 4, Form::F>(src, srcPitch, dst, dstPitch, regionSize, SizeTest::test, \
                                       alpha);                                                   \
  }

MOX_YCOCG_INV(moxiYCoCgToBGR_16s8u_P3C3R, Mox16s, Mox8u, 3, kPlain, kUnchecked)
MOX_YCOCG_INV_ALPHA(moxiYCoCgToBGR_16s8u_P3C4R, Mox16s, Mox8u, kPlain, kUnchecked)
MOX_YCOCG_INV(moxiYCoCgToBGR_Rev_16s8u_P3C3R, Mox16s, Mox8u, 3, kRev, kUnchecked)
MOX_YCOCG_INV_ALPHA(moxiYCoCgToBGR_Rev_16s8u_P3C4R, Mox16s, Mox8u, kRev, kUnchecked)
MOX_YCOCG_INV(moxiYCoCgToSBGR_16s_P3C3R, Mox16s, Mox16s, 3, kPlain, kUnchecked)
MOX_YCOCG_INV_ALPHA(moxiYCoCgToSBGR_16s_P3C4R, Mox16s, Mox16s, kPlain, kChecked)
MOX_YCOCG_INV(moxiYCoCgToSBGR_32s16s_P3C3R, Mox32s, Mox16s, 3, kPlain, kChecked)
MOX_YCOCG_INV_ALPHA(moxiYCoCgToSBGR_32s16s_P3C4R, Mox32s, Mox16s, kPlain, kChecked)
MOX_YCOCG_INV(moxiYCoCgToSBGR_Rev_16s_P3C3R, Mox16s, Mox16s, 3, kRev, kUnchecked)
MOX_YCOCG_INV_ALPHA(moxiYCoCgToSBGR_Rev_16s_P3C4R, Mox16s, Mox16s, kRev, kUnchecked)
MOX_YCOCG_INV(moxiYCoCgToSBGR_Rev_32s16s_P3C3R, Mox32s, Mox16s, 3, kRev, kUnchecked)
MOX_YCOCG_INV_ALPHA(moxiYCoCgToSBGR_Rev_32s16s_P3C4R, Mox32s, Mox16s, kRev, kUnchecked)

#undef MOX_YCOCG_INV
#undef MOX_YCOCG_INV_ALPHA

}  // namespace impl
}  // namespace mox
