#pragma once
// Two columns compared pair by pair: the paired t test with an exact
// sign-flip p and a Bayes factor (pairedttest), the sign test (signtest) and
// the Wilcoxon signed-rank test with a Monte Carlo and an exact p
// (wilcoxontest). Each returns its section of one report as mini-HTML.

#include "base/arrays.h"
#include "base/progress.h"
#include "numlib/records.h"

#include <cstdint>
#include <optional>
#include <string>

namespace univariate::twosamplepaired {

// The pairs of a run.
struct Paired {
    TarrayE vec1, vec2;          // the values of the N complete pairs, 1-based, in row order
    TarrayE vec;                 // the N differences vec1 - vec2
    TarrayE vec0;                // the N0 differences that are not 0, in row order
    std::int32_t N = 0, N0 = 0;
    std::string name1, name2;
};

// Above this many pairs (or non-zero differences) no exact test is made.
inline constexpr std::int32_t kMaxExactPairs = 22;
// The Wilcoxon Monte Carlo replicates.
inline constexpr std::int32_t kWilcoxonReplicates = 99999;

inline constexpr const char* kTwoColumns = "Two columns must be selected";
inline constexpr const char* kEqualCounts = "Paired tests require equal number of values in the two columns";
inline constexpr const char* kMorePairs = "More than one value pair must be given";
inline constexpr const char* kIdentical = "The samples are identical";

// The pairs of a selection of exactly two columns of equal cell counts
// (pairs formed by position, a pair with a missing value left out), at least
// two of them, with at least one non-zero difference. On success `s` holds
// them; otherwise the message of the failed check and `s` is unchanged.
std::optional<std::string> pairedsamples(const numlib::Tcolumns* fetched, Paired& s);

std::string pairedttest(const Paired& s, const base::ProgressCallback& progress = {});
std::string signtest(const Paired& s);
// Sorts s.vec0 by absolute value; the Monte Carlo draws come from the
// platform generator.
std::string wilcoxontest(Paired& s, const base::ProgressCallback& progress = {});
// The whole report: the three sections in order.
std::string pairedreport(Paired& s, const base::ProgressCallback& progress = {});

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
