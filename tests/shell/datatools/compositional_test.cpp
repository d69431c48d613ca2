// The log-ratio transforms: the worked rows, zero replacement and its
// refusal, the checks of the selection, and the USArrests rows against
// scikit-bio.

#include "common/tolerance.h"
#include "datatoolsheet.h"

#include "shell/datatools/compositional.h"

#include <gtest/gtest.h>

using compositional::Transform;
using datatooltest::byCell;
using datatooltest::SheetFixture;

namespace {

// The texts written for one row of values.
std::vector<std::string> row(const std::vector<double>& values, Transform t, double zeroval = 0.01)
{
    // Sends one row through the same chain the tool uses: fill the sheet, read the selection,
    // check it, compute. haszero carries what check found into compute, so the check has to run
    // first.
    SheetFixture f;
    // Each value gets a data column of its own in row 1, which makes the selection a single row
    // with as many parts as there are values.
    for (std::size_t j = 0; j < values.size(); ++j)
        f.values(static_cast<int>(j) + 1, {values[j]});
    f.select(1, static_cast<int>(values.size()), 1);
    numlib::TmyarrayP arr;
    EXPECT_TRUE(f.doc.getarray(arr, false));
    bool haszero = false;
    EXPECT_EQ(compositional::check(*arr, haszero), "");
    const compositional::Result r = compositional::compute(*arr, haszero, zeroval, t);
    EXPECT_EQ(r.error, "");
    std::vector<std::string> out;
    // Only the texts are kept, so comparing them with an expected list relies on byCell giving the
    // cells of this one row in column order.
    for (const auto& [cell, text] : byCell(r.cells))
        out.push_back(text);
    return out;
}

} // namespace

