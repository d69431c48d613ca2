#include "multivariate/kmedoids.h"

#include "base/parallel.h"

#include <vector>

namespace multivariate::kmedoids {

namespace {

std::size_t uz(std::int32_t i)
{
    return static_cast<std::size_t>(i);
}

constexpr double kNone = 2147483647.0; // second-nearest distance with one medoid

} // namespace

Result pam(const TarrayDD& cmat, std::int32_t m, std::int32_t nc, const base::ProgressCallback& progress)
{
    Result r;
    r.mm.assign(uz(nc) + 1, 0);
    std::vector<char> medoid(uz(m) + 1, 0);
    std::vector<double> D(uz(m) + 1, 0.0), E(uz(m) + 1, 0.0);

    // BUILD: the row with the smallest sum of distances, then the rows that
    // lower the total deviation most.
    std::int32_t first = 1;
    double best = 0;
    for (std::int32_t i = 1; i <= m; ++i) {
        double sum = 0;
        for (std::int32_t j = 1; j <= m; ++j)
            if (j != i)
                sum += cmat[j][i];
        if (i == 1 || sum < best) {
            best = sum;
            first = i;
        }
    }
    medoid[uz(first)] = 1;
    r.mm[1] = first;
    for (std::int32_t j = 1; j <= m; ++j)
        D[uz(j)] = j == first ? 0.0 : cmat[first][j];
    for (std::int32_t slot = 2; slot <= nc; ++slot) {
        std::int32_t chosen = 0;
        double g0 = 0;
        for (std::int32_t i = 1; i <= m; ++i) {
            if (medoid[uz(i)])
                continue;
            double g = 0;
            for (std::int32_t j = 1; j <= m; ++j)
                if (!medoid[uz(j)] && j != i)
                    g += std::min(0.0, cmat[j][i] - D[uz(j)]);
            if (chosen == 0 || g < g0) {
                g0 = g;
                chosen = i;
            }
        }
        if (chosen == 0)
            break;
        medoid[uz(chosen)] = 1;
        r.mm[uz(slot)] = chosen;
        for (std::int32_t j = 1; j <= m; ++j)
            if (!medoid[uz(j)])
                D[uz(j)] = std::min(D[uz(j)], cmat[j][chosen]);
        D[uz(chosen)] = 0;
    }

    // SWAP.
    TarrayDD ct;
    for (std::int32_t pass = 1; pass <= kMaxSwapPasses; ++pass) {
        base::step(progress, pass, kMaxSwapPasses);
        for (std::int32_t j = 1; j <= m; ++j) {
            double d1 = kNone, d2 = kNone;
            for (std::int32_t k = 1; k <= nc; ++k) {
                const double v = cmat[j][r.mm[uz(k)]];
                if (v < d1) {
                    d2 = d1;
                    d1 = v;
                } else if (v < d2) {
                    d2 = v;
                }
            }
            D[uz(j)] = medoid[uz(j)] ? 0.0 : d1;
            E[uz(j)] = d2;
        }
        // The change of every exchange, computed in parallel over the rows;
        // the best is then taken in the serial scan order (slots first).
        std::vector<double> change(uz(nc) * uz(m), 0.0);
        if (ct.empty()) {
            // Columns of cmat as rows, for the scans over j below.
            ct.setlength(m + 1, m + 1);
            for (std::int32_t j = 1; j <= m; ++j)
                for (std::int32_t i = 1; i <= m; ++i)
                    ct[i][j] = cmat[j][i];
        }
        base::parallelFor(m, [&](std::int32_t h0) {
            const std::int32_t h = h0 + 1;
            if (medoid[uz(h)])
                return;
            const double* toh = ct.row(h);
            for (std::int32_t k = 1; k <= nc; ++k) {
                const std::int32_t i = r.mm[uz(k)];
                const double* toi = ct.row(i);
                double t = 0;
                for (std::int32_t j = 1; j <= m; ++j) {
                    if (medoid[uz(j)] && j != i)
                        continue;
                    const double dj = D[uz(j)], dji = toi[j], djh = toh[j];
                    if (dji > dj)
                        t += djh < dj ? djh - dj : 0.0;
                    else
                        t += djh < E[uz(j)] ? djh - dj : E[uz(j)] - dj;
                }
                change[uz(k - 1) * uz(m) + uz(h - 1)] = t;
            }
        });
        double tmin = 0;
        std::int32_t bestSlot = 0, bestRow = 0;
        for (std::int32_t k = 1; k <= nc; ++k)
            for (std::int32_t h = 1; h <= m; ++h) {
                const double t = change[uz(k - 1) * uz(m) + uz(h - 1)];
                if (!medoid[uz(h)] && t < tmin) {
                    tmin = t;
                    bestSlot = k;
                    bestRow = h;
                }
            }
        if (bestSlot == 0)
            break;
        medoid[uz(r.mm[uz(bestSlot)])] = 0;
        medoid[uz(bestRow)] = 1;
        r.mm[uz(bestSlot)] = bestRow;
        ++r.swaps;
    }

    r.clustering.assign(uz(m) + 1, 0);
    for (std::int32_t j = 1; j <= m; ++j) {
        double nearest = 0;
        for (std::int32_t k = 1; k <= nc; ++k) {
            const double v = cmat[j][r.mm[uz(k)]];
            if (k == 1 || v < nearest) {
                nearest = v;
                r.clustering[uz(j)] = k;
            }
        }
        r.totdev += nearest;
    }
    return r;
}

} // namespace multivariate::kmedoids
