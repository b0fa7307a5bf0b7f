// Planar YCbCr 4:1:1 (one Cb and one Cr sample per 4 pixels) to BGR: interleaved 8-bit C3 / C4
// and packed 16-bit BGR 5-5-5 / 5-6-5 words (no dither).
//
// Pixel x of a row of width w takes chroma sample floor(x/4); the incomplete last group
// (x >= WholeBlocks<4>(w)) takes the last complete group's sample, floor(w/4) - 1.
//   C3 / C4: [0, WholeBlocks<4>(w)) rounded Q13 with the alternate values (9536, 3203), negated-
//            constant G; the incomplete group in the same vector form when it has 3 pixels,
//            else in the rounded Q16 form with the 4:1:1 values (76294, 25625).
//   16-bit:  [0, WholeBlocks<4>(w)) rounded Q13 main values, subtracted-product G; the incomplete
//            group in the rounded Q16 main form. Then each pixel is packed into one word.
#include <cstddef>
#include <cstring>

#include "common/checks.h"
#include "frame/impl.h"
#include "lumachroma/decode16/packed16_forms.h"
#include "lumachroma/decode8/dec_forms.h"

namespace mox {
namespace {

using dec::DstC3;
using dec::DstC4;
using dec::Luma;
using dec::Order;
using dec::Round;

struct Src411 {
  const uint8_t* y;
  const uint8_t* cb;
  const uint8_t* cr;
  // 8 pixels at x (a multiple of 4): chroma samples x/4 and x/4 + 1, each over 4 lanes.
  dec::Lanes Load8(ptrdiff_t x) const {
    const int8_t z = -128;
    const __m128i rep = _mm_setr_epi8(0, z, 0, z, 0, z, 0, z, 1, z, 1, z, 1, z, 1, z);
    dec::Lanes l;
    l.y = simd::Load8Lanes(y + x);
    l.u = _mm_shuffle_epi8(simd::Load2(cb + (x >> 2)), rep);
    l.v = _mm_shuffle_epi8(simd::Load2(cr + (x >> 2)), rep);
    return l;
  }
};

// Packed 16-bit destination, rows at byte offsets (odd addresses allowed): the plain BGR
// 5-5-5 or 5-6-5 fields (kFmt) of the packed 16-bit decoders (packed16::Packer).
template <packed16::Format kFmt>
struct Dst16 {
  uint8_t* p;
  static constexpr int kStageBytes = 16;
  using Packer = packed16::Packer<kFmt, packed16::Dither::kNone>;
  // The packer of the plain fields does not depend on the row.
  static Packer Pack() { return Packer(Order::kBgr, 0); }
  void store(ptrdiff_t x, const dec::Rgb16& c) const {
    simd::Store16(p + 2 * x, Pack().Pack8Sums(c.r, c.g, c.b));
  }
  void put(ptrdiff_t x, uint8_t R, uint8_t G, uint8_t B) const {
    simd::StoreElem<uint16_t>(p + 2 * x, Pack().Pixel(packed16::Rgb{R, G, B}, x));
  }
  Dst16 stage(uint8_t* buf) const { return Dst16{buf}; }
  void unstage(ptrdiff_t x, int n, const uint8_t* buf) const { std::memcpy(p + 2 * x, buf, 2 * n); }
};

// n (1..4) pixels at x in the vector form, all with chroma sample g, staged through a block.
template <class Form, class Dst>
inline void VecGroup(const Src411& s, const Dst& d, ptrdiff_t x, int n, int g,
                     const dec::VecK& vk) {
  alignas(16) uint8_t dbuf[Dst::kStageBytes];
  const dec::Lanes l{simd::WidenLo(simd::LoadPartial(s.y + x, size_t(n))), simd::Set16(s.cb[g]),
                     simd::Set16(s.cr[g])};
  const Dst td = d.stage(dbuf);
  td.store(0, Form::Run(l, vk));
  d.unstage(x, n, dbuf);
}

// Vector zone [0, WholeBlocks<4>(w)): blocks of 8, then one group of 4.
template <class Form, class Dst>
inline void VecGroups(const Src411& s, const Dst& d, int w, const dec::VecK& vk) {
  const int groupEnd = WholeBlocks<4>(w);
  ptrdiff_t x = 0;
  for (; x + 8 <= groupEnd; x += 8) d.store(x, Form::Run(s.Load8(x), vk));
  if (x < groupEnd) VecGroup<Form>(s, d, x, 4, x >> 2, vk);
}

// Scalar pixels x0..w-1 with chroma sample g.
template <class Dst>
inline void ScalarTail(const Src411& s, const Dst& d, int x0, int w, int g, const DecCoeff& k) {
  for (ptrdiff_t x = x0; x < w; ++x) {
    uint8_t R, G, B;
    dec::ScalarQ16<Luma::Offset16, Round::kNearest>(s.y[x], s.cb[g], s.cr[g], k, R, G, B);
    d.put(x, R, G, B);
  }
}

inline Src411 SrcAt(const Mox8u* const src[3], const int srcPitch[3], int y) {
  return Src411{RowAt(src[0], y, srcPitch[0]), RowAt(src[1], y, srcPitch[1]),
                RowAt(src[2], y, srcPitch[2])};
}

// To three bytes per pixel, or four with the fourth byte alpha (Dst).
template <class Dst>
void YCbCr411ToBGRDriver(const Mox8u* const src[3], const int srcPitch[3], Mox8u* dst, int dstPitch,
                         int w, int h, Mox8u alpha) {
  const dec::VecK vk = dec::MakeVecK(CoeffYCbCr601::kQ13Alt);
  const int groupEnd = WholeBlocks<4>(w), last = (w >> 2) - 1;
  for (int y = 0; y < h; ++y) {
    const Src411 s = SrcAt(src, srcPitch, y);
    const Dst d = Dst::At(RowAt(dst, y, dstPitch), alpha);
    VecGroups<dec::FormQ13RoundNeg>(s, d, w, vk);
    if ((w & 3) == 3) {
      VecGroup<dec::FormQ13RoundNeg>(s, d, groupEnd, 3, last, vk);
    } else {
      ScalarTail(s, d, groupEnd, w, last, CoeffYCbCr601::kQ16_411);
    }
  }
}

template <packed16::Format kFmt>
void YCbCr411ToBGR16Driver(const Mox8u* const src[3], const int srcPitch[3], Mox16u* dst,
                           int dstPitch, int w, int h) {
  const dec::VecK vk = dec::MakeVecK(CoeffYCbCr601::kQ13);
  uint8_t* const base = reinterpret_cast<uint8_t*>(dst);
  for (int y = 0; y < h; ++y) {
    const Src411 s = SrcAt(src, srcPitch, y);
    const Dst16<kFmt> d{RowAt(base, y, dstPitch)};
    VecGroups<dec::FormQ13RoundSub>(s, d, w, vk);
    ScalarTail(s, d, WholeBlocks<4>(w), w, (w >> 2) - 1, CoeffYCbCr601::kQ16);
  }
}

void YCbCr411ToBGRDriver_8u_P3C3(const Mox8u* const src[3], const int srcPitch[3], Mox8u* dst,
                                 int dstPitch, int w, int h) {
  YCbCr411ToBGRDriver<DstC3<Order::kBgr>>(src, srcPitch, dst, dstPitch, w, h, 0);
}
void YCbCr411ToBGRDriver_8u_P3C4(const Mox8u* const src[3], const int srcPitch[3], Mox8u* dst,
                                 int dstPitch, int w, int h, Mox8u alpha) {
  YCbCr411ToBGRDriver<DstC4<Order::kBgr>>(src, srcPitch, dst, dstPitch, w, h, alpha);
}
void YCbCr411ToBGR555Driver_8u16u_P3C3(const Mox8u* const src[3], const int srcPitch[3],
                                       Mox16u* dst, int dstPitch, int w, int h) {
  YCbCr411ToBGR16Driver<packed16::Format::F555>(src, srcPitch, dst, dstPitch, w, h);
}
void YCbCr411ToBGR565Driver_8u16u_P3C3(const Mox8u* const src[3], const int srcPitch[3],
                                       Mox16u* dst, int dstPitch, int w, int h) {
  YCbCr411ToBGR16Driver<packed16::Format::F565>(src, srcPitch, dst, dstPitch, w, h);
}

}  // namespace
}  // namespace mox

