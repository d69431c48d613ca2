// The two-way ANOVA, two-way repeated-measures and ANCOVA windows offscreen:
// intake from the sheet, refused runs that leave the window as it was, the
// combos that recompute and the graph controls that only redraw, Copy by tab.

#include "twowaydata.h"
#include "windowtest.h"

#include "common/controls.h"

#include "numlib/windowtext.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "univariate/ancovaform.h"
#include "graph/ui/imageplotbox.h"
#include "univariate/meansplot.h"
#include "univariate/twowayANOVAform.h"
#include "univariate/twowayrepmeasform.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>

using ui::DialogKind;

namespace {

// Drives the three windows from a sheet: a test writes columns, selects them, opens a window and
// compares its report, grids and graph with expected texts and numbers. sheetOf() records the size
// of what it wrote and selectAll() depends on that record, so it must come second. The refusal
// tests keep the shown texts of a good run, try bad selections on the same open window, and
// require one message with the kept texts still in place. Counts of drawings and runs tell a
// recomputation from a mere redraw.
class TwowayWindows : public unitest::WindowTest {
protected:
    // A set's labels and values as columns 1.. (group columns first), with `titles`.
    void sheetOf(const twowaytest::Rows& rows, const std::vector<std::string>& titles, int groups)
    {
        // Pointers to the label vectors in column order, so that `groups` decides how many are
        // written: 2 leaves c out, 3 includes it.
        const std::vector<std::string>* labels[] = {&rows.a, &rows.b, &rows.c};
        for (int g = 0; g < groups; ++g)
            column(g + 1, titles[static_cast<std::size_t>(g)], *labels[g], "Group");
        // The values go right after the last group column, under the last title, so `titles` needs
        // groups + 1 entries.
        column(groups + 1, titles.back(), rows.value);
        m_rows = static_cast<int>(rows.size());
        m_cols = groups + 1;
    }
    void selectAll() { select(1, m_cols, m_rows); }
    static std::string report(const ui::ReportView* v) { return v->text().toStdString(); }

    // Extent of the last sheetOf(). Columns written with column() directly are not counted, so
    // tests that do so call select() themselves.
    int m_rows = 0, m_cols = 0;
};

TEST_F(TwowayWindows, TwowayAnovaFromTheMenu)
{
    sheetOf(twowaytest::set("warpbreaks"), {"wool", "tension", "breaks"}, 2);
    selectAll();
    auto* f = choose<TtwowayANOVAForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Two-way ANOVA");
    // It opens on its ANOVA table.
    EXPECT_EQ(f->TabControl1()->currentIndex(), 0);
    EXPECT_EQ(f->TabControl1()->tabText(0), "Two-way ANOVA");
    EXPECT_EQ(f->TabControl1()->tabText(1), "Graph of means");
    const std::string text = numlib::htmltotext(report(f->anova_HTMLText));
    // The numbers hang together: two wools give 1 degree of freedom, so the mean square equals the
    // sum of squares, and F 3.765 implies an error mean square of about 450.667 / 3.765 = 119.7.
    EXPECT_NE(text.find("wool:\t450.667\t1\t450.667\t3.765\t0.05821"), std::string::npos) << text;
    EXPECT_EQ(f->Grid2->colCount(), 3);
    EXPECT_TRUE(f->Grid2->fixedColumn());
    // findChild() goes by object name, so renaming a widget's objectName breaks this check even
    // when the member keeps its name.
    for (const char* name :
         {"PaintBox1", "ARadio", "BRadio", "flipCheck", "graphsetButton", "posthocCombo", "anovaCombo"})
        EXPECT_NE(f->findChild<QWidget*>(name), nullptr) << name;

    // Copy by tab.
    f->TabControl1()->setCurrentIndex(2);
    // The tabs are visited so that each click must replace different clipboard contents: grid
    // text, then report text, then an image. A click that copied nothing would leave the previous
    // contents and fail the next comparison.
    f->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), f->Grid2->toText());
    f->TabControl1()->setCurrentIndex(0);
    f->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), numlib::htmltotext(report(f->anova_HTMLText)));
    f->TabControl1()->setCurrentIndex(1);
    f->copyButton()->click();
    // Only the size is compared, not the pixels. With text still on the clipboard the image would
    // be null and its size would not match.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), f->meansPlot()->PaintBox1->renderImage().size());
}

