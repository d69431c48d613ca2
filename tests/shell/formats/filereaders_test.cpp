/*
 * Checks the way of a data file from its bytes on disk to an open document and back. The loading
 * functions hand over bytes or a refusal, the reader choice goes by extension and then by content,
 * and opening either replaces the document as one undoable step or leaves it as it was. Later
 * tests cover replacing a file on save, the path each save type's writer receives, and the strict
 * number parsers. Stub readers fill the table for the choice tests, while the opening tests go
 * through openDataFile itself.
 */
#include "base/messages.h"
#include "common/tempfiles.h"
#include "shell/document/document.h"
#include "shell/formats/filereaders.h"
#include "shell/formats/nativefile.h"
#include "shell/document/sheetlayout.h"
#include "shell/document/strictnumbers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

using namespace shell;
namespace fs = std::filesystem;
using testutil::writeFile;

namespace {

// Stands in for a reader in rows where only the choice is tested; chosen() looks at the row's name
// and does not call its reader.
ReadResult succeed(std::string_view, DocumentDraft&, const ReadContext&)
{
    return ReadResult::success();
}

// Sits in the ".xls" row, whose case still expects "Excel": the choice does not depend on what the
// reader would answer.
ReadResult decline(std::string_view, DocumentDraft&, const ReadContext&)
{
    return ReadResult::notApplicable();
}

bool nexusHead(std::string_view bytes)
{
    // A search with rfind limited to position 0 is a prefix test, so "#NEXUS" further down the
    // text does not count. sniffText comes first because the bytes may start with a byte-order
    // mark, which would hide the prefix.
    return sniffText(bytes).rfind("#NEXUS", 0) == 0;
}

// The dispatch table's shape with every row filled.
const ReaderRow kTable[] = {
    {"Excel", ExtensionRule::Exact, ".xls", nullptr, &decline, false},
    {"NTSYS", ExtensionRule::UpperCase, ".NTS", nullptr, &succeed, false},
    {"PHYLIP", ExtensionRule::UpperCase, ".PHY", nullptr, &succeed, false},
    {"Nexus", ExtensionRule::None, "", &nexusHead, &succeed, false},
    {"TPS", ExtensionRule::None, "", nullptr, nullptr, false},
    {"Older ORVO", ExtensionRule::None, "", &isoldorvofile, &readoldorvofile, true},
    {"ORVO", ExtensionRule::None, "", &isorvofile, &readorvofile, true},
};

std::string chosen(const std::string& path, std::string_view bytes)
{
    // A null row means that no reader claims the file; it gets a name of its own here so that the
    // cases can compare plain strings.
    const ReaderRow* row = chooseReader(kTable, path, bytes);
    return row ? row->name : "text import";
}

} // namespace

// The first column alone can decide: "/d/x.nts" goes to NTSYS although its ":" and TAB would suit
// ORVO. "/d/DATA.XLS" misses the exact ".xls" rule, so its content decides, and the same path
// gives two different readers. The TPS row has neither an extension nor a content test and must
// not catch the files left over.
TEST(OpenFile, ReaderChoiceByExtensionThenContent)
{
    struct Case {
        const char* path;
        const char* bytes;
        const char* reader;
    } cases[] = {
        {"/d/data.xls", ":\t", "Excel"},
        {"/d/DATA.XLS", "a\tb", "text import"}, // not exactly ".xls"
        {"/d/DATA.XLS", ":\t", "ORVO"},
        {"/d/x.nts", ":\t\n", "NTSYS"}, // the extension comes before the content
        {"/d/x.NtS", "1 2", "NTSYS"},
        {"/d/tree.Phy", "", "PHYLIP"},
        {"/d/file.txt", "#NEXUS\nbegin data;", "Nexus"},
        {"/d/file.dat", "\xef\xbb\xbf#NEXUS", "Nexus"}, // a byte-order mark is skipped
        {"/d/file", "\xef\xbb\xbf:\t", "ORVO"},
        {"/d/file", "\xff\xfe:\0\t\0", "ORVO"}, // UTF-16
        {"/d/old.dat", ".\tname", "Older ORVO"},
        {"/d/plain.txt", "1\t2\n3\t4\n", "text import"},
        {"/d/empty.dat", "", "text import"},
        {"/d.x/noext", "\t:", "text import"},
    };
    for (const Case& c : cases) {
        // The length of a C string ends at its first zero byte. For the UTF-16 case that is 3
        // (0xFF, 0xFE and the colon), so the remaining 3 bytes are added to pass all 6; the other
        // cases hold no zero byte.
        const std::string_view bytes(c.bytes, std::char_traits<char>::length(c.bytes) + (c.bytes[0] == '\xff' ? 3 : 0));
        EXPECT_EQ(chosen(c.path, bytes), c.reader) << c.path;
    }
    // A dot in a folder name is no extension. With several dots the last one counts, and the case
    // is kept, which the exact rule depends on.
    EXPECT_EQ(fileExtension("/d.x/noext"), "");
    EXPECT_EQ(fileExtension("/d/a.b.Xls"), ".Xls");
}

