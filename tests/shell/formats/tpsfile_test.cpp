/*
 * Runs the TPS landmark reader and writer on small texts and compares cells, statuses, messages
 * and line numbers with expected values. Reading goes from a text through tps::ReadTpsFile into a
 * fresh Draft, whose sheet is then queried. Writing starts from a Document with a selection, and
 * the text produced is read back into another Draft. In these sheets row 2 holds the column names,
 * column 3 the specimen names, and the coordinates start at column 4, row 3. The decimal separator
 * is shared program state, so tests that change it set it back to a point at their end.
 */
#include "shell/formats/tpsfile.h"

#include "base/format.h"
#include "base/textcodec.h"
#include "exchangetest.h"
#include "shell/document/document.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace shell;
using exchangetest::Draft;
using shell::ReadStatus;

// LM, lm3 and IMAGE lines each identify the format, in either case, after a byte order mark and
// blanks or after an ID line. SCALE alone does not.
TEST(TpsFile, Sniffer)
{
    EXPECT_TRUE(tps::isTpsFile("LM=3\n1 2"));
    EXPECT_TRUE(tps::isTpsFile("\xEF\xBB\xBF  lm3 = 2"));
    EXPECT_TRUE(tps::isTpsFile("Id=a\nLM=1"));
    EXPECT_TRUE(tps::isTpsFile("IMAGE=x.jpg"));
    EXPECT_FALSE(tps::isTpsFile("SCALE=1"));
}

TEST(TpsFile, ReadingCases)
{
    // The slice runs along one row from column first to column last, both included, and is
    // compared as text joined by commas. An empty cell therefore shows as nothing between two
    // commas.
    struct Case {
        const char* what;
        char sep;
        const char* text;
        int row;
        int first;
        int last;
        const char* cells;
    };
    // An ID ahead of the first LM makes every name belong to the block after it; otherwise a name
    // closes the block before it. SCALE multiplies the coordinates and stays in force for later
    // specimens that have none: 6 under the earlier 0.5 gives 3, while "?" passes through
    // untouched. With a comma as separator, "1,5,2" is two cells, 1,5 and 2.
    const Case cases[] = {
        {"LM=3 with ID", '.', "LM=3\n1 2\n3 4\n5 6\nID=a\n", 3, 3, 9, "a,1,2,3,4,5,6"},
        {"column names of LM", '.', "LM=3\n1 2\n3 4\n5 6\nID=a\n", 2, 4, 9, "X1,Y1,X2,Y2,X3,Y3"},
        {"column names of LM3", '.', "lm3 = 2\n1 2 3\n4 5 6\n", 2, 4, 9, "X1,Y1,Z1,X2,Y2,Z2"},
        {"shorter specimen leaves cells empty", '.', "LM=2\n1 2\n3 4\nLM=3\n1 2\n3 4\n5 6\n", 3, 4, 9, "1,2,3,4,,"},
        {"ID-first layout, first row", '.', "ID=a\nLM=1\n1 2\nID=b\nLM=1\n3 4\nID=c\nLM=1\n5 6\n", 3, 3, 5, "a,1,2"},
        {"ID-first layout, later rows", '.', "ID=a\nLM=1\n1 2\nID=b\nLM=1\n3 4\nID=c\nLM=1\n5 6\n", 5, 3, 5, "c,5,6"},
        {"one specimen ID-first", '.', "ID=spec1\nLM=1\n1 2\n", 3, 3, 5, "spec1,1,2"},
        {"ID with a blank", '.', "LM=1\n1 2\nID=Homo sapiens\n", 3, 3, 3, "Homo sapiens"},
        {"ID-first with blanks", '.', "ID=Spec Two\nLM=1\n1 2\nID = spec  three \t\r\nLM=1\n3 4\n", 4, 3, 5,
         "spec  three,3,4"},
        {"ID-first name of the first row", '.', "ID=Spec Two\nLM=1\n1 2\n", 3, 3, 3, "Spec Two"},
        {"empty ID leaves the row unnamed", '.', "LM=1\n1 2\nID=\nLM=1\n3 4\nID=b\n", 3, 3, 5, ",1,2"},
        {"SCALE carries over", '.', "LM=1\n2 4\nSCALE=0.5\nLM=1\n6 ?\n", 4, 4, 5, "3,?"},
        {"SCALE at the end without line break", '.', "LM=1\n4 8\nSCALE=0.25", 3, 4, 5, "1,2"},
        {"scaled values keep every digit", '.', "LM=1\n0.1 0.2\nSCALE=3\n", 3, 4, 5,
         "0.30000000000000004,0.6000000000000001"},
        {"missing value is not scaled", '.', "LM=1\n2147483647 4\nSCALE=2\n", 3, 4, 5, "2147483647,8"},
        {"IMAGE and COMMENT lines", '.', "IMAGE=LM pictures\nLM=1\n1 2\nCOMMENT=ID x\nID=k\n", 3, 3, 5, "k,1,2"},
        {"comma separator", ',', "LM=1\n1.5 2\n", 3, 4, 5, "1,5,2"},
        {"comma separator, scaled", ',', "LM=1\n1.5 2\nSCALE=0.5\n", 3, 4, 5, "0,75,1"},
        {"point separator keeps a comma", '.', "LM=1\n1,5 2\n", 3, 4, 5, "1,5,2"},
        {"one outline", '.', "LM=0\nOUTLINES=1\nPOINTS=2\n1 2\n3 4\nID=o\n", 3, 3, 7, "o,1,2,3,4"},
    };
    for (const auto& c : cases) {
        // The separator has to be set before reading, because it decides how a coordinate such as
        // 1.5 is put into its cell.
        base::setDecimalSeparator(c.sep);
        Draft d;
        const auto r = tps::ReadTpsFile(c.text, d.draft, d.context);
        ASSERT_EQ(r.status, ReadStatus::Success) << c.what << ": " << r.message;
        EXPECT_EQ(d.row(c.row, c.first, c.last), c.cells) << c.what;
    }
    base::setDecimalSeparator('.');
    Draft d;
    // Names come first here, so a, b and c take rows 3 to 5 and d has no coordinates to name. The
    // row count of 6 includes the rows above the data, numbered from 0.
    ASSERT_EQ(tps::ReadTpsFile("ID=a\nLM=1\n1 2\nID=b\nLM=1\n3 4\nID=c\nLM=1\n5 6\nID=d\n", d.draft, d.context).status,
              ReadStatus::Success);
    EXPECT_EQ(d.sheet.rowCount(), 6); // one row per specimen; the name after the last block is ignored
    EXPECT_EQ(d.name(4), "b");
}

