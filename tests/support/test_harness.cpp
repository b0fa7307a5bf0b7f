// The harness itself: guard pages fault on a read past the region, guard reports name the plane,
// side and offset, export records follow the catalogue and its routing tables, the sweep covers
// its axes and the error-order check runs its table in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using moxtest::Guard;
using moxtest::Pitch;
using moxtest::Plane;

// The lowest and highest address of a plane's region.
const uint8_t* Lowest(const Plane& p) { return p.pitch() < 0 ? p.row(p.rows() - 1) : p.data(); }
const uint8_t* Highest(const Plane& p) {
  return (p.pitch() < 0 ? p.data() : p.row(p.rows() - 1)) + p.rowBytes() - 1;
}

uint8_t ReadByte(const uint8_t* q) { return *static_cast<const volatile uint8_t*>(q); }

TEST(HarnessPlane, PageModesPutTheRegionAgainstThePage) {
  const long page = sysconf(_SC_PAGESIZE);
  for (Pitch kind : moxtest::AllPitches())
    for (int rowBytes : {1, 3, 17, 64, 4097})
      for (int rows : {1, 2, 5}) {
        SCOPED_TRACE(std::string(moxtest::PitchName(kind)) + " " + std::to_string(rowBytes) + "x" +
                     std::to_string(rows));
        Plane after(rowBytes, rows, kind, 5, 1, 0, Guard::PageAfter);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(Highest(after) + 1) % page, 0u);
        Plane before(rowBytes, rows, kind, 5, 1, 0, Guard::PageBefore);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(Lowest(before)) % page, 0u);
        // Every byte of the region is usable and the guards hold.
        after.fill(3);
        before.fill(4);
        EXPECT_TRUE(after.guardsIntact());
        EXPECT_TRUE(before.guardsIntact());
        Plane moved = std::move(after);
        EXPECT_TRUE(moved.guardsIntact());
      }
}

TEST(HarnessPlaneDeathTest, ReadPastTheRegionFaults) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (Pitch kind : {Pitch::Tight, Pitch::NegativePadded}) {
    SCOPED_TRACE(moxtest::PitchName(kind));
    EXPECT_DEATH(
        {
          Plane p(13, 3, kind, 0, 1, 0, Guard::PageAfter);
          ReadByte(Highest(p) + 1);
        },
        "");
    EXPECT_DEATH(
        {
          Plane p(13, 3, kind, 0, 1, 0, Guard::PageBefore);
          ReadByte(Lowest(p) - 1);
        },
        "");
  }
}

TEST(HarnessPlane, GuardReportNamesPlaneSideAndOffset) {
  struct Case {
    Pitch kind;
    Guard guard;
    int where;  // -1 before the region, 0 between rows 0 and 1, 1 after the region
    const char* want;
  };
  const Case cases[] = {
      {Pitch::Padded, Guard::Bytes, -1, "before the region, 2 byte(s) before its lowest byte"},
      {Pitch::Padded, Guard::Bytes, 1, "after the region, offset 1 past its highest byte"},
      {Pitch::Padded, Guard::Bytes, 0, "between rows 0 and 1, offset 3 past the end of row 0"},
      {Pitch::NegativePadded, Guard::Bytes, 0,
       "between rows 1 and 0, offset 3 past the end of row 1"},
      {Pitch::Tight, Guard::PageBefore, 1, "after the region, offset 1 past its highest byte"},
      {Pitch::Negative, Guard::PageAfter, -1,
       "before the region, 2 byte(s) before its lowest byte"},
  };
  for (const Case& c : cases) {
    Plane p(10, 2, c.kind, 0, 9, 0, c.guard);
    p.setName("chroma");
    uint8_t* q = c.where < 0   ? const_cast<uint8_t*>(Lowest(p)) - 2
                 : c.where > 0 ? const_cast<uint8_t*>(Highest(p)) + 2
                               : (c.kind == Pitch::NegativePadded ? p.row(1) : p.row(0)) + 13;
    *q = static_cast<uint8_t>(*q ^ 0x5A);
    const ::testing::AssertionResult r = p.guardsIntact();
    ASSERT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("chroma: 1 guard byte(s) written"), std::string::npos)
        << r.message();
    EXPECT_NE(std::string(r.message()).find(c.want), std::string::npos) << r.message();
  }
}

