/*
 * Computes indicator values for every group and species and tests them by shuffling the group
 * labels over the rows. compute stops at the first refusal from check, then takes the observed
 * figures from the group sums. The shuffled labelings go through the same groupsums, totalsOf and
 * indicatorOf, so observed and permuted values are built alike. Labels are drawn serially and
 * evaluated in parallel, and the hits of all slices are added before the p values are formed.
 */
#include "multivariate/indval.h"

#include "base/messages.h"
#include "base/parallel.h"
#include "multivariate/distperm.h"
#include "numlib/cellchecks.h"
#include "numlib/teststat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace multivariate::indval {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Sums and presence counts per group of one assignment of rows to groups,
// into S and P (allocated by the caller, [group][species]).
void groupsums(const Input& in, const TarrayDD& present, const TarrayI& labels, TarrayDD& S, TarrayDD& P)
{
    // The tables are reused from one labeling to the next, so they are cleared first.
    for (std::int32_t k = 1; k <= in.g; ++k) {
        std::fill_n(S[k].data(), in.N + 1, 0.0);
        std::fill_n(P[k].data(), in.N + 1, 0.0);
    }
    for (std::int32_t i = 1; i <= in.n; ++i) {
        // The label is used directly as a row of S and P, which is why check must have accepted
        // the input.
        const std::int32_t k = labels[static_cast<std::size_t>(i)];
        double* s = S[k].data();
        double* q = P[k].data();
        const double* x = in.x[i].data();
        const double* pr = present[i].data();
        for (std::int32_t j = 1; j <= in.N; ++j) {
            s[j] += x[j];
            q[j] += pr[j];
        }
    }
}

} // namespace

std::string check(const Input& in)
{
    if (in.n < 6)
        return kTooFewRows;
    if (in.g < 2)
        return base::kTwoGroupsRequired;
    // Labels outside 1..g are refused because compute indexes its group tables with them.
    for (std::int32_t i = 1; i <= in.n; ++i)
        if (in.labels[static_cast<std::size_t>(i)] < 1 || in.labels[static_cast<std::size_t>(i)] > in.g)
            return distperm::kMissingGroup;
    if (numlib::anymissing(in.x, in.n, in.N))
        return base::kMissingNotSupported;
    return {};
}

