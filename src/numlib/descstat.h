#pragma once
// Sorting, ranks and descriptive statistics on 1-based vectors.
//
// A vector of n values has length n + 1 and holds them at 1 .. n. Routines
// without a count work on 1 .. length - 1; routines with a count n work on
// 1 .. n. Each routine states whether it skips the missing value (MISSING).
// Results that have no values to work on are MISSING where stated.

#include "base/arrays.h"
#include "base/progress.h"

#include <cstdint>
#include <vector>

namespace numlib {

// Sorts a[1..n] ascending by heapsort. Not stable: tied keys end in the order
// the heap steps give. n < 2 returns unchanged. MISSING sorts as a number.
void heapsortvec(std::int32_t n, TarrayE& a);

// Heapsort of a[1..n] that makes every move of a[i] on b[i] as well, so b is
// permuted alongside (callers carry indices or a second variable in b).
void heapsortpair(std::int32_t n, TarrayE& a, TarrayE& b);

// The k-th smallest of a[1..n] (1 <= k <= n) by partition selection with a
// median-of-three pivot; a[1..n] is rearranged.
double selectkth(std::int32_t k, std::int32_t n, TarrayE& a);

// Median of the present values of a (a is left unchanged); MISSING if none.
double medianvec(const TarrayE& a);

// Sum of the present values; 0 if none.
double sumvec(const TarrayE& a);
// Mean of the present values; 0 if none.
double meanvec(const TarrayE& a);
// Sample variance (divisor k - 1) of the k present values; 0 for k < 2.
double varvec(const TarrayE& a);

// The sum of the present cells a[1..n][j] of one column, added in row order,
// and their number.
struct PresentSum {
    double sum = 0;
    std::int32_t count = 0;
};
PresentSum columnsum(const TarrayDD& a, std::int32_t n, std::int32_t j);
// columnsum of every column 1..p (entry j), in one pass along the rows.
std::vector<PresentSum> columnsums(const TarrayDD& a, std::int32_t n, std::int32_t p);
// Square root of varvec.
double stdevvec(const TarrayE& a);
// Sample skewness n / ((n - 1)(n - 2)) sum z^3 of the n present values,
// z = (x - mean) / sd; 0 for a constant vector or n <= 2.
double skewvec(const TarrayE& a);
// Sample excess kurtosis of the n present values: for n > 3,
// (n + 1) n / ((n - 1)(n - 2)(n - 3)) sum z^4 - 3 (n - 1)^2 / ((n - 2)(n - 3));
// for n <= 3, sum z^4 / n - 3; 0 for a constant vector.
double kurtvec(const TarrayE& a);
// Geometric mean of the present values: 0 as soon as one is <= 0; MISSING if none.
double geomeanvec(const TarrayE& a);
// Value at fraction p of an ascending vector: h = (n + 1) p, linear
// interpolation between the order statistics around h, clamped to the first and
// last value. Uses the present values only; MISSING if none.
double percentilevec(const TarrayE& a, double p);

// Replaces the ascending values w[1..n] by their ranks, ties getting the mean
// rank; s := sum over tie groups of t^3 - t (t the group size).
void rankties(std::int32_t n, TarrayE& w, double& s);

// Sample covariance (divisor k - 1) over the k indices of 1 .. n where x and y
// are both present; MISSING for k < 2.
double covarpairs(const TarrayE& x, const TarrayE& y, std::int32_t n);

// Least-squares straight line y = a + b x over the indices 1 .. n where x and y
// are both present (k pairs).
//  weighted != 0: weights 1 / sig^2; siga, sigb are the unscaled standard
//    errors and q = gammaq((k - 2) / 2, chi2 / 2) the goodness of fit
//    (MISSING for k <= 2). A sig of 0 throws NumericError ("Division by zero").
//  unweighted: siga, sigb are scaled by sqrt(chi2 / (k - 2)) (MISSING for
//    k = 2, no residual degree of freedom) and q = 1.
//  throughorigin: a = 0, siga = 0, b = Sxy / Sxx; sigb is the standard error
//    of b with k - 1 residual degrees of freedom (unweighted) or
//    sqrt(1 / weighted Sxx) (weighted).
// chi2 is the (weighted) residual sum of squares. failed is set when there is
// no complete pair, the total weight is 0, or all x are equal; the other
// outputs are then not set (b is 0).
// pump, when given, is called after every kLinefitChunk indices of each pass
// over the pairs, so that a long fit can be stopped.
inline constexpr std::int32_t kLinefitChunk = 1 << 16;
void linefit(const TarrayE& x, const TarrayE& y, std::int32_t n, const TarrayE& sig, std::int32_t weighted, double& a,
             double& b, double& siga, double& sigb, double& chi2, double& q, bool throughorigin, bool& failed,
             const base::PumpCallback& pump = {});

// Replaces each missing cell of m by the mean of its column's present cells;
// a column without present cells stays missing.
void fillmissingmean(TarrayEE& m);

// Fills missing values of a series: leading ones with the first present value,
// trailing ones with the last, inner runs by linear interpolation between the
// present neighbours. A vector with no present value is left unchanged.
void fillmissingseries(TarrayE& a);

// True when v[1..n] holds one value only: its variance is 0 whatever the
// rounding of its mean (equal values are compared, not their spread). True
// for n <= 1.
bool constantvec(const TarrayE& v, std::int32_t n);

} // namespace numlib
