// One-way ANOSIM and PERMANOVA against vegan (tests/reference/multivariate_distperm.R),
// the shared permutation machinery, and the repeated-measures sums of squares.

#include "common/tolerance.h"
#include "pcoadata.h"

#include "base/parallel.h"
#include "multivariate/anosim.h"
#include "multivariate/distperm.h"
#include "multivariate/mantel.h"
#include "multivariate/permanova.h"
#include "numlib/distances.h"
#include "numlib/random.h"
#include "numlib/teststat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace distperm_test {

namespace dp = multivariate::distperm;
namespace an = multivariate::anosim;
namespace pm = multivariate::permanova;

// Keys are the program part (1 ANOSIM, 2 PERMANOVA, 3 repeated measures), the kind of value (1
// statistic, 2 p, 3 pairwise statistic, 4 to 6 sums of squares) and, for a pair, its two group
// numbers with the larger first. Single values leave i and j at 0.
double ref(int kase, int kind, int i = 0, int j = 0)
{
    // Built on the first call and kept for the rest of the run, so the file is read once however
    // many values the tests ask for.
    static const auto values = [] {
        std::map<std::tuple<int, int, int, int>, double> m;
        for (const auto& r : mvtest::table("distperm_r.csv").rows)
            m[{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]), static_cast<int>(r[3])}] = r[4];
        return m;
    }();
    // A key missing from the table fails the test here and names itself; the 0.0 returned
    // afterwards just lets the remaining checks run.
    const auto it = values.find({kase, kind, i, j});
    EXPECT_TRUE(it != values.end()) << kase << " " << kind << " " << i << " " << j;
    return it == values.end() ? 0.0 : it->second;
}

// A table's first `cols` columns with labels from column `labelCol`.
template <typename In>
In inputOf(const testutil::RefTable& t, int cols, int labelCol, int k, int index = numlib::kBrayCurtis)
{
    // cols counts columns while labelCol is a 0-based position, so (t, 30, 30, 4) takes columns 0
    // to 29 as data and column 30 as the labels. Labels are 1-based like the matrix: slot 0 is a
    // placeholder and row i of the table goes to labels[i + 1].
    In in;
    in.data.n = static_cast<int>(t.rows.size());
    in.data.ncols = cols;
    in.data.arr = mvtest::matrixOf(t, cols);
    in.data.index = index;
    in.labels.assign(t.rows.size() + 1, 0);
    for (std::size_t i = 0; i < t.rows.size(); ++i)
        in.labels[i + 1] = static_cast<std::int32_t>(t.rows[i][static_cast<std::size_t>(labelCol)]);
    in.k = k;
    return in;
}

