// Controls of the test executable's own core library (test_core.cpp): the feature word, and the
// allocator's call count, live-block count and failure switch, so a test can fail each
// allocation of a call in turn and see that nothing leaks.
#ifndef MOXCC_TESTS_SUPPORT_TEST_CORE_H
#define MOXCC_TESTS_SUPPORT_TEST_CORE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace moxtest {

// Makes the n-th moxMalloc call from now on fail (1: the next one), once; 0 fails none. Also
// restarts the count of MallocCalls().
void FailNthMalloc(int n);
// moxMalloc calls since the last FailNthMalloc (the failed one included, calls with a length
// below 1 too).
int MallocCalls();
// Blocks moxMalloc handed out that have not been passed to moxFree yet (all tests together).
int LiveBlocks();
// The length of the last moxMalloc call.
int LastMallocLength();
// The cache size moxGetMaxCacheSizeB reports and its result (default 1 MiB and 0).
void SetMaxCacheSize(int bytes, int result = 0);
// moxGetMaxCacheSizeB calls so far.
int CacheSizeQueries();

// Fails allocation k of call() for k = 1, 2, ... until a run makes no k-th allocation (that run
// must succeed; whether it kept blocks is the test's business), expecting each failing run to
// return `noMemory`, to release every block it obtained and to pass check() (which can see that
// nothing was written). Returns the number of
// allocations of a successful call. `call` returns the call's result code; `reset` runs before
// every call (refill the destination, recreate the state).
template <class Reset, class Call, class Check>
int ForEachFailedAllocation(int noMemory, Reset reset, Call call, Check check) {
  int k = 1;
  for (; k < 64; ++k) {
    reset();
    const int live = LiveBlocks();
    FailNthMalloc(k);
    const int result = call();
    const int calls = MallocCalls();
    FailNthMalloc(0);
    if (calls < k) {
      EXPECT_GE(result, 0) << "a call with no failed allocation";
      break;
    }
    EXPECT_EQ(LiveBlocks(), live) << "blocks left after failing allocation " << k;
    SCOPED_TRACE("allocation " + std::to_string(k) + " failed");
    EXPECT_EQ(result, noMemory);
    check();
  }
  return k - 1;
}

}  // namespace moxtest

#endif