TEST(HarnessPlane, UnchangedReportsARegionWrite) {
  Plane p(8, 3, Pitch::Padded, 1, 2, 0, Guard::PageAfter);
  p.setName("dst");
  p.snapshot();
  EXPECT_TRUE(p.unchanged());
  p.row(2)[5] ^= 1;
  const ::testing::AssertionResult r = p.unchanged();
  ASSERT_FALSE(r);
  EXPECT_NE(std::string(r.message())
                .find("dst: 1 byte(s) written; the first in the region, row 2 byte 5"),
            std::string::npos)
      << r.message();
  EXPECT_TRUE(p.guardsIntact());
}

TEST(HarnessExports, RecordsFollowTheCatalogue) {
  const auto& c = moxtest::Catalogue();
  ASSERT_FALSE(c.empty());
  for (size_t i = 0; i < c.size(); ++i) {
    EXPECT_EQ(c[i].index, static_cast<int>(i));
    EXPECT_EQ(&moxtest::FindExport(c[i].name), &c[i]);
    EXPECT_NE(c[i].entry, nullptr);
  }
  const moxtest::ExportRecord& v = moxtest::FindExport("moxccGetLibVersion");
  EXPECT_EQ(v.entry, reinterpret_cast<const void*>(&moxccGetLibVersion));
  EXPECT_TRUE(v.slotsDiffer());
  EXPECT_EQ(moxtest::PathsToTest(v), (std::vector<int>{0, 1}));
  // An export with one implementation in both slots runs once.
  const moxtest::ExportRecord& one = moxtest::FindExport("moxiBGR565ToYCbCr420_16u8u_C3P3R");
  EXPECT_FALSE(one.slotsDiffer());
  EXPECT_EQ(moxtest::PathsToTest(one), std::vector<int>{0});
}

struct Layout {
  int srcBytes, dstBytes;
};

TEST(HarnessExports, FamilyExportCarriesRecordCallAndInfo) {
  using Export = moxtest::Export<MoxResult(const Mox8u*, int, Mox16u*, int, MoxImageSize), Layout>;
  const std::vector<Export> table = {
      {"moxiRGBToRGB565_8u16u_C3R", moxiRGBToRGB565_8u16u_C3R, {3, 2}},
      {"moxiBGRToBGR565_8u16u_C3R",
       [](const Mox8u* s, int sp, Mox16u* d, int dp, MoxImageSize z) {
         return moxiBGRToBGR565_8u16u_C3R(s, sp, d, dp, z);
       },
       {3, 2}},
  };
  EXPECT_STREQ(table[0].name, "moxiRGBToRGB565_8u16u_C3R");
  EXPECT_EQ(table[0].record->entry, reinterpret_cast<const void*>(&moxiRGBToRGB565_8u16u_C3R));
  EXPECT_EQ(table[1].srcBytes, 3);
  EXPECT_EQ(table[1].call(nullptr, 3, nullptr, 2, MoxImageSize{1, 1}), moxErrNullPointer);
}

TEST(HarnessExports, BothPathsRunWhereTheSlotsDiffer) {
  std::vector<int> seen;
  moxtest::ForBothPaths("moxccGetLibVersion", [&](int path) {
    EXPECT_EQ(moxtest::CurrentPath(), path);
    seen.push_back(path);
  });
  EXPECT_EQ(seen, (std::vector<int>{0, 1}));
  EXPECT_EQ(moxtest::CurrentPath(), 0);
}

