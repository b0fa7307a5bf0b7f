// Interleaved BGR and RGB pixels to YCoCg planes: the thirteen forward exports
// and their image kernels.
//
// Row structure of the kernels: blocks of 16 pixels (8-bit sources) or 8, then
// one block of 4 when 4 or more remain, then the remaining pixels one at a time.
// 8-bit sources compute in 16-bit lanes (their values fit), the reversible
// 16-bit form in 16-bit lanes (its values wrap by definition), the other 16-bit
// forms in 32-bit lanes. The one place where the block and the tail differ is
// the plain transform into 16-bit planes: a block saturates Co or Cg = 32768 to
// 32767 (signed pack), a tail pixel keeps its low 16 bits (-32768). The 32-bit
// plane kernels write rows whose four addresses are 16-byte aligned and whose
// width is a multiple of 8 with aligned loads and streaming stores, and fence
// once at the end.
#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/checks.h"
#include "common/rows.h"
#include "common/simd.h"
#include "common/simd16.h"
#include "frame/impl.h"
#include "models/ycocg.h"

namespace mox {
namespace ycocg {
namespace {

using namespace simd;

// ---- loads: B, G, R of 8 or 4 pixels as 16-bit lanes
// ------------------------------------------

template <class Src, int C, Alignment kA = kUnaligned>
inline void Load8Px(const uint8_t* p, __m128i& b, __m128i& g, __m128i& r) {
  if constexpr (sizeof(Src) == 1) {
    if constexpr (C == 3)
      Split3x8(p, b, g, r);
    else
      Split4x8<kUnaligned>(p, b, g, r);
    b = WidenLo(b);
    g = WidenLo(g);
    r = WidenLo(r);
  } else if constexpr (C == 3) {
    Split3Words8<kA>(p, b, g, r);
  } else {
    Split4Words8<kA>(p, b, g, r);
  }
}

template <class Src, int C>
inline void Load4Px(const uint8_t* p, __m128i& b, __m128i& g, __m128i& r) {
  if constexpr (sizeof(Src) == 1) {
    if constexpr (C == 3) {
      const __m128i a = _mm_unpacklo_epi64(Load8(p), Load4(p + 8));  // exactly 12 bytes
      b = Gather3Channel(a, Zero(), Zero(), 0);
      g = Gather3Channel(a, Zero(), Zero(), 1);
      r = Gather3Channel(a, Zero(), Zero(), 2);
    } else {
      const __m128i t = Transpose4(Load16(p));
      b = t;
      g = _mm_srli_si128(t, 4);
      r = _mm_srli_si128(t, 8);
    }
    b = WidenLo(b);
    g = WidenLo(g);
    r = WidenLo(r);
  } else if constexpr (C == 3) {
    Split3Words4(p, b, g, r);
  } else {
    Split4Words4(p, b, g, r);
  }
}

// ---- the transforms on lanes --------------------------------------------------------------------

// The forward transforms on 16-bit or 32-bit lanes (Bits), wrapping like the lanes.
template <Form F, int Bits>
inline void Forward(__m128i b, __m128i g, __m128i r, __m128i& y, __m128i& co, __m128i& cg) {
  using L = Lanes<Bits>;
  if constexpr (F == Form::kPlain) {
    // (2G + 2) serves Y and Cg: Y = (R + B + (2G + 2)) >> 2, Cg = ((2G + 2) - (R + B)) >> 2.
    const __m128i rb = L::Add(r, b), g2 = L::Add(L::Add(g, g), L::Set(2));
    y = L::template Sra<2>(L::Add(rb, g2));
    co = L::template Sra<1>(L::Add(L::Sub(r, b), L::Set(1)));
    cg = L::template Sra<2>(L::Sub(g2, rb));
  } else {
    co = L::Sub(r, b);
    const __m128i t = L::Add(b, L::template Sra<1>(co));
    cg = L::Sub(g, t);
    y = L::Add(t, L::template Sra<1>(cg));
  }
}

// Whether a kernel computes in 32-bit lanes: 16-bit sources, except the
// wrapping form.
template <class Src, Form F>
constexpr bool kLanes32 = sizeof(Src) == 2 && F != Form::kRev16;

// ---- blocks -------------------------------------------------------------------------------------

// Pixels x .. x+7 (N = 8) or x .. x+3 (N = 4) of a row; Stores::kStream: aligned loads and
// streaming stores (32-bit planes, aligned rows).
template <class Src, class Dst, int C, Form F, int N, Stores kS = Stores::kPlain>
inline void Block(const uint8_t* s, uint8_t* const o[3], ptrdiff_t x) {
  __m128i b, g, r;
  if constexpr (N == 8)
    Load8Px<Src, C, kLoadAlignment<kS>>(s + static_cast<ptrdiff_t>(x) * C * sizeof(Src), b, g, r);
  else
    Load4Px<Src, C>(s + static_cast<ptrdiff_t>(x) * C * sizeof(Src), b, g, r);
  const ptrdiff_t off = static_cast<ptrdiff_t>(x) * sizeof(Dst);
  if constexpr (!kLanes32<Src, F>) {
    __m128i v[3];
    Forward<F, 16>(b, g, r, v[0], v[1], v[2]);
    for (int k = 0; k < 3; ++k) {
      if constexpr (N == 8)
        Store16(o[k] + off, v[k]);
      else
        Store8(o[k] + off, v[k]);
    }
  } else {
    __m128i lo[3], hi[3];
    Forward<F, 32>(SignExtendLo(b), SignExtendLo(g), SignExtendLo(r), lo[0], lo[1], lo[2]);
    if constexpr (N == 8)
      Forward<F, 32>(SignExtendHi(b), SignExtendHi(g), SignExtendHi(r), hi[0], hi[1], hi[2]);
    for (int k = 0; k < 3; ++k) {
      if constexpr (sizeof(Dst) == 2) {  // saturating: 32768 becomes 32767
        if constexpr (N == 8)
          Store16(o[k] + off, PackS16(lo[k], hi[k]));
        else
          Store8(o[k] + off, PackS16(lo[k], lo[k]));
      } else if constexpr (N == 4) {
        Store16(o[k] + off, lo[k]);
      } else if constexpr (kS == Stores::kStream) {
        StoreStream16(o[k] + off, lo[k]);
        StoreStream16(o[k] + off + 16, hi[k]);
      } else {
        Store16(o[k] + off, lo[k]);
        Store16(o[k] + off + 16, hi[k]);
      }
    }
  }
}

// Pixels x .. x+15 of an 8-bit source (three or four bytes a pixel): each channel of each half
// gathered straight into 16-bit lanes.
template <int C, Form F>
inline void Block16Bytes(const uint8_t* s, uint8_t* const o[3], ptrdiff_t x) {
  const uint8_t* p = s + static_cast<ptrdiff_t>(x) * C;
  __m128i v[4];
  for (int k = 0; k < C; ++k) v[k] = Load16(p + 16 * k);
  const __m128i b[2] = {GatherChannel<C, 0, 0>(v), GatherChannel<C, 0, 8>(v)};
  const __m128i g[2] = {GatherChannel<C, 1, 0>(v), GatherChannel<C, 1, 8>(v)};
  const __m128i r[2] = {GatherChannel<C, 2, 0>(v), GatherChannel<C, 2, 8>(v)};
  const ptrdiff_t off = static_cast<ptrdiff_t>(x) * 2;
  for (int h = 0; h < 2; ++h) {
    __m128i out[3];
    Forward<F, 16>(b[h], g[h], r[h], out[0], out[1], out[2]);
    for (int k = 0; k < 3; ++k) Store16(o[k] + off + 16 * h, out[k]);
  }
}

// Pixel x of a row alone: the exact result, 16-bit planes keeping its low 16
// bits.
template <class Src, class Dst, int C, Form F>
inline void Pixel(const uint8_t* s, uint8_t* const o[3], ptrdiff_t x) {
  const uint8_t* p = s + static_cast<ptrdiff_t>(x) * C * sizeof(Src);
  int32_t v[3];
  ToYCoCgForm<F>(LoadElem<Src>(p), LoadElem<Src>(p + sizeof(Src)),
                 LoadElem<Src>(p + 2 * sizeof(Src)), v[0], v[1], v[2]);
  const ptrdiff_t off = static_cast<ptrdiff_t>(x) * sizeof(Dst);
  for (int k = 0; k < 3; ++k) {
    if constexpr (sizeof(Dst) == 2)
      StoreElem<Dst>(o[k] + off, static_cast<Dst>(Wrap16(v[k])));
    else
      StoreElem<Dst>(o[k] + off, v[k]);
  }
}

// One row: 8-pixel blocks (streamed on the aligned path of the 32-bit plane
// kernels), one 4-pixel block, single pixels.
template <class Src, class Dst, int C, Form F>
inline bool ToYCoCgRow(const uint8_t* s, uint8_t* const o[3], int width) {
  ptrdiff_t x = 0;
  bool streamed = false;
  if constexpr (sizeof(Dst) == 4) {
    if (width % 8 == 0 && AllAligned16(s, o[0], o[1], o[2])) {
      for (; x < width; x += 8) Block<Src, Dst, C, F, 8, Stores::kStream>(s, o, x);
      streamed = width > 0;
    }
  }
  if constexpr (sizeof(Src) == 1)
    for (; x <= width - 16; x += 16) Block16Bytes<C, F>(s, o, x);
  for (; x <= width - 8; x += 8) Block<Src, Dst, C, F, 8>(s, o, x);
  if (x <= width - 4) {
    Block<Src, Dst, C, F, 4>(s, o, x);
    x += 4;
  }
  for (; x < width; ++x) Pixel<Src, Dst, C, F>(s, o, x);
  return streamed;
}

}  // namespace

template <class Src, class Dst, int Channels, Form F>
void ToYCoCgImage(const Src* src, int srcPitch, Dst* const dst[3], int dstPitch, int width,
                  int height) {
  if (width < 1) return;
  bool streamed = false;
  const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
  for (int y = 0; y < height; ++y) {
    uint8_t* const o[3] = {RowAt(reinterpret_cast<uint8_t*>(dst[0]), y, dstPitch),
                           RowAt(reinterpret_cast<uint8_t*>(dst[1]), y, dstPitch),
                           RowAt(reinterpret_cast<uint8_t*>(dst[2]), y, dstPitch)};
    streamed |= ToYCoCgRow<Src, Dst, Channels, F>(RowAt(s, y, srcPitch), o, width);
  }
  if (streamed) StoreFence();
}

}  // namespace ycocg

namespace {

using ycocg::Form;
using ycocg::SizeTest;

// The checks of the forward exports, in order: the plane array, the source,
// each plane; then, where the export has it, the size.
template <class Src, class Dst>
MoxResult ForwardChecks(const Src* src, Dst* const dst[3], MoxImageSize size, SizeTest test) {
  return FirstFailure(NullCheck(dst, src), PlanesCheck(dst, 3),
                      FailIf(test == SizeTest::kChecked && SizeBelow(size, 1, 1), moxErrBadSize));
}

template <class Src, class Dst, int C, Form F>
MoxResult ToYCoCg(const Src* src, int srcPitch, Dst* const dst[3], int dstPitch, MoxImageSize size,
                  SizeTest test) {
  if (MoxResult r = ForwardChecks(src, dst, size, test)) return r;
  ycocg::ToYCoCgImage<Src, Dst, C, F>(src, srcPitch, dst, dstPitch, size.width, size.height);
  return moxOk;
}

}  // namespace

namespace impl {

MoxResult moxiRGBToYCoCg_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3], int dstPitch,
                                  MoxImageSize regionSize) {
  if (MoxResult r =
          FirstFailure(NullCheck(src, dst), PlanesCheck(dst, 3), SizeCheck(regionSize, 1, 1)))
    return r;
  for (int y = 0; y < regionSize.height; ++y) {
    const Mox8u* s = RowAt(src, y, srcPitch);
    Mox8u* o[3] = {RowAt(dst[0], y, dstPitch), RowAt(dst[1], y, dstPitch),
                   RowAt(dst[2], y, dstPitch)};
    for (ptrdiff_t x = 0; x < regionSize.width; ++x, s += 3) {
      int32_t yy, co, cg;
      ycocg::ToYCoCg(s[2], s[1], s[0], yy, co, cg);
      o[0][x] = static_cast<Mox8u>(yy);
      // Co + 128 and Cg + 128 lie in 1..256: only 256 needs clamping (to 255).
      o[1][x] = static_cast<Mox8u>(co + 128 > 255 ? 255 : co + 128);
      o[2][x] = static_cast<Mox8u>(cg + 128 > 255 ? 255 : cg + 128);
    }
  }
  return moxOk;
}

