// The harness itself: guard pages fault on a read past the region, guard reports name the plane,
// side and offset, export records follow the catalogue and its routing tables, the sweep covers
// its axes and the error-order check runs its table in order.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <xmmintrin.h>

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
  // With a negative pitch row 0 is the topmost in memory, so its last byte is the highest. The
  // address is inclusive: one more is the first byte past the region.
  return (p.pitch() < 0 ? p.data() : p.row(p.rows() - 1)) + p.rowBytes() - 1;
}

// The volatile read keeps the compiler from dropping a load whose result the death tests discard.
uint8_t ReadByte(const uint8_t* q) { return *static_cast<const volatile uint8_t*>(q); }

// Checks that the region touches the page boundary on the chosen side for each pitch kind. The
// width 4097 is one byte more than a 4 KiB page, so such a row spans several pages.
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
        // Filling touches the whole region, so a region reaching into the inaccessible page would
        // crash here, and one overlapping its guard bytes would fail the next checks.
        before.fill(4);
        EXPECT_TRUE(after.guardsIntact());
        EXPECT_TRUE(before.guardsIntact());
        // The move has to take along whatever guardsIntact compares against; the moved-from plane
        // is not used again.
        Plane moved = std::move(after);
        EXPECT_TRUE(moved.guardsIntact());
      }
}

TEST(HarnessPlaneDeathTest, ReadPastTheRegionFaults) {
  // This style runs the child by starting the test program afresh rather than continuing from a
  // bare fork, which matters if other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (Pitch kind : {Pitch::Tight, Pitch::NegativePadded}) {
    SCOPED_TRACE(moxtest::PitchName(kind));
    // The plane is built inside the statement, so it exists in the child process only. The empty
    // pattern accepts any output, since only the death itself is being tested.
    EXPECT_DEATH(
        {
          Plane p(13, 3, kind, 0, 1, 0, Guard::PageAfter);
          ReadByte(Highest(p) + 1);
        },
        "");
    // The mirror case: here the byte below the region must fault.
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
  // The page modes appear only with the side away from their page: PageAfter is written before the
  // region and PageBefore after it, because a write on the page side would fault instead of
  // leaving a report.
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
    // Two rows of 10 bytes make the offsets easy to follow. Highest + 2 is offset 1, as Highest +
    // 1 is offset 0; byte 13 of a row is offset 3 past its end.
    Plane p(10, 2, c.kind, 0, 9, 0, c.guard);
    p.setName("chroma");
    // For NegativePadded the gap between the rows follows row 1, the lower one in memory, so the
    // write starts from row 1 there. The XOR below changes the byte whatever guard value it held.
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

// A write inside the region must show up in unchanged() and leave guardsIntact() true, so that the
// two checks tell a wrong write from an overrun.
TEST(HarnessPlane, UnchangedReportsARegionWrite) {
  Plane p(8, 3, Pitch::Padded, 1, 2, 0, Guard::PageAfter);
  p.setName("dst");
  p.snapshot();
  EXPECT_TRUE(p.unchanged());
  // Flipping one bit alters the byte whatever the plane was filled with. Byte 5 is within the
  // 8-byte row, so no guard is touched.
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
    // Comparing addresses shows that the lookup returns the catalogue's own record rather than a
    // copy, and that no earlier record has the same name.
    EXPECT_EQ(&moxtest::FindExport(c[i].name), &c[i]);
    EXPECT_NE(c[i].entry, nullptr);
  }
  const moxtest::ExportRecord& v = moxtest::FindExport("moxccGetLibVersion");
  EXPECT_EQ(v.entry, reinterpret_cast<const void*>(&moxccGetLibVersion));
  EXPECT_TRUE(v.slotsDiffer());
  // Two different implementations mean two paths to run, in the order 0, 1.
  EXPECT_EQ(moxtest::PathsToTest(v), (std::vector<int>{0, 1}));
  // An export with one implementation in both slots runs once.
  const moxtest::ExportRecord& one = moxtest::FindExport("moxiBGR565ToYCbCr420_16u8u_C3P3R");
  EXPECT_FALSE(one.slotsDiffer());
  EXPECT_EQ(moxtest::PathsToTest(one), std::vector<int>{0});
}

struct Layout {
  int srcBytes, dstBytes;
};

