// The BT.709 gamma exports: 8-bit by table, 16-bit by the double-precision curve per sample or,
// for larger images, through a per-call table of all 65536 results, float over a caller's range
// (under round-to-nearest with the checked fast power of common/fast_pow.h, otherwise with pow).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/checks.h"
#include "common/fast_pow.h"
#include "common/rows.h"
#include "common/simd.h"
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
template <GammaDirection D>
struct Curve16 {
  uint16_t operator()(uint16_t v) const { return Gamma16<D>(v); }
};

// The float form with the checked power of common/fast_pow.h, four samples at a time: the same
// outputs as GammaFloat, whose path (with pow) takes every sample outside the linear segment
// that the fast power does not settle. Used only under round-to-nearest without flush-to-zero
// or denormals-are-zero (fastpow::FastPowUsable). kUnit is the range [0, 1] (rangeMin +0,
// d = 1), where steps of GammaFloat drop out bit for bit: s - 0 is s (a signalling NaN aside,
// which is never settled here), 1.0 * t is t, and in the power segment's chain v * 1.0 is v
// and v + 0.0 is v, v never being -0 there (a positive power times 1.099 less 0.099 rounds to
// +0 at worst, or a positive power). The linear segment keeps its + 0.0, which turns -0 into +0.
template <GammaDirection D, bool kUnit>
struct GammaFloatFast {
  GammaFloat<D> plain;

  static constexpr bool kQuads = true;
  float operator()(float s) const { return plain(s); }

  // The results of the 4 kQ samples in s[0..kQ-1] (kQ at most 3: more spills the 16 registers)
  // in out[0..kQ-1]: GammaFloat's operations two lanes at a time, the power segment by the fast
  // power and the chain to the output run on both ends of its bracket, all quads interleaved.
  // Bit 4 q + b of the return value is set where lane b of s[q] is not settled and must be
  // converted by operator() instead.
  template <int kQ>
  int Lanes(const __m128 s[kQ], __m128 out[kQ]) const {
    static_assert(kQ >= 1 && kQ <= 3, "one to three quads");
    using namespace gamma709;
    constexpr bool kFwd = D == GammaDirection::kForward;
    constexpr int kH = 2 * kQ;  // pairs of doubles
    const __m128d range = _mm_set1_pd(plain.range);
    const __m128d lo = _mm_set1_pd(static_cast<double>(plain.rangeMin));
    __m128d t[kH], x[kH], base[kH], p[kH];
    __m128 valid[kQ];
    for (int q = 0; q < kQ; ++q) {
      const __m128 shifted = kUnit ? s[q] : _mm_sub_ps(s[q], _mm_set1_ps(plain.rangeMin));
      t[2 * q] = _mm_cvtps_pd(shifted);
      t[2 * q + 1] = _mm_cvtps_pd(_mm_movehl_ps(shifted, shifted));
    }
    for (int h = 0; h < kH; ++h) {
      x[h] = kUnit ? t[h] : _mm_mul_pd(_mm_set1_pd(plain.reciprocal), t[h]);
      base[h] =
          kFwd ? x[h] : _mm_mul_pd(_mm_add_pd(x[h], _mm_set1_pd(kOffset)), _mm_set1_pd(kInvFactor));
    }
    fastpow::PowQuads<kQ>(base, kFwd ? fastpow::kPowTable045 : fastpow::kPowTable2222, p, valid);
    const auto chain = [&](__m128d v) {
      if (kFwd) v = _mm_sub_pd(_mm_mul_pd(v, _mm_set1_pd(kFwdFactor)), _mm_set1_pd(kOffset));
      if (!kUnit) v = _mm_add_pd(_mm_mul_pd(v, range), lo);
      return _mm_cvtpd_ps(v);
    };
    const auto linearOut = [&](__m128d v) {
      return _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(v, _mm_set1_pd(kFwd ? kFwdSlope : kInvSlope)), lo));
    };
    // threshold > x: false for NaN, which takes the power segment as in GammaCurve.
    const __m128d threshold = _mm_set1_pd(kFwd ? kFwdThreshold : kInvThreshold);
    int unsettled = 0;
    for (int q = 0; q < kQ; ++q) {
      const int a = 2 * q, b = 2 * q + 1;
      const __m128 low =
          _mm_movelh_ps(chain(fastpow::BracketLow(p[a])), chain(fastpow::BracketLow(p[b])));
      const __m128 high =
          _mm_movelh_ps(chain(fastpow::BracketHigh(p[a])), chain(fastpow::BracketHigh(p[b])));
      const __m128 lin = _mm_movelh_ps(linearOut(t[a]), linearOut(t[b]));
      const __m128 linearLanes =
          _mm_shuffle_ps(_mm_castpd_ps(_mm_cmplt_pd(x[a], threshold)),
                         _mm_castpd_ps(_mm_cmplt_pd(x[b], threshold)), _MM_SHUFFLE(2, 0, 2, 0));
      out[q] = _mm_or_ps(_mm_and_ps(linearLanes, lin), _mm_andnot_ps(linearLanes, low));
      const __m128 same =
          _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(low), _mm_castps_si128(high)));
      const int settled = _mm_movemask_ps(_mm_or_ps(linearLanes, _mm_and_ps(valid[q], same)));
      unsettled |= (~settled & 15) << (4 * q);
    }
    return unsettled;
  }
};

