#include "shell/formats/textimport.h"

#include "shell/document/document.h"
#include "shell/document/selection.h"
#include "shell/document/sheetlayout.h"
#include "shell/document/sheetnames.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace shell {

ImportLayout importLayout(int rowsChoice, int columnsChoice)
{
    ImportLayout layout;
    layout.startCol = kFirstDataCol - std::clamp(rowsChoice, 0, 3);
    layout.startRow = kFirstDataRow - std::clamp(columnsChoice, 0, 2);
    return layout;
}

namespace {

std::string_view rightTrimmed(std::string_view f)
{
    while (!f.empty() && (f.back() == ' ' || f.back() == '\t'))
        f.remove_suffix(1);
    return f;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

void splitFields(std::string_view line, FieldSeparator separator, std::vector<std::string_view>& fields,
                 std::size_t maxFields)
{
    fields.clear();
    if (separator == FieldSeparator::Whitespace) {
        std::size_t p = 0;
        while (fields.size() <= maxFields) {
            while (p < line.size() && isBlank(line[p]))
                ++p;
            if (p >= line.size())
                return;
            std::size_t end = p;
            while (end < line.size() && !isBlank(line[end]))
                ++end;
            fields.push_back(line.substr(p, end - p));
            p = end;
        }
        return;
    }
    const char sep = separator == FieldSeparator::Tab ? '\t' : ',';
    std::size_t p = 0;
    while (p < line.size() && fields.size() <= maxFields) {
        const std::size_t end = std::min(line.find(sep, p), line.size());
        fields.push_back(rightTrimmed(line.substr(p, end - p)));
        p = end + 1;
    }
}

bool RecordReader::next(std::vector<std::string_view>& fields)
{
    if (!m_hold)
        m_owned.clear();
    // Lines of nothing but blanks hold no record, as R and pandas read
    // tables (with the Tab separator a TAB makes fields).
    const char* blanks = m_separator == FieldSeparator::Tab ? " " : " \t";
    while (m_next < m_lines.size() && m_lines[m_next].find_first_not_of(blanks) == std::string_view::npos)
        ++m_next;
    if (m_next >= m_lines.size()) {
        fields.clear();
        return false;
    }
    m_recordLine = m_next + 1;
    const std::string_view line = m_lines[m_next];
    if (line.find('"') == std::string::npos) {
        splitFields(line, m_separator, fields, m_maxFields);
        ++m_next;
        return true;
    }
    splitQuoted(fields);
    return true;
}

// Whether a quote opened before this line closes in it or a later one: a run
// of quotes of odd length holds the closing quote, one of even length only
// doubled quotes.
bool RecordReader::closesLater(std::size_t line) const
{
    for (; line < m_lines.size(); ++line) {
        const std::string_view text = m_lines[line];
        for (std::size_t q = text.find('"'); q != std::string_view::npos;) {
            const std::size_t end = std::min(text.find_first_not_of('"', q), text.size());
            if ((end - q) % 2 == 1)
                return true;
            q = text.find('"', end);
        }
    }
    return false;
}

void RecordReader::splitQuoted(std::vector<std::string_view>& fields)
{
    fields.clear();
    const std::size_t first = m_next;
    const std::size_t ownedBefore = m_owned.size();
    const bool whitespace = m_separator == FieldSeparator::Whitespace;
    const char sep = m_separator == FieldSeparator::Comma ? ',' : '\t';
    // The end of the field that starts at from.
    const auto fieldEnd = [&](std::string_view text, std::size_t from) {
        if (!whitespace)
            return std::min(text.find(sep, from), text.size());
        while (from < text.size() && !isBlank(text[from]))
            ++from;
        return from;
    };
    std::string_view line = m_lines[m_next++];
    std::size_t p = 0;
    while (p < line.size() && fields.size() <= m_maxFields) {
        std::size_t start = p;
        // Blanks before a field go; TABs too, except where a TAB separates.
        while (start < line.size() &&
               (line[start] == ' ' || (line[start] == '\t' && (whitespace || m_separator == FieldSeparator::Comma))))
            ++start;
        if (whitespace && start >= line.size())
            break;
        if (start >= line.size() || line[start] != '"') {
            const std::size_t from = whitespace ? start : p;
            const std::size_t end = fieldEnd(line, from);
            fields.push_back(rightTrimmed(line.substr(from, end - from)));
            p = whitespace ? end : end + 1;
            continue;
        }
        // A quoted field: a piece of this line while it needs no changes,
        // else an owned copy.
        std::size_t q = start + 1;
        std::string_view piece;
        std::string* owned = nullptr;
        bool spans = false;
        for (;;) {
            const std::size_t quote = line.find('"', q);
            if (quote == std::string_view::npos) {
                // The line ends inside the quotes: the field goes on in the next
                // line. With TAB or whitespace, a quote never closed leaves
                // its line unquoted.
                if (!spans && !closesLater(m_next)) {
                    if (sep == ',' && m_unclosedLine == 0)
                        m_unclosedLine = m_next;
                    m_owned.resize(ownedBefore);
                    m_next = first + 1;
                    splitFields(m_lines[first], m_separator, fields, m_maxFields);
                    return;
                }
                spans = true;
                if (!owned)
                    owned = &m_owned.emplace_back(piece);
                owned->append(line.substr(q));
                if (m_next >= m_lines.size()) {
                    q = line.size();
                    break;
                }
                owned->push_back('\n');
                line = m_lines[m_next++];
                q = 0;
                continue;
            }
            if (owned)
                owned->append(line.substr(q, quote - q));
            else
                piece = line.substr(start + 1, quote - start - 1);
            if (quote + 1 < line.size() && line[quote + 1] == '"') {
                if (!owned)
                    owned = &m_owned.emplace_back(piece);
                owned->push_back('"');
                q = quote + 2;
                continue;
            }
            q = quote + 1;
            break;
        }
        const std::size_t end = fieldEnd(line, q);
        const std::string_view rest = rightTrimmed(line.substr(q, end - q));
        if (!rest.empty()) {
            if (!owned)
                owned = &m_owned.emplace_back(piece);
            owned->append(rest);
        }
        fields.push_back(owned ? std::string_view(*owned) : piece);
        p = whitespace ? end : end + 1;
    }
}

namespace {

// The fields semicolons outside double quotes make of each of the first
// kSurveyRecords lines that are not blank, when that is one number of at
// least two (the first line may have one less); else 0.
std::size_t evenSemicolonFields(std::span<const std::string_view> lines)
{
    std::size_t first = 0, common = 0, seen = 0;
    for (const std::string_view line : lines) {
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        if (++seen > kSurveyRecords)
            break;
        std::size_t fields = 1;
        bool quoted = false;
        for (const char ch : line) {
            quoted = quoted != (ch == '"');
            fields += !quoted && ch == ';';
        }
        if (seen == 1)
            first = fields;
        else if (seen == 2)
            common = fields;
        else if (fields != common)
            return 0;
    }
    if (seen == 1)
        return first >= 2 ? first : 0;
    return common >= 2 && (first == common || first + 1 == common) ? common : 0;
}

// The fields of the record just read: with Tab or Comma a final separator
// ends one more (empty) field, so "a,b," holds three.
std::size_t recordFieldCount(std::span<const std::string_view> lines, const RecordReader& records, std::size_t fields,
                             FieldSeparator separator)
{
    if (separator == FieldSeparator::Whitespace)
        return fields;
    const char sep = separator == FieldSeparator::Comma ? ',' : '\t';
    const std::string_view last = lines[records.recordEndLine() - 1];
    return fields + (!last.empty() && last.back() == sep ? 1 : 0);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The first of the first kSurveyRecords lines that are not blank in which a
// comma outside double quotes stands between two digits, as the decimal
// comma of "1,5" does: its line (from 1) and that number.
void findCommaInNumber(std::span<const std::string_view> lines, FieldCounts& counts)
{
    std::size_t seen = 0;
    for (std::size_t k = 0; k < lines.size() && seen < kSurveyRecords; ++k) {
        const std::string_view line = lines[k];
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        ++seen;
        bool quoted = false;
        for (std::size_t i = 1; i + 1 < line.size(); ++i) {
            quoted = quoted != (line[i - 1] == '"');
            if (quoted || line[i] != ',' || !isDigit(line[i - 1]) || !isDigit(line[i + 1]))
                continue;
            std::size_t begin = i - 1, end = i + 1;
            while (begin > 0 && isDigit(line[begin - 1]))
                --begin;
            while (end < line.size() && isDigit(line[end]))
                ++end;
            counts.commaInNumberLine = k + 1;
            counts.commaInNumber = std::string(line.substr(begin, end - begin));
            return;
        }
    }
}

// A field of a line under the Whitespace separator as it stands in the line:
// where it begins and ends, in characters, whether it is quoted, and its
// text (with its quotes).
struct FieldSpan {
    std::size_t begin = 0, end = 0;
    bool quoted = false;
    std::string_view text;
};

// The fields of a line under the Whitespace separator, as RecordReader reads
// a record of one line; false when a quote opened in the line does not close
// in it.
bool blankSeparatedSpans(std::string_view line, std::vector<FieldSpan>& spans)
{
    spans.clear();
    std::size_t i = 0, chars = 0; // chars: the characters before line[i]
    const auto advance = [&] { chars += (static_cast<unsigned char>(line[i++]) & 0xC0) != 0x80; };
    for (;;) {
        while (i < line.size() && isBlank(line[i]))
            advance();
        if (i >= line.size())
            return true;
        FieldSpan span;
        span.begin = chars;
        span.quoted = line[i] == '"';
        const std::size_t from = i;
        if (span.quoted) {
            advance();
            // To the closing quote; a doubled quote stands for one.
            while (i >= line.size() || line[i] != '"' || (i + 1 < line.size() && line[i + 1] == '"')) {
                if (i >= line.size())
                    return false;
                if (line[i] == '"')
                    advance();
                advance();
            }
            advance();
        }
        while (i < line.size() && !isBlank(line[i]))
            advance();
        span.end = chars;
        span.text = line.substr(from, i - from);
        spans.push_back(span);
    }
}

// Whether the fields of a record stand under the names of a first record one
// field shorter, as in a table aligned in columns: each name begins or ends
// where the field below it, the one after the row name, does.
bool namesStandOver(const std::vector<FieldSpan>& names, const std::vector<FieldSpan>& fields)
{
    if (fields.size() != names.size() + 1)
        return false;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].begin != fields[i + 1].begin && names[i].end != fields[i + 1].end)
            return false;
    return true;
}

// Whether every field is quoted, a number or a missing value: no field is a
// piece of a text that a blank split. (A number here holds a digit: the
// letters read as nucleotides are texts.)
bool quotedOrNumbers(const std::vector<FieldSpan>& fields)
{
    std::string normalised;
    return std::all_of(fields.begin(), fields.end(), [&](const FieldSpan& f) {
        return f.quoted || f.text == "NA" || f.text == "?" ||
               (f.text.find_first_of("0123456789") != std::string_view::npos &&
                cellValue(f.text, normalised).has_value());
    });
}

} // namespace

FieldCounts countFields(std::span<const std::string_view> lines, FieldSeparator separator,
                        const base::ProgressCallback& progress)
{
    FieldCounts counts;
    if (separator == FieldSeparator::Comma)
        findCommaInNumber(lines, counts);
    std::vector<std::string_view> fields;
    RecordReader records(lines, separator);
    records.limitFields(kMaxColCount);
    std::size_t n = 0, firstLine = 0, firstFields = 0, secondLine = 0;
    // Under Whitespace, a first record one field shorter than every later one
    // may name the columns after the row names, or a blank may have split a
    // cell of every later record. The names are told when the later records
    // stand under them as an aligned table does, or when every field of
    // theirs is quoted or a number (a writer that quotes its texts).
    bool shortNames = false, aligned = true, quotedTexts = true;
    std::vector<FieldSpan> names, spans;
    const auto spansOf = [&](std::vector<FieldSpan>& out) {
        return records.recordEndLine() == records.recordLine() &&
               blankSeparatedSpans(lines[records.recordLine() - 1], out);
    };
    while (records.next(fields)) {
        if ((++n & 4095) == 0)
            base::step(progress, static_cast<std::int64_t>(records.recordEndLine()),
                       static_cast<std::int64_t>(lines.size()));
        const std::size_t count = recordFieldCount(lines, records, fields.size(), separator);
        if (n == 1) {
            firstLine = records.recordLine();
            firstFields = counts.common = count;
            if (separator == FieldSeparator::Whitespace && !spansOf(names))
                aligned = false;
        } else if (n == 2) {
            secondLine = records.recordLine();
            counts.common = count;
            if (firstFields != count && firstFields + 1 != count) {
                counts.line = firstLine;
                counts.fields = firstFields;
                counts.otherLine = secondLine;
                counts.otherFields = count;
                return counts;
            }
            shortNames = separator == FieldSeparator::Whitespace && firstFields + 1 == count;
        } else if (count != counts.common) {
            counts.line = records.recordLine();
            counts.fields = count;
            counts.otherLine = secondLine;
            counts.otherFields = counts.common;
            return counts;
        }
        if (n >= 2 && shortNames && (aligned || quotedTexts)) {
            if (spansOf(spans)) {
                aligned = aligned && namesStandOver(names, spans);
                quotedTexts = quotedTexts && quotedOrNumbers(spans);
            } else {
                aligned = quotedTexts = false;
            }
        }
    }
    if (shortNames && !aligned && !quotedTexts)
        counts.shortNamesLine = firstLine;
    return counts;
}

std::string unequalFieldsText(const FieldCounts& counts, FieldSeparator separator, std::size_t semicolonFields)
{
    const std::string separatorName = kSeparators[static_cast<std::size_t>(separator)];
    const auto fieldCount = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " field" : " fields"); };
    std::string text;
    if (counts.line > 0)
        text = "Line " + std::to_string(counts.line) + " has " + fieldCount(counts.fields) + " with the separator " +
               separatorName + ", where line " + std::to_string(counts.otherLine) + " has " +
               std::to_string(counts.otherFields) +
               ": the lines do not agree on their number of fields, so their cells would not stand in columns.";
    if (counts.shortNamesLine > 0)
        text = "Line " + std::to_string(counts.shortNamesLine) + " has " + fieldCount(counts.common - 1) +
               " with the separator " + separatorName +
               ", one fewer than every line after it: it may name the columns after the row names, or a name or "
               "cell holding a blank may have been split in two, which would put the cells after it under the "
               "wrong names.";
    // Semicolons that split every line evenly are named where the lines
    // disagree, where they make more fields, or where the separator splits a
    // decimal number such as "1,5".
    const bool more = semicolonFields > counts.common;
    const bool splitsNumber = !more && counts.line == 0 && counts.commaInNumberLine > 0;
    if (semicolonFields > 0 && (counts.line > 0 || more || splitsNumber))
        text += std::string(text.empty() ? "" : "\n") + "Semicolons split every line into " +
                fieldCount(semicolonFields) + (more ? ", more than the separator " + separatorName + " does," : ",") +
                (splitsNumber ? " and the separator " + separatorName + " splits the number \"" + counts.commaInNumber +
                                    "\" of line " + std::to_string(counts.commaInNumberLine) + " at its decimal comma,"
                              : "") +
                " but the import does not take the semicolon as a separator: replace the semicolons by tabs, "
                "or save the table with tabs between its fields, and open the file again.";
    return text;
}

