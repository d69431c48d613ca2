/*
 * Checks hierarchical clustering in three ways: against merges computed by R, against plain
 * versions of the same methods, and on small cases worked by hand. For R, both the reference table
 * and a result tree are turned into maps from leaf set to level, so node numbers and the order of
 * children do not matter there. Trees from two versions of the project's own code are compared
 * node by node instead. Levels fall from the leaves to the root, so a merge at height h has level
 * -h, or 1 - h for a similarity. The random numbers come from one shared generator, so tests whose
 * data are drawn seed it first.
 */
#include "multivariate/cluster.h"
#include "multivariate/leafset.h"

#include "clusterplain.h"
#include "numlib/distances.h"
#include "numlib/indexdist.h"
#include "numlib/random.h"
#include "pcoadata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace {

using namespace multivariate::cluster;
using multivariate::leafset::LeafSet;

using RefKey = std::tuple<int, int, int, int>;

// Reads the table on first use and keeps it until the program ends, so the reference returned
// stays valid. The key is case, kind and two indices. Kind 1 is the height of a merge, 2 a member
// of it, 3 the cophenetic correlation, 4 a data cell, 5 a bootstrap count and 6 a resampled
// column.
const std::map<RefKey, double>& clusterReference()
{
    static const auto values = [] {
        std::map<RefKey, double> m;
        for (const auto& r : mvtest::table("cluster_r.csv").rows)
            m[{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]), static_cast<int>(r[3])}] = r[4];
        return m;
    }();
    return values;
}

// R's merges of a case: leaf set -> height.
std::map<std::set<int>, double> rMerges(int kase)
{
    // The height and the members of a merge lie in separate entries, so both are gathered by merge
    // number first and joined at the end.
    std::map<int, std::set<int>> sets;
    std::map<int, double> heights;
    for (const auto& [key, v] : clusterReference()) {
        const auto [c, kind, k, j] = key;
        if (c != kase)
            continue;
        if (kind == 1)
            heights[k] = v;
        if (kind == 2)
            sets[k].insert(j);
    }
    std::map<std::set<int>, double> out;
    // Only the sets drive this loop. A merge without a height entry gets 0, which does no harm
    // where only the sets are compared.
    for (const auto& [k, s] : sets)
        out[s] = heights[k];
    return out;
}

// Our inner nodes: leaf set (rows) -> level.
std::map<std::set<int>, double> ourMerges(const Tree& t)
{
    // One pass suffices because a node's children always stand before it in the array, so their
    // sets are complete when it is reached.
    std::vector<std::set<int>> below(t.nodes.size());
    std::map<std::set<int>, double> out;
    for (std::size_t v = 0; v < t.nodes.size(); ++v) {
        const Node& n = t.nodes[v];
        // A negative left child marks a leaf; its indx is the sheet row, counted from 1.
        if (n.left < 0) {
            below[v] = {n.indx};
            continue;
        }
        below[v] = below[static_cast<std::size_t>(n.left)];
        below[v].insert(below[static_cast<std::size_t>(n.right)].begin(),
                        below[static_cast<std::size_t>(n.right)].end());
        // Every inner node is entered, the root included, so n rows give n - 1 sets.
        out[below[v]] = n.level;
    }
    return out;
}

// Leaves the groups empty; a test that needs them fills them in afterwards.
Input inputOf(const TarrayDD& x, int M, int N)
{
    Input in;
    in.arr = x;
    in.M = M;
    in.N = N;
    return in;
}

TarrayDD usarrests()
{
    return mvtest::matrixOf(mvtest::table("usarrests.csv"), 4);
}

// The merge sets equal R's; levels relate to R's heights by level = a + b h.
void expectMerges(const Tree& t, int kase, bool levels, double a, double b)
{
    // Equal counts and every set of R found together mean that the two collections are the same,
    // so no search in the other direction is needed.
    const auto want = rMerges(kase);
    const auto got = ourMerges(t);
    ASSERT_EQ(got.size(), want.size()) << "case " << kase;
    for (const auto& [set, h] : want) {
        const auto it = got.find(set);
        ASSERT_TRUE(it != got.end()) << "case " << kase << ": a merge of R is missing";
        // Left out for Ward, where only the sets are compared. With a = 1 and b = -1, a height of
        // 0.3 in R must appear as level 0.7.
        if (levels) {
            EXPECT_TRUE(testutil::nearRel(it->second, a + b * h, 1e-12)) << "case " << kase;
        }
    }
}

TEST(Cluster, AverageAndSingleLinkageAgreeWithR)
{
    const TarrayDD x = usarrests();
    // The second number of each pair is the case in R's table. Case 1 is used again by the
    // bootstrap test.
    for (const auto& [method, kase] : {std::pair{Method::Upgma, 1}, std::pair{Method::SingleLinkage, 2}}) {
        Options o;
        o.method = method;
        const Result r = compute(inputOf(x, 50, 4), o);
        // A negative root means that no tree was made, and the error text then tells why.
        ASSERT_GE(r.rows.root, 0) << r.error;
        // A distance d is stored as similarity -d, so the levels are R's heights with the sign
        // changed.
        expectMerges(r.rows, kase, true, 0.0, -1.0);
        EXPECT_TRUE(r.cophDefined);
        EXPECT_NEAR(r.coph, clusterReference().at({kase, 3, 0, 0}), 1e-10);
    }
}

