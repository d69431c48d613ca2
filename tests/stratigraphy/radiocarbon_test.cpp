// Radiocarbon calibration: the compiled-in curves against their published
// files' first and last rows and steps, the two worked examples cell by cell,
// and 40 samples against tests/reference/radiocarbon.R.

#include "common/tolerance.h"

#include "stratigraphy/calcurves.h"
#include "stratigraphy/radiocarbon.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace radiocarbon_test {

namespace rc = stratigraphy::radiocarbon;
namespace cc = stratigraphy::calcurves;

// Builds the two-column selection that compute and checkSelection take: 14C age in column 1, its
// 1-sigma error in column 2, rows named S1, S2 and so on.
numlib::Tmyarray samples(const std::vector<std::pair<double, double>>& rows)
{
    numlib::Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = 2;
    // Cells are addressed from 1, so the array has one row and one column more than the data. Row
    // names, in contrast, are appended from index 0.
    a.arr = TarrayDD(a.numrows + 1, 3);
    for (int r = 1; r <= a.numrows; ++r) {
        a.arr[r][1] = rows[static_cast<std::size_t>(r - 1)].first;
        a.arr[r][2] = rows[static_cast<std::size_t>(r - 1)].second;
        a.rownames.push_back("S" + std::to_string(r));
    }
    a.rowcolors.assign(static_cast<std::size_t>(a.numrows + 1), 0xFF000000u);
    return a;
}

TEST(CalibrationCurves, RowsStepsAndEnds)
{
    // The count follows from the steps checked below: 1500 steps of 20 down to 25000, 1000 of 10
    // down to 15000, 2000 of 5 down to 5000 and 5000 of 1 down to 0 make 9500 steps, hence 9501
    // rows. The marine curve has 5500 steps of 10.
    EXPECT_EQ(cc::intcal20table.size(), 9501u);
    EXPECT_EQ(cc::marine20table.size(), 5501u);
    // A row is calendar age, 14C age and error, and the tables run from the oldest row to the
    // youngest.
    EXPECT_EQ(cc::intcal20table.front(), (cc::CurveRow{55000, 50100, 1024}));
    EXPECT_EQ(cc::intcal20table.back(), (cc::CurveRow{0, 199, 11}));
    EXPECT_EQ(cc::marine20table.front(), (cc::CurveRow{55000, 50788, 991}));
    EXPECT_EQ(cc::marine20table.back(), (cc::CurveRow{0, 603, 60}));
    for (std::size_t i = 1; i < cc::intcal20table.size(); ++i) {
        const double t = cc::intcal20table[i - 1][0];
        // The step is chosen by the older row of the pair, so a row at exactly 25000 already
        // starts the steps of 10.
        const double step = t > 25000 ? 20 : t > 15000 ? 10 : t > 5000 ? 5 : 1;
        // ASSERT ends the test at the first wrong row; a single shifted row would otherwise report
        // thousands of failures.
        ASSERT_EQ(t - cc::intcal20table[i][0], step) << "row " << i;
    }
    for (std::size_t i = 1; i < cc::marine20table.size(); ++i)
        ASSERT_EQ(cc::marine20table[i - 1][0] - cc::marine20table[i][0], 10.0) << "row " << i;
}

TEST(Radiocarbon, TheIntCalExampleInEveryFormat)
{
    const numlib::Tmyarray arr = samples({{3000, 30}});
    const rc::Sample s = rc::calibrate(rc::Curve::IntCal20, 3000, 30, 0, 0, rc::Format::BP1950);
    EXPECT_EQ(s.tlo, 2853);
    EXPECT_EQ(s.thi, 3453);
    // Both ends of the grid count: 3453 - 2853 + 1 = 601 years.
    EXPECT_EQ(s.m(), 601);
    struct Case {
        rc::Format format;
        rc::Ci ci;
        std::vector<std::string> row;
    };
    // The formats differ only by a shift of the same years: BP2000 adds 50, so 3205 becomes 3255,
    // and CE is 1950 minus the age, 1950 - 3205 = -1255. The low and high cells keep their order
    // in CE, so the first of the two is then the larger number. Level-set intervals come by
    // falling share, not by age, and the three shares add up to about 95.
    const std::vector<Case> cases = {
        {rc::Format::BP1950, rc::Ci::Percentile, {"S1", "3000", "3205", "3188", "3078", "3321"}},
        {rc::Format::BP1950,
         rc::Ci::LevelSet,
         {"S1", "3000", "3205", "3188", "3103", "3254", "77.63", "3294", "3330", "9.433", "3074", "3099", "7.987"}},
        {rc::Format::BP2000, rc::Ci::Percentile, {"S1", "3000", "3255", "3238", "3128", "3371"}},
        {rc::Format::BP2000,
         rc::Ci::LevelSet,
         {"S1", "3000", "3255", "3238", "3153", "3304", "77.63", "3344", "3380", "9.433", "3124", "3149", "7.987"}},
        {rc::Format::CE, rc::Ci::Percentile, {"S1", "3000", "-1255", "-1238", "-1128", "-1371"}},
        {rc::Format::CE,
         rc::Ci::LevelSet,
         {"S1", "3000", "-1255", "-1238", "-1153", "-1304", "77.63", "-1344", "-1380", "9.433", "-1124", "-1149",
          "7.987"}},
    };
    for (const Case& k : cases) {
        const rc::Result r = rc::compute(arr, {rc::Curve::IntCal20, k.format, k.ci, 0, 0});
        // Row 0 of the grid is the header, so one sample makes two rows.
        ASSERT_EQ(r.grid.size(), 2u);
        EXPECT_EQ(r.grid[1], k.row) << static_cast<int>(k.format) << " " << static_cast<int>(k.ci);
    }
}

