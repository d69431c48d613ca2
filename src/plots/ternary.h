#pragma once
// The ternary plot: three-part compositions in an equilateral triangle with a
// percentage grid; a fourth column as bubbles or as a gridded map (a linear
// radial basis spline with a linear trend over the distinct positions), or a
// point density under the points. The triangle runs from (0, 0) and (1, 0)
// to the apex (0.5, s), s = sqrt(3) / 2.

#include "base/progress.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <optional>
#include <string>
#include <utility>

namespace plots::ternary {

struct Options {
    bool fineGrid = false;    // lines every 10 % with labels 20..80
    bool labels = false;      // row names visible
    bool groupLabels = false; // group names at their centroids
    bool hulls = false;       // convex hulls of the groups
    bool density = false;     // the density map under the points
    bool gridded = false;     // four columns: the gridded map rather than bubbles
    int size = 0;             // bubble size 0..100
    bool subtract = false;    // bubble sizes from the smallest fourth value
};

inline constexpr const char* kColumnCount = "3 or 4 columns required";
inline constexpr const char* kAllZeros = "A row contains all zeros";
inline constexpr const char* kTooFewPositions = "Need at least 3 unique points for gridding";
inline constexpr int kGridRows = 69;
inline constexpr int kGridColumns = 80;
inline constexpr double kDensityBandwidth = 0.08;

// The refusal text for a selection of neither 3 nor 4 columns, or empty.
std::string check(const numlib::Tmyarray& arr);

// The height of the triangle.
double height();

// The place of (a, b, c) in the triangle; none when the sum is 0.
std::optional<std::pair<double, double>> place(double a, double b, double c);

// The bubble size factor of the slider value: 10^((v - 50) / 25) / 1000.
double sizeFactor(int value);

// The plot point of grid cell (p, q), rows from the top, both from 1.
std::pair<double, double> gridPoint(int p, int q);

// The gridded map of the fourth column: the grid (rows 1..69, columns
// 1..80) clamped to the range of the fourth values. Its error is
// kTooFewPositions or the solver's text (nothing goes to the message sink);
// the plot is then drawn without the map.
struct GridMap {
    std::string error;
    TarrayDD grid;
    double zmin = 0;
    double zmax = 0;
};

// Fits the spline to the points (x[i], y[i], z[i]), i = 1..m, and fills the
// grid's rows 1..rows and columns 1..cols (0 above the triangle by more than
// 0.03). False when the solve fails (its message shown). The progress
// callback sees one step per grid row; a cancel throws base::Cancelled.
bool gridspline(TarrayDD& grid, const TarrayE& x, const TarrayE& y, const TarrayE& z, int m, int rows, int cols,
                const base::ProgressCallback& progress = {});

// The distinct positions of the rows with four present values (1-based), a
// position met again taking the mean of its values; zmin and zmax from the
// values before merging.
struct Positions {
    TarrayE x, y, z;
    int m = 0;
    double zmin = 0;
    double zmax = 0;
};
Positions mergedPositions(const numlib::Tmyarray& arr);

// The gridded map of the rows with four present values, coincident positions
// merged to their mean value.
GridMap trigrid(const numlib::Tmyarray& arr, const base::ProgressCallback& progress = {});

// The point density of the rows with three present components: the sum of
// Gaussian kernels of bandwidth 0.08 divided by pi h^2, at every grid cell;
// lo and hi get the smallest and largest cell.
TarrayDD tridensity(const numlib::Tmyarray& arr, double& lo, double& hi);

// Builds the plot. `map` is the gridded map when one is held (nothing is
// drawn for the map without it). Returns false when a row of zeros stopped
// the build (its message shown): the graph is then not to be drawn.
bool build(graph::grcontext& g, const numlib::Tmyarray& arr, const Options& options, const GridMap* map);

} // namespace plots::ternary
