#include "multivariate/kmeans.h"

#include "base/index.h"
#include "base/parallel.h"
#include "multivariate/constrained.h"
#include "numlib/descstat.h"
#include "numlib/reportwriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace multivariate::kmeans {

using base::at;

std::string fillMissing(TarrayDD& arr, std::int32_t n, std::int32_t d, const StringList& colnames)
{
    for (std::int32_t j = 1; j <= d; ++j) {
        const numlib::PresentSum s = numlib::columnsum(arr, n, j);
        if (s.count == 0)
            return "No valid data in column " + constrained::nameOf(colnames, j);
        if (s.count == n)
            continue;
        const double mean = s.sum / s.count;
        for (std::int32_t i = 1; i <= n; ++i)
            if (arr[i][j] == MISSING)
                arr[i][j] = mean;
    }
    return {};
}

std::vector<std::int32_t> initialRows(const TarrayDD& arr, std::int32_t n, std::int32_t d, std::int32_t nc,
                                      base::PlatformRandom& rng)
{
    // The centres chosen so far, rows 1..l - 1; a draw is compared with those
    // alone, so a row of zeros can be a centre like any other.
    TarrayDD z(nc + 1, d + 1);
    std::vector<std::int32_t> rows(at(nc) + 1, 0);
    for (std::int32_t l = 1; l <= nc; ++l) {
        std::int32_t r = 0;
        for (std::int32_t draw = 1; draw <= kMaxDraws; ++draw) {
            r = 1 + rng.random(n);
            if (nc == 1)
                break;
            double nearest = std::numeric_limits<double>::infinity();
            for (std::int32_t c = 1; c < l; ++c) {
                double s = 0;
                for (std::int32_t j = 1; j <= d; ++j)
                    s += (arr[r][j] - z[c][j]) * (arr[r][j] - z[c][j]);
                nearest = std::min(nearest, std::sqrt(s));
            }
            if (nearest != 0)
                break;
        }
        rows[at(l)] = r;
        for (std::int32_t j = 1; j <= d; ++j)
            z[l][j] = arr[r][j];
    }
    return rows;
}

std::int32_t distinctRows(const TarrayDD& arr, std::int32_t n, std::int32_t d)
{
    std::vector<std::vector<double>> rows;
    rows.reserve(at(n));
    for (std::int32_t i = 1; i <= n; ++i)
        rows.emplace_back(arr.row(i) + 1, arr.row(i) + 1 + d);
    std::sort(rows.begin(), rows.end());
    return static_cast<std::int32_t>(std::unique(rows.begin(), rows.end()) - rows.begin());
}

Result lloyd(const TarrayDD& arr, std::int32_t n, std::int32_t d, const std::vector<std::int32_t>& initial,
             const base::ProgressCallback& progress)
{
    const auto nc = static_cast<std::int32_t>(initial.size()) - 1;
    Result r;
    r.c.assign(at(n) + 1, 0);
    TarrayDD z(nc + 1, d + 1), previous(nc + 1, d + 1), dist(nc + 1, n + 1);
    for (std::int32_t l = 1; l <= nc; ++l)
        for (std::int32_t j = 1; j <= d; ++j)
            z[l][j] = arr[initial[at(l)]][j];
    std::vector<std::int32_t> count(at(nc) + 1);
    std::int32_t passes = 0;
    // Rows are assigned in blocks on all cores, each distance summed over
    // the columns in order, so the clusters and centres are the same.
    constexpr std::int32_t kBlock = 2048;
    const std::int32_t blocks = (n + kBlock - 1) / kBlock;
    std::vector<std::int32_t> changes(at(blocks));
    std::vector<char> moved(at(nc) + 1);
    TarrayDD sums(nc + 1, d + 1);
    for (;;) {
        // Distances only to the centres that moved (all of them at the
        // first pass, a centre at the origin included).
        for (std::int32_t b = 1; b <= nc; ++b) {
            bool m = passes == 0;
            for (std::int32_t j = 1; j <= d && !m; ++j)
                m = z[b][j] != previous[b][j];
            moved[at(b)] = m ? 1 : 0;
        }
        std::vector<std::int32_t> movers;
        for (std::int32_t b = 1; b <= nc; ++b)
            if (moved[at(b)])
                movers.push_back(b);
        base::parallelFor(blocks, [&](std::int32_t block) {
            const std::int32_t first = block * kBlock + 1, last = std::min(n, first + kBlock - 1);
            // Four centres at a time, each sum over the columns in order.
            std::size_t q = 0;
            for (; q + 4 <= movers.size(); q += 4) {
                const std::int32_t b0 = movers[q], b1 = movers[q + 1], b2 = movers[q + 2], b3 = movers[q + 3];
                const double *z0 = z.row(b0), *z1 = z.row(b1), *z2 = z.row(b2), *z3 = z.row(b3);
                for (std::int32_t i = first; i <= last; ++i) {
                    const double* x = arr.row(i);
                    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
                    for (std::int32_t j = 1; j <= d; ++j) {
                        s0 += (x[j] - z0[j]) * (x[j] - z0[j]);
                        s1 += (x[j] - z1[j]) * (x[j] - z1[j]);
                        s2 += (x[j] - z2[j]) * (x[j] - z2[j]);
                        s3 += (x[j] - z3[j]) * (x[j] - z3[j]);
                    }
                    dist.row(b0)[i] = s0;
                    dist.row(b1)[i] = s1;
                    dist.row(b2)[i] = s2;
                    dist.row(b3)[i] = s3;
                }
            }
            for (; q < movers.size(); ++q) {
                const std::int32_t b = movers[q];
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
                if (which != r.c[at(i)])
                    ++changed;
                r.c[at(i)] = which;
            }
            changes[at(block)] = changed;
        });
        previous = z;
        std::int32_t changed = 0;
        for (const std::int32_t c : changes)
            changed += c;
        // New centres; an emptied cluster keeps its centre.
        sums.fill(0.0);
        std::fill(count.begin(), count.end(), 0);
        for (std::int32_t i = 1; i <= n; ++i) {
            const std::int32_t b = r.c[at(i)];
            ++count[at(b)];
            const double* x = arr.row(i);
            double* sb = sums.row(b);
            for (std::int32_t j = 1; j <= d; ++j)
                sb[j] += x[j];
        }
        for (std::int32_t b = 1; b <= nc; ++b)
            if (count[at(b)] > 0)
                for (std::int32_t j = 1; j <= d; ++j)
                    z[b][j] = sums[b][j] / count[at(b)];
        ++passes;
        base::step(progress, passes, kMaxPasses);
        if (changed == 0 || nc == 1 || passes >= kMaxPasses)
            break;
    }
    r.passes = passes;
    std::vector<double> mean(at(d) + 1, 0.0);
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= d; ++j)
            mean[at(j)] += arr[i][j];
    for (std::int32_t j = 1; j <= d; ++j)
        mean[at(j)] /= n;
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t b = r.c[at(i)];
        for (std::int32_t j = 1; j <= d; ++j) {
            r.wgss += (arr[i][j] - z[b][j]) * (arr[i][j] - z[b][j]);
            r.totss += (arr[i][j] - mean[at(j)]) * (arr[i][j] - mean[at(j)]);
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
