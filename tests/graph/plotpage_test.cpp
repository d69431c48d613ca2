// The plot page of the analysis windows: Graph settings waits for the graph,
// the settings re-plot through the window's routine, the page frees the graph
// and its preferences window, and Copy takes the page's bitmap.

#include "common/stalemark.h"

#include "graph/core/lines.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "graph/ui/plotpage.h"
#include "ui/analysisform.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

struct Window {
    std::unique_ptr<ui::AnalysisForm> form;
    std::unique_ptr<graph::PlotPage> page = std::make_unique<graph::PlotPage>();
    QPushButton* settings = nullptr;
    int replots = 0;

    Window()
    {
        graph::registerGraphWindows();
        form = std::make_unique<ui::AnalysisForm>(nullptr);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        page->build(*form, {.caption = "Plot", .bitmap = QSize(300, 200), .pageName = "TabItemPlot"});
        settings = page->addSettingsButton();
        form->resize(500, 320);
        form->show();
        QApplication::processEvents();
    }

    // One red line across the plot, drawn as a window's re-plot would.
    void columnsPlot()
    {
        ++replots;
        graph::GraphHandle& g = page->plot([this] { columnsPlot(); });
        graph::addline(g, 0, 0, 1, 1, 1, 0xFFFF0000u, graph::DashStyle::Solid, 4);
        graph::autoscale(g, true, true);
        page->draw();
    }
};

TEST(PlotPage, GraphSettingsWaitsForTheGraph)
{
    Window w;
    EXPECT_EQ(w.settings->objectName(), "graphsetButton");
    EXPECT_EQ(w.settings->text(), "Graph settings");
    EXPECT_FALSE(w.settings->isEnabled());
    EXPECT_EQ(w.page->get(), nullptr);
    w.columnsPlot();
    ASSERT_NE(w.page->get(), nullptr);
    EXPECT_TRUE(w.settings->isEnabled());
    EXPECT_TRUE(w.page->get()->axes);
    w.settings->click();
    QApplication::processEvents();
    ASSERT_TRUE(w.page->get()->prefForm);
    EXPECT_TRUE(w.page->get()->prefForm->isVisible());
    w.page->free();
    EXPECT_FALSE(w.settings->isEnabled());
}

TEST(PlotPage, SettingsRePlotThroughTheWindowAndKeepOneGraph)
{
    Window w;
    w.columnsPlot();
    graph::GraphHandle* first = w.page->get();
    w.settings->click();
    auto* pref = qobject_cast<graph::TgraphprefForm*>(first->prefForm.data());
    ASSERT_NE(pref, nullptr);
    auto* scheme = pref->findChild<QComboBox*>("schemeCombo");
    ASSERT_NE(scheme, nullptr);
    scheme->setCurrentIndex(scheme->currentIndex() == 0 ? 1 : 0);
    EXPECT_EQ(w.replots, 2);
    // The re-plot emptied the same graph and drew it again: one line, the
    // user's setting kept.
    EXPECT_EQ(w.page->get(), first);
    EXPECT_EQ(first->discretecolorscheme, scheme->currentIndex());
    EXPECT_EQ(first->grobjects.size(), 1u);
}

TEST(PlotPage, TheGraphGoesWithThePage)
{
    Window w;
    w.columnsPlot();
    w.settings->click();
    QPointer<QWidget> pref = w.page->get()->prefForm.data();
    ASSERT_TRUE(pref);
    EXPECT_EQ(w.page->box()->graph(), w.page->get());
    graph::ImagePlotBox* box = w.page->box();
    w.page.reset();
    EXPECT_FALSE(pref);
    EXPECT_EQ(box->graph(), nullptr);
    // The box outlives the page's graph and redraws nothing on a resize.
    w.form->resize(520, 340);
    QApplication::processEvents();
}

TEST(PlotPage, CopyTakesThePagesBitmap)
{
    Window w;
    w.form->addGridPage("Numbers", "Grid1");
    w.columnsPlot();
    w.form->TabControl1()->setCurrentWidget(w.page->page());
    QApplication::clipboard()->clear();
    w.form->copyButtonClick();
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), w.page->box()->image().size());
    EXPECT_EQ(copied.convertToFormat(QImage::Format_ARGB32),
              w.page->box()->image().convertToFormat(QImage::Format_ARGB32));
    bool drawn = false;
    for (int y = 0; y < copied.height() && !drawn; ++y)
        for (int x = 0; x < copied.width() && !drawn; ++x)
            drawn = qRed(copied.pixel(x, y)) > 200 && qGreen(copied.pixel(x, y)) < 80;
    EXPECT_TRUE(drawn);
}

