/*
 * Feeds small datum texts to the range-file reader and checks the resulting presence/absence
 * sheet, messages and companion dictionary. The tests go from the sniffer and tokenizer up to
 * whole files, then to refused and unfinished input. Nothing touches the disk: each Draft carries
 * its own sheet, message sink and in-memory file table, so a fresh one is needed wherever earlier
 * results would interfere.
 */
#include "shell/formats/datumfile.h"

#include "exchangetest.h"

#include <gtest/gtest.h>

using namespace shell;
using exchangetest::Draft;
using shell::ReadStatus;

namespace {

// The dictionary is found by path: the reader looks for the ".dct" beside the ".dat", so both
// names must keep the same stem. With a null dictionary no such entry is added.
shell::ReadResult readDatum(Draft& d, const std::string& text, const char* dictionary = nullptr)
{
    d.context.path = "/d/ranges.dat";
    if (dictionary)
        d.files.files["/d/ranges.dct"] = dictionary;
    return datum::ReadBgDatumFile(text, d.draft, d.context);
}

} // namespace

TEST(DatumFile, SnifferAndTokens)
{
    EXPECT_TRUE(datum::isbgdatumFile("{header}\n datum\n"));
    EXPECT_TRUE(datum::isbgdatumFile("\xEF\xBB\xBF"
                                     "DATUM"));
    EXPECT_FALSE(datum::isbgdatumFile("DATA"));
    // Hyphen, comma and a braced comment, even one spanning a line break, all separate tokens. A
    // closing brace without an opening one is an ordinary character, hence "d}e".
    datum::Cursor c{"a-b{x\ny}c,d}e"};
    EXPECT_EQ(datum::BgToken(c), "a");
    EXPECT_EQ(datum::BgToken(c), "b");
    EXPECT_EQ(datum::BgToken(c), "c");
    EXPECT_EQ(datum::BgToken(c), "d}e");
    EXPECT_EQ(datum::BgToken(c), "EOF");
}

TEST(DatumFile, AlphaExampleAndTwoSections)
{
    Draft d;
    const auto r = readDatum(d, "DATUM TITLE \"Two - sections, {not a comment}\"\n"
                                "SECTION Alpha from 1 to 3 {levels}\n X 1-2\n Y 3 3\n"
                                "SECTION Beta from 1 to 2\n Z 1 2\n X 2 2\n");
    ASSERT_EQ(r.status, ReadStatus::Success) << r.message;
    EXPECT_EQ(d.row(2, 4, 7), "Section,X,Y,Z");
    EXPECT_EQ(d.cell(4, 1), "Group");
    // Levels run from the highest down, one row each. X 1-2 leaves Alpha-3 at 0 and sets Alpha-2
    // and Alpha-1; X keeps the same column in Beta.
    EXPECT_EQ(d.row(3, 3, 7), "Alpha-3,Alpha,0,1,0");
    EXPECT_EQ(d.row(4, 3, 7), "Alpha-2,Alpha,1,0,0");
    EXPECT_EQ(d.row(5, 3, 7), "Alpha-1,Alpha,1,0,0");
    EXPECT_EQ(d.row(6, 3, 7), "Beta-2,Beta,1,0,1");
    EXPECT_EQ(d.row(7, 3, 7), "Beta-1,Beta,0,0,1");
    EXPECT_EQ(d.maxrow(), 7);
    ASSERT_TRUE(d.draft.dictionary);
    EXPECT_EQ(d.draft.dictionary->num, 0); // no ".dct": reset
    EXPECT_TRUE(d.sink.messages.empty());
}

TEST(DatumFile, ReversedRangesWarnOnceAndDictionaryIsRead)
{
    std::string text = "DATUM SECTION S a 1 b 2\n";
    // Two more reversed taxa than the warning lists: T0 to T19 are named, then "..." stands for
    // T20 and T21.
    for (int i = 0; i < 22; ++i)
        text += "T" + std::to_string(i) + " 2 1\n";
    Draft d;
    const auto r = readDatum(d, text, "ABC Alpha\tbeta gamma\r\nD-1 Delta\nE");
    ASSERT_EQ(r.status, ReadStatus::Success) << r.message;
    ASSERT_EQ(d.sink.messages.size(), 2u);
    EXPECT_EQ(d.sink.messages[0].first, base::MessageKind::Warning);
    const std::string& w = d.sink.messages[0].second;
    EXPECT_TRUE(w.starts_with("Reversed FAD-LAD: taxon T0 in section S\nReversed FAD-LAD: taxon T1 in section S\n"));
    EXPECT_TRUE(w.ends_with("Reversed FAD-LAD: taxon T19 in section S\n..."));
    EXPECT_EQ(d.sink.messages[1].second, "Dictionary file found and included");
    // A reversed range marks no level: T0 and T1 stay 0 even at level 2, the top row.
    EXPECT_EQ(d.row(3, 5, 6), "0,0");
    const auto& dict = *d.draft.dictionary;
    ASSERT_EQ(dict.num, 3);
    EXPECT_EQ(dict.code[0], "ABC");
    // The tab inside the name is dropped without leaving a blank.
    EXPECT_EQ(dict.name[0], "Alphabeta gamma");
    // The code ends at the hyphen, so "D-1 Delta" splits into "D" and "1 Delta".
    EXPECT_EQ(dict.code[1], "D");
    EXPECT_EQ(dict.name[1], "1 Delta");
    EXPECT_EQ(dict.code[2], "E");
}

TEST(DatumFile, RefusalsAndFailures)
{
    struct Case {
        const char* text;
        ReadStatus status;
        const char* message;
        int line;
    };
    const Case cases[] = {
        {"DATA SECTION A x 1 y 2", ReadStatus::NotApplicable, "", 0},
        {"DATUM\nSECTION A x 1 y 1000000000\n", ReadStatus::Failed,
         "SECTION A with 1000000000 levels needs more rows than a sheet can hold", 2},
        {"DATUM\nSECTION A x 5 y 2\n", ReadStatus::Failed, "SECTION A runs from level 5 down to 2", 2},
        {"DATUM\nSECTION A x 1 y 2\nT 1 two\n", ReadStatus::Failed, "'two' is not a valid integer value", 3},
        {"DATUM\nSECTION A x 1 y", ReadStatus::Failed, "The file ends inside a SECTION", 2},
    };
    for (const auto& c : cases) {
        Draft d;
        const auto r = readDatum(d, c.text);
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_EQ(r.message, c.message) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text;
    }
    // Stray words and an unterminated title end the reading without looping.
    Draft d;
    EXPECT_EQ(readDatum(d, "DATUM junk SECTION A x 1 y 1 T 1 1").status, ReadStatus::Success);
    // "junk" is skipped, and a section from 1 to 1 gives a single row.
    EXPECT_EQ(d.row(3, 3, 5), "A-1,A,1");
    Draft e;
    EXPECT_EQ(readDatum(e, "DATUM TITLE \"open").status, ReadStatus::Success);
}
