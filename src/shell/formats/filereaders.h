#pragma once
// Opening data files: the readers' contract, the dispatch table that picks a
// reader, the Save as table of writers, and the size limits every reader keeps.
//
// How a reader plugs in:
//  - Write a sniffer `bool isX(std::string_view bytes)` and a reader
//    `ReadResult readX(std::string_view bytes, DocumentDraft& draft, const ReadContext& context)`.
//    Both work on the file's bytes in memory: decode them with base::decodeText
//    (byte-order mark, else valid UTF-8, else Windows-1252); a sniffer looks at
//    sniffText(bytes), which skips a byte-order mark. Add file-name wrappers
//    that call readDataFile and then these, so tests and fuzzers need no disk.
//  - The reader fills only the draft: draft.sheet is a freshly laid-out empty
//    sheet, and the document changes the file asks for go into the draft's
//    other fields. It never touches the live document; openDataFile applies
//    the draft, runs fixgrid, records the undo snapshot and clears dirtyflag.
//  - It returns ReadResult::success(), ReadResult::notApplicable() (not a
//    file of its kind: the text import takes over), or a failure: throw
//    ReadError(line, text) or return ReadResult::failure(line, text). A failure
//    shows one message naming the file, the line and the offending text, and
//    leaves the document exactly as it was. Numbers read from the file go
//    through intAt/realAt (strict readings, failing with the conversion text).
//  - Every size taken from the file is checked before it sizes anything:
//    growth against the sheet limits (sheet.h, growSheet below), nesting
//    against maxTreeDepth; never read past the end of a line or the text.
//  - Fill the reader's row in readerTable() (filereaders.cpp) and a writer's
//    row in saveTypes(); add a fuzz target in tests/fuzz and join the replay driver.
// Writers take the document and the full file name, write through
// writeFileReplacing (temporary file, renamed on success) and return 0, or
// show the reason and return 1.

#include "base/arrays.h"
#include "numlib/records.h"
#include "shell/document/chartrecord.h"
#include "shell/document/sheet.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

class Document;

// --- Limits -------------------------------------------------------------------------------------

// Files larger than this are not read.
inline constexpr std::int64_t kMaxFileBytes = std::int64_t{1} << 30;
// Nesting of tree text never exceeds this, nor the data rows of the sheet being read.
inline constexpr int kMaxTreeDepth = 20000;
// The memory the nodes of all trees one file holds may take, in bytes.
inline constexpr std::int64_t kMaxTreeBytes = std::int64_t{1} << 28;
// What one tree node of numchar characters takes in memory: the node, its
// four per-character arrays and the heap's share of each allocation.
std::int64_t treeNodeBytes(int numchar);

// The deepest nesting a tree read into this sheet may have: its data rows, at
// least 1, at most kMaxTreeDepth.
int maxTreeDepth(const Sheet& sheet);

// --- Results ------------------------------------------------------------------------------------

enum class ReadStatus {
    Success,
    NotApplicable, // the file is not of the reader's kind: the text import takes over
    Failed,        // malformed content or a size beyond the limits: nothing changes
};

struct ReadResult {
    ReadStatus status = ReadStatus::Success;
    int line = 0;        // failure: line of the file (from 1), 0 when not tied to a line
    std::string message; // failure: what is wrong, the offending text included

    static ReadResult success() { return {}; }
    static ReadResult notApplicable() { return {ReadStatus::NotApplicable, 0, {}}; }
    static ReadResult failure(int line, std::string message) { return {ReadStatus::Failed, line, std::move(message)}; }
    bool ok() const { return status == ReadStatus::Success; }
};

// Thrown inside a reader to fail; runReader and openDataFile turn it into a failure.
class ReadError : public std::runtime_error {
public:
    ReadError(int line, const std::string& message) : std::runtime_error(message), m_line(line) {}
    int line() const { return m_line; }

private:
    int m_line;
};

