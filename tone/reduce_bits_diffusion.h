// Error-diffusion rows (Floyd-Steinberg; Jarvis-Judice-Ninke and Stucki) and their drivers.
//
// One channel of one row at a time, pixels left to right: the working value v is the sample plus
// the weighted errors of the pixels already quantised; v at or above hi writes the destination
// maximum and v below lo the minimum, both with error 0; a NaN v (float sources) writes the minimum
// with error 0, so it does not spread; otherwise v is quantised with the threshold 0.5 * step (or
// the pixel's noise threshold) and the error v - q is kept. A level one step above the top (a
// negative noise threshold just below hi) writes the maximum and keeps its error.
//
// The drivers own one zeroed block of error lines per call: Floyd-Steinberg two lines of width + 2
// floats (addressed -1 .. width), Jarvis-Judice-Ninke/Stucki three of width + 4 (-2 .. width + 1).
// The lines rotate after every row and carry on, uncleared, from one channel pass to the next, so
// the first rows of a channel see the errors of the previous channel's last rows. Every pixel is
// computed in single precision, one rounded operation at a time in the order written.
//
// Speed: a pixel needs its left neighbour's error, so one row is one long chain of dependent
// operations. The rows of the sequence (the rows of a pass, then those of the next pass) are
// therefore converted 24 at a time in the lanes of six vectors, each row a few pixels behind the
// row before it (2 for Floyd-Steinberg, 3 for Jarvis-Judice-Ninke/Stucki): by then every error it
// reads has been written. Each lane does the scalar pixel's operations in the
// same order, so every pixel sees exactly the values it would see row by row and the bytes are the
// same. The group's first rows read the lines the rows before it wrote, its last two rows write the
// lines the rows after it read, and the rows in between pass their errors in registers and a small
// ring on the stack. The rows left over after the groups are walked two at a time, the second 2 or
// 3 pixels behind the first.
//
// The rows and drivers live in this header; tone/reduce_bits_diffusion*.cpp instantiate the
// drivers, one type pair per file.
#ifndef MOXCC_TONE_REDUCE_BITS_DIFFUSION_H
#define MOXCC_TONE_REDUCE_BITS_DIFFUSION_H

#include <tmmintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "tone/reduce_bits.h"
#include "tone/reduce_bits_lanes.h"
#include "tone/reduce_bits_simd.h"
#include "tone/reduce_bits_tables.h"
#include "tone/scratch.h"

