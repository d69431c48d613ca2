// The non-metric MDS and UMAP windows offscreen on the document: the state
// before the first Compute, the refusals, the busy state, the outputs after
// two- and three-dimensional computations, a new execute clearing them, the
// proposed counts, Copy by tab.

#include "common/tolerance.h"
#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"
#include "dunewindow.h"
#include "pcoadata.h"

#include "graph/ui/imageplotbox.h"
#include "multivariate/nmdsform.h"
#include "multivariate/registration.h"
#include "multivariate/umapform.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"
#include "ui/resultgrid.h"
#include "ui/mixeddistform.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cmath>
#include <string>

using testutil::control;
using ui::DialogKind;

namespace nmdsform_test {

// Drives two analysis windows through their widgets and checks what a user would see. Each test
// puts columns on the sheet, selects them, opens a window with choose and looks its controls up by
// object name. A computation is started by the Compute button or by recompute(), and both return
// while it is still running, so results are read after idle(form) has waited for the end. Refusals
// show up as dialogs, which a ScriptedDialogs object must be told to expect before the call that
// raises them. The sheet, its selection and the mixed chooser are the state a test sets up first.
class NmdsWindow : public mvtest::DuneWindowTest {
protected:
    // The four measurements of iris, selected.
    void iris()
    {
        // The table's columns are counted from 0 and the sheet's from 1, hence k + 1. Only the
        // first four columns of the file are copied, so the species code after them never reaches
        // the analysis.
        const auto t = testutil::readRefTable(testutil::dataPath("univariate/iris.csv"));
        for (int k = 0; k < 4; ++k) {
            std::vector<double> v;
            for (const auto& row : t.rows)
                v.push_back(row[static_cast<std::size_t>(k)]);
            column(k + 1, t.columns[static_cast<std::size_t>(k)], v);
        }
        // First column, last column, number of rows: columns 1 to 4 over the 150 flowers.
        select(1, 4, 150);
    }
    static QString label(const QWidget* form, const char* name) { return control<QLabel>(form, name)->text(); }
};

TEST_F(NmdsWindow, BeforeComputeThenTwoAndThreeDimensions)
{
    dune();
    auto* form = choose<TnmdsForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Non-metric Multidimensional Scaling");
    EXPECT_EQ(form->helpPage(), "nmds.html");
    EXPECT_FALSE(form->computed());
    EXPECT_FALSE(form->processing());
    // The scatter is white, the Shepard plot has no dots, the labels read 0.
    const QImage scatter = control<graph::ImagePlotBox>(form, "PaintBox1")->image();
    // The pixel is compared as ARGB, so 0xFFFFFFFF is opaque white. The middle of the picture
    // stands for the whole empty plot.
    EXPECT_EQ(scatter.pixel(scatter.width() / 2, scatter.height() / 2), 0xFFFFFFFFu);
    ASSERT_NE(form->shepard(), nullptr);
    EXPECT_TRUE(form->shepard()->grobjects.empty());
    EXPECT_EQ(label(form, "stressLabel"), "0");
    EXPECT_EQ(label(form, "R2Label1"), "0");
    EXPECT_FALSE(control<QLabel>(form, "Label6")->isVisible());
    EXPECT_FALSE(control<QComboBox>(form, "dataCombo")->isEnabled());
    EXPECT_FALSE(control<QGroupBox>(form, "GroupBox2")->isEnabled());

    // The combo is set by the distance constant itself, so the order of its entries has to follow
    // the numbering in numlib.
    control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kBrayCurtis);
    control<QPushButton>(form, "recomputeButton")->click();
    // The click returns with the run still in progress. That is what lets the next lines see the
    // disabled buttons, and why nothing about the result may be checked before idle().
    ASSERT_TRUE(form->processing());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    EXPECT_FALSE(control<QPushButton>(form, "recomputeButton")->isEnabled());
    form->execute(); // nothing while computing
    ASSERT_TRUE(idle(form));
    ASSERT_TRUE(form->computed());
    // The label read "0" before the run, so any other text shows that a stress was written. The
    // value itself is not compared here.
    EXPECT_NE(label(form, "stressLabel"), "0");
    // The kept run converged below the iteration cap.
    EXPECT_TRUE(control<QLabel>(form, "capLabel")->isHidden());
    // The Shepard plot holds one object for each pair of sites: 20 sites give 20 * 19 / 2 = 190.
    EXPECT_EQ(form->shepard()->grobjects.size(), 190u);
    EXPECT_TRUE(control<QComboBox>(form, "dataCombo")->isEnabled());
    // A header row plus 20 sites gives 21 rows, and a label column plus two axes gives 3 columns.
    // cellText takes the column first, so (1, 0) is the heading of the first axis. The grid
    // pointers are kept and read again after the later runs, which refill the same widgets.
    const auto* scores = control<ui::ResultGrid>(form, "Grid1");
    EXPECT_EQ(scores->rowCount(), 21);
    EXPECT_EQ(scores->colCount(), 3);
    EXPECT_EQ(scores->cellText(1, 0), "Axis 1");
    const auto* variance = control<ui::ResultGrid>(form, "Grid2");
    // Without a fixed label column the four columns are all data, so the first heading, at (0, 0),
    // is already a group name.
    EXPECT_FALSE(variance->fixedColumn());
    EXPECT_EQ(variance->colCount(), 4);
    EXPECT_EQ(variance->cellText(0, 0), "SF");
    // The second entry lists the 30 species instead of the 20 sites, so 30 + 1 header = 31 rows.
    // No idle() is needed, because the switch refills the grid from the finished result.
    control<QComboBox>(form, "dataCombo")->setCurrentIndex(1);
    EXPECT_EQ(scores->rowCount(), 31);
    form->TabControl1()->setCurrentIndex(1);
    form->copyButtonClick();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), scores->toText());

    // Three dimensions: "2+3" can be chosen and redraws; "Axis 3:" shows.
    control<QRadioButton>(form, "dim3DRadio")->setChecked(true);
    control<QPushButton>(form, "recomputeButton")->click();
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(control<QGroupBox>(form, "GroupBox2")->isEnabled());
    // isHidden() asks for the label's own flag, while isVisible() would also need every parent to
    // be showing. The current tab was changed above, so the own flag is the one to test.
    EXPECT_FALSE(control<QLabel>(form, "Label6")->isHidden());
    control<QRadioButton>(form, "ax23Radio")->setChecked(true);
    EXPECT_EQ(form->graph()->xlabeltext, "Coordinate 2");

    // A new execute clears the results, the scatter's picture too.
    const QImage drawn = control<graph::ImagePlotBox>(form, "PaintBox1")->image();
    form->execute();
    EXPECT_FALSE(form->computed());
    EXPECT_TRUE(form->graph()->grobjects.empty());
    EXPECT_NE(control<graph::ImagePlotBox>(form, "PaintBox1")->image(), drawn);
    EXPECT_EQ(label(form, "stressLabel"), "0");
    EXPECT_TRUE(form->shepard()->grobjects.empty());
    EXPECT_EQ(scores->rowCount(), 0);
    EXPECT_EQ(variance->rowCount(), 0);
}

