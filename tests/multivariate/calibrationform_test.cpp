// The modern analogue and weighted averaging windows offscreen on the
// document: the layout checks of both windows in one table, "R2:" and the
// zero-variance refusals of the plot, the threshold replaced at once by a new
// measure and the results only at "Recompute", the invalid counts, the
// semivariogram edits, the busy state and Copy by tab; the WA-PLS window's
// components, its failed fit and its busy state.

#include "calibdata.h"

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/tolerance.h"
#include "common/windowtest.h"

#include "multivariate/matform.h"
#include "multivariate/registration.h"
#include "multivariate/waform.h"
#include "multivariate/waplsform.h"
#include "numlib/descstat.h"
#include "numlib/reportwriter.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace calibrationform_test {

using testutil::control;
using ui::DialogKind;

// Each test lays a sheet out with put, opens its window through chooseIdle, and compares grid
// texts taken before and after a change. Those texts are plain strings, so they stay valid when a
// recomputation fills the grids again.
class CalibrationWindow : public testutil::WindowTest {
protected:
    // Writes the first `rows` rows of the sheet into the document and selects them. Passing 18
    // instead of 24 leaves out the downcore samples. A MISSING value becomes an empty string,
    // because an empty first column is what marks a sample as downcore.
    void put(const mvtest::CalibSheet& s, int rows)
    {
        for (int j = 1; j <= s.cols; ++j) {
            std::vector<std::string> cells;
            for (int i = 1; i <= rows; ++i)
                cells.push_back(s.arr[i][j] == MISSING ? std::string() : base::formatGeneral(s.arr[i][j], 15));
            // Sheet columns count from 1 and the name list from 0, hence j - 1.
            column(j, s.colnames[static_cast<std::size_t>(j - 1)], cells);
        }
        select(1, s.cols, rows);
    }
    template <typename T>
    T* chooseIdle()
    {
        // EXPECT is used because a fatal ASSERT needs a function returning void. The && keeps idle
        // from being called with a null form.
        T* form = choose<T>(multivariate::registerWindows);
        EXPECT_TRUE(form && idle(form));
        // Events may still be queued once the form is idle. They are handled here, so callers look
        // at the window afterwards.
        QCoreApplication::processEvents();
        return form;
    }
    static std::string grid(const QWidget* form, const char* name)
    {
        return control<ui::ResultGrid>(form, name)->toText();
    }
    // Pearson's r of observed against estimates, as "R2:" shows it.
    static std::string pearson(const TarrayE& x, const TarrayE& y, int n)
    {
        // Covariance over the product of the standard deviations. Only covarpairs is told n, so
        // both arrays must be n + 1 long with index 0 unused: 19 elements for 18 samples.
        return numlib::num(numlib::covarpairs(x, y, n) / (numlib::stdevvec(x) * numlib::stdevvec(y)), 4);
    }
};

