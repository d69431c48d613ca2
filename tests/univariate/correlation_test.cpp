// The correlation window's computation against R and mpmath, the permutation
// engines against the plain loops they replace, the checks and the plot.

#include "common/tolerance.h"
#include "datasets.h"

#include "base/colors.h"
#include "base/messages.h"
#include "graph/core/colormaps.h"
#include "graph/core/grcontext.h"
#include "numlib/random.h"
#include "numlib/teststat.h"
#include "univariate/correlation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace correlationtest {

using namespace univariate::correlation;
using testutil::nearAbs;
using testutil::nearRel;
using unitest::loadDataset;
using unitest::matrixOf;

namespace {

Input inputOf(const TarrayDD& arr)
{
    return {arr, static_cast<int>(arr.length()) - 1, static_cast<int>(arr.rowlength()) - 1};
}

Result run(const TarrayDD& arr, Statistic stat, bool perms = false)
{
    Result m = compute(inputOf(arr), {stat, perms});
    EXPECT_EQ(m.error, "");
    return m;
}

TarrayDD fromRows(const std::vector<std::vector<double>>& rows)
{
    TarrayDD m(static_cast<std::ptrdiff_t>(rows.size()) + 1, static_cast<std::ptrdiff_t>(rows[0].size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            m[static_cast<std::ptrdiff_t>(r) + 1][static_cast<std::ptrdiff_t>(c) + 1] = rows[r][c];
    return m;
}

// The error of one computation that must fail; it sends no message itself.
std::string failing(const TarrayDD& arr, Statistic stat, Result& m)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    m = compute(inputOf(arr), {stat, false});
    EXPECT_TRUE(sink.messages.empty());
    return m.error;
}

} // namespace

TEST(Correlation, IrisAgainstR)
{
    const auto iris = loadDataset("iris.csv");
    const TarrayDD arr = matrixOf(iris, {0, 1, 2, 3});
    const Result lin = run(arr, Statistic::Linear);
    const Result rs = run(arr, Statistic::SpearmanRs);
    const Result tau = run(arr, Statistic::Kendall);
    const Result part = run(arr, Statistic::Partial);
    const Result phi = run(arr, Statistic::Phi);
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/corr_iris_r.csv"));
    testutil::WorstRow stats("iris statistics", 1e-9), ps("iris p values", 2e-6);
    for (const auto& row : ref.rows) {
        const int i = static_cast<int>(row[0]), j = static_cast<int>(row[1]);
        const std::string pair = std::to_string(i) + "," + std::to_string(j);
        stats.addRel("r " + pair, lin.rvals[i][j], row[2]);
        ps.addRel("p(r) " + pair, lin.pvals[i][j], row[3]);
        stats.addRel("rs " + pair, rs.rvals[i][j], row[4]);
        ps.addRel("p(rs) " + pair, rs.pvals[i][j], row[5]);
        stats.addRel("tau " + pair, tau.rvals[i][j], row[6]);
        stats.addRel("partial " + pair, part.rvals[i][j], row[7]);
        ps.addRel("p(partial) " + pair, part.pvals[i][j], row[8]);
        stats.addRel("phi " + pair, phi.rvals[i][j], row[9]);
        ps.addRel("p(phi) " + pair, phi.pvals[i][j], row[10]);
        // Symmetric.
        EXPECT_EQ(lin.rvals[j][i], lin.rvals[i][j]);
        EXPECT_EQ(phi.pvals[j][i], phi.pvals[i][j]);
    }
    EXPECT_TRUE(stats.check());
    EXPECT_TRUE(ps.check());
    EXPECT_EQ(lin.pvals[2][2], 0.0);
    EXPECT_FALSE(lin.haveperm);
}

TEST(Correlation, LongleyKendallAndExactSpearman)
{
    const auto longley = loadDataset("longley.csv");
    const TarrayDD all = matrixOf(longley, {0, 1, 2, 3, 4, 5, 6});
    const TarrayDD first9 = matrixOf(longley, {0, 1, 2, 3, 4, 5, 6}, 0, 9);
    const Result tau = run(all, Statistic::Kendall);
    const Result rs = run(first9, Statistic::SpearmanRs);
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/corr_longley_r.csv"));
    testutil::WorstRow w("longley", 1e-6);
    for (const auto& row : ref.rows) {
        const int i = static_cast<int>(row[0]), j = static_cast<int>(row[1]);
        const std::string pair = std::to_string(i) + "," + std::to_string(j);
        w.addRel("tau " + pair, tau.rvals[i][j], row[2]);
        w.addRel("p(tau) " + pair, tau.pvals[i][j], row[3]);
        w.addRel("rs9 " + pair, rs.rvals[i][j], row[4]);
        w.addRel("exact p(rs9) " + pair, rs.pvals[i][j], row[5]);
    }
    EXPECT_TRUE(w.check());
    // GNP (column 2) against Unemployed (column 3), as the table shows it.
    EXPECT_EQ(paircells(rs, 3, 2, TableFormat::P, false).first, "0.46299");
}

// Controlling columns of large magnitude (Year, GNP) or far from zero must not
// make the regressions look singular: partial r is unchanged by a shift.
TEST(Correlation, PartialOnLongleyAndShiftedIris)
{
    const auto longley = loadDataset("longley.csv");
    const Result part = run(matrixOf(longley, {0, 1, 2, 3, 4, 5, 6}), Statistic::Partial);
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/corr_longley_partial_r.csv"));
    testutil::WorstRow w("longley partial", 1e-6);
    for (const auto& row : ref.rows) {
        const int i = static_cast<int>(row[0]), j = static_cast<int>(row[1]);
        const std::string pair = std::to_string(i) + "," + std::to_string(j);
        w.addRel("partial " + pair, part.rvals[i][j], row[2]);
        w.addRel("p(partial) " + pair, part.pvals[i][j], row[3]);
    }
    EXPECT_TRUE(w.check());

    const auto iris = loadDataset("iris.csv");
    TarrayDD shifted = matrixOf(iris, {0, 1, 2, 3});
    for (std::ptrdiff_t r = 1; r < shifted.length(); ++r)
        for (int c = 1; c <= 4; ++c)
            shifted[r][c] += 1e8;
    const Result sp = run(shifted, Statistic::Partial);
    const auto irisref = testutil::readRefTable(testutil::dataPath("univariate/corr_iris_r.csv"));
    testutil::WorstRow s("iris + 1e8 partial", 1e-5);
    for (const auto& row : irisref.rows) {
        const int i = static_cast<int>(row[0]), j = static_cast<int>(row[1]);
        s.addRel("partial " + std::to_string(i) + "," + std::to_string(j), sp.rvals[i][j], row[7]);
    }
    EXPECT_TRUE(s.check());
}

// Measurements in small units (iris in units of 1e12 cm): r and its p are those of the data itself.
TEST(Correlation, LinearOnSmallScaleData)
{
    const auto iris = loadDataset("iris.csv");
    TarrayDD small = matrixOf(iris, {0, 1, 2, 3});
    for (std::ptrdiff_t r = 1; r < small.length(); ++r)
        for (int c = 1; c <= 4; ++c)
            small[r][c] *= 1e-12;
    const Result lin = run(small, Statistic::Linear);
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/corr_iris_r.csv"));
    testutil::WorstRow w("iris * 1e-12 linear r", 1e-9), ps("iris * 1e-12 p", 2e-6);
    for (const auto& row : ref.rows) {
        const int i = static_cast<int>(row[0]), j = static_cast<int>(row[1]);
        const std::string pair = std::to_string(i) + "," + std::to_string(j);
        w.addRel("r " + pair, lin.rvals[i][j], row[2]);
        ps.addRel("p(r) " + pair, lin.pvals[i][j], row[3]);
    }
    EXPECT_TRUE(w.check());
    EXPECT_TRUE(ps.check());

    // A constant column, also one whose mean is not exactly its value, has no r.
    double r = 1.0, p = 0.0, sxy = 0.0;
    const TarrayE x = {0.0, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1};
    const TarrayE y = {0.0, 3.0, 1.0, 4.0, 1.0, 5.0, 9.0, 2.0};
    linearr(x, y, 7, r, p, sxy);
    EXPECT_EQ(r, MISSING);
    EXPECT_EQ(p, MISSING);
    linearr(y, x, 7, r, p, sxy);
    EXPECT_EQ(r, MISSING);
    EXPECT_EQ(p, MISSING);
}

TEST(Correlation, BayesFactorAgainstMpmath)
{
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/corr_bayes_mpmath.csv"));
    testutil::WorstRow w("ln Bayes factor (absolute = relative on the factor)", 1e-6);
    for (const auto& row : ref.rows) {
        const int n = static_cast<int>(row[0]);
        double lnbf = 0.0;
        ASSERT_TRUE(lnbayesfactor(n, row[1], lnbf)) << n << " " << row[1];
        w.addAbs("n " + std::to_string(n) + " r " + std::to_string(row[1]), lnbf, row[3] * std::numbers::ln10);
    }
    EXPECT_TRUE(w.check());

    // At n = 100, r = 0.99 the 101 terms of the untransformed series are far
    // from the sum: the factor they give is off by orders of magnitude.
    const double a = (2 * 100 - 3) / 4.0, b = (2 * 100 - 1) / 4.0, c = 102 / 2.0, z = 0.99 * 0.99;
    double term = 1.0, sum = 1.0;
    for (int i = 0; i <= 100; ++i) {
        term *= (a + i) * (b + i) * z / ((c + i) * (i + 1.0));
        sum += term;
    }
    double lnf = 0.0;
    ASSERT_TRUE(lnhypgeom(a, b, c, z, lnf));
    EXPECT_GT(lnf - std::log(sum), std::log(100.0));

    double lnbf = 0.0;
    EXPECT_FALSE(lnbayesfactor(10, 1.0, lnbf));
    EXPECT_FALSE(lnbayesfactor(10, -1.0, lnbf));
    // So close to 1 that the series cannot converge in 10^6 terms.
    EXPECT_FALSE(lnbayesfactor(3, 1.0 - 1e-15, lnbf));
}

TEST(Correlation, BayesFactorTexts)
{
    // Identical columns: r = 1 has no factor; the table says so.
    const TarrayDD same = fromRows({{1, 1, 2}, {2, 2, 1}, {3, 3, 5}, {4, 4, 3}});
    const Result m = run(same, Statistic::Linear);
    EXPECT_EQ(m.rvals[2][1], 1.0);
    EXPECT_EQ(paircells(m, 2, 1, TableFormat::Bayes, false), std::make_pair(std::string("NA"), std::string("NA")));
    EXPECT_NE(paircells(m, 3, 1, TableFormat::Bayes, false).first, "NA");
}

namespace {

// Plain permutation loops: shuffle the y values in place with the shared
// generator and recompute the statistic.
template <typename Stat>
double plainperm(const TarrayE& x, TarrayE y, int n, int perms, Stat stat, std::function<bool(double)> counts)
{
    std::int64_t count = 0;
    for (int p = 0; p < perms; ++p) {
        for (int k = n; k >= 2; --k)
            std::swap(y[static_cast<std::size_t>(k)],
                      y[static_cast<std::size_t>(1 + static_cast<int>(numlib::randomuniform() * k))]);
        if (counts(stat(x, y)))
            ++count;
    }
    return (count + 1.0) / (perms + 1.0);
}

struct PermCase {
    std::vector<double> x, y;
};

std::vector<PermCase> permcases()
{
    // Ties in both variables, and a tied pair in both at once; a sample without ties.
    numlib::setrandomseed(-11);
    PermCase tied, untied, binary;
    for (int i = 0; i < 37; ++i) {
        tied.x.push_back(std::floor(numlib::randomuniform() * 6));
        tied.y.push_back(std::floor(numlib::randomuniform() * 5) + 0.5 * tied.x.back());
        untied.x.push_back(numlib::randomnormal());
        untied.y.push_back(untied.x.back() * 0.3 + numlib::randomnormal());
        binary.x.push_back(numlib::randomuniform() < 0.4 ? 1 : 0);
        binary.y.push_back(numlib::randomuniform() < 0.5 + 0.3 * binary.x.back() ? 1 : 0);
    }
    return {tied, untied, binary};
}

} // namespace

TEST(Correlation, PermutationEnginesEqualThePlainLoops)
{
    constexpr int perms = 400;
    for (const PermCase& c : permcases()) {
        const int n = static_cast<int>(c.x.size());
        const TarrayE x = unitest::vec(c.x), y = unitest::vec(c.y);

        double r, p, sxy;
        linearr(x, y, n, r, p, sxy);
        numlib::setrandomseed(-3);
        const double plainLinear = plainperm(
            x, y, n, perms,
            [n](const TarrayE& a, const TarrayE& b) {
                double mx = 0, my = 0;
                for (int i = 1; i <= n; ++i) {
                    mx += a[static_cast<std::size_t>(i)];
                    my += b[static_cast<std::size_t>(i)];
                }
                mx /= n;
                my /= n;
                double s = 0;
                for (int i = 1; i <= n; ++i)
                    s += (a[static_cast<std::size_t>(i)] - mx) * (b[static_cast<std::size_t>(i)] - my);
                return s;
            },
            [&](double s) {
                // At least as extreme up to rounding on the scale of sqrt(Sxx Syy).
                double mx = 0, my = 0, sxx = 0, syy = 0;
                for (int i = 1; i <= n; ++i) {
                    mx += x[static_cast<std::size_t>(i)] / n;
                    my += y[static_cast<std::size_t>(i)] / n;
                }
                for (int i = 1; i <= n; ++i) {
                    sxx += (x[static_cast<std::size_t>(i)] - mx) * (x[static_cast<std::size_t>(i)] - mx);
                    syy += (y[static_cast<std::size_t>(i)] - my) * (y[static_cast<std::size_t>(i)] - my);
                }
                return std::fabs(s) >= numlib::extremebound(std::fabs(sxy), std::sqrt(sxx * syy));
            });
        numlib::setrandomseed(-3);
        EXPECT_EQ(permlinear(x, y, n, perms, {}), plainLinear);

        double d0, zd, pd, rs0, prs;
        numlib::spearmancorr(x, y, n, d0, zd, pd, rs0, prs);
        numlib::setrandomseed(-4);
        const double plainRs = plainperm(
            x, y, n, perms,
            [n](const TarrayE& a, const TarrayE& b) {
                double d, zd, pd, rs, prs;
                numlib::spearmancorr(a, b, n, d, zd, pd, rs, prs);
                return rs;
            },
            [rs0](double rs) { return numlib::atleast(std::fabs(rs), std::fabs(rs0)); });
        numlib::setrandomseed(-4);
        EXPECT_EQ(permspearman(x, y, n, false, perms, {}), plainRs);

        // Spearman's D on the observed side of (n^3 - n)/6, doubled and capped at 1.
        const double mean = (static_cast<double>(n) * n * n - n) / 6.0;
        numlib::setrandomseed(-5);
        const double plainD = plainperm(
            x, y, n, perms,
            [n](const TarrayE& a, const TarrayE& b) {
                double d, zd, pd, rs, prs;
                numlib::spearmancorr(a, b, n, d, zd, pd, rs, prs);
                return d;
            },
            [d0, mean](double d) { return d0 < mean ? d <= d0 : d >= d0; });
        numlib::setrandomseed(-5);
        EXPECT_EQ(permspearman(x, y, n, true, perms, {}), std::min(1.0, 2.0 * plainD));

        double tau0, z0, p0;
        numlib::kendalltau(x, y, n, tau0, z0, p0);
        numlib::setrandomseed(-6);
        const double plainTau = plainperm(
            x, y, n, perms,
            [n](const TarrayE& a, const TarrayE& b) {
                double tau, z, p;
                numlib::kendalltau(a, b, n, tau, z, p);
                return tau;
            },
            [tau0](double tau) { return numlib::atleast(std::fabs(tau), std::fabs(tau0)); });
        numlib::setrandomseed(-6);
        EXPECT_EQ(permkendall(x, y, n, perms, {}), plainTau);

        double t0, tp;
        tetrachoric(x, y, n, t0, tp);
        numlib::setrandomseed(-7);
        const double plainTetra = plainperm(
            x, y, n, perms,
            [n](const TarrayE& a, const TarrayE& b) {
                double r, p;
                tetrachoric(a, b, n, r, p);
                return r;
            },
            [t0](double r) { return numlib::atleast(std::fabs(r), std::fabs(t0)); });
        numlib::setrandomseed(-7);
        EXPECT_EQ(permtetrachoric(x, y, n, perms, {}), plainTetra);
    }
}

TEST(Correlation, LinearPermutationCountsOrdersThatReachTheObservedSum)
{
    // One decimal: of the 720 orders of y, 648 give |Sxy| at least the
    // observed one in exact arithmetic (0.9), though many of them sum to a
    // hair below it in doubles.
    const TarrayE x = unitest::vec({0.7, 0.2, 0.2, 0.7, 0.2, 0.7});
    const TarrayE y = unitest::vec({0.1, 0.6, 0.2, 0.2, 0.1, 0.2});
    numlib::setrandomseed(-12);
    const auto p = permlinear(x, y, 6, 9999, {});
    ASSERT_TRUE(p);
    EXPECT_NEAR(*p, 0.9, 0.015);
}

TEST(Correlation, SpearmanDPermutationSideAndCap)
{
    // y reversed: D far above its mean, counted upwards; a D at the mean
    // counts nearly every permutation, so the doubled p is capped at 1.
    const TarrayE x = unitest::vec({1, 2, 3, 4, 5, 6, 7, 8});
    const TarrayE down = unitest::vec({8, 7, 6, 5, 4, 3, 2, 1});
    numlib::setrandomseed(-9);
    const auto p = permspearman(x, down, 8, true, 999, {});
    ASSERT_TRUE(p);
    // Only the reversal itself reaches D = 168: about 2 / 8! of the permutations.
    EXPECT_LT(*p, 0.01);
    // Four values with D = 10 = (4^3 - 4)/6: 13 of the 24 orders have D >= 10.
    const TarrayE x4 = unitest::vec({1, 2, 3, 4});
    const TarrayE middle = unitest::vec({2, 4, 1, 3});
    numlib::setrandomseed(-9);
    EXPECT_EQ(permspearman(x4, middle, 4, true, 999, {}), 1.0);
}

TEST(Correlation, PermutationFormatsAndMissingValues)
{
    const auto iris = loadDataset("iris.csv");
    const TarrayDD arr = matrixOf(iris, {0, 1, 2});
    numlib::setrandomseed(-2);
    const Result lin = run(arr, Statistic::Linear, true);
    EXPECT_TRUE(lin.haveperm);
    for (int i = 2; i <= 3; ++i)
        for (int j = 1; j < i; ++j) {
            const double pp = lin.ppvals[i][j];
            EXPECT_GE(pp, 1.0 / 10000);
            EXPECT_LE(pp, 1.0);
            EXPECT_EQ(pp, lin.ppvals[j][i]);
        }
    // Sepal.Width with Sepal.Length: r = -0.12, not significant by permutation either.
    EXPECT_GT(lin.ppvals[2][1], 0.05);
    EXPECT_EQ(lin.ppvals[3][1], 1.0 / 10000);

    // Statistics without a permutation test show "NA", Bonferroni or not.
    const Result phi = run(arr, Statistic::Phi, true);
    EXPECT_FALSE(phi.haveperm);
    for (bool bonf : {false, true})
        EXPECT_EQ(paircells(phi, 2, 1, TableFormat::Permutation, bonf),
                  std::make_pair(std::string("NA"), std::string("NA")));

    // Bonferroni: N(N-1)/2 = 3 times, capped at 1.
    EXPECT_EQ(bonferroni(0.01, 3), 0.03);
    EXPECT_EQ(bonferroni(0.5, 3), 1.0);
    EXPECT_EQ(bonferroni(MISSING, 3), MISSING);
    const auto plain = paircells(lin, 2, 1, TableFormat::StatAndP, false);
    const auto bonf = paircells(lin, 2, 1, TableFormat::StatAndP, true);
    EXPECT_EQ(plain.first, bonf.first);
    EXPECT_EQ(bonf.second, "0.45569");
    EXPECT_EQ(plain.second, "0.1519");
    EXPECT_EQ(paircells(lin, 2, 1, TableFormat::Statistic, false),
              std::make_pair(std::string("-0.11757"), std::string("-0.11757")));
    EXPECT_EQ(paircells(lin, 2, 1, TableFormat::P, false),
              std::make_pair(std::string("0.1519"), std::string("0.1519")));
    // The window's table: names on both edges, a blank diagonal, the lower cell first.
    const numlib::TextGrid grid = table(lin, {"a", "b", "c"}, TableFormat::StatAndP, false);
    ASSERT_EQ(grid.size(), 4u);
    EXPECT_EQ(grid[0][2], "b");
    EXPECT_EQ(grid[2][0], "b");
    EXPECT_EQ(grid[1][1], "");
    EXPECT_EQ(grid[2][1], plain.first);
    EXPECT_EQ(grid[1][2], plain.second);
}

TEST(Correlation, AConstantColumnIsNaEverywhere)
{
    // Column 2 is constant: every statistic of its pairs is undefined (R: NA,
    // "the standard deviation is zero"), never r = 0 with p = 1.
    const TarrayDD arr = fromRows({{1, 5, 2}, {2, 5, 1}, {3, 5, 4}, {4, 5, 3}});
    for (Statistic stat : {Statistic::Linear, Statistic::SpearmanD, Statistic::SpearmanRs, Statistic::Kendall,
                           Statistic::Phi, Statistic::Tetrachoric}) {
        SCOPED_TRACE(kStatisticNames[static_cast<std::size_t>(stat)]);
        numlib::setrandomseed(-2);
        const Result m = run(arr, stat, true);
        for (TableFormat f : {TableFormat::StatAndP, TableFormat::Statistic, TableFormat::P, TableFormat::Permutation,
                              TableFormat::Bayes})
            for (bool bonf : {false, true}) {
                EXPECT_EQ(paircells(m, 2, 1, f, bonf), std::make_pair(std::string("NA"), std::string("NA")));
                EXPECT_EQ(paircells(m, 3, 2, f, bonf), std::make_pair(std::string("NA"), std::string("NA")));
            }
        EXPECT_NE(paircells(m, 3, 1, TableFormat::Statistic, false).first, "NA");
        if (stat != Statistic::Phi) {
            EXPECT_NE(m.ppvals[3][1], MISSING);
        }
    }
    // Ten rows of 5 in three columns: NA in every pair.
    TarrayDD fives(11, 4);
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 3; ++j)
            fives[i][j] = 5;
    const Result flat = run(fives, Statistic::Linear);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            if (i != j) {
                EXPECT_EQ(flat.rvals[i][j], MISSING) << i << "," << j;
            }
}

