// The survival window on aml: the table, the report, the curves with their
// legend and censor marks, Copy of each tab, the re-plot after a change of
// colour scheme, and the error boxes, which leave an earlier run as it was.

#include "reporttext.h"
#include "base/refusals.h"
#include "windowtest.h"

#include "common/tolerance.h"
#include "common/controls.h"

#include "graph/core/colormaps.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "univariate/survivalform.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTabWidget>

using testutil::control;
using ui::DialogKind;
namespace survival = univariate::survival;

namespace {

// Fixture for the survival window. A test fills the worksheet and selects a block first, then
// opens the form, which runs on the selection of that moment; so aml() has to come before choose
// or open.
class SurvivalWindow : public unitest::WindowTest {
protected:
    // The aml column pairs of survival_data.csv in columns 1 to 4.
    void aml()
    {
        // A row holds the data set, the group, the time and the status, in that order. Data set 1
        // is aml.
        const auto t = testutil::readRefTable(testutil::dataPath("univariate/survival_data.csv"));
        std::vector<double> time[2], status[2];
        for (const auto& row : t.rows)
            if (row[0] == 1) {
                // The group code starts at 1 and the arrays at 0, so code 1 goes to time[0]. A
                // code other than 1 or 2 would index past the two arrays.
                time[static_cast<int>(row[1]) - 1].push_back(row[2]);
                status[static_cast<int>(row[1]) - 1].push_back(row[3]);
            }
        column(1, "Maintained", time[0]);
        column(2, "status", status[0]);
        column(3, "Nonmaintained", time[1]);
        column(4, "status", status[1]);
        // Twelve rows cover the longer group: Nonmaintained has 12 subjects and Maintained 11, so
        // the block is not full in its first two columns.
        select(1, 4, 12);
    }
    static int count(const graph::grcontext& g, graph::otype kind)
    {
        int n = 0;
        for (const auto& o : g.grobjects)
            n += o.otyp == kind;
        return n;
    }
};

} // namespace

TEST_F(SurvivalWindow, AmlTableReportAndPlot)
{
    aml();
    auto* form = choose<TsurvivalForm>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Survival analysis");

    // Maintained's levels are those of summary(survfit(...)).
    const char* levels[] = {"1", "0.9091", "0.8182", "0.7159", "0.6136", "0.4909", "0.3682", "0.1841"};
    auto* grid = control<ui::ResultGrid>(form, "Grid1");
    ASSERT_EQ(grid->colCount(), 4);
    EXPECT_EQ(grid->cell(0, 0), "t");
    EXPECT_EQ(grid->cell(3, 0), "S");
    // Cells are addressed as column, row, with the headings in row 0. Row 1 is the start of the
    // curve, S = 1. The first death among 11 gives 10/11 = 0.9091, the next 9/10 of that, 0.8182;
    // a censored subject then leaves 8 at risk, and 7/8 of it gives 0.7159.
    for (int r = 1; r <= 8; ++r)
        EXPECT_EQ(grid->cell(1, r).toStdString(), levels[r - 1]);

    const std::string report = control<ui::ReportView>(form, "survival_HTMLText")->text().toStdString();
    // Both figures are Maintained's, the first group in the report. Its times sum to 423 over 11
    // subjects, 423/11 = 38.455, and its 7 deaths over that total time give the hazard 7/423 =
    // 0.016548.
    EXPECT_EQ(testutil::fieldAfter(report, "Average time:"), "38.455");
    EXPECT_EQ(testutil::fieldAfter(report, "Average hazard:"), "0.016548");
    // Two groups leave one degree of freedom, for which a chi-square of 3.3964 has p = 0.0653. The
    // markup is part of the search, so the statistic and its p must stand next to each other.
    EXPECT_NE(report.find("3.3964<ind x=\"200\"><b><i>p</i> (same):</b><ind x=\"320\">0.065339"), std::string::npos);

    graph::GraphHandle* g = form->graph();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->xlabeltext, "Time");
    EXPECT_EQ(g->ylabeltext, "Survival probability");
    EXPECT_TRUE(g->legend);
    EXPECT_EQ(g->legendstringlist, (StringList{"Maintained", "Nonmaintained"}));
    EXPECT_EQ(count(*g, graph::otype::Polyline), 2);
    EXPECT_EQ(count(*g, graph::otype::Line), 0);
    // Time rounded outward, survival at its extent.
    EXPECT_EQ(g->xscalestart, 0);
    // 161 is the longest time in aml, a censored one, so the axis must reach it although no curve
    // steps there.
    EXPECT_GE(g->xscaleend, 161);
    EXPECT_DOUBLE_EQ(g->yscaleend, 1);

    // The censored rows: 4 of Maintained, 1 of Nonmaintained.
    control<QCheckBox>(form, "censorCheck")->setChecked(true);
    // The handle g was taken before the box was ticked and is read again here, so the re-plot has
    // to fill the same graph, and has to be done by the time setChecked returns.
    EXPECT_EQ(count(*g, graph::otype::Line), 5);
    EXPECT_FALSE(control<graph::ImagePlotBox>(form, "PaintBox1")->image().isNull());
}

