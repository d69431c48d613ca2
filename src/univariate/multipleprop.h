#pragma once
// The multiple proportions window's computation: exact (Clopper-Pearson) 95 %
// intervals of proportions given as percentages with their sample sizes, one
// per selected row, as a table and as a dot plot with interval bars. Qt-free.

#include "base/arrays.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace multipleprop {

inline constexpr const char* kTwoColumns = "Two columns (proportions and N) must be selected";
inline constexpr const char* kBadProportion = "Illegal proportion (percentage) value";
inline constexpr const char* kBadSize = "Illegal value for sample size N (must be >1)";

// The rows of the selection and their intervals.
struct Data {
    int M = 0;              // rows
    StringList rownames;    // entry i - 1 names row i
    TarrayE propvec;        // [1..M] percentages as selected, MISSING kept
    std::vector<std::int64_t> nvec; // [1..M] sizes truncated toward zero; MISSING_LABEL when missing
    TarrayE lovec, hivec;   // [1..M] limits as proportions; MISSING when not available
};

// Checks the selection (two columns; percentages in 0..100; sizes at least
// 2 and below the missing label) and computes the limits. Returns the
// message of the first failed check, or empty with `data` filled.
std::string compute(const numlib::Tmyarray& arr, Data& data);

// The successes: percent x 0.01 x n rounded to the nearest whole number, halves to even.
double successes(double percent, std::int64_t n);

// The five-column table, header row first.
std::vector<std::vector<std::string>> table(const Data& data);

struct PlotOptions {
    bool confidence = true; // 95 % interval bars
    bool line = false;      // a line through the dots
    bool flip = false;      // the proportions along the horizontal axis
};

// Fills the emptied graph and sets its category labels, axis title and
// ranges (the category axis 0 .. M + 1); the caller draws.
void buildplot(graph::grcontext& g, const Data& data, const PlotOptions& options);

} // namespace multipleprop
