#pragma once
// Orientations on the sphere: two angles per datum (trend and plunge, dip
// azimuth and dip, or strike and dip by the right-hand rule) turned into
// direction cosines, their mean direction and Bingham's test of uniformity,
// the lower-hemisphere stereonet (equal area or equal angle) with points or
// great circles, and the smoothed Kamb density grid with its contours.

#include "base/arrays.h"
#include "graph/core/grcontext.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace geometry::spherical {

enum class Format : std::int32_t { trendPlunge, dipAzimDip, strikeDip };

// optproj: 1 equal area (Schmidt), 2 equal angle (Wulff).
inline constexpr std::int32_t kEqualArea = 1;
inline constexpr std::int32_t kEqualAngle = 2;
// optsmooth: 1 inverse area, 2 inverse area squared, 3 exponential.
inline constexpr std::int32_t kInverseArea = 1;
inline constexpr std::int32_t kInverseAreaSquared = 2;
inline constexpr std::int32_t kExponential = 3;

// The fixed drawing options.
inline constexpr double optradius = 90.0;    // radius of the net in world units
inline constexpr std::int32_t optmethod = 2; // density by Kamb counting
inline constexpr double optsigma = 3.0;      // the Kamb parameter sigma
inline constexpr std::int32_t nGrid = 70;    // density grid nodes per side
inline constexpr double optminimum = 2.0;    // first contour level (standard deviations)
inline constexpr double optci = 2.0;         // contour interval (standard deviations)

// Trend and plunge in degrees (plunge positive downwards) of a datum given as
// the angles a and b in the format.
struct TrendPlunge {
    double trend = 0, plunge = 0;
};
TrendPlunge trendplunge(double a, double b, Format format);

// Direction cosines (east, north, up) of a trend and plunge in degrees.
std::array<double, 3> directioncosines(double trend, double plunge);

// Mean direction and the orientation matrix moments. Rows 1..k of a hold the
// colatitude and azimuth in radians in columns 1 and 2 and, with cond, a
// weight in column 3. p[2] receives the mean colatitude and p[3] the mean
// azimuth, t[1..6] the moments T11, T12, T13, T22, T23, T33 (sums over the
// sample divided by its size, or by the total weight). ifault is 1 when k < 1
// (nothing computed), else 0.
void sphstat(const TarrayDD& a, std::int32_t k, bool cond, TarrayE& p, TarrayE& t, std::int32_t& ifault);

// The direction (dcx, dcy, dcz) turned into the lower hemisphere and projected
// onto the unit disc; always true.
bool SphereProject2(double dcx, double dcy, double dcz, double& x, double& y, std::int32_t proj);
// Row pt of data (direction cosines) projected as SphereProject2.
bool SphereProject(const TarrayDD& data, std::int32_t pt, double& x, double& y, std::int32_t proj);
// The inverse: a point of the unit disc back to direction cosines (downwards
// inside the disc).
void SphereBProject(double x, double y, std::int32_t proj, double& dc0, double& dc1, double& dc2);

// The 61 points of a plane's great circle on a net of radius r: dip delta and
// turning angle psi in degrees. A vertical plane gives the straight line
// through the centre along its strike.
void greatcircle(double delta, double psi, std::int32_t proj, double r, TarrayE& x, TarrayE& y);

// Bingham's test of uniformity from the six moments of n directions.
struct Bingham {
    double S = 0;
    double Sstar = 0;
    double p = 1;
    bool pFromS = false; // p from S (n > 50 or S > 30), else from S*
};
Bingham binghamtest(const TarrayE& t, std::int32_t n);

struct Input {
    TarrayE vec1, vec2; // first and second angle of each complete pair, [1..n]
    TarrayI orgind;     // each pair's position within its column's span, [1..n]
    std::int32_t n = 0;
};

struct Options {
    Format format = Format::trendPlunge; // "Data format"
};

struct Result {
    std::int32_t n = 0;
    TarrayDD data;               // direction cosines (east, north, up), rows 0..n-1
    TarrayE trend, plunge;       // degrees, [1..n]
    double meancolat = 0;        // mean colatitude (radians)
    double meanazim = 0;         // mean azimuth (radians)
    double meanM = 0, meanL = 0; // the two numbers of the mean label, degrees
    TarrayE moments;             // T11, T12, T13, T22, T23, T33, [1..6]
    Bingham bingham;
    std::string meanLabel, sLabel, ssLabel, pLabel;
    std::string error;
};

Result compute(const Input& in, const Options& o);

// The Kamb density grid in standard deviations: value[i][j] at the disc point
// (-1 + i h, -1 + j h), h = 2 / (nGrid - 1), i along x and j along y.
struct KambGrid {
    TarrayDD value;
    double zMin = 0, zMax = 0;
    std::int32_t proj = 0, smooth = 0;
};
// data rows 0..n-1; the nodes are independent, so the rows of the grid may be
// spread over threads with identical values.
KambGrid GridKamb(const TarrayDD& data, std::int32_t n, double sigma, std::int32_t proj, std::int32_t smooth,
                  std::int32_t gridsize = nGrid);

// The crossing of level z on the edge from (x1, y1, z1) to (x2, y2, z2).
bool Interpolate(double x1, double y1, double z1, double x2, double y2, double z2, double level, double& x, double& y);
// Parameters t1 <= t2 of the crossings of the line P1 + t (P2 - P1) with the
// circle of radius r about the origin; false when it misses the circle.
bool LineCircleInt(double x1, double y1, double x2, double y2, double r, double& t1, double& t2);
// The segment clipped to the circle of radius r in place; false when nothing
// of it lies inside.
bool ClipLineCircle(double& x1, double& y1, double& x2, double& y2, double r);

struct Segment {
    double x1, y1, x2, y2;
};
// The contour segments at one level over the grid placed on (x1, y1)..(x2, y2),
// cell by cell, before clipping.
std::vector<Segment> contoursegments(const TarrayDD& grid, double x1, double y1, double x2, double y2, double level);

// What the plot shows besides the stored result.
struct PlotOptions {
    std::int32_t proj = kEqualArea;
    bool contours = false;
    bool densitymap = false;
    bool labels = false;
    bool mean = false;
    bool planes = false;
};

// The spreadsheet rows of the selection as the points show them, entry
// orgind[k] - 1 for datum k.
struct RowLook {
    StringList names, symbols;
    TarrayCol colours; // [1..]
};

// Fills the empty graph g with the net, the data, the mean and, given a grid,
// the density map and contours; sets the ranges +-1.25 r and the colour scale
// range. The caller clears the graph first and sets the scale and draws after.
void columnsPlot(graph::grcontext& g, const Result& r, const Input& in, const RowLook& look, const PlotOptions& o,
                 const KambGrid* grid);

} // namespace geometry::spherical
