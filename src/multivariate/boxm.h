#pragma once
// Box's M test of equal variance-covariance matrices of the groups: M, its F
// approximation, and a Monte Carlo p from random reassignments of the rows.
//
// Matrices are 1-based. The replicates draw from the shared generator: a
// caller off the GUI thread holds its lease.

#include "base/arrays.h"
#include "base/progress.h"
#include "multivariate/labelleddata.h"

#include <cstdint>
#include <string>
#include <vector>

namespace multivariate::boxm {

inline constexpr const char* kTooSmall = "At least 4 rows and 2 columns required";
inline constexpr const char* kSingular = "Singular covariance matrix";
inline constexpr const char* kNonPositive = "Non-positive determinant of pooled covariance matrix";
inline constexpr std::int32_t kReplicates = 1999;

// The refusal of a group with fewer than p + 1 rows, naming it.
std::string groupTooSmall(const std::string& group, std::int32_t rows);
// The refusal of a group whose covariance matrix has a determinant of zero
// or less (collinear or constant variables within it), naming it.
std::string groupNotPositive(const std::string& group);
// The warning of a random reassignment in which a group's covariance matrix
// has a determinant of zero or less; the Monte Carlo test then fails.
std::string reassignedNotPositive(const std::string& group);

// x [1..n][1..p] with MISSING cells; labels of the first group column.
using Input = LabelledData;

struct Options {
    std::int32_t replicates = kReplicates;
};

struct Result {
    std::string error;
    std::vector<std::string> warnings;            // shown, the computation went on
    double M = 0, F = 0, df1 = 0, df2 = 0, p = 1; // F and p NaN when F <= 0
    bool montecarlo = false;                      // false: "Monte Carlo test failed"
    double pmc = 1;
    std::string report; // HTML
};

// The refusal text of a selection, empty when it can be tested: too small,
// one group, missing cells, a row without a group, or a group of fewer than
// p + 1 rows.
std::string check(const Input& in);

// The determinant of a (n x n, overwritten by its LU decomposition): the sign
// times the product of the diagonal; false when a row is entirely zero.
bool det(TarrayDD& a, std::int32_t n, TarrayI& indx, double& value);

// The upper tail of F(dfn, dfd) at f > 0.
double cumf(double f, double dfn, double dfd);

Result compute(const Input& in, const Options& options = {}, const base::ProgressCallback& progress = {});

} // namespace multivariate::boxm