TEST(TpsFile, RefusalsAndFailures)
{
    struct Case {
        const char* text;
        ReadStatus status;
        const char* message;
        // Counted from 1; 0 stands for a result that is tied to no line.
        int line;
    };
    const Case cases[] = {
        {"SCALE=1\n", ReadStatus::NotApplicable, "", 0},
        {"IMAGE=x.jpg\nID=a\n", ReadStatus::NotApplicable, "No LM tags found in TPS file", 0},
        // Tables whose first column is named "id" are no TPS files: they say nothing of TPS.
        {"id\tx\ty\nr1\t1\t2\nr2\t3\t4\n", ReadStatus::NotApplicable, "", 0},
        {"ID x\n1 2\n", ReadStatus::NotApplicable, "", 0},
        // A name of two words before the first LM is still TPS.
        {"ID=spec 1\nLM=1\n1 2\n", ReadStatus::Success, "", 0},
        {"LM=1\n1 2\nCURVES=1\nPOINTS=1\n1 2\n", ReadStatus::NotApplicable,
         "No support for combination of landmarks/curves/outlines in one specimen", 0},
        {"LM=0\nCURVES=2\nPOINTS=1\n1 2\n", ReadStatus::NotApplicable,
         "No support for multiple curves/outlines in one specimen", 0},
        {"LM=x\n", ReadStatus::Failed, "'x' is not a valid integer value", 1},
        {"LM=1\n1 2\nLM=1000000000\n1 2\n", ReadStatus::Failed,
         "LM 1000000000 needs 2000000000 columns, more than the 1000000 a sheet holds", 3},
        {"LM3=400000\n1 2 3\n", ReadStatus::Failed,
         "LM3 400000 needs 1200000 columns, more than the 1000000 a sheet holds", 1},
        {"LM=0\nOUTLINES=1\nPOINTS=500001\n1 2\n", ReadStatus::Failed,
         "POINTS 500001 needs 1000002 columns, more than the 1000000 a sheet holds", 3},
        // Tables whose first column is headed LM or LM3 are no TPS files either;
        // "LM=" with a count that is no whole number is a TPS file at fault.
        {"LM\tx\ty\nr1\t1\t2\n", ReadStatus::NotApplicable, "", 0},
        {"lm x y\n1 2 3\n", ReadStatus::NotApplicable, "", 0},
        {"Lm3\t1.5\n1 2 3\n", ReadStatus::NotApplicable, "", 0},
        {"ID\tx\ty\nr1\t1\t2\n", ReadStatus::NotApplicable, "", 0},
        {"LM = x\n", ReadStatus::Failed, "'x' is not a valid integer value", 1},
        {"LM=3\n1 2\n3 4\nID=a\n", ReadStatus::Failed, "LM holds fewer coordinates than its count 3", 4},
        {"LM=1\n1 2\nLM=-3\n", ReadStatus::Failed, "LM -3 is negative", 3},
        {"LM=0\nOUTLINES=1\nPOINTS=-2\n", ReadStatus::Failed, "POINTS -2 is negative", 3},
        {"LM=1\n1 2\nSCALE=big\n", ReadStatus::Failed, "'big' is not a valid floating point value", 3},
        {"LM=1\nx 2\nSCALE=2\n", ReadStatus::Failed, "'x' is not a valid floating point value", 2},
    };
    for (const auto& c : cases) {
        Draft d;
        const auto r = tps::ReadTpsFile(c.text, d.draft, d.context);
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_EQ(exchangetest::messageOf(d, r), c.message) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text;
    }
}

