// The worker service: where each kind of job runs, ParallelFor's guarantees, and which service is
// current.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Workers.h"

using engine::Workers;

namespace {

// Each job records the id of the thread it ran on, and comparing that id with the test's own
// thread tells an inline run from one on a worker.
TEST(WorkersTest, SubmitRunsInlineOnlyInInlineModeAndOffloadUsesAWorkerWhenThereIsOne) {
  const auto caller = std::this_thread::get_id();
  struct Case {
    int threads;
    bool inlineJobs;
    bool submitOnCaller, offloadOnCaller;
  };
  // The first row has two workers and still expects Submit on the caller, because the inline flag
  // decides for Submit while Offload goes to a worker. With no workers and the flag off, both have
  // to fall back to the caller.
  for (const Case& c : {Case{2, true, true, false}, Case{2, false, false, false}, Case{0, false, true, true}}) {
    Workers workers(c.threads, c.inlineJobs);
    std::thread::id submitted, offloaded;
    auto s = workers.Submit([&] {
      submitted = std::this_thread::get_id();
      return 7;
    });
    // A job that ran inline is finished when Submit returns, so a zero wait already finds the
    // future ready. Nothing is asserted for the worker row, where the job may or may not be done
    // yet.
    if (c.submitOnCaller) {
      EXPECT_EQ(s.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    }
    EXPECT_EQ(s.get(), 7);
    // Waiting on the future makes the write to offloaded visible before it is compared below.
    workers.Offload([&] { offloaded = std::this_thread::get_id(); }).get();
    EXPECT_EQ(submitted == caller, c.submitOnCaller) << c.threads << " " << c.inlineJobs;
    EXPECT_EQ(offloaded == caller, c.offloadOnCaller) << c.threads << " " << c.inlineJobs;
  }
}

TEST(WorkersTest, JobsStillQueuedRunBeforeTheServiceEndsAndExceptionsReachTheFuture) {
  // Declared outside the block, like the future, so that both outlive the service whose destructor
  // runs the last jobs.
  std::atomic<int> ran{0};
  std::future<void> failing;
  {
    Workers workers(1, false);
    for (int i = 0; i < 50; ++i) workers.Offload([&ran] { ++ran; });
    failing = workers.Submit([] { throw std::runtime_error("no disk"); });
  }
  EXPECT_EQ(ran, 50);
  EXPECT_THROW(failing.get(), std::runtime_error);
}

TEST(WorkersTest, ParallelForRunsEveryIndexOnceFromAnyThreadAndRethrowsAfterAllAreDone) {
  for (int threads : {0, 1, 3}) {
    Workers workers(threads, false);
    std::mutex mutex;
    std::multiset<int> seen;
    std::set<std::thread::id> ids;
    // Nested from inside a worker job: the caller takes parts too, so busy workers never stall it.
    workers.Submit([&] {
      workers.ParallelFor(200, [&](int i) {
        std::lock_guard lock(mutex);
        seen.insert(i);
        ids.insert(std::this_thread::get_id());
      });
    }).get();
    // The multiset keeps duplicates, so an index run twice would push the size past 200 and a
    // skipped one would leave it short.
    ASSERT_EQ(seen.size(), 200u) << threads;
    for (int i = 0; i < 200; ++i) EXPECT_EQ(seen.count(i), 1u);
    EXPECT_LE(ids.size(), size_t(threads + 1));

    std::atomic<int> done{0};
    EXPECT_THROW(workers.ParallelFor(40,
                                     [&](int i) {
                                       if (i == 3) throw std::runtime_error("bad part");
                                       ++done;
                                     }),
                 std::runtime_error);
    // Of 40 parts, one throws before its increment, which leaves 39. Reading that number right
    // after the rethrow also shows that the call waited for the other parts.
    EXPECT_EQ(done, 39) << "every other part still ran";
  }
}

TEST(WorkersTest, CurrentIsTheLatestInstalledServiceWhateverOrderUsesEndIn) {
  Workers& fallback = Workers::Current();
  EXPECT_TRUE(fallback.inlineJobs()) << "tests and tools without an application run jobs inline";
  Workers a(1, false), b(1, false);
  // Held by pointer so that the older use can end first, an order that plain scoped variables
  // could not give.
  auto useA = std::make_unique<Workers::Use>(a);
  auto useB = std::make_unique<Workers::Use>(b);
  EXPECT_EQ(&Workers::Current(), &b);
  useA.reset();
  EXPECT_EQ(&Workers::Current(), &b);
  useB.reset();
  EXPECT_EQ(&Workers::Current(), &fallback);
}

}  // namespace