namespace mox {
namespace rb {
namespace diffusion {

// What every row of a call shares.
struct DiffusionCall {
  Levels lv;
  float half;  // the threshold of the rows without noise, 0.5 * step
  ptrdiff_t stride;
  const NoiseTables* noise;  // null: no noise
};

// One channel of one row: its source and destination elements, its error lines (cur written, prev
// and prev2 read), the noise row term.
template <class P>
struct ChannelRow {
  const typename P::Src* src;
  typename P::Dst* dst;
  const float* prev2;
  const float* prev;
  float* cur;
  int32_t rowKey;
};

template <class P>
inline float SourceValue(const typename P::Src* src, ptrdiff_t i) {
  const auto s = simd::LoadElem<typename P::Src>(src + i);
  if constexpr (P::kFloatSrc)
    return s;
  else
    return WorkingInt<P>(s);
}

// Quantises pixel x of row r, its error sum `sum` (scaled) already formed, and stores its error.
template <class P, bool Half>
inline void DiffusePixel(const ChannelRow<P>& r, ptrdiff_t x, float e, float lo,
                         const DiffusionCall& call) {
  constexpr Finish F = P::kFinish;
  const ptrdiff_t i = x * call.stride;
  const float v = SourceValue<P>(r.src, i) + e;
  if (v >= P::kHi) {
    simd::StoreElem(r.dst + i, FinishScalar<F>(P::kRMax));
    r.cur[x] = 0.0f;
    return;
  }
  if (v < lo || v != v) {
    simd::StoreElem(r.dst + i, FinishScalar<F>(0));
    r.cur[x] = 0.0f;
    return;
  }
  const float t = call.noise != nullptr ? call.noise->At(x, r.rowKey) : call.half;
  float q = static_cast<float>(simd::TruncToI32(v * call.lv.scale)) * call.lv.step;
  const float d = v - q;
  const float up = t < d ? call.lv.step : 0.0f;  // a select, not a branch
  q = q + up;
  r.cur[x] = v - q;
  simd::StoreElem(r.dst + i, FinishScalar<F>(LevelOf<P, Half>(q)));  // clamps a level above the top
}

// Floyd-Steinberg: 7/16 of the left neighbour's error and 3/16, 5/16, 1/16 of the errors above
// right, above and above left; the 16s8u and float pairs add in order B, the others in order A.
template <class P>
inline void FloydSteinbergPixel(const ChannelRow<P>& r, ptrdiff_t x, const DiffusionCall& call) {
  const float* p = r.prev;
  const float* c = r.cur;
  float sum;
  if constexpr (!P::kHalf)
    sum = ((3.0f * p[x + 1] + p[x - 1]) + 5.0f * p[x]) + 7.0f * c[x - 1];
  else
    sum = ((3.0f * p[x + 1] + 5.0f * p[x]) + p[x - 1]) + 7.0f * c[x - 1];
  // The float rows saturate below 2^-23, the single-precision epsilon, not below 0.
  constexpr float lo = P::kFloatSrc ? 1.1920929e-7f : 0.0f;
  DiffusePixel<P, P::kHalf>(r, x, sum * 0.0625f, lo, call);
}

// Jarvis-Judice-Ninke (3, 5, 7 over 48) and Stucki (2, 4, 8 over 42), gathered at the pixel.
struct JJNWeights {
  float w3, w5, w7, f;
  explicit JJNWeights(int32_t method)
      : w3(method == moxiDitherStucki ? 2.0f : 3.0f),
        w5(method == moxiDitherStucki ? 4.0f : 5.0f),
        w7(method == moxiDitherStucki ? 8.0f : 7.0f),
        f(method == moxiDitherStucki ? 1.0f / 42.0f : 1.0f / 48.0f) {}
};

template <class P>
inline void JJNStuckiPixel(const ChannelRow<P>& r, ptrdiff_t x, const DiffusionCall& call,
                           const JJNWeights& k) {
  const float* p2 = r.prev2;
  const float* p1 = r.prev;
  const float* c = r.cur;
  const float a = k.w5 * c[x - 2] + (p2[x - 2] + k.w3 * p1[x - 2]);
  const float b = k.w7 * c[x - 1] + (k.w3 * p2[x - 1] + k.w5 * p1[x - 1]);
  const float g = k.w5 * p2[x] + k.w7 * p1[x];
  const float h = k.w3 * p2[x + 1] + k.w5 * p1[x + 1];
  const float sum = (((a + g) + (b + h)) + p2[x + 2]) + k.w3 * p1[x + 2];
  DiffusePixel<P, kNoHalf>(r, x, sum * k.f, 0.0f, call);
}

// ---- many rows in the vector lanes -----------------------------------------------------------
//
// A group of rows runs in the vector lanes (tone/reduce_bits_lanes.h), every lane doing the scalar
// pixel's operations in the same order, so each pixel gets the bytes the row-by-row walk gives it.

constexpr int kPrefetchPixels = 64;  // how far ahead of its row's pixel a lane asks for memory

// Floyd-Steinberg as lane operations: FloydSteinbergPixel's sum and scaling.
template <class P>
struct FloydSteinbergForm {
  static constexpr int kRowsAbove = 1;
  static constexpr bool kHalf = P::kHalf;
  static constexpr float kLo = P::kFloatSrc ? 1.1920929e-7f : 0.0f;
  template <class Tap>
  static __m128 Error(const Tap& tap, int v) {
    const __m128 pr = tap.template Above<1, 1>(v), pc = tap.template Above<1, 0>(v);
    const __m128 pl = tap.template Above<1, -1>(v), c = tap.template Own<1>(v);
    const __m128 r3 = _mm_mul_ps(_mm_set1_ps(3.0f), pr);
    const __m128 c5 = _mm_mul_ps(_mm_set1_ps(5.0f), pc);
    __m128 sum;
    if constexpr (!P::kHalf)
      sum = _mm_add_ps(_mm_add_ps(r3, pl), c5);
    else
      sum = _mm_add_ps(_mm_add_ps(r3, c5), pl);
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(7.0f), c));
    return _mm_mul_ps(sum, _mm_set1_ps(0.0625f));
  }
  explicit FloydSteinbergForm(int32_t /*method*/) {}
};

// Jarvis-Judice-Ninke/Stucki as lane operations: JJNStuckiPixel's sum and scaling.
template <class P>
struct JJNStuckiForm {
  static constexpr int kRowsAbove = 2;
  static constexpr bool kHalf = false;
  static constexpr float kLo = 0.0f;
  __m128 w3, w5, w7, f;
  explicit JJNStuckiForm(int32_t method) {
    const JJNWeights k(method);
    w3 = _mm_set1_ps(k.w3);
    w5 = _mm_set1_ps(k.w5);
    w7 = _mm_set1_ps(k.w7);
    f = _mm_set1_ps(k.f);
  }
  template <class Tap>
  __m128 Error(const Tap& tap, int v) const {
    const __m128 a = _mm_add_ps(
        _mm_mul_ps(w5, tap.template Own<2>(v)),
        _mm_add_ps(tap.template Above<2, -2>(v), _mm_mul_ps(w3, tap.template Above<1, -2>(v))));
    const __m128 b = _mm_add_ps(_mm_mul_ps(w7, tap.template Own<1>(v)),
                                _mm_add_ps(_mm_mul_ps(w3, tap.template Above<2, -1>(v)),
                                           _mm_mul_ps(w5, tap.template Above<1, -1>(v))));
    const __m128 g = _mm_add_ps(_mm_mul_ps(w5, tap.template Above<2, 0>(v)),
                                _mm_mul_ps(w7, tap.template Above<1, 0>(v)));
    const __m128 h = _mm_add_ps(_mm_mul_ps(w3, tap.template Above<2, 1>(v)),
                                _mm_mul_ps(w5, tap.template Above<1, 1>(v)));
    __m128 sum = _mm_add_ps(_mm_add_ps(a, g), _mm_add_ps(b, h));
    sum = _mm_add_ps(_mm_add_ps(sum, tap.template Above<2, 2>(v)),
                     _mm_mul_ps(w3, tap.template Above<1, 2>(v)));
    return _mm_mul_ps(sum, f);
  }
};

// The rows of one group and the error lines around it: in1 and in2 hold the errors of the rows
// one and two before the group, out1 and out2 receive those of its last and second last rows.
template <class P, int K>
struct GroupRows {
  const typename P::Src* src[K];
  typename P::Dst* dst[K];
  int32_t rowKey[K];
  const float* in1;
  const float* in2;
  float* out1;
  float* out2;
};

template <class P, class Form, int NV, int Lag, int Stride, LaneNoise Noise>
class LaneGroup {
 public:
  static constexpr int K = 4 * NV;
  using Lanes = LaneErrors<float, NV, Lag, Form::kRowsAbove>;

