// The range confidence window offscreen: opened from its menu without a
// selection, both Computes, an invalid field replacing the report without a
// box, and Copy taking the active tab's report as text.

#include "common/dialogscript.h"
#include "common/windowtest.h"

#include "stratigraphy/rangeconfform.h"
#include "stratigraphy/registration.h"
#include "ui/reportview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace rangeconfform_test {

class RangeconfWindow : public testutil::WindowTest {
protected:
    testutil::ScriptedDialogs script;
};

TEST_F(RangeconfWindow, ComputesBothTabsAndCopiesTheActiveReport)
{
    TrangeconfForm* form = choose<TrangeconfForm>(stratigraphy::registerWindows);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Confidence interval on stratigraphic range");
    EXPECT_EQ(form->TabControl1()->tabText(0), "Strauss-Sadler");
    EXPECT_EQ(form->TabControl1()->tabText(1), "Solow");
    EXPECT_EQ(form->NEdit->text(), "5");
    EXPECT_EQ(form->sxnm1Edit->text(), "4");
    form->computeButton->click();
    EXPECT_TRUE(form->p_HTMLText->text().startsWith("<b>Oldest occurrence</b><br>80% conf: (-0.49535, 0)<br>"));
    form->computeButton2->click();
    EXPECT_TRUE(form->p_HTMLText2->text().endsWith("99% conf: (5, 104)<br>"));

    form->TabControl1()->setCurrentIndex(1);
    form->copyButtonClick();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("Oldest occurrence\r\n80% conf: (-4, 0)\r\n"));

    // An invalid field: its line replaces the report; no box (none is scripted).
    form->NEdit->setText("5.5");
    form->computeButton->click();
    EXPECT_EQ(form->p_HTMLText->text(), "Invalid value for number of horizons: enter a whole number of at least 2<br>");
    form->TabControl1()->setCurrentIndex(0);
    form->copyButtonClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Invalid value for number of horizons: enter a whole number of at least 2\r\n");
}

} // namespace rangeconfform_test
