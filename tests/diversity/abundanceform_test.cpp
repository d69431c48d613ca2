// The abundance models and species packing windows offscreen: one sample in
// red with its labels, several under "All" with a legend, the grid of every
// rank, the per-sample refusal of the geometric fit, the log scale, the
// log-normal bars, the refusals of execute, the taxa list and flipped axes.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"

#include "diversity/abundanceform.h"
#include "diversity/registration.h"
#include "diversity/speciespackform.h"
#include "graph/core/axes.h"
#include "graph/core/grcontext.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <algorithm>
#include <vector>

namespace abundanceformtest {
namespace {

using testutil::control;
using ui::DialogKind;

class AbundanceWindows : public testutil::WindowTest {
protected:
    template <typename T>
    T* chooseIt()
    {
        return choose<T>(diversity::registerWindows);
    }
    static int count(const graph::GraphHandle* g, graph::otype kind, std::uint32_t colour = 0)
    {
        return static_cast<int>(std::count_if(g->grobjects.begin(), g->grobjects.end(), [&](const graph::grobject& o) {
            return o.otyp == kind && (colour == 0 || o.Color == colour);
        }));
    }
    // The tick values the rank axis shows (inside its range).
    static std::vector<double> rankTicks(const graph::GraphHandle* g)
    {
        const graph::NiceTicks t = graph::niceticks(g->xscalestart, g->xscaleend, g->mintick);
        std::vector<double> out;
        for (double v = t.first; !t.degenerate && v <= g->xscaleend; v += t.step)
            if (v >= g->xscalestart)
                out.push_back(v);
        return out;
    }
    static std::string label(const QWidget* form, const char* name)
    {
        return control<QLabel>(form, name)->text().toStdString();
    }
};

TEST_F(AbundanceWindows, OneSampleInRedWithLabelsAndTheLogScale)
{
    column(1, "A", std::vector<double>{64, 32, 16, 8, 4, 2, 1});
    select(1, 1, 7);
    auto* form = chooseIt<TabundanceForm>();
    ASSERT_TRUE(form && form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Abundance distribution models");
    EXPECT_EQ(form->helpPage(), "abundance-models.html");
    auto* sample = control<QComboBox>(form, "sampleCombo");
    EXPECT_EQ(sample->count(), 1);
    EXPECT_EQ(sample->itemText(0), "A");
    EXPECT_EQ(label(form, "Label5"), "k: 0.5");
    const auto* g = form->graph();
    EXPECT_EQ(count(g, graph::otype::Line, 0xFFFF0000), 6); // segments
    EXPECT_EQ(g->ylabeltext, "Abundance");
    EXPECT_EQ(g->xlabeltext, "Rank");
    EXPECT_EQ(rankTicks(g), (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    const auto* grid = control<ui::ResultGrid>(form, "abundGrid");
    EXPECT_EQ(grid->cellText(1, 0), "Abundance");
    EXPECT_EQ(grid->cellText(1, 1), "64");
    EXPECT_EQ(grid->cellText(2, 7), "1");

    control<QCheckBox>(form, "logCheck")->setChecked(true);
    EXPECT_EQ(count(g, graph::otype::Line, 0xFFFF0000), 1); // one straight line
    EXPECT_EQ(g->ylabeltext, "log Abundance");
    EXPECT_EQ(grid->cellText(1, 0), "Log abund.");
    EXPECT_EQ(grid->cellText(1, 1), "1.8062");
    EXPECT_EQ(grid->cellText(2, 7), "0");

    // The log-normal ignores the log scale: 17 bars and one curve either way
    // (seven species leave too few octaves with two expected for the test).
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error).expect(DialogKind::Error);
    control<QComboBox>(form, "modelCombo")->setCurrentIndex(3);
    const auto objects = g->grobjects.size();
    EXPECT_EQ(count(g, graph::otype::Bar) + count(g, graph::otype::Rec), 17);
    EXPECT_EQ(g->xlabeltext, "Octave");
    EXPECT_EQ(grid->rowCount(), 17);
    EXPECT_EQ(grid->cellText(1, 0), "Species");
    const std::string modelCell = grid->cellText(2, 3);
    control<QCheckBox>(form, "logCheck")->setChecked(false);
    EXPECT_EQ(g->grobjects.size(), objects);
    EXPECT_EQ(grid->cellText(2, 3), modelCell);
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"Error in chi-square - too few bins", "Error in chi-square - too few bins"}));
    EXPECT_EQ(label(form, "Label7"), "chi^2: NA");
}

TEST_F(AbundanceWindows, EqualAbundancesAreDrawnAsARowOfPoints)
{
    // Twenty singletons: the log series has no fit to draw and every point
    // lies at one abundance; the plot still has a range to draw them in.
    column(1, "A", std::vector<double>(20, 1.0));
    select(1, 1, 20);
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error); // the geometric fit shown first
    auto* form = chooseIt<TabundanceForm>();
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Zero variance on Y"});
    ASSERT_TRUE(form && form->isVisible());
    control<QComboBox>(form, "modelCombo")->setCurrentIndex(1);
    const auto* g = form->graph();
    EXPECT_GE(g->grobjects.size(), 20u); // a point for each species
    EXPECT_LT(g->yscalestart, 1.0);
    EXPECT_GT(g->yscaleend, 1.0);
    // Twenty ranks: the axis carries a scale, not "0" alone.
    const std::vector<double> ticks = rankTicks(g);
    EXPECT_GE(ticks.size(), 5u);
    EXPECT_GE(ticks.back(), 20.0);
}

