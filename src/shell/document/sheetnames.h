#pragma once
// Default names of rows and columns. Each rule of the program is one routine
// here; code that adds rows or columns names them with the rule its command uses.

#include <string>
#include <string_view>

namespace shell {

// The data row number of sheet row `row` (row - 2): the row header and the
// default row name of the empty sheet, the readers and fixgrid.
std::string dataRowName(int row);

// The single letter with code col + 61 ("A" for column 4 .. "Z" for column 29):
// the header and name of the empty sheet's columns.
std::string columnLetter(int col);

// The decimal grid index itself (column 4 is named "4"): pasted cells' new
// columns, widening and lengthening the grid, several readers.
std::string gridIndexName(int index);

// "r" followed by the data row number (row - 2): rows added by Insert rows.
std::string insertedRowName(int row);

// "c" followed by the data column number (col - 3): columns added by Insert columns.
std::string insertedColumnName(int col);

// The data column number (col - 3): the text import's column names.
std::string dataColumnName(int col);

// Whether a name is one of the rules above for that column (or empty).
bool isDefaultColumnName(int col, std::string_view name);
// Whether a name is one of the rules above for that row (or empty).
bool isDefaultRowName(int row, std::string_view name);

} // namespace shell