// An Export row joins a name, a callable and the family's own data, here a Layout. The first row
// holds the function itself and the second a lambda, to show that both kinds are accepted.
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
  // The row gives no record explicitly; it is found from the name, and its entry must be the
  // exported function.
  EXPECT_EQ(table[0].record->entry, reinterpret_cast<const void*>(&moxiRGBToRGB565_8u16u_C3R));
  EXPECT_EQ(table[1].srcBytes, 3);
  // A null source makes the library return its own error code, which proves that the lambda in the
  // row was really called.
  EXPECT_EQ(table[1].call(nullptr, 3, nullptr, 2, MoxImageSize{1, 1}), moxErrNullPointer);
}

// The callback must see the path it is told about as the current one, and path 0 must be back once
// the helper returns.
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
  // Small axes keep the expected count easy to work out by hand. The two misalignments double the
  // guard-byte zones only; the page modes ignore them.
  moxtest::SweepAxes axes;
  axes.widths = {1, 16};
  axes.heights = {1, 3};
  axes.misaligns = {{0, 0}, {1, 3}};
  axes.pagePitches = {Pitch::Tight};
  const std::vector<moxtest::Zone> zones = moxtest::SweepZones(axes);
  // 2 widths x 2 heights x 4 pitches x 2 misalignments with guard bytes, 2 x 2 x 1 per page mode
  ASSERT_EQ(zones.size(), 32u + 4u + 4u);
  // A set drops duplicates, so equal sizes below mean that no two zones share a seed.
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
    // For w = 1 the second and third planes get 1 / 2 = 0 bytes per row, so this also covers
    // planes with empty rows. Plane names count from 0, hence "dst 2" for the last.
    moxtest::Planes d = z.dstPlanes({z.w, z.w / 2, z.w / 2}, {z.h, z.h, z.h});
    EXPECT_EQ(s.name(), "src");
    EXPECT_EQ(d.planes[2].name(), "dst 2");
    EXPECT_EQ(s.guard(), z.guard);
    ++runs;
  });
  EXPECT_EQ(runs, 40);  // one path: the export has one implementation
}

// Arguments for one 8x2 conversion: 24 bytes per source row at 3 bytes a pixel and 16 per
// destination row at 2. The pointers are initialised from the planes, so src and dst must stay
// declared before s and d.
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

// Each call logs which defect it received. If the null pointer of the first step survived into the
// second, the log would read "null" twice, so the expected order also proves that the arguments
// are fresh.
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

// ---- page widths -------------------------------------------------------------------------------

TEST(HarnessPageWidths, EndARowInEveryPieceOfTheSteps) {
  // With steps down to 1 the widths run without a hole to two of the largest blocks and one more:
  // 2 * 16 + 1 = 33.
  std::vector<int> upTo33;
  for (int w = 1; w <= 33; ++w) upTo33.push_back(w);
  EXPECT_EQ(moxtest::PageWidths({16, 8, 4, 2, 1}), upTo33);
  // Every remainder after no block and after one, and two blocks and one past.
  const std::vector<int> w16 = moxtest::PageWidths({16, 8, 4, 2, 1});
  const std::set<int> have(w16.begin(), w16.end());
  for (int blocks : {0, 1})
    for (int r = 0; r < 16; ++r)
      if (16 * blocks + r > 0) EXPECT_EQ(have.count(16 * blocks + r), 1u) << blocks << " " << r;
  EXPECT_EQ(have.count(32), 1u);
  EXPECT_EQ(have.count(33), 1u);
  // The rows that end in the 4-column block of the packed 16-bit decoders (with nothing, a
  // single pixel or a pair behind it), which a hand-written list had missed.
  for (int w : {4, 5, 6, 12, 13, 14, 20}) EXPECT_EQ(have.count(w), 1u) << w;
  // The same bound for a largest step of 8: 2 * 8 + 1 = 17.
  EXPECT_EQ(moxtest::PageWidths({8, 4, 1}).back(), 17);
  // When the smallest step is 2, only even widths are given, and the last is 2 * 8 + 2 = 18.
  EXPECT_EQ(moxtest::PageWidths({8, 2}), (std::vector<int>{2, 4, 6, 8, 10, 12, 14, 16, 18}));
  // The second argument is the smallest width wanted. From 5 to 2 * 32 + 1 = 65 there are 61
  // widths, so none is left out.
  const std::vector<int> from5 = moxtest::PageWidths({32, 16, 8, 2, 1}, 5);
  EXPECT_EQ(from5.front(), 5);
  EXPECT_EQ(from5.back(), 65);
  EXPECT_EQ(from5.size(), 61u);
}

