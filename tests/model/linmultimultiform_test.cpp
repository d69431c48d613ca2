// The multivariate multiple regression window offscreen: mtcars with the
// answer 2, a failed fit keeping the one before marked as such, the other
// answers, the data refused once answered, and the merged titles of the grid.

#include "common/controls.h"
#include "common/tolerance.h"
#include "common/windowtest.h"

#include "base/refusals.h"
#include "model/linmultimultiform.h"
#include "model/registration.h"
#include "ui/resultgrid.h"

#include <QApplication>
#include <QLabel>

namespace linmultimultiform_test {

using ui::DialogKind;

class LinmultimultiWindow : public testutil::WindowTest {
protected:
    // Column k of the sheet: the mtcars column `name`.
    void mtcarsColumn(int k, const char* name)
    {
        const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/mtcars.csv"));
        std::vector<double> v;
        for (const auto& row : t.rows)
            v.push_back(row[static_cast<std::size_t>(t.col(name))]);
        column(k, name, v);
    }
    void mtcars()
    {
        int k = 1;
        for (const char* name : {"mpg", "qsec", "wt", "hp", "disp"})
            mtcarsColumn(k++, name);
        select(1, 5, 32);
    }
    // The window from the menu on mtcars with two dependent columns.
    TlinmultimultiForm* chooseWithTwoDependent(testutil::ScriptedDialogs& script)
    {
        mtcars();
        script.expect(DialogKind::TextInput, true, "2");
        auto* f = choose<TlinmultimultiForm>(model::registerWindows);
        EXPECT_NE(f, nullptr);
        EXPECT_TRUE(f && f->isVisible());
        return f;
    }
};

TEST_F(LinmultimultiWindow, MtcarsWithTwoDependentColumns)
{
    testutil::ScriptedDialogs script;
    auto* f = chooseWithTwoDependent(script);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Multivariate multiple linear regression");
    EXPECT_EQ(f->lambdaLabel->text(), "0.0638");
    EXPECT_EQ(f->FLabel->text(), "26.63");
    EXPECT_EQ(f->df1Label->text(), "6");
    EXPECT_EQ(f->df2Label->text(), "54");
    ASSERT_EQ(f->Grid1->rowCount(), 19);
    EXPECT_EQ(f->Grid1->cellSpan(0, 5), 7);
    EXPECT_TRUE(f->Grid1->cellBold(0, 9));
    // Copy writes each title once, in its first cell.
    const std::string text = f->Grid1->toText();
    EXPECT_EQ(text.rfind("Tests on independent variables\t\t\t\t\t\t\r\n", 0), 0u);
    std::size_t count = 0;
    for (std::size_t at = text.find("Tests on dependent variables"); at != std::string::npos;
         at = text.find("Tests on dependent variables", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
    // The window opens wide enough for every column, the last (p, R^2) too.
    QApplication::processEvents();
    const int last = f->Grid1->model()->columnCount() - 1;
    const int right = f->Grid1->columnViewportPosition(last) + f->Grid1->columnWidth(last);
    EXPECT_LE(right, f->Grid1->viewport()->width()) << f->width();
}

TEST_F(LinmultimultiWindow, AFailedFitKeepsTheOneBeforeMarkedAsSuch)
{
    testutil::ScriptedDialogs script;
    auto* f = chooseWithTwoDependent(script);
    ASSERT_TRUE(f && f->isVisible());
    EXPECT_FALSE(f->isStale());
    const std::string grid = f->Grid1->toText();

    // wt twice among the independent columns: no inverse.
    mtcarsColumn(6, "wt");
    select(1, 6, 32);
    script.expect(DialogKind::TextInput, true, "2");
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Matrix not invertible - multiple regression failed"});
    EXPECT_TRUE(f->isStale());
    EXPECT_FALSE(f->Grid1->isEnabled());
    EXPECT_EQ(f->lambdaLabel->text(), "0.0638");
    // The overall test above the table is the earlier fit's too.
    for (QLabel* label : {f->lambdaLabel, f->FLabel, f->df1Label, f->df2Label, f->pregLabel})
        EXPECT_FALSE(label->isEnabled()) << label->objectName().toStdString();
    EXPECT_EQ(f->Grid1->toText(), grid);

    select(1, 5, 32);
    script.expect(DialogKind::TextInput, true, "2");
    f->execute();
    EXPECT_FALSE(f->isStale());
    EXPECT_TRUE(f->Grid1->isEnabled());
    EXPECT_TRUE(f->lambdaLabel->isEnabled());
}

TEST_F(LinmultimultiWindow, AnswersThatChangeNothing)
{
    mtcars();
    testutil::ScriptedDialogs script;
    auto* f = ui::showform<TlinmultimultiForm>(owner.get());
    script.expect(DialogKind::TextInput, false);
    f->execute(); // cancelled
    script.expect(DialogKind::TextInput, true, "");
    f->execute(); // empty
    EXPECT_FALSE(f->isVisible());
    for (const char* answer : {"x", "0", "5"}) {
        script.expect(DialogKind::TextInput, true, answer);
        script.expect(DialogKind::Error);
        f->execute();
        EXPECT_EQ(script.texts(DialogKind::Error).last(),
                  "Invalid value for Number of dependent vars: enter a whole number from 1 to 4")
            << answer;
    }
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->Grid1->rowCount(), 0);

    // One column: refused without a question whose range would run from 1 to 0.
    select(1, 1, 32);
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), base::kTwoByTwoRequired);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(LinmultimultiWindow, DataRefusedOnceAnswered)
{
    mtcars();
    column(6, "blank", std::vector<std::string>(32, "?"));
    testutil::ScriptedDialogs script;
    auto* f = ui::showform<TlinmultimultiForm>(owner.get());
    struct Case {
        int first, count, rows;
        const char* answer;
        std::string message;
    };
    for (const Case& c : {Case{1, 5, 4, "1", "Need more rows than independent variables"},
                          Case{2, 5, 32, "2", std::string(base::kNoValidData) + "blank"}}) {
        select(c.first, c.count, c.rows);
        script.expect(DialogKind::TextInput, true, c.answer);
        script.expect(DialogKind::Error);
        f->execute();
        EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), c.message) << c.answer;
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->Grid1->rowCount(), 0);
    }
}

} // namespace linmultimultiform_test
