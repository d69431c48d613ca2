#pragma once
// The histogram: one histogram per column (or per group of a single column)
// over common equal-width bins, and the table of bin edges, counts and 95 %
// limits of the counts. Plot and table count by the same bin rule
// (graph::histogrambin).

#include "base/options.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"
#include "numlib/windowtext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plots::histogram {

struct Options {
    bool confidence = false;  // 95 % bars of each bin's count
    bool normal = false;      // the fitted normal density
    bool kernel = false;      // the Gaussian kernel density
    bool flip = false;        // bars along y
    bool bihistogram = false; // the second of two histograms hangs below the base line
};

// The common bins: `count` bins from `start` to `end`.
struct Bins {
    int count = 2;
    double start = 0;
    double end = 0;
};

// The edges typed for the bins (a start not below the end draws nothing).
inline constexpr base::RealOption kStart{.name = "Start"};
inline constexpr base::RealOption kEnd{.name = "End"};

inline constexpr int kMaxBins = 1000;
inline constexpr const char* kTooFewValues = "Need more than one value for histogram";

// The refusal text for a column spanning fewer than two cells, or empty.
std::string check(const numlib::Tcolumns& columns);

// The default bins of the pooled present values: scottbins, from the smallest
// to the largest value (0 to 0 without a present value). The count is not limited.
Bins defaultBins(const numlib::Tcolumns& columns);

// Counts of bins 1..count (entry 0 unused) of the present values.
std::vector<std::int64_t> binCounts(const TarrayE& values, const Bins& bins);

// The histograms over `bins`; bins whose start is not below their end give
// the axes alone, without a message.
void build(graph::grcontext& g, const numlib::Tcolumns& columns, const Bins& bins, const Options& options);

// The "Numbers" table: a header row, then one row per bin with its edges and,
// per column, its count and 95 % limits.
numlib::TextGrid table(const numlib::Tcolumns& columns, const Bins& bins);

} // namespace plots::histogram