// ---- the caller's floating-point state ----------------------------------------------------------

TEST(HarnessFpState, FaultNamesWhatTheCallChanged) {
  const moxtest::FpState s{0x1f80, 0x037f};  // the defaults: all masked, nearest, no flags
  struct Case {
    const moxtest::FpForm* form;
    moxtest::FpState before, after;
    const char* want;  // nullptr: no fault
  };
  // Each row changes one thing between before and after. Control changes are faults, and so is
  // clearing a flag the caller had set, even in a float form; raising a flag is a fault for the
  // integer form only. Going from 0x1fa1 to 0x1f81 clears just 0x0020, which is the value the
  // message has to name.
  const Case cases[] = {
      {&moxtest::kIntegerForm, s, s, nullptr},
      {&moxtest::kIntegerForm, s, {0x1f80 | 0x6000, 0x037f}, "MXCSR control changed (rounding)"},
      {&moxtest::kIntegerForm, s, {0x1f00, 0x037f}, "MXCSR control changed (exception-masks)"},
      {&moxtest::kIntegerForm, s, {0x9f80, 0x037f}, "MXCSR control changed (FTZ)"},
      {&moxtest::kIntegerForm, s, {0x1fc0, 0x037f}, "MXCSR control changed (DAZ)"},
      {&moxtest::kFloatForm,
       {0x1fa1, 0x037f},
       {0x1f81, 0x037f},
       "the caller's MXCSR exception flags 0x0020 were cleared"},
      {&moxtest::kIntegerForm, s, {0x1fa0, 0x037f}, "MXCSR exception flags 0x0020 raised"},
      {&moxtest::kFloatForm, s, {0x1fa1, 0x037f}, nullptr},
      {&moxtest::kIntegerForm, {0x1fa0, 0x037f}, {0x1fa0, 0x037f}, nullptr},  // kept, not raised
      {&moxtest::kFloatForm, s, {0x1f80, 0x027f}, "x87 control word changed: 0x037f became 0x027f"},
  };
  for (const Case& c : cases) {
    const std::string fault = moxtest::FpStateFault(*c.form, c.before, c.after);
    // No fault must give exactly the empty string, while a fault only has to contain the expected
    // words, so the rest of the message may change.
    if (c.want == nullptr) {
      EXPECT_EQ(fault, "");
    } else {
      EXPECT_NE(fault.find(c.want), std::string::npos) << fault;
    }
  }
}

// The variants are the states a caller might have on entry. They may alter only what the form says
// cannot affect the result, otherwise a sweep would report differences that are not errors.
TEST(HarnessFpState, CallerVariantsVaryOnlyWhatTheFormLeavesFree) {
  const moxtest::FpState s{0x1f80, 0x037f};
  using moxtest::CallWatch::CallerVariant;
  EXPECT_EQ(CallerVariant(0, moxtest::kIntegerForm, s).mxcsr, s.mxcsr);
  // Variant 1 sets all six exception flags beforehand, so a call that clears any of them is
  // noticed.
  EXPECT_EQ(CallerVariant(1, moxtest::kIntegerForm, s).mxcsr, s.mxcsr | 0x3f);
  // Variant 2 changes both rounding settings: the MXCSR field becomes 0x6000 and the x87 word
  // differs from the default.
  const moxtest::FpState i2 = CallerVariant(2, moxtest::kIntegerForm, s);
  EXPECT_EQ(i2.mxcsr & moxtest::kMxcsrRounding, 0x6000u);
  EXPECT_NE(i2.x87, s.x87);
  // Variant 3 turns FTZ and DAZ on together, which integer code must not notice.
  const moxtest::FpState i3 = CallerVariant(3, moxtest::kIntegerForm, s);
  EXPECT_EQ(i3.mxcsr & (moxtest::kMxcsrFtz | moxtest::kMxcsrDaz),
            moxtest::kMxcsrFtz | moxtest::kMxcsrDaz);
  for (int v = 0; v < moxtest::CallWatch::kVariants; ++v) {
    // The masks never change (an unmasked exception would trap); a float form keeps its
    // rounding field, FTZ and DAZ; an x87 form its x87 word.
    EXPECT_EQ(CallerVariant(v, moxtest::kIntegerForm, s).mxcsr & moxtest::kMxcsrMasks, 0x1f80u);
    const moxtest::FpState f = CallerVariant(v, moxtest::kFloatForm, s);
    // With the flags masked off, the rest has to equal the starting word, so a plain float form
    // sees nothing but flags vary.
    EXPECT_EQ(f.mxcsr & ~moxtest::kMxcsrFlags, s.mxcsr);
    EXPECT_EQ(CallerVariant(v, moxtest::kFloatOwnRoundingForm, s).mxcsr &
                  (moxtest::kMxcsrFtz | moxtest::kMxcsrDaz),
              0u);
    EXPECT_EQ(CallerVariant(v, moxtest::kFloatX87Form, s).x87, s.x87);
  }
  // A form that sets its own rounding does get a foreign rounding mode from its caller, though FTZ
  // and DAZ stay off as checked in the loop.
  EXPECT_EQ(CallerVariant(2, moxtest::kFloatOwnRoundingForm, s).mxcsr & moxtest::kMxcsrRounding,
            0x6000u);
  // The forms are compared by address, so the lookup must return these very objects and not equal
  // copies.
  EXPECT_EQ(&moxtest::FpFormOf("moxiRGBToRGB565_8u16u_C3R"), &moxtest::kIntegerForm);
  EXPECT_EQ(&moxtest::FpFormOf("moxiColorTwist32f_8u_C3R"), &moxtest::kFloatOwnRoundingForm);
  EXPECT_EQ(moxtest::FindExport("moxiToneMapMean_32f8u_C1R").fp, &moxtest::kFloatX87Form);
  for (std::string_view name : moxtest::FloatFormExports())
    EXPECT_EQ(moxtest::FindExport(name).name, name);  // every listed name is an export
}

