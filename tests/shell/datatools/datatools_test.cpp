// The counter's and the row colours' computations.

#include "base/colors.h"
#include "base/format.h"
#include "graph/core/colormaps.h"
#include "shell/datatools/counter.h"
#include "shell/datatools/rowcolsym.h"
#include "shell/document/sheetlayout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace datatoolstest {

namespace {

// Keys are column first, then row, in sheet numbering. A second text for the same cell replaces
// the first, so the size of the map counts distinct cells.
std::map<std::pair<int, int>, std::string> byCell(const std::vector<shell::CellText>& cells)
{
    std::map<std::pair<int, int>, std::string> m;
    for (const auto& c : cells)
        m[{c.col, c.row}] = c.text;
    return m;
}

// Sets full opacity in the top byte. The parts have to lie in 0 to 255, as a larger one would
// spill into its neighbour.
std::uint32_t rgb(int r, int g, int b)
{
    return 0xFF000000u | static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

// A record of rows with the first data column's values, their groups, colours and symbols.
numlib::Tmyarray groupRecord(const std::vector<double>& values, const std::vector<int>& groups,
                             const std::vector<std::string>& labels, const std::vector<std::uint32_t>& colors,
                             const std::vector<std::string>& symbols)
{
    numlib::Tmyarray a;
    a.numrows = static_cast<int>(values.size());
    a.numcolumns = 1;
    // Data row 1 is sheet row 5, so the cells expected below are at row 4 + i.
    a.firstrow = 5;
    a.arr = TarrayDD(a.numrows + 1, 2);
    // Values, groups and colours are one-based with a filler in slot 0, hence the + 1; the symbols
    // and the group names are zero-based. Mixing the two up would shift rows against each other.
    a.group1nums.assign(values.size() + 1, 0);
    a.rowcolors.assign(values.size() + 1, 0);
    for (int i = 1; i <= a.numrows; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        a.arr[i][1] = values[k];
        a.group1nums[k + 1] = groups[k];
        a.rowcolors[k + 1] = colors[k];
        a.rowsymbols.push_back(symbols[k]);
    }
    a.group1names = labels;
    a.numgroups1 = static_cast<int>(labels.size());
    return a;
}

} // namespace

TEST(Counter, StartsFromTheCellsAndWritesOnlyChangedCounts)
{
    shell::Sheet sheet;
    shell::layOutEmptySheet(sheet);
    // Three neighbouring cells in one row: a whole number, a word that counts as 0, and 2.9, which
    // is cut to 2. The total is therefore 5.
    sheet.setText(6, 5, "3");
    sheet.setText(7, 5, "word");
    sheet.setText(8, 5, "2.9");
    sheet.setText(6, 2, "Ants");
    const shell::CounterSetup s = shell::counterSetup(sheet, 6, 5, 8, 5);
    ASSERT_TRUE(s.error.empty());
    EXPECT_EQ(s.counts, (std::vector<int>{3, 0, 2}));
    EXPECT_EQ(s.totalcount, 5);
    EXPECT_EQ(s.names[0], "Ants");
    EXPECT_EQ(s.caption, "Counter, row 3");
    // The row is named as its header shows it; an empty name gives its number.
    for (const auto& [name, caption] : {std::pair{"", "Counter, row 3"}, {"Plot 7", "Counter, row Plot 7"}}) {
        sheet.setText(shell::kNameCol, 5, name);
        sheet.setText(shell::kHeaderCol, 5, "");
        EXPECT_EQ(shell::counterSetup(sheet, 6, 5, 8, 5).caption, caption);
    }
    EXPECT_EQ(shell::counterProgress(3, 5), 60);
    EXPECT_EQ(shell::counterProgress(0, 5), 0);
    EXPECT_EQ(shell::counterProgress(2, 5), 40);
    // The comparison is with the counts as first read, not with the cell text, so the word
    // survives as long as its counter stays at 0.
    EXPECT_EQ(shell::counterProgress(0, 0), 0);
    // Unchanged counters (the word and 2.9 included) are not written.
    EXPECT_TRUE(shell::counterCells(s, {3, 0, 2}).empty());
    const auto cells = byCell(shell::counterCells(s, {3, 1, 2}));
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells.at({7, 5}), "1");

