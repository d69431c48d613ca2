#pragma once
// One-way MANOVA: Wilks' lambda and the Pillai trace with their F
// approximations, and pairwise Hotelling tests with the squared Mahalanobis
// distances of the group means, with an optional number of constraints that
// lowers the degrees of freedom.
//
// Matrices are 1-based.

#include "base/arrays.h"
#include "numlib/pairwise.h"

#include <cstdint>
#include <string>
#include <vector>

namespace multivariate::manova {

inline constexpr const char* kTooSmall = "Must have at least 4 rows and 2 columns";
inline constexpr const char* kTooManyVariables = "Need more cases than variables";
inline constexpr const char* kTooFewGroups = "Must have at least two groups";
inline constexpr const char* kSmallGroup = "Each group must have more than one row";
inline constexpr const char* kFailed = "MANOVA failed";
inline constexpr const char* kFewCases = "Too many variables compared with cases";
// A pair with too few rows to be tested.
inline constexpr double kUntested = -1;

struct Input {
    TarrayDD x; // [1..N][1..p], MISSING cells
    std::int32_t N = 0, p = 0;
    TarrayI labels; // [1..N]: groups 1..k, MISSING_LABEL when empty
    std::int32_t k = 0;
};

// What does not depend on the constraints.
struct Fit {
    std::string error; // empty: the fit holds
    std::vector<std::string> warnings;
    std::int32_t N = 0, p = 0, k = 0;
    TarrayE eval;          // [1..p], descending, negatives 0
    TarrayDD means;        // [1..k][1..p]
    TarrayI sizes;         // [1..k]
    TarrayDD covWinv;      // the inverse of the pooled within-group covariance
    bool inverted = false; // false: every pair "fail"
};

struct Result {
    std::vector<std::string> warnings;
    double wilks = 1, F = 0, df1 = 0, df2 = 0, pW = 1;
    bool wilksError = false; // F <= 0: "error"
    double V = 0, FP = 0, df1P = 0, df2P = 0, pP = 0;
    bool big = false;              // V / s >= 1
    TarrayDD pvals, d2;            // (k + 1) x (k + 1), kUntested for pairs not tested
    numlib::pairwise::Marks marks; // sequential Bonferroni, tested pairs only
    // The statistics of a fit always come out; their troubles are warnings.
    static constexpr bool infallible = true;
};

// The refusal text of a selection, empty when it can be tested.
std::string check(const Input& in);

Fit fit(const Input& in);
// The statistics with c constraints.
Result test(const Fit& f, std::int32_t c);
// The statistics' report (mini-HTML).
std::string report(const Result& r);

// With d the difference of the two groups' means: d2 = d' invCov d and
// t2 = d2 ma mb / (ma + mb).
void hotelling(const Fit& f, std::int32_t g1, std::int32_t g2, double& d2, double& t2);
// The upper tail of F with p' = p - c and ma + mb - p' - 1 degrees of freedom.
double hotellingp(double ma, double mb, std::int32_t p, std::int32_t c, double d2);

// The pairwise grid's cells: by mode 0 p (painted below 0.05), 1 p (painted
// when marked), 2 K p not capped (painted below 0.05), 3 the squared
// distance; "fail" for an untested pair; 5 significant digits.
numlib::pairwise::Cells cells(const Result& r, std::int32_t k, int mode);

} // namespace multivariate::manova