TEST(Cluster, BrayCurtisLevelsAreOneMinusHeights)
{
    const TarrayDD x = mvtest::matrixOf(mvtest::table("dune.csv"), 30);
    Options o;
    o.index = numlib::kBrayCurtis;
    const Result r = compute(inputOf(x, 20, 30), o);
    ASSERT_GE(r.rows.root, 0) << r.error;
    // Bray-Curtis is a similarity here, and a row compared with itself has 1, where its leaf sits.
    EXPECT_EQ(r.leaflevel, 1.0);
    expectMerges(r.rows, 4, true, 1.0, -1.0);
}

TEST(Cluster, WardGivesTheMergesOfWardD2)
{
    Options o;
    o.method = Method::Ward;
    o.index = numlib::kBrayCurtis; // Ward forces Euclidean
    const Result r = compute(inputOf(usarrests(), 50, 4), o);
    ASSERT_GE(r.rows.root, 0) << r.error;
    // Proves that the index was replaced: with Bray-Curtis the leaves would be at 1.
    EXPECT_EQ(r.leaflevel, 0.0);
    expectMerges(r.rows, 3, false, 0, 0);

    // one column 100, -0.5, 0, 0.6, 1.8: 0.6 joins {-0.5, 0}
    TarrayDD y(6, 2);
    // After -0.5 and 0 have joined (mean -0.25), adding 0.6 raises the sum of squares by 2/3 *
    // 0.85^2 = 0.48, while joining 0.6 with 1.8 would raise it by 0.5 * 1.2^2 = 0.72.
    const double v[] = {100, -0.5, 0, 0.6, 1.8};
    for (int i = 1; i <= 5; ++i)
        y[i][1] = v[i - 1];
    const Result ry = compute(inputOf(y, 5, 1), o);
    expectMerges(ry.rows, 5, false, 0, 0);
    EXPECT_TRUE(ourMerges(ry.rows).count({2, 3, 4}));

    // These twenty cases carry their own data under kind 4. The size of each table is the largest
    // row and column index found there.
    for (int kase = 10; kase <= 29; ++kase) {
        int M = 0, N = 0;
        for (const auto& [key, val] : clusterReference())
            if (std::get<0>(key) == kase && std::get<1>(key) == 4) {
                M = std::max(M, std::get<2>(key));
                N = std::max(N, std::get<3>(key));
            }
        TarrayDD z(M + 1, N + 1);
        for (int i = 1; i <= M; ++i)
            for (int j = 1; j <= N; ++j)
                z[i][j] = clusterReference().at({kase, 4, i, j});
        const Result rz = compute(inputOf(z, M, N), o);
        ASSERT_GE(rz.rows.root, 0) << rz.error;
        expectMerges(rz.rows, kase, false, 0, 0);
    }
}

// Both trees node by node: children and levels.
void expectSameTree(const Tree& a, const Tree& b, const std::string& what)
{
    // The loop reads both arrays by the same index, so their lengths must agree before it starts.
    ASSERT_EQ(a.nodes.size(), b.nodes.size()) << what;
    EXPECT_EQ(a.root, b.root) << what;
    for (std::size_t v = 0; v < a.nodes.size(); ++v) {
        EXPECT_EQ(a.nodes[v].left, b.nodes[v].left) << what << " node " << v;
        EXPECT_EQ(a.nodes[v].right, b.nodes[v].right) << what << " node " << v;
        // The absolute test is for levels at or near 0, where a tiny rounding difference is large
        // in relative terms.
        EXPECT_TRUE(testutil::nearRel(a.nodes[v].level, b.nodes[v].level, 1e-12) ||
                    std::fabs(a.nodes[v].level - b.nodes[v].level) < 1e-12)
            << what << " node " << v;
    }
}