// Copies 0-based rows into the 1-based matrix. The labels are taken as given, so the caller
// supplies the unused leading 0 and one label per row after it. There must be at least one row,
// because the width is read from rows[0].
template <typename In>
In fromRows(const std::vector<std::vector<double>>& rows, const TarrayI& labels, int k, int index = numlib::kEuclidean)
{
    In in;
    in.data.n = static_cast<int>(rows.size());
    in.data.ncols = static_cast<int>(rows[0].size());
    in.data.arr.setlength(in.data.n + 1, in.data.ncols + 1);
    for (int i = 1; i <= in.data.n; ++i)
        for (int j = 1; j <= in.data.ncols; ++j)
            in.data.arr[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    in.data.index = index;
    in.labels = labels;
    in.k = k;
    return in;
}

// The dune table as a user-supplied distance matrix of its Bray-Curtis distances.
template <typename In>
In asUserMatrix(In in)
{
    // The distances are computed into a separate matrix while arr and ncols still describe the raw
    // table. Only then is arr replaced and ncols set to n, since a distance matrix is square.
    TarrayDD d;
    numlib::braycurtisdist(in.data.arr, d, in.data.n, in.data.ncols);
    in.data.arr = d;
    in.data.ncols = in.data.n;
    in.data.index = numlib::kUserDistance;
    return in;
}

// Runs the same data twice, first from the raw table and then from its precomputed distances. Both
// routes have to reach the same reference values, which ties the user-matrix path to the built-in
// Bray-Curtis one.
TEST(DistancePermutation, DuneAnosimAndPermanovaEqualVegan)
{
    const auto t = mvtest::table("dune.csv");
    for (const bool user : {false, true}) {
        an::Input a = inputOf<an::Input>(t, 30, 30, 4);
        pm::Input p = inputOf<pm::Input>(t, 30, 30, 4);
        if (user) {
            a = asUserMatrix(a);
            p = asUserMatrix(p);
        }
        // The seed makes the p values repeatable. They are still compared within 0.01, because the
        // reference p comes from other random permutations, whereas R, F and the sums of squares
        // involve no drawing and must agree to 1e-9.
        numlib::setrandomseed(-2);
        const an::Result ar = an::compute(a, {9999});
        ASSERT_TRUE(ar.error.empty()) << ar.error;
        EXPECT_TRUE(testutil::nearRel(ar.R, ref(1, 1), 1e-9)) << ar.R;
        EXPECT_NEAR(ar.p, ref(1, 2), 0.01);
        const pm::Result pr = pm::compute(p, {9999, false});
        ASSERT_TRUE(pr.error.empty()) << pr.error;
        EXPECT_TRUE(testutil::nearRel(pr.F, ref(2, 1), 1e-9)) << pr.F;
        EXPECT_TRUE(testutil::nearRel(pr.sst, ref(2, 4), 1e-9));
        EXPECT_TRUE(testutil::nearRel(pr.ssw, ref(2, 5), 1e-9));
        EXPECT_NEAR(pr.p, ref(2, 2), 0.01);
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c < r; ++c) {
                EXPECT_TRUE(testutil::nearRel(ar.pairwise.stat[r][c], ref(1, 3, r, c), 1e-9)) << r << c;
                EXPECT_TRUE(testutil::nearRel(pr.pairwise.stat[r][c], ref(2, 3, r, c), 1e-9)) << r << c;
                // Four groups make 4 * 3 / 2 = 6 pairs, hence the factor 6. The product is capped
                // at 1: a p of 0.01 becomes 0.06, and a p of 0.2 becomes 1 rather than 1.2.
                EXPECT_EQ(ar.pairwise.bonfvals[r][c], std::min(1.0, 6 * ar.pairwise.pvals[r][c]));
                // A Monte Carlo p cannot be 0, since the observed arrangement counts as one of the
                // outcomes; with 9999 permutations the smallest is 1 / 10000.
                EXPECT_GT(pr.pairwise.pvals[r][c], 0);
            }
    }
    const std::string report = an::report(an::compute(inputOf<an::Input>(t, 30, 30, 4), {9999}));
    // The search starts at 60 to pass over the first indent tag, which begins at position 49. The
    // cut therefore falls at the tag after the "Mean rank within" heading, and the comparison
    // covers the title, the count and that heading without any computed rank.
    EXPECT_EQ(report.substr(0, report.find("<ind x=\"150\">", 60)),
              "<b>ANOSIM</b><br><br><b>Permutation <i>N</i>:</b><ind x=\"150\">9999<br><b>Mean rank within:</b>");
}

