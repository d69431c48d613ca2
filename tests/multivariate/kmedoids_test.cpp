// Partitioning around medoids against cluster::pam: USArrests with three
// clusters (medoids, clustering up to relabelling, total deviation) and
// ruspini with two to five; one cluster and as many clusters as rows.

#include "common/tolerance.h"

#include "multivariate/kmedoids.h"
#include "multivariate/silhouette.h"
#include "numlib/reportwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace kmedoids_test {

namespace kmedoids = multivariate::kmedoids;

using Ref = std::map<std::tuple<int, int, int, int>, double>;

// Results are keyed by data set, number of clusters, kind and index. Kind 1 holds medoid rows, 2
// each row's cluster, 3 the deviation per row, 4 the silhouette widths. Thus {1, 3, 2, 7} is the
// cluster of row 7 of USArrests under three clusters.
const Ref& reference()
{
    // A static local, so the CSV is read once, on the first call, and the tests share the map.
    static const Ref ref = [] {
        Ref r;
        for (const auto& row : testutil::readRefTable(testutil::dataPath("multivariate/kmedoids_r.csv")).rows)
            r[{int(row[0]), int(row[1]), int(row[2]), int(row[3])}] = row[4];
        return r;
    }();
    return ref;
}

// Euclidean distances of the rows of x (n x d, 0-based lists).
TarrayDD euclid(const std::vector<std::vector<double>>& x)
{
    const int n = static_cast<int>(x.size());
    // One extra row and column, because pam counts rows from 1 while the lists in x start at 0.
    // Index 0 stays unused.
    TarrayDD c(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            double s = 0;
            for (std::size_t k = 0; k < x[0].size(); ++k) {
                const double v = x[static_cast<std::size_t>(i - 1)][k] - x[static_cast<std::size_t>(j - 1)][k];
                s += v * v;
            }
            c[i][j] = std::sqrt(s);
        }
    return c;
}

std::vector<std::vector<double>> usarrests()
{
    std::vector<std::vector<double>> x;
    for (const auto& r : testutil::readRefTable(testutil::dataPath("multivariate/usarrests.csv")).rows)
        x.push_back({r[0], r[1], r[2], r[3]});
    return x;
}

// The coordinates come from the reference table itself, under cluster count 0: kind 0 is the first
// coordinate and kind 9 the second. A missing entry makes at() throw.
std::vector<std::vector<double>> ruspini()
{
    std::vector<std::vector<double>> x;
    for (int i = 1; i <= 75; ++i)
        x.push_back({reference().at({2, 0, 0, i}), reference().at({2, 0, 9, i})});
    return x;
}

TEST(KmedoidsTest, AgainstPam)
{
    const struct {
        int set, k;
        std::vector<std::vector<double>> x;
    } cases[] = {{1, 3, usarrests()}, {2, 2, ruspini()}, {2, 3, ruspini()}, {2, 4, ruspini()}, {2, 5, ruspini()}};
    for (const auto& c : cases) {
        const int m = static_cast<int>(c.x.size());
        const kmedoids::Result r = kmedoids::pam(euclid(c.x), m, c.k);
        std::set<int> ours, theirs;
        // Our slot of each of R's clusters, through the medoids.
        std::map<int, int> slotOf;
        // Medoids are compared as sets, since the order of the slots may differ from R's.
        for (int s = 1; s <= c.k; ++s) {
            ours.insert(r.mm[static_cast<std::size_t>(s)]);
            theirs.insert(static_cast<int>(reference().at({c.set, c.k, 1, s})));
        }
        EXPECT_EQ(ours, theirs) << "set " << c.set << ", " << c.k << " clusters";
        for (int i = 1; i <= m; ++i) {
            const int theirCluster = static_cast<int>(reference().at({c.set, c.k, 2, i}));
            // emplace leaves an existing entry alone, so the first row met in each of R's clusters
            // fixes our slot for it. If row 1 is in their cluster 1 and our slot 3, each later row
            // of their cluster 1 must be in slot 3 too.
            const auto it = slotOf.emplace(theirCluster, r.clustering[static_cast<std::size_t>(i)]).first;
            EXPECT_EQ(it->second, r.clustering[static_cast<std::size_t>(i)]) << "row " << i;
        }
        // The reference is a mean over the rows and totdev a sum, hence the factor m.
        EXPECT_TRUE(testutil::nearRel(r.totdev, m * reference().at({c.set, c.k, 3, 1}), 1e-12));
        if (c.set == 1) {
            EXPECT_EQ(numlib::num(r.totdev, 5), "1465.5");
        }
    }
}

// The silhouettes of pam's partitions equal cluster::silhouette.
TEST(KmedoidsTest, SilhouettesOfPamPartitions)
{
    std::vector<std::vector<double>> iris;
    for (const auto& r : testutil::readRefTable(testutil::dataPath("univariate/iris.csv")).rows)
        iris.push_back({r[0], r[1], r[2], r[3]});
    const struct {
        int set, k;
        std::vector<std::vector<double>> x;
    } cases[] = {{1, 3, usarrests()}, {2, 4, ruspini()}, {3, 3, iris}};
    for (const auto& c : cases) {
        const int m = static_cast<int>(c.x.size());
        const TarrayDD d = euclid(c.x);
        const kmedoids::Result r = kmedoids::pam(d, m, c.k);
        // The distances are passed as a function of two row numbers counted from 1, matching the
        // layout euclid builds.
        const auto widths = multivariate::silhouette::compute(r.clustering, m, c.k,
                                                              [&d](std::int32_t i, std::int32_t j) { return d[i][j]; });
        for (int i = 1; i <= m; ++i)
            EXPECT_NEAR(widths.sil[static_cast<std::size_t>(i)], reference().at({c.set, c.k, 4, i}), 1e-12)
                << "set " << c.set << " row " << i;
    }
}

TEST(KmedoidsTest, OneClusterAndOnePerRow)
{
    const auto x = usarrests();
    const TarrayDD c = euclid(x);
    const kmedoids::Result one = kmedoids::pam(c, 50, 1);
    // With one cluster the best medoid is the row with the smallest sum of distances, found here
    // by trying all 50. The strict comparison keeps the lowest row on a tie.
    double best = 1e300;
    int row = 0;
    for (int i = 1; i <= 50; ++i) {
        double s = 0;
        for (int j = 1; j <= 50; ++j)
            s += c[j][i];
        if (s < best) {
            best = s;
            row = i;
        }
    }
    EXPECT_EQ(one.mm[1], row);
    // The first medoid chosen already minimises the total, so no swap can improve it.
    EXPECT_EQ(one.swaps, 0);
    EXPECT_TRUE(testutil::nearRel(one.totdev, best, 1e-13));
    const kmedoids::Result all = kmedoids::pam(c, 50, 50);
    // Exact equality holds because each row is its own medoid at distance sqrt(0).
    EXPECT_EQ(all.totdev, 0);
    std::vector<int> slots(all.clustering.begin() + 1, all.clustering.end());
    std::sort(slots.begin(), slots.end());
    // After sorting, unique returns the end only if no slot occurs twice, so the 50 rows have 50
    // different slots.
    EXPECT_EQ(std::unique(slots.begin(), slots.end()), slots.end());
}

} // namespace kmedoids_test
