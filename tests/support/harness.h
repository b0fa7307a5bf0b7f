// Test harness shared by every family's tests: the export records of the catalogue, code-path
// selection, guarded image buffers (guard bytes and inaccessible guard pages), the zone sweep,
// the error-order check, and byte comparison with readable mismatch reports.
//
// How a family test uses it (the family keeps its reference form and its case table):
//
//   using Export = moxtest::Export<MoxResult(const Mox8u*, int, Mox8u*, int, MoxImageSize)>;
//   const std::vector<Export> kExports = {{"moxiRGBToFoo_8u_C3R", moxiRGBToFoo_8u_C3R}};
//
//   TEST(RGBToFoo, ReferenceSweep) {
//     for (const Export& e : kExports)
//       moxtest::Sweep(e.name, moxtest::SweepAxes{}, [&](const moxtest::Zone& z) {
//         moxtest::Plane src = z.src(3 * z.w, z.h), dst = z.dst(3 * z.w, z.h);
//         src.fill(z.seed);
//         const std::vector<uint8_t> want = FooReference(src.region(), z.w, z.h);
//         ASSERT_EQ(e.call(src.data(), src.pitch(), dst.data(), dst.pitch(), {z.w, z.h}), moxOk);
//         EXPECT_TRUE(moxtest::BytesEqual(dst.region(), want, 3 * z.w, 3));
//         EXPECT_TRUE(dst.guardsIntact());
//         EXPECT_TRUE(src.guardsIntact());
//       });
//   }
//
//   TEST(RGBToFoo, ErrorOrder) {  // the export's documented check order, nothing written
//     const std::vector<moxtest::ErrorStep<moxtest::PlaneArgs>> steps = {
//         moxtest::NullSrcStep({8, 2}), moxtest::NullDstStep({8, 2}), moxtest::SizeStep({0, 2})};
//     for (const Export& e : kExports)
//       moxtest::CheckErrorOrder(e.name, steps, [] { return moxtest::PlaneArgs(24, 24, 2, {8, 2});
//       },
//                                [&](moxtest::PlaneArgs& a) {
//                                  return e.call(a.s(), a.src.pitch(), a.d(), a.dst.pitch(),
//                                  a.size);
//                                });
//   }
//
// Sweep runs every zone on each code path worth testing (PathsToTest: path 1 only where the
// export's two slots differ), with the operands in the zone's guard mode: Guard::PageAfter puts
// each region's highest byte against an inaccessible page and Guard::PageBefore its lowest byte
// right after one, so a read past the region faults. A family with its own case list uses
// RunZones(name, WithPageGuards(zones), run); a test calling several exports ForPathsOf(names, f).
// Page-guard widths come from the family's block steps: axes.pageWidths = PageWidths({16, 8, 4,
// 2, 1}) ends a row in every block, pair and single-pixel tail against the page.
//
// Every call of an export through its entry point is watched (CallWatch below): the caller's
// SSE control word (rounding, exception masks, FTZ/DAZ) and x87 control word must come back as
// they were, and the MXCSR exception flags may gain only what the export's arithmetic form
// allows (integer forms nothing; fp_forms.cpp lists the float families). RunZones and
// CheckErrorOrder give the calls of each case one of four caller states ("caller-state=k" in
// the trace). At the end every export must have been byte-compared by some test (Compared).
//
// Replaying a failure: each zone's trace names its seed ("seed=..."). The seeds are fixed unless
// MOXTEST_SEED is set: MOXTEST_SEED=random runs with a fresh base seed, which failures report
// as "MOXTEST_SEED=<n>"; running the failing test again with that value replays it, e.g.
//   MOXTEST_SEED=305419896 build/release/tests/moxcc_tests --gtest_filter='Packed16*'
#ifndef MOXCC_TESTS_SUPPORT_HARNESS_H
#define MOXCC_TESTS_SUPPORT_HARNESS_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "moxcc.h"

