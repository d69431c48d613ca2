#pragma once
// The runs test for randomness: runs of values above 0 and not above 0 in the
// series as given, about its mean, or in its successive differences, with the
// normal approximation and a Monte Carlo p from Bernoulli sequences with the
// observed share of the lower class.

#include "base/arrays.h"
#include "base/progress.h"

#include <cstdint>
#include <functional>
#include <string>

namespace timeseries::runs {

inline constexpr std::int32_t kMinValues = 10;
inline constexpr std::int32_t kReplicates = 9999;

enum class Preprocessing { None, Mean, Differences };

struct Counts {
    std::int32_t n = 0;  // values tested
    std::int32_t n1 = 0; // lower class (x <= 0)
    std::int32_t n2 = 0; // upper class (x > 0)
    std::int32_t runs = 0;
    double expected = 0.0;
    double variance = 0.0;
};

struct Result {
    Counts counts;
    bool defined = false; // variance above 0: Z and p exist
    double z = 0.0;
    double p = 0.0;
    double monteCarloP = 0.0;
    static constexpr bool infallible = true;
};

// The series to test from the N values: as given, less their mean, or their
// N - 1 differences, as x[1..n].
TarrayE preprocess(const std::vector<double>& values, Preprocessing how);

// Classes, runs, their expectation and variance of x[1..n].
Counts count(const TarrayE& x, std::int32_t n);

// (count + 1) / 10000 over 9999 sequences of n draws of `uniform` (lower
// class when <= n1 / n), counting those whose runs lie at least as far from
// the expectation as the observed ones. Progress per replicate block; a
// cancel request throws base::Cancelled.
double monteCarlo(const Counts& counts, const std::function<double()>& uniform,
                  const base::ProgressCallback& progress = {});

// The whole test on the values with the shared generator.
Result compute(const std::vector<double>& values, Preprocessing how, const base::ProgressCallback& progress = {});

std::string report(const Result& result);

} // namespace timeseries::runs
