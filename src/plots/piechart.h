#pragma once
// The pie chart: one pie per column (at most five side by side), each slice a
// row's share of the column's total, clockwise from the top in row order.

#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <string>

namespace plots::piechart {

struct Options {
    bool labels = false;     // row names beside the slices, with leaders
    bool doughnut = false;   // a white disc of radius 50 in every pie
    bool explodeAll = false; // every slice moved out by 15
    int explodeRow = 0;      // the row whose slice is moved out (0 none)
    bool legend = true;      // the legend of all rows
};

inline constexpr int kMaxColumns = 5;
inline constexpr const char* kTooManyColumns = "Max 5 columns";

// The refusal text for the selection, or empty.
std::string check(const numlib::Tcolumns& columns);

// The paint box height for its width with `count` pies (1..5), keeping the
// pies round; nullopt-like -1 for other counts.
int paintHeight(int width, int count);

void build(graph::grcontext& g, const numlib::Tcolumns& columns, const Options& options);

} // namespace plots::piechart