// Strict readings of a file's token on a line: ReadError with the conversion
// text ("'x' is not a valid integer value", "... floating point value").
int intAt(std::string_view text, int line);
double realAt(std::string_view text, int line, char separator);

// The message a failure shows: "Error reading <file>, line <n>: <message>".
std::string failureText(const std::string& path, const ReadResult& result);

// Grows the draft's sheet to at least rowCount x colCount (never shrinks); a
// size beyond the sheet limits throws ReadError("Too many rows or columns ...").
void growSheet(Sheet& sheet, std::int64_t rowCount, std::int64_t colCount, int line);

// --- The draft ----------------------------------------------------------------------------------

enum class TreeChange { Keep, Append, Replace };

struct Dictionary {
    int num = 0;
    StringList code;
    StringList name;
};

// What a file asks the document to become. Fields left unset leave the
// document's value alone.
struct DocumentDraft {
    DocumentDraft();  // the sheet laid out empty, as initializeGrid leaves it
    ~DocumentDraft(); // disposes trees not taken
    DocumentDraft(const DocumentDraft&) = delete;
    DocumentDraft& operator=(const DocumentDraft&) = delete;

    Sheet sheet;
    std::array<std::optional<std::string>, 9> imageNames; // [1..8]: image symbol file names
    std::optional<int> decimals;                          // item index of the decimals choice, 0..5
    std::map<int, double> columnWidths;                   // sheet column -> width
    std::optional<std::vector<std::vector<int>>> landmarkpolygons;
    TreeChange treeChange = TreeChange::Keep;
    numlib::Forest trees;                // owned by the draft until applied
    std::optional<StratChartLine> chart; // a chart line, then its panel lines
    std::vector<StratPanelLine> panels;
    std::optional<StringList> translatenames;
    std::optional<Dictionary> dictionary;
};

// --- Readers and the dispatch table -------------------------------------------------------------

// Where a reader finds companion files (other files of a file set, dictionaries).
class FileAccess {
public:
    virtual ~FileAccess() = default;
    // The file's bytes; false when it cannot be read (error: why, empty when it
    // simply cannot be opened).
    virtual bool read(const std::string& path, std::string& bytes, std::string& error) const = 0;
};

// The disk, through readDataFile.
class DiskFiles : public FileAccess {
public:
    bool read(const std::string& path, std::string& bytes, std::string& error) const override;
};

// Start column and row of an import, in sheet coordinates.
struct ImportLayout {
    int startCol = 1;
    int startRow = 1;
};

struct ReadContext {
    std::string path;                  // the file's full name (messages, companion files)
    const FileAccess* files = nullptr; // companion files; null: none can be read
    // Asks for a workbook import's start cell; false when the user cancelled.
    std::function<bool(ImportLayout&)> askImportLayout;
    // The memory the nodes of the file's trees may take (tests lower it).
    std::int64_t treeBytes = kMaxTreeBytes;
};

using Sniffer = bool (*)(std::string_view bytes);
using Reader = ReadResult (*)(std::string_view bytes, DocumentDraft& draft, const ReadContext& context);

enum class ExtensionRule {
    None,      // chosen by its sniffer
    Exact,     // the extension equals `extension` exactly
    UpperCase, // the extension in upper case equals `extension`
};

struct ReaderRow {
    const char* name;
    ExtensionRule rule;
    const char* extension; // with the dot
    Sniffer sniff;         // rows without an extension rule
    Reader read;           // null: not available in this build; the row is skipped
    bool native;           // a success marks the document as a native data file
};

// The rows in the order openfile tries them: by extension, then the sniffers.
std::span<const ReaderRow> readerTable();

// The file name's part from its last "." (empty when none after the last separator).
std::string fileExtension(const std::string& path);

// The reader for a file, or null when none applies: the first row of the
// table whose extension rule or sniffer applies; rows without a reader are skipped.
const ReaderRow* chooseReader(const std::string& path, std::string_view bytes);
const ReaderRow* chooseReader(std::span<const ReaderRow> table, const std::string& path, std::string_view bytes);

