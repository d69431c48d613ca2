// The outline front end: elliptic Fourier coefficients of the state outlines
// against R (Kuhl and Giardina's formulas written in tests/reference/outlines.R),
// the normalisation's invariants, the checks in their order, and the equal
// ranges of the shape plot.

#include "geometry/outlines.h"
#include "base/messages.h"
#include "common/tolerance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace outlines_test {

namespace ol = geometry::outlines;
using testutil::WorstRow;

// The 64-point state outlines, one per row.
TarrayDD states(std::int32_t& M)
{
    std::ifstream in(testutil::dataPath("geometry/outlines_states.csv"));
    std::string line;
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line)) {
        // Blank lines, provenance lines and the header carry no outline and must not count towards
        // M.
        if (line.empty() || line[0] == '#' || line.rfind("name,", 0) == 0)
            continue;
        const auto cells = testutil::splitCsv(line);
        std::vector<double> row;
        // The first two cells are the name and the region, so the numbers start at the third.
        for (std::size_t k = 2; k < cells.size(); ++k)
            row.push_back(std::stod(cells[k]));
        rows.push_back(std::move(row));
    }
    M = static_cast<std::int32_t>(rows.size());
    // Row 0 and column 0 are unused, as the outline code counts from 1; 128 columns are the x, y
    // pairs of 64 points. Each line has to bring that many, because the loop below indexes them
    // without looking at the row's length.
    TarrayDD arr(M + 1, 129);
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= 128; ++j)
            arr[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return arr;
}

// The reference holds each state twice, with rotation invariance off and on, hence 84 rows for 42
// states. A row gives the state, the flag, E, A0 and C0, then a, b, c and d of each harmonic in
// turn.
TEST(Outlines, CoefficientsMatchTheFormulasInR)
{
    std::int32_t M = 0;
    const TarrayDD arr = states(M);
    ASSERT_EQ(M, 42);
    const auto ref = testutil::readRefTable(testutil::dataPath("geometry/outlines_efa.csv"));
    ASSERT_EQ(ref.rows.size(), 84u);
    for (const bool rotinv : {false, true}) {
        // Every cell within 1e-10 of the largest first-harmonic value.
        double largest = 0;
        // Columns 5 to 8 are a, b, c and d of the first harmonic. The maximum is taken separately
        // for each flag, since the two normalisations give values of different size.
        for (const auto& r : ref.rows)
            if (static_cast<int>(r[1]) == static_cast<int>(rotinv))
                for (std::size_t k = 5; k < 9; ++k)
                    largest = std::max(largest, std::fabs(r[k]));
        // Coefficients can lie close to zero, where a relative comparison would fail on rounding
        // alone, so they share one absolute limit. The sizes are compared relatively.
        WorstRow cells(rotinv ? "invariant" : "size only", 1e-10 * largest);
        WorstRow sizes("sizes", 1e-10);
        for (const auto& r : ref.rows) {
            if (static_cast<int>(r[1]) != static_cast<int>(rotinv))
                continue;
            const auto s = static_cast<std::int32_t>(r[0]);
            const ol::Fourier f = ol::computefourier(arr, s, 64, 30, rotinv);
            // Stops the test before coefficients of a failed result are read.
            ASSERT_FALSE(f.failed);
            const std::string row = "row " + std::to_string(s);
            sizes.addRel(row + " E", f.E, r[2]);
            cells.addAbs(row + " A0", f.A0, r[3]);
            cells.addAbs(row + " C0", f.C0, r[4]);
            for (std::size_t k = 1; k <= 30; ++k) {
                // Four columns per harmonic after the five leading ones: k = 1 starts at 5, k = 2
                // at 9 and k = 30 at 121.
                const std::size_t at = 5 + 4 * (k - 1);
                cells.addAbs(row + " a" + std::to_string(k), f.a[k], r[at]);
                cells.addAbs(row + " b" + std::to_string(k), f.b[k], r[at + 1]);
                cells.addAbs(row + " c" + std::to_string(k), f.c[k], r[at + 2]);
                cells.addAbs(row + " d" + std::to_string(k), f.d[k], r[at + 3]);
            }
            // The invariant form turns and scales the first harmonic to a = 1 and b = c = 0; d
            // alone still carries shape and is compared with the reference only.
            if (rotinv) {
                EXPECT_NEAR(f.a[1], 1, 1e-9);
                EXPECT_NEAR(f.b[1], 0, 1e-9);
                EXPECT_NEAR(f.c[1], 0, 1e-9);
            }
        }
        EXPECT_TRUE(cells.check());
        EXPECT_TRUE(sizes.check());
    }
}

