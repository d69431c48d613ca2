#pragma once
// The text import: any text file, line by line, into the sheet, after the
// user said what the rows and columns hold and which separator splits fields.

#include "base/progress.h"
#include "shell/formats/filereaders.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

class Document;

enum class FieldSeparator { Tab, Whitespace, Comma };

// "Rows contain" and "Columns contain": the captions in their order, and the
// start column (4, 3, 2, 1) and start row (3, 2, 1) each choice gives.
inline constexpr std::array<const char*, 4> kRowsContain = {
    "Only data cells", "Names, data", "Symbols, names, data", "Colors, symbols, names, data"};
inline constexpr std::array<const char*, 3> kColumnsContain = {"Only data cells", "Names, data", "Types, names, data"};
inline constexpr std::array<const char*, 3> kSeparators = {"Tab", "Whitespace", "Comma"};
ImportLayout importLayout(int rowsChoice, int columnsChoice);

// Splits a line. TAB or comma: every character starts a field and a field
// runs to the next separator, so two separators give an empty field and a
// final separator ends the last field. Whitespace: runs of blanks and TABs
// separate like one. Fields are right-trimmed of blanks and TABs; nothing
// else changes (quotes stay, no number conversion).
void splitFields(std::string_view line, FieldSeparator separator, std::vector<std::string_view>& fields);

// Imports the lines into the document's sheet as it is: rows from
// layout.startRow, fields from layout.startCol; the data rows and columns
// reset to their defaults first, the sheet growing as needed. Then fixgrid,
// undo recording on, one snapshot, dirtyflag and the native flag cleared.
// False (nothing changed) when the result would exceed the sheet limits; the
// message says so. progress goes by lines; a cancellation throws
// base::Cancelled with the sheet partly written.
bool importText(Document& doc, const std::vector<std::string>& lines, ImportLayout layout, FieldSeparator separator,
    std::string& message, const base::ProgressCallback& progress = {});

} // namespace shell
