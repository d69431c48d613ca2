#pragma once
// Eigenvalues and eigenvectors of real symmetric matrices, and the sorts that
// put eigenvalues or singular values into descending order.
//
// All arrays are 1-based: an n x n matrix is (n + 1) x (n + 1), used from
// [1..n][1..n]. Eigenvectors are the columns of v (v[i][j] is component i of
// the vector of d[j]). The solvers do not sort their results.

#include "base/arrays.h"
#include "base/progress.h"

namespace numlib {

inline constexpr const char* kEigenNotConverged = "Eigenanalysis did not converge";
inline constexpr const char* kEigenDegenerate = "Degenerate input matrix for eigenanalysis - aborting";
inline constexpr const char* kJacobiNotConverged = "Jacobi did not converge";
inline constexpr int kEigenMaxIterations = 100000;

// Householder tridiagonalisation followed by QL iteration with implicit shifts.
// Reads only the diagonal and lower triangle of a and destroys it: on return
// row j of a is the eigenvector of d[j]. Sets the length of d to n + 1 and
// fills d[1..n] (unsorted). v must hold at least (n + 1) x (n + 1) elements;
// it receives v[i][j] = a[j][i]. iterations is 0 after success; when one
// eigenvalue has not split off after 100000 iterations (or the input holds a
// NaN) it is 100000, d holds the estimates so far and "Eigenanalysis did not
// converge" goes to the message sink unless silent. pump (empty: off) runs
// once per row of the reduction, per group of 32 rows of the accumulation,
// per eigenvalue of the iteration and per block of 64 columns the gathered
// rotations are applied to; it may throw to end the work.
void eigensym(TarrayDD& a, int n, TarrayE& d, TarrayDD& v, int& iterations, bool silent,
              const base::PumpCallback& pump = {});

// Cyclic Jacobi rotations. d (length >= n + 1) and v (>= (n + 1) x (n + 1))
// are allocated by the caller. Reads the diagonal and strict upper triangle of
// a and overwrites the strict upper triangle; the lower triangle is kept.
// rotations receives the number of plane rotations. A 1 x 1 matrix is solved
// directly. The zero matrix of order >= 2 reports "Degenerate input matrix for
// eigenanalysis - aborting" and gives d = 0, v = identity, rotations = 0.
// After 50 sweeps without convergence it reports "Jacobi did not converge"
// and returns its estimates. pump (empty: off) runs once per sweep.
void jacobieigen(TarrayDD& a, int n, TarrayE& d, TarrayDD& v, int& rotations, const base::PumpCallback& pump);

// Selection sort of d[1..n] into descending order, exchanging the columns of v
// (rows 1..n) with it; among equal largest values the last one wins.
void eigensort(TarrayE& d, TarrayDD& v, int n);

// As eigensort, exchanging the columns of first over rows 1..n and of second
// over rows 1..m.
void eigensort2(TarrayE& d, TarrayDD& first, TarrayDD& second, int n, int m);

// Shell sort (gaps 1, 4, 13, ...) of w[1..n] into descending order, moving the
// columns of u (rows 1..m) and v (rows 1..n) with it; equal values keep their
// order. Then negates column k of both u and v when more than (m + n) div 2 of
// its entries are negative.
void shellsorteigen(TarrayDD& u, TarrayDD& v, TarrayE& w, int m, int n);

} // namespace numlib
