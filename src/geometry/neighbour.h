#pragma once
// Nearest-neighbour analysis of a point pattern: Clark and Evans' ratio R of
// the observed to the expected mean nearest-neighbour distance with its z
// test, under a choice of area (convex hull or bounding rectangle) and edge
// correction (none, the bounding rectangle as a torus, Donnelly's), with each
// point's nearest-neighbour distance and direction.

#include "base/arrays.h"
#include "graph/core/grcontext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace geometry::neighbour {

enum class AreaMode : std::int32_t { convexHull, rectangle };
enum class Edge : std::int32_t { none, wrapAround, donnelly };

// The area of the convex hull of the points x[1..N], y[1..N] by gift wrapping.
double convexarea(const TarrayE& x1, const TarrayE& y1);

struct Result {
    std::int32_t N = 0;
    double W = 0, H = 0, A = 0;
    double delta = 0, se = 0;
    TarrayE nndists, directions; // [1..N]
    double dmean = 0, R = 0, Z = 0, p = 1;
    Edge edge = Edge::none;
    std::string error; // "Zero area"
};

Result compute(const TarrayE& vec1, const TarrayE& vec2, std::int32_t N, AreaMode area, Edge edge);

std::string report(const Result& r);
// Row 0 "Direction", "Distance"; row i point i's, 6 significant digits.
std::vector<StringList> table(const Result& r);

// The histogram of the distances from 0 with the expected curve; bins from the box.
void columnsPlot(graph::grcontext& g, const Result& r, std::int32_t bins);

} // namespace geometry::neighbour
