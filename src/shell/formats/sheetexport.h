#pragma once
// Exports of the sheet for other programs: column-aligned text and a
// rich-text table, both of the names and data (from column 3 and row 2 to the
// used area's end).

#include <string>

namespace shell {

class Document;

// Column-aligned text: each column as wide as its longest text plus one
// blank, CR LF, UTF-16 with a byte-order mark; tabs and line breaks in cells
// as blanks (with changedCells, how many cells had them). A cell that holds a
// blank, begins with a double quote or is empty (but the corner of names) is
// written in double quotes, so that the text import reads the table back
// whole with the Whitespace separator. writeText warns after the save when
// cells had tabs or line breaks.
std::string sheetText(const Document& doc, int* changedCells = nullptr);
int writeText(const Document& doc, const std::string& path);

// A rich-text table; control characters escaped, non-ASCII characters as
// Unicode escapes. Replaces an existing file.
std::string sheetRtf(const Document& doc);
int writeRTF(const Document& doc, const std::string& path);

} // namespace shell
