#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "frame/frame.h"
#include "support/harness.h"

namespace {

int AttachWith(uint64_t mask) {
  moxtest::SetCpuFeatures(mask);
  EXPECT_EQ(mox::LibraryMain(nullptr, mox::kProcessAttach, nullptr), 1);
  return codePathIndex;
}

TEST(FrameCodePath, FeatureMaskRule) {
  struct Case {
    uint64_t mask;
    int path;
  };
  const Case cases[] = {
      {0x0, 0},
      {0x10, 0},                   // only the SSSE3 bit
      {0x20, 0},                   // only the second-family bit
      {0x30, 1},                   // both
      {0x3f, 1},                   // both with other low bits
      {0xffffffff00000030ull, 1},  // both with high bits
      {0xffffffff00000000ull, 0},  // high bits alone play no part
      {0x0000003000000000ull, 0},  // the two bits in the high word do not count
      {0xffffffffffffffcfull, 0},  // everything but the two bits
      {0xffffffffffffffffull, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AttachWith(c.mask), c.path) << std::hex << "mask 0x" << c.mask;
  }
  moxtest::SelectPath(0);
}

TEST(FrameCodePath, OtherNotificationsChangeNothing) {
  for (int path = 0; path < 2; ++path) {
    moxtest::SelectPath(path);
    // A later feature word must not be read by any other notification.
    moxtest::SetCpuFeatures(path == 1 ? 0x0 : 0x30);
    for (uint32_t reason : {uint32_t{mox::kProcessDetach}, uint32_t{mox::kThreadAttach},
                            uint32_t{mox::kThreadDetach}, 77u}) {
      EXPECT_EQ(mox::LibraryMain(nullptr, reason, nullptr), 1);
      EXPECT_EQ(codePathIndex, path) << "reason " << reason;
    }
  }
  moxtest::SelectPath(0);
}

TEST(FrameRouting, OneTablePerCatalogueEntry) {
  // Every slot holds an implementation; entries are 16 bytes (two slots).
  for (int i = 0; i < mox::kExportCount; ++i) {
    EXPECT_NE(CodePathTables[i][0], nullptr) << i;
    EXPECT_NE(CodePathTables[i][1], nullptr) << i;
  }
  EXPECT_EQ(sizeof(CodePathTables[0]), 16u);
}

TEST(FrameRouting, EntryPointsAreAligned) {
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&moxccGetLibVersion) % 16, 0u);
}

// ---- argument pass-through ----------------------------------------------------------------------

struct Seen {
  int calls = 0;
  int slot = -1;
  int64_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0, h = 0;
  double x = 0, y = 0;
  MoxImageSize size{};
} seen;

// More arguments than registers: six integer registers, two vector registers, a by-value record
// and two stack arguments, plus a callee-saved register value that must survive.
using PassFn = int64_t (*)(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, double, double,
                           MoxImageSize, int64_t, int64_t);

template <int Slot>
int64_t Target(int64_t a, int64_t b, int64_t c, int64_t d, int64_t e, int64_t f, double x, double y,
               MoxImageSize size, int64_t g, int64_t h) {
  ++seen.calls;
  seen.slot = Slot;
  seen.a = a, seen.b = b, seen.c = c, seen.d = d, seen.e = e, seen.f = f, seen.g = g, seen.h = h;
  seen.x = x, seen.y = y, seen.size = size;
  return a + b + c + d + e + f + g + h + Slot * 1000000;
}

}  // namespace

extern "C" {
// The routing table of the test entry point moxtestPassThrough.
extern const void* const moxtestRoutingTable[1][2];
const void* const moxtestRoutingTable[1][2] = {
    {reinterpret_cast<const void*>(&Target<0>), reinterpret_cast<const void*>(&Target<1>)}};
int64_t moxtestPassThrough(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, double, double,
                           MoxImageSize, int64_t, int64_t);
}