    // From column 2 the counting starts at column 4.
    EXPECT_EQ(shell::counterSetup(sheet, 2, 5, 8, 5).colstart, 4);
    struct Case {
        int c1, r1, c2, r2;
        const char* message;
    };
    // The three refusals in turn: a selection over two rows, a row above the data, and a range of
    // columns that ends before the data begins.
    for (const Case& c : {Case{4, 5, 8, 6, shell::kOneRowOnly}, Case{4, 2, 8, 2, shell::kOneDataRow},
                          Case{1, 5, 3, 5, shell::kRowAndDataColumn}})
        EXPECT_EQ(shell::counterSetup(sheet, c.c1, c.r1, c.c2, c.r2).error, c.message);
}

TEST(Counter, LayoutKeysAndTones)
{
    // Nine panels fit in a row, 122 wide and 145 high. Positions count from 0: panel 9 starts the
    // second row at x = 4, y = 145 + 4, and panel 12 is the fourth there. Few counters still get a
    // window 400 wide.
    EXPECT_EQ(shell::counterWindowWidth(12), 1116);
    EXPECT_EQ(shell::counterWindowWidth(1), 400);
    EXPECT_EQ(shell::counterPanelX(9), 4);
    EXPECT_EQ(shell::counterPanelY(9), 149);
    EXPECT_EQ(shell::counterPanelX(12), 3 * 122 + 4);
    EXPECT_EQ(shell::counterAreaHeight(12), 2 * 145 + 4);
    // Counters count from 1: the digits 1 to 9, then 0 for the tenth, then letters, so 11 is A and
    // 12 is B. The 36 keys end at Z and counter 37 has none.
    EXPECT_EQ(shell::counterPlusCaption(1), "+ 1");
    EXPECT_EQ(shell::counterPlusCaption(10), "+ 0");
    EXPECT_EQ(shell::counterPlusCaption(12), "+ B");
    EXPECT_EQ(shell::counterPlusCaption(37), "+");
    EXPECT_EQ(shell::counterForKey(U'0', 12), 10);
    EXPECT_EQ(shell::counterForKey(U'b', 12), 12);
    // Captions are in capitals but the keys are lower case; a capital gives 0, for no counter. So
    // does a key whose counter lies beyond the number in use, such as 5 with three counters.
    EXPECT_EQ(shell::counterForKey(U'B', 12), 0);
    EXPECT_EQ(shell::counterForKey(U'5', 3), 0);
    EXPECT_EQ(shell::counterForKey(U'z', 36), 36);
    // A semitone per step from 440: twelve steps double it to 880, and eleven give 440 * 2^(11/12)
    // = 830.6, cut to 830.
    EXPECT_EQ(shell::counterBeepFrequency(0), 440);
    EXPECT_EQ(shell::counterBeepFrequency(11), 830);
    EXPECT_EQ(shell::counterBeepFrequency(12), 880);
    EXPECT_TRUE(shell::counterBeeps(false, true, 20));
    EXPECT_FALSE(shell::counterBeeps(false, true, 21));
}

