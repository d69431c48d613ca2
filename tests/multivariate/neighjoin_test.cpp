/*
 * Checks neighbour joining trees, their bootstrap supports, the sequence statistics and the tree
 * and matrix writers against hand-worked examples and stored reference values. Small trees are
 * built from a distance matrix by joined(), larger ones by compute() on tables from loadInput().
 * Trees are compared with the references as maps from a split of the rows to an edge length, which
 * depends neither on the root nor on the order of children. The writers are tested on their exact
 * text and by feeding that text to the program's own readers. Data arrays and row indices count
 * from 1, while node positions count from 0.
 */
#include "multivariate/genestat.h"
#include "multivariate/neighjoin.h"
#include "multivariate/treefiles.h"

#include "base/format.h"
#include "base/messages.h"
#include "common/tempfiles.h"
#include "shell/document/sheetlayout.h"
#include "shell/formats/filereaders.h"
#include "shell/formats/nativefile.h"
#include "shell/formats/nexusfile.h"
#include "common/tolerance.h"
#include "numlib/distances.h"
#include "numlib/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace neighjoin_test {

using multivariate::neighjoin::checkOptions;
using multivariate::neighjoin::compute;
using multivariate::neighjoin::Input;
using multivariate::neighjoin::kBootMixed;
using multivariate::neighjoin::kBootRows;
using multivariate::neighjoin::kBootUser;
using multivariate::neighjoin::nodetype;
using multivariate::neighjoin::Options;
using multivariate::neighjoin::Result;
using multivariate::neighjoin::Tree;
using Split = std::set<int>;

// One matching reference line: the integer of its third field and the rest of the line unparsed,
// since each section gives that rest a different form.
struct RefRow {
    int k = 0;
    std::string text;
};

