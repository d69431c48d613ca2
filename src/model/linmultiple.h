#pragma once
// Multiple linear regression of the first selected column on the others by
// ordinary least squares: coefficients with standard errors, t tests and the
// squared simple correlations, multiple R, R^2, adjusted R^2 and the overall
// F test. The independent columns are centred and scaled to unit length for
// the normal equations; everything is reported on the original scale.

#include "base/arrays.h"
#include "numlib/records.h"
#include "numlib/windowtext.h"

#include <cmath>
#include <string>

namespace model::linmultiple {

inline constexpr const char* kNeedMoreRows = "Need more rows than columns";
inline constexpr const char* kAllEqual = "All dependent values equal - multiple regression failed";

// The refusal of a selection (rows 1..n, columns 1..p + 1), or "".
std::string check(const numlib::Tmyarray& arr);

struct Result {
    std::string error; // empty: the figures hold; otherwise the message (sent to the sink), nothing to show
    std::int32_t n = 0, p = 0;
    std::vector<double> beta, se, t, pvals, r2; // [0] the constant, [k] column k + 1
    double R2 = NAN, adjR2 = NAN, F = NAN, pF = NAN;
    std::int32_t df1 = 0, df2 = 0; // of F; 0 without F
    std::string yname;             // the dependent column's name
    numlib::TextGrid grid;         // [row][column]
};
// The fit of arr (missing cells replaced by their column's mean first).
Result compute(numlib::Tmyarray& arr);
// The report (mini-HTML) of a fit.
std::string report(const Result& r);

} // namespace model::linmultiple
