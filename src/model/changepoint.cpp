/*
 * Samples where the mean level of one or more columns changes along the rows, by a Markov chain
 * over sets of boundaries. computechangepoint refuses bad input, fills gaps and standardises the
 * columns; a step may then move, add or remove a boundary or change a column's noise, and states
 * after the burn-in are counted. The flat arrays d and m hold column after column from index 0,
 * whereas the tables count from 1. A partition ascends from 0 to the row count, with k inner
 * boundaries between.
 */
#include "model/changepoint.h"

#include "base/platformrandom.h"
#include "base/refusals.h"
#include "numlib/random.h"

#include <algorithm>
#include <cmath>

namespace model::changepoint {

// Here M counts the rows and N the columns, the reverse of computechangepoint. A column without
// any value is left as it is.
void interimpute(TarrayDD& a, std::int32_t M, std::int32_t N)
{
    for (std::int32_t c = 1; c <= N; ++c) {
        std::int32_t first = 1;
        while (first <= M && a[first][c] == MISSING)
            ++first;
        if (first > M)
            continue;
        for (std::int32_t r = 1; r < first; ++r)
            a[r][c] = a[first][c];
        std::int32_t last = M;
        while (a[last][c] == MISSING)
            --last;
        for (std::int32_t r = last + 1; r <= M; ++r)
            a[r][c] = a[last][c];
        // Between first and last, a gap is filled by a straight line: 2 in row 3 and 8 in row 6
        // give 4 and 6 in between. The search for t needs no bound because row last holds a value.
        for (std::int32_t u0 = first + 1; u0 < last; ++u0) {
            if (a[u0][c] != MISSING)
                continue;
            std::int32_t t = u0;
            while (a[t][c] == MISSING)
                ++t;
            const double lo = a[u0 - 1][c], hi = a[t][c];
            for (std::int32_t u = u0; u < t; ++u)
                a[u][c] = lo + (hi - lo) * (u - u0 + 1) / (t - u0 + 1);
            u0 = t;
        }
    }
}

double nanmean(const std::vector<double>& x, std::int32_t nstart, std::int32_t n)
{
    double s = 0;
    std::int32_t c = 0;
    for (std::int32_t i = nstart; i < nstart + n; ++i)
        if (x[i] != MISSING) {
            s += x[i];
            ++c;
        }
    return c > 0 ? s / c : MISSING;
}

void Offset_nanstd(const std::vector<double>& x, std::int32_t nstart, std::int32_t n, double& mu, double& sigma)
{
    mu = nanmean(x, nstart, n);
    if (mu == MISSING) {
        sigma = MISSING;
        return;
    }
    double se = 0, se2 = 0;
    std::int32_t c = 0;
    for (std::int32_t i = nstart; i < nstart + n; ++i)
        if (x[i] != MISSING) {
            const double e = x[i] - mu;
            se += e;
            se2 += e * e;
            ++c;
        }
    // The se term takes out what rounding left in the mean. One value alone gives 0 / 0, so sigma
    // is then NaN and not MISSING.
    sigma = std::sqrt((se2 - se * se / c) / (c - 1));
}

double log_likelihood(const std::vector<double>& d, const std::vector<double>& m, const std::vector<double>& s,
                      std::int32_t rows, std::int32_t columns)
{
    double ll = 0;
    for (std::int32_t c = 0; c < columns; ++c) {
        const std::size_t base = static_cast<std::size_t>(c) * rows;
        double sum = 0;
        for (std::int32_t r = 0; r < rows; ++r) {
            const double e = (d[base + r] - m[base + r]) / s[c];
            sum += e * e;
        }
        ll -= 0.5 * sum;
    }
    return ll;
}

void update_model(const TarrayI& bnd, std::int32_t np, std::int32_t rows, std::int32_t columns,
                  const std::vector<double>& d, std::vector<double>& m)
{
    for (std::int32_t c = 0; c < columns; ++c) {
        const std::int32_t base = c * rows;
        for (std::int32_t j = 0; j <= np; ++j) {
            const std::int32_t from = bnd[j], length = bnd[j + 1] - bnd[j];
            double mu, sigma;
            Offset_nanstd(d, base + from, length, mu, sigma);
            // The level is drawn around the segment's mean with its standard error, 0.4 for sigma
            // 0.8 and four rows, so two calls with the same partition give different models. A
            // one-row segment yields NaN here, and accept then turns the proposal down.
            const double value = mu + numlib::randomnormal() * sigma / std::sqrt(static_cast<double>(length));
            std::fill(m.begin() + base + from, m.begin() + base + from + length, value);
        }
    }
}

double lqxz(const std::vector<double>& d, const TarrayI& partition, std::int32_t pick, std::int32_t rows,
            std::int32_t columns)
{
    double term = 0;
    bool any = false;
    for (std::int32_t c = 0; c < columns; ++c) {
        const std::int32_t base = c * rows;
        const std::int32_t from = partition[pick], length = partition[pick + 1] - partition[pick];
        double mu, sigma;
        Offset_nanstd(d, base + from, length, mu, sigma);
        if (mu == MISSING || sigma == MISSING)
            continue;
        sigma += 1e-15;
        const auto [lo, hi] = std::minmax_element(d.begin() + base, d.begin() + base + rows);
        const double z = (d[base + from] - mu) / sigma;
        term += -std::log(sigma * std::sqrt(6.283185307)) - z * z / 2 + std::log(*hi - *lo + 1e-15);
        any = true;
    }
    return any ? term : MISSING;
}

std::int32_t unique_uints(TarrayI& a, std::int32_t np)
{
    // Entries past the returned count are leftovers and must not be read. 0, 7, 7, 20 returns 3,
    // and callers subtract the two ends to get k = 1.
    std::sort(a.begin(), a.begin() + np);
    return static_cast<std::int32_t>(std::unique(a.begin(), a.begin() + np) - a.begin());
}

double noisedelta(std::int32_t N, double snew, double sold, double llnew, double ll)
{
    return N * std::log(snew / sold) + llnew - ll;
}

Result computechangepoint(const TarrayDD& values, std::int32_t N, std::int32_t M, const Options& o,
                          const base::ProgressCallback& progress)
{
    Result r;
    r.error = kSimulations.refusal(o.nsims);
    if (r.error.empty())
        r.error = kMaxChangePoints.refusal(o.kmax);
    for (std::int32_t c = 1; c <= M && r.error.empty(); ++c) {
        bool any = false;
        for (std::int32_t p = 1; p <= N && !any; ++p)
            any = values[p][c] != MISSING;
        if (!any)
            r.error = base::kNoValidData + std::to_string(c);
    }
    if (!r.error.empty())
        return r;
    r.N = N;
    r.M = M;
    r.nsims = o.nsims;
    r.values = values;
    interimpute(r.values, N, M);
    // Inner boundaries are distinct places from 1 to N - 1, so there can be at most N - 1; a kmax
    // below 1 asks for that limit.
    const std::int32_t kmax = o.kmax >= 1 ? std::min(o.kmax, N - 1) : N - 1;
    r.d.assign(static_cast<std::size_t>(N) * M, 0.0);
    for (std::int32_t c = 0; c < M; ++c)
        for (std::int32_t p = 0; p < N; ++p)
            r.d[static_cast<std::size_t>(c) * N + p] = r.values[p + 1][c + 1];
    r.colmeans.assign(M + 1, 0.0);
    r.colstd.assign(M + 1, 0.0);
    for (std::int32_t c = 0; c < M; ++c) {
        double mu, sigma;
        Offset_nanstd(r.d, c * N, N, mu, sigma);
        r.colmeans[c + 1] = mu;
        r.colstd[c + 1] = sigma;
        for (std::int32_t p = 0; p < N; ++p) {
            double& v = r.d[static_cast<std::size_t>(c) * N + p];
            v = sigma > 0 ? (v - mu) / sigma : v - mu;
        }
    }
    std::vector<double> s(M, 1.0), s2(M, 1.0), m(static_cast<std::size_t>(N) * M, 0.0);
    double step = (N - 1) / 2.0;
    base::PlatformRandom& random = base::platformRandom();
    // Room for the four boundaries of the start also when there is one row.
    const std::int32_t room = std::max(N + 2, 4);
    TarrayI partition(room, 0), proposal(room, 0);
    partition[0] = 0;
    // Two random boundaries start the chain; equal ones, or one at 0, merge. With N = 20 the
    // places 9 and 9 leave 0, 9, 20 and k = 1.
    partition[1] = static_cast<std::int32_t>((N - 1) * random.randomReal());
    partition[2] = static_cast<std::int32_t>((N - 1) * random.randomReal());
    partition[3] = N;
    std::int32_t k = unique_uints(partition, 4) - 2;
    double ll = log_likelihood(r.d, m, s, N, M);
    r.histogram.assign(N + 1, 0);
    r.meanmodel = TarrayDD(M + 1, N + 1);
    r.history.assign(o.nsims / 10 + 10, 0.0);
    // A delta of NaN compares false, so such a proposal is rejected.
    auto accept = [](double delta, double r2) { return std::exp(delta) > r2; };

    for (std::int32_t i = 0; i < o.nsims; ++i) {
        if (i % 1000 == 0)
            base::step(progress, i, o.nsims);
        // r1 chooses the kind of step and r2 decides on acceptance. With k = 0 the first branch
        // cannot run, and its share of r1 falls to the noise step.
        const double r1 = random.randomReal();
        const double r2 = random.randomReal();
        if (r1 < 0.3 && k > 0) {
            std::copy(partition.begin(), partition.begin() + k + 2, proposal.begin());
            const std::int32_t j = static_cast<std::int32_t>(k * random.randomReal()) + 1;
            const std::int32_t lo = partition[j - 1], hi = partition[j + 1], old = partition[j];
            // A uniform place strictly between the neighbours: lo 10, hi 15 and a draw of 0.6 give
            // 2 + 11 = 13.
            const std::int32_t u = static_cast<std::int32_t>(random.randomReal() * (hi - lo - 1)) + lo + 1;
            const double z = numlib::randomnormal();
            const auto n = static_cast<std::int32_t>(std::trunc(z * step + old));
            // The normal candidate n wins if it is closer to the old place than u, strictly
            // between the neighbours and not the old place itself. With old 20, u 26 and n 18 the
            // boundary goes to 18.
            const std::int32_t pos = (std::abs(n - old) < std::abs(u - old) && lo < n && n < hi && n != old) ? n : u;
            proposal[j] = pos;
            update_model(proposal, k, N, M, r.d, m);
            const double ll2 = log_likelihood(r.d, m, s, N, M);
            if (accept(ll2 - ll, r2)) {
                // The spread follows the last accepted jump. Should that be 0, n equals old and
                // the next move falls back on u.
                step = std::abs(pos - old) * 2.9;
                ll = ll2;
                std::swap(partition, proposal);
            }
        } else if (r1 < 0.5) {
            s2 = s;
            const auto v = static_cast<std::int32_t>(M * random.randomReal());
            s2[v] = random.randomReal();
            const double ll2 = log_likelihood(r.d, m, s2, N, M);
            if (accept(noisedelta(N, s2[v], s[v], ll2, ll), r2)) {
                s = s2;
                ll = ll2;
            }
        } else if (r1 < 0.75) {
            if (k < kmax) {
                std::copy(partition.begin(), partition.begin() + k + 2, proposal.begin());
                const auto pick = static_cast<std::int32_t>((k + 1) * random.randomReal());
                const std::int32_t lo = partition[pick], hi = partition[pick + 1];
                // Written behind the last entry and sorted in by unique_uints. In a one-row
                // segment, such as 4 to 5, it lands on 5, is merged, and k2 equals k.
                proposal[k + 2] = static_cast<std::int32_t>(random.randomReal() * (hi - lo - 1)) + lo + 1;
                const std::int32_t k2 = unique_uints(proposal, k + 3) - 2;
                update_model(proposal, k2, N, M, r.d, m);
                const double q = lqxz(r.d, proposal, pick, N, M);
                const double ll2 = log_likelihood(r.d, m, s, N, M);
                // q enters with a minus here and a plus when removing, since the two steps undo
                // each other.
                if (accept(-q + ll2 - ll, r2)) {
                    k = k2;
                    ll = ll2;
                    std::swap(partition, proposal);
                }
            }
        } else if (k > 0) {
            std::copy(partition.begin(), partition.begin() + k + 2, proposal.begin());
            const std::int32_t pick = static_cast<std::int32_t>(k * random.randomReal()) + 1;
            // Copying the right neighbour over the boundary makes a duplicate for unique_uints to
            // drop: 0, 5, 9, 20 with pick 1 becomes 0, 9, 20.
            proposal[pick] = proposal[pick + 1];
            const std::int32_t k2 = unique_uints(proposal, k + 2) - 2;
            update_model(proposal, k2, N, M, r.d, m);
            const double ll2 = log_likelihood(r.d, m, s, N, M);
            const double q = lqxz(r.d, partition, pick, N, M);
            if (accept(q + ll2 - ll, r2)) {
                k = k2;
                ll = ll2;
                std::swap(partition, proposal);
            }
        }
        // After the burn-in a step counts whether its proposal was accepted or not, so a state
        // weighs as much as the time the chain stays in it.
        if (i >= r.burnin) {
            for (std::int32_t b = 1; b <= k; ++b)
                ++r.histogram[partition[b]];
            for (std::int32_t c = 0; c < M; ++c)
                for (std::int32_t j = 0; j <= k; ++j) {
                    double mu, sigma;
                    // Adds the plain segment means of the standardised data, not the random levels
                    // in m.
                    Offset_nanstd(r.d, c * N + partition[j], partition[j + 1] - partition[j], mu, sigma);
                    for (std::int32_t p = partition[j]; p < partition[j + 1]; ++p)
                        r.meanmodel[c + 1][p + 1] += mu;
                }
            ++r.nupdated;
            r.avchp += k;
        }
        if (i % 10 == 0)
            r.history[++r.nhistory] = ll;
    }
    // With no step past the burn-in the sums stay zero and the division is skipped.
    if (r.nupdated > 0) {
        for (std::int32_t c = 1; c <= M; ++c)
            for (std::int32_t p = 1; p <= N; ++p)
                r.meanmodel[c][p] /= r.nupdated;
        r.avchp /= r.nupdated;
    }
    r.history.resize(r.nhistory + 1);
    return r;
}

} // namespace model::changepoint