TEST(Correlation, PolyserialAgainstPolycor)
{
    const auto mt = loadDataset("mtcars.csv");
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/corr_mtcars_r.csv"));
    const Result m = run(matrixOf(mt, {0, 1}), Statistic::Polyserial);
    // The same two-step likelihood maximised by R, and its likelihood-ratio p.
    EXPECT_TRUE(nearAbs(m.rvals[1][2], ref.rows[0][2], 1e-5));
    EXPECT_TRUE(nearRel(m.pvals[1][2], ref.rows[0][3], 1e-4));
    // polycor's full maximum likelihood; its ad hoc two-step estimate lies 0.022 away.
    EXPECT_TRUE(nearAbs(m.rvals[1][2], ref.rows[0][1], 0.01));
    EXPECT_TRUE(nearAbs(m.rvals[1][2], ref.rows[0][0], 0.025));
    EXPECT_EQ(m.rvals[2][1], m.rvals[1][2]);

    // Shifted codes give the same estimate.
    const int n = mt.rows();
    const TarrayE x = unitest::vec(mt.columns[0]);
    double base = 0, pbase = 0;
    ASSERT_TRUE(polyserial(x, unitest::vec(mt.columns[1]), n, base, pbase));
    for (double shift : {-3.0, -2.0, 7.0}) {
        std::vector<double> codes = mt.columns[1];
        for (double& c : codes)
            c += shift;
        double rho = 0, p = 0;
        ASSERT_TRUE(polyserial(x, unitest::vec(codes), n, rho, p));
        EXPECT_EQ(rho, base) << shift;
        EXPECT_EQ(p, pbase) << shift;
    }
}