// Every case edits a fresh copy of the sheet and opens both windows on it, because their rules
// differ. A selection without downcore rows is an error for MAT but only a warning for WA, and a
// downcore row with sum zero stops MAT but not WA.
TEST_F(CalibrationWindow, LayoutChecksOfBothWindows)
{
    const mvtest::CalibSheet base = mvtest::calibVarespec();
    struct Case {
        const char* name;
        int rows;
        void (*edit)(mvtest::CalibSheet&);
        QString matError;           // MAT's refusal
        QString waWarning, waError; // WA's warning and refusal ("" for none)
    };
    // Column 1 holds pH and columns 2 to 45 the species. Emptying the first pH cell is enough for
    // "No modern samples specified", although rows 2 to 18 keep theirs, so the modern block has to
    // start in the first row. A pH in row 22 breaks contiguity because rows 19 to 21 are already
    // downcore.
    const std::vector<Case> cases = {
        {"no modern row", 24, [](mvtest::CalibSheet& c) { c.arr[1][1] = MISSING; }, "No modern samples specified", "",
         "No modern samples specified"},
        {"no downcore row", 18, nullptr, "No downcore samples specified", "No downcore samples specified", ""},
        {"modern after downcore", 24, [](mvtest::CalibSheet& c) { c.arr[22][1] = 3; },
         "Modern and downcore samples must be in contiguous rows", "",
         "Modern and downcore samples must be in contiguous rows"},
        {"zero-sum downcore row", 24,
         [](mvtest::CalibSheet& c) {
             // Starts at 2 so that the empty pH cell of row 21 stays empty and the row remains a
             // downcore sample.
             for (int k = 2; k <= c.cols; ++k)
                 c.arr[21][k] = 0;
         },
         "Row 21 has sum zero - please remove", "", ""},
        {"zero-total taxon", 24,
         [](mvtest::CalibSheet& c) {
             // Column 3 is the second species, Empenigr. All 24 rows are cleared, so its total is
             // zero over modern and downcore samples alike.
             for (int i = 1; i <= 24; ++i)
                 c.arr[i][3] = 0;
         },
         "Row 0 has sum zero - please remove", "", "Column Empenigr has zero total"},
    };
    for (const Case& c : cases) {
        mvtest::CalibSheet t = base;
        if (c.edit)
            c.edit(t);
        put(t, c.rows);
        // The name the document shows for row 21, 20 rows below the first data row. It replaces
        // "Row 21" in the expected text further down, so the table does not depend on how the
        // document labels its rows.
        const QString rowName =
            QString::fromStdString(std::string(main.doc.sheet.text(shell::kNameCol, shell::kFirstDataRow + 20)));
        {
            // Each window has its own script in its own block, so the dialogs of one are not
            // counted for the other. The expectation has to be set before the window opens, since
            // the refusal comes while it opens.
            testutil::ScriptedDialogs script;
            const bool refusedByMat = std::string(c.name) != "zero-total taxon";
            if (refusedByMat)
                script.expect(DialogKind::Error);
            auto* form = chooseIdle<TmatForm>();
            if (refusedByMat) {
                QString expected = c.matError;
                expected.replace("Row 21", "Row " + rowName);
                EXPECT_EQ(script.texts(DialogKind::Error), QStringList{expected}) << c.name;
                // A refused window still exists as an object but stays hidden, so it has to be
                // deleted like an accepted one.
                EXPECT_FALSE(form->isVisible()) << c.name;
            }
            delete form;
        }
        {
            testutil::ScriptedDialogs script;
            if (!c.waWarning.isEmpty())
                script.expect(DialogKind::Warning);
            if (!c.waError.isEmpty())
                script.expect(DialogKind::Error);
            // WA may warn and still open. Only an error keeps the window hidden, which is why
            // visibility is checked against waError alone.
            auto* form = chooseIdle<TwaForm>();
            EXPECT_EQ(script.texts(DialogKind::Warning),
                      c.waWarning.isEmpty() ? QStringList{} : QStringList{c.waWarning})
                << c.name;
            EXPECT_EQ(script.texts(DialogKind::Error), c.waError.isEmpty() ? QStringList{} : QStringList{c.waError})
                << c.name;
            EXPECT_EQ(form->isVisible(), c.waError.isEmpty()) << c.name;
            delete form;
        }
    }
}

