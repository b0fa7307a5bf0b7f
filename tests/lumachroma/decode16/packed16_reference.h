// Independent scalar reference of the decoders to packed 16-bit RGB: the three decode forms,
// the plain and the dithered fields, and the decode form and chroma each layout gives a pixel.
// Written from the formulas alone (floor divisions spelled out, thresholds as literal tables),
// so that it shares no code with the library.
#ifndef MOXCC_TESTS_LUMACHROMA_DECODE16_PACKED16_REFERENCE_H
#define MOXCC_TESTS_LUMACHROMA_DECODE16_PACKED16_REFERENCE_H

#include <cstdint>

namespace p16ref {

enum class Fmt { F444, F555, F565 };
enum class Form { Q13, Q16, Folded };

struct Px {
  int r, g, b;
};

inline int FloorDiv(int64_t a, int64_t d) {
  int64_t q = a / d;
  if ((a % d != 0) && ((a < 0) != (d < 0))) --q;
  return static_cast<int>(q);
}
inline int Clamp(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
inline int Hi(int a, int k) { return FloorDiv(int64_t(a) * k, 65536); }

// yuv: the YUV coefficient set (luma not offset), else the BT.601 YCbCr set.
inline Px Decode(Form f, bool yuv, int Y, int Cb, int Cr) {
  const int u = Cb - 128, v = Cr - 128;
  if (f == Form::Q13) {
    const int au = u * 128, av = v * 128;
    if (yuv) {
      const int yl = 16 * Y;
      return Px{Clamp(FloorDiv(yl + Hi(av, 9338), 16)),
                Clamp(FloorDiv(yl - Hi(au, 3227) - Hi(av, 4759), 16)),
                Clamp(FloorDiv(yl + Hi(au, 16646), 16))};
    }
    const int yl = Hi((Y - 16) * 128, 9535);
    return Px{Clamp(FloorDiv(yl + Hi(av, 13074), 16)),
              Clamp(FloorDiv(yl - Hi(au, 3211) - Hi(av, 6660), 16)),
              Clamp(FloorDiv(yl + Hi(au, 16523), 16))};
  }
  if (f == Form::Q16) {
    if (yuv) {
      const int64_t l = 65536LL * Y;
      return Px{Clamp(FloorDiv(l + 74711LL * v, 65536)),
                Clamp(FloorDiv(l - 25821LL * u - 38076LL * v, 65536)),
                Clamp(FloorDiv(l + 133169LL * u, 65536))};
    }
    const int64_t l = 76284LL * (Y - 16);
    return Px{Clamp(FloorDiv(l + 104595LL * v, 65536)),
              Clamp(FloorDiv(l - 25690LL * u - 53281LL * v, 65536)),
              Clamp(FloorDiv(l + 132186LL * u, 65536))};
  }
  const int64_t l = 76284LL * Y;
  return Px{Clamp(FloorDiv(l + 104595LL * Cr - 14608761LL, 65536)),
            Clamp(FloorDiv(l - 25690LL * Cb - 53281LL * Cr + 8887730LL, 65536)),
            Clamp(FloorDiv(l + 132186LL * Cb - 18140365LL, 65536))};
}

// The dither thresholds, [row][column].
constexpr int kT4[4][4] = {{0, 2312, 578, 2890},
                           {3468, 1156, 4046, 1734},
                           {867, 3179, 289, 2601},
                           {4335, 2023, 3757, 1445}};
constexpr int kT5[4][4] = {
    {0, 1118, 279, 1398}, {1678, 559, 1957, 839}, {419, 1538, 139, 1258}, {2097, 978, 1817, 699}};

inline int Dither(int c, int n, int x, int y) {
  const int L = (1 << n) - 1;
  const int S = n == 4 ? 4352 : (n == 5 ? 2105 : 1036);
  const int T = n == 4 ? kT4[y & 3][x & 3] : (n == 5 ? kT5[y & 3][x & 3] : kT5[y & 3][x & 3] / 2);
  int q = FloorDiv(c * L, 256);
  if (256 * c - q * S > T) ++q;
  return q;
}

// The packed pixel of channel values p at region position (x, y).
inline uint16_t Pack(Fmt fmt, bool dither, bool bgr, const Px& p, int x, int y) {
  const int nRB = fmt == Fmt::F444 ? 4 : 5, nG = fmt == Fmt::F565 ? 6 : nRB;
  const int hi = fmt == Fmt::F444 ? 8 : (fmt == Fmt::F555 ? 10 : 11);
  const int gPos = fmt == Fmt::F444 ? 4 : 5;
  auto field = [&](int c, int n) { return dither ? Dither(c, n, x, y) : c / (1 << (8 - n)); };
  const int fr = field(p.r, nRB), fg = field(p.g, nG), fb = field(p.b, nRB);
  return static_cast<uint16_t>(bgr ? (fr * (1 << hi) + fg * (1 << gPos) + fb)
                                   : (fb * (1 << hi) + fg * (1 << gPos) + fr));
}

}  // namespace p16ref

#endif
