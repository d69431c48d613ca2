// The change-point sampler: the counts of sampled states and history rows,
// repeatability from fixed generator states, the break of Nile where
// strucchange puts it, a constant variable's model, the filling of gaps, the
// noise step's acceptance value without overflow, the boundary helpers, and
// a single row.

#include "model/changepoint.h"

#include "base/platformrandom.h"
#include "common/tolerance.h"
#include "numlib/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace changepoint_test {

namespace cp = model::changepoint;

// Both generators at fixed states, held for the run.
struct Seeded {
    explicit Seeded(std::uint32_t seed)
    {
        base::platformRandom().setSeed(seed);
        numlib::setrandomseed(-static_cast<std::int32_t>(seed));
        numlib::resetnormalspare(0);
    }
    numlib::RandomLease lease;
};

TarrayDD nile(std::int32_t& N)
{
    const auto rows = testutil::readRefTable(testutil::dataPath("model/changepoint_nile.csv")).rows;
    N = 0;
    for (const auto& r : rows)
        N += r[0] == 0;
    TarrayDD a(N + 1, 2);
    for (const auto& r : rows)
        if (r[0] == 0)
            a[static_cast<int>(r[1])][1] = r[2];
    return a;
}

TEST(ChangePoint, NileBreakWhereStrucchangePutsIt)
{
    std::int32_t N;
    const TarrayDD a = nile(N);
    Seeded seeded(12345);
    const cp::Result r = cp::computechangepoint(a, N, 1, {.nsims = 100000, .kmax = 10});
    EXPECT_EQ(r.nupdated, 80000);
    EXPECT_EQ(r.nhistory, 10000);
    EXPECT_EQ(r.history.size(), 10001u);
    const auto peak = std::max_element(r.histogram.begin() + 1, r.histogram.end()) - r.histogram.begin();
    const auto rows = testutil::readRefTable(testutil::dataPath("model/changepoint_nile.csv")).rows;
    EXPECT_EQ(peak, static_cast<long>(rows.back()[1]));
    EXPECT_GT(r.avchp, 0.5);
    // The averaged model steps down across the break.
    const double before = r.meanmodel[1][10] * r.colstd[1] + r.colmeans[1];
    const double after = r.meanmodel[1][60] * r.colstd[1] + r.colmeans[1];
    EXPECT_GT(before - after, 150);
}

TEST(ChangePoint, CountsRepeatabilityAndConstantVariable)
{
    const std::int32_t N = 60, M = 2;
    TarrayDD a(N + 1, M + 1);
    for (int p = 1; p <= N; ++p) {
        a[p][1] = (p > 30 ? 5.0 : 0.0) + std::sin(p * 1.7);
        a[p][2] = 4.25; // constant
    }
    cp::Result first, second;
    {
        Seeded seeded(7);
        first = cp::computechangepoint(a, N, M, {.nsims = 50000, .kmax = 10});
    }
    {
        Seeded seeded(7);
        second = cp::computechangepoint(a, N, M, {.nsims = 50000, .kmax = 10});
    }
    EXPECT_EQ(first.nupdated, 30000);
    EXPECT_EQ(first.nhistory, 5000);
    EXPECT_EQ(first.histogram, second.histogram);
    EXPECT_EQ(first.history, second.history);
    EXPECT_EQ(first.meanmodel, second.meanmodel);
    for (int p = 1; p <= N; ++p)
        EXPECT_DOUBLE_EQ(first.meanmodel[2][p] * first.colstd[2] + first.colmeans[2], 4.25);
    EXPECT_EQ(std::max_element(first.histogram.begin() + 1, first.histogram.end()) - first.histogram.begin(), 30);
}

// One row leaves no place for a change point: the chain stays at none (its
// start once wrote past the boundaries of so short a series).
TEST(ChangePoint, OneRowHasNoChangePoint)
{
    TarrayDD a(2, 3);
    a[1][1] = 1.5;
    a[1][2] = -2.0;
    Seeded seeded(3);
    const cp::Result r = cp::computechangepoint(a, 1, 2, {.nsims = 50000, .kmax = 10});
    EXPECT_EQ(r.avchp, 0.0);
    EXPECT_EQ(std::count(r.histogram.begin(), r.histogram.end(), 0), static_cast<long>(r.histogram.size()));
}

