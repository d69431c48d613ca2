#pragma once
// Sorting the sheet's rows on one key column, and finding and replacing cell
// texts. Plain functions over the document; messages go to the message sink.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace shell {

class Document;

inline constexpr std::string_view kNoSortColumns = "No sort columns selected";
inline constexpr std::string_view kNotFound = "Not found";

// The key column of a sort: the row names (column 3) when the row attributes
// are shown and column 3 is selected; else the leftmost selected data column
// holding a non-empty selected cell; none when there is no such column.
std::optional<int> sortKeyColumn(const Document& doc);

// Sorts every row from the first data row to the last on the key column, in
// place and stably. Keys that read as numbers (after changecommas) come first
// in numeric order, then the other texts in ordinal order, and empty keys last
// in both directions; descending reverses the first two. Rows 0 to 2 never
// move. Shows kNoSortColumns (nothing changed, false) without a key column;
// else marks the document changed and records one snapshot after sorting.
bool sortRows(Document& doc, bool descending);

struct FindOptions {
    std::string text;           // the find text; "EMPTY" (any case) also matches empty cells
    bool caseSensitive = false; // "Case sensitive"
    bool wholeWord = false;     // "Whole word Only": the whole cell text must match
};

// Whether a cell text matches the find options.
bool cellMatches(std::string_view cell, const FindOptions& options);

// Searches column by column, top to bottom (backward: the same cells in
// reverse order), from the document's search position over the searched
// columns and rows (firstsearchcol/firstsearchrow to the last). A position
// outside them is first brought back to the first searched cell. On a match,
// selects and focuses the single cell, moves the search position one step past
// it and returns the cell (column, row). When every cell was tested without a
// match, shows kNotFound and leaves the position. An empty find text matches
// nothing.
std::optional<std::pair<int, int>> findCell(Document& doc, const FindOptions& options, bool backward);

// Replaces in every selected cell (row 0 and column 0 excepted): an empty cell
// for the find text "EMPTY"; with wholeWord, a cell whose text equals the find
// text; else every occurrence inside a text. When a cell changed, marks the
// document changed, records one snapshot and returns true; otherwise shows
// kNotFound.
bool replaceInSelection(Document& doc, const FindOptions& options, std::string_view replacement);

} // namespace shell
