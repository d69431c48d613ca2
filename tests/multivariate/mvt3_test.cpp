// Multivariate normality, Box's M, one-way MANOVA, the paired Hotelling test
// and SIMPER against psych, stats, vegan and R transcriptions
// (tests/reference/mvt3.R), with their refusals and edge cases.

#include "common/tolerance.h"
#include "mvt2data.h"

#include "base/messages.h"
#include "multivariate/boxm.h"
#include "multivariate/distperm.h"
#include "multivariate/manova.h"
#include "multivariate/multinorm.h"
#include "multivariate/pairhotel.h"
#include "multivariate/simper.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace mvt3_test {

namespace multinorm = multivariate::multinorm;
namespace boxm = multivariate::boxm;
namespace manova = multivariate::manova;
namespace pairhotel = multivariate::pairhotel;
namespace simper = multivariate::simper;
using testutil::nearRel;

// Checks the computations without any window: inputs are built as 1-based arrays, passed to
// check(), compute() or fit(), and the results compared with values from R. This function supplies
// those values from mvt3_r.csv, keyed by a case number and one or two indices. Cases 1 and 2
// belong to multivariate normality, 3 to Box's M, 4 to 7 to MANOVA, 8 to the paired Hotelling test
// and 9 to SIMPER. Bad input comes back as a text in error, while a part that fails gives a
// warning and leaves the rest standing. Tests with random numbers set the seed before they
// compute.
double ref(int kase, int i, int j = 0)
{
    // The lambda runs at the first call and its map is kept, so the file is read once however many
    // values are asked for.
    static const auto values = [] {
        std::map<std::tuple<int, int, int>, double> m;
        for (const auto& r : mvt2data::table("mvt3_r.csv").rows)
            m[{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2])}] = r[3];
        return m;
    }();
    // at() throws for a key that is not in the table, so a wrong case number fails the test
    // instead of comparing with 0. Values with a single index are stored under j = 0.
    return values.at({kase, i, j});
}

// The members are initialised in the order they are declared, and x and species are built from t,
// so t has to stay first. Columns 0 to 3 are the measurements and column 4 holds the species
// codes.
struct Iris {
    testutil::RefTable t = testutil::readRefTable(testutil::dataPath("univariate/iris.csv"));
    TarrayDD x = mvt2data::matrix(t, 0, 4);
    TarrayI species = mvt2data::labels(mvt2data::column(t, 4));
};

TEST(Multinorm, IrisAgreesWithPsychAndTheTranscription)
{
    const Iris iris;
    for (bool within : {false, true}) {
        multinorm::Input in{iris.x, 150, 4, iris.species, 3};
        const multinorm::Result r = multinorm::compute(in, {within});
        ASSERT_TRUE(r.error.empty()) << r.error;
        // Case 1 holds the reference values without the within option, case 2 those with it.
        const int kase = within ? 2 : 1;
        // The order has to match indices 1 to 10 of the cases in the table, because the loop pairs
        // them by position.
        const double got[] = {r.b1p, r.A, r.Ac, r.b2p, r.z, r.pskew, r.pcorrected, r.pkurt, r.Ep, r.pomnibus};
        // Indices 6, 7, 8 and 10 get the looser 1e-6; the first five and index 9 are held to 1e-9.
        for (int i = 1; i <= 10; ++i) {
            // p values through the library's special functions (about 1e-7).
            const double tol = i >= 6 && i != 9 ? 1e-6 : 1e-9;
            EXPECT_TRUE(nearRel(got[i - 1], ref(kase, i), tol)) << kase << " " << i;
        }
        EXPECT_TRUE(r.warnings.empty());
    }
}

