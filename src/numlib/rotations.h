#pragma once
// Principal-axes rotations of 2-D and 3-D point sets, the convex hull of a
// scatter with its inside test, and the varimax rotation of loadings.
//
// Coordinates are 1-based vectors, point i being (x[i], y[i]) or
// (x[i], y[i], z[i]).

#include "base/arrays.h"

namespace numlib {

// Rotates the n points in place about the origin (the points are not centred)
// so that the first principal axis of their covariance (divisor n - 1) lies
// along +x. Points whose covariance is zero stay where they are (after the
// degeneracy message of jacobieigen). Throws NumericError "Invalid floating
// point operation" for n < 2.
void principalaxes2d(TarrayE& x, TarrayE& y, int n);

// Replaces each of the n points by its coordinates on the principal axes of
// the covariance matrix, largest eigenvalue first, about the origin. As
// principalaxes2d for zero covariance and n < 2.
void principalaxes3d(TarrayE& x, TarrayE& y, TarrayE& z, int n);

// True when (x0, y0) lies inside the counter-clockwise hull (hx, hy) or on its
// boundary; the vertex count is length(hx) - 1. An empty hull contains everything.
bool insidehull(double x0, double y0, const TarrayE& hx, const TarrayE& hy);

// Convex hull of the points 1..length(x) - 1 by gift wrapping, counter-clockwise
// from the lowest point (the first collected among equal y). Points with a
// missing coordinate and repeats are skipped. hx and hy are resized to the
// vertex count + 1; fewer than two distinct points are their own hull.
void convexhull(const TarrayE& x, const TarrayE& y, TarrayE& hx, TarrayE& hy);

// Varimax rotation (Kaiser row normalisation, pairwise planar rotations) of
// the n x k loadings a, k <= n. T ((k + 1) x (k + 1), allocated by the caller)
// receives the accumulated rotation, h[1..n] the communalities. The third
// argument is not used. Each pair turns by its exact varimax angle; sweeps go on
// until none turns a pair by more than 1e-12 rad (1000 at most). Throws NumericError
// "Invalid floating point operation", with a unchanged, when a row of a is
// all zero (or n = 0 with k >= 2).
void varimax(int k, int n, int unused, TarrayDD& a, TarrayDD& T, TarrayE& h);

} // namespace numlib
