// Correspondence analysis and detrended correspondence analysis against
// MASS::corresp, vegan::cca and vegan::decorana (tests/reference/multivariate_ca.R),
// with the refusals, the relay plot's layout and the engine's edge cases.

#include "common/tolerance.h"
#include "pcoadata.h"

#include "multivariate/correspond.h"
#include "multivariate/detrend.h"
#include "numlib/descstat.h"
#include "numlib/reportwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace correspond_test {

namespace ca = multivariate::correspond;
namespace dca = multivariate::detrend;

// ca_r.csv as (case, kind, i, j) -> value.
double ref(int kase, int kind, int i, int j = 0)
{
    // The table is read once, on the first call, and kept for the whole run. The key is made of
    // four whole numbers, and j defaults to 0, so ref(1, 1, 2) looks for the row that starts 1, 1,
    // 2, 0.
    static const auto values = [] {
        std::map<std::tuple<int, int, int, int>, double> m;
        for (const auto& r : mvtest::table("ca_r.csv").rows)
            m[{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]), static_cast<int>(r[3])}] = r[4];
        return m;
    }();
    const auto it = values.find({kase, kind, i, j});
    // A key that isn't in the table fails the test and prints itself, and the 0.0 returned next
    // lets the caller's loop go on without reading past the end of the map.
    EXPECT_TRUE(it != values.end()) << kase << " " << kind << " " << i << " " << j;
    return it == values.end() ? 0.0 : it->second;
}

// Turns an M by N table into N by M. Both arrays count from 1 and leave index 0 unused, hence the
// sizes N + 1 and M + 1.
TarrayDD transposed(const TarrayDD& a, int M, int N)
{
    TarrayDD t(N + 1, M + 1);
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j)
            t[j][i] = a[i][j];
    return t;
}

// Needs at least one row, and every row as long as the first, since N comes from rows[0] alone and
// the loop reads N cells from each.
TarrayDD fromRows(const std::vector<std::vector<double>>& rows)
{
    const int M = static_cast<int>(rows.size()), N = static_cast<int>(rows[0].size());
    TarrayDD a(M + 1, N + 1);
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j)
            a[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return a;
}

// The table goes through prepared first, which fills the gaps, so tests that use this helper may
// hand over cells that are MISSING.
ca::Result runCa(const TarrayDD& a, int M, int N)
{
    return ca::compute({ca::prepared(a, M, N), M, N});
}

// 20 sites by 30 species. The limit of 30 matters because the file goes on after the species:
// correspondemo reads its group code from the column that follows.
TarrayDD dune()
{
    return mvtest::matrixOf(mvtest::table("dune.csv"), 30);
}

TEST(CorrespondenceAnalysis, CaithEigenvaluesAndScoresInBothScalings)
{
    const TarrayDD caith = mvtest::matrixOf(mvtest::table("caith.csv"), 5);
    const ca::Result r = runCa(caith, 4, 5);
    ASSERT_TRUE(r.error.empty()) << r.error;
    // it is the smaller side of the table, min(4, 5) = 4. One axis of a correspondence analysis is
    // trivial and carries no inertia, so one fewer is listed.
    ASSERT_EQ(r.it, 4);
    EXPECT_EQ(r.listed, 3);
    const char* percent[] = {"86.556", "13.07", "0.37338"};
    const char* cumulative[] = {"86.556", "99.627", "100"};
    double running = 0;
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(testutil::nearRel(ca::eigenvalue(r, k), ref(1, 1, k), 1e-10)) << k;
        const double share = 100 * ca::eigenvalue(r, k) / r.total;
        // The running sum adds the unrounded shares. Adding the printed 86.556 and 13.07 would
        // give 99.626, while the expected text is 99.627.
        running += share;
        EXPECT_EQ(numlib::num(share, 5), percent[k - 1]);
        EXPECT_EQ(numlib::num(running, 5), cumulative[k - 1]);
    }
    // Standard coordinates equal corresp's scores; principal ones are those
    // times the singular value.
    for (int k = 1; k <= 3; ++k) {
        const double cor = ref(1, 4, k);
        for (int i = 1; i <= 4; ++i) {
            // Each scaling leaves one side in standard coordinates and multiplies the other by the
            // singular value: ColumnPrincipal keeps the rows standard, RowPrincipal the columns.
            // The comparison is signed, so an axis that came out mirrored would fail here,
            // although it would be an equally valid solution.
            EXPECT_NEAR(ca::rowscore(r, i, k, ca::Scaling::ColumnPrincipal), ref(1, 2, i, k), 1e-10) << i << k;
            EXPECT_NEAR(ca::rowscore(r, i, k, ca::Scaling::RowPrincipal), cor * ref(1, 2, i, k), 1e-10) << i << k;
        }
        for (int j = 1; j <= 5; ++j) {
            EXPECT_NEAR(ca::colscore(r, j, k, ca::Scaling::RowPrincipal), ref(1, 3, j, k), 1e-10) << j << k;
            EXPECT_NEAR(ca::colscore(r, j, k, ca::Scaling::ColumnPrincipal), cor * ref(1, 3, j, k), 1e-10) << j << k;
        }
    }
}