TEST(Multinorm, SmallAndDegenerateData)
{
    const Iris iris;
    // Seven rows: the omnibus test fails once, the Mardia lines stand.
    multinorm::Input seven{iris.x, 7, 4, iris.species, 1};
    const multinorm::Result r = multinorm::compute(seven, {});
    ASSERT_TRUE(r.error.empty()) << r.error;
    // The failure costs the omnibus line and a warning, but it is not an error: the report is
    // still written, with N/A in place of the value.
    EXPECT_FALSE(r.omnibus);
    EXPECT_EQ(r.warnings, (std::vector<std::string>{multinorm::kOmnibusFailed}));
    EXPECT_NE(r.report.find("<b><i>E<sub>p</sub></i>:</b><ind x=\"100\">N/A<br>"), std::string::npos);
    EXPECT_NE(r.report.find("<b>Skewness:</b><ind x=\"100\">"), std::string::npos);

    // Three copies of the data, each spoilt in one way: column 2 constant, column 4 the sum of
    // columns 1 and 2, and one cell missing. The sum leaves three independent columns out of four,
    // hence rankmessage(3).
    TarrayDD constant = iris.x, combined = iris.x, gap = iris.x;
    for (int i = 1; i <= 150; ++i) {
        constant[i][2] = 3;
        combined[i][4] = combined[i][1] + combined[i][2];
    }
    gap[5][3] = MISSING;
    const std::vector<std::pair<TarrayDD, std::string>> cases = {
        {constant, multinorm::kZeroVariance},
        {combined, multinorm::rankmessage(3)},
        {gap, base::kMissingNotSupported},
    };
    for (const auto& [x, error] : cases)
        EXPECT_EQ(multinorm::compute(multinorm::Input{x, 150, 4, iris.species, 1}, {}).error, error);
    EXPECT_EQ(multinorm::rankmessage(3), "Data do not have full rank. Suggest run test on PCA scores, first 3 axes");
    // Too few rows and too few columns share one message: three rows here, a single column in the
    // next line.
    EXPECT_EQ(multinorm::check(multinorm::Input{iris.x, 3, 4, iris.species, 1}), multinorm::kTooSmall);
    EXPECT_EQ(multinorm::check(multinorm::Input{iris.x, 150, 1, iris.species, 1}), multinorm::kTooSmall);

    // 39 columns: the skewness has 39 x 40 x 41 / 6 = 10660 degrees of
    // freedom, written whole in both lines.
    numlib::setrandomseed(-17);
    // The rows must outnumber the columns, or the covariance matrix could not have full rank and
    // the data would be refused before any degrees of freedom are written.
    constexpr int n = 80, p = 39;
    TarrayDD wide(n + 1, p + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= p; ++j)
            wide[i][j] = numlib::randomuniform();
    const multinorm::Result w = multinorm::compute(multinorm::Input{wide, n, p, TarrayI(n + 1, 1), 1}, {});
    ASSERT_TRUE(w.error.empty()) << w.error;
    EXPECT_EQ(w.df, 10660);
    const std::string df = "<ind x=\"300\">10660<ind x=\"350\">";
    // The second search starts one character after the first hit, so it succeeds only if the
    // number stands in the report twice.
    const std::size_t first = w.report.find(df);
    ASSERT_NE(first, std::string::npos) << w.report;
    EXPECT_NE(w.report.find(df, first + 1), std::string::npos);
}

TEST(BoxM, IrisAgreesWithTheTranscription)
{
    const Iris iris;
    const boxm::Input in{iris.x, 150, 4, iris.species, 3};
    // The same seed is set again before the second compute() below, which must then give the
    // identical Monte Carlo p.
    numlib::setrandomseed(-7);
    const boxm::Result r = boxm::compute(in, {499});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(nearRel(r.M, ref(3, 1), 1e-9));
    EXPECT_TRUE(nearRel(r.F, ref(3, 2), 1e-9));
    // Three groups and four variables give (3 - 1) x 4 x 5 / 2 = 20, a whole number, so it is
    // compared exactly.
    EXPECT_EQ(r.df1, ref(3, 3));
    EXPECT_TRUE(nearRel(r.df2, ref(3, 4), 1e-9));
    EXPECT_TRUE(nearRel(r.p, ref(3, 5), 1e-6));
    ASSERT_TRUE(r.montecarlo);
    // The observed arrangement counts as one of the 500, so the smallest possible p is (0 + 1) /
    // (499 + 1) = 0.002 and zero cannot occur.
    EXPECT_GE(r.pmc, 1.0 / 500);
    numlib::setrandomseed(-7);
    EXPECT_EQ(boxm::compute(in, {499}).pmc, r.pmc);
    EXPECT_TRUE(r.report.starts_with(
        "<b>Box\u00b4s <i>M</i> test</b><br><br><b>Box\u00b4s <i>M</i>:</b><ind x=\"150\">146.66<br>"));
    EXPECT_NE(r.report.find("<b><i>df1; df2</i>:</b><ind x=\"150\">20; 77567<br>"), std::string::npos);
}