using namespace mox;

MoxResult mox::impl::moxiYCbCr411ToBGR_8u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                Mox8u* dst, int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), PlanesCheck(src, 3), NullCheck(srcPitch),
                                 SizeCheck(regionSize, 4, 1)))
    return r;
  YCbCr411ToBGRDriver_8u_P3C3(src, srcPitch, dst, dstPitch, regionSize.width, regionSize.height);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr411ToBGR_8u_P3C4R(const Mox8u* const src[3], const int srcPitch[3],
                                                Mox8u* dst, int dstPitch, MoxImageSize regionSize,
                                                Mox8u alpha) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), PlanesCheck(src, 3), NullCheck(srcPitch),
                                 SizeCheck(regionSize, 4, 1)))
    return r;
  YCbCr411ToBGRDriver_8u_P3C4(src, srcPitch, dst, dstPitch, regionSize.width, regionSize.height,
                              alpha);
  return moxOk;
}

MoxResult mox::impl::moxiYCbCr411ToBGR555_8u16u_P3C3R(const Mox8u* const src[3],
                                                      const int srcPitch[3], Mox16u* dst,
                                                      int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), PlanesCheck(src, 3), NullCheck(srcPitch),
                                 SizeCheck(regionSize, 4, 1)))
    return r;
  YCbCr411ToBGR555Driver_8u16u_P3C3(src, srcPitch, dst, dstPitch, regionSize.width,
                                    regionSize.height);
  return MultipleResult(regionSize, 4, 1);
}

MoxResult mox::impl::moxiYCbCr411ToBGR565_8u16u_P3C3R(const Mox8u* const src[3],
                                                      const int srcPitch[3], Mox16u* dst,
                                                      int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), PlanesCheck(src, 3), NullCheck(srcPitch),
                                 SizeCheck(regionSize, 4, 1)))
    return r;
  YCbCr411ToBGR565Driver_8u16u_P3C3(src, srcPitch, dst, dstPitch, regionSize.width,
                                    regionSize.height);
  return MultipleResult(regionSize, 4, 1);
}