SeparatorSurvey surveySeparators(std::span<const std::string_view> lines)
{
    SeparatorSurvey survey;
    // Counting stops past a few fields more than any sheet row could want.
    constexpr std::size_t kCountLimit = kMaxColCount;
    std::vector<std::string_view> fields;
    struct Guess {
        bool agree = true;
        std::size_t split = 0; // records of two fields or more
    };
    std::array<Guess, 3> guesses;
    for (std::size_t s = 0; s < kSeparators.size(); ++s) {
        const auto separator = static_cast<FieldSeparator>(s);
        Guess& guess = guesses[s];
        RecordReader records(lines, separator);
        records.limitFields(kCountLimit);
        std::size_t first = 0, common = 0, seen = 0;
        bool single = true;
        while (records.next(fields) && (single || seen < kSurveyRecords)) {
            if (fields.empty() || (fields.size() == 1 && fields[0].empty()))
                continue; // a blank line
            // Counted as countFields counts them.
            const std::size_t count = recordFieldCount(lines, records, fields.size(), separator);
            single = single && count < 2;
            if (seen >= kSurveyRecords)
                continue;
            ++seen;
            guess.split += count >= 2;
            if (seen == 1)
                first = count;
            else if (seen == 2)
                common = count;
            else if (count != common)
                guess.agree = false;
        }
        survey.singleField[s] = single && seen > 0;
        if (seen == 1)
            guess.agree = first >= 2;
        else
            guess.agree = guess.agree && seen > 0 && common >= 2 && (first == common || first + 1 == common);
    }
    survey.semicolonFields = evenSemicolonFields(lines);
    constexpr std::array<FieldSeparator, 3> kOrder = {FieldSeparator::Tab, FieldSeparator::Comma,
                                                      FieldSeparator::Whitespace};
    const auto guessOf = [&](FieldSeparator separator) { return guesses[static_cast<std::size_t>(separator)]; };
    for (const FieldSeparator separator : kOrder)
        if (guessOf(separator).agree) {
            survey.likely = separator;
            return survey;
        }
    std::size_t most = 0;
    for (const FieldSeparator separator : kOrder)
        if (guessOf(separator).split > most) {
            most = guessOf(separator).split;
            survey.likely = separator;
        }
    return survey;
}

