#pragma once
// Crossed two-way ANOSIM: each factor tested within the levels of the other,
// by the mean of the levels' ANOSIM R, with labels permuted within each level.
//
// All vectors are 1-based. The permutations draw from the shared generator:
// a caller off the GUI thread holds its lease.

#include "base/arrays.h"
#include "base/progress.h"
#include "base/refusals.h"
#include "multivariate/distperm.h"

#include <cstdint>
#include <string>
#include <vector>

namespace multivariate::twowayanosim {

inline constexpr const char* kTooFewRows = base::kTwoRowsRequired;
inline constexpr const char* kTwoColumns = distperm::kTwoGroupColumns;
inline constexpr const char* kTwoLevels = "At least 2 levels required for each factor";
inline constexpr const char* kOneRowA = "Factor A contains level(s) with only one row";
inline constexpr const char* kOneRowB = "Factor B contains level(s) with only one row";
inline constexpr const char* kInsufficient = "Insufficient group level combinations";

// The selection with the levels of its two group columns.
using Input = distperm::TwoWayData;

using Options = distperm::PermutationOptions;

// One level of the factor held fixed.
struct Level {
    std::int32_t s = 0;          // its rows
    std::int32_t nW = 0, nB = 0; // pairs with equal and with different labels of the tested factor
    double R = 0;
};

// The test of one factor within the levels of the other.
struct FactorTest {
    std::vector<Level> levels; // in level order
    double R = 0;              // the mean over the levels, at most 1
    double p = 1;
};

struct Result {
    std::string error; // empty: the figures hold
    std::int32_t N = 0;
    FactorTest A, B; // A within the levels of B, B within the levels of A
};

// The refusal text of a selection, empty when it can be tested.
std::string check(const Input& in);

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

// The report (mini-HTML) of a result that holds, its factors named from `in`.
std::string report(const Result& r, const Input& in);

} // namespace multivariate::twowayanosim
