#pragma once
// The graph of cell means of the two-way ANOVA windows: the levels of one
// factor along the category axis, one coloured line with symbols per level of
// the other, a legend, and the value axis titled with the data column's name.

#include "base/arrays.h"
#include "graph/core/grcontext.h"

#include <string>
#include <vector>

namespace univariate::meansgraph {

struct MeansTable {
    int r = 0, c = 0;                        // levels of A and of B
    TarrayDD mean;                           // [1..r][1..c]
    std::vector<std::string> aNames, bNames; // level i has name i - 1
    std::string dataName;
};

// Fills a cleared graph: colours from its discrete colour scheme, the
// category labels, legend and series (lines in layer 1, symbols in layer 2).
// byB puts the levels of B along the category axis (one series per A level).
void addmeans(graph::grcontext& g, const MeansTable& t, bool byB, bool flip);

// After autoscaling: the category axis from 0 to the number of categories + 1,
// the value axis titled with the data column's name (the y title, which the
// drawing shows on the horizontal axis when flipped); no category axis title.
void setmeansaxes(graph::grcontext& g, const MeansTable& t, bool byB, bool flip);

} // namespace univariate::meansgraph
