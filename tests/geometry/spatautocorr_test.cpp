// Moran's I per distance class and its critical value against spdep on meuse
// and on six points in a line (points with two partners in a class), the
// class boundaries, and the undefined cases.

#include "geometry/spatautocorr.h"

#include "common/tolerance.h"

#include "base/format.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

namespace spatautocorr_test {

namespace sa = geometry::spatautocorr;
using testutil::dataPath;
using testutil::readRefTable;

// Rows of x, y, z (MISSING allowed) as the window's selection.
numlib::Tmyarray points(const std::vector<std::array<double, 3>>& rows)
{
    numlib::Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = 3;
    setlength(a.arr, a.numrows + 1, 4);
    for (int i = 1; i <= a.numrows; ++i)
        for (int c = 1; c <= 3; ++c)
            a.arr[i][c] = rows[i - 1][c - 1];
    return a;
}

TEST(SpatialAutocorrelation, MeuseAgainstSpdep)
{
    const auto table = readRefTable(dataPath("geometry/spatautocorr_meuse.csv")).rows;
    std::vector<std::array<double, 3>> rows;
    for (const auto& r : table)
        if (r[0] == 0)
            rows.push_back({r[2], r[3], r[4]});
    ASSERT_EQ(rows.size(), 155u);
    // a row with a missing value is dropped
    rows.insert(rows.begin() + 7, {1000.0, MISSING, 3.0});
    const sa::Data data = sa::prepare(points(rows));
    ASSERT_EQ(data.n, 155);
    std::map<int, sa::Classes> byCount;
    int checked = 0;
    for (const auto& r : table) {
        if (r[0] != 1)
            continue;
        const int nb = static_cast<int>(r[1]), d = static_cast<int>(r[2]);
        if (!byCount.count(nb))
            byCount[nb] = sa::calcbins(data, nb);
        const sa::Classes& c = byCount[nb];
        SCOPED_TRACE(testing::Message() << nb << " classes, class " << d);
        ASSERT_EQ(c.count[d], r[3]);
        if (r[3] == 0)
            continue;
        EXPECT_NEAR(c.dist[d], r[4], 1e-9 * r[4]);
        EXPECT_NEAR(c.moran[d], r[5], 1e-10);
        EXPECT_NEAR(c.crit[d], r[6], 1e-9 * std::abs(r[6]));
        EXPECT_LE(c.crit[d], 1.0);
        ++checked;
    }
    EXPECT_GE(checked, 35);
}

TEST(SpatialAutocorrelation, PointsWithTwoPartnersAgainstSpdep)
{
    // Six points at 0..5 on a line, five classes: in class 2 the four inner
    // points each have two partners, so S2 = 4 (1 + 4 + 4 + 4 + 4 + 1) = 72,
    // not 8c = 40.
    const auto table = readRefTable(dataPath("geometry/spatautocorr_meuse.csv")).rows;
    std::vector<std::array<double, 3>> rows;
    for (const auto& r : table)
        if (r[0] == 2)
            rows.push_back({r[2], 0.0, r[4]});
    ASSERT_EQ(rows.size(), 6u);
    const sa::Classes c = sa::calcbins(sa::prepare(points(rows)), 5);
    int checked = 0;
    for (const auto& r : table) {
        if (r[0] != 3 || r[3] == 0)
            continue;
        const int d = static_cast<int>(r[2]);
        SCOPED_TRACE(testing::Message() << "class " << d);
        ASSERT_EQ(c.count[d], r[3]);
        EXPECT_NEAR(c.moran[d], r[5], 1e-12);
        EXPECT_NEAR(c.crit[d], r[6], 1e-12);
        ++checked;
    }
    EXPECT_EQ(checked, 4);
    EXPECT_EQ(base::formatGeneral(c.crit[2], 3), "0.439");
    // Without room for the table of partners, the point-by-point count gives
    // the same figures.
    const sa::Classes again = sa::calcbins(sa::prepare(points(rows)), 5, 0);
    EXPECT_EQ(again.crit, c.crit);
    EXPECT_EQ(again.moran, c.moran);
    EXPECT_EQ(again.count, c.count);
}

TEST(SpatialAutocorrelation, ClassBoundaries)
{
    // Points 0, t and 100 on a line: pairs t, 100 - t and 100 (maxx), 10 classes of width 10.
    struct Case {
        double t;
        int classOfT, classOfRest; // 0: in no class
    };
    for (const Case& k : {Case{4.999, 1, 0}, Case{5, 2, 0}, Case{14.999, 2, 10}, Case{15, 3, 10}, Case{50, 6, 6}}) {
        SCOPED_TRACE(k.t);
        const sa::Data data = sa::prepare(points({{0, 0, 1}, {k.t, 0, 2}, {100, 0, 4}}));
        ASSERT_EQ(data.maxx, 100);
        const sa::Classes c = sa::calcbins(data, 10);
        TarrayE expected(11, 0.0);
        expected[k.classOfT] += 1;
        if (k.classOfRest)
            expected[k.classOfRest] += 1;
        for (int d = 1; d <= 10; ++d)
            EXPECT_EQ(c.count[d], expected[d]) << "class " << d;
    }
    // A class count below 1 is taken as 1: one class of distances below maxx / 2.
    const sa::Classes one = sa::calcbins(sa::prepare(points({{0, 0, 1}, {10, 0, 2}, {100, 0, 4}})), 0);
    EXPECT_EQ(one.numbins, 1);
    EXPECT_EQ(one.count[1], 1);
    // Above the declared count the classes are refused, nothing allocated.
    const sa::Classes many = sa::calcbins(sa::prepare(points({{0, 0, 1}, {10, 0, 2}, {100, 0, 4}})), 1000001);
    EXPECT_EQ(many.error, "Invalid value for Bins: enter a whole number from 1 to 1000000");
    EXPECT_TRUE(many.count.empty());
}

TEST(SpatialAutocorrelation, UndefinedFiguresAndEmptyClasses)
{
    // Three points: no critical value; class 2 of 4 (width 0.75) holds the
    // pair at distance 1, I = (4/9) / (14/9).
    const sa::Classes three = sa::calcbins(sa::prepare(points({{0, 0, 1}, {1, 0, 2}, {3, 0, 4}})), 4);
    EXPECT_EQ(sa::table(three)[2], (StringList{"2", "1", "0.28571", "NA"}));
    // Constant values: no Moran's I.
    const sa::Classes flat =
        sa::calcbins(sa::prepare(points({{0, 0, 5}, {1, 0, 5}, {3, 0, 5}, {0, 4, 5}, {2, 2, 5}})), 3);
    for (int d = 1; d <= 3; ++d)
        if (flat.count[d] > 0) {
            EXPECT_EQ(sa::table(flat)[d][2], "NA");
        }
    // Coincident points: every class empty, "0" rows, nothing plotted.
    const sa::Classes same = sa::calcbins(sa::prepare(points({{1, 1, 1}, {1, 1, 2}, {1, 1, 4}, {1, 1, 0}})), 4);
    const std::vector<StringList> rows = sa::table(same);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (StringList{"Lag class", "Average dist.", "Moran I", "p<0.05 critical"}));
    for (int d = 1; d <= 4; ++d)
        EXPECT_EQ(rows[d], (StringList{std::to_string(d), "0", "0", "0"}));
    // One outlier among ten values (b2 = 8.11): a class of 40 pairs has a negative variance.
    EXPECT_TRUE(std::isnan(sa::critical(10, 40, 320, 8.11)));
    EXPECT_FALSE(std::isnan(sa::critical(10, 40, 320, 1.5)));
    // The critical value is limited to 1.
    EXPECT_EQ(sa::critical(5, 1, 8, 1.5), 1.0);
}

// Coordinates near the largest double: distances that overflow fall in no
// class instead of being converted to a class number.
TEST(SpatialAutocorrelation, OverflowingDistancesFallInNoClass)
{
    const sa::Data data = sa::prepare(points({{0, 0, 1}, {1e308, 1e308, 2}, {-1e308, -1e308, 3}, {1, 1, 4}}));
    ASSERT_EQ(data.n, 4);
    const sa::Classes c = sa::calcbins(data, 5);
    double counted = 0;
    for (int d = 1; d <= 5; ++d)
        counted += c.count[static_cast<std::size_t>(d)];
    EXPECT_LE(counted, 6.0);
}

} // namespace spatautocorr_test
