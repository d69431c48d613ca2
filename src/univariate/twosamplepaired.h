#pragma once
// Two columns compared pair by pair: the paired t test with an exact
// sign-flip p and a Bayes factor (pairedttest), the sign test (signtest) and
// the Wilcoxon signed-rank test with a Monte Carlo and an exact p
// (wilcoxontest). compute runs the three; report writes them as one
// mini-HTML report.

#include "base/arrays.h"
#include "base/progress.h"
#include "numlib/records.h"

#include <cstdint>
#include <string>

namespace univariate::twosamplepaired {

// The pairs of a run.
struct Paired {
    TarrayE vec1, vec2; // the values of the N complete pairs, 1-based, in row order
    TarrayE vec;        // the N differences vec1 - vec2
    TarrayE vec0;       // the N0 differences that are not 0, in row order
    std::int32_t N = 0, N0 = 0;
    std::string name1, name2;
};

// Above this many pairs (or non-zero differences) no exact test is made.
inline constexpr std::int32_t kMaxExactPairs = 22;
// The Wilcoxon Monte Carlo replicates.
inline constexpr std::int32_t kWilcoxonReplicates = 99999;

inline constexpr const char* kEqualCounts = "Paired tests require equal number of values in the two columns";
inline constexpr const char* kIdentical = "The samples are identical";

struct Selection {
    Paired pairs;
    std::string error; // non-empty: the message of the failed check, and `pairs` is empty
};
// The pairs of a selection of exactly two columns of equal cell counts
// (pairs formed by position, a pair with a missing value left out), at least
// two of them, with at least one non-zero difference.
Selection pairedSamples(const numlib::Tcolumns* fetched);

struct TtestResult {
    double mean1 = 0.0, mean2 = 0.0, median1 = 0.0, median2 = 0.0;
    bool zeroVariance = false;         // the differences are all equal: no test below was made
    double difference = 0.0;           // the mean difference vec1 - vec2
    double confLo = 0.0, confHi = 0.0; // 95% interval of the difference
    double t = 0.0, p = 1.0;           // t of the differences and its two-tailed p
    bool exact = false;                // at most kMaxExactPairs pairs: exactP was computed
    double exactP = 1.0;               // share of sign patterns at least as extreme
    double lnBayes = 0.0;              // ln of the Bayes factor for unequal means
};

struct SignResult {
    std::int32_t r = 0; // the larger of the numbers of positive and negative differences
    double p = 1.0;
};

struct WilcoxonResult {
    std::int32_t N0 = 0;      // non-zero differences ranked
    double W = 0.0;           // the larger rank sum
    double z = 0.0, p = 1.0;  // normal approximation
    double monteCarloP = 1.0; // kWilcoxonReplicates random sign patterns
    bool exact = false;       // at most kMaxExactPairs differences: exactP was computed
    double exactP = 1.0;
};

struct Result {
    static constexpr bool infallible = true;
    std::string name1, name2;
    std::int32_t N = 0; // pairs
    TtestResult ttest;
    SignResult sign;
    WilcoxonResult wilcoxon;
};

TtestResult pairedttest(const Paired& s, const base::ProgressCallback& progress = {});
SignResult signtest(const Paired& s);
// Sorts s.vec0 by absolute value; the Monte Carlo draws come from the
// platform generator.
WilcoxonResult wilcoxontest(Paired& s, const base::ProgressCallback& progress = {});
// The three tests in order.
Result compute(Paired& s, const base::ProgressCallback& progress = {});
std::string report(const Result& r);

// --- Exact and resampling steps (public for the tests) -----------------------------------
// The sign patterns of the N pairs (bit j - 1 set: pair j contributes
// vec2(j) - vec1(j), else vec1(j) - vec2(j)) whose |mean| >= |D| (1 - tolerance).
std::int64_t exactsignflips(const TarrayE& vec1, const TarrayE& vec2, std::int32_t N, double absD,
                            const base::ProgressCallback& progress = {});
// ranks[1..N0] of the absolute differences; positive[l] is 1 for a positive
// difference, else 0. reps replicates of random signs from the platform generator (a draw above
// one half keeps a difference's sign); the number whose larger rank sum >= W,
// compared exactly (ranks are halves of whole numbers).
std::int64_t wilcoxonmontecarlo(const TarrayE& ranks, const TarrayI& positive, std::int32_t N0, double W,
                                std::int32_t reps, const base::ProgressCallback& progress = {});

} // namespace univariate::twosamplepaired
