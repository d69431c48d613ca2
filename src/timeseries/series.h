#pragma once
// The (time, value) pairs of the spectral windows, built from one column
// (time = position in the column, so empty cells leave gaps) or two columns
// (times, values; rows with an empty cell skipped).

#include "base/arrays.h"
#include "numlib/records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace timeseries::series {

// 1-based pairs: t[1..n], x[1..n].
struct Pairs {
    TarrayE t{0.0};
    TarrayE x{0.0};
    std::int32_t n = 0;
};

// The first three checks of the selection, in order: "No data selected",
// "One or two columns must be selected", "Equal number of values in the two
// columns required"; empty when they pass.
std::string checkColumns(const numlib::Tcolumns& columns);

// Rows of two columns in which both values are present (0 for one column).
std::int32_t completePairs(const numlib::Tcolumns& columns);

// The pairs in row order; "More than one value pair must be given" when
// fewer than two.
std::string buildPairs(const numlib::Tcolumns& columns, Pairs& pairs);

// "One column must be selected" unless exactly one column is selected, then
// "At least <minValues> values must be given" when the column is shorter;
// empty when both pass.
std::string checkOneColumn(const numlib::Tcolumns& columns, std::int32_t minValues = 0);

// The present values of the one selected column, in order from index 0;
// "One column must be selected" for any other selection.
std::string oneColumnValues(const numlib::Tcolumns& columns, std::vector<double>& values);
// The same refusing fewer than `minValues` present values with `tooFew`.
struct Values {
    std::vector<double> values; // from index 0
    std::string error;
};
Values oneColumnValues(const numlib::Tcolumns& columns, std::int32_t minValues, const char* tooFew);

// checkColumns, buildPairs, then `prepare` on the pairs; the first refusal
// is the error.
struct ReadPairs {
    Pairs pairs;
    std::string error;
};
ReadPairs readPairs(const numlib::Tcolumns& columns, const std::function<std::string(Pairs&)>& prepare);

// What a check routine filling a `T` from the selection gives: the value and
// the routine's refusal (empty when it passed).
template <typename T>
struct Checked {
    T value;
    std::string error;
};
template <typename T, typename Check>
Checked<T> checked(const numlib::Tcolumns& columns, Check check)
{
    Checked<T> read;
    read.error = check(columns, read.value);
    return read;
}

// Subtracts the mean of the values and sorts the pairs by time.
void centreAndSort(Pairs& pairs);

} // namespace timeseries::series
