#pragma once
// Helpers that the sheet commands share: bulk writes of whole column stretches
// (one block rebuild per column instead of one per cell), the number texts the
// commands write, and the finiteness check of their results.

#include "shell/document/sheet.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

inline constexpr std::string_view kInvalidFloatingPoint = "Invalid floating point operation";

// Writes texts[k] into (col, row + k).
void writeColumn(Sheet& sheet, int col, int row, std::span<const std::string> texts);

// Writes the same text into rows row .. row + count - 1 of a column, a
// stretch at a time, so a whole column costs no copy of its text per cell.
void fillColumn(Sheet& sheet, int col, int row, int count, std::string_view text);

// Empties every cell from column firstCol and row firstRow on.
void clearArea(Sheet& sheet, int firstCol, int firstRow);

// The text of a computed real: the general format with 15 digits under the
// shared decimal separator.
std::string realText(double x);

// Widens the sheet to at least colCount columns and lengthens it to at least
// rowCount rows; each new column q gets the type "-" and the name q, each new
// row q the colour "Black", the symbol "Dot" and the name q (grid indices).
// The sheet is never made smaller. False (nothing changed) beyond the limits.
bool growSheet(Sheet& sheet, int rowCount, int colCount);

} // namespace shell
