#pragma once
// Writing a data tool's results into the sheet: cell texts gathered by the
// computation, written by the window in one update of the sheet.

#include "shell/document/document.h"

#include <string>
#include <vector>

namespace shell {

// One cell's new text (grid column and row).
struct CellText {
    int col = 0;
    int row = 0;
    std::string text;
};

// The message shown when the sheet changed between reading a tool's data and
// writing its results.
inline constexpr const char* kDataChanged = "The data have changed since this window was opened";

// Writes the texts inside one update bracket, runs of consecutive rows of a
// column in bulk. Cells outside the sheet are not written.
void writeCellTexts(Sheet& sheet, std::vector<CellText> cells);

// A data tool's write: the texts in one update, dirtyflag set and one undo
// snapshot with bound true.
void commitCellTexts(Document& doc, std::vector<CellText> cells);

} // namespace shell
