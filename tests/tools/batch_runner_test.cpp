/*
 * Checks that a batch runner reports its jobs in ascending order for several worker counts, and
 * that SIGINT stops new jobs while the started ones are still reported. Both tests give Run a work
 * callback, which returns a failure text or an empty string, and a report callback that records
 * what arrives.
 */
#include "batch_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
#include <vector>

namespace {

using lorvex::cli::BatchRunner;

// Work whose length falls with the job number, so that later jobs tend to finish first.
std::string Work(size_t job, size_t count) {
  // Volatile, so that the compiler has to keep the loop.
  volatile unsigned sink = 0;
  // Of 60 jobs, job 0 loops 1,200,000 times and job 59 20,000 times; job must stay below count, or
  // the unsigned difference wraps.
  for (size_t k = 0; k < (count - job) * 20000; ++k) sink += static_cast<unsigned>(k);
  return job % 3 == 0 ? "failed " + std::to_string(job) : std::string();
}

TEST(BatchRunnerTest, ReportsEachJobInOrderWhateverOrderTheWorkersFinish) {
  constexpr size_t kCount = 60;
  for (int workers : {1, 3, 8}) {
    SCOPED_TRACE(workers);
    BatchRunner runner(workers);
    std::vector<size_t> order;
    std::vector<std::string> failures;
    const size_t done = runner.Run(
        kCount, [](size_t job) { return Work(job, kCount); },
        [&](size_t job, const std::string& failure) {
          order.push_back(job);
          failures.push_back(failure);
        });
    EXPECT_EQ(done, kCount);
    EXPECT_FALSE(runner.interrupted());
    ASSERT_EQ(order.size(), kCount);
    for (size_t i = 0; i < kCount; ++i) {
      EXPECT_EQ(order[i], i);
      EXPECT_EQ(failures[i], Work(i, kCount).empty() ? "" : "failed " + std::to_string(i));
    }
  }
}

TEST(BatchRunnerTest, AnInterruptFinishesTheStartedJobsAndStartsNoMore) {
  constexpr size_t kCount = 200;
  constexpr size_t kInterruptedJob = 5;
  for (int workers : {1, 4}) {
    SCOPED_TRACE(workers);
    BatchRunner runner(workers);
    std::atomic<size_t> started{0};
    std::vector<size_t> order;
    const size_t done = runner.Run(
        kCount,
        [&](size_t job) {
          ++started;
          // Raised within the job, which has therefore started and must itself be reported.
          if (job == kInterruptedJob) std::raise(SIGINT);
          return Work(job, kCount);
        },
        [&](size_t job, const std::string&) { order.push_back(job); });
    EXPECT_TRUE(runner.interrupted());
    EXPECT_GT(done, kInterruptedJob);
    EXPECT_LT(done, kCount);
    EXPECT_EQ(done, started.load()) << "a started job was left unreported";
    ASSERT_EQ(order.size(), done);
    for (size_t i = 0; i < done; ++i) EXPECT_EQ(order[i], i);
  }
  // The handlers of the run are gone: the default one is back.
  EXPECT_EQ(std::signal(SIGINT, SIG_DFL), SIG_DFL);
}

}  // namespace
