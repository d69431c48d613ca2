#pragma once
// The percentile plot: percentiles 1 to 100 of every column, by rounding or
// interpolating the position i (n + 1) / 100 among the sorted values, drawn
// as lines and listed two grid columns per data column.

#include "graph/core/grcontext.h"
#include "numlib/records.h"
#include "numlib/windowtext.h"

#include <array>
#include <string>

namespace plots::percentiles {

struct Options {
    bool interpolation = false; // "Interpolation" rather than "Rounding"
    bool flip = false;          // the percentile axis vertical
};

// The refusal text, or empty: no data column, or a first column with fewer
// than two present values.
std::string check(const numlib::Tcolumns& columns);

// P_1..P_100 (index 0..99) of the ascending values x[1..n], n >= 1.
std::array<double, 100> percentiles(const TarrayE& sorted, bool interpolation);

// Draws the lines and gives the grid: 100 rows, two columns per data column
// (a column without a present value leaves its cells empty).
void build(graph::grcontext& g, const numlib::Tcolumns& columns, const Options& options, numlib::TextGrid& grid);

} // namespace plots::percentiles
