/*
 * Checks the parsimony engine against stored reference results, cases worked by hand and its own
 * slower paths. Matrices travel as plain integer rows with a negative value for a missing cell,
 * are turned into arrays starting at 1 and are read by an engine, which then searches,
 * reconstructs or bootstraps. Trees are compared as sets of taxon groups, so the drawing order of
 * their branches does not matter. The model and the keeping limit are set on the engine before a
 * search starts. Heuristic searches and bootstraps draw from one shared platform generator, so the
 * tests that repeat such a run seed it just before.
 */
#include "multivariate/parsimony.h"
#include "multivariate/parsimonyconsensus.h"

#include "base/messages.h"
#include "base/platformrandom.h"
#include "graph/core/grcontext.h"
#include "common/tolerance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace parsimony_test {

using namespace multivariate::parsimony;
using numlib::nodeT;
using numlib::treeT;
using Split = std::set<int>;
using Topology = std::set<Split>;

// ---- reference data

struct RefRow {
    // The number in the third column of the reference file; the tests use it to name the tree in a
    // failure message.
    int k = 0;
    std::string text;
};
using Reference = std::map<std::string, std::map<std::string, std::vector<RefRow>>>;

// Parses the reference file on the first call and keeps the result for the whole run, keyed by
// section and then by case. Rows of one case stay in file order, which matters where a test takes
// the first one.
const Reference& reference()
{
    static const Reference ref = [] {
        Reference r;
        std::ifstream in(testutil::dataPath("multivariate/parsimony_r.tsv"));
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::stringstream ss(line);
            std::string section, kase, k, text;
            std::getline(ss, section, '\t');
            std::getline(ss, kase, '\t');
            std::getline(ss, k, '\t');
            // Without a tab as delimiter the rest of the line is taken whole, so the text may
            // itself hold several fields separated by blanks or tabs.
            std::getline(ss, text);
            r[section][kase].push_back({std::stoi(k), text});
        }
        return r;
    }();
    return ref;
}

// Looks up without inserting and gives an empty list for an unknown section or case. A loop over
// that list does nothing, whereas at(0) throws, so callers that loop need a separate check that
// there was something to compare.
const std::vector<RefRow>& refRows(const std::string& section, const std::string& kase)
{
    // Static because the function returns a reference, which must outlive the call.
    static const std::vector<RefRow> none;
    const auto& r = reference();
    const auto s = r.find(section);
    if (s == r.end())
        return none;
    const auto c = s->second.find(kase);
    return c == s->second.end() ? none : c->second;
}

// Shifts both indices by one for the engine and leaves row 0 and column 0 unused. There must be at
// least one row, and the first row sets the width for all the others.
TarrayDD fromRows(const std::vector<std::vector<int>>& rows)
{
    const auto n = static_cast<std::ptrdiff_t>(rows.size());
    const auto m = static_cast<std::ptrdiff_t>(rows.front().size());
    TarrayDD a(n + 1, m + 1);
    for (std::ptrdiff_t i = 0; i < n; ++i)
        for (std::ptrdiff_t j = 0; j < m; ++j) {
            const int v = rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            // Any negative integer becomes a missing cell, so a real negative state cannot be
            // passed this way; tests that need one write it into the array afterwards.
            a[i + 1][j + 1] = v < 0 ? MISSING : v;
        }
    return a;
}

// Reads one taxon per reference row as integers separated by blanks. Negative values pass through
// unchanged and become missing cells in fromRows.
std::vector<std::vector<int>> refMatrix(const std::string& kase)
{
    std::vector<std::vector<int>> rows;
    for (const auto& r : refRows("matrix", kase)) {
        std::stringstream ss(r.text);
        std::vector<int> row;
        int v = 0;
        while (ss >> v)
            row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

// The first `taxa` rows of the coded Laurasiatherian alignment.
std::vector<std::vector<int>> laurasiatherian(int taxa)
{
    std::ifstream in(testutil::dataPath("multivariate/parsimony_laurasiatherian.csv"));
    std::string line;
    std::vector<std::vector<int>> rows;
    // Comment lines do not count towards the limit. A file with fewer taxa than asked gives a
    // shorter matrix rather than an error.
    while (std::getline(in, line) && static_cast<int>(rows.size()) < taxa) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<int> row;
        // Each character after the first comma is one cell, so states are single digits:
        // "name,01?2" gives 0, 1, -1, 2.
        for (const char c : line.substr(line.find(',') + 1))
            row.push_back(c == '?' ? -1 : c - '0');
        rows.push_back(row);
    }
    return rows;
}

// Gives each test an engine of its own that has already read the matrix. A refused matrix is
// reported as a failure here, yet the engine is still returned and the test goes on.
std::unique_ptr<Engine> engineFor(const std::vector<std::vector<int>>& rows)
{
    auto e = std::make_unique<Engine>();
    const TarrayDD a = fromRows(rows);
    EXPECT_TRUE(e->readmatrix(a, static_cast<int>(rows.size()), static_cast<int>(rows.front().size())));
    return e;
}

// ---- trees

numlib::nodeP parseNode(const std::string& s, std::size_t& at)
{
    // Recursive descent with the position shared through the reference, so each call leaves it
    // just after its own subtree. Separators are skipped without being looked at: the text must be
    // binary, without blanks or branch lengths. A closing semicolon is simply left unread.
    auto* node = numlib::allocnode(0, 0);
    if (s[at] == '(') {
        ++at;
        node->left = parseNode(s, at);
        ++at; // ','
        node->right = parseNode(s, at);
        ++at; // ')'
        node->left->parent = node;
        node->right->parent = node;
    } else {
        std::size_t end = at;
        while (std::isdigit(static_cast<unsigned char>(s[end])))
            ++end;
        node->taxon = std::stoi(s.substr(at, end - at));
        at = end;
    }
    return node;
}

// A binary Newick tree with taxon 1 beside the root, in stored form.
numlib::treeP storedTree(const std::string& newick)
{
    std::size_t at = 0;
    auto* tree = new treeT;
    tree->root = parseNode(newick, at);
    nodeT& root = *tree->root;
    // The tests expect taxon 1 as the left child of the root. A text such as "((2,3),1)" has it on
    // the right and is turned round; if it is on neither side, the expectation below fails.
    if (root.right->taxon == 1 && !root.right->left)
        std::swap(root.left, root.right);
    EXPECT_EQ(root.left->taxon, 1);
    // The taxon sets are filled after the swap and must be there before groups are collected. The
    // caller owns the tree and releases it with disposetree.
    Engine::set_taxasets(root);
    return tree;
}

// Collects the taxon set of each inner node in this subtree, the starting node included. Leaves
// are left out because a single taxon is a group in any tree and tells nothing apart.
void splitsBelow(const nodeT& node, Topology& out)
{
    if (!node.left)
        return;
    Split s;
    for (int t = 0; t < 256; ++t)
        if (node.taxa.contains(t))
            s.insert(t);
    out.insert(s);
    splitsBelow(*node.left, out);
    splitsBelow(*node.right, out);
}

// The groups of a stored tree below its root's right child (an unrooted topology).
Topology topology(treeT& tree)
{
    // The sets are filled again first, so trees coming straight from a search can be passed. The
    // right child of the root is skipped, as it holds all taxa but 1 in every tree. For
    // (1,((2,3),(4,5))) the result is {2,3} and {4,5}. At least three taxa are needed, since that
    // right child must have children.
    Engine::set_taxasets(*tree.root);
    Topology t;
    splitsBelow(*tree.root->right->left, t);
    splitsBelow(*tree.root->right->right, t);
    return t;
}

Topology newickTopology(const std::string& newick)
{
    numlib::treeP t = storedTree(newick);
    Topology out = topology(*t);
    numlib::disposetree(t);
    return out;
}

double branchSum(const nodeT& node)
{
    // The root has no branch above it, so whatever its length field holds is left out of the sum.
    double s = node.parent ? node.branchlength : 0.0;
    if (node.left)
        s += branchSum(*node.left) + branchSum(*node.right);
    return s;
}

// Equal trees collapse into one entry here. Tests that also want the list free of duplicates
// therefore compare the size of the forest with the size of the expected set.
std::set<Topology> forestTopologies(const Engine& e)
{
    std::set<Topology> out;
    for (auto* t : e.forest)
        out.insert(topology(*t));
    return out;
}

std::vector<std::vector<int>> randomMatrix(int taxa, int chars, int states, unsigned seed, double missing = 0.0)
{
    // A local generator keeps the matrix independent of the shared platform generator. The
    // distributions may give other values under another standard library, so tests on these
    // matrices compare runs with each other or check counts rather than a fixed length.
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> state(0, states - 1);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(taxa),
                                       std::vector<int>(static_cast<std::size_t>(chars)));
    for (auto& row : rows)
        for (auto& v : row)
            v = u(gen) < missing ? -1 : state(gen);
    return rows;
}

