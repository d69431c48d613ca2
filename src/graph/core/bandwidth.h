#pragma once
// Default kernel density bandwidth of a sample (histogram kernel curves and the
// rose diagram's circular kernel curve).

#include "base/arrays.h"

namespace graph {

// 0.9 h0 n^(-1/5) for the n = length - 1 entries of the 1-based vector, with
// h0 the smaller of the sample standard deviation s and the quartile spread
// R = (x[floor(0.75 n + 1)] - x[floor(0.25 n + 1)]) / 1.34 of the sorted
// values; s when R is 0. Every entry counts (callers pass no missing values);
// 0 without entries.
double kdebandwidth(const TarrayE& values);

} // namespace graph