// Row 1 of moved is state 5 shifted and row 2 is the same state enlarged three times. Both must
// give the coefficients of the original, with A0 and C0 left out of the comparison.
TEST(Outlines, TranslationAndScalingChangeOnlyTheSize)
{
    std::int32_t M = 0;
    TarrayDD arr = states(M);
    TarrayDD moved(3, 129);
    for (std::int32_t j = 1; j <= 128; ++j) {
        // Odd columns are x and even ones y, so the whole outline moves by (100, -40) without
        // changing shape.
        moved[1][j] = arr[5][j] + (j % 2 ? 100.0 : -40.0);
        moved[2][j] = 3 * arr[5][j];
    }
    for (const bool rotinv : {false, true}) {
        const ol::Fourier f = ol::computefourier(arr, 5, 64, 30, rotinv);
        const ol::Fourier t = ol::computefourier(moved, 1, 64, 30, rotinv);
        const ol::Fourier s = ol::computefourier(moved, 2, 64, 30, rotinv);
        EXPECT_NEAR(t.E, f.E, 1e-9 * f.E);
        // E grows in proportion to the outline, and dividing by it is what leaves the coefficients
        // unchanged.
        EXPECT_NEAR(s.E, 3 * f.E, 1e-9 * f.E);
        // Pointers to members let one loop body compare all four coefficient arrays.
        for (std::size_t k = 1; k <= 30; ++k)
            for (const auto member : {&ol::Fourier::a, &ol::Fourier::b, &ol::Fourier::c, &ol::Fourier::d}) {
                EXPECT_NEAR((t.*member)[k], (f.*member)[k], 1e-9);
                EXPECT_NEAR((s.*member)[k], (f.*member)[k], 1e-9);
            }
    }
}

TEST(Outlines, ChecksInOrderAndARepeatedPoint)
{
    TarrayDD arr(3, 10003);
    // The column count is judged before its parity: 19 is odd but reported as too few, while 21 is
    // reported as odd. 20 columns, or 10 points, is the smallest count accepted. One row, or 10002
    // columns, is refused just when the matching flag is set.
    const struct {
        std::int32_t M, columns;
        ol::Checks checks;
        std::string expected;
    } cases[] = {
        {2, 18, {}, ol::kTooFewColumns},
        {2, 19, {}, ol::kTooFewColumns},
        {2, 21, {}, ol::kOddColumns},
        {2, 23, {}, ol::kOddColumns},
        {1, 20, {.twoRows = true}, base::kTwoRowsRequired},
        {1, 20, {}, ""},
        {2, 10002, {.twoRows = true, .maxColumns = true}, ol::kTooManyColumns},
        {2, 10002, {}, ""},
        {2, 20, {.twoRows = true, .maxColumns = true}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ol::check(arr, c.M, c.columns, c.checks), c.expected) << c.columns;
    // Empty cells: a shorter outline (whole points, then nothing) or missing values.
    const struct {
        std::vector<std::int32_t> empty; // columns of row 2 left empty
        std::string expected;
    } gaps[] = {
        {{7}, base::kMissingNotSupported},
        {{19, 20}, "The outlines must have equal point counts: outline 2 has 9 points where the selection holds 10"},
        {{13, 14, 15, 16, 17, 18, 19, 20},
         "The outlines must have equal point counts: outline 2 has 6 points where the selection holds 10"},
        {{20}, base::kMissingNotSupported},        // an x without its y
        {{5, 19, 20}, base::kMissingNotSupported}, // a gap before the end
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, base::kMissingNotSupported},
    };
    // An outline counts as shorter only if whole points are missing at its end: with 19 and 20
    // empty, 18 columns remain, which is 9 points. A row with no points at all is reported as
    // missing values, not as an outline of 0 points.
    for (const auto& g : gaps) {
        TarrayDD a(3, 21);
        for (const std::int32_t j : g.empty)
            a[2][j] = MISSING;
        EXPECT_EQ(ol::check(a, 2, 20, {}), g.expected) << g.empty.size();
    }

    // A last point that repeats the first: a step of length 0.
    TarrayDD square(2, 21);
    // Nine different points on the unit circle, 0.7 radians apart. The tenth copies the first, and
    // as the outline is closed, those two are neighbours.
    for (std::int32_t i = 1; i <= 9; ++i) {
        square[1][2 * i - 1] = std::cos(i * 0.7);
        square[1][2 * i] = std::sin(i * 0.7);
    }
    square[1][19] = square[1][1];
    square[1][20] = square[1][2];
    // The sink has to be in place before the call, so that the message is recorded for the check
    // below.
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    EXPECT_TRUE(ol::computefourier(square, 1, 10, 30, false).failed);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Consecutive points identical - can not compute"});
}

TEST(Outlines, PolygonAndEqualRanges)
{
    // Element 0 is filler, so the polygon's list must hold just the three values after it.
    const TarrayE x = {0, 1, 2, 3}, y = {0, 5, 6, 7};
    const graph::grobject o = ol::outlinePolygon(x, y, 3);
    EXPECT_EQ(o.otyp, graph::otype::Polygon);
    EXPECT_EQ(o.Color, 0xFF0000FFu);
    EXPECT_EQ(o.fillColor, 0u);
    EXPECT_EQ(o.pointlisty, (std::vector<double>{5, 6, 7}));
    EXPECT_FALSE(o.colormapped || o.transparent || o.nostroke || o.force_nofill);
    graph::grcontext g;
    g.xscalestart = 0;
    g.xscaleend = 10;
    g.yscalestart = 4;
    g.yscaleend = 6;
    // The wider range wins and the other is widened about its own centre: y runs from 4 to 6
    // around 5 and takes the width 10 of x, giving 0 to 10.
    ol::equalranges(g);
    EXPECT_EQ(g.yscalestart, 0);
    EXPECT_EQ(g.yscaleend, 10);
    g.xscalestart = 2;
    g.xscaleend = 4;
    g.yscalestart = -10;
    g.yscaleend = 10;
    // Now y is wider, with 20, and x around its centre 3 becomes 3 - 10 to 3 + 10.
    ol::equalranges(g);
    EXPECT_EQ(g.xscalestart, -7);
    EXPECT_EQ(g.xscaleend, 13);
}

} // namespace outlines_test
