#pragma once
// What the data sheet shows of its cells besides their texts: the shown text
// (names in the headers, numbers rounded to the chosen decimals), the binary
// view, the column-type icons, the row symbol glyphs and the editors' lists.
// All of it is derived from the cell texts; nothing here writes a cell.

#include "shell/document/sheet.h"
#include "shell/document/sheetlayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

class Document;

// Items of the displayed-decimals choice: item k >= 1 shows data with k - 1 decimals.
inline constexpr std::array<std::string_view, 6> kDecimalItems = {"-", "0", "1", "2", "3", "4"};

// The text the sheet shows for cell (col, row):
// - the row header (column 0, rows from 3) shows the row's name (column 3),
//   the column header (row 0, columns from 4) the column's name (row 2);
// - with decimals item k >= 1, a data cell of a column whose type is neither
//   "Group" nor "String", holding a text other than "?" or empty that reads
//   as a real once "." and "," are both turned into the shared separator,
//   shows that real in fixed notation with k - 1 decimals (15 significant
//   digits at most; a value with more integer digits shows in general format);
// - everything else shows its stored text;
// - a text longer than kMostShownBytes shows its beginning, whole characters
//   up to that many bytes, and is never read as a number: no cell is that
//   wide, and laying out the rest would take seconds on every repaint.
inline constexpr std::size_t kMostShownBytes = 4096;
std::string shownText(const Sheet& sheet, int col, int row, int decimals);

// The real shown with k decimals, as the decimals choice shows data cells.
std::string fixedShown(double value, int decimals, char separator);

// A number's shown text made to fit a cell, `fits` telling whether a text
// does: the text itself when it fits; else the same number rounded to fewer
// decimals (fewer significant digits in exponent form), trailing zeros
// dropped; "###" when even no decimals (one digit before the exponent) does
// not fit. Texts that are not numbers come back unchanged.
std::string fitNumber(const std::string& shown, const std::function<bool(std::string_view)>& fits);

// The binary view of a data cell (columns from 4, rows from 3): opaque white
// for a text that reads as exactly 0, opaque black for any other number,
// nothing for an empty cell, "?", a word, or the missing value.
std::optional<std::uint32_t> binaryFill(const Sheet& sheet, int col, int row);

// The icon of a column type: "g_blue", "o_blue", "n_blue", "b_blue" or
// "s_blue" for "Group", "Ordinal", "Nominal", "Binary" and "String"; empty
// for "-" and any other text.
std::string_view typeIconName(std::string_view type);

// The position of a symbol text among the 25 symbol names, or -1 (drawn as a dot).
int symbolIndex(std::string_view symbol);
// For "Image 1" .. "Image 8" their number, else 0.
int imageSymbolNumber(std::string_view symbol);

// The symbol editor's list: the 25 symbol names with "Label text", the last
// of them, moved before the eight images.
inline constexpr std::array<std::string_view, kSymbolNames.size()> kSymbolEditorItems = [] {
    std::array<std::string_view, kSymbolNames.size()> items = kSymbolNames;
    std::rotate(items.end() - 9, items.end() - 1, items.end());
    return items;
}();

// Which editor a cell gets.
enum class CellEditor { Text, Color, Symbol, Type };
CellEditor cellEditor(int col, int row);

// Whether the user may edit a cell: never row 0 and column 0 (the headers),
// the attribute rows and columns only while they are shown.
bool cellEditable(const Document& doc, int col, int row);

} // namespace shell
