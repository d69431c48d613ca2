#include "numlib/distrib.h"

#include "base/messages.h"
#include "numlib/finv.h"
#include "numlib/numcore.h"
#include "numlib/roots.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace numlib {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLnSqrt2Pi = 0.91893853320467274178;

// Gauss-Legendre 12-point rule on [-1, 1], nodes ascending.
constexpr double kLeg12Node[12] = {
    -0.981560634246719250690549090149, -0.904117256370474856678465866119, -0.769902674194304687036893833213,
    -0.587317954286617447296702418941, -0.367831498998180193752691536644, -0.125233408511468915472441369464,
    0.125233408511468915472441369464,  0.367831498998180193752691536644,  0.587317954286617447296702418941,
    0.769902674194304687036893833213,  0.904117256370474856678465866119,  0.981560634246719250690549090149};
constexpr double kLeg12Weight[12] = {
    0.047175336386511827194615961485, 0.106939325995318430960254718194, 0.160078328543346226334652529543,
    0.203167426723065921749064455810, 0.233492536538354808760849898925, 0.249147045813402785000562436043,
    0.249147045813402785000562436043, 0.233492536538354808760849898925, 0.203167426723065921749064455810,
    0.160078328543346226334652529543, 0.106939325995318430960254718194, 0.047175336386511827194615961485};

// Gauss-Legendre 16-point rule: the eight positive nodes, largest first.
constexpr double kLeg16Node[8] = {0.989400934991649932596154173450, 0.944575023073232576077988415535,
                                  0.865631202387831743880467897712, 0.755404408355003033895101194847,
                                  0.617876244402643748446671764049, 0.458016777657227386342419442984,
                                  0.281603550779258913230460501460, 0.095012509837637440185319335425};
constexpr double kLeg16Weight[8] = {0.027152459411754094851780572456, 0.062253523938647892862843836994,
                                    0.095158511682492784809925107602, 0.124628971255533872052476282192,
                                    0.149595988816576732081501730547, 0.169156519395002538189312079030,
                                    0.182603415044923588866763667969, 0.189450610455068496285396723208};

// The one failure of the normal quantiles: p outside (0, 1) or not a number.
void checkOpenUnit(double p)
{
    if (!(p > 0.0 && p < 1.0))
        throw NumericError(kInvalidOperation);
}

// The rational approximation that normquantile_shifted applies twice.
double normRational(double p)
{
    const double q = std::min(p, 1.0 - p);
    if (!(q > 0.0) || q * q == 0.0)
        throw NumericError(kInvalidOperation);
    const double s = std::sqrt(std::log(1.0 / (q * q)));
    double z = s - (2.515517 + 0.802853 * s + 0.010328 * s * s) /
                       (1.0 + 1.432788 * s + 0.189269 * s * s + 0.001308 * s * s * s);
    if (p <= 0.5)
        z = -z;
    return z;
}

// Phi(y) as the quadrature of the range takes it, from erfcomp.
inline double phiErfc(double y)
{
    return 1.0 - erfcomp(y / std::sqrt(2.0)) / 2.0;
}

} // namespace

double normplotpos(std::int32_t i, std::int32_t n)
{
    if (n == 0)
        throw NumericError(kDivisionByZero);
    const double m = realpower(0.5, 1.0 / n);
    if (i == 1)
        return 1.0 - m;
    if (i == n)
        return m;
    return (i - 0.3175) / (n + 0.365);
}

double normcdfpoly(double x)
{
    const double t = 1.0 / (1.0 + 0.2316419 * std::fabs(x));
    const double phi = std::exp(-x * x / 2.0) / std::sqrt(6.283185308);
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double t4 = t3 * t;
    const double t5 = t4 * t;
    const double r =
        1.0 - phi * (0.31938153 * t - 0.356563782 * t2 + 1.781477937 * t3 - 1.821255978 * t4 + 1.330274429 * t5);
    return finiteresult(x >= 0.0 ? r : 1.0 - r);
}

