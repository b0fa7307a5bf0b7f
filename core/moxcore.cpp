/*
 * Answers what the rest of the library asks of the machine: a mask of processor features, 64-byte
 * aligned memory and the largest cache size. The feature and cache queries both go through CpuId,
 * which returns false for a leaf the processor lacks, so registers are read only after it
 * succeeds. No state is kept, and each query runs CPUID again.
 */
#include "core/moxcore.h"

#include <cpuid.h>
#include <stdlib.h>

namespace {

bool CpuId(unsigned leaf, unsigned subleaf, unsigned regs[4]) {
  return __get_cpuid_count(leaf, subleaf, &regs[0], &regs[1], &regs[2], &regs[3]) != 0;
}

// Whether the operating system saves the SSE and AVX register state (XCR0 bits 1 and 2).
bool OsSavesAvxState(unsigned ecx1) {
  // Must come before xgetbv, which raises an invalid-opcode fault when OSXSAVE is clear.
  if ((ecx1 & (1u << 27)) == 0) return false;  // no OSXSAVE
  unsigned lo, hi;
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (lo & 6u) == 6u;
}

}  // namespace

extern "C" {

uint64_t moxGetEnabledCpuFeatures(void) {
  unsigned r[4];
  if (!CpuId(1, 0, r)) return 0;
  const unsigned ecx = r[2], edx = r[3];
  uint64_t mask = 0;
  if (edx & (1u << 23)) mask |= MOXCORE_CPU_MMX;
  if (edx & (1u << 25)) mask |= MOXCORE_CPU_SSE;
  if (edx & (1u << 26)) mask |= MOXCORE_CPU_SSE2;
  if (ecx & (1u << 0)) mask |= MOXCORE_CPU_SSE3;
  if (ecx & (1u << 9)) mask |= MOXCORE_CPU_SSSE3;
  if (ecx & (1u << 22)) mask |= MOXCORE_CPU_MOVBE;
  if (ecx & (1u << 19)) mask |= MOXCORE_CPU_SSE41;
  if (ecx & (1u << 20)) mask |= MOXCORE_CPU_SSE42;
  if (ecx & (1u << 25)) mask |= MOXCORE_CPU_AES;
  if (ecx & (1u << 1)) mask |= MOXCORE_CPU_CLMUL;
  const bool avxState = OsSavesAvxState(ecx);
  if (avxState && (ecx & (1u << 28))) mask |= MOXCORE_CPU_AVX;
  unsigned r7[4];
  // The order of the tests matters: r7 is uninitialised until CpuId succeeds.
  if (avxState && CpuId(7, 0, r7) && (r7[1] & (1u << 5))) mask |= MOXCORE_CPU_AVX2;
  return mask;
}

void* moxMalloc(int length) {
  if (length <= 0) return nullptr;
  void* block = nullptr;
  // Memory from posix_memalign is released with plain free, which is why moxFree needs no header
  // or offset.
  if (posix_memalign(&block, 64, static_cast<size_t>(length)) != 0) return nullptr;
  return block;
}

void moxFree(void* block) { free(block); }

int moxGetMaxCacheSizeB(int* sizeBytes) {
  if (sizeBytes == nullptr) return -8;
  // Deterministic cache parameters: leaf 4, one sub-leaf per cache until type 0.
  long long largest = 0;
  unsigned r[4];
  if (CpuId(0, 0, r) && r[0] >= 4) {
    for (unsigned i = 0; i < 64; ++i) {
      if (!CpuId(4, i, r) || (r[0] & 0x1fu) == 0) break;
      // Each field holds its value minus one: r[1] = 0x01C0003F and r[2] = 63 give 8 ways * 1
      // partition * 64 bytes * 64 sets = 32768.
      const long long ways = ((r[1] >> 22) & 0x3ffu) + 1;
      const long long partitions = ((r[1] >> 12) & 0x3ffu) + 1;
      const long long lineSize = (r[1] & 0xfffu) + 1;
      const long long sets = static_cast<long long>(r[2]) + 1;
      const long long size = ways * partitions * lineSize * sets;
      if (size > largest) largest = size;
    }
  }
  if (largest == 0) {
    // Processors of other vendors report their caches in the extended leaves.
    if (CpuId(0x80000000u, 0, r) && r[0] >= 0x80000006u && CpuId(0x80000006u, 0, r)) {
      const long long l2 = static_cast<long long>(r[2] >> 16) * 1024;
      // The L3 field counts 512 KB units, so 64 means 32 MB; its 14 bits can exceed an int, hence
      // long long and the clamp below.
      const long long l3 = static_cast<long long>(r[3] >> 18) * 512 * 1024;
      largest = l2 > l3 ? l2 : l3;
    }
  }
  if (largest > 0x7fffffffLL) largest = 0x7fffffffLL;
  *sizeBytes = static_cast<int>(largest);
  return largest > 0 ? 0 : -1;
}

}  // extern "C"
