#include "common/testdata.h"
#include "stratigraphy/rasc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rasc_test {

namespace rs = stratigraphy::rasc;

std::string dataPath(const char* name)
{
    std::string path = ORVO_TEST_DATA;
    path += "/stratigraphy/";
    path += name;
    return path;
}

// The synthetic wells ("." empty) and the true order of the columns.
numlib::Tmyarray synthetic(std::vector<int>& order)
{
    std::ifstream in(dataPath("rasc_synthetic.txt"));
    std::vector<std::string> wells;
    std::vector<std::vector<double>> rows;
    std::string line, word;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        ls >> word;
        if (word == "order") {
            for (int c = 0; ls >> c;)
                order.push_back(c);
            continue;
        }
        wells.push_back(word);
        rows.emplace_back();
        while (ls >> word)
            rows.back().push_back(word == "." ? MISSING : std::stod(word));
    }
    numlib::Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = static_cast<int>(rows.front().size());
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    for (int w = 1; w <= a.numrows; ++w)
        for (int c = 1; c <= a.numcolumns; ++c)
            a.arr[w][c] = rows[static_cast<std::size_t>(w - 1)][static_cast<std::size_t>(c - 1)];
    a.rownames = wells;
    for (int c = 1; c <= a.numcolumns; ++c)
        a.colnames.push_back("E" + std::to_string(c));
    return a;
}

TEST(Rasc, SyntheticWellsGiveTheTrueOrder)
{
    std::vector<int> order;
    const numlib::Tmyarray a = synthetic(order);
    ASSERT_EQ(order.size(), 12u);
    const rs::Result r = rs::compute(a, {});
    EXPECT_TRUE(r.messages.empty());
    ASSERT_EQ(r.rank.N, 12);
    for (int p = 1; p <= 12; ++p)
        EXPECT_EQ(r.eventindices[static_cast<std::size_t>(r.rank.rank[static_cast<std::size_t>(p)])],
                  order[static_cast<std::size_t>(p - 1)])
            << p;
    EXPECT_EQ(r.rankingGrid.size(), 13u);
    EXPECT_EQ(r.rankingGrid[0], (std::vector<std::string>{"Position", "Range", "Event"}));
    EXPECT_EQ(r.rankingGrid[12][0], "1");
    EXPECT_EQ(r.rankingGrid[12][2], "E" + std::to_string(order[0]));
    EXPECT_EQ(r.scalingGrid[0][6], "Stdev");
    EXPECT_EQ(r.scalingGrid[1][2], ""); // the last position has no interval
    EXPECT_GE(r.scale.passes, 1);
}

TEST(Rasc, ThresholdRefusalsAndNoEventKept)
{
    std::vector<int> order;
    const numlib::Tmyarray a = synthetic(order);
    struct Case {
        rs::Thresholds t;
        const char* error;
    };
    const Case cases[] = {
        {{.well = -1}, "Invalid value for Well threshold: enter a whole number of at least 0"},
        {{.tolerance = -0.5}, "Invalid value for Tolerance: enter a number of at least 0"},
        {{.pair = -2}, "Invalid value for Pair threshold: enter a whole number of at least 0"},
        {{.scaling = -1}, "Invalid value for Scaling threshold: enter a whole number of at least 0"},
    };
    for (const Case& c : cases) {
        const rs::Result r = rs::compute(a, c.t);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(r.rankingGrid.empty());
    }
    const rs::Result r = rs::compute(a, {.well = 2, .tolerance = 0.5, .pair = 3, .scaling = 4});
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.kc, 2);
    EXPECT_EQ(r.tol, 0.5);
    EXPECT_EQ(r.mc1, 3);
    EXPECT_EQ(r.mc2, 4);
    const rs::Result none = rs::compute(a, {.well = 16});
    EXPECT_EQ(none.rank.N, 0);
    EXPECT_EQ(none.rankingGrid.size(), 1u);
    EXPECT_EQ(none.scalingGrid.size(), 1u);
    EXPECT_EQ(rs::wellPoints(none, a, 1, false, false).n(), 0);
}

