#pragma once
// The vector plot: one arrow per row from a start point, given either as a
// displacement or as an angle and a length, in the row's colour, with the
// row's name at its midpoint when asked.

#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <cstdint>

namespace geometry::vectorplot {

inline constexpr const char* kFourOrFive = "Four or five columns must be selected";

struct Options {
    double headsize = 6; // "Head size:" 0..12
    double scale = 0;    // "Scale:" -1..1: arrows drawn 10^scale times as long
    bool filled = false; // "Filled heads"
    bool labels = false; // "Labels"
    bool angles = false; // "Angles+lengths": columns 3 and 4 are an angle in degrees and a length
};

// Arrows (layer 2) and labels (layer 3) of the rows of arr (4 or 5 columns,
// the fifth the line width, a missing one the graph's default), then both
// axes autoscaled with rounding. Rows with a missing value among the first
// four columns draw nothing.
void build(graph::grcontext& g, const numlib::Tmyarray& arr, const Options& options);

} // namespace geometry::vectorplot