TEST_F(CalibrationWindow, ModernAnalogues)
{
    put(mvtest::calibVarespec(), 24);
    auto* form = chooseIdle<TmatForm>();
    ASSERT_TRUE(form->result());
    EXPECT_EQ(form->windowTitle(), "Modern Analog Technique");
    EXPECT_EQ(form->helpPage(), "modern-analog.html");
    EXPECT_EQ(control<QComboBox>(form, "corrCombo")->currentText(), "Squared chord");
    const auto* dist = form->distances();
    EXPECT_EQ(control<QLineEdit>(form, "distEdit")->text().toStdString(), base::formatGeneral(dist->threshold, 4));
    // "R2:" is r of observed against cross-validated values.
    TarrayE observed(19, 0.0);
    // Only the 18 modern rows have an observed pH. Index 0 stays unused, to match the 1-based
    // modreconenv.
    for (int i = 1; i <= 18; ++i)
        observed[static_cast<std::size_t>(i)] = mvtest::calibVarespec().arr[i][1];
    EXPECT_EQ(control<QLabel>(form, "r2Label")->text().toStdString(),
              pearson(observed, form->result()->modreconenv, 18));
    // Seven rows are the heading and the six downcore samples, rows 19 to 24. cellText takes the
    // column first, so (1, 0) is the heading of the second column.
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->rowCount(), 7);
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->cellText(1, 0), "pH");

    // A new measure replaces the threshold at once, the results at "Recompute".
    const std::string cross = grid(form, "Grid2");
    const QString before = control<QLineEdit>(form, "distEdit")->text();
    control<QComboBox>(form, "corrCombo")->setCurrentIndex(7);
    ASSERT_TRUE(idle(form));
    EXPECT_NE(control<QLineEdit>(form, "distEdit")->text(), before);
    EXPECT_EQ(grid(form, "Grid2"), cross);
    control<QPushButton>(form, "computeButton")->click();
    ASSERT_TRUE(idle(form));
    EXPECT_NE(grid(form, "Grid2"), cross);

    // Invalid counts and reals: their messages, nothing recomputed.
    const std::string shown = grid(form, "Grid2");
    const std::pair<const char*, const char*> bad[] = {
        {"NanaEdit", "Invalid value for N analogs: enter a whole number of at least 1"},
        {"jumpEdit", "Invalid value for Jump level: enter a number"},
        {"distEdit", "Invalid value for Dist. thresh.: enter a number"}};
    for (const auto& [name, message] : bad) {
        auto* edit = control<QLineEdit>(form, name);
        const QString keep = edit->text();
        for (const char* text : {"x", "0"}) {
            // "0" is tried only for the number of analogues, which must be at least 1. For the
            // jump level and the threshold it is a readable number and would not bring up the
            // message.
            if (std::string(text) == "0" && std::string(name) != "NanaEdit")
                continue;
            testutil::ScriptedDialogs script;
            script.expect(DialogKind::Error);
            edit->setText(text);
            control<QPushButton>(form, "computeButton")->click();
            EXPECT_EQ(script.texts(DialogKind::Error), QStringList{message}) << name << " " << text;
        }
        // The valid text goes back before the next box is tried, so that only one box is wrong at
        // a time and the message can be tied to it.
        edit->setText(keep);
    }
    EXPECT_EQ(grid(form, "Grid2"), shown);
    // 100 analogues use every analogue.
    control<QLineEdit>(form, "NanaEdit")->setText("100");
    control<QLineEdit>(form, "distEdit")->setText("1");
    // 100 is more than the 18 modern samples. The request must be accepted and the computation
    // must finish.
    control<QPushButton>(form, "computeButton")->click();
    ASSERT_TRUE(idle(form));

    // The semivariogram: "-" in "Nugget:" changes nothing; "Optimize" picks a model.
    const double nugget = form->semivariogram().nugget;
    control<QLineEdit>(form, "nuggetEdit")->setText("-");
    EXPECT_EQ(form->semivariogram().nugget, nugget);
    control<QPushButton>(form, "optimButton")->click();
    const auto& s = form->semivariogram();
    // "Optimize" has to keep the range within half to one and a half times maxxsemi. The check
    // below also ties the order of the model list to the model numbers.
    EXPECT_GE(s.range, 0.5 * s.maxxsemi);
    EXPECT_LE(s.range, 1.5 * s.maxxsemi);
    EXPECT_EQ(control<QComboBox>(form, "modelCombo")->currentIndex(), s.model);

    // "Bins:" redraws at once; "Recompute" starts again from 10 bins, and the
    // box says so.
    auto* bins = control<QLineEdit>(form, "binsEdit");
    bins->setText("5");
    EXPECT_EQ(form->semivariogram().numbins, 5);
    // A text refused on leaving the box gives back what is drawn.
    for (const char* name : {"binsEdit", "nuggetEdit"}) {
        auto* box = control<QLineEdit>(form, name);
        // The valid text, "7" or "50", is taken over first and so becomes what is drawn. The "x"
        // then makes it unreadable, "7x" for instance, and leaving the box must bring back "7".
        box->setText(name == std::string("binsEdit") ? "7" : "50");
        const QString drawn = box->text();
        box->setText(drawn + "x");
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        // QLineEdit does not emit editingFinished on setText, so the test emits it to stand for
        // leaving the box.
        emit box->editingFinished();
        EXPECT_EQ(script.texts(DialogKind::Error).size(), 1) << name;
        EXPECT_EQ(box->text(), drawn) << name;
    }
    // The refused texts must not have disturbed the values accepted just before them.
    EXPECT_EQ(form->semivariogram().numbins, 7);
    EXPECT_EQ(form->semivariogram().nugget, 50);
    control<QPushButton>(form, "computeButton")->click();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->semivariogram().numbins, 10);
    EXPECT_EQ(bins->text(), "10");

    // Copy by tab: the reconstructions grid.
    form->TabControl1()->setCurrentIndex(3);
    form->copyButtonClick();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), grid(form, "Grid1"));

    // While "Recompute" runs: Close, "Recompute" and the measure list are
    // disabled, a second execute does nothing, quitting cancels.
    control<QPushButton>(form, "computeButton")->click();
    // Checked straight after the click, without waiting for idle, because the busy state lasts
    // only while the computation runs.
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(control<QPushButton>(form, "computeButton")->isEnabled());
    EXPECT_FALSE(control<QComboBox>(form, "corrCombo")->isEnabled());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    {
        // The script expects no dialog: the second execute has to return quietly.
        testutil::ScriptedDialogs script;
        form->execute();
    }
    quitWhileComputing();
}