TEST(Rasc, LineOfCorrelationAgainstR)
{
    std::ifstream in(dataPath("rasc_loc.txt"));
    std::string line, word, kind;
    int wells = 0, lines = 0;
    while (std::getline(in, line)) {
        if (line.rfind("well", 0) != 0)
            continue;
        std::istringstream h(line);
        int id = 0, n = 0;
        h >> word >> id >> n >> kind;
        TarrayE x(static_cast<std::size_t>(n + 1), 0.0), y = x, fitted = x;
        for (int i = 1; i <= n; ++i)
            in >> x[static_cast<std::size_t>(i)] >> y[static_cast<std::size_t>(i)] >>
                fitted[static_cast<std::size_t>(i)];
        const auto a = rs::fitquad(x, y, n);
        ASSERT_TRUE(a) << id;
        EXPECT_EQ((*a)[3] == 0, kind == "line") << id;
        for (int i = 1; i <= n; ++i)
            EXPECT_NEAR(rs::lineValue(*a, x[static_cast<std::size_t>(i)]), fitted[static_cast<std::size_t>(i)], 1e-9)
                << id << " " << i;
        ++wells;
        lines += kind == "line" ? 1 : 0;
    }
    EXPECT_EQ(wells, 16);
    EXPECT_EQ(lines, 1);
    // Fewer than three distinct x: no line.
    EXPECT_FALSE(rs::fitquad({0, 1, 1, 2}, {0, 3, 4, 5}, 3));
}

TEST(Rasc, WellPointsWithDenseRanks)
{
    std::vector<int> order;
    numlib::Tmyarray a = synthetic(order);
    const rs::Result r = rs::compute(a, {});
    // Two events of well 1 at the same level share one rank.
    a.arr[1][order[0]] = a.arr[1][order[1]];
    const rs::Points pts = rs::wellPoints(r, a, 1, false, true);
    ASSERT_GE(pts.n(), 3);
    EXPECT_EQ(pts.x[1], 1);
    EXPECT_EQ(pts.y[1], 1);
    EXPECT_EQ(pts.y[2], 1);
    double top = 0;
    for (int i = 1; i <= pts.n(); ++i)
        top = std::max(top, pts.y[static_cast<std::size_t>(i)]);
    EXPECT_EQ(top, pts.n() - 1);
}

// Wells as rows of levels (0: not recorded), events E1.. as columns.
numlib::Tmyarray table(const std::vector<std::vector<double>>& rows)
{
    numlib::Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = static_cast<int>(rows.front().size());
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    for (int w = 1; w <= a.numrows; ++w) {
        for (int c = 1; c <= a.numcolumns; ++c)
            a.arr[w][c] = rows[static_cast<std::size_t>(w - 1)][static_cast<std::size_t>(c - 1)];
        a.rownames.push_back("W" + std::to_string(w));
    }
    for (int c = 1; c <= a.numcolumns; ++c)
        a.colnames.push_back("E" + std::to_string(c));
    return a;
}

TEST(Rasc, RankingStoppedAtTheInterchangeLimit)
{
    // Eleven wells, each the events in one rotation of a circle: every event
    // lies below five others in most wells and above the other five, so the
    // interchanges never settle (a cycle longer than the ten-move memory).
    const int N = 11;
    std::vector<std::vector<double>> rows(N, std::vector<double>(N));
    for (int w = 0; w < N; ++w)
        for (int k = 0; k < N; ++k)
            rows[static_cast<std::size_t>(w)][static_cast<std::size_t>((w + k) % N)] = k + 1;
    const rs::Result r = rs::compute(table(rows), {});
    EXPECT_EQ(r.messages, (std::vector<std::string>{"NUMBER OF ALLOWED MATRIX TRANSFORMATIONS EXCEEDED"}));
    EXPECT_FALSE(r.rank.labelsSet);
    // The Compute goes on with the order reached.
    EXPECT_EQ(r.rankingGrid.size(), 12u);
    EXPECT_EQ(r.scalingGrid.size(), 12u);
}

TEST(Rasc, RowsOfAnUnfinishedScalingReadNA)
{
    // Two wells of four events: the scaling still reorders after its fifth
    // pass. Sample size, weight and deviation of an interval whose end moved
    // in that last sort read "NA"; distances are shown for every interval.
    const rs::Result r = rs::compute(table({{1, 0, 4, 0}, {3, 3, 3, 4}}), {});
    ASSERT_TRUE(r.messages.empty());
    ASSERT_EQ(r.rank.N, 4);
    const auto& sc = r.scale;
    EXPECT_EQ(sc.passes, 5);
    int na = 0, shown = 0;
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const auto& row = r.scalingGrid[static_cast<std::size_t>(4 - p + 1)];
        const auto at = [&](int q) { return static_cast<std::size_t>(q); };
        // The values belong to the order before the last sort (jircod).
        const bool moved = sc.ircode[at(p)] != sc.jircod[at(p)] || sc.ircode[at(p + 1)] != sc.jircod[at(p + 1)];
        EXPECT_NE(row[2], "NA");
        EXPECT_NE(row[3], "NA");
        for (std::size_t c = 4; c <= 6; ++c)
            EXPECT_EQ(row[c] == "NA", moved) << c;
        (moved ? na : shown) += 1;
    }
    // Both kinds of row occur in this set.
    EXPECT_GT(na, 0);
    EXPECT_GT(shown, 0);
}

} // namespace rasc_test