template <class Form, class = void>
struct HasQuads : std::false_type {};
template <class Form>
struct HasQuads<Form, std::void_t<decltype(Form::kQuads)>> : std::true_type {};

// One row: channels 0..2 of `pixels` pixels of kStride elements, in order, each sample read
// before its result is written (so src == dst converts in place). kStride 1 is one plane's
// row, 3 an interleaved RGB row (one run of 3 * pixels samples), 4 a four-channel row whose
// fourth element is neither read nor written. Samples are read and written through
// simd::LoadElem / StoreElem: an odd byte pitch leaves 16-bit and float rows at odd addresses.
template <int kStride, class T, class Form>
void GammaRow(const T* src, T* dst, ptrdiff_t pixels, const Form form) {
  // The form is a copy: the element stores may alias any memory, and a local keeps its table
  // pointer or constants in registers across them.
  const auto convert = [&](ptrdiff_t i) {
    return static_cast<T>(form(simd::LoadElem<T>(src + i)));
  };
  // A form with a four-lane path converts four samples at a time; a lane it does not settle is
  // converted again by the form's per-sample path.
  // settle writes the quads' results r to out, the unsettled lanes converted again.
  [[maybe_unused]] const auto settle = [&](const auto& s, const auto& r, int unsettled, T* out) {
    if constexpr (HasQuads<Form>::value) {
      constexpr int kQ = sizeof(s) / sizeof(__m128);
      for (int q = 0; q < kQ; ++q) _mm_storeu_ps(out + 4 * q, r[q]);
      if (unsettled != 0) {
        alignas(16) float in[4 * kQ];
        for (int q = 0; q < kQ; ++q) _mm_store_ps(in + 4 * q, s[q]);
        for (int j = 0; j < 4 * kQ; ++j) {
          if (unsettled & (1 << j)) out[j] = form(in[j]);
        }
      }
    }
  };
  [[maybe_unused]] const auto lanes = [&](const auto& s, T* out) {
    if constexpr (HasQuads<Form>::value) {
      constexpr int kQ = sizeof(s) / sizeof(__m128);
      __m128 r[kQ];
      settle(s, r, form.template Lanes<kQ>(s, r), out);
    }
  };
  // Blocks of eight samples are all read before any is written, which lets the lookups of a
  // block overlap; a sample is still read before its own result is written.
  constexpr int kBlock = 8;
  if (kStride == 4) {
    ptrdiff_t x = 0;
    if constexpr (HasQuads<Form>::value) {
      // Four pixels, twelve samples, all read before any is written.
      for (; x + 4 <= pixels; x += 4) {
        const T* a = src + 4 * x;
        const auto one = [](const T* p) { return _mm_set_ss(simd::LoadElem<T>(p)); };
        const auto four = [&](int i0, int i1, int i2, int i3) {
          return _mm_movelh_ps(_mm_unpacklo_ps(one(a + i0), one(a + i1)),
                               _mm_unpacklo_ps(one(a + i2), one(a + i3)));
        };
        const __m128 s[3] = {four(0, 1, 2, 4), four(5, 6, 8, 9), four(10, 12, 13, 14)};
        T v[12];
        lanes(s, v);
        for (int j = 0; j < 12; ++j) simd::StoreElem<T>(dst + 4 * x + (j / 3) * 4 + j % 3, v[j]);
      }
    }
    for (; x + 2 <= pixels; x += 2) {
      T v[6];
      if constexpr (HasQuads<Form>::value) {
        const T* a = src + 4 * x;
        const auto one = [](const T* p) { return _mm_set_ss(simd::LoadElem<T>(p)); };
        const __m128 s[2] = {_mm_movelh_ps(_mm_unpacklo_ps(one(a), one(a + 1)),
                                           _mm_unpacklo_ps(one(a + 2), one(a + 4))),
                             _mm_unpacklo_ps(one(a + 5), one(a + 6))};
        T r[8];
        lanes(s, r);  // lanes 6 and 7 are not samples
        for (int j = 0; j < 6; ++j) v[j] = r[j];
      } else {
        for (int j = 0; j < 6; ++j) v[j] = convert(4 * x + (j / 3) * 4 + j % 3);
      }
      for (int j = 0; j < 6; ++j) simd::StoreElem<T>(dst + 4 * x + (j / 3) * 4 + j % 3, v[j]);
    }
    for (; x < pixels; ++x) {
      for (int c = 0; c < 3; ++c) simd::StoreElem<T>(dst + 4 * x + c, convert(4 * x + c));
    }
  } else {
    const ptrdiff_t n = pixels * kStride;
    ptrdiff_t i = 0;
    if constexpr (HasQuads<Form>::value) {
      // Twelve samples at a time, then eight; a block whose lanes are all settled is stored
      // straight from its quads (unaligned stores, as the loads).
      for (; i + 12 <= n; i += 12) {
        const __m128 s[3] = {_mm_loadu_ps(src + i), _mm_loadu_ps(src + i + 4),
                             _mm_loadu_ps(src + i + 8)};
        __m128 r[3];
        const int unsettled = form.template Lanes<3>(s, r);
        if (unsettled == 0) {
          for (int q = 0; q < 3; ++q) _mm_storeu_ps(dst + i + 4 * q, r[q]);
          continue;
        }
        T v[12];
        settle(s, r, unsettled, v);
        for (int j = 0; j < 12; ++j) simd::StoreElem<T>(dst + i + j, v[j]);
      }
    }
    for (; i + kBlock <= n; i += kBlock) {
      T v[kBlock];
      if constexpr (HasQuads<Form>::value) {
        const __m128 s[2] = {_mm_loadu_ps(src + i), _mm_loadu_ps(src + i + 4)};
        lanes(s, v);
      } else {
        for (int j = 0; j < kBlock; ++j) v[j] = convert(i + j);
      }
      for (int j = 0; j < kBlock; ++j) simd::StoreElem<T>(dst + i + j, v[j]);
    }
    for (; i < n; ++i) simd::StoreElem<T>(dst + i, convert(i));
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

template <GammaDirection D, int kStride>
MoxResult GammaApply(const GammaImage<uint8_t>& im) {
  if (D == GammaDirection::kForward) {
    GammaDriver<kStride>(im, TableLookup<int32_t>{GammaFwdTable8u});
  } else {
    GammaDriver<kStride>(im, TableLookup<uint8_t>{GammaInvTable8u});
  }
  return moxOk;
}

// Images of at most 65536 samples are converted sample by sample; larger ones through a table
// of all 65536 results (the same values), allocated for the call: copied from the tables
// generated at build time (Gamma16 under round-to-nearest) when the caller rounds to nearest
// without flush-to-zero or denormals-are-zero, otherwise computed.
#include "gamma16_tables.inc"
constexpr int64_t kDirectSamples16 = 65536;

template <GammaDirection D, int kStride>
MoxResult GammaApply(const GammaImage<uint16_t>& im) {
  const int64_t samples = int64_t{3} * im.width * im.height;
  if (samples <= kDirectSamples16) {
    GammaDriver<kStride>(im, Curve16<D>{});
    return moxOk;
  }
  ScratchBlock table(Malloc16(65536));
  if (!table) return moxErrNoMemory;
  uint16_t* entries = table.as<uint16_t>();
  if (fastpow::FastPowUsable()) {
    // Under round-to-nearest the results are those of the tables computed at build time.
    std::memcpy(entries, D == GammaDirection::kForward ? kGammaFwdTable16u : kGammaInvTable16u,
                sizeof kGammaFwdTable16u);
  } else {
    for (int v = 0; v < 65536; ++v) entries[v] = Gamma16<D>(static_cast<uint16_t>(v));
  }
  GammaDriver<kStride>(im, TableLookup<uint16_t>{entries});
  return moxOk;
}

template <GammaDirection D, int kStride, class T>
MoxResult GammaPacked(const T* src, int srcPitch, T* dst, int dstPitch, MoxImageSize size) {
  if (MoxResult r = CheckPacked(src, srcPitch, dst, dstPitch, size)) return r;
  return GammaApply<D, kStride>(PackedImage(src, srcPitch, dst, dstPitch, size));
}
template <GammaDirection D, class T>
MoxResult GammaPlanar(const T* const* src, int srcPitch, T* const* dst, int dstPitch,
                      MoxImageSize size) {
  if (MoxResult r = CheckPlanar(src, srcPitch, dst, dstPitch, size)) return r;
  return GammaApply<D, 1>(PlanarImage(src, srcPitch, dst, dstPitch, size));
}

// Float forms: the range is checked before everything else; a NaN difference passes.
bool EmptyRange(float rangeMin, float rangeMax) {
  const float d = rangeMax - rangeMin;
  return 0.0f >= d;
}

// The range [+0, 1]: rangeMin is +0 (not -0) and d = 1.
bool UnitRange(float rangeMin, float rangeMax) {
  return rangeMin == 0.0f && !std::signbit(rangeMin) && rangeMax == 1.0f;
}

template <GammaDirection D, int kStride>
MoxResult GammaPacked32f(const float* src, int srcPitch, float* dst, int dstPitch,
                         MoxImageSize size, float rangeMin, float rangeMax) {
  if (EmptyRange(rangeMin, rangeMax)) return moxErrEmptyRange;
  if (MoxResult r = CheckPacked(src, srcPitch, dst, dstPitch, size)) return r;
  const GammaFloat<D> form(rangeMin, rangeMax - rangeMin);
  if (fastpow::FastPowUsable()) {
    if (UnitRange(rangeMin, rangeMax)) {
      GammaDriver<kStride>(PackedImage(src, srcPitch, dst, dstPitch, size),
                           GammaFloatFast<D, true>{form});
    } else {
      GammaDriver<kStride>(PackedImage(src, srcPitch, dst, dstPitch, size),
                           GammaFloatFast<D, false>{form});
    }
  } else {
    GammaDriver<kStride>(PackedImage(src, srcPitch, dst, dstPitch, size), form);
  }
  return moxOk;
}
template <GammaDirection D>
MoxResult GammaPlanar32f(const float* const* src, int srcPitch, float* const* dst, int dstPitch,
                         MoxImageSize size, float rangeMin, float rangeMax) {
  if (EmptyRange(rangeMin, rangeMax)) return moxErrEmptyRange;
  if (MoxResult r = CheckPlanar(src, srcPitch, dst, dstPitch, size)) return r;
  const GammaFloat<D> form(rangeMin, rangeMax - rangeMin);
  if (fastpow::FastPowUsable()) {
    if (UnitRange(rangeMin, rangeMax)) {
      GammaDriver<1>(PlanarImage(src, srcPitch, dst, dstPitch, size),
                     GammaFloatFast<D, true>{form});
    } else {
      GammaDriver<1>(PlanarImage(src, srcPitch, dst, dstPitch, size),
                     GammaFloatFast<D, false>{form});
    }
  } else {
    GammaDriver<1>(PlanarImage(src, srcPitch, dst, dstPitch, size), form);
  }
  return moxOk;
}

}  // namespace
}  // namespace mox

