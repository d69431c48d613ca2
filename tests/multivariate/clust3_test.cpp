// Density-based clustering against dbscan on faithful, the k-nearest
// neighbour classifier against class::knn and knn.cv, naive Bayes against
// e1071 on iris; the proposals, border rows, the four checks, the weightings
// on a small hand-worked fixture, a constant column and a missing cell.

#include "common/tolerance.h"

#include "multivariate/dbscan.h"
#include "multivariate/knn.h"
#include "multivariate/naivebayes.h"
#include "multivariate/similarity.h"
#include "numlib/distances.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace clust3_test {

namespace dbscan = multivariate::dbscan;
namespace classifiers = multivariate::classifiers;

// Fills both triangles and the diagonal of a matrix indexed from 1, so row 0 and column 0 stay
// unused. It has no test for MISSING, so it is meant for complete data such as the tables passed
// to it here.
TarrayDD euclid(const TarrayDD& x, int n, int d)
{
    TarrayDD c(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            double s = 0;
            for (int k = 1; k <= d; ++k)
                s += (x[i][k] - x[j][k]) * (x[i][k] - x[j][k]);
            c[i][j] = std::sqrt(s);
        }
    return c;
}

TEST(Clust3Test, DbscanAgainstR)
{
    // The reader's rows and columns count from 0, the matrix's from 1, hence the shift by one in
    // both subscripts below.
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("univariate/faithful.csv"));
    const int m = static_cast<int>(t.rows.size());
    TarrayDD x(m + 1, 3);
    for (int i = 1; i <= m; ++i)
        for (int k = 1; k <= 2; ++k)
            x[i][k] = t.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(k - 1)];
    const TarrayDD c = euclid(x, m, 2);
    // Keyed by epsilon, MinPts, kind and row: kind 1 holds R's label, kind 2 its k-distance. Using
    // a double in the key works because 2, 1, 3, 5 and 0.5 are exact in binary, so the literals
    // below match the values read from the file.
    std::map<std::tuple<double, int, int, int>, double> ref;
    for (const auto& r : testutil::readRefTable(testutil::dataPath("multivariate/dbscan_faithful_r.csv")).rows)
        ref[{r[0], int(r[1]), int(r[2]), int(r[3])}] = r[4];
    for (const auto& [eps, minPts] : std::vector<std::pair<double, int>>{{2, 5}, {1, 3}, {3, 10}, {5, 20}, {0.5, 4}}) {
        const dbscan::Result r = dbscan::compute(c, m, eps, minPts);
        int noise = 0, clusters = 0;
        for (int i = 1; i <= m; ++i) {
            const int theirs = static_cast<int>(ref.at({eps, minPts, 1, i}));
            EXPECT_EQ(r.labels[static_cast<std::size_t>(i)], theirs) << eps << "/" << minPts << " row " << i;
            // R's counts are derived from its labels: -1 marks noise, and the largest label is the
            // number of clusters. Starting from 0 keeps the count at 0 when every row is noise.
            noise += theirs == -1 ? 1 : 0;
            clusters = std::max(clusters, theirs);
        }
        EXPECT_EQ(r.noise, noise);
        EXPECT_EQ(r.clusters, clusters);
        // Collects the differences over all rows and fails once, where a check per row would print
        // up to 272 messages for each setting.
        testutil::WorstRow worst("k-distances", 1e-13);
        for (int i = 1; i <= m; ++i)
            worst.addAbs(std::to_string(i), r.kdist[static_cast<std::size_t>(i)], ref.at({eps, minPts, 2, i}));
        EXPECT_TRUE(worst.check());
        // Fixed numbers for one setting, independent of the reference table. The window test
        // expects the same 3 clusters and 5 noise rows.
        if (eps == 2) {
            EXPECT_EQ(r.clusters, 3);
            EXPECT_EQ(r.noise, 5);
        }
    }
}

