// The point alignments window offscreen: the default radius and alpha, the
// refusals, and a refused alpha after a new radius keeping the previous
// alignments drawn with their own radius.

#include "common/controls.h"
#include "common/windowtest.h"

#include "geometry/pointalignform.h"
#include "geometry/registration.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace pointalignform_test {

using ui::DialogKind;

class PointalignWindow : public testutil::WindowTest {
protected:
    testutil::ScriptedDialogs script;

    // The length of the first blue line of the plot.
    static double firstLineLength(TpointalignForm* f)
    {
        for (const graph::grobject& o : f->graph()->grobjects)
            if (o.otyp == graph::otype::Line && o.Color == 0xFF0000FFu)
                return std::hypot(o.x2 - o.x1, o.y2 - o.y1);
        return 0;
    }
};

TEST_F(PointalignWindow, DefaultsRefusalsAndAKeptRadius)
{
    // Corners of a 200 x 200 box, a centre with neighbours on one line, and
    // a point with one value only (dropped).
    column(1, "x", std::vector<std::string>{"0", "200", "0", "200", "100", "7", "80", "125"});
    column(2, "y", std::vector<std::string>{"0", "0", "200", "200", "100", "", "80", "125"});
    select(1, 1, 8);
    script.expect(DialogKind::Error);
    auto* f = choose<TpointalignForm>(geometry::registerWindows);
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), "Two columns must be selected");
    EXPECT_FALSE(f->isVisible());

    select(1, 2, 8);
    f->execute();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Point alignments");
    EXPECT_EQ(f->radiusEdit->text(), "20"); // (200 - 0) / 10
    EXPECT_EQ(f->alphaEdit->text(), "0.1");
    ASSERT_TRUE(f->result().has_value());
    EXPECT_EQ(f->result()->numlines, 0); // no neighbours within 20
    EXPECT_EQ(f->Grid1->rowCount(), 1);
    EXPECT_EQ(f->Grid1->cellText(2, 0), "Angle");
    EXPECT_TRUE(f->graphsetButton->isEnabled());
    // The points are drawn at their coordinates: the axes carry the columns' names.
    EXPECT_EQ(f->graph()->xlabeltext, "x");
    EXPECT_EQ(f->graph()->ylabeltext, "y");

    f->radiusEdit->setText("50");
    f->computeButton->click();
    ASSERT_EQ(f->result()->numlines, 1);
    EXPECT_EQ(f->Grid1->rowCount(), 2);
    EXPECT_EQ(f->Grid1->cellText(0, 1), "100");
    EXPECT_EQ(f->Grid1->cellText(2, 1), "45");
    EXPECT_NEAR(firstLineLength(f), 100, 1e-9);

    // A new radius with a refused alpha: the old alignments, old radius; the
    // refusal names what the box takes and the box gets back its value.
    f->radiusEdit->setText("70");
    f->alphaEdit->setText("0,1x");
    script.expect(DialogKind::Error);
    f->computeButton->click();
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), "Invalid value for Alpha: enter a number");
    EXPECT_EQ(f->alphaEdit->text(), "0.1");
    EXPECT_EQ(f->result()->numlines, 1);
    EXPECT_NEAR(firstLineLength(f), 100, 1e-9);

    f->radiusEdit->setText("r");
    f->alphaEdit->setText("0.1");
    script.expect(DialogKind::Error);
    f->computeButton->click();
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), "Invalid value for Radius: enter a number");
    EXPECT_EQ(f->radiusEdit->text(), "50");
    EXPECT_NEAR(firstLineLength(f), 100, 1e-9);

    // A refused run leaves the open window as it was.
    column(2, "y", std::vector<std::string>{"0", "0", "200", "200", "100", "", "80", "125", "5"});
    select(1, 2, 9);
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(),
              "Equal number of values in the two columns required");
    EXPECT_EQ(f->result()->numlines, 1);
    EXPECT_EQ(f->radiusEdit->text(), "50");
}

} // namespace pointalignform_test
