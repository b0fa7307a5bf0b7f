// Scratch wrappers over the core allocator.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/test_core.h"
#include "tone/scratch.h"

namespace {

using mox::FreeBuffer;
using mox::Malloc16;
using mox::Malloc32;

TEST(Scratch, PassesTheByteCountAndReleasesTheBlock) {
  // Blocks may already be live when the test starts, so later counts are compared with this
  // baseline rather than with zero.
  const int live = moxtest::LiveBlocks();
  moxtest::FailNthMalloc(0);
  void* a = Malloc16(65536);
  ASSERT_NE(a, nullptr);
  // The count is in elements and the allocator gets bytes: 65536 * 2 = 131072 here, 1024 * 4 =
  // 4096 for Malloc32 below.
  EXPECT_EQ(moxtest::LastMallocLength(), 131072);
  void* b = Malloc32(1024);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(moxtest::LastMallocLength(), 4096);
  EXPECT_EQ(moxtest::MallocCalls(), 2);
  EXPECT_EQ(moxtest::LiveBlocks(), live + 2);
  FreeBuffer(a);
  FreeBuffer(b);
  EXPECT_EQ(moxtest::LiveBlocks(), live);
}

TEST(Scratch, CountsWithoutARepresentableByteSizeGiveNullWithoutAllocating) {
  struct Case {
    void* (*alloc)(int32_t);
    int32_t count;
  };
  // The smallest positive counts listed are one element too many: 0x40000000 * 2 and 0x20000000 *
  // 4 both give 0x80000000, one above INT32_MAX.
  const Case cases[] = {
      {Malloc16, 0},          {Malloc16, -1},         {Malloc16, INT32_MIN},
      {Malloc16, 0x40000000}, {Malloc16, INT32_MAX},  {Malloc32, 0},
      {Malloc32, -5},         {Malloc32, 0x20000000}, {Malloc32, INT32_MAX},
  };
  for (const Case& c : cases) {
    moxtest::FailNthMalloc(0);
    EXPECT_EQ(c.alloc(c.count), nullptr) << c.count;
    // Zero calls shows that the wrapper itself rejected the count; a null alone could also come
    // from a failed allocation.
    EXPECT_EQ(moxtest::MallocCalls(), 0) << c.count;
  }
  // The largest counts that fit: INT32_MAX / 2 and INT32_MAX / 4 elements reach the allocator.
  moxtest::FailNthMalloc(1);
  // The forced failure keeps the test from really requesting about 2 GB, while the requested
  // length is still recorded.
  EXPECT_EQ(Malloc16(0x3FFFFFFF), nullptr);
  EXPECT_EQ(moxtest::LastMallocLength(), 0x7FFFFFFE);
  moxtest::FailNthMalloc(1);
  EXPECT_EQ(Malloc32(0x1FFFFFFF), nullptr);
  EXPECT_EQ(moxtest::LastMallocLength(), 0x7FFFFFFC);
  moxtest::FailNthMalloc(0);
}

TEST(Scratch, AFailedAllocationGivesNull) {
  moxtest::FailNthMalloc(1);
  EXPECT_EQ(Malloc16(8), nullptr);
  EXPECT_EQ(moxtest::MallocCalls(), 1);
  moxtest::FailNthMalloc(0);
}

TEST(Scratch, BlockOwnerReleasesOnScopeExit) {
  const int live = moxtest::LiveBlocks();
  {
    mox::ScratchBlock block(Malloc32(16));
    ASSERT_TRUE(block);
    // Index 15 is the last of the 16 four-byte elements, bytes 60 to 63.
    block.as<float>()[15] = 1.0f;
    EXPECT_EQ(moxtest::LiveBlocks(), live + 1);
  }
  EXPECT_EQ(moxtest::LiveBlocks(), live);
  { mox::ScratchBlock empty(nullptr); }
  // An owner holding null must leave the live count unchanged on destruction.
  EXPECT_EQ(moxtest::LiveBlocks(), live);
}

}  // namespace
