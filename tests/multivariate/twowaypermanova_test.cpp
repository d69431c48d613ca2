// Two-way PERMANOVA: the partition, F and p on MASS::crabs against vegan's
// adonis2, the degrees of freedom of a small design, the refusals, and a
// residual of zero.

#include "common/tolerance.h"

#include "multivariate/twowaypermanova.h"
#include "numlib/distances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace twowaypermanova_test {

namespace tw = multivariate::twowaypermanova;
using testutil::nearRel;

// Builds a design of two factors from 0-based rows and from label arrays whose element 0 is a
// placeholder, so a[i] and b[i] belong to data row i. The list of rows must not be empty, and a
// and b must have the same length. The group count is always set to 2; tests that need another
// value change it afterwards.
tw::Input design(const std::vector<std::vector<double>>& rows, const TarrayI& a, const TarrayI& b)
{
    tw::Input in;
    in.data.n = static_cast<int>(rows.size());
    in.data.ncols = static_cast<int>(rows[0].size());
    in.data.arr.setlength(in.data.n + 1, in.data.ncols + 1);
    for (int i = 1; i <= in.data.n; ++i)
        for (int j = 1; j <= in.data.ncols; ++j)
            in.data.arr[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    in.data.index = numlib::kEuclidean;
    in.numgroups = 2;
    in.a = a;
    in.b = b;
    // The number of levels is the largest label seen. A missing label counts as 0 here, so its
    // marker value cannot change that number.
    for (std::size_t i = 1; i < a.size(); ++i) {
        in.na = std::max(in.na, a[i] == MISSING_LABEL ? 0 : a[i]);
        in.nb = std::max(in.nb, b[i] == MISSING_LABEL ? 0 : b[i]);
    }
    in.nameA = "A";
    in.nameB = "B";
    return in;
}

TEST(TwowayPermanova, CrabsAgreeWithAdonis2)
{
    std::ifstream in(testutil::dataPath("multivariate/crabs.csv"));
    ASSERT_TRUE(in);
    std::vector<std::vector<double>> rows;
    // Both start with the placeholder 0, so the first label pushed gets index 1.
    TarrayI a{0}, b{0};
    std::string line;
    // Two lines come before the data and are passed over.
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::stringstream s(line);
        std::string f;
        std::vector<double> v;
        while (std::getline(s, f, ','))
            v.push_back(std::stod(f));
        // The first two fields are the labels of the two factors; the measurements start at the
        // third.
        a.push_back(static_cast<std::int32_t>(v[0]));
        b.push_back(static_cast<std::int32_t>(v[1]));
        rows.emplace_back(v.begin() + 2, v.end());
    }
    tw::Input data = design(rows, a, b);
    data.nameA = "sp";
    data.nameB = "sex";
    const tw::Result r = tw::compute(data, tw::Options{});
    ASSERT_TRUE(r.error.empty()) << r.error;
    std::ifstream ref(testutil::dataPath("multivariate/twowaypermanova_r.tsv"));
    std::vector<std::vector<std::string>> want;
    while (std::getline(ref, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::stringstream s(line);
        // The fields are name, sum of squares, degrees of freedom, F and p. A line with fewer
        // fields leaves the remaining strings empty.
        std::vector<std::string> f(5);
        for (auto& x : f)
            std::getline(s, x, '\t');
        want.push_back(f);
    }
    ASSERT_EQ(want.size(), 5u);
    // The order of these arrays must follow the order of the reference lines: the two factors,
    // interaction, residual, total.
    const double ss[] = {r.ssa, r.ssb, r.ssab, r.ssr, r.sst};
    const int df[] = {r.dfa, r.dfb, r.dfab, r.dfr, r.dft};
    const double F[] = {r.fa, r.fb, r.fab};
    const double p[] = {r.pa, r.pb, r.pab};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_TRUE(nearRel(ss[k], std::stod(want[k][1]), 1e-9)) << want[k][0];
        EXPECT_EQ(df[k], std::stoi(want[k][2])) << want[k][0];
        // Residual and total have no F or p, so their last two fields are not converted; stod
        // would throw on an empty one.
        if (k < 3) {
            EXPECT_TRUE(nearRel(F[k], std::stod(want[k][3]), 1e-9)) << want[k][0];
            // The p-values come from two different sets of random permutations and agree just
            // roughly, while the sums of squares and F involve no chance and are held to 1e-9.
            EXPECT_NEAR(p[k], std::stod(want[k][4]), 0.01) << want[k][0];
        }
    }
    // With one degree of freedom the mean square in the third column equals the sum of squares in
    // the first.
    EXPECT_NE(tw::report(r, data).find("<b>sex</b><ind x=\"100\">314.881<ind x=\"180\">1<ind x=\"220\">314.88"),
              std::string::npos);
}

