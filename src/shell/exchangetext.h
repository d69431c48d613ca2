#pragma once
// Shared pieces of the readers and writers of the exchange formats (NEXUS,
// NTSYS, PHYLIP, FASTA, TPS, RASC, datum, Arlequin, TNT): the outcome of a
// read, the draft a reader fills, character helpers over decoded UTF-8 text,
// strict number readings that stop a read with a located message, the
// companion-file access of the multi-file formats and the sheet growth with
// its default attributes.
//
// A "character" is a decoded character (a UTF-8 code point), never a byte.

#include "base/arrays.h"
#include "base/messages.h"
#include "numlib/records.h"
#include "shell/sheet.h"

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

// --- Outcome of a read ---------------------------------------------------------------------

enum class ReadStatus {
    Success,
    DoesNotApply, // the text does not fit the format: the text import takes over
    Failure,      // malformed content or a size beyond the limits: nothing changes
};

struct ReadOutcome {
    ReadStatus status = ReadStatus::Success;
    // Failure: what is wrong (with `line`); DoesNotApply: a message to show
    // before the text import takes over, or empty.
    std::string message;
    int line = 0; // 1-based line of the failure, 0 when none
};

// --- What a reader changes ---------------------------------------------------------------------

// The datum dictionary of the main window.
struct Dictionary {
    int num = 0;
    StringList code; // [0..num - 1]
    StringList name;
};

// The document changes a reader asks for, besides the sheet it fills.
struct DocumentChanges {
    DocumentChanges() = default;
    ~DocumentChanges() { numlib::disposeforest(forest); }
    DocumentChanges(const DocumentChanges&) = delete;
    DocumentChanges& operator=(const DocumentChanges&) = delete;

    // Set when the file has a tree block: the trees that replace mainForest.
    std::unique_ptr<numlib::Forest> forest;
    // Set by every NEXUS read: the translation table [0..9999].
    std::optional<StringList> translatenames;
    // Set by every datum read: the dictionary (num 0 when none was found).
    std::optional<Dictionary> dictionary;
    // Messages to show once the read has succeeded, in order.
    std::vector<std::pair<base::MessageKind, std::string>> notes;
};

// --- Limits -----------------------------------------------------------------------------------

// Files larger than this are not read.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;
// Nesting of tree text never exceeds this.
inline constexpr int kMaxTreeDepth = 20000;
// Per-character entries of tree nodes that one file may allocate
// (nodes x (characters + 1)).
inline constexpr std::int64_t kMaxTreeCharEntries = 200'000'000;

// --- Failures inside a reader -------------------------------------------------------------------

// Thrown inside a reader; the entry point turns it into a Failure outcome.
struct ReadError {
    std::size_t offset; // byte offset in the decoded text where the fault lies
    std::string message;
    int line = -1;      // when set, the line (a fault in a companion file: 0)
};

[[noreturn]] void fail(std::size_t offset, std::string message);
// A fault at a known line (0: not tied to a line of the file read).
[[noreturn]] void failLine(int line, std::string message);
// "'<text>' is not a valid integer value" / "... floating point value".
std::string notInteger(std::string_view text);
std::string notReal(std::string_view text);
// A 32-bit whole number (optional sign, digits), else a ReadError at offset.
std::int32_t parseIntAt(std::string_view text, std::size_t offset);
// A real with the given separator, else a ReadError at offset.
double parseRealAt(std::string_view text, char separator, std::size_t offset);

// The 1-based line of a byte offset.
int lineOf(std::string_view text, std::size_t offset);

// Runs a reader body over decoded text and turns a ReadError into a Failure
// outcome with its line.
template <typename F>
ReadOutcome guardedRead(std::string_view text, F&& body)
{
    try {
        return body();
    } catch (const ReadError& e) {
        return {ReadStatus::Failure, e.message, e.line >= 0 ? e.line : lineOf(text, e.offset)};
    }
}

// A count read from a file: from 0 to `limit`, else a ReadError naming it.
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

std::string upperAscii(std::string_view s);
bool sameUpper(std::string_view s, std::string_view upperKeyword);
std::string replaceAll(std::string_view s, char from, char to);
std::string_view trimBlanks(std::string_view s);         // blanks at both ends
std::string_view trimRightBlanks(std::string_view s);    // trailing blanks
std::string_view trimControls(std::string_view s);       // blanks and control characters at both ends
std::string_view trimSpaces(std::string_view s);         // blanks and TABs at both ends

// Lines of decoded text with their byte offsets (CR LF, LF or CR end a line).
struct Line {
    std::string_view text;
    std::size_t offset;
};
std::vector<Line> textLines(std::string_view text);

// --- Companion files ------------------------------------------------------------------------

// Reads the raw bytes of a file beside the one being read. Tests and fuzzers
// hand in memory; the file entry points read the disk.
class FileAccess {
public:
    virtual ~FileAccess() = default;
    virtual std::optional<std::string> read(const std::string& path) const = 0;
};

// Files in memory, by path.
class MemoryFiles : public FileAccess {
public:
    std::optional<std::string> read(const std::string& path) const override;
    std::map<std::string, std::string> files;
};

// Regular files on disk up to kMaxFileBytes.
class DiskFiles : public FileAccess {
public:
    std::optional<std::string> read(const std::string& path) const override;
};

// path with its extension (from the last "." of the file name) replaced by ext (".dep").
std::string replaceExtension(const std::string& path, std::string_view ext);
// The file name part of a path.
std::string fileNamePart(const std::string& path);

// Decoded text of raw file bytes (byte-order mark, UTF-8, else Windows-1252).
std::string decodeFile(std::string_view bytes);
// The decoded beginning of raw file bytes (for sniffers), at most about maxBytes.
std::string decodeHead(std::string_view bytes, std::size_t maxBytes = 1 << 16);

// --- Sheet growth ----------------------------------------------------------------------------

// Grows the sheet to at least rowCount rows; the new rows get "Black", "Dot"
// and, when nameRows is set, their data row number as name. A ReadError at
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

// --- Writing --------------------------------------------------------------------------------

// Writes text to path by the file rule (Windows-1252 with CR LF when every
// character fits, else UTF-8 with a byte-order mark) through a temporary file
// beside it, renamed over the target only on success. False with the
// system's reason on failure; an existing file is then left intact.
bool writeTextAtomically(const std::string& path, std::string_view utf8, std::string& reason);
// Several files at once: all are written to temporary files first, then
// renamed; a failure leaves every existing target intact (as far as the
// renames go, which only fail in extreme cases).
bool writeTextsAtomically(const std::vector<std::pair<std::string, std::string>>& files, std::string& reason);
// The error box of a failed write: the file and the system's reason.
void showWriteError(const std::string& path, const std::string& reason);

} // namespace shell::exchange
