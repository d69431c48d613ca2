// The landmark regression and common allometric component windows offscreen:
// the refusals in order, a refused run in an open window, the value control,
// the deformation drawings with links, the Numbers grid's views, the CAC's
// lists, titles, tables and scree plot.

#include "common/tolerance.h"
#include "common/controls.h"
#include "common/windowtest.h"

#include "geometry/land2dCACform.h"
#include "geometry/landlinregform.h"
#include "geometry/registration.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

using testutil::control;
using ui::DialogKind;

namespace landregforms_test {

using graph::otype;

// Drives the two landmark windows offscreen, from worksheet cells to what the window shows. A test
// fills columns, selects a block, opens the window through the registered commands, waits until it
// is idle, then reads its controls, grids and graphs. The fixture loads one numbered set of the
// reference table into the sheet and counts drawn objects by type and tag. An error dialog has to
// be announced to the script before the run that raises it. For a rerun, a test changes the
// selection or the cells and calls execute() on the open window.
class LandRegressionWindows : public testutil::WindowTest {
protected:
    testutil::ScriptedDialogs script;

    // Set `set` of the fixture: the group column (with `groups`), then x and
    // the coordinates; returns the rows and sets `columns` (x included).
    int load(int set, bool groups, int& columns)
    {
        const auto t = testutil::readRefTable(testutil::dataPath("geometry/landmarks_regression_data.csv"));
        std::vector<std::vector<std::string>> cols(18);
        int n = 0;
        // Starts at 0 because the loop can only raise it: the result is the highest column with a
        // number in some row of the set, so sets with fewer landmarks yield fewer columns.
        columns = 0;
        for (const auto& r : t.rows) {
            if (static_cast<int>(r[0]) != set)
                continue;
            ++n;
            cols[0].push_back("g" + std::to_string(static_cast<int>(r[1])));
            for (std::size_t j = 1; j <= 17; ++j)
                if (!std::isnan(r[j + 1])) {
                    // The sheet takes text, and 17 significant digits bring a double back
                    // unchanged, so the window computes from the same values as the data file.
                    cols[j].push_back(base::formatGeneral(r[j + 1], 17));
                    columns = std::max(columns, static_cast<int>(j));
                }
        }
        // With groups the size moves to sheet column 2 and the coordinates start at 3, so a caller
        // has to select columns + 1 columns; without groups, exactly columns.
        const int first = groups ? 2 : 1;
        if (groups)
            column(1, "group", cols[0], "Group");
        column(first, "size", cols[1]);
        // Column 1 is the size, so even j are x and odd j are y: j = 2 gives "x1", j = 3 gives
        // "y1" and j = 4 gives "x2", the integer division supplying the landmark number.
        for (int j = 2; j <= columns; ++j)
            column(first + j - 1, std::string(j % 2 ? "y" : "x") + std::to_string(j / 2),
                   cols[static_cast<std::size_t>(j)]);
        return n;
    }
    // A negative tag matches objects of whatever tag; otherwise type and tag must both agree.
    static std::size_t count(const graph::GraphHandle* g, otype type, int tag = -1)
    {
        std::size_t n = 0;
        for (const auto& ob : g->grobjects)
            n += ob.otyp == type && (tag < 0 || ob.tag == tag);
        return n;
    }
};

TEST_F(LandRegressionWindows, RegressionRefusalsInOrder)
{
    column(1, "x", std::vector<double>{1, 2, 3, 4});
    column(2, "x1", std::vector<double>{1, 3, 2, 5});
    column(3, "y1", std::vector<double>{2, 1, 2, 3});
    column(4, "x2", std::vector<double>{0, 1, 1, 2});
    column(5, "flat", std::vector<double>{5, 5, 5, 5});
    // Each block is given by its first column, column count and row count. Two columns are too few
    // and also an even number, yet the size message is expected, which fixes that check ahead of
    // the parity check.
    const struct {
        int first, count, rows;
        const char* message;
    } cases[] = {
        {1, 3, 2, "At least 3 rows and 3 columns required"},
        {1, 2, 4, "At least 3 rows and 3 columns required"},
        {1, 4, 4, "Odd number of columns required (1 indep. + xy pairs)"},
        {5, 1, 4, "At least 3 rows and 3 columns required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        select(c.first, c.count, c.rows);
        script.expect(DialogKind::Error);
        auto* f = choose<TlandlinregForm>(geometry::registerWindows);
        ASSERT_TRUE(idle(f));
        EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), c.message);
        EXPECT_FALSE(f->isVisible());
    }
    // A constant independent variable: hidden again.
    column(6, "a", std::vector<double>{1, 3, 2, 5});
    column(7, "b", std::vector<double>{2, 1, 2, 3});
    // Columns 5 to 7 put the constant column in front of one x-y pair. Shape and parity now pass,
    // so the refusal comes from the computation itself, and the window must still stay hidden.
    select(5, 3, 4);
    script.expect(DialogKind::Error);
    auto* f = choose<TlandlinregForm>(geometry::registerWindows);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), "Zero variance on X");
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->computed());
}

