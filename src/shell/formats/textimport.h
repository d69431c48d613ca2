#pragma once
// The text import: any text file, line by line, into the sheet, after the
// user said what the rows and columns hold and which separator splits fields.

#include "base/progress.h"
#include "shell/formats/filereaders.h"

#include <array>
#include <cstddef>
#include <deque>
#include <span>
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
// else changes (quotes stay, no number conversion). Quoted comma-separated
// fields are RecordReader's.
void splitFields(std::string_view line, FieldSeparator separator, std::vector<std::string_view>& fields);

// The file's records in order. A record is one line split by splitFields,
// except that with the Comma separator a field whose first non-blank
// character is a double quote follows the common CSV rule: the quotes go, a
// doubled quote inside stands for one, and commas and line breaks inside the
// quotes belong to the field (the record then takes the following lines).
// Text after the closing quote, up to the next comma, is kept.
class RecordReader {
public:
    // The lines must outlive the reader.
    RecordReader(std::span<const std::string_view> lines, FieldSeparator separator)
        : m_lines(lines), m_separator(separator)
    {
    }
    RecordReader(const std::vector<std::string>& lines, FieldSeparator separator)
        : m_views(lines.begin(), lines.end()), m_lines(m_views), m_separator(separator)
    {
    }
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;
    // The next record's fields, valid until the next call (until
    // releaseHeldFields while fields are held); false at the end.
    bool next(std::vector<std::string_view>& fields);
    // Keeps the fields of earlier records valid, for building many rows at once.
    void holdFields() { m_hold = true; }
    void releaseHeldFields() { m_owned.clear(); }

private:
    void splitQuoted(std::vector<std::string_view>& fields);

    std::vector<std::string_view> m_views; // the lines, when given as strings
    std::span<const std::string_view> m_lines;
    FieldSeparator m_separator;
    std::size_t m_next = 0;
    std::deque<std::string> m_owned; // fields that are not a piece of one line
    bool m_hold = false;
};

// Imports the lines into the document's sheet as it is: rows from
// layout.startRow, fields from layout.startCol (one row per record, see
// RecordReader); in a data column whose other data fields all read as numbers
// or missing, "NA" is written as the missing value "?"; the data rows and columns
// reset to their defaults first, the sheet growing as needed. When the
// records hold names and data both ways (start column 3, start row 2) and
// the first record is one field shorter than every later one (R's
// write.table leaves the row names' column unnamed), it names the columns
// after the row names: it starts one column right. Then fixgrid,
// undo recording on, one snapshot, dirtyflag and the native flag cleared.
// False (nothing changed) when the result would exceed the sheet limits; the
// message says so. progress goes by lines; a cancellation throws
// base::Cancelled with the sheet partly written.
bool importText(Document& doc, std::span<const std::string_view> lines, ImportLayout layout,
    FieldSeparator separator, std::string& message, const base::ProgressCallback& progress = {});
bool importText(Document& doc, const std::vector<std::string>& lines, ImportLayout layout, FieldSeparator separator,
    std::string& message, const base::ProgressCallback& progress = {});

} // namespace shell
