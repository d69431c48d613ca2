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
// window, built in its constructor with one call to build; the graph
// routines take it as they take a graph handle (page->title, *page).

#include "graph/ui/graphhandle.h"
#include "ui/analysisform.h"

#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <string>

namespace graph {

class ImagePlotBox;

// Where a page's paint box stands and what it is called. Fields are given
// by name: {.caption = "Plot", .bitmap = QSize(381, 345)}.
struct PageLayout {
    // The tab's caption; empty: no tab, the window places the box (or the
    // scroll area around it) in its own layout.
    QString caption{};
    // The box's bitmap, in pixels.
    QSize bitmap{};
    // The tab's object name (none when empty) and the box's.
    QString pageName{};
    QString boxName = "PaintBox1";
    // The least size of the box (invalid: none; a scrolled box has none).
    QSize minimum = QSize(200, 150);
    // A tab control inside one of the window's pages that takes the tab,
    // instead of the window's own tabs.
    QTabWidget* tabs = nullptr;
    // A scroll area that scrolls over the box, kept at its bitmap's size;
    // with a caption, the tab holds the area.
    QScrollArea* scroll = nullptr;
    // The box's parent when it has neither a tab nor a scroll area.
    QWidget* parent = nullptr;
};

class PlotPage {
public:
    // An empty page; build gives it its box.
    PlotPage() = default;
    ~PlotPage();
    PlotPage(const PlotPage&) = delete;
    PlotPage& operator=(const PlotPage&) = delete;

    // The page's paint box, placed as `layout` says: on a tab of the
    // window with the options column at its right, on a tab of an inner tab
    // control, or left to the window to place.
    ImagePlotBox* build(ui::AnalysisForm& form, const PageLayout& layout);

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
