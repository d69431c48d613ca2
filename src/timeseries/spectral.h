#pragma once
// The Lomb periodogram of a series with unevenly spaced times: the normalised
// power at 8n frequencies up to twice the mean Nyquist frequency, the highest
// peak below 0.49 of that limit, its false-alarm probability and the powers at
// which that probability is 0.01 and 0.05.

#include "base/arrays.h"
#include "base/progress.h"
#include "timeseries/series.h"

#include <cstdint>
#include <string>

namespace timeseries::spectral {

inline constexpr double kOfac = 8.0;  // oversampling factor of the window
inline constexpr double kHifac = 2.0; // highest frequency / mean Nyquist frequency

struct Result {
    TarrayE px{0.0};       // frequencies [1..nout]
    TarrayE py{0.0};       // normalised power [1..nout]
    std::int32_t nout = 0; // number of frequencies
    std::int32_t jmax = 0; // index of the peak (0 when no frequency qualifies)
    double prob = 0.0;     // false-alarm probability of the peak
    double sig001 = 0.0;   // power with false-alarm probability 0.01
    double sig005 = 0.0;   // power with false-alarm probability 0.05
    static constexpr bool infallible = true;
};

// The probability that noise gives a peak of power `peak` among `effm`
// independent frequencies: effm e^-peak, or 1 - (1 - e^-peak)^effm when that
// exceeds 0.01.
double falseAlarm(double peak, double effm);

// Mean removed, sorted by time, least-squares line removed. Refuses
// ("All time values are identical", "Zero variance in column") pairs the
// spectrum is undefined for; empty when they are usable.
std::string prepare(series::Pairs& pairs);

// The estimator on x[1..n] (times) and y[1..n] (values). Progress every 100
// frequencies; a cancel request throws base::Cancelled.
Result period(const TarrayE& x, const TarrayE& y, std::int32_t n, double ofac, double hifac,
              const base::ProgressCallback& progress = {});

} // namespace timeseries::spectral
