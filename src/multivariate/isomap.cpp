/*
 * Places rows in two dimensions using distances measured along a neighbour graph. compute checks
 * the input, fills the index distances, links near rows, lengthens those links into shortest
 * paths, then centres the squared paths and takes the two leading eigenvectors. One matrix is
 * overwritten from graph to centring, so these steps must keep their order; plotted scales the
 * stored vectors afterwards.
 */
#include "multivariate/isomap.h"

#include "multivariate/pco.h"
#include "multivariate/routineerror.h"
#include "numlib/indexdist.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace multivariate::isomap {

namespace {
// Infinity plus a finite length stays infinity, so an exact comparison still finds unreachable
// pairs after the path search.
constexpr double kNoLink = std::numeric_limits<double>::infinity();
}

// Integer division: 100 rows give 51, 101 to 200 rows give 50, and 201 rows give 21.
std::int32_t proposek(std::int32_t n)
{
    if (n > 200)
        return n / 10 + 1;
    if (n > 100)
        return 50;
    return n / 2 + 1;
}

TarrayDD neighbourgraph(const TarrayDD& dist, std::int32_t n, std::int32_t k)
{
    TarrayDD g(n + 1, n + 1);
    for (std::int32_t i = 1; i <= n; ++i) {
        double* row = g.row(i);
        for (std::int32_t j = 1; j <= n; ++j)
            row[j] = i == j ? 0.0 : kNoLink;
    }
    std::vector<char> marked(n + 1);
    for (std::int32_t p = 1; p <= n; ++p) {
        std::fill(marked.begin(), marked.end(), 0);
        const double* dp = dist.row(p);
        // Each step takes the nearest unmarked row. With k above n - 1 the rows run out, found
        // stays 0 and the search for p ends early.
        for (std::int32_t step = 0; step < k; ++step) {
            double best = kNoLink;
            std::int32_t found = 0;
            for (std::int32_t q = 1; q <= n; ++q)
                if (q != p && !marked[q] && dp[q] < best) {
                    best = dp[q];
                    found = q;
                }
            if (found == 0)
                break;
            g[p][found] = best;
            // Written both ways, so a row chosen by many others can end up with more than k links.
            g[found][p] = best;
            marked[found] = 1;
        }
    }
    return g;
}

void shortestpaths(TarrayDD& g, std::int32_t n, const base::ProgressCallback& progress)
{
    for (std::int32_t m = 1; m <= n; ++m) {
        const double* gm = g.row(m);
        for (std::int32_t i = 1; i <= n; ++i) {
            double* gi = g.row(i);
            // When i equals m this is the diagonal 0, so row m does not change while gm reads it.
            // For i = 1 and m = 2, links 1-2 of 2 and 2-3 of 3 give the pair 1-3 the length 5.
            const double gim = gi[m];
            if (gim == kNoLink)
                continue;
            // A missing link is +infinity, so the sum never wins.
            for (std::int32_t j = 1; j <= n; ++j) {
                const double via = gim + gm[j];
                if (gi[j] > via)
                    gi[j] = via;
            }
        }
        base::step(progress, m, n);
    }
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    const std::int32_t n = in.M;
    r.n = n;
    r.error = kNeighbours.refusal(options.k);
    if (!r.error.empty())
        return r;
    if (n < 2 || in.N < 2) {
        r.error = kTooSmall;
        return r;
    }
    if (n > kMaxRows) {
        r.error = kTooLarge;
        return r;
    }
    r.dist = TarrayDD(n + 1, n + 1);
    r.error = indexdistances(options.index, in.arr, n, in.N, in.datatypes, in.mixed, r.dist);
    if (!r.error.empty())
        return r;
    base::step(progress, 1, 100);

    TarrayDD g = neighbourgraph(r.dist, n, options.k);
    shortestpaths(g, n, base::progressShare(progress, 0.01, 0.5));
    for (std::int32_t i = 1; i <= n; ++i) {
        double* gi = g.row(i);
        for (std::int32_t j = 1; j <= n; ++j) {
            // Refused before the centring, where an infinite entry would spoil the row and column
            // means.
            if (gi[j] == kNoLink) {
                r.error = kNotConnected;
                return r;
            }
            // Classical scaling starts from minus half the squared distance: a path of 4 becomes
            // -8.
            gi[j] = -0.5 * gi[j] * gi[j];
        }
    }
    pco::transform(g, n);
    // All geodesic distances alike (identical rows): no axes.
    if (pco::allzero(g, n)) {
        r.error = pco::kAllZero;
        return r;
    }
    TarrayDD v;
    bool solved = false;
    const std::string unsolved =
        firstError([&] { solved = pco::eigenbysize(g, n, r.d, v, base::progressShare(progress, 0.5, 1.0)); });
    if (!solved) {
        // A solve that fails without a message is reported as the all-zero case.
        r.error = unsolved.empty() ? pco::kAllZero : unsolved;
        return r;
    }
    r.ordvecs = TarrayDD(n + 1, 3);
    for (std::int32_t i = 1; i <= n; ++i) {
        r.ordvecs[i][1] = v[i][1];
        r.ordvecs[i][2] = v[i][2];
    }
    return r;
}

double plotted(const Result& r, std::int32_t i, std::int32_t k)
{
    // An entry of 0.5 with eigenvalue 16 plots at 2. Needs a result without error, since ordvecs
    // is sized last.
    const double lambda = r.d[k];
    return r.ordvecs[i][k] * (lambda > 0 ? std::sqrt(lambda) : 0.0);
}

} // namespace multivariate::isomap
