#include "shell/formats/workbook.h"

#include "base/format.h"
#include "base/messages.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "shell/formats/xlswrite.h"

#include <freexl.h>

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

// Closes the workbook on every way out.
class Workbook {
public:
    ~Workbook()
    {
        if (handle)
            freexl_close(handle);
    }
    const void* handle = nullptr;
};

std::string libraryError(int code)
{
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY:
        return "not enough memory";
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return "not a workbook of the .xls format";
    case FREEXL_CRAFTED_FILE:
        return "the workbook is corrupted";
    case FREEXL_UNSUPPORTED_CHARSET:
        return "the workbook's character set is not supported";
    default:
        return "the workbook cannot be read (error " + std::to_string(code) + ")";
    }
}

} // namespace

ReadResult readexcel(std::string_view, DocumentDraft& draft, const ReadContext& context)
{
    ImportLayout layout;
    if (!context.askImportLayout || !context.askImportLayout(layout))
        return ReadResult::notApplicable();
    Workbook book;
    int rc = freexl_open(context.path.c_str(), &book.handle);
    if (rc != FREEXL_OK)
        return ReadResult::failure(0, libraryError(rc));
    // The library does not report which sheet the workbook shows (its
    // "active worksheet" is only its own cursor): the first worksheet is read.
    if ((rc = freexl_select_active_worksheet(book.handle, 0)) != FREEXL_OK)
        return ReadResult::failure(0, libraryError(rc));
    unsigned int rows = 0;
    unsigned short cols = 0;
    if ((rc = freexl_worksheet_dimensions(book.handle, &rows, &cols)) != FREEXL_OK)
        return ReadResult::failure(0, libraryError(rc));

    const int c0 = std::clamp(layout.startCol, 1, kFirstDataCol);
    const int r0 = std::clamp(layout.startRow, 1, kFirstDataRow);
    Sheet& s = draft.sheet;
    growSheet(s, static_cast<std::int64_t>(r0) + rows, static_cast<std::int64_t>(c0) + cols, 0);
    SheetUpdate update(s);
    std::string text;
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(book.handle, r, c, &v) != FREEXL_OK)
                continue;
            switch (v.type) {
            case FREEXL_CELL_INT:
                text = std::to_string(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = base::formatDefault(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = v.value.text_value ? v.value.text_value : "";
                break;
            default:
                continue;
            }
            s.setText(c0 + c, r0 + static_cast<int>(r), text);
        }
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
        base::showError("Could not write " + path + ": a workbook holds at most " + std::to_string(kXlsMaxRows)
                        + " rows and " + std::to_string(kXlsMaxColumns) + " columns");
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
