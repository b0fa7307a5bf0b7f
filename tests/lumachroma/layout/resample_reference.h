// Scalar reference forms of the resampling layout conversions (mean-based, field-wise, four-tap
// and sliced smoothing), written from their formulas, and the small operand set their tests
// share: guarded planes given as arrays of pointers and pitches.
#ifndef MOXCC_TESTS_LUMACHROMA_LAYOUT_RESAMPLE_REFERENCE_H
#define MOXCC_TESTS_LUMACHROMA_LAYOUT_RESAMPLE_REFERENCE_H

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/harness.h"

namespace resampletest {

using Bytes = std::vector<uint8_t>;
using PlaneSet = std::vector<Bytes>;  // packed regions, plane by plane

// A plane of a reference image: rowBytes x rows bytes.
struct Img {
  int w = 0, h = 0;
  Bytes b;
  Img() = default;
  // The bytes start at zero and lie row after row without padding, so w is also the distance
  // between rows.
  Img(int w_, int h_) : w(w_), h(h_), b(static_cast<size_t>(w_) * h_) {}
  Img(int w_, int h_, Bytes bytes) : w(w_), h(h_), b(std::move(bytes)) {}
  uint8_t& at(int x, int y) { return b[static_cast<size_t>(y) * w + x]; }
  uint8_t at(int x, int y) const { return b[static_cast<size_t>(y) * w + x]; }
};

// Mean of two samples, with halves going up when round is set and down otherwise: 1 and 2 give 2
// or 1.
inline int M(bool round, int a, int b) { return (a + b + (round ? 1 : 0)) >> 1; }
inline int Avg(int a, int b) { return (a + b + 1) >> 1; }

// ---- mean-based plane resampling (n source samples per row; W, H luma size) ----

inline void Up1620Ref(const Img& s, Img& d, int W, int H) {
  // Samples below V use the rounding mean, the rest the truncating one. V counts whole groups of
  // 16 among the n - 1 samples that have a right neighbour: n = 16 gives V = 0, n = 17 gives V =
  // 16.
  const int n = W / 4, R = H / 4, V = 16 * ((n - 1) / 16);
  for (int r = 0; r < R; ++r) {
    for (int x = 0; x + 1 < n; ++x) {
      d.at(2 * x, 2 * r) = s.at(x, r);
      d.at(2 * x + 1, 2 * r) = M(x < V, s.at(x, r), s.at(x + 1, r));
    }
    // The last sample has no right neighbour, so it fills both of its output positions. This needs
    // n of at least 1, that is W of at least 4.
    d.at(2 * n - 2, 2 * r) = d.at(2 * n - 1, 2 * r) = s.at(n - 1, r);
    if (r + 1 < R) {
      for (int x = 0; x + 1 < n; ++x) {
        const bool m = x < V;
        d.at(2 * x, 2 * r + 1) = M(m, s.at(x, r), s.at(x, r + 1));
        // The horizontal means come first and are rounded before the vertical one, which differs
        // from a single four-sample mean: 0 and 1 above 0 and 0 give 1 with rounding, where (1 +
        // 2) >> 2 would give 0.
        d.at(2 * x + 1, 2 * r + 1) =
            M(m, M(m, s.at(x, r), s.at(x + 1, r)), M(m, s.at(x, r + 1), s.at(x + 1, r + 1)));
      }
      // The last column is never below V, so its vertical mean always truncates.
      d.at(2 * n - 2, 2 * r + 1) = d.at(2 * n - 1, 2 * r + 1) =
          M(false, s.at(n - 1, r), s.at(n - 1, r + 1));
    } else {
      // With no source row below, each sample is simply doubled, without the horizontal means used
      // in the row above.
      for (int x = 0; x < n; ++x) d.at(2 * x, 2 * r + 1) = d.at(2 * x + 1, 2 * r + 1) = s.at(x, r);
    }
  }
}

inline void Up411Ref(const Img& s, Img& d, int W, int H) {
  // Same split between the two means as in Up1620Ref. The source rows with odd index are not read,
  // which halves the row count.
  const int n = W / 4, V = 16 * ((n - 1) / 16);
  for (int i = 0; i < H / 2; ++i) {
    for (int x = 0; x + 1 < n; ++x) {
      d.at(2 * x, i) = s.at(x, 2 * i);
      d.at(2 * x + 1, i) = M(x < V, s.at(x, 2 * i), s.at(x + 1, 2 * i));
    }
    d.at(2 * n - 2, i) = d.at(2 * n - 1, i) = s.at(n - 1, 2 * i);
  }
}

inline void Down1620Ref(const Img& s, Img& d, int W, int H) {
  for (int y = 0; y < H / 4; ++y)
    for (int x = 0; x < W / 4; ++x) d.at(x, y) = s.at(2 * x, 2 * y);
}

inline void Down411Ref(const Img& s, Img& d, int W, int H) {
  // The mean here is vertical and needs no right neighbour, so the bound counts whole groups of 32
  // in n itself: n = 32 gives 32. The last source row has nothing below it and is repeated.
  const int n = W / 4, R = H / 2, bound = 32 * (n / 32);
  for (int r = 0; r < R; ++r)
    for (int x = 0; x < n; ++x) {
      d.at(x, 2 * r) = s.at(2 * x, r);
      d.at(x, 2 * r + 1) =
          r + 1 < R ? M(x < bound, s.at(2 * x, r), s.at(2 * x, r + 1)) : s.at(2 * x, r);
    }
}

// ---- four-tap vertical up-sampling of one chroma plane (n source rows, cols samples) ----

inline void FourTapRef(const Img& s, Img& d, int cols, int n) {
  // Row indices are held within 0 to n - 1, so the edge rows stand in for missing neighbours. With
  // n = 1 all four taps read the same row and return its value.
  auto at = [&](int x, int i) {
    return static_cast<int>(s.at(x, std::min(std::max(i, 0), n - 1)));
  };
  for (int k = 0; k < n; ++k)
    for (int x = 0; x < cols; ++x) {
      d.at(x, 2 * k) = s.at(x, k);
      // The weights 9, 9, -1, -1 add up to 16. The result can leave the byte range and so is
      // clamped: rows 0, 255, 255, 0 give 4598 >> 4 = 287, stored as 255.
      const int v = (9 * (at(x, k) + at(x, k + 1)) - at(x, k - 1) - at(x, k + 2) + 8) >> 4;
      d.at(x, 2 * k + 1) = static_cast<uint8_t>(std::min(std::max(v, 0), 255));
    }
}

// ---- field-wise resampling of one chroma plane (H the reduced luma height) ----

inline void InterlaceDownRef(const Img& s, Img& d, int cols, int H) {
  for (int g = 0; g < H / 4; ++g)
    for (int x = 0; x < cols; ++x) {
      // Even output rows read even source rows and odd ones read odd rows, so the fields never
      // mix. Rows 10, 20, 30, 40 give 62 >> 2 = 15 and 142 >> 2 = 35.
      d.at(x, 2 * g) = (3 * s.at(x, 4 * g) + s.at(x, 4 * g + 2) + 2) >> 2;
      d.at(x, 2 * g + 1) = (s.at(x, 4 * g + 1) + 3 * s.at(x, 4 * g + 3) + 2) >> 2;
    }
}

inline void InterlaceUpRef(const Img& s, Img& d, int cols, int H) {
  for (int x = 0; x < cols; ++x) {
    // The first and last two rows are copies, as they lack a second row of their own field to
    // blend with.
    d.at(x, 0) = s.at(x, 0);
    d.at(x, 1) = s.at(x, 1);
    d.at(x, H - 2) = s.at(x, H / 2 - 2);
    d.at(x, H - 1) = s.at(x, H / 2 - 1);
    // H must be a multiple of 4: the last pass then ends at row H - 3, just before the copied
    // rows. H = 8 runs once and writes rows 2 to 5; H = 4 does not run.
    for (int k = 0; 4 * k + 2 < H - 2; ++k) {
      const int c0 = s.at(x, 2 * k), c1 = s.at(x, 2 * k + 1), c2 = s.at(x, 2 * k + 2),
                c3 = s.at(x, 2 * k + 3);
      // c0 and c2 belong to one field, c1 and c3 to the other. With 0 and 80 in each pair, the
      // four rows become 30, 10, 70 and 50.
      d.at(x, 4 * k + 2) = (5 * c0 + 3 * c2 + 4) >> 3;
      d.at(x, 4 * k + 3) = (7 * c1 + c3 + 4) >> 3;
      d.at(x, 4 * k + 4) = (c0 + 7 * c2 + 4) >> 3;
      d.at(x, 4 * k + 5) = (3 * c1 + 5 * c3 + 4) >> 3;
    }
  }
}

// ---- operands ----

// Guarded planes of one operand and the pointer and pitch arrays of a call.
struct Operand {
  std::vector<moxtest::Plane> planes;
  std::vector<uint8_t*> p;
  std::vector<int> pitch;
  Operand() = default;
  Operand(const std::vector<std::pair<int, int>>& dims, moxtest::Pitch kind, int misalign,
          moxtest::Guard guard, uint32_t seed, const std::string& name) {
    const bool padded = kind == moxtest::Pitch::Padded || kind == moxtest::Pitch::NegativePadded;
    for (size_t k = 0; k < dims.size(); ++k) {
      // Offsets and seeds vary by plane, so the planes do not share one alignment or content:
      // misalign 1 gives 1, 3, 5, while 0 stays 0 for all.
      planes.emplace_back(dims[k].first, dims[k].second, kind, misalign ? misalign + 2 * int(k) : 0,
                          seed * 7u + k, padded ? 16 * int(k) + (misalign ? 3 * int(k) : 0) : 0,
                          guard);
      planes.back().setName(name + " " + std::to_string(k));
      planes.back().fill(seed * 31u + k);
    }
    // The pointers are collected after all planes exist, because growing the vector may move its
    // elements.
    for (auto& pl : planes) {
      p.push_back(pl.data());
      pitch.push_back(pl.pitch());
    }
  }
  const uint8_t* const* cp() const { return const_cast<const uint8_t* const*>(p.data()); }
  Img img(size_t k) const {
    // The image holds its own copy of the bytes, so one taken before a call keeps the input.
    return Img(planes[k].rowBytes(), planes[k].rows(), planes[k].region());
  }
  std::vector<Img> imgs() const {
    std::vector<Img> v;
    for (size_t k = 0; k < planes.size(); ++k) v.push_back(img(k));
    return v;
  }
  ::testing::AssertionResult intact() const {
    for (const auto& pl : planes)
      if (auto r = pl.guardsIntact(); !r) return r;
    return ::testing::AssertionSuccess();
  }
  void snapshot() {
    for (auto& pl : planes) pl.snapshot();
  }
  ::testing::AssertionResult unchanged() const {
    for (const auto& pl : planes)
      if (auto r = pl.unchanged(); !r) return r;
    return ::testing::AssertionSuccess();
  }
};

}  // namespace resampletest

#endif
