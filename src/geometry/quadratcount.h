#pragma once
// Quadrat counts: Morisita's index of dispersion with its F test against a
// random pattern, a permutation test on the platform generator, the uniform
// and clumped indices and the standardized Morisita index.

#include "base/arrays.h"
#include "base/progress.h"

#include <cstdint>
#include <string>

namespace geometry::quadratcount {

inline constexpr const char* kAtLeastThree = "At least 3 values required";
inline constexpr std::int32_t kReplicates = 9999;
// The most individuals the permutation test spreads: each replicate draws
// once per individual, so a larger total would take hours.
inline constexpr double kMaxPermuted = 1e6;
inline constexpr const char* kTooManyToPermute = " (no permutation test beyond 1,000,000 individuals)";

struct Result {
    std::int32_t n = 0;    // present values (quadrats)
    double N = 0, Q = 0;   // sum and sum of squares
    bool defined = false;  // N > 1: the indices exist
    bool permuted = false; // the integer part of N is above 1 and at most kMaxPermuted: the permutation test exists
    double Id = 0, F = 0, prandom = 0, ppermut = 0, Mu = 0, Mc = 0, Ip = 0;
    std::string error; // a refusal of the counts
};

// The counts' refusal text ("At least 3 values required", "Negative values
// not supported") or empty; values [1..n] are the present counts.
std::string check(const TarrayE& values);

// Everything but the permutation test.
Result indices(const TarrayE& values);

// Adds the permutation test: `replicates` replicates, each spreading the
// integer part of N over the n quadrats by draws of the platform generator;
// progress every 100 replicates or million draws, false cancels (false
// returned).
bool permutation(Result& r, std::int32_t replicates = kReplicates, const base::ProgressCallback& progress = {});

// Id of n counts with sum N and sum of squares Q.
double morisita(double n, double N, double Q);

std::string report(const Result& r);

} // namespace geometry::quadratcount
