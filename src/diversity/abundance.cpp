/*
 * Fits one of four abundance models to a sample and, on request, tests the fit. fit() filters and
 * ranks the values, then hands one Fit record to the chosen fitting routine, which fills in
 * parameters and expected counts. Arrays are used from index 1, with slot 0 as a placeholder. The
 * flags fitted, labelled and tested tell the later steps which parts of the record hold results,
 * so test() must run after the fitting routine and labels() after both. The special functions
 * expint, PROB, THETA and logseriesAlpha serve the fitting routines.
 */
#include "diversity/abundance.h"

#include "base/format.h"
#include "base/messages.h"
#include "diversity/thetatable.h"
#include "numlib/descstat.h"
#include "numlib/roots.h"
#include "numlib/specfun.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace diversity::abundance {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Compared exactly with expint's result; E1 is positive for positive x, so no real value can be
// mistaken for it.
constexpr double kFailed = -2147483647.0;

std::string general(double v, int expDigits = 2)
{
    return std::isfinite(v) ? base::formatGeneral(v, 4, expDigits) : std::string("NA");
}

// The standardised truncation point's functions of the truncated-normal fit.
void truncationFunctions(double xi, double& gamma, double& theta)
{
    // The normal upper tail comes from erfc rather than 1 minus the distribution function, which
    // would cancel to zero for large xi. It stays above zero up to xi = 30, the upper end of
    // thetaExact's search, so the division below holds.
    const double tail = 0.5 * std::erfc(xi / std::sqrt(2.0));
    const double Y = std::exp(-0.5 * xi * xi) / std::sqrt(2.0 * 3.14159265358979323846) / tail;
    gamma = (1.0 - Y * (Y - xi)) / ((Y - xi) * (Y - xi));
    theta = Y / (Y - xi);
}

// Regresses log10 abundance on rank and turns the line back into abundances. With a = 2 and b =
// -0.30103, rank 1 gets 50 and rank 2 gets 25. A failed regression returns with fitted still
// false.
void geometric(Fit& f)
{
    TarrayE ranks(static_cast<std::size_t>(f.S) + 1, 0.0), logs = ranks, sig = ranks;
    for (std::int32_t r = 1; r <= f.S; ++r) {
        ranks[static_cast<std::size_t>(r)] = r;
        logs[static_cast<std::size_t>(r)] = std::log10(f.values[static_cast<std::size_t>(r)]);
    }
    if (numlib::stdevvec(ranks) == 0.0) {
        base::showError("Zero variance on X");
        return;
    }
    if (numlib::stdevvec(logs) == 0.0) {
        base::showError("Zero variance on Y");
        return;
    }
    double siga = 0.0, sigb = 0.0, chi2 = 0.0, q = 0.0;
    bool failed = false;
    numlib::linefit(ranks, logs, f.S, sig, 0, f.a, f.b, siga, sigb, chi2, q, false, failed);
    if (failed) {
        base::showError("Error in regression");
        return;
    }
    f.labelled = true;
    for (std::int32_t r = 1; r <= f.S; ++r)
        f.expected[static_cast<std::size_t>(r)] = std::pow(10.0, f.a + f.b * r);
    f.fitted = true;
}

// Walks from the last rank to the first so that the partial sum 1/S + ... + 1/k grows by one term
// per rank. For S = 3 and N = 18 the ranks get 11, 5 and 2, which add up to N again.
void brokenstick(Fit& f)
{
    double N = 0.0;
    // Fractions are cut from each value before adding: 3.7 counts as 3.
    for (std::int32_t r = 1; r <= f.S; ++r)
        N += std::trunc(f.values[static_cast<std::size_t>(r)]);
    double sum = 0.0;
    for (std::int32_t k = f.S; k >= 1; --k) {
        sum += 1.0 / k;
        f.expected[static_cast<std::size_t>(k)] = N / f.S * sum;
    }
    f.fitted = true;
}

