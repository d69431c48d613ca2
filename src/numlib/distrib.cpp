#include "numlib/distrib.h"

#include "base/messages.h"
#include "numlib/numcore.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <cmath>

namespace numlib {

namespace {

constexpr double kPi = 3.141592653589793;
// The truncated value the df = 1 t quantile uses.
constexpr double kPiShort = 3.14159265358979;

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

// The rational approximation that normquantile applies twice.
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
    const double first = normRational(p);
    return finiteresult(normRational(2.0 * p - normcdfpoly(first)));
}

double normquantile_bs(double p)
{
    const double q = p - 0.5;
    double z;
    if (std::fabs(q) <= 0.42) {
        const double r = q * q;
        z = q * (((-25.44106049637 * r + 41.39119773534) * r - 18.61500062529) * r + 2.50662823884) /
            ((((3.13082909833 * r - 21.06224101826) * r + 23.08336743743) * r - 8.4735109309) * r + 1.0);
    } else {
        double r = q < 0.0 ? p : 1.0 - p;
        if (r <= 0.0)
            return 0.0;
        r = std::sqrt(-std::log(r));
        z = (((2.32121276858 * r + 4.85014127135) * r - 2.29796479134) * r - 2.78718931138) /
            ((1.63706781897 * r + 3.54388924762) * r + 1.0);
        if (q < 0.0)
            z = -z;
    }
    return finiteresult(z);
}

void normquantile_oe(double p, double& z)
{
    if (!(p >= 0.0 && p < 1.0))
        return;
    if (p == 0.0) {
        z = -2147483647.0;
        return;
    }
    if (p == 0.5) {
        z = 0.0;
        return;
    }
    const double pp = std::min(p, 1.0 - p);
    const double y = std::sqrt(-2.0 * std::log(pp));
    double r =
        y +
        ((((-0.0000453642210148 * y - 0.0204231210245) * y - 0.342242088547) * y - 1.0) * y - 0.322232431088) /
            ((((0.0038560700634 * y + 0.10353775285) * y + 0.531103462366) * y + 0.588581570495) * y + 0.099348462606);
    if (p < 0.5)
        r = -r;
    z = finiteresult(r);
}

double normquantile_bisect(double p)
{
    constexpr int kMaxSteps = 100;
    constexpr double kTol = 1e-5;
    if (std::isnan(p))
        return 0.0;
    double lo = -0.1;
    double hi = 10.0;
    for (int it = 1; it <= kMaxSteps; ++it) {
        const double c = (lo + hi) / 2.0;
        const double e = erfcomp(c / 1.414213562);
        if (p < 0.5) {
            const double t = 2.0 * p;
            if (std::fabs(e - t) <= kTol)
                return -c;
            if (e > t)
                lo = c;
            else
                hi = c;
        } else {
            const double t = 2.0 * (p - 0.5);
            if (std::fabs(1.0 - e - t) <= kTol)
                return c;
            if (t < 1.0 - e)
                hi = c;
            else
                lo = c;
        }
    }
    base::showError(kGetzNoConvergence);
    return 0.0;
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

void tquantile(double p, std::int32_t df, double& t)
{
    if (!(p > 0.0 && p < 1.0))
        return;
    if (df == 1) {
        t = finiteresult(-std::cos(kPiShort * p) / std::sin(kPiShort * p));
        return;
    }
    if (df <= 2) {
        t = finiteresult((1.414213562 / 2.0) * (2.0 * p - 1.0) / std::sqrt(p * (1.0 - p)));
        return;
    }
    double z = 0.0;
    normquantile_oe(p, z);
    const double n = df;
    const double z3 = realpower(z, 3);
    const double z5 = realpower(z, 5);
    const double z7 = realpower(z, 7);
    const double z9 = realpower(z, 9);
    const double g1 = (z3 + z) * 0.25;
    const double g2 = (5.0 * z5 + 16.0 * z3 + 3.0 * z) * 0.01041666666667;
    const double g3 = (3.0 * z7 + 19.0 * z5 + 17.0 * z3 - 15.0 * z) * 0.00260416666667;
    const double g4 = (79.0 * z9 + 776.0 * z7 + 1482.0 * z5 - 1920.0 * z3 - 945.0 * z) * 1.085069444e-5;
    double r = z + g1 / n + g2 / realpower(n, 2) + g3 / realpower(n, 3) + g4 / realpower(n, 4);
    if (df <= 6) {
        // Newton steps on the exact distribution function in theta = arctan(t / sqrt(df)).
        const double rootdf = std::sqrt(n);
        const double bb = kPi * (p - 0.5);
        const double cc = 2.0 * p - 1.0;
        double theta = std::atan(r / rootdf);
        for (int step = 0; step < 4; ++step) {
            const double sn = std::sin(theta);
            const double cs = std::cos(theta);
            double f, fd;
            switch (df) {
            case 3:
                f = theta + sn * cs - bb;
                fd = 2.0 * cs * cs;
                break;
            case 4:
                f = (1.0 + 0.5 * cs * cs) * sn - cc;
                fd = 1.5 * cs * cs * cs;
                break;
            case 5:
                f = theta + (cs + (2.0 / 3.0) * cs * cs * cs) * sn - bb;
                fd = (8.0 / 3.0) * cs * cs * cs * cs;
                break;
            default:
                f = (1.0 + 0.5 * cs * cs + 0.375 * cs * cs * cs * cs) * sn - cc;
                fd = 1.875 * cs * cs * cs * cs * cs;
                break;
            }
            if (fd == 0.0)
                throw NumericError(kDivisionByZero);
            theta -= f / fd;
        }
        r = rootdf * std::tan(theta);
    }
    t = finiteresult(r);
}

double chi2quantile(double df, double p, std::int32_t& err)
{
    constexpr int kMaxSteps = 100;
    if (df > 30.0) {
        const double z = normquantile_bisect(p);
        const double h = 0.2222222222222222 / df;
        return finiteresult(df * realpower(1.0 - h - z * std::sqrt(h), 3));
    }
    const double tol = p > 0.5 ? 0.001 * (1.0 - p) : 0.001 * p;
    double lo = 0.0;
    double hi = 1000.0;
    double x = 0.0;
    for (int it = 1; it <= kMaxSteps; ++it) {
        x = (lo + hi) / 2.0;
        const double qx = 1.0 - gammap(df / 2.0, x / 2.0);
        if (std::fabs(qx - p) <= tol)
            return x;
        if (qx > p)
            lo = x;
        else
            hi = x;
    }
    base::showError(kGetchi2NoConvergence);
    err = 1;
    return x;
}

double studrangeprob(double q, double v, double r, std::int32_t& ifault)
{
    constexpr double kPcutj = 0.00003;
    constexpr double kPcutk = 0.0001;
    constexpr double kStep = 0.45;
    constexpr double kVmax = 120.0;
    constexpr double kCv1 = 0.193064705;
    constexpr double kCv2 = 0.293525326;
    constexpr double kCvmax = 0.39894228;
    constexpr double kCv[4] = {0.318309886, -0.00268132716, 0.00347222222, 0.0833333333};
    constexpr int kJmin = 3;
    constexpr int kJmax = 15;
    constexpr int kKmin = 7;
    constexpr int kKmax = 15;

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
    const bool finiteDf = v <= kVmax;
    if (finiteDf) {
        h = kStep * realpower(v, -0.5);
        const double hv = v / 2.0;
        if (v == 1.0)
            c = kCv1;
        else if (v == 2.0)
            c = kCv2;
        else
            c = std::sqrt(hv) * kCv[0] / (1.0 + ((kCv[1] / hv + kCv[2]) / hv + kCv[3]) / hv);
        c = std::log(c * r * g * h);
    }

    // Scale nodes, computed on first use: 1 .. jmax on the positive side,
    // jmax + 1 .. 2 jmax on the negative side.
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
                                vw[jj] = v * (hj + 0.5 - std::exp(2.0 * hj) / 2.0);
                                known[jj] = true;
                            }
                            double pj = 0.0;
                            const double xj = normtail(gk - qw[jj], true) - pz;
                            if (xj > 0.0)
                                pj = std::exp(w0 + vw[jj] + r1 * std::log(xj));
                            pk += pj;
                            if (pj <= kPcutj && (jj > kJmin || k > kKmin))
                                break;
                        }
                    }
                }
            }
            result += pk;
            if (k > kKmin && pk <= kPcutk && pk1 <= kPcutk)
                return finiteresult(result);
            pk2 = pk1;
            pk1 = pk;
        }
    }
    return finiteresult(result);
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
