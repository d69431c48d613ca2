// The Mantel test, the two two-way ANOSIMs and the indicator species against
// vegan, labdsv and a plain R transcription (tests/reference/mvt2.R), with
// their refusals and edge cases.

#include "common/tolerance.h"
#include "mvt2data.h"

#include "base/messages.h"
#include "multivariate/distperm.h"
#include "multivariate/indval.h"
#include "multivariate/mantel.h"
#include "multivariate/twowayanosim.h"
#include "multivariate/twowayanosimnorep.h"
#include "numlib/distances.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"
#include "numlib/teststat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numeric>

namespace mvt2_test {

namespace mantel = multivariate::mantel;
namespace twa = multivariate::twowayanosim;
namespace twn = multivariate::twowayanosimnorep;
namespace indval = multivariate::indval;
using testutil::nearRel;

// Here `index` is what `compute` reads as the choice of distance. The tests pass either a numlib
// constant or, through `userblock`, a position in the list of distances. `N` counts the columns of
// `data`, whose rows and columns are used from 1 up.
mantel::Block block(TarrayDD data, int N, int index)
{
    mantel::Block b;
    b.data = std::move(data);
    b.N = N;
    b.index = index;
    return b;
}

// A user-supplied distance block of M objects from its strict lower triangle.
mantel::Block userblock(int M, const std::vector<double>& triangle, int position)
{
    // Objects are numbered from 1, so row and column 0 are spare. The triangle is read row by row
    // as (2,1), (3,1), (3,2), (4,1) and so on, and must hold M(M-1)/2 values, 15 for M = 6. Its
    // length is not checked here.
    TarrayDD d(M + 1, M + 1);
    std::size_t e = 0;
    for (int i = 2; i <= M; ++i)
        for (int j = 1; j < i; ++j)
            d[i][j] = d[j][i] = triangle[e++];
    // A user distance matrix has as many columns as objects, so M serves as the column count too.
    // The position for user distances is 25 for the first two matrices but 24 for the third, as
    // the two lists differ by one entry.
    return block(d, M, position);
}

TEST(Mantel, VarespecAgainstVarechemAgreesWithVegan)
{
    const auto spec = mvt2data::table("vare_cover.csv");
    const auto chem = mvt2data::table("varechem_all.csv");
    const auto ref = mvt2data::table("mantel_r.csv");
    ASSERT_EQ(ref.rows.size(), 2u);
    // A column name that is not found gives the index one past the end, which the assertion below
    // turns into a failure before `pH` is used to read the table.
    const std::size_t pH =
        static_cast<std::size_t>(std::find(chem.columns.begin(), chem.columns.end(), "pH") - chem.columns.begin());
    ASSERT_LT(pH, chem.columns.size());

    mantel::Input in;
    in.M = 24;
    // The arguments of `matrix` are the first column, from 0, and the number of columns, which has
    // to equal the block's N.
    in.blocks = {block(mvt2data::matrix(spec, 0, 44), 44, numlib::kBrayCurtis),
                 block(mvt2data::matrix(chem, 0, 14), 14, numlib::kEuclidean)};
    numlib::setrandomseed(-5);
    const mantel::Result r = mantel::compute(in, {99999});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(nearRel(r.R, ref.rows[0][1], 1e-9)) << r.R;
    // With 99999 permutations the standard error of p is at most sqrt(0.25 / 99999), about 0.0016,
    // so 0.01 leaves room for more than six of them.
    EXPECT_NEAR(r.p, ref.rows[0][2], 0.01);
    // R does not depend on the random draws and can be written out as text, while p does and is
    // formatted from the result itself.
    EXPECT_EQ(mantel::report(r), "<b>Mantel test</b><br><br><b>Permutation <i>N</i>:</b><ind x=\"200\">99999<br>"
                                 "<b>Correlation <i>R</i>:</b><ind x=\"200\">0.1821<br>"
                                 "<b><i>p</i> (uncorr; onetailed):</b><ind x=\"200\">" +
                                     numlib::num(r.p, 4) + "<br>");

    // The third block alone turns the plain test into the partial one, with the first two matrices
    // left as they were. The changed label in the report below confirms the switch.
    in.blocks.push_back(block(mvt2data::matrix(chem, pH, 1), 1, 0));
    const mantel::Result partial = mantel::compute(in, {99999});
    ASSERT_TRUE(partial.error.empty()) << partial.error;
    EXPECT_TRUE(nearRel(partial.R, ref.rows[1][1], 1e-9)) << partial.R;
    EXPECT_NEAR(partial.p, ref.rows[1][2], 0.01);
    EXPECT_NE(mantel::report(partial).find("<b>Partial correlation <i>R</i>:</b><ind x=\"200\">0.213<br>"),
              std::string::npos);
}

// The permutations read matrix 1 through the objects' order; the count equals
// that of exchanging its rows and columns in place, draw for draw, each order
// a Fisher-Yates shuffle of the one before.
TEST(Mantel, PermutationsEqualRowAndColumnExchanges)
{
    const auto spec = mvt2data::table("vare_cover.csv");
    const auto chem = mvt2data::table("varechem_all.csv");
    mantel::Input in;
    in.M = 24;
    in.blocks = {block(mvt2data::matrix(spec, 0, 44), 44, numlib::kBrayCurtis),
                 block(mvt2data::matrix(chem, 0, 14), 14, numlib::kEuclidean),
                 block(mvt2data::matrix(chem, 0, 2), 2, numlib::kManhattan)};
    // Two blocks give the plain correlation as statistic, three the partial one. Both have to
    // consume the random numbers in the same way.
    for (std::size_t blocks : {2u, 3u}) {
        mantel::Input part = in;
        part.blocks.resize(blocks);
        std::vector<numlib::SymmetricDistances> c(blocks);
        for (std::size_t b = 0; b < blocks; ++b) {
            // The flag `b == 2` marks the third matrix, whose list of distances has its own
            // positions.
            ASSERT_TRUE(mantel::blockdistances(part.blocks[b], b == 2, 24, {}, {}, c[b]));
            // Standardizing once is enough: reordering the objects only moves the same distances
            // to other pairs, so their mean and spread stay the same through all permutations.
            ASSERT_TRUE(mantel::standardize(c[b], 24));
        }
        // The first matrix permuted as a square.
        TarrayDD first = c[0].square();
        // Matrices 2 and 3 are never permuted, so their correlation is a constant of the whole
        // run. Only r12 and r13 change with the order.
        const double r23 = blocks == 3 ? mantel::matrixcorr(c[1], c[2], 24) : 0;
        // The lambda captures `first` by reference and rebuilds the triangle from it on each call,
        // so it gives the statistic for whatever order the square is in at that moment.
        const auto statistic = [&] {
            const numlib::SymmetricDistances c0 = numlib::SymmetricDistances::upperOf(first, 24);
            const double r12 = mantel::matrixcorr(c0, c[1], 24);
            return blocks == 3 ? mantel::partialcorr(r12, mantel::matrixcorr(c0, c[2], 24), r23) : r12;
        };
        // The observed value has to be taken before the first exchange, since `first` is never set
        // back to its original order.
        const double R = statistic();
        // The same seed is set again before `compute`, so both runs see one stream of numbers. An
        // additional draw in either, or a loop over l in the other direction, would make the
        // counts diverge.
        numlib::setrandomseed(-3);
        std::int64_t count = 0;
        for (int k = 0; k < 500; ++k) {
            for (int l = 24; l >= 2; --l) {
                // For a draw u below 1 this gives j from 1 to l: with l = 24 and u = 0.5,
                // trunc(12) + 1 = 13. When j equals l the exchanges do nothing, but the draw is
                // still used up.
                const int j = static_cast<int>(std::trunc(numlib::randomuniform() * l)) + 1;
                // Rows and then columns are exchanged with the same j and l, which keeps the
                // square symmetric. Exchanging only one of them would break the pairing of
                // distances with objects.
                for (int col = 0; col <= 24; ++col)
                    std::swap(first[j][col], first[l][col]);
                for (int row = 1; row <= 24; ++row)
                    std::swap(first[row][j], first[row][l]);
            }
            count += multivariate::distperm::atleast(statistic(), R);
        }
        numlib::setrandomseed(-3);
        const mantel::Result r = mantel::compute(part, {500});
        ASSERT_TRUE(r.error.empty()) << r.error;
        // Equality is exact on purpose. A sum formed in a different order could shift the last bit
        // and change which permutations count as reaching R.
        EXPECT_EQ(r.R, R);
        EXPECT_EQ(r.p, numlib::montecarlop(count, 500)) << blocks;
    }
}

// Every permutation a uniform order independent of the one before: on seven
// objects the p of 10^5 permutations lies within four standard errors of the
// exact p over all 5040 orders.
TEST(Mantel, PMatchesTheEnumerationOfEveryOrder)
{
    std::ifstream in(testutil::dataPath("multivariate/mantel_exact.csv"));
    ASSERT_TRUE(in) << "mantel_exact.csv";
    std::vector<std::vector<double>> x, y;
    double R = 0, exact = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank lines and lines starting with # are skipped. In the others the first cell tells
        // what follows: x or y for one object's values, r or p for a single expected number.
        if (line.empty() || line[0] == '#')
            continue;
        const auto cells = testutil::splitCsv(line);
        std::vector<double> v;
        for (std::size_t c = 1; c < cells.size(); ++c)
            v.push_back(std::stod(cells[c]));
        // Rows are appended in file order, so the i-th x row and the i-th y row belong to the same
        // object.
        if (cells[0] == "x")
            x.push_back(v);
        else if (cells[0] == "y")
            y.push_back(v);
        else if (cells[0] == "r")
            R = v[0];
        else if (cells[0] == "p")
            exact = v[0];
    }
    ASSERT_EQ(x.size(), 7u);
    ASSERT_EQ(y.size(), 7u);
    const auto matrix = [](const std::vector<std::vector<double>>& rows) {
        const int n = static_cast<int>(rows[0].size());
        // Eight rows hold objects 1 to 7, with row and column 0 spare. The width comes from the
        // first row, so the other rows need at least as many values, and the N given to `block`
        // below must match it: 12 for x and 1 for y.
        TarrayDD m(8, n + 1);
        for (int i = 1; i <= 7; ++i)
            for (int j = 1; j <= n; ++j)
                m[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        return m;
    };
    mantel::Input input;
    input.M = 7;
    input.blocks = {block(matrix(x), 12, numlib::kBrayCurtis), block(matrix(y), 1, numlib::kEuclidean)};
    constexpr int N = 100000;
    numlib::setrandomseed(-11);
    const mantel::Result r = mantel::compute(input, {N});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(nearRel(r.R, R, 1e-9)) << r.R;
    // The tolerance is four binomial standard errors. For an exact p of 0.05 it would be 4 *
    // sqrt(0.05 * 0.95 / 100000), about 0.0028. It holds only if the permutations are independent,
    // as correlated ones would scatter more widely.
    EXPECT_NEAR(r.p, exact, 4 * std::sqrt(exact * (1 - exact) / N)) << r.p;
}

TEST(Mantel, PerfectCorrelationsAndFailures)
{
    // Two identical blocks: r 1, and no permutation reaches it.
    const auto spec = mvt2data::table("vare_cover.csv");
    mantel::Input twice;
    twice.M = 24;
    twice.blocks = {block(mvt2data::matrix(spec, 0, 44), 44, numlib::kBrayCurtis),
                    block(mvt2data::matrix(spec, 0, 44), 44, numlib::kBrayCurtis)};
    const mantel::Result one = mantel::compute(twice, {999});
    ASSERT_TRUE(one.error.empty()) << one.error;
    EXPECT_NEAR(one.R, 1, 1e-12);
    // Chance orders may leave p slightly above its smallest value, so the check is an upper bound
    // and not an exact number.
    EXPECT_LE(one.p, 2.0 / 1000);

    std::vector<double> tri(15);
    std::iota(tri.begin(), tri.end(), 1.0);
    // The values 1 to 15 backwards are 16 minus the originals, a falling straight line, hence a
    // correlation of -1 between the two matrices.
    std::vector<double> reversed(tri.rbegin(), tri.rend());
    mantel::Input same;
    same.M = 6;
    same.blocks = {userblock(6, tri, 25), userblock(6, tri, 25)};

    // A third matrix correlated -1 with the first: the partial correlation is 0.
    std::vector<double> other = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9};
    mantel::Input partial;
    partial.M = 6;
    // The positions 25, 25 and 24 all mean user distances, because the third matrix is looked up
    // in the shorter list.
    partial.blocks = {userblock(6, tri, 25), userblock(6, other, 25), userblock(6, reversed, 24)};
    const mantel::Result zero = mantel::compute(partial, {99});
    ASSERT_TRUE(zero.error.empty()) << zero.error;
    EXPECT_NEAR(zero.r13, -1, 1e-12);
    // With r13 at -1 the denominator sqrt((1 - r13^2)(1 - r23^2)) vanishes. The result has to be
    // exactly 0, even though r13 itself may miss -1 by a rounding error.
    EXPECT_EQ(zero.R, 0);
    // Both signs of a perfect correlation are tried, in the place of r13 and in that of r23, as
    // either one makes the denominator zero.
    for (const auto& [r13, r23] : std::vector<std::pair<double, double>>{{1, 0.5}, {-1, 0.5}, {0.3, -1}, {0.2, 1}})
        EXPECT_EQ(mantel::partialcorr(0.4, r13, r23), 0) << r13 << " " << r23;
    // The numerator is 0.5 - 0.3 * 0.2 = 0.44 and the factors below the root are 1 - 0.09 and 1 -
    // 0.04, giving about 0.471.
    EXPECT_NEAR(mantel::partialcorr(0.5, 0.3, 0.2), (0.5 - 0.06) / std::sqrt(0.91 * 0.96), 1e-15);

