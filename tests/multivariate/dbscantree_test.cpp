// Density-based clustering from the coordinates through the k-d tree against
// the same clustering on the distance matrix: labels, counts, k-distances and
// the largest distance bit for bit, on faithful, random and tied data.

#include "common/tolerance.h"

#include "multivariate/dbscan.h"
#include "numlib/distances.h"
#include "numlib/indexdist.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace dbscantree_test {

namespace dbscan = multivariate::dbscan;

// One data set under test. Rows and columns count from 1, so x is allocated as m + 1 by n + 1, and
// the loops that fill it leave row 0 and column 0 alone.
struct Points {
    std::string name;
    TarrayDD x;
    int m = 0, n = 0;
};

Points faithful()
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("univariate/faithful.csv"));
    Points p{"faithful", {}, static_cast<int>(t.rows.size()), 2};
    p.x = TarrayDD(p.m + 1, 3);
    // The table read from the file counts from 0 and x from 1, hence the shift by one in both
    // indices.
    for (int i = 1; i <= p.m; ++i)
        for (int k = 1; k <= 2; ++k)
            p.x[i][k] = t.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(k - 1)];
    return p;
}

// Normal clusters (continuous), or rounded to a coarse grid: many equal
// distances, duplicate rows, and distances exactly equal to epsilon.
Points random(const std::string& name, int m, int n, bool grid, unsigned seed)
{
    // A fixed seed repeats the same points on each run with a given standard library. Another
    // library may draw other normals, which does no harm because both sides of each comparison use
    // the same points.
    std::mt19937_64 gen(seed);
    std::normal_distribution<double> normal;
    Points p{name, TarrayDD(m + 1, n + 1), m, n};
    for (int i = 1; i <= m; ++i)
        for (int k = 1; k <= n; ++k) {
            // Row i is centred on 0, 3, 6 or 9 in every column according to i % 4, so neighbouring
            // rows belong to different clusters.
            const double v = 3.0 * (i % 4) + normal(gen);
            // Rounds to steps of 0.5: 3.3 becomes 6.6, then 7, then 3.5.
            p.x[i][k] = grid ? std::round(2.0 * v) / 2.0 : v;
        }
    return p;
}

TEST(DbscanTreeTest, TreeEqualsMatrix)
{
    const std::vector<Points> sets = {faithful(),
                                      random("normal 2-D", 700, 2, false, 3),
                                      random("grid 2-D", 600, 2, true, 5),
                                      random("grid 1-D", 300, 1, true, 7),
                                      random("normal 5-D", 400, 5, false, 11),
                                      random("grid 3-D", 400, 3, true, 13)};
    for (const Points& p : sets)
        for (const int index : {numlib::kEuclidean, numlib::kManhattan}) {
            const bool manhattan = index == numlib::kManhattan;
            // Stops the test if the coordinate route refuses the data, since the comparisons below
            // would then prove nothing.
            ASSERT_TRUE(dbscan::coordinatesApply(p.x, p.m, p.n, index));
            TarrayDD c;
            int err = 0;
            numlib::distbyindex(index, p.x, c, p.m, p.n, err, false, {});
            ASSERT_EQ(err, 0);
            EXPECT_EQ(dbscan::maxdistCoordinates(p.x, p.m, p.n, manhattan), dbscan::maxdist(c, p.m)) << p.name;
            // With 0 only coincident rows are neighbours; 0.5 to 4 are multiples of the grid step,
            // so grid distances can land exactly on the limit; 1e6 puts all generated rows within
            // reach of each other.
            for (const double eps : {0.0, 0.5, 1.0, 1.5, 2.0, 4.0, 1e6})
                for (const int minPts : {3, 5, 12}) {
                    const std::string what = p.name + (manhattan ? " Manhattan" : " Euclidean") + " eps " +
                                             std::to_string(eps) + " MinPts " + std::to_string(minPts);
                    const dbscan::Result a = dbscan::compute(c, p.m, eps, minPts);
                    const dbscan::Result b = dbscan::computeCoordinates(p.x, p.m, p.n, manhattan, eps, minPts);
                    EXPECT_EQ(b.labels, a.labels) << what;
                    EXPECT_EQ(b.clusters, a.clusters) << what;
                    EXPECT_EQ(b.noise, a.noise) << what;
                    EXPECT_EQ(b.kdist, a.kdist) << what;
                }
        }
}

TEST(DbscanTreeTest, MatrixKeptWhereTheTreeDoesNotApply)
{
    // This set has no gaps, so the first two refusals depend on the index alone.
    Points p = random("grid", 20, 2, true, 17);
    EXPECT_FALSE(dbscan::coordinatesApply(p.x, p.m, p.n, numlib::kBrayCurtis));
    EXPECT_FALSE(dbscan::coordinatesApply(p.x, p.m, p.n, numlib::kGower));
    p.x[4][2] = MISSING; // Euclidean with gaps scales by the common columns
    EXPECT_FALSE(dbscan::coordinatesApply(p.x, p.m, p.n, numlib::kEuclidean));
    // One row: no pair, as the matrix routine says.
    TarrayDD one(2, 3);
    TarrayDD c(2, 2);
    EXPECT_EQ(dbscan::maxdistCoordinates(one, 1, 2, false), dbscan::maxdist(c, 1));
    const dbscan::Result r = dbscan::computeCoordinates(one, 1, 2, false, 1.0, 3);
    // Element 0 is the unused slot. The single row cannot gather 3 points, so it gets -1.
    EXPECT_EQ(r.labels, (TarrayI{0, -1}));
    EXPECT_EQ(r.kdist, (TarrayE{0.0, 0.0}));
}

} // namespace dbscantree_test
