// Mixture analysis against mixtools (faithful, normal) and an R EM of the
// same model (Poisson on InsectSprays, exponential), the edge cases of the
// window's data, and the rule that keeps runs which failed their checks out.

#include "model/mixture.h"

#include "base/format.h"
#include "base/platformrandom.h"
#include "common/tolerance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace mixture_test {

namespace mx = model::mixture;
using testutil::dataPath;
using testutil::readRefTable;

mx::Data values(const std::vector<double>& v)
{
    mx::Data d;
    d.vecorg.assign(1, 0.0);
    for (double x : v) {
        d.vecorg.push_back(x);
        d.names.push_back("r" + std::to_string(d.vecorg.size() - 1));
    }
    d.N = static_cast<std::int32_t>(v.size());
    return d;
}

// The values of one set of a reference table (rows of kind 0: kind, set, i, value).
mx::Data setValues(const std::vector<std::vector<double>>& rows, int set)
{
    std::vector<double> v;
    for (const auto& r : rows)
        if (r[0] == 0 && r[1] == set)
            v.push_back(r[3]);
    return values(v);
}

// The fit with components in ascending order of their means.
mx::Fit sorted(mx::Fit f)
{
    std::vector<int> o(f.groups);
    for (int k = 0; k < f.groups; ++k)
        o[k] = k + 1;
    std::sort(o.begin(), o.end(), [&](int a, int b) { return f.mk[a] < f.mk[b]; });
    mx::Fit s = f;
    for (int k = 0; k < f.groups; ++k) {
        s.pk[k + 1] = f.pk[o[k]];
        s.mk[k + 1] = f.mk[o[k]];
        s.sk[k + 1] = f.sk[o[k]];
    }
    return s;
}

TEST(Mixture, AgainstMixtoolsAndAnEmOfTheSameModel)
{
    const auto rows = readRefTable(dataPath("model/mixture.csv")).rows;
    const mx::Distribution models[] = {mx::Distribution::normal, mx::Distribution::poisson,
                                       mx::Distribution::exponential};
    for (int set = 1; set <= 3; ++set) {
        const mx::Data d = setValues(rows, set);
        base::platformRandom().setSeed(7);
        const mx::Fit f = sorted(mx::compute(d, 2, models[set - 1]));
        ASSERT_EQ(f.error, "") << set;
        for (const auto& r : rows) {
            if (r[1] != set)
                continue;
            if (r[0] == 1) {
                const int k = static_cast<int>(r[2]);
                EXPECT_TRUE(testutil::nearRel(f.pk[k], r[3], 1e-3)) << set << " prob " << k;
                EXPECT_TRUE(testutil::nearRel(f.mk[k], r[4], 1e-3)) << set << " mean " << k;
                if (set == 1) {
                    EXPECT_TRUE(testutil::nearRel(f.sk[k], r[5], 1e-3)) << set << " sd " << k;
                }
            }
            if (r[0] == 2) {
                EXPECT_TRUE(testutil::nearRel(f.best, r[3], 1e-6)) << set << " kernel log-likelihood";
            }
        }
        if (set == 1) {
            EXPECT_EQ(base::formatGeneral(f.best, 4), "-784.1");
            EXPECT_EQ(base::formatGeneral(*mx::akaike(f, d.N), 4), "1578");
        }
    }
}

// Two Poisson components on monthly casualty counts (tests/reference/mixture_counts.R):
// counts up to 198 put mu^x beyond the range of a double; small counts (2-17)
// stay within it.
TEST(Mixture, PoissonOnLargeAndSmallCounts)
{
    const auto rows = readRefTable(dataPath("model/mixture_counts.csv")).rows;
    for (int set = 1; set <= 2; ++set) {
        const mx::Data d = setValues(rows, set);
        base::platformRandom().setSeed(7);
        const mx::Fit f = sorted(mx::compute(d, 2, mx::Distribution::poisson));
        if (!f.error.empty()) {
            ADD_FAILURE() << "no fit on set " << set;
            continue;
        }
        for (const auto& r : rows) {
            if (r[1] != set)
                continue;
            if (r[0] == 1) {
                const int k = static_cast<int>(r[2]);
                // The window's EM stops at a change of 1e-5 in the log-likelihood,
                // where it is flat: the estimates stand some 1e-3 from the optimum.
                EXPECT_TRUE(testutil::nearRel(f.pk[k], r[3], 5e-3)) << set << " prob " << k;
                EXPECT_TRUE(testutil::nearRel(f.mk[k], r[4], 5e-3)) << set << " mean " << k;
            }
            if (r[0] == 2) {
                EXPECT_TRUE(testutil::nearRel(f.best, r[3], 1e-7)) << set << " kernel log-likelihood";
            }
        }
        const auto table = mx::numbers(f);
        for (int k = 1; k <= 2; ++k)
            for (const std::string& cell : table[static_cast<std::size_t>(k)])
                EXPECT_TRUE(std::isfinite(std::stod(cell))) << set << " " << cell;
        // The curves are drawn over the plot's range, below 0 too when the
        // kernel density widens it: finite there, and no mass below 0.
        for (int k = 1; k <= 2; ++k)
            for (double v : {-3.7, -1.0, -0.25}) {
                EXPECT_EQ(mx::density(f, k, v), 0.0) << set << " " << k << " " << v;
            }
        EXPECT_GT(mx::density(f, 1, f.mk[1]), 0.0);
    }
}