TEST_F(NmdsWindow, Refusals)
{
    testutil::ScriptedDialogs script;
    column(1, "x", std::vector<double>{1, 2, 3});
    select(1, 1, 3);
    // The dialog is announced before choose, because opening the window already runs the check on
    // the selection. One column is too few, so the window stays hidden.
    script.expect(DialogKind::Error);
    auto* form = choose<TnmdsForm>(multivariate::registerWindows);
    EXPECT_FALSE(form->isVisible());
    column(2, "y", std::vector<double>{3, 1, 2});
    select(1, 2, 3);
    form->execute();
    ASSERT_TRUE(form->isVisible());
    // Two columns are selected and the analysis needs two, so 2 - 2 = 0 may be environmental and a
    // 1 is refused with the range 0 to 0.
    control<QLineEdit>(form, "envirEdit")->setText("1");
    script.expect(DialogKind::Error);
    form->recompute();
    // A count the selection refuses gives the box back the count it had.
    EXPECT_EQ(control<QLineEdit>(form, "envirEdit")->text(), "0");
    // A negative count fails the box's own range, 0 to 1000000, before the selection is
    // considered. This gives the third message a different upper limit from the second.
    control<QLineEdit>(form, "envirEdit")->setText("-1");
    script.expect(DialogKind::Error);
    form->recompute();
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"At least 2 rows and 2 columns required",
                           "Invalid value for Environm. variabs: enter a whole number from 0 to 0",
                           "Invalid value for Environm. variabs: enter a whole number from 0 to 1000000"}));
    // The box refused by its range gets back the count it gave before,
    // never the one the selection refused.
    EXPECT_EQ(control<QLineEdit>(form, "envirEdit")->text(), "0");
    EXPECT_FALSE(form->processing());
}

