#pragma once
// The multitaper spectrum of an evenly spaced series: the high-resolution or
// adaptive estimate from Slepian tapers, the harmonic F test for lines, a
// red-noise background (an AR(1) spectrum fitted to the median-smoothed
// spectrum in log space) with chi-square multipliers, and the spectrum with
// its significant lines reshaped: their band replaced by the level around it,
// and their power gathered into a Rayleigh-width window.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"

#include <array>
#include <cstdint>
#include <string>

namespace timeseries::multitaper2 {

inline constexpr std::int32_t kMaxValues = 50000;

// The tapers with 1-based access.
struct Tapers {
    TarrayDD ta;         // ta[i][k]: taper k at sample i, root-mean-square 1
    TarrayE el{0.0};     // el[1..K]: concentration values
    TarrayE tapsum{0.0}; // tapsum[1..K]: taper sums
};

// K tapers of length n for time-bandwidth product nw. Throws
// numlib::NumericError for a taper that was not found.
Tapers taper2(std::int32_t n, std::int32_t k, double nw);

// The time between samples.
inline constexpr base::RealOption kInterval{.name = "Sample interval", .min = 0.0, .minOpen = true, .initial = 1.0};

struct Options {
    std::int32_t tapers = 5; // K: 3 (with NW 2) or 5 (with NW 3)
    bool adaptive = true;    // adaptive weighting, else the high-resolution estimate
    double dt = 1.0;         // kInterval
    std::int32_t iper = 3;   // line-test level 1..6: 50, 90, 95, 99, 99.5, 99.9 %
};

struct Result {
    std::string error;             // the series' refusal (check); nothing else set
    std::int32_t nf0 = 0;          // M, number of frequencies from 0
    double df = 0.0;               // frequency step
    std::int32_t fftLength = 0;    // L
    TarrayE specraw0{0.0};         // [1..M] the spectrum
    TarrayE specmed0{0.0};         // [1..M] median-smoothed
    TarrayE specresh0{0.0};        // [1..M] lines reshaped to their surroundings
    TarrayE harmonic0{0.0};        // [1..M] line power in a Rayleigh window
    TarrayE specback0{0.0};        // [1..M] fitted AR(1) background
    TarrayE ftest{0.0};            // [1..M] harmonic F
    std::array<double, 5> conf{};  // [1..4] chi-square multipliers for 50, 90, 95, 99 %
    std::array<double, 7> fconf{}; // [1..6] F critical values for the six levels
    std::int32_t nbnd = 0;         // full bandwidth in frequency steps
    std::int32_t rayleigh = 0;     // Rayleigh resolution in frequency steps
    double whiteraw = 0.0;         // mean raw spectrum
    double whiterob = 0.0;         // mean median-smoothed spectrum
    double rhoraw = 0.0;           // lag-one coefficient of the series
    double rhorob = 0.0;           // lag-one coefficient of the background
    double tauraw = 0.0;           // -dt / ln(rhoraw), 1e16 when rhoraw <= 0
    double taurob = 0.0;           // -dt / ln(rhorob), 1e16 when rhorob <= 0
};

// The FFT length: the smallest power of two not below n, at least 1024.
std::int32_t fftLength(std::int32_t n);

// The time-bandwidth product that goes with K tapers.
double bandwidthProduct(std::int32_t tapers);

// Median of s[j - h .. j + h] clipped to 1..m for each j = 1..m (the lower
// middle value for an even count); s and the result 1-based. A sorted window
// slides along, so each step costs one search and one shift of the window.
TarrayE medianSmooth(const TarrayE& s, std::int32_t m, std::int32_t h);

// The lag-one coefficient r of the AR(1) spectrum
// white (1 - r^2) / (1 - 2 r cos w_j + r^2), w_j = 3.1415926 (f0 + (j - 1) df) / fny,
// closest to specmed[1..m] in squared log difference, over r = 0, 0.001, ...,
// 0.998 (ties keep the smaller r); `fallback` when no misfit is below 1e30.
double fitRho(const TarrayE& specmed, std::int32_t m, double white, double f0, double df, double fny, double fallback);

// That AR(1) spectrum for rho at f0 + (j - 1) df, j = 1..m, with full-precision pi.
TarrayE background(double white, double rho, std::int32_t m, double f0, double df, double fny);

// Refusals of a series of n values with this many tapers ("At most 50000
// values can be analysed", "Too few values for this number of tapers" when
// n < K or the half bandwidth passes the Nyquist frequency, "Zero variance in
// column"); empty when it can be analysed.
std::string check(const std::vector<double>& values, std::int32_t tapers);

// The estimator on the n values with the frequency range 0 .. Nyquist and the
// median smoother fsmooth wide (frequency units). Throws
// numlib::NumericError for a failed taper.
Result spec(const std::vector<double>& values, const Options& options, double fsmooth,
            const base::ProgressCallback& progress = {});

// The window's computation: the series' check and the interval's, fsmooth
// from the options, then spec.
Result compute(const std::vector<double>& values, const Options& options, const base::ProgressCallback& progress = {});

} // namespace timeseries::multitaper2
