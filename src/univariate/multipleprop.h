#pragma once
// The multiple proportions window's computation: exact (Clopper-Pearson) 95 %
// intervals of proportions given as percentages with their sample sizes, one
// per selected row, as a table and as a dot plot with interval bars. Qt-free.

#include "base/arrays.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"
#include "numlib/windowtext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace univariate::multipleprop {

inline constexpr const char* kTwoColumns = "Two columns (proportions and N) must be selected";
inline constexpr const char* kBadProportion = "Illegal proportion (percentage) value";
inline constexpr const char* kBadSize = "Illegal value for sample size N (must be >1)";

// What the plot shows (the computation does not depend on them).
struct Options {
    bool confidence = true; // 95 % interval bars
    bool line = false;      // a line through the dots
    bool flip = false;      // the proportions along the horizontal axis
};

// The selected rows: percentages in the first column, sizes in the second.
struct Input {
    int columns = 0;     // selected columns (two expected)
    StringList rownames; // entry i - 1 names row i
    TarrayE percent;     // [1..rows], MISSING for empty cells
    TarrayE size;        // [1..rows], MISSING for empty cells; empty with fewer than two columns
};
Input makeInput(const numlib::Tmyarray& arr);

struct Result {
    std::string error;              // non-empty: the message, nothing else valid
    int M = 0;                      // rows
    StringList rownames;            // entry i - 1 names row i
    TarrayE propvec;                // [1..M] percentages as selected, MISSING kept
    std::vector<std::int64_t> nvec; // [1..M] sizes truncated toward zero; MISSING_LABEL when missing
    TarrayE lovec, hivec;           // [1..M] limits as proportions; MISSING when not available
    numlib::TextGrid table;         // the five-column table, header row first
};

// Checks the rows (two columns; percentages in 0..100; sizes at least 2 and
// below the missing label; the first bad row decides) and computes the limits.
Result compute(const Input& input, const Options& options = {});

// The successes: percent x 0.01 x n rounded to the nearest whole number, halves to even.
double successes(double percent, std::int64_t n);

// Fills the emptied graph and sets its category labels, axis title and
// ranges (the category axis 0 .. M + 1); the caller draws.
void buildPlot(graph::grcontext& g, const Result& result, const Options& options);

} // namespace univariate::multipleprop
