// The summary statistics, one-sample and typed-value windows through the main
// menu of a real main window: each item opens its window, a second choice
// reuses it.

#include "common/dialogscript.h"

#include "shell/mainwindow/mainform.h"
#include "shell/document/sheetlayout.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"
#include "ui/windowregistry.h"
#include "univariate/Fandtform.h"
#include "univariate/onesampleform.h"
#include "univariate/proportionform.h"
#include "univariate/registration.h"
#include "univariate/unisummaryform.h"

#include <QAction>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

// Opens four analysis windows by triggering their items in a real main window's menu, twice each,
// and finds the results through the window registry. The registry is searched by type: one helper
// counts the matching windows, the other returns the first or null. The sheet is filled with 1 to
// 5 and selected before any item is triggered, so the windows that work on data have a selection
// to read.
template <typename T>
int countOf()
{
    int n = 0;
    // The cast gives null for a window of another type, so each window adds 0 or 1; a class
    // derived from T would count too.
    for (QWidget* w : ui::WindowRegistry::instance().windows())
        n += dynamic_cast<T*>(w) != nullptr;
    return n;
}

template <typename T>
T* windowOf()
{
    for (QWidget* w : ui::WindowRegistry::instance().windows())
        if (auto* t = dynamic_cast<T*>(w))
            return t;
    return nullptr;
}

TEST(SummaryTestsMenu, EachItemOpensItsWindowOnce)
{
    univariate::registerWindows();
    testutil::ScriptedDialogs dialogs;
    TmainForm main;
    auto& sheet = main.document().sheet;
    for (int r = 0; r < 5; ++r)
        sheet.setText(shell::kFirstDataCol, shell::kFirstDataRow + r, std::to_string(r + 1));
    main.document().selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol,
                                          shell::kFirstDataRow + 4);
    const auto trigger = [&](const char* name) {
        QAction* item = main.menuBar()->findChild<QAction*>(name);
        // ASSERT leaves only this lambda, not the test; the null checks after each call stop the
        // test if no window came up.
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(item->isEnabled()) << name;
        item->trigger();
        // The second trigger must find the open window again; a new one would raise the count to
        // 2.
        item->trigger();
    };

    trigger("MenuUnisummary");
    TunisummaryForm* summary = windowOf<TunisummaryForm>();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(countOf<TunisummaryForm>(), 1);
    EXPECT_TRUE(summary->isVisible());
    EXPECT_EQ(summary->parentWidget(), &main);
    EXPECT_EQ(std::string(summary->univarGrid->cellText(1, 5)), "3"); // the mean of 1..5

    trigger("MenuItemOnesample");
    TonesampleForm* one = windowOf<TonesampleForm>();
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(countOf<TonesampleForm>(), 1);
    EXPECT_TRUE(one->isVisible());
    // The five selected cells arrive as the sample.
    EXPECT_EQ(one->N(), 5);

    trigger("MenuItemFandt");
    ASSERT_NE(windowOf<TFandtForm>(), nullptr);
    EXPECT_EQ(countOf<TFandtForm>(), 1);
    EXPECT_TRUE(windowOf<TFandtForm>()->isVisible());

    trigger("MenuItemProportion");
    ASSERT_NE(windowOf<TproportionForm>(), nullptr);
    EXPECT_EQ(countOf<TproportionForm>(), 1);
    EXPECT_TRUE(windowOf<TproportionForm>()->isVisible());
    // Background work is ended while main and its windows still exist; they are destroyed when the
    // test returns.
    ui::cancelAndWaitTasks();
}

} // namespace
