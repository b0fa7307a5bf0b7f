/*
 * Drives a graphics library's exports under GoogleTest and checks how they behave around their
 * results as well as in them. Before the first test the routing tables are pointed at a watch;
 * from then on a routed call passes through moxtestBeforeCall, the implementation and
 * moxtestAfterCall, which compare the floating-point state on both sides. Sweeps turn axes of
 * sizes, pitches and guard modes into zones, and a zone builds the guarded, randomly filled planes
 * a test hands to an export. Calls are credited as byte-compared through per-thread lists and
 * process-wide flags, which the final coverage check reads. The library must have built its
 * routing tables before the catalogue is first asked for, because the catalogue is cached for
 * good.
 */
#include "support/harness.h"

#include <dirent.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <xmmintrin.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <mutex>
#include <set>
#include <sstream>

#include "frame/frame.h"

namespace moxtest {

// The feature word has to be set before the library's entry point runs again, since the assertion
// expects codePathIndex to follow from it. Any value but 1 takes the second feature word, so only
// 0 and 1 are meaningful. ASSERT_EQ returns from this function alone; a caller that must not go on
// has to look for the fatal failure itself.
void SelectPath(int path) {
  SetCpuFeatures(path == 1 ? 0x3f : 0x1f);
  mox::LibraryMain(nullptr, mox::kProcessAttach, nullptr);
  ASSERT_EQ(CurrentPath(), path);
}

int CurrentPath() { return codePathIndex; }

// ---- export records -----------------------------------------------------------------------------

const std::vector<ExportRecord>& Catalogue() {
  // Built once, on the first call, so references into it stay valid for the rest of the process.
  static const std::vector<ExportRecord> records = [] {
    std::vector<ExportRecord> r;
    const auto add = [&r](const char* name, const void* entry) {
      // An export's index is its position in exports.def, so that list must keep the same order as
      // the rows of CodePathTables.
      const int i = static_cast<int>(r.size());
      // A null slot seen here would be cached for the whole process, so stopping at once is better
      // than failing later at a call through null.
      if (CodePathTables[i][0] == nullptr || CodePathTables[i][1] == nullptr) {
        std::fprintf(
            stderr,
            "moxtest: the export records were asked for before the routing tables were built\n");
        std::abort();
      }
      // The slot pointers are copied now, while the tables still hold the real implementations.
      // After InstallCallWatch the tables hold the watch, and these copies are what
      // ReplaceImplementation restores from.
      r.push_back(ExportRecord{
          name, i, entry, {CodePathTables[i][0], CodePathTables[i][1]}, &FpFormOf(name)});
    };
// Both forms of the list entry make the same record; the two extra arguments of the second form
// are dropped.
#define MOX_EXPORT(name) add(#name, reinterpret_cast<const void*>(&::name));
#define MOX_EXPORT_Q(name, q7, q9) add(#name, reinterpret_cast<const void*>(&::name));
#include "frame/exports.def"
#undef MOX_EXPORT
#undef MOX_EXPORT_Q
    return r;
  }();
  return records;
}

// ---- the caller's floating-point state --------------------------------------------------------

FpState ReadFpState() {
  FpState s;
  s.mxcsr = _mm_getcsr();
  // fnstcw is the form that does not first wait for pending x87 exceptions, so reading the control
  // word cannot itself trap.
  __asm__ volatile("fnstcw %0" : "=m"(s.x87));
  return s;
}

void WriteFpState(FpState s) {
  __asm__ volatile("fldcw %0" : : "m"(s.x87));
  // Loads the whole register, exception flags included, so this can clear sticky flags as well as
  // set them.
  _mm_setcsr(s.mxcsr);
}

// Gives seven words: the four rounding modes with FTZ and DAZ off, then FTZ, DAZ and both together
// under round-to-nearest. Other bits of the saved word, such as the exception masks, are kept.
// With 0x1f80 saved, the first four are 0x1f80, 0x3f80, 0x5f80 and 0x7f80.
std::vector<uint32_t> ControlWords(uint32_t saved) {
  std::vector<uint32_t> words;
  const uint32_t base = saved & ~(kMxcsrRounding | kMxcsrFtz | kMxcsrDaz);
  for (uint32_t mode : {_MM_ROUND_NEAREST, _MM_ROUND_DOWN, _MM_ROUND_UP, _MM_ROUND_TOWARD_ZERO})
    words.push_back(base | mode);
  for (uint32_t bits : {kMxcsrFtz, kMxcsrDaz, kMxcsrFtz | kMxcsrDaz}) words.push_back(base | bits);
  return words;
}

namespace {
std::string Hex(uint32_t v) {
  // Eight hex digits, the prefix and the terminator take 11 bytes, so no 32-bit value is cut
  // short.
  char text[16];
  std::snprintf(text, sizeof text, "0x%04x", v);
  return text;
}
}  // namespace

// An empty result means the call kept the rules: control bits and the x87 word are as before, no
// flag the caller had is gone, and new flags are within form.mayRaise. Several faults are joined
// with semicolons, so one report shows them all.
std::string FpStateFault(const FpForm& form, FpState before, FpState after) {
  std::string fault;
  const auto add = [&fault](const std::string& what) {
    if (!fault.empty()) fault += "; ";
    fault += what;
  };
  const uint32_t control = kMxcsrControl & (before.mxcsr ^ after.mxcsr);
  if (control != 0) {
    std::string fields;
    if (control & kMxcsrRounding) fields += " rounding";
    if (control & kMxcsrMasks) fields += " exception-masks";
    if (control & kMxcsrFtz) fields += " FTZ";
    if (control & kMxcsrDaz) fields += " DAZ";
    // substr(1) drops the leading space and throws on an empty string. A bit added to
    // kMxcsrControl therefore needs a matching field test above.
    add("MXCSR control changed (" + fields.substr(1) + "): " + Hex(before.mxcsr & kMxcsrControl) +
        " became " + Hex(after.mxcsr & kMxcsrControl));
  }
  // Exception flags are sticky, so a call may add some but not remove any. Flags 0x21 before and
  // 0x20 after give 0x01 as lost.
  const uint32_t lost = before.mxcsr & kMxcsrFlags & ~after.mxcsr;
  if (lost != 0) add("the caller's MXCSR exception flags " + Hex(lost) + " were cleared");
  // Flags the caller already had are not counted as raised. With none set before, 0x20 after and
  // mayRaise 0, the result is 0x20 and a fault.
  const uint32_t raised = after.mxcsr & kMxcsrFlags & ~before.mxcsr & ~form.mayRaise;
  if (raised != 0)
    add("MXCSR exception flags " + Hex(raised) + " raised, which a call of the " + form.what +
        " may not raise (it may raise " + Hex(form.mayRaise) + ")");
  if (before.x87 != after.x87)
    add("x87 control word changed: " + Hex(before.x87) + " became " + Hex(after.x87));
  return fault;
}

// ---- the call watch
// ------------------------------------------------------------------------------

namespace {

// One call in progress on this thread: what the caller had and what the implementation got.
struct WatchedCall {
  int index;
  void* returnAddress;
  FpState test;    // the state the caller (the test) made the call with
  FpState caller;  // the state the implementation was entered with
};
// Exports can call one another through the watched tables, so calls in progress form a stack per
// thread; this is its limit.
constexpr int kMaxWatchDepth = 16;
thread_local WatchedCall tCalls[kMaxWatchDepth];
thread_local int tDepth = 0;
// The caller state that calls on this thread are made with. It is set through
// CallWatch::VariantScope; a new thread starts at 0, which leaves the state alone.
thread_local int tVariant = 0;
// Exports called on this thread since the test began or the last comparison.
thread_local std::vector<int> tUncompared;

// The routing tables as the library built them, and the call counts, one entry per export.
std::vector<std::array<const void*, 2>>& Implementations() {
  // Allocated once and never freed, so it is still usable while static objects are being
  // destroyed. The other accessors of this kind below work the same way.
  static auto* impl = new std::vector<std::array<const void*, 2>>;
  return *impl;
}
// Holds null until InstallCallWatch sizes it, which is why Calls tests it first.
std::unique_ptr<std::atomic<uint64_t>[]>& CallCounts() {
  static auto* counts = new std::unique_ptr<std::atomic<uint64_t>[]>;
  return *counts;
}

}  // namespace
}  // namespace moxtest