double normquantile(double p)
{
    // Algorithm AS 241 (Wichura 1988), PPND16: rational approximations of
    // degree 7 in q^2 near the centre and in r = sqrt(-ln(min(p, 1 - p)))
    // in the tails, highest order first.
    static constexpr double kA[8] = {2.5090809287301226727e+3, 3.3430575583588128105e+4, 6.7265770927008700853e+4,
                                     4.5921953931549871457e+4, 1.3731693765509461125e+4, 1.9715909503065514427e+3,
                                     1.3314166789178437745e+2, 3.3871328727963666080e0};
    static constexpr double kB[8] = {
        5.2264952788528545610e+3, 2.8729085735721942674e+4, 3.9307895800092710610e+4, 2.1213794301586595867e+4,
        5.3941960214247511077e+3, 6.8718700749205790830e+2, 4.2313330701600911252e+1, 1.0};
    static constexpr double kC[8] = {7.74545014278341407640e-4, 2.27238449892691845833e-2, 2.41780725177450611770e-1,
                                     1.27045825245236838258e0,  3.64784832476320460504e0,  5.76949722146069140550e0,
                                     4.63033784615654529590e0,  1.42343711074968357734e0};
    static constexpr double kD[8] = {
        1.05075007164441684324e-9, 5.47593808499534494600e-4, 1.51986665636164571966e-2, 1.48103976427480074590e-1,
        6.89767334985100004550e-1, 1.67638483018380384940e0,  2.05319162663775882187e0,  1.0};
    static constexpr double kE[8] = {2.01033439929228813265e-7, 2.71155556874348757815e-5, 1.24266094738807843860e-3,
                                     2.65321895265761230930e-2, 2.96560571828504891230e-1, 1.78482653991729133580e0,
                                     5.46378491116411436990e0,  6.65790464350110377720e0};
    static constexpr double kF[8] = {
        2.04426310338993978564e-15, 1.42151175831644588870e-7, 1.84631831751005468180e-5, 7.86869131145613259100e-4,
        1.48753612908506148525e-2,  1.36929880922735805310e-1, 5.99832206555887937690e-1, 1.0};
    checkOpenUnit(p);
    const double q = p - 0.5;
    if (std::fabs(q) <= 0.425) {
        const double r = 0.180625 - q * q;
        return q * polyeval(r, kA, 7) / polyeval(r, kB, 7);
    }
    double r = std::sqrt(-std::log(q < 0.0 ? p : 1.0 - p));
    double z;
    if (r <= 5.0) {
        r -= 1.6;
        z = polyeval(r, kC, 7) / polyeval(r, kD, 7);
    } else {
        r -= 5.0;
        z = polyeval(r, kE, 7) / polyeval(r, kF, 7);
    }
    return q < 0.0 ? -z : z;
}

double normquantile_shifted(double p)
{
    checkOpenUnit(p);
    const double first = normRational(p);
    return finiteresult(normRational(2.0 * p - normcdfpoly(first)));
}

double normquantile_bs(double p)
{
    checkOpenUnit(p);
    const double q = p - 0.5;
    double z;
    if (std::fabs(q) <= 0.42) {
        const double r = q * q;
        z = q * (((-25.44106049637 * r + 41.39119773534) * r - 18.61500062529) * r + 2.50662823884) /
            ((((3.13082909833 * r - 21.06224101826) * r + 23.08336743743) * r - 8.4735109309) * r + 1.0);
    } else {
        const double r = std::sqrt(-std::log(q < 0.0 ? p : 1.0 - p));
        z = (((2.32121276858 * r + 4.85014127135) * r - 2.29796479134) * r - 2.78718931138) /
            ((1.63706781897 * r + 3.54388924762) * r + 1.0);
        if (q < 0.0)
            z = -z;
    }
    return finiteresult(z);
}

double normquantile_oe(double p)
{
    checkOpenUnit(p);
    if (p == 0.5)
        return 0.0;
    const double pp = std::min(p, 1.0 - p);
    const double y = std::sqrt(-2.0 * std::log(pp));
    double r =
        y +
        ((((-0.0000453642210148 * y - 0.0204231210245) * y - 0.342242088547) * y - 1.0) * y - 0.322232431088) /
            ((((0.0038560700634 * y + 0.10353775285) * y + 0.531103462366) * y + 0.588581570495) * y + 0.099348462606);
    if (p < 0.5)
        r = -r;
    return finiteresult(r);
}

