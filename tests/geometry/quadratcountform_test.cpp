// The quadrat count window offscreen: refusals in order, the window shown
// while the permutation task runs and the report written when it ends.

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
    // The loop below uses open, which is given no registration function as choose is, so the
    // windows are registered here first.
    geometry::registerWindows();
    // The blank cell is dropped rather than counted as 0, leaving 2, 4, 6, 8: n = 4, N = 20 and a
    // sum of squares of 120, so the Morisita index is 4 * (120 - 20) / (20 * 19) = 1.05263.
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
        // The dialog has to be expected before the window opens, because the refusal comes during
        // opening and its text is read straight after.
        script.expect(DialogKind::Error);
        auto* f = open<TquadratcountForm>();
        EXPECT_EQ(script.texts(DialogKind::Error).last().toStdString(), c.message);
        EXPECT_FALSE(f->isVisible());
    }
    select(1, 1, 5);
    auto* f = choose<TquadratcountForm>(geometry::registerWindows);
    EXPECT_TRUE(f->isVisible()); // shown while the task runs, with its progress and Cancel
    // The report is written when the permutation task ends, so its text is read only after this
    // wait.
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->isVisible());
    const std::string text = f->quadcount_HTMLText->text().toStdString();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test; F
    // is the variance over the mean, (20 / 3) / 5 = 1.33333. The permutation p further on depends
    // on random draws and is not compared.
    EXPECT_EQ(
        text.rfind("<b>Morisita index:</b><ind x=\"150\">1.05263<br><b><i>F</i>:</b><ind x=\"150\">1.33333<br>", 0), 0u)
        << text;
}

TEST_F(QuadratWindow, UndefinedFiguresAndEvenCountsInTheReport)
{
    // With N = 1 the index's divisor N * (N - 1) is 0.
    column(1, "single", std::vector<std::string>{"0", "1", "0"});
    column(2, "even", std::vector<std::string>{"5", "5", "5", "5"});
    select(1, 1, 3);
    auto* f = choose<TquadratcountForm>(geometry::registerWindows);
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->isVisible());
    // N of 1: every figure "NA".
    EXPECT_EQ(f->quadcount_HTMLText->text().toStdString(),
              "<b>Morisita index:</b><ind x=\"150\">NA<br><b><i>F</i>:</b><ind x=\"150\">NA<br>"
              "<b><i>p</i> (random):</b><ind x=\"150\">NA<br><b><i>p</i> (permut):</b><ind x=\"150\">NA<br><br>"
              "<b>Uniform index:</b><ind x=\"150\">NA<br><b>Clumped index:</b><ind x=\"150\">NA<br>"
              "<b>Standardized Morisita:</b><ind x=\"150\">NA<br>");
    // Even counts: F = 0 and p (random) at its limit 0.
    select(2, 1, 4);
    // The same window runs again on the new selection, so its second report must replace the NA
    // figures.
    f->execute();
    ASSERT_TRUE(idle(f));
    const std::string text = f->quadcount_HTMLText->text().toStdString();
    EXPECT_NE(text.find("<b><i>F</i>:</b><ind x=\"150\">0<br><b><i>p</i> (random):</b><ind x=\"150\">0<br>"),
              std::string::npos)
        << text;
}

} // namespace quadratcountform_test
