#pragma once
// Distribution functions and quantiles: the normal distribution in several
// accuracies (each caller keeps to its own, since it sets the digits that a
// report shows), Student t, chi-square, the studentized range, Kolmogorov, and
// the plotting positions of normal probability plots.
//
// Every normal quantile here (and normalinv in finv.h) fails the same way: a
// p outside (0, 1), or one that is not a number, throws NumericError
// ("Invalid floating point operation"). A caller that can pass such a p and
// wants a value for it decides that value itself.

#include <cstdint>

namespace numlib {

inline constexpr const char* kGetchi2NoConvergence = "Error in GETCHI2: Iter > ItMax";

// Plotting position of rank i among n: 1 - 0.5^(1/n) for i = 1, 0.5^(1/n) for
// i = n, else (i - 0.3175) / (n + 0.365). n = 0 throws NumericError.
double normplotpos(std::int32_t i, std::int32_t n);

// Phi(x) by a five-term polynomial (absolute error about 7.5e-8).
double normcdfpoly(double x);

// Phi^-1(p) by algorithm AS 241 (Wichura 1988), to about 1e-16 of itself;
// exactly 0 at p = 0.5.
double normquantile(double p);

// Phi^-1(p) by a rational approximation, corrected once by shifting p by the
// error normcdfpoly shows at the first estimate (about 1e-4): the inverse that
// the scaling of stratigraphic events defines for itself. Also throws for a
// p so near 0 or 1 that the approximation underflows (below about 1e-154).
double normquantile_shifted(double p);

// Phi^-1(p) by algorithm AS 111 (about 1e-6 in the centre).
double normquantile_bs(double p);

// Phi^-1(p) by algorithm AS 70 (about 1.5e-8); exactly 0 at p = 0.5.
double normquantile_oe(double p);

// Phi^-1(p) by bisection down to the last bit, on the C library's erfc in the
// tails and erf near the centre, so accurate over the whole double range.
double normquantile_bisect(double p);

// P(Z > x) if upper, else P(Z < x), by algorithm AS 66.
double normtail(double x, bool upper);

// P(T > t) for Student's t with df > 0 degrees of freedom, from the
// incomplete beta function (regincbeta), to about 1e-10 of itself in either
// tail. df <= 0 or a t that is not a number throws NumericError.
double studentTail(double t, double df);

// t with P(T <= t) = p for df degrees of freedom, to about 1e-10 of t for p
// from 1e-300 to 1 - 1e-16: closed forms for df 1 and 2 (and df <= 0, as
// df 2); from df 3 the Cornish-Fisher expansion around the normal quantile,
// refined by Newton steps on studentTail up to df 100,000 and alone beyond.
// t is left unchanged unless 0 < p < 1.
void tquantile(double p, std::int32_t df, double& t);

// P(X > x) if upper, else P(X <= x), for a chi-square with df > 0 degrees of
// freedom, to about 1e-13 of itself: the series of the lower tail below
// x / 2 = df / 2 + 1, Legendre's continued fraction of the upper tail above.
// df <= 0 or an x that is not a number throws NumericError.
double chi2Tail(double x, double df, bool upper);

// x with P(X > x) = p (upper tail) for a chi-square with df degrees of
// freedom, to about 1e-12 of x and monotone in p: Newton steps on chi2Tail
// from the Wilson-Hilferty value. p = 1 gives 0. A p outside (0, 1] shows
// "Error in GETCHI2: Iter > ItMax", sets err := 1 (never clears it) and gives
// 0; df <= 0 or not finite throws NumericError.
double chi2quantile(double df, double p, std::int32_t& err);

// P(range <= q) for r means and v degrees of freedom by algorithm AS 190.
// ifault := 1 and 0 returned for v < 1 or r < 2; 0 for q <= 0.
double studrangeprob(double q, double v, double r, std::int32_t& ifault);

// Probability integral of the range of cc normal means, rr ranges, infinite
// degrees of freedom (12-point Gauss-Legendre quadrature).
double studrangewprob(double w, double rr, double cc);

// P(range <= q) for cc means, rr ranges and df degrees of freedom (16-point
// Gauss-Legendre quadrature over the scale); the infinite-df form above df
// 25000. 0 for q <= 0 and for bad arguments (df < 2, rr < 1, cc < 2).
double tukeyprob(double q, double rr, double cc, double df);

// Q_KS(x) = 2 sum over j >= 1 of (-1)^(j-1) exp(-2 j^2 x^2); 1 for x <= 0.22.
double kolmogorovq(double x);

} // namespace numlib