double normquantile_bisect(double p)
{
    checkOpenUnit(p);
    // |z| by halving [0, 40] (Phi(-40) is below the smallest double) until no
    // double lies between the ends. Far out the smaller tail is matched, near
    // the centre the mass between 0 and z (p - 0.5 is exact there), each by
    // the C library's erfc or erf, which keep their relative accuracy.
    const double q = p < 0.5 ? p : 1.0 - p;
    if (q == 0.5)
        return 0.0;
    const bool centre = q > 0.25;
    const double target = centre ? 0.5 - q : q;
    double lo = 0.0;
    double hi = 40.0;
    for (;;) {
        const double c = lo + (hi - lo) / 2.0;
        if (!(c > lo && c < hi))
            break;
        const double u = c / std::sqrt(2.0);
        const bool rootAbove = centre ? 0.5 * std::erf(u) < target : 0.5 * std::erfc(u) > target;
        (rootAbove ? lo : hi) = c;
    }
    const double z = lo + (hi - lo) / 2.0;
    return p < 0.5 ? -z : z;
}

double normtail(double x, bool upper)
{
    constexpr double kLtone = 7.0;
    constexpr double kUtzero = 18.66;
    constexpr double kCon = 1.28;
    bool up = upper;
    double z = x;
    if (z < 0.0) {
        up = !up;
        z = -z;
    }
    double tail;
    if (z > kLtone && (!up || z > kUtzero)) {
        tail = 0.0;
    } else {
        const double y = 0.5 * z * z;
        if (z <= kCon) {
            tail = 0.5 - z * (0.398942280444 -
                              0.39990348504 * y /
                                  (y + 5.75885480458 -
                                   29.8213557807 / (y + 2.62433121679 + 48.6959930692 / (y + 5.92885724438))));
        } else {
            tail = 0.398942280385 * std::exp(-y) /
                   (z - 3.8052e-8 +
                    1.00000615302 /
                        (z + 0.000398064794 +
                         1.98615381364 / (z - 0.151679116635 +
                                          5.29330324926 / (z + 4.8385912808 -
                                                           15.1508972451 / (z + 0.742380924027 +
                                                                            30.789933034 / (z + 3.99019417011))))));
        }
    }
    return finiteresult(up ? tail : 1.0 - tail);
}

namespace {

// Above this many degrees of freedom the t quantile is the Cornish-Fisher
// expansion alone: its first neglected term is below 1e-12 of t for p down
// to 1e-300, while ln Gamma(df / 2), on which the exact tail rests, grows
// until its rounding matters.
constexpr double kExpansionDf = 1e5;

// The beta arguments of t with df degrees of freedom: x = df / (df + t^2) and
// y = t^2 / (df + t^2), each without cancellation or overflow.
void tBetaArgs(double t, double df, double& x, double& y)
{
    const double s = std::fabs(t) / std::sqrt(df);
    if (s <= 1.0) {
        const double s2 = s * s;
        x = 1.0 / (1.0 + s2);
        y = s2 / (1.0 + s2);
    } else {
        const double r2 = 1.0 / s / s;
        x = r2 / (1.0 + r2);
        y = 1.0 / (1.0 + r2);
    }
}

// P(0 < T < t) for t >= 0, accurate relative to itself for small t.
double tCentreMass(double t, double df)
{
    double x, y;
    tBetaArgs(t, df, x, y);
    return 0.5 * regincbeta(0.5, df / 2.0, y);
}

// The density of t with df degrees of freedom at t.
double tDensity(double t, double df)
{
    double x, y;
    tBetaArgs(t, df, x, y);
    const double lnK = lngamma9((df + 1.0) / 2.0) - lngamma9(df / 2.0) - 0.5 * std::log(df * kPi);
    // (1 + t^2 / df)^(-(df + 1) / 2) = x^((df + 1) / 2)
    return std::exp(lnK + 0.5 * (df + 1.0) * std::log(x));
}

// The Cornish-Fisher expansion of the p quantile of t around the normal quantile z.
double tExpansion(double z, double n)
{
    const double z3 = realpower(z, 3);
    const double z5 = realpower(z, 5);
    const double z7 = realpower(z, 7);
    const double z9 = realpower(z, 9);
    const double g1 = (z3 + z) * 0.25;
    const double g2 = (5.0 * z5 + 16.0 * z3 + 3.0 * z) * 0.01041666666667;
    const double g3 = (3.0 * z7 + 19.0 * z5 + 17.0 * z3 - 15.0 * z) * 0.00260416666667;
    const double g4 = (79.0 * z9 + 776.0 * z7 + 1482.0 * z5 - 1920.0 * z3 - 945.0 * z) * 1.085069444e-5;
    return z + g1 / n + g2 / realpower(n, 2) + g3 / realpower(n, 3) + g4 / realpower(n, 4);
}

} // namespace

