#pragma once
// Multivariate allometry: the first principal component of the log-
// transformed variables, its loadings scaled to a mean of 1, the share of
// variance on it, and basic bootstrap limits of each coefficient from 1999
// case resamples drawn from the platform generator.

#include "base/arrays.h"
#include "base/progress.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"
#include "numlib/windowtext.h"

#include <cmath>
#include <string>
#include <vector>

namespace model::multallometry {

inline constexpr const char* kTooSmall = "At least two rows and columns must be selected";
inline constexpr const char* kNonPositive = "Zero or negative values not allowed";
inline constexpr std::int32_t kReplicates = 1999;

// The refusal of a selection, or "" (missing cells are refused too).
std::string check(const numlib::Tmyarray& arr);

// The coefficients and share of variance of log data x[1..M][1..N]; false
// when the decomposition does not converge (its message goes to the sink
// unless silent).
bool coefficients(const TarrayDD& logs, std::int32_t M, std::int32_t N, std::vector<double>& coeffs, double* percent,
                  bool silent);

struct Result {
    std::string error;          // empty: the coefficients hold; else the decomposition's message (sent to the sink)
    std::vector<double> coeffs; // [0..N-1]
    double percent = 0.0;       // "Var. % on PC1"
    bool limits = false;        // the bootstrap limits hold
    std::vector<double> lo, hi; // reflected limits
};
// logs: the natural logarithms of the selection. The bootstrap draws every
// row of every replicate first, in order, then decomposes the replicates on
// every core; a replicate that does not converge leaves the limits "NA"
// ("SVD did not converge" once).
Result compute(const TarrayDD& logs, std::int32_t M, std::int32_t N, const base::ProgressCallback& progress = {});

// The table: "Coeff.", "Lo", "Hi" per variable, 4 significant digits.
numlib::TextGrid table(const Result& r, const StringList& names);
// The error-bar plot into an emptied graph.
void plot(graph::grcontext& g, const Result& r, const StringList& names);

} // namespace model::multallometry
