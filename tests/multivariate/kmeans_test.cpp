// K-means and silhouettes against R: Lloyd's partition, WGSS and the labels
// on iris and USArrests from given rows, cluster::silhouette's widths, the
// rows seed 7 draws from the generator's recurrence, a row of zeros among
// the starts, an item alone in its cluster; one cluster, a perfect partition,
// ties and the empty column.

#include "common/tolerance.h"

#include "base/parallel.h"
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

// Checks the k-means and silhouette code in two ways: against reference values read from a table,
// and against plain loops written out here that must be matched exactly with 1 thread and with 8.
// Data tables are loaded into 1-based arrays, clustered from given or seeded starting rows, and
// the resulting labels are passed on to the silhouette computation. Small hand-made inputs cover
// ties, zeros, single-item and empty clusters, and missing cells. Tests that change the global
// thread count put it back at the end.
struct Data {
    // Row 0 and column 0 are unused; data sit in 1..n by 1..d.
    TarrayDD arr;
    int n = 0, d = 0;
};

// Keeps only the first given number of columns. For iris, 4 leaves out the species code in the
// fifth, which must not enter the distances.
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

// Maps (set, kind, index) to a value. Kinds as the tests use them: 1 cluster label, 2 within-group
// sum of squares, 3 total sum of squares, 4 silhouette width, 5 average width, 6 starting row.
// Lookups use at(), so an absent key throws instead of passing as 0.
const Ref& reference()
{
    // A function-local static, so the table is read once, at the first call, and shared by the
    // tests.
    static const Ref ref = [] {
        Ref r;
        for (const auto& row : testutil::readRefTable(testutil::dataPath("multivariate/kmeans_r.csv")).rows)
            r[{int(row[0]), int(row[1]), int(row[2])}] = row[3];
        return r;
    }();
    return ref;
}

// Takes the labels from a finished k-means run and works out each Euclidean distance on demand
// from the rows, so no distance matrix is built.
multivariate::silhouette::Result silhouetteOf(const Data& x, const kmeans::Result& r, int nc)
{
    return multivariate::silhouette::compute(r.c, x.n, nc, [&x](int i, int j) {
        double s = 0;
        for (int k = 1; k <= x.d; ++k)
            s += (x.arr[i][k] - x.arr[j][k]) * (x.arr[i][k] - x.arr[j][k]);
        // The root matters: silhouettes use plain distances here, while the clustering compares
        // squared ones.
        return std::sqrt(s);
    });
}

