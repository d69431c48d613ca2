#pragma once
// Tests of normality: Shapiro-Wilk W (algorithm AS R94, with right censoring),
// Jarque-Bera, Anderson-Darling and Lilliefors, the last three with a Monte
// Carlo p from normal samples of the shared generator.
//
// Samples are 1-based vectors x[1..n] without missing values. The Monte Carlo
// p is (replicates at least as extreme + 1) / (replicates + 1); each replicate
// draws n values with randomnormal, so the p depends on every earlier draw of
// the run. A constant sample gives the statistic MISSING and leaves the p
// values as they were. No routine shows a message. The Monte Carlo loops
// report (replicates done, replicates) every 64 replicates to `progress`;
// when it returns false they stop and the Monte Carlo p is not set.

#include "base/arrays.h"
#include "base/progress.h"

#include <cstdint>

namespace numlib {

// c[0] + c[1] x + ... + c[nord - 1] x^(nord - 1), nord >= 1.
double polyeval(const double* c, std::int32_t nord, double x);

// Shapiro-Wilk W of the ascending sample x[1..n] (3 <= n; the approximation is
// designed for n <= 5000), of which the nu smallest are uncensored; nh = n div 2.
// a holds the nh coefficients (resized to nh + 1 if shorter) and init says
// whether they are already computed for this n: pass init = false for a new n,
// and keep a and init between calls with the same n.
// w on entry: a negative value asks only for the p of -w (x is not read);
// otherwise w becomes 1 and then the computed W. pw receives the p (1 on entry).
// Returns early, leaving w = 1 and pw = 1, when n < 3, nh < n div 2, nu < 3,
// the censoring is out of range (ncens < 0, ncens > 0 with n < 20, or more than
// 80 % censored) or the range of the used values is below 1e-19.
void shapirowilk(bool& init, const TarrayE& x, std::int32_t n, std::int32_t nu, std::int32_t nh, TarrayE& a, double& w,
                 double& pw);

// Jarque-Bera JB = n/6 (skewness^2 + (kurtosis - 3)^2 / 4) with moments of
// divisor n, its chi-square (2 df) p, and the Monte Carlo p over `replicates`
// normal samples (1 when replicates is 0).
void jarquebera(const TarrayE& x, std::int32_t n, std::int32_t replicates, double& jb, double& p, double& pmc,
                const base::ProgressCallback& progress = {});

// Anderson-Darling A^2 of x[1..n] (sorted in place) against the normal with the
// sample's mean and deviation, its p from the a* = A^2 (1 + 0.75/n + 2.25/n^2)
// approximation, and the Monte Carlo p (1 when replicates <= 1).
void andersondarling(TarrayE& x, std::int32_t n, std::int32_t replicates, double& a2, double& p, double& pmc,
                     const base::ProgressCallback& progress = {});

// The p of the Lilliefors distance d for a sample of n: the approximation of
// Dallal and Wilkinson (1986) where it gives 0.1 or less (D rescaled to n = 100
// for larger samples), the polynomial in the transformed distance where that
// gives 0.15 or more (clamped to 0 .. 1), and between them a geometric blend
// of the two that passes from one to the other.
double lillieforsp(double d, std::int32_t n);

// Lilliefors D (Kolmogorov-Smirnov distance to the normal with estimated mean
// and deviation) of x[1..n] (sorted in place), its p by lillieforsp, and the
// Monte Carlo p (1 when replicates <= 1).
void lilliefors(TarrayE& x, std::int32_t n, std::int32_t replicates, double& d, double& p, double& pmc,
                const base::ProgressCallback& progress = {});

} // namespace numlib