// Rows given in order as a 1-based matrix.
TarrayDD rowsOf(const std::vector<std::vector<double>>& rows)
{
    // The width is taken from the first row, so there must be at least one row and none may be
    // longer than the first. Row 0 and column 0 of the matrix are left unused.
    TarrayDD x(static_cast<int>(rows.size()) + 1, static_cast<int>(rows[0].size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j)
            x[static_cast<int>(i) + 1][static_cast<int>(j) + 1] = rows[i][j];
    return x;
}

// Two groups of three rows and two variables have c2 < c1^2, where Box
// (1949) scales M against its bound b (tests/reference/boxm_forms.R; the
// form for c2 > c1^2 would give F 1.5523, p 0.1990).
TEST(BoxM, SmallEqualGroupsTakeBoxsSecondForm)
{
    // The second group is 100 + 7 times the first, so its covariance matrix is 49 S and the pooled
    // one 25 S, where S is diagonal with 1 and 3. With two degrees of freedom in each group, M = 4
    // ln(625 x 3) - 2 ln 3 - 2 ln(2401 x 3) = 10.1837, the value expected below.
    const TarrayDD x = rowsOf({{1, 2}, {2, 5}, {3, 2}, {107, 114}, {114, 135}, {121, 114}});
    numlib::setrandomseed(-7);
    const boxm::Result r = boxm::compute(boxm::Input{x, 6, 2, TarrayI{0, 1, 1, 1, 2, 2, 2}, 2}, {19});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(nearRel(r.M, 10.1837254065031, 1e-12));
    EXPECT_EQ(r.df1, 3);
    // Box's constants are c1 = 13/24 and c2 = 7/24 here, so c2 - c1^2 = 168/576 - 169/576 =
    // -1/576. The size of that difference gives df2 = (3 + 2) x 576 = 2880.
    EXPECT_TRUE(nearRel(r.df2, 2880.0000000000105, 1e-9));
    EXPECT_TRUE(nearRel(r.F, 1.5607375600607429, 1e-9));
    EXPECT_TRUE(nearRel(r.p, 0.19685038048629902, 1e-8));
    EXPECT_NE(r.report.find("<b><i>F</i>:</b><ind x=\"150\">1.5607<br>"), std::string::npos);
}

TEST(BoxM, FailuresAndTheInvalidApproximation)
{
    // A group of one row: refused before anything is computed, by its name.
    const TarrayDD x = rowsOf({{1, 2}, {2, 1}, {3, 5}, {4, 3}, {2, 2}, {5, 1}, {3, 3}});
    boxm::Input single{x, 7, 2, TarrayI{0, 1, 1, 1, 2, 2, 2, 3}, 3};
    single.names = {"a", "b", "c"};
    // The third name belongs to label 3, whose single row is below the minimum of 2 + 1 = 3 rows
    // for two variables.
    const boxm::Result one = boxm::compute(single, {9});
    EXPECT_EQ(one.error, boxm::groupTooSmall("c", 3));
    EXPECT_EQ(one.error, "Group c has fewer than 3 rows (one more than the number of variables)");
    EXPECT_TRUE(one.report.empty());

    // Two identical covariance matrices: M is 0, so F <= 0 reads NA; M and
    // the Monte Carlo p stand.
    const TarrayDD six = rowsOf({{1, 2}, {2, 5}, {3, 2}, {11, 12}, {12, 15}, {13, 12}});
    // The second group is the first moved by 10 in both columns, which changes the means but not
    // the covariances.
    const boxm::Result na = boxm::compute(boxm::Input{six, 6, 2, TarrayI{0, 1, 1, 1, 2, 2, 2}, 2}, {19});
    ASSERT_TRUE(na.error.empty()) << na.error;
    EXPECT_EQ(na.M, 0);
    EXPECT_TRUE(std::isnan(na.F) && std::isnan(na.p));
    EXPECT_NE(na.report.find("<b><i>F</i>:</b><ind x=\"150\">NA<br>"), std::string::npos);
    EXPECT_TRUE(na.montecarlo);

    EXPECT_EQ(boxm::check(boxm::Input{x, 3, 2, TarrayI{0, 1, 1, 2}, 2}), boxm::kTooSmall);
    EXPECT_EQ(boxm::check(boxm::Input{x, 7, 2, TarrayI(8, 1), 1}), base::kTwoGroupsRequired);
    // A row whose group cell is empty belongs to no group: refused, as the
    // other tests of groups do, rather than counted in the pooled matrix.
    const TarrayDD nine = rowsOf({{1, 2}, {2, 5}, {3, 2}, {4, 4}, {11, 12}, {12, 15}, {13, 12}, {11, 14}, {20, 1}});
    // Both labelled groups have four rows, more than the three required, so the ninth row without
    // a label is the one reason to refuse.
    const boxm::Input unlabelled{nine, 9, 2, TarrayI{0, 1, 1, 1, 1, 2, 2, 2, 2, MISSING_LABEL}, 2};
    EXPECT_EQ(boxm::check(unlabelled), multivariate::distperm::kMissingGroup);
    EXPECT_EQ(boxm::compute(unlabelled, {9}).error, multivariate::distperm::kMissingGroup);
}

TEST(BoxM, SingularGroupsAreRefusedByName)
{
    // Three variables: a group of three rows has a singular covariance matrix
    // whose determinant is a rounding error of either sign; it is refused.
    const TarrayDD x =
        rowsOf({{1, 2, 4}, {2, 1, 3}, {3, 5, 1}, {4, 3, 2}, {2, 2, 5}, {5, 1, 4}, {3, 3, 3}, {1, 4, 2}, {6, 2, 1}});
    boxm::Input three{x, 9, 3, TarrayI{0, 1, 1, 1, 1, 1, 1, 2, 2, 2}, 2};
    three.names = {"upper", "lower"};
    // The groups have six rows and three; three variables need four, so the second one is named.
    EXPECT_EQ(boxm::check(three), boxm::groupTooSmall("lower", 4));
    EXPECT_EQ(boxm::compute(three, {9}).error, boxm::groupTooSmall("lower", 4));

    // Enough rows, but the second variable twice the first within group
    // "lower": its determinant is zero, whatever its rounding.
    const TarrayDD y = rowsOf({{1, 3}, {2, 1}, {4, 5}, {3, 2}, {1, 2}, {2, 4}, {3, 6}, {5, 10}});
    boxm::Input line{y, 8, 2, TarrayI{0, 1, 1, 1, 1, 2, 2, 2, 2}, 2};
    line.names = {"upper", "lower"};
    // check() passes because it goes by numbers of rows and labels; that the group is singular
    // comes out in compute(), once the covariance matrix is known.
    EXPECT_TRUE(boxm::check(line).empty());
    const boxm::Result r = boxm::compute(line, {9});
    EXPECT_EQ(r.error, boxm::groupNotPositive("lower"));
    EXPECT_TRUE(r.report.empty());

    // Six rows on the line y = x and two off it, four in each group: a random
    // reassignment that puts four rows of the line together fails the Monte
    // Carlo test with a warning naming that group.
    const TarrayDD z = rowsOf({{1, 1}, {2, 2}, {4, 4}, {1, 5}, {3, 3}, {5, 5}, {7, 7}, {6, 2}});
    // Each group starts with three rows on the line and one off it, so the observed matrices are
    // in order. A reassignment fails when both rows off the line, (1, 5) and (6, 2), fall into the
    // same group, which has a chance of 3 in 7, so 99 draws are practically sure to meet one.
    boxm::Input mixed{z, 8, 2, TarrayI{0, 1, 1, 1, 1, 2, 2, 2, 2}, 2};
    mixed.names = {"upper", "lower"};
    numlib::setrandomseed(-3);
    const boxm::Result m = boxm::compute(mixed, {99});
    ASSERT_TRUE(m.error.empty()) << m.error;
    EXPECT_FALSE(m.montecarlo);
    ASSERT_EQ(m.warnings.size(), 1u);
    // Which group receives the four rows of the line depends on the draw, so either name is
    // accepted. One warning is expected however many reassignments would fail.
    EXPECT_TRUE(m.warnings[0] == boxm::reassignedNotPositive("upper") ||
                m.warnings[0] == boxm::reassignedNotPositive("lower"))
        << m.warnings[0];
    EXPECT_TRUE(m.report.ends_with("Monte Carlo test failed"));
}

TEST(Manova, IrisAgreesWithR)
{
    const Iris iris;
    // The fit is made once and then tested twice, without and with a constraint, since test()
    // takes the number of constraints separately.
    const manova::Fit f = manova::fit(manova::Input{iris.x, 150, 4, iris.species, 3});
    ASSERT_TRUE(f.error.empty()) << f.error;
    const manova::Result r = manova::test(f, 0);
    // Listed in the order of indices 1 to 8 of case 4.
    const double got[] = {r.wilks, r.F, r.df1, r.df2, r.V, r.FP, r.df1P, r.df2P};
    for (int i = 1; i <= 8; ++i)
        EXPECT_TRUE(nearRel(got[i - 1], ref(4, i), 1e-7)) << i;
    // Walks the pairs below the diagonal, (2,1), (3,1) and (3,2), which are the keys of cases 5
    // and 6; the pairwise p values under one constraint are case 7.
    for (int i = 2; i <= 3; ++i)
        for (int j = 1; j < i; ++j) {
            EXPECT_TRUE(nearRel(r.d2[i][j], ref(5, i, j), 1e-9)) << i << j;
            EXPECT_TRUE(nearRel(r.pvals[i][j], ref(6, i, j), 1e-5)) << i << j;
        }
    EXPECT_NE(
        manova::report(r).find("<b>Wilks\u00b4 lambda:</b><ind x=\"100\">0.02344<ind x=\"200\"><b>Pillai trace:</b>"
                               "<ind x=\"300\">1.192<br>"),
        std::string::npos);

    // One constraint: df1 down by q = 2 in both tests, every pairwise p
    // changes, lambda, V and D^2 stay.
    const manova::Result c = manova::test(f, 1);
    EXPECT_EQ(c.df1, r.df1 - 2);
    EXPECT_EQ(c.df1P, r.df1P - 2);
    EXPECT_EQ(c.wilks, r.wilks);
    EXPECT_EQ(c.V, r.V);
    for (int i = 2; i <= 3; ++i)
        for (int j = 1; j < i; ++j) {
            // Exact equality is right here, because both results come from the same fit and the
            // constraint must not touch the distances.
            EXPECT_EQ(c.d2[i][j], r.d2[i][j]);
            EXPECT_NE(c.pvals[i][j], r.pvals[i][j]);
            EXPECT_TRUE(nearRel(c.pvals[i][j], ref(7, i, j), 1e-5)) << i << j;
        }
}

TEST(Manova, NoEffectUntestedPairsAndRefusals)
{
    // Every group with the same means: B = 0.
    TarrayDD x(9, 3);
    // Both groups hold the same four rows in a different order, so both have the means 2 and 3.
    const double v[][2] = {{1, 2}, {3, 4}, {3, 2}, {1, 4}, {1, 2}, {3, 4}, {1, 4}, {3, 2}};
    for (int i = 1; i <= 8; ++i) {
        x[i][1] = v[i - 1][0];
        x[i][2] = v[i - 1][1];
    }
    const manova::Fit f = manova::fit(manova::Input{x, 8, 2, TarrayI{0, 1, 1, 1, 1, 2, 2, 2, 2}, 2});
    ASSERT_TRUE(f.error.empty()) << f.error;
    // A warning and not an error, so test() can still be called: the F of Wilks' lambda is
    // reported as "error", while the Pillai p is 1.
    EXPECT_EQ(f.warnings, (std::vector<std::string>{manova::kFailed}));
    const manova::Result r = manova::test(f, 0);
    EXPECT_EQ(r.wilks, 1);
    EXPECT_TRUE(r.wilksError);
    EXPECT_NE(manova::report(r).find("<b><i>F</i>:</b><ind x=\"100\">error<ind x=\"200\">"), std::string::npos);
    EXPECT_EQ(r.pP, 1);

    // Groups of two rows with three variables: a pair of two such groups has
    // too few rows (4 <= p + 1) and is never marked.
    TarrayDD y(11, 4);
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 3; ++j)
            y[i][j] = (i * 7 + j * 3) % 11 + (i > 6 ? 20 : 0) + j * (i % 3);
    // The groups have two, two and six rows. A pair with the third group has eight rows, more than
    // p + 1 = 4, so just the pair of groups 1 and 2 goes untested.
    const manova::Fit g = manova::fit(manova::Input{y, 10, 3, TarrayI{0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3}, 3});
    ASSERT_TRUE(g.error.empty()) << g.error;
    const manova::Result u = manova::test(g, 0);
    // The p value and the distance both carry the marker kUntested, which cells() has to turn into
    // "fail" in a plain colour and not print as a number.
    EXPECT_EQ(u.pvals[2][1], manova::kUntested);
    EXPECT_EQ(u.d2[2][1], manova::kUntested);
    EXPECT_FALSE(u.marks[2][1]);
    const auto cells = manova::cells(u, 3, 1);
    EXPECT_EQ(cells[2][1].text, "fail");
    EXPECT_EQ(cells[2][1].color, numlib::pairwise::kPlain);
    // The pair must read "fail" above the diagonal too, in all four display modes.
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_EQ(manova::cells(u, 3, mode)[1][2].text, "fail");
    // Bonferroni: K p, capped at 1.
    EXPECT_EQ(manova::cells(u, 3, 2)[3][1].text, numlib::num(std::min(1.0, 3 * u.pvals[3][1]), 5));
    // Known p values put in by hand, on both sides of the diagonal. With K = 3 the first gives
    // 1.5, shown as 1, and the second 0.03, so the untested pair still counts in K.
    manova::Result half = u;
    half.pvals[3][1] = half.pvals[1][3] = 0.5;
    half.pvals[3][2] = half.pvals[2][3] = 0.01;
    EXPECT_EQ(manova::cells(half, 3, 2)[3][1].text, "1");
    EXPECT_EQ(manova::cells(half, 3, 2)[3][1].color, numlib::pairwise::kPlain);
    EXPECT_EQ(manova::cells(half, 3, 2)[3][2].text, "0.03");

    // Three rows, four variables in four rows, a single group, a row without a label, and a third
    // group of one row. The first input has a group of one row as well, so the number of rows is
    // checked before the group sizes.
    const std::vector<std::pair<manova::Input, std::string>> cases = {
        {{x, 3, 2, TarrayI{0, 1, 1, 2}, 2}, manova::kTooSmall},
        {{Iris().x, 4, 4, TarrayI{0, 1, 1, 2, 2}, 2}, manova::kTooManyVariables},
        {{x, 8, 2, TarrayI(9, 1), 1}, manova::kTooFewGroups},
        {{x, 8, 2, TarrayI{0, 1, 1, 1, 1, 2, 2, 2, MISSING_LABEL}, 2}, "Group column can not contain unknown values"},
        {{x, 8, 2, TarrayI{0, 1, 1, 1, 1, 2, 2, 2, 3}, 3}, manova::kSmallGroup},
    };
    for (const auto& [in, error] : cases)
        EXPECT_EQ(manova::check(in), error);
}

