#pragma once
// Discriminant analysis (canonical variates): the axes that maximise the
// between-group variation relative to the within-group variation, every
// row's scores, the coefficients and within-group loadings, the group means,
// the classification of every row to the group whose mean is nearest in
// Mahalanobis distance, and a leave-one-out ("jackknifed") classification.
//
// Rows whose group is MISSING_LABEL are ungrouped: centred, scored and
// classified, but in no mean or matrix. All arrays are 1-based.

#include "base/arrays.h"
#include "base/progress.h"

#include <cstdint>
#include <string>

namespace multivariate::discrim {

inline constexpr const char* kTooSmall = "Must have at least 4 rows and 2 columns";
inline constexpr const char* kNeedMoreCases = "Need more cases than variables";
inline constexpr const char* kTwoGroups = "Must have at least two groups";
inline constexpr const char* kNoValidData = "No valid data in column "; // + column title
inline constexpr const char* kClassificationFailed = "Classification failed, singular within-groups covar matrix";
inline constexpr const char* kCrossValidationFailed = "Cross-validation failed, singular within-groups covar matrix";

// The window's checks of m rows, n variables and ngroups groups; "" when they pass.
std::string check(std::int32_t m, std::int32_t n, std::int32_t ngroups);

struct Options {
    // The analysis has no choices; the window's options only choose what is shown.
};

struct Input {
    TarrayDD B;          // [1..n][1..mk], MISSING cells allowed (filled with column means)
    std::int32_t n = 0;  // rows
    std::int32_t mk = 0; // variables
    TarrayI groups;      // [1..n] group numbers 1..ng, MISSING_LABEL for ungrouped rows
    std::int32_t ng = 0;
    StringList colnames; // for the refusal of an empty column
};

struct Result {
    std::string error; // a refusal; nothing else valid
    int errtype = 0;   // 1 classification failed, 2 cross-validation failed
    std::int32_t n = 0, mk = 0, ng = 0, S = 0;
    TarrayDD Gmeans;    // [1..ng][1..mk] group means of the centred data
    TarrayI nwg;        // [1..ng] rows per group
    TarrayDD CV;        // [1..mk][1..ng-1] coefficients (columns 1..S)
    TarrayDD CVscores;  // [1..n][1..ng-1]
    TarrayDD CVvis;     // [1..mk][1..ng-1] within-group covariance times CV
    TarrayI classified; // [1..n]
    TarrayI jackknifed; // [1..n], MISSING_LABEL for ungrouped rows (and after a failure)
    TarrayE eig;        // [1..4] eigenvalues of the first axes (0 beyond S)
    TarrayE percent;    // [1..4] their percentages of the sum over the S axes
    // Two groups: the histogram bins and their common range.
    std::int32_t numbins = 10;
    double startbin = 0, endbin = 0;
};

// Fills the missing cells, runs the analysis and, with two groups, the bins.
// Progress per held-out row of the leave-one-out classification. The
// classification messages go to the message sink and set errtype.
Result compute(const Input& in, const Options& options = {}, const base::ProgressCallback& progress = {});

} // namespace multivariate::discrim
