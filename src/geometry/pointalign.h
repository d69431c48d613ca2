#pragma once
// Point alignments: around every point at least the radius R inside the
// points' bounding box, a Rayleigh test on the doubled directions to the
// other points within R asks whether they cluster about one axis; each point
// that passes is an alignment, drawn as a line of length 2R along that axis.

#include "base/arrays.h"
#include "base/options.h"
#include "graph/core/grcontext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace geometry::pointalign {

// The radius around each point and the significance level of its axis (a
// new selection starts from its default radius and alpha 0.1).
inline constexpr base::RealOption kRadius{.name = "Radius"};
inline constexpr base::RealOption kAlpha{.name = "Alpha", .initial = 0.1};

// The kept points (rows with both values) and their extents.
struct Points {
    TarrayE vec1, vec2; // [1..NP]
    std::int32_t NP = 0;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};
Points makepoints(TarrayE x, TarrayE y, std::int32_t n);

// The default radius: a tenth of the x extent.
double defaultradius(const Points& pts);

// Euclidean distance.
double dist(double x1, double y1, double x2, double y2);
// True when point ind lies at least R inside the bounding box (bounds included).
bool insideboundary(const Points& pts, std::int32_t ind, double R);
// The test around point ind: the other points closer than R (strictly), their
// doubled directions' mean resultant length Rbar and half mean angle
// thetabar, the Rayleigh p = exp(-T/2), T = (2n - 1) Rbar^2 + n Rbar^4 / 2,
// replaced by the critical-value table for 2 <= n <= 7, and the neighbours'
// mean distance as a fraction of R. Returns n; below 2, Rbar = 0 and p = 1
// and thetabar and mean are left as they were.
std::int32_t insidecircle(const Points& pts, std::int32_t ind, double R, double& Rbar, double& thetabar, double& p,
                          double& mean);

struct Options {
    double R = 0;            // "Radius:"
    double alpha = 0.1;      // "Alpha:"
    bool dispersion = false; // "Dispersion filter": use the neighbours' mean distance
};

struct Result {
    double R = 0;
    std::int32_t numlines = 0;
    TarrayI alignindex; // [1..numlines]: the centre point of each alignment
    TarrayE thetavec;   // [1..numlines]: its axis in radians
    static constexpr bool infallible = true;
};

// Every alignment, in point order. A centre with fewer than two neighbours
// is never one.
Result compute(const Points& pts, const Options& options);

// Row 0 "x", "y", "Angle"; row k the centre of alignment k and its axis in
// degrees 0..180, 5 significant digits.
std::vector<StringList> fillTable(const Points& pts, const Result& r);

// Blue lines of length 2R through the centres along their axes, then the
// points as black dots.
void columnsPlot(graph::grcontext& g, const Points& pts, const Result& r);

} // namespace geometry::pointalign
