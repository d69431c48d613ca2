// Canonical correspondence analysis against vegan (eigenvalues, total
// inertia, species and site scores in both scalings, correlations), mystery
// rows against a hand projection in R, the split of the selection, the
// failures, the two eigenvalue paths and the permutation test.

#include "constraineddata.h"

#include "base/platformrandom.h"
#include "common/tolerance.h"
#include "multivariate/cca.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace cca_test {

namespace cca = multivariate::cca;
using mvtest::Sheet;

// M is the number of leading environmental columns; the species follow them. A split error is
// recorded as a test failure but the input is still returned, so this helper is for sheets whose
// split should succeed. Tests of refused splits call cca::split themselves.
cca::Input inputOf(const Sheet& s, int M)
{
    cca::Input in;
    in.arr = s.arr;
    in.layout = cca::split(s.arr, s.rows, s.cols, M);
    EXPECT_EQ(in.layout.error, "");
    in.rownames = s.rownames;
    in.colnames = s.colnames;
    return in;
}

// The varespec sheet with the environmental columns N, P, K, Ca.
Sheet vare()
{
    // Returned by value, so a test can empty or overwrite cells in its own copy.
    return mvtest::varespec();
}

// Per-axis signs that make the species scores agree with vegan's.
std::vector<double> axisSigns(const TarrayDD& species, const mvtest::Reference& ref, int what, int P, int K)
{
    // An eigenvector is only determined up to its sign, so either direction of an axis is correct.
    // The sum of products with the reference decides: scores 0.5 and -0.2 against -0.5 and 0.2
    // give -0.29, so the axis gets -1. Index 0 is unused.
    std::vector<double> sign(static_cast<std::size_t>(K) + 1, 1.0);
    for (int k = 1; k <= K; ++k) {
        double s = 0;
        for (int j = 1; j <= P; ++j)
            s += species[j][k] * ref.at({what, j, k});
        sign[static_cast<std::size_t>(k)] = s < 0 ? -1.0 : 1.0;
    }
    return sign;
}

// Scores are of order 1: below this size an error counts as absolute.
constexpr double kScale = 0.1;

// Compares m[1..n][1..K] times the axis signs with vegan's table `what`.
void compareTable(testutil::WorstRow& worst, const std::string& name, const TarrayDD& m, int n, int K,
                  const std::vector<double>& sign, const mvtest::Reference& ref, int what)
{
    // The reference is looked up by table number, row and axis, all three in that order.
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= K; ++k)
            worst.addRel(name + " " + std::to_string(i) + "," + std::to_string(k),
                         m[i][k] * sign[static_cast<std::size_t>(k)], ref.at({what, i, k}), kScale);
}

// Everything vegan reports for a fit on the sheet's ordinary rows.
void checkAgainstVegan(const cca::Result& r, const mvtest::Reference& ref)
{
    // ASSERT leaves only this helper, not the calling test, which goes on with its next statement.
    ASSERT_EQ(r.error, "");
    testutil::WorstRow eig("eigenvalues and inertia", 1e-9);
    for (int k = 1; k <= 4; ++k)
        eig.addRel("lambda " + std::to_string(k), r.lambda[static_cast<std::size_t>(k)], ref.at({1, k, 1}));
    eig.addRel("total inertia", r.totalinert, ref.at({2, 1, 1}));
    EXPECT_TRUE(eig.check());
    for (int type = 1; type <= 2; ++type) {
        // Species and site scores have one reference table per scaling, 3 and 4 for species, 5 and
        // 6 for sites. The correlations do not depend on the scaling and are compared with table 7
        // both times.
        const cca::Scores s = cca::scores(r, type == 2);
        // The signs come from the species alone and are then applied to sites and correlations
        // too. An axis flipped in only one of the tables therefore still fails.
        const std::vector<double> sign = axisSigns(s.species, ref, type == 1 ? 3 : 4, r.P, 4);
        testutil::WorstRow worst("scores, scaling " + std::to_string(type), 1e-8);
        compareTable(worst, "species", s.species, r.P, 4, sign, ref, type == 1 ? 3 : 4);
        compareTable(worst, "sites", s.sites, r.N, 4, sign, ref, type == 1 ? 5 : 6);
        compareTable(worst, "correlations", s.environment, r.M, 4, sign, ref, 7);
        EXPECT_TRUE(worst.check());
    }
}