TEST_F(NmdsWindow, MixedAsksOnceForTheDataColumns)
{
    dune();
    StringList asked;
    int times = 0;
    // Replaces the question for the column types with a function that counts its calls and answers
    // with default choices. The setter hands back the former chooser, which is kept to be put
    // back.
    const auto previous = ui::setMixedChooser([&](const StringList& types, QWidget*) {
        ++times;
        asked = types;
        return numlib::MixedChoices{};
    });
    auto* form = choose<TnmdsForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kMixed);
    control<QLineEdit>(form, "envirEdit")->setText("2");
    form->recompute();
    // The count is already 1 before idle(), so the question comes while recompute() runs. The same
    // check after idle() shows that the computation does not ask again.
    EXPECT_EQ(times, 1);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(times, 1);
    // Of the 30 selected columns the first 2 are environmental, which leaves 30 - 2 = 28 to be
    // given a type.
    EXPECT_EQ(asked.size(), 28u); // the data columns only
    EXPECT_TRUE(form->computed());
    // The installed function refers to locals of this test, so the former one returns before they
    // go out of scope.
    ui::setMixedChooser(previous);
}

TEST_F(NmdsWindow, QuittingDuringALargeComputationEndsCleanly)
{
    // 500 rows make 500 * 499 / 2 = 124750 pairs, enough work for the run to be still going when
    // the quit arrives. The formulas are fixed, so the data are the same every time.
    std::vector<double> a, b, c;
    for (int i = 0; i < 500; ++i) {
        a.push_back(std::sin(i * 0.37) * 10);
        b.push_back(std::cos(i * 0.11) * 7);
        c.push_back((i * 7919) % 101);
    }
    column(1, "a", a);
    column(2, "b", b);
    column(3, "c", c);
    select(1, 3, 500);
    auto* form = choose<TnmdsForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && form->isVisible());
    control<QPushButton>(form, "recomputeButton")->click();
    ASSERT_TRUE(form->processing());
    quitWhileComputing();
}

TEST_F(NmdsWindow, UmapProposesCountsAndComputesOnCompute)
{
    iris();
    testutil::ScriptedDialogs script;
    auto* form = choose<TumapForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && form->isVisible());
    EXPECT_EQ(form->windowTitle(), "UMAP");
    EXPECT_EQ(control<QLineEdit>(form, "embednEdit")->text(), "50");
    EXPECT_EQ(control<QLineEdit>(form, "umapnEdit")->text(), "15");
    // The iteration count belongs to the UMAP choice: the box is disabled as the window opens and
    // enabled once umapRadio is checked.
    EXPECT_FALSE(control<QLineEdit>(form, "iterEdit")->isEnabled());
    EXPECT_FALSE(form->computed());
    control<QRadioButton>(form, "umapRadio")->setChecked(true);
    EXPECT_TRUE(control<QLineEdit>(form, "iterEdit")->isEnabled());
    control<QLineEdit>(form, "mindistEdit")->setText("x");
    script.expect(DialogKind::Error);
    form->recompute();
    // value(0) gives an empty string when no dialog came, so a missing refusal fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(script.texts(DialogKind::Error).value(0), "Invalid value for Min dist: enter a number");
    control<QLineEdit>(form, "mindistEdit")->setText("0.2");
    control<QLineEdit>(form, "iterEdit")->setText("3");
    control<QPushButton>(form, "recomputeButton")->click();
    ASSERT_TRUE(form->processing());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    ASSERT_TRUE(idle(form));
    ASSERT_TRUE(form->computed());
    // Three iterations leave four costs, one more than the number of iterations asked for.
    EXPECT_EQ(form->result().costs.size(), 4u);
    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    EXPECT_EQ(grid->rowCount(), 151);
    form->TabControl1()->setCurrentIndex(1);
    form->copyButtonClick();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), grid->toText());
    // A new execute clears the results, the scatter's picture too.
    const QImage drawn = control<graph::ImagePlotBox>(form, "PaintBox1")->image();
    form->execute();
    EXPECT_FALSE(form->computed());
    EXPECT_TRUE(form->graph()->grobjects.empty());
    EXPECT_NE(control<graph::ImagePlotBox>(form, "PaintBox1")->image(), drawn);
    EXPECT_EQ(grid->rowCount(), 0);
}