TEST(Clust3Test, DbscanProposalsAndBorderRows)
{
    // The three values fit the smaller of 2 n and m div 4, with a floor of 3. For 10 rows and 3
    // columns that is min(6, 2) = 2, raised to 3; for 400 and 60 it is min(120, 100) = 100; for 2
    // and 1 it is min(2, 0) = 0, raised to 3.
    EXPECT_EQ(dbscan::proposeMinPts(10, 3), 3);
    EXPECT_EQ(dbscan::proposeMinPts(400, 60), 100);
    EXPECT_EQ(dbscan::proposeMinPts(2, 1), 3);
    // Row 1 is visited first and is noise; rows 2..4 form a core later and reach it.
    TarrayDD x(5, 2);
    // With epsilon 1 and MinPts 3, row 1 has only itself and row 2 in reach and is no core. Row 2
    // has rows 1, 2 and 3, which is enough only if a row counts itself and a distance equal to
    // epsilon counts as within.
    const double at[] = {0, 1, 2, 3};
    for (int i = 1; i <= 4; ++i)
        x[i][1] = at[i - 1];
    TarrayDD c = euclid(x, 4, 1);
    const dbscan::Result r = dbscan::compute(c, 4, 1.0, 3);
    // Slot 0 of the labels is unused and stays 0. Row 1 must have changed from noise to cluster 1,
    // and the noise count must have gone down with it.
    EXPECT_EQ(r.labels, (TarrayI{0, 1, 1, 1, 1}));
    EXPECT_EQ(r.noise, 0);
    EXPECT_EQ(dbscan::maxdist(c, 4), 3);
    // Nothing within epsilon: every row noise.
    const dbscan::Result none = dbscan::compute(c, 4, 0.5, 3);
    // At epsilon 0.5 each row has only itself in reach, one of the three it needs.
    EXPECT_EQ(none.clusters, 0);
    EXPECT_EQ(none.noise, 4);
}

// Measurements and group codes share the row index from 1 to 150. Group 0 marks a row whose
// species is to be predicted.
struct Iris {
    TarrayDD x;
    TarrayI group;
};

// The measurements come from the reference table, so R and the code under test work on identical
// numbers. They lie there column by column under key (0, 0, position): row 10 of column 3 is
// position 2 * 150 + 10 = 310.
Iris jitteredIris(const std::map<std::tuple<int, int, int>, double>& data)
{
    Iris s;
    s.x.setlength(151, 5);
    for (int k = 1; k <= 4; ++k)
        for (int i = 1; i <= 150; ++i)
            s.x[i][k] = data.at({0, 0, (k - 1) * 150 + i});
    s.group.assign(151, 0);
    // Species come in blocks of 50: row 51 gives 1 + 50 / 50 = 2. Every tenth row is unknown,
    // which leaves 45 training rows in each group and 15 rows to classify.
    for (int i = 1; i <= 150; ++i)
        s.group[static_cast<std::size_t>(i)] = i % 10 == 0 ? 0 : 1 + (i - 1) / 50;
    return s;
}

TEST(Clust3Test, KnnAgainstR)
{
    // One table serves three purposes by its key: (0, 0, position) is a measurement, (K, 1, row)
    // the predicted label and (K, 2, 1) the percentage.
    std::map<std::tuple<int, int, int>, double> data;
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("multivariate/knn_iris_r.csv"));
    for (const auto& r : t.rows)
        data[{int(r[0]), int(r[1]), int(r[2])}] = r[3];
    const Iris s = jitteredIris(data);
    const TarrayDD c = euclid(s.x, 150, 4);
    for (const int K : {1, 3, 5}) {
        const auto r = classifiers::knn::compute(c, 150, s.group, 3, K, classifiers::knn::Weighting::None);
        ASSERT_EQ(r.error, "");
        // The loop below visits only the rows that were predicted, so without this count an empty
        // result would pass.
        ASSERT_EQ(r.predicted.size(), 15u);
        for (const auto& [row, label] : r.predicted)
            EXPECT_EQ(label, data.at({K, 1, row})) << "K " << K << " row " << row;
        EXPECT_TRUE(testutil::nearRel(r.percent, data.at({K, 2, 1}), 1e-13)) << K;
    }
}