TEST(CorrespondenceAnalysis, DuneBothWaysRoundEqualsCca)
{
    const TarrayDD d = dune();
    // The smaller side is 20 both ways round, so both runs must give 20 and 19 below, while the
    // reference values come from separate cases, 2 for the table as it is and 3 for the transposed
    // one.
    for (const bool transpose : {false, true}) {
        const int M = transpose ? 30 : 20, N = transpose ? 20 : 30;
        const ca::Result r = runCa(transpose ? transposed(d, 20, 30) : d, M, N);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(r.it, 20);
        EXPECT_EQ(r.listed, 19);
        const int kase = transpose ? 3 : 2;
        EXPECT_TRUE(testutil::nearRel(r.total, ref(kase, 5, 1), 1e-10));
        for (int k = 1; k <= 19; ++k)
            EXPECT_TRUE(testutil::nearRel(ca::eigenvalue(r, k), ref(kase, 1, k), 1e-9)) << k;
        // The first axis's share to two decimals, the same 25.34 that the window test reads from
        // the summary grid.
        EXPECT_NEAR(100 * ca::eigenvalue(r, 1) / r.total, 25.34, 5e-3);
    }
}

TEST(CorrespondenceAnalysis, ThreeByThreeGivesTwoAxesAndRefusalsComeInOrder)
{
    const ca::Result r = runCa(fromRows({{5, 1, 2}, {1, 6, 3}, {2, 2, 7}}), 3, 3);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.listed, 2);
    // Two axes are all that a 3 by 3 table can have beyond the trivial one, so together they must
    // account for the whole inertia.
    EXPECT_NEAR(100 * (ca::eigenvalue(r, 1) + ca::eigenvalue(r, 2)) / r.total, 100, 1e-12);

    struct Case {
        std::vector<std::vector<double>> rows;
        ca::Stage stage;
        const char* text;
    };
    const double gap = MISSING;
    const Case cases[] = {
        // A negative cell is refused before the sum is looked at.
        {{{1, -1, 0}, {0, 0, 0}, {0, 0, 0}}, ca::Stage::BeforeShow, ca::kNegative},
        {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, ca::Stage::BeforeShow, ca::kAllZero},
        {{{1, 2, 3}, {0, 0, 0}, {0, 0, 4}}, ca::Stage::BeforeShow, ca::kZeroRows},
        {{{1, 0, 3}, {2, 0, 1}, {1, 0, 4}}, ca::Stage::AfterShow, ca::kZeroColumns},
        // A column without any present value counts as zeros.
        {{{1, gap, 3}, {2, gap, 1}, {1, gap, 4}}, ca::Stage::AfterShow, ca::kZeroColumns},
    };
    for (const Case& c : cases) {
        // prepared must come before check: the last case has a column of gaps, which is refused as
        // a zero column only once the gaps have been filled.
        const TarrayDD a = ca::prepared(fromRows(c.rows), 3, 3);
        const ca::Check check = ca::check(a, 3, 3);
        EXPECT_EQ(check.stage, c.stage) << c.text;
        EXPECT_EQ(check.error, c.text);
        // compute is called without regard to what check said and must refuse with the same text
        // by itself.
        const ca::Result failed = ca::compute({a, 3, 3});
        // Makes sure that the match on the next line isn't one between two empty texts.
        EXPECT_FALSE(failed.error.empty());
        EXPECT_EQ(failed.error, c.text);
    }
    // Proportional rows: no inertia at all.
    const ca::Result flat = runCa(fromRows({{1, 2, 3}, {2, 4, 6}, {3, 6, 9}}), 3, 3);
    // Each cell equals row sum times column sum over the total, e.g. 12 * 12 / 36 = 4 in the
    // middle. With no deviation from independence there is nothing to decompose, which shows only
    // in the computation.
    EXPECT_FALSE(flat.error.empty());
    EXPECT_EQ(flat.error, ca::kInertiaZero);
    // A missing cell takes its column's mean.
    const ca::Result filled = runCa(fromRows({{5, 1, 2}, {1, gap, 3}, {2, 2, 7}}), 3, 3);
    // The present cells of column 2 are 1 and 2, so the gap must count as 1.5.
    const ca::Result mean = runCa(fromRows({{5, 1, 2}, {1, 1.5, 3}, {2, 2, 7}}), 3, 3);
    EXPECT_DOUBLE_EQ(ca::eigenvalue(filled, 1), ca::eigenvalue(mean, 1));
}