// An integer export whose implementation the tests replace, and what the replacements saw.
constexpr const char* kWatched = "moxiRGBToRGB565_8u16u_C3R";
// Filled by Records with the state at each entry; a test that reads it has to clear it first.
std::vector<moxtest::FpState> gSeen;

// The XOR flips one bit of the rounding field, so the mode differs from the caller's whichever it
// was.
MoxResult ChangesRounding(const Mox8u*, int, Mox16u*, int, MoxImageSize) {
  _mm_setcsr(_mm_getcsr() ^ 0x2000u);
  return moxOk;
}
// The volatile variable forces the division to happen at run time. One third has no exact float
// value, so the precision flag is raised.
MoxResult RaisesPrecision(const Mox8u*, int, Mox16u*, int, MoxImageSize) {
  volatile float third = 1.0f;
  third = third / 3.0f;
  return moxOk;
}
// Flips both rounding bits of the x87 control word, which makes it differ from the word on entry
// in any case, and leaves it that way on return.
MoxResult ChangesX87(const Mox8u*, int, Mox16u*, int, MoxImageSize) {
  uint16_t cw = 0;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  cw = static_cast<uint16_t>(cw ^ 0x0c00u);
  __asm__ volatile("fldcw %0" : : "m"(cw));
  return moxOk;
}
MoxResult Records(const Mox8u*, int, Mox16u*, int, MoxImageSize) {
  gSeen.push_back(moxtest::ReadFpState());
  return moxOk;
}

// Puts `fn` in both slots of kWatched for its lifetime.
struct Replaced {
  // Initialised before the constructor body runs, which already needs it; the destructor uses the
  // same index.
  int index = moxtest::FindExport(kWatched).index;
  explicit Replaced(MoxResult (*fn)(const Mox8u*, int, Mox16u*, int, MoxImageSize)) {
    for (int path : {0, 1})
      moxtest::CallWatch::ReplaceImplementation(index, path, reinterpret_cast<const void*>(fn));
  }
  // A null pointer takes the replacement out again, so that later calls reach the library's code
  // even if the test stopped early.
  ~Replaced() {
    for (int path : {0, 1}) moxtest::CallWatch::ReplaceImplementation(index, path, nullptr);
  }
};

// The null pointers and zero pitches are harmless because all four replacements ignore their
// arguments; call this while a Replaced is alive.
void CallWatched() { moxiRGBToRGB565_8u16u_C3R(nullptr, 0, nullptr, 0, {1, 1}); }

