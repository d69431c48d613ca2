/*
 * Computes four tests of normality for 1-based samples. The Shapiro-Wilk part works alone from
 * ordered values and stored weights. Anderson-Darling and Lilliefors both sort the sample in
 * place, turn it into z scores or normal probabilities, and measure its gap from the normal curve.
 * For these two and Jarque-Bera, the p from a formula is set first, then a Monte Carlo p is
 * counted by putting random normal samples through the same statistic. Simulated samples are
 * standardised by their own mean and deviation, as the real one is, so the estimated parameters
 * affect both alike.
 */
#include "numlib/normtests.h"

#include "numlib/descstat.h"
#include "numlib/distrib.h"
#include "numlib/numcore.h"
#include "numlib/random.h"
#include "numlib/replicates.h"
#include "numlib/specfun.h"
#include "numlib/teststat.h"

#include <algorithm>
#include <cmath>

namespace numlib {

namespace {

// Coefficients of algorithm AS R94, lowest order first.
constexpr double C1[6] = {0.0, 0.221157, -0.147981, -2.07119, 4.434685, -2.706056};
constexpr double C2[6] = {0.0, 0.042981, -0.293762, -1.752461, 5.682633, -3.582633};
// C3 and C4 are evaluated in n itself, for n from 4 to 11; C5 and C6 in log n, from 12 up. Each
// pair gives a mean and the log of a deviation.
constexpr double C3[4] = {0.544, -0.39978, 0.025054, -0.0006714};
constexpr double C4[4] = {1.3822, -0.77857, 0.062767, -0.0020322};
constexpr double C5[4] = {-1.5861, -0.31082, -0.083751, 0.0038915};
constexpr double C6[3] = {-0.4803, -0.082676, 0.0030302};
// C7, C8 and C9 serve only censored samples, one for each of the three fitted upper normal points.
constexpr double C7[2] = {0.164, 0.533};
constexpr double C8[2] = {0.1736, 0.315};
constexpr double C9[2] = {0.256, -0.00635};
constexpr double G[2] = {-2.273, 0.459};

inline double sign(double v)
{
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}

// Element 0 is unused in 1-based vectors, hence the extra one; a negative n counts as 0 and gives
// length 1.
inline std::size_t len(std::int32_t n)
{
    return static_cast<std::size_t>(std::max(n, 0)) + 1;
}

// JB of v[1..n]; 0 for a constant sample.
double jbstatistic(const double* v, std::int32_t n)
{
    double s = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        s += v[i];
    const double mean = s / n;
    double m2 = 0.0, m3 = 0.0, m4 = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double d = v[i] - mean;
        const double d2 = d * d;
        m2 += d2;
        m3 += d2 * d;
        m4 += d2 * d2;
    }
    m2 /= n;
    m3 /= n;
    m4 /= n;
    if (m2 == 0.0)
        return 0.0;
    const double skew = m3 / realpower(m2, 1.5);
    const double kurt = m4 / (m2 * m2) - 3.0;
    // Two distinct values give skew 0 and kurt 1 - 3 = -2, so 2/6 (0 + 4/4) = 1/3 whatever the
    // values are.
    return n / 6.0 * (skew * skew + kurt * kurt / 4.0);
}

// Mean and deviation (divisor n - 1) of v[1..n], with the sum of squares.
void meansd(const double* v, std::int32_t n, double& mean, double& ss, double& s)
{
    double sum = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        sum += v[i];
    mean = sum / n;
    ss = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double e = v[i] - mean;
        ss += e * e;
    }
    s = std::sqrt(ss / (n - 1.0));
}

// A^2 from the ascending normal probabilities P[1..n].
double adsum(const double* P, std::int32_t n, bool floor)
{
    double sum = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        double lo = P[i];
        // The i-th smallest probability is paired with the upper tail of the i-th largest, so P
        // must be ascending.
        double hi = 1.0 - P[n + 1 - i];
        if (floor) {
            // A score far out in a tail can round to probability 0, whose log is minus infinity;
            // the floor keeps the reported statistic finite. Without the floor the result is plus
            // infinity, which still counts as reaching the observed value.
            if (lo <= 0.0)
                lo = 1e-300;
            if (hi <= 0.0)
                hi = 1e-300;
        }
        sum += (2.0 * i - 1.0) * (std::log(lo) + std::log(hi));
    }
    return -n - sum / n;
}