TEST_F(SurvivalWindow, CopyTakesEachTabAndTheReportAsPlainText)
{
    aml();
    auto* form = open<TsurvivalForm>();
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    // Copy acts on the current tab: index 2 is the report and index 1 the table.
    form->TabControl1()->setCurrentIndex(2);
    form->copyButtonClick();
    const QString copied = clipboard->text();
    EXPECT_TRUE(copied.startsWith("Maintained")) << copied.toStdString();
    for (const char* tag : {"<b>", "<ind", "<sup>", "<br>"})
        EXPECT_FALSE(copied.contains(tag)) << tag;
    form->TabControl1()->setCurrentIndex(1);
    form->copyButtonClick();
    // The table is copied with tabs between cells and CR LF after a row. Both groups begin at time
    // 0 with S = 1, hence the equal pairs in the first data row.
    EXPECT_TRUE(clipboard->text().startsWith("t\tS\tt\tS\r\n0\t1\t0\t1\r\n"));
}

TEST_F(SurvivalWindow, ColourSchemeChangeRedrawsThroughThePlotCallback)
{
    aml();
    auto* form = open<TsurvivalForm>();
    graph::GraphHandle* g = form->graph();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->plotcallback);
    EXPECT_EQ(g->discretecolorscheme, 1);
    g->discretecolorscheme = 2;
    g->plotcallback();
    std::vector<std::uint32_t> colours;
    graph::makecolors(colours, 2, 2);
    EXPECT_EQ(g->grobjects[0].Color, colours[0]);
    // The legend's colours sit one place higher than those of makecolors: entry 2 belongs to the
    // second group, whose colour is colours[1].
    EXPECT_EQ(g->legendcolors[2], colours[1]);
}

TEST_F(SurvivalWindow, GraphSettingsShowsThePlotsPreferencesWindow)
{
    // Registered before the form opens, so that its graph can have a preferences window. The
    // assertion on prefForm stops the test before the pointer is used.
    graph::registerGraphWindows();
    aml();
    auto* form = open<TsurvivalForm>();
    ASSERT_TRUE(form->graph() && form->graph()->prefForm);
    ASSERT_TRUE(control<QPushButton>(form, "graphsetButton")->isEnabled());
    control<QPushButton>(form, "graphsetButton")->click();
    EXPECT_TRUE(form->graph()->prefForm->isVisible());
}

TEST_F(SurvivalWindow, ErrorBoxesLeaveAnEarlierRunAsItWas)
{
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> columns;
        int selected, rows;
        std::string message;
    } cases[] = {
        {"odd columns", {{"1", "2"}, {"1", "0"}, {"3", "4"}}, 3, 2, survival::kEvenColumns},
        {"one row", {{"1", ""}, {"1", ""}}, 2, 2, base::kMoreThanOneValue},
        {"unequal", {{"1", "2", "3"}, {"1", "0"}}, 2, 3, survival::kUnequal},
        {"codes 1 and 2", {{"5", "8", "9"}, {"2", "1", "2"}}, 2, 3, survival::kBadCodes},
        {"negative time", {{"5", "-8", "9"}, {"1", "1", "0"}}, 2, 3, survival::kNegativeTimes},
        // Group 2's times fill rows 3 and 4, its codes rows 1 and 2.
        {"no complete row",
         {{"1", "2", "3"}, {"0", "0", "1"}, {"", "", "4", "5"}, {"1", "0", "", ""}},
         4,
         4,
         std::string(survival::kGroupError) + "2"},
    };
    // Four columns are blanked over 12 rows before a case is filled in, so values from a longer
    // case cannot become part of a shorter one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The failing selection leaves the window hidden.
            for (int k = 1; k <= 4; ++k)
                column(k, "c", std::vector<std::string>(12, ""));
            const char* names[] = {"c1", "c2", "c3", "c4"};
            for (std::size_t k = 0; k < c.columns.size(); ++k)
                column(static_cast<int>(k) + 1, names[k], c.columns[k]);
            select(1, c.selected, c.rows);
            testutil::ScriptedDialogs script;
            // The error box comes up while the form opens, so the script has to be in place before
            // open is called.
            script.expect(DialogKind::Error);
            auto* form = open<TsurvivalForm>();
            EXPECT_EQ(script.texts(DialogKind::Error), QStringList{QString::fromStdString(c.message)});
            EXPECT_FALSE(form->isVisible());
        }
    }

    // After a good run, a refused one changes nothing.
    aml();
    auto* form = open<TsurvivalForm>();
    const QString report = control<ui::ReportView>(form, "survival_HTMLText")->text();
    const std::size_t objects = form->graph()->grobjects.size();
    for (int k = 1; k <= 4; ++k)
        column(k, "c", std::vector<std::string>(12, ""));
    column(1, "t", std::vector<std::string>{"5", "8", "9"});
    column(2, "s", std::vector<std::string>{"2", "1", "2"});
    select(1, 2, 3);
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    // The same form runs again on the new selection and refuses it, because a status of 2 is not a
    // valid code.
    form->execute();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(control<ui::ReportView>(form, "survival_HTMLText")->text(), report);
    EXPECT_EQ(form->result().groups.size(), 2u);
    control<QCheckBox>(form, "censorCheck")->setChecked(true);
    // The marks are drawn from the result that was kept: aml has 5 censored rows, so 5 objects are
    // added to the earlier plot.
    EXPECT_EQ(form->graph()->grobjects.size(), objects + 5);
}
