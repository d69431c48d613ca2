#pragma once
// The Edit menu's commands on the sheet: Fill, Insert more rows, Insert more
// columns, Remove and Transpose. They take the user's answers as arguments,
// report through the message sink, write inside one update bracket, mark the
// document changed and record one undo snapshot after writing.

#include <optional>
#include <string>
#include <string_view>

namespace shell {

class Document;

inline constexpr std::string_view kTooManyRows = "Too many rows";
inline constexpr std::string_view kTooManyColumns = "Too many columns";

// The strict reading of a whole number that the insert commands use; on a
// text that is not one, the message is "'<text>' is not a valid integer value".
std::optional<int> readCount(std::string_view text, std::string& message);

// Writes value, exactly as given, into every selected cell: rows of the
// selection's range, columns of its range (flagged columns in whole-column
// mode). A selection that takes in the header row (a column chosen by its
// header) starts at the first data row, one that takes in the header column
// at the first data column; headers are never written. Returns whether
// the selection held a cell to fill (the document is then changed and one
// snapshot recorded).
bool fillSelection(Document& doc, std::string_view value);

// Inserts count empty rows before the selection's first row (at least the
// first data row). New rows take "Black" and "Dot" when inserted at the first
// data row, else the colour and symbol of the row above; each is named "r"
// and its data row number. A count below 1 inserts nothing; the document is
// marked changed and a snapshot recorded all the same. A count that would
// take the sheet beyond its limits shows kTooManyRows and changes nothing
// (false).
bool insertRows(Document& doc, int count);

// Inserts count empty columns before the selection's first column (at least
// the first data column), typed "-" and named "c" and their data column
// number. As insertRows otherwise (kTooManyColumns).
bool insertColumns(Document& doc, int count);

// Deletes the flagged data rows (whole-row mode) or the flagged data columns
// (whole-column mode); any other mode deletes nothing. Marks the document
// changed and records a snapshot in every case.
void removeSelected(Document& doc);

// Swaps the used area's rows and columns: the block of the name row and the
// row-name column up to the last row and column holding data is transposed;
// every type becomes "-", every colour "Black", every symbol "Dot"; one empty
// data row (named by its number) and one empty data column follow. Nothing
// happens on a sheet without data (false). A result beyond the sheet's limits
// shows kTooManyColumns (or kTooManyRows) and changes nothing.
bool transposeSheet(Document& doc);

} // namespace shell
