/*
 * Fits a constant plus sinusoidal partials to x-y pairs and prepares the labels, curve, spectrum
 * and residual table that the window shows. For given periods the model is linear in its
 * coefficients, so svdfit solves it directly; the periods themselves are found by brute force,
 * with search running svdfit over two grids of trial periods. The central routine, compute, checks
 * the options, settles the periods, makes the final fit and formats the results, and plot draws
 * from the stored result alone. Positions are first normalised so that the x range spans 0 to 2
 * pi. Arrays of points and coefficients are used from index 1.
 */
#include "model/sinusoidal.h"

#include "base/format.h"
#include "base/messages.h"
#include "base/parallel.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "numlib/linalg.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace model::sinusoidal {

namespace {

// The trial period j of the coarse scan: from R down in equal steps of frequency.
double coarsePeriod(double range, std::int32_t n, double j)
{
    // The frequency is (1 + (n/2 - 0.5) j / 1000) / R. With n = 10 and R = 9, j = 0 gives the
    // period 9, j = 500 gives 9 / 3.25 = 2.77 and j = 1000 would give 9 / 5.5 = 1.64. j is a
    // double so that search can also ask for neighbours of a trial.
    return range / ((n / 2.0 - 0.5) * j / kTrials + 1.0);
}

// The model's value as the sum of coefficient times basis value; a and p must come from the same
// phase and number of partials, or the terms do not match.
double fitted(const TarrayE& a, std::int32_t mma, const TarrayE& p)
{
    double s = 0.0;
    for (std::int32_t j = 1; j <= mma; ++j)
        s += a[j] * p[j];
    return s;
}

} // namespace

// Three partials take 7 coefficients when free and 4 otherwise. Workspaces are sized by this count
// and basis must fill exactly as many values.
std::int32_t coefficientCount(Phase phase, std::int32_t numharms)
{
    return phase == Phase::Free ? 2 * numharms + 1 : numharms + 1;
}

// Slot 0 stays 0 and is not used. A range of 12 gives 12, 6, 4, 3 and so on down to 1.5.
Periods startPeriods(double range)
{
    Periods pers{};
    for (std::int32_t m = 1; m <= kMaxPartials; ++m)
        pers[static_cast<std::size_t>(m)] = range / m;
    return pers;
}

void applyTyped(Periods& pers, const std::array<std::optional<double>, kMaxPartials + 1>& typed)
{
    // NaN fails the comparison with 0 and infinity fails isfinite, so neither can reach the
    // division by the period in basis.
    for (std::size_t k = 1; k <= kMaxPartials; ++k)
        if (typed[k] && *typed[k] > 0.0 && std::isfinite(*typed[k]))
            pers[k] = *typed[k];
}

void Workspace::size(std::int32_t n, std::int32_t mma)
{
    // The base arrays and these two must agree in size, so they are set together; the extra
    // element lets indices run from 1.
    SvdSpace::size(n, mma);
    p.assign(static_cast<std::size_t>(mma) + 1, 0.0);
    a.assign(static_cast<std::size_t>(mma) + 1, 0.0);
}

// The order written here, constant first and then partial by partial with cosine before sine, is
// the order of the coefficients, and compute relies on it when it reads them back.
void basis(Phase phase, double theta, std::int32_t numharms, const Periods& pers, double range, TarrayE& p)
{
    p[1] = 1.0;
    std::int32_t j = 2;
    for (std::int32_t k = 1; k <= numharms; ++k) {
        // Since theta is 2 pi (x - minx) / range, this equals 2 pi (x - minx) / period. At the
        // middle of the range theta is pi, and a period of half the range gives phi = 2 pi, one
        // full turn.
        const double phi = theta / (pers[static_cast<std::size_t>(k)] / range);
        switch (phase) {
        case Phase::Free:
            p[j++] = std::cos(phi);
            p[j++] = std::sin(phi);
            break;
        case Phase::Cosines:
            p[j++] = std::cos(phi);
            break;
        case Phase::Sines:
            p[j++] = std::sin(phi);
            break;
        }
    }
}

