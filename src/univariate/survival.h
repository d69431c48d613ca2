#pragma once
// The survival analysis window's computation: Kaplan-Meier product-limit
// curves per group from pairs of time and code columns, the average time and
// hazard of the first two groups, their log-rank, Wilcoxon (Gehan) and
// Tarone-Ware tests, the curve table and the step-curve plot. Qt-free.

#include "base/arrays.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <string>
#include <vector>

namespace survival {

inline constexpr const char* kNoData = "No data selected";
inline constexpr const char* kEvenColumns = "Even number of columns must be selected";
inline constexpr const char* kMoreThanOne = "More than one value must be given";
inline constexpr const char* kUnequal = "Unequal number of time and censor values";
inline constexpr const char* kGroupError = "Error in input data for group ";
inline constexpr const char* kBadCodes = "Censoring codes must be 0 or 1";
inline constexpr const char* kNegativeTimes = "Survival times must not be negative";

// One group: its complete rows sorted by time and its Kaplan-Meier curve.
// A code of 1 marks an event, 0 a censored time.
struct Group {
    std::string name;   // the time column's name
    int n = 0;          // complete rows
    TarrayE times;      // [1..n], ascending
    TarrayE codes;      // [1..n], moved with their times
    double maxt = 0.0;  // the largest time (0 without rows)
    int nt = 0;         // curve points
    TarrayE t;          // [1..nt]: t[1] = 0, then the distinct event times
    TarrayE S;          // [1..nt]: S[1] = 1
};

// Checks the selection (pairs of time and code columns, group k from columns
// 2k-1 and 2k, a time and its code taken from the same sheet row) and
// estimates each group's curve. Returns the message of the
// first failed check, or empty with `groups` filled.
std::string estimate(const numlib::Tcolumns& columns, std::vector<Group>& groups);

// The curve's level at `time`: S of the last point with t at most the time.
double levelat(const Group& g, double time);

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
// The three weighted log-rank tests of group 2 against group 1 over the
// pooled event times (weights 1, N_j and sqrt(N_j); hypergeometric variance).
Tests comparegroups(const Group& g1, const Group& g2);

// The report: averages of groups 1 and 2, then the tests when there are two groups or more.
std::string report(const std::vector<Group>& groups);

// The table as rows of cells, header row first: "t" and "S" per group, the
// curve points below in 4 significant digits.
std::vector<std::vector<std::string>> table(const std::vector<Group>& groups);

// Fills the emptied graph: the legend with the time-column names in the
// colours of the graph's discrete scheme, one step curve per group and, with
// censormarks, a vertical mark of +-0.02 on the curve at each censored time.
// The caller scales and draws.
void buildplot(graph::grcontext& g, const std::vector<Group>& groups, bool censormarks);

} // namespace survival
