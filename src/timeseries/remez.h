#pragma once
// Equiripple design of linear-phase FIR filters with even-symmetric impulse
// response: the exchange of extremal frequencies over a dense grid, with the
// barycentric form of the interpolating cosine polynomial. Arrays are 0-based.

#include <cstdint>
#include <vector>

namespace timeseries::remez {

inline constexpr std::int32_t kMaxPasses = 80;
inline constexpr std::int32_t kGridDensity = 16;

// The dense grid: frequency, desired value and weight per point.
struct Grid {
    std::vector<double> f, D, W;
    std::int32_t size() const { return static_cast<std::int32_t>(f.size()); }
};

// The current approximation at the r + 1 extremals: cosines x, values y and
// barycentric weights ad.
struct Approximation {
    std::vector<double> x, y, ad;
    double delta = 0.0;
};

// Number of cosine terms for numtaps taps.
std::int32_t cosineTerms(std::int32_t numtaps);

// Points lower, lower + d, ... with d = 0.5 / (16 r) per band, the band's last
// point moved to its upper edge; every band gets at least one point.
Grid createDenseGrid(std::int32_t r, const std::vector<double>& bands, const std::vector<double>& des,
                     const std::vector<double>& weight);

// Extremals evenly spread over the grid.
std::vector<std::int32_t> initialGuess(std::int32_t r, std::int32_t gridsize);

void calcParms(std::int32_t r, const std::vector<std::int32_t>& ext, const Grid& grid, Approximation& a);

// The interpolating polynomial at frequency freq.
double computeA(double freq, std::int32_t r, const Approximation& a);

void calcError(std::int32_t r, const Approximation& a, const Grid& grid, std::vector<double>& E);

// The new extremals from the local extrema of E; unchanged when fewer than
// r + 1 are found.
void search(std::int32_t r, std::vector<std::int32_t>& ext, const std::vector<double>& E);

// The spread of |E| at the extremals below 1e-4 of its largest.
bool remezconverged(std::int32_t r, const std::vector<std::int32_t>& ext, const std::vector<double>& E);

// h[0..N-1] from the amplitudes A[0..N div 2] of the zero-phase response.
void freqSample(std::int32_t N, const std::vector<double>& A, std::vector<double>& h);

struct Result {
    std::vector<double> h;     // numtaps coefficients
    bool filterfailed = false; // the pass limit was reached
    std::int32_t passes = 0;
    double delta = 0.0; // the weighted deviation of the last pass
    std::vector<std::int32_t> ext;
    std::vector<double> E; // weighted error on the grid of the last pass
    Grid grid;
};

// The filter of numtaps taps; bands holds 2 edges per band (cycles per
// sample, increasing within 0..0.5), des and weight one value per band.
// A pass whose deviation overflows ends the exchange as not converged with
// the extremals before it; taps that still come out non-finite are zeros.
Result remez(std::int32_t numtaps, const std::vector<double>& bands, const std::vector<double>& des,
             const std::vector<double>& weight);

} // namespace timeseries::remez
