#include "multivariate/kmeans.h"

#include "base/parallel.h"
#include "multivariate/constrained.h"
#include "numlib/reportwriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace multivariate::kmeans {

namespace {

std::size_t uz(std::int32_t i) { return static_cast<std::size_t>(i); }

} // namespace

std::string fillMissing(TarrayDD& arr, std::int32_t n, std::int32_t d, const StringList& colnames)
{
    for (std::int32_t j = 1; j <= d; ++j) {
        double sum = 0;
        std::int32_t count = 0;
        for (std::int32_t i = 1; i <= n; ++i)
            if (arr[i][j] != MISSING) {
                sum += arr[i][j];
                ++count;
            }
        if (count == 0)
            return "No valid data in column " + constrained::nameOf(colnames, j);
        if (count == n)
            continue;
        const double mean = sum / count;
        for (std::int32_t i = 1; i <= n; ++i)
            if (arr[i][j] == MISSING)
                arr[i][j] = mean;
    }
    return {};
}

std::vector<std::int32_t> initialRows(const TarrayDD& arr, std::int32_t n, std::int32_t d, std::int32_t nc,
                                      base::PlatformRandom& rng)
{
    // The centres chosen so far; the others are still all zero.
    TarrayDD z(nc + 1, d + 1);
    std::vector<std::int32_t> rows(uz(nc) + 1, 0);
    for (std::int32_t l = 1; l <= nc; ++l) {
        std::int32_t r = 0;
        for (std::int32_t draw = 1; draw <= kMaxDraws; ++draw) {
            r = 1 + rng.random(n);
            if (nc == 1)
                break;
            double nearest = std::numeric_limits<double>::infinity();
            for (std::int32_t c = 1; c <= nc; ++c) {
                double s = 0;
                for (std::int32_t j = 1; j <= d; ++j)
                    s += (arr[r][j] - z[c][j]) * (arr[r][j] - z[c][j]);
                nearest = std::min(nearest, std::sqrt(s));
            }
            if (nearest != 0)
                break;
        }
        rows[uz(l)] = r;
        for (std::int32_t j = 1; j <= d; ++j)
            z[l][j] = arr[r][j];
    }
    return rows;
}

Result lloyd(const TarrayDD& arr, std::int32_t n, std::int32_t d, const std::vector<std::int32_t>& initial,
             const base::ProgressCallback& progress)
{
    const auto nc = static_cast<std::int32_t>(initial.size()) - 1;
    Result r;
    r.c.assign(uz(n) + 1, 0);
    TarrayDD z(nc + 1, d + 1), previous(nc + 1, d + 1), dist(nc + 1, n + 1);
    for (std::int32_t l = 1; l <= nc; ++l)
        for (std::int32_t j = 1; j <= d; ++j)
            z[l][j] = arr[initial[uz(l)]][j];
    std::vector<std::int32_t> count(uz(nc) + 1);
    std::int32_t passes = 0;
    // Rows are assigned in blocks on all cores; every sum keeps the serial
    // order (rows ascending), so the clusters and centres are the same.
    constexpr std::int32_t kBlock = 2048;
    const std::int32_t blocks = (n + kBlock - 1) / kBlock;
    std::vector<std::int32_t> changes(uz(blocks));
    std::vector<char> moved(uz(nc) + 1);
    TarrayDD sums(nc + 1, d + 1);
    for (;;) {
        // Distances only to the centres that moved (all of them at the
        // first pass, a centre at the origin included).
        for (std::int32_t b = 1; b <= nc; ++b) {
            bool m = passes == 0;
            for (std::int32_t j = 1; j <= d && !m; ++j)
                m = z[b][j] != previous[b][j];
            moved[uz(b)] = m ? 1 : 0;
        }
        base::parallelFor(blocks, [&](std::int32_t block) {
            const std::int32_t first = block * kBlock + 1, last = std::min(n, first + kBlock - 1);
            for (std::int32_t b = 1; b <= nc; ++b) {
                if (!moved[uz(b)])
                    continue;
                const double* zb = z.row(b);
                double* db = dist.row(b);
                for (std::int32_t i = first; i <= last; ++i) {
                    const double* x = arr.row(i);
                    double s = 0;
                    for (std::int32_t j = 1; j <= d; ++j)
                        s += (x[j] - zb[j]) * (x[j] - zb[j]);
                    db[i] = s;
                }
            }
            std::int32_t changed = 0;
            for (std::int32_t i = first; i <= last; ++i) {
                double best = 1e40;
                std::int32_t which = 0;
                for (std::int32_t b = 1; b <= nc; ++b)
                    if (dist[b][i] < best) {
                        best = dist[b][i];
                        which = b;
                    }
                if (which != r.c[uz(i)])
                    ++changed;
                r.c[uz(i)] = which;
            }
            changes[uz(block)] = changed;
        });
        previous = z;
        std::int32_t changed = 0;
        for (const std::int32_t c : changes)
            changed += c;
        // New centres; an emptied cluster keeps its centre. Each column's
        // sums on one core, rows ascending.
        sums.fill(0.0);
        std::fill(count.begin(), count.end(), 0);
        for (std::int32_t i = 1; i <= n; ++i)
            ++count[uz(r.c[uz(i)])];
        base::parallelFor(d, [&](std::int32_t j0) {
            const std::int32_t j = j0 + 1;
            for (std::int32_t i = 1; i <= n; ++i)
                sums[r.c[uz(i)]][j] += arr[i][j];
        });
        for (std::int32_t b = 1; b <= nc; ++b)
            if (count[uz(b)] > 0)
                for (std::int32_t j = 1; j <= d; ++j)
                    z[b][j] = sums[b][j] / count[uz(b)];
        ++passes;
        base::step(progress, passes, kMaxPasses);
        if (changed == 0 || nc == 1 || passes >= kMaxPasses)
            break;
    }
    r.passes = passes;
    std::vector<double> mean(uz(d) + 1, 0.0);
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= d; ++j)
            mean[uz(j)] += arr[i][j];
    for (std::int32_t j = 1; j <= d; ++j)
        mean[uz(j)] /= n;
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t b = r.c[uz(i)];
        for (std::int32_t j = 1; j <= d; ++j) {
            r.wgss += (arr[i][j] - z[b][j]) * (arr[i][j] - z[b][j]);
            r.totss += (arr[i][j] - mean[uz(j)]) * (arr[i][j] - mean[uz(j)]);
        }
    }
    return r;
}

std::pair<std::string, std::string> ratioTexts(const Result& r, std::int32_t nc)
{
    if (nc == 1)
        return {"0", "0"};
    if (r.wgss == 0)
        return {"inf", "100"};
    return {numlib::num((r.totss - r.wgss) / r.wgss, 5), numlib::num((r.totss - r.wgss) * 100 / r.totss, 5)};
}

} // namespace multivariate::kmeans
