#pragma once
// The Mantel-Cochran-Haenszel test of no association over a series of 2 x 2
// tables (strata stacked two rows each), with the common odds ratio.

#include "base/arrays.h"
#include "base/progress.h"
#include "univariate/contingency.h"

#include <string>

namespace univariate::mantelcochran {

inline constexpr const char* kMantelShape = "Two columns, and even number of rows required";

// The window has no options of its own.
struct Options {};

// The selection as it is.
using Input = contingency::Table;

struct Result {
    std::string error;      // the message when the data are refused; nothing else is set then
    double chi2 = 0.0;      // continuity-corrected chi2_MH; NaN when the variance sum is 0
    double p = 0.0;         // upper tail of chi-squared with 1 degree of freedom; NaN with chi2
    double oddsratio = 0.0; // Mantel-Haenszel common odds ratio; NaN when sum b c / n is 0
};

// Stratum k is rows 2k - 1 and 2k of arr[1..rows][1..2] (a b / c d, values as
// they are). Strata with n < 2 add nothing to any sum (their terms vanish in
// the limit). Refused: another shape, a missing cell, a negative cell (the
// texts of contingency::kMissingNotSupported and kNegativeNotSupported).
Result compute(const Input& input, const Options& options = {}, const base::ProgressCallback& progress = {});

// The window's three-line report (mini-HTML).
std::string report(const Result& result);

} // namespace univariate::mantelcochran
