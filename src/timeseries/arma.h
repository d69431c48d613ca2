#pragma once
// The exact Gaussian likelihood of a zero-mean ARMA(p, q) process by fast
// recursions, its minimisation by the Nelder-Mead simplex over parameters
// mapped to partial autocorrelations (so every model is stationary and
// invertible), and the innovations of a series under a model. Vectors are
// 1-based.
//
// The window's convention: w(t) + alpha(1) w(t-1) + ... = a(t) + beta(1) a(t-1) + ...
// The likelihood routines take P = -alpha and Q = -beta.
// Statuses: 0 success; -i the plain recursions from observation i on;
// 1..4 argument faults of wilson; 5 AR part not stationary; 8 prediction
// variance ratio collapsed; 9 no observations; in dtarma, 1 the evaluation
// limit was exceeded.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"

#include <climits>
#include <cstdint>
#include <string>

namespace timeseries::arma {

// Work vectors of the likelihood: entries 1..20.
inline constexpr std::size_t kWorkSize = 21;

// Partial autocorrelations alpha[1..p] to negated AR coefficients, in place.
void partar(TarrayE& alpha, std::int32_t p);

// Autocovariances acf[1..ma] (lags 0..ma-1, unit innovation variance) and the
// first MA-representation weights cvli[1..nq+1] of the model P = alpha[1..np],
// Q = beta[1..nq]; alph is work space of mxpq entries.
void wilson(const TarrayE& alpha, std::int32_t np, const TarrayE& beta, std::int32_t nq, TarrayE& acf, std::int32_t ma,
            TarrayE& cvli, std::int32_t mxpqp1, TarrayE& alph, std::int32_t mxpq, std::int32_t& ier);

// Innovations e[1..n] of y[1..n] scaled to a common variance, their sum of
// squares and the n-th root of the covariance determinant over the
// innovation variance.
void lkhood(const TarrayE& alpha, std::int32_t np, const TarrayE& beta, std::int32_t nq, const TarrayE& y, TarrayE& e,
            std::int32_t n, double& sumsq, double& fact, TarrayE& vw, TarrayE& vl, TarrayE& vk, double tol,
            std::int32_t& ier);

// -2 ln L concentrated over the innovation variance for parameters theta;
// alpha, beta receive the coefficients (window convention), rv sumsq / n.
double armalk(const TarrayE& theta, std::int32_t np, std::int32_t nq, std::int32_t n, const TarrayE& y, TarrayE& alpha,
              TarrayE& beta, TarrayE& e, TarrayE& vw, TarrayE& vl, TarrayE& vk, double& rv, std::int32_t& ier);

// Innovations of y[1..n] under alpha, beta (window convention, unchanged).
void myarmalk(std::int32_t np, std::int32_t nq, std::int32_t n, const TarrayE& y, TarrayE& alpha, TarrayE& beta,
              TarrayE& e, TarrayE& vw, TarrayE& vl, TarrayE& vk, std::int32_t& ier);

struct Fit {
    TarrayE theta{0.0}; // [1..np+nq] at the minimum
    TarrayE alpha{0.0}; // [1..np] window convention
    TarrayE beta{0.0};  // [1..nq]
    TarrayE e{0.0};     // [1..ny] innovations
    double rv = 0.0;    // innovation variance estimate
    double am2ll = 0.0; // -2 ln L at the minimum
    double vvar = 0.0;  // spread of the simplex values
    std::int32_t ier = 0;
    std::int64_t evaluations = 0;
};

// Minimises armalk from start for dat[1..ny] (np + nq between 1 and 20).
// Every output belongs to the reported minimum. Progress (evaluations of
// maxit) every 10 iterations; a cancel request throws base::Cancelled.
Fit dtarma(TarrayE start, double eps, std::int64_t maxit, const TarrayE& dat, std::int32_t ny, std::int32_t np,
           std::int32_t nq, const base::ProgressCallback& progress = {});

// The window's analysis: the fit on dat[first..last] minus its mean, the
// residuals of the whole series, and the intervention (a step or pulse
// through a first-order decay) regressed on the residuals.
inline constexpr base::WholeOption kAR{.name = "AR coeffs", .min = 0, .max = 9, .initial = 2};
inline constexpr base::WholeOption kMA{.name = "MA coeffs", .min = 0, .max = 9, .initial = 0};
// The analysed range's ends; the series' length bounds them further (check).
inline constexpr base::WholeOption kFirst{.name = "First N", .min = 1, .max = INT_MAX, .initial = 1};
inline constexpr base::WholeOption kLast{.name = "Last N", .min = 1, .max = INT_MAX, .initial = 1};

struct Options {
    std::int32_t p = 2;     // kAR
    std::int32_t q = 0;     // kMA
    std::int32_t first = 1; // analysed range
    std::int32_t last = 0;
    bool pulse = false; // the intervention model: a pulse, else a step
    bool operator==(const Options&) const = default;
};

// Why options can not be analysed on a series of n values (empty: they
// can): an order out of its range, a range of fewer than 4 values or outside
// the series ("Invalid value"), a range touching neither end, p = q = 0.
std::string check(std::int32_t n, const Options& options);

inline constexpr std::int32_t kDecaySteps = 1001;

struct Analysis {
    std::string error;         // the message to show, empty on success
    Options options;           // the options analysed
    bool intervention = false; // magnitude, its error and the decay valid
    std::int32_t p = 0, q = 0, n = 0;
    TarrayE alpha{0.0}, beta{0.0};
    double am2ll = 0.0;
    TarrayE e{0.0};         // [1..n] residuals of the whole series
    TarrayE indicator{0.0}; // [1..n], scaled by the magnitude when estimated
    TarrayE deltavec{0.0};  // [1..1001]
    TarrayE sevec{0.0};     // [1..1001], NaN where not computed or undefined
    double magnitude = 0.0;
    double stderror = 0.0; // NaN when n - s - 2 <= 0
    double delta = 0.0;
};

// dat[1..n] has no missing values; options that check refuses give its
// refusal. Progress over the fit and the decay passes.
Analysis analyse(const TarrayE& dat, std::int32_t n, const Options& options,
                 const base::ProgressCallback& progress = {});

} // namespace timeseries::arma