#define MOX_YCOCG_FWD(name, S, D, C, F, test)                                                   \
  MoxResult name(const S* src, int srcPitch, D* const dst[3], int dstPitch,                     \
                 MoxImageSize regionSize) {                                                     \
    return ToYCoCg<S, D, C, Form::F>(src, srcPitch, dst, dstPitch, regionSize, SizeTest::test); \
  }

MOX_YCOCG_FWD(moxiBGRToYCoCg_8u16s_C3P3R, Mox8u, Mox16s, 3, kPlain, kChecked)
MOX_YCOCG_FWD(moxiBGRToYCoCg_8u16s_C4P3R, Mox8u, Mox16s, 4, kPlain, kChecked)
MOX_YCOCG_FWD(moxiBGRToYCoCg_Rev_8u16s_C3P3R, Mox8u, Mox16s, 3, kRev, kChecked)
MOX_YCOCG_FWD(moxiBGRToYCoCg_Rev_8u16s_C4P3R, Mox8u, Mox16s, 4, kRev, kChecked)
MOX_YCOCG_FWD(moxiSBGRToYCoCg_16s32s_C3P3R, Mox16s, Mox32s, 3, kPlain, kChecked)
MOX_YCOCG_FWD(moxiSBGRToYCoCg_16s32s_C4P3R, Mox16s, Mox32s, 4, kPlain, kUnchecked)
MOX_YCOCG_FWD(moxiSBGRToYCoCg_16s_C3P3R, Mox16s, Mox16s, 3, kPlain, kChecked)
MOX_YCOCG_FWD(moxiSBGRToYCoCg_16s_C4P3R, Mox16s, Mox16s, 4, kPlain, kChecked)
MOX_YCOCG_FWD(moxiSBGRToYCoCg_Rev_16s32s_C3P3R, Mox16s, Mox32s, 3, kRev, kChecked)
MOX_YCOCG_FWD(moxiSBGRToYCoCg_Rev_16s32s_C4P3R, Mox16s, Mox32s, 4, kRev, kUnchecked)
MOX_YCOCG_FWD(moxiSBGRToYCoCg_Rev_16s_C3P3R, Mox16s, Mox16s, 3, kRev16, kUnchecked)
MOX_YCOCG_FWD(moxiSBGRToYCoCg_Rev_16s_C4P3R, Mox16s, Mox16s, 4, kRev16, kUnchecked)

#undef MOX_YCOCG_FWD

}  // namespace impl
}  // namespace mox