TEST_F(LandRegressionWindows, RegressionOnLogSize)
{
    int columns = 0;
    const int n = load(1, false, columns);
    ASSERT_EQ(columns, 13);
    // One link of each kind for a set of six landmarks: a pair, a ring, one naming landmark 99,
    // which does not exist, and one with a single point.
    main.doc.landmarkpolygons = {{1, 2}, {3, 4, 5}, {6, 99}, {2}};
    select(1, columns, n);
    auto* f = choose<TlandlinregForm>(geometry::registerWindows);
    ASSERT_TRUE(idle(f));
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Landmarks linear regression");
    const QString report = control<ui::ReportView>(f, "stat_HTMLText")->text();
    EXPECT_TRUE(report.contains("<b>Wilks\u00b4 lambda:</b><ind x=\"120\">0.002313<br>")) << report.toStdString();
    EXPECT_TRUE(report.contains("<b>df1:</b><ind x=\"120\">12<br>"));
    EXPECT_EQ(control<QComboBox>(f, "varCombo")->count(), 12);
    EXPECT_EQ(control<QLabel>(f, "indvarLabel")->text(), "size");

    // The value control: midrange, 4 half-ranges either side.
    const geometry::landlinreg::Result& r = *f->result();
    auto* spin = control<QDoubleSpinBox>(f, "scoreSpin");
    EXPECT_EQ(spin->decimals(), 3);
    // The control keeps three decimals, so its value and limits may differ from the computed range
    // by half a unit of the last place, 0.0005. The step is compared exactly.
    EXPECT_NEAR(spin->value(), r.range.value, 5e-4);
    EXPECT_NEAR(spin->minimum(), r.range.minimum, 5e-4);
    EXPECT_NEAR(spin->maximum(), r.range.maximum, 5e-4);
    EXPECT_EQ(spin->singleStep(), r.range.step);

    // At the midrange the prediction is the reference: grey vectors of no
    // length, an undeformed grid without expansion colours.
    const graph::GraphHandle* g = f->graph2();
    ASSERT_NE(g, nullptr);
    std::size_t vectors = 0;
    for (const auto& ob : g->grobjects)
        if (ob.otyp == otype::Line && ob.Color == 0xFF808080u) {
            ++vectors;
            EXPECT_EQ(ob.width, 3);
            EXPECT_EQ(ob.x1, ob.x2);
            EXPECT_EQ(ob.y1, ob.y2);
        }
    // One vector per landmark: 12 coordinates make 6.
    EXPECT_EQ(vectors, 6u);
    EXPECT_EQ(count(g, otype::Polygon, 0), 19u * 19u);
    EXPECT_EQ(count(g, otype::Polygon, 1), 1u); // the ring {3, 4, 5}; {6, 99} and {2} skipped
    // The vectors carry tag 1 as well, so they are taken off before counting links. What remains
    // is the pair {1, 2}, drawn as a line because two points form no ring.
    EXPECT_EQ(count(g, otype::Line, 1) - vectors, 1u);
    control<QCheckBox>(f, "jacobiCheck")->setChecked(true);
    EXPECT_FALSE(f->graph2()->colorscale);
    // At the range's end the shape moves, the grid keeps its rectangle.
    const auto frame = [&] {
        // Takes the smallest x over the grid cells, which have tag 0. The graph is fetched inside
        // the lambda so that each call reads the current drawing.
        double lo = 1e300;
        for (const auto& ob : f->graph2()->grobjects)
            if (ob.otyp == otype::Polygon && ob.tag == 0)
                for (double x : ob.pointlistx)
                    lo = std::min(lo, x);
        return lo;
    };
    const double before = frame();
    spin->setValue(spin->maximum());
    EXPECT_TRUE(f->graph2()->colorscale);
    bool moved = false;
    for (const auto& ob : f->graph2()->grobjects)
        moved |= ob.otyp == otype::Line && ob.Color == 0xFF808080u && (ob.x1 != ob.x2 || ob.y1 != ob.y2);
    EXPECT_TRUE(moved);
    EXPECT_LE(frame(), before); // the corners of the fixed lattice stay, inner nodes move
    // The Plot tab follows the variate.
    control<QComboBox>(f, "varCombo")->setCurrentIndex(3);
    // The list holds the coordinates in sheet order from index 0, x1, y1, x2, y2, so index 3 is
    // y2.
    EXPECT_EQ(f->graph()->ylabeltext, "y2");
    EXPECT_EQ(f->graph()->xlabeltext, "size");
}