TEST(HarnessSweep, ZonesCoverTheAxes) {
  moxtest::SweepAxes axes;
  axes.widths = {1, 16};
  axes.heights = {1, 3};
  axes.misaligns = {{0, 0}, {1, 3}};
  axes.pagePitches = {Pitch::Tight};
  const std::vector<moxtest::Zone> zones = moxtest::SweepZones(axes);
  // 2 widths x 2 heights x 4 pitches x 2 misalignments with guard bytes, 2 x 2 x 1 per page mode
  ASSERT_EQ(zones.size(), 32u + 4u + 4u);
  std::set<uint32_t> seeds;
  int pageAfter = 0, pageBefore = 0;
  for (const moxtest::Zone& z : zones) {
    seeds.insert(z.seed);
    pageAfter += z.guard == Guard::PageAfter;
    pageBefore += z.guard == Guard::PageBefore;
  }
  EXPECT_EQ(seeds.size(), zones.size());
  EXPECT_EQ(pageAfter, 4);
  EXPECT_EQ(pageBefore, 4);
  int runs = 0;
  moxtest::Sweep("moxiBGR565ToYCbCr420_16u8u_C3P3R", axes, [&](const moxtest::Zone& z) {
    moxtest::Plane s = z.src(2 * z.w, z.h);
    moxtest::Planes d = z.dstPlanes({z.w, z.w / 2, z.w / 2}, {z.h, z.h, z.h});
    EXPECT_EQ(s.name(), "src");
    EXPECT_EQ(d.planes[2].name(), "dst 2");
    EXPECT_EQ(s.guard(), z.guard);
    ++runs;
  });
  EXPECT_EQ(runs, 40);  // one path: the export has one implementation
}

struct CopyArgs : moxtest::Watched {
  Plane src{24, 2}, dst{16, 2};
  const Mox8u* s = src.data();
  Mox8u* d = dst.data();
  MoxImageSize size{8, 2};
  CopyArgs() {
    watch(src);
    watch(dst);
  }
};

TEST(HarnessErrorOrder, RunsTheTableInOrderOnFreshArguments) {
  std::vector<std::string> order;
  const std::vector<moxtest::ErrorStep<CopyArgs>> steps = {
      {"null source", [](CopyArgs& a) { a.s = nullptr; }, moxErrNullPointer},
      {"width 0", [](CopyArgs& a) { a.size.width = 0; }, moxErrBadSize},
  };
  moxtest::CheckErrorOrder(
      "moxiRGBToRGB565_8u16u_C3R", steps, [] { return CopyArgs(); },
      [&](CopyArgs& a) {
        order.push_back(a.s == nullptr ? "null" : "size");
        return moxiRGBToRGB565_8u16u_C3R(a.s, 24, reinterpret_cast<Mox16u*>(a.d), 16, a.size);
      });
  EXPECT_EQ(order, (std::vector<std::string>{"null", "size"}));
}

// The last step of a CTest run (MOXTEST_COMPARED_CHECK=1): the records every test process left
// in MOXTEST_COMPARED_DIR show each export byte-compared by some test.
TEST(HarnessCoverage, EveryExportByteCompared) {
  const char* check = std::getenv("MOXTEST_COMPARED_CHECK");
  const char* dir = std::getenv("MOXTEST_COMPARED_DIR");
  if (check == nullptr || std::string(check) != "1" || dir == nullptr)
    GTEST_SKIP() << "checks the records of a whole CTest run (MOXTEST_COMPARED_CHECK=1)";
  const moxtest::CoverageReport r = moxtest::ByteComparedCoverage(dir);
  if (!r.complete) {
    std::printf("moxtest: the records cover %d of %d tests; byte comparison not checked\n",
                r.testsRun, r.testsTotal);
    return;
  }
  EXPECT_TRUE(moxtest::EveryExportCompared(r));
}

}  // namespace
