#pragma once
// The stacked chart: per row, the values of the columns stacked as a bar or
// as areas, optionally as percentages of the row total and at x values read
// from the first column.

#include "graph/core/grcontext.h"
#include "numlib/records.h"

namespace plots::stackedchart {

struct Options {
    bool area = false;    // "Stacked area" rather than "Stacked bar"
    bool flip = false;    // values along x
    bool percent = false; // values as percentages of the row total
    bool xvalues = false; // the first column holds the rows' x values
};

// The bar widths of rows at x (0-based, ascending order not required): 0.6
// times the neighbours' spacing, 0.6 for a single row.
std::vector<double> barWidths(const std::vector<double>& x);

void build(graph::grcontext& g, const numlib::Tmyarray& arr, const Options& options);

} // namespace plots::stackedchart
