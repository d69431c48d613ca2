// The multiple proportions and count ratio windows: a run and its plot, a
// refused later run that leaves the earlier one working, the error boxes,
// the count ratio's report lines; and the four main-menu items of this
// group opening their windows once.

#include "reporttext.h"
#include "windowtest.h"

#include "common/controls.h"

#include "shell/mainwindow/mainform.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "univariate/combineErrorsform.h"
#include "univariate/countratioform.h"
#include "univariate/multiplepropform.h"
#include "univariate/survivalform.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

namespace proportionsformtest {

using testutil::control;
using ui::DialogKind;
namespace multipleprop = univariate::multipleprop;

namespace {

// Adds a count of drawn objects by kind to the window fixture, so that a test can tell from the
// graph's object list what a setting or a missing cell did to the plot.
class ProportionWindows : public unitest::WindowTest {
protected:
    static int count(const graph::grcontext& g, graph::otype kind)
    {
        int n = 0;
        for (const auto& o : g.grobjects)
            n += o.otyp == kind;
        return n;
    }
};

// Counts the registered windows of one form class, visible or not. The cast yields null for
// windows of other classes, so the registry may hold any mixture.
template <typename T>
int countOf()
{
    int n = 0;
    for (QWidget* w : ui::WindowRegistry::instance().windows())
        n += dynamic_cast<T*>(w) != nullptr;
    return n;
}

} // namespace

TEST_F(ProportionWindows, MultiplePropsRunAndRefusedLaterRun)
{
    column(1, "Percent", std::vector<std::string>{"50", "0", "", "7.5"});
    column(2, "N", std::vector<std::string>{"10", "20", "15", "20"});
    select(1, 2, 4);
    auto* form = choose<TmultiplepropForm>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Multiple proportion CIs");
    auto* grid = control<ui::ResultGrid>(form, "Grid1");
    // One heading row and four data rows; the row with the empty percentage is kept.
    ASSERT_EQ(grid->rowCount(), 5);
    // The grid takes the column first and then the row, the reverse of the computed table: cell(2,
    // 1) is the lower limit of the first data row.
    EXPECT_EQ(grid->cell(2, 1), "0.187086");
    EXPECT_EQ(grid->cell(3, 1), "0.812914");
    EXPECT_EQ(grid->cell(2, 2), "0");
    // Row 3 has no percentage, so its percentage and limits are question marks while its size 15
    // is still shown. It is also the row without a dot and a bar in the counts below.
    EXPECT_EQ(grid->cell(1, 3), "?");
    EXPECT_EQ(grid->cell(2, 3), "?");
    EXPECT_EQ(grid->cell(4, 3), "15");
    graph::GraphHandle* g = form->graph();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(count(*g, graph::otype::Dot), 3);
    EXPECT_EQ(count(*g, graph::otype::Vertbarline), 3);

    // A refused run: the error box, and the window keeps its data and its live check boxes.
    column(2, "N", std::vector<std::string>{"10", "1.9", "15", "20"});
    {
        // The expected box must be announced before the run that raises it. The block ends the
        // script's life before the check boxes are used.
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        // Runs the same window again on the changed sheet, where row 2 now has the refused size
        // 1.9.
        form->execute();
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{multipleprop::kBadSize});
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(grid->cell(2, 1), "0.187086");
    control<QCheckBox>(form, "flipCheck")->setChecked(true);
    // The graph is asked for again after each click instead of using g, so the checks hold even if
    // a redraw replaces the object. Three bars show that the plot still has the data of the
    // accepted run.
    EXPECT_EQ(count(*form->graph(), graph::otype::Horibarline), 3);
    control<QCheckBox>(form, "confidenceCheck")->setChecked(false);
    EXPECT_EQ(count(*form->graph(), graph::otype::Horibarline), 0);
    control<QCheckBox>(form, "fenceCheck")->setChecked(true);
    // Three dots give two segments, from row 1 to 2 and from row 2 to 4: the line bridges the row
    // without a percentage.
    EXPECT_EQ(count(*form->graph(), graph::otype::Line), 2);
}

// A percentage of 15 digits is shown whole: its column widens instead of cutting it.
TEST_F(ProportionWindows, MultiplePropsLongPercentIsNotCut)
{
    // This is 83 of 86 in percent, a value with no short decimal form.
    column(1, "Percent", std::vector<std::string>{"96.5116279069767", "50"});
    column(2, "N", std::vector<std::string>{"86", "6"});
    select(1, 2, 2);
    auto* form = choose<TmultiplepropForm>();
    ASSERT_NE(form, nullptr);
    auto* grid = control<ui::ResultGrid>(form, "Grid1");
    ASSERT_EQ(grid->cell(1, 1), "96.5116279069767");
    const QFontMetrics metrics(grid->font());
    // The text is measured in the grid's own font, and the column must be strictly wider than it.
    EXPECT_GT(grid->colWidth(1), metrics.horizontalAdvance(grid->cell(1, 1)));
    // The short sizes need no more room, so their column stays at its width of 103.
    EXPECT_EQ(grid->colWidth(4), 103);
}

TEST_F(ProportionWindows, MultiplePropsErrorBoxesOnAFreshWindow)
{
    struct Case {
        std::vector<std::string> percent, size;
        int selected;
        const char* message;
    } cases[] = {
        {{"50", "40"}, {"10", "10"}, 1, multipleprop::kTwoColumns},
        {{"50", "101"}, {"10", "10"}, 2, multipleprop::kBadProportion},
        {{"50", "40"}, {"10", "3000000000"}, 2, multipleprop::kBadSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        column(1, "p", c.percent);
        column(2, "n", c.size);
        // Both columns are filled in each case, so the first one fails because one column is
        // selected and not because data are lacking.
        select(1, c.selected, 2);
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        // The run takes place while the window is being opened, so the script has to be ready by
        // now.
        auto* form = open<TmultiplepropForm>();
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{c.message});
        // A window whose first run is refused exists but is not shown, unlike one that already has
        // a result.
        EXPECT_FALSE(form->isVisible());
    }
}

TEST_F(ProportionWindows, CountRatioReportLines)
{
    auto* form = choose<TcountratioForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Confidence interval on count ratio");
    EXPECT_EQ(form->aEdit->text(), "50");
    // Opening the window fills in the counts but computes nothing until the button is clicked.
    EXPECT_EQ(form->p_HTMLText->text(), "");
    // A failure before any result has nothing to mark as the run before's.
    {
        form->bEdit->setText("0");
        form->cEdit->setText("0");
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        form->computeButton->click();
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"b+c must be > 0"});
        EXPECT_FALSE(form->isStale());
        // The boxes are set back so that the first accepted run has 50 in all three. The report
        // below and the values put back later rest on it.
        form->bEdit->setText("50");
        form->cEdit->setText("50");
    }
    form->computeButton->click();
    const std::string report = form->p_HTMLText->text().toStdString();
    EXPECT_EQ(testutil::fieldAfter(report, "r :"), "1");
    EXPECT_EQ(testutil::fieldAfter(report, "N :"), "150");
    EXPECT_NE(report.find("95% CI, bootstrap (percentile):"), std::string::npos);
    // The first bad box, said once: a count is a whole number, 0 or more;
    // the refused box gets back its last count and the report stays.
    struct Case {
        const char *a, *b, *c, *message;
        QLineEdit* refused;
        const char* putBack; // the refused box's last accepted count
    } cases[] = {
        {"2.5", "50", "50", "Invalid value for a: enter a whole number of at least 0", form->aEdit, "50"},
        {"50", "-1", "50", "Invalid value for b: enter a whole number of at least 0", form->bEdit, "50"},
        {"50", "50", "x", "Invalid value for c: enter a whole number of at least 0", form->cEdit, "50"},
        {"-1", "x", "x", "Invalid value for a: enter a whole number of at least 0", form->aEdit, "50"},
        {"50", "0", "0", "b+c must be > 0", nullptr, nullptr},
        {"", "1", "1", "Invalid value for a: enter a whole number of at least 0", form->aEdit, "50"},
        {"50", "0", "2.5", "Invalid value for c: enter a whole number of at least 0", form->cEdit, "0"},
    };
    // The order of the cases matters. In "50", "0", "0" each count is accepted and just the sum is
    // refused, so 0 becomes the last accepted c. The next case stops at the empty a, before its 1
    // for c is taken up. The last case therefore puts 0 back into c, not 50 or 1.
    for (const Case& c : cases) {
        form->aEdit->setText(c.a);
        form->bEdit->setText(c.b);
        form->cEdit->setText(c.c);
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        form->computeButton->click();
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{c.message}) << c.a << " " << c.b << " " << c.c;
        // The whole text is compared, simulated limits included, so a refused run may not touch
        // any part of the report.
        EXPECT_EQ(form->p_HTMLText->text().toStdString(), report) << c.a << " " << c.b << " " << c.c;
        // The pointer is null where the sum is at fault, since no single box is then to blame.
        if (c.refused) {
            EXPECT_EQ(c.refused->text(), c.putBack) << c.a << " " << c.b << " " << c.c;
        }
    }
}

