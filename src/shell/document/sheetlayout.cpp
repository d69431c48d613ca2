/*
 * Builds the empty data sheet, repairs attribute cells after a read, and works out from the stored
 * texts how cells are coloured and how far the sheet is used. layOutEmptySheet and fixgrid write,
 * each inside one SheetUpdate that lasts until the routine returns; the rest only read.
 * boundwritten starts from the bounds that boundgrid finds and can only widen them.
 */
#include "shell/document/sheetlayout.h"

#include "base/colors.h"
#include "shell/document/sheetnames.h"

#include <algorithm>
#include <string>

namespace shell {

bool isColumnType(std::string_view text)
{
    return std::find(kColumnTypes.begin(), kColumnTypes.end(), text) != kColumnTypes.end();
}

// The result points into the constant name table and never into s, so it stays usable after the
// argument's storage is gone.
std::string_view validsymbol(std::string_view s)
{
    const auto it = std::find(kSymbolNames.begin(), kSymbolNames.end(), s);
    return it != kSymbolNames.end() ? *it : kDefaultSymbol;
}

std::uint32_t rowColor(std::string_view text)
{
    return base::colorFromText(text);
}

std::optional<std::uint32_t> cellBackground(const Sheet& sheet, int col, int row)
{
    if (row >= kFirstDataRow) {
        if (col == kColorCol)
            return rowColor(sheet.text(col, row));
        if (col == kSymbolCol || col == kNameCol)
            return kAttributeTint;
    } else if ((row == kTypeRow || row == kNameRow) && col >= kFirstDataCol) {
        return kAttributeTint;
    }
    return std::nullopt;
}

void layOutEmptySheet(Sheet& sheet)
{
    SheetUpdate update(sheet);
    // Row 0 and column 0 are not emptied; every cell of them but the corner is rewritten below.
    const std::string corner(sheet.text(0, 0));
    sheet.resize(kInitialRowCount, kInitialColCount);
    sheet.clear();
    sheet.setText(0, 0, corner);
    // With 102 rows this numbers row 3 as "1" and row 101 as "99"; the number is written twice, as
    // header and as name.
    for (int r = kFirstDataRow; r < sheet.rowCount(); ++r) {
        const std::string number = dataRowName(r);
        const std::string_view cells[] = {number, kDefaultColor, kDefaultSymbol, number};
        sheet.setRowTexts(kHeaderCol, r, cells);
    }
    // The 30 columns end the loop at column 29, whose code 29 + 61 = 90 is "Z"; a larger initial
    // count would run past the letters.
    for (int c = kFirstDataCol; c < sheet.colCount(); ++c) {
        const std::string letter = columnLetter(c);
        sheet.setText(c, kHeaderRow, letter);
        sheet.setText(c, kTypeRow, kTypeDefault);
        sheet.setText(c, kNameRow, letter);
    }
    const std::string_view header[] = {"Color", "Symbol", "Name"};
    sheet.setRowTexts(kColorCol, kHeaderRow, header);
    sheet.setText(kHeaderCol, kTypeRow, "Type");
    sheet.setText(kHeaderCol, kNameRow, "Name");
}

void fixgrid(Sheet& sheet, int fromRow, int fromCol)
{
    SheetUpdate update(sheet);
    for (int r = std::max(fromRow, kFirstDataRow); r < sheet.rowCount(); ++r) {
        const std::string_view color = sheet.text(kColorCol, r);
        if (color.empty() || !base::tryParseColor(color))
            sheet.setText(kColorCol, r, kDefaultColor);
        const std::string_view symbol = sheet.text(kSymbolCol, r);
        if (std::find(kSymbolNames.begin(), kSymbolNames.end(), symbol) == kSymbolNames.end())
            sheet.setText(kSymbolCol, r, kDefaultSymbol);
        if (sheet.text(kNameCol, r).empty())
            sheet.setText(kNameCol, r, dataRowName(r));
    }
    for (int c = std::max(fromCol, kFirstDataCol); c < sheet.colCount(); ++c)
        if (!isColumnType(sheet.text(c, kTypeRow)))
            sheet.setText(c, kTypeRow, kTypeDefault);
}

void boundgrid(const Sheet& sheet, int& maxrow, int& maxcol)
{
    maxrow = 0;
    maxcol = 0;
    for (int c = kFirstDataCol; c < sheet.colCount(); ++c) {
        const int last = sheet.lastUsedRow(c);
        if (last >= kFirstDataRow) {
            // Columns ascend, so the last one with data wins, while rows need the maximum: data at
            // (4, 10) and (6, 5) gives maxcol 6 and maxrow 10.
            maxrow = std::max(maxrow, last);
            maxcol = c;
        }
    }
}

void boundwritten(const Sheet& sheet, int& maxrow, int& maxcol)
{
    boundgrid(sheet, maxrow, maxcol);
    // Runs from the right and stops at the first column with a name or type of its own. The lower
    // limit of 3 keeps attribute columns out when there is no data. With no data and only column 6
    // named "Length", the result is maxcol 6 and maxrow 2.
    for (int c = sheet.colCount() - 1; c > std::max(maxcol, kFirstDataCol - 1); --c)
        if (!isDefaultColumnName(c, sheet.text(c, kNameRow)) ||
            (sheet.text(c, kTypeRow) != kTypeDefault && !sheet.text(c, kTypeRow).empty())) {
            maxcol = c;
            maxrow = std::max(maxrow, kNameRow);
            break;
        }
    for (int r = sheet.rowCount() - 1; r > std::max(maxrow, kFirstDataRow - 1); --r)
        if (!isDefaultRowName(r, sheet.text(kNameCol, r))) {
            maxrow = r;
            maxcol = std::max(maxcol, kNameCol);
            break;
        }
}

int boundselected(const Sheet& sheet, const SelectionState& selection, int& toprow, int& botrow, int& leftcol,
                  int& rightcol)
{
    toprow = leftcol = 2147483647;
    botrow = rightcol = -2147483647;
    int count = 0;
    const int top = std::max(selection.top(), kFirstDataRow);
    const int bottom = std::min(selection.bottom(), sheet.rowCount() - 1);
    // A selection wholly within rows 0 to 2 gives top 3 and bottom at most 2, so the extreme start
    // values go back unchanged.
    if (top > bottom)
        return 0;
    for (int c : selection.columnsTakingPart(kFirstDataCol, sheet.colCount() - 1)) {
        int first = -1, last = -1;
        // Taking the first and last visited rows as the column's extent relies on forEachText
        // going from top to bottom.
        sheet.forEachText(c, top, bottom, [&](int r, std::string_view) {
            if (first < 0)
                first = r;
            last = r;
        });
        if (first < 0)
            continue;
        ++count;
        toprow = std::min(toprow, first);
        botrow = std::max(botrow, last);
        leftcol = std::min(leftcol, c);
        rightcol = std::max(rightcol, c);
    }
    return count;
}

} // namespace shell
