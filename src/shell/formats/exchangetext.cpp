/*
 * Shared groundwork for the text formats: faults that carry a position, number and count checks,
 * character and line splitting, companion files, sheet growth and writing. Problems in the input
 * are thrown as TextFault by fail, directly or through helpers such as checkCount and growRows,
 * and readSheetText runs a reader inside guardedRead. The text helpers return views into their
 * argument where they can, so the caller must keep that text alive. Offsets are byte positions,
 * while character counts follow UTF-8 sequences.
 */
#include "shell/formats/exchangetext.h"

#include "base/format.h"
#include "base/messages.h"
#include "base/safefile.h"
#include "base/textcodec.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "shell/document/sheetnames.h"
#include "shell/document/strictnumbers.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace shell::exchange {

// Leaves by exception, so callers such as parseIntAt need no return after it.
void fail(std::size_t offset, std::string message)
{
    throw TextFault{offset, std::move(message)};
}

// For faults known by line number rather than by position; the offset is then 0.
void failLine(int line, std::string message)
{
    throw TextFault{0, std::move(message), line};
}

// The strict parser knows nothing of the file, so its ConversionError is turned into a fault that
// also carries the offset.
int parseIntAt(std::string_view text, std::size_t offset)
{
    try {
        return parseIntStrict(text);
    } catch (const ConversionError& e) {
        fail(offset, e.what());
    }
}

double parseRealAt(std::string_view text, char separator, std::size_t offset)
{
    try {
        return parseRealStrict(text, separator);
    } catch (const ConversionError& e) {
        fail(offset, e.what());
    }
}

ReadResult notApplicable(const std::string& message)
{
    if (!message.empty())
        base::showError(message);
    return ReadResult::notApplicable();
}

int lineOf(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    int line = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n')
            ++line;
        else if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))
            ++line;
    }
    return line;
}

// A value equal to the limit passes. It takes 64 bits so that products of two counts can be tested
// before they are used as sizes.
void checkCount(std::int64_t value, std::int64_t limit, std::string_view what, std::size_t offset)
{
    if (value < 0)
        fail(offset, std::string(what) + " " + std::to_string(value) + " is negative");
    if (value > limit)
        fail(offset, std::string(what) + " " + std::to_string(value) + " is more than the file can hold");
}

// --- Characters ----------------------------------------------------------------------------------

std::size_t charLength(std::string_view s, std::size_t pos)
{
    if (pos >= s.size())
        return 0;
    const auto b = static_cast<unsigned char>(s[pos]);
    std::size_t n = 1;
    if (b >= 0xF0)
        n = 4;
    else if (b >= 0xE0)
        n = 3;
    else if (b >= 0xC0)
        n = 2;
    n = std::min(n, s.size() - pos);
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[pos + k]) & 0xC0) != 0x80)
            return k;
    return n;
}

std::string_view charAt(std::string_view s, std::size_t pos)
{
    // substr throws for a start beyond the end, so the position is clamped and the result is then
    // empty.
    return s.substr(std::min(pos, s.size()), charLength(s, pos));
}

std::size_t countChars(std::string_view s)
{
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < s.size(); pos += charLength(s, pos))
        ++n;
    return n;
}

// Counts characters, not bytes, so a multibyte character is not split. A text shorter than n comes
// back whole.
std::string_view firstChars(std::string_view s, std::size_t n)
{
    std::size_t pos = 0;
    for (std::size_t k = 0; k < n && pos < s.size(); ++k)
        pos += charLength(s, pos);
    return s.substr(0, pos);
}

std::vector<std::string_view> splitChars(std::string_view s)
{
    std::vector<std::string_view> out;
    // There are at most as many characters as bytes, so this one allocation suffices.
    out.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t n = charLength(s, pos);
        out.push_back(s.substr(pos, n));
        pos += n;
    }
    return out;
}

// Only s is folded, and only its letters a to z; a keyword holding a lower-case letter would not
// match.
bool sameUpper(std::string_view s, std::string_view upperKeyword)
{
    if (s.size() != upperKeyword.size())
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != upperKeyword[i])
            return false;
    }
    return true;
}

std::string replaceAll(std::string_view s, char from, char to)
{
    std::string out(s);
    std::replace(out.begin(), out.end(), from, to);
    return out;
}