// Fills the design matrix row by row, solves for the coefficients and then passes over the points
// again for the sums of squares. The workspace must have been sized for this n and coefficient
// count; its inputs are refilled on entry, so one workspace serves many trials. On failure the
// statistics keep their zeros and only the flag counts.
FitStats svdfit(const TarrayE& theta, const TarrayE& y, std::int32_t n, Phase phase, std::int32_t numharms,
                const Periods& pers, double range, Workspace& work, bool quiet)
{
    FitStats f;
    const std::int32_t mma = coefficientCount(phase, numharms);
    for (std::int32_t i = 1; i <= n; ++i) {
        basis(phase, theta[i], numharms, pers, range, work.p);
        auto row = work.u[i];
        for (std::int32_t j = 1; j <= mma; ++j)
            row[j] = work.p[j];
        work.b[i] = y[i];
    }
    if (!curvefit::svdsolve(work.u, work.w, work.v, work.b, n, mma, work.a, quiet)) {
        f.failed = true;
        return f;
    }
    for (std::int32_t i = 1; i <= n; ++i) {
        basis(phase, theta[i], numharms, pers, range, work.p);
        const double r = y[i] - fitted(work.a, mma, work.p);
        f.chisq += r * r;
        // The total is taken about the fitted offset a[1], not the mean of y, so R^2 and F are
        // relative to that offset.
        f.sst += (y[i] - work.a[1]) * (y[i] - work.a[1]);
    }
    // With n = 20, 3 coefficients, a total of 100 and a residual of 15, F = (85 / 2) / (15 / 17) =
    // 48.2 and R^2 = 0.85. The test avoids dividing by zero degrees of freedom.
    f.F = n - mma > 0 ? ((f.sst - f.chisq) / (mma - 1)) / (f.chisq / (n - mma)) : 0.0;
    f.r2 = 1.0 - f.chisq / f.sst;
    return f;
}

namespace {

// Maps the smallest x to 0 and the largest to 2 pi; it divides by the range, so the x must not all
// be equal.
TarrayE thetaOf(const Data& data)
{
    const curvefit::Pairs& p = data.pairs;
    TarrayE theta(static_cast<std::size_t>(p.n) + 1, 0.0);
    for (std::int32_t i = 1; i <= p.n; ++i)
        theta[i] = (p.x[i] - p.minx) * kTwoPi / data.range();
    return theta;
}

// Residual sums of squares of `count` trial periods of partial harm, the
// trials spread over the cores in slices with their own work arrays; a
// failed decomposition gives +infinity.
void trialSums(const Data& data, const TarrayE& theta, Phase phase, std::int32_t harm, const Periods& pers,
               const std::vector<double>& periods, std::vector<double>& sums, bool& failed)
{
    constexpr std::int32_t kSlices = 25;
    const auto count = static_cast<std::int32_t>(periods.size());
    // Rounded up so that no trial is left over: 1000 trials in 25 slices make 40 each, and slice 2
    // takes trials 80 to 119.
    const std::int32_t per = (count + kSlices - 1) / kSlices;
    // Chars rather than bools, because vector<bool> packs its elements into shared words and
    // slices writing neighbouring flags would race.
    std::vector<char> sliceFailed(kSlices, 0);
    base::parallelFor(kSlices, [&](std::int32_t s) {
        Workspace work;
        work.size(data.pairs.n, coefficientCount(phase, harm));
        // A private copy, since the slice overwrites the entry of the partial searched.
        Periods trial = pers;
        for (std::int32_t t = s * per; t < std::min(count, (s + 1) * per); ++t) {
            trial[static_cast<std::size_t>(harm)] = periods[static_cast<std::size_t>(t)];
            // harm is passed as the number of partials, so the fit holds partials 1 to harm and
            // leaves the later ones out.
            const FitStats f = svdfit(theta, data.pairs.y, data.pairs.n, phase, harm, trial, data.range(), work, true);
            if (f.failed)
                sliceFailed[static_cast<std::size_t>(s)] = 1;
            sums[static_cast<std::size_t>(t)] = f.failed ? std::numeric_limits<double>::infinity() : f.chisq;
        }
    });
    // Combined with the incoming flag, so that a failure in an earlier stage or partial is not
    // lost.
    failed = failed || std::any_of(sliceFailed.begin(), sliceFailed.end(), [](char c) { return c != 0; });
}

} // namespace

