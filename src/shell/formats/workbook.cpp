#include "shell/formats/workbook.h"

#include "base/format.h"
#include "base/messages.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "shell/formats/xlsread.h"
#include "shell/formats/xlswrite.h"

#include <algorithm>
#include <cmath>

namespace shell {

ReadResult readexcel(std::string_view bytes, DocumentDraft& draft, const ReadContext& context)
{
    ImportLayout layout;
    if (!context.askImportLayout || !context.askImportLayout(layout))
        return ReadResult::notApplicable();
    xls::Worksheet sheet;
    try {
        sheet = xls::readWorksheet(bytes, 0);
    } catch (const xls::Error& e) {
        return ReadResult::failure(0, e.what());
    }
    const int c0 = std::clamp(layout.startCol, 1, kFirstDataCol);
    const int r0 = std::clamp(layout.startRow, 1, kFirstDataRow);
    // Sized from the cells read: a DIMENSIONS record may claim far more.
    std::int64_t rows = 0, cols = 0;
    for (const xls::Cell& cell : sheet.cells) {
        rows = std::max<std::int64_t>(rows, std::int64_t{cell.row} + 1);
        cols = std::max<std::int64_t>(cols, std::int64_t{cell.col} + 1);
    }
    Sheet& s = draft.sheet;
    growSheet(s, r0 + rows, c0 + cols, 0);
    SheetUpdate update(s);
    for (const xls::Cell& cell : sheet.cells)
        s.setText(c0 + cell.col, r0 + cell.row, sheet.text(cell));
    return ReadResult::success();
}

int writeExcel(const Document& doc, const std::string& path)
{
    const ImportLayout layout = workbookLayout();
    const Sheet& s = doc.sheet;
    int maxrow = 0, maxcol = 0;
    doc.boundgrid(maxrow, maxcol);
    const int lastRow = std::max(maxrow, kNameRow);
    const int lastCol = std::max(maxcol, kNameCol);
    const int r0 = std::clamp(layout.startRow, 1, kFirstDataRow);
    const int c0 = std::clamp(layout.startCol, 1, kFirstDataCol);
    if (lastRow - r0 + 1 > kXlsMaxRows || lastCol - c0 + 1 > kXlsMaxColumns) {
        base::showError("Could not write " + path + ": a workbook holds at most " + std::to_string(kXlsMaxRows) +
                        " rows and " + std::to_string(kXlsMaxColumns) + " columns");
        return 1;
    }
    XlsSheetWriter writer;
    const char sep = base::decimalSeparator();
    for (int c = c0; c <= lastCol; ++c)
        s.forEachText(c, r0, lastRow, [&](int r, std::string_view t) {
            const auto v = base::tryParseReal(t, sep);
            if (v && std::isfinite(*v))
                writer.number(r - r0, c - c0, *v);
            else
                writer.text(r - r0, c - c0, std::string(t));
        });
    return writeFileReplacing(path, writer.bytes());
}

} // namespace shell
