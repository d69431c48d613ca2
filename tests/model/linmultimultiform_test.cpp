// The multivariate multiple regression window offscreen: mtcars with the
// answer 2, the other answers, the data refused once answered, and the
// merged titles of the grid.

#include "common/controls.h"
#include "common/tolerance.h"
#include "common/windowtest.h"

#include "base/refusals.h"
#include "model/linmultimultiform.h"
#include "model/registration.h"
#include "ui/resultgrid.h"

#include <QLabel>

namespace linmultimultiform_test {

using ui::DialogKind;

class LinmultimultiWindow : public testutil::WindowTest {
protected:
    void mtcars()
    {
        const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/mtcars.csv"));
        int k = 1;
        for (const char* name : {"mpg", "qsec", "wt", "hp", "disp"}) {
            std::vector<double> v;
            for (const auto& row : t.rows)
                v.push_back(row[static_cast<std::size_t>(t.col(name))]);
            column(k++, name, v);
        }
        select(1, 5, 32);
    }
};

TEST_F(LinmultimultiWindow, MtcarsWithTwoDependentColumns)
{
    mtcars();
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::TextInput, true, "2");
    auto* f = choose<TlinmultimultiForm>(model::registerWindows);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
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
