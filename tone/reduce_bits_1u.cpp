// Reduction of 8-bit grey to one bit per pixel: a fixed threshold, or integer error diffusion with
// the Stucki weights, packed most significant bit first from a bit offset.
//
// Destination row y starts at dst + bitOffset / 8 + y * dstPitch and its first pixel at bit 7 -
// (bitOffset & 7); the bits of the first and last byte outside the row's run keep their value. (The
// whole bit offset is honoured: an offset of 8 or more starts the run in a later byte and never
// writes bits of the earlier ones.)
//
// Stucki rows: three lines of width + 4 int32 errors (two zero margins on either side), zeroed once
// per call and rotated after every row; all arithmetic in int32:
//   S = (E2[x-2] + E2[x+2]) + 2 (E2[x-1] + E2[x+1] + E1[x-2] + E1[x+2])
//       + 4 (E2[x] + E1[x-1] + E1[x+1] + E0[x-2]) + 8 (E1[x] + E0[x-1]);
//   acc = s * 8192 + 23 S; e = acc >> 10 (arithmetic);
//   bit = acc > threshold * 8192, and then e = e - 2047; E0[x] = e.
#include <tmmintrin.h>

#include <cstdint>
#include <cstring>

#include "common/checks.h"
#include "common/rows.h"
#include "common/simd.h"
#include "frame/impl.h"
#include "tone/reduce_bits.h"
#include "tone/scratch.h"

namespace mox {
namespace rb {
namespace {

// Collects a row's bits, most significant first, from bit 7 - o of its first byte.
class BitWriter {
 public:
  BitWriter(uint8_t* dst, int o) : dst_(dst), pos_(o) {}
  bool ByteAligned() const { return pos_ == 0; }
  uint8_t* Cursor() { return dst_; }
  void Skip(ptrdiff_t bytes) { dst_ += bytes; }
  void Put(int bit) {
    const int shift = 7 - pos_;
    bits_ = static_cast<uint8_t>(bits_ | (bit << shift));
    mask_ = static_cast<uint8_t>(mask_ | (1 << shift));
    if (++pos_ == 8) Flush();
  }
  // Writes the bits collected in the current byte, keeping the destination's other bits.
  void Flush() {
    if (mask_ != 0) *dst_ = static_cast<uint8_t>((*dst_ & ~mask_) | bits_);
    if (pos_ == 8) {
      ++dst_;
      pos_ = 0;
    }
    bits_ = mask_ = 0;
  }

 private:
  uint8_t* dst_;
  int pos_;
  uint8_t bits_ = 0, mask_ = 0;
};

constexpr uint8_t ReverseBits(int v) {
  int r = 0;
  for (int i = 0; i < 8; ++i) r |= ((v >> i) & 1) << (7 - i);
  return static_cast<uint8_t>(r);
}
struct ReverseTable {
  uint8_t v[256];
  constexpr ReverseTable() : v() {
    for (int i = 0; i < 256; ++i) v[i] = ReverseBits(i);
  }
};
constexpr ReverseTable kReverse;

void ThresholdRow(const uint8_t* src, uint8_t* dst, int o, int width, uint8_t threshold) {
  BitWriter out(dst, o);
  ptrdiff_t x = 0;
  for (; x < width && !out.ByteAligned(); ++x) out.Put(src[x] > threshold);
  // Whole bytes, 16 pixels at a time: s > threshold as a signed compare of s ^ 0x80.
  const __m128i bias = simd::Set8(-128);
  const __m128i thr = _mm_xor_si128(simd::Set8(threshold), bias);
  for (; x + 16 <= width; x += 16) {
    const __m128i gt = _mm_cmpgt_epi8(_mm_xor_si128(simd::Load16(src + x), bias), thr);
    const int m = _mm_movemask_epi8(gt);  // bit i: pixel x + i
    uint8_t* d = out.Cursor();
    d[0] = kReverse.v[m & 0xff];
    d[1] = kReverse.v[m >> 8];
    out.Skip(2);
  }
  for (; x < width; ++x) out.Put(src[x] > threshold);
  out.Flush();
}

// One row of the Stucki diffusion: its source, bit writer and error lines (e0 written).
struct StuckiRowState {
  const uint8_t* src;
  BitWriter out;
  const int32_t* e2;
  const int32_t* e1;
  int32_t* e0;