  LaneGroup(const GroupRows<P, K>& rows, int width, const DiffusionCall& call, const Form& form)
      : rows_(rows),
        width_(width),
        call_(call),
        form_(form),
        lanes_(rows.in1, rows.in2, rows.out1, rows.out2, width) {}

  void Run() {
    lanes_.Start();
    const ptrdiff_t steps = ptrdiff_t(width_) + Lag * (K - 1);
    const ptrdiff_t fullBegin = Lag * (K - 1), fullEnd = width_;  // every lane inside its row
    ptrdiff_t t = 0;
    for (; t < steps && t < fullBegin; ++t) Step(t);
    for (; t + 4 <= fullEnd; t += 4) Step4(t, ((t - fullBegin) & (kPrefetchPeriod - 1)) == 0);
    for (; t < steps; ++t) Step(t);
  }

 private:
  // One step with every lane's source value given: the noise thresholds, the pixels' levels and
  // errors, the ring, the last rows' errors into the lines. Full: every lane inside its row.
  template <LaneSpan Full>
  void Core(ptrdiff_t t, const __m128* s, __m128i* level) {
    lanes_.At(t);
    const LevelVecs lv(call_.lv);
    __m128 err[NV];
#pragma GCC unroll 8
    for (int v = 0; v < NV; ++v) {
      __m128 th;
      if constexpr (Noise == LaneNoise::kAdded) {
        float f[4];
        for (int i = 0; i < 4; ++i)
          f[i] = call_.noise->At(t - Lag * (4 * v + i), rows_.rowKey[4 * v + i]);
        th = _mm_setr_ps(f[0], f[1], f[2], f[3]);
      } else {
        th = _mm_set1_ps(call_.half);
      }
      const __m128 val = _mm_add_ps(s[v], form_.Error(lanes_, v));
      const __m128 hiM = _mm_cmpge_ps(val, _mm_set1_ps(P::kHi));
      const __m128 sat = _mm_or_ps(hiM, _mm_cmpnge_ps(val, _mm_set1_ps(Form::kLo)));
      // Quantise: q = trunc(v scale) step, q + step where t < v - q (else q + 0, which is q:
      // v is no NaN in the lanes kept); the error v - q.
      const __m128 q =
          _mm_mul_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_mul_ps(val, lv.scale))), lv.step);
      const __m128 up = _mm_cmplt_ps(th, _mm_sub_ps(val, q));
      const __m128 qf = _mm_add_ps(q, _mm_and_ps(up, lv.step));
      const __m128 e = _mm_sub_ps(val, qf);
      const __m128i r = LevelVec<P, Form::kHalf>(qf);
      level[v] = _mm_or_si128(_mm_and_si128(_mm_castps_si128(hiM), _mm_set1_epi32(P::kRMax)),
                              _mm_andnot_si128(_mm_castps_si128(sat), r));
      err[v] = _mm_andnot_ps(sat, e);
      if constexpr (Full == LaneSpan::kMasked) err[v] = _mm_and_ps(err[v], lanes_.Inside(v));
    }
    lanes_.Push(err);
  }

  // One step of the lanes that are inside their rows, element by element (the ends of the
  // group's walk).
  void Step(ptrdiff_t t) {
    using Src = typename P::Src;
    constexpr Finish F = P::kFinish;
    __m128 s[NV];
    __m128i level[NV];
    for (int v = 0; v < NV; ++v) {
      float f[4];
      for (int i = 0; i < 4; ++i) {
        const int j = 4 * v + i;
        const ptrdiff_t x = t - Lag * j;
        f[i] = 0.0f;
        if (x >= 0 && x < width_) {
          const Src* p = rows_.src[j] + x * Stride;
          if constexpr (P::kFloatSrc)
            f[i] = simd::LoadElem<float>(p);
          else
            f[i] = WorkingInt<P>(simd::LoadElem<Src>(p));
        }
      }
      s[v] = _mm_setr_ps(f[0], f[1], f[2], f[3]);
    }
    Core<LaneSpan::kMasked>(t, s, level);
    alignas(16) FinishType<F> out[4 * NV + 4];
    for (int v = 0; v < NV; v += 2) {
      const __m128i w = Finish16<F>(level[v], level[v + 1 < NV ? v + 1 : v]);
      if constexpr (sizeof(FinishType<F>) == 1)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * v), _mm_packus_epi16(w, w));
      else
        _mm_store_si128(reinterpret_cast<__m128i*>(out + 4 * v), w);
    }
    for (int j = 0; j < K; ++j) {
      const ptrdiff_t x = t - Lag * j;
      if (x >= 0 && x < width_) simd::StoreElem(rows_.dst[j] + x * Stride, out[j]);
    }
  }

  // Working values of elements p[0], p[Stride], p[2 Stride], p[3 Stride]. Wide: the 16 bytes from
  // p lie inside the row.
  static __m128 RowQuad(const typename P::Src* p, bool wide) {
    using Src = typename P::Src;
    if constexpr (Stride == 1) {
      return WorkVec<P, FloatClamp::kNone>(p);
    } else if constexpr (sizeof(Src) == 1) {
      if (wide) {
        const int8_t z = -128;
        const __m128i m = Stride == 3
                              ? _mm_setr_epi8(0, z, 3, z, 6, z, 9, z, z, z, z, z, z, z, z, z)
                              : _mm_setr_epi8(0, z, 4, z, 8, z, 12, z, z, z, z, z, z, z, z, z);
        return SmallIntToFloat(_mm_shuffle_epi8(simd::Load16(p), m));
      }
    }
    float f[4];
    for (int i = 0; i < 4; ++i) {
      if constexpr (P::kFloatSrc)
        f[i] = simd::LoadElem<float>(p + i * Stride);
      else
        f[i] = WorkingInt<P>(simd::LoadElem<Src>(p + i * Stride));
    }
    return _mm_setr_ps(f[0], f[1], f[2], f[3]);
  }

  // How many steps apart the rows ask for their lines ahead: the most, a power of two, whose
  // source elements (the larger of the pair's two types) span no more than a 64-byte line, so
  // that every line is asked for.
  static constexpr int kPrefetchPeriod = [] {
    int p = 4;
    while (2 * p * Stride * static_cast<int>(sizeof(typename P::Src)) <= 64) p *= 2;
    return p;
  }();

  // Four steps t .. t + 3 with every lane inside its row: each row's four source elements read
  // together and turned into the four steps' lanes, and each row's four levels stored together.
  // prefetch: ask for the lines ahead in this block.
  void Step4(ptrdiff_t t, bool prefetch) {
    using Dst = typename P::Dst;
    constexpr Finish F = P::kFinish;
    // Lane 0 reads furthest ahead: elements t Stride + c + 0 .. 15 of its row, c < Stride.
    const bool wide =
        (static_cast<int64_t>(t) + 1) * Stride + 15 < static_cast<int64_t>(width_) * Stride;
    __m128 s[4][NV];
    // Each row reads and writes its own cache lines, too many streams for the hardware to
    // foresee: ask for the lines a few blocks ahead.
    for (int j = 0; j < K && prefetch; ++j) {
      const ptrdiff_t ahead = t - Lag * j + kPrefetchPixels;
      if (ahead < width_) {
        _mm_prefetch(reinterpret_cast<const char*>(rows_.src[j] + ahead * Stride), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(rows_.dst[j] + ahead * Stride), _MM_HINT_T0);
      }
    }
    for (int v = 0; v < NV; ++v) {
      __m128 r0 = RowQuad(rows_.src[4 * v] + (t - Lag * (4 * v)) * Stride, wide);
      __m128 r1 = RowQuad(rows_.src[4 * v + 1] + (t - Lag * (4 * v + 1)) * Stride, wide);
      __m128 r2 = RowQuad(rows_.src[4 * v + 2] + (t - Lag * (4 * v + 2)) * Stride, wide);
      __m128 r3 = RowQuad(rows_.src[4 * v + 3] + (t - Lag * (4 * v + 3)) * Stride, wide);
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
      s[0][v] = r0;
      s[1][v] = r1;
      s[2][v] = r2;
      s[3][v] = r3;
    }
    __m128i level[4][NV];
    for (int k = 0; k < 4; ++k) Core<LaneSpan::kFull>(t + k, s[k], level[k]);
    for (int v = 0; v < NV; ++v) {
      __m128 l0 = _mm_castsi128_ps(level[0][v]), l1 = _mm_castsi128_ps(level[1][v]);
      __m128 l2 = _mm_castsi128_ps(level[2][v]), l3 = _mm_castsi128_ps(level[3][v]);
      _MM_TRANSPOSE4_PS(l0, l1, l2, l3);  // now row by row
      const __m128i w01 = Finish16<F>(_mm_castps_si128(l0), _mm_castps_si128(l1));
      const __m128i w23 = Finish16<F>(_mm_castps_si128(l2), _mm_castps_si128(l3));
      alignas(16) FinishType<F> out[16];
      if constexpr (sizeof(Dst) == 1) {
        _mm_store_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(w01, w23));
      } else {
        _mm_store_si128(reinterpret_cast<__m128i*>(out), w01);
        _mm_store_si128(reinterpret_cast<__m128i*>(out + 8), w23);
      }
      if constexpr (Stride == 3 && sizeof(Dst) == 1) {
        if (wide) {
          // The 8 bytes from d lie in the row and belong to the region: each row's levels 0 .. 2
          // merged into elements 0, 3, 6 of those bytes (the rest stored as read), level 3 stored
          // alone. The bytes stored never overlap the next block's loads of the row, which spares
          // the loads from waiting for the stores.
          const __m128i b = _mm_packus_epi16(w01, w23);  // row i's levels in bytes 4 i .. 4 i + 3
          const int8_t z = -128;
          const __m128i keep = _mm_setr_epi8(0, -1, -1, 0, -1, -1, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0);
          const __m128i spread[4] = {
              _mm_setr_epi8(0, z, z, 1, z, z, 2, z, z, z, z, z, z, z, z, z),
              _mm_setr_epi8(4, z, z, 5, z, z, 6, z, z, z, z, z, z, z, z, z),
              _mm_setr_epi8(8, z, z, 9, z, z, 10, z, z, z, z, z, z, z, z, z),
              _mm_setr_epi8(12, z, z, 13, z, z, 14, z, z, z, z, z, z, z, z, z)};
          for (int i = 0; i < 4; ++i) {
            Dst* d = rows_.dst[4 * v + i] + (t - Lag * (4 * v + i)) * Stride;
            const __m128i old = simd::Load8(d);
            simd::Store8(d, _mm_or_si128(_mm_and_si128(old, keep), _mm_shuffle_epi8(b, spread[i])));
            d[9] = out[4 * i + 3];
          }
          continue;
        }
      }
      for (int i = 0; i < 4; ++i) {
        Dst* d = rows_.dst[4 * v + i] + (t - Lag * (4 * v + i)) * Stride;
        if constexpr (Stride == 1) {
          std::memcpy(d, out + 4 * i, 4 * sizeof(Dst));
        } else {
          for (int k = 0; k < 4; ++k) simd::StoreElem(d + k * Stride, out[4 * i + k]);
        }
      }
    }
  }

  const GroupRows<P, K>& rows_;
  const int width_;
  const DiffusionCall& call_;
  const Form& form_;
  Lanes lanes_;
};

