// The principal coordinates, ISOMAP and dispersion windows offscreen on the
// document: the menu items, the refusals with their texts, the narrow
// user-supplied matrix, "Mixed" asking once before the task, the busy state,
// the results shown and Copy by tab.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/tolerance.h"
#include "common/windowtest.h"
#include "iriswindow.h"

#include "graph/ui/imageplotbox.h"
#include "multivariate/isomapform.h"
#include "multivariate/pcoform.h"
#include "multivariate/permdispform.h"
#include "multivariate/registration.h"
#include "numlib/distances.h"
#include "numlib/indexdist.h"
#include "numlib/mixeddist.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"
#include "numlib/windowtext.h"
#include "ui/reportview.h"
#include "ui/tasks.h"
#include "ui/resultgrid.h"
#include "ui/mixeddistform.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>

using testutil::control;
using ui::DialogKind;

namespace {

class OrdinationWindow : public mvtest::IrisWindowTest {
protected:
    // 6 rows by 4 columns of numbers after a group column of two groups.
    void narrow()
    {
        column(1, "G", {"a", "a", "a", "b", "b", "b"}, "Group");
        for (int k = 0; k < 4; ++k)
            column(k + 2, "c" + std::to_string(k), {1.0 + k, 2.0, 3.0 * k, 4.0, 5.0 - k, 6.0});
        select(1, 5, 6);
    }
    template <typename T>
    T* chooseIdle()
    {
        T* form = choose<T>(multivariate::registerWindows);
        EXPECT_TRUE(form && idle(form));
        return form;
    }
    static std::string gridText(const QWidget* form, const char* name)
    {
        return control<ui::ResultGrid>(form, name)->toText();
    }
};

TEST_F(OrdinationWindow, PcoaOnIrisShowsTableListsAndScores)
{
    iris();
    auto* form = chooseIdle<TpcoForm>();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Principal coordinates analysis");
    EXPECT_EQ(form->helpPage(), "pco.html");
    EXPECT_EQ(control<QComboBox>(form, "corrCombo")->count(), 25);
    EXPECT_EQ(control<QComboBox>(form, "exponentCombo")->currentText(), "c=2");
    // Euclidean with c = 2: the principal components' eigenvalues times M - 1.
    const std::string summary = gridText(form, "summaryGrid");
    EXPECT_EQ(summary.substr(0, summary.find("\r\n2\t")), "Axis\tEigenvalue\tPercent\r\n1\t630.01\t92.462");
    EXPECT_EQ(control<QComboBox>(form, "pc1Combo")->count(), 4);
    EXPECT_EQ(control<QComboBox>(form, "pc2Combo")->currentText(), "Coord 2");
    const auto* scores = control<ui::ResultGrid>(form, "Grid1");
    EXPECT_EQ(scores->colCount(), 5);
    EXPECT_EQ(scores->rowCount(), 151);
    EXPECT_NE(form->graph(), nullptr);
    // Copy on the scores tab gives the grid's text.
    form->TabControl1()->setCurrentIndex(2);
    form->copyButtonClick();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), scores->toText());
}

// Bray-Curtis on 6 rows of 2 columns: the summary lists every eigenvalue that
// is not zero, the negative ones too (no longer only min(M, N) = 2 axes), and
// the percentages' absolute values add up to 100.
TEST_F(OrdinationWindow, PcoaSummaryListsNegativeEigenvalues)
{
    for (int k = 0; k < 2; ++k)
        column(k + 1, "c" + std::to_string(k), {1.0 + k, 2.0, 3.0 * k + 1, 4.0, 5.0 - k, 6.0});
    select(1, 2, 6);
    auto* form = chooseIdle<TpcoForm>();
    ASSERT_TRUE(form);
    control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kBrayCurtis);
    control<QPushButton>(form, "recomputeButton")->click();
    ASSERT_TRUE(idle(form));
    const auto& r = form->result();
    const auto* grid = control<ui::ResultGrid>(form, "summaryGrid");
    ASSERT_GT(r.K, 2);
    ASSERT_EQ(grid->rowCount(), r.K + 1);
    double percent = 0;
    bool negative = false;
    for (int row = 1; row <= r.K; ++row) {
        const std::int32_t k = r.tableAxes[static_cast<std::size_t>(row - 1)];
        EXPECT_EQ(grid->cellText(0, row), std::to_string(k));
        EXPECT_EQ(grid->cellText(1, row), numlib::num(r.d[k], 5));
        EXPECT_NE(r.d[k], 0.0);
        negative = negative || r.d[k] < 0;
        percent += std::fabs(std::stod(grid->cellText(2, row)));
    }
    EXPECT_TRUE(negative);
    EXPECT_NEAR(percent, 100, 0.01);
    EXPECT_EQ(grid->toText().find("E-1"), std::string::npos);
}

