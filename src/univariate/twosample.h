#pragma once
// Two independent samples compared by eight tests, one report each: t tests
// with bootstrap and exact permutation p and a Bayes factor (ttests), the F
// test (Ftests), Mann-Whitney (manntests), Mood's median test (moodtests),
// Kolmogorov-Smirnov (kstests), the two-sample Anderson-Darling test for ties
// (adtest), Epps-Singleton (eppstest) and equal coefficients of variation
// (cvartests). Each returns its numbers; report() writes them as mini-HTML.
//
// Samples are 1-based vectors without missing values. Resampling draws from
// the shared generator (bootstraps, permutations) and, for Mann-Whitney, the
// platform generator, in the order the window runs the reports. Long loops
// report to a progress callback and stop with base::Cancelled when it asks to.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "numlib/records.h"
#include "numlib/teststat.h"

#include <cstdint>
#include <string>

namespace univariate::twosample {

// The two samples of a run.
struct Twosample {
    TarrayE vec1, vec2;          // the values, 1-based, in row order
    std::int32_t N1 = 0, N2 = 0; // their numbers
    std::string name1, name2;    // column names or group labels, heading every report
    int valid1 = 0, valid2 = 0;  // the columns' valid counts, printed as N
};

// The counts of the window's count boxes, each declared once with its
// caption, range and default; every test refuses a count outside its range
// in the box's words.
inline constexpr base::WholeOption kBoot{.name = "Bootstrap N", .min = 1, .max = 1000000, .initial = 9999};
inline constexpr base::WholeOption kPerm{.name = "Permutation N", .min = 1, .max = 1000000, .initial = 9999};
inline constexpr base::WholeOption kFPerm = kPerm;
inline constexpr base::WholeOption kMannPerm = kPerm;
inline constexpr base::WholeOption kKsPerm{.name = "Permutation N", .min = 1, .max = 1000000, .initial = 999};
inline constexpr base::WholeOption kCvBoot{.name = "Bootstrap N", .min = 1, .max = 1000000, .initial = 999};

struct Options {
    std::int32_t bootN = kBoot.initial;         // t test bootstrap replicates
    std::int32_t permN = kPerm.initial;         // t test Monte Carlo permutations
    std::int32_t FpermN = kFPerm.initial;       // F test permutations
    std::int32_t mannpermN = kMannPerm.initial; // Mann-Whitney permutations
    std::int32_t kspermN = kKsPerm.initial;     // Kolmogorov-Smirnov permutations
    std::int32_t CVbootN = kCvBoot.initial;     // coefficient of variation bootstrap replicates
};

// Samples above this total size get no exact permutation test.
inline constexpr std::int32_t kMaxExactTotal = 26;
// Relative tolerance of "at least as extreme" in exact tests and
// permutation statistics computed along different paths.
using numlib::kExtremeTolerance;

inline constexpr const char* kTwoColumnsOrGroups = "Two columns or groups must be selected";
inline constexpr const char* kThreeValuesEach = "At least 3 values required for each sample";

// The samples of a selection and the columns they came from.
struct Selection {
    numlib::TcolumnsP columns;
    Twosample samples;
    std::string error; // non-empty: the message of the failed check, and nothing else is set
};
// One data column is split by its first group column (one column per label);
// two or more data columns give themselves. Exactly two columns of at least
// three valid values each must result.
Selection twosampleSamples(numlib::TcolumnsP fetched);

// What heads every report: the names and valid counts of the two samples.
struct Sides {
    std::string name1, name2;
    int valid1 = 0, valid2 = 0;
};

struct Interval {
    double lo = 0.0, hi = 0.0;
};

// The permutation p of a test: Monte Carlo always, exact for small samples.
struct PermutationP {
    std::string error;   // a count outside its range, refused; nothing else set
    double permP = 1.0;  // Monte Carlo permutation p
    bool exact = false;  // at most kMaxExactTotal values: exactP was computed
    double exactP = 1.0; // exact permutation p
};

struct TtestResult : PermutationP {
    Sides sides;
    double mean1 = 0.0, mean2 = 0.0, var1 = 0.0, var2 = 0.0;
    Interval conf1, conf2;                            // 95% t intervals of the means
    bool zeroVariance = false;                        // a sample is constant: no test below was made
    double difference = 0.0;                          // |mean1 - mean2|
    Interval parametric;                              // 95% interval of the difference from the pooled variance
    Interval bootstrap;                               // 95% bootstrap interval of the difference
    double t = 0.0, p = 1.0;                          // pooled-variance t (signed) and its two-tailed p
    double tcrit = 0.0;                               // two-tailed critical t at p = 0.05
    double welchT = 0.0, welchDf = 0.0, welchP = 1.0; // unequal-variance t, its degrees of freedom and p
    double lnBayes = 0.0;                             // ln of the Bayes factor for unequal means
    double cohenD = 0.0;                              // Cohen's D
};

struct FtestResult : PermutationP {
    Sides sides;
    double var1 = 0.0, var2 = 0.0;
    bool zeroVariance = false;   // a sample is constant: no test below was made
    double F = 0.0, p = 1.0;     // larger over smaller variance and its two-tailed p
    double df1 = 0.0, df2 = 0.0; // F's degrees of freedom
    double Fcrit = 0.0;          // critical F at p = 0.05
};

struct MannResult : PermutationP {
    Sides sides;
    double meanRank1 = 0.0, meanRank2 = 0.0;
    double U = 0.0;          // the smaller of U and N1 N2 - U
    double z = 0.0, p = 1.0; // normal approximation with continuity correction
};

struct MoodResult {
    Sides sides;
    double chi2 = 0.0, p = 1.0;
};

struct KsResult {
    std::string error; // the permutation count outside its range, refused; nothing else set
    Sides sides;
    double D = 0.0, p = 1.0;
    double permP = 1.0; // Monte Carlo permutation p
};

struct AdResult {
    Sides sides;
    double A2 = 0.0;
    bool standardized = false; // the null variance of A2 is positive: Z and p were computed
    double Z = 0.0, p = 1.0;   // A2 standardized and its p from the interpolated table
    bool permuted = false;     // under 4000 values: permP from 999 permutations was computed
    double permP = 1.0;
};

struct EppsResult {
    Sides sides;
    bool singular = false; // the covariance matrix is singular: no test
    double W2 = 0.0, p = 1.0;
    bool corrected = false; // both samples under 25: small sample correction applied
};

struct CvarResult {
    std::string error; // the bootstrap count outside its range, refused; nothing else set
    Sides sides;
    int nonPositive = 0;                    // 1 or 2: that sample has a value <= 0 and nothing below is set
    double cv1 = 0.0, cv2 = 0.0;            // 100 sd / mean
    Interval boot1, boot2;                  // 95% bootstrap intervals of the two CVs
    double T = 0.0, expectedT = 0.0;        // Fligner-Killeen score sum and its expectation
    bool zeroStandardError = false;         // T has no spread: no z test
    double z = 0.0, pOne = 1.0, pTwo = 1.0; // z and its one- and two-tailed p
};

TtestResult ttests(const Twosample& s, const Options& options, const base::ProgressCallback& progress = {});
FtestResult Ftests(const Twosample& s, const Options& options, const base::ProgressCallback& progress = {});
MannResult manntests(const Twosample& s, const Options& options, const base::ProgressCallback& progress = {});
MoodResult moodtests(const Twosample& s);
// Sorts s.vec1 and s.vec2 ascending in place (sortSamples), and the reports
// after it in the window read them so.
KsResult kstests(Twosample& s, const Options& options, const base::ProgressCallback& progress = {});
AdResult adtest(const Twosample& s, const base::ProgressCallback& progress = {});
EppsResult eppstest(const Twosample& s);
CvarResult cvartests(const Twosample& s, const Options& options, const base::ProgressCallback& progress = {});

// Both samples sorted ascending, as kstests leaves them.
void sortSamples(Twosample& s);

std::string report(const TtestResult& r);
std::string report(const FtestResult& r);
std::string report(const MannResult& r);
std::string report(const MoodResult& r);
std::string report(const KsResult& r);
std::string report(const AdResult& r);
std::string report(const EppsResult& r);
std::string report(const CvarResult& r);

// The two names in bold italics, the second at stop x, as every two-sample
// and paired report begins.
std::string names(const std::string& a, const std::string& b, int x);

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
// a subset with both variances 0 has no F and is skipped; of the others
// (valid) those with larger over smaller >= F (1 - tolerance) count, and so
// does every one with a single variance 0 (an infinite F).
std::int64_t exactvariancesplits(const TarrayE& z, std::int32_t N, std::int32_t k, double F, std::int64_t& valid,
                                 const base::ProgressCallback& progress = {});

// The normal approximation of Mann-Whitney's U (the smaller of U1 and
// n1 n2 - U1) with tie sum T = sum of t^3 - t over groups of t equal values:
// z with the continuity correction toward 0 (never past it) and its
// two-sided p.
struct MannNormal {
    double z = 0.0, p = 1.0;
};
MannNormal mannwhitnormal(double u, std::int32_t n1, std::int32_t n2, double tiesum);

// The Mann-Whitney computation with its own scratch state.
struct MannWhitney {
    double c1 = 0.0, c2 = 0.0;     // constants of the exact enumeration
    double sum1 = 0.0, sum2 = 0.0; // rank sums of the two samples
    double zz = 0.0, sig = 1.0, u = 0.0, permsig = 1.0, exactsig = 1.0;
    bool exact = false; // exactsig was computed (N <= 26)

    // ix1[1..n1], ix2[1..n2]; permn Monte Carlo replicates with the platform
    // generator. All values equal: mean ranks (N + 1)/2, U = n1 n2 / 2, z = 0,
    // every p = 1, and no draws.
    void mannwhit(const TarrayE& ix1, const TarrayE& ix2, std::int32_t n1, std::int32_t n2, std::int32_t permn,
                  const base::ProgressCallback& progress = {});
    // One level of the exact enumeration over the ranks ix[1..N] (ascending
    // positions); up is the running rank sum.
    void placezeros(const TarrayE& ix, std::int32_t pos, std::int32_t level, std::int32_t n1, std::int32_t N,
                    double observed, double& up, double& numexact, double& extreme);

    // The same two counts as placezeros from position 0, by counting the
    // subsets of n1 ranks for each rank sum (the recursion over the ranks:
    // a subset takes rank p or leaves it) instead of visiting them. False,
    // and nothing counted, unless every rank is a multiple of 1/2 (midranks
    // always are) and 1 <= n1 <= N.
    bool countexact(const TarrayE& ix, std::int32_t n1, std::int32_t N, double observed, double& numexact,
                    double& extreme) const;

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