    // Equal distances in block 2, and a block without any value.
    mantel::Input flat = same;
    // Fifteen equal distances have no spread, so they cannot be standardized. The message names
    // the matrix by its number, counted from 1.
    flat.blocks[1] = userblock(6, std::vector<double>(15, 2.0), 25);
    EXPECT_EQ(mantel::compute(flat, {9}).error, "Error computing matrix 2");
    mantel::Input empty = same;
    empty.blocks[0].N = 0;
    EXPECT_EQ(mantel::compute(empty, {9}).error, "Error computing matrix 1");
}

TEST(Mantel, BlocksAndChecks)
{
    // The last column holding a value in the rows asked about.
    TarrayDD arr(5, 4);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 3; ++j)
            arr[i][j] = MISSING;
    arr[1][1] = 1;
    arr[2][3] = 2;
    arr[4][2] = 3;
    // Rows 1 to 2 hold values in columns 1 and 3, so 3 is found. Rows 3 to 4 hold one only in
    // column 2, and row 3 alone holds none, which gives 0. The last argument is the number of
    // columns searched.
    EXPECT_EQ(mantel::findN(arr, 1, 2, 3), 3);
    EXPECT_EQ(mantel::findN(arr, 3, 4, 3), 2);
    EXPECT_EQ(mantel::findN(arr, 3, 3, 3), 0);

    // Positions of the two lists: "Geographical distance" at 22 and at 21.
    EXPECT_EQ(mantel::distanceindex(21, false), numlib::kTamura);
    EXPECT_EQ(mantel::distanceindex(22, false), mantel::kGeographical);
    EXPECT_EQ(mantel::distanceindex(23, false), numlib::kMixed);
    EXPECT_EQ(mantel::distanceindex(25, false), numlib::kUserDistance);
    // From the geographical entry on, the second list runs one position behind the first: mixed
    // moves from 23 to 22 and user distance from 25 to 24.
    EXPECT_EQ(mantel::distanceindex(20, true), numlib::kTajimaNei);
    EXPECT_EQ(mantel::distanceindex(21, true), mantel::kGeographical);
    EXPECT_EQ(mantel::distanceindex(22, true), numlib::kMixed);
    EXPECT_EQ(mantel::distanceindex(24, true), numlib::kUserDistance);

    // `n` is the number of rows, `numgroups` the number of group columns and `k` the number of
    // groups. Slot 0 of `labels` is unused.
    struct Case {
        int n, numgroups, k;
        TarrayI labels;
        std::string error;
    };
    // The first case also has groups of unequal size, yet the row count is what gets reported. The
    // four groups of two are equal in size and fail on their number alone. In the first accepted
    // case the groups are interleaved, so equal sizes matter but contiguous rows do not.
    const std::vector<Case> cases = {
        {5, 1, 2, {0, 1, 1, 1, 2, 2}, mantel::kTooFewRows},
        {6, 2, 2, {0, 1, 1, 1, 2, 2, 2}, mantel::kOneGroupColumn},
        {6, 1, 1, {0, 1, 1, 1, 1, 1, 1}, mantel::kTwoOrThreeGroups},
        {8, 1, 4, {0, 1, 1, 2, 2, 3, 3, 4, 4}, mantel::kTwoOrThreeGroups},
        {7, 1, 3, {0, 1, 1, 2, 2, 3, 3, 3}, mantel::kUnequalGroups},
        {6, 1, 2, {0, 1, 1, 2, 2, 1, 2}, ""},
        {6, 1, 3, {0, 1, 1, 2, 2, 3, 3}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mantel::check(c.n, c.numgroups, c.k, c.labels), c.error) << c.n << " " << c.k;
}

