// Scalar fixed-point forms of the YUV encoders (Y = 0.299 R + 0.587 G + 0.114 B,
// U = 0.492 (B - Y) + 128, V = 0.877 (R - Y) + 128) that more than one encoder uses: the Q16
// 4:2:0 block of the 8-bit and the packed 16-bit sources, and the Q16 4:2:2 pair forms.
#ifndef MOXCC_LUMACHROMA_ENCODE_YUV_FORMS_H
#define MOXCC_LUMACHROMA_ENCODE_YUV_FORMS_H

#include <cstdint>

#include "lumachroma/common/clip_table.h"
#include "lumachroma/common/encoder_coeffs.h"

namespace mox {
namespace enc {

// One pixel's samples, 0..255 each.
struct Rgb8 {
  int r, g, b;
};

}  // namespace enc

namespace yuv420 {

// One 2x2 block in Q16 (pixels 0, 1 of the first row, then 0, 1 of the second):
// Yq = 19595 R + 38470 G + 7471 B, Y = (Yq + yRound) >> 16; from the unrounded sum S of the four
// Yq and the block sums SB, SR: dU = (65536 SB - S + 131071) >> 16, U = 128 + ((dU 32244) >> 18)
// (always within 16..239), dV likewise with SR, V = clamp(128 + ((dV 57475) >> 18)).
inline void BlockQ16(const enc::Rgb8 px[4], int32_t yRound, uint8_t y[4], uint8_t* u, uint8_t* v) {
  namespace K = EncCoeffYUV;
  int32_t s = 0, sr = 0, sb = 0;
  for (int i = 0; i < 4; ++i) {
    const int32_t yq = Dot(K::kY16, px[i].r, px[i].g, px[i].b);
    y[i] = static_cast<uint8_t>((yq + yRound) >> 16);
    s += yq;
    sr += px[i].r;
    sb += px[i].b;
  }
  const int32_t du = (sb * 65536 - s + 131071) >> 16;
  const int32_t dv = (sr * 65536 - s + 131071) >> 16;
  *u = static_cast<uint8_t>(128 + ((du * K::kU16) >> 18));
  *v = pClipTable8u[128 + ((dv * K::kV16) >> 18)];
}

// Block k (columns 2k, 2k + 1) of a row pair by the Q16 form: pixel(row, x) reads pixel x of
// source row s0 or s1 (any layout); Y goes to y0, y1 at 2k, 2k + 1, U and V to u[k], v[k].
template <class Row, class PixelFn>
inline void BlockQ16At(PixelFn pixel, const Row& s0, const Row& s1, uint8_t* y0, uint8_t* y1,
                       uint8_t* u, uint8_t* v, int k, int32_t yRound) {
  const int a = 2 * k, b = a + 1;
  const enc::Rgb8 px[4] = {pixel(s0, a), pixel(s0, b), pixel(s1, a), pixel(s1, b)};
  uint8_t y[4];
  BlockQ16(px, yRound, y, u + k, v + k);
  y0[a] = y[0];
  y0[b] = y[1];
  y1[a] = y[2];
  y1[b] = y[3];
}

}  // namespace yuv420

namespace yuv422 {

struct PairOut {
  int y0, y1, u, v;
};

// Pair-C (Round = 65535, ceiling) and Pair-N (Round = 32768, rounded), Q16:
//   Y = q >> 16 (N: (q + 32768) >> 16),  d = ((Bs << 16) - Q + Round) >> 16,
//   U = ((d * 32244) >> 17) + 128,  V = clamp(((((Rs << 16) - Q + Round) >> 16) * 57475 >> 17) +
//   128).
template <int Round>
struct PairQ16 {
  static PairOut Run(int r0, int g0, int b0, int r1, int g1, int b1) {
    namespace K = EncCoeffYUV;
    const int q0 = Dot(K::kY16, r0, g0, b0);
    const int q1 = Dot(K::kY16, r1, g1, b1);
    const int q = q0 + q1;
    const int yr = Round == 32768 ? 32768 : 0;
    const int du = (((b0 + b1) << 16) - q + Round) >> 16;
    const int dv = (((r0 + r1) << 16) - q + Round) >> 16;
    return {(q0 + yr) >> 16, (q1 + yr) >> 16, ((du * K::kU16) >> 17) + 128,
            pClipTable8u[((dv * K::kV16) >> 17) + 128]};
  }
};
using PairC = PairQ16<65535>;
using PairN = PairQ16<32768>;

}  // namespace yuv422
}  // namespace mox

#endif