namespace {

TEST(FrameRouting, StubPassesArgumentsUnchangedOnBothPaths) {
  moxtest::ForPaths({0, 1}, [](int path) {
    seen = Seen{};
    const MoxImageSize size{1920, -1080};
    const int64_t r = moxtestPassThrough(1, -2, 0x12345678ll, 4, 5, -6, 0.25, -1e300, size,
                                         0x0102030405060708ll, -9);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.slot, path);
    EXPECT_EQ(seen.a, 1);
    EXPECT_EQ(seen.b, -2);
    EXPECT_EQ(seen.c, 0x12345678ll);
    EXPECT_EQ(seen.d, 4);
    EXPECT_EQ(seen.e, 5);
    EXPECT_EQ(seen.f, -6);
    EXPECT_EQ(seen.x, 0.25);
    EXPECT_EQ(seen.y, -1e300);
    EXPECT_EQ(seen.size.width, 1920);
    EXPECT_EQ(seen.size.height, -1080);
    EXPECT_EQ(seen.g, 0x0102030405060708ll);
    EXPECT_EQ(seen.h, -9);
    // The result comes back to the caller unchanged.
    EXPECT_EQ(r, 1 - 2 + 0x12345678ll + 4 + 5 - 6 + 0x0102030405060708ll - 9 + path * 1000000);
  });
}

TEST(FrameRouting, StubKeepsCallerStackBalancedInALoop) {
  volatile int64_t sentinel = 0x5a5a5a5a;
  int64_t total = 0;
  for (int i = 0; i < 1000; ++i)
    total += moxtestPassThrough(i, 0, 0, 0, 0, 0, 0.0, 0.0, MoxImageSize{1, 1}, 0, 0);
  EXPECT_EQ(total, 999 * 1000 / 2);
  EXPECT_EQ(sentinel, 0x5a5a5a5a);
}

// ---- version query ------------------------------------------------------------------------------

void ExpectRecord(const MoxVersionRecord* v, const char* code, const char* name) {
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->versionMajor, 8);
  EXPECT_EQ(v->versionMinor, 2);
  EXPECT_EQ(v->versionPatch, 2);
  EXPECT_EQ(v->buildRevision, 46212);
  EXPECT_EQ(v->cpuCode[0], code[0]);
  EXPECT_EQ(v->cpuCode[1], code[1]);
  EXPECT_EQ(v->cpuCode[2], '\0');
  EXPECT_EQ(v->cpuCode[3], '\0');
  EXPECT_STREQ(v->nameText, name);
  EXPECT_STREQ(v->versionText, "8.2.2 (r46212)");
  EXPECT_STREQ(v->dateText, "Apr  1 2015");
}

TEST(FrameVersion, RecordOfEachPath) {
  moxtest::SelectPath(0);
  const MoxVersionRecord* q7 = moxccGetLibVersion();
  ExpectRecord(q7, "q7", "moxCC SSSE3 (q7)");
  moxtest::SelectPath(1);
  const MoxVersionRecord* q9 = moxccGetLibVersion();
  ExpectRecord(q9, "q9", "moxCC Wren (q9)");
  moxtest::Compared("moxccGetLibVersion");
  moxtest::SelectPath(0);
  EXPECT_NE(q7, q9);
  // One shared copy of the version and date texts.
  EXPECT_EQ(q7->versionText, q9->versionText);
  EXPECT_EQ(q7->dateText, q9->dateText);
}

TEST(FrameVersion, SamePointerOnRepeatedCallsAndFromThreads) {
  moxtest::ForBothPaths("moxccGetLibVersion", [](int) {
    const MoxVersionRecord* first = moxccGetLibVersion();
    for (int i = 0; i < 100; ++i) EXPECT_EQ(moxccGetLibVersion(), first);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < 10000; ++i)
          if (moxccGetLibVersion() != first) ++wrong;
      });
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
  });
}

}  // namespace