TEST(TwowayPermanova, SmallDesignsAndRefusals)
{
    // 2 x 2 with two rows per cell
    const std::vector<std::vector<double>> eight = {{1, 2}, {2, 1}, {4, 4}, {5, 3}, {7, 1}, {6, 2}, {3, 8}, {2, 9}};
    // Rows 1 and 2 form cell (1,1), rows 3 and 4 (1,2), rows 5 and 6 (2,1) and rows 7 and 8 (2,2).
    const TarrayI a{0, 1, 1, 1, 1, 2, 2, 2, 2}, b{0, 1, 1, 2, 2, 1, 1, 2, 2};
    const tw::Result r = tw::compute(design(eight, a, b), tw::Options{99});
    ASSERT_TRUE(r.error.empty()) << r.error;
    // Two levels each give 1 and 1, their product gives 1 for the interaction, eight rows less
    // four cells give 4, and eight less one gives 7.
    EXPECT_EQ((std::vector<int>{r.dfa, r.dfb, r.dfab, r.dfr, r.dft}), (std::vector<int>{1, 1, 1, 4, 7}));
    EXPECT_NEAR(r.ssa + r.ssb + r.ssab + r.ssr, r.sst, 1e-12 * r.sst);
    // The observed arrangement counts as one of the 99 + 1, so p cannot fall below 0.01.
    EXPECT_GE(r.pa, 1.0 / 100);

    // identical rows within every cell: no residual, so no F and no p
    const std::vector<std::vector<double>> same = {{1, 2}, {1, 2}, {4, 4}, {4, 4}, {7, 1}, {7, 1}, {3, 8}, {3, 8}};
    const tw::Input sameIn = design(same, a, b);
    const tw::Result z = tw::compute(sameIn, tw::Options{99});
    ASSERT_TRUE(z.error.empty()) << z.error;
    // F would divide by a residual mean square of zero; the result is NaN in place of an infinite
    // F, and p follows it.
    EXPECT_TRUE(std::isnan(z.fa) && std::isnan(z.pb) && std::isnan(z.pab));
    // The F and p columns of the report print the NaN values as NA.
    EXPECT_NE(tw::report(z, sameIn).find("<ind x=\"320\">NA<ind x=\"400\">NA"), std::string::npos);

    struct Case {
        const char* what;
        tw::Input in;
        std::string error;
    };
    tw::Input oneGroup = design(eight, a, b);
    oneGroup.numgroups = 1;
    // Factor A has one level here while B keeps two, so one deficient factor must be enough for a
    // refusal.
    tw::Input oneLevel = design(eight, TarrayI{0, 1, 1, 1, 1, 1, 1, 1, 1}, b);
    tw::Input missing = design(eight, TarrayI{0, 1, 1, 1, 1, 2, 2, 2, MISSING_LABEL}, b);
    // Each row has its own cell, so this input lacks replication as well. Expecting the message
    // about too few rows fixes the order of the checks.
    tw::Input twoRows = design({{1, 2}, {2, 1}}, TarrayI{0, 1, 2}, TarrayI{0, 1, 2});
    const std::vector<Case> cases = {
        {"two rows", twoRows, tw::kTooFewRows},
        {"one group column", oneGroup, tw::kTwoColumns},
        {"one level", oneLevel, tw::kTwoLevels},
        {"missing label", missing, "Group column can not contain unknown values"},
        {"one row per cell", design({{1, 2}, {2, 1}, {4, 4}, {5, 3}}, TarrayI{0, 1, 1, 2, 2}, TarrayI{0, 1, 2, 1, 2}),
         tw::kNoReplication},
    };
    // check is called by itself, so no permutations are run for the refused designs.
    for (const Case& c : cases)
        EXPECT_EQ(tw::check(c.in), c.error) << c.what;
}

} // namespace twowaypermanova_test
