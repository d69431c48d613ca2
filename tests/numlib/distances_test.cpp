/*
 * Checks the distance routines against reference tables, against plain reimplementations that must
 * agree exactly, and against small matrices worked by hand. Data and results are 1-based matrices,
 * and a routine sizes its result itself, so one matrix can serve several calls in a row. Failures
 * set an error flag that is not cleared again, so a single check can cover a series of calls.
 * Messages are caught by a recording sink for as long as its scope object lives. The randomised
 * index depends on the seed set just before it runs, so seeding and drawing must keep their order.
 */
#include "numlib/distances.h"

#include "base/messages.h"
#include "common/tolerance.h"
#include "distancefixtures.h"
#include "numlib/linalg.h"
#include "numlib/numcore.h"
#include "numlib/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace numlib;
using numlibtest::columnsOf;
using numlibtest::loadMatrix;
using numlibtest::rowsOf;
using testutil::dataPath;
using testutil::readRefTable;

// The marker is an ordinary number compared with ==, which keeps both the literal rows and the
// tests for gaps short.
constexpr double M = MISSING;

using Plain = std::function<void(const TarrayDD&, TarrayDD&, int, int)>;

// Compares both triangles of d with the reference column `name` (pairs
// i >= j). Errors are relative, values below `floor` times the column's
// largest |value| taken relative to that: rounding leaves a few units of
// 1e-16 on cells that are 0 (diagonals) or differences of nearly equal sums.
void compareWithReference(const std::string& file, const std::string& name, const TarrayDD& d, double tol,
                          double floor = 0.1)
{
    // The table holds each pair once, with i >= j, so every row is used for two cells of d, (i, j)
    // and its mirror image.
    const auto t = readRefTable(dataPath("numlib/" + file));
    const int ci = t.col("i"), cj = t.col("j"), cv = t.col(name);
    ASSERT_GE(cv, 0) << name;
    // The scale has to be known before the first comparison. With floor 0.1 and a largest value of
    // 50, a reference of 2 is judged against 5, not against 2.
    double top = 0.0;
    for (const auto& row : t.rows)
        top = std::max(top, std::fabs(row[static_cast<std::size_t>(cv)]));
    testutil::WorstRow worst(file + " " + name, tol);
    for (const auto& row : t.rows) {
        const int i = static_cast<int>(row[static_cast<std::size_t>(ci)]);
        const int j = static_cast<int>(row[static_cast<std::size_t>(cj)]);
        const double ref = row[static_cast<std::size_t>(cv)];
        const std::string where = "(" + std::to_string(i) + ", " + std::to_string(j) + ")";
        worst.addRel(where, d[i][j], ref, floor * top);
        worst.addRel(where + "'", d[j][i], ref, floor * top);
    }
    // The verdict is taken once, after the cells of the whole table have been entered.
    EXPECT_TRUE(worst.check());
}

TEST(Distances, AirqualityMatchesR)
{
    int n, m;
    const TarrayDD x = loadMatrix("distances_data_airquality.csv", n, m);
    ASSERT_EQ(n, 153);
    // The sink must be in place before the first call, because the test ends by requiring that
    // nothing was reported.
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    TarrayDD d;
    int err = 0;
    euclideandist(x, d, n, m, err);
    EXPECT_EQ(err, 0);
    compareWithReference("distances_airquality_r.csv", "euclidean", d, 1e-12);
    manhattandist(x, d, n, m, err);
    EXPECT_EQ(err, 0);
    compareWithReference("distances_airquality_r.csv", "manhattan", d, 1e-12);
    // The last argument is the silent switch; false lets a message through to the sink.
    gowerdist(x, d, n, m, err, false);
    EXPECT_EQ(err, 0);
    compareWithReference("distances_airquality_r.csv", "gower", d, 1e-12);
    // 1 - r of nearly collinear rows loses the digits r shares with 1 in
    // any implementation: compared relative to the scale of r.
    correlationdist(x, d, n, m);
    // A floor of 1.0 judges each cell against the largest distance in the column.
    compareWithReference("distances_airquality_r.csv", "correlation", d, 1e-12, 1.0);
    EXPECT_TRUE(sink.messages.empty());
}

// The Euclidean, Manhattan and Bray-Curtis cells one pair at a time over the
// columns both rows hold, in column order: the values the fast forms on
// complete rows must give bit for bit.
TarrayDD plainPairs(const TarrayDD& x, int n, int m, int index)
{
    // index selects the formula: 0 Euclidean, 1 Manhattan, 2 Bray-Curtis.
    TarrayDD d(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            double s = 0.0, den = 0.0;
            int k = 0;
            for (int c = 1; c <= m; ++c) {
                // A column missing in either row adds nothing to the sums and is not counted in k.
                if (x[i][c] == M || x[j][c] == M)
                    continue;
                ++k;
                const double e = x[i][c] - x[j][c];
                s += index == 0 ? e * e : std::fabs(e);
                den += x[i][c] + x[j][c];
            }
            const double dm = m;
            // With gaps, the sum over k common columns is scaled up to m columns. Euclidean leaves
            // out the scaling on complete rows because m * s / m need not round back to s.
            // Bray-Curtis is a ratio and needs no scaling; two rows whose sums cancel to 0 are at
            // distance 0, and the ratio is held to at most 1.
            d[i][j] = index == 0   ? (k == m ? std::sqrt(s) : std::sqrt(dm * s / k))
                      : index == 1 ? dm * s / k
                                   : (den == 0.0 ? 0.0 : std::min(s / den, 1.0));
        }
    return d;
}

