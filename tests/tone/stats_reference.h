// Scalar references of the tone-map statistics, from their lane maps: which lanes take which
// elements, in which order, for a row starting at a given address.
#ifndef MOXCC_TESTS_TONE_STATS_REFERENCE_H
#define MOXCC_TESTS_TONE_STATS_REFERENCE_H

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <vector>

namespace statsref {

// One load into a group of four lanes: element index per lane, -1 for a lane left empty.
struct Load {
  int group;  // 0..3: G1..G4
  int idx[4];
};

// Loads of one row for Max, all into groups 0 and 1. Their order matters because TakeF treats its
// two sides differently. For p % 16 == 8 and n = 11 they take elements 0-1, then 2-5 and 6-9, then
// 10.
inline std::vector<Load> MaxLoads(uintptr_t p, int n) {
  std::vector<Load> loads;
  int i = 0;
  const int h = (p % 4 == 0 && p % 16 != 0) ? static_cast<int>((16 - p % 16) / 4) : 0;
  // A row no longer than the head skips this step, unlike the >= in SumLoads; the tail steps below
  // then cover it.
  if (h != 0 && n > h) {
    if (h >= 2) loads.push_back({0, {0, 1, -1, -1}});
    if (h % 2 == 1) loads.push_back({0, {h - 1, -1, -1, -1}});
    i = h;
    n -= h;
  }
  for (; n >= 8; n -= 8, i += 8) {
    loads.push_back({0, {i, i + 1, i + 2, i + 3}});
    loads.push_back({1, {i + 4, i + 5, i + 6, i + 7}});
  }
  if (n >= 4) {
    loads.push_back({0, {i, i + 1, i + 2, i + 3}});
    i += 4;
    n -= 4;
  }
  if (n >= 2) {
    loads.push_back({0, {i, i + 1, -1, -1}});
    i += 2;
    n -= 2;
  }
  if (n == 1) loads.push_back({0, {i, -1, -1, -1}});
  return loads;
}

inline std::vector<Load> SumLoads(uintptr_t p, int n) {
  std::vector<Load> loads;
  int i = 0;
  // Whole floats from an address not divisible by 4 never reach a 16-byte boundary, so there is no
  // head, and the fours all add into group 0.
  if (p % 4 != 0) {
    for (; n >= 4; n -= 4, i += 4) loads.push_back({0, {i, i + 1, i + 2, i + 3}});
  } else {
    // Elements before the next 16-byte boundary: p % 16 == 4 gives h = 3, taken as a pair into
    // group 0 and element 2 into group 1.
    const int h = p % 16 != 0 ? static_cast<int>((16 - p % 16) / 4) : 0;
    if (h != 0 && n >= h) {
      if (h >= 2) loads.push_back({0, {0, 1, -1, -1}});
      if (h % 2 == 1) loads.push_back({1, {h - 1, -1, -1, -1}});
      i = h;
      n -= h;
    }
    for (; n >= 16; n -= 16, i += 16)
      for (int g = 0; g < 4; ++g)
        loads.push_back({g, {i + 4 * g, i + 4 * g + 1, i + 4 * g + 2, i + 4 * g + 3}});
    if (n >= 8) {
      loads.push_back({0, {i, i + 1, i + 2, i + 3}});
      loads.push_back({1, {i + 4, i + 5, i + 6, i + 7}});
      i += 8;
      n -= 8;
    }
    if (n >= 4) {
      loads.push_back({2, {i, i + 1, i + 2, i + 3}});
      i += 4;
      n -= 4;
    }
  }
  if (n >= 2) {
    loads.push_back({3, {i, i + 1, -1, -1}});
    i += 2;
    n -= 2;
  }
  if (n == 1) loads.push_back({2, {i, -1, -1, -1}});
  return loads;
}

inline float At(const uint8_t* row, int i) {
  float v;
  std::memcpy(&v, row + 4 * i, 4);
  return v;
}
// Returns x on a tie or when either side is NaN, so a NaN held in a lane is replaced by the next
// value, even by the -FLT_MAX of an empty lane.
inline float TakeF(float lane, float x) { return lane > x ? lane : x; }

// Rows at base + r * pitch bytes.
inline float Max(const uint8_t* base, long pitch, int w, int h) {
  float g[2][4];
  // Lanes carry over from row to row, so an image without elements returns this start value.
  for (auto& grp : g)
    for (float& l : grp) l = -FLT_MAX;
  for (int r = 0; r < h; ++r) {
    const uint8_t* row = base + r * pitch;
    for (const Load& ld : MaxLoads(reinterpret_cast<uintptr_t>(row), w))
      for (int l = 0; l < 4; ++l)
        g[ld.group][l] = TakeF(g[ld.group][l], ld.idx[l] < 0 ? -FLT_MAX : At(row, ld.idx[l]));
  }
  for (int l = 0; l < 4; ++l) g[0][l] = TakeF(g[0][l], g[1][l]);
  const float m0 = TakeF(g[0][0], g[0][2]), m1 = TakeF(g[0][1], g[0][3]);
  return TakeF(m1, m0);
}

inline double Sum(const uint8_t* base, long pitch, int w, int h) {
  long double total = 0.0L;
  for (int r = 0; r < h; ++r) {
    const uint8_t* row = base + r * pitch;
    // Lanes restart at zero in each row. Volatile makes each addition round to float and keeps the
    // listed order, on which the rounded result depends.
    volatile float g[4][4] = {};
    for (const Load& ld : SumLoads(reinterpret_cast<uintptr_t>(row), w))
      for (int l = 0; l < 4; ++l)
        if (ld.idx[l] >= 0) g[ld.group][l] = g[ld.group][l] + At(row, ld.idx[l]);
    float a[4];
    for (int l = 0; l < 4; ++l) {
      const volatile float g12 = g[0][l] + g[1][l];
      const volatile float g34 = g[2][l] + g[3][l];
      a[l] = g12 + g34;
    }
    const volatile float p0 = a[0] + a[2], p1 = a[1] + a[3];
    total += p0;
    total += p1;
  }
  return static_cast<double>(total);
}

inline double Sum64(const uint8_t* base, long pitch, int w, int h) {
  double s0 = 0, s1 = 0;
  for (int r = 0; r < h; ++r) {
    const uint8_t* row = base + r * pitch;
    // s2 and s3 last for one row and are folded into s0 and s1 before the tail; s0 and s1 run
    // through all rows. This fixes the order of the double additions.
    double s2 = 0, s3 = 0;
    int q = w / 4;
    for (int g = 0; g < q; ++g) {
      s0 += At(row, 4 * g);
      s1 += At(row, 4 * g + 1);
      s2 += At(row, 4 * g + 2);
      s3 += At(row, 4 * g + 3);
    }
    s1 += s3;
    s0 += s2;
    if (w % 4 >= 2) {
      s0 += At(row, 4 * q);
      s1 += At(row, 4 * q + 1);
    }
    if (w % 2 == 1) s0 += At(row, w - 1);
  }
  return s1 + s0;
}

}  // namespace statsref

#endif