TEST(Compositional, WorkedRows)
{
    struct Case {
        std::vector<double> values;
        Transform t;
        std::vector<std::string> want;
    };
    // ALR takes logs against the last part: 1, 2, 4 gives ln(1/4), ln(2/4) and a written 0. CLR
    // divides by the geometric mean: for 1, 4 it is 2, giving ln(1/2) and ln(4/2). ILR of 1, 2, 4
    // gives ln(2)/sqrt(2) = 0.490129 and sqrt(2/3) ln(4/sqrt(2)) = 0.848928, then a 0 to fill the
    // last column. The row with 1e-40 has a ratio below the normal range of a float, so it needs
    // double precision throughout.
    const std::vector<Case> cases = {
        {{1, 2, 4}, Transform::ALR, {"-1.38629", "-0.693147", "0"}},
        {{1, 4}, Transform::CLR, {"-0.693147", "0.693147"}},
        {{1, 2, 4}, Transform::ILR, {"0.490129", "0.848928", "0"}},
        // 0, 1, 1 becomes 0.01, 0.995, 0.995 first.
        {{0, 1, 1}, Transform::ALR, {"-4.60016", "0", "0"}},
        {{1e-5, 1, 1e5}, Transform::CLR, {"-11.5129", "0", "11.5129"}},
        {{1e-40, 1}, Transform::ALR, {"-92.1034", "0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(row(c.values, c.t), c.want) << c.values[0] << " " << static_cast<int>(c.t);
}

TEST(Compositional, ZeroReplacement)
{
    // Index 0 is the unused slot of a one-based array; the parts are 0, 1, 1 with sum 2. The zero
    // becomes 0.01 and the others are scaled by 1 - 0.01/2 = 0.995, which keeps the sum at 2.
    TarrayE y = {0, 0, 1, 1};
    ASSERT_TRUE(compositional::replacezeros(y, 3, 0.01));
    EXPECT_EQ(y[1], 0.01);
    EXPECT_DOUBLE_EQ(y[2], 0.995);
    EXPECT_DOUBLE_EQ(y[3], 0.995);
    // The 0 here sits in the unused slot, not among the two parts, so it must not count as a zero
    // to replace.
    TarrayE untouched = {0, 2, 3};
    ASSERT_TRUE(compositional::replacezeros(untouched, 2, 0.01));
    EXPECT_EQ(untouched, (TarrayE{0, 2, 3}));
    // A threshold of half the row sum or more leaves no room for the other parts.
    TarrayE tight = {0, 0, 0.1, 0.1};
    // The parts 0, 0.1, 0.1 sum to 0.2. Putting 0.2 in place of the zero would use up the whole
    // sum and scale the others to 0, which has no logarithm.
    EXPECT_FALSE(compositional::replacezeros(tight, 3, 0.2));

    // The same row through the sheet, with a second row of 5, 5, 5 that needs no replacement. One
    // row that cannot be replaced refuses the whole block: the error is set and no cells come
    // back, not even for the good row.
    SheetFixture f;
    f.values(1, {0.0, 5.0});
    f.values(2, {0.1, 5.0});
    f.values(3, {0.1, 5.0});
    f.select(1, 3, 2);
    numlib::TmyarrayP arr;
    ASSERT_TRUE(f.doc.getarray(arr, false));
    bool haszero = false;
    // A zero is not an error to check; it only raises the flag that compute is then given.
    EXPECT_EQ(compositional::check(*arr, haszero), "");
    EXPECT_TRUE(haszero);
    const auto r = compositional::compute(*arr, haszero, 0.2, Transform::CLR);
    EXPECT_EQ(r.error, compositional::kThresholdTooLarge);
    EXPECT_TRUE(r.cells.empty());
}

TEST(Compositional, SelectionChecksInRowOrder)
{
    struct Case {
        std::vector<std::string> a, b;
        std::string want;
    };
    // a and b are columns, so the first case reads as the rows 0, -1 and 1, 2. The scan goes along
    // a row before going down: in the second case the missing value in column 1 of row 2 is met
    // before the -3 beside it and decides the message.
    const std::vector<Case> cases = {
        {{"0", "1"}, {"-1", "2"}, compositional::kNegative}, // a zero, then a negative in the row
        {{"1", "?"}, {"2", "-3"}, compositional::kMissing},  // the missing value comes first
        {{"1", "2"}, {"3", ""}, compositional::kMissing},    // an empty cell is missing
        {{"1", "2"}, {"3", "4"}, ""},
    };
    for (const Case& c : cases) {
        SheetFixture f;
        f.column(1, c.a);
        f.column(2, c.b);
        f.select(1, 2, 2);
        numlib::TmyarrayP arr;
        ASSERT_TRUE(f.doc.getarray(arr, false));
        bool haszero = false;
        EXPECT_EQ(compositional::check(*arr, haszero), c.want) << c.a[0] << c.b[0];
    }
}

TEST(Compositional, USArrestsMatchScikitBio)
{
    const auto data = testutil::readRefTable(testutil::dataPath("shell/usarrests.csv"));
    const auto ref = testutil::readRefTable(testutil::dataPath("shell/usarrests_logratio.csv"));
    // The two tables are read by the same row index below, so a difference in length has to stop
    // the test here.
    ASSERT_EQ(data.rows.size(), ref.rows.size());
    const int D = 4;
    // The tolerances differ because the values are compared twice: straight from the transform in
    // double precision, and as written text. Rounding to six significant digits alone can shift a
    // value by up to 5e-6 of its size.
    testutil::WorstRow values("log-ratio values", 1e-12);
    testutil::WorstRow written("written to 6 digits", 5e-6);
    for (Transform t : {Transform::ALR, Transform::CLR, Transform::ILR}) {
        const char* prefix = t == Transform::ALR ? "alr" : t == Transform::CLR ? "clr" : "ilr";
        // CLR gives one value for each part; ALR and ILR give one fewer, so the reference is read
        // for only three columns there.
        const int parts = t == Transform::CLR ? D : D - 1;
        SheetFixture f;
        for (int j = 0; j < D; ++j) {
            std::vector<double> col;
            for (const auto& r : data.rows)
                col.push_back(r[static_cast<std::size_t>(j)]);
            f.values(j + 1, col);
        }
        const int n = static_cast<int>(data.rows.size());
        f.select(1, D, n);
        numlib::TmyarrayP arr;
        ASSERT_TRUE(f.doc.getarray(arr, false));
        const auto cells = byCell(compositional::compute(*arr, false, 0.01, t).cells);
        // Both arrays are one-based with slot 0 unused, hence D + 1, while the reference tables
        // are zero-based, hence the i - 1 and j - 1.
        TarrayE y(D + 1), z(D + 1);
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= D; ++j)
                y[static_cast<std::size_t>(j)] =
                    data.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
            // Calling the row transform directly gives the unrounded numbers; the cells computed
            // above hold the same results after formatting.
            compositional::transformrow(y, D, t, z);
            for (int j = 1; j <= parts; ++j) {
                const double want = ref.rows[static_cast<std::size_t>(i - 1)]
                                            [static_cast<std::size_t>(ref.col(prefix + std::to_string(j)))];
                const std::string where =
                    std::string(prefix) + " row " + std::to_string(i) + " part " + std::to_string(j);
                values.addRel(where, z[static_cast<std::size_t>(j)], want, 1e-3);
                written.addRel(where, std::stod(cells.at({j, i})), want, 1e-3);
            }
            if (t != Transform::CLR) {
                // The selection is D columns wide but the transform gives D - 1 values, so the
                // last column is overwritten with a plain 0 rather than keeping its old data.
                EXPECT_EQ(cells.at({D, i}), "0");
            }
        }
    }
    EXPECT_TRUE(values.check());
    EXPECT_TRUE(written.check());
}
