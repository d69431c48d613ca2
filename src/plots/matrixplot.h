#pragma once
// The matrix plot: the selected block as an image of colour-mapped cells,
// row 1 at the top, with optional contours and row and column labels.

#include "graph/core/grcontext.h"
#include "numlib/records.h"

namespace plots::matrixplot {

struct Options {
    bool interpolate = false;  // smooth image scaling
    bool contours = false;     // 10 contour lines
    bool columnLabels = false; // column names along x
    bool rowLabels = false;    // row names along y in the rows' colours
};

inline constexpr int kContourLevels = 10;

void build(graph::grcontext& g, const numlib::Tmyarray& arr, const Options& options);

} // namespace plots::matrixplot
