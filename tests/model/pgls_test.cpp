// Phylogenetic GLS: the fit and the four lambda profiles against R (nlme's
// gls with ape's corPagel, and the profile formulas transcribed in R), the
// fast joint model against the Kronecker matrix itself, the report, and the
// refusals and extreme trees.

#include "common/tolerance.h"

#include "model/pgls.h"
#include "model/pglsdata.h"
#include "common/trees.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace pgls_test {

namespace pg = model::pgls;
using testutil::nearRel;

using testutil::pgls::readTsv;
using Tree = testutil::trees::Owned;
using testutil::pgls::dataTable;
using testutil::pgls::loadTree;
using testutil::pgls::table;

// Shared state of the tests on the R fixture: the tree, the rows used and their covariance matrix.
// The matrix is indexed from 1 by position among the used rows, not by taxon number.
class Pgls : public ::testing::Test {
protected:
    // The order matters: covariance needs the rows that selectRows has filled in. Assertions in
    // SetUp keep a test body from running on a half-built fixture.
    void SetUp() override
    {
        loadTree(tree);
        ASSERT_EQ(pg::selectRows(dataTable(), rows), "");
        // The tree has 30 leaves and row 1 never enters the fit, which leaves 29.
        ASSERT_EQ(rows.n(), 29);
        ASSERT_EQ(pg::covariance(tree.root(), rows, C), "");
    }
    Tree tree;
    pg::Rows rows;
    TarrayDD C;
};

