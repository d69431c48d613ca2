/*
 * Builds lists of text views and hands each to the sheet as one column write, for copying, filling
 * and clearing. Growing the sheet uses the same writes to give new rows their default attributes
 * once the resize has succeeded.
 */
#include "shell/document/commandutil.h"

#include "base/format.h"
#include "shell/document/sheetlayout.h"
#include "shell/document/sheetnames.h"

#include <algorithm>

namespace shell {

void writeColumn(Sheet& sheet, int col, int row, std::span<const std::string> texts)
{
    // The views borrow from texts, which must stay unchanged until the sheet call returns.
    std::vector<std::string_view> views(texts.begin(), texts.end());
    sheet.setColumnTexts(col, row, views);
}

void fillColumn(Sheet& sheet, int col, int row, int count, std::string_view text)
{
    // A count of 100000 goes out as 65536 and then 34464 rows; a count of zero or less writes
    // nothing.
    constexpr int kStretch = 1 << 16;
    std::vector<std::string_view> views;
    for (int done = 0; done < count; done += kStretch) {
        views.assign(static_cast<std::size_t>(std::min(kStretch, count - done)), text);
        sheet.setColumnTexts(col, row + done, views);
    }
}

void clearArea(Sheet& sheet, int firstCol, int firstRow)
{
    std::vector<std::string_view> empty;
    for (int c = std::max(firstCol, 0); c < sheet.colCount(); ++c) {
        const int last = sheet.lastUsedRow(c);
        // A column with nothing at or below firstRow is skipped, which also keeps the length below
        // positive.
        if (last < firstRow)
            continue;
        empty.assign(static_cast<std::size_t>(last - firstRow + 1), std::string_view{});
        sheet.setColumnTexts(c, firstRow, empty);
    }
}

std::string realText(double x)
{
    return base::formatGeneral(x, 15);
}

bool growSheet(Sheet& sheet, int rowCount, int colCount)
{
    const int oldRows = sheet.rowCount();
    const int oldCols = sheet.colCount();
    const int rows = std::max(oldRows, rowCount);
    const int cols = std::max(oldCols, colCount);
    if (rows == oldRows && cols == oldCols)
        return true;
    // The limits are tested first, so an oversized request never reaches resize.
    if (!sizeWithinLimits(rows, cols) || !sheet.resize(rows, cols))
        return false;
    for (int q = oldCols; q < cols; ++q) {
        sheet.setText(q, kTypeRow, kTypeDefault);
        sheet.setText(q, kNameRow, gridIndexName(q));
    }
    std::vector<std::string> names;
    // Attribute rows get no defaults: the new rows are counted from the first data row even if the
    // old sheet was shorter.
    for (int q = std::max(oldRows, kFirstDataRow); q < rows; ++q)
        names.push_back(gridIndexName(q));
    if (!names.empty()) {
        const int first = std::max(oldRows, kFirstDataRow);
        std::vector<std::string> fill(names.size());
        std::fill(fill.begin(), fill.end(), std::string(kDefaultColor));
        writeColumn(sheet, kColorCol, first, fill);
        std::fill(fill.begin(), fill.end(), std::string(kDefaultSymbol));
        writeColumn(sheet, kSymbolCol, first, fill);
        writeColumn(sheet, kNameCol, first, names);
    }
    return true;
}

} // namespace shell
