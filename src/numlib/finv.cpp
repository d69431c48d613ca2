/*
 * Turns an F tail probability into a critical value by solving for the argument of the incomplete
 * beta function numerically. finv picks one of two equivalent beta forms and converts the root
 * back to an F value. The root comes from invregincbeta, which judges trial points with regincbeta
 * and, when both parameters exceed 1, takes its first guess from normalinv. regincbeta itself
 * chooses between a power series and a continued fraction, working in plain products where they
 * stay in range and in logarithms otherwise. The routines here keep no state between calls.
 */
#include "numlib/finv.h"

#include "numlib/numcore.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace numlib {

namespace {

constexpr double MACHEP = 1.1102230246251565e-16; // 2^-53
// Relative change between two successive approximants at which a continued fraction counts as
// settled.
constexpr double THRESH = 3 * MACHEP;
// BIG and BIGINV are powers of two with product 1, so scaling the recurrence by them changes
// exponents and not digits.
constexpr double BIG = 4503599627370496.0;       // 2^52
constexpr double BIGINV = 2.220446049250313e-16; // 2^-52
// From this a + b upward the gamma ratio is taken through logarithms, because the gamma values
// themselves would leave the range of a double.
constexpr double MAXGAM = 171.6243769563027;
constexpr double MAXLOG = 709.782712893384;
constexpr double MINLOG = -708.3964185322641;

// Gamma(a + b) / (Gamma(a) Gamma(b)), from lngamma6 as the engine always forms it.
double gammaratio(double a, double b)
{
    return std::exp(numlib::lngamma6(a + b)) / (std::exp(numlib::lngamma6(a)) * std::exp(numlib::lngamma6(b)));
}

// Logarithm of what gammaratio returns, usable for large a and b. It is also the constant term of
// the log density in the Newton steps of invregincbeta.
double lngammaratio(double a, double b)
{
    return numlib::lngamma6(a + b) - numlib::lngamma6(a) - numlib::lngamma6(b);
}

// exp(t), or 0 below MINLOG (and for a t that is not a number).
double expfloor(double t)
{
    return t >= MINLOG ? std::exp(t) : 0.0;
}

// Coefficients of the standard normal quantile, highest power first; the Q
// tables omit their leading 1. P0/Q0 for |y - 0.5| <= 0.5 - e^-2, P1/Q1 and
// P2/Q2 for the tails below and beyond sqrt(-2 ln y) = 8.
constexpr double P0[5] = {-5.99633501014107895267e1, 9.80010754185999661536e1, -5.66762857469070293439e1,
                          1.39312609387279679503e1, -1.23916583867381258016e0};
constexpr double Q0[8] = {1.95448858338141759834e0,  4.67627912898881538453e0, 8.63602421390890590575e1,
                          -2.25462687854119370527e2, 2.00260212380060660359e2, -8.20372256168333339912e1,
                          1.59056225126211695515e1,  -1.18331621121330003142e0};
constexpr double P1[9] = {4.05544892305962419923e0,   3.15251094599893866154e1,   5.71628192246421288162e1,
                          4.40805073893200834700e1,   1.46849561928858024014e1,   2.18663306850790267539e0,
                          -1.40256079171354495875e-1, -3.50424626827848203418e-2, -8.57456785154685413611e-4};
constexpr double Q1[8] = {1.57799883256466749731e1,   4.53907635128879210584e1,  4.13172038254672030440e1,
                          1.50425385692907503408e1,   2.50464946208309415979e0,  -1.42182922854787788574e-1,
                          -3.80806407691578277194e-2, -9.33259480895457427372e-4};
constexpr double P2[9] = {3.23774891776946035970e0,  6.91522889068984211695e0,  3.93881025292474443415e0,
                          1.33303460815807542389e0,  2.01485389549179081538e-1, 1.23716634817820021358e-2,
                          3.01581553508235416007e-4, 2.65806974686737550832e-6, 6.23974539184983293730e-9};
constexpr double Q2[8] = {6.02427039364742014255e0,  3.67983563856160859403e0,  1.37702099489081330271e0,
                          2.16236993594496635890e-1, 1.34204006088543189037e-2, 3.28014464682127739104e-4,
                          2.89247864745380683936e-6, 6.79019408009981274425e-9};

// The two continued fractions share one recurrence; k holds k1..k8 and the
// increments of each step.
double incbetafrac(double z, double k[8], const double dk[8])
{
    double pkm2 = 0, qkm2 = 1, pkm1 = 1, qkm1 = 1, ans = 1, r = 1;
    for (int n = 0; n < 301; ++n) {
        double xk = -(z * k[0] * k[1]) / (k[2] * k[3]);
        double pk = pkm1 + pkm2 * xk;
        double qk = qkm1 + qkm2 * xk;
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;
        xk = (z * k[4] * k[5]) / (k[6] * k[7]);
        pk = pkm1 + pkm2 * xk;
        qk = qkm1 + qkm2 * xk;
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;
        // A zero denominator keeps the previous r instead of dividing by it.
        if (qk != 0)
            r = pk / qk;
        // Starting from 1 means a pass with r = 0 cannot be taken for convergence.
        double t = 1;
        if (r != 0) {
            t = std::fabs((ans - r) / r);
            ans = r;
        }
        if (t < THRESH)
            return ans;
        for (int i = 0; i < 8; ++i)
            k[i] += dk[i];
        // Numerators and denominators are scaled by the same factor, here and below, so their
        // ratio stands while they are kept from overflowing or vanishing.
        if (std::fabs(qk) + std::fabs(pk) > BIG) {
            pkm2 *= BIGINV;
            pkm1 *= BIGINV;
            qkm2 *= BIGINV;
            qkm1 *= BIGINV;
        }
        if (std::fabs(qk) < BIGINV || std::fabs(pk) < BIGINV) {
            pkm2 *= BIG;
            pkm1 *= BIG;
            qkm2 *= BIG;
            qkm1 *= BIG;
        }
    }
    return ans;
}

} // namespace