TEST_F(LandRegressionWindows, RegressionNumbersAndRefusedRerun)
{
    column(1, "x", std::vector<std::string>{"1", "", "3", "4", "6"});
    column(2, "x1", std::vector<double>{1, 3, 2, 5, 4});
    column(3, "y1", std::vector<std::string>{"2", "1", "", "3", "1"});
    column(4, "x2", std::vector<double>{5, 6, 5.5, 7, 6});
    column(5, "y2", std::vector<double>{0, 0.5, 0.2, 0.1, 0.3});
    column(6, "x3", std::vector<double>{3, 3.5, 2.5, 3, 3.2});
    column(7, "y3", std::vector<double>{4, 5, 4.5, 4.2, 5.5});
    select(1, 7, 5);
    // Five cases are too few for six variables, so MANOVA raises an error, but the separate
    // regressions still stand. The window therefore opens, with the failure noted in its report.
    script.expect(DialogKind::Error);
    auto* f = choose<TlandlinregForm>(geometry::registerWindows);
    ASSERT_TRUE(idle(f));
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), "Need two more cases than variables for MANOVA");
    EXPECT_TRUE(control<ui::ReportView>(f, "stat_HTMLText")->text().endsWith("<b>MANOVA</b><br><b>FAILED</b>"));
    auto* grid = control<ui::ResultGrid>(f, "Grid1");
    auto* view = control<QComboBox>(f, "gridCombo");
    ASSERT_EQ(grid->colCount(), 7);
    EXPECT_EQ(grid->cell(0, 0), "Variable");
    EXPECT_EQ(grid->cell(4, 0), "Error");
    // Cells are addressed as (column, row) with row 0 the header. The first view lists one
    // variable per row, so y1, the second, is in row 2.
    EXPECT_EQ(grid->cell(0, 2), "y1");
    // Views 1 and 2 hold residuals and predictions, one row per case below the header. Case 2 has
    // no x: the grid shows "?" and an empty cell, not values based on the substituted mean.
    for (int v : {1, 2}) {
        view->setCurrentIndex(v);
        ASSERT_EQ(grid->rowCount(), 6);
        EXPECT_EQ(grid->cell(0, 2), "?");
        EXPECT_EQ(grid->cell(1, 2), "");
        EXPECT_EQ(grid->cell(0, 3), "3");
    }
    // The missing y takes its column's mean; its residual is that less the prediction.
    const auto& fit = f->result()->reg.fits[1];
    // The loop has left view 2 selected, so this cell is the prediction for y1 in case 3, where x
    // is 3. The fits count from 0, hence fits[1] for y1.
    EXPECT_EQ(grid->cell(2, 3).toStdString(), numlib::num(fit.intercept + 3 * fit.slope));
    view->setCurrentIndex(1);
    // The four y1 values present are 2, 1, 3 and 1, whose mean 7 / 4 = 1.75 stands in for the
    // missing one.
    EXPECT_EQ(grid->cell(2, 3).toStdString(), numlib::num(1.75 - (fit.intercept + 3 * fit.slope)));

    // A refused rerun in the open window: what it shows stays with its counts.
    const std::size_t objects = f->graph2()->grobjects.size();
    // Columns 8 to 10 have a valid shape but a constant first column. The two reruns thus fail at
    // different stages, one in the selection check and one in the computation.
    column(8, "c", std::vector<double>{2, 2, 2, 2, 2});
    column(9, "c1", std::vector<double>{1, 2, 3, 4, 5});
    column(10, "c2", std::vector<double>{2, 7, 3, 4, 5});
    for (const auto& [first, count, text] : {std::tuple{1, 4, "Odd number of columns required (1 indep. + xy pairs)"},
                                             std::tuple{8, 3, "Zero variance on X"}}) {
        select(first, count, 5);
        script.expect(DialogKind::Error);
        f->execute();
        ASSERT_TRUE(idle(f));
        EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), text);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->result()->N, 7);
        EXPECT_EQ(control<QComboBox>(f, "varCombo")->count(), 6);
        // Redraws from the result still held. With x from 1 to 6 the control runs from -6.5 to
        // 13.5, so 5 is accepted. An equal object count shows that the drawing still uses the old
        // number of landmarks.
        control<QDoubleSpinBox>(f, "scoreSpin")->setValue(5);
        EXPECT_EQ(f->graph2()->grobjects.size(), objects);
    }
}

