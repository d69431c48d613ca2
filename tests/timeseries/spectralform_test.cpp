// The periodogram window offscreen on the document: the menu item, the
// refusals, the labels, table and plot of sunspot.year, and quitting while it
// computes.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"
#include "seriesdata.h"

#include "graph/core/grcontext.h"
#include "timeseries/registration.h"
#include "timeseries/spectralform.h"
#include "ui/resultgrid.h"

#include <QLabel>

#include <cmath>
#include <string>
#include <vector>

namespace spectralform_test {

using testutil::control;
using ui::DialogKind;

// Each test puts its data on the sheet, selects it and then opens the window from the menu. The
// calls below show that select takes a first column, a number of columns and a number of rows.
class SpectralWindow : public testutil::WindowTest {
protected:
    // The row count is the length of the series, so no empty cell below it gets into the
    // selection.
    void sunspot()
    {
        const std::vector<double> values = tstest::caseValues(1);
        column(1, "sunspot", values);
        select(1, 1, static_cast<int>(values.size()));
    }
    static std::string label(const QWidget* form, const char* name)
    {
        return control<QLabel>(form, name)->text().toStdString();
    }
};

TEST_F(SpectralWindow, SunspotLabelsTableAndPlot)
{
    sunspot();
    auto* form = choose<TspectralForm>(timeseries::registerWindows);
    ASSERT_TRUE(form && idle(form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Lomb periodogram");
    EXPECT_EQ(form->helpPage(), "periodogram.html");
    EXPECT_EQ(label(form, "fLabel"), "0.09071");
    EXPECT_EQ(label(form, "powLabel"), "42.97");
    EXPECT_EQ(label(form, "pLabel"), "1.258E-16");
    EXPECT_EQ(label(form, "Label001"), "10.96");
    EXPECT_EQ(label(form, "Label005"), "9.33");

    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    EXPECT_EQ(grid->colCount(), 2);
    // One heading row and 1157 frequencies. The periodogram itself has 2312, and 2312 / 2 + 1 =
    // 1157, so the table stops about where the plot does.
    EXPECT_EQ(grid->rowCount(), 1158);
    EXPECT_EQ(grid->colWidth(0), 150);
    EXPECT_FALSE(grid->fixedColumn());
    EXPECT_EQ(grid->cellText(0, 0), "Frequency");
    EXPECT_EQ(grid->cellText(1, 0), "Power");
    const auto& r = form->result();
    // Cells are addressed by column, then row. Row 0 is the heading and the powers count from 1,
    // so table row and index agree.
    EXPECT_EQ(grid->cellText(1, 1157), base::formatGeneral(r.py[1157], 5));

    // Blue spectrum, then the two dashed red lines from 0 to half the last frequency.
    const graph::GraphHandle* g = form->graph();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->grobjects.size(), 3u);
    EXPECT_EQ(g->grobjects[0].Color, 0xFF0000FFu);
    EXPECT_EQ(g->grobjects[0].tag, 2);
    for (std::size_t k : {1u, 2u}) {
        const auto& line = g->grobjects[k];
        EXPECT_EQ(line.otyp, graph::otype::Line);
        EXPECT_EQ(line.Color, 0xFFFF0000u);
        EXPECT_EQ(line.style, graph::DashStyle::Dash);
        EXPECT_EQ(line.x1, 0.0);
        EXPECT_DOUBLE_EQ(line.x2, r.px[r.nout] / 2);
    }
    // The 0.01 level (10.96) comes before the 0.05 level (9.33), so the order of the objects
    // matters here.
    EXPECT_DOUBLE_EQ(g->grobjects[1].y1, r.sig001);
    EXPECT_DOUBLE_EQ(g->grobjects[2].y1, r.sig005);
    EXPECT_EQ(g->xscalestart, 0.0);
    EXPECT_DOUBLE_EQ(g->xscaleend, r.px[r.nout] / 2);
    EXPECT_EQ(g->xlabeltext, "Frequency");
    EXPECT_EQ(g->ylabeltext, "Power");
}

TEST_F(SpectralWindow, RefusalsLeaveTheWindowAsItWas)
{
    // A dialog comes up inside the call that causes it, so each one is announced before that call.
    testutil::ScriptedDialogs script;
    column(1, "t", std::vector<double>{1, 2, 3, 4});
    column(2, "y", std::vector<double>{2, 4, 6, 8});
    column(3, "z", std::vector<double>{1, 1, 1, 1});
    select(1, 3, 4);
    script.expect(DialogKind::Error);
    // A refused selection still yields a form. It stays hidden, and the later attempts run on this
    // same object.
    auto* form = choose<TspectralForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isVisible());
    // Here y = 2t exactly, so nothing is left once the trend is taken out.
    select(1, 2, 4); // values on a line in time
    script.expect(DialogKind::Error);
    form->execute();
    column(1, "t", std::vector<double>{5, 5, 5, 5});
    column(2, "y", std::vector<double>{2, 1, 6, 8});
    script.expect(DialogKind::Error);
    form->execute();
    // One column of one row gives a single value pair, one too few.
    select(2, 1, 1);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(form->graph(), nullptr);
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"One or two columns must be selected", "Zero variance in column",
                           "All time values are identical", "More than one value pair must be given"}));
}

TEST_F(SpectralWindow, QuittingWhileComputingEndsCleanly)
{
    std::vector<double> values;
    for (int i = 1; i <= 3000; ++i)
        values.push_back(std::sin(0.37 * i) + 0.01 * (i % 7));
    column(1, "x", values);
    select(1, 1, 3000);
    auto* form = choose<TspectralForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    // The test does not wait for idle, because the task must still be running at this point and at
    // the quit below.
    EXPECT_TRUE(form->processing());
    form->execute(); // ignored while computing
    quitWhileComputing();
}

} // namespace spectralform_test
