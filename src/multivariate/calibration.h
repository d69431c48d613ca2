#pragma once
// What the calibration windows share: the split of the selection into modern
// samples (leading rows whose first cell holds the variable's value) and
// downcore samples (the rows after them whose first cell is empty), the root
// mean square difference, and the plot of observed against estimated values.

#include "base/arrays.h"
#include "graph/core/grcontext.h"
#include "multivariate/ordscatter.h"

#include <cstdint>
#include <string>

namespace multivariate::calibration {

inline constexpr const char* kNoModern = "No modern samples specified";
inline constexpr const char* kNoDowncore = "No downcore samples specified";
inline constexpr const char* kNotContiguous = "Modern and downcore samples must be in contiguous rows";
inline constexpr const char* kZeroVarianceX = "Zero variance on X";
inline constexpr const char* kZeroVarianceY = "Zero variance on Y";

struct Split {
    std::string error;       // no modern rows, or the runs do not cover every row
    bool noDowncore = false; // every row modern (MAT refuses, WA warns and goes on)
    std::int32_t nmod = 0;
    std::int32_t npal = 0;
};

// The split of arr[1..numrows] by its first column.
Split split(const TarrayDD& arr, std::int32_t numrows);

// sqrt(sum (x[i] - y[i])^2 / k) over the k positions 1..n where both are
// finite and present; NaN when there is none.
double rms(const TarrayE& x, const TarrayE& y, std::int32_t n);

// The observed values against their estimates, as the calibration windows
// plot them.
struct PlotOptions {
    bool labels = false;      // "Row labels"
    bool ellipses = false;    // "95% ellipses"
    bool hulls = false;       // "Convex hulls"
    bool groupLabels = false; // "Group labels", after the other overlays
    bool hullsFirst = false;  // hulls before ellipses
};

// kZeroVarianceX or kZeroVarianceY when the observed values or their
// estimates have no spread over the pairs with an estimate; empty otherwise.
std::string spreadError(const TarrayE& observed, const TarrayE& estimate, std::int32_t n);

// Builds the plot into g (emptied by the caller): the red 1:1 line from the
// smallest to the largest observed value, the rows' symbols at (observed,
// estimate), blue row labels, the group overlays. Pairs with an undefined
// estimate are left out. Returns "Zero variance on X" / "... Y" (and adds
// nothing) when either has no spread; r receives Pearson's r of the pairs.
std::string buildPlot(graph::grcontext& g, const TarrayE& observed, const TarrayE& estimate, std::int32_t n,
                      const ordscatter::Rows& rows, const PlotOptions& options, double& r);

} // namespace multivariate::calibration
