#pragma once
// Weighted-averaging partial least squares: successive components of sample
// scores, each the weighted average of taxon scores that are weighted
// averages of the part of the variable not yet explained, combined by a
// regression weighted by the samples' totals into one coefficient per taxon;
// a sample's estimate is the weighted average of its taxa's coefficients.
// Leave-one-out cross-validation. An estimate that cannot be formed is NaN
// ("NA").

#include "base/arrays.h"
#include "base/progress.h"
#include "multivariate/wa.h"

#include <cstdint>
#include <string>

namespace multivariate::wapls {

// The data and checks are those of weighted averaging.
using Input = wa::Input;

struct Options {
    std::int32_t ncomp = 1; // "Components:", 1 to 20
};

struct Result {
    std::string error;       // a refusal; nothing else valid
    std::string fitError;    // the full fit's regression was singular: every output NA
    bool noDowncore = false; // warn "No downcore samples specified" and go on
    std::int32_t ntax = 0, nmod = 0, npal = 0;
    TarrayE x;        // [1..nmod] observed values
    TarrayE xhat;     // [1..nmod] fitted values of the full fit
    TarrayE crossval; // [1..nmod] leave-one-out estimates
    TarrayE uhat;     // [1..ntax] taxon coefficients of the full fit, plus the weighted mean
    TarrayE ustar;    // [1..ntax] taxon scores of the last component, plus the weighted mean
    TarrayE xpal;     // [1..npal] reconstructions
    double rmse = 0, rmsep = 0;
};

// The checks, the full fit and the leave-one-out fits; progress per left-out sample.
Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

} // namespace multivariate::wapls
