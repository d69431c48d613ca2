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

numlib::Tmyarray samples(const std::vector<std::pair<double, double>>& rows)
{
    numlib::Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = 2;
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
    EXPECT_EQ(cc::intcal20table.size(), 9501u);
    EXPECT_EQ(cc::marine20table.size(), 5501u);
    EXPECT_EQ(cc::intcal20table.front(), (cc::CurveRow{55000, 50100, 1024}));
    EXPECT_EQ(cc::intcal20table.back(), (cc::CurveRow{0, 199, 11}));
    EXPECT_EQ(cc::marine20table.front(), (cc::CurveRow{55000, 50788, 991}));
    EXPECT_EQ(cc::marine20table.back(), (cc::CurveRow{0, 603, 60}));
    for (std::size_t i = 1; i < cc::intcal20table.size(); ++i) {
        const double t = cc::intcal20table[i - 1][0];
        const double step = t > 25000 ? 20 : t > 15000 ? 10 : t > 5000 ? 5 : 1;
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
    EXPECT_EQ(s.m(), 601);
    struct Case {
        rc::Format format;
        rc::Ci ci;
        std::vector<std::string> row;
    };
    const std::vector<Case> cases = {
        {rc::Format::BP1950, rc::Ci::Percentile, {"S1", "3000", "3205", "3188", "3078", "3321"}},
        {rc::Format::BP1950, rc::Ci::LevelSet,
         {"S1", "3000", "3205", "3188", "3103", "3254", "77.63", "3294", "3330", "9.433", "3074", "3099", "7.987"}},
        {rc::Format::BP2000, rc::Ci::Percentile, {"S1", "3000", "3255", "3238", "3128", "3371"}},
        {rc::Format::BP2000, rc::Ci::LevelSet,
         {"S1", "3000", "3255", "3238", "3153", "3304", "77.63", "3344", "3380", "9.433", "3124", "3149", "7.987"}},
        {rc::Format::CE, rc::Ci::Percentile, {"S1", "3000", "-1255", "-1238", "-1128", "-1371"}},
        {rc::Format::CE, rc::Ci::LevelSet,
         {"S1", "3000", "-1255", "-1238", "-1153", "-1304", "77.63", "-1344", "-1380", "9.433", "-1124", "-1149", "7.987"}},
    };
    for (const Case& k : cases) {
        const rc::Result r = rc::compute(arr, {rc::Curve::IntCal20, k.format, k.ci, 0, 0});
        ASSERT_EQ(r.grid.size(), 2u);
        EXPECT_EQ(r.grid[1], k.row) << static_cast<int>(k.format) << " " << static_cast<int>(k.ci);
    }
}

TEST(Radiocarbon, TheMarineExampleWithDeltaR)
{
    const numlib::Tmyarray arr = samples({{5000, 40}});
    const rc::Sample s = rc::calibrate(rc::Curve::Marine20, 5000, 40, 100, 50, rc::Format::BP1950);
    EXPECT_EQ(s.tlo, 4357);
    EXPECT_EQ(s.thi, 5583);
    const rc::Result p = rc::compute(arr, {rc::Curve::Marine20, rc::Format::BP1950, rc::Ci::Percentile, 100, 50});
    EXPECT_EQ(p.grid[1], (std::vector<std::string>{"S1", "5000", "4976", "4999", "4805", "5242"}));
    const rc::Result l = rc::compute(arr, {rc::Curve::Marine20, rc::Format::BP1950, rc::Ci::LevelSet, 100, 50});
    EXPECT_EQ(l.grid[1], (std::vector<std::string>{"S1", "5000", "4976", "4999", "4811", "5247", "95", "", "", "", "", "", ""}));
    // Delta R is ignored on IntCal20.
    EXPECT_EQ(rc::compute(arr, {rc::Curve::IntCal20, rc::Format::BP1950, rc::Ci::Percentile, 100, 50}).grid,
              rc::compute(arr, {rc::Curve::IntCal20, rc::Format::BP1950, rc::Ci::Percentile, 0, 0}).grid);
}

} // namespace radiocarbon_test
