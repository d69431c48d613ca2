#pragma once
// The radar chart: one spoke per column and one closed polygon per row with
// its vertices on the spokes at the row's values (a single column: the rows
// are the spokes and the column the one polygon), over rings of values.

#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <string>

namespace plots::radar {

enum class Grid { None, Radar, Polar };

struct Options {
    Grid grid = Grid::Radar; // "Grid type": no rings, straight-sided or circular rings
    bool fine = false;       // "Grid density": rings for at least 9 ticks instead of 5
    bool points = false;     // the row's symbol at every vertex
};

inline constexpr const char* kColumnCount = "Either one, or at least three, columns must be given";

// The selection's error text, or empty: two columns, or no data column.
std::string check(const numlib::Tmyarray& arr);

void build(graph::grcontext& g, const numlib::Tmyarray& arr, const Options& options);

} // namespace plots::radar