TEST(Cluster, FastPathsGiveThePlainTreesOnTies)
{
    // One table with the index to compare it by. Most are built to give equal distances, since the
    // order in which ties are settled is where a faster search could choose another pair.
    struct Fixture {
        const char* name;
        int index;
        TarrayDD x;
        int M, N;
    };
    std::vector<Fixture> fixtures;
    numlib::setrandomseed(-7); // negative: the shuffle table too, whatever ran before
    {
        // small integers: many equal Manhattan distances
        TarrayDD x(41, 4);
        // Values 0 to 3 in three columns: every distance is a whole number from 0 to 9, shared by
        // the 780 pairs of rows.
        for (int i = 1; i <= 40; ++i)
            for (int j = 1; j <= 3; ++j)
                x[i][j] = std::floor(numlib::randomuniform() * 4);
        fixtures.push_back({"integer Manhattan", numlib::kManhattan, x, 40, 3});
        // duplicated rows
        TarrayDD d(41, 4);
        // Rows 1 and 2 copy row 1 of x, rows 3 and 4 copy row 2, and so on, which gives 20 pairs
        // at distance 0. Adding j shifts a whole column and changes no distance.
        for (int i = 1; i <= 40; ++i)
            for (int j = 1; j <= 3; ++j)
                d[i][j] = x[(i + 1) / 2][j] + j;
        fixtures.push_back({"duplicated rows", numlib::kEuclidean, d, 40, 3});
    }
    {
        TarrayDD x(31, 7);
        for (int i = 1; i <= 30; ++i)
            for (int j = 1; j <= 6; ++j)
                x[i][j] = numlib::randomuniform() < 0.5 ? 1 : 0;
        // Gives row 1 at least one presence whatever was drawn.
        x[1][1] = 1;
        fixtures.push_back({"Jaccard binary", numlib::kJaccard, x, 30, 6});
    }
    {
        TarrayDD x(13, 3);
        // Every distance is 0, so each merge is decided by the tie rule alone.
        for (int i = 1; i <= 12; ++i)
            x[i][1] = x[i][2] = 1;
        fixtures.push_back({"all equal", numlib::kEuclidean, x, 12, 2});
    }
    {
        // missing cells: distances over the common columns
        TarrayDD x(51, 5);
        // A missing cell uses one draw and a known one two, so a change to the rate shifts all the
        // values after it.
        for (int i = 1; i <= 50; ++i)
            for (int j = 1; j <= 4; ++j)
                x[i][j] = numlib::randomuniform() < 0.1 ? MISSING : std::floor(numlib::randomuniform() * 6);
        fixtures.push_back({"missing cells", numlib::kEuclidean, x, 50, 4});
        fixtures.push_back({"missing cells Bray-Curtis", numlib::kBrayCurtis, x, 50, 4});
        // a user-supplied similarity that is not symmetric (copied, both directions kept)
        TarrayDD u(21, 21);
        // Each direction is drawn separately from 0, 0.2, 0.4, 0.6 and 0.8, so u[i][j] and u[j][i]
        // mostly differ.
        for (int i = 1; i <= 20; ++i)
            for (int j = 1; j <= 20; ++j)
                u[i][j] = i == j ? 1 : std::floor(numlib::randomuniform() * 5) / 5;
        fixtures.push_back({"asymmetric user similarity", numlib::kUserSimilarity, u, 20, 20});
    }
    {
        // a real table of small integer cover values
        const auto t = mvtest::table("dune.csv");
        fixtures.push_back({"dune Bray-Curtis", numlib::kBrayCurtis, mvtest::matrixOf(t, 30), 20, 30});
        fixtures.push_back({"dune Euclidean", numlib::kEuclidean, mvtest::matrixOf(t, 30), 20, 30});
    }
    for (const auto& f : fixtures) {
        TarrayDD cmat(f.M + 1, f.M + 1);
        int err = 0;
        numlib::simbyindex(f.index, f.x, cmat, f.M, f.N, err, true);
        ASSERT_EQ(err, 0) << f.name;
        TarrayI groups(static_cast<std::size_t>(f.M + 1));
        // Four labels, 1, 2, 3 and 9, scattered over the rows. The constraint then has to hold
        // back pairs that are close, and the labels have a gap.
        for (int i = 1; i <= f.M; ++i)
            groups[static_cast<std::size_t>(i)] = i % 4 == 0 ? 9 : 1 + i % 3;
        for (const Method m : {Method::Upgma, Method::SingleLinkage})
            for (const Constraint c : {Constraint::None, Constraint::Stratigraphic, Constraint::Groups}) {
                const std::string what = std::string(f.name) + " method " + std::to_string(static_cast<int>(m)) +
                                         " constraint " + std::to_string(static_cast<int>(c));
                Tree fast = makeLeaves(f.M, 0, groups);
                // Copied before the first run, because pairGroup adds its merges to the tree it is
                // given.
                Tree plain = fast;
                const bool okFast = pairGroup(cmat, fast, m, c);
                // The plain passes read one direction of a matrix; an
                // asymmetric one is only compared with the copying path.
                const bool asymmetric = f.index == numlib::kUserSimilarity;
                // For the asymmetric matrix the plain version is not run and its result is taken
                // over, which makes the next assertion hold by itself.
                const bool okPlain = asymmetric ? okFast : mvtest::plainPairGroup(cmat, plain, m, c);
                ASSERT_EQ(okFast, okPlain) << what;
                // In place: the same tree bit for bit, the matrix given back unchanged.
                TarrayDD work = cmat;
                // Works on a copy, so that cmat is still intact for the next method and
                // constraint. Levels are compared without a tolerance below.
                Tree inPlace = makeLeaves(f.M, 0, groups);
                ASSERT_EQ(pairGroupInPlace(work, inPlace, m, c, true), okFast) << what;
                EXPECT_TRUE(work == cmat) << what;
                if (okFast) {
                    ASSERT_EQ(inPlace.nodes.size(), fast.nodes.size()) << what;
                    EXPECT_EQ(inPlace.root, fast.root) << what;
                    for (std::size_t v = 0; v < fast.nodes.size(); ++v) {
                        EXPECT_EQ(inPlace.nodes[v].left, fast.nodes[v].left) << what;
                        EXPECT_EQ(inPlace.nodes[v].right, fast.nodes[v].right) << what;
                        EXPECT_EQ(inPlace.nodes[v].level, fast.nodes[v].level) << what;
                    }
                }
                // Only the group constraint may end without a tree. With the other two a failure
                // is an error even when both versions agree on it.
                if (c != Constraint::Groups) {
                    EXPECT_TRUE(okFast) << what;
                }
                if (okFast && !asymmetric)
                    expectSameTree(fast, plain, what);
            }
        // Ward takes the data and not the matrix, so the fixture's index plays no part. Even the
        // user's similarity is read as an ordinary table here.
        Tree fast = makeLeaves(f.M, 0);
        Tree plain = fast;
        ASSERT_TRUE(ward(f.x, f.M, f.N, fast));
        ASSERT_TRUE(mvtest::plainWard(f.x, f.M, f.N, plain));
        expectSameTree(fast, plain, std::string(f.name) + " Ward");

        Tree t = makeLeaves(f.M, 0);
        ASSERT_TRUE(pairGroup(cmat, t, Method::Upgma, Constraint::None));
        bool d1 = false, d2 = false;
        const double c1 = cophenetic(cmat, t, f.M, d1);
        const double c2 = mvtest::plainCophenetic(cmat, t, f.M, d2);
        // The flags matter where the distances do not vary, as in "all equal": both versions must
        // then agree on whether a correlation exists.
        EXPECT_EQ(d1, d2) << f.name;
        EXPECT_NEAR(c1, c2, 1e-12) << f.name;
    }
}