TEST(CcaTest, VarespecEqualsVegan)
{
    const cca::Result r = cca::compute(inputOf(vare(), 4));
    EXPECT_EQ(r.numaxes, 4);
    checkAgainstVegan(r, mvtest::reference("cca_vare_r.csv"));
}

// Rows 5, 12 and 20 with their environmental cells emptied and moved to the
// bottom: the fit is vegan's on the other 21 rows and the three are
// projected passively.
TEST(CcaTest, MysteryRowsArePassive)
{
    const Sheet& v = mvtest::varespec();
    // The 21 ordinary rows keep their order and the three others follow, because split accepts
    // mystery rows only at the bottom.
    std::vector<int> order;
    for (int i = 1; i <= 24; ++i)
        if (i != 5 && i != 12 && i != 20)
            order.push_back(i);
    for (int i : {5, 12, 20})
        order.push_back(i);
    Sheet s = mvtest::subsheet(v, order, mvtest::range(1, v.cols));
    // After the reordering, rows 22 to 24 are the former rows 5, 12 and 20. Emptying all four
    // environmental cells is what makes them mystery rows.
    for (int i = 22; i <= 24; ++i)
        for (int j = 1; j <= 4; ++j)
            s.arr[i][j] = MISSING;
    const cca::Input in = inputOf(s, 4);
    EXPECT_EQ(in.layout.N, 21);
    EXPECT_EQ(in.layout.Nmyst, 3);
    const cca::Result r = cca::compute(in);
    const mvtest::Reference ref = mvtest::reference("cca_mystery_r.csv");
    checkAgainstVegan(r, ref);
    for (int type = 1; type <= 2; ++type) {
        const cca::Scores sc = cca::scores(r, type == 2);
        const std::vector<double> sign = axisSigns(sc.species, ref, type == 1 ? 3 : 4, r.P, 4);
        testutil::WorstRow worst("mystery scores", 1e-8);
        // The mystery scores count from 1 again, so their rows 1 to 3 are the former rows 5, 12
        // and 20.
        compareTable(worst, "mystery", sc.mystery, 3, 4, sign, ref, type == 1 ? 8 : 9);
        EXPECT_TRUE(worst.check());
    }
}

// A row with only some environmental cells missing is an ordinary row whose
// gaps take the column means.
TEST(CcaTest, PartlyMissingRowIsOrdinary)
{
    Sheet gaps = vare();
    gaps.arr[3][2] = MISSING;
    gaps.arr[7][1] = MISSING;
    gaps.arr[7][4] = MISSING;
    Sheet filled = vare();
    // The expected fill is worked out by hand: each of the three columns has one gap, so its mean
    // is taken over the other 23 rows.
    for (auto [i, j] : {std::pair{3, 2}, std::pair{7, 1}, std::pair{7, 4}}) {
        double sum = 0;
        int n = 0;
        for (int r = 1; r <= 24; ++r)
            if (gaps.arr[r][j] != MISSING) {
                sum += gaps.arr[r][j];
                ++n;
            }
        filled.arr[i][j] = sum / n;
    }
    const cca::Input in = inputOf(gaps, 4);
    // Row 7 lacks two of its four values and must still count as ordinary.
    EXPECT_EQ(in.layout.Nmyst, 0);
    const cca::Result a = cca::compute(in);
    const cca::Result b = cca::compute(inputOf(filled, 4));
    ASSERT_EQ(a.error, "");
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(
            testutil::nearRel(a.lambda[static_cast<std::size_t>(k)], b.lambda[static_cast<std::size_t>(k)], 1e-12));
}

