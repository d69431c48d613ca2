// Individual and sample rarefaction: every point of BCI against vegan's
// rarefy and a hand transcription of the rarefied indices and the
// unconditional deviation, the step table, the ends of a curve; Mao's tau on
// dune against specaccum and a hand transcription, its edge cases, and its
// progress and cancel on many samples.

#include "bcidata.h"

#include "diversity/counts.h"
#include "diversity/rarefact.h"
#include "diversity/samprarefact.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace rarefacttest {
namespace {

namespace rf = diversity::rarefaction;
namespace mt = diversity::maotau;

using divtest::readRows;

rf::Input bciInput()
{
    const auto cols = divtest::bciColumns();
    rf::Input in;
    in.rows = static_cast<std::int32_t>(cols[0].size()) - 1;
    in.M = static_cast<std::int32_t>(cols.size());
    in.arr.setlength(in.rows + 1, in.M + 1);
    for (std::int32_t i = 1; i <= in.M; ++i)
        for (std::int32_t j = 1; j <= in.rows; ++j)
            in.arr[j][i] = cols[static_cast<std::size_t>(i) - 1][static_cast<std::size_t>(j)];
    return in;
}

rf::Input columns(const std::vector<std::vector<double>>& cols)
{
    rf::Input in;
    in.rows = static_cast<std::int32_t>(cols[0].size());
    in.M = static_cast<std::int32_t>(cols.size());
    in.arr.setlength(in.rows + 1, in.M + 1);
    for (std::int32_t i = 1; i <= in.M; ++i)
        for (std::int32_t j = 1; j <= in.rows; ++j)
            in.arr[j][i] = cols[static_cast<std::size_t>(i) - 1][static_cast<std::size_t>(j) - 1];
    return in;
}

TEST(IndividualRarefaction, EveryPointOfBciEqualsVeganAndTheHandFormulas)
{
    const rf::Result r = rf::compute(bciInput(), {});
    ASSERT_EQ(r.step, 1);
    EXPECT_NEAR(r.rfv[10][1], 9.0446853, 1e-7);
    EXPECT_NEAR(r.sdv[10][1], 0.8817245, 1e-7);
    EXPECT_NEAR(r.rfv[100][1], 48.253517, 1e-6);
    EXPECT_NEAR(r.sdv[100][1], 3.291725, 1e-6);
    std::size_t checked = 0;
    double worst = 0.0, worstRel = 0.0;
    for (const auto& row : readRows("rarefy.csv")) {
        const auto i = static_cast<std::int32_t>(row[0]);
        const auto k = static_cast<std::int32_t>(row[1]); // step 1: point k is n = k
        ASSERT_LE(k, r.veclens[static_cast<std::size_t>(i)]);
        EXPECT_NEAR(r.rfv[k][i], row[2], 1e-9 * row[2]) << i << " n=" << k;
        // Below 1e-6 the variance is floored to 0 (vegan keeps its rounding
        // noise there). ln k! from lngamma9 carries about 1e-12, which the
        // pairwise sum of the variance turns into up to 1.3e-8 absolute.
        const double V = r.sdv[k][i] * r.sdv[k][i], Vref = row[3] * row[3];
        if (Vref < 1e-6)
            EXPECT_EQ(r.sdv[k][i], 0.0) << i << " n=" << k;
        else
            EXPECT_NEAR(V, Vref, 2e-8 + 1e-9 * Vref) << i << " n=" << k;
        if (Vref >= 1e-6) {
            worst = std::max(worst, std::fabs(V - Vref));
            worstRel = std::max(worstRel, std::fabs(r.sdv[k][i] / row[3] - 1.0));
        }
        ++checked;
    }
    EXPECT_GT(checked, 20000u);
    std::printf("conditional variance: largest deviation %.3g, of the sd %.3g relative\n", worst, worstRel);
    for (const auto& row : readRows("rarefy_hand.csv")) {
        const auto i = static_cast<std::int32_t>(row[0]);
        const auto k = static_cast<std::int32_t>(row[1]);
        EXPECT_NEAR(r.hrfv[k][i], row[2], 1e-9 * row[2]) << i << " n=" << k;
        EXPECT_NEAR(r.drfv[k][i], row[3], 1e-9 * row[3]) << i << " n=" << k;
        EXPECT_NEAR(r.sdvopen[k][i], row[4], 1e-9 * row[4] + 1e-12) << i << " n=" << k;
    }
    // The last point n = N: every taxon is found, no spread.
    for (std::int32_t i = 1; i <= 50; ++i) {
        const std::int32_t last = r.veclens[static_cast<std::size_t>(i)];
        EXPECT_EQ(r.nv[static_cast<std::size_t>(last)], last);
        EXPECT_EQ(r.sdv[last][i], 0.0);
    }
    EXPECT_NEAR(r.rfv[r.veclens[1]][1], 93.0, 1e-9);
}

TEST(IndividualRarefaction, StepTableAndPoints)
{
    struct Case {
        std::int64_t nmax;
        std::int32_t step;
    };
    for (const Case& c : {Case{1, 1}, Case{1000, 1}, Case{1001, 10}, Case{10000, 10}, Case{10001, 100},
                          Case{100000, 100}, Case{100001, 1000}, Case{1000000, 1000}, Case{1000001, 10000}})
        EXPECT_EQ(rf::stepFor(c.nmax), c.step) << c.nmax;

    // Largest total 1001: step 10, points n = 1, 11, ..., 991; "Step by one" every n.
    const rf::Input in = columns({{500, 401, 100}, {3, 2, 0}});
    const rf::Result r = rf::compute(in, {});
    EXPECT_EQ(r.step, 10);
    EXPECT_EQ(r.P, 100);
    EXPECT_EQ(r.nv[1], 1);
    EXPECT_EQ(r.nv[2], 11);
    EXPECT_EQ(r.nv[100], 991);
    EXPECT_EQ(r.veclens[1], 100);
    EXPECT_EQ(r.veclens[2], 0);
    EXPECT_EQ(r.smallestindx, 0);
    const rf::Result one = rf::compute(in, {.stepByOne = true});
    EXPECT_EQ(one.step, 1);
    EXPECT_EQ(one.P, 1001);
    EXPECT_EQ(one.veclens[2], 5);
    EXPECT_EQ(one.rfv[1][1], r.rfv[1][1]);
    EXPECT_EQ(one.rfv[11][1], r.rfv[2][1]);
}

TEST(IndividualRarefaction, FirstPointAndTruncatedCounts)
{
    // 2.7 counts as 2, negative and missing as absent; no taxon of two
    // individuals in the second sample (the other Chao-1 term).
    const rf::Input in = columns({{2.7, 5, -3, MISSING, 1}, {1, 1, 3, 4, 0}});
    const rf::Result r = rf::compute(in, {});
    ASSERT_EQ(r.veclens[1], 8);
    ASSERT_EQ(r.veclens[2], 9);
    EXPECT_EQ(r.smallestindx, 8);
    for (std::int32_t i = 1; i <= 2; ++i) {
        EXPECT_NEAR(r.rfv[1][i], 1.0, 1e-12);
        EXPECT_NEAR(r.hrfv[1][i], 1.0, 1e-12);
        EXPECT_NEAR(r.drfv[1][i], 1.0, 1e-12);
        EXPECT_EQ(r.sdvopen[1][i], 0.0);
    }
    EXPECT_NEAR(r.rfv[8][1], 3.0, 1e-12);
    // Second sample at n = 2: E(S) = 1 + 1 - P(both draws in one taxon).
    const double same = (3.0 * 2 + 4.0 * 3) / (9.0 * 8);
    EXPECT_NEAR(r.rfv[2][2], 2.0 - same, 1e-12);
    // Unconditional at n = 2 with f1 = 2, f2 = 0: a = f1 (f1 - 1) / 2 = 1.
    double sum = 0.0;
    for (int k : {1, 1, 3, 4})
        sum += std::pow(1.0 - std::pow(1.0 - 2.0 / 9.0, k), 2.0);
    const double U = sum - std::pow(2.0 - same, 2.0) / (4.0 + 1.0);
    EXPECT_NEAR(r.sdvopen[2][2], std::sqrt(U), 1e-12);
}

// A sample of more individuals than the method holds a log factorial for
// (beyond 32 bits, near the largest 64-bit integer) is refused in the
// program's words before anything is allocated; one at the limit's scale of
// an ordinary table is not.
TEST(IndividualRarefaction, CountsBeyondWhatTheMethodHoldsAreRefused)
{
    for (const double huge : {5E9, 9E18, 9.3E18, 1E300}) {
        const rf::Result r = rf::compute(columns({{huge, 3, 1}, {2, 1, 1}}), {});
        EXPECT_EQ(r.error, diversity::kTooManyIndividuals) << huge;
    }
    // Several counts each within the limit whose sum is beyond it.
    EXPECT_EQ(rf::compute(columns({{6E7, 6E7, 1}}), {}).error, diversity::kTooManyIndividuals);
    EXPECT_EQ(rf::compute(columns({{500, 401, 100}}), {}).error, "");
}

TEST(SampleRarefaction, MaoTauOnDuneEqualsSpecaccumAndTheHandFormulas)
{
    const TarrayDD arr = divtest::duneTable();
    const auto m = static_cast<std::int32_t>(arr.length() - 1);
    const auto H = static_cast<std::int32_t>(arr.rowlength() - 1);
    ASSERT_EQ(m, 30);
    ASSERT_EQ(H, 20);
    const mt::Result r = mt::compute(arr, m, H);
    const auto ref = readRows("maotau.csv");
    ASSERT_EQ(ref.size(), 80u);
    for (const auto& row : ref) {
        const auto h = static_cast<std::size_t>(row[0]);
        EXPECT_NEAR(r.tau[h], row[1], 1e-10) << h;
        if (h <= 20) {
            EXPECT_NEAR(r.sigma[h], row[2], 1e-10) << h;
        }
    }
    EXPECT_NEAR(r.tau[1], 9.85, 1e-10);
    EXPECT_NEAR(r.tau[5], 22.75432, 1e-5);
    EXPECT_NEAR(r.tau[10], 27.36496, 1e-5);
    EXPECT_NEAR(r.tau[20], 30.0, 1e-10);
    EXPECT_NEAR(r.sigma[1], 1.354075, 1e-6);
    EXPECT_NEAR(r.sigma[5], 1.677019, 1e-6);
}

TEST(SampleRarefaction, EdgeCases)
{
    // Every taxon in two or more samples (Q1 = 0): a flat extrapolation at
    // S_obs; a missing cell counts as absence; tau(1) the mean taxa per sample.
    TarrayDD arr(4, 4);
    const double cells[3][3] = {{1, 2, 0}, {5, MISSING, 1}, {0, 3, 3}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            arr[i + 1][j + 1] = cells[i][j];
    const mt::Result r = mt::compute(arr, 3, 3);
    EXPECT_EQ(r.sobs, 3);
    EXPECT_NEAR(r.tau[1], 6.0 / 3.0, 1e-12);
    EXPECT_NEAR(r.tau[3], 3.0, 1e-12);
    for (std::size_t h = 4; h <= 12; ++h)
        EXPECT_EQ(r.tau[h], 3.0) << h;

    // No duplicates (Q2 = 0): S_est = S_obs + (H-1)/H Q1 (Q1 - 1) / 2.
    TarrayDD u(4, 3);
    u[1][1] = 1;
    u[2][2] = 1;
    u[3][1] = 2;
    const mt::Result s = mt::compute(u, 3, 2);
    EXPECT_NEAR(s.sest, 3.0 + 0.5 * 3.0 * 2.0 / 2.0, 1e-12);
    EXPECT_NEAR(s.tau[1], 1.5, 1e-12);
    EXPECT_NEAR(s.tau[2], 3.0, 1e-12);
    const double q0 = 1.5;
    EXPECT_NEAR(s.tau[3], 3.0 + q0 * (1.0 - (1.0 - 3.0 / (3.0 + 2.0 * q0))), 1e-12);
}

// Many samples: each point sums only over the occupancies the taxa have, with
// the values of alphajh, so the curve equals the sums over every j to the
// bit. Progress comes once per taxon and once per point; a cancel ends the
// computation at the step that asked for it.
TEST(SampleRarefaction, ManySamplesProgressAndCancel)
{
    const std::int32_t rows = 30, H = 1200;
    TarrayDD arr(rows + 1, H + 1);
    for (std::int32_t i = 1; i <= rows; ++i)
        for (std::int32_t c = 1; c <= H; ++c)
            arr[i][c] = (c * (i + 3)) % (2 * i + 5) < 3 ? 1.0 : 0.0;
    std::vector<std::int64_t> done;
    const mt::Result r = mt::compute(arr, rows, H, [&](std::int64_t d, std::int64_t total) {
        EXPECT_EQ(total, rows + H);
        done.push_back(d);
        return true;
    });
    ASSERT_EQ(done.size(), static_cast<std::size_t>(rows + H));
    for (std::size_t k = 0; k < done.size(); ++k)
        EXPECT_EQ(done[k], static_cast<std::int64_t>(k));

    std::vector<double> Q(H + 1, 0.0);
    for (std::int32_t i = 1; i <= rows; ++i) {
        std::int32_t j = 0;
        for (std::int32_t c = 1; c <= H; ++c)
            j += arr[i][c] > 0.0;
        Q[static_cast<std::size_t>(j)] += j > 0;
    }
    for (std::int32_t h = 1; h <= H; ++h) {
        double missed = 0.0, v = 0.0;
        for (std::int32_t j = 1; j <= H; ++j) {
            const double a = mt::alphajh(H, j, h);
            missed += a * Q[static_cast<std::size_t>(j)];
            v += (1.0 - a) * (1.0 - a) * Q[static_cast<std::size_t>(j)];
        }
        const double tau = r.sobs - missed;
        v -= tau * tau / r.sest;
        ASSERT_EQ(r.tau[static_cast<std::size_t>(h)], tau) << h;
        ASSERT_EQ(r.sigma[static_cast<std::size_t>(h)], v < 0.0 ? 0.0 : std::sqrt(v)) << h;
    }

    for (const int stopAt : {5, rows + 500}) {
        int calls = 0;
        EXPECT_THROW(mt::compute(arr, rows, H, [&](std::int64_t, std::int64_t) { return ++calls < stopAt; }),
                     base::Cancelled);
        EXPECT_EQ(calls, stopAt);
    }
}

} // namespace
} // namespace rarefacttest
