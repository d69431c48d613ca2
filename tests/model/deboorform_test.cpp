// The smoothing-spline window offscreen: through the menu, the refusals and
// the decided messages, the enabling rules, optimizing and the bootstrap as
// tasks with their disabled controls, error bars, and quitting mid-task.

#include "common/controls.h"
#include "common/windowtest.h"

#include "base/platformrandom.h"
#include "graph/core/grcontext.h"
#include "model/deboorform.h"
#include "model/registration.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <string>
#include <vector>

namespace deboorform_test {

using ui::DialogKind;

class DeboorWindow : public testutil::WindowTest {
protected:
    // x, y, s(y), interpolation x, lower and upper x bounds.
    void loadBounds(int n)
    {
        std::vector<double> x, y, s, lo, hi;
        for (int i = 1; i <= n; ++i) {
            x.push_back(i);
            y.push_back(std::sin(i * 0.5) + 0.05 * std::cos(i * 3.1));
            s.push_back(0.1);
            lo.push_back(i - 0.2);
            hi.push_back(i + 0.2);
        }
        column(1, "x", x);
        column(2, "y", y);
        column(3, "s", s);
        column(4, "xi", std::vector<double>{1.5, 2.5, 4.0});
        column(5, "lo", lo);
        column(6, "hi", hi);
        select(1, 6, n);
    }
    std::size_t count(TdeboorForm* f, graph::otype kind, std::uint32_t colour) const
    {
        std::size_t k = 0;
        for (const auto& o : f->graph()->grobjects)
            if (o.otyp == kind && o.Color == colour)
                ++k;
        return k;
    }
};

TEST_F(DeboorWindow, FromTheMenuWithBoundsAndBootstrap)
{
    loadBounds(8);
    TdeboorForm* f = choose<TdeboorForm>(model::registerWindows);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Smoothing spline");
    EXPECT_EQ(f->smoothEdit->text(), "1");
    EXPECT_FALSE(f->confCheck->isEnabled());
    EXPECT_TRUE(f->errorbarCheck->isEnabled());
    EXPECT_TRUE(f->crossvalButton->isEnabled());
    ASSERT_EQ(f->Grid1->rowCount(), 9);
    EXPECT_EQ(f->Grid1->cellText(8, 0), "s(y)@p=.5");
    ASSERT_EQ(f->Grid2->rowCount(), 4);
    EXPECT_EQ(f->Grid2->colCount(), 3);
    // Error bars: one y bar and one x bar per row.
    f->errorbarCheck->setChecked(true);
    EXPECT_EQ(count(f, graph::otype::Vertbarline, 0xFF000000), 8u);
    EXPECT_EQ(count(f, graph::otype::Horibarline, 0xFF000000), 8u);
    // A text that is not a number is refused in the factor's words, and the
    // box gets back the factor it gave.
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        f->smoothEdit->setText("abc");
        f->computeButton->click();
        EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), "Invalid value for Smooth: enter a number");
    }
    EXPECT_EQ(f->smoothEdit->text(), "1");
    EXPECT_EQ(f->smoothFact(), 1.0);

    f->crossvalButton->click();
    ASSERT_TRUE(f->processing());
    EXPECT_FALSE(f->computeButton->isEnabled());
    EXPECT_FALSE(f->bootstrapButton->isEnabled());
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->smoothEdit->text().toDouble(), f->smoothFact());
    EXPECT_GE(f->smoothFact(), 0.0);

    base::platformRandom().setSeed(5);
    f->bootstrapButton->click();
    ASSERT_TRUE(f->processing());
    f->execute();                   // refused while processing
    f->flipCheck->setChecked(true); // redraws the last fit
    EXPECT_EQ(count(f, graph::otype::Polyline, 0xFF0000FF), 0u);
    ASSERT_TRUE(idle(f));
    ASSERT_NE(f->boot(), nullptr);
    EXPECT_TRUE(f->confCheck->isEnabled());
    EXPECT_EQ(f->Grid2->colCount(), 7);
    EXPECT_EQ(f->Grid2->cellText(6, 0), "Diff upper 95%");
    EXPECT_EQ(count(f, graph::otype::Polyline, 0xFF0000FF), 0u);
    f->confCheck->setChecked(true);
    EXPECT_EQ(count(f, graph::otype::Polyline, 0xFF0000FF), 2u);
    for (int r = 1; r <= 3; ++r)
        EXPECT_LE(std::stod(f->Grid2->cellText(2, r)), std::stod(f->Grid2->cellText(3, r)));
}

