#pragma once
// Species packing: a Gaussian response a exp(-(x - u)^2 / (2 t^2)) of each
// taxon's abundance along one gradient, started from weighted averaging and
// refined by Levenberg-Marquardt least squares. Rows are sites; the first
// column is the gradient, each further column a taxon.

#include "base/arrays.h"

#include <cstdint>
#include <string>

namespace diversity::speciespack {

inline constexpr const char* kTwoColumns = "At least two columns required";

struct Result {
    static constexpr bool infallible = true;
    std::int32_t M = 0, N = 0; // rows, taxa
    TarrayE tvec;              // [1..M] gradient, MISSING kept
    double minx = 0.0, maxx = 0.0;
    TarrayE avec, bvec, cvec; // [1..N] maximum, optimum, tolerance (|t|)
    TarrayE r2vec;            // [1..N] R^2, NaN when the abundances do not vary
    std::vector<bool> valid;  // [1..N] false: no valid row or no positive abundance
};

// arr[1..M][1..cols], cols >= 2. A fit whose model value is not finite keeps
// its last accepted point; its message goes to the sink.
Result compute(const TarrayDD& arr, std::int32_t M, std::int32_t cols);

// The curve of taxon j at x.
double response(const Result& r, std::int32_t j, double x);

} // namespace diversity::speciespack
