/*
 * Tests a typed-in proportion against a hypothetical one and gives two 95% intervals for it.
 * compute validates the options, derives the success count and fills a Result, which report turns
 * into markup; a refused option travels in the error field and becomes the whole report.
 */
#include "univariate/proportion.h"

#include "base/format.h"
#include "numlib/finv.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"

#include <cmath>

namespace univariate::proportion {

// Typed proportions seldom give a whole count: 0.25 of 10 is 2.5, which becomes 2.
std::int64_t successes(double observed, std::int32_t N)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<std::int64_t>(std::nearbyint(observed * static_cast<double>(N)));
}

void exactlimits(double x, double n, double& lower, double& upper)
{
    // The end cases are set directly because x = 0 here, or x = n below, would give the F quantile
    // zero degrees of freedom.
    lower = x == 0.0 ? 0.0 : 1.0 / (1.0 + (n - x + 1.0) / (x * numlib::finv(2.0 * x, 2.0 * (n - x + 1.0), 0.975)));
    upper = x == n ? 1.0 : 1.0 / (1.0 + (n - x) / ((x + 1.0) * numlib::finv(2.0 * (x + 1.0), 2.0 * (n - x), 0.025)));
}

Result compute(const Options& o)
{
    Result r;
    r.error =
        base::firstRefusal({kObserved.refusal(o.observed), kHypothetical.refusal(o.hypothetical), kN.refusal(o.N)});
    if (!r.error.empty())
        return r;

    const double dN = o.N;
    r.observed = o.observed;
    r.N = o.N;
    r.hypothetical = o.hypothetical;
    r.successes = successes(o.observed, o.N);
    // The range check keeps the hypothetical proportion strictly between 0 and 1, so the divisor
    // is not 0.
    r.Z = (o.observed - o.hypothetical) / std::sqrt(o.hypothetical * (1.0 - o.hypothetical) / dN);
    // Two-sided: |Z| = 1.96 gives p of about 0.05.
    r.p = numlib::erfcomp(std::fabs(r.Z) / std::sqrt(2.0));
    // The spread here comes from the observed proportion, unlike in Z. For 0.5 and N = 100 half is
    // 0.098, giving 0.402 to 0.598.
    const double half = 1.96 * std::sqrt(o.observed * (1.0 - o.observed) / dN);
    r.normalLower = o.observed - half;
    r.normalUpper = o.observed + half;
    exactlimits(static_cast<double>(r.successes), dN, r.exactLower, r.exactUpper);
    return r;
}

std::string report(const Result& r)
{
    numlib::ReportWriter w;
    if (!r.error.empty())
        return w.text(r.error).br().str();
    w.line("<b>Observed proportion:</b>", 170, r.observed);
    w.line("<b><i>N</i> </b>:", 170, std::to_string(r.N));
    w.text("<b>95% conf. interval (exact):</b>").tab(170).text("(").num(r.exactLower, 4).text(" ").num(r.exactUpper, 4);
    w.text(")").br();
    w.text("<b>95% conf. interval (normal):</b>").tab(170).text("(").num(r.normalLower, 4).text(" ");
    w.num(r.normalUpper, 4).text(")").br().br();
    w.line("<b>Hypothetical proportion:</b>", 170, r.hypothetical).br();
    w.line("<b><i>Z</i> </b>:", 170, r.Z);
    w.line("<b><i>p</i> (same)</b>:", 170, r.p).br();
    return std::move(w).str();
}

} // namespace univariate::proportion