double search(const Data& data, Phase phase, std::int32_t harm, const Periods& pers, bool& failed,
              const base::ProgressCallback& progress)
{
    const TarrayE theta = thetaOf(data);
    const double range = data.range();
    const std::int32_t n = data.pairs.n;
    std::vector<double> periods(kTrials), sums(kTrials);
    // Coarse scan; the best starts at +infinity so that any finite sum wins.
    for (std::int32_t j = 0; j < kTrials; ++j)
        periods[static_cast<std::size_t>(j)] = coarsePeriod(range, n, j);
    base::step(progress, 0, 2);
    trialSums(data, theta, phase, harm, pers, periods, sums, failed);
    double best = std::numeric_limits<double>::infinity();
    double bestPeriod = pers[static_cast<std::size_t>(harm)], lo = bestPeriod, hi = bestPeriod;
    bool found = false;
    for (std::int32_t j = 0; j < kTrials; ++j) {
        const double s = sums[static_cast<std::size_t>(j)];
        if (s < best) {
            best = s;
            found = true;
            bestPeriod = periods[static_cast<std::size_t>(j)];
            // The refinement covers the gap between the two neighbours of the best trial: lo is
            // the next shorter period, hi the next longer. For n = 10, R = 9 and j = 500 that is
            // 2.7654 to 2.7731. The formula fails to be positive only for j = 0 with n of 2001 or
            // more.
            lo = coarsePeriod(range, n, j + 1);
            // The trial before the first is the longest, R, once the formula
            // no longer gives a positive period there.
            const double below = (n / 2.0 - 0.5) * (j - 1) / kTrials + 1.0;
            hi = below > 0.0 ? range / below : range;
        }
    }
    // No trial gave a finite sum, so the partial keeps the period it came with.
    if (!found)
        return bestPeriod;
    base::step(progress, 1, 2);
    // Equal steps of period this time, from lo up to just short of hi. The coarse winner stays in
    // place unless a refined trial is strictly better.
    for (std::int32_t l = 0; l < kTrials; ++l)
        periods[static_cast<std::size_t>(l)] = lo + (static_cast<double>(l) / kTrials) * (hi - lo);
    trialSums(data, theta, phase, harm, pers, periods, sums, failed);
    for (std::int32_t l = 0; l < kTrials; ++l) {
        const double s = sums[static_cast<std::size_t>(l)];
        if (s < best) {
            best = s;
            bestPeriod = periods[static_cast<std::size_t>(l)];
        }
    }
    base::step(progress, 2, 2);
    return bestPeriod;
}

std::string check(const Options& options, std::int32_t n)
{
    // As many points as coefficients leave no residual degree of freedom:
    // the curve passes through every point whatever the data.
    const std::int32_t mma = coefficientCount(options.phase, options.numharms);
    // Two free partials have 5 coefficients, so 5 points are refused and 6 accepted.
    if (n <= mma)
        return "Need at least " + std::to_string(mma + 1) + " data points";
    return {};
}

