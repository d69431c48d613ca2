#pragma once
// The frame of the 2-D plot windows: a plot box left of an option column
// (Panel2), the bottom panel (Panel1) with Close, Copy, Print and Graph
// settings, and the one graph the window rebuilds from the data it holds.
//
// A window fetches and checks in execute, and only then (acceptRun) drops the
// old graph, takes the new data and plots; a failed run leaves everything as
// it was. columnsplot rebuilds the whole graph; a resize only redraws it.

#include "graph/ui/plotpage.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/tasks.h"

#include <functional>
#include <optional>
#include <string>

namespace plots {

struct PlotFrameLayout {
    QString caption;
    QSize client;        // the window's size at creation
    int optionWidth;     // width of Panel2
    QSize bitmap;        // the bitmap made at creation
    QString helpPage;    // empty: no Help button
    bool settingsOnOptions = false; // "Graph settings" at the foot of Panel2
    QString plotTab = {};           // caption of the tab page TabItem1 holding plot and options; empty: no tabs
};

class PlotForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    PlotForm(QWidget* owner, const PlotFrameLayout& layout);
    ~PlotForm() override;

    // Rebuilds the graph from the data held and draws it (nothing without data).
    void columnsplot();

    graph::GraphHandle* graph() const { return grc.get(); }
    graph::ImagePlotBox* plotBox() const { return PaintBox1; }
    QWidget* optionPanel() const { return Panel2; }
    // The widget holding plot box and option panel: the client, or the tab page TabItem1.
    QWidget* plotPage() const { return body; }

signals:
    // After each rebuild of the graph.
    void replotted();

protected:
    // Settings of a new graph (axes, frame, colour scheme, re-plot routine).
    virtual void newGraphSettings(graph::GraphHandle& graph) = 0;
    // Fills the cleared graph from the data held.
    virtual void build(graph::GraphHandle& graph) = 0;
    virtual bool hasData() const = 0;
    // Paint box height for a window width and the paint box's width, for
    // windows that keep a proportion.
    virtual std::optional<int> paintHeight(int /*windowWidth*/, int /*paintWidth*/) const { return std::nullopt; }
    // How a rebuild runs (a window whose drawing takes random numbers holds the generators).
    virtual ui::RunOptions rebuildOptions() const { return {}; }
    // Called from build: this rebuild leaves the picture on screen as it was.
    void skipDrawing() { m_skipDrawing = true; }
    // A successful run: drops the old graph unless `keepGraph`, then plots and shows.
    void acceptRun(bool keepGraph = false);
    // Adds an option control at the foot of Panel2 and returns it.
    template <typename W>
    W* addOption(W* widget)
    {
        addToPanel(widget);
        return widget;
    }
    void addToPanel(QWidget* widget);
    // A rebuild on every change of a check box, combo box or radio button.
    void rebuildOn(class QCheckBox* box);
    // A radio button that rebuilds only when it becomes the selected one.
    void rebuildWhenSelected(class QRadioButton* button);

    void resizeEvent(QResizeEvent* event) override;
    // Sets the paint box's size from the window's (and its height rule).
    void placePlotBox();

private:
    graph::ImagePlotBox* PaintBox1 = nullptr;
    QWidget* body = nullptr;
    QWidget* plotArea = nullptr;
    QWidget* Panel2 = nullptr;
    QVBoxLayout* panelLayout = nullptr;
    graph::PlotPage grc;
    bool m_skipDrawing = false;
};

// The samples of a window drawing one figure per sample: one data column split
// by its group column (`groupdata` set), or the columns as read. One column
// without a group column, which splits into one sample, stays as read, with
// its row symbols, names and colours.
numlib::TcolumnsP figureSamples(numlib::TcolumnsP fetched, bool& groupdata);

} // namespace plots
