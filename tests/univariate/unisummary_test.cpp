// Summary statistics: the table against R, the mode and the small cases, and
// the fast bootstrap against a plain run of the documented loop.

#include "base/refusals.h"
#include "common/tolerance.h"
#include "datasets.h"

#include "base/format.h"
#include "numlib/descstat.h"
#include "numlib/distrib.h"
#include "numlib/random.h"
#include "univariate/unisummary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace unisummarytest {

using namespace univariate::unisummary;

namespace {

// Marks a statistic that has no value. The plain routines below use it where the documented result
// is undefined, and sameBits accepts it against any other NaN.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// precip (1) or the sample with ties (3), 1-based.
TarrayE dataset(int set)
{
    return unitest::vec(unitest::sample(set));
}

// iris Sepal.Length of one species (1 setosa, 2 versicolor, 3 virginica).
TarrayE sepalLength(int species)
{
    // Static, so the file is read on the first call and shared by the later ones for the other
    // species.
    static const unitest::Dataset iris = unitest::loadDataset("iris.csv");
    std::vector<double> v;
    // The data set counts rows from 0. Column 4 holds the species code and column 0 the sepal
    // length; the order of the file is kept.
    for (int i = 0; i < iris.rows(); ++i)
        if (iris.columns[4][static_cast<std::size_t>(i)] == species)
            v.push_back(iris.columns[0][static_cast<std::size_t>(i)]);
    return unitest::vec(v);
}

// Builds an array in the library's 1-based form: slot 0 is a filler and the first value sits at
// index 1, so n values make a size of n + 1.
TarrayE vec(std::initializer_list<double> values)
{
    TarrayE v(1, 0.0);
    v.insert(v.end(), values);
    return v;
}

// Works on its own copy, so the caller's array keeps its order. The count passed on is size - 1
// because slot 0 holds no value.
TarrayE sorted(TarrayE x)
{
    numlib::heapsortvec(static_cast<std::int32_t>(x.size() - 1), x);
    return x;
}

// Runs compute with the bootstrap off unless asked for. The seed is not set here: a test that
// needs repeatable draws must call setrandomseed just before.
Result run(const std::vector<Column>& columns, bool boot = false, BootType type = BootType::Simple, int B = 9999)
{
    Options o;
    o.bootstrap = boot;
    o.type = type;
    o.B = B;
    return compute({columns}, o);
}

// Equal as bits, NaN equal to NaN.
bool sameBits(double a, double b)
{
    // The byte comparison is stricter than ==, as it tells 0.0 from -0.0. NaN needs its own test
    // because two NaNs can differ in their bits.
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

std::string g7(double x)
{
    return base::formatGeneral(x, 7);
}

// --- The table ----------------------------------------------------------------------------

TEST(Unisummary, TableEqualsRWrittenWithSevenDigits)
{
    const testutil::RefTable ref = testutil::readRefTable(testutil::dataPath("univariate/unisummary_r.csv"));
    const char* names[] = {"setosa", "versicolor", "virginica", "precip"};
    std::vector<Column> columns;
    for (int g = 1; g <= 3; ++g)
        columns.push_back({names[g - 1], sepalLength(g)});
    columns.push_back({"precip", dataset(1)});
    const Result result = run(columns);
    ASSERT_EQ(result.error, "");
    const numlib::TextGrid cells = grid(result);
    // Seventeen rows are the header and sixteen statistics; five columns are the labels and the
    // four samples.
    ASSERT_EQ(cells.size(), 17u);
    ASSERT_EQ(cells[0].size(), 5u);
    for (int r = 0; r < 17; ++r)
        EXPECT_EQ(cells[r][0], kSummaryLabels[r]);
    // Fixture columns in table row order (Mode is not in R's table).
    const std::pair<int, const char*> rows[] = {
        {rowMin, "min"},      {rowMax, "max"},   {rowSum, "sum"},         {rowMean, "mean"}, {rowStdErr, "se"},
        {rowVariance, "var"}, {rowStdev, "sd"},  {rowMedian, "median"},   {rowP25, "p25"},   {rowP75, "p75"},
        {rowSkew, "skew"},    {rowKurt, "kurt"}, {rowGeomean, "geomean"}, {rowCV, "cv"}};
    // Row c of the reference file belongs to sample c, so the columns must be added in the order
    // of names. In the grid the sample is at c + 1, after the labels.
    for (std::size_t c = 0; c < 4; ++c) {
        const auto& r = ref.rows[c];
        EXPECT_EQ(cells[0][c + 1], names[c]);
        EXPECT_EQ(cells[rowN][c + 1], std::to_string(static_cast<int>(r[ref.col("n")])));
        EXPECT_EQ(result.columns[c].n, static_cast<int>(r[ref.col("n")]));
        for (const auto& [row, name] : rows) {
            EXPECT_TRUE(
                testutil::nearRel(result.columns[c].value[static_cast<std::size_t>(row)], r[ref.col(name)], 1e-12))
                << names[c] << " " << name;
            // The number is checked to 1e-12 above and its printed form here, so a slip in the
            // formatting shows apart from one in the arithmetic.
            EXPECT_EQ(cells[row][c + 1], g7(r[ref.col(name)])) << names[c] << " " << name;
        }
    }
}

// A bootstrap count outside its range is refused in the window's words;
// without the bootstrap the count is not read.
TEST(Unisummary, BootstrapCountOutsideItsRangeIsRefused)
{
    // The two counts tried lie one step outside the allowed range on either side.
    const std::vector<Column> columns{{"a", vec({1, 2, 3})}};
    for (const int B : {0, 1000001})
        EXPECT_EQ(run(columns, true, BootType::Simple, B).error,
                  "Invalid value for Bootstrap N: enter a whole number from 1 to 1000000")
            << B;
    EXPECT_EQ(run(columns, false, BootType::Simple, 0).error, "");
}

TEST(Unisummary, ModeAndSmallSamples)
{
    // The values must be ascending, so that equal ones stand together. A mode needs one value that
    // is repeated more often than the others: four different values have none, and neither have
    // two pairs.
    EXPECT_EQ(vec_mode(vec({1, 2, 3, 4})), MISSING);
    EXPECT_EQ(vec_mode(vec({2, 2, 3, 3, 5})), MISSING);
    EXPECT_EQ(vec_mode(vec({2, 2, 3, 5})), 2.0);
    // The longest run decides, not the first: 3 occurs three times but 7 four times.
    EXPECT_EQ(vec_mode(vec({1, 3, 3, 3, 4, 4, 7, 7, 7, 7})), 7.0);
    // A tie at the highest count gives no mode even when the tied values, 1 and 5, are not
    // neighbours.
    EXPECT_EQ(vec_mode(vec({1, 1, 1, 4, 5, 5, 5})), MISSING);
    EXPECT_EQ(vec_mode(vec({4})), MISSING);

    const auto cells = grid(run({{"a", vec({1, 2, 3, 4})}, {"one", vec({7.5})}, {"z", vec({0, 3, -2, MISSING, 5})}}));
    // Collects one grid column from row 1 down, leaving out the header with the name.
    auto col = [&](int c) {
        std::vector<std::string> v;
        for (int r = 1; r < 17; ++r)
            v.push_back(cells[r][c]);
        return v;
    };
    // For 1 to 4 the variance is 5 / 3 = 1.666667, the standard error 1.290994 / 2 = 0.6454972 and
    // the coefficient of variation 100 * 1.290994 / 2.5 = 51.63978. The quartiles 1.25 and 3.75
    // match the ranks 0.25 * (4 + 1) and 0.75 * (4 + 1).
    EXPECT_EQ(col(1),
              (std::vector<std::string>{"4", "1", "4", "10", "2.5", "0.6454972", "1.666667", "1.290994", "2.5", "1.25",
                                        "3.75", "NA", "0", "-1.2", g7(std::pow(24.0, 0.25)), "51.63978"}));
    // A single value: no spread or shape (NA), both percentiles the value, no mode.
    EXPECT_EQ(col(2), (std::vector<std::string>{"1", "7.5", "7.5", "7.5", "7.5", "NA", "NA", "NA", "7.5", "7.5", "7.5",
                                                "NA", "NA", "NA", "7.5", "NA"}));
    // Equal values whose mean does not round back to them: no spread either.
    const auto tenths = grid(run({{"t", vec({0.1, 0.1, 0.1})}}));
    // In double arithmetic 0.1 + 0.1 + 0.1 divided by 3 is 0.10000000000000002, so deviations from
    // the mean would leave a tiny spread. The text "0" demands an exact zero.
    for (int row : {rowStdErr, rowVariance, rowStdev, rowSkew, rowKurt, rowCV})
        EXPECT_EQ(tenths[row][1], "0") << row;
    // A negative value leaves the geometric mean undefined, a zero makes it 0;
    // the missing cell is skipped.
    EXPECT_EQ(cells[rowN][3], "4");
    EXPECT_EQ(cells[rowGeomean][3], "NA");
    EXPECT_EQ(grid(run({{"z", vec({0, 3, 5})}}))[rowGeomean][1], "0");
}

// Columns whose squares, sums or products leave the range of a double, against
// R on the values divided by a power of two (tests/reference/overflow.R): every
// statistic that has a value as a double is that value, the others (and the
// geometric mean of a column with a negative value) NA, never a number.
TEST(Unisummary, ValuesBeyondTheRangeOfSquares)
{
    // The file mixes two kinds of row: a first field of 0 marks an input value, held in field 3,
    // and 1 marks the expected statistics. The second field is the set number in both.
    const auto rows = testutil::readRefTable(testutil::dataPath("univariate/overflow_summary.csv")).rows;
    // Pairs of a table row and the field of the reference row that holds its expected value.
    const std::pair<int, int> checked[] = {{rowSum, 3},   {rowMean, 4},   {rowStdErr, 5},   {rowVariance, 6},
                                           {rowStdev, 7}, {rowMedian, 8}, {rowP25, 9},      {rowP75, 10},
                                           {rowSkew, 11}, {rowKurt, 12},  {rowGeomean, 13}, {rowCV, 14}};
    for (int set = 1; set <= 6; ++set) {
        Column c{"x", TarrayE(1, 0.0)};
        for (const auto& r : rows)
            if (r[0] == 0 && r[1] == set)
                c.values.push_back(r[3]);
        // The statistics must be the same with and without the bootstrap, so both runs meet the
        // same expectations.
        for (const bool boot : {false, true}) {
            numlib::setrandomseed(-2);
            const Result result = run({c}, boot, BootType::Percentile, 199);
            const ColumnSummary& col = result.columns[0];
            const auto cells = grid(result);
            for (const auto& r : rows) {
                if (r[0] != 1 || r[1] != set)
                    continue;
                for (const auto& [row, at] : checked) {
                    const double expected = r[static_cast<std::size_t>(at)];
                    const std::string where = "set " + std::to_string(set) + " row " + kSummaryLabels[row];
                    // A NaN in the reference stands for a value that a double cannot hold or that
                    // is undefined, and the table must then say NA.
                    if (std::isnan(expected)) {
                        EXPECT_EQ(cells[row][1], "NA") << where;
                    } else if (row == rowSkew || row == rowKurt) {
                        // Skewness and kurtosis do not depend on scale and may be close to 0,
                        // where a relative tolerance would be too strict; they get an absolute
                        // one.
                        EXPECT_NEAR(col.value[row], expected, 1e-12) << where;
                    } else {
                        EXPECT_TRUE(testutil::nearRel(col.value[row], expected, 1e-12)) << where;
                    }
                }
            }
            for (const auto& line : cells)
                for (const auto& cell : line)
                    EXPECT_TRUE(cell.find("inf") == std::string::npos && cell.find("nan") == std::string::npos &&
                                cell.find("INF") == std::string::npos && cell.find("NAN") == std::string::npos)
                        << set << ": " << cell;
            // Percentile bounds of the mean are means of resamples: within the values' range.
            if (boot) {
                EXPECT_LE(col.value[rowMin], col.lower[rowMean]) << set;
                EXPECT_LE(col.lower[rowMean], col.upper[rowMean]) << set;
                EXPECT_LE(col.upper[rowMean], col.value[rowMax]) << set;
                EXPECT_LE(col.lower[rowStdev], col.upper[rowStdev]) << set;
            }
        }
    }
}

TEST(Unisummary, ValuesThatCannotBeFormedAreNA)
{
    // An empty group: its name, N = 0 and NA; no draw is made for it, so the
    // generator goes on where the second column's draws alone leave it.
    numlib::setrandomseed(-2);
    // Each of the 99 resamples of the three-value column takes one draw per value, 297 in all.
    // Using them up first makes the next number the one that must follow the real run.
    for (int i = 0; i < 99 * 3; ++i)
        numlib::randomuniform();
    const double expectedNext = numlib::randomuniform();
    numlib::setrandomseed(-2);
    // Both cells of the first column are missing, so its N is 0. With bounds a column takes three
    // grid columns: the empty one has 1 to 3, the zero-mean one 4 to 6.
    const auto r = run({{"empty", vec({MISSING, MISSING})}, {"zero mean", vec({-2, 1, 1})}}, true, BootType::BCa, 99);
    EXPECT_EQ(numlib::randomuniform(), expectedNext);
    const auto cells = grid(r);
    EXPECT_EQ(cells[0][1], "empty");
    EXPECT_EQ(cells[rowN][1], "0");
    EXPECT_EQ(cells[rowN][2], "0");
    for (int row = rowMin; row < kSummaryRows; ++row) {
        EXPECT_EQ(cells[row][1], "NA") << row;
        // Minimum, maximum and mode have no bounds, and their bound cells are left blank instead
        // of NA.
        if (row != rowMin && row != rowMax && row != rowMode) {
            EXPECT_EQ(cells[row][2], "NA") << row;
        }
    }
    // A zero mean: the coefficient of variation and its bounds are NA, the rest stands.
    EXPECT_EQ(cells[rowMean][4], "0");
    EXPECT_EQ(cells[rowCV][4], "NA");
    EXPECT_EQ(cells[rowCV][5], "NA");
    EXPECT_EQ(cells[rowCV][6], "NA");
    EXPECT_NE(cells[rowMean][5], "NA");
    EXPECT_NE(cells[rowStdev][6], "NA");
    // Overflowing values are NA, never INF or NAN.
    const auto big = grid(run({{"big", vec({1e308, 1.5e308, 1.7e308})}}));
    for (const auto& row : big)
        for (const auto& cell : row)
            EXPECT_TRUE(cell.find("INF") == std::string::npos && cell.find("NAN") == std::string::npos) << cell;
    // The sum would be 4.2e308, while the largest double is about 1.8e308.
    EXPECT_EQ(big[rowSum][1], "NA");
}

TEST(Unisummary, BoundColumnsLayout)
{
    numlib::setrandomseed(-2);
    const auto cells =
        grid(run({{"a", vec({1, 2, 3, 4, 5, 6})}, {"b", vec({2, 2, 8})}}, true, BootType::Percentile, 99));
    ASSERT_EQ(cells[0].size(), 7u);
    EXPECT_EQ(cells[0],
              (std::vector<std::string>{"", "a", "Lower conf.", "Upper conf.", "b", "Lower conf.", "Upper conf."}));
    // Columns 2 and 3 are the bounds of "a" and 5 and 6 those of "b". N is repeated in them, 6 and
    // 3, while the rows without bounds stay blank.
    for (int c : {2, 3, 5, 6}) {
        EXPECT_EQ(cells[rowN][c], c < 4 ? "6" : "3");
        EXPECT_EQ(cells[rowMin][c], "");
        EXPECT_EQ(cells[rowMax][c], "");
        EXPECT_EQ(cells[rowMode][c], "");
        EXPECT_NE(cells[rowMean][c], "");
    }
    EXPECT_EQ(cells[rowMode][4], "2");
}

// --- The bootstrap -------------------------------------------------------------------------

// The geometric mean of ascending values: undefined with a negative value.
double geomean(const TarrayE& s)
{
    // Looking at the first value is enough because the array is ascending: if it is not negative,
    // no later one is.
    return s[1] < 0.0 ? kNaN : numlib::geomeanvec(s);
}

// The documented loop, plainly: draw the resample, heapsort it, call the
// library routines.
FamilyArrays plainReplicates(const TarrayE& x, int B)
{
    const int n = static_cast<int>(x.size() - 1);
    FamilyArrays reps;
    // One slot more than B, since the replicates are numbered from 1.
    for (auto& r : reps)
        r.assign(B + 1, 0.0);
    TarrayE xs(n + 1, 0.0);
    for (int P = 1; P <= B; ++P) {
        // Truncating n * u gives 0 to n - 1 for a uniform number below 1, and the 1 added makes it
        // an index from 1 to n. With n = 4, u = 0.6 gives 2.4, so x[3] is taken. One draw per
        // value in this order is what the fast version has to match.
        for (int j = 1; j <= n; ++j)
            xs[j] = x[static_cast<int>(n * numlib::randomuniform()) + 1];
        // Sorting must come before the statistics: the median, the percentiles and the sign test
        // in geomean all go by position.
        numlib::heapsortvec(n, xs);
        const double mean = numlib::meanvec(xs);
        reps[famMean][P] = mean;
        reps[famStdev][P] = numlib::stdevvec(xs);
        reps[famVariance][P] = numlib::varvec(xs);
        reps[famMedian][P] = numlib::medianvec(xs);
        reps[famP25][P] = numlib::percentilevec(xs, 0.25);
        reps[famP75][P] = numlib::percentilevec(xs, 0.75);
        reps[famSkew][P] = numlib::skewvec(xs);
        reps[famKurt][P] = numlib::kurtvec(xs);
        reps[famGeomean][P] = geomean(xs);
        reps[famCV][P] = mean == 0.0 ? kNaN : 100.0 * std::sqrt(numlib::varvec(xs)) / mean;
        // Equal values have no spread, whatever the rounding of their mean.
        if (xs[1] == xs[n])
            for (int f : {famStdev, famVariance, famSkew, famKurt})
                reps[f][P] = 0.0;
        // Kept apart from the families above because a resample of zeros has a mean of 0, where
        // the coefficient of variation stays undefined.
        if (xs[1] == xs[n] && mean != 0.0)
            reps[famCV][P] = 0.0;
    }
    return reps;
}

// Recomputes the statistics with one value left out at a time; slot j belongs to the sample
// without x[j]. Because x is ascending, the shortened sample is too and needs no sort. x must hold
// at least two values, or s[1] would not exist.
FamilyArrays plainJackknife(const TarrayE& x)
{
    const int n = static_cast<int>(x.size() - 1);
    FamilyArrays jack;
    for (auto& r : jack)
        r.assign(n + 1, 0.0);
    for (int j = 1; j <= n; ++j) {
        TarrayE s(1, 0.0);
        for (int i = 1; i <= n; ++i)
            if (i != j)
                s.push_back(x[i]);
        const double mean = numlib::meanvec(s);
        jack[famMean][j] = mean;
        jack[famStdev][j] = numlib::stdevvec(s);
        jack[famVariance][j] = numlib::varvec(s);
        jack[famMedian][j] = numlib::medianvec(s);
        jack[famP25][j] = numlib::percentilevec(s, 0.25);
        jack[famP75][j] = numlib::percentilevec(s, 0.75);
        jack[famSkew][j] = numlib::skewvec(s);
        jack[famKurt][j] = numlib::kurtvec(s);
        jack[famGeomean][j] = geomean(s);
        jack[famCV][j] = mean == 0.0 ? kNaN : 100.0 * std::sqrt(numlib::varvec(s)) / mean;
        // Leaving out the one different value can make the rest equal: {0.1, 0.1, 0.1, 0.7}
        // without 0.7 has no spread at all.
        if (s[1] == s[s.size() - 1])
            for (int f : {famStdev, famVariance, famSkew, famKurt})
                jack[f][j] = 0.0;
        if (s[1] == s[s.size() - 1] && mean != 0.0)
            jack[famCV][j] = 0.0;
    }
    return jack;
}

// The bounds as documented, from the replicate arrays (sorted here).
void plainBounds(const TarrayE& x, BootType type, int B, FamilyArrays reps, const FamilyArrays& jack,
                 std::array<double, kSummaryRows>& lo, std::array<double, kSummaryRows>& hi)
{
    const int n = static_cast<int>(x.size() - 1);
    // Turns a family number into its table row. Sum and standard error are not families: their
    // bounds are derived further down from those of the mean and the variance.
    const int rowOf[kFamilies] = {rowMean, rowStdev, rowVariance, rowMedian,  rowP25,
                                  rowP75,  rowSkew,  rowKurt,     rowGeomean, rowCV};
    double T[kFamilies];
    T[famMean] = numlib::sumvec(x) / n;
    T[famStdev] = numlib::stdevvec(x);
    T[famVariance] = numlib::varvec(x);
    T[famMedian] = numlib::medianvec(x);
    T[famP25] = numlib::percentilevec(x, 0.25);
    T[famP75] = numlib::percentilevec(x, 0.75);
    T[famSkew] = numlib::skewvec(x);
    T[famKurt] = numlib::kurtvec(x);
    T[famGeomean] = geomean(x);
    T[famCV] = T[famMean] == 0.0 ? kNaN : 100.0 * T[famStdev] / T[famMean];
    // Ranks of the two limits among the sorted replicates: B = 999 gives 25 and 975. Below B = 39
    // the lower one truncates to 0, which is the filler slot, so it is raised to 1.
    int w = static_cast<int>(0.025 * (B + 1));
    const int v = static_cast<int>(0.975 * (B + 1));
    if (w == 0)
        w = 1;
    // Rows that get no bounds below, such as the minimum and the mode, stay NaN.
    lo.fill(kNaN);
    hi.fill(kNaN);
    double flo[kFamilies], fhi[kFamilies];
    bool undefined[kFamilies] = {};
    for (int f = 0; f < kFamilies; ++f) {
        // A family with an undefined replicate (a zero mean) has no bounds.
        for (int P = 1; P <= B; ++P)
            undefined[f] = undefined[f] || std::isnan(reps[f][P]);
        if (std::isnan(T[f]) || undefined[f]) {
            flo[f] = fhi[f] = kNaN;
            continue;
        }
        // Sorts this function's own copy, as reps is passed by value; the caller uses the same
        // replicates again for the next type.
        numlib::heapsortvec(B, reps[f]);
        const TarrayE& t = reps[f];
        if (type == BootType::Simple) {
            // The simple interval mirrors the replicates about the estimate, so the upper rank
            // gives the lower limit. With an estimate of 10 and t[v] = 13 the lower limit is 7.
            flo[f] = 2 * T[f] - t[v];
            fhi[f] = 2 * T[f] - t[w];
        } else if (type == BootType::Percentile) {
            flo[f] = t[w];
            fhi[f] = t[v];
        } else if (n == 1) {
            // Resampling a single value returns that value each time, and there is no jackknife to
            // take an acceleration from.
            flo[f] = fhi[f] = T[f];
        } else {
            // Counts the replicates below the estimate to measure the bias. The median also counts
            // those equal to it, which are common because its replicates are drawn from few
            // distinct values.
            int c = 0;
            for (int P = 1; P <= B; ++P)
                if (t[P] < T[f] || (f == famMedian && t[P] <= T[f]))
                    ++c;
            // Dividing by B + 1 keeps the fraction below 1 even when all replicates count. With a
            // count of 0 the quantile would be minus infinity, so a huge negative number takes its
            // place.
            const double z0 = c > 0 ? numlib::normquantile_oe(c / (B + 1.0)) : -2147483647.0;
            const double a = bcavalue(jack[f]);
            const double z = 1.959964;
            // Shifts the two tail fractions for bias and acceleration. With z0 = 0 and a = 0 they
            // are about 0.025 and 0.975, those of the percentile interval.
            const double a1 = numlib::normtail(z0 + (z0 - z) / (1 - a * (z0 - z)), false);
            const double a2 = numlib::normtail(z0 + (z0 + z) / (1 - a * (z0 + z)), false);
            int r1 = static_cast<int>((B + 1) * a1);
            int r2 = static_cast<int>((B + 1) * a2);
            // A strong shift can bring a rank to 0 or past the last replicate. The huge negative
            // z0, for one, gives a fraction of 0, and the first replicate is used.
            r1 = std::clamp(r1, 1, B);
            r2 = std::clamp(r2, 1, B);
            flo[f] = t[r1];
            fhi[f] = t[r2];
        }
        lo[rowOf[f]] = flo[f];
        hi[rowOf[f]] = fhi[f];
    }
    const double sum = numlib::sumvec(x);
    const double var = numlib::varvec(x);
    // Both arrays were sorted in the loop above, and the ranks below depend on it. A family with
    // undefined replicates would have been skipped unsorted, hence the check that follows.
    const TarrayE& M = reps[famMean];
    const TarrayE& V = reps[famVariance];
    if (undefined[famMean] || undefined[famVariance])
        ADD_FAILURE() << "mean and variance replicates are always defined";
    if (type == BootType::Simple) {
        lo[rowSum] = 2 * sum - n * M[v];
        hi[rowSum] = 2 * sum - n * M[w];
        // Twice the variance less a large replicate can be negative, and its root would be NaN;
        // the floor makes the limit 0 instead.
        lo[rowStdErr] = std::sqrt(std::max(0.0, 2 * var - V[v]) / n);
        hi[rowStdErr] = std::sqrt(std::max(0.0, 2 * var - V[w]) / n);
    } else if (type == BootType::Percentile) {
        lo[rowSum] = n * M[w];
        hi[rowSum] = n * M[v];
        lo[rowStdErr] = std::sqrt(V[w] / n);
        hi[rowStdErr] = std::sqrt(V[v] / n);
    } else if (n == 1) {
        lo[rowSum] = hi[rowSum] = sum;
        lo[rowStdErr] = hi[rowStdErr] = std::sqrt(var) / std::sqrt(1.0);
    } else {
        // The ranks r1 and r2 differ from family to family, so the finished limits of mean and
        // variance are converted here instead of reading the arrays at w and v.
        lo[rowSum] = n * flo[famMean];
        hi[rowSum] = n * fhi[famMean];
        lo[rowStdErr] = std::sqrt(flo[famVariance] / n);
        hi[rowStdErr] = std::sqrt(fhi[famVariance] / n);
    }
    // One value: the spread and shape rows are NA.
    if (n == 1)
        for (int row : {rowVariance, rowStdev, rowStdErr, rowSkew, rowKurt, rowCV})
            lo[row] = hi[row] = kNaN;
}

TEST(Unisummary, FastBootstrapEqualsTheDocumentedLoopBitForBit)
{
    const int B = 999;
    // The samples cover ties, negative values and zeros, a single value, and a set where many
    // resamples are all 0.1, whose mean need not round back to 0.1.
    const TarrayE samples[] = {dataset(3), vec({-1.5, 0, 2, 2, 3.25, 0, 7, 2, -1.5, 9}), vec({4.2}),
                               vec({0.1, 0.7, 0.1, 0.1})};
    for (const TarrayE& raw : samples) {
        // The draws are positions in the ascending sample, so both versions need the sorted array
        // to pick the same values. compute gets the raw one further down.
        const TarrayE x = sorted(raw);
        numlib::setrandomseed(-2);
        const FamilyArrays plain = plainReplicates(x, B);
        // The same seed again gives the fast version the same draws; without it nothing could be
        // compared bit for bit.
        numlib::setrandomseed(-2);
        FamilyArrays fast;
        bootstrapreplicates(x, B, fast);
        for (int f = 0; f < kFamilies; ++f)
            for (int P = 1; P <= B; ++P)
                ASSERT_TRUE(sameBits(fast[f][P], plain[f][P]))
                    << "family " << f << " replicate " << P << ": " << fast[f][P] << " " << plain[f][P];
        // The size includes the filler slot, so more than 2 means at least two values. For a
        // single value the jackknife stays empty, and plainBounds does not read it then.
        const FamilyArrays jackPlain = x.size() > 2 ? plainJackknife(x) : FamilyArrays{};
        if (x.size() > 2) {
            FamilyArrays jack;
            jackknifeValues(x, jack);
            for (int f = 0; f < kFamilies; ++f)
                for (std::size_t j = 1; j < x.size(); ++j)
                    ASSERT_TRUE(sameBits(jack[f][j], jackPlain[f][j])) << "family " << f << " left out " << j;
        }

        // The whole column through compute, for the three types.
        for (BootType type : {BootType::Simple, BootType::Percentile, BootType::BCa}) {
            numlib::setrandomseed(-2);
            const Result r = run({{"x", raw}}, true, type, B);
            std::array<double, kSummaryRows> lo, hi;
            plainBounds(x, type, B, plain, jackPlain, lo, hi);
            const ColumnSummary& col = r.columns[0];
            // Starts at the sum because N, minimum and maximum have no computed limits; the mode
            // is skipped for the same reason.
            for (int row = rowSum; row < kSummaryRows; ++row) {
                if (row == rowMode)
                    continue;
                EXPECT_TRUE(sameBits(col.lower[row], lo[row]))
                    << "type " << int(type) << " n " << x.size() - 1 << " row " << row << ": " << col.lower[row] << " "
                    << lo[row];
                EXPECT_TRUE(sameBits(col.upper[row], hi[row]))
                    << "type " << int(type) << " n " << x.size() - 1 << " row " << row << ": " << col.upper[row] << " "
                    << hi[row];
            }
        }
    }
}

TEST(Unisummary, AccelerationEqualsRJackknife)
{
    const testutil::RefTable ref = testutil::readRefTable(testutil::dataPath("univariate/unisummary_accel_r.csv"));
    testutil::WorstRow worst("acceleration", 1e-10);
    for (const auto& row : ref.rows) {
        // The reference row names the data set first and the family second. The jackknife is
        // worked out anew for each row and just one family of it is used.
        const TarrayE x = sorted(dataset(static_cast<int>(row[0])));
        FamilyArrays jack;
        jackknifeValues(x, jack);
        const int f = static_cast<int>(row[1]);
        // R's 0 / 0 where every jackknife value is the same: the acceleration is 0.
        const double expected = std::isnan(row[2]) ? 0.0 : row[2];
        worst.addAbs("set " + std::to_string(int(row[0])) + " family " + std::to_string(f), bcavalue(jack[f]),
                     expected);
    }
    EXPECT_TRUE(worst.check());
}

TEST(Unisummary, PrecipBoundsNearRBootCi)
{
    const testutil::RefTable ref = testutil::readRefTable(testutil::dataPath("univariate/unisummary_bootci_r.csv"));
    // 0.025 * 10000 = 250 and 0.975 * 10000 = 9750. With 38 replicates the products are 0.975 and
    // 38.025: the first truncates to 0 and is raised to 1, the second gives 38.
    int w = 0, v = 0;
    bootranks(9999, w, v);
    EXPECT_EQ(w, 250);
    EXPECT_EQ(v, 9750);
    bootranks(38, w, v);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(v, 38);
    // Indexed by the family number in the reference file. Slot 2 is a filler that keeps the median
    // at index 3.
    const int rowOf[] = {rowMean, rowStdev, 0, rowMedian};
    for (BootType type : {BootType::Simple, BootType::Percentile}) {
        numlib::setrandomseed(-2);
        const ColumnSummary col = run({{"precip", dataset(1)}}, true, type, 9999).columns[0];
        for (const auto& r : ref.rows) {
            const int row = rowOf[static_cast<int>(r[0])];
            const double lo = type == BootType::Simple ? r[ref.col("basic_lo")] : r[ref.col("perc_lo")];
            const double hi = type == BootType::Simple ? r[ref.col("basic_hi")] : r[ref.col("perc_hi")];
            // The two programs draw different random numbers, so the limits can agree just
            // roughly: within a twentieth of the interval's width.
            const double width = hi - lo;
            EXPECT_TRUE(testutil::nearAbs(col.lower[row], lo, 0.05 * width)) << "type " << int(type) << " row " << row;
            EXPECT_TRUE(testutil::nearAbs(col.upper[row], hi, 0.05 * width)) << "type " << int(type) << " row " << row;
        }
    }
}

TEST(Unisummary, SimpleStdErrorFloorsBothDifferencesAtZero)
{
    // Replicate variances all far above twice the sample variance.
    ColumnSummary col;
    // Calls bootbounds directly with made-up replicates, since real samples would seldom put both
    // limits below zero.
    col.n = 4;
    col.value.fill(1.0);
    col.value[rowVariance] = 1.0;
    FamilyArrays reps;
    for (auto& r : reps)
        r.assign(11, 1.0);
    // The replicate variances run from 6 to 15 while twice the sample variance is 2, so 2 - V is
    // at most -4 for any rank.
    for (int P = 1; P <= 10; ++P)
        reps[famVariance][P] = 5.0 + P;
    // The simple type uses no acceleration, so no jackknife values are passed.
    bootbounds(col, BootType::Simple, 10, reps, nullptr);
    EXPECT_EQ(col.lower[rowStdErr], 0.0);
    EXPECT_EQ(col.upper[rowStdErr], 0.0);
}

TEST(Unisummary, ProgressStepsAndCancel)
{
    std::vector<std::int64_t> done;
    // Keeps a count once even if it is reported several times in a row. Answering true lets the
    // computation go on.
    const base::ProgressCallback record = [&](std::int64_t d, std::int64_t total) {
        EXPECT_EQ(total, 9999);
        if (done.empty() || done.back() != d)
            done.push_back(d);
        return true;
    };
    Options o;
    o.bootstrap = true;
    o.B = 9999;
    numlib::setrandomseed(-2);
    ASSERT_EQ(compute({{{"a", vec({1, 2, 3})}}}, o, record).error, "");
    std::vector<int> percents;
    for (auto d : done)
        percents.push_back(static_cast<int>(d * 100 / 9999));
    // The percentages are truncated: a count of 999 gives 99900 / 9999 = 9.99, so 9, where 1000
    // would already give 10. The finished total of 9999 is not reported, or a 100 would follow.
    EXPECT_EQ(percents, (std::vector<int>{9, 19, 29, 39, 49, 59, 69, 79, 89}));

    int calls = 0;
    // Answers true twice and false the third time. A further call would raise the counter to 4,
    // which the check below would catch.
    const base::ProgressCallback stop = [&](std::int64_t, std::int64_t) { return ++calls < 3; };
    EXPECT_THROW(compute({{{"a", vec({1, 2, 3})}, {"b", vec({4, 5})}}}, o, stop), base::Cancelled);
    EXPECT_EQ(calls, 3) << "asked again after the answer to stop";

    // A large sample asks after every replicate: a million replicates of
    // 100,000 values end at the third, the one whose answer is to stop.
    std::vector<double> large(100'000);
    // The multiplier scatters the values, so they differ from one another and arrive unsorted.
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<double>((i * 7919) % 100'003) / 100.0;
    o.B = 1'000'000;
    calls = 0;
    // Starts at -1, a count that is not reported, so that the 0 expected below must come from a
    // call.
    std::int64_t lastDone = -1;
    const base::ProgressCallback stopLarge = [&](std::int64_t d, std::int64_t) {
        lastDone = d;
        return ++calls < 3;
    };
    EXPECT_THROW(compute({{{"a", unitest::vec(large)}}}, o, stopLarge), base::Cancelled);
    EXPECT_EQ(calls, 3);
    // The count moves in steps of a thousand while the question is asked far more often, so three
    // calls still see 0. Waiting for the next step would mean a thousand resamples of 100,000
    // values before a cancel took effect.
    EXPECT_EQ(lastDone, 0) << "no thousandth replicate was reached";
    // No column at all: the window's message.
    EXPECT_EQ(compute({}, o).error, base::kNoDataSelected);
}

} // namespace

} // namespace unisummarytest
