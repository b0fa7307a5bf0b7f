// Plain scalar reference of the 4:2:2 decoder formulas, written from their fixed-point
// definitions (the shared emulations of dec_ref.h), independent of the library's vector code.
#ifndef MOXCC_TESTS_LUMACHROMA_DECODE8_DEC422_REFERENCE_H
#define MOXCC_TESTS_LUMACHROMA_DECODE8_DEC422_REFERENCE_H

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "lumachroma/decode8/dec_ref.h"

namespace dec422ref {

using Rgb = std::array<int, 3>;  // R, G, B after the clamp

// The forms are the shared scalar emulations of dec_ref.h (every high-half product, shift and
// clamp spelled out in 64-bit integers with explicit floor division), by this file's names.
inline Rgb Of(const decref::Px& p) { return {p.r, p.g, p.b}; }

// ---- BT.601 forms (Y, Cb, Cr bytes) ----
// W1: Q13 rounded, negated G constants, 9535 13074 6660 3211 16523.
inline Rgb W1(int Y, int Cb, int Cr) {
  return Of(decref::Vec(decref::kQ13RoundNeg, decref::k601Q13, Y, Cb, Cr));
}
// W2: Q13 truncating, negated G constants, 9536 13074 6660 3203 16523.
inline Rgb W2(int Y, int Cb, int Cr) {
  return Of(decref::Vec(decref::kQ13TruncNeg, decref::k601Q13Alt, Y, Cb, Cr));
}
// Q12 truncating, subtracted G products: W3 with 4767 6537 3330 1605 8261, W4 with 4769 6537
// 3330 1605 8263.
inline Rgb W3(int Y, int Cb, int Cr) {
  return Of(decref::Vec(decref::kQ12TruncSub, decref::k601Q12Set3, Y, Cb, Cr));
}
inline Rgb W4(int Y, int Cb, int Cr) {
  return Of(decref::Vec(decref::kQ12TruncSub, decref::k601Q12Set1, Y, Cb, Cr));
}
// W5: Q12 on the raw bytes, 4768 6537 3330 1606 8262, folded offsets 1783 1085 2214.
inline Rgb W5(int Y, int Cb, int Cr) {
  return Of(decref::VecRawQ12(decref::k601Q12Set2, 1783, 1085, 2214, Y, Cb, Cr));
}
// Z1: Q16 on the raw bytes, truncating.
inline Rgb Z1(int Y, int Cb, int Cr) {
  using decref::Clamp255;
  using decref::FloorShr;
  return {Clamp255(FloorShr(76284LL * Y + 104595LL * Cr - 14608761, 16)),
          Clamp255(FloorShr(76284LL * Y - 25690LL * Cb - 53281LL * Cr + 8887730, 16)),
          Clamp255(FloorShr(76284LL * Y + 132186LL * Cb - 18140365, 16))};
}
// Z2: Q16 rounded, main values.
inline Rgb Z2(int Y, int Cb, int Cr) {
  return Of(decref::Scalar(decref::k601Q16, true, true, Y, Cb, Cr));
}
// Z3: Q16 truncating, minus-two values.
inline Rgb Z3(int Y, int Cb, int Cr) {
  return Of(decref::Scalar(decref::k601Q16MinusTwo, true, false, Y, Cb, Cr));
}

// ---- YUV forms (Y, U, V bytes) ----
// YH: half step, 9338 4759 3227 16645, negated G constants.
inline Rgb YH(int Y, int U, int V) {
  return Of(decref::Vec(decref::kYuvHalfStep, decref::kYuvQ13Set2, Y, U, V));
}
// YQ: Q13 rounded with luma 16Y, 9338 4759 3227 16646, subtracted G products.
inline Rgb YQ(int Y, int U, int V) {
  return Of(decref::Vec(decref::kQ13Y16RoundSub, decref::kYuvQ13Set1, Y, U, V));
}
// Q16 truncating / rounded, and the s = 13 truncating form with 9338 4759 3227 16645.
inline Rgb YT(int Y, int U, int V) {
  return Of(decref::Scalar(decref::kYuvQ16, false, false, Y, U, V));
}
inline Rgb YTR(int Y, int U, int V) {
  return Of(decref::Scalar(decref::kYuvQ16, false, true, Y, U, V));
}
inline Rgb YT13(int Y, int U, int V) {
  return Of(decref::ScalarS(decref::kYuvQ13Set2, 13, false, false, Y, U, V));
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
