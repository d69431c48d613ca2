// The distribution plot windows through the main menu: histogram, box plot,
// pie chart, stacked chart, percentile and normal probability plots.

#include "common/controls.h"
#include "common/windowtest.h"
#include "plotwindow.h"

#include "base/platformrandom.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/random.h"
#include "plots/boxplotform.h"
#include "plots/histogramform.h"
#include "plots/normprobform.h"
#include "plots/percentilesform.h"
#include "plots/piechart.h"
#include "plots/piechartform.h"
#include "plots/registration.h"
#include "plots/stackedchartform.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

using testutil::control;
using ui::DialogKind;

namespace distributionforms_test {

class DistributionWindow : public plotstest::PlotWindowTest {
protected:
    static std::vector<double> xs(const graph::GraphHandle* g, graph::otype kind)
    {
        std::vector<double> x;
        for (const auto& o : g->grobjects)
            if (o.otyp == kind)
                x.push_back(o.x1);
        return x;
    }
};

TEST_F(DistributionWindow, HistogramSettingsDrawOnceAndRejectedRunsChangeNothing)
{
    testutil::ScriptedDialogs script;
    column(1, "x", std::vector<double>{1, 2, 2, 3, 3, 3, 4, 5});
    column(2, "y", std::vector<double>{2, 3, 3, 4, 5, 6, 6, 7});
    select(1, 2, 8);
    auto* form = ui::showform<ThistogramForm>(owner.get());
    int draws = 0;
    QObject::connect(form, &plots::PlotFrame::replotted, [&] { ++draws; });
    run<ThistogramForm>();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(form->windowTitle(), "Histogram");
    EXPECT_EQ(form->helpPage(), "histogram.html");
    EXPECT_EQ(control<QLineEdit>(form, "startEdit")->text(), "1");
    EXPECT_EQ(control<QLineEdit>(form, "endEdit")->text(), "7");
    EXPECT_EQ(control<QSpinBox>(form, "binsSpin")->value(), form->bins().count);
    auto* bihistogram = control<QCheckBox>(form, "bihistogramCheck");
    EXPECT_TRUE(bihistogram->isEnabled());
    auto* grid = control<ui::ResultGrid>(form, "Grid1");
    EXPECT_FALSE(grid->fixedColumn());
    EXPECT_TRUE(grid->fixedRow());
    EXPECT_EQ(grid->cell(2, 0), "x");
    EXPECT_EQ(grid->colCount(), 8);

    // A start that is not a number changes nothing.
    draws = 0;
    control<QLineEdit>(form, "startEdit")->setText("abc");
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(form->bins().start, 1);
    // The bins redraw and refill the table.
    const int bins = form->bins().count + 2;
    control<QSpinBox>(form, "binsSpin")->setValue(bins);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(grid->rowCount(), bins + 1);

    // Copy takes the grid's text from the "Numbers" tab.
    form->TabControl1()->setCurrentIndex(1);
    control<QPushButton>(form, "copyButton")->click();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("Bin start\tBin end\tx\t95% CI lo\t95% CI hi"));
    form->TabControl1()->setCurrentIndex(0);

    // A one-cell group is refused; the earlier histogram keeps working.
    column(3, "z", std::vector<double>{1, 2, 3});
    column(4, "g", std::vector<std::string>{"a", "a", "b"}, "Group");
    select(3, 2, 3);
    script.expect(DialogKind::Error);
    run<ThistogramForm>();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Need more than one value for histogram");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(grid->cell(2, 0), "x");
    bihistogram->setChecked(true);
    EXPECT_EQ(form->graph()->xlabeltext, "");
    EXPECT_EQ(count(form->graph(), graph::otype::Line), 1);

    // One column without groups: one series "All"; "Bihistogram" is not offered.
    select(1, 1, 8);
    run<ThistogramForm>();
    EXPECT_EQ(grid->cell(2, 0), "All");
    EXPECT_FALSE(bihistogram->isEnabled());
    EXPECT_FALSE(bihistogram->isChecked());
}

