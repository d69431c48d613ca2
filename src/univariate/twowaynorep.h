#pragma once
// Two-way ANOVA without replication: a rows-by-columns table with one value in
// each cell, rows the levels of one factor and columns those of the other.
// The table intake is shared with the other analyses of such tables.

#include "base/messages.h"
#include "numlib/records.h"

#include <string>
#include <vector>

namespace univariate::twowaynorep {

inline constexpr const char* kSize = base::kTwoByTwoRequired;
inline constexpr const char* kZeroError = "Zero error sum-of-squares, can not continue";

// A complete rows x cols table, row by row.
struct Table {
    int rows = 0, cols = 0;
    std::vector<double> x;
    std::vector<std::string> colnames;
    double at(int i, int j) const
    {
        return x[static_cast<std::size_t>(i) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(j)];
    }
};

// The selection's data columns as a table (group columns ignored); the error
// is sizeMessage below minRows rows or minCols columns, then missingMessage
// at the first missing cell, rows then columns.
struct TableRead {
    Table table;
    std::string error;
};
TableRead readTable(const numlib::Tmyarray& arr, int minRows, int minCols, const char* sizeMessage,
                    const char* missingMessage);

// Sums of squares from totals: the correction term G^2/N taken off the sums of
// squared values, of squared row totals over c and of squared column totals over r.
struct Sums {
    double total = 0.0, rows = 0.0, cols = 0.0, error = 0.0;
    double raw = 0.0; // the sum of the squared values, the scale of the sums' rounding
};
Sums sums(const Table& t);
// Whether the error sum of squares is zero: an additive table's error comes
// out of the sums as rounding of the squared values (1E-13 for three rows of
// decimals), not as an error.
bool zeroError(const Sums& s);

struct Effect {
    double ss = 0.0, ms = 0.0, F = 0.0, p = 1.0;
    int df = 0;
};

struct Result {
    std::string error; // kZeroError when the error sum of squares is 0 or less
    Effect rows, cols, error_;
    double ssTotal = 0.0;
    int dfTotal = 0;
};

Result compute(const Table& t);
// The ANOVA table; empty for a result with an error.
std::string report(const Result& r);

} // namespace univariate::twowaynorep