TEST(DistancePermutation, MachineryCases)
{
    // Two groups of two rows: 6 ranks, 2 within and 4 between.
    const TarrayI twoByTwo = {0, 1, 1, 2, 2};
    const an::Input small = fromRows<an::Input>({{0}, {1}, {10}, {11}}, twoByTwo, 2);
    TarrayDD d;
    ASSERT_TRUE(dp::distances(small.data, {}, d));
    EXPECT_EQ(dp::lowertriangle(d, 4).size(), 6u);
    const an::Result sep = an::compute(small, {99});
    // The two within distances are both 1 and share rank 1.5. The between distances 9, 10, 10 and
    // 11 have mean rank 4.5, so R = (4.5 - 1.5) / (4 * 3 / 4) = 1.
    EXPECT_DOUBLE_EQ(sep.R, 1); // ranks 1, 2 within; 3.5 .. 6 between
    EXPECT_DOUBLE_EQ(sep.rW, 1.5);
    // The opposite extreme: each group sits on one diagonal of a square. The four between
    // distances, about 7.07, tie at rank 2.5 and the two within distances of 10 tie at 5.5, so R =
    // (2.5 - 5.5) / 3 = -1.
    const an::Result inv =
        an::compute(fromRows<an::Input>({{0, 0}, {10, 0}, {5, 5}, {5, -5}}, {0, 1, 1, 2, 2}, 2), {99});
    EXPECT_DOUBLE_EQ(inv.R, -1);
    // Identical rows make all distances tie, so R is 0 under every relabelling. Each permutation
    // then counts as reaching the observed value and p = (199 + 1) / (199 + 1) = 1.
    const an::Result flat = an::compute(fromRows<an::Input>({{1}, {1}, {1}, {1}, {1}}, {0, 1, 1, 2, 2, 2}, 2), {199});
    EXPECT_DOUBLE_EQ(flat.R, 0);
    EXPECT_DOUBLE_EQ(flat.p, 1);

    // Sequential Bonferroni on given p values, and K = 1.
    struct Marking {
        double p21, p31, p32;
        int marked;
    };
    // With three pairs the sorted p values are held against 0.05 / 3, 0.05 / 2 and 0.05 in turn.
    // 0.01, 0.02 and 0.04 all pass. In the second case 0.03 exceeds 0.025 and the procedure stops
    // there, so 0.04 stays unmarked although it is below 0.05.
    for (const Marking m : {Marking{0.01, 0.02, 0.04, 3}, Marking{0.01, 0.03, 0.04, 1}}) {
        dp::Pairwise pw = dp::newpairwise(3);
        dp::storepair(pw, 2, 1, m.p21, 0);
        dp::storepair(pw, 3, 1, m.p31, 0);
        dp::storepair(pw, 3, 2, m.p32, 0);
        dp::markpairs(pw);
        EXPECT_EQ(pw.marks[2][1] + pw.marks[3][1] + pw.marks[3][2], m.marked);
        EXPECT_TRUE(pw.marks[1][2] == pw.marks[2][1]);
    }
    // Two groups give a single comparison: the slot reads kNotTested until a p is stored, and the
    // Bonferroni factor is 1, so 0.04 is kept as it is.
    dp::Pairwise one = dp::newpairwise(2);
    EXPECT_EQ(one.pvals[2][1], dp::kNotTested);
    dp::storepair(one, 2, 1, 0.04, 3);
    dp::markpairs(one);
    EXPECT_TRUE(one.marks[2][1]);
    EXPECT_EQ(one.bonfvals[2][1], 0.04);
    // Stored as pair (3, 2) but read as [2][3], which checks the mirrored half of the table as
    // well as the cap: 6 * 0.4 = 2.4 becomes 1.
    dp::Pairwise four = dp::newpairwise(4);
    dp::storepair(four, 3, 2, 0.4, 0);
    EXPECT_EQ(four.bonfvals[2][3], 1);

    // Fisher-Yates of two labels exchanges them about half the time.
    numlib::setrandomseed(-5);
    int swapped = 0;
    for (int t = 0; t < 100000; ++t) {
        TarrayI v = {0, 1, 2};
        dp::fisheryates(v, 2);
        // Slot 0 is outside the shuffle, so the order is exchanged exactly when slot 1 holds 2.
        // The share of exchanges has a standard deviation of about 0.0016 over 100000 trials,
        // which makes the 0.01 tolerance more than six of them wide.
        swapped += v[1] == 2;
    }
    EXPECT_NEAR(swapped / 100000.0, 0.5, 0.01);

    // Three well separated groups of eight: no permutation reaches R.
    std::vector<std::vector<double>> rows;
    TarrayI labels = {0};
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 8; ++i) {
            // Values run 0 to 7, 100 to 107 and 200 to 207, so the largest within distance, 7, is
            // far below the smallest between distance, 93, and R is 1. Only a relabelling that
            // rebuilds the same three sets could equal it, which is 6 out of more than nine
            // billion, so p is (0 + 1) / (9999 + 1).
            rows.push_back({100.0 * g + i});
            labels.push_back(g + 1);
        }
    numlib::setrandomseed(-2);
    EXPECT_DOUBLE_EQ(an::compute(fromRows<an::Input>(rows, labels, 3), {9999}).p, 0.0001);
    EXPECT_DOUBLE_EQ(numlib::montecarlop(0, 9999), 0.0001);
    // The comparison has a small tolerance: a statistic lower by 1e-12 still counts as reaching
    // the observed one, one lower by 1e-6 does not. Without it, rounding could drop permutations
    // that tie with the observed value and make p too small.
    EXPECT_TRUE(dp::atleast(1 - 1e-12, 1));
    EXPECT_FALSE(dp::atleast(1 - 1e-6, 1));
}

