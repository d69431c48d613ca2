// The multivariate windows after a good run, when a later run fails or is
// refused: the window keeps the selection and everything it showed (marked
// as the run before's where a computation failed), and a Recompute then
// works on the selection of the results shown, not on the one that failed.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"
#include "iriswindow.h"

#include "multivariate/multinormform.h"
#include "multivariate/neighjoinform.h"
#include "multivariate/nmdsform.h"
#include "multivariate/pcoform.h"
#include "multivariate/permanovaform.h"
#include "multivariate/permdisp.h"
#include "multivariate/permdispform.h"
#include "multivariate/registration.h"
#include "multivariate/twowaypermanovaform.h"
#include "numlib/distances.h"
#include "numlib/indexdist.h"
#include "numlib/random.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace heldselectionform_test {

using testutil::control;
using ui::DialogKind;

// A user-supplied distance matrix needs as many columns as rows.
constexpr const char* kNarrow = numlib::kUserMatrixTooNarrow;

class HeldSelection : public mvtest::IrisWindowTest {
protected:
    // 6 rows by 4 columns of numbers after a group column of two groups.
    void narrow()
    {
        column(1, "G", {"a", "a", "a", "b", "b", "b"}, "Group");
        for (int k = 0; k < 4; ++k)
            column(k + 2, "c" + std::to_string(k), {1.0 + k, 2.0, 3.0 * k, 4.0, 5.0 - k, 6.0});
        select(1, 5, 6);
    }
    // A group column and one value column of six rows.
    void groups(const std::vector<double>& values)
    {
        column(1, "G", {"a", "a", "a", "b", "b", "b"}, "Group");
        column(2, "x", values);
        select(1, 2, 6);
    }
    void index(QWidget* form, int entry) { control<QComboBox>(form, "corrCombo")->setCurrentIndex(entry); }
    static std::string report(const QWidget* form)
    {
        return control<ui::ReportView>(form, "HTMLText1")->text().toStdString();
    }
    static std::string grid(const QWidget* form, const char* name)
    {
        return control<ui::ResultGrid>(form, name)->toText();
    }
};

// Principal coordinates: a new selection whose distances fail leaves the
// iris results marked; Recompute then computes on iris again.
TEST_F(HeldSelection, PcoaRecomputesTheShownSelectionAfterAFailedNewOne)
{
    iris();
    auto* form = choose<TpcoForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    const std::string summary = grid(form, "summaryGrid");
    const std::string scores = grid(form, "Grid1");
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->rowCount(), 151);

    narrow();
    index(form, numlib::kUserDistance);
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        form->execute();
        ASSERT_TRUE(idle(form));
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{kNarrow});
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isStale());
    EXPECT_EQ(grid(form, "summaryGrid"), summary);
    EXPECT_EQ(grid(form, "Grid1"), scores);

    index(form, numlib::kEuclidean);
    form->recompute();
    ASSERT_TRUE(idle(form));
    EXPECT_FALSE(form->isStale());
    EXPECT_EQ(grid(form, "summaryGrid"), summary);
    EXPECT_EQ(grid(form, "Grid1"), scores);
}

// Dispersion: after a failed new selection the pairwise table and the box
// plot stay those of iris's three species, whatever the table's mode.
TEST_F(HeldSelection, DispersionKeepsItsGroupsAfterAFailedNewSelection)
{
    iris();
    auto* form = ui::showform<TpermdispForm>(owner.get());
    control<QLineEdit>(form, "NEdit")->setText("99");
    numlib::setrandomseed(-5);
    form->execute();
    ASSERT_TRUE(idle(form));
    const std::string shown = report(form);
    const std::string table = grid(form, "pairGrid");
    ASSERT_EQ(form->graph()->xlabelstringlist.size(), 3u);

    narrow();
    index(form, numlib::kUserDistance);
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error).expect(DialogKind::Error);
        form->execute();
        ASSERT_TRUE(idle(form));
        EXPECT_EQ(script.texts(DialogKind::Error), (QStringList{kNarrow, multivariate::permdisp::kDistanceError}));
    }
    EXPECT_TRUE(form->isStale());
    EXPECT_EQ(report(form), shown);
    EXPECT_EQ(grid(form, "pairGrid"), table);
    auto* mode = control<QComboBox>(form, "pairwiseCombo");
    for (int k : {3, 0}) {
        mode->setCurrentIndex(k);
        const auto* pairs = control<ui::ResultGrid>(form, "pairGrid");
        EXPECT_EQ(pairs->colCount(), 4) << k;
        EXPECT_EQ(std::string(pairs->cellText(3, 0)), "virginica") << k;
    }
    EXPECT_EQ(grid(form, "pairGrid"), table);
    EXPECT_EQ(form->graph()->xlabelstringlist.size(), 3u);

    index(form, numlib::kEuclidean);
    numlib::setrandomseed(-5);
    control<QPushButton>(form, "recomputeButton")->click();
    ASSERT_TRUE(idle(form));
    EXPECT_FALSE(form->isStale());
    EXPECT_EQ(report(form), shown);
    EXPECT_EQ(grid(form, "pairGrid"), table);
}