TEST_F(OrdinationWindow, RefusalsAndTheNarrowUserMatrix)
{
    testutil::ScriptedDialogs script;
    column(1, "x", std::vector<double>{1, 2, 3});
    select(1, 1, 3);
    script.expect(DialogKind::Error);
    auto* pco = choose<TpcoForm>(multivariate::registerWindows);
    EXPECT_FALSE(pco->isVisible());
    script.expect(DialogKind::Error);
    auto* iso = choose<TisomapForm>(multivariate::registerWindows);
    EXPECT_FALSE(iso->isVisible());
    column(2, "y", std::vector<double>{1, 2, 3});
    select(1, 2, 3);
    script.expect(DialogKind::Error);
    auto* disp = choose<TpermdispForm>(multivariate::registerWindows);
    EXPECT_FALSE(disp->isVisible());
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"At least 2 rows and 2 columns required", "At least 2 rows and 2 columns required",
                           "At least 6 rows required"}));

    // 6 rows without a group column, then with an empty group cell.
    column(1, "x", std::vector<double>{1, 2, 3, 4, 5, 6});
    column(2, "y", std::vector<double>{1, 3, 2, 4, 6, 5});
    select(1, 2, 6);
    script.expect(DialogKind::Error);
    disp->execute();
    column(3, "G", {"a", "a", "?", "b", "b", "b"}, "Group");
    select(1, 3, 6);
    script.expect(DialogKind::Error);
    disp->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).mid(3),
              (QStringList{"At least two groups required", "Group column can not contain unknown values"}));
    EXPECT_FALSE(disp->isVisible());

    // A user-supplied matrix with fewer columns than rows in all three windows.
    narrow();
    script.expect(DialogKind::Error);
    pco->execute();
    ASSERT_TRUE(idle(pco));
    control<QComboBox>(pco, "corrCombo")->setCurrentIndex(numlib::kUserDistance);
    pco->recompute();
    ASSERT_TRUE(idle(pco));
    script.expect(DialogKind::Error);
    iso->execute();
    control<QComboBox>(iso, "corrCombo")->setCurrentIndex(numlib::kUserSimilarity);
    control<QPushButton>(iso, "recomputeButton")->click();
    ASSERT_TRUE(idle(iso));
    script.expect(DialogKind::Error);
    control<QComboBox>(disp, "corrCombo")->setCurrentIndex(numlib::kUserDistance);
    script.expect(DialogKind::Error);
    disp->execute();
    ASSERT_TRUE(idle(disp));
    const QStringList last = script.texts(DialogKind::Error).mid(5);
    EXPECT_EQ(last, (QStringList{numlib::kUserMatrixTooNarrow, numlib::kUserMatrixTooNarrow,
                                 numlib::kUserMatrixTooNarrow, "Error in distance computation"}))
        << script.texts(DialogKind::Error).join(" | ").toStdString();
}

TEST_F(OrdinationWindow, IsomapProposesKAndComputesOnlyOnCompute)
{
    iris();
    select(2, 4, 150);
    testutil::ScriptedDialogs script;
    auto* form = chooseIdle<TisomapForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "ISOMAP");
    EXPECT_EQ(control<QLineEdit>(form, "embednEdit")->text(), "50");
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->rowCount() > 1, false);
    control<QLineEdit>(form, "embednEdit")->setText("0");
    script.expect(DialogKind::Error);
    control<QPushButton>(form, "recomputeButton")->click();
    EXPECT_FALSE(form->processing());
    // Setosa lies apart: 10 neighbours leave the graph in two pieces.
    control<QLineEdit>(form, "embednEdit")->setText("10");
    script.expect(DialogKind::Error);
    control<QPushButton>(form, "recomputeButton")->click();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Neighbour graph is not connected - increase Embed neighbors");
    // Nothing was shown yet: no note claims results of a run before.
    EXPECT_FALSE(form->isStale());
    control<QLineEdit>(form, "embednEdit")->setText("50");
    control<QPushButton>(form, "recomputeButton")->click();
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(form->result().error.empty());
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->colCount(), 3);
    EXPECT_EQ(std::string(control<ui::ResultGrid>(form, "Grid1")->cellText(2, 0)), "Coord 2");
    // A new selection empties the table and the scatter until it is computed.
    const QImage drawn = control<graph::ImagePlotBox>(form, "PaintBox1")->image();
    select(2, 4, 100);
    form->execute();
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->rowCount(), 0);
    EXPECT_NE(control<graph::ImagePlotBox>(form, "PaintBox1")->image(), drawn);
    // A failure on the new selection has nothing of the old one to mark.
    control<QLineEdit>(form, "embednEdit")->setText("10");
    script.expect(DialogKind::Error);
    control<QPushButton>(form, "recomputeButton")->click();
    ASSERT_TRUE(idle(form));
    EXPECT_FALSE(form->isStale());
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->rowCount(), 0);
}

