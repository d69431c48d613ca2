// Independent contrasts: the pair order, a four-taxon example worked by hand, ape's
// primate example, and the decided results for zero lengths, missing values
// and taxa outside the selection.

#include "common/tolerance.h"
#include "common/trees.h"

#include "base/format.h"
#include "multivariate/contrasts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace contrasts_test {

namespace pic = multivariate::contrasts;

using testutil::trees::join;
using testutil::trees::leaf;
using TreeHolder = testutil::trees::Owned;

// Rows are taxa; columns[c][r] is row r + 1 of column c + 1.
numlib::Tmyarray selection(const std::vector<std::vector<double>>& columns)
{
    numlib::Tmyarray a;
    a.numcolumns = static_cast<int>(columns.size());
    a.numrows = static_cast<int>(columns[0].size());
    a.arr.setlength(a.numrows + 1, a.numcolumns + 1);
    for (int c = 1; c <= a.numcolumns; ++c) {
        a.colnames.push_back("v" + std::to_string(c));
        for (int r = 1; r <= a.numrows; ++r)
            a.arr[r][c] = columns[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r - 1)];
    }
    return a;
}

std::string shape(const numlib::nodeT* n)
{
    if (!n->left)
        return std::to_string(n->taxon) + ":" + base::formatGeneral(n->branchlength, 15);
    return "(" + shape(n->left) + "," + shape(n->right) + "):" + base::formatGeneral(n->branchlength, 15);
}

TEST(Contrasts, FourTaxaInPairOrderWithTheCollectionTreeUnchanged)
{
    TreeHolder t(join(join(leaf(1, 1), leaf(2, 1), 1), join(leaf(3, 1), leaf(4, 1), 1), 1));
    const std::string before = shape(t.tree->root);
    EXPECT_EQ(pic::numtaxa(t.tree->root), 4);
    // C-D is taken after A-B, replacing it
    EXPECT_EQ(pic::findadjacent(t.tree->root), t.tree->root->right);
    // the second column gives the contrasts of the same pairs
    const auto a = selection({{1, 2, 3, 4}, {10, 10, 30, 50}});
    const pic::Result r = pic::compute(a, *t.tree);
    ASSERT_TRUE(r.error.empty());
    EXPECT_EQ(r.headers, (std::vector<std::string>{"v1", "v2"}));
    EXPECT_EQ(r.cells[0], (std::vector<std::string>{"-0.70711", "-0.70711", "-1.1547"}));
    EXPECT_EQ(r.cells[1], (std::vector<std::string>{"-14.142", "0", "-17.321"}));
    EXPECT_EQ(shape(t.tree->root), before);
}

TEST(Contrasts, PrimateExampleAgreesWithApe)
{
    // Homo, Pongo, Macaca, Ateles, Galago as taxa 1 to 5
    TreeHolder t(join(join(join(join(leaf(1, 0.21), leaf(2, 0.21), 0.28), leaf(3, 0.49), 0.13), leaf(4, 0.62), 0.38),
                      leaf(5, 1.0), 0));
    const auto a = selection({{4.09434, 3.61092, 2.37024, 2.02815, -1.46968}});
    const pic::Result r = pic::compute(a, *t.tree);
    std::ifstream in(testutil::dataPath("multivariate/contrasts_pic.tsv"));
    ASSERT_TRUE(in);
    std::vector<std::string> want;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        want.push_back(base::formatGeneral(std::fabs(std::stod(line.substr(line.find('\t') + 1))), 5));
    }
    // ape numbers its nodes from the root down, we merge from the tips up
    std::vector<std::string> got;
    for (const std::string& s : r.cells[0])
        got.push_back(s[0] == '-' ? s.substr(1) : s);
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(want, (std::vector<std::string>{"0.74593", "1.1929", "1.5847", "3.3583"}));
}

TEST(Contrasts, DecidedCases)
{
    struct Case {
        const char* what;
        numlib::nodeP root;
        std::vector<double> values;
        std::vector<std::string> want;
        std::string error;
    };
    const std::vector<Case> cases = {
        // leaf 1 has length 0: the merged leaf takes its value, its branch stays 1
        {"one zero length", join(join(leaf(1, 0), leaf(2, 1), 1), leaf(3, 1), 0), {1, 2, 4}, {"-1", "-2.1213"}, ""},
        // both 0: no contrast, the merged leaf takes the mean
        {"two zero lengths", join(join(leaf(1, 0), leaf(2, 0), 1), leaf(3, 1), 0), {1, 3, 4}, {"NA", "-1.4142"}, ""},
        {"missing value", join(join(leaf(1, 1), leaf(2, 1), 1), leaf(3, 1), 0), {1, MISSING, 4}, {"NA", "NA"}, ""},
        {"taxon beyond the rows",
         join(join(leaf(1, 1), leaf(4, 1), 1), leaf(3, 1), 0),
         {1, 2, 4},
         {},
         pic::kTaxaOutside},
        {"taxon 0", join(join(leaf(1, 1), leaf(0, 1), 1), leaf(3, 1), 0), {1, 2, 4}, {}, pic::kTaxaOutside},
    };
    for (const Case& c : cases) {
        TreeHolder t(c.root);
        const pic::Result r = pic::compute(selection({c.values}), *t.tree);
        EXPECT_EQ(r.error, c.error) << c.what;
        if (c.error.empty()) {
            ASSERT_EQ(r.cells.size(), 1u) << c.what;
            EXPECT_EQ(r.cells[0], c.want) << c.what;
        } else {
            EXPECT_TRUE(r.cells.empty()) << c.what;
        }
    }
}

} // namespace contrasts_test