// The combos recompute without drawing; the radios and "Flip axes" draw without recomputing.
TEST_F(TwowayWindows, CombosRecomputeGraphControlsRedraw)
{
    sheetOf(twowaytest::set("warpbreaks"), {"wool", "tension", "breaks"}, 2);
    selectAll();
    auto* f = open<TtwowayANOVAForm>();
    univariate::MeansPlot* plot = f->meansPlot();
    // Opening the window draws the graph once; later counts are taken relative to this.
    const int drawn = plot->drawings();
    EXPECT_EQ(drawn, 1);

    f->anovaCombo->setCurrentIndex(2); // nested fixed
    EXPECT_TRUE(f->Grid2->isHidden());
    // Position 0 requires the report to start with this heading, so a new report appended to the
    // old one would fail.
    EXPECT_EQ(report(f->anova_HTMLText).find("<b>FIXED-EFFECTS NESTED ANOVA"), 0u);
    f->anovaCombo->setCurrentIndex(1);
    EXPECT_FALSE(f->Grid2->isHidden());
    EXPECT_EQ(report(f->anova_HTMLText).find("<b>RANDOM-EFFECTS TWO-WAY ANOVA"), 0u);
    // Entry 4 lists pairs of cells, such as wool A at tension L against A at M. Both names take an
    // ordinary column, followed by Q and p, which makes four columns and no fixed one.
    f->posthocCombo->setCurrentIndex(4);
    EXPECT_FALSE(f->Grid2->fixedColumn());
    EXPECT_EQ(f->Grid2->colCount(), 4);
    EXPECT_EQ(f->Grid2->cell(0, 1), "A-L");
    EXPECT_EQ(f->Grid2->cellColor(0, 1), QColor(Qt::white));
    // The two name columns have empty headings, so the copied text begins with two tabs.
    EXPECT_TRUE(f->Grid2->toText().starts_with("\t\tQ\tp\r\nA-L\tA-M\t"));
    // Three combo changes have gone by and the count is still that of the opening.
    EXPECT_EQ(plot->drawings(), drawn);

    // Held by address: a recomputation that put a new result in its place would show up as another
    // pointer at the end of the test.
    const univariate::twowayanova::Result* before = f->result();
    plot->BRadio->setChecked(true);
    EXPECT_EQ(plot->drawings(), drawn + 1);
    EXPECT_EQ(plot->graph()->M, 3);
    // With B chosen, the legend lists the levels of the other factor, wool.
    EXPECT_EQ(plot->graph()->legendstringlist, (StringList{"A", "B"}));
    plot->flipCheck->setChecked(true);
    EXPECT_EQ(plot->drawings(), drawn + 2);
    // After the flip the scale ends one past tension's three levels, 3 + 1 = 4.
    EXPECT_EQ(plot->graph()->yscaleend, 4.0);
    EXPECT_EQ(plot->graph()->ylabeltext, "breaks");
    EXPECT_EQ(f->result(), before);
}

// Every failure shows its message once and leaves the open window as it was, data included.
TEST_F(TwowayWindows, TwowayAnovaFailuresLeaveTheWindow)
{
    sheetOf(twowaytest::set("warpbreaks"), {"wool", "tension", "breaks"}, 2);
    selectAll();
    auto* f = open<TtwowayANOVAForm>();
    const std::string kept = report(f->anova_HTMLText);
    const std::string grid = f->Grid2->toText();
    // The address of the data held, to notice a refused run that replaces it even when the report
    // looks the same.
    const auto* data = f->data();
    // Columns 5 to 7: one value per cell of a 2 x 2 design.
    column(5, "a", std::vector<std::string>{"x", "x", "y", "y"}, "Group");
    // The labels pair up as x-p, x-q, y-p and y-q, each once. Four values less four cell means
    // leave 0 degrees of freedom for error.
    column(6, "b", std::vector<std::string>{"p", "q", "p", "q"}, "Group");
    column(7, "v", std::vector<double>{1, 2, 3, 4});
    struct Case {
        int first, count, rows;
        const char* message;
    };
    // The first selection takes only tension and breaks, so one of the two group columns is
    // absent. The second has the right layout but no replication.
    for (const Case& c :
         {Case{2, 2, 54, univariate::twowayanova::kLayout}, Case{5, 3, 4, univariate::twowayanova::kNoReplication}}) {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        select(c.first, c.count, c.rows);
        f->execute();
        // Comparing the whole list also fails on a second message, not just on a wrong one.
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{c.message});
        EXPECT_EQ(report(f->anova_HTMLText), kept);
        EXPECT_EQ(f->Grid2->toText(), grid);
        EXPECT_EQ(f->data(), data);
        EXPECT_TRUE(f->isVisible());
    }
    // The combos still recompute the data held.
    f->anovaCombo->setCurrentIndex(1);
    // The selection is still the refused 2 x 2 block, so this report can only come from the
    // warpbreaks data kept in the window.
    EXPECT_EQ(report(f->anova_HTMLText).find("<b>RANDOM-EFFECTS TWO-WAY ANOVA"), 0u);
}