// ---- intake

TEST(ParsimonyIntake, Refusals)
{
    // Each row lies one step outside a limit: three taxa where four are accepted, 251 taxa, and
    // state 32 where 31 is the highest.
    const struct {
        std::vector<std::vector<int>> rows;
        const char* text;
    } cases[] = {
        {{{0}, {1}, {1}}, kTooFewTaxa},
        {std::vector<std::vector<int>>(251, {0}), kTooManyTaxa},
        {{{0}, {1}, {32}, {1}}, kStateRange},
    };
    for (const auto& c : cases) {
        // A new sink for every case makes the comparison exact: one message with this text and
        // nothing left from the case before.
        base::RecordingSink sink;
        base::ScopedMessageSink scope(sink);
        Engine e;
        EXPECT_FALSE(e.readmatrix(fromRows(c.rows), static_cast<int>(c.rows.size()), 1));
        EXPECT_EQ(sink.texts(), std::vector<std::string>{c.text});
    }
    // a missing cell is never out of range
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    Engine e;
    EXPECT_TRUE(e.readmatrix(fromRows({{0}, {-1}, {1}, {1}}), 4, 1));
    EXPECT_TRUE(sink.messages.empty());
}

// A negative or fractional state is refused by its cell rather than cut to
// a whole number (2.7 is no state 2, -0.5 no state 0); a cell without names
// is given by its numbers.
TEST(ParsimonyIntake, NegativeAndFractionalStatesAreRefusedByTheirCell)
{
    const StringList taxa = {"t1", "t2", "t3", "t4"}, characters = {"c1", "c2"};
    const struct {
        // The value is put into the cell at row 3, column 2. The case 1e-9 shows that there is no
        // rounding tolerance: a value that is nearly 0 is still refused.
        double state;
        bool named;
        std::string text;
    } cases[] = {
        {2.7, true, "Character state 2.7 in row t3 column c2 is not a whole number from 0 to 31"},
        {-0.5, true, "Character state -0.5 in row t3 column c2 is not a whole number from 0 to 31"},
        {-1, false, "Character state -1 in row 3 column 2 is not a whole number from 0 to 31"},
        {1e-9, true, "Character state 1E-9 in row t3 column c2 is not a whole number from 0 to 31"},
    };
    for (const auto& c : cases) {
        base::RecordingSink sink;
        base::ScopedMessageSink scope(sink);
        TarrayDD a = fromRows({{0, 1}, {1, 0}, {0, 1}, {1, 1}});
        // Written directly into the array because fromRows takes integers and turns negative ones
        // into missing cells. All other cells are valid, so the message can only concern this one.
        a[3][2] = c.state;
        Engine e;
        EXPECT_FALSE(c.named ? e.readmatrix(a, 4, 2, taxa, characters) : e.readmatrix(a, 4, 2));
        EXPECT_EQ(e.err, 1);
        EXPECT_EQ(sink.texts(), std::vector<std::string>{c.text});
    }
    // Whole states written as reals are states.
    Engine e;
    TarrayDD a = fromRows({{0, 1}, {1, 0}, {0, 1}, {1, 1}});
    // The highest state allowed, so this also checks that the upper end of the range is included.
    a[3][2] = 31.0;
    EXPECT_TRUE(e.readmatrix(a, 4, 2, taxa, characters));
}

