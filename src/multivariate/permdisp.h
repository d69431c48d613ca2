#pragma once
// Test of multivariate dispersion: the rows placed in principal coordinates
// of a distance matrix, each row's distance to its group's centroid, and a
// one-way F of those distances between groups with p from permutations of
// the labels; then every pair of groups, with Bonferroni and sequential
// Bonferroni corrections.
//
// All matrices and vectors are 1-based. The permutations draw from the
// shared generator (numlib::randomuniform): a caller off the GUI thread
// holds its lease.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"
#include "numlib/pairwise.h"

#include <cstdint>
#include <string>

namespace multivariate::permdisp {

inline constexpr const char* kTooFewRows = "At least 6 rows required";
inline constexpr const char* kMissingGroup = "Group column can not contain unknown values";
inline constexpr const char* kDistanceError = numlib::kDistanceFailed;
inline constexpr const char* kZeroVariance = "Zero within-group variance, test failed";
inline constexpr std::int32_t kMinRows = 6;
// An axis whose eigenvalue is at most this part of the largest is not kept.
inline constexpr double kAxisRelative = 1e-8;

struct Options {
    std::int32_t index = 0;           // position in numlib::kDistanceNames
    std::int32_t permutations = 9999; // P of every test; 0 runs none (every p is 1)
};
// The range of P ("Permutation N").
inline constexpr base::WholeOption kPermutationRange = base::kPermutationsOrNone;

// The selection: arr[1..M][1..N] with MISSING cells; group[1..M] the label
// 1..pg of each row (MISSING_LABEL for an empty cell); datatypes and the
// choices for "Mixed".
struct Input {
    TarrayDD arr;
    std::int32_t M = 0;
    std::int32_t N = 0;
    TarrayI group;
    std::int32_t pg = 0;
    StringList groupnames; // entry g - 1 for group g
    StringList datatypes;
    // Each kind's index for "Mixed", asked before the run.
    numlib::MixedChoices mixed;
};

// The refusal text of the selection, empty when it can be tested.
std::string check(const Input& in);

struct Result {
    std::string error;         // text for an error box; empty with the figures
    bool zeroVariance = false; // no spread within the groups: error is kZeroVariance (no figures)
    std::string report;        // the report (HTML)
    std::int32_t K = 0;        // principal axes used
    TarrayE z;                 // [1..M] distance of each row to its group centroid
    double ssb = 0, ssw = 0, msb = 0, msw = 0, F = 0, p = 1;
    std::int32_t df1 = 0, df2 = 0;
    // [1..pg][1..pg], symmetric: F, p and Bonferroni p of each pair; NaN
    // when the pair has no within-group variance.
    TarrayDD fvals, pvals, bonfvals;
    numlib::pairwise::Marks marks; // sequential Bonferroni
};

// Progress: 0 at the start, 50 after the coordinates, 75 after the report
// (of 100); the permutation loops answer the cancel query.
Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

} // namespace multivariate::permdisp
