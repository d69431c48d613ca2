// Principal components of elliptic Fourier coefficients against R (prcomp of
// the coefficients written by tests/reference/outlines.R, its region-centred
// prcomp and the eigen decomposition of the region means), the bootstrap
// against a NumPy script that steps the platform generator, and small cases
// worked by hand.

#include "geometry/efapca.h"
#include "base/messages.h"
#include "base/platformrandom.h"
#include "common/tolerance.h"
#include "outlinedata.h"
#include "multivariate/pca.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace efapca_test {

namespace ep = geometry::efapca;
using testutil::WorstRow;

using outlinedata::stateOutlines;

// Covers the twelve combinations of harmonic count, rotation invariance and group mode, each
// compared with its own rows of one shared table. Eigenvalues are compared relatively, loadings
// and scores absolutely, all to 1e-8.
TEST(EfaPca, MatchesPrcompForEveryModeAndInvariance)
{
    const ep::Input in = stateOutlines();
    ASSERT_EQ(in.ngroups, 4);
    const auto t = testutil::readRefTable(testutil::dataPath("geometry/outlines_efapca.csv"));
    for (const int H : {10, 20})
        for (const bool rotinv : {false, true})
            for (const int mode : {0, 1, 2}) {
                const std::string name =
                    "H " + std::to_string(H) + (rotinv ? " invariant" : "") + " mode " + std::to_string(mode);
                SCOPED_TRACE(name);
                const ep::Result r =
                    ep::compute(in, {.H = H, .rotinv = rotinv, .groups = static_cast<ep::GroupMode>(mode)});
                ASSERT_TRUE(r.error.empty()) << r.error;
                std::vector<double> eig;
                std::map<std::pair<int, int>, double> load, score;
                // Columns 0 to 2 pick the run, column 3 the kind of value (1 eigenvalue, 2
                // loading, otherwise score), columns 4 and 5 the indices and column 6 the value.
                // Eigenvalues are appended without a look at their index, so the table has to list
                // them in component order.
                for (const auto& row : t.rows)
                    if (row[0] == H && row[1] == rotinv && row[2] == mode) {
                        const int i = static_cast<int>(row[4]), j = static_cast<int>(row[5]);
                        if (row[3] == 1)
                            eig.push_back(row[6]);
                        else if (row[3] == 2)
                            load[{i, j}] = row[6];
                        else
                            score[{i, j}] = row[6];
                    }
                EXPECT_EQ(r.numcomp, static_cast<std::int32_t>(eig.size()));
                WorstRow e(name + " eigenvalues", 1e-8), v(name + " loadings and scores", 1e-8);
                // eig counts from 0 and r.d from 1. Eigenvalues at or below 1e-12 of the first are
                // rounding noise, for which a relative difference means nothing; they count
                // towards numcomp above but are not compared.
                for (std::size_t k = 1; k <= eig.size(); ++k)
                    if (eig[k - 1] > 1e-12 * eig[0])
                        e.addRel("d" + std::to_string(k), r.d[k], eig[k - 1]);
                EXPECT_TRUE(e.check());
                for (const auto& [ij, value] : load) {
                    const auto k = static_cast<std::size_t>(ij.second);
                    // The gap runs to the next eigenvalue, or to 0 for the last one. With
                    // eigenvalues 5, 2 and 2 - 1e-7, the second has a gap of 1e-7, below the limit
                    // of 5e-6, and its loadings are skipped.
                    if (eig[k - 1] - (k < eig.size() ? eig[k] : 0) < 1e-6 * eig[0])
                        continue; // an eigenvalue too close to the next: its axis is not determined
                    v.addAbs("V" + std::to_string(ij.first) + "," + std::to_string(k), r.V[ij.first][ij.second], value);
                }
                for (const auto& [ij, value] : score)
                    v.addAbs("S" + std::to_string(ij.first) + "," + std::to_string(ij.second),
                             ep::score(r, ij.first, ij.second, false), value);
                EXPECT_TRUE(v.check());
                // Every loading vector sums to a non-negative value.
                for (std::int32_t k = 1; k <= r.KM; ++k) {
                    // A loading vector negated together with its scores is an equally valid
                    // component, so the signs above can agree with the reference only under a
                    // fixed rule.
                    double s = 0;
                    for (std::int32_t j = 1; j <= r.KM; ++j)
                        s += r.V[j][k];
                    EXPECT_GE(s, 0) << k;
                }
            }
}

