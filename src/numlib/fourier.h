#pragma once
// Radix-2 complex fast Fourier transforms (in place, bit reversal then
// Danielson-Lanczos passes with the twiddle factors from a trigonometric
// recurrence) and the removal of a least-squares straight line.

#include "base/arrays.h"

#include <cstdint>

namespace numlib {

// Transform of the n complex values held 0-based and interleaved in data
// (real part of value k at 2k, imaginary at 2k + 1; data has at least 2n
// elements). forward: X[k] = 1/(2n) sum_j x[j] e^(+2 pi i jk/n); otherwise
// X[k] = 2 sum_j x[j] e^(-2 pi i jk/n), so that forward then inverse returns
// the input. n must be a power of two (asserted in debug builds only).
void fftcomplex(TarrayE& data, std::int32_t n, bool forward);

// Unscaled transform of the n complex values held 1-based and interleaved in
// data (value k at 2k - 1 and 2k, k = 1..n; element 0 unused):
// X[k] = sum_j x[j] e^(isign 2 pi i (j - 1)(k - 1)/n), isign = +1 or -1.
// n must be a power of two (asserted in debug builds only).
void ffthangle(TarrayE& data, std::int32_t n, std::int32_t isign);

// Subtracts from y[1..n] its least-squares straight line on x[1..n]. The
// missing value is not recognised. All x equal throws NumericError ("Invalid
// floating point operation"), y unchanged.
void detrendlinear(const TarrayE& x, TarrayE& y, std::int32_t n);

} // namespace numlib
