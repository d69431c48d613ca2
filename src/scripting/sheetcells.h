#pragma once
// The sheet as the script routines spreadsheet_column and spreadsheet_set
// reach it, on the sheet store alone: script row r is sheet row r + 2 and
// script column c sheet column c + 3, so row 0 is the column names and column
// 0 the row names. Every index a script gives is checked before any
// arithmetic on it.

#include "scripting/value.h"

#include <cstdint>
#include <string_view>

namespace shell {
class Sheet;
}

namespace scripting {

// Data column j (from 1) read cell by cell down to its last non-empty cell:
// a vector of reals, 2147483647 for an empty or unreadable cell; the integer
// 0 for a column beyond the sheet or holding no data. A column before the
// first data column is refused ("Data columns are numbered from 1").
Value sheetColumn(const shell::Sheet& sheet, std::int64_t j);

// Writes text into the cell of script row `row` and column `col`, growing the
// sheet within its limits; "Cell outside the sheet" for a negative index or
// one beyond the limits. True when the sheet grew; its new rows and columns
// then have their attributes (colour, symbol, row name, column type).
bool setSheetCell(shell::Sheet& sheet, std::int64_t row, std::int64_t col, std::string_view text);

} // namespace scripting
