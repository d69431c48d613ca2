// The plot windows through the main menu: the frame's behaviour on refused
// and repeated runs, resize, copy and graph settings, and the windows' own
// controls.

#include "common/controls.h"
#include "common/windowtest.h"

#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "plots/bubbleplotform.h"
#include "plots/graphformform.h"
#include "plots/graphxyerrorform.h"
#include "plots/graphxyform.h"
#include "plots/polarplotform.h"
#include "plots/radarform.h"
#include "plots/registration.h"
#include "plots/sizetrackbar.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using testutil::control;
using ui::DialogKind;

namespace {

// Tests fill the sheet, select a block and open a window through run. Where a refusal is expected,
// the dialog script has to be told before run, because the error comes up during that call.
class PlotWindow : public testutil::WindowTest {
protected:
    template <typename T>
    T* run()
    {
        // Registers the graph library's own windows before the plot window is chosen. This happens
        // again on each run, so a test that runs twice also registers twice.
        graph::registerGraphWindows();
        return choose<T>(plots::registerWindows);
    }
    // Four columns of four rows: select(1, 2, 4) gives one x/y pair, while select(1, 3, 4) gives
    // the odd count that the XY graph refuses.
    void twoPairs()
    {
        column(1, "x1", std::vector<double>{1, 2, 3, 4});
        column(2, "y1", std::vector<double>{2, 1, 4, 3});
        column(3, "x2", std::vector<double>{5, 6, 7, 8});
        column(4, "y2", std::vector<double>{1, 3, 2, 5});
    }
    // Counts the objects of one kind by adding each comparison as 0 or 1. The handle must not be
    // null.
    static int count(const graph::GraphHandle* g, graph::otype kind)
    {
        int n = 0;
        for (const auto& o : g->grobjects)
            n += o.otyp == kind;
        return n;
    }
};

TEST_F(PlotWindow, RefusedFirstRunLeavesTheWindowHidden)
{
    testutil::ScriptedDialogs script;
    twoPairs();
    select(1, 3, 4);
    script.expect(DialogKind::Error);
    auto* form = run<TgraphxyForm>();
    // Even a refused run returns the window object, which is why its hidden state and null graph
    // can be checked below.
    ASSERT_TRUE(form);
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Even number of columns required");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->graph(), nullptr);
}

TEST_F(PlotWindow, RefusedSecondRunKeepsPictureDataAndOptions)
{
    testutil::ScriptedDialogs script;
    twoPairs();
    select(1, 2, 4);
    auto* form = run<TgraphxyForm>();
    ASSERT_TRUE(form && form->isVisible());
    EXPECT_EQ(form->windowTitle(), "XY graph");
    EXPECT_FALSE(control<QCheckBox>(form, "columnCheck")->isEnabled());
    // Keeps the picture from before the refusal; QImage compares by content, so the later check
    // covers the pixels.
    const QImage before = form->PaintBox1->image();
    const auto objects = form->graph()->grobjects.size();

    select(1, 3, 4);
    script.expect(DialogKind::Error);
    run<TgraphxyForm>();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Even number of columns required");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->PaintBox1->image(), before);
    EXPECT_EQ(form->graph()->grobjects.size(), objects);
    // The options still rebuild from the earlier pair.
    control<QCheckBox>(form, "lineCheck")->setChecked(true);
    // One pair gives one polyline. Both this and the label "x1" show that the rebuild used the
    // data of the accepted run, although three columns are now selected.
    EXPECT_EQ(count(form->graph(), graph::otype::Polyline), 1);
    EXPECT_EQ(form->graph()->xlabeltext, "x1");
}

TEST_F(PlotWindow, ErrorBarsUnequalColumnsKeepTheWindow)
{
    testutil::ScriptedDialogs script;
    column(1, "x", std::vector<double>{1, 2, 3});
    column(2, "y", std::vector<double>{1, 2, 3});
    column(3, "ex", std::vector<double>{1, 1, 1});
    column(4, "ey", std::vector<double>{1, 1, 1});
    select(1, 4, 3);
    auto* form = run<TgraphXYerrorForm>();
    ASSERT_TRUE(form && form->isVisible());
    const QImage before = form->PaintBox1->image();

    // The x error column loses its last value.
    main.doc.sheet.setText(shell::kFirstDataCol + 2, shell::kFirstDataRow + 2, "");
    // The columns now hold 3, 3, 2 and 3 numbers while the selection still spans three rows, so
    // the next run must be refused.
    script.expect(DialogKind::Error);
    run<TgraphXYerrorForm>();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Unequal number of points in x/y/xerr/yerr columns");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->PaintBox1->image(), before);
}

TEST_F(PlotWindow, ReRunResetsGraphSettingsExceptInTheRadarChart)
{
    twoPairs();
    select(1, 2, 4);
    auto* xy = run<TgraphxyForm>();
    ASSERT_TRUE(xy && xy->graph());
    // Both settings are changed directly on the graph, without a rebuild, to values that differ
    // from those a fresh run sets: false and 1.5.
    xy->graph()->filledpoly = true;
    xy->graph()->symbolsize = 4;
    run<TgraphxyForm>();
    EXPECT_FALSE(xy->graph()->filledpoly);
    EXPECT_DOUBLE_EQ(xy->graph()->symbolsize, 1.5);

    select(1, 3, 4);
    auto* radar = run<TradarForm>();
    ASSERT_TRUE(radar && radar->graph());
    EXPECT_TRUE(radar->graph()->filledpoly);
    // The radar chart starts out filled, so switching filling off is the change that would be lost
    // if a repeated run reset the settings.
    radar->graph()->filledpoly = false;
    run<TradarForm>();
    EXPECT_FALSE(radar->graph()->filledpoly);
    EXPECT_EQ(count(radar->graph(), graph::otype::Polygon), 4);
}

TEST_F(PlotWindow, ResizeRedrawsWithoutRebuildingAndCopyTakesTheEnlargedBitmap)
{
    twoPairs();
    select(1, 2, 4);
    // Before the first plot a resize draws nothing.
    auto* form = ui::showform<TgraphxyForm>(owner.get());
    // The window is shown here without a plot, so the resize reaches it while it has no graph; the
    // null check proves that none was created.
    form->resize(700, 500);
    EXPECT_EQ(form->graph(), nullptr);

    // The run is expected to use the window already shown, so form stays the pointer to check.
    run<TgraphxyForm>();
    ASSERT_TRUE(form->graph());
    // Waits until the window is on screen, so that the picture size taken as the baseline is not
    // one from before it was laid out.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
    const auto objects = form->graph()->grobjects.size();
    const double x0 = form->graph()->xscalestart, x1 = form->graph()->xscaleend;
    const QSize small = form->PaintBox1->image().size();
    form->resize(form->width() + 150, form->height() + 100);
    // Delivers the pending resize and paint events; the new picture size is read only after that.
    QCoreApplication::processEvents();
    const QSize large = form->PaintBox1->image().size();
    EXPECT_GT(large.width(), small.width());
    EXPECT_GT(large.height(), small.height());
    // An unchanged object count and unchanged x scale, next to a larger picture, show that the old
    // objects were drawn again at a new size.
    EXPECT_EQ(form->graph()->grobjects.size(), objects);
    EXPECT_DOUBLE_EQ(form->graph()->xscalestart, x0);
    EXPECT_DOUBLE_EQ(form->graph()->xscaleend, x1);
    EXPECT_EQ(form->graph()->bitmapwidth, large.width());

    QClipboard* clipboard = QGuiApplication::clipboard();
    // Empties the clipboard first, so an image left from earlier cannot satisfy the size check.
    clipboard->clear();
    control<QPushButton>(form, "copyButton")->click();
    EXPECT_EQ(clipboard->image().size(), large);
}

TEST_F(PlotWindow, ClosingClosesThePreferencesWindow)
{
    twoPairs();
    select(1, 2, 4);
    auto* form = run<TpolarplotForm>();
    ASSERT_TRUE(form && form->graph());
    form->findChild<QPushButton*>("graphsetButton")->click();
    // A QPointer turns null when its object is destroyed. It is taken before closing because the
    // graph can no longer be asked once the form is gone.
    QPointer<QWidget> pref = form->graph()->prefForm;
    ASSERT_TRUE(pref);
    EXPECT_TRUE(pref->isVisible());
    QPointer<TpolarplotForm> alive = form;
    form->close();
    // A window deleted on close is only queued for deletion, and processEvents does not carry out
    // such deletions here; sending the DeferredDelete events by hand makes both pointers testable
    // at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(pref);
}

TEST_F(PlotWindow, PolarKeepsItsPlotSquareAndRadioButtonsRebuildAsTheirWindowSays)
{
    twoPairs();
    select(1, 2, 4);
    auto* form = run<TpolarplotForm>();
    ASSERT_TRUE(form);
    form->resize(700, 600);
    QCoreApplication::processEvents();
    // The plot's height follows from the window's width, 700 - 181 = 519, although the window is
    // 600 high.
    EXPECT_EQ(form->PaintBox1->height(), 700 - 181);

    int rebuilds = 0;
    // Counts rebuilds through the signal; the counter is captured by reference and shared with the
    // error bar window below.
    QObject::connect(form, &plots::PlotFrame::replotted, [&] { ++rebuilds; });
    const auto objects = form->graph()->grobjects.size();
    control<QRadioButton>(form, "noneRadio")->setChecked(true);
    EXPECT_LT(form->graph()->grobjects.size(), objects);
    EXPECT_EQ(rebuilds, 1);

    // The error bar window's two radio buttons each rebuild on a change.
    rebuilds = 0;
    column(3, "ex", std::vector<double>{1, 1, 1, 1});
    column(4, "ey", std::vector<double>{1, 1, 1, 1});
    select(1, 4, 4);
    auto* bars = run<TgraphXYerrorForm>();
    // The polar window is still connected to the same counter, so the count is exact only while
    // that window is left alone.
    QObject::connect(bars, &plots::PlotFrame::replotted, [&] { ++rebuilds; });
    // Checking one button unchecks the other, and as each change triggers a rebuild, a single
    // click counts 2.
    control<QRadioButton>(bars, "lineRadioButton")->setChecked(true);
    EXPECT_EQ(rebuilds, 2);
}

TEST_F(PlotWindow, GraphStylesAndPlotRows)
{
    column(1, "a", std::vector<double>{1, 2, 3});
    column(2, "b", std::vector<double>{3, 2, 1});
    select(1, 2, 3);
    auto* form = run<TgraphForm>();
    ASSERT_TRUE(form && form->graph());
    EXPECT_EQ(form->graph()->discretecolorscheme, 1);
    auto* style = control<QComboBox>(form, "typeComboBox");
    auto* silhouette = control<QCheckBox>(form, "silhouetteCheck");
    // Steps and Stems switch the silhouette option off; going on to Line also proves that it comes
    // back.
    style->setCurrentText("Steps");
    EXPECT_FALSE(silhouette->isEnabled());
    style->setCurrentText("Stems");
    EXPECT_FALSE(silhouette->isEnabled());
    style->setCurrentText("Line");
    EXPECT_TRUE(silhouette->isEnabled());
    style->setCurrentText("Barchart");
    // Two columns of three rows give 2 x 3 = 6 bars.
    EXPECT_EQ(count(form->graph(), graph::otype::Rec), 6);
    control<QCheckBox>(form, "rowsCheck")->setChecked(true);
    EXPECT_TRUE(control<QCheckBox>(form, "rowsCheck")->isEnabled());
    // Exchanging rows and columns still gives 3 x 2 = 6 bars, so the count cannot tell the layouts
    // apart; the end of the x axis is checked as well.
    EXPECT_EQ(count(form->graph(), graph::otype::Rec), 6);
    EXPECT_DOUBLE_EQ(form->graph()->xscaleend, 3);
}

TEST_F(PlotWindow, AGraphOfAConstantColumnIsDrawn)
{
    column(1, "c", std::vector<double>{5, 5, 5, 5});
    select(1, 1, 4);
    auto* form = run<TgraphForm>();
    ASSERT_TRUE(form && form->graph());
    // The data range is 5 to 5, with no width to scale by, so the axis has to be widened on both
    // sides of the value.
    EXPECT_LT(form->graph()->yscalestart, 5.0);
    EXPECT_GT(form->graph()->yscaleend, 5.0);
}

TEST_F(PlotWindow, BubbleControls)
{
    testutil::ScriptedDialogs script;
    column(1, "x", std::vector<double>{1, 2, 3});
    column(2, "y", std::vector<double>{1, 2, 3});
    column(3, "s", std::vector<double>{1, 4, 9});
    // Two columns are one short of x, y and size, so the first run is refused; the same window is
    // used again once three are selected.
    select(1, 2, 3);
    script.expect(DialogKind::Error);
    auto* form = run<TbubbleplotForm>();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "3 columns required");
    EXPECT_FALSE(form->isVisible());

