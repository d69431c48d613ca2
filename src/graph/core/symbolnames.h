#pragma once
// Names of the 16 point symbols, numbered 0..15 as the data sheet's rows and
// the builders name them. Free of other dependencies: the row-symbol editor and
// the script engine use these two routines on their own.

#include <string>
#include <string_view>

namespace graph {

inline constexpr int kPointSymbolCount = 16;

// The name of symbol `number`; an empty name outside 0..15.
std::string symbolname(int number);

// The number of a name that matches exactly (letter case and blanks included), else 0.
int symbolindex(std::string_view name);

} // namespace graph