namespace moxtest {

// ---- export records ---------------------------------------------------------------------------

// ---- the caller's floating-point state -------------------------------------------------------

// Fields of the SSE control and status word (MXCSR).
constexpr uint32_t kMxcsrFlags = 0x3f;  // invalid, denormal, divide, overflow, underflow, precision
constexpr uint32_t kMxcsrDaz = 0x40;
constexpr uint32_t kMxcsrMasks = 0x1f80;
constexpr uint32_t kMxcsrRounding = 0x6000;
constexpr uint32_t kMxcsrFtz = 0x8000;
constexpr uint32_t kMxcsrControl = kMxcsrDaz | kMxcsrMasks | kMxcsrRounding | kMxcsrFtz;

// What a call may do to its caller's SSE and x87 state, by the arithmetic form of the export,
// and which parts of that state its bytes do not depend on. Every call through an entry point
// must leave the MXCSR control bits and the x87 control word as the caller set them, keep the
// caller's exception flags and raise no flag outside mayRaise (see CallWatch below).
struct FpForm {
  const char* what;
  uint32_t mayRaise;   // MXCSR exception flags a call may add
  uint32_t freeMxcsr;  // MXCSR control bits the results do not depend on
  bool freeX87;        // the results do not depend on the x87 control word
};
// Integer arithmetic only: raises nothing, depends on no part of the state.
extern const FpForm kIntegerForm;
// SSE float arithmetic in the caller's rounding mode (and with its FTZ/DAZ).
extern const FpForm kFloatForm;
// SSE float arithmetic in a rounding mode of the export's own (it sets round-to-nearest around
// its work and puts the caller's word back): the caller's rounding field plays no part.
extern const FpForm kFloatOwnRoundingForm;
// SSE float arithmetic and an x87 running total in the caller's x87 precision and rounding.
extern const FpForm kFloatX87Form;
// The form of an export: each family with float arithmetic is listed once in fp_forms.cpp, every
// other export has the integer form.
const FpForm& FpFormOf(std::string_view exportName);
// The exports fp_forms.cpp lists (each must be in the catalogue).
std::vector<std::string_view> FloatFormExports();

// The SSE and x87 control state of the calling thread.
struct FpState {
  uint32_t mxcsr;
  uint16_t x87;
};
FpState ReadFpState();
void WriteFpState(FpState s);
// The SSE control words a float form is checked under, made from `saved`: each of the four
// rounding modes, then round-to-nearest with flush-to-zero, with denormals-are-zero and with both.
std::vector<uint32_t> ControlWords(uint32_t saved);
// What a call of `form` did wrong, going from `before` (the state it was called with) to `after`
// (the state it returned with); empty when it kept to its form.
std::string FpStateFault(const FpForm& form, FpState before, FpState after);

// One catalogue entry as the tests see it: the export's name, its entry point, the two slots of
// its routing table and its arithmetic form.
struct ExportRecord {
  const char* name;
  int index;             // position in the catalogue
  const void* entry;     // the exported entry point
  const void* slots[2];  // slot 0 serves path 0, slot 1 path 1 (the implementations)
  const FpForm* fp;      // what a call may do to the caller's floating-point state
  bool slotsDiffer() const { return slots[0] != slots[1]; }
};

// Every catalogue entry, in catalogue order.
const std::vector<ExportRecord>& Catalogue();
// The record of the export called `name`; an unknown name ends the test program with a message.
const ExportRecord& FindExport(std::string_view name);

// ---- the call watch -----------------------------------------------------------------------------
//
// For the whole test program the routing tables send every call of an entry point through the
// harness's watch (call_watch.S): it counts the call and, when the implementation returns,
// checks the floating-point state against the export's form (FpStateFault), failing the current
// test with the export's name and the difference. Inside RunZones and CheckErrorOrder it also
// calls the implementation with another caller state per case (CallerVariant): exception flags
// all set or all clear, and where the form's results do not depend on them another rounding
// field, FTZ/DAZ and x87 control word; the test's own state comes back after the call (with the
// flags the call raised), so references computed in the test never see the variant.
namespace CallWatch {
// Calls of export `index` (catalogue position) through its entry point so far, on any thread.
uint64_t Calls(int index);
// The caller states a case can be run with: 0 is the test's own state.
constexpr int kVariants = 4;
// The caller state `variant` makes of `test` for an export of `form`.
FpState CallerVariant(int variant, const FpForm& form, FpState test);
// Runs the calls of this thread under caller state `variant` for its lifetime.
class VariantScope {
 public:
  explicit VariantScope(int variant);
  ~VariantScope();
  VariantScope(const VariantScope&) = delete;
  VariantScope& operator=(const VariantScope&) = delete;

