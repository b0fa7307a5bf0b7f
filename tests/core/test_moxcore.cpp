/*
 * Checks the core's CPU feature mask, its 64-byte-aligned allocator and its cache-size query by
 * calling each directly.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/moxcore.h"

TEST(MoxCore, FeatureMaskHasTheBaselineThisLibraryNeeds) {
  const uint64_t f = moxGetEnabledCpuFeatures();
  // Every x86-64 processor has SSE and SSE2; the library itself needs SSSE3.
  EXPECT_TRUE(f & MOXCORE_CPU_SSE);
  EXPECT_TRUE(f & MOXCORE_CPU_SSE2);
  EXPECT_TRUE(f & MOXCORE_CPU_SSSE3);
  EXPECT_EQ(f, moxGetEnabledCpuFeatures());
}

TEST(MoxCore, MallocIsAlignedAndRefusesNonPositiveCounts) {
  EXPECT_EQ(moxMalloc(0), nullptr);
  EXPECT_EQ(moxMalloc(-1), nullptr);
  for (int n : {1, 3, 64, 65, 4096, 1 << 20}) {
    void* p = moxMalloc(n);
    ASSERT_NE(p, nullptr) << n;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u) << n;
    // Writes the last requested byte, so a block shorter than n can fault or trip a memory
    // checker.
    static_cast<unsigned char*>(p)[n - 1] = 1;
    moxFree(p);
  }
  moxFree(nullptr);
}

TEST(MoxCore, CacheSize) {
  EXPECT_EQ(moxGetMaxCacheSizeB(nullptr), -8);
  // Neither branch below accepts -1, so a call that leaves size unwritten fails whether it reports
  // success or not.
  int size = -1;
  const int rc = moxGetMaxCacheSizeB(&size);
  if (rc == 0) {
    EXPECT_GT(size, 0);
  } else {
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(size, 0);
  }
}