double studentTail(double t, double df)
{
    if (std::isnan(t) || !(df > 0.0))
        throw NumericError(kInvalidOperation);
    if (t < 0.0)
        return 1.0 - studentTail(-t, df);
    double x, y;
    tBetaArgs(t, df, x, y);
    // Each incomplete beta is taken on the side where regincbeta sums it directly.
    if (y < 1.0 / (df + 1.0))
        return 0.5 - 0.5 * regincbeta(0.5, df / 2.0, y);
    return 0.5 * regincbeta(df / 2.0, 0.5, x);
}

void tquantile(double p, std::int32_t df, double& t)
{
    if (!(p > 0.0 && p < 1.0))
        return;
    // The smaller tail q (1 - p is exact for p > 0.5) and the side of the median.
    const double q = p < 0.5 ? p : 1.0 - p;
    const double sign = p < 0.5 ? -1.0 : 1.0;
    if (q == 0.5) {
        t = 0.0;
        return;
    }
    if (df == 1) {
        // The Cauchy quantile; the tangent's argument stays exact at both ends.
        t = finiteresult(sign * (q < 0.25 ? 1.0 / std::tan(kPi * q) : std::tan(kPi * (0.5 - q))));
        return;
    }
    if (df <= 2) {
        t = finiteresult(sign * (1.0 - 2.0 * q) / std::sqrt(2.0 * q * (1.0 - q)));
        return;
    }
    const double n = df;
    const double first = tExpansion(normalinv(p), n);
    if (n > kExpansionDf) {
        t = finiteresult(first);
        return;
    }
    // Newton steps on ln of the exact distribution in u = ln |t|: on the
    // mass between 0 and t where q >= 0.25 (there |t| <= 1), on the tail q
    // beyond. Both are nearly straight in u, and the brackets hold for every
    // df >= 2: P(0 < T < t) <= t f(0) < t / 2 from below and the Cauchy mass
    // 0.25 at t = 1 from above; the normal tail at 0.6 and the t(2) quantile.
    const bool centre = q >= 0.25;
    const double target = std::log(centre ? 0.5 - q : q);
    double lo, hi;
    if (centre) {
        lo = std::log(2.0 * (0.5 - q));
        hi = 0.0;
    } else {
        lo = std::log(0.6);
        hi = std::log(1.01 * (1.0 - 2.0 * q) / std::sqrt(2.0 * q * (1.0 - q)));
    }
    const auto fd = [&](double u) {
        const double a = std::exp(u);
        const double mass = centre ? tCentreMass(a, n) : studentTail(a, n);
        const double slope = a * tDensity(a, n) / mass;
        return std::make_pair(std::log(mass) - target, centre ? slope : -slope);
    };
    const double start = std::fabs(first) > 0.0 ? std::log(std::fabs(first)) : lo;
    const double u = newtonInBracket(fd, lo, hi, start, 1e-14, centre);
    t = finiteresult(sign * std::exp(u));
}

namespace {

// ln Gamma(a + 1) - ((a + 0.5) ln a - a + ln sqrt(2 pi)) for a >= 10, by
// Stirling's series.
double stirlingRest(double a)
{
    const double a2 = a * a;
    return (1.0 / 12.0 - (1.0 / 360.0 - (1.0 / 1260.0 - (1.0 / 1680.0 - 1.0 / (1188.0 * a2)) / a2) / a2) / a2) / a;
}

// ln(y^a e^-y / Gamma(a + 1)); for large a in the form a (ln(y/a) - (y/a - 1))
// that keeps the cancelling terms apart.
double lnGammaFront(double a, double y)
{
    if (a < 10.0)
        return a * std::log(y) - y - lngamma9(a + 1.0);
    const double d = (y - a) / a;
    return a * (std::log1p(d) - d) - 0.5 * std::log(a) - kLnSqrt2Pi - stirlingRest(a);
}

// P(a, y) for y < a + 1: y^a e^-y / Gamma(a + 1) times the sum of
// y^n / ((a + 1) ... (a + n)), n >= 0.
double gammaLowerSeries(double a, double y)
{
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n < 1000000; ++n) {
        term *= y / (a + n);
        sum += term;
        if (term <= 1e-17 * sum)
            break;
    }
    return std::exp(lnGammaFront(a, y)) * sum;
}

