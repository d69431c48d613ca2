#pragma once
// Special functions behind the program's probabilities: log-gamma, the
// regularised incomplete gamma and beta functions, erfc, the logarithms of the
// modified Bessel functions I0 and I1, and the Fresnel integrals.
//
// No routine returns a NaN or an infinity: where the arithmetic cannot go on
// (logarithm of a non-positive number, overflow) it throws NumericError.

namespace numlib {

inline constexpr const char* kGammaqInvalid = "pause in GAMMQ - invalid arguments";
inline constexpr const char* kGserNegativeX = "Internal error: GSER - x less than 0";
inline constexpr const char* kGserNoConvergence = "Internal error: GSER - a too large, itmax too small";
inline constexpr const char* kBetacfNoConvergence = "Error in betacf";

// ln Gamma(x) for x > 0 by the six-term Lanczos series (about 2e-10).
// x <= 0 throws NumericError ("Invalid floating point operation").
double lngamma6(double x);

// ln Gamma(x) by the nine-term Lanczos series with g = 7 (near double
// precision); -1e29 for x <= 0, a value callers test for.
double lngamma9(double x);

// Lower regularised incomplete gamma P(a, x) by its series (stops at relative
// term 3e-7, at most 1000 terms); lngam := lngamma6(a). For x <= 0, p = 0; a
// negative x also shows "Internal error: GSER - x less than 0". Running out of
// terms shows "Internal error: GSER - a too large, itmax too small" and keeps
// the sum so far.
void gammapser(double a, double x, double& p, double& lngam);

// Upper regularised incomplete gamma Q(a, x) by its continued fraction (even and
// odd convergents, relative change 3e-7, at most 1000 rounds, silent when it
// runs out); lngam := lngamma6(a). Meant for x >= a + 1; the prefactor
// underflows to 0 by itself where the tail is negligible.
void gammaqcf(double a, double x, double& q, double& lngam);

// Q(a, x) = 1 - P(a, x). x < 0 or a <= 0 throws NumericError
// ("pause in GAMMQ - invalid arguments"), abandoning the calling computation.
double gammaq(double a, double x);

// P(a, x), no argument check (the series shows its own messages).
double gammap(double a, double x);

// Continued fraction of the incomplete beta function (relative change 3e-7, at
// most 100 rounds; running out shows "Error in betacf" and returns the last value).
double betacontfrac(double a, double b, double x);

// Regularised incomplete beta I_x(a, b): 0 for x <= 0, 1 for x >= 1.
double incbeta(double a, double b, double x);

// erfc(x) by the rational approximations of Cody (1969), to about 1e-15 of
// itself (relative error); a NaN throws NumericError.
double erfcomp(double x);

// ln I0(x) by polynomial approximations; large |x| does not overflow.
double lnbesseli0(double x);

// ln I1(x) for x > 0; x <= 0 throws NumericError ("Invalid floating point operation").
double lnbesseli1(double x);

// Fresnel integrals S(x) and C(x) with argument pi t^2 / 2: a power series for
// |x| <= 1.5, a complex continued fraction beyond (accuracy 6e-8). Odd in x.
// When neither converges within 100 terms s and c are left unchanged.
void fresnelint(double x, double& s, double& c);

// ln(e^a + e^b) without overflow; the other argument when one is -infinity.
double logaddexp(double a, double b);

} // namespace numlib
