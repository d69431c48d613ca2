/*
 * Feeds short texts to the Arlequin and TNT readers and checks either the cells they produce or
 * the message and line of a refusal. A Draft supplies the sheet and the context that a reader
 * needs, and its row function joins the cells from a first to a last column with commas. Its row
 * argument comes first, unlike in Sheet::text. As in other sheets, records start at row 3, with
 * the name in column 3 and data from column 4.
 */
#include "shell/formats/arlequintnt.h"

#include "exchangetest.h"

#include <gtest/gtest.h>

using namespace shell;
using exchangetest::Draft;
using shell::ReadStatus;

TEST(ArlequinFile, LineRoutines)
{
    int next = 0;
    EXPECT_EQ(arlequintnt::arltoken("SampleSize=12 # six", next), "SampleSize");
    // The position returned is the token's length plus one: 10 characters give 11, and an empty
    // line gives 1.
    EXPECT_EQ(next, 11);
    // The value ends before the # comment and loses its outer blanks, but quotes around it stay.
    EXPECT_EQ(arlequintnt::endline("SampleSize=12 # six", next), "12");
    EXPECT_EQ(arlequintnt::endline("Key = \"x\"", 4), "\"x\"");
    EXPECT_EQ(arlequintnt::endline("Key", 4), "");
    EXPECT_EQ(arlequintnt::arltoken("", next), "");
    EXPECT_EQ(next, 1);
}

TEST(ArlequinFile, Cases)
{
    const std::string samples = "[Data]\n[[Samples]]\nSampleName=\"a\"\n";
    struct Case {
        const char* what;
        std::string text;
        int row;
        int first;
        int last;
        const char* cells;
    };
    // Column 4 holds the sample's number counted from 0, so the individual of the second sample
    // gets 1, and loci start at column 5. The count after an individual's name becomes a cell only
    // for frequency data: "id2 2 0 1 2" drops the first 2, "h1 5" keeps the 5. In genotypic data
    // the second line continues the same row.
    const Case cases[] = {
        {"NONE", "[Profile]\nLocusSeparator=NONE\n" + samples + "SampleSize=1\nSampleData={\nid1 1 ACGT # comment\n}\n",
         3, 3, 8, "id1,0,A,C,G,T"},
        {"WHITESPACE", "[Profile]\n" + samples + "SampleSize=1\nSampleData={\nid2 2 0 1 2\n}\n", 3, 3, 7,
         "id2,0,0,1,2"},
        {"genotypic", "[Profile]\nGenotypicData=1\n" + samples + "SampleSize=1\nSampleData={\ng 1 A C T\n  G G A\n}\n",
         3, 5, 10, "A,C,T,G,G,A"},
        {"missing data",
         "[Profile]\nMissingData='-'\nLocusSeparator=NONE\n" + samples + "SampleSize=1\nSampleData={\nm 1 A-C\n}\n", 3,
         5, 7, "A,?,C"},
        {"second sample numbered 1",
         "[Profile]\nLocusSeparator=NONE\n" + samples +
             "SampleSize=1\nSampleData={\na 1 AA\n}\nSampleName=\"b\"\nSampleSize=1\nSampleData={\nb 1 CC\n}\n",
         4, 3, 6, "b,1,C,C"},
        {"frequency data", "[Profile]\nDataType=FREQUENCY\n" + samples + "SampleSize=1\nSampleData={\nh1 5\n}\n", 3, 3,
         5, "h1,0,5"},
        {"no [Data] line", "[Profile]\nLocusSeparator=NONE\n", 2, 4, 5, "4,5"},
        {"value without a second field", "[Profile]\n" + samples + "SampleSize=1\nSampleData={\nlonely\n}\n", 3, 3, 5,
         "lonely,0,"},
        {"individuals beyond the end", "[Profile]\n" + samples + "SampleSize=2\nSampleData={\nx 1 A\n", 3, 3, 5,
         "x,0,A"},
    };
    for (const auto& c : cases) {
        Draft d;
        const auto r = arlequintnt::readarlequinFile(c.text, d.draft, d.context);
        // A failed read ends the test here, since the cells compared below would mean nothing.
        ASSERT_EQ(r.status, ReadStatus::Success) << c.what << ": " << r.message;
        EXPECT_EQ(d.row(c.row, c.first, c.last), c.cells) << c.what;
    }
    Draft d;
    ASSERT_EQ(arlequintnt::readarlequinFile(cases[0].text, d.draft, d.context).status, ReadStatus::Success);
    EXPECT_EQ(d.row(1, 4, 5), "Group,-");
    // Columns are named by their grid index, not by letters.
    EXPECT_EQ(d.row(2, 4, 8), "4,5,6,7,8");
    // A byte order mark before the section name is accepted, a blank is not.
    EXPECT_TRUE(arlequintnt::isarlequinFile("\xEF\xBB\xBF[Profile]\n"));
    EXPECT_FALSE(arlequintnt::isarlequinFile(" [Profile]\n"));
}

