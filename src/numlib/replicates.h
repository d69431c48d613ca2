#pragma once
// Monte Carlo replicates on every core with the counts of the serial loop:
// the generators are drawn on the calling thread in the serial order, a block
// of replicates at a time, and only the replicates' statistics are computed
// in parallel.

#include "base/parallel.h"
#include "base/progress.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace numlib {

// Runs body(r, v) for the replicates r = 0..replicates - 1. draw(v) fills
// v[1..n] for one replicate (on the calling thread, replicate after
// replicate, so the generators give the serial loop's numbers); body, which
// may change v and must not draw random numbers, runs for a block of
// replicates on all cores. progress(done, replicates) is asked after each
// block; false stops the run, and false is returned.
template <typename Draw, typename Body>
bool eachReplicate(std::int32_t replicates, std::int32_t n, Draw&& draw, Body&& body,
                   const base::ProgressCallback& progress)
{
    if (replicates <= 0)
        return true;
    const auto stride = static_cast<std::size_t>(std::max(n, 0)) + 1;
    // About 8 MB of draws a block, in whole multiples of 64 replicates.
    const auto fit = static_cast<std::int64_t>((std::size_t{1} << 20) / stride);
    const auto block = static_cast<std::int32_t>(std::clamp<std::int64_t>(fit / 64 * 64, 64, 4096));
    const std::int32_t size = std::min(block, replicates);
    // Two blocks: the next one is drawn while the statistics of the last run.
    std::vector<double> draws[2] = {std::vector<double>(static_cast<std::size_t>(size) * stride),
                                    std::vector<double>(static_cast<std::size_t>(size) * stride)};
    auto fill = [&](std::vector<double>& into, std::int32_t m) {
        for (std::int32_t k = 0; k < m; ++k)
            draw(into.data() + static_cast<std::size_t>(k) * stride);
    };
    std::int32_t m = std::min(size, replicates);
    fill(draws[0], m);
    int current = 0;
    for (std::int32_t first = 0; first < replicates; first += size) {
        double* block0 = draws[current].data();
        const std::function<void(std::int32_t)> run1 = [&, block0, first](std::int32_t k) {
            body(first + k, block0 + static_cast<std::size_t>(k) * stride);
        };
        base::ParallelRun run;
        run.start(m, run1);
        const std::int32_t next = std::min(size, replicates - first - size);
        if (next > 0)
            fill(draws[1 - current], next);
        run.wait();
        if (!base::reportProgress(progress, first + m, replicates))
            return false;
        current = 1 - current;
        m = next;
    }
    return true;
}

// Counts into `count` the replicates, `replicates` of them, that hit accepts:
// eachReplicate with hit(v) as the body.
template <typename Draw, typename Hit>
bool countReplicates(std::int32_t replicates, std::int32_t n, Draw&& draw, Hit&& hit, std::int64_t& count,
                     const base::ProgressCallback& progress)
{
    count = 0;
    std::vector<char> hits(static_cast<std::size_t>(std::max(replicates, 0)), 0);
    const bool done = eachReplicate(
        replicates, n, draw, [&](std::int32_t r, double* v) { hits[static_cast<std::size_t>(r)] = hit(v) ? 1 : 0; },
        progress);
    for (const char h : hits)
        count += h;
    return done;
}

} // namespace numlib
