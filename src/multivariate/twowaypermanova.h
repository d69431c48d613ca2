#pragma once
// Two-way PERMANOVA with replication: the sum of squared distances split into
// the two factors, their interaction and the residual, each tested by
// permuting whole rows (both labels together).
//
// All vectors are 1-based. The permutations draw from the shared generator:
// a caller off the GUI thread holds its lease.

#include "base/arrays.h"
#include "base/progress.h"
#include "base/refusals.h"
#include "multivariate/distperm.h"

#include <cstdint>
#include <string>

namespace multivariate::twowaypermanova {

inline constexpr const char* kTooFewRows = base::kTwoRowsRequired;
inline constexpr const char* kTwoColumns = distperm::kTwoGroupColumns;
inline constexpr const char* kTwoLevels = "At least two levels required for each factor";
inline constexpr const char* kNoReplication = "No replication, not supported";

// The selection with the levels of its two group columns.
using Input = distperm::TwoWayData;

using Options = distperm::PermutationOptions;

struct Result {
    std::string error; // empty: the figures hold
    std::int32_t N = 0;
    double ssa = 0, ssb = 0, ssab = 0, ssr = 0, sst = 0;
    std::int32_t dfa = 0, dfb = 0, dfab = 0, dfr = 0, dft = 0;
    double msa = 0, msb = 0, msab = 0, msr = 0;
    double fa = 0, fb = 0, fab = 0; // NaN when the residual mean square is 0
    double pa = 0, pb = 0, pab = 0; // NaN likewise (no permutations then)
};

// The refusal text of a selection, empty when it can be tested.
std::string check(const Input& in);

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

// The report (mini-HTML) of a result that holds, its factors named from `in`.
std::string report(const Result& r, const Input& in);

} // namespace multivariate::twowaypermanova