// Walks the rows of every channel pass in order: groups of K rows in the vector lanes while K
// rows remain, then two at a time (the second Lag pixels behind), the last one alone when their
// count is odd. lines[0..nLines-1] are the error lines in block order; row k of the sequence
// writes lines[(k + nLines - 1) % nLines] and reads the lines the rows k - 1 and k - 2 wrote.
template <class P, class Form, int NV, int GroupLag, int Lag, class Pixel>
void DiffusionRowsDriver(const typename P::Src* src, ptrdiff_t srcStep, typename P::Dst* dst,
                         ptrdiff_t dstStep, int width, int height, int32_t layout,
                         float* const* lines, int nLines, const DiffusionCall& call,
                         const Form& form, Pixel pixel) {
  const int64_t count = static_cast<int64_t>(ChannelsOf(layout)) * height;
  auto rowOf = [&](int64_t k) {
    const int ch = static_cast<int>(k / height), y = static_cast<int>(k % height);
    const int w = static_cast<int>((k + nLines - 1) % nLines);
    return ChannelRow<P>{ByteRowAt(src, y, srcStep) + ch,
                         ByteRowAt(dst, y, dstStep) + ch,
                         lines[(w + nLines - 2) % nLines],
                         lines[(w + nLines - 1) % nLines],
                         lines[w],
                         static_cast<int32_t>(2u * static_cast<uint32_t>(y) & 1023u)};
  };
  constexpr int K = 4 * NV;
  int64_t k = 0;
  for (; k + K <= count; k += K) {
    GroupRows<P, K> g;
    for (int j = 0; j < K; ++j) {
      const ChannelRow<P> r = rowOf(k + j);
      g.src[j] = r.src;
      g.dst[j] = r.dst;
      g.rowKey[j] = r.rowKey;
    }
    const ChannelRow<P> first = rowOf(k), last = rowOf(k + K - 1), second = rowOf(k + K - 2);
    g.in1 = first.prev;
    g.in2 = nLines > 2 ? first.prev2 : nullptr;
    g.out1 = last.cur;
    g.out2 = second.cur;
    auto run = [&](auto stride) {
      constexpr int S = decltype(stride)::value;
      if (call.noise != nullptr)
        LaneGroup<P, Form, NV, GroupLag, S, LaneNoise::kAdded>(g, width, call, form).Run();
      else
        LaneGroup<P, Form, NV, GroupLag, S, LaneNoise::kNone>(g, width, call, form).Run();
    };
    if (call.stride == 1)
      run(std::integral_constant<int, 1>());
    else if (call.stride == 3)
      run(std::integral_constant<int, 3>());
    else
      run(std::integral_constant<int, 4>());
  }
  for (; k + 1 < count; k += 2) {
    const ChannelRow<P> a = rowOf(k), b = rowOf(k + 1);
    SkewedPairRow<Lag>(
        width, [&](ptrdiff_t x) { pixel(a, x); }, [&](ptrdiff_t x) { pixel(b, x); });
  }
  if (k < count) {
    const ChannelRow<P> a = rowOf(k);
    for (ptrdiff_t x = 0; x < width; ++x) pixel(a, x);
  }
}