TEST_F(CalibrationWindow, WeightedAveragingAndPlotRefusals)
{
    mvtest::CalibSheet sheet = mvtest::calibVarespec();
    put(sheet, 24);
    auto* form = chooseIdle<TwaForm>();
    ASSERT_TRUE(form->result());
    EXPECT_EQ(form->windowTitle(), "Weighted average (WA)");
    const auto& r = *form->result();
    // "R2:" is r of observed against the full fit's estimates.
    EXPECT_EQ(control<QLabel>(form, "r2Label")->text().toStdString(), pearson(r.x, r.xhat, 18));
    EXPECT_EQ(control<QLabel>(form, "rmsepLabel")->text().toStdString(), numlib::num(r.rmsep, 5));
    EXPECT_FALSE(control<ui::ResultGrid>(form, "GridOptima")->fixedColumn());
    EXPECT_EQ(control<ui::ResultGrid>(form, "GridOptima")->cellText(0, 1), "Callvulg");
    // "Tol. weighted" recomputes.
    const std::string optima = grid(form, "GridOptima");
    const std::string cv = grid(form, "Grid2");
    // Switching the weighting off changes the estimates but not the optima, so Grid2 must differ
    // and GridOptima must stay the same.
    control<QCheckBox>(form, "tolwCheck")->setChecked(false);
    ASSERT_TRUE(idle(form));
    EXPECT_NE(grid(form, "Grid2"), cv);
    EXPECT_EQ(grid(form, "GridOptima"), optima);
    // The axes reach beyond the extreme points, which stand inside the frame.
    {
        const graph::grcontext& g = *form->graph();
        // Fetched from the form again, because `r` was taken before the recomputation.
        const TarrayE& x = form->result()->x;
        // Index 0 is unused and skipped, otherwise its content could pass for the smallest
        // observed value.
        const auto [xlo, xhi] = std::minmax_element(x.begin() + 1, x.end());
        EXPECT_LT(g.xscalestart, *xlo);
        EXPECT_GT(g.xscaleend, *xhi);
    }

    // Observed values without spread: "Zero variance on X", the plot stays.
    const std::size_t objects = form->graph()->grobjects.size();
    // With pH 3 in all 18 modern rows the standard deviation is zero, and r cannot be computed.
    // The number of graph objects shows that the earlier plot was not cleared.
    for (int i = 1; i <= 18; ++i)
        sheet.arr[i][1] = 3;
    put(sheet, 24);
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        form->execute();
        ASSERT_TRUE(idle(form));
        // value(0) gives an empty string when no dialog came up, so the check fails instead of
        // reading past the end of the list.
        EXPECT_EQ(script.texts(DialogKind::Error).value(0), "Zero variance on X");
    }
    EXPECT_EQ(form->graph()->grobjects.size(), objects);

    // While it computes, "Tol. weighted" and Close are disabled; quitting cancels.
    put(mvtest::calibVarespec(), 24);
    form->execute();
    ASSERT_TRUE(idle(form));
    // The box was unchecked earlier in this test, so checking it is a real change. Setting the
    // state it already had would emit no signal and start nothing.
    control<QCheckBox>(form, "tolwCheck")->setChecked(true);
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(control<QCheckBox>(form, "tolwCheck")->isEnabled());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    quitWhileComputing();
}