// The step of the log-series search at the size v: 1 below 500, 2 below 1000,
// 5 below 2000, 10 above; `kept` at exactly 2000.
double searchStep(double v, double kept)
{
    if (v < 500)
        return 1;
    if (v < 1000)
        return 2;
    if (v < 2000)
        return 5;
    if (v > 2000)
        return 10;
    return kept;
}

// Finds for each rank r the abundance w at which alpha * E1(w * c) equals r, by stepping w from a
// rough start, then rescales the results to the sample's total.
void logseries(Fit& f)
{
    double N = 0.0;
    for (std::int32_t r = 1; r <= f.S; ++r)
        N += f.values[static_cast<std::size_t>(r)];
    const double S = f.S;
    f.alpha = logseriesAlpha(N, S);
    f.x = N / (N + f.alpha);
    f.labelled = true;
    if (!std::isfinite(f.alpha)) {
        // No more individuals than species: no finite alpha, no model.
        f.expected.assign(f.expected.size(), kNaN);
        // The sample still counts as fitted, so its observed values are listed beside NaN model
        // values; fit() skips the test because alpha is not finite.
        f.fitted = true;
        return;
    }
    // Equals -ln x, because x = N / (N + alpha); exp(-w * c) is therefore x to the power w.
    const double c = std::log(f.alpha / N + 1.0);
    // The step before the sample's first evaluation.
    double step = searchStep(N, 0.0);
    double total = 0.0;
    for (std::int32_t r = 1; r <= f.S; ++r) {
        double w = std::trunc(N / (r + 1.0));
        // up and down become equal (both 99) once w has moved in both directions, which means the
        // root has been stepped over and the search can end.
        int evaluations = 0, up = 1, down = 0;
        while (up != down) {
            step = w < 300 ? 0.1 : searchStep(w, step);
            const double E = expint(w * c);
            // Leaves fitted false but labelled true, so alpha and x can still be shown.
            if (E == kFailed)
                return;
            const double D = f.alpha * E - r;
            // Bounds the search when small steps would need too long to reach the root.
            if (++evaluations > 3000)
                break;
            // E1 falls as w grows, so a positive D means that w is still too small.
            if (D > 0.001) {
                w += step;
                up = 99;
            } else if (D < -0.001) {
                // w must stay positive: expint returns 0 from zero down, which would keep D
                // negative and drive w further down.
                if (w - step > 0) {
                    w -= step;
                    down = 99;
                } else {
                    break;
                }
            } else {
                break;
            }
        }
        f.expected[static_cast<std::size_t>(r)] = w - step;
        total += w - step;
    }
    // Scales the ranks so that the expected abundances add up to N.
    for (std::int32_t r = 1; r <= f.S; ++r)
        f.expected[static_cast<std::size_t>(r)] *= N / total;
    f.fitted = true;
}

