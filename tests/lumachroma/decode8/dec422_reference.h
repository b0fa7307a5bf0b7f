// Plain scalar reference of the 4:2:2 decoder formulas, written from their fixed-point
// definitions: every high-half product, shift and clamp is spelled out in 64-bit integers with
// explicit floor division, independent of the library's vector code.
#ifndef MOXCC_TESTS_LUMACHROMA_DECODE8_DEC422_REFERENCE_H
#define MOXCC_TESTS_LUMACHROMA_DECODE8_DEC422_REFERENCE_H

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace dec422ref {

using Rgb = std::array<int, 3>;  // R, G, B after the clamp

inline int64_t FloorDiv(int64_t a, int64_t d) {  // d > 0
  return a >= 0 ? a / d : -((-a + d - 1) / d);
}
inline int Shr(int64_t v, int n) { return int(FloorDiv(v, int64_t(1) << n)); }
inline int MulHi(int a, int k) { return int(FloorDiv(int64_t(a) * k, 65536)); }
inline int Clamp(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// ---- BT.601 forms (Y, Cb, Cr bytes) ----
// W1: Q13 rounded, negated G constants, 9535 13074 6660 3211 16523.
inline Rgb W1(int Y, int Cb, int Cr) {
  const int y = MulHi(128 * (Y - 16), 9535), u = 128 * (Cb - 128), v = 128 * (Cr - 128);
  return {Clamp(Shr(y + MulHi(v, 13074) + 8, 4)),
          Clamp(Shr(y + MulHi(v, -6660) + MulHi(u, -3211) + 8, 4)),
          Clamp(Shr(y + MulHi(u, 16523) + 8, 4))};
}
// W2: Q13 truncating, negated G constants, 9536 13074 6660 3203 16523.
inline Rgb W2(int Y, int Cb, int Cr) {
  const int y = MulHi(128 * (Y - 16), 9536), u = 128 * (Cb - 128), v = 128 * (Cr - 128);
  return {Clamp(Shr(y + MulHi(v, 13074), 4)), Clamp(Shr(y + MulHi(v, -6660) + MulHi(u, -3203), 4)),
          Clamp(Shr(y + MulHi(u, 16523), 4))};
}
// Q12 truncating, subtracted G products, a 6537 3330 1605 e.
inline Rgb Q12(int Y, int Cb, int Cr, int a, int e) {
  const int y = MulHi(128 * (Y - 16), a), u = 128 * (Cb - 128), v = 128 * (Cr - 128);
  return {Clamp(Shr(y + MulHi(v, 6537), 3)), Clamp(Shr(y - MulHi(v, 3330) - MulHi(u, 1605), 3)),
          Clamp(Shr(y + MulHi(u, e), 3))};
}
inline Rgb W3(int Y, int Cb, int Cr) { return Q12(Y, Cb, Cr, 4767, 8261); }
inline Rgb W4(int Y, int Cb, int Cr) { return Q12(Y, Cb, Cr, 4769, 8263); }
// W5: Q12 on the raw bytes, 4768 6537 3330 1606 8262, folded offsets 1783 1085 2214.
inline Rgb W5(int Y, int Cb, int Cr) {
  const int y = MulHi(128 * Y, 4768);
  return {Clamp(Shr(y + MulHi(128 * Cr, 6537) - 1783, 3)),
          Clamp(Shr(y - MulHi(128 * Cb, 1606) - MulHi(128 * Cr, 3330) + 1085, 3)),
          Clamp(Shr(y + MulHi(128 * Cb, 8262) - 2214, 3))};
}
// Z1: Q16 on the raw bytes, truncating.
inline Rgb Z1(int Y, int Cb, int Cr) {
  return {Clamp(Shr(76284LL * Y + 104595LL * Cr - 14608761, 16)),
          Clamp(Shr(76284LL * Y - 25690LL * Cb - 53281LL * Cr + 8887730, 16)),
          Clamp(Shr(76284LL * Y + 132186LL * Cb - 18140365, 16))};
}
// Z2: Q16 rounded, main values.
inline Rgb Z2(int Y, int Cb, int Cr) {
  const int64_t y = 76284LL * (Y - 16), u = Cb - 128, v = Cr - 128;
  return {Clamp(Shr(y + 104595 * v + 32768, 16)), Clamp(Shr(y - 53281 * v - 25690 * u + 32768, 16)),
          Clamp(Shr(y + 132186 * u + 32768, 16))};
}
// Z3: Q16 truncating, minus-two values.
inline Rgb Z3(int Y, int Cb, int Cr) {
  const int64_t y = 76282LL * (Y - 16), u = Cb - 128, v = Cr - 128;
  return {Clamp(Shr(y + 104593 * v, 16)), Clamp(Shr(y - 53279 * v - 25689 * u, 16)),
          Clamp(Shr(y + 132184 * u, 16))};
}

// ---- YUV forms (Y, U, V bytes) ----
// YH: half step, 9338 4759 3227 16645, negated G constants.
inline Rgb YH(int Y, int U, int V) {
  const int u = 16 * (U - 128), v = 16 * (V - 128);
  return {Clamp(Shr(2 * Y + MulHi(v, 9338), 1)),
          Clamp(Shr(2 * Y + MulHi(v, -4759) + MulHi(u, -3227), 1)),
          Clamp(Shr(2 * Y + MulHi(u, 16645), 1))};
}
// YQ: Q13 rounded with luma 16Y, 9338 4759 3227 16646, subtracted G products.
inline Rgb YQ(int Y, int U, int V) {
  const int u = 128 * (U - 128), v = 128 * (V - 128);
  return {Clamp(Shr(16 * Y + MulHi(v, 9338) + 8, 4)),
          Clamp(Shr(16 * Y - MulHi(v, 4759) - MulHi(u, 3227) + 8, 4)),
          Clamp(Shr(16 * Y + MulHi(u, 16646) + 8, 4))};
}
inline Rgb YQ16(int Y, int U, int V, int r) {
  const int64_t y = 65536LL * Y, u = U - 128, v = V - 128;
  return {Clamp(Shr(y + 74711 * v + r, 16)), Clamp(Shr(y - 38076 * v - 25821 * u + r, 16)),
          Clamp(Shr(y + 133169 * u + r, 16))};
}
inline Rgb YT(int Y, int U, int V) { return YQ16(Y, U, V, 0); }
inline Rgb YTR(int Y, int U, int V) { return YQ16(Y, U, V, 32768); }
inline Rgb YT13(int Y, int U, int V) {
  const int64_t y = 8192LL * Y, u = U - 128, v = V - 128;
  return {Clamp(Shr(y + 9338 * v, 13)), Clamp(Shr(y - 4759 * v - 3227 * u, 13)),
          Clamp(Shr(y + 16645 * u, 13))};
}

using Form = Rgb (*)(int, int, int);
// The form of pixel x in a row of width w.
using Zones = std::function<Form(int x, int w)>;

// Chroma that applies to pixel x of a packed row (first chroma byte at 4k+1, second at 4k+3):
// pairs use their own bytes; an odd last pixel its own first-chroma byte and the previous
// pair's second-chroma byte (a one-pixel row: its first-chroma byte for both).
inline void PackedChroma(const uint8_t* row, int x, int w, int& c1, int& c2) {
  if (x < (w & ~1)) {
    c1 = row[4 * (x / 2) + 1];
    c2 = row[4 * (x / 2) + 3];
  } else {
    c1 = row[2 * w - 1];
    c2 = w >= 3 ? row[2 * w - 3] : c1;
  }
}

// Converts one packed row into R, G, B triples (w entries). kC1IsCb: YCbCr / YUV order.
inline std::vector<Rgb> PackedRow(const uint8_t* row, int w, bool c1IsCb, const Zones& zones) {
  std::vector<Rgb> out(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x) {
    int c1, c2;
    PackedChroma(row, x, w, c1, c2);
    const int cb = c1IsCb ? c1 : c2, cr = c1IsCb ? c2 : c1;
    out[size_t(x)] = zones(x, w)(row[2 * x], cb, cr);
  }
  return out;
}
inline std::vector<Rgb> PlanarRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int w,
                                  const Zones& zones) {
  std::vector<Rgb> out(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x) out[size_t(x)] = zones(x, w)(y[x], cb[x / 2], cr[x / 2]);
  return out;
}

// Appends a row in an interleaved layout: order "RGB" or "BGR", optional fourth byte.
inline void AppendInterleaved(std::vector<uint8_t>& dst, const std::vector<Rgb>& row, bool rgb,
                              int channels, uint8_t fourth) {
  for (const Rgb& p : row) {
    dst.push_back(uint8_t(rgb ? p[0] : p[2]));
    dst.push_back(uint8_t(p[1]));
    dst.push_back(uint8_t(rgb ? p[2] : p[0]));
    if (channels == 4) dst.push_back(fourth);
  }
}
inline void AppendPlane(std::vector<uint8_t>& dst, const std::vector<Rgb>& row, int ch) {
  for (const Rgb& p : row) dst.push_back(uint8_t(p[size_t(ch)]));
}

}  // namespace dec422ref

#endif
