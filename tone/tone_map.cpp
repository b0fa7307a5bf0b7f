// Tone mapping of single-channel float images to 8 bits: by the region's maximum (linear) or by
// twice its mean (mean), one factor per call.
#include <emmintrin.h>
#include <tmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/checks.h"
#include "common/float_simd.h"
#include "common/rows.h"
#include "common/simd.h"
#include "frame/impl.h"
#include "tone/image_stats.h"

namespace mox {
namespace {

using namespace simd;

// Reference values not above the smallest normal float leave no usable factor.
constexpr float kThreshold32f = 0x1p-126f;  // 1.17549435e-38
constexpr double kThreshold64f = 0x1p-126;

// The per-element forms, in float (F = float) or, for references so small that the float factor
// overflows, in double. Linear: the low 8 bits of the product truncated to int32 (NaN and
// products outside the int32 range write 0). Mean: the product truncated and clamped to 0..255
// (NaN writes 0, products of 255 and more write 255).
template <class F>
struct LinearScalar {
  static constexpr bool kBlocks = false;
  F s;
  uint8_t operator()(float x) const {
    return static_cast<uint8_t>(TruncToI32(static_cast<F>(x) * s));
  }
};
template <class F>
struct MeanScalar {
  static constexpr bool kBlocks = false;
  F s;
  uint8_t operator()(float x) const {
    const F p = static_cast<F>(x) * s;
    if (!(p >= F{1})) return 0;  // below 1, and NaN
    if (p >= F{255}) return 255;
    return static_cast<uint8_t>(TruncToI32(p));
  }
};

// The float forms with their blocks of sixteen elements.
struct LinearForm : LinearScalar<float> {
  static constexpr bool kBlocks = true;
  __m128 factor;
  explicit LinearForm(float f) : LinearScalar<float>{f}, factor(_mm_set1_ps(f)) {}
  // Sixteen products to sixteen bytes: truncate, keep the low byte of each lane.
  __m128i Block(const float* p) const {
    static constexpr ByteMask kLow[4] = {
        {0, 4, 8, 12, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128},
        {-128, -128, -128, -128, 0, 4, 8, 12, -128, -128, -128, -128, -128, -128, -128, -128},
        {-128, -128, -128, -128, -128, -128, -128, -128, 0, 4, 8, 12, -128, -128, -128, -128},
        {-128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, 0, 4, 8, 12}};
    __m128i out = Zero();
    for (int k = 0; k < 4; ++k) {
      const __m128i t = _mm_cvttps_epi32(_mm_mul_ps(LoadF4(p + 4 * k), factor));
      out = _mm_or_si128(out, Shuffle(t, kLow[k]));
    }
    return out;
  }
};

struct MeanForm : MeanScalar<float> {
  static constexpr bool kBlocks = true;
  __m128 factor;
  explicit MeanForm(float f) : MeanScalar<float>{f}, factor(_mm_set1_ps(f)) {}
  // Sixteen products to sixteen bytes: min(255, p) keeps NaN (it then truncates to the integer
  // indefinite and saturates to 0) and brings large products into range; the signed and
  // unsigned saturating packs clamp to 0..255.
  __m128i Block(const float* p) const {
    const __m128 top = _mm_set1_ps(255.0f);
    __m128i t[4];
    for (int k = 0; k < 4; ++k) {
      t[k] = _mm_cvttps_epi32(_mm_min_ps(top, _mm_mul_ps(LoadF4(p + 4 * k), factor)));
    }
    return _mm_packus_epi16(_mm_packs_epi32(t[0], t[1]), _mm_packs_epi32(t[2], t[3]));
  }
};

inline bool Overlap(const float* src, const uint8_t* dst, ptrdiff_t n) {
  const uintptr_t s = reinterpret_cast<uintptr_t>(src), d = reinterpret_cast<uintptr_t>(dst);
  return s < d + static_cast<uintptr_t>(n) && d < s + 4 * static_cast<uintptr_t>(n);
}

// Two elements at a time, both read before either is written, in increasing order: the order
// for rows whose source and destination overlap.
template <class Form>
void ToneMapPairsRow(const float* src, uint8_t* dst, ptrdiff_t n, const Form& form) {
  ptrdiff_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const float a = LoadElem<float>(src + i), b = LoadElem<float>(src + i + 1);
    dst[i] = form(a);
    dst[i + 1] = form(b);
  }
  if (i < n) dst[i] = form(LoadElem<float>(src + i));
}

// Separate rows of more than 6 elements: single elements up to the destination's 16-byte
// boundary, blocks of 16 with one aligned store each, then single elements.
template <class Form>
void ToneMapBlocksRow(const float* src, uint8_t* dst, ptrdiff_t n, const Form& form) {
  ptrdiff_t i = 0;
  const ptrdiff_t head = (16 - (reinterpret_cast<uintptr_t>(dst) & 15)) & 15;
  if (n - head >= 16) {
    for (; i < head; ++i) dst[i] = form(LoadElem<float>(src + i));
    for (; i + 16 <= n; i += 16) Store16<kAligned>(dst + i, form.Block(src + i));
  }
  for (; i < n; ++i) dst[i] = form(LoadElem<float>(src + i));
}

// The float forms take blocks where they can; the double-precision forms, short rows and rows
// whose source and destination overlap go by pairs.
template <class Form>
void ToneMapDriver(const float* src, int srcPitch, uint8_t* dst, int dstPitch, MoxImageSize size,
                   const Form& form) {
  for (int y = 0; y < size.height; ++y) {
    const float* s = ByteRowAt(src, y, srcPitch);
    uint8_t* d = RowAt(dst, y, dstPitch);
    const ptrdiff_t n = size.width;
    if constexpr (Form::kBlocks) {
      if (n > 6 && !Overlap(s, d, n)) {
        ToneMapBlocksRow(s, d, n, form);
        continue;
      }
    }
    ToneMapPairsRow(s, d, n, form);
  }
}

MoxResult CheckToneMap(const float* src, const uint8_t* dst, MoxImageSize size) {
  return FirstFailure(NullCheck(src), NullCheck(dst), SizeCheck(size, 1, 1));
}

}  // namespace
}  // namespace mox