extern "C" {
void moxtestWatchEntry();
// Entered by a return instruction and not by a call: its address takes the place of the caller's
// return address while an implementation runs.
void moxtestWatchReturn();

// Called by moxtestWatchEntry: `table` is the export's routing table, `returnSlot` holds the
// caller's return address. Gives the implementation to enter.
const void* moxtestBeforeCall(const void* const* table, int64_t path, void** returnSlot) {
  using namespace moxtest;
  // Read before anything else, so that nothing done below can alter what is recorded as the test's
  // state.
  const moxtest::FpState test = ReadFpState();
  // Two slots make one row, so the distance in pointers is halved: a table six pointers past the
  // start belongs to export 3.
  const int index = static_cast<int>((table - &CodePathTables[0][0]) / 2);
  // One more entry would be written past the end of tCalls, and without its return address the
  // call could not be finished.
  if (tDepth == kMaxWatchDepth) {
    std::fprintf(stderr, "moxtest: export calls nested deeper than %d\n", kMaxWatchDepth);
    std::abort();
  }
  const ExportRecord& e = Catalogue()[static_cast<size_t>(index)];
  const moxtest::FpState caller = CallWatch::CallerVariant(tVariant, *e.fp, test);
  // The return address has to be saved here, before the slot that holds it is overwritten below.
  tCalls[tDepth++] = WatchedCall{index, *returnSlot, test, caller};
  CallCounts()[static_cast<size_t>(index)].fetch_add(1, std::memory_order_relaxed);
  // The list is bounded: once it holds 64 entries, further calls are left out until it is cleared.
  // The call count above has no such limit, and RunZones relies on that count instead.
  if (tUncompared.size() < 64) tUncompared.push_back(index);
  *returnSlot = reinterpret_cast<void*>(&moxtestWatchReturn);
  // Taken from Implementations and not from the record's slots, so that a function put in by
  // ReplaceImplementation is the one entered.
  const void* impl = Implementations()[static_cast<size_t>(index)][path];
  // Done last, so the bookkeeping above runs in the test's own state and the implementation is
  // entered in the varied one. The write is skipped when the variant changed nothing.
  if (caller.mxcsr != test.mxcsr || caller.x87 != test.x87) WriteFpState(caller);
  return impl;
}

// Called by moxtestWatchReturn when the implementation has returned: checks the state it left,
// gives the test its own state back and returns the caller's return address.
void* moxtestAfterCall() {
  using namespace moxtest;
  // Has to come first, since later work here could raise flags that would be blamed on the
  // implementation.
  const moxtest::FpState after = ReadFpState();
  // Calls finish in the reverse of the order they began, so the top entry belongs to this return.
  const WatchedCall call = tCalls[--tDepth];
  const ExportRecord& e = Catalogue()[static_cast<size_t>(call.index)];
  // Measured against the state the implementation was entered with; against the test's own state,
  // the variant's changes would look like faults.
  const std::string fault = FpStateFault(*e.fp, call.caller, after);
  // The test's control state, its flags and the flags the call raised.
  const uint32_t raised = after.mxcsr & kMxcsrFlags & ~call.caller.mxcsr;
  // Only newly raised flags are passed on. Under variants 1 and 3 all flags were set on entry, so
  // none counts as raised and the test gets back just its own. The test's state is in place again
  // before a failure is reported.
  WriteFpState({call.test.mxcsr | raised, call.test.x87});
  if (!fault.empty()) {
    // A non-fatal failure, so control still reaches the return below and the test carries on from
    // its call site.
    ADD_FAILURE() << e.name << " on path " << CurrentPath() << ", called with MXCSR "
                  << Hex(call.caller.mxcsr) << " and x87 control word " << Hex(call.caller.x87)
                  << ": " << fault;
  }
  return call.returnAddress;
}
}