// There are N times g tests: p = 0.001 with 10 species and 3 groups becomes 0.03. NaN is returned
// explicitly, because std::min(1.0, NaN) would give 1.
double bonferroni(double p, std::int32_t N, std::int32_t g)
{
    return std::isnan(p) ? p : std::min(1.0, p * N * g);
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    r.error = check(in);
    if (!r.error.empty())
        return r;
    const std::int32_t n = in.n, N = in.N, g = in.g;
    std::vector<double> nk(static_cast<std::size_t>(g) + 1, 0.0);
    for (std::int32_t i = 1; i <= n; ++i)
        ++nk[static_cast<std::size_t>(in.labels[static_cast<std::size_t>(i)])];
    // Presence depends on the data alone, so one table serves every shuffle.
    TarrayDD present(n + 1, N + 1);
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= N; ++j)
            present[i][j] = in.x[i][j] > 0 ? 1.0 : 0.0;

    // The group means' totals of the sums S into T; 0 for an absent species.
    const auto totalsOf = [&](const TarrayDD& S, std::vector<double>& T) {
        // Means are added rather than raw sums, so a large group does not weigh more than a small
        // one.
        std::fill(T.begin(), T.end(), 0.0);
        for (std::int32_t k = 1; k <= g; ++k)
            for (std::int32_t j = 1; j <= N; ++j)
                T[static_cast<std::size_t>(j)] += S[k][j] / nk[static_cast<std::size_t>(k)];
    };
    const auto indicatorOf = [&](const TarrayDD& S, const TarrayDD& P, const std::vector<double>& T, std::int32_t k,
                                 std::int32_t j) {
        const double nkk = nk[static_cast<std::size_t>(k)];
        // With group means 6 and 2 the total is 8 and the first group's specificity 0.75; if the
        // species occurs in 4 of that group's 5 rows, fidelity is 0.8 and the value 60.
        return S[k][j] / nkk / T[static_cast<std::size_t>(j)] * (P[k][j] / nkk) * 100;
    };
    TarrayDD S(g + 1, N + 1), P(g + 1, N + 1);
    std::vector<double> T(static_cast<std::size_t>(N) + 1, 0.0);
    const auto totals = [&] { totalsOf(S, T); };
    const auto indicator = [&](std::int32_t k, std::int32_t j) { return indicatorOf(S, P, T, k, j); };

    r.A = TarrayDD(g + 1, N + 1);
    r.B = TarrayDD(g + 1, N + 1);
    r.IV = TarrayDD(g + 1, N + 1);
    r.p = TarrayDD(g + 1, N + 1);
    // A copy, since the shuffles below rearrange it.
    TarrayI labels(in.labels.begin(), in.labels.begin() + n + 1);
    groupsums(in, present, labels, S, P);
    totals();
    std::vector<bool> absent(static_cast<std::size_t>(N) + 1);
    // With abundances of zero or more, a zero total means an all-zero column. Shuffling cannot
    // change that, so the flag also holds for every permutation.
    for (std::int32_t j = 1; j <= N; ++j)
        absent[static_cast<std::size_t>(j)] = T[static_cast<std::size_t>(j)] == 0;
    for (std::int32_t k = 1; k <= g; ++k)
        for (std::int32_t j = 1; j <= N; ++j) {
            const double nkk = nk[static_cast<std::size_t>(k)];
            // Specificity would be 0/0 here, while fidelity is plainly 0.
            if (absent[static_cast<std::size_t>(j)]) {
                r.A[k][j] = r.IV[k][j] = r.p[k][j] = kNaN;
                r.B[k][j] = 0;
                continue;
            }
            r.A[k][j] = S[k][j] / nkk / T[static_cast<std::size_t>(j)];
            r.B[k][j] = P[k][j] / nkk;
            r.IV[k][j] = indicator(k, j);
        }

    // The shuffles drawn in the serial order, a batch at a time; each fixed
    // slice of a batch counts its own hits on some core. The counts are whole
    // numbers, so their sums do not depend on the order.
    const std::int32_t perms = options.permutations;
    constexpr std::int32_t batch = 256, slices = 16;
    std::vector<TarrayI> drawn(static_cast<std::size_t>(std::min(batch, std::max(perms, 0))));
    // Each slice writes to its own table, so the parallel tasks need no lock.
    std::vector<TarrayDD> sliceCounts(slices, TarrayDD(g + 1, N + 1));
    distperm::Progress steps(progress, perms);
    for (std::int32_t first = 0; first < perms; first += batch) {
        // The last batch may be short: 9999 permutations make 39 batches of 256 and one of 15.
        const std::int32_t m = std::min(batch, perms - first);
        // Only this serial loop shuffles, so the sequence of labelings does not depend on how the
        // slices are scheduled. Each shuffle starts from the previous one, and a copy is kept for
        // the slices.
        for (std::int32_t b = 0; b < m; ++b) {
            distperm::fisheryates(labels, n);
            drawn[static_cast<std::size_t>(b)] = labels;
        }
        base::parallelFor(slices, [&](std::int32_t slice) {
            TarrayDD Sl(g + 1, N + 1), Pl(g + 1, N + 1);
            std::vector<double> Tl(static_cast<std::size_t>(N) + 1, 0.0);
            TarrayDD& counts = sliceCounts[static_cast<std::size_t>(slice)];
            // The integer bounds of neighbouring slices meet, so each labeling is counted once.
            // With m = 15, slice 0 runs from 0 to 0 and is empty, and slice 1 takes labeling 0.
            for (std::int32_t b = slice * m / slices; b < (slice + 1) * m / slices; ++b) {
                groupsums(in, present, drawn[static_cast<std::size_t>(b)], Sl, Pl);
                totalsOf(Sl, Tl);
                for (std::int32_t k = 1; k <= g; ++k)
                    for (std::int32_t j = 1; j <= N; ++j)
                        if (!absent[static_cast<std::size_t>(j)] &&
                            distperm::atleast(indicatorOf(Sl, Pl, Tl, k, j), r.IV[k][j]))
                            counts[k][j] += 1;
            }
        });
        // Progress is reported after the parallel part, from the calling thread.
        for (std::int32_t b = 0; b < m; ++b)
            steps.step();
    }
    TarrayDD counts(g + 1, N + 1);
    for (const TarrayDD& c : sliceCounts)
        for (std::int32_t k = 1; k <= g; ++k)
            for (std::int32_t j = 1; j <= N; ++j)
                counts[k][j] += c[k][j];
    // Absent species keep the NaN set above.
    for (std::int32_t k = 1; k <= g; ++k)
        for (std::int32_t j = 1; j <= N; ++j)
            if (!absent[static_cast<std::size_t>(j)])
                r.p[k][j] = numlib::montecarlop(static_cast<std::int64_t>(counts[k][j]), perms);
    return r;
}

} // namespace multivariate::indval