// Picks the lines of one section and case from the tab-separated reference file, keeping file
// order, which the replayed columns and the statistics rely on. An unknown section or an unopened
// file gives an empty list and no error, so the tests compare sizes or look entries up.
std::vector<RefRow> refRows(const std::string& section, const std::string& kase)
{
    std::vector<RefRow> out;
    std::ifstream in(testutil::dataPath("multivariate/neighjoin_r.tsv"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::stringstream ss(line);
        std::string s, c, k, text;
        std::getline(ss, s, '\t');
        std::getline(ss, c, '\t');
        std::getline(ss, k, '\t');
        std::getline(ss, text);
        // The number is converted only for matching lines; std::stoi throws if that field does not
        // start with a number.
        if (s == section && c == kase)
            out.push_back({std::stoi(k), text});
    }
    return out;
}

// "rows value": the rows and the trailing number.
std::pair<Split, double> splitAndValue(const std::string& text)
{
    std::stringstream ss(text);
    std::vector<double> v;
    double x = 0;
    while (ss >> x)
        v.push_back(x);
    Split s;
    // Written as i + 1 < size so that the last number stays out of the split: "5 6 1" gives the
    // split {5, 6} and the value 1. The text must hold at least one number, because back() needs
    // an element.
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
        s.insert(static_cast<int>(v[i]));
    return {s, v.back()};
}

Input loadInput(const std::string& file)
{
    const auto t = testutil::readRefTable(testutil::dataPath(file));
    Input in;
    in.M = static_cast<std::int32_t>(t.rows.size());
    in.N = static_cast<std::int32_t>(t.rows.front().size());
    // One extra row and column, because the data are stored from index 1; row and column 0 are not
    // filled here. The table must have at least one row for its width to be read.
    in.arr = TarrayDD(in.M + 1, in.N + 1);
    for (std::int32_t i = 0; i < in.M; ++i) {
        for (std::int32_t j = 0; j < in.N; ++j) {
            const double x = t.rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            in.arr[i + 1][j + 1] = std::isnan(x) ? MISSING : x;
        }
        in.rownames.push_back(std::to_string(i + 1));
    }
    return in;
}

// The split below every non-root node (the side without row 1), with the
// length of the edge above it; the root's two halves make one edge.
void edgesBelow(const Tree& t, std::int32_t v, int M, double length, std::map<Split, double>& out, Split& set)
{
    // A node with nodesabove 0 is a leaf, and its index is the row number from 1. An inner node
    // gets its set as the union of its children's sets, and it holds the lengths of the edges to
    // them, which is why the length is passed down.
    const nodetype& n = t.at(v);
    set.clear();
    if (n.nodesabove == 0) {
        set.insert(n.index);
    } else {
        Split a, b;
        edgesBelow(t, n.left, M, n.lbranchlength, out, a);
        edgesBelow(t, n.right, M, n.rbranchlength, out, b);
        set = a;
        set.insert(b.begin(), b.end());
    }
    // The root has no edge above it, so it adds no entry; its set is still handed back to the
    // caller.
    if (v == t.root)
        return;
    // An edge divides the rows in two, and either side could name it. Taking the side without row
    // 1 makes the key independent of the rooting: with six rows, {1, 2} becomes {3, 4, 5, 6}.
    Split key = set;
    if (key.count(1)) {
        key.clear();
        for (int e = 1; e <= M; ++e)
            if (!set.count(e))
                key.insert(e);
    }
    // Added, not assigned, because both children of the root arrive at the same key. In
    // (3:1.5,(2:1,1:1):1.5) the leaf gives {3} and the set {1, 2} is turned into {3}, so the edge
    // gets 1.5 + 1.5 = 3.
    out[key] += length;
}

// The unrooted edges of a tree on M rows. For three or more rows a binary tree gives 2M - 3
// entries, so six rows make nine.
std::map<Split, double> edges(const Tree& t, int M)
{
    std::map<Split, double> out;
    Split all;
    edgesBelow(t, t.root, M, 0, out, all);
    return out;
}

// The Newick text of a tree with the lengths of the one-tree file, for the
// worked examples.
std::string newick(const Tree& t, std::int32_t v, double length)
{
    // The length is that of the edge above v, and the caller passes 0 for the root. The stream's
    // default of six significant digits is enough for the short lengths of the examples.
    const nodetype& n = t.at(v);
    std::ostringstream os;
    if (n.nodesabove == 0)
        os << n.name;
    else
        os << "(" << newick(t, n.left, n.lbranchlength) << "," << newick(t, n.right, n.rbranchlength) << ")";
    os << ":" << length;
    return os.str();
}

// Builds a tree straight from a square distance matrix, without the distance step of compute().
// names needs one entry per row, and outgroup 0 means that no row is chosen as outgroup.
Tree joined(const std::vector<std::vector<double>>& d, const std::vector<std::string>& names, int outgroup = 0)
{
    const auto M = static_cast<std::int32_t>(d.size());
    TarrayDD c(M + 1, M + 1);
    for (int i = 0; i < M; ++i)
        for (int j = 0; j < M; ++j)
            c[i + 1][j + 1] = d[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    Tree t;
    // The first M nodes are the leaves, in row order, and must carry index and name before the
    // joining, which adds the inner nodes.
    t.nodes.resize(static_cast<std::size_t>(M));
    for (int i = 0; i < M; ++i) {
        t.nodes[static_cast<std::size_t>(i)].index = i + 1;
        t.nodes[static_cast<std::size_t>(i)].name = names[static_cast<std::size_t>(i)];
    }
    multivariate::neighjoin::neighjoin(t, c, M, outgroup);
    return t;
}

TEST(NeighjoinTree, WorkedExamples)
{
    // Rows 1 and 2 join first, each at 2 / 2 = 1. Their node is (4 + 4 - 2) / 2 = 3 away from row
    // 3, and the root halves that last branch into 1.5 and 1.5.
    const Tree three = joined({{0, 2, 4}, {2, 0, 4}, {4, 4, 0}}, {"1", "2", "3"});
    EXPECT_EQ(newick(three, three.root, 0), "(3:1.5,(2:1,1:1):1.5):0");
    const Tree two = joined({{0, 3}, {3, 0}}, {"a", "b"});
    EXPECT_EQ(newick(two, two.root, 0), "(a:1.5,b:1.5):0");
    // an outgroup beside the final-branch root gives the final-branch tree
    const Tree rooted = joined({{0, 2, 4}, {2, 0, 4}, {4, 4, 0}}, {"1", "2", "3"}, 3);
    EXPECT_EQ(newick(rooted, rooted.root, 0), "(3:1.5,(2:1,1:1):1.5):0");
    // two rows at distance 0
    const Tree zero = joined({{0, 0, 5}, {0, 0, 5}, {5, 5, 0}}, {"1", "2", "3"});
    // The equal rows keep branches of exactly 0, and the remaining distance (5 + 5 - 0) / 2 = 5 is
    // halved at the root.
    EXPECT_EQ(newick(zero, zero.root, 0), "(3:2.5,(2:0,1:0):2.5):0");
}

TEST(NeighjoinTree, RerootingByHand)
{
    // additive distances of the tree ((1:1,2:2):1,(3:1,(4:2,(5:1,6:3):1):1):2)
    const std::vector<std::vector<double>> d = {{0, 3, 5, 7, 7, 9}, {3, 0, 6, 8, 8, 10}, {5, 6, 0, 4, 4, 6},
                                                {7, 8, 4, 0, 4, 6}, {7, 8, 4, 4, 0, 4},  {9, 10, 6, 6, 4, 0}};
    // For additive distances neighbour joining recovers the tree itself, so the lengths in the
    // comment above are the expected ones. For instance rows 1 and 6 are 1 + 1 + 2 + 1 + 1 + 3 = 9
    // apart.
    const std::vector<std::string> names = {"1", "2", "3", "4", "5", "6"};
    const Tree plain = joined(d, names);
    const auto e0 = edges(plain, 6);
    // every rooting keeps the edges; the outgroup's edge is split in two halves
    for (int g = 1; g <= 6; ++g) {
        const Tree t = joined(d, names, g);
        // Compared without a tolerance: moving the root must not change any length, not even in
        // the last digit.
        EXPECT_EQ(edges(t, 6), e0) << g;
        const nodetype& root = t.at(t.root);
        // The outgroup becomes the left child of the root and the other five rows lie under the
        // right child, so nodesabove reads 6 at the root and 5 there.
        EXPECT_EQ(t.at(root.left).index, g);
        EXPECT_DOUBLE_EQ(root.lbranchlength, root.rbranchlength);
        EXPECT_EQ(root.nodesabove, 6);
        EXPECT_EQ(t.at(root.right).nodesabove, 5);
    }
    // row 6 hangs on a branch of 3: the root sits 1.5 from it
    const Tree six = joined(d, names, 6);
    EXPECT_DOUBLE_EQ(six.at(six.root).lbranchlength, 1.5);
    EXPECT_NEAR(e0.at(Split{6}), 3, 1e-12);
    EXPECT_NEAR(e0.at(Split{5, 6}), 1, 1e-12);
}

TEST(NeighjoinTree, AsApe)
{
    const struct {
        const char* kase;
        const char* file;
        std::int32_t index;
    } cases[] = {{"woodmouse", "numlib/distances_data_woodmouse.csv", numlib::kJukesCantor},
                 {"euclid50", "multivariate/neighjoin_euclid50.csv", numlib::kEuclidean}};
    for (const auto& c : cases) {
        const Input in = loadInput(c.file);
        Options o;
        o.index = c.index;
        const Result r = compute(in, o);
        ASSERT_TRUE(r.error.empty()) << r.error;
        std::map<Split, double> want;
        for (const auto& row : refRows("split", c.kase)) {
            const auto [s, len] = splitAndValue(row.text);
            want[s] = len;
        }
        const auto got = edges(r.tree, in.M);
        // Equal sizes together with finding each wanted split below prove that both trees have the
        // same splits, with none left over on either side.
        ASSERT_EQ(got.size(), want.size()) << c.kase;
        for (const auto& [s, len] : want) {
            ASSERT_TRUE(got.count(s)) << c.kase;
            EXPECT_NEAR(got.at(s), len, 1e-10) << c.kase;
        }
    }
}

TEST(NeighjoinBootstrap, ReplayedColumnsAsBootPhylo)
{
    const Input in = loadInput("multivariate/neighjoin_boot30.csv");
    std::vector<std::vector<std::int32_t>> drawn;
    for (const auto& row : refRows("cols", "boot30")) {
        std::stringstream ss(row.text);
        std::vector<std::int32_t> cols;
        int c = 0;
        while (ss >> c)
            cols.push_back(c);
        drawn.push_back(cols);
    }
    // The replay indexes this list without a bounds check, so there must be as many column draws
    // as the replicates asked for in bootn.
    ASSERT_EQ(drawn.size(), 100u);
    std::map<Split, double> want;
    for (const auto& row : refRows("boot", "boot30")) {
        const auto [s, count] = splitAndValue(row.text);
        want[s] = count;
    }
    // Supports belong to splits and not to positions under the root, so the same reference counts
    // must hold both without an outgroup and with row 7 as outgroup.
    for (const std::int32_t outgroup : {0, 7}) {
        std::size_t next = 0;
        Options o;
        o.bootn = 100;
        o.outgroup = outgroup;
        // The last argument stands in for the random draw: each call hands over the next stored
        // list of columns, so the replicates are those of the reference run.
        const Result r = compute(in, o, {}, [&](std::int32_t) { return drawn[next++]; });
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(next, 100u);
        // every inner node's split and count
        std::map<Split, double> lengths;
        int checked = 0;
        for (std::size_t v = 0; v < r.tree.nodes.size(); ++v) {
            const nodetype& n = r.tree.nodes[v];
            if (n.nodesabove == 0 || static_cast<std::int32_t>(v) == r.tree.root)
                continue;
            std::map<Split, double> one;
            Split set;
            Tree sub = r.tree;
            sub.root = static_cast<std::int32_t>(v);
            // the node's leaves
            std::vector<std::int32_t> stack{static_cast<std::int32_t>(v)};
            // Follows the child links from the node down with an explicit stack and collects the
            // row numbers of its leaves.
            while (!stack.empty()) {
                const nodetype& m = r.tree.at(stack.back());
                stack.pop_back();
                if (m.nodesabove == 0)
                    set.insert(m.index);
                else {
                    stack.push_back(m.left);
                    stack.push_back(m.right);
                }
            }
            Split key = set;
            if (key.count(1)) {
                key.clear();
                for (int e = 1; e <= 30; ++e)
                    if (!set.count(e))
                        key.insert(e);
            }
            // Splits that cut off a single row hold in any tree and are passed over. The key lacks
            // row 1, so 29 rows means row 1 alone on the other side, and a key of one row arises
            // beside an outgroup.
            if (key.size() < 2 || key.size() > 28)
                continue;
            ASSERT_TRUE(want.count(key)) << outgroup;
            EXPECT_EQ(n.numrep, want.at(key)) << outgroup;
            ++checked;
        }
        // A rooted tree of 30 leaves has 28 inner nodes besides the root, and at most one of them
        // has a single-row split. The bound keeps the loop from passing with hardly anything
        // compared.
        EXPECT_GE(checked, 26) << outgroup;
    }
    // the shared generator: the same seed, the same counts
    auto counts = [&] {
        // Seeding inside the lambda starts both calls from the same generator state; seeding once
        // outside would let the second call continue the first one's sequence.
        numlib::setrandomseed(-2);
        Options o;
        o.bootn = 20;
        const Result r = compute(in, o);
        std::vector<double> out;
        for (const auto& n : r.tree.nodes)
            out.push_back(n.numrep);
        return out;
    };
    EXPECT_EQ(counts(), counts());
}

// A replicate whose distances fail (its drawn columns make a singular
// covariance matrix for Mahalanobis) fails the run: no supports counted on
// part of the replicates.
TEST(NeighjoinBootstrap, AFailedReplicateFailsTheRun)
{
    const double values[8][3] = {{1, 4, 2}, {2, 1, 5}, {3, 7, 1}, {5, 2, 2},
                                 {4, 6, 8}, {7, 3, 4}, {6, 8, 6}, {8, 5, 9}};
    Input in;
    in.M = 8;
    in.N = 3;
    in.arr = TarrayDD(in.M + 1, in.N + 1);
    for (std::int32_t i = 1; i <= in.M; ++i) {
        for (std::int32_t j = 1; j <= in.N; ++j)
            in.arr[i][j] = values[i - 1][j - 1];
        in.rownames.push_back(std::to_string(i));
    }
    Options o;
    o.index = numlib::kMahalanobis;
    o.bootn = 10;
    int drawn = 0;
    // Drawing columns 1, 2, 3 repeats the original data in each replicate, so this run must
    // succeed and shows that the data themselves are fit for Mahalanobis distances.
    const Result good = compute(in, o, {}, [&](std::int32_t) {
        ++drawn;
        return std::vector<std::int32_t>{1, 2, 3};
    });
    ASSERT_TRUE(good.error.empty()) << good.error;
    EXPECT_EQ(drawn, 10);
    drawn = 0;
    const Result failed = compute(in, o, {}, [&](std::int32_t) {
        ++drawn;
        // The third draw takes column 1 three times. Identical columns make the covariance matrix
        // singular, while the draws before it are harmless.
        return drawn == 3 ? std::vector<std::int32_t>{1, 1, 1} : std::vector<std::int32_t>{1, 2, 3};
    });
    EXPECT_EQ(failed.error, multivariate::neighjoin::kIllReplicate);
    EXPECT_TRUE(failed.bootStopped);
    // Ten replicates were asked for, so a count of 3 shows that nothing is drawn after the one
    // that fails.
    EXPECT_EQ(drawn, 3);
}

TEST(NeighjoinBootstrap, Checks)
{
    const struct {
        std::int32_t index;
        std::int32_t M;
        const char* text;
    } cases[] = {{numlib::kEuclidean, 5000, kBootRows},
                 {numlib::kUserSimilarity, 10, kBootUser},
                 {numlib::kUserDistance, 10, kBootUser},
                 {numlib::kMixed, 10, kBootMixed},
                 {numlib::kEuclidean, 4095, ""}};
    for (const auto& c : cases) {
        Options o;
        o.index = c.index;
        o.bootn = 5;
        // checkOptions() also changes its argument: a refusal returns its text and sets bootn to
        // 0, which turns the bootstrap off, while an accepted request returns an empty text and
        // keeps the 5.
        EXPECT_EQ(checkOptions(o, c.M), c.text);
        EXPECT_EQ(o.bootn, std::string(c.text).empty() ? 5 : 0);
    }
}

// ---- sequence statistics

TEST(Genestat, WorkedExamples)
{
    auto grid = [](const std::vector<std::string>& seqs) {
        const auto n = static_cast<std::int32_t>(seqs.size());
        const auto L = static_cast<std::int32_t>(seqs.front().size());
        TarrayDD a(n + 1, L + 1);
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < L; ++j) {
                const char c = seqs[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
                // The bases are coded A 1, T 2, C 3, G 4, and any other character, such as the gap
                // sign, becomes a missing value. The sequences must be as long as the first one.
                a[i + 1][j + 1] = c == 'A' ? 1 : c == 'T' ? 2 : c == 'C' ? 3 : c == 'G' ? 4 : MISSING;
            }
        return multivariate::genestat::compute(a, n, L).values;
    };
    using V = std::array<std::string, multivariate::genestat::kRows>;
    EXPECT_EQ(grid({"ACGT", "ACGT"}), (V{"4", "0", "0", "1", "1", "1", "1", "0", "0", "0", "0", "0", "NA"}));
    // One site of four differs, so p is 0.25 and the Jukes-Cantor distance is -0.75 * ln(1 - 4 / 3
    // * 0.25) = 0.3041. A against G is a transition, so P is 0.25 and Q is 0, and their ratio has
    // no value. The base counts are means per sequence, hence 0.5 for A and 1.5 for G.
    EXPECT_EQ(grid({"ACGT", "GCGT"}),
              (V{"4", "1", "0", "0.5", "1", "1", "1.5", "0.25", "0.3041", "0.3041", "0.25", "0", "NA"}));
    const auto far = grid({"AAAA", "CCCC"});
    // With p = 1 the logarithm's argument 1 - 4 / 3 is negative, so the corrected distances do not
    // exist although p itself does.
    EXPECT_EQ(far[7], "1");
    EXPECT_EQ(far[8], "Undefined");
    EXPECT_EQ(far[9], "Undefined");
    // a gap column is polymorphic and compared nowhere
    const auto gap = grid({"AC-T", "ACGT", "ACGT"});
    EXPECT_EQ(gap[1], "1");
    // One gap in three sequences, as a mean per sequence.
    EXPECT_EQ(gap[2], "0.3333");
    EXPECT_EQ(gap[7], "0");
    // one sequence, and a pair without a compared site
    const auto one = grid({"ACGT"});
    const auto none = grid({"AC--", "--GT"});
    // From index 7 on the values come from comparing pairs of sequences. A single sequence has no
    // pair, and in the other case no site is known in both sequences.
    for (int k = 7; k < multivariate::genestat::kRows; ++k) {
        EXPECT_EQ(one[static_cast<std::size_t>(k)], "NA");
        EXPECT_EQ(none[static_cast<std::size_t>(k)], "NA");
    }
}

TEST(Genestat, WoodmouseAsApe)
{
    const Input in = loadInput("numlib/distances_data_woodmouse.csv");
    const auto r = multivariate::genestat::compute(in.arr, in.M, in.N);
    const auto ref = refRows("stat", "woodmouse");
    ASSERT_EQ(ref.size(), 13u);
    // Listed in the order of the reference lines, which are matched by position; the size check
    // before it guards the indexing.
    const double got[] = {static_cast<double>(r.length),
                          static_cast<double>(r.polymorphic),
                          r.gap,
                          r.a,
                          r.t,
                          r.c,
                          r.g,
                          r.p,
                          r.jc,
                          r.jcMax,
                          r.P,
                          r.Q,
                          r.P / r.Q};
    for (std::size_t k = 0; k < 13; ++k)
        EXPECT_NEAR(got[k], std::stod(ref[k].text), 1e-12 * std::max(1.0, std::fabs(got[k]))) << k;
    EXPECT_EQ(r.values[7], "0.01317");
    EXPECT_EQ(r.values[12], "9.898");
}

// ---- files

namespace tf = multivariate::treefiles;

TEST(TreeFiles, WorkedExamples)
{
    const Tree three = joined({{0, 2, 4}, {2, 0, 4}, {4, 4, 0}}, {"1", "2", "3"});
    // Unlike newick() above, the file text gives the root no length and ends with a semicolon.
    EXPECT_EQ(tf::njTreeText(three), "(3:1.5,(2:1,1:1):1.5);");
    const Tree two = joined({{0, 3}, {3, 0}}, {"a", "b"});
    EXPECT_EQ(tf::njTreeText(two), "(a:1.5,b:1.5);");
    const Tree quoted = joined({{0, 3}, {3, 0}}, {"a b", "it's"});
    // Names with a space or an apostrophe are put in single quotes, and an apostrophe inside is
    // doubled, as Newick requires.
    EXPECT_EQ(tf::njTreeText(quoted), "('a b':1.5,'it''s':1.5);");
    EXPECT_EQ(tf::lengthText(0.000001), "1E-06");
    // Branch lengths keep every digit of the double.
    EXPECT_EQ(tf::lengthText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(tf::lengthText(9007199254740992.0), "9007199254740992");
    // Full precision does not mean padding: 0.3 keeps its shortest form and is not written as
    // 0.29999999999999999.
    EXPECT_EQ(tf::lengthText(0.3), "0.3");
    EXPECT_EQ(tf::nexusFile("(a:1,b:1);"), "#NEXUS\nbegin trees;\n\ntree ORVO_cluster = [&U]\n(a:1,b:1);\n\nend;\n");

    // clustering: row 2 joins row 1 at similarity 0.8, row 3 joins them at 0.5
    namespace cl = multivariate::cluster;
    cl::Tree t = cl::makeLeaves(3, 1.0);
    for (int i = 0; i < 3; ++i)
        t.at(i).name = std::to_string(i + 1);
    // Nodes count from 0 here, so this joins row 2 as the left child with row 1 as the right. The
    // leaves stand at level 1, which gives 1 - 0.8 for them, 0.8 - 0.5 for the pair and 1 - 0.5
    // for row 3.
    const std::int32_t a = cl::joinNodes(t, 1, 0, 0.8);
    t.root = cl::joinNodes(t, 2, a, 0.5);
    // The lengths are differences of levels, written with every digit of the
    // double: 1 - 0.8 is 0.19999999999999996.
    EXPECT_EQ(tf::clusterTreeText(t, 0), "(3:0.5,(2:0.19999999999999996,1:0.19999999999999996):0.30000000000000004);");
    t.at(a).numrep = 67;
    t.at(t.root).numrep = 100;
    const char previous = base::decimalSeparator();
    // A decimal comma set by the user must not reach the file, where commas separate the branches.
    // The setting is global, so it is put back afterwards for the other tests.
    base::setDecimalSeparator(',');
    // With 100 as the second argument the supports follow the closing brackets; the call with 0
    // above left them out.
    EXPECT_EQ(tf::clusterTreeText(t, 100),
              "(3:0.5,(2:0.19999999999999996,1:0.19999999999999996)67:0.30000000000000004)100;");
    base::setDecimalSeparator(previous);
}

// The tree read back by the program's own Nexus reader: same leaves, topology and lengths.
std::string readBack(const numlib::nodeT* n)
{
    // A leaf is known by its missing left child. Lengths are written with 12 digits and a point,
    // exactly as written() does for the joined tree, so the two strings can be compared directly.
    if (!n->left)
        return n->leafname + ":" + base::formatGeneral(n->branchlength, 12, 0, '.');
    return "(" + readBack(n->left) + "," + readBack(n->right) + "):" + base::formatGeneral(n->branchlength, 12, 0, '.');
}

std::string written(const Tree& t, std::int32_t v, double length)
{
    const nodetype& n = t.at(v);
    if (n.nodesabove == 0)
        return n.name + ":" + base::formatGeneral(length, 12, 0, '.');
    return "(" + written(t, n.left, n.lbranchlength) + "," + written(t, n.right, n.rbranchlength) +
           "):" + base::formatGeneral(length, 12, 0, '.');
}

TEST(TreeFiles, WrittenTreeReadsBack)
{
    const Input in = loadInput("multivariate/neighjoin_euclid50.csv");
    Options o;
    o.outgroup = 4;
    const Result r = compute(in, o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    const std::string text = tf::nexusFile(tf::njTreeText(r.tree));
    shell::DocumentDraft draft;
    // The sink stays in place to the end of the test, so it also collects the message of the
    // failed write below.
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    const shell::ReadContext context{"/d/tree.nex", nullptr, {}};
    shell::nexus::ReadNexusFile(text, draft, context);
    ASSERT_EQ(draft.trees.size(), 1u);
    EXPECT_EQ(readBack(draft.trees[0]->root), written(r.tree, r.tree.root, 0));

    // an unwritable path says so and leaves nothing; an existing file stays as it was
    testutil::TempDir dir("orvo_treefiles");
    const std::string path = dir.file("tree.nex");
    EXPECT_EQ(tf::writeFile(path, text), 0);
    // The text uses plain line feeds, but the file has a carriage return before them, so the first
    // line takes eight bytes.
    EXPECT_EQ(testutil::readFile(path).substr(0, 8), "#NEXUS\r\n");
    EXPECT_EQ(tf::writeFile(dir.file("missing/tree.nex"), "other"), 1);
    ASSERT_FALSE(sink.texts().empty());
    // rfind with position 0 tests for a prefix; what follows the colon is left open.
    EXPECT_EQ(sink.texts().back().rfind("Could not write " + dir.file("missing/tree.nex") + ": ", 0), 0u);
    EXPECT_EQ(testutil::readFile(path).substr(0, 8), "#NEXUS\r\n");
}

TEST(TreeFiles, TwowayMatrix)
{
    TarrayDD data(3, 3);
    data[1][1] = 1.5;
    data[1][2] = MISSING;
    data[2][1] = 3;
    data[2][2] = 4;
    // The order lists have a filler at index 0 and count from 1. The table is transposed: data
    // rows run across in the order .r2, r1, and data columns run down from the last to the first,
    // so c2 comes before c1.
    const std::string text = tf::twowayMatrixText(data, 2, 2, {"r1", ".r2"}, {"c1", "c2"}, {0, 2, 1}, {0, 1, 2});
    EXPECT_EQ(text, ":\t\t\t-\t-\t\n"
                    "\t\t\t\".r2\"\tr1\t\n"
                    "#FF000000\tDot\tc2\t4\t2147483647\t\n"
                    "#FF000000\tDot\tc1\t3\t1.5\t\n");
    // the main window reads it back transposed: columns r2, r1; rows c2, c1
    shell::DocumentDraft draft;
    const shell::ReadContext context{"/d/matrix.dat", nullptr, {}};
    ASSERT_TRUE(shell::isorvofile(text));
    shell::readorvofile(text, draft, context);
    // The names sit just outside the data: in the name row above and in the column before the
    // first data column. The quotes around .r2 are gone after reading.
    const int c = shell::kFirstDataCol, r = shell::kFirstDataRow;
    EXPECT_EQ(draft.sheet.text(c, shell::kNameRow), ".r2");
    EXPECT_EQ(draft.sheet.text(c + 1, shell::kNameRow), "r1");
    EXPECT_EQ(draft.sheet.text(shell::kFirstDataCol - 1, r), "c2");
    EXPECT_EQ(draft.sheet.text(c + 1, r), "2147483647"); // the missing value
    EXPECT_EQ(draft.sheet.text(c + 1, r + 1), "1.5");
}

} // namespace neighjoin_test