TEST(ArlequinFile, Failures)
{
    const std::string head = "[Profile]\n[Data]\n[[Samples]]\n";
    struct Case {
        std::string text;
        const char* message;
        int line;
    };
    const Case cases[] = {
        {head + "SampleSize=1000000000\nSampleData={\n", "SampleSize 1000000000 is more than the file can hold", 4},
        {head + "SampleSize=many\n", "'many' is not a valid integer value", 4},
        {"[Profile]\nGenotypicData=yes\n", "'yes' is not a valid integer value", 2},
    };
    for (const auto& c : cases) {
        Draft d;
        const auto r = arlequintnt::readarlequinFile(c.text, d.draft, d.context);
        EXPECT_EQ(r.status, ReadStatus::Failed) << c.text;
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.line, c.line);
    }
}

TEST(TntFile, TitlesAndStates)
{
    struct Case {
        const char* what;
        const char* text;
    };
    const Case cases[] = {
        {"quoted title", "xread\n'a title'\n5 3\nA 01-10\nB 1111?\nC 000\n;"},
        {"one-word title", "xread\ntitle\n5 3\nA 01-10\nB 1111?\nC 000\n;"},
        {"no title", "xread\n5 3\nA 01-10\nB 1111?\nC 000\n;"},
    };
    for (const auto& c : cases) {
        Draft d;
        const auto r = arlequintnt::readtntfile(c.text, d.draft, d.context);
        ASSERT_EQ(r.status, ReadStatus::Success) << c.what << ": " << r.message;
        // "5 3" means 5 characters and 3 taxa: 3 heading rows and 3 taxa give 6 rows, 4 attribute
        // columns and 5 characters give 9 columns.
        EXPECT_EQ(d.sheet.rowCount(), 6) << c.what;
        EXPECT_EQ(d.sheet.colCount(), 9) << c.what;
        EXPECT_EQ(d.row(2, 4, 8), "1,2,3,4,5") << c.what;
        // The gap sign in "01-10" arrives as "?", like missing data.
        EXPECT_EQ(d.row(3, 1, 8), "Black,Dot,A,0,1,?,1,0") << c.what;
        EXPECT_EQ(d.row(4, 3, 8), "B,1,1,1,1,?") << c.what;
        EXPECT_EQ(d.row(5, 3, 8), "C,0,0,0,?,?") << c.what; // a short word is filled with "?"
    }
    Draft d;
    // Another first word means that the text is not this format, which is reported apart from a
    // failure within it.
    EXPECT_EQ(arlequintnt::readtntfile("xreads\n1 1\na 0", d.draft, d.context).status, ReadStatus::NotApplicable);
    EXPECT_TRUE(arlequintnt::istntfile("xread\n"));
    EXPECT_FALSE(arlequintnt::istntfile("\nxread\n"));
    const auto f = arlequintnt::readtntfile("xread\n'open title\n", d.draft, d.context);
    EXPECT_EQ(f.status, ReadStatus::Failed);
    const auto g = arlequintnt::readtntfile("xread\nfive 3\nA 0\n", d.draft, d.context);
    EXPECT_EQ(g.message, "'five' is not a valid integer value");
    // The product of the two counts is 10,000,000,000, beyond a 32-bit int, so a count must be
    // checked against the text before a sheet is sized from it.
    const auto h = arlequintnt::readtntfile("xread\n100000 100000\nA 0\n", d.draft, d.context);
    EXPECT_EQ(h.message, "The number of characters 100000 is more than the file can hold");
}
