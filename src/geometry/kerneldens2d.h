#pragma once
// The kernel density of points in the plane on a square grid of nodes with
// one of four kernels, and its picture: colour image and contours placed so
// that each cell is centred on its node, points, labels and group hulls.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "graph/core/grcontext.h"

#include <cstdint>
#include <optional>
#include <string>

namespace geometry::kerneldens2d {

enum class Kernel : std::int32_t { gaussian, paraboloid, triangular, uniform };

// The kernel's radius (a new selection starts from its default radius).
inline constexpr base::RealOption kRadius{.name = "Radius", .min = 0, .minOpen = true, .initial = 1};
struct Options {
    double radius = 1;
    Kernel kernel = Kernel::gaussian;
};

struct Region {
    double minx = 0, maxx = 0, miny = 0, maxy = 0;
};
// The square of side 1.05 times the larger extent of the points, centred on
// their bounding box.
void boundgridding(const TarrayE& x, const TarrayE& y, std::int32_t n, double& minx, double& maxx, double& miny,
                   double& maxy);

// The default radius: the x extent over 20.
double defaultradius(const TarrayE& x, std::int32_t n);

struct Input {
    TarrayE arrx, arry; // [1..arrM]
    std::int32_t arrM = 0;
    Region region;
    double radius = 1;
    Kernel kernel = Kernel::gaussian;
};

// Points that all coincide span no square: the region becomes the square of
// side 6 radius centred on them, where a Gaussian kernel keeps all but a
// fraction of its weight and the others all of it. Other points keep theirs.
void openRegion(Input& in);

// grd[1..M][1..N] (sized here): node (k, i) at x = minx + (i - 1) (maxx - minx) / (N - 1),
// y = miny + (M - k) (maxy - miny) / (M - 1), the kernel sum over pi r^2.
// Rows are spread over threads in blocks of 20 (identical values);
// progress(k, M) after each block; false cancels (false returned).
bool kerneldens(TarrayDD& grd, std::int32_t M, std::int32_t N, const Input& in,
                const base::ProgressCallback& progress = {});

struct PlotOptions {
    bool data = false, labels = false, hulls = false, contours = false, crop = false;
};
// What the plot needs of the selection.
struct Look {
    StringList rownames; // entry j - 1 for point j
    TarrayI groups;      // [1..arrM]
    std::int32_t ngroups = 0;
    TarrayCol colours;    // [1..arrM]
    TarrayE hullx, hully; // convex hull of the points
};
// Fills the empty graph g: image (cropped to the hull by node), contours,
// dots, labels, hulls, colour scale and the region's ranges.
void columnsPlot(graph::grcontext& g, const TarrayDD& grd, const Input& in, const Look& look, const PlotOptions& o);

// The grid's text cells, row k - 1 and column i - 1, 15 significant digits.
std::string cell(const TarrayDD& grd, std::int32_t c, std::int32_t r);

} // namespace geometry::kerneldens2d
