#pragma once
// Shared pieces of the readers and writers of the exchange formats (NEXUS,
// NTSYS, PHYLIP, FASTA, TPS, RASC, datum, Arlequin, TNT), on top of the
// readers' contract (filereaders.h): a reading cursor, faults located by their
// place in the text (the line is counted only when a read fails), character
// helpers over decoded UTF-8 text, companion files in memory, the sheet
// growth with its default attributes and the writing of file sets.
//
// A "character" is a decoded character (a UTF-8 code point), never a byte.

#include "base/messages.h"
#include "base/textcodec.h"
#include "shell/formats/filereaders.h"
#include "numlib/records.h"
#include "shell/document/sheet.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell::exchange {

// --- Failures inside a reader -------------------------------------------------------------------

// A fault thrown inside a reader; guardedRead turns it into a failure with its line.
struct TextFault {
    std::size_t offset; // byte offset in the decoded text where the fault lies
    std::string message;
    int line = -1; // when set, the line (a fault in a companion file: 0)
};

[[noreturn]] void fail(std::size_t offset, std::string message);
// A fault at a known line (0: not tied to a line of the file read).
[[noreturn]] void failLine(int line, std::string message);
// The strict readings of the contract, failing with a fault at offset.
int parseIntAt(std::string_view text, std::size_t offset);
double parseRealAt(std::string_view text, char separator, std::size_t offset);

// The 1-based line of a byte offset.
int lineOf(std::string_view text, std::size_t offset);

// Runs a reader body over decoded text: a fault becomes a failure with
// its line. Messages the body collected in `notes` are shown (in order) only
// when it succeeds.
using Notes = std::vector<std::pair<base::MessageKind, std::string>>;
template <typename F>
ReadResult guardedRead(std::string_view text, F&& body, const Notes* notes = nullptr)
{
    ReadResult r;
    try {
        r = body();
    } catch (const TextFault& e) {
        return ReadResult::failure(e.line >= 0 ? e.line : lineOf(text, e.offset), e.message);
    } catch (const shell::ReadError& e) {
        return ReadResult::failure(e.line(), e.what());
    }
    if (r.ok() && notes)
        for (const auto& [kind, message] : *notes)
            base::showMessage(kind, message);
    return r;
}
// Does not apply, after showing a message (when not empty).
ReadResult notApplicable(const std::string& message = {});

// A count read from a file: from 0 to `limit`, else a fault naming it.
void checkCount(std::int64_t value, std::int64_t limit, std::string_view what, std::size_t offset);

// --- Reading position -------------------------------------------------------------------------

// One character of lookahead over decoded text: the character at pos is the
// current character; tokenizers start at it and leave it on the first
// character they have not consumed.
struct TextCursor {
    std::string_view text;
    std::size_t pos = 0;
    std::size_t tokenStart = 0; // where the last token began (for messages)
    bool eof() const { return pos >= text.size(); }
    char ch() const { return pos < text.size() ? text[pos] : '\0'; }
    void advance()
    {
        if (pos < text.size())
            ++pos;
    }
    // The token from here up to the first character `ends` is true of, or
    // "EOF" at the end of the text; tokenStart notes where it began.
    template <typename Ends>
    std::string tokenUntil(Ends ends)
    {
        tokenStart = pos;
        if (eof())
            return "EOF";
        while (!eof() && !ends(text[pos]))
            ++pos;
        return std::string(text.substr(tokenStart, pos - tokenStart));
    }
};

// --- Characters ---------------------------------------------------------------------------------

// Bytes of the character starting at pos (1 when pos is not a lead byte).
std::size_t charLength(std::string_view s, std::size_t pos);
// The character starting at pos (empty at the end).
std::string_view charAt(std::string_view s, std::size_t pos);
std::size_t countChars(std::string_view s);
// The first n characters of s.
std::string_view firstChars(std::string_view s, std::size_t n);
// The characters of s, each as a view into s.
std::vector<std::string_view> splitChars(std::string_view s);

using base::upperAscii;
bool sameUpper(std::string_view s, std::string_view upperKeyword);
std::string replaceAll(std::string_view s, char from, char to);
std::string_view trimBlanks(std::string_view s);      // blanks at both ends
std::string_view trimRightBlanks(std::string_view s); // trailing blanks
std::string_view trimControls(std::string_view s);    // blanks and control characters at both ends
std::string_view trimSpaces(std::string_view s);      // blanks and TABs at both ends
// The first `most` items joined by `separator`, then " and <n> more" for the rest.
std::string listedItems(const std::vector<std::string>& items, std::string_view separator, std::size_t most = 10);

// Lines of decoded text with their byte offsets (CR LF, LF or CR end a line).
struct Line {
    std::string_view text;
    std::size_t offset;
};
std::vector<Line> textLines(std::string_view text);

// --- Companion files ------------------------------------------------------------------------

// Files in memory, by path (tests and fuzzers).
class MemoryFiles : public FileAccess {
public:
    bool read(const std::string& path, std::string& bytes, std::string& error) const override;
    std::map<std::string, std::string> files;
};

// The bytes of a companion file through the context; false when none can be read.
bool readCompanion(const ReadContext& context, const std::string& path, std::string& bytes);

// path with its extension (from the last "." of the file name) replaced by ext (".dep").
std::string replaceExtension(const std::string& path, std::string_view ext);
// The file name part of a path.
std::string fileNamePart(const std::string& path);

// --- Sheet growth ----------------------------------------------------------------------------

// Grows the sheet to at least rowCount rows; the new rows get "Black", "Dot"
// and, when nameRows is set, their data row number as name. A fault at
// offset when the sheet limits refuse.
void growRows(Sheet& sheet, int rowCount, std::size_t offset, bool nameRows = true);
// Grows the sheet to at least colCount columns; the new columns get type "-"
// and, when named, the name given by nameOf(col).
void growColumns(Sheet& sheet, int colCount, std::size_t offset, std::string (*nameOf)(int) = nullptr);
// Sets the exact counts (growing or shrinking), within the limits.
void setCounts(Sheet& sheet, int rowCount, int colCount, std::size_t offset);

// Sets the exact counts (growing or shrinking); new rows get "Black", "Dot"
// and their number, new columns the type "-" and, when nameOf is given, a name.
void resizeWithDefaults(Sheet& sheet, std::int64_t rows, std::int64_t cols, std::size_t offset,
                        std::string (*nameOf)(int) = nullptr);

// Reads the decoded text of `bytes` into the draft's sheet by `read`, in one
// update of the sheet; a fault thrown is a failure with its line.
ReadResult readSheetText(std::string_view bytes, DocumentDraft& draft, ReadResult (*read)(std::string_view, Sheet&));

// --- Writing --------------------------------------------------------------------------------

// Writes an exchange file (NEXUS, PHYLIP, FASTA, TPS, NTSYS) for other
// programs: UTF-8 without a byte-order mark, CR LF, through
// writeFileReplacing: 0, or 1 after its message.
int writeText(const std::string& path, std::string_view utf8);
// The same for a file made by `text` from the selected block (empty cells
// refused): 1 when the selection does not read.
int writeArrayText(const Document& doc, const std::string& path, std::string (*text)(const numlib::Tmyarray&));
// Several files at once by the program's file rule (Windows-1252 with CR LF
// when every character fits, else UTF-8 with a byte-order mark), for the
// RASC set, whose program reads its own code page: all are written to temporary files
// beside their targets first, then renamed; a failure shows "Could not write
// <file>: <reason>", leaves every existing target intact and returns 1.
int writeTexts(const std::vector<std::pair<std::string, std::string>>& files);

} // namespace shell::exchange