// Dispersion without any spread within the groups is a failed test: its
// text once; a new window is hidden again, a window with results keeps
// them, marked as the run before's.
TEST_F(HeldSelection, DispersionWithoutSpreadWithinGroups)
{
    const std::vector<double> flat{1, 1, 1, 5, 5, 5};
    groups(flat);
    auto* form = ui::showform<TpermdispForm>(owner.get());
    control<QLineEdit>(form, "NEdit")->setText("99");
    // A run on the flat groups: their failure said once.
    const auto failing = [&] {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        form->execute();
        EXPECT_TRUE(idle(form));
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{multivariate::permdisp::kZeroVariance});
    };
    failing();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->isStale());

    groups({1, 2, 4, 5, 7, 9});
    form->execute();
    ASSERT_TRUE(idle(form));
    const std::string shown = report(form);
    ASSERT_NE(shown.find("dispersions"), std::string::npos);
    const std::string table = grid(form, "pairGrid");

    groups(flat);
    failing();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isStale());
    EXPECT_EQ(report(form), shown);
    EXPECT_EQ(grid(form, "pairGrid"), table);
}

// Neighbour joining: a new selection whose distances fail keeps the root
// list and the tree of the rows shown.
TEST_F(HeldSelection, NeighbourJoiningKeepsItsRowsAfterAFailedNewSelection)
{
    column(1, "x", std::vector<double>{0, 2, 1});
    column(2, "y", std::vector<double>{0, 0, std::sqrt(15.0)});
    select(1, 2, 3);
    auto* form = choose<TneighjoinForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    const auto* root = control<QComboBox>(form, "rootCombo");
    ASSERT_EQ(root->count(), 4);
    control<QComboBox>(form, "rootCombo")->setCurrentIndex(2);
    const std::size_t nodes = form->tree().nodes.size();
    const int rooted = form->tree().root;

    column(1, "x", std::vector<double>{0, 2, 1, 5});
    column(2, "y", std::vector<double>{0, 0, 3, 5});
    select(1, 2, 4);
    index(form, numlib::kUserDistance);
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error).expect(DialogKind::Error);
        form->execute();
        ASSERT_TRUE(idle(form));
        EXPECT_EQ(script.texts(DialogKind::Error).value(0), kNarrow);
    }
    EXPECT_TRUE(form->isStale());
    EXPECT_EQ(root->count(), 4);
    EXPECT_EQ(root->currentIndex(), 2);
    EXPECT_EQ(form->tree().nodes.size(), nodes);
    EXPECT_EQ(form->tree().root, rooted);

    // Compute works on the three rows again, rooted on the row chosen.
    index(form, numlib::kEuclidean);
    form->rerun();
    ASSERT_TRUE(idle(form));
    EXPECT_FALSE(form->isStale());
    EXPECT_EQ(root->count(), 4);
    EXPECT_EQ(form->tree().nodes.size(), nodes);
}

// Multivariate normality: a one-label selection whose tests fail leaves
// "Within-groups" as the shown results have it.
TEST_F(HeldSelection, NormalityKeepsItsOptionAfterAFailedOneLabelRun)
{
    iris();
    auto* form = choose<TmultinormForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    form->groupCheck->setChecked(true);
    ASSERT_TRUE(idle(form));
    const std::string shown = form->HTMLText->text().toStdString();

    column(1, "Species", std::vector<std::string>(150, "a"), "Group");
    column(3, "c", std::vector<double>(150, 2.0));
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        form->execute();
        ASSERT_TRUE(idle(form));
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Data contains column with zero variance"});
    }
    EXPECT_TRUE(form->isStale());
    EXPECT_TRUE(form->groupCheck->isChecked());
    EXPECT_TRUE(form->groupCheck->isEnabled());
    EXPECT_EQ(form->HTMLText->text().toStdString(), shown);
}