TEST_F(DistributionWindow, HistogramNoSpreadOnceOnOpeningAndAThousandBinsAtMost)
{
    testutil::ScriptedDialogs script;
    column(1, "v", std::vector<double>{4, 4, 4, 4, 4, 4});
    column(2, "g", std::vector<std::string>{"a", "a", "b", "b", "c", "c"}, "Group");
    select(1, 2, 6);
    script.expect(DialogKind::Error);
    auto* form = run<ThistogramForm>();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"No spread in data"});
    EXPECT_EQ(form->bins().count, 2);
    // Start equal to end: a table of zero counts.
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->cell(2, 1), "0");
    // Later drawings of the same edges show the axes alone, with no box per
    // change of an option or of the bins.
    control<QCheckBox>(form, "normalCheck")->setChecked(true);
    control<QSpinBox>(form, "binsSpin")->setValue(4);
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 1);
    EXPECT_EQ(count(form->graph(), graph::otype::Rec), 0);
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->rowCount(), 5);
    // A start typed below the one value gives the edges a range: one bar per group.
    control<QLineEdit>(form, "startEdit")->setText("3");
    EXPECT_EQ(form->bins().start, 3);
    EXPECT_EQ(count(form->graph(), graph::otype::Rec), 3);
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->cell(2, 4), "2");

    // A tight cluster and one far value ask for far more than 1000 bins.
    std::vector<double> values;
    for (int i = 0; i < 1000; ++i)
        values.push_back(i / 1000.0);
    values.push_back(10000);
    column(3, "w", values);
    select(3, 1, static_cast<int>(values.size()));
    run<ThistogramForm>();
    EXPECT_EQ(control<QSpinBox>(form, "binsSpin")->value(), 1000);
    EXPECT_EQ(form->bins().count, 1000);
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->rowCount(), 1001);
}

// Typing Start and End passes through texts that are no number and through
// edges without a range; none of them is a box or a new picture: the
// histogram and its table stay until both edges are numbers, Start below End.
TEST_F(DistributionWindow, HistogramKeepsItsPictureWhileTheEdgesGiveNoRange)
{
    testutil::ScriptedDialogs script;
    column(1, "x", std::vector<double>{1, 2, 2, 3, 3, 3, 4, 5});
    select(1, 1, 8);
    auto* form = run<ThistogramForm>();
    ASSERT_TRUE(form->isVisible());
    int draws = 0;
    QObject::connect(form, &plots::PlotFrame::replotted, [&] { ++draws; });
    auto* start = control<QLineEdit>(form, "startEdit");
    auto* end = control<QLineEdit>(form, "endEdit");
    auto* grid = control<ui::ResultGrid>(form, "Grid1");
    const std::size_t objects = form->graph()->grobjects.size();
    const QString firstEdge = grid->cell(0, 1);

    // End retyped as "1" over "5": cleared, then equal to Start, then below it.
    for (const char* text : {"", "1", "0", "0.", "0.5"})
        end->setText(text);
    // Start cleared and begun as a sign.
    for (const char* text : {"", "-"})
        start->setText(text);
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(form->bins().start, 1);
    EXPECT_EQ(form->bins().end, 5);
    EXPECT_EQ(form->graph()->grobjects.size(), objects);
    EXPECT_EQ(grid->cell(0, 1), firstEdge);

    // "-1" below End 0.5: both edges are taken, drawn and tabulated once.
    start->setText("-1");
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(form->bins().start, -1);
    EXPECT_EQ(form->bins().end, 0.5);
    EXPECT_EQ(grid->cell(0, 1), "-1");
    EXPECT_EQ(count(form->graph(), graph::otype::Rec), 0);

    // Enter on a text that is no number: refused with what the box takes, the
    // last edge put back.
    start->setText("abc");
    script.expect(DialogKind::Error);
    emit start->returnPressed();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Invalid value for Start: enter a number");
    EXPECT_EQ(start->text(), "-1");
    EXPECT_EQ(form->bins().start, -1);
    EXPECT_EQ(grid->cell(0, 1), "-1");
}

