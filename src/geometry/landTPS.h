#pragma once
// Thin-plate splines between two landmark configurations in the plane: the
// bending energy matrix, its principal warps with the partial warps of a
// deformation, the uniform and partial-warp scores of a set of specimens, and
// the principal strains at the landmarks. The spline itself is the graph's.
//
// Arrays are 1-based.

#include "base/arrays.h"
#include "graph/core/tpsgrid.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace geometry::landTPS {

// The bending energy matrix Be [1..k][1..k]: the upper-left k x k block of
// the inverted spline matrix L, built and inverted in the spline's normalised
// coordinates and scaled back by 1 / scale^2. false when L is singular (the
// solver's message shown).
bool bendingEnergy(const graph::Ttpspline& s, TarrayDD& Be);

// The principal warps: eigenvalues lambda[1..k] descending with unit
// eigenvectors gamma (columns). Partial warp j (1..k - 3) is column k - 2 - j.
// With three landmarks there is none: lambda is zero and gamma the identity,
// without an eigenanalysis of the zero matrix.
struct PrincipalWarps {
    TarrayE lambda;
    TarrayDD gamma;
};
PrincipalWarps principalWarps(const TarrayDD& Be, std::int32_t k);
std::int32_t warpColumn(std::int32_t k, std::int32_t j);

// The points of the from shape P moved by amplification s along partial warp
// j (0: the affine part of the spline s) of the deformation onto (tx, ty).
void partialWarp(const graph::Ttpspline& spline, const PrincipalWarps& warps, const TarrayE& fx, const TarrayE& fy,
                 const TarrayE& tx, const TarrayE& ty, std::int32_t k, std::int32_t j, double s, TarrayE& rx,
                 TarrayE& ry);

// fxx at the angle phi: sum (cos phi fx + sin phi fy)(-sin phi fx + cos phi fy).
double fxx(double phi, const TarrayE& fx, const TarrayE& fy, std::int32_t n);
// Bisection for a root of fxx between x1 and x2 to xacc (0 when the ends do
// not bracket one), at most 100 halvings.
double rtbis(double x1, double x2, double xacc, const TarrayE& fx, const TarrayE& fy, std::int32_t n);
// The angle that makes x' the major axis of the from shape: a root of fxx in
// closed form, 1/2 atan2(2 sum fx fy, sum fx^2 - sum fy^2).
double uniformAngle(const TarrayE& fx, const TarrayE& fy, std::int32_t n);

// The warp scores of specimens arr[1..M] (x1, y1, x2, ... over 2k columns):
// [1..M][1..2k - 4], pair 0 (columns 1, 2) the centred uniform scores, pair
// j >= 1 (columns 2j + 1, 2j + 2) the x and y scores on partial warp j.
TarrayDD warpscores(const TarrayDD& arr, std::int32_t M, const TarrayE& fx, const TarrayE& fy, std::int32_t k,
                    const PrincipalWarps& warps);

// The principal strains at from-shape landmark (px, py): w1 >= w2 with their
// directions (u1x, u1y), (u2x, u2y); false when the decomposition fails.
struct Strains {
    double w1 = 0, w2 = 0;
    double u1x = 0, u1y = 0, u2x = 0, u2y = 0;
};
bool principalStrains(const graph::Ttpspline& spline, double px, double py, Strains& out);

// The grid's world rectangle before its extension.
struct Frame {
    double xstart = 0, xend = 0, ystart = 0, yend = 0;
};
// The bounding box of two configurations of k landmarks.
Frame boundingBox(const TarrayE& ax, const TarrayE& ay, const TarrayE& bx, const TarrayE& by, std::int32_t k);

// The k landmarks of row `row` (1-based) of `arr`, or their mean over the
// `rows` rows for row 0.
void shapeOf(const TarrayDD& arr, std::int32_t rows, std::int32_t k, int row, TarrayE& x, TarrayE& y);

// The spline from shape `from` (0: the mean) to row `to`, with its bending
// energy and principal warps; none when the solve fails (the solver's
// message shown). From the mean shape, also the frame that later drawings
// keep.
struct ShapeFit {
    std::optional<graph::Ttpspline> spline;
    TarrayDD Be;
    PrincipalWarps warps;
    std::optional<Frame> frame;
    // A failed solve is a fit without a spline, drawn as such.
    static constexpr bool infallible = true;
};
ShapeFit fitShapes(const TarrayDD& arr, std::int32_t rows, std::int32_t k, int from, int to);

struct DrawOptions {
    bool vectors = true;
    bool grid = true;
    bool expansion = false;
    bool links = true;
    bool strains = false;
    bool extendx = false; // margins of half the width instead of a quarter
    bool extendy = false;
    std::int32_t gridlines = 20;
};

// One deformation plot from (fx, fy) to (tx, ty), k landmarks: the target
// dots, the N x N lattice over the extended frame mapped by the spline as
// (N - 1)^2 cells (expansion factors |det J| at the half-cell-shifted nodes,
// range over all N x N, the colour scale on exactly with grid and factors),
// the links at the targets, the principal strains (with `strains`) and the
// vectors; then both axes autoscaled with rounding. Without a spline
// (`spline` null: the solver failed) only dots, links and vectors.
void drawDeformation(graph::grcontext& g, const graph::Ttpspline* spline, const TarrayE& fx, const TarrayE& fy,
                     const TarrayE& tx, const TarrayE& ty, std::int32_t k, const std::vector<std::vector<int>>& links,
                     const Frame& frame, const DrawOptions& options);

} // namespace geometry::landTPS
