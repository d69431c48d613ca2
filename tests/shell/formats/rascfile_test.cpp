/*
 * Checks that a sheet of event depths per well survives the trip through three linked texts, and
 * that bad input is reported by place. The .dic text names the events, and a name's position there
 * is its event number. The .dat text lists each well's event numbers in depth order, and the .dep
 * text lists that well's distinct depths. A negative event number shares the depth of the event
 * before it, so .dat and .dep only make sense read together. The helpers build sheets and feed
 * texts to the reader, most of them from memory and one set from disk.
 */
#include "shell/formats/rascfile.h"

#include "base/format.h"
#include "exchangetest.h"
#include "shell/document/document.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace shell;
using exchangetest::Draft;
using shell::ReadStatus;

namespace {

// Only the .dat text is passed in. The reader gets the other two through the context, under the
// same path with the extension changed, so the keys here must match that path.
shell::ReadResult readSet(Draft& d, const std::string& dat, const std::string& dic, const std::string& dep)
{
    d.context.path = "/set/x.dat";
    d.files.files["/set/x.dic"] = dic;
    d.files.files["/set/x.dep"] = dep;
    return rasc::readrascfile(dat, d.draft, d.context);
}

// A sheet with wells as rows and events as columns.
void fillSheet(Sheet& s, const std::vector<std::string>& events, const std::vector<std::string>& wells,
               const std::vector<std::vector<std::string>>& depths)
{
    // Columns 0 to 3 precede the data, so event k goes to column k + 4 and three events need 7
    // columns.
    exchange::growColumns(s, static_cast<int>(events.size()) + 4, 0);
    for (std::size_t k = 0; k < events.size(); ++k)
        s.setText(static_cast<int>(k) + 4, 2, events[k]);
    for (std::size_t w = 0; w < wells.size(); ++w) {
        s.setText(3, static_cast<int>(w) + 3, wells[w]);
        for (std::size_t k = 0; k < events.size(); ++k)
            s.setText(static_cast<int>(k) + 4, static_cast<int>(w) + 3, depths[w][k]);
    }
}

// Returns only lines ended by a line feed; text after the last one is dropped, so the line counts
// below rely on the writer ending its final line.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

} // namespace

// The last line must be exactly LAST, with at most one line end after it. An extra empty line, a
// trailing blank or a prefix makes the text fail.
TEST(RascFile, Sniffer)
{
    EXPECT_TRUE(rasc::israscFile("a\nLAST"));
    EXPECT_TRUE(rasc::israscFile("a\r\nLAST\r\n"));
    EXPECT_TRUE(rasc::israscFile("LAST"));
    EXPECT_FALSE(rasc::israscFile(""));
    EXPECT_FALSE(rasc::israscFile("a\nLAST\n\n"));
    EXPECT_FALSE(rasc::israscFile("a\nLAST \n"));
    EXPECT_FALSE(rasc::israscFile("a\nxLAST\n"));
}

TEST(RascFile, WriterLayoutAndRoundTrip)
{
    // The separator affects the sheet's cells only: the .dep text expected below has a point in
    // both rounds.
    for (const char sep : {'.', ','}) {
        base::setDecimalSeparator(sep);
        const std::string p(1, sep);
        Draft d;
        fillSheet(d.sheet, {"Ev one", "Ev_two", "three"}, {"Well A", "B"},
                  {{"12" + p + "5", "0", "30"}, {"5", "5", "0"}});
        // Depth 0 means the event is absent from the well. Well A has 12.5, 0 and 30, so .dat
        // lists events 1 and 3 and .dep holds two depths. B has 5 twice, so .dep holds it once.
        const auto t = rasc::rascTexts(d.sheet);
        ASSERT_EQ(t.error, "");
        EXPECT_EQ(t.dic, "Ev one\nEv two\nthree\nLAST\n");
        // Equal depths: the sort decides which comes first; the other is negated.
        EXPECT_TRUE(t.dat == "Well A\n   1   3-999\nB\n   1  -2-999\nLAST\n" ||
                    t.dat == "Well A\n   1   3-999\nB\n   2  -1-999\nLAST\n")
            << t.dat;
        EXPECT_EQ(t.dep, "DECIMAL DEPTH FILE\nWell A\nM000.000000.0\nAUTHOR none\n0012.50,0030.00,\n"
                         "B\nM000.000000.0\nAUTHOR none\n0005.00,\nLAST\n");
        Draft back;
        const auto r = readSet(back, t.dat, t.dic, t.dep);
        ASSERT_EQ(r.status, ReadStatus::Success) << r.message;
        // Blanks in names come back as underscores, and the well name fills both column 0 and
        // column 3.
        EXPECT_EQ(back.row(3, 0, 6), "Well_A,Black,Dot,Well_A,12" + p + "5,0,30");
        EXPECT_EQ(back.row(4, 3, 6), "B,5,5,0");
        EXPECT_EQ(back.row(2, 4, 6), "Ev_one,Ev_two,three");
        EXPECT_EQ(back.row(0, 4, 6), "Ev_one,Ev_two,three");
        EXPECT_EQ(back.cell(6, 1), "-");
    }
    // The separator outlives this test, so it is set back to the point for the tests that follow.
    base::setDecimalSeparator('.');
}