// A two-way selection of the first `cols` columns of x with levels a and b.
multivariate::distperm::TwoWayData twoway(const TarrayDD& x, int cols, const TarrayI& a, const TarrayI& b,
                                          int index = numlib::kEuclidean)
{
    multivariate::distperm::TwoWayData in;
    in.data.arr = x;
    // The row count comes from the labels, less the unused slot 0, and not from `x`. Tests can
    // therefore shorten a design by passing fewer labels with the same matrix.
    in.data.n = static_cast<int>(a.size()) - 1;
    in.data.ncols = cols;
    in.data.index = index;
    in.numgroups = 2;
    in.a = a;
    in.b = b;
    // The largest label is taken as the number of levels, which assumes labels running from 1
    // without gaps and at least one row.
    in.na = *std::max_element(a.begin() + 1, a.end());
    in.nb = *std::max_element(b.begin() + 1, b.end());
    in.nameA = "A";
    in.nameB = "B";
    return in;
}

TEST(TwowayAnosim, CrabsAgreeWithVegan)
{
    const auto crabs = mvt2data::table("crabs.csv");
    const auto ref = mvt2data::table("anosim2_r.csv");
    const twa::Input in = twoway(mvt2data::matrix(crabs, 2, 5), 5, mvt2data::labels(mvt2data::column(crabs, 0)),
                                 mvt2data::labels(mvt2data::column(crabs, 1)));
    const twa::Result r = twa::compute(in, {999});
    ASSERT_TRUE(r.error.empty()) << r.error;
    // vegan on dist(): without gaps the index's distances are dist()'s to
    // the last bit, so the same ties.
    for (const auto& row : ref.rows) {
        // In the reference table the first column picks the factor, 1 for A, and the second the
        // level, with 0 for the factor's overall R. Levels count from 1 there but from 0 in the
        // vector.
        const twa::FactorTest& t = row[0] == 1 ? r.A : r.B;
        const double got = row[1] == 0 ? t.R : t.levels[static_cast<std::size_t>(row[1] - 1)].R;
        EXPECT_TRUE(nearRel(got, row[2], 1e-9)) << row[0] << " " << row[1] << ": " << got;
    }
    EXPECT_EQ(r.A.levels.size(), 2u);
    EXPECT_GE(r.A.p, 1.0 / 1000);
    EXPECT_NE(twa::report(r, in).find("<b>Factor A</b><br><b><i>R</i>:</b><ind x=\"150\">0.10309<br>"),
              std::string::npos);
}

