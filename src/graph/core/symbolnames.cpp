/*
 * Translates between point symbol numbers and names through one table whose positions are the
 * numbers, so both directions agree.
 */
#include "graph/core/symbolnames.h"

#include <array>

namespace graph {

namespace {

constexpr std::array<std::string_view, kPointSymbolCount> kNames = {
    "Dot", "Plus",        "Square", "X",    "Triangle",    "O",           "Diamond",       "Dash",
    "Bar", "Fill square", "Star",   "Oval", "Fill triang", "Inv. triang", "Fill inv. tri", "Fill diamond"};

} // namespace

std::string symbolname(int number)
{
    if (number < 0 || number >= kPointSymbolCount)
        return {};
    return std::string(kNames[static_cast<std::size_t>(number)]);
}

int symbolindex(std::string_view name)
{
    for (int i = 0; i < kPointSymbolCount; ++i)
        if (kNames[static_cast<std::size_t>(i)] == name)
            return i;
    // An unknown name gives the same 0 as "Dot", so callers can't tell the two apart.
    return 0;
}

} // namespace graph
