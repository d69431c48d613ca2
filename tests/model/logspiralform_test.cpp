// The spiral window offscreen: the refusals, a fit with its report and W,
// the spiral type refitting, the boxes that only redraw, and names past a
// skipped row.

#include "common/controls.h"
#include "common/windowtest.h"

#include "model/logspiralform.h"
#include "model/registration.h"
#include "shell/document/sheetlayout.h"
#include "ui/reportview.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <cmath>

namespace logspiralform_test {

using ui::DialogKind;

// Drives the spiral window as a user would: columns go into the sheet, a selection is made, and
// the window is opened or executed on it. The dialog script must expect an error before the step
// that raises it; lastError() then reads the text of the latest one, so it needs at least one
// recorded. Labels and report are compared with what the model functions give for the window's own
// fit.
class SpiralWindow : public testutil::WindowTest {
protected:
    std::string lastError() const { return script.texts(DialogKind::Error).last().toStdString(); }
    testutil::ScriptedDialogs script;
};

TEST_F(SpiralWindow, FitReportAndTypes)
{
    std::vector<std::string> x, y;
    for (int i = 1; i <= 40; ++i) {
        // 39 steps cover 4 pi, two full turns, while the radius grows from 2 to 2 exp(0.6 pi),
        // about 13.2.
        const double th = (i - 1) * 4 * M_PI / 39, r = 2 * std::exp(0.15 * th);
        x.push_back(base::formatGeneral(3 + r * std::cos(th) + 0.03 * std::sin(7 * i), 15));
        // The empty y in row 5 leaves 39 complete pairs.
        y.push_back(i == 5 ? "" : base::formatGeneral(-1 + r * std::sin(th) + 0.03 * std::cos(5 * i), 15));
    }
    column(1, "x", x);
    column(2, "y", y);
    column(3, "z", std::vector<double>{1, 2, 3});
    select(1, 3, 10);
    script.expect(DialogKind::Error);
    auto* f = open<TlogspiralForm>();
    EXPECT_EQ(lastError(), "Two columns must be selected");
    select(1, 2, 2);
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(lastError(), "Need at least 3 rows");
    EXPECT_FALSE(f->isVisible());

    select(1, 2, 40);
    f = choose<TlogspiralForm>(model::registerWindows);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Logarithmic spiral fit");
    ASSERT_TRUE(f->computed());
    EXPECT_NEAR(f->fit()->xfit, 3, 0.05);
    EXPECT_NEAR(f->fit()->bfit, 0.15, 0.01);
    EXPECT_EQ(f->wLabel->text().toStdString(), model::logspiral::wtext(*f->fit()));
    EXPECT_EQ(f->stat_HTMLText->text().toStdString(), model::logspiral::report(*f->fit()));
    // A redraw that added to the old plot instead of replacing it would raise this count.
    const auto objects = f->graph()->grobjects.size();
    f->labelsCheck->setChecked(true);
    EXPECT_EQ(f->graph()->grobjects.size(), objects);
    // No execute() follows: the radio button itself has to refit.
    f->archimedesRadioButton->setChecked(true);
    EXPECT_EQ(f->fit()->type, model::logspiral::Spiral::archimedean);
    EXPECT_EQ(f->stat_HTMLText->text().left(25), "<b>Inner radius <i>a</i>:");
}

} // namespace logspiralform_test