// One line per export; the in-place forms pass their operand twice.
#define MOX_GAMMA_PACKED(name, T, direction, stride)                                 \
  MoxResult mox::impl::name(const T* src, int srcPitch, T* dst, int dstPitch,        \
                            MoxImageSize regionSize) {                               \
    return GammaPacked<direction, stride>(src, srcPitch, dst, dstPitch, regionSize); \
  }
#define MOX_GAMMA_PACKED_IN_PLACE(name, T, direction, stride)                                    \
  MoxResult mox::impl::name(T* srcDst, int srcDstPitch, MoxImageSize regionSize) {               \
    return GammaPacked<direction, stride>(srcDst, srcDstPitch, srcDst, srcDstPitch, regionSize); \
  }
#define MOX_GAMMA_PLANAR(name, T, direction)                                                    \
  MoxResult mox::impl::name(const T* const src[3], int srcPitch, T* const dst[3], int dstPitch, \
                            MoxImageSize regionSize) {                                          \
    return GammaPlanar<direction>(src, srcPitch, dst, dstPitch, regionSize);                    \
  }
#define MOX_GAMMA_PLANAR_IN_PLACE(name, T, direction)                                       \
  MoxResult mox::impl::name(T* const srcDst[3], int srcDstPitch, MoxImageSize regionSize) { \
    return GammaPlanar<direction>(srcDst, srcDstPitch, srcDst, srcDstPitch, regionSize);    \
  }
