#pragma once
// Cross correlation of two series at lags -cn .. cn: at lag L series 1 at
// position t is paired with series 2 at t - L, with the two-sided p of
// Student's t for each correlation.

#include "base/arrays.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"
#include "timeseries/correlogram.h"

#include <cstdint>
#include <string>
#include <vector>

namespace timeseries::crosscorr {

inline constexpr const char* kFiveValues = "Need at least five values";

// r and p at element L + rn + 1 for L = -rn .. rn over the pairs
// (y1[t], y2[t - L]) with both values present: no pair gives r 0 and p 1;
// a constant member gives MISSING for both; two pairs or fewer give p 1.
void crosscorr(const TarrayE& y1, const TarrayE& y2, std::int32_t nv1, std::int32_t nv2, TarrayE& r, std::int32_t rn,
               TarrayE& p);

struct Result {
    std::int32_t cn = 0;
    TarrayE cvec, p;      // [1 .. 2 cn + 1]
    std::string lagLabel; // the second column's name + " leads"
    std::string error;
};

// Each series runs to its column's last valid cell (missing cells inside are
// skipped pair by pair).
Result compute(const numlib::Tcolumns& columns);

// Row 0 "Lag", "Correlation", "p"; row k the lag k - cn - 1 and the values.
std::vector<StringList> fillTable(const Result& r);

void columnsPlot(graph::grcontext& g, const Result& r, correlogram::PlotStyle style, bool pvalues);

} // namespace timeseries::crosscorr
