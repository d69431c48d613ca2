#pragma once
// The colour mapping of the scalograms: power as log2, values of 0 or less
// taken as 10^-20, everything more than 13 octaves below the largest raised
// to that floor.

#include "base/arrays.h"
#include "graph/core/grcontext.h"

#include <cstdint>

namespace timeseries::scalogram {

struct Range {
    double lo = 0.0;
    double hi = 0.0;
};

// Replaces m[1..rows][1..cols] by its mapped values; their range.
Range toLog2(TarrayDD& m, std::int32_t rows, std::int32_t cols);

// Shows g's colour scale for the values lo..hi and scales its axes to the
// picture's rectangle, x1..x2 by y1..y2.
void frameImage(graph::grcontext& g, Range values, double x1, double y1, double x2, double y2);

} // namespace timeseries::scalogram