// Counts the values in octaves, estimates the mean and variance of log10 abundance corrected for
// truncation, and derives expected counts and a plotting curve from the fitted normal. Values
// below 1 or from 32768 up fall in no octave and enter neither m nor the sums.
void lognormal(Fit& f)
{
    double T[17];
    for (int k = 1; k <= 16; ++k)
        T[k] = std::ldexp(1.0, k - 1);
    double sy = 0.0, syy = 0.0;
    for (std::int32_t r = 1; r <= f.S; ++r) {
        const double c = f.values[static_cast<std::size_t>(r)];
        // Slot k takes values from T[k-1] up to but not including T[k]: 5 lies between 4 and 8 and
        // goes to octaves[4]. Octave j is thus stored at j + 1, an offset that test() and the form
        // both apply.
        for (int k = 2; k <= 16; ++k)
            if (T[k - 1] <= c && c < T[k]) {
                f.octaves[static_cast<std::size_t>(k)] += 1.0;
                const double y = std::log10(c);
                ++f.m;
                sy += y;
                syy += y * y;
                break;
            }
    }
    f.fitted = true; // the bars are drawn in any case
    // Set before the early returns below, so that a sample without a fit shows NA and no curve
    // beside its bars.
    f.mu = f.sigma2 = f.sstar = kNaN;
    f.E.fill(kNaN);
    f.curve.fill(kNaN);
    const double m = f.m;
    if (f.m < 2)
        return;
    const double s2 = (syy - sy * sy / m) / (m - 1.0);
    const double ybar = sy / m;
    const double x0 = std::log10(0.5);
    // The divisor cannot be zero: counted values are at least 1, so ybar is at least 0 while x0 is
    // about -0.301.
    const double gamma = s2 / ((ybar - x0) * (ybar - x0));
    const double theta = THETA(gamma);
    // Rejects a sample without spread and, through the negated comparison, a NaN variance; theta
    // is NaN when gamma reaches 1.
    if (!(s2 > 0.0) || !std::isfinite(theta))
        return;
    // When theta is 0 the plain sample mean and variance are kept.
    f.mu = ybar - theta * (ybar - x0);
    f.sigma2 = s2 + theta * (ybar - x0) * (ybar - x0);
    const double sigma = std::sqrt(f.sigma2);
    // Scales the m counted species up by the share of the normal curve above the truncation point:
    // with 0.2 of it below, 40 counted species give 50.
    f.sstar = m / (1.0 - PROB((x0 - f.mu) / sigma));
    const auto F = [&](double b) { return f.sstar * PROB((b - f.mu) / sigma); };
    double previous = F(-0.301031);
    for (int j = 1; j <= 16; ++j) {
        // Limits lie half a unit below the next octave's start: octave 3, values 4 to 7, ends at
        // log10(7.5).
        const double upper = j <= 15 ? std::log10(T[j + 1] - 0.5) : std::log10(65533.0);
        const double Fj = F(upper);
        f.E[static_cast<std::size_t>(j)] = Fj - previous;
        previous = Fj;
    }
    const auto B = [](double x) { return std::log10(std::pow(2.0, x) - 0.5); };
    f.curve[1] = F(B(1.0)) - F(-0.301031);
    // Each interval is half an octave wide, so its count is doubled to compare with the bars of
    // whole octaves. Point i belongs at octave position (i + 1) / 2.
    for (int i = 2; i <= 31; ++i)
        f.curve[static_cast<std::size_t>(i)] = 2.0 * (F(B((i + 1) / 2.0)) - F(B(i / 2.0)));
    f.labelled = true;
}

// The chi-square test of the fit: ranks (or octaves) with an expected count of at least 2.
void test(Fit& f)
{
    TarrayE bins(1, 0.0), ebins(1, 0.0);
    if (f.model == Model::LogNormal) {
        for (int j = 1; j <= 16; ++j)
            if (f.E[static_cast<std::size_t>(j)] >= 2.0) {
                bins.push_back(f.octaves[static_cast<std::size_t>(j) + 1]);
                ebins.push_back(f.E[static_cast<std::size_t>(j)]);
            }
    } else {
        for (std::int32_t r = 1; r <= f.S; ++r)
            if (f.expected[static_cast<std::size_t>(r)] >= 2.0) {
                bins.push_back(f.values[static_cast<std::size_t>(r)]);
                ebins.push_back(f.expected[static_cast<std::size_t>(r)]);
            }
    }
    // The constraints reduce the degrees of freedom: ten kept bins leave 9 for the broken stick
    // and 8 for the other models.
    const std::int32_t knstrn = f.model == Model::BrokenStick ? 1 : 2;
    f.chi = chsone(bins, ebins, static_cast<std::int32_t>(bins.size()) - 1, knstrn);
    f.tested = true;
}

} // namespace

