/*
 * Rarefies samples through tabulated log factorials, so that ratios of huge factorials become
 * differences of logarithms. The totals are checked first; then the positive counts are extracted
 * and one step is chosen from the largest total. All samples share that step, so point k means the
 * same subsample size in every column and samples differ just in how many points they have. At
 * each point the chances of missing each taxon come first, because the richness and its
 * conditional variance are both built on them.
 */
#include "diversity/rarefact.h"

#include "diversity/counts.h"

#include "numlib/numcore.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace diversity::rarefaction {

namespace {

// The counts of one sample: the positive truncated cells.
std::vector<std::int64_t> countsOf(const Input& input, std::int32_t i)
{
    std::vector<std::int64_t> counts;
    for (std::int32_t j = 1; j <= input.rows; ++j) {
        const double v = input.arr[j][i];
        if (v == MISSING)
            continue;
        // A cell of 2.7 counts as 2, while 0.6 or a negative value adds no taxon, so the length of
        // the list is the number of taxa present.
        const double t = std::trunc(v);
        if (t > 0.0)
            counts.push_back(static_cast<std::int64_t>(t));
    }
    return counts;
}

// ln k! = lngamma9(k + 1) for k = 0..N, and the logarithms built from it.
class LogFactorials {
public:
    explicit LogFactorials(std::int64_t N) : m_f(static_cast<std::size_t>(N) + 1)
    {
        for (std::int64_t k = 0; k <= N; ++k)
            m_f[static_cast<std::size_t>(k)] = numlib::lngamma9(static_cast<double>(k) + 1.0);
    }
    // ln(n! / (n - r)!)
    double lnPermute(std::int64_t n, std::int64_t r) const { return at(n) - at(n - r); }
    // ln C(n, k)
    double bico(std::int64_t n, std::int64_t k) const { return at(n) - at(k) - at(n - k); }

private:
    // Unchecked index: k must lie in 0..N, which is why compute compares the sizes before it asks
    // for a logarithm.
    double at(std::int64_t k) const { return m_f[static_cast<std::size_t>(k)]; }
    std::vector<double> m_f;
};

} // namespace

