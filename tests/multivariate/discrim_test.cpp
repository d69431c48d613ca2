// Discriminant analysis of iris against MASS::lda (eigenvalues, coefficients,
// the classification and its leave-one-out version), the centroids, and the
// cases of ungrouped rows, ties, one-row groups, two groups and failures.

#include "base/messages.h"
#include "common/tolerance.h"
#include "multivariate/discrim.h"
#include "numlib/reportwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace discrim_test {

namespace discrim = multivariate::discrim;

discrim::Input iris()
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("univariate/iris.csv"));
    discrim::Input in;
    in.n = static_cast<int>(t.rows.size());
    in.mk = 4;
    in.ng = 3;
    in.B.setlength(in.n + 1, 5);
    in.groups.assign(static_cast<std::size_t>(in.n) + 1, 0);
    for (int i = 1; i <= in.n; ++i) {
        for (int j = 1; j <= 4; ++j)
            in.B[i][j] = t.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        in.groups[static_cast<std::size_t>(i)] = static_cast<int>(t.rows[static_cast<std::size_t>(i - 1)][4]);
    }
    in.colnames = {"Sepal.Length", "Sepal.Width", "Petal.Length", "Petal.Width"};
    return in;
}

discrim::Result run(const discrim::Input& in, base::RecordingSink* sink = nullptr)
{
    base::RecordingSink local;
    base::ScopedMessageSink scope(sink ? *sink : local);
    return discrim::compute(in);
}

std::map<std::tuple<int, int, int>, double> reference()
{
    std::map<std::tuple<int, int, int>, double> m;
    for (const auto& r : testutil::readRefTable(testutil::dataPath("multivariate/discrim_iris_r.csv")).rows)
        m[{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2])}] = r[3];
    return m;
}

TEST(DiscrimTest, IrisEqualsLda)
{
    const discrim::Input in = iris();
    const discrim::Result r = run(in);
    const auto ref = reference();
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.errtype, 0);
    EXPECT_EQ(r.S, 2);
    for (int k = 1; k <= 2; ++k)
        EXPECT_TRUE(testutil::nearRel(r.eig[static_cast<std::size_t>(k)], ref.at({1, k, 1}), 1e-9));
    EXPECT_EQ(numlib::num(r.percent[1], 4), "99.12");
    EXPECT_EQ(numlib::num(r.percent[2], 4), "0.8787");
    // Coefficients up to each axis's sign.
    testutil::WorstRow worst("coefficients", 1e-8);
    for (int k = 1; k <= 2; ++k) {
        const double sign = r.CV[1][k] * ref.at({2, 1, k}) < 0 ? -1 : 1;
        for (int j = 1; j <= 4; ++j)
            worst.addRel("CV " + std::to_string(j) + "," + std::to_string(k), sign * r.CV[j][k], ref.at({2, j, k}));
    }
    EXPECT_TRUE(worst.check());
    // The classification and the leave-one-out one equal lda's.
    int correct = 0;
    for (int i = 1; i <= in.n; ++i) {
        EXPECT_EQ(r.classified[static_cast<std::size_t>(i)], static_cast<int>(ref.at({3, i, 1}))) << "row " << i;
        EXPECT_EQ(r.jackknifed[static_cast<std::size_t>(i)], static_cast<int>(ref.at({4, i, 1}))) << "row " << i;
        correct += r.classified[static_cast<std::size_t>(i)] == in.groups[static_cast<std::size_t>(i)];
    }
    EXPECT_EQ(correct, 147);
    // Scores have unit pooled within-group variance on each axis.
    for (int k = 1; k <= 2; ++k) {
        double ss = 0;
        for (int i = 1; i <= in.n; ++i) {
            const int g = in.groups[static_cast<std::size_t>(i)];
            double mean = 0;
            for (int l = 1; l <= in.n; ++l)
                if (in.groups[static_cast<std::size_t>(l)] == g)
                    mean += r.CVscores[l][k] / 50;
            ss += (r.CVscores[i][k] - mean) * (r.CVscores[i][k] - mean);
        }
        EXPECT_TRUE(testutil::nearRel(ss / 147, 1.0, 1e-10));
    }
}

