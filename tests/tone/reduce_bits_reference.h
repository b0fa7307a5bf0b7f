// Scalar reference forms of the multi-level bit-depth reduction, written from the documented
// formulas on their own (no library code): the noise generator, the no-dither form, the ordered
// dither with and without noise and the three error diffusions, over whole images held as packed
// sample vectors.
#ifndef MOXCC_TESTS_TONE_REDUCE_BITS_REFERENCE_H
#define MOXCC_TESTS_TONE_REDUCE_BITS_REFERENCE_H

#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "moxcc.h"

namespace rbref {

// ---- the noise generator -----------------------------------------------------------------------

inline double GenFactor() {
  const uint64_t bits = 0x3DF0000000000007ull;
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

// Values v = u * scale + mean of the lagged subtract-with-borrow plus congruential generator.
class Gen {
 public:
  Gen(uint32_t seed, double mean, double scale) : mean_(mean), scale_(scale) {
    l1_ = seed;
    l2_ = seed * 69069u + 0x3C6EF373u;
    l3_ = l2_ * 69069u + 0x3C6EF373u;
  }
  double Next() {
    const uint32_t t = l2_ - l3_ + static_cast<uint32_t>(borrow_);
    uint32_t z;
    if (t & 0x80000000u) {
      borrow_ = -1;
      z = t - 18u;
    } else {
      borrow_ = 0;
      z = t;
    }
    l3_ = l2_;
    l2_ = l1_;
    l1_ = z;
    lcg_ = lcg_ * 69069u + 0x3C6EF373u;
    const int32_t u = static_cast<int32_t>(z + lcg_);
    return static_cast<double>(u) * scale_ + mean_;
  }

 private:
  double mean_, scale_;
  uint32_t lcg_ = 0x436CBAE9u, l1_, l2_, l3_;
  int32_t borrow_ = -1;
};

// The generator's double operations follow the caller's rounding mode, so the tables are kept per
// mode.
inline unsigned RoundingMode() { return _mm_getcsr() & _MM_ROUND_MASK; }

// The index table: 1024 values over [0, 1024), seed 0, truncated.
inline const std::vector<uint16_t>& IndexTable() {
  static std::vector<uint16_t> tables[4];
  std::vector<uint16_t>& t = tables[RoundingMode() >> 13];
  if (t.empty()) {
    Gen g(0, (0 + 1024) * 0.5, 1024.0 * GenFactor());
    t.resize(1024);
    for (auto& v : t) v = static_cast<uint16_t>(static_cast<int>(std::trunc(g.Next())));
  }
  return t;
}
// The threshold table: 1024 floats over [low, high), seed 0 (the last few kept).
inline const std::vector<float>& ThresholdTable(float low, float high) {
  struct Entry {
    float low, high;
    unsigned mode;
    std::vector<float> t;
  };
  static std::vector<Entry> cache;
  const unsigned mode = RoundingMode();
  for (const Entry& e : cache)
    if (e.low == low && e.high == high && e.mode == mode) return e.t;
  if (cache.size() > 64) cache.clear();
  const float sum = low + high, diff = high - low;
  Gen g(0, static_cast<double>(sum) * 0.5, static_cast<double>(diff) * GenFactor());
  std::vector<float> t(1024);
  for (auto& v : t) v = static_cast<float>(g.Next());
  cache.push_back({low, high, mode, std::move(t)});
  return cache.back().t;
}

// ---- type pairs --------------------------------------------------------------------------------

enum class Method { Off = 0, FloydSteinberg = 1, JJN = 2, Stucki = 3, Ordered = 4 };
enum class Lay { C1, C3, AC4, C4 };

inline int Elems(Lay l) { return l == Lay::C1 ? 1 : (l == Lay::C3 ? 3 : 4); }
inline int Chans(Lay l) { return l == Lay::C1 ? 1 : (l == Lay::C4 ? 4 : 3); }
inline const char* LayName(Lay l) {
  return l == Lay::C1 ? "C1" : (l == Lay::C3 ? "C3" : (l == Lay::AC4 ? "AC4" : "C4"));
}

template <class S, class D>
struct Types {
  static constexpr bool kFloat = std::is_same_v<S, float>;
  static constexpr bool kSigned = std::is_same_v<S, int16_t>;
  static constexpr bool k8Src = std::is_same_v<S, uint8_t>;
  static constexpr bool kDst8 = std::is_same_v<D, uint8_t>;
  static constexpr bool kDstS = std::is_same_v<D, int16_t>;
  // 16s8u and the float sources add 0.5 in the noisy ordered dither (not C4) and in
  // Floyd-Steinberg, whose error sum they also take in order B.
  static constexpr bool kHalfPair = kFloat || (kSigned && kDst8);
  static constexpr int kMaxLevels = kDst8 ? 256 : 65536;

  static float Working(S s) {
    if constexpr (kSigned) return static_cast<float>(static_cast<int>(s) + 32768);
    return static_cast<float>(s);
  }
  static void Levels(int L, float& step, float& scale) {
    const float lf = static_cast<float>(L);
    if constexpr (kFloat) {
      step = 1.0f / lf;
      scale = lf;
    } else if constexpr (k8Src) {
      const float a = 65280.0f / lf;
      step = a * 0.00390625f;
      scale = lf / 255.0f;
    } else {
      step = 65535.0f / lf;
      scale = lf / 65535.0f;
    }
  }
  // The destination value of a level q of the dithered methods.
  static D Out(float q, bool half) {
    float v = q;
    if constexpr (kFloat) v = v * (kDst8 ? 255.0f : 65535.0f);
    if (half) v = v + 0.5f;
    double r = std::trunc(static_cast<double>(v));
    const double top = (kDst8 && (k8Src || kFloat)) ? 255.0 : 65535.0;
    r = r < 0 ? 0 : (r > top ? top : r);
    int ri = static_cast<int>(r);
    if constexpr (kDst8) {
      if (top == 65535.0) ri >>= 8;
      return static_cast<D>(ri);
    } else if constexpr (kDstS) {
      return static_cast<D>(ri - 32768);
    } else {
      return static_cast<D>(ri);
    }
  }
  static D Max() { return kDst8 ? 255 : (kDstS ? 32767 : 65535); }
  static D Min() { return kDstS ? -32768 : 0; }
};

// ---- one image ---------------------------------------------------------------------------------

template <class S, class D>
struct Image {
  int w = 0, h = 0;
  Lay lay = Lay::C1;
  std::vector<S> src;  // h rows of w * Elems samples
  std::vector<D> dst;  // the destination before the call; the reference overwrites it
  S s(int x, int y, int c) const { return src[(static_cast<size_t>(y) * w + x) * Elems(lay) + c]; }
  D& d(int x, int y, int c) { return dst[(static_cast<size_t>(y) * w + x) * Elems(lay) + c]; }
};

// No dither: the documented per-sample formula, the out-of-range products saturating.
template <class S, class D>
void NoDither(Image<S, D>& im, int L) {
  using T = Types<S, D>;
  float norm;
  {
    const uint32_t bits = T::k8Src ? 0x3B808081u : 0x37800080u;
    std::memcpy(&norm, &bits, 4);
  }
  const float lf = static_cast<float>(L), inv = 1.0f / lf, h = 0.5f / lf;
  const float m = T::kDst8 ? 255.0f : 65535.0f;
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x)
      for (int c = 0; c < Chans(im.lay); ++c) {
        const S s = im.s(x, y, c);
        float xv = T::kFloat ? static_cast<float>(s) : T::Working(s) * norm;
        D out;
        if (std::isnan(xv)) {
          out = T::kDst8 ? 0 : (T::kDstS ? 32767 : 65535);
        } else {
          const double t = std::trunc(static_cast<double>(lf * xv));
          float q = static_cast<float>(t) * inv;
          if (xv - q > h) q = q + inv;
          double r = std::trunc(static_cast<double>(q * m));
          if (T::kDst8) {
            out = static_cast<D>(r < 0 ? 0 : (r > 255 ? 255 : r));
          } else {
            r -= 32768;
            r = r < -32768 ? -32768 : (r > 32767 ? 32767 : r);
            out = static_cast<D>(T::kDstS ? r : r + 32768);
          }
        }
        im.d(x, y, c) = out;
      }
}

inline float Bayer(int r, int c) {
  static const int k[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
  return static_cast<float>(k[4 * r + c]) / 15.0f;
}

// Quantisation of a working value with threshold t: the final q.
inline float Quant(float u, float t, float step, float scale) {
  const float n = std::trunc(u * scale);  // not limited to the int32 range
  float q = n * step;
  if (t < u - q) q = q + step;
  return q;
}

template <class S, class D>
void Ordered(Image<S, D>& im, int L, int noise) {
  using T = Types<S, D>;
  float step, scale;
  T::Levels(L, step, scale);
  const auto& I = IndexTable();
  const auto& R =
      ThresholdTable(static_cast<float>(-noise) / 100.0f, static_cast<float>(noise) / 100.0f);
  const bool half = noise != 0 && T::kHalfPair && im.lay != Lay::C4;
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) {
      const float b = Bayer(y & 3, x & 3);
      float t;
      if (noise == 0) {
        t = b * step;
      } else {
        const int k = (I[x & 1023] + x + 2 * y) & 1023;
        t = (R[k] + b) * step;
      }
      for (int c = 0; c < Chans(im.lay); ++c) {
        const float u = T::Working(im.s(x, y, c));
        im.d(x, y, c) = std::isnan(u) ? T::Min() : T::Out(Quant(u, t, step, scale), half);
      }
    }
}

// The error sums at one pixel of channel 0: the documented one and another order of the same
// terms (Floyd-Steinberg: the other of orders A and B; Jarvis-Judice-Ninke/Stucki: the terms
// added left to right, row by row).
struct Probe {
  int x, y;
  float e = 0, eOther = 0;
};

// Error diffusion with the lines rotating over every row of every channel pass. otherOrder: sum
// in the other order of Probe; probe: where to record both sums.
template <class S, class D>
void Diffusion(Image<S, D>& im, int L, int noise, Method method, bool otherOrder = false,
               Probe* probe = nullptr) {
  using T = Types<S, D>;
  float step, scale;
  T::Levels(L, step, scale);
  const auto& I = IndexTable();
  const auto& R = ThresholdTable((static_cast<float>(50 - noise) * step) / 100.0f,
                                 (static_cast<float>(50 + noise) * step) / 100.0f);
  const bool fs = method == Method::FloydSteinberg;
  const int margin = fs ? 1 : 2;
  const size_t len = static_cast<size_t>(im.w) + 2 * margin;
  std::vector<std::vector<float>> lines(fs ? 2 : 3, std::vector<float>(len, 0.0f));
  // lines[0] = the row being written, lines[1] the row above, lines[2] two above.
  const float hi = T::kFloat ? 1.0f : (T::k8Src ? 255.0f : 65535.0f);
  const float lo = (fs && T::kFloat) ? 1.1920929e-7f : 0.0f;
  const bool half = fs && T::kHalfPair;
  const bool stucki = method == Method::Stucki;
  const float w3 = stucki ? 2.0f : 3.0f, w5 = stucki ? 4.0f : 5.0f, w7 = stucki ? 8.0f : 7.0f;
  const float f = stucki ? 1.0f / 42.0f : 1.0f / 48.0f;
  for (int c = 0; c < Chans(im.lay); ++c)
    for (int y = 0; y < im.h; ++y) {
      float* c0 = lines[0].data() + margin;
      const float* p1 = lines[1].data() + margin;
      const float* p2 = fs ? nullptr : lines[2].data() + margin;
      for (int x = 0; x < im.w; ++x) {
        float e, eOther;
        if (fs) {
          const float sa = ((3.0f * p1[x + 1] + p1[x - 1]) + 5.0f * p1[x]) + 7.0f * c0[x - 1];
          const float sb = ((3.0f * p1[x + 1] + 5.0f * p1[x]) + p1[x - 1]) + 7.0f * c0[x - 1];
          e = (T::kHalfPair ? sb : sa) * 0.0625f;
          eOther = (T::kHalfPair ? sa : sb) * 0.0625f;
        } else {
          const float a = w5 * c0[x - 2] + (p2[x - 2] + w3 * p1[x - 2]);
          const float b = w7 * c0[x - 1] + (w3 * p2[x - 1] + w5 * p1[x - 1]);
          const float g = w5 * p2[x] + w7 * p1[x];
          const float hh = w3 * p2[x + 1] + w5 * p1[x + 1];
          e = ((((a + g) + (b + hh)) + p2[x + 2]) + w3 * p1[x + 2]) * f;
          float n = p2[x - 2];
          for (float t : {w3 * p2[x - 1], w5 * p2[x], w3 * p2[x + 1], p2[x + 2], w3 * p1[x - 2],
                          w5 * p1[x - 1], w7 * p1[x], w5 * p1[x + 1], w3 * p1[x + 2],
                          w5 * c0[x - 2], w7 * c0[x - 1]})
            n = n + t;
          eOther = n * f;
        }
        if (probe != nullptr && c == 0 && x == probe->x && y == probe->y) {
          probe->e = e;
          probe->eOther = eOther;
        }
        if (otherOrder) e = eOther;
        const float v = T::Working(im.s(x, y, c)) + e;
        if (v >= hi) {
          im.d(x, y, c) = T::Max();
          c0[x] = 0;
        } else if (v < lo || std::isnan(v)) {
          im.d(x, y, c) = T::Min();
          c0[x] = 0;
        } else {
          const float t = noise == 0 ? 0.5f * step : R[(I[x & 1023] + 2 * y + x) & 1023];
          const float q = Quant(v, t, step, scale);
          c0[x] = v - q;
          // a level above the top writes the maximum
          im.d(x, y, c) = T::Out(q, half);
        }
      }
      // the row just written moves up; the oldest line is reused
      if (fs) {
        std::swap(lines[0], lines[1]);
      } else {
        std::vector<float> oldest = std::move(lines[2]);
        lines[2] = std::move(lines[1]);
        lines[1] = std::move(lines[0]);
        lines[0] = std::move(oldest);
      }
    }
}

template <class S, class D>
void Reduce(Image<S, D>& im, Method m, int L, int noise) {
  if (m == Method::Off)
    NoDither(im, L);
  else if (m == Method::Ordered)
    Ordered(im, L, noise);
  else
    Diffusion(im, L, noise, m);
}

}  // namespace rbref

#endif
