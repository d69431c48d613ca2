// The landmark principal components window offscreen on the document: its
// refusals, the group modes and the bootstrap refusal on apes, the busy
// state of a long bootstrap, Copy on every tab, and the links drawn from the
// main window's list.

#include "common/tolerance.h"
#include "common/controls.h"
#include "common/windowtest.h"

#include "geometry/landpcaform.h"
#include "geometry/registration.h"
#include "ui/resultgrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>

using testutil::control;
using ui::DialogKind;

namespace landpcaform_test {

// Drives the landmark components window through the sheet, its own controls and the scripted
// dialogs. A test writes columns, selects cells, opens the window with choose() and waits on
// idle() before it reads result() or the grids, because the computation goes on after the call
// that starts it. An expected error has to be announced to the script before the step that raises
// it. Several tests then check what the window still holds after a refusal or a failure, which is
// as much part of its contract as the numbers.
class LandPcaWindow : public testutil::WindowTest {
protected:
    // texts() returns the messages of a kind in the order they came, so back() is the latest, and
    // comparing the whole list also proves that no further error appeared.
    testutil::ScriptedDialogs script;

    // The apes configurations (16 columns) after a group column; `rows` of them.
    int loadApes(int rows = 167)
    {
        // Field 0 of a fixture row is the set, field 1 the group number, and the coordinates start
        // at field 2, hence the j + 1 below. Seventeen significant digits let a double survive the
        // trip through the sheet's text unchanged. The return value is the number of rows written,
        // which can be below `rows` if the set is shorter, so callers select by it.
        const auto t = testutil::readRefTable(testutil::dataPath("geometry/landmarks_data.csv"));
        std::vector<std::vector<std::string>> cols(17);
        int n = 0;
        for (const auto& r : t.rows) {
            if (static_cast<int>(r[0]) != 2 || n == rows)
                continue;
            ++n;
            cols[0].push_back("g" + std::to_string(static_cast<int>(r[1])));
            for (int j = 1; j <= 16; ++j)
                cols[static_cast<std::size_t>(j)].push_back(
                    base::formatGeneral(r[static_cast<std::size_t>(j) + 1], 17));
        }
        column(1, "group", cols[0], "Group");
        // Odd j is an x and even j a y: j = 3 gives x2 in sheet column 4, j = 16 gives y8 in
        // column 17.
        for (int j = 1; j <= 16; ++j)
            column(j + 1, std::string(j % 2 ? "x" : "y") + std::to_string((j + 1) / 2),
                   cols[static_cast<std::size_t>(j)]);
        return n;
    }
};

TEST_F(LandPcaWindow, RefusalsLeaveTheWindowHidden)
{
    column(1, "a", {"1", "2", "3"});
    column(2, "b", {"1", "2", "3"});
    // The first case has enough rows but one column, the second enough columns but one row, so
    // each limit is tested alone.
    const struct {
        int first, count, rows;
        const char* message;
    } cases[] = {
        {1, 1, 3, "At least two rows and two columns must be selected"},
        {1, 2, 1, "At least two rows and two columns must be selected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        select(c.first, c.count, c.rows);
        script.expect(DialogKind::Error);
        auto* f = choose<TlandpcaForm>(geometry::registerWindows);
        ASSERT_TRUE(idle(f));
        EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), c.message);
        EXPECT_FALSE(f->isVisible());
    }
    // Identical rows: no variance.
    column(1, "a", {"1", "1", "1"});
    // Two columns by three rows pass the size check, so this error comes from the computation
    // itself and the window must stay hidden then too.
    column(2, "b", {"2", "2", "2"});
    select(1, 2, 3);
    script.expect(DialogKind::Error);
    auto* f = choose<TlandpcaForm>(geometry::registerWindows);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), "Total variance is zero");
    EXPECT_FALSE(f->isVisible());
}

