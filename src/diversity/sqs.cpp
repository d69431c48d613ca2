/*
 * Estimates the richness of each sample at a fixed coverage. compute() checks the options and
 * takes the columns in order: prepare() reduces a column to counts and shifted frequencies, and
 * subsample() draws individuals from them until the quorum is reached, trial after trial. A sample
 * without a usable coverage is kept as NaN and passed over, while other refusals end the loop with
 * the samples reached so far.
 */
#include "diversity/sqs.h"

#include "diversity/counts.h"

#include "base/platformrandom.h"

#include <cmath>
#include <limits>

namespace diversity::sqs {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

Sample prepare(const TarrayE& vec, std::int32_t nall, const Options& options)
{
    Sample s;
    double xmax = -1.0;
    for (std::int32_t i = 1; i <= nall; ++i) {
        const double v = vec[static_cast<std::size_t>(i)];
        // Written as a negation so that NaN is dropped as well. A cell of 0.7 is skipped, and one
        // of 2.9 counts as 2.
        if (v == MISSING || !(v >= 1.0))
            continue;
        // A taxon is counted only with at least one whole individual.
        const double x = std::trunc(v);
        // The index is taken before the count is appended. Among equal counts the first stays
        // dominant.
        if (x > xmax) {
            xmax = x;
            s.dominant = static_cast<std::int32_t>(s.x.size());
        }
        s.x.push_back(x);
        s.N += x;
        s.f1 += x == 1.0;
        s.f2 += x == 2.0;
    }
    // With the option off D stays 0 and dominant goes back to -1, so later steps need to test
    // dominant alone.
    if (options.ignoreDominant && s.dominant >= 0)
        s.D = s.x[static_cast<std::size_t>(s.dominant)];
    else
        s.dominant = -1;
    const double rest = s.N - s.D;
    // Either the column has no individuals or the dominant taxon left out was its only one.
    // compute() recognises the NaN, and p stays empty.
    if (rest == 0.0) {
        s.u = s.sqs = kNaN;
        return s;
    }
    // A dominant taxon left out of the coverage is no singleton of it either
    // (all singletons would otherwise give a coverage below zero).
    const double f1 = s.f1 - (s.dominant >= 0 && s.D == 1.0 ? 1.0 : 0.0);
    s.u = 1.0 - f1 / rest;
    const double S = static_cast<double>(s.x.size());
    // Each count is lowered by the same amount, using the full s.f1 and not the corrected f1
    // above. Counts 5, 2, 1, 1 are lowered by 2.5 / 4 = 0.625, and 5 becomes 4.375 / 9, about
    // 0.486.
    for (double x : s.x)
        s.p.push_back((x - (s.f1 + s.f2 / 2.0) / S) / rest);
    return s;
}

double subsample(const Sample& s, const Options& options, const base::ProgressCallback& progress)
{
    base::PlatformRandom& rng = base::platformRandom();
    const auto N = static_cast<std::int32_t>(s.N);
    std::vector<std::int32_t> urn(static_cast<std::size_t>(N));
    std::vector<char> seen(s.x.size());
    double logSum = 0.0;
    std::int32_t v = 0;
    const double q = options.quorum;
    for (std::int32_t t = 1; t <= options.trials; ++t) {
        std::size_t k = 0;
        // One entry per individual holds its taxon: counts 3 and 1 give 0, 0, 0, 1. Drawing
        // overwrites the urn, so each trial refills it.
        for (std::size_t i = 0; i < s.x.size(); ++i)
            for (double b = 0; b < s.x[i]; ++b)
                urn[k++] = static_cast<std::int32_t>(i);
        std::fill(seen.begin(), seen.end(), 0);
        std::int32_t left = N;
        double C = 0.0, r = 0.0;
        while (q > C && left > 0) {
            const std::int32_t d = rng.random(left);
            const std::int32_t i = urn[static_cast<std::size_t>(d)];
            // The last remaining entry fills the gap, so the drawn individual cannot come up again
            // and nothing has to be shifted.
            urn[static_cast<std::size_t>(d)] = urn[static_cast<std::size_t>(left) - 1];
            --left;
            if (seen[static_cast<std::size_t>(i)])
                continue;
            const double pi = s.p[static_cast<std::size_t>(i)];
            const bool adds = i != s.dominant && !(options.ignoreSingletons && s.x[static_cast<std::size_t>(i)] <= 1.0);
            if (adds)
                C += pi;
            seen[static_cast<std::size_t>(i)] = 1;
            // Taxa that leave the quorum unreached count in full; the one that reaches it counts
            // only with probability pi.
            if (q > C)
                r += 1.0;
            else if (rng.randomReal() <= pi)
                r += 1.0;
        }
        if (r > 0.0) {
            logSum += std::log(r);
            ++v;
        }
        base::step(progress, t, options.trials);
    }
    if (v == 0)
        return 0.0;
    // The geometric mean of the trials that found a taxon, scaled by their share: a mean of 8 from
    // 900 of 1000 trials gives 7.2.
    return std::exp(logSum / v) * v / options.trials;
}

Result compute(const std::vector<TarrayE>& columns, const std::vector<std::int32_t>& lengths, const Options& options,
               const base::ProgressCallback& progress)
{
    Result r;
    if (r.error = kQuorum.refusal(options.quorum); !r.error.empty())
        return r;
    if (r.error = kTrials.refusal(options.trials); !r.error.empty())
        return r;
    const auto n = static_cast<std::int64_t>(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        Sample s = prepare(columns[c], lengths[c], options);
        // The urn holds every individual: a larger sample is refused before it.
        if (s.N > kMaxIndividuals) {
            s.sqs = kNaN;
            r.samples.push_back(std::move(s));
            r.error = kTooManyIndividuals;
            return r;
        }
        if (std::isnan(s.u)) {
            r.samples.push_back(std::move(s));
            continue;
        }
        if (s.u == 0.0) {
            s.sqs = kNaN;
            r.samples.push_back(std::move(s));
            r.error = kAllSingletons;
            return r;
        }
        double P = 0.0;
        for (double pi : s.p)
            P += pi;
        // The drawn coverage cannot exceed the sum of all frequencies, so a quorum above that sum
        // is refused before any trial.
        if (options.quorum > P || options.quorum >= s.N) {
            s.sqs = kNaN;
            r.samples.push_back(std::move(s));
            r.error = kTooLarge;
            return r;
        }
        const auto share = base::progressShare(progress, static_cast<double>(c) / n, static_cast<double>(c + 1) / n);
        s.sqs = subsample(s, options, share);
        r.samples.push_back(std::move(s));
    }
    return r;
}

} // namespace diversity::sqs
