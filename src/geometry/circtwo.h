#pragma once
// Two samples of angles in degrees: size, mean direction and resultant length
// of each, the Watson-Williams test for equal mean directions (pooled von
// Mises concentration) and the Mardia-Watson-Wheeler uniform-scores test for
// equal distributions. Axial data are doubled and the means halved.

#include "base/arrays.h"

#include <cstdint>
#include <string>

namespace geometry::circtwo {

struct Options {
    bool axial = false; // "Axial (orientations)"
};

struct Input {
    TarrayE vec1, vec2; // [1..n1], [1..n2], present values in row order
    std::string name1, name2;
};

struct Result {
    std::string name1, name2;
    std::int32_t n1 = 0, n2 = 0;
    double mean1 = 0.0, mean2 = 0.0; // degrees (axial: 0..180)
    double R1 = 0.0, R2 = 0.0;       // resultant lengths (sums)
    double kappa = 0.0;              // pooled concentration after the small-sample rule
    double R = 0.0;                  // overall resultant length
    bool Fdefined = true;            // false: F and its p are "NA" (a division by zero)
    double F = 0.0, Fp = 1.0;
    double W = 0.0, Wp = 1.0; // Mardia-Watson-Wheeler
    std::string error;
};

Result compute(const Input& input, const Options& options);
std::string report(const Result& r);

} // namespace geometry::circtwo
