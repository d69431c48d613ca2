// K-means and silhouettes against R: Lloyd's partition, WGSS and the labels
// on iris and USArrests from given rows, cluster::silhouette's widths, the
// rows seed 7 draws from the generator's recurrence; one cluster, a perfect
// partition, ties and the empty column.

#include "common/tolerance.h"

#include "multivariate/kmeans.h"
#include "multivariate/silhouette.h"
#include "numlib/reportwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace kmeans_test {

namespace kmeans = multivariate::kmeans;

struct Data {
    TarrayDD arr;
    int n = 0, d = 0;
};

Data load(const char* file, int columns)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath(file));
    Data x;
    x.n = static_cast<int>(t.rows.size());
    x.d = columns;
    x.arr.setlength(x.n + 1, x.d + 1);
    for (int i = 1; i <= x.n; ++i)
        for (int j = 1; j <= x.d; ++j)
            x.arr[i][j] = t.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return x;
}

using Ref = std::map<std::tuple<int, int, int>, double>;

const Ref& reference()
{
    static const Ref ref = [] {
        Ref r;
        for (const auto& row : testutil::readRefTable(testutil::dataPath("multivariate/kmeans_r.csv")).rows)
            r[{int(row[0]), int(row[1]), int(row[2])}] = row[3];
        return r;
    }();
    return ref;
}

multivariate::silhouette::Result silhouetteOf(const Data& x, const kmeans::Result& r, int nc)
{
    return multivariate::silhouette::compute(r.c, x.n, nc, [&x](int i, int j) {
        double s = 0;
        for (int k = 1; k <= x.d; ++k)
            s += (x.arr[i][k] - x.arr[j][k]) * (x.arr[i][k] - x.arr[j][k]);
        return std::sqrt(s);
    });
}

TEST(KmeansTest, LloydAndSilhouettesAgainstR)
{
    const struct {
        int set;
        Data x;
        std::vector<std::int32_t> start;
    } cases[] = {{1, load("univariate/iris.csv", 4), {0, 1, 51, 101}},
                 {2, load("multivariate/usarrests.csv", 4), {0, 1, 11, 21, 31}}};
    for (const auto& c : cases) {
        const int nc = static_cast<int>(c.start.size()) - 1;
        const kmeans::Result r = kmeans::lloyd(c.x.arr, c.x.n, c.x.d, c.start);
        for (int i = 1; i <= c.x.n; ++i)
            ASSERT_EQ(r.c[static_cast<std::size_t>(i)], reference().at({c.set, 1, i})) << c.set << " row " << i;
        EXPECT_TRUE(testutil::nearRel(r.wgss, reference().at({c.set, 2, 1}), 1e-12));
        EXPECT_TRUE(testutil::nearRel(r.totss, reference().at({c.set, 3, 1}), 1e-12));
        const auto s = silhouetteOf(c.x, r, nc);
        testutil::WorstRow worst("silhouette widths, set " + std::to_string(c.set), 1e-12);
        for (int i = 1; i <= c.x.n; ++i)
            worst.addAbs(std::to_string(i), s.sil[static_cast<std::size_t>(i)], reference().at({c.set, 4, i}));
        worst.addAbs("average", s.average, reference().at({c.set, 5, 1}));
        EXPECT_TRUE(worst.check());
        if (c.set == 1) {
            EXPECT_EQ(numlib::num(r.wgss, 5), "78.851");
            EXPECT_EQ(kmeans::ratioTexts(r, nc), std::make_pair(std::string("7.6412"), std::string("88.428")));
            EXPECT_EQ(numlib::num(s.average, 5), "0.55282");
        }
    }
}

TEST(KmeansTest, SeededInitialRows)
{
    const struct {
        int set;
        Data x;
        int nc;
    } cases[] = {{1, load("univariate/iris.csv", 4), 3}, {2, load("multivariate/usarrests.csv", 4), 4}};
    for (const auto& c : cases) {
        auto rowsFor = [&](std::uint32_t seed) {
            base::PlatformRandom rng;
            rng.setSeed(seed);
            rng.random(1000);
            return kmeans::initialRows(c.x.arr, c.x.n, c.x.d, c.nc, rng);
        };
        const std::vector<std::int32_t> seven = rowsFor(7);
        for (int l = 1; l <= c.nc; ++l)
            EXPECT_EQ(seven[static_cast<std::size_t>(l)], reference().at({c.set, 6, l})) << c.set << " centre " << l;
        EXPECT_NE(rowsFor(8), seven);
        EXPECT_EQ(rowsFor(7), seven);
    }
}

TEST(KmeansTest, EdgeCases)
{
    // One cluster: one pass, every row in it, "0"/"0", no silhouette.
    const Data iris = load("univariate/iris.csv", 4);
    const kmeans::Result one = kmeans::lloyd(iris.arr, iris.n, iris.d, {0, 17});
    EXPECT_EQ(one.passes, 1);
    for (int i = 1; i <= iris.n; ++i)
        EXPECT_EQ(one.c[static_cast<std::size_t>(i)], 1);
    EXPECT_EQ(kmeans::ratioTexts(one, 1), std::make_pair(std::string("0"), std::string("0")));
    EXPECT_TRUE(std::isnan(silhouetteOf(iris, one, 1).average));

    // Rows of two kinds with two clusters: "inf"/"100".
    Data two;
    two.n = 6;
    two.d = 2;
    two.arr.setlength(7, 3);
    for (int i = 1; i <= 6; ++i) {
        two.arr[i][1] = i % 2 ? 1.0 : 4.0;
        two.arr[i][2] = i % 2 ? 2.0 : -1.0;
    }
    const kmeans::Result perfect = kmeans::lloyd(two.arr, two.n, two.d, {0, 1, 2});
    EXPECT_EQ(perfect.wgss, 0);
    EXPECT_EQ(kmeans::ratioTexts(perfect, 2), std::make_pair(std::string("inf"), std::string("100")));

    // Equal squared distances go to the lower cluster: 1 lies between 0 and 2.
    Data line;
    line.n = 3;
    line.d = 1;
    line.arr.setlength(4, 2);
    line.arr[1][1] = 0;
    line.arr[2][1] = 2;
    line.arr[3][1] = 1;
    EXPECT_EQ(kmeans::lloyd(line.arr, line.n, line.d, {0, 1, 2}).c[3], 1);

    // Missing cells take their column's mean; a column without values is refused.
    TarrayDD m(4, 3);
    m[1][1] = 1;
    m[2][1] = MISSING;
    m[3][1] = 3;
    for (int i = 1; i <= 3; ++i)
        m[i][2] = MISSING;
    EXPECT_EQ(kmeans::fillMissing(m, 3, 2, {"a", "b"}), "No valid data in column b");
    EXPECT_EQ(kmeans::fillMissing(m, 3, 1, {"a"}), "");
    EXPECT_EQ(m[2][1], 2);
}

} // namespace kmeans_test
