#pragma once
// Several samples of one variable compared: the one-way ANOVA with its
// permutation test, variance components, omega squared, Levene and Welch
// tests, Bayes factor, Tukey statistics and effects; Kruskal-Wallis with
// Dunn's and Mann-Whitney pairwise tests; the residuals' summary for the
// residual plots. Each returns its numbers; report() writes them as mini-HTML.
//
// The permutation test draws from the shared generator (99,999 shuffles in
// one stretch); long loops report to a progress callback and stop with
// base::Cancelled when it asks to.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "numlib/pairwise.h"
#include "numlib/records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace univariate::anova {

inline constexpr const char* kTwoSamples = "Need at least two columns or groups for ANOVA";
inline constexpr const char* kOneValue = "More than one value must be given in each sample";
inline constexpr const char* kNoVariance = "Every sample contains all equal values (no variance within samples)";
inline constexpr const char* kFailed = "ANOVA failed";

// The samples of a run.
struct Input {
    std::vector<std::string> names; // column names or group labels
    std::vector<TarrayE> samples;   // valid values of each, 1-based, in column order
    int k() const { return static_cast<int>(samples.size()); }
};

// The selection's samples; `error` non-empty (and nothing else set) when a
// check failed.
struct Selection {
    numlib::TcolumnsP columns;
    Input input;
    std::string error;
};
// One data column is split by its first group column (one sample per label,
// in order of first appearance); two or more data columns are the samples
// themselves. At least two samples must result.
Selection anovaSamples(numlib::TcolumnsP fetched);

struct Options {
    std::int32_t permutations = 99999; // relabellings of the permutation test
};

// The one-way ANOVA. Matrices are k x k, 1-based.
struct Oneway {
    std::string error; // the message of an unusable sample; nothing below is set
    int k = 0, N = 0;
    double ssb = 0.0, ssw = 0.0, msb = 0.0, msw = 0.0, F = 0.0, p = 1.0;
    double permP = 1.0; // (count + 1) / (permutations + 1)
    double varGroup = 0.0, varError = 0.0, icc = 0.0;
    double omega2 = 0.0; // 0 when the formula is negative
    double leveneMeanP = 1.0, leveneMedianP = 1.0;
    bool leveneMeanNA = false, leveneMedianNA = false; // within part 0: no p
    double welchF = 0.0, welchDf = 0.0, welchP = 1.0;
    std::string welchNA;            // why Welch's test was not computed (a sample without variance); empty when it was
    double lnB = 0.0;               // ln of the Bayes factor for unequal means
    std::vector<double> means;      // [1..k]
    std::vector<int> n;             // [1..k]
    TarrayDD multiplet;             // sqrt(MSW (1/n_i + 1/n_j)), 0 on the diagonal
    TarrayDD Q, lundP, copenhaverP; // Tukey Q and its two p, symmetric
    TarrayE resvals, resmeans;      // [1..N]: each value and its sample's mean
};

// Kruskal-Wallis with the pairwise tests. A sample without values takes no
// part: k counts the samples with values and their pairs stay not computed.
struct Kruskal {
    int samples = 0; // all samples (the grids' size)
    int k = 0;       // samples with values
    int pairs() const { return k * (k - 1) / 2; }
    double H = 0.0, Hc = 0.0, p = 1.0;             // Hc and p not a number when they would divide by 0
    TarrayDD mannwhitP, mannwhitU, dunnsP, dunnsZ; // numlib::pairwise::kNotComputed for pairs not computed
    numlib::pairwise::Marks seqbonfsig, seqbonfsig_dunn;
};

// The residuals of a successful ANOVA for the residual tab.
struct Residuals {
    TarrayE values; // [1..N], value minus its sample mean
    std::int32_t numbins = 2;
    double startbin = 0.0, endbin = 0.0;
    double W = 1.0, pW = 1.0; // Shapiro-Wilk
};

// Always a result: an ANOVA that cannot be made says so in oneway.error,
// beside the Kruskal-Wallis results.
struct Result {
    static constexpr bool infallible = true;
    Oneway oneway;
    Kruskal kruskal;
    Residuals residuals; // only when the ANOVA succeeded
};

// The residuals' histogram edges typed beside their plot, starting at
// Residuals' startbin and endbin.
struct Edges {
    double start = 0.0, end = 0.0;
};
inline constexpr base::RealOption kHistogramStart{.name = "Start"};
inline constexpr base::RealOption kHistogramEnd{.name = "End"};

Result compute(const Input& input, const Options& options, const base::ProgressCallback& progress = {});

Oneway oneway(const Input& input, const Options& options, const base::ProgressCallback& progress = {});
Kruskal kruskal(const Input& input);
Residuals residuals(const Oneway& r);

std::string report(const Oneway& r);
std::string report(const Kruskal& r);
// The ANOVA tab's report: that of the one-way test, or kFailed when it stopped.
std::string anovaReport(const Result& r);
// The Bayes factor's phrase, chosen from ln B.
std::string bayesphrase(double lnB);

// --- Steps, public for the tests ---------------------------------------------------------------
// The permutation count: `perms` shuffles (Fisher-Yates, j from N down to 2
// with trunc(u j) + 1, each from the previous arrangement) of the sample
// numbers labels[1..N] of values[1..N]; F* from per-sample sums (SSW* = SST -
// SSB*), counted when F* >= F (1 - 1e-9). labels is left as the last shuffle.
std::int64_t permcount(const TarrayE& values, TarrayI& labels, const std::vector<int>& n, double F, std::int32_t perms,
                       const base::ProgressCallback& progress = {});

// ln of the Bayes factor: the integral over g on [0, 50000] of K(g)
// ((SSW + S(g)/g)/SST)^(-(N-1)/2) pi(g) by 13 stages of the extended midpoint
// rule, integrand and stage sums in logarithms.
double lnbayes(const std::vector<int>& n, const std::vector<double>& means, double ssw, double ssb,
               const base::ProgressCallback& progress = {});

// One Mann-Whitney pair by the normal approximation: p and U (the smaller of
// U1 and n1 n2 - U1); all values equal give p = 1 and U = n1 n2 / 2.
void mannwhit(const TarrayE& ix1, const TarrayE& ix2, std::int32_t n1, std::int32_t n2, double& sig, double& U);

// The effects grid of k samples: (m_i - m_j) -/+ t multiplet[i][j] with t the
// two-sided Bonferroni quantile at 0.05 / (k (k - 1) / 2), "lo; hi" with 4
// digits, plain when the interval holds 0 strictly inside, painted otherwise.
numlib::pairwise::Cells effectcells(const Oneway& r);

} // namespace univariate::anova