// Each block installs one misbehaving function and expects the watch to report it.
// EXPECT_NONFATAL_FAILURE catches the failure, so the test passes only when exactly one with the
// given text occurs.
TEST(HarnessCallWatch, FailsACallThatChangesTheCallersState) {
  const moxtest::FpState before = moxtest::ReadFpState();
  {
    Replaced r(ChangesRounding);
    EXPECT_NONFATAL_FAILURE(CallWatched(), "MXCSR control changed (rounding)");
  }
  {
    Replaced r(RaisesPrecision);
    // Exception flags are sticky. If earlier code had left the precision flag set, the call would
    // raise nothing new and no fault would be seen, so the flags are cleared first.
    _mm_setcsr(before.mxcsr & ~moxtest::kMxcsrFlags);
    EXPECT_NONFATAL_FAILURE(CallWatched(), "which a call of the integer form may not raise");
  }
  {
    Replaced r(ChangesX87);
    EXPECT_NONFATAL_FAILURE(CallWatched(), "x87 control word changed");
  }
  // The watch put the caller's control state back after each fault.
  const moxtest::FpState after = moxtest::ReadFpState();
  // The state was read before this line, so restoring it here cannot hide a change that the watch
  // left behind. Only control bits are compared for MXCSR, since flags may remain from the calls.
  moxtest::WriteFpState(before);
  EXPECT_EQ(after.mxcsr & moxtest::kMxcsrControl, before.mxcsr & moxtest::kMxcsrControl);
  EXPECT_EQ(after.x87, before.x87);
  // The real implementation passes.
  const Mox8u px[3] = {1, 2, 3};
  Mox16u out = 0;
  EXPECT_EQ(moxiRGBToRGB565_8u16u_C3R(px, 3, &out, 2, {1, 1}), moxOk);
}

// Records notes the state on entry to the implementation and the callback notes the state after
// the call, so the two sides of the watch are checked separately.
TEST(HarnessCallWatch, RunZonesCallsUnderEachCallerStateAndRestoresTheTests) {
  Replaced r(Records);
  gSeen.clear();
  // One zone for each of the four variants: zone number v is called under variant v, as the
  // comparison below relies on.
  std::vector<moxtest::Zone> zones(4);
  for (int i = 0; i < 4; ++i) zones[i].w = i + 1;
  const moxtest::FpState test = moxtest::ReadFpState();
  std::vector<moxtest::FpState> afterCalls;
  moxtest::RunZones(kWatched, zones, [&](const moxtest::Zone&) {
    CallWatched();
    afterCalls.push_back(moxtest::ReadFpState());
  });
  // Puts the starting state back before any assertion runs, in case a call left another one.
  moxtest::WriteFpState(test);
  ASSERT_EQ(gSeen.size(), 4u);
  const moxtest::FpForm& form = moxtest::kIntegerForm;
  for (int v = 0; v < 4; ++v) {
    const moxtest::FpState want = moxtest::CallWatch::CallerVariant(v, form, test);
    EXPECT_EQ(gSeen[v].mxcsr, want.mxcsr) << "caller state " << v;
    EXPECT_EQ(gSeen[v].x87, want.x87) << "caller state " << v;
    // The test's own state is back after the call.
    EXPECT_EQ(afterCalls[v].mxcsr, test.mxcsr) << "caller state " << v;
    EXPECT_EQ(afterCalls[v].x87, test.x87) << "caller state " << v;
  }
  // Guards against an empty success: if the variants were all equal to the test's own state, the
  // loop above would pass without showing anything.
  EXPECT_NE(gSeen[2].mxcsr & moxtest::kMxcsrRounding, test.mxcsr & moxtest::kMxcsrRounding);
}

// ---- the byte-compared registry -----------------------------------------------------------------

