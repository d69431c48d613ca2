// Nearest-neighbour analysis against spatstat's clarkevans, the hull area,
// the direction table and the report's verdicts.

#include "geometry/neighbour.h"

#include "common/tolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace neighbour_test {

namespace nb = geometry::neighbour;
using testutil::dataPath;
using testutil::readRefTable;

// Reference points are grouped by set number first. Each reference row then names a set and a
// case, and its R, Z and p are compared with a fresh run on that set.
TEST(NearestNeighbours, AgainstClarkEvans)
{
    std::map<int, std::pair<TarrayE, TarrayE>> pts;
    for (const auto& row : readRefTable(dataPath("geometry/pointpattern_points.csv")).rows) {
        auto& [x, y] = pts[static_cast<int>(row[0])];
        // The vectors count points from 1, so a new set gets a placeholder at index 0; that is why
        // n below is the size less one.
        if (x.empty()) {
            x.push_back(0);
            y.push_back(0);
        }
        x.push_back(row[1]);
        y.push_back(row[2]);
    }
    int checked = 0;
    for (const auto& row : readRefTable(dataPath("geometry/neighbours.csv")).rows) {
        // at() throws for a set that has no points, where operator[] would quietly add an empty
        // one.
        const auto& [x, y] = pts.at(static_cast<int>(row[0]));
        const int n = static_cast<int>(x.size()) - 1;
        const int c = static_cast<int>(row[1]);
        // Case 2 takes the hull area without correction, case 3 the rectangle with Donnelly's;
        // other cases use the plain rectangle.
        const nb::Result r = nb::compute(x, y, n, c == 2 ? nb::AreaMode::convexHull : nb::AreaMode::rectangle,
                                         c == 3 ? nb::Edge::donnelly : nb::Edge::none);
        SCOPED_TRACE(testing::Message() << "set " << row[0] << " case " << c);
        ASSERT_TRUE(r.error.empty());
        EXPECT_TRUE(testutil::nearRel(r.R, row[2], 1e-9));
        if (c == 3) {
            EXPECT_TRUE(testutil::nearRel(r.Z, row[3], 1e-9));
        }
        if (c != 2) {
            EXPECT_NEAR(r.p, row[4], 1e-6);
        }
        ++checked;
    }
    // Without this count, a reference table with no rows would pass with nothing compared.
    EXPECT_EQ(checked, 6);
}

TEST(NearestNeighbours, HullAreaDirectionsAndVerdicts)
{
    TarrayE x{0}, y{0};
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            x.push_back(i);
            y.push_back(j);
        }
    // The grid runs from 0 to 9 both ways, so its hull is 9 x 9 = 81, not 100.
    EXPECT_DOUBLE_EQ(nb::convexarea(x, y), 81);
    // Three points on one diagonal enclose nothing, which compute reports through the error text.
    EXPECT_EQ(nb::compute({0, 0, 1, 2}, {0, 0, 1, 2}, 3, nb::AreaMode::convexHull, nb::Edge::none).error, "Zero area");
    // Left neighbour 0, right 180, above 90; equal neighbours: the first in row order; duplicates 0 and 0.
    TarrayE px{0, 5, 4, 9, 9, 20, 20}, py{0, 5, 5, 0, 1, 20, 20};
    nb::Result r = nb::compute(px, py, 6, nb::AreaMode::rectangle, nb::Edge::none);
    EXPECT_EQ(r.directions[1], 0);   // neighbour (4, 5) to the left
    EXPECT_EQ(r.directions[2], 180); // neighbour (5, 5) to the right
    EXPECT_EQ(r.directions[3], 90);  // neighbour (9, 1) above
    EXPECT_EQ(r.nndists[5], 0);
    EXPECT_EQ(r.directions[5], 0);
    // Wrap-around: across the edge, the direction from the plain differences.
    TarrayE wx{0, 0, 9.5, 10, 3}, wy{0, 2, 2.5, 0, 5};
    r = nb::compute(wx, wy, 4, nb::AreaMode::rectangle, nb::Edge::wrapAround);
    // The x range is 10, so the plain difference of 9.5 wraps to 0.5; y differs by 0.5 directly.
    EXPECT_NEAR(r.nndists[1], std::hypot(0.5, 0.5), 1e-12);
    EXPECT_NEAR(r.directions[1], 180 + std::atan2(-0.5, -9.5) * 180 / 3.141592653589793, 1e-12);
    const auto rows = nb::table(r);
    EXPECT_EQ(rows[0], (StringList{"Direction", "Distance"}));
    EXPECT_EQ(rows[1][1], "0.707107");
    // Verdicts.
    nb::Result v;
    // A Result filled by hand lets p and R be set exactly on the limits: 0.05 still does not
    // reject, and R = 1 counts as overdispersion once p is 0.01.
    v.N = 10;
    v.A = 1;
    v.p = 0.05;
    v.R = 0.5;
    EXPECT_NE(nb::report(v).find("can not be rejected"), std::string::npos);
    v.p = 0.01;
    EXPECT_NE(nb::report(v).find("significant clustering"), std::string::npos);
    v.R = 1;
    EXPECT_NE(nb::report(v).find("significant overdispersion"), std::string::npos);
    v.edge = nb::Edge::donnelly;
    EXPECT_NE(nb::report(v).find("with Donnelly\u00B4s edge correction"), std::string::npos);
}

} // namespace neighbour_test