TEST(Clust3Test, KnnRowByRowEqualsTheMatrix)
{
    // 403 rows on a coarse grid (many equal distances, so the tie rule
    // decides), a few cells missing, 4 groups and unknown rows: the labels
    // and the percentage made row by row equal those from the whole matrix.
    const int n = 403, d = 3;
    // Coordinates run from 0 to 5 in three columns, at most 216 different points for 403 rows, so
    // exact duplicates are certain as well as equal distances.
    TarrayDD x(n + 1, d + 1);
    TarrayI group(n + 1, 0);
    // A small generator of its own keeps the data identical on every platform. Unsigned 32-bit
    // arithmetic wraps by definition, and the shift drops the low bits, which repeat with short
    // periods when the modulus is a power of two.
    std::uint32_t state = 12345;
    const auto next = [&state] { return (state = state * 1664525u + 1013904223u) >> 16; };
    for (int i = 1; i <= n; ++i) {
        for (int k = 1; k <= d; ++k)
            x[i][k] = static_cast<double>(next() % 6);
        // Every seventh row is unknown, 57 in all. Such a row draws no number for its group, so
        // changing the condition shifts all the data that follow.
        group[static_cast<std::size_t>(i)] = i % 7 == 0 ? 0 : 1 + static_cast<std::int32_t>(next() % 4);
    }
    // Rows 17 and 250 both have a known group, so the gaps touch the training rows and not only
    // the rows to classify.
    x[17][2] = MISSING;
    x[250][1] = MISSING;
    TarrayDD c;
    int err = 0;
    numlib::euclideandist(x, c, n, d, err);
    ASSERT_EQ(err, 0);
    // Makes one row of distances on request instead of holding the whole matrix. The callback
    // below passes on its success flag.
    const numlib::EuclideanRows rows(x, n, d);
    using W = classifiers::knn::Weighting;
    for (const W w : {W::None, W::Inverse, W::Dudani, W::Gou})
        for (const int K : {1, 4, 9}) {
            const auto whole = classifiers::knn::compute(c, n, group, 4, K, w);
            const auto byRow = classifiers::knn::compute(
                [&rows](std::int32_t i, double* row) { return rows.row(i, row); }, n, group, 4, K, w);
            // An assertion, because the next lines dereference the optional.
            ASSERT_TRUE(byRow.has_value());
            EXPECT_EQ(byRow->predicted, whole.predicted) << K;
            // Compared exactly: both ways must add up the same numbers in the same order, so a
            // tolerance would hide a difference.
            EXPECT_EQ(byRow->percent, whole.percent) << K;
        }
    // A row that cannot be made gives no result.
    const auto failed =
        classifiers::knn::compute([](std::int32_t i, double*) { return i != 300; }, n, group, 4, 3, W::None);
    // The callback reports failure at row 300 only and never writes its buffer. Nothing but the
    // absence of a result may be tested here.
    EXPECT_FALSE(failed.has_value());
}

TEST(Clust3Test, KnnWeightingsTiesAndChecks)
{
    // Training rows at 0, 1, 3 (groups 1, 2, 2) and 10 (group 1); row 5 unknown at 0.2.
    TarrayDD x(6, 2);
    // From row 5 the distances are 0.2, 0.8, 2.8 and 9.8, so row 4 is never among the first three.
    // With inverse weights group 1 scores 5 and group 2 only 1.25 + 0.357 = 1.607.
    const double at[] = {0, 1, 3, 10, 0.2};
    for (int i = 1; i <= 5; ++i)
        x[i][1] = at[i - 1];
    const TarrayDD c = euclid(x, 5, 1);
    // The leading 0 is the unused slot, the last one marks row 5 as unknown.
    const TarrayI group{0, 1, 2, 2, 1, 0};
    using W = classifiers::knn::Weighting;
    // K = 3 from 0.2: distances 0.2 (1), 0.8 (2), 2.8 (2). None: 2 votes for group 2.
    EXPECT_EQ(classifiers::knn::classify(c, 5, group, 2, 5, 3, W::None), 2);
    // Dudani: weights 1, (2.8 - 0.8) / 2.6 = 0.769, 0: group 1 wins.
    EXPECT_EQ(classifiers::knn::classify(c, 5, group, 2, 5, 3, W::Dudani), 1);
    // Gou: 1, 0.769 x 3.0 / 3.6 = 0.641, 0: group 1.
    EXPECT_EQ(classifiers::knn::classify(c, 5, group, 2, 5, 3, W::Gou), 1);
    // Inverse: 1 / 0.2 against 1 / 0.8 + 1 / 2.8: group 1.
    EXPECT_EQ(classifiers::knn::classify(c, 5, group, 2, 5, 3, W::Inverse), 1);
    // K = 2, None: one vote each, the tie goes to the first label.
    EXPECT_EQ(classifiers::knn::classify(c, 5, group, 2, 5, 2, W::None), 1);

    // Each case expects the message of the first check it fails. The first has only two training
    // rows as well, so its text also proves that the row count is tested earlier. The third has
    // its only 0 in slot 0, which must not count as an unknown row. The last two fix the limit for
    // training rows: two are refused, three pass.
    const struct {
        int m, labels;
        TarrayI group;
        const char* message;
    } checks[] = {{3, 2, {0, 1, 2, 0}, "Must have at least 4 rows"},
                  {5, 1, {0, 1, 1, 1, 0, 0}, "Must have at least two groups, and unknowns"},
                  {5, 2, {0, 1, 2, 1, 2, 1}, "No rows with missing group (\"?\") to classify"},
                  {5, 2, {0, 1, 2, 0, 0, 0}, "Too few rows in training set"},
                  {5, 2, {0, 1, 2, 1, 0, 0}, ""}};
    for (const auto& k : checks)
        EXPECT_EQ(classifiers::check(k.m, k.labels, k.group), k.message);
}