// The count is checked by the computation in the window's words: 0 and
// more than a million are refused before anything is computed.
TEST(DistancePermutation, CountsOutsideTheirRangeAreRefused)
{
    const an::Input in = fromRows<an::Input>({{0}, {1}, {10}, {11}}, {0, 1, 1, 2, 2}, 2);
    const pm::Input p = fromRows<pm::Input>({{0}, {1}, {10}, {11}}, {0, 1, 1, 2, 2}, 2);
    const std::string refusal = "Invalid value for Permutation N: enter a whole number from 1 to 1000000";
    // Tries the values just outside both limits. The refusal comes back in the result's error
    // text, and the count of 1 below shows that the lower limit itself is accepted.
    for (const int n : {0, -1, 1000001}) {
        EXPECT_EQ(an::compute(in, {n}).error, refusal) << n;
        EXPECT_EQ(pm::compute(p, {n, false}).error, refusal) << n;
    }
    EXPECT_TRUE(an::compute(in, {1}).error.empty());
    EXPECT_TRUE(pm::compute(p, {1, false}).error.empty());
}

// The number of permutations is a count: written whole, never rounded to
// the statistics' digits.
TEST(DistancePermutation, ReportsWriteTheCountWhole)
{
    const an::Input a = fromRows<an::Input>({{0}, {1}, {10}, {11}}, {0, 1, 1, 2, 2}, 2);
    const pm::Input p = fromRows<pm::Input>({{0}, {1}, {10}, {11}}, {0, 1, 1, 2, 2}, 2);
    // Six significant digits that differ from one another would show any rounding to fewer, and
    // 1000000 below is the largest count allowed, so it also checks the upper limit. Four rows
    // keep such a long run cheap.
    EXPECT_NE(an::report(an::compute(a, {123457})).find("<b>Permutation <i>N</i>:</b><ind x=\"150\">123457<br>"),
              std::string::npos);
    EXPECT_NE(
        pm::report(pm::compute(p, {1000000, false})).find("<b>Permutation <i>N</i>:</b><ind x=\"200\">1000000<br>"),
        std::string::npos);
}

TEST(DistancePermutation, RepeatedMeasuresSums)
{
    const auto t = mvtest::table("repmeas.csv");
    pm::Input in = inputOf<pm::Input>(t, 5, 5, 3);
    numlib::setrandomseed(-2);
    // The second option switches on repeated measures. Here sse, the error sum of squares, is
    // checked beside sst and ssw, and F has its own reference value under case 3.
    const pm::Result r = pm::compute(in, {999, true});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(testutil::nearRel(r.sst, ref(3, 4), 1e-9));
    EXPECT_TRUE(testutil::nearRel(r.ssw, ref(3, 5), 1e-9));
    EXPECT_TRUE(testutil::nearRel(r.sse, ref(3, 6), 1e-9));
    EXPECT_TRUE(testutil::nearRel(r.F, ref(3, 1), 1e-9));
    for (int a = 1; a <= 3; ++a)
        for (int b = 1; b < a; ++b)
            EXPECT_TRUE(testutil::nearRel(r.pairwise.stat[a][b], ref(3, 3, a, b), 1e-9)) << a << b;
    EXPECT_NE(pm::report(r).find("<b>Error sum of squares:</b>"), std::string::npos);

    // Unequal groups are refused with repeated measures.
    const pm::Result unequal =
        pm::compute(fromRows<pm::Input>({{1}, {2}, {3}, {5}, {6}, {7}, {8}}, {0, 1, 1, 1, 2, 2, 2, 2}, 2), {99, true});
    EXPECT_EQ(unequal.error, pm::kUnequalGroups);
    EXPECT_TRUE(unequal.uncheckRepeated);
    // One row per group: no within-group sum of squares.
    const pm::Result single = pm::compute(fromRows<pm::Input>({{1}, {2}, {3}, {5}}, {0, 1, 2, 3, 4}, 4), {99, false});
    EXPECT_EQ(single.error, pm::kZeroWithin);
    // A pair whose rows coincide within groups: F "NA", p 1.
    const pm::Result pair =
        pm::compute(fromRows<pm::Input>({{1}, {1}, {5}, {5}, {2}, {9}}, {0, 1, 1, 2, 2, 3, 3}, 3), {99, false});
    ASSERT_TRUE(pair.error.empty()) << pair.error;
    EXPECT_TRUE(std::isnan(pair.pairwise.stat[2][1]));
    EXPECT_EQ(pair.pairwise.pvals[2][1], 1);
}