double expint(double x, int iterations)
{
    const int kMaxIterations = iterations;
    constexpr double kEps = 1e-7;
    if (x <= 0.0)
        return 0.0;
    if (x > 1.0) {
        // Evaluates the continued fraction front to back: c and d carry the running numerator and
        // denominator ratios, and h collects their products until a factor differs from 1 by less
        // than kEps. The huge first c stands in for infinity.
        double b = x + 1.0, c = 1e30, d = 1.0 / b, h = d;
        for (int i = 1; i <= kMaxIterations; ++i) {
            const double a = -static_cast<double>(i) * i;
            b += 2.0;
            d = 1.0 / (a * d + b);
            c = b + a / c;
            const double del = c * d;
            h *= del;
            if (std::fabs(del - 1.0) < kEps)
                return h * std::exp(-x);
        }
        base::showError("Continued fraction failed in expint");
        return kFailed;
    }
    // fact carries the signed power of x over the factorial, so the added terms run x, -x^2/4, and
    // so on. For x = 0.5 the sum goes 0.1159, 0.6159, 0.5534.
    double ans = -std::log(x) - 0.5772156649, fact = 1.0;
    for (int i = 1; i <= kMaxIterations; ++i) {
        fact = -fact * x / i;
        const double del = -fact / i;
        ans += del;
        if (std::fabs(del) < std::fabs(ans) * kEps)
            return ans;
    }
    base::showError("Series failed in expint");
    return kFailed;
}

// On refusal the result keeps done false, even if df or part of chsq is already filled in; callers
// must check done first.
ChiSquare chsone(const TarrayE& bins, const TarrayE& ebins, std::int32_t nbins, std::int32_t knstrn)
{
    ChiSquare r;
    if (nbins - knstrn < 1) {
        base::showError("Error in chi-square - too few bins");
        return r;
    }
    r.df = nbins - knstrn;
    for (std::int32_t j = 1; j <= nbins; ++j) {
        const double e = ebins[static_cast<std::size_t>(j)];
        if (e <= 0.0) {
            base::showError("Error in CHSONE - bad expected number");
            return r;
        }
        const double d = bins[static_cast<std::size_t>(j)] - e;
        r.chsq += d * d / e;
    }
    r.prob = numlib::gammaq(r.df / 2.0, r.chsq / 2.0);
    r.done = true;
    return r;
}

// Computes the tail beyond |X| and subtracts it from 1 only for positive X, so small lower-tail
// probabilities lose nothing to cancellation.
double PROB(double X)
{
    const double z = std::fabs(X);
    const double t = 1.0 / (1.0 + 0.2316419 * z);
    const double q = 0.3989423 * std::exp(-z * z / 2.0) * t *
                     (0.3193815 + t * (-0.3565638 + t * (1.781478 + t * (-1.821256 + t * 1.330274))));
    return X > 0.0 ? 1.0 - q : q;
}

double thetaExact(double gamma)
{
    // Written as a negation so that NaN is rejected too.
    if (!(gamma > 0.0 && gamma < 1.0))
        return kNaN;
    // gamma rises with xi: bisection on xi.
    double lo = -40.0, hi = 30.0, g = 0.0, theta = 0.0;
    // The width of 70 needs about 50 halvings to reach 1e-13; 200 is a backstop.
    for (int k = 0; k < 200 && hi - lo > 1e-13; ++k) {
        const double mid = 0.5 * (lo + hi);
        truncationFunctions(mid, g, theta);
        if (g < gamma)
            lo = mid;
        else
            hi = mid;
    }
    truncationFunctions(0.5 * (lo + hi), g, theta);
    return theta;
}

double THETA(double X)
{
    if (X < 0.05)
        return 0.0;
    // Rows are 0.001 apart, starting at 0.05. X = 0.0625 gives u = 13.50001, so the result lies
    // halfway between entries 12 and 13. The constant sits just under 0.049 so that rounding does
    // not drop an exact grid value to the row below.
    const double u = (X - 0.04899999) * 1000.0;
    const double a = std::trunc(u);
    const double f = u - a;
    if (a >= 1.0 && a <= 809.0) {
        const auto i = static_cast<std::size_t>(a) - 1;
        return kThetaTable[i] + (kThetaTable[i + 1] - kThetaTable[i]) * f;
    }
    // Beyond the table: from the definition, none from 1 on.
    return thetaExact(X);
}

