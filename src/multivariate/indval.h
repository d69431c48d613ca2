#pragma once
// Indicator species: for every species (column) and group of sites (rows)
// the specificity A (the group's share of the mean abundances), the fidelity
// B (the share of the group's rows where the species is present) and
// IndVal = 100 A B, each with a permutation p value.
//
// Matrices are 1-based, [group][species]. The permutations draw from the
// shared generator: a caller off the GUI thread holds its lease.

#include "base/arrays.h"
#include "base/progress.h"

#include <cstdint>
#include <string>

namespace multivariate::indval {

inline constexpr const char* kTooFewRows = "At least 6 rows required";
// The permutations of every test.
inline constexpr std::int32_t kPermutations = 9999;

struct Input {
    TarrayDD x; // [1..n][1..N], MISSING cells
    std::int32_t n = 0, N = 0;
    TarrayI labels; // [1..n]: groups 1..g, MISSING_LABEL when empty
    std::int32_t g = 0;
};

struct Options {
    std::int32_t permutations = kPermutations; // at least 1
};

struct Result {
    std::string error; // empty: the figures hold
    // NaN for a species absent from every row.
    TarrayDD A, B, IV, p; // (g + 1) x (N + 1)
};

// The refusal text of a selection, empty when it can be tested.
std::string check(const Input& in);

Result compute(const Input& in, const Options& options = {}, const base::ProgressCallback& progress = {});

// min(1, p N g), NaN for NaN.
double bonferroni(double p, std::int32_t N, std::int32_t g);

} // namespace multivariate::indval
