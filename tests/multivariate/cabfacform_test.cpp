// The factor analysis and reconstruction windows offscreen on varespec with
// pH: the three-answer question, No and Cancel, the busy state of the
// cross-validation, redraws that neither recompute nor draw from the
// generator, a refused analysis that keeps the one shown, and a saved
// transfer function read back by the reconstruction window with its refusals.

#include "calibdata.h"

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/tempfiles.h"
#include "common/tolerance.h"
#include "common/windowtest.h"

#include "base/format.h"

#include "multivariate/cabfac.h"
#include "multivariate/cabfacform.h"
#include "multivariate/cabreconform.h"
#include "multivariate/registration.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace cabfacform_test {

using testutil::control;
using ui::DialogAnswer;
using ui::DialogKind;

class FactorWindow : public testutil::WindowTest {
protected:
    // pH of every site (from the reference table) and the 44 taxa.
    mvtest::CalibSheet sheet()
    {
        mvtest::CalibSheet s = mvtest::calibVarespec();
        std::vector<double> ph;
        for (const auto& r : testutil::readRefTable(testutil::dataPath("multivariate/cabfac_vare_r.csv")).rows)
            if (r[1] == 0)
                ph.push_back(r[4]);
        for (int i = 1; i <= 24; ++i)
            s.arr[i][1] = ph[static_cast<std::size_t>(i - 1)];
        return s;
    }
    void put(const mvtest::CalibSheet& s, int firstCol, int cols, int rows)
    {
        for (int j = 1; j <= s.cols; ++j) {
            std::vector<double> values;
            for (int i = 1; i <= rows; ++i)
                values.push_back(s.arr[i][j]);
            column(j, s.colnames[static_cast<std::size_t>(j - 1)], values);
        }
        select(firstCol, cols, rows);
    }
    TcabfacForm* answered(const QString& button)
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogAnswer{DialogKind::Confirmation, button != "Cancel", {}, 1, button});
        auto* form = choose<TcabfacForm>(multivariate::registerWindows);
        EXPECT_TRUE(form && idle(form));
        const auto& r = script.records().at(0);
        EXPECT_EQ(r.text, "Does first column contain environmental data?");
        EXPECT_EQ(r.buttons, (QStringList{"Yes", "No", "Cancel"}));
        EXPECT_EQ(r.value, "No");
        return form;
    }
    static std::string grid(const QWidget* form, const char* name)
    {
        return control<ui::ResultGrid>(form, name)->toText();
    }
};

TEST_F(FactorWindow, QuestionNoCancelAndCrossValidation)
{
    put(sheet(), 1, 45, 24);
    // Cancel: nothing computed, the window not shown.
    TcabfacForm* cancelled = answered("Cancel");
    EXPECT_FALSE(cancelled->prepared());
    EXPECT_FALSE(cancelled->isVisible());
    delete cancelled;

    // No: every column a taxon; no transfer function.
    TcabfacForm* form = answered("No");
    ASSERT_TRUE(form->prepared());
    EXPECT_EQ(form->windowTitle(), "CABFAC factor analysis");
    EXPECT_TRUE(form->helpButton()->isVisible());
    EXPECT_EQ(form->helpPage(), "cabfac.html");
    EXPECT_EQ(form->prepared()->n, 45);
    EXPECT_FALSE(control<QPushButton>(form, "saveButton")->isEnabled());
    EXPECT_FALSE(form->TabControl1()->isTabEnabled(5));
    EXPECT_FALSE(form->TabControl1()->isTabEnabled(6));
    EXPECT_EQ(control<ui::ResultGrid>(form, "summaryGrid")->cellText(2, 0), "% variance");
    EXPECT_EQ(control<QSpinBox>(form, "factorsSpin")->maximum(), 10);
    EXPECT_EQ(control<QComboBox>(form, "pc2Combo")->currentText(), "Fac 2");
    // A new count refills the factor lists without duplicates.
    control<QSpinBox>(form, "factorsSpin")->setValue(3);
    EXPECT_EQ(control<QComboBox>(form, "compoCombo")->count(), 3);
    EXPECT_TRUE(form->graph1() && form->graph2());
    delete form;

    // Yes: pH is the variable.
    form = answered("Yes");
    ASSERT_TRUE(form->model());
    EXPECT_TRUE(control<QPushButton>(form, "saveButton")->isEnabled());
    EXPECT_TRUE(form->TabControl1()->isTabEnabled(5));
    EXPECT_EQ(form->prepared()->n, 44);
    const TarrayE fitted = form->model()->yhat;
    EXPECT_EQ(form->reconstructed(), fitted);
    EXPECT_EQ(control<ui::ResultGrid>(form, "reconGrid")->cellText(2, 1), numlib::num(fitted[1], 5));

    // Leave one out runs as a task: while it runs the controls that
    // recompute and Close are disabled and execute does nothing.
    auto* cv = control<QComboBox>(form, "crossvalCombo");
    cv->setCurrentIndex(1);
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(cv->isEnabled());
    EXPECT_FALSE(control<QSpinBox>(form, "factorsSpin")->isEnabled());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    {
        testutil::ScriptedDialogs none;
        form->execute();
    }
    ASSERT_TRUE(idle(form));
    namespace cabfac = multivariate::cabfac;
    const TarrayE loo = cabfac::crossvalidate(*form->prepared(), *form->model(), cabfac::CrossValidation::LeaveOneOut);
    EXPECT_EQ(form->reconstructed(), loo);
    const cabfac::Fit fit = cabfac::fitOf(form->prepared()->env, loo, 24);
    EXPECT_EQ(control<QLabel>(form, "r2Label")->text().toStdString(), numlib::num(fit.r2, 5));
    EXPECT_EQ(control<QLabel>(form, "rmsepLabel")->text().toStdString(), base::formatGeneral(fit.rmse, 4, 4));

    // 5-fold: ticking the check boxes redraws the same values and draws nothing from the generator.
    cv->setCurrentIndex(3);
    ASSERT_TRUE(idle(form));
    const TarrayE folds = form->reconstructed();
    const QString r2 = control<QLabel>(form, "r2Label")->text();
    numlib::setrandomseed(-5);
    control<QCheckBox>(form, "reconlabelsCheck")->setChecked(true);
    control<QCheckBox>(form, "reconvexCheck")->setChecked(true);
    EXPECT_EQ(form->reconstructed(), folds);
    EXPECT_EQ(control<QLabel>(form, "r2Label")->text(), r2);
    const double next = numlib::randomuniform();
    numlib::setrandomseed(-5);
    EXPECT_EQ(next, numlib::randomuniform());

    // Quitting during a cross-validation cancels it.
    cv->setCurrentIndex(1);
    EXPECT_TRUE(form->processing());
    quitWhileComputing();
}

