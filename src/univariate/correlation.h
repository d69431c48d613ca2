#pragma once
// The correlation window's computation: one statistic for every pair of the
// selected columns with its p value, the permutation p and, for the linear r,
// the Bayes factor; the table texts and the correlation plot. Qt-free.
//
// Data come as the selection matrix arr[1..M][1..N] (MISSING for empty cells).
// Pairs are visited as i = 2..N, j = 1..i-1 with column i as x and column j as
// y; entry [i][j] of each matrix is copied to [j][i]. The missing value in
// rvals marks a pair without a result ("NA").

#include "base/arrays.h"
#include "base/progress.h"
#include "numlib/windowtext.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace graph {
struct grcontext;
}

namespace univariate::correlation {

enum class Statistic { Linear, SpearmanD, SpearmanRs, Kendall, Polyserial, Partial, Phi, Tetrachoric };
inline constexpr std::array<const char*, 8> kStatisticNames = {
    "Linear r (Pearson)", "Spearman's D",   "Spearman's rs",       "Kendall's tau",
    "Polyserial rho",     "Partial linear", "Phi (compositional)", "Tetrachoric (binary)"};

enum class TableFormat { StatAndP, Statistic, P, Permutation, Bayes };
inline constexpr std::array<const char*, 5> kTableFormatNames = {"Statistic \\ p(uncorr)", "Statistic", "p(uncorr)",
                                                                 "Permutation p", "Bayes factor"};

enum class Significance { None, Crossed, Blank, Boxed };
inline constexpr std::array<const char*, 4> kSignificanceNames = {"None", "p>0.05 crossed", "p>0.05 blank",
                                                                  "p<0.05 boxed"};

inline constexpr const char* kTooFewRowsColumns = "At least 3 rows and 2 columns required";
inline constexpr const char* kTooManyMissing = "Some pair of columns contains too many missing values";
inline constexpr const char* kNotPositive = "All values must be positive (not 0)";
inline constexpr const char* kPolyserialTwoColumns = "Polyserial correlation supported for two columns only";
inline constexpr const char* kPolyserialTooFew = "The columns contain too few non-missing values";

inline constexpr int kPermutations = 9999;

// What the statistic controls say.
struct Options {
    Statistic statistic = Statistic::Linear; // "Correlation statistic"
    bool permutations = false;               // "Permutation p" is the table format: run the permutation tests
};

// The selection matrix arr[1..M][1..N] (MISSING for empty cells); the window
// refuses fewer than 3 rows or 2 columns before it computes.
struct Input {
    TarrayDD arr;
    int M = 0;
    int N = 0;
};

// The matrices of one computation, (N+1) x (N+1), used from index 1.
struct Result {
    std::string error; // the message of a failed check; nothing else is valid then
    int N = 0;
    TarrayDD rvals;     // statistic; MISSING: no result
    TarrayDD pvals;     // uncorrected p; 0 on the diagonal
    TarrayDD ppvals;    // permutation p; MISSING where none was computed
    TarrayDD bayesvals; // Bayes factor (linear r); MISSING where it cannot be formed or exceeds the reals
    TarrayDD lnbayes;   // its natural logarithm (MISSING as above), for factors beyond the reals
    bool haveperm = false;
    bool empty() const { return N == 0; }
};

// The matrices for the statistic of `options`. A check that fails sets
// error (kTooManyMissing, kNotPositive, kPolyserialTwoColumns,
// kPolyserialTooFew). Progress is reported in pairs done (in permutations
// when they run); a cancel through `progress` throws base::Cancelled.
// Permutations draw from the shared generator: the caller holds it for the
// whole run.
Result compute(const Input& input, const Options& options, const base::ProgressCallback& progress = {});

// The texts of pair (i, j), i > j: first the cell below the diagonal (column j
// of row i), then the one above it (column i of row j). General format with 5
// significant digits; "NA" where there is no value.
std::pair<std::string, std::string> paircells(const Result& m, int i, int j, TableFormat format, bool bonferroni);

// The table the window shows: the column names in row 0 and column 0, the
// diagonal blank, and the cells of every pair as paircells writes them;
// grid[r][c] is row r, column c.
numlib::TextGrid table(const Result& m, const StringList& names, TableFormat format, bool bonferroni);

// p times N(N-1)/2, capped at 1; the missing value stays missing.
double bonferroni(double p, int N);

struct PlotOptions {
    Significance significance = Significance::None;
    bool diagonal = true; // "Main diagonal"
    bool lower = true;    // "Lower triangle"
    bool ellipses = false;
    bool numbers = false;
    bool bonferroni = false;
};

// Builds the correlation plot into `g` (new or cleared by the caller): the
// column names above and left, the colour scale -1..1, one cell per pair and
// the ranges 0..N. The caller then runs setscale and drawgraph.
void buildPlot(graph::grcontext& g, const Result& m, const StringList& names, const PlotOptions& options);

// --- The statistics of one pair (1-based vectors x[1..n], y[1..n]) ---

// Linear r = Sxy / sqrt(Sxx Syy) and its two-sided t-test p; both MISSING
// for a constant column (also one whose spread is only rounding); sxy
// receives the sum of cross-products about the means.
void linearr(const TarrayE& x, const TarrayE& y, int n, double& r, double& p, double& sxy);

// ln 2F1(a, b; c; z) for 0 <= z < 1 by Euler's transformation
// 2F1(a, b; c; z) = (1 - z)^(c - a - b) 2F1(c - a, c - b; c; z), the series
// summed until a term falls below 1e-16 of the sum. False when z is outside
// [0, 1), the sum is not positive or it has not converged after 10^6 terms.
bool lnhypgeom(double a, double b, double c, double z, double& result);

// The Bayes factor of a linear r from n pairs,
// sqrt(pi)/2 Gamma((n+1)/2) / Gamma((n+2)/2) 2F1((2n-3)/4, (2n-1)/4; (n+2)/2; r^2),
// as its natural logarithm; false where it cannot be formed (r^2 >= 1, no convergence).
bool lnbayesfactor(int n, double r, double& lnbf);

// Likelihood of the polyserial correlation: minus the sum over the N rows of
// the log category probabilities at rho; 1e100 outside (-1, 1). tau[1..r-1]
// are the thresholds, z[1..N] the standardised continuous values and
// y[1..N] the categories 1..r.
double func(double rho, const TarrayE& tau, const TarrayE& z, const TarrayI& y, int N, int r);
// ln(max(x, 1e-200)).
double clipln(double x);
// Brackets a minimum of func downhill from ax, bx (golden steps, limited parabolic extrapolation).
void mnbrak(double& ax, double& bx, double& cx, double& fa, double& fb, double& fc, const TarrayE& tau,
            const TarrayE& z, const TarrayI& y, int N, int r);
// Brent's minimisation of func in the bracket to the relative tolerance tol
// (at most 100 iterations); returns the minimum with its abscissa in xmin.
double brent(double ax, double bx, double cx, double tol, double& xmin, const TarrayE& tau, const TarrayE& z,
             const TarrayI& y, int N, int r);
// Maximum-likelihood rho and the likelihood-ratio chi-square against rho = 0
// (1e-10 when not positive).
void polyser(const TarrayE& z, const TarrayE& tau, const TarrayI& y, int N, int r, double& rho, double& chisq,
             double sigma);
// The polyserial correlation of the continuous x[1..n] with the ordinal
// y[1..n] (whole-number codes, shifted to start at 1) and its p; false ("NA")
// when a code is not a whole number, there are fewer than 2 or more than 100
// categories, or x is constant.
bool polyserial(const TarrayE& x, const TarrayE& y, int n, double& rho, double& p);

// The tetrachoric correlation of the N pairs split at zero, by the closed-form
// approximation with half a count added to each cell, and its two-sided p.
void tetrachoric(const TarrayE& vec1, const TarrayE& vec2, int N, double& r, double& p);
// The same from the cell counts: a (x > 0, y > 0), b (x > 0, y <= 0),
// c (x <= 0, y > 0), d (x <= 0, y <= 0).
void tetrachoriccounts(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d, double& r, double& p);

// The partial correlation of x[1..n] and y[1..n] given the p columns of
// z[1..n][1..p], from least-squares residuals, and its two-sided t-test p on
// n - p - 2 degrees of freedom. prob = -1 reports a failure: a singular or
// ill-conditioned regression, no degrees of freedom, or a residual variance of
// zero.
void parscorr(const TarrayE& x, const TarrayE& y, const TarrayDD& z, int n, int p, double& r, double& prob);

// Phi = var(ln(x/y)) / (var(ln(x/gx)) + 1e-20) of positive values and the p of
// the equality of the variances of ln(x/gx) and ln(y/gy).
void phicorr(const TarrayE& x, const TarrayE& y, int n, double& phi, double& p);

// --- Permutation p values (9999 shuffles of y with the shared generator) ---
// Each returns (count + 1) / (perms + 1) (Kendall's nothing when tau has no
// value) and throws base::Cancelled when the progress callback asks to stop.
// Spearman's D counts on the observed side of (n^3 - n)/6, doubled and
// capped at 1.

struct PermutationSteps {
    const base::ProgressCallback* progress = nullptr;
    std::int64_t done = 0;  // units before this pair
    std::int64_t total = 0; // units of the whole computation
};

std::optional<double> permlinear(const TarrayE& x, const TarrayE& y, int n, int perms, PermutationSteps steps);
std::optional<double> permspearman(const TarrayE& x, const TarrayE& y, int n, bool useD, int perms,
                                   PermutationSteps steps);
std::optional<double> permkendall(const TarrayE& x, const TarrayE& y, int n, int perms, PermutationSteps steps);
std::optional<double> permtetrachoric(const TarrayE& x, const TarrayE& y, int n, int perms, PermutationSteps steps);

} // namespace univariate::correlation