// Q(a, y) for y >= a + 1: y^a e^-y / Gamma(a) times Legendre's continued
// fraction 1 / (y + 1 - a + a1 / (y + 3 - a + a2 / (y + 5 - a + ...))) with
// a_n = -n (n - a), whose convergents A / B follow the three-term recurrence
// (rescaled before they overflow).
double gammaUpperFraction(double a, double y)
{
    double aOld = 1.0, aNow = 0.0, bOld = 0.0, bNow = 1.0;
    double value = 0.0;
    for (int n = 1; n < 1000000; ++n) {
        const double num = n == 1 ? 1.0 : -(n - 1.0) * (n - 1.0 - a);
        const double den = y + 2.0 * n - 1.0 - a;
        const double aNext = den * aNow + num * aOld;
        const double bNext = den * bNow + num * bOld;
        aOld = aNow;
        bOld = bNow;
        aNow = aNext;
        bNow = bNext;
        if (std::fabs(bNow) > 1e200) {
            aOld /= bNow;
            bOld /= bNow;
            aNow /= bNow;
            bNow = 1.0;
        }
        const double next = aNow / bNow;
        const bool settled = n > 1 && std::fabs(next - value) <= 1e-16 * std::fabs(next);
        value = next;
        if (settled)
            break;
    }
    return std::exp(lnGammaFront(a, y)) * a * value;
}

} // namespace

double chi2Tail(double x, double df, bool upper)
{
    if (!(df > 0.0) || std::isnan(x))
        throw NumericError(kInvalidOperation);
    if (x <= 0.0)
        return upper ? 1.0 : 0.0;
    if (std::isinf(x))
        return upper ? 0.0 : 1.0;
    const double a = df / 2.0, y = x / 2.0;
    if (y < a + 1.0) {
        const double lower = gammaLowerSeries(a, y);
        return upper ? 1.0 - lower : lower;
    }
    const double tail = gammaUpperFraction(a, y);
    return upper ? tail : 1.0 - tail;
}

double chi2quantile(double df, double p, std::int32_t& err)
{
    if (!(df > 0.0) || std::isinf(df))
        throw NumericError(kInvalidOperation);
    if (p == 1.0)
        return 0.0;
    if (!(p > 0.0 && p < 1.0)) {
        base::showError(kGetchi2NoConvergence);
        err = 1;
        return 0.0;
    }
    // Newton steps on ln of the smaller tail in u = ln x: the upper tail p up
    // to 0.5, beyond it the lower tail 1 - p (exact there). The first value
    // is Wilson and Hilferty's (the mean where it fails); for the lower tail
    // at least the x at which the tail's leading term
    // (x / 2)^(df / 2) / Gamma(df / 2 + 1), which bounds it, reaches 1 - p.
    const bool upper = p <= 0.5;
    const double target = std::log(upper ? p : 1.0 - p);
    const double a = df / 2.0;
    const double h = 0.2222222222222222 / df;
    const double cube = 1.0 - h - normalinv(p) * std::sqrt(h);
    double start = std::log(df) + (cube > 0.0 ? 3.0 * std::log(cube) : 0.0);
    if (!upper)
        start = std::max(start, std::log(2.0) + (target + lngamma9(a + 1.0)) / a);
    const auto value = [&](double u) {
        const double x = std::exp(u);
        const double tail = chi2Tail(x, df, upper);
        // x times the density: (x / 2)^a e^(-x / 2) / Gamma(a).
        const double slope = a * std::exp(lnGammaFront(a, x / 2.0)) / tail;
        return std::make_pair(std::log(tail) - target, upper ? -slope : slope);
    };
    // Widen a bracket around the first value by doubling steps.
    double lo = start - 1.0, hi = start + 1.0;
    const double side = upper ? 1.0 : -1.0;
    for (double step = 1.0; step < 1e4 && value(lo).first * side < 0.0; step *= 2.0)
        lo -= step;
    for (double step = 1.0; step < 1e4 && value(hi).first * side > 0.0; step *= 2.0)
        hi += step;
    return finiteresult(std::exp(newtonInBracket(value, lo, hi, start, 1e-14, !upper)));
}

