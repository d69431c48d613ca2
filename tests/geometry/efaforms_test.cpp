// The elliptic Fourier coefficient and principal components windows offscreen
// on the state outlines: the refusals in their order, the coefficient table
// and the rebuilt ellipse, the bootstrap refusals (groups, a count out of
// range), and the busy state of a long bootstrap.

#include "common/tolerance.h"
#include "common/controls.h"
#include "common/windowtest.h"

#include "base/format.h"
#include "geometry/efacacform.h"
#include "geometry/efacoeffform.h"
#include "geometry/efapcaform.h"
#include "geometry/eigenshapesform.h"
#include "geometry/registration.h"
#include "ui/resultgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>
#include <functional>

using testutil::control;
using ui::DialogKind;

namespace efaforms_test {

// Drives the outline windows as a user would: the state outlines go into the sheet, a block of
// columns and rows is selected, a window is chosen, and its grids, graphs and messages are read
// back. Expected dialogs are queued before the action that raises them. Windows that compute in
// the background must be idle before their results are read, while the busy checks come straight
// after the click. The tests also change sheet cells between runs, to tell what a window rereads
// from what it holds.
class EfaWindows : public testutil::WindowTest {
protected:
    // Texts pile up over the whole test, so checks read the last entry or compare the count before
    // and after an action.
    testutil::ScriptedDialogs script;

    // The state outlines after a group column of their regions: 42 rows, 129 columns.
    int loadStates()
    {
        std::ifstream in(testutil::dataPath("geometry/outlines_states.csv"));
        std::string line;
        // Slot 0 takes the region and slots 1 to 128 the coordinates. The name in cells[0] is
        // dropped, so cells[2] goes to cols[1] and cells[129] to cols[128].
        std::vector<std::vector<std::string>> cols(129);
        int n = 0;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#' || line.rfind("name,", 0) == 0)
                continue;
            const auto cells = testutil::splitCsv(line);
            cols[0].push_back(cells[1]);
            for (std::size_t k = 2; k < cells.size(); ++k)
                cols[k - 1].push_back(cells[k]);
            ++n;
        }
        // The region becomes sheet column 1 and coordinate j column j + 1. Selecting from column 1
        // with 129 columns therefore includes the groups, and from column 2 with 128 leaves them
        // out.
        column(1, "region", cols[0], "Group");
        for (int j = 1; j <= 128; ++j)
            column(j + 1, "c" + std::to_string(j), cols[static_cast<std::size_t>(j)]);
        return n;
    }
    // The column and row refusals of an outline window over the n state outlines.
    template <typename T>
    void expectSizeRefusals(int n)
    {
        // The second number is a column count. 19 is both too small and odd, so its message shows
        // that the minimum is tested before the parity.
        const struct {
            int first, count, rows;
            const char* message;
        } cases[] = {
            {2, 19, n, "At least 20 columns required (10 x,y pairs)"},
            {2, 21, n, "Even number of columns required (x/y)"},
            {2, 20, 1, "At least two rows required"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.message);
            select(c.first, c.count, c.rows);
            script.expect(DialogKind::Error);
            auto* f = choose<T>(geometry::registerWindows);
            // A fatal assertion leaves this helper only; the calling test goes on after it.
            ASSERT_TRUE(idle(f));
            EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), c.message);
            EXPECT_FALSE(f->isVisible());
        }
    }
};

