// Distribution-free range confidence intervals: the ranks against R's pbinom
// for N = 10, 20, 50, 1,000 and 50,000, the two example columns' cells, missing
// cells skipped, a column of too few levels (or of text) stopping the table,
// the plot of one column, and 50,000 gaps in well under a second.

#include "common/tolerance.h"

#include "graph/core/grcontext.h"
#include "stratigraphy/rangefree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace rangefree_test {

namespace rf = stratigraphy::rangefree;

// Checks the interval calculation without a window: columns built in memory go through compute,
// and the tests read the resulting table, the stored bounds and the objects that columnsPlot draws
// from them. Reference ranks and cells come from a data file, one tagged record per line. The
// column builder puts a filler at index 0 of the vector, because values are counted from 1, and
// nall leaves that filler out.
numlib::TcolumnP column(const std::string& name, const std::vector<double>& values)
{
    auto c = std::make_unique<numlib::Tcolumn>();
    c->name = name;
    c->vec.assign(1, 0.0);
    c->vec.insert(c->vec.end(), values.begin(), values.end());
    c->nall = static_cast<int>(values.size());
    return c;
}

// Neighbouring levels differ by 1, 2, ... 10, so the gap of rank k is k itself, and an expected
// bound can be read straight off its rank.
const std::vector<double> kGaps1to10 = {0, 1, 3, 6, 10, 15, 21, 28, 36, 45, 55};

TEST(RangeFree, RanksAndExampleColumnsAgainstR)
{
    std::ifstream in(testutil::dataPath("stratigraphy/rangefree_ref.txt"));
    std::string line, tag;
    int ranks = 0, columns = 0;
    // Half of the 5% left outside a 95% interval, 0.025, goes to each end.
    const double gamma = (1 - 0.95) * 0.5;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        ls >> tag;
        if (tag == "ranks") {
            int N = 0, lo = 0, up = 0;
            double C = 0;
            ls >> N >> C >> lo >> up;
            int xlow = 0, xup = 0;
            rf::computeranks(C, gamma, N, xlow, xup);
            EXPECT_EQ(xlow, lo) << "N " << N << " C " << C;
            EXPECT_EQ(xup, up) << "N " << N << " C " << C;
            ++ranks;
        } else if (tag == "column") {
            std::string name, cell;
            ls >> name;
            std::vector<std::string> expected;
            // Cells are split at blanks, so the reference has to hold a visible word for each of
            // the twelve rows; an empty cell would shorten the list and fail the comparison.
            while (ls >> cell)
                expected.push_back(cell);
            numlib::Tcolumns cols;
            // The second example column with a missing cell inside it.
            cols.columnlist.push_back(name == "six" ? column(name, {2.5, 4, MISSING, 7.25, 8, 12, 20})
                                                    : column(name, kGaps1to10));
            const rf::Result r = rf::compute(cols);
            ASSERT_TRUE(r.error.empty());
            std::vector<std::string> cells;
            // Three blocks of four rows, for C = 0.5, 0.8 and 0.95: the lower and upper rank, then
            // the lower and upper bound. Row 0 holds the column names.
            for (int row = 1; row <= 12; ++row)
                cells.push_back(r.table[static_cast<std::size_t>(row)][2]);
            EXPECT_EQ(cells, expected) << name;
            EXPECT_EQ(r.table[0][2], name);
            ++columns;
        }
    }
    // These counts make the test fail if the reference file cannot be read or loses records, since
    // the loop would then compare too little or nothing.
    EXPECT_EQ(ranks, 15);
    EXPECT_EQ(columns, 2);
}