TEST(CorrespondenceAnalysis, RelayLayoutIgnoresTheScalingAndMapsRowsOntoOneToHundred)
{
    const ca::Result r = runCa(dune(), 20, 30);
    ASSERT_TRUE(r.error.empty()) << r.error;
    // The two flags after the scaling are inversion and logarithm, in that order, as the calls
    // further down show.
    const ca::Relay row = ca::relay(r, {ca::Scaling::RowPrincipal, false, false});
    const ca::Relay col = ca::relay(r, {ca::Scaling::ColumnPrincipal, false, false});
    for (int i = 1; i <= 20; ++i)
        EXPECT_NEAR(row.sampscore[static_cast<std::size_t>(i)], col.sampscore[static_cast<std::size_t>(i)], 1e-9);
    EXPECT_EQ(row.indx, col.indx);
    // Finds the row with the smallest axis-1 score independently of relay, to know which row must
    // land on the end of the 1 to 100 range.
    int lowest = 1;
    for (int i = 1; i <= 20; ++i)
        if (r.F[i][1] < r.F[lowest][1])
            lowest = i;
    EXPECT_DOUBLE_EQ(row.sampscore[static_cast<std::size_t>(lowest)], 1);
    // Columns in ascending order of their axis-1 score.
    for (int p = 2; p <= 30; ++p)
        EXPECT_LE(r.G[static_cast<int>(row.indx[static_cast<std::size_t>(p - 1)])][1],
                  r.G[static_cast<int>(row.indx[static_cast<std::size_t>(p)])][1]);
    const ca::Relay inverted = ca::relay(r, {ca::Scaling::RowPrincipal, true, false});
    const ca::Relay logged = ca::relay(r, {ca::Scaling::RowPrincipal, true, true});
    // Inversion swaps the ends, so the row that had 1 now has 100. The logarithm is taken after
    // that and to base 10, which turns 100 into 2 and the range 1 to 100 into 0 to 2.
    EXPECT_DOUBLE_EQ(inverted.sampscore[static_cast<std::size_t>(lowest)], 100);
    EXPECT_DOUBLE_EQ(logged.sampscore[static_cast<std::size_t>(lowest)], 2);
    for (int i = 1; i <= 20; ++i) {
        const double s = logged.sampscore[static_cast<std::size_t>(i)];
        EXPECT_TRUE(s >= 0 && s <= 2) << s;
    }

    // The plot: one baseline per column, each column's longest bar 0.75 wide.
    graph::grcontext g;
    // One label for each of dune's 30 columns; their text plays no part in the checks.
    const StringList names(30, "x");
    ca::addrelay(g, r, names, {ca::Scaling::RowPrincipal, false, true});
    EXPECT_EQ(g.M, 30);
    EXPECT_EQ(g.xlabelstringlist.size(), 30u);
    EXPECT_EQ(g.ylabeltext, "Log relay");
    EXPECT_DOUBLE_EQ(g.yscaleend, 2.1);
    int baselines = 0;
    std::map<int, double> longest;
    for (const graph::grobject& o : g.grobjects) {
        if (o.otyp != graph::otype::Line)
            continue;
        // Tag 1 tells the baselines from the bars, as both are lines. A baseline ends at 2, the
        // top of the logarithmic range, and the axis end of 2.1 leaves a little room above it.
        if (o.tag == 1) {
            ++baselines;
            EXPECT_DOUBLE_EQ(o.y2, 2);
        } else {
            // Bars reach to the left, so x2 is the left end and x1 - x2 the length. Adding 0.3
            // before rounding brings a bar back to its column: a left end at 4.45 gives 4.75 and
            // so column 5.
            const int p = static_cast<int>(std::lround(o.x2 + 0.3));
            longest[p] = std::max(longest[p], o.x1 - o.x2);
        }
    }
    EXPECT_EQ(baselines, 30);
    // Stops here if a column had no bar, because the loop below visits just the columns found and
    // would pass over an absent one.
    ASSERT_EQ(longest.size(), 30u);
    for (const auto& [p, w] : longest)
        EXPECT_NEAR(w, 0.75, 1e-12) << p;

    // A plot of 30 columns needs 50 * 30 + 100 = 1600, and the larger of this and the given width
    // is used: 1600 over 400, then 2000 over 1600. With 1000 columns the need is 50100, which the
    // cap cuts down.
    EXPECT_EQ(ca::relaywidth(400, 30), 1600);
    EXPECT_EQ(ca::relaywidth(2000, 30), 2000);
    EXPECT_EQ(ca::relaywidth(400, 1000), ca::kMaxRelayWidth);
}

