// Weighted averaging against a hand transcription in R, with "Tol. weighted"
// off and on; the deshrinking identity, invariance to scaling a sample, the
// mended zero tolerance and the refusals.

#include "calibdata.h"

#include "common/tolerance.h"
#include "multivariate/calibration.h"
#include "multivariate/wa.h"
#include "numlib/descstat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace wa_test {

namespace wa = multivariate::wa;

// Rows 1 to 18 of the sheet are modern samples and rows 19 to 24 downcore. Column 1 holds the
// observed value and the taxa start at column 2, so taxon k sits in column k + 1.
wa::Input inputOf(const mvtest::CalibSheet& s)
{
    return mvtest::inputOf<wa::Input>(s);
}

TEST(WaTest, EqualsHandTranscription)
{
    // Keyed by tolerance weighting (0 or 1), table kind and 1-based index. A key absent from the
    // reference file makes ref.at throw, so a gap there cannot pass unnoticed.
    std::map<std::tuple<int, int, int>, double> ref;
    for (const auto& r : testutil::readRefTable(testutil::dataPath("multivariate/wa_vare_r.csv")).rows)
        ref[{int(r[0]), int(r[1]), int(r[2])}] = r[3];
    const wa::Input in = inputOf(mvtest::calibVarespec());
    for (int tol = 0; tol <= 1; ++tol) {
        wa::Options o;
        o.tolWeighted = tol == 1;
        const wa::Result r = wa::compute(in, o);
        // Stops the test on an error, before the result tables are indexed.
        ASSERT_EQ(r.error, "");
        testutil::WorstRow worst("weighted averaging, tol " + std::to_string(tol), 1e-12);
        // The kind numbers must match the second column of the reference file. Kinds 6 and 7 are
        // the two scalars below, stored under index 1.
        const struct {
            int kind;
            const TarrayE* v;
            int n;
        } tables[] = {{1, &r.uhat, 44}, {2, &r.that, 44}, {3, &r.xhat, 18}, {4, &r.xpal, 6}, {5, &r.crossval, 18}};
        for (const auto& t : tables)
            for (int i = 1; i <= t.n; ++i)
                worst.addRel(std::to_string(t.kind) + "/" + std::to_string(i), (*t.v)[static_cast<std::size_t>(i)],
                             ref.at({tol, t.kind, i}), 1e-9);
        worst.addRel("RMSE", r.rmse, ref.at({tol, 6, 1}));
        worst.addRel("RMSEP", r.rmsep, ref.at({tol, 7, 1}));
        EXPECT_TRUE(worst.check());
        // The deshrunk modern estimates have the observed mean and spread.
        TarrayE xh(r.xhat.begin(), r.xhat.end()), x(r.x.begin(), r.x.end());
        // Deshrinking rescales the estimates linearly to the mean and standard deviation of the
        // observed values, so both must agree almost to rounding, without using the R reference.
        EXPECT_TRUE(testutil::nearRel(numlib::meanvec(xh), numlib::meanvec(x), 1e-13));
        EXPECT_TRUE(testutil::nearRel(numlib::stdevvec(xh), numlib::stdevvec(x), 1e-13));
    }
}

TEST(WaTest, CasesAndRefusals)
{
    const mvtest::CalibSheet base = mvtest::calibVarespec();
    wa::Options o;
    const wa::Result plain = wa::compute(inputOf(base), o);
    // Scaling a downcore sample's abundances changes nothing.
    mvtest::CalibSheet scaled = base;
    // Starts at column 2 to leave the observed value in column 1 alone. The factor multiplies both
    // the weighted sum and the total, so it cancels. Sheet row 20 is downcore sample 20 - 18 = 2,
    // hence xpal[2].
    for (int k = 2; k <= scaled.cols; ++k)
        scaled.arr[20][k] *= 7.5;
    EXPECT_TRUE(testutil::nearRel(wa::compute(inputOf(scaled), o).xpal[2], plain.xpal[2], 1e-13));

    // A taxon in a single modern sample: finite estimates with "Tol. weighted".
    mvtest::CalibSheet single = base;
    // Clears column 2 everywhere but in row 1, so leaving out sample 1 in cross-validation leaves
    // this taxon without any abundance.
    for (int i = 2; i <= 24; ++i)
        single.arr[i][2] = 0;
    const wa::Result s = wa::compute(inputOf(single), o);
    ASSERT_EQ(s.error, "");
    // With one occurrence the optimum equals that sample's own value, so the spread around it is
    // exactly 0. Used as a divisor it would give infinite or NaN estimates.
    EXPECT_EQ(s.that[1], 0.0);
    for (int i = 1; i <= 18; ++i) {
        EXPECT_TRUE(std::isfinite(s.xhat[static_cast<std::size_t>(i)]));
        EXPECT_TRUE(std::isfinite(s.crossval[static_cast<std::size_t>(i)]));
    }
    // An all-zero downcore row has no estimate.
    mvtest::CalibSheet empty = base;
    for (int k = 2; k <= empty.cols; ++k)
        empty.arr[22][k] = 0;
    // Row 22 is downcore sample 4. Its weights sum to zero, so the expected answer is NaN and not
    // a number that looks like an estimate.
    EXPECT_TRUE(std::isnan(wa::compute(inputOf(empty), o).xpal[4]));

    // The refusals, and the warning case that goes on.
    struct Case {
        const char* name;
        void (*edit)(mvtest::CalibSheet&);
        std::string error;
    };
    // Modern rows are the unbroken run from row 1. Clearing the value in row 1 therefore gives no
    // modern rows, although rows 2 to 18 still have theirs, while a value in row 22 comes after
    // the gap at rows 19 to 21.
    const Case cases[] = {
        {"no modern row", [](mvtest::CalibSheet& c) { c.arr[1][1] = MISSING; }, multivariate::calibration::kNoModern},
        {"modern after downcore", [](mvtest::CalibSheet& c) { c.arr[22][1] = 5; },
         multivariate::calibration::kNotContiguous},
        {"zero-sum modern row",
         [](mvtest::CalibSheet& c) {
             // The name lists are 0-based and the sheet is 1-based, so row 3 is reported as
             // rownames[2].
             for (int k = 2; k <= c.cols; ++k)
                 c.arr[3][k] = 0;
         },
         "Row " + base.rownames[2] + " has zero total"},
        {"zero-total taxon",
         [](mvtest::CalibSheet& c) {
             // Only the 18 modern rows are cleared, as a taxon needs a modern total to get an
             // optimum, whatever its downcore counts. Column 5 is reported as colnames[4].
             for (int i = 1; i <= 18; ++i)
                 c.arr[i][5] = 0;
         },
         "Column " + base.colnames[4] + " has zero total"},
        {"missing cell", [](mvtest::CalibSheet& c) { c.arr[4][7] = MISSING; }, wa::kMissing},
    };
    for (const Case& c : cases) {
        // Each case edits its own copy, so one case's damage cannot trigger the error expected of
        // the next.
        mvtest::CalibSheet t = base;
        c.edit(t);
        EXPECT_EQ(wa::compute(inputOf(t), o).error, c.error) << c.name;
    }
    // Cutting the row count to 18 drops the downcore block. This sets a flag and leaves the error
    // empty, and the cross-validated error is still computed.
    wa::Input modernOnly = inputOf(base);
    modernOnly.numrows = 18;
    const wa::Result m = wa::compute(modernOnly, o);
    EXPECT_EQ(m.error, "");
    EXPECT_TRUE(m.noDowncore);
    EXPECT_TRUE(std::isfinite(m.rmsep));
}

} // namespace wa_test