TEST(OpenFile, UnknownFileLeavesTheDocumentToTheTextImport)
{
    Document doc;
    doc.sheet.setText(4, 3, "17");
    // Set to true so that an open which resets the flag before finding a reader would be noticed.
    doc.nativefile = true;
    doc.undosave(false);
    // The undo position is compared afterwards: an attempt that ends in the text import must not
    // add an undo step.
    const int undopt = doc.undopt();
    ReadContext context;
    context.path = "/data/plain.txt";
    const OpenResult r = openDataFile(doc, context.path, "1\t2\n", context);
    EXPECT_EQ(r.outcome, OpenOutcome::TextImport);
    EXPECT_EQ(doc.sheet.text(4, 3), "17");
    EXPECT_EQ(doc.caption(), "Untitled");
    EXPECT_TRUE(doc.nativefile);
    EXPECT_TRUE(doc.doundo);
    EXPECT_EQ(doc.undopt(), undopt);
    EXPECT_TRUE(doc.nativefile);
}

TEST(OpenFile, CompressedAndBinaryFilesAreRefusedByTheirFirstBytes)
{
    // Once taken as text: a gzip file opened an empty sheet, other binary
    // files rows of stray characters.
    struct Case {
        std::string bytes;
        const char* message;
    };
    // The last case needs its explicit length of 12, since the string would otherwise end at the
    // first zero. The two text lines take 8 bytes, so the first zero is byte 9 counted from 1, as
    // the message says.
    const Case cases[] = {
        {testutil::readFile(testutil::dataPath("exchange/roundtrip/pandas_table.csv.gz")),
         "The file is a gzip-compressed file (.gz), which this program does not read: decompress it and open the file "
         "it holds"},
        {std::string("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n"),
         "The file is a PDF document, which this program does not read: copy its table into a text file and open that"},
        {std::string("x\ty\n1\t2\n\0\0\0\x01", 12),
         "The file is no text (it holds zero bytes, the first at byte 9) and none of the formats this program reads: "
         "it opens text files, .xls workbooks and the formats listed in the help"},
    };
    for (const Case& c : cases) {
        // Each case gets a new document with one marked cell, so a refusal that cleared or partly
        // filled the sheet would show.
        Document doc;
        doc.sheet.setText(4, 3, "kept");
        ReadContext context;
        context.path = "/data/table.txt";
        const OpenResult r = openDataFile(doc, context.path, c.bytes, context);
        EXPECT_EQ(r.outcome, OpenOutcome::Failed) << c.message;
        EXPECT_EQ(r.message, "Error reading /data/table.txt: " + std::string(c.message));
        EXPECT_EQ(doc.sheet.text(4, 3), "kept");
    }
    // UTF-16 text without a byte-order mark is text: it goes to the text import.
    Document doc;
    ReadContext context;
    context.path = "/data/table.txt";
    // These 8 bytes are four characters (x, TAB, y, line end), each followed by a zero byte, so
    // zero bytes alone must not lead to the refusal tested above.
    EXPECT_EQ(openDataFile(doc, context.path, std::string("x\0\t\0y\0\n\0", 8), context).outcome,
              OpenOutcome::TextImport);
}