namespace moxtest {

// The fields are the name used in messages, the flags a call may raise, the MXCSR control bits a
// variant may change, and whether it may change the x87 word. Integer results may depend on none
// of these, so all are varied and no flag may be raised.
const FpForm kIntegerForm = {"integer form", 0, kMxcsrRounding | kMxcsrFtz | kMxcsrDaz, true};
// No MXCSR control bit is free here, so variants alter only the exception flags and the x87 word.
const FpForm kFloatForm = {"float form", kMxcsrFlags, 0, true};
const FpForm kFloatOwnRoundingForm = {"float form with its own rounding", kMxcsrFlags,
                                      kMxcsrRounding, true};
// The x87 word is held fixed for this form, because a total computed on the x87 unit depends on
// its precision and rounding.
const FpForm kFloatX87Form = {"float form with an x87 total", kMxcsrFlags, 0, false};

namespace CallWatch {

// Counts calls on both paths and from all threads since the watch was installed; before that the
// answer is 0.
uint64_t Calls(int index) {
  std::unique_ptr<std::atomic<uint64_t>[]>& counts = CallCounts();
  if (!counts) return 0;
  return counts[static_cast<size_t>(index)].load(std::memory_order_relaxed);
}

// Depends only on its arguments and writes no register. Exception flags are varied for any form,
// control bits only where the form leaves them free, so an export is never blamed for a result
// that rightly follows the rounding mode.
FpState CallerVariant(int variant, const FpForm& form, FpState test) {
  FpState s = test;
  const uint32_t freeBits = form.freeMxcsr;
  // Bits outside the form's free set are masked off first. For the plain float form the set is 0,
  // and the word comes through unchanged.
  const auto vary = [&s, freeBits](uint32_t bits, uint32_t value) {
    bits &= freeBits;
    s.mxcsr = (s.mxcsr & ~bits) | (value & bits);
  };
  switch (variant) {
    case 1:  // every exception flag already set: the call must keep them
      s.mxcsr |= kMxcsrFlags;
      break;
    case 2:  // no flag set; the other rounding direction pair, x87 double precision toward zero
      s.mxcsr &= ~kMxcsrFlags;
      // Flipping both rounding bits swaps nearest with toward zero, and down with up.
      vary(kMxcsrRounding, test.mxcsr ^ kMxcsrRounding);
      // Clears the precision and rounding fields, then sets double precision and truncation:
      // 0x037f becomes 0x0e7f.
      if (form.freeX87) s.x87 = static_cast<uint16_t>((test.x87 & ~0x0f00u) | 0x0200u | 0x0c00u);
      break;
    case 3:  // flags set, FTZ and DAZ flipped, the rounding field stepped, x87 single upward
      s.mxcsr |= kMxcsrFlags;
      // Flipping the low rounding bit swaps nearest with down, and up with toward zero.
      vary(kMxcsrRounding, test.mxcsr ^ 0x2000u);
      vary(kMxcsrFtz | kMxcsrDaz, ~test.mxcsr);
      // Precision bits left at zero mean single precision, and 0x0800 means rounding up: 0x037f
      // becomes 0x087f.
      if (form.freeX87) s.x87 = static_cast<uint16_t>((test.x87 & ~0x0f00u) | 0x0800u);
      break;
    default:
      break;
  }
  return s;
}

// The earlier variant is kept and put back at the end, so scopes can be nested. The variant is per
// thread, so a scope has to end on the thread that began it.
VariantScope::VariantScope(int variant) : saved_(tVariant) { tVariant = variant; }
VariantScope::~VariantScope() { tVariant = saved_; }

// Changes the table the watch reads, not the routing tables, whose pages are protected again by
// then. A null fn brings back the library's own implementation. The watch has to be installed
// first, as the vector is empty until then.
void ReplaceImplementation(int index, int path, const void* fn) {
  const ExportRecord& e = Catalogue()[static_cast<size_t>(index)];
  Implementations()[static_cast<size_t>(index)][static_cast<size_t>(path)] =
      fn != nullptr ? fn : e.slots[path];
}

}  // namespace CallWatch

// ---- the byte-compared registry -------------------------------------------------------------

namespace {

std::unique_ptr<std::atomic<bool>[]>& ComparedFlags() {
  static auto* flags = new std::unique_ptr<std::atomic<bool>[]>;
  return *flags;
}

// Does nothing until the watch is installed, because the flags do not exist before that.
void MarkCompared(int index) {
  std::unique_ptr<std::atomic<bool>[]>& flags = ComparedFlags();
  if (flags) flags[static_cast<size_t>(index)].store(true, std::memory_order_relaxed);
}

}  // namespace

// For tests that compare bytes in their own way. FindExport aborts on an unknown name, so a
// misspelling cannot pass as coverage.
void Compared(std::string_view exportName) { MarkCompared(FindExport(exportName).index); }

// Credits the exports on this thread's list and empties it, so one comparison does not also vouch
// for calls made later. Calls made on other threads are in their own lists and are not credited
// here.
void ComparedCallsSoFar() {
  for (int index : tUncompared) MarkCompared(index);
  tUncompared.clear();
}

// Drops the calls without credit, so that the next comparison does not cover exports whose output
// it never looked at.
void ForgetCallsSoFar() { tUncompared.clear(); }

// Takes back an export's credit; a later comparison can give it again.
void CallWatch::ForgetCompared(int index) {
  std::unique_ptr<std::atomic<bool>[]>& flags = ComparedFlags();
  if (flags) flags[static_cast<size_t>(index)].store(false, std::memory_order_relaxed);
}

bool WasCompared(int index) {
  const std::unique_ptr<std::atomic<bool>[]>& flags = ComparedFlags();
  return flags && flags[static_cast<size_t>(index)].load(std::memory_order_relaxed);
}

namespace {

// Every test of the program, as "Suite.Name", or those that ran in this process.
std::vector<std::string> TestsOfTheProgram(bool ranOnly) {
  std::vector<std::string> names;
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const ::testing::TestInfo& t = *suite.GetTestInfo(j);
      // Disabled tests are left out of the full list as well as the list of tests run, so they do
      // not make a complete run look partial.
      if (std::string_view(t.name()).substr(0, 9) == "DISABLED_") continue;
      // should_run() tells whether the filters and sharding selected the test, which is what
      // counts as having run here.
      if (ranOnly && !t.should_run()) continue;
      names.push_back(std::string(t.test_suite_name()) + "." + t.name());
    }
  }
  return names;
}

// A process's record: "test <name>" for each test it ran, "compared <export>" for each export.
void WriteRecord(const std::string& dir) {
  // The result is ignored because the folder usually exists already; if it really could not be
  // made, the fopen below fails and is reported.
  mkdir(dir.c_str(), 0777);  // the first process makes the folder
  // The process id keeps test processes running side by side from writing to the same record.
  const std::string path = dir + "/record-" + std::to_string(getpid()) + ".txt";
  FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) {
    ADD_FAILURE() << "cannot write the byte-compared record " << path;
    return;
  }
  // The reader splits on white space, so each line must stay exactly two words, with no space in
  // either name.
  for (const std::string& t : TestsOfTheProgram(true)) std::fprintf(f, "test %s\n", t.c_str());
  for (const ExportRecord& e : Catalogue())
    if (WasCompared(e.index)) std::fprintf(f, "compared %s\n", e.name);
  std::fclose(f);
}

}  // namespace

// Joins what this process knows with the records found in recordDir; an empty name means this
// process alone. The list of uncompared exports is filled only if the tests run add up to the
// whole program.
CoverageReport ByteComparedCoverage(const std::string& recordDir) {
  std::set<std::string> ran, compared;
  for (const std::string& t : TestsOfTheProgram(true)) ran.insert(t);
  for (const ExportRecord& e : Catalogue())
    if (WasCompared(e.index)) compared.insert(e.name);
  if (!recordDir.empty()) {
    // A folder that cannot be opened counts as one with no records, and unique_ptr does not call
    // closedir on null.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(recordDir.c_str()), closedir);
    for (dirent* d = dir ? readdir(dir.get()) : nullptr; d != nullptr; d = readdir(dir.get())) {
      if (std::string_view(d->d_name).substr(0, 7) != "record-") continue;
      std::ifstream in(recordDir + "/" + d->d_name);
      std::string kind, name;
      while (in >> kind >> name) (kind == "test" ? ran : compared).insert(name);
    }
  }
  CoverageReport r;
  const std::vector<std::string> all = TestsOfTheProgram(false);
  r.testsTotal = static_cast<int>(all.size());
  // Counted over this program's own tests, so a name in a record that the program does not have
  // cannot raise the total.
  for (const std::string& t : all) r.testsRun += ran.count(t) != 0 ? 1 : 0;
  r.complete = r.testsRun == r.testsTotal;
  // In a partial run an export may be uncompared only because its test was not selected, so no
  // list is given. Callers must read complete before they trust an empty list.
  if (!r.complete) return r;
  for (const ExportRecord& e : Catalogue())
    if (compared.count(e.name) == 0) r.uncompared.emplace_back(e.name);
  return r;
}