 private:
  int saved_;
};
// For the harness's own tests: makes slot `path` of export `index` call `fn` instead of its
// implementation (nullptr puts the implementation back).
void ReplaceImplementation(int index, int path, const void* fn);
// For the harness's own tests: forgets that export `index` was byte-compared.
void ForgetCompared(int index);
}  // namespace CallWatch

// ---- the byte-compared registry --------------------------------------------------------------
//
// Every export must be called by a test that compares the bytes it wrote. The harness records an
// export as compared when RunZones (Sweep) called it, and when BytesEqual ran after it was called
// in the same test (on the same thread); a test that compares by other means says so with
// Compared(name). At the end of a test program that ran every test, the harness
// fails naming each export that was never compared. Under CTest every test runs in a process
// of its own: with MOXTEST_COMPARED_DIR set, each process leaves its record in that folder, and
// the test HarnessCoverage.EveryExportByteCompared, run last with MOXTEST_COMPARED_CHECK=1 as
// well, checks the union of the records there (when they cover every test of the program;
// otherwise it says how many ran and checks nothing).

// Records the export called `exportName` as byte-compared.
void Compared(std::string_view exportName);
// Records every export called on this thread since the test began (or since the last
// comparison) as byte-compared; BytesEqual calls it.
void ComparedCallsSoFar();
// Forgets the exports called on this thread so far: CheckErrorOrder's calls compare no bytes.
void ForgetCallsSoFar();
// Whether the export at catalogue position `index` was recorded as compared in this process.
bool WasCompared(int index);
// The exports the records leave uncompared: this process's records and, where `recordDir` is not
// empty, those of the processes in that folder; nothing when they do not cover every test.
struct CoverageReport {
  bool complete = false;  // every test of the program ran
  int testsRun = 0, testsTotal = 0;
  std::vector<std::string> uncompared;
};
CoverageReport ByteComparedCoverage(const std::string& recordDir);
// Fails naming the exports a complete report leaves uncompared.
::testing::AssertionResult EveryExportCompared(const CoverageReport& r);

// No family data: the default of Export's second parameter.
struct NoInfo {};

// A family's export under test: the catalogue record found by name, how the family calls it
// (the entry point itself, or a wrapper that adds fixed arguments), and the family's own
// description of it (layouts, reference forms, ...), whose members are reached directly.
template <class Sig, class Info = NoInfo>
struct Export : Info {
  const ExportRecord* record;
  const char* name;
  std::function<Sig> call;

  template <class Call>
  Export(const char* exportName, Call&& c, Info info = Info())
      : Info(std::move(info)),
        record(&FindExport(exportName)),
        name(record->name),
        call(std::forward<Call>(c)) {}
  // For a family whose description holds the typed entry points itself.
  Export(const char* exportName, Info info)
      : Info(std::move(info)), record(&FindExport(exportName)), name(record->name) {}
};

// A test parameter that is an export prints as its name (not as bytes), and a parameterised
// suite over exports can take ExportParamName as its name generator.
template <class Sig, class Info>
void PrintTo(const Export<Sig, Info>& e, std::ostream* os) {
  *os << e.name;
}
struct ExportParamName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return info.param.name;
  }
};

// ---- code paths -------------------------------------------------------------------------------

// The feature word the test executable's own core library reports.
void SetCpuFeatures(uint64_t mask);
// Sets the feature word for `path` (0: SSSE3 only, 1: SSSE3 and the second-family bit) and runs
// the library's process-attach routine again, as the loader would at load time.
void SelectPath(int path);
// The path the library chose at the last attach.
int CurrentPath();

// The code paths worth running for an export: {0}, or {0, 1} where its two slots differ.
std::vector<int> PathsToTest(const ExportRecord& e);
std::vector<int> PathsToTest(std::string_view exportName);

// Runs f(path) on every path in `paths`, each under a SCOPED_TRACE, and leaves the library on
// path 0.
template <class F>
void ForPaths(const std::vector<int>& paths, F&& f) {
  for (int path : paths) {
    SelectPath(path);
    SCOPED_TRACE("code path " + std::to_string(path));
    f(path);
  }
  SelectPath(0);
}

