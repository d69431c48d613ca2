// The sum-of-sinusoids window offscreen: sunspot.year through the menu with
// a searched period, the refusals and the count check inside execute, the
// fit as a task with its disabled controls, the spectrum redraw, a failed
// fit keeping the one before marked as such, and quitting during a search.

#include "common/controls.h"
#include "common/tolerance.h"
#include "common/windowtest.h"

#include "graph/core/grcontext.h"
#include "model/registration.h"
#include "model/sinusoidalform.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>
#include <string>
#include <vector>

namespace sinusoidalform_test {

using ui::DialogKind;

class SinusoidalWindow : public testutil::WindowTest {
protected:
    void sunspots()
    {
        const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/sinusoid_data.csv"));
        std::vector<double> x, y;
        for (const auto& row : t.rows)
            if (static_cast<int>(row[0]) == 1) {
                x.push_back(row[1]);
                y.push_back(row[2]);
            }
        column(1, "year", x);
        column(2, "spots", y);
        select(1, 2, static_cast<int>(x.size()));
    }
    // x = 0..15 and y = sin(0.9 x) in columns 1 and 2.
    void sixteenPoints()
    {
        std::vector<double> x, y;
        for (int i = 0; i < 16; ++i) {
            x.push_back(i);
            y.push_back(std::sin(i * 0.9));
        }
        column(1, "x", x);
        column(2, "y", y);
    }
    static std::size_t lines(TsinusoidalForm* f, graph::otype kind, std::uint32_t colour)
    {
        std::size_t n = 0;
        for (const auto& o : f->graph()->grobjects)
            n += o.otyp == kind && o.Color == colour ? 1 : 0;
        return n;
    }
};

TEST_F(SinusoidalWindow, SunspotsFromTheMenuWithASearchedPeriod)
{
    sunspots();
    TsinusoidalForm* f = choose<TsinusoidalForm>(model::registerWindows);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Sum-of-sinusoids fit");
    EXPECT_EQ(f->edits[1]->text(), "288");
    EXPECT_EQ(f->edits[2]->text(), "144");
    EXPECT_FALSE(f->edits[2]->isVisibleTo(f));
    f->periodCheck->setChecked(true);
    f->Button1->click();
    ASSERT_TRUE(f->processing());
    EXPECT_FALSE(f->Button1->isEnabled());
    EXPECT_FALSE(f->phaseCombo->isEnabled());
    EXPECT_FALSE(f->periodCheck->isEnabled());
    EXPECT_FALSE(f->nCombo->isEnabled());
    f->execute(); // refused while computing
    // Meanwhile the style redraws the fit last delivered (period 288).
    f->plotCombo->setCurrentIndex(2);
    EXPECT_EQ(f->graph()->xlabeltext, "Frequency");
    EXPECT_EQ(lines(f, graph::otype::Line, 0xFFFF0000), 1u);
    // One line spans no frequency range: the axis still runs around it.
    EXPECT_EQ(f->graph()->xscalestart, 0.0);
    EXPECT_DOUBLE_EQ(f->graph()->xscaleend, 2.0 / 288.0);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->edits[1]->text(), "11.04");
    EXPECT_EQ(f->Grid1->cellText(0, 0), "Given x");
    EXPECT_EQ(f->Grid1->cellText(3, 0), "Residual");
    EXPECT_EQ(f->Grid1->rowCount(), 290);
    EXPECT_EQ(f->graph()->ylabeltext, "Amplitude");
    f->plotCombo->setCurrentIndex(0);
    EXPECT_EQ(f->graph()->xlabeltext, "year");
    EXPECT_EQ(lines(f, graph::otype::Polyline, 0xFF0000FF), 1u);
    EXPECT_EQ(lines(f, graph::otype::Polyline, 0xFFFF0000), 1u);
    // Two partials show two rows. A typed period that is no positive number
    // is refused in the period's words and the edit gets back the period it
    // showed; nothing is fitted.
    f->periodCheck->setChecked(false);
    f->nCombo->setCurrentIndex(1);
    EXPECT_TRUE(f->edits[2]->isVisibleTo(f));
    const auto* searched = f->result();
    for (const char* typed : {"abc", "0", "-3"}) {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        f->edits[2]->setText(typed);
        f->Button1->click();
        EXPECT_EQ(script.texts(DialogKind::Error),
                  QStringList{"Invalid value for Period: enter a number greater than 0"})
            << typed;
        EXPECT_EQ(f->edits[2]->text(), "144") << typed;
        EXPECT_FALSE(f->processing());
        EXPECT_EQ(f->result(), searched);
    }
    f->Button1->click();
    ASSERT_TRUE(idle(f));
    ASSERT_NE(f->result(), nullptr);
    EXPECT_EQ(f->result()->pers[2], 144.0);
    // The first period is read back from its edit as shown.
    EXPECT_EQ(f->result()->pers[1], 11.04);
    EXPECT_FALSE(f->aLabels[2]->text().isEmpty());
}

