#pragma once
// The diversity permutation test of two samples: eleven statistics of each
// sample, and for each the share of 9999 random two-column tables (the same
// taxon and sample totals, drawn with randomtable from the platform
// generator) whose difference is at least the observed one.
//
// Undefined values are NaN: the grid shows "NA", or an empty cell where the
// window leaves one empty (Margalef with N <= 1, Equitability with S <= 1).

#include "base/arrays.h"
#include "base/progress.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace diversity::divperm {

inline constexpr std::int32_t kTables = 9999;

// The statistics, in the order of the grid's rows 1 to 11.
enum Stat {
    sTaxa,
    sIndividuals,
    sDominance,
    sShannon,
    sEvenness,
    sSimpson,
    sMenhinick,
    sMargalef,
    sEquitability,
    sFisher,
    sBerger,
    kStats
};
// The grid's row labels, rows 1 to 11.
extern const char* const kRowLabels[kStats];

struct Options {
    bool unbiased = false; // unbiased D and bias-corrected H
};

struct Input {
    TarrayE x1, x2; // the two columns [1..m], MISSING for an empty cell
    std::int32_t m = 0;
};

// The refusal of a selection, or "" when it can be tested: two data columns,
// no negative cell.
std::string check(const TarrayDD& arr, std::int32_t rows, std::int32_t cols);

// The statistics of one sample of whole or real counts x[1..m] (values > 0
// count) with N individuals and the largest count nmax; Margalef and
// Equitability NaN when undefined, Fisher's alpha NaN without a root.
using Stats = std::array<double, kStats>;
Stats statistics(const double* x, std::int32_t m, double N, double nmax, const Options& options);

struct Result {
    Stats observed1{}, observed2{};
    // The observed cells of a sample stop after "Individuals" when its N is 0,
    // and the second sample is not written when the first stopped.
    std::int32_t written = 2;       // samples with all eleven cells
    bool stopped = false;           // a total was 0: no further cells, no tables
    std::array<double, kStats> p{}; // p values, NaN for an empty or "NA" cell
    bool tested = false;            // the tables were drawn and p is valid
    std::string error;              // the permutation's error message, if any
    Options options;
};

// The observed statistics (no random draws).
Result observe(const Input& input, const Options& options);
// The 9999 random tables and the p values into r (tested, or error). Draws
// from the platform generator; the caller holds it. progress per table.
void permute(const Input& input, Result& r, const base::ProgressCallback& progress = {});

// The grid's 4 x 12 cells (column, row) of a result, with the column names.
std::vector<std::vector<std::string>> cells(const Result& r, const std::string& name1, const std::string& name2);

} // namespace diversity::divperm
