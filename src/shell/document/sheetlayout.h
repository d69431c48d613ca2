#pragma once
// The layout of the data sheet and its vocabularies.
//
// Grid cells are (column, row), both from 0:
//   row 0, columns from 4     the column's header (stored as a letter, shown as its name)
//   row 1, columns from 4     the column's type
//   row 2, columns from 4     the column's name
//   column 0, rows from 3     the row's header (stored as its number, shown as its name)
//   column 1, rows from 3     the row's colour (a colour text)
//   column 2, rows from 3     the row's symbol (one of the 25 symbol names)
//   column 3, rows from 3     the row's name
//   columns from 4, rows from 3   data
// Data row k (from 1) is sheet row k + 2; data column k is sheet column k + 3.

#include "shell/document/selectionstate.h"
#include "shell/document/sheet.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace shell {

inline constexpr int kHeaderRow = 0;
inline constexpr int kTypeRow = 1;
inline constexpr int kNameRow = 2;
inline constexpr int kFirstDataRow = 3;
inline constexpr int kHeaderCol = 0;
inline constexpr int kColorCol = 1;
inline constexpr int kSymbolCol = 2;
inline constexpr int kNameCol = 3;
inline constexpr int kFirstDataCol = 4;

constexpr int dataRowToSheet(int k)
{
    return k + 2;
}
constexpr int dataColToSheet(int k)
{
    return k + 3;
}
constexpr int sheetRowToData(int row)
{
    return row - 2;
}
constexpr int sheetColToData(int col)
{
    return col - 3;
}

// The empty sheet and the grid's default sizes (pixels).
inline constexpr int kInitialRowCount = 102;
inline constexpr int kInitialColCount = 30;
inline constexpr int kDefaultRowHeight = 20;
inline constexpr int kDefaultColumnWidth = 80;
inline constexpr int kAttributeColumnWidth = 100; // columns 1-3 while the row attributes are shown

// Background of the type and name cells of data columns and of the symbol and
// name cells of data rows (opaque antique white).
inline constexpr std::uint32_t kAttributeTint = 0xFFFAEBD7u;

// Column types (row 1). "-" is the default; "Group" columns group rows and are
// never data; "String" columns hold free text.
inline constexpr std::string_view kTypeDefault = "-";
inline constexpr std::string_view kTypeGroup = "Group";
inline constexpr std::string_view kTypeString = "String";
inline constexpr std::array<std::string_view, 6> kColumnTypes = {"-",       "Group",  "Ordinal",
                                                                 "Nominal", "Binary", "String"};
// True for exactly one of the six type texts.
bool isColumnType(std::string_view text);

// The 25 symbol names, in their order; compared exactly, letter case included.
inline constexpr std::array<std::string_view, 25> kSymbolNames = {
    "Dot",           "Plus",         "Square",  "Fill square", "X",       "O",           "Diamond",
    "Star",          "Triangle",     "Dash",    "Bar",         "Oval",    "Fill triang", "Inv. triang",
    "Fill inv. tri", "Fill diamond", "Image 1", "Image 2",     "Image 3", "Image 4",     "Image 5",
    "Image 6",       "Image 7",      "Image 8", "Label text"};
inline constexpr std::string_view kDefaultSymbol = "Dot";
inline constexpr std::string_view kDefaultColor = "Black";

// s when it is one of the 25 symbol names, else "Dot".
std::string_view validsymbol(std::string_view s);

// The colour of a colour text: a named colour or "#AARRGGBB"; empty or
// unreadable texts give opaque black.
std::uint32_t rowColor(std::string_view text);

// The background a cell is drawn with, derived from the layout and the texts:
// the attribute tint for the type and name cells of data columns and the
// symbol and name cells of data rows, the row colour for a colour cell of a
// data row, nothing (the view's default) elsewhere.
std::optional<std::uint32_t> cellBackground(const Sheet& sheet, int col, int row);

// Steps 1-5 of laying out the empty sheet: 102 rows and 30 columns; every cell
// from column 1 and row 1 emptied; rows from 3 numbered, "Black", "Dot" and
// named by number; columns from 4 lettered (code c + 61), typed "-" and named
// by letter; the header texts "Color", "Symbol", "Name", "Type", "Name".
// (The document's initializeGrid adds the attribute visibility and selection.)
void layOutEmptySheet(Sheet& sheet);

// Repairs the attribute cells after a file was read: unreadable or empty
// colours become "Black", unknown symbols "Dot", empty row names the data
// row number, unknown types "-". One update bracket. Rows before `fromRow`
// and types of columns before `fromCol` are taken as repaired already (the
// sheet grew from that size).
void fixgrid(Sheet& sheet, int fromRow = kFirstDataRow, int fromCol = kFirstDataCol);

// The largest sheet row and, separately, the largest sheet column holding a
// non-empty data cell (rows from 3, columns from 4); both 0 when none.
void boundgrid(const Sheet& sheet, int& maxrow, int& maxcol);

// The area a file keeps: boundgrid's, widened to the last column with a
// name or type of its own and the last row with a name of its own, so that
// a table of names without data keeps them (the name row, or the name
// column, is then the last row or column).
void boundwritten(const Sheet& sheet, int& maxrow, int& maxcol);

// The extent of the non-empty data cells that take part in the selection and
// the number of data columns holding at least one of them. When none, the
// bounds are toprow = leftcol = 2147483647, botrow = rightcol = -2147483647.
int boundselected(const Sheet& sheet, const SelectionState& selection, int& toprow, int& botrow, int& leftcol,
                  int& rightcol);

} // namespace shell