TEST_F(FactorWindow, FoldsThatCannotBeFittedAreSaidOnce)
{
    // 16 sites, 4 factors: 15 coefficients.
    put(sheet(), 1, 45, 16);
    TcabfacForm* form = answered("Yes");
    ASSERT_TRUE(form->model());
    ASSERT_EQ(form->model()->error, "");
    auto* cv = control<QComboBox>(form, "crossvalCombo");
    namespace cabfac = multivariate::cabfac;
    const struct {
        int item; // of crossvalCombo
        DialogKind kind;
        const char* text;
    } cases[] = {
        // Two folds of 8: no estimate at all, and no "Zero variance on X".
        {4, DialogKind::Error,
         "No sample has an estimate: the cross-validation folds are too small (the transfer function's 15 "
         "coefficients need at least 15 training samples in each fold)"},
        // Ten folds: the sites of the folds of two have none; R2 and RMSE of the rest.
        {2, DialogKind::Warning,
         "12 of 16 samples have no estimate: their folds could not be fitted. R2 and RMSE are of the other 4"},
    };
    for (const auto& c : cases) {
        testutil::ScriptedDialogs script;
        script.expect(c.kind);
        numlib::setrandomseed(-8);
        cv->setCurrentIndex(c.item);
        ASSERT_TRUE(idle(form));
        EXPECT_EQ(script.texts(c.kind), QStringList{c.text});
        const cabfac::Fit fit = cabfac::fitOf(form->prepared()->env, form->reconstructed(), 16);
        EXPECT_EQ(control<QLabel>(form, "r2Label")->text().toStdString(), c.item == 4 ? "NA" : numlib::num(fit.r2, 5));
        // A redraw says nothing more.
        auto* labels = control<QCheckBox>(form, "reconlabelsCheck");
        labels->setChecked(!labels->isChecked());
        EXPECT_EQ(script.records().size(), 1u);
    }
}

TEST_F(FactorWindow, AReconstructionWithoutSpreadLeavesNothingOfTheRunBefore)
{
    mvtest::CalibSheet s = sheet();
    put(s, 1, 45, 24);
    TcabfacForm* form = answered("Yes");
    ASSERT_TRUE(form->model());
    auto* r2 = control<QLabel>(form, "r2Label");
    auto* rmse = control<QLabel>(form, "rmsepLabel");
    ASSERT_NE(r2->text(), "NA");
    ASSERT_FALSE(form->graph3()->grobjects.empty());

    // The same taxa with one pH at every site: the rerun's reconstruction
    // has nothing to plot against.
    for (int i = 1; i <= 24; ++i)
        s.arr[i][1] = 5.0;
    put(s, 1, 45, 24);
    testutil::ScriptedDialogs script;
    script.expect(DialogAnswer{DialogKind::Confirmation, true, {}, 1, "Yes"});
    script.expect(DialogKind::Error);
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Zero variance on X"});
    EXPECT_EQ(r2->text(), "NA");
    EXPECT_EQ(rmse->text(), "NA");
    EXPECT_TRUE(form->graph3()->grobjects.empty());
    EXPECT_EQ(form->prepared()->env[1], 5.0);
    // A redraw says nothing more and draws nothing of the run before.
    control<QCheckBox>(form, "reconlabelsCheck")->toggle();
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 1);
    EXPECT_TRUE(form->graph3()->grobjects.empty());
}

