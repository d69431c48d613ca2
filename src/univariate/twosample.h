#pragma once
// Two independent samples compared by eight tests, one report each: t tests
// with bootstrap and exact permutation p and a Bayes factor (ttests), the F
// test (Ftests), Mann-Whitney (manntests), Mood's median test (moodtests),
// Kolmogorov-Smirnov (kstests), the two-sample Anderson-Darling test for ties
// (adtest), Epps-Singleton (eppstest) and equal coefficients of variation
// (cvartests). Each returns its report as mini-HTML.
//
// Samples are 1-based vectors without missing values. Resampling draws from
// the shared generator (bootstraps, permutations) and, for Mann-Whitney, the
// platform generator, in the order the window runs the reports. Long loops
// report to a progress callback and stop with Cancelled when it asks to.

#include "base/arrays.h"
#include "base/progress.h"
#include "numlib/reportwriter.h"
#include "numlib/records.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace univariate::twosample {

using base::Cancelled;
using numlib::formatfromlog;

// The two samples of a run.
struct Twosample {
    TarrayE vec1, vec2;          // the values, 1-based, in row order
    std::int32_t N1 = 0, N2 = 0; // their numbers
    std::string name1, name2;    // column names or group labels, heading every report
    int valid1 = 0, valid2 = 0;  // the columns' valid counts, printed as N
};

// The counts of the window's count boxes.
struct TwosampleCounts {
    std::int32_t bootN = 9999;     // t test bootstrap replicates, 1 .. 1,000,000
    std::int32_t permN = 9999;     // t test Monte Carlo permutations, >= 0
    std::int32_t FpermN = 9999;    // F test permutations
    std::int32_t mannpermN = 9999; // Mann-Whitney permutations
    std::int32_t kspermN = 999;    // Kolmogorov-Smirnov permutations
    std::int32_t CVbootN = 999;    // coefficient of variation bootstrap replicates, 1 .. 1,000,000
};

// Samples above this total size get no exact permutation test.
inline constexpr std::int32_t kMaxExactTotal = 26;
// Relative tolerance of "at least as extreme" in exact tests and
// permutation statistics computed along different paths.
inline constexpr double kExtremeTolerance = 1e-9;

inline constexpr const char* kNoDataSelected = "No data selected";
inline constexpr const char* kTwoColumnsOrGroups = "Two columns or groups must be selected";
inline constexpr const char* kThreeValuesEach = "At least 3 values required for each sample";

// The samples of a selection: one data column is split by its first group
// column into `columns` (one column per label); two or more data columns give
// themselves. Exactly two columns of at least three valid values each must
// result; otherwise the message of the failed check and `columns` empty.
std::optional<std::string> twosamplesamples(numlib::TcolumnsP& fetched, numlib::TcolumnsP& columns, Twosample& s);

// The reports. kstests sorts s.vec1 and s.vec2 ascending in place.
std::string ttests(const Twosample& s, std::int32_t B, std::int32_t P, const base::ProgressCallback& progress = {});
std::string Ftests(const Twosample& s, std::int32_t P, const base::ProgressCallback& progress = {});
std::string manntests(const Twosample& s, std::int32_t P, const base::ProgressCallback& progress = {});
std::string moodtests(const Twosample& s);
std::string kstests(Twosample& s, std::int32_t P, const base::ProgressCallback& progress = {});
std::string adtest(const Twosample& s, const base::ProgressCallback& progress = {});
std::string eppstest(const Twosample& s);
std::string cvartests(const Twosample& s, std::int32_t B, const base::ProgressCallback& progress = {});

// --- Bayes factor ------------------------------------------------------------------------
// The Bayes factor for unequal means of a t statistic with effective sample
// size N and nu degrees of freedom, Cauchy prior of scale r = sqrt(2)/2 on the
// standardized effect, integrated over the prior's variance parameter g on
// [0, 50000] by 13 stages of the extended midpoint rule. Everything is done in
// logarithms so that neither the integrand nor the divisor
// (1 + t^2/nu)^(-(nu+1)/2) underflows: the result is ln BF.
double bayesttest(double t, double N, double nu, const base::ProgressCallback& progress = {});
// ln of the integrand at g over that divisor: the quotient of the two powers
// is formed as one exponent.
double bayesttestfunc(double g, double t, double N, double nu, double r);
// Stages of the extended midpoint rule on ln f, kept by one integration.
class MidpointRule {
public:
    // Stage n (1, 2, ... in order on the same interval) of the integral of
    // exp(bayesttestfunc) over [a, b]; returns ln of the running value.
    double midpnt(double a, double b, int n, double t, double NN, double nu, double r);

private:
    double m_lnmidinfs = 0.0; // ln of the running value
};
// The verdict on ln BF and its text in general format with 4 digits, written
// from the logarithm so that "3.1E412" appears where the value itself overflows.
std::string bayesverdict(double lnbf);
// The size class of Cohen's D ("Tiny" .. "Huge").
std::string cohenclass(double d);