TEST(Correlation, PolyserialGivesNaWhereItCannotBeFormed)
{
    const TarrayE x = unitest::vec({1.2, 3.4, 2.2, 5.1, 4.4, 0.3});
    struct Case {
        const char* what;
        std::vector<double> y;
        TarrayE x;
    };
    const Case cases[] = {
        {"a code that is not a whole number", {1, 2, 2.5, 1, 2, 1}, x},
        {"one category only", {3, 3, 3, 3, 3, 3}, x},
        {"more than 100 categories", {0, 200, 1, 1, 0, 200}, x},
        {"a constant continuous column", {1, 2, 1, 2, 1, 2}, unitest::vec({2, 2, 2, 2, 2, 2})},
    };
    for (const Case& c : cases) {
        double rho = 0, p = 0;
        EXPECT_FALSE(polyserial(c.x, unitest::vec(c.y), 6, rho, p)) << c.what;
    }
    // In the window: the pair shows "NA".
    const Result m = run(fromRows({{1.2, 1}, {3.4, 2}, {2.2, 2.5}, {5.1, 1}}), Statistic::Polyserial);
    EXPECT_EQ(paircells(m, 2, 1, TableFormat::StatAndP, false), std::make_pair(std::string("NA"), std::string("NA")));

    // Exactly 100 categories are accepted; two categories too.
    double rho = 0, p = 0;
    EXPECT_TRUE(polyserial(x, unitest::vec({0, 99, 1, 50, 0, 99}), 6, rho, p));
    EXPECT_TRUE(polyserial(x, unitest::vec({1, 2, 1, 2, 2, 1}), 6, rho, p));
    EXPECT_TRUE(std::isfinite(rho) && std::fabs(rho) < 1.0);
}

