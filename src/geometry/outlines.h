#pragma once
// The outline front end of the elliptic Fourier and eigenshape windows: the
// checks of a selection of outlines (one per row, x1, y1, x2, y2, ...), the
// elliptic Fourier coefficients of one outline with their normalisation, the
// Polygon that draws a rebuilt outline, and the equal ranges of its plot.

#include "graph/core/grcontext.h"
#include "multivariate/pca.h"

#include <cstdint>
#include <string>

namespace geometry::outlines {

inline constexpr const char* kTooFewColumns = "At least 20 columns required (10 x,y pairs)";
inline constexpr const char* kOddColumns = "Even number of columns required (x/y)";
inline constexpr const char* kTwoRows = "At least two rows required";
using multivariate::pca::kMaxColumns;
using multivariate::pca::kTooManyColumns;

// Which of the later checks a window makes.
struct Checks {
    bool twoRows = false;     // "At least two rows required"
    bool maxColumns = false;  // "PCA handles maximum 10,000 columns"
};

// The first refusal of the selection arr[1..M][1..columns], in order: fewer
// than 20 columns, an odd number, then the checks asked for, then a missing
// cell ("Missing values not supported"). Empty when accepted.
std::string check(const TarrayDD& arr, std::int32_t M, std::int32_t columns, const Checks& checks);

// The coefficients of harmonics 1..H (a, b, c, d from index 1), the
// normalised constants A0, C0 and the size E of one outline; failed after the
// library's message when a step has length 0.
struct Fourier {
    TarrayE a, b, c, d;
    double A0 = 0, C0 = 0;
    double E = 0;
    bool failed = false;
};

// Row s of arr with npic points and H harmonics: steps, coefficients from the
// first point's offset to the centroid, then normalised for size, and with
// rotinv for rotation and starting point.
Fourier computefourier(const TarrayDD& arr, std::int32_t s, std::int32_t npic, std::int32_t H, bool rotinv);

// The Polygon of a rebuilt outline through (x[i], y[i]), i = 1..n: opaque
// blue stroke, fill 0, solid, tag 0, every flag off.
graph::grobject outlinePolygon(const TarrayE& x, const TarrayE& y, std::int32_t n);

// Widens the narrower of the graph's x and y ranges about its centre to the
// width of the other.
void equalranges(graph::grcontext& g);

} // namespace geometry::outlines
