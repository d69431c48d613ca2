#pragma once
// Tests on a set of event times: the Laplace test for a trend in event
// density and the Exp test (the M statistic of the waiting times) for a
// Poisson process, each with its normal p and a Monte Carlo p from simulated
// Poisson processes.

#include "base/arrays.h"
#include "base/progress.h"

#include <cstdint>
#include <functional>
#include <string>

namespace timeseries::pointevents {

inline constexpr std::int32_t kReplicates = 9999;

struct Statistics {
    double tau = 0.0; // mean waiting time
    double m = 0.0;   // M statistic
    double expectedM = 0.0;
    double sdM = 0.0;
    double z = 0.0;
    double pPoisson = 0.0;
    double span = 0.0; // T, the window extended by tau / 2 at both ends
    double u = 0.0;
    double pTrend = 0.0;
};

struct Result {
    Statistics stats;
    double monteCarloTrend = 0.0;
    double monteCarloPoisson = 0.0;
    static constexpr bool infallible = true;
};

// Refusals of the sorted times ("At least 2 event times required", "All event
// times are identical"); empty when they can be tested.
std::string check(const std::vector<double>& t);

// The statistics of the sorted times.
Statistics statistics(const std::vector<double>& t);

// The two Monte Carlo p values from 9999 sets of n times u T drawn with
// `uniform` and sorted, each set's Z and U computed as the data's are (its
// own mean waiting time and window) and compared with the observed ones.
void monteCarlo(const Statistics& stats, std::int32_t n, const std::function<double()>& uniform, Result& result,
                const base::ProgressCallback& progress = {});

// Both tests on the sorted times with the shared generator.
Result compute(const std::vector<double>& t, const base::ProgressCallback& progress = {});

std::string report(const Result& result);

} // namespace timeseries::pointevents