#define MOX_GAMMA_PACKED_32F(name, direction, stride)                                            \
  MoxResult mox::impl::name(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,          \
                            MoxImageSize regionSize, Mox32f rangeMin, Mox32f rangeMax) {         \
    return GammaPacked32f<direction, stride>(src, srcPitch, dst, dstPitch, regionSize, rangeMin, \
                                             rangeMax);                                          \
  }
#define MOX_GAMMA_PACKED_IN_PLACE_32F(name, direction, stride)                                     \
  MoxResult mox::impl::name(Mox32f* srcDst, int srcDstPitch, MoxImageSize regionSize,              \
                            Mox32f rangeMin, Mox32f rangeMax) {                                    \
    return GammaPacked32f<direction, stride>(srcDst, srcDstPitch, srcDst, srcDstPitch, regionSize, \
                                             rangeMin, rangeMax);                                  \
  }
#define MOX_GAMMA_PLANAR_32F(name, direction)                                               \
  MoxResult mox::impl::name(const Mox32f* const src[3], int srcPitch, Mox32f* const dst[3], \
                            int dstPitch, MoxImageSize regionSize, Mox32f rangeMin,         \
                            Mox32f rangeMax) {                                              \
    return GammaPlanar32f<direction>(src, srcPitch, dst, dstPitch, regionSize, rangeMin,    \
                                     rangeMax);                                             \
  }