TEST_F(SinusoidalWindow, RefusedSelectionsAndTooFewPoints)
{
    sixteenPoints();
    column(3, "z", std::vector<double>{1, 2, 3});
    testutil::ScriptedDialogs script;
    TsinusoidalForm* f = ui::showform<TsinusoidalForm>(owner.get());
    EXPECT_EQ(refusedSelection(f, script, 1, 3, 3), "Two columns not selected");
    EXPECT_EQ(refusedSelection(f, script, 1, 2, 3), "At least 4 value pairs must be given");
    EXPECT_EQ(refusedSelection(f, script, 2, 2, 16), "Column counts must be equal");
    f->nCombo->setCurrentIndex(7);
    EXPECT_EQ(refusedSelection(f, script, 1, 2, 16), "Need at least 18 data points");
    EXPECT_FALSE(f->isVisible());
    f->nCombo->setCurrentIndex(6);
    f->execute();
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->aLabels[7]->text().isEmpty());
    EXPECT_TRUE(f->aLabels[8]->text().isEmpty());
    // Too few points for the partials in use: the next fit is still of the
    // sixteen shown.
    EXPECT_EQ(refusedSelection(f, script, 1, 2, 10), "Need at least 16 data points");
    f->nCombo->setCurrentIndex(0);
    ASSERT_TRUE(f->compute());
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->Grid1->rowCount(), 17);
}

TEST_F(SinusoidalWindow, AFailedFitKeepsTheFitBeforeMarkedAsSuch)
{
    sixteenPoints();
    select(1, 2, 16);
    testutil::ScriptedDialogs script;
    auto* f = open<TsinusoidalForm>();
    ASSERT_TRUE(idle(f));
    const auto* shown = f->result();
    ASSERT_NE(shown, nullptr);
    const std::string grid = f->Grid1->toText();
    const QString amplitude = f->aLabels[1]->text();
    EXPECT_FALSE(f->isStale());

    // A period so short that the design overflows: the decomposition fails.
    f->edits[1]->setText("1e-308");
    script.expect(DialogKind::Error);
    f->Button1->click();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"SVD did not converge"});
    EXPECT_TRUE(f->isStale());
    EXPECT_FALSE(f->Grid1->isEnabled());
    EXPECT_EQ(f->result(), shown);
    EXPECT_EQ(f->Grid1->toText(), grid);
    EXPECT_EQ(f->aLabels[1]->text(), amplitude);

    f->edits[1]->setText("4");
    f->Button1->click();
    ASSERT_TRUE(idle(f));
    EXPECT_FALSE(f->isStale());
    EXPECT_TRUE(f->Grid1->isEnabled());
    EXPECT_EQ(f->result()->pers[1], 4.0);
}

TEST_F(SinusoidalWindow, QuittingDuringASearchNeitherCrashesNorHangs)
{
    std::vector<double> x, y;
    for (int i = 0; i < 1500; ++i) {
        x.push_back(i);
        y.push_back(std::sin(i * 0.37) + std::cos(i * 1.3));
    }
    column(1, "x", x);
    column(2, "y", y);
    select(1, 2, 1500);
    TsinusoidalForm* f = ui::showform<TsinusoidalForm>(owner.get());
    f->nCombo->setCurrentIndex(7);
    f->periodCheck->setChecked(true);
    f->execute();
    ASSERT_TRUE(f->processing());
    quitWhileComputing();
}

} // namespace sinusoidalform_test
