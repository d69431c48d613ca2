/*
 * Turns quadrat counts into dispersion statistics and an HTML text of them. The calls build on
 * each other: check must accept the counts, indices fills a Result with sums, two flags and the
 * closed-form statistics, permutation adds its p to that same Result, and report prints it. The
 * flags steer the later steps, so a total too small or too large yields NA. Slot 0 of the input
 * array is unused.
 */
#include "geometry/quadratcount.h"

#include "base/format.h"
#include "base/messages.h"
#include "numlib/distrib.h"
#include "numlib/random.h"
#include "numlib/specfun.h"
#include "numlib/teststat.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace geometry::quadratcount {

namespace {

std::string value(double x, bool defined)
{
    return defined ? base::formatGeneral(x, 6) : std::string("NA");
}

} // namespace

// The caller keeps N away from 0 and 1, where the divisor is 0. Counts 1, 2, 3 give n = 3, N = 6,
// Q = 14 and 3 * 8 / 30 = 0.8.
double morisita(double n, double N, double Q)
{
    return n * (Q - N) / (N * N - N);
}

std::string check(const TarrayE& values)
{
    if (values.size() < 4)
        return kAtLeastThree;
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i] < 0)
            return base::kNegativeNotSupported;
    return {};
}

Result indices(const TarrayE& values)
{
    Result r;
    r.n = static_cast<std::int32_t>(values.size()) - 1;
    for (std::int32_t i = 1; i <= r.n; ++i) {
        r.N += values[i];
        r.Q += values[i] * values[i];
    }
    r.defined = r.N > 1;
    // N = 1.5 is defined, but its whole part of 1 would give the replicates a zero divisor, hence
    // a separate flag.
    r.permuted = std::trunc(r.N) > 1 && r.N <= kMaxPermuted;
    if (!r.defined)
        return r;
    const double n = r.n, N = r.N;
    r.Id = morisita(n, N, r.Q);
    // This is the variance of the counts over their mean: 1, 2, 3 give (0.8 * 5 + 3 - 6) / 2 =
    // 0.5.
    r.F = (r.Id * (N - 1) + n - N) / (n - 1);
    const double df1 = n - 1, df2 = 99999;
    if (r.F == 0) {
        r.prandom = 0; // the limit of the two-sided p
    } else {
        // Each tail from its own incomplete beta: taking one as 1 minus the other
        // loses every p below about 1e-16 to 0.
        const double upper = numlib::incbeta(df2 / 2, df1 / 2, df2 / (df2 + df1 * r.F));
        const double lower = numlib::incbeta(df1 / 2, df2 / 2, df1 * r.F / (df1 * r.F + df2));
        r.prandom = std::min(1.0, 2 * std::min(upper, lower));
    }
    std::int32_t err = 0;
    // Both limits solve the formula for F for Id, with a chi-square quantile in place of F * (n -
    // 1).
    r.Mu = (numlib::chi2quantile(n - 1, 0.975, err) - n + N) / (N - 1);
    r.Mc = (numlib::chi2quantile(n - 1, 0.025, err) - n + N) / (N - 1);
    const double Id = r.Id, Mu = r.Mu, Mc = r.Mc;
    // Id = 1 maps to 0, Id nearing Mc to 0.5, and Id = n, where one quadrat holds everything, to
    // 1; below 1, Mu and 0 play the same parts for -0.5 and -1. With Mc = 1.5, Id = 1.25 gives 0.5
    // * 0.25 / 0.5 = 0.25.
    if (Id > Mc && Mc > 1)
        r.Ip = 0.5 + 0.5 * (Id - Mc) / (n - Mc);
    else if (Mc > Id && Id >= 1)
        r.Ip = 0.5 * (Id - 1) / (Mc - 1);
    else if (1 > Id && Id > Mu)
        r.Ip = -0.5 * (Id - 1) / (Mu - 1);
    else if (1 > Mu && Mu > Id)
        r.Ip = -0.5 + 0.5 * (Id - Mu) / Mu;
    else
        r.Ip = 0;
    return r;
}

bool permutation(Result& r, std::int32_t replicates, const base::ProgressCallback& progress)
{
    if (!r.permuted)
        return true;
    const std::int64_t total = static_cast<std::int64_t>(std::trunc(r.N));
    const double Nr = static_cast<double>(total);
    std::vector<std::int64_t> counts(static_cast<std::size_t>(r.n));
    numlib::PlatformStream stream;
    std::int32_t count = 0;
    std::int64_t drawn = 0; // since the last poll
    for (std::int32_t rep = 1; rep <= replicates; ++rep) {
        std::fill(counts.begin(), counts.end(), 0);
        for (std::int64_t k = 0; k < total; ++k)
            ++counts[static_cast<std::size_t>(stream.random(r.n))];
        double Q = 0;
        for (const std::int64_t c : counts)
            Q += static_cast<double>(c) * static_cast<double>(c);
        // Ties count: a replicate as far from 1 as the observed index is as extreme.
        if (numlib::atleast(std::abs(morisita(r.n, Nr, Q) - 1), std::abs(r.Id - 1)))
            ++count;
        drawn += total;
        // Counting draws keeps cancelling responsive for large totals: 200,000 individuals are
        // polled every 5 replicates.
        if (rep % 100 == 0 || drawn >= 1000000) {
            drawn = 0;
            if (!base::reportProgress(progress, rep, replicates))
                return false;
        }
    }
    r.ppermut = numlib::montecarlop(count, replicates);
    return true;
}

std::string report(const Result& r)
{
    std::string s;
    auto line = [&s](const char* label, const std::string& v, const char* after) {
        s += label;
        s += "<ind x=\"150\">";
        s += v;
        s += after;
    };
    line("<b>Morisita index:</b>", value(r.Id, r.defined), "<br>");
    line("<b><i>F</i>:</b>", value(r.F, r.defined), "<br>");
    line("<b><i>p</i> (random):</b>", value(r.prandom, r.defined), "<br>");
    // Only a total above the limit gets the note; one too small shows a bare NA.
    line("<b><i>p</i> (permut):</b>",
         value(r.ppermut, r.defined && r.permuted) + (r.N > kMaxPermuted ? kTooManyToPermute : ""), "<br><br>");
    line("<b>Uniform index:</b>", value(r.Mu, r.defined), "<br>");
    line("<b>Clumped index:</b>", value(r.Mc, r.defined), "<br>");
    line("<b>Standardized Morisita:</b>", value(r.Ip, r.defined), "<br>");
    return s;
}

} // namespace geometry::quadratcount
