#pragma once
// Least squares of several responses on a constant and some columns of a
// data matrix through the normal equations, the columns centred and scaled
// to unit length first so that columns far from zero stay well conditioned.
// Coefficients and their variance factors are given on the original scale.

#include "base/arrays.h"

#include <cstdint>
#include <vector>

namespace model::lsfit {

struct Fit {
    bool ok = false; // false: a constant column or a singular system
    std::int32_t n = 0, p = 0, m = 0;
    TarrayDD B;                 // [0..p][1..m]: row 0 the constants, row k column cols[k-1]
    std::vector<double> factor; // [0..p]: variance of B[k][i] = factor[k] * SSE_i / (n - p - 1)
    TarrayDD fitted, resid;     // [1..n][1..m]
    std::vector<double> sse;    // [1..m]
};

// Fits columns ycols of data (rows 1..n) on the columns xcols.
Fit fit(const TarrayDD& data, std::int32_t n, const std::vector<std::int32_t>& xcols,
        const std::vector<std::int32_t>& ycols);

// The determinant of a[1..m][1..m] by LU decomposition; false when the
// decomposition finds the matrix singular.
bool determinant(const TarrayDD& a, std::int32_t m, double& det);

} // namespace model::lsfit