TEST(Distances, FastFormsGiveThePairByPairValues)
{
    // Each load overwrites n and m, so the loop below takes the size from each matrix instead.
    int n = 0, m = 0;
    std::vector<std::pair<std::string, TarrayDD>> sets;
    sets.emplace_back("bci", loadMatrix("distances_data_bci.csv", n, m));
    sets.emplace_back("airquality", loadMatrix("distances_data_airquality.csv", n, m));
    sets.emplace_back("iris", loadMatrix("distances_data_iris.csv", n, m));
    // 45 rows (not a whole number of panels), a missing value in rows 10 and 30.
    TarrayDD mixed(46, 8);
    // A fixed seed makes the generated matrix the same on every run.
    setrandomseed(-5);
    // The values are multiples of 0.25, which doubles hold exactly.
    for (int i = 1; i <= 45; ++i)
        for (int j = 1; j <= 7; ++j)
            mixed[i][j] = std::floor(randomuniform() * 50.0) / 4.0;
    // The gaps leave complete and incomplete rows side by side, so the fast and the general
    // computation have to work together within one matrix.
    mixed[10][3] = M;
    mixed[30][7] = M;
    sets.emplace_back("mixed", mixed);
    for (const auto& [name, x] : sets) {
        // Both lengths include the unused index 0.
        const int rows = static_cast<int>(x.length()) - 1, cols = static_cast<int>(x.rowlength()) - 1;
        TarrayDD d;
        int err = 0;
        euclideandist(x, d, rows, cols, err);
        EXPECT_EQ(err, 0);
        EXPECT_TRUE(d == plainPairs(x, rows, cols, 0)) << name << " Euclidean";
        // The same rows made one at a time without the matrix.
        const EuclideanRows byRow(x, rows, cols);
        // The buffer is indexed like a matrix row, so it needs one more element than there are
        // rows; element 0 is left out of the comparison.
        std::vector<double> row(static_cast<std::size_t>(rows) + 1);
        for (int i = 1; i <= rows; ++i) {
            // A true result means that row i shares at least one column with each row of the data.
            ASSERT_TRUE(byRow.row(i, row.data())) << name;
            EXPECT_TRUE(std::equal(row.begin() + 1, row.end(), d.row(i) + 1)) << name << " Euclidean row " << i;
        }
        // d is reused, so the row comparison above has to come before this call overwrites the
        // Euclidean cells.
        manhattandist(x, d, rows, cols, err);
        EXPECT_TRUE(d == plainPairs(x, rows, cols, 1)) << name << " Manhattan";
        braycurtisdist(x, d, rows, cols);
        EXPECT_TRUE(d == plainPairs(x, rows, cols, 2)) << name << " Bray-Curtis";
    }
}

TEST(Distances, EuclideanRowsFailWithoutCommonColumns)
{
    // Row 1 shares column 2 with row 2 and column 1 with row 3, but rows 2 and 3 have no column in
    // common. Row 1 can therefore be completed and the other two cannot.
    const TarrayDD x = rowsOf({{1, 2}, {M, 5}, {4, M}});
    const EuclideanRows byRow(x, 3, 2);
    double row[4] = {};
    EXPECT_TRUE(byRow.row(1, row));
    // Only column 2 is common: (2 - 5)^2 = 9, scaled by 2 columns over 1.
    EXPECT_EQ(row[2], std::sqrt(2.0 * 9.0 / 1.0));
    EXPECT_FALSE(byRow.row(2, row));
    EXPECT_FALSE(byRow.row(3, row));
}

TEST(Distances, GowerRangeOfLargeValues)
{
    // Columns entirely above 1e10 or below -1e10 (the same data in other
    // units): each column's range is still its own max - min.
    int n, m;
    const TarrayDD x = loadMatrix("distances_data_gower_large.csv", n, m);
    ASSERT_EQ(n, 12);
    TarrayDD d;
    int err = 0;
    // A search for the minimum that started from 1e10 would never come down to a column lying
    // wholly above it, and the range would be wrong.
    gowerdist(x, d, n, m, err, false);
    EXPECT_EQ(err, 0);
    compareWithReference("distances_gower_large_r.csv", "gower", d, 1e-12);
}

TEST(Distances, IrisMatchesR)
{
    int n, m;
    const TarrayDD all = loadMatrix("distances_data_iris.csv", n, m);
    // Only the first four columns take part.
    const TarrayDD x = columnsOf(all, n, 1, 4);
    // loadMatrix set m to the full number of columns, so it has to be brought down to the width of
    // x.
    m = 4;
    TarrayDD d;
    int err = 0;
    euclideandist(x, d, n, m, err);
    compareWithReference("distances_iris_r.csv", "euclidean", d, 1e-12);
    manhattandist(x, d, n, m, err);
    compareWithReference("distances_iris_r.csv", "manhattan", d, 1e-12);
    cosinedist(x, d, n, m);
    compareWithReference("distances_iris_r.csv", "cosine", d, 1e-12);
    rhodist(x, d, n, m);
    compareWithReference("distances_iris_r.csv", "rho", d, 1e-12);
    mahalanobisdist(x, d, n, m, err);
    compareWithReference("distances_iris_r.csv", "mahalanobis", d, 1e-12);
    // The flag is not cleared by later calls, so one check at the end covers the three routines
    // that received it.
    EXPECT_EQ(err, 0);
}

