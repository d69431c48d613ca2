#pragma once
// The XY graph: the selected columns as (x, y) pairs with points, lines,
// silhouettes, labels, the group overlays and the van Krevelen guide curves.

#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <string>

namespace plots::graphxy {

struct Options {
    bool points = true;       // a symbol at each point
    bool line = false;        // a polyline per pair
    bool silhouette = false;  // filled area under each pair's polyline
    bool logY = false;        // y to base-10 logarithms
    bool average = false;     // running mean of three on y
    bool ellipses = false;    // confidence ellipses
    bool hulls = false;       // convex hulls
    bool mst = false;         // minimal spanning tree of each pair's points
    bool labels = false;      // row names beside the points
    bool groupLabels = false; // group names at the group centroids
    bool vanKrevelen = false; // the three guide curves; both axes start at 0
    bool flip = false;        // x and y exchanged
    bool byColumns = false;   // each pair is one group (only with more than one pair)
};

// The selection's error text for pairs of columns, or empty: no data column,
// an odd number of columns, a pair of unequal lengths.
std::string check(const numlib::Tcolumns& columns);

// The symbol of pair p (from 1) when the pairs are told apart.
std::string pairSymbol(int p);

// The three guide curves with their labels, red, layer 1.
void addVanKrevelen(graph::grcontext& g, bool flip);

void build(graph::grcontext& g, const numlib::Tcolumns& columns, const Options& options);

} // namespace plots::graphxy
