/*
 * Fits y to one predictor by repeated weighted least squares and turns the result into text and a
 * curve. glimpairs reduces the selected columns to complete rows in 1-based arrays; fit checks
 * their responses, iterates, and then calls devinterceptonly for the deviance without a slope,
 * which the slope test needs. Both loops share the small link, variance and deviance functions,
 * switched by the family and link numbers. No state is kept between calls.
 */
#include "model/glim.h"

#include "base/format.h"
#include "base/messages.h"
#include "numlib/linalg.h"
#include "numlib/numcore.h"
#include "numlib/reportwriter.h"
#include "numlib/samerows.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <cmath>

namespace model::glim {

namespace {

// These replace means of exactly 0 and 1 where a logarithm or division would give infinity.
constexpr double kTiny = 1e-9;
constexpr double kNearOne = 0.999999999;

// The iteration loops depend on this throw: a NaN change compares false with kChange, so a broken
// fit would otherwise leave the loop as if it had converged.
double finite(double v)
{
    if (!std::isfinite(v))
        throw numlib::NumericError(numlib::kInvalidOperation);
    return v;
}

// The first row a family and link cannot take, with its message.
const char* responseCheck(const Data& d, std::int32_t family, std::int32_t link)
{
    // The text belongs to the lowest failing row and the first test it fails; nullptr means the
    // rows are accepted.
    for (std::int32_t i = 1; i <= d.n; ++i) {
        const double y = d.y[i];
        if (family == Gamma && y <= 0.0)
            return kGammaPositive;
        if (family == Binomial && (y < 0.0 || y > 1.0))
            return kBinomialRange;
        if (link == Reciprocal && y == 0.0)
            return kReciprocalZero;
        if (link == Log && y < 0.0)
            return kLogNegative;
        // glimpairs has already truncated the trials, so 0.6 arrives as 0 and is refused.
        if (family == Binomial && d.trials[i] <= 0.0)
            return kBinomialTrials;
    }
    return nullptr;
}

// Inverts the 2 x 2 system a in place with the solutions of b; false with
// the solver's text in error.
bool solved(TarrayDD& a, TarrayDD& b, std::string& error)
{
    int err = 0;
    error = base::firstError([&] { numlib::gaussjordan(a, 2, b, 1, err, false); }, base::FirstError::kept);
    return err == 0;
}

// Indexed by the Family and Link values, so the order must follow the enums in glim.h.
const char* const kFamilyText[] = {"Normal", "Gamma", "Binomial", "Poisson"};
const char* const kLinkText[] = {"identity", "reciprocal", "log", "logit"};

} // namespace

Selection glimpairs(numlib::TcolumnsP fetched)
{
    Selection out;
    const auto& cols = fetched->columnlist;
    if (cols.size() != 2 && cols.size() != 3) {
        out.error = kTwoOrThree;
        return out;
    }
    for (const auto& c : cols)
        if (!numlib::samerows(*c, *cols[0])) {
            out.error = curvefit::kEqualCounts;
            return out;
        }
    const auto span = curvefit::spanOf;
    curvefit::Columns plot = curvefit::columnsOf(*fetched);
    const TarrayE t = cols.size() == 3 ? span(*cols[2]) : TarrayE{};
    Data d;
    // Slot 0 is padding that keeps the arrays 1-based; the count is therefore the size minus one.
    d.x.assign(1, 0.0);
    d.y.assign(1, 0.0);
    d.trials.assign(1, 0.0);
    for (std::size_t i = 1; i < plot.x.size(); ++i) {
        if (!numlib::present(plot.x[i]) || !numlib::present(plot.y[i]) || (!t.empty() && !numlib::present(t[i])))
            continue;
        d.x.push_back(plot.x[i]);
        d.y.push_back(plot.y[i]);
        d.trials.push_back(t.empty() ? 1.0 : std::trunc(t[i]));
    }
    d.n = static_cast<std::int32_t>(d.x.size()) - 1;
    // fit divides by n - 2 for the dispersion, so three rows are the least it can take.
    if (d.n <= 2) {
        out.error = curvefit::kThreePairs;
        return out;
    }
    if (curvefit::allEqual(d.x, d.n)) {
        out.error = curvefit::kIdenticalX;
        return out;
    }
    // Starts past slot 0, whose 0.0 would otherwise become the minimum of all-positive x.
    d.minx = *std::min_element(d.x.begin() + 1, d.x.end());
    d.maxx = *std::max_element(d.x.begin() + 1, d.x.end());
    // Filled once the checks have passed; a selection returned earlier carries just its error.
    out.plot = std::move(plot);
    out.data = std::move(d);
    out.columns = std::move(fetched);
    return out;
}

double linkfun(std::int32_t link, double mu)
{
    switch (link) {
    case Reciprocal:
        return 1.0 / mu;
    case Log:
        return std::log(mu == 0.0 ? kTiny : mu);
    case Logit: {
        // A mean of 0 gives about -20.7 and a mean of 1 about 20.7, instead of infinities.
        const double m = mu <= 0.0 ? kTiny : mu >= 1.0 ? kNearOne : mu;
        return std::log(m / (1.0 - m));
    }
    default:
        return mu;
    }
}

double linkinvfun(std::int32_t link, double eta)
{
    switch (link) {
    case Reciprocal:
        return 1.0 / eta;
    case Log:
        return std::exp(eta);
    case Logit:
        return eta > 1000.0 ? 1.0 : std::exp(eta) / (std::exp(eta) + 1.0);
    default:
        return eta;
    }
}

// The derivative of linkfun at the mean, which carries residuals over to the scale of the linear
// predictor. For logit a mean of 0.5 gives 1 / (0.5 * 0.5) = 4.
double linkderivfun(std::int32_t link, double mu)
{
    if (mu == 0.0)
        mu = kTiny;
    switch (link) {
    case Reciprocal:
        return -1.0 / (mu * mu);
    case Log:
        return 1.0 / mu;
    case Logit: {
        const double m = mu == 1.0 ? kNearOne : mu;
        return 1.0 / (m * (1.0 - m));
    }
    default:
        return 1.0;
    }
}

// The variance at mean mu, without the dispersion, never returned as zero because the weights
// divide by it. A binomial mean of 0.5 with 10 trials gives 0.025; with the logit derivative 4 the
// weight is 1 / (16 * 0.025) = 2.5.
double varfun(std::int32_t family, double mu, double n)
{
    double v = 1.0;
    switch (family) {
    case Gamma:
        v = mu * mu;
        break;
    case Binomial:
        v = mu * (1.0 - mu) / n;
        break;
    case Poisson:
        v = mu;
        break;
    default:
        break;
    }
    return v == 0.0 ? kTiny : v;
}

double devfun(std::int32_t family, double mu, double y, double n)
{
    switch (family) {
    case Gamma: {
        const double m = mu == 0.0 ? kTiny : mu;
        return 2.0 * ((y - m) / m - std::log(y / m));
    }
    case Binomial: {
        const double m = mu == 0.0 ? kTiny : mu == 1.0 ? kNearOne : mu;
        // y log y tends to 0 with y, so the term is dropped at y = 0, where 0 * log 0 would be
        // NaN; the second term does the same at y = 1. For y = 1, mean 0.5 and one trial the
        // result is 2 log 2, about 1.386.
        const double first = y == 0.0 ? 0.0 : y * std::log(y / m);
        const double second = y == 1.0 ? 0.0 : (1.0 - y) * std::log((1.0 - y) / (1.0 - m));
        return 2.0 * n * (first + second);
    }
    case Poisson: {
        // A zero count becomes kTiny, so its share is practically twice the mean: about 6 for a
        // mean of 3.
        const double m = mu <= 0.0 ? kTiny : mu, yy = y <= 0.0 ? kTiny : y;
        return 2.0 * (yy * std::log(yy / m) - (yy - m));
    }
    default:
        return (y - mu) * (y - mu);
    }
}

// The squared residual over the variance at the mean, a term of Pearson's chi-square, from which
// fit estimates the dispersion.
double sqresidfun(std::int32_t family, double mu, double y, double n)
{
    switch (family) {
    case Gamma: {
        const double m = mu == 0.0 ? kTiny : mu;
        return ((y - m) / m) * ((y - m) / m);
    }
    case Binomial: {
        const double m = mu == 0.0 ? kTiny : mu == 1.0 ? kNearOne : mu;
        return (y - m) * (y - m) / (m * (1.0 - m) / n);
    }
    case Poisson: {
        const double m = mu <= 0.0 ? kTiny : mu;
        return (y - m) * (y - m) / m;
    }
    default:
        return (y - mu) * (y - mu);
    }
}

// Pulls a binomial proportion off 0 and 1 so that the starting link value is finite: with one
// trial, 0 becomes 0.25 and 1 becomes 0.75.
double initfun(std::int32_t family, double y, double n)
{
    return family == Binomial ? (n * y + 0.5) / (n + 1.0) : y;
}

// The iteration of fit with a single coefficient, where least squares reduces to a weighted mean
// of the working responses. For Normal with identity and y = 1, 2, 6 the first pass gives e = 3
// and D = 14; the second changes nothing and ends the loop.
double devinterceptonly(const Data& d, std::int32_t family, std::int32_t link)
{
    const std::int32_t n = d.n;
    TarrayE mu(static_cast<std::size_t>(n) + 1), eta(static_cast<std::size_t>(n) + 1);
    for (std::int32_t i = 1; i <= n; ++i) {
        mu[i] = initfun(family, d.y[i], d.trials[i]);
        eta[i] = linkfun(link, mu[i]);
    }
    double previous = 1.0, D = 0.0, change = 0.0;
    std::int32_t it = 0;
    do {
        ++it;
        double sw = 0.0, swz = 0.0;
        for (std::int32_t i = 1; i <= n; ++i) {
            const double g = linkderivfun(link, mu[i]);
            const double w = 1.0 / (g * g * varfun(family, mu[i], d.trials[i]));
            sw += w;
            swz += w * ((d.y[i] - mu[i]) * g + eta[i]);
        }
        const double e = finite(swz / sw);
        D = 0.0;
        for (std::int32_t i = 1; i <= n; ++i) {
            eta[i] = e;
            mu[i] = linkinvfun(link, e);
            D += devfun(family, mu[i], d.y[i], d.trials[i]);
        }
        finite(D);
        change = D - previous;
        previous = D;
    } while (std::fabs(change) > kChange && it < kMaxIterations);
    return D;
}

Fit fit(const Data& d, std::int32_t family, std::int32_t link)
{
    Fit f;
    f.family = family;
    f.link = link;
    if (const char* text = responseCheck(d, family, link)) {
        f.error = text;
        return f;
    }
    const std::int32_t n = d.n;
    // The centred design keeps X'WX well conditioned when x lies far from 0.
    const double mx = curvefit::meanOf(d.x, n);
    TarrayE mu(static_cast<std::size_t>(n) + 1), eta(static_cast<std::size_t>(n) + 1);
    for (std::int32_t i = 1; i <= n; ++i) {
        mu[i] = initfun(family, d.y[i], d.trials[i]);
        eta[i] = linkfun(link, mu[i]);
    }
    TarrayDD A(3, 3), c(3, 2);
    double previous = 1.0, change = 0.0;
    std::int32_t it = 0;
    do {
        ++it;
        // solved leaves the inverse in A and the coefficients in c, so both must be zeroed before
        // the next pass adds up its sums.
        A = TarrayDD(3, 3);
        c = TarrayDD(3, 2);
        for (std::int32_t i = 1; i <= n; ++i) {
            const double g = linkderivfun(link, mu[i]);
            const double w = finite(1.0 / (g * g * varfun(family, mu[i], d.trials[i])));
            // The working response, the link linearised at the current mean. With the log link, y
            // = 3 and mean 2, g is 0.5 and z is 0.5 + 0.693 = 1.193.
            const double z = finite((d.y[i] - mu[i]) * g + eta[i]);
            const double xc = d.x[i] - mx;
            A[1][1] += w;
            A[1][2] += w * xc;
            A[2][2] += w * xc * xc;
            c[1][1] += w * z;
            c[2][1] += w * xc * z;
        }
        A[2][1] = A[1][2];
        if (!solved(A, c, f.error))
            return f;
        double D = 0.0;
        for (std::int32_t i = 1; i <= n; ++i) {
            eta[i] = c[1][1] + c[2][1] * (d.x[i] - mx);
            mu[i] = linkinvfun(link, eta[i]);
            D += devfun(family, mu[i], d.y[i], d.trials[i]);
        }
        finite(D);
        change = D - previous;
        previous = D;
    } while (std::fabs(change) > kChange && it < kMaxIterations);
    // Looks at the change rather than the count, so a fit that settles on the last permitted pass
    // is still accepted.
    if (std::fabs(change) > kChange) {
        f.error = kNotConverged;
        return f;
    }
    f.iterations = it;
    double X2 = 0.0;
    f.deviance = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        X2 += sqresidfun(family, mu[i], d.y[i], d.trials[i]);
        f.deviance += devfun(family, mu[i], d.y[i], d.trials[i]);
    }
    // Binomial and Poisson variances are fixed by the mean, so their dispersion is 1; otherwise
    // the two fitted coefficients leave n - 2 degrees of freedom.
    f.phi = family == Binomial || family == Poisson ? 1.0 : X2 / (n - 2);
    // The errors from X'WX at the final mean: the last iteration's weights
    // come from the mean before its step, which the loose stopping rule can
    // leave visibly short of convergence.
    // Centred on the weighted mean, intercept and slope are uncorrelated and
    // the intercept's variance at x = 0 is a sum of two positive terms.
    TarrayE w(static_cast<std::size_t>(n) + 1);
    double sw = 0.0, swx = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double g = linkderivfun(link, mu[i]);
        w[i] = finite(1.0 / (g * g * varfun(family, mu[i], d.trials[i])));
        sw += w[i];
        swx += w[i] * (d.x[i] - mx);
    }
    const double xw = mx + swx / sw;
    // The right-hand side stays zero because just the inverse is wanted; c keeps the coefficients
    // of the last pass.
    TarrayDD Af(3, 3), none(3, 2);
    for (std::int32_t i = 1; i <= n; ++i) {
        const double xc = d.x[i] - xw;
        Af[1][1] += w[i];
        Af[1][2] += w[i] * xc;
        Af[2][2] += w[i] * xc * xc;
    }
    Af[2][1] = Af[1][2];
    if (!solved(Af, none, f.error))
        return f;
    A = Af;
    f.slope = c[2][1];
    // Undoes the centring: a constant of 10, slope 2 and mean x of 3 give 10 - 6 = 4.
    f.intercept = c[1][1] - f.slope * mx;
    f.seSlope = std::sqrt(A[2][2] * f.phi);
    // A[1][2] is zero up to rounding here. With A[1][1] = 0.1, A[2][2] = 0.02 and xw = 3 the
    // variance before scaling by phi is 0.1 + 0.18 = 0.28.
    f.seIntercept = std::sqrt((A[1][1] + xw * xw * A[2][2] - 2.0 * xw * A[1][2]) * f.phi);
    f.loglik = -f.deviance / (2.0 * f.phi);
    const double D0 = devinterceptonly(d, family, link);
    // The drop in deviance due to the slope, in units of the dispersion. The two iterations stop
    // independently, so a slightly negative difference is possible and is raised to 0.
    f.G = std::max(0.0, (D0 - f.deviance) / f.phi);
    // The upper tail of chi-square with one degree of freedom; G = 3.84 gives p of about 0.05.
    f.p = numlib::gammaq(0.5, f.G / 2.0);
    for (double v : {f.slope, f.intercept, f.seSlope, f.seIntercept, f.phi, f.deviance, f.G, f.p})
        finite(v);
    return f;
}

