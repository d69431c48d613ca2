// The spatial autocorrelation window offscreen: the column-count refusal
// keeps an open window's classes, the class count recomputes (a text that is
// no whole number is ignored), and the plot options only redraw.

#include "common/controls.h"
#include "common/windowtest.h"

#include "geometry/registration.h"
#include "geometry/spatautocorrform.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace spatautocorrform_test {

using ui::DialogKind;

class SpatautocorrWindow : public testutil::WindowTest {
protected:
    testutil::ScriptedDialogs script;
};

TEST_F(SpatautocorrWindow, RefusalRecomputeAndRedraw)
{
    column(1, "x", std::vector<std::string>{"0", "1", "3", "0", "2", "5", "4", "1"});
    column(2, "y", std::vector<std::string>{"0", "0", "0", "4", "2", "1", "", "3"});
    column(3, "z", std::vector<std::string>{"1", "2", "4", "3", "5", "2", "9", "1"});
    select(1, 2, 8);
    script.expect(DialogKind::Error);
    auto* f = choose<TspatautocorrForm>(geometry::registerWindows);
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), "Three columns must be selected");
    EXPECT_FALSE(f->isVisible());

    select(1, 3, 8);
    f->execute();
    EXPECT_TRUE(f->isVisible());
    ASSERT_TRUE(f->classes().has_value());
    EXPECT_EQ(f->Grid1->rowCount(), 11);
    EXPECT_EQ(f->Grid1->cellText(3, 0), "p<0.05 critical");
    EXPECT_TRUE(f->graphsetButton->isEnabled());
    EXPECT_EQ(f->graph()->ylabeltext, "Moran I");
    const testutil::RunCount runs(*f);
    double pairs = 0;
    for (int d = 1; d <= 10; ++d)
        pairs += f->classes()->count[d];
    EXPECT_GT(pairs, 0); // the row with a missing y is dropped: 7 points, at most 21 pairs
    EXPECT_LE(pairs, 21);

    // Redraws only.
    f->critCheck->setChecked(true);
    f->countsRadio->setChecked(true);
    EXPECT_EQ(f->graph()->ylabeltext, "Number of point pairs");
    EXPECT_EQ(f->graph()->yscalestart, 0);
    f->moranRadio->setChecked(true);
    EXPECT_EQ(runs(), 0);

    f->Edit1->setText("4");
    EXPECT_EQ(runs(), 1);
    EXPECT_EQ(f->Grid1->rowCount(), 5);
    f->Edit1->setText("");
    f->Edit1->setText("2.5");
    EXPECT_EQ(runs(), 1);
    EXPECT_EQ(f->Grid1->rowCount(), 5);
    // A new run with a count out of range is refused with the range; the
    // box gets back the count the classes were made with.
    f->Edit1->setText("0");
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(),
              "Invalid value for Bins: enter a whole number from 1 to 1000000");
    EXPECT_EQ(f->Edit1->text(), "4");
    EXPECT_EQ(runs(), 1);
    EXPECT_EQ(f->Grid1->rowCount(), 5);

    // A refused run keeps the open window's classes.
    select(1, 2, 8);
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 3);
    EXPECT_EQ(f->Grid1->rowCount(), 5);
    EXPECT_TRUE(f->classes().has_value());
}

} // namespace spatautocorrform_test
