#pragma once
// Multivariate regression on one independent variable: each dependent
// column on x by least squares (slope, intercept, their errors, r and its
// p), the hypothesis, error and total matrices H, E, T, R^2 and MSE, and the
// MANOVA by Wilks' lambda with Rao's F. E and T count as singular when a
// singular value is below p eps times the largest.

#include "base/arrays.h"
#include "numlib/records.h"

#include <cmath>
#include <string>
#include <vector>

namespace model::linmultivar {

inline constexpr const char* kTooSmall = "At least 3 rows and 2 columns required";
inline constexpr const char* kZeroVarX = "Zero variance on X";
inline constexpr const char* kZeroVarY = "Zero variance on a dependent variable, can not run MANOVA";

// What the caller did with rows whose x is missing.
enum class MissingX {
    LeaveOut, // such rows take no part in any fit or test
    Filled,   // the caller has filled every cell
};

struct VarFit {
    double slope = 0.0, intercept = 0.0, errslope = 0.0, errintercept = 0.0, r = 0.0, p = 1.0;
};

struct Manova {
    bool reached = false; // Wilks' lambda was computed
    bool ok = false;      // and F > 0: F, df and p hold
    double lambda = NAN, F = NAN, p = NAN;
    std::int32_t df1 = 0, df2 = 0;
};

struct Result {
    std::string error;        // empty: the figures hold; kZeroVarX (sent to the sink): nothing to show
    std::int32_t n = 0;       // rows taking part
    std::vector<VarFit> fits; // per dependent column
    TarrayDD H, E, T;         // [1..p][1..p]
    double R2 = NAN, MSE = NAN;
    Manova manova;
};

// The refusal of a selection (x in column 1, dependents after it), or "".
std::string check(const numlib::Tmyarray& arr, MissingX missing = MissingX::LeaveOut);
// arr[1..M][1..N]: x in column 1; missing dependent cells are replaced by
// their column's mean (over all rows) in place.
Result compute(TarrayDD& arr, std::int32_t M, std::int32_t N, MissingX missing = MissingX::LeaveOut);
// The "Overall statistics" and MANOVA report (mini-HTML) of a fit.
std::string report(const Result& r);

} // namespace model::linmultivar