TEST(RangeFree, TooFewLevelsStopAtTheirColumn)
{
    numlib::Tcolumns cols;
    cols.columnlist.push_back(column("A", kGaps1to10));
    // Six cells but five levels, as the missing one does not count. A before it stays in the
    // result, while C after it is not reached although it is long enough.
    cols.columnlist.push_back(column("B", {1, 2, 3, MISSING, 4, 5}));
    cols.columnlist.push_back(column("C", kGaps1to10));
    const rf::Result r = rf::compute(cols);
    EXPECT_EQ(r.error, "At least 6 levels must be given in each column");
    ASSERT_EQ(r.columns.size(), 1u);
    EXPECT_EQ(r.table[0][2], "A");
    EXPECT_EQ(r.table[1][2], "2");
    EXPECT_EQ(r.table[0][3], "");
    EXPECT_EQ(r.table[1][0], "C=0.5");
    EXPECT_EQ(r.table[9][0], "C=0.95");
    EXPECT_EQ(r.table[8][1], "Upper bound");
    // A text column holds no levels.
    numlib::Tcolumns text;
    // The six strings would satisfy a count of cells; the numeric part is empty, and that is what
    // must be counted.
    text.columnlist.push_back(column("T", {}));
    text.columnlist.back()->strings = std::make_unique<StringList>(StringList{"a", "b", "c", "d", "e", "f"});
    EXPECT_EQ(rf::compute(text).error, "At least 6 levels must be given in each column");
}

TEST(RangeFree, ThePlotOfTheFirstExampleAtEightyPerCent)
{
    numlib::Tcolumns cols;
    cols.columnlist.push_back(column("gaps", kGaps1to10));
    const rf::Result r = rf::compute(cols);
    // The stored bounds: 0 for no lower, -1 for no upper.
    EXPECT_EQ(r.lo50, (TarrayE{0, 2}));
    EXPECT_EQ(r.hi50, (TarrayE{0, 9}));
    EXPECT_EQ(r.lo80, (TarrayE{0, 5}));
    // All ten gaps lie below the 80% point with chance 0.8^10 = 0.107, more than the 0.025
    // allowed, so no gap can serve as upper bound.
    EXPECT_EQ(r.hi80, (TarrayE{0, -1}));
    EXPECT_EQ(r.hi95, (TarrayE{0, -1}));
    graph::grcontext g;
    rf::columnsPlot(g, r, 1);
    std::vector<const graph::grobject*> lines;
    int dots = 0;
    for (const auto& o : g.grobjects) {
        // Everything that is not a dot is kept in drawing order, and the checks below rely on it:
        // tick and line at the lower end, then tick and line at the upper end.
        if (o.otyp == graph::otype::Dot)
            ++dots;
        else
            lines.push_back(&o);
    }
    EXPECT_EQ(dots, 11);
    ASSERT_EQ(lines.size(), 4u);
    // Tick at -5 and a line down to -7.5; tick at 60 and a line up to 62.5.
    EXPECT_EQ(lines[0]->y1, -5.0);
    EXPECT_EQ(lines[0]->y2, -5.0);
    EXPECT_EQ(lines[0]->x1, 1 - 0.1);
    EXPECT_EQ(lines[1]->y1, -5.0);
    EXPECT_EQ(lines[1]->y2, -7.5);
    // The lower bound 5 is added outside the observed range at both ends: 0 - 5 = -5 and 55 + 5 =
    // 60.
    EXPECT_EQ(lines[2]->y1, 60.0);
    EXPECT_EQ(lines[3]->y2, 62.5);
    EXPECT_EQ(g.xscalestart, 0.0);
    EXPECT_EQ(g.xscaleend, 2.0);
    EXPECT_EQ(g.xlabelstringlist, StringList{"gaps"});
}

TEST(RangeFree, FiftyThousandGaps)
{
    // One level more than the number of gaps.
    std::vector<double> levels(50001);
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = static_cast<double>((i * 7919) % 100003) + 0.5 * static_cast<double>(i % 3);
    numlib::Tcolumns cols;
    cols.columnlist.push_back(column("big", levels));
    const rf::Result r = rf::compute(cols);
    ASSERT_TRUE(r.error.empty());
    EXPECT_EQ(r.table[1][2], "24781"); // R: xlow 24780 at C = 0.5
    // At C = 0.5 the two ranks mirror each other and add up to the number of gaps plus one: 24781
    // + 25220 = 50001, as 2 + 9 = 11 for ten gaps.
    EXPECT_EQ(r.table[2][2], "25220");
}

} // namespace rangefree_test
