// The three windows through the main menu of a real main window, and two runs
// of the program from start-up giving the same Monte Carlo p values.

#include "common/dialogscript.h"
#include "datasets.h"

#include "base/format.h"
#include "shell/mainwindow/mainform.h"
#include "shell/document/sheetlayout.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"
#include "ui/windowregistry.h"
#include "univariate/correlationform.h"
#include "univariate/normalityform.h"
#include "univariate/outlierform.h"
#include "univariate/registration.h"

#include <QAction>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the univariate windows through the menu items of a real main window, and finds the opened
// window again by its type in the window registry. normalityRun fills the sheet, selects the data,
// triggers the item, waits for the computation and returns the grid as text. The first test
// compares two such runs, and the second opens the correlation and outlier windows on a small
// table. Data must be written and selected before an item is triggered.
template <typename T>
T* windowOf()
{
    // The first window of type T is returned, so a caller can rely on the result only while no
    // other window of that type is open.
    for (QWidget* w : ui::WindowRegistry::instance().windows())
        if (auto* t = dynamic_cast<T*>(w))
            return t;
    return nullptr;
}

// A program run: a new main window (which seeds the shared generator as the
// program does at start-up) with faithful's two columns selected; the
// normality window opened from the menu. Returns its grid.
std::string normalityRun()
{
    // The main window is local and the normality window is its child, so both are gone on return
    // and the next run begins with new ones.
    TmainForm main;
    const auto faithful = unitest::loadDataset("faithful.csv");
    auto& sheet = main.document().sheet;
    // The maximum with the current size means that the sheet can only grow here, never lose cells.
    sheet.resize(std::max(sheet.rowCount(), shell::kFirstDataRow + faithful.rows() + 1),
                 std::max(sheet.colCount(), shell::kFirstDataCol + 3));
    for (int c = 0; c < 2; ++c) {
        sheet.setText(shell::kFirstDataCol + c, shell::kNameRow, faithful.names[static_cast<std::size_t>(c)]);
        for (int r = 0; r < faithful.rows(); ++r)
            sheet.setText(
                shell::kFirstDataCol + c, shell::kFirstDataRow + r,
                base::formatGeneral(faithful.columns[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)], 15));
    }
    main.document().selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 1,
                                          shell::kFirstDataRow + faithful.rows() - 1);
    QAction* item = main.menuBar()->findChild<QAction*>("MenuItemNormality");
    EXPECT_NE(item, nullptr);
    // EXPECT_NE goes on after a failure, and the ASSERT macros need a function returning void, so
    // the null pointer has to be caught by hand.
    if (!item)
        return {};
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    TnormalityForm* form = windowOf<TnormalityForm>();
    EXPECT_NE(form, nullptr);
    if (!form)
        return {};
    // The computation goes on after the menu call returns. qWaitFor keeps events running until it
    // ends, for at most 20 seconds, and the grid is read only then.
    EXPECT_TRUE(QTest::qWaitFor([form] { return !form->processing(); }, 20000));
    EXPECT_EQ(form->parentWidget(), &main);
    return form->normGrid->toText();
}

} // namespace

TEST(UnivariateMenu, TwoRunsFromStartUpGiveTheSameMonteCarloP)
{
    univariate::registerWindows();
    const std::string first = normalityRun();
    const std::string second = normalityRun();
    // A failed run returns an empty string, and two failed runs would compare equal, so an empty
    // result must be ruled out.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    ui::cancelAndWaitTasks();
}

TEST(UnivariateMenu, ItemsOpenTheirWindows)
{
    univariate::registerWindows();
    testutil::ScriptedDialogs dialogs;
    TmainForm main;
    auto& sheet = main.document().sheet;
    for (int r = 0; r < 6; ++r) {
        // Column one becomes 0, 1, 4, 9, 16, 25 and column two 7, 6, 5, 4, 3, 2, hence the strong
        // negative correlation checked below.
        sheet.setText(shell::kFirstDataCol, shell::kFirstDataRow + r, std::to_string(r * r));
        sheet.setText(shell::kFirstDataCol + 1, shell::kFirstDataRow + r, std::to_string(7 - r));
    }
    const auto item = [&](const char* name) { return main.menuBar()->findChild<QAction*>(name); };
    main.document().selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 1,
                                          shell::kFirstDataRow + 5);
    item("MenuItemCorr")->trigger();
    TcorrelationForm* corr = windowOf<TcorrelationForm>();
    ASSERT_NE(corr, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([corr] { return !corr->processing(); }, 20000));
    EXPECT_TRUE(corr->isVisible());
    // The indices are column, then row. Column 1, row 2 pairs the first variable with the second.
    EXPECT_EQ(std::string(corr->corrGrid->cellText(1, 2)), "-0.95988"); // R: cor((0:5)^2, 7:2)

    // The outlier window gets one column, so the two-column selection is replaced before its item
    // is triggered.
    main.document().selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol,
                                          shell::kFirstDataRow + 5);
    item("MenuItemOutliers")->trigger();
    ToutlierForm* outl = windowOf<ToutlierForm>();
    ASSERT_NE(outl, nullptr);
    EXPECT_TRUE(outl->isVisible());
    EXPECT_EQ(outl->Grid1->rowCount(), 2);
    ui::cancelAndWaitTasks();
}
