#pragma once
// Autoassociation of a sequence of nominal states: per lag the share of
// pairs of positions holding the same state, with the chi-square p of no
// association, or exact p values over every distinct rearrangement of the
// sequence in which no state follows itself.

#include "base/arrays.h"
#include "base/progress.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"
#include "timeseries/correlogram.h"

#include <cstdint>
#include <string>
#include <vector>

namespace timeseries::autoassoc {

inline constexpr const char* kFourValues = "At least four values must be given";
inline constexpr const char* kAllEqual = "All states are equal";
// Longest sequence offered the exact enumeration.
inline constexpr std::int32_t kMaxExact = 40;

// The sequence: the column's span with missing cells in place.
struct Data {
    TarrayE vec; // [1..n]
    std::int32_t n = 0;
    std::int32_t cn = 0; // lags: n div 2
};
// The checks in order; empty when they pass and `data` is filled.
std::string check(const numlib::Tcolumns& columns, Data& data);

// The association cvec[k + 1] and chi-square p pvec[k + 1] at lags
// k = 0 .. cn - 1; returns the expected association d. A lag without pairs
// has MISSING for both; with d = 0 every p is MISSING.
double autoassoc(const TarrayE& vec, TarrayE& cvec, TarrayE& pvec, std::int32_t n, std::int32_t cn);

// The exact p values: for each lag the share of the rearrangements without
// repetitions whose association reaches cvec; totperm receives their count
// (0: every p MISSING). Checks `progress` every 10,000 rearrangements and
// throws base::Cancelled when asked to stop.
void norep_perm(const TarrayE& vec, const TarrayE& cvec, TarrayE& pvec, std::int32_t n, std::int32_t cn,
                double& totperm, const base::ProgressCallback& progress = {});

struct Result {
    TarrayE cvec, pvec; // [1..cn]
    double d = 0;       // expected association
    double totperm = 0; // rearrangements counted (exact p values only)
    bool exact = false;
    static constexpr bool infallible = true;
};
// The p values of `data` (exact with norep), cvec and d from autoassoc.
Result compute(const Data& data, bool norep, const base::ProgressCallback& progress = {});

// "Expected:" as shown: d with 4 significant digits.
std::string expectedText(double d);
// Row 0 "Lag", "Association", "p(no assoc.)"; 5 digits, "NA" where undefined.
std::vector<StringList> fillTable(const Result& r);
// The association (black line, blue bars or black dots), with `pvalues` the
// p values as a red line.
void columnsPlot(graph::grcontext& g, const Result& r, correlogram::PlotStyle style, bool pvalues);

} // namespace timeseries::autoassoc
