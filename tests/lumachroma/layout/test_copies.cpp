// The row and plane copies: bytes and guards around every threshold, block size and alignment
// step; the cache-descriptor decoding and the streaming decisions of both plane engines.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lumachroma/layout/copies.h"
#include "lumachroma/layout/layout_rows.h"
#include "support/harness.h"

namespace {

using namespace mox::layout;
using moxtest::Pitch;
using moxtest::Plane;

// A source and a destination row inside guarded buffers, at given offsets from 64-byte lines.
void CheckRowCopy(int length, int srcOff, int dstOff, int stream) {
  SCOPED_TRACE("length " + std::to_string(length) + " src+" + std::to_string(srcOff) + " dst+" +
               std::to_string(dstOff) + " stream " + std::to_string(stream));
  Plane src(length, 1, Pitch::Tight, srcOff, 11), dst(length, 1, Pitch::Tight, dstOff, 12);
  src.fill(5);
  CopyRow(src.data(), dst.data(), length, stream);
  EXPECT_TRUE(moxtest::BytesEqual(dst.region(), src.region(), length));
  EXPECT_TRUE(dst.guardsIntact());
  dst.fill(6);
  CopyRowAlt(src.data(), dst.data(), length, stream);
  EXPECT_TRUE(moxtest::BytesEqual(dst.region(), src.region(), length));
  EXPECT_TRUE(dst.guardsIntact());
}

TEST(CopyRow, CopiesEveryLengthAndAlignment) {
  for (int length :
       {0, 1, 2, 3, 7, 8, 15, 16, 17, 63, 64, 65, 79, 80, 81, 127, 128, 129, 200, 1000})
    for (int srcOff : {0, 1, 4, 8, 12})
      for (int dstOff : {0, 1, 9, 15})
        for (int stream : {0, 1}) CheckRowCopy(length, srcOff, dstOff, stream);
}

TEST(CopyRow, RefusesStreamingWhenTheDestinationSitsJustAboveTheSource) {
  alignas(64) static uint8_t buf[1 << 17];
  uint8_t* s = buf + 4096;
  // The destination 16 to 320 bytes above the source (modulo 64 KiB) gets ordinary stores.
  EXPECT_FALSE(RowCopyStreams(s, s + 64, 256, 1));
  EXPECT_FALSE(RowCopyStreams(s, s + 16, 256, 1));
  EXPECT_FALSE(RowCopyStreams(s, s + 320, 256, 1));
  EXPECT_FALSE(RowCopyStreams(s, s + 65536 + 64, 256, 1));
  EXPECT_TRUE(RowCopyStreams(s, s + 336, 256, 1));
  EXPECT_TRUE(RowCopyStreams(s + 64, s, 256, 1));
  EXPECT_TRUE(RowCopyStreams(s, s + 1024, 256, 1));
  EXPECT_FALSE(RowCopyStreams(s, s + 1024, 256, 0));
  EXPECT_FALSE(RowCopyStreams(s, s + 1024, 63, 1));
  // An odd destination: the 16-byte head leaves 49 bytes, too few for a block.
  EXPECT_FALSE(RowCopyStreams(s, s + 1025, 64, 1));
  // Either way the bytes are the copy's: 64 bytes above the source, overlapping is not asked.
  std::vector<uint8_t> want(buf + 4096, buf + 4096 + 64);
  for (int i = 0; i < 64; ++i) s[i] = static_cast<uint8_t>(3 * i + 1);
  want.assign(s, s + 64);
  CopyRow(s, s + 64, 64, 1);
  EXPECT_EQ(std::vector<uint8_t>(s + 64, s + 128), want);
}

// ---- cache descriptors
// ---------------------------------------------------------------------------

CpuidLeaves Leaves(const char* vendor, uint32_t eax, uint32_t ebx, uint32_t ecx, uint32_t edx) {
  CpuidLeaves l{};
  l.leaf0[0] = 0x16;
  std::memcpy(&l.leaf0[1], vendor, 4);
  std::memcpy(&l.leaf0[3], vendor + 4, 4);
  std::memcpy(&l.leaf0[2], vendor + 8, 4);
  l.leaf2[0] = eax;
  l.leaf2[1] = ebx;
  l.leaf2[2] = ecx;
  l.leaf2[3] = edx;
  return l;
}

TEST(CacheDescriptors, DecodeAsTheTableSays) {
  constexpr uint32_t MiB = 1u << 20;
  const char* v = kCacheDescriptorVendor;
  struct Case {
    const char* what;
    CpuidLeaves leaves;
    uint32_t want;
  };
  const Case cases[] = {
      {"2 MiB in EAX byte 1", Leaves(v, 0x00007D01, 0, 0, 0), 2 * MiB},
      {"vendor mismatch", Leaves("AuthenticAMD", 0x00007D01, 0, 0, 0), 0},
      {"leaf-2 count 2", Leaves(v, 0x00007D02, 0, 0, 0), 0},
      {"leaf-2 count 0", Leaves(v, 0x00007D00, 0, 0, 0), 0},
      {"EAX with bit 31 ignored", Leaves(v, 0x80007D01, 0, 0, 0), 0},
      {"EDX with bit 31 ignored", Leaves(v, 0x00000001, 0, 0, 0x800000EC), 0},
      {"EBX read when EAX is ignored", Leaves(v, 0x80EC0001, 0x00000048, 0, 0), 3 * MiB},
      {"byte 0 of EAX is the count", Leaves(v, 0x00000001, 0, 0, 0), 0},
      {"largest listed cache wins", Leaves(v, 0x00224301, 0x0000EC00, 0x7D000000, 0x00470000),
       24 * MiB},
      {"18 MiB in ECX", Leaves(v, 0x00000001, 0x00000022, 0x00EB0000, 0x44000000), 18 * MiB},
      {"512 KiB", Leaves(v, 0x43000001, 0, 0, 0), 512u << 10},
      {"16, 12, 6 MiB", Leaves(v, 0x4A4C4D01, 0, 0, 0), 16 * MiB},
      {"no descriptor matches", Leaves(v, 0x01020301, 0x05060708, 0x0A0B0C0D, 0x10203040), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CacheSizeFromLeaves(c.leaves, CacheDescriptorTable), c.want) << c.what;
    EXPECT_EQ(CacheSizeFromLeaves(c.leaves, CacheDescriptorTableQ7), c.want) << c.what;
  }
}

TEST(CacheDescriptors, TableHoldsFortyThreePairsInFallingSize) {
  EXPECT_EQ(0,
            std::memcmp(CacheDescriptorTable, CacheDescriptorTableQ7, kCacheDescriptorTableBytes));
  EXPECT_EQ(CacheDescriptorTable[86], 0);
  uint64_t last = ~0ull;
  for (int k = 0; k < 43; ++k) {
    const uint8_t c = CacheDescriptorTable[2 * k + 1];
    ASSERT_NE(CacheDescriptorTable[2 * k], 0);
    const uint64_t size = static_cast<uint64_t>(c >> 4) << ((c & 15) + 18);
    EXPECT_LE(size, last);
    last = size;
  }
}

// ---- plane copy decisions ----------------------------------------------------------------------

PlaneCopyPlan Plan(PlaneEngine e, int w, int h, int sp, int dp, uint32_t cache,
                   bool* asked = nullptr) {
  return PlanPlaneCopy(e, w, h, sp, dp, [&] {
    if (asked) *asked = true;
    return cache;
  });
}

TEST(PlaneCopy, StreamingDecisions) {
  constexpr uint32_t MiB = 1u << 20;
  const PlaneEngine K = PlaneEngine::Kernel, Q = PlaneEngine::KernelQ7;
  // 2048 x 2048 (4 MiB): streams with a 4 MiB cache; with 8 MiB only on path 0's engine, which
  // streams when the total reaches half the cache.
  EXPECT_EQ(Plan(K, 2048, 2048, 4096, 4096, 4 * MiB).mode, PlaneCopyMode::Streaming);
  EXPECT_EQ(Plan(K, 2048, 2048, 4096, 4096, 8 * MiB).mode, PlaneCopyMode::Ordinary);
  EXPECT_EQ(Plan(Q, 2048, 2048, 4096, 4096, 8 * MiB).mode, PlaneCopyMode::Streaming);
  EXPECT_EQ(Plan(Q, 2048, 2048, 4096, 4096, 16 * MiB).mode, PlaneCopyMode::Ordinary);
  // No cache size: ordinary stores.
  EXPECT_EQ(Plan(K, 2048, 2048, 4096, 4096, 0).mode, PlaneCopyMode::Ordinary);
  EXPECT_EQ(Plan(Q, 2048, 2048, 4096, 4096, 0).mode, PlaneCopyMode::Ordinary);
  // Width 63 with pitches that differ from it never streams, whatever the height.
  bool asked = false;
  EXPECT_EQ(Plan(K, 63, 1000000, 64, 64, 1, &asked).mode, PlaneCopyMode::Ordinary);
  EXPECT_FALSE(asked);
  EXPECT_EQ(Plan(Q, 63, 1000000, 64, 64, 1, &asked).mode, PlaneCopyMode::Narrow);
  EXPECT_FALSE(asked);
  // ... unless width x height overflows 32 bits: streaming, rows unchanged.
  const PlaneCopyPlan big = Plan(K, 63, 40000000, 63, 63, 0);
  EXPECT_EQ(big.mode, PlaneCopyMode::Streaming);
  EXPECT_EQ(big.width, 63);
  EXPECT_EQ(big.height, 40000000);
  EXPECT_EQ(Plan(Q, 65536, 32768, 65536, 65536, 0).mode, PlaneCopyMode::Streaming);
  EXPECT_EQ(Plan(Q, 65535, 32768, 65536, 65536, 0).mode, PlaneCopyMode::Ordinary);
  // Width 100, pitches 100, height 2000: one run of 200000 bytes; destination pitch 128: rows.
  const PlaneCopyPlan run = Plan(K, 100, 2000, 100, 100, 0);
  EXPECT_EQ(run.width, 200000);
  EXPECT_EQ(run.height, 1);
  const PlaneCopyPlan rows = Plan(K, 100, 2000, 100, 128, 0);
  EXPECT_EQ(rows.width, 100);
  EXPECT_EQ(rows.height, 2000);
  // Thresholds: at most 128 KiB never streams (path 1), below 1 MiB never (path 0).
  EXPECT_EQ(Plan(K, 1024, 128, 2048, 2048, 64, &asked).mode, PlaneCopyMode::Ordinary);
  asked = false;
  EXPECT_EQ(Plan(K, 1024, 128, 2048, 2048, 64, &asked).mode, PlaneCopyMode::Ordinary);
  EXPECT_FALSE(asked);
  EXPECT_EQ(Plan(K, 1024, 129, 2048, 2048, 64).mode, PlaneCopyMode::Streaming);
  EXPECT_EQ(Plan(Q, 1024, 1023, 2048, 2048, 64).mode, PlaneCopyMode::Ordinary);
  EXPECT_EQ(Plan(Q, 1024, 1024, 2048, 2048, 64).mode, PlaneCopyMode::Streaming);
}

// Every mode of both engines copies exactly width x height bytes, for widths around the block
// sizes and with every source and destination alignment class.
TEST(PlaneCopy, EveryModeCopiesTheBytes) {
  const PlaneEngine engines[] = {PlaneEngine::Kernel, PlaneEngine::KernelQ7};
  for (PlaneEngine e : engines)
    for (PlaneCopyMode mode :
         {PlaneCopyMode::Narrow, PlaneCopyMode::Ordinary, PlaneCopyMode::Streaming})
      for (int w : {1, 3, 15, 16, 17, 31, 63, 64, 65, 100, 127, 128, 129, 200, 255, 333})
        for (int off : {0, 1, 4, 8, 12, 13})
          for (Pitch kind : {Pitch::Padded, Pitch::NegativePadded}) {
            // The narrow form serves path 0's rows under 64 bytes only.
            if (mode == PlaneCopyMode::Narrow && (e == PlaneEngine::Kernel || w >= 64)) continue;
            SCOPED_TRACE("engine " + std::to_string(int(e)) + " mode " + std::to_string(int(mode)) +
                         " w " + std::to_string(w) + " off " + std::to_string(off) + " kind " +
                         moxtest::PitchName(kind));
            Plane src(w, 3, kind, off, 21), dst(w, 3, kind, (off * 7) % 16, 22);
            src.fill(9);
            RunPlaneCopy(e, PlaneCopyPlan{mode, w, 3, false}, src.data(), src.pitch(), dst.data(),
                         dst.pitch());
            ASSERT_TRUE(moxtest::BytesEqual(dst.region(), src.region(), w));
            ASSERT_TRUE(dst.guardsIntact());
          }
}

// Path 0's ordinary copy runs backwards when the destination lies 1 to 160 bytes above the
// source modulo 4 KiB, and its streaming copy reads 256 KiB ahead: same bytes.
TEST(PlaneCopy, BackwardsAndLongStreamingRows) {
  std::vector<uint8_t> buf(3 << 20);
  uint8_t* base = buf.data() + (64 - (reinterpret_cast<uintptr_t>(buf.data()) & 63));
  for (int gap : {16, 64, 160, 4096 - 32, 176}) {
    const uint8_t* s = base;
    uint8_t* d = base + (1 << 20) + gap;
    for (int i = 0; i < 1000; ++i) base[i] = static_cast<uint8_t>(i * 7 + gap);
    RunPlaneCopy(PlaneEngine::KernelQ7, PlaneCopyPlan{PlaneCopyMode::Ordinary, 1000, 1, false}, s,
                 1000, d, 1000);
    EXPECT_EQ(0, std::memcmp(s, d, 1000)) << gap;
  }
  const int n = 600000 + 37;
  for (int i = 0; i < n; ++i) base[i + 3] = static_cast<uint8_t>(i * 13 + 5);
  for (PlaneEngine e : {PlaneEngine::Kernel, PlaneEngine::KernelQ7}) {
    uint8_t* d = base + (2 << 20) + 5;
    std::memset(d - 16, 0xAB, n + 32);
    RunPlaneCopy(e, PlaneCopyPlan{PlaneCopyMode::Streaming, n, 1, false}, base + 3, n, d, n);
    EXPECT_EQ(0, std::memcmp(base + 3, d, n));
    EXPECT_EQ(d[-1], 0xAB);
    EXPECT_EQ(d[n], 0xAB);
  }
}

TEST(PlaneCopy, FrontsTestTheirArgumentsAndCopy) {
  for (auto front : {CopyPlane, CopyPlaneQ7}) {
    Plane src(300, 40, Pitch::Padded, 1, 31), dst(300, 40, Pitch::Negative, 2, 32);
    src.fill(4);
    dst.snapshot();
    EXPECT_EQ(front(nullptr, src.pitch(), dst.data(), dst.pitch(), 300, 40), moxErrNullPointer);
    EXPECT_EQ(front(src.data(), src.pitch(), nullptr, dst.pitch(), 0, 40), moxErrNullPointer);
    EXPECT_EQ(front(src.data(), src.pitch(), dst.data(), dst.pitch(), 0, 40), moxErrBadSize);
    EXPECT_EQ(front(src.data(), src.pitch(), dst.data(), dst.pitch(), 300, 0), moxErrBadSize);
    EXPECT_TRUE(dst.unchanged());
    EXPECT_EQ(front(src.data(), src.pitch(), dst.data(), dst.pitch(), 300, 40), moxOk);
    EXPECT_TRUE(moxtest::BytesEqual(dst.region(), src.region(), 300));
    EXPECT_TRUE(dst.guardsIntact());
    // The merged single run: pitches equal to the width.
    Plane a(100, 2000, Pitch::Tight, 0, 33), b(100, 2000, Pitch::Tight, 3, 34);
    a.fill(8);
    EXPECT_EQ(front(a.data(), 100, b.data(), 100, 100, 2000), moxOk);
    EXPECT_TRUE(moxtest::BytesEqual(b.region(), a.region(), 100));
    EXPECT_TRUE(b.guardsIntact());
  }
}

// The streaming thresholds of the layout kernels: pitch sums times the height in 64 bits,
// saturated, so extreme pitches and heights neither overflow nor wrap into a false decision.
TEST(StreamingThresholds, ProductsSaturate) {
  EXPECT_EQ(PitchSumTimes(129, 2048, 2048), 528384);
  EXPECT_EQ(PitchSumTimes(128, 2048, 2048), 524288);
  EXPECT_EQ(PitchSumTimes(-3, 2048, 2048), -12288);
  EXPECT_EQ(PitchSumTimes(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX), INT64_MAX);
  EXPECT_EQ(PitchSumTimes(INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX), INT64_MIN);
  EXPECT_EQ(PitchSumTimes(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN), INT64_MAX);
  EXPECT_EQ(PitchSumTimes(0, INT32_MIN, INT32_MIN), 0);
  EXPECT_EQ(SaturatedProduct(3 * static_cast<int64_t>(INT32_MAX) + INT32_MAX / 2, INT32_MAX),
            INT64_MAX);
}

}  // namespace