TEST(TwowayAnosim, SmallDesignsAndRefusals)
{
    // 2 x 2, two rows per cell: each level holds four rows, nW 2 and nB 4.
    TarrayDD x(9, 2);
    const double v[] = {0, 1, 2, 5, 7, 1.5, 3, 9, 4};
    for (int i = 1; i <= 8; ++i)
        x[i][1] = v[i];
    // Rows 1 to 4 are level 1 of B and carry the A labels 1, 1, 2, 2. Of their six pairs, two
    // share a label and four do not, which are the nW and nB expected below.
    const TarrayI a{0, 1, 1, 2, 2, 1, 1, 2, 2}, b{0, 1, 1, 1, 1, 2, 2, 2, 2};
    const twa::Result r = twa::compute(twoway(x, 1, a, b), {99});
    ASSERT_TRUE(r.error.empty()) << r.error;
    for (const auto* t : {&r.A, &r.B}) {
        ASSERT_EQ(t->levels.size(), 2u);
        for (const auto& level : t->levels)
            EXPECT_EQ((std::vector<int>{level.s, level.nW, level.nB}), (std::vector<int>{4, 2, 4}));
        // A factor's R is the mean over the levels of the other factor, kept from rising above 1
        // by rounding.
        EXPECT_DOUBLE_EQ(t->R, std::min(1.0, (t->levels[0].R + t->levels[1].R) / 2));
    }

    // dune: every Use within the "BF" management plots is different, so no
    // level of Management has two plots of one Use.
    const auto dune = mvt2data::table("dune.csv");
    const auto use = mvt2data::table("dune_use.csv");
    twa::Input duneIn = twoway(mvt2data::matrix(dune, 0, 30), 30, mvt2data::labels(mvt2data::column(dune, 30)),
                               mvt2data::labels(mvt2data::column(use, 0)));
    EXPECT_EQ(twa::compute(duneIn, {99}).error, twa::kInsufficient);

    // One-row levels: factor B's are met first (A is tested within B's levels).
    const TarrayI b3{0, 1, 1, 1, 1, 2, 2, 2, 3};
    // In `b3` row 8 is the only row of level 3. Exchanging the two arguments moves the same defect
    // to factor A and has to change the message with it.
    EXPECT_EQ(twa::compute(twoway(x, 1, a, b3), {9}).error, twa::kOneRowB);
    EXPECT_EQ(twa::compute(twoway(x, 1, b3, a), {9}).error, twa::kOneRowA);
    // A level where all rows share one label of the other factor.
    EXPECT_EQ(
        twa::compute(twoway(x, 1, TarrayI{0, 1, 1, 1, 1, 2, 2, 2, 2}, TarrayI{0, 1, 2, 1, 2, 1, 1, 1, 1}), {9}).error,
        twa::kInsufficient);

    twa::Input oneColumn = twoway(x, 1, a, b);
    oneColumn.numgroups = 1;
    twa::Input missing = twoway(x, 1, a, b);
    // The missing label is put in after `twoway` has derived the level counts, so na and nb still
    // describe the complete design and only the label itself can cause the refusal.
    missing.b[3] = MISSING_LABEL;
    twa::Input oneLevel = twoway(x, 1, TarrayI{0, 1, 1, 1, 1, 1, 1, 1, 1}, b);
    twa::Input twoRows = twoway(x, 1, TarrayI{0, 1, 2}, TarrayI{0, 1, 2});
    for (const auto& [in, error] :
         std::vector<std::pair<twa::Input, std::string>>{{twoRows, twa::kTooFewRows},
                                                         {oneColumn, twa::kTwoColumns},
                                                         {oneLevel, twa::kTwoLevels},
                                                         {missing, "Group column can not contain unknown values"}})
        EXPECT_EQ(twa::check(in), error);
}