// decorana's integer scores of a case within 1 of ours, per row and column.
void expectScores(const dca::Result& r, int kase, int rows, int cols)
{
    // Scores are compared on three axes, kind 6 for the rows and kind 7 for the columns. The
    // callers check the eigenvalues themselves, and those on four axes.
    for (int k = 1; k <= 3; ++k) {
        for (int i = 1; i <= rows; ++i)
            EXPECT_NEAR(r.rowscores[i][k], ref(kase, 6, i, k), 1.0) << "site " << i << " axis " << k;
        for (int j = 1; j <= cols; ++j)
            EXPECT_NEAR(r.colscores[j][k], ref(kase, 7, j, k), 1.0) << "species " << j << " axis " << k;
    }
}

TEST(DetrendedCorrespondence, DuneAndVarespecEqualDecorana)
{
    const TarrayDD d = dune();
    struct Case {
        int kase;
        bool detrending;
        int segments;
    };
    // Cases 10 to 12 are detrended with a middle, the lowest and the highest segment count; case
    // 13 is the run without detrending.
    for (const Case c : {Case{10, true, 26}, Case{11, true, 10}, Case{12, true, 46}, Case{13, false, 26}}) {
        const dca::Result r = dca::compute({d, 20, 30}, {c.detrending, c.segments});
        ASSERT_TRUE(r.error.empty());
        EXPECT_EQ(r.warning, "");
        for (int k = 1; k <= 4; ++k)
            EXPECT_NEAR(r.eig[k], ref(c.kase, 1, k), 1e-5) << c.kase << " axis " << k;
        expectScores(r, c.kase, 20, 30);
    }
    // Scores come out as whole numbers, so these two can be compared exactly. The window test
    // finds the same 117 in the first cell of its row scores.
    EXPECT_EQ(dca::compute({d, 20, 30}, {}).rowscores[1][1], 117);
    EXPECT_EQ(dca::compute({d, 20, 30}, {}).colscores[2][2], 168);
    // Without detrending the eigenvalues are those of correspondence analysis.
    const dca::Result plain = dca::compute({d, 20, 30}, {false, 26});
    // Case 2 is the reference that the correspondence analysis test uses for dune, which ties the
    // two engines to the same values.
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(plain.eig[k], ref(2, 1, k), 1e-5) << k;
    // The segment count is clamped to 10 .. 46.
    const dca::Result five = dca::compute({d, 20, 30}, {true, 5}), ten = dca::compute({d, 20, 30}, {true, 10});
    const dca::Result many = dca::compute({d, 20, 30}, {true, 99}), most = dca::compute({d, 20, 30}, {true, 46});
    for (int k = 1; k <= 4; ++k) {
        // 5 becomes 10 and 99 becomes 46 before anything is computed, so the pairs are the same
        // run and must agree to the last bit.
        EXPECT_EQ(five.eig[k], ten.eig[k]);
        EXPECT_EQ(many.eig[k], most.eig[k]);
    }
    // Four cells are added to the 26 segments. Two of them lie ahead of the first segment, which
    // is why CUTUP numbers it 3 in the flat axis check further down.
    EXPECT_EQ(dca::segmentsplus4(26), 30);

    const TarrayDD v = mvtest::matrixOf(mvtest::table("vare_cover.csv"), 44);
    const dca::Result vr = dca::compute({v, 24, 44}, {});
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(vr.eig[k], ref(14, 1, k), 1e-5) << k;
    expectScores(vr, 14, 24, 44);
}

