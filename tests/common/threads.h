#pragma once
// Runs of a computation on one thread and on eight, for the tests that the
// threaded paths give the serial figures.

#include "base/parallel.h"

#include <functional>
#include <utility>
#include <vector>

namespace testutil {

// run() once on one thread and once on eight (the thread count restored).
inline std::pair<std::vector<double>, std::vector<double>> onOneAndEight(
    const std::function<std::vector<double>()>& run)
{
    const int threads = base::parallelThreads();
    base::setParallelThreads(1);
    std::vector<double> one = run();
    base::setParallelThreads(8);
    std::vector<double> eight = run();
    base::setParallelThreads(threads);
    return {std::move(one), std::move(eight)};
}

} // namespace testutil