// Results kept after a failed run: the plot on screen is faded until a run
// succeeds, while Copy still takes the picture as drawn.
TEST(PlotPage, AStaleWindowFadesItsPlot)
{
    Window w;
    w.columnsPlot();
    w.form->TabControl1()->setCurrentWidget(w.page->page());
    const auto reddest = [](const QImage& image) {
        int best = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qRed(image.pixel(x, y)) > 200)
                    best = std::min(best, qGreen(image.pixel(x, y)));
        return best;
    };
    const auto shown = [&w] { return w.page->box()->grab().toImage().convertToFormat(QImage::Format_ARGB32); };
    EXPECT_LT(reddest(shown()), 40);
    testutil::StaleMark::mark(*w.form, "no convergence");
    QApplication::processEvents();
    EXPECT_GT(reddest(shown()), 100);
    QApplication::clipboard()->clear();
    w.form->copyButtonClick();
    EXPECT_LT(reddest(QApplication::clipboard()->image().convertToFormat(QImage::Format_ARGB32)), 40);
    testutil::StaleMark::clear(*w.form);
    QApplication::processEvents();
    EXPECT_LT(reddest(shown()), 40);
}

// Wherever the window puts a page's box (in its own layout, on one of its
// tabs, on a tab of an inner tab control, scrolling on a tab), the box and a
// settings button the window places belong to the page: its graph draws in
// the box, the button waits for it, and Copy on the page's tab takes the box.
TEST(PlotPage, EveryPlacementOfTheBoxBelongsToThePage)
{
    graph::registerGraphWindows();
    ui::AnalysisForm form(nullptr);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    auto* inner = new QTabWidget(&form);
    auto* scroll = new QScrollArea(&form);
    auto* holder = new QWidget(&form);

    struct Case {
        const char* what;
        graph::PageLayout layout;
        bool onTab;
    };
    const Case cases[] = {
        {"placed by the window",
         {.bitmap = QSize(300, 200), .boxName = "PaintBox3", .minimum = QSize(220, 180), .parent = holder},
         false},
        {"on a tab of the window", {.caption = "Plot", .bitmap = QSize(300, 200), .pageName = "TabItemPlot"}, true},
        {"on an inner tab", {.caption = "Cumulative", .bitmap = QSize(300, 200), .tabs = inner}, true},
        {"scrolling on a tab",
         {.caption = "Relay plot", .bitmap = QSize(640, 120), .pageName = "TabItemRelay", .scroll = scroll},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int tabs = form.TabControl1()->count();
        const int innerTabs = inner->count();
        graph::PlotPage page;
        graph::ImagePlotBox* box = page.build(form, c.layout);
        EXPECT_EQ(page.box(), box);
        EXPECT_EQ(box->objectName(), c.layout.boxName);
        EXPECT_EQ(box->image().size(), c.layout.bitmap);
        if (c.layout.scroll) {
            EXPECT_EQ(c.layout.scroll->widget(), box);
            EXPECT_EQ(box->size(), c.layout.bitmap);
        } else {
            EXPECT_EQ(box->minimumSize(), c.layout.minimum);
        }
        EXPECT_EQ(form.TabControl1()->count(), tabs + (c.onTab && !c.layout.tabs ? 1 : 0));
        EXPECT_EQ(inner->count(), innerTabs + (c.layout.tabs ? 1 : 0));
        EXPECT_EQ(page.page() != nullptr, c.onTab);
        QWidget* parent = c.onTab ? page.page() : holder;
        EXPECT_TRUE(parent->isAncestorOf(box));
        if (!c.layout.pageName.isEmpty()) {
            EXPECT_EQ(page.page()->objectName(), c.layout.pageName);
        }

        QPushButton* settings = page.addSettingsButton(parent, "graphsetButton3");
        EXPECT_EQ(settings->text(), "Graph settings");
        EXPECT_FALSE(settings->isEnabled());
        graph::GraphHandle& g = page.plot();
        graph::addline(g, 0, 0, 1, 1, 1, 0xFFFF0000u, graph::DashStyle::Solid, 4);
        graph::autoscale(g, true, true);
        page.draw();
        EXPECT_TRUE(settings->isEnabled());
        EXPECT_EQ(box->graph(), page.get());

        if (c.onTab && !c.layout.tabs) {
            form.TabControl1()->setCurrentWidget(page.page());
            QApplication::clipboard()->clear();
            form.copyButtonClick();
            EXPECT_EQ(QApplication::clipboard()->image().size(), box->image().size());
        }
    }
}

} // namespace