TEST_F(OrdinationWindow, MixedAsksOnceBeforeTheTask)
{
    iris();
    int asked = 0;
    const auto previous = ui::setMixedChooser([&](const StringList&, QWidget*) {
        ++asked;
        return numlib::MixedChoices{};
    });
    auto* form = chooseIdle<TpcoForm>();
    ASSERT_TRUE(form);
    control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kMixed);
    form->recompute();
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(form->result().error.empty());
    ui::setMixedChooser(previous);
}

TEST_F(OrdinationWindow, DispersionReportPairwiseTableAndBoxPlot)
{
    iris();
    select(1, 5, 150);
    numlib::setrandomseed(-2);
    auto* form = choose<TpermdispForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    // Busy while the permutations run: Close and Recompute disabled, execute ignored.
    if (form->processing()) {
        EXPECT_FALSE(form->closeButton()->isEnabled());
        EXPECT_FALSE(control<QPushButton>(form, "recomputeButton")->isEnabled());
        form->execute();
    }
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->windowTitle(), "Multivariate dispersion");
    const auto* report = control<ui::ReportView>(form, "HTMLText1");
    EXPECT_NE(report->text().indexOf("<b>Within groups:</b><ind x=\"120\">19.1463"), -1);
    const auto* grid = control<ui::ResultGrid>(form, "pairGrid");
    EXPECT_EQ(std::string(grid->cellText(1, 0)), "setosa");
    EXPECT_EQ(grid->cellColor(1, 2), QColor::fromRgba(0xFFFAEBD7u)) << "versicolor-setosa below 0.05";
    EXPECT_EQ(grid->cellColor(2, 3), QColor::fromRgba(0xFFFFFFFFu)) << "virginica-versicolor";
    control<QComboBox>(form, "pairwiseCombo")->setCurrentIndex(3);
    EXPECT_EQ(std::string(grid->cellText(1, 2)), "13.53");
    EXPECT_EQ(grid->cellColor(1, 2), QColor::fromRgba(0xFFFFFFFFu));
    EXPECT_NE(form->graph(), nullptr);
    EXPECT_EQ(form->graph()->xscaleend, 4);
    // Copy by tab: the report as text, then the grid.
    form->copyButtonClick();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), numlib::htmltotext(report->text().toStdString()));
    form->TabControl1()->setCurrentIndex(1);
    form->copyButtonClick();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), grid->toText());
    // The same seed gives the same p values, also when a computation on the
    // GUI thread asks for the generator meanwhile: it is refused. (Many
    // permutations, so the second run is surely still going.)
    control<QLineEdit>(form, "NEdit")->setText("99999");
    numlib::setrandomseed(-2);
    control<QPushButton>(form, "recomputeButton")->click();
    ASSERT_TRUE(idle(form));
    const double p0 = form->result().p;
    const double p1 = form->result().pvals[2][1];
    const double pvals32 = form->result().pvals[3][2];
    testutil::ScriptedDialogs script;
    numlib::setrandomseed(-2);
    control<QPushButton>(form, "recomputeButton")->click();
    ASSERT_TRUE(form->processing());
    script.expect(DialogKind::Information);
    bool drew = false;
    EXPECT_FALSE(ui::runOperation(nullptr, [&] { drew = numlib::randomuniform() > 0; }, {.random = true}));
    EXPECT_FALSE(drew);
    EXPECT_EQ(script.texts(DialogKind::Information).value(0), ui::kRandomBusy);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->result().pvals[2][1], p1);
    EXPECT_EQ(form->result().pvals[3][2], pvals32);
    EXPECT_EQ(form->result().p, p0);
}

TEST_F(OrdinationWindow, BusyWhileComputingAndQuittingCancels)
{
    // 2,000 rows on a spiral: the shortest paths take a while.
    std::vector<double> x, y;
    for (int i = 0; i < 2000; ++i) {
        x.push_back(i * std::cos(i * 0.01));
        y.push_back(i * std::sin(i * 0.01));
    }
    column(1, "x", x);
    column(2, "y", y);
    select(1, 2, 2000);
    auto* form = chooseIdle<TisomapForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(control<QLineEdit>(form, "embednEdit")->text(), "201");
    control<QPushButton>(form, "recomputeButton")->click();
    ASSERT_TRUE(form->processing());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    EXPECT_FALSE(control<QPushButton>(form, "recomputeButton")->isEnabled());
    EXPECT_FALSE(form->cancelButton()->isHidden()); // closing would cancel the task
    select(1, 2, 10);
    form->execute(); // does nothing while the task runs
    EXPECT_EQ(control<QLineEdit>(form, "embednEdit")->text(), "201");
    // Quitting: the task is cancelled and nothing reaches the window.
    ui::cancelAndWaitTasks();
    EXPECT_EQ(form->result().n, 0);
}

} // namespace