namespace {

// The protection of the mapping that holds `address`, as /proc/self/maps gives it.
int ProtectionOf(uintptr_t address) {
  FILE* maps = std::fopen("/proc/self/maps", "r");
  // The answer if the map cannot be read or no mapping holds the address: plain read-only data.
  int protection = PROT_READ;
  char line[512];
  while (maps != nullptr && std::fgets(line, sizeof line, maps) != nullptr) {
    unsigned long low = 0, high = 0;
    char perms[8] = {};
    if (std::sscanf(line, "%lx-%lx %7s", &low, &high, perms) != 3) continue;
    // A mapping's upper bound is its first address outside, so the test is half-open.
    if (address < low || address >= high) continue;
    protection = (perms[0] == 'r' ? PROT_READ : 0) | (perms[1] == 'w' ? PROT_WRITE : 0) |
                 (perms[2] == 'x' ? PROT_EXEC : 0);
    break;
  }
  if (maps != nullptr) std::fclose(maps);
  return protection;
}

// Points both slots of every routing table at the watch. The tables are read-only data of the
// test program; their pages are made writable for the change and protected again after it.
void InstallCallWatch() {
  // The catalogue must be taken before the tables change. If it first read them afterwards, it
  // would record the watch as the implementation and a call would go round without end.
  const std::vector<ExportRecord>& c = Catalogue();
  std::vector<std::array<const void*, 2>>& impl = Implementations();
  // A second call finds the vector filled and leaves tables, counts and flags as they are.
  if (!impl.empty()) return;
  for (const ExportRecord& e : c) impl.push_back({e.slots[0], e.slots[1]});
  CallCounts().reset(new std::atomic<uint64_t>[c.size()]);
  ComparedFlags().reset(new std::atomic<bool>[c.size()]);
  // Before C++20 an array of atomics made by new has no defined initial value, so each element is
  // stored explicitly.
  for (size_t i = 0; i < c.size(); ++i) {
    CallCounts()[i].store(0);
    ComparedFlags()[i].store(false);
  }
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // mprotect works on whole pages, so the start is rounded down and the length up. With 4096-byte
  // pages, tables from 0x5010 to 0x5210 give start 0x5000 and length 0x1000.
  const uintptr_t start = reinterpret_cast<uintptr_t>(&CodePathTables[0][0]) / page * page;
  const uintptr_t end = reinterpret_cast<uintptr_t>(&CodePathTables[c.size()][0]);
  const size_t length = (end - start + page - 1) / page * page;
  void* const pages = reinterpret_cast<void*>(start);
  // Has to be read before the first mprotect; afterwards it would report the temporary writable
  // state.
  const int protection = ProtectionOf(start);
  if (mprotect(pages, length, PROT_READ | PROT_WRITE) != 0) {
    std::perror("moxtest: mprotect of the routing tables");
    std::abort();
  }
  auto* tables = const_cast<const void**>(&CodePathTables[0][0]);
  // The tables are const objects to the compiler, which may drop stores into them; hiding where
  // the pointer came from keeps the stores (the pages are writable now).
  __asm__ volatile("" : "+r"(tables));
  for (size_t i = 0; i < 2 * c.size(); ++i)
    tables[i] = reinterpret_cast<const void*>(&moxtestWatchEntry);
  // Puts back the protection that was found, not an assumed one, because other data may share
  // these pages.
  if (mprotect(pages, length, protection) != 0) {
    std::perror("moxtest: mprotect of the routing tables");
    std::abort();
  }
}

}  // namespace

::testing::AssertionResult EveryExportCompared(const CoverageReport& r) {
  // A report from a partial run has an empty list too and would succeed here, so check r.complete
  // first, as TearDown does.
  if (r.uncompared.empty()) return ::testing::AssertionSuccess();
  std::string list;
  for (const std::string& n : r.uncompared) list += "\n  " + n;
  return ::testing::AssertionFailure()
         << r.uncompared.size() << " of " << Catalogue().size()
         << " exports were never called by a test that compares their bytes (a sweep, "
            "BytesEqual after the call, or moxtest::Compared):"
         << list;
}

namespace {

// An unset variable and an empty one look the same to callers.
std::string EnvText(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

// Installs the watch before the first test; at the end, leaves this process's byte-compared
// record and checks the coverage (see ByteComparedCoverage).
class HarnessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    InstallCallWatch();
    BaseSeed();  // reports a seed set by MOXTEST_SEED before the first test
  }
  void TearDown() override {
    const std::string dir = EnvText("MOXTEST_COMPARED_DIR");
    // With MOXTEST_COMPARED_CHECK set to 1 the process leaves no record, even if a folder is
    // named.
    if (!dir.empty() && EnvText("MOXTEST_COMPARED_CHECK") != "1") WriteRecord(dir);
    // A process that ran every test checks its own record.
    const CoverageReport r = ByteComparedCoverage(std::string());
    // Under a filter or in a shard complete is false, and coverage is not judged here.
    if (r.complete) EXPECT_TRUE(EveryExportCompared(r));
  }
};

// Starts each test with no export called yet.
class ComparedListener : public ::testing::EmptyTestEventListener {
  // Without this, calls left over from one test would be credited by the first comparison of the
  // next. Only the list of the thread that runs the listener is cleared.
  void OnTestStart(const ::testing::TestInfo&) override { tUncompared.clear(); }
};

::testing::Environment* const kHarnessEnvironment = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ComparedListener);
  // GoogleTest takes ownership of the listener and the environment. Only registration happens
  // during static initialisation; the routing tables are not touched from here until SetUp runs.
  return ::testing::AddGlobalTestEnvironment(new HarnessEnvironment);
}();

}  // namespace

const ExportRecord& FindExport(std::string_view name) {
  // The catalogue is in byte-wise order of the names.
  const std::vector<ExportRecord>& c = Catalogue();
  // A binary search, so an entry out of order in exports.def could make a name that is present
  // impossible to find.
  const auto it = std::lower_bound(
      c.begin(), c.end(), name,
      [](const ExportRecord& e, std::string_view n) { return std::string_view(e.name) < n; });
  // lower_bound gives the first name not less than the one sought, which may be a different name,
  // so equality is tested as well.
  if (it == c.end() || std::string_view(it->name) != name) {
    std::fprintf(stderr, "moxtest: no export \"%.*s\" in the catalogue\n",
                 static_cast<int>(name.size()), name.data());
    std::abort();
  }
  return *it;
}

// When the slots do not differ, path 1 would only repeat the work of path 0.
std::vector<int> PathsToTest(const ExportRecord& e) {
  if (e.slotsDiffer()) return {0, 1};
  return {0};
}

std::vector<int> PathsToTest(std::string_view exportName) {
  return PathsToTest(FindExport(exportName));
}