TEST_F(EfaWindows, RefusalsInOrderLeaveTheWindowsHidden)
{
    const int n = loadStates();
    // pcaOnly marks a selection tried on the principal components window alone: a single row is
    // not put to the coefficient window.
    struct Case {
        int first, count, rows;
        const char* message;
        bool pcaOnly;
    };
    const Case cases[] = {
        {2, 18, n, "At least 20 columns required (10 x,y pairs)", false},
        {2, 19, n, "At least 20 columns required (10 x,y pairs)", false},
        {2, 21, n, "Even number of columns required (x/y)", false},
        {2, 23, n, "Even number of columns required (x/y)", false},
        {2, 20, 1, "At least two rows required", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        select(c.first, c.count, c.rows);
        if (!c.pcaOnly) {
            script.expect(DialogKind::Error);
            auto* f = choose<TefacoeffForm>(geometry::registerWindows);
            // Read without waiting, so the coefficient window must have refused by the time choose
            // returns. The principal components window below is waited for first.
            EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), c.message);
            EXPECT_FALSE(f->isVisible());
        }
        script.expect(DialogKind::Error);
        auto* p = choose<TefapcaForm>(geometry::registerWindows);
        ASSERT_TRUE(idle(p));
        EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), c.message);
        EXPECT_FALSE(p->isVisible());
    }
    // A missing cell, and a last point that repeats the first.
    main.doc.sheet.setText(shell::kFirstDataCol + 5, shell::kFirstDataRow + 2, "");
    select(2, 128, n);
    // One dialog for each of the two windows, both opened on the same selection with its empty
    // cell.
    script.expect(DialogKind::Error).expect(DialogKind::Error);
    choose<TefacoeffForm>(geometry::registerWindows);
    auto* p = choose<TefapcaForm>(geometry::registerWindows);
    ASSERT_TRUE(idle(p));
    EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), "Missing values not supported");
    // Column offset 0 is the region, so offsets 1 and 2 hold the first point of the third outline
    // and 127 and 128 its last.
    const auto x1 = std::string(main.doc.sheet.text(shell::kFirstDataCol + 1, shell::kFirstDataRow + 2));
    const auto y1 = std::string(main.doc.sheet.text(shell::kFirstDataCol + 2, shell::kFirstDataRow + 2));
    main.doc.sheet.setText(shell::kFirstDataCol + 127, shell::kFirstDataRow + 2, x1);
    main.doc.sheet.setText(shell::kFirstDataCol + 128, shell::kFirstDataRow + 2, y1);
    // The emptied cell is filled again, or the missing value could be refused before the repeated
    // point is met. Its old value does not matter, as this outline is to be refused anyway.
    main.doc.sheet.setText(shell::kFirstDataCol + 5, shell::kFirstDataRow + 2, "1");
    script.expect(DialogKind::Error);
    auto* f = choose<TefacoeffForm>(geometry::registerWindows);
    EXPECT_FALSE(f->isVisible());
    // The principal components window reports twice for this outline: the cause first, then its
    // own general message. That is why the check below looks at the last two texts.
    script.expect(DialogKind::Error).expect(DialogKind::Error);
    p = choose<TefapcaForm>(geometry::registerWindows);
    ASSERT_TRUE(idle(p));
    const QStringList errors = script.texts(DialogKind::Error);
    EXPECT_EQ(errors[errors.size() - 2].toStdString(), "Consecutive points identical - can not compute");
    EXPECT_EQ(errors.back().toStdString(), "Error in EFA");
    EXPECT_FALSE(p->isVisible());
}

