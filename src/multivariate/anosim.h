#pragma once
// One-way ANOSIM: the ranks of all distances between the rows, the mean
// rank between groups against the mean rank within them as R, tested by
// permuting the labels; then every pair of groups on its own rows.
//
// All matrices and vectors are 1-based. The permutations draw from the
// shared generator: a caller off the GUI thread holds its lease.

#include "base/arrays.h"
#include "base/progress.h"
#include "multivariate/distperm.h"

#include <cstdint>
#include <string>
#include <vector>

namespace multivariate::anosim {

inline constexpr const char* kTooFewRows = "At least 2 rows required";
inline constexpr const char* kTooFewGroups = "At least 2 groups required";
inline constexpr const char* kSmallGroup = "Each group must contain at least two rows";

using Options = distperm::PermutationOptions;

// The selection with its labels 1..k of the first group column
// (MISSING_LABEL for an empty cell).
struct Input {
    distperm::Data data;
    TarrayI labels; // [1..n]
    std::int32_t k = 0;
};

// The refusal text of a selection, empty when it can be tested.
std::string check(const Input& in);

// The pairs of rows 1..n with equal (nW) and with different (nB) labels, and
// the total T of the ranks of the triangle (lowertriangle order).
struct Counts {
    std::int32_t nW = 0, nB = 0;
    double T = 0;
};
Counts counts(const std::vector<double>& ranks, const TarrayI& labels, std::int32_t n);

// R of the rank triangle (lowertriangle order) under `labels`, with the
// counts nW, nB and the rank total T of the matrix.
double statistic(const std::vector<double>& ranks, const TarrayI& labels, std::int32_t n, std::int32_t nW,
                 std::int32_t nB, double T);

struct Result {
    std::string error; // empty: the figures hold
    std::int32_t N = 0;
    double rW = 0, rB = 0, R = 0, p = 1;
    std::vector<double> ranks;   // the ranked lower triangle of all rows
    distperm::Pairwise pairwise; // statistic: R of each pair
};

// The whole test; progress over the main and then the pairwise permutations.
Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

// The report (mini-HTML) of a result that holds.
std::string report(const Result& r);

// The box plots' values: ranks of the pairs of different labels (group 0),
// or of pairs both labelled g.
TarrayE boxvalues(const Result& r, const TarrayI& labels, std::int32_t n, std::int32_t g);

} // namespace multivariate::anosim
