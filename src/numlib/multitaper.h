#pragma once
// Thomson's multitaper spectrum of one evenly sampled data window: the
// discrete prolate spheroidal (Slepian) tapers from their tridiagonal
// eigenproblem, solved by bisection and inverse iteration on O(n) storage,
// and the spectrum from the tapered real Fourier transforms, combined by the
// high-resolution average or by Thomson's adaptive weighting, with the
// degrees of freedom and the harmonic F statistic at every frequency.
//
// Layouts: the data window, the tapers (taper j at j n .. j n + n - 1), the
// taper sums and the per-taper spectra (taper j at offset j nf) are 0-based;
// lam is 1-based (lam[j] for taper j - 1); the results spec, dof and fstat are
// 1-based (nf = klen / 2 + 1 values from frequency 0 to the Nyquist frequency).
// A division without a finite result (a failed taper, a data window of zero
// variance, a zero residual in the F statistic) throws NumericError.

#include "base/arrays.h"

#include <cstdint>

namespace numlib {

inline constexpr const char* kHiresSqrtProblem = "sqrt problem in hires";
inline constexpr const char* kIndexError = "Error in index";

// The k tapers of length n with time-bandwidth product nw (half bandwidth
// W = nw / n cycles per sample), each of root-mean-square 1, into tapers
// (k n + 1 values); the asymptotic concentration values into lam[1..k]; the
// taper sums (over the root-mean-square before scaling) into tapsum[0..k-1].
// All three are allocated by the caller. Returns true. When inverse iteration
// misses a taper with the eigenvalues bisected to 1e-13, they are bisected to
// the precision of doubles and the tapers found again; a taper still not
// found (all zeros) throws NumericError.
bool slepiantapers(std::int32_t n, std::int32_t k, TarrayE& lam, double nw, TarrayE& tapers, TarrayE& tapsum);

// The spectrum of data[0..n-1] with the k tapers from slepiantapers, the data
// padded with zeros to klen (a power of two, klen >= n). kind 1: the
// high-resolution estimate with dof = k - 1; kind 2: the adaptive estimate
// with its degrees of freedom; both with the harmonic F statistic, written to
// spec, dof, fstat [1..nf] (allocated by the caller). Any other kind computes
// the per-taper spectra and writes nothing. inorm scales the amplitudes: 1 by
// n, 2 by 1/dt, 3 by sqrt(n), otherwise 1. nw is not used.
void multitaperspec(const TarrayE& data, std::int32_t n, std::int32_t kind, std::int32_t k, double nw,
                    std::int32_t inorm, double dt, TarrayE& spec, TarrayE& dof, TarrayE& fstat, const TarrayE& lam,
                    const TarrayE& tapers, const TarrayE& tapsum, std::int32_t klen);

// Thomson's adaptive weighting of the k eigenspectra (k nf values) at each of
// the nf frequencies: at most 20 passes, stopping at a relative change below
// 3e-4. result[f] = the estimate times variance, weights[f + j nf] = the weight
// of taper j, dof[f] = 2 (sum of squared weights) / (first weight)^2 (all
// 0-based, allocated by the caller). With k = 1 the first estimate is the one
// eigenspectrum.
void adaptiveweights(const TarrayE& eigenspec, TarrayE& weights, const TarrayE& lam, std::int32_t k, std::int32_t nf,
                     TarrayE& result, TarrayE& dof, double variance);

// The high-resolution estimate: result[f] = sqrt(sum over j of eigenspec[f +
// j nf] / (lam[j + 1] k)) (0-based, allocated by the caller). A sum that is
// not positive stays unrooted, and "sqrt problem in hires" goes to the sink,
// once per call.
void hiresspec(const TarrayE& eigenspec, const TarrayE& lam, std::int32_t k, std::int32_t nf, TarrayE& result);

// Thomson's harmonic F statistic for a line component at each frequency from
// the tapered transforms' real and imaginary parts (k nf values each) and the
// taper sums; result[0..nf-1] allocated by the caller.
void harmonicftest(const TarrayE& re, const TarrayE& im, std::int32_t nf, std::int32_t k, TarrayE& result,
                   const TarrayE& tapsum);

// input[0..n-1] padded with zeros to klen, replaced by its real FFT in
// output[0..klen-1] (klen + 1 values allocated by the caller): output[0] the
// value at frequency 0, output[1] the real value at the Nyquist frequency,
// output[2i] and output[2i + 1] the real and imaginary parts at frequency i.
// The transform is sum_j x_j e^(+2 pi i j f / klen), unscaled.
void fftrealpadded(const TarrayE& input, std::int32_t n, std::int32_t klen, TarrayE& output);

// Real FFT of data[1..klen] in place through a complex FFT of half the length
// (sign 1), or its inverse (any other sign), which returns the input times
// klen / 2. klen is a power of two, at least 4.
void fftreal(TarrayE& data, std::int32_t klen, std::int32_t sign);

// Unscaled complex FFT of the n complex values held 1-based and interleaved
// in data (value k at 2k - 1 and 2k): sum_j x_j e^(sign 2 pi i (j-1)(k-1) / n).
void fftinplace(TarrayE& data, std::int32_t n, std::int32_t sign);

// Sets v[first .. last - 1] to 0.
void zerorange(TarrayE& v, std::int32_t first, std::int32_t last);

// Eigenvalues m11 .. m11 + mm - 1 (counted from the smallest) of the
// symmetric tridiagonal matrix of order n with diagonal d[1..n], off-diagonal
// e[2..n] (e[i] joins rows i - 1 and i) and its squares e2[2..n], by
// bisection on Sturm-sequence counts. eps1 is the absolute tolerance (<= 0:
// the machine precision times the largest Gerschgorin bound). Off-diagonal
// elements below 1.25e-15 (|d[i]| + |d[i - 1]|) are set to 0 in e and e2,
// splitting the matrix; w[1..mm] receives the eigenvalues in ascending order
// and ind[1..mm] the 1-based submatrix of each (both allocated by the caller).
// ierr = 3n + 1 (3n + 2) when the lower (upper) end of the index range falls
// inside a multiple eigenvalue that cannot be separated, else 0.
void tridiagbisect(std::int32_t n, double eps1, const TarrayE& d, TarrayE& e, TarrayE& e2, std::int32_t m11,
                   std::int32_t mm, TarrayE& w, TarrayI& ind, std::int32_t& ierr);

// Eigenvectors of the same matrix for the mm eigenvalues w[1..mm] with their
// submatrices ind[1..mm], by inverse iteration: vectors of eigenvalues closer
// than 1e-3 times the submatrix norm are orthogonalised against each other;
// each vector has unit Euclidean length. A vector that has grown gets one
// further iteration, which takes out the rounding-level share of the other
// eigenvectors. Vector r (z[1..n][r], z allocated by the caller as
// (n + 1) x (mm + 1)) that has not grown after 5 iterations is set to zero and
// ierr to -r.
void tridiaginvit(std::int32_t n, const TarrayE& d, const TarrayE& e, const TarrayE& e2, std::int32_t mm,
                  const TarrayE& w, const TarrayI& ind, TarrayDD& z, std::int32_t& ierr);

} // namespace numlib
