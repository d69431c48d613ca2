// The normality tests window's computation against R, its random stream and
// the columns it cannot test.

#include "base/refusals.h"
#include "common/tolerance.h"
#include "datasets.h"

#include "base/format.h"
#include "numlib/random.h"
#include "univariate/normality.h"

#include <gtest/gtest.h>

namespace normalitytest {

using namespace univariate::normality;

namespace {

Column column(const std::string& name, const std::vector<double>& v)
{
    return {name, unitest::vec(v)};
}

std::vector<ColumnResult> run(const std::vector<Column>& cols, int replicates)
{
    Result result = compute({cols}, {replicates});
    EXPECT_EQ(result.error, "");
    return result.columns;
}

std::string four(double v)
{
    return base::formatGeneral(v, 4);
}

} // namespace

TEST(Normality, FaithfulAndIrisBySpeciesAgainstR)
{
    const auto faithful = unitest::loadDataset("faithful.csv");
    const auto iris = unitest::loadDataset("iris.csv");
    std::vector<Column> cols = {column("waiting", faithful.columns[1])};
    for (int species = 1; species <= 3; ++species) {
        std::vector<double> v;
        for (int i = 0; i < iris.rows(); ++i)
            if (iris.columns[4][static_cast<std::size_t>(i)] == species)
                v.push_back(iris.columns[0][static_cast<std::size_t>(i)]);
        cols.push_back(column("species " + std::to_string(species), v));
    }
    numlib::setrandomseed(-2);
    const auto res = run(cols, 99);
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/normality_r.csv"));
    ASSERT_EQ(res.size(), ref.rows.size());
    for (std::size_t k = 0; k < res.size(); ++k) {
        const auto& row = ref.rows[k];
        const ColumnResult& r = res[k];
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(r.tested);
        EXPECT_EQ(r.n, static_cast<int>(row[1]));
        // The numbers themselves (the library's normal tail approximations
        // hold about 1e-7, p values far out in the tail about 1e-6), and as the grid
        // shows them: 4 significant digits.
        const struct {
            double ours;
            std::size_t col;
            const char* name;
            double tol;
        } checks[] = {{r.W, 2, "W", 1e-8}, {r.pW, 3, "pW", 1e-5},  {r.A, 4, "A", 1e-6},    {r.pA, 5, "pA", 1e-5},
                      {r.L, 6, "L", 1e-6}, {r.JB, 7, "JB", 1e-12}, {r.pJB, 8, "pJB", 1e-6}};
        for (const auto& c : checks) {
            EXPECT_TRUE(testutil::nearRel(c.ours, row[c.col], c.tol)) << c.name;
            EXPECT_EQ(four(c.ours), four(row[c.col])) << c.name;
        }
        const auto cells = r.cells();
        EXPECT_EQ(cells[0], r.name);
        EXPECT_EQ(cells[1], std::to_string(r.n));
        EXPECT_EQ(cells[2], four(r.W));
        EXPECT_EQ(cells[12], four(r.pJBmc));
    }
    // faithful$waiting is far from normal: every p below 0.05 is marked.
    const auto p = res[0].pvalues();
    for (int row = 0; row < kRows; ++row)
        EXPECT_EQ(p[static_cast<std::size_t>(row)] != MISSING, kPRow[static_cast<std::size_t>(row)]);
    EXPECT_LT(p[3], 0.05);
    EXPECT_EQ(res[0].pAmc, 0.01); // no simulated A reaches 8.6: (0 + 1) / (99 + 1)
}

TEST(Normality, OneContinuingStreamAndRepeatableRuns)
{
    numlib::setrandomseed(-5);
    const std::vector<Column> two = {column("a", {2.1, 3.5, 1.2, 4.4, 2.8, 3.9, 1.7, 2.2}),
                                     column("b", {10, 12, 9, 15, 11, 13, 30, 12.5, 11.2})};
    const auto both = run(two, 199);
    // The same seed: the same Monte Carlo p values.
    numlib::setrandomseed(-5);
    const auto again = run(two, 199);
    // Column by column from the same start: the stream continues across columns.
    numlib::setrandomseed(-5);
    const auto first = run({two[0]}, 199);
    const auto second = run({two[1]}, 199);
    for (std::size_t k = 0; k < 2; ++k) {
        const ColumnResult& one = k == 0 ? first[0] : second[0];
        EXPECT_EQ(both[k].cells(), again[k].cells());
        EXPECT_EQ(both[k].pJBmc, one.pJBmc);
        EXPECT_EQ(both[k].pAmc, one.pAmc);
        EXPECT_EQ(both[k].pLmc, one.pLmc);
    }
    // Another start changes the Monte Carlo p values, not the statistics.
    const auto later = run(two, 199);
    EXPECT_EQ(later[1].JB, both[1].JB);
    EXPECT_EQ(later[1].pA, both[1].pA);
    EXPECT_NE(std::make_tuple(later[1].pJBmc, later[1].pAmc, later[1].pLmc),
              std::make_tuple(both[1].pJBmc, both[1].pAmc, both[1].pLmc));
    // No replicates: every Monte Carlo p is 1.
    const auto none = run(two, 0);
    for (const auto& r : none) {
        EXPECT_EQ(r.pJBmc, 1.0);
        EXPECT_EQ(r.pAmc, 1.0);
        EXPECT_EQ(r.pLmc, 1.0);
    }
}

// A script's count outside the window's range is refused in its words.
TEST(Normality, MonteCarloCountOutsideItsRangeIsRefused)
{
    for (const int n : {-1, 1000001})
        EXPECT_EQ(compute({{column("x", {1, 2, 4, 7})}}, {n}).error,
                  "Invalid value for Monte Carlo N: enter a whole number from 0 to 1000000")
            << n;
}

TEST(Normality, ColumnsThatCannotBeTested)
{
    numlib::setrandomseed(-2);
    const auto res =
        run({column("equal", {3, 3, 3, 3}), column("empty", {}), column("two", {1.5, 2.5}), column("three", {1, 2, 4})},
            19);
    // All equal: the name, N and NA for every statistic (none is defined).
    const auto untested = [](const char* name, const char* n) {
        std::array<std::string, kRows> c;
        c.fill("NA");
        c[0] = name;
        c[1] = n;
        return c;
    };
    EXPECT_FALSE(res[0].tested);
    EXPECT_EQ(res[0].cells(), untested("equal", "4"));
    // No value at all: the name, N = 0 and NA.
    EXPECT_FALSE(res[1].tested);
    EXPECT_EQ(res[1].cells(), untested("empty", "0"));
    // Two values: no Shapiro-Wilk W, the other tests stand.
    ASSERT_TRUE(res[2].tested);
    const auto two = res[2].cells();
    EXPECT_EQ(two[2], "NA");
    EXPECT_EQ(two[3], "NA");
    EXPECT_NE(two[4], "NA");
    EXPECT_NE(two[10], "NA");
    EXPECT_EQ(res[2].pvalues()[3], MISSING);
    ASSERT_TRUE(res[3].tested);
    EXPECT_NE(res[3].cells()[2], "NA");
    // Equal values whose mean does not round back to them, and one value: NA too.
    const auto sevens = run({column("sevens", {0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7}), column("one", {5})}, 19);
    EXPECT_FALSE(sevens[0].tested);
    EXPECT_EQ(sevens[0].cells(), untested("sevens", "7"));
    EXPECT_FALSE(sevens[1].tested);
    EXPECT_EQ(sevens[1].cells(), untested("one", "1"));

    // A cancel stops the run.
    EXPECT_THROW(compute({{column("x", {1, 2, 3, 5, 8})}}, {1000}, [](std::int64_t, std::int64_t) { return false; }),
                 base::Cancelled);
    // No column at all: the window's message.
    EXPECT_EQ(compute({}, {19}).error, base::kNoDataSelected);
}

} // namespace normalitytest
