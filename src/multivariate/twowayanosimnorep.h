#pragma once
// Two-way ANOSIM without replication (one row per combination of levels):
// for each factor the rank patterns of the distances among its levels, one
// per level of the other factor, and their mean Spearman agreement, tested by
// permuting the factor's levels within each level of the other.
//
// All vectors are 1-based where they hold rows or levels. The permutations
// draw from the shared generator: a caller off the GUI thread holds its lease.

#include "base/arrays.h"
#include "base/progress.h"
#include "base/refusals.h"
#include "multivariate/distperm.h"

#include <cstdint>
#include <string>
#include <vector>

namespace multivariate::twowayanosimnorep {

inline constexpr const char* kTooFewRows = base::kTwoRowsRequired;
inline constexpr const char* kTwoColumns = distperm::kTwoGroupColumns;
inline constexpr const char* kThreeLevels = "At least 3 levels required for each factor";
inline constexpr const char* kOneRowEach = "There must be one row for each group combination";

// The selection with the levels of its two group columns.
using Input = distperm::TwoWayData;

using Options = distperm::PermutationOptions;

struct Result {
    std::string error; // empty: the figures hold
    std::int32_t N = 0;
    double rhoA = 0, pA = 1; // factor A across the levels of B
    double rhoB = 0, pB = 1; // factor B across the levels of A
};

// The refusal text of a selection, empty when it can be tested.
std::string check(const Input& in);

// The mean over the pairs of columns y2 < y1 of Spearman's coefficient
// 1 - 6 sum (Q[y1] - Q[y2])^2 / (K (K^2 - 1)) without tie correction; each
// column holds the K ranks of one level.
double agreement(const std::vector<std::vector<double>>& Q);

// Whether a permuted block's ranks can be read from the ranks of the block
// computed once: the distance of two rows depends on those two rows alone
// (not for "Mahalanobis", "Raup-Crick" and "Mixed"; a user-supplied block
// must also be symmetric).
bool reorderable(std::int32_t index);

// The selection rows of a block in position order: level x of the tested
// factor at position pi[x] (levelRows[x - 1] its row).
std::vector<std::int32_t> positionrows(const std::vector<std::int32_t>& levelRows, const TarrayI& pi);
// The ranked lower triangle (row by row) of the distances among `rows`.
bool rankedtriangle(const distperm::Data& data, const std::vector<std::int32_t>& rows, std::vector<double>& ranks);
// The same triangle read from `square` (the ranks of the block in level
// order, mirrored into both triangles) with level x at position pi[x];
// `inverse` is work space of L + 1 entries.
void reorderedtriangle(const TarrayDD& square, const TarrayI& pi, std::int32_t L, TarrayI& inverse,
                       std::vector<double>& ranks);

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

// The report (mini-HTML) of a result that holds, its factors named from `in`.
std::string report(const Result& r, const Input& in);

} // namespace multivariate::twowayanosimnorep
