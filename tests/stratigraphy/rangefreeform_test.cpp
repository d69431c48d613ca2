// The distribution-free range window offscreen: the table of two columns,
// the radio buttons replotting, and a column of five levels stopping with
// its message: the window stays hidden, or a rerun keeps the table and plot
// of the run before, marked as such.

#include "common/dialogscript.h"
#include "common/windowtest.h"

#include "graph/ui/imageplotbox.h"
#include "stratigraphy/rangefreeform.h"
#include "stratigraphy/registration.h"
#include "ui/resultgrid.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace rangefreeform_test {

using ui::DialogKind;

// Runs the window on a sheet as a user would: fill columns, select them, open the window from its
// command, then read its grid, plot and visibility. A dialog the run will raise has to be
// announced to the script before the step that raises it. Later runs reuse the open window through
// execute, which takes the selection of that moment.
class RangefreeWindow : public testutil::WindowTest {
protected:
    testutil::ScriptedDialogs script;
};

TEST_F(RangefreeWindow, TableAndPlotOfTwoColumns)
{
    column(1, "Gaps", std::vector<std::string>{"0", "1", "3", "6", "10", "15", "21", "28", "36", "45", "55"});
    column(2, "Six", std::vector<std::string>{"2.5", "4", "", "7.25", "8", "12", "20"});
    // First column, number of columns, number of rows; the shorter column leaves blank cells at
    // its foot.
    select(1, 2, 11);
    TrangefreeForm* form = choose<TrangefreeForm>(stratigraphy::registerWindows);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Distrib. free range conf. intervals");
    ui::ResultGrid* g = form->stringgrid1;
    EXPECT_EQ(g->rowCount(), 13);
    EXPECT_EQ(g->colCount(), 4);
    // The grid is addressed by column and then row, the reverse of the result table it is filled
    // from.
    EXPECT_EQ(g->cellText(2, 0), "Gaps");
    EXPECT_EQ(g->cellText(3, 0), "Six");
    EXPECT_EQ(g->cellText(0, 5), "C=0.8");
    EXPECT_EQ(g->cellText(1, 7), "Lower bound");
    EXPECT_EQ(g->cellText(2, 7), "5");
    // Six levels give five gaps. All five lie above the median with chance 0.5^5 = 0.031, over the
    // 0.025 allowed, so there is no lower rank ("*") and the bound reads 0.
    EXPECT_EQ(g->cellText(3, 1), "*");
    EXPECT_EQ(g->cellText(3, 3), "0");
    // At C = 0.95 the chance of at most three of the five gaps lying below is 0.0226, within
    // 0.025, so the lower rank is 4.
    EXPECT_EQ(g->cellText(3, 9), "4");
    ASSERT_TRUE(form->grc);
    EXPECT_EQ(form->grc->xscaleend, 3.0);
    const std::size_t at50 = form->grc->grobjects.size();
    form->Radio80->setChecked(true);
    // At 0.80 neither column has an upper bound: one tick and one line per end.
    EXPECT_EQ(form->grc->grobjects.size(), 11u + 6u + 4u + 4u);
    EXPECT_NE(form->grc->grobjects.size(), at50);
    EXPECT_TRUE(form->graphsetButton->isEnabled());
}

TEST_F(RangefreeWindow, FiveLevelsStopTheTable)
{
    column(1, "Gaps", std::vector<std::string>{"0", "1", "3", "6", "10", "15", "21", "28", "36", "45", "55"});
    column(2, "Five", std::vector<std::string>{"1", "2", "3", "4", "5"});
    select(1, 2, 11);
    // The error comes up while the window is being opened, so it is announced before choose.
    script.expect(DialogKind::Error);
    TrangefreeForm* form = choose<TrangefreeForm>(stratigraphy::registerWindows);
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"At least 6 levels must be given in each column"});
    EXPECT_FALSE(form->isVisible());
    // The calculation itself keeps the columns before the short one; the window must show none of
    // them, though Gaps alone would have been valid.
    EXPECT_EQ(form->stringgrid1->cellText(2, 0), "");
    EXPECT_FALSE(form->grc);
}

TEST_F(RangefreeWindow, ARerunStoppedByAShortColumnKeepsTheRunBefore)
{
    column(1, "Gaps", std::vector<std::string>{"0", "1", "3", "6", "10", "15", "21", "28", "36", "45", "55"});
    column(2, "Six", std::vector<std::string>{"2.5", "4", "", "7.25", "8", "12", "20"});
    column(3, "Five", std::vector<std::string>{"1", "2", "3", "4", "5"});
    select(2, 1, 7);
    TrangefreeForm* form = choose<TrangefreeForm>(stratigraphy::registerWindows);
    ASSERT_TRUE(form->isVisible());
    ui::ResultGrid* g = form->stringgrid1;
    // Reads the whole grid, so that the comparison after the failed rerun also catches a change in
    // a label or an extra column.
    const auto cells = [g] {
        std::vector<std::string> all;
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < g->colCount(); ++c)
                all.push_back(g->cellText(c, r));
        return all;
    };
    const std::vector<std::string> shown = cells();
    ASSERT_EQ(g->cellText(2, 0), "Six");
    const std::size_t drawn = form->grc->grobjects.size();

    // Gaps is complete, Five is short: nothing of Gaps reaches the table.
    select(1, 3, 11);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"At least 6 levels must be given in each column"});
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isStale());
    EXPECT_EQ(cells(), shown);
    EXPECT_EQ(form->grc->grobjects.size(), drawn);
    // Switching the level on a stale window redraws from the kept result: the scale ends at the
    // number of columns plus one, 2 for Six alone.
    form->Radio95->setChecked(true);
    EXPECT_EQ(form->grc->xscaleend, 2.0);

    // A successful run replaces the kept table and takes the stale mark away.
    select(1, 2, 11);
    form->execute();
    EXPECT_FALSE(form->isStale());
    EXPECT_EQ(g->cellText(2, 0), "Gaps");
    EXPECT_EQ(g->cellText(3, 0), "Six");
}

} // namespace rangefreeform_test