double logseriesAlpha(double N, double S)
{
    if (!(S > 0.0 && N > S && std::isfinite(N)))
        return kNaN;
    // alpha ln(1 + N/alpha) rises from 0 towards N: bracket the root by
    // halving and doubling from S, then bisect on ln alpha.
    const auto excess = [N, S](double lnAlpha) {
        const double alpha = std::exp(lnAlpha);
        return alpha * std::log1p(N / alpha) - S;
    };
    double lo = std::log(S), hi = lo;
    for (int k = 0; k < 2000 && excess(lo) >= 0.0; ++k)
        lo -= std::numbers::ln2;
    for (int k = 0; k < 2000 && excess(hi) <= 0.0; ++k)
        hi += std::numbers::ln2;
    // Bisection needs a sign change; without one, or with a NaN at either end, there is no answer.
    if (!(excess(lo) < 0.0 && excess(hi) > 0.0))
        return kNaN;
    return std::exp(numlib::bisect(excess, lo, hi, 1e-15));
}

// Uses the same filter as fit(), so the count equals the S of the resulting Fit.
std::int32_t usedCount(const TarrayE& vec, std::int32_t nall)
{
    std::int32_t k = 0;
    for (std::int32_t i = 1; i <= nall; ++i) {
        const double v = vec[static_cast<std::size_t>(i)];
        if (v != MISSING && v > 0.0)
            ++k;
    }
    return k;
}

Fit fit(Model model, const TarrayE& vec, std::int32_t nall, bool withTest)
{
    Fit f;
    f.model = model;
    f.values.assign(1, 0.0);
    for (std::int32_t i = 1; i <= nall; ++i) {
        const double v = vec[static_cast<std::size_t>(i)];
        // Stored negated so that the ascending sort leaves the largest first: 5, 2, 9 becomes -9,
        // -5, -2 and then 9, 5, 2.
        if (v != MISSING && v > 0.0)
            f.values.push_back(-v);
    }
    f.S = static_cast<std::int32_t>(f.values.size()) - 1;
    numlib::heapsortvec(f.S, f.values);
    for (std::int32_t r = 1; r <= f.S; ++r)
        f.values[static_cast<std::size_t>(r)] = -f.values[static_cast<std::size_t>(r)];
    f.expected.assign(static_cast<std::size_t>(f.S) + 1, 0.0);
    // The fitting routines in the order of Model.
    static constexpr void (*kFits[])(Fit&) = {geometric, logseries, brokenstick, lognormal};
    kFits[static_cast<std::size_t>(model)](f);
    // The log-normal routine sets fitted even without parameters, so labelled decides there; a log
    // series without finite alpha has only NaN expectations.
    const bool testable = model == Model::LogNormal   ? f.labelled
                          : model == Model::LogSeries ? f.fitted && std::isfinite(f.alpha)
                                                      : f.fitted;
    if (withTest && testable)
        test(f);
    return f;
}

std::array<std::string, 4> labels(const Fit& f)
{
    std::array<std::string, 4> l;
    switch (f.model) {
    case Model::Geometric:
        if (f.labelled)
            l[0] = "k: " + general(1.0 - std::pow(10.0, f.b));
        break;
    case Model::LogSeries:
        if (f.labelled) {
            l[0] = "alpha: " + general(f.alpha);
            l[1] = "x:     " + general(f.x);
        }
        break;
    case Model::BrokenStick:
        break;
    case Model::LogNormal:
        // Needs no check of labelled, because missing parameters are NaN and come out as NA.
        l[0] = "Mean:     " + general(f.mu);
        l[1] = "Variance: " + general(f.sigma2);
        break;
    }
    if (f.tested) {
        const int expDigits = f.model == Model::LogSeries || f.model == Model::LogNormal ? 3 : 2;
        l[2] = "chi^2: " + (f.chi.done ? general(f.chi.chsq) : std::string("NA"));
        l[3] = "p(same): " + (f.chi.done ? general(f.chi.prob, expDigits) : std::string("NA"));
    }
    return l;
}

} // namespace diversity::abundance