// The first bytes of a file decoded to UTF-8, without a byte-order mark.
std::string sniffText(std::string_view bytes, std::size_t maxBytes = 4096);

// Runs a reader, turning ReadError (and a conversion error) into a failure.
ReadResult runReader(Reader read, std::string_view bytes, DocumentDraft& draft, const ReadContext& context);

enum class FileLoad { Ok, CannotOpen, TooLarge };
// Reads a regular file of at most kMaxFileBytes. Anything else (missing,
// unreadable, a directory, a device or pipe) cannot be opened.
FileLoad readDataFile(const std::string& path, std::string& bytes);
// "The file <path> is larger than 1 GiB"
std::string tooLargeText(const std::string& path);

inline constexpr const char* kCouldNotOpenText = "Could not open file";
// kCouldNotOpenText with the reason `path` cannot be read, as far as the
// system tells it: "Could not open file: it is a folder", "...: it is not a
// regular file" (a pipe, a device), "...: Too many levels of symbolic links",
// "...: No such file or directory", "...: Permission denied".
std::string cannotOpenText(const std::string& path);

// --- Opening ------------------------------------------------------------------------------------

enum class OpenOutcome {
    Opened,     // a reader succeeded; the document is the file
    TextImport, // no reader applied: nothing changed; the text import takes over
    Failed,     // a reader failed: message; nothing changed
};

struct OpenResult {
    OpenOutcome outcome = OpenOutcome::Opened;
    std::string message; // Failed: the text to show
    const ReaderRow* reader = nullptr;
    std::vector<int> imageSlots; // Opened: image slots whose file names the file set
};

// Opens a file's bytes as the document (steps after the file was read and the
// user agreed to replace unsaved changes).
OpenResult openDataFile(Document& doc, const std::string& path, std::string_view bytes, const ReadContext& context);

// Applies a read draft to the document: the widths and the sheet, then
// images, decimals, links, trees, the chart, translation table and dictionary.
// Returns the image slots whose names were set.
std::vector<int> applyDraft(Document& doc, DocumentDraft& draft);

// The document names the file: PathName, caption (file name part) and opendir.
void nameDocument(Document& doc, const std::string& path);

// The sheet now holds a file just read (by a reader or the text import): a
// new document for undo and redo, named after the file before its first
// snapshot, native or not, undo recording on and nothing changed since.
void startFileDocument(Document& doc, const std::string& path, bool native);

// --- Saving -------------------------------------------------------------------------------------

using Writer = int (*)(const Document& doc, const std::string& path);

struct SaveType {
    const char* description; // "ORVO (*.dat)"
    const char* pattern;     // "*.dat"
    const char* extension;   // appended to the chosen name; empty for none
    Writer write;            // null: not available in this build, not listed
    bool native;             // a success clears dirtyflag and marks the file native
    // A file set: the writer writes the path it gets plus each of these.
    std::span<const char* const> setExtensions = {};
};

// The nine types of Save as, in their order.
std::span<const SaveType> saveTypes();

// The name a writer receives: the chosen file's folder and name without its
// extension, plus the type's extension.
std::string savePathFor(const std::string& chosen, const SaveType& type);
// Every file that saving to `chosen` as `type` writes (or replaces).
std::vector<std::string> savedFiles(const std::string& chosen, const SaveType& type);

// Writes bytes through base::replaceFiles (a fresh temporary file beside the
// target, renamed over it only when everything was written). On failure shows "Could not write <path>:
// <reason>" through the message sink, leaves an existing file intact and
// returns 1; else 0.
int writeFileReplacing(const std::string& path, std::string_view bytes);

// The start cell of workbook imports and exports; (1, 1) until an import sets it.
ImportLayout& workbookLayout();

} // namespace shell