double polyeval(double x, const double* coefficients, int n)
{
    double ans = coefficients[0];
    for (int i = 1; i <= n; ++i)
        ans = ans * x + coefficients[i];
    return ans;
}

// With x = 4, coefficients {2, 3} and n = 2 this gives 4 + 2 = 6, then 6 * 4 + 3 = 27, which is 16
// + 8 + 3. Here n counts the coefficients, whereas polyeval reads one more than its n.
double polyeval1(double x, const double* coefficients, int n)
{
    double ans = x + coefficients[0];
    for (int i = 1; i < n; ++i)
        ans = ans * x + coefficients[i];
    return ans;
}

// Sums 1/a + (1 - b) x / (a + 1) + ... and multiplies by x^a and the gamma ratio. t carries the
// running product without its divisor a + n. For b = 1 the first term is already 0, the loop is
// skipped and the sum is just 1/a. x must be above 0 because its logarithm is taken.
double incbetaseries(double a, double b, double x)
{
    const double ai = 1 / a;
    double u = (1 - b) * x;
    double v = u / (a + 1);
    const double t1 = v;
    double t = u;
    double n = 2;
    double s = 0;
    // The cut-off is relative to 1/a, the leading term of the sum.
    const double z = MACHEP * ai;
    while (std::fabs(v) > z) {
        u = (n - b) * x / n;
        t *= u;
        v = t / (a + n);
        s += v;
        n += 1;
    }
    // The two leading terms are added last, after the smaller ones have been summed among
    // themselves.
    s += t1 + ai;
    u = a * std::log(x);
    if (a + b < MAXGAM && std::fabs(u) < MAXLOG)
        return s * gammaratio(a, b) * std::pow(x, a);
    return expfloor(lngammaratio(a, b) + u + std::log(s));
}

double incbetafrac1(double a, double b, double x)
{
    double k[8] = {a, a + b, a, a + 1, 1, b - 1, a + 1, a + 2};
    static constexpr double dk[8] = {1, 1, 2, 2, 1, -1, 2, 2};
    return incbetafrac(x, k, dk);
}

double incbetafrac2(double a, double b, double x)
{
    double k[8] = {a, b - 1, a, a + 1, 1, a + b, a + 1, a + 2};
    static constexpr double dk[8] = {1, -1, 2, 2, 1, 1, 2, 2};
    return incbetafrac(x / (1 - x), k, dk);
}

