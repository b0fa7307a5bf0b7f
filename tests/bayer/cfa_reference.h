// Per-pixel reference of the edge-directed demosaic, written from the rules alone: the colour of
// a pixel from the pattern's name, samples reflected at the image edges, bilinear in the
// two-pixel band, the direction test in the interior.
#ifndef MOXCC_TESTS_BAYER_CFA_REFERENCE_H
#define MOXCC_TESTS_BAYER_CFA_REFERENCE_H

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace cfatest {

// A mosaic of W x H samples, row-major, any sample type widened to int.
struct Mosaic {
  int w, h, pattern;
  std::vector<int> s;
  int at(int r, int c) const {
    if (r < 0) r = -r;
    if (r > h - 1) r = 2 * (h - 1) - r;
    if (c < 0) c = -c;
    if (c > w - 1) c = 2 * (w - 1) - c;
    return s[static_cast<size_t>(r) * w + c];
  }
  // 'R', 'G' or 'B' at image pixel (r, c); reflection keeps the parity, so any r, c will do.
  char colour(int r, int c) const {
    static const char* const kNames[4] = {"BGGR", "RGGB", "GBRG", "GRBG"};
    return kNames[pattern][2 * (r & 1) + (c & 1)];
  }
};

inline int Index(char k) { return k == 'R' ? 0 : (k == 'G' ? 1 : 2); }

// R, G, B of image pixel (r, c).
inline std::array<int, 3> RefPixel(const Mosaic& m, int r, int c) {
  std::array<int, 3> out{};
  const char k = m.colour(r, c);
  const int left = m.at(r, c - 1), right = m.at(r, c + 1);
  const int above = m.at(r - 1, c), below = m.at(r + 1, c);
  if (k == 'G') {
    out[1] = m.at(r, c);
    const char kh = m.colour(r, c + 1), kv = m.colour(r + 1, c);
    out[Index(kh)] = (left + right + 1) >> 1;
    out[Index(kv)] = (above + below + 1) >> 1;
    return out;
  }
  out[Index(k)] = m.at(r, c);
  out[Index(k == 'R' ? 'B' : 'R')] =
      (m.at(r - 1, c - 1) + m.at(r - 1, c + 1) + m.at(r + 1, c - 1) + m.at(r + 1, c + 1) + 2) >> 2;
  const bool interior = r >= 2 && r <= m.h - 3 && c >= 2 && c <= m.w - 3;
  const int four = (left + right + above + below + 2) >> 2;
  if (!interior) {
    out[1] = four;
  } else {
    const int dv = std::abs(m.at(r - 2, c) - m.at(r + 2, c));
    const int dh = std::abs(m.at(r, c - 2) - m.at(r, c + 2));
    out[1] = dv > dh ? (left + right + 1) >> 1 : (dv < dh ? (above + below + 1) >> 1 : four);
  }
  return out;
}

}  // namespace cfatest

#endif
