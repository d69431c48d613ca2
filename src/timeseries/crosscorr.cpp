/*
 * Correlates two columns over a range of lags and turns the outcome into table rows and plot
 * series. compute checks the columns, trims trailing missing cells, sizes the 1-based result
 * arrays and calls crosscorr, which gets its p values from the incomplete beta function. Lag L
 * sits at element L + cn + 1 throughout, and both the table and the plot rely on that mapping. A
 * refused selection returns early with an error text and empty arrays.
 */
#include "timeseries/crosscorr.h"

#include "base/refusals.h"
#include "graph/core/builders.h"

#include <algorithm>
#include <cmath>

namespace timeseries::crosscorr {

namespace {

// The regularised incomplete beta function I_x(a, b) by its continued
// fraction (modified Lentz, to double precision), taken directly below
// x = (a + 1)/(a + b + 2) and through I_x(a, b) = 1 - I_(1-x)(b, a) above.
// Here it gives the two-sided p of Student's t, I_x(nu/2, 1/2) at
// x = nu/(nu + t^2), with full relative precision in the far tail.
double betacontinued(double a, double b, double x)
{
    // Stands in for a denominator that comes out at or near zero, so that the reciprocals below
    // stay finite.
    constexpr double tiny = 1e-300;
    double c = 1, d = 1 - (a + b) * x / (a + 1);
    d = 1 / (std::abs(d) < tiny ? tiny : d);
    double f = d;
    // Each pass applies one even and one odd term of the fraction. The loop ends once a pass no
    // longer changes f, with the count as an upper bound.
    for (int m = 1; m <= 10000; ++m) {
        const double even = m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m));
        d = 1 + even * d;
        d = 1 / (std::abs(d) < tiny ? tiny : d);
        c = 1 + even / c;
        c = std::abs(c) < tiny ? tiny : c;
        f *= c * d;
        const double odd = -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1));
        d = 1 + odd * d;
        d = 1 / (std::abs(d) < tiny ? tiny : d);
        c = 1 + odd / c;
        c = std::abs(c) < tiny ? tiny : c;
        const double delta = c * d;
        f *= delta;
        if (std::abs(delta - 1) < 1e-16)
            break;
    }
    return f;
}

double regularisedbeta(double a, double b, double x)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    // Worked out in logarithms because the gamma functions themselves overflow for long series.
    const double front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    if (x < (a + 1) / (a + b + 2))
        return front * betacontinued(a, b, x) / a;
    // The factor keeps its value when a and b are swapped together with x and 1 - x, so it serves
    // both branches. Small x takes the branch above, where no subtraction from 1 can wipe out a
    // tiny p.
    return 1 - front * betacontinued(b, a, 1 - x) / b;
}

} // namespace