// Average linkage works on a triangle (of Euclidean distances one of its
// own, of other indices the matrix's lower one packed) and takes the
// cophenetic correlation from the merges: the tree of the similarity matrix
// bit for bit, the correlation to rounding.
TEST(Cluster, AverageLinkageOnATriangleGivesTheMatrixTree)
{
    struct Fixture {
        const char* name;
        TarrayDD x;
        int M, N;
    };
    std::vector<Fixture> fixtures;
    numlib::setrandomseed(-11);
    {
        TarrayDD x(301, 4);
        // Five groups of rows shifted by 0, 4, 8, 12 and 16. Each spreads over 10, so neighbouring
        // groups overlap.
        for (int i = 1; i <= 300; ++i)
            for (int j = 1; j <= 3; ++j)
                x[i][j] = numlib::randomuniform() * 10 + (i % 5) * 4;
        fixtures.push_back({"random", x, 300, 3});
        TarrayDD t(61, 3);
        // Only nine different rows are possible, so 60 rows bring many duplicates.
        for (int i = 1; i <= 60; ++i)
            for (int j = 1; j <= 2; ++j)
                t[i][j] = std::floor(numlib::randomuniform() * 3);
        fixtures.push_back({"ties", t, 60, 2});
        TarrayDD g(81, 5);
        // In row i only column 1 + i % 4 can be missing. Two rows therefore share at least two
        // known columns, and every distance is defined.
        for (int i = 1; i <= 80; ++i)
            for (int j = 1; j <= 4; ++j)
                g[i][j] =
                    j == 1 + i % 4 && numlib::randomuniform() < 0.3 ? MISSING : std::floor(numlib::randomuniform() * 6);
        fixtures.push_back({"missing cells", g, 80, 4});
    }
    fixtures.push_back({"dune", mvtest::matrixOf(mvtest::table("dune.csv"), 30), 20, 30});
    fixtures.push_back({"USArrests", usarrests(), 50, 4});
    for (const auto& f : fixtures) {
        for (const int index : {numlib::kEuclidean, numlib::kManhattan, numlib::kBrayCurtis}) {
            TarrayDD cmat;
            int err = 0;
            numlib::simbyindex(index, f.x, cmat, f.M, f.N, err, true);
            ASSERT_EQ(err, 0) << f.name;
            Input in = inputOf(f.x, f.M, f.N);
            in.groups.assign(static_cast<std::size_t>(f.M + 1), 0);
            for (int i = 1; i <= f.M; ++i)
                in.groups[static_cast<std::size_t>(i)] = 1 + i % 3;
            for (const Constraint c : {Constraint::None, Constraint::Stratigraphic, Constraint::Groups}) {
                const std::string what = std::string(f.name) + " index " + std::to_string(index) + " constraint " +
                                         std::to_string(static_cast<int>(c));
                Options o;
                o.index = index;
                o.constraint = c;
                const Result r = compute(in, o);
                // Takes the leaf level from the result, because the loop below compares the leaves
                // too.
                Tree want = makeLeaves(f.M, r.leaflevel, in.groups);
                const bool ok = pairGroup(cmat, want, Method::Upgma, c);
                // The groups may prevent a complete tree. Both ways must then fail together, and
                // there is nothing more to compare.
                ASSERT_EQ(r.rows.root >= 0, ok) << what;
                if (!ok)
                    continue;
                // compute() has already put the children in the order of the rows, while pairGroup
                // leaves them as merged. Without this step left and right could be swapped.
                if (c == Constraint::Stratigraphic)
                    stratigraphicOrder(want);
                ASSERT_EQ(r.rows.nodes.size(), want.nodes.size()) << what;
                EXPECT_EQ(r.rows.root, want.root) << what;
                for (std::size_t v = 0; v < want.nodes.size(); ++v) {
                    EXPECT_EQ(r.rows.nodes[v].left, want.nodes[v].left) << what << " node " << v;
                    EXPECT_EQ(r.rows.nodes[v].right, want.nodes[v].right) << what << " node " << v;
                    // Exact on purpose: the triangle must go through the same arithmetic as the
                    // full matrix.
                    EXPECT_EQ(r.rows.nodes[v].level, want.nodes[v].level) << what << " node " << v;
                }
                bool defined = false;
                // Recomputed from the full matrix and the finished tree, while compute() gathers
                // it during the merges. The sums run in another order, hence the tolerance.
                const double coph = mvtest::plainCophenetic(cmat, want, f.M, defined);
                EXPECT_EQ(r.cophDefined, defined) << what;
                EXPECT_NEAR(r.coph, coph, 1e-12) << what;
            }
        }
    }
    // a pair of rows without a common known value: the run fails as on the matrix
    TarrayDD gap(4, 3);
    // Row 1 knows only column 2 and row 2 only column 1, so this pair has no distance, although
    // row 3 can be compared with both.
    gap[1][1] = MISSING;
    gap[1][2] = 1;
    gap[2][1] = 2;
    gap[2][2] = MISSING;
    gap[3][1] = 1;
    gap[3][2] = 1;
    const Result r = compute(inputOf(gap, 3, 2), Options{});
    EXPECT_LT(r.rows.root, 0);
    EXPECT_EQ(r.error, kIllConditioned);
}

