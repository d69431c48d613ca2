#pragma once
// The survival analysis window's computation: Kaplan-Meier product-limit
// curves per group from pairs of time and code columns, the average time and
// hazard of each group, the log-rank, Wilcoxon (Gehan) and Tarone-Ware tests
// of the first two groups, the curve table and the step-curve plot. Qt-free.

#include "base/arrays.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"
#include "numlib/windowtext.h"

#include <optional>
#include <string>
#include <vector>

namespace univariate::survival {

inline constexpr const char* kEvenColumns = "Even number of columns must be selected";
inline constexpr const char* kUnequal = "Unequal number of time and censor values";
inline constexpr const char* kGroupError = "Error in input data for group ";
inline constexpr const char* kBadCodes = "Censoring codes must be 0 or 1";
inline constexpr const char* kNegativeTimes = "Survival times must not be negative";

struct Options {
    bool censormarks = false; // a mark on the curve at each censored time (the plot only)
};

// One selected column as the sheet holds it.
struct Column {
    std::string name;
    int firstrow = 0; // sheet row of values[1]
    int rows = 0;     // selected cells, empty ones included
    TarrayE values;   // [1..] cells, MISSING for empty ones (none for a text column)
};

// The selected columns in order: group k is the times of column 2k-1 and the
// codes of column 2k, a time and its code taken from the same sheet row.
struct Input {
    std::vector<Column> columns;
};
Input makeInput(const numlib::Tcolumns& columns);

// One group: its complete rows sorted by time and its Kaplan-Meier curve.
// A code of 1 marks an event, 0 a censored time.
struct Group {
    std::string name;           // the time column's name
    int n = 0;                  // complete rows
    TarrayE times;              // [1..n], ascending
    TarrayE codes;              // [1..n], moved with their times
    double maxt = 0.0;          // the largest time (0 without rows)
    int nt = 0;                 // curve points
    TarrayE t;                  // [1..nt]: t[1] = 0, then the distinct event times
    TarrayE S;                  // [1..nt]: S[1] = 1
    double averagetime = 0.0;   // mean of the times
    double averagehazard = 0.0; // events / sum of the times; NaN when that sum is 0
};

// chi^2 = U^2 / V of one two-group comparison and its one-degree-of-freedom
// p; failed when the variance sum is exactly 0.
struct Test {
    double chi2 = 0.0;
    double p = 1.0;
    bool failed = false;
};
struct Tests {
    Test logrank, wilcoxon, taroneware;
};

struct Result {
    std::string error;          // non-empty: the message, nothing else valid
    std::vector<Group> groups;  // one per column pair
    std::optional<Tests> tests; // group 2 against group 1, with two groups or more
    numlib::TextGrid table;     // "t" and "S" per group, the curve points below in 4 significant digits
};

// Checks the columns (an even number of them, at least 2 cells each, equal
// cell counts within a pair, codes 0 or 1, times not negative, someone at
// risk at every curve point) and estimates; the error is the first failed
// check's. The options shape only the plot.
Result compute(const Input& input, const Options& options = {});

// The report: averages of groups 1 and 2, then the tests when there are two groups or more.
std::string report(const Result& result);

// The curve's level at `time`: S of the last point with t at most the time.
double levelat(const Group& g, double time);

// The three weighted log-rank tests of group 2 against group 1 over the
// pooled event times (weights 1, N_j and sqrt(N_j); hypergeometric variance).
Tests comparegroups(const Group& g1, const Group& g2);

// Fills the emptied graph: the legend with the time-column names in the
// colours of the graph's discrete scheme, one step curve per group and, with
// censormarks, a vertical mark of +-0.02 on the curve at each censored time.
// The caller scales and draws.
void buildPlot(graph::grcontext& g, const Result& result, const Options& options);

} // namespace univariate::survival