TEST(Clust3Test, NaiveBayesAgainstRAndEdgeCases)
{
    // The first four columns are the measurements and the fifth holds the species as a code from 1
    // to 3, which is used directly as an index into the names below.
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("univariate/iris.csv"));
    TarrayDD x(151, 5);
    TarrayI group(151, 0);
    for (int i = 1; i <= 150; ++i) {
        for (int k = 1; k <= 4; ++k)
            x[i][k] = t.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(k - 1)];
        group[static_cast<std::size_t>(i)] =
            i % 10 == 0 ? 0 : static_cast<int>(t.rows[static_cast<std::size_t>(i - 1)][4]);
    }
    // Key (1, row) holds R's label for a row, key (2, 1) its percentage.
    std::map<std::pair<int, int>, double> ref;
    for (const auto& r : testutil::readRefTable(testutil::dataPath("multivariate/naivebayes_iris_r.csv")).rows)
        ref[{int(r[0]), int(r[1])}] = r[2];
    const StringList names{"setosa", "versicolor", "virginica"}, cols{"a", "b", "c", "d"};
    const auto r = classifiers::naivebayes::compute(x, 150, 4, group, 3, names, cols);
    ASSERT_EQ(r.error, "");
    for (const auto& [row, label] : r.predicted)
        EXPECT_EQ(label, ref.at({1, row})) << row;
    EXPECT_TRUE(testutil::nearRel(r.percent, ref.at({2, 1}), 1e-13));

    // A missing cell changes only its own terms: the same predictions here.
    TarrayDD holed = x;
    // The two cells test different steps. Row 20 is one to classify, so its score loses a term;
    // row 33 is a training row of setosa, so a mean and a variance are taken over fewer values.
    holed[20][3] = MISSING;
    holed[33][1] = MISSING;
    EXPECT_EQ(classifiers::naivebayes::compute(holed, 150, 4, group, 3, names, cols).predicted, r.predicted);

    // A column constant within a group.
    TarrayDD flat = x;
    // Rows 51 to 100 are group 2, and column 2 is named "b". A variance of 0 would divide by zero
    // in the density, so the run has to stop and name both the group and the column.
    for (int i = 51; i <= 100; ++i)
        flat[i][2] = 2.5;
    EXPECT_EQ(classifiers::naivebayes::compute(flat, 150, 4, group, 3, names, cols).error,
              "Group versicolor has no variance in column b");
}

// 300 columns: every product of densities underflows, the log scores still
// rank the groups as R's naiveBayes does.
TEST(Clust3Test, NaiveBayesUnderflowAgainstR)
{
    // Each row holds the group code, 300 values and, in column 301, the label R predicts.
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("multivariate/naivebayes_underflow_r.csv"));
    const int m = static_cast<int>(t.rows.size()), n = 300;
    ASSERT_EQ(m, 50);
    TarrayDD x(m + 1, n + 1);
    TarrayI group(static_cast<std::size_t>(m) + 1, 0);
    for (int i = 1; i <= m; ++i) {
        const auto& row = t.rows[static_cast<std::size_t>(i - 1)];
        group[static_cast<std::size_t>(i)] = static_cast<int>(row[0]);
        for (int j = 1; j <= n; ++j)
            x[i][j] = row[static_cast<std::size_t>(j)];
    }
    // The plain product for row 41 against group 1 is 0.
    double product = 1;
    // Works out the densities of group 1 by hand from rows 1 to 20: mean, variance with divisor
    // 19, then the normal density of row 41's value. The product over 300 columns falls below the
    // smallest double.
    for (int j = 1; j <= n; ++j) {
        double s = 0, ss = 0;
        for (int i = 1; i <= 20; ++i)
            s += x[i][j];
        const double mu = s / 20;
        for (int i = 1; i <= 20; ++i)
            ss += (x[i][j] - mu) * (x[i][j] - mu);
        const double v = ss / 19;
        product *= std::exp(-(x[41][j] - mu) * (x[41][j] - mu) / (2 * v)) / std::sqrt(2 * M_PI * v);
    }
    // Guards the fixture itself: if the product were above 0, the test would not show that scores
    // in logarithms are needed.
    EXPECT_EQ(product, 0);
    StringList cols;
    for (int j = 1; j <= n; ++j)
        cols.push_back("c" + std::to_string(j));
    const auto r = classifiers::naivebayes::compute(x, m, n, group, 2, {"1", "2"}, cols);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.predicted.size(), 10u);
    // Rows count from 1 and the table from 0, so row 41 is looked up at index 40.
    for (const auto& [row, label] : r.predicted)
        EXPECT_EQ(label, static_cast<int>(t.rows[static_cast<std::size_t>(row - 1)][301])) << row;
}

} // namespace clust3_test

