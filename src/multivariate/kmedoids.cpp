/*
 * Clusters rows around medoids, which are rows themselves, from a distance matrix alone. A greedy
 * start fills the slots one by one, then each pass makes the single best exchange of a medoid for
 * another row until none lowers the total deviation or the pass limit is reached. The medoid flags
 * and the slot list r.mm must always agree; D and E, the nearest and second-nearest medoid
 * distances, are rebuilt from them at the start of each pass.
 */
#include "multivariate/kmedoids.h"

#include "base/index.h"
#include "base/parallel.h"

#include <vector>

namespace multivariate::kmedoids {

namespace {

using base::at;

constexpr double kNone = 2147483647.0; // second-nearest distance with one medoid

} // namespace

// Needs nc from 1 to m and a full symmetric matrix with a zero diagonal, since entries are read
// from both triangles.
Result pam(const TarrayDD& cmat, std::int32_t m, std::int32_t nc, const base::ProgressCallback& progress)
{
    Result r;
    r.mm.assign(at(nc) + 1, 0);
    std::vector<char> medoid(at(m) + 1, 0);
    std::vector<double> D(at(m) + 1, 0.0), E(at(m) + 1, 0.0);

    // BUILD: the row with the smallest sum of distances, then the rows that
    // lower the total deviation most.
    std::int32_t first = 1;
    double best = 0;
    for (std::int32_t i = 1; i <= m; ++i) {
        double sum = 0;
        for (std::int32_t j = 1; j <= m; ++j)
            if (j != i)
                sum += cmat[j][i];
        // The first row sets the starting value; on ties the lowest row stays.
        if (i == 1 || sum < best) {
            best = sum;
            first = i;
        }
    }
    medoid[at(first)] = 1;
    r.mm[1] = first;
    for (std::int32_t j = 1; j <= m; ++j)
        D[at(j)] = j == first ? 0.0 : cmat[first][j];
    for (std::int32_t slot = 2; slot <= nc; ++slot) {
        std::int32_t chosen = 0;
        // The first candidate is taken whatever its g, so a slot is filled even when no row brings
        // a gain, as with identical rows.
        double g0 = 0;
        for (std::int32_t i = 1; i <= m; ++i) {
            if (medoid[at(i)])
                continue;
            double g = 0;
            // A row at 5 from its nearest medoid and 3 from the candidate adds -2; at 7 from the
            // candidate it adds 0.
            for (std::int32_t j = 1; j <= m; ++j)
                if (!medoid[at(j)] && j != i)
                    g += std::min(0.0, cmat[j][i] - D[at(j)]);
            if (chosen == 0 || g < g0) {
                g0 = g;
                chosen = i;
            }
        }
        if (chosen == 0)
            break;
        medoid[at(chosen)] = 1;
        r.mm[at(slot)] = chosen;
        // A new medoid can only shorten these distances, so one comparison keeps D current.
        for (std::int32_t j = 1; j <= m; ++j)
            if (!medoid[at(j)])
                D[at(j)] = std::min(D[at(j)], cmat[j][chosen]);
        D[at(chosen)] = 0;
    }

    // SWAP.
    TarrayDD ct;
    for (std::int32_t pass = 1; pass <= kMaxSwapPasses; ++pass) {
        base::step(progress, pass, kMaxSwapPasses);
        for (std::int32_t j = 1; j <= m; ++j) {
            // Distances 4, 2, 7 leave d1 = 2 and d2 = 4. A tie for nearest makes both equal, so
            // losing one of the two medoids costs that row nothing.
            double d1 = kNone, d2 = kNone;
            for (std::int32_t k = 1; k <= nc; ++k) {
                const double v = cmat[j][r.mm[at(k)]];
                if (v < d1) {
                    d2 = d1;
                    d1 = v;
                } else if (v < d2) {
                    d2 = v;
                }
            }
            D[at(j)] = medoid[at(j)] ? 0.0 : d1;
            // Kept for medoids too: it is where a medoid's own row would go if it lost its slot.
            E[at(j)] = d2;
        }
        // The change of every exchange, computed in parallel over the rows;
        // the best is then taken in the serial scan order (slots first).
        std::vector<double> change(at(nc) * at(m), 0.0);
        // Built once, as cmat does not change between passes.
        if (ct.empty()) {
            // Columns of cmat as rows, for the scans over j below.
            ct.setlength(m + 1, m + 1);
            for (std::int32_t j = 1; j <= m; ++j)
                for (std::int32_t i = 1; i <= m; ++i)
                    ct[i][j] = cmat[j][i];
        }
        // Each h writes only its own entries of change and otherwise reads shared data, so the
        // threads need no lock.
        base::parallelFor(m, [&](std::int32_t h0) {
            const std::int32_t h = h0 + 1;
            if (medoid[at(h)])
                return;
            const double* toh = ct.row(h);
            for (std::int32_t k = 1; k <= nc; ++k) {
                const std::int32_t i = r.mm[at(k)];
                const double* toi = ct.row(i);
                double t = 0;
                for (std::int32_t j = 1; j <= m; ++j) {
                    // The other medoids stay at distance 0; only the one being removed has to find
                    // a new place.
                    if (medoid[at(j)] && j != i)
                        continue;
                    const double dj = D[at(j)], dji = toi[j], djh = toh[j];
                    // If i is not the nearest medoid, the row moves only to a closer h. Otherwise
                    // it goes to h or its second choice: with dj = 2 and E = 5, djh = 3 adds 1 and
                    // djh = 9 adds 3.
                    if (dji > dj)
                        t += djh < dj ? djh - dj : 0.0;
                    else
                        t += djh < E[at(j)] ? djh - dj : E[at(j)] - dj;
                }
                change[at(k - 1) * at(m) + at(h - 1)] = t;
            }
        });
        // Starting at 0 with a strict comparison accepts only exchanges that lower the total, so
        // equal solutions cannot alternate.
        double tmin = 0;
        std::int32_t bestSlot = 0, bestRow = 0;
        for (std::int32_t k = 1; k <= nc; ++k)
            for (std::int32_t h = 1; h <= m; ++h) {
                const double t = change[at(k - 1) * at(m) + at(h - 1)];
                if (!medoid[at(h)] && t < tmin) {
                    tmin = t;
                    bestSlot = k;
                    bestRow = h;
                }
            }
        if (bestSlot == 0)
            break;
        // The old medoid's flag is cleared while its slot still names it; the next lines overwrite
        // that slot.
        medoid[at(r.mm[at(bestSlot)])] = 0;
        medoid[at(bestRow)] = 1;
        r.mm[at(bestSlot)] = bestRow;
        ++r.swaps;
    }

    // Holds slot numbers, not medoid rows; r.mm translates them. On ties the lower slot wins.
    r.clustering.assign(at(m) + 1, 0);
    for (std::int32_t j = 1; j <= m; ++j) {
        // Measured again from the final medoids, because D predates the last exchange when the
        // pass limit ends the loop.
        double nearest = 0;
        for (std::int32_t k = 1; k <= nc; ++k) {
            const double v = cmat[j][r.mm[at(k)]];
            if (k == 1 || v < nearest) {
                nearest = v;
                r.clustering[at(j)] = k;
            }
        }
        r.totdev += nearest;
    }
    return r;
}

} // namespace multivariate::kmedoids
