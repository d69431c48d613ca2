#pragma once
// Periodicity in event times: for 500 trial periods the mean resultant
// length R of the events' phases (with an optional correction for the
// incomplete last cycle) and their mean phase, against the 95 % level of R
// from 1,000 simulated gamma renewal processes of the same size and span.

#include "base/arrays.h"
#include "base/progress.h"

#include <cstdint>
#include <functional>
#include <string>

namespace timeseries::eventperiodicity {

inline constexpr std::int32_t kPeriods = 500;
inline constexpr std::int32_t kSimulations = 1000;

struct Options {
    std::int32_t shape = 1; // gamma shape k of the simulated intervals: 1, 2 or 3
    bool wrap = true;       // weight the phases covered by one more cycle
};

// R and the mean phase (radians) of times x[0..n-1] (measured from the first
// event) at period p over the span T.
void resultant(const double* x, std::int32_t n, double p, double T, bool wrap, double& R, double& phase);

// One simulated series of n >= 2 times from 0 to T, the first at 0 and the
// last at T as the data's: for k = 1 the n - 2 between them uniforms times T,
// else cumulative sums of k-order gamma deviates scaled to end at T.
void simulate(std::int32_t n, double T, std::int32_t shape, const std::function<double()>& uniform,
              const std::function<double(std::int32_t)>& gamma, double* out);

struct Result {
    TarrayE period{0.0}; // [1..500]
    TarrayE R{0.0};
    TarrayE level{0.0}; // 95 % level
    TarrayE phase{0.0}; // mean phase as a time
    static constexpr bool infallible = true;
};

// "All event times are identical" when the span is 0; empty otherwise.
std::string check(const TarrayE& t, std::int32_t n);

// The spectrum of the sorted times t[1..n]; draws from the given sources in
// the documented order. Progress every 50 simulations; a cancel request
// throws base::Cancelled.
Result compute(const TarrayE& t, std::int32_t n, const Options& options, const std::function<double()>& uniform,
               const std::function<double(std::int32_t)>& gamma, const base::ProgressCallback& progress = {});

// With the shared generator.
Result compute(const TarrayE& t, std::int32_t n, const Options& options, const base::ProgressCallback& progress = {});

} // namespace timeseries::eventperiodicity
