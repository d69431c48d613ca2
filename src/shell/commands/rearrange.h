#pragma once
// The Rearrange commands that rebuild the data area from its own contents:
// grouped columns or rows to one row per group, stacking grouped rows into
// blocks of columns, and the two-way tables of observations and of value
// pairs. Each is one update bracket, marks the document changed and records
// one snapshot (bound false) after writing.

#include <optional>
#include <string_view>

namespace shell {

class Document;

// The lenient reading of a group size: a whole number, else nothing.
std::optional<int> readGroupSize(std::string_view text);

// Whether the sheet holds a non-empty data cell (the dialog commands ask
// nothing and change nothing otherwise).
bool hasData(const Document& doc);

// Groups of k consecutive data columns become one row each: group g is row g,
// the old rows side by side in blocks of k columns. Columns after the last
// whole group are dropped. A size below 1 or above the number of data columns
// changes nothing (false); so does a result beyond the sheet's limits (with
// the message "Too many columns").
bool groupColumnsToMultivar(Document& doc, int k);

// Groups of k consecutive data rows become one row each, the members side by
// side in blocks of m columns (m the data columns). Rows after the last whole
// group are dropped. Sizes and limits as groupColumnsToMultivar.
bool groupRowsToMultivar(Document& doc, int k);

// Spreads the rows of the selection (getarray, no empty columns) into blocks
// of p columns, one block per label of the first group column, each block's
// rows packed from the first data row in selection order and its columns
// named after the selected columns. Missing values are written as "?"; rows
// without a group label are skipped. False when the selection is refused (its
// message has been shown).
bool stackGroups(Document& doc);

// The first three data columns as observations (row category, column
// category, value) become a table: one row per distinct text of the first
// column, one column per distinct text of the second (first appearance order,
// exact comparison, empty texts a category of their own), "?" where no
// observation falls and the last observation's value where several do.
void observationsToContingency(Document& doc);

// The first two data columns as pairs become a table of counts: one row per
// distinct text of the first, one column per distinct text of the second.
void valuePairsToMatrix(Document& doc);

} // namespace shell
