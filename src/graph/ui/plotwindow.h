#pragma once
// The base of every analysis window that draws a plot: the plot page's paint
// box PaintBox1, its "Graph settings" button graphsetButton where the window
// keeps one, its first grid Grid1 (the "Numbers" grid where it has one), and
// the page, which owns the graph. A window or a folder's frame built on it declares only its
// own controls.

#include "graph/ui/imageplotbox.h"
#include "graph/ui/plotpage.h"
#include "ui/analysisform.h"

#include <QSize>
#include <QString>

namespace graph {

// How a window's "Numbers" grid is laid out. Fields are given by name:
// {.colWidth = 100, .pageName = "TabItemNumbers"}.
struct NumbersLayout {
    // The columns' width in pixels (0: the grid's default).
    int colWidth = 0;
    // The page's object name (none when empty).
    QString pageName{};
    // Whether the first column stays in place while the grid scrolls.
    bool fixedColumn = false;
    // The grid's object name.
    QString name = "Grid1";
};

class PlotWindow : public ui::AnalysisForm {
public:
    using ui::AnalysisForm::AnalysisForm;

    // The page's graph (null before the first drawing).
    GraphHandle* graph() const { return grc.get(); }

    ImagePlotBox* PaintBox1 = nullptr;
    QPushButton* graphsetButton = nullptr;
    ui::ResultGrid* Grid1 = nullptr;

protected:
    // The page's paint box PaintBox1, placed as `layout` says; returns the
    // options column of its tab (empty without one).
    ui::SidePage addPlot(const PageLayout& layout);
    // "Graph settings" at the foot of `column` (the page's options column
    // when null); disabled until the page has a graph.
    QPushButton* addSettingsButton(QBoxLayout* column = nullptr);
    // The same button captioned `caption` and named `name` on the window's
    // button bar at its foot.
    QPushButton* addSettingsButton(const QString& caption, const QString& name);
    // The grid page "Numbers", laid out as `layout` says; its grid is Grid1
    // when the window has no grid yet.
    ui::ResultGrid* addNumbersPage(const NumbersLayout& layout = {});

    // The end of a drawing: the page's graph scaled to its contents
    // (autoscale's nicex, nicey), drawn, and the box repainted.
    void drawScaled(bool nicex, bool nicey);

    PlotPage grc;
};

} // namespace graph