// NMDS: a computation that fails leaves the dimensions' axes choice of the
// results shown.
TEST_F(HeldSelection, NmdsFailedComputeKeepsTheAxesOfTheShownResult)
{
    narrow();
    auto* form = choose<TnmdsForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && form->isVisible());
    control<QRadioButton>(form, "dim3DRadio")->setChecked(true);
    control<QPushButton>(form, "recomputeButton")->click();
    ASSERT_TRUE(idle(form));
    ASSERT_TRUE(form->computed());
    auto* axes = control<QGroupBox>(form, "GroupBox2");
    ASSERT_TRUE(axes->isEnabled());
    control<QRadioButton>(form, "ax23Radio")->setChecked(true);
    const double stress = form->result().stress;

    control<QRadioButton>(form, "dim2DRadio")->setChecked(true);
    index(form, numlib::kUserDistance);
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        control<QPushButton>(form, "recomputeButton")->click();
        ASSERT_TRUE(idle(form));
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{kNarrow});
    }
    EXPECT_TRUE(form->isStale());
    EXPECT_EQ(form->result().stress, stress);
    EXPECT_TRUE(axes->isEnabled());
    EXPECT_TRUE(control<QRadioButton>(form, "ax23Radio")->isChecked());
    EXPECT_EQ(form->graph()->xlabeltext, "Coordinate 2");
}

// One-way PERMANOVA: Recompute after a failed new selection tests the
// selection shown.
TEST_F(HeldSelection, PermanovaRecomputesTheShownSelectionAfterAFailedNewOne)
{
    groups({1, 2, 3, 7, 8, 9});
    auto* form = ui::showform<TpermanovaForm>(owner.get());
    control<QLineEdit>(form, "NEdit")->setText("99");
    numlib::setrandomseed(-3);
    form->execute();
    ASSERT_TRUE(idle(form));
    const std::string shown = report(form);

    groups({1, 1, 1, 2, 2, 2});
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        form->execute();
        ASSERT_TRUE(idle(form));
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Zero within-group sum of squares"});
    }
    EXPECT_TRUE(form->isStale());
    EXPECT_EQ(report(form), shown);

    numlib::setrandomseed(-3);
    form->compute();
    ASSERT_TRUE(idle(form));
    EXPECT_FALSE(form->isStale());
    EXPECT_EQ(report(form), shown);
}

// Two-way PERMANOVA: the same after a new selection whose distances fail.
TEST_F(HeldSelection, TwoWayRecomputesTheShownSelectionAfterAFailedNewOne)
{
    column(1, "Site", {"p", "p", "p", "p", "q", "q", "q", "q"}, "Group");
    column(2, "Season", {"w", "w", "s", "s", "w", "w", "s", "s"}, "Group");
    column(3, "x", std::vector<double>{1, 2, 4, 5, 7, 6, 3, 2});
    column(4, "y", std::vector<double>{2, 1, 4, 3, 1, 2, 8, 9});
    select(1, 4, 8);
    auto* form = ui::showform<TtwowaypermanovaForm>(owner.get());
    form->NEdit->setText("99");
    numlib::setrandomseed(-7);
    form->execute();
    ASSERT_TRUE(idle(form));
    const std::string shown = form->HTMLText1->text().toStdString();
    ASSERT_EQ(shown.rfind("<b>Two-way PERMANOVA</b>", 0), 0u);

    // Site, Season and x alone: too narrow for a user-supplied matrix.
    select(1, 3, 8);
    form->corrCombo->setCurrentIndex(numlib::kUserDistance);
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error).expect(DialogKind::Error);
        form->execute();
        ASSERT_TRUE(idle(form));
        EXPECT_EQ(script.texts(DialogKind::Error).value(0), kNarrow);
    }
    EXPECT_TRUE(form->isStale());
    EXPECT_EQ(form->HTMLText1->text().toStdString(), shown);

    // A refused count on that selection changes nothing either.
    form->corrCombo->setCurrentIndex(numlib::kEuclidean);
    form->NEdit->setText("0");
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        form->execute();
        EXPECT_EQ(script.texts(DialogKind::Error).size(), 1);
    }
    EXPECT_TRUE(form->isStale());

    form->NEdit->setText("99");
    numlib::setrandomseed(-7);
    form->compute();
    ASSERT_TRUE(idle(form));
    EXPECT_FALSE(form->isStale());
    EXPECT_EQ(form->HTMLText1->text().toStdString(), shown);
}

} // namespace heldselectionform_test
