// The date/time conversion window offscreen: the column scan, one column of
// dates, two columns with an empty one between them, an empty cell inside the
// rows, and the two-column refusal.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"

#include "shell/document/sheetlayout.h"
#include "timeseries/registration.h"
#include "timeseries/timetransform.h"
#include "ui/resultgrid.h"

#include <QListWidget>
#include <QPushButton>

#include <string>
#include <vector>

namespace timetransform_test {

using testutil::control;
using ui::DialogKind;

class TimeTransWindow : public testutil::WindowTest {
protected:
    void convert(QWidget* form, int first, int second, int unit, int zero)
    {
        control<QListWidget>(form, "col1ListBox")->setCurrentRow(first);
        control<QListWidget>(form, "col2ListBox")->setCurrentRow(second);
        control<QListWidget>(form, "outListBox")->setCurrentRow(unit);
        control<QListWidget>(form, "startListBox")->setCurrentRow(zero);
        control<QPushButton>(form, "goButton")->click();
    }
    std::vector<std::string> values(QWidget* form)
    {
        const auto* grid = control<ui::ResultGrid>(form, "timeGrid");
        std::vector<std::string> v;
        for (int r = 0; r < grid->rowCount(); ++r)
            v.push_back(grid->cellText(0, r));
        return v;
    }
};

TEST_F(TimeTransWindow, ScanConvertAndRefusals)
{
    testutil::ScriptedDialogs script;
    column(1, "dates", std::vector<std::string>{"2014/8/14", "2014/8/15"});
    column(2, "empty", std::vector<std::string>{});
    column(3, "times", std::vector<std::string>{"23:00:00", "01:00:00"});
    column(4, "gap", std::vector<std::string>{"2014/8/14", "", "2014/8/16"});
    column(5, "more", std::vector<std::string>{"1", "2"});
    select(1, 5, 3);
    script.expect(DialogKind::Error);
    auto* form = choose<TtimetransForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isVisible());

    select(1, 1, 2);
    form->execute();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Time transformation");
    EXPECT_EQ(form->helpPage(), "datetime.html");
    EXPECT_FALSE(control<QWidget>(form, "col2ListBox")->isEnabled());
    convert(form, 0, 3, 1, 0);
    EXPECT_EQ(values(form), (std::vector<std::string>{"0", "1"}));
    convert(form, 0, 3, 1, 4);
    EXPECT_EQ(values(form), (std::vector<std::string>{"2456883.5", "2456884.5"}));

    // Columns 1 and 3 with an empty one between: the two holding text.
    select(1, 3, 2);
    form->execute();
    EXPECT_EQ(form->numCols(), 2);
    EXPECT_TRUE(control<QWidget>(form, "col2ListBox")->isEnabled());
    convert(form, 0, 3, 2, 0);
    EXPECT_EQ(values(form), (std::vector<std::string>{"0", "2"}));
    EXPECT_FALSE(form->isStale());
    // A failed conversion keeps the values, marked as the one before's.
    script.expect(DialogKind::Error);
    convert(form, 0, 1, 2, 0);
    EXPECT_EQ(values(form), (std::vector<std::string>{"0", "2"}));
    EXPECT_TRUE(form->isStale());

    // An empty cell inside the rows is an illegal date.
    select(4, 1, 3);
    form->execute();
    EXPECT_FALSE(form->isStale());
    script.expect(DialogKind::Error);
    convert(form, 0, 3, 1, 0);
    EXPECT_EQ(values(form), (std::vector<std::string>{"0", "2"}));
    EXPECT_TRUE(form->isStale());
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"One or two columns required", "Can not have days in both columns or time in both columns",
                           "Illegal date"}));
}

} // namespace timetransform_test
