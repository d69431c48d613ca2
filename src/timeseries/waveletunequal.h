#pragma once
// The weighted wavelet Z-transform of an unevenly sampled series: at each
// point of a grid of time steps and frequencies a constant, a cosine and a
// sine fitted with Gaussian weights centred on that time, and the Z statistic
// of the fitted oscillation.

#include "base/arrays.h"
#include "base/progress.h"
#include "numlib/records.h"

#include <cstdint>
#include <string>

namespace timeseries::waveletunequal {

inline constexpr std::int32_t kMinValues = 32;
inline constexpr double kDecay = 1.0 / 72.0; // dcon: exp(-dcon z^2)

struct Series {
    TarrayE t{0.0}; // times [1..n], ascending
    TarrayE x{0.0}; // values [1..n], detrended
    std::int32_t n = 0;
};

// The pairs of two columns in row order, sorted by time and detrended:
// "Two columns must be selected", "Columns must have equal number of data
// points", "At least 32 values must be given", "All time values are
// identical", "Zero variance in column" (values on a straight line, a
// constant among them); empty when usable.
std::string prepare(const numlib::Tcolumns& columns, Series& series);

// Time steps from t[1] by (t[n] - t[1]) / 400 up to t[n] (401, or 400 when
// rounding puts the last beyond t[n]), into tau[1..ntau]; the step.
TarrayE maketau(const TarrayE& t, std::int32_t n, double& dtstep);
// 1,001 frequencies from 1/T to 100/T.
TarrayE makefreq(const TarrayE& t, std::int32_t n);

// The weight of a point z radians from the centre.
double weight(double z);

// Z at time tau and angular frequency omega; nstart (1-based) moves past
// points too far before tau, as it may for every higher frequency.
double zstatistic(const Series& s, double tau, double omega, std::int32_t& nstart);

// The lowest frequency unaffected by the ends at each time step.
TarrayE cone(std::int32_t ntau, double dtstep);

struct Result {
    TarrayE tau{0.0};
    TarrayE freq{0.0};
    TarrayE coi{0.0};
    double dtstep = 0.0;
    std::int32_t ntau = 0;
    std::int32_t nfreq = 0;
    TarrayDD all; // [1..ntau][1..nfreq] Z
    static constexpr bool infallible = true;
};

// The whole map. Progress every 10 time steps; a cancel request throws
// base::Cancelled.
Result compute(const Series& s, const base::ProgressCallback& progress = {});

} // namespace timeseries::waveletunequal
