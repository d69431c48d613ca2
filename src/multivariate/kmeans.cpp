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

namespace {

// Four doubles side by side; each operation rounds each element as the
// scalar operation does (no fused multiply-add).
using Four = double __attribute__((vector_size(32)));

// The centres side by side for the distances: zt[(j - 1) lanes + b - 1] is
// z[b][j], the lanes past nc filled with 0.
struct Lanes {
    std::int32_t nc = 0, d = 0, lanes = 0;
    std::vector<double> zt;
};

void laycentres(const TarrayDD& z, std::int32_t nc, std::int32_t d, Lanes& l)
{
    l.nc = nc;
    l.d = d;
    l.lanes = (nc + 3) / 4 * 4;
    l.zt.assign(static_cast<std::size_t>(l.lanes) * static_cast<std::size_t>(d), 0.0);
    for (std::int32_t b = 1; b <= nc; ++b)
        for (std::int32_t j = 1; j <= d; ++j)
            l.zt[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(l.lanes) +
                 static_cast<std::size_t>(b - 1)] = z[b][j];
}

// The squared distances of x[1..d] to the G lane groups of centres from
// group g0 on, each summed over the columns in order.
template <int G>
[[gnu::always_inline]] inline void groupdistances(const double* x, const Lanes& l, std::int32_t g0, double* out)
{
    Four s[G] = {};
    const double* zj = l.zt.data() + 4 * g0;
    for (std::int32_t j = 1; j <= l.d; ++j, zj += l.lanes) {
        const Four v = {x[j], x[j], x[j], x[j]};
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) {
            Four c;
            __builtin_memcpy(&c, zj + 4 * g, sizeof c);
            const Four e = v - c;
            s[g] += e * e;
        }
    }
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g)
        __builtin_memcpy(out + 4 * (g0 + g), &s[g], sizeof s[g]);
}

// The squared distances of x[1..d] to every centre, out[b - 1] for centre
// b; four centres to a lane group, up to four groups at once.
[[gnu::always_inline]] inline void centredistances(const double* x, const Lanes& l, double* out)
{
    const std::int32_t groups = l.lanes / 4;
    std::int32_t g0 = 0;
    for (; g0 + 4 <= groups; g0 += 4)
        groupdistances<4>(x, l, g0, out);
    switch (groups - g0) {
    case 3:
        groupdistances<3>(x, l, g0, out);
        break;
    case 2:
        groupdistances<2>(x, l, g0, out);
        break;
    case 1:
        groupdistances<1>(x, l, g0, out);
        break;
    default:
        break;
    }
}

// Assigns rows first..last to their nearest centres (the first of equals;
// 0 when no distance is below 1e40) and returns how many changed; with
// `sums`, adds each row to its cluster's sums and count, row by row.
[[gnu::always_inline]] inline std::int32_t assignrows(const TarrayDD& arr, const Lanes& l, std::int32_t first,
                                                      std::int32_t last, std::vector<std::int32_t>& c, TarrayDD* sums,
                                                      std::vector<std::int32_t>& count)
{
    std::vector<double> dist(static_cast<std::size_t>(l.lanes));
    std::int32_t changed = 0;
    for (std::int32_t i = first; i <= last; ++i) {
        const double* x = arr.row(i);
        centredistances(x, l, dist.data());
        double best = 1e40;
        std::int32_t which = 0;
        for (std::int32_t b = 1; b <= l.nc; ++b)
            if (dist[static_cast<std::size_t>(b - 1)] < best) {
                best = dist[static_cast<std::size_t>(b - 1)];
                which = b;
            }
        if (which != c[at(i)])
            ++changed;
        c[at(i)] = which;
        if (sums) {
            ++count[at(which)];
            double* sb = sums->row(which);
            for (std::int32_t j = 1; j <= l.d; ++j)
                sb[j] += x[j];
        }
    }
    return changed;
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx"))) std::int32_t assignrowsavx(const TarrayDD& arr, const Lanes& l, std::int32_t first,
                                                          std::int32_t last, std::vector<std::int32_t>& c,
                                                          TarrayDD* sums, std::vector<std::int32_t>& count)
{
    return assignrows(arr, l, first, last, c, sums, count);
}
const bool g_hasAvx = __builtin_cpu_supports("avx");
#endif

std::int32_t assign(const TarrayDD& arr, const Lanes& l, std::int32_t first, std::int32_t last,
                    std::vector<std::int32_t>& c, TarrayDD* sums, std::vector<std::int32_t>& count)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (g_hasAvx)
        return assignrowsavx(arr, l, first, last, c, sums, count);
#endif
    return assignrows(arr, l, first, last, c, sums, count);
}

} // namespace

Result lloyd(const TarrayDD& arr, std::int32_t n, std::int32_t d, const std::vector<std::int32_t>& initial,
             const base::ProgressCallback& progress)
{
    const auto nc = static_cast<std::int32_t>(initial.size()) - 1;
    Result r;
    r.c.assign(at(n) + 1, 0);
    TarrayDD z(nc + 1, d + 1);
    for (std::int32_t l = 1; l <= nc; ++l)
        for (std::int32_t j = 1; j <= d; ++j)
            z[l][j] = arr[initial[at(l)]][j];
    std::vector<std::int32_t> count(at(nc) + 1);
    std::int32_t passes = 0;
    // Rows are assigned in blocks on all cores, each distance summed over
    // the columns in order, so the clusters and centres are the same; the
    // clusters' sums follow in row order. On one thread a row is added to its
    // cluster's sums as it is assigned, in the same order.
    constexpr std::int32_t kBlock = 2048;
    const std::int32_t blocks = (n + kBlock - 1) / kBlock;
    const bool serial = base::parallelThreads() <= 1 || blocks <= 1;
    std::vector<std::int32_t> changes(at(blocks));
    TarrayDD sums(nc + 1, d + 1);
    Lanes lanes;
    for (;;) {
        laycentres(z, nc, d, lanes);
        sums.fill(0.0);
        std::fill(count.begin(), count.end(), 0);
        std::int32_t changed = 0;
        if (serial) {
            changed = assign(arr, lanes, 1, n, r.c, &sums, count);
        } else {
            base::parallelFor(blocks, [&](std::int32_t block) {
                const std::int32_t first = block * kBlock + 1, last = std::min(n, first + kBlock - 1);
                std::vector<std::int32_t> unused;
                changes[at(block)] = assign(arr, lanes, first, last, r.c, nullptr, unused);
            });
            for (const std::int32_t c : changes)
                changed += c;
            for (std::int32_t i = 1; i <= n; ++i) {
                const std::int32_t b = r.c[at(i)];
                ++count[at(b)];
                const double* x = arr.row(i);
                double* sb = sums.row(b);
                for (std::int32_t j = 1; j <= d; ++j)
                    sb[j] += x[j];
            }
        }
        // New centres; an emptied cluster keeps its centre.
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