TEST_F(DistributionWindow, BoxPlotJitterIsRepeatableAndWaitsForTheGenerators)
{
    column(1, "v", std::vector<double>{1, 5, 2, 8, 3, 9, 4, 4});
    column(2, "g", std::vector<std::string>{"a", "b", "a", "b", "a", "b", "a", "b"}, "Group");
    select(1, 2, 8);
    auto* form = ui::showform<TboxplotForm>(owner.get());
    EXPECT_EQ(control<QLabel>(form, "jitterLabel")->text(), "Jitter: 0%");
    EXPECT_EQ(control<QLabel>(form, "widthLabel")->text(), "Width: 100%");
    run<TboxplotForm>();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Box plot");
    // Help opens the box plot's section of the plots page.
    EXPECT_TRUE(control<QPushButton>(form, "helpButton")->isVisible());
    EXPECT_EQ(form->helpPage(), "plots.html#boxplot");
    control<QComboBox>(form, "typeComboBox")->setCurrentIndex(4);
    EXPECT_TRUE(control<QCheckBox>(form, "notchCheck")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(form, "stderrCheck")->isEnabled());
    control<QSlider>(form, "jitterTrack")->setValue(70);
    EXPECT_EQ(control<QLabel>(form, "jitterLabel")->text(), "Jitter: 70 %");
    const std::vector<double> first = xs(form->graph(), graph::otype::Dot);
    ASSERT_EQ(first.size(), 8u);
    control<QCheckBox>(form, "outlierCheck")->setChecked(true);
    EXPECT_EQ(xs(form->graph(), graph::otype::Dot), first);
    base::platformRandom().setSeed(7);
    form->resize(form->width() + 80, form->height() + 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(xs(form->graph(), graph::otype::Dot), first);
    run<TboxplotForm>();
    EXPECT_EQ(xs(form->graph(), graph::otype::Dot), first);

    // While a task holds the platform generator a rebuild starts nothing.
    testutil::ScriptedDialogs script;
    const auto objects = form->graph()->grobjects.size();
    const plotstest::HeldGenerators held(numlib::RandomLease::Platform);
    script.expect(DialogKind::Information);
    control<QComboBox>(form, "typeComboBox")->setCurrentIndex(1);
    EXPECT_EQ(script.texts(DialogKind::Information).last().toStdString(), ui::kRandomBusy);
    EXPECT_EQ(form->graph()->grobjects.size(), objects);
}

TEST_F(DistributionWindow, BoxPlotSingleColumnKeepsItsRowSymbols)
{
    column(1, "v", std::vector<double>{1, 5, 2});
    select(1, 1, 3);
    auto* form = run<TboxplotForm>();
    ASSERT_TRUE(form->isVisible());
    control<QComboBox>(form, "typeComboBox")->setCurrentIndex(3);
    // Named by its column, not split into one group "All".
    EXPECT_EQ(form->graph()->xlabelstringlist, StringList{"v"});
    EXPECT_EQ(form->graph()->grobjects.size(), 3u);
}

TEST_F(DistributionWindow, PieChartChecksExplodeListAndHeight)
{
    testutil::ScriptedDialogs script;
    for (int k = 1; k <= 6; ++k)
        column(k, "c" + std::to_string(k), std::vector<double>{1, 2, 3});
    select(1, 6, 3);
    script.expect(DialogKind::Error);
    auto* form = run<TpiechartForm>();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Max 5 columns");
    EXPECT_FALSE(form->isVisible());

    select(1, 2, 3);
    run<TpiechartForm>();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Pie chart");
    auto* explode = control<QComboBox>(form, "explodeCombo");
    EXPECT_EQ(explode->count(), 4);
    EXPECT_EQ(explode->itemText(0), "None");
    explode->setCurrentIndex(2);
    EXPECT_EQ(count(form->graph(), graph::otype::Sector), 6);
    form->graph()->filledpoly = true;
    run<TpiechartForm>();
    EXPECT_EQ(explode->currentIndex(), 0);
    EXPECT_TRUE(form->graph()->filledpoly);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->PaintBox1->height(), plots::piechart::paintHeight(form->PaintBox1->width(), 2));
}

