#pragma once
// Test statistics shared by the analysis windows: Spearman's rank correlation
// (asymptotic and exact), Kendall's tau, the t, Welch and F tests from given
// parameters, permutation tests of two means and two variances, the two-sample
// Kolmogorov-Smirnov and Epps-Singleton tests, random r x c tables with fixed
// margins, and the rank steps of ANOSIM.
//
// Vectors are 1-based (n values at 1 .. n). Results go back through the
// out-parameters. Where the arithmetic has no finite result (a zero variance in
// a t or F test, a negative variance) the routine throws NumericError with
// "Division by zero" or "Invalid floating point operation"; no routine returns
// a NaN or an infinity. None of them shows a message. They keep no state; the
// permutation tests draw from the shared generator and randomtable from the
// platform generator.

#include "base/arrays.h"
#include "base/progress.h"

#include <cstdint>
#include <vector>

namespace numlib {

// The Monte Carlo p value of a statistic met or exceeded count times in N
// random replicates, the observed data counted as one of them: (count + 1) / (N + 1).
inline double montecarlop(std::int64_t count, std::int64_t N)
{
    return (static_cast<double>(count) + 1.0) / (static_cast<double>(N) + 1.0);
}

// A replicate's statistic within this relative distance below the observed one
// counts as at least as extreme: the same value reached along another path of
// rounding (the same grouping summed in another order).
inline constexpr double kExtremeTolerance = 1e-9;

// The value a replicate's statistic must reach to count as at least as extreme
// as the observed one when its rounding error grows with scale (the size of the
// terms it is computed from) rather than with the statistic: a difference of
// two equal means comes out as 0 or as a few units in the last place of the means.
inline double extremebound(double observed, double scale)
{
    const double size = observed < 0 ? -observed : observed;
    return observed - kExtremeTolerance * (scale > size ? scale : size);
}

// Whether a replicate's statistic is at least as extreme as the observed one.
inline bool atleast(double replicate, double observed)
{
    return replicate >= extremebound(observed, 0.0);
}

// Spearman's rank correlation of x[1..n] and y[1..n] with mid-ranks for ties.
// d: sum of squared rank differences; zd: its normal score, probd: the
// two-tailed p of zd; rs: the tie-corrected coefficient, probrs: its p from
// Student's t with n - 2 degrees of freedom (0 when rs = +-1). When all values
// of one variable are tied, zd = rs = 0 and probd = probrs = 1.
void spearmancorr(const TarrayE& x, const TarrayE& y, std::int32_t n, double& d, double& zd, double& probd, double& rs,
                  double& probrs);

// Exact two-tailed p of Spearman's rs: the share of all n! pairings of the
// ranks whose |rs'| is at least the observed |rs| (within 1e-9, far below the
// spacing of attainable values). p = 1 when one variable is all tied. The
// running time grows as n!: meant for n <= 9.
void spearmanexact(const TarrayE& x, const TarrayE& y, std::int32_t n, double& p);

// Kendall's tau-b of x[1..n] and y[1..n], its normal score z (S over the
// square root of its variance corrected for ties in x and y) and two-tailed p. When one variable is constant tau is MISSING,
// z = 0 and p = 1.
void kendalltau(const TarrayE& x, const TarrayE& y, std::int32_t n, double& tau, double& z, double& p);

// Equal-variance two-sample t from variances vx, vy, means mx, my and sizes
// nx, ny, with its two-tailed p (also returned).
double ttestparams(double vx, double vy, double mx, double my, std::int32_t nx, std::int32_t ny, double& t, double& p);

// Welch's unequal-variance t with Welch's (unrounded) degrees of freedom and
// its two-tailed p (also returned).
double welchtestparams(double vx, double vy, double mx, double my, std::int32_t nx, std::int32_t ny, double& t,
                       double& p);

// F = larger variance over smaller with its degrees of freedom (as reals) and
// the two-tailed p.
void ftestparams(double vx, double vy, std::int32_t nx, std::int32_t ny, double& f, double& p, double& df1,
                 double& df2);

// Permutation p of |mean(x) - mean(y)| >= observed (up to rounding on the
// spread of the pooled values about their mean: extremebound) over perms
// shuffles of the pooled sample (x first, shuffled from the top with randomuniform, never
// reset between replicates): p = (count + 1) / (perms + 1). The sample sizes
// are length(x) - 1 and length(y) - 1; perms < 0 counts as 0. progress hears
// of the replicates done; when it asks to cancel the loop stops and p counts
// the replicates made so far.
void permtestmeans(const TarrayE& x, const TarrayE& y, double observed, double& p, std::int32_t perms,
                   const base::ProgressCallback& progress = {});

// As permtestmeans for the ratio of the larger to the smaller sample variance
// (divisor size - 1) >= observed (atleast). A replicate with one zero variance
// counts (an infinite ratio); one with both variances zero is skipped:
// p = (count + 1) / (valid replicates + 1).
void permtestvariances(const TarrayE& x, const TarrayE& y, double observed, double& p, std::int32_t perms,
                       const base::ProgressCallback& progress = {});

// Epps-Singleton test of x[1..nx] against y[1..ny] on the empirical
// characteristic function at 0.4 / sigma and 0.8 / sigma, sigma half the
// pooled quartile spread: W and its chi-square p with the rank of the
// covariance as degrees of freedom (small-sample correction when both sizes are
// below 25). w = MISSING and p = 1 when the test cannot be formed: a sample of
// fewer than two values, sigma = 0, a failed or zero-rank pseudo-inverse.
void eppssingleton(std::int32_t nx, std::int32_t ny, const TarrayE& x, const TarrayE& y, double& w, double& p);

// Two-sample Kolmogorov-Smirnov distance D of x[1..nx] and y[1..ny] and its
// asymptotic p. Both vectors are left sorted ascending.
// kstwowalk gives D of x[1..nx] and y[1..ny], both ascending, by one joint walk
// over the distinct values t in order: F1 and F2 the shares of x and y at or
// below t (every tied copy counted), D = max(D, |F2 - F1|), until one sample
// is used up. Every caller (observed and permuted statistics alike) gets the
// same D for the same sorted samples. Pointers are 1-based (x[0] is not read).
double kstwowalk(std::int32_t nx, std::int32_t ny, const double* x, const double* y);
void kstwosample(std::int32_t nx, std::int32_t ny, TarrayE& x, TarrayE& y, double& d, double& p);

// One random nrow x ncol table (matrix[1..nrow][1..ncol]) with row totals
// nrowt[1..nrow] and column totals ncolt[1..ncol], algorithm AS 159 with
// uniforms from the platform generator. Call with key = false first: the
// margins are checked (ifault 1 nrow <= 1, 2 ncol <= 1, 3 a row total < 1,
// 4 a column total < 1, 5 a grand total above 200000, 6 row and column totals
// with different sums; nothing else changes then) and, when they pass, key
// becomes true and ntotal, nrowm, ncolm and logfact (ln k! at k + 1, resized to
// ntotal + 2 if shorter) are set. Later calls with key = true reuse them and
// must pass the same margins. jwork is a work vector of at least ncol elements
// (resized if shorter); matrix must be at least (nrow + 1) x (ncol + 1).
void randomtable(std::int32_t nrow, std::int32_t ncol, const TarrayI& nrowt, const TarrayI& ncolt, TarrayI& jwork,
                 TarrayII& matrix, bool& key, std::int32_t& ifault, std::int32_t& ntotal, std::int32_t& nrowm,
                 std::int32_t& ncolm, TarrayE& logfact);

// Replaces the strict lower triangle of d[1..n][1..n] by the mid-ranks of its
// values; the diagonal and the upper triangle are left as they are.
void rankdistances(TarrayDD& d, std::int32_t n);
// The same on the triangle's values held row by row, (2, 1), (3, 1), (3, 2), ...
void rankdistances(std::vector<double>& triangle);

// Mean rank within groups rw (pairs l < j of the lower triangle with
// groups[j] = groups[l], nwithin of them) and between groups rb, from the sum
// of all ranks total: rb = (total - sum within) / nbetween, rw = sum within /
// nwithin; each is 0 when its count is 0.
void anosimranks(const TarrayDD& d, const TarrayI& groups, std::int32_t n, std::int32_t nwithin, std::int32_t nbetween,
                 double& rb, double& rw, double total);
// The same on the ranked triangle held row by row.
void anosimranks(const std::vector<double>& ranks, const TarrayI& groups, std::int32_t n, std::int32_t nwithin,
                 std::int32_t nbetween, double& rb, double& rw, double total);

} // namespace numlib
