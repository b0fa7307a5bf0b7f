// Scalar reference forms that several encoder tests share, written from their formulas in 64-bit
// integers with floor divisions: the BT.601 Q16 luma and chroma sums of the YCbCr encoders, and
// the Q16 2x2 block (4:2:0) and Q16 pixel pair (4:2:2) of the YUV encoders (8-bit and packed
// 16-bit sources). The pixel type P is any struct with int members r, g, b (0..255).
#ifndef MOXCC_TESTS_LUMACHROMA_ENCODE_ENC_REFERENCE_H
#define MOXCC_TESTS_LUMACHROMA_ENCODE_ENC_REFERENCE_H

#include <cstdint>

#include "common/scalar.h"
#include "support/reference_math.h"

namespace enctest {

using moxtest::FloorShr;  // floor(v / 2^n) for any sign
// v clamped to 0..255, the clamp of every encoder test.
inline int Clamp8(int64_t v) { return int(mox::ClampToByte(v)); }

// ---- BT.601 YCbCr, Q16 ----------------------------------------------------------------------

// Y = floor((16843 R + 33030 G + 6423 B + 16.5 * 2^16) / 2^16).
inline int Y601Q16(int64_t r, int64_t g, int64_t b) {
  return int(FloorShr(16843 * r + 33030 * g + 6423 * b + 1081344, 16));
}
// Chroma of the sums (or single samples) rs, gs, bs: floor((Q16 factors . sums + off) / 2^shift).
inline int Cb601Q16(int64_t rs, int64_t gs, int64_t bs, int64_t off, int shift) {
  return int(FloorShr(-9699 * rs - 19071 * gs + 28770 * bs + off, shift));
}
inline int Cr601Q16(int64_t rs, int64_t gs, int64_t bs, int64_t off, int shift) {
  return int(FloorShr(28770 * rs - 24117 * gs - 4653 * bs + off, shift));
}

// ---- YUV, Q16 --------------------------------------------------------------------------------

template <class P>
int64_t Yq16(const P& p) {
  return 19595 * int64_t(p.r) + 38470 * int64_t(p.g) + 7471 * int64_t(p.b);
}

// A 2x2 block: Y of (0,0), (1,0), (0,1), (1,1), then its U and V.
struct Block {
  int y[4];
  int u, v;
};

// Q16 block: Y = (Yq + yRound) >> 16; from the unrounded sum S of the four Yq and the block
// sums SB, SR: dU = floor((65536 SB - S + 131071) / 65536), U = 128 + floor(dU 32244 / 2^18)
// (not clamped: it never leaves 16..239), V likewise with SR and 57475, clamped to 0..255.
template <class P>
Block BlockQ16(const P p[4], int yRound) {
  Block o{};
  int64_t s = 0, sb = 0, sr = 0;
  for (int i = 0; i < 4; ++i) {
    const int64_t q = Yq16(p[i]);
    o.y[i] = int(FloorShr(q + yRound, 16));
    s += q;
    sb += p[i].b;
    sr += p[i].r;
  }
  const int64_t du = FloorShr(sb * 65536 - s + 131071, 16);
  const int64_t dv = FloorShr(sr * 65536 - s + 131071, 16);
  o.u = int(128 + FloorShr(du * 32244, 18));
  o.v = Clamp8(128 + FloorShr(dv * 57475, 18));
  return o;
}

struct PairYuv {
  int y0, y1, u, v;
};

// Q16 pair with Round = 65535 (ceiling, truncated luma) or 32768 (rounded luma):
// Y = (Yq + yr) >> 16 with yr = 32768 for Round 32768 and 0 otherwise,
// dU = floor((65536 (B0 + B1) - Yq0 - Yq1 + Round) / 65536), U = floor(dU 32244 / 2^17) + 128
// (not clamped), V likewise with R and 57475, clamped to 0..255.
template <int Round, class P>
PairYuv PairQ16(P a, P b) {
  const int64_t q = Yq16(a) + Yq16(b);
  const int yr = Round == 32768 ? 32768 : 0;
  const int64_t du = FloorShr((int64_t(a.b + b.b) << 16) - q + Round, 16);
  const int64_t dv = FloorShr((int64_t(a.r + b.r) << 16) - q + Round, 16);
  return {int(FloorShr(Yq16(a) + yr, 16)), int(FloorShr(Yq16(b) + yr, 16)),
          int(FloorShr(du * 32244, 17) + 128), Clamp8(FloorShr(dv * 57475, 17) + 128)};
}

}  // namespace enctest

#endif
