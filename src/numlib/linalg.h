#pragma once
// Singular value decomposition, least-squares back-substitution, Gauss-Jordan
// inversion, LU decomposition and the pseudo-inverse.
//
// All arrays are 1-based: an m x n matrix is (m + 1) x (n + 1), used from
// [1..m][1..n]. Error flags are only ever set to 1; callers clear them first.

#include "base/arrays.h"
#include "base/progress.h"

namespace numlib {

inline constexpr const char* kSvdNotConverged = "SVD did not converge";
inline constexpr const char* kGaussSingular = "Error in Gauss - singular matrix";
inline constexpr const char* kGaussIllConditioned = "Error in Gauss - ill conditioned matrix";

// A = U diag(w) V' by Householder bidiagonalisation and implicit-shift QR
// (m < n allowed). a (m x n) is replaced by U; w[1..n] (length n + 1) receives
// the singular values, >= 0 and unsorted; v ((n + 1) x (n + 1)) receives V.
// w and v are allocated by the caller. When a singular value has not split
// off after 99 QR steps, err = 1, "SVD did not converge" goes to the message
// sink unless silent, and a, w, v are left part-way. pump (empty: off) runs
// once per column in each of the first three stages and once per singular
// value in the last.
void svdecomp(TarrayDD& a, int m, int n, TarrayE& w, TarrayDD& v, int& err, const base::PumpCallback& pump,
              bool silent);

// svdecomp without U: the same w and v, bit for bit, in less time when U is
// not needed; a is left holding intermediate values. Without pump.
void svdvalues(TarrayDD& a, int m, int n, TarrayE& w, TarrayDD& v, int& err, bool silent);

// svdecomp on the TarrayEE / TarrayE types, without pump.
void svdecompext(TarrayEE& a, int m, int n, TarrayE& w, TarrayEE& v, int& err, bool silent);

// x[1..n] = V diag(1/w) U' b, where a singular value exactly 0 contributes
// nothing. x is allocated by the caller; mp is not used; np (>= n) sizes the
// scratch vector.
void svbacksub(const TarrayDD& u, const TarrayE& w, const TarrayDD& v, int m, int n, int mp, int np, const TarrayE& b,
               TarrayE& x);

// svbacksub on the TarrayEE / TarrayE types.
void svbacksubext(const TarrayEE& u, const TarrayE& w, const TarrayEE& v, int m, int n, int mp, int np,
                  const TarrayE& b, TarrayE& x);

// Gauss-Jordan elimination with full pivoting: a (n x n) is replaced by its
// inverse and the m columns of b (n x m) by the solutions of a x = b.
// On failure err = 1 and a, b are left part-way:
//   "Error in Gauss - singular matrix" when a pass finds no usable pivot
//   (e.g. NaN entries);
//   "Error in Gauss - ill conditioned matrix" when a pivot is not larger than
//   10 n eps times the largest |element| of the input.
// The messages go to the message sink unless silent. pump (empty: off) runs
// once per pivot pass; it may throw to end the work.
void gaussjordan(TarrayDD& a, int n, TarrayDD& b, int m, int& err, bool silent, const base::PumpCallback& pump = {});

// Crout LU decomposition with partial pivoting and implicit row scaling of the
// row-permuted a (L below the diagonal with unit diagonal, U on and above).
// indx (length n + 1, allocated by the caller) records the row exchanged with
// row j; d = +1 or -1 for an even or odd number of exchanges. An exact zero
// pivot is replaced by 1e-20. Returns false, with a unchanged, when a row of
// a is entirely zero.
bool ludecomp(TarrayDD& a, int n, TarrayI& indx, double& d);

// Solves A x = b for the LU decomposition of ludecomp in a (1-based, n x n)
// with its row exchanges indx; b[1..n] is replaced by x.
void lubksb(const TarrayDD& a, int n, const TarrayI& indx, TarrayE& b);

// Moore-Penrose pseudo-inverse V diag(1/w) U' of the n x n matrix a. Singular
// values w[j] <= n eps max(w) count as zero; rank receives the number kept.
// ainv is set to (n + 1) x (n + 1); a is replaced by U. Returns false, with
// ainv empty, when the decomposition did not converge (no message).
bool pseudoinverse(TarrayDD& a, int n, TarrayDD& ainv, int& rank);

} // namespace numlib