namespace {

// Calls take(line) for each line of the text as base::lineViews splits it
// (at CR LF, LF or CR; a final line end adds no line) until take returns
// false; returns whether every line was taken.
template <typename Take>
bool forEachLine(std::string_view text, Take take)
{
    std::size_t start = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\r' || text[k] == '\n') {
            if (!take(text.substr(start, k - start), start))
                return false;
            if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')
                ++k;
            start = k + 1;
        }
    }
    return start >= text.size() || take(text.substr(start), start);
}

} // namespace

bool importLines(std::string_view text, std::vector<std::string_view>& lines, std::string& message,
                 std::size_t maxLines)
{
    lines.clear();
    message.clear();
    // Counted first, so that the lines are held once at their final size
    // (growing by doubling would hold up to three times their memory), and a
    // file past the limit is refused before any is held.
    std::size_t limit = maxLines;
    std::size_t count = 0;
    const bool fits = forEachLine(text, [&](std::string_view, std::size_t start) {
        if (count >= limit) {
            // A double quote before this line may join lines into one record.
            if (limit == maxLines && text.substr(0, start).find('"') != std::string_view::npos) {
                limit = 2 * maxLines;
            } else {
                message = "The file has too many lines for the sheet: line " + std::to_string(count + 1) + " passes " +
                          std::to_string(limit) + " lines (the sheet holds at most " + std::to_string(kMaxDataRows) +
                          " data rows); nothing was imported";
                return false;
            }
        }
        ++count;
        return true;
    });
    if (!fits)
        return false;
    lines.reserve(count);
    forEachLine(text, [&](std::string_view line, std::size_t) {
        lines.push_back(line);
        return true;
    });
    return true;
}