// D from the ascending standardised values z[1..n].
double lillieforsdistance(const double* z, std::int32_t n)
{
    double d = 0.0;
    const double en = n;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double P = normtail(z[i], false);
        // The sample's step function jumps at z[i] from (i - 1)/n to i/n, so both sides are
        // compared. For n = 4, i = 2 and P = 0.4 the gaps are 0.15 and 0.10. The two gaps add up
        // to at least 1/n, so D is at least 1/(2n) and never 0.
        d = std::max(d, std::max(std::fabs((i - 1) / en - P), std::fabs(i / en - P)));
    }
    return d;
}

// Draws n normal values into v[1..n].
void normalsample(double* v, std::int32_t n)
{
    for (std::int32_t i = 1; i <= n; ++i)
        v[i] = randomnormal();
}

// Sorts v[1..n] and standardises it by its own mean and deviation.
void standardise(double* v, std::int32_t n)
{
    std::sort(v + 1, v + 1 + n);
    double mean, ss, s;
    meansd(v, n, mean, ss, s);
    for (std::int32_t i = 1; i <= n; ++i)
        v[i] = (v[i] - mean) / s;
}

// Sorts x[1..n] and writes f of each value's z score (by the mean and
// deviation of x) to v[1..n]; false, with v untouched, when n < 1 or the values
// do not vary.
template <class Score>
bool sortedScores(TarrayE& x, std::int32_t n, TarrayE& v, Score f)
{
    // Sorting comes first because the statistics need ascending scores; f must therefore be
    // increasing. The caller's x stays sorted afterwards, even when false is returned.
    heapsortvec(n, x);
    double mean, ss, s;
    meansd(x.data(), n, mean, ss, s);
    // A single value also ends here: its ss is 0 and its s is 0/0, so the test must precede the
    // division by s.
    if (n < 1 || ss == 0.0)
        return false;
    v.assign(len(n), 0.0);
    for (std::int32_t i = 1; i <= n; ++i)
        v[static_cast<std::size_t>(i)] = f((x[static_cast<std::size_t>(i)] - mean) / s);
    return true;
}

// The Monte Carlo p over `replicates` normal samples of size n, hit(v) telling
// whether sample v[1..n] reaches the observed statistic; pmc stays as it is
// when the run is cancelled.
template <class Hit>
void normalSamplesP(std::int32_t replicates, std::int32_t n, Hit hit, double& pmc,
                    const base::ProgressCallback& progress)
{
    std::int64_t count = 0;
    if (!countReplicates(
            replicates, n, [n](double* v) { normalsample(v, n); }, hit, count, progress))
        return;
    // With 9 hits in 99 replicates this gives (9 + 1)/(99 + 1) = 0.1; the p is never 0.
    pmc = montecarlop(count, replicates);
}

} // namespace

double polyeval(const double* c, std::int32_t nord, double x)
{
    const double r = c[0];
    if (nord == 1)
        return r;
    // Horner's scheme from the highest coefficient down, with c[0] added last. For nord = 2 the
    // loop does not run and the result is c[0] + c[1] x.
    double p = x * c[nord - 1];
    for (std::int32_t i = nord - 2; i >= 1; --i)
        p = (p + c[i]) * x;
    return r + p;
}

