/*
 * Holds the tally counter's rules apart from its window: which selection is accepted, where panels
 * sit, which key counts where, when and how high it beeps, and which cells are written back.
 * counterSetup takes the starting values from the sheet, and counterCells later compares the final
 * counts with that same setup. Counter and panel numbers k start at 1, while the vectors and the
 * beep index start at 0.
 */
#include "shell/datatools/counter.h"

#include "base/format.h"
#include "shell/document/sheetlayout.h"
#include "shell/document/sheetnames.h"

#include <algorithm>
#include <cmath>

namespace shell {

std::string counterRowName(const Sheet& sheet, int row)
{
    std::string name(sheet.text(kNameCol, row));
    return name.empty() ? dataRowName(row) : name;
}

CounterSetup counterSetup(const Sheet& sheet, int startCol, int startRow, int endCol, int endRow)
{
    CounterSetup s;
    if (startRow != endRow) {
        s.error = kOneRowOnly;
        return s;
    }
    if (startRow < kFirstDataRow) {
        s.error = kOneDataRow;
        return s;
    }
    s.row = startRow;
    // A selection may begin in the columns left of the data. Columns 2 to 6 with data from column
    // 4 give colstart 4 and N 3.
    s.colstart = std::max(startCol, kFirstDataCol);
    s.N = endCol - s.colstart + 1;
    if (s.N < 1) {
        s.error = kRowAndDataColumn;
        return s;
    }
    s.caption = "Counter, row " + counterRowName(sheet, s.row);
    for (int k = 1; k <= s.N; ++k) {
        const int col = s.colstart + k - 1;
        s.names.emplace_back(sheet.text(col, kNameRow));
        int count = 0;
        if (const auto v = base::tryParseReal(sheet.text(col, s.row))) {
            // Fractions are cut towards zero, so 3.9 starts at 3 and -2.7 at -2.
            const double t = std::trunc(*v);
            // Counts are 32-bit; a cell beyond that range does not convert.
            if (t >= -2147483648.0 && t <= 2147483647.0)
                count = static_cast<int>(t);
        }
        s.counts.push_back(count);
        s.totalcount += count;
    }
    return s;
}

int counterWindowWidth(int N)
{
    // Three counters need 3 * 122 + 140 = 506 pixels, one gets the minimum of 400, and from eight
    // on the width stays 1116.
    return std::max(std::min(N, kCounterPanelsPerRow) * kCounterPitchX + 140, 400);
}

int counterAreaWidth(int N)
{
    return std::min(N, kCounterPanelsPerRow) * kCounterPitchX + 1;
}

int counterAreaHeight(int N)
{
    return (N / kCounterPanelsPerRow + 1) * kCounterPitchY + 4;
}

int counterPanelX(int k)
{
    // Panel 9 wraps to the start of the second row: x is 0 * 122 + 4 = 4, and counterPanelY gives
    // 1 * 145 + 4 = 149.
    return ((k - 1) % kCounterPanelsPerRow) * kCounterPitchX + 4;
}

int counterPanelY(int k)
{
    return ((k - 1) / kCounterPanelsPerRow) * kCounterPitchY + 4;
}

std::string counterPlusCaption(int k)
{
    if (k >= 1 && k <= 9)
        return "+ " + std::to_string(k);
    if (k == 10)
        return "+ 0";
    if (k >= 11 && k <= 36)
        return std::string("+ ") + static_cast<char>('A' + k - 11);
    return "+";
}

int counterForKey(char32_t keyChar, int N)
{
    int k = 0;
    if (keyChar >= U'1' && keyChar <= U'9')
        k = static_cast<int>(keyChar - U'0');
    else if (keyChar == U'0')
        k = 10;
    else if (keyChar >= U'a' && keyChar <= U'z')
        k = static_cast<int>(keyChar - U'a') + 11;
    // A key whose counter lies beyond N gives 0, the same as a key with no counter.
    return k <= N ? k : 0;
}

int counterBeepFrequency(int index)
{
    return static_cast<int>(std::trunc(440.0 * std::pow(2.0, index / 12.0)));
}

int counterProgress(int count, int totalcount)
{
    if (totalcount == 0)
        return 0;
    // The product is formed as a double, so a large count cannot overflow int; 1 of 3 gives 33.
    return static_cast<int>(std::trunc(static_cast<double>(count) * 100.0 / totalcount));
}

bool counterBeeps(bool beepEach, bool beepEvery10, int totalcount)
{
    return beepEach || (beepEvery10 && totalcount % 10 == 0);
}

std::vector<CellText> counterCells(const CounterSetup& setup, const std::vector<int>& counts)
{
    std::vector<CellText> cells;
    for (int k = 1; k <= setup.N && k <= static_cast<int>(counts.size()); ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        if (counts[i] != setup.counts[i])
            cells.push_back({setup.colstart + k - 1, setup.row, std::to_string(counts[i])});
    }
    return cells;
}

} // namespace shell