TEST(Cluster, EdgeCases)
{
    // two rows: one pass, root level minus their distance, correlation undefined
    TarrayDD two(3, 3);
    two[1][1] = 0;
    two[1][2] = 0;
    two[2][1] = 3;
    two[2][2] = 4;
    Result r = compute(inputOf(two, 2, 2), Options{});
    ASSERT_GE(r.rows.root, 0) << r.error;
    // The differences 3 and 4 give a distance of 5. A single distance has no variance, so it
    // cannot be correlated.
    EXPECT_DOUBLE_EQ(r.rows.at(r.rows.root).level, -5.0);
    EXPECT_FALSE(r.cophDefined);

    // three equal rows: row 2 pairs with row 1, row 3 joins next
    TarrayDD three(4, 2);
    for (int i = 1; i <= 3; ++i)
        three[i][1] = 1;
    r = compute(inputOf(three, 3, 1), Options{});
    // Three leaves, nodes 0 to 2, and two merges, nodes 3 and 4.
    ASSERT_EQ(r.rows.nodes.size(), 5U);
    // Nodes count from 0: node 1 is row 2 and node 0 is row 1, so the later row becomes the left
    // child.
    EXPECT_EQ(r.rows.at(3).left, 1);
    EXPECT_EQ(r.rows.at(3).right, 0);
    EXPECT_EQ(r.rows.root, 4);

    // a label on one row gives group 0; no group column: every row one label
    TarrayI g{0, 1, 1, 2, 1};
    // Rows 1, 2 and 4 share label 1. Row 3, node 2, is alone with label 2 and so gets group 0,
    // while node 0 counts three members.
    const Tree leaves = makeLeaves(4, 0, g);
    EXPECT_EQ(leaves.at(2).group, 0);
    EXPECT_EQ(leaves.at(0).groupn, 3);
    const TarrayDD x = usarrests();
    Options o;
    const Result free = compute(inputOf(x, 50, 4), o);
    o.constraint = Constraint::Groups;
    // Without a group column all rows count as one group, so the constraint forbids nothing and
    // the trees must be equal.
    const Result grouped = compute(inputOf(x, 50, 4), o);
    expectSameTree(free.rows, grouped.rows, "groups without a group column");

    // "Tamura": leaves at 0, levels negative
    TarrayDD seq(5, 7);
    // Sequences coded 1 to 4. Rows 1 and 2 differ in the last place only and should join first.
    const double bases[4][6] = {{1, 2, 3, 4, 1, 2}, {1, 2, 3, 4, 1, 3}, {1, 3, 3, 2, 4, 2}, {2, 3, 1, 2, 4, 2}};
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 6; ++j)
            seq[i][j] = bases[i - 1][j - 1];
    o = Options{};
    o.index = numlib::kTamura;
    const Result tam = compute(inputOf(seq, 4, 6), o);
    // The levels and merges are tested only if the distance is defined for every pair of these
    // short sequences.
    if (tam.rows.root >= 0) {
        EXPECT_EQ(tam.leaflevel, 0.0);
        EXPECT_LT(tam.rows.at(tam.rows.root).level, 0.0);
        EXPECT_TRUE(ourMerges(tam.rows).count({1, 2}));
    }

    // stratigraphic with Ward: children ordered by position
    o = Options{};
    o.method = Method::Ward;
    o.constraint = Constraint::Stratigraphic;
    const Result sw = compute(inputOf(x, 50, 4), o);
    ASSERT_GE(sw.rows.root, 0) << sw.error;
    // The merges alone do not fix which child is left; ordering by position makes the drawn tree
    // follow the rows.
    for (const Node& n : sw.rows.nodes)
        if (n.left >= 0) {
            EXPECT_LE(sw.rows.at(n.left).ordpos, sw.rows.at(n.right).ordpos);
        }
}