const char* PitchName(Pitch p) {
  switch (p) {
    case Pitch::Tight:
      return "tight";
    case Pitch::Padded:
      return "padded";
    case Pitch::Negative:
      return "negative";
    case Pitch::NegativePadded:
      return "negative-padded";
  }
  // Reached only for a value outside the enumeration. Leaving out a default case lets compilers
  // warn when a new kind has no name.
  return "?";
}

std::vector<Pitch> AllPitches() {
  return {Pitch::Tight, Pitch::Padded, Pitch::Negative, Pitch::NegativePadded};
}

const char* GuardName(Guard g) {
  switch (g) {
    case Guard::Bytes:
      return "bytes";
    case Guard::PageAfter:
      return "page-after";
    case Guard::PageBefore:
      return "page-before";
  }
  return "?";
}

std::vector<Guard> AllGuards() { return {Guard::Bytes, Guard::PageAfter, Guard::PageBefore}; }

namespace {

// Bytes of watched space outside the region: on both sides in the Bytes mode, and on the side away
// from the faulting page in the page modes.
constexpr size_t kOuterGuard = 64;

size_t PageSize() {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

// For sizes that are not a multiple the next one is taken: 141 with 4096 gives 4096, while 0 stays
// 0.
size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

// An anonymous mapping: `pages` accessible pages and, before (PageBefore) or after (PageAfter)
// them, one page that faults on any access. Mappings are kept in a pool and reused, so that a
// sweep does not pay for mapping, protecting and unmapping at every case.
struct detail::PageMapping {
  uint8_t* addr = nullptr;
  size_t pages = 0;
  Guard guard = Guard::PageAfter;
  // With the faulting page in front, usable memory begins one page into the mapping.
  uint8_t* accessible() const { return guard == Guard::PageBefore ? addr + PageSize() : addr; }
};

namespace {

std::mutex& PoolMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}
std::vector<detail::PageMapping*>& Pool() {
  static std::vector<detail::PageMapping*>* pool = new std::vector<detail::PageMapping*>;
  return *pool;
}

}  // namespace

// Reuses a pooled mapping only if page count and guard side both match, since the faulting page
// was fixed when it was made. A reused mapping still holds old bytes; the Plane constructor
// overwrites the part it uses.
static detail::PageMapping* TakeMapping(size_t pages, Guard guard) {
  {
    std::lock_guard<std::mutex> lock(PoolMutex());
    std::vector<detail::PageMapping*>& pool = Pool();
    for (size_t i = 0; i < pool.size(); ++i)
      if (pool[i]->pages == pages && pool[i]->guard == guard) {
        detail::PageMapping* m = pool[i];
        // The order of the pool does not matter, so the last entry fills the gap and nothing has
        // to be shifted.
        pool[i] = pool.back();
        pool.pop_back();
        return m;
      }
  }
  const size_t page = PageSize();
  void* addr =
      mmap(nullptr, (pages + 1) * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (addr == MAP_FAILED) {
    std::perror("mmap");
    std::abort();
  }
  // The extra page lies at the front for PageBefore and right behind the usable pages otherwise.
  uint8_t* guardPage =
      static_cast<uint8_t*>(addr) + (guard == Guard::PageBefore ? 0 : pages * page);
  if (mprotect(guardPage, page, PROT_NONE) != 0) {
    std::perror("mprotect");
    std::abort();
  }
  return new detail::PageMapping{static_cast<uint8_t*>(addr), pages, guard};
}

// Runs when a plane gives up its mapping. Nothing is unmapped and the faulting page stays
// protected, so the next taker needs no system call.
void detail::ReturnPageMapping::operator()(detail::PageMapping* m) const {
  std::lock_guard<std::mutex> lock(PoolMutex());
  Pool().push_back(m);
}

// Chooses the stride, places the region by guard mode, points row 0 at its lowest or highest row,
// then fills the whole buffer with seeded bytes and keeps a copy. Offsets such as row0_ count from
// base_. The page modes ignore misalign, because the address there follows from the region's size.
Plane::Plane(int rowBytes, int rows, Pitch kind, int misalign, uint32_t seed, int extraPad,
             Guard guard)
    : rowBytes_(rowBytes), rows_(rows), kind_(kind), guard_(guard) {
  const bool padded = kind == Pitch::Padded || kind == Pitch::NegativePadded;
  const bool negative = kind == Pitch::Negative || kind == Pitch::NegativePadded;
  // Layout uses at least zero bytes and one row, so the sizes below stay valid for empty or
  // negative input. The members keep the values as given.
  const int rb = std::max(rowBytes, 0);
  const int rs = std::max(rows, 1);
  // Padded rows are rounded up to 16 bytes and get at least 16 more: 13 bytes give 16 + 16 = 32,
  // plus extraPad.
  int stride = padded ? ((rb + 15) & ~15) + 16 + extraPad : rb + extraPad;
  // Rows of zero bytes would otherwise share one address, and describe() divides by the stride.
  if (stride == 0) stride = 1;
  // Bytes from the region's lowest address to one past its highest.
  const size_t span = static_cast<size_t>(stride) * (rs - 1) + static_cast<size_t>(rb);
  ptrdiff_t low = 0;  // offset of the region's lowest address from base_
  switch (guard) {
    case Guard::Bytes: {
      // Outer guard, misalignment, rows, outer guard; base_ 64-aligned.
      size_ = kOuterGuard + static_cast<size_t>(misalign) + static_cast<size_t>(stride) * rs +
              kOuterGuard;
      // The 64 spare bytes leave room to move base_ up to a 64-byte boundary.
      storage_.resize(size_ + 64);
      const uintptr_t raw = reinterpret_cast<uintptr_t>(storage_.data());
      // An address 16 past a boundary moves up by 48, and one already on it stays. The region then
      // starts exactly misalign bytes past a boundary, as the outer guard is 64 bytes too.
      base_ = storage_.data() + ((64 - (raw & 63)) & 63);
      low = static_cast<ptrdiff_t>(kOuterGuard) + misalign;
      break;
    }
    case Guard::PageAfter: {
      // Guard bytes, then the region, ending where the inaccessible page begins.
      size_ = span + kOuterGuard;
      const size_t pages = RoundUp(size_, PageSize()) / PageSize();
      mapping_.reset(TakeMapping(pages, guard));
      // Pushes the buffer against the faulting page. A span of 77 with 4096-byte pages has size
      // 141 and base_ at 3955; the region starts at 4019 and ends at 4096, so the first byte read
      // or written past it faults.
      base_ = mapping_->accessible() + (pages * PageSize() - size_);
      low = static_cast<ptrdiff_t>(kOuterGuard);
      break;
    }
    case Guard::PageBefore: {
      // The inaccessible page, then the region, then guard bytes.
      size_ = span + kOuterGuard;
      mapping_.reset(TakeMapping(RoundUp(size_, PageSize()) / PageSize(), guard));
      // The region starts on the first usable byte, so any access just below its lowest row
      // faults.
      base_ = mapping_->accessible();
      low = 0;
      break;
    }
  }
  if (negative) {
    // With a negative pitch row 0 is the highest in memory and later rows go down. At stride 32
    // and 3 rows it lies 64 bytes above low, and row 2 lands on low.
    row0_ = low + static_cast<ptrdiff_t>(stride) * (rs - 1);
    pitch_ = -stride;
  } else {
    row0_ = low;
    pitch_ = stride;
  }
  Rng rng(seed * 2654435761u + 12345u);
  // Region, gaps and guards all get seeded bytes, so a run can be repeated from its seed.
  for (size_t i = 0; i < size_; ++i) base_[i] = rng.byte();
  // Holds the full buffer, but guardsIntact() compares only the bytes outside the rows.
  guardImage_.assign(base_, base_ + size_);
}

Plane::~Plane() = default;
// base_ points into storage_ or the mapping. Moving either keeps the same memory, so base_ and
// pointers handed out earlier stay valid in the new object.
Plane::Plane(Plane&& o) noexcept = default;
Plane& Plane::operator=(Plane&& o) noexcept = default;

uint16_t Plane::word(int x, int y) const {
  uint16_t v;
  // memcpy is used because a misaligned plane can put a word at an odd address. x counts 16-bit
  // words, not bytes.
  std::memcpy(&v, row(y) + 2 * x, 2);
  return v;
}

void Plane::setWord(int x, int y, uint16_t v) { std::memcpy(row(y) + 2 * x, &v, 2); }

// Writes only bytes inside the rows, so the guard image taken at construction still holds.
void Plane::fill(uint32_t seed) {
  Rng rng(seed * 747796405u + 2891336453u);
  for (int y = 0; y < rows_; ++y)
    for (int x = 0; x < rowBytes_; ++x) row(y)[x] = rng.byte();
}

void Plane::fill(const std::vector<uint8_t>& packed) {
  // packed has to hold the rows end to end with no gaps. On a size mismatch the assertion returns
  // before anything is written.
  ASSERT_EQ(packed.size(), static_cast<size_t>(rowBytes_) * rows_);
  for (int y = 0; y < rows_; ++y)
    if (rowBytes_ > 0)
      std::memcpy(row(y), packed.data() + static_cast<size_t>(y) * rowBytes_, rowBytes_);
}

// Rows come out from y = 0 on with gaps removed, so planes of different pitch, even of opposite
// direction, can be compared byte for byte.
std::vector<uint8_t> Plane::region() const {
  std::vector<uint8_t> out(static_cast<size_t>(std::max(rowBytes_, 0)) * std::max(rows_, 0));
  for (int y = 0; y < rows_; ++y)
    if (rowBytes_ > 0)
      std::memcpy(out.data() + static_cast<size_t>(y) * rowBytes_, row(y), rowBytes_);
  return out;
}

std::vector<uint16_t> Plane::regionWords() const {
  std::vector<uint16_t> out;
  // An odd last byte of a row does not make a word and is left out.
  for (int y = 0; y < rows_; ++y)
    for (int x = 0; x < rowBytes_ / 2; ++x) out.push_back(word(x, y));
  return out;
}

// Puts an offset from base_ into words for a failure message: before the region, after it, in a
// row, or in a gap between rows.
std::string Plane::describe(ptrdiff_t offset) const {
  const int rb = std::max(rowBytes_, 0);
  const int rs = std::max(rows_, 0);
  const ptrdiff_t stride = pitch_ < 0 ? -static_cast<ptrdiff_t>(pitch_) : pitch_;
  // In memory order, row m of the region is row y = m (positive pitch) or rows-1-m (negative).
  const ptrdiff_t low = pitch_ < 0 ? row0_ + pitch_ * static_cast<ptrdiff_t>(rs - 1) : row0_;
  const ptrdiff_t high = low + (rs > 0 ? stride * (rs - 1) + rb : 0);
  std::ostringstream os;
  if (rs == 0 || offset < low) {
    os << "before the region, " << (low - offset) << " byte(s) before its lowest byte";
  } else if (offset >= high) {
    os << "after the region, offset " << (offset - high) << " past its highest byte";
  } else {
    // With low 64, stride 32 and 13-byte rows, offset 110 is 46 into the region: m is 1 and inRow
    // is 14, one byte past the end of that row.
    const ptrdiff_t m = (offset - low) / stride, inRow = (offset - low) % stride;
    const int y = pitch_ < 0 ? rs - 1 - static_cast<int>(m) : static_cast<int>(m);
    if (inRow < rb) {
      os << "in the region, row " << y << " byte " << inRow;
    } else {
      // Names the neighbour above in memory, which under a negative pitch is the row with the
      // smaller number.
      const int next = pitch_ < 0 ? y - 1 : y + 1;
      os << "between rows " << y << " and " << next << ", offset " << (inRow - rb)
         << " past the end of row " << y;
    }
  }
  // A negative number prints its own minus sign, so only the plus has to be added.
  os << " (data()" << (offset - row0_ < 0 ? "" : "+") << (offset - row0_) << ")";
  return os.str();
}

::testing::AssertionResult Plane::guardsIntact() const {
  // Rows are disjoint, so check each gap between the region's rows and the outer parts.
  std::vector<std::pair<ptrdiff_t, ptrdiff_t>> spans;
  for (int y = 0; y < rows_; ++y) {
    const ptrdiff_t start = row0_ + static_cast<ptrdiff_t>(y) * pitch_;
    spans.emplace_back(start, start + std::max(rowBytes_, 0));
  }
  // With a negative pitch the rows were added from high to low, but the walk below needs them in
  // ascending order.
  std::sort(spans.begin(), spans.end());
  // An empty span at the very end makes the loop also check what follows the last row. With no
  // rows it is the only span, and the whole buffer counts as guard.
  spans.emplace_back(static_cast<ptrdiff_t>(size_), static_cast<ptrdiff_t>(size_));
  size_t written = 0;
  ptrdiff_t first = -1;
  ptrdiff_t pos = 0;
  for (const auto& s : spans) {
    for (ptrdiff_t i = pos; i < s.first; ++i)
      if (base_[i] != guardImage_[i]) {
        if (written++ == 0) first = i;
      }
    // Taking the larger value keeps the position from moving back.
    pos = std::max(pos, s.second);
  }
  if (written == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << name_ << ": " << written << " guard byte(s) written; the first " << describe(first)
         << ": " << int(guardImage_[first]) << " became " << int(base_[first]);
}

// Covers guards and gaps as well as rows, so unchanged() fails on a write anywhere in the buffer.
void Plane::snapshot() { snap_.assign(base_, base_ + size_); }

::testing::AssertionResult Plane::unchanged() const {
  // The buffer is never smaller than its outer guard, so an empty snapshot cannot match by size.
  if (snap_.size() != size_)
    return ::testing::AssertionFailure() << name_ << ": unchanged() without a snapshot()";
  size_t written = 0;
  ptrdiff_t first = -1;
  for (size_t i = 0; i < size_; ++i)
    if (base_[i] != snap_[i]) {
      if (written++ == 0) first = static_cast<ptrdiff_t>(i);
    }
  if (written == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << name_ << ": " << written << " byte(s) written; the first " << describe(first) << ": "
         << int(snap_[first]) << " became " << int(base_[first]);
}

// rows must have an entry for each entry of rowBytes. Each plane gets its own seed, so that equal
// contents do not hide an export mixing up its planes.
Planes::Planes(const std::vector<int>& rowBytes, const std::vector<int>& rows, Pitch kind,
               int misalign, uint32_t seed, int extraPad, Guard guard) {
  for (size_t k = 0; k < rowBytes.size(); ++k) {
    planes.emplace_back(rowBytes[k], rows[k], kind, misalign,
                        seed + 7919u * static_cast<uint32_t>(k + 1), extraPad, guard);
    planes.back().setName("plane " + std::to_string(k));
  }
  for (auto& p : planes) {
    // ptrs and pitches run parallel to planes, in the same order.
    ptrs.push_back(p.data());
    pitches.push_back(p.pitch());
  }
}

Planes& Planes::setNames(const std::vector<std::string>& names) {
  // Names beyond the last plane are ignored, and planes without one keep their numbered name.
  for (size_t k = 0; k < planes.size() && k < names.size(); ++k) planes[k].setName(names[k]);
  return *this;
}

::testing::AssertionResult Planes::guardsIntact() const {
  // Stops at the first plane that fails, so the message describes that plane alone.
  for (const Plane& p : planes)
    if (::testing::AssertionResult r = p.guardsIntact(); !r) return r;
  return ::testing::AssertionSuccess();
}
void Planes::snapshot() {
  for (auto& p : planes) p.snapshot();
}
::testing::AssertionResult Planes::unchanged() const {
  for (const Plane& p : planes)
    if (::testing::AssertionResult r = p.unchanged(); !r) return r;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult BytesEqual(const std::vector<uint8_t>& got,
                                      const std::vector<uint8_t>& want, int rowBytes,
                                      int bytesPerPixel) {
  // Done before the comparison, so exports count as compared even if the bytes or sizes differ;
  // coverage asks whether a check was made, not whether it passed.
  ComparedCallsSoFar();
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << "size " << got.size() << " != " << want.size();
  size_t mismatches = 0, first = got.size();
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i]) {
      if (mismatches++ == 0) first = i;
    }
  if (mismatches == 0) return ::testing::AssertionSuccess();
  // With no row width given, y is simply the byte offset. With 12-byte rows of 4-byte pixels, a
  // mismatch at byte 29 is y=2 and 5 bytes in, so x=1 and channel=1.
  const size_t rb = rowBytes > 0 ? static_cast<size_t>(rowBytes) : 1;
  const size_t y = first / rb, inRow = first % rb;
  std::ostringstream os;
  os << mismatches << " byte(s) differ; first at x=" << inRow / bytesPerPixel << " y=" << y
     << " channel=" << inRow % bytesPerPixel << ": got " << int(got[first]) << ", want "
     << int(want[first]);
  return ::testing::AssertionFailure() << os.str();
}

uint32_t BaseSeed() {
  // Read from the environment once, so all cases of a process share one base. Zero means that the
  // fixed seeds are used as they are.
  static const uint32_t base = [] {
    const char* text = std::getenv("MOXTEST_SEED");
    if (text == nullptr || *text == '\0') return 0u;
    uint32_t b = 0;
    if (std::string_view(text) == "random") {
      b = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                static_cast<uint64_t>(getpid()) << 20);
      // Zero would switch the variation off, so it is replaced.
      if (b == 0) b = 1;
    } else {
      // Base 0 lets the text be decimal, or hexadecimal with 0x. Text with no number gives 0, and
      // so the fixed seeds.
      b = static_cast<uint32_t>(std::strtoul(text, nullptr, 0));
    }
    // Printing the number lets a run made with "random" be repeated by setting it.
    if (b != 0) std::printf("moxtest: case seeds from MOXTEST_SEED=%u\n", b);
    return b;
  }();
  return base;
}

// Without a base the seed passes through, so a default run is the same each time. Otherwise seed
// and base are mixed so that neighbouring seeds end far apart, and the result is never 0.
uint32_t CaseSeed(uint32_t seed) {
  const uint32_t base = BaseSeed();
  if (base == 0) return seed;
  uint32_t x = seed * 0x9e3779b1u ^ base;
  x ^= x >> 16;
  x *= 0x85ebca6bu;
  x ^= x >> 13;
  return x != 0 ? x : 1;
}

// Runs in multiples of the smallest step up to twice the largest plus one more: steps 8 and 16
// give 8, 16, 24, 32 and 40. An empty list gives 1, 2 and 3. Clamping the smallest step to 1 keeps
// the loop advancing.
std::vector<int> PageWidths(std::initializer_list<int> steps, int minWidth) {
  const int largest = steps.size() == 0 ? 1 : std::max(steps);
  const int smallest = steps.size() == 0 ? 1 : std::max(std::min(steps), 1);
  std::vector<int> widths;
  for (int w = smallest; w <= 2 * largest + smallest; w += smallest)
    if (w >= minWidth) widths.push_back(w);
  return widths;
}

std::vector<int> ZoneWidths() {
  // Mostly sizes just below, at and just above powers of two, where vector loops hand over to
  // their remainder code.
  return {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 1001};
}

std::vector<int> SmallHeights() { return {1, 2, 3, 4, 5, 7}; }

// ---- zone sweep
// -----------------------------------------------------------------------------------

std::string Zone::str() const {
  std::ostringstream os;
  os << "w=" << w << " h=" << h << " pitch=" << PitchName(pitch) << " misalign=" << misalign.src
     << "/" << misalign.dst << " guard=" << GuardName(guard);
  if (extraPad != 0) os << " extraPad=" << extraPad;
  if (callerState != 0) os << " caller-state=" << callerState;
  os << " seed=" << seed;
  if (BaseSeed() != 0) os << " (MOXTEST_SEED=" << BaseSeed() << ")";
  return os.str();
}

Plane Zone::src(int rowBytes, int rows, int extraPad) const {
  // Sources use seed * 4 + 1 and destinations seed * 4 + 3, so the two planes of a zone do not
  // begin with the same bytes.
  Plane p(rowBytes, rows, pitch, misalign.src, seed * 4u + 1u, extraPad, guard);
  p.setName("src");
  return p;
}

Plane Zone::dst(int rowBytes, int rows, int extraPad) const {
  Plane p(rowBytes, rows, pitch, misalign.dst, seed * 4u + 3u, extraPad, guard);
  p.setName("dst");
  return p;
}

namespace {
Planes NamedPlanes(const char* kind, const std::vector<int>& rowBytes, const std::vector<int>& rows,
                   Pitch pitch, int misalign, uint32_t seed, int extraPad, Guard guard) {
  Planes p(rowBytes, rows, pitch, misalign, seed, extraPad, guard);
  std::vector<std::string> names;
  for (size_t k = 0; k < rowBytes.size(); ++k)
    names.push_back(rowBytes.size() == 1 ? std::string(kind)
                                         : std::string(kind) + " " + std::to_string(k));
  p.setNames(names);
  return p;
}
}  // namespace

Planes Zone::srcPlanes(const std::vector<int>& rowBytes, const std::vector<int>& rows,
                       int extraPad) const {
  return NamedPlanes("src", rowBytes, rows, pitch, misalign.src, seed * 4u + 1u, extraPad, guard);
}

Planes Zone::dstPlanes(const std::vector<int>& rowBytes, const std::vector<int>& rows,
                       int extraPad) const {
  return NamedPlanes("dst", rowBytes, rows, pitch, misalign.dst, seed * 4u + 3u, extraPad, guard);
}

namespace {
// Zone `z` at width w and height h in guard mode g, with seed `seed`.
Zone Reshaped(Zone z, int w, int h, Guard g, uint32_t seed) {
  z.w = w;
  z.h = h;
  z.guard = g;
  z.seed = seed;
  return z;
}
}  // namespace

// First comes the full product of the axes in the Bytes mode, then a product for each page guard
// without the misalignments. Two widths, 3 heights, 4 pitches, 2 misalignments and 2 page guards
// give 48 + 48 zones. Seeds count up through both parts, so adding a value renumbers the zones
// after it.
std::vector<Zone> SweepZones(const SweepAxes& axes) {
  std::vector<Zone> zones;
  uint32_t seed = 1;
  for (int w : axes.widths)
    for (int h : axes.heights)
      for (Pitch p : axes.pitches)
        for (const Misalign& m : axes.misaligns) {
          Zone z;
          z.w = w;
          z.h = h;
          z.pitch = p;
          z.misalign = m;
          z.guard = Guard::Bytes;
          z.seed = seed++;
          zones.push_back(z);
        }
  // An empty page axis falls back to the ordinary one.
  const std::vector<int>& pw = axes.pageWidths.empty() ? axes.widths : axes.pageWidths;
  const std::vector<int>& ph = axes.pageHeights.empty() ? axes.heights : axes.pageHeights;
  const std::vector<Pitch>& pp = axes.pagePitches.empty() ? axes.pitches : axes.pagePitches;
  const Misalign m = axes.misaligns.empty() ? Misalign{0, 0} : axes.misaligns.front();
  for (Guard g : axes.pageGuards) {
    // The product above already covers this mode.
    if (g == Guard::Bytes) continue;
    for (int w : pw)
      for (int h : ph)
        for (Pitch p : pp) {
          Zone z;
          z.pitch = p;
          z.misalign = m;
          zones.push_back(Reshaped(z, w, h, g, seed++));
        }
  }
  return zones;
}

std::vector<Zone> WithPageGuards(std::vector<Zone> zones) {
  const size_t n = zones.size();
  uint32_t seed = 1;
  // New zones take seeds above the largest in use, so no added zone repeats the contents of a
  // given one.
  for (const Zone& z : zones) seed = std::max(seed, z.seed + 1);
  // The page modes ignore the misalignment: one zone per geometry.
  std::vector<Zone> geometries;
  for (size_t i = 0; i < n; ++i) {
    const Zone& z = zones[i];
    const bool seen = std::any_of(geometries.begin(), geometries.end(), [&](const Zone& o) {
      return o.w == z.w && o.h == z.h && o.pitch == z.pitch && o.extraPad == z.extraPad;
    });
    if (!seen) geometries.push_back(z);
  }
  for (Guard g : {Guard::PageAfter, Guard::PageBefore})
    for (const Zone& geometry : geometries) {
      Zone z = geometry;
      z.guard = g;
      z.seed = seed++;
      zones.push_back(z);
    }
  return zones;
}

// Beyond the page-guarded copies of the given zones, adds the listed widths at the two smallest
// heights, once per pitch kind and page guard. The other settings come from the first zone of each
// pitch kind.
std::vector<Zone> WithPageGuards(std::vector<Zone> zones, const std::vector<int>& pageWidths) {
  std::vector<int> heights;
  std::vector<Zone> kinds;  // the first zone of each pitch kind
  int minWidth = std::numeric_limits<int>::max();
  for (const Zone& z : zones) {
    // Widths below the narrowest given zone are skipped later, as the caller's zones never asked
    // for them.
    minWidth = std::min(minWidth, z.w);
    if (std::find(heights.begin(), heights.end(), z.h) == heights.end()) heights.push_back(z.h);
    if (std::none_of(kinds.begin(), kinds.end(), [&](const Zone& k) { return k.pitch == z.pitch; }))
      kinds.push_back(z);
  }
  std::sort(heights.begin(), heights.end());
  if (heights.size() > 2) heights.resize(2);
  std::vector<Zone> all = WithPageGuards(zones);
  uint32_t seed = 1;
  for (const Zone& z : all) seed = std::max(seed, z.seed + 1);
  for (Guard g : {Guard::PageAfter, Guard::PageBefore})
    for (int w : pageWidths)
      for (int h : heights)
        for (const Zone& k : kinds)
          if (w >= minWidth) all.push_back(Reshaped(k, w, h, g, seed++));
  return all;
}

void RunZones(const ExportRecord& e, const std::vector<Zone>& zones,
              const std::function<void(const Zone&)>& run) {
  // Remembers an earlier failure, because HasFailure() stays true for the whole test and would
  // otherwise end the sweep after one case.
  const bool failedBefore = ::testing::Test::HasFailure();
  bool stop = false;
  size_t caseIndex = 0;
  ForBothPaths(e, [&](int path) {
    for (Zone z : zones) {
      // The flag outlives the path loop, so a failure on the first path also skips the cases of
      // the second.
      if (stop) return;
      z.path = path;
      // The offset gives the two paths different contents for the same zone.
      z.seed = CaseSeed(z.seed + 977u * static_cast<uint32_t>(path));
      // The index runs on across zones and paths, so the caller states take turns and no axis has
      // to be multiplied by them.
      z.callerState = static_cast<int>(caseIndex++ % CallWatch::kVariants);
      // Placed after the seed and caller state are final, so a failure message shows the values
      // actually used.
      SCOPED_TRACE(std::string(e.name) + " " + z.str());
      CallWatch::VariantScope state(z.callerState);
      const uint64_t callsBefore = CallWatch::Calls(e.index);
      run(z);
      // Credit is given only if the run really called the export; a callback that skipped the case
      // earns none.
      if (CallWatch::Calls(e.index) != callsBefore) MarkCompared(e.index);
      if (::testing::Test::HasFatalFailure() || (!failedBefore && ::testing::Test::HasFailure()))
        stop = true;
    }
  });
}

void RunZones(std::string_view exportName, const std::vector<Zone>& zones,
              const std::function<void(const Zone&)>& run) {
  // The name is resolved before any case runs, so an unknown one aborts at once.
  RunZones(FindExport(exportName), zones, run);
}

void Sweep(const ExportRecord& e, const SweepAxes& axes,
           const std::function<void(const Zone&)>& run) {
  RunZones(e, SweepZones(axes), run);
}

void Sweep(std::string_view exportName, const SweepAxes& axes,
           const std::function<void(const Zone&)>& run) {
  Sweep(FindExport(exportName), axes, run);
}

}  // namespace moxtest