TEST(RascFile, LongWellsWrapTheirLines)
{
    // 19 events fit one line with -999; 20 continue on the next line; 10
    // distinct depths give a 71-character line and an 8-character line.
    std::vector<std::string> events;
    std::vector<std::vector<std::string>> depths(2);
    for (int k = 1; k <= 20; ++k) {
        events.push_back("e" + std::to_string(k));
        depths[0].push_back(k <= 19 ? std::to_string(k) : "0");
        depths[1].push_back(std::to_string(k <= 10 ? k : 10));
    }
    Draft d;
    fillSheet(d.sheet, events, {"w19", "w20"}, depths);
    const auto t = rasc::rascTexts(d.sheet);
    const auto dat = lines(t.dat);
    // Two wells give w19, its events, w20, its events, the wrapped -999 and LAST: six lines.
    ASSERT_EQ(dat.size(), 6u);
    // Each event takes 4 characters, so 19 events and -999 make 76 + 4 = 80.
    EXPECT_EQ(dat[1].size(), 80u);
    EXPECT_TRUE(dat[1].ends_with("  19-999"));
    EXPECT_EQ(dat[3].size(), 80u);
    // Characters 76 to 79 are the 20th field. Events 10 to 20 share depth 10 and all have two
    // digits, so whichever the sort puts last reads as a blank, a minus and two digits.
    EXPECT_EQ(dat[3][76], ' ');
    EXPECT_EQ(dat[3][77], '-'); // the last events share depth 10
    EXPECT_EQ(dat[4], "-999");
    // A full line is nine 7-character depths with eight commas between them, 63 + 8 = 71. A
    // shorter line ends with a comma.
    const auto dep = lines(t.dep);
    // w19: 19 depths = 9 + 9 + 1; w20: 10 distinct depths = 9 + 1.
    EXPECT_EQ(dep[4].size(), 71u);
    EXPECT_EQ(dep[6], "0019.00,");
    EXPECT_EQ(dep[10].size(), 71u);
    EXPECT_EQ(dep[10].substr(0, 16), "0001.00,0002.00,");
    EXPECT_EQ(dep[11], "0010.00,");
    Draft back;
    ASSERT_EQ(readSet(back, t.dat, t.dic, t.dep).status, ReadStatus::Success);
    EXPECT_EQ(back.row(3, 4, 23), d.row(3, 4, 23));
    EXPECT_EQ(back.row(4, 4, 23), d.row(4, 4, 23));
}

TEST(RascFile, WriterRefusesCellsTheFilesCannotHold)
{
    // The row is named w and the column e, so each message must locate the cell by those names.
    struct Case {
        const char* cell;
        const char* error;
    };
    const Case cases[] = {
        {"-1", "The depth -1 in row w column e is outside 0 to 9999.99"},
        {"10000", "The depth 10000 in row w column e is outside 0 to 9999.99"},
        {"x", "'x' is not a valid floating point value in row w column e"},
    };
    for (const auto& c : cases) {
        Draft d;
        fillSheet(d.sheet, {"e", "f"}, {"w"}, {{c.cell, "1"}});
        EXPECT_EQ(rasc::rascTexts(d.sheet).error, c.error);
    }
    // Writing: nothing is written when a cell fails; all three files otherwise.
    base::RecordingSink sink;
    // Catches the message of the failed write, so that it can be counted below.
    base::ScopedMessageSink scope(sink);
    Document doc;
    fillSheet(doc.sheet, {"e"}, {"w"}, {{"-3"}});
    const auto dir = std::filesystem::temp_directory_path() / "orvo_rasc_write";
    std::filesystem::create_directories(dir);
    const std::string base = (dir / "set").string();
    EXPECT_EQ(rasc::writeRASC(doc, base), 1);
    // The missing .dic shows that the cells are checked before the first file is created.
    EXPECT_FALSE(std::filesystem::exists(base + ".dic"));
    ASSERT_EQ(sink.messages.size(), 1u);
    doc.sheet.setText(4, 3, "2");
    EXPECT_EQ(rasc::writeRASC(doc, base), 0);
    Draft back(base + ".dat");
    DiskFiles disk;
    // Replaces the in-memory files, so the reader picks up the .dic and .dep just written beside
    // the .dat.
    back.context.files = &disk;
    std::string dat, error;
    ASSERT_TRUE(disk.read(base + ".dat", dat, error));
    ASSERT_EQ(rasc::readrascfile(dat, back.draft, back.context).status, ReadStatus::Success);
    EXPECT_EQ(back.row(3, 3, 4), "w,2");
    std::filesystem::remove_all(dir);
}