TEST(KmeansTest, LloydAndSilhouettesAgainstR)
{
    // Element 0 of each start list is a placeholder, as clusters count from 1: {0, 1, 51, 101}
    // starts three clusters, from rows 1, 51 and 101.
    const struct {
        int set;
        Data x;
        std::vector<std::int32_t> start;
    } cases[] = {{1, load("univariate/iris.csv", 4), {0, 1, 51, 101}},
                 {2, load("multivariate/usarrests.csv", 4), {0, 1, 11, 21, 31}}};
    for (const auto& c : cases) {
        const int nc = static_cast<int>(c.start.size()) - 1;
        const kmeans::Result r = kmeans::lloyd(c.x.arr, c.x.n, c.x.d, c.start);
        // The label numbers themselves must agree, not just the grouping; this holds because
        // cluster l starts from the l-th listed row. A mismatch ends the test, since the sums and
        // widths below depend on the partition.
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
            // The first text is between over within, the second between as a percentage of the
            // total. Iris has a total of about 681.37 and 78.851 within, so 602.52 between:
            // 602.52/78.851 = 7.6412 and 602.52/681.37 = 88.428%.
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
        // A fresh generator for each call makes the rows depend on the seed alone, which the
        // repeated call with seed 7 below relies on.
        auto rowsFor = [&](std::uint32_t seed) {
            base::PlatformRandom rng;
            rng.setSeed(seed);
            // This draw is thrown away, but it advances the generator; without it initialRows
            // would read the sequence one step earlier and miss the reference rows.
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

TEST(KmeansTest, RowOfZerosCanStartACluster)
{
    // Three distinct rows, the second at the origin, three clusters: every
    // seed draws each row once, as R's transcription of the draws does, and
    // no cluster ends empty.
    Data x{TarrayDD(4, 3), 3, 2};
    // Only rows 1 and 3 are assigned, (4, 1) and (1, 5); row 2 is left at the zeros the test is
    // about.
    x.arr[1][1] = 4;
    x.arr[1][2] = 1;
    x.arr[3][1] = 1;
    x.arr[3][2] = 5;
    for (int seed = 1; seed <= 20; ++seed) {
        base::PlatformRandom rng;
        rng.setSeed(static_cast<std::uint32_t>(seed));
        rng.random(1000);
        const std::vector<std::int32_t> rows = kmeans::initialRows(x.arr, x.n, x.d, 3, rng);
        // The reference holds three rows per seed, one after another: seed 1 has indices 1..3,
        // seed 2 has 4..6, and seed 20 ends at 60.
        for (int l = 1; l <= 3; ++l)
            EXPECT_EQ(rows[static_cast<std::size_t>(l)], reference().at({3, 6, (seed - 1) * 3 + l}))
                << "seed " << seed << " centre " << l;
        const kmeans::Result r = kmeans::lloyd(x.arr, x.n, x.d, rows);
        // Slot 0 would count rows left without a cluster, so it must stay 0.
        std::vector<int> sizes(4, 0);
        for (int i = 1; i <= 3; ++i)
            ++sizes[static_cast<std::size_t>(r.c[static_cast<std::size_t>(i)])];
        EXPECT_EQ(sizes, (std::vector<int>{0, 1, 1, 1})) << "seed " << seed;
        // Each row is its own centre, so the sum is exactly 0 and needs no tolerance.
        EXPECT_EQ(r.wgss, 0) << "seed " << seed;
    }
}

TEST(KmeansTest, ItemAloneInItsClusterHasWidthZero)
{
    // Points 0 1 2 | 10 11 | 20: the last is alone; cluster::silhouette gives
    // it 0 and keeps it in the mean.
    const double at[] = {0, 1, 2, 10, 11, 20};
    // Labels are 1-based with an unused slot 0, while the points are a plain 0-based array, hence
    // the i - 1 in the distance.
    const TarrayI c{0, 1, 1, 1, 2, 2, 3};
    const auto r = multivariate::silhouette::compute(
        c, 6, 3, [&at](std::int32_t i, std::int32_t j) { return std::fabs(at[i - 1] - at[j - 1]); });
    testutil::WorstRow worst("silhouette widths with a singleton", 1e-12);
    for (int i = 1; i <= 6; ++i)
        worst.addAbs(std::to_string(i), r.sil[static_cast<std::size_t>(i)], reference().at({4, 4, i}));
    worst.addAbs("average", r.average, reference().at({4, 5, 1}));
    EXPECT_TRUE(worst.check());
    EXPECT_EQ(r.sil[6], 0.0);
    // Point 0 has mean distance 1.5 to its own cluster and 10.5 to the nearest other, so its width
    // is 1 - 1.5/10.5 = 0.857. The six widths add up to 4.3532, and dividing by 6, the lone item
    // included, gives 0.72553.
    EXPECT_EQ(numlib::num(r.average, 5), "0.72553");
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
    // With no second cluster to compare with, the average is NaN rather than 0, so callers have to
    // test for it.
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
    // Rows 1 and 2 are one of each kind, so each centre already coincides with its members and
    // nothing is left within the groups.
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
    // Row 3 is at squared distance 1 from both centres and joins cluster 1. That centre then moves
    // to 0.5, so the next pass keeps the row there.
    EXPECT_EQ(kmeans::lloyd(line.arr, line.n, line.d, {0, 1, 2}).c[3], 1);

    // Missing cells take their column's mean; a column without values is refused.
    TarrayDD m(4, 3);
    m[1][1] = 1;
    m[2][1] = MISSING;
    m[3][1] = 3;
    for (int i = 1; i <= 3; ++i)
        m[i][2] = MISSING;
    // Column 2 is all missing, so there is no mean to fill in, and the message names the column by
    // its label.
    EXPECT_EQ(kmeans::fillMissing(m, 3, 2, {"a", "b"}), "No valid data in column b");
    EXPECT_EQ(kmeans::fillMissing(m, 3, 1, {"a"}), "");
    // The mean of the two present values, 1 and 3.
    EXPECT_EQ(m[2][1], 2);
}

// Lloyd's passes written plainly, one row after another.
kmeans::Result plainLloyd(const TarrayDD& arr, int n, int d, const std::vector<std::int32_t>& initial)
{
    const int nc = static_cast<int>(initial.size()) - 1;
    kmeans::Result r;
    r.c.assign(static_cast<std::size_t>(n) + 1, 0);
    TarrayDD z(nc + 1, d + 1);
    for (int l = 1; l <= nc; ++l)
        for (int j = 1; j <= d; ++j)
            z[l][j] = arr[initial[static_cast<std::size_t>(l)]][j];
    for (;;) {
        int changed = 0;
        for (int i = 1; i <= n; ++i) {
            // Larger than any squared distance in these tests, so the first centre is taken at
            // once.
            double best = 1e40;
            int which = 0;
            for (int b = 1; b <= nc; ++b) {
                double s = 0;
                for (int j = 1; j <= d; ++j)
                    s += (arr[i][j] - z[b][j]) * (arr[i][j] - z[b][j]);
                // Strictly less, so on a tie the lower cluster number stays.
                if (s < best) {
                    best = s;
                    which = b;
                }
            }
            // Labels start at 0, which is no cluster, so the first pass counts every row as
            // changed and cannot end the loop by itself when there are several clusters.
            changed += which != r.c[static_cast<std::size_t>(i)];
            r.c[static_cast<std::size_t>(i)] = which;
        }
        TarrayDD sums(nc + 1, d + 1);
        std::vector<int> count(static_cast<std::size_t>(nc) + 1, 0);
        for (int i = 1; i <= n; ++i) {
            const int b = r.c[static_cast<std::size_t>(i)];
            ++count[static_cast<std::size_t>(b)];
            for (int j = 1; j <= d; ++j)
                sums[b][j] += arr[i][j];
        }
        // A cluster that lost all its rows keeps its previous centre, which also avoids dividing
        // by zero.
        for (int b = 1; b <= nc; ++b)
            if (count[static_cast<std::size_t>(b)] > 0)
                for (int j = 1; j <= d; ++j)
                    z[b][j] = sums[b][j] / count[static_cast<std::size_t>(b)];
        // The last pass, which only confirms that nothing moves, is counted too. The pass numbers
        // are compared, so the place of this line matters.
        ++r.passes;
        if (changed == 0 || nc == 1 || r.passes >= kmeans::kMaxPasses)
            break;
    }
    // Only the labels and the pass count are worked out here; the sums of squares are not, and
    // must not be compared.
    return r;
}

TEST(KmeansTest, AssignmentOnAllCoresEqualsThePlainPasses)
{
    // More rows than one block; coarse values (ties between centres, equal
    // rows) and a real table; 1 thread and 8 give the plain partition.
    Data iris = load("univariate/iris.csv", 4);
    const int n = 9000, d = 3;
    TarrayDD grid(n + 1, d + 1);
    unsigned state = 11;
    // The recurrence relies on unsigned wrap-around and gives the same table on each run. Values
    // are whole numbers from 0 to 10, so equal rows and tied distances are frequent.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= d; ++j) {
            state = state * 1103515245u + 12345u;
            grid[i][j] = static_cast<double>((state >> 16) % 7) + (i % 3) * 2;
        }
    // A first centre at the origin: its distances are measured at the first pass.
    TarrayDD origin(15, 3);
    for (int i = 1; i <= 14; ++i)
        origin[i][1] = origin[i][2] = i % 2 == 1 ? (i - 7) % 3 + 7 : 3 * i;
    // Row 7 becomes the origin, and since starts are multiples of 7 it is the first centre of the
    // two-cluster case; row 14, at (42, 42), is the second.
    origin[7][1] = origin[7][2] = 0;
    struct Case {
        const TarrayDD* arr;
        int n, d, k;
    };
    // The thread count is global, so it is remembered here and restored after the loop.
    const int threads = base::parallelThreads();
    for (const Case& c :
         {Case{&iris.arr, iris.n, iris.d, 3}, Case{&grid, n, d, 6}, Case{&grid, n, d, 1}, Case{&origin, 14, 2, 2}}) {
        std::vector<std::int32_t> start(static_cast<std::size_t>(c.k) + 1);
        for (int l = 1; l <= c.k; ++l)
            start[static_cast<std::size_t>(l)] = 7 * l;
        const kmeans::Result plain = plainLloyd(*c.arr, c.n, c.d, start);
        for (const int th : {1, 8}) {
            base::setParallelThreads(th);
            const kmeans::Result r = kmeans::lloyd(*c.arr, c.n, c.d, start);
            EXPECT_EQ(r.c, plain.c) << c.n << " " << c.k << " threads " << th;
            EXPECT_EQ(r.passes, plain.passes) << c.n << " " << c.k << " threads " << th;
        }
    }
    base::setParallelThreads(threads);
}

TEST(KmeansTest, SilhouettesOnAllCoresEqualThePlainSumsAndCancel)
{
    // Tied coarse rows, a cluster of one and an empty cluster, more items than
    // a round of blocks: the widths and their mean as the plain loop gives them.
    const int n = 3000, nc = 5;
    TarrayI c(n + 1, 0);
    std::vector<double> x(n + 1);
    for (int i = 1; i <= n; ++i) {
        x[static_cast<std::size_t>(i)] = static_cast<double>((i * 37) % 11);
        // Item 1 is alone in cluster 4, the others spread over 1..3, and cluster 5 stays empty.
        c[static_cast<std::size_t>(i)] = i == 1 ? 4 : 1 + (i * 7) % 3;
    }
    // Values are whole numbers from 0 to 10, so sums of distances are exact in whatever order
    // blocks are added. This is what allows the widths to be compared for equality below.
    const auto dist = [&x](std::int32_t i, std::int32_t j) {
        return std::fabs(x[static_cast<std::size_t>(i)] - x[static_cast<std::size_t>(j)]);
    };
    std::vector<double> want(n + 1);
    double total = 0;
    int defined = 0;
    std::vector<int> size(nc + 1, 0);
    for (int i = 1; i <= n; ++i)
        ++size[static_cast<std::size_t>(c[static_cast<std::size_t>(i)])];
    for (int i = 1; i <= n; ++i) {
        std::vector<double> sum(nc + 1, 0.0);
        for (int j = 1; j <= n; ++j)
            if (j != i)
                sum[static_cast<std::size_t>(c[static_cast<std::size_t>(j)])] += dist(i, j);
        const int own = c[static_cast<std::size_t>(i)];
        // The item itself is not in the sum, so its own cluster is divided by its size less one;
        // the check avoids 0/0 for a single item.
        const double a = size[static_cast<std::size_t>(own)] > 1
                             ? sum[static_cast<std::size_t>(own)] / (size[static_cast<std::size_t>(own)] - 1)
                             : 0.0;
        double b = 1e300;
        // Empty clusters are skipped: their 0/0 is not a distance.
        for (int k = 1; k <= nc; ++k)
            if (k != own && size[static_cast<std::size_t>(k)] > 0)
                b = std::min(b, sum[static_cast<std::size_t>(k)] / size[static_cast<std::size_t>(k)]);
        // With a = 1 and b = 4 the width is 1 - 1/4 = 0.75; with a = 4 and b = 1 it is 1/4 - 1 =
        // -0.75; equal values give 0. The form of the expression affects rounding, and the results
        // are compared exactly.
        const double s = size[static_cast<std::size_t>(own)] == 1 ? 0.0 : b > a ? 1 - a / b : a > b ? b / a - 1 : 0.0;
        want[static_cast<std::size_t>(i)] = s;
        total += s;
        ++defined;
    }
    const int threads = base::parallelThreads();
    for (const int th : {1, 8}) {
        base::setParallelThreads(th);
        std::int64_t last = -1;
        const auto r = multivariate::silhouette::compute(c, n, nc, dist, [&last](std::int64_t done, std::int64_t) {
            last = done;
            return true;
        });
        // The last progress report must have reached the full number of items.
        EXPECT_EQ(last, n);
        for (int i = 1; i <= n; ++i)
            EXPECT_EQ(r.sil[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)]) << i << " threads " << th;
        EXPECT_EQ(r.average, total / defined) << th;
        // Cancel after the first report.
        int reports = 0;
        // The callback returns true at the first report and false at the second, which must raise
        // Cancelled. That needs at least two reports, so n cannot be made much smaller without
        // checking this.
        EXPECT_THROW(multivariate::silhouette::compute(
                         c, n, nc, dist, [&reports](std::int64_t, std::int64_t) { return ++reports < 2; }),
                     base::Cancelled);
    }
    base::setParallelThreads(threads);
}

} // namespace kmeans_test