TEST_F(EfaWindows, CoefficientTableAndTheFirstHarmonicsEllipse)
{
    const int n = loadStates();
    select(2, 128, n);
    auto* f = choose<TefacoeffForm>(geometry::registerWindows);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Elliptic Fourier shape coefficients");
    // Two leading columns and four coefficients for each of 30 harmonics give 2 + 120 = 122.
    // Harmonic h starts at column 2 + 4(h - 1), so harmonic 30 fills 118 to 121.
    EXPECT_EQ(f->coeffGrid->colCount(), 122);
    EXPECT_EQ(f->coeffGrid->rowCount(), n + 1);
    EXPECT_EQ(f->coeffGrid->cell(1, 0), "Size");
    EXPECT_EQ(f->coeffGrid->cell(118, 0), "cosx 30");
    EXPECT_EQ(f->coeffGrid->cell(121, 0), "siny 30");
    // With the box checked the first harmonic is normalised: its first coefficient becomes 1 and
    // its second 0 for every outline.
    f->rotCheck->setChecked(true);
    for (int s = 1; s <= n; ++s) {
        EXPECT_EQ(f->coeffGrid->cell(2, s), "1");
        // The fallback of 1 makes a cell that can't be read as a number fail the comparison with
        // 0.
        EXPECT_NEAR(base::tryParseReal(f->coeffGrid->cell(3, s).toStdString()).value_or(1), 0, 1e-9);
    }
    // One mode: an ellipse; the plot's ranges have equal widths.
    f->modesSpin->setValue(1);
    // The combo counts from 0 and row 0 of the grid is its header, so index 4 is the outline in
    // grid row 5, read below.
    f->shapeCombo->setCurrentIndex(4);
    const graph::GraphHandle* g = f->graph();
    ASSERT_NE(g, nullptr);
    EXPECT_NEAR(g->xscaleend - g->xscalestart, g->yscaleend - g->yscalestart, 1e-12);
    ASSERT_EQ(g->grobjects.size(), 1u);
    const auto& o = g->grobjects[0];
    ASSERT_EQ(o.pointlistx.size(), 100u);
    double v[4];
    for (int q = 0; q < 4; ++q)
        v[q] = base::tryParseReal(f->coeffGrid->cell(2 + q, 5).toStdString()).value_or(0);
    // (x - A0, y - C0) = [a b; c d] (cos, sin): the same A0, C0 for every point
    // is found from two opposite points, and each point then has cos^2 + sin^2 = 1.
    const double A0 = (o.pointlistx[0] + o.pointlistx[50]) / 2, C0 = (o.pointlisty[0] + o.pointlisty[50]) / 2;
    // Points 0 and 50 of the 100 are half a turn apart, so cosine and sine change sign between
    // them and their mean is the centre. The determinant must not be zero, for the next step
    // inverts the matrix with it.
    const double det = v[0] * v[3] - v[1] * v[2];
    for (std::size_t i = 0; i < 100; ++i) {
        const double dx = o.pointlistx[i] - A0, dy = o.pointlisty[i] - C0;
        // The 2 by 2 inverse turns a point back into its cosine and sine. With the normalised a =
        // 1 and b = 0 this reduces to c = dx and s = (dy - v[2] dx) / v[3].
        const double c = (v[3] * dx - v[1] * dy) / det, s = (-v[2] * dx + v[0] * dy) / det;
        EXPECT_NEAR(c * c + s * s, 1, 1e-9) << i;
    }
}

TEST_F(EfaWindows, AFailingOutlineKeepsTheCoefficientTable)
{
    const int n = loadStates();
    select(2, 128, n);
    auto* f = choose<TefacoeffForm>(geometry::registerWindows);
    ASSERT_TRUE(f->isVisible());
    f->shapeCombo->setCurrentIndex(4);
    // The size text and the drawn objects are copied before the failing run, so that later reads
    // of the window have something to be compared with.
    const QString size = f->coeffGrid->cell(1, 3);
    ASSERT_NE(f->graph(), nullptr);
    const auto drawn = f->graph()->grobjects;

    // Outline 3 closed on its first point: its message once, and the table,
    // the names and the shape of the outlines held, marked as the run before's.
    const auto sheetCell = [this](int col) {
        return std::string(main.doc.sheet.text(shell::kFirstDataCol + col, shell::kFirstDataRow + 2));
    };
    main.doc.sheet.setText(shell::kFirstDataCol + 127, shell::kFirstDataRow + 2, sheetCell(1));
    main.doc.sheet.setText(shell::kFirstDataCol + 128, shell::kFirstDataRow + 2, sheetCell(2));
    script.expect(DialogKind::Error);
    // Runs the window again on the changed sheet. The whole list of texts is compared next, so a
    // second message would fail the test as well.
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Consecutive points identical - can not compute"});
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->isStale());
    EXPECT_EQ(f->coeffGrid->cell(1, 3), size);
    EXPECT_EQ(f->shapeCombo->count(), n);
    EXPECT_EQ(f->shapeCombo->currentIndex(), 4);
    EXPECT_EQ(f->graph()->grobjects.size(), drawn.size());

    // The rotation box recomputes the outlines held.
    f->rotCheck->setChecked(true);
    // The sheet still holds the closed outline, yet the note goes away and no new message comes:
    // the box works on the outlines held, not on the sheet.
    EXPECT_FALSE(f->isStale());
    EXPECT_EQ(f->coeffGrid->cell(2, 3), "1");
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 1);
}