TEST(Cluster, StratigraphicRunJoinsOnlyNeighbours)
{
    numlib::setrandomseed(-3);
    TarrayDD x(31, 3);
    for (int i = 1; i <= 30; ++i)
        for (int j = 1; j <= 2; ++j)
            x[i][j] = numlib::randomuniform() * 10;
    Options o;
    o.constraint = Constraint::Stratigraphic;
    const Result r = compute(inputOf(x, 30, 2), o);
    ASSERT_GE(r.rows.root, 0) << r.error;
    // Read from left to right, the leaves must come out as rows 1 to 30, the order of the layers.
    const auto order = leafOrder(r.rows);
    for (int p = 0; p < 30; ++p)
        EXPECT_EQ(order[static_cast<std::size_t>(p)], p + 1);
    // A set is a run without gaps exactly when last - first + 1 equals its size: {3, 4, 5} gives
    // 3, while {3, 5} gives 3 for two members.
    for (const auto& [set, level] : ourMerges(r.rows))
        EXPECT_EQ(*set.rbegin() - *set.begin() + 1, static_cast<int>(set.size())) << "a merge of non-neighbours";
    // A merge never lies above its children, so the branches of the drawn tree do not cross back.
    for (const Node& n : r.rows.nodes)
        if (n.left >= 0) {
            EXPECT_LE(n.level, r.rows.at(n.left).level);
            EXPECT_LE(n.level, r.rows.at(n.right).level);
        }
}

TEST(Cluster, WardKeepsTheConstraints)
{
    // One column 0 1 10 11 0.5: free, row 5 joins row 1 first; in strata,
    // rows 1-2 and 3-4 join, then 5 joins 3-4 (increase 200/3 against 100).
    TarrayDD x(6, 2);
    // Joining 0.5 with {10, 11} costs 2/3 * 10^2 = 200/3; joining {0, 1} with {10, 11} costs 1 *
    // 10^2 = 100. The mean of all five is 4.5 and the squares add up to 20.25 + 12.25 + 30.25 +
    // 42.25 + 16 = 121, the total used for the root.
    const double v[] = {0, 1, 10, 11, 0.5};
    for (int i = 1; i <= 5; ++i)
        x[i][1] = v[i - 1];
    Options o;
    o.method = Method::Ward;
    const Result free = compute(inputOf(x, 5, 1), o);
    ASSERT_GE(free.rows.root, 0) << free.error;
    EXPECT_TRUE(ourMerges(free.rows).count({1, 5}));
    o.constraint = Constraint::Stratigraphic;
    const Result strat = compute(inputOf(x, 5, 1), o);
    ASSERT_GE(strat.rows.root, 0) << strat.error;
    std::set<std::set<int>> sets;
    for (const auto& [set, level] : ourMerges(strat.rows))
        sets.insert(set);
    EXPECT_EQ(sets, (std::set<std::set<int>>{{1, 2}, {3, 4}, {3, 4, 5}, {1, 2, 3, 4, 5}}));
    // the root's level: minus the root of the total sum of squares, 121
    EXPECT_NEAR(strat.rows.at(strat.rows.root).level, -11, 1e-12);

    // 0 5 10 15 20 0.1 and random rows: every merge a run of neighbours.
    TarrayDD line(7, 2);
    // Row 6 at 0.1 is closest to row 1 but at the far end of the order, so the nearest pair of all
    // is one the constraint must refuse.
    const double w[] = {0, 5, 10, 15, 20, 0.1};
    for (int i = 1; i <= 6; ++i)
        line[i][1] = w[i - 1];
    numlib::setrandomseed(5);
    TarrayDD rnd(41, 3);
    for (int i = 1; i <= 40; ++i)
        for (int j = 1; j <= 2; ++j)
            rnd[i][j] = numlib::randomuniform() * 10;
    // Pointers avoid copying the matrices into the list.
    for (const auto& [data, M, N] : {std::tuple{&line, 6, 1}, std::tuple{&rnd, 40, 2}}) {
        const Result r = compute(inputOf(*data, M, N), o);
        ASSERT_GE(r.rows.root, 0) << r.error;
        for (const auto& [set, level] : ourMerges(r.rows))
            EXPECT_EQ(*set.rbegin() - *set.begin() + 1, static_cast<int>(set.size())) << "a merge of non-neighbours";
        const auto order = leafOrder(r.rows);
        for (int p = 0; p < M; ++p)
            EXPECT_EQ(order[static_cast<std::size_t>(p)], p + 1);
    }

    // Groups: every merge within one group or of complete groups only.
    const TarrayDD us = usarrests();
    TarrayI label(51, 0);
    // 7 leaves remainder 1 on division by 3, so the labels run 2, 3, 1 and repeat. Neighbouring
    // rows are in different groups, with 16 or 17 rows in each.
    for (int i = 1; i <= 50; ++i)
        label[static_cast<std::size_t>(i)] = 1 + (i * 7) % 3;
    Input in = inputOf(us, 50, 4);
    in.groups = label;
    o.constraint = Constraint::Groups;
    const Result g = compute(in, o);
    ASSERT_GE(g.rows.root, 0) << g.error;
    std::map<int, int> sizes;
    for (int i = 1; i <= 50; ++i)
        ++sizes[label[static_cast<std::size_t>(i)]];
    for (const auto& [set, level] : ourMerges(g.rows)) {
        // Counts the merge's rows by label. A merge of several labels is allowed only if each of
        // them is present with all its rows.
        std::map<int, int> members;
        for (const int row : set)
            ++members[label[static_cast<std::size_t>(row)]];
        bool whole = true;
        for (const auto& [k, n] : members)
            whole = whole && n == sizes[k];
        EXPECT_TRUE(members.size() == 1 || whole) << "a merge across incomplete groups of " << set.size() << " rows";
    }
    // Makes sure that the constraint had something to do: if the free tree were the same, the loop
    // above would prove little.
    o.constraint = Constraint::None;
    EXPECT_NE(ourMerges(compute(in, o).rows), ourMerges(g.rows));
}