// Runs f(path) on path 0 and, where the export's two slots differ, on path 1.
template <class F>
void ForBothPaths(const ExportRecord& e, F&& f) {
  ForPaths(PathsToTest(e), std::forward<F>(f));
}
template <class F>
void ForBothPaths(std::string_view exportName, F&& f) {
  ForPaths(PathsToTest(exportName), std::forward<F>(f));
}

// For a test that calls several exports: runs f(path) on path 0 and, where any of them has two
// different slots, on path 1.
template <class F>
void ForPathsOf(const std::vector<std::string_view>& exportNames, F&& f) {
  bool differ = false;
  for (std::string_view n : exportNames) differ = differ || FindExport(n).slotsDiffer();
  ForPaths(differ ? std::vector<int>{0, 1} : std::vector<int>{0}, std::forward<F>(f));
}
template <class F>
void ForPathsOf(std::initializer_list<std::string_view> exportNames, F&& f) {
  ForPathsOf(std::vector<std::string_view>(exportNames), std::forward<F>(f));
}

// The names of a family's table of exports (anything with a `name` member), for ForPathsOf.
template <class Table>
std::vector<std::string_view> NamesOf(const Table& table) {
  std::vector<std::string_view> names;
  for (const auto& e : table) names.emplace_back(e.name);
  return names;
}

// Runs `produce` on both paths; it returns the bytes a call wrote. Expects the two to be equal
// and returns path 0's bytes. For exports with two implementations.
template <class F>
std::vector<uint8_t> SameOnBothPaths(F&& produce) {
  SelectPath(0);
  std::vector<uint8_t> first = produce();
  SelectPath(1);
  std::vector<uint8_t> second = produce();
  SelectPath(0);
  EXPECT_TRUE(first == second) << "the two code paths wrote different bytes";
  return first;
}

// ---- guarded buffers --------------------------------------------------------------------------

enum class Pitch {
  Tight,           // rows follow each other directly
  Padded,          // a gap of guard bytes after every row
  Negative,        // tight, row 0 at the highest address, negative pitch
  NegativePadded,  // padded and negative
};

const char* PitchName(Pitch p);
std::vector<Pitch> AllPitches();

// Where a plane's region sits in memory.
enum class Guard {
  Bytes,       // guard bytes on every side, inside one allocation
  PageAfter,   // the region's highest byte is the last byte before an inaccessible page
  PageBefore,  // the region's lowest byte is the first byte after an inaccessible page
};

const char* GuardName(Guard g);
std::vector<Guard> AllGuards();

namespace detail {
struct PageMapping;  // an mmap'd buffer with its inaccessible page, kept for reuse
struct ReturnPageMapping {
  void operator()(PageMapping* m) const;
};
}  // namespace detail

// A 2-D byte region inside a larger buffer. Every accessible byte of the buffer that is not in
// the region (before, after and between rows) is a guard byte with a per-instance pseudo-random
// value; guardsIntact() tells whether any was written and reports the first one.
//
// Guard::Bytes: row 0 of the region starts `misalign` bytes past a 64-byte boundary, with 64
// guard bytes on either side. The page modes ignore `misalign`: the region's lowest (PageBefore)
// or highest (PageAfter) address touches the inaccessible page, so a read one byte past it
// faults, under the sanitizers too. For a negative pitch the lowest address is the start of the
// last row and the highest the end of row 0. For padded kinds the pitch is rowBytes rounded up to
// 16 plus 16 + extraPad bytes, so (misalign 0, extraPad 0) gives 16-aligned rows and pitches.
class Plane {
 public:
  Plane(int rowBytes, int rows, Pitch kind = Pitch::Padded, int misalign = 0, uint32_t seed = 1,
        int extraPad = 0, Guard guard = Guard::Bytes);
  ~Plane();
  Plane(const Plane&) = delete;
  Plane& operator=(const Plane&) = delete;
  Plane(Plane&& o) noexcept;
  Plane& operator=(Plane&& o) noexcept;

  uint8_t* data() { return base_ + row0_; }
  const uint8_t* data() const { return base_ + row0_; }
  int pitch() const { return pitch_; }
  uint8_t* row(int y) { return data() + static_cast<ptrdiff_t>(y) * pitch_; }
  const uint8_t* row(int y) const { return data() + static_cast<ptrdiff_t>(y) * pitch_; }
  int rowBytes() const { return rowBytes_; }
  int rows() const { return rows_; }
  Pitch kind() const { return kind_; }
  Guard guard() const { return guard_; }