TEST_F(EfaWindows, PcaGroupsBootstrapRefusalAndBusyState)
{
    const int n = loadStates();
    select(1, 129, n);
    auto* p = choose<TefapcaForm>(geometry::registerWindows);
    ASSERT_TRUE(idle(p));
    ASSERT_TRUE(p->isVisible());
    EXPECT_EQ(p->windowTitle(), "EFA PCA");
    EXPECT_FALSE(p->helpButton()->isHidden());
    EXPECT_EQ(p->helpPage(), "efapca.html");
    // Centring 42 outlines leaves at most 41 independent components, fewer than the 80
    // coefficients of 20 harmonics.
    EXPECT_EQ(p->result().numcomp, n - 1);
    EXPECT_TRUE(control<QComboBox>(p, "groupsCombo")->isEnabled());
    EXPECT_EQ(control<QComboBox>(p, "shapeCombo")->count(), 10);
    // Every view is drawn at the end of the computation; score 0 draws the mean shape.
    ASSERT_TRUE(p->graph1() && p->graph2() && p->graph3());
    EXPECT_EQ(p->graph2()->grobjects.size(), 1u);
    // At score 0 a component adds nothing to the mean, so changing the component must leave the
    // drawn points exactly equal, not merely close.
    control<QDoubleSpinBox>(p, "scoreSpin")->setValue(0);
    const auto meanShape = p->graph2()->grobjects[0].pointlistx;
    control<QComboBox>(p, "shapeCombo")->setCurrentIndex(3);
    EXPECT_EQ(p->graph2()->grobjects[0].pointlistx, meanShape);
    auto* loadings = control<ui::ResultGrid>(p, "Grid2");
    // Loadings have no size column: harmonic h starts at row 1 + 4(h - 1), which puts the second
    // at row 5 and the end of the twentieth at row 80.
    EXPECT_EQ(loadings->cell(0, 5), "cosx 2");
    EXPECT_EQ(loadings->cell(0, 80), "siny 20");

    // A grouped analysis with a bootstrap count: the count is refused and set back to 0, and the
    // summary keeps its five columns with the checked bootstrap cells blank.
    control<QComboBox>(p, "groupsCombo")->setCurrentIndex(1);
    control<QLineEdit>(p, "bootNumber")->setText("10");
    script.expect(DialogKind::Error);
    control<QPushButton>(p, "recomputeButton")->click();
    ASSERT_TRUE(idle(p));
    EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(),
              "Bootstrapping not yet supported for within- or between-group PCA");
    EXPECT_EQ(control<QLineEdit>(p, "bootNumber")->text(), "0");
    auto* summary = control<ui::ResultGrid>(p, "summaryGrid");
    EXPECT_EQ(summary->colCount(), 5);
    EXPECT_EQ(summary->cell(3, 1), "");
    EXPECT_EQ(summary->cell(4, 0), "");
    // A count out of range, by Recompute or after an accepted selection: its
    // text once, nothing runs, the summary stays and the box gets back its
    // last count.
    const std::function<void()> triggers[] = {[p] { control<QPushButton>(p, "recomputeButton")->click(); },
                                              [p] { p->execute(); }};
    // One count below the range, one just above it and one that is no number; both ways of
    // starting a run must refuse them alike.
    for (const char* count : {"-1", "100001", "ten"})
        for (const auto& trigger : triggers) {
            SCOPED_TRACE(count);
            control<QLineEdit>(p, "bootNumber")->setText(count);
            const auto shown = script.texts(DialogKind::Error).size();
            script.expect(DialogKind::Error);
            trigger();
            // Checked without waiting for idle, which shows that no computation was started at
            // all.
            EXPECT_FALSE(p->processing());
            ASSERT_EQ(script.texts(DialogKind::Error).size(), shown + 1);
            EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(),
                      "Invalid value for Bootstrap N: enter a whole number from 0 to 100000");
            EXPECT_EQ(summary->colCount(), 5);
            EXPECT_EQ(control<QLineEdit>(p, "bootNumber")->text(), "0");
        }

    // A long bootstrap: Compute and Close disabled, a second execute refused, quitting cancels.
    control<QComboBox>(p, "groupsCombo")->setCurrentIndex(0);
    // The largest count allowed, so that the run is still going while the busy state is checked.
    control<QLineEdit>(p, "bootNumber")->setText("100000");
    control<QPushButton>(p, "recomputeButton")->click();
    EXPECT_TRUE(p->processing());
    EXPECT_FALSE(control<QPushButton>(p, "recomputeButton")->isEnabled());
    EXPECT_FALSE(p->closeButton()->isEnabled());
    p->execute();
    EXPECT_TRUE(p->processing());
    // Has to come last: it needs the bootstrap still running.
    quitWhileComputing();
}