TEST(TwowayAnosimNorep, AgreementStatistic)
{
    // Each inner vector holds the ranks of one block. Identical and opposite rankings have to give
    // 1 and -1 exactly.
    EXPECT_EQ(twn::agreement({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}), 1);
    EXPECT_EQ(twn::agreement({{1, 2, 3}, {3, 2, 1}}), -1);
    // 60 levels: 1770 pairs of ranks per column; every coefficient in [-1, 1].
    std::vector<double> ranks(1770);
    std::iota(ranks.begin(), ranks.end(), 1.0);
    std::vector<std::vector<double>> Q;
    numlib::setrandomseed(-3);
    for (int y = 0; y < 4; ++y) {
        // Each pass shuffles the order left by the previous one, and `Q` keeps a copy. The index
        // drawn runs from 0 to i.
        for (std::size_t i = ranks.size() - 1; i > 0; --i)
            std::swap(ranks[i], ranks[static_cast<std::size_t>(numlib::randomuniform() * static_cast<double>(i + 1))]);
        Q.push_back(ranks);
    }
    std::vector<double> reversed(ranks.size());
    // Subtracting from 1771 maps rank 1 to 1770 and back. At this point `ranks` equals the last
    // vector in `Q`, so that pair is the exactly opposite one.
    std::transform(ranks.begin(), ranks.end(), reversed.begin(), [](double q) { return 1771 - q; });
    for (const auto& u : Q)
        for (const auto& w : {Q[0], Q[1], Q[2], Q[3], reversed}) {
            const double rho = twn::agreement({u, w});
            // The bounds carry no tolerance: even with 1770 ranks, rounding must not push a
            // coefficient outside the range.
            EXPECT_GE(rho, -1);
            EXPECT_LE(rho, 1);
        }
    EXPECT_EQ(twn::agreement({ranks, ranks, ranks}), 1);
    EXPECT_NEAR(twn::agreement({ranks, reversed}), -1, 1e-12);

    // A 3 x 3 design whose blocks share one rank pattern.
    TarrayDD x(10, 2);
    TarrayI a{0}, b{0};
    const double level[] = {0, 1, 2, 4};
    for (int y = 1; y <= 3; ++y)
        for (int l = 1; l <= 3; ++l) {
            const int i = (y - 1) * 3 + l;
            // The term 10 * y cancels in differences within a block. The distances between levels
            // 1-2, 1-3 and 2-3 are then y, 3y and 2y, ranked 1, 3, 2 in every block, so the
            // agreement for factor A is exactly 1.
            x[i][1] = level[l] * y + 10 * y;
            a.push_back(l);
            b.push_back(y);
        }
    const twn::Result r = twn::compute(twoway(x, 1, a, b), {99});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.rhoA, 1);
}