void shapirowilk(bool& init, const TarrayE& x, std::int32_t n, std::int32_t nu, std::int32_t nh, TarrayE& a, double& w,
                 double& pw)
{
    pw = 1.0;
    if (w >= 0.0)
        w = 1.0;
    if (nh < n / 2 || n < 3)
        return;
    if (length(a) < nh + 1)
        setlength(a, nh + 1);

    // The weights depend on n alone, not on the data or the censoring, so they are stored before
    // nu is checked and remain usable after the early returns below.
    if (!init) {
        if (n == 3) {
            a[1] = 0.70711;
        } else {
            const double an25 = n + 0.25;
            double summ2 = 0.0;
            for (std::int32_t i = 1; i <= nh; ++i) {
                // Approximate expected normal order statistics of the lower half, all negative;
                // the upper half mirrors them, which is why the sum of squares is doubled.
                a[static_cast<std::size_t>(i)] = normquantile_bs((i - 0.375) / an25);
                summ2 += a[static_cast<std::size_t>(i)] * a[static_cast<std::size_t>(i)];
            }
            summ2 *= 2.0;
            const double ssumm2 = std::sqrt(summ2);
            const double rsn = 1.0 / std::sqrt(static_cast<double>(n));
            const double m1 = a[1];
            const double a1 = polyeval(C1, 6, rsn) - m1 / ssumm2;
            std::int32_t i1;
            double fac;
            if (n <= 5) {
                i1 = 2;
                // The outermost weight comes from the polynomial, so the others are rescaled to
                // make the squares of all n weights sum to 1: twice the remaining m squares over
                // fac squared equals 1 - 2 a1^2. From n = 6 the two outermost are fixed in this
                // way.
                fac = checkedsqrt((summ2 - 2.0 * m1 * m1) / (1.0 - 2.0 * a1 * a1));
                a[1] = a1;
            } else {
                i1 = 3;
                const double m2 = a[2];
                const double a2 = -m2 / ssumm2 + polyeval(C2, 6, rsn);
                fac = checkedsqrt((summ2 - 2.0 * m1 * m1 - 2.0 * m2 * m2) / (1.0 - 2.0 * a1 * a1 - 2.0 * a2 * a2));
                a[1] = a1;
                a[2] = a2;
            }
            for (std::int32_t i = i1; i <= n / 2; ++i)
                a[static_cast<std::size_t>(i)] = -a[static_cast<std::size_t>(i)] / fac;
        }
        init = true;
    }

    if (nu < 3)
        return;
    const std::int32_t ncens = n - nu;
    if (ncens < 0 || (ncens > 0 && n < 20))
        return;
    const double delta = static_cast<double>(ncens) / n;
    // For n = 20, nu = 4 gives exactly 0.8 and goes on, while nu = 3 gives 0.85 and stops.
    if (delta > 0.8)
        return;

    double w1;
    if (w < 0.0) {
        // An entry w of -0.95 gives w1 = 0.05, and w leaves as 0.95.
        w1 = 1.0 + w;
    } else {
        const double range = x[static_cast<std::size_t>(nu)] - x[1];
        if (range < 1e-19)
            return;
        double sa = -a[1];
        // Dividing by the range keeps the sums of squares near unit size; W does not depend on
        // scale, so its value is unaffected.
        double sx = x[1] / range;
        for (std::int32_t i = 2, j = n - 1; i <= nu; ++i, --j) {
            sx += x[static_cast<std::size_t>(i)] / range;
            // Weights are held for one half only: position i takes -a[i] below the middle and +a[n
            // + 1 - i] above it. For n = 5 they run -a1, -a2, 0, a2, a1. Their mean is 0 for a
            // full sample but not for a censored one, so it has to be subtracted.
            if (i != j)
                sa += sign(i - j) * a[static_cast<std::size_t>(std::min(i, j))];
        }
        sa /= nu;
        sx /= nu;
        double ssa = 0.0, ssx = 0.0, sax = 0.0;
        for (std::int32_t i = 1, j = n; i <= nu; ++i, --j) {
            const double asa = i != j ? sign(i - j) * a[static_cast<std::size_t>(std::min(i, j))] - sa : -sa;
            const double xsx = x[static_cast<std::size_t>(i)] / range - sx;
            ssa += asa * asa;
            ssx += xsx * xsx;
            sax += asa * xsx;
        }
        // 1 - W, formed so that it keeps its digits when W is near 1.
        const double ssassx = std::sqrt(ssa * ssx);
        // The product equals 1 - sax^2 / (ssa ssx), one minus the squared correlation of weights
        // and data.
        w1 = (ssassx - sax) * (ssassx + sax) / (ssa * ssx);
    }
    // W cannot exceed 1; rounding must not push it there.
    w1 = std::max(w1, 0.0);
    w = 1.0 - w1;

    if (n == 3) {
        // Exact for n = 3, with pi/3 and 6/pi as the published constants.
        pw = std::max(0.0, 1.909859 * (std::asin(std::min(1.0, std::sqrt(w))) - 1.047198));
        return;
    }
    // A perfect fit has to leave before the logarithm of w1 is taken.
    if (w1 == 0.0) {
        pw = 1.0;
        return;
    }
    double y = std::log(w1);
    const double lx = std::log(static_cast<double>(n));
    double m, s;
    if (n <= 11) {
        const double gamma = polyeval(G, 2, n);
        // The next logarithm needs gamma above y. For n = 4 gamma is -0.437, so a w1 of about
        // 0.646 or more gets the tiny fixed p.
        if (y >= gamma) {
            pw = 1e-19;
            return;
        }
        y = -std::log(gamma - y);
        m = polyeval(C3, 4, n);
        s = std::exp(polyeval(C4, 4, n));
    } else {
        m = polyeval(C5, 4, lx);
        s = std::exp(polyeval(C6, 3, lx));
    }
    if (ncens > 0) {
        const double ld = -std::log(delta);
        const double bf = 1.0 + lx * 0.8378;
        const double z90f = 1.2816 + bf * realpower(polyeval(C7, 2, realpower(0.556, lx)), ld);
        const double z95f = 1.6449 + bf * realpower(polyeval(C8, 2, realpower(0.622, lx)), ld);
        const double z99f = 2.3263 + bf * realpower(polyeval(C9, 2, lx), ld);
        const double zfm = (z90f + z95f + z99f) / 3.0;
        // A least-squares line through the three fitted points against the normal points 1.2816,
        // 1.6449 and 2.3263, whose mean is 1.7509: zsd is the slope and zbar the intercept.
        const double zsd = (1.2816 * (z90f - zfm) + 1.6449 * (z95f - zfm) + 2.3263 * (z99f - zfm)) / 0.56268;
        const double zbar = zfm - zsd * 1.7509;
        // The shift uses the deviation before it is rescaled, so m must be updated before s.
        m += zbar * s;
        s *= zsd;
    }
    // A large y means a small W, so the upper tail is the p.
    pw = normtail((y - m) / s, true);
}