TEST(PairedHotelling, SetosaHalvesAndTheExactTest)
{
    const Iris iris;
    // Entry 0 is unused and the rows start with label 3. The i-th row of label 1 is paired with
    // the i-th row of label 2, here row 1 with row 26 up to row 25 with row 50; rows past 50 are
    // outside the input.
    TarrayI labels(151, 3);
    for (int i = 1; i <= 50; ++i)
        labels[static_cast<std::size_t>(i)] = i <= 25 ? 1 : 2;
    const pairhotel::Result r = pairhotel::compute(pairhotel::Input{iris.x, 50, 4, labels, 2});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(nearRel(r.T2, ref(8, 1), 1e-9));
    EXPECT_TRUE(nearRel(r.F, ref(8, 2), 1e-9));
    // With 25 pairs and 4 variables the degrees of freedom are 4 and 25 - 4 = 21.
    EXPECT_EQ(r.df1, 4);
    EXPECT_EQ(r.df2, 21);
    EXPECT_TRUE(nearRel(r.p, ref(8, 5), 1e-6));
    EXPECT_FALSE(r.exact); // 25 pairs

    // 16 pairs: rows 1-16 against rows 26-41.
    TarrayI sixteen(151, 3);
    for (int i = 1; i <= 16; ++i) {
        sixteen[static_cast<std::size_t>(i)] = 1;
        sixteen[static_cast<std::size_t>(i + 25)] = 2;
    }
    // The group count passed in decides the refusal. With 2 in the next call the same labels are
    // accepted, although rows 17 to 25 still carry a 3, and the pairs are taken from labels 1 and
    // 2.
    const pairhotel::Result e = pairhotel::compute(pairhotel::Input{iris.x, 50, 4, sixteen, 3});
    EXPECT_EQ(e.error, pairhotel::kNotMarked); // a third label
    const pairhotel::Result ex = pairhotel::compute(pairhotel::Input{iris.x, 41, 4, sixteen, 2});
    ASSERT_TRUE(ex.error.empty()) << ex.error;
    EXPECT_TRUE(nearRel(ex.T2, ref(8, 6), 1e-9));
    ASSERT_TRUE(ex.exact);
    // Sixteen pairs have 2^16 = 65536 sign patterns. A share with a power of two below the line is
    // exact in a double, so no tolerance is needed.
    EXPECT_EQ(ex.pexact, ref(8, 7));
    EXPECT_NE(ex.report.find("<b>Exact <i>p</i> (same):</b><ind x=\"120\">"), std::string::npos);
    // Six pairs: the observed pattern is one of the 64 enumerated, so the
    // exact p is the plain share 4/64 (R's enumeration), not (4 + 1)/(64 + 1).
    TarrayDD six(13, 3);
    const double d6[][2] = {{1, 2}, {2, 1}, {3, 3}, {0.5, 1.5}, {2, 2.5}, {-1, 0.5}};
    // All rows start in group 2 and the loop moves rows 1 to 6 to group 1, which pairs row 1 with
    // row 7 and so on.
    TarrayI halves(13, 2);
    for (int i = 1; i <= 6; ++i) {
        six[i][1] = d6[i - 1][0];
        six[i][2] = d6[i - 1][1];
        halves[static_cast<std::size_t>(i)] = 1;
    }
    const pairhotel::Result small = pairhotel::compute(pairhotel::Input{six, 12, 2, halves, 2});
    ASSERT_TRUE(small.error.empty()) << small.error;
    EXPECT_TRUE(nearRel(small.T2, ref(8, 8), 1e-12));
    ASSERT_TRUE(small.exact);
    EXPECT_EQ(small.pexact, ref(8, 9));
    EXPECT_EQ(small.pexact, 0.0625);

    TarrayI seventeen = sixteen;
    // One more pair, rows 17 and 42, goes past the limit: 16 pairs are still enumerated, 17 are
    // not.
    seventeen[17] = 1;
    seventeen[42] = 2;
    EXPECT_FALSE(pairhotel::compute(pairhotel::Input{iris.x, 42, 4, seventeen, 2}).exact);

    // n = p + 1: df2 is 1.
    TarrayI five(151, 3);
    for (int i = 1; i <= 5; ++i) {
        five[static_cast<std::size_t>(i)] = 1;
        five[static_cast<std::size_t>(i + 25)] = 2;
    }
    EXPECT_EQ(pairhotel::compute(pairhotel::Input{iris.x, 30, 4, five, 2}).df2, 1);

    TarrayI unequal = five;
    // Label 1 now has six rows against five of label 2, so the rows cannot be paired off.
    unequal[6] = 1;
    TarrayI four(151, 3);
    for (int i = 1; i <= 4; ++i) {
        four[static_cast<std::size_t>(i)] = 1;
        four[static_cast<std::size_t>(i + 25)] = 2;
    }
    EXPECT_EQ(pairhotel::check(pairhotel::Input{iris.x, 30, 4, unequal, 2}), pairhotel::kUnequal);
    EXPECT_EQ(pairhotel::check(pairhotel::Input{iris.x, 30, 4, four, 2}), pairhotel::kTooManyVariables);
    // The same four pairs are refused for their variables in the line above; cut to three rows
    // they are refused for their size, which is therefore checked first.
    EXPECT_EQ(pairhotel::check(pairhotel::Input{iris.x, 3, 4, four, 2}), pairhotel::kTooSmall);
}