TEST(TwowayAnosimNorep, AgreesWithTheTranscription)
{
    const auto t = mvt2data::table("norep_r.csv");
    // The first 20 rows are the data: the two labels, then three values. The last two hold the
    // expected results for factors A and B, with rho in column 2 and p in column 3.
    ASSERT_EQ(t.rows.size(), 22u);
    TarrayDD x(21, 4);
    TarrayI a{0}, b{0};
    for (int i = 1; i <= 20; ++i) {
        const auto& row = t.rows[static_cast<std::size_t>(i - 1)];
        a.push_back(static_cast<int>(row[0]));
        b.push_back(static_cast<int>(row[1]));
        for (int j = 1; j <= 3; ++j)
            x[i][j] = row[static_cast<std::size_t>(j + 1)];
    }
    numlib::setrandomseed(-9);
    const twn::Input in = twoway(x, 3, a, b);
    const twn::Result r = twn::compute(in, {9999});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_NEAR(r.rhoA, t.rows[20][2], 1e-12);
    // At 9999 permutations the standard error of p is at most 0.005, so the tolerance spans four
    // of them.
    EXPECT_NEAR(r.pA, t.rows[20][3], 0.02);
    EXPECT_NEAR(r.rhoB, t.rows[21][2], 1e-12);
    EXPECT_NEAR(r.pB, t.rows[21][3], 0.02);
    EXPECT_TRUE(twn::report(r, in).starts_with(
        "<b>Two-way ANOSIM without replicates</b><br><br><b>Permutation <i>N</i>:</b>"
        "<ind x=\"150\">9999<br><br><b>Factor A</b><br><b><i>R</i>:</b><ind x=\"150\">"));

    // A missing combination replaced by a repeated one, then the refusals.
    TarrayI repeated = a;
    // The number of rows still fits a complete design, so this case can be refused only by looking
    // at the combinations themselves. The next one drops the last row instead.
    repeated[2] = 1;
    const std::vector<std::pair<twn::Input, std::string>> cases = {
        {twoway(x, 3, repeated, b), twn::kOneRowEach},
        {twoway(x, 3, TarrayI(a.begin(), a.end() - 1), TarrayI(b.begin(), b.end() - 1)), twn::kOneRowEach},
        {twoway(x, 3, TarrayI{0, 1, 2, 1, 2}, TarrayI{0, 1, 1, 2, 2}), twn::kThreeLevels},
        {twoway(x, 3, TarrayI{0, 1, 2}, TarrayI{0, 1, 2}), twn::kTooFewRows},
    };
    for (const auto& [in, error] : cases)
        EXPECT_EQ(twn::check(in), error);
}