// The whole-table ANOSIM p of the serial loop, permutation after permutation.
double serialAnosimP(const an::Input& in, int N)
{
    // The caller must seed the generator directly before this call, because the shuffles below
    // have to use the same draws as the computation they are compared with.
    TarrayDD d;
    EXPECT_TRUE(dp::distances(in.data, {}, d));
    const int M = in.data.n;
    numlib::rankdistances(d, M);
    const std::vector<double> ranks = dp::lowertriangle(d, M);
    // A copy, since the shuffles work in place and the input is used again by the caller.
    TarrayI group(in.labels.begin(), in.labels.begin() + M + 1);
    int nW = 0, nB = 0;
    double T = 0;
    std::size_t e = 0;
    // Walks the pairs in the order of the flattened lower triangle, (2,1), (3,1), (3,2) and so on,
    // so e stays in step with ranks. Relabelling keeps the group sizes, so nW, nB and the rank
    // total T are computed once and hold for all permutations.
    for (int i = 2; i <= M; ++i)
        for (int j = 1; j < i; ++j, ++e) {
            (group[static_cast<std::size_t>(i)] == group[static_cast<std::size_t>(j)] ? nW : nB) += 1;
            T += ranks[e];
        }
    const double R = an::statistic(ranks, group, M, nW, nB, T);
    std::int64_t count = 0;
    for (int i = 1; i <= N; ++i) {
        // Each shuffle starts from the previous arrangement, not from the original labels.
        // Restoring the labels in between would give other permutations from the same draws.
        dp::fisheryates(group, M);
        count += dp::atleast(an::statistic(ranks, group, M, nW, nB, T), R);
    }
    return numlib::montecarlop(count, N);
}

