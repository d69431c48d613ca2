#include "multivariate/dbscan.h"

#include "numlib/descstat.h"

#include <algorithm>
#include <vector>

namespace multivariate::dbscan {

namespace {

std::size_t uz(std::int32_t i) { return static_cast<std::size_t>(i); }

void neighbours(const TarrayDD& cmat, std::int32_t m, std::int32_t p, double eps, std::vector<std::int32_t>& out)
{
    out.clear();
    for (std::int32_t q = 1; q <= m; ++q)
        if (cmat[p][q] <= eps)
            out.push_back(q);
}

} // namespace

Result compute(const TarrayDD& cmat, std::int32_t m, double eps, std::int32_t minPts,
               const base::ProgressCallback& progress)
{
    Result r;
    r.labels.assign(uz(m) + 1, 0);
    std::vector<std::int32_t> seeds, around;
    for (std::int32_t p = 1; p <= m; ++p) {
        base::step(progress, p, 2 * std::int64_t{m});
        if (r.labels[uz(p)] != 0)
            continue;
        neighbours(cmat, m, p, eps, seeds);
        if (static_cast<std::int32_t>(seeds.size()) < minPts) {
            r.labels[uz(p)] = -1;
            continue;
        }
        const std::int32_t c = ++r.clusters;
        r.labels[uz(p)] = c;
        // The seed list grows while it is walked.
        for (std::size_t s = 0; s < seeds.size(); ++s) {
            const std::int32_t q = seeds[s];
            if (r.labels[uz(q)] == -1) {
                r.labels[uz(q)] = c;
                continue;
            }
            if (r.labels[uz(q)] != 0)
                continue;
            r.labels[uz(q)] = c;
            neighbours(cmat, m, q, eps, around);
            if (static_cast<std::int32_t>(around.size()) >= minPts)
                seeds.insert(seeds.end(), around.begin(), around.end());
        }
    }
    r.noise = static_cast<std::int32_t>(std::count(r.labels.begin() + 1, r.labels.end(), -1));

    r.kdist.assign(uz(m) + 1, 0.0);
    const std::int32_t k = std::clamp(minPts - 1, 1, m);
    std::vector<double> row(uz(m));
    for (std::int32_t i = 1; i <= m; ++i) {
        base::step(progress, m + i, 2 * std::int64_t{m});
        for (std::int32_t j = 1; j <= m; ++j)
            row[uz(j - 1)] = cmat[i][j];
        std::nth_element(row.begin(), row.begin() + (k - 1), row.end());
        r.kdist[uz(i)] = row[uz(k - 1)];
    }
    numlib::heapsortvec(m, r.kdist);
    return r;
}

double maxdist(const TarrayDD& cmat, std::int32_t m)
{
    double big = -2147483647.0;
    for (std::int32_t i = 1; i <= m; ++i)
        for (std::int32_t j = 1; j <= m - 1; ++j)
            big = std::max(big, cmat[i][j]);
    return big;
}

std::int32_t proposeMinPts(std::int32_t m, std::int32_t n)
{
    return std::clamp(std::min(2 * n, m / 4), 3, std::max(3, m));
}

} // namespace multivariate::dbscan
