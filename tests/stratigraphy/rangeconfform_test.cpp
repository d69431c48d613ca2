// The range confidence window offscreen: opened from its menu without a
// selection, both Computes, Copy taking the active tab's report as text, and
// an invalid field named with what it takes and put back.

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

    // An invalid field: named with what it takes, put back; the report stays.
    const QString report = form->p_HTMLText->text();
    const std::pair<QLineEdit*, const char*> refused[] = {
        {form->NEdit, "Invalid value for Number of fossiliferous horizons: enter a whole number of at least 2"},
        {form->x2Edit, "Invalid value for Youngest occurrence datum: enter a number"}};
    for (const auto& [box, message] : refused) {
        const QString before = box->text();
        box->setText(box == form->NEdit ? "5.5" : "1,5x");
        script.expect(ui::DialogKind::Error);
        form->computeButton->click();
        EXPECT_EQ(script.texts(ui::DialogKind::Error).back(), message);
        EXPECT_EQ(box->text(), before);
        EXPECT_EQ(form->p_HTMLText->text(), report);
    }
    form->sx2Edit->setText("");
    script.expect(ui::DialogKind::Error);
    form->computeButton2->click();
    EXPECT_EQ(script.texts(ui::DialogKind::Error).back(), "Invalid value for Second oldest datum: enter a number");
    EXPECT_EQ(form->sx2Edit->text(), "1");
}

} // namespace rangeconfform_test
