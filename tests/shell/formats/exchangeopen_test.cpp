// The exchange formats through File > Open and Save as: the dispatch table
// picks each reader, openDataFile applies what it read (trees, translation
// table, dictionary) or changes nothing, and every exchange writer of the Save
// as table writes a file that opens again.

#include "base/messages.h"
#include "common/tempfiles.h"
#include "exchangetest.h"
#include "shell/document/document.h"
#include "shell/formats/filereaders.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace shell;
namespace fs = std::filesystem;
using exchangetest::fixture;
using testutil::readFile;
using testutil::writeFile;

namespace {

struct TreeListener : DocumentListener {
    int heard = 0;
    void treesChanged() override { ++heard; }
};

std::size_t treeCount(const Document& doc)
{
    return doc.mainForest ? doc.mainForest->size() : 0;
}

// Opens a file from disk as File > Open does after reading it.
OpenResult open(Document& doc, const std::string& path)
{
    DiskFiles disk;
    ReadContext context;
    context.path = path;
    context.files = &disk;
    return openDataFile(doc, path, readFile(path), context);
}

const SaveType& saveType(const char* description)
{
    for (const SaveType& t : saveTypes())
        if (std::string(t.description) == description)
            return t;
    ADD_FAILURE() << description;
    return saveTypes()[0];
}

} // namespace

TEST(ExchangeOpen, EachFormatFindsItsReader)
{
    struct Case {
        const char* path;
        std::string bytes;
        const char* reader;
    };
    const Case cases[] = {
        {"/d/woodmouse.txt", fixture("woodmouse.nex"), "Nexus"},
        {"/d/woodmouse.dat", fixture("woodmouse.fas"), "FASTA"},
        {"/d/woodmouse.PHY", fixture("woodmouse.phy"), "PHYLIP"},
        {"/d/gorf.txt", fixture("gorf.tps"), "TPS"},
        {"/d/m.Nts", "1 2L 2L 0\nr1 r2\nc1 c2\n1 2\n3 4\n", "NTSYS"},
        {"/d/ranges.dat", "DATUM\n", "BioGraph datum"},
        {"/d/wells.dat", "1 A\nLAST\n", "RASC"},
        {"/d/project.arp", "[Profile]\n", "Arlequin"},
        {"/d/m.tnt", "xread\n2 1\nA 01\n;", "TNT"},
        {"/d/native.dat", ":\t\n", "ORVO"},
        {"/d/plain.txt", "1\t2\n", "text import"},
        // A workbook whose extension is not ".xls" goes by its content.
        {"/d/DATA.XLS", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'), "Excel"},
        {"/d/data.xls", "1\t2\n", "Excel"},
    };
    for (const Case& c : cases) {
        const ReaderRow* row = chooseReader(c.path, c.bytes);
        EXPECT_EQ(row ? std::string(row->name) : "text import", c.reader) << c.path;
    }
}

TEST(ExchangeOpen, TreesReplaceTheCollectionOnlyFromATreesBlock)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    testutil::TempDir dir("orvo_exchange");
    Document doc;
    TreeListener listener;
    doc.addListener(&listener);

    const std::string trees = dir.file("rtree6.nex");
    writeFile(trees, fixture("rtree6.nex"));
    ASSERT_EQ(open(doc, trees).outcome, OpenOutcome::Opened);
    EXPECT_EQ(treeCount(doc), 1u);
    EXPECT_EQ(listener.heard, 1);
    EXPECT_EQ(doc.caption(), "rtree6.nex");
    EXPECT_FALSE(doc.nativefile);
    EXPECT_FALSE(doc.dirtyflag);
    ASSERT_GT(doc.translatenames.size(), 1u);
    EXPECT_NE(doc.translatenames[1], "1"); // the file's TRANSLATE table

    // A data-only file keeps the trees; its reading presets the translation table.
    const std::string data = dir.file("woodmouse.nex");
    writeFile(data, fixture("woodmouse.nex"));
    ASSERT_EQ(open(doc, data).outcome, OpenOutcome::Opened);
    EXPECT_EQ(treeCount(doc), 1u);
    EXPECT_EQ(listener.heard, 1);
    EXPECT_EQ(doc.translatenames[1], "1");
    EXPECT_EQ(doc.sheet.text(3, 3), "No305");

    // A malformed file changes nothing: sheet, trees and name stay.
    const std::string bad = dir.file("bad.nex");
    writeFile(bad, "#NEXUS\nBEGIN DATA;\nDIMENSIONS NTAX=x NCHAR=2;\nEND;\n");
    const OpenResult r = open(doc, bad);
    EXPECT_EQ(r.outcome, OpenOutcome::Failed);
    EXPECT_EQ(r.message, "Error reading " + bad + ", line 3: 'x' is not a valid integer value");
    EXPECT_EQ(doc.sheet.text(3, 3), "No305");
    EXPECT_EQ(treeCount(doc), 1u);
    EXPECT_EQ(doc.caption(), "woodmouse.nex");
    doc.removeListener(&listener);
}

