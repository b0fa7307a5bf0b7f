// Adaptive homogeneity-directed demosaic, 8-bit and 16-bit: argument checks, the two tilers and
// the strip dispatch. The per-pixel work is the pipeline of bayer/ahd_engine.h.
#include <algorithm>
#include <cstdint>

#include "bayer/ahd_engine.h"
#include "frame/impl.h"
#include "moxcc.h"

namespace mox::bayer {
namespace {

// AhdPhase of the image's top-left block, by MoxiCfaPattern (BGGR, RGGB, GBRG, GRBG).
constexpr int32_t kPhaseOfPattern[4] = {2, 0, 1, 3};

// The phase moves by XOR 3 one column to the right and by XOR 1 one row down.
inline int32_t PhaseAt(int32_t p0, int32_t r, int32_t c) {
  return p0 ^ ((c & 1) ? 3 : 0) ^ ((r & 1) ? 1 : 0);
}

template <typename T>
void DemosaicAhdStripDispatch(const uint8_t* src, intptr_t srcPitch, int32_t x, int32_t y,
                              int32_t w, int32_t h, uint8_t* dst, intptr_t dstPitch, uint8_t* work,
                              intptr_t workPitch, int32_t phase, int32_t maxX, int32_t maxY) {
  using Kernel = void (*)(const uint8_t*, intptr_t, int32_t, int32_t, int32_t, int32_t, uint8_t*,
                          intptr_t, uint8_t*, intptr_t, int32_t, int32_t);
  static constexpr Kernel kStrip[4] = {&DemosaicAhdKernel<T, 0, AhdSource::kMirrored>,
                                       &DemosaicAhdKernel<T, 1, AhdSource::kMirrored>,
                                       &DemosaicAhdKernel<T, 2, AhdSource::kMirrored>,
                                       &DemosaicAhdKernel<T, 3, AhdSource::kMirrored>};
  if (phase >= 0 && phase < 4)
    kStrip[phase](src, srcPitch, x, y, w, h, dst, dstPitch, work, workPitch, maxX, maxY);
}

// The clipped region and the interior rectangle before the tilers' own last steps.
struct AhdCut {
  int32_t x0, y0, w0, h0;
  int32_t ix, iy, iw, ih;
};

// Checks shared by both exports (null src or dst, image below 5x5, pattern), the clip, then the
// scratch: with a non-empty region a null work buffer or a row pitch below w0 + 6 samples in
// magnitude is refused before anything is written. `workStep` is the scratch row pitch in
// bytes as the kernels use it, `sampleBytes` the sample size.
template <typename T>
MoxResult AhdPrepare(const void* src, MoxImageRect rect, MoxImageSize size, const void* dst,
                     int cfaPattern, const void* work, intptr_t workStep, AhdCut* cut,
                     bool* empty) {
  if (src == nullptr || dst == nullptr) return moxErrNullPointer;
  if (size.width < 5 || size.height < 5) return moxErrBadSize;
  if (cfaPattern < 0 || cfaPattern > 3) return moxErrBadArgument;
  AhdCut k;
  k.x0 = std::max(rect.x, 0);
  k.y0 = std::max(rect.y, 0);
  k.w0 = std::min(rect.width, size.width - k.x0);
  k.h0 = std::min(rect.height, size.height - k.y0);
  *empty = k.w0 < 1 || k.h0 < 1;
  if (*empty) return moxOk;
  if (work == nullptr) return moxErrNullPointer;
  const int64_t step = workStep < 0 ? -static_cast<int64_t>(workStep) : workStep;
  if (step < (static_cast<int64_t>(k.w0) + 6) * static_cast<int64_t>(sizeof(T)))
    return moxErrBadPitch;
  const int32_t p0 = kPhaseOfPattern[cfaPattern];
  k.ix = std::max(k.x0, 5);
  k.iy = std::max(k.y0, 5);
  k.iw = std::min(size.width - 5, k.x0 + k.w0) - k.ix;
  k.ih = std::min(size.height - 5, k.y0 + k.h0) - k.iy;
  if (PhaseAt(p0, k.iy, k.ix) >= 2) {
    ++k.ix;
    --k.iw;
  }
  k.iw &= ~1;
  if (PhaseAt(p0, k.iy, k.ix) == 1) {
    ++k.iy;
    --k.ih;
  }
  k.ih &= ~1;
  *cut = k;
  return moxOk;
}

// One tile of either tiler: its destination lies (ty - y0) rows and 3 (tx - x0) samples after
// the region's, whatever the parity of the pitch.
template <typename T>
struct AhdTiles {
  const uint8_t* src;
  intptr_t srcPitch;
  uint8_t* dst;
  intptr_t dstPitch;
  uint8_t* work;
  intptr_t workPitch;
  int32_t p0, maxX, maxY, x0, y0;

