#pragma once
// The text files of the two user tables of the unitary associations (hard
// taxon superpositions, hard marker beds): one line per table row, every cell
// followed by a TAB, an empty cell written as ".", lines ended by CR LF.

#include <string>
#include <string_view>
#include <vector>

namespace stratigraphy::uatables {

// Rows of a table below its header row (row 1 first), a cell per column.
using TableRows = std::vector<std::vector<std::string>>;

// The file text (UTF-8, CR LF) of rows 1..n, n being the last row in which
// one of the first `keyColumns` cells is not empty; `columns` cells a line.
std::string tableFileText(const TableRows& rows, int columns, int keyColumns);

// The lines of a table file: per line its first `columns` tokens, a token
// starting with "." read as an empty cell (later tokens are dropped). CR, LF
// and CR LF each end a line, and so does the end of the text after a token.
// A line holding a TAB is split at TABs only, so names keep their blanks;
// any other line at blanks and TABs. Runs of separators count as one.
std::vector<std::vector<std::string>> readTableText(std::string_view text, int columns);

} // namespace stratigraphy::uatables
