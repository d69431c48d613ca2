#pragma once
// One sample of angles in degrees: mean direction with a parametric and a
// bootstrapped 95% interval, the von Mises concentration, Watson's U2 test
// for the von Mises distribution, and the uniformity tests of Rayleigh, Rao
// (table and Monte Carlo p) and chi-square. Axial data (orientations) are
// doubled for every computation and the mean halved.
//
// Random numbers: the bootstrap draws from the shared generator, then Rao's
// Monte Carlo replicates from the platform generator, each one unbroken
// stretch when the caller holds a RandomLease of both.

#include "base/arrays.h"
#include "base/progress.h"

#include <array>
#include <cstdint>
#include <string>

namespace geometry::circone {

inline constexpr std::int32_t kBootReplicates = 5000;
inline constexpr std::int32_t kRaoReplicates = 999;

// Rao's spacing table: upper-tail p of U for the sample sizes raospacingsizes
// (rows) and U = 45, 50, ..., 220 degrees (columns).
inline constexpr int kRaoRows = 43;
inline constexpr int kRaoCols = 36;
extern const std::array<std::int32_t, kRaoRows> raospacingsizes;
extern const double raospacingtable[kRaoRows][kRaoCols];
// Critical values of Watson's U2 for the von Mises distribution: rows
// kappa = watsonvmkappa, columns the upper-tail levels watsonvmlevels.
extern const std::array<double, 7> watsonvmkappa;
extern const std::array<double, 8> watsonvmlevels;
extern const double watsonvmtable[7][8];

struct Options {
    bool axial = false;      // "Axial (orientations)": the angles are undirected lines
    bool geographic = false; // "Geogr. convention": azimuths, clockwise from north
};

struct Result {
    std::int32_t n = 0;                     // present values
    TarrayE vec;                            // [1..n] the values converted to mathematical angles, 0..360 (axial 0..180)
    TarrayE vecd;                           // axial: [1..2n] both ends of every axis, 0..360; else empty
    TarrayI origrow;                        // [1..n] each value's position in the column
    double theta = 0.0;                     // mean direction in degrees, in the data's own convention
    double conflow = 0.0, confhigh = 0.0;   // parametric 95% limits (not wrapped)
    double bconflow = 0.0, bconfhigh = 0.0; // bootstrapped 95% limits
    double rbar = 0.0;                      // mean resultant length
    double kappa = 0.0;                     // von Mises concentration after the small-sample rule
    double kapparaw = 0.0;                  // the same before it
    double u2 = 0.0;                        // Watson's U2
    std::string u2class;                    // its p class as the report writes it
    double rayleighp = 1.0;
    double raoU = 0.0, raop = 1.0, raomcp = 1.0; // Rao's U, table p, Monte Carlo p
    double chi2 = 0.0, chi2df = 0.0, chi2p = 1.0;
    bool axial = false, geographic = false;
    std::string error; // non-empty: the message, and nothing else is valid
};

// values[1..n] in row order (no missing values), origrow[1..n] their positions.
Result compute(const TarrayE& values, const TarrayI& origrow, const Options& options,
               const base::ProgressCallback& progress = {});
std::string report(const Result& r);

// --- routines ----------------------------------------------------------------------------
// boot[1..kBootReplicates] := the sorted deviations, in degrees wrapped into
// half a turn (axial: a quarter), of the mean directions of bootstrap
// replicates of vec[1..n] (shared generator) from thetaorg.
void meanbootstrap(const TarrayE& vec, TarrayE& boot, std::int32_t n, double thetaorg, int factor,
                   const base::ProgressCallback& progress = {});
// p of Rayleigh's test for the mean resultant length r of n angles.
double rayleigh(double r, std::int32_t n);
// The von Mises distribution function from 0 to theta (radians), mean theta0,
// concentration kappa, by a 1000-step left Riemann sum of the density.
double vonmises_cdf(double theta, double theta0, double kappa);
// I1(x) / I0(x), x > 0.
double A(double x);
double fx(double x, double r, double n);
// Root of fx(., r, n) on [x1, x2] by at most 100 halvings; 0 when not bracketed.
double rtbis(double x1, double x2, double xacc, double r, double n);
// The mean direction atan2(S, C) of sums of sines S and cosines C, in [0, 2 pi).
double meandirection(double S, double C);
// aX - aY floor(aX / aY).
double fmod(double aX, double aY);
// Chi-square of bins[1..nbins] against ebins[1..nbins], df = nbins - knstrn.
// An expected count <= 0 shows "error in CHSONE - bad expected number".
void chsone(const TarrayE& bins, const TarrayE& ebins, std::int32_t nbins, std::int32_t knstrn, double& df,
            double& chsq, double& prob);
inline constexpr const char* kBadExpected = "error in CHSONE - bad expected number";

// Rao's U (degrees) of r[1..n] sorted ascending, n >= 2.
double raospacingU(const TarrayE& r, std::int32_t n);
// The table p of U for a sample of n.
double raotablep(std::int32_t n, double U);
// The Monte Carlo p of U from `replicates` uniform samples of n (platform generator).
double raomontecarlo(std::int32_t n, double U, std::int32_t replicates, const base::ProgressCallback& progress = {});
// Watson's critical values for kappa, interpolated between the rows of the table.
std::array<double, 8> watsoncritical(double kappa);
// The p class of U2 ("&lt;0.005" .. ">0.5").
std::string watsonclass(double u2, double kappa);

} // namespace geometry::circone