TEST(ExchangeOpen, CompanionFilesComeFromBesideTheOpenedFile)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    testutil::TempDir dir("orvo_exchange");
    Document doc;

    const std::string ranges = dir.file("ranges.dat");
    writeFile(ranges, "DATUM\nSECTION S1 from 1 to 3\n T1 1 2\n T2 3 3\n");
    writeFile(dir.file("ranges.dct"), "T1 First taxon\nT2 Second taxon\n");
    ASSERT_EQ(open(doc, ranges).outcome, OpenOutcome::Opened);
    EXPECT_EQ(doc.dictionarynum, 2);
    EXPECT_EQ(doc.dictionarycode[0], "T1");
    EXPECT_EQ(doc.dictionaryname[1], "Second taxon");
    EXPECT_EQ(doc.sheet.text(5, 4), "1"); // level 2 holds T1, level 3 does not
    EXPECT_EQ(doc.sheet.text(5, 3), "0");
    ASSERT_FALSE(sink.messages.empty());
    EXPECT_EQ(sink.messages.back().second, "Dictionary file found and included");

    // Without its dictionary and depth files a RASC order file is text.
    const std::string wells = dir.file("wells.dat");
    writeFile(wells, "1 A\n   1  -2\nLAST\n");
    EXPECT_EQ(open(doc, wells).outcome, OpenOutcome::TextImport);
}

TEST(ExchangeOpen, SaveAsWritersWriteFilesThatOpenAgain)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    testutil::TempDir dir("orvo_exchange");

    // Sequences: Nexus and FASTA keep names and states.
    for (const char* type : {"Nexus (*.nex)", "FASTA (*.fas)"}) {
        Document doc;
        const std::string source = dir.file("woodmouse.nex");
        writeFile(source, fixture("woodmouse.nex"));
        ASSERT_EQ(open(doc, source).outcome, OpenOutcome::Opened);
        doc.dirtyflag = true;
        const SaveType& t = saveType(type);
        const std::string target = savePathFor(dir.file("copy.any"), t);
        ASSERT_EQ(t.write(doc, target), 0) << type;
        EXPECT_TRUE(doc.dirtyflag) << type; // an export does not mark the document saved
        Document again;
        ASSERT_EQ(open(again, target).outcome, OpenOutcome::Opened) << type;
        const bool fasta = std::string(type).starts_with("FASTA");
        for (int row : {3, 17})
            for (int col : {3, 4, 500, 968}) {
                std::string expected(doc.sheet.text(col, row));
                if (fasta && col > 3) // FASTA states come back in upper case, "N" as unknown
                    expected = expected == "n" ? "?" : exchange::upperAscii(expected);
                EXPECT_EQ(again.sheet.text(col, row), expected) << type << " " << col << "," << row;
            }
    }

    // Numbers of a selection: NTSYS and TPS.
    for (const char* type : {"NTSYS (*.nts)", "TPS (*.tps)"}) {
        Document doc;
        doc.sheet.setText(3, 3, "a");
        doc.sheet.setText(3, 4, "b");
        const char* values[2][4] = {{"1.5", "2", "-3", "4"}, {"5", "6.25", "7", "8"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                doc.sheet.setText(4 + c, 3 + r, values[r][c]);
        doc.selection.selectCells(4, 3, 7, 4);
        const SaveType& t = saveType(type);
        const std::string target = savePathFor(dir.file("numbers"), t);
        ASSERT_EQ(t.write(doc, target), 0) << type;
        Document again;
        ASSERT_EQ(open(again, target).outcome, OpenOutcome::Opened) << type;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(again.sheet.text(4 + c, 3 + r), values[r][c]) << type;
    }

    // Depths of events in wells: RASC writes three files from the base name and opens from ".dat".
    Document doc;
    doc.sheet.setText(4, 2, "E1");
    doc.sheet.setText(5, 2, "E2");
    doc.sheet.setText(3, 3, "W1");
    doc.sheet.setText(4, 3, "10");
    doc.sheet.setText(5, 3, "20");
    const SaveType& t = saveType("RASC (*.dic)");
    const std::string base = savePathFor(dir.file("set.dic"), t);
    EXPECT_EQ(base, dir.file("set"));
    ASSERT_EQ(t.write(doc, base), 0);
    for (const char* ext : {".dic", ".dat", ".dep"})
        EXPECT_TRUE(fs::exists(base + ext)) << ext;
    Document again;
    ASSERT_EQ(open(again, base + ".dat").outcome, OpenOutcome::Opened);
    EXPECT_EQ(again.sheet.text(3, 3), "W1");
    EXPECT_EQ(again.sheet.text(4, 2), "E1");
    EXPECT_EQ(again.sheet.text(5, 3), "20");
}
