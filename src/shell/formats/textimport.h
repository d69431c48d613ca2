#pragma once
// The text import: any text file, line by line, into the sheet, after the
// user said what the rows and columns hold and which separator splits fields.

#include "base/progress.h"
#include "shell/formats/filereaders.h"

#include <array>
#include <cstddef>
#include <cstdint>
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
inline constexpr std::array<const char*, 4> kRowsContain = {"Only data cells", "Names, data", "Symbols, names, data",
                                                            "Colors, symbols, names, data"};
inline constexpr std::array<const char*, 3> kColumnsContain = {"Only data cells", "Names, data", "Types, names, data"};
inline constexpr std::array<const char*, 3> kSeparators = {"Tab", "Whitespace", "Comma"};
ImportLayout importLayout(int rowsChoice, int columnsChoice);

// What the separators make of a file's lines, for the import window.
struct SeparatorSurvey {
    // Preselected: the first of Tab, Comma and Whitespace under which the
    // first kSurveyRecords records that are not blank all have the same
    // number of fields, at least two (the first record may have one less: a
    // names record over row names); else the one that splits the most of
    // them into two fields or more; else Tab.
    FieldSeparator likely = FieldSeparator::Tab;
    // By separator (in kSeparators' order): no record holds two fields (and
    // some record is not blank).
    std::array<bool, 3> singleField{};
    // The number of fields, at least two, that semicolons (outside double
    // quotes) make of each of those lines that is not blank (the first may
    // have one less); 0 when they make none such.
    std::size_t semicolonFields = 0;
};
inline constexpr std::size_t kSurveyRecords = 1000;
SeparatorSurvey surveySeparators(std::span<const std::string_view> lines);

// The numbers of fields of a file's records under a separator: the common
// number (the second record's, the first's when it is the only one) and the
// first record whose number differs from it (the first record may have one
// field less, names over row names), with the record it was compared with.
// With Tab or Comma a final separator counts as one more (empty) field.
struct FieldCounts {
    std::size_t common = 0;
    std::size_t line = 0; // from 1, where the record starts; 0: every record agrees
    std::size_t fields = 0;
    std::size_t otherLine = 0;
    std::size_t otherFields = 0;
    // Whitespace, every record agreeing: the first record's line when it is
    // one field shorter than the others and cannot be told from a record
    // whose name or cell a blank split (the later records neither stand
    // under its names, aligned, nor hold only quoted fields and numbers); else 0.
    std::size_t shortNamesLine = 0;
    // Comma: the first line (from 1, of the first kSurveyRecords) where a
    // comma outside quotes stands between two digits, and that number
    // ("1,5"); 0 when none does.
    std::size_t commaInNumberLine = 0;
    std::string commaInNumber;
};
FieldCounts countFields(std::span<const std::string_view> lines, FieldSeparator separator,
                        const base::ProgressCallback& progress = {});
// What the import window says before importing with that separator: that
// the records disagree on their number of fields, or that a first record one
// field short may be split names (shortNamesLine); and, where semicolons
// split the lines evenly (semicolonFields, SeparatorSurvey) and the records
// disagree, hold fewer fields than that, or have a decimal number split at
// its comma (commaInNumberLine), that the semicolon is no separator of the
// import. Empty when there is nothing to say.
std::string unequalFieldsText(const FieldCounts& counts, FieldSeparator separator, std::size_t semicolonFields);

// Splits a line. TAB or comma: every character starts a field and a field
// runs to the next separator, so two separators give an empty field and a
// final separator ends the last field. Whitespace: runs of blanks and TABs
// separate like one. Fields are right-trimmed of blanks and TABs; nothing
// else changes (quotes stay, no number conversion). Quoted fields are
// RecordReader's. Splitting stops once maxFields + 1 fields are found.
void splitFields(std::string_view line, FieldSeparator separator, std::vector<std::string_view>& fields,
                 std::size_t maxFields = SIZE_MAX);

// The file's records in order. A line of nothing but blanks (and TABs, but
// with the Tab separator) holds no record. A record is one line split by splitFields,
// except that a field whose first character (after blanks; after TABs too with
// Comma or Whitespace) is a double quote is a quoted field: the quotes go, a
// doubled quote inside stands for one, and separators and line breaks inside
// the quotes belong to the field (the record then takes the following lines).
// Text after the closing quote, up to the next separator, is kept. A quote
// never closed before the end of the file: its line is split as if it held
// no quotes; with the Comma separator unclosedQuoteLine() then names the line
// (the import refuses such a file).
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
    // Stops splitting a record once it has maxFields + 1 fields (the rest of
    // the record is then skipped).
    void limitFields(std::size_t maxFields) { m_maxFields = maxFields; }
    // The line (from 1) where the last record read starts, and where it ends.
    std::size_t recordLine() const { return m_recordLine; }
    std::size_t recordEndLine() const { return m_next; }
    // With the Comma separator, the first line (from 1) holding a quote that
    // no later line closes; 0 while none was met.
    std::size_t unclosedQuoteLine() const { return m_unclosedLine; }

private:
    void splitQuoted(std::vector<std::string_view>& fields);
    bool closesLater(std::size_t line) const;

    std::vector<std::string_view> m_views; // the lines, when given as strings
    std::span<const std::string_view> m_lines;
    FieldSeparator m_separator;
    std::size_t m_next = 0;
    std::size_t m_recordLine = 0;
    std::size_t m_maxFields = SIZE_MAX;
    std::size_t m_unclosedLine = 0;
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
// False (nothing changed) when the file's records and fields exceed the
// sheet limits (the sheet's own empty columns do not count: when keeping them
// would pass the limits, the sheet gets the file's columns only) or, with the
// Comma separator, when a quote is never closed; the message names the line
// and the reason; the records are split only up to that point. progress goes
// by lines; a cancellation throws base::Cancelled with the sheet partly written.
// The lines of a decoded text as base::lineViews splits them, refused (false,
// the message naming the line) once they pass what a sheet can hold: more
// than maxLines lines with no double quote before, or twice that many with
// one (a quoted field may span lines). The lines are pieces of `text`.
bool importLines(std::string_view text, std::vector<std::string_view>& lines, std::string& message,
                 std::size_t maxLines = kMaxRowCount);

bool importText(Document& doc, std::span<const std::string_view> lines, ImportLayout layout, FieldSeparator separator,
                std::string& message, const base::ProgressCallback& progress = {});
bool importText(Document& doc, const std::vector<std::string>& lines, ImportLayout layout, FieldSeparator separator,
                std::string& message, const base::ProgressCallback& progress = {});

} // namespace shell
