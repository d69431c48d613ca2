#pragma once
// Straight-line fits y = intercept + slope x of one or several x-y pairs by
// ordinary least squares, reduced major axis (RMA), major axis (MA), robust
// least trimmed squares and Prais-Winsten regression, with the slope's t test,
// the correlation and its permutation test, a case bootstrap of the line, the
// residual statistics (Breusch-Pagan, Durbin-Watson with its exact p), the
// ANOVA sums, the comparison of slopes between pairs and both plots.
//
// In the reports the slope is "a" and the intercept "b". A statistic that is
// not available is NaN (written "NA" or "Not available"). Random draws come
// from the shared generator: per pair the bootstrap, then the permutation test.

#include "base/arrays.h"
#include "base/progress.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"
#include "numlib/teststat.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace model::linmod {

enum class Method { OLS, RMA, MA, Robust, Prais };

// The titles of the methods in the reports, in the order of Method.
inline constexpr std::array<const char*, 5> kMethodTitles = {"Ordinary Least Squares Regression", "RMA Regression",
                                                             "MA regression", "Robust Regression",
                                                             "Prais-Winsten Regression"};

inline constexpr const char* kEvenColumns = "Need either one or an even number of columns";
inline constexpr const char* kEqualCounts = "x-y columns must have equal numbers of values";
inline constexpr const char* kCannotLog = "Cannot logplot zero or negative values";
inline constexpr const char* kZeroVarX = "Zero variance on X";
inline constexpr const char* kZeroVarY = "Zero variance on Y";
inline constexpr const char* kRegressionError = "Error in regression";
inline constexpr const char* kPraisNotInvertible = "Matrix not invertible - regression failed";
inline constexpr const char* kRhoNotBelowOne =
    "Autocorrelation estimate not below 1 in absolute value - regression failed";

inline constexpr std::int32_t kPermutations = 9999;
inline constexpr std::int32_t kBootReplicates = 1999;
inline constexpr std::int32_t kBootAttempts = 9999;
// The exact Durbin-Watson p is computed up to this many points.
inline constexpr std::int32_t kMaxDurbinExact = 400;
// Relative tolerance of "at least as extreme" in the permutation test.
using numlib::kExtremeTolerance;

// One x-y pair as selected: x and y over the cells 1..nall of the pair's
// columns, missing values kept (one column: x is the position 1..nall).
struct Pair {
    TarrayE x, y;
    std::string xname, yname; // column names ("" for the x of one column)
    std::string entry;        // the pair combos' entry
};

// The data of a run.
struct Input {
    bool oneColumn = false; // one selected column: x is the position
    std::vector<Pair> pairs;
    std::int32_t numrows = 0; // rows of the selection (grid rows)
    StringList rownames, rowsymbols;
    TarrayCol rowcolors;
};

// What the window's method buttons and checks say.
struct Options {
    Method method = Method::OLS; // the checked method button
    bool zeroIntercept = false;  // "Zero intercept": lines through the origin
    bool loglog = false;         // "Log-log": x and y replaced by their base-10 logarithms
};

// The selection checked and split into pairs.
struct Selection {
    numlib::TcolumnsP columns;
    Input input;
    std::string error; // non-empty: the message, and nothing else is set
};
// One column: the pair (position, value); an even number of columns: pairs
// (2i - 1, 2i) with equal cell counts.
Selection linmodpairs(numlib::TcolumnsP fetched);

// Moments of one pair as fitted, for the comparison of slopes.
struct Moments {
    std::int32_t n = 0;
    double s2x = 0.0, s2y = 0.0, sxy = 0.0; // variances and covariance, or uncentred sums / (n - 1) with zero intercept
    double sumx = 0.0, sumy = 0.0, sumxx = 0.0, sumyy = 0.0, sumxy = 0.0; // uncentred sums
};

