// Landmark principal components against R (prcomp, eigen(cov)) on digit3 and
// apes aligned by shapes::procGPA, the bootstrap against a NumPy script that
// steps the platform generator, and the landmark links.

#include "geometry/landmarklinks.h"
#include "geometry/landpca.h"
#include "base/messages.h"
#include "base/platformrandom.h"
#include "common/tolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace landpca_test {

namespace lp = geometry::landpca;
using testutil::WorstRow;

// Set `set` of the aligned configurations (NA as MISSING), with groups for apes.
lp::Input loadSet(int set, int columns)
{
    const auto t = testutil::readRefTable(testutil::dataPath("geometry/landmarks_data.csv"));
    lp::Input in;
    // The rows of the set are collected first because the array can be sized only once their
    // number is known.
    std::vector<std::vector<double>> rows;
    for (const auto& r : t.rows)
        if (static_cast<int>(r[0]) == set)
            rows.push_back(r);
    in.M = static_cast<std::int32_t>(rows.size());
    in.N = columns;
    // Rows and columns count from 1, so each dimension has one extra element and index 0 stays
    // unused; the groups follow the same rule.
    in.arr = TarrayDD(in.M + 1, in.N + 1);
    in.groups.assign(static_cast<std::size_t>(in.M) + 1, 0);
    for (std::int32_t i = 1; i <= in.M; ++i) {
        const auto& r = rows[static_cast<std::size_t>(i - 1)];
        in.groups[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(r[1]);
        // The number of groups is the highest label met, which takes the labels to run from 1
        // without gaps.
        in.ngroups = std::max(in.ngroups, static_cast<std::int32_t>(r[1]));
        for (std::int32_t j = 1; j <= in.N; ++j) {
            // Set and group come first in a row, so coordinate j is found at j + 1.
            const double v = r[static_cast<std::size_t>(j) + 1];
            // The table's NaN becomes the program's own marker, the form in which the
            // missing-value modes are given their gaps.
            in.arr[i][j] = std::isnan(v) ? MISSING : v;
        }
    }
    // Odd columns are x and even ones y: column 3 is x2 and column 4 is y2. Unlike the array, this
    // list starts at 0.
    for (std::int32_t j = 1; j <= in.N; ++j)
        in.colnames.push_back(std::string(j % 2 ? "x" : "y") + std::to_string((j + 1) / 2));
    for (std::int32_t g = 1; g <= in.ngroups; ++g)
        in.groupnames.push_back("g" + std::to_string(g));
    return in;
}

struct Reference {
    // Filled in file order, so the table has to list the eigenvalues from the largest down; the
    // comparison takes the first as the scale for its tolerances.
    std::vector<double> eig;
    std::map<std::pair<int, int>, double> load, score;
};

Reference reference(int which)
{
    const auto t = testutil::readRefTable(testutil::dataPath("geometry/landmarks_pca.csv"));
    Reference ref;
    for (const auto& r : t.rows) {
        if (static_cast<int>(r[0]) != which)
            continue;
        const int kind = static_cast<int>(r[1]), i = static_cast<int>(r[2]), j = static_cast<int>(r[3]);
        if (kind == 1)
            ref.eig.push_back(r[4]);
        else if (kind == 2)
            ref.load[{i, j}] = r[4];
        else
            ref.score[{i, j}] = r[4];
    }
    return ref;
}

// Eigenvalues within `tol` relative (those below 1e-12 of the largest are
// rounding noise of the rank the alignment removes, compared absolutely), and
// the loadings and scores of the components whose eigenvalues stand clear of
// their neighbours.
void expectMatches(const lp::Result& r, const Reference& ref, double eigTol, double vecTol, const std::string& name)
{
    // An ASSERT here leaves only this function, and the calling test goes on with its next case.
    ASSERT_TRUE(r.error.empty()) << r.error;
    const double top = ref.eig.front();
    WorstRow eig(name + " eigenvalues", eigTol), vec(name + " loadings and scores", vecTol);
    for (std::size_t c = 1; c <= ref.eig.size(); ++c) {
        const double expected = ref.eig[c - 1];
        if (expected > 1e-12 * top)
            eig.addRel("d" + std::to_string(c), r.d[c], expected);
        else
            eig.add("d" + std::to_string(c), r.d[c], expected, std::fabs(r.d[c] - expected) / top);
    }
    EXPECT_TRUE(eig.check());
    for (std::size_t c = 1; c <= ref.eig.size(); ++c) {
        const double e = ref.eig[c - 1];
        // The distance to the nearer neighbour, with the largest eigenvalue standing in before the
        // first and zero after the last. For 10, 4 and 3.5 the gaps are 6, 0.5 and 0.5.
        const double gap = std::min(c > 1 ? ref.eig[c - 2] - e : top, c < ref.eig.size() ? e - ref.eig[c] : e);
        // Vectors of nearly equal eigenvalues can turn within their common plane, so two correct
        // programs may differ there and nothing is compared.
        if (e < 1e-8 * top || gap < 1e-6 * top)
            continue;
        const int k = static_cast<int>(c);
        // Aligned configurations give loading vectors whose sums are rounding
        // noise: there the sign rule cannot decide and either sign is right.
        double sum = 0, dot = 0;
        for (const auto& [ij, v] : ref.load)
            if (ij.second == k) {
                sum += v;
                dot += v * r.V[ij.first][k];
            }
        // The flip is granted only where the sum is noise; with a clear sum an opposite vector
        // stays as it is and fails. The scores below take the same factor, since they change sign
        // together with their loadings.
        const double sign = std::fabs(sum) < 1e-9 && dot < 0 ? -1.0 : 1.0;
        for (const auto& [ij, v] : ref.load)
            if (ij.second == k)
                vec.addAbs("V" + std::to_string(ij.first) + "," + std::to_string(k), sign * r.V[ij.first][k], v);
        for (const auto& [ij, v] : ref.score)
            if (ij.second == k)
                vec.addAbs("S" + std::to_string(ij.first) + "," + std::to_string(k),
                           sign * lp::score(r, ij.first, k, false), v);
    }
    EXPECT_TRUE(vec.check());
}

TEST(LandmarkPca, MatchesPrcompAndEigenOfCovariance)
{
    struct Case {
        const char* name;
        int set, columns, ref;
        lp::GroupMode groups;
        lp::MissingMode missing;
        double eigTol, vecTol;
        std::int32_t numcomp;
    };
    // Between groups only 5 components are left, because six group means centred on their average
    // span at most 6 - 1 dimensions. The iterative fill approaches its values step by step and
    // gets the wider tolerance of 1e-8.
    const Case cases[] = {
        {"digit3", 1, 26, 1, lp::GroupMode::Disregard, lp::MissingMode::Mean, 1e-10, 1e-9, 26},
        {"apes within", 2, 16, 2, lp::GroupMode::Within, lp::MissingMode::Mean, 1e-10, 1e-9, 16},
        {"apes between", 2, 16, 3, lp::GroupMode::Between, lp::MissingMode::Mean, 1e-10, 1e-9, 5},
        {"mean fill", 3, 26, 4, lp::GroupMode::Disregard, lp::MissingMode::Mean, 1e-10, 1e-9, 26},
        {"iterative fill", 3, 26, 5, lp::GroupMode::Disregard, lp::MissingMode::Iterative, 1e-8, 1e-8, 26},
        {"pairwise", 3, 26, 6, lp::GroupMode::Disregard, lp::MissingMode::Pairwise, 1e-10, 1e-9, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const lp::Result r = lp::compute(loadSet(c.set, c.columns), {.groups = c.groups, .missing = c.missing});
        EXPECT_EQ(r.numcomp, c.numcomp);
        expectMatches(r, reference(c.ref), c.eigTol, c.vecTol, c.name);
        // The lists stop before the first eigenvalue below 1e-30.
        if (r.listed < r.numcomp) {
            // Only a list that was cut short has a next eigenvalue to look at. Together with the
            // loop below this pins the cut to its exact place.
            EXPECT_LT(r.d[static_cast<std::size_t>(r.listed) + 1], 1e-30);
        }
        for (std::int32_t k = 1; k <= r.listed; ++k)
            EXPECT_GE(r.d[static_cast<std::size_t>(k)], 1e-30);
    }
}

TEST(LandmarkPca, RefusalsAndGroupWithoutValues)
{
    base::RecordingSink sink;
    // The sink collects messages for the length of the test. It has to stay empty, because these
    // refusals are returned in the result's error and not announced.
    base::ScopedMessageSink scope(sink);
    lp::Input in = loadSet(2, 16);
    // Every specimen of group 3 loses x2.
    for (std::int32_t i = 1; i <= in.M; ++i)
        if (in.groups[static_cast<std::size_t>(i)] == 3)
            in.arr[i][3] = MISSING;
    // Centring within groups needs a mean of each variable in each group; group 3 has no value
    // left for column 3, and the error names both.
    const lp::Result r = lp::compute(in, {.groups = lp::GroupMode::Within, .missing = lp::MissingMode::Pairwise});
    EXPECT_EQ(r.error, "No values for variable x2 in group g3");

    lp::Input small = loadSet(1, 26);
    // The array keeps all its rows; the refusal goes by M alone.
    small.M = 1;
    EXPECT_EQ(lp::compute(small, {}).error, lp::kTooSmall);
    lp::Input flat = loadSet(1, 26);
    // Every specimen gets the same row 1, 2, 3 and so on: the values differ between columns but no
    // column varies.
    for (std::int32_t i = 1; i <= flat.M; ++i)
        for (std::int32_t j = 1; j <= flat.N; ++j)
            flat.arr[i][j] = j;
    EXPECT_EQ(lp::compute(flat, {}).error, lp::kTotalVarianceZero);
    lp::Input tiny;
    tiny.M = 3;
    tiny.N = 2;
    tiny.arr = TarrayDD(4, 3);
    for (std::int32_t i = 1; i <= 3; ++i) {
        tiny.arr[i][1] = 1;
        tiny.arr[i][2] = 2;
    }
    EXPECT_EQ(lp::compute(tiny, {}).error, lp::kTotalVarianceZero);
    // A bootstrap count outside 0 .. 100000, refused in the window's words.
    for (const std::int32_t bootn : {-1, 100001})
        EXPECT_EQ(lp::compute(in, {.bootn = bootn}).error,
                  "Invalid value for Bootstrap N: enter a whole number from 0 to 100000")
            << bootn;
    EXPECT_TRUE(sink.messages.empty());
}

TEST(LandmarkPca, BootstrapBoundsMatchTheScript)
{
    const auto t = testutil::readRefTable(testutil::dataPath("geometry/landmarks_bootstrap.csv"));
    lp::Input in = loadSet(2, 16);
    in.ngroups = 0;
    for (const auto& [B, seed] : {std::pair{200, 4711u}, std::pair{1, 99u}}) {
        SCOPED_TRACE(B);
        // The generator is shared by the whole program, so it is seeded right before each run;
        // otherwise the second run would depend on how many numbers the first had drawn.
        base::platformRandom().setSeed(seed);
        const lp::Result r = lp::compute(in, {.bootn = B});
        ASSERT_TRUE(r.bootDone);
        WorstRow bounds("bootstrap bounds", 1e-10);
        for (const auto& row : t.rows)
            if (static_cast<int>(row[0]) == B) {
                const auto k = static_cast<std::size_t>(row[2]);
                bounds.addAbs("lo" + std::to_string(k), r.booteiglo[k], row[3]);
                bounds.addAbs("hi" + std::to_string(k), r.booteighi[k], row[4]);
            }
        EXPECT_TRUE(bounds.check());
        // With a single replicate both percentiles fall on the same value, so the bounds must be
        // exactly equal.
        if (B == 1) {
            for (std::int32_t k = 1; k <= r.numcomp; ++k)
                EXPECT_EQ(r.booteiglo[static_cast<std::size_t>(k)], r.booteighi[static_cast<std::size_t>(k)]);
        }
    }
    // Positions count from 1. The pairs fit 2.5 % rounded down plus 1 and 97.5 % rounded down: 200
    // gives 5 + 1 = 6 and 195, 100 gives 2 + 1 = 3 and 97. For 1 the upper position would be 0 and
    // is raised to 1.
    EXPECT_EQ(multivariate::pca::percentilePositions(200), std::make_pair(6, 195));
    EXPECT_EQ(multivariate::pca::percentilePositions(1), std::make_pair(1, 1));
    EXPECT_EQ(multivariate::pca::percentilePositions(100), std::make_pair(3, 97));

    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    // Asking for a bootstrap with groups costs only the bootstrap: the components are still
    // computed without error, and one message tells the user.
    const lp::Result within = lp::compute(loadSet(2, 16), {.groups = lp::GroupMode::Within, .bootn = 10});
    EXPECT_TRUE(within.error.empty());
    EXPECT_TRUE(within.bootRefused);
    EXPECT_FALSE(within.bootDone);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{lp::kBootGroupsRefused});
}

TEST(LandmarkLinks, SegmentsRingsAndSkippedLinks)
{
    namespace ll = geometry::landmarklinks;
    // With four landmarks, 99 lies beyond the last and 0 before the first, while {3} and {} have
    // too few points to draw. The segment and the two rings remain, in their stored order.
    const std::vector<std::vector<int>> links = {{1, 2}, {1, 2, 3}, {4, 99}, {3}, {}, {2, 4, 1, 3}, {0, 1}};
    const auto drawn = ll::drawable(links, 4);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_FALSE(drawn[0].ring);
    EXPECT_TRUE(drawn[1].ring);
    EXPECT_EQ(drawn[2].points, (std::vector<int>{2, 4, 1, 3}));

    graph::grcontext g;
    // Element 0 is filler, so landmark 1 lies at (10, 1) and the segment from 1 to 2 ends at x =
    // 20.
    const TarrayE x = {0, 10, 20, 30, 40}, y = {0, 1, 2, 3, 4};
    ll::addlinks(g, links, x, y, 4, 1, 0xFF000000u);
    ASSERT_EQ(g.grobjects.size(), 3u);
    EXPECT_EQ(g.grobjects[0].otyp, graph::otype::Line);
    EXPECT_EQ(g.grobjects[0].x2, 20);
    EXPECT_EQ(g.grobjects[1].otyp, graph::otype::Polygon);
    EXPECT_EQ(g.grobjects[1].pointlistx, (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(g.grobjects[1].tag, 1);
    EXPECT_EQ(g.grobjects[1].fillColor, 0u);
    // y[i] equals i, so this list shows the landmarks in stored order, neither sorted nor with the
    // first repeated to close the ring.
    EXPECT_EQ(g.grobjects[2].pointlisty, (std::vector<double>{2, 4, 1, 3}));
}

} // namespace landpca_test