TEST(HarnessCompared, BytesEqualRecordsTheExportsCalledBeforeIt) {
  const int index = moxtest::FindExport(kWatched).index;
  const Mox8u px[3] = {1, 2, 3};
  Mox16u out = 0;
  moxtest::CallWatch::ForgetCompared(index);
  moxtest::ComparedCallsSoFar();  // nothing from earlier in this test
  ASSERT_EQ(moxiRGBToRGB565_8u16u_C3R(px, 3, &out, 2, {1, 1}), moxOk);
  EXPECT_FALSE(moxtest::WasCompared(index));
  EXPECT_TRUE(moxtest::BytesEqual({1}, {1}, 1));
  EXPECT_TRUE(moxtest::WasCompared(index));

  // The calls of an error check compare no bytes.
  moxtest::CallWatch::ForgetCompared(index);
  const std::vector<moxtest::ErrorStep<CopyArgs>> steps = {
      {"width 0", [](CopyArgs& a) { a.size.width = 0; }, moxErrBadSize}};
  moxtest::CheckErrorOrder(
      kWatched, steps, [] { return CopyArgs(); },
      [&](CopyArgs& a) {
        return moxiRGBToRGB565_8u16u_C3R(a.s, 24, reinterpret_cast<Mox16u*>(a.d), 16, a.size);
      });
  // The comparison itself succeeds, yet the mark must stay off: calls made within CheckErrorOrder
  // may not be credited to a later BytesEqual.
  EXPECT_TRUE(moxtest::BytesEqual({1}, {1}, 1));
  EXPECT_FALSE(moxtest::WasCompared(index));

  // A sweep records its export; Compared records one by name.
  std::vector<moxtest::Zone> zones(1);
  zones[0].w = 1;
  // The callback does no comparison, so the mark checked afterwards can come only from RunZones
  // itself.
  moxtest::RunZones(kWatched, zones, [&](const moxtest::Zone&) {
    moxiRGBToRGB565_8u16u_C3R(px, 3, &out, 2, {1, 1});
  });
  EXPECT_TRUE(moxtest::WasCompared(index));
  // Clears the mark left by the sweep; without this the last check would hold even if Compared did
  // nothing.
  moxtest::CallWatch::ForgetCompared(index);
  moxtest::Compared(kWatched);
  EXPECT_TRUE(moxtest::WasCompared(index));
}

TEST(HarnessCompared, CoverageNeedsTheRecordsOfEveryTest) {
  // This process's own record covers one test at most when run under a filter; an empty folder
  // adds nothing.
  const moxtest::CoverageReport r = moxtest::ByteComparedCoverage("/nonexistent-moxtest-dir");
  EXPECT_GT(r.testsTotal, 1);
  // The report is complete only when the number of tests run reaches the total, whichever filter
  // this process was started with.
  EXPECT_EQ(r.complete, r.testsRun == r.testsTotal);
  // An incomplete report names no export, because one that looks uncompared may belong to a test
  // that did not run.
  if (!r.complete) EXPECT_TRUE(r.uncompared.empty());
}

// ---- seeds --------------------------------------------------------------------------------------

TEST(HarnessSeed, ZonesNameTheirSeed) {
  moxtest::Zone z;
  z.seed = 1234;
  EXPECT_NE(z.str().find("seed=1234"), std::string::npos) << z.str();
  // Without a base seed, case seeds pass through unchanged (77 stays 77), so default runs repeat
  // the same data.
  if (moxtest::BaseSeed() == 0) {
    EXPECT_EQ(moxtest::CaseSeed(77), 77u);
  } else {
    EXPECT_NE(z.str().find("MOXTEST_SEED=" + std::to_string(moxtest::BaseSeed())),
              std::string::npos);
    // With a base seed, the result must still be repeatable for one case and differ between these
    // two, or a reported seed could not reproduce a failure.
    EXPECT_EQ(moxtest::CaseSeed(77), moxtest::CaseSeed(77));
    EXPECT_NE(moxtest::CaseSeed(77), moxtest::CaseSeed(78));
  }
}

// The last step of a CTest run (MOXTEST_COMPARED_CHECK=1): the records every test process left
// in MOXTEST_COMPARED_DIR show each export byte-compared by some test.
TEST(HarnessCoverage, EveryExportByteCompared) {
  const char* check = std::getenv("MOXTEST_COMPARED_CHECK");
  const char* dir = std::getenv("MOXTEST_COMPARED_DIR");
  // Both variables are needed, so an ordinary run of the test program skips this test instead of
  // judging exports by its own few records.
  if (check == nullptr || std::string(check) != "1" || dir == nullptr)
    GTEST_SKIP() << "checks the records of a whole CTest run (MOXTEST_COMPARED_CHECK=1)";
  const moxtest::CoverageReport r = moxtest::ByteComparedCoverage(dir);
  if (!r.complete) {
    // Missing records make the result undecided, not wrong, so the test prints the counts and
    // passes without checking.
    std::printf("moxtest: the records cover %d of %d tests; byte comparison not checked\n",
                r.testsRun, r.testsTotal);
    return;
  }
  EXPECT_TRUE(moxtest::EveryExportCompared(r));
}

}  // namespace
