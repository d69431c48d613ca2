#pragma once
// Plain products of 1-based matrices. Each entry is summed from 0 in index
// order, so a routine that calls these gets what its own loop gave.

#include "base/arrays.h"

namespace numlib {

// a (n x k) times b (k x m): n x m.
TarrayDD matmul(const TarrayDD& a, const TarrayDD& b, int n, int k, int m);

// a (n x k) times the transpose of b (m x k): n x m.
TarrayDD timestransposed(const TarrayDD& a, const TarrayDD& b, int n, int m, int k);

// The cross products x'x of the columns of x (n x p): p x p.
TarrayDD crossproducts(const TarrayDD& x, int n, int p);

} // namespace numlib