TEST(DetrendedCorrespondence, RowsAndColumnsWithoutPositiveValuesDropOut)
{
    const TarrayDD d = dune();
    const dca::Result base = dca::compute({d, 20, 30}, {});
    // Row 6 of zeros and negatives and a column 31 of the same between dune's own.
    TarrayDD wider(22, 32);
    for (int i = 1; i <= 21; ++i)
        for (int j = 1; j <= 31; ++j) {
            // Rows after the inserted one are shifted by one: row 7 of wider is dune's row 6, and
            // row 21 its row 20.
            const int from = i < 6 ? i : i - 1;
            // The inserted cells alternate between -1 and 0 by the parity of i + j. The test for
            // row 6 and column 31 comes first, so d is never read at column 31, which it doesn't
            // have.
            wider[i][j] = i == 6 || j == 31 ? (i + j) % 2 == 0 ? -1.0 : 0.0 : d[from][j];
        }
    const dca::Result r = dca::compute({wider, 21, 31}, {});
    ASSERT_TRUE(r.error.empty());
    // Compared exactly, because dropped rows and columns must leave no trace in the arithmetic,
    // not even a different rounding.
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(r.eig[k], base.eig[k]);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(r.rowscores[6][k], MISSING);
        EXPECT_EQ(r.colscores[31][k], MISSING);
        // Row 6 keeps its place in the result with MISSING, so the scores of dune's rows 6 to 20
        // are found one row further down.
        for (int i = 1; i <= 20; ++i)
            EXPECT_EQ(r.rowscores[i < 6 ? i : i + 1][k], base.rowscores[i][k]);
        for (int j = 1; j <= 30; ++j)
            EXPECT_EQ(r.colscores[j][k], base.colscores[j][k]);
    }
}