TEST(OpenFile, UndoAfterAnOpenRestoresCaptionAndPath)
{
    Document doc;
    doc.PathName = "/old/a.dat";
    doc.setCaption("a.dat");
    doc.sheet.setText(4, 3, "old");
    // The old state is recorded before the open, with caption and path already set, so there is
    // something for undo to return to.
    doc.undosave(false);
    ReadContext context;
    context.path = "/new/b.dat";
    // The lines of the file are sheet rows from 1 on, and TABs separate the columns: "v" is in row
    // 2 and "new" in row 3, both in column 4. So "new" lands on the cell that held "old".
    ASSERT_EQ(openDataFile(doc, context.path, ":\t\n\t\t\tv\t\nBlack\tDot\tr\tnew\t\n", context).outcome,
              OpenOutcome::Opened);
    EXPECT_EQ(doc.sheet.text(4, 3), "new");
    EXPECT_EQ(doc.caption(), "b.dat");
    EXPECT_FALSE(doc.dirtyflag);
    EXPECT_TRUE(doc.doundo);
    // Undo must bring back the caption and path together with the cells; otherwise the old cells
    // would stand under the name of the new file. Redo has to move them forward again in the same
    // way.
    doc.undo();
    EXPECT_EQ(doc.sheet.text(4, 3), "old");
    EXPECT_EQ(doc.caption(), "a.dat");
    EXPECT_EQ(doc.PathName, "/old/a.dat");
    doc.redo();
    EXPECT_EQ(doc.caption(), "b.dat");
    EXPECT_EQ(doc.PathName, "/new/b.dat");
}

TEST(OpenFile, FilesThatCannotBeReadAreRefusedWithoutBlocking)
{
    testutil::TempDir dir("orvo_files");
    std::string bytes;
    EXPECT_EQ(readDataFile(dir.file("missing.dat"), bytes), FileLoad::CannotOpen);
    EXPECT_EQ(readDataFile(dir.path.string(), bytes), FileLoad::CannotOpen);
    const std::string fifo = dir.file("pipe");
    // Opening a pipe for reading normally waits until something opens it for writing. Nothing does
    // so here, so a loader that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(readDataFile(fifo, bytes), FileLoad::CannotOpen);
    // The message says why.
    const std::string loop = dir.file("loop");
    // A link that points to itself cannot be resolved, which gives a system error other than that
    // of a missing file.
    fs::create_symlink(loop, loop);
    EXPECT_EQ(readDataFile(loop, bytes), FileLoad::CannotOpen);
    EXPECT_EQ(cannotOpenText(dir.path.string()), "Could not open file: it is a folder");
    EXPECT_EQ(cannotOpenText(fifo), "Could not open file: it is not a regular file");
    EXPECT_EQ(cannotOpenText(loop), "Could not open file: Too many levels of symbolic links");
    EXPECT_EQ(cannotOpenText(dir.file("missing.dat")), "Could not open file: No such file or directory");
    DocumentDraft opened;
    EXPECT_EQ(readorvofileAt(dir.path.string(), opened).message, "Could not open file: it is a folder");
    const std::string big = dir.file("big.dat");
    writeFile(big, ":");
    // One byte above the limit is the smallest size that must be refused.
    fs::resize_file(big, static_cast<std::uintmax_t>(kMaxFileBytes) + 1); // sparse: no disk used
    EXPECT_EQ(readDataFile(big, bytes), FileLoad::TooLarge);
    DocumentDraft draft;
    EXPECT_NE(readorvofileAt(big, draft).message.find("larger than 1 GiB"), std::string::npos);
    // The same functions accept a small regular file, so the refusals above do not come from
    // refusing everything.
    writeFile(dir.file("ok.dat"), ":\tx");
    ASSERT_EQ(readDataFile(dir.file("ok.dat"), bytes), FileLoad::Ok);
    EXPECT_EQ(bytes, ":\tx");
    EXPECT_TRUE(isorvofileAt(dir.file("ok.dat")));
}

