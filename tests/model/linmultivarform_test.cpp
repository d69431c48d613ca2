// The multivariate regression window offscreen: iris through the menu, the
// variate combo and grid views, a missing x, a failed fit and refusals.

#include "common/tolerance.h"
#include "common/controls.h"
#include "common/windowtest.h"

#include "graph/core/grcontext.h"
#include "model/linmultivarform.h"
#include "model/registration.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace linmultivarform_test {

using ui::DialogKind;

// Fixture for the window tests. iris() loads the data and selects them, and text() turns the text
// of a report view into a std::string for searching.
class LinmultivarWindow : public testutil::WindowTest {
protected:
    void iris()
    {
        const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("univariate/iris.csv"));
        for (int c = 0; c < 4; ++c) {
            std::vector<std::string> v;
            for (const auto& row : t.rows)
                v.push_back(base::formatGeneral(row[static_cast<std::size_t>(c)], 15));
            column(c + 1, t.columns[static_cast<std::size_t>(c)], v);
        }
        // Four columns from the first: Sepal.Length is x and the other three are the variates.
        select(1, 4, 150);
    }
    static std::string text(ui::ReportView* v) { return v->text().toStdString(); }
};

TEST_F(LinmultivarWindow, IrisFromTheMenu)
{
    iris();
    auto* f = ui::showform<TlinmultivarForm>(owner.get());
    // Touching the combo with no result behind it must not draw or fail.
    f->varCombo->setCurrentIndex(0); // before any computation: nothing
    EXPECT_EQ(f->graph(), nullptr);
    f = choose<TlinmultivarForm>(model::registerWindows);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_NE(text(f->stat_HTMLText).find("<b>Wilks\u00b4 lambda:</b><ind x=\"120\">0.1414<br>"), std::string::npos)
        << text(f->stat_HTMLText);
    // n - p - 1 with 150 rows and 3 variates: 150 - 3 - 1 = 146.
    EXPECT_NE(text(f->stat_HTMLText).find("<b>df2:</b><ind x=\"120\">146<br>"), std::string::npos);
    ASSERT_EQ(f->varCombo->count(), 3);
    EXPECT_EQ(f->slopeLabel->text(), "-0.061885");
    f->varCombo->setCurrentIndex(1);
    EXPECT_EQ(f->slopeLabel->text(), "1.8584");
    EXPECT_EQ(f->graph()->ylabeltext, "Petal.Length");
    // A header and one row for each variate. Row 2 is therefore the second variate, the same one
    // as combo index 1.
    ASSERT_EQ(f->Grid1->rowCount(), 4);
    EXPECT_EQ(f->Grid1->cellText(0, 2), "Petal.Length");
    f->gridCombo->setCurrentIndex(2);
    // This view has a row for each case: 150 and the header.
    EXPECT_EQ(f->Grid1->rowCount(), 151);
}

TEST_F(LinmultivarWindow, AConstantVariateHasSlopeZeroAndIsDrawn)
{
    column(1, "x", std::vector<double>{0.1, 0.2, 0.3, 0.4, 0.55});
    column(2, "y", std::vector<double>{1, 3, 2, 5, 4});
    column(3, "c", std::vector<double>{7, 7, 7, 7, 7});
    select(1, 3, 5);
    testutil::ScriptedDialogs script;
    // The expectation has to be in place before choose(), because the computation runs while the
    // window is being opened. The error concerns the MANOVA alone, and the window still appears
    // with its lines.
    script.expect(DialogKind::Error); // no MANOVA with a constant variate
    auto* f = choose<TlinmultivarForm>(model::registerWindows);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(script.texts(DialogKind::Error),
              QStringList{"Zero variance on a dependent variable, can not run MANOVA"});
    // Index 1 is the second variate, the column of sevens.
    f->varCombo->setCurrentIndex(1);
    EXPECT_EQ(f->slopeLabel->text(), "0");
    // The data span no height at all, so the axis has to be widened to both sides of 7 for the
    // flat line to lie inside the graph.
    EXPECT_LT(f->graph()->yscalestart, 7.0);
    EXPECT_GT(f->graph()->yscaleend, 7.0);
}

TEST_F(LinmultivarWindow, MissingXAndRefusals)
{
    // The empty third cell is the missing x. Its y of 9 is present, so the row drops out because
    // of x alone.
    column(1, "x", std::vector<std::string>{"1", "2", "", "4", "5", "6"});
    column(2, "y", std::vector<double>{2, 1, 9, 3, 6, 8});
    column(3, "flat", std::vector<double>{0.7, 0.7, 0.7, 0.7, 0.7, 0.7});
    column(4, "y2", std::vector<double>{1, 3, 2, 5, 4, 6});
    testutil::ScriptedDialogs script;
    auto* f = ui::showform<TlinmultivarForm>(owner.get());
    select(1, 2, 6);
    f->execute();
    ASSERT_TRUE(f->isVisible());
    f->gridCombo->setCurrentIndex(1);
    // The row without x keeps its place as row 3 of this view, with a question mark in column 0
    // and nothing in column 1, so the rows after it are not shifted.
    EXPECT_EQ(f->Grid1->cellText(0, 3), "?");
    EXPECT_EQ(f->Grid1->cellText(1, 3), "");
    const QString before = f->stat_HTMLText->text();
    // x of equal values in another selection: the fit fails, the window as it was.
    select(3, 2, 6);
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Zero variance on X");
    EXPECT_EQ(f->stat_HTMLText->text(), before);
    // The fit failed: what the window shows is marked as the run before's,
    // and a refusal after it leaves that as it is.
    EXPECT_TRUE(f->isStale());
    EXPECT_FALSE(f->Grid1->isEnabled());
    EXPECT_FALSE(testutil::control<QLabel>(f, "slopeLabel")->isEnabled());
    // Two rows are below the minimum, so this is refused before a fit. The mark left by the failed
    // fit must survive it.
    select(1, 2, 2);
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "At least 3 rows and 2 columns required");
    EXPECT_TRUE(f->isStale());
    select(1, 2, 6);
    // A successful run takes the mark away and enables the controls again.
    f->execute();
    EXPECT_FALSE(f->isStale());
    EXPECT_TRUE(testutil::control<QLabel>(f, "slopeLabel")->isEnabled());
}

} // namespace linmultivarform_test
