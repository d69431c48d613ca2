// The text files of the hard-superposition and marker-bed tables: what is
// saved, and how lines and tokens are read back.

#include "stratigraphy/uatables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uatables_test {

using stratigraphy::uatables::readTableText;
using stratigraphy::uatables::tableFileText;
using Lines = std::vector<std::vector<std::string>>;

TEST(UaTables, SavesRowsUpToTheLastFilledOneWithDotsForEmptyCells)
{
    // Rows 1..3 filled, row 2 with only "Taxon below"; rows after 3 empty.
    const stratigraphy::uatables::TableRows rows = {{"A", "B"}, {"", "C"}, {"D", "E"}, {"", ""}, {"", ""}};
    EXPECT_EQ(tableFileText(rows, 2, 2), "A\tB\t\r\n.\tC\t\r\nD\tE\t\r\n");

    // The marker table: a row with only a marker name does not count; the
    // name of a counted row is written, an empty one as ".".
    const stratigraphy::uatables::TableRows markers = {{"s1", "", "M1"}, {"", "s4", ""}, {"", "", "only a name"}};
    EXPECT_EQ(tableFileText(markers, 3, 2), "s1\t.\tM1\t\r\n.\ts4\t.\t\r\n");
    EXPECT_EQ(tableFileText({{"", ""}}, 2, 2), "");
}

TEST(UaTables, EveryKindOfLineEndReadsTheSameLines)
{
    const Lines want = {{"Taxon one", "Taxon two"}, {"", "x"}, {"y", "z"}};
    for (const char* end : {"\r\n", "\r", "\n"})
        for (bool finalEnd : {true, false}) {
            const std::string e(end);
            std::string text = "Taxon one\tTaxon two\t" + e + ".\tx\t" + e + "y\tz\t";
            if (finalEnd)
                text += e;
            EXPECT_EQ(readTableText(text, 2), want) << "line end " << e.size() << (finalEnd ? " final" : "");
        }
    // The last token needs no separator after it.
    EXPECT_EQ(readTableText("a b\nc d", 2), (Lines{{"a", "b"}, {"c", "d"}}));
}

TEST(UaTables, TokensSplitAtTabsWhenALineHoldsOneElseAtBlanks)
{
    struct Case {
        const char* text;
        int columns;
        Lines lines;
    };
    const Case cases[] = {
        // Blanks and tabs, runs counting as one; extra tokens dropped.
        {"a  b   c\r\n", 2, {{"a", "b"}}},
        {"a\t\tb c\t\r\n", 2, {{"a", "b c"}}},
        {"   a b c d e\n", 3, {{"a", "b", "c"}}},
        // A TAB on the line: names keep their blanks.
        {"Globigerina bulloides\tOrbulina universa\t\r\n", 2, {{"Globigerina bulloides", "Orbulina universa"}}},
        // A token starting with "." is an empty cell.
        {".\t.x\tM\t\r\n", 3, {{"", "", "M"}}},
        // An empty line is a row without tokens.
        {"a b\r\n\r\nc d\r\n", 2, {{"a", "b"}, {}, {"c", "d"}}},
        {"", 2, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readTableText(c.text, c.columns), c.lines) << c.text;
}

TEST(UaTables, SavedTablesReadBackCellForCell)
{
    const stratigraphy::uatables::TableRows rows = {
        {"Neogloboquadrina dutertrei", "", "Marker A"}, {"", "s 4", "M"}, {"x", "y", ""}};
    const Lines back = readTableText(tableFileText(rows, 3, 2), 3);
    ASSERT_EQ(back.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(back[r], rows[r]) << r;
}

} // namespace uatables_test
