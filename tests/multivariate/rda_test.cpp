// Redundancy analysis against vegan (canonical and residual eigenvalues, R²,
// adjusted R², F, the permutation p, response and site scores), the report,
// the undefined cases and mystery rows.

#include "constraineddata.h"

#include "base/platformrandom.h"
#include "common/tolerance.h"
#include "multivariate/rda.h"
#include "numlib/reportwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace rda_test {

namespace rda = multivariate::rda;
using mvtest::Sheet;

rda::Input inputOf(const Sheet& s, int M)
{
    rda::Input in;
    in.arr = s.arr;
    in.layout = rda::split(s.arr, s.rows, s.cols, M);
    EXPECT_EQ(in.layout.error, "");
    in.colnames = s.colnames;
    return in;
}

// varespec on N, P and K.
Sheet npk()
{
    std::vector<int> keep = {1, 2, 3};
    for (int j = 5; j <= 48; ++j)
        keep.push_back(j);
    return mvtest::subsheet(mvtest::varespec(), mvtest::range(1, 24), keep);
}

TEST(RdaTest, VarespecEqualsVegan)
{
    base::platformRandom().setSeed(2024);
    const rda::Result r = rda::compute(inputOf(npk(), 3));
    ASSERT_EQ(r.error, "");
    const mvtest::Reference ref = mvtest::reference("rda_vare_r.csv");
    EXPECT_EQ(r.numaxes, 3);
    EXPECT_EQ(r.numnon, 23);
    testutil::WorstRow eig("eigenvalues and fit", 1e-9);
    for (int k = 1; k <= 3; ++k)
        eig.addRel("d " + std::to_string(k), r.d[static_cast<std::size_t>(k)], ref.at({1, k, 1}));
    for (int k = 1; k <= 20; ++k)
        eig.addRel("dnon " + std::to_string(k), r.dnon[static_cast<std::size_t>(k)], ref.at({2, k, 1}));
    eig.addRel("R2", r.R2, ref.at({3, 1, 1}));
    eig.addRel("R2adj", r.R2adj, ref.at({4, 1, 1}));
    eig.addRel("F", r.Fstat, ref.at({5, 1, 1}));
    EXPECT_TRUE(eig.check());
    for (int k = 21; k <= 23; ++k)
        EXPECT_EQ(r.dnon[static_cast<std::size_t>(k)], 0.0);
    EXPECT_NEAR(r.p, ref.at({6, 1, 1}), 0.02);
    EXPECT_EQ(r.permutations, 999);

    // Responses up to each axis's sign; sites up to sign and one factor.
    const rda::Scores s = rda::scores(r, false, false);
    testutil::WorstRow worst("scores", 1e-8);
    double factor = 0;
    for (int k = 1; k <= 3; ++k) {
        double dot = 0;
        for (int j = 1; j <= r.P; ++j)
            dot += s.responses[j][k] * ref.at({7, j, k});
        const double sign = dot < 0 ? -1 : 1;
        for (int j = 1; j <= r.P; ++j)
            worst.addRel("response", sign * s.responses[j][k], ref.at({7, j, k}), 1e-6);
        if (factor == 0)
            factor = ref.at({8, 1, k}) / (sign * s.sites[1][k]);
        for (int i = 1; i <= r.N; ++i)
            worst.addRel("site", factor * sign * s.sites[i][k], ref.at({8, i, k}), 1e-6);
        // Correlations of the variables with the fitted site scores.
        for (int a = 1; a <= 3; ++a)
            worst.addRel("Rxz", sign * r.Rxz[a][k], ref.at({9, a, k}), 1e-6);
    }
    EXPECT_TRUE(worst.check());

    // Explanatory variables: type 1 shortens the correlations by
    // sqrt(d / sumeig), type 2 shows them as they are.
    const rda::Scores s2 = rda::scores(r, true, false);
    for (int k = 1; k <= 3; ++k)
        for (int a = 1; a <= 3; ++a) {
            EXPECT_EQ(s2.explanatory[a][k], r.Rxz[a][k]);
            EXPECT_TRUE(testutil::nearRel(s.explanatory[a][k],
                                          r.Rxz[a][k] * std::sqrt(r.d[static_cast<std::size_t>(k)] / r.sumeig), 1e-14));
        }
}