TEST_F(LandPcaWindow, GroupsBootstrapRefusalAndCopy)
{
    const int n = loadApes();
    select(1, 17, n);
    auto* f = choose<TlandpcaForm>(geometry::registerWindows);
    ASSERT_TRUE(idle(f));
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Landmarks PCA");
    EXPECT_EQ(f->result().numcomp, 16);
    // No cell is blank in this selection, so there is nothing for the missing-value choice to act
    // on; FailedRecomputeKeepsTheOutputs covers the enabled case.
    EXPECT_FALSE(control<QComboBox>(f, "missingCombo")->isEnabled());
    EXPECT_TRUE(control<QComboBox>(f, "groupsCombo")->isEnabled());
    auto* summary = control<ui::ResultGrid>(f, "summaryGrid");
    EXPECT_EQ(summary->colCount(), 3);

    // Between-group: at most five components; a bootstrap is refused there.
    control<QComboBox>(f, "groupsCombo")->setCurrentIndex(2);
    control<QLineEdit>(f, "bootNumber")->setText("10");
    script.expect(DialogKind::Error);
    control<QPushButton>(f, "recomputeButton")->click();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(),
              "Bootstrapping not yet supported for within- or between-group PCA");
    // The refusal concerns the bootstrap alone: the count falls back to 0 and the between-group
    // analysis is still carried out, which the five components below confirm.
    EXPECT_EQ(control<QLineEdit>(f, "bootNumber")->text(), "0");
    EXPECT_EQ(f->result().numcomp, 5);
    EXPECT_EQ(summary->colCount(), 5);
    EXPECT_EQ(summary->cell(3, 0).toStdString(), "");
    // The axis choices have to follow the new number of components, or a plot could ask for one
    // that no longer exists.
    EXPECT_EQ(control<QComboBox>(f, "pc1Combo")->count(), 5);

    // Copy by tab: grids as text, plots as pictures.
    const char* firstCells[] = {"PC", nullptr, "", nullptr, "", nullptr};
    for (int tab = 0; tab < 6; ++tab) {
        SCOPED_TRACE(tab);
        f->TabControl1()->setCurrentIndex(tab);
        // Cleared for each tab, so that what the previous tab copied cannot satisfy the check.
        QGuiApplication::clipboard()->clear();
        f->copyButtonClick();
        if (firstCells[tab]) {
            EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(firstCells[tab]));
            EXPECT_GT(QGuiApplication::clipboard()->text().size(), 20);
        } else {
            EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
        }
    }
}

TEST_F(LandPcaWindow, FailedRecomputeKeepsTheOutputs)
{
    const int n = loadApes();
    // Group g3 loses x2 in every specimen.
    for (int i = 0; i < n; ++i)
        if (main.doc.sheet.text(shell::kFirstDataCol, shell::kFirstDataRow + i) == "g3")
            main.doc.sheet.setText(shell::kFirstDataCol + 3, shell::kFirstDataRow + i, "");
    select(1, 17, n);
    auto* f = choose<TlandpcaForm>(geometry::registerWindows);
    ASSERT_TRUE(idle(f));
    ASSERT_TRUE(f->isVisible());
    EXPECT_TRUE(control<QComboBox>(f, "missingCombo")->isEnabled());
    auto* summary = control<ui::ResultGrid>(f, "summaryGrid");
    const QString eigenvalue = summary->cell(1, 1);
    control<QComboBox>(f, "groupsCombo")->setCurrentIndex(1);
    control<QComboBox>(f, "missingCombo")->setCurrentIndex(2);
    script.expect(DialogKind::Error);
    control<QPushButton>(f, "recomputeButton")->click();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), "No values for variable x2 in group g3");
    // The old eigenvalue and all 16 components must stand together, as a half-replaced output
    // would show numbers from two different runs.
    EXPECT_EQ(summary->cell(1, 1), eigenvalue);
    EXPECT_EQ(f->result().numcomp, 16);
}