TEST(Radiocarbon, TheMarineExampleWithDeltaR)
{
    const numlib::Tmyarray arr = samples({{5000, 40}});
    // calibrate takes delta R and its sigma before the format, while the settings of compute list
    // them last.
    const rc::Sample s = rc::calibrate(rc::Curve::Marine20, 5000, 40, 100, 50, rc::Format::BP1950);
    EXPECT_EQ(s.tlo, 4357);
    EXPECT_EQ(s.thi, 5583);
    const rc::Result p = rc::compute(arr, {rc::Curve::Marine20, rc::Format::BP1950, rc::Ci::Percentile, 100, 50});
    EXPECT_EQ(p.grid[1], (std::vector<std::string>{"S1", "5000", "4976", "4999", "4805", "5242"}));
    const rc::Result l = rc::compute(arr, {rc::Curve::Marine20, rc::Format::BP1950, rc::Ci::LevelSet, 100, 50});
    // The level set is a single interval here. Its row still has 13 cells: four for name, age,
    // mode and median, then three triples of low, high and share, with the unused ones left empty.
    EXPECT_EQ(l.grid[1],
              (std::vector<std::string>{"S1", "5000", "4976", "4999", "4811", "5247", "95", "", "", "", "", "", ""}));
    // Delta R is ignored on IntCal20.
    EXPECT_EQ(rc::compute(arr, {rc::Curve::IntCal20, rc::Format::BP1950, rc::Ci::Percentile, 100, 50}).grid,
              rc::compute(arr, {rc::Curve::IntCal20, rc::Format::BP1950, rc::Ci::Percentile, 0, 0}).grid);
}

TEST(Radiocarbon, NoLikelihoodReadsNAAndMissingCellsAreRefused)
{
    // 100 +- 10 lies below the curve's youngest 14C age: the grid is the single
    // 0 cal BP point, which has no likelihood.
    const numlib::Tmyarray arr = samples({{100, 10}, {3000, 30}});
    const rc::Sample s = rc::calibrate(rc::Curve::IntCal20, 100, 10, 0, 0, rc::Format::BP1950);
    EXPECT_EQ(s.tlo, 0);
    EXPECT_EQ(s.thi, 0);
    // peak stays empty when no year of the grid has a likelihood, so it has to be tested before
    // mode, median or intervals are used.
    EXPECT_FALSE(s.peak);
    // Default settings give the six-cell percentile row, with NA in the four calculated cells.
    const rc::Result p = rc::compute(arr, {});
    EXPECT_EQ(p.grid[1], (std::vector<std::string>{"S1", "100", "NA", "NA", "NA", "NA"}));
    const rc::Result l = rc::compute(arr, {rc::Curve::IntCal20, rc::Format::CE, rc::Ci::LevelSet, 0, 0});
    // NA fills the mode, the median and the first interval, share included; the other two
    // intervals are blank as for a sample with one interval. The CE shift is not applied to NA.
    EXPECT_EQ(l.grid[1], (std::vector<std::string>{"S1", "100", "NA", "NA", "NA", "NA", "NA", "", "", "", "", "", ""}));
    EXPECT_EQ(l.grid[0], (std::vector<std::string>{"", "14C age", "cal age, mode", "cal age, median", "CI lo", "CI hi",
                                                   "CI %", "CI lo", "CI hi", "CI %", "CI lo", "CI hi", "CI %"}));
    EXPECT_EQ(rc::checkSelection(arr), "");
    numlib::Tmyarray missing = arr;
    missing.arr[2][2] = MISSING;
    EXPECT_EQ(rc::checkSelection(missing), "Missing values not supported");
    // The missing sigma is still in place, so this shows that the column count is checked first.
    // It has to be: the array was allocated for columns 0 to 2, and there is no column 3 to read.
    missing.numcolumns = 3;
    EXPECT_EQ(rc::checkSelection(missing), "Two columns required (14C ages and 1-sigma)");
    // Delta R: empty or "-" is 0.
    EXPECT_EQ(rc::readDeltaR("", '.'), 0.0);
    EXPECT_EQ(rc::readDeltaR("-", '.'), 0.0);
    EXPECT_EQ(rc::readDeltaR("-12.5", '.'), -12.5);
    // The result is empty, not 0, for text that is no number under the given decimal separator.
    // With '.' a comma is refused.
    EXPECT_FALSE(rc::readDeltaR("12,5", '.'));
    EXPECT_FALSE(rc::readDeltaR("--", '.'));
}

