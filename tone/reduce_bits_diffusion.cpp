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
// computed in scalar single precision, one rounded operation at a time in the order written.
//
// Speed: a pixel needs its left neighbour's error, so one row is one long chain of dependent
// operations. Two consecutive rows of the sequence (the next row of the pass, or the first row of
// the next pass) are therefore walked together, the second a few pixels behind the first (2 for
// Floyd-Steinberg, 3 for Jarvis-Judice-Ninke/Stucki): by then every error it reads has been
// written, and the entries it overwrites in the recycled line are ones the first row has already
// read for the last time. Each pixel still sees exactly the values it would see row by row, so the
// bytes are the same.
#include <cstdint>
#include <cstring>

#include "tone/reduce_bits.h"
#include "tone/reduce_bits_tables.h"
#include "tone/scratch.h"

namespace mox {
namespace rb {
namespace {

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
inline void DiffusePixel(const ChannelRow<P>& r, int x, float e, float lo,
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
inline void FloydSteinbergPixel(const ChannelRow<P>& r, int x, const DiffusionCall& call) {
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
inline void JJNStuckiPixel(const ChannelRow<P>& r, int x, const DiffusionCall& call,
                           const JJNWeights& k) {
  const float* p2 = r.prev2;
  const float* p1 = r.prev;
  const float* c = r.cur;
  const float a = k.w5 * c[x - 2] + (p2[x - 2] + k.w3 * p1[x - 2]);
  const float b = k.w7 * c[x - 1] + (k.w3 * p2[x - 1] + k.w5 * p1[x - 1]);
  const float g = k.w5 * p2[x] + k.w7 * p1[x];
  const float h = k.w3 * p2[x + 1] + k.w5 * p1[x + 1];
  const float sum = (((a + g) + (b + h)) + p2[x + 2]) + k.w3 * p1[x + 2];
  DiffusePixel<P, false>(r, x, sum * k.f, 0.0f, call);
}

// Walks the rows of every channel pass in order, two at a time (the second Lag pixels behind), the
// last one alone when their count is odd. lines[0..nLines-1] are the error lines in block order;
// row k of the sequence writes lines[(k + nLines - 1) % nLines] and reads the lines the rows k - 1
// and k - 2 wrote.
template <class P, int Lag, class Pixel>
void DiffusionRowsDriver(const typename P::Src* src, ptrdiff_t srcStep, typename P::Dst* dst,
                         ptrdiff_t dstStep, int width, int height, int32_t layout,
                         float* const* lines, int nLines, Pixel pixel) {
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
  int64_t k = 0;
  for (; k + 1 < count; k += 2) {
    const ChannelRow<P> a = rowOf(k), b = rowOf(k + 1);
    SkewedPairRow<Lag>(
        width, [&](int x) { pixel(a, x); }, [&](int x) { pixel(b, x); });
  }
  if (k < count) {
    const ChannelRow<P> a = rowOf(k);
    for (int x = 0; x < width; ++x) pixel(a, x);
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
template <class P, int NLines, int Lag, class Pixel>
MoxResult DiffusionDriver(const typename P::Src* src, ptrdiff_t srcStep, typename P::Dst* dst,
                          ptrdiff_t dstStep, int width, int height, int32_t L, int32_t noisePercent,
                          int32_t layout, Pixel pixel) {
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
  DiffusionRowsDriver<P, Lag>(src, srcStep, dst, dstStep, width, height, layout, lines, NLines,
                              [&](const ChannelRow<P>& r, int x) { pixel(r, x, call); });
  return moxOk;
}

}  // namespace

template <class P>
MoxResult ReduceBitsFloydSteinbergDriver(const typename P::Src* src, ptrdiff_t srcStep,
                                         typename P::Dst* dst, ptrdiff_t dstStep, int width,
                                         int height, int32_t L, int32_t noisePercent,
                                         int32_t layout) {
  return DiffusionDriver<P, 2, 2>(src, srcStep, dst, dstStep, width, height, L, noisePercent,
                                  layout,
                                  [](const ChannelRow<P>& r, int x, const DiffusionCall& call) {
                                    FloydSteinbergPixel<P>(r, x, call);
                                  });
}

template <class P>
MoxResult ReduceBitsJJNStuckiDriver(const typename P::Src* src, ptrdiff_t srcStep,
                                    typename P::Dst* dst, ptrdiff_t dstStep, int width, int height,
                                    int32_t L, int32_t noisePercent, int32_t layout,
                                    int32_t method) {
  const JJNWeights weights(method);
  return DiffusionDriver<P, 3, 3>(
      src, srcStep, dst, dstStep, width, height, L, noisePercent, layout,
      [&weights](const ChannelRow<P>& r, int x, const DiffusionCall& call) {
        JJNStuckiPixel<P>(r, x, call, weights);
      });
}

#define MOX_RB_INSTANTIATE(P)                                                                   \
  template MoxResult ReduceBitsFloydSteinbergDriver<P>(                                         \
      const P::Src*, ptrdiff_t, P::Dst*, ptrdiff_t, int, int, int32_t, int32_t, int32_t);       \
  template MoxResult ReduceBitsJJNStuckiDriver<P>(const P::Src*, ptrdiff_t, P::Dst*, ptrdiff_t, \
                                                  int, int, int32_t, int32_t, int32_t, int32_t);
MOX_RB_FOR_EACH_PAIR(MOX_RB_INSTANTIATE)
#undef MOX_RB_INSTANTIATE

}  // namespace rb
}  // namespace mox
