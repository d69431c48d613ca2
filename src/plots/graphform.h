#pragma once
// The graph of columns: each selected column, or each selected row, as a
// series against its position, drawn as lines, points, bars, steps or stems.

#include "graph/core/grcontext.h"
#include "numlib/records.h"

namespace plots::graphform {

enum class Style { Line, Points, LinePoints, Barchart, Steps, Stems };

struct Options {
    Style style = Style::Line; // "Plot style"
    bool silhouette = false;   // filled area under each column series (first four styles)
    bool logY = false;         // base-10 logarithm of the values
    bool average = false;      // running mean of three
    bool rowLabels = false;    // names along the category axis
    bool flip = false;         // values on x, positions on y
    bool plotRows = false;     // the rows of the matrix are the series
};

// "Silhouette" applies to Line, Points, Line+points and Barchart only.
bool silhouetteAllowed(Style style);

// Present values > 0 to their base-10 logarithm, 0 or negative values to 0.
void logValues(TarrayE& v);
// The mean of each present value and its two neighbours; an end value, or a
// missing neighbour, counts the value itself in its place.
void threePointAverage(TarrayE& v);

// Builds the graph: the columns of `columns`, or with plotRows the rows of
// `arr` (nothing when arr is null). The graph's bitmap size is set.
void build(graph::grcontext& g, const numlib::Tcolumns& columns, const numlib::Tmyarray* arr, const Options& options);

} // namespace plots::graphform