void crosscorr(const TarrayE& y1, const TarrayE& y2, std::int32_t nv1, std::int32_t nv2, TarrayE& r, std::int32_t rn,
               TarrayE& p)
{
    for (std::int32_t L = -rn; L <= rn; ++L) {
        const auto at = static_cast<std::size_t>(L + rn + 1);
        // Keeps both t and t - L inside their series. With nv1 = 10 and nv2 = 8, lag 2 runs t =
        // 3..10 against y2[1..8], and lag -5 runs t = 1..3 against y2[6..8].
        const std::int32_t t0 = std::max(1, 1 + L), t1 = std::min(nv1, nv2 + L);
        double sx = 0, sy = 0;
        std::int32_t j = 0;
        for (std::int32_t t = t0; t <= t1; ++t) {
            const double a = y1[static_cast<std::size_t>(t)], b = y2[static_cast<std::size_t>(t - L)];
            if (a == MISSING || b == MISSING)
                continue;
            sx += a;
            sy += b;
            ++j;
        }
        if (j == 0) {
            r[at] = 0;
            p[at] = 1;
            continue;
        }
        // The means cover just the pairs present at this lag, not the whole series, so the sums of
        // squares need a second pass with the same skipping.
        const double mx = sx / j, my = sy / j;
        double sxx = 0, syy = 0, sxy = 0;
        for (std::int32_t t = t0; t <= t1; ++t) {
            const double a = y1[static_cast<std::size_t>(t)], b = y2[static_cast<std::size_t>(t - L)];
            if (a == MISSING || b == MISSING)
                continue;
            sxx += (a - mx) * (a - mx);
            syy += (b - my) * (b - my);
            sxy += (a - mx) * (b - my);
        }
        if (sxx == 0 || syy == 0) {
            // A constant member has no correlation.
            r[at] = MISSING;
            p[at] = MISSING;
            continue;
        }
        const double rr = sxy / std::sqrt(sxx * syy);
        r[at] = rr;
        const double nu = j - 2;
        // With two pairs or fewer no degrees of freedom remain, and the t formula would divide by
        // zero or take a bad root. The next test likewise keeps 1 - rr * rr above zero, also when
        // rounding lifts rr past 1.
        if (!(nu > 0))
            p[at] = 1.0;
        else if (rr * rr >= 1)
            p[at] = 0.0; // a perfect correlation
        else {
            const double t = rr * std::sqrt(nu / (1 - rr * rr));
            // For 5 pairs and rr = 0.5, nu is 3, t is 0.5 * sqrt(3 / 0.75) = 1 and x is 3 / 4,
            // which gives p of about 0.39.
            p[at] = regularisedbeta(nu / 2, 0.5, nu / (nu + t * t));
        }
    }
}

Result compute(const numlib::Tcolumns& columns)
{
    Result res;
    if (columns.columnlist.size() != 2) {
        res.error = base::kTwoColumns;
        return res;
    }
    const numlib::Tcolumn& c1 = *columns.columnlist[0];
    const numlib::Tcolumn& c2 = *columns.columnlist[1];
    if (c1.vec.empty() || c2.vec.empty() || c1.n < 5 || c2.n < 5) {
        res.error = kFiveValues;
        return res;
    }
    const auto lastValid = [](const numlib::Tcolumn& c) {
        std::int32_t last = c.nall;
        while (last > 0 && c.vec[static_cast<std::size_t>(last)] == MISSING)
            --last;
        return last;
    };
    const std::int32_t n1 = lastValid(c1), n2 = lastValid(c2);
    // Lags reach half the longer series. Lengths 10 and 8 give cn = 5, so 12 elements: the unused
    // slot 0 and lags -5..5 at 1..11.
    res.cn = std::max(n1, n2) / 2;
    res.cvec.assign(static_cast<std::size_t>(2 * res.cn + 2), 0);
    res.p.assign(static_cast<std::size_t>(2 * res.cn + 2), 1);
    crosscorr(c1.vec, c2.vec, n1, n2, res.cvec, res.cn, res.p);
    res.lagLabel = c2.name + " leads";
    return res;
}

std::vector<StringList> fillTable(const Result& r)
{
    std::vector<StringList> rows;
    rows.push_back({"Lag", "Correlation", "p"});
    for (std::int32_t k = 1; k <= 2 * r.cn + 1; ++k)
        rows.push_back({std::to_string(k - r.cn - 1), correlogram::cell(r.cvec[static_cast<std::size_t>(k)]),
                        correlogram::cell(r.p[static_cast<std::size_t>(k)])});
    return rows;
}

void columnsPlot(graph::grcontext& g, const Result& r, correlogram::PlotStyle style, bool pvalues)
{
    const std::uint32_t colour = style == correlogram::PlotStyle::Points ? 0xFF000000u : 0xFF0000FFu;
    // Element 1 is lag -cn, hence the start value; the p values below use the same start so that
    // they line up with the correlations.
    correlogram::drawSeries(g, r.cvec, -r.cn, colour, style, 1, 1, 0xFF0000FFu);
    if (pvalues)
        correlogram::addSeriesRuns(g, r.p, -r.cn, 0xFFFF0000u, graph::DashStyle::Solid);
}

} // namespace timeseries::crosscorr
