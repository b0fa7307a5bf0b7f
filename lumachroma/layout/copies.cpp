// Row and plane copies: the row copy, the two plane engines, their streaming copies and the
// cache-size detection from the processor identification leaves.
#include "lumachroma/layout/copies.h"

#include <cpuid.h>

#include <cstring>

#include "common/checks.h"
#include "common/rows.h"
#include "common/simd.h"

namespace mox {
namespace layout {
namespace {

// Fixed-size moves through memcpy (one load and one store each; any alignment).
template <int N>
inline void Move(const uint8_t* s, uint8_t* d) {
  std::memcpy(d, s, N);
}
// N bytes, then both pointers past them.
template <int N>
inline void Step(const uint8_t*& s, uint8_t*& d) {
  Move<N>(s, d);
  s += N;
  d += N;
}

// Reads exactly bytes 0..15 of p, the second half landing in the upper 64 bits, so the result
// equals that of one 16-byte load.
inline __m128i Load8Pair(const uint8_t* p) {
  return _mm_unpacklo_epi64(simd::Load8(p), simd::Load8(p + 8));
}
inline __m128i Load4Quad(const uint8_t* p) {
  return _mm_unpacklo_epi64(_mm_unpacklo_epi32(simd::Load4(p), simd::Load4(p + 4)),
                            _mm_unpacklo_epi32(simd::Load4(p + 8), simd::Load4(p + 12)));
}

// How a 16-byte unit is read: aligned, two 8-byte halves, four 4-byte words, or unaligned.
enum class Src { Aligned, Pairs8, Quads4, Unaligned };
template <Src S>
inline __m128i Load(const uint8_t* p) {
  // S is a template argument, so exactly one of the four reads is compiled in. Aligned needs p on
  // a 16-byte boundary.
  if constexpr (S == Src::Aligned) return simd::Load16<simd::kAligned>(p);
  if constexpr (S == Src::Pairs8) return Load8Pair(p);
  if constexpr (S == Src::Quads4) return Load4Quad(p);
  return simd::Load16<simd::kUnaligned>(p);
}

// How the units are written: aligned stores, or non-temporal (streaming) stores.
enum class Dst { Cached, Streaming };

// `units` 16-byte units from s to the 16-aligned d.
template <Src S, Dst D = Dst::Cached>
inline void Units(const uint8_t* s, uint8_t* d, int units) {
  // s and d are passed by value, so the caller has to advance its own pointers by 16 * units
  // afterwards.
  for (int k = 0; k < units; ++k) {
    const __m128i v = Load<S>(s + 16 * k);
    if constexpr (D == Dst::Streaming)
      simd::StoreStream16(d + 16 * k, v);
    else
      simd::Store16<simd::kAligned>(d + 16 * k, v);
  }
}

// The last n & 3 bytes, one at a time from the end backwards.
inline void LastBytesBackwards(const uint8_t* s, uint8_t* d, ptrdiff_t n) {
  // Only the low two bits of n count, so callers pass the unreduced length once s and d are past
  // the larger pieces. For n = 7, after a 4-byte step, bytes 2, 1 and 0 are copied in that order.
  for (ptrdiff_t k = n & 3; k > 0; --k) d[k - 1] = s[k - 1];
}

// ---- row copy ---------------------------------------------------------------------------------

template <Src S>
inline void RowBlocks(const uint8_t*& s, uint8_t*& d, ptrdiff_t& n) {
  // Works on the caller's s, d and n by reference and leaves n below 64, with both pointers at the
  // first byte not yet copied.
  for (; n >= 64; n -= 64, s += 64, d += 64) Units<S>(s, d, 4);
}

// The destination lies 16 to 320 bytes above the source modulo 64 KiB.
inline bool StoreCollides(const uint8_t* s, const uint8_t* d) {
  // The difference is source minus destination, so a destination 16 bytes above gives 0xFFF0 and
  // one 320 bytes above gives 0xFEC0. In that range a forward copy soon loads from addresses whose
  // low 16 bits match those just stored.
  const uint32_t delta = static_cast<uint32_t>(simd::AlignBits(s) - simd::AlignBits(d)) & 0xFFFF;
  return delta >= 0xFEC0 && delta <= 0xFFF0;
}

// Aligns the destination, moves 64-byte blocks with the load form that suits the source's
// alignment, or with streaming stores, and finishes with pieces of 8, 4, 2 and 1 bytes. Rows below
// 64 bytes go straight to the small pieces.
void CopyRowBody(const uint8_t* s, uint8_t* d, int32_t length, int32_t stream) {
  ptrdiff_t n = length;
  if (n >= 64) {
    if (const uintptr_t mis = simd::AlignBits(d) & 15) {
      // Writes a full 16 bytes but advances only to the next boundary. With mis = 5 the step is
      // 11, and the 5 bytes beyond it are written again by what follows. The length of at least 64
      // keeps this load inside the row.
      simd::Store16<simd::kUnaligned>(d, simd::Load16<simd::kUnaligned>(s));
      const ptrdiff_t step = static_cast<ptrdiff_t>(16 - mis);
      s += step;
      d += step;
      n -= step;
    }
    // The alignment step can take the length below a block: 64 bytes with mis = 5 leave 53, which
    // the 8-byte loop handles.
    if (n >= 64) {
      // The alignment step moved both pointers equally, so the collision test gives the same
      // answer as it would on the original addresses. RowCopyStreams repeats this decision and has
      // to change together with it.
      if (stream != 0 && !StoreCollides(s, d)) {
        for (; n >= 64; n -= 64, s += 64, d += 64) Units<Src::Pairs8, Dst::Streaming>(s, d, 4);
        // Streaming stores are weakly ordered. The fence puts them ahead of any later store, such
        // as a flag telling another thread that the row is ready.
        simd::StoreFence();
      } else if ((simd::AlignBits(s) & 15) == 0) {
        RowBlocks<Src::Aligned>(s, d, n);
      } else if ((simd::AlignBits(s) & 7) == 4) {
        RowBlocks<Src::Quads4>(s, d, n);
      } else {
        RowBlocks<Src::Pairs8>(s, d, n);
      }
    }
    if (n == 0) return;
  }
  // Here n is below 64, and the loop leaves 0..7 bytes whose bits pick the last moves. For n = 53,
  // six moves take 48 bytes and the remaining 5 go as 4 + 1.
  for (; n >= 8; n -= 8, s += 8, d += 8) Move<8>(s, d);
  if (n & 4) Step<4>(s, d);
  if (n & 2) Step<2>(s, d);
  if (n & 1) *d = *s;
}

// ---- plane engine (path 1 and the entry points) -------------------------------------------------

template <Src S>
inline void OrdinaryTail(const uint8_t* s, uint8_t* d, ptrdiff_t n) {
  // Requires d on a 16-byte boundary, and s too when S is Aligned, because Units stores with
  // aligned writes.
  for (; n >= 128; n -= 128, s += 128, d += 128) Units<S>(s, d, 8);
  // With n below 128, its bits 64, 32 and 16 name the remaining large pieces. Only the pointers
  // move and n stays as it is, so the later tests still read its low bits. For n = 100 the pieces
  // are 64, 32 and 4.
  for (int bit = 64; bit >= 16; bit >>= 1)
    if (n & bit) {
      Units<S>(s, d, bit / 16);
      s += bit;
      d += bit;
    }
  if (n & 8) Step<8>(s, d);
  if (n & 4) Step<4>(s, d);
  LastBytesBackwards(s, d, n);
}

void OrdinaryRow(const uint8_t* s, uint8_t* d, ptrdiff_t n) {
  // Aligning the destination can use up to 15 bytes, so shorter rows skip it and are copied by the
  // bits of n alone.
  if (n < 16) {
    if (n & 8) Step<8>(s, d);
    if (n & 4) Step<4>(s, d);
    LastBytesBackwards(s, d, n);
    return;
  }
  // Each step clears the lowest set bit of the destination address, so the order 1, 2, 4, 8
  // matters. An address ending in 6 takes 2 bytes to reach 8, then 8 more to reach the boundary.
  if (simd::AlignBits(d) & 1) {
    *d++ = *s++;
    n -= 1;
  }
  if (simd::AlignBits(d) & 2) {
    Step<2>(s, d);
    n -= 2;
  }
  if (simd::AlignBits(d) & 4) {
    Step<4>(s, d);
    n -= 4;
  }
  if (simd::AlignBits(d) & 8) {
    Step<8>(s, d);
    n -= 8;
  }
  if ((simd::AlignBits(s) & 15) == 0)
    OrdinaryTail<Src::Aligned>(s, d, n);
  else
    OrdinaryTail<Src::Pairs8>(s, d, n);
}

void StreamingRow(const uint8_t* s, uint8_t* d, ptrdiff_t n) {
  // Goes to a 64-byte boundary rather than 16, so that each group of four streaming stores fills
  // one whole cache line. There is no fence here: RunPlaneCopy issues one after the last row.
  for (; n > 0 && (simd::AlignBits(d) & 63) != 0; --n) *d++ = *s++;
  for (; n >= 64; n -= 64, s += 64, d += 64) Units<Src::Unaligned, Dst::Streaming>(s, d, 4);
  for (; n > 0; --n) *d++ = *s++;
}

// ---- plane engine of path 0 ---------------------------------------------------------------------

void NarrowRowQ7(const uint8_t* s, uint8_t* d, ptrdiff_t n) {
  // Only bits 0 to 5 of n are examined, so n must be below 64; the part of a longer row above
  // those bits would be left uncopied. For n = 63 the pieces are 32, 16, 8, 4 and 3 bytes.
  if (n & 32) {
    simd::Store16<simd::kUnaligned>(d, simd::Load16<simd::kUnaligned>(s));
    simd::Store16<simd::kUnaligned>(d + 16, simd::Load16<simd::kUnaligned>(s + 16));
    s += 32, d += 32;
  }
  if (n & 16) {
    simd::Store16<simd::kUnaligned>(d, simd::Load16<simd::kUnaligned>(s));
    s += 16, d += 16;
  }
  if (n & 8) Step<8>(s, d);
  if (n & 4) Step<4>(s, d);
  LastBytesBackwards(s, d, n);
}

// 8, 4, 2 and 1 bytes as the count's bits 3..0 require, forwards.
inline void SmallForward(const uint8_t* s, uint8_t* d, ptrdiff_t n) {
  // Bits of n above 3 are ignored, which lets callers pass a length from which the 32- and 16-byte
  // pieces were never subtracted.
  if (n & 8) Step<8>(s, d);
  if (n & 4) Step<4>(s, d);
  if (n & 2) Step<2>(s, d);
  if (n & 1) *d = *s;
}

// Source and destination 16-aligned, destination 1 to 160 bytes above the source modulo 4 KiB:
// the row from its end downwards.
void BackwardRowQ7(const uint8_t* s, uint8_t* d, ptrdiff_t n) {
  // Going downwards keeps later loads below the addresses just stored, so their low 12 bits do not
  // run into those of recent stores. For n = 100 the order is 4 bytes at offset 96, 32 at 64, then
  // 64 at 0.
  const uint8_t* se = s + n;
  uint8_t* de = d + n;
  if (n & 1) {
    se -= 1, de -= 1;
    *de = *se;
  }
  if (n & 2) {
    se -= 2, de -= 2;
    Move<2>(se, de);
  }
  if (n & 4) {
    se -= 4, de -= 4;
    Move<4>(se, de);
  }
  if (n & 8) {
    se -= 8, de -= 8;
    Move<8>(se, de);
  }
  // The odd bytes had to go first: with the low four bits of n dealt with, se and de sit on
  // 16-byte boundaries, as the aligned moves from here on require.
  if (n & 16) {
    se -= 16, de -= 16;
    simd::Store16<simd::kAligned>(de, simd::Load16<simd::kAligned>(se));
  }
  if (n & 32) {
    se -= 32, de -= 32;
    const __m128i a = simd::Load16<simd::kAligned>(se + 16), b = simd::Load16<simd::kAligned>(se);
    simd::Store16<simd::kAligned>(de + 16, a);
    simd::Store16<simd::kAligned>(de, b);
  }
  // n was never reduced, so n >> 6 is the count of whole 64-byte blocks left at the start of the
  // row.
  for (ptrdiff_t left = n >> 6; left > 0; --left) {
    se -= 64, de -= 64;
    const __m128i a = simd::Load16<simd::kAligned>(se + 48),
                  b = simd::Load16<simd::kAligned>(se + 32),
                  c = simd::Load16<simd::kAligned>(se + 16), e = simd::Load16<simd::kAligned>(se);
    simd::Store16<simd::kAligned>(de + 48, a);
    simd::Store16<simd::kAligned>(de + 32, b);
    simd::Store16<simd::kAligned>(de + 16, c);
    simd::Store16<simd::kAligned>(de, e);
  }
}

// Source 4, 8 or 12 bytes past a 16-byte boundary: 64-byte blocks built from aligned loads
// shifted by that offset, 16 bytes of the row held back so that no load passes its end.
template <int Off>
void ShiftedBlocksQ7(const uint8_t*& s, uint8_t*& d, ptrdiff_t& n) {
  // Rounds s down to its 16-byte boundary. The Off bytes before s belong to the row because
  // OrdinaryRowQ7 has already copied 16 bytes and stepped past them.
  const uint8_t* a = s - Off;
  __m128i prev = simd::Load16<simd::kAligned>(a);
  // The furthest load ends at s + 80 - Off, within the row for n of 80 or more. Once the loop has
  // run, 16..79 bytes remain for UnalignedRestQ7.
  for (; n >= 80; n -= 64, s += 64, d += 64, a += 64) {
    const __m128i v0 = simd::Load16<simd::kAligned>(a + 16),
                  v1 = simd::Load16<simd::kAligned>(a + 32),
                  v2 = simd::Load16<simd::kAligned>(a + 48),
                  v3 = simd::Load16<simd::kAligned>(a + 64);
    // Takes 16 bytes starting Off bytes into the pair prev, v0. With Off = 4 that is bytes 4..15
    // of prev followed by bytes 0..3 of v0, which are s[0..15].
    simd::Store16<simd::kAligned>(d, _mm_alignr_epi8(v0, prev, Off));
    simd::Store16<simd::kAligned>(d + 16, _mm_alignr_epi8(v1, v0, Off));
    simd::Store16<simd::kAligned>(d + 32, _mm_alignr_epi8(v2, v1, Off));
    simd::Store16<simd::kAligned>(d + 48, _mm_alignr_epi8(v3, v2, Off));
    // v3 was loaded from a + 64, the address a has in the next round, so that vector need not be
    // loaded twice.
    prev = v3;
  }
}

// The rest of a row after its aligned part: 64-byte units, then 32 and 16 (unaligned loads,
// aligned stores), then 8, 4, 2, 1.
inline void UnalignedRestQ7(const uint8_t* s, uint8_t* d, ptrdiff_t n) {
  // d must be 16-aligned; s may have any alignment.
  for (; n >= 64; n -= 64, s += 64, d += 64) Units<Src::Unaligned>(s, d, 4);
  if (n & 32) {
    Units<Src::Unaligned>(s, d, 2);
    s += 32, d += 32;
  }
  if (n & 16) {
    Units<Src::Unaligned>(s, d, 1);
    s += 16, d += 16;
  }
  SmallForward(s, d, n);
}

// Aligns the destination, then picks by the source's offset: plain aligned blocks, the backward
// copy, blocks shifted together from aligned loads, or unaligned loads.
void OrdinaryRowQ7(const uint8_t* s, uint8_t* d, ptrdiff_t n) {
  if (n < 64) {  // the engine sends only rows of 64 bytes or more here
    NarrowRowQ7(s, d, n);
    return;
  }
  if (const uintptr_t mis = simd::AlignBits(d) & 15) {
    // Stores 16 bytes and advances by 1 to 15, the overlap being rewritten later. At least 49
    // bytes remain after this.
    simd::Store16<simd::kUnaligned>(d, simd::Load16<simd::kUnaligned>(s));
    const ptrdiff_t step = static_cast<ptrdiff_t>(16 - mis);
    s += step, d += step, n -= step;
  }
  if ((simd::AlignBits(s) & 15) == 0) {
    const ptrdiff_t diff = static_cast<ptrdiff_t>(simd::AlignBits(s) & 4095) -
                           static_cast<ptrdiff_t>(simd::AlignBits(d) & 4095);
    // The second test catches a destination that has wrapped into the next 4 KiB page. With s at
    // 4080 and d at 16 within their pages, d is 32 bytes above and diff is 4064; 3936 is 4096 -
    // 160.
    if ((diff >= -160 && diff <= -1) || diff >= 3936) {
      BackwardRowQ7(s, d, n);
      return;
    }
    for (; n >= 64; n -= 64, s += 64, d += 64) Units<Src::Aligned>(s, d, 4);
    if (n & 32) {
      Units<Src::Aligned>(s, d, 2);
      s += 32, d += 32;
    }
    if (n & 16) {
      Units<Src::Aligned>(s, d, 1);
      s += 16, d += 16;
    }
    SmallForward(s, d, n);
    return;
  }
  const uintptr_t off = simd::AlignBits(s) & 15;
  // Offsets that are no multiple of 4 skip the shifted blocks and use unaligned loads throughout.
  if ((off & 3) == 0) {
    // This first unit gives ShiftedBlocksQ7 row bytes to read before s. At least 33 bytes are
    // left, so its initial aligned load, made even when no block follows, also stays inside the
    // row.
    simd::Store16<simd::kAligned>(d, simd::Load16<simd::kUnaligned>(s));
    s += 16, d += 16, n -= 16;
    if (off == 4)
      ShiftedBlocksQ7<4>(s, d, n);
    else if (off == 8)
      ShiftedBlocksQ7<8>(s, d, n);
    else
      ShiftedBlocksQ7<12>(s, d, n);
  }
  UnalignedRestQ7(s, d, n);
}

// The volatile access keeps the compiler from dropping a read whose value is unused; its purpose
// is to bring the line into the cache.
inline void TouchLine(const uint8_t* p) { (void)*reinterpret_cast<const volatile uint8_t*>(p); }

// Reads the source ahead in chunks of 256 KiB, one byte per 64, and only then streams the chunk
// out, so reading and writing memory alternate in long runs. The fence is left to RunPlaneCopy.
void StreamingRowQ7(const uint8_t* s, uint8_t* d, ptrdiff_t n) {
  constexpr ptrdiff_t kChunk = 262144;
  for (; n > 0 && (simd::AlignBits(d) & 15) != 0; --n) *d++ = *s++;
  for (; n >= kChunk; n -= kChunk, s += kChunk, d += kChunk) {
    for (ptrdiff_t k = 0; k < kChunk; k += 64) TouchLine(s + k);
    for (ptrdiff_t k = 0; k < kChunk; k += 16)
      simd::StoreStream16(d + k, simd::Load16<simd::kUnaligned>(s + k));
  }
  // Touches the remainder from its end downwards, staying within the row. For n = 200 the offsets
  // are 136, 72 and 8; below 64 bytes nothing is touched.
  for (ptrdiff_t k = n - 64; k >= 0; k -= 64) TouchLine(s + k);
  for (; n >= 16; n -= 16, s += 16, d += 16)
    simd::StoreStream16(d, simd::Load16<simd::kUnaligned>(s));
  for (; n > 0; --n) *d++ = *s++;
}

// Row y of the copy from src to dst by rowFn (OrdinaryRow, StreamingRowQ7, ...), for every row.
template <class RowFn>
inline void CopyEachRow(const uint8_t* src, int32_t srcPitch, uint8_t* dst, int32_t dstPitch,
                        int32_t w, int32_t h, RowFn rowFn) {
  // Each row is a separate call, so alignment is worked out anew for rows whose pitch is not a
  // multiple of 16.
  ForEachRow(h, [&](ptrdiff_t y) { rowFn(RowAt(src, y, srcPitch), RowAt(dst, y, dstPitch), w); });
}

uint32_t DetectCacheSize(const uint8_t* table) {
  return CacheSizeFromLeaves(ReadCpuidLeaves(), table);
}

// The descriptor pairs, largest cache first: 24, 18, 16, 12, 8, 6, 4, 3, 2, 1 MiB, 512 KiB.
#define MOX_CACHE_DESCRIPTORS                                                                     \
  {                                                                                               \
    0xEC, 0xC3, 0xEB, 0x93, 0x4D, 0x16, 0xEA, 0x34, 0x4C, 0x34, 0xE4, 0x15, 0xDE, 0x15, 0x4B,     \
        0x15, 0x47, 0x15, 0x4E, 0x33, 0x4A, 0x33, 0xE3, 0x14, 0xDD, 0x14, 0xD8, 0x14, 0x49, 0x14, \
        0x29, 0x14, 0x46, 0x14, 0x48, 0x32, 0xE2, 0x13, 0xDC, 0x13, 0xD7, 0x13, 0xD2, 0x13, 0x25, \
        0x13, 0x7D, 0x13, 0x85, 0x13, 0x45, 0x13, 0xD6, 0x12, 0xD1, 0x12, 0x23, 0x12, 0x87, 0x12, \
        0x7C, 0x12, 0x78, 0x12, 0x84, 0x12, 0x44, 0x12, 0xD0, 0x11, 0x22, 0x11, 0x7B, 0x11, 0x80, \
        0x11, 0x86, 0x11, 0x3E, 0x11, 0x7F, 0x11, 0x83, 0x11, 0x43, 0x11, 0x00                    \
  }

}  // namespace

// Pairs of descriptor byte and size code, ended by a zero descriptor. The order matters, as
// CacheSizeFromLeaves returns the first pair that matches.
const uint8_t CacheDescriptorTable[kCacheDescriptorTableBytes] = MOX_CACHE_DESCRIPTORS;
// Same contents for the KernelQ7 engine; both arrays expand one macro, so an edit there reaches
// both.
const uint8_t CacheDescriptorTableQ7[kCacheDescriptorTableBytes] = MOX_CACHE_DESCRIPTORS;
#undef MOX_CACHE_DESCRIPTORS

// Twelve characters plus the terminator; only the twelve are compared.
const char kCacheDescriptorVendor[13] = "GenuineIntel";

void CopyRow(const uint8_t* src, uint8_t* dst, int32_t length, int32_t stream) {
  CopyRowBody(src, dst, length, stream);
}

void CopyRowAlt(const uint8_t* src, uint8_t* dst, int32_t length, int32_t stream) {
  CopyRowBody(src, dst, length, stream);
}

// Tells from the addresses and length alone whether CopyRowBody would stream, without touching the
// data. A length of 70 with the destination 5 past a boundary loses 11 bytes, leaving 59, and so
// gives false.
bool RowCopyStreams(const void* src, const void* dst, int32_t length, int32_t stream) {
  const uint8_t* s = static_cast<const uint8_t*>(src);
  const uint8_t* d = static_cast<const uint8_t*>(dst);
  ptrdiff_t n = length;
  if (stream == 0 || n < 64) return false;
  if (const uintptr_t mis = simd::AlignBits(d) & 15) {
    s += 16 - mis;
    d += 16 - mis;
    n -= static_cast<ptrdiff_t>(16 - mis);
  }
  return n >= 64 && !StoreCollides(s, d);
}

// Returns the size in bytes of the largest cache the leaves report and the table knows, or 0 when
// the vendor differs, the leaf 2 format is not the expected one, or nothing matches.
uint32_t CacheSizeFromLeaves(const CpuidLeaves& leaves, const uint8_t* table) {
  char vendor[12];
  // The vendor string is spread over the registers in the order EBX, EDX, ECX, hence the indices
  // 1, 3, 2.
  std::memcpy(vendor, &leaves.leaf0[1], 4);      // EBX
  std::memcpy(vendor + 4, &leaves.leaf0[3], 4);  // EDX
  std::memcpy(vendor + 8, &leaves.leaf0[2], 4);  // ECX
  if (std::memcmp(vendor, kCacheDescriptorVendor, 12) != 0) return 0;
  // The low byte of EAX is a count of required queries, not a descriptor. This test also rejects
  // the zeroed leaf 2 that ReadCpuidLeaves returns when the processor lacks that leaf.
  if ((leaves.leaf2[0] & 0xFF) != 1) return 0;
  uint8_t bytes[16];
  int count = 0;
  for (int r = 0; r < 4; ++r) {
    const uint32_t v = leaves.leaf2[r];
    // A set top bit marks a register without valid descriptors.
    if (v & 0x80000000u) continue;
    // Register 0 starts at byte 1 to skip the count, so at most 15 bytes are gathered and the
    // array of 16 suffices.
    for (int b = r == 0 ? 1 : 0; b < 4; ++b) bytes[count++] = static_cast<uint8_t>(v >> (8 * b));
  }
  if (count == 0) return 0;
  // The table must be the outer loop: it runs from the largest cache down, while the order of the
  // registers says nothing about size.
  for (const uint8_t* p = table; *p != 0; p += 2)
    for (int k = 0; k < count; ++k)
      if (bytes[k] == p[0]) return static_cast<uint32_t>(p[1] >> 4) << ((p[1] & 15) + 18);
  return 0;
}

CpuidLeaves ReadCpuidLeaves() {
  // Zero initialisation matters, since leaf 2 stays unread on processors whose highest leaf,
  // returned in EAX of leaf 0, is below 2.
  CpuidLeaves l{};
  __cpuid(0, l.leaf0[0], l.leaf0[1], l.leaf0[2], l.leaf0[3]);
  if (l.leaf0[0] >= 2) __cpuid(2, l.leaf2[0], l.leaf2[1], l.leaf2[2], l.leaf2[3]);
  return l;
}

void RunPlaneCopy(PlaneEngine engine, const PlaneCopyPlan& plan, const uint8_t* src,
                  int32_t srcPitch, uint8_t* dst, int32_t dstPitch) {
  const int32_t w = plan.width, h = plan.height;
  const bool q7 = engine == PlaneEngine::KernelQ7;
  switch (plan.mode) {
    case PlaneCopyMode::Narrow:
      // Both engines share this row function, which handles widths below 64 only; the plan has to
      // respect that.
      CopyEachRow(src, srcPitch, dst, dstPitch, w, h, NarrowRowQ7);
      break;
    case PlaneCopyMode::Ordinary:
      CopyEachRow(src, srcPitch, dst, dstPitch, w, h, q7 ? OrdinaryRowQ7 : OrdinaryRow);
      break;
    case PlaneCopyMode::Streaming:
      CopyEachRow(src, srcPitch, dst, dstPitch, w, h, q7 ? StreamingRowQ7 : StreamingRow);
      // One fence after the last row covers the whole plane, as neither streaming row function
      // issues its own.
      simd::StoreFence();
      break;
  }
}

void CopyPlaneKernel(const uint8_t* src, int32_t srcPitch, uint8_t* dst, int32_t dstPitch,
                     int32_t width, int32_t height) {
  // Detection is passed as a callable, so the processor is queried only if the planning calls it.
  // Pointers and sizes are not checked here; CopyPlane does that first.
  const PlaneCopyPlan plan = PlanPlaneCopy(PlaneEngine::Kernel, width, height, srcPitch, dstPitch,
                                           [] { return DetectCacheSize(CacheDescriptorTable); });
  RunPlaneCopy(PlaneEngine::Kernel, plan, src, srcPitch, dst, dstPitch);
}

void CopyPlaneKernelQ7(const uint8_t* src, int32_t srcPitch, uint8_t* dst, int32_t dstPitch,
                       int32_t width, int32_t height) {
  const PlaneCopyPlan plan = PlanPlaneCopy(PlaneEngine::KernelQ7, width, height, srcPitch, dstPitch,
                                           [] { return DetectCacheSize(CacheDescriptorTableQ7); });
  RunPlaneCopy(PlaneEngine::KernelQ7, plan, src, srcPitch, dst, dstPitch);
}

MoxResult CopyPlane(const uint8_t* src, int32_t srcPitch, uint8_t* dst, int32_t dstPitch,
                    int32_t width, int32_t height) {
  // Any nonzero check result is returned before a byte is copied.
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck({width, height}, 1, 1))) return r;
  CopyPlaneKernel(src, srcPitch, dst, dstPitch, width, height);
  return moxOk;
}

// Same checks as CopyPlane, but the copy runs on the KernelQ7 engine with its own row functions
// and descriptor table.
MoxResult CopyPlaneQ7(const uint8_t* src, int32_t srcPitch, uint8_t* dst, int32_t dstPitch,
                      int32_t width, int32_t height) {
  if (MoxResult r = FirstFailure(NullCheck(src, dst), SizeCheck({width, height}, 1, 1))) return r;
  CopyPlaneKernelQ7(src, srcPitch, dst, dstPitch, width, height);
  return moxOk;
}

}  // namespace layout
}  // namespace mox
