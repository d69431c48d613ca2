/*
 * Computes silhouette widths from a partition and a dissimilarity function, then lays them out as
 * a bar plot. compute() goes through the items in parallel blocks, leaving NaN where no other
 * cluster exists, and averages the defined widths afterwards. buildPlot() takes those widths with
 * the same 1-based cluster numbers, sorts them within each cluster, and returns the table rows in
 * the order of the bars.
 */
#include "multivariate/silhouette.h"

#include "graph/core/areas.h"
#include "graph/core/colormaps.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"
#include "base/parallel.h"
#include "numlib/descstat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace multivariate::silhouette {

Result compute(const TarrayI& c, std::int32_t n, std::int32_t nc,
               const std::function<double(std::int32_t, std::int32_t)>& dist, const base::ProgressCallback& progress)
{
    const auto uz = [](std::int32_t i) { return static_cast<std::size_t>(i); };
    Result r;
    // Every width starts undefined; an item that gets none simply keeps its NaN.
    r.sil.assign(uz(n) + 1, std::numeric_limits<double>::quiet_NaN());
    r.sil[0] = 0;
    std::vector<std::int32_t> size(uz(nc) + 1, 0);
    // Cluster numbers index this vector directly, so each must lie in 1..nc.
    for (std::int32_t i = 1; i <= n; ++i)
        ++size[uz(c[uz(i)])];
    // Items in blocks on all cores, each width from its own sums; a round of
    // blocks between progress reports.
    std::vector<char> defined(uz(n) + 1, 0);
    constexpr std::int32_t kBlock = 64;
    // Rounds up, so the last block may be short: 150 items give 3 blocks, covering 1..64, 65..128
    // and 129..150.
    const std::int32_t blocks = (n + kBlock - 1) / kBlock;
    const std::int32_t perRound = std::max(1, 4 * base::parallelThreads());
    for (std::int32_t first = 0; first < blocks; first += perRound) {
        // Progress is reported between rounds, outside the parallel part. The product is widened
        // to 64 bits before multiplying.
        base::step(progress, std::int64_t{first} * kBlock, n);
        // Each block has its own sums and writes only the entries of its own items in r.sil and
        // `defined`, so no lock is needed. The flags are chars because vector<bool> packs several
        // into one byte, which threads would then share.
        base::parallelFor(std::min(perRound, blocks - first), [&](std::int32_t b) {
            std::vector<double> sum(uz(nc) + 1);
            const std::int32_t lo = (first + b) * kBlock + 1, hi = std::min(n, lo + kBlock - 1);
            for (std::int32_t i = lo; i <= hi; ++i) {
                // The sums are reused for the whole block and must be cleared for every item.
                std::fill(sum.begin(), sum.end(), 0.0);
                for (std::int32_t j = 1; j <= n; ++j)
                    if (j != i)
                        sum[uz(c[uz(j)])] += dist(i, j);
                const std::int32_t own = c[uz(i)];
                // The item itself is left out of the sum, hence size - 1; an item alone would
                // divide by zero and gets 0 instead.
                const double a = size[uz(own)] > 1 ? sum[uz(own)] / (size[uz(own)] - 1) : 0.0;
                // Stays infinite when every other cluster is empty, which marks the width as
                // undefined. Otherwise a = 2 and bmin = 5 give 1 - 2/5 = 0.6, and a = 5 and bmin =
                // 2 give 2/5 - 1 = -0.6.
                double bmin = std::numeric_limits<double>::infinity();
                for (std::int32_t k = 1; k <= nc; ++k)
                    if (k != own && size[uz(k)] > 0)
                        bmin = std::min(bmin, sum[uz(k)] / size[uz(k)]);
                // No other non-empty cluster: no width.
                if (std::isinf(bmin))
                    continue;
                // An item alone in its cluster has no a(i) to weigh: width 0
                // (Rousseeuw 1987), counted in the average.
                if (size[uz(own)] == 1)
                    r.sil[uz(i)] = 0.0;
                else
                    r.sil[uz(i)] = bmin > a ? 1 - a / bmin : a > bmin ? bmin / a - 1 : 0.0;
                // Also reached by an item alone in its cluster, so its 0 counts towards the
                // average.
                defined[uz(i)] = 1;
            }
        });
    }
    base::step(progress, n, n);
    // Added up in item order after the parallel part, so the average does not depend on how the
    // threads ran.
    double total = 0;
    std::int32_t count = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        if (defined[uz(i)]) {
            total += r.sil[uz(i)];
            ++count;
        }
    r.average = count > 0 ? total / count : std::numeric_limits<double>::quiet_NaN();
    return r;
}