void jarquebera(const TarrayE& x, std::int32_t n, std::int32_t replicates, double& jb, double& p, double& pmc,
                const base::ProgressCallback& progress)
{
    double s = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        s += x[static_cast<std::size_t>(i)];
    const double mean = s / n;
    double m2 = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double d = x[static_cast<std::size_t>(i)] - mean;
        m2 += d * d;
    }
    if (n < 1 || m2 == 0.0) {
        jb = MISSING;
        return;
    }
    jb = jbstatistic(x.data(), n);
    // With 2 degrees of freedom this is exp(-jb/2): jb = 6 gives about 0.050.
    p = gammaq(1.0, jb / 2.0);

    // Within rounding: every sample of two values has JB = 1/3.
    normalSamplesP(
        std::max(replicates, 0), n, [n, jb](double* v) { return jbstatistic(v, n) >= extremebound(jb, 0.0); }, pmc,
        progress);
}

void andersondarling(TarrayE& x, std::int32_t n, std::int32_t replicates, double& a2, double& p, double& pmc,
                     const base::ProgressCallback& progress)
{
    TarrayE work;
    if (!sortedScores(x, n, work, [](double z) { return normtail(z, false); })) {
        a2 = MISSING;
        return;
    }
    a2 = adsum(work.data(), n, true);

    const double en = n;
    const double as = a2 * (1.0 + 0.75 / en + 2.25 / (en * en));
    // The quadratic in the next branch turns upward beyond a* of about 153, so very large values
    // are cut off before they reach it. At a* = 1 that branch gives exp(-4.397), about 0.012.
    if (as > 100.0)
        p = 0.0;
    else if (as >= 0.6)
        p = std::exp(1.2937 - 5.709 * as + 0.0186 * as * as);
    else if (as > 0.34)
        p = std::exp(0.9177 - 4.279 * as - 1.38 * as * as);
    else if (as > 0.2)
        p = 1.0 - std::exp(-8.318 + 42.796 * as - 59.938 * as * as);
    else
        p = 1.0 - std::exp(-13.436 + 101.14 * as - 223.73 * as * as);

    // Returning here draws no random values, so the shared generator is not advanced.
    if (replicates <= 0) {
        pmc = 1.0;
        return;
    }
    const double rsqrt2 = 1.0 / std::sqrt(2.0);
    const auto hit = [n, a2, rsqrt2](double* v) {
        standardise(v, n);
        for (std::int32_t i = 1; i <= n; ++i)
            v[i] = 0.5 * erfcomp(-v[i] * rsqrt2);
        return adsum(v, n, false) >= a2;
    };
    normalSamplesP(replicates, n, hit, pmc, progress);
}