TEST_F(FactorWindow, ARefusedAnalysisKeepsTheFactorsAndTheirSites)
{
    mvtest::CalibSheet s = sheet();
    put(s, 1, 45, 24);
    TcabfacForm* form = answered("Yes");
    ASSERT_TRUE(form->model());
    const multivariate::cabfac::Prepared* prepared = form->prepared();
    const multivariate::cabfac::Model* model = form->model();
    const std::string factors = grid(form, "factorsGrid");
    const QString r2 = control<QLabel>(form, "r2Label")->text();

    // Site 3 without any taxon: refused after the question; the factors,
    // the reconstruction and the sites they came from stay, marked as the
    // run before's.
    for (int k = 2; k <= 45; ++k)
        s.arr[3][k] = 0;
    put(s, 1, 45, 24);
    testutil::ScriptedDialogs script;
    script.expect(DialogAnswer{DialogKind::Confirmation, true, {}, 1, "Yes"});
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_FALSE(form->processing());
    const QStringList errors = script.texts(DialogKind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith("has sum zero - please remove")) << errors[0].toStdString();
    EXPECT_TRUE(form->isStale());
    EXPECT_EQ(form->prepared(), prepared);
    EXPECT_EQ(form->model(), model);
    EXPECT_EQ(grid(form, "factorsGrid"), factors);
    EXPECT_EQ(control<QLabel>(form, "r2Label")->text(), r2);

    // Three factors refit the 24 sites held.
    control<QSpinBox>(form, "factorsSpin")->setValue(3);
    ASSERT_TRUE(idle(form));
    EXPECT_FALSE(form->isStale());
    EXPECT_EQ(form->prepared(), prepared);
    EXPECT_EQ(form->model()->factorsn, 3);
    EXPECT_EQ(control<QComboBox>(form, "compoCombo")->count(), 3);
}

TEST_F(FactorWindow, SavedFunctionReadByTheReconstructionWindow)
{
    const mvtest::CalibSheet s = sheet();
    put(s, 1, 45, 24);
    TcabfacForm* form = answered("Yes");
    ASSERT_TRUE(form->model());
    const TarrayE fitted = form->model()->yhat;
    testutil::TempDir dir("orvo_cabfacform");
    const QString file = QString::fromStdString(dir.file("vare.tf"));
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::SaveFile, true, file);
        control<QPushButton>(form, "saveButton")->click();
    }
    // An unwritable path: its message, nothing else.
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::SaveFile, true, QString::fromStdString(dir.file("no/such.tf")))
            .expect(DialogKind::Error);
        control<QPushButton>(form, "saveButton")->click();
        EXPECT_TRUE(script.texts(DialogKind::Error).value(0).startsWith("Cannot write such.tf: "));
    }

    // The taxa of the training rows, the last one emptied.
    mvtest::CalibSheet taxa = s;
    for (int k = 2; k <= 45; ++k)
        taxa.arr[24][k] = 0;
    put(taxa, 2, 44, 24);
    TcabreconForm* recon = nullptr;
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::OpenFile, true, file);
        recon = choose<TcabreconForm>(multivariate::registerWindows);
    }
    ASSERT_TRUE(recon);
    EXPECT_EQ(recon->windowTitle(), "Reconstruction from CABFAC");
    EXPECT_TRUE(recon->isVisible());
    auto* g = control<ui::ResultGrid>(recon, "stringGrid1");
    EXPECT_FALSE(g->fixedRow());
    EXPECT_FALSE(g->fixedColumn());
    ASSERT_EQ(g->rowCount(), 24);
    EXPECT_EQ(g->cellText(0, 0), "1");
    for (int i = 1; i <= 23; ++i)
        EXPECT_EQ(g->cellText(1, i - 1), numlib::num(fitted[static_cast<std::size_t>(i)], 3)) << i;
    EXPECT_EQ(g->cellText(1, 23), "NA");

    // One taxon more: the file's refusal, the grid as it was; a cancelled dialog changes nothing.
    const std::string shown = g->toText();
    put(taxa, 1, 45, 24);
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::OpenFile, true, file).expect(DialogKind::Error);
        recon->execute();
        EXPECT_EQ(script.texts(DialogKind::Error),
                  QStringList{"Unequal number of species in spreadsheet and transfer function"});
    }
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::OpenFile, false);
        recon->execute();
    }
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::OpenFile, true, QString::fromStdString(dir.file("absent.tf")))
            .expect(DialogKind::Error);
        recon->execute();
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Cannot open absent.tf: No such file or directory"});
    }
    // A missing cell: refused before the file is asked for.
    put(taxa, 2, 44, 24);
    std::vector<std::string> cells;
    for (int i = 1; i <= 24; ++i)
        cells.push_back(i == 3 ? std::string() : base::formatGeneral(taxa.arr[i][5], 15));
    column(5, taxa.colnames[4], cells);
    select(2, 44, 24);
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        recon->execute();
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Missing values not supported"});
    }
    EXPECT_EQ(g->toText(), shown);
}

} // namespace cabfacform_test
