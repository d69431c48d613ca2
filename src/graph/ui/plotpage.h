#pragma once
// One plot page of an analysis window: the paint box with the page's graph,
// a column of the window's options at its right, and "Graph settings", which
// stays disabled until the page has a graph. The page owns the graph: it is
// made on the first drawing with the window's re-plot routine, emptied for
// each later one and freed with the page (its preferences window with it).
// Copy takes the box's bitmap while the page is the active tab; Print takes
// the window as everywhere.
//
// Every window that hosts a plot does it through a PlotPage: a member of the
// window, built in its constructor; the graph routines take it as they take
// a graph handle (page->title, *page).

#include "graph/ui/graphhandle.h"
#include "ui/analysisform.h"

#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <string>

namespace graph {

class ImagePlotBox;

class PlotPage {
public:
    // An empty page; build or attach gives it its box.
    PlotPage() = default;
    ~PlotPage();
    PlotPage(const PlotPage&) = delete;
    PlotPage& operator=(const PlotPage&) = delete;

    // Adds the tab `caption` to the window (object name `pageName` when
    // given) with a new paint box `boxName` whose bitmap is `bitmap` pixels,
    // kept at least `minimum` large.
    ImagePlotBox* build(ui::AnalysisForm& form, const QString& caption, const QString& pageName, QSize bitmap,
                        const QString& boxName = "PaintBox1", QSize minimum = QSize(200, 150));
    // The page's paint box `boxName` (a `bitmap` bitmap, at least `minimum`
    // large when that is valid) in `parent`, for the window to place in its
    // own layout; addTab can put it on a tab later.
    ImagePlotBox* makeBox(ui::AnalysisForm& form, QWidget* parent, QSize bitmap, const QString& boxName = "PaintBox1",
                          QSize minimum = QSize(200, 150));
    // The page's paint box `boxName` at the fixed size of its `bitmap` inside
    // `scroll`, which scrolls over it.
    ImagePlotBox* makeScrolledBox(ui::AnalysisForm& form, QScrollArea* scroll, QSize bitmap, const QString& boxName);
    // The tab `caption` (object name `pageName` when given) around the box
    // made by makeBox, with the options column at its right.
    const ui::SidePage& addTab(const QString& caption, const QString& pageName = {});
    // The same page in `tabs`, a tab control inside one of the window's pages.
    ImagePlotBox* build(ui::AnalysisForm& form, QTabWidget* tabs, const QString& caption, QSize bitmap,
                        const QString& boxName);
    // The graph of a paint box the window places itself (no tab, no column).
    void attach(ui::AnalysisForm& form, ImagePlotBox* box);
    // The same on a side page the window built around its box (a scroll
    // area, say): the page's column is the options column.
    void attach(ui::AnalysisForm& form, ImagePlotBox* box, const ui::SidePage& side);

    ImagePlotBox* box() const { return m_box; }
    // The tab (null for a box placed by the window) and its options column.
    QWidget* page() const { return m_side.page; }
    const ui::SidePage& side() const { return m_side; }
    // Adds `widget` at the foot of the options column.
    template <typename W>
    W* add(W* widget) const
    {
        m_side.add(widget);
        return widget;
    }
    // A panel `width` pixels wide at the foot of the column, with its own
    // column layout (4-pixel margins) for the window's options.
    QVBoxLayout* addPanel(int width);

    // "Graph settings" named `name` at the foot of `column` (the page's
    // column when null); disabled until the page has a graph.
    QPushButton* addSettingsButton(const QString& name = "graphsetButton", QBoxLayout* column = nullptr);
    // "Graph settings" named `name` in `parent`, for the window to place.
    QPushButton* addSettingsButton(QWidget* parent, const QString& name = "graphsetButton");
    // A button the window placed elsewhere opens this page's settings (and
    // is disabled until the page has a graph).
    void useSettingsButton(QAbstractButton* button);
    QAbstractButton* settingsButton() const { return m_settings.data(); }

    // The graph ready for a new drawing: true when it was made now (default
    // settings, `replot` its re-plot routine, the settings button enabled),
    // false when the existing graph was emptied.
    bool beginDrawing(std::function<void()> replot = {});
    // beginDrawing, with a new graph's axes on; returns the graph.
    GraphHandle& plot(std::function<void()> replot = {});
    // plot, with a new graph's axis titles `xtitle` and `ytitle` (an empty
    // one left for the window to set).
    GraphHandle& plot(const std::string& xtitle, const std::string& ytitle, std::function<void()> replot = {});
    // Scales the graph to its bitmap and draws it (nothing without a graph).
    void draw();
    // Frees the graph (the settings button is disabled again).
    void free();
    // Frees the graph and blanks the box: the page shows no plot.
    void clear();

    // The graph, as the owning handle would give it.
    GraphHandle* get() const { return m_grc.get(); }
    explicit operator bool() const { return m_grc != nullptr; }
    GraphHandle& operator*() const { return *m_grc; }
    GraphHandle* operator->() const { return m_grc.get(); }
    // The owning handle, for routines that take one.
    grcontextP& handle() { return m_grc; }

private:
    ui::AnalysisForm* m_form = nullptr;
    ImagePlotBox* m_box = nullptr;
    ui::SidePage m_side;
    QPointer<QAbstractButton> m_settings;
    grcontextP m_grc;
};

} // namespace graph