// Small data sets that show one rule each.
TEST(DiscrimTest, Cases)
{
    auto make = [](std::vector<std::vector<double>> rows, std::vector<int> groups, int ng) {
        discrim::Input in;
        in.n = static_cast<int>(rows.size());
        in.mk = static_cast<int>(rows[0].size());
        in.ng = ng;
        in.B.setlength(in.n + 1, in.mk + 1);
        in.groups.assign(static_cast<std::size_t>(in.n) + 1, 0);
        for (int i = 1; i <= in.n; ++i) {
            for (int j = 1; j <= in.mk; ++j)
                in.B[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
            in.groups[static_cast<std::size_t>(i)] = groups[static_cast<std::size_t>(i - 1)];
        }
        in.colnames = {"a", "b", "c"};
        return in;
    };
    const int U = MISSING_LABEL;

    // Two groups: one axis at 100 %, at least 10 bins over the scores' range.
    discrim::Result r =
        run(make({{1, 2}, {2, 1}, {3, 4}, {2, 2}, {6, 5}, {7, 7}, {8, 6}, {6, 8}}, {1, 1, 1, 1, 2, 2, 2, 2}, 2));
    EXPECT_EQ(r.S, 1);
    EXPECT_EQ(r.percent[1], 100.0);
    EXPECT_GE(r.numbins, 10);
    EXPECT_LT(r.startbin, r.endbin);

    // An ungrouped row is centred, scored and classified but jackknifed to
    // nothing and counted in no group.
    discrim::Input in =
        make({{1, 2}, {2, 1}, {3, 4}, {2, 2}, {6, 5}, {7, 7}, {8, 6}, {6, 8}, {7, 6}}, {1, 1, 1, 1, 2, 2, 2, 2, U}, 2);
    r = run(in);
    EXPECT_EQ(r.nwg[1] + r.nwg[2], 8);
    EXPECT_EQ(r.classified[9], 2);
    EXPECT_EQ(r.jackknifed[9], U);
    EXPECT_NE(r.CVscores[9][1], 0.0);

    // A one-row group: its held-out mean is the training mean, and the row
    // can still be assigned to it.
    r = run(make({{0, 0}, {1, 0.5}, {0.4, 1}, {10, 10}, {11, 10.5}, {10.2, 11}, {5, 5.2}}, {1, 1, 1, 2, 2, 2, 3}, 3));
    EXPECT_EQ(r.errtype, 0);
    EXPECT_EQ(r.classified[7], 3);
    EXPECT_EQ(r.jackknifed[7], 3);

    // A tie goes to the lower group: a row exactly between two group means.
    r = run(make({{0, 0}, {2, 0}, {0, 2}, {2, 2}, {10, 0}, {12, 0}, {10, 2}, {12, 2}, {6, 1}},
                 {1, 1, 1, 1, 2, 2, 2, 2, U}, 2));
    EXPECT_EQ(r.classified[9], 1);

    // A constant variable: the classification fails, the axes stand.
    base::RecordingSink sink;
    r = run(make({{1, 5, 2}, {2, 5, 1}, {3, 5, 4}, {2, 5, 2}, {6, 5, 5}, {7, 5, 7}, {8, 5, 6}, {6, 5, 8}},
                 {1, 1, 1, 1, 2, 2, 2, 2}, 2),
            &sink);
    EXPECT_EQ(r.errtype, 1);
    EXPECT_TRUE(sink.contains(discrim::kClassificationFailed));
    EXPECT_NE(r.CVscores[1][1], 0.0);

    // Identical group means: no axis.
    r = run(make({{0, 0}, {2, 0}, {0, 2}, {2, 2}, {1, 1}, {0, 0}, {2, 0}, {0, 2}, {2, 2}, {1, 1}},
                 {1, 1, 1, 1, 1, 2, 2, 2, 2, 2}, 2));
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(r.CVscores[i][1], 0.0);

    // Every group one row: no covariance to classify with.
    sink.messages.clear();
    r = run(make({{0, 0}, {2, 1}, {5, 3}, {1, 7}, {4, 4}}, {1, 2, 3, 4, 5}, 5), &sink);
    EXPECT_EQ(r.errtype, 1);

    // One row more than the groups: the held-out fits have no covariance
    // (one variable, so the full data still classify).
    sink.messages.clear();
    r = run(make({{0}, {2}, {5}, {9}}, {1, 1, 2, 3}, 3), &sink);
    EXPECT_EQ(r.errtype, 2);
    EXPECT_TRUE(sink.contains(discrim::kCrossValidationFailed));

    // The window's checks and a column without values.
    EXPECT_EQ(discrim::check(3, 2, 2), discrim::kTooSmall);
    EXPECT_EQ(discrim::check(5, 5, 2), discrim::kNeedMoreCases);
    EXPECT_EQ(discrim::check(5, 2, 1), discrim::kTwoGroups);
    in.B[1][2] = in.B[2][2] = in.B[3][2] = in.B[4][2] = in.B[5][2] = in.B[6][2] = in.B[7][2] = in.B[8][2] = in.B[9][2] =
        MISSING;
    EXPECT_EQ(run(in).error, std::string(discrim::kNoValidData) + "b");
}

} // namespace discrim_test
