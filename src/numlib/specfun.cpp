/*
 * Evaluates log-gamma, the incomplete gamma and beta functions, the complementary error function,
 * logarithms of Bessel functions, the Fresnel integrals and the log of a sum of exponentials.
 * gammaq and gammap choose between a series and a continued fraction according to x, and incbeta
 * picks the side on which betacontfrac converges quickly; all three take their scale factor from
 * lngamma6. Many arguments outside a function's domain raise NumericError, but running out of
 * iterations does not: depending on the function, a message is shown, the last estimate is used,
 * or the outputs are left alone.
 */
#include "numlib/specfun.h"

#include "base/messages.h"
#include "numlib/numcore.h"

#include <cmath>
#include <complex>
#include <utility>

namespace numlib {

namespace {

constexpr double kPi = 3.141592653589793;

// Logarithm that refuses a non-positive argument, as the platform's did.
inline double checkedlog(double x)
{
    // Written as a negation so that NaN, which fails every comparison, is refused as well.
    if (!(x > 0.0))
        throw NumericError(kInvalidOperation);
    return std::log(x);
}

} // namespace

// Lanczos approximation with six terms. y starts at x - 1 and is raised before each division, so
// the coefficients are divided by x, x + 1, ... x + 5. t first holds y + 5.5 and is then reused
// for the logarithm of the leading factor.
double lngamma6(double x)
{
    static constexpr double kCoef[6] = {76.18009173,  -86.50532033,  24.01409822,
                                        -1.231739516, 0.00120858003, -5.36382e-6};
    if (!(x > 0.0))
        throw NumericError(kInvalidOperation);
    double y = x - 1.0;
    double t = y + 5.5;
    t = (y + 0.5) * std::log(t) - t;
    double s = 1.0;
    for (const double c : kCoef) {
        y += 1.0;
        s += c / y;
    }
    return finiteresult(t + checkedlog(2.50662827465 * s));
}

double lngamma9(double x)
{
    // Unlike lngamma6, which throws here, this returns a huge negative number. NaN passes the test
    // but makes the sum NaN, which checkedlog refuses.
    if (x <= 0.0)
        return -1e29;
    // Summed from the smallest term to the largest, then the constant.
    double a = 1.659470187408462e-7 / (x + 7.0);
    a += 9.934937113930748e-6 / (x + 6.0);
    a += -0.1385710331296526 / (x + 5.0);
    a += 12.50734324009056 / (x + 4.0);
    a += -176.6150291498386 / (x + 3.0);
    a += 771.3234287757674 / (x + 2.0);
    a += -1259.139216722289 / (x + 1.0);
    a += 676.5203681218835 / x;
    a += 0.9999999999995183;
    return finiteresult(checkedlog(a) + 0.9189385332046727 - (x + 6.5) + (x - 0.5) * std::log(x + 6.5));
}

// Lower incomplete gamma ratio P(a, x) by its power series, each term being the previous one times
// x / (a + n). For a = x = 1 the terms 1, 1/2, 1/6, ... add up to e - 1, and the factor e^-1 gives
// p = 0.632. lngam returns the log-gamma of a and is set before any early return.
void gammapser(double a, double x, double& p, double& lngam)
{
    constexpr int kMaxTerms = 1000;
    constexpr double kEps = 3e-7;
    lngam = lngamma6(a);
    if (x <= 0.0) {
        // A negative x is reported but still yields p = 0, the same value as x = 0, for which
        // log(x) below would be infinite.
        if (x < 0.0)
            base::showError(kGserNegativeX);
        p = 0.0;
        return;
    }
    double ap = a;
    double d = 1.0 / a;
    double s = d;
    bool converged = false;
    for (int n = 1; n <= kMaxTerms; ++n) {
        ap += 1.0;
        d *= x / ap;
        s += d;
        if (std::fabs(d) < std::fabs(s) * kEps) {
            converged = true;
            break;
        }
    }
    // After kMaxTerms the message is shown and the partial sum is still scaled and returned.
    if (!converged)
        base::showError(kGserNoConvergence);
    p = finiteresult(s * std::exp(-x + a * std::log(x) - lngam));
}

// Upper ratio Q(a, x) by a continued fraction, two steps of the recurrence a round; a0, a1 are the
// denominators and b0, b1 the numerators. For a = 1 the first round gives g = 1 / x, and the
// prefactor x e^-x turns it into q = e^-x.
void gammaqcf(double a, double x, double& q, double& lngam)
{
    constexpr int kMaxRounds = 1000;
    constexpr double kEps = 3e-7;
    lngam = lngamma6(a);
    const double prefactor = std::exp(-x + a * checkedlog(x) - lngam);
    if (prefactor == 0.0) {
        // The tail is below the smallest double; the fraction cannot change that.
        q = 0.0;
        return;
    }
    double gold = 0.0;
    double a0 = 1.0, a1 = x, b0 = 0.0, b1 = 1.0, f = 1.0, g = 0.0;
    for (int n = 1; n <= kMaxRounds; ++n) {
        const double an = n;
        const double ana = an - a;
        a0 = (a1 + a0 * ana) * f;
        b0 = (b1 + b0 * ana) * f;
        const double anf = an * f;
        a1 = x * a0 + anf * a1;
        b1 = x * b0 + anf * b1;
        // With a1 at zero no quotient can be formed, so the round keeps the earlier f and g and
        // the next one goes on.
        if (a1 != 0.0) {
            if (!std::isfinite(a1))
                throw NumericError(kOverflow);
            // Multiplying the next round's terms by f brings the latest denominator back to 1;
            // without this rescaling the recurrence would soon overflow.
            f = 1.0 / a1;
            g = b1 * f;
            if (g == 0.0)
                throw NumericError(kDivisionByZero);
            if (std::fabs((g - gold) / g) < kEps)
                break;
            gold = g;
        }
    }
    // If kMaxRounds is reached, the last g is used as it stands, without a message.
    q = finiteresult(prefactor * g);
}

double gammaq(double a, double x)
{
    if (x < 0.0 || a <= 0.0)
        throw NumericError(kGammaqInvalid);
    double r, lngam;
    // The series converges quickly below a + 1 and the fraction from there on: for a = 2, x = 2.5
    // takes the series and x = 3 the fraction. r is P after the first call and Q after the second,
    // hence the complement here.
    if (x < a + 1.0) {
        gammapser(a, x, r, lngam);
        return finiteresult(1.0 - r);
    }
    gammaqcf(a, x, r, lngam);
    return r;
}

// Makes no argument check of its own: a nonpositive a is refused by lngamma6 in either branch, and
// with a valid a a negative x reaches gammapser, which shows its message and gives 0.
double gammap(double a, double x)
{
    double r, lngam;
    if (x < a + 1.0) {
        gammapser(a, x, r, lngam);
        return r;
    }
    gammaqcf(a, x, r, lngam);
    return finiteresult(1.0 - r);
}

// Continued fraction for incbeta. Each round applies an even and an odd step, then divides
// everything by bpp, so that bz is 1 and az is itself the current value of the fraction.
double betacontfrac(double a, double b, double x)
{
    constexpr int kMaxRounds = 100;
    constexpr double kEps = 3e-7;
    double am = 1.0, bm = 1.0, az = 1.0;
    const double qab = a + b;
    const double qap = a + 1.0;
    const double qam = a - 1.0;
    double bz = 1.0 - qab * x / qap;
    for (int m = 1; m <= kMaxRounds; ++m) {
        const double em = m;
        const double tem = em + em;
        double d = em * (b - em) * x / ((qam + tem) * (a + tem));
        const double ap = az + d * am;
        const double bp = bz + d * bm;
        d = -(a + em) * (qab + em) * x / ((a + tem) * (qap + tem));
        const double app = ap + d * az;
        const double bpp = bp + d * bz;
        if (bpp == 0.0)
            throw NumericError(kDivisionByZero);
        const double aold = az;
        am = ap / bpp;
        bm = bp / bpp;
        az = app / bpp;
        bz = 1.0;
        if (std::fabs(az - aold) < kEps * std::fabs(az))
            return finiteresult(az);
    }
    // Reached after kMaxRounds without agreement: the message is shown and the last value still
    // returned.
    base::showError(kBetacfNoConvergence);
    return finiteresult(az);
}

double incbeta(double a, double b, double x)
{
    // bt stays 0 unless x lies strictly between 0 and 1, where both logarithms are finite. That
    // gives 0 at x = 0 and 1 at x = 1 for positive a and b.
    double bt = 0.0;
    if (x > 0.0 && x < 1.0)
        bt = std::exp(lngamma6(a + b) - lngamma6(a) - lngamma6(b) + a * std::log(x) + b * std::log(1.0 - x));
    // Beyond this point the fraction converges slowly, so the symmetry I_x(a, b) = 1 - I_(1-x)(b,
    // a) is used instead. For a = b = 1 the limit is 0.5; at x = 0.3, bt = 0.21 and cf = 1.4286
    // give 0.3.
    if (x < (a + 1.0) / (a + b + 2.0)) {
        const double cf = betacontfrac(a, b, x);
        // Inside (0, 1) lngamma6 has already refused a = 0; elsewhere bt is 0, and 0 / 0 would
        // give NaN.
        if (a == 0.0)
            throw NumericError(kDivisionByZero);
        return finiteresult(bt * cf / a);
    }
    const double cf = betacontfrac(b, a, 1.0 - x);
    if (b == 0.0)
        throw NumericError(kDivisionByZero);
    return finiteresult(1.0 - bt * cf / b);
}

// Horner sum of c[0] + c[1] x + ... + c[N - 1] x^(N - 1).
template <std::size_t N>
double horner(const double (&c)[N], double x)
{
    double s = 0.0;
    // The unsigned index is tested before it is lowered, so the body sees N - 1 down to 0.
    for (std::size_t i = N; i-- > 0;)
        s = s * x + c[i];
    return s;
}

double erfcomp(double x)
{
    // Rational Chebyshev approximations of Cody (1969), lowest order first:
    // erf(x) = x P(x^2) / Q(x^2) up to 0.5, erfc(x) = e^(-x^2) P(x) / Q(x) up
    // to 4, and e^(-x^2) / x (1 / sqrt(pi) + P(1/x^2) / (x^2 Q(1/x^2))) beyond.
    static constexpr double kP1[5] = {3.20937758913846947e03, 3.77485237685302021e02, 1.13864154151050156e02,
                                      3.16112374387056560e00, 1.85777706184603153e-1};
    static constexpr double kQ1[5] = {2.84423683343917062e03, 1.28261652607737228e03, 2.44024637934444173e02,
                                      2.36012909523441209e01, 1.0};
    static constexpr double kP2[9] = {1.23033935479799725e03, 2.05107837782607147e03, 1.71204761263407058e03,
                                      8.81952221241769090e02, 2.98635138197400131e02, 6.61191906371416295e01,
                                      8.88314979438837594e00, 5.64188496988670089e-1, 2.15311535474403846e-8};
    static constexpr double kQ2[9] = {1.23033935480374942e03, 3.43936767414372164e03, 4.36261909014324716e03,
                                      3.29079923573345963e03, 1.62138957456669019e03, 5.37181101862009858e02,
                                      1.17693950891312499e02, 1.57449261107098347e01, 1.0};
    static constexpr double kP3[6] = {-6.58749161529837803e-4, -1.60837851487422766e-2, -1.25781726111229246e-1,
                                      -3.60344899949804439e-1, -3.05326634961232344e-1, -1.63153871373020978e-2};
    static constexpr double kQ3[6] = {2.33520497626869185e-3, 6.05183413124413191e-2, 5.27905102951428412e-1,
                                      1.87295284992346725e00, 2.56852019228982242e00, 1.0};
    static constexpr double kRsqrtPi = 0.56418958354775628695;
    if (std::isnan(x))
        throw NumericError(kInvalidOperation);
    const double y = std::fabs(x);
    // Leaving here also handles infinities, for which y - s further down would be infinity minus
    // infinity.
    if (y > 27.0) // erfc underflows from about 26.6 on
        return x > 0.0 ? 0.0 : 2.0;
    if (y <= 0.5) {
        const double z = y * y;
        // x keeps its sign here, and since erf is odd the formula holds on both sides of 0 without
        // the reflection used at the end.
        return 1.0 - x * horner(kP1, z) / horner(kQ1, z);
    }
    double r;
    if (y <= 4.0) {
        r = horner(kP2, y) / horner(kQ2, y);
    } else {
        const double z = 1.0 / (y * y);
        r = (kRsqrtPi + z * horner(kP3, z) / horner(kQ3, z)) / y;
    }
    // e^(-y^2) as e^(-s^2) e^(-(y - s)(y + s)) with s = y rounded down to a
    // sixteenth, so that squaring y loses no digits of the exponent.
    const double s = std::trunc(16.0 * y) / 16.0;
    // For y = 2.03, s is 2 and the exponents are 4 and 0.03 * 4.03 = 0.1209, together 2.03^2 =
    // 4.1209. s has so few binary digits that s * s is exact.
    r *= std::exp(-s * s) * std::exp(-(y - s) * (y + s));
    // r belongs to y = |x|; negative arguments follow from erfc(-y) = 2 - erfc(y).
    return x >= 0.0 ? r : 2.0 - r;
}

// Working in logarithms keeps large arguments in range: at x = 1000 the result is about 995.6,
// while the function itself would overflow. It is even, so the sign of x is dropped. The two
// polynomials take over from each other at 3.75, where both scaled variables equal 1.
double lnbesseli0(double x)
{
    const double ax = std::fabs(x);
    if (ax < 3.75) {
        const double y = (x / 3.75) * (x / 3.75);
        return finiteresult(std::log(
            1.0 +
            y * (3.5156229 + y * (3.0899424 + y * (1.2067492 + y * (0.2659732 + y * (0.0360768 + y * 0.0045813)))))));
    }
    const double y = 3.75 / ax;
    const double poly =
        0.39894228 +
        y * (0.01328592 +
             y * (0.00225319 +
                  y * (-0.00157565 +
                       y * (0.00916281 + y * (-0.02057706 + y * (0.02635537 + y * (-0.01647633 + y * 0.00392377)))))));
    return finiteresult(ax - 0.5 * std::log(ax) + std::log(poly));
}

double lnbesseli1(double x)
{
    // This function is odd and 0 at 0, so a real logarithm exists for positive x alone; NaN is
    // refused too.
    if (!(x > 0.0))
        throw NumericError(kInvalidOperation);
    if (x < 3.75) {
        const double y = (x / 3.75) * (x / 3.75);
        return finiteresult(std::log(
            x *
            (0.5 + y * (0.87890594 +
                        y * (0.51498869 + y * (0.15084934 + y * (0.02658733 + y * (0.00301532 + y * 0.00032411))))))));
    }
    const double y = 3.75 / x;
    const double poly =
        0.39894228 +
        y * (-0.03988024 +
             y * (-0.00362018 +
                  y * (0.00163801 +
                       y * (-0.01031555 + y * (0.02282967 + y * (-0.02895312 + y * (0.01787654 - y * 0.00420059)))))));
    return finiteresult(x - 0.5 * std::log(x) + std::log(poly));
}

// Fresnel integrals S and C, computed for |x|. s and c are assigned in the last two lines, so when
// an iteration does not converge the caller's values stay as they were; a NaN x ends that way as
// well.
void fresnelint(double x, double& s, double& c)
{
    constexpr int kMaxTerms = 100;
    constexpr double kEps = 6e-8;
    const double ax = std::fabs(x);
    double ss, cs;
    // For such small arguments C equals x to working precision and S, which goes as x^3, is taken
    // as 0.
    if (ax < std::sqrt(1e-30)) {
        ss = 0.0;
        cs = ax;
    } else if (ax <= 1.5) {
        // Power series; the terms alternate in sign within each of S and C.
        const double fact = kPi / 2.0 * ax * ax;
        double term = ax; // ax (pi/2 ax^2)^k / k!
        double sumS = 0.0;
        double sumC = ax;
        bool converged = false;
        for (int k = 1; k <= kMaxTerms; ++k) {
            term *= fact / k;
            const double part = term / (2 * k + 1);
            double updated;
            // Odd k feeds S and even k feeds C, with signs repeating every four terms: +S, -C, -S,
            // +C for k = 1 to 4.
            if (k % 2 == 1) {
                sumS += (k % 4 == 1) ? part : -part;
                updated = sumS;
            } else {
                sumC += (k % 4 == 0) ? part : -part;
                updated = sumC;
            }
            if (term < kEps * std::fabs(updated)) {
                converged = true;
                break;
            }
        }
        if (!converged)
            return;
        ss = sumS;
        cs = sumC;
    } else {
        // Continued fraction by the modified Lentz method.
        using cplx = std::complex<double>;
        const double pix2 = kPi * ax * ax;
        cplx b(1.0, -pix2);
        // The method starts from a zero that must not be divided by; 1e-30 stands in for it.
        cplx cc(1.0 / 1e-30, 0.0);
        cplx d = 1.0 / b;
        cplx h = d;
        int n = -1;
        bool converged = false;
        for (int k = 2; k <= kMaxTerms; ++k) {
            n += 2;
            // n runs 1, 3, 5, ..., giving the partial numerators -2, -12, -30, while the real part
            // of b grows by 4 a round.
            const double an = -static_cast<double>(n) * (n + 1);
            b += 4.0;
            d = 1.0 / (an * d + b);
            cc = b + an / cc;
            const cplx del = cc * d;
            h *= del;
            // h changes by the factor del, so it has settled once del is close to 1 in both its
            // parts.
            if (std::fabs(del.real() - 1.0) + std::fabs(del.imag()) < kEps) {
                converged = true;
                break;
            }
        }
        if (!converged)
            return;
        h *= cplx(ax, -ax);
        // Both integrals come out of one complex value, C as the real part and S as the imaginary
        // part.
        const cplx cs2 = cplx(0.5, 0.5) * (1.0 - cplx(std::cos(0.5 * pix2), std::sin(0.5 * pix2)) * h);
        cs = cs2.real();
        ss = cs2.imag();
    }
    // S and C are odd functions, so a negative x flips both signs.
    if (x < 0.0) {
        cs = -cs;
        ss = -ss;
    }
    s = finiteresult(ss);
    c = finiteresult(cs);
}

double logaddexp(double a, double b)
{
    // With the larger value in a, exp(b - a) is at most 1 and cannot overflow: a = b = 1000 gives
    // 1000 + log 2 = 1000.693.
    if (a < b)
        std::swap(a, b);
    // A b of minus infinity stands for a zero summand and leaves a unchanged. Returning here also
    // avoids infinity minus infinity when both are infinite with the same sign.
    if (!std::isfinite(b))
        return a;
    return a + std::log1p(std::exp(b - a));
}

} // namespace numlib