TEST(Distances, DuneMatchesVegan)
{
    int n, m;
    const TarrayDD x = loadMatrix("distances_data_dune.csv", n, m);
    ASSERT_EQ(n, 20);
    // These indices have no error flag and share one signature, so plain function pointers are
    // enough. Each name is also the column of the reference table.
    const struct {
        const char* name;
        void (*routine)(const TarrayDD&, TarrayDD&, int, int);
    } cases[] = {{"braycurtis", braycurtisdist<TarrayDD>},
                 {"chord", chorddist<TarrayDD>},
                 {"morisita", morisitadist},
                 {"jaccard", jaccarddist<TarrayDD>},
                 {"dice", dicedist<TarrayDD>},
                 {"kulczynski", kulczynskidist<TarrayDD>},
                 {"ochiai", ochiaidist<TarrayDD>},
                 {"simpson", simpsondist<TarrayDD>},
                 {"horn", horndist<TarrayDD>}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TarrayDD d;
        c.routine(x, d, n, m);
        compareWithReference("distances_dune_r.csv", c.name, d, 1e-12);
    }
}

TEST(Distances, HornOnBciMatchesItsFormula)
{
    int n, m;
    const TarrayDD x = loadMatrix("distances_data_bci.csv", n, m);
    // The width is checked first, so that a data file that has changed fails here and not as a
    // puzzling numerical difference.
    ASSERT_EQ(m, 225);
    TarrayDD d;
    horndist(x, d, n, m);
    compareWithReference("distances_bci_r.csv", "horn", d, 1e-12);
}

TEST(Distances, SequencesMatchApeAndFormulas)
{
    int n, m;
    const TarrayDD x = loadMatrix("distances_data_woodmouse.csv", n, m);
    ASSERT_EQ(m, 965);
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    TarrayDD d;
    int err = 0;
    // Silent mode is off in all these calls, so any complaint about the sequences would end up in
    // the sink and fail the last check.
    hammingdist(x, d, n, m, err, false);
    compareWithReference("distances_woodmouse_r.csv", "hamming", d, 1e-12);
    jukescantordist(x, d, n, m, err, false);
    compareWithReference("distances_woodmouse_r.csv", "jukescantor", d, 1e-12);
    kimuradist(x, d, n, m, err, false);
    compareWithReference("distances_woodmouse_r.csv", "kimura", d, 1e-12);
    tajimaneidist(x, d, n, m, err, false);
    compareWithReference("distances_woodmouse_r.csv", "tajimanei", d, 1e-12);
    tamuradist(x, d, n, m, err, false);
    compareWithReference("distances_woodmouse_r.csv", "tamura", d, 1e-12);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(sink.messages.empty());
}

TEST(Distances, TajimaNeiSquaresThePairFrequencies)
{
    // Unequal base frequencies and missing cells: the squared pair frequencies
    // of the published formula move every distance well beyond the tolerance.
    int n, m;
    const TarrayDD x = loadMatrix("distances_data_simulated_dna.csv", n, m);
    ASSERT_EQ(n, 12);
    TarrayDD d;
    int err = 0;
    tajimaneidist(x, d, n, m, err, false);
    EXPECT_EQ(err, 0);
    // The tolerance is wider here than for the other sequence distances, 1e-10 against 1e-12.
    compareWithReference("distances_simulated_dna_r.csv", "tajimanei", d, 1e-10);
}

TEST(Distances, GeodesicMatchesVincentyWithinAMillimetre)
{
    int n, m;
    const TarrayDD x = loadMatrix("distances_data_quakes.csv", n, m);
    TarrayDD d;
    int err = 0;
    geodist(x, d, n, m, err);
    EXPECT_EQ(err, 0);
    const auto t = readRefTable(dataPath("numlib/distances_quakes_r.csv"));
    // The error is absolute, in metres, so the limit 1e-3 is one millimetre whatever the length of
    // the distance.
    testutil::WorstRow worst("geodist (metres)", 1e-3);
    for (const auto& row : t.rows) {
        const int i = static_cast<int>(row[0]), j = static_cast<int>(row[1]);
        // The first two columns of the table are the pair and the third is its distance; both
        // triangles are checked.
        worst.addAbs(std::to_string(i) + "," + std::to_string(j), d[i][j], row[2]);
        worst.addAbs(std::to_string(j) + "," + std::to_string(i), d[j][i], row[2]);
    }
    EXPECT_TRUE(worst.check());
}

TEST(Distances, GeodesicFailuresHoldMissingAndGoOn)
{
    // A missing coordinate, and a nearly antipodal pair whose iteration
    // does not settle: both leave MISSING, set the flag without a message,
    // and the other cells are filled.
    const TarrayDD x = rowsOf({{0.0, 0.0}, {0.5, 179.7}, {M, 10.0}, {10.0, 10.0}});
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    TarrayDD d;
    int err = 0;
    geodist(x, d, 4, 2, err);
    EXPECT_EQ(err, 1);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(d[1][2], MISSING);
    EXPECT_EQ(d[2][1], MISSING);
    // The point with a missing coordinate loses its whole row and column, its own diagonal cell
    // included.
    for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(d[3][j], MISSING);
        EXPECT_EQ(d[j][3], MISSING);
    }
    EXPECT_EQ(d[1][1], 0.0);
    EXPECT_EQ(d[4][4], 0.0);
    // The points (0, 0) and (10, 10) lie roughly 1570 km apart, so a result in kilometres would
    // fail here.
    EXPECT_GT(d[1][4], 1.5e6);
    // The two directions may differ by rounding, but by no more than a micrometre.
    EXPECT_NEAR(d[4][1], d[1][4], 1e-6);
}

