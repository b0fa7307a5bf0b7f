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
// A row is one chain of dependent operations, so the rows are converted sixteen at a time in the
// lanes of four vectors, each row three pixels behind the row before it (tone/reduce_bits_lanes.h),
// and the rows left over two at a time; every pixel sees the errors the row-by-row walk gives it.
#include <tmmintrin.h>

#include <cstdint>
#include <cstring>

#include "common/checks.h"
#include "common/rows.h"
#include "common/simd.h"
#include "frame/impl.h"
#include "tone/reduce_bits.h"
#include "tone/reduce_bits_lanes.h"
#include "tone/scratch.h"

namespace mox {
namespace rb {
namespace {

// Collects a row's bits, most significant first, from bit 7 - o of its first byte.
class BitWriter {
 public:
  BitWriter() = default;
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
  // Eight bits at once, the first in bit 7 of b: the same as Put of each in turn.
  void Put8(int b) {
    const int p = pos_;
    if (p == 0) {
      *dst_++ = static_cast<uint8_t>(b);
      return;
    }
    bits_ = static_cast<uint8_t>(bits_ | (b >> p));
    mask_ = static_cast<uint8_t>(mask_ | (0xFF >> p));
    *dst_ = static_cast<uint8_t>((*dst_ & ~mask_) | bits_);
    ++dst_;
    bits_ = static_cast<uint8_t>(b << (8 - p));
    mask_ = static_cast<uint8_t>(0xFF << (8 - p));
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
  uint8_t* dst_ = nullptr;
  int pos_ = 0;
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

// Stucki rows in the vector lanes: a group of 4 NV rows, each Lag pixels behind the one before
// (tone/reduce_bits_lanes.h), every lane doing StuckiRowState::Pixel's int32 operations.
template <int NV, int Lag>
class StuckiLaneGroup {
 public:
  static constexpr int K = 4 * NV;
  using Lanes = LaneErrors<int32_t, NV, Lag, 2>;

  StuckiLaneGroup(const uint8_t* const* src, BitWriter* out, const int32_t* in1, const int32_t* in2,
                  int32_t* out1, int32_t* out2, int width, int32_t limit)
      : src_(src), out_(out), width_(width), limit_(limit), lanes_(in1, in2, out1, out2, width) {}

  void Run() {
    lanes_.Start();
    const ptrdiff_t steps = ptrdiff_t(width_) + Lag * (K - 1);
    const int fullBegin = Lag * (K - 1), fullEnd = width_;  // every lane inside its row
    ptrdiff_t t = 0;
    for (; t < steps && t < fullBegin; ++t) Step(t);
    for (; t + 8 <= fullEnd; t += 8) Step8(t);
    for (; t < steps; ++t) Step(t);
  }

 private:
  // One step with every lane's source sample given: the bits (all-ones lanes) and the errors.
  template <LaneSpan Full>
  void Core(ptrdiff_t t, const __m128i* s, __m128i* bit) {
    lanes_.At(t);
    __m128 err[NV];
    auto e = [](__m128 f) { return _mm_castps_si128(f); };
    const __m128i limit = _mm_set1_epi32(limit_);
    for (int v = 0; v < NV; ++v) {
      const Lanes& l = lanes_;
      const __m128i one =
          _mm_add_epi32(e(l.template Above<2, -2>(v)), e(l.template Above<2, 2>(v)));
      const __m128i two =
          _mm_add_epi32(_mm_add_epi32(e(l.template Above<2, -1>(v)), e(l.template Above<2, 1>(v))),
                        _mm_add_epi32(e(l.template Above<1, -2>(v)), e(l.template Above<1, 2>(v))));
      const __m128i four =
          _mm_add_epi32(_mm_add_epi32(e(l.template Above<2, 0>(v)), e(l.template Above<1, -1>(v))),
                        _mm_add_epi32(e(l.template Above<1, 1>(v)), e(l.template Own<2>(v))));
      const __m128i eight = _mm_add_epi32(e(l.template Above<1, 0>(v)), e(l.template Own<1>(v)));
      const __m128i sum =
          _mm_add_epi32(_mm_add_epi32(one, _mm_slli_epi32(two, 1)),
                        _mm_add_epi32(_mm_slli_epi32(four, 2), _mm_slli_epi32(eight, 3)));
      // acc = s * 8192 + 23 sum, 23 sum as 16 sum + 8 sum - sum (modulo 2^32 like the products).
      const __m128i s23 =
          _mm_sub_epi32(_mm_add_epi32(_mm_slli_epi32(sum, 4), _mm_slli_epi32(sum, 3)), sum);
      const __m128i acc = _mm_add_epi32(_mm_slli_epi32(s[v], 13), s23);
      bit[v] = _mm_cmpgt_epi32(acc, limit);
      __m128i r =
          _mm_sub_epi32(_mm_srai_epi32(acc, 10), _mm_and_si128(bit[v], _mm_set1_epi32(2047)));
      if constexpr (Full == LaneSpan::kMasked) r = _mm_and_si128(r, _mm_castps_si128(lanes_.Inside(v)));
      err[v] = _mm_castsi128_ps(r);
    }
    lanes_.Push(err);
  }

  // One step of the lanes that are inside their rows, pixel by pixel (the ends of the walk).
  void Step(ptrdiff_t t) {
    __m128i s[NV], bit[NV];
    for (int v = 0; v < NV; ++v) {
      int32_t n[4];
      for (int i = 0; i < 4; ++i) {
        const ptrdiff_t x = t - Lag * (4 * v + i);
        n[i] = x >= 0 && x < width_ ? src_[4 * v + i][x] : 0;
      }
      s[v] = _mm_setr_epi32(n[0], n[1], n[2], n[3]);
    }
    Core<LaneSpan::kMasked>(t, s, bit);
    for (int v = 0; v < NV; ++v) {
      const int m = _mm_movemask_ps(_mm_castsi128_ps(bit[v]));
      for (int i = 0; i < 4; ++i) {
        const ptrdiff_t x = t - Lag * (4 * v + i);
        if (x >= 0 && x < width_) out_[4 * v + i].Put((m >> i) & 1);
      }
    }
  }

  // Eight steps t .. t + 7 with every lane inside its row: each row's eight samples read
  // together and spread over the steps' lanes, each row's eight bits put together.
  void Step8(ptrdiff_t t) {
    __m128i rows[2][NV];  // steps 0..3 and 4..7, dword k of step k: the four rows' samples
    for (int v = 0; v < NV; ++v) {
      const __m128i r0 = simd::Load8(src_[4 * v] + t - Lag * (4 * v));
      const __m128i r1 = simd::Load8(src_[4 * v + 1] + t - Lag * (4 * v + 1));
      const __m128i r2 = simd::Load8(src_[4 * v + 2] + t - Lag * (4 * v + 2));
      const __m128i r3 = simd::Load8(src_[4 * v + 3] + t - Lag * (4 * v + 3));
      const __m128i a = _mm_unpacklo_epi8(r0, r1), b = _mm_unpacklo_epi8(r2, r3);
      rows[0][v] = _mm_unpacklo_epi16(a, b);
      rows[1][v] = _mm_unpackhi_epi16(a, b);
    }
    __m128i acc[NV];
    for (int v = 0; v < NV; ++v) acc[v] = _mm_setzero_si128();
    for (int k = 0; k < 8; ++k) {
      const int8_t z = -128, b = static_cast<int8_t>(4 * (k & 3));
      const __m128i spread =
          _mm_setr_epi8(b, z, z, z, b + 1, z, z, z, b + 2, z, z, z, b + 3, z, z, z);
      __m128i s[NV], bit[NV];
      for (int v = 0; v < NV; ++v) s[v] = _mm_shuffle_epi8(rows[k >> 2][v], spread);
      Core<LaneSpan::kFull>(t + k, s, bit);
      for (int v = 0; v < NV; ++v)
        acc[v] = _mm_or_si128(_mm_slli_epi32(acc[v], 1), _mm_srli_epi32(bit[v], 31));
    }
    alignas(16) int32_t bits[K];
    for (int v = 0; v < NV; ++v) _mm_store_si128(reinterpret_cast<__m128i*>(bits + 4 * v), acc[v]);
    for (int j = 0; j < K; ++j) out_[j].Put8(bits[j]);
  }

  const uint8_t* const* src_;
  BitWriter* out_;
  const int width_;
  const int32_t limit_;
  Lanes lanes_;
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
  constexpr int kNV = 4, kGroupLag = 3, kK = 4 * kNV;
  int y = 0;
  for (; y + kK <= h; y += kK) {
    const uint8_t* rowSrc[kK];
    BitWriter out[kK];
    for (int j = 0; j < kK; ++j) {
      rowSrc[j] = RowAt(src, y + j, srcPitch);
      out[j] = BitWriter(RowAt(first, y + j, dstPitch), o);
    }
    // Row y writes lines[(y + 2) % 3] and reads the lines of rows y - 1 and y - 2.
    StuckiLaneGroup<kNV, kGroupLag>(rowSrc, out, lines[(y + 1) % 3], lines[y % 3],
                                    lines[(y + kK + 1) % 3], lines[(y + kK) % 3], w, limit)
        .Run();
    for (BitWriter& b : out) b.Flush();
  }
  constexpr int kLag = 3;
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