std::string report(const Fit& f)
{
    // Must name the same families as the choice of phi in fit, or the report would mislabel the
    // dispersion.
    const bool assumed = f.family == Binomial || f.family == Poisson;
    numlib::ReportWriter w;
    w.text("<b>Generalized linear model</b><br>");
    w.text(std::string(kFamilyText[f.family]) + " distribution, " + kLinkText[f.link] + " link<br><br>");
    w.text("<b>Dispersion <i>phi</i>:</b>")
        .tab(100)
        .num(f.phi)
        .text(assumed ? " (assumed)<br><br>" : " (estimated)<br><br>");
    w.text("<b>Slope <i>a</i>:</b>")
        .tab(100)
        .num(f.slope)
        .tab(200)
        .text("<b>Std. err. <i>a</i>:</b>")
        .tab(300)
        .num(f.seSlope)
        .br();
    w.text("<b>Intercept <i>b</i>:</b>")
        .tab(100)
        .num(f.intercept)
        .tab(200)
        .text("<b>Std. err. <i>b</i>:</b>")
        .tab(300)
        .num(f.seIntercept)
        .text("<br><br>");
    w.text("<b>Deviance:</b>").tab(100).num(f.deviance).br();
    w.text("<b>Log likelihood:</b>").tab(100).num(f.loglik).br();
    w.text("<b><i>G</i>:</b>").tab(100).num(f.G).tab(200).text("<b><i>p</i>(slope=0):</b>").tab(300).num(f.p).br();
    return std::move(w).str();
}