double regincbeta(double a, double b, double x)
{
    // Written as negated comparisons so that a parameter that is not a number is rejected too.
    if (!(a > 0) || !(b > 0) || !std::isfinite(a) || !std::isfinite(b))
        return 0;
    if (!(x > 0 && x < 1))
        return x == 1 ? 1 : 0;
    if (b * x <= 1 && x <= 0.95)
        return incbetaseries(a, b, x);
    double w = 1 - x;
    double aa = a, bb = b, xx = x, xc = w;
    bool reflected = false;
    // Above the mean a / (a + b) the complement I_(1-x)(b, a) is computed and subtracted from 1 at
    // the end. xc takes the original x, which avoids the rounding of 1 - (1 - x).
    if (x > a / (a + b)) {
        reflected = true;
        aa = b;
        bb = a;
        xx = w;
        xc = x;
    }
    double t;
    // After the exchange the series may apply although it did not for the original arguments.
    if (reflected && bb * xx <= 1 && xx <= 0.95) {
        t = incbetaseries(aa, bb, xx);
    } else {
        // The fraction is chosen by the side of (aa - 1) / (aa + bb - 2) on which xx lies, when aa
        // + bb exceeds 2. With aa = 5 and bb = 10, xx = 0.3 gives 3.9 - 4 < 0 and the fraction in
        // x, while xx = 0.32 gives 4.16 - 4 > 0 and the one in x / (1 - x).
        if (xx * (aa + bb - 2) - (aa - 1) < 0)
            w = incbetafrac1(aa, bb, xx);
        else
            w = incbetafrac2(aa, bb, xx) / xc;
        const double y = aa * std::log(xx);
        const double u = bb * std::log(xc);
        if (aa + bb < MAXGAM && std::fabs(y) < MAXLOG && std::fabs(u) < MAXLOG)
            t = std::pow(xc, bb) * std::pow(xx, aa) / aa * w * gammaratio(aa, bb);
        else
            t = expfloor(y + u + lngammaratio(aa, bb) + std::log(w / aa));
    }
    // A tiny complement gives the largest double below 1, so a reflected result does not round up
    // to exactly 1.
    if (reflected)
        return t <= MACHEP ? 1 - MACHEP : 1 - t;
    return t;
}

double normalinv(double y)
{
    if (!(y > 0 && y < 1))
        throw NumericError(kInvalidOperation);
    constexpr double s2pi = 2.5066282746310007;
    bool negate = true;
    // The upper tail is mirrored to the lower one, where the logarithm below applies. The bounds
    // are 1 - e^-2 and e^-2, so a mirrored y skips the central formula. For y = 0.975 the tail
    // value is 0.025, x = 2.716, x0 = 2.348 and the result about 1.96.
    if (y > 0.8646647167633873) {
        y = 1 - y;
        negate = false;
    }
    if (y > 0.1353352832366127) {
        const double w = y - 0.5;
        const double w2 = w * w;
        return (w + w * w2 * polyeval(w2, P0, 4) / polyeval1(w2, Q0, 8)) * s2pi;
    }
    // Here y is at most about e^-2, so x is about 2 or more and both log(x) / x and 1 / x are
    // harmless.
    const double x = std::sqrt(-2 * std::log(y));
    const double x0 = x - std::log(x) / x;
    const double z = 1 / x;
    const double x1 =
        x < 8 ? z * polyeval(z, P1, 8) / polyeval1(z, Q1, 8) : z * polyeval(z, P2, 8) / polyeval1(z, Q2, 8);
    const double r = x0 - x1;
    return negate ? -r : r;
}