// Noise tables of the diffusion drivers: thresholds in working units centred on half a step, from
// (50 - p) * step / 100 to (50 + p) * step / 100.
inline MoxResult MakeDiffusionNoise(NoiseTables& nt, int32_t noisePercent, float step) {
  const float low = (static_cast<float>(50 - noisePercent) * step) / 100.0f;
  const float high = (static_cast<float>(50 + noisePercent) * step) / 100.0f;
  return nt.Make(low, high);
}

// The body of both diffusion drivers: the noise tables (when noisePercent is not 0), then one
// zeroed block of NLines lines of width + 2 (NLines - 1) floats, each addressed from entry NLines -
// 1 (Floyd-Steinberg: -1 .. width, Jarvis-Judice-Ninke/Stucki: -2 .. width + 1), in block order the
// oldest line first; then the rows. pixel(row, x, call) converts one pixel.
template <class P, class Form, int NV, int GroupLag, int NLines, int Lag, class Pixel>
MoxResult DiffusionDriver(const typename P::Src* src, ptrdiff_t srcStep, typename P::Dst* dst,
                          ptrdiff_t dstStep, int width, int height, int32_t L, int32_t noisePercent,
                          int32_t layout, int32_t method, Pixel pixel) {
  constexpr int kMargin = NLines - 1;
  const Levels lv = LevelsFor<P>(L);
  NoiseTables nt;
  if (noisePercent != 0 && MakeDiffusionNoise(nt, noisePercent, lv.step) != moxOk)
    return moxErrNoMemory;
  const int64_t lineLen = static_cast<int64_t>(width) + 2 * kMargin;
  ScratchBlock block(MallocElements32(NLines * lineLen));
  if (!block) return moxErrNoMemory;
  std::memset(block.get(), 0, static_cast<size_t>(NLines * lineLen) * sizeof(float));
  float* lines[NLines];
  for (int i = 0; i < NLines; ++i) lines[i] = block.as<float>() + kMargin + i * lineLen;
  const DiffusionCall call{lv, 0.5f * lv.step, StrideOf(layout), noisePercent != 0 ? &nt : nullptr};
  const Form form(method);
  DiffusionRowsDriver<P, Form, NV, GroupLag, Lag>(
      src, srcStep, dst, dstStep, width, height, layout, lines, NLines, call, form,
      [&](const ChannelRow<P>& r, ptrdiff_t x) { pixel(r, x, call); });
  return moxOk;
}

}  // namespace diffusion

