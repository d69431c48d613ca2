// The parsimony window's Nexus file: the texts equal hand-written golden
// files, and each golden file reads back with the program's own reader to
// the matrix and trees R reads from it.

#include "common/tolerance.h"
#include "common/trees.h"

#include "base/format.h"
#include "base/messages.h"
#include "multivariate/treefiles.h"
#include "shell/document/sheetlayout.h"
#include "shell/formats/filereaders.h"
#include "shell/formats/nexusfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace parsimonynexus_test {

namespace tf = multivariate::treefiles;

// The binary mode leaves line endings untouched, so the comparison is byte for byte. A file that
// can't be opened gives an empty string and so shows up as a text difference, not as a read error.
std::string golden(const std::string& name)
{
    std::ifstream in(testutil::dataPath("multivariate/" + name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Copies the rows one place up in both directions, since the arrays count from 1: rows[0][0] lands
// in m[1][1]. The width comes from rows[0], so there must be at least one row and none longer than
// the first.
TarrayDD matrix(const std::vector<std::vector<double>>& rows)
{
    TarrayDD m(static_cast<std::ptrdiff_t>(rows.size()) + 1, static_cast<std::ptrdiff_t>(rows[0].size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j)
            m[static_cast<std::ptrdiff_t>(i) + 1][static_cast<std::ptrdiff_t>(j) + 1] = rows[i][j];
    return m;
}

using testutil::trees::join;
using testutil::trees::leaf;

// Stored form: the root (taxon 0) holds taxon 1 and the rest; the root's own
// length is not written, whatever it holds.
numlib::treeP tree(int sister, double sisterSteps, int pairWith, double pairSteps, int last, double lastSteps)
{
    // With (2, 1, 3, 0, 4, 1) this gives (1:0,((2:1,3:0):2,4:1):1), and the root holds 7, a value
    // that must not turn up in the text.
    return testutil::trees::tree(join(
        leaf(1, 0), join(join(leaf(sister, sisterSteps), leaf(pairWith, pairSteps), 2), leaf(last, lastSteps), 1), 7));
}

const std::vector<std::vector<double>> kBinary = {
    {0, 1, 1, 0, 1, 1, 0}, {1, 1, MISSING, 0, 0, 0, 1}, {0, 0, 0, 1, 1, 1, 1}, {1, 0, 1, 0, 1, 0, 0}};
// The blank in the last name makes the writer and the reader deal with a name that isn't a single
// word.
const StringList kNames = {"a", "b", "c", "d e"};

TEST(ParsimonyNexus, TextsEqualTheGoldenFiles)
{
    const TarrayDD m = matrix(kBinary);
    // A null forest and an empty one are different requests, each with its own golden file.
    EXPECT_EQ(tf::parsimonyNexusText(m, 4, 7, kNames, nullptr), golden("parsimony_before.nex"));
    numlib::Forest none;
    EXPECT_EQ(tf::parsimonyNexusText(m, 4, 7, kNames, &none), golden("parsimony_none.nex"));
    // The second tree pairs taxon 2 with 4 instead of 3 and carries a four-digit length, so both
    // the shape and the number format are compared.
    numlib::Forest two{tree(2, 1, 3, 0, 4, 1), tree(2, 1234, 4, 0, 3, 1)};
    EXPECT_EQ(tf::parsimonyNexusText(m, 4, 7, kNames, &two), golden("parsimony_trees.nex"));
    // The forest holds plain pointers and the trees are freed by hand, after the text has been
    // made from them.
    numlib::disposetree(two[0]);
    numlib::disposetree(two[1]);

    // a state above 9 switches to blank-separated states; fractions are truncated
    const TarrayDD c = matrix({{0, 12, 3.7, MISSING, 1}, {1, 0, 0, 2, 1}, {10, 1, MISSING, 2, 0}, {2, 11, 3, 0, 9}});
    EXPECT_EQ(tf::parsimonyNexusText(c, 4, 5, {"a", "b", "c", "d"}, nullptr), golden("parsimony_continuous.nex"));
}

// The root has no length in the file (nor in R's reading of it).
std::string readBack(const numlib::nodeT* n, bool root = true)
{
    const std::string length = root ? "" : ":" + base::formatGeneral(n->branchlength, 12, 0, '.');
    // A node without a left child is taken as a leaf; an inner node must have both children.
    if (!n->left) {
        std::string name = n->leafname;
        // The expected strings write "d e" as "d_e", so the blank is replaced before comparing.
        std::replace(name.begin(), name.end(), ' ', '_');
        return name + length;
    }
    // Passing false gives each node below the root its length.
    return "(" + readBack(n->left, false) + "," + readBack(n->right, false) + ")" + length;
}

TEST(ParsimonyNexus, GoldenFilesReadBackAsInR)
{
    std::map<std::string, std::vector<std::string>> rows, trees;
    std::ifstream in(testutil::dataPath("multivariate/parsimony_nexus_r.tsv"));
    ASSERT_TRUE(in);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // A line has three fields parted by tabs: file, kind, text. Further tabs stay in the text.
        // The kind "row" goes to the rows, another kind to the trees, both keyed by file and kept
        // in the order of the lines.
        const auto a = line.find('\t');
        const auto b = line.find('\t', a + 1);
        (line.substr(a + 1, b - a - 1) == "row" ? rows : trees)[line.substr(0, a)].push_back(line.substr(b + 1));
    }
    // Without this check an empty table would pass, as the loop below would have nothing to do.
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& [file, want] : rows) {
        shell::DocumentDraft draft;
        base::RecordingSink sink;
        base::ScopedMessageSink scope(sink);
        const shell::ReadContext context{"/d/" + file, nullptr, {}};
        shell::nexus::ReadNexusFile(golden(file), draft, context);
        std::vector<std::string> got;
        for (std::size_t i = 0; i < want.size(); ++i) {
            const int r = shell::kFirstDataRow + static_cast<int>(i);
            std::string text(draft.sheet.text(shell::kNameCol, r));
            // An expected row is the name followed by "|" and a state for each character, so the
            // bars count the characters: "a|0|1" has two.
            const int nchar = static_cast<int>(std::count(want[i].begin(), want[i].end(), '|'));
            for (int j = 0; j < nchar; ++j) {
                // An empty cell in the sheet is a missing state, written as "?" in the expected
                // rows.
                std::string cell(draft.sheet.text(shell::kFirstDataCol + j, r));
                text += "|" + (cell.empty() ? std::string("?") : cell);
            }
            got.push_back(text);
        }
        EXPECT_EQ(got, want) << file;
        std::vector<std::string> gotTrees;
        for (const numlib::treeT* t : draft.trees)
            gotTrees.push_back(readBack(t->root) + ";");
        // A file without tree lines gets an empty list from the map here, so it must yield no
        // trees.
        EXPECT_EQ(gotTrees, trees[file]) << file;
    }
}

} // namespace parsimonynexus_test