// For every index whose distances depend on the two rows alone, the ranks of a
// block reordered by a permutation equal the ranks computed anew from the
// permuted rows, bit for bit.
TEST(TwowayAnosimNorep, ReorderedRanksEqualRecomputedOnes)
{
    constexpr int L = 8, cols = 24;
    numlib::setrandomseed(-21);
    // Sequences 1..4 mutated from one ancestor (usable by every index), and a
    // symmetric user matrix in the first L columns.
    TarrayDD seq(L + 1, cols + 1), user(L + 1, L + 1);
    for (int j = 1; j <= cols; ++j)
        seq[1][j] = 1 + std::trunc(numlib::randomuniform() * 4);
    for (int i = 2; i <= L; ++i)
        for (int j = 1; j <= cols; ++j)
            seq[i][j] = numlib::randomuniform() < 0.2 ? 1 + std::trunc(numlib::randomuniform() * 4) : seq[1][j];
    for (int i = 1; i <= L; ++i)
        for (int j = 1; j < i; ++j)
            user[i][j] = user[j][i] = std::trunc(numlib::randomuniform() * 6);
    std::vector<std::int32_t> rows(L);
    std::iota(rows.begin(), rows.end(), 1);
    int tested = 0;
    for (int index = 0; index < static_cast<int>(numlib::kDistanceNames.size()); ++index) {
        if (!twn::reorderable(index))
            continue;
        multivariate::distperm::Data data;
        // For the user-supplied indexes the data are the square matrix itself, so its L columns
        // stand for the same objects as its rows.
        const bool isUser = index == numlib::kUserSimilarity || index == numlib::kUserDistance;
        data.arr = isUser ? user : seq;
        data.n = L;
        data.ncols = isUser ? L : cols;
        data.index = index;
        std::vector<double> once;
        if (!twn::rankedtriangle(data, rows, once))
            continue; // an index the sequences do not suit
        TarrayDD square(L + 1, L + 1);
        std::size_t e = 0;
        // The unpacking has to follow the order in which the triangle is filled, row by row below
        // the diagonal. Both halves are set because a permutation can ask for a pair in either
        // order.
        for (int i = 2; i <= L; ++i)
            for (int j = 1; j < i; ++j)
                square[i][j] = square[j][i] = once[e++];
        TarrayI pi(L + 1), inverse(L + 1);
        // `pi` starts as the identity, with slot 0 unused, and each shuffle continues from the
        // order before it.
        std::iota(pi.begin(), pi.end(), 0);
        std::vector<double> reordered, recomputed;
        bool same = true;
        // The loop ends at the first difference, so an index that fails is reported once, by name,
        // after the loop.
        for (int k = 0; k < 1000 && same; ++k) {
            multivariate::distperm::fisheryates(pi, L);
            twn::reorderedtriangle(square, pi, L, inverse, reordered);
            ASSERT_TRUE(twn::rankedtriangle(data, twn::positionrows(rows, pi), recomputed));
            same = std::memcmp(reordered.data(), recomputed.data(), reordered.size() * sizeof(double)) == 0;
        }
        EXPECT_TRUE(same) << numlib::kDistanceNames[static_cast<std::size_t>(index)];
        ++tested;
    }
    // Indexes that cannot be reordered or computed are skipped above. This lower bound keeps the
    // test from passing when nearly all of them are.
    EXPECT_GE(tested, 18);
}

