// Whole-image scalar reference of the AHD demosaic: every candidate and map entry is computed on
// plain arrays covering the image and the band beyond its edges (no scratch ring), from
// reflected source samples; the tiles are cut by the documented rules and each tile row starts
// its selection horizontal.
#ifndef MOXCC_TESTS_BAYER_AHD_REFERENCE_H
#define MOXCC_TESTS_BAYER_AHD_REFERENCE_H

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ahdref {

struct Rect {
  int x, y, w, h;
  bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};
struct Tile {
  Rect r;
  int phase;  // layout of the tile's top-left block; -1 for the interior
};

inline int PhaseOfPattern(int pattern) {
  static const int k[4] = {2, 0, 1, 3};
  return k[pattern];
}
inline int PhaseAt(int p0, int r, int c) { return p0 ^ ((c & 1) ? 3 : 0) ^ ((r & 1) ? 1 : 0); }

// The clipped region; false when it is empty.
inline bool Clip(Rect region, int W, int H, Rect* out) {
  const int x0 = std::max(region.x, 0), y0 = std::max(region.y, 0);
  const int w0 = std::min(region.w, W - x0), h0 = std::min(region.h, H - y0);
  *out = {x0, y0, w0, h0};
  return w0 >= 1 && h0 >= 1;
}

// The kernel calls in order. sixteen selects the 16-bit cut.
inline std::vector<Tile> Tiles(Rect region, int W, int H, int pattern, bool sixteen) {
  std::vector<Tile> t;
  Rect c;
  if (!Clip(region, W, H, &c)) return t;
  const int p0 = PhaseOfPattern(pattern);
  int ix = std::max(c.x, 5), iy = std::max(c.y, 5);
  int iw = std::min(W - 5, c.x + c.w) - ix, ih = std::min(H - 5, c.y + c.h) - iy;
  if (PhaseAt(p0, iy, ix) == 2 || PhaseAt(p0, iy, ix) == 3) ix += 1, iw -= 1;
  iw &= ~1;
  if (PhaseAt(p0, iy, ix) == 1) iy += 1, ih -= 1;
  ih &= ~1;
  const int xe = c.x + c.w, ye = c.y + c.h;
  std::vector<Rect> strips;
  if (!sixteen) {
    ix = std::min(ix, xe);
    iy = std::min(iy, ye);
    iw = std::max(iw, 0);
    ih = std::max(ih, 0);
    strips = {{c.x, c.y, c.w, iy - c.y},
              {c.x, iy + ih, c.w, ye - (iy + ih)},
              {c.x, iy, ix - c.x, ih},
              {ix + iw, iy, xe - (ix + iw), ih}};
  } else {
    const int b = std::max(iy + ih, c.y);
    strips = {{c.x, c.y, c.w, std::min(iy, ye) - c.y}, {c.x, b, c.w, ye - b}};
    if (ih > 0) {
      const int r = std::max(ix + iw, c.x);
      strips.push_back({c.x, iy, std::min(ix, xe) - c.x, ih});
      strips.push_back({r, iy, xe - r, ih});
    }
  }
  if (iw > 0 && ih > 0) t.push_back({{ix, iy, iw, ih}, -1});
  for (const Rect& s : strips)
    if (s.w >= 1 && s.h >= 1) t.push_back({s, PhaseAt(p0, s.y, s.x)});
  return t;
}

inline int Reflect(int k, int n) {
  while (k < 0 || k > n - 1) k = k < 0 ? -k : 2 * (n - 1) - k;
  return k;
}
inline int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
inline int Floor(int a, int n) {  // floor(a / 2^n) without relying on the shift of the code
  const int d = 1 << n;
  return a >= 0 ? a / d : -((-a + d - 1) / d);
}

// Colour at position (r, c) of an image whose top-left block has layout p0: 0 R, 1 G, 2 B.
inline int SiteColour(int p0, int r, int c) {
  const int p = PhaseAt(p0, r, c);
  return p == 0 ? 0 : (p == 2 ? 2 : 1);
}
// Whether the non-green sites of row r are red.
inline bool RedRow(int p0, int r) {
  const int p = PhaseAt(p0, r, 0);
  return p == 0 || p == 3;
}

struct Cand {
  int v[2][3];  // [0 vertical, 1 horizontal][R, G, B]
};

// Demosaics a W x H image (samples as ints) and returns the output of the region as
// interleaved R, G, B values, w0 x h0, by the tiles of the given cut.
inline std::vector<int> Demosaic(const std::vector<int>& s, int W, int H, int pattern, Rect region,
                                 bool sixteen) {
  const int maxV = sixteen ? 65535 : 255;
  const int p0 = PhaseOfPattern(pattern);
  const int B = 3;  // band beyond the edges held for green candidates
  const int EW = W + 2 * B, EH = H + 2 * B;
  auto S = [&](int r, int c) { return s[Reflect(r, H) * W + Reflect(c, W)]; };
  std::vector<int> gv(EW * EH), gh(EW * EH);
  auto idx = [&](int r, int c) { return (r + B) * EW + (c + B); };
  for (int r = -B; r < H + B; ++r)
    for (int c = -B; c < W + B; ++c) {
      const int p = S(r, c);
      if (SiteColour(p0, r, c) == 1) {
        gv[idx(r, c)] = gh[idx(r, c)] = p;
        continue;
      }
      auto g = [&](int a, int b, int l, int q) {
        const int t = Floor(a + b, 1) + Floor(2 * p - l - q, 2);
        return Clamp(t, std::min(a, b), std::max(a, b));
      };
      gh[idx(r, c)] = g(S(r, c - 1), S(r, c + 1), S(r, c - 2), S(r, c + 2));
      gv[idx(r, c)] = g(S(r - 1, c), S(r + 1, c), S(r - 2, c), S(r + 2, c));
    }
  auto G = [&](int d, int r, int c) { return d ? gh[idx(r, c)] : gv[idx(r, c)]; };
  std::vector<Cand> cand(EW * EH);
  for (int r = -2; r < H + 2; ++r)
    for (int c = -2; c < W + 2; ++c)
      for (int d = 0; d < 2; ++d) {
        int* o = cand[idx(r, c)].v[d];
        const int col = SiteColour(p0, r, c), p = S(r, c);
        o[1] = G(d, r, c);
        auto pair = [&](int r1, int c1, int r2, int c2) {
          return Clamp(p + Floor((S(r1, c1) - G(d, r1, c1)) + (S(r2, c2) - G(d, r2, c2)), 1), 0,
                       maxV);
        };
        if (col == 1) {
          const int lr = pair(r, c - 1, r, c + 1), ud = pair(r - 1, c, r + 1, c);
          o[0] = RedRow(p0, r) ? lr : ud;
          o[2] = RedRow(p0, r) ? ud : lr;
        } else {
          int D = 0;
          for (int dr = -1; dr <= 1; dr += 2)
            for (int dc = -1; dc <= 1; dc += 2) D += S(r + dr, c + dc) - G(d, r + dr, c + dc);
          o[col] = p;
          o[2 - col] = Clamp(o[1] + Floor(D, 2), 0, maxV);
        }
      }
  struct Met {
    int64_t y, cb, cr;
  };
  auto M = [&](int d, int r, int c) {
    const int* v = cand[idx(r, c)].v[d];
    return Met{Floor(66 * v[0] + 129 * v[1] + 25 * v[2] + 128, 8),
               Floor(-38 * v[0] - 74 * v[1] + 112 * v[2] + 128, 8),
               Floor(112 * v[0] - 94 * v[1] - 18 * v[2] + 128, 8)};
  };
  std::vector<int> map(EW * EH);
  const int nr[4] = {0, 0, -1, 1}, nc[4] = {-1, 1, 0, 0};
  for (int r = -1; r < H + 1; ++r)
    for (int c = -1; c < W + 1; ++c) {
      int64_t dy[2][4], dc[2][4];
      for (int d = 0; d < 2; ++d) {
        const Met p = M(d, r, c);
        for (int n = 0; n < 4; ++n) {
          const Met q = M(d, r + nr[n], c + nc[n]);
          dy[d][n] = p.y > q.y ? p.y - q.y : q.y - p.y;
          dc[d][n] = (p.cb - q.cb) * (p.cb - q.cb) + (p.cr - q.cr) * (p.cr - q.cr);
        }
      }
      const int64_t ey = std::min(std::max(dy[1][0], dy[1][1]), std::max(dy[0][2], dy[0][3]));
      const int64_t ec = std::min(std::max(dc[1][0], dc[1][1]), std::max(dc[0][2], dc[0][3]));
      int hm[2] = {0, 0};
      for (int d = 0; d < 2; ++d)
        for (int n = 0; n < 4; ++n) hm[d] += dy[d][n] <= ey && dc[d][n] <= ec;
      map[idx(r, c)] = hm[1] - hm[0];
    }
  Rect clip;
  std::vector<int> out;
  if (!Clip(region, W, H, &clip)) return out;
  out.assign(3 * clip.w * clip.h, -1);
  for (const Tile& t : Tiles(region, W, H, pattern, sixteen))
    for (int r = t.r.y; r < t.r.y + t.r.h; ++r) {
      int dir = 1;
      for (int c = t.r.x; c < t.r.x + t.r.w; ++c) {
        int sum = 0;
        for (int dr = -1; dr <= 1; ++dr)
          for (int dcc = -1; dcc <= 1; ++dcc) sum += map[idx(r + dr, c + dcc)];
        if (sum > 0) dir = 1;
        if (sum < 0) dir = 0;
        for (int k = 0; k < 3; ++k)
          out[3 * ((r - clip.y) * clip.w + (c - clip.x)) + k] = cand[idx(r, c)].v[dir][k];
      }
    }
  return out;
}

}  // namespace ahdref

#endif