TEST(RowColors, GroupTable)
{
    const std::uint32_t red = rgb(255, 0, 0);
    // Group 1: mixed symbols, one colour; group 2: all "Star", mixed colours;
    // the last row's label is missing.
    const auto a = groupRecord({1, 2, 3, 4, 5}, {1, 1, 2, 2, MISSING_LABEL}, {"a", "b"},
                               {red, red, red, base::kOpaqueBlack, red}, {"Square", "Plus", "Star", "Star", "X"});
    const auto groups = shell::rowGroups(a);
    ASSERT_EQ(groups.size(), 2u);
    // A group whose rows disagree falls back to a default, Dot for the symbol and black for the
    // colour, each judged on its own.
    EXPECT_EQ(groups[0].symbol, "Dot");
    EXPECT_EQ(groups[0].color, red);
    EXPECT_EQ(groups[1].symbol, "Star");
    EXPECT_EQ(groups[1].color, base::kOpaqueBlack);

    auto edited = groups;
    edited[0].color = rgb(0, 0, 255);
    edited[1].symbol = "O";
    // Four labelled rows with a colour and a symbol each make 8 cells. The two flags each hold
    // back one of the kinds: both set gives nothing, one set gives 4.
    auto cells = byCell(shell::rowGroupCells(a, edited, false, false));
    EXPECT_EQ(cells.size(), 8u); // the row with a missing label keeps both
    EXPECT_EQ(cells.at({shell::kColorCol, 5}), "Blue");
    EXPECT_EQ(cells.at({shell::kSymbolCol, 8}), "O");
    EXPECT_EQ(cells.count({shell::kColorCol, 9}), 0u);
    EXPECT_TRUE(shell::rowGroupCells(a, edited, true, true).empty());
    EXPECT_EQ(shell::rowGroupCells(a, edited, true, false).size(), 4u);

    // The symbol moves on to the next one between 17 and 18.
    EXPECT_EQ(shell::autoSymbol(17), "Dot");
    EXPECT_EQ(shell::autoSymbol(18), "Plus");
    const auto colours = shell::autoColors(4, 0);
    // With four groups the map is split into four equal parts and each group takes the row at the
    // middle of its part, so the rows are 64 apart and the ends of the map are not used.
    const int rows[4] = {31, 95, 159, 223};
    for (int g = 0; g < 4; ++g) {
        const auto& v = graph::viridis[static_cast<std::size_t>(rows[g])];
        EXPECT_EQ(colours[static_cast<std::size_t>(g)],
                  rgb(static_cast<int>(255 * v[0]), static_cast<int>(255 * v[1]), static_cast<int>(255 * v[2])));
    }
}

TEST(RowColors, ValueColors)
{
    EXPECT_EQ(shell::color_map(0, 0, 10, 0), 0xFF0000FFu);
    EXPECT_EQ(shell::color_map(10, 0, 10, 0), 0xFFFF0000u);
    EXPECT_EQ(shell::color_map(MISSING, 0, 10, 0), 0xFFFFFFFFu);
    // Equal limits would divide by zero, so the value counts as halfway: 255 * 0.5, cut to 127.
    EXPECT_EQ(shell::color_map(3, 3, 3, 1), rgb(127, 127, 127));
    // Map 2 at 0.9 of the range has red and green full and blue at 1025 * 0.1 + 50, cut to 152.
    // Map 3 at a quarter of the range has red at 200 * 0.25 + 155 = 205.
    EXPECT_EQ(shell::color_map(9, 0, 10, 2), rgb(255, 255, static_cast<int>(1025 * (0.9 - 0.8) + 50)));
    EXPECT_EQ(shell::color_map(2.5, 0, 10, 3), rgb(static_cast<int>(200 * 0.25 + 155), 0, 0));

    const std::vector<std::string> dots(4, "Dot");
    const std::vector<std::uint32_t> black(4, base::kOpaqueBlack);
    // The limits come from the present values, 0 and 10, so 5 is halfway. In map 1 the lowest is
    // white and the highest black. The missing value in sheet row 7 gets no cell, which leaves its
    // old colour in place.
    const auto a = groupRecord({0, 5, MISSING, 10}, {1, 1, 1, 1}, {"All"}, black, dots);
    const auto cells = byCell(shell::valueColorCells(a, 1));
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(base::colorFromText(cells.at({shell::kColorCol, 5})), rgb(255, 255, 255));
    EXPECT_EQ(base::colorFromText(cells.at({shell::kColorCol, 6})), rgb(127, 127, 127));
    EXPECT_EQ(cells.count({shell::kColorCol, 7}), 0u);
    EXPECT_EQ(base::colorFromText(cells.at({shell::kColorCol, 8})), rgb(0, 0, 0));
    // With no present value there are no limits to scale by, and nothing is written.
    EXPECT_TRUE(shell::valueColorCells(groupRecord({MISSING}, {1}, {"All"}, {0}, {"Dot"}), 0).empty());
}

} // namespace datatoolstest
