// The BT.709 gamma exports: 8-bit by table, 16-bit by the double-precision curve per sample or,
// for larger images, through a per-call table of all 65536 results, float over a caller's range.
#include <cstddef>
#include <cstdint>

#include "common/checks.h"
#include "common/rows.h"
#include "frame/impl.h"
#include "tone/gamma_curves.h"
#include "tone/gamma_tables.h"
#include "tone/scratch.h"

namespace mox {
namespace {

// The operands of one call after its checks: one interleaved plane or three planes.
template <class T>
struct GammaImage {
  const T* src[3];
  T* dst[3];
  int planeCount;
  int srcPitch, dstPitch;  // bytes, positive
  int width, height;
};

template <class T>
GammaImage<T> PackedImage(const T* src, int srcPitch, T* dst, int dstPitch, MoxImageSize size) {
  return GammaImage<T>{{src}, {dst}, 1, srcPitch, dstPitch, size.width, size.height};
}
template <class T>
GammaImage<T> PlanarImage(const T* const* src, int srcPitch, T* const* dst, int dstPitch,
                          MoxImageSize size) {
  return GammaImage<T>{{src[0], src[1], src[2]},
                       {dst[0], dst[1], dst[2]},
                       3,
                       srcPitch,
                       dstPitch,
                       size.width,
                       size.height};
}

// The checks of every gamma export after the float range: pointers, size, pitches.
template <class T>
MoxResult CheckPacked(const T* src, int srcPitch, T* dst, int dstPitch, MoxImageSize size) {
  return FirstFailure(NullCheck(src, dst), SizeCheck(size, 1, 1), PitchCheck(srcPitch, dstPitch));
}
template <class T>
MoxResult CheckPlanar(const T* const* src, int srcPitch, T* const* dst, int dstPitch,
                      MoxImageSize size) {
  return FirstFailure(NullCheck(src, dst), PlanesCheck(src, 3), PlanesCheck(dst, 3),
                      SizeCheck(size, 1, 1), PitchCheck(srcPitch, dstPitch));
}

// Per-sample forms.
template <class Table>
struct TableLookup {
  const Table* table;
  Table operator()(unsigned v) const { return table[v]; }
};
template <bool kForward>
struct Curve16 {
  uint16_t operator()(uint16_t v) const { return Gamma16<kForward>(v); }
};

// One row: channels 0..2 of `pixels` pixels of kStride elements, in order, each sample read
// before its result is written (so src == dst converts in place). kStride 1 is one plane's
// row, 3 an interleaved RGB row (one run of 3 * pixels samples), 4 a four-channel row whose
// fourth element is neither read nor written.
template <int kStride, class T, class Form>
void GammaRow(const T* src, T* dst, ptrdiff_t pixels, const Form& form) {
  // Blocks of eight samples are all read before any is written, which lets the lookups of a
  // block overlap; a sample is still read before its own result is written.
  constexpr int kBlock = 8;
  if (kStride == 4) {
    ptrdiff_t x = 0;
    for (; x + 2 <= pixels; x += 2) {
      T v[6];
      for (int j = 0; j < 6; ++j) v[j] = static_cast<T>(form(src[4 * x + (j / 3) * 4 + j % 3]));
      for (int j = 0; j < 6; ++j) dst[4 * x + (j / 3) * 4 + j % 3] = v[j];
    }
    for (; x < pixels; ++x) {
      for (int c = 0; c < 3; ++c) dst[4 * x + c] = static_cast<T>(form(src[4 * x + c]));
    }
  } else {
    const ptrdiff_t n = pixels * kStride;
    ptrdiff_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
      T v[kBlock];
      for (int j = 0; j < kBlock; ++j) v[j] = static_cast<T>(form(src[i + j]));
      for (int j = 0; j < kBlock; ++j) dst[i + j] = v[j];
    }
    for (; i < n; ++i) dst[i] = static_cast<T>(form(src[i]));
  }
}

// Rows top to bottom, stepped by the byte pitch; three planes one after the other.
template <int kStride, class T, class Form>
void GammaDriver(const GammaImage<T>& im, const Form& form) {
  for (int k = 0; k < im.planeCount; ++k) {
    for (int y = 0; y < im.height; ++y) {
      GammaRow<kStride>(ByteRowAt(im.src[k], y, im.srcPitch), ByteRowAt(im.dst[k], y, im.dstPitch),
                        im.width, form);
    }
  }
}

template <bool kForward, int kStride>
MoxResult GammaApply(const GammaImage<uint8_t>& im) {
  if (kForward) {
    GammaDriver<kStride>(im, TableLookup<int32_t>{GammaFwdTable8u});
  } else {
    GammaDriver<kStride>(im, TableLookup<uint8_t>{GammaInvTable8u});
  }
  return moxOk;
}

// Images of at most 65536 samples are converted sample by sample; larger ones through a table
// of all 65536 results (the same values), allocated for the call.
constexpr int64_t kDirectSamples16 = 65536;

template <bool kForward, int kStride>
MoxResult GammaApply(const GammaImage<uint16_t>& im) {
  const int64_t samples = int64_t{3} * im.width * im.height;
  if (samples <= kDirectSamples16) {
    GammaDriver<kStride>(im, Curve16<kForward>{});
    return moxOk;
  }
  ScratchBlock table(Malloc16(65536));
  if (!table) return moxErrNoMemory;
  uint16_t* entries = table.as<uint16_t>();
  for (int v = 0; v < 65536; ++v) entries[v] = Gamma16<kForward>(static_cast<uint16_t>(v));
  GammaDriver<kStride>(im, TableLookup<uint16_t>{entries});
  return moxOk;
}

template <bool kForward, int kStride, class T>
MoxResult GammaPacked(const T* src, int srcPitch, T* dst, int dstPitch, MoxImageSize size) {
  if (MoxResult r = CheckPacked(src, srcPitch, dst, dstPitch, size)) return r;
  return GammaApply<kForward, kStride>(PackedImage(src, srcPitch, dst, dstPitch, size));
}
template <bool kForward, class T>
MoxResult GammaPlanar(const T* const* src, int srcPitch, T* const* dst, int dstPitch,
                      MoxImageSize size) {
  if (MoxResult r = CheckPlanar(src, srcPitch, dst, dstPitch, size)) return r;
  return GammaApply<kForward, 1>(PlanarImage(src, srcPitch, dst, dstPitch, size));
}

// Float forms: the range is checked before everything else; a NaN difference passes.
bool EmptyRange(float rangeMin, float rangeMax) {
  const float d = rangeMax - rangeMin;
  return 0.0f >= d;
}

template <bool kForward, int kStride>
MoxResult GammaPacked32f(const float* src, int srcPitch, float* dst, int dstPitch,
                         MoxImageSize size, float rangeMin, float rangeMax) {
  if (EmptyRange(rangeMin, rangeMax)) return moxErrEmptyRange;
  if (MoxResult r = CheckPacked(src, srcPitch, dst, dstPitch, size)) return r;
  GammaDriver<kStride>(PackedImage(src, srcPitch, dst, dstPitch, size),
                       GammaFloat<kForward>(rangeMin, rangeMax - rangeMin));
  return moxOk;
}
template <bool kForward>
MoxResult GammaPlanar32f(const float* const* src, int srcPitch, float* const* dst, int dstPitch,
                         MoxImageSize size, float rangeMin, float rangeMax) {
  if (EmptyRange(rangeMin, rangeMax)) return moxErrEmptyRange;
  if (MoxResult r = CheckPlanar(src, srcPitch, dst, dstPitch, size)) return r;
  GammaDriver<1>(PlanarImage(src, srcPitch, dst, dstPitch, size),
                 GammaFloat<kForward>(rangeMin, rangeMax - rangeMin));
  return moxOk;
}

}  // namespace
}  // namespace mox

