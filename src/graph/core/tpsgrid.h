#pragma once
// The deformation grid of a thin-plate spline: a regular lattice over a
// source configuration of 2-D landmarks, bent by the spline that maps the
// source landmarks exactly onto the target ones, drawn as one quadrilateral
// Polygon per cell, optionally coloured by the local expansion factor.

#include "graph/core/grcontext.h"

#include <cstdint>

namespace graph {

// The thin-plate spline from n source landmarks (sx, sy) to the target ones
// (tx, ty), all 1-based: kernel U(r) = r^2 ln r, weights w[1..n] and the
// affine part c + ax x + ay y, per output coordinate. The source coordinates
// are centred on (ox, oy) and divided by `scale` before the system is built:
// the side conditions of the weights make the spline the same function in any
// such units, and unit-sized entries keep the system well conditioned for
// landmarks in pixels as well as in millimetres.
struct Ttpspline {
    std::int32_t n = 0;
    double ox = 0, oy = 0, scale = 1;
    TarrayE sx, sy;                  // source landmarks 1..n, normalised
    TarrayE wx, wy;                  // weights 1..n of the two output coordinates
    double cx = 0, axx = 0, ayx = 0; // x' = cx + axx u + ayx v + sum wx U, (u, v) normalised
    double cy = 0, axy = 0, ayy = 0; // y' = cy + axy u + ayy v + sum wy U
};

// The kernel U at squared distance q: r^2 ln r = q ln(q) / 2; 0 at q = 0.
double kernelsq(double q);

// Solves the (n + 3)-square system of the spline with gaussjordan. False,
// after the solver's message unless silent, when the system is singular (for
// example two coinciding source landmarks).
bool tpsfit(const TarrayE& sx, const TarrayE& sy, const TarrayE& tx, const TarrayE& ty, std::int32_t n,
            Ttpspline& spline, bool silent = false);
// The image of (x, y).
void tpsmap(const Ttpspline& s, double x, double y, double& mx, double& my);
// The absolute Jacobian determinant of the spline at (x, y).
double tpsexpansion(const Ttpspline& s, double x, double y);

// Appends (m - 1)^2 blue Polygons in layer 0, cell (i, j) through the mapped
// lattice nodes (i, j), (i+1, j), (i+1, j+1), (i, j+1) of the m x m lattice over
// xmin..xmax by ymin..ymax, i outer. With `expansion` each polygon is filled
// grey, colour-mapped by the expansion factor at the centre of its cell, and
// the graph's colour scale is set to the factors' range (over the centres of
// all m x m nodes' cells); without it only outlines are drawn and the colour
// scale is switched off. m < 2, fewer landmarks than n in a vector, or a
// singular system add nothing and leave the colour scale as it was.
void addtpsgrid(grcontext& g, const TarrayE& sx, const TarrayE& sy, const TarrayE& tx, const TarrayE& ty,
                std::int32_t n, bool expansion, double xmin, double ymin, double xmax, double ymax, std::int32_t m);

} // namespace graph
