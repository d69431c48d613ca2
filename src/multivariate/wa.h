#pragma once
// Weighted averaging: each taxon's optimum and tolerance along an
// environmental variable from the modern samples, each sample's estimate as
// the (tolerance-weighted) average of its taxa's optima, deshrunk to the
// observed mean and spread, applied to the downcore samples; leave-one-out
// cross-validation. An estimate that cannot be formed is NaN ("NA").

#include "base/arrays.h"
#include "base/messages.h"
#include "base/progress.h"
#include "multivariate/calibration.h"

#include <cstdint>
#include <string>

namespace multivariate::wa {

inline constexpr const char* kMissing = base::kMissingNotSupported;

struct Options {
    bool tolWeighted = true; // "Tol. weighted": optima weighted by 1 / tolerance^2
};

struct Input {
    TarrayDD arr; // [1..numrows][1..numcolumns], the variable first
    std::int32_t numrows = 0, numcolumns = 0;
    StringList rownames, colnames;
};

struct Result {
    std::string error;       // a refusal; nothing else valid
    bool noDowncore = false; // warn "No downcore samples specified" and go on
    std::int32_t ntax = 0, nmod = 0, npal = 0;
    TarrayE x;          // [1..nmod] observed values
    TarrayE xhat;       // [1..nmod] estimates of the full fit
    TarrayE crossval;   // [1..nmod] leave-one-out estimates
    TarrayE uhat, that; // [1..ntax] optima and tolerances of the full fit
    TarrayE xpal;       // [1..npal] reconstructions
    double rmse = 0, rmsep = 0;
};

// The checks in order: no modern row, (no downcore row: noDowncore, not a
// refusal), contiguity, zero-total modern rows, zero-total taxa, missing
// cells. The refusal's text, or "".
std::string check(const Input& in, bool& noDowncore);

// The checks, then for a result with these fields the sizes and the observed
// values; false after a refusal (its text in r.error).
template <typename R>
bool start(const Input& in, R& r)
{
    r.error = check(in, r.noDowncore);
    if (!r.error.empty())
        return false;
    const calibration::Split split = calibration::split(in.arr, in.numrows);
    r.ntax = in.numcolumns - 1;
    r.nmod = split.nmod;
    r.npal = split.npal;
    r.x.assign(static_cast<std::size_t>(r.nmod) + 1, 0.0);
    for (std::int32_t i = 1; i <= r.nmod; ++i)
        r.x[static_cast<std::size_t>(i)] = in.arr[i][1];
    return true;
}

// The checks, the full fit and the leave-one-out fits; progress per left-out sample.
Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

} // namespace multivariate::wa