// The six layouts of one direction and integer type; in-place forms pass their operand twice.
#define MOX_GAMMA_EXPORTS(Dir, kForward, t, T)                                              \
  MoxResult mox::impl::moxiGamma##Dir##_##t##_C3R(const T* src, int srcPitch, T* dst,       \
                                                  int dstPitch, MoxImageSize regionSize) {  \
    return GammaPacked<kForward, 3>(src, srcPitch, dst, dstPitch, regionSize);              \
  }                                                                                         \
  MoxResult mox::impl::moxiGamma##Dir##_##t##_C3IR(T* srcDst, int srcDstPitch,              \
                                                   MoxImageSize regionSize) {               \
    return GammaPacked<kForward, 3>(srcDst, srcDstPitch, srcDst, srcDstPitch, regionSize);  \
  }                                                                                         \
  MoxResult mox::impl::moxiGamma##Dir##_##t##_AC4R(const T* src, int srcPitch, T* dst,      \
                                                   int dstPitch, MoxImageSize regionSize) { \
    return GammaPacked<kForward, 4>(src, srcPitch, dst, dstPitch, regionSize);              \
  }                                                                                         \
  MoxResult mox::impl::moxiGamma##Dir##_##t##_AC4IR(T* srcDst, int srcDstPitch,             \
                                                    MoxImageSize regionSize) {              \
    return GammaPacked<kForward, 4>(srcDst, srcDstPitch, srcDst, srcDstPitch, regionSize);  \
  }                                                                                         \
  MoxResult mox::impl::moxiGamma##Dir##_##t##_P3R(const T* const src[3], int srcPitch,      \
                                                  T* const dst[3], int dstPitch,            \
                                                  MoxImageSize regionSize) {                \
    return GammaPlanar<kForward>(src, srcPitch, dst, dstPitch, regionSize);                 \
  }                                                                                         \
  MoxResult mox::impl::moxiGamma##Dir##_##t##_IP3R(T* const srcDst[3], int srcDstPitch,     \
                                                   MoxImageSize regionSize) {               \
    return GammaPlanar<kForward>(srcDst, srcDstPitch, srcDst, srcDstPitch, regionSize);     \
  }