TEST_F(AbundanceWindows, SeveralSamplesUnderAllAndTheGeometricRefusal)
{
    column(1, "A", std::vector<double>{10, 5, 3, 1});
    column(2, "B", std::vector<double>{4, 4, 4, 0});
    column(3, "C", std::vector<double>{9, 8, 7, 6, 5, 4});
    select(1, 3, 6);
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    auto* form = chooseIt<TabundanceForm>();
    ASSERT_TRUE(form && form->isVisible());
    // B's equal abundances: one message, nothing of B.
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Zero variance on Y"});
    const auto* g = form->graph();
    EXPECT_TRUE(g->legend);
    EXPECT_EQ(g->legendstringlist, (StringList{"A", "B", "C"}));
    EXPECT_EQ(g->title, "");
    EXPECT_EQ(count(g, graph::otype::Dot), 4 + 6);
    EXPECT_EQ(label(form, "Label5"), "");
    EXPECT_EQ(g->xscaleend, 7.0);
    const auto* grid = control<ui::ResultGrid>(form, "abundGrid");
    EXPECT_EQ(grid->colCount(), 9);
    EXPECT_EQ(grid->rowCount(), 7); // every rank of C
    EXPECT_EQ(grid->cellText(6, 6), "6");
    EXPECT_EQ(grid->cellText(3, 1), "");

    // One sample in view: its labels and the test, its name as the title.
    control<QComboBox>(form, "modelCombo")->setCurrentIndex(2);
    control<QComboBox>(form, "sampleCombo")->setCurrentIndex(3);
    EXPECT_EQ(g->title, "C");
    EXPECT_FALSE(g->legend);
    EXPECT_EQ(label(form, "Label7").rfind("chi^2: ", 0), 0u);

    // A new selection of one sample: no title, C's least of all.
    auto* sample = control<QComboBox>(form, "sampleCombo");
    select(1, 1, 4);
    form->execute();
    EXPECT_EQ(sample->count(), 1);
    EXPECT_EQ(form->graph()->title, "");
    // A group column alone is refused; the window keeps its sample.
    column(4, "G", std::vector<std::string>{"a", "b", "a", "b"}, "Group");
    select(4, 4, 4);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).back(), "No data selected");
    ASSERT_EQ(sample->count(), 1);
    EXPECT_EQ(sample->itemText(0), "A");
}

TEST_F(AbundanceWindows, RefusalsKeepTheWindow)
{
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error).expect(DialogKind::Error);
    column(1, "A", std::vector<double>{3, 0, -1});
    column(2, "x", std::vector<double>{1, 2, 3});
    select(1, 1, 3);
    auto* form = chooseIt<TabundanceForm>();
    EXPECT_FALSE(form->isVisible());
    select(2, 1, 3);
    auto* pack = chooseIt<TspeciespackForm>();
    EXPECT_FALSE(pack->isVisible());
    EXPECT_EQ(script.texts(DialogKind::Error), (QStringList{"More than one positive value must be given in each column",
                                                            "At least two columns required"}));
}

TEST_F(AbundanceWindows, SpeciesPackingCurvesTaxaListAndFlip)
{
    column(1, "Depth", std::vector<double>{1, 2, 3, 4, 5, 6, 7});
    column(2, "T1", std::vector<double>{0, 1, 4, 9, 4, 1, 0});
    column(3, "T2", std::vector<double>{5, 3, 1, 0, 0, 0, 0});
    select(1, 3, 7);
    auto* form = chooseIt<TspeciespackForm>();
    ASSERT_TRUE(form && form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Species packing (Gaussian)");
    EXPECT_EQ(form->helpPage(), "speciespack.html");
    form->execute();
    auto* taxa = control<QComboBox>(form, "taxaCombo");
    ASSERT_EQ(taxa->count(), 3);
    EXPECT_EQ(taxa->itemText(0), "All");
    EXPECT_EQ(taxa->itemText(2), "T2");
    const auto* g = form->graph();
    EXPECT_EQ(g->xlabeltext, "Depth");
    EXPECT_EQ(count(g, graph::otype::Polyline), 2);
    EXPECT_EQ(g->xscalestart, 1.0);
    EXPECT_EQ(g->xscaleend, 7.0);
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->cellText(0, 4), "R^2");
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->cellText(1, 1), "4");

    taxa->setCurrentIndex(1);
    EXPECT_EQ(g->title, "T1");
    EXPECT_EQ(count(g, graph::otype::Polyline, 0xFFFF0000), 1);
    control<QCheckBox>(form, "flipCheck")->setChecked(true);
    EXPECT_TRUE(g->flipaxes);
    EXPECT_EQ(g->yscalestart, 1.0);
    EXPECT_EQ(g->yscaleend, 7.0);
    taxa->setCurrentIndex(0);
    EXPECT_TRUE(g->legend);
    EXPECT_EQ(g->title, "");
}

} // namespace
} // namespace abundanceformtest