// --- Exact and resampling steps (public for the tests) -----------------------------------
// Visits every subset of k of z[1..N] in lexicographic order of positions,
// counting those with |S/k - (T - S)/(N - k)| >= d (1 - tolerance), S the
// subset's sum, T the total. subsets receives C(N, k).
std::int64_t exactmeansplits(const TarrayE& z, std::int32_t N, std::int32_t k, double d, std::int64_t& subsets,
                             const base::ProgressCallback& progress = {});
// The same walk for variances (divisor size - 1) of the subset and the rest:
// a subset with either variance 0 is skipped; of the others (valid) those with
// larger over smaller >= F (1 - tolerance) count.
std::int64_t exactvariancesplits(const TarrayE& z, std::int32_t N, std::int32_t k, double F, std::int64_t& valid,
                                 const base::ProgressCallback& progress = {});

// The Mann-Whitney computation with its own scratch state.
struct MannWhitney {
    double c1 = 0.0, c2 = 0.0;     // constants of the exact enumeration
    double sum1 = 0.0, sum2 = 0.0; // rank sums of the two samples
    double zz = 0.0, sig = 1.0, u = 0.0, permsig = 1.0, exactsig = 1.0;
    bool exact = false;            // exactsig was computed (N <= 26)

    // ix1[1..n1], ix2[1..n2]; permn Monte Carlo replicates with the platform
    // generator. All values equal: mean ranks (N + 1)/2, U = n1 n2 / 2, z = 0,
    // every p = 1, and no draws.
    void mannwhit(const TarrayE& ix1, const TarrayE& ix2, std::int32_t n1, std::int32_t n2, std::int32_t permn,
                  const base::ProgressCallback& progress = {});
    // One level of the exact enumeration over the ranks ix[1..N] (ascending
    // positions); up is the running rank sum.
    void placezeros(const TarrayE& ix, std::int32_t pos, std::int32_t level, std::int32_t n1, std::int32_t N,
                    double observed, double& up, double& numexact, double& extreme);

    // The Monte Carlo loop alone: ranks[1..N] of the sorted pooled values,
    // flags[1..N] (0 sample 1, 1 sample 2); returns the count with U >= U*.
    std::int64_t montecarlo(const TarrayE& ranks, TarrayE& flags, std::int32_t n1, std::int32_t n2, std::int32_t permn,
                            const base::ProgressCallback& progress);

private:
    std::int64_t m_visited = 0;
    const base::ProgressCallback* m_progress = nullptr;
};

// Monte Carlo p of the Kolmogorov-Smirnov D: NUMPERM shuffles of the pooled
// values (vec1 then vec2, shared generator, the order carried over), D* by
// numlib::kstwowalk on the sorted halves, counted when D* >= dorg (1 - tolerance).
void kstwoperm(std::int32_t N1, std::int32_t N2, std::int32_t NUMPERM, const TarrayE& vec1, const TarrayE& vec2,
               double dorg, double& p, const base::ProgressCallback& progress = {});

// The pooled sorted values of the Anderson-Darling test: distinct values
// z[1..L] with counts l[1..L] and cumulative counts B[1..L].
struct AdPool {
    TarrayE z;
    TarrayI l, B;
    std::int32_t L = 0, N = 0, N1 = 0, N2 = 0;
};
AdPool adpool(const TarrayE& vec1, std::int32_t N1, const TarrayE& vec2, std::int32_t N2);
// A^2 from M[1..L], the numbers of sample-1 values at or below each z(j).
double adstatistic(const AdPool& pool, const TarrayI& M);
// Counts the permutations (count of `perms`) with A^2* >= A^2 (1 - tolerance);
// the pooled copy (vec1 then vec2) is shuffled before each, the order carried over.
std::int64_t adpermutations(const AdPool& pool, const TarrayE& vec1, const TarrayE& vec2, double a2, std::int32_t perms,
                            const base::ProgressCallback& progress = {});

} // namespace univariate::twosample