TEST(Radiocarbon, AgesAndErrorsFarBeyondTheCurvesKeepABoundedGrid)
{
    // A mistyped age or error: the calendar years reached are past any int,
    // and the grid would grow with the error without end.
    const struct {
        double age, error;
    } cases[] = {{1e12, 30}, {3000, 1e10}};
    // Converting a double beyond the range of int is undefined in C++, so the years must be
    // limited before they become tlo and thi. The limit of 1000000 also holds the memory down:
    // years 0 to 1000000 are 1000001 points, and the size check allows one element more.
    for (const auto& c : cases) {
        const rc::Sample s = rc::calibrate(rc::Curve::IntCal20, c.age, c.error, 0, 0, rc::Format::BP1950);
        EXPECT_GE(s.tlo, 0) << c.age;
        EXPECT_LE(s.tlo, s.thi) << c.age;
        EXPECT_LE(s.thi, 1000000) << c.age;
        EXPECT_LE(s.x.size(), 1000002u) << c.age;
    }
    EXPECT_FALSE(rc::calibrate(rc::Curve::IntCal20, 1e12, 30, 0, 0, rc::Format::BP1950).peak);
}

// The reference file is read by position: a line starting with "sample", then one line with the
// grid ends, one with mode, median and 95% limits, one with the number of intervals n, and n
// interval lines. The loop must consume exactly these, or the next sample is read out of step.
TEST(Radiocarbon, FortySamplesAgainstR)
{
    std::ifstream in(testutil::dataPath("stratigraphy/radiocarbon_ref.txt"));
    std::string line, tag, curve;
    testutil::WorstRow shares("level-set shares", 0.01);
    int count = 0, several = 0;
    while (std::getline(in, line)) {
        if (line.rfind("sample", 0) != 0)
            continue;
        std::istringstream ls(line);
        double age = 0, err = 0, dr = 0, sdr = 0;
        ls >> tag >> curve >> age >> err >> dr >> sdr;
        const std::string row =
            curve + " " + std::to_string(age) + " +- " + std::to_string(err) + " dR " + std::to_string(dr);
        // Only the word "marine" selects Marine20; other names fall to IntCal20.
        const rc::Curve c = curve == "marine" ? rc::Curve::Marine20 : rc::Curve::IntCal20;
        const rc::Sample s = rc::calibrate(c, age, err, dr, sdr, rc::Format::BP1950);
        int tlo = 0, thi = 0, n = 0;
        double mode = 0, median = 0, low = 0, high = 0;
        std::getline(in, line);
        std::istringstream(line) >> tag >> tlo >> thi;
        std::getline(in, line);
        std::istringstream(line) >> tag >> mode >> median >> low >> high;
        std::getline(in, line);
        std::istringstream(line) >> tag >> n;
        EXPECT_EQ(s.tlo, tlo) << row;
        EXPECT_EQ(s.thi, thi) << row;
        ASSERT_TRUE(s.peak) << row;
        // With BP1950 the sample holds its ages negated, so that time runs forward along x, and
        // the sign is turned back for R's positive ages. tlo and thi are compared above as they
        // are.
        EXPECT_EQ(-s.mode, mode) << row;
        EXPECT_EQ(-s.median, median) << row;
        EXPECT_EQ(-s.low, low) << row;
        EXPECT_EQ(-s.high, high) << row;
        // The counts must agree before the loop below indexes intervals by the reference's n.
        ASSERT_EQ(static_cast<int>(s.intervals.size()), n) << row;
        several += n > 1;
        for (int j = 0; j < n; ++j) {
            std::getline(in, line);
            double start = 0, end = 0, share = 0;
            std::istringstream(line) >> start >> end >> share;
            const rc::Interval& iv = s.intervals[static_cast<std::size_t>(j)];
            EXPECT_EQ(-iv.start, start) << row << " interval " << j + 1;
            EXPECT_EQ(-iv.end, end) << row << " interval " << j + 1;
            shares.addAbs(row + " interval " + std::to_string(j + 1), iv.share, share);
        }
        ++count;
    }
    // This also catches a reference file that did not open, since the loop would then end with a
    // count of 0.
    EXPECT_EQ(count, 40);
    // At least six samples must have more than one interval, or the order and split of the level
    // sets would hardly be tested.
    EXPECT_GT(several, 5);
    EXPECT_TRUE(shares.check());
}

} // namespace radiocarbon_test
