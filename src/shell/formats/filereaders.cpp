/*
 * Turns a file's bytes into the open document, and names the files a save will write. Opening runs
 * chooseReader over an ordered table, gives the chosen reader a separate DocumentDraft through
 * runReader, and calls applyDraft on the live document only after success, so a failed or declined
 * read leaves it as it was. After that the grid is fixed first and the undo history started
 * second. The saving half derives paths from the chosen type and hands finished bytes to
 * base::replaceFiles. The one state kept between calls is the start cell in workbookLayout.
 */
#include "shell/formats/filereaders.h"

#include "base/largepages.h"
#include "base/messages.h"
#include "base/safefile.h"
#include "base/textcodec.h"
#include "shell/formats/arlequintnt.h"
#include "shell/formats/datumfile.h"
#include "shell/document/document.h"
#include "shell/formats/matrixfiles.h"
#include "shell/formats/nativefile.h"
#include "shell/formats/nexusfile.h"
#include "shell/formats/rascfile.h"
#include "shell/formats/sheetexport.h"
#include "shell/document/sheetlayout.h"
#include "shell/document/strictnumbers.h"
#include "shell/formats/tpsfile.h"
#include "shell/formats/workbook.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

namespace shell {

namespace fs = std::filesystem;

// --- Limits and results ---------------------------------------------------------------------------

int maxTreeDepth(const Sheet& sheet)
{
    // The lower bound of 1 covers a sheet without data rows. A sheet with 50 data rows allows
    // nesting of 50, one with 30000 is held to 20000.
    return std::clamp(sheet.rowCount() - kFirstDataRow, 1, kMaxTreeDepth);
}

int intAt(std::string_view text, int line)
{
    // A ConversionError knows the bad token but not where it stood, so it is rethrown as a
    // ReadError that carries the line.
    try {
        return parseIntStrict(text);
    } catch (const ConversionError& e) {
        throw ReadError(line, e.what());
    }
}

double realAt(std::string_view text, int line, char separator)
{
    try {
        return parseRealStrict(text, separator);
    } catch (const ConversionError& e) {
        throw ReadError(line, e.what());
    }
}

std::string failureText(const std::string& path, const ReadResult& result)
{
    std::string s = "Error reading " + path;
    if (result.line > 0)
        s += ", line " + std::to_string(result.line);
    return s + ": " + result.message;
}

void growSheet(Sheet& sheet, std::int64_t rowCount, std::int64_t colCount, int line)
{
    // Taking the larger of the wanted and present counts means a request can only grow the sheet:
    // asking for 10 rows when it has 40 keeps 40.
    rowCount = std::max<std::int64_t>(rowCount, sheet.rowCount());
    colCount = std::max<std::int64_t>(colCount, sheet.colCount());
    if (rowCount == sheet.rowCount() && colCount == sheet.colCount())
        return;
    // The limits are tested on the 64-bit counts first, and || stops there when they refuse, so
    // the narrowing casts to int only see values that passed. The message subtracts the header
    // rows and columns because the user counts data cells.
    if (!sizeWithinLimits(rowCount, colCount) || !sheet.resize(static_cast<int>(rowCount), static_cast<int>(colCount)))
        throw ReadError(line, "Too many rows or columns for the sheet (" + std::to_string(rowCount - kFirstDataRow) +
                                  " rows, " + std::to_string(colCount - kFirstDataCol) + " columns)");
}

// --- The draft ------------------------------------------------------------------------------------

DocumentDraft::DocumentDraft()
{
    layOutEmptySheet(sheet);
}

// Covers a read that fails, declines or throws after building trees: those still in the forest are
// freed with the draft.
DocumentDraft::~DocumentDraft()
{
    for (auto& t : trees)
        numlib::disposetree(t);
}

// --- Readers --------------------------------------------------------------------------------------

FileLoad readDataFile(const std::string& path, std::string& bytes)
{
    // The kind of file is settled before opening, since opening a pipe could block and a device
    // has no meaningful size. fs::status follows symbolic links, so a link to a regular file is
    // accepted.
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::is_regular_file(st))
        return FileLoad::CannotOpen;
    const auto size = fs::file_size(path, ec);
    if (ec)
        return FileLoad::CannotOpen;
    // Checked before the size is used to reserve memory.
    if (size > static_cast<std::uintmax_t>(kMaxFileBytes))
        return FileLoad::TooLarge;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return FileLoad::CannotOpen;
    // A large file is read into large pages where the system offers them:
    // thousands fewer first touches of fresh memory.
    bytes.clear();
    // The order matters: reserve obtains the memory, the advice is given while it is still
    // untouched, and assign then writes to it within the reserved capacity, so the block is not
    // moved.
    bytes.reserve(static_cast<std::size_t>(size));
    base::adviseLargePages(bytes.data(), bytes.capacity());
    bytes.assign(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // If the file shrank after its size was taken, fewer bytes arrive; this cuts off the zero
    // filling that would otherwise pass for content.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // The file may have grown since its size was taken: read what follows, within the limit.
    char buffer[65536];
    // A last partial block makes read fail yet leaves its length in gcount, hence the second test.
    // With 70000 extra bytes the loop takes 65536, then 4464, then gets a count of 0 and ends.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        if (bytes.size() + static_cast<std::size_t>(in.gcount()) > static_cast<std::size_t>(kMaxFileBytes))
            return FileLoad::TooLarge;
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end sets only the eof and fail bits, which is normal here; bad means a real
    // input error, and the partial bytes must not count as a file.
    if (in.bad())
        return FileLoad::CannotOpen;
    return FileLoad::Ok;
}

std::int64_t treeNodeBytes(int numchar)
{
    // Each heap block carries about 16 bytes of bookkeeping; an array is a
    // shared vector (one block holding the count and the vector, one the elements).
    constexpr std::int64_t kBlock = 16;
    // Widened to 64 bits before adding 1, so the largest int does not overflow; a negative count
    // is taken as 0.
    const std::int64_t n = std::int64_t{std::max(numchar, 0)} + 1;
    constexpr auto kArrayHead = static_cast<std::int64_t>(sizeof(std::vector<std::uint32_t>)) + 16 + kBlock;
    // Four blocks' bookkeeping plus 4 + 3 = 7 bytes per element across the four arrays. For
    // numchar 100, n is 101 and this gives 64 + 707 = 771 bytes.
    const std::int64_t elements = kBlock * 4 + n * static_cast<std::int64_t>(sizeof(std::uint32_t) + 3);
    return static_cast<std::int64_t>(sizeof(numlib::nodeT)) + kBlock + 4 * kArrayHead + elements;
}

std::string tooLargeText(const std::string& path)
{
    return "The file " + path + " is larger than 1 GiB";
}

std::string cannotOpenText(const std::string& path)
{
    // Repeats the checks of readDataFile to find which one refused. Only a regular file is
    // actually opened, and errno is read straight after that open fails, before another call can
    // change it. If everything succeeds now, the reason stays empty and the plain text is
    // returned.
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    std::string why;
    if (ec)
        why = ec.message();
    else if (fs::is_directory(st))
        why = "it is a folder";
    else if (!fs::is_regular_file(st))
        why = "it is not a regular file";
    else if (std::FILE* f = std::fopen(path.c_str(), "rb"))
        std::fclose(f);
    else
        why = std::generic_category().message(errno);
    return why.empty() ? std::string(kCouldNotOpenText) : std::string(kCouldNotOpenText) + ": " + why;
}

bool DiskFiles::read(const std::string& path, std::string& bytes, std::string& error) const
{
    // Cleared first, so that the CannotOpen case returns false with an empty reason, as FileAccess
    // promises, and no text from an earlier call remains.
    error.clear();
    switch (readDataFile(path, bytes)) {
    case FileLoad::Ok:
        return true;
    case FileLoad::TooLarge:
        error = tooLargeText(path);
        return false;
    case FileLoad::CannotOpen:
        break;
    }
    return false;
}

namespace {

// Files that are no text, told by their first bytes, with what to do instead.
struct BinaryKind {
    // A view with an explicit length, because a signature may contain a zero byte that would end a
    // C string early.
    std::string_view magic;
    const char* what;
    const char* instead;
};
constexpr const char* kDecompress = "decompress it and open the file it holds";
// Each length must match its literal. One signature is written as two adjacent literals because
// the digit 7 would otherwise be read as part of the hex escape before it.
const BinaryKind kBinaryKinds[] = {
    {std::string_view("\x1F\x8B", 2), "a gzip-compressed file (.gz)", kDecompress},
    {std::string_view("BZh", 3), "a bzip2-compressed file (.bz2)", kDecompress},
    {std::string_view("\xFD"
                      "7zXZ\0",
                      6),
     "an xz-compressed file (.xz)", kDecompress},
    {std::string_view("\x28\xB5\x2F\xFD", 4), "a Zstandard-compressed file (.zst)", kDecompress},
    {std::string_view("7z\xBC\xAF\x27\x1C", 6), "a 7-Zip archive (.7z)", "extract the file and open that"},
    {std::string_view("%PDF-", 5), "a PDF document", "copy its table into a text file and open that"},
    {std::string_view("\x89PNG\r\n\x1A\n", 8), "a PNG image", "open the table the image was made from"},
    {std::string_view("\xFF\xD8\xFF", 3), "a JPEG image", "open the table the image was made from"},
};

const BinaryKind* binaryKind(std::string_view bytes)
{
    // Three plain letters could also begin an ordinary text, so the bzip2 row needs six more
    // matching bytes at offset 4. The test for more than 9 bytes ensures they are all there.
    for (const BinaryKind& k : kBinaryKinds)
        if (bytes.starts_with(k.magic) && (k.magic != "BZh" || (bytes.size() > 9 && bytes.substr(4, 6) == "1AY&SY")))
            return &k;
    return nullptr;
}

// The first zero byte of a file that is no UTF-16 text; none when there is none in the first 64 KiB.
std::optional<std::size_t> zeroByte(std::string_view bytes)
{
    // UTF-16 text has a zero byte in every plain ASCII character, so zeros prove nothing there and
    // the search is skipped.
    const base::TextEncoding enc = base::detectEncoding(bytes.substr(0, 4096));
    if (enc == base::TextEncoding::Utf16LE || enc == base::TextEncoding::Utf16BE)
        return std::nullopt;
    const std::size_t at = bytes.substr(0, 65536).find('\0');
    return at == std::string_view::npos ? std::nullopt : std::optional<std::size_t>(at);
}

bool isBinaryFile(std::string_view bytes)
{
    // The optional is tested for presence, not for its value, so a zero byte at offset 0 also
    // counts.
    return binaryKind(bytes) || zeroByte(bytes);
}

// Refuses what the text import would turn into rows of stray characters.
ReadResult refuseBinaryFile(std::string_view bytes, DocumentDraft&, const ReadContext&)
{
    // A recognised signature goes first because it gives the user more specific advice than the
    // zero-byte message.
    if (const BinaryKind* k = binaryKind(bytes))
        return ReadResult::failure(0, std::string("The file is ") + k->what +
                                          ", which this program does not read: " + k->instead);
    // Dereferencing zeroByte relies on isBinaryFile having accepted these bytes: with no signature
    // matched, a zero byte must have been found. The offset counts from 0, the message from 1.
    return ReadResult::failure(0, "The file is no text (it holds zero bytes, the first at byte " +
                                      std::to_string(*zeroByte(bytes) + 1) +
                                      ") and none of the formats this program reads: it opens text files, .xls "
                                      "workbooks and the formats listed in the help");
}

// The rows in openfile's order; a row whose reader is null is skipped.
const ReaderRow kReaders[] = {
    {"Excel", ExtensionRule::Exact, ".xls", nullptr, &readexcel, false},
    {"Excel", ExtensionRule::None, "", &isCompoundDocument, &readexcel, false},
    {"Zipped workbook", ExtensionRule::None, "", &isZipArchive, &refuseZipArchive, false},
    {"NTSYS", ExtensionRule::UpperCase, ".NTS", nullptr, &matrixfiles::readntsysfile, false},
    {"PHYLIP", ExtensionRule::UpperCase, ".PHY", nullptr, &matrixfiles::readphylipfile, false},
    {"Nexus", ExtensionRule::None, "", &nexus::isnexusFile, &nexus::ReadNexusFile, false},
    {"TPS", ExtensionRule::None, "", &tps::isTpsFile, &tps::ReadTpsFile, false},
    {"BioGraph datum", ExtensionRule::None, "", &datum::isbgdatumFile, &datum::ReadBgDatumFile, false},
    {"RASC", ExtensionRule::None, "", &rasc::israscFile, &rasc::readrascfile, false},
    {"FASTA", ExtensionRule::None, "", &matrixfiles::isfastafile, &matrixfiles::readfastafile, false},
    {"Arlequin", ExtensionRule::None, "", &arlequintnt::isarlequinFile, &arlequintnt::readarlequinFile, false},
    {"TNT", ExtensionRule::None, "", &arlequintnt::istntfile, &arlequintnt::readtntfile, false},
    {"Older ORVO", ExtensionRule::None, "", &isoldorvofile, &readoldorvofile, true},
    {"ORVO", ExtensionRule::None, "", &isorvofile, &readorvofile, true},
    {"Binary", ExtensionRule::None, "", &isBinaryFile, &refuseBinaryFile, false},
};

std::string upper(std::string s)
{
    // std::toupper is undefined for negative values, which a plain char above 127 can have; hence
    // the cast to unsigned char.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::span<const ReaderRow> readerTable()
{
    return kReaders;
}

std::string fileExtension(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t sep = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder: "run.1/data" has no extension, while
    // "run.1/data.nts" gives ".nts".
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return {};
    return path.substr(dot);
}

const ReaderRow* chooseReader(const std::string& path, std::string_view bytes)
{
    return chooseReader(kReaders, path, bytes);
}

const ReaderRow* chooseReader(std::span<const ReaderRow> table, const std::string& path, std::string_view bytes)
{
    const std::string ext = fileExtension(path);
    // The first match wins, so table order decides between readers that would both accept a file.
    // An extension row never looks at the content: "a.nts" goes to NTSYS whatever it holds.
    // "a.XLS" misses the exact ".xls" row and depends on the sniffers further down.
    for (const ReaderRow& row : table) {
        if (!row.read)
            continue;
        switch (row.rule) {
        case ExtensionRule::Exact:
            if (ext == row.extension)
                return &row;
            break;
        case ExtensionRule::UpperCase:
            if (upper(ext) == row.extension)
                return &row;
            break;
        case ExtensionRule::None:
            if (row.sniff && row.sniff(bytes))
                return &row;
            break;
        }
    }
    return nullptr;
}

std::string sniffText(std::string_view bytes, std::size_t maxBytes)
{
    std::size_t n = std::min(bytes.size(), maxBytes);
    const base::TextEncoding enc = base::detectEncoding(bytes);
    // UTF-16 units take two bytes, so an odd cut is rounded down: 4095 becomes 4094.
    if (enc == base::TextEncoding::Utf16LE || enc == base::TextEncoding::Utf16BE)
        n &= ~std::size_t{1};
    // A cut UTF-8 sequence at the end would turn the head into Windows-1252: step back to a boundary.
    else if (n < bytes.size())
        while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
            --n;
    std::string_view head = bytes.substr(0, n);
    // The encoding was judged from all the bytes, but the head may still not be valid UTF-8; it is
    // then read as Windows-1252.
    if (enc == base::TextEncoding::Utf8 || enc == base::TextEncoding::Utf8Bom) {
        if (!base::isValidUtf8(head))
            return base::windows1252ToUtf8(head);
    }
    return base::decodeText(head);
}

ReadResult runReader(Reader read, std::string_view bytes, DocumentDraft& draft, const ReadContext& context)
{
    // Only these three exceptions become failures; others pass to the caller. The draft may be
    // half filled afterwards and must not be applied.
    try {
        return read(bytes, draft, context);
    } catch (const ReadError& e) {
        return ReadResult::failure(e.line(), e.what());
    } catch (const ConversionError& e) {
        return ReadResult::failure(0, e.what());
    } catch (const std::bad_alloc&) {
        return ReadResult::failure(0, "Not enough memory to read the file");
    }
}

// --- Opening --------------------------------------------------------------------------------------

void nameDocument(Document& doc, const std::string& path)
{
    doc.PathName = path;
    const fs::path p(path);
    doc.setCaption(p.filename().string());
    doc.opendir = p.parent_path().string();
}

void startFileDocument(Document& doc, const std::string& path, bool native)
{
    // The document left behind keeps its name: start before naming.
    doc.startDocument();
    // The name has to be set before undosave, so that the first snapshot belongs to the new file.
    nameDocument(doc, path);
    doc.nativefile = native;
    doc.doundo = true;
    doc.undosave(false);
    // Cleared last, so that none of the steps above can leave a freshly opened file marked as
    // changed.
    doc.dirtyflag = false;
}

std::vector<int> applyDraft(Document& doc, DocumentDraft& draft)
{
    // Widths first: the view applies them when it takes in the new sheet.
    for (const auto& [col, width] : draft.columnWidths)
        doc.setColumnWidth(col, width);
    // The grid is reset before the draft's sheet is put in; the other way round the reset would
    // wipe the data just read.
    doc.initializeGrid();
    doc.sheet.restore(draft.sheet.snapshot());
    std::vector<int> slots;
    // Slot 0 of the arrays is unused. Slots without a name in the draft keep the document's
    // present one and are not returned.
    for (int k = 1; k <= 8; ++k)
        if (const auto& name = draft.imageNames[static_cast<std::size_t>(k)]) {
            doc.symbitmapnames[static_cast<std::size_t>(k)] = *name;
            slots.push_back(k);
        }
    if (draft.decimals)
        doc.decimals = *draft.decimals;
    if (draft.landmarkpolygons)
        doc.landmarkpolygons = std::move(*draft.landmarkpolygons);
    // Keep matches neither branch, so the document's trees stay.
    if (draft.treeChange == TreeChange::Append)
        doc.appendTrees(draft.trees);
    else if (draft.treeChange == TreeChange::Replace)
        doc.replaceTrees(draft.trees);
    // Called even when the file has no chart: the null pointer then tells the document so.
    doc.applyChart(draft.chart ? &*draft.chart : nullptr, draft.panels);
    if (draft.translatenames)
        doc.translatenames = std::move(*draft.translatenames);
    if (draft.dictionary) {
        doc.dictionarynum = draft.dictionary->num;
        doc.dictionarycode = std::move(draft.dictionary->code);
        doc.dictionaryname = std::move(draft.dictionary->name);
    }
    return slots;
}

OpenResult openDataFile(Document& doc, const std::string& path, std::string_view bytes, const ReadContext& context)
{
    OpenResult result;
    result.reader = chooseReader(path, bytes);
    if (result.reader) {
        DocumentDraft draft;
        const ReadResult read = runReader(result.reader->read, bytes, draft, context);
        if (read.status == ReadStatus::Failed) {
            result.outcome = OpenOutcome::Failed;
            result.message = failureText(path, read);
            return result;
        }
        if (read.status == ReadStatus::Success) {
            result.imageSlots = applyDraft(doc, draft);
            // Runs before startFileDocument so that the first undo snapshot already holds the
            // corrected grid.
            doc.fixgrid();
            startFileDocument(doc, path, result.reader->native);
            result.outcome = OpenOutcome::Opened;
            return result;
        }
    }
    // The text import takes over; the document changes only when it imports.
    result.outcome = OpenOutcome::TextImport;
    return result;
}

// --- Saving ---------------------------------------------------------------------------------------

namespace {

// The RASC row has an empty extension because its writer receives the bare path and adds the
// endings of the set itself.
const SaveType kSaveTypes[] = {
    {"ORVO (*.dat)", "*.dat", ".dat", &writeOrvo, true},
    {"Text (*.txt)", "*.txt", ".txt", &writeText, false},
    {"Excel (*.xls)", "*.xls", ".xls", &writeExcel, false},
    {"Nexus (*.nex)", "*.nex", ".nex", &nexus::writeNexus, false},
    {"TPS (*.tps)", "*.tps", ".tps", &tps::writeTPS, false},
    {"NTSYS (*.nts)", "*.nts", ".nts", &matrixfiles::writeNTSYS, false},
    {"FASTA (*.fas)", "*.fas", ".fas", &matrixfiles::writeFASTA, false},
    {"Rich text (*.rtf)", "*.rtf", ".rtf", &writeRTF, false},
    {"RASC (*.dic)", "*.dic", "", &rasc::writeRASC, false, rasc::kSetExtensions},
};

} // namespace

std::span<const SaveType> saveTypes()
{
    return kSaveTypes;
}

std::string savePathFor(const std::string& chosen, const SaveType& type)
{
    const fs::path p(chosen);
    // Only the part after the last dot is replaced: "a/b.c.txt" saved as Nexus becomes
    // "a/b.c.nex", and "a/site.1" becomes "a/site.nex".
    return (p.parent_path() / p.stem()).string() + type.extension;
}

std::vector<std::string> savedFiles(const std::string& chosen, const SaveType& type)
{
    const std::string path = savePathFor(chosen, type);
    // An ordinary type yields one path. For a set, "x/run.dic" is first reduced to "x/run", then
    // each ending is appended to it.
    if (type.setExtensions.empty())
        return {path};
    std::vector<std::string> files;
    for (const char* extension : type.setExtensions)
        files.push_back(path + extension);
    return files;
}

int writeFileReplacing(const std::string& path, std::string_view bytes)
{
    const base::FileContent file{path, bytes};
    // A set value means failure and carries the reason; the single file is passed as a span of
    // one.
    if (const auto failure = base::replaceFiles({&file, 1})) {
        base::showError("Could not write " + path + ": " + failure->reason);
        return 1;
    }
    return 0;
}

ImportLayout& workbookLayout()
{
    // One object for the whole process, handed out by reference, so a start cell set by one import
    // is what later imports and exports see.
    static ImportLayout layout;
    return layout;
}

} // namespace shell