TEST_F(TwowayWindows, GroupTitlesShowAsTyped)
{
    // The report is HTML, so a title must be escaped on the way in. Left raw, the <i> of the
    // second title would be read as markup and be lost from the converted text.
    sheetOf(twowaytest::set("warpbreaks"), {"a<b", "t<i>", "breaks"}, 2);
    selectAll();
    auto* f = open<TtwowayANOVAForm>();
    const std::string text = numlib::htmltotext(report(f->anova_HTMLText));
    EXPECT_NE(text.find("a<b:\t"), std::string::npos) << text;
    EXPECT_NE(text.find("t<i>:\t"), std::string::npos);
}

TEST_F(TwowayWindows, RepeatedMeasuresWindow)
{
    const twowaytest::Rows& obk = twowaytest::set("obk");
    sheetOf(obk, {"phase", "hour", "id", "value"}, 3);
    selectAll();
    auto* f = choose<TtwowayrepmeasForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Two-way repeated measures ANOVA");
    for (const char* name : {"TabItemANOVA", "TabItemGraph", "GroupBox1", "ARadio", "BRadio", "flipCheck"})
        EXPECT_NE(f->findChild<QWidget*>(name), nullptr) << name;
    const std::string text = numlib::htmltotext(report(f->anova_HTMLText));
    // The 8 degrees of freedom are (3 - 1) x (5 - 1) for three phases and five hours, and 11.0833
    // / 8 gives the mean square 1.38542.
    EXPECT_NE(text.find("A x B:\t11.0833\t8\t1.38542\t1.353\t0.2245"), std::string::npos) << text;
    EXPECT_EQ(f->meansPlot()->drawings(), 1);
    const std::string kept = report(f->anova_HTMLText);
    const auto* data = f->data();

    // A missing value; a row moved to another subject; a dropped row; an unknown label.
    twowaytest::Rows missing = obk, moved = obk, unknown = obk;
    missing.value[5] = MISSING;
    // Picks a subject other than the row's own. One subject then lacks a phase and hour
    // combination and the other has it twice, while the row count stays 240.
    moved.c[0] = moved.c[0] == "1" ? "2" : "1";
    unknown.b[7] = "?";
    struct Case {
        const twowaytest::Rows* rows;
        int count;
        const char* message;
    };
    // The full set is 240 rows: 3 phases x 5 hours x 16 subjects. Selecting 239 drops one cell of
    // the last subject, and 3 rows are too few to form the layout at all.
    for (const Case& c :
         {Case{&missing, 240, univariate::twowayrepmeas::kMissingValue},
          Case{&moved, 240, univariate::twowayrepmeas::kDesign}, Case{&obk, 239, univariate::twowayrepmeas::kDesign},
          Case{&unknown, 240, univariate::twowayrepmeas::kUnknownLabel},
          Case{&obk, 3, univariate::twowayrepmeas::kLayout}}) {
        // Columns 1 to 4 are written afresh for each case, which also undoes the change made for
        // the case before.
        sheetOf(*c.rows, {"phase", "hour", "id", "value"}, 3);
        if (c.rows == &missing)
            column(4, "value", [&] {
                // The column is written again as text so that the missing value becomes an empty
                // cell; the others keep 15 significant digits.
                std::vector<std::string> cells;
                for (double v : missing.value)
                    cells.push_back(v == MISSING ? "" : base::formatGeneral(v, 15));
                return cells;
            }());
        select(1, 4, c.count);
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        f->execute();
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{c.message});
        EXPECT_EQ(report(f->anova_HTMLText), kept);
        EXPECT_EQ(f->data(), data);
        EXPECT_EQ(f->meansPlot()->drawings(), 1);
    }
    f->meansPlot()->BRadio->setChecked(true);
    // The sheet still holds the last refused case, yet the legend shows the three phases of the
    // data kept.
    EXPECT_EQ(f->meansPlot()->graph()->legendstringlist.size(), 3u);
}