TEST(TpsFile, GorillaSkullsOfTheShapesPackage)
{
    Draft d;
    const std::string text = exchangetest::fixture("gorf.tps");
    ASSERT_EQ(tps::ReadTpsFile(text, d.draft, d.context).status, ReadStatus::Success);
    // Thirty specimens fill rows 3 to 32, and eight landmarks with two coordinates each fill
    // columns 4 to 19.
    EXPECT_EQ(d.sheet.rowCount(), 33);
    EXPECT_EQ(d.maxcol(), 19);
    EXPECT_EQ(d.name(3), "gorf01");
    EXPECT_EQ(d.name(32), "gorf30");
    EXPECT_EQ(d.row(3, 4, 7), "5,193,53,-27"); // gorf.dat[1:2, , 1] as the script wrote it
    EXPECT_EQ(d.colName(19), "Y8");
}

TEST(TpsFile, WriterRoundTripsUnderBothSeparators)
{
    for (const char sep : {'.', ','}) {
        base::setDecimalSeparator(sep);
        Document doc;
        Sheet& s = doc.sheet;
        // Five columns make two X/Y pairs; the fifth has no partner, so its value 9 must be absent
        // from the written file.
        const char* names[] = {"X1", "Y1", "X2", "Y2", "odd"};
        for (int c = 0; c < 5; ++c)
            s.setText(4 + c, 2, names[c]);
        s.setText(3, 3, "a");
        s.setText(3, 4, "b");
        const std::string p = sep == ',' ? "," : ".";
        const std::string cells[2][5] = {{"1" + p + "5", "2", "3", "4", "9"}, {"-1", "", "0" + p + "25", "1E-5", "9"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 5; ++c)
                s.setText(4 + c, 3 + r, cells[r][c]);
        // Corners are given column first: columns 4 to 8, rows 3 to 4. The names in column 3 lie
        // outside the selection but still reach the ID lines.
        doc.selection.selectCells(4, 3, 8, 4);
        const std::string path = (std::filesystem::temp_directory_path() / "orvo_tps_round.tps").string();
        ASSERT_EQ(tps::writeTPS(doc, path), 0);
        std::string text;
        ASSERT_TRUE(base::readTextFile(path, text));
        // Carriage returns are dropped so that the comparison does not depend on the line ending
        // in the file.
        std::erase(text, '\r');
        EXPECT_EQ(text, "LM=2\n1" + p + "5 2\n3 4\nID=a\nLM=2\n-1 2147483647\n0" + p + "25 1E-5\nID=b\n");
        Draft back;
        ASSERT_EQ(tps::ReadTpsFile(text, back.draft, back.context).status, ReadStatus::Success);
        EXPECT_EQ(back.row(3, 3, 7), "a,1" + p + "5,2,3,4");
        // The empty cell was written as the missing value 2147483647 and comes back as that
        // number, not as an empty cell.
        EXPECT_EQ(back.row(4, 3, 7), "b,-1,2147483647,0" + p + "25,1E-5");
        // The written text holds no column names; the reader builds these from the landmark count.
        EXPECT_EQ(back.row(2, 4, 7), "X1,Y1,X2,Y2");
        std::filesystem::remove(path);
    }
    base::setDecimalSeparator('.');
}

// Names with blanks and every digit of the coordinates come back from the
// program's own file.
TEST(TpsFile, WriterKeepsNamesWithBlanksAndEveryDigit)
{
    // These values need up to 17 significant digits or an exponent, so any rounding on the way out
    // would show up in the exact comparison below.
    const double values[2][4] = {{0.1 + 0.2, 9007199254740992.0, 1.0 / 3.0, -2.5e-300 / 3.0},
                                 {1e22 / 3.0, 0.5, 123456.78901234567, -0.1}};
    const char* names[] = {"spec one", "Homo  sapiens 2"};
    for (const char sep : {'.', ','}) {
        base::setDecimalSeparator(sep);
        Document doc;
        Sheet& s = doc.sheet;
        for (int r = 0; r < 2; ++r) {
            s.setText(3, 3 + r, names[r]);
            for (int c = 0; c < 4; ++c)
                s.setText(4 + c, 3 + r, base::formatRoundTrip(values[r][c], sep));
        }
        doc.selection.selectCells(4, 3, 7, 4);
        numlib::TmyarrayP arr;
        ASSERT_TRUE(doc.getarray(arr, false));
        // The text must be built before the array is released on the next line.
        const std::string text = tps::tpsText(*arr);
        Document::freearray(arr);
        const std::string p(1, sep);
        EXPECT_NE(text.find("LM=2\n0" + p + "30000000000000004 9007199254740992\n"), std::string::npos) << text;
        // The line breaks on both sides pin the whole line, so a trimmed name or a collapsed
        // double blank would not match.
        EXPECT_NE(text.find("\nID=Homo  sapiens 2\n"), std::string::npos) << text;
        Draft back;
        ASSERT_EQ(tps::ReadTpsFile(text, back.draft, back.context).status, ReadStatus::Success);
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(back.name(3 + r), names[r]);
            // Numbers are compared rather than their text, since the same value may be spelled
            // differently after the round trip.
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(base::tryParseReal(back.cell(4 + c, 3 + r), sep), values[r][c]) << back.cell(4 + c, 3 + r);
        }
    }
    base::setDecimalSeparator('.');
}

// A specimen with more coordinates than a sheet has columns is refused for
// that reason, not for a count its text does not hold.
TEST(TpsFile, SpecimenWiderThanTheSheet)
{
    // All 600000 coordinate lines are really present, so a shortage cannot be the reason for the
    // refusal. The width of 600000 * 2 = 1200000 columns is, and it is reported at the LM line.
    std::string text = "LM=600000\n";
    text.reserve(600000 * 4 + 20);
    for (int i = 0; i < 600000; ++i)
        text += "1 2\n";
    text += "ID=wide\n";
    Draft d;
    const auto r = tps::ReadTpsFile(text, d.draft, d.context);
    EXPECT_EQ(r.status, ReadStatus::Failed);
    EXPECT_EQ(r.message, "LM 600000 needs 1200000 columns, more than the 1000000 a sheet holds");
    EXPECT_EQ(r.line, 1);
}