// Opened and not yet computed: a first Compute that fails leaves no note of
// results from a run before, for there was none.
TEST_F(EfaWindows, CacFirstComputeThatFailsMarksNothing)
{
    const int n = loadStates();
    for (int c : {3, 4}) // the second point of the first outline onto its first
        main.doc.sheet.setText(shell::kFirstDataCol + c, shell::kFirstDataRow,
                               std::string(main.doc.sheet.text(shell::kFirstDataCol + c - 2, shell::kFirstDataRow)));
    // Offsets 3 and 4 took the values of 1 and 2, so the first outline starts with the same point
    // twice. The selection itself has a valid size and no gaps, so the window still opens and the
    // failure waits for Compute.
    select(1, 129, n);
    auto* f = choose<TefacacForm>(geometry::registerWindows);
    ASSERT_TRUE(f->isVisible());
    script.expect(DialogKind::Error).expect(DialogKind::Error);
    control<QPushButton>(f, "recomputeButton")->click();
    ASSERT_TRUE(idle(f));
    EXPECT_FALSE(script.texts(DialogKind::Error).isEmpty());
    // The failed run must leave neither a result nor a stale mark.
    EXPECT_FALSE(f->computed());
    EXPECT_FALSE(f->isStale());
}

TEST_F(EfaWindows, CacRefusalsComputeAndFailure)
{
    const int n = loadStates();
    expectSizeRefusals<TefacacForm>(n);
    // The cell is saved as a string of its own before it is emptied, and put back afterwards so
    // that the later selection is complete.
    const std::string cell(main.doc.sheet.text(shell::kFirstDataCol + 5, shell::kFirstDataRow + 2));
    main.doc.sheet.setText(shell::kFirstDataCol + 5, shell::kFirstDataRow + 2, "");
    select(2, 128, n);
    script.expect(DialogKind::Error);
    EXPECT_FALSE(choose<TefacacForm>(geometry::registerWindows)->isVisible());
    EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), "Missing values not supported");
    main.doc.sheet.setText(shell::kFirstDataCol + 5, shell::kFirstDataRow + 2, cell);
    // Shown, nothing computed until "Compute".
    select(1, 129, n);
    auto* f = choose<TefacacForm>(geometry::registerWindows);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "EFA Common Allometric Component");
    EXPECT_FALSE(f->helpButton()->isHidden());
    EXPECT_EQ(f->helpPage(), "efapca.html#cac");
    EXPECT_FALSE(f->computed());
    // There is no graph object before the first computation, so the pointer is null here and is
    // used only after Compute has finished.
    EXPECT_EQ(f->graph1(), nullptr);
    EXPECT_FALSE(control<QLineEdit>(f, "bootEdit")->isEnabled());
    EXPECT_EQ(control<QLineEdit>(f, "bootEdit")->text(), "0");
    EXPECT_FALSE(control<QCheckBox>(f, "biplotCheck")->isEnabled());
    control<QPushButton>(f, "recomputeButton")->click();
    // The click returns while the work is still going on, so the buttons can be checked before
    // idle waits for the end.
    EXPECT_TRUE(f->processing());
    EXPECT_FALSE(f->closeButton()->isEnabled());
    EXPECT_FALSE(control<QPushButton>(f, "recomputeButton")->isEnabled());
    ASSERT_TRUE(idle(f));
    ASSERT_TRUE(f->computed());
    EXPECT_EQ(f->result().numcomp, n - 1);
    auto* pc1 = control<QComboBox>(f, "pc1Combo");
    ASSERT_EQ(pc1->count(), n - 4); // the CAC and RSC 1..37: rank 38 within four regions, less the CAC
    EXPECT_EQ(pc1->itemText(0), "CAC");
    // Entry 0 is the CAC, so entry k is RSC k and the last of the 38 is RSC 37.
    EXPECT_EQ(control<QComboBox>(f, "shapeCombo")->itemText(37), "RSC 37");
    auto* summary = control<ui::ResultGrid>(f, "summaryGrid");
    EXPECT_EQ(summary->colCount(), 5);
    // The summary lists more than the combo: 41 components less the CAC are 40 rows, and the
    // header makes 41.
    EXPECT_EQ(summary->rowCount(), n - 1);
    EXPECT_EQ(summary->cell(0, 0), "RSC");
    EXPECT_EQ(control<ui::ResultGrid>(f, "Grid1")->cell(2, 0), "RSC 1");
    EXPECT_EQ(control<ui::ResultGrid>(f, "Grid2")->cell(0, 80), "siny 20");
    EXPECT_EQ(f->graph1()->xlabeltext, "Common Allometric Component");
    EXPECT_EQ(f->graph1()->ylabeltext, "Residual Shape Component 1");
    std::size_t bars = 0;
    for (const auto& ob : f->graph3()->grobjects)
        bars += ob.otyp == graph::otype::Vertbarline;
    EXPECT_EQ(bars, 0u);
    // The axis ends one past the last residual component, 40 + 1 = 41.
    EXPECT_EQ(f->graph3()->xscaleend, n - 1);
    // Group labels at the regions' centroids; score 0 draws the mean shape whatever the component.
    control<QCheckBox>(f, "grouplabelsCheck")->setChecked(true);
    std::size_t labels = 0;
    for (const auto& ob : f->graph1()->grobjects)
        labels += ob.otyp == graph::otype::TxtCenter && ob.text == "South";
    // One label for the region, not one for each outline in it.
    EXPECT_EQ(labels, 1u);
    control<QDoubleSpinBox>(f, "scoreSpin")->setValue(0);
    const auto mean = f->graph2()->grobjects[0].pointlistx;
    control<QComboBox>(f, "shapeCombo")->setCurrentIndex(4);
    EXPECT_EQ(f->graph2()->grobjects[0].pointlistx, mean);

    // Copies of one outline at one size: refused, every view as before.
    for (int i = 0; i < 3; ++i)
        for (int j = 1; j <= 128; ++j) {
            // Three shifted copies of the first outline: odd columns are x and move by i, even
            // ones are y and move by 2i, giving shifts of (0, 0), (1, 2) and (2, 4). Moving an
            // outline leaves its size unchanged.
            const double v =
                std::stod(std::string(main.doc.sheet.text(shell::kFirstDataCol + j, shell::kFirstDataRow)));
            main.doc.sheet.setText(shell::kFirstDataCol + j, shell::kFirstDataRow + n + 2 + i,
                                   base::formatGeneral(v + (j % 2 ? i : 2 * i), 15));
        }
    // Offset n + 2 from the first data row is row n + 3 counted from 1, so two rows stay free
    // between the outlines and the copies.
    select(2, 128, 3, n + 3);
    const QString eig = summary->cell(1, 1);
    // This takes over the new selection without computing, so the error is queued only afterwards,
    // for the click on Compute.
    f->execute();
    EXPECT_TRUE(f->isVisible());
    script.expect(DialogKind::Error);
    control<QPushButton>(f, "recomputeButton")->click();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), "All outlines have the same size");
    EXPECT_EQ(summary->cell(1, 1), eig);
    EXPECT_EQ(pc1->count(), n - 4);
    // The result still describes the 42 outlines and not the three copies: a failed run doesn't
    // replace what is held.
    EXPECT_EQ(f->result().dec.M, n);
    control<QCheckBox>(f, "labelsCheck")->setChecked(true); // redraws from the shown selection
    EXPECT_EQ(f->graph1()->grobjects.size() > static_cast<std::size_t>(n), true);
}

