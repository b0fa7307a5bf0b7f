// The SSSE3 toolbox every family builds its row kernels from, so that a load, a shuffle mask or
// an interleave is written once and compiles to the same few instructions everywhere: lane
// constants, loads and stores of 16, 8, 4 and 2 bytes (the short ones through memcpy, so any
// alignment is fine), byte-shuffle masks built at compile time, the separation of interleaved
// 2-, 3- and 4-byte pixels into byte planes or 16-bit lanes and their re-interleaving, the
// saturating packs, and the high multiplies named for what they compute.
//
// Layer words used across the library: a row kernel (name ends in `Row`) converts one row or
// row pair, with no pitch and no checks; a row driver (name ends in `Driver`) walks the rows of
// an image and picks the kernel by alignment and size; the export checks its arguments
// (common/checks.h) and calls the driver.
#ifndef MOXCC_COMMON_SIMD_H
#define MOXCC_COMMON_SIMD_H

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mox {
namespace simd {

// ---- alignment ----------------------------------------------------------------------------------

// The low address bits of a pointer, or the bits of a pitch.
inline uintptr_t AlignBits(const void* p) { return reinterpret_cast<uintptr_t>(p); }
inline uintptr_t AlignBits(ptrdiff_t pitch) { return static_cast<uintptr_t>(pitch); }
// Whether every pointer and pitch given is a multiple of 16: the test a row driver makes once
// per call to pick the kernel with aligned loads or stores.
template <class... A>
inline bool AllAligned16(const A&... a) {
  return ((AlignBits(a) | ... | uintptr_t{0}) & 15) == 0;
}

// ---- lane constants -----------------------------------------------------------------------------

inline __m128i Zero() { return _mm_setzero_si128(); }
inline __m128i Set8(int v) { return _mm_set1_epi8(static_cast<char>(v)); }
inline __m128i Set16(int v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
inline __m128i Set32(int32_t v) { return _mm_set1_epi32(v); }
// lo in 16-bit lanes 0..3, hi in lanes 4..7.
inline __m128i Set16x2(int lo, int hi) {
  const int16_t a = static_cast<int16_t>(lo), b = static_cast<int16_t>(hi);
  return _mm_setr_epi16(a, a, a, a, b, b, b, b);
}
// even in the even 16-bit lanes, odd in the odd ones: the coefficient pairs of _mm_madd_epi16.
inline __m128i SetPair16(int even, int odd) {
  const int16_t a = static_cast<int16_t>(even), b = static_cast<int16_t>(odd);
  return _mm_setr_epi16(a, b, a, b, a, b, a, b);
}

// ---- loads --------------------------------------------------------------------------------------

// The alignment argument of the loads, stores and pixel separations below (a bool template
// parameter), by name: Load16<kAligned>(p) for an address known to be 16-byte aligned.
enum Alignment : bool { kUnaligned = false, kAligned = true };

// Where a gathered byte sample goes in its 16-bit lane (the bool template parameter High of
// kLaneMask and GatherChannel), by name: the low byte (value v) or the high byte (value 256 v).
enum LaneByte : bool { kLowByte = false, kHighByte = true };

// 16 bytes; Aligned: p is 16-byte aligned.
template <bool Aligned = kUnaligned>
inline __m128i Load16(const void* p) {
  if constexpr (Aligned) return _mm_load_si128(static_cast<const __m128i*>(p));
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
// 8, 4 or 2 bytes (exactly these bytes are read) into the low bytes; the others are zero.
inline __m128i Load8(const void* p) { return _mm_loadl_epi64(static_cast<const __m128i*>(p)); }
inline __m128i Load4(const void* p) {
  int32_t w;
  std::memcpy(&w, p, 4);
  return _mm_cvtsi32_si128(w);
}
inline __m128i Load2(const void* p) {
  uint16_t w;
  std::memcpy(&w, p, 2);
  return _mm_cvtsi32_si128(w);
}
// n bytes (0 <= n <= 16), staged through a local block, the other bytes zero: the load of a
// partial block that reads nothing past p + n.
inline __m128i LoadPartial(const void* p, size_t n) {
  alignas(16) uint8_t t[16] = {0};
  std::memcpy(t, p, n);
  return _mm_load_si128(reinterpret_cast<const __m128i*>(t));
}
// 8 bytes as eight unsigned 16-bit lanes.
inline __m128i Load8Lanes(const void* p) { return _mm_unpacklo_epi8(Load8(p), Zero()); }

// ---- stores -------------------------------------------------------------------------------------

// 16 bytes; Aligned: p is 16-byte aligned.
template <bool Aligned = kUnaligned>
inline void Store16(void* p, __m128i v) {
  if constexpr (Aligned)
    _mm_store_si128(static_cast<__m128i*>(p), v);
  else
    _mm_storeu_si128(static_cast<__m128i*>(p), v);
}
// The low 8, 4 or 2 bytes of v (exactly these bytes are written).
inline void Store8(void* p, __m128i v) { _mm_storel_epi64(static_cast<__m128i*>(p), v); }
inline void Store4(void* p, __m128i v) {
  const int32_t w = _mm_cvtsi128_si32(v);
  std::memcpy(p, &w, 4);
}
inline void Store2(void* p, __m128i v) {
  const uint16_t w = static_cast<uint16_t>(_mm_cvtsi128_si32(v));
  std::memcpy(p, &w, 2);
}
// The low N = 8, 4 or 2 bytes of v.
template <int N>
inline void StoreN(void* p, __m128i v) {
  static_assert(N == 8 || N == 4 || N == 2, "8, 4 or 2 bytes");
  if constexpr (N == 8)
    Store8(p, v);
  else if constexpr (N == 4)
    Store4(p, v);
  else
    Store2(p, v);
}
// Two rows from one register: bytes 0..N-1 of v to a and bytes Gap..Gap+N-1 to b.
template <int N, int Gap>
inline void StoreSplit(void* a, void* b, __m128i v) {
  StoreN<N>(a, v);
  StoreN<N>(b, _mm_srli_si128(v, Gap));
}
// The low n bytes of v (0 <= n <= 16), staged through a local block: the store of a partial
// block that writes nothing past p + n.
inline void StorePartial(void* p, __m128i v, size_t n) {
  alignas(16) uint8_t t[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(t), v);
  std::memcpy(p, t, n);
}

// ---- streaming stores -------------------------------------------------------------------------
// 16 bytes with a non-temporal (streaming) store that bypasses the caches; p is 16-byte
// aligned. A routine that streams issues StoreFence() before it returns, so its output is
// ordered before any later store of the calling thread.
inline void StoreStream16(void* p, __m128i v) { _mm_stream_si128(static_cast<__m128i*>(p), v); }
// 8 bytes to an 8-byte aligned address with a non-temporal store from a general register
// (movnti), so no multimedia state is touched.
inline void StoreStream8(void* p, int64_t v) {
  _mm_stream_si64(static_cast<long long*>(p), static_cast<long long>(v));
}
inline void StoreFence() { _mm_sfence(); }

// ---- scalar elements at any address -------------------------------------------------------------

// One element of type T (a 16-bit pixel, a float, ...) read or written through memcpy: no
// alignment is assumed, so rows whose byte pitch is not a multiple of the element size are fine.
template <class T>
inline T LoadElem(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
inline void StoreElem(void* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// ---- byte-shuffle masks -------------------------------------------------------------------------
//
// A mask is built by a constexpr function and kept in a constexpr variable (one 16-byte
// constant per mask), so a shuffle costs one pshufb with a memory operand. Index -128 (top bit
// set) makes the byte zero.

struct alignas(16) ByteMask {
  int8_t b[16];
};

inline __m128i LoadMask(const ByteMask& m) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(m.b));
}
inline __m128i Shuffle(__m128i v, const ByteMask& m) { return _mm_shuffle_epi8(v, LoadMask(m)); }

// A 3 x 3 table of masks (t[i][j]), for the three channels and three registers of 48 bytes of
// three-element pixels.
struct MaskTable3 {
  ByteMask m[3][3];
  constexpr const ByteMask* operator[](int i) const { return m[i]; }
};
// t[i][j] = mask(i, j).
template <class F>
constexpr MaskTable3 MakeTable3(F mask) {
  MaskTable3 t{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t.m[i][j] = mask(i, j);
  return t;
}

// Channel c of three-element pixels with elements of `elem` bytes (1 or 2) from 16-byte load j
// of their 48 bytes: element k of the result is source element 3k + c when it lies in load j,
// else zero.
constexpr ByteMask Gather3Mask(int c, int j, int elem = 1) {
  ByteMask m{};
  for (int k = 0; k < 16; ++k) {
    const int s = elem * (3 * (k / elem) + c) + k % elem;
    m.b[k] = static_cast<int8_t>(s / 16 == j ? s % 16 : -128);
  }
  return m;
}
inline constexpr MaskTable3 kGather3 = MakeTable3([](int c, int j) { return Gather3Mask(c, j); });

// From source register `reg` of a run of pixels of `stride` bytes (register k holds bytes
// 16k..16k+15), channel `chanLo` of pixels 0..7 into bytes 0..7 and channel `chanHi` of pixels
// 0..7 into bytes 8..15 (-1: zero). OR-ing the shuffles of every register completes the gather.
constexpr ByteMask Gather8Mask(int stride, int reg, int chanLo, int chanHi) {
  ByteMask m{};
  for (int j = 0; j < 16; ++j) {
    const int chan = j < 8 ? chanLo : chanHi;
    m.b[j] = -128;
    if (chan < 0) continue;
    const int src = stride * (j & 7) + chan;
    if (src / 16 == reg) m.b[j] = static_cast<int8_t>(src % 16);
  }
  return m;
}
template <int Stride, int Reg, int ChanLo, int ChanHi>
inline constexpr ByteMask kGather8 = Gather8Mask(Stride, Reg, ChanLo, ChanHi);

// Channel `chan` of pixels first..first+7 (pixels of `stride` bytes) into eight 16-bit lanes,
// taking only the bytes held by source register `reg`: the sample goes to the low byte of its
// lane (value v), or with `high` to the high byte (value 256 v); everything else is zero.
constexpr ByteMask LaneMask(int stride, int chan, int first, int reg, bool high = kLowByte) {
  ByteMask m{};
  for (int i = 0; i < 8; ++i) {
    const int byte = stride * (first + i) + chan;
    const int8_t idx = byte / 16 == reg ? static_cast<int8_t>(byte % 16) : int8_t{-128};
    m.b[2 * i] = high ? int8_t{-128} : idx;
    m.b[2 * i + 1] = high ? idx : int8_t{-128};
  }
  return m;
}
template <int Stride, int Chan, int First, int Reg, bool High = kLowByte>
inline constexpr ByteMask kLaneMask = LaneMask(Stride, Chan, First, Reg, High);

// For the 16 x 16 -> 32 multiply-add of four four-byte pixels: 32-bit lane i holds channel
// chanLo of pixel i in its low 16 bits and chanHi (-1: zero) in its high 16 bits; with
// shiftBytes 2, channel chanLo alone at bits 16..23.
constexpr ByteMask PairMask(int chanLo, int chanHi, int shiftBytes) {
  ByteMask m{};
  for (int i = 0; i < 16; ++i) m.b[i] = -128;
  for (int i = 0; i < 4; ++i) {
    if (shiftBytes == 2) {
      m.b[4 * i + 2] = static_cast<int8_t>(4 * i + chanLo);
      continue;
    }
    m.b[4 * i] = static_cast<int8_t>(4 * i + chanLo);
    if (chanHi >= 0) m.b[4 * i + 2] = static_cast<int8_t>(4 * i + chanHi);
  }
  return m;
}
template <int ChanLo, int ChanHi, int ShiftBytes = 0>
inline constexpr ByteMask kPair = PairMask(ChanLo, ChanHi, ShiftBytes);

// Re-interleaving three channel vectors of `elem`-byte elements (1 or 2) into 48 bytes: the mask
// for output register `reg` and channel `ch` (output element q = (16 reg + i) / elem takes
// element q / 3 of channel ch when q % 3 == ch).
constexpr ByteMask Interleave3Mask(int reg, int ch, int elem = 1) {
  ByteMask m{};
  for (int i = 0; i < 16; ++i) {
    const int q = (16 * reg + i) / elem;
    m.b[i] = q % 3 == ch ? static_cast<int8_t>(elem * (q / 3) + i % elem) : int8_t{-128};
  }
  return m;
}
inline constexpr MaskTable3 kInterleave3 =
    MakeTable3([](int reg, int ch) { return Interleave3Mask(reg, ch); });

// Re-interleaving three channels of 16 pixels held as two pair registers ([c0 of 0..7, c1 of
// 0..7] and [c0 of 8..15, c1 of 8..15]) and one register of c2: output register `reg` takes
// channel 0 or 1 of pixel p from the pair register of p's half at byte (p & 7) + 8 channel,
// and channel 2 of pixel p from byte p of the third register.
constexpr ByteMask Merge3PairMask(int reg, int half) {
  ByteMask m{};
  for (int j = 0; j < 16; ++j) {
    const int q = 16 * reg + j, p = q / 3, c = q % 3;
    m.b[j] = c < 2 && p / 8 == half ? static_cast<int8_t>((p & 7) + 8 * c) : int8_t{-128};
  }
  return m;
}
constexpr ByteMask Merge3ThirdMask(int reg) {
  ByteMask m{};
  for (int j = 0; j < 16; ++j) {
    const int q = 16 * reg + j;
    m.b[j] = q % 3 == 2 ? static_cast<int8_t>(q / 3) : int8_t{-128};
  }
  return m;
}
template <int Reg, int Half>
inline constexpr ByteMask kMerge3Pair = Merge3PairMask(Reg, Half);
template <int Reg>
inline constexpr ByteMask kMerge3Third = Merge3ThirdMask(Reg);

// ---- widening -----------------------------------------------------------------------------------

// Bytes 0..7 (Lo) or 8..15 (Hi) of v as unsigned 16-bit lanes.
inline __m128i WidenLo(__m128i v) { return _mm_unpacklo_epi8(v, Zero()); }
inline __m128i WidenHi(__m128i v) { return _mm_unpackhi_epi8(v, Zero()); }

// ---- separating interleaved pixels into byte planes ---------------------------------------------

// Channel c of 16 three-byte pixels from their three 16-byte loads.
inline __m128i Gather3Channel(__m128i a0, __m128i a1, __m128i a2, int c) {
  return _mm_or_si128(_mm_or_si128(Shuffle(a0, kGather3[c][0]), Shuffle(a1, kGather3[c][1])),
                      Shuffle(a2, kGather3[c][2]));
}

// 16 two-byte pixels (32 bytes) into the planes of their bytes 0 and 1.
template <bool Aligned = kUnaligned>
inline void Split2x16(const uint8_t* p, __m128i& c0, __m128i& c1) {
  const __m128i a = Load16<Aligned>(p), b = Load16<Aligned>(p + 16);
  const __m128i lo = Set16(0x00ff);
  c0 = _mm_packus_epi16(_mm_and_si128(a, lo), _mm_and_si128(b, lo));
  c1 = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
}

// 16 three-byte pixels (48 bytes) into the planes of their bytes 0, 1, 2.
inline void Split3x16(const uint8_t* p, __m128i& c0, __m128i& c1, __m128i& c2) {
  const __m128i a0 = Load16(p), a1 = Load16(p + 16), a2 = Load16(p + 32);
  c0 = Gather3Channel(a0, a1, a2, 0);
  c1 = Gather3Channel(a0, a1, a2, 1);
  c2 = Gather3Channel(a0, a1, a2, 2);
}

// 8 three-byte pixels (exactly 24 bytes read); bytes 8..15 of the results are to be ignored.
inline void Split3x8(const uint8_t* p, __m128i& c0, __m128i& c1, __m128i& c2) {
  const __m128i a0 = Load16(p), a1 = Load8(p + 16), a2 = Zero();
  c0 = Gather3Channel(a0, a1, a2, 0);
  c1 = Gather3Channel(a0, a1, a2, 1);
  c2 = Gather3Channel(a0, a1, a2, 2);
}

// Four four-byte pixels <-> their four byte planes [c0 x4, c1 x4, c2 x4, c3 x4]; the
// transposition is its own inverse.
inline constexpr ByteMask kTranspose4x4 = {{0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}};
inline __m128i Transpose4(__m128i v) { return Shuffle(v, kTranspose4x4); }

// 16 four-byte pixels (64 bytes) into the planes of their bytes 0, 1, 2.
template <bool Aligned = kUnaligned>
inline void Split4x16(const uint8_t* p, __m128i& c0, __m128i& c1, __m128i& c2) {
  const __m128i p0 = Transpose4(Load16<Aligned>(p));
  const __m128i p1 = Transpose4(Load16<Aligned>(p + 16));
  const __m128i p2 = Transpose4(Load16<Aligned>(p + 32));
  const __m128i p3 = Transpose4(Load16<Aligned>(p + 48));
  const __m128i lo01 = _mm_unpacklo_epi32(p0, p1);  // c0 of px 0..7, c1 of px 0..7
  const __m128i hi01 = _mm_unpackhi_epi32(p0, p1);  // c2 of px 0..7, c3 of px 0..7
  const __m128i lo23 = _mm_unpacklo_epi32(p2, p3);
  const __m128i hi23 = _mm_unpackhi_epi32(p2, p3);
  c0 = _mm_unpacklo_epi64(lo01, lo23);
  c1 = _mm_unpackhi_epi64(lo01, lo23);
  c2 = _mm_unpacklo_epi64(hi01, hi23);
}

// 8 four-byte pixels (32 bytes); bytes 8..15 of the results are to be ignored.
template <bool Aligned = kUnaligned>
inline void Split4x8(const uint8_t* p, __m128i& c0, __m128i& c1, __m128i& c2) {
  const __m128i p0 = Transpose4(Load16<Aligned>(p));
  const __m128i p1 = Transpose4(Load16<Aligned>(p + 16));
  const __m128i lo = _mm_unpacklo_epi32(p0, p1);
  const __m128i hi = _mm_unpackhi_epi32(p0, p1);
  c0 = lo;
  c1 = _mm_unpackhi_epi64(lo, lo);
  c2 = hi;
}

// 16 pixels of `Bpp` (3 or 4) bytes, unaligned, into the planes of their bytes 0, 1, 2.
template <int Bpp>
inline void Split16(const uint8_t* p, __m128i& c0, __m128i& c1, __m128i& c2) {
  static_assert(Bpp == 3 || Bpp == 4, "three- or four-byte pixels");
  if constexpr (Bpp == 3)
    Split3x16(p, c0, c1, c2);
  else
    Split4x16<kUnaligned>(p, c0, c1, c2);
}

// ---- separating interleaved pixels into 16-bit lanes --------------------------------------------

// Channel `Chan` of pixels First..First+7 (pixels of `Stride` bytes; v[k] holds bytes
// 16k..16k+15 of the run) as eight 16-bit lanes: v (0..255), or 256 v with High.
template <int Stride, int Chan, int First, bool High = kLowByte>
inline __m128i GatherChannel(const __m128i* v) {
  constexpr int lo = (Stride * First + Chan) / 16;
  constexpr int hi = (Stride * (First + 7) + Chan) / 16;
  static_assert(hi - lo <= 1, "eight pixels span at most two registers");
  __m128i r = Shuffle(v[lo], kLaneMask<Stride, Chan, First, lo, High>);
  if constexpr (hi != lo)
    r = _mm_or_si128(r, Shuffle(v[hi], kLaneMask<Stride, Chan, First, hi, High>));
  return r;
}

// Eight two-byte pixels (one register) as 16-bit lanes of their byte 0 (Even) or byte 1 (Odd).
inline __m128i EvenBytes(__m128i v) { return _mm_and_si128(v, Set16(0x00ff)); }
inline __m128i OddBytes(__m128i v) { return _mm_srli_epi16(v, 8); }

// ---- re-interleaving ----------------------------------------------------------------------------

// Two channels of 16 pixels (bytes) to 32 bytes at p, pixel-major.
template <bool Aligned = kUnaligned>
inline void Merge2x16(uint8_t* p, __m128i c0, __m128i c1) {
  Store16<Aligned>(p, _mm_unpacklo_epi8(c0, c1));
  Store16<Aligned>(p + 16, _mm_unpackhi_epi8(c0, c1));
}
// Two channels of 8 pixels as 16-bit lanes of 0..255 to one register of 8 two-byte pixels.
inline __m128i Merge2Lanes8(__m128i c0, __m128i c1) {
  return _mm_or_si128(c0, _mm_slli_epi16(c1, 8));
}

// Three channels of 16 pixels (bytes) to 48 bytes at p, pixel-major.
template <bool Aligned = kUnaligned>
inline void Merge3x16(uint8_t* p, __m128i c0, __m128i c1, __m128i c2) {
  for (int reg = 0; reg < 3; ++reg) {
    const __m128i o = _mm_or_si128(
        _mm_or_si128(Shuffle(c0, kInterleave3[reg][0]), Shuffle(c1, kInterleave3[reg][1])),
        Shuffle(c2, kInterleave3[reg][2]));
    Store16<Aligned>(p + 16 * reg, o);
  }
}

// Three channels of 16 pixels as two pair registers p0 = [c0 of 0..7, c1 of 0..7],
// p1 = [c0 of 8..15, c1 of 8..15] and t = c2 of 0..15, to 48 bytes at p (bytes 0..15 hold
// pixels 0..5, 16..31 pixels 5..10, 32..47 pixels 10..15).
template <bool Aligned = kUnaligned>
inline void Merge3Pairs16(uint8_t* p, __m128i p0, __m128i p1, __m128i t) {
  Store16<Aligned>(p, _mm_or_si128(Shuffle(p0, kMerge3Pair<0, 0>), Shuffle(t, kMerge3Third<0>)));
  Store16<Aligned>(p + 16, _mm_or_si128(_mm_or_si128(Shuffle(p0, kMerge3Pair<1, 0>),
                                                     Shuffle(p1, kMerge3Pair<1, 1>)),
                                        Shuffle(t, kMerge3Third<1>)));
  Store16<Aligned>(p + 32,
                   _mm_or_si128(Shuffle(p1, kMerge3Pair<2, 1>), Shuffle(t, kMerge3Third<2>)));
}

// Three channels of 16 pixels as 16-bit lanes (c[0] pixels 0..7, c[1] pixels 8..15; values
// saturated to 0..255 by the packs) to 48 bytes at p.
template <bool Aligned = kUnaligned>
inline void Merge3Lanes16(uint8_t* p, const __m128i c0[2], const __m128i c1[2],
                          const __m128i c2[2]) {
  Merge3Pairs16<Aligned>(p, _mm_packus_epi16(c0[0], c1[0]), _mm_packus_epi16(c0[1], c1[1]),
                         _mm_packus_epi16(c2[0], c2[1]));
}

// Three channels of 8 pixels as 16-bit lanes (saturated to 0..255 by the packs) to exactly 24
// bytes at p (a 16-byte and an 8-byte store).
inline void Merge3Lanes8(uint8_t* p, __m128i c0, __m128i c1, __m128i c2) {
  const __m128i fg = _mm_packus_epi16(c0, c1);  // c0 0..7, c1 0..7
  const __m128i l = _mm_packus_epi16(c2, c2);   // c2 0..7 twice
  const int8_t z = -128;
  const __m128i o0 = _mm_or_si128(
      _mm_shuffle_epi8(fg, _mm_setr_epi8(0, 8, z, 1, 9, z, 2, 10, z, 3, 11, z, 4, 12, z, 5)),
      _mm_shuffle_epi8(l, _mm_setr_epi8(z, z, 0, z, z, 1, z, z, 2, z, z, 3, z, z, 4, z)));
  const __m128i o1 = _mm_or_si128(
      _mm_shuffle_epi8(fg, _mm_setr_epi8(13, z, 6, 14, z, 7, 15, z, z, z, z, z, z, z, z, z)),
      _mm_shuffle_epi8(l, _mm_setr_epi8(z, 5, z, z, 6, z, z, 7, z, z, z, z, z, z, z, z)));
  Store16(p, o0);
  Store8(p + 16, o1);
}

// Four channels of 8 pixels to 32 bytes o0, o1 (pixel-major): c02 holds channel 0 in bytes
// 0..7 and channel 2 in bytes 8..15, c13 channels 1 and 3 likewise.
inline void Interleave4x8(__m128i c02, __m128i c13, __m128i& o0, __m128i& o1) {
  const __m128i p01 = _mm_unpacklo_epi8(c02, c13);  // c0 c1 of pixels 0..7
  const __m128i p23 = _mm_unpackhi_epi8(c02, c13);  // c2 c3 of pixels 0..7
  o0 = _mm_unpacklo_epi16(p01, p23);
  o1 = _mm_unpackhi_epi16(p01, p23);
}
// Four channels of 16 pixels (bytes) to 64 bytes o[0..3], pixel-major.
inline void Interleave4x16(__m128i c0, __m128i c1, __m128i c2, __m128i c3, __m128i o[4]) {
  const __m128i lo01 = _mm_unpacklo_epi8(c0, c1), hi01 = _mm_unpackhi_epi8(c0, c1);
  const __m128i lo23 = _mm_unpacklo_epi8(c2, c3), hi23 = _mm_unpackhi_epi8(c2, c3);
  o[0] = _mm_unpacklo_epi16(lo01, lo23);
  o[1] = _mm_unpackhi_epi16(lo01, lo23);
  o[2] = _mm_unpacklo_epi16(hi01, hi23);
  o[3] = _mm_unpackhi_epi16(hi01, hi23);
}
// Four channels of 16 pixels (bytes) to 64 bytes at p.
template <bool Aligned = kUnaligned>
inline void Merge4x16(uint8_t* p, __m128i c0, __m128i c1, __m128i c2, __m128i c3) {
  __m128i o[4];
  Interleave4x16(c0, c1, c2, c3, o);
  for (int k = 0; k < 4; ++k) Store16<Aligned>(p + 16 * k, o[k]);
}

// Four channels of 8 pixels as 16-bit lanes (saturated to 0..255 by the packs) to 32 bytes at p.
template <bool Aligned = kUnaligned>
inline void Merge4Lanes8(uint8_t* p, __m128i c0, __m128i c1, __m128i c2, __m128i c3) {
  __m128i o0, o1;
  Interleave4x8(_mm_packus_epi16(c0, c2), _mm_packus_epi16(c1, c3), o0, o1);
  Store16<Aligned>(p, o0);
  Store16<Aligned>(p + 16, o1);
}

// Bytes 0..2 of each 32-bit lane of v to p, p + 4, p + 8, p + 12 (four pixels of four bytes);
// the fourth byte of every pixel is not written (a 16-bit and an 8-bit store per pixel), so a
// caller may keep other data there.
inline void Store3Of4(uint8_t* p, __m128i v) {
  const uint64_t lo = static_cast<uint64_t>(_mm_cvtsi128_si64(v));
  const uint64_t hi = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
  const uint32_t w[4] = {static_cast<uint32_t>(lo), static_cast<uint32_t>(lo >> 32),
                         static_cast<uint32_t>(hi), static_cast<uint32_t>(hi >> 32)};
  for (int i = 0; i < 4; ++i) {
    const uint16_t b01 = static_cast<uint16_t>(w[i]);
    std::memcpy(p + 4 * i, &b01, 2);
    p[4 * i + 2] = static_cast<uint8_t>(w[i] >> 16);
  }
}

// ---- packing (saturating narrowing) -------------------------------------------------------------

// Signed 16-bit lanes of a, then b, to bytes clamped to 0..255.
inline __m128i PackU8(__m128i a, __m128i b) { return _mm_packus_epi16(a, b); }
// Signed 16-bit lanes of a, then b, to signed bytes clamped to -128..127.
inline __m128i PackS8(__m128i a, __m128i b) { return _mm_packs_epi16(a, b); }
// Signed 32-bit lanes of a, then b, to signed 16-bit lanes clamped to -32768..32767.
inline __m128i PackS16(__m128i a, __m128i b) { return _mm_packs_epi32(a, b); }
// The arithmetic high halves of the 32-bit lanes of lo (lanes 0..3) and hi (lanes 4..7) as
// eight 16-bit lanes: floor(x / 65536) for values whose result fits 16 bits.
inline __m128i High16(__m128i lo, __m128i hi) {
  return _mm_packs_epi32(_mm_srai_epi32(lo, 16), _mm_srai_epi32(hi, 16));
}

// ---- multiplies ---------------------------------------------------------------------------------

// Signed 16-bit lanes: (a b + 2^14) >> 15, the rounded Q15 product (pmulhrsw).
inline __m128i MulHiRound(__m128i a, __m128i b) { return _mm_mulhrs_epi16(a, b); }
// Signed 16-bit lanes: floor(a b / 65536), the truncating high product (pmulhw).
inline __m128i MulHi(__m128i a, __m128i b) { return _mm_mulhi_epi16(a, b); }
// Unsigned 16-bit lanes: floor(a b / 65536) (pmulhuw).
inline __m128i MulHiU(__m128i a, __m128i b) { return _mm_mulhi_epu16(a, b); }
// The low 16 bits of a b (pmullw).
inline __m128i MulLo(__m128i a, __m128i b) { return _mm_mullo_epi16(a, b); }
// q x in 16-bit lanes for a small constant q (adds where they do, else one pmullw).
template <int32_t kQ>
inline __m128i MulSmall(__m128i x) {
  if constexpr (kQ == 0)
    return Zero();
  else if constexpr (kQ == 1)
    return x;
  else if constexpr (kQ == -1)
    return _mm_sub_epi16(Zero(), x);
  else if constexpr (kQ == 2)
    return _mm_add_epi16(x, x);
  else
    return _mm_mullo_epi16(x, Set16(kQ));
}

}  // namespace simd
}  // namespace mox

#endif
