// Adaptive homogeneity-directed demosaic: the row pipeline shared by the interior kernel and the
// strip kernels of both sample types.
//
// Every kernel call streams its rectangle (x, y, w, h) through a ring of 30 scratch rows of w + 6
// samples: five green row pairs (G_V, G_H), four colour slots (R_V, R_H, B_V, B_H) and, with each
// slot, one homogeneity-map row. Image row r uses green pair (r - y + 3) mod 5 and colour slot
// (r - y + 2) mod 4; its map goes to the map row of the slot of row r + 1. Element j of a
// candidate row is image column x - 3 + j, element j of a map row column x - 1 + j.
//
// The engine is one template over the sample type, the colour layout of the rectangle's top-left
// block (AhdPhase 0 R G / G B, 1 G B / R G, 2 B G / G R, 3 G R / B G) and the source access:
// the interior kernel reads the source directly, the strip kernels reflect every source
// coordinate at the image edges. Only the green step reads the source; the colour, map and
// output steps read the scratch, and only entries written earlier in the same call.
#ifndef MOXCC_BAYER_AHD_ENGINE_H
#define MOXCC_BAYER_AHD_ENGINE_H

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "bayer/ahd_vector.h"

namespace mox::bayer {

// How a kernel reads the source: directly (the interior) or with every coordinate reflected at
// the image edges (the strips).
enum class AhdSource { kDirect, kMirrored };
// Which form of the passes a kernel runs: the SSSE3 blocks with scalar tails, or the scalar
// passes throughout (kept as the reference the tests compare the blocks with).
enum class AhdForm { kVector, kScalar };

// What differs between the two sample types.
template <typename T>
struct AhdTraits;
template <>
struct AhdTraits<uint8_t> {
  static constexpr int32_t kMax = 255;
  using Map = int8_t;    // map entries, -4 to 4, kept as signed bytes
  using Dist = int32_t;  // chroma distances: at most 2 * 224^2, exact in 32 bits
};
template <>
struct AhdTraits<uint16_t> {
  static constexpr int32_t kMax = 65535;
  using Map = int16_t;
  using Dist = int64_t;  // chroma distances reach 2^32: kept exact, never wrapped
};

// Reflection about the edge sample without repeating it (-1 reads 1, m + 1 reads m - 1). One
// reflection brings every tap inside an image of 6 or more; an image of 5 needs a second one for
// its outermost taps, which keeps the parity and hence the colour of the position.
inline int32_t AhdMirror(int32_t k, int32_t m) {
  for (;;) {
    if (k < 0)
      k = -k;
    else if (k > m)
      k = 2 * m - k;
    else
      return k;
  }
}

inline int32_t AhdClamp(int32_t v, int32_t lo, int32_t hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

// Step 1: green candidate at an R or B site from the two green neighbours a, b, the site's
// sample p and the two samples l, q of its colour two away, all along one direction.
inline int32_t AhdGreen(int32_t a, int32_t b, int32_t p, int32_t l, int32_t q) {
  const int32_t t = ((a + b) >> 1) + ((2 * p - l - q) >> 2);
  return a < b ? AhdClamp(t, a, b) : AhdClamp(t, b, a);
}

// Step 3: the integer luma/chroma used to judge homogeneity.
struct AhdYCbCrMetric {
  int32_t y, cb, cr;
};
inline AhdYCbCrMetric AhdMetric(int32_t r, int32_t g, int32_t b) {
  return {(66 * r + 129 * g + 25 * b + 128) >> 8, (-38 * r - 74 * g + 112 * b + 128) >> 8,
          (112 * r - 94 * g - 18 * b + 128) >> 8};
}

template <typename T>
inline int32_t AhdLoad(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}
template <typename T>
inline void AhdStore(uint8_t* p, int32_t v) {
  const T t = static_cast<T>(v);
  std::memcpy(p, &t, sizeof(T));
}

// Step 4 for one pixel p from the metrics of p and its left, right, upper and lower neighbours,
// horizontal candidates in h[], vertical ones in v[] (order p, left, right, up, down).
template <typename Dist>
inline int32_t AhdMapEntry(const AhdYCbCrMetric* h, const AhdYCbCrMetric* v) {
  int32_t dyH[4], dyV[4];
  Dist dcH[4], dcV[4];
  for (int n = 0; n < 4; ++n) {
    const int32_t ah = h[0].y - h[n + 1].y, av = v[0].y - v[n + 1].y;
    dyH[n] = ah < 0 ? -ah : ah;
    dyV[n] = av < 0 ? -av : av;
    const Dist bh = h[0].cb - h[n + 1].cb, ch = h[0].cr - h[n + 1].cr;
    const Dist bv = v[0].cb - v[n + 1].cb, cv = v[0].cr - v[n + 1].cr;
    dcH[n] = bh * bh + ch * ch;
    dcV[n] = bv * bv + cv * cv;
  }
  // Horizontal candidates are judged along the row (left, right), vertical ones along the column.
  const int32_t yH = dyH[0] > dyH[1] ? dyH[0] : dyH[1], yV = dyV[2] > dyV[3] ? dyV[2] : dyV[3];
  const Dist cH = dcH[0] > dcH[1] ? dcH[0] : dcH[1], cV = dcV[2] > dcV[3] ? dcV[2] : dcV[3];
  const int32_t epsY = yH < yV ? yH : yV;
  const Dist epsC = cH < cV ? cH : cV;
  int32_t hmH = 0, hmV = 0;
  for (int n = 0; n < 4; ++n) {
    // Bitwise and: both tests are always evaluated, which keeps the count free of branches.
    hmH += static_cast<int32_t>(dyH[n] <= epsY) & static_cast<int32_t>(dcH[n] <= epsC);
    hmV += static_cast<int32_t>(dyV[n] <= epsY) & static_cast<int32_t>(dcV[n] <= epsC);
  }
  return hmH - hmV;
}

// The pipeline of one kernel call. kPhase is the colour layout of (y, x); kSource selects the
// direct or the reflected source access, kForm the vector blocks or the scalar passes.
template <typename T, int kPhase, AhdSource kSource, AhdForm kForm>
class AhdPipeline {
 public:
  using Traits = AhdTraits<T>;
  using Map = typename Traits::Map;

  AhdPipeline(const uint8_t* src, intptr_t srcPitch, int32_t x, int32_t y, int32_t w, int32_t h,
              uint8_t* dst, intptr_t dstPitch, uint8_t* work, intptr_t workPitch, int32_t maxX,
              int32_t maxY)
      : src_(src),
        srcPitch_(srcPitch),
        x_(x),
        y_(y),
        w_(w),
        h_(h),
        dst_(dst),
        dstPitch_(dstPitch),
        work_(work),
        workPitch_(workPitch),
        maxX_(maxX),
        maxY_(maxY) {}

  void Run() {
    if constexpr (kVector) {
      if (w_ + 6 <= ahdv::MapChain::kCols) {
        ahdv::MapChain chain;  // written before it is read, like the scratch
        chain_ = &chain;
        RunRows();
        chain_ = nullptr;
        return;
      }
    }
    RunRows();
  }

 private:
  void RunRows() {
    const int32_t y = y_;
    Green(y - 3);
    Green(y - 2);
    Green(y - 1);
    Colour(y - 2);
    Green(y);
    Colour(y - 1);
    Green(y + 1);
    Colour(y);
    MapRow(y - 1);
    Green(y + 2);
    Colour(y + 1);
    MapRow(y);
    for (int32_t r = y; r < y + h_; ++r) {
      Green(r + 3);
      Colour(r + 2);
      MapRow(r + 1);
      Output(r);
    }
  }

  // Rows at an even offset from y are red rows (R and G sites) in phases 0 and 3; in them the
  // even column offsets are green in phases 1 and 3. Odd rows swap both.
  static constexpr bool kEvenRowRed = kPhase == 0 || kPhase == 3;
  static constexpr bool kEvenRowEvenGreen = kPhase == 1 || kPhase == 3;
  static constexpr bool kMirror = kSource == AhdSource::kMirrored;
  static constexpr bool kVector = kForm == AhdForm::kVector;

  bool RowIsRed(int32_t r) const { return (((r - y_) & 1) == 0) == kEvenRowRed; }
  // Whether element j (column x - 3 + j) of row r is a green site.
  bool ElemGreen(int32_t r, int32_t j) const {
    const bool evenRow = ((r - y_) & 1) == 0;
    const bool evenCol = ((j - 3) & 1) == 0;
    return (evenCol == kEvenRowEvenGreen) == evenRow;
  }

  uint8_t* WorkRow(int32_t i) const { return work_ + i * workPitch_; }
  T* Elems(int32_t i) const { return reinterpret_cast<T*>(WorkRow(i)); }
  int32_t GreenPair(int32_t r) const { return (r - y_ + 3) % 5; }
  int32_t Slot(int32_t r) const { return (r - y_ + 6) % 4; }
  T* GreenV(int32_t r) const { return Elems(2 * GreenPair(r)); }
  T* GreenH(int32_t r) const { return Elems(2 * GreenPair(r) + 1); }
  // Colour planes of the slot of row r: colour 0 red, 1 blue; direction 0 vertical, 1 horizontal.
  T* Plane(int32_t r, int colour, int dirH) const {
    return Elems(10 + 5 * Slot(r) + 2 * colour + dirH);
  }
  T* MapOf(int32_t r) const { return Elems(14 + 5 * Slot(r + 1)); }

  const uint8_t* SrcRow(int32_t r) const {
    if (kMirror) r = AhdMirror(r, maxY_);
    return src_ + r * srcPitch_;
  }
  int32_t SrcCol(int32_t c) const { return kMirror ? AhdMirror(c, maxX_) : c; }
  int32_t At(const uint8_t* row, int32_t c) const {
    return AhdLoad<T>(row + SrcCol(c) * static_cast<intptr_t>(sizeof(T)));
  }

  // Green step of row r: both green candidates of elements 0 to w + 5, and the row's samples
  // copied into the planes of its own colour, horizontal pass first.
  void Green(int32_t r) {
    const int32_t n = w_ + 6;
    const int own = RowIsRed(r) ? 0 : 1;
    const bool green0 = ElemGreen(r, 0);
    const uint8_t* row = SrcRow(r);
    const uint8_t* u2 = SrcRow(r - 2);
    const uint8_t* u1 = SrcRow(r - 1);
    const uint8_t* d1 = SrcRow(r + 1);
    const uint8_t* d2 = SrcRow(r + 2);
    // The vector blocks cover elements [j0, j1): all of them in the interior; in a strip those
    // whose taps c - 2 .. c + 2 need no column reflection (the rows are reflected by their
    // pointers). j0 is even, so the blocks' lane parity is the elements'.
    int32_t j0 = 0, j1 = 0;
    if constexpr (kVector) {
      int32_t end = n;
      if constexpr (kMirror) {
        j0 = std::max<int32_t>(0, 5 - x_);
        j0 += j0 & 1;
        end = std::min<int32_t>(n, maxX_ - x_ + 2);  // element j reads up to column x + j - 1
      }
      j1 = j0;
      if (end - j0 >= 8)
        j1 = j0 + ahdv::GreenBlocks<T>(row, u2, u1, d1, d2, x_ - 3 + j0, GreenH(r) + j0,
                                       Plane(r, own, 1) + j0, GreenV(r) + j0, Plane(r, own, 0) + j0,
                                       end - j0, green0 ? 0 : 1);
    }
    // One pass: the sample of every element goes to `o`, its green candidate to `g`; `interp`
    // gives the candidate of a non-green column c from the row's sample p there.
    auto pass = [&](T* g, T* o, auto interp) {
      for (int32_t j = 0; j < n; ++j) {
        if (j == j0) j = j1;
        if (j >= n) break;
        const int32_t c = x_ - 3 + j;
        const int32_t p = At(row, c);
        o[j] = static_cast<T>(p);
        g[j] = static_cast<T>(((j & 1) == 0) == green0 ? p : interp(c, p));
      }
    };
    pass(GreenH(r), Plane(r, own, 1), [&](int32_t c, int32_t p) {
      return AhdGreen(At(row, c - 1), At(row, c + 1), p, At(row, c - 2), At(row, c + 2));
    });
    pass(GreenV(r), Plane(r, own, 0), [&](int32_t c, int32_t p) {
      return AhdGreen(At(u1, c), At(d1, c), p, At(u2, c), At(d2, c));
    });
  }

  // Colour step of row r over elements 1 to w + 4: the own colour at the green sites (row pair),
  // then the other colour everywhere (column pair at green sites, diagonals at own sites).
  void Colour(int32_t r) {
    constexpr int32_t kMax = Traits::kMax;
    const int32_t last = w_ + 4;
    const int own = RowIsRed(r) ? 0 : 1;
    const int other = 1 - own;
    const bool green0 = ElemGreen(r, 0);
    for (int dirH = 1; dirH >= 0; --dirH) {
      const T* g = dirH ? GreenH(r) : GreenV(r);
      T* o = Plane(r, own, dirH);
      // The vector blocks start at element 1, whose lane parity is that of the element plus 1.
      int32_t j0 = 1;
      if constexpr (kVector) j0 = ahdv::OwnColourBlocks<T>(o, g, last, green0 ? 1 : 0);
      for (int32_t j = j0 + ((((j0 & 1) == 0) == green0) ? 0 : 1); j <= last; j += 2) {
        const int32_t d = (o[j - 1] - g[j - 1]) + (o[j + 1] - g[j + 1]);
        o[j] = static_cast<T>(AhdClamp(g[j] + (d >> 1), 0, kMax));
      }
    }
    for (int dirH = 1; dirH >= 0; --dirH) {
      const T* g = dirH ? GreenH(r) : GreenV(r);
      const T* gu = dirH ? GreenH(r - 1) : GreenV(r - 1);
      const T* gd = dirH ? GreenH(r + 1) : GreenV(r + 1);
      const T* su = Plane(r - 1, other, dirH);
      const T* sd = Plane(r + 1, other, dirH);
      T* t = Plane(r, other, dirH);
      int32_t j0 = 1;
      if constexpr (kVector)
        j0 = ahdv::OtherColourBlocks<T>(t, g, su, gu, sd, gd, last, green0 ? 1 : 0);
      for (int32_t j = j0; j <= last; ++j) {
        if (((j & 1) == 0) == green0) {
          const int32_t d = (su[j] - gu[j]) + (sd[j] - gd[j]);
          t[j] = static_cast<T>(AhdClamp(g[j] + (d >> 1), 0, kMax));
        } else {
          const int32_t ss = su[j - 1] + su[j + 1] + sd[j - 1] + sd[j + 1];
          const int32_t sg = gu[j - 1] + gu[j + 1] + gd[j - 1] + gd[j + 1];
          t[j] = static_cast<T>(AhdClamp(g[j] + ((ss - sg) >> 2), 0, kMax));
        }
      }
    }
  }

  // Map step of row r: entries 0 to w + 1 (columns x - 1 to x + w); each entry computes three
  // metrics per direction.
  void MapRow(int32_t r) {
    Map* m = reinterpret_cast<Map*>(MapOf(r));
    const T* pr[2][3];  // [direction][row r-1, r, r+1]: red, green, blue planes
    const T* pg[2][3];
    const T* pb[2][3];
    for (int dirH = 0; dirH < 2; ++dirH)
      for (int k = 0; k < 3; ++k) {
        const int32_t q = r - 1 + k;
        pr[dirH][k] = Plane(q, 0, dirH);
        pg[dirH][k] = dirH ? GreenH(q) : GreenV(q);
        pb[dirH][k] = Plane(q, 1, dirH);
      }
    auto metric = [&](int dirH, int k, int32_t j) {
      return AhdMetric(pr[dirH][k][j], pg[dirH][k][j], pb[dirH][k][j]);
    };
    int32_t i0 = 0;
    if constexpr (kVector) {
      const AhdYCbCrMetric first[2][2] = {{metric(0, 1, 1), metric(0, 1, 2)},
                                          {metric(1, 1, 1), metric(1, 1, 2)}};
      i0 = ahdv::MapRowBlocks<T>(pr, pg, pb, m, w_ + 2, first, chain_, chainRow_ == r);
      if (chain_ != nullptr) {
        // The chain's one element beyond the blocks, for the next row's last block.
        if (i0 > 0)
          for (int dirH = 0; dirH < 2; ++dirH) {
            const AhdYCbCrMetric q = metric(dirH, 2, i0 + 2);
            chain_->Set(dirH, i0 + 2, q.y, q.cb, q.cr);
          }
        chainRow_ = r + 1;
      }
    }
    // Row r's metrics of columns e - 1, e, e + 1 slide along; rows r - 1 and r + 1 are needed
    // at the centre column only, which is the new column of the previous entry.
    AhdYCbCrMetric nb[2][5];  // [direction][p, left, right, up, down]
    for (int dirH = 0; dirH < 2; ++dirH) {
      nb[dirH][0] = metric(dirH, 1, i0 + 1);
      nb[dirH][2] = metric(dirH, 1, i0 + 2);
    }
    for (int32_t i = i0; i < w_ + 2; ++i) {
      const int32_t e = i + 2;
      for (int dirH = 0; dirH < 2; ++dirH) {
        nb[dirH][1] = nb[dirH][0];
        nb[dirH][0] = nb[dirH][2];
        nb[dirH][2] = metric(dirH, 1, e + 1);
        nb[dirH][3] = metric(dirH, 0, e);
        nb[dirH][4] = metric(dirH, 2, e);
      }
      m[i] = static_cast<Map>(AhdMapEntry<typename Traits::Dist>(nb[1], nb[0]));
    }
  }

  // Output of row r: the 3x3 map sum chooses the direction; a sum of 0 keeps the choice of the
  // pixel to the left, and every row starts horizontal.
  void Output(int32_t r) {
    const Map* m0 = reinterpret_cast<const Map*>(MapOf(r - 1));
    const Map* m1 = reinterpret_cast<const Map*>(MapOf(r));
    const Map* m2 = reinterpret_cast<const Map*>(MapOf(r + 1));
    const T* cand[2][3] = {{Plane(r, 0, 0), GreenV(r), Plane(r, 1, 0)},
                           {Plane(r, 0, 1), GreenH(r), Plane(r, 1, 1)}};
    uint8_t* out = dst_ + (r - y_) * dstPitch_;
    int dirH = 1;
    int32_t i0 = 0;
    if constexpr (kVector) i0 = ahdv::OutputBlocks<T>(m0, m1, m2, cand, out, w_, &dirH);
    for (int32_t i = i0; i < w_; ++i) {
      const int32_t s = m0[i] + m0[i + 1] + m0[i + 2] + m1[i] + m1[i + 1] + m1[i + 2] + m2[i] +
                        m2[i + 1] + m2[i + 2];
      if (s > 0) dirH = 1;
      if (s < 0) dirH = 0;
      const int32_t e = i + 3;
      uint8_t* px = out + intptr_t{3} * i * static_cast<intptr_t>(sizeof(T));
      AhdStore<T>(px, cand[dirH][0][e]);
      AhdStore<T>(px + sizeof(T), cand[dirH][1][e]);
      AhdStore<T>(px + 2 * sizeof(T), cand[dirH][2][e]);
    }
  }

  const uint8_t* src_;
  intptr_t srcPitch_;
  int32_t x_, y_, w_, h_;
  uint8_t* dst_;
  intptr_t dstPitch_;
  uint8_t* work_;
  intptr_t workPitch_;
  int32_t maxX_, maxY_;
  ahdv::MapChain* chain_ = nullptr;  // the map rows' chain while the rows run, if any
  int32_t chainRow_ = INT32_MIN;     // the row whose metrics the chain holds
};

// One kernel call: the interior (phase 0, direct source) or a strip (any phase, reflected).
template <typename T, int kPhase, AhdSource kSource, AhdForm kForm = AhdForm::kVector>
void DemosaicAhdKernel(const uint8_t* src, intptr_t srcPitch, int32_t x, int32_t y, int32_t w,
                       int32_t h, uint8_t* dst, intptr_t dstPitch, uint8_t* work,
                       intptr_t workPitch, int32_t maxX, int32_t maxY) {
  AhdPipeline<T, kPhase, kSource, kForm>(src, srcPitch, x, y, w, h, dst, dstPitch, work, workPitch,
                                         maxX, maxY)
      .Run();
}

}  // namespace mox::bayer

#endif