TEST(Distances, MahalanobisFailsOnCollinearColumns)
{
    int n, m;
    const TarrayDD all = loadMatrix("distances_data_iris.csv", n, m);
    // The fifth column is replaced below by a linear combination of columns 1, 2 and 4. The
    // covariance matrix is then singular and cannot be inverted.
    TarrayDD x = columnsOf(all, n, 1, 5);
    for (int i = 1; i <= n; ++i)
        x[i][5] = x[i][1] + 2.0 * x[i][2] - x[i][4];
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    TarrayDD d;
    int err = 0;
    mahalanobisdist(x, d, n, 5, err);
    EXPECT_EQ(err, 1);
    // Exactly one message is expected, not one for each pair of rows.
    EXPECT_EQ(sink.texts(), std::vector<std::string>{kGaussIllConditioned});
}

// The diagonal of every index on rows that exercise its special cases:
// an ordinary row, an all-zero row and a row of fractional counts.
TEST(Distances, DiagonalValues)
{
    const TarrayDD x = rowsOf({{1, 2, 3, 0}, {0, 0, 0, 0}, {0.5, 1.5, 2, 0}, {2, 1, 1, 3}});
    const int n = 4, m = 4;
    // Plain gives the routines one call shape; lambdas wrap those that need an error flag or a
    // silent switch. Each list holds the expected diagonal for rows 1 to 4. Several indices put
    // the all-zero row at distance 1 from itself, and the Horn value of the fractional row is
    // below 0, so that index is not held to 0 or more.
    const struct {
        const char* name;
        Plain routine;
        std::vector<double> diagonal;
    } cases[] = {
        {"Euclidean",
         [](auto& a, auto& d, int n, int m) {
             // The flag is dropped because only the diagonal is examined here.
             int e = 0;
             euclideandist(a, d, n, m, e);
         },
         {0, 0, 0, 0}},
        {"Gower",
         [](auto& a, auto& d, int n, int m) {
             // No recording sink is installed in this test, so the routines that have a silent
             // switch are run with it on.
             int e = 0;
             gowerdist(a, d, n, m, e, true);
         },
         {0, 0, 0, 0}},
        {"Chord", chorddist<TarrayDD>, {0, 1, 0, 0}},
        {"Manhattan",
         [](auto& a, auto& d, int n, int m) {
             int e = 0;
             manhattandist(a, d, n, m, e);
         },
         {0, 0, 0, 0}},
        {"Bray-Curtis", braycurtisdist<TarrayDD>, {0, 0, 0, 0}},
        {"Cosine", cosinedist<TarrayDD>, {0, 1, 0, 0}},
        {"Morisita", morisitadist, {0, 1, 0, 0}},
        {"Horn", horndist<TarrayDD>, {0, 1, 1.0 - 4.0 / 3.0, 0}},
        {"Correlation", correlationdist<TarrayDD>, {0, 0, 0, 0}},
        // A constant row has no ranks to correlate: rs 0.
        {"Rho", rhodist, {0, 1, 0, 0}},
        {"Dice", dicedist<TarrayDD>, {0, 1, 0, 0}},
        {"Jaccard", jaccarddist<TarrayDD>, {0, 1, 0, 0}},
        {"Ochiai", ochiaidist<TarrayDD>, {0, 1, 0, 0}},
        {"Kulczynski", kulczynskidist<TarrayDD>, {0, 1, 0, 0}},
        {"Simpson", simpsondist<TarrayDD>, {0, 1, 0, 0}},
        {"Raup-Crick", raupcrickdist, {0, 0, 0, 0}},
        {"Hamming",
         [](auto& a, auto& d, int n, int m) {
             int e = 0;
             hammingdist(a, d, n, m, e, true);
         },
         {0, 0, 0, 0}},
        {"Kimura",
         [](auto& a, auto& d, int n, int m) {
             int e = 0;
             kimuradist(a, d, n, m, e, true);
         },
         {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        TarrayDD d;
        c.routine(x, d, n, m);
        // The size is asserted before the cells are read, because the loop would otherwise run
        // outside a result that is too small.
        ASSERT_EQ(d.length(), n + 1) << c.name;
        for (int i = 1; i <= n; ++i)
            EXPECT_NEAR(d[i][i], c.diagonal[static_cast<std::size_t>(i - 1)], 1e-14) << c.name << " row " << i;
    }
    // Sequence indices on valid codes; Tajima-Nei and Tamura set 0 whatever.
    const TarrayDD s = rowsOf({{1, 2, 3, 4, 1, 2, 3, 4}, {1, 2, 3, 4, 1, 2, 3, 3}, {1, 2, 3, 4, 2, 2, 3, 4}});
    TarrayDD d;
    int err = 0;
    jukescantordist(s, d, 3, 8, err, false);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(d[i][i], 0.0);
    tajimaneidist(s, d, 3, 8, err, false);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(d[i][i], 0.0);
    tamuradist(s, d, 3, 8, err, false);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(d[i][i], 0.0);
    EXPECT_EQ(err, 0);
}

TEST(Distances, EdgeCases)
{
    TarrayDD d;
    int err = 0;
    // Gaps scale Euclidean up to m columns.
    euclideandist(rowsOf({{1, M, 3}, {1, 5, 3}}), d, 2, 3, err);
    EXPECT_EQ(d[1][2], 0.0);
    // Only column 1 is common: 3^2 = 9, times 2 columns over 1, is 18.
    euclideandist(rowsOf({{0, M}, {3, 4}}), d, 2, 2, err);
    EXPECT_DOUBLE_EQ(d[1][2], std::sqrt(18.0));
    // Without gaps the plain root of the sum, where 3 S / 3 is not S (plain
    // and fast forms: eight rows fill a panel).
    const double S = 0.1 * 0.1 + 0.1 * 0.1 + 0.2 * 0.2;
    // If these two values were equal, the checks below could not tell a scaled sum from a plain
    // one.
    ASSERT_NE(3.0 * S / 3.0, S);
    for (const int rows : {2, 8}) {
        TarrayDD x(static_cast<std::size_t>(rows) + 1, 4);
        // The other cells stay 0, so the distance between rows 1 and 2 comes from these three
        // differences alone.
        x[2][1] = 0.1, x[2][2] = 0.1, x[2][3] = 0.2;
        euclideandist(x, d, rows, 3, err);
        EXPECT_EQ(d[1][2], std::sqrt(S)) << rows;
        EXPECT_EQ(d[2][1], std::sqrt(S)) << rows;
    }
    // Columns 1 and 3 are common and add 3 + 1 = 4, scaled by 3 columns over 2 to 6.
    manhattandist(rowsOf({{0, M, 1}, {3, 4, 2}}), d, 2, 3, err);
    EXPECT_DOUBLE_EQ(d[1][2], 3.0 * 4.0 / 2.0);
    EXPECT_EQ(err, 0);

    // Opposite directions: cosine 1, not 2; Bray-Curtis of negative values at most 1.
    cosinedist(rowsOf({{1, 2}, {-1, -2}}), d, 2, 2);
    EXPECT_EQ(d[1][2], 1.0);
    // The differences add up to 1 + 0.5 = 1.5 and the values to 3 - 2.5 = 0.5; the ratio 3 is cut
    // to 1.
    braycurtisdist(rowsOf({{1, -1}, {2, -1.5}}), d, 2, 2);
    EXPECT_EQ(d[1][2], 1.0);

    // A column with one distinct value counts in k and adds nothing.
    gowerdist(rowsOf({{0, 5}, {1, 5}}), d, 2, 2, err, false);
    EXPECT_DOUBLE_EQ(d[1][2], 0.5);

    // One common column: correlation 1, diagonal 0 all the same.
    correlationdist(rowsOf({{1, M, M}, {2, M, 3}}), d, 2, 3);
    EXPECT_EQ(d[1][2], 1.0);
    EXPECT_EQ(d[1][1], 0.0);

    // Rows without presences: every presence-absence index 1.
    const TarrayDD empty = rowsOf({{0, 0, 0}, {0, 0, 0}});
    // Neither row has a presence, so the denominators of these indices would be 0.
    for (Plain f : {Plain(dicedist<TarrayDD>), Plain(jaccarddist<TarrayDD>), Plain(ochiaidist<TarrayDD>),
                    Plain(kulczynskidist<TarrayDD>), Plain(simpsondist<TarrayDD>)}) {
        f(empty, d, 2, 3);
        EXPECT_EQ(d[1][2], 1.0);
    }

    // Kimura with 1 - 2P - Q <= 0 is 1, without a message.
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    // Both sites differ, so P + Q = 1 and 1 - 2P - Q = -P, which is at most 0 whichever kind of
    // change each site shows.
    kimuradist(rowsOf({{1, 2}, {4, 3}}), d, 2, 2, err, false);
    EXPECT_EQ(d[1][2], 1.0);
    // Identical sequences with all four bases: Tajima-Nei 0.
    tajimaneidist(rowsOf({{1, 2, 3, 4}, {1, 2, 3, 4}}), d, 2, 4, err, false);
    EXPECT_EQ(d[1][2], 0.0);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(sink.messages.empty());

    // A user similarity with s(1, 1) below another entry gives negative distances.
    const TarrayDD s = rowsOf({{1, 3}, {3, 2}});
    // The distance is s(1, 1) minus the entry: 1 - 3 = -2 and 1 - 2 = -1. It is not cut off at 0.
    usersimdist(s, d, 2, 2);
    EXPECT_EQ(d[1][2], -2.0);
    EXPECT_EQ(d[2][2], -1.0);
    // A user distance is taken over as it stands, so the cell is the entry 3 itself.
    userdist(s, d, 2, 2);
    EXPECT_EQ(d[1][2], 3.0);
}

TEST(Distances, HornSumsOverCommonColumns)
{
    // A gap removes its column from the pair: the result equals Horn's index
    // of the rows without that column (the missing value never enters a sum).
    TarrayDD gap, dropped;
    // The 7 facing the gap must also stay out of the row total: within this pair, row 2 adds up to
    // 2 + 0 + 5 = 7 and not to 14.
    horndist(rowsOf({{3, M, 1, 4}, {2, 7, 0, 5}}), gap, 2, 4);
    horndist(rowsOf({{3, 1, 4}, {2, 0, 5}}), dropped, 2, 3);
    // Both calls add the same terms in the same order, so equality can be exact.
    EXPECT_EQ(gap[1][2], dropped[1][2]);
    EXPECT_EQ(gap[2][1], dropped[2][1]);
    // A result strictly between 0 and 1 rules out that the two agree only because both fell back
    // to a fixed value.
    EXPECT_GT(gap[1][2], 0.0);
    EXPECT_LT(gap[1][2], 1.0);
}

// Every failure: message (or none when silent), errflag 1, never cleared.
TEST(Distances, FailuresReportThroughFlagAndSink)
{
    // The two rows have no column in common.
    const TarrayDD disjoint = rowsOf({{1, M}, {M, 2}});
    // Three of four sites differ, so p = 0.75 and 1 - 4p / 3 = 0, whose logarithm does not exist.
    const TarrayDD p75 = rowsOf({{1, 2, 3, 4}, {2, 1, 4, 4}});
    // Code 5 lies outside the four base codes 1 to 4.
    const TarrayDD badcode = rowsOf({{1, 2, 5, 4}, {1, 2, 3, 4}});
    // Code 4 occurs in neither row, so one base frequency is 0.
    const TarrayDD noG = rowsOf({{1, 2, 3, 1}, {1, 3, 2, 2}});
    // The rows differ at every site, so p = 1. That exceeds what the formula allows, since b stays
    // below 1.
    const TarrayDD pb = rowsOf({{1, 2, 3, 4}, {2, 1, 4, 3}});
    // Only codes 1 and 2 occur, so the share of C and G is 0.
    const TarrayDD noCG = rowsOf({{1, 2, 1, 2}, {1, 1, 2, 2}});
    // The first four rows are complete and give a usable covariance matrix. Rows 5 and 6 share no
    // column, so the failure comes from that pair and not from the inversion.
    const TarrayDD mahal = rowsOf({{1, 2}, {2, 1}, {3, 5}, {4, 3}, {M, 7}, {5, M}});
    using Silent = std::function<void(const TarrayDD&, TarrayDD&, int, int, int&, bool)>;
    // Adapts the routines without a silent switch by dropping the argument. They report in both
    // passes, which is why their entries have shownWhenSilent set.
    const auto noSwitch = [](void (*f)(const TarrayDD&, TarrayDD&, int, int, int&)) {
        return Silent([f](const TarrayDD& a, TarrayDD& d, int n, int m, int& e, bool) { f(a, d, n, m, e); });
    };
    const struct {
        const char* name;
        Silent routine;
        const TarrayDD* data;
        int n, m;
        const char* message;
        // This belongs to the kind of failure and not to the routine: Jukes-Cantor keeps quiet
        // about a gap when silent, but still reports p = 0.75.
        bool shownWhenSilent;
    } cases[] = {
        {"Euclidean", noSwitch(euclideandist<TarrayDD>), &disjoint, 2, 2, kNoCommonValues, true},
        {"Manhattan", noSwitch(manhattandist<TarrayDD>), &disjoint, 2, 2, kNoCommonValues, true},
        {"Mahalanobis", noSwitch(mahalanobisdist<TarrayDD>), &mahal, 6, 2, kNoCommonValues, true},
        {"Gower", gowerdist<TarrayDD>, &disjoint, 2, 2, kNoCommonValues, false},
        {"Hamming", hammingdist<TarrayDD>, &disjoint, 2, 2, kNoCommonValues, false},
        {"Jukes-Cantor gap", jukescantordist<TarrayDD>, &disjoint, 2, 2, kNoCommonValues, false},
        {"Jukes-Cantor p = 0.75", jukescantordist<TarrayDD>, &p75, 2, 4, kJukesCantorUndefined, true},
        {"Kimura", kimuradist<TarrayDD>, &disjoint, 2, 2, kNoCommonValues, false},
        {"Tajima-Nei codes", tajimaneidist<TarrayDD>, &badcode, 2, 4, kUnknownSequenceCodes, false},
        {"Tajima-Nei gap", tajimaneidist<TarrayDD>, &disjoint, 2, 2, kNoCommonValues, false},
        {"Tajima-Nei no G", tajimaneidist<TarrayDD>, &noG, 2, 4, kMissingNucleotides, false},
        {"Tajima-Nei p/b", tajimaneidist<TarrayDD>, &pb, 2, 4, kTajimaNeiUndefined, false},
        {"Tamura codes", tamuradist<TarrayDD>, &badcode, 2, 4, kUnknownSequenceCodes, false},
        {"Tamura gap", tamuradist<TarrayDD>, &disjoint, 2, 2, kNoCommonValues, false},
        {"Tamura no C or G", tamuradist<TarrayDD>, &noCG, 2, 4, kTamuraNoCG, false},
    };
    for (const auto& c : cases) {
        for (bool silent : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (silent ? " silent" : ""));
            // Each pass has its own sink and a flag starting at 0, so nothing carries over from
            // the case before.
            base::RecordingSink sink;
            base::ScopedMessageSink scope(sink);
            TarrayDD d;
            int err = 0;
            c.routine(*c.data, d, c.n, c.m, err, silent);
            EXPECT_EQ(err, 1);
            const bool shown = !silent || c.shownWhenSilent;
            // The list must match as a whole, so a repeated or additional message fails as well.
            EXPECT_EQ(sink.texts(), shown ? std::vector<std::string>{c.message} : std::vector<std::string>{});
            for (const auto& [kind, text] : sink.messages)
                EXPECT_EQ(kind, base::MessageKind::Error);
        }
    }
}

TEST(Distances, NameListsAreExact)
{
    // The constants serve as positions in these lists, so the order of the names matters as much
    // as their spelling. There are 25 names, with "Tamura" at 21 and "Mixed" at 22.
    EXPECT_EQ(kDistanceNames[0], "Euclidean");
    EXPECT_EQ(kDistanceNames[kMixed], "Mixed");
    EXPECT_EQ(kDistanceNames[kTamura], "Tamura");
    EXPECT_EQ(kDistanceNames[24], "User-supplied distance");
    // With geography: inserted after "Tamura", the three after it move down one.
    for (int i = 0; i <= kTamura; ++i)
        EXPECT_EQ(kDistanceNamesWithGeo[static_cast<std::size_t>(i)], kDistanceNames[static_cast<std::size_t>(i)]);
    // Slot 22 is where the list without geography has "Mixed".
    EXPECT_EQ(kDistanceNamesWithGeo[22], kGeographicalDistance);
    for (int i = kMixed; i < 25; ++i)
        EXPECT_EQ(kDistanceNamesWithGeo[static_cast<std::size_t>(i + 1)], kDistanceNames[static_cast<std::size_t>(i)]);
    // The Mantel test's third list: geography in the place of "Tamura".
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(kDistanceNamesMantelThird[static_cast<std::size_t>(i)],
                  i == 21 ? kGeographicalDistance : kDistanceNames[static_cast<std::size_t>(i)]);
    // The correlogram's list lacks only "Mixed".
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(kDistanceNamesNoMixed[static_cast<std::size_t>(i)],
                  kDistanceNames[static_cast<std::size_t>(i < kMixed ? i : i + 1)]);
}

// Raup-Crick written the plain way: a linear scan for the first column whose
// cumulative share reaches u. The routine's bucketed search must find the same
// columns, so both consume the generator identically.
TarrayDD raupCrickByLinearScan(const TarrayDD& x, int n, int m)
{
    // occ counts the rows in which a column is present and rich counts the presences of a row. A
    // missing cell counts as an absence in both.
    std::vector<int> occ(static_cast<std::size_t>(m + 1)), rich(static_cast<std::size_t>(n + 1));
    int total = 0;
    for (int i = 1; i <= n; ++i)
        for (int c = 1; c <= m; ++c)
            if (x[i][c] != MISSING && x[i][c] > 0) {
                ++occ[static_cast<std::size_t>(c)];
                ++rich[static_cast<std::size_t>(i)];
                ++total;
            }
    std::vector<double> F(static_cast<std::size_t>(m + 1));
    // Column counts of 1, 2 and 1 give the cumulative shares 0.25, 0.75 and 1, so a column is
    // drawn in proportion to its count.
    for (int c = 1; c <= m; ++c)
        F[static_cast<std::size_t>(c)] =
            F[static_cast<std::size_t>(c - 1)] + static_cast<double>(occ[static_cast<std::size_t>(c)]) / total;
    // One random number is used for each draw. Past the first column, an unoccupied one repeats
    // the share before it, so the scan has stopped earlier and never picks it.
    auto draw = [&] {
        const double u = randomuniform();
        for (int c = 1; c <= m; ++c)
            if (F[static_cast<std::size_t>(c)] >= u)
                return c;
        // Rounding can leave the last share slightly below 1; a larger u then takes the last
        // column.
        return m;
    };
    // Fills a random row with r distinct columns. A repeated column is drawn again, and the
    // rejected draw has used up a random number too, so the number of retries is part of the
    // sequence that must match.
    auto fill = [&](int r, std::vector<bool>& row) {
        row.assign(static_cast<std::size_t>(m + 1), false);
        for (int t = 0; t < r; ++t) {
            int c;
            do
                c = draw();
            while (row[static_cast<std::size_t>(c)]);
            row[static_cast<std::size_t>(c)] = true;
        }
    };
    TarrayDD d(n + 1, n + 1);
    std::vector<bool> a, b;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j < i; ++j) {
            // The row with more presences is filled first. This order decides which random numbers
            // go to which row, so changing it changes the results for a given seed.
            const bool iFirst = rich[static_cast<std::size_t>(j)] < rich[static_cast<std::size_t>(i)];
            int s = 0;
            // The observed number of shared columns, against which the random overlaps are
            // compared.
            for (int c = 1; c <= m; ++c)
                s += x[i][c] != MISSING && x[i][c] > 0 && x[j][c] != MISSING && x[j][c] > 0;
            int below = 0, equal = 0;
            for (int rep = 0; rep < 1000; ++rep) {
                fill(rich[static_cast<std::size_t>(iFirst ? i : j)], a);
                fill(rich[static_cast<std::size_t>(iFirst ? j : i)], b);
                int o = 0;
                for (int c = 1; c <= m; ++c)
                    o += a[static_cast<std::size_t>(c)] && b[static_cast<std::size_t>(c)];
                // Overlaps equal to the observed one count half: with 900 below and 60 equal, the
                // distance is 1 - (900 + 30) / 1000 = 0.07.
                below += o < s;
                equal += o == s;
            }
            d[i][j] = d[j][i] = 1.0 - (below + 0.5 * equal) / 1000.0;
        }
    return d;
}