TEST(Mixture, EdgeCases)
{
    // All values equal: every normal run ends with fault 4; the other models fit.
    const mx::Data equal = values({3, 3, 3, 3, 3, 3});
    EXPECT_EQ(mx::compute(equal, 2, mx::Distribution::normal).error, mx::kFailed);
    EXPECT_EQ(mx::compute(equal, 2, mx::Distribution::exponential).error, "");
    EXPECT_EQ(mx::compute(equal, 2, mx::Distribution::poisson).error, "");
    // One component keeps probability 1.
    const mx::Data five = values({1.5, 2, 4, 7, 11});
    const mx::Fit one = mx::compute(five, 1, mx::Distribution::normal);
    ASSERT_EQ(one.error, "");
    EXPECT_EQ(one.pk[1], 1.0);
    EXPECT_NEAR(one.mk[1], 5.1, 1e-12);
    // More components than values.
    const mx::Fit eight = mx::compute(five, 8, mx::Distribution::exponential);
    EXPECT_EQ(eight.groups, 8);
    // The Akaike value with N - k - 1 <= 0: none.
    mx::Fit two;
    two.a = mx::Distribution::normal;
    two.groups = 2;
    EXPECT_FALSE(mx::akaike(two, 6).has_value());
    EXPECT_TRUE(mx::akaike(two, 7).has_value());
    // Poisson on distinct values 0, 1, 3: the kernel log-likelihood at the fit.
    const mx::Data gaps = values({0, 0, 1, 1, 1, 3, 3, 0, 1});
    const mx::Fit p = mx::compute(gaps, 1, mx::Distribution::poisson);
    ASSERT_EQ(p.error, "");
    double ll = 0;
    for (int r = 1; r <= gaps.N; ++r)
        ll += std::log(std::exp(-p.mk[1]) * std::pow(p.mk[1], gaps.vecorg[r]));
    EXPECT_NEAR(p.mk[1], 10.0 / 9.0, 1e-6);
    EXPECT_NEAR(p.best, ll, 1e-6);
}

TEST(Mixture, RunsThatFailedTheirChecksAreNotKept)
{
    struct Case {
        std::int32_t ifault;
        bool estep, kept;
    };
    for (const Case c : {Case{0, true, true}, Case{2, true, false}, Case{3, true, false}, Case{4, true, false},
                         Case{8, true, true}, Case{9, true, true}, Case{8, false, false}}) {
        mx::Run r;
        r.ifault = c.ifault;
        r.estep = c.estep;
        EXPECT_EQ(mx::accepted(r), c.kept) << c.ifault;
    }
    // A probability above 1 fails at once, before any E-step.
    mx::Run start;
    start.alpha = {0, 1.5, -0.5};
    start.mu = {0, 2, 3};
    start.sigma = {0, 1, 1};
    const TarrayE x = {0, 1, 2, 3, 4}, n = {0, 1, 1, 1, 1};
    const mx::Run r = mx::mixture(x, n, 4, 4, mx::Distribution::normal, start, 1e-5);
    EXPECT_EQ(r.ifault, 2);
    EXPECT_FALSE(r.estep);
    // Two normal components with one mean: 9 with equal deviations, else 8.
    start.alpha = {0, 0.5, 0.5};
    start.mu = {0, 2, 2};
    EXPECT_EQ(mx::mixture(x, n, 4, 4, mx::Distribution::normal, start, 1e-5).ifault, 9);
    start.sigma = {0, 1, 2};
    EXPECT_EQ(mx::mixture(x, n, 4, 4, mx::Distribution::normal, start, 1e-5).ifault, 8);
}

TEST(Mixture, TablesAndTies)
{
    mx::Fit f;
    f.a = mx::Distribution::normal;
    f.groups = 2;
    f.pk = {0, 0.5, 0.5};
    f.mk = {0, 1, 1};
    f.sk = {0, 2, 2};
    f.error.clear();
    const mx::Data d = values({0.5, 1, 7});
    const auto rows = mx::assignments(f, d);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (StringList{"", "Group 1", "Group 2", "Max group"}));
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(rows[r][3], "1") << "ties go to the lower group";
    EXPECT_EQ(rows[1][1], base::formatGeneral(0.5 / std::sqrt(2 * M_PI * 4) * std::exp(-0.25 / 8), 4));
    const auto table = mx::numbers(f);
    EXPECT_EQ(table[0], (StringList{"Prob", "Mean", "Stdev"}));
    f.a = mx::Distribution::poisson;
    EXPECT_EQ(mx::numbers(f)[0], (StringList{"Prob", "Mean"}));
    // Same generator state, same fit.
    const mx::Data w = values({1, 2, 2.5, 3, 8, 9, 9.5, 10, 11, 4});
    base::platformRandom().setSeed(99);
    const mx::Fit a = mx::compute(w, 2, mx::Distribution::normal);
    base::platformRandom().setSeed(99);
    const mx::Fit b = mx::compute(w, 2, mx::Distribution::normal);
    EXPECT_EQ(a.mk, b.mk);
    EXPECT_EQ(a.best, b.best);
}

} // namespace mixture_test