  uint8_t* DstOf(int32_t tx, int32_t ty) const {
    return dst + (ty - y0) * dstPitch + 3 * static_cast<intptr_t>(sizeof(T)) * (tx - x0);
  }
  void Interior(int32_t x, int32_t y, int32_t w, int32_t h) const {
    DemosaicAhdKernel<T, 0, AhdSource::kDirect>(src, srcPitch, x, y, w, h, DstOf(x, y), dstPitch,
                                                work, workPitch, maxX, maxY);
  }
  void Strip(int32_t x, int32_t y, int32_t w, int32_t h) const {
    if (w < 1 || h < 1) return;
    DemosaicAhdStripDispatch<T>(src, srcPitch, x, y, w, h, DstOf(x, y), dstPitch, work, workPitch,
                                PhaseAt(p0, y, x), maxX, maxY);
  }
};

template <typename T>
AhdTiles<T> MakeTiles(const void* src, int srcPitch, void* dst, int dstPitch, void* work,
                      intptr_t workStep, int cfaPattern, MoxImageSize size, const AhdCut& k) {
  return {static_cast<const uint8_t*>(src),
          srcPitch,
          static_cast<uint8_t*>(dst),
          dstPitch,
          static_cast<uint8_t*>(work),
          workStep,
          kPhaseOfPattern[cfaPattern],
          size.width - 1,
          size.height - 1,
          k.x0,
          k.y0};
}

// 8-bit tiler: an empty interior is pinned inside the region, then the strips are formed
// directly; they never overlap.
MoxResult DemosaicAhdTiler8u(const Mox8u* src, MoxImageRect rect, MoxImageSize size, int srcPitch,
                             Mox8u* dst, int dstPitch, int cfaPattern, Mox8u* work, int workPitch) {
  AhdCut k;
  bool empty = false;
  const MoxResult rc =
      AhdPrepare<uint8_t>(src, rect, size, dst, cfaPattern, work, workPitch, &k, &empty);
  if (rc != moxOk || empty) return rc;
  k.ix = std::min(k.ix, k.x0 + k.w0);
  k.iy = std::min(k.iy, k.y0 + k.h0);
  k.iw = std::max(k.iw, 0);
  k.ih = std::max(k.ih, 0);
  const auto t =
      MakeTiles<uint8_t>(src, srcPitch, dst, dstPitch, work, workPitch, cfaPattern, size, k);
  if (k.iw > 0 && k.ih > 0) t.Interior(k.ix, k.iy, k.iw, k.ih);
  t.Strip(k.x0, k.y0, k.w0, k.iy - k.y0);
  t.Strip(k.x0, k.iy + k.ih, k.w0, k.y0 + k.h0 - (k.iy + k.ih));
  t.Strip(k.x0, k.iy, k.ix - k.x0, k.ih);
  t.Strip(k.ix + k.iw, k.iy, k.x0 + k.w0 - (k.ix + k.iw), k.ih);
  return moxOk;
}

// 16-bit tiler: the strips are clipped to the region; near an edge band they may overlap, and
// the later call decides the pixels. The scratch rows are an even number of bytes apart (an odd
// pitch rounds toward zero).
MoxResult DemosaicAhdTiler16u(const Mox16u* src, MoxImageRect rect, MoxImageSize size, int srcPitch,
                              Mox16u* dst, int dstPitch, int cfaPattern, Mox16u* work,
                              int workPitch) {
  const intptr_t workStep = static_cast<intptr_t>(workPitch / 2) * 2;
  AhdCut k;
  bool empty = false;
  const MoxResult rc =
      AhdPrepare<uint16_t>(src, rect, size, dst, cfaPattern, work, workStep, &k, &empty);
  if (rc != moxOk || empty) return rc;
  const auto t =
      MakeTiles<uint16_t>(src, srcPitch, dst, dstPitch, work, workStep, cfaPattern, size, k);
  if (k.iw > 0 && k.ih > 0) t.Interior(k.ix, k.iy, k.iw, k.ih);
  const int32_t xEnd = k.x0 + k.w0, yEnd = k.y0 + k.h0;
  t.Strip(k.x0, k.y0, k.w0, std::min(k.iy, yEnd) - k.y0);
  const int32_t b = std::max(k.iy + k.ih, k.y0);
  t.Strip(k.x0, b, k.w0, yEnd - b);
  if (k.ih > 0) {
    t.Strip(k.x0, k.iy, std::min(k.ix, xEnd) - k.x0, k.ih);
    const int32_t r = std::max(k.ix + k.iw, k.x0);
    t.Strip(r, k.iy, xEnd - r, k.ih);
  }
  return moxOk;
}

}  // namespace
}  // namespace mox::bayer

namespace mox::impl {

MoxResult moxiDemosaicAHD_8u_C1C3R(const Mox8u* src, MoxImageRect regionRect,
                                   MoxImageSize imageSize, int srcPitch, Mox8u* dst, int dstPitch,
                                   MoxiCfaPattern cfaPattern, Mox8u* work, int workPitch) {
  return bayer::DemosaicAhdTiler8u(src, regionRect, imageSize, srcPitch, dst, dstPitch,
                                   static_cast<int>(cfaPattern), work, workPitch);
}

MoxResult moxiDemosaicAHD_16u_C1C3R(const Mox16u* src, MoxImageRect regionRect,
                                    MoxImageSize imageSize, int srcPitch, Mox16u* dst, int dstPitch,
                                    MoxiCfaPattern cfaPattern, Mox16u* work, int workPitch) {
  return bayer::DemosaicAhdTiler16u(src, regionRect, imageSize, srcPitch, dst, dstPitch,
                                    static_cast<int>(cfaPattern), work, workPitch);
}

}  // namespace mox::impl
