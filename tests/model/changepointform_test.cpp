// The change-point window offscreen: the refusals before a run, a run on
// Nile with its three plots and tables, a failed execute that keeps the
// earlier data, and the busy state with redraws from the earlier results.

#include "common/controls.h"
#include "common/tolerance.h"
#include "common/windowtest.h"

#include "model/changepointform.h"
#include "model/registration.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace changepointform_test {

using ui::DialogKind;

// Runs the change-point window against 100 Nile flows in column 1, with a blank column 2 as a
// selection that must fail. Each test fills the sheet and selects before it opens the window,
// because the window takes its data from the selection. compute() only starts a run and returns,
// so results are read after idle() reports the end. The first test follows one window from refused
// input to finished tables. The second leaves a long run going and checks that the window still
// answers from the result before it.
class ChangepointWindow : public testutil::WindowTest {
protected:
    void nile()
    {
        std::vector<double> flow;
        // Rows with 0 in the first field are the data, with the flow in the third. The temporary
        // table lives for the whole loop because the range binds to its member.
        for (const auto& r : testutil::readRefTable(testutil::dataPath("model/changepoint_nile.csv")).rows)
            if (r[0] == 0)
                flow.push_back(r[2]);
        column(1, "Nile", flow);
        column(2, "empty", std::vector<std::string>(100, ""));
    }
    // Needs at least one recorded error, since last() has no answer for an empty list.
    std::string lastError() const { return script.texts(DialogKind::Error).last().toStdString(); }
    testutil::ScriptedDialogs script;
};

TEST_F(ChangepointWindow, RefusalsRunPlotsAndTables)
{
    nile();
    select(1, 1, 100);
    auto* f = choose<TchangepointForm>(model::registerWindows);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Change-point model");
    EXPECT_FALSE(f->computed());
    EXPECT_EQ(f->varComboBox->currentText(), "Nile");
    f->historyRadio->setChecked(true);
    f->cpRadio->setChecked(true);
    // Switching plots before a run must cope with having nothing to draw.
    EXPECT_EQ(f->graph(), nullptr);

    // A refused count is named with its range, and its box gets back the
    // last value it gave.
    struct Refusal {
        const char *nsims, *kmax, *message;
        QLineEdit* box;
        const char* putBack;
    };
    const char* tooFew = "Invalid value for Simulations: enter a whole number of at least 50000";
    // 1.5e5 would be large enough but is refused for its form. 49999 is one below the minimum, and
    // 2147483648 is one above the largest signed 32-bit value.
    for (const Refusal& r :
         {Refusal{"abc", "10", tooFew, f->NsimEdit, "100000"}, Refusal{"1.5e5", "10", tooFew, f->NsimEdit, "100000"},
          Refusal{"60000", "x", "Invalid value for Max chpoints: enter a whole number", f->chpmaxEdit, "10"},
          Refusal{"49999", "10", tooFew, f->NsimEdit, "100000"},
          Refusal{"2147483648", "10", tooFew, f->NsimEdit, "100000"}}) {
        // Both boxes are set on each pass, since the pass before may have left either one changed.
        f->NsimEdit->setText(r.nsims);
        f->chpmaxEdit->setText(r.kmax);
        script.expect(DialogKind::Error);
        EXPECT_FALSE(f->compute());
        EXPECT_EQ(lastError(), r.message);
        EXPECT_EQ(r.box->text(), r.putBack) << r.nsims << " " << r.kmax;
        EXPECT_FALSE(f->computed());
        EXPECT_EQ(f->nLabel->text(), "-");
    }
    f->NsimEdit->setText("120000");
    f->chpmaxEdit->setText("0");
    ASSERT_TRUE(f->compute());
    EXPECT_FALSE(f->computeButton->isEnabled());
    ASSERT_TRUE(idle(f));
    ASSERT_TRUE(f->computed());
    const auto* r = f->result();
    // 120000 simulations were asked for, and 20000 of them are not counted here. The percentages
    // below divide by this count, not by the number entered.
    EXPECT_EQ(r->nupdated, 100000);
    EXPECT_EQ(f->nLabel->text().toStdString(), base::formatGeneral(r->avchp, 3));
    // A heading row and one row for each of the 100 flows, so grid row 28 belongs to
    // histogram[28].
    EXPECT_EQ(f->Grid1->rowCount(), 101);
    EXPECT_EQ(f->Grid1->cellText(1, 0), " % change points");
    EXPECT_EQ(f->Grid1->cellText(1, 28), base::formatGeneral(100.0 * r->histogram[28] / r->nupdated, 4));
    // Bars upright, then lying with flipped axes.
    const auto& bar = f->graph()->grobjects.front();
    EXPECT_DOUBLE_EQ(bar.x1, 0.5);
    f->flipCheck->setChecked(true);
    // The graph is fetched again, as the redraw may have replaced the one that bar refers to.
    // Flipped, x carries the bar's height, which starts at 0.
    EXPECT_DOUBLE_EQ(f->graph()->grobjects.front().x1, 0.0);
    EXPECT_EQ(f->graph()->ylabeltext, "Position");
    // The history ignores flipping; iterations past 99999 in exponent form.
    f->historyRadio->setChecked(true);
    EXPECT_EQ(f->graph()->xlabeltext, "Iteration");
    // A heading and 12000 rows for 120000 iterations, so one row in ten iterations. Counting
    // starts at 0, which puts (12000 - 1) * 10 = 119990 in the last row.
    EXPECT_EQ(f->Grid1->rowCount(), 12001);
    EXPECT_EQ(f->Grid1->cellText(0, 0), "Iteration");
    EXPECT_EQ(f->Grid1->cellText(0, 12000), "1.1999E5");
    f->modelRadio->setChecked(true);
    EXPECT_EQ(f->Grid1->cellText(1, 0), "Nile");
    // The model mean is held in standardised units, so it is multiplied by the column's deviation
    // and shifted by its mean to give flows.
    EXPECT_EQ(f->Grid1->cellText(1, 1), base::formatGeneral(r->meanmodel[1][1] * r->colstd[1] + r->colmeans[1], 5));

    // A failed execute keeps the earlier data for Compute.
    select(2, 1, 100);
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(lastError(), "No data selected");
    // 1120 is the first Nile flow, so the blank column has not replaced the data.
    EXPECT_EQ(f->selection()->arr[1][1], 1120);
    EXPECT_TRUE(f->computed());
}

TEST_F(ChangepointWindow, BusyRunRedrawsEarlierResults)
{
    nile();
    select(1, 1, 100);
    auto* f = choose<TchangepointForm>(model::registerWindows);
    f->NsimEdit->setText("50000");
    ASSERT_TRUE(f->compute());
    ASSERT_TRUE(idle(f));
    const auto* first = f->result();
    // Large enough that the run is still going during all the checks below.
    f->NsimEdit->setText("50000000");
    ASSERT_TRUE(f->compute());
    EXPECT_TRUE(f->processing());
    EXPECT_FALSE(f->compute());
    select(1, 1, 50);
    f->execute();
    // The 50 rows just selected are ignored during a run, so the 100 rows it started with remain.
    EXPECT_EQ(f->selection()->numrows, 100);
    const int plots = f->plotCount();
    f->historyRadio->setChecked(true);
    // The higher count proves a redraw took place, and the unchanged pointer below that it used
    // the first result.
    EXPECT_EQ(f->plotCount(), plots + 1);
    EXPECT_EQ(f->result(), first);
    quitWhileComputing();
}

} // namespace changepointform_test
