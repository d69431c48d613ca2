#pragma once
// One-sample tests of a column against a typed-in value: the t test of the
// mean, the Wilcoxon signed-rank test of the median (exact for up to 12
// non-zero differences), the single-case test and the binomial proportion
// with exact and normal intervals. Each test has its Options and Result and
// its tab's report; data that cannot be tested gives an error, written as the
// report's one line.

#include "base/arrays.h"
#include "base/options.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace univariate::onesample {

// The typed value of each test, declared once: the window's boxes and the
// tests refuse a value outside its range in the same words.
inline constexpr base::RealOption kMean{.name = "Given mean", .initial = 0.0};
inline constexpr base::RealOption kMedian{.name = "Given median", .initial = 0.0};
inline constexpr base::RealOption kSingle{.name = "Single case", .initial = 0.0};
// 0 and 1 leave no standard error of z.
inline constexpr base::RealOption kProportion{
    .name = "Proportion", .min = 0.0, .max = 1.0, .minOpen = true, .maxOpen = true, .initial = 0.5};

// The tested column's present values in row order, values[1..N] (N >= 2).
struct Input {
    TarrayE values;
};

// --- t test -------------------------------------------------------------------------------------

struct TtestOptions {
    double mean = kMean.initial; // the given mean
};

struct TtestResult {
    std::string error; // non-empty: the report's one line; nothing else is valid
    std::int32_t df = 0;
    double mean = 0.0;                       // sample mean
    double lower = 0.0, upper = 0.0;         // its 95 % interval
    double difference = 0.0;                 // |sample mean - given mean|
    double diffLower = 0.0, diffUpper = 0.0; // its 95 % interval
    double t = 0.0, p = 0.0;
};

TtestResult ttest(const Input& input, const TtestOptions& options);
// `given` is the given mean as the user typed it: the report shows it so.
std::string reportTtest(const TtestResult& result, std::string_view given);

// --- Wilcoxon signed-rank test ------------------------------------------------------------------

struct WilcoxonOptions {
    double median = kMedian.initial; // the given median
};

struct WilcoxonResult {
    std::string error;
    std::int32_t n = 0;      // values that differ from the given median
    double median = 0.0;     // sample median (of all values)
    double W = 0.0;          // the larger signed-rank sum
    double z = 0.0, p = 0.0; // normal approximation
    bool exact = false;      // n <= 12: pExact is the exact p
    double pExact = 0.0;
};

WilcoxonResult wilcoxontest(const Input& input, const WilcoxonOptions& options);
std::string reportWilcoxon(const WilcoxonResult& result, std::string_view given);

// --- Single case --------------------------------------------------------------------------------

struct SingleOptions {
    double value = kSingle.initial; // the single case
};

struct SingleResult {
    std::string error;
    double mean = 0.0;        // sample mean
    double Z = 0.0, pZ = 0.0; // the case as a normal deviate
    double t = 0.0, pt = 0.0; // the case against the sample's t distribution
};

SingleResult singletest(const Input& input, const SingleOptions& options);
std::string reportSingle(const SingleResult& result);

// --- Binomial proportion ------------------------------------------------------------------------

struct BinomialOptions {
    double proportion = kProportion.initial; // hypothetical proportion
};

struct BinomialResult {
    std::string error;
    std::int32_t N = 0;
    std::int32_t k = 0;                        // successes: the values other than 0
    double P = 0.0;                            // k / N
    double exactLower = 0.0, exactUpper = 0.0; // Clopper-Pearson 95 % limits
    double normalLower = 0.0, normalUpper = 0.0;
    double proportion = 0.0; // hypothetical
    double z = 0.0, p = 0.0;
};

BinomialResult binomtest(const Input& input, const BinomialOptions& options);
std::string reportBinomial(const BinomialResult& result);

// --- Pieces -------------------------------------------------------------------------------------

// Exact two-tailed p of the signed-rank statistic: the share of the 2^n sign
// patterns of the ranks r[1..n] (signs in positive[1..n]) whose larger rank
// sum is at least W. One exact addition per pattern when the ranks are
// multiples of 1/2 (midranks), a plain sum of each pattern otherwise; n <= 22
// in the windows.
double wilcoxonexact(const TarrayE& ranks, const std::vector<bool>& positive, double W);

} // namespace univariate::onesample
