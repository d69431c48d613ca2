#include "shell/formats/workbook.h"

#include "base/format.h"
#include "base/messages.h"
#include "shell/document/document.h"
#include "shell/document/selection.h"
#include "shell/document/sheetlayout.h"
#include "shell/formats/xlsread.h"
#include "shell/formats/xlswrite.h"

#include <algorithm>
#include <cmath>

namespace shell {

bool isZipArchive(std::string_view bytes)
{
    return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

bool isCompoundDocument(std::string_view bytes)
{
    return bytes.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

ReadResult refuseZipArchive(std::string_view bytes, DocumentDraft&, const ReadContext&)
{
    // The member names and the OpenDocument type stand in the local headers
    // near the start and in the directory at the end.
    const auto holds = [&](std::string_view word) {
        const std::size_t span = 1 << 16;
        return bytes.substr(0, span).find(word) != std::string_view::npos ||
               bytes.substr(bytes.size() > span ? bytes.size() - span : 0).find(word) != std::string_view::npos;
    };
    std::string kind = "a ZIP archive";
    if (holds("opendocument.spreadsheet"))
        kind = "an OpenDocument spreadsheet (.ods)";
    else if (holds("xl/workbook.xml"))
        kind = "an Office Open XML workbook (.xlsx)";
    return ReadResult::failure(0, "The file is " + kind +
                                      ", which this program does not read: it opens workbooks in the .xls format "
                                      "and text files; save the data in one of these and open that");
}

std::optional<double> numberCell(std::string_view text, std::string& normalised)
{
    const auto v = cellValue(text, normalised);
    if (!v || *v == MISSING || !std::isfinite(*v))
        return std::nullopt;
    // Read back, a number cell shows its value in the default form: the text
    // must be that form, with either decimal separator.
    std::string plain(text);
    std::replace(plain.begin(), plain.end(), ',', '.');
    if (base::formatGeneral(*v, 15, 0, '.') != plain)
        return std::nullopt;
    return v;
}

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
    if (sheet.cells.empty())
        return ReadResult::failure(0, "The first worksheet of the workbook holds no cells: the import reads the "
                                      "first worksheet only; move the data there or save it as a workbook of its own");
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
    std::string normalised;
    for (int c = c0; c <= lastCol; ++c)
        s.forEachText(c, r0, lastRow, [&](int r, std::string_view t) {
            const bool data = c >= kFirstDataCol && r >= kFirstDataRow;
            if (const auto v = data ? numberCell(t, normalised) : std::nullopt)
                writer.number(r - r0, c - c0, *v);
            else
                writer.text(r - r0, c - c0, std::string(t));
        });
    return writeFileReplacing(path, writer.bytes());
}

} // namespace shell