TEST_F(DistributionWindow, StackedChartPercentages)
{
    column(1, "a", std::vector<double>{1, 2});
    column(2, "b", std::vector<double>{3, 2});
    select(1, 2, 2);
    auto* form = run<TstackedchartForm>();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Stacked chart");
    control<QCheckBox>(form, "percCheck")->setChecked(true);
    EXPECT_DOUBLE_EQ(form->graph()->yscaleend, 100); // the last tick, labelled 100
    EXPECT_EQ(count(form->graph(), graph::otype::Rec), 4);
    control<QComboBox>(form, "typeComboBox")->setCurrentIndex(1);
    EXPECT_EQ(count(form->graph(), graph::otype::Polygon), 2);
}

TEST_F(DistributionWindow, PercentileGridAndMethodSwitch)
{
    testutil::ScriptedDialogs script;
    column(1, "a", std::vector<std::string>{"3", "", ""});
    column(2, "b", std::vector<double>{1, 2, 3});
    select(1, 2, 3);
    script.expect(DialogKind::Error);
    auto* form = run<TpercentilesForm>();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "More than one value must be given");
    EXPECT_FALSE(form->isVisible());

    select(2, 1, 3);
    run<TpercentilesForm>();
    ASSERT_TRUE(form->isVisible());
    auto* grid = control<ui::ResultGrid>(form, "Grid");
    EXPECT_FALSE(grid->fixedRow());
    EXPECT_FALSE(grid->fixedColumn());
    EXPECT_EQ(grid->rowCount(), 100);
    EXPECT_EQ(grid->colCount(), 2);
    EXPECT_EQ(grid->cell(0, 0), "1");
    EXPECT_EQ(grid->cell(1, 49), "2");
    int draws = 0;
    QObject::connect(form, &plots::PlotFrame::replotted, [&] { ++draws; });
    control<QRadioButton>(form, "interpolRadio")->setChecked(true);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(grid->cell(1, 24), "1");
    EXPECT_EQ(form->graph()->xscaleend, 100);
}

TEST_F(DistributionWindow, NormalPlotMessagesReportAndGridClearedOnEveryRun)
{
    testutil::ScriptedDialogs script;
    std::vector<double> many;
    for (int i = 0; i < 150; ++i)
        many.push_back(i % 17);
    column(1, "many", many);
    column(2, "flat", std::vector<double>{4, 4, 4});
    select(1, 1, 150);
    auto* form = run<TnormprobForm>();
    ASSERT_TRUE(form->isVisible());
    auto* grid = control<ui::ResultGrid>(form, "Grid");
    EXPECT_EQ(grid->rowCount(), 151);
    EXPECT_FALSE(grid->fixedColumn());
    EXPECT_EQ(form->windowTitle(), "Normal probability plot");

    select(2, 1, 3);
    script.expect(DialogKind::Error);
    run<TnormprobForm>();
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Zero standard deviation on Y"});
    EXPECT_EQ(control<ui::ReportView>(form, "HTMLText1")->text(),
              "<b>Correlation coefficient</b><br><br>flat<ind x=\"80\">N/A<br>");
    EXPECT_EQ(grid->rowCount(), 100);
    EXPECT_EQ(grid->cell(1, 10), "");
    EXPECT_EQ(grid->cell(1, 3), "4");
    EXPECT_EQ(count(form->graph(), graph::otype::Line), 0);
    // The points of the flat column stand on an opened value axis.
    EXPECT_LT(form->graph()->yscalestart, 4.0);
    EXPECT_GT(form->graph()->yscaleend, 4.0);
    script.expect(DialogKind::Error);
    form->columnsPlot();
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 2);
}

} // namespace distributionforms_test
