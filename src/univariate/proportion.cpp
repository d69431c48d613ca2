#include "univariate/proportion.h"

#include "base/format.h"
#include "numlib/finv.h"
#include "numlib/specfun.h"

#include <cmath>

namespace proportion {

namespace {

std::string num(double x, int digits)
{
    return std::isfinite(x) ? base::formatGeneral(x, digits) : std::string("NA");
}

constexpr const char* kBadObserved = "Invalid value for observed proportion<br>";
constexpr const char* kBadHypothetical = "Invalid value for hypothetical proportion<br>";
constexpr const char* kBadSize = "Invalid value for sample size N<br>";

} // namespace

std::int64_t successes(double observed, std::int32_t N)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<std::int64_t>(std::nearbyint(observed * static_cast<double>(N)));
}

void exactlimits(double x, double n, double& lower, double& upper)
{
    lower = x == 0.0 ? 0.0 : 1.0 / (1.0 + (n - x + 1.0) / (x * graph::finv(2.0 * x, 2.0 * (n - x + 1.0), 0.975)));
    upper = x == n ? 1.0 : 1.0 / (1.0 + (n - x) / ((x + 1.0) * graph::finv(2.0 * (x + 1.0), 2.0 * (n - x), 0.025)));
}

std::string compute(const ProportionInput& input)
{
    const auto ph = base::tryParseReal(input.observed);
    if (!ph)
        return kBadObserved;
    const auto p0 = base::tryParseReal(input.hypothetical);
    if (!p0)
        return kBadHypothetical;
    const auto N = base::tryParseInteger(input.size);
    if (!N)
        return kBadSize;
    if (*ph < 0.0 || *ph > 1.0)
        return kBadObserved;
    if (*p0 <= 0.0 || *p0 >= 1.0)
        return kBadHypothetical;
    if (*N < 2)
        return kBadSize;

    const double dN = *N;
    const std::int64_t x = successes(*ph, *N);
    const double dx = static_cast<double>(x);
    const double Z = (*ph - *p0) / std::sqrt(*p0 * (1.0 - *p0) / dN);
    const double p = numlib::erfcomp(std::fabs(Z) / std::sqrt(2.0));
    const double half = 1.96 * std::sqrt(*ph * (1.0 - *ph) / dN);
    double lower = 0.0, upper = 1.0;
    exactlimits(dx, dN, lower, upper);

    std::string r;
    r += "<b>Observed proportion:</b><ind x=\"170\">" + num(*ph, 5) + "<br>";
    r += "<b><i>N</i> </b>:<ind x=\"170\">" + std::to_string(*N) + "<br>";
    r += "<b>95% conf. interval (exact):</b><ind x=\"170\">(" + num(lower, 4) + " " + num(upper, 4) + ")<br>";
    r += "<b>95% conf. interval (normal):</b><ind x=\"170\">(" + num(*ph - half, 4) + " " + num(*ph + half, 4)
         + ")<br><br>";
    r += "<b>Hypothetical proportion:</b><ind x=\"170\">" + num(*p0, 5) + "<br><br>";
    r += "<b><i>Z</i> </b>:<ind x=\"170\">" + num(Z, 5) + "<br>";
    r += "<b><i>p</i> (same)</b>:<ind x=\"170\">" + num(p, 5) + "<br><br>";
    return r;
}

} // namespace proportion