std::vector<TableRow> buildPlot(graph::grcontext& g, const TarrayE& sil, const TarrayI& c, std::int32_t n,
                                std::int32_t nc, const StringList& rownames, const TarrayCol& rowcolours,
                                bool rowLabels)
{
    const auto uz = [](std::int32_t i) { return static_cast<std::size_t>(i); };
    g.ylabels = rowLabels;
    if (rowLabels) {
        g.N = n;
        g.xlabeloffset = n - 0.5;
        g.ylabelstringlist.clear();
        // One slot more than items, since the label colours are filled from index 1.
        g.ylabelcolors.assign(uz(n) + 1, 0);
    }
    graph::setscale(g);
    std::vector<std::uint32_t> colours;
    graph::makecolors(colours, nc, g.discretecolorscheme);
    std::vector<TableRow> table;
    // p is the top of the current slot, counted down once per item across all clusters: the first
    // item gets p = n and a bar from n - 1 to n - 0.1.
    std::int32_t p = n + 1;
    for (std::int32_t k = 1; k <= nc; ++k) {
        // Slot 0 is a placeholder for the 1-based sort. Widths are negated so that an ascending
        // sort puts the largest first.
        TarrayE key(1, 0.0), item(1, 0.0);
        for (std::int32_t i = 1; i <= n; ++i)
            if (c[uz(i)] == k) {
                // Undefined widths sort last.
                key.push_back(std::isnan(sil[uz(i)]) ? 1e300 : -sil[uz(i)]);
                item.push_back(i);
            }
        const auto members = static_cast<std::int32_t>(key.size()) - 1;
        numlib::heapsortpair(members, key, item);
        const std::int32_t start = p;
        for (std::int32_t q = 1; q <= members; ++q) {
            const auto i = static_cast<std::int32_t>(item[uz(q)]);
            const double s = sil[uz(i)];
            --p;
            const std::uint32_t colour = colours[uz(k - 1)];
            // A width of 0 or NaN fails both tests: no bar is drawn, but the slot stays taken and
            // the row still enters the table.
            if (s > 0)
                graph::addrect(g, 0, p - 1, s, p - 0.1, 1, colour, false, true);
            else if (s < 0)
                graph::addrect(g, s, p - 1, 0, p - 0.1, 1, colour, false, true);
            if (rowLabels) {
                // An item beyond the end of the name list is labelled with its number.
                g.ylabelstringlist.push_back(i - 1 < static_cast<std::int32_t>(rownames.size()) ? rownames[uz(i - 1)]
                                                                                                : std::to_string(i));
                // Turns the slot back into a rank from the top: p = n gives 1, p = 1 gives n.
                g.ylabelcolors[uz(n - p + 1)] =
                    i < static_cast<std::int32_t>(rowcolours.size()) ? rowcolours[uz(i)] : 0xFF000000u;
            }
            table.push_back({i, k, s});
        }
        // The middle of the cluster's slots: with n = 10 and 4 members, start is 11 and p ends at
        // 7, so the number stands at (7 + 11 - 2) / 2 = 8, halfway between 6 and 10. Empty
        // clusters get no number.
        if (members > 0)
            graph::addtext(g, 0, (p + start - 2) / 2.0, 2, 0xFF000000u, std::to_string(k), true);
    }
    return table;
}

} // namespace multivariate::silhouette