#define MOX_GAMMA_EXPORTS_32F(Dir, kForward)                                                       \
  MoxResult mox::impl::moxiGamma##Dir##_32f_C3R(const Mox32f* src, int srcPitch, Mox32f* dst,      \
                                                int dstPitch, MoxImageSize regionSize,             \
                                                Mox32f rangeMin, Mox32f rangeMax) {                \
    return GammaPacked32f<kForward, 3>(src, srcPitch, dst, dstPitch, regionSize, rangeMin,         \
                                       rangeMax);                                                  \
  }                                                                                                \
  MoxResult mox::impl::moxiGamma##Dir##_32f_C3IR(Mox32f* srcDst, int srcDstPitch,                  \
                                                 MoxImageSize regionSize, Mox32f rangeMin,         \
                                                 Mox32f rangeMax) {                                \
    return GammaPacked32f<kForward, 3>(srcDst, srcDstPitch, srcDst, srcDstPitch, regionSize,       \
                                       rangeMin, rangeMax);                                        \
  }                                                                                                \
  MoxResult mox::impl::moxiGamma##Dir##_32f_AC4R(const Mox32f* src, int srcPitch, Mox32f* dst,     \
                                                 int dstPitch, MoxImageSize regionSize,            \
                                                 Mox32f rangeMin, Mox32f rangeMax) {               \
    return GammaPacked32f<kForward, 4>(src, srcPitch, dst, dstPitch, regionSize, rangeMin,         \
                                       rangeMax);                                                  \
  }                                                                                                \
  MoxResult mox::impl::moxiGamma##Dir##_32f_AC4IR(Mox32f* srcDst, int srcDstPitch,                 \
                                                  MoxImageSize regionSize, Mox32f rangeMin,        \
                                                  Mox32f rangeMax) {                               \
    return GammaPacked32f<kForward, 4>(srcDst, srcDstPitch, srcDst, srcDstPitch, regionSize,       \
                                       rangeMin, rangeMax);                                        \
  }                                                                                                \
  MoxResult mox::impl::moxiGamma##Dir##_32f_P3R(                                                   \
      const Mox32f* const src[3], int srcPitch, Mox32f* const dst[3], int dstPitch,                \
      MoxImageSize regionSize, Mox32f rangeMin, Mox32f rangeMax) {                                 \
    return GammaPlanar32f<kForward>(src, srcPitch, dst, dstPitch, regionSize, rangeMin, rangeMax); \
  }                                                                                                \
  MoxResult mox::impl::moxiGamma##Dir##_32f_IP3R(Mox32f* const srcDst[3], int srcDstPitch,         \
                                                 MoxImageSize regionSize, Mox32f rangeMin,         \
                                                 Mox32f rangeMax) {                                \
    return GammaPlanar32f<kForward>(srcDst, srcDstPitch, srcDst, srcDstPitch, regionSize,          \
                                    rangeMin, rangeMax);                                           \
  }

MOX_GAMMA_EXPORTS(Fwd, true, 8u, Mox8u)
MOX_GAMMA_EXPORTS(Inv, false, 8u, Mox8u)
MOX_GAMMA_EXPORTS(Fwd, true, 16u, Mox16u)
MOX_GAMMA_EXPORTS(Inv, false, 16u, Mox16u)
MOX_GAMMA_EXPORTS_32F(Fwd, true)
MOX_GAMMA_EXPORTS_32F(Inv, false)
