// Removal of uninformative rows and columns: a table of small sheets, the
// criteria ticked, and the data area that remains.

#include "datatoolsheet.h"

#include "shell/datatools/removenodata.h"

#include <gtest/gtest.h>

using datatooltest::SheetFixture;
using removenodata::Criteria;

namespace {

// The data area by rows, columns joined by '|'; types by column ("" for "-").
struct Grid {
    std::vector<std::string> types;
    std::vector<std::vector<std::string>> rows;
};

// Writes the grid column by column, because the fixture takes a whole column with its type at
// once. The number of types sets the number of columns, so each row needs at least that many
// cells: r[j] is not range-checked. The fixture counts columns from 1, hence j + 1.
void fill(SheetFixture& f, const Grid& g)
{
    for (std::size_t j = 0; j < g.types.size(); ++j) {
        std::vector<std::string> col;
        for (const auto& r : g.rows)
            col.push_back(r[j]);
        f.column(static_cast<int>(j) + 1, col, g.types[j]);
    }
}

// The data cells of the first `cols` columns and `rows` rows after removal.
std::vector<std::string> area(const SheetFixture& f, int cols, int rows)
{
    // Blank cells still get their separator, so a line shows how columns closed up: when the
    // middle one of 1, ?, 2 goes, the line reads "1|2|".
    std::vector<std::string> out;
    for (int i = 1; i <= rows; ++i) {
        std::string line;
        for (int k = 1; k <= cols; ++k)
            line += (k > 1 ? "|" : "") + f.cell(k, i);
        out.push_back(line);
    }
    return out;
}

} // namespace

TEST(RemoveUninformative, CriteriaTable)
{
    const Criteria none;
    // Criteria is filled by position: all-zero, all-missing, singleton, constant.
    const Criteria allzero{true, false, false, false};
    const Criteria allmissing{false, true, false, false};
    const Criteria singleton{false, false, true, false};
    const Criteria constant{false, false, false, true};
    const Criteria every{true, true, true, true};
    struct Case {
        const char* what;
        Grid grid;
        Criteria rows, columns;
        std::vector<std::string> want; // the first 3 columns of the first rows
    };
    // Two cases turn on order and scope. In "rows are judged after the columns" the 9s go first as
    // constant, which leaves row 1 as 0, 0 and so all-zero; judged earlier, the 9 would have kept
    // it. In the Group and String case the n column would be constant words if it were judged, and
    // row 1 goes because its one judged cell is 0.
    const std::vector<Case> cases = {
        {"empty lines stay whatever is ticked",
         {{"", "", ""}, {{"1", "", "2"}, {"", "", ""}, {"3", "", "4"}}},
         every,
         every,
         {"1||2", "||", "3||4"}},
        {"a column of ? is all-zero",
         {{"", "", ""}, {{"1", "?", "2"}, {"3", "?", "4"}}},
         none,
         allzero,
         {"1|2|", "3|4|"}},
        {"a column of ? is all-missing",
         {{"", "", ""}, {{"1", "?", "2"}, {"3", "?", "4"}}},
         none,
         allmissing,
         {"1|2|", "3|4|"}},
        {"one 5 among zeros and ? is a singleton; 5 and a word are not",
         {{"", "", ""}, {{"0", "5", "1"}, {"5", "word", "2"}, {"?", "", "3"}, {"0", "", "4"}}},
         none,
         singleton,
         {"5|1|", "word|2|", "|3|", "|4|"}},
        {"7, 7, a word and ? are constant, and so are words only",
         {{"", "", ""}, {{"7", "x", "1"}, {"7", "y", "2"}, {"word", "", "3"}, {"?", "", "4"}}},
         none,
         constant,
         {"1||", "2||", "3||", "4||"}},
        {"C is 1 in a column", {{"", "", ""}, {{"C", "2", "5"}, {"1", "3", "6"}}}, none, constant, {"2|5|", "3|6|"}},
        {"C is text in a row: only the 2s count",
         {{"", "", ""}, {{"C", "2", "2"}, {"1", "1", "3"}}},
         constant,
         none,
         {"1|1|3", "||"}},
        {"rows are judged after the columns",
         {{"", "", ""}, {{"0", "9", "0"}, {"1", "9", "2"}}},
         allzero,
         constant,
         {"1|2|", "||"}},
        {"Group and String columns stay and do not judge rows",
         {{"Group", "String", ""}, {{"a", "n", "0"}, {"a", "n", "3"}, {"b", "n", "4"}}},
         allzero,
         constant,
         {"a|n|3", "b|n|4", "||"}},
        {"nothing ticked removes nothing",
         {{"", "", ""}, {{"0", "0", "0"}, {"?", "?", "?"}}},
         none,
         none,
         {"0|0|0", "?|?|?"}},
    };
    for (const Case& c : cases) {
        SheetFixture f;
        fill(f, c.grid);
        removenodata::removeUninformative(f.doc, {c.rows, c.columns});
        // Rows are read just as far as the case lists them, so a removed row shows up as an
        // expected "||" at the end, the rows below it having moved up.
        EXPECT_EQ(area(f, 3, static_cast<int>(c.want.size())), c.want) << c.what;
    }
}

TEST(RemoveUninformative, LineStatistics)
{
    removenodata::LineStats line;
    for (const char* t : {"?", "g", "3"})
        line.add(t, true);
    EXPECT_TRUE(line.filled);
    EXPECT_TRUE(line.present);
    EXPECT_EQ(line.nonzero, 2);
    EXPECT_TRUE(line.constant); // g is 3 in a column
    removenodata::LineStats row;
    for (const char* t : {"g", "3"})
        row.add(t, false);
    // The word g does not set first, yet it counts as nonzero below; that is why 5 and a word are
    // no singleton in the table above.
    EXPECT_EQ(row.first, 3.0);
    EXPECT_TRUE(row.constant); // g is text in a row: the only number is 3
    EXPECT_EQ(row.nonzero, 2);
}