// Two columns of rows 1..7 (entry 0 unused) with leading, inner and
// trailing gaps.
TarrayDD withGaps()
{
    TarrayDD a(8, 3);
    const double c1[] = {0, MISSING, 2, MISSING, MISSING, 8, 9, MISSING};
    const double c2[] = {0, MISSING, 3, 4, MISSING, MISSING, MISSING, 0};
    for (int r = 1; r <= 7; ++r) {
        a[r][1] = c1[r];
        a[r][2] = c2[r];
    }
    return a;
}

TEST(ChangePoint, GapsAreFilled)
{
    TarrayDD a = withGaps();
    cp::interimpute(a, 7, 2);
    const std::vector<double> f1 = {2, 2, 4, 6, 8, 9, 9}, f2 = {1, 3, 4, 3, 2, 1, 0};
    for (int r = 1; r <= 7; ++r) {
        EXPECT_DOUBLE_EQ(a[r][1], f1[r - 1]) << r;
    }
    EXPECT_DOUBLE_EQ(a[1][2], 3);
    EXPECT_DOUBLE_EQ(a[4][2], 3);
    EXPECT_DOUBLE_EQ(a[5][2], 2);
    EXPECT_DOUBLE_EQ(a[6][2], 1);
    EXPECT_DOUBLE_EQ(a[7][2], 0);
}

// The sampler fills the gaps of the data it is given itself (the filled
// values are part of its result), and refuses options outside their
// declarations and a column without a value in their words.
TEST(ChangePoint, TheSamplerFillsItsDataAndRefusesWhatItCannotRun)
{
    const TarrayDD a = withGaps();
    TarrayDD filled = a;
    cp::interimpute(filled, 7, 2);
    Seeded seeded(5);
    const cp::Result r = cp::computechangepoint(a, 7, 2, {.nsims = 50000, .kmax = 3});
    ASSERT_TRUE(r.error.empty()) << r.error;
    for (int row = 1; row <= 7; ++row)
        for (int c = 1; c <= 2; ++c)
            EXPECT_EQ(r.values[row][c], filled[row][c]) << row << "," << c;
    EXPECT_EQ(a[1][1], MISSING);

    TarrayDD empty = a;
    for (int row = 1; row <= 7; ++row)
        empty[row][2] = MISSING;
    struct Refused {
        const TarrayDD* data;
        cp::Options options;
        const char* error;
    };
    for (const Refused& c :
         {Refused{
              &a, {.nsims = 49999, .kmax = 3}, "Invalid value for Simulations: enter a whole number of at least 50000"},
          Refused{
              &a, {.nsims = -1, .kmax = 3}, "Invalid value for Simulations: enter a whole number of at least 50000"},
          Refused{&empty, {.nsims = 50000, .kmax = 3}, "No valid data in column 2"}}) {
        const cp::Result refused = cp::computechangepoint(*c.data, 7, 2, c.options);
        EXPECT_EQ(refused.error, c.error);
        EXPECT_EQ(refused.nupdated, 0);
    }
}

TEST(ChangePoint, NoiseStepWithoutOverflowAndHelpers)
{
    // (s'/s)^N underflows to 0 for N = 2000 and s'/s = 0.1: the logarithm of
    // the power would be -infinity and the step never accepted.
    EXPECT_EQ(std::pow(0.1, 2000), 0.0);
    const double delta = cp::noisedelta(2000, 0.1, 1.0, -10.0, -4700.0);
    EXPECT_TRUE(std::isfinite(delta));
    EXPECT_NEAR(delta, 2000 * std::log(0.1) - 10 + 4700, 1e-9);
    EXPECT_GT(delta, 0.0);

    TarrayI b = {5, 0, 9, 5, 3, 9};
    EXPECT_EQ(cp::unique_uints(b, 6), 4);
    EXPECT_EQ(TarrayI(b.begin(), b.begin() + 4), (TarrayI{0, 3, 5, 9}));
    const std::vector<double> x = {1, 2, MISSING, 4};
    double mu, sigma;
    cp::Offset_nanstd(x, 0, 4, mu, sigma);
    EXPECT_DOUBLE_EQ(mu, 7.0 / 3);
    EXPECT_NEAR(sigma, std::sqrt(((1 - mu) * (1 - mu) + (2 - mu) * (2 - mu) + (4 - mu) * (4 - mu)) / 2), 1e-15);
    cp::Offset_nanstd(x, 3, 1, mu, sigma);
    EXPECT_TRUE(std::isnan(sigma));
}

} // namespace changepoint_test