double invregincbeta(double a, double b, double y)
{
    // Also catches a y that is not a number. Past these two tests y lies strictly inside 0..1, so
    // normalinv does not throw below.
    if (!(y > 0))
        return 0;
    if (y >= 1)
        return 1;
    // x0 and x1 bracket the root, with yl and yh the function values there. All four, like x, yx
    // and y0, refer to the current orientation: when reflected is set they describe 1 - x with the
    // parameters exchanged, and only the return undoes this.
    double x0 = 0, yl = 0, x1 = 1, yh = 1;
    bool reflected = false, newtondone = false;
    double aa, bb, y0, x, yx, dithresh;
    enum class Step { Halve, Newton, End } step;

    if (a <= 1 || b <= 1) {
        dithresh = 1e-6;
        aa = a;
        bb = b;
        y0 = y;
        // The normal-based guess below needs both parameters above 1; otherwise the search starts
        // from the mean.
        x = a / (a + b);
        yx = regincbeta(aa, bb, x);
        step = Step::Halve;
    } else {
        dithresh = 1e-4;
        double yp = -normalinv(y);
        // Exchanging the parameters for y above 0.5 makes y0 at most 0.5 and yp not negative.
        if (y > 0.5) {
            reflected = true;
            aa = b;
            bb = a;
            y0 = 1 - y;
            yp = -yp;
        } else {
            aa = a;
            bb = b;
            y0 = y;
        }
        const double lgm = (yp * yp - 3) / 6;
        // With aa and bb both above 1 the two reciprocals are each below 1, so h exceeds 1; lgm is
        // at least -0.5, which keeps the square root's argument positive.
        const double h = 2 / (1 / (2 * aa - 1) + 1 / (2 * bb - 1));
        const double d =
            2 * (yp * std::sqrt(h + lgm) / h - (1 / (2 * bb - 1) - 1 / (2 * aa - 1)) * (lgm + 5.0 / 6.0 - 2 / (3 * h)));
        if (d < MINLOG) {
            x = 0;
            yx = 0;
            step = Step::End;
        } else {
            x = aa / (aa + bb * std::exp(d));
            yx = regincbeta(aa, bb, x);
            // A guess whose y lies within 20 % of the target goes straight to Newton; a poorer one
            // is first narrowed by halving.
            step = std::fabs((yx - y0) / y0) < 0.2 ? Step::Newton : Step::Halve;
        }
    }

    // Each pass through the halving restarts it at most once more than the
    // last; the bound only guards against a search that would never settle.
    for (int restarts = 0; step != Step::End && restarts < 64; ++restarts) {
        if (step == Step::Halve) {
            // di is the fraction of the bracket at which the next trial falls. dir counts
            // consecutive moves of the same end, positive for the lower end and negative for the
            // upper.
            double di = 0.5;
            int dir = 0;
            bool restart = false;
            // Leaving the loop through the tolerance test goes on to Newton; the other exits set
            // their own step or ask for a restart.
            step = Step::Newton;
            for (int i = 0; i < 100; ++i) {
                // The first round uses the x and yx already at hand, so both must be set together
                // before this step is entered.
                if (i != 0) {
                    x = x0 + di * (x1 - x0);
                    if (x == 1)
                        x = 1 - MACHEP;
                    if (x == 0) {
                        di = 0.5;
                        x = x0 + di * (x1 - x0);
                        if (x == 0) {
                            step = Step::End;
                            break;
                        }
                    }
                    yx = regincbeta(aa, bb, x);
                    // The miss in y counts against the smaller of y0 and
                    // 1 - y0: near y0 = 1 a miss relative to y0 would let
                    // almost any x through.
                    if (std::fabs((x1 - x0) / (x1 + x0)) < dithresh ||
                        std::fabs(yx - y0) < dithresh * std::min(y0, 1 - y0))
                        break;
                }
                if (yx < y0) {
                    x0 = x;
                    yl = yx;
                    // Repeated moves of the lower end push the next trial ever closer to the upper
                    // end: from di = 0.75 the milder rule gives 0.875 and the stronger 0.9375. A
                    // change of direction returns to the midpoint.
                    if (dir < 0) {
                        dir = 0;
                        di = 0.5;
                    } else if (dir > 3) {
                        di = 1 - (1 - di) * (1 - di);
                    } else if (dir > 1) {
                        di = 0.5 * di + 0.5;
                    } else {
                        di = (y0 - yx) / (yh - yl);
                    }
                    dir += 1;
                    // A root near 1 is sought as 1 - x near 0, where doubles are much finer
                    // spaced. The bracket belongs to the old orientation, so it is reset to the
                    // full interval and halving starts anew.
                    if (x0 > 0.75) {
                        reflected = !reflected;
                        if (reflected) {
                            aa = b;
                            bb = a;
                            y0 = 1 - y;
                        } else {
                            aa = a;
                            bb = b;
                            y0 = y;
                        }
                        x = 1 - x;
                        yx = regincbeta(aa, bb, x);
                        x0 = 0;
                        yl = 0;
                        x1 = 1;
                        yh = 1;
                        restart = true;
                        break;
                    }
                } else {
                    x1 = x;
                    // In the reflected orientation x = 0 becomes 1 - MACHEP at the return.
                    if (reflected && x1 < MACHEP) {
                        x = 0;
                        step = Step::End;
                        break;
                    }
                    yh = yx;
                    if (dir > 0) {
                        dir = 0;
                        di = 0.5;
                    } else if (dir < -3) {
                        di = di * di;
                    } else if (dir < -1) {
                        di = 0.5 * di;
                    } else {
                        di = (yx - y0) / (yh - yl);
                    }
                    dir -= 1;
                }
                if (i == 99) {
                    // The search ran out: keep what it reached.
                    if (x0 >= 1) {
                        x = 1 - MACHEP;
                        step = Step::End;
                    } else if (x <= 0) {
                        x = 0;
                        step = Step::End;
                    }
                }
            }
            if (restart)
                step = Step::Halve;
            continue;
        }

        // Newton steps, taken at most once.
        if (newtondone) {
            step = Step::End;
            break;
        }
        newtondone = true;
        const double lgm = lngammaratio(aa, bb);
        // Assumed outcome unless a test below ends the search: Newton failed to settle and halving
        // must finish the work.
        step = Step::Halve;
        for (int i = 0; i < 8; ++i) {
            if (i != 0)
                yx = regincbeta(aa, bb, x);
            // A value outside yl..yh sends x back to the matching end of the bracket; any other
            // value tightens the bracket.
            if (yx < yl) {
                x = x0;
                yx = yl;
            } else if (yx > yh) {
                x = x1;
                yx = yh;
            } else if (yx < y0) {
                x0 = x;
                yl = yx;
            } else {
                x1 = x;
                yh = yx;
            }
            if (x == 1 || x == 0)
                break;
            // Logarithm of the beta density, the derivative of the function being solved. If its
            // exponential would underflow, the division below is impossible and the current x is
            // kept; if it would overflow, halving takes over.
            double d = (aa - 1) * std::log(x) + (bb - 1) * std::log(1 - x) + lgm;
            if (d < MINLOG) {
                step = Step::End;
                break;
            }
            if (d > MAXLOG)
                break;
            d = (yx - y0) / std::exp(d);
            double xt = x - d;
            // A step past an end of the bracket is replaced by a point between that end and x.
            // With x0 = 0.2, x1 = 0.6 and x = 0.3 it becomes 0.2 + 0.5 * 0.25 * 0.1 = 0.2125.
            if (xt <= x0) {
                xt = x0 + 0.5 * ((x - x0) / (x1 - x0)) * (x - x0);
                if (xt <= 0)
                    break;
            }
            if (xt >= x1) {
                xt = x1 - 0.5 * ((x1 - x) / (x1 - x0)) * (x1 - x);
                if (xt >= 1)
                    break;
            }
            x = xt;
            if (std::fabs(d / x) < 128 * MACHEP) {
                step = Step::End;
                break;
            }
        }
        if (step == Step::Halve)
            dithresh = 256 * MACHEP;
    }

    if (reflected)
        return x <= MACHEP ? 1 - MACHEP : 1 - x;
    return x;
}

double finv(double df1, double df2, double p)
{
    if (!(df1 >= 1) || !(df2 >= 1) || !(p > 0) || !(p <= 1) || !std::isfinite(df1) || !std::isfinite(df2))
        return 0;
    // w is the probability that F exceeds df2 / df1, the point where both beta arguments equal
    // 0.5. Comparing it with p selects the form whose root is at most 0.5. For df1 = 2, df2 = 10,
    // p = 0.05, w = 0.03125 leads to the second form, v = 0.4507 and f = 4.507 / 1.0986 = 4.10.
    const double w = regincbeta(df2 / 2, df1 / 2, 0.5);
    double f;
    // A small p takes the first form regardless of w, since 1 - p would round away its digits.
    if (w > p || p < 0.001) {
        const double v = invregincbeta(df2 / 2, df1 / 2, p);
        f = (df2 - df2 * v) / (df1 * v);
    } else {
        const double v = invregincbeta(df1 / 2, df2 / 2, 1 - p);
        f = df2 * v / (df1 * (1 - v));
    }
    // A quantile beyond the doubles (p far in the tail) is the largest double.
    if (std::isnan(f))
        return 0;
    return std::isfinite(f) ? f : std::numeric_limits<double>::max();
}

} // namespace numlib