TEST(RdaTest, ReportTemplate)
{
    rda::Result r;
    r.R2 = 0.2384175;
    r.R2adj = 0.1241801;
    r.Fstat = 2.087036;
    r.p = 0.038;
    const std::string ind = numlib::ind(100);
    EXPECT_EQ(rda::report(r), "<b>Overall test</b><br><br>"
                              "<b>R<sup>2</sup> :</b>" +
                                  ind +
                                  "0.2384<br>"
                                  "<b>R<sup>2</sup><sub>adj</sub> :</b>" +
                                  ind +
                                  "0.1242<br>"
                                  "<b><i>F</i> :</b>" +
                                  ind +
                                  "2.087<br>"
                                  "<b>Perm <i>p</i>, n=999:</b>" +
                                  ind + "0.038<br>");
}

// No residual degrees of freedom, or responses without variation: R²adj, F
// and p are undefined and no permutation runs.
TEST(RdaTest, UndefinedStatistics)
{
    // N = M + 1: three rows, two explanatory variables.
    const Sheet three = mvtest::subsheet(npk(), {1, 2, 3}, {1, 2, 4, 5, 6, 7});
    rda::Result r = rda::compute(inputOf(three, 2));
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(testutil::nearRel(r.R2, 1.0, 1e-12));
    EXPECT_TRUE(std::isnan(r.R2adj));
    EXPECT_TRUE(std::isnan(r.Fstat));
    EXPECT_TRUE(std::isnan(r.p));
    EXPECT_EQ(r.permutations, 0);
    EXPECT_NE(rda::report(r).find("n=999:</b>" + numlib::ind(100) + "NA<br>"), std::string::npos);
    // Every residual axis is empty: its type-2 site scores are undefined.
    const rda::Scores s = rda::scores(r, true, false);
    EXPECT_TRUE(std::isnan(s.sites[1][r.numaxes + 1]));

    Sheet flat = mvtest::subsheet(npk(), mvtest::range(1, 8), {1, 2, 4, 5});
    for (int i = 1; i <= 8; ++i)
        flat.arr[i][3] = flat.arr[i][4] = 2;
    r = rda::compute(inputOf(flat, 2));
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(std::isnan(r.R2));
    EXPECT_TRUE(std::isnan(r.p));
    EXPECT_TRUE(std::isnan(r.corr[1]));
}

TEST(RdaTest, MysteryRowsAndFailures)
{
    Sheet s = npk();
    for (int j = 1; j <= 3; ++j)
        s.arr[23][j] = s.arr[24][j] = MISSING;
    s.arr[24][10] = MISSING; // a response gap in a mystery row
    const rda::Input in = inputOf(s, 3);
    EXPECT_EQ(in.layout.Nmyst, 2);
    const rda::Result r = rda::compute(in);
    ASSERT_EQ(r.error, "");
    // Fmyst = Ymyst U, with the gap filled by the mystery rows' own mean.
    for (int k = 1; k <= 3; ++k) {
        double expected = 0;
        for (int j = 1; j <= r.P; ++j) {
            double mean = 0;
            for (int i = 1; i <= 22; ++i)
                mean += s.arr[i][3 + j];
            mean /= 22;
            const double y = j == 7 ? s.arr[23][10] : s.arr[24][3 + j];
            expected += (y - mean) * r.U[j][k];
        }
        EXPECT_TRUE(testutil::nearRel(r.Fmyst[2][k], expected, 1e-10));
    }
    // Fitted site scores leave the mystery rows without a score.
    EXPECT_TRUE(std::isnan(rda::scores(r, false, true).mystery[1][1]));

    EXPECT_EQ(rda::split(s.arr, 24, 47, 48).error, rda::kTooSmall);
    Sheet above = npk();
    for (int j = 1; j <= 3; ++j)
        above.arr[4][j] = MISSING;
    EXPECT_EQ(rda::split(above.arr, 24, 47, 3).error, rda::kMysteryNotAtBottom);

    // A constant explanatory variable makes X'X singular.
    Sheet constant = npk();
    for (int i = 1; i <= 24; ++i)
        constant.arr[i][2] = 5;
    const rda::Result c = rda::compute(inputOf(constant, 3));
    EXPECT_EQ(c.err, 1);
    EXPECT_FALSE(c.error.empty());
}

} // namespace rda_test
