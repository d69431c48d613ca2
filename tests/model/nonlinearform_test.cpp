// The nonlinear fit window offscreen: Puromycin through the menu, the model
// list and its pictures, a refused model keeping the shown fit, the
// bootstrap as a task, and quitting during a bootstrap.

#include "common/controls.h"
#include "common/windowtest.h"
#include "model/curvefitdata.h"

#include "base/platformrandom.h"
#include "graph/core/grcontext.h"
#include "model/nonlinearform.h"
#include "model/registration.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>

#include <cmath>

namespace nonlinearform_test {

using ui::DialogKind;

// Fixture for the window tests. Columns and rows count from 1, and a test has to fill and select
// its columns before it opens the form, because the form fits the current selection.
class NonlinearWindow : public testutil::WindowTest {
protected:
    // Puts a stored curve set into columns 1 and 2. The row count is taken from x alone, so y must
    // be equally long.
    void dataset(int set, const char* xname, const char* yname)
    {
        const auto& s = testutil::curveSets().at(set);
        column(1, xname, s.x);
        column(2, yname, s.y);
        select(1, 2, static_cast<int>(s.x.size()));
    }
    // Counts the polylines of exactly this colour, all 32 bits compared. The tests tell the fitted
    // curve (0xFFFF0000) from the bootstrap band (0xFF0000FF) this way.
    static int polylines(TnonlinearForm* f, std::uint32_t colour)
    {
        int n = 0;
        for (const auto& o : f->graph()->grobjects)
            n += o.otyp == graph::otype::Polyline && o.Color == colour;
        return n;
    }
};

TEST_F(NonlinearWindow, PuromycinFromTheMenu)
{
    dataset(3, "conc", "rate");
    TnonlinearForm* f = choose<TnonlinearForm>(model::registerWindows);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Nonlinear fit");
    ASSERT_EQ(f->TableView1->count(), 10);
    EXPECT_EQ(f->TableView1->item(5)->text(), "Michaelis\nMichaelis-Menten");
    EXPECT_EQ(f->BitmapContainer1.size(), 10);
    EXPECT_FALSE(f->BitmapContainer1.value("fit_hill.gif").isNull());
    // execute selects and fits the first model.
    EXPECT_EQ(f->TableView1->currentRow(), 0);
    // With start position 0, rfind gives 0 only when the title begins with the prefix, and npos
    // otherwise.
    EXPECT_EQ(f->graph()->title.rfind("y = ", 0), 0u);
    EXPECT_FALSE(f->cLabel->isVisible());
    // Changing the current row is itself the command to fit; there is no button to press.
    f->TableView1->setCurrentRow(5);
    ASSERT_TRUE(idle(f));
    // The curve is a x / (b + x). At x = b = 0.047708 it reaches half of a, 80.14.
    EXPECT_EQ(f->graph()->title, "y = 160.28x / (0.047708 + x)");
    EXPECT_EQ(f->aLabel->text(), "160.28");
    EXPECT_EQ(f->bLabel->text(), "0.047708");
    EXPECT_EQ(f->aicLabel->text(), "57.373"); // R: AIC(nls) with its small-sample term, less 11 (1 + ln 2 pi)
    EXPECT_EQ(f->R2Label->text(), "0.9356");
    EXPECT_FALSE(f->cLabel->isVisible());
    EXPECT_FALSE(f->Label3->isVisible());
    EXPECT_FALSE(f->aconfLabel->isVisible());
    EXPECT_EQ(polylines(f, 0xFFFF0000), 1);
    // Labels redraw the same fit.
    f->labelsCheck->setChecked(true);
    EXPECT_EQ(f->graph()->title, "y = 160.28x / (0.047708 + x)");
    EXPECT_EQ(f->aLabel->text(), "160.28");
}

TEST_F(NonlinearWindow, ARefusedModelKeepsTheShownFit)
{
    // The 0 in x is what matters here: the linear model accepts it and the model in row 9 refuses
    // it.
    column(1, "x", std::vector<double>{0, 1, 2, 3, 4});
    column(2, "y", std::vector<double>{1, 3, 2, 5, 4});
    select(1, 2, 5);
    TnonlinearForm* f = open<TnonlinearForm>();
    ASSERT_TRUE(idle(f));
    const std::string title = f->graph()->title;
    const QString a = f->aLabel->text();
    testutil::ScriptedDialogs script;
    // The answer must be scripted before the row changes, because the error dialog comes up inside
    // setCurrentRow. That is also why the texts can be read on the next line without waiting.
    script.expect(DialogKind::Error);
    f->TableView1->setCurrentRow(9); // Hill refuses x = 0
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Negative or zero values not accepted for this equation"});
    EXPECT_EQ(f->graph()->title, title);
    EXPECT_EQ(f->aLabel->text(), a);
    // The linear fit's rows alone: no row of the refused model's parameters.
    EXPECT_TRUE(f->Label1->isVisible());
    EXPECT_TRUE(f->Label2->isVisible());
    EXPECT_FALSE(f->Label3->isVisible());
    EXPECT_FALSE(f->Label5->isVisible());
    // A redraw still draws the linear fit with its own parameters.
    f->labelsCheck->setChecked(true);
    EXPECT_EQ(f->graph()->title, title);
    // The list now stands on row 9, yet the stored result is still the linear one, so a redraw
    // must take its model from the result and not from the list.
    EXPECT_EQ(f->result()->fit.eq, model::nonlinear::Linear);
}

TEST_F(NonlinearWindow, BootstrapRunsAsATask)
{
    dataset(3, "conc", "rate");
    TnonlinearForm* f = open<TnonlinearForm>();
    ASSERT_TRUE(idle(f));
    f->TableView1->setCurrentRow(5);
    ASSERT_TRUE(idle(f));
    // Seeded right before the tick, since ticking starts the bootstrap and any draw in between
    // would shift the intervals.
    base::platformRandom().setSeed(3);
    f->confCheck->setChecked(true);
    ASSERT_TRUE(f->processing());
    // The list type is spelled out because the widgets have different classes, from which no
    // common pointer type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{f->TableView1, f->zeroCheck, f->confCheck})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f->labelsCheck->isEnabled());
    f->execute(); // refused while processing
    f->labelsCheck->setChecked(true);
    // Ticking the labels redraws while the task still runs; the band may appear only when the task
    // has ended.
    EXPECT_EQ(polylines(f, 0xFF0000FF), 0);
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->aconfLabel->isVisible());
    EXPECT_TRUE(f->bconfLabel->isVisible());
    EXPECT_FALSE(f->cconfLabel->isVisible());
    EXPECT_EQ(f->aconfLabel->text().left(1), "(");
    // One polyline for the lower and one for the upper bound of the band.
    EXPECT_EQ(polylines(f, 0xFF0000FF), 2);
    const QString interval = f->aconfLabel->text();
    // The same generator state gives the same intervals; unticking removes them.
    f->confCheck->setChecked(false);
    EXPECT_FALSE(f->aconfLabel->isVisible());
    EXPECT_EQ(polylines(f, 0xFF0000FF), 0);
    base::platformRandom().setSeed(3);
    f->confCheck->setChecked(true);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->aconfLabel->text(), interval);
}

TEST_F(NonlinearWindow, QuittingDuringABootstrapNeitherCrashesNorHangs)
{
    std::vector<double> x, y;
    // A logistic curve with a sine of amplitude 1 on top: x runs from 0.01 to 20 and the curve
    // climbs from about 3.76 to 54.5. The many points keep the bootstrap busy when the test quits.
    for (int i = 1; i <= 2000; ++i) {
        x.push_back(i * 0.01);
        y.push_back(60.0 / (1.0 + 15.0 * std::exp(-0.25 * x.back())) + std::sin(i * 1.7));
    }
    column(1, "x", x);
    column(2, "y", y);
    select(1, 2, 2000);
    TnonlinearForm* f = open<TnonlinearForm>();
    ASSERT_TRUE(idle(f));
    f->TableView1->setCurrentRow(6);
    ASSERT_TRUE(idle(f));
    f->confCheck->setChecked(true);
    // Without this check the test could pass with the task already finished, and would then show
    // nothing about quitting.
    ASSERT_TRUE(f->processing());
    quitWhileComputing();
}

} // namespace nonlinearform_test
