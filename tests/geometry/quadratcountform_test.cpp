// The quadrat count window offscreen: refusals in order, and the report
// written and the window shown when the permutation task ends.

#include "common/controls.h"
#include "common/windowtest.h"

#include "geometry/quadratcountform.h"
#include "geometry/registration.h"
#include "ui/reportview.h"

namespace quadratcountform_test {

using ui::DialogKind;

class QuadratWindow : public testutil::WindowTest {
protected:
    testutil::ScriptedDialogs script;
};

TEST_F(QuadratWindow, RefusalsAndReport)
{
    geometry::registerWindows();
    column(1, "counts", std::vector<std::string>{"2", "4", "", "6", "8"});
    column(2, "two", std::vector<std::string>{"1", "2"});
    column(3, "neg", std::vector<std::string>{"1", "-2", "3"});
    const struct {
        int first, count, rows;
        const char* message;
    } cases[] = {
        {1, 2, 5, "One column must be selected"},
        {2, 1, 2, "At least 3 values required"},
        {3, 1, 3, "Negative values not supported"},
    };
    for (const auto& c : cases) {
        select(c.first, c.count, c.rows);
        script.expect(DialogKind::Error);
        auto* f = open<TquadratcountForm>();
        EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), c.message);
        EXPECT_FALSE(f->isVisible());
    }
    select(1, 1, 5);
    auto* f = choose<TquadratcountForm>(geometry::registerWindows);
    EXPECT_FALSE(f->isVisible()); // shown when the task ends
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->isVisible());
    const std::string text = f->quadcount_HTMLText->text().toStdString();
    EXPECT_EQ(text.rfind("<b>Morisita index:</b><ind x=\"150\">1.05263<br><b><i>F</i>:</b><ind x=\"150\">1.33333<br>", 0),
              0u)
        << text;
}

} // namespace quadratcountform_test
