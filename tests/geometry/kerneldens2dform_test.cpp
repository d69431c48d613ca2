// The kernel density window offscreen: nothing drawn before Compute, the
// radius refusals that change nothing, a run and its numbers.

#include "common/controls.h"
#include "common/windowtest.h"

#include "geometry/kerneldens2dform.h"
#include "geometry/registration.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace kerneldens2dform_test {

using ui::DialogKind;

class KernelWindow : public testutil::WindowTest {
protected:
    testutil::ScriptedDialogs script;
};

TEST_F(KernelWindow, ComputeRadiusAndRedraws)
{
    column(1, "x", std::vector<double>{1, 4, 2, 8, 5, 7, 3, 9});
    column(2, "y", std::vector<double>{2, 7, 1, 8, 2, 8, 1, 8});
    column(3, "one", std::vector<double>{1});
    select(2, 2, 8);
    script.expect(DialogKind::Error);
    auto* f = open<Tkerneldens2dForm>();
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(),
              "Equal number of values in the two columns required");
    EXPECT_FALSE(f->isVisible());

    select(1, 2, 8);
    f = choose<Tkerneldens2dForm>(geometry::registerWindows);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->radiusEdit->text(), "0.4");
    // Nothing computed: the boxes draw nothing.
    f->dataCheck->setChecked(true);
    EXPECT_EQ(f->graph(), nullptr);
    f->rowNumberBox->setValue(12);
    f->columnNumberBox->setValue(15);
    ASSERT_TRUE(f->computeButtonClick());
    ASSERT_TRUE(idle(f));
    ASSERT_TRUE(f->computed());
    EXPECT_EQ(f->grid().length(), 13);
    EXPECT_EQ(f->Grid1->rowCount(), 12);
    EXPECT_EQ(f->Grid1->colCount(), 15);
    EXPECT_EQ(f->Grid1->cellText(0, 0), base::formatGeneral(f->grid()[1][1], 15));
    EXPECT_TRUE(f->graphsetButton->isEnabled());
    const TarrayDD grid = f->grid();

    // Refused radii change nothing; the box gets back the radius it gave.
    f->rowNumberBox->setValue(20);
    for (const char* text : {"abc", "-1", "0"}) {
        f->radiusEdit->setText(text);
        script.expect(DialogKind::Error);
        EXPECT_FALSE(f->computeButtonClick());
        EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(),
                  "Invalid value for Radius: enter a number greater than 0");
        EXPECT_EQ(f->radiusEdit->text(), "0.4");
        EXPECT_TRUE(f->computed());
        EXPECT_EQ(f->grid(), grid);
    }
    // The kernel is read when Compute is pressed.
    f->radiusEdit->setText("3");
    f->functionCombo->setCurrentIndex(3);
    ASSERT_TRUE(f->computeButtonClick());
    f->functionCombo->setCurrentIndex(0);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->input().kernel, geometry::kerneldens2d::Kernel::uniform);
    EXPECT_EQ(f->grid().length(), 21);
    f->labelsCheck->setChecked(true);
    f->contourCheck->setChecked(true);
    f->cropCheck->setChecked(true);
    EXPECT_TRUE(f->graph()->colorscale);

    // A refused selection keeps the map; a new one takes the earlier map,
    // numbers and plot away until Compute.
    const TarrayDD map = f->grid();
    select(2, 2, 8);
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_TRUE(f->computed());
    EXPECT_EQ(f->grid(), map);
    EXPECT_EQ(f->Grid1->rowCount(), 20);
    column(4, "x2", std::vector<double>{1, 2, 3, 4, 5});
    column(5, "y2", std::vector<double>{5, 3, 4, 1, 2});
    select(4, 2, 5);
    f->execute();
    EXPECT_FALSE(f->computed());
    EXPECT_EQ(f->Grid1->rowCount(), 0);
    EXPECT_EQ(f->graph(), nullptr);
    f->dataCheck->setChecked(false);
    EXPECT_EQ(f->graph(), nullptr);
    ASSERT_TRUE(f->computeButtonClick());
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->input().arrM, 5);

    // Points that all coincide: no radius proposed; with one typed the map
    // opens around them and draws.
    column(6, "x3", std::vector<double>{3, 3, 3});
    column(7, "y3", std::vector<double>{4, 4, 4});
    select(6, 2, 3);
    f->execute();
    EXPECT_EQ(f->radiusEdit->text(), "0");
    f->radiusEdit->setText("1");
    ASSERT_TRUE(f->computeButtonClick());
    ASSERT_TRUE(idle(f));
    const graph::grcontext& g = *f->graph();
    EXPECT_EQ(g.xscalestart, 0);
    EXPECT_EQ(g.xscaleend, 6);
    EXPECT_EQ(g.yscalestart, 1);
    EXPECT_EQ(g.yscaleend, 7);
    EXPECT_LT(g.colorscalemin, g.colorscalemax);
}

} // namespace kerneldens2dform_test