TEST(SaveFile, WriterReplacesOnlyWhenEverythingWasWritten)
{
    testutil::TempDir dir("orvo_files");
    base::RecordingSink sink;
    base::ScopedMessageSink scope{sink};
    const std::string target = dir.file("keep.dat");
    writeFile(target, "previous");
    // The new bytes cannot all be written: the existing file stays as it was.
    {
        // The limit of 4096 bytes is far below the 65536 to be written, so the write fails
        // partway. The block ends the limit before the file is read and written again below.
        testutil::FileSizeLimit full(4096);
        EXPECT_EQ(writeFileReplacing(target, std::string(1 << 16, 'x')), 1);
    }
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].second, "Could not write " + target + ": File too large");
    std::string bytes;
    ASSERT_EQ(readDataFile(target, bytes), FileLoad::Ok);
    EXPECT_EQ(bytes, "previous");
    EXPECT_EQ(writeFileReplacing(target, "new"), 0);
    ASSERT_EQ(readDataFile(target, bytes), FileLoad::Ok);
    EXPECT_EQ(bytes, "new");
    // One entry in the folder means that neither the failed nor the successful write left a
    // temporary file beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
    EXPECT_EQ(writeFileReplacing(dir.file("no/such/folder.dat"), "x"), 1);
}

TEST(SaveFile, TypesAndTheNamesTheirWritersReceive)
{
    // The test addresses types by position, so a type inserted or moved in the list changes what
    // the indices below mean.
    const auto types = saveTypes();
    ASSERT_EQ(types.size(), 9u);
    EXPECT_STREQ(types[0].description, "ORVO (*.dat)");
    EXPECT_STREQ(types[8].description, "RASC (*.dic)");
    EXPECT_TRUE(types[0].native);
    EXPECT_EQ(savePathFor("/out/result.txt", types[0]), "/out/result.dat");
    // The RASC writer receives the path without its extension, whereas the other two types checked
    // here get theirs put in place of another or added.
    EXPECT_EQ(savePathFor("/out/result.dic", types[8]), "/out/result");
    EXPECT_EQ(savePathFor("/out/result", types[1]), "/out/result.txt");
}

TEST(StrictNumbers, ReadingsAndTheirTexts)
{
    EXPECT_EQ(parseIntStrict(" -12 "), -12);
    EXPECT_EQ(parseIntStrict("2147483647"), 2147483647);
    EXPECT_DOUBLE_EQ(parseRealStrict("1.5e3", '.'), 1500.0);
    EXPECT_DOUBLE_EQ(parseRealStrict("-0,25", ','), -0.25);
    // 2147483648 is one more than the largest 32-bit int and must be refused, not wrapped round.
    // Blanks around a number are accepted, but trailing letters, a fraction or a hexadecimal
    // prefix are not.
    for (const char* bad : {"", "1.5", "12a", "2147483648", "0x10"}) {
        try {
            parseIntStrict(bad);
            // Reached only when the parser did not throw, so a wrongly accepted text fails the
            // test by name.
            ADD_FAILURE() << bad;
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) + "' is not a valid integer value");
        }
    }
    // "1,5" is refused because the separator passed is a point, "1E" because its exponent has no
    // digits, and "1e999" because it exceeds the range of a double.
    for (const char* bad : {"", "1,5", "1E", ".", "1e999", "nan"}) {
        try {
            parseRealStrict(bad, '.');
            ADD_FAILURE() << bad;
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) + "' is not a valid floating point value");
        }
    }
}