TEST(EfaPca, ScoreVariancesAndTheMeanShape)
{
    const ep::Input in = stateOutlines();
    const ep::Result r = ep::compute(in, {.H = 10});
    ASSERT_TRUE(r.error.empty());
    for (std::int32_t j = 1; j <= 5; ++j) {
        // The sum of squares over M - 1 is a variance only if the scores have mean 0. Unscaled
        // scores then give back the eigenvalue, scaled ones give 1.
        double ss = 0, scaled = 0;
        for (std::int32_t s = 1; s <= r.M; ++s) {
            ss += std::pow(ep::score(r, s, j, false), 2);
            scaled += std::pow(ep::score(r, s, j, true), 2);
        }
        // The tolerance is taken from the first eigenvalue, so a small later component is not held
        // to a precision its rounding cannot reach.
        EXPECT_NEAR(ss / (r.M - 1), r.d[static_cast<std::size_t>(j)], 1e-10 * r.d[1]);
        EXPECT_NEAR(scaled / (r.M - 1), 1, 1e-9);
    }
    TarrayE a, b, c, d;
    // A score of 0 must return the mean unchanged, hence the exact comparison. Each harmonic takes
    // four places in meanshape, so a of harmonic h is at 4h - 3: 1, 5, 9 and so on up to 37.
    ep::deformation(r, 3, 0, true, a, b, c, d);
    for (std::int32_t h = 1; h <= 10; ++h)
        EXPECT_EQ(a[static_cast<std::size_t>(h)], r.meanshape[static_cast<std::size_t>(4 * h - 3)]);
    const TarrayE stick = multivariate::pca::brokenstick(r.numcomp);
    double sum = 0;
    for (std::int32_t k = 1; k <= r.numcomp; ++k)
        sum += stick[static_cast<std::size_t>(k)];
    EXPECT_NEAR(sum, 100, 1e-10);
}

TEST(EfaPca, BootstrapLimitsMatchTheScript)
{
    ep::Input in = stateOutlines();
    const auto t = testutil::readRefTable(testutil::dataPath("geometry/outlines_bootstrap.csv"));
    for (const auto& [B, seed] : {std::pair{1000, 2024u}, std::pair{20, 7u}, std::pair{1, 3u}}) {
        SCOPED_TRACE(B);
        // The bootstrap draws from the shared platform generator, so the seed is set afresh right
        // before each run; a draw in between would shift the whole sequence away from the
        // script's.
        base::platformRandom().setSeed(seed);
        const ep::Result r = ep::compute(in, {.H = 5, .bootn = B});
        ASSERT_TRUE(r.bootDone);
        WorstRow limits("bootstrap limits", 1e-10);
        for (const auto& row : t.rows)
            if (static_cast<int>(row[0]) == B) {
                const auto k = static_cast<std::size_t>(row[2]);
                limits.addAbs("lo" + std::to_string(k), r.booteiglo[k], row[3]);
                limits.addAbs("hi" + std::to_string(k), r.booteighi[k], row[4]);
            }
        EXPECT_TRUE(limits.check());
    }
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    // Refusing the bootstrap is not an error: the analysis itself succeeds, bootRefused is set and
    // one message is sent.
    const ep::Result within = ep::compute(in, {.H = 5, .groups = ep::GroupMode::Within, .bootn = 10});
    EXPECT_TRUE(within.error.empty());
    EXPECT_TRUE(within.bootRefused);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{ep::kBootGroupsRefused});
}

TEST(EfaPca, FailuresAndSmallCases)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    ep::Input in = stateOutlines();
    // Two outlines of one shape at different sizes and positions (on a grid
    // of 1/1024, so that both are exact and their steps scale exactly).
    ep::Input same = in;
    same.M = 2;
    same.ngroups = 0;
    for (std::int32_t j = 1; j <= 128; ++j) {
        // Rounding comes before doubling and shifting, so that the second outline is an exact copy
        // in binary and the variance comes out as exactly zero, not as a tiny remainder.
        same.arr[1][j] = std::round(in.arr[1][j] * 1024) / 1024;
        same.arr[2][j] = 2 * same.arr[1][j] + 16;
    }
    EXPECT_EQ(ep::compute(same, {.H = 10}).error, ep::kTotalVarianceZero);
    // Two outlines: one component.
    ep::Input two = in;
    two.M = 2;
    two.ngroups = 0;
    const ep::Result r2 = ep::compute(two, {.H = 10});
    EXPECT_EQ(r2.numcomp, 1);
    EXPECT_EQ(r2.listed, 1);
    // A repeated point: the routine's message, then "Error in EFA".
    ep::Input broken = in;
    // Coordinates alternate x and y, so columns 3 and 4 are the second point; it now equals the
    // first.
    broken.arr[3][3] = broken.arr[3][1];
    broken.arr[3][4] = broken.arr[3][2];
    EXPECT_EQ(ep::compute(broken, {.H = 10}).error, ep::kErrorInEfa);
    // The sink has been collecting since the start of the test, so this also shows that the two
    // earlier runs sent no message.
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Consecutive points identical - can not compute"});
    // Between-group: one component fewer than the groups.
    EXPECT_EQ(ep::compute(in, {.H = 10, .groups = ep::GroupMode::Between}).numcomp, 3);
    // A bootstrap count outside 0 .. 100000, refused in the window's words.
    for (const std::int32_t bootn : {-1, 100001})
        EXPECT_EQ(ep::compute(in, {.H = 10, .bootn = bootn}).error,
                  "Invalid value for Bootstrap N: enter a whole number from 0 to 100000")
            << bootn;
}

} // namespace efapca_test
