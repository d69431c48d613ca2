// The Ripley's K window offscreen: refusals in order, a "Zero area" selection
// that leaves an open window as it was, the busy state of a run, the area
// box, the grid and quitting while a run computes.

#include "common/controls.h"
#include "common/windowtest.h"

#include "geometry/registration.h"
#include "geometry/ripleyform.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace ripleyform_test {

using ui::DialogKind;

class RipleyWindow : public testutil::WindowTest {
protected:
    testutil::ScriptedDialogs script;
    void points()
    {
        column(1, "x", std::vector<double>{1, 4, 2, 8, 5, 7, 3, 9, 6, 0.5});
        column(2, "y", std::vector<double>{2, 7, 1, 8, 2, 8, 1, 8, 2, 8.5});
    }
};

TEST_F(RipleyWindow, RefusalsInOrderAndZeroAreaKeepsTheWindow)
{
    geometry::registerWindows();
    points();
    column(3, "flat", std::vector<double>{5, 5, 5});
    column(4, "u", std::vector<double>{1, 2});
    column(5, "one", std::vector<double>{1});
    column(6, "two", std::vector<double>{2});
    const struct {
        int first, count, rows;
        const char* message;
    } cases[] = {
        {1, 3, 3, "Two columns must be selected"},
        {3, 2, 3, "Equal number of values in the two columns required"},
        {5, 2, 1, "More than one value pair must be given"},
        {2, 2, 3, "Zero area"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        select(c.first, c.count, c.rows);
        script.expect(DialogKind::Error);
        auto* form = open<TripleyForm>();
        EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), c.message);
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(form->processing());
    }

    select(1, 2, 10);
    auto* f = choose<TripleyForm>(geometry::registerWindows);
    ASSERT_TRUE(f->isVisible());
    EXPECT_FALSE(f->graphsetButton->isEnabled());
    ASSERT_TRUE(idle(f));
    ASSERT_TRUE(f->result().has_value());
    const auto kd = f->result()->kd;
    const auto objects = f->graph()->grobjects.size();
    EXPECT_EQ(f->Grid1->rowCount(), 101);
    EXPECT_EQ(f->Grid1->cellText(7, 0), "L(d) 97.5%");
    EXPECT_EQ(f->graph()->ylabeltext, "L(d)-d");
    // The flat pair: "Zero area", and the window keeps points, plot and grid.
    select(2, 2, 3);
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), "Zero area");
    EXPECT_EQ(f->pattern().N, 10);
    EXPECT_EQ(f->graph()->grobjects.size(), objects);
    EXPECT_TRUE(f->computeButton->isEnabled());

    // Twice the area doubles K of the data; an unreadable or non-positive area
    // is refused with what the box takes and the box gets back the last area.
    const double A = f->pattern().A;
    f->areaEdit->setText(QString::number(2 * std::stod(f->areaEdit->text().toStdString()), 'g', 17));
    ASSERT_TRUE(f->compute());
    // While busy: Close and Compute disabled, execute refused.
    EXPECT_TRUE(f->processing());
    EXPECT_FALSE(f->computeButton->isEnabled());
    f->execute();
    // A redraw during the run shows the previous run's results.
    f->curveCombo->setCurrentIndex(1);
    EXPECT_EQ(f->graph()->ylabeltext, "L(d)");
    EXPECT_EQ(f->result()->kd, kd);
    ASSERT_TRUE(idle(f));
    for (int m = 1; m <= 100; ++m)
        EXPECT_NEAR(f->result()->kd[m], 2 * kd[m] * (std::stod(f->areaEdit->text().toStdString()) / 2) / A,
                    1e-9 * std::abs(kd[m]) + 1e-12);
    const QString typed = f->areaEdit->text();
    for (const char* text : {"abc", "0", "-3"}) {
        f->areaEdit->setText(text);
        script.expect(DialogKind::Error);
        EXPECT_FALSE(f->compute()) << text;
        EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(),
                  "Invalid value for Area: enter a number greater than 0");
        EXPECT_EQ(f->areaEdit->text(), typed);
        EXPECT_FALSE(f->processing());
    }
    // Redraws follow the boxes.
    f->curveCombo->setCurrentIndex(0);
    EXPECT_EQ(f->graph()->ylabeltext, "K(d)");
    f->confCheck->setChecked(false);
    EXPECT_EQ(f->graph()->grobjects.size(), 1u);
}

TEST_F(RipleyWindow, QuittingWhileComputingEndsCleanly)
{
    std::vector<double> x, y;
    for (int i = 0; i < 600; ++i) {
        x.push_back((i * 37) % 101);
        y.push_back((i * 53) % 97);
    }
    column(1, "x", x);
    column(2, "y", y);
    select(1, 2, 600);
    auto* f = choose<TripleyForm>(geometry::registerWindows);
    ASSERT_TRUE(f->processing());
    quitWhileComputing();
}

} // namespace ripleyform_test