TEST(Distances, RaupCrickKeepsTheGeneratorSequence)
{
    // Skewed occupancy, an unoccupied first and last column, a gap.
    const TarrayDD x = rowsOf({{0, 1, 1, 1, 0, 1, 0, 0},
                               {0, 1, 0, 1, 1, 0, 0, 0},
                               {0, 1, 1, M, 0, 0, 1, 0},
                               {0, 1, 1, 1, 1, 1, 1, 0},
                               {0, 0, 1, 0, 0, 0, 0, 0}});
    setrandomseed(-2);
    const TarrayDD plain = raupCrickByLinearScan(x, 5, 8);
    // The next number after the run shows where the generator stands, so it has to be drawn before
    // the seed is set again.
    const double after = randomuniform();
    TarrayDD d;
    setrandomseed(-2);
    raupcrickdist(x, d, 5, 8);
    EXPECT_EQ(d, plain);
    // A matching matrix alone would not show a surplus draw at the end; a matching next number
    // does.
    EXPECT_EQ(randomuniform(), after);
    // A second run from the same seed repeats the matrix.
    TarrayDD again;
    setrandomseed(-2);
    raupcrickdist(x, again, 5, 8);
    EXPECT_EQ(again, d);
}

TEST(Distances, RaupCrickMatchesTheR1NullModel)
{
    int n, m;
    TarrayDD x = loadMatrix("distances_data_dune.csv", n, m);
    // Counts are reduced to presence and absence before the comparison.
    for (int i = 1; i <= n; ++i)
        for (int c = 1; c <= m; ++c)
            x[i][c] = x[i][c] > 0 ? 1.0 : 0.0;
    TarrayDD d;
    setrandomseed(-2);
    raupcrickdist(x, d, n, m);
    const auto t = readRefTable(dataPath("numlib/distances_dune_r.csv"));
    const int cv = t.col("raupcrick");
    double worst = 0.0;
    for (const auto& row : t.rows) {
        const int i = static_cast<int>(row[0]), j = static_cast<int>(row[1]);
        const double ref = row[static_cast<std::size_t>(cv)];
        EXPECT_EQ(d[i][j], d[j][i]);
        if (i == j) {
            EXPECT_EQ(d[i][i], 0.0);
            continue;
        }
        // Standard error of the difference of the two Monte Carlo estimates,
        // at least that of one replicate in 1000.
        const double v = ref * (1.0 - ref);
        // For ref = 0.5 the variance term is 0.25 and the standard error about 0.0166, so a
        // difference of about 0.083 is still accepted below. The lower limit matters where ref is
        // 0 or 1, since the formula then gives 0.
        const double se = std::max(std::sqrt(v / 1000.0 + v / 9999.0), 1e-3);
        worst = std::max(worst, std::fabs(d[i][j] - ref) / se);
    }
    // The limit applies to the largest deviation over all pairs, so it is wider than one suited to
    // a single pair.
    EXPECT_LT(worst, 5.0);

    // Two rows without presences tie in every replicate.
    TarrayDD e;
    // Empty rows overlap in 0 columns both in the data and in each of the 1000 replicates, which
    // gives 1 - 0.5 * 1000 / 1000. The third row supplies the presences from which the column
    // shares are formed.
    raupcrickdist(rowsOf({{0, 0, 0}, {0, 0, 0}, {1, 1, 0}}), e, 3, 3);
    EXPECT_EQ(e[1][2], 0.5);
    EXPECT_EQ(e[2][1], 0.5);
}

} // namespace

