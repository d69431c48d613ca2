// The shared worker threads: every index runs once, failures come back to
// the caller, and a run started early is joined by its wait.

#include "base/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

TEST(Parallel, EveryIndexRunsOnceAtEveryThreadCount)
{
    const int threads = base::parallelThreads();
    for (const int t : {1, 2, 8}) {
        base::setParallelThreads(t);
        for (const int count : {0, 1, 7, 1000}) {
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
            base::parallelFor(count, [&](std::int32_t i) { ++runs[static_cast<std::size_t>(i)]; });
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << t << " threads, index " << i;
        }
    }
    base::setParallelThreads(threads);
}

TEST(Parallel, FailuresReachTheCallerAfterTheOtherCallsEnd)
{
    const int threads = base::parallelThreads();
    base::setParallelThreads(4);
    std::atomic<int> ended{0};
    const auto body = [&](std::int32_t i) {
        if (i == 5)
            throw std::runtime_error("five");
        ++ended;
    };
    EXPECT_THROW(base::parallelFor(200, body), std::runtime_error);
    const int afterThrow = ended.load();
    EXPECT_LE(afterThrow, 199);
    EXPECT_EQ(ended.load(), afterThrow); // nothing still running

    // A run started early does its work by the time wait returns.
    std::vector<int> squares(50, 0);
    const std::function<void(std::int32_t)> square = [&](std::int32_t i) {
        squares[static_cast<std::size_t>(i)] = i * i;
    };
    base::ParallelRun run;
    run.start(50, square);
    run.wait();
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(squares[static_cast<std::size_t>(i)], i * i);
    base::setParallelThreads(threads);
}