double studrangeprob(double q, double v, double r, std::int32_t& ifault)
{
    // Trapezoidal sums over the position of the range (rows k, step g) and,
    // for finite v, over ln of the scale (nodes j, step h), taken outward
    // from the middle until the terms are negligible. The integrands are
    // smooth and fall off fast, so the sums converge geometrically as the
    // steps shrink; a scale step of 0.2 / sqrt(v) (0.45 / sqrt(v) leaves
    // 2e-4 at v = 2) and the cut-offs of 1e-13 bring the result to about
    // 1e-8, the accuracy of normtail.
    constexpr double kPcutj = 1e-13;
    constexpr double kPcutk = 1e-13;
    constexpr double kStep = 0.45;
    constexpr double kScaleStep = 0.2;
    constexpr double kCvmax = 0.39894228040143268; // 1 / sqrt(2 pi)
    constexpr int kJmin = 3;
    constexpr int kJmax = 120;
    constexpr int kKmin = 7;
    constexpr int kKmax = 60;

    ifault = 0;
    if (v < 1.0 || r < 2.0)
        ifault = 1;
    if (q <= 0.0 || ifault == 1)
        return 0.0;

    const double g = kStep * realpower(r, -0.2);
    const double gmid = 0.5 * std::log(r);
    const double r1 = r - 1.0;
    double c = std::log(r * g * kCvmax);
    double h = 0.0;
    const bool finiteDf = std::isfinite(v);
    if (finiteDf) {
        h = kScaleStep * realpower(v, -0.5);
        // The density of ln s, s^2 a chi-square over v, at its mode s = 1:
        // 2 (v/2)^(v/2) e^(-v/2) / Gamma(v/2).
        const double hv = v / 2.0;
        c += std::log(2.0 * h) + hv * std::log(hv) - hv - lngamma9(hv);
    }

    // Scale nodes, computed on first use: 1 .. jmax on the positive side,
    // jmax + 1 .. 2 jmax on the negative side. vw is ln of the scale density
    // at the node relative to its mode: v (hj + 1/2 - e^(2 hj) / 2).
    double qw[2 * kJmax + 1];
    double vw[2 * kJmax + 1];
    bool known[2 * kJmax + 1] = {};

    double result = 0.0;
    double pk1 = 1.0; // the previous row
    double pk2 = 1.0; // the row before it
    for (int k = 1; k <= kKmax; ++k) {
        const int sides = k == 1 ? 1 : 2;
        for (int side = 0; side < sides; ++side) {
            const double gk = side == 0 ? gmid + (k - 1) * g : gmid - (k - 1) * g;
            double pk = 0.0;
            if (!(pk2 <= kPcutk && k > kKmin)) {
                const double w0 = c - gk * gk / 2.0;
                const double pz = normtail(gk, true);
                const double x = normtail(gk - q, true) - pz;
                if (x > 0.0)
                    pk = std::exp(w0 + r1 * std::log(x));
                if (finiteDf) {
                    for (int hs = 0; hs < 2; ++hs) {
                        const double hh = hs == 0 ? h : -h;
                        for (int j = 1; j <= kJmax; ++j) {
                            const int jj = j + hs * kJmax;
                            if (!known[jj]) {
                                const double hj = hh * j;
                                qw[jj] = q * std::exp(hj);
                                vw[jj] = v * (hj - std::expm1(2.0 * hj) / 2.0);
                                known[jj] = true;
                            }
                            double pj = 0.0;
                            const double xj = normtail(gk - qw[jj], true) - pz;
                            if (xj > 0.0)
                                pj = std::exp(w0 + vw[jj] + r1 * std::log(xj));
                            pk += pj;
                            // Above the mode a larger scale can raise the
                            // range factor, at most to Phi(gk)^(r - 1); below
                            // it both factors fall.
                            const double bound = hs == 0 ? std::exp(w0 + vw[jj] + r1 * std::log1p(-pz)) : pj;
                            if (bound <= kPcutj && (jj > kJmin || k > kKmin))
                                break;
                        }
                    }
                }
            }
            result += pk;
            if (k > kKmin && pk <= kPcutk && pk1 <= kPcutk)
                return finiteresult(std::min(result, 1.0));
            pk2 = pk1;
            pk1 = pk;
        }
    }
    return finiteresult(std::min(result, 1.0));
}