indval::Input indvalInput(const TarrayDD& x, int N, const TarrayI& labels)
{
    indval::Input in;
    in.x = x;
    in.n = static_cast<int>(labels.size()) - 1;
    in.N = N;
    in.labels = labels;
    // Missing labels are left out of the maximum, so their special value cannot become the number
    // of groups. As in `twoway`, the row count follows the labels and not the matrix.
    for (std::size_t i = 1; i < labels.size(); ++i)
        if (labels[i] != MISSING_LABEL)
            in.g = std::max(in.g, labels[i]);
    return in;
}

TEST(Indval, DuneByManagementAgreesWithLabdsv)
{
    const auto dune = mvt2data::table("dune.csv");
    const auto ref = mvt2data::table("indval_dune_r.csv");
    ASSERT_EQ(ref.rows.size(), 30u);
    numlib::setrandomseed(-1);
    const indval::Result r =
        indval::compute(indvalInput(mvt2data::matrix(dune, 0, 30), 30, mvt2data::labels(mvt2data::column(dune, 30))));
    ASSERT_TRUE(r.error.empty()) << r.error;
    for (int j = 1; j <= 30; ++j)
        for (int k = 1; k <= 4; ++k) {
            // `IV` is indexed by group and then species, from 1, whereas the reference has a row
            // per species and a column per group. The absolute comparison covers reference values
            // of 0, for which a relative tolerance leaves no room.
            EXPECT_TRUE(
                nearRel(r.IV[k][j], ref.rows[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(k - 1)], 1e-9) ||
                std::abs(r.IV[k][j] - ref.rows[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(k - 1)]) <
                    1e-12)
                << dune.columns[static_cast<std::size_t>(j - 1)] << " " << k;
            EXPECT_GE(r.p[k][j], 1.0 / 10000);
            EXPECT_LE(r.p[k][j], 1.0);
        }
    EXPECT_NEAR(r.IV[2][1], 38.5675, 1e-4);  // Achimill, BF
    EXPECT_NEAR(r.IV[3][22], 72.4528, 1e-4); // Rumeacet, HF
    // The factor is species times groups, 30 * 4 = 120. Thus 0.01 becomes 1.2 and is cut to 1,
    // while 0.0001 becomes 0.012.
    EXPECT_EQ(indval::bonferroni(0.01, 30, 4), 1);
    EXPECT_NEAR(indval::bonferroni(0.0001, 30, 4), 0.012, 1e-15);
}

TEST(Indval, OneGroupSpeciesAbsentSpeciesAndRefusals)
{
    // Species 1 only in every row of group 2, species 2 nowhere.
    TarrayDD x(7, 4);
    const TarrayI labels{0, 1, 1, 2, 2, 3, 3};
    for (int i = 1; i <= 6; ++i) {
        // Only rows 3 and 4 get a value. All of the species' abundance lies in group 2 (A = 1) and
        // it occurs in each of that group's rows (B = 1), so the indicator value is 100 * 1 * 1.
        x[i][1] = labels[static_cast<std::size_t>(i)] == 2 ? 3 : 0;
        x[i][3] = i;
    }
    const indval::Result r = indval::compute(indvalInput(x, 3, labels), {999});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ((std::vector<double>{r.IV[1][1], r.IV[2][1], r.IV[3][1]}), (std::vector<double>{0, 100, 0}));
    EXPECT_EQ(r.A[2][1], 1);
    EXPECT_EQ(r.B[2][1], 1);
    // A species with no abundance anywhere would need 0 / 0 for A, so its results are NaN for
    // every group and not 0.
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(std::isnan(r.IV[k][2]) && std::isnan(r.p[k][2]) && std::isnan(r.A[k][2]));
    // NaN has to survive the correction. A cap written as std::min(1.0, p) would return 1 here,
    // since comparisons with NaN are false.
    EXPECT_TRUE(std::isnan(indval::bonferroni(r.p[1][2], 3, 3)));

    TarrayDD gap = x;
    gap[4][3] = MISSING;
    TarrayI unlabelled = labels;
    unlabelled[5] = MISSING_LABEL;
    // Each input breaks a different rule: five rows in two groups, six rows in a single group, a
    // missing label, and a missing value in the data.
    const std::vector<std::pair<indval::Input, std::string>> cases = {
        {indvalInput(x, 3, TarrayI{0, 1, 1, 2, 2, 2}), indval::kTooFewRows},
        {indvalInput(x, 3, TarrayI{0, 1, 1, 1, 1, 1, 1}), base::kTwoGroupsRequired},
        {indvalInput(x, 3, unlabelled), "Group column can not contain unknown values"},
        {indvalInput(gap, 3, labels), base::kMissingNotSupported},
    };
    for (const auto& [in, error] : cases)
        EXPECT_EQ(indval::check(in), error);
}

} // namespace mvt2_test