bool importText(Document& doc, const std::vector<std::string>& lines, ImportLayout layout, FieldSeparator separator,
                std::string& message, const base::ProgressCallback& progress)
{
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    return importText(doc, views, layout, separator, message, progress);
}

bool importText(Document& doc, std::span<const std::string_view> lines, ImportLayout layout, FieldSeparator separator,
                std::string& message, const base::ProgressCallback& progress)
{
    Sheet& sheet = doc.sheet;
    const int c0 = std::clamp(layout.startCol, 1, kFirstDataCol);
    const int r0 = std::clamp(layout.startRow, 1, kFirstDataRow);

    // The widest record decides the columns, so the sheet grows once. For
    // the "NA" rule, per field position: whether a data field "NA" was met,
    // then, only where one was, whether a data field is a text that is no number.
    enum : unsigned char { kHasNA = 1, kHasText = 2 };
    std::vector<unsigned char> columnKinds;
    std::vector<std::string_view> fields;
    std::int64_t widest = 0;
    std::int64_t n = 0;
    std::size_t textBytes = 0; // of all fields
    bool anyNA = false;
    auto isDataField = [&](std::int64_t record, std::size_t f) {
        return r0 + record - 1 >= kFirstDataRow && c0 + static_cast<int>(f) >= kFirstDataCol;
    };
    const auto lineCount = static_cast<std::int64_t>(lines.size());
    // Splitting stops at the first record that passes the sheet's limits, so
    // a huge line is never split whole.
    const auto fieldRoom = static_cast<std::size_t>(kMaxColCount - c0);
    const std::string limits = " (the sheet holds at most " + std::to_string(kMaxDataRows) + " data rows, " +
                               std::to_string(kMaxDataColumns) + " data columns and " + std::to_string(kMaxCells) +
                               " data cells); nothing was imported";
    RecordReader sizing(lines, separator);
    sizing.limitFields(fieldRoom);
    while (sizing.next(fields)) {
        if ((++n & 4095) == 0)
            base::step(progress, n, 2 * lineCount); // the first half: sizing
        if (fields.size() > fieldRoom) {
            message = "The file has too many columns for the sheet: line " + std::to_string(sizing.recordLine()) +
                      " has more than " + std::to_string(fieldRoom) + " fields" + limits;
            return false;
        }
        if (const std::size_t line = sizing.unclosedQuoteLine()) {
            message = "Line " + std::to_string(line) +
                      " opens a quoted field that no later line closes: the double quote makes the rest of the "
                      "file one cell; nothing was imported";
            return false;
        }
        widest = std::max<std::int64_t>(widest, static_cast<std::int64_t>(fields.size()));
        if (!sizeWithinLimits(n + r0, c0 + widest)) {
            message = "The file has too many rows or columns for the sheet: it passes the limits at line " +
                      std::to_string(sizing.recordLine()) + ", record " + std::to_string(n) + " of up to " +
                      std::to_string(widest) + " fields" + limits;
            return false;
        }
        for (std::size_t f = 0; f < fields.size(); ++f) {
            textBytes += fields[f].size();
            if (fields[f] == "NA" && isDataField(n, f)) {
                if (columnKinds.size() <= f)
                    columnKinds.resize(f + 1, 0);
                columnKinds[f] |= kHasNA;
                anyNA = true;
            }
        }
    }
    if (anyNA) {
        std::string normalised;
        std::int64_t k = 0;
        for (RecordReader records(lines, separator); records.next(fields);) {
            ++k;
            for (std::size_t f = 0; f < std::min(fields.size(), columnKinds.size()); ++f)
                if (columnKinds[f] == kHasNA && isDataField(k, f) && fields[f] != "NA" &&
                    !cellValue(fields[f], normalised))
                    columnKinds[f] |= kHasText;
        }
    }
    // R's write.table leaves the row names' column unnamed: a names record
    // one field shorter than every record after it names the columns after
    // the row names, so it moves one field right.
    bool shortHeader = false;
    if (r0 == kNameRow && c0 == kNameCol && n >= 2) {
        RecordReader records(lines, separator);
        records.next(fields);
        const std::size_t header = recordFieldCount(lines, records, fields.size(), separator);
        shortHeader = header >= 1;
        while (shortHeader && records.next(fields))
            shortHeader = recordFieldCount(lines, records, fields.size(), separator) == header + 1 || fields.empty();
    }
    const std::int64_t rows = n + r0;
    // The sheet keeps its (emptied) columns while they fit beside the file's rows.
    std::int64_t cols = std::max<std::int64_t>(sheet.colCount(), c0 + widest);
    if (!sizeWithinLimits(rows, cols))
        cols = std::max<std::int64_t>(c0 + widest, kFirstDataCol + 1);

    {
        SheetUpdate update(sheet);
        // Emptied first, so that every row is written once into free storage;
        // the header row and column and the attribute corner are put back.
        const SheetSnapshot old = sheet.snapshot();
        sheet.clear();
        sheet.resize(static_cast<int>(rows), static_cast<int>(cols));
        // The storage of the whole import at once: the fields, the row
        // attributes, and an end per cell and a rounded piece per block.
        const auto cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
        const auto blocks = static_cast<std::size_t>(rows / Sheet::kBlockRows + 1) * static_cast<std::size_t>(cols);
        sheet.reserveText(textBytes + static_cast<std::size_t>(rows) * 64 + cells * sizeof(std::uint32_t) +
                          blocks * 32);
        const int lastCol = sheet.colCount() - 1;
        std::vector<std::string_view> keep;
        for (int c = 1; c < std::min(old.colCount(), sheet.colCount()); ++c)
            keep.push_back(old.text(c, kHeaderRow));
        sheet.setRowTexts(1, kHeaderRow, keep);
        keep.clear();
        for (int r = 1; r < std::min(old.rowCount(), sheet.rowCount()); ++r)
            keep.push_back(old.text(kHeaderCol, r));
        sheet.setColumnTexts(kHeaderCol, 1, keep);

        // Written a block of the sheet's rows at a time, column by column, so
        // that each block of a column is built once at its final size.
        const int lastRow = sheet.rowCount() - 1;
        const auto width = static_cast<std::size_t>(lastCol);
        std::vector<std::string_view> chunk; // column c's texts at (c - 1) * span
        std::vector<std::string> rowNames;
        const std::string type(kTypeDefault);
        std::vector<std::string> names; // the data columns' names (rows 1 and 2 view them)
        for (int c = kFirstDataCol; c <= lastCol; ++c)
            names.push_back(dataColumnName(c));
        RecordReader records(lines, separator);
        records.holdFields();
        for (int top = 1; top <= lastRow;) {
            const int bottom = std::min(lastRow, (top / Sheet::kBlockRows + 1) * Sheet::kBlockRows - 1);
            const auto span = static_cast<std::size_t>(bottom - top + 1);
            chunk.assign(width * span, std::string_view());
            rowNames.resize(span);
            for (int r = top; r <= bottom; ++r) {
                const auto i = static_cast<std::size_t>(r - top);
                const auto at = [&](int c) -> std::string_view& {
                    return chunk[static_cast<std::size_t>(c - 1) * span + i];
                };
                if (r >= kFirstDataRow) {
                    rowNames[i] = dataRowName(r);
                    at(1) = kDefaultColor;
                    at(2) = kDefaultSymbol;
                    at(3) = rowNames[i];
                } else {
                    // Row 1 (types) or 2 (names): the corner cells stay, the data columns reset.
                    for (int c = 1; c < kFirstDataCol; ++c)
                        at(c) = old.text(c, r);
                    for (int c = kFirstDataCol; c <= lastCol; ++c)
                        at(c) = r == kTypeRow ? std::string_view(type)
                                              : std::string_view(names[static_cast<std::size_t>(c - kFirstDataCol)]);
                }
                const std::int64_t k = r - r0 + 1; // the record of this row, from 1
                if ((k & 4095) == 0)
                    base::step(progress, lineCount + k, 2 * lineCount);
                if (k >= 1 && k <= n && records.next(fields)) {
                    if (k == 1 && shortHeader)
                        fields.insert(fields.begin(), std::string_view());
                    for (std::size_t f = 0; f < fields.size(); ++f) {
                        const bool missing = r >= kFirstDataRow && f < columnKinds.size() && columnKinds[f] == kHasNA &&
                                             fields[f] == "NA";
                        at(c0 + static_cast<int>(f)) = missing ? std::string_view("?") : fields[f];
                    }
                }
            }
            sheet.setColumnsTexts(1, top, span, chunk);
            records.releaseHeldFields();
            top = bottom + 1;
        }
        sheet.shrinkStorage();
    }
#if defined(__GLIBC__)
    // The blocks grew by reallocation: hand the freed pieces back to the system.
    malloc_trim(0);
#endif
    doc.fixgrid();
    doc.doundo = true;
    doc.undosave(false);
    doc.dirtyflag = false;
    doc.nativefile = false;
    return true;
}

} // namespace shell
