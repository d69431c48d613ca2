#include "scripting/sheetcells.h"

#include "base/arrays.h"
#include "scripting/scriptarrays.h"
#include "shell/document/selection.h"
#include "shell/document/sheet.h"
#include "shell/document/sheetlayout.h"

#include <algorithm>
#include <array>
#include <string>

namespace scripting {

Value sheetColumn(const shell::Sheet& sheet, std::int64_t j)
{
    if (j < 1)
        throw RuntimeError("Data columns are numbered from 1");
    // j is compared before 3 is added to it.
    if (j >= sheet.colCount() - shell::kNameCol)
        return Value(0);
    const int col = static_cast<int>(j) + shell::kNameCol;
    const int last = sheet.lastUsedRow(col);
    if (last <= shell::kNameRow)
        return Value(0);
    const std::int64_t n = last - shell::kNameRow;
    Value out = newVector(n);
    std::string normalised;
    for (std::int64_t i = 1; i <= n; ++i) {
        const auto value = shell::cellValue(sheet.text(col, static_cast<int>(i) + shell::kNameRow), normalised);
        out.elementForWrite(std::array{i}) = Value(value.value_or(MISSING));
        if (i % static_cast<std::int64_t>(kWorkChunk) == 0)
            workDone(kWorkChunk);
    }
    return out;
}

bool setSheetCell(shell::Sheet& sheet, std::int64_t row, std::int64_t col, std::string_view text)
{
    // Each index is compared with the limit less the offset, never added to.
    const bool inLimits = row >= 0 && col >= 0 && row < shell::kMaxRowCount - shell::kNameRow &&
                          col < shell::kMaxColCount - shell::kNameCol;
    if (!inLimits)
        throw RuntimeError("Cell outside the sheet");
    const int r = static_cast<int>(row) + shell::kNameRow;
    const int c = static_cast<int>(col) + shell::kNameCol;
    bool grew = false;
    if (r >= sheet.rowCount() || c >= sheet.colCount()) {
        const int rows = sheet.rowCount();
        const int cols = sheet.colCount();
        if (!sheet.resize(std::max(rows, r + 1), std::max(cols, c + 1)))
            throw RuntimeError("Cell outside the sheet");
        // Only what the sheet gained gets its attributes: a column filled
        // row by row costs the same per cell at any length.
        shell::fixgrid(sheet, rows, cols);
        grew = true;
    }
    sheet.setText(c, r, text);
    return grew;
}

} // namespace scripting