TEST_F(CalibrationWindow, WaplsComponentsFailedFitAndBusyState)
{
    put(mvtest::calibVarespec(), 24);
    auto* form = chooseIdle<TwaPLSForm>();
    ASSERT_TRUE(form->result());
    EXPECT_EQ(form->windowTitle(), "WA-PLS");
    EXPECT_EQ(form->helpPage(), "wapls.html");
    auto* spin = control<QSpinBox>(form, "ncompSpin");
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 20);
    EXPECT_EQ(spin->value(), 1);
    auto* optima = control<ui::ResultGrid>(form, "GridOptima");
    EXPECT_EQ(optima->colCount(), 2);
    EXPECT_EQ(optima->cellText(1, 0), "u hat");
    EXPECT_EQ(optima->cellText(1, 1), numlib::num(form->result()->uhat[1], 4));
    EXPECT_EQ(control<QLabel>(form, "r2Label")->text().toStdString(),
              pearson(form->result()->x, form->result()->xhat, 18));

    // A second component recomputes every tab.
    const std::string one = grid(form, "Grid2") + grid(form, "GridOptima") + grid(form, "Grid1");
    // Changing the value is enough to start the fit; this window is not told to recompute by a
    // button. The three grids are joined so that one comparison covers them, though it only proves
    // that at least one changed.
    spin->setValue(2);
    ASSERT_TRUE(idle(form));
    EXPECT_NE(grid(form, "Grid2") + grid(form, "GridOptima") + grid(form, "Grid1"), one);
    EXPECT_EQ(control<QLabel>(form, "rmseLabel")->text().toStdString(), numlib::num(form->result()->rmse, 5));

    // 20 components on 18 samples: the singular regression said once, every output "NA".
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        // The script is in place before the value changes, and the comparison with a one-element
        // list makes sure that the message comes once and not once per component or left-out
        // sample.
        spin->setValue(20);
        ASSERT_TRUE(idle(form));
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Error in Gauss - singular matrix"});
    }
    for (const char* name : {"GridOptima", "Grid1"})
        EXPECT_EQ(control<ui::ResultGrid>(form, name)->cellText(1, 1), "NA") << name;
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid2")->cellText(2, 1), "NA");
    EXPECT_EQ(control<QLabel>(form, "rmsepLabel")->text(), "NA");
    EXPECT_EQ(control<QLabel>(form, "r2Label")->text(), "NA");
    EXPECT_TRUE(form->graph()->grobjects.empty());
    // Looks through the whole grid, as the check above covers a single cell: a failed value has to
    // read "NA" and not this number.
    EXPECT_EQ(grid(form, "Grid2").find("2147483647"), std::string::npos);

    // While it computes, the spin box and Close are disabled, a second
    // execute does nothing, quitting cancels.
    spin->setValue(3);
    // Going from 20 to 3 also shows that a failed fit does not keep the next one from starting.
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(spin->isEnabled());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    {
        testutil::ScriptedDialogs script;
        form->execute();
    }
    quitWhileComputing();
}

} // namespace calibrationform_test