MoxResult mox::impl::moxiToneMapLinear_32f8u_C1R(const Mox32f* src, int srcPitch, Mox8u* dst,
                                                 int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = CheckToneMap(src, dst, regionSize)) return r;
  float m = 0.0f;
  ImageMax32f(src, srcPitch, regionSize.width, regionSize.height, &m);
  if (m < 0.0f) return moxWarnNothingWritten;
  if (!(m > kThreshold32f)) {
    return ImageFill8u(0, dst, dstPitch, regionSize.width, regionSize.height);
  }
  const float s = 255.0f / m;
  if (std::isinf(s)) {
    ToneMapDriver(src, srcPitch, dst, dstPitch, regionSize,
                  LinearScalar<double>{255.0 / static_cast<double>(m)});
  } else {
    ToneMapDriver(src, srcPitch, dst, dstPitch, regionSize, LinearForm(s));
  }
  return moxOk;
}

MoxResult mox::impl::moxiToneMapMean_32f8u_C1R(const Mox32f* src, int srcPitch, Mox8u* dst,
                                               int dstPitch, MoxImageSize regionSize) {
  if (MoxResult r = CheckToneMap(src, dst, regionSize)) return r;
  double mean = 0.0;
  ImageMean32f(src, srcPitch, regionSize.width, regionSize.height, &mean, 1);
  const double m = mean + mean;
  if (m < 0.0) return moxWarnNothingWritten;
  if (!(m > kThreshold64f)) {
    ImageFill8u(0, dst, dstPitch, regionSize.width, regionSize.height);
    return moxOk;
  }
  const double factor = 255.0 / m;
  const float s = CurrentToF32(factor);
  if (std::isinf(s)) {
    ToneMapDriver(src, srcPitch, dst, dstPitch, regionSize, MeanScalar<double>{factor});
  } else {
    ToneMapDriver(src, srcPitch, dst, dstPitch, regionSize, MeanForm(s));
  }
  return moxOk;
}
