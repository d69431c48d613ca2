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

// Counts into `count` the replicates, `replicates` of them, that hit accepts.
// draw(v) fills v[1..n] for one replicate (on the calling thread, replicate
// after replicate, so the generators give the serial loop's numbers);
// hit(v), which may change v, runs for a block of replicates on all cores.
// progress(done, replicates) is asked after each block; false stops the
// count, and false is returned.
template <typename Draw, typename Hit>
bool countReplicates(std::int32_t replicates, std::int32_t n, Draw&& draw, Hit&& hit, std::int64_t& count,
                     const base::ProgressCallback& progress)
{
    count = 0;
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
    std::vector<char> hits(static_cast<std::size_t>(size));
    auto fill = [&](std::vector<double>& into, std::int32_t m) {
        for (std::int32_t k = 0; k < m; ++k)
            draw(into.data() + static_cast<std::size_t>(k) * stride);
    };
    std::int32_t m = std::min(size, replicates);
    fill(draws[0], m);
    int current = 0;
    for (std::int32_t first = 0; first < replicates; first += size) {
        const double* block0 = draws[current].data();
        const std::function<void(std::int32_t)> body = [&, block0](std::int32_t k) {
            double* v = const_cast<double*>(block0) + static_cast<std::size_t>(k) * stride;
            hits[static_cast<std::size_t>(k)] = hit(v) ? 1 : 0;
        };
        base::ParallelRun run;
        run.start(m, body);
        const std::int32_t next = std::min(size, replicates - first - size);
        if (next > 0)
            fill(draws[1 - current], next);
        run.wait();
        for (std::int32_t k = 0; k < m; ++k)
            count += hits[static_cast<std::size_t>(k)];
        if (!base::reportProgress(progress, first + m, replicates))
            return false;
        current = 1 - current;
        m = next;
    }
    return true;
}

} // namespace numlib
