#pragma once
// The continuous wavelet transform of an evenly spaced series (Morlet, Paul
// or derivative-of-Gaussian mother wavelet), scale by scale as a product in
// the Fourier domain, in units of samples: the smallest scale 2 samples, 16
// scales an octave. With the cone of influence and the 5 % significance level
// of the power against a red-noise background.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"

#include <cstdint>
#include <string>

namespace timeseries::wavelet {

inline constexpr std::int32_t kMinValues = 32;
inline constexpr std::int32_t kMaxValues = 65535;
inline constexpr double kScaleStep = 0.0625; // dj: 1/16 octave

// The four bases of the window: 0 Morlet (k0 6), 1 Paul (m 4), 2 DOG (m 2),
// 3 DOG (m 6), as mother (0 Morlet, 1 Paul, 2 DOG) and parameter.
void basis(std::int32_t item, std::int32_t& mother, double& param);

// J = trunc(16 log2(n / 2)) - 16.
std::int32_t scaleCount(std::int32_t n);
// Four times the largest power of two not above n.
std::int32_t padLength(std::int32_t n);

// n! as a real, 1 for n < 1.
double factoril(std::int32_t n);

// The mother wavelet's Fourier transform at scale scale1 over kwave[1..nk]
// into daughter[1..nk] (real), with the Fourier period of that scale and the
// cone factor.
void waveFunction(std::int32_t nk, double dt, std::int32_t mother, double param, double scale1, const TarrayE& kwave,
                  double& period1, double& coi1, TarrayE& daughter);

struct Transform {
    TarrayDD wavere; // [1..n][1..jtot]
    TarrayDD waveim;
    TarrayE scale{0.0};  // [1..jtot]
    TarrayE period{0.0}; // [1..jtot]
    TarrayE coi{0.0};    // [1..n]
};

// The transform of y[1..n] padded to npad, scales s0 2^((j - 1) dj): the
// coefficients W with daughters of unit energy, so that the power |W|^2 of
// white noise has the series' variance as its mean at every scale.
// Progress per scale; a cancel request throws base::Cancelled.
Transform transform(const TarrayE& y, std::int32_t n, double dt, std::int32_t mother, double param, double s0,
                    double dj, std::int32_t jtot, std::int32_t npad, const base::ProgressCallback& progress = {});

struct Significance {
    TarrayE signif{0.0}; // [1..jtot] power at the level
    TarrayE dof{0.0};
    TarrayE fftTheor{0.0}; // red-noise spectrum per scale
    double ymean = 0.0;
    double variance = 0.0; // divisor n
    double cdelta = -1.0;
    double psi0 = -1.0;
};

// The significance level siglvl of the power per scale against an AR(1)
// background with coefficient lag1 (the chi-square test of each scale).
Significance significance(const TarrayE& y, std::int32_t n, double dt, std::int32_t mother, double param,
                          std::int32_t jtot, const TarrayE& period, double lag1, double siglvl);

// The AR(1) coefficient of the red-noise background.
inline constexpr base::RealOption kLag{.name = "Lag", .min = 0.0, .max = 1.0, .maxOpen = true, .initial = 0.0};
// The time between samples: the unit of the times and scales shown.
inline constexpr base::RealOption kInterval{.name = "Sample interval", .min = 0.0, .minOpen = true, .initial = 1.0};

struct Options {
    std::int32_t basis = 0; // item of the basis list
    bool power = true;      // the power, else the real part
    double lag = 0.0;       // kLag
    double interval = 1.0;  // kInterval; the transform itself is in samples
};

struct Result {
    std::string error; // the series' refusal (check) or an option's; nothing else set
    double lag = 0.0;
    double interval = 1.0;
    std::int32_t n = 0;
    std::int32_t nscale = 0; // J
    bool power = true;
    TarrayE scale{0.0};
    TarrayE period{0.0};
    TarrayE coi{0.0};
    TarrayE signif{0.0};
    TarrayDD all;    // [1..n][1..J], scale s at column J - s + 1: power or real part
    TarrayDD allsig; // [1..J][1..n], power / signif: above 1 inside the 5 % contour
};

// "At most 65535 values can be transformed" beyond the limit; empty otherwise.
std::string check(std::int32_t n);

// The window's analysis of vec[1..n].
Result compute(const TarrayE& vec, std::int32_t n, const Options& options, const base::ProgressCallback& progress = {});

} // namespace timeseries::wavelet
