// The nearest-neighbour window offscreen: "Zero area" still shows the window,
// the combo boxes recompute and reset the bins box, the report and the table.

#include "common/controls.h"
#include "common/windowtest.h"

#include "geometry/neighbourform.h"
#include "geometry/registration.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QComboBox>
#include <QSpinBox>

namespace neighbourform_test {

using ui::DialogKind;

class NeighbourWindow : public testutil::WindowTest {
protected:
    testutil::ScriptedDialogs script;
};

TEST_F(NeighbourWindow, ZeroAreaRecomputeAndBins)
{
    column(1, "x", std::vector<double>{0, 1, 2, 5, 7, 3, 9, 4});
    column(2, "y", std::vector<double>{0, 1, 2, 5, 7, 3, 9, 4});
    select(1, 2, 8);
    script.expect(DialogKind::Error);
    auto* f = choose<TneighbourForm>(geometry::registerWindows);
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), "Zero area");
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->result().has_value());
    EXPECT_FALSE(f->graphsetButton->isEnabled());

    // A slanted line has a rectangle.
    f->areaCombo->setCurrentIndex(1);
    ASSERT_TRUE(f->result().has_value());
    EXPECT_TRUE(f->graphsetButton->isEnabled());

    // Scattered points in place of the line.
    column(2, "y", std::vector<double>{3, 8, 1, 6, 2, 9, 4, 7});
    select(1, 2, 8);
    f->execute();
    const std::string report = f->HTMLText1->text().toStdString();
    EXPECT_EQ(report.rfind("<b>Number of points:</b><ind x=\"150\">8<br>", 0), 0u) << report;
    EXPECT_NE(report.find("with wrap-around edge correction"), std::string::npos) << report;
    EXPECT_EQ(f->Grid1->rowCount(), 9);
    EXPECT_EQ(f->Grid1->cellText(0, 0), "Direction");
    // The bins box returns to the default count on every recompute.
    const int bins = f->binsSpin->value();
    f->binsSpin->setValue(bins + 3);
    f->edgeCombo->setCurrentIndex(2);
    EXPECT_EQ(f->binsSpin->value(), bins);
    EXPECT_NE(f->HTMLText1->text().indexOf("Donnelly\u00B4s"), -1);

    // A new selection without area under the hull keeps the points shown,
    // marked as the run before's; another area then works on them.
    f->areaCombo->setCurrentIndex(0);
    const QString shown = f->HTMLText1->text();
    column(3, "u", std::vector<double>{1, 2, 3, 4, 5});
    column(4, "v", std::vector<double>{2, 4, 6, 8, 10});
    select(3, 2, 5);
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), "Zero area");
    EXPECT_TRUE(f->isStale());
    EXPECT_EQ(f->HTMLText1->text(), shown);
    f->areaCombo->setCurrentIndex(1);
    EXPECT_FALSE(f->isStale());
    EXPECT_EQ(f->HTMLText1->text().toStdString().rfind("<b>Number of points:</b><ind x=\"150\">8<br>", 0), 0u);
}

// A window that opened on points without area shows no results: another
// failing choice says so again and marks nothing as the run before's.
TEST_F(NeighbourWindow, ZeroAreaAgainMarksNothing)
{
    column(1, "x", std::vector<double>{0, 1, 2, 5, 7, 3, 9, 4});
    column(2, "y", std::vector<double>{0, 1, 2, 5, 7, 3, 9, 4});
    select(1, 2, 8);
    script.expect(DialogKind::Error);
    auto* f = choose<TneighbourForm>(geometry::registerWindows);
    script.expect(DialogKind::Error);
    f->edgeCombo->setCurrentIndex(2);
    EXPECT_EQ(script.texts(DialogKind::Error), (QStringList{"Zero area", "Zero area"}));
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->isStale());
    EXPECT_FALSE(f->result().has_value());
    f->areaCombo->setCurrentIndex(1);
    ASSERT_TRUE(f->result().has_value());
    EXPECT_NE(f->HTMLText1->text().indexOf("Donnelly\u00B4s"), -1);
}

} // namespace neighbourform_test
