#pragma once
// Autocorrelation of each selected column from lag 0 to half its span: the
// correlation of the leading and the lagged part of the series, each with its
// own mean, missing cells kept in place; with the band 1.76 sqrt(1/(m - k + 2)).

#include "base/arrays.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"
#include "timeseries/correlogram.h"

#include <cstdint>
#include <string>
#include <vector>

namespace timeseries::autocorr {

inline constexpr const char* kZeroVariance = "Zero variance in column";

// r[k + 1] for the lags k = 0 .. rn - 1 of y[1..n] (missing cells included in
// n): S_ab / sqrt(S_aa S_bb) over the parts y[1..n-k] and y[1+k..n], each
// with the mean of its valid values; MISSING where a part has no valid value
// or no spread. r must hold rn + 1 elements.
void autocorr(const TarrayE& y, std::int32_t n, TarrayE& r, std::int32_t rn);

struct Result {
    std::int32_t numcolumns = 0;
    StringList names;
    TarrayI clengths; // [1..numcolumns]: lags of each column (nall div 2)
    std::int32_t cmax = 0;
    TarrayDD cvec2;    // [lag + 1][column]
    TarrayDD confvec2; // band half-widths, same shape
    std::string error; // kZeroVariance
};

// Every column on its own; refused with kZeroVariance at the first column
// with zero variance or fewer than two valid values.
Result compute(const numlib::Tcolumns& columns);

// Row 0 "Lag", then "Correlation" and "Confidence" per column; rows 1..cmax
// the lag and the values (5 digits, "NA" where undefined, empty below a
// shorter column's last lag).
std::vector<StringList> fillTable(const Result& r);

// The plot: one series per column in its colour from the graph's discrete
// scheme, a legend for more than one column, and with `band` the dashed green
// band of each column.
void columnsPlot(graph::grcontext& g, const Result& r, correlogram::PlotStyle style, bool band);

} // namespace timeseries::autocorr