TEST_F(Pgls, FitsEqualNlmeGlsWithCorPagel)
{
    // Counts the compared rows, so that a file without any "fit" row fails at the end instead of
    // passing with nothing checked.
    int checked = 0;
    for (const auto& f : readTsv("pgls_r.tsv")) {
        // The file also holds the "prof" rows of the next test. A fit row gives lambda, slope,
        // intercept and then the two standard errors in the same order.
        if (f[0] != "fit")
            continue;
        const pg::Fit fit = pg::fit(C, rows, std::stod(f[1]));
        ASSERT_EQ(fit.error, "");
        EXPECT_TRUE(nearRel(fit.slope, std::stod(f[2]), 1e-8)) << f[1];
        EXPECT_TRUE(nearRel(fit.intercept, std::stod(f[3]), 1e-8)) << f[1];
        EXPECT_TRUE(nearRel(fit.slopestd, std::stod(f[4]), 1e-8)) << f[1];
        EXPECT_TRUE(nearRel(fit.interceptstd, std::stod(f[5]), 1e-8)) << f[1];
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

TEST_F(Pgls, ProfilesEqualRAtEveryGridValue)
{
    const pg::Profiles p = pg::profiles(C, rows);
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.messages.empty());
    // Starts below any likelihood expected here, so the first grid value always replaces it.
    std::array<double, 4> best{-1e99, -1e99, -1e99, -1e99};
    std::array<double, 4> bestLambda{};
    int i = 0;
    for (const auto& f : readTsv("pgls_r.tsv")) {
        if (f[0] != "prof")
            continue;
        // The file numbers its grid rows from 1 and the arrays count from 0: row 251 is index 250,
        // lambda 0.25. A lost or swapped row stops the test here.
        ASSERT_EQ(std::stoi(f[1]), i + 1);
        for (std::size_t m = 0; m < 4; ++m) {
            const double want = std::stod(f[m + 2]);
            EXPECT_TRUE(nearRel(p.profile[m][static_cast<std::size_t>(i)], want, 1e-8)) << "model " << m << " at " << i;
            // A strict comparison keeps the smallest lambda when several grid values tie, and
            // lambdamax is held to the same choice.
            if (want > best[m]) {
                best[m] = want;
                bestLambda[m] = i / 1000.0;
            }
        }
        ++i;
    }
    ASSERT_EQ(i, pg::kGrid);
    // The maxima are grid values, so a neighbour, 0.001 away, already fails.
    for (std::size_t m = 0; m < 4; ++m)
        EXPECT_DOUBLE_EQ(p.lambdamax[m], bestLambda[m]) << m;
}

// Profile 2 is the one for x and y jointly. Five grid values, both ends included, are compared
// with the direct computation; index 777 stands for lambda 0.777.
TEST_F(Pgls, FastJointModelEqualsTheKroneckerMatrix)
{
    const pg::Profiles p = pg::profiles(C, rows);
    for (int i : {0, 1, 250, 777, 1000})
        EXPECT_TRUE(
            nearRel(p.profile[2][static_cast<std::size_t>(i)], pg::jointLikelihoodDirect(C, rows, i / 1000.0), 1e-10))
            << i;
}

TEST_F(Pgls, Report)
{
    // The structures are filled by hand, so this test depends on the layout and number format
    // alone: 0.77361412 is written as 0.77361, and a lambda of 1 or 0 without decimals.
    pg::Profiles p;
    p.lambdamax = {0.123, 1, 0, 0.5};
    pg::Fit f;
    f.slope = 0.77361412139536612;
    f.intercept = 0.10083997893313737;
    f.slopestd = 0.11801072297091963;
    f.interceptstd = 0.26758112549949148;
    EXPECT_EQ(pg::report(p, 1, f), "<b>Pagel lambda:<br>  For x:</b><ind x=\"200\">0.123<br>"
                                   "<b>  For y</b>:<ind x=\"200\">1<br>"
                                   "<b>  For x and y:</b><ind x=\"200\">0<br>"
                                   "<b>  For residuals:</b><ind x=\"200\">0.5<br><br>"
                                   "<b>Lambda used for PGLS:</b><ind x=\"200\">1<br>"
                                   "<b>Slope:</b><ind x=\"200\">0.77361<br>"
                                   "<b>Std. error on slope:</b><ind x=\"200\">0.11801<br>"
                                   "<b>Intercept:</b><ind x=\"200\">0.10084<br>"
                                   "<b>Std. error on intercept:</b><ind x=\"200\">0.26758<br>");
}

using testutil::trees::join;
using testutil::trees::leaf;

// A caterpillar (((first, first + 1), first + 2), ...) of n leaves, every branch `length`.
numlib::nodeP caterpillar(int first, int n, double length)
{
    // Taxa run from first to first + n - 1, and the first two are joined at once, so n must be at
    // least 2. For example, first 2 and n 4 give (((2,3),4),5). The top node gets a branch of
    // `length` too.
    numlib::nodeP sub = join(leaf(first, length), leaf(first + 1, length), length);
    for (int t = first + 2; t < first + n; ++t)
        sub = join(sub, leaf(t, length), length);
    return sub;
}

// Leaf `outgroup` and `ingroup` on the root.
numlib::nodeP outgrouped(int outgroup, numlib::nodeP ingroup)
{
    // The leaf hangs on a branch of length 1, and the root itself has length 0.
    return join(leaf(outgroup, 1), ingroup, 0);
}

TEST(PglsEdges, SmallBranchesAndLargeTaxonNumbers)
{
    // 100 rows with lengths 0.01: the determinant of V is far below the range of doubles
    {
        // Leaves 2 to 101 in two halves. Taxon 1 is left out of the tree, which is allowed because
        // row 1 is never used.
        Tree t(join(caterpillar(2, 50, 0.01), caterpillar(52, 50, 0.01), 0));
        std::vector<double> x(101), y(101);
        for (int r = 0; r < 101; ++r) {
            x[static_cast<std::size_t>(r)] = std::sin(r * 1.3);
            y[static_cast<std::size_t>(r)] = std::cos(r * 0.7) + x[static_cast<std::size_t>(r)];
        }
        pg::Rows rows;
        ASSERT_EQ(pg::selectRows(table(x, y), rows), "");
        TarrayDD C;
        ASSERT_EQ(pg::covariance(t.root(), rows, C), "");
        const pg::Profiles p = pg::profiles(C, rows);
        ASSERT_EQ(p.error, "");
        // A determinant formed as a plain product would underflow to 0 and its logarithm to minus
        // infinity, so finite values at lambda 0, 0.5 and 1 show that this does not happen.
        for (const auto& prof : p.profile)
            for (int i : {0, 500, 1000})
                EXPECT_TRUE(std::isfinite(prof[static_cast<std::size_t>(i)])) << i;
    }
    // taxa 598 to 602 as the rows used of a 602-row selection
    {
        Tree t(outgrouped(1, caterpillar(598, 5, 1)));
        std::vector<double> x(602, MISSING), y(602, MISSING);
        const double xs[] = {1, 3, 2, 5, 4}, ys[] = {2, 3, 3, 6, 4};
        for (int k = 0; k < 5; ++k) {
            // Index 597 + k is row 598 + k, the taxon number of the matching leaf.
            x[static_cast<std::size_t>(597 + k)] = xs[k];
            y[static_cast<std::size_t>(597 + k)] = ys[k];
        }
        pg::Rows rows;
        ASSERT_EQ(pg::selectRows(table(x, y), rows), "");
        TarrayDD C;
        ASSERT_EQ(pg::covariance(t.root(), rows, C), "");
        // Lengths count from the top node of the ingroup, not from the root: leaf 602 ends 1 below
        // that node, while its path from the root is 2.
        EXPECT_EQ(C[5][5], 1); // taxon 602 beside the root's other child
        EXPECT_EQ(C[3][4], 1); // 600 and 601 meet one branch below the root's child
        const pg::Fit f = pg::fit(C, rows, 1);
        EXPECT_EQ(f.error, "");
        EXPECT_TRUE(std::isfinite(f.slope));
    }
}

TEST(PglsEdges, RefusalsAndTheFirstRow)
{
    Tree t(outgrouped(1, caterpillar(2, 4, 1)));
    pg::Rows rows;
    numlib::Tmyarray one = table({1, 2, 3, 4}, {1, 2, 3, 4});
    // The array still holds two columns; the refusal must come from the column count.
    one.numcolumns = 1;
    EXPECT_EQ(pg::selectRows(one, rows), pg::kTwoColumns);
    // Row 1 does not count and row 4 lacks x, so only rows 2 and 3 remain, one too few.
    EXPECT_EQ(pg::selectRows(table({1, 2, 3, MISSING}, {1, 2, 3, 4}), rows), pg::kThreeRows);

    // row 6 is not in the tree; then taxon 3 twice
    TarrayDD C;
    // selectRows does not see the tree and accepts all six rows; the mismatch shows only in
    // covariance.
    ASSERT_EQ(pg::selectRows(table({1, 2, 3, 4, 5, 6}, {2, 1, 4, 3, 6, 5}), rows), "");
    EXPECT_EQ(pg::covariance(t.root(), rows, C), pg::kOneLeaf);
    Tree twice(outgrouped(1, caterpillar(2, 4, 1)));
    // Leaf 5 is renamed, so row 3 now matches two leaves and row 5 none.
    twice.tree->root->right->right->taxon = 3;
    ASSERT_EQ(pg::selectRows(table({1, 2, 3, 4, 5}, {2, 1, 4, 3, 6}), rows), "");
    EXPECT_EQ(pg::covariance(twice.root(), rows, C), pg::kOneLeaf);

    // the first row never enters the fit, whatever it holds
    ASSERT_EQ(pg::selectRows(table({1, 2, 3, 4, 5}, {2, 1, 4, 3, 6}), rows), "");
    EXPECT_EQ(rows.index, (std::vector<std::int32_t>{2, 3, 4, 5}));
    ASSERT_EQ(pg::covariance(t.root(), rows, C), "");
    const pg::Fit a = pg::fit(C, rows, 1);
    ASSERT_EQ(pg::selectRows(table({1000, 2, 3, 4, 5}, {-1000, 1, 4, 3, 6}), rows), "");
    ASSERT_EQ(pg::covariance(t.root(), rows, C), "");
    const pg::Fit b = pg::fit(C, rows, 1);
    // Exact equality is meant: with row 1 left out, both fits run on identical numbers.
    EXPECT_EQ(a.slope, b.slope);
    EXPECT_EQ(a.intercept, b.intercept);
}

} // namespace pgls_test