TEST_F(EfaWindows, EigenshapesRefusalsResultsAndBusyState)
{
    const int n = loadStates();
    expectSizeRefusals<TeigenshapesForm>(n);
    select(1, 129, n);
    auto* f = choose<TeigenshapesForm>(geometry::registerWindows);
    // This window computes as it opens, so it has to be idle before its visibility and results
    // mean anything.
    ASSERT_TRUE(idle(f));
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Eigenshapes");
    const geometry::eigenshapes::Result& r = f->result();
    EXPECT_EQ(control<QLabel>(f, "pointsLabel")->text().toInt(), r.e);
    // An open outline of e points turns at its inner points only, hence e - 2 angles. The curve
    // rebuilt from them has Nang + 2 points, which is e again.
    EXPECT_EQ(r.Nang, r.e - 2);
    EXPECT_EQ(r.numcomp, n - 1);
    EXPECT_TRUE(control<QComboBox>(f, "groupsCombo")->isEnabled());
    EXPECT_EQ(control<QComboBox>(f, "pc1Combo")->itemText(0), "PC 1");
    EXPECT_EQ(control<QComboBox>(f, "shapeCombo")->count(), 10);
    auto* summary = control<ui::ResultGrid>(f, "summaryGrid");
    EXPECT_EQ(summary->colCount(), 3);
    EXPECT_EQ(summary->rowCount(), n);
    EXPECT_EQ(summary->cell(0, 0), "PC");
    EXPECT_EQ(f->graph3()->xscaleend, n);
    // Score 0 draws the mean shape whatever the component.
    control<QDoubleSpinBox>(f, "scoreSpin")->setValue(0);
    // The outlines taken as open: an open curve turning at every angle.
    const auto mean = f->graph2()->grobjects[0].pointlistx;
    EXPECT_EQ(f->graph2()->grobjects[0].otyp, graph::otype::Polyline);
    EXPECT_EQ(mean.size(), static_cast<std::size_t>(r.Nang) + 2);
    control<QComboBox>(f, "shapeCombo")->setCurrentIndex(5);
    EXPECT_EQ(f->graph2()->grobjects[0].pointlistx, mean);
    // The score table keeps the scaling it was filled with.
    auto* scores = control<ui::ResultGrid>(f, "Grid1");
    // Read before the scaling box is checked, which must leave the filled table alone.
    const QString cell = scores->cell(1, 1);
    control<QCheckBox>(f, "scaleCheck")->setChecked(true);
    EXPECT_EQ(scores->cell(1, 1), cell);
    control<QCheckBox>(f, "mstCheck")->setChecked(true);
    std::size_t edges = 0;
    for (const auto& ob : f->graph1()->grobjects)
        edges += ob.otyp == graph::otype::Line;
    // A tree joining n points has n - 1 edges, here 41, and no other line objects may be in the
    // plot for this count to hold.
    EXPECT_EQ(edges, static_cast<std::size_t>(n - 1));

    // A missing cell: refused, the window as it was.
    main.doc.sheet.setText(shell::kFirstDataCol + 5, shell::kFirstDataRow + 2, "");
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), "Missing values not supported");
    EXPECT_EQ(summary->rowCount(), n);
    EXPECT_TRUE(f->isVisible());

    // Between regions; while it runs Compute and Close are disabled and execute does nothing.
    control<QComboBox>(f, "groupsCombo")->setCurrentIndex(2);
    // The emptied cell is still in the sheet, so a run that succeeds here must use the outlines
    // held from before the refusal.
    control<QPushButton>(f, "recomputeButton")->click();
    EXPECT_TRUE(f->processing());
    EXPECT_FALSE(control<QPushButton>(f, "recomputeButton")->isEnabled());
    EXPECT_FALSE(f->closeButton()->isEnabled());
    f->execute();
    ASSERT_TRUE(idle(f));
    // Four region means span at most three dimensions, so three components remain; with the header
    // the summary has four rows.
    EXPECT_EQ(f->result().numcomp, 3);
    EXPECT_EQ(summary->rowCount(), 4);

    // Closed outlines: a polygon of Nang points and the origin.
    control<QCheckBox>(f, "closedCheck")->setChecked(true);
    control<QPushButton>(f, "recomputeButton")->click();
    ASSERT_TRUE(idle(f));
    // A closed outline turns at its end points too, so there are as many angles as points.
    EXPECT_EQ(f->result().Nang, f->result().e);
    EXPECT_EQ(f->graph2()->grobjects[0].otyp, graph::otype::Polygon);
    EXPECT_EQ(f->graph2()->grobjects[0].pointlistx.size(), static_cast<std::size_t>(f->result().Nang) + 1);
}

} // namespace efaforms_test
