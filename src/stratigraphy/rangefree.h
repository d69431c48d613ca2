#pragma once
// Distribution-free confidence intervals on the ends of stratigraphic ranges:
// each column holds the levels of one taxon's horizons; the sorted gaps
// between consecutive levels give, for confidence levels 0.5, 0.8 and 0.95,
// binomial ranks among the gaps bounding (each with tail 0.025) the extension
// that covers the true end. Qt-free.

#include "base/arrays.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"
#include "numlib/windowtext.h"

#include <array>
#include <string>
#include <vector>

namespace stratigraphy::rangefree {

// The three confidence levels, in the table's order.
inline constexpr std::array<double, 3> kLevels = {0.5, 0.8, 0.95};
// Levels a column needs.
inline constexpr int kMinLevels = 6;
inline constexpr const char* kTooFewLevels = "At least 6 levels must be given in each column";

// ln of the binomial coefficient n over r, from lngamma9.
double LnPermute(int n, int r);
// xlow: the largest i with P(X <= i) < gamma for X ~ Bin(N, C), or -1; xup:
// the smallest i with P(X <= i) > 1 - gamma (at most N).
void computeranks(double C, double gamma, int N, int& xlow, int& xup);

struct Column {
    std::string name;
    TarrayE values;                   // [1..n]: the levels present, in column order
    TarrayE gaps;                     // [1..N]: sorted ascending
    std::array<int, 3> xlow{}, xup{}; // the ranks of the three levels
    int N() const { return static_cast<int>(gaps.size()) - 1; }
};

struct Result {
    std::vector<Column> columns; // the columns done, in selection order
    // [1..columns]: the bounds of each column for C = 0.5, 0.8, 0.95; a lower
    // bound of 0 when no rank qualifies, an upper bound of -1.
    TarrayE lo50, hi50, lo80, hi80, lo95, hi95;
    numlib::TextGrid table; // 13 rows by selected columns + 2
    std::string error;      // the message of the column that stopped it, or ""
};

// Every selected column in order; stops at the first with too few levels
// (a text column has none), keeping the columns before it in the table.
Result compute(const numlib::Tcolumns& columns);

// The plot of the columns for level index 0..2 (-1: none selected, bounds 0)
// on an emptied graph; scaled, x from 0 to columns + 1.
void columnsPlot(graph::grcontext& g, const Result& r, int level);

} // namespace stratigraphy::rangefree
