#pragma once
// Spatial interpolation of z values at scattered points onto a square grid of
// nodes: a least-squares trend plane is removed, the residuals are
// interpolated by inverse distance weighting, a thin-plate spline, a
// multiquadric or ordinary kriging (semivariogram.h), and the plane is added
// back at each node. Optional leave-one-out cross-validation of the points.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "geometry/kerneldens2d.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace geometry::gridding {

inline constexpr const char* kThreeColumns = "Three columns required (x, y, z)";
inline constexpr const char* kFourRows = "At least 4 rows must be selected";
inline constexpr const char* kNoSemivariogram = "Semivariogram not specified";
// What the cross-validation table shows of a grid computed without it.
inline constexpr const char* kNotAvailable = "N/A";
// The trend plane's system is singular.
inline constexpr const char* kPointsOnALine =
    "All points lie at one place or on one straight line: gridding needs points spread over an area";
// A spline or kriging system is singular and two points share their x and y.
inline constexpr const char* kPointsAtOnePlace =
    "Two or more points lie at the same place (same x and y): merge them or choose Inverse distance";

enum class Algorithm : std::int32_t { inverse, spline, multiquadric, kriging };

// The square of side 1.05 times the larger extent of the points, centred on
// their bounding box (shared with the kernel density map).
using kerneldens2d::boundgridding;
using Region = kerneldens2d::Region;

// The complete rows of the selection as points.
struct Points {
    TarrayE arrx, arry; // [1..arrM]
    TarrayE arrz;       // residuals from the trend plane once trendplane ran
    TarrayE arrzorg;    // z as read
    std::int32_t arrM = 0;
    StringList names; // entry k - 1: the sheet row name of point k
};

// The rows of the first three columns with x, y and z present, each keeping
// its row's name; error is kThreeColumns or kFourRows (nothing else set).
struct Read {
    Points points;
    std::string error;
};
Read readpoints(const numlib::Tmyarray& arr);

// z = b0 + b1 x + b2 y.
struct Trend {
    double b0 = 0, b1 = 0, b2 = 0;
    double at(double x, double y) const { return b0 + b1 * x + b2 * y; }
};
// Least-squares plane from the normal equations solved by gaussjordan; on a
// singular or ill-conditioned system the error is kPointsOnALine (nothing
// goes to the message sink), else arrz becomes z minus the plane.
struct Plane {
    Trend trend;
    std::string error;
};
Plane trendplane(Points& p);

// Node (i, j), row 1 at the top, outer nodes on the edges of the square.
inline double nodex(const Region& r, std::int32_t j, std::int32_t N)
{
    return r.minx + (j - 1) * (r.maxx - r.minx) / (N - 1);
}
inline double nodey(const Region& r, std::int32_t i, std::int32_t M)
{
    return r.miny + (M - i) * (r.maxy - r.miny) / (M - 1);
}

// The semivariogram model kriging uses (semivariogram.h).
struct Model {
    std::int32_t model = -1; // 0 spherical, 1 exponential, 2 Gaussian, 3 cubic; -1 none
    double nugget = 0, scale = 0, range = 1;
};

struct Input {
    Points points; // residuals in arrz
    Region region; // the gridded square
    Algorithm algorithm = Algorithm::inverse;
    std::int32_t neighbours = 0; // inverse distance: 0 = nearest point, else the k nearest (k <= arrM)
    Model model;                 // kriging
};

// The grid's rows and columns of nodes, and the inverse distance
// neighbourhood (at most the number of points: see neighbourhood).
inline constexpr base::WholeOption kRows{.name = "Rows", .min = 2, .max = 2000, .initial = 100};
inline constexpr base::WholeOption kColumns{.name = "Columns", .min = 2, .max = 2000, .initial = 100};
inline constexpr base::WholeOption kNeighbourhood{.name = "Neighbourhood", .min = 0, .max = 1000000, .initial = 0};
// The neighbourhood of arrM points: 0 to arrM.
base::WholeOption neighbourhood(std::int32_t arrM);
// What the Settings page gives a grid.
struct Settings {
    std::int32_t rows = 100, columns = 100;
    std::int32_t neighbours = 0;
    bool crossval = false;
};

// row(i) for i = 1..M, blocks of rows spread over threads; progress(i, M)
// after each block, false when cancelled.
bool gridrows(std::int32_t M, const base::ProgressCallback& progress, const std::function<void(std::int32_t)>& row);

// Inverse distance weighting on grd[1..M][1..N] (sized here): weights 1/d
// over the k nearest points; a node on a point, or k = 0, takes the nearest
// point's residual. Rows run on several threads (identical values);
// progress per block of rows, false when cancelled.
bool movingaverage(TarrayDD& grd, std::int32_t M, std::int32_t N, const Input& in,
                   const base::ProgressCallback& progress = {});
// The estimate of point leavout from the others: at most arrM - 1
// neighbours, 0 meaning the nearest.
double movingaverage_jack(std::int32_t leavout, const Input& in);

// The radial functions: r^2 ln r (0 at 0) and r.
double phi(Algorithm a, double r);
// Thin-plate spline or multiquadric on coordinates divided by 1000, the
// (n + 3)-square system solved by gaussjordan. false on a singular system
// (message to the sink) or when cancelled (grd then empty).
bool gridspline(TarrayDD& grd, std::int32_t M, std::int32_t N, const Input& in,
                const base::ProgressCallback& progress = {});
// Point leavout from a refit of the other n - 1 points; none on a singular system.
std::optional<double> gridspline_jack(std::int32_t leavout, const Input& in);
// Every point's leave-one-out estimate from the one (n + 3) inverse:
// r_k - c_k / Ainv[k][k] with c the weights (Rippa's identity); none on a
// singular system.
std::optional<TarrayE> gridspline_jackall(const Input& in);

// The whole computation of one grid: its error is kPointsAtOnePlace for a
// singular or ill-conditioned spline or kriging system when two points share
// a place, else the solver's text (nothing goes to the message sink). A
// cancelled run throws base::Cancelled.
struct Result {
    TarrayDD grd;                    // [1..M][1..N] values, trend added at each node
    TarrayDD varians;                // kriging standard errors (0 otherwise)
    std::optional<TarrayE> arrzjack; // cross-validation estimates with the trend, when asked
    Input input;
    Trend trend;
    std::string error;
};
Result computegrid(const Input& in, const Trend& trend, std::int32_t M, std::int32_t N, bool crossval,
                   const base::ProgressCallback& progress = {});

// The Plot tab.
struct PlotOptions {
    bool data = false, labels = false, contours = false, crop = false;
    bool stderror = false; // the map shows varians
};
struct Look {
    StringList names;     // entry k - 1 for point k
    TarrayE hullx, hully; // convex hull of the points
};
void columnsPlot(graph::grcontext& g, const Result& r, const Look& look, const PlotOptions& o);

// The Numbers table, (N + 1) columns x (M + 1) rows: node x in row 0, node y in
// column 0, values (or standard errors) with 15 digits, "0" outside the hull
// when cropped.
std::string numberscell(const Result& r, const Look& look, bool stderror, bool crop, std::int32_t c, std::int32_t row);

// The Cross validation table: a header row, then per point its name, x, y,
// z as read, the estimate and the difference (15 digits); and the mean
// squared difference (5 digits). Without estimates (a grid computed without
// the cross-validation) the estimates, differences and mean read "N/A".
std::vector<StringList> crossvaltable(const Points& p, const std::optional<TarrayE>& arrzjack);
std::string meansquarederror(const Points& p, const std::optional<TarrayE>& arrzjack);

} // namespace geometry::gridding
