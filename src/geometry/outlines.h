#pragma once
// The outline front end of the elliptic Fourier and eigenshape windows: the
// checks of a selection of outlines (one per row, x1, y1, x2, y2, ...), the
// elliptic Fourier coefficients of one outline with their normalisation, the
// Polygon that draws a rebuilt outline, and the equal ranges of its plot.

#include "graph/core/grcontext.h"
#include "base/progress.h"
#include "multivariate/pca.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace geometry::outlines {

inline constexpr const char* kTooFewColumns = "At least 20 columns required (10 x,y pairs)";
inline constexpr const char* kOddColumns = "Even number of columns required (x/y)";
using multivariate::pca::kMaxColumns;
using multivariate::pca::kTooManyColumns;

// Which of the later checks a window makes.
struct Checks {
    bool twoRows = false;    // "At least two rows required"
    bool maxColumns = false; // "PCA handles maximum 10,000 columns"
};

// The first refusal of the selection arr[1..M][1..columns], in order: fewer
// than 20 columns, an odd number, then the checks asked for, then, row by
// row, an outline with fewer points than the columns hold (whole x, y pairs
// followed only by empty cells: unequalcounts) or a missing cell ("Missing
// values not supported"). Empty when accepted.
std::string unequalcounts(std::int32_t outline, std::int32_t points, std::int32_t expected);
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

// computefourier of rows 1..M: coeffs[s][4h - 3 .. 4h] hold a, b, c, d of
// harmonic h, sizes[s] the row's E, ea0 and ec0 the last row's offsets;
// `before(s)` runs before row s. failed at the first row that fails, the
// rows after it left unset.
struct FourierTable {
    TarrayDD coeffs;
    TarrayE sizes;
    double ea0 = 0, ec0 = 0;
    bool failed = false;
};
FourierTable fouriertable(const TarrayDD& arr, std::int32_t M, std::int32_t npic, std::int32_t H, bool rotinv,
                          const std::function<void(std::int32_t)>& before);

// The Polygon of a rebuilt outline through (x[i], y[i]), i = 1..n: opaque
// blue stroke, fill 0, solid, tag 0, every flag off.
graph::grobject outlinePolygon(const TarrayE& x, const TarrayE& y, std::int32_t n);

// Widens the narrower of the graph's x and y ranges about its centre to the
// width of the other.
void equalranges(graph::grcontext& g);

// The outline Polygon through (x[i], y[i]), i = 1..n, then both axes
// autoscaled and their ranges made equal.
void addshape(graph::grcontext& g, const TarrayE& x, const TarrayE& y, std::int32_t n);

// An open curve through every point of x, y [1..n] (opaque blue, solid, not
// filled), then both axes autoscaled and their ranges made equal.
void addcurve(graph::grcontext& g, const TarrayE& x, const TarrayE& y);

// The outline of harmonics 1..H (a, b, c, d from index 1) with the constants
// A0, C0 at `points` equal phase steps as one outline Polygon, then both axes
// autoscaled and their ranges made equal.
void addoutline(graph::grcontext& g, const TarrayE& a, const TarrayE& b, const TarrayE& c, const TarrayE& d,
                std::int32_t H, double A0, double C0, std::int32_t points);

// The coefficients of every outline of a selection, as the coefficient table
// shows them.
struct Table {
    std::vector<Fourier> rows; // entry s - 1 for outline s
    double ea0 = 0, ec0 = 0;   // A0, C0 of the last outline
    bool failed = false;       // an outline failed (its message shown)
};
// Outlines 1..M of arr with npic points, H harmonics; stops at a failing
// outline.
Table computetable(const TarrayDD& arr, std::int32_t M, std::int32_t npic, std::int32_t H, bool rotinv,
                   const base::ProgressCallback& progress = {});

} // namespace geometry::outlines