TEST(ProportionsMenu, EachItemOpensItsWindowOnce)
{
    // The windows have to be registered before the menu items can open them.
    univariate::registerWindows();
    testutil::ScriptedDialogs dialogs;
    TmainForm main;
    auto& sheet = main.document().sheet;
    // The first two columns serve the survival window and the last two serve the proportions and
    // error windows. The count ratio item is triggered with the first column selected.
    const char* cells[][4] = {{"5", "1", "50", "10"}, {"8", "0", "20", "12"}, {"12", "1", "10", "30"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            sheet.setText(shell::kFirstDataCol + c, shell::kFirstDataRow + r, cells[r][c]);
    // A failed ASSERT leaves this lambda but not the test, so the count after each call is still
    // checked. ASSERT also requires that the lambda returns nothing.
    const auto trigger = [&](const char* name, int firstCol, int cols) {
        // Both corners are included, hence the minus 1: firstCol 2 with 2 columns selects the
        // offsets 2 and 3, over the row offsets 0 to 2.
        main.document().selection.selectCells(shell::kFirstDataCol + firstCol, shell::kFirstDataRow,
                                              shell::kFirstDataCol + firstCol + cols - 1, shell::kFirstDataRow + 2);
        QAction* item = main.menuBar()->findChild<QAction*>(name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(item->isEnabled()) << name;
        item->trigger();
        // The second trigger must find the window already open; a second instance would make the
        // count below 2.
        item->trigger();
    };
    trigger("MenuItemSurvival", 0, 2);
    EXPECT_EQ(countOf<TsurvivalForm>(), 1);
    trigger("MenuItemMultipleProps", 2, 2);
    EXPECT_EQ(countOf<TmultiplepropForm>(), 1);
    trigger("MenuItemCountRatios", 0, 1);
    EXPECT_EQ(countOf<TcountratioForm>(), 1);
    trigger("MenuItemErrors", 2, 2);
    EXPECT_EQ(countOf<TcombineErrorsForm>(), 1);
    // Checked after all four items have run, so opening a later window may not have hidden an
    // earlier one. Other registered windows are passed over.
    for (QWidget* w : ui::WindowRegistry::instance().windows()) {
        if (dynamic_cast<TsurvivalForm*>(w) || dynamic_cast<TmultiplepropForm*>(w) ||
            dynamic_cast<TcountratioForm*>(w) || dynamic_cast<TcombineErrorsForm*>(w)) {
            EXPECT_TRUE(w->isVisible()) << w->metaObject()->className();
        }
    }
}

} // namespace proportionsformtest
