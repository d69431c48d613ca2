#pragma once
// Contingency tables: the chi-squared test of no association with its Monte
// Carlo p value, Cramer's V and the contingency coefficient, a sample against
// expected counts, the residual table and the report of the Tests tab.

#include "base/arrays.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace univariate {

inline constexpr const char* kMissingNotSupported = "Missing values not supported";
inline constexpr const char* kNegativeNotSupported = "Negative values not supported";
inline constexpr const char* kCountsTooLarge = "Values too large for a table of counts";
inline constexpr const char* kTwoColumnsRequired = "Two columns required (sample and expected values)";
inline constexpr const char* kMonteCarloZeroRow = "Error in Monte Carlo: zero row total";
inline constexpr const char* kMonteCarloZeroColumn = "Error in Monte Carlo: zero column total";
inline constexpr const char* kMonteCarloTooLarge = "Error in Monte Carlo: total count > 200,000";

// Asked now and then by the long loops; true ends them.
using CancelQuery = std::function<bool()>;

// Chi-squared analysis of the table nn[1..ni][1..nj] (sums in doubles):
// chisq = sum (n - E)^2 / (E + 1e-10) with E = C_j R_i / N; df = nni nnj -
// nni - nnj + 1 over the non-empty rows and columns; prob = Q(df/2, chisq/2),
// 1 for df = 0; cramrv = sqrt(chisq / (N m)) with m = min(nni, nnj) - 1 (0 for
// m = 0); ccc = sqrt(chisq / (chisq + N)). For an all-zero table chisq, prob,
// cramrv and ccc are NaN (not available).
void cntab1(const TarrayII& nn, int ni, int nj, double& chisq, double& df, double& prob, double& cramrv,
            double& ccc);

// Monte Carlo p of the table's chi-squared: n random tables with the margins of
// arrI[1..rows][1..cols] (AS 159, platform generator), (count of chisq >=
// chisqorg + 1) / (n + 1). -1 when the tables cannot be drawn: a zero row or
// column total or a total above 200,000 first shows its error message, one
// row or one column shows none. A cancelled run returns -1 silently.
double montecarl(const TarrayII& arrI, int rows, int cols, std::int64_t n, double chisqorg,
                 const CancelQuery& cancelled = {});

// Sample against expected counts, observed in arr[i][1] and expected in
// arr[i][2] (values as selected): the sum over rows with expected > 0 of
// (observed - expected)^2 / expected.
double expectedchisq(const TarrayDD& arr, int rows);

// Monte Carlo p of that statistic: each of n replicates puts sum of the
// truncated observed values draws into the rows with probabilities
// proportional to the expected values (platform generator); expected values
// are not rescaled to the sample total. A cancelled run returns -1.
double montecarl_exp(const TarrayDD& arr, int rows, std::int64_t n, const CancelQuery& cancelled = {});

// What the Tests tab reports.
struct ContingencyTests {
    bool expectedMode = false;
    int rows = 0;
    int cols = 0;
    double df = 0.0;
    double chisq = 0.0;
    double p = 0.0;
    double montecarlop = -1.0; // -1: not available
    bool exact_err = false;
    double fisherp = 0.0;
    double cramrv = 0.0;
    double ccc = 0.0;
};

// The chi-squared analysis and Monte Carlo test of the Tests tab (the Fisher
// fields are left for the caller). In sample-versus-expected mode arr must
// have two columns; df is the number of rows with expected > 0 less one, and
// p = 1 when df = 0.
ContingencyTests contingencytests(const TarrayDD& arr, const TarrayII& arrI, int rows, int cols, bool expectedMode,
                                  std::int64_t permutations, const CancelQuery& cancelled = {});

// The report of the Tests tab (mini-HTML).
std::string contingencyreport(const ContingencyTests& t);

// The items of the residual list, in order.
enum class ResidualItem { Raw, Standardized, Adjusted, PValues, Bonferroni, Expected };
inline constexpr std::array<const char*, 6> kResidualItems = {
    "Raw residuals", "Standardized residuals", "Adjusted residuals", "p values", "Bonferroni corrected p",
    "Expected values"};

// The residual grid's data cells, cells[(i - 1) * cols + j - 1] for row i and
// column j, with the cells to colour (p below 0.05) marked. Undefined values
// are "NA". In sample-versus-expected mode only a two-column table has values.
struct ResidualTable {
    int rows = 0;
    int cols = 0;
    std::vector<std::string> cells;
    std::vector<bool> marked;
};
ResidualTable residualtable(const TarrayDD& arr, const TarrayII& arrI, int rows, int cols, bool expectedMode,
                            ResidualItem item);

// A number as the reports write it: general format with `digits` significant
// digits, "NA" when it is not finite.
std::string numberOrNA(double x, int digits = 5);

} // namespace univariate