TEST(ParsimonyIntake, ReductionAndSingletons)
{
    // columns: 0011 retained; a singleton on taxon 1; a singleton 0 -> 5 on
    // taxon 3; constant; all missing; two states with one taxon missing
    Engine e;
    ASSERT_TRUE(e.readmatrix(
        fromRows(
            {{0, 1, 0, 7, -1, 2}, {0, 0, 0, 7, -1, 2}, {1, 0, 5, 7, -1, 3}, {1, 0, 0, 7, -1, -1}, {1, 0, 0, 7, -1, 3}}),
        5, 6));
    EXPECT_EQ(e.Nred, 2);
    // Maps each original character to its column in the reduced matrix, with -1 for a dropped one;
    // slot 0 is padding. Characters 1 and 6 are kept and become columns 1 and 2.
    EXPECT_EQ(e.fulltored, (TarrayI{-1, 1, -1, -1, -1, -1, 2}));
    EXPECT_EQ(e.Nsingletons, 2);
    // The ordered total counts a singleton by the size of its change: 1 for 0 against 1 and 5 for
    // 0 against 5. The plain count takes each as one step.
    EXPECT_EQ(e.Nsingletons_wagner, 1 + 5);
    EXPECT_EQ(e.Nsingletons_pertaxon, (TarrayI{0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(e.Nsingletons_pertaxon_wagner, (TarrayI{0, 1, 0, 5, 0, 0}));
    // Taxon 4 in reduced column 2, which is the original character 6, where its cell was missing.
    EXPECT_EQ(e.redarr[4][2], kMissingState);
    // One bit per state that occurs: states 0 and 1 set bits 0 and 1, and states 2 and 3 of the
    // other column set bits 2 and 3. The missing cell adds no bit.
    EXPECT_EQ(e.allstates[1], 0b11u);
    EXPECT_EQ(e.allstates[2], 0b1100u);
    EXPECT_EQ(e.bitsinbyte[255], 8);
    EXPECT_EQ(e.bitsinbyte[0x5A], 4);
}

TEST(ParsimonyIntake, FourTaxaOneCharacter)
{
    auto e = engineFor({{0}, {0}, {1}, {1}});
    EXPECT_EQ(e->Nred, 1);
    // The argument selects branch and bound; false evaluates every tree, which is what fills the
    // complete table of lengths read below.
    e->exhaustive(false);
    // ((1,2),(3,4)) takes one step, the other two trees two
    EXPECT_EQ(e->lengthcounts[1], 1);
    EXPECT_EQ(e->lengthcounts[2], 2);
    EXPECT_EQ(e->numtrees, 3);
}

TEST(ParsimonyIntake, LowerBoundTable)
{
    Engine e;
    ASSERT_TRUE(e.readmatrix(fromRows({{0, 0, 1, 0}, {1, 0, 1, 1}, {0, 1, 0, 1}, {1, 1, 0, 2}, {0, 1, 1, 2}}), 5, 4));
    ASSERT_EQ(e.Nred, 4);
    // Entry k counts the states that have not yet appeared among the first k taxa. Taxon 1 shows
    // one state per character, which leaves 1 + 1 + 1 + 2 = 5. Taxon 2 adds a state in characters
    // 1 and 4, leaving 3; taxon 3 adds one in characters 2 and 3, leaving 1; taxon 4 brings the
    // last.
    EXPECT_EQ(e.Nabsent, (TarrayI{0, 5, 3, 1, 0, 0}));
}

TEST(ParsimonyIntake, HighStatesBehaveAsLowOnes)
{
    // Adding 16 moves states 0 to 3 to 16 to 19, into the upper half of the 32 possible states,
    // without changing any difference between them. Lengths must therefore agree in the ordered
    // model too. The matrix has no missing cells, so no -1 is shifted into a state.
    auto low = randomMatrix(8, 12, 4, 3);
    auto high = low;
    for (auto& row : high)
        for (auto& v : row)
            v += 16;
    for (const bool ordered : {false, true}) {
        auto a = engineFor(low);
        auto b = engineFor(high);
        a->ordered = b->ordered = ordered;
        a->exhaustive(false);
        b->exhaustive(false);
        EXPECT_EQ(a->lengthcounts, b->lengthcounts);
        EXPECT_EQ(a->shortest, b->shortest);
    }
}

// ---- lengths against phangorn

TEST(ParsimonyLength, FitchAndSankoffAsPhangorn)
{
    for (const std::string kase : {"laura12", "rand15a", "rand15b"}) {
        const auto rows = kase == "laura12" ? laurasiatherian(12) : refMatrix(kase);
        auto e = engineFor(rows);
        for (const auto& r : refRows("length", kase)) {
            std::stringstream ss(r.text);
            std::string newick;
            int fitch = 0, sankoff = 0;
            // The tree text contains no blanks, so it can be read as one word before the two
            // lengths.
            ss >> newick >> fitch >> sankoff;
            for (const bool ordered : {false, true}) {
                e->ordered = ordered;
                const int want = ordered ? sankoff : fitch;
                // Parsed anew for each model because the steps below change the tree. The length
                // is found in three ways: by the reconstruction, as the sum of its branches, and
                // by poollength. The conversion to search form comes last, after the stored form
                // has been read.
                numlib::treeP tree = storedTree(newick);
                e->reconstruct(*tree);
                EXPECT_EQ(tree->length, want) << kase << " tree " << r.k << " ordered " << ordered;
                EXPECT_EQ(branchSum(*tree->root), want) << kase << " tree " << r.k;
                Engine::tosearchform(*tree);
                EXPECT_EQ(e->poollength(*tree), want) << kase << " tree " << r.k;
                numlib::disposetree(tree);
            }
        }
    }
    // Makes sure that the loop above really had trees to compare, since a missing reference case
    // would give an empty list.
    EXPECT_EQ(refRows("length", "laura12").size(), 100u);
}

// ---- searches

TEST(ParsimonySearch, ExhaustiveCountsAndHistogram)
{
    const auto rows = laurasiatherian(8);
    // The number of unrooted binary trees grows by a factor of 2m - 5 with taxon m: 3, 3 x 5 = 15,
    // 15 x 7 = 105, 105 x 9 = 945 and 945 x 11 = 10395.
    const std::int64_t counts[] = {3, 15, 105, 945, 10395};
    for (int m = 4; m <= 8; ++m) {
        std::vector<std::vector<int>> sub(rows.begin(), rows.begin() + m);
        auto e = engineFor(sub);
        std::vector<std::int64_t> shown;
        e->labels = [&](Label l, std::int64_t v) {
            if (l == Label::Evaluated)
                shown.push_back(v);
        };
        e->exhaustive(false);
        EXPECT_EQ(e->numtrees, counts[m - 4]);
        double sum = 0;
        // Each tree falls into exactly one length class, so the classes must add up to the number
        // of trees.
        for (const double c : e->lengthcounts)
            sum += c;
        EXPECT_EQ(sum, static_cast<double>(counts[m - 4]));
        if (m == 8) {
            // The counter is shown at the first tree, again 10000 trees later and once at the end
            // with the final total.
            EXPECT_EQ(shown, (std::vector<std::int64_t>{1, 10001, 10395}));
        }
    }
}

TEST(ParsimonySearch, ExhaustiveSetAsAllTrees)
{
    auto e = engineFor(refMatrix("rand8"));
    e->exhaustive(false);
    EXPECT_EQ(e->shortest, std::stoi(refRows("mplen", "rand8").at(0).text));
    std::set<Topology> want;
    for (const auto& r : refRows("mpset", "rand8"))
        want.insert(newickTopology(r.text));
    EXPECT_EQ(forestTopologies(*e), want);
    // Together with the equal sets this shows that no tree is stored twice.
    EXPECT_EQ(e->forest.size(), want.size());
    for (auto* t : e->forest)
        EXPECT_EQ(t->length, e->shortest);
}

TEST(ParsimonySearch, BranchAndBoundStoresTheExhaustiveSet)
{
    for (int m = 5; m <= 10; ++m)
        for (const bool ordered : {false, true}) {
            // The seed depends on the number of taxa alone, so both models are tried on the same
            // matrix. A tenth of the cells is missing to bring those into the bounding as well.
            const auto rows = randomMatrix(m, 12, 3, static_cast<unsigned>(100 + m), 0.1);
            auto a = engineFor(rows);
            auto b = engineFor(rows);
            a->ordered = b->ordered = ordered;
            a->exhaustive(false);
            b->exhaustive(true);
            EXPECT_EQ(a->shortest, b->shortest) << m;
            EXPECT_EQ(forestTopologies(*a), forestTopologies(*b)) << m;
            EXPECT_EQ(a->forest.size(), b->forest.size()) << m;
            // The comparison of sets holds only while neither list is full: a full list keeps a
            // selection, and the two searches need not meet trees in the same order.
            EXPECT_LT(a->forest.size(), static_cast<std::size_t>(kMaxStored));
        }
}

TEST(ParsimonySearch, BranchAndBoundAsBab)
{
    auto e = engineFor(laurasiatherian(12));
    e->exhaustive(true);
    EXPECT_EQ(e->shortest, 3185);
    EXPECT_EQ(e->shortest, std::stoi(refRows("babl", "laura12").at(0).text));
    ASSERT_EQ(e->forest.size(), 1u);
    EXPECT_EQ(topology(*e->forest[0]), newickTopology(refRows("bab", "laura12").at(0).text));
}

TEST(ParsimonySearch, SizeRefusals)
{
    const struct {
        int taxa;
        bool bb;
        const char* text;
    } cases[] = {{13, false, kExhaustiveLimit}, {31, true, kBranchBoundLimit}};
    for (const auto& c : cases) {
        // The matrix itself is accepted, so the refusal comes from the search and depends on its
        // kind: 13 taxa are too many for the exhaustive one and 31 for branch and bound.
        auto e = engineFor(randomMatrix(c.taxa, 3, 2, 1));
        base::RecordingSink sink;
        base::ScopedMessageSink scope(sink);
        e->exhaustive(c.bb);
        EXPECT_EQ(sink.texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(e->err, 1);
        EXPECT_TRUE(e->forest.empty());
    }
}

TEST(ParsimonySearch, KeepingRule)
{
    const auto rows = randomMatrix(7, 8, 3, 21);
    auto full = engineFor(rows);
    full->exhaustive(false);
    const int shortest = full->shortest;
    // Adds up the table of lengths from 0 to the limit, which is the number of trees that a search
    // with this limit should store. It needs the full enumeration, since only that one counts
    // every tree.
    auto storedUpTo = [&](int limit) {
        double n = 0;
        for (int l = 0; l <= limit; ++l)
            n += full->lengthcounts[static_cast<std::size_t>(l)];
        return static_cast<std::size_t>(n);
    };
    // bremer 0: the shortest trees only
    EXPECT_EQ(full->forest.size(), storedUpTo(shortest));
    for (auto* t : full->forest)
        EXPECT_EQ(t->length, shortest);
    // above the shortest length: every tree up to it, in both exact searches
    for (const bool bb : {false, true}) {
        auto e = engineFor(rows);
        e->bremer = shortest + 2;
        e->exhaustive(bb);
        EXPECT_EQ(e->forest.size(), storedUpTo(shortest + 2));
        EXPECT_EQ(e->shortest, shortest);
    }
    // below it: nothing stored, the shortest length still found
    auto below = engineFor(rows);
    // A limit of 0 means the shortest trees only, so the shortest length has to be above 1 for
    // this to be a real limit below it.
    below->bremer = shortest - 1;
    below->exhaustive(false);
    EXPECT_TRUE(below->forest.empty());
    EXPECT_EQ(below->shortest, shortest);
    // no retained character: every tree has the singleton total; the list stops at 10000
    auto flat = engineFor({{1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 2}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    EXPECT_EQ(flat->Nred, 0);
    flat->exhaustive(false);
    EXPECT_EQ(flat->numtrees, 135135);
    EXPECT_EQ(flat->shortest, 2);
    EXPECT_EQ(flat->forest.size(), static_cast<std::size_t>(kMaxStored));
    EXPECT_EQ(flat->numshortest, kMaxStored);
    // More trees within the longest length kept than the list holds: the
    // shortest ones are kept, whatever order the search meets them in.
    auto many = engineFor(randomMatrix(9, 8, 3, 5));
    // Eight characters on nine taxa stay far below 1000 steps, so every tree qualifies and the
    // size of the list alone decides what is kept.
    many->bremer = 1000;
    many->exhaustive(false);
    ASSERT_EQ(many->forest.size(), static_cast<std::size_t>(kMaxStored));
    double underLimit = 0;
    int limit = 0;
    // Finds the length class in which the list fills up. With counts 10, 90 and 20000 and room for
    // 10000, the loop stops at limit 2 with underLimit 100: all 100 shorter trees must be kept and
    // the remaining places go to trees of length 2.
    while (underLimit + many->lengthcounts[static_cast<std::size_t>(limit)] < kMaxStored)
        underLimit += many->lengthcounts[static_cast<std::size_t>(limit++)];
    ASSERT_GT(underLimit, 0); // some trees are shorter than the longest kept
    int shorter = 0;
    for (auto* t : many->forest) {
        EXPECT_LE(t->length, limit);
        // The comparison adds 1 or 0, so this counts the kept trees below the limit.
        shorter += t->length < limit;
    }
    EXPECT_EQ(shorter, static_cast<int>(underLimit));
}

// The result of one search, copied out so that it outlives the engine. Lengths and trees run in
// parallel in the order of the stored list, which lets tests compare that order as well.
struct HeuristicRun {
    std::vector<int> lengths;
    std::vector<Topology> trees;
    std::int64_t evaluations = 0;
};

HeuristicRun runHeuristic(const std::vector<std::vector<int>>& rows, int swap, int reorderings, std::uint32_t seed,
                          bool ordered = false)
{
    auto e = engineFor(rows);
    e->ordered = ordered;
    // The shared generator is set just before the search, so that the same seed repeats the same
    // run whatever was drawn earlier.
    base::platformRandom().setSeed(seed);
    e->heuristic(swap, reorderings);
    HeuristicRun out;
    out.evaluations = e->numtrees;
    for (auto* t : e->forest) {
        out.lengths.push_back(t->length);
        out.trees.push_back(topology(*t));
        // the stored length is the one a plain evaluation gives
        numlib::treeP copy = Engine::copystored(*t);
        e->reconstruct(*copy);
        EXPECT_EQ(copy->length, t->length);
        EXPECT_EQ(branchSum(*copy->root), t->length);
        numlib::disposetree(copy);
    }
    return out;
}

TEST(ParsimonyHeuristic, DistinctRepeatableAndTbrAsSpr)
{
    const auto rows = refMatrix("rand15a");
    // Swap 1 exchanges neighbours (NNI), 2 moves subtrees (SPR) and 3 is TBR.
    for (const int swap : {1, 2}) {
        for (const bool ordered : {false, true}) {
            const auto a = runHeuristic(rows, swap, 4, 17, ordered);
            const std::set<Topology> distinct(a.trees.begin(), a.trees.end());
            // A set drops repeated trees, so equal sizes mean that the search stored each topology
            // once.
            EXPECT_EQ(distinct.size(), a.trees.size());
            EXPECT_FALSE(a.trees.empty());
            const auto b = runHeuristic(rows, swap, 4, 17, ordered);
            EXPECT_EQ(a.trees, b.trees);
            EXPECT_EQ(a.lengths, b.lengths);
        }
    }
    const auto spr = runHeuristic(rows, 2, 4, 5);
    const auto tbr = runHeuristic(rows, 3, 4, 5);
    // The two settings are expected to agree completely, in the order of the trees and in the
    // number of evaluations too, and not merely in the best length.
    EXPECT_EQ(spr.trees, tbr.trees);
    EXPECT_EQ(spr.evaluations, tbr.evaluations);
}

TEST(ParsimonyHeuristic, NoReorderingAddsInDataOrder)
{
    const auto rows = refMatrix("rand15b");
    const auto a = runHeuristic(rows, 1, 0, 1);
    // Another seed with no reorderings must change nothing, which shows that the result does not
    // depend on random draws.
    const auto b = runHeuristic(rows, 1, 0, 99);
    EXPECT_EQ(a.trees, b.trees);
    // start tree, stepwise addition over 2k - 3 positions plus the placed
    // tree for k = 3..M-1, then two exchanges at each of the M - 3 inner nodes
    const int m = 15;
    // For 15 taxa this gives 1 for the start tree, 180 for the additions, where each k adds 2k -
    // 2, and 24 for the exchanges: 205 evaluations. An additional pass of exchanges would break
    // the sum.
    std::int64_t want = 1;
    for (int k = 3; k <= m - 1; ++k)
        want += 2 * k - 3 + 1;
    want += 2 * (m - 3);
    EXPECT_EQ(a.evaluations, want);
}

TEST(ParsimonyHeuristic, LaurasiatherianSubset)
{
    const auto rows = laurasiatherian(12);
    const auto nni = runHeuristic(rows, 1, 9, 0);
    const auto spr = runHeuristic(rows, 2, 9, 0);
    ASSERT_FALSE(nni.lengths.empty());
    ASSERT_FALSE(spr.lengths.empty());
    // the optimum is 3185 (branch and bound); no heuristic goes below it
    EXPECT_GE(nni.lengths.front(), 3185);
    EXPECT_GE(spr.lengths.front(), 3185);
    std::cout << "[ info ] 12 taxa, 9 reorderings: NNI " << nni.lengths.front() << ", SPR " << spr.lengths.front()
              << "\n";
}

// The tree below a node as Newick with each node's children ordered by their
// least taxon: one text per unrooted topology when taxon 1 stands first.
std::pair<int, std::string> canonicalNewick(const nodeT& node)
{
    // Returns the least taxon together with the text, so that the parent can order its children by
    // comparing pairs. Taxa are distinct, so the first members decide. ((5,4),(3,2)) becomes
    // ((2,3),(4,5)) with least taxon 2.
    if (!node.left)
        return {node.taxon, std::to_string(node.taxon)};
    auto a = canonicalNewick(*node.left);
    auto b = canonicalNewick(*node.right);
    if (b < a)
        std::swap(a, b);
    return {a.first, "(" + a.second + "," + b.second + ")"};
}

struct RearrangeCase {
    std::string start; // stored form, the children of the search-form root in their slots
    std::vector<std::string> nni, spr;
    std::size_t sprDistinct = 0; // distinct SPR trees other than the start tree
};

// Reads the start trees and the trees expected after one pass, grouped by tree number. The order
// of the lines is kept, since the test compares position by position.
std::map<int, RearrangeCase> rearrangeCases()
{
    std::ifstream in(testutil::dataPath("multivariate/parsimony_rearrange.txt"));
    std::map<int, RearrangeCase> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::stringstream ss(line);
        std::string kind, text;
        int k = 0;
        ss >> kind >> k;
        RearrangeCase& c = out[k];
        // A count line checks what has been collected so far, so it has to follow the trees of its
        // own number. It guards against a truncated or wrongly edited data file.
        if (kind == "count") {
            std::size_t nni = 0, spr = 0;
            ss >> nni >> spr >> c.sprDistinct;
            EXPECT_EQ(c.nni.size(), nni) << "tree " << k;
            EXPECT_EQ(c.spr.size(), spr) << "tree " << k;
            continue;
        }
        ss >> text;
        if (kind == "tree")
            c.start = text;
        else
            (kind == "nni" ? c.nni : c.spr).push_back(text);
    }
    return out;
}

// One pass of rearrangements offers exactly the trees an enumeration of the
// moves gives (prunings at every node, leaves included; regrafts above inner
// nodes only), in the same order, whichever way the lengths are found.
TEST(ParsimonyHeuristic, RearrangementsAsEnumerated)
{
    const auto cases = rearrangeCases();
    ASSERT_GE(cases.size(), 10u);
    const struct {
        bool ordered;
        bool joinbybranch;
    } models[] = {{false, true}, {false, false}, {true, false}};
    for (const auto& [k, c] : cases) {
        numlib::treeP start = storedTree(c.start);
        // Built before the conversion to search form, while the tree still has taxon 1 to the left
        // of the root.
        const std::string self = "(1," + canonicalNewick(*start->root->right).second + ")";
        Engine::tosearchform(*start);
        // A binary tree with m leaves has m - 1 commas in its text.
        const int m = static_cast<int>(std::count(c.start.begin(), c.start.end(), ',')) + 1;
        // The states only affect the lengths. The trees offered must not depend on them, so any
        // matrix with the right number of taxa will do.
        auto e = engineFor(randomMatrix(m, 12, 3, static_cast<unsigned>(k)));
        for (const auto& model : models) {
            e->ordered = model.ordered;
            e->joinbybranch = model.joinbybranch;
            for (const int swap : {1, 2, 3}) {
                numlib::Forest offered = e->rearrangements(*start, swap);
                std::vector<std::string> got;
                for (const numlib::treeP t : offered) {
                    EXPECT_EQ(t->root->left->taxon, 1);
                    got.push_back("(1," + canonicalNewick(*t->root->right).second + ")");
                }
                disposetrees(offered);
                // Swap 2 and swap 3 are held against the same list, so both must offer the same
                // trees in the same order.
                const auto& want = swap == 1 ? c.nni : c.spr;
                EXPECT_EQ(got.size(), want.size()) << "tree " << k << " swap " << swap << " ordered " << model.ordered;
                // Stops at the shorter list, as a difference in size has already been reported.
                // The loop also ends at the first mismatch, because one missing tree shifts all
                // the later ones.
                for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
                    if (got[i] != want[i]) {
                        ADD_FAILURE() << "tree " << c.start << " swap " << swap << " ordered " << model.ordered
                                      << " joinbybranch " << model.joinbybranch << ": rearrangement " << i << " is "
                                      << got[i] << ", expected " << want[i];
                        break;
                    }
                if (swap != 1) {
                    std::set<std::string> distinct(got.begin(), got.end());
                    // Different moves can lead to the same tree, and some lead back to the start
                    // tree. The stored count leaves the start tree out, so it is removed here;
                    // erasing it has no effect if it was not offered.
                    distinct.erase(self);
                    EXPECT_EQ(distinct.size(), c.sprDistinct) << "tree " << k;
                }
            }
        }
        numlib::disposetree(start);
    }
}

// Lengths found from branch sets give the searches of trees built and
// evaluated one by one: the same evaluations, labels and trees in the same order.
TEST(ParsimonySearch, BranchSetsAsBuiltTrees)
{
    const auto rows = refMatrix("rand15a");
    // The exact searches get the first eight or ten taxa to stay quick, while the heuristic ones
    // use the whole matrix.
    std::vector<std::vector<int>> ten(rows.begin(), rows.begin() + 10);
    std::vector<std::vector<int>> eight(rows.begin(), rows.begin() + 8);
    const struct {
        const std::vector<std::vector<int>>* rows;
        Search search;
        int extra; // longest tree kept: this much above the shortest, -1 for 0
    } cases[] = {
        {&eight, Search::Exhaustive, -1}, {&eight, Search::Exhaustive, 3}, {&ten, Search::BranchBound, -1},
        {&ten, Search::BranchBound, 2},   {&rows, Search::Nni, -1},        {&rows, Search::Spr, -1},
        {&rows, Search::Spr, 4},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<Label, std::int64_t>> shown[2];
        std::vector<Topology> trees[2];
        std::vector<int> lengths[2];
        std::int64_t evaluations[2] = {0, 0};
        int bremer = 0;
        if (c.extra >= 0) {
            // A first run finds the shortest length, from which the limit is derived: a shortest
            // length of 40 and an extra of 3 give 43. Without an extra the limit stays 0, which
            // keeps the shortest trees only.
            auto e = engineFor(*c.rows);
            base::platformRandom().setSeed(3);
            e->runsearch(c.search, 3);
            bremer = e->shortest + c.extra;
        }
        for (const int fast : {0, 1}) {
            auto e = engineFor(*c.rows);
            // Index 0 holds the run that builds each tree and index 1 the one that works from
            // branch sets; all else is equal.
            e->joinbybranch = fast == 1;
            e->bremer = bremer;
            e->labels = [&](Label l, std::int64_t v) { shown[fast].emplace_back(l, v); };
            // Seeded again for each run, otherwise the second would continue where the first left
            // the shared generator and add the taxa in another order.
            base::platformRandom().setSeed(3);
            e->runsearch(c.search, 3);
            evaluations[fast] = e->numtrees;
            for (auto* t : e->forest) {
                trees[fast].push_back(topology(*t));
                lengths[fast].push_back(t->length);
            }
        }
        // The loop variable refers into the array, so the difference of the addresses is the
        // number of the case.
        const int kase = static_cast<int>(&c - cases);
        EXPECT_EQ(evaluations[0], evaluations[1]) << kase;
        EXPECT_EQ(shown[0], shown[1]) << kase;
        EXPECT_EQ(trees[0], trees[1]) << kase;
        EXPECT_EQ(lengths[0], lengths[1]) << kase;
        // Two empty lists would also be equal, so at least one tree is required.
        EXPECT_FALSE(trees[0].empty()) << kase;
    }
}

// ---- reconstruction

TEST(ParsimonyReconstruction, MissingRootTaxonAndSingletons)
{
    for (const bool ordered : {false, true}) {
        auto rows = randomMatrix(9, 20, 5, 77, 0.1);
        // Taxon 1 sits beside the root, so a missing state there leaves the reconstruction without
        // a given state at its starting point. The first eight characters are put in that
        // position.
        for (int j = 0; j < 8; ++j)
            rows[0][static_cast<std::size_t>(j)] = -1;
        auto e = engineFor(rows);
        e->ordered = ordered;
        // A limit above any possible length also keeps longer trees, so the branch sums are
        // checked on many shapes and not just on the best ones.
        e->bremer = 1000;
        e->exhaustive(true);
        ASSERT_FALSE(e->forest.empty());
        for (auto* t : e->forest) {
            e->reconstruct(*t);
            EXPECT_EQ(branchSum(*t->root), t->length);
        }
    }
    // singletons only: taxon 3 differs by 4 in one character, taxon 1 in another
    auto e = engineFor({{2, 0}, {0, 0}, {0, 4}, {0, 0}, {0, 0}});
    numlib::treeP tree = storedTree("(1,((2,3),(4,5)));");
    for (const bool ordered : {false, true}) {
        e->ordered = ordered;
        e->reconstruct(*tree);
        // In this tree the right child of the root stands above all taxa but 1, and its left child
        // is the pair (2,3), whose right child is taxon 3.
        const nodeT& top = *tree->root->right;
        const nodeT& leaf3 = *top.left->right;
        ASSERT_EQ(leaf3.taxon, 3);
        // The change that sets taxon 1 apart, 2 against 0, is put on the branch above the other
        // taxa, and the branch of taxon 1 itself stays 0. The ordered model counts its size 2, the
        // other one a single step; with taxon 3 this makes 2 + 4 = 6 or 1 + 1 = 2.
        EXPECT_EQ(top.branchlength, ordered ? 2 : 1);
        EXPECT_EQ(leaf3.branchlength, ordered ? 4 : 1);
        EXPECT_EQ(tree->root->left->branchlength, 0);
        EXPECT_EQ(tree->length, ordered ? 6 : 2);
    }
    numlib::disposetree(tree);
}

// ---- consensus

std::set<Split> consensusGroups(const pnodeT& node)
{
    // Collects the taxon set of every node with children. Unlike topology above it includes the
    // root, so the reference lists must contain the group of all taxa too. Nodes may have more
    // than two children.
    std::set<Split> out;
    if (node.children.empty())
        return out;
    Split s;
    for (int t = 0; t < 256; ++t)
        if (node.taxa.contains(t))
            s.insert(t);
    out.insert(s);
    for (const auto& c : node.children)
        for (const auto& g : consensusGroups(*c))
            out.insert(g);
    return out;
}

// Checks the drawing position of a node against the places its taxa take in the leaf order, then
// does the same for its children. Taxa at places 2 to 4 give x = 3, the middle, and y = -1, minus
// half the width; a leaf has y = 0.
void checkSpans(const pnodeT& node, const std::vector<std::int32_t>& order)
{
    std::vector<int> at;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (node.taxa.contains(order[i]))
            at.push_back(static_cast<int>(i) + 1);
    // Ends this call for a node without taxa, since front and back below need at least one place.
    ASSERT_FALSE(at.empty());
    const double a = at.front(), b = at.back();
    // A gap would make the span wider than the number of taxa: places 2 and 4 hold two taxa but
    // span three. Branches in the drawing would then cross.
    EXPECT_EQ(static_cast<double>(at.size()), b - a + 1); // contiguous
    EXPECT_DOUBLE_EQ(node.x, (a + b) / 2);
    EXPECT_DOUBLE_EQ(node.y, (a - b) / 2);
    for (const auto& c : node.children)
        checkSpans(*c, order);
}

TEST(ParsimonyConsensus, StrictAndMajorityAsApe)
{
    for (const std::string kase : {"absent", "one", "two", "three", "random9"}) {
        numlib::Forest forest;
        for (const auto& r : refRows("cin", kase))
            forest.push_back(storedTree(r.text));
        ASSERT_FALSE(forest.empty()) << kase;
        for (const bool majority : {false, true}) {
            std::set<Split> want;
            for (const auto& r : refRows(majority ? "major" : "strict", kase)) {
                std::stringstream ss(r.text);
                Split s;
                int t = 0;
                while (ss >> t)
                    s.insert(t);
                want.insert(s);
            }
            // Both kinds of consensus are taken from the same forest, which therefore has to be
            // released after the inner loop.
            const Consensus c = strictconsensus(forest, majority);
            ASSERT_TRUE(c.root) << kase;
            EXPECT_EQ(consensusGroups(*c.root), want) << kase << " majority " << majority;
            checkSpans(*c.root, c.leaforder);
        }
        disposetrees(forest);
    }
}

TEST(ParsimonyConsensus, Drawing)
{
    // The trees agree on {2,3} and {4,5,6} but resolve the second group differently, as (5,6) and
    // as (4,6), so the strict consensus joins 4, 5 and 6 at one node.
    numlib::Forest forest{storedTree("(1,((2,3),(4,(5,6))));"), storedTree("(1,((2,3),(5,(4,6))));")};
    const Consensus c = strictconsensus(forest, false);
    graph::grcontext g;
    ctreeplot(g, c, 6, {"a", "b", "c", "d", "e", "f"}, TarrayCol{0, 1, 2, 3, 4, 5, 6});
    EXPECT_FALSE(g.axes);
    EXPECT_FALSE(g.frame);
    EXPECT_EQ(g.vertfontrotation, 45);
    EXPECT_EQ(g.xscalestart, 0);
    EXPECT_EQ(g.xscaleend, 7);
    // root to leaf 1 and to the top, top to (2,3) and to (4,5,6), each of
    // those to its leaves (5, 6 collapsed into 4,5,6): 9 lines, then 6 labels
    int lines = 0, labels = 0;
    for (const auto& o : g.grobjects) {
        // Each object is counted either as a line or as a label, so an unexpected object of
        // another kind would show up in the second count.
        lines += o.otyp == graph::otype::Line;
        labels += o.otyp != graph::otype::Line;
    }
    EXPECT_EQ(lines, 9);
    EXPECT_EQ(labels, 6);
    EXPECT_EQ(c.leaforder, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    disposetrees(forest);
}

// ---- indices

TEST(ParsimonyIndices, EnsembleAsPhangorn)
{
    auto e = engineFor(laurasiatherian(12));
    numlib::treeP tree = storedTree(refRows("bab", "laura12").at(0).text);
    // The indices read the result of a reconstruction, so that has to run on the tree first.
    e->reconstruct(*tree);
    EXPECT_EQ(tree->length, 3185);
    const Indices ix = e->ensembleindices(*tree);
    // The indices are formatted text without trailing zeros, hence the conversion to numbers for
    // the comparison with the reference.
    EXPECT_EQ(ix.ci, "0.594");
    EXPECT_EQ(ix.ri, "0.4617");
    EXPECT_NEAR(std::stod(ix.ci), std::stod(refRows("ci", "laura12").at(0).text), 5e-4);
    EXPECT_NEAR(std::stod(ix.ri), std::stod(refRows("ri", "laura12").at(0).text), 5e-5);
    numlib::disposetree(tree);
}

TEST(ParsimonyIndices, CharacterCases)
{
    // character 1: 0/1 changing twice; 2: constant; 3: 0 -> 2 directly on the branch of taxon 2
    auto e = engineFor({{0, 3, 0}, {1, 3, 2}, {0, 3, 0}, {1, 3, 0}, {0, 3, 1}});
    numlib::treeP tree = storedTree("(1,((2,3),(4,5)));");
    const struct {
        bool ordered;
        // Characters count from 1, and 0 stands for none and gives empty texts. Character 1 takes
        // two steps where one would be enough, hence 1/2. Character 3 in the ordered model takes 2
        // + 1 = 3 steps for a range of 2, hence 0.6667. The ordered model gives NA as ri for
        // characters that vary.
        int character;
        Indices want;
    } cases[] = {
        {false, 0, {"", ""}},  {false, 1, {"0.5", "0"}}, {false, 2, {"1", "1"}},
        {true, 2, {"1", "1"}}, {true, 1, {"0.5", "NA"}}, {true, 3, {"0.6667", "NA"}},
    };
    for (const auto& c : cases) {
        e->ordered = c.ordered;
        // Repeated whenever the model changes, because the indices depend on the lengths that the
        // reconstruction leaves in the tree.
        e->reconstruct(*tree);
        const Indices ix = e->characterindices(*tree, c.character);
        EXPECT_EQ(ix.ci, c.want.ci) << c.character << " ordered " << c.ordered;
        EXPECT_EQ(ix.ri, c.want.ri) << c.character << " ordered " << c.ordered;
    }
    // ordered ensemble: (1 + 2) / (2 + 3), each step counted by its size
    e->ordered = true;
    e->reconstruct(*tree);
    EXPECT_EQ(tree->length, 5);
    EXPECT_EQ(e->ensembleindices(*tree).ci, "0.6");
    EXPECT_EQ(e->ensembleindices(*tree).ri, "NA");
    numlib::disposetree(tree);
}

// ---- bootstrap

TEST(ParsimonyBootstrap, SupportValues)
{
    Engine e;
    e.numbootrep = 3;
    numlib::nodeT node;
    node.taxa.include(2);
    node.taxa.include(3);
    // The record is entered by hand, so the percentage can be checked without a search: 2 of 3
    // replicates are 66.7, rounded to 67. Once taxon 4 is added, the set matches no record and its
    // support is 0.
    e.allbootlist.push_back({node.taxa, 2});
    EXPECT_EQ(e.bootval(node), 67);
    node.taxa.include(4);
    EXPECT_EQ(e.bootval(node), 0);

    const auto rows = randomMatrix(9, 15, 3, 5);
    auto run = [&] {
        auto eng = engineFor(rows);
        eng->numbootrep = 20;
        std::int64_t replicates = 0;
        eng->labels = [&](Label l, std::int64_t) { replicates += l == Label::Bootstrap; };
        // Both calls of this function start from the same seed with a new engine, which is what
        // makes their lists comparable.
        base::platformRandom().setSeed(4);
        eng->bootstrap(Search::Spr, 2);
        EXPECT_EQ(replicates, 20);
        // the reduced matrix is back
        EXPECT_EQ(eng->Nabsent, engineFor(rows)->Nabsent);
        std::vector<std::pair<Split, int>> out;
        for (const auto& rec : eng->allbootlist) {
            Split s;
            for (int t = 0; t < 256; ++t)
                if (rec.taxa.contains(t))
                    s.insert(t);
            out.emplace_back(s, rec.count);
        }
        // All taxa except 1 form a group in every tree, so its support must be 100 whatever the
        // replicates give.
        numlib::nodeT all;
        for (int t = 2; t <= 9; ++t)
            all.taxa.include(t);
        EXPECT_EQ(eng->bootval(all), 100);
        return out;
    };
    const auto first = run();
    // Lists are compared in order, so groups must also be entered in the same sequence.
    EXPECT_EQ(first, run());
    EXPECT_GT(first.size(), 1u);
}

TEST(ParsimonyBootstrap, CancelRestoresTheMatrix)
{
    const auto rows = randomMatrix(9, 15, 3, 8);
    auto e = engineFor(rows);
    // Copies taken before the run, since the members themselves are changed by resampling.
    const auto redarr = e->redarr;
    const auto absent = e->Nabsent;
    e->numbootrep = 10;
    int calls = 0;
    // Returning false asks for cancellation. The first two calls return true and the third false,
    // so the run stops with its work under way and the matrix has to be restored while the
    // exception passes through.
    e->progress = [&](std::int64_t, std::int64_t) { return ++calls < 3; };
    EXPECT_THROW(e->bootstrap(Search::Spr, 1), base::Cancelled);
    EXPECT_EQ(e->redarr, redarr);
    EXPECT_EQ(e->Nabsent, absent);
}

TEST(ParsimonyBootstrap, RefusedOnceForSize)
{
    // With 31 taxa each replicate would be refused by branch and bound. The size must be checked
    // before the first one, so that a single message appears instead of 50 and no replicate is
    // counted.
    auto e = engineFor(randomMatrix(31, 4, 2, 2));
    e->numbootrep = 50;
    std::int64_t replicates = 0;
    e->labels = [&](Label l, std::int64_t) { replicates += l == Label::Bootstrap; };
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    e->bootstrap(Search::BranchBound, 0);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{kBranchBoundLimit});
    EXPECT_EQ(replicates, 0);
    EXPECT_EQ(e->err, 1);
}

} // namespace parsimony_test