#define MOX_GAMMA_PLANAR_IN_PLACE_32F(name, direction)                                         \
  MoxResult mox::impl::name(Mox32f* const srcDst[3], int srcDstPitch, MoxImageSize regionSize, \
                            Mox32f rangeMin, Mox32f rangeMax) {                                \
    return GammaPlanar32f<direction>(srcDst, srcDstPitch, srcDst, srcDstPitch, regionSize,     \
                                     rangeMin, rangeMax);                                      \
  }

MOX_GAMMA_PACKED(moxiGammaFwd_8u_C3R, Mox8u, GammaDirection::kForward, 3)
MOX_GAMMA_PACKED_IN_PLACE(moxiGammaFwd_8u_C3IR, Mox8u, GammaDirection::kForward, 3)
MOX_GAMMA_PACKED(moxiGammaFwd_8u_AC4R, Mox8u, GammaDirection::kForward, 4)
MOX_GAMMA_PACKED_IN_PLACE(moxiGammaFwd_8u_AC4IR, Mox8u, GammaDirection::kForward, 4)
MOX_GAMMA_PLANAR(moxiGammaFwd_8u_P3R, Mox8u, GammaDirection::kForward)
MOX_GAMMA_PLANAR_IN_PLACE(moxiGammaFwd_8u_IP3R, Mox8u, GammaDirection::kForward)
MOX_GAMMA_PACKED(moxiGammaInv_8u_C3R, Mox8u, GammaDirection::kInverse, 3)
MOX_GAMMA_PACKED_IN_PLACE(moxiGammaInv_8u_C3IR, Mox8u, GammaDirection::kInverse, 3)
MOX_GAMMA_PACKED(moxiGammaInv_8u_AC4R, Mox8u, GammaDirection::kInverse, 4)
MOX_GAMMA_PACKED_IN_PLACE(moxiGammaInv_8u_AC4IR, Mox8u, GammaDirection::kInverse, 4)
MOX_GAMMA_PLANAR(moxiGammaInv_8u_P3R, Mox8u, GammaDirection::kInverse)
MOX_GAMMA_PLANAR_IN_PLACE(moxiGammaInv_8u_IP3R, Mox8u, GammaDirection::kInverse)

