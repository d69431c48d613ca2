#pragma once
// The scatter plot of an ordination: the rows of a selection as points in
// their own symbols and colours, their labels, and on request the groups'
// convex hulls, ellipses and names and the minimum spanning tree, added to a
// graph in the order each window gives.

#include "graph/core/grcontext.h"
#include "numlib/symdist.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace multivariate::ordscatter {

// What the selection says about its rows (entries as in the selection
// record: names and symbols from 0, colours and group numbers from 1).
struct Rows {
    StringList names;
    StringList symbols;
    TarrayCol colours;
    TarrayI groups;
    std::int32_t ngroups = 0;
    StringList groupnames;
};

enum class Piece { Points, Labels, Hulls, Ellipses, GroupLabels, Tree };

struct Options {
    std::vector<Piece> order;    // the pieces to add, in this order
    std::int32_t pointLayer = 1; // layer of the row symbols
    std::uint32_t labelColour = 0xFF0000FFu;
    bool labelsVisible = false; // the labels are added hidden otherwise
    // The tree's distances between rows a and b (1..M); empty: Euclidean in
    // the plotted coordinates. Used only when every row is plotted.
    std::function<double(std::int32_t, std::int32_t)> distance;
    const TarrayDD* distmatrix = nullptr;                  // or a matrix [1..M][1..M]
    const numlib::SymmetricDistances* distances = nullptr; // or the half of one
};

// The group overlays asked for, appended to an order: ellipses, hulls (before
// the ellipses when hullsFirst), then the group labels.
struct Overlays {
    bool ellipses = false;
    bool hulls = false;
    bool grouplabels = false;
    bool hullsFirst = false;
};
void addoverlays(std::vector<Piece>& order, const Overlays& overlays);

// A value as the plots take it: a value that is not a number (none) is missing.
inline double plottable(double v)
{
    return v != v ? MISSING : v;
}

// Adds the pieces for the rows 1..M at (x[i], y[i]).
void addscatter(graph::grcontext& g, const TarrayE& x, const TarrayE& y, const Rows& rows, const Options& options);

} // namespace multivariate::ordscatter