TEST(RascFile, ReadingCasesAndFailures)
{
    const std::string dic = "Alpha\nA name much longer than forty characters, cut here\nLAST\n";
    {
        Draft d;
        ASSERT_EQ(readSet(d, "W1\n   2-999\nLAST\n", dic, "DECIMAL DEPTH FILE\nW1\nM\nA\n0012.50,\nLAST\n").status,
                  ReadStatus::Success);
        // The name is cut to its first 40 characters, then its blanks become underscores.
        EXPECT_EQ(d.colName(5), "A_name_much_longer_than_forty_characters");
        // The well lists only event 2, so event 1 reads as 0.
        EXPECT_EQ(d.row(3, 4, 5), "0,12.5");
    }
    {
        // The older fixed depth file: 13 fields of 5 characters, "00000" for none.
        std::string fixed = "W1\nskipped\n";
        std::string line;
        // Fields 0 and 2 hold 12 and 30 with an empty one between. Empty fields are passed over,
        // so the two depths go to events 1 and 2 in turn.
        for (int i = 0; i < 13; ++i)
            line += std::string(i == 0 ? "00012" : i == 2 ? "00030" : "00000") + ",";
        fixed += line + "\nLAST\n";
        Draft d;
        const auto r = readSet(d, "W1\n   1   2-999\nLAST\n", dic, fixed);
        ASSERT_EQ(r.status, ReadStatus::Success) << r.message;
        EXPECT_EQ(d.row(3, 4, 5), "12,30");
    }
    // The dictionary shared by these cases has two events, which makes event 3 and a third depth
    // too many. Where the .dat text stops early, the line named is the one after its last.
    struct Case {
        const char* what;
        const char* dat;
        const char* dep;
        ReadStatus status;
        const char* message;
    };
    const Case cases[] = {
        {"unknown well", "W1\n   1-999\nLAST\n", "DECIMAL DEPTH FILE\nW2\nM\nA\n0001.00,\nLAST\n",
         ReadStatus::NotApplicable, "Could not find well W2 in depth file"},
        {"no -999", "W1\n   1\n", "DECIMAL DEPTH FILE\nLAST\n", ReadStatus::Failed,
         "x.dat, line 3: the events of well W1 end without -999"},
        {"no LAST", "W1\n   1-999\n", "DECIMAL DEPTH FILE\nLAST\n", ReadStatus::Failed,
         "x.dat, line 3: the file ends without its line LAST"},
        {"event beyond the dictionary", "W1\n   3-999\nLAST\n", "DECIMAL DEPTH FILE\nW1\nM\nA\n0001.00,\nLAST\n",
         ReadStatus::Failed, "x.dat, line 2: event 3 is not in the dictionary"},
        {"more depths than events", "W1\n   1-999\nLAST\n",
         "DECIMAL DEPTH FILE\nW1\nM\nA\n0001.00,0002.00,0003.00,\nLAST\n", ReadStatus::Failed,
         "x.dep, line 5: well W1 has more depths than the dictionary has events"},
        {"event field not a number", "W1\n   x-999\nLAST\n", "DECIMAL DEPTH FILE\nW1\nM\nA\n0001.00,\nLAST\n",
         ReadStatus::Failed, "x.dat, line 2: '   x' is not a valid integer value"},
        {"depth not a number", "W1\n   1-999\nLAST\n", "DECIMAL DEPTH FILE\nW1\nM\nA\n00a1.00,\nLAST\n",
         ReadStatus::Failed, "x.dep, line 5: '00a1.00' is not a valid floating point value"},
    };
    for (const auto& c : cases) {
        Draft d;
        const auto r = readSet(d, c.dat, dic, c.dep);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(exchangetest::messageOf(d, r), c.message) << c.what;
    }
    // With no dictionary or depth file supplied, the result is NotApplicable, not Failed.
    Draft d("/set/x.dat");
    EXPECT_EQ(rasc::readrascfile("W1\nLAST\n", d.draft, d.context).status, ReadStatus::NotApplicable);
}