TEST_F(NmdsWindow, UmapCancelKeepsTheShownResult)
{
    iris();
    auto* form = choose<TumapForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    control<QRadioButton>(form, "umapRadio")->setChecked(true);
    control<QLineEdit>(form, "iterEdit")->setText("3");
    form->recompute();
    ASSERT_TRUE(idle(form));
    ASSERT_TRUE(form->computed());
    // Both the coordinates and the table text are kept, because a cancelled run could spoil either
    // one without the other.
    const TarrayDD shown = form->result().y;
    const std::string table = control<ui::ResultGrid>(form, "Grid1")->toText();

    // A run far longer than the test: the progress bar and Cancel show, and
    // Cancel ends it with the earlier coordinates, table and costs kept.
    control<QLineEdit>(form, "iterEdit")->setText("1000000");
    control<QPushButton>(form, "recomputeButton")->click();
    ASSERT_TRUE(form->processing());
    EXPECT_TRUE(form->cancelButton()->isVisible());
    // cancelRun() asks for the end of the run, and idle() then waits until it has really stopped.
    // Reading the result in between would be too early.
    form->cancelRun();
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(form->computed());
    // Four costs are those of the first run, 3 + 1. The coordinates are compared exactly, since
    // they must be the same numbers and not merely close ones.
    EXPECT_EQ(form->result().costs.size(), 4u);
    for (int i = 1; i <= 150; ++i)
        for (int k = 1; k <= 2; ++k)
            EXPECT_EQ(form->result().y[i][k], shown[i][k]);
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->toText(), table);
}

TEST_F(NmdsWindow, UmapUnderMixedAndRaupCrick)
{
    // Counts in four columns: "Mixed" asks once for their four types and
    // "Raup-Crick" (random draws) computes; both give finite coordinates.
    for (int k = 0; k < 4; ++k) {
        std::vector<double> v;
        // For k = 0 the values run 0, 3, 1, 4, 2 and repeat; for k = 2 the term 5i drops out and
        // the column is 4 throughout. The 30 rows are thus five different rows, six times over, so
        // identical rows are part of what must still give finite coordinates.
        for (int i = 0; i < 30; ++i)
            v.push_back((i * (k + 3) + k * k) % 5);
        column(k + 1, "c" + std::to_string(k + 1), v);
    }
    select(1, 4, 30);
    int times = 0;
    std::size_t asked = 0;
    const auto previous = ui::setMixedChooser([&](const StringList& types, QWidget*) {
        ++times;
        asked = types.size();
        return numlib::MixedChoices{};
    });
    auto* form = choose<TumapForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    control<QRadioButton>(form, "umapRadio")->setChecked(true);
    control<QLineEdit>(form, "iterEdit")->setText("5");
    for (const int index : {numlib::kMixed, numlib::kRaupCrick}) {
        control<QComboBox>(form, "corrCombo")->setCurrentIndex(index);
        form->recompute();
        ASSERT_TRUE(idle(form)) << index;
        ASSERT_TRUE(form->computed()) << index;
        for (int i = 1; i <= 30; ++i)
            for (int k = 1; k <= 2; ++k)
                EXPECT_TRUE(std::isfinite(form->result().y[i][k])) << index << " " << i << " " << k;
    }
    // Two runs but one question: Raup-Crick, the second in the loop, needs no column types.
    EXPECT_EQ(times, 1);
    EXPECT_EQ(asked, 4u);
    ui::setMixedChooser(previous);
}

} // namespace nmdsform_test