TEST(DetrendedCorrespondence, MissingCellsTakeTheirColumnMeanAsInAFilledTable)
{
    // Dune with gaps (column 5 wholly missing) against the same table with
    // each gap filled beforehand by its column's mean (0 for column 5): the
    // same results bit for bit.
    TarrayDD gappy = dune();
    // The remainder test spreads gaps over the table, one in every eleven columns of each row: row
    // 2 has one in column 10, as 14 + 30 = 44.
    for (int i = 1; i <= 20; ++i)
        for (int j = 1; j <= 30; ++j)
            if (j == 5 || (i * 7 + j * 3) % 11 == 0)
                gappy[i][j] = MISSING;
    TarrayDD filled = gappy;
    numlib::fillmissingmean(filled);
    // A column without any present value has no mean and is still MISSING after the fill, so the
    // zeros for column 5 are put in by hand.
    for (int i = 1; i <= 20; ++i)
        for (int j = 1; j <= 30; ++j)
            if (filled[i][j] == MISSING)
                filled[i][j] = 0;
    for (const bool detrending : {true, false}) {
        const dca::Result a = dca::compute({gappy, 20, 30}, {detrending, 26});
        const dca::Result b = dca::compute({filled, 20, 30}, {detrending, 26});
        ASSERT_TRUE(a.error.empty());
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(a.eig[k], b.eig[k]) << k;
        for (int k = 1; k <= 3; ++k) {
            for (int i = 1; i <= 20; ++i)
                EXPECT_EQ(a.rowscores[i][k], b.rowscores[i][k]) << i << " " << k;
            for (int j = 1; j <= 30; ++j)
                EXPECT_EQ(a.colscores[j][k], b.colscores[j][k]) << j << " " << k;
        }
        // Filled with zeros, column 5 has no positive value and drops out, so it has no score
        // although the analysis succeeds.
        EXPECT_EQ(a.colscores[5][1], MISSING);
    }
}

