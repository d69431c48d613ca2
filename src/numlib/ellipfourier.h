#pragma once
// Elliptic Fourier analysis of closed outlines: steps and centroid of the
// outline, the coefficients of its arc-length Fourier series, their
// normalisation for size, rotation and starting point, and the reconstruction
// of outline points from coefficients.
//
// An outline is n points (x[i], y[i]), i = 1..n, taken as closed. For nh
// harmonics the coefficient vectors a, b, c, d have nh + 1 elements and
// x(t) = A0 + sum_k (a[k] cos(2 pi k t / T) + b[k] sin(2 pi k t / T)),
// y(t) = C0 + sum_k (c[k] cos(...) + d[k] sin(...)), t the arc length from
// the first point and T the perimeter.

#include "base/arrays.h"

#include <cstdint>

namespace numlib {

inline constexpr const char* kConsecutivePointsIdentical = "Consecutive points identical - can not compute";

// Steps dx[i] = x[i + 1] - x[i], dy[i] likewise (the last back to point 1),
// centroid (cx, cy) of the n points and the first point (x1, y1). dx and dy
// are resized to n + 1 if shorter.
void outlinedeltas(std::int32_t n, const TarrayE& x, const TarrayE& y, TarrayE& dx, TarrayE& dy, double& cx, double& cy,
                   double& x1, double& y1);

// Coefficients a, b, c, d of harmonics 1..nh of the outline with steps
// dx[1..n], dy[1..n], the constants A0 = x0 + mean of x(t) - x(0) and C0
// likewise (x0, y0: callers pass the first point relative to the centroid),
// the perimeter T, and per step its length dt and direction dxdt, dydt. All
// vectors are allocated by the caller. The published constant 6.283185 stands
// for 2 pi (and its half for pi) in the phases and the divisor. specimen is
// not used. err = 0 on success; a step of length 0 sends "Consecutive points
// identical - can not compute" to the message sink and sets err = 1, leaving
// the coefficients unwritten; n < 1 sets err = 1 without a message.
void efacoefficients(std::int32_t specimen, std::int32_t n, const TarrayE& dx, const TarrayE& dy, std::int32_t nh,
                     double x0, double y0, TarrayE& a, TarrayE& b, TarrayE& c, TarrayE& d, double& A0, double& C0,
                     double& T, TarrayE& dxdt, TarrayE& dydt, TarrayE& dt, std::int32_t& err);

// Normalises the coefficients of harmonics 1..nh and the constants: for size
// (sizeflag, by the first harmonic's semi-major axis), rotation (rotationflag,
// that axis along x) and starting point (startflag, the phase theta of that
// axis). Flags are 0 for off. Returns the scale, rotation psi and phase theta
// used (1, 0, 0 where off; a zero size counts as 1).
void efanormalize(std::int32_t nh, TarrayE& a, TarrayE& b, TarrayE& c, TarrayE& d, std::int32_t sizeflag,
                  std::int32_t rotationflag, std::int32_t startflag, double& scale, double& psi, double& theta,
                  double& A0, double& C0);

// The n points x[1..n], y[1..n] (allocated by the caller) of the outline with
// harmonics 1..nh, at equal steps 2 pi / n of the phase from 0.
void efainverse(std::int32_t nh, const TarrayE& a, const TarrayE& b, const TarrayE& c, const TarrayE& d, double A0,
                double C0, std::int32_t n, TarrayE& x, TarrayE& y);

} // namespace numlib
