#pragma once
// Multivariate normality: Mardia's skewness (with its small-sample
// correction) and kurtosis tests and Doornik and Hansen's omnibus test of the
// rows of a block, optionally centred within the groups first.
//
// Matrices are 1-based.

#include "base/arrays.h"
#include "base/progress.h"
#include "multivariate/labelleddata.h"

#include <cstdint>
#include <string>
#include <vector>

namespace multivariate::multinorm {

inline constexpr const char* kTooSmall = "At least 4 rows and 2 columns required";
inline constexpr const char* kZeroVariance = "Data contains column with zero variance";
inline constexpr const char* kSingular = "Singular covariance matrix";
inline constexpr const char* kOmnibusFailed = "Omnibus test failed";
inline constexpr const char* kIllConditioned = "Ill-conditioned data, p for skewness may be inaccurate";

// x [1..n][1..p] with MISSING cells; labels of the first group column.
using Input = LabelledData;

struct Options {
    bool withinGroups = false; // centre each group on its own means first
};

struct Result {
    std::string error;
    std::vector<std::string> warnings; // shown, the computation went on
    double b1p = 0, A = 0, Ac = 0, b2p = 0, z = 0;
    double df = 0, pskew = 1, pcorrected = 1, pkurt = 1;
    bool omnibus = false; // false: lines "N/A"
    double Ep = 0, pomnibus = 1;
    std::string report; // HTML
};

// The refusal text of a selection, empty when it can be tested.
std::string check(const Input& in);
// "Data do not have full rank. Suggest run test on PCA scores, first " + k + " axes".
std::string rankmessage(int leading);

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

} // namespace multivariate::multinorm