double studrangewprob(double w, double rr, double cc)
{
    constexpr double kUpper = 8.0;
    const double qsqz = w / 2.0;
    if (qsqz >= kUpper)
        return 1.0;

    // 2 Phi(qsqz) - 1, the chance that all cc means lie within +-qsqz.
    double pr = 1.0 - erfcomp(qsqz / std::sqrt(2.0));
    pr = pr >= std::exp(-50.0 / cc) ? realpower(pr, cc) : 0.0;

    const int parts = w > 3.0 ? 2 : 3;
    const double partLength = (kUpper - qsqz) / parts;
    const double cutoff = std::exp(-30.0 / (cc - 1.0));
    double lower = qsqz;
    for (int part = 0; part < parts; ++part) {
        const double upper = lower + partLength;
        const double a = 0.5 * (upper + lower);
        const double b = 0.5 * (upper - lower);
        double sum = 0.0;
        for (int j = 0; j < 12; ++j) {
            const double ac = a + b * kLeg12Node[j];
            const double ac2 = ac * ac;
            if (ac2 > 60.0)
                break;
            const double pdiff = phiErfc(ac) - phiErfc(ac - w);
            if (pdiff >= cutoff)
                sum += kLeg12Weight[j] * std::exp(-0.5 * ac2) * realpower(pdiff, cc - 1.0);
        }
        pr += sum * (2.0 * b * cc / std::sqrt(6.283185307179586));
        lower = upper;
    }
    if (pr <= std::exp(-30.0 / rr))
        return 0.0;
    pr = realpower(pr, rr);
    return finiteresult(std::min(pr, 1.0));
}

double tukeyprob(double q, double rr, double cc, double df)
{
    constexpr int kIntervals = 50;
    constexpr double kEps = 1e-14;
    if (q <= 0.0)
        return 0.0;
    if (df < 2.0 || rr < 1.0 || cc < 2.0)
        return 0.0;
    if (df > 25000.0)
        return studrangewprob(q, rr, cc);

    const double f2 = df / 2.0;
    double f2lf = f2 * std::log(df) - df * std::log(2.0) - lngamma9(f2);
    const double f21 = f2 - 1.0;
    const double ff4 = df / 4.0;
    double ulen;
    if (df <= 100.0)
        ulen = 1.0;
    else if (df <= 800.0)
        ulen = 0.5;
    else if (df <= 5000.0)
        ulen = 0.25;
    else
        ulen = 0.125;
    f2lf += std::log(ulen);

    double ans = 0.0;
    double otsum = 0.0;
    for (int i = 1; i <= kIntervals; ++i) {
        otsum = 0.0;
        const double twa1 = (2 * i - 1) * ulen;
        for (int sign = -1; sign <= 1; sign += 2) {
            for (int j = 0; j < 8; ++j) {
                const double u = kLeg16Node[j] * ulen;
                double t1, s;
                if (sign < 0) {
                    t1 = f2lf + f21 * std::log(twa1 - u) + (u - twa1) * ff4;
                    s = twa1 - u;
                } else {
                    t1 = f2lf + f21 * std::log(twa1 + u) - (u + twa1) * ff4;
                    s = twa1 + u;
                }
                if (t1 >= -30.0)
                    otsum += studrangewprob(q * std::sqrt(s / 2.0), rr, cc) * kLeg16Weight[j] * std::exp(t1);
            }
        }
        if (i * ulen >= 1.0 && otsum <= kEps)
            break;
        ans += otsum;
    }
    if (otsum > kEps)
        return 1.0;
    return finiteresult(std::min(ans, 1.0));
}

double kolmogorovq(double x)
{
    constexpr double kEps1 = 0.001;
    constexpr double kEps2 = 1e-8;
    if (x <= 0.22)
        return 1.0;
    const double a2 = -2.0 * x * x;
    double fac = 2.0;
    double sum = 0.0;
    double previous = 0.0;
    for (int j = 1; j <= 100; ++j) {
        const double term = fac * std::exp(a2 * j * j);
        sum += term;
        if (std::fabs(term) <= kEps1 * previous || std::fabs(term) <= kEps2 * sum)
            return finiteresult(sum);
        fac = -fac;
        previous = std::fabs(term);
    }
    return finiteresult(sum);
}

} // namespace numlib
