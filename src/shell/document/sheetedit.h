#pragma once
// Edits of the data sheet that the view and the Edit commands share: the
// clipboard's copy, cut and paste on the selection, moving a row or a column,
// the comparison that sorting uses, and which rows and columns the user may
// insert, delete and drag.

#include <string>
#include <string_view>
#include <utility>

namespace shell {

class Document;

// --- Clipboard --------------------------------------------------------------------------------

// The selection's range as text: row by row, the cells of a row separated by
// TAB, the rows by CR LF, no line end after the last; the stored texts, and
// an empty field for a cell of the range that is not itself selected
// (disjunct selections). Nothing is changed.
std::string copyText(const Document& doc);

// Empties every selected cell that the user may edit (row 0, column 0 and the
// hidden attribute rows and columns stay) in one update. When a cell changed,
// marks the document changed and records one snapshot (undosave, bound
// false). Returns whether a cell changed.
bool cutCells(Document& doc);

// Where a paste starts: the top-left cell of the selection (the focus cell
// when nothing is selected), moved right and down to the first cell the user
// may edit.
std::pair<int, int> pasteOrigin(const Document& doc);

inline constexpr std::string_view kPasteTooLarge = "The pasted text does not fit in the sheet";

// Pastes text from cell (col, row) on: one line per row (CR LF, LF or CR; a
// line end after the last line adds nothing), one TAB-separated field per
// cell; the sheet grows to hold it. Every pasted cell's row and column get
// their empty attribute cells filled (colour "Black", symbol "Dot", row name
// the data row number, type "-", column name the grid index), and a pasted
// colour cell of a data row that names no colour becomes "Black". One update
// with `pasting` set, the document marked changed and one snapshot
// (undosave, bound false). A paste beyond the sheet's limits shows
// kPasteTooLarge and changes nothing (false).
bool pasteText(Document& doc, std::string_view text, int col, int row);

// --- Sorting and permissions ------------------------------------------------------------------

// The sheet's sort comparison: -1, 0 or 1. Both texts normalised by
// changecommas; when both then read as reals their values compare, otherwise
// the texts themselves (not normalised) compare in ordinal order, letter case
// included. So 9 < 10, "B" < "a", and a lone nucleotide letter is its number.
int customcompare(std::string_view value1, std::string_view value2);

// Rows from 3 may be deleted, inserted at and dragged; columns from 4 dragged.
constexpr bool canDeleteRow(int row)
{
    return row >= 3;
}
constexpr bool canInsertRow(int row)
{
    return row >= 3;
}
constexpr bool canDragRow(int row)
{
    return row >= 3;
}
constexpr bool canDragColumn(int col)
{
    return col >= 4;
}

// --- Moves ------------------------------------------------------------------------------------

// Moves data column fromColumn by inserting an empty column at toColumn,
// copying the source's texts of every row into it and deleting the source
// (the source is fromColumn + 1 when toColumn < fromColumn, the insertion
// having shifted it). Texts and the type travel; widths do not. Marks the
// document changed and records one snapshot (bound true). A move from or to
// a column below 4, or onto itself, changes nothing (false).
bool moveColumn(Document& doc, int fromColumn, int toColumn);

// Moves data row fromRow with all its cells so that it becomes row toRow,
// the rows between shifting by one; marks the document changed and records
// one snapshot (bound false). Rows below 3, or a move onto itself, change
// nothing (false).
bool moveRow(Document& doc, int fromRow, int toRow);

} // namespace shell