std::int32_t stepFor(std::int64_t nmax)
{
    // The limits are strict: a total of 1000 still gives step 1, while 1001 gives step 10 and so
    // 100 points.
    if (nmax > 1'000'000)
        return 10000;
    if (nmax > 100'000)
        return 1000;
    if (nmax > 10'000)
        return 100;
    if (nmax > 1000)
        return 10;
    return 1;
}

Result compute(const Input& input, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    r.M = input.M;
    // A total beyond what the log factorials can be held for is refused
    // before any count is converted or anything allocated.
    for (std::int32_t i = 1; i <= input.M; ++i) {
        double N = 0.0;
        for (std::int32_t j = 1; j <= input.rows; ++j) {
            const double v = input.arr[j][i];
            if (v != MISSING && v >= 1.0)
                N += std::trunc(v);
        }
        if (!(N <= kMaxIndividuals)) {
            r.error = kTooManyIndividuals;
            return r;
        }
    }
    std::vector<std::vector<std::int64_t>> samples;
    std::int64_t nmax = 0;
    for (std::int32_t i = 1; i <= input.M; ++i) {
        samples.push_back(countsOf(input, i));
        std::int64_t N = 0;
        for (std::int64_t c : samples.back())
            N += c;
        nmax = std::max(nmax, N);
    }
    r.step = options.stepByOne ? 1 : stepFor(nmax);
    // Whole division keeps the last size within the total: 2537 individuals at step 10 give 253
    // points, the last at n = 2521.
    r.P = static_cast<std::int32_t>(nmax / r.step);
    setlength(r.nv, r.P + 1);
    setlength(r.veclens, r.M + 1);
    for (TarrayDD* m : {&r.rfv, &r.sdv, &r.sdvopen, &r.hrfv, &r.drfv})
        m->setlength(r.P + 1, r.M + 1);
    for (std::int32_t k = 1; k <= r.P; ++k)
        r.nv[static_cast<std::size_t>(k)] = (k - 1) * r.step + 1;

    std::int64_t totalPoints = 0;
    for (const auto& counts : samples) {
        std::int64_t N = 0;
        for (std::int64_t c : counts)
            N += c;
        // The same division as for the points below, so that done ends exactly at this total.
        totalPoints += N / r.step;
    }
    std::int64_t done = 0;

    for (std::int32_t i = 1; i <= r.M; ++i) {
        const std::vector<std::int64_t>& c = samples[static_cast<std::size_t>(i) - 1];
        const auto S = static_cast<std::int64_t>(c.size());
        std::int64_t N = 0, largest = 0;
        for (std::int64_t v : c) {
            N += v;
            largest = std::max(largest, v);
        }
        // The frequency counts f_r of the counts that occur, r ascending.
        std::map<std::int64_t, double> f;
        for (std::int64_t v : c)
            f[v] += 1.0;
        const double f1 = f.contains(1) ? f[1] : 0.0;
        const double f2 = f.contains(2) ? f[2] : 0.0;
        // Chao-1 estimate of the taxa not seen, with a form that avoids dividing by zero when no
        // taxon has two individuals: f1 = 4, f2 = 2 gives 4; f1 = 3, f2 = 0 gives 3.
        const double a = f2 > 0.0 ? f1 * f1 / (2.0 * f2) : f1 * (f1 - 1.0) / (2.0 * (f2 + 1.0));
        const auto points = static_cast<std::int32_t>(N / r.step);
        r.veclens[static_cast<std::size_t>(i)] = points;
        // An empty sample, or one smaller than the shared step (7 individuals at step 10), keeps a
        // length of 0 and no curve.
        if (points == 0)
            continue;
        const LogFactorials lf(N);
        std::vector<double> q(static_cast<std::size_t>(S));

        for (std::int32_t k = 1; k <= points; ++k) {
            const std::int64_t n = static_cast<std::int64_t>(k - 1) * r.step + 1;
            const double L = lf.lnPermute(N, n);
            double es = 0.0;
            for (std::int64_t j = 0; j < S; ++j) {
                const std::int64_t rest = N - c[static_cast<std::size_t>(j)];
                // Chance that a subsample of n misses taxon j; it is 0 when the other taxa cannot
                // fill the subsample. Counts 3 and 1 with n = 2 give 0 and 0.5, so 1.5 taxa are
                // expected.
                const double qj = rest < n ? 0.0 : std::exp(lf.lnPermute(rest, n) - L);
                q[static_cast<std::size_t>(j)] = qj;
                es += 1.0 - qj;
            }
            r.rfv[k][i] = es;

            // Expected frequency counts; no taxon has more than `largest`.
            const double dn = static_cast<double>(n);
            const double lnall = lf.bico(N, n);
            double H = 0.0, D = 0.0;
            const std::int64_t top = std::min(n, largest);
            for (std::int64_t rr = 1; rr <= top; ++rr) {
                double Er = 0.0;
                for (std::int64_t j = 0; j < S; ++j) {
                    const std::int64_t Nj = c[static_cast<std::size_t>(j)];
                    // Impossible splits are skipped, which also keeps the table indices from going
                    // negative. Counts 3 and 1 with n = 2 give Er = 1 for rr = 1 and 0.5 for rr =
                    // 2, hence D = 0.75 and 1/D = 1.33.
                    if (Nj >= rr && N - Nj >= n - rr)
                        Er += std::exp(lf.bico(Nj, rr) + lf.bico(N - Nj, n - rr) - lnall);
                }
                const double share = static_cast<double>(rr) / dn;
                H -= Er * share * std::log(share);
                D += Er * share * share;
            }
            r.hrfv[k][i] = std::exp(H);
            r.drfv[k][i] = 1.0 / D;

            // Conditional variance over the pairs of taxa.
            double V = 0.0;
            for (std::int64_t j = 0; j < S; ++j) {
                const double qj = q[static_cast<std::size_t>(j)];
                V += qj * (1.0 - qj);
                const std::int64_t restj = N - c[static_cast<std::size_t>(j)];
                for (std::int64_t l = j + 1; l < S; ++l) {
                    const std::int64_t rest = restj - c[static_cast<std::size_t>(l)];
                    // When the remaining taxa cannot fill the subsample, the two cannot both be
                    // missed: the joint chance is 0, but the product below is still subtracted.
                    if (rest >= n)
                        V += 2.0 * std::exp(lf.lnPermute(rest, n) - L);
                    V -= 2.0 * qj * q[static_cast<std::size_t>(l)];
                }
            }
            // The threshold also catches a variance that rounding has pushed slightly below 0, as
            // can happen at n = N.
            r.sdv[k][i] = V < 1e-6 ? 0.0 : std::sqrt(V);

            // Unconditional variance with the Chao-1 term.
            double U = 0.0;
            // A single individual is one taxon for certain, so n = 1 keeps a deviation of 0. At n
            // = N the sum becomes S - S * S / (S + a), which stays above 0 while unseen taxa are
            // estimated.
            if (n > 1) {
                const double base = 1.0 - dn / static_cast<double>(N);
                for (const auto& [rr, fr] : f) {
                    const double t = 1.0 - numlib::intpower(base, rr);
                    U += t * t * fr;
                }
                U -= es * es / (static_cast<double>(S) + a);
            }
            r.sdvopen[k][i] = U < 1e-6 ? 0.0 : std::sqrt(U);
            base::step(progress, ++done, totalPoints);
        }
    }
    r.smallestindx = 2147483647;
    for (std::int32_t i = 1; i <= r.M; ++i)
        r.smallestindx = std::min(r.smallestindx, r.veclens[static_cast<std::size_t>(i)]);
    // Without samples the loop leaves its starting maximum, which is no usable point index.
    if (r.M == 0)
        r.smallestindx = 0;
    return r;
}

} // namespace diversity::rarefaction
