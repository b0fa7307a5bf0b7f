// Rows of an error diffusion in the lanes of SSE vectors: the errors a group of rows shares.
//
// A group of K = 4 NV consecutive rows runs in the lanes of NV vectors, lane j holding row j of
// the group, each row Lag pixels behind the one before: at step t lane j converts pixel
// x = t - Lag j. A pixel's left neighbours are its own lane's errors of the last steps; the errors
// of the rows above are those of lanes j - 1 and j - 2 of earlier steps: row j - D wrote pixel
// x + O at step t + O - Lag D. The errors of the last two steps stay in registers (the rows above
// by a lane shift); older ones come from a small ring of the steps' error vectors. Lanes 2 and 3
// before lane 0 hold the rows two and one before the group, read from their error lines; the
// group's last two rows write theirs into the lines the next group reads. Errors are 32-bit
// values (floats, or int32 carried in float lanes), moved but never converted here.
//
//   LaneErrors<float, NV, Lag, 2> lanes(in1, in2, out1, out2, width);
//   lanes.Start();
//   for (int t = 0; t < width + Lag * (K - 1); ++t) {
//     lanes.At(t);
//     ... lanes.Above<1, 2>(v), lanes.Own<1>(v) ...   // the errors a pixel of vector v reads
//     lanes.Push(err);                                 // the errors of step t, lanes outside
//   }                                                  // their rows 0
#ifndef MOXCC_TONE_REDUCE_BITS_LANES_H
#define MOXCC_TONE_REDUCE_BITS_LANES_H

#include <tmmintrin.h>

#include <cstdint>
#include <cstring>

namespace mox {
namespace rb {

// Lanes 4 - d .. 3 of lo, then lanes 0 .. 3 - d of hi (d = 1 or 2).
inline __m128 ShiftLanesIn(__m128 hi, __m128 lo, int d) {
  const __m128i h = _mm_castps_si128(hi), l = _mm_castps_si128(lo);
  return _mm_castsi128_ps(d == 1 ? _mm_alignr_epi8(h, l, 12) : _mm_alignr_epi8(h, l, 8));
}

// Whether a step's lanes all lie inside their rows (the middle of a group) or some are masked
// off (its start and end), and whether a group adds noise.
enum class LaneSpan { kMasked, kFull };
enum class LaneNoise { kNone, kAdded };

template <class T, int NV, int Lag, int RowsAbove>
class LaneErrors {
 public:
  static_assert(sizeof(T) == 4, "32-bit errors");
  static_assert(RowsAbove == 1 || RowsAbove == 2, "one or two rows above");
  static constexpr int K = 4 * NV;
  static constexpr int kRing = 16;  // steps kept: a power of two above the oldest age read
  static_assert(Lag * RowsAbove + 2 < kRing, "the ring holds every age read");
  static_assert(Lag >= RowsAbove + 1, "a row never reads an error not yet written");

  // in1, in2: the lines of the rows one and two before the group (in2 unused with one row
  // above); out1, out2: the lines of the last and second last rows (out2 likewise).
  LaneErrors(const T* in1, const T* in2, T* out1, T* out2, int width)
      : in1_(in1), in2_(in2), out1_(out1), out2_(out2), width_(width) {}

  // The steps before the first: the rows are still left of their first pixel (errors 0), the
  // lanes before lane 0 already hold the lines' entries.
  void Start() {
    std::memset(hist_, 0, sizeof hist_);
    for (int s = -kRing + 1; s < 0; ++s) _mm_store_ps(hist_[s & (kRing - 1)], Before(s));
    h1_ = Before(-1);
    h2_ = Before(-2);
    for (int v = 0; v < NV; ++v) e1_[v] = e2_[v] = _mm_setzero_ps();
  }

  void At(ptrdiff_t t) { t_ = t; }

  // Row j - D's error at pixel x + O for the lanes of vector v.
  template <int D, int O>
  __m128 Above(int v) const {
    constexpr int age = Lag * D - O;
    if constexpr (age == 1) {
      return ShiftLanesIn(e1_[v], v == 0 ? h1_ : e1_[v - 1], D);
    } else if constexpr (age == 2) {
      return ShiftLanesIn(e2_[v], v == 0 ? h2_ : e2_[v - 1], D);
    } else {
      return _mm_loadu_ps(&hist_[(t_ - age) & (kRing - 1)][4 - D + 4 * v]);
    }
  }
  // The lane's own error at pixel x - A.
  template <int A>
  __m128 Own(int v) const {
    static_assert(A == 1 || A == 2, "the last two pixels");
    return A == 1 ? e1_[v] : e2_[v];
  }

  // The errors of step t (lanes outside their rows 0): into the ring and registers, and the last
  // rows' entries into their lines.
  void Push(const __m128* err) {
    const ptrdiff_t t = t_;
    const __m128 h = Before(t);
    float* ring = hist_[t & (kRing - 1)];
    _mm_store_ps(ring, h);
    for (int v = 0; v < NV; ++v) _mm_store_ps(ring + 4 + 4 * v, err[v]);
    for (int v = 0; v < NV; ++v) {
      e2_[v] = e1_[v];
      e1_[v] = err[v];
    }
    h2_ = h1_;
    h1_ = h;
    const int xl = t - Lag * (K - 1);
    if (xl >= 0 && xl < width_) std::memcpy(out1_ + xl, ring + 4 + K - 1, 4);
    if constexpr (RowsAbove > 1) {
      const int xp = t - Lag * (K - 2);
      if (xp >= 0 && xp < width_) std::memcpy(out2_ + xp, ring + 4 + K - 2, 4);
    }
  }

  // All-ones in the lanes of vector v whose pixel at step t lies inside the row.
  __m128 Inside(int v) const {
    const __m128i x =
        _mm_sub_epi32(_mm_set1_epi32(t_ - 4 * Lag * v), _mm_setr_epi32(0, Lag, 2 * Lag, 3 * Lag));
    return _mm_castsi128_ps(_mm_andnot_si128(_mm_cmplt_epi32(x, _mm_setzero_si128()),
                                             _mm_cmplt_epi32(x, _mm_set1_epi32(width_))));
  }

 private:
  // Lanes 2 and 3 of the ring at step s: the rows two and one before the group at the pixels
  // they would convert at step s (0 outside the row).
  __m128 Before(ptrdiff_t s) const {
    auto at = [&](const T* line, ptrdiff_t x) {
      float f = 0.0f;
      if (line != nullptr && x >= 0 && x < width_) std::memcpy(&f, line + x, 4);
      return f;
    };
    return _mm_setr_ps(0.0f, 0.0f, RowsAbove > 1 ? at(in2_, s + 2 * Lag) : 0.0f, at(in1_, s + Lag));
  }

  const T* in1_;
  const T* in2_;
  T* out1_;
  T* out2_;
  const int width_;
  ptrdiff_t t_ = 0;
  __m128 e1_[NV], e2_[NV];
  __m128 h1_, h2_;
  alignas(16) float hist_[kRing][4 + K];
};

}  // namespace rb
}  // namespace mox

#endif