  void Pixel(ptrdiff_t x, int32_t limit) {
    const int32_t s = (e2[x - 2] + e2[x + 2]) +
                      2 * (e2[x - 1] + e2[x + 1] + e1[x - 2] + e1[x + 2]) +
                      4 * (e2[x] + e1[x - 1] + e1[x + 1] + e0[x - 2]) + 8 * (e1[x] + e0[x - 1]);
    const int32_t acc = static_cast<int32_t>(src[x]) * 8192 + 23 * s;
    int32_t e = acc >> 10;
    const int bit = acc > limit;
    if (bit) e -= 2047;
    e0[x] = e;
    out.Put(bit);
  }
};

// The rows of the Stucki diffusion, two at a time: a pixel needs its left neighbour's error, so the
// second row runs three pixels behind the first, where every error it reads has been written and
// the entries it overwrites in the recycled line have been read for the last time.
void StuckiRowsDriver(const uint8_t* src, int srcPitch, uint8_t* first, int dstPitch, int o, int w,
                      int h, uint8_t threshold, int32_t* const lines[3]) {
  const int32_t limit = static_cast<int32_t>(threshold) * 8192;
  // Row y writes lines[(y + 2) % 3] and reads the lines of rows y - 1 and y - 2.
  auto rowOf = [&](int y) {
    return StuckiRowState{RowAt(src, y, srcPitch), BitWriter(RowAt(first, y, dstPitch), o),
                          lines[y % 3], lines[(y + 1) % 3], lines[(y + 2) % 3]};
  };
  constexpr int kLag = 3;
  int y = 0;
  for (; y + 1 < h; y += 2) {
    StuckiRowState a = rowOf(y), b = rowOf(y + 1);
    SkewedPairRow<kLag>(
        w, [&](ptrdiff_t x) { a.Pixel(x, limit); }, [&](ptrdiff_t x) { b.Pixel(x, limit); });
    a.out.Flush();
    b.out.Flush();
  }
  if (y < h) {
    StuckiRowState a = rowOf(y);
    for (ptrdiff_t x = 0; x < w; ++x) a.Pixel(x, limit);
    a.out.Flush();
  }
}

}  // namespace
}  // namespace rb

MoxResult impl::moxiReduceBits_8u1u_C1R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                        int bitOffset, MoxImageSize size, int /*noisePercent*/,
                                        uint32_t /*noiseSeed*/, MoxiDitherMethod ditherMethod,
                                        Mox8u bitThreshold) {
  const int32_t method = static_cast<int32_t>(ditherMethod);
  if (MoxResult r = FirstFailure(NullCheck(src, dst),
                                 FailIf(SizeBelow(size, 1, 1) || bitOffset < 0, moxErrBadSize),
                                 FailIf(method != moxiDitherOff && method != moxiDitherStucki,
                                        moxErrDitherMethodUnsupported)))
    return r;
  const int w = size.width, h = size.height;
  uint8_t* first = dst + bitOffset / 8;
  const int o = bitOffset & 7;
  if (method == moxiDitherOff) {
    for (int y = 0; y < h; ++y)
      rb::ThresholdRow(RowAt(src, y, srcPitch), RowAt(first, y, dstPitch), o, w, bitThreshold);
    return moxOk;
  }
  const int64_t lineLen = static_cast<int64_t>(w) + 4;
  ScratchBlock lines(rb::MallocElements32(3 * lineLen));
  if (!lines) return moxErrNoMemory;
  std::memset(lines.get(), 0, static_cast<size_t>(3 * lineLen) * sizeof(int32_t));
  int32_t* const e[3] = {lines.as<int32_t>() + 2, lines.as<int32_t>() + 2 + lineLen,
                         lines.as<int32_t>() + 2 + 2 * lineLen};
  rb::StuckiRowsDriver(src, srcPitch, first, dstPitch, o, w, h, bitThreshold, e);
  return moxOk;
}

}  // namespace mox
