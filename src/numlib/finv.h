#pragma once
// The F quantile used by the graph engine and the analyses, and the incomplete beta routines behind it.
//
// Every ratio of gamma functions is formed from numlib's lngamma6, so results
// carry its accuracy (about ten significant digits). These routines report
// nothing: arguments outside the domain give fixed results, except normalinv,
// which fails as the normal quantiles of distrib.h do. They are separate
// from numlib's incbeta, which has another algorithm and an error message.

namespace numlib {

// The x with P(F > x) = p for the F distribution with df1 and df2 degrees of
// freedom (not necessarily whole): p = 0.05 gives the 95 % critical value.
// 0 when df1 < 1, df2 < 1, p <= 0, p > 1 or an argument is not finite; the
// largest double when the quantile overflows.
double finv(double df1, double df2, double p);

// The regularised incomplete beta function I_x(a, b) for a, b > 0 and
// 0 <= x <= 1: power series or one of two continued fractions, with the
// arguments exchanged when x lies above the mean. 0 for a or b not positive
// or not finite and for x outside 0..1 (1 at x = 1).
double regincbeta(double a, double b, double x);

// The x in 0..1 with I_x(a, b) = y: interval halving with an accelerated
// step from a first guess, then Newton steps; the halving measures its miss in
// y against the smaller of y and 1 - y. 0 for y <= 0, 1 for y >= 1.
double invregincbeta(double a, double b, double y);

// The standard normal quantile: the x with Phi(x) = y, by rational
// approximations in three regions. A y outside (0, 1) or not a number throws
// NumericError ("Invalid floating point operation").
double normalinv(double y);

// The three expansions inside regincbeta: the power series (for b x <= 1 and
// x <= 0.95) and the two continued fractions (in x and in x / (1 - x)).
double incbetaseries(double a, double b, double x);
double incbetafrac1(double a, double b, double x);
double incbetafrac2(double a, double b, double x);

// c[0] x^n + c[1] x^(n-1) + ... + c[n] by Horner's rule (n + 1 coefficients).
double polyeval(double x, const double* coefficients, int n);
// x^n + c[0] x^(n-1) + ... + c[n-1]: the leading coefficient 1 implied.
double polyeval1(double x, const double* coefficients, int n);

} // namespace numlib
