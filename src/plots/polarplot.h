#pragma once
// The polar plot: (angle, radius) column pairs, angles in degrees counter-
// clockwise from east or clockwise from north, over a circular grid.

#include "graph/core/grcontext.h"
#include "numlib/records.h"

namespace plots::polarplot {

enum class Grid { None, Coarse, Fine };

struct Options {
    bool points = true;        // a symbol at each point
    bool line = false;         // a polyline through each pair's points
    bool spokes = false;       // a line from the centre to each point
    bool labels = false;       // row names beside the points
    bool hulls = false;        // convex hulls
    bool geographic = false;   // angles clockwise from north
    bool byColumns = false;    // each pair is one group (only with more than one pair)
    Grid grid = Grid::Fine;    // "Grid type"
    bool radiusValues = false; // radius of each grid circle written on it
};

// The point of angle `degrees` and radius r.
void toCartesian(double degrees, double r, bool geographic, double& x, double& y);

// Builds the graph; the checks are the XY graph's (graphxy::check).
void build(graph::grcontext& g, const numlib::Tcolumns& columns, const Options& options);

} // namespace plots::polarplot