TEST(CcaTest, SplitOfTheSelection)
{
    Sheet s = mvtest::subsheet(vare(), mvtest::range(1, 6), mvtest::range(1, 8));
    struct Case {
        const char* name;
        int M;
        std::vector<int> mysteryRows; // rows whose first M cells are emptied
        std::string error;
        int N, Nmyst, numaxes;
    };
    // The sheet has 6 rows and 8 columns, so M = 4 leaves 4 species and 3 axes, one less than the
    // species. M = 6 leaves 2 species and 1 axis. M = 7 leaves a single species, which is too few,
    // as are one variable and one ordinary row.
    const std::vector<Case> cases = {
        {"plain", 4, {}, "", 6, 0, 3},
        {"mystery rows at the bottom", 4, {5, 6}, "", 4, 2, 3},
        {"mystery row above an ordinary one", 4, {2}, cca::kMysteryNotAtBottom, 0, 0, 0},
        {"more variables than columns", 9, {}, cca::kTooSmall, 0, 0, 0},
        {"one species", 7, {}, cca::kTooSmall, 0, 0, 0},
        {"one variable", 1, {}, cca::kTooSmall, 0, 0, 0},
        {"two species: one axis", 6, {}, "", 6, 0, 1},
        {"one ordinary row", 4, {2, 3, 4, 5, 6}, cca::kTooSmall, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Sheet t = s;
        // The limit keeps the index inside the sheet when M is larger than its 8 columns.
        for (int i : c.mysteryRows)
            for (int j = 1; j <= std::min(c.M, t.cols); ++j)
                t.arr[i][j] = MISSING;
        const cca::Layout l = cca::split(t.arr, t.rows, t.cols, c.M);
        EXPECT_EQ(l.error, c.error) << c.name;
        // After a refusal only the error text counts; the sizes in the table are placeholders
        // then.
        if (!c.error.empty())
            continue;
        {
            EXPECT_EQ(l.N, c.N) << c.name;
            EXPECT_EQ(l.Nmyst, c.Nmyst) << c.name;
            EXPECT_EQ(l.numaxes, c.numaxes) << c.name;
        }
    }
}

TEST(CcaTest, Failures)
{
    // With M = 4, columns 5 to 20 are the 16 species. The name lists count from 0, so rownames[2]
    // belongs to row 3 and colnames[5] to column 6 in the expected messages.
    const Sheet base = mvtest::subsheet(vare(), mvtest::range(1, 10), mvtest::range(1, 20));
    struct Case {
        const char* name;
        void (*edit)(Sheet&);
        std::string error;
    };
    const std::vector<Case> cases = {
        {"zero row total",
         [](Sheet& s) {
             // Starts at column 5, so the environmental cells keep their values and only the
             // species total of row 3 becomes zero.
             for (int j = 5; j <= 20; ++j)
                 s.arr[3][j] = 0;
         },
         std::string(cca::kZeroRowTotal) + base.rownames[2]},
        {"zero column total",
         [](Sheet& s) {
             for (int i = 1; i <= 10; ++i)
                 s.arr[i][6] = 0;
         },
         std::string(cca::kZeroColumnTotal) + "\"" + base.colnames[5] + "\""},
        {"constant second variable",
         [](Sheet& s) {
             for (int i = 1; i <= 10; ++i)
                 s.arr[i][2] = 7;
         },
         std::string(cca::kZeroEnvironmentSd) + "2"},
        {"collinear variables",
         [](Sheet& s) {
             // The fourth variable is an exact combination of the first two and adds nothing of
             // its own. The error names variable 4, the one that depends on those before it.
             for (int i = 1; i <= 10; ++i)
                 s.arr[i][4] = s.arr[i][1] + 2 * s.arr[i][2];
         },
         std::string(cca::kZeroScoreSd) + "4"},
        {"negative count", [](Sheet& s) { s.arr[2][9] = -1; }, cca::kNegative},
        {"species without values",
         [](Sheet& s) {
             for (int i = 1; i <= 10; ++i)
                 s.arr[i][7] = MISSING;
         },
         std::string(cca::kNoValidData) + base.colnames[6]},
    };
    for (const Case& c : cases) {
        Sheet s = base;
        c.edit(s);
        // inputOf also checks that the split succeeds, so these errors have to come from compute
        // itself.
        const cca::Result r = cca::compute(inputOf(s, 4));
        EXPECT_EQ(r.error, c.error) << c.name;
    }
}

// The permutation test's M x M path gives the eigenvalues of the P x P path.
TEST(CcaTest, FastEigenvaluesAgree)
{
    const Sheet random60 = mvtest::sheetOf("cca_random60.csv", false);
    // vegan's eigenvalues of the 60 x 200 table, from the fixture's header.
    const std::vector<double> vegan = {0.093240380555410882, 0.057452723471206509, 0.0068309021145258678,
                                       0.0046304620802476099, 0.004198530530173902};
    for (const auto& [sheet, M] : {std::pair{vare(), 4}, std::pair{random60, 5}}) {
        const cca::Result r = cca::compute(inputOf(sheet, M));
        ASSERT_EQ(r.error, "");
        std::string error;
        // Given the fit's own, unpermuted X, the short path must return the eigenvalues already in
        // r.lambda.
        const TarrayE fast = cca::fastEigenvalues(r, r.X, error);
        ASSERT_EQ(error, "");
        for (int k = 1; k <= r.numaxes; ++k)
            EXPECT_TRUE(
                testutil::nearRel(fast[static_cast<std::size_t>(k)], r.lambda[static_cast<std::size_t>(k)], 1e-10))
                << "M " << M << " axis " << k;
        // The listed vegan values belong to the random table, the only one here with M = 5.
        if (M != 5)
            continue;
        for (int k = 1; k <= 5; ++k)
            EXPECT_TRUE(
                testutil::nearRel(r.lambda[static_cast<std::size_t>(k)], vegan[static_cast<std::size_t>(k - 1)], 1e-9));
    }
}

TEST(CcaTest, PermutationTest)
{
    const cca::Result r = cca::compute(inputOf(vare(), 4));
    ASSERT_EQ(r.error, "");
    // The generator is shared, so it is seeded again before the second run. Equal seeds must give
    // exactly equal p values, hence EXPECT_EQ without a tolerance.
    base::platformRandom().setSeed(12345);
    const cca::Permutation a = cca::permutation(r, 199);
    base::platformRandom().setSeed(12345);
    const cca::Permutation b = cca::permutation(r, 199);
    ASSERT_EQ(a.error, "");
    EXPECT_EQ(a.pvec, b.pvec);
    EXPECT_EQ(a.tracep, b.tracep);
    EXPECT_TRUE(testutil::nearRel(a.trace, r.lambda[1] + r.lambda[2] + r.lambda[3] + r.lambda[4], 1e-15));
    // vegan's anova.cca gives about 0.02 for the whole model on these data.
    EXPECT_LT(a.tracep, 0.1);

    // Two permutations: each p is (count + 1) / 3.
    const std::set<double> allowed = {1.0 / 3, 2.0 / 3, 1.0};
    // The seed is not set again between the runs, so the five go on through the random sequence.
    // The count can be 0, 1 or 2, which gives 1/3, 2/3 or 1; a p of zero is impossible.
    for (int run = 0; run < 5; ++run) {
        const cca::Permutation t = cca::permutation(r, 2);
        EXPECT_TRUE(allowed.count(t.tracep));
        for (int k = 1; k <= r.numaxes; ++k)
            EXPECT_TRUE(allowed.count(t.pvec[static_cast<std::size_t>(k)]));
    }
}

} // namespace cca_test