namespace clust3_similarity_test {

// The similarity window's matrix of every entry against the distances of R
// committed for the library (tests/reference/numlib_distances.R), in the
// entry's natural form: 1 - d for the similarities, d for the distances.
TEST(Clust3Similarity, EveryEntryInItsNaturalForm)
{
    namespace similarity = multivariate::similarity;
    // Ties an entry number of the window's list to a data table and to the column of R's distances
    // for it. A cols of 0 means every column of the data table.
    struct Entry {
        int entry;
        const char* data;
        int cols;
        const char* column;
    };
    // The entry numbers have gaps, 8 and 16 among them, so a position in this array is not an
    // entry number.
    const Entry entries[] = {
        {0, "iris", 4, "euclidean"},
        {1, "airquality", 4, "gower"},
        {2, "dune", 30, "chord"},
        {3, "iris", 4, "manhattan"},
        {4, "dune", 30, "braycurtis"},
        {5, "iris", 4, "cosine"},
        {6, "dune", 30, "morisita"},
        {7, "dune", 30, "horn"},
        {9, "airquality", 4, "correlation"},
        {10, "iris", 4, "rho"},
        {11, "dune", 30, "dice"},
        {12, "dune", 30, "jaccard"},
        {13, "dune", 30, "ochiai"},
        {14, "dune", 30, "kulczynski"},
        {15, "dune", 30, "simpson"},
        {17, "woodmouse", 0, "hamming"},
        {18, "woodmouse", 0, "jukescantor"},
        {19, "woodmouse", 0, "kimura"},
        {20, "woodmouse", 0, "tajimanei"},
        {21, "woodmouse", 0, "tamura"},
        {22, "quakes", 2, "geodist"},
    };
    for (const Entry& e : entries) {
        const auto data =
            testutil::readRefTable(testutil::dataPath(std::string("numlib/distances_data_") + e.data + ".csv"));
        const auto ref =
            testutil::readRefTable(testutil::dataPath(std::string("numlib/distances_") + e.data + "_r.csv"));
        const int n = static_cast<int>(data.rows.size());
        const int m = e.cols > 0 ? e.cols : static_cast<int>(data.columns.size());
        TarrayDD x(n + 1, m + 1);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= m; ++j) {
                const double v = data.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
                // The reader yields NaN for an empty cell, while the library marks one with
                // MISSING.
                x[i][j] = std::isnan(v) ? MISSING : v;
            }
        // When the name is not found this is the number of columns, one past the end. The
        // assertion below catches that before r[col] is read.
        const auto col =
            static_cast<std::size_t>(std::find(ref.columns.begin(), ref.columns.end(), e.column) - ref.columns.begin());
        ASSERT_LT(col, ref.columns.size()) << e.column;
        TarrayDD got;
        ASSERT_TRUE(similarity::matrix(e.entry, x, n, m, {}, got)) << e.column;
        const bool sim = similarity::isSimilarity(e.entry);
        const bool geo = e.entry == similarity::kGeographical;
        // Geographical distances are compared relatively to 1e-6, all others absolutely to 1e-9.
        testutil::WorstRow worst(e.column, geo ? 1e-6 : 1e-9);
        for (const auto& r : ref.rows) {
            // R's value is NaN where the distance is undefined, and such a pair is skipped.
            const double d = r[col];
            if (std::isnan(d))
                continue;
            // The table holds distances throughout, so for a similarity entry a stored 0.25 means
            // that 0.75 is expected.
            const double want = sim ? 1 - d : d;
            const std::string at = std::to_string(int(r[0])) + "," + std::to_string(int(r[1]));
            if (geo)
                worst.addRel(at, got[int(r[0])][int(r[1])], want, 1);
            else
                worst.addAbs(at, got[int(r[0])][int(r[1])], want);
        }
        EXPECT_TRUE(worst.check()) << e.column;
    }
}

} // namespace clust3_similarity_test
