#pragma once
// Hangle Fourier analysis of closed outlines: the tangent-angle function of a
// smooth curve laid through an outline's vertices, sampled at NFFT points
// equally spaced along its arc length, its Fourier coefficients with an
// optional starting-point normalisation on one harmonic, and the outline
// rebuilt from a number of harmonics. Coefficient k + 1 is harmonic k.
//
// Arrays are 1-based. Messages go to the message sink.

#include "base/arrays.h"

#include <cstdint>
#include <string>
#include <vector>

namespace geometry::hangle {

inline constexpr std::int32_t NFFT = 1024;
inline constexpr std::int32_t NCOEFF = 25; // coefficients 3..NCOEFF kept: harmonics 2..24

inline constexpr const char* kDuplicate = "Warning: Have discarded duplicate of point";
inline constexpr const char* kExceeded = "Warning: Angle between segments exceeds 90 degrees, row ";
inline constexpr const char* kNotSimple = "Error: Approach will fail as this is not a simple loop";
inline constexpr const char* kKeptStart =
    "Warning: Have kept initial starting point because coefficient to be used is zero";
inline constexpr const char* kArgZero = "FAILED: NEED TO CATER FOR THE CASE ARG=0";
inline constexpr const char* kNotConverged = "Shape reconstruction did not converge";

// The five-point Gauss-Lobatto rule on [0, 1]: POS[1..5], W[1..5].
struct Quadrature {
    double POS[6] = {};
    double W[6] = {};
};
Quadrature quadrature();

// The warnings shown at most once per computation.
struct Flags {
    bool duplicatewarning = false;
    bool exceededwarning = false;
};

// The angle function of one outline and what leads to it.
struct AngleFunction {
    std::int32_t N = 0, NM = 0;                        // vertices with the closing copy, distinct vertices
    std::int32_t passes = 0;                           // smoothing passes made
    TarrayE XVAL, YVAL, DSVAL, AMEAN, AVAL, DDA, SVAL; // [1..N]
    TarrayE AOUT;                                      // [1..NFFT]
    std::int32_t K0 = 0;                               // winding number
};

// The distinct vertices an outline keeps once repeated points are dropped
// (a point equal to its predecessor, a last point equal to the first).
std::int32_t distinctPoints(const std::vector<double>& values);

// The angle function of the outline x1, y1, x2, ... in `values`, smoothed
// with at least NADJ passes when NADJ > 0; rowname goes into the angle
// warning.
AngleFunction SUBFIT(const std::vector<double>& values, const std::string& rowname, std::int32_t NADJ,
                     std::int32_t nfft, const Quadrature& q, Flags& flags);
// NADJ smoothing passes over the closed polygon of NM distinct vertices
// (vertex N the copy of vertex 1); XADJ, YADJ scratch of the same length.
void SUBADJ(std::int32_t NADJ, std::int32_t NM, std::int32_t N, TarrayE& XVAL, TarrayE& YVAL, TarrayE& XADJ,
            TarrayE& YADJ);
// The curve piece of one segment: DDA so that it ends on its chord, DS the
// chord length replaced by the piece's arc length.
void FITSPL(double A0, double A1, double AMEAN, double& DDA, double& DS, const Quadrature& q);
// A piece at fraction T of its arc length: tangent direction A and position.
void GETSPL(double T, double& A, double& X, double& Y, double X0, double Y0, double A0, double A1, double AMEAN,
            double DDA, double DS, const Quadrature& q);
// The Fourier coefficients of AOUT less a circle's steady turning,
// DOUTre/DOUTim [1..nfft] (DEQV [1..2 nfft] interleaved), normalised on
// harmonic |INDEX| when INDEX != 0.
void SUBPOS(std::int32_t INDEX, std::int32_t ncoeff, std::int32_t nfft, const TarrayE& AOUT, TarrayE& DOUTre,
            TarrayE& DOUTim, TarrayE& DEQV);
// (cre + i cim)^expo.
void complexpow(double cre, double cim, std::int32_t expo, double& outre, double& outim);

// Harmonics 2..24 of one outline (entry k: harmonic k + 1, k = 1..23).
struct Coefficients {
    TarrayE re, im;
    std::int32_t K0 = 0;
};
Coefficients coefficients(const std::vector<double>& values, const std::string& rowname, std::int32_t NADJ,
                          std::int32_t INDEX, const Quadrature& q, Flags& flags);

// The closed outline of harmonics 2..e + 1 of re, im (entries 1..23): 1025
// points x, y [1..NFFT + 1], centred, perimeter 2 pi; empty with error set
// when the closure fails.
struct Shape {
    std::string error;
    TarrayE x, y;
};
Shape reconstruct(const TarrayE& re, const TarrayE& im, std::int32_t e);

} // namespace geometry::hangle