double lillieforsp(double d, std::int32_t n)
{
    // Dallal and Wilkinson (1986) in the upper tail; for n > 100 their
    // rescaling of D to n = 100.
    double m = n;
    double dm = d;
    if (n > 100) {
        // For n = 400 and d = 0.05, dm = 0.05 * 4^0.49 = 0.0986 and the tail formula gives about
        // 0.018. Only this formula uses the rescaled values; the polynomial below takes the
        // original d and n.
        dm = d * std::pow(n / 100.0, 0.49);
        m = 100.0;
    }
    const double tail = std::exp(-7.01256 * dm * dm * (m + 2.78019) + 2.99587 * dm * std::sqrt(m + 2.78019) - 0.122119 +
                                 0.974598 / std::sqrt(m) + 1.67997 / m);
    if (tail <= 0.1)
        return tail;

    // Above, the polynomial in the transformed distance A.
    const double b = 1.3074818507879 + n;
    // The larger root of a quadratic in A whose constant term holds -1/d^2, so A grows as d
    // shrinks; d must not be 0.
    const double A = (std::sqrt(b * b - 0.35447135397384 * (0.37872256037043 - 1.0 / (d * d))) - b) / 0.17723567698692;
    const double A2 = A * A;
    const double p = -0.37782822932809 + 1.67819837908004 * A - 3.02959249450445 * A2 + 2.80015798142101 * A2 * A -
                     1.39874347510845 * A2 * A2 + 0.40466213484419 * realpower(A, 5) -
                     0.06353440854207 * realpower(A, 6) + 0.00287462087623 * realpower(A, 7) +
                     0.0006965001311 * realpower(A, 8) - 0.00011872227037 * realpower(A, 9) +
                     0.00000575586834 * realpower(A, 10);
    // The two differ by a few per cent at 0.1: from 0.1 to 0.15 (of the tail
    // formula) the logarithm of p passes from the one to the other, so that p
    // neither jumps nor rises with D.
    const double w = std::log(tail / 0.1) / std::log(1.5);
    // A p of 0 or below has no logarithm, so it is clamped here and not blended.
    if (w >= 1.0 || p <= 0.0)
        return std::clamp(p, 0.0, 1.0);
    return std::min(1.0, std::exp((1.0 - w) * std::log(tail) + w * std::log(p)));
}

void lilliefors(TarrayE& x, std::int32_t n, std::int32_t replicates, double& d, double& p, double& pmc,
                const base::ProgressCallback& progress)
{
    TarrayE work;
    if (!sortedScores(x, n, work, [](double z) { return z; })) {
        d = MISSING;
        return;
    }
    d = lillieforsdistance(work.data(), n);

    p = lillieforsp(d, n);

    if (replicates <= 0) {
        pmc = 1.0;
        return;
    }
    // Comparing D itself, not its approximate p, keeps the Monte Carlo result independent of the
    // formulas in lillieforsp.
    const auto hit = [n, d](double* v) {
        standardise(v, n);
        return lillieforsdistance(v, n) >= d;
    };
    normalSamplesP(replicates, n, hit, pmc, progress);
}

} // namespace numlib