TEST_F(LandPcaWindow, RefusedAndFailedRerunsKeepTheRecordAndResults)
{
    const int n = loadApes();
    column(18, "same1", {"1", "1", "1"});
    column(19, "same2", {"2", "2", "2"});
    select(1, 17, n);
    auto* f = choose<TlandpcaForm>(geometry::registerWindows);
    ASSERT_TRUE(idle(f));
    ASSERT_TRUE(f->isVisible());
    auto* summary = control<ui::ResultGrid>(f, "summaryGrid");
    const QString eigenvalue = summary->cell(1, 1);
    auto* boot = control<QLineEdit>(f, "bootNumber");
    // Shared check that the first run, with n rows and 16 components, is still what the window
    // holds. It also requires processing() to be false, so after a start it may be called only
    // once idle() has returned.
    const auto kept = [&] {
        EXPECT_FALSE(f->processing());
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->result().M, n);
        EXPECT_EQ(f->result().numcomp, 16);
        EXPECT_EQ(summary->cell(1, 1), eigenvalue);
    };

    // The selection refused, then the bootstrap count refused after an
    // accepted selection: nothing starts.
    select(2, 1, n);
    script.expect(DialogKind::Error);
    f->execute();
    kept();
    EXPECT_FALSE(f->isStale());
    boot->setText("x");
    // Ten rows fewer is a valid selection, so M staying at n shows that the new data did not
    // replace the record when the count was refused.
    select(1, 17, n - 10);
    script.expect(DialogKind::Error);
    f->execute();
    kept();
    EXPECT_EQ(boot->text(), "0"); // the last count given back
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"At least two rows and two columns must be selected",
                           "Invalid value for Bootstrap N: enter a whole number from 0 to 100000"}));

    // A computation that fails keeps the record and results, marked as the run before's.
    boot->setText("0");
    // The constant columns same1 and same2 pass the selection check and fail only in the
    // computation, which is why this case waits on idle() and ends stale.
    select(18, 2, 3);
    script.expect(DialogKind::Error);
    f->execute();
    ASSERT_TRUE(idle(f));
    kept();
    EXPECT_TRUE(f->isStale());
    EXPECT_EQ(script.texts(DialogKind::Error).back().toStdString(), "Total variance is zero");
    // Recompute works on the record held.
    control<QPushButton>(f, "recomputeButton")->click();
    ASSERT_TRUE(idle(f));
    kept();
    EXPECT_FALSE(f->isStale());

    // The counterpart to kept(): an accepted run does replace the record, so M drops by ten.
    select(1, 17, n - 10);
    f->execute();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->result().M, n - 10);
}

TEST_F(LandPcaWindow, DeformationStartsAtZeroAndDrawsLinks)
{
    const int n = loadApes(40);
    // One entry of each kind: two numbers give a line, three a closed ring, and {6, 99} is skipped
    // because only landmarks 1 to 8 exist.
    main.doc.landmarkpolygons = {{1, 2}, {3, 4, 5}, {6, 99}};
    select(2, 16, n);
    auto* f = choose<TlandpcaForm>(geometry::registerWindows);
    ASSERT_TRUE(idle(f));
    auto* score = control<QDoubleSpinBox>(f, "scoreSpin");
    EXPECT_EQ(score->value(), 0);
    ASSERT_NE(f->graph2(), nullptr);
    std::size_t rings = 0, links = 0;
    for (const auto& ob : f->graph2()->grobjects) {
        // Each comparison adds 0 or 1. Tag 1 keeps the link rings apart from other polygons, and
        // lines of width 3 are left out because those are the deformation vectors.
        rings += ob.otyp == graph::otype::Polygon && ob.tag == 1;
        links += ob.otyp == graph::otype::Line && ob.width != 3;
    }
    EXPECT_EQ(rings, 1u);
    EXPECT_EQ(links, 1u);
    score->setValue(0.1);
    EXPECT_TRUE(control<QCheckBox>(f, "jacobiCheck")->isEnabled());
    // Expansion colours and the number of grid lines apply to the spline grid, so both controls go
    // dead without it.
    control<QCheckBox>(f, "splineCheck")->setChecked(false);
    EXPECT_FALSE(control<QCheckBox>(f, "jacobiCheck")->isEnabled());
    EXPECT_FALSE(control<QSpinBox>(f, "gridlinesSpin")->isEnabled());
}

TEST_F(LandPcaWindow, LongBootstrapIsBusyAndQuittingCancels)
{
    const int n = loadApes(60);
    select(2, 16, n);
    auto* f = choose<TlandpcaForm>(geometry::registerWindows);
    ASSERT_TRUE(idle(f));
    // The largest count the window accepts, so the run is still going when the checks below are
    // made; there is deliberately no idle() between the click and them.
    control<QLineEdit>(f, "bootNumber")->setText("100000");
    control<QPushButton>(f, "recomputeButton")->click();
    EXPECT_TRUE(f->processing());
    EXPECT_FALSE(control<QPushButton>(f, "recomputeButton")->isEnabled());
    EXPECT_FALSE(f->closeButton()->isEnabled());
    f->execute(); // refused while computing
    EXPECT_TRUE(f->processing());
    // Must come while the bootstrap is still running, or the test would only show an ordinary
    // quit.
    quitWhileComputing();
}

} // namespace landpcaform_test