  // The name failure reports give the plane ("plane" unless set).
  Plane& setName(std::string name) {
    name_ = std::move(name);
    return *this;
  }
  const std::string& name() const { return name_; }

  // 16-bit view of the region (little-endian words), read and written through memcpy so odd
  // addresses are fine.
  uint16_t word(int x, int y) const;
  void setWord(int x, int y, uint16_t v);

  void fill(uint32_t seed);                       // pseudo-random region contents
  void fill(const std::vector<uint8_t>& packed);  // rowBytes*rows bytes, row by row
  std::vector<uint8_t> region() const;            // packed copy of the region
  std::vector<uint16_t> regionWords() const;      // packed copy as 16-bit words

  // Nothing outside the region was written; a failure names the plane, the side (before the
  // region, after it, or between rows y and y+1) and the offset of the first byte written.
  ::testing::AssertionResult guardsIntact() const;
  void snapshot();  // remember the whole buffer
  // Nothing at all written since snapshot(); a failure names the first byte written.
  ::testing::AssertionResult unchanged() const;

 private:
  std::string describe(ptrdiff_t offset) const;  // where a buffer byte lies, for reports

  std::vector<uint8_t> storage_;
  std::unique_ptr<detail::PageMapping, detail::ReturnPageMapping> mapping_;
  uint8_t* base_ = nullptr;  // start of the accessible buffer
  size_t size_ = 0;          // accessible buffer bytes
  ptrdiff_t row0_ = 0;       // offset of row 0 from base_
  int pitch_ = 0;
  int rowBytes_ = 0;
  int rows_ = 0;
  Pitch kind_ = Pitch::Tight;
  Guard guard_ = Guard::Bytes;
  std::string name_ = "plane";
  std::vector<uint8_t> guardImage_;  // the buffer as filled at construction (guards)
  std::vector<uint8_t> snap_;
};

// Several planes and the pointer and pitch arrays of planar arguments.
struct Planes {
  std::vector<Plane> planes;
  std::vector<uint8_t*> ptrs;
  std::vector<int> pitches;
  Planes() = default;
  // Plane k has rowBytes[k] x rows[k]; all share kind, misalign, extraPad and guard; seeds
  // differ. Planes are named "plane 0", "plane 1", ... unless setNames() says otherwise.
  Planes(const std::vector<int>& rowBytes, const std::vector<int>& rows, Pitch kind,
         int misalign = 0, uint32_t seed = 1, int extraPad = 0, Guard guard = Guard::Bytes);
  uint8_t* const* data() { return ptrs.data(); }
  const uint8_t* const* cdata() const { return const_cast<const uint8_t* const*>(ptrs.data()); }
  Planes& setNames(const std::vector<std::string>& names);
  ::testing::AssertionResult guardsIntact() const;
  void snapshot();
  ::testing::AssertionResult unchanged() const;
};

// ---- comparison -------------------------------------------------------------------------------

// Compares packed byte images of `rowBytes` per row; on mismatch reports the first differing
// position as (x, y, channel) for `bytesPerPixel`, with both values, and the mismatch count.
::testing::AssertionResult BytesEqual(const std::vector<uint8_t>& got,
                                      const std::vector<uint8_t>& want, int rowBytes,
                                      int bytesPerPixel = 1);

// Widths and heights that reach every zone boundary of 8- and 16-pixel blocks and pairs.
std::vector<int> ZoneWidths();

// The widths for the page-guard modes of a family whose rows are split into pieces of `steps`
// pixels (largest first: vector blocks, pairs, single pixels; e.g. {16, 8, 4, 2, 1}). A row
// ends in the pieces its width leaves after the largest blocks, so every width that is a
// multiple of the smallest step up to two largest blocks and one step past ends a row in every
// way the kernels can: each remainder after no block and after one, with nothing, a pair or a
// single pixel behind each block size, and after two blocks. Widths in pixels of the sweep's w;
// a plane at half or quarter width (chroma) ends its rows in every way too when the largest step
// is given in full-width pixels.
// Widths below `minWidth` (a family's smallest valid width) are left out.
std::vector<int> PageWidths(std::initializer_list<int> steps, int minWidth = 1);
std::vector<int> SmallHeights();  // 1, 2, 3, 4, 5, 7