TEST(DistancePermutation, AllCoresCountAsTheSerialLoop)
{
    // The permutations are drawn in the serial order and evaluated on every
    // core: each p is that of one thread and of the serial loop, exactly.
    const auto t = mvtest::table("dune.csv");
    const an::Input dune = inputOf<an::Input>(t, 30, 30, 4);
    // Ties (small integers) and missing cells, 3 groups, more rows than one block of permutations holds.
    numlib::setrandomseed(-4);
    std::vector<std::vector<double>> rows(60, std::vector<double>(5));
    TarrayI labels(61, 0);
    for (int i = 0; i < 60; ++i) {
        for (double& v : rows[static_cast<std::size_t>(i)])
            v = numlib::randomuniform() < 0.05 ? MISSING : std::floor(numlib::randomuniform() * 4);
        labels[static_cast<std::size_t>(i + 1)] = 1 + i % 3;
    }
    const an::Input tied = fromRows<an::Input>(rows, labels, 3);
    // The thread count is a setting shared by the whole process, so the value found here is put
    // back after each series of runs.
    const int threads = base::parallelThreads();
    for (const an::Input* in : {&dune, &tied}) {
        numlib::setrandomseed(-3);
        const double serial = serialAnosimP(*in, 999);
        std::vector<an::Result> anosims;
        std::vector<pm::Result> permanovas;
        for (const int th : {1, 8}) {
            base::setParallelThreads(th);
            // Reseeded before every computation, so the runs with one and with eight threads start
            // from the same generator state. Position 0 of the result vectors is the
            // single-threaded run and position 1 the run with eight.
            numlib::setrandomseed(-3);
            anosims.push_back(an::compute(*in, {999}));
            pm::Input p;
            p.data = in->data;
            p.labels = in->labels;
            p.k = in->k;
            numlib::setrandomseed(-3);
            permanovas.push_back(pm::compute(p, {999, false}));
        }
        base::setParallelThreads(threads);
        EXPECT_EQ(anosims[0].p, serial);
        EXPECT_EQ(anosims[1].p, serial);
        // PERMANOVA has no serial loop here to compare with, so its run on one thread is the
        // reference. Equality is exact: a single permutation counted differently would change p.
        EXPECT_EQ(permanovas[1].p, permanovas[0].p);
        EXPECT_EQ(anosims[1].pairwise.pvals, anosims[0].pairwise.pvals);
        EXPECT_EQ(permanovas[1].pairwise.pvals, permanovas[0].pairwise.pvals);
    }

    // Repeated measures: 4 groups of 5 subjects.
    pm::Input rep = inputOf<pm::Input>(t, 30, 30, 4);
    // Shortens the table to its first 20 rows and replaces the labels: rows 1 to 5 become group 1
    // and rows 16 to 20 group 4. Equal group sizes are needed, as repeated measures refuses
    // anything else. The label array is cut to n + 1 to match.
    rep.data.n = 20;
    for (int i = 1; i <= 20; ++i)
        rep.labels[static_cast<std::size_t>(i)] = 1 + (i - 1) / 5;
    rep.labels.resize(21);
    std::vector<pm::Result> repeated;
    for (const int th : {1, 8}) {
        base::setParallelThreads(th);
        numlib::setrandomseed(-6);
        repeated.push_back(pm::compute(rep, {999, true}));
    }
    EXPECT_EQ(repeated[1].p, repeated[0].p);
    EXPECT_EQ(repeated[1].pairwise.pvals, repeated[0].pairwise.pvals);

    // Mantel, simple and partial, on the dune rows against their own parts.
    namespace mt = multivariate::mantel;
    mt::Input m;
    m.M = 20;
    for (int b = 0; b < 3; ++b) {
        mt::Block block;
        block.N = 10;
        block.index = b == 0 ? numlib::kBrayCurtis : numlib::kEuclidean;
        block.data.setlength(21, 11);
        // Block b takes ten consecutive columns: 1 to 10, 11 to 20 and 21 to 30. All blocks
        // describe the same 20 rows, as the matrices being correlated must.
        for (int i = 1; i <= 20; ++i)
            for (int j = 1; j <= 10; ++j)
                block.data[i][j] = dune.data.arr[i][10 * b + j];
        m.blocks.push_back(block);
    }
    for (const bool partial : {false, true}) {
        mt::Input in = m;
        // The third block is the one controlled for in the partial test; without it the same input
        // is a simple Mantel test of the first two.
        if (!partial)
            in.blocks.pop_back();
        std::vector<double> p;
        for (const int th : {1, 8}) {
            base::setParallelThreads(th);
            numlib::setrandomseed(-8);
            const mt::Result r = mt::compute(in, {999});
            ASSERT_TRUE(r.error.empty()) << r.error;
            p.push_back(r.p);
        }
        EXPECT_EQ(p[1], p[0]) << partial;
    }
    base::setParallelThreads(threads);
}

TEST(DistancePermutation, SameSeedSameNumbers)
{
    const auto t = mvtest::table("dune.csv");
    const an::Input a = inputOf<an::Input>(t, 30, 30, 4);
    numlib::setrandomseed(-9);
    const an::Result first = an::compute(a, {499});
    numlib::setrandomseed(-9);
    const an::Result second = an::compute(a, {499});
    EXPECT_EQ(first.p, second.p);
    // Only the lower triangle is compared. It covers every pair once and leaves out the diagonal,
    // where a group would be tested against itself.
    for (int r = 2; r <= 4; ++r)
        for (int c = 1; c < r; ++c)
            EXPECT_EQ(first.pairwise.pvals[r][c], second.pairwise.pvals[r][c]);
    // Raup-Crick draws its matrix before the permutations: a different index
    // moves the generator, so the same seed then gives other permutations.
    an::Input rc = a;
    rc.data.index = numlib::kRaupCrick;
    numlib::setrandomseed(-9);
    const an::Result third = an::compute(rc, {499});
    numlib::setrandomseed(-9);
    const an::Result fourth = an::compute(rc, {499});
    EXPECT_EQ(third.p, fourth.p);
    // R is compared here too, because with Raup-Crick the distances are themselves drawn at
    // random, so even the observed statistic depends on the seed.
    EXPECT_EQ(third.R, fourth.R);
}

} // namespace distperm_test