// The results of one pair. Everything is NaN when not available; `fitted`
// is false when the pair was abandoned or its fit failed.
struct PairResult {
    bool fitted = false;
    std::int32_t n = 0;
    TarrayE x, y; // the points as fitted, 1..n
    double minx = NAN, maxx = NAN, meanx = NAN, meany = NAN;
    double sx = NAN, sxx = NAN, s2 = NAN;              // sd of x, sum of x^2, residual variance
    double A = NAN, B = NAN, seA = NAN, seB = NAN;     // intercept, slope and their errors
    double tB = NAN, pB = NAN;                         // slope test
    double alo = NAN, ahi = NAN, blo = NAN, bhi = NAN; // bootstrap limits
    bool bootOK = false;                               // the bootstrap band below is valid
    std::array<double, 22> bootlo{}, boothi{};         // band at the 21 x positions, used from 1
    double rho = NAN;                                  // Prais-Winsten autocorrelation
    double r = NAN, t = NAN, p = NAN;                  // correlation, its t and two-tailed p
    double ppermut = NAN;                              // permutation p of the correlation
    double SEE = NAN, durbin = NAN, durbinp = NAN, breusch = NAN, breuschp = NAN;
    double regSS = NAN, resSS = NAN, sumxy = NAN;
    Moments moments;
    bool momentsOK = false; // moments hold for the comparison of slopes
};

// The common slope of RMA or MA pairs.
struct CommonSlope {
    double b0 = 0.0, m = 0.0, chi2 = 0.0, p = 1.0;
    bool converged = false;
};
// The F test of equal OLS slopes.
struct EqualSlopes {
    double F = 0.0, p = 1.0;
};

struct Result {
    std::vector<PairResult> pairs;
    // The "Residuals" grid: 4 columns per pair, numrows + 1 rows, row 0 the headers.
    std::vector<std::vector<std::string>> grid; // [column][row]
    // "Compare regressions" over the pairs whose moments hold, when there are
    // two or more: RMA and MA the common slope, OLS without zero intercept the F test.
    std::optional<CommonSlope> commonSlope;
    std::optional<EqualSlopes> equalSlopes;
};

// Fits every pair: messages go to the message sink, a failed pair does not
// stop the others. A pair whose x or y lie beyond 2^250 (or all below 2^-250)
// in magnitude is fitted divided by powers of two (one for both with the
// major axis) and its results scaled back; a result beyond the range of a
// double is then NaN. Progress reports the bootstraps; cancelling throws
// base::Cancelled. `refit`, when given, replaces the method's bootstrap refit.
using Refit = std::function<bool(const TarrayE& x, const TarrayE& y, std::int32_t n, double& a, double& b)>;
Result compute(const Input& input, const Options& options, const base::ProgressCallback& progress = {},
               const Refit& refit = {});

// The ANOVA table of one pair.
struct Anova {
    double regSS = NAN, resSS = NAN, F = NAN, p = NAN;
    std::int32_t dfres = 0;
};
Anova anovatable(const PairResult& pair, bool zero);

// The reports of pair k (0-based) of a result.
std::string fillstats(const Input& input, const Options& options, const Result& result, int k);
std::string fillanova(const Input& input, const Options& options, const Result& result, int k);
std::string fillresidualstats(const Result& result, int k);

// --- Steps (public for the tests and the benchmark) --------------------------------------

struct Fit {
    double A = 0.0, B = 0.0, seA = 0.0, seB = 0.0;
    bool failed = false;
};
// One method's fit of x[1..n], y[1..n] (RMA and MA with their standard errors).
Fit olsfit(const TarrayE& x, const TarrayE& y, std::int32_t n, bool zero);
Fit rmafit(const TarrayE& x, const TarrayE& y, std::int32_t n, bool zero);
Fit mafit(const TarrayE& x, const TarrayE& y, std::int32_t n, bool zero);
// The robust fit (least trimmed squares by FAST-LTS, model/fastlts.h): intercept and slope only.
Fit fastlts(const TarrayE& x, const TarrayE& y, std::int32_t n, bool zero, bool quiet);
// Prais-Winsten regression of the points as a series with AR(1) errors: rho
// from the residuals' autoregression through the origin (0 when it cannot be
// fitted), the data transformed from x and y as given, refitted by
// generalised least squares until rho moves by at most 0.001, at most 10
// times. An estimate |rho| >= 1 fails the fit with its message.
Fit praiswinsten(const TarrayE& x, const TarrayE& y, std::int32_t n, bool zero, double& rho);
// The generalised least squares of the transformed pairs (xs, ys) with the
// transformed constant; x is the untransformed x, whose mean centres the design.
Fit praislinreg(const TarrayE& xs, const TarrayE& ys, const TarrayE& x, std::int32_t n, bool zero, double rho);