// ---- zone sweep -------------------------------------------------------------------------------

// Source and destination misalignment of one sweep case.
struct Misalign {
  int src, dst;
};

// The axes of a zone sweep. Every (width, height, pitch kind, misalignment) runs with guard
// bytes; the page-guard modes run over their own (smaller) axes, which default to every width,
// height and pitch kind at the first misalignment: the page modes fix each region's position
// anyway.
struct SweepAxes {
  std::vector<int> widths = ZoneWidths();
  std::vector<int> heights = {1, 3};
  std::vector<Pitch> pitches = AllPitches();
  std::vector<Misalign> misaligns = {{0, 0}, {1, 3}, {8, 0}, {0, 13}, {15, 15}};
  std::vector<Guard> pageGuards = {Guard::PageAfter, Guard::PageBefore};
  std::vector<int> pageWidths;     // empty: the same as widths (set it with PageWidths)
  std::vector<int> pageHeights;    // empty: the same as heights
  std::vector<Pitch> pagePitches;  // empty: the same as pitches
};

// One case of a sweep: the geometry, where the operands sit, a seed of its own, the code path.
// src()/dst() build the case's operands; operand k of a kind gets seed(k) and name "src k" /
// "dst k" (plain "src"/"dst" for a single plane).
struct Zone {
  int w = 0, h = 0;
  Pitch pitch = Pitch::Tight;
  Misalign misalign{0, 0};
  Guard guard = Guard::Bytes;
  uint32_t seed = 1;
  int path = 0;
  int extraPad = 0;     // for a family's own case lists: extra pitch padding (odd pitches)
  int callerState = 0;  // the caller state the export's calls get (CallWatch::CallerVariant)

  std::string str() const;  // "w=.. h=.. pitch=.. misalign=../.. guard=.."
  Plane src(int rowBytes, int rows, int extraPad = 0) const;
  Plane dst(int rowBytes, int rows, int extraPad = 0) const;
  Planes srcPlanes(const std::vector<int>& rowBytes, const std::vector<int>& rows,
                   int extraPad = 0) const;
  Planes dstPlanes(const std::vector<int>& rowBytes, const std::vector<int>& rows,
                   int extraPad = 0) const;
};

// Every case of the axes, guard-byte cases first.
std::vector<Zone> SweepZones(const SweepAxes& axes);

// The zones as given, then each geometry (width, height, pitch kind, extra pad) of them again in
// each page-guard mode, with fresh seeds.
std::vector<Zone> WithPageGuards(std::vector<Zone> zones);
// The same, and in each page-guard mode every width of `pageWidths` (see PageWidths) at each
// pitch kind of the zones (with the extra pad of its first zone) and their two smallest heights;
// widths below the zones' smallest width are left out (the family's widths start there).
std::vector<Zone> WithPageGuards(std::vector<Zone> zones, const std::vector<int>& pageWidths);

// Runs run(zone) for every zone on every path PathsToTest gives the export, each under a
// SCOPED_TRACE of the export and the zone. Stops at the first zone that fails.
void RunZones(const ExportRecord& e, const std::vector<Zone>& zones,
              const std::function<void(const Zone&)>& run);
void RunZones(std::string_view exportName, const std::vector<Zone>& zones,
              const std::function<void(const Zone&)>& run);

// RunZones over every case of `axes`.
void Sweep(const ExportRecord& e, const SweepAxes& axes,
           const std::function<void(const Zone&)>& run);
void Sweep(std::string_view exportName, const SweepAxes& axes,
           const std::function<void(const Zone&)>& run);

// ---- error order ------------------------------------------------------------------------------

// A base for the argument set of an error check: the planes it owns are registered with watch()
// so the check can snapshot them and find any byte written. Not copyable: build it in place
// (return it as a prvalue from the make function).
class Watched {
 public:
  Watched() = default;
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;
  void watch(Plane& p) { planes_.push_back(&p); }
  void watch(Planes& p) {
    for (Plane& q : p.planes) planes_.push_back(&q);
  }
  void snapshot() {
    for (Plane* p : planes_) p->snapshot();
  }
  ::testing::AssertionResult unchanged() const {
    for (const Plane* p : planes_)
      if (::testing::AssertionResult r = p->unchanged(); !r) return r;
    return ::testing::AssertionSuccess();
  }

