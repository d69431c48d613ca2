// Regular interpolation: the worked series, linear interpolation against
// numpy.interp, the growth of the sheet, windowed sinc at the sample points,
// and every refusal.

#include "base/refusals.h"
#include "common/tolerance.h"
#include "datatoolsheet.h"

#include "shell/datatools/reginterpol.h"

#include <gtest/gtest.h>

namespace reginterpoltest {

using datatooltest::byCell;
using datatooltest::SheetFixture;
using reginterpol::Method;

namespace {

reginterpol::Series seriesOf(SheetFixture& f, int columns, int rows)
{
    // The selection starts at column 1, so positions are in the first column and values in the
    // next. A failed read is recorded without stopping, since the function returns a value, and an
    // empty series is handed back.
    f.select(1, columns, rows);
    numlib::TmyarrayP arr;
    EXPECT_TRUE(f.doc.getarray(arr, false));
    return arr ? reginterpol::prepare(*arr) : reginterpol::Series{};
}

// Column k of the written texts, rows 1..n.
std::vector<std::string> written(const reginterpol::Output& out, int k, int n)
{
    const auto cells = byCell(out.cells);
    std::vector<std::string> col;
    for (int i = 1; i <= n; ++i) {
        // A cell that was not written is marked as kept, which tells it apart from one written
        // with an empty text, that is, cleared on the sheet.
        const auto it = cells.find({k, i});
        col.push_back(it == cells.end() ? "<kept>" : it->second);
    }
    return col;
}

} // namespace

TEST(RegularInterpolation, WorkedSeries)
{
    // The expected columns may be longer than the number of new points. The extra entries state
    // what must happen to the rows below the result: cleared, or left alone.
    struct Case {
        std::vector<std::string> x, y;
        Method method;
        int newM;
        std::vector<std::string> positions, values;
    };
    // In the fifth case the row with value 5 has no position and is dropped before the mean is
    // taken. The gap at 2 is therefore filled with 0, the only value left, and not with 2.5.
    const std::vector<Case> cases = {
        {{"0", "1", "3"}, {"0", "10", "30"}, Method::Linear, 4, {"0", "1", "2", "3"}, {"0", "10", "20", "30"}},
        // The tie at 2 between 1 and 3 goes to the right.
        {{"0", "1", "3"}, {"0", "10", "30"}, Method::Nearest, 4, {"0", "1", "2", "3"}, {"0", "10", "30", "30"}},
        // Rows need not be sorted by position.
        {{"3", "0", "1"}, {"30", "0", "10"}, Method::Linear, 4, {"0", "1", "2", "3"}, {"0", "10", "20", "30"}},
        // The point at 3 takes the last three positions: 9.
        {{"0", "1", "2", "4"},
         {"0", "1", "4", "16"},
         Method::Quadratic,
         5,
         {"0", "1", "2", "3", "4"},
         {"0", "1", "4", "9", "16"}},
        // A row without a position is left out; a value gap takes the mean of the rows kept.
        {{"0", "?", "2"}, {"0", "5", "?"}, Method::Linear, 3, {"0", "1", "2", "<kept>"}, {"0", "0", "0", "<kept>"}},
        // Fewer points than rows: the rest of the block is emptied.
        {{"0", "1", "2", "3"}, {"0", "1", "2", "3"}, Method::Linear, 2, {"0", "3", "", ""}, {"0", "3", "", ""}},
    };
    for (const Case& c : cases) {
        SheetFixture f;
        f.column(1, c.x);
        f.column(2, c.y);
        const auto s = seriesOf(f, 2, static_cast<int>(c.x.size()));
        ASSERT_EQ(s.error, "");
        // The spacing is the range divided by one less than the number of points, so the first and
        // last points fall on the ends: 0 to 3 with 4 points gives 1. The positions count from 1
        // and are sorted by now, with M the number of rows kept.
        const auto out = reginterpol::compute(
            s, c.method, c.newM, (s.xvals[static_cast<std::size_t>(s.M)] - s.xvals[1]) / (c.newM - 1), f.doc.sheet);
        ASSERT_EQ(out.error, "");
        const int n = static_cast<int>(c.positions.size());
        EXPECT_EQ(written(out, 1, n), c.positions) << c.x[0] << " " << static_cast<int>(c.method);
        EXPECT_EQ(written(out, 2, n), c.values) << c.x[0] << " " << static_cast<int>(c.method);
    }
}

TEST(RegularInterpolation, LinearMatchesNumpyInterp)
{
    const auto series = testutil::readRefTable(testutil::dataPath("shell/interp_series.csv"));
    const auto ref = testutil::readRefTable(testutil::dataPath("shell/interp_linear.csv"));
    SheetFixture f;
    std::vector<double> x, y;
    for (const auto& r : series.rows) {
        x.push_back(r[0]);
        y.push_back(r[1]);
    }
    f.values(1, x);
    f.values(2, y);
    const auto s = seriesOf(f, 2, static_cast<int>(x.size()));
    const int newM = 41;
    // The first and last table entries serve as the range, so the series file has to be in
    // ascending order. The 40 intervals between 41 points give the spacing.
    const auto out = reginterpol::compute(s, Method::Linear, newM, (x.back() - x.front()) / (newM - 1), f.doc.sheet);
    ASSERT_EQ(out.error, "");
    const auto cells = byCell(out.cells);
    testutil::WorstRow values("linear interpolation", 1e-12);
    for (std::size_t j = 0; j < ref.rows.size(); ++j) {
        const int row = static_cast<int>(j) + 1;
        EXPECT_EQ(cells.at({1, row}), base::formatGeneral(ref.rows[j][0], 5, 2));
        const double v = std::stod(cells.at({2, row}));
        // The error is relative where the reference exceeds 1 in size and absolute below that, so
        // values near zero do not inflate it.
        values.add("point " + std::to_string(row), v, ref.rows[j][1],
                   std::fabs(v - ref.rows[j][1]) / std::max(1.0, std::fabs(ref.rows[j][1])));
    }
    EXPECT_TRUE(values.check());
}

TEST(RegularInterpolation, SpacingGrowsTheSheet)
{
    SheetFixture f;
    std::vector<double> x, y;
    for (int i = 0; i <= 10; ++i) {
        x.push_back(i);
        y.push_back(2.0 * i);
    }
    f.values(1, x);
    f.values(2, y);
    f.doc.sheet.setRowCount(shell::dataRowToSheet(12)); // data rows 1..11 and one empty row
    const auto s = seriesOf(f, 2, 11);
    // A range of 10 at steps of 0.5 has 20 intervals and so 21 points, more than the 12 data rows
    // the sheet has.
    const std::int64_t newM = reginterpol::pointsForSpacing(s, 0.5);
    EXPECT_EQ(newM, 21);
    const auto out = reginterpol::compute(s, Method::Linear, newM, 0.5, f.doc.sheet);
    ASSERT_EQ(out.error, "");
    // The new row count follows the 21 points written, not the 11 rows read.
    EXPECT_EQ(out.rowCount, shell::dataRowToSheet(1) + 21 + 1);
    const auto cells = byCell(out.cells);
    // Row 21 is the last position, 10. Row 20 is position 9.5, whose value on the line y = 2x is
    // 19.
    EXPECT_EQ(cells.at({1, 21}), "10");
    EXPECT_EQ(cells.at({2, 20}), "19");
    // The added rows get their attributes (data columns -2..0 are the colour, symbol and name).
    const int added = shell::dataRowToSheet(13);
    std::map<int, std::string> attributes;
    for (const auto& c : out.cells)
        if (c.row == added && c.col < shell::kFirstDataCol)
            attributes[c.col] = c.text;
    EXPECT_EQ(attributes, (std::map<int, std::string>{
                              {shell::kColorCol, "Black"}, {shell::kSymbolCol, "Dot"}, {shell::kNameCol, "13"}}));
}

TEST(RegularInterpolation, WindowedSincReproducesEvenSamples)
{
    SheetFixture f;
    std::vector<double> x, y;
    for (int i = 0; i < 12; ++i) {
        x.push_back(1.5 * i);
        y.push_back(std::cos(0.4 * i) + 2.0);
    }
    f.values(1, x);
    f.values(2, y);
    const auto s = seriesOf(f, 2, 12);
    // Twelve points at the samples' own spacing of 1.5 put each output on an input position, so at
    // an inner point only the sample there contributes.
    const auto out = reginterpol::compute(s, Method::Antialiasing, 12, 1.5, f.doc.sheet);
    const auto cells = byCell(out.cells);
    // Every other sample lies on a zero of the sinc; the end samples never take part.
    for (int i = 2; i <= 11; ++i)
        EXPECT_TRUE(testutil::nearAbs(std::stod(cells.at({2, i})), y[static_cast<std::size_t>(i - 1)], 1e-12)) << i;
    // The first sample is cos 0 + 2 = 3, but as an end sample it is left out, and all the others
    // are at zeros of the sinc, so the result is 0.
    EXPECT_TRUE(testutil::nearAbs(std::stod(cells.at({2, 1})), 0.0, 1e-12));
}

TEST(RegularInterpolation, Refusals)
{
    // The second case keeps one usable row and is refused like a single row. The third repeats a
    // position in rows that are not neighbours. In the fourth the only value belongs to a row
    // without a position, so no mean can be formed.
    struct Case {
        std::vector<std::string> x, y;
        std::string want;
    };
    for (const Case& c : std::vector<Case>{{{"1"}, {"2"}, base::kTwoRowsRequired},
                                           {{"1", "?"}, {"2", "3"}, base::kTwoRowsRequired},
                                           {{"1", "2", "1"}, {"2", "3", "4"}, reginterpol::kDistinct},
                                           {{"1", "2", "?"}, {"?", "?", "4"}, reginterpol::kMissingValues}}) {
        SheetFixture f;
        f.column(1, c.x);
        f.column(2, c.y);
        EXPECT_EQ(seriesOf(f, 2, static_cast<int>(c.x.size())).error, c.want) << c.want;
    }
    SheetFixture one;
    one.column(1, {"1", "2"});
    EXPECT_EQ(seriesOf(one, 1, 2).error, reginterpol::kTwoColumns);

    SheetFixture f;
    f.column(1, {"0", "1"});
    f.column(2, {"5", "6"});
    f.column(3, {"word"}, {}, 4); // below the block, outside the selected columns
    // The series is prepared once from two rows and reused. The sheet is passed anew to each
    // computation, so text added later is still noticed.
    const auto s = seriesOf(f, 2, 2);
    EXPECT_EQ(reginterpol::compute(s, Method::Quadratic, 3, 0.5, f.doc.sheet).error, reginterpol::kQuadraticRows);
    // Five points reach past row 4, but the word there is in column 3, outside the two columns
    // written, so it does not block them.
    EXPECT_EQ(reginterpol::compute(s, Method::Linear, 5, 0.25, f.doc.sheet).error, "");
    f.column(2, {"7"}, {}, 4);
    EXPECT_EQ(reginterpol::compute(s, Method::Linear, 5, 0.25, f.doc.sheet).error, reginterpol::kNoRoom);
    // Three points end at row 3, above the 7 in row 4, so the same sheet that was refused for five
    // points now has room.
    EXPECT_EQ(reginterpol::compute(s, Method::Linear, 3, 0.5, f.doc.sheet).error, "");
    // A range of 1 at this spacing would need about 1e300 points, far more than a 64-bit count can
    // hold. The count returned must still be one that the computation refuses.
    EXPECT_EQ(
        reginterpol::compute(s, Method::Linear, reginterpol::pointsForSpacing(s, 1e-300), 1e-300, f.doc.sheet).error,
        reginterpol::kTooManyRows);
    // The full number of data rows is itself already too many for the result.
    EXPECT_EQ(reginterpol::compute(s, Method::Linear, shell::kMaxDataRows, 1e-7, f.doc.sheet).error,
              reginterpol::kTooManyRows);
}

} // namespace reginterpoltest