TEST(DetrendedCorrespondence, CapacityFailuresAndFlatAxes)
{
    // Exactly 1,000,000 positive values are taken; one more is refused.
    TarrayDD full(1001, 1002);
    for (int m = 1; m <= 1000; ++m)
        for (int j = 1; j <= 1000; ++j)
            full[m][j] = 1;
    std::int32_t MM = 0, N = 0, err = 0;
    TarrayI IDAT, IX4, IEND, INFLAG;
    TarrayE QIDAT;
    dca::QUIKIN(full, 1000, 1000, dca::kMaxEntries, MM, N, IDAT, QIDAT, IX4, IEND, INFLAG, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(MM, 1000);
    EXPECT_EQ(N, 1000);
    // IEND holds the running end of each row's entries, so its last element is the number of
    // entries stored.
    EXPECT_EQ(IEND[1000], 1000000);
    // The extra value lies in column 1001. QUIKIN takes the number of columns before the number of
    // rows, the reverse of the order in compute's braces.
    full[1][1001] = 2;
    dca::QUIKIN(full, 1001, 1000, dca::kMaxEntries, MM, N, IDAT, QIDAT, IX4, IEND, INFLAG, err);
    EXPECT_EQ(err, 1);
    TarrayDD over(1002, 1001);
    for (int i = 1; i <= 1000; ++i)
        for (int j = 1; j <= 1000; ++j)
            over[i][j] = 1;
    // One positive cell in an extra row makes 1,000,001 entries, and compute must turn QUIKIN's
    // error code into its text.
    over[1001][1] = 1;
    const dca::Result refused = dca::compute({over, 1001, 1000}, {});
    EXPECT_FALSE(refused.error.empty());
    EXPECT_EQ(refused.error, dca::kNoSpace);

    // Nothing positive: axis 1 fails and every score is missing.
    TarrayDD empty(5, 3);
    empty[2][1] = -3;
    const dca::Result none = dca::compute({empty, 4, 2}, {});
    // A failed axis is reported as a warning, not an error, and the eigenvalues are NaN from the
    // failed axis to the last.
    EXPECT_TRUE(none.error.empty());
    EXPECT_EQ(none.warning, "Eigenanalysis failed for axis 1");
    EXPECT_TRUE(std::isnan(none.eig[1]) && std::isnan(none.eig[4]));

    // Identical samples: no spread on any axis, no crash.
    TarrayDD same(6, 4);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j)
            same[i][j] = j;
    for (const bool detrending : {true, false}) {
        const dca::Result flat = dca::compute({same, 5, 3}, {detrending, 26});
        ASSERT_TRUE(flat.error.empty());
        // The loop ends at the first NaN, which marks a failed axis. The axes before it must have
        // finite eigenvalues, so an infinite one fails.
        for (int k = 1; k <= 4 && !std::isnan(flat.eig[k]); ++k)
            EXPECT_TRUE(std::isfinite(flat.eig[k])) << k;
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(flat.rowscores[i][1], flat.rowscores[1][1]);
    }

    // A flat axis puts every sample in the first segment.
    TarrayE X = {0, 2, 2, 2};
    TarrayI IX(4, 0);
    dca::CUTUP(X, IX, 3, 30);
    EXPECT_EQ(IX, (TarrayI{0, 3, 3, 3}));
    TarrayE Y = {0, 1, 2}, ZN(101, 0.0), ZV(101, 0.0), AIDOT = {0, 1, 1, 1};
    // The sparse form of three samples with one entry each: sample i has its entries from ix4[i]
    // to iend[i] in idat, here species 1, 2 and 1, all with the value 1 in q.
    const TarrayI ix4 = {0, 1, 2, 3}, iend = {0, 1, 2, 3}, idat = {0, 1, 2, 1};
    const TarrayE q = {0, 1, 1, 1};
    dca::SEGMNT(X, Y, ZN, ZV, 3, 10, 2, AIDOT, ix4, iend, idat, q);
    EXPECT_GT(ZV[1], 0);
    // Segments without samples get -1e-20 instead of 0, so they count as non-positive, the
    // condition under which SMOOTH keeps going.
    for (int k = 2; k <= 10; ++k)
        EXPECT_EQ(ZV[static_cast<std::size_t>(k)], -1e-20);
}

TEST(DetrendedCorrespondence, SmoothStopsAfterThreeCleanPasses)
{
    // All positive: three passes of 1/4 1/2 1/4.
    TarrayE z = {0, 4, 0.5, 1, 8}, expect = z;
    for (int pass = 0; pass < 3; ++pass) {
        // Works from a copy, because each new value needs its neighbours' old ones. The first pass
        // turns 4, 0.5, 1, 8 into 3.125, 1.5, 2.625, 6.25, and the sum stays 13.5.
        const TarrayE o = expect;
        expect[1] = 0.75 * o[1] + 0.25 * o[2];
        for (int k = 2; k <= 3; ++k)
            expect[static_cast<std::size_t>(k)] =
                0.5 * (o[static_cast<std::size_t>(k)] +
                       0.5 * (o[static_cast<std::size_t>(k - 1)] + o[static_cast<std::size_t>(k + 1)]));
        // An end cell has one neighbour and takes the missing quarter from itself, hence 0.75.
        expect[4] = 0.25 * o[3] + 0.75 * o[4];
    }
    dca::SMOOTH(z, 4);
    for (int k = 1; k <= 4; ++k)
        EXPECT_DOUBLE_EQ(z[static_cast<std::size_t>(k)], expect[static_cast<std::size_t>(k)]);
    // A vector that stays non-positive smooths 50 times (to the same value).
    TarrayE neg = {0, -1, -1, -1};
    // The weights 0.25, 0.5 and 0.75 are exact in binary, so equal values stay equal and can be
    // compared exactly. Since no pass ever becomes positive here, only the limit on passes ends
    // the loop.
    dca::SMOOTH(neg, 3);
    EXPECT_EQ(neg, (TarrayE{0, -1, -1, -1}));
}

} // namespace correspond_test
