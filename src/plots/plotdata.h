#pragma once
// Helpers the plot builders share: a selected column as numbers, the row
// attributes of a selection padded to its rows, and the legend lists.

#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plots::plotdata {

inline constexpr std::uint32_t kBlue = 0xFF0000FFu;
inline constexpr std::uint32_t kRed = 0xFFFF0000u;
inline constexpr std::uint32_t kGrey = 0xFF808080u;
inline constexpr std::uint32_t kLightGrey = 0xFFD3D3D3u;

// The column's nall values, 1-based with MISSING; a "String" column (texts,
// no numbers) gives nall missing values.
TarrayE values(const numlib::Tcolumn& column);

// The present values of a column in order, 1-based.
TarrayE presentValues(const numlib::Tcolumn& column);

// The smallest and largest present value of arr[1..rows][1..columns]; false
// (lo and hi left as they were) when every cell is missing.
bool presentRange(const TarrayDD& arr, int rows, int columns, double& lo, double& hi);

// "No data selected" for a selection without a data column, else empty.
std::string requireData(const numlib::Tcolumns& columns);

// The category axis (x, or y when flipped) from 0 to categories + 1.
void categoryRange(graph::grcontext& g, int categories, bool flip);

// The first group column's numbers for rows 1..n (1 where none is given).
TarrayI groupNumbers(const numlib::Tcolumns& columns, int n);

// n + 1 entries (entry 0 unused) all `colour`.
TarrayCol sameColour(std::uint32_t colour, int n);

// The series colours 1..n of the graph's discrete scheme (entry 0 unused).
TarrayCol seriesColours(const graph::grcontext& g, int n);

// Appends one legend entry.
void addLegend(graph::grcontext& g, const std::string& name, std::uint32_t colour);

// The legend of column pairs: the x-column names in the pair colours, shown
// when the pairs are told apart (grouped); otherwise the axis titles are the
// names of the first two columns.
void pairLegend(graph::grcontext& g, const numlib::Tcolumns& columns, const TarrayCol& colours, bool grouped);

} // namespace plots::plotdata