Result compute(const Data& data, const Options& options, const Periods& pers, const base::ProgressCallback& progress)
{
    Result r;
    r.numharms = options.numharms;
    r.phase = options.phase;
    r.mma = coefficientCount(options.phase, options.numharms);
    const curvefit::Pairs& p = data.pairs;
    r.error = check(options, p.n);
    if (!r.error.empty())
        return r;
    r.pers = pers;
    // Only the periods in use are tested; those of partials beyond numharms have no influence on
    // the fit.
    if (!options.fitPeriods)
        for (std::int32_t harm = 1; harm <= options.numharms; ++harm) {
            r.error = kPeriod.refusal(pers[static_cast<std::size_t>(harm)]);
            if (!r.error.empty())
                return r;
        }
    if (options.fitPeriods) {
        for (std::int32_t harm = 1; harm <= options.numharms; ++harm) {
            const double from = static_cast<double>(harm - 1) / options.numharms;
            const double to = static_cast<double>(harm) / options.numharms;
            const auto k = static_cast<std::size_t>(harm);
            // The period found goes into r.pers before the next partial is searched, so that
            // partial is fitted together with those already found. The order therefore matters.
            // Progress is shared evenly: with 4 partials the second covers 0.25 to 0.5.
            r.pers[k] =
                search(data, options.phase, harm, r.pers, r.searchFailed, base::progressShare(progress, from, to));
            // Set for searched periods only; the window takes an empty text as a sign to leave the
            // edit alone.
            r.periodText[k] = base::formatGeneral(r.pers[k], 4);
        }
    }
    const TarrayE theta = thetaOf(data);
    Workspace work;
    work.size(p.n, r.mma);
    // Quiet: the window tells a failure once, with the search's.
    r.stats = svdfit(theta, p.y, p.n, options.phase, options.numharms, r.pers, data.range(), work, true);
    if (r.stats.failed) {
        r.error = kSvdFailed;
        return r;
    }
    r.a = work.a;
    const FitStats& s = r.stats;
    // Every estimated parameter: the coefficients, the searched periods and
    // the error variance.
    const std::int32_t k = r.mma + (options.fitPeriods ? options.numharms : 0) + 1;
    r.chi2Label = numlib::num(s.chisq, 5);
    r.akaikeLabel = numlib::num(curvefit::akaikecorrected(s.chisq, p.n, k), 5);
    // Equal y are fitted exactly; rounding must not turn 0/0 into a number.
    const bool flat = curvefit::allEqual(p.y, p.n);
    r.r2Label = flat || s.sst == 0.0 ? "NA" : numlib::num(s.r2, 5);
    const std::int32_t df1 = r.mma - 1, df2 = p.n - r.mma;
    if (df2 <= 0)
        r.pLabel = "NA";
    else if (flat || s.chisq == 0.0)
        r.pLabel = "0";
    else
        r.pLabel = numlib::num(numlib::incbeta(df2 / 2.0, df1 / 2.0, df2 / (df2 + df1 * s.F)), 5);
    r.constLabel = numlib::num(r.a[1], 4);
    // j walks through the coefficients in the order of basis, by two for a free partial and by one
    // otherwise; index 1 is the offset.
    std::int32_t j = 2;
    for (std::int32_t h = 1; h <= options.numharms; ++h) {
        const auto hk = static_cast<std::size_t>(h);
        double amp = 0.0;
        if (options.phase == Phase::Free) {
            // a cos(phi) + b sin(phi) equals A cos(phi - psi) with A = hypot(a, b) and psi =
            // atan2(b, a). Coefficients 3 and 4 give amplitude 5 and phase 0.927.
            amp = std::hypot(r.a[j], r.a[j + 1]);
            r.ampLabel[hk] = numlib::num(amp, 4);
            r.phaseLabel[hk] = numlib::num(std::atan2(r.a[j + 1], r.a[j]), 4);
            j += 2;
        } else {
            // The label keeps the coefficient's sign, while the spectrum takes its size.
            amp = std::fabs(r.a[j]);
            r.ampLabel[hk] = numlib::num(r.a[j], 4);
            j += 1;
        }
        r.frequency.push_back(1.0 / r.pers[hk]);
        r.amplitude.push_back(amp);
    }
    const std::int32_t m = std::max(4 * p.n, 200);
    r.curvex.assign(static_cast<std::size_t>(m) + 1, 0.0);
    r.curvey.assign(static_cast<std::size_t>(m) + 1, 0.0);
    for (std::int32_t q = 1; q <= m; ++q) {
        // Runs from 0 to 1 inclusive, so the curve starts at minx and ends at maxx; 30 pairs give
        // 200 points, 60 give 240.
        const double c = (q - 1.0) / (m - 1.0);
        r.curvex[q] = p.minx + c * data.range();
        basis(options.phase, kTwoPi * c, options.numharms, r.pers, data.range(), work.p);
        r.curvey[q] = fitted(r.a, r.mma, work.p);
    }
    for (std::int32_t i = 1; i <= p.n; ++i) {
        basis(options.phase, theta[i], options.numharms, r.pers, data.range(), work.p);
        const double yhat = fitted(r.a, r.mma, work.p);
        r.grid.push_back({base::formatGeneral(p.x[i], 6), base::formatGeneral(p.y[i], 6), base::formatGeneral(yhat, 6),
                          base::formatGeneral(p.y[i] - yhat, 6)});
    }
    return r;
}

} // namespace model::sinusoidal

namespace model::sinusoidal {

void plot(graph::grcontext& g, const curvefit::Columns& data, const Result& r, PlotStyle style)
{
    if (style == PlotStyle::Spectrum) {
        g.xlabeltext = "Frequency";
        g.ylabeltext = "Amplitude";
        for (std::size_t k = 0; k < r.frequency.size(); ++k)
            graph::addline(g, r.frequency[k], 0.0, r.frequency[k], r.amplitude[k], 1, 0xFFFF0000,
                           graph::DashStyle::Solid, -1);
    } else {
        g.xlabeltext = data.xname;
        g.ylabeltext = data.yname;
        if (style == PlotStyle::Graph)
            graph::addpolyline(g, data.x, data.y, 2, 0xFF0000FF, graph::DashStyle::Solid, false);
        else
            graph::addpoints(g, data.x, data.y, 1, data.rowsymbols, data.rownames, data.rowcolors, false);
        graph::addpolyline(g, r.curvex, r.curvey, 2, 0xFFFF0000, graph::DashStyle::Solid, false);
    }
    // Scaling comes after everything is drawn, and the widened axis below after that, since it
    // tests and replaces the limits set here.
    graph::autoscale(g, true, true);
    if (style == PlotStyle::Spectrum && g.xscalestart == g.xscaleend && g.xscalestart > 0.0) {
        // Partials of one period span no frequency range: the axis runs from 0 to twice it.
        g.xscaleend = 2.0 * g.xscalestart;
        g.xscalestart = 0.0;
        graph::setscale(g);
    }
}

} // namespace model::sinusoidal