 private:
  std::vector<Plane*> planes_;
};

// One step of an export's documented check order: what it breaks and the code it must give.
template <class Args>
struct ErrorStep {
  std::string what;
  std::function<void(Args&)> mutate;  // breaks one or more arguments of a valid set
  MoxResult want;
};

// Runs the steps in table order on every path worth testing: each on a fresh valid argument set
// from make() (Args has snapshot() and unchanged(), e.g. through Watched), mutated by the step;
// call(args) must return the step's code and leave every watched byte as it was.
template <class Args, class Make, class Call>
void CheckErrorOrder(std::string_view exportName, const std::vector<ErrorStep<Args>>& steps,
                     Make&& make, Call&& call) {
  const ExportRecord& e = FindExport(exportName);
  ForBothPaths(e, [&](int) {
    int k = 0;
    for (const ErrorStep<Args>& step : steps) {
      const int callerState = k++ % CallWatch::kVariants;
      SCOPED_TRACE(std::string(e.name) + ": " + step.what + " (caller-state " +
                   std::to_string(callerState) + ")");
      CallWatch::VariantScope state(callerState);
      Args args = make();
      if (step.mutate) step.mutate(args);
      args.snapshot();
      EXPECT_EQ(call(args), step.want);
      ForgetCallsSoFar();
      EXPECT_TRUE(args.unchanged()) << "written on an error";
    }
  });
}

// The argument set of the usual one-plane form f(src, srcPitch, dst, dstPitch, size): a guarded
// source and destination of `rows` rows; a step sets the pointers it nulls and the size.
struct PlaneArgs : Watched {
  Plane src, dst;
  bool nullSrc = false, nullDst = false;
  MoxImageSize size;
  PlaneArgs(int srcRowBytes, int dstRowBytes, int rows, MoxImageSize valid)
      : src(srcRowBytes, rows, Pitch::Padded, 0, 3),
        dst(dstRowBytes, rows, Pitch::Padded, 0, 4),
        size(valid) {
    src.setName("src");
    dst.setName("dst");
    watch(src);
    watch(dst);
  }
  uint8_t* s() { return nullSrc ? nullptr : src.data(); }
  uint8_t* d() { return nullDst ? nullptr : dst.data(); }
};

// Steps for PlaneArgs: a null source or destination at a given size, and a size alone.
inline std::string SizeText(MoxImageSize z) {
  return std::to_string(z.width) + "x" + std::to_string(z.height);
}
inline ErrorStep<PlaneArgs> NullStep(bool PlaneArgs::*which, const char* what, MoxImageSize z,
                                     MoxResult want) {
  return {std::string(what) + ", size " + SizeText(z),
          [which, z](PlaneArgs& a) {
            a.*which = true;
            a.size = z;
          },
          want};
}
inline ErrorStep<PlaneArgs> NullSrcStep(MoxImageSize z, MoxResult want = moxErrNullPointer) {
  return NullStep(&PlaneArgs::nullSrc, "null src", z, want);
}
inline ErrorStep<PlaneArgs> NullDstStep(MoxImageSize z, MoxResult want = moxErrNullPointer) {
  return NullStep(&PlaneArgs::nullDst, "null dst", z, want);
}
inline ErrorStep<PlaneArgs> SizeStep(MoxImageSize z, MoxResult want = moxErrBadSize) {
  return {"size " + SizeText(z), [z](PlaneArgs& a) { a.size = z; }, want};
}

// ---- pseudo-random data -----------------------------------------------------------------------

// The base of the case seeds of RunZones (and Sweep): MOXTEST_SEED=<number> sets it,
// MOXTEST_SEED=random takes a new one from the clock (printed at the start); unset or 0 keeps
// the fixed seeds. A zone's trace names its seed and, with a base set, the MOXTEST_SEED that
// gives it again.
uint32_t BaseSeed();
// A case's seed under the base seed (the seed itself for base 0).
uint32_t CaseSeed(uint32_t seed);

// A small deterministic generator (xorshift), independent of the library.
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
  uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  uint8_t byte() { return static_cast<uint8_t>(next() >> 24); }

 private:
  uint32_t s_;
};

}  // namespace moxtest

#endif