// Checks a symmetric matrix that stores each pair once: writing with the indices in one order and
// reading in both, conversion to and from a square matrix, the row order of the lower triangle,
// and copying and moving. Sizes 0 and 1 are included because they have no cells at all.
TEST(SymmetricDistances, CellsReadEitherWayAndConvert)
{
    // Cell (i, j) holds 10 i + j for i < j.
    for (int n : {0, 1, 2, 5}) {
        SCOPED_TRACE(n);
        SymmetricDistances s(n);
        ASSERT_EQ(s.size(), n);
        // Five rows have 5 * 4 / 2 = 10 pairs; the diagonal is not stored.
        ASSERT_EQ(s.cells(), static_cast<std::size_t>(n > 1 ? n * (n - 1) / 2 : 0));
        // The larger index is passed first, while the value is built with the smaller one first,
        // so a set that ignored the order would misplace the cells.
        for (int i = 1; i <= n; ++i)
            for (int j = i + 1; j <= n; ++j)
                s.set(j, i, 10.0 * i + j);
        const TarrayDD square = s.square();
        std::vector<double> lower;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                // Cells (2, 5) and (5, 2) must both read 25, and the diagonal reads 0 without
                // being stored.
                const double want = i == j ? 0.0 : 10.0 * std::min(i, j) + std::max(i, j);
                EXPECT_EQ(s(i, j), want);
                EXPECT_EQ(square[i][j], want);
                if (j < i)
                    lower.push_back(want);
            }
        // The values run row by row below the diagonal, starting with 12, 13, 23, 14 for five
        // rows.
        EXPECT_EQ(s.lowerRows(), lower);
        // Comparing the raw storage shows that the way back from the square form restores the same
        // cells in the same order.
        const SymmetricDistances back = SymmetricDistances::upperOf(square, n);
        EXPECT_TRUE(std::equal(back.data(), back.data() + back.cells(), s.data()));
        // A copy is a matrix of its own.
        SymmetricDistances copy = s;
        // Cell (1, 2) exists only from size 2 upwards.
        if (n > 1) {
            copy.set(1, 2, -1.0);
            // The source still holds 10 * 1 + 2 after the copy was changed, so the two share no
            // storage.
            EXPECT_EQ(s(1, 2), 12.0);
        }
        SymmetricDistances moved = std::move(copy);
        EXPECT_EQ(moved.size(), n);
        // After a move the source must report size 0, so that its size agrees with the storage it
        // has given up.
        EXPECT_EQ(copy.size(), 0);
    }
}