TEST(Cluster, OptionChecksInOrder)
{
    // The last three fields are what the check must answer: reset sets the number of replicates to
    // 0, stop ends the run and untick clears the two-way box.
    struct Case {
        Options o;
        int M, N;
        std::string text;
        bool reset, stop, untick;
    };
    auto opt = [](int bootn, bool twoway, int index = 0, Constraint c = Constraint::None) {
        Options o;
        o.bootn = bootn;
        o.twoway = twoway;
        o.index = index;
        o.constraint = c;
        return o;
    };
    // The row limit is tested from both sides: with bootstrapping 4096 rows are refused, while
    // 4095 in the last case pass without a message.
    const Case cases[] = {
        {opt(200000, false), 10, 3, "Invalid value for Boot N: enter a whole number from 0 to 100000", false, true,
         false},
        {opt(-1, false), 10, 3, "Invalid value for Boot N: enter a whole number from 0 to 100000", false, true, false},
        {opt(0, true), 10, 1, kTwowayColumns, false, true, false},
        {opt(10, false), 4096, 3, kBootRows, true, true, false},
        {opt(10, false, numlib::kUserDistance), 10, 10, kBootUser, true, true, false},
        {opt(10, true), 10, 3, kBootTwoway, true, true, false},
        {opt(0, true, 0, Constraint::Groups), 10, 3, kGroupsTwoway, true, true, false},
        {opt(10, false, numlib::kMixed), 10, 3, kBootMixed, true, true, false},
        {opt(0, true, numlib::kMixed), 10, 3, kMixedTwoway, false, true, true},
        {opt(100, false), 4095, 3, "", false, false, false},
    };
    // Taken by value, because checkOptions may change the options it is given and the array is
    // constant.
    for (auto c : cases) {
        const OptionCheck k = checkOptions(c.o, c.M, c.N);
        EXPECT_EQ(k.text, c.text);
        EXPECT_EQ(k.reset, c.reset) << c.text;
        EXPECT_EQ(k.stop, c.stop) << c.text;
        EXPECT_EQ(k.uncheckTwoway, c.untick) << c.text;
        if (c.reset) {
            EXPECT_EQ(c.o.bootn, 0) << c.text;
        }
    }
}

TEST(ClusterBootstrap, ReplayedSamplesGiveTheCountsOfR)
{
    // Sample b of R is stored under kind 6 as one column number per position. The map is sorted by
    // key, so push_back receives the positions in order.
    std::vector<std::vector<std::int32_t>> samples;
    for (const auto& [key, v] : clusterReference())
        if (std::get<0>(key) == 6 && std::get<1>(key) == 6) {
            const auto b = static_cast<std::size_t>(std::get<2>(key));
            if (samples.size() < b)
                samples.resize(b);
            samples[b - 1].push_back(static_cast<std::int32_t>(v));
        }
    ASSERT_EQ(samples.size(), 200U);
    std::size_t next = 0;
    // Replaces the random draw by R's samples, handed out in sequence whatever size is asked for.
    // One is used per replicate, so bootn must not exceed the 200 that were read.
    const ColumnSampler replay = [&](std::int32_t) { return samples[next++]; };
    Options o;
    o.bootn = 200;
    const Result r = compute(inputOf(usarrests(), 50, 4), o, {}, replay);
    ASSERT_GE(r.rows.root, 0) << r.error;
    // Builds the leaf sets from the bottom up as ourMerges does, but keeps each node's replicate
    // count instead of its level.
    std::map<std::set<int>, int> counts;
    std::vector<std::set<int>> below(r.rows.nodes.size());
    for (std::size_t v = 0; v < r.rows.nodes.size(); ++v) {
        const Node& n = r.rows.nodes[v];
        if (n.left < 0) {
            below[v] = {n.indx};
            continue;
        }
        below[v] = below[static_cast<std::size_t>(n.left)];
        below[v].insert(below[static_cast<std::size_t>(n.right)].begin(),
                        below[static_cast<std::size_t>(n.right)].end());
        counts[below[v]] = n.numrep;
    }
    const auto merges = rMerges(1);
    int checked = 0;
    for (const auto& [key, v] : clusterReference())
        if (std::get<0>(key) == 6 && std::get<1>(key) == 5) {
            std::set<int> s;
            // Case 6 stores only the counts. The members of merge k come from case 1, the same
            // average linkage tree of the same data.
            for (const auto& [k2, v2] : clusterReference())
                if (std::get<0>(k2) == 1 && std::get<1>(k2) == 2 && std::get<2>(k2) == std::get<2>(key))
                    s.insert(std::get<3>(k2));
            // Needed before the lookup, because operator[] would enter a missing set with a count
            // of 0.
            ASSERT_TRUE(counts.count(s));
            EXPECT_EQ(counts[s], static_cast<int>(v));
            ++checked;
        }
    // Fifty rows make 49 merges. Without this the test would pass if the table held no counts at
    // all.
    EXPECT_EQ(checked, 49);
}

