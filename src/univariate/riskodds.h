#pragma once
// Risk difference, risk ratio and odds ratio of a 2 x 2 table (rows the two
// groups, columns events and non-events), each with a 95 % interval and z test.

#include "base/arrays.h"
#include "base/progress.h"
#include "univariate/contingency.h"

#include <string>

namespace univariate::riskodds {

inline constexpr const char* kRiskShape = "Exactly 2 rows and 2 columns required";
inline constexpr const char* kRiskMissing = "Missing values not allowed for risk/odds analysis";
inline constexpr const char* kRiskZeroRows = "All-zero rows not allowed";
inline constexpr const char* kRiskZeroColumns = "All-zero columns not allowed";

// The window has no options of its own.
struct Options {};

// The selection as it is.
using Input = contingency::Table;

// Every value that cannot be formed (a zero cell makes ln RR or ln OR and
// their standard errors undefined) is NaN and written "NA".
struct Result {
    std::string error; // the message when the data are refused; nothing else is set then
    double rd = 0.0, rdlow = 0.0, rdhigh = 0.0;
    double zpooled = 0.0, ppooled = 0.0, zunpooled = 0.0, punpooled = 0.0;
    double rr = 0.0, rrlow = 0.0, rrhigh = 0.0, zrr = 0.0, prr = 0.0;
    double odds = 0.0, orlow = 0.0, orhigh = 0.0, zor = 0.0, por = 0.0;
};

// arr[1..2][1..2] = a b / c d. Refused, in this order: another shape, a
// missing cell, a negative cell (contingency::kNegativeNotSupported), an all-zero row, an all-zero column.
Result compute(const Input& input, const Options& options = {}, const base::ProgressCallback& progress = {});

// The window's report (mini-HTML).
std::string report(const Result& result);

} // namespace univariate::riskodds