TEST(Correlation, PolyserialLikelihoodPieces)
{
    EXPECT_EQ(clipln(0.0), std::log(1e-200));
    EXPECT_EQ(clipln(-1.0), std::log(1e-200));
    EXPECT_EQ(clipln(0.5), std::log(0.5));
    const TarrayE tau = {0, -0.5, 0.4, INFINITY};
    const TarrayE z = unitest::vec({-1, 0.2, 1.5});
    const TarrayI y = {0, 1, 2, 3};
    EXPECT_EQ(func(1.0, tau, z, y, 3, 3), 1e100);
    EXPECT_EQ(func(-1.0, tau, z, y, 3, 3), 1e100);
    // rho = 0: the category probabilities are the threshold areas.
    const double p1 = 0.5 * std::erfc(0.5 / std::numbers::sqrt2);
    const double p3 = 0.5 * std::erfc(0.4 / std::numbers::sqrt2);
    const double p2 = 1 - p1 - p3;
    EXPECT_TRUE(nearRel(func(0.0, tau, z, y, 3, 3), -(std::log(p1) + std::log(p2) + std::log(p3)), 1e-6));

    // Bracketing and Brent's search find the minimum of the likelihood.
    double ax = -1, bx = 0, cx = 0, fa, fb, fc;
    mnbrak(ax, bx, cx, fa, fb, fc, tau, z, y, 3, 3);
    EXPECT_LE(fb, fa);
    EXPECT_LE(fb, fc);
    double xmin = 0;
    const double fmin = brent(ax, bx, cx, 1e-6, xmin, tau, z, y, 3, 3);
    EXPECT_EQ(fmin, func(xmin, tau, z, y, 3, 3));
    for (double d : {-1e-3, 1e-3})
        EXPECT_LE(fmin, func(xmin + d, tau, z, y, 3, 3));
    double rho, chisq;
    polyser(z, tau, y, 3, 3, rho, chisq, 1.0);
    EXPECT_EQ(rho, xmin);
    EXPECT_GT(chisq, 0.0);
}

