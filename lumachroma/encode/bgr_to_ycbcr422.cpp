// BGR to YCbCr 4:2:2 (BT.601 set): three- or four-byte BGR pixels to packed Y0 Cb Y1 Cr rows or
// to three planes. Every row goes through the Q15 luma / Q6 chroma row kernel of
// enc422_kernels.h: 16-pixel blocks over the first w - w mod 32 pixels, one 8-pixel block when
// w mod 16 >= 8, Q16 pairs (chroma offset 128.125) and an odd last pixel with Q16 luma (plus, in
// the packed layout, a Cb byte from that pixel alone). Odd widths return moxOk.
#include <cstddef>
#include <cstdint>

#include "common/checks.h"
#include "common/rows.h"
#include "frame/impl.h"
#include "lumachroma/encode/enc422_kernels.h"
#include "lumachroma/encode/enc_rows.h"

namespace mox {
namespace {

using namespace enc422;

template <class Src>
void BGRToYCbCr422PackedDriver(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch,
                               int width, int height) {
  for (int y = 0; y < height; ++y)
    YCbCr422Q15Row(Src{RowAt(src, y, srcPitch)}, PackedYCbCrDst{RowAt(dst, y, dstPitch)}, width);
}

template <class Src>
void BGRToYCbCr422PlanarDriver(const uint8_t* src, int srcPitch, uint8_t* const dst[3],
                               const int dstPitch[3], int width, int height) {
  enc::ForEachPlanarRow(src, srcPitch, dst, dstPitch, height,
                        [width](const uint8_t* s, uint8_t* y, uint8_t* cb, uint8_t* cr) {
                          YCbCr422Q15Row(Src{s}, PlanarYCbCrDst{y, cb, cr}, width);
                        });
}

// The four image routines: one per source stride and output layout.
constexpr auto BGRToYCbCr422Driver_8u_C3C2 = BGRToYCbCr422PackedDriver<SrcBGR>;
constexpr auto BGRToYCbCr422Driver_8u_AC4C2 = BGRToYCbCr422PackedDriver<SrcBGRA>;
constexpr auto BGRToYCbCr422Driver_8u_C3P3 = BGRToYCbCr422PlanarDriver<SrcBGR>;
constexpr auto BGRToYCbCr422Driver_8u_AC4P3 = BGRToYCbCr422PlanarDriver<SrcBGRA>;

using PackedDriver = void (*)(const uint8_t*, int, uint8_t*, int, int, int);
using PlanarDriver = void (*)(const uint8_t*, int, uint8_t* const*, const int*, int, int);

template <PackedDriver kDriver>
MoxResult ToPacked(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch, MoxImageSize size) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck(size, 2, 1))) return r;
  kDriver(src, srcPitch, dst, dstPitch, size.width, size.height);
  return moxOk;
}

template <PlanarDriver kDriver>
MoxResult ToPlanar(const Mox8u* src, int srcPitch, Mox8u* const dst[3], const int dstPitch[3],
                   MoxImageSize size) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), PlanesCheck(dst, 3), NullCheck(dstPitch),
                                 SizeCheck(size, 2, 1)))
    return r;
  kDriver(src, srcPitch, dst, dstPitch, size.width, size.height);
  return moxOk;
}

}  // namespace
}  // namespace mox

MoxResult mox::impl::moxiBGRToYCbCr422_8u_C3C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize) {
  return ToPacked<BGRToYCbCr422Driver_8u_C3C2>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiBGRToYCbCr422_8u_AC4C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                 int dstPitch, MoxImageSize regionSize) {
  return ToPacked<BGRToYCbCr422Driver_8u_AC4C2>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiBGRToYCbCr422_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                                const int dstPitch[3], MoxImageSize regionSize) {
  return ToPlanar<BGRToYCbCr422Driver_8u_C3P3>(src, srcPitch, dst, dstPitch, regionSize);
}

MoxResult mox::impl::moxiBGRToYCbCr422_8u_AC4P3R(const Mox8u* src, int srcPitch,
                                                 Mox8u* const dst[3], const int dstPitch[3],
                                                 MoxImageSize regionSize) {
  return ToPlanar<BGRToYCbCr422Driver_8u_AC4P3>(src, srcPitch, dst, dstPitch, regionSize);
}