TEST_F(LandRegressionWindows, CacRefusalsInOrder)
{
    column(1, "s", std::vector<std::string>{"1", "2", "0", "3"});
    column(2, "x1", std::vector<double>{1, 3, 2, 5});
    column(3, "y1", std::vector<double>{2, 1, 2, 3});
    column(4, "x2", std::vector<double>{0, 1, 1, 2});
    column(5, "y2", std::vector<std::string>{"1", "", "1", "2"});
    column(6, "x3", std::vector<double>{1, 2, 2, 2});
    column(7, "s2", std::vector<double>{2, 2, 2, 2});
    // The fourth block contains both a zero size in row 3 and a missing y2 in row 2, so it shows
    // that sizes are tested before missing values. The last block stops at row 2, leaving only the
    // missing cell to complain about.
    const struct {
        int first, count, rows;
        const char* message;
    } cases[] = {
        {1, 5, 1, "At least 2 rows and 5 columns required"},
        {1, 4, 4, "At least 2 rows and 5 columns required"},
        {1, 6, 4, "Odd number of columns required (size plus x-y landmarks)"},
        {1, 5, 4, "Size values (column 1) must be non-zero, positive"},
        {1, 5, 2, "Missing values not supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        select(c.first, c.count, c.rows);
        script.expect(DialogKind::Error);
        auto* f = choose<Tland2dCACForm>(geometry::registerWindows);
        ASSERT_TRUE(idle(f));
        EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), c.message);
        EXPECT_FALSE(f->isVisible());
    }
}