namespace {
// Passes bytes to the test as unsigned char, so bytes of non-ASCII characters compare as 128 and
// above, not as negative values below a blank. Text made up wholly of dropped bytes gives an empty
// view.
template <typename Pred>
std::string_view trimBy(std::string_view s, Pred drop)
{
    std::size_t b = 0, e = s.size();
    while (b < e && drop(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && drop(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}
} // namespace

std::string_view trimBlanks(std::string_view s)
{
    return trimBy(s, [](unsigned char c) { return c == ' '; });
}

std::string_view trimRightBlanks(std::string_view s)
{
    std::size_t e = s.size();
    while (e > 0 && s[e - 1] == ' ')
        --e;
    return s.substr(0, e);
}

std::string_view trimControls(std::string_view s)
{
    return trimBy(s, [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

std::string_view trimSpaces(std::string_view s)
{
    return trimBy(s, [](unsigned char c) { return c == ' ' || c == '\t'; });
}

// With five items, ", " as separator and most = 3 the result reads "a, b, c and 2 more".
std::string listedItems(const std::vector<std::string>& items, std::string_view separator, std::size_t most)
{
    std::string out;
    for (std::size_t k = 0; k < std::min(items.size(), most); ++k) {
        if (k)
            out += separator;
        out += items[k];
    }
    if (items.size() > most)
        out += " and " + std::to_string(items.size() - most) + " more";
    return out;
}

// Empty lines are kept, so indexes match line numbers less one, but a line break at the very end
// adds no further line. "a\r\nb" gives "a" at 0 and "b" at 3.
std::vector<Line> textLines(std::string_view text)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back({text.substr(start, i - start), start});
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.push_back({text.substr(start), start});
    return lines;
}

// --- Companion files ---------------------------------------------------------------------------

bool MemoryFiles::read(const std::string& path, std::string& bytes, std::string& error) const
{
    const auto it = files.find(path);
    if (it == files.end()) {
        // A path that is not in the map returns false with an empty error text, and bytes is left
        // as it was.
        error.clear();
        return false;
    }
    bytes = it->second;
    return true;
}

// False both when the context has no file source and when the read fails; the reason is dropped,
// so callers treat a companion as optional.
bool readCompanion(const ReadContext& context, const std::string& path, std::string& bytes)
{
    std::string error;
    return context.files && context.files->read(path, bytes, error);
}

std::string replaceExtension(const std::string& path, std::string_view ext)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    // A dot counts only after the last slash: "data.v1/run" has no extension and becomes
    // "data.v1/run.dct", while "run.dat" becomes "run.dct".
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExt ? path.substr(0, dot) : path) + std::string(ext);
}

std::string fileNamePart(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// --- Sheet growth ---------------------------------------------------------------------------------

namespace {

// Grows one count of the sheet from old to count by `set`, a fault at offset
// naming the limit passed when the sheet cannot hold it; false when the count
// was large enough already.
bool grow(Sheet& sheet, int old, int count, bool (Sheet::*set)(int), std::size_t offset, bool rows)
{
    if (count <= old)
        return false;
    if ((sheet.*set)(count))
        return true;
    // Works out which limit was passed. If the count being changed is within its own limit, the
    // product of rows and columns must be too large, and the message gives both.
    const std::int64_t dataRows = (rows ? count : sheet.rowCount()) - kFirstDataRow;
    const std::int64_t dataCols = (rows ? sheet.colCount() : count) - kFirstDataCol;
    if (rows ? dataRows <= kMaxDataRows : dataCols <= kMaxDataColumns)
        fail(offset, "The file needs more cells than a sheet can hold: " + std::to_string(dataRows) + " data rows of " +
                         std::to_string(dataCols) + " data columns pass the limit of " + std::to_string(kMaxCells) +
                         " data cells");
    fail(offset,
         rows ? "The file needs more rows than a sheet can hold" : "The file needs more columns than a sheet can hold");
}

} // namespace

void growRows(Sheet& sheet, int rowCount, std::size_t offset, bool nameRows)
{
    const int old = sheet.rowCount();
    if (!grow(sheet, old, rowCount, &Sheet::setRowCount, offset, true))
        return;
    // Starts at the old count, so existing rows keep their contents, and not above the first data
    // row, so header rows get no colour or symbol. With nameRows false only two cells are written
    // and the name cell is left alone.
    for (int r = std::max(old, kFirstDataRow); r < rowCount; ++r) {
        const std::string name = nameRows ? dataRowName(r) : std::string();
        const std::string_view cells[] = {kDefaultColor, kDefaultSymbol, name};
        sheet.setRowTexts(kColorCol, r, std::span<const std::string_view>(cells, nameRows ? 3 : 2));
    }
}

// Never shrinks the sheet, so readers can call it for each row with the width that row needs. Only
// added columns get a type, and a name only when nameOf is not null.
void growColumns(Sheet& sheet, int colCount, std::size_t offset, std::string (*nameOf)(int))
{
    const int old = sheet.colCount();
    if (!grow(sheet, old, colCount, &Sheet::setColCount, offset, false))
        return;
    for (int c = std::max(old, kFirstDataCol); c < colCount; ++c) {
        sheet.setText(c, kTypeRow, kTypeDefault);
        if (nameOf)
            sheet.setText(c, kNameRow, nameOf(c));
    }
}

// Unlike growRows and growColumns this sets both counts exactly, which can also make the sheet
// smaller.
void setCounts(Sheet& sheet, int rowCount, int colCount, std::size_t offset)
{
    if (!sizeWithinLimits(rowCount, colCount) || !sheet.resize(rowCount, colCount))
        fail(offset, "The file needs a larger sheet than the program can hold");
}

// Sets the exact counts; new rows get "Black", "Dot" and their number, new
// columns the type "-" and, when nameOf is given, a name.
void resizeWithDefaults(Sheet& sheet, std::int64_t rows, std::int64_t cols, std::size_t offset,
                        std::string (*nameOf)(int))
{
    // The old counts must be taken before the resize, since they mark where the new rows and
    // columns begin.
    const int oldRows = sheet.rowCount();
    const int oldCols = sheet.colCount();
    // The 64-bit counts are tested before they are narrowed to int for setCounts.
    if (!sizeWithinLimits(rows, cols))
        fail(offset, "The file needs a larger sheet than the program can hold");
    setCounts(sheet, static_cast<int>(rows), static_cast<int>(cols), offset);
    for (int r = std::max(oldRows, kFirstDataRow); r < sheet.rowCount(); ++r) {
        const std::string name = dataRowName(r);
        const std::string_view cells[] = {kDefaultColor, kDefaultSymbol, name};
        sheet.setRowTexts(kColorCol, r, std::span<const std::string_view>(cells));
    }
    for (int c = std::max(oldCols, kFirstDataCol); c < sheet.colCount(); ++c) {
        sheet.setText(c, kTypeRow, kTypeDefault);
        if (nameOf)
            sheet.setText(c, kNameRow, nameOf(c));
    }
}

// --- Writing ---------------------------------------------------------------------------------------

ReadResult readSheetText(std::string_view bytes, DocumentDraft& draft, ReadResult (*read)(std::string_view, Sheet&))
{
    // The decoded text is held here for the whole read, because the readers work with views into
    // it.
    const std::string text = base::decodeText(bytes);
    SheetUpdate update(draft.sheet);
    return guardedRead(text, [&] { return read(text, draft.sheet); });
}

int writeText(const std::string& path, std::string_view utf8)
{
    return writeFileReplacing(path, base::encodeUtf8ForFile(utf8));
}

// Returns 1 without writing when the document yields no array. The text is complete before the
// array is freed, so `text` must return a string that does not depend on it.
int writeArrayText(const Document& doc, const std::string& path, std::string (*text)(const numlib::Tmyarray&))
{
    numlib::TmyarrayP arr;
    if (!doc.getarray(arr, false))
        return 1;
    const std::string out = text(*arr);
    Document::freearray(arr);
    return writeText(path, out);
}

int writeTexts(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::vector<std::string> encoded;
    // With room for all texts reserved, emplace_back does not reallocate, so references to earlier
    // strings stay valid while contents is built.
    encoded.reserve(files.size());
    std::vector<base::FileContent> contents;
    for (const auto& [path, text] : files)
        contents.push_back({path, encoded.emplace_back(base::encodeForFile(text))});
    // All texts are encoded before this single call, so nothing has been written if encoding one
    // of them throws.
    if (const auto failure = base::replaceFiles(contents)) {
        base::showError("Could not write " + failure->path + ": " + failure->reason);
        return 1;
    }
    return 0;
}

} // namespace shell::exchange
