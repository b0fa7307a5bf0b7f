// YCoCg and reversible YCoCg (lifting) transforms between interleaved BGR/RGB pixels and three
// planes Y, Co, Cg: the per-pixel forms every kernel's tail uses and the tests' reference
// follows, and the image kernels the exports hand their region to.
//
// Plain transform:      Y = (R + 2G + B + 2) >> 2, Co = (R - B + 1) >> 1,
//                       Cg = (2G - R - B + 2) >> 2;
//                       back R = Y + Co - Cg, G = Y + Cg, B = Y - Co - Cg.
// Reversible transform: Co = R - B, t = B + (Co >> 1), Cg = G - t, Y = t + (Cg >> 1);
//                       back t = Y - (Cg >> 1), G = Cg + t, B = t - (Co >> 1), R = B + Co.
// >> is an arithmetic shift (a halving rounded toward minus infinity). Pitches are byte counts
// used as they are for every element type, so rows of 16-bit and 32-bit elements may lie at any
// address: scalar elements go through memcpy and vectors through unaligned loads and stores
// (aligned ones only where a kernel has tested the addresses).
#ifndef MOXCC_MODELS_YCOCG_H
#define MOXCC_MODELS_YCOCG_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/simd.h"

namespace mox {
namespace ycocg {

// Which transform and which arithmetic.
enum class Form {
  kPlain,  // plain transform, exact in 32-bit integers
  kRev,    // reversible transform, exact in 32-bit integers
  kRev16,  // reversible transform, every step reduced to 16 bits (two's complement)
};

// How a block writes 32-bit rows: ordinary stores, or (rows whose addresses are 16-byte
// aligned) aligned loads and streaming stores.
enum class Stores { kPlain, kStream };
// The alignment of a block's loads that follows from its stores.
template <Stores kS>
inline constexpr simd::Alignment kLoadAlignment =
    kS == Stores::kStream ? simd::kAligned : simd::kUnaligned;

// Whether an export checks its size (the exports that have the check return moxErrBadSize for a
// width or height below 1; the others convert nothing then).
enum class SizeTest { kChecked, kUnchecked };

// Elements at any address (memcpy).
using simd::LoadElem;
using simd::StoreElem;

// The low 16 bits of v as a signed value.
inline int32_t Wrap16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
// The low 16 bits of an exact sum of 32-bit terms (formed modulo 2^32, so no
// signed overflow).
inline int32_t Wrap16(uint32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// Forward transforms of one pixel.
inline void ToYCoCg(int32_t b, int32_t g, int32_t r, int32_t& y, int32_t& co, int32_t& cg) {
  y = (r + 2 * g + b + 2) >> 2;
  co = (r - b + 1) >> 1;
  cg = (2 * g - r - b + 2) >> 2;
}
inline void ToYCoCgRev(int32_t b, int32_t g, int32_t r, int32_t& y, int32_t& co, int32_t& cg) {
  co = r - b;
  const int32_t t = b + (co >> 1);
  cg = g - t;
  y = t + (cg >> 1);
}
inline void ToYCoCgRev16(int32_t b, int32_t g, int32_t r, int32_t& y, int32_t& co, int32_t& cg) {
  co = Wrap16(r - b);
  const int32_t t = Wrap16(b + (co >> 1));
  cg = Wrap16(g - t);
  y = Wrap16(t + (cg >> 1));
}
template <Form F>
inline void ToYCoCgForm(int32_t b, int32_t g, int32_t r, int32_t& y, int32_t& co, int32_t& cg) {
  if constexpr (F == Form::kPlain)
    ToYCoCg(b, g, r, y, co, cg);
  else if constexpr (F == Form::kRev)
    ToYCoCgRev(b, g, r, y, co, cg);
  else
    ToYCoCgRev16(b, g, r, y, co, cg);
}

// Inverse transforms of one pixel, each result modulo 2^32 (callers keep its
// low 16 bits).
inline void FromYCoCg(uint32_t y, uint32_t co, uint32_t cg, uint32_t& b, uint32_t& g, uint32_t& r) {
  r = y + co - cg;
  g = y + cg;
  b = y - co - cg;
}
inline void FromYCoCgRev(int32_t y, int32_t co, int32_t cg, uint32_t& b, uint32_t& g, uint32_t& r) {
  const uint32_t t = static_cast<uint32_t>(y) - static_cast<uint32_t>(cg >> 1);
  g = static_cast<uint32_t>(cg) + t;
  b = t - static_cast<uint32_t>(co >> 1);
  r = b + static_cast<uint32_t>(co);
}

// ---- image kernels ------------------------------------------------------------------------------
//
// Each converts rows 0 .. height-1, pixels 0 .. width-1, and writes nothing
// when width or height is below 1. Planes: [0] Y, [1] Co, [2] Cg, row r at
// plane + r * pitch bytes; the source (destination) row r at src (dst) + r *
// pitch bytes.

// BGR (element 0 B, 1 G, 2 R; `Channels` 3 or 4, the fourth ignored) of element
// type Src to planes of element type Dst.
template <class Src, class Dst, int Channels, Form F>
void ToYCoCgImage(const Src* src, int srcPitch, Dst* const dst[3], int dstPitch, int width,
                  int height);

// Planes of element type Src to BGR of element type Dst (`Channels` 3, or 4
// with `alpha` in the fourth element). Dst uint8_t clamps the 16-bit result to
// 0..255; Dst int16_t stores it.
template <class Src, class Dst, int Channels, Form F>
void FromYCoCgImage(const Src* const src[3], int srcPitch, Dst* dst, int dstPitch, int width,
                    int height, Dst alpha);

}  // namespace ycocg
}  // namespace mox

#endif
