#pragma once
// Circular correlation of paired angles in degrees: the mean direction of
// each column, the circular correlation coefficient R and the
// Jammalamadaka-Sengupta test of zero correlation. Axial data are doubled
// and the means halved.

#include "base/arrays.h"

#include <cstdint>
#include <string>

namespace geometry::circcorr {

struct Options {
    bool axial = false; // "Axial (orientations)"
};

struct Input {
    TarrayE vec1, vec2; // [1..N] the complete pairs in row order
    std::string name1, name2;
};

struct Result {
    std::string name1, name2;
    std::int32_t N = 0;
    double mean1 = 0.0, mean2 = 0.0; // degrees; NaN: no mean direction (the angles cancel)
    bool defined = true;             // false: R, T and p are "NA" (no spread about a mean)
    double R = 0.0, T = 0.0, p = 1.0;
    std::string error;
};

Result compute(const Input& input, const Options& options);
std::string report(const Result& r);

} // namespace geometry::circcorr