TEST_F(DeboorWindow, OptimizingWithoutAValidFactorIsRefused)
{
    // A zigzag with small errors: even the smoothest factor leaves the
    // leave-one-out fits wavy, so no factor is monotone.
    std::vector<double> x, y, s;
    for (int i = 1; i <= 8; ++i) {
        x.push_back(i);
        y.push_back(i % 2);
        s.push_back(0.01);
    }
    column(1, "x", x);
    column(2, "y", y);
    column(3, "s", s);
    select(1, 3, 8);
    testutil::ScriptedDialogs script;
    TdeboorForm* f = ui::showform<TdeboorForm>(owner.get());
    f->execute();
    ASSERT_TRUE(idle(f));
    f->smoothEdit->setText("0.5");
    f->computeButton->click();
    f->monotoneCheck->setChecked(true);
    script.expect(DialogKind::Error);
    f->crossvalButton->click();
    ASSERT_TRUE(idle(f));
    ASSERT_FALSE(script.texts(DialogKind::Error).isEmpty());
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), "No smoothing factor passed the cross-validation");
    EXPECT_EQ(f->smoothEdit->text(), "0.5");
    EXPECT_EQ(f->smoothFact(), 0.5);
    // The 0.5 fit stays, marked as the run before's, until a run succeeds.
    EXPECT_TRUE(f->isStale());
    f->computeButton->click();
    EXPECT_FALSE(f->isStale());
}

TEST_F(DeboorWindow, RefusedSelectionsAndTwoColumns)
{
    column(1, "x", std::vector<std::string>{"1", "2", "3"});
    column(2, "y", std::vector<std::string>{"1", "4", "2"});
    column(3, "s", std::vector<std::string>{"1", "0", "1"});
    column(4, "xi", std::vector<std::string>{"1", "2", "3"});
    column(5, "lo", std::vector<std::string>{"1", "2", "3"});
    column(6, "c", std::vector<std::string>{"2", "2", "2"});
    testutil::ScriptedDialogs script;
    TdeboorForm* f = ui::showform<TdeboorForm>(owner.get());
    EXPECT_EQ(refusedSelection(f, script, 1, 1, 3), "At least two columns must be selected");
    EXPECT_EQ(refusedSelection(f, script, 1, 5, 3), "Need additional column with x upper boundaries");
    EXPECT_EQ(refusedSelection(f, script, 1, 3, 3), "Standard deviations must be positive");
    EXPECT_EQ(refusedSelection(f, script, 6, 1, 3), "At least two columns must be selected");
    select(5, 2, 3); // x from "lo", y all 2
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), "Standard deviations must be positive");
    EXPECT_FALSE(f->isVisible());
    // Two columns: no error bars, no interpolations.
    select(1, 2, 3);
    f->execute();
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->errorbarCheck->isEnabled());
    EXPECT_EQ(f->Grid2->rowCount(), 0);
    // A refused rerun leaves the fit, its data and the grid as they were.
    const auto* fit = f->fit();
    const std::string points = f->Grid1->toText();
    EXPECT_EQ(refusedSelection(f, script, 1, 3, 3), "Standard deviations must be positive");
    EXPECT_EQ(f->fit(), fit);
    EXPECT_EQ(f->Grid1->toText(), points);
    EXPECT_FALSE(f->errorbarCheck->isEnabled());
    EXPECT_FALSE(f->isStale());
}

TEST_F(DeboorWindow, QuittingDuringABootstrapNeitherCrashesNorHangs)
{
    loadBounds(60);
    TdeboorForm* f = open<TdeboorForm>();
    ASSERT_TRUE(idle(f));
    f->bootstrapButton->click();
    ASSERT_TRUE(f->processing());
    quitWhileComputing();
}

} // namespace deboorform_test
