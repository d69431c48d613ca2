#pragma once
// One-sample tests of a column against a typed-in value: the t test of the
// mean, the Wilcoxon signed-rank test of the median (exact for up to 12
// non-zero differences), the single-case test and the binomial proportion
// with exact and normal intervals. Each returns its tab's report as mini-HTML;
// a bad typed value or data that cannot be tested gives a one-line report.
// Typed texts are read with the shared decimal separator and shown as typed.

#include "base/arrays.h"
#include "numlib/records.h"

#include <string>
#include <string_view>
#include <vector>

namespace onesample {

// The present values of a column, in row order, at 1 .. N.
TarrayE presentvalues(const numlib::Tcolumn& column);

// vec[1..N] holds the sample (N >= 2) in each of the tests.
std::string ttest(const TarrayE& vec, std::string_view meanText);
std::string wilcoxontest(const TarrayE& vec, std::string_view medianText);
std::string singletest(const TarrayE& vec, std::string_view caseText);
std::string binomtest(const TarrayE& vec, std::string_view proportionText);

// Exact two-tailed p of the signed-rank statistic: the share of the 2^n sign
// patterns of the ranks r[1..n] (signs in positive[1..n]) whose larger rank
// sum is at least W. n <= 12.
double wilcoxonexact(const TarrayE& ranks, const std::vector<bool>& positive, double W);

} // namespace onesample