TEST(ClusterBootstrap, CountsAndProgress)
{
    const TarrayDD x = usarrests();
    Options o;
    // one column: every replicate repeats it, so every node shows 100
    o.bootn = 20;
    // No seed is needed: with a single column every draw is that column, so all 20 replicates give
    // the tree itself.
    Result r = compute(inputOf(x, 50, 1), o);
    for (const Node& n : r.rows.nodes)
        if (n.left >= 0) {
            EXPECT_EQ(n.numrep, 20);
        }
    // one replicate: counts 0 or 1, the root 1
    o.bootn = 1;
    numlib::setrandomseed(-2);
    r = compute(inputOf(x, 50, 4), o);
    // The root holds all rows, and so does the root of any replicate, so it is always found.
    EXPECT_EQ(r.rows.at(r.rows.root).numrep, 1);
    for (const Node& n : r.rows.nodes)
        EXPECT_TRUE(n.numrep == 0 || n.numrep == 1);
    // 250 replicates: the bar moves to 39 and 79; the same seed, the same counts
    o.bootn = 250;
    std::vector<std::int64_t> shown;
    // Records a value only when it differs from the one before, so repeated reports of the same
    // position do not matter. Returning true lets the run continue.
    const base::ProgressCallback progress = [&](std::int64_t done, std::int64_t) {
        if (shown.empty() || shown.back() != done)
            shown.push_back(done);
        return true;
    };
    numlib::setrandomseed(-2);
    const Result a = compute(inputOf(x, 50, 4), o, progress);
    EXPECT_EQ(shown, (std::vector<std::int64_t>{0, 39, 79}));
    // Seeded again, because the first run has moved the shared generator on. The second run has no
    // progress callback, which must not affect the counts.
    numlib::setrandomseed(-2);
    const Result b = compute(inputOf(x, 50, 4), o);
    EXPECT_EQ(a.rows.at(a.rows.root).numrep, 250);
    for (std::size_t v = 0; v < a.rows.nodes.size(); ++v)
        EXPECT_EQ(a.rows.nodes[v].numrep, b.rows.nodes[v].numrep);
}

TEST(ClusterLeafSet, MembershipUnionAndCounting)
{
    // 130 members are more than two 64-bit words can hold, and 3 and 129 lie near opposite ends,
    // so the set must work across words.
    LeafSet a = LeafSet::single(130, 3);
    const LeafSet b = LeafSet::single(130, 129);
    EXPECT_TRUE(a.contains(3));
    EXPECT_FALSE(a.contains(129));
    a |= b;
    EXPECT_EQ(a.count(), 2U);
    EXPECT_TRUE(a.contains(129));
    EXPECT_NE(a, b);
    // The same union built in the other order must compare equal.
    EXPECT_EQ(a, LeafSet::single(130, 129) | LeafSet::single(130, 3));
    multivariate::leafset::SupportCounter counter;
    // add() returns the slot of a new set, counting from 0. count() raises the number of a set it
    // knows and returns true, and returns false for one never added. Slot 0 stays at 0 because b
    // was only added.
    EXPECT_EQ(counter.add(b), 0U);
    EXPECT_EQ(counter.add(a), 1U);
    EXPECT_TRUE(counter.count(a));
    EXPECT_FALSE(counter.count(LeafSet::single(130, 4)));
    EXPECT_EQ(counter.countAt(1), 1);
    EXPECT_EQ(counter.countAt(0), 0);
}

TEST(Cluster, TwoWayTreesAndScale)
{
    TarrayDD x(7, 5);
    // Columns 1 and 2 differ by at most 1 in each row, as do columns 3 and 4. The Euclidean
    // distance within each pair is 2 and between columns 1 and 3 about 16.2, so the two pairs must
    // be the first merges of the column tree.
    const double v[6][4] = {{1, 2, 9, 8}, {2, 1, 8, 9}, {9, 8, 1, 2}, {8, 9, 2, 1}, {5, 5, 5, 5}, {1, 1, 9, 9}};
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 4; ++j)
            x[i][j] = v[i - 1][j - 1];
    Options o;
    o.twoway = true;
    const Result r = compute(inputOf(x, 6, 4), o);
    ASSERT_GE(r.rows.root, 0) << r.error;
    ASSERT_GE(r.cols.root, 0);
    // The colour scale spans the smallest and largest value of the whole table, 1 and 9.
    EXPECT_EQ(r.mincolscale, 1);
    EXPECT_EQ(r.maxcolscale, 9);
    EXPECT_EQ(leafOrder(r.cols).size(), 4U);
    EXPECT_TRUE(ourMerges(r.cols).count({1, 2}));
    EXPECT_TRUE(ourMerges(r.cols).count({3, 4}));
}

} // namespace
