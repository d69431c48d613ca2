// The correlation-length and spanning-tree windows offscreen: refusals, the
// run with its labels, the bins box, the redraws and the numbers.

#include "common/controls.h"
#include "common/windowtest.h"

#include "geometry/corrlengthform.h"
#include "geometry/mstform.h"
#include "geometry/registration.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pairhistogramform_test {

using ui::DialogKind;

// Puts the correlation-length and spanning-tree windows through one common script by way of their
// shared base, PairHistogramKit, and then quits during a run. A dialog has to be announced to
// script before the step that raises it, and a started run is waited for with idle() before its
// result, labels and grid are read.
class PairHistogramWindows : public testutil::WindowTest {
protected:
    testutil::ScriptedDialogs script;
};

TEST_F(PairHistogramWindows, RunsLabelsAndRedraws)
{
    column(1, "x", std::vector<double>{1, 4, 2, 8, 5, 7, 3, 9, 6, 0.5, 2.5, 7.5});
    column(2, "y", std::vector<double>{2, 7, 1, 8, 2, 8, 1, 8, 2, 8.5, 6, 3});
    column(3, "flat", std::vector<double>{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    for (const bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "tree" : "pairs");
        // Columns 2 and 3 are y and flat; flat is 5 throughout, so the points lie on a line and
        // the window must refuse to open.
        select(2, 2, 12);
        script.expect(DialogKind::Error);
        geometry::PairHistogramKit* f = tree ? static_cast<geometry::PairHistogramKit*>(open<TmstForm>())
                                             : static_cast<geometry::PairHistogramKit*>(open<TcorrlengthForm>());
        // The script keeps the texts of both passes of the loop, so the newest one is the one to
        // compare.
        EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), "Zero area");
        EXPECT_FALSE(f->isVisible());

        select(1, 2, 12);
        f = tree ? static_cast<geometry::PairHistogramKit*>(choose<TmstForm>(geometry::registerWindows))
                 : static_cast<geometry::PairHistogramKit*>(choose<TcorrlengthForm>(geometry::registerWindows));
        ASSERT_TRUE(f->isVisible());
        // The run is still going at this point: the label has no value yet and a second run can't
        // be started.
        EXPECT_EQ(f->distLabel->text(), "-");
        EXPECT_FALSE(f->computeButton->isEnabled());
        ASSERT_TRUE(idle(f));
        ASSERT_TRUE(f->result().has_value());
        EXPECT_EQ(f->distLabel->text().toStdString(), base::formatGeneral(f->result()->sbar, 4));
        EXPECT_EQ(f->pLabel->text().toStdString(), base::formatGeneral(f->result()->p, 4));
        const int bins = tree ? 10 : 100;
        EXPECT_EQ(f->binsEdit->text().toInt(), bins);
        // One header row and one row per bin, so 101 rows for pairs and 11 for the tree.
        EXPECT_EQ(f->Grid1->rowCount(), bins + 1);
        EXPECT_EQ(f->Grid1->cellText(1, 0), tree ? "m(d)" : "f(d)");
        EXPECT_EQ(f->graph()->xscalestart, 0.0);
        EXPECT_EQ(f->graph()->ylabeltext, "f(d)");

        // Residual with the expected mean: the zero line in blue; the envelope toggles.
        f->residCheck->setChecked(true);
        f->meanCheck->setChecked(true);
        int lines = 0;
        // Residuals are taken from the expected mean, so that curve becomes a flat line at 0;
        // exactly one such line may be drawn.
        for (const auto& o : f->graph()->grobjects)
            if (o.otyp == graph::otype::Line && o.Color == 0xFF0000FF && o.y1 == 0 && o.y2 == 0)
                ++lines;
        EXPECT_EQ(lines, 1);
        const auto withEnvelope = f->graph()->grobjects.size();
        f->confCheck->setChecked(false);
        // The envelope is two objects, its lower and upper curve, and switching it off must remove
        // both and nothing else.
        EXPECT_EQ(f->graph()->grobjects.size(), withEnvelope - 2);

        // A new bins count changes the grid; one out of range is refused with
        // the range, the box given back the count; execute restores the default.
        f->binsEdit->setText("7");
        ASSERT_TRUE(f->compute());
        ASSERT_TRUE(idle(f));
        EXPECT_EQ(f->Grid1->rowCount(), 8);
        f->binsEdit->setText("0");
        script.expect(DialogKind::Error);
        EXPECT_FALSE(f->compute());
        EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(),
                  "Invalid value for Bins: enter a whole number from 1 to 10000");
        EXPECT_EQ(f->binsEdit->text(), "7");
        // A refused count starts no run, and the grid of the 7-bin result stays as it was.
        EXPECT_FALSE(f->processing());
        EXPECT_EQ(f->Grid1->rowCount(), 8);
        // The default comes back with the new selection's result.
        f->execute();
        ASSERT_TRUE(idle(f));
        EXPECT_EQ(f->binsEdit->text().toInt(), bins);
        EXPECT_EQ(f->Grid1->rowCount(), bins + 1);
    }
}

TEST_F(PairHistogramWindows, QuittingWhileComputingEndsCleanly)
{
    // 1500 points make 1,124,250 pairs in each pattern, enough for the run to be still going when
    // the test quits. The remainders by 101 and 97 repeat together only after 9797 steps, so no
    // two points coincide.
    std::vector<double> x, y;
    for (int i = 0; i < 1500; ++i) {
        x.push_back((i * 37) % 101);
        y.push_back((i * 53) % 97);
    }
    column(1, "x", x);
    column(2, "y", y);
    select(1, 2, 1500);
    auto* f = choose<TcorrlengthForm>(geometry::registerWindows);
    // If the run were already over, quitting would not test what it should, so the test stops
    // here.
    ASSERT_TRUE(f->processing());
    EXPECT_FALSE(f->computeButton->isEnabled());
    quitWhileComputing();
}

} // namespace pairhistogramform_test