TEST_F(LandRegressionWindows, CacOnApes)
{
    int columns = 0;
    const int n = load(5, true, columns);
    ASSERT_EQ(columns, 17);
    main.doc.landmarkpolygons = {{1, 2}, {3, 4, 5, 6}};
    select(1, 18, n);
    auto* f = choose<Tland2dCACForm>(geometry::registerWindows);
    ASSERT_TRUE(idle(f));
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Landmark Common Allometric Component");
    EXPECT_NE(control<QLabel>(f, "R2Label")->text(), "-");
    auto* pc1 = control<QComboBox>(f, "pc1Combo");
    // Eight landmarks give 2 * 8 - 3 = 13 components: the CAC and 12 residual ones.
    ASSERT_EQ(pc1->count(), 13);
    EXPECT_EQ(pc1->itemText(0), "CAC");
    EXPECT_EQ(pc1->itemText(12), "RSC 12");
    EXPECT_EQ(control<QComboBox>(f, "pc2Combo")->currentText(), "RSC 1");
    auto* summary = control<ui::ResultGrid>(f, "summaryGrid");
    EXPECT_EQ(summary->colCount(), 5);
    // A header and the 12 RSCs; the CAC has no row here, although it heads the lists and the
    // scores.
    EXPECT_EQ(summary->rowCount(), 13);
    EXPECT_EQ(summary->cell(0, 0), "RSC");
    EXPECT_EQ(summary->cell(3, 0), "");
    auto* scores = control<ui::ResultGrid>(f, "Grid1");
    auto* loadings = control<ui::ResultGrid>(f, "Grid2");
    EXPECT_EQ(scores->rowCount(), n + 1);
    EXPECT_EQ(scores->colCount(), 14);
    EXPECT_EQ(scores->cell(1, 0), "CAC");
    EXPECT_EQ(scores->cell(2, 0), "RSC 1");
    EXPECT_EQ(loadings->rowCount(), 17);
    EXPECT_EQ(loadings->cell(0, 1), "x1");

    // Titles, no biplot, the tree among the plotted points.
    const graph::GraphHandle* g1 = f->graph1();
    EXPECT_EQ(g1->xlabeltext, "Common Allometric Component");
    EXPECT_EQ(g1->ylabeltext, "Residual Shape Component 1");
    for (const auto& ob : g1->grobjects)
        EXPECT_NE(ob.Color, 0xFF008000u);
    control<QCheckBox>(f, "convexCheck")->setChecked(true);
    control<QCheckBox>(f, "grouplabelsCheck")->setChecked(true);
    control<QCheckBox>(f, "mstCheck")->setChecked(true);
    // A tree spanning n points has n - 1 edges. The exact count also shows that hulls and labels
    // add no line objects; the hulls are the polygons counted next, one for each of the six
    // groups.
    EXPECT_EQ(count(f->graph1(), otype::Line), static_cast<std::size_t>(n - 1));
    EXPECT_EQ(count(f->graph1(), otype::Polygon), 6u);

    // The deformation at score 0, then along the CAC (never scaled).
    auto* spin = control<QDoubleSpinBox>(f, "scoreSpin");
    EXPECT_EQ(spin->value(), 0);
    EXPECT_FALSE(f->graph2()->colorscale);
    control<QCheckBox>(f, "jacobiCheck")->setChecked(true);
    EXPECT_FALSE(f->graph2()->colorscale);
    spin->setValue(0.1);
    EXPECT_TRUE(f->graph2()->colorscale);
    EXPECT_EQ(count(f->graph2(), otype::Polygon, 1), 1u);
    const geometry::landcac::Decomposition& d = f->result().dec;
    // Finds the vector of landmark 1 by its start, which is the mean shape's x copied exactly. The
    // size check that follows makes sure that exactly one line matched.
    std::vector<double> ends;
    for (const auto& ob : f->graph2()->grobjects)
        if (ob.otyp == otype::Line && ob.tag == 1 && ob.width == -1 && ob.x1 == d.meanshape[1])
            ends.push_back(ob.x2);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0], d.meanshape[1] + 0.1 * d.a[1], 1e-15);
    // Turns on eigenvalue scaling and repeats the measurement. The end point has to stay the same,
    // as scaling applies to the RSCs and not to the CAC.
    control<QCheckBox>(f, "eigenvalCheck")->setChecked(true);
    ends.clear();
    for (const auto& ob : f->graph2()->grobjects)
        if (ob.otyp == otype::Line && ob.tag == 1 && ob.width == -1 && ob.x1 == d.meanshape[1])
            ends.push_back(ob.x2);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0], d.meanshape[1] + 0.1 * d.a[1], 1e-15);

    // The scree plot of the 12 RSCs without bars.
    const graph::GraphHandle* g3 = f->graph3();
    EXPECT_EQ(count(g3, otype::Vertbarline), 0u);
    EXPECT_EQ(g3->xscaleend, 13);

    // Equal sizes: refused, the window as it was.
    const QString eig = summary->cell(1, 1);
    // Overwrites the second data column, the size, since the group column comes first. Equal sizes
    // have equal logarithms, so the variance is zero with or without the log option.
    for (int i = 0; i < n; ++i)
        main.doc.sheet.setText(shell::kFirstDataCol + 1, shell::kFirstDataRow + i, "2");
    script.expect(DialogKind::Error);
    f->execute();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), "Zero variance on X");
    EXPECT_EQ(summary->cell(1, 1), eig);
    EXPECT_EQ(pc1->count(), 13);
    EXPECT_TRUE(f->isVisible());
    // Recompute works on the record held (the apes), here without the logarithm.
    const QString r2 = control<QLabel>(f, "R2Label")->text();
    control<QCheckBox>(f, "logCheck")->setChecked(false);
    // The sheet still holds the equal sizes, so reading it again would end in another refusal. A
    // changed R2 with all 13 components shows that the stored sizes were used, this time unlogged.
    control<QPushButton>(f, "recomputeButton")->click();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(pc1->count(), 13);
    EXPECT_NE(control<QLabel>(f, "R2Label")->text(), r2);
}

} // namespace landregforms_test