template <class P>
MoxResult ReduceBitsFloydSteinbergDriver(const typename P::Src* src, ptrdiff_t srcStep,
                                         typename P::Dst* dst, ptrdiff_t dstStep, int width,
                                         int height, int32_t L, int32_t noisePercent,
                                         int32_t layout) {
  using namespace diffusion;
  return DiffusionDriver<P, FloydSteinbergForm<P>, 6, 2, 2, 2>(
      src, srcStep, dst, dstStep, width, height, L, noisePercent, layout, moxiDitherFloydSteinberg,
      [](const ChannelRow<P>& r, ptrdiff_t x, const DiffusionCall& call) {
        FloydSteinbergPixel<P>(r, x, call);
      });
}

template <class P>
MoxResult ReduceBitsJJNStuckiDriver(const typename P::Src* src, ptrdiff_t srcStep,
                                    typename P::Dst* dst, ptrdiff_t dstStep, int width, int height,
                                    int32_t L, int32_t noisePercent, int32_t layout,
                                    int32_t method) {
  using namespace diffusion;
  const JJNWeights weights(method);
  return DiffusionDriver<P, JJNStuckiForm<P>, 6, 3, 3, 3>(
      src, srcStep, dst, dstStep, width, height, L, noisePercent, layout, method,
      [&weights](const ChannelRow<P>& r, ptrdiff_t x, const DiffusionCall& call) {
        JJNStuckiPixel<P>(r, x, call, weights);
      });
}

// The explicit instantiations of both drivers for one type pair (one file per pair, so that the
// pairs build in parallel).
#define MOX_RB_DIFFUSION_INSTANTIATE(P)                                                         \
  template MoxResult ReduceBitsFloydSteinbergDriver<P>(                                         \
      const P::Src*, ptrdiff_t, P::Dst*, ptrdiff_t, int, int, int32_t, int32_t, int32_t);       \
  template MoxResult ReduceBitsJJNStuckiDriver<P>(const P::Src*, ptrdiff_t, P::Dst*, ptrdiff_t, \
                                                  int, int, int32_t, int32_t, int32_t, int32_t);

}  // namespace rb
}  // namespace mox

#endif  // MOXCC_TONE_REDUCE_BITS_DIFFUSION_H