    select(1, 3, 3);
    run<TbubbleplotForm>();
    ASSERT_TRUE(form->isVisible());
    auto* size = control<QSpinBox>(form, "bubbleComboTrackBar");
    size->setValue(50);
    // Read straight after the size change with no new run, so the control itself must have updated
    // the graph.
    EXPECT_DOUBLE_EQ(form->graph()->grobjects.front().r, 9);
    control<QCheckBox>(form, "colorCheck")->setChecked(true);
    EXPECT_FALSE(control<QCheckBox>(form, "subtractCheck")->isEnabled());
    EXPECT_TRUE(form->graph()->colorscale);
}

TEST_F(PlotWindow, RadarRefusesTwoColumnsAndHasHelp)
{
    testutil::ScriptedDialogs script;
    column(1, "a", std::vector<double>{1, 2, 3});
    column(2, "b", std::vector<double>{3, 2, 1});
    select(1, 2, 3);
    script.expect(DialogKind::Error);
    auto* form = run<TradarForm>();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Either one, or at least three, columns must be given");
    EXPECT_FALSE(form->isVisible());
    // The help page and the settings button are there even though the refused window never drew
    // anything.
    EXPECT_EQ(form->helpPage(), "radar.html");
    EXPECT_EQ(form->optionPanel()->findChild<QPushButton*>("graphsetButton")->text(), "Graph settings");
    auto* xy = ui::showform<TgraphxyForm>(owner.get());
    // isHidden reports whether the button itself was hidden, so the check does not depend on its
    // parent being on screen as isVisible would.
    EXPECT_FALSE(control<QPushButton>(xy, "helpButton")->isHidden());
    EXPECT_EQ(xy->helpPage(), "plots.html#xy");
}

} // namespace