TEST(Correlation, TetrachoricAgainstClosedForm)
{
    const auto mt = loadDataset("mtcars.csv");
    const auto ref = testutil::readRefTable(testutil::dataPath("univariate/corr_mtcars_r.csv"));
    const Result m = run(matrixOf(mt, {2, 3}), Statistic::Tetrachoric);
    EXPECT_TRUE(nearRel(m.rvals[2][1], ref.rows[0][4], 1e-12));
    EXPECT_TRUE(nearRel(m.pvals[2][1], ref.rows[0][5], 1e-6));

    double r, p;
    // An empty cell still gives a finite r.
    tetrachoriccounts(10, 0, 5, 7, r, p);
    EXPECT_TRUE(std::isfinite(r) && std::isfinite(p));
    const TarrayE a = unitest::vec({1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0});
    const TarrayE b = unitest::vec({0, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0, 1});
    tetrachoric(a, a, 12, r, p);
    EXPECT_GT(r, 0.9);
    tetrachoric(a, b, 12, r, p);
    EXPECT_LT(r, -0.9);
}

TEST(Correlation, PartialRegressionsThatCannotBeFormedGiveNa)
{
    // Identical controlling columns 3 and 4: the pair (2, 1) controlled by both is NA.
    const TarrayDD same =
        fromRows({{1, 2, 5, 5}, {2, 1, 3, 3}, {3, 5, 4, 4}, {4, 3, 8, 8}, {5, 6, 1, 1}, {6, 4, 2, 2}});
    Result m = run(same, Statistic::Partial);
    EXPECT_EQ(m.rvals[2][1], MISSING);
    EXPECT_EQ(paircells(m, 2, 1, TableFormat::StatAndP, false).first, "NA");
    // Column 3 controlled by its copy, column 4, has no residual: NA as well.
    EXPECT_EQ(m.rvals[3][1], MISSING);
    EXPECT_NE(m.rvals[4][3], MISSING);

    // As many rows as columns: no degrees of freedom.
    m = run(fromRows({{1, 2, 4}, {2, 1, 3}, {3, 5, 9}}), Statistic::Partial);
    for (int i = 2; i <= 3; ++i)
        for (int j = 1; j < i; ++j)
            EXPECT_EQ(m.rvals[i][j], MISSING) << i << j;

    // A column that the others explain exactly (c3 = 2 c2 + 1): no residual variance.
    m = run(fromRows({{1, 2, 5}, {2, 1, 3}, {3, 5, 11}, {4, 3, 7}, {5, 4, 9}}), Statistic::Partial);
    EXPECT_EQ(m.rvals[3][1], MISSING);
    EXPECT_EQ(m.rvals[2][1], MISSING);
    EXPECT_NE(m.rvals[3][2], MISSING);

    // Two columns: the linear r.
    const TarrayDD two = fromRows({{1, 2}, {2, 1}, {3, 5}, {4, 3}});
    EXPECT_EQ(run(two, Statistic::Partial).rvals[2][1], run(two, Statistic::Linear).rvals[2][1]);
}

