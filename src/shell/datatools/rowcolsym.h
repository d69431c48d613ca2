#pragma once
// Row colours and symbols: the colour and symbol of the selected rows set
// group by group, or the colours taken from the values of the first selected
// column on a colour scale.

#include "numlib/records.h"
#include "shell/document/celltexts.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The group schemes of "Auto colors" and the scales of "Value colors".
inline constexpr std::array<std::string_view, 4> kRowColorSchemes = {"Blue-yellow", "Pastels", "Primaries", "Grays"};
inline constexpr std::array<std::string_view, 6> kRowColorScales = {"Cold-hot", "Grayscale",   "Flame",
                                                                    "Autumn",   "Correlation", "Blue-yellow"};

// One row of the group table: a label, its colour and its symbol.
struct RowGroup {
    std::string label;
    std::uint32_t color = 0xFF000000u;
    std::string symbol = "Dot";
};

// The table of the selection's first group: for each label its rows' common
// colour (else black) and common symbol (else "Dot").
std::vector<RowGroup> rowGroups(const numlib::Tmyarray& arr);

// The colour and symbol cells of the selected rows from the table; rows with
// a missing label are left alone, and "keep" leaves that attribute alone.
std::vector<CellText> rowGroupCells(const numlib::Tmyarray& arr, const std::vector<RowGroup>& groups, bool keepColors,
                                    bool keepSymbols);

// The colour of val on scale `scale` over minval..maxval (the graph engine's
// colour maps): opaque, white for a missing value.
std::uint32_t color_map(double val, double minval, double maxval, int scale);

// The colour cells of "Value colors": each row whose first value is present
// coloured by it over the range of the column. Empty when no value is present.
std::vector<CellText> valueColorCells(const numlib::Tmyarray& arr, int scale);

// The colours of "Auto colors" for n groups in scheme `scheme`.
std::vector<std::uint32_t> autoColors(int n, int scheme);
// The symbol of "Auto symbols" for group g (from 1): the 16 point symbols in turn.
std::string autoSymbol(int g);

} // namespace shell
