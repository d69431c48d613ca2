// The two-way PERMANOVA window offscreen: the report from the menu, the busy
// window, and the refusals with their texts.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"

#include "multivariate/registration.h"
#include "multivariate/twowaypermanovaform.h"
#include "ui/reportview.h"

#include <QLineEdit>
#include <QPushButton>

namespace twowaypermanovaform_test {

// Fixture that fills columns 1 to 4 with two group columns and two measurements of eight rows
// each, and selects as many rows as the first label list has.
class TwowayPermanovaWindow : public testutil::WindowTest {
protected:
    void design(const std::vector<std::string>& a, const std::vector<std::string>& b)
    {
        column(1, "Site", a, "Group");
        column(2, "Season", b, "Group");
        column(3, "x", std::vector<double>{1, 2, 4, 5, 7, 6, 3, 2});
        column(4, "y", std::vector<double>{2, 1, 4, 3, 1, 2, 8, 9});
        select(1, 4, static_cast<int>(a.size()));
    }
};

TEST_F(TwowayPermanovaWindow, ReportAndBusyWindow)
{
    design({"p", "p", "p", "p", "q", "q", "q", "q"}, {"w", "w", "s", "s", "w", "w", "s", "s"});
    auto* form = choose<TtwowaypermanovaForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Two-way PERMANOVA");
    EXPECT_EQ(form->helpPage(), "permanova-twoway.html");
    EXPECT_EQ(form->NEdit->text(), "9999");
    // Choosing the menu entry starts the computation at once, and it is still running when the
    // window is returned. The recompute button stays disabled meanwhile.
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(form->recomputeButton->isEnabled());
    form->execute(); // nothing while computing
    // The report is read after the computation has ended; before that it does not hold the
    // results.
    ASSERT_TRUE(idle(form));
    const QString report = form->HTMLText1->text();
    EXPECT_TRUE(report.startsWith("<b>Two-way PERMANOVA</b><br><br><b>Permutation <i>N</i>:</b><ind x=\"100\">9999"));
    EXPECT_TRUE(report.contains("<b>Site</b><ind x=\"100\">"));
    EXPECT_TRUE(report.contains("<b>Season</b><ind x=\"100\">"));
    EXPECT_TRUE(report.contains("<b>Residual</b><ind x=\"100\">"));
    // The residual line is the one with 4 degrees of freedom: eight rows less four cells. The
    // effects have 1 each and the total has 7.
    EXPECT_TRUE(report.contains("<ind x=\"180\">4<ind x=\"220\">"));
}

TEST_F(TwowayPermanovaWindow, Refusals)
{
    testutil::ScriptedDialogs script;
    // Two error dialogs are announced, one for each refused selection below, in that order.
    script.expect(ui::DialogKind::Error).expect(ui::DialogKind::Error);
    design({"p", "p", "q", "q", "p", "p", "q", "q"}, {"w", "s", "w", "s", "w", "s", "w", "s"});
    // The eight rows hold every combination twice, but the first four hold each one once, so
    // cutting the selection to four removes the replication.
    select(1, 4, 4);
    auto* form = choose<TtwowaypermanovaForm>(multivariate::registerWindows);
    EXPECT_FALSE(form->isVisible());
    // Starting at column 2 leaves Season as the sole group column in the selection.
    select(2, 3, 8);
    form->execute();
    EXPECT_EQ(script.texts(ui::DialogKind::Error),
              (QStringList{"No replication, not supported", "Two group columns required"}));
}

// A count refused after an accepted selection: its text once, and the new
// window stays hidden with nothing run; a count accepted then runs.
TEST_F(TwowayPermanovaWindow, RefusedCountAfterTheSelection)
{
    const QString refusal = "Invalid value for Permutation N: enter a whole number from 1 to 1000000";
    design({"p", "p", "p", "p", "q", "q", "q", "q"}, {"w", "w", "s", "s", "w", "w", "s", "s"});
    // Opened directly and not through the menu, so that the count can be changed before the first
    // execute.
    auto* form = ui::showform<TtwowaypermanovaForm>(owner.get());
    form->NEdit->setText("x");
    {
        // The script lives in its own block, so it has ended when the accepted run starts outside
        // it.
        testutil::ScriptedDialogs script;
        script.expect(ui::DialogKind::Error);
        form->execute();
        EXPECT_EQ(script.texts(ui::DialogKind::Error), QStringList{refusal});
    }
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->processing());
    // The initial text is still there, which shows that no report was written.
    EXPECT_EQ(form->HTMLText1->text(), "Computing ...");

    // A valid count in the same window must be enough to recover from the refusal, without opening
    // it again.
    form->NEdit->setText("99");
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->HTMLText1->text().contains("<b>Site</b>"));
}

} // namespace twowaypermanovaform_test