TEST_F(TwowayWindows, AncovaWindow)
{
    // whiteside as (Temp, Gas) pairs of columns per Insul.
    const auto [x, y] = twowaytest::whitesidePairs();
    column(1, "Temp before", x[0]);
    column(2, "Before", y[0]);
    column(3, "Temp after", x[1]);
    column(4, "After", y[1]);
    column(5, "Temp again", x[1]);
    // Thirty rows cover the longer group; Before's two columns are both empty below row 26, so its
    // pairs still match.
    select(1, 4, 30);
    auto* f = choose<TancovaForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "One-way ANCOVA");
    const std::string text = numlib::htmltotext(report(f->ancova_HTMLText));
    EXPECT_NE(text.find("Adj. mean:\t33.2245\t1\t33.2245\t260.1\t"), std::string::npos) << text;
    EXPECT_EQ(f->Grid1->cell(2, 1), "4.9099");
    EXPECT_EQ(f->Grid1->cell(3, 2), "-0.27793");
    const int lines = static_cast<int>(f->graph()->grobjects.size());
    // 26 + 30 observations make 56 objects, and the two groups add one each.
    EXPECT_EQ(lines, 56 + 2);

    // "Row labels" redraws the result held: no run.
    const testutil::RunCount runs(*f);
    f->labelsCheck->setChecked(true);
    EXPECT_EQ(runs(), 0);
    EXPECT_GT(static_cast<int>(f->graph()->grobjects.size()), lines);

    const std::string kept = report(f->ancova_HTMLText);
    const std::string grid = f->Grid1->toText();
    struct Case {
        int first, count, rows;
        const char* message;
    };
    // In order: a single pair, an odd number of columns, a first pair of 26 and 30 values (Before
    // with Temp after), two points per group, and a group whose x values are all the same. The
    // last case must stay last, because it overwrites columns 3 and 4 that the others use.
    for (const Case& c :
         {Case{1, 2, 26, univariate::ancova::kFourColumns}, Case{1, 3, 26, univariate::ancova::kEvenColumns},
          Case{2, 4, 30, univariate::ancova::kUnequalPoints}, // 26 and 30 rows
          Case{1, 4, 2, univariate::ancova::kThreePoints}, Case{3, 4, 7, univariate::ancova::kEqualX}}) {
        if (c.message == univariate::ancova::kEqualX) {
            // 0.7 has no exact binary form, so the mean of seven of them can be off by a rounding
            // error; the refusal has to hold even if the sum of squares is not exactly 0.
            column(3, "sevens", std::vector<double>(7, 0.7));
            column(4, "y", std::vector<double>{1, 2, 3, 4, 5, 6, 7});
            column(5, "Temp after", x[1]);
            column(6, "After", y[1]);
        }
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        select(c.first, c.count, c.rows);
        f->execute();
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{c.message});
        EXPECT_EQ(report(f->ancova_HTMLText), kept);
        EXPECT_EQ(f->Grid1->toText(), grid);
        EXPECT_TRUE(f->isVisible());
        // Equal x values fail the computation: what is shown is the run before's.
        EXPECT_EQ(f->isStale(), c.message == univariate::ancova::kEqualX);
    }

    // "Row labels" still draws the groups held, which stay the run before's
    // until whiteside is run again.
    const int drawn = static_cast<int>(f->graph()->grobjects.size());
    f->labelsCheck->setChecked(false);
    EXPECT_TRUE(f->isStale());
    EXPECT_EQ(report(f->ancova_HTMLText), kept);
    EXPECT_LT(static_cast<int>(f->graph()->grobjects.size()), drawn);
    // Puts back the two columns that the equal-x case replaced, so that the selection is whiteside
    // again.
    column(3, "Temp after", x[1]);
    column(4, "After", y[1]);
    select(1, 4, 30);
    f->execute();
    // A successful run clears the stale mark, and the same input gives the same report and grid as
    // at the start.
    EXPECT_FALSE(f->isStale());
    EXPECT_EQ(report(f->ancova_HTMLText), kept);
    EXPECT_EQ(f->Grid1->toText(), grid);
}

} // namespace