// dune's 30 species by Management (SF, BF, HF, NM).
simper::Input duneSimper()
{
    // The first 30 columns are the species and column 30 the codes 1 to 4. A code picks its name
    // from in.groups by position, so the order of the names there matters.
    const auto dune = mvt2data::table("dune.csv");
    simper::Input in;
    in.x = mvt2data::matrix(dune, 0, 30);
    in.m = 20;
    in.n = 30;
    in.labels = mvt2data::labels(mvt2data::column(dune, 30));
    in.ngroup = 4;
    in.taxa.assign(dune.columns.begin(), dune.columns.begin() + 30);
    in.groups = {"SF", "BF", "HF", "NM"};
    return in;
}

// The same rows all alike.
simper::Input flatOf(simper::Input in)
{
    // The value depends on the column alone, so all rows are equal: 1, 2, 0, 1, 2, 0 and so on.
    // They are not all zero, which keeps the cosine defined. The input is taken by value, so the
    // caller's data stay as they were.
    for (int i = 1; i <= in.m; ++i)
        for (int j = 1; j <= in.n; ++j)
            in.x[i][j] = j % 3;
    return in;
}

TEST(Simper, DuneBfAgainstHfAgreesWithVegan)
{
    const simper::Input in = duneSimper();
    simper::Options o;
    // Labels 2 and 3 are BF and HF, as the headings of the grid confirm below.
    o.a = 2;
    o.b = 3;
    const simper::Result r = simper::compute(in, o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(nearRel(r.delta, ref(9, 0), 1e-6));
    // The tolerance is a fixed share of the total dissimilarity, because a relative one would be
    // too strict for species that contribute next to nothing.
    for (int i = 1; i <= 30; ++i)
        EXPECT_NEAR(r.contribution[static_cast<std::size_t>(i)], ref(9, i, 1), 1e-6 * ref(9, 0)) << i;
    EXPECT_EQ(r.grid[0],
              (std::vector<std::string>{"Taxon", "Av. dissim", "Contrib. %", "Cumulative %", "Mean BF", "Mean HF"}));
    // The grid is ordered by falling contribution, while the reference values follow the columns
    // of the table: the first grid row is species 22 there, which is why index 22 is used for its
    // means.
    EXPECT_EQ(r.grid[1][0], "Rumeacet");
    EXPECT_EQ(r.grid[2][0], "Poatriv");
    EXPECT_EQ(r.grid[3][0], "Planlanc");
    // In the first row the cumulative percentage is that taxon's own share, 8.163219; the second
    // taxon adds 7.030578, which makes 15.193797.
    EXPECT_EQ(r.grid[1][3], numlib::num(8.163219, 4));
    EXPECT_EQ(r.grid[2][3], numlib::num(15.193797, 4));
    EXPECT_EQ(r.grid[1][4], numlib::num(ref(9, 22, 2), 3));
    EXPECT_EQ(r.grid[1][5], numlib::num(ref(9, 22, 3), 3));

    // Pooling exactly two groups equals the two-group mode.
    simper::Input two = in;
    two.ngroup = 2;
    TarrayI keep{0};
    // The 20 rows start without a label, then BF and HF are renumbered from 2 and 3 to 1 and 2.
    // The remaining rows stay unlabelled and must not enter the pooled result.
    two.labels.assign(21, MISSING_LABEL);
    for (int i = 1; i <= 20; ++i)
        if (in.labels[static_cast<std::size_t>(i)] == 2 || in.labels[static_cast<std::size_t>(i)] == 3)
            two.labels[static_cast<std::size_t>(i)] = in.labels[static_cast<std::size_t>(i)] - 1;
    simper::Options pool;
    pool.pool = true;
    const simper::Result pooled = simper::compute(two, pool);
    ASSERT_TRUE(pooled.error.empty()) << pooled.error;
    EXPECT_NEAR(pooled.delta, r.delta, 1e-12 * r.delta);
    for (int i = 1; i <= 30; ++i)
        EXPECT_NEAR(pooled.contribution[static_cast<std::size_t>(i)], r.contribution[static_cast<std::size_t>(i)],
                    1e-12);

    simper::Options same;
    same.a = same.b = 2;
    EXPECT_EQ(simper::compute(in, same).error, simper::kSameGroups);
    // Identical samples: no dissimilarity, so no percentages.
    simper::Options euclid = o;
    euclid.measure = simper::Measure::Euclidean;
    // A total of exactly 0 would make the percentages 0 / 0, so the grid has to show NA in both
    // percentage columns.
    const simper::Result zero = simper::compute(flatOf(in), euclid);
    EXPECT_EQ(zero.delta, 0);
    EXPECT_EQ(zero.grid[1][2], "NA");
    EXPECT_EQ(zero.grid[1][3], "NA");
    // Three rows are too few, and in the next line a single group is.
    EXPECT_EQ(simper::check(simper::Input{in.x, 3, 30, in.labels, 4, {}, {}}), simper::kTooSmall);
    EXPECT_EQ(simper::check(simper::Input{in.x, 20, 30, in.labels, 1, {}, {}}), simper::kTooFewGroups);
}

TEST(Simper, CosineIsOneMinusTheCosineSimilarity)
{
    const simper::Input in = duneSimper();
    simper::Options cosine;
    cosine.a = 2;
    cosine.b = 3;
    cosine.measure = simper::Measure::Cosine;
    simper::Options chord = cosine;
    // Same two groups under the other measure, for the comparison of the contributions at the end
    // of the loop over pairs.
    chord.measure = simper::Measure::Chord;
    const simper::Result r = simper::compute(in, cosine);
    const simper::Result c = simper::compute(in, chord);
    ASSERT_TRUE(r.error.empty()) << r.error;
    // The mean of 1 - cos over the pairs across BF and HF, from its formula.
    double want = 0;
    int pairs = 0;
    // Goes through the 20 x 20 ordered pairs but keeps those with j in BF and k in HF, so a pair
    // across the groups is counted once and pairs within a group are left out.
    for (int j = 1; j <= 20; ++j)
        for (int k = 1; k <= 20; ++k) {
            if (in.labels[static_cast<std::size_t>(j)] != 2 || in.labels[static_cast<std::size_t>(k)] != 3)
                continue;
            double xy = 0, xx = 0, yy = 0;
            for (int i = 1; i <= 30; ++i) {
                xy += in.x[j][i] * in.x[k][i];
                xx += in.x[j][i] * in.x[j][i];
                yy += in.x[k][i] * in.x[k][i];
            }
            want += 1 - xy / std::sqrt(xx * yy);
            ++pairs;
        }
    want /= pairs;
    EXPECT_TRUE(nearRel(r.delta, want, 1e-12)) << r.delta << " " << want;
    // For rows scaled to length 1 the squared distance is 2 - 2 cos, twice the cosine
    // dissimilarity: a cosine of 0.25 gives 1.5 against 0.75. The contributions must therefore
    // differ by the same factor of two, species by species.
    for (int i = 1; i <= 30; ++i)
        EXPECT_NEAR(r.contribution[static_cast<std::size_t>(i)], c.contribution[static_cast<std::size_t>(i)] / 2, 1e-15)
            << i;
    // Two groups of identical samples: no dissimilarity at all.
    const simper::Result zero = simper::compute(flatOf(in), cosine);
    // The square root may round, so a zero within 1e-15 is accepted here, unlike the exact zero
    // asked of the Euclidean measure.
    EXPECT_NEAR(zero.delta, 0, 1e-15);
}

// A missing cell is refused before anything is computed, in every test.
TEST(Mvt3Checks, MissingCellsAreRefused)
{
    Iris iris;
    // Row 7 lies within the 50 rows of the paired test as well as the 150 of the others, so one
    // gap serves for all five checks.
    iris.x[7][2] = MISSING;
    TarrayI halves(151, 3);
    for (int i = 1; i <= 50; ++i)
        halves[static_cast<std::size_t>(i)] = i <= 25 ? 1 : 2;
    const std::string missing = base::kMissingNotSupported;
    EXPECT_EQ(boxm::check(boxm::Input{iris.x, 150, 4, iris.species, 3}), missing);
    EXPECT_EQ(manova::check(manova::Input{iris.x, 150, 4, iris.species, 3}), missing);
    EXPECT_EQ(pairhotel::check(pairhotel::Input{iris.x, 50, 4, halves, 2}), missing);
    EXPECT_EQ(simper::check(simper::Input{iris.x, 150, 4, iris.species, 3, {}, {}}), missing);
    EXPECT_EQ(multinorm::check(multinorm::Input{iris.x, 150, 4, iris.species, 3}), missing);
}

} // namespace mvt3_test
