#pragma once
// The scatter plot of a distance-based ordination (principal coordinates,
// ISOMAP): the rows in their symbols with their labels, then on request the
// 95 % ellipses, convex hulls, group labels and the minimum spanning tree of
// the index distances, in that order.

#include "base/arrays.h"
#include "graph/core/grcontext.h"
#include "multivariate/ordscatter.h"
#include "numlib/records.h"

namespace multivariate::pcoplots {

struct Flags {
    bool labels = false;
    bool ellipses = false;
    bool hulls = false;
    bool grouplabels = false;
    bool tree = false;
};

// What the selection says about its rows, for the scatter.
ordscatter::Rows rowsOf(const numlib::Tmyarray& record);

// The rows 1..M at (x[i], y[i]); the tree from dist[1..M][1..M].
void addscatter(graph::grcontext& g, const TarrayE& x, const TarrayE& y, const ordscatter::Rows& rows,
                const Flags& flags, const TarrayDD& dist);
// The same with the distances held as one half.
void addscatter(graph::grcontext& g, const TarrayE& x, const TarrayE& y, const ordscatter::Rows& rows,
                const Flags& flags, const numlib::SymmetricDistances& dist);

} // namespace multivariate::pcoplots
