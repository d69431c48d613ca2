#pragma once
// Contingency tables: the chi-squared test of no association with its Monte
// Carlo p value, Fisher's exact p, Cramer's V and the contingency coefficient,
// a sample against expected counts, the residual table and the report of the
// Tests tab.

#include "base/arrays.h"
#include "base/options.h"
#include "base/messages.h"
#include "base/progress.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace univariate::contingency {

inline constexpr const char* kMissingNotSupported = base::kMissingNotSupported;
inline constexpr const char* kNegativeNotSupported = base::kNegativeNotSupported;
inline constexpr const char* kCountsTooLarge = "Values too large for a table of counts";
inline constexpr const char* kTwoColumnsRequired = "Two columns required (sample and expected values)";
inline constexpr const char* kMonteCarloZeroRow = "Error in Monte Carlo: zero row total";
inline constexpr const char* kMonteCarloZeroColumn = "Error in Monte Carlo: zero column total";
inline constexpr const char* kMonteCarloTooLarge = "Error in Monte Carlo: total count > 200,000";

// Chi-squared analysis of the table nn[1..ni][1..nj] (sums in doubles):
// chisq = sum (n - E)^2 / (E + 1e-10) with E = C_j R_i / N; df = nni nnj -
// nni - nnj + 1 over the non-empty rows and columns; prob = Q(df/2, chisq/2),
// 1 for df = 0; cramrv = sqrt(chisq / (N m)) with m = min(nni, nnj) - 1 (0 for
// m = 0); ccc = sqrt(chisq / (chisq + N)). For an all-zero table chisq, prob,
// cramrv and ccc are NaN (not available).
void cntab1(const TarrayII& nn, int ni, int nj, double& chisq, double& df, double& prob, double& cramrv, double& ccc);

// Monte Carlo p of the table's chi-squared: n random tables with the margins of
// arrI[1..rows][1..cols] (AS 159, platform generator), (count of chisq >=
// chisqorg + 1) / (n + 1). -1 when the tables cannot be drawn: a zero row or
// column total or a total above 200,000 first shows its error message, one
// row or one column shows none. Reports progress every 64 tables and throws
// base::Cancelled when asked to stop.
double montecarl(const TarrayII& arrI, int rows, int cols, std::int64_t n, double chisqorg,
                 const base::ProgressCallback& progress = {});

// Sample against expected counts, observed in arr[i][1] and expected in
// arr[i][2] (values as selected): the sum over rows with expected > 0 of
// (observed - expected)^2 / expected.
double expectedchisq(const TarrayDD& arr, int rows);

// Monte Carlo p of that statistic: each of n replicates puts sum of the
// truncated observed values draws into the rows with probabilities
// proportional to the expected values (platform generator); expected values
// are not rescaled to the sample total. Throws base::Cancelled when asked to stop.
double montecarl_exp(const TarrayDD& arr, int rows, std::int64_t n, const base::ProgressCallback& progress = {});

// A selected table as it is: arr[1..rows][1..cols], MISSING for empty cells
// (the input of the Mantel-Haenszel and risk/odds windows).
struct Table {
    TarrayDD arr;
    int rows = 0;
    int cols = 0;
};

// What the window's controls say, declared once. Monte Carlo replicates: 0
// runs no replicate (its p is 1).
inline constexpr base::WholeOption kPermutations{.name = "Permutation N", .min = 0, .max = 1000000, .initial = 9999};
inline constexpr base::FlagOption kExpected{.name = "Sample vs. expected", .initial = false};
struct Options {
    bool expected = kExpected.initial; // column 1 observed, column 2 expected counts
    std::int64_t permutations = kPermutations.initial;
};

// The table: the values as selected and their counts truncated toward zero.
struct Input {
    TarrayDD values; // [1..rows][1..cols]
    TarrayII counts; // arrI
    int rows = 0;
    int cols = 0;
};

// A table built from the selection, or the text of its refusal (a missing
// cell first, then a negative cell or a value too large for a count).
struct InputCheck {
    Input input;
    std::string error; // non-empty: the message; input is not valid
};
InputCheck makeInput(const TarrayDD& values, int rows, int cols);

// The chi-squared analysis and Monte Carlo test of the Tests tab.
struct Result {
    // kTwoColumnsRequired in sample mode without two columns, or the
    // permutation count's refusal; nothing else valid then
    std::string error;
    bool expectedMode = false;
    int rows = 0;
    int cols = 0;
    double df = 0.0;
    double chisq = 0.0; // chisqorg
    double p = 0.0;
    double montecarlop = -1.0; // -1: not available
    double cramrv = 0.0;
    double ccc = 0.0;
};

// Table mode: cntab1 and montecarl. Sample-versus-expected mode (two columns):
// df is the number of rows with expected > 0 less one, p = 1 when df = 0, and
// the Monte Carlo p is montecarl_exp. The Monte Carlo loops draw from the
// platform generator and throw base::Cancelled when `progress` asks to stop.
Result computeTests(const Input& input, const Options& options, const base::ProgressCallback& progress = {});

// Fisher's exact test of the counts, run on every new table.
struct FisherResult {
    // Why the test could not run, in the user's words; the report then says
    // "Not available: " and this reason (the test runs unasked, so no box).
    std::string error;
    double prt = 0.0; // probability of the observed table (not shown)
    double pre = 0.0; // fisherp, the p value
};
// fexact with ldtabl = rows and the hybrid off; `progress` is asked now and
// then whether to stop (a stopped run fails with kExactCancelled, kept as it
// is). fexact's other failures become a reason said of the table.
FisherResult computeFisher(const Input& input, const base::ProgressCallback& progress = {});

// The report of the Tests tab (mini-HTML); the Fisher part in table mode only.
std::string report(const Result& tests, const FisherResult& fisher);

// The items of the residual list, in order.
enum class ResidualItem { Raw, Standardized, Adjusted, PValues, Bonferroni, Expected };
inline constexpr std::array<const char*, 6> kResidualItems = {"Raw residuals",          "Standardized residuals",
                                                              "Adjusted residuals",     "p values",
                                                              "Bonferroni corrected p", "Expected values"};

// The residual grid's data cells, cells[(i - 1) * cols + j - 1] for row i and
// column j, their numbers in values (NaN where undefined, written "NA", or
// not shown), with the cells to colour (p below 0.05) marked. In
// sample-versus-expected mode only a two-column table has values.
struct ResidualTable {
    int rows = 0;
    int cols = 0;
    std::vector<double> values;
    std::vector<std::string> cells;
    std::vector<bool> marked;
};
ResidualTable residualTable(const Input& input, bool expectedMode, ResidualItem item);

} // namespace univariate::contingency