// The permutation test of the correlation: count of 9999 successive
// Fisher-Yates shuffles of y (in place) whose covariance c has
// c^2 >= c0^2 (1 - 1e-9); p = (count + 1) / 10000.
double permutationp(const TarrayE& x, TarrayE& y, std::int32_t n, const base::ProgressCallback& progress = {});

// The refit of `method` with the zero-intercept setting.
Refit methodrefit(Method method, bool zero);
struct Bootstrap {
    std::int32_t successes = 0;
    double alo = NAN, ahi = NAN, blo = NAN, bhi = NAN;
    std::array<double, 22> bandlo{}, bandhi{}; // used from 1
};
// 1999 successful case resamples within 9998 attempts, the basic limits
// reflected about the observed (obsa, obsb) and the band at 21 x positions
// from minx to maxx. With fewer successes the limits stay NaN.
Bootstrap bootstrap(const TarrayE& x, const TarrayE& y, std::int32_t n, double minx, double maxx, double obsa,
                    double obsb, const Refit& refit, const base::ProgressCallback& progress = {});
// A refit in two stages for the bootstrap on every core: the first runs on
// the calling thread, attempt after attempt, takes every random number the
// refit of that resample needs and returns the second, which makes (a, b) on
// any thread without drawing (false when the resample cannot be fitted).
using FitRest = std::function<bool(double& a, double& b)>;
using StagedRefit = std::function<FitRest(const TarrayE& x, const TarrayE& y, std::int32_t n)>;
// The refit of `method` in two stages: the robust fit's draws first, every
// other method wholly in the second stage.
StagedRefit stagedrefit(Method method, bool zero);
// bootstrap with the second stages of a block of attempts on every core: the
// limits, the band and the generators' states afterwards are those of the
// serial loop. A plain Refit (above) runs wholly in the first stage.
Bootstrap bootstrap(const TarrayE& x, const TarrayE& y, std::int32_t n, double minx, double maxx, double obsa,
                    double obsb, const StagedRefit& refit, const base::ProgressCallback& progress = {});

// Residual statistics of the line intercept + slope x.
struct ResidualStats {
    double SEE = NAN, breusch = NAN, breuschp = NAN, durbin = NAN, durbinp = NAN;
};
ResidualStats residualstats(const TarrayE& x, const TarrayE& y, std::int32_t n, double slope, double intercept,
                            bool zero);
// M D M for the least-squares design (1, x - mean x), or (x) with zero
// intercept: M = I - H, D the Durbin-Watson band matrix. O(n^2).
TarrayDD durbinmatrix(const TarrayE& x, std::int32_t n, bool zero);
// The exact p of d: the n - p largest eigenvalues of M D M passed to GRADSOL;
// NaN when the result is not a probability (lost to rounding at large n).
double durbinexactp(const TarrayE& x, std::int32_t n, bool zero, double d);
// Pan's procedure: P(sum A[i] u_i^2 < A[0] sum u_i^2 + C), u_i standard
// normal, i = 1..M, A[1..M] ordered; N terms.
double GRADSOL(const TarrayE& A, std::int32_t M, double C, std::int32_t N);

// The text of "Compare regressions" from the result's comparison of slopes.
std::string comparetext(const Result& result, const Options& options);
CommonSlope commonslope(const std::vector<Moments>& pairs, bool rma);
EqualSlopes equalslopes(const std::vector<Moments>& pairs);

// --- Plots --------------------------------------------------------------------------------

struct PlotOptions {
    bool confidence = false; // "95% regression"
    bool forecast = false;   // "95% forecast"
    bool bootconf = false;   // "95% bootstrap"
    bool labels = false;     // "Labels" on the plot tab
};
// Half-widths of the 95 % confidence and forecast bands at x.
double confidencehalf(const PairResult& p, bool zero, double x);
double forecasthalf(const PairResult& p, bool zero, double x);
// The regression plot into an emptied graph (scaled and ready to draw).
void regressionplot(graph::grcontext& g, const Input& input, const Options& options, const Result& result,
                    const PlotOptions& plot, int scheme);
struct ResidualPlot {
    bool histogram = false, normal = false, kernel = false, labels = false;
};
// The residual plot of pair k into an emptied graph; bins, start and end
// receive the histogram settings. Autoscaled with its zero line.
void residualplot(graph::grcontext& g, const Input& input, const Options& options, const Result& result, int k,
                  const ResidualPlot& plot, std::int32_t& bins, double& start, double& end);

} // namespace model::linmod