std::string equationtitle(const Fit& f)
{
    const std::string a = base::formatGeneral(f.slope, 5), b = base::formatGeneral(f.intercept, 5);
    // A negative intercept brings its own minus sign: slope 2 with intercepts -3, 3 and 0 gives
    // 2x-3, 2x+3 and 2x.
    const std::string linear = f.intercept < 0.0 ? a + "x" + b : f.intercept != 0.0 ? a + "x+" + b : a + "x";
    switch (f.link) {
    case Reciprocal:
        return "y = 1/(" + linear + ")";
    case Log:
        return "y = exp(" + linear + ")";
    case Logit:
        return "y = exp(" + linear + ") / (1+exp(" + linear + "))";
    default:
        return "y = " + linear;
    }
}

void meancurve(const Fit& f, const Data& d, TarrayE& x, TarrayE& y)
{
    x.assign(101, 0.0);
    y.assign(101, 0.0);
    for (std::int32_t k = 1; k <= 100; ++k) {
        // Dividing by 99 puts k = 1 on minx and k = 100 on maxx; slot 0 stays unused.
        x[k] = d.minx + (k - 1) / 99.0 * (d.maxx - d.minx);
        // The reciprocal link has a pole where the linear predictor is 0, so an infinite value can
        // turn up inside the range of x.
        const double v = linkinvfun(f.link, f.intercept + x[k] * f.slope);
        y[k] = std::isfinite(v) ? v : MISSING; // left out of the curve
    }
}

} // namespace model::glim
