#pragma once
// The XY graph with error bars: the selected columns as (x, y, x error,
// y error) quadruples, drawn as points or one line per quadruple with
// horizontal and vertical error bars and the XY graph's group overlays.

#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <string>

namespace plots::graphxyerror {

struct Options {
    bool line = false;        // one polyline per quadruple instead of points
    bool ellipses = false;    // confidence ellipses per group
    bool hulls = false;       // convex hulls per group
    bool mst = false;         // minimal spanning tree of each quadruple's points
    bool labels = false;      // row names beside the points
    bool groupLabels = false; // group names at the group centroids
    bool flip = false;        // x and y exchanged
};

inline constexpr const char* kNotFour = "Multiple of four columns required (x, y, x err, y err)";
inline constexpr const char* kUnequal = "Unequal number of points in x/y/xerr/yerr columns";

// The selection's error text, or empty (no data column passes).
std::string check(const numlib::Tcolumns& columns);

void build(graph::grcontext& g, const numlib::Tcolumns& columns, const Options& options);

} // namespace plots::graphxyerror