TEST(Correlation, ChecksAndTheirMessages)
{
    struct Case {
        const char* what;
        TarrayDD arr;
        Statistic stat;
        const char* message;
    };
    const Case cases[] = {
        {"two complete rows", fromRows({{1, 2}, {2, MISSING}, {3, 4}, {MISSING, 1}}), Statistic::Linear,
         kTooManyMissing},
        {"two complete rows, Kendall", fromRows({{1, 2}, {2, MISSING}, {3, 4}}), Statistic::Kendall, kTooManyMissing},
        {"two complete rows, tetrachoric", fromRows({{1, 0}, {0, MISSING}, {1, 1}}), Statistic::Tetrachoric,
         kTooManyMissing},
        {"a zero value", fromRows({{1, 2}, {2, 0}, {3, 4}}), Statistic::Phi, kNotPositive},
        {"a negative value", fromRows({{1, 2, 3}, {2, 1, -4}, {3, 4, 1}}), Statistic::Phi, kNotPositive},
        {"polyserial, three columns", fromRows({{1, 2, 3}, {2, 1, 4}, {3, 4, 1}}), Statistic::Polyserial,
         kPolyserialTwoColumns},
        {"polyserial, two complete rows", fromRows({{1, 2}, {2, MISSING}, {3, 1}}), Statistic::Polyserial,
         kPolyserialTooFew},
    };
    for (const Case& c : cases) {
        Result m;
        EXPECT_EQ(failing(c.arr, c.stat, m), c.message) << c.what;
        EXPECT_TRUE(m.empty()) << c.what;
    }
    // Missing values count as positive for phi; partial does not count complete rows.
    const TarrayDD gaps = fromRows({{1, 2, 3}, {2, MISSING, 4}, {3, 4, MISSING}, {5, 1, 2}, {4, 6, 1}});
    EXPECT_FALSE(run(gaps, Statistic::Phi).empty());
    EXPECT_FALSE(run(fromRows({{1, 2, 3}, {2, MISSING, 4}, {3, MISSING, 1}, {5, 1, 2}}), Statistic::Partial).empty());
}

