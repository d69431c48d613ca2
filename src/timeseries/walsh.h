#pragma once
// The power spectrum of a binary series in the Walsh (square-wave) basis: the
// values mapped to -1 and +1, the Walsh-Hadamard transform in sequency order,
// and the power of each pair of Walsh functions of one sequency.

#include "base/arrays.h"

#include <cstdint>
#include <string>
#include <vector>

namespace timeseries::walsh {

// The sign of the Walsh function of sequency index w at time t in [0, 1):
// the product of the Rademacher waves (-1)^floor(2^c t) over the set bits
// c - 1 of w's Gray code. True for +1.
bool walsh(std::uint32_t w, double t);

// The value a sample v contributes: trunc(2 v - 1), toward zero.
std::int64_t mapValue(double v);

// The transform by its definition, sum over j of (+-) x[j] with the sign of
// walsh(i, j / a), for i = 0..a-1; O(a^2 log a), kept as a reference.
std::vector<std::int64_t> directTransform(const std::vector<std::int64_t>& x);

// The same integers by a fast Walsh-Hadamard transform put in sequency
// order, O(a log a). x.size() is a power of two.
std::vector<std::int64_t> fastTransform(std::vector<std::int64_t> x);

struct Result {
    std::int32_t a = 0;    // transform length
    std::int32_t h = 0;    // a / 2
    TarrayE xaxis{0.0};    // [1..h+1] sequency
    TarrayE sequency{0.0}; // [1..h+1] power
    std::int32_t peak = 0; // row of the largest power among rows 2..h+1
    double peakSequency = 0.0;
    double peakPower = 0.0;
    static constexpr bool infallible = true;
};

inline constexpr const char* kTooLarge = "Values too large for the Walsh transform";

// kTooLarge when a mapped value times the transform length could overflow
// the transform's 64-bit sums; empty otherwise.
std::string check(const std::vector<double>& values);

// The spectrum of the values (at least 4), padded with zeros to a power of two.
Result compute(const std::vector<double>& values);

} // namespace timeseries::walsh
