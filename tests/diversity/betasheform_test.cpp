// The SHE, beta diversity and quadrat richness windows offscreen: the plot
// and grid, the report and pairwise table, the refusals with their texts
// (none of them shows the window), and quadrat richness refused while a task
// holds the generators.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"

#include "base/messages.h"
#include "diversity/betadivform.h"
#include "diversity/quadratform.h"
#include "diversity/registration.h"
#include "diversity/sheform.h"
#include "graph/core/grcontext.h"
#include "numlib/random.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace betasheformtest {
namespace {

using testutil::control;
using ui::DialogKind;

class SheBetaWindows : public testutil::WindowTest {
protected:
    template <typename T>
    T* chooseIt()
    {
        return choose<T>(diversity::registerWindows);
    }
};

TEST_F(SheBetaWindows, ShePlotGridAndRefusals)
{
    column(1, "a", std::vector<double>{3, 1, 0});
    column(2, "b", std::vector<double>{1, 3, 2});
    select(1, 2, 3);
    auto* form = chooseIt<TsheForm>();
    ASSERT_TRUE(form && form->isVisible());
    EXPECT_EQ(form->windowTitle(), "SHE analysis");
    EXPECT_EQ(form->helpPage(), "she.html");
    const auto* g = form->graph();
    EXPECT_EQ(g->legendstringlist, (StringList{"ln S", "ln E", "H"}));
    EXPECT_EQ(g->xlabeltext, "N");
    EXPECT_EQ(g->ylabeltext, "Diversity");
    const auto lines = std::count_if(g->grobjects.begin(), g->grobjects.end(),
                                     [](const graph::grobject& o) { return o.otyp == graph::otype::Polyline; });
    EXPECT_EQ(lines, 3);
    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->cellText(5, 0), "ln E");
    EXPECT_EQ(grid->cellText(1, 2), "10");
    EXPECT_EQ(grid->cellText(3, 2), "1.0986");
    control<QCheckBox>(form, "lognCheck")->setChecked(true);
    control<QCheckBox>(form, "flipCheck")->setChecked(true);
    EXPECT_EQ(g->ylabeltext, "ln N");
    EXPECT_EQ(g->xlabeltext, "Diversity");

    struct Case {
        std::vector<std::vector<double>> columns;
        const char* text;
    };
    for (const Case& c : {Case{{{1, 2}}, "At least two columns must be selected"},
                          Case{{{1}, {2}}, "At least two rows must be selected"},
                          Case{{{1, MISSING}, {2, 3}}, "Missing values not supported in SHE analysis"},
                          Case{{{0, 0}, {2, 3}}, "First column contains all zero counts"}}) {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        for (std::size_t k = 0; k < c.columns.size(); ++k)
            column(static_cast<int>(k) + 1, "c", c.columns[k]);
        select(1, static_cast<int>(c.columns.size()), static_cast<int>(c.columns[0].size()));
        owner = std::make_unique<QWidget>();
        auto* fresh = chooseIt<TsheForm>();
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{c.text});
        EXPECT_FALSE(fresh->isVisible());
    }
}

TEST_F(SheBetaWindows, SheSamplesOfOneSizeAreDrawn)
{
    // The second sample adds nothing: both steps have N 4, so the N axis is opened.
    column(1, "a", std::vector<double>{2, 2});
    column(2, "b", std::vector<double>{0, 0});
    select(1, 2, 2);
    auto* form = chooseIt<TsheForm>();
    ASSERT_TRUE(form && form->isVisible());
    const auto* g = form->graph();
    EXPECT_LT(g->xscalestart, 4.0);
    EXPECT_GT(g->xscaleend, 4.0);
}

TEST_F(SheBetaWindows, BetaReportAndPairs)
{
    column(1, "s1", std::vector<double>{1, 1, 0, 0});
    column(2, "s2", std::vector<double>{1, 1, 0, 0});
    column(3, "s3", std::vector<double>{0, 0, 1, 1});
    column(4, "s4", std::vector<double>{0, MISSING, 0, 0});
    select(1, 4, 4);
    auto* form = chooseIt<TbetadivForm>();
    ASSERT_TRUE(form && form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Beta diversity");
    const std::string report = form->HTMLText1->text().toStdString();
    EXPECT_EQ(report.rfind("<b>Global beta diversities</b><br><br><b>Whittaker:</b><ind x=\"150\">", 0), 0u);
    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    EXPECT_EQ(grid->cellText(1, 0), "s1");
    EXPECT_EQ(grid->cellText(0, 3), "s3");
    EXPECT_EQ(grid->cellText(2, 2), "0");
    EXPECT_EQ(grid->cellText(2, 1), "0");
    EXPECT_EQ(grid->cellText(3, 1), "1");
    EXPECT_EQ(grid->cellText(4, 3), "1");
    // Another index redraws the pairs computed with the report: no run.
    const testutil::RunCount runs(*form);
    control<QComboBox>(form, "indexCombo")->setCurrentIndex(7);
    EXPECT_EQ(runs(), 0);
    EXPECT_EQ(grid->cellText(1, 3), "0.5");
    EXPECT_EQ(form->HTMLText1->text().toStdString(), report);
    // Empty pair: "NA".
    column(5, "s5", std::vector<double>{0, 0, 0, 0});
    select(4, 2, 4);
    form->execute();
    EXPECT_EQ(grid->cellText(1, 2), "NA");

    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    select(1, 1, 4);
    form->execute();
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"At least two columns (samples) required"});
    EXPECT_EQ(grid->cellText(1, 2), "NA");
}

TEST_F(SheBetaWindows, QuadratReportAndTheBusyGenerator)
{
    column(1, "q1", std::vector<double>{1, 0, 1});
    column(2, "q2", std::vector<double>{1, 1, 0});
    select(1, 2, 3);
    numlib::setrandomseed(-3);
    auto* form = chooseIt<TquadratForm>();
    ASSERT_TRUE(form && form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Quadrat richness");
    const QString first = form->HTMLText1->text();
    EXPECT_TRUE(first.contains("<b>Jackknife 2:</b><ind x=\"100\">4<ind x=\"200\">NA<br>"));
    numlib::setrandomseed(-3);
    form->execute();
    EXPECT_EQ(form->HTMLText1->text(), first);

    // While another computation holds the generators: the information, nothing changes.
    std::atomic<bool> held{false}, done{false};
    std::thread holder([&] {
        numlib::RandomLease lease(numlib::RandomLease::Both);
        held = true;
        while (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Information);
        column(1, "q1", std::vector<double>{1, 1, 1});
        form->execute();
        EXPECT_EQ(script.texts(DialogKind::Information), QStringList{ui::kRandomBusy});
        EXPECT_EQ(form->HTMLText1->text(), first);
    }
    done = true;
    holder.join();

    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    select(1, 1, 3);
    form->execute();
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"At least two columns (samples) required"});
    EXPECT_EQ(form->HTMLText1->text(), first);
}

} // namespace
} // namespace betasheformtest