TEST(Correlation, AFailedComputationGivesOnlyItsError)
{
    // The first pairs succeed, the last one has too few complete rows.
    const TarrayDD arr = fromRows({{1, 2, MISSING}, {2, 1, MISSING}, {3, 5, 1}, {4, 3, 2}});
    const TarrayDD good = fromRows({{1, 2, 3}, {2, 1, 3}, {3, 5, 1}, {4, 3, 2}});
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    const Result m = compute(inputOf(arr), {Statistic::Linear, false});
    EXPECT_EQ(m.error, kTooManyMissing);
    EXPECT_TRUE(m.empty());

    // A cancel stops it by base::Cancelled, without a message.
    numlib::setrandomseed(-2);
    int calls = 0;
    const base::ProgressCallback stop = [&](std::int64_t, std::int64_t) { return ++calls < 3; };
    EXPECT_THROW(compute(inputOf(good), {Statistic::Linear, true}, stop), base::Cancelled);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(sink.messages.empty());
}

TEST(Correlation, PlotCells)
{
    const auto iris = loadDataset("iris.csv");
    // Two identical columns (r = 1 off the diagonal), and Sepal.Width.
    const TarrayDD arr = matrixOf(iris, {0, 0, 1});
    const Result m = run(arr, Statistic::Linear);
    const StringList names = {"A", "B", "C"};
    const auto count = [](const graph::grcontext& g, graph::otype k) {
        return std::count_if(g.grobjects.begin(), g.grobjects.end(),
                             [k](const graph::grobject& o) { return o.otyp == k; });
    };

    graph::grcontext g;
    g.colorscheme = 4;
    PlotOptions o;
    o.ellipses = true;
    o.numbers = true;
    buildPlot(g, m, names, o);
    EXPECT_EQ(count(g, graph::otype::Toplabel), 3);
    EXPECT_EQ(g.ylabelstringlist, names);
    EXPECT_EQ(g.xscaleend, 3.0);
    EXPECT_EQ(g.yscaleend, 3.0);
    EXPECT_TRUE(g.colorscale && g.filledpoly && g.grid && g.xlabels && g.ylabels);
    EXPECT_EQ(g.colorscalemin, -1.0);
    // Nine cells: the diagonal and the pair (1, 2) with r = 1 are lines, the
    // four others ellipses; a number in each cell.
    EXPECT_EQ(count(g, graph::otype::Line), 5);
    EXPECT_EQ(count(g, graph::otype::Ellipse), 4);
    EXPECT_EQ(count(g, graph::otype::TxtCenter), 9);
    // Tilted by +-pi/4 with the sign of r, the minor axis from r, coloured by r.
    const double r31 = m.rvals[3][1];
    for (const auto& obj : g.grobjects)
        if (obj.otyp == graph::otype::Ellipse) {
            EXPECT_EQ(obj.r, (r31 >= 0 ? 1 : -1) * std::numbers::pi / 4);
            EXPECT_EQ(obj.x2, 0.45);
            EXPECT_DOUBLE_EQ(obj.y2, 0.45 * std::sqrt((1 - std::fabs(r31)) / (1 + std::fabs(r31))));
            EXPECT_EQ(obj.Color, graph::colormap(g, r31));
        }
    const auto text = std::find_if(g.grobjects.begin(), g.grobjects.end(), [](const graph::grobject& ob) {
        return ob.otyp == graph::otype::TxtCenter && ob.x1 == 0.5 && ob.y1 == 2.5;
    });
    ASSERT_NE(text, g.grobjects.end());
    EXPECT_EQ(text->text, "1.00");
    // Numbers on dark ellipses are white; r = 1 is a line over the cell's
    // light background and keeps its grey; light fills keep black.
    EXPECT_TRUE(base::darkSwatch(graph::colormap(g, 1.0)));
    EXPECT_EQ(text->Color, 0xFF808080u);
    for (const auto& ob : g.grobjects)
        if (ob.otyp == graph::otype::TxtCenter) {
            const double v = std::stod(ob.text);
            const bool dark = std::fabs(v) < 0.9999 && base::darkSwatch(graph::colormap(g, v));
            EXPECT_EQ(ob.Color, dark ? 0xFFFFFFFFu : v > 0.7 ? 0xFF808080u : 0xFF000000u) << ob.text;
        }
    graph::grcontext grey;
    grey.colorscheme = 1;
    buildPlot(grey, m, names, o);
    for (const auto& ob : grey.grobjects) {
        if (ob.otyp == graph::otype::TxtCenter && ob.text != "1.00") {
            const double v = std::stod(ob.text);
            EXPECT_EQ(ob.Color, base::darkSwatch(graph::colormap(grey, v)) ? 0xFFFFFFFFu : 0xFF000000u) << ob.text;
        }
    }

    // Circles without ellipses; boxed cells where p < 0.05 (the diagonal's p is 0);
    // without the lower triangle only j <= i remains.
    graph::cleargraph(g);
    o = {};
    o.significance = Significance::Boxed;
    o.lower = false;
    buildPlot(g, m, names, o);
    EXPECT_EQ(count(g, graph::otype::Colcircle), 6);
    // Diagonal (3) and (1, 2); Sepal.Width with Sepal.Length has p = 0.15.
    EXPECT_EQ(count(g, graph::otype::Rec), 4);

    graph::cleargraph(g);
    o.significance = Significance::Blank;
    o.diagonal = false;
    o.lower = true;
    buildPlot(g, m, names, o);
    // Off the diagonal only the pair (1, 2) in both triangles is significant.
    EXPECT_EQ(count(g, graph::otype::Colcircle), 2);

    graph::cleargraph(g);
    o.significance = Significance::Crossed;
    buildPlot(g, m, names, o);
    EXPECT_EQ(count(g, graph::otype::Line), 8); // four crosses
}

} // namespace correlationtest