MOX_GAMMA_PACKED(moxiGammaFwd_16u_C3R, Mox16u, GammaDirection::kForward, 3)
MOX_GAMMA_PACKED_IN_PLACE(moxiGammaFwd_16u_C3IR, Mox16u, GammaDirection::kForward, 3)
MOX_GAMMA_PACKED(moxiGammaFwd_16u_AC4R, Mox16u, GammaDirection::kForward, 4)
MOX_GAMMA_PACKED_IN_PLACE(moxiGammaFwd_16u_AC4IR, Mox16u, GammaDirection::kForward, 4)
MOX_GAMMA_PLANAR(moxiGammaFwd_16u_P3R, Mox16u, GammaDirection::kForward)
MOX_GAMMA_PLANAR_IN_PLACE(moxiGammaFwd_16u_IP3R, Mox16u, GammaDirection::kForward)
MOX_GAMMA_PACKED(moxiGammaInv_16u_C3R, Mox16u, GammaDirection::kInverse, 3)
MOX_GAMMA_PACKED_IN_PLACE(moxiGammaInv_16u_C3IR, Mox16u, GammaDirection::kInverse, 3)
MOX_GAMMA_PACKED(moxiGammaInv_16u_AC4R, Mox16u, GammaDirection::kInverse, 4)
MOX_GAMMA_PACKED_IN_PLACE(moxiGammaInv_16u_AC4IR, Mox16u, GammaDirection::kInverse, 4)
MOX_GAMMA_PLANAR(moxiGammaInv_16u_P3R, Mox16u, GammaDirection::kInverse)
MOX_GAMMA_PLANAR_IN_PLACE(moxiGammaInv_16u_IP3R, Mox16u, GammaDirection::kInverse)

MOX_GAMMA_PACKED_32F(moxiGammaFwd_32f_C3R, GammaDirection::kForward, 3)
MOX_GAMMA_PACKED_IN_PLACE_32F(moxiGammaFwd_32f_C3IR, GammaDirection::kForward, 3)
MOX_GAMMA_PACKED_32F(moxiGammaFwd_32f_AC4R, GammaDirection::kForward, 4)
MOX_GAMMA_PACKED_IN_PLACE_32F(moxiGammaFwd_32f_AC4IR, GammaDirection::kForward, 4)
MOX_GAMMA_PLANAR_32F(moxiGammaFwd_32f_P3R, GammaDirection::kForward)
MOX_GAMMA_PLANAR_IN_PLACE_32F(moxiGammaFwd_32f_IP3R, GammaDirection::kForward)
MOX_GAMMA_PACKED_32F(moxiGammaInv_32f_C3R, GammaDirection::kInverse, 3)
MOX_GAMMA_PACKED_IN_PLACE_32F(moxiGammaInv_32f_C3IR, GammaDirection::kInverse, 3)
MOX_GAMMA_PACKED_32F(moxiGammaInv_32f_AC4R, GammaDirection::kInverse, 4)
MOX_GAMMA_PACKED_IN_PLACE_32F(moxiGammaInv_32f_AC4IR, GammaDirection::kInverse, 4)
MOX_GAMMA_PLANAR_32F(moxiGammaInv_32f_P3R, GammaDirection::kInverse)
MOX_GAMMA_PLANAR_IN_PLACE_32F(moxiGammaInv_32f_IP3R, GammaDirection::kInverse)

#undef MOX_GAMMA_PACKED
#undef MOX_GAMMA_PACKED_IN_PLACE
#undef MOX_GAMMA_PLANAR
#undef MOX_GAMMA_PLANAR_IN_PLACE
#undef MOX_GAMMA_PACKED_32F
#undef MOX_GAMMA_PACKED_IN_PLACE_32F
#undef MOX_GAMMA_PLANAR_32F
#undef MOX_GAMMA_PLANAR_IN_PLACE_32F
