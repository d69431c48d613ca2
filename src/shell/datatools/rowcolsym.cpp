/*
 * Works out the colour and symbol cells for selected rows without touching the sheet. One path
 * condenses the rows into a table with an entry per group and later expands that table back into
 * cells; the other colours rows by their value in the first column. The rest supplies automatic
 * colours and symbols for the table. Row numbers in the resulting cells are sheet rows, counted
 * from the selection's first row.
 */
#include "shell/datatools/rowcolsym.h"

#include "base/colors.h"
#include "graph/core/colormaps.h"
#include "graph/core/symbolnames.h"
#include "shell/document/sheetlayout.h"

#include <algorithm>
#include <limits>

namespace shell {

std::vector<RowGroup> rowGroups(const numlib::Tmyarray& arr)
{
    const int n = arr.numgroups1;
    std::vector<RowGroup> groups(static_cast<std::size_t>(std::max(n, 0)));
    std::vector<int> seen(groups.size(), 0);
    std::vector<bool> sameColor(groups.size(), true), sameSymbol(groups.size(), true);
    std::vector<std::uint32_t> color(groups.size(), 0);
    std::vector<std::string> symbol(groups.size());
    for (int g = 1; g <= n; ++g)
        groups[static_cast<std::size_t>(g - 1)].label = arr.group1names[static_cast<std::size_t>(g - 1)];
    for (int i = 1; i <= arr.numrows; ++i) {
        // Group numbers and row colours are indexed from 1, while names and symbols are indexed
        // from 0.
        const int g = arr.group1nums[static_cast<std::size_t>(i)];
        if (g < 1 || g > n)
            continue;
        const auto k = static_cast<std::size_t>(g - 1);
        const std::uint32_t c = arr.rowcolors[static_cast<std::size_t>(i)];
        const std::string& s = arr.rowsymbols[static_cast<std::size_t>(i - 1)];
        // The first row of a group sets the reference and later rows are compared with it. Rows
        // coloured red, red, blue leave sameColor false, so the group keeps the default black.
        if (seen[k]++ == 0) {
            color[k] = c;
            symbol[k] = s;
        } else {
            sameColor[k] = sameColor[k] && c == color[k];
            sameSymbol[k] = sameSymbol[k] && s == symbol[k];
        }
    }
    for (std::size_t k = 0; k < groups.size(); ++k) {
        // A label without rows keeps the defaults, as there is no reference value to copy.
        if (!seen[k])
            continue;
        if (sameSymbol[k])
            groups[k].symbol = symbol[k];
        if (sameColor[k])
            groups[k].color = color[k];
    }
    return groups;
}

std::vector<CellText> rowGroupCells(const numlib::Tmyarray& arr, const std::vector<RowGroup>& groups, bool keepColors,
                                    bool keepSymbols)
{
    std::vector<CellText> cells;
    for (int i = 1; i <= arr.numrows; ++i) {
        const int g = arr.group1nums[static_cast<std::size_t>(i)];
        if (g < 1 || g > static_cast<int>(groups.size()))
            continue;
        const RowGroup& group = groups[static_cast<std::size_t>(g - 1)];
        // With firstrow 5, the row i = 1 is sheet row 5.
        const int row = arr.firstrow + i - 1;
        if (!keepColors)
            cells.push_back({kColorCol, row, base::colorToText(group.color)});
        if (!keepSymbols)
            cells.push_back({kSymbolCol, row, group.symbol});
    }
    return cells;
}

std::uint32_t color_map(double val, double minval, double maxval, int scale)
{
    return graph::colormapvalue(scale, minval, maxval, val);
}

std::vector<CellText> valueColorCells(const numlib::Tmyarray& arr, int scale)
{
    std::vector<CellText> cells;
    if (arr.numcolumns < 1)
        return cells;
    // The range starts inverted, so the first present value replaces both ends.
    double minval = std::numeric_limits<double>::infinity(), maxval = -minval;
    bool any = false;
    for (int i = 1; i <= arr.numrows; ++i) {
        const double v = arr.arr[i][1];
        if (v == MISSING)
            continue;
        any = true;
        minval = std::min(minval, v);
        maxval = std::max(maxval, v);
    }
    // Without a present value the range would still be infinite and inverted.
    if (!any)
        return cells;
    for (int i = 1; i <= arr.numrows; ++i) {
        const double v = arr.arr[i][1];
        if (v != MISSING)
            cells.push_back({kColorCol, arr.firstrow + i - 1, base::colorToText(color_map(v, minval, maxval, scale))});
    }
    return cells;
}

std::vector<std::uint32_t> autoColors(int n, int scheme)
{
    std::vector<std::uint32_t> colours;
    graph::makecolors(colours, n, scheme);
    // The caller indexes one colour per group, so the list is brought to exactly n entries, padded
    // with black if it came out short.
    colours.resize(static_cast<std::size_t>(std::max(n, 0)), base::kOpaqueBlack);
    return colours;
}

std::string autoSymbol(int g)
{
    // Groups count from 1 and symbols from 0; with 16 symbols, group 16 takes index 15 and group
    // 17 starts again at 0.
    return graph::symbolname((g - 1) % graph::kPointSymbolCount);
}

} // namespace shell
